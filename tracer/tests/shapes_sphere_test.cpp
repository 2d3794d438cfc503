// The analytic sphere: hits, shading data, boxes, areas, the preview mesh, light sampling and the
// coupling of its parameters.

#include "sphere.h"

#include "shapelighttestutil.h"
#include "shapetestutil.h"
#include "tracerecords.h"
#include "tracertestutil.h"

#include "ltu_boundingbox.h"
#include "ltu_params.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace LTTracer;
using TracerTest::expectPoint;
using TracerTest::expectVector;
using VAZevir::BoundingBox;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

const float Pi = 3.14159265f;

float degrees(float radians)
{
    return radians * 180.0f / Pi;
}

// The point of the sphere of radius 0.5 at azimuth phi (degrees) on the equator.
Point equatorPoint(float phi)
{
    const float r = phi * Pi / 180.0f;
    return Point(0.5f * std::sin(r), -0.5f * std::cos(r), 0.0f);
}

struct Settings
{
    float topCap = 1.0f;
    float bottomCap = -1.0f;
    float wedge = 360.0f;
};

void apply(Sphere &sphere, const Settings &s)
{
    // Bottom first when it rises, so that neither cap pulls the other.
    if (s.bottomCap > -1.0f) {
        sphere.setFloatParam(QStringLiteral("sphereTopCap"), s.topCap);
        sphere.setFloatParam(QStringLiteral("sphereBotCap"), s.bottomCap);
    } else {
        sphere.setFloatParam(QStringLiteral("sphereBotCap"), s.bottomCap);
        sphere.setFloatParam(QStringLiteral("sphereTopCap"), s.topCap);
    }
    sphere.setFloatParam(QStringLiteral("sphereWedgeAngle"), s.wedge);
}

} // namespace

TEST(SphereHit, TableOfRays)
{
    const Point p100 = equatorPoint(100.0f);
    const Point p30 = equatorPoint(30.0f);
    const Vector chord(p100, p30);
    struct Case
    {
        const char *what;
        Settings settings;
        Ray ray;
        bool hits;
        float t;
        Point point;
        int entering;
    };
    const Case cases[] = {
        {"front from -y", {}, Ray(Point(0, -2, 0), Vector(0, 1, 0)), true, 1.5f, Point(0, -0.5f, 0),
            1},
        // The direction is not renormalised: length 2 halves t.
        {"long direction", {}, Ray(Point(0, -2, 0), Vector(0, 2, 0)), true, 0.75f,
            Point(0, -0.5f, 0), 1},
        {"from the centre", {}, Ray(Point(0, 0, 0), Vector(0, 0, 1)), true, 0.5f, Point(0, 0, 0.5f),
            0},
        // a = 1, b = -2, c = 4.25 - 0.25 = 4: disc = 0, one root t = 2.
        {"tangent", {}, Ray(Point(0.5f, -2, 0), Vector(0, 1, 0)), true, 2.0f, Point(0.5f, 0, 0), 1},
        {"passes above", {}, Ray(Point(0, -2, 0.6f), Vector(0, 1, 0)), false, 0, Point(), 0},
        {"behind the origin", {}, Ray(Point(0, 2, 0), Vector(0, 1, 0)), false, 0, Point(), 0},
        // Origin on the surface: the root t = 0 is below 3e-4, the far root t = 1 counts.
        {"starts on the surface", {}, Ray(Point(0, -0.5f, 0), Vector(0, 1, 0)), true, 1.0f,
            Point(0, 0.5f, 0), 0},
        // Top cut at z = 0.25: the near point z = sqrt(0.25 - 0.01) = 0.4899 is cut away.
        {"through the top hole", {0.5f, -1.0f, 360.0f}, Ray(Point(0.1f, 0, 2), Vector(0, 0, -1)),
            true, 2.0f + std::sqrt(0.24f), Point(0.1f, 0, -std::sqrt(0.24f)), 0},
        // Bottom cut at z = 0: from below the near point (z = -0.5) is cut away.
        {"through the bottom hole", {1.0f, 0.0f, 360.0f}, Ray(Point(0, 0, -2), Vector(0, 0, 1)),
            true, 2.5f, Point(0, 0, 0.5f), 0},
        // Wedge 90 keeps x >= 0, y <= 0: first meeting at azimuth 100 (t = 1) is outside.
        {"wedge far point", {1.0f, -1.0f, 90.0f}, Ray(p100 - chord, chord), true, 2.0f, p30, 0},
        // Reversed, from beyond the point at azimuth 30: that point is met first.
        {"wedge near point", {1.0f, -1.0f, 90.0f}, Ray(p30 + chord, -chord), true, 1.0f, p30, 1},
        {"wedge both outside", {1.0f, -1.0f, 90.0f}, Ray(Point(-2, 0.1f, 0), Vector(1, 0, 0)),
            false, 0, Point(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sphere sphere(nullptr);
        apply(sphere, c.settings);
        HitRecord record;
        record.face = 7;
        const int result = sphere.hit(c.ray, record, -1);
        ASSERT_EQ(result != 0, c.hits);
        EXPECT_EQ(record.face, 7); // the sphere has no parts
        if (!c.hits) {
            EXPECT_EQ(record.distance, 1000000.0f);
            continue;
        }
        EXPECT_NEAR(record.distance, c.t, 1e-5f);
        expectPoint(record.point, c.point, 1e-5f);
        EXPECT_EQ(record.entering, c.entering);
    }
}

TEST(SphereHit, OnlyStrictlyNearerHitsReplaceTheRecord)
{
    Sphere sphere(nullptr);
    const Ray ray(Point(0, -2, 0), Vector(0, 1, 0));
    HitRecord record;
    record.distance = 1.5f;
    record.entering = 5;
    EXPECT_EQ(sphere.hit(ray, record, -1), 0);
    EXPECT_EQ(record.distance, 1.5f);
    EXPECT_EQ(record.entering, 5);

    record.distance = 1.5001f;
    EXPECT_EQ(sphere.hit(ray, record, -1), 1);
    EXPECT_FLOAT_EQ(record.distance, 1.5f);
    EXPECT_EQ(record.entering, 1);
}

// Under a transform that scales by 2 the object-space ray has a shorter direction, and the sphere
// answers the world ray's parameter.
TEST(SphereHit, ScaledTransformKeepsTheWorldParameter)
{
    VAZevir::ComposedTransform composed;
    composed.scale[0] = composed.scale[1] = composed.scale[2] = 2.0f;
    composed.translation[0] = 3.0f;
    const VAZevir::AffineTransform transform(composed);
    // World sphere: centre (3, 0, 0), radius 1. World ray from (3, -4, 0) along +y with speed 2.
    const Ray world(Point(3, -4, 0), Vector(0, 2, 0));
    const Ray object = transform.toObject(world);
    Sphere sphere(nullptr);
    HitRecord record;
    ASSERT_EQ(sphere.hit(object, record, -1), 1);
    EXPECT_NEAR(record.distance, 1.5f, 1e-5f); // world point (3, -1, 0)
}

TEST(SphereRefine, TextureCoordinatesAndTangents)
{
    struct Case
    {
        Point point;
        float u;
        float v;
    };
    // u = (pi - atan2(x, y)) / 2 pi; v = 1 - acos(2 z) / pi.
    const Case cases[] = {
        {Point(0.5f, 0, 0), 0.25f, 0.5f}, {Point(0, 0.5f, 0), 0.5f, 0.5f},
        {Point(-0.5f, 0, 0), 0.75f, 0.5f}, {Point(0, 0, 0.5f), 0.5f, 1.0f},
        {Point(0, 0, -0.5f), 0.5f, 0.0f},
        {Point(std::sqrt(0.1875f), 0, 0.25f), 0.25f, 2.0f / 3.0f}, // acos(0.5) = pi / 3
    };
    Sphere sphere(nullptr);
    for (const Case &c : cases) {
        HitRecord record;
        record.point = c.point;
        // A ray from outside toward the centre through the point.
        const Point origin(c.point.x() * 4, c.point.y() * 4, c.point.z() * 4);
        SolidRay ray = ShapeTest::solidRay(Ray(origin, Vector(origin, c.point)));
        EXPECT_EQ(sphere.refineHit(ray, record), 0);
        EXPECT_NEAR(record.u, c.u, 1e-5f);
        EXPECT_NEAR(record.v, c.v, 1e-5f);
        const Vector n(c.point.x(), c.point.y(), c.point.z());
        const Vector cross = VAZevir::crossProduct(record.tangents[0], record.tangents[1]);
        EXPECT_NEAR(VAZevir::dotProduct(record.tangents[0], n), 0.0f, 1e-6f);
        EXPECT_NEAR(VAZevir::dotProduct(record.tangents[1], n), 0.0f, 1e-6f);
        EXPECT_LT(VAZevir::dotProduct(cross, ray.direction), 0.0f); // faces the ray's origin
    }
}

TEST(SphereRefine, TangentsFaceTheRayFromInside)
{
    // Without differentials, from the normal n = (0, 0.5, 0): t1 = (0, 0, -0.5),
    // t2 = n x t1 = (-0.25, 0, 0), t1 x t2 = (0, 0.125, 0) faces along the ray: t1 flips.
    Sphere sphere(nullptr);
    HitRecord record;
    record.point = Point(0, 0.5f, 0);
    SolidRay ray = ShapeTest::solidRay(Ray(Point(0, 0, 0), Vector(0, 1, 0)));
    sphere.refineHit(ray, record);
    expectVector(record.tangents[0], Vector(0, 0, 0.5f));
    expectVector(record.tangents[1], Vector(-0.25f, 0, 0));
}

TEST(SphereRefine, DifferentialTangentsMeetTheTangentPlane)
{
    // Hit (0, -0.5, 0), tangent plane y = -0.5; neighbours along +y offset in x and in z.
    struct Case
    {
        Point firstOrigin;
        Point secondOrigin;
        Vector first;
        Vector second;
    };
    const Case cases[] = {
        // (0.1, 0, 0) x (0, 0, 0.1) = (0, -0.01, 0): faces the origin, kept.
        {Point(0.1f, -2, 0), Point(0, -2, 0.1f), Vector(0.1f, 0, 0), Vector(0, 0, 0.1f)},
        // Swapped: the cross product faces along the ray, tangent 1 flips.
        {Point(0, -2, 0.1f), Point(0.1f, -2, 0), Vector(0, 0, -0.1f), Vector(0.1f, 0, 0)},
    };
    Sphere sphere(nullptr);
    for (const Case &c : cases) {
        SolidRay ray = ShapeTest::solidRay(Ray(Point(0, -2, 0), Vector(0, 1, 0)),
            Ray(c.firstOrigin, Vector(0, 1, 0)), Ray(c.secondOrigin, Vector(0, 1, 0)));
        HitRecord record;
        record.point = Point(0, -0.5f, 0);
        sphere.refineHit(ray, record);
        expectVector(record.tangents[0], c.first, 1e-6f);
        expectVector(record.tangents[1], c.second, 1e-6f);
    }
}

TEST(SphereRefine, SqueezedCoordinates)
{
    struct Case
    {
        Settings settings;
        Point point;
        float u;
        float v;
    };
    const Case cases[] = {
        // Wedge 180: u scale 2; whole height: v unchanged.
        {{1.0f, -1.0f, 180.0f}, Point(0.5f, 0, 0), 0.5f, 0.5f},
        {{1.0f, -1.0f, 180.0f}, Point(0, 0.5f, 0), 1.0f, 0.5f},
        // Lower half (top cut at 0): vt = 0.5, vb = 0, v scale 2.
        {{0.0f, -1.0f, 360.0f}, Point(0.5f, 0, 0), 0.25f, 1.0f},
        {{0.0f, -1.0f, 360.0f}, Point(0, 0, -0.5f), 0.5f, 0.0f},
        // Upper half (bottom cut at 0): vb = 0.5, v = (v - 0.5) * 2.
        {{1.0f, 0.0f, 360.0f}, Point(0, 0, 0.5f), 0.5f, 1.0f},
        // Equal caps at 0.3: no height to stretch, v stays 1 - acos(0.3) / pi.
        {{0.3f, 0.3f, 360.0f}, Point(std::sqrt(0.25f - 0.0225f), 0, 0.15f), 0.25f,
            1.0f - std::acos(0.3f) / Pi},
    };
    for (const Case &c : cases) {
        Sphere sphere(nullptr);
        apply(sphere, c.settings);
        ASSERT_EQ(sphere.setIntParam(QStringLiteral("sphereSqueezeUV"), 1), 1);
        HitRecord record;
        record.point = c.point;
        const Point origin(c.point.x() * 4, c.point.y() * 4, c.point.z() * 4);
        SolidRay ray = ShapeTest::solidRay(Ray(origin, Vector(origin, c.point)));
        sphere.refineHit(ray, record);
        EXPECT_TRUE(std::isfinite(record.u) && std::isfinite(record.v));
        EXPECT_NEAR(record.u, c.u, 1e-5f);
        EXPECT_NEAR(record.v, c.v, 1e-5f);
    }
}

TEST(SphereParameters, ListNamesRangesAndFlags)
{
    const ShapeTest::ParamCase cases[] = {
        {"sphereBox", "Sphere", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"sphereTopCapEnable", "Top Cap:", VAZevir::ParamCheckBox, 0, 1, 1, true, 1},
        {"sphereBotCapEnable", "Bottom Cap:", VAZevir::ParamCheckBox, 0, 1, 1, true, 1},
        {"sphereOpeningEnable", "Opening:", VAZevir::ParamCheckBox, 0, 1, 1, true, 1},
        {"sphereTopCap", "Top Cap:", VAZevir::ParamFloatGroup, -1, 1, 1, true, 1},
        {"sphereBotCap", "Bottom Cap:", VAZevir::ParamFloatGroup, -1, 1, -1, true, 1},
        {"sphereWedgeAngle", "Wedge Angle:", VAZevir::ParamFloatGroup, 0.01f, 360, 360, true, 1},
        // Inactive while the sphere is whole.
        {"sphereSqueezeUV", "Squeeze UV:", VAZevir::ParamCheckBox, 0, 1, 0, false, 0},
        {"sphereTesselBox", "Sphere Tessellation", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"sphereTesselQuadFaces", "Use Quads:", VAZevir::ParamCheckBox, 0, 1, 1, false, 5},
        {"sphereTesselNumFaces", "Faces:", VAZevir::ParamIntGroup, 50, 10000, 300, true, 5},
    };
    Sphere sphere(nullptr);
    const VAZevir::ParameterList &list = sphere.paramContainer()->paramLists().first();
    ASSERT_NO_FATAL_FAILURE(ShapeTest::expectParameterTable(list, cases));
}

TEST(SphereParameters, CapsPullEachOther)
{
    Sphere sphere(nullptr);
    ASSERT_EQ(sphere.setFloatParam(QStringLiteral("sphereTopCap"), -0.2f), 1);
    EXPECT_FLOAT_EQ(sphere.getFloatParam(QStringLiteral("sphereBotCap")), -1.0f);
    // Bottom moved above top: top follows.
    ASSERT_EQ(sphere.setFloatParam(QStringLiteral("sphereBotCap"), 0.5f), 1);
    EXPECT_FLOAT_EQ(sphere.getFloatParam(QStringLiteral("sphereTopCap")), 0.5f);
    // Top moved below bottom: bottom follows.
    ASSERT_EQ(sphere.setFloatParam(QStringLiteral("sphereTopCap"), 0.1f), 1);
    EXPECT_FLOAT_EQ(sphere.getFloatParam(QStringLiteral("sphereBotCap")), 0.1f);
    // The band is z = 0.05 exactly: its box is flat.
    BoundingBox box;
    sphere.calcBox(box, nullptr);
    EXPECT_FLOAT_EQ(box[0].z(), 0.05f);
    EXPECT_FLOAT_EQ(box[1].z(), 0.05f);
}

TEST(SphereParameters, SqueezeIsActiveOnlyForACutSphere)
{
    struct Case
    {
        Settings settings;
        bool active;
    };
    const Case cases[] = {
        {{1.0f, -1.0f, 360.0f}, false},
        {{1.0f, -1.0f, 180.0f}, true},
        {{0.9f, -1.0f, 360.0f}, true},
        {{1.0f, -0.9f, 360.0f}, true},
    };
    for (const Case &c : cases) {
        Sphere sphere(nullptr);
        apply(sphere, c.settings);
        const VAZevir::Parameter *squeeze
            = sphere.paramContainer()->getParamByName(QStringLiteral("sphereSqueezeUV"));
        EXPECT_EQ((squeeze->displayFlags() & 1) != 0, c.active);
    }
    // Back to whole: inactive again.
    Sphere sphere(nullptr);
    apply(sphere, {1.0f, -1.0f, 90.0f});
    apply(sphere, {1.0f, -1.0f, 360.0f});
    EXPECT_EQ(
        sphere.paramContainer()->getParamByName(QStringLiteral("sphereSqueezeUV"))->displayFlags()
            & 1,
        0);
}

TEST(SphereBox, ObjectSpaceBoxes)
{
    const float s45 = 0.5f * std::sqrt(0.5f);
    struct Case
    {
        Settings settings;
        Point minimum;
        Point maximum;
    };
    const Case cases[] = {
        {{}, Point(-0.5f, -0.5f, -0.5f), Point(0.5f, 0.5f, 0.5f)},
        {{1.0f, -1.0f, 45.0f}, Point(0, -0.5f, -0.5f), Point(s45, 0, 0.5f)},
        {{1.0f, -1.0f, 135.0f}, Point(0, -0.5f, -0.5f), Point(0.5f, s45, 0.5f)},
        {{1.0f, -1.0f, 225.0f}, Point(-s45, -0.5f, -0.5f), Point(0.5f, 0.5f, 0.5f)},
        {{1.0f, -1.0f, 300.0f}, Point(-0.5f, -0.5f, -0.5f), Point(0.5f, 0.5f, 0.5f)},
        // Band below z = -0.3: widest at the top cut, radius 0.5 * sqrt(1 - 0.36) = 0.4.
        {{-0.6f, -1.0f, 360.0f}, Point(-0.4f, -0.4f, -0.5f), Point(0.4f, 0.4f, -0.3f)},
        {{1.0f, 0.6f, 360.0f}, Point(-0.4f, -0.4f, 0.3f), Point(0.4f, 0.4f, 0.5f)},
    };
    for (const Case &c : cases) {
        Sphere sphere(nullptr);
        apply(sphere, c.settings);
        BoundingBox box;
        sphere.calcBox(box, nullptr);
        expectPoint(box[0], c.minimum, 1e-5f);
        expectPoint(box[1], c.maximum, 1e-5f);
    }
}

TEST(SphereBox, TransformedBoxContainsTheSphere)
{
    VAZevir::ComposedTransform composed;
    composed.scale[0] = 2.0f;
    composed.translation[0] = 1.0f;
    composed.translation[1] = 2.0f;
    composed.translation[2] = 3.0f;
    const VAZevir::AffineTransform scaled(composed);
    Sphere sphere(nullptr);
    BoundingBox box;
    sphere.calcBox(box, &scaled);
    expectPoint(box[0], Point(0, 1.5f, 2.5f));
    expectPoint(box[1], Point(2, 2.5f, 3.5f));

    // A wedge of 45 degrees turned by 90 degrees about z: the object box (0, -0.5, -0.5) to
    // (0.3536, 0, 0.5) maps (x, y) to (-y, x).
    VAZevir::ComposedTransform turned;
    turned.rotation[2] = 90.0f;
    const VAZevir::AffineTransform rotation(turned);
    apply(sphere, {1.0f, -1.0f, 45.0f});
    sphere.calcBox(box, &rotation);
    expectPoint(box[0], Point(0, 0, -0.5f));
    expectPoint(box[1], Point(0.5f, 0.5f * std::sqrt(0.5f), 0.5f));
}

TEST(SphereArea, ZonesWedgesAndScaling)
{
    struct Case
    {
        Settings settings;
        float scale;
        float area;
    };
    // Zone area 2 pi r h = pi (top - bottom) / 2 for r = 0.5, times the wedge's share.
    const Case cases[] = {
        {{}, 1.0f, Pi},
        {{0.0f, -1.0f, 360.0f}, 1.0f, Pi / 2},
        {{1.0f, -1.0f, 90.0f}, 1.0f, Pi / 4},
        {{0.5f, -0.5f, 180.0f}, 1.0f, Pi / 4},
        // Uniform scale 2: Thomsen's factor is (16^0.80375)^0.622084 = 4 (p / 2 * 1 / p = 0.5).
        {{}, 2.0f, 4 * Pi},
    };
    for (const Case &c : cases) {
        Sphere sphere(nullptr);
        apply(sphere, c.settings);
        VAZevir::ComposedTransform composed;
        composed.scale[0] = composed.scale[1] = composed.scale[2] = c.scale;
        composed.rotation[0] = 30.0f;
        const VAZevir::AffineTransform transform(composed);
        EXPECT_NEAR(sphere.surfaceArea(&transform), c.area, 1e-3f * c.area);
        if (c.scale == 1.0f) {
            EXPECT_NEAR(sphere.surfaceArea(nullptr), c.area, 1e-5f);
        }
    }
}

TEST(SphereMesh, CountsOfVerticesAndFaces)
{
    struct Case
    {
        const char *what;
        Settings settings;
        int faces;
        int quads;
        int topCap;
        int opening;
        int vertexCount;
        int faceCount;
    };
    const Case cases[] = {
        // 17 rings of 17: poles, 16 rings of 17 vertices; 2 fans of 17 and 15 x 17 quads.
        {"defaults", {}, 300, 1, 1, 1, 274, 289},
        {"triangles", {}, 300, 0, 1, 1, 274, 17 + 17 + 2 * 255},
        // 7 rings of 7: 2 + 6 x 7 vertices, 7 + 5 x 7 + 7 faces.
        {"fewest faces", {}, 50, 1, 1, 1, 44, 49},
        {"most faces", {}, 10000, 1, 1, 1, 9902, 10000},
        // Open rings of 18, an axis vertex per ring and 2 cut faces per band and fan.
        {"half with opening", {1.0f, -1.0f, 180.0f}, 300, 1, 1, 1, 306, 323},
        {"half without opening", {1.0f, -1.0f, 180.0f}, 300, 1, 1, 0, 290, 289},
        // Top cut: ring 0 at the cut, 17 rings; the cap centre closes it.
        {"top cut with cap", {0.5f, -1.0f, 360.0f}, 300, 1, 1, 1, 291, 306},
        {"top cut open", {0.5f, -1.0f, 360.0f}, 300, 1, 0, 1, 290, 289},
        // The cap centre is the axis vertex: the two top cut triangles are refused.
        {"top cut, cap and opening", {0.5f, -1.0f, 180.0f}, 300, 1, 1, 1, 324, 340},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sphere sphere(nullptr);
        apply(sphere, c.settings);
        sphere.setIntParam(QStringLiteral("sphereTesselNumFaces"), c.faces);
        sphere.setIntParam(QStringLiteral("sphereTesselQuadFaces"), c.quads);
        sphere.setIntParam(QStringLiteral("sphereTopCapEnable"), c.topCap);
        sphere.setIntParam(QStringLiteral("sphereOpeningEnable"), c.opening);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = sphere.mesh();
        EXPECT_EQ(mesh->vertexCount(), c.vertexCount);
        EXPECT_EQ(mesh->faceCount(), c.faceCount);
    }
}

// Closed meshes have V - E + F = 2: no gap where the cap centre doubles as the axis vertex.
TEST(SphereMesh, ClosedMeshesHaveNoGap)
{
    const Settings settings[] = {{}, {0.5f, -1.0f, 360.0f}, {1.0f, -1.0f, 180.0f},
        {0.5f, -1.0f, 180.0f}, {0.5f, -0.3f, 250.0f}};
    for (const Settings &s : settings) {
        Sphere sphere(nullptr);
        apply(sphere, s);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = sphere.mesh();
        EXPECT_EQ(mesh->vertexCount() - mesh->edgeCount() + mesh->faceCount(), 2)
            << s.topCap << " " << s.bottomCap << " " << s.wedge;
    }
}

TEST(SphereMesh, OutwardFacesNormalsAndSeamCoordinates)
{
    Sphere sphere(nullptr);
    const Facetry::SharedPointer<Facetry::Mesh> mesh = sphere.mesh();
    for (int v = 0; v < mesh->vertexCount(); ++v) {
        const Facetry::Vec3 p = mesh->vertex(v);
        const Facetry::Vec3 n = mesh->vertexNormal(v);
        EXPECT_NEAR(n[0], p[0], 1e-6f);
        EXPECT_NEAR(n[1], p[1], 1e-6f);
        EXPECT_NEAR(n[2], p[2], 1e-6f);
    }
    int seamCorners = 0;
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        Facetry::Vec3 centre(0, 0, 0);
        for (int k = 0; k < face.vertexCount(); ++k)
            centre = centre + mesh->vertex(face.v(k));
        const Facetry::Vec3 normal = mesh->faceNormal(f);
        EXPECT_GT(normal[0] * centre[0] + normal[1] * centre[1] + normal[2] * centre[2], 0.0f);
        for (int k = 0; k < face.vertexCount(); ++k) {
            const int index = face.v(k).idx();
            const Facetry::Vec3 p = mesh->vertex(index);
            const Facetry::Vec3 uv = mesh->vertexTexCoord(index, f);
            EXPECT_GE(uv[0], 0.0f);
            EXPECT_LE(uv[0], 1.0f);
            EXPECT_NEAR(
                uv[1], 1.0f - std::acos(std::max(-1.0f, std::min(1.0f, 2 * p[2]))) / Pi, 1e-5f);
            if (std::fabs(p[2]) > 0.4999f) {
                // A pole takes the azimuth of its own face's centre.
                const float azimuth = (Pi - std::atan2(centre[0], centre[1])) / (2 * Pi);
                EXPECT_NEAR(uv[0], azimuth, 1e-3f);
            } else if (std::fabs(p[0]) < 0.001f && p[1] < 0.001f) {
                // Corners on the -y seam take their face's side of the wrap.
                ++seamCorners;
                if (centre[0] > 0)
                    EXPECT_LT(uv[0], 0.01f);
                else
                    EXPECT_GT(uv[0], 0.99f);
            }
        }
    }
    EXPECT_GT(seamCorners, 0);
}

// Toggling the squeeze keeps the preview mesh; other changes rebuild it.
TEST(SphereMesh, SqueezeKeepsTheMesh)
{
    Sphere sphere(nullptr);
    apply(sphere, {1.0f, -1.0f, 180.0f});
    const Facetry::SharedPointer<Facetry::Mesh> before = sphere.mesh();
    sphere.setIntParam(QStringLiteral("sphereSqueezeUV"), 1);
    EXPECT_EQ(sphere.mesh().ptr(), before.ptr());
    sphere.setIntParam(QStringLiteral("sphereBotCapEnable"), 0);
    EXPECT_NE(sphere.mesh().ptr(), before.ptr());
}

namespace {

// The light a receiving point (origin, normal) gets from the sphere of unit radiance, estimated
// the way the tracer's direct lighting uses the samples, with the outward normal at the hit
// (the sphere's centre is the origin) at the emitting end.
double estimateIrradiance(
    const Sphere &sphere, const Point &origin, const Vector &normal, int n, unsigned seed)
{
    return ShapeLightTest::estimateSeenIrradiance(
        sphere, origin, normal, n, seed, [](const HitRecord &record, const Vector &d) {
            const Vector outward
                = Vector(record.point.x(), record.point.y(), record.point.z()).normalized();
            return -double(VAZevir::dotProduct(d, outward));
        });
}

} // namespace

TEST(SphereLight, EstimateMatchesTheClosedForm)
{
    // A sphere of radius R seen from distance d, wholly above the receiving plane: the light is
    // pi (R / d)^2 cos(tilt of the normal from the centre direction).
    const float tilt = 20.0f * Pi / 180.0f;
    struct Case
    {
        Point origin;
        Vector normal;
        double expected;
    };
    const Case cases[] = {
        {Point(0, -1, 0), Vector(0, 1, 0), Pi * 0.25},
        {Point(0, -1, 0), Vector(std::sin(tilt), std::cos(tilt), 0), Pi * 0.25 * std::cos(tilt)},
        {Point(0, 0, 3), Vector(0, 0, -2), Pi * 0.25 / 9},
        {Point(1, 1, 1), Vector(-1, -1, -1), Pi * 0.25 / 3},
    };
    Sphere sphere(nullptr);
    for (const Case &c : cases) {
        const double estimate = estimateIrradiance(sphere, c.origin, c.normal, 4096, 17u);
        EXPECT_NEAR(estimate, c.expected, 0.03 * c.expected);
    }
}

TEST(SphereLight, SamplesStayInTheConeOfTheSphere)
{
    Sphere sphere(nullptr);
    VAZevir::UniformRandomGen random(5u, 1.0f, 0.0f);
    std::vector<DirShapeSample> samples(256);
    // Distance 1: the sphere fills a cone of half-angle asin(0.5) = 30 degrees.
    const Point origin(0, 0, -1);
    ASSERT_EQ(
        sphere.sampleDirectional(Ray(origin, Vector(0, 0, 1)), 256, samples.data(), random), 256);
    float widest = 0.0f;
    for (const DirShapeSample &s : samples) {
        const float angle = degrees(std::acos(s.direction.normalized().z()));
        widest = std::max(widest, angle);
        EXPECT_LE(angle, 30.01f);
        EXPECT_GT(s.weight, 0.0f);
        // The distance is where the sphere's own hit finds the sampled point (away from the
        // silhouette, where a grazing ray may miss in single precision).
        if (angle < 29.5f) {
            const Point p = Ray(origin, s.direction)(s.distance);
            EXPECT_NEAR(Vector(p.x(), p.y(), p.z()).magnitude(), 0.5f, 1e-4f);
        }
    }
    EXPECT_GT(widest, 25.0f);

    // Directions below the receiving plane carry no weight: normal across the cone's axis.
    ASSERT_EQ(
        sphere.sampleDirectional(Ray(origin, Vector(1, 0, 0)), 256, samples.data(), random), 256);
    for (const DirShapeSample &s : samples) {
        if (VAZevir::dotProduct(s.direction, Vector(1, 0, 0)) < 0.02f) {
            EXPECT_EQ(s.weight, 0.0f);
            EXPECT_EQ(s.distance, 1000000.0f);
        }
    }
}

TEST(SphereLight, NoSamplesOnOrInsideTheSphere)
{
    Sphere sphere(nullptr);
    VAZevir::UniformRandomGen random(5u, 1.0f, 0.0f);
    std::vector<DirShapeSample> samples(8);
    // s = 0.25 / |o|^2 above 0.99: on the surface (s = 1), inside, and at |o| = 0.501 (s = 0.996).
    const Point origins[] = {Point(0, 0, 0.5f), Point(0.1f, 0, 0), Point(0, 0.501f, 0)};
    for (const Point &o : origins)
        EXPECT_EQ(sphere.sampleDirectional(Ray(o, Vector(0, 0, 1)), 8, samples.data(), random), 0);
}

TEST(SphereLight, EmissionRaysLeaveASlightlyLargerSphere)
{
    Sphere sphere(nullptr);
    apply(sphere, {0.5f, -0.5f, 90.0f}); // cuts do not matter
    VAZevir::UniformRandomGen random(11u, 1.0f, 0.0f);
    const int n = 4096;
    std::vector<Ray> rays(n);
    ASSERT_EQ(sphere.sample(n, rays.data(), random), n);
    double meanX = 0, meanY = 0, meanZ = 0, meanZ2 = 0;
    for (const Ray &ray : rays) {
        const Vector radial(ray.origin.x(), ray.origin.y(), ray.origin.z());
        EXPECT_NEAR(radial.magnitude(), 0.55f, 1e-5f);
        expectVector(ray.direction, radial, 1e-6f);
        meanX += radial.x();
        meanY += radial.y();
        meanZ += radial.z();
        meanZ2 += radial.z() * radial.z();
    }
    // Uniform on the sphere: zero mean, E[z^2] = 0.55^2 / 3.
    EXPECT_NEAR(meanX / n, 0.0, 0.01);
    EXPECT_NEAR(meanY / n, 0.0, 0.01);
    EXPECT_NEAR(meanZ / n, 0.0, 0.01);
    EXPECT_NEAR(meanZ2 / n, 0.3025 / 3, 0.03 * 0.3025 / 3);
}
