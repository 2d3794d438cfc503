#pragma once

// The lofting engine: turns a polyline network into a smooth quad surface through its curves, by
// skinning, fairing and modified Catmull-Clark subdivision.

#include "FacetryShared.h"

#include <memory>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {

class CurveNetwork;
class Mesh;
class PolylineNetwork;

// Lofts a polyline network into the mesh it is bound to, in three stages: every network face, a
// closed loop of control points, is cut at its corners into sides and filled with quads by the
// skinning; the network is then marked on the mesh ("network_control", "network_corner",
// "network_edge", "edge_sharpness" and the mesh-wide "multi_faces"); fairing smooths the base mesh
// while the network points stay on its limit; the modified subdivision refines it by the
// requested levels and carries the marks on. Each stage edits the mesh in place and marks it
// edited.
//
// Ownership: the engine shares the mesh given at construction for its whole life; the network
// is copied in by each lofting. A lofting first clears the mesh, so lofting twice into one mesh
// gives the second surface alone; the network properties stay registered and are reused.
//
// Input from scene and curve-network files is not trusted: a face that names a control point
// outside the network, or has fewer than three points, is skipped; a polyline entry outside the
// control points never matches a mesh edge. A face without a corner is skinned as one side that
// runs from its first point round to it.
//
// No locks: the engine, its mesh and the observer are used on the caller's thread; nobody else
// may touch the mesh during a call. Progress goes to the observer, which may be null; nothing is
// thrown and no error is reported.
class Lofting : public NonCopyable
{
public:
    class Impl;

    explicit Lofting(SharedPointer<Mesh> mesh);
    ~Lofting();

    // Lofts a copy of the network with the given subdivision levels; flipNormals skins every face
    // with the opposite orientation. Reports "Skinning polyline network...", "Fairing base
    // mesh..." and "Subdivide fair mesh..." with overall fractions running from 0 to 1.
    void constructCCSurface(const PolylineNetwork &network, unsigned int levels, bool flipNormals,
        VAZevir::StatusObserver *observer);
    // Converts the curve network into a polyline network (curves become polylines, patches
    // faces, oriented to agree with the first patch where they can be reached across shared
    // curves) and lofts it without flipping.
    void constructCCSurface(
        const CurveNetwork &network, unsigned int levels, VAZevir::StatusObserver *observer);
    // Refines the mesh as it is by further levels of the modified subdivision, reported as one
    // operation "Subdivide mesh...".
    void subdivide(unsigned int levels, VAZevir::StatusObserver *observer);

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
