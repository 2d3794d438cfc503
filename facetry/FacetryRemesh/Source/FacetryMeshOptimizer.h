#pragma once

#include "FacetryElementState.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <memory>
#include <vector>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {

class Mesh;

// Replaces the faces of a mesh, or of a region of it, by an even triangulation with a chosen
// number of vertices (the clustering remesher behind Remesh::DiscreteRemeshing). The optimizer is
// bound to one mesh for its life, shares ownership of it and edits it in place on the caller's
// thread without locks. Its restore records only grow, so each operation that is to be undone
// uses a new optimizer. Progress goes to the triangulator and the remesher; the observer may be
// null. A failed conversion to or from the remesher raises Exception "convention failed"
// (function "remesh"), and the mesh is then unchanged.
class MeshOptimizer : public NonCopyable
{
public:
    struct RemeshingParams
    {
        // Vertices wanted; below 3 nothing is done (no triangle could come out).
        int numVerts = 100;
        // 0: uniform; larger values put more vertices where the curvature is high.
        double gradation = 0.0;
        // The input is subdivided to at least this many times numVerts points first.
        int subsamplingThreshold = 10;
    };

    // Elements removed or created by a local remesh, by element id and snapshot; no texture
    // coordinates, texture or material ids.
    struct RestoreInformation
    {
        // Each face as its corners' ids in circulation order, parallel to faceStates and faceIds.
        std::vector<FaceT<VertexDynHandle>> faces;
        std::vector<FaceState> faceStates;
        std::vector<FaceDynHandle> faceIds;
        // Parallel lists of vertex ids and snapshots.
        std::vector<VertexDynHandle> vertexIds;
        std::vector<VertexState> vertexStates;
    };

    explicit MeshOptimizer(SharedPointer<Mesh> mesh);
    ~MeshOptimizer();

    // Remeshes the whole mesh: triangulated and remeshed as a copy, which replaces the mesh only
    // when that succeeded and gave faces. Open boundaries are kept in place (boundary fixing).
    // Nothing of the old elements survives: the new ones start without ids, selection or texture
    // data; face and vertex normals are recomputed. The records stay empty.
    void remesh(const RemeshingParams &params, VAZevir::StatusObserver *observer);

    // Remeshes the listed faces (invalid, deleted and repeated handles are left out): the region
    // is copied out, triangulated and remeshed; then its faces and the vertices that only they used
    // are removed and the patch is added, its vertices selected and its faces not. With merge the
    // patch's rim is fixed to the region's rim and welded to it, so the mesh stays closed where it
    // was; without it the seam stays open. New normals follow the stored normal of face 0 (a face
    // 0 of the patch itself flips nothing). Nothing happens, and nothing is reported, for an empty
    // list, fewer than 3 vertices wanted or a remesh that gave no faces.
    void localRemesh(const std::vector<FaceHandle> &faces, const RemeshingParams &params,
        bool merge, VAZevir::StatusObserver *observer);

    // Copies the records of what local remeshes removed (before) and added (after).
    void getRestoreInfo(RestoreInformation &before, RestoreInformation &after) const;

private:
    // The tests reach the private part (the joining operations) through this.
    friend struct MeshOptimizerTestAccess;
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
