#pragma once

#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <memory>
#include <vector>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {

class Mesh;

// Closes the holes of a mesh. A hole is one closed loop of boundary edges (edges with a face on
// one side only); the outer border of an open sheet is a hole like any other. Each hole is
// closed by a patch of new triangles: a minimum-weight triangulation of the border (smallest
// largest dihedral angle, then smallest area; see Weight), refined by centroid splits towards the
// edge lengths around the hole, relaxed by edge flips and, on request, faired with a Laplacian
// smoother. The mesh's own vertices, edges and faces keep their positions, data and handles: a
// patch is made of new elements only, which come after them.
//
// The filler shares the mesh and edits its kernel in place on the caller's thread, taking no
// locks. While it lives, every element the mesh had when it was built carries the kernel's locked
// status bit and every element made later does not; that is how callers (the fill command) tell
// the new elements from the old ones. Destruction removes the filler's vertex property "<vprop>"
// and clears the locked bit of every element, new ones included. One filler serves one fill: the
// normals it hands out (getNormals) accumulate over its calls.
//
// Holes that cannot be filled stay open and nothing is reported: fewer than three corners, a
// loop through one vertex more than once, edges that are invalid, deleted or not one boundary
// loop in loop order, a border that every triangulation would join through a halfedge that
// already carries a face, and borders of more than maxHoleCorners corners (one line in the
// library log each). Refinement stops splitting once a patch has max(1024, corners^2) triangles
// (one log line): around edges far shorter than the hole is wide it would otherwise grow without
// bound. The observer of every call may be null and is not owned.
class MeshHoleFiller : public NonCopyable
{
public:
    // One hole: its boundary edges in the order the loop is walked.
    class Hole
    {
    public:
        Hole() = default;
        explicit Hole(const std::vector<EdgeHandle> &edges)
            : m_edges(edges)
        { }

        std::vector<EdgeHandle> edges() const { return m_edges; }

    private:
        std::vector<EdgeHandle> m_edges;
    };

    // The most corners a hole may have to be filled. Finding the triangulation takes time cubic
    // and memory quadratic in the number of corners; at this size one hole of a plain sheet fills
    // in about two seconds on the machines the project measures on (bench/mesh_fill_bench).
    static const int maxHoleCorners;

    // Locks every element of the mesh and adds the vertex property "<vprop>".
    explicit MeshHoleFiller(SharedPointer<Mesh> mesh);
    ~MeshHoleFiller();

    // Appends every hole of the mesh, in the order of each loop's lowest edge index, each
    // starting at that edge ("Finding holes..."). The mesh is not changed.
    void findHoles(std::vector<Hole> &holes, VAZevir::StatusObserver *observer) const;

    // Finds and fills every hole, fairing the patches when `smooth` is set ("Filling holes...").
    void fillHoles(bool smooth, VAZevir::StatusObserver *observer);
    // Fills the given holes in list order.
    void fillHoles(const std::vector<Hole> &holes, bool smooth, VAZevir::StatusObserver *observer);
    // As above, then appends the new (unlocked) vertices, the new faces' corner lists and their
    // handles, each in index order.
    void fillHoles(std::vector<VertexHandle> &newVertices,
        std::vector<FaceT<VertexHandle>> &newFaces, std::vector<FaceHandle> &newFaceHandles,
        bool smooth, VAZevir::StatusObserver *observer);
    void fillHoles(std::vector<VertexHandle> &newVertices,
        std::vector<FaceT<VertexHandle>> &newFaces, std::vector<FaceHandle> &newFaceHandles,
        const std::vector<Hole> &holes, bool smooth, VAZevir::StatusObserver *observer);

    // Fills one hole directly in the mesh: no snapshot, no locking, no progress. Its edges must
    // be the hole's boundary edges in loop order, as findHoles gives them.
    void fillHole(const Hole &hole, bool smooth);

    // Appends the normals given to new faces and to new vertices so far, in the order given.
    void getNormals(std::vector<Vec3> &faceNormals, std::vector<Vec3> &vertexNormals) const;

private:
    friend struct MeshHoleFillerTestAccess;

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
