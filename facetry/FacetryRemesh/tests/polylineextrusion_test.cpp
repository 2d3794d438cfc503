#include "FacetryPolylineExtrusion.h"

#include "FacetryMatrix.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryPolyline.h"
#include "FacetryPolylineExtrusionImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace Facetry {

// Readable vectors in failure messages.
inline void PrintTo(const Vec3 &v, std::ostream *out)
{
    *out << "(" << v[0] << ", " << v[1] << ", " << v[2] << ")";
}

struct PolylineExtrusionTestAccess
{
    using Impl = PolylineExtrusion::Impl;
    static Impl &impl(PolylineExtrusion &extrusion) { return *extrusion.m_impl; }
};

} // namespace Facetry

using namespace Facetry;

namespace {

const float nan = std::numeric_limits<float>::quiet_NaN();
// The in-plane offset of a bevel corner of a square: 0.5 along the diagonal.
const float h = 0.5f / std::sqrt(2.0f);

// The outline through the points, on the plane through the origin with the given normal (stored
// at unit length by the plane).
SharedPointer<PolylineOnPlane> outline(
    const std::vector<Vec3> &points, const Vec3 &normal = Vec3(0, 0, 1))
{
    PolylineT<Vec3> polyline;
    for (const Vec3 &p : points)
        polyline.pushBack(p);
    return new PolylineOnPlane(PlaneT<float>(normal, 0.0f), polyline);
}

// The unit square, counter-clockwise about +z, closed by repeating its first point.
const std::vector<Vec3> squareCCW
    = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0), Vec3(0, 0, 0)};
// The same square drawn clockwise about +z.
const std::vector<Vec3> squareCW
    = {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 0)};
// A concave L of area 3, counter-clockwise about +z, closed.
const std::vector<Vec3> ellCCW = {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(2, 1, 0), Vec3(1, 1, 0),
    Vec3(1, 2, 0), Vec3(0, 2, 0), Vec3(0, 0, 0)};
// Three points, not closed.
const std::vector<Vec3> openLine = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0)};

std::vector<int> corners(const SharedPointer<Mesh> &mesh, int face)
{
    const FaceT<VertexHandle> f = mesh->face(face);
    std::vector<int> result;
    for (int i = 0; i < f.vertexCount(); ++i)
        result.push_back(f.v(i).idx());
    return result;
}

// Whether b is a rotation of a: the same face, whichever corner the kernel starts it at.
bool sameCycle(const std::vector<int> &a, const std::vector<int> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t shift = 0; shift < a.size(); ++shift) {
        bool equal = true;
        for (std::size_t i = 0; i < a.size() && equal; ++i)
            equal = a[i] == b[(i + shift) % b.size()];
        if (equal)
            return true;
    }
    return a.empty();
}

int countFaces(const SharedPointer<Mesh> &mesh, int sides)
{
    int count = 0;
    for (int f = 0; f < mesh->faceCount(); ++f)
        count += static_cast<int>(corners(mesh, f).size()) == sides;
    return count;
}

// The signed volume enclosed by the faces (positive when they all face outward); only meaningful
// for a closed surface.
double signedVolume(const SharedPointer<Mesh> &mesh)
{
    double volume = 0.0;
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const std::vector<int> c = corners(mesh, f);
        const Vec3 p0 = mesh->vertex(c[0]);
        for (std::size_t i = 1; i + 1 < c.size(); ++i)
            volume += p0 * mesh->vertex(c[i]).cross(mesh->vertex(c[i + 1])) / 6.0;
    }
    return volume;
}

bool hasBoundary(const SharedPointer<Mesh> &mesh)
{
    const MeshKernel &kernel = mesh->getMeshData();
    for (const auto &edge : kernel.edges()) {
        if (kernel.is_boundary(edge))
            return true;
    }
    return false;
}

Vec3 centroid(const SharedPointer<Mesh> &mesh, const std::vector<int> &vertices)
{
    Vec3 sum(0, 0, 0);
    for (int v : vertices)
        sum += mesh->vertex(v);
    return sum / static_cast<float>(vertices.size());
}

std::vector<int> allVertices(const SharedPointer<Mesh> &mesh)
{
    std::vector<int> result;
    for (int v = 0; v < mesh->vertexCount(); ++v)
        result.push_back(v);
    return result;
}

bool isFinite(const Vec3 &v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

void expectNear(const Vec3 &expected, const Vec3 &actual, const std::string &what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << what << " component " << i;
}

// --- the shape of the result

struct ShapeCase
{
    const char *name;
    std::vector<Vec3> points;
    Vec3 normal;
    float extrusion;
    float bevel;
    bool bottomCap;
    bool topCap;
    bool triangulateCaps;
    int vertices;
    int faces;
    int triangles;
    // Enclosed volume for a closed result (NaN: the result is open).
    double volume;
    // Whether every face's normal points away from the centre of the vertices (convex results).
    bool outwardFromCentre;
};

// Volumes: a bevel ring with a square end of side 1 is a frustum of height 0.5 between areas 1
// and s^2, s = 1 -+ 2h (inward, outward), of volume 0.5 / 3 * (1 + s^2 + s): 0.229783 inward
// (s = 0.292893), 0.936887 outward (s = 1.707107), on top of the prism's 2.
const double inwardFrustum = 0.5 / 3.0 * (1.0 + 0.0857864 + 0.2928932);
const double outwardFrustum = 0.5 / 3.0 * (1.0 + 2.9142136 + 1.7071068);

TEST(PolylineExtrusion, BuildsWallsBevelRingsAndCapsAsRequested)
{
    const ShapeCase cases[] = {
        // 8 ring vertices; 4 walls and 2 quad caps.
        {"square", squareCCW, Vec3(0, 0, 1), 2, 0, true, true, false, 8, 6, 0, 2.0, true},
        // Each cap becomes 2 triangles.
        {"square, triangulated caps", squareCCW, Vec3(0, 0, 1), 2, 0, true, true, true, 8, 8, 4,
            2.0, true},
        {"square drawn clockwise", squareCW, Vec3(0, 0, 1), 2, 0, true, true, false, 8, 6, 0, 2.0,
            true},
        // 8 + 2 * 4 bevel vertices; 4 walls, 4 + 4 bevel quads, 2 caps.
        {"bevel 0.5", squareCCW, Vec3(0, 0, 1), 2, 0.5f, true, true, false, 16, 14, 0,
            2.0 + 2 * inwardFrustum, true},
        {"bevel 0.5, triangulated caps", squareCCW, Vec3(0, 0, 1), 2, 0.5f, true, true, true, 16,
            16, 4, 2.0 + 2 * inwardFrustum, true},
        {"bevel -0.5", squareCCW, Vec3(0, 0, 1), 2, -0.5f, true, true, false, 16, 14, 0,
            2.0 + 2 * outwardFrustum, false},
        // Clockwise, the sign of the bevel turns: 0.5 moves the rings outward.
        {"clockwise, bevel 0.5", squareCW, Vec3(0, 0, 1), 2, 0.5f, true, true, false, 16, 14, 0,
            2.0 + 2 * outwardFrustum, false},
        {"clockwise, bevel -0.5", squareCW, Vec3(0, 0, 1), 2, -0.5f, true, true, false, 16, 14, 0,
            2.0 + 2 * inwardFrustum, true},
        // Only the top ring and cap: 8 + 4 vertices, 4 walls + 4 bevel quads + 1 cap.
        {"top only", squareCCW, Vec3(0, 0, 1), 2, 0.5f, false, true, false, 12, 9, 0, nan, false},
        {"bottom only", squareCCW, Vec3(0, 0, 1), 2, 0.5f, true, false, false, 12, 9, 0, nan,
            false},
        // No cap switched on: no bevel ring either.
        {"no caps", squareCCW, Vec3(0, 0, 1), 2, 0.5f, false, false, true, 8, 4, 0, nan, false},
        // 6 corners, caps of 4 triangles each; the L's area 3 times 2.
        {"concave outline", ellCCW, Vec3(0, 0, 1), 2, 0, true, true, true, 12, 14, 8, 6.0, false},
        // A triangle cap stays one triangle.
        {"triangle", {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(0, 2, 0), Vec3(0, 0, 0)}, Vec3(0, 0, 1), 1,
            0, true, true, true, 6, 5, 2, 2.0, true},
        // The square in the plane x = 0, counter-clockwise about +x (y x z = x).
        {"plane x = 0", {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(0, 1, 1), Vec3(0, 0, 1), Vec3(0, 0, 0)},
            Vec3(1, 0, 0), 2, 0, true, true, true, 8, 8, 4, 2.0, true},
        // An open outline: walls only, whatever the bevel and caps.
        {"open", openLine, Vec3(0, 0, 1), 2, 0, false, false, false, 6, 2, 0, nan, false},
        {"open with bevel and caps", openLine, Vec3(0, 0, 1), 2, 0.5f, true, true, true, 6, 2, 0,
            nan, false},
        // The top ring lies below: the same solid mirrored, so its faces point inward.
        {"negative extrusion", squareCCW, Vec3(0, 0, 1), -2, 0, true, true, false, 8, 6, 0, -2.0,
            false},
    };
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(c.name);
        PolylineExtrusion extrusion;
        const SharedPointer<Mesh> mesh = extrusion.extrude(outline(c.points, c.normal), c.extrusion,
            c.bevel, c.bottomCap, c.topCap, c.triangulateCaps);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(c.vertices, mesh->vertexCount());
        EXPECT_EQ(c.faces, mesh->faceCount());
        EXPECT_EQ(c.triangles, countFaces(mesh, 3));
        if (std::isnan(c.volume)) {
            EXPECT_TRUE(hasBoundary(mesh));
        } else {
            EXPECT_FALSE(hasBoundary(mesh));
            EXPECT_NEAR(c.volume, signedVolume(mesh), 1e-4);
        }
        if (c.outwardFromCentre) {
            const Vec3 centre = centroid(mesh, allVertices(mesh));
            for (int f = 0; f < mesh->faceCount(); ++f) {
                const Vec3 away = centroid(mesh, corners(mesh, f)) - centre;
                EXPECT_GT(mesh->faceNormal(FaceHandle(f)) * away, 0.0f) << "face " << f;
            }
        }
    }
}

// Rings first, corner by corner; then per edge its wall, the bottom cap and the top cap.
TEST(PolylineExtrusion, SquareHasItsVerticesAndFacesInOrder)
{
    PolylineExtrusion extrusion;
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call == 0 ? "first call" : "second call on the same builder");
        const SharedPointer<Mesh> mesh
            = extrusion.extrude(outline(squareCCW), 2, 0, true, true, false);
        ASSERT_EQ(8, mesh->vertexCount());
        for (int i = 0; i < 4; ++i) {
            expectNear(squareCCW[i], mesh->vertex(2 * i), "bottom " + std::to_string(i));
            expectNear(
                squareCCW[i] + Vec3(0, 0, 2), mesh->vertex(2 * i + 1), "top " + std::to_string(i));
        }
        const std::vector<std::vector<int>> faces
            = {{0, 2, 3, 1}, {2, 4, 5, 3}, {4, 6, 7, 5}, {6, 0, 1, 7}, {6, 4, 2, 0}, {1, 3, 5, 7}};
        ASSERT_EQ(static_cast<int>(faces.size()), mesh->faceCount());
        for (int f = 0; f < mesh->faceCount(); ++f)
            EXPECT_TRUE(sameCycle(faces[f], corners(mesh, f))) << "face " << f;
        expectNear(Vec3(0, 0, -1), mesh->faceNormal(FaceHandle(4)), "bottom cap normal");
        expectNear(Vec3(0, 0, 1), mesh->faceNormal(FaceHandle(5)), "top cap normal");
        expectNear(Vec3(0, -1, 0), mesh->faceNormal(FaceHandle(0)), "first wall normal");
    }
}

// Each triangulated cap covers the square once: two triangles of area 1/2 facing away.
TEST(PolylineExtrusion, TriangulatedCapsCoverTheOutline)
{
    for (float bevel : {0.0f, 0.5f}) {
        SCOPED_TRACE(bevel);
        PolylineExtrusion extrusion;
        const SharedPointer<Mesh> mesh
            = extrusion.extrude(outline(squareCCW), 2, bevel, true, true, true);
        const float capSide = bevel > 0 ? 1.0f - 2.0f * h : 1.0f;
        const float topZ = 2.0f + bevel;
        const float bottomZ = -bevel;
        int topTriangles = 0;
        int bottomTriangles = 0;
        float topArea = 0;
        float bottomArea = 0;
        for (int f = 0; f < mesh->faceCount(); ++f) {
            const std::vector<int> c = corners(mesh, f);
            if (c.size() != 3)
                continue;
            const Vec3 a = mesh->vertex(c[0]);
            const Vec3 area = Vec3(mesh->vertex(c[1]) - a).cross(mesh->vertex(c[2]) - a) * 0.5f;
            if (std::fabs(a[2] - topZ) < 1e-5f) {
                ++topTriangles;
                topArea += area[2];
            } else if (std::fabs(a[2] - bottomZ) < 1e-5f) {
                ++bottomTriangles;
                bottomArea -= area[2];
            }
        }
        EXPECT_EQ(2, topTriangles);
        EXPECT_EQ(2, bottomTriangles);
        EXPECT_NEAR(capSide * capSide, topArea, 1e-5f);
        EXPECT_NEAR(capSide * capSide, bottomArea, 1e-5f);
    }
}

// --- bevel rings

// Vertex 8 is the top bevel point of corner 1 and vertex 9 its bottom one. The in-plane offset
// is 0.5 along the unit normal of the chord from corner 0 to corner 2, not scaled by the angle.
TEST(PolylineExtrusion, BevelRingsSitBeyondTheEndsAndToTheSide)
{
    struct Case
    {
        const char *name;
        std::vector<Vec3> points;
        float bevel;
        Vec3 cornerOffset;
    };
    const Case cases[] = {
        // Corner (1, 0), chord (0,0) -> (1,1): inward is (-1, 1) / sqrt 2.
        {"counter-clockwise, inward", squareCCW, 0.5f, Vec3(-h, h, 0)},
        {"counter-clockwise, outward", squareCCW, -0.5f, Vec3(h, -h, 0)},
        // Corner (0, 1), chord (0,0) -> (1,1): outward is (-1, 1) / sqrt 2.
        {"clockwise, outward", squareCW, 0.5f, Vec3(-h, h, 0)},
        {"clockwise, inward", squareCW, -0.5f, Vec3(h, -h, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PolylineExtrusion extrusion;
        const SharedPointer<Mesh> mesh
            = extrusion.extrude(outline(c.points), 2, c.bevel, true, true, false);
        ASSERT_EQ(16, mesh->vertexCount());
        expectNear(c.points[1] + c.cornerOffset + Vec3(0, 0, 2.5f), mesh->vertex(8), "top");
        expectNear(c.points[1] + c.cornerOffset + Vec3(0, 0, -0.5f), mesh->vertex(9), "bottom");
        // Every ring vertex lies at its end's height, 0.5 from its corner along the diagonal.
        for (int v = 8; v < 16; ++v) {
            const Vec3 p = mesh->vertex(v);
            EXPECT_NEAR(v % 2 == 0 ? 2.5f : -0.5f, p[2], 1e-5f) << "vertex " << v;
            const float dx = std::fabs(p[0] - std::round(p[0]));
            const float dy = std::fabs(p[1] - std::round(p[1]));
            EXPECT_NEAR(h, dx, 1e-5f) << "vertex " << v;
            EXPECT_NEAR(h, dy, 1e-5f) << "vertex " << v;
        }
    }
}

// The chord's normal of a tiny outline has a squared length below the smallest float, and that
// of a huge one above the largest: the ring still moves by the bevel along the diagonal.
TEST(PolylineExtrusion, BevelDirectionHoldsAtAnyScale)
{
    for (float scale : {1e-25f, 1e20f}) {
        SCOPED_TRACE(scale);
        std::vector<Vec3> square;
        for (const Vec3 &p : squareCCW)
            square.push_back(p * scale);
        PolylineExtrusion extrusion;
        const SharedPointer<Mesh> mesh
            = extrusion.extrude(outline(square), 2 * scale, 0.5f * scale, true, true, true);
        ASSERT_EQ(16, mesh->vertexCount());
        const Vec3 expected = Vec3(1 - h, h, 2.5f) * scale;
        const Vec3 actual = mesh->vertex(8);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(expected[i] / scale, actual[i] / scale, 1e-5f) << "component " << i;
    }
}

TEST(PolylineExtrusion, OpenOutlineIgnoresBevelAndCaps)
{
    PolylineExtrusion extrusion;
    const SharedPointer<Mesh> plain
        = extrusion.extrude(outline(openLine), 2, 0, false, false, false);
    const SharedPointer<Mesh> decorated
        = extrusion.extrude(outline(openLine), 2, 0.5f, true, true, true);
    ASSERT_EQ(plain->vertexCount(), decorated->vertexCount());
    ASSERT_EQ(plain->faceCount(), decorated->faceCount());
    for (int v = 0; v < plain->vertexCount(); ++v)
        expectNear(plain->vertex(v), decorated->vertex(v), "vertex " + std::to_string(v));
    for (int f = 0; f < plain->faceCount(); ++f)
        EXPECT_EQ(corners(plain, f), corners(decorated, f)) << "face " << f;
    // The top ring follows the sign of the extrusion.
    const SharedPointer<Mesh> below
        = extrusion.extrude(outline(openLine), -2, 0, false, false, false);
    for (int i = 0; i < 3; ++i)
        expectNear(openLine[i] + Vec3(0, 0, -2), below->vertex(2 * i + 1), "top");
}

// --- outlines that enclose nothing, and corners without a chord

struct DegenerateCase
{
    const char *name;
    std::vector<Vec3> points;
    float bevel;
    int vertices;
    int faces;
};

TEST(PolylineExtrusion, DegenerateOutlinesGiveFiniteMeshes)
{
    const DegenerateCase cases[] = {
        {"no points", {}, 0.5f, 0, 0},
        // A single point counts as closed; dropping the repeat leaves no corner.
        {"one point", {Vec3(1, 2, 3)}, 0.5f, 0, 0},
        {"two points", {Vec3(0, 0, 0), Vec3(1, 0, 0)}, 0.5f, 4, 1},
        // Closed, one corner.
        {"two equal points", {Vec3(1, 0, 0), Vec3(1, 0, 0)}, 0.5f, 2, 0},
        // Closed, two corners: one wall, no caps, no bevel.
        {"closed, two corners", {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 0)}, 0.5f, 4, 1},
        // Corners 1 and 3 have coinciding neighbours: the chord there has no length.
        {"zero chords", {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(0, 0, 0), Vec3(0, 2, 0), Vec3(0, 0, 0)},
            0.5f, 16, 16},
        // Corner 1 has a zero chord and a zero incoming edge; the outline has no area.
        {"coinciding corners",
            {Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 0)}, 0.5f, 16,
            16},
        {"collinear corners",
            {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0), Vec3(0, 0, 0)}, -0.5f, 16,
            16},
    };
    for (const DegenerateCase &c : cases) {
        SCOPED_TRACE(c.name);
        PolylineExtrusion extrusion;
        const SharedPointer<Mesh> mesh
            = extrusion.extrude(outline(c.points), 2, c.bevel, true, true, true);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(c.vertices, mesh->vertexCount());
        // Quads and triangles only: the caps of four corners are split in two.
        EXPECT_EQ(c.faces, mesh->faceCount());
        for (int v = 0; v < mesh->vertexCount(); ++v) {
            EXPECT_TRUE(isFinite(mesh->vertex(v))) << "vertex " << v;
            EXPECT_TRUE(isFinite(mesh->vertexNormal(v))) << "vertex normal " << v;
        }
        for (int f = 0; f < mesh->faceCount(); ++f)
            EXPECT_TRUE(isFinite(mesh->faceNormal(f))) << "face normal " << f;
    }

    PolylineExtrusion extrusion;
    const SharedPointer<Mesh> none
        = extrusion.extrude(SharedPointer<PolylineOnPlane>(), 2, 0.5f, true, true, true);
    ASSERT_TRUE(none);
    EXPECT_EQ(0, none->vertexCount());

    // A plane without a normal: no sweep and no bevel direction.
    PolylineT<Vec3> square;
    for (const Vec3 &p : squareCCW)
        square.pushBack(p);
    const SharedPointer<Mesh> flat = extrusion.extrude(
        new PolylineOnPlane(PlaneT<float>(), square), 2, 0.5f, true, true, true);
    ASSERT_EQ(16, flat->vertexCount());
    for (int v = 0; v < flat->vertexCount(); ++v)
        expectNear(squareCCW[((v < 8 ? v / 2 : v / 2 - 3)) % 4], flat->vertex(v),
            "vertex " + std::to_string(v));

    // A plane made from a zero normal (as one through three collinear points is) stores a normal
    // that is not a number: the swept points are lost, but the mesh is built in full.
    const SharedPointer<Mesh> lost = extrusion.extrude(
        new PolylineOnPlane(PlaneT<float>(Vec3(0, 0, 0), 0.0f), square), 2, 0.5f, true, true, true);
    EXPECT_EQ(16, lost->vertexCount());
    EXPECT_EQ(16, lost->faceCount());
}

// Where the neighbours of a corner coincide, the ring moves along the unit normal of the edge
// coming into the corner; where that edge has no length either, only along the plane normal.
TEST(PolylineExtrusion, ZeroChordBevelsAlongTheIncomingEdge)
{
    const std::vector<Vec3> spikes
        = {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(0, 0, 0), Vec3(0, 2, 0), Vec3(0, 0, 0)};
    PolylineExtrusion extrusion;
    const SharedPointer<Mesh> mesh = extrusion.extrude(outline(spikes), 2, 0.5f, true, true, false);
    ASSERT_EQ(16, mesh->vertexCount());
    // Corner 1 at (2, 0), reached along +x: the left-hand normal (0, 1, 0). The outline has no
    // area, so it counts as clockwise and a positive bevel takes the offset as it is.
    expectNear(Vec3(2, 0.5f, 2.5f), mesh->vertex(8), "top of corner 1");
    expectNear(Vec3(2, 0.5f, -0.5f), mesh->vertex(9), "bottom of corner 1");
    // Corner 3 at (0, 2), reached along +y: the left-hand normal (-1, 0, 0).
    expectNear(Vec3(-0.5f, 2, 2.5f), mesh->vertex(12), "top of corner 3");

    const std::vector<Vec3> stacked
        = {Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 0)};
    const SharedPointer<Mesh> still
        = extrusion.extrude(outline(stacked), 2, 0.5f, true, true, false);
    ASSERT_EQ(16, still->vertexCount());
    expectNear(Vec3(0, 0, 2.5f), still->vertex(8), "top of corner 1");
    expectNear(Vec3(0, 0, -0.5f), still->vertex(9), "bottom of corner 1");
}

// --- the point-in-polygon test of the private part

TEST(PolylineExtrusionImpl, PointInsideOfStoredTriangles)
{
    PolylineExtrusion extrusion;
    PolylineExtrusionTestAccess::Impl &impl = PolylineExtrusionTestAccess::impl(extrusion);
    EXPECT_FALSE(impl.isPointInsideOfPolygon(Vec3(0, 0, 0)));

    // The triangle of the unit corner and, beside it, one over (2,0) (3,0) (2,1).
    impl.triangles = {
        Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(2, 0, 0), Vec3(3, 0, 0), Vec3(2, 1, 0)};
    struct Case
    {
        Vec3 point;
        bool inside;
    };
    const Case cases[] = {
        {Vec3(0.2f, 0.2f, 0), true}, {Vec3(1, 0, 0), true}, // a corner
        {Vec3(0.5f, 0, 0), true}, // on an edge
        {Vec3(0.5f, 0.5f, 0), true}, // on the hypotenuse
        {Vec3(1, 1, 0), false}, {Vec3(-0.1f, 0.5f, 0), false},
        {Vec3(1.5f, 0.2f, 0), false}, // between the triangles
        {Vec3(2.2f, 0.2f, 0), true}, // in the second one
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.inside, impl.isPointInsideOfPolygon(c.point))
            << testing::PrintToString(c.point);

    // An incomplete trailing triple is no triangle.
    impl.triangles = {Vec3(0, 0, 0), Vec3(1, 0, 0)};
    EXPECT_FALSE(impl.isPointInsideOfPolygon(Vec3(0.5f, 0, 0)));
}

TEST(PolylineExtrusionImpl, SameSideOfALine)
{
    PolylineExtrusion extrusion;
    const PolylineExtrusionTestAccess::Impl &impl = PolylineExtrusionTestAccess::impl(extrusion);
    const Vec3 a(0, 0, 0);
    const Vec3 b(1, 0, 0);
    struct Case
    {
        Vec3 p1;
        Vec3 p2;
        bool same;
    };
    const Case cases[] = {
        {Vec3(0, 1, 0), Vec3(5, 2, 0), true}, {Vec3(0, 1, 0), Vec3(0, -1, 0), false},
        {Vec3(3, 0, 0), Vec3(0, -1, 0), true}, // on the line: both sides
        {Vec3(0, 1, 0), Vec3(0, 1, 7), true}, // off the plane, same half-space
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.same, impl.sameSide(c.p1, c.p2, a, b))
            << testing::PrintToString(c.p1) << " " << testing::PrintToString(c.p2);
        EXPECT_EQ(c.same, impl.sameSide(c.p2, c.p1, a, b));
    }
}

} // namespace
