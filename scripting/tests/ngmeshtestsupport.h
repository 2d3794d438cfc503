#pragma once

// Small meshes and checks shared by the script mesh tests.

#include "heldwrapper.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <vector>

namespace MeshTest {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

using ::Held;

// The box [lo, hi] with its six sides as quads facing out; corner x + 2 y + 4 z for x, y, z in
// {0, 1} (0 the low, 1 the high coordinate).
MeshPtr makeQuadBox(const Facetry::Vec3 &lo, const Facetry::Vec3 &hi);

// The volume the faces enclose (fan triangles, in double).
double enclosedVolume(const Facetry::Mesh &mesh);

// Whether the mesh has faces and every one of them is a triangle.
bool allTriangles(const Facetry::Mesh &mesh);

// The corners of face f as indices.
std::vector<int> cornersOf(const Facetry::Mesh &mesh, int face);

// Whether a is b turned cyclically (the same boundary from another start).
bool sameCycle(const std::vector<int> &a, const std::vector<int> &b);

// Everything the script operations can change, by index: counts, ids, positions, normals,
// corner coordinates and deleted flags; equal snapshots mean an unchanged mesh.
std::vector<double> snapshot(const Facetry::Mesh &mesh);

} // namespace MeshTest
