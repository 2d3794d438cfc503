// The grid of quads written straight into the kernel: the faces, their corner order, the border
// and the neighbourhoods of every vertex are those that adding the quads face by face gives, for
// small grids and for one large enough to be written on several threads; meshes that are not a
// bare grid of vertices are left as they are.

#include "FacetryGridFaces.h"

#include "FacetryMesh.h"

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

// Vertices go in row by row, so the one at column c and row r has index r * columns + c. Both the
// reference builder and addGridQuads count on this numbering.
SharedPointer<Mesh> gridVertices(int columns, int rows)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            mesh->addVertex(Vec3(float(c), float(r), 0.0f));
    }
    return mesh;
}

// Reference mesh for the comparison. The quad at column c and row r becomes face r * (columns - 1)
// + c. In the 3 x 5 case the quad at c = 1, r = 2 has g = 7 and the corners 7, 8, 11, 10, which
// run counter-clockwise.
SharedPointer<Mesh> gridFaceByFace(int columns, int rows)
{
    SharedPointer<Mesh> mesh = gridVertices(columns, rows);
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const int g = r * columns + c;
            const VertexHandle corners[4] = {VertexHandle(g), VertexHandle(g + 1),
                VertexHandle(g + columns + 1), VertexHandle(g + columns)};
            mesh->addFace(corners, 4);
        }
    }
    return mesh;
}

// The corners stay in circulation order, unsorted, so comparing two lists also checks which corner
// the face starts from.
std::vector<int> faceCorners(const MeshKernel &kernel, int face)
{
    std::vector<int> corners;
    for (auto v = kernel.cfv_ccwiter(OpenMesh::FaceHandle(face)); v.is_valid(); ++v)
        corners.push_back(v->idx());
    return corners;
}

// Sorted, because the circulator begins at the outgoing halfedge stored in the vertex. This list
// therefore compares the set of neighbours; the stored halfedge has its own check in the test.
std::vector<int> neighbours(const MeshKernel &kernel, int vertex)
{
    std::vector<int> around;
    for (auto v = kernel.cvv_iter(OpenMesh::VertexHandle(vertex)); v.is_valid(); ++v)
        around.push_back(v->idx());
    std::sort(around.begin(), around.end());
    return around;
}

} // namespace

TEST(GridFaces, GivesTheFacesBorderAndNeighbourhoodsOfFaceByFaceAdding)
{
    struct Case
    {
        int columns;
        int rows;
    };
    // The last has 71,640 halfedges: written in several parts.
    const Case cases[] = {{2, 2}, {3, 5}, {7, 4}, {2, 6}, {190, 190}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        SharedPointer<Mesh> plain = gridFaceByFace(c.columns, c.rows);
        SharedPointer<Mesh> grid = gridVertices(c.columns, c.rows);
        ASSERT_TRUE(addGridQuads(grid.reference(), c.columns, c.rows));
        const MeshKernel &a = plain->getMeshData().data();
        const MeshKernel &b = grid->getMeshData().data();
        ASSERT_EQ(a.n_vertices(), b.n_vertices());
        ASSERT_EQ(a.n_edges(), b.n_edges());
        ASSERT_EQ(a.n_faces(), b.n_faces());
        ASSERT_EQ(b.n_faces(), std::size_t((c.columns - 1) * (c.rows - 1)));

        for (int f = 0; f < int(b.n_faces()); ++f) {
            const std::vector<int> corners = faceCorners(b, f);
            ASSERT_EQ(faceCorners(a, f), corners) << "face " << f;
            for (int k = 0; k < 4; ++k) {
                // gridCornerHalfedge has to name the halfedge that lies in face f and points to
                // the corner that circulation reaches at step k.
                const OpenMesh::HalfedgeHandle h(gridCornerHalfedge(c.columns, c.rows, f, k));
                EXPECT_EQ(b.to_vertex_handle(h).idx(), corners[std::size_t(k)]);
                EXPECT_EQ(b.face_handle(h).idx(), f);
            }
        }
        for (int v = 0; v < int(b.n_vertices()); ++v) {
            const OpenMesh::VertexHandle vertex(v);
            ASSERT_EQ(a.is_boundary(vertex), b.is_boundary(vertex)) << "vertex " << v;
            ASSERT_EQ(neighbours(a, v), neighbours(b, v)) << "vertex " << v;
            // The stored outgoing halfedge matters beyond circulation order: OpenMesh decides
            // whether a vertex is on the boundary from that halfedge alone, so a border vertex
            // must store a border one.
            EXPECT_EQ(a.to_vertex_handle(a.halfedge_handle(vertex)).idx(),
                b.to_vertex_handle(b.halfedge_handle(vertex)).idx())
                << "vertex " << v;
        }
        int border = 0;
        for (const OpenMesh::HalfedgeHandle h : b.all_halfedges()) {
            // These three checks hold for border halfedges too: next and prev undo each other,
            // consecutive halfedges meet in a vertex, and both lie in the same face or both in
            // none.
            ASSERT_EQ(b.prev_halfedge_handle(b.next_halfedge_handle(h)), h);
            ASSERT_EQ(b.to_vertex_handle(h), b.from_vertex_handle(b.next_halfedge_handle(h)));
            ASSERT_EQ(b.face_handle(h), b.face_handle(b.next_halfedge_handle(h)));
            if (b.is_boundary(h))
                ++border;
        }
        // One border halfedge per outer edge: 2 x 2 vertices give 4, and 190 x 190 give 756.
        EXPECT_EQ(border, 2 * (c.columns - 1) + 2 * (c.rows - 1));
        // The border is one loop.
        OpenMesh::HalfedgeHandle start = b.halfedge_handle(OpenMesh::VertexHandle(0));
        ASSERT_TRUE(b.is_boundary(start));
        int loop = 0;
        OpenMesh::HalfedgeHandle h = start;
        do {
            // A split border returns to the start too early and leaves loop below border. A chain
            // that never returns is stopped at border + 1, so the test fails instead of hanging.
            h = b.next_halfedge_handle(h);
            ++loop;
        } while (h != start && loop <= border);
        EXPECT_EQ(loop, border);
    }
}

TEST(GridFaces, AnythingButABareGridOfVerticesIsLeftAsItIs)
{
    // A single column has vertices but no room for a quad.
    SharedPointer<Mesh> oneColumn = gridVertices(1, 4);
    EXPECT_FALSE(addGridQuads(oneColumn.reference(), 1, 4));
    EXPECT_EQ(oneColumn->faceCount(), 0);

    SharedPointer<Mesh> tooMany = gridVertices(3, 3);
    // The tenth vertex makes the count differ from 3 * 3.
    tooMany->addVertex(Vec3(9.0f, 9.0f, 0.0f));
    EXPECT_FALSE(addGridQuads(tooMany.reference(), 3, 3));
    EXPECT_EQ(tooMany->faceCount(), 0);

    SharedPointer<Mesh> withFace = gridVertices(3, 3);
    withFace->addFace({VertexHandle(0), VertexHandle(1), VertexHandle(4)});
    // This mesh already has a face, so a face count of zero cannot show that it was left alone. A
    // copy made before the call serves for the comparison.
    SharedPointer<Mesh> before(new Mesh(withFace.reference()));
    EXPECT_FALSE(addGridQuads(withFace.reference(), 3, 3));
    EXPECT_EQ("", kernelDifference(before.reference(), withFace.reference(), 0));
}
