#pragma once

// The Catmull-Clark subdivision state of the mesh editor node as its scene element and the
// subdivision modifier need it: boundary edges made creases before subdividing, so that open
// borders keep their outline, and the bound a stored level count must keep to be applied when a
// scene is read.

#include "FacetryShared.h"

#include <QtGlobal>

namespace Facetry {
class Mesh;
} // namespace Facetry

namespace LTOVNodes {

// Most faces a subdivision applied on reading a scene may reach by the estimate of
// subdivisionFits: 2^24.
constexpr qint64 maxSubdividedFaces = qint64(1) << 24;

// Sets the crease flag of every boundary edge of mesh not marked deleted (creating the flags on
// first use); the other edges keep theirs. Nothing for a null mesh.
void setBoundariesSharp(const Facetry::SharedPointer<Facetry::Mesh> &mesh);

// Whether levels Catmull-Clark levels of a mesh of faceCount faces stay within the bounds: 1 to
// Facetry::BlobLimits::maxSubdivisionLevels levels, and faceCount * 4^levels (each level turns a
// face into about four) at most maxSubdividedFaces.
bool subdivisionFits(int faceCount, qint64 levels);

} // namespace LTOVNodes
