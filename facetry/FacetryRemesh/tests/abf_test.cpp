// The angle-based flattening: hand-computed charts of small regions, the normalisation, the
// orientation, pieces laid side by side, and the pieces that keep their UVs (closed, degenerate,
// non-finite) with the warning that says so.

#include "FacetryABF.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryShared.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

const float Tolerance = 1e-5f;
// The UV every corner starts with, so that unwritten corners show.
const Facetry::Vec3 Untouched(-3.0f, 7.0f, 0.0f);

MeshPtr makeMesh(
    const std::vector<Facetry::Vec3> &points, const std::vector<std::vector<int>> &faces)
{
    MeshPtr mesh(new Facetry::Mesh);
    for (const Facetry::Vec3 &p : points)
        mesh->addVertex(p);
    for (const std::vector<int> &face : faces) {
        std::vector<Facetry::VertexHandle> corners;
        for (int v : face)
            corners.emplace_back(v);
        EXPECT_TRUE(mesh->addFace(corners).isValid());
    }
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(f);
        for (int j = 0; j < corners.vertexCount(); ++j)
            mesh->setVertexTexCoord(corners.v(j).idx(), f, Untouched);
    }
    return mesh;
}

// The unit square (0, 0) - (1, 1) in z = 0 (vertices 0 to 3, counter-clockwise about +z) split
// into four triangles around its centre, vertex 4 at height h, moved by (dx, 0, 0); vertex
// indices start at first.
void addSquareFan(
    std::vector<Facetry::Vec3> &points, std::vector<std::vector<int>> &faces, float h, float dx)
{
    const int first = int(points.size());
    points.insert(points.end(),
        {Facetry::Vec3(dx, 0, 0), Facetry::Vec3(dx + 1, 0, 0), Facetry::Vec3(dx + 1, 1, 0),
            Facetry::Vec3(dx, 1, 0), Facetry::Vec3(dx + 0.5f, 0.5f, h)});
    for (int i = 0; i < 4; ++i)
        faces.push_back({first + i, first + (i + 1) % 4, first + 4});
}

std::vector<int> allFaces(const Facetry::Mesh &mesh)
{
    std::vector<int> ids(size_t(mesh.faceCount()));
    for (int f = 0; f < mesh.faceCount(); ++f)
        ids[size_t(f)] = f;
    return ids;
}

// Flattens the listed faces of mesh in place (its copy as the geometry).
bool flatten(const MeshPtr &mesh, const std::vector<int> &ids)
{
    Facetry::Mesh geometry(*mesh);
    return directABF(nullptr, &mesh->getMeshData().data(), &geometry.getMeshData().data(), ids);
}

// The UV of vertex v, the same at every corner of the listed faces (checked).
Facetry::Vec3 vertexUv(const Facetry::Mesh &mesh, int v, const std::vector<int> &faces)
{
    bool found = false;
    Facetry::Vec3 uv(0, 0, 0);
    for (int f : faces) {
        if (mesh.halfedgeIdx(v, f) < 0)
            continue;
        const Facetry::Vec3 corner = mesh.vertexTexCoord(v, f);
        if (found) {
            EXPECT_EQ(corner, uv) << "vertex " << v << " face " << f;
        }
        uv = corner;
        found = true;
    }
    EXPECT_TRUE(found) << "vertex " << v;
    return uv;
}

void expectUv(const Facetry::Mesh &mesh, int v, const std::vector<int> &faces, float u, float w)
{
    const Facetry::Vec3 uv = vertexUv(mesh, v, faces);
    EXPECT_NEAR(uv[0], u, Tolerance) << "vertex " << v;
    EXPECT_NEAR(uv[1], w, Tolerance) << "vertex " << v;
}

// The box of every corner UV of the listed faces.
void uvBox(const Facetry::Mesh &mesh, const std::vector<int> &faces, float &minU, float &minV,
    float &maxU, float &maxV)
{
    minU = minV = 1e30f;
    maxU = maxV = -1e30f;
    for (int f : faces) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(f);
        for (int j = 0; j < corners.vertexCount(); ++j) {
            const Facetry::Vec3 uv = mesh.vertexTexCoord(corners.v(j).idx(), f);
            minU = std::min(minU, uv[0]);
            minV = std::min(minV, uv[1]);
            maxU = std::max(maxU, uv[0]);
            maxV = std::max(maxV, uv[1]);
        }
    }
}

// Twice the signed area of the chart triangle of face f (corners in the face's order).
float chartArea(const Facetry::Mesh &mesh, int f)
{
    const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(f);
    const Facetry::Vec3 a = mesh.vertexTexCoord(corners.v(0).idx(), f);
    const Facetry::Vec3 b = mesh.vertexTexCoord(corners.v(1).idx(), f);
    const Facetry::Vec3 c = mesh.vertexTexCoord(corners.v(2).idx(), f);
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// The square fan flat (h = 0) and as a symmetric pyramid give one chart. The centroid's farthest
// vertex is corner 0 (the scan starts at the centre and switches only on a strictly greater
// distance); the farthest from corner 0 is corner 2: the diagonal 0-2 is pinned at (0, 0), (0, 1),
// so the square turns by 45 degrees with corners 1 and 3 at (-0.5, 0.5) and (0.5, 0.5) or the other
// way round. The chart runs against the faces (counter-clockwise about +z in 3D, clockwise in the
// chart), which puts corner 1 left: normalised, 0 (0.5, 0), 1 (0, 0.5), 2 (0.5, 1), 3 (1, 0.5),
// the centre (0.5, 0.5). The pyramid's apex angles are rescaled to 90 degrees each and the
// correction brings each base angle to 45 degrees, the flat square's angles.
TEST(AngleBasedFlattening, SquareFanBecomesTheTurnedSquare)
{
    for (float h : {0.0f, 0.5f, 2.0f}) {
        std::vector<Facetry::Vec3> points;
        std::vector<std::vector<int>> faces;
        addSquareFan(points, faces, h, 0.0f);
        const MeshPtr mesh = makeMesh(points, faces);
        const std::vector<int> ids = allFaces(*mesh);
        ASSERT_TRUE(flatten(mesh, ids)) << h;
        expectUv(*mesh, 0, ids, 0.5f, 0.0f);
        expectUv(*mesh, 1, ids, 0.0f, 0.5f);
        expectUv(*mesh, 2, ids, 0.5f, 1.0f);
        expectUv(*mesh, 3, ids, 1.0f, 0.5f);
        expectUv(*mesh, 4, ids, 0.5f, 0.5f);
        for (int f : ids)
            EXPECT_LT(chartArea(*mesh, f), 0.0f) << "face " << f << " h " << h;
    }
}

// The triangle (0, 0, 0), (2, 0, 0), (0, 1, 0): the centroid (2/3, 1/3, 0) lies farthest from
// (2, 0, 0) (17/9 against 5/9 and 8/9), and (0, 1, 0) farthest from that (5 against 4): the
// hypotenuse is pinned, (2, 0, 0) at (0, 0) as it has the smaller chart number, (0, 1, 0) at
// (0, 1). The right angle then lies 2 / sqrt(5) from (0, 0) and 1 / sqrt(5) from (0, 1), on the
// side that makes the chart clockwise: (0.4, 0.8). The box is 0.4 x 1, already normalised.
TEST(AngleBasedFlattening, RightTriangleAsComputedByHand)
{
    const MeshPtr mesh = makeMesh(
        {Facetry::Vec3(0, 0, 0), Facetry::Vec3(2, 0, 0), Facetry::Vec3(0, 1, 0)}, {{0, 1, 2}});
    // Chart numbers follow the face's corner order from its first corner.
    const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(0);
    int at1 = -1;
    int at2 = -1;
    for (int j = 0; j < 3; ++j) {
        if (corners.v(j).idx() == 1)
            at1 = j;
        if (corners.v(j).idx() == 2)
            at2 = j;
    }
    ASSERT_LT(at1, at2);
    ASSERT_TRUE(flatten(mesh, {0}));
    expectUv(*mesh, 1, {0}, 0.0f, 0.0f);
    expectUv(*mesh, 2, {0}, 0.0f, 1.0f);
    expectUv(*mesh, 0, {0}, 0.4f, 0.8f);
}

// A 2 x 1 rectangle listed as one quad is triangulated in the working mesh only: the target keeps
// its quad, whose four corners form the rectangle again (sides 2 : 1, right angles).
TEST(AngleBasedFlattening, QuadKeepsItsFourCorners)
{
    const MeshPtr mesh = makeMesh({Facetry::Vec3(0, 0, 0), Facetry::Vec3(2, 0, 0),
                                      Facetry::Vec3(2, 1, 0), Facetry::Vec3(0, 1, 0)},
        {{0, 1, 2, 3}});
    ASSERT_TRUE(flatten(mesh, {0}));
    ASSERT_EQ(mesh->faceCount(), 1);
    ASSERT_EQ(mesh->face(0).vertexCount(), 4);
    std::vector<Facetry::Vec3> uv;
    for (int v = 0; v < 4; ++v)
        uv.push_back(mesh->vertexTexCoord(v, 0));
    const auto distance = [&](int a, int b) {
        return std::hypot(uv[size_t(a)][0] - uv[size_t(b)][0], uv[size_t(a)][1] - uv[size_t(b)][1]);
    };
    EXPECT_NEAR(distance(0, 1), 2 * distance(1, 2), Tolerance);
    EXPECT_NEAR(distance(2, 3), distance(0, 1), Tolerance);
    EXPECT_NEAR(distance(3, 0), distance(1, 2), Tolerance);
    EXPECT_NEAR(distance(0, 2), distance(1, 3), Tolerance);
}

// Whatever the region, the chart's box starts at (0, 0) and its longer side is 1.
TEST(AngleBasedFlattening, ChartsAreNormalised)
{
    struct Case
    {
        const char *name;
        std::vector<Facetry::Vec3> points;
        std::vector<std::vector<int>> faces;
    };
    std::vector<Case> cases;
    cases.push_back({"thin triangle",
        {Facetry::Vec3(0, 0, 0), Facetry::Vec3(10, 0, 0), Facetry::Vec3(3, 0.5f, 0)}, {{0, 1, 2}}});
    cases.push_back({"tilted quad",
        {Facetry::Vec3(0, 0, 0), Facetry::Vec3(3, 0, 1), Facetry::Vec3(3, 2, 1),
            Facetry::Vec3(0, 2, 0)},
        {{0, 1, 2, 3}}});
    {
        // A 3 x 2 sheet of quads bent upwards along y: two interior vertices.
        Case sheet {"bent sheet", {}, {}};
        for (int j = 0; j <= 2; ++j) {
            for (int i = 0; i <= 3; ++i)
                sheet.points.emplace_back(float(i), float(j), 0.3f * float(j * j));
        }
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 3; ++i) {
                const int a = 4 * j + i;
                sheet.faces.push_back({a, a + 1, a + 5, a + 4});
            }
        }
        cases.push_back(sheet);
    }
    {
        Case pyramid {"low pyramid", {}, {}};
        addSquareFan(pyramid.points, pyramid.faces, 0.2f, 5.0f);
        cases.push_back(pyramid);
    }
    for (const Case &c : cases) {
        const MeshPtr mesh = makeMesh(c.points, c.faces);
        const std::vector<int> ids = allFaces(*mesh);
        ASSERT_TRUE(flatten(mesh, ids)) << c.name;
        float minU, minV, maxU, maxV;
        uvBox(*mesh, ids, minU, minV, maxU, maxV);
        EXPECT_NEAR(minU, 0.0f, Tolerance) << c.name;
        EXPECT_NEAR(minV, 0.0f, Tolerance) << c.name;
        EXPECT_NEAR(std::max(maxU - minU, maxV - minV), 1.0f, Tolerance) << c.name;
        EXPECT_LE(std::min(maxU, maxV), 1.0f + Tolerance) << c.name;
        // Every chart triangle of a flat-enough region keeps its orientation against the face.
        for (int f : ids) {
            if (mesh->face(f).vertexCount() == 3)
                EXPECT_LT(chartArea(*mesh, f), 0.0f) << c.name << " face " << f;
        }
    }
}

// Two separate square fans: each is flattened alone into the turned unit square, and the row
// puts them side by side in the order of their first listed face, 0.05 apart: the row is 2.05
// wide and 1 high, so both are scaled by 1 / 2.05, the second moved right by 1.05 first. Here the
// right-hand fan (vertices 5 to 9) is listed first, so it comes first in the row.
TEST(AngleBasedFlattening, SeparatePiecesLieSideBySide)
{
    std::vector<Facetry::Vec3> points;
    std::vector<std::vector<int>> faces;
    addSquareFan(points, faces, 0.0f, 0.0f);
    addSquareFan(points, faces, 0.3f, 4.0f);
    const MeshPtr mesh = makeMesh(points, faces);
    const std::vector<int> ids = {4, 5, 6, 7, 0, 1, 2, 3};
    ASSERT_TRUE(flatten(mesh, ids));
    const float scale = 1.0f / 2.05f;
    const float turned[5][2] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}, {0.5f, 0.5f}};
    for (int v = 0; v < 5; ++v) {
        expectUv(*mesh, 5 + v, ids, turned[v][0] * scale, turned[v][1] * scale);
        expectUv(*mesh, v, ids, (turned[v][0] + 1.05f) * scale, turned[v][1] * scale);
    }
    // Nothing overlaps: the first piece ends left of where the second begins.
    float minU, minV, maxU, maxV;
    uvBox(*mesh, {4, 5, 6, 7}, minU, minV, maxU, maxV);
    const float firstRight = maxU;
    uvBox(*mesh, {0, 1, 2, 3}, minU, minV, maxU, maxV);
    EXPECT_GT(minU - firstRight, 0.04f * scale);
}

class AngleBasedFlatteningWarnings : public WarningCollectingTest
{ };

// A closed cube listed whole has no boundary: its corners keep their UVs, and the warning names
// the piece's face count. An open square fan listed with it is still flattened, alone in its row.
TEST_F(AngleBasedFlatteningWarnings, ClosedPieceKeepsItsUvs)
{
    std::vector<Facetry::Vec3> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
    std::vector<std::vector<int>> faces
        = {{0, 2, 3, 1}, {0, 1, 5, 4}, {3, 7, 5, 1}, {3, 2, 6, 7}, {6, 2, 0, 4}, {6, 4, 5, 7}};
    // The fan: vertices 8 to 12, faces 6 to 9.
    addSquareFan(points, faces, 0.0f, 3.0f);
    const MeshPtr mesh = makeMesh(points, faces);

    EXPECT_FALSE(flatten(mesh, {0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings().first().contains(QStringLiteral("piece of 6 faces")))
        << warnings().first().toStdString();
    for (int f = 0; f < 6; ++f) {
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(mesh->vertexTexCoord(mesh->face(f).v(j).idx(), f), Untouched);
    }

    warnings().clear();
    const std::vector<int> both = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(flatten(mesh, both));
    EXPECT_EQ(warnings().size(), 1);
    const std::vector<int> fan = {6, 7, 8, 9};
    expectUv(*mesh, 8, fan, 0.5f, 0.0f);
    expectUv(*mesh, 10, fan, 0.5f, 1.0f);
    expectUv(*mesh, 12, fan, 0.5f, 0.5f);
    EXPECT_EQ(mesh->vertexTexCoord(0, 0), Untouched);
}

// What writes nothing: an empty list or one of faces the mesh does not have (nothing to flatten),
// a piece whose vertices all coincide, and a piece whose layout is not finite (collinear corners
// give zero sines). The two failing pieces warn and answer false.
TEST_F(AngleBasedFlatteningWarnings, DegenerateInputWritesNothing)
{
    const struct
    {
        const char *name;
        std::vector<Facetry::Vec3> points;
        std::vector<int> ids;
        bool result;
        bool warns;
    } cases[] = {
        {"empty list", {Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 0, 0), Facetry::Vec3(0, 1, 0)}, {},
            true, false},
        {"bad indices", {Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 0, 0), Facetry::Vec3(0, 1, 0)},
            {-1, 1, 99}, true, false},
        {"coincident", {Facetry::Vec3(1, 2, 3), Facetry::Vec3(1, 2, 3), Facetry::Vec3(1, 2, 3)},
            {0}, false, true},
        {"collinear", {Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 0, 0), Facetry::Vec3(2, 0, 0)}, {0},
            false, true},
    };
    for (const auto &c : cases) {
        warnings().clear();
        const MeshPtr mesh = makeMesh(c.points, {{0, 1, 2}});
        EXPECT_EQ(flatten(mesh, c.ids), c.result) << c.name;
        EXPECT_EQ(warnings().size(), c.warns ? 1 : 0) << c.name;
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(mesh->vertexTexCoord(v, 0), Untouched) << c.name;
    }
}

// A triangle the working mesh refuses both ways is no chart face. The quad 0 1 2 3 has a
// neighbour across its edge 0-1 (face 1 takes the halfedge 1 -> 0) and a triangle on its diagonal
// (face 2 takes 2 -> 0): of the quad's triangles, 0 1 2 needs 2 -> 0 forwards and 1 -> 0 reversed,
// both taken, so only 0 2 3 is charted. Vertex 1 is then in no chart triangle and its corner keeps
// its UV; the other three corners get the triangle's chart.
TEST(AngleBasedFlattening, RefusedTriangleLeavesItsCornerAlone)
{
    const MeshPtr mesh = makeMesh({Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 0, 0),
                                      Facetry::Vec3(1, 1, 0), Facetry::Vec3(0, 1, 0),
                                      Facetry::Vec3(0.5f, -1, 0), Facetry::Vec3(0.5f, 0.5f, 1)},
        {{0, 1, 2, 3}, {1, 0, 4}, {2, 0, 5}});
    ASSERT_EQ(mesh->faceCount(), 3);
    ASSERT_GE(mesh->halfedgeIdx(0, 2), 0);
    EXPECT_TRUE(flatten(mesh, {0}));
    EXPECT_EQ(mesh->vertexTexCoord(1, 0), Untouched);
    // The right triangle 0 2 3 (legs 0-3 and 3-2 of length 1): its hypotenuse 0-2 is pinned and
    // the chart is the half square, 1 x 0.5 after normalisation.
    float minU = 1e30f;
    float maxU = -1e30f;
    float minV = 1e30f;
    float maxV = -1e30f;
    for (int v : {0, 2, 3}) {
        const Facetry::Vec3 uv = mesh->vertexTexCoord(v, 0);
        ASSERT_NE(uv, Untouched) << v;
        minU = std::min(minU, uv[0]);
        maxU = std::max(maxU, uv[0]);
        minV = std::min(minV, uv[1]);
        maxV = std::max(maxV, uv[1]);
    }
    EXPECT_NEAR(minU, 0.0f, Tolerance);
    EXPECT_NEAR(minV, 0.0f, Tolerance);
    EXPECT_NEAR(std::max(maxU, maxV), 1.0f, Tolerance);
    EXPECT_NEAR(std::min(maxU, maxV), 0.5f, Tolerance);
    // The neighbours are not listed and keep theirs.
    EXPECT_EQ(mesh->vertexTexCoord(4, 1), Untouched);
    EXPECT_EQ(mesh->vertexTexCoord(5, 2), Untouched);
}

// A face listed twice is flattened once: the result is that of the list without the repeat.
TEST(AngleBasedFlattening, RepeatedFacesCountOnce)
{
    std::vector<Facetry::Vec3> points;
    std::vector<std::vector<int>> faces;
    addSquareFan(points, faces, 0.0f, 0.0f);
    const MeshPtr once = makeMesh(points, faces);
    const MeshPtr twice = makeMesh(points, faces);
    ASSERT_TRUE(flatten(once, {0, 1, 2, 3}));
    ASSERT_TRUE(flatten(twice, {0, 1, 1, 2, 0, 3}));
    for (int f = 0; f < 4; ++f) {
        for (int j = 0; j < 3; ++j) {
            const int v = once->face(f).v(j).idx();
            EXPECT_EQ(twice->vertexTexCoord(v, f), once->vertexTexCoord(v, f));
        }
    }
}

// Only the listed faces' corners change; the geometry keeps its positions and faces.
TEST(AngleBasedFlattening, OtherCornersAndTheGeometryStay)
{
    std::vector<Facetry::Vec3> points;
    std::vector<std::vector<int>> faces;
    addSquareFan(points, faces, 0.4f, 0.0f);
    const MeshPtr mesh = makeMesh(points, faces);
    Facetry::Mesh geometry(*mesh);
    ASSERT_TRUE(
        directABF(nullptr, &mesh->getMeshData().data(), &geometry.getMeshData().data(), {0, 1}));
    for (int f : {2, 3}) {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(mesh->vertexTexCoord(mesh->face(f).v(j).idx(), f), Untouched);
    }
    ASSERT_EQ(geometry.faceCount(), 4);
    for (int v = 0; v < 5; ++v)
        EXPECT_EQ(geometry.vertex(v), points[size_t(v)]);
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(geometry.face(f).vertexCount(), 3);
}

} // namespace

// Regions that touch only at one vertex are charts of their own, side by side: a strip of three
// triangles without its middle one leaves two triangles joined at vertex 2. Each gets a chart of
// its own shape (no side of length 0, area of the right sign), and the two do not overlap.
TEST(AngleBasedFlattening, RegionsJoinedAtOneVertexAreSeparateCharts)
{
    struct Case
    {
        const char *what;
        std::vector<Facetry::Vec3> points;
        std::vector<std::vector<int>> faces;
    };
    const Case cases[] = {
        {"in one plane",
            {Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 0, 0), Facetry::Vec3(1, 1, 0),
                Facetry::Vec3(2, 1, 0), Facetry::Vec3(2, 2, 0)},
            {{0, 1, 2}, {2, 3, 4}}},
        {"folded",
            {Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 0, 0), Facetry::Vec3(1, 1, 0),
                Facetry::Vec3(1, 2, 1), Facetry::Vec3(1, 1, 2)},
            {{0, 1, 2}, {2, 3, 4}}},
        // Two square fans touching at a corner: vertex 2 of the first is vertex 0 of the second.
        {"two fans at a corner",
            {Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 0, 0), Facetry::Vec3(1, 1, 0),
                Facetry::Vec3(0, 1, 0), Facetry::Vec3(0.5f, 0.5f, 0), Facetry::Vec3(2, 1, 0),
                Facetry::Vec3(2, 2, 0), Facetry::Vec3(1, 2, 0), Facetry::Vec3(1.5f, 1.5f, 0)},
            {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {2, 5, 8}, {5, 6, 8}, {6, 7, 8},
                {7, 2, 8}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const MeshPtr mesh = makeMesh(c.points, c.faces);
        const std::vector<int> ids = allFaces(*mesh);
        const int half = int(ids.size()) / 2;
        std::vector<int> first(ids.begin(), ids.begin() + half);
        std::vector<int> second(ids.begin() + half, ids.end());

        ASSERT_TRUE(flatten(mesh, ids));

        for (int f : ids) {
            const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(f);
            for (int j = 0; j < 3; ++j) {
                const Facetry::Vec3 a = mesh->vertexTexCoord(corners.v(j).idx(), f);
                const Facetry::Vec3 b = mesh->vertexTexCoord(corners.v((j + 1) % 3).idx(), f);
                EXPECT_NE(a, Untouched) << "face " << f;
                EXPECT_GT(std::hypot(a[0] - b[0], a[1] - b[1]), 1e-3f) << "face " << f;
            }
            EXPECT_GT(std::fabs(chartArea(*mesh, f)), 1e-3f) << "face " << f;
        }
        // Each region's corners agree among its faces; the shared vertex has one place per region.
        for (int v = 0; v < int(c.points.size()); ++v) {
            for (const std::vector<int> *region : {&first, &second}) {
                bool used = false;
                for (int f : *region)
                    used = used || mesh->halfedgeIdx(v, f) >= 0;
                if (used)
                    vertexUv(*mesh, v, *region);
            }
        }
        float minU, minV, maxU, maxV;
        uvBox(*mesh, first, minU, minV, maxU, maxV);
        const float firstRight = maxU;
        uvBox(*mesh, second, minU, minV, maxU, maxV);
        EXPECT_GT(minU - firstRight, 0.0f);
    }
}
