#pragma once

// The ray query and the world box of shapes that carry a polygon mesh of their own without being
// mesh nodes (the point light's marker, the smoke node's hull). They answer their shape's hit and
// calcBox through these, with their own face tree over the mesh. The mesh editor calls them too,
// which is why they keep the editor's namespace although they stand only on tracer types.
//
// Threads: meshHit runs on the render threads, many rays on one shape at once; both functions
// only read the mesh and the tree and write the caller's record or result. The mesh and its tree
// must not be rebuilt while they run.

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include "ltu_boundingbox.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

namespace LTTracer {
class BaseShape;
class BvhTree;
class HitRecord;
} // namespace LTTracer

namespace LTOVNodes {

// The ray query of a shape over mesh. face < 0 asks the whole mesh: the ray walks tree (built over
// the faces of mesh) nearest box first, and each face leaf it reaches comes back through
// shape->hit(ray, record, leaf face), which answers with this function for that face; a null tree
// or shape finds nothing. face >= 0 tests that face alone: three corners as a triangle, more as
// the quad of the first four (rayFaceHit). A hit beyond 0.0001 and nearer than record.distance
// writes distance, point (ray at t), face and quadHalf (-1 for a triangle, else the half hit) and
// returns 1; anything else leaves the record alone and returns 0, as does a null mesh or a face
// that does not exist, is marked deleted or has fewer than three corners. Barycentric coordinates
// are not stored.
int meshHit(const LTTracer::BvhTree *tree, const LTTracer::BaseShape *shape,
    const Facetry::SharedPointer<Facetry::Mesh> &mesh, const VAZevir::Ray &ray,
    LTTracer::HitRecord &record, int face);

// The box of mesh's vertices not marked deleted: without transform the mesh's own axis-aligned
// box (its corners at the smallest normalised float when the mesh has no such vertex); with
// transform the box of those vertices' world positions, or the point box at (0, 0, 0) when there
// is none. A null mesh counts as a mesh without vertices.
VAZevir::BoundingBox meshWorldBox(
    const Facetry::SharedPointer<Facetry::Mesh> &mesh, const VAZevir::AffineTransform *transform);

} // namespace LTOVNodes
