// The array mesh of exact evaluation: loading it from a mesh, its edge and vertex records and side
// queries, the rule weights, whole-mesh Catmull-Clark subdivision, limit positions and normals.

#include "FacetryModifiedCCSubdivision.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryModifiedCCSubdivisionImpl.h"

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Facetry {
struct ModifiedCCSubdivisionTestAccess
{
    using Impl = ModifiedCCSubdivision::Impl;
};
} // namespace Facetry

using namespace Facetry;
using Impl = ModifiedCCSubdivisionTestAccess::Impl;

namespace {

constexpr double pi = 3.14159265358979323846;

SharedPointer<Mesh> unitSquare()
{
    return meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
}

SharedPointer<Mesh> triangle()
{
    return meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
}

// The unit cube, every face counter-clockwise seen from outside.
SharedPointer<Mesh> cube()
{
    return meshOf(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
}

// A size x size grid of unit quads; vertex (x, y) has index y * (size + 1) + x and lies at
// (x, y, x * slope + height(x, y)). The faces run counter-clockwise seen from +z.
SharedPointer<Mesh> gridOf(int size, float slope = 0.0f, float (*height)(int, int) = nullptr)
{
    return gridMeshOf(size, size,
        [&](int x, int y) { return float(x) * slope + (height ? height(x, y) : 0.0f); });
}

// Heights without symmetry, so that no rule agrees with another by accident.
float bumpy(int x, int y)
{
    return 0.1f * float((x * 7 + y * 3) % 5) + 0.05f * float(x * y % 3);
}

// An interior vertex of valence n at the origin: ring 1 and ring 2 have 2n vertices at angles
// j pi / n (radius 1 and 2) with uneven heights; the inner quads join the centre to ring 1, the
// outer ones join the rings.
SharedPointer<Mesh> polarOf(int n)
{
    std::vector<Vec3> points = {{0, 0, 1}};
    for (int ring = 1; ring <= 2; ++ring) {
        for (int j = 0; j < 2 * n; ++j) {
            const double angle = j * pi / n;
            const float z = ring == 1 ? 0.05f * float(j % 3) : 0.02f * float(j % 4);
            points.emplace_back(float(ring * std::cos(angle)), float(ring * std::sin(angle)), z);
        }
    }
    const auto ring1 = [n](int j) { return 1 + (j % (2 * n)); };
    const auto ring2 = [n](int j) { return 1 + 2 * n + (j % (2 * n)); };
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < n; ++i)
        faces.push_back({0, ring1(2 * i), ring1(2 * i + 1), ring1(2 * i + 2)});
    for (int j = 0; j < 2 * n; ++j)
        faces.push_back({ring1(j), ring2(j), ring2(j + 1), ring1(j + 1)});
    return meshOf(points, faces);
}

// An engine part whose arrays hold the given faces directly (offsets as running sums), bound to an
// empty mesh: for fixtures the kernel would refuse, such as a fan of hundreds of faces.
void setArrays(
    Impl &impl, const std::vector<Vec3> &points, const std::vector<std::vector<int>> &faces)
{
    impl.positions = points;
    impl.faceSizes.clear();
    impl.faceVertices.clear();
    impl.faceOffsets.clear();
    for (const std::vector<int> &face : faces) {
        impl.faceOffsets.push_back(int(impl.faceVertices.size()));
        impl.faceSizes.push_back(int(face.size()));
        impl.faceVertices.insert(impl.faceVertices.end(), face.begin(), face.end());
    }
}

::testing::AssertionResult near(const Vec3 &actual, const Vec3 &expected, float tolerance = 1e-5f)
{
    if ((actual - expected).length() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") instead of ("
        << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
}

// Every side of every face agrees with the records: the edge joins the side's two corners, the
// face across names this face and side back through the same edge, and a boundary edge has no
// face across. Stale face offsets break this at once.
void expectConsistentSides(Impl &impl)
{
    for (int face = 0; face < impl.nfaces(); ++face) {
        for (int side = 0; side < 4; ++side) {
            SCOPED_TRACE(::testing::Message() << "face " << face << " side " << side);
            int otherFace = -2;
            int otherSide = -2;
            const int edge = impl.getAdjacentFace(face, side, otherFace, otherSide);
            ASSERT_GE(edge, 0);
            ASSERT_LT(edge, int(impl.edges.size()));
            int a = -1;
            int b = -1;
            impl.getEdgeVertIds(face, side, a, b);
            const Impl::Edge &record = impl.edges[size_t(edge)];
            EXPECT_EQ(record.vertex[0], std::min(a, b));
            EXPECT_EQ(record.vertex[1], std::max(a, b));
            if (record.boundary) {
                EXPECT_EQ(otherFace, -1);
                EXPECT_EQ(otherSide, -1);
                continue;
            }
            ASSERT_GE(otherFace, 0);
            ASSERT_LT(otherFace, impl.nfaces());
            int backFace = -2;
            int backSide = -2;
            EXPECT_EQ(impl.getAdjacentFace(otherFace, otherSide, backFace, backSide), edge);
            EXPECT_EQ(backFace, face);
            EXPECT_EQ(backSide, side);
        }
    }
}

// --- loading

TEST(ModifiedCCArrayMeshLoad, ArraysFollowTheMeshNumbering)
{
    // A quad and a triangle sharing the edge 1-2.
    SharedPointer<Mesh> mesh = meshOf(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5f, 0.25f}}, {{0, 1, 2, 3}, {1, 4, 2}});
    Impl impl(mesh);
    ASSERT_TRUE(impl.loadArrayMesh());

    ASSERT_EQ(impl.nverts(), 5);
    for (int v = 0; v < 5; ++v)
        EXPECT_EQ(impl.positions[size_t(v)], mesh->vertex(v)) << "vertex " << v;
    ASSERT_EQ(impl.nfaces(), 2);
    EXPECT_EQ(impl.faceSizes, (std::vector<int> {4, 3}));
    EXPECT_EQ(impl.faceOffsets, (std::vector<int> {0, 4}));
    EXPECT_EQ(impl.nfaceverts(), 7);
    for (int f = 0; f < 2; ++f) {
        const FaceT<VertexHandle> corners = mesh->face(f);
        ASSERT_EQ(corners.vertexCount(), impl.faceSizes[size_t(f)]);
        for (int j = 0; j < corners.vertexCount(); ++j) {
            EXPECT_EQ(
                impl.faceVertices[size_t(impl.faceOffsets[size_t(f)] + j)], corners.v(j).idx())
                << "face " << f << " corner " << j;
        }
    }
}

TEST(ModifiedCCArrayMeshLoad, DeletedElementsRefuseUntilCollected)
{
    // Deleted elements keep their slots until garbage collection, so the arrays would number
    // faces differently from the handles callers pass after compaction. A 3 x 3 grid: the inner
    // face 4 takes no edge or vertex with it, the corner face 0 takes its two boundary edges,
    // and the inner vertex 5 takes its four faces.
    struct Case
    {
        const char *name;
        void (*remove)(Mesh &);
        int facesLeft;
    };
    const Case cases[] = {
        {"inner face", [](Mesh &mesh) { mesh.deleteFace(FaceHandle(4), false); }, 8},
        {"corner face", [](Mesh &mesh) { mesh.deleteFace(FaceHandle(0), false); }, 8},
        {"inner vertex", [](Mesh &mesh) { mesh.deleteVertex(VertexHandle(5), false); }, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh = gridOf(3);
        Impl impl(mesh);
        ASSERT_TRUE(impl.loadArrayMesh());
        ASSERT_EQ(impl.nfaces(), 9);

        c.remove(*mesh);
        EXPECT_FALSE(impl.loadArrayMesh());
        EXPECT_EQ(impl.nverts(), 0);
        EXPECT_EQ(impl.nfaces(), 0);
        EXPECT_EQ(impl.nfaceverts(), 0);
        EXPECT_TRUE(impl.faceOffsets.empty());

        mesh->collectGarbage();
        ASSERT_TRUE(impl.loadArrayMesh());
        EXPECT_EQ(impl.nfaces(), c.facesLeft);
        EXPECT_EQ(impl.nverts(), mesh->vertexCount());
    }
}

TEST(ModifiedCCArrayMeshLoad, ReloadDropsWhatEarlierArraysLeft)
{
    SharedPointer<Mesh> mesh = unitSquare();
    Impl impl(mesh);
    ASSERT_TRUE(impl.loadArrayMesh());
    ASSERT_TRUE(impl.buildMesh(true));
    Vec3 centre;
    impl.computeFacePoint(0, centre);
    EXPECT_TRUE(near(centre, Vec3(0.5f, 0.5f, 0.0f)));
    impl.limitverts();
    impl.normals();
    ASSERT_TRUE(impl.buildMesh(true));
    impl.computeFacePoint(0, centre);
    impl.edgePointCache[0] = Vec3(1, 2, 3);
    impl.faceControls[0] = Impl::FaceControlPoint();
    impl.cellControls[{0, 1}] = Impl::CellControlPoint();

    // Raise corner 2: a stale record or cache would keep the old surface.
    mesh->setVertex(VertexHandle(2), Vec3(1, 1, 4));
    ASSERT_TRUE(impl.loadArrayMesh());
    EXPECT_TRUE(impl.vertices.empty());
    EXPECT_TRUE(impl.edges.empty());
    EXPECT_TRUE(impl.faceEdges.empty());
    EXPECT_TRUE(impl.edgePointCache.empty());
    EXPECT_TRUE(impl.faceControls.empty());
    EXPECT_TRUE(impl.cellControls.empty());
    EXPECT_TRUE(impl.limitVertices.empty());
    EXPECT_TRUE(impl.vertexNormals.empty());
    impl.computeFacePoint(0, centre);
    EXPECT_TRUE(near(centre, Vec3(0.5f, 0.5f, 1.0f)));
}

// --- records and side queries

TEST(ModifiedCCArrayMeshRecords, ClosedCube)
{
    Impl impl(cube());
    ASSERT_TRUE(impl.loadArrayMesh());
    ASSERT_TRUE(impl.buildMesh(true));

    ASSERT_EQ(impl.edges.size(), 12u);
    for (const Impl::Edge &edge : impl.edges) {
        EXPECT_FALSE(edge.boundary);
        EXPECT_LT(edge.vertex[0], edge.vertex[1]);
        EXPECT_NE(edge.face[0], edge.face[1]);
        EXPECT_GE(edge.face[1], 0);
    }
    ASSERT_EQ(impl.vertices.size(), 8u);
    for (const Impl::Vertex<Vec3> &vertex : impl.vertices) {
        EXPECT_EQ(vertex.valence, 3);
        EXPECT_FALSE(vertex.boundary);
    }
    ASSERT_EQ(impl.faceEdges.size(), 24u);
    std::vector<int> uses(12, 0);
    for (int e : impl.faceEdges)
        ++uses[size_t(e)];
    EXPECT_EQ(uses, std::vector<int>(12, 2));
    expectConsistentSides(impl);
}

TEST(ModifiedCCArrayMeshRecords, SingleQuadIsAllBoundary)
{
    Impl impl(unitSquare());
    ASSERT_TRUE(impl.loadArrayMesh());
    ASSERT_TRUE(impl.buildMesh(true));

    ASSERT_EQ(impl.edges.size(), 4u);
    for (const Impl::Edge &edge : impl.edges) {
        EXPECT_TRUE(edge.boundary);
        EXPECT_EQ(edge.face[0], 0);
        EXPECT_EQ(edge.face[1], -1);
        EXPECT_EQ(edge.side[1], -1);
    }
    for (const Impl::Vertex<Vec3> &vertex : impl.vertices) {
        EXPECT_EQ(vertex.valence, 2);
        EXPECT_TRUE(vertex.boundary);
    }
    expectConsistentSides(impl);

    // Side numbers wrap: -1 is side 3 and 4 is side 0.
    struct Case
    {
        int side;
        int reduced;
    };
    for (const Case &c : {Case {-1, 3}, Case {0, 0}, Case {3, 3}, Case {4, 0}}) {
        EXPECT_EQ(Impl::facemod(0, c.side), c.reduced) << "side " << c.side;
        int a = -1;
        int b = -1;
        int ra = -2;
        int rb = -2;
        impl.getEdgeVertIds(0, c.side, a, b);
        impl.getEdgeVertIds(0, c.reduced, ra, rb);
        EXPECT_EQ(a, ra);
        EXPECT_EQ(b, rb);
    }
    int a = -1;
    int b = -1;
    impl.getEdgeVertIds(0, 3, a, b);
    EXPECT_EQ(b, impl.faceVertices[0]) << "the last side closes the face";
}

TEST(ModifiedCCArrayMeshRecords, InteriorAndBoundaryValencesOfAGrid)
{
    // A 3 x 3 grid: corners of valence 2, side vertices of valence 3 on the boundary, the four
    // inner vertices of valence 4 inside; 24 edges, 12 of them on the boundary.
    Impl impl(gridOf(3));
    ASSERT_TRUE(impl.loadArrayMesh());
    ASSERT_TRUE(impl.buildMesh(true));
    EXPECT_EQ(impl.edges.size(), 24u);
    EXPECT_EQ(std::count_if(impl.edges.begin(), impl.edges.end(),
                  [](const Impl::Edge &edge) { return edge.boundary; }),
        12);
    for (int y = 0; y <= 3; ++y) {
        for (int x = 0; x <= 3; ++x) {
            const int onSide = int(x == 0 || x == 3) + int(y == 0 || y == 3);
            const Impl::Vertex<Vec3> &vertex = impl.vertices[size_t(y * 4 + x)];
            EXPECT_EQ(vertex.valence, 4 - onSide) << x << ", " << y;
            EXPECT_EQ(vertex.boundary, onSide > 0) << x << ", " << y;
        }
    }
    expectConsistentSides(impl);
}

TEST(ModifiedCCArrayMeshRecords, QuadCheckTakesEveryFaceOnItsOwn)
{
    struct Case
    {
        const char *name;
        std::vector<Vec3> points;
        std::vector<std::vector<int>> faces;
        bool quads;
    };
    const std::vector<Case> cases = {
        {"single quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, true},
        {"single triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, false},
        {"triangle among quads",
            {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {1.5f, 2, 0}},
            {{0, 1, 2, 3}, {1, 4, 5, 2}, {2, 5, 6}}, false},
        // Seven corners over two faces: less than four on average.
        {"quad and triangle", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5f, 0}},
            {{0, 1, 2, 3}, {1, 4, 2}}, false},
        // Eight corners over two faces: four on average, yet no face is a quad.
        {"triangle and pentagon",
            {{0, 0, 0}, {1, 0, 0}, {1.5f, 1, 0}, {0.5f, 1.8f, 0}, {-0.5f, 1, 0}, {0.5f, -1, 0}},
            {{0, 1, 2, 3, 4}, {1, 0, 5}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Impl impl(meshOf(c.points, c.faces));
        ASSERT_TRUE(impl.loadArrayMesh());
        ASSERT_EQ(impl.nfaces(), int(c.faces.size()));
        EXPECT_EQ(impl.buildMesh(true), c.quads);
        if (!c.quads) {
            // Nothing is built, so the next check runs again.
            EXPECT_TRUE(impl.edges.empty());
            EXPECT_TRUE(impl.vertices.empty());
            EXPECT_TRUE(impl.faceEdges.empty());
            EXPECT_FALSE(impl.buildMesh(true));
        }
        // Without the check every polygon mesh is built.
        Impl unchecked(meshOf(c.points, c.faces));
        ASSERT_TRUE(unchecked.loadArrayMesh());
        EXPECT_TRUE(unchecked.buildMesh(false));
        EXPECT_FALSE(unchecked.edges.empty());
    }
}

TEST(ModifiedCCArrayMeshRecords, ValenceSaturatesInsteadOfWrapping)
{
    // A closed fan of n quads around vertex 0: centre valence n. From 256 edges on an 8-bit
    // count that wraps would report a small valence (256 would read 0).
    for (int n : {254, 255, 256, 300}) {
        SCOPED_TRACE(n);
        SharedPointer<Mesh> empty(new Mesh);
        Impl impl(empty);
        std::vector<Vec3> points = {{0, 0, 0}};
        for (int j = 0; j < 2 * n; ++j) {
            const double angle = j * pi / n;
            points.emplace_back(float(std::cos(angle)), float(std::sin(angle)), 0.0f);
        }
        std::vector<std::vector<int>> faces;
        for (int i = 0; i < n; ++i)
            faces.push_back({0, 1 + 2 * i, 1 + 2 * i + 1, 1 + (2 * i + 2) % (2 * n)});
        setArrays(impl, points, faces);
        ASSERT_TRUE(impl.buildMesh(true));
        EXPECT_EQ(int(impl.vertices[0].valence), std::min(n, 255));
        EXPECT_FALSE(impl.vertices[0].boundary);
        EXPECT_EQ(int(impl.vertices[1].valence), 3);
    }
}

TEST(ModifiedCCArrayMeshRecords, ClearMeshKeepsTheArrays)
{
    Impl impl(cube());
    ASSERT_TRUE(impl.loadArrayMesh());
    ASSERT_TRUE(impl.buildMesh(true));
    Vec3 point;
    impl.computeFacePoint(3, point);
    impl.edgePointCache[2] = point;
    impl.faceControls[1] = Impl::FaceControlPoint();
    impl.cellControls[{1, 2}] = Impl::CellControlPoint();

    impl.clearMesh();
    EXPECT_TRUE(impl.vertices.empty());
    EXPECT_TRUE(impl.edges.empty());
    EXPECT_TRUE(impl.faceEdges.empty());
    EXPECT_TRUE(impl.facePointCache.empty());
    EXPECT_TRUE(impl.edgePointCache.empty());
    EXPECT_TRUE(impl.faceControls.empty());
    EXPECT_TRUE(impl.cellControls.empty());
    EXPECT_EQ(impl.nverts(), 8);
    EXPECT_EQ(impl.nfaces(), 6);
    EXPECT_EQ(impl.nfaceverts(), 24);
    // The edge map is empty too: a rebuild numbers the edges afresh.
    ASSERT_TRUE(impl.buildMesh(true));
    EXPECT_EQ(impl.edges.size(), 12u);
    expectConsistentSides(impl);
}

// --- rule weights

TEST(ModifiedCCArrayMeshWeights, RowsFollowTheCatmullClarkRules)
{
    // w0 = (n - 2) / n, w1 = 1 / n^2, w2 = (n - 1) / (n + 5), w3 = 2 / (n (n + 5)),
    // w4 = 4 / (n (n + 5)).
    struct Case
    {
        int valence;
        double w[5];
    };
    const Case cases[] = {
        {-3, {0, 0, 0, 0, 0}},
        {0, {0, 0, 0, 0, 0}},
        {1, {0, 0, 0, 0, 0}},
        {2, {0.0, 1.0 / 4, 1.0 / 7, 2.0 / 14, 4.0 / 14}},
        {3, {1.0 / 3, 1.0 / 9, 2.0 / 8, 2.0 / 24, 4.0 / 24}},
        {4, {2.0 / 4, 1.0 / 16, 3.0 / 9, 2.0 / 36, 4.0 / 36}},
        {5, {3.0 / 5, 1.0 / 25, 4.0 / 10, 2.0 / 50, 4.0 / 50}},
        {20, {18.0 / 20, 1.0 / 400, 19.0 / 25, 2.0 / 500, 4.0 / 500}},
        {21, {19.0 / 21, 1.0 / 441, 20.0 / 26, 2.0 / 546, 4.0 / 546}},
        {50, {48.0 / 50, 1.0 / 2500, 49.0 / 55, 2.0 / 2750, 4.0 / 2750}},
        {255, {253.0 / 255, 1.0 / 65025, 254.0 / 260, 2.0 / 66300, 4.0 / 66300}},
    };
    for (const Case &c : cases) {
        const double *row = Impl::getWeights(c.valence);
        ASSERT_NE(row, nullptr);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(row[i], c.w[i], 1e-15) << "valence " << c.valence << " weight " << i;
    }
}

TEST(ModifiedCCArrayMeshWeights, LargeValencesShareOneRowPerThread)
{
    const double *row20 = Impl::getWeights(20);
    const double *row25 = Impl::getWeights(25);
    EXPECT_NEAR(row25[0], 23.0 / 25, 1e-15);
    const double *row30 = Impl::getWeights(30);
    EXPECT_EQ(row30, row25);
    // w for 30: 28/30, 1/900, 29/35, 2/1050, 4/1050.
    EXPECT_NEAR(row25[0], 28.0 / 30, 1e-15);
    EXPECT_NEAR(row25[1], 1.0 / 900, 1e-15);
    EXPECT_NEAR(row25[2], 29.0 / 35, 1e-15);
    EXPECT_NEAR(row25[3], 2.0 / 1050, 1e-15);
    EXPECT_NEAR(row25[4], 4.0 / 1050, 1e-15);
    // The scratch row is none of the table's rows.
    for (int n = 0; n <= 20; ++n)
        EXPECT_NE(Impl::getWeights(n), row30) << n;
    EXPECT_EQ(Impl::getWeights(20), row20);
    EXPECT_NEAR(row20[0], 18.0 / 20, 1e-15);
}

TEST(ModifiedCCArrayMeshWeights, ThreadsKeepTheirOwnScratchRow)
{
    // Two threads each take a large valence's row, wait until the other has taken its own, and
    // only then read theirs: with a shared row one of them would read the other's weights.
    std::mutex mutex;
    std::condition_variable bothTaken;
    int taken = 0;
    const double *rows[2] = {nullptr, nullptr};
    double read[2] = {0, 0};
    const int valences[2] = {25, 40};
    auto work = [&](int t) {
        const double *row = Impl::getWeights(valences[t]);
        std::unique_lock<std::mutex> lock(mutex);
        rows[t] = row;
        ++taken;
        bothTaken.notify_all();
        bothTaken.wait(lock, [&] { return taken == 2; });
        read[t] = row[0];
        // The same row again within the thread.
        rows[t] = Impl::getWeights(valences[t] + 1) == row ? row : nullptr;
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();
    ASSERT_NE(rows[0], nullptr);
    ASSERT_NE(rows[1], nullptr);
    EXPECT_NE(rows[0], rows[1]);
    EXPECT_NEAR(read[0], 23.0 / 25, 1e-15);
    EXPECT_NEAR(read[1], 38.0 / 40, 1e-15);
}

// --- vertex rules

TEST(ModifiedCCArrayMeshRules, VertexRecordsApplyTheRules)
{
    // Neighbours and face points of an interior vertex of valence 4 at the origin with a bump of
    // 1 in z: neighbours at height 0, the four face centroids at 1/4.
    Impl::Vertex<Vec3> interior;
    interior.valence = 4;
    for (const Vec3 &p : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, -1, 0)})
        interior.addEdgePoint(p);
    for (const Vec3 &p : {Vec3(0.5f, 0.5f, 0.25f), Vec3(-0.5f, 0.5f, 0.25f),
             Vec3(-0.5f, -0.5f, 0.25f), Vec3(0.5f, -0.5f, 0.25f)})
        interior.addFacePoint(p);
    Impl::Vertex<Vec3> boundary;
    boundary.valence = 3;
    boundary.boundary = true;
    boundary.addEdgePoint(Vec3(-1, 0, 0));
    boundary.addEdgePoint(Vec3(1, 0, 3));
    Impl::Vertex<Vec3> copied = interior;

    struct Case
    {
        const char *name;
        const Impl::Vertex<Vec3> &vertex;
        bool limit;
        Vec3 expected;
    };
    const Case cases[] = {
        // 1/2 * 1 + 1/16 * (0 + 4 * 1/4) = 9/16.
        {"interior subdivision", interior, false, Vec3(0, 0, 0.5625f)},
        // 3/9 * 1 + 2/36 * 0 + 4/36 * 1 = 4/9, as (n^2 p + 4 sum e + sum d) / (n (n + 5)).
        {"interior limit", interior, true, Vec3(0, 0, 4.0f / 9.0f)},
        {"copied record", copied, true, Vec3(0, 0, 4.0f / 9.0f)},
        // (6 (0, 0, 1) + (0, 0, 3)) / 8 and (4 (0, 0, 1) + (0, 0, 3)) / 6.
        {"boundary subdivision", boundary, false, Vec3(0, 0, 9.0f / 8.0f)},
        {"boundary limit", boundary, true, Vec3(0, 0, 7.0f / 6.0f)},
    };
    for (const Case &c : cases) {
        Vec3 position(0, 0, 1);
        if (c.limit)
            c.vertex.computeLimit(position);
        else
            c.vertex.computeSubdivision(position);
        EXPECT_TRUE(near(position, c.expected, 1e-6f)) << c.name;
    }
}

// --- subdivision

TEST(ModifiedCCArrayMeshSubdivide, SingleQuadOneLevel)
{
    Impl impl(unitSquare());
    ASSERT_TRUE(impl.loadArrayMesh());
    impl.subdivide(1);

    ASSERT_EQ(impl.nverts(), 9);
    ASSERT_EQ(impl.nfaces(), 4);
    EXPECT_EQ(impl.faceSizes, std::vector<int>(4, 4));
    EXPECT_EQ(impl.faceOffsets, (std::vector<int> {0, 4, 8, 12}));
    // Corners by (6p + two neighbours) / 8, e.g. (6 (1, 0) + (0, 0) + (1, 1)) / 8 for corner 1.
    const Vec3 expected[] = {{0.125f, 0.125f, 0}, {0.875f, 0.125f, 0}, {0.875f, 0.875f, 0},
        {0.125f, 0.875f, 0}, {0.5f, 0.5f, 0}};
    for (int v = 0; v < 5; ++v)
        EXPECT_TRUE(near(impl.positions[size_t(v)], expected[v])) << "vertex " << v;
    // Quad j: corner j, the midpoint of side j, the centre, the midpoint of side j - 1.
    const Vec3 corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        const int *quad = &impl.faceVertices[size_t(4 * j)];
        EXPECT_EQ(quad[0], j);
        EXPECT_EQ(quad[2], 4);
        const Vec3 sideJ = (corners[j] + corners[(j + 1) % 4]) * 0.5f;
        const Vec3 sideBefore = (corners[j] + corners[(j + 3) % 4]) * 0.5f;
        EXPECT_TRUE(near(impl.positions[size_t(quad[1])], sideJ));
        EXPECT_TRUE(near(impl.positions[size_t(quad[3])], sideBefore));
    }
    EXPECT_TRUE(impl.edges.empty());
    EXPECT_TRUE(impl.vertices.empty());

    // The side queries run on the new faces: quad j meets quad j + 1 across its side 1.
    ASSERT_TRUE(impl.buildMesh(true));
    expectConsistentSides(impl);
    for (int j = 0; j < 4; ++j) {
        int g = -2;
        int t = -2;
        impl.getAdjacentFace(j, 1, g, t);
        EXPECT_EQ(g, (j + 1) % 4);
        EXPECT_EQ(t, 2);
        impl.getAdjacentFace(j, 0, g, t);
        EXPECT_EQ(g, -1);
    }
}

TEST(ModifiedCCArrayMeshSubdivide, FaceAndVertexCounts)
{
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> mesh;
        int levels;
        int vertices;
        int faces;
    };
    // Each level adds a face point per face and an edge point per edge; a face of n corners
    // turns into n quads.
    const Case cases[] = {
        {"triangle, one level", triangle(), 1, 3 + 1 + 3, 3},
        {"triangle, two levels", triangle(), 2, 7 + 3 + 9, 12},
        {"cube, one level", cube(), 1, 8 + 6 + 12, 24},
        {"cube, two levels", cube(), 2, 26 + 24 + 48, 96},
        {"quad, no level", unitSquare(), 0, 4, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Impl impl(c.mesh);
        ASSERT_TRUE(impl.loadArrayMesh());
        impl.subdivide(c.levels);
        EXPECT_EQ(impl.nverts(), c.vertices);
        ASSERT_EQ(impl.nfaces(), c.faces);
        EXPECT_EQ(impl.nfaceverts(), 4 * c.faces);
        ASSERT_EQ(impl.nfaces(), int(impl.faceOffsets.size()));
        for (int f = 0; f < c.faces; ++f)
            EXPECT_EQ(impl.faceOffsets[size_t(f)], c.levels > 0 ? 4 * f : 0);
    }
}

TEST(ModifiedCCArrayMeshSubdivide, OffsetsFollowTheNewFaces)
{
    // A quad and a triangle give seven child quads. Offsets left from the two old faces would
    // name no offset at all from face 2 on; the side queries and the face points must find
    // every new face at 4 x its index.
    SharedPointer<Mesh> mesh = meshOf(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5f, 0.5f}}, {{0, 1, 2, 3}, {1, 4, 2}});
    Impl impl(mesh);
    ASSERT_TRUE(impl.loadArrayMesh());
    ASSERT_EQ(impl.faceOffsets, (std::vector<int> {0, 4}));
    impl.subdivide(1);
    ASSERT_EQ(impl.nfaces(), 7);
    ASSERT_TRUE(impl.buildMesh(true));
    expectConsistentSides(impl);
    for (int f = 0; f < impl.nfaces(); ++f) {
        Vec3 sum(0, 0, 0);
        for (int j = 0; j < 4; ++j)
            sum += impl.positions[size_t(impl.faceVertices[size_t(4 * f + j)])];
        Vec3 point;
        impl.computeFacePoint(f, point);
        EXPECT_TRUE(near(point, sum * 0.25f)) << "face " << f;
    }
}

float bump(int x, int y)
{
    return x == 2 && y == 2 ? 1.0f : 0.0f;
}

TEST(ModifiedCCArrayMeshSubdivide, PointsOfABump)
{
    // A flat 4 x 4 grid with vertex (2, 2) raised to 1. Face 10 = (x 2, y 2) has the bump at
    // corner 0, so its first child quad is (bump, edge point of side 0, face point, edge point
    // of side 3).
    Impl impl(gridOf(4, 0.0f, bump));
    ASSERT_TRUE(impl.loadArrayMesh());
    impl.subdivide(1);
    const int *quad = &impl.faceVertices[4 * 4 * 10];
    EXPECT_EQ(quad[0], 12);
    // Vertex: 1/2 + (0 + 4 * 1/4) / 16 = 9/16; edge: (1 + 0 + 1/4 + 1/4) / 4 = 3/8;
    // face: 1/4.
    EXPECT_TRUE(near(impl.positions[12], Vec3(2, 2, 0.5625f)));
    EXPECT_TRUE(near(impl.positions[size_t(quad[1])], Vec3(2.5f, 2, 0.375f)));
    EXPECT_TRUE(near(impl.positions[size_t(quad[2])], Vec3(2.5f, 2.5f, 0.25f)));
    EXPECT_TRUE(near(impl.positions[size_t(quad[3])], Vec3(2, 2.5f, 0.375f)));
    // A boundary vertex away from the bump stays where the B-spline rule puts it.
    EXPECT_TRUE(near(impl.positions[2], Vec3(2, 0, 0)));
}

// --- limit positions and normals

TEST(ModifiedCCArrayMeshLimit, LimitOfABump)
{
    // The Catmull-Clark limit of a unit bump on a flat grid: (n^2 p + 4 sum e + sum d) / (n (n +
    // 5)) gives 16/36 at the bump, 4/36 at its edge neighbours, 1/36 at its diagonal neighbours,
    // and 0 further away; the flat grid's interior vertices keep x and y.
    Impl impl(gridOf(4, 0.0f, bump));
    ASSERT_TRUE(impl.loadArrayMesh());
    const Vec3 *limit = impl.limitverts();
    ASSERT_NE(limit, nullptr);
    ASSERT_EQ(impl.limitVertices.size(), 25u);
    for (int y = 1; y <= 3; ++y) {
        for (int x = 1; x <= 3; ++x) {
            const int steps = std::abs(x - 2) + std::abs(y - 2);
            const float z = steps == 0 ? 16.0f / 36 : steps == 1 ? 4.0f / 36 : 1.0f / 36;
            EXPECT_TRUE(near(limit[y * 5 + x], Vec3(float(x), float(y), z))) << x << ", " << y;
        }
    }
    // Boundary (4p + two neighbours) / 6: the corner (0, 0) goes to (1/6, 1/6, 0).
    EXPECT_TRUE(near(limit[0], Vec3(1.0f / 6, 1.0f / 6, 0)));
    EXPECT_TRUE(near(limit[2], Vec3(2, 0, 0)));
    // The work leaves no records or caches behind, and the result is kept.
    EXPECT_TRUE(impl.edges.empty());
    EXPECT_TRUE(impl.vertices.empty());
    EXPECT_EQ(impl.limitverts(), limit);
}

TEST(ModifiedCCArrayMeshLimit, LimitPositionsSurviveSubdivision)
{
    // A limit position is the same before and after a level (the old vertices keep their
    // indices): a check of the subdivision and limit rules together, for interior valences 3, 4
    // and 5 and for boundary vertices.
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> mesh;
    };
    const Case cases[] = {
        {"cube", cube()},
        {"bumpy grid", gridOf(4, 0.3f, bumpy)},
        {"valence 5", polarOf(5)},
        {"valence 3", polarOf(3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Impl impl(c.mesh);
        ASSERT_TRUE(impl.loadArrayMesh());
        const int count = impl.nverts();
        const std::vector<Vec3> before(impl.limitverts(), impl.limitverts() + count);
        impl.subdivide(1);
        EXPECT_TRUE(impl.limitVertices.empty()) << "a level drops the old results";
        const Vec3 *after = impl.limitverts();
        for (int v = 0; v < count; ++v)
            EXPECT_TRUE(near(after[v], before[size_t(v)], 1e-5f)) << "vertex " << v;
    }
}

TEST(ModifiedCCArrayMeshLimit, NormalsOfPlanesAreThePlaneNormal)
{
    // Faces run counter-clockwise seen from +z; the tilted grid z = x has the normal
    // (1, 0, 1) x (0, 1, 0) = (-1, 0, 1) normalised.
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> mesh;
        Vec3 normal;
    };
    const float s = float(1.0 / std::sqrt(2.0));
    const Case cases[] = {
        {"flat grid", gridOf(3), Vec3(0, 0, 1)},
        {"tilted grid", gridOf(3, 1.0f), Vec3(-s, 0, s)},
        {"single quad", unitSquare(), Vec3(0, 0, 1)},
        {"single triangle", triangle(), Vec3(0, 0, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Impl impl(c.mesh);
        ASSERT_TRUE(impl.loadArrayMesh());
        const Vec3 *normals = impl.normals();
        ASSERT_EQ(int(impl.vertexNormals.size()), impl.nverts());
        for (int v = 0; v < impl.nverts(); ++v)
            EXPECT_TRUE(near(normals[v], c.normal)) << "vertex " << v;
        EXPECT_EQ(impl.normals(), normals);
    }
}

TEST(ModifiedCCArrayMeshLimit, ReversedFacesTurnTheNormals)
{
    SharedPointer<Mesh> mesh = meshOf({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 1, 2, 3}});
    Impl impl(mesh);
    ASSERT_TRUE(impl.loadArrayMesh());
    const Vec3 *normals = impl.normals();
    for (int v = 0; v < 4; ++v)
        EXPECT_TRUE(near(normals[v], Vec3(0, 0, -1))) << "vertex " << v;
}

TEST(ModifiedCCArrayMeshLimit, DegenerateFaceLeavesTheOtherNormalsFinite)
{
    // The second quad has collapsed to a point: its corner normals have no direction. The
    // vertices of the first quad still get the plane's normal, and nothing turns into NaN.
    SharedPointer<Mesh> empty(new Mesh);
    Impl impl(empty);
    setArrays(impl,
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}},
        {{0, 1, 2, 3}, {4, 5, 6, 7}});
    const Vec3 *normals = impl.normals();
    for (int v = 0; v < 8; ++v) {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(std::isfinite(normals[v][i])) << "vertex " << v;
    }
    for (int v = 0; v < 4; ++v)
        EXPECT_TRUE(near(normals[v], Vec3(0, 0, 1))) << "vertex " << v;
}

} // namespace
