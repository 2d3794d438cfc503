#include "FacetryMeshTriangulator.h"

#include "FacetryMesh.h"
#include "ltu_statusobserver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

using Polygon = std::vector<Vec3>;
using Triangles = std::vector<FaceT<VertexHandle>>;

Vec3 xy(float x, float y)
{
    return Vec3(x, y, 0.0f);
}

// The signed area of a triangle in the xy plane, positive when counter-clockwise.
float signedArea(const Vec3 &a, const Vec3 &b, const Vec3 &c)
{
    return 0.5f * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

// Whether p lies strictly inside the counter-clockwise triangle (a, b, c).
bool strictlyInside(const Vec3 &a, const Vec3 &b, const Vec3 &c, const Vec3 &p)
{
    return signedArea(a, b, p) > 0.0f && signedArea(b, c, p) > 0.0f && signedArea(c, a, p) > 0.0f;
}

// One progress report as a status observer receives it.
struct Event
{
    std::string what;
    double current = 0.0;
    double total = 0.0;

    bool operator==(const Event &other) const
    {
        return what == other.what && current == other.current && total == other.total;
    }
};

void PrintTo(const Event &event, std::ostream *os)
{
    *os << event.what << " (" << event.current << ", " << event.total << ")";
}

Event progress(double fraction)
{
    return {"progress", fraction, fraction};
}

const Event started {"started"};
const Event operation {"operation", 1.0};
const Event status {"status Triangulating..."};
const Event completed {"completed"};

class RecordingObserver : public VAZevir::StatusObserver
{
public:
    void started() override { events.push_back({"started"}); }
    void statusChanged(const QString &text) override
    {
        events.push_back({"status " + text.toStdString()});
    }
    void operationStarted(double share) override { events.push_back({"operation", share}); }
    void completePercentChanged(double current, double total) override
    {
        events.push_back({"progress", current, total});
    }
    void completed() override { events.push_back({"completed"}); }
    bool cancelationRequested() override { return false; }

    std::vector<Event> events;
};

// A mesh built from positions and faces given as vertex indices.
class MeshBuilder
{
public:
    explicit MeshBuilder(const Polygon &positions)
        : mesh(new Mesh)
    {
        for (const Vec3 &p : positions)
            vertices.push_back(mesh->addVertex(p));
    }

    FaceHandle addFace(const std::vector<int> &corners)
    {
        std::vector<VertexHandle> handles;
        for (int c : corners)
            handles.push_back(vertices[static_cast<size_t>(c)]);
        const FaceHandle face = mesh->addFace(handles);
        EXPECT_TRUE(face.isValid());
        return face;
    }

    SharedPointer<Mesh> mesh;
    std::vector<VertexHandle> vertices;
};

float faceArea(const Mesh &mesh, int face)
{
    const FaceT<VertexHandle> corners = mesh.face(face);
    float area = 0.0f;
    for (int c = 1; c + 1 < corners.vertexCount(); ++c) {
        area += signedArea(
            mesh.vertex(corners.v(0)), mesh.vertex(corners.v(c)), mesh.vertex(corners.v(c + 1)));
    }
    return area;
}

// The faces added since `firstNew`, each checked to be a triangle.
std::vector<int> newTriangles(const Mesh &mesh, int firstNew)
{
    std::vector<int> faces;
    for (int f = firstNew; f < mesh.faceCount(); ++f) {
        EXPECT_EQ(mesh.face(f).vertexCount(), 3);
        faces.push_back(f);
    }
    return faces;
}

bool sameTriangle(const FaceT<VertexHandle> &face, const std::vector<VertexHandle> &expected)
{
    return face.vertexCount() == 3 && face.v(0) == expected[0] && face.v(1) == expected[1]
        && face.v(2) == expected[2];
}

// Reported triangles name no mesh face.
void expectNoFaceHandles(const Triangles &triangles)
{
    for (const FaceT<VertexHandle> &t : triangles)
        EXPECT_FALSE(t.handle().isValid());
}

// Checks the points appended by triangulate3 against a polygon that runs counter-clockwise in
// the xy plane: (corners - 2) triangles, none inverted, together exactly as large as the polygon.
void expectCovers(const Polygon &polygon, const Polygon &points, float expectedArea)
{
    ASSERT_EQ(points.size(), 3 * (polygon.size() - 2));
    float total = 0.0f;
    for (size_t t = 0; t < points.size(); t += 3) {
        const float area = signedArea(points[t], points[t + 1], points[t + 2]);
        EXPECT_GE(area, 0.0f) << "triangle " << t / 3 << " is inverted";
        total += area;
    }
    EXPECT_NEAR(total, expectedArea, 1e-5f);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Point polygons

TEST(TriangulatePoints, SmallPolygonsFollowFixedRules)
{
    const Polygon quad {xy(0, 0), xy(2, 0), xy(2, 2), xy(0, 2)};
    // Reflex at corner 1: the diagonal from corner 0 to corner 2 runs outside the quad.
    const Polygon dart {xy(-10, -10), xy(0, -2), xy(10, -10), xy(0, 0)};
    struct Case
    {
        const char *name;
        Polygon polygon;
        std::vector<int> expected; // indices into the polygon, three per triangle
    };
    const std::vector<Case> cases {
        {"no point", {}, {}},
        {"one point", {xy(1, 1)}, {}},
        {"two points", {xy(0, 0), xy(1, 0)}, {}},
        {"triangle", {xy(0, 0), xy(1, 0), xy(0, 1)}, {0, 1, 2}},
        {"convex quad", quad, {0, 1, 2, 0, 2, 3}},
        {"non-convex quad", dart, {0, 1, 2, 0, 2, 3}},
    };
    const MeshTriangulator triangulator;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Polygon out {xy(7, 7)};
        triangulator.triangulate3(c.polygon, out);
        ASSERT_EQ(out.size(), c.expected.size() + 1);
        EXPECT_EQ(out[0], xy(7, 7)) << "existing entries must be kept";
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(out[i + 1], c.polygon[static_cast<size_t>(c.expected[i])]) << i;
    }
}

TEST(TriangulatePoints, SharpestCornerIsClippedFirst)
{
    // A convex kite whose corner at (10, 0) has by far the smallest angle (cosine 80/82).
    const Polygon kite {xy(0, 0), xy(1, -1), xy(10, 0), xy(1, 1), xy(0, 1)};
    Polygon out;
    MeshTriangulator().triangulate3(kite, out);
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(out[0], kite[1]);
    EXPECT_EQ(out[1], kite[2]);
    EXPECT_EQ(out[2], kite[3]);
    expectCovers(kite, out, 10.5f);
}

TEST(TriangulatePoints, ConcaveAndCollinearPolygonsAreCutIntoInnerTriangles)
{
    struct Case
    {
        const char *name;
        Polygon polygon;
        float area;
    };
    const std::vector<Case> cases {
        {"L-shape", {xy(0, 0), xy(2, 0), xy(2, 1), xy(1, 1), xy(1, 2), xy(0, 2)}, 3.0f},
        {"U-shape",
            {xy(0, 0), xy(3, 0), xy(3, 2), xy(2, 2), xy(2, 1), xy(1, 1), xy(1, 2), xy(0, 2)}, 5.0f},
        {"collinear points on one side",
            {xy(0, 0), xy(1, 0), xy(2, 0), xy(3, 0), xy(3, 1), xy(0, 1)}, 3.0f},
        // The corner sums over the first triples are dominated by the reflex corner at (0, -2):
        // taken as they are, they would make that corner an ear tip outside the polygon.
        {"chevron", {xy(-10, -10), xy(0, -2), xy(10, -10), xy(5, -5), xy(0, 0)}, 20.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Polygon out;
        MeshTriangulator().triangulate3(c.polygon, out);
        expectCovers(c.polygon, out, c.area);
        for (size_t t = 0; t < out.size(); t += 3) {
            EXPECT_GT(signedArea(out[t], out[t + 1], out[t + 2]), 0.0f) << "degenerate " << t;
            for (const Vec3 &corner : c.polygon)
                EXPECT_FALSE(strictlyInside(out[t], out[t + 1], out[t + 2], corner)) << t;
        }
    }
}

TEST(TriangulatePoints, OutlinesWithoutEarsAreStillCoveredWhole)
{
    struct Case
    {
        const char *name;
        Polygon polygon;
        float area;
    };
    const Vec3 a = xy(0, 0), b = xy(1, 0), c = xy(1, 1), d = xy(0, 1);
    const std::vector<Case> cases {
        // Every corner has a zero-length edge, so no corner is convex: no ear at all.
        {"every corner doubled", {a, a, b, b, c, c, d, d}, 1.0f},
        // One ear at the single corner, then only doubled corners remain.
        {"all but one corner doubled", {a, b, b, c, c, d, d}, 1.0f},
        {"all corners on one line", {xy(0, 0), xy(1, 0), xy(2, 0), xy(3, 0), xy(4, 0)}, 0.0f},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        Polygon out;
        MeshTriangulator().triangulate3(test.polygon, out);
        expectCovers(test.polygon, out, test.area);
    }
}

// ---------------------------------------------------------------------------------------------
// One face in place

TEST(TriangulateFaceInPlace, QuadIsReplacedByTwoTriangles)
{
    MeshBuilder built({xy(0, 0), xy(1, 0), xy(1, 1), xy(0, 1)});
    const FaceHandle quad = built.addFace({0, 1, 2, 3});

    MeshTriangulator().triangulate(built.mesh, quad);

    const Mesh &mesh = built.mesh.reference();
    EXPECT_TRUE(mesh.faceStatus(quad).deleted());
    ASSERT_EQ(mesh.faceCount(), 3) << "the deleted quad stays until garbage collection";
    EXPECT_EQ(mesh.vertexCount(), 4);
    // All four corners are right angles: the first ear (tip at corner 1) is taken.
    const std::vector<VertexHandle> &v = built.vertices;
    EXPECT_TRUE(sameTriangle(mesh.face(1), {v[0], v[1], v[2]}));
    EXPECT_TRUE(sameTriangle(mesh.face(2), {v[0], v[2], v[3]}));
}

TEST(TriangulateFaceInPlace, ConcaveQuadGetsNoTriangleOutsideIt)
{
    // A chevron whose reflex corner (0, -2) outweighs the convex ones in the corner sums taken
    // from corner 0; clipping it as the tip would fold a triangle over the outside.
    MeshBuilder built({xy(0, 0), xy(-10, -10), xy(0, -2), xy(10, -10)});
    const FaceHandle chevron = built.addFace({0, 1, 2, 3});
    ASSERT_EQ(built.mesh->face(chevron).v(0), built.vertices[0]);

    MeshTriangulator().triangulate(built.mesh, chevron);

    const Mesh &mesh = built.mesh.reference();
    const std::vector<int> triangles = newTriangles(mesh, 1);
    ASSERT_EQ(triangles.size(), 2u);
    float total = 0.0f;
    for (int f : triangles) {
        EXPECT_GT(faceArea(mesh, f), 0.0f) << "face " << f << " is inverted";
        total += faceArea(mesh, f);
    }
    EXPECT_FLOAT_EQ(total, 20.0f);
}

TEST(TriangulateFaceInPlace, FaceWithoutEarsKeepsItsWholeArea)
{
    // A unit square whose every corner is two vertices at the same place.
    MeshBuilder built(
        {xy(0, 0), xy(0, 0), xy(1, 0), xy(1, 0), xy(1, 1), xy(1, 1), xy(0, 1), xy(0, 1)});
    const FaceHandle face = built.addFace({0, 1, 2, 3, 4, 5, 6, 7});

    MeshTriangulator().triangulate(built.mesh, face);

    const Mesh &mesh = built.mesh.reference();
    const std::vector<int> triangles = newTriangles(mesh, 1);
    ASSERT_EQ(triangles.size(), 6u);
    float total = 0.0f;
    for (int f : triangles) {
        EXPECT_GE(faceArea(mesh, f), 0.0f);
        total += faceArea(mesh, f);
    }
    EXPECT_FLOAT_EQ(total, 1.0f);
}

TEST(TriangulateFaceInPlace, TexCoordsAndIdsAreCarriedOver)
{
    MeshBuilder built({xy(0, 0), xy(2, 0), xy(3, 1), xy(1, 3), xy(-1, 1)});
    const FaceHandle pentagon = built.addFace({0, 1, 2, 3, 4});
    Mesh &mesh = built.mesh.reference();
    auto uvOf = [](int vertex) { return Vec3(0.1f * vertex, 1.0f - 0.2f * vertex, 0.0f); };
    for (int v = 0; v < 5; ++v)
        mesh.setVertexTexCoord(v, pentagon.idx(), uvOf(v));
    mesh.setTextureId(pentagon.idx(), 2);
    mesh.setMaterialId(pentagon.idx(), 3);
    StatusInfo selected;
    selected.setSelected(true);
    mesh.setFaceStatus(pentagon, selected);

    MeshTriangulator().triangulate(built.mesh, pentagon);

    const std::vector<int> triangles = newTriangles(mesh, 1);
    ASSERT_EQ(triangles.size(), 3u);
    for (int f : triangles) {
        SCOPED_TRACE(f);
        EXPECT_EQ(mesh.textureId(f), 2);
        EXPECT_EQ(mesh.materialId(f), 3);
        EXPECT_FALSE(mesh.faceStatus(f).selected());
        const FaceT<VertexHandle> corners = mesh.face(f);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(mesh.vertexTexCoord(corners.v(c).idx(), f), uvOf(corners.v(c).idx()));
    }
}

TEST(TriangulateFaceInPlace, TrianglesAndUnusableHandlesAreLeftAlone)
{
    MeshBuilder built({xy(0, 0), xy(1, 0), xy(1, 1), xy(0, 1), xy(2, 0)});
    const FaceHandle triangle = built.addFace({1, 4, 2});
    const FaceHandle quad = built.addFace({0, 1, 2, 3});
    built.mesh->deleteFace(quad, false);
    const MeshTriangulator triangulator;

    for (const FaceHandle &face : {triangle, quad, FaceHandle(), FaceHandle(2)}) {
        SCOPED_TRACE(face.idx());
        triangulator.triangulate(built.mesh, face);
        EXPECT_EQ(built.mesh->faceCount(), 2);
        EXPECT_FALSE(built.mesh->faceStatus(triangle).deleted());

        Triangles reported;
        triangulator.triangulate2(built.mesh, face, reported);
        if (face == triangle) {
            ASSERT_EQ(reported.size(), 1u);
            expectNoFaceHandles(reported);
            EXPECT_TRUE(sameTriangle(
                reported[0], {built.vertices[1], built.vertices[4], built.vertices[2]}));
        } else {
            EXPECT_TRUE(reported.empty());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Whole meshes and face lists

namespace {

// Three faces sharing edges: quad A (material 1), triangle B (material 2) and pentagon C
// (material 3) with a collinear corner at (1, 1); all counter-clockwise seen from +z.
//
//   7-------6
//   |   C   |
//   4---3---5
//   | A | B      (B is the triangle 1, 2, 3)
//   0---1---2
struct ThreeFaceMesh
{
    ThreeFaceMesh()
        : built({xy(0, 0), xy(1, 0), xy(2, 0), xy(1, 1), xy(0, 1), xy(2, 1), xy(2, 2), xy(0, 2)})
    {
        a = built.addFace({0, 1, 3, 4});
        b = built.addFace({1, 2, 3});
        c = built.addFace({4, 3, 5, 6, 7});
        built.mesh->setMaterialId(a.idx(), 1);
        built.mesh->setMaterialId(b.idx(), 2);
        built.mesh->setMaterialId(c.idx(), 3);
    }

    VertexHandle v(int i) const { return built.vertices[static_cast<size_t>(i)]; }

    // Only triangles, none deleted, each facing up, the materials counted per id 1, 2 and 3
    // as given, and together as large as the three polygons.
    void expectTriangulated(int faceCount, const std::vector<int> &perMaterial) const
    {
        const Mesh &mesh = built.mesh.reference();
        ASSERT_EQ(mesh.faceCount(), faceCount);
        EXPECT_EQ(mesh.vertexCount(), 8);
        std::vector<int> counted(3, 0);
        float total = 0.0f;
        for (int f = 0; f < mesh.faceCount(); ++f) {
            SCOPED_TRACE(f);
            EXPECT_FALSE(mesh.faceStatus(f).deleted());
            EXPECT_EQ(mesh.face(f).vertexCount(), 3);
            const int material = mesh.materialId(f);
            ASSERT_GE(material, 1);
            ASSERT_LE(material, 3);
            ++counted[static_cast<size_t>(material - 1)];
            EXPECT_GT(faceArea(mesh, f), 0.0f);
            total += faceArea(mesh, f);
            EXPECT_EQ(mesh.faceNormal(f), Vec3(0, 0, 1));
        }
        EXPECT_EQ(counted, perMaterial);
        EXPECT_FLOAT_EQ(total, 3.5f);
    }

    MeshBuilder built;
    FaceHandle a, b, c;
};

} // namespace

TEST(TriangulateMesh, WholeMeshInPlaceSplitsEveryPolygon)
{
    RecordingObserver recorder;
    for (RecordingObserver *observer : {&recorder, static_cast<RecordingObserver *>(nullptr)}) {
        SCOPED_TRACE(observer ? "recording observer" : "no observer");
        const ThreeFaceMesh three;
        MeshTriangulator().triangulate(three.built.mesh, observer);
        // A gives 2 triangles, B stays, C gives 3; the deleted polygons are collected.
        three.expectTriangulated(6, {2, 1, 3});
    }
    const std::vector<Event> expected {started, operation, status, progress(0.0),
        progress(1.0 / 3.0), progress(2.0 / 3.0), completed};
    EXPECT_EQ(recorder.events, expected);
}

TEST(TriangulateMesh, FaceListInPlaceSplitsOnlyTheListedFaces)
{
    const ThreeFaceMesh three;
    RecordingObserver recorder;
    MeshTriangulator().triangulate(three.built.mesh, {three.c, three.b}, &recorder);

    // A stays the one quad, of material 1; C gives 3 triangles and B stays.
    const Mesh &mesh = three.built.mesh.reference();
    ASSERT_EQ(mesh.faceCount(), 5);
    int quads = 0;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.face(f).vertexCount() == 4) {
            ++quads;
            EXPECT_EQ(mesh.materialId(f), 1);
        }
    }
    EXPECT_EQ(quads, 1);
    const std::vector<Event> expected {
        started, operation, status, progress(0.0), progress(0.5), completed};
    EXPECT_EQ(recorder.events, expected);
}

TEST(TriangulateMesh, InPlaceSkipsDeletedFacesAndStillCollectsAndRefreshesNormals)
{
    {
        // An empty list splits nothing, but an earlier deletion is collected and every face
        // normal is recomputed.
        ThreeFaceMesh three;
        Mesh &mesh = three.built.mesh.reference();
        mesh.deleteFace(three.a, false);
        mesh.setFaceNormal(three.b, Vec3(1, 0, 0));

        RecordingObserver recorder;
        MeshTriangulator().triangulate(three.built.mesh, {}, &recorder);
        ASSERT_EQ(mesh.faceCount(), 2);
        for (int f = 0; f < 2; ++f)
            EXPECT_EQ(mesh.faceNormal(f), Vec3(0, 0, 1));
        const std::vector<Event> expected {started, operation, status, completed};
        EXPECT_EQ(recorder.events, expected);
    }
    {
        // A face deleted before a whole-mesh pass is not split again: only C's 3 triangles and
        // B remain.
        const ThreeFaceMesh three;
        three.built.mesh->deleteFace(three.a, false);
        MeshTriangulator().triangulate(three.built.mesh, nullptr);
        EXPECT_EQ(three.built.mesh->faceCount(), 4);
    }
}

TEST(TriangulateMesh, ReportingLeavesTheMeshAlone)
{
    const ThreeFaceMesh three;
    const Mesh &mesh = three.built.mesh.reference();
    auto v = [&](int i) { return three.v(i); };

    RecordingObserver recorder;
    Triangles all {FaceT<VertexHandle>(v(0), v(0), v(0))};
    MeshTriangulator().triangulate2(three.built.mesh, all, &recorder);

    EXPECT_EQ(mesh.faceCount(), 3);
    EXPECT_EQ(mesh.face(three.a).vertexCount(), 4);
    ASSERT_EQ(all.size(), 7u) << "appended after the existing entry";
    EXPECT_TRUE(sameTriangle(all[1], {v(0), v(1), v(3)}));
    EXPECT_TRUE(sameTriangle(all[2], {v(0), v(3), v(4)}));
    EXPECT_TRUE(sameTriangle(all[3], {v(1), v(2), v(3)}));
    // C: three triangles of its own corners, none inverted, together as large as C.
    float areaOfC = 0.0f;
    expectNoFaceHandles(all);
    for (size_t t = 4; t < 7; ++t) {
        const float area = signedArea(
            mesh.vertex(all[t].v(0)), mesh.vertex(all[t].v(1)), mesh.vertex(all[t].v(2)));
        EXPECT_GT(area, 0.0f);
        areaOfC += area;
    }
    EXPECT_FLOAT_EQ(areaOfC, 2.0f);
    const std::vector<Event> expected {started, operation, status, progress(0.0),
        progress(1.0 / 3.0), progress(2.0 / 3.0), completed};
    EXPECT_EQ(recorder.events, expected);

    // The list form follows the list's order; here without an observer.
    Triangles listed;
    MeshTriangulator().triangulate2(three.built.mesh, {three.b, three.a}, listed, nullptr);
    ASSERT_EQ(listed.size(), 3u);
    expectNoFaceHandles(listed);
    EXPECT_TRUE(sameTriangle(listed[0], {v(1), v(2), v(3)}));
    EXPECT_TRUE(sameTriangle(listed[1], {v(0), v(1), v(3)}));
    EXPECT_TRUE(sameTriangle(listed[2], {v(0), v(3), v(4)}));
    EXPECT_EQ(mesh.faceCount(), 3);
}
