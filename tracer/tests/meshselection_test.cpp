#include "selection.h"

#include "meshdata.h"
#include "tracerecords.h"
#include "trianglemesh.h"

#include "FacetryMeshImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace LTTracer;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

using EdgeEnds = std::pair<int, int>;

// A flat n x n grid of quads in z = 0 facing +z. Vertex (i, j) has index j (n + 1) + i, face
// (i, j) (lower-left corner (i, j)) has index j n + i.
Facetry::SharedPointer<Facetry::Mesh> flatGrid(int n)
{
    MeshData data;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i)
            data.addVertex(float(i), float(j), 0.0f);
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            data.addQuad(a, a + 1, a + n + 2, a + n + 1);
        }
    }
    data.fillNormals();
    return data.meshPtr();
}

// Adds the cube [-0.5, 0.5]^3 shifted by offset along x; faces 0..5 (of this cube) are z-, z+,
// y-, y+, x-, x+, all facing out. Corner i of the cube is vertex base + i with x from bit 0,
// y from bit 1, z from bit 2.
void addCube(MeshData &data, float offset)
{
    const int base = data.numVerts();
    for (int i = 0; i < 8; ++i)
        data.addVertex((i & 1 ? 0.5f : -0.5f) + offset, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    data.addQuad(base + 0, base + 2, base + 3, base + 1);
    data.addQuad(base + 4, base + 5, base + 7, base + 6);
    data.addQuad(base + 0, base + 1, base + 5, base + 4);
    data.addQuad(base + 2, base + 6, base + 7, base + 3);
    data.addQuad(base + 0, base + 4, base + 6, base + 2);
    data.addQuad(base + 1, base + 3, base + 7, base + 5);
}

Facetry::SharedPointer<Facetry::Mesh> cubes(int count)
{
    MeshData data;
    for (int c = 0; c < count; ++c)
        addCube(data, 3.0f * float(c));
    data.fillNormals();
    return data.meshPtr();
}

// An open cylinder of radius 1 round the z axis: rings z = 0 .. rows of `segments` vertices
// (vertex r segments + s at angle 60 s degrees for six segments), side quads facing out; face
// r segments + s joins segments s and s + 1 between rings r and r + 1.
Facetry::SharedPointer<Facetry::Mesh> openCylinder(int segments, int rows)
{
    MeshData data;
    for (int r = 0; r <= rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            const float angle = 2.0f * float(M_PI) * float(s) / float(segments);
            data.addVertex(std::cos(angle), std::sin(angle), float(r));
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int next = (s + 1) % segments;
            data.addQuad(r * segments + s, r * segments + next, (r + 1) * segments + next,
                (r + 1) * segments + s);
        }
    }
    data.fillNormals();
    return data.meshPtr();
}

// A shape over a mesh and the selector over the shape and a selection record.
struct Fixture
{
    explicit Fixture(const Facetry::SharedPointer<Facetry::Mesh> &mesh, int mode)
        : shape(nullptr)
    {
        shape.setMesh(mesh);
        selection.mode = mode;
        selector.reset(new MeshSelector(&shape, &selection));
    }

    const Facetry::MeshKernel &kernel() const { return shape.mesh()->getMeshData().data(); }

    // The index of the edge joining a and b (either order), -1 when none.
    int edgeBetween(int a, int b) const
    {
        const Facetry::MeshKernel &k = kernel();
        for (int e = 0; e < int(k.n_edges()); ++e) {
            const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::EdgeHandle(e), 0);
            const int from = k.from_vertex_handle(h).idx();
            const int to = k.to_vertex_handle(h).idx();
            if ((from == a && to == b) || (from == b && to == a))
                return e;
        }
        return -1;
    }

    // The selected edges as sorted pairs of end vertices.
    std::set<EdgeEnds> edgeEnds() const
    {
        std::set<EdgeEnds> out;
        const Facetry::MeshKernel &k = kernel();
        for (int e : selection.edges) {
            const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::EdgeHandle(e), 0);
            const int a = k.from_vertex_handle(h).idx();
            const int b = k.to_vertex_handle(h).idx();
            out.insert({std::min(a, b), std::max(a, b)});
        }
        return out;
    }

    TriangleMesh shape;
    Selection selection;
    std::unique_ptr<MeshSelector> selector;
};

std::set<int> asSet(const QList<int> &list)
{
    return std::set<int>(list.begin(), list.end());
}

const Point kTerminator(1000000.0f, 1000000.0f, 1000000.0f);

// An area point list: corners at height z, the view point eye + (0, 0, -1), the terminator.
std::vector<Point> areaList(const std::vector<std::pair<float, float>> &corners, float z,
    const Point &eye, bool terminated = true)
{
    std::vector<Point> out;
    for (const auto &c : corners)
        out.emplace_back(c.first, c.second, z);
    out.emplace_back(eye.x(), eye.y(), eye.z() - 1.0f);
    if (terminated)
        out.push_back(kTerminator);
    return out;
}

// Area selection straight down onto the z = 0 plane in an orthographic view from above.
void selectFromAbove(Fixture &f, const std::vector<std::pair<float, float>> &corners,
    MeshSelector::SelectMode mode, bool crossing)
{
    const Point eye(1.5f, 1.5f, 10.0f);
    const std::vector<Point> list = areaList(corners, 1.0f, eye);
    f.selector->select(eye, list.data(), int(list.size()), true, false, mode, crossing);
}

} // namespace

TEST(MeshSelectionLists, ListFunctionsFollowTheirDefinitions)
{
    struct Case
    {
        const char *name;
        bool (*function)(QList<int> &, int);
        QList<int> before;
        int value;
        bool result;
        QList<int> after;
    };
    const Case cases[] = {
        {"remove present", remove_if_exists, {3, 1, 3}, 3, true, {1, 3}},
        {"remove absent", remove_if_exists, {3, 1}, 7, false, {3, 1}},
        {"add new", add_unique, {3, 1}, 7, true, {3, 1, 7}},
        {"add present", add_unique, {3, 1}, 1, false, {3, 1}},
        {"add negative", add_unique, {3}, -1, true, {3, -1}},
        {"valid new", add_unique_valid, {3}, 0, true, {3, 0}},
        {"valid negative", add_unique_valid, {3}, -1, false, {3}},
        {"valid present", add_unique_valid, {3}, 3, false, {3}},
        {"switch absent", switch_presence, {3, 1}, 5, true, {3, 1, 5}},
        {"switch present", switch_presence, {3, 1, 3}, 3, false, {1, 3}},
    };
    for (const Case &c : cases) {
        QList<int> list = c.before;
        EXPECT_EQ(c.function(list, c.value), c.result) << c.name;
        EXPECT_EQ(list, c.after) << c.name;
    }
}

TEST(MeshSelectionLists, ClearKeepsModeAndEmptinessIgnoresPositions)
{
    Selection selection;
    EXPECT_EQ(selection.mode, 0);
    selection.mode = 2;
    selection.faces = {1};
    selection.edges = {2};
    selection.vertices = {3};
    selection.positions[3] = Facetry::Vec3(1, 2, 3);
    Selection copy = selection;
    EXPECT_EQ(copy.positions.size(), 1u);
    selection.clear();
    EXPECT_EQ(selection.mode, 2);
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_TRUE(selection.positions.empty());
    selection.positions[3] = Facetry::Vec3(1, 2, 3);
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_FALSE(copy.isEmpty());
}

// Vertex (1, 1) of a 3 x 3 grid is index 5; the edge from (1, 0) to (1, 1) joins 1 and 5.
TEST(MeshSelectionPick, VertexBoundIsSquaredAndEdgeBoundIsPlain)
{
    struct Case
    {
        const char *name;
        int mode;
        float x, y; // where the vertical ray passes
        bool selected;
        std::set<int> vertices;
    };
    const Case cases[] = {
        // 0.3 from vertex 5: 0.09 < 0.1 on the squared distance.
        {"vertex 0.3 away", 1, 1.3f, 1.0f, true, {5}},
        // 0.35 from vertex 5: 0.1225 is not below 0.1.
        {"vertex 0.35 away", 1, 1.35f, 1.0f, false, {}},
        // 0.3 from the edge 1-5 (and 0.5 from the edges at y = 0 and y = 1): 0.3 > 0.1.
        {"edge 0.3 away", 2, 1.3f, 0.5f, false, {}},
        // 0.05 from the edge 1-5.
        {"edge 0.05 away", 2, 1.05f, 0.5f, true, {1, 5}},
    };
    for (const Case &c : cases) {
        Fixture f(flatGrid(3), c.mode);
        const Ray ray(Point(c.x, c.y, 5.0f), Vector(0.0f, 0.0f, -1.0f));
        EXPECT_EQ(f.selector->addToSelection(ray, 0.1f, ray.origin, false), c.selected) << c.name;
        EXPECT_EQ(asSet(f.selection.vertices), c.vertices) << c.name;
        if (c.mode == 2 && c.selected) {
            EXPECT_EQ(f.selection.edges, QList<int>({f.edgeBetween(1, 5)})) << c.name;
        }
    }
}

TEST(MeshSelectionPick, ElementsFacingAwayNeedBackside)
{
    // From below, every vertex normal (+z) points along the ray direction (+z).
    const Ray fromBelow(Point(1.0f, 1.0f, -5.0f), Vector(0.0f, 0.0f, 1.0f));
    Fixture f(flatGrid(3), 1);
    EXPECT_EQ(f.selector->findClosestVertex(fromBelow, fromBelow.origin, 0.1f, false).idx(), -1);
    EXPECT_EQ(f.selector->findClosestVertex(fromBelow, fromBelow.origin, 0.1f, true).idx(), 5);
    const Ray nearEdge(Point(1.0f, 0.5f, -5.0f), Vector(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(f.selector->findClosestEdge(nearEdge, nearEdge.origin, 0.1f, false).idx(), -1);
    EXPECT_EQ(f.selector->findClosestEdge(nearEdge, nearEdge.origin, 0.1f, true).idx(),
        f.edgeBetween(1, 5));
}

TEST(MeshSelectionPick, SwitchTogglesAndDropsTheStartPosition)
{
    Fixture f(flatGrid(3), 1);
    const Ray ray(Point(2.1f, 1.0f, 5.0f), Vector(0.0f, 0.0f, -1.0f));
    f.selector->switchSelection(ray, ray.origin, false);
    EXPECT_EQ(f.selection.vertices, QList<int>({6}));
    ASSERT_EQ(f.selection.positions.count(6), 1u);
    EXPECT_EQ(f.selection.positions[6].x(), 2.0f);
    f.selector->switchSelection(ray, ray.origin, false);
    EXPECT_TRUE(f.selection.vertices.isEmpty());
    EXPECT_EQ(f.selection.positions.count(6), 0u);
}

TEST(MeshSelectionPick, AddAndSubtractReportChangesAndModeZeroDoesNothing)
{
    Fixture f(flatGrid(3), 1);
    const Ray ray(Point(1.0f, 2.0f, 5.0f), Vector(0.0f, 0.0f, -1.0f));
    EXPECT_TRUE(f.selector->addToSelection(ray, 0.1f, ray.origin, false));
    EXPECT_FALSE(f.selector->addToSelection(ray, 0.1f, ray.origin, false));
    EXPECT_EQ(f.selection.vertices, QList<int>({9}));
    EXPECT_TRUE(f.selector->subFromSelection(ray, 0.1f, ray.origin, false));
    EXPECT_FALSE(f.selector->subFromSelection(ray, 0.1f, ray.origin, false));
    EXPECT_TRUE(f.selection.vertices.isEmpty());

    f.selection.mode = 0;
    EXPECT_FALSE(f.selector->addToSelection(ray, 0.1f, ray.origin, false));
    EXPECT_TRUE(f.selection.isEmpty());
}

// Straight down through the cube: the top face (1, corners 4 5 7 6) then the bottom (0, corners
// 0 2 3 1).
TEST(MeshSelectionPick, FaceClicksTakeNearestOrEveryFaceAlongTheRay)
{
    const Ray down(Point(0.1f, 0.2f, 5.0f), Vector(0.0f, 0.0f, -1.0f));
    {
        Fixture f(cubes(1), 3);
        EXPECT_TRUE(f.selector->addToSelection(down, 0.1f, down.origin, false));
        EXPECT_EQ(f.selection.faces, QList<int>({1}));
        EXPECT_EQ(f.selection.vertices, QList<int>({4, 5, 7, 6}));
        EXPECT_EQ(f.selection.positions.size(), 4u);
    }
    {
        Fixture f(cubes(1), 3);
        EXPECT_TRUE(f.selector->addToSelection(down, 0.1f, down.origin, true));
        EXPECT_EQ(f.selection.faces, QList<int>({1, 0}));
        EXPECT_EQ(f.selection.vertices, QList<int>({4, 5, 7, 6, 0, 2, 3, 1}));
        EXPECT_TRUE(f.selector->subFromSelection(down, 0.1f, down.origin, true));
        EXPECT_TRUE(f.selection.faces.isEmpty());
        EXPECT_TRUE(f.selection.vertices.isEmpty());
    }
    {
        Fixture f(cubes(1), 3);
        f.selector->select(down, down.origin, true);
        EXPECT_EQ(f.selection.faces, QList<int>({1}));
        f.selector->switchSelection(down, down.origin, true);
        EXPECT_TRUE(f.selection.faces.isEmpty());
    }
}

TEST(MeshSelectionPick, CornerAndSideOfAHitFace)
{
    Fixture f(cubes(1), 3);
    f.shape.update();
    HitRecord hit;
    // Top face, nearest corner 5 (0.5, -0.5, 0.5), nearest side the one from 4 to 5 (y = -0.5).
    const Ray down(Point(0.3f, -0.4f, 5.0f), Vector(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(f.shape.hit(down, hit, -1));
    ASSERT_EQ(hit.face, 1);
    const Point unit(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(f.selector->findClosestVertex(hit, unit, false), 5);
    EXPECT_EQ(f.selector->findClosestEdge(hit, unit, false), f.edgeBetween(4, 5));
    // Stretched tenfold along y, the side at x = 0.5 (from 5 to 7) is nearer: 0.2 against 1.0.
    const Point stretched(1.0f, 10.0f, 1.0f);
    EXPECT_EQ(f.selector->findClosestEdge(hit, stretched, false), f.edgeBetween(5, 7));
    // Stretched along x instead: 0.1 to the side 4-5 against 2.0 to the side 5-7.
    const Point widened(10.0f, 1.0f, 1.0f);
    EXPECT_EQ(f.selector->findClosestEdge(hit, widened, false), f.edgeBetween(4, 5));
}

// Rectangle (0.5, 0.5) - (2.5, 2.5) over the 3 x 3 grid: inside are the vertices 5 6 9 10 and
// the face 4 (corners 5 6 10 9).
TEST(MeshSelectionArea, RectangleInReplaceAddAndSubtractModes)
{
    Fixture f(flatGrid(3), 1);
    f.selection.vertices = {15};
    selectFromAbove(
        f, {{0.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 2.5f}, {0.5f, 2.5f}}, MeshSelector::Replace, false);
    EXPECT_EQ(f.selection.vertices, QList<int>({5, 6, 9, 10}));
    EXPECT_EQ(f.selection.faces, QList<int>({4}));
    EXPECT_EQ(f.edgeEnds(), std::set<EdgeEnds>({{5, 6}, {5, 9}, {6, 10}, {9, 10}}));

    // Around vertex 0.
    selectFromAbove(
        f, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, MeshSelector::Add, false);
    EXPECT_EQ(f.selection.vertices, QList<int>({5, 6, 9, 10, 0}));

    // Around vertices 5 and 6 (no face has all its corners inside).
    selectFromAbove(
        f, {{0.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 1.5f}, {0.5f, 1.5f}}, MeshSelector::Subtract, false);
    EXPECT_EQ(f.selection.vertices, QList<int>({9, 10, 0}));
    EXPECT_EQ(f.selection.faces, QList<int>({4}));
    EXPECT_EQ(f.edgeEnds(), std::set<EdgeEnds>({{9, 10}}));
}

// Over a 100 x 100 grid (101 x 101 vertices, vertex 101 y + x at (x, y)): a rectangle round the
// whole grid takes every element in index order; one more Add keeps the lists; Subtract of the
// lower half takes out the first entry of each vertex there and keeps the rest in order, a
// duplicate's second entry included.
TEST(MeshSelectionArea, LargeAreasKeepTheListsOrderInEveryMode)
{
    Fixture f(flatGrid(100), 1);
    const std::vector<std::pair<float, float>> all
        = {{-0.5f, -0.5f}, {100.5f, -0.5f}, {100.5f, 100.5f}, {-0.5f, 100.5f}};
    selectFromAbove(f, all, MeshSelector::Replace, false);
    QList<int> every;
    for (int v = 0; v < 101 * 101; ++v)
        every.append(v);
    EXPECT_EQ(f.selection.vertices, every);
    EXPECT_EQ(f.selection.faces.size(), 100 * 100);
    EXPECT_EQ(f.selection.edges.size(), 2 * 100 * 101);
    selectFromAbove(f, all, MeshSelector::Add, false);
    EXPECT_EQ(f.selection.vertices, every);

    // Vertex 5 twice, vertex 20,000 (upper half) before it.
    f.selection.vertices = {20000, 5, 7, 5, 10200};
    selectFromAbove(f, {{-0.5f, -0.5f}, {100.5f, -0.5f}, {100.5f, 49.5f}, {-0.5f, 49.5f}},
        MeshSelector::Subtract, false);
    EXPECT_EQ(f.selection.vertices, QList<int>({20000, 5, 10200}));
}

// Perspective from (0, 0, 5) onto the cube through a square of half-size h in the plane z = 4.
// A top corner projects to +-0.5 / 4.5 = +-0.111, a bottom corner to +-0.5 / 5.5 = +-0.0909.
TEST(MeshSelectionArea, PerspectiveRectangleOnACube)
{
    struct Case
    {
        const char *name;
        int mode;
        float half;
        bool backside;
        QList<int> vertices;
        QList<int> faces;
        std::set<EdgeEnds> edges;
    };
    const Case cases[] = {
        // All corners inside; only the top ones face the eye. Vertex mode rebuilds the edges
        // from vertex pairs: the top square.
        {"vertex mode", 1, 0.12f, false, {4, 5, 6, 7}, {1}, {{4, 5}, {4, 6}, {5, 7}, {6, 7}}},
        // Face mode keeps the area's edges: both ends inside and one selected, so the top
        // square and the four vertical edges; vertices are the top face's corners.
        {"face mode", 3, 0.12f, false, {4, 5, 7, 6}, {1},
            {{4, 5}, {4, 6}, {5, 7}, {6, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}},
        // Only the bottom corners are inside, and they face away.
        {"back only", 1, 0.1f, false, {}, {}, {}},
        // With backside they are taken, and the bottom face with them.
        {"back with backside", 1, 0.1f, true, {0, 1, 2, 3}, {0}, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}},
    };
    for (const Case &c : cases) {
        Fixture f(cubes(1), c.mode);
        const Point eye(0.0f, 0.0f, 5.0f);
        const float h = c.half;
        const std::vector<Point> list = areaList({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, 4.0f, eye);
        f.selector->select(
            eye, list.data(), int(list.size()), false, c.backside, MeshSelector::Replace, false);
        EXPECT_EQ(f.selection.vertices, c.vertices) << c.name;
        EXPECT_EQ(f.selection.faces, c.faces) << c.name;
        EXPECT_EQ(f.edgeEnds(), c.edges) << c.name;
    }
}

TEST(MeshSelectionArea, CrossingTakesEdgesThroughTheAreaAndTheFaceUnderIt)
{
    {
        // A strip across the edge from (1, 0) to (2, 0) (vertices 1, 2) with both ends outside;
        // beside it only face 1 (the other side is the border).
        Fixture f(flatGrid(3), 2);
        selectFromAbove(f, {{1.4f, -0.5f}, {1.6f, -0.5f}, {1.6f, 0.2f}, {1.4f, 0.2f}},
            MeshSelector::Replace, true);
        EXPECT_EQ(f.edgeEnds(), std::set<EdgeEnds>({{1, 2}}));
        EXPECT_EQ(f.selection.faces, QList<int>({1}));
        EXPECT_EQ(asSet(f.selection.vertices), std::set<int>({1, 2}));
    }
    {
        // Entirely inside face 4: no vertex inside, no edge crossed; the ray at the first corner
        // picks the face.
        Fixture f(flatGrid(3), 3);
        selectFromAbove(f, {{1.2f, 1.2f}, {1.8f, 1.2f}, {1.8f, 1.8f}, {1.2f, 1.8f}},
            MeshSelector::Replace, true);
        EXPECT_EQ(f.selection.faces, QList<int>({4}));
        EXPECT_EQ(f.selection.vertices, QList<int>({5, 6, 10, 9}));
        // Without crossing the same area selects nothing.
        selectFromAbove(f, {{1.2f, 1.2f}, {1.8f, 1.2f}, {1.8f, 1.8f}, {1.2f, 1.8f}},
            MeshSelector::Replace, false);
        EXPECT_TRUE(f.selection.isEmpty());
    }
    {
        // Crossing: every edge at a selected vertex and the faces beside those edges.
        Fixture f(flatGrid(3), 3);
        selectFromAbove(f, {{0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 1.5f}, {0.5f, 1.5f}},
            MeshSelector::Replace, true);
        // Vertex 5 inside: its four edges, and the four faces round it (0, 1, 3, 4).
        EXPECT_EQ(f.edgeEnds(), std::set<EdgeEnds>({{1, 5}, {4, 5}, {5, 6}, {5, 9}}));
        EXPECT_EQ(asSet(f.selection.faces), std::set<int>({0, 1, 3, 4}));
    }
}

TEST(MeshSelectionArea, LassoUsesEverySideAndThreePointsSuffice)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<float, float>> corners;
        QList<int> vertices;
    };
    const Case cases[] = {
        // x, y >= 0.5 and x + y <= 2.3: only (1, 1).
        {"triangle", {{0.5f, 0.5f}, {1.8f, 0.5f}, {0.5f, 1.8f}}, {5}},
        // An L without the corner (2, 2): (1, 1), (2, 1), (1, 2).
        {"L shape",
            {{0.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 1.5f}, {1.5f, 1.5f}, {1.5f, 2.5f}, {0.5f, 2.5f}},
            {5, 6, 9}},
        // The same L, its first corner repeated: the plane still comes from the other points.
        {"L with repeat",
            {{0.5f, 0.5f}, {0.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 1.5f}, {1.5f, 1.5f}, {1.5f, 2.5f},
                {0.5f, 2.5f}},
            {5, 6, 9}},
    };
    for (const Case &c : cases) {
        Fixture f(flatGrid(3), 1);
        selectFromAbove(f, c.corners, MeshSelector::Replace, false);
        EXPECT_EQ(f.selection.vertices, c.vertices) << c.name;
    }
}

TEST(MeshSelectionArea, PolygonWithoutPlaneSelectsNothing)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<float, float>> corners;
    };
    const Case cases[] = {
        {"no corner", {}},
        {"one point", {{1.0f, 1.0f}}},
        {"two points", {{0.5f, 0.5f}, {2.5f, 2.5f}}},
        {"collinear", {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}}},
        {"coincident", {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}}},
    };
    for (const Case &c : cases) {
        for (const bool crossing : {false, true}) {
            Fixture f(flatGrid(3), 3);
            f.selection.faces = {8};
            f.selector->fill_vertices_selected();
            selectFromAbove(f, c.corners, MeshSelector::Add, crossing);
            EXPECT_EQ(f.selection.faces, QList<int>({8})) << c.name << crossing;
            EXPECT_TRUE(f.selection.edges.isEmpty()) << c.name << crossing;
            selectFromAbove(f, c.corners, MeshSelector::Replace, crossing);
            EXPECT_TRUE(f.selection.isEmpty()) << c.name << crossing;
        }
    }
}

TEST(MeshSelectionArea, ListWithoutTerminatorIsReadOnlyWithinItsCount)
{
    const Point eye(1.5f, 1.5f, 10.0f);
    const std::vector<std::pair<float, float>> square
        = {{0.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 2.5f}, {0.5f, 2.5f}};
    for (const bool terminated : {true, false}) {
        Fixture f(flatGrid(3), 1);
        // Exactly sized heap storage, so that a read past it is caught by the address checker.
        const std::vector<Point> list = areaList(square, 1.0f, eye, terminated);
        std::unique_ptr<Point[]> exact(new Point[list.size()]);
        std::copy(list.begin(), list.end(), exact.get());
        f.selector->select(
            eye, exact.get(), int(list.size()), true, false, MeshSelector::Replace, false);
        EXPECT_EQ(f.selection.vertices, QList<int>({5, 6, 9, 10})) << terminated;
    }
    {
        // More than 1,023 corners and no terminator: corners 0 .. 1022 (a circle of radius 10
        // round the grid) form the polygon and entry 1023 is the view point; the entries after
        // it, which would cut the polygon down, are never used.
        Fixture f(flatGrid(3), 1);
        std::vector<Point> list;
        for (int i = 0; i < 1023; ++i) {
            const float angle = 2.0f * float(M_PI) * float(i) / 1023.0f;
            list.emplace_back(1.5f + 10.0f * std::cos(angle), 1.5f + 10.0f * std::sin(angle), 1.0f);
        }
        list.emplace_back(eye.x(), eye.y(), eye.z() - 1.0f);
        for (int i = 0; i < 40; ++i)
            list.emplace_back(100.0f + float(i), 100.0f, 1.0f);
        f.selector->select(
            eye, list.data(), int(list.size()), true, false, MeshSelector::Replace, false);
        EXPECT_EQ(f.selection.vertices.size(), 16);
        EXPECT_EQ(f.selection.faces.size(), 9);
    }
}

TEST(MeshSelectionIndexLists, AppendUnchangedAndReconcile)
{
    Fixture f(flatGrid(3), 3);
    f.selector->select(QList<int>({4, 4, 0}));
    EXPECT_EQ(f.selection.faces, QList<int>({4, 4, 0}));
    EXPECT_EQ(f.selection.vertices, QList<int>({5, 6, 10, 9, 0, 1, 4}));
    f.selection.mode = 2;
    f.selector->select_edges(QList<int>({f.edgeBetween(14, 15)}));
    EXPECT_EQ(f.selection.vertices.size(), 2);
    EXPECT_EQ(asSet(f.selection.vertices), std::set<int>({14, 15}));
}

TEST(MeshSelectionGrow, GrowThenShrinkRoundTrips)
{
    {
        // Centre face 4 of the grid: its edge neighbours 1, 3, 5, 7; the corner faces touch it
        // only at a vertex.
        Fixture f(flatGrid(3), 3);
        f.selector->select(QList<int>({4}));
        f.selector->expand_face_selection();
        EXPECT_EQ(f.selection.faces.first(), 4);
        EXPECT_EQ(asSet(f.selection.faces), std::set<int>({1, 3, 4, 5, 7}));
        f.selector->shrink_face_selection();
        EXPECT_EQ(f.selection.faces, QList<int>({4}));
    }
    {
        // Vertex 5 and its four neighbours 1, 4, 6, 9; shrinking keeps only 5, whose
        // neighbours are all selected, and drops the others' start positions.
        Fixture f(flatGrid(3), 1);
        f.selection.vertices = {5};
        f.selection.positions[5] = f.shape.mesh()->vertex(5);
        f.selector->expand_vertex_selection();
        EXPECT_EQ(f.selection.vertices.first(), 5);
        EXPECT_EQ(asSet(f.selection.vertices), std::set<int>({1, 4, 5, 6, 9}));
        EXPECT_EQ(f.selection.positions.size(), 5u);
        EXPECT_EQ(f.edgeEnds(), std::set<EdgeEnds>({{1, 5}, {4, 5}, {5, 6}, {5, 9}}));
        f.selector->shrink_vertex_selection();
        EXPECT_EQ(f.selection.vertices, QList<int>({5}));
        EXPECT_EQ(f.selection.positions.size(), 1u);
        EXPECT_TRUE(f.selection.edges.isEmpty());
    }
    {
        // Cube edge 4-5: each end has two more edges (4-0, 4-6; 5-1, 5-7).
        Fixture f(cubes(1), 2);
        f.selector->select_edges(QList<int>({f.edgeBetween(4, 5)}));
        f.selector->expand_edge_selection();
        EXPECT_EQ(f.edgeEnds(), std::set<EdgeEnds>({{4, 5}, {0, 4}, {4, 6}, {1, 5}, {5, 7}}));
        f.selector->shrink_edge_selection();
        EXPECT_EQ(f.selection.edges, QList<int>({f.edgeBetween(4, 5)}));
    }
    {
        // A fully selected closed mesh shrinks to itself.
        Fixture f(cubes(1), 1);
        f.selection.vertices = {0, 1, 2, 3, 4, 5, 6, 7};
        f.selector->shrink_vertex_selection();
        EXPECT_EQ(f.selection.vertices, QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    }
}

TEST(MeshSelectionConnected, InvertStaysInTheTouchedPartsAndRoundTrips)
{
    {
        // Two cubes; face 7 is the top of the second (faces 6 .. 11).
        Fixture f(cubes(2), 3);
        f.selector->select(QList<int>({7}));
        f.selector->invert_selection_face();
        EXPECT_EQ(asSet(f.selection.faces), std::set<int>({6, 8, 9, 10, 11}));
        f.selector->invert_selection_face();
        EXPECT_EQ(f.selection.faces, QList<int>({7}));
    }
    {
        Fixture f(flatGrid(3), 1);
        f.selection.vertices = {0};
        f.selector->invert_selection_vertex();
        EXPECT_EQ(f.selection.vertices.size(), 15);
        EXPECT_FALSE(f.selection.vertices.contains(0));
        EXPECT_EQ(f.selection.positions.size(), 15u);
        f.selector->invert_selection_vertex();
        EXPECT_EQ(f.selection.vertices, QList<int>({0}));
    }
    {
        // One edge of the first cube: the other eleven, nothing of the second cube.
        Fixture f(cubes(2), 2);
        f.selector->select_edges(QList<int>({f.edgeBetween(0, 1)}));
        f.selector->invert_selection_edge();
        EXPECT_EQ(f.selection.edges.size(), 11);
        EXPECT_FALSE(f.selection.edges.contains(f.edgeBetween(0, 1)));
        EXPECT_EQ(f.selection.mode, 2);
        for (int v : f.selection.vertices)
            EXPECT_LT(v, 8);
    }
    {
        Fixture f(cubes(2), 2);
        f.selector->select_edges(QList<int>({f.edgeBetween(8, 9)}));
        f.selector->select_by_element_edge();
        EXPECT_EQ(f.selection.edges.size(), 12);
        EXPECT_EQ(f.selection.mode, 2);
        EXPECT_EQ(asSet(f.selection.vertices), std::set<int>({8, 9, 10, 11, 12, 13, 14, 15}));
    }
    {
        Fixture f(cubes(2), 3);
        f.selection.faces = {0};
        f.selector->select_by_element_face();
        EXPECT_EQ(asSet(f.selection.faces), std::set<int>({0, 1, 2, 3, 4, 5}));
    }
    {
        Fixture f(Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh), 3);
        f.selector->invert_selection_face();
        EXPECT_TRUE(f.selection.isEmpty());
    }
}

TEST(MeshSelectionLoops, EdgeLoopAroundTheCubeTopAndAlongAGridRow)
{
    {
        // Edges 4-5 and 4-6 meet at corner 4 two clockwise turns apart; repeating that turn at
        // every corner walks round the top square and closes at 4-5.
        Fixture f(cubes(1), 2);
        f.selector->select_edges(QList<int>({f.edgeBetween(4, 5), f.edgeBetween(4, 6)}));
        f.selector->loop_edge_selection();
        EXPECT_EQ(f.selection.edges,
            QList<int>({f.edgeBetween(4, 5), f.edgeBetween(4, 6), f.edgeBetween(6, 7),
                f.edgeBetween(5, 7)}));
    }
    {
        // Two edges straight across vertex 5 of a 3 x 3 grid: the whole row y = 1 to the border
        // (vertices 4 5 6 7).
        Fixture f(flatGrid(3), 2);
        f.selector->select_edges(QList<int>({f.edgeBetween(4, 5), f.edgeBetween(5, 6)}));
        f.selector->loop_edge_selection();
        EXPECT_EQ(f.edgeEnds(), std::set<EdgeEnds>({{4, 5}, {5, 6}, {6, 7}}));
    }
    {
        // One edge alone adds nothing; edges that do not meet add nothing.
        Fixture f(flatGrid(3), 2);
        f.selector->select_edges(QList<int>({f.edgeBetween(5, 6)}));
        f.selector->loop_edge_selection();
        EXPECT_EQ(f.selection.edges.size(), 1);
        f.selector->select_edges(QList<int>({f.edgeBetween(9, 10)}));
        f.selector->loop_edge_selection();
        EXPECT_EQ(f.selection.edges.size(), 2);
    }
    {
        // Two vertical edges meeting straight at vertex 6 (ring 1) of a three-row cylinder: the
        // loop runs up the side from the bottom border to the top border.
        Fixture f(openCylinder(6, 3), 2);
        f.selector->select_edges(QList<int>({f.edgeBetween(0, 6), f.edgeBetween(6, 12)}));
        f.selector->loop_edge_selection();
        EXPECT_EQ(f.edgeEnds(), std::set<EdgeEnds>({{0, 6}, {6, 12}, {12, 18}}));
    }
}

TEST(MeshSelectionLoops, BorderLoopOfAnOpenCylinder)
{
    Fixture f(openCylinder(6, 2), 2);
    const Facetry::MeshKernel &k = f.kernel();
    // The border halfedge on the bottom ring leaving vertex 0.
    OpenMesh::HalfedgeHandle start;
    for (auto it = k.cvoh_iter(OpenMesh::VertexHandle(0)); it.is_valid(); ++it) {
        if (k.is_boundary(*it))
            start = *it;
    }
    ASSERT_TRUE(start.is_valid());
    f.selector->boundary_edge_selection(start);
    EXPECT_EQ(f.edgeEnds(), std::set<EdgeEnds>({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {0, 5}}));
    EXPECT_EQ(f.selection.vertices.size(), 6);

    // A border edge as the first selected edge leads to its border loop, here the top ring.
    Fixture top(openCylinder(6, 2), 2);
    top.selector->select_edges(QList<int>({top.edgeBetween(12, 13)}));
    top.selector->loop_edge_selection();
    EXPECT_EQ(top.edgeEnds(),
        std::set<EdgeEnds>({{12, 13}, {13, 14}, {14, 15}, {15, 16}, {16, 17}, {12, 17}}));
}

TEST(MeshSelectionLoops, FaceRingRoundCubeAndCylinder)
{
    {
        // y- (2) and x- (4) share the edge 0-4; the ring goes on through y+ (3) and x+ (5).
        Fixture f(cubes(1), 3);
        f.selector->select(QList<int>({2, 4}));
        f.selector->loop_face_selection();
        EXPECT_EQ(f.selection.faces, QList<int>({2, 4, 3, 5}));
    }
    {
        // Two neighbouring quads of the lower row of a cylinder: the whole lower ring.
        Fixture f(openCylinder(6, 2), 3);
        f.selector->select(QList<int>({1, 2}));
        f.selector->loop_face_selection();
        EXPECT_EQ(asSet(f.selection.faces), std::set<int>({0, 1, 2, 3, 4, 5}));
    }
    {
        // Faces one above the other: the ring runs up the column and stops at the borders.
        Fixture f(openCylinder(6, 3), 3);
        f.selector->select(QList<int>({6, 12}));
        f.selector->loop_face_selection();
        EXPECT_EQ(asSet(f.selection.faces), std::set<int>({0, 6, 12}));
    }
    {
        // Faces that share no edge select nothing more.
        Fixture f(flatGrid(3), 3);
        f.selector->select(QList<int>({0, 8}));
        f.selector->loop_face_selection();
        EXPECT_EQ(f.selection.faces, QList<int>({0, 8}));
    }
}

TEST(MeshSelectionPositions, RenewTakesTheCurrentPositions)
{
    Fixture f(flatGrid(3), 1);
    f.selection.vertices = {5};
    f.selection.positions[5] = f.shape.mesh()->vertex(5);
    f.selection.positions[6] = Facetry::Vec3(9, 9, 9); // no longer selected, still refreshed
    f.shape.mesh()->setVertex(Facetry::VertexHandle(5), Facetry::Vec3(1.0f, 1.0f, 2.0f));
    EXPECT_EQ(f.selection.positions[5].z(), 0.0f);
    f.selector->renewPositions();
    EXPECT_EQ(f.selection.positions[5].z(), 2.0f);
    EXPECT_EQ(f.selection.positions[6].x(), 2.0f);
}

// Growing, shrinking and inverting list every element once, the members first in their order,
// also on a grid large enough that the lists hold hundreds of elements.
TEST(MeshSelectionGrow, EveryElementIsListedOnceWithTheMembersFirst)
{
    const auto expectEachOnce = [](const QList<int> &list, const char *what) {
        EXPECT_EQ(asSet(list).size(), std::size_t(list.size())) << what;
    };
    {
        // Faces 0 and 4 of a 3 x 3 grid: together they reach faces 1, 3, 5, 7.
        Fixture f(flatGrid(3), 3);
        f.selector->select(QList<int>({0, 4}));
        f.selector->expand_face_selection();
        EXPECT_EQ(f.selection.faces.mid(0, 2), QList<int>({0, 4}));
        EXPECT_EQ(asSet(f.selection.faces), std::set<int>({0, 1, 3, 4, 5, 7}));
        expectEachOnce(f.selection.faces, "faces grown");
    }
    {
        // Vertices 0 and 5 of the grid's 4 x 4 vertices: neighbours 1, 4 and 1, 4, 6, 9.
        Fixture f(flatGrid(3), 1);
        f.selection.vertices = {0, 5};
        f.selection.positions[0] = f.shape.mesh()->vertex(0);
        f.selection.positions[5] = f.shape.mesh()->vertex(5);
        f.selector->expand_vertex_selection();
        EXPECT_EQ(f.selection.vertices.mid(0, 2), QList<int>({0, 5}));
        EXPECT_EQ(asSet(f.selection.vertices), std::set<int>({0, 1, 4, 5, 6, 9}));
        expectEachOnce(f.selection.vertices, "vertices grown");
        EXPECT_EQ(f.selection.positions.size(), 6u);
    }
    {
        // Two edges of the cube's top sharing corner 4.
        Fixture f(cubes(1), 2);
        f.selector->select_edges(QList<int>({f.edgeBetween(4, 5), f.edgeBetween(4, 6)}));
        f.selector->expand_edge_selection();
        EXPECT_EQ(f.selection.edges.mid(0, 2),
            QList<int>({f.edgeBetween(4, 5), f.edgeBetween(4, 6)}));
        expectEachOnce(f.selection.edges, "edges grown");
        EXPECT_EQ(f.selection.edges.size(), 7);
    }
    {
        // The left half of a 20 x 20 grid, inverted: the right half, each face once; inverted
        // again: the left half in its order.
        Fixture f(flatGrid(20), 3);
        QList<int> left;
        for (int row = 0; row < 20; ++row) {
            for (int column = 0; column < 10; ++column)
                left.append(row * 20 + column);
        }
        f.selector->select(left);
        f.selector->invert_selection_face();
        EXPECT_EQ(f.selection.faces.size(), 200);
        expectEachOnce(f.selection.faces, "faces inverted");
        for (const int face : f.selection.faces)
            EXPECT_GE(face % 20, 10) << face;
        f.selector->invert_selection_face();
        EXPECT_EQ(asSet(f.selection.faces), asSet(left));
        expectEachOnce(f.selection.faces, "faces inverted back");
    }
}

// The vertex mode's edge list against its definition: for every entry j and every later entry m,
// in that order, the first edge around vertex j (in circulation order) with an end at vertex m,
// so that a vertex listed twice also gives its first edge. Lists of every kind on a grid and on
// two cubes: in order, shuffled, with repeats, and the whole mesh.
TEST(MeshSelectionIndexLists, VertexModeEdgesFollowTheirDefinition)
{
    const auto definition = [](const Facetry::MeshKernel &k, const QList<int> &vertices) {
        QList<int> edges;
        for (int j = 0; j < vertices.size(); ++j) {
            const OpenMesh::VertexHandle vj(vertices[j]);
            for (int m = j + 1; m < vertices.size(); ++m) {
                const OpenMesh::VertexHandle vk(vertices[m]);
                for (auto it = k.cve_iter(vj); it.is_valid(); ++it) {
                    if (k.to_vertex_handle(k.halfedge_handle(*it, 0)) == vk
                        || k.to_vertex_handle(k.halfedge_handle(*it, 1)) == vk) {
                        edges.append(it->idx());
                        break;
                    }
                }
            }
        }
        return edges;
    };
    struct Case
    {
        const char *name;
        Facetry::SharedPointer<Facetry::Mesh> mesh;
        QList<int> vertices;
    };
    QList<int> wholeGrid;
    for (int v = 0; v < 36; ++v)
        wholeGrid.append((v * 7) % 36);
    const Case cases[] = {
        {"a square", flatGrid(5), {7, 8, 14, 13}},
        {"a row and a repeat", flatGrid(5), {0, 1, 2, 1, 3, 0}},
        {"a vertex twice alone", flatGrid(5), {20, 20}},
        {"the whole grid shuffled", flatGrid(5), wholeGrid},
        {"both cubes", cubes(2), {15, 0, 3, 8, 1, 9, 2, 10, 7, 4, 6, 5, 12, 11, 14, 13, 0}},
        {"nothing", flatGrid(5), {}},
    };
    for (const Case &c : cases) {
        Fixture f(c.mesh, 1);
        f.selection.vertices = c.vertices;
        f.selector->fill_vertices_selected();
        EXPECT_EQ(f.selection.edges, definition(f.kernel(), c.vertices)) << c.name;
        EXPECT_EQ(f.selection.vertices, c.vertices) << c.name;
    }
}
