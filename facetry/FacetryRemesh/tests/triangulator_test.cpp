#include "FacetryMeshTriangulator.h"

#include "FacetryMesh.h"
#include "ltu_statusobserver.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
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

// The ear clipping in its plain form: every round tests every triple of remaining corners
// against every other remaining corner and takes the first ear with the largest tip cosine.
// The triangulator must cut exactly these triangles; the float expressions are the same, so the
// same bits decide.
namespace PlainClipping {

using Point = Eigen::Vector3f;

Point clippingNormal(const std::vector<Point> &points)
{
    Point cornerSum = Point::Zero();
    for (size_t i = 0; i + 2 < points.size(); ++i) {
        const Point toPrevious = points[i] - points[i + 1];
        const Point toNext = points[i + 2] - points[i + 1];
        if (std::abs(toPrevious.normalized().dot(toNext.normalized())) >= 1.0f)
            continue;
        cornerSum += toPrevious.cross(toNext);
    }
    Point vectorArea = Point::Zero();
    for (size_t i = 1; i + 1 < points.size(); ++i)
        vectorArea += (points[i] - points[0]).cross(points[i + 1] - points[0]);
    if (cornerSum.dot(vectorArea) > 0.0f)
        cornerSum = -cornerSum;
    return cornerSum.normalized();
}

bool strictlyInside(
    const Point &normal, const Point &i, const Point &j, const Point &k, const Point &m)
{
    return normal.dot((i - j).cross(m - j)) > 0.0f && normal.dot((j - k).cross(m - k)) > 0.0f
        && normal.dot((k - i).cross(m - i)) > 0.0f;
}

std::vector<std::array<int, 3>> clipEars(const Polygon &polygon)
{
    std::vector<Point> points;
    for (const Vec3 &p : polygon)
        points.emplace_back(p[0], p[1], p[2]);
    const Point normal = clippingNormal(points);
    std::vector<int> corners;
    for (int c = 0; c < static_cast<int>(points.size()); ++c)
        corners.push_back(c);

    std::vector<std::array<int, 3>> triangles;
    while (corners.size() > 3) {
        const int count = static_cast<int>(corners.size());
        auto at = [&](int corner) -> const Point & { return points[corners[corner]]; };
        int bestEar = -1;
        float bestQuality = 0.0f;
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            const int k = (i + 2) % count;
            const Point toPrevious = at(i) - at(j);
            const Point toNext = at(k) - at(j);
            if (!(toPrevious.cross(toNext).normalized().dot(normal) > 0.0f))
                continue;
            bool blocked = false;
            for (int m = 0; m < count && !blocked; ++m) {
                if (m != i && m != j && m != k)
                    blocked = strictlyInside(normal, at(i), at(j), at(k), at(m));
            }
            if (blocked)
                continue;
            const float quality = toPrevious.normalized().dot(toNext.normalized());
            if (bestEar < 0 || quality > bestQuality) {
                bestEar = i;
                bestQuality = quality;
            }
        }
        if (bestEar < 0)
            break;
        const int tip = (bestEar + 1) % count;
        triangles.push_back({corners[bestEar], corners[tip], corners[(bestEar + 2) % count]});
        corners.erase(corners.begin() + tip);
    }
    for (size_t m = 1; m + 1 < corners.size(); ++m)
        triangles.push_back({corners[0], corners[m], corners[m + 1]});
    return triangles;
}

} // namespace PlainClipping

// Outlines for the comparison with the plain clipping, from a fixed hash so that every run
// sees the same corners.
float hashUnit(uint32_t n)
{
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return static_cast<float>(n >> 8) / 16777216.0f;
}

// Corners at increasing angles and radii between `inner` and 1: simple, mostly concave.
Polygon radialOutline(int corners, float inner, uint32_t seed)
{
    Polygon polygon;
    for (int c = 0; c < corners; ++c) {
        const float angle = 6.2831853f * (static_cast<float>(c) + 0.5f * hashUnit(seed + 2 * c))
            / static_cast<float>(corners);
        const float radius = inner + (1.0f - inner) * hashUnit(seed + 2 * c + 1);
        polygon.push_back(xy(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return polygon;
}

// A staircase and its copy shifted up: every corner a right angle, so every ear ties.
Polygon staircase(int steps)
{
    Polygon polygon;
    for (int s = 0; s < steps; ++s) {
        polygon.push_back(xy(static_cast<float>(s), static_cast<float>(s)));
        polygon.push_back(xy(static_cast<float>(s + 1), static_cast<float>(s)));
    }
    for (int s = steps - 1; s >= 0; --s) {
        polygon.push_back(xy(static_cast<float>(s + 1), static_cast<float>(s + 3)));
        polygon.push_back(xy(static_cast<float>(s), static_cast<float>(s + 3)));
    }
    return polygon;
}

// A comb of teeth of varied heights standing on a bar.
Polygon comb(int teeth)
{
    Polygon polygon {xy(0, 0), xy(2.0f * static_cast<float>(teeth), 0)};
    for (int t = teeth - 1; t >= 0; --t) {
        const float x = 2.0f * static_cast<float>(t);
        const float height = 2.0f + 6.0f * hashUnit(static_cast<uint32_t>(t));
        polygon.insert(
            polygon.end(), {xy(x + 2, height), xy(x + 1, height), xy(x + 1, 1), xy(x, 1)});
    }
    return polygon;
}

// A band wound one and a half times around the origin.
Polygon spiral(int corners)
{
    Polygon polygon;
    const int half = corners / 2;
    for (int c = 0; c < half; ++c) {
        const float t = 9.0f * static_cast<float>(c) / static_cast<float>(half);
        polygon.push_back(xy((1.0f + t) * std::cos(t), (1.0f + t) * std::sin(t)));
    }
    for (int c = half - 1; c >= 0; --c) {
        const float t = 9.0f * static_cast<float>(c) / static_cast<float>(half);
        polygon.push_back(xy((1.6f + t) * std::cos(t), (1.6f + t) * std::sin(t)));
    }
    return polygon;
}

// After every `every`-th corner, a spike out and back to it: zero-area parts and repeated points.
Polygon withSpikes(const Polygon &polygon, int every)
{
    Polygon spiked;
    for (size_t c = 0; c < polygon.size(); ++c) {
        spiked.push_back(polygon[c]);
        if (c % static_cast<size_t>(every) == 0) {
            const uint32_t seed = static_cast<uint32_t>(2 * c);
            spiked.push_back(polygon[c] + xy(hashUnit(seed) - 0.5f, hashUnit(seed + 1) - 0.5f));
            spiked.push_back(polygon[c]);
        }
    }
    return spiked;
}

// Two extra corners on every edge: collinear runs.
Polygon withCollinearRuns(const Polygon &polygon)
{
    Polygon dense;
    for (size_t c = 0; c < polygon.size(); ++c) {
        const Vec3 &from = polygon[c];
        const Vec3 &to = polygon[(c + 1) % polygon.size()];
        dense.insert(
            dense.end(), {from, from + (to - from) / 3.0f, from + (to - from) * (2.0f / 3.0f)});
    }
    return dense;
}

// Corners in no order at all: a self-crossing outline; on a grid of `cells` a side, also with
// repeated and collinear corners.
Polygon scattered(int corners, uint32_t seed, float cells = 0.0f)
{
    Polygon polygon;
    for (int c = 0; c < corners; ++c) {
        Vec3 p = xy(hashUnit(seed + 2 * c), hashUnit(seed + 2 * c + 1));
        if (cells > 0.0f)
            p = xy(std::floor(p[0] * cells), std::floor(p[1] * cells));
        polygon.push_back(p);
    }
    return polygon;
}

Polygon scaled(Polygon polygon, float factor)
{
    for (Vec3 &p : polygon)
        p *= factor;
    return polygon;
}

// Sets coordinate `axis` of every `every`-th corner, starting at `first`.
Polygon withCoordinate(Polygon polygon, size_t first, size_t every, int axis, float value)
{
    for (size_t c = first; c < polygon.size(); c += every)
        polygon[c][axis] = value;
    return polygon;
}

// The polygon tipped out of the xy plane.
Polygon tipped(Polygon polygon)
{
    for (Vec3 &p : polygon)
        p = Vec3(p[0], 0.6f * p[1], 0.8f * p[1] + 0.25f * p[0]);
    return polygon;
}

// Checks the one-face report of the polygon, as one face of a mesh, against the plain clipping
// of the face's corners.
void expectPlainClipping(const Polygon &polygon)
{
    MeshBuilder builder(polygon);
    std::vector<int> order(polygon.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    const FaceHandle face = builder.addFace(order);
    ASSERT_TRUE(face.isValid());

    // The reported triangles are in the corner order the mesh keeps for the face.
    const FaceT<VertexHandle> corners = builder.mesh->face(face);
    Polygon inFaceOrder;
    for (int i = 0; i < corners.vertexCount(); ++i)
        inFaceOrder.push_back(polygon[static_cast<size_t>(corners.v(i).idx())]);
    const std::vector<std::array<int, 3>> expected = PlainClipping::clipEars(inFaceOrder);

    Triangles triangles;
    MeshTriangulator().triangulate2(builder.mesh, face, triangles);
    ASSERT_EQ(triangles.size(), expected.size());
    for (size_t t = 0; t < expected.size(); ++t) {
        ASSERT_TRUE(sameTriangle(triangles[t],
            {corners.v(expected[t][0]), corners.v(expected[t][1]), corners.v(expected[t][2])}))
            << "triangle " << t << " of " << expected.size();
    }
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

TEST(TriangulatePoints, LargeAndDegenerateOutlinesGetThePlainClippingsTriangles)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char *name;
        Polygon polygon;
    };
    const std::vector<Case> cases {
        {"pentagon", radialOutline(5, 0.2f, 1)},
        // Corner 2 is clipped first; it lay inside the triangle (3, 7), (8, 7), (4, 0) of the
        // triple from corner 4, and so does corner 3, the next one, which keeps that triple
        // blocked.
        {"a second corner inside after the clipped one",
            {xy(4, 0), xy(9, 3), xy(4, 1), xy(5, 3), xy(3, 7), xy(8, 7)}},
        {"radial 12", radialOutline(12, 0.1f, 2)},
        {"radial 80", radialOutline(80, 0.3f, 3)},
        {"star", radialOutline(80, 0.9f, 4)},
        // Right angles everywhere: the first ear in the order must win every tie.
        {"staircase", staircase(20)},
        {"comb", comb(20)},
        {"spiral", spiral(80)},
        // An ear blocked only by a spike's tip becomes free when that tip is clipped.
        {"spikes", withSpikes(radialOutline(40, 0.3f, 5), 3)},
        {"collinear runs", withCollinearRuns(radialOutline(30, 0.4f, 6))},
        {"collinear staircase", withCollinearRuns(staircase(8))},
        {"repeated corners", withSpikes(staircase(10), 1)},
        {"self-crossing", scattered(60, 7)},
        {"self-crossing on a grid", scattered(60, 14, 5.0f)},
        {"tipped out of the plane", tipped(comb(12))},
        {"huge", scaled(radialOutline(60, 0.2f, 8), 1e30f)},
        {"near the largest float", scaled(radialOutline(60, 0.2f, 9), 3e38f)},
        {"tiny", scaled(radialOutline(60, 0.2f, 10), 1e-30f)},
        {"subnormal", scaled(radialOutline(60, 0.2f, 11), 1e-41f)},
        {"infinite corners", withCoordinate(radialOutline(60, 0.2f, 12), 5, 17, 0, infinity)},
        {"a negative infinite corner", withCoordinate(comb(10), 0, 1000, 1, -infinity)},
        {"NaN corners", withCoordinate(radialOutline(60, 0.2f, 13), 3, 20, 1, nan)},
        {"NaN first corner", withCoordinate(spiral(40), 0, 1000, 0, nan)},
        {"NaN in a spiked outline", withCoordinate(withSpikes(staircase(10), 2), 7, 1000, 2, nan)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectPlainClipping(c.polygon);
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
