// Hole detection and filling: the holes found, the triangulation chosen for small holes (tie,
// angle, blocked halfedges), progress, normals of the patch, holes that must stay open, and the
// mesh's own elements that a fill must leave as they were. Then the steps of the patch's
// refinement, relaxation and fairing one by one, and the smoother.

#include "FacetryMeshHoleFiller.h"

#include "FacetryMesh.h"
#include "FacetryMeshHoleFillerImpl.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshSmoother.h"
#include "ltu_statusobserver.h"

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Facetry {

struct MeshHoleFillerTestAccess
{
    using Impl = MeshHoleFiller::Impl;
    static Impl &impl(MeshHoleFiller &filler) { return *filler.m_impl; }
};

} // namespace Facetry

using namespace Facetry;

namespace {

using Hole = MeshHoleFiller::Hole;

// Records the calls it gets: "started", "status <text>", "operation", "progress <fraction>",
// "completed".
class Recorder : public VAZevir::StatusObserver
{
public:
    void started() override { calls.push_back("started"); }
    void statusChanged(const QString &text) override
    {
        calls.push_back("status " + text.toStdString());
    }
    void operationStarted(double) override { calls.push_back("operation"); }
    void completePercentChanged(double fraction, double) override
    {
        calls.push_back("progress " + std::to_string(fraction));
    }
    void completed() override { calls.push_back("completed"); }
    bool cancelationRequested() override { return false; }

    // The calls from the first one with the text on.
    std::vector<std::string> from(const std::string &text) const
    {
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i] == text)
                return std::vector<std::string>(calls.begin() + long(i), calls.end());
        }
        return {};
    }

    std::vector<std::string> calls;
};

const std::vector<Vec3> cubePoints
    = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Outward faces of the unit cube; the top (z = 1) last.
const std::vector<std::vector<int>> cubeSides
    = {{0, 3, 2, 1}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}, {4, 5, 6, 7}};

SharedPointer<Mesh> closedCube()
{
    return meshOf(cubePoints, cubeSides, withNormals | everyFaceTaken);
}

// The unit cube without its top: one square hole at z = 1.
SharedPointer<Mesh> openBox()
{
    return meshOf(cubePoints, std::vector<std::vector<int>>(cubeSides.begin(), cubeSides.end() - 1),
        withNormals | everyFaceTaken);
}

// A flat sheet of size x size unit quads: vertex (size + 1) * y + x at (x, y, 0).
SharedPointer<Mesh> sheet(int size)
{
    std::vector<Vec3> points;
    std::vector<std::vector<int>> faces;
    for (int y = 0; y <= size; ++y) {
        for (int x = 0; x <= size; ++x)
            points.push_back(Vec3(float(x), float(y), 0.0f));
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int v = (size + 1) * y + x;
            faces.push_back({v, v + 1, v + size + 2, v + size + 1});
        }
    }
    return meshOf(points, faces, withNormals | everyFaceTaken);
}

// The hole's corners as the filler numbers them: the start vertex of each edge's free halfedge.
std::vector<int> cornersOf(const Mesh &mesh, const Hole &hole)
{
    const MeshKernel &kernel = mesh.getMeshData();
    std::vector<int> corners;
    for (const EdgeHandle &edge : hole.edges()) {
        OpenMesh::HalfedgeHandle h = kernel.halfedge_handle(cvt(edge), 0);
        if (!kernel.is_boundary(h))
            h = kernel.halfedge_handle(cvt(edge), 1);
        corners.push_back(kernel.from_vertex_handle(h).idx());
    }
    return corners;
}

bool joined(const Mesh &mesh, int a, int b)
{
    const MeshKernel &kernel = mesh.getMeshData();
    return kernel.find_halfedge(OpenMesh::VertexHandle(a), OpenMesh::VertexHandle(b)).is_valid();
}

std::vector<Hole> holesOf(const SharedPointer<Mesh> &mesh)
{
    MeshHoleFiller filler(mesh);
    std::vector<Hole> holes;
    filler.findHoles(holes, nullptr);
    return holes;
}

int liveFaces(const Mesh &mesh)
{
    int count = 0;
    for (int f = 0; f < mesh.faceCount(); ++f)
        count += mesh.faceStatus(f).deleted() ? 0 : 1;
    return count;
}

// The angle in degrees between the normals of (u, v, a) and (v, u, b), as the weight defines it.
double dihedral(const Vec3 &u, const Vec3 &v, const Vec3 &a, const Vec3 &b)
{
    const Vec3 na = Vec3(v - u).cross(a - v).normalize();
    const Vec3 nb = Vec3(u - v).cross(b - u).normalize();
    return std::acos(std::max(-1.0, std::min(1.0, double(na * nb)))) * 180.0 / M_PI;
}

// --- finding holes

TEST(MeshHoleFillerTest, FindsEachBoundaryLoopOnceFromItsLowestEdge)
{
    EXPECT_TRUE(holesOf(closedCube()).empty());

    const SharedPointer<Mesh> box = openBox();
    const std::vector<Hole> boxHoles = holesOf(box);
    ASSERT_EQ(boxHoles.size(), 1u);
    const std::vector<EdgeHandle> edges = boxHoles[0].edges();
    ASSERT_EQ(edges.size(), 4u);
    for (const EdgeHandle &edge : edges)
        EXPECT_LE(edges[0].idx(), edge.idx());
    // In loop order: each corner is an end of the next edge, and the corners are the top four.
    const std::vector<int> corners = cornersOf(box.reference(), boxHoles[0]);
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_GE(corners[i], 4);
        EXPECT_TRUE(joined(box.reference(), corners[i], corners[(i + 1) % corners.size()]));
    }

    // The outer border of an open sheet is a hole like any other: 8 edges round 2 x 2 quads.
    const std::vector<Hole> sheetHoles = holesOf(sheet(2));
    ASSERT_EQ(sheetHoles.size(), 1u);
    EXPECT_EQ(sheetHoles[0].edges().size(), 8u);
}

TEST(MeshHoleFillerTest, FindingReportsEveryEdgeItDoesNotSkip)
{
    // The open box has 12 edges, four of them on the one loop: the loop is reported once, at its
    // first edge, and its three other edges are skipped.
    const SharedPointer<Mesh> box = openBox();
    MeshHoleFiller filler(box);
    Recorder recorder;
    std::vector<Hole> holes;
    filler.findHoles(holes, &recorder);
    const std::vector<std::string> calls = recorder.from("started");
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[1], "operation");
    EXPECT_EQ(calls[2], "status Finding holes...");
    std::vector<std::string> expected(calls.begin(), calls.begin() + 3);
    for (int c = 0; c < 9; ++c)
        expected.push_back("progress " + std::to_string(double(c) / 12.0));
    expected.push_back("completed");
    EXPECT_EQ(calls, expected);
}

// --- filling

TEST(MeshHoleFillerTest, ClosedMeshStaysAsItWasAndTheFillStillReports)
{
    const SharedPointer<Mesh> cube = closedCube();
    const Mesh before = cube.reference();
    Recorder recorder;
    std::vector<VertexHandle> vertices;
    std::vector<FaceT<VertexHandle>> faces;
    std::vector<FaceHandle> handles;
    {
        MeshHoleFiller filler(cube);
        filler.fillHoles(vertices, faces, handles, true, &recorder);
    }
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(faces.empty());
    EXPECT_TRUE(handles.empty());
    EXPECT_EQ(cube->vertexCount(), 8);
    EXPECT_EQ(cube->faceCount(), 6);
    for (int v = 0; v < 8; ++v)
        EXPECT_EQ(cube->vertex(v), before.vertex(v));
    const std::vector<std::string> fill = recorder.from("status Filling holes...");
    ASSERT_FALSE(fill.empty());
    EXPECT_EQ(fill.back(), "completed");
}

TEST(MeshHoleFillerTest, ThreeCornerHoleStartsAsItsTriangle)
{
    // A tetrahedron without its face (1, 2, 3): the patch is that triangle in loop order; its
    // corners are no farther from its centroid than from their neighbours, so it stays whole.
    const SharedPointer<Mesh> mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}}, withNormals | everyFaceTaken);
    const std::vector<Hole> holes = holesOf(mesh);
    ASSERT_EQ(holes.size(), 1u);
    const std::vector<int> corners = cornersOf(mesh.reference(), holes[0]);

    std::vector<VertexHandle> vertices;
    std::vector<FaceT<VertexHandle>> faces;
    std::vector<FaceHandle> handles;
    MeshHoleFiller(mesh).fillHoles(vertices, faces, handles, false, nullptr);
    EXPECT_TRUE(vertices.empty());
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_EQ(faces[0].vertexCount(), 3);
    // The same cyclic order as the corners.
    int start = 0;
    while (start < 3 && faces[0].v(start).idx() != corners[0])
        ++start;
    ASSERT_LT(start, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(faces[0].v((start + i) % 3).idx(), corners[size_t(i)]);
    EXPECT_TRUE(holesOf(mesh).empty());
}

TEST(MeshHoleFillerTest, SquareHoleTiesTakeTheDiagonalFromCornerOneToThree)
{
    // Both diagonals of the box's flat square top give 90 degrees at the walls and area 1.
    const SharedPointer<Mesh> box = openBox();
    const std::vector<int> corners = cornersOf(box.reference(), holesOf(box)[0]);
    MeshHoleFiller(box).fillHoles(false, nullptr);
    EXPECT_EQ(liveFaces(box.reference()), 7);
    EXPECT_TRUE(joined(box.reference(), corners[1], corners[3]));
    EXPECT_FALSE(joined(box.reference(), corners[0], corners[2]));
}

TEST(MeshHoleFillerTest, SquareHoleTakesTheDiagonalWithTheSmallerLargestAngle)
{
    // A square hole whose corner 4 is raised, framed by four triangles flat in z = 0. Each
    // diagonal's largest angle is worked out here from the definition, over the five edges.
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.8f}, {0.5f, -1, 0},
        {2, 0.5f, 0}, {0.5f, 2, 0}, {-1, 0.5f, 0}};
    const SharedPointer<Mesh> mesh = meshOf(
        points, {{1, 0, 4}, {2, 1, 5}, {3, 2, 6}, {0, 3, 7}}, withNormals | everyFaceTaken);
    const std::vector<Hole> holes = holesOf(mesh);
    ASSERT_EQ(holes.size(), 2u);
    // The inner hole has four corners; the outer border has eight.
    const Hole inner = holes[0].edges().size() == 4 ? holes[0] : holes[1];
    const std::vector<int> c = cornersOf(mesh.reference(), inner);
    ASSERT_EQ(c.size(), 4u);
    const MeshKernel &kernel = mesh->getMeshData();
    // The frame's far corner beyond each hole edge (corner i to i + 1).
    auto beyond = [&](int i) {
        const OpenMesh::HalfedgeHandle h
            = kernel.find_halfedge(OpenMesh::VertexHandle(c[size_t((i + 1) % 4)]),
                OpenMesh::VertexHandle(c[size_t(i % 4)]));
        return cvt(kernel.point(kernel.to_vertex_handle(kernel.next_halfedge_handle(h))));
    };
    auto p = [&](int i) { return mesh->vertex(c[size_t(i % 4)]); };
    // Triangles (a, b, d) and (b, c, d) share the diagonal b-d, for a, b, c, d in loop order.
    auto largest = [&](int a) {
        const int b = a + 1, cc = a + 2, d = a + 3;
        return std::max({dihedral(p(a), p(b), p(d), beyond(a)),
            dihedral(p(b), p(cc), p(d), beyond(b)), dihedral(p(cc), p(d), p(b), beyond(cc)),
            dihedral(p(d), p(a), p(b), beyond(d)), dihedral(p(b), p(d), p(a), p(cc))});
    };
    const double diagonal13 = largest(0);
    const double diagonal02 = largest(3);
    ASSERT_GT(std::abs(diagonal13 - diagonal02), 1.0);

    MeshHoleFiller(mesh).fillHoles(std::vector<Hole> {inner}, false, nullptr);
    const bool expect13 = diagonal13 < diagonal02;
    EXPECT_EQ(joined(mesh.reference(), c[1], c[3]), expect13);
    EXPECT_EQ(joined(mesh.reference(), c[0], c[2]), !expect13);
}

TEST(MeshHoleFillerTest, TriangulationAvoidsHalfedgesThatCarryAFace)
{
    // Two triangles (2, 1, 0) and (0, 3, 2) form a folded square; its other side is the hole
    // 0, 1, 2, 3. Its diagonal 0-2 carries faces on both sides, so only 1-3 can close it.
    const SharedPointer<Mesh> mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.3f}, {0, 1, 0}},
        {{2, 1, 0}, {0, 3, 2}}, withNormals | everyFaceTaken);
    MeshHoleFiller(mesh).fillHoles(false, nullptr);
    EXPECT_EQ(liveFaces(mesh.reference()), 4);
    EXPECT_TRUE(joined(mesh.reference(), 1, 3));
    EXPECT_TRUE(holesOf(mesh).empty());
}

TEST(MeshHoleFillerTest, HoleWhoseEveryTriangulationNeedsAFacedHalfedgeStaysOpen)
{
    // The hole 0, 1, 2, 3 with both diagonals already joined through faces on the far side:
    // 0-2 by the faces (2, 1, 0) and (0, 3, 2), 1-3 by (1, 3, 4) and (3, 1, 5) with two more
    // vertices. Every triangle of the hole needs one of those halfedges.
    const SharedPointer<Mesh> mesh
        = meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.3f}, {0, 1, 0}, {0.5f, 0.5f, 2}, {0.5f, 0.5f, -2}},
            {{2, 1, 0}, {0, 3, 2}, {1, 3, 4}, {3, 1, 5}}, withNormals | everyFaceTaken);
    const int faces = liveFaces(mesh.reference());
    const int vertices = mesh->vertexCount();
    MeshHoleFiller(mesh).fillHoles(false, nullptr);
    EXPECT_EQ(mesh->vertexCount(), vertices);
    // Whatever loops the fan at the corners gives, no triangle of the square is added.
    for (int f = faces; f < mesh->faceCount(); ++f) {
        const FaceT<VertexHandle> face = mesh->face(f);
        int squareCorners = 0;
        for (int i = 0; i < face.vertexCount(); ++i)
            squareCorners += face.v(i).idx() < 4 ? 1 : 0;
        EXPECT_LT(squareCorners, 3) << "face " << f;
    }
}

TEST(MeshHoleFillerTest, TwoHolesReportHalfwayBeforeCompletion)
{
    // Two open boxes side by side in one mesh.
    std::vector<Vec3> points = cubePoints;
    for (const Vec3 &p : cubePoints)
        points.push_back(p + Vec3(3, 0, 0));
    std::vector<std::vector<int>> faces(cubeSides.begin(), cubeSides.end() - 1);
    for (size_t i = 0; i + 1 < cubeSides.size(); ++i) {
        std::vector<int> face;
        for (int v : cubeSides[i])
            face.push_back(v + 8);
        faces.push_back(face);
    }
    const SharedPointer<Mesh> mesh = meshOf(points, faces, withNormals | everyFaceTaken);
    Recorder recorder;
    MeshHoleFiller(mesh).fillHoles(false, &recorder);
    const std::vector<std::string> expected = {"status Filling holes...",
        "progress " + std::to_string(0.0), "progress " + std::to_string(0.5), "completed"};
    EXPECT_EQ(recorder.from("status Filling holes..."), expected);
    EXPECT_EQ(liveFaces(mesh.reference()), 14);
}

TEST(MeshHoleFillerTest, OuterBorderOfASheetIsFilled)
{
    const SharedPointer<Mesh> mesh = sheet(3);
    MeshHoleFiller(mesh).fillHoles(false, nullptr);
    EXPECT_GT(liveFaces(mesh.reference()), 9);
    EXPECT_TRUE(holesOf(mesh).empty());
}

TEST(MeshHoleFillerTest, NewNormalsFollowTheOrientationOfTheFirstFace)
{
    for (const bool flipped : {false, true}) {
        const SharedPointer<Mesh> box = openBox();
        if (flipped)
            box->setFaceNormal(FaceHandle(0), -box->faceNormal(FaceHandle(0)));
        std::vector<Vec3> faceNormals;
        std::vector<Vec3> vertexNormals;
        {
            MeshHoleFiller filler(box);
            filler.fillHoles(false, nullptr);
            filler.getNormals(faceNormals, vertexNormals);
        }
        // Two triangles at z = 1 whose computed normal is +z (they take the free side).
        ASSERT_EQ(box->faceCount(), 7);
        const float sign = flipped ? -1.0f : 1.0f;
        for (int f = 5; f < 7; ++f) {
            EXPECT_NEAR(box->faceNormal(f).z(), sign, 1e-6f);
            EXPECT_NEAR(box->faceNormal(f).x(), 0.0f, 1e-6f);
        }
        // The normal lists hold the pass of the one hole and the final pass: faces twice.
        EXPECT_EQ(faceNormals.size(), 4u);
        EXPECT_TRUE(vertexNormals.empty());
        for (const Vec3 &normal : faceNormals)
            EXPECT_NEAR(normal.z(), sign, 1e-6f);
    }
}

// Everything the mesh had keeps position, normal, corners and status; the patch is unlocked new
// elements after them, and the filler leaves nothing locked and no property behind.
void expectOldElementsKept(const Mesh &before, const Mesh &after)
{
    for (int v = 0; v < before.vertexCount(); ++v) {
        EXPECT_EQ(after.vertex(v), before.vertex(v)) << "vertex " << v;
        EXPECT_EQ(after.vertexNormal(v), before.vertexNormal(v)) << "vertex " << v;
        EXPECT_FALSE(after.vertexStatus(v).locked());
    }
    for (int f = 0; f < before.faceCount(); ++f) {
        EXPECT_EQ(after.faceNormal(f), before.faceNormal(f)) << "face " << f;
        const FaceT<VertexHandle> a = before.face(f);
        const FaceT<VertexHandle> b = after.face(f);
        ASSERT_EQ(a.vertexCount(), b.vertexCount());
        for (int i = 0; i < a.vertexCount(); ++i)
            EXPECT_EQ(a.v(i), b.v(i));
    }
    OpenMesh::VPropHandleT<float> scale;
    EXPECT_FALSE(after.getMeshData().data().get_property_handle(scale, "<vprop>"));
}

TEST(MeshHoleFillerTest, FillKeepsTheMeshOwnElementsAndSmoothingMovesOnlyThePatch)
{
    // A 6 x 6 sheet lifted into a bowl, without its centre 2 x 2 block: an 8-corner hole much
    // larger than the edges around it, so the patch gets inner vertices.
    std::vector<Vec3> points;
    std::vector<std::vector<int>> faces;
    const int size = 6;
    for (int y = 0; y <= size; ++y) {
        for (int x = 0; x <= size; ++x) {
            const float dx = float(x) - 3.0f, dy = float(y) - 3.0f;
            points.push_back(Vec3(float(x), float(y), 0.1f * (dx * dx + dy * dy)));
        }
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (x >= 2 && x < 4 && y >= 2 && y < 4)
                continue;
            const int v = (size + 1) * y + x;
            faces.push_back({v, v + 1, v + size + 2, v + size + 1});
        }
    }
    const SharedPointer<Mesh> plain = meshOf(points, faces, withNormals | everyFaceTaken);
    const SharedPointer<Mesh> smoothed = meshOf(points, faces, withNormals | everyFaceTaken);
    const Mesh before = plain.reference();
    std::vector<Hole> holes;
    for (const Hole &hole : holesOf(plain)) {
        if (hole.edges().size() == 8)
            holes.push_back(hole);
    }
    ASSERT_EQ(holes.size(), 1u);

    std::vector<VertexHandle> vertices;
    std::vector<FaceT<VertexHandle>> newFaces;
    std::vector<FaceHandle> handles;
    {
        MeshHoleFiller filler(plain);
        filler.fillHoles(vertices, newFaces, handles, holes, false, nullptr);
        for (const VertexHandle &vertex : vertices) {
            EXPECT_GE(vertex.idx(), before.vertexCount());
            EXPECT_FALSE(plain->vertexStatus(vertex).locked());
        }
        for (int v = 0; v < before.vertexCount(); ++v)
            EXPECT_TRUE(plain->vertexStatus(v).locked());
    }
    ASSERT_FALSE(vertices.empty());
    EXPECT_EQ(newFaces.size(), handles.size());
    for (const FaceHandle &face : handles)
        EXPECT_GE(face.idx(), before.faceCount());
    expectOldElementsKept(before, plain.reference());

    MeshHoleFiller(smoothed).fillHoles(holes, true, nullptr);
    expectOldElementsKept(before, smoothed.reference());
    ASSERT_EQ(smoothed->vertexCount(), plain->vertexCount());
    float moved = 0.0f;
    for (const VertexHandle &vertex : vertices)
        moved = std::max(moved, (smoothed->vertex(vertex) - plain->vertex(vertex)).length());
    EXPECT_GT(moved, 1e-3f);
}

TEST(MeshHoleFillerTest, HolesThatAreNotOneBoundaryLoopStayOpen)
{
    // Two quads that touch at vertex 2: their border passes that vertex twice.
    const SharedPointer<Mesh> bowtie
        = meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}},
            {{0, 1, 2, 3}, {2, 4, 5, 6}}, withNormals | everyFaceTaken);
    const SharedPointer<Mesh> box = openBox();
    const std::vector<EdgeHandle> loop = holesOf(box)[0].edges();
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> mesh;
        std::vector<Hole> holes;
    };
    const std::vector<Case> cases = {
        {"through one vertex twice", bowtie, holesOf(bowtie)},
        {"invalid and out of range", box,
            {Hole({EdgeHandle(-1), loop[1], loop[2], loop[3]}),
                Hole({loop[0], loop[1], loop[2], EdgeHandle(box->edgeCount() + 5)})}},
        {"interior edges", box, {Hole({EdgeHandle(0), EdgeHandle(1), EdgeHandle(2)})}},
        {"too few edges", box, {Hole({loop[0], loop[1]}), Hole()}},
    };
    for (const Case &c : cases) {
        const int vertices = c.mesh->vertexCount();
        const int faces = c.mesh->faceCount();
        {
            MeshHoleFiller filler(c.mesh);
            filler.fillHoles(c.holes, true, nullptr);
            for (const Hole &hole : c.holes)
                filler.fillHole(hole, true);
        }
        EXPECT_EQ(c.mesh->vertexCount(), vertices) << c.name;
        EXPECT_EQ(c.mesh->faceCount(), faces) << c.name;
    }

    // Edges out of loop order are refused by the direct fill too.
    MeshHoleFiller filler(box);
    filler.fillHole(Hole({loop[0], loop[2], loop[1], loop[3]}), false);
    EXPECT_EQ(box->faceCount(), 5);
}

TEST(MeshHoleFillerTest, HolesAboveTheCornerLimitStayOpen)
{
    // A flat ring of quads whose inner border has one corner more than the limit.
    const int n = MeshHoleFiller::maxHoleCorners + 1;
    std::vector<Vec3> points;
    std::vector<std::vector<int>> faces;
    for (int ring = 0; ring < 2; ++ring) {
        const float radius = 1.0f + 0.1f * float(ring);
        for (int i = 0; i < n; ++i) {
            const float angle = 6.2831853f * float(i) / float(n);
            points.push_back(Vec3(radius * std::cos(angle), radius * std::sin(angle), 0.0f));
        }
    }
    for (int i = 0; i < n; ++i)
        faces.push_back({i, (i + 1) % n, n + (i + 1) % n, n + i});
    const SharedPointer<Mesh> mesh = meshOf(points, faces, withNormals | everyFaceTaken);
    MeshHoleFiller(mesh).fillHoles(true, nullptr);
    EXPECT_EQ(mesh->faceCount(), n);
    EXPECT_EQ(mesh->vertexCount(), 2 * n);
}

// --- refinement, relaxation and fairing

TEST(MeshHoleFillerPatchTest, CircumsphereTestIsStrictAndFalseWithoutACentre)
{
    using Impl = MeshHoleFillerTestAccess::Impl;
    const OpenMesh::Vec3f a(1, 0, 0), b(0, 1, 0), c(-1, 0, 0);
    // The circle through a, b, c is the unit circle about the origin.
    EXPECT_TRUE(Impl::isPointInCircumsphere(OpenMesh::Vec3f(0, -0.5f, 0), a, b, c));
    EXPECT_FALSE(Impl::isPointInCircumsphere(OpenMesh::Vec3f(0, -2, 0), a, b, c));
    // Above the centre but inside the sphere: the test is in the triangle's plane's sphere.
    EXPECT_TRUE(Impl::isPointInCircumsphere(OpenMesh::Vec3f(0.1f, 0, 0.5f), a, b, c));
    const OpenMesh::Vec3f far(2, 0, 0);
    EXPECT_FALSE(Impl::isPointInCircumsphere(OpenMesh::Vec3f(0.5f, 0, 0), a, c, far));
}

TEST(MeshHoleFillerPatchTest, TriangleIsSplitWhenOneCornerIsFarFromTheCentroidOnBothCounts)
{
    // Corners (3, 4), (-3, 4), (0, -8): the centroid is the origin, at distances 5, 5 and 8.
    struct Case
    {
        float scales[3];
        bool split;
    };
    const Case cases[] = {
        {{8, 8, 8}, false},
        // Equal to its own value or to the mean does not count.
        {{5, 5, 8}, false},
        {{4, 4, 16}, false},
        // Corner 0 beats its own value, corner 2 the mean, but no corner both.
        {{4.5f, 6, 9}, false},
        {{5, 5, 7.5f}, true},
        {{4.9f, 10, 0.1f}, true},
    };
    for (const Case &c : cases) {
        const SharedPointer<Mesh> mesh = meshOf(
            {{3, 4, 0}, {-3, 4, 0}, {0, -8, 0}}, {{0, 1, 2}}, withNormals | everyFaceTaken);
        MeshHoleFiller filler(mesh);
        MeshHoleFillerTestAccess::Impl &impl = MeshHoleFillerTestAccess::impl(filler);
        MeshKernel &kernel = mesh->getMeshData();
        for (int v = 0; v < 3; ++v)
            kernel.property(impl.scaleProperty, OpenMesh::VertexHandle(v)) = c.scales[v];
        impl.holeTriangles = {OpenMesh::FaceHandle(0)};
        EXPECT_EQ(impl.refineFace(OpenMesh::FaceHandle(0)), c.split)
            << c.scales[0] << " " << c.scales[1] << " " << c.scales[2];
        if (!c.split) {
            EXPECT_EQ(mesh->vertexCount(), 3);
            continue;
        }
        ASSERT_EQ(mesh->vertexCount(), 4);
        EXPECT_EQ(mesh->vertex(3), Vec3(0, 0, 0));
        EXPECT_FLOAT_EQ(kernel.property(impl.scaleProperty, OpenMesh::VertexHandle(3)),
            (c.scales[0] + c.scales[1] + c.scales[2]) / 3.0f);
        EXPECT_EQ(mesh->faceCount(), 3);
        EXPECT_EQ(impl.holeTriangles.size(), 3u);
        EXPECT_EQ(impl.holeEdges.size(), 3u);
    }
    // No face, no split.
    const SharedPointer<Mesh> mesh = meshOf({{3, 4, 0}}, {}, withNormals | everyFaceTaken);
    MeshHoleFiller filler(mesh);
    EXPECT_FALSE(MeshHoleFillerTestAccess::impl(filler).refineFace(OpenMesh::FaceHandle()));
    EXPECT_FALSE(MeshHoleFillerTestAccess::impl(filler).refineFace(OpenMesh::FaceHandle(4)));
}

TEST(MeshHoleFillerPatchTest, RelaxationFlipsOnlyNewEdgesWhoseFarCornersAreNotJoined)
{
    // A long thin rhombus split along its long diagonal 0-2: corner 3 lies inside the circle of
    // (0, 1, 2), so the edge wants to flip to 1-3.
    const std::vector<Vec3> rhombus = {{-2, 0, 0}, {0, -0.5f, 0}, {2, 0, 0}, {0, 0.5f, 0}};
    const std::vector<std::vector<int>> halves = {{0, 1, 2}, {0, 2, 3}};
    for (const bool locked : {true, false}) {
        const SharedPointer<Mesh> mesh = meshOf(rhombus, halves, withNormals | everyFaceTaken);
        MeshHoleFiller filler(mesh);
        MeshHoleFillerTestAccess::Impl &impl = MeshHoleFillerTestAccess::impl(filler);
        if (!locked)
            mesh->setLocked(false);
        const MeshKernel &kernel = mesh->getMeshData();
        const OpenMesh::EdgeHandle diagonal = kernel.edge_handle(
            kernel.find_halfedge(OpenMesh::VertexHandle(0), OpenMesh::VertexHandle(2)));
        EXPECT_EQ(impl.relaxEdge(diagonal), !locked);
        EXPECT_EQ(joined(mesh.reference(), 1, 3), !locked);
        EXPECT_EQ(joined(mesh.reference(), 0, 2), locked);
        if (locked)
            continue;
        // Both faces are triangles again with consistent links.
        for (int f = 0; f < 2; ++f) {
            const FaceT<VertexHandle> face = mesh->face(f);
            ASSERT_EQ(face.vertexCount(), 3);
        }
        for (auto h : kernel.halfedges()) {
            EXPECT_EQ(kernel.prev_halfedge_handle(kernel.next_halfedge_handle(h)), h);
            EXPECT_EQ(kernel.from_vertex_handle(kernel.next_halfedge_handle(h)),
                kernel.to_vertex_handle(h));
        }
        // The flipped edge is Delaunay now: relaxing again changes nothing.
        EXPECT_FALSE(impl.relaxEdge(diagonal));
        EXPECT_FALSE(impl.relaxEdge(OpenMesh::EdgeHandle(-1)));
    }

    // A flat tetrahedron: the far corners 2 and 3 of edge 0-1 are joined already.
    const SharedPointer<Mesh> tetra
        = meshOf({{-2, 0, 0}, {2, 0, 0}, {0, 0.5f, 0}, {0, -0.5f, 0.1f}},
            {{0, 1, 2}, {1, 0, 3}, {0, 2, 3}, {1, 3, 2}}, withNormals | everyFaceTaken);
    MeshHoleFiller filler(tetra);
    tetra->setLocked(false);
    MeshHoleFillerTestAccess::Impl &impl = MeshHoleFillerTestAccess::impl(filler);
    const MeshKernel &kernel = tetra->getMeshData();
    const OpenMesh::EdgeHandle edge = kernel.edge_handle(
        kernel.find_halfedge(OpenMesh::VertexHandle(0), OpenMesh::VertexHandle(1)));
    EXPECT_FALSE(impl.isFlipOk(edge));
    EXPECT_FALSE(impl.relaxEdge(edge));
    EXPECT_TRUE(joined(tetra.reference(), 0, 1));
}

TEST(MeshHoleFillerPatchTest, FairingMovesNothingWhileAVertexIsSelectedButKeepsNormals)
{
    const SharedPointer<Mesh> box = openBox();
    MeshHoleFiller filler(box);
    MeshHoleFillerTestAccess::Impl &impl = MeshHoleFillerTestAccess::impl(filler);
    // A patch with an inner vertex, lifted off its plane, then a selected old vertex.
    const VertexHandle centre = box->addVertex(Vec3(0.5f, 0.5f, 1.5f));
    std::vector<VertexHandle> corners;
    for (int v = 4; v < 8; ++v)
        corners.push_back(VertexHandle(v));
    for (int i = 0; i < 4; ++i)
        box->addFace({corners[size_t(i)], corners[size_t((i + 1) % 4)], centre});
    box->setVertexNormal(VertexHandle(0), Vec3(0.25f, 0.5f, 0.75f));
    StatusInfo status = box->vertexStatus(VertexHandle(0));
    status.setSelected(true);
    box->setVertexStatus(VertexHandle(0), status);
    const Mesh before = box.reference();

    impl.smoothPatchMesh();
    EXPECT_EQ(box->vertex(centre), before.vertex(centre));
    EXPECT_EQ(box->vertexNormal(VertexHandle(0)), Vec3(0.25f, 0.5f, 0.75f));
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(box->faceNormal(f), before.faceNormal(f));

    // Without the selection the inner vertex sinks towards its ring.
    status.setSelected(false);
    box->setVertexStatus(VertexHandle(0), status);
    Recorder recorder;
    impl.smoothPatchMesh(&recorder);
    EXPECT_LT(box->vertex(centre).z(), 1.5f);
    EXPECT_EQ(box->vertexNormal(VertexHandle(0)), Vec3(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(recorder.calls,
        (std::vector<std::string> {
            "started", "operation", "status Smoothing patching mesh...", "completed"}));
}

TEST(MeshSmootherTest, MovesFreeInnerVerticesOnly)
{
    // A 4 x 4 sheet with its centre vertex (12) raised. Its ring (6, 7, 8, 11, 13, 16, 17, 18) is
    // next to the border, which C1 continuity holds too; so only 12 can move.
    for (const bool locked : {false, true}) {
        const SharedPointer<Mesh> mesh = sheet(4);
        mesh->setVertex(VertexHandle(12), Vec3(2, 2, 1));
        if (locked) {
            StatusInfo status = mesh->vertexStatus(VertexHandle(12));
            status.set(StatusInfo::Locked);
            mesh->setVertexStatus(VertexHandle(12), status);
        }
        const Mesh before = mesh.reference();
        MeshSmoother().smooth(mesh);
        for (int v = 0; v < mesh->vertexCount(); ++v) {
            if (v != 12 || locked) {
                EXPECT_EQ(mesh->vertex(v), before.vertex(v)) << v;
            }
        }
        if (!locked) {
            EXPECT_LT(mesh->vertex(12).z(), 0.5f);
            EXPECT_GE(mesh->vertex(12).z(), 0.0f);
        }
    }
}

} // namespace
