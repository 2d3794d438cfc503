#include "FacetryGridFaces.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"

namespace Facetry {

namespace {

// The grid's edges: first the rows' edges H(r, c) from vertex g to g + 1 (r < rows,
// c < columns - 1), then the columns' edges V(r, c) from g to g + columns (r < rows - 1,
// c < columns). Halfedge 2e runs from the lower vertex to the higher, 2e + 1 back. Cell (r, c)
// is bounded by 2H(r, c), 2V(r, c + 1), 2H(r + 1, c) + 1 and 2V(r, c) + 1 in that order; the
// border's halfedges run the other way round the grid.
struct Grid
{
    Grid(int columns, int rows)
        : columns(columns)
        , rows(rows)
        , rowEdges(rows * (columns - 1))
    { }

    int h(int r, int c) const { return r * (columns - 1) + c; }
    int v(int r, int c) const { return rowEdges + r * columns + c; }
    int edgeCount() const { return rowEdges + (rows - 1) * columns; }
    int cellCount() const { return (rows - 1) * (columns - 1); }
    int cell(int r, int c) const { return r * (columns - 1) + c; }

    int target(int halfedge) const
    {
        const int e = halfedge / 2;
        const bool back = halfedge % 2 == 1;
        if (e < rowEdges) {
            const int g = (e / (columns - 1)) * columns + e % (columns - 1);
            return back ? g : g + 1;
        }
        const int g = e - rowEdges;
        return back ? g : g + columns;
    }

    // The halfedge after this one and its face (-1 on the border).
    void link(int halfedge, int &next, int &face) const
    {
        const int e = halfedge / 2;
        const bool back = halfedge % 2 == 1;
        face = -1;
        if (e < rowEdges) {
            const int r = e / (columns - 1);
            const int c = e % (columns - 1);
            if (!back) {
                if (r < rows - 1) {
                    face = cell(r, c);
                    next = 2 * v(r, c + 1);
                } else {
                    next = c + 1 < columns - 1 ? 2 * h(r, c + 1) : 2 * v(rows - 2, columns - 1) + 1;
                }
            } else {
                if (r > 0) {
                    face = cell(r - 1, c);
                    next = 2 * v(r - 1, c) + 1;
                } else {
                    next = c > 0 ? 2 * h(0, c - 1) + 1 : 2 * v(0, 0);
                }
            }
            return;
        }
        const int r = (e - rowEdges) / columns;
        const int c = (e - rowEdges) % columns;
        if (!back) {
            if (c > 0) {
                face = cell(r, c - 1);
                next = 2 * h(r + 1, c - 1) + 1;
            } else {
                next = r + 1 < rows - 1 ? 2 * v(r + 1, 0) : 2 * h(rows - 1, 0);
            }
        } else {
            if (c < columns - 1) {
                face = cell(r, c);
                next = 2 * h(r, c);
            } else {
                next = r > 0 ? 2 * v(r - 1, columns - 1) + 1 : 2 * h(0, columns - 2) + 1;
            }
        }
    }

    // A border vertex's halfedge is the border halfedge leaving it; an inner one leaves along
    // its row.
    int outgoing(int vertex) const
    {
        const int r = vertex / columns;
        const int c = vertex % columns;
        if (r == 0 && c >= 1)
            return 2 * h(0, c - 1) + 1;
        if (c == columns - 1 && r >= 1)
            return 2 * v(r - 1, columns - 1) + 1;
        if (r == rows - 1 && c <= columns - 2)
            return 2 * h(rows - 1, c);
        if (c == 0)
            return 2 * v(r, 0);
        return 2 * h(r, c);
    }

    int corner(int face, int k) const
    {
        const int r = face / (columns - 1);
        const int c = face % (columns - 1);
        switch (k) {
        case 0:
            return 2 * v(r, c) + 1;
        case 1:
            return 2 * h(r, c);
        case 2:
            return 2 * v(r, c + 1);
        default:
            return 2 * h(r + 1, c) + 1;
        }
    }

    int columns;
    int rows;
    int rowEdges;
};

} // namespace

bool addGridQuads(Mesh &mesh, int columns, int rows)
{
    if (columns < 2 || rows < 2 || columns > (1 << 15) || rows > (1 << 15))
        return false;
    MeshKernel &kernel = mesh.getMeshData().data();
    const Grid grid(columns, rows);
    const std::size_t vertexCount = std::size_t(columns) * std::size_t(rows);
    if (kernel.n_vertices() != vertexCount || kernel.n_edges() != 0 || kernel.n_faces() != 0)
        return false;
    for (const OpenMesh::VertexHandle vertex : kernel.all_vertices()) {
        if (kernel.halfedge_handle(vertex).is_valid())
            return false;
    }

    kernel.resize(vertexCount, std::size_t(grid.edgeCount()), std::size_t(grid.cellCount()));
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
    // Each step writes its own element; a halfedge's next link also writes the next halfedge's
    // prev link, which no other step writes (each halfedge is the next of one).
    forElementRanges(
        int(vertexCount), 2 * grid.edgeCount(), grid.cellCount(),
        [&](int begin, int end) {
            for (int v = begin; v < end; ++v) {
                kernel.set_halfedge_handle(
                    OpenMesh::VertexHandle(v), OpenMesh::HalfedgeHandle(grid.outgoing(v)));
            }
        },
        [&](int begin, int end) {
            for (int h = begin; h < end; ++h) {
                const OpenMesh::HalfedgeHandle handle(h);
                int next = -1;
                int face = -1;
                grid.link(h, next, face);
                kernel.set_vertex_handle(handle, OpenMesh::VertexHandle(grid.target(h)));
                kernel.set_next_halfedge_handle(handle, OpenMesh::HalfedgeHandle(next));
                kernel.set_face_handle(
                    handle, face >= 0 ? OpenMesh::FaceHandle(face) : OpenMesh::FaceHandle());
                kernel.set_normal(handle, zero);
                if (uvs.is_valid())
                    kernel.property(uvs, handle) = OpenMesh::Vec2f(0.0f, 0.0f);
            }
        },
        [&](int begin, int end) {
            for (int f = begin; f < end; ++f) {
                const OpenMesh::FaceHandle face(f);
                kernel.set_halfedge_handle(face, OpenMesh::HalfedgeHandle(grid.corner(f, 0)));
                kernel.set_normal(face, zero);
            }
        });
    mesh.markEdited();
    return true;
}

int gridCornerHalfedge(int columns, int rows, int face, int corner)
{
    return Grid(columns, rows).corner(face, corner);
}

} // namespace Facetry
