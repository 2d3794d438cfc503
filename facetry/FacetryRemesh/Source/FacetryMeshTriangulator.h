#pragma once

#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <vector>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {

class Mesh;

// Splits polygons into triangles by ear clipping. The triangulator holds no data, so any number
// of them may exist and each call stands alone; it runs on the caller's thread and takes no locks.
//
// Every form covers the whole polygon: where clipping finds no further ear (degenerate outlines
// with coincident or collinear corners, self-touching outlines), the corners that are left are
// covered by a fan from the first of them.
//
// The `triangulate` forms replace polygon faces of the caller's mesh by triangles in place,
// carrying over the texture coordinates of the corners and the face's texture and material ids.
// The `triangulate2` forms only append the triangles of faces, as triples of the faces' own
// vertex handles in the faces' winding order (face handle left invalid), to the caller's vector;
// `triangulate3` does the same for a bare polygon of points. Faces that are invalid, out of range
// or already marked deleted are skipped by every form. Progress goes to the caller's observer,
// which may be null and is not owned.
class MeshTriangulator : public NonCopyable
{
public:
    MeshTriangulator() { }
    ~MeshTriangulator() { }

    // Replaces one face of four or more corners by triangles; no garbage collection, no normals.
    void triangulate(SharedPointer<Mesh> mesh, const FaceHandle &face) const;
    // Replaces every face present at the start, in index order, then collects garbage (which
    // renumbers elements) and recomputes the face normals.
    void triangulate(SharedPointer<Mesh> mesh, VAZevir::StatusObserver *observer) const;
    // The same for the listed faces, in list order.
    void triangulate(SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces,
        VAZevir::StatusObserver *observer) const;

    // Appends the triangles of one face; the mesh is not changed. A quad is always split along
    // the diagonal from corner 0 to corner 2; five or more corners are ear clipped.
    void triangulate2(SharedPointer<Mesh> mesh, const FaceHandle &face,
        std::vector<FaceT<VertexHandle>> &triangles) const;
    // Appends the triangles of every face, in index order.
    void triangulate2(SharedPointer<Mesh> mesh, std::vector<FaceT<VertexHandle>> &triangles,
        VAZevir::StatusObserver *observer) const;
    // Appends the triangles of the listed faces, in list order.
    void triangulate2(SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces,
        std::vector<FaceT<VertexHandle>> &triangles, VAZevir::StatusObserver *observer) const;

    // Appends three points per triangle of the polygon given by its corner points, with the
    // same rules as the one-face `triangulate2`.
    void triangulate3(const std::vector<Vec3> &points, std::vector<Vec3> &triangles) const;
};

} // namespace Facetry
