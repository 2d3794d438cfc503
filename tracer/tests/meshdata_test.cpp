#include "meshdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using LTTracer::MeshData;

namespace {

// The corner vertex indices of every face, in face order.
std::vector<std::vector<int>> faces(const MeshData &data)
{
    std::vector<std::vector<int>> result;
    for (int f = 0; f < data.numTris(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = data.meshPtr()->face(f);
        std::vector<int> corners;
        for (int k = 0; k < face.vertexCount(); ++k)
            corners.push_back(face.v(k).idx());
        result.push_back(corners);
    }
    return result;
}

// n vertices on a convex polygon in the z = 0 plane, counter-clockwise seen from +z.
void addConvexPolygonVertices(MeshData &data, int n)
{
    static const float xs[] = {0.0f, 2.0f, 3.0f, 2.0f, 0.0f, -1.0f};
    static const float ys[] = {0.0f, 0.0f, 1.0f, 2.0f, 2.0f, 1.0f};
    for (int i = 0; i < n; ++i)
        data.addVertex(xs[i], ys[i], 0.0f);
}

} // namespace

TEST(MeshData, InitReplacesTheMeshAndEarlierHoldersKeepTheOldOne)
{
    MeshData data;
    EXPECT_EQ(data.numVerts(), 0);
    ASSERT_FALSE(!data.meshPtr());
    addConvexPolygonVertices(data, 4);
    ASSERT_EQ(data.addQuad(0, 1, 2, 3), 0);
    const Facetry::SharedPointer<Facetry::Mesh> earlier = data.meshPtr();

    data.init(1000, 2000);
    EXPECT_EQ(data.numVerts(), 0);
    EXPECT_EQ(data.numTris(), 0);
    EXPECT_NE(data.meshPtr().ptr(), earlier.ptr());
    EXPECT_EQ(earlier->vertexCount(), 4);
    EXPECT_EQ(earlier->faceCount(), 1);

    data.addVertex(1.0f, 2.0f, 3.0f);
    data.clear();
    EXPECT_EQ(data.numVerts(), 0);
}

TEST(MeshData, AssignmentSharesTheMesh)
{
    MeshData a;
    MeshData b;
    b = a;
    EXPECT_EQ(b.meshPtr().ptr(), a.meshPtr().ptr());
    EXPECT_EQ(b.addVertex(VAZevir::Point(1.0f, 2.0f, 3.0f)), 0);
    EXPECT_EQ(a.numVerts(), 1);
    // The mesh outlives both builders through a pointer handed out.
    Facetry::SharedPointer<Facetry::Mesh> kept;
    {
        MeshData c;
        c.addVertex(4.0f, 5.0f, 6.0f);
        kept = c.meshPtr();
    }
    EXPECT_EQ(kept->vertexCount(), 1);
}

TEST(MeshData, VerticesAndFacesReadBackByIndex)
{
    MeshData data;
    EXPECT_EQ(data.addVertex(VAZevir::Point(0.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(data.addVertex(1.0f, 0.0f, 0.0f), 1);
    EXPECT_EQ(data.addVertex(1.0f, 1.0f, 0.0f), 2);
    EXPECT_EQ(data.addVertex(0.0f, 1.0f, 0.0f), 3);
    const int triangle[3] = {0, 1, 2};
    EXPECT_EQ(data.addTriangle(triangle), 0);
    EXPECT_EQ(data.addTriangle(0, 2, 3), 1);
    EXPECT_EQ(data.numTris(), 2);
    EXPECT_EQ(data.face_vertices_count(1), 3);

    data.setVertex(2, VAZevir::Point(1.5f, 1.25f, -2.0f));
    const VAZevir::Point moved = data.vertex(2);
    EXPECT_FLOAT_EQ(moved.x(), 1.5f);
    EXPECT_FLOAT_EQ(moved.y(), 1.25f);
    EXPECT_FLOAT_EQ(moved.z(), -2.0f);
    // Face 1 is (0, 2, 3): its corner 1 is vertex 2.
    const VAZevir::Point corner = data.face_vertex(1, 1);
    EXPECT_FLOAT_EQ(corner.x(), 1.5f);
    EXPECT_FLOAT_EQ(corner.z(), -2.0f);

    // A face through a repeated vertex is refused in both orders; the vertices stay.
    EXPECT_EQ(data.addTriangle(0, 0, 1), -1);
    EXPECT_EQ(data.numTris(), 2);
    EXPECT_EQ(data.numVerts(), 4);
    data.reallocate();
    EXPECT_EQ(data.numVerts(), 4);
}

TEST(MeshData, AddFaceMakesAQuadOrTwoTrianglesOnTheDiagonalAC)
{
    struct Case
    {
        bool quads;
        std::vector<std::vector<int>> expected;
    };
    const Case cases[] = {
        {true, {{0, 1, 2, 3}}},
        {false, {{0, 1, 2}, {0, 2, 3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quads);
        MeshData data;
        addConvexPolygonVertices(data, 4);
        data.addFace(c.quads, 0, 1, 2, 3);
        // A quad counts as one face.
        EXPECT_EQ(data.numTris(), int(c.expected.size()));
        EXPECT_EQ(faces(data), c.expected);
    }
    MeshData data;
    addConvexPolygonVertices(data, 4);
    const int quad[4] = {0, 1, 2, 3};
    EXPECT_EQ(data.addQuad(quad), 0);
    EXPECT_EQ(data.face_vertices_count(0), 4);
}

// Every face of more than three corners becomes the fan from its first corner; a quad its two
// halves on the diagonal c0-c2. The deleted polygons are collected, so the faces are numbered
// from 0 without gaps; the garbage collection may fill a polygon's slot with a later face, so the
// faces are compared as a set. The fan keeps the polygon's winding (all normals +z for a polygon
// counter-clockwise from +z).
TEST(MeshData, ReduceToTrianglesFansEveryPolygon)
{
    struct Case
    {
        const char *name;
        int vertices;
        std::vector<std::vector<int>> input;
        std::vector<std::vector<int>> expected;
    };
    const Case cases[] = {
        {"one quad", 4, {{0, 1, 2, 3}}, {{0, 1, 2}, {0, 2, 3}}},
        {"a pentagon", 5, {{0, 1, 2, 3, 4}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
        {"a hexagon", 6, {{0, 1, 2, 3, 4, 5}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}},
        {"a triangle stays", 3, {{0, 1, 2}}, {{0, 1, 2}}},
        // Triangle (0, 1, 2) beside the quad (0, 2, 4, 5) sharing the edge 0-2 (in opposite
        // directions): the triangle stays, the quad's halves join it.
        {"triangle beside a quad", 6, {{0, 1, 2}, {0, 2, 4, 5}}, {{0, 1, 2}, {0, 2, 4}, {0, 4, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MeshData data;
        addConvexPolygonVertices(data, c.vertices);
        for (const std::vector<int> &face : c.input) {
            std::vector<Facetry::VertexHandle> corners;
            for (int v : face)
                corners.emplace_back(v);
            ASSERT_GE(data.meshPtr()->addFace(corners).idx(), 0);
        }
        data.reduceToTriangles();
        EXPECT_EQ(data.numVerts(), c.vertices);
        std::vector<std::vector<int>> result = faces(data);
        std::sort(result.begin(), result.end());
        EXPECT_EQ(result, c.expected);
        data.fillNormals();
        for (int f = 0; f < data.numTris(); ++f) {
            const Facetry::Vec3 n = data.meshPtr()->faceNormal(f);
            EXPECT_NEAR(n[2], 1.0f, 1e-6f) << "face " << f;
        }
    }
}

TEST(MeshData, SetNormalStoresAsGivenUntilFillNormalsRecomputes)
{
    MeshData data;
    addConvexPolygonVertices(data, 4);
    data.addQuad(0, 1, 2, 3);
    data.setNormal(1, VAZevir::Vector(0.5f, 0.0f, 0.0f));
    VAZevir::Vector n = data.normal(1);
    EXPECT_FLOAT_EQ(n.x(), 0.5f);
    EXPECT_FLOAT_EQ(n.y(), 0.0f);
    EXPECT_FLOAT_EQ(n.z(), 0.0f);

    // The flat quad lies in z = 0, counter-clockwise from +z: every vertex normal is (0, 0, 1).
    data.fillNormals();
    n = data.normal(1);
    EXPECT_NEAR(n.x(), 0.0f, 1e-6f);
    EXPECT_NEAR(n.y(), 0.0f, 1e-6f);
    EXPECT_NEAR(n.z(), 1.0f, 1e-6f);
}

// A fan of two triangles (0, 1, 2) and (0, 2, 3): vertex 0 touches both faces and the three
// other vertices; vertex 2 touches both faces. The operations append without clearing.
TEST(MeshData, AdjacencyAppendsTheNeighbours)
{
    MeshData data;
    addConvexPolygonVertices(data, 4);
    data.addFace(false, 0, 1, 2, 3);

    std::vector<Facetry::FaceHandle> facesAround;
    data.adjacentFaces(Facetry::VertexHandle(0), facesAround);
    EXPECT_EQ(facesAround.size(), 2u);
    data.adjacentFaces(0, 0, facesAround);
    ASSERT_EQ(facesAround.size(), 4u);
    // Face 1 is (0, 2, 3): its corner 1 is vertex 2, which also touches both faces.
    std::vector<Facetry::FaceHandle> aroundCorner;
    data.adjacentFaces(1, 1, aroundCorner);
    std::vector<int> indices;
    for (const Facetry::FaceHandle &f : aroundCorner)
        indices.push_back(f.idx());
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int> {0, 1}));

    std::vector<Facetry::VertexHandle> neighbours;
    data.adjacentVertices(0, neighbours);
    data.adjacentVertices(0, neighbours);
    ASSERT_EQ(neighbours.size(), 6u);
    indices.clear();
    for (std::size_t i = 0; i < 3; ++i)
        indices.push_back(neighbours[i].idx());
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int> {1, 2, 3}));
    EXPECT_EQ(neighbours[3], neighbours[0]);

    std::vector<Facetry::EdgeHandle> edges;
    data.adjacentEdges(0, edges);
    EXPECT_EQ(edges.size(), 3u);
    data.adjacentEdges(2, edges);
    EXPECT_EQ(edges.size(), 6u);
}
