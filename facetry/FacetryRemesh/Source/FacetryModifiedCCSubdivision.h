#pragma once

// Catmull-Clark subdivision of the quad meshes lofted over a curve network, keeping the network's
// curves and marks on the refined surface.

#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <memory>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {

class Mesh;

// Subdivides a lofted network mesh in place. Each level is Catmull-Clark subdivision with creases
// ("edge_sharpness"), and the network marks travel with it: "network_control" to the edge points of
// "network_edge" edges and to the control points of marked vertices, "network_corner" to the
// control points of corners, "network_edge" to both halves of a network edge. Vertex normals are
// interpolated by the same rules as the points, never recomputed from the new geometry.
//
// With "multi_faces" true, a network corner with more than two edges and at most one crease moves
// by a rule of its own that keeps the spokes through it on their curves; every other network corner
// stays fixed. With "multi_faces" false or missing (a single network face) every input edge is held
// as a crease (the first level is a bilinear split), the vertices whose edges were all creases
// become network corners, and every "edge_sharpness" is cleared at the end, also those set before
// the call.
//
// The five properties stay on the mesh, added all false where missing. No texture data is carried
// to the new faces. No handle of the input survives a level. The object holds no state: each call
// works on a private part of its own, bound to the call's mesh, which must not be used elsewhere
// during the call. Nothing is thrown; notices go to standard output.
class ModifiedCCSubdivision : public NonCopyable
{
public:
    ModifiedCCSubdivision();
    ~ModifiedCCSubdivision();

    // Applies `levels` levels to the mesh (0: only the properties and missing normals are added).
    // The observer is accepted and never called.
    void subdivide(
        SharedPointer<Mesh> mesh, unsigned int levels, VAZevir::StatusObserver *observer);

    // The exact limit surface over a quad `face` at (u, v) = (parameter.x, parameter.y), u running
    // from the face's corner 0 to corner 1 and v from corner 0 to corner 3: the position and its
    // partial derivatives in u and v. False, with the outputs untouched, when the mesh is not all
    // quads, holds deleted elements not yet collected, the face is not one of it, (u, v) lies
    // outside [0, 1]^2, or a corner of the face has a valence without an eigenstructure (interior
    // corners 3 to 50 and boundary corners 2 to 20 edges have one); some of these print a notice.
    bool evaluateAtPoint(SharedPointer<Mesh> mesh, const FaceHandle &face, const Vec3 &parameter,
        Vec3 &position, Vec3 &derivativeU, Vec3 &derivativeV);

private:
    // The tests reach the private part (its phases, rules and dumps) through this.
    friend struct ModifiedCCSubdivisionTestAccess;
    class Impl;
    // Stays empty: every call builds a private part of its own.
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
