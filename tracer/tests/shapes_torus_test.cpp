// The analytic torus: quartic hits with caps and wedge, shading data, boxes, areas, the preview
// mesh and the coupling of its parameters.

#include "torus.h"

#include "shapetestutil.h"
#include "tracerecords.h"
#include "tracertestutil.h"

#include "ltu_boundingbox.h"
#include "ltu_params.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

using namespace LTTracer;
using TracerTest::expectPoint;
using TracerTest::expectVector;
using VAZevir::BoundingBox;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

const float Pi = 3.14159265f;

// The default radii ratio k = 0.3: R = 0.5 / 1.3, r = 0.5 - R = 0.15 / 1.3.
const float MajorR = 0.5f / 1.3f; // 0.384615
const float MinorR = 0.15f / 1.3f; // 0.115385

struct Settings
{
    float topCap = 1.0f;
    float bottomCap = -1.0f;
    float wedge = 360.0f;
    float ratio = 0.3f;
};

void apply(Torus &torus, const Settings &s)
{
    torus.setFloatParam(QStringLiteral("torusRadiiRatio"), s.ratio);
    // Bottom first when it rises, so that neither cap pulls the other.
    if (s.bottomCap > -1.0f) {
        torus.setFloatParam(QStringLiteral("torusTopCap"), s.topCap);
        torus.setFloatParam(QStringLiteral("torusBotCap"), s.bottomCap);
    } else {
        torus.setFloatParam(QStringLiteral("torusBotCap"), s.bottomCap);
        torus.setFloatParam(QStringLiteral("torusTopCap"), s.topCap);
    }
    torus.setFloatParam(QStringLiteral("torusWedgeAngle"), s.wedge);
}

// The point of the tube's circle in the plane x = 0 on the -y side at angle theta, as the
// profile runs: theta = pi/2 is the top, 0 the outermost point, pi the innermost.
Point profilePoint(float theta)
{
    return Point(0.0f, -MajorR - MinorR * std::cos(theta), MinorR * std::sin(theta));
}

} // namespace

TEST(TorusHit, TableOfRays)
{
    // In the plane x = 0 a line through two points of the near tube circle meets the torus
    // there only: T on the upper outer side (z = 0.866 r, cut away by caps at +-0.5) and P on
    // the inner side (z = 0.25 r, kept). The ray starts at T - 2 (P - T): T at t = 2, P at t = 3.
    const Point topOuter = profilePoint(Pi / 3.0f);
    const Point innerLow = profilePoint(Pi - std::asin(0.25f));
    const Vector chord(topOuter, innerLow);
    const Point chordStart = topOuter + chord * -2.0f;
    // The line y = -R, z = 0 meets the torus where x^2 + R^2 = (R + r)^2: x = +-sqrt(r (2R + r)).
    const float halfChord = std::sqrt(MinorR * (2.0f * MajorR + MinorR)); // 0.319486
    struct Case
    {
        const char *what;
        Settings settings;
        Ray ray;
        bool hits;
        float t;
        Point point;
    };
    const Case cases[] = {
        {"outer equator from -y", {}, Ray(Point(0, -2, 0), Vector(0, 1, 0)), true, 1.5f,
            Point(0, -0.5f, 0)},
        // The direction is not renormalised: length 2 halves t.
        {"long direction", {}, Ray(Point(0, -2, 0), Vector(0, 2, 0)), true, 0.75f,
            Point(0, -0.5f, 0)},
        {"top of the tube from above", {}, Ray(Point(0, -MajorR, 2), Vector(0, 0, -1)), true,
            2.0f - MinorR, Point(0, -MajorR, MinorR)},
        // From the centre the inner wall y = R - r is met first.
        {"inner wall from the centre", {}, Ray(Point(0, 0, 0), Vector(0, 1, 0)), true,
            MajorR - MinorR, Point(0, MajorR - MinorR, 0)},
        // Inside the tube: the root -r lies behind, the far wall at t = r is taken.
        {"inside the tube", {}, Ray(Point(0, -MajorR, 0), Vector(0, 1, 0)), true, MinorR,
            Point(0, -(MajorR - MinorR), 0)},
        // The outer wall lies at t = 0.005, below 0.01: the inner wall of that side counts.
        {"root below 0.01", {}, Ray(Point(0, -0.505f, 0), Vector(0, 1, 0)), true,
            0.505f - (MajorR - MinorR), Point(0, -(MajorR - MinorR), 0)},
        {"passes above", {}, Ray(Point(0, -2, 0.2f), Vector(0, 1, 0)), false, 0, Point()},
        {"down the hole", {}, Ray(Point(0, 0, 2), Vector(0, 0, -1)), false, 0, Point()},
        {"behind the torus", {}, Ray(Point(0, -2, 0), Vector(0, -1, 0)), false, 0, Point()},
        {"chord, whole torus", {}, Ray(chordStart, chord), true, 2.0f, topOuter},
        // Caps at +-0.5 cut at z = +-0.5 r 1.005: T is cut away, the ray passes into the hollow
        // tube and meets the inner wall at P.
        {"chord through the cut", {0.5f, -0.5f, 360.0f}, Ray(chordStart, chord), true, 3.0f,
            innerLow},
        // Straight down through the tube's centre circle: both crossings z = +-r are cut away.
        {"down through both caps", {0.5f, -0.5f, 360.0f},
            Ray(Point(0, -MajorR, 2), Vector(0, 0, -1)), false, 0, Point()},
        {"along x, whole torus", {}, Ray(Point(-2, -MajorR, 0), Vector(1, 0, 0)), true,
            2.0f - halfChord, Point(-halfChord, -MajorR, 0)},
        // A wedge of 90 degrees keeps x >= 0, y <= 0: the crossing at x < 0 is outside.
        {"along x, quarter wedge", {1.0f, -1.0f, 90.0f},
            Ray(Point(-2, -MajorR, 0), Vector(1, 0, 0)), true, 2.0f + halfChord,
            Point(halfChord, -MajorR, 0)},
        {"quarter wedge, other quarter", {1.0f, -1.0f, 90.0f},
            Ray(Point(-2, MajorR, 0), Vector(1, 0, 0)), false, 0, Point()},
        // k = 1: R = r = 0.25, the tube touches the axis; from the centre the outer wall is at
        // 0.5 (the double root at t = 0 is below 0.01).
        {"touching the axis", {1.0f, -1.0f, 360.0f, 1.0f}, Ray(Point(0, 0, 0), Vector(0, 1, 0)),
            true, 0.5f, Point(0, 0.5f, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Torus torus(nullptr);
        apply(torus, c.settings);
        HitRecord record;
        record.face = 7;
        record.entering = 5;
        const int result = torus.hit(c.ray, record, -1);
        ASSERT_EQ(result != 0, c.hits);
        // The torus has no parts and does not tell entering from leaving.
        EXPECT_EQ(record.face, 7);
        EXPECT_EQ(record.entering, 5);
        if (!c.hits) {
            EXPECT_EQ(record.distance, 1000000.0f);
            continue;
        }
        EXPECT_NEAR(record.distance, c.t, 2e-5f);
        expectPoint(record.point, c.point, 2e-5f);
    }
}

TEST(TorusHit, OnlyStrictlyNearerHitsReplaceTheRecord)
{
    Torus torus(nullptr);
    const Ray ray(Point(0, -2, 0), Vector(0, 1, 0));
    HitRecord record;
    record.distance = 1.5f;
    record.point = Point(9, 9, 9);
    EXPECT_EQ(torus.hit(ray, record, -1), 0);
    EXPECT_EQ(record.distance, 1.5f);
    expectPoint(record.point, Point(9, 9, 9), 0.0f);

    // Between the outer wall (1.5) and the inner wall (2 - (R - r)): the outer wall is taken.
    record.distance = 1.6f;
    EXPECT_EQ(torus.hit(ray, record, -1), 1);
    EXPECT_NEAR(record.distance, 1.5f, 1e-5f);
}

TEST(TorusRefine, TextureCoordinatesAndTangents)
{
    struct Case
    {
        const char *what;
        Point point;
        Vector direction;
        // The outward normal's direction at the point.
        Vector outward;
        float u;
        float v;
    };
    const Case cases[] = {
        // u = (pi - atan2(x, y)) / 2 pi, v = (1 + z) / 2.
        {"outer -y", Point(0, -0.5f, 0), Vector(0, 1, 0), Vector(0, -1, 0), 0.0f, 0.5f},
        {"outer +x", Point(0.5f, 0, 0), Vector(-1, 0, 0), Vector(1, 0, 0), 0.25f, 0.5f},
        {"top, +y side", Point(0, MajorR, MinorR), Vector(0, 0, -1), Vector(0, 0, 1), 0.5f,
            (1.0f + MinorR) / 2},
        {"outer -x", Point(-0.5f, 0, 0), Vector(1, 0, 0), Vector(-1, 0, 0), 0.75f, 0.5f},
        // Inner wall seen from the centre: the outward normal points at the axis, toward the ray.
        {"inner wall from the hole", Point(0, -(MajorR - MinorR), 0), Vector(0, -1, 0),
            Vector(0, 1, 0), 0.0f, 0.5f},
        // The same wall seen from inside the tube: the normal faces along the ray.
        {"inner wall from inside", Point(0, -(MajorR - MinorR), 0), Vector(0, 1, 0),
            Vector(0, 1, 0), 0.0f, 0.5f},
    };
    Torus torus(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HitRecord record;
        record.point = c.point;
        SolidRay ray = ShapeTest::solidRay(Ray(c.point + c.direction * -1.0f, c.direction));
        EXPECT_EQ(torus.refineHit(ray, record), 0);
        EXPECT_NEAR(record.u, c.u, 1e-5f);
        EXPECT_NEAR(record.v, c.v, 1e-5f);
        const Vector n = VAZevir::crossProduct(record.tangents[0], record.tangents[1]);
        // Tangent 1 x tangent 2 faces back against the ray and lies along the surface normal.
        EXPECT_LT(VAZevir::dotProduct(n, c.direction), 0.0f);
        ASSERT_GT(n.magnitude(), 0.0f);
        const float along = std::fabs(VAZevir::dotProduct(n.normalized(), c.outward));
        EXPECT_NEAR(along, 1.0f, 1e-5f);
    }
}

TEST(TorusRefine, DifferentialTangentsMeetTheTangentPlane)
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
    Torus torus(nullptr);
    for (const Case &c : cases) {
        SolidRay ray = ShapeTest::solidRay(Ray(Point(0, -2, 0), Vector(0, 1, 0)),
            Ray(c.firstOrigin, Vector(0, 1, 0)), Ray(c.secondOrigin, Vector(0, 1, 0)));
        HitRecord record;
        record.point = Point(0, -0.5f, 0);
        torus.refineHit(ray, record);
        expectVector(record.tangents[0], c.first, 1e-6f);
        expectVector(record.tangents[1], c.second, 1e-6f);
    }
}

TEST(TorusRefine, SqueezedCoordinates)
{
    struct Case
    {
        const char *what;
        Settings settings;
        Point point;
        float u;
        float v;
    };
    const Case cases[] = {
        // Wedge 180: u scale 2; whole tube: vb = 0, vt = 1, v unchanged.
        {"half wedge", {1.0f, -1.0f, 180.0f}, Point(0.5f, 0, 0), 0.5f, 0.5f},
        // Caps +-0.5: vb = 1 - acos(-0.5) / pi = 1/3, vt = 2/3: v scale 3, offset -1.
        {"caps at a half", {0.5f, -0.5f, 360.0f}, Point(-0.5f, 0, 0.02f), 0.75f,
            3.0f * 0.51f - 1.0f},
        // Top cut at 0: vb = 0, vt = 0.5: v scale 2, offset 0.
        {"lower half", {0.0f, -1.0f, 360.0f}, Point(0, 0.5f, -0.05f), 0.5f, 2.0f * 0.475f},
        // Equal caps: a band without height has nothing to stretch; v stays (1 + z) / 2.
        {"equal caps", {0.3f, 0.3f, 360.0f}, Point(0.5f, 0, 0.01f), 0.25f, 0.505f},
        {"equal caps, half wedge", {-0.4f, -0.4f, 180.0f}, Point(0.5f, 0, -0.01f), 0.5f, 0.495f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Torus torus(nullptr);
        apply(torus, c.settings);
        ASSERT_EQ(torus.setIntParam(QStringLiteral("torusSqueezeUV"), 1), 1);
        HitRecord record;
        record.point = c.point;
        SolidRay ray = ShapeTest::solidRay(Ray(Point(0, 0, 3), Vector(Point(0, 0, 3), c.point)));
        torus.refineHit(ray, record);
        ASSERT_TRUE(std::isfinite(record.u) && std::isfinite(record.v));
        EXPECT_NEAR(record.u, c.u, 1e-5f);
        EXPECT_NEAR(record.v, c.v, 1e-5f);
    }
}

TEST(TorusParameters, ListNamesRangesAndFlags)
{
    const ShapeTest::ParamCase cases[] = {
        {"torusBox", "Torus", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"torusSideFace", "Show Side Face:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"torusTopFace", "Show Top Face:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"torusBottomFace", "Show Bottom Face:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"torusOpeningFace", "Show Opening Face:", VAZevir::ParamCheckBox, 0, 1, 1, true, 1},
        {"torusRadiiRatio", "Radii Ratio:", VAZevir::ParamFloatGroup, 0.01f, 1, 0.3f, true, 1},
        {"torusTopCap", "Top Cap:", VAZevir::ParamFloatGroup, -1, 1, 1, true, 1},
        {"torusBotCap", "Bottom Cap:", VAZevir::ParamFloatGroup, -1, 1, -1, true, 1},
        {"torusWedgeAngle", "Wedge Angle:", VAZevir::ParamFloatGroup, 0.01f, 360, 360, true, 1},
        // Inactive while the torus is whole.
        {"torusSqueezeUV", "Squeeze UV:", VAZevir::ParamCheckBox, 0, 1, 0, false, 0},
        {"torusTesselBox", "Torus Tessellation", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"torusTesselQuadFaces", "Use Quads:", VAZevir::ParamCheckBox, 0, 1, 1, false, 5},
        {"torusTesselNumFaces", "Faces:", VAZevir::ParamIntGroup, 100, 10000, 500, true, 5},
    };
    Torus torus(nullptr);
    const VAZevir::ParameterList &list = torus.paramContainer()->paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("torus"));
    EXPECT_TRUE(list.active);
    ASSERT_NO_FATAL_FAILURE(ShapeTest::expectParameterTable(list, cases));
    const VAZevir::Parameter *faces = list.parameters.last();
    EXPECT_EQ(faces->helpItem().title(), QStringLiteral("Faces"));
    EXPECT_EQ(faces->helpItem().body(), QStringLiteral("Number of faces after tessellation."));

    // The tessellation controls are listed once more, as the same objects, in the mesh settings.
    const VAZevir::ParameterContainer *settings = torus.meshSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->paramLists().size(), 1);
    const VAZevir::ParameterList &mesh = settings->paramLists().first();
    EXPECT_EQ(mesh.name, QStringLiteral("mesh"));
    ASSERT_EQ(mesh.parameters.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mesh.parameters.at(i), list.parameters.at(10 + i));
}

TEST(TorusParameters, CapsPullEachOther)
{
    Torus torus(nullptr);
    ASSERT_EQ(torus.setFloatParam(QStringLiteral("torusTopCap"), -0.2f), 1);
    EXPECT_FLOAT_EQ(torus.getFloatParam(QStringLiteral("torusBotCap")), -1.0f);
    // Bottom moved above top: top follows.
    ASSERT_EQ(torus.setFloatParam(QStringLiteral("torusBotCap"), 0.5f), 1);
    EXPECT_FLOAT_EQ(torus.getFloatParam(QStringLiteral("torusTopCap")), 0.5f);
    // Top moved below bottom: bottom follows.
    ASSERT_EQ(torus.setFloatParam(QStringLiteral("torusTopCap"), 0.1f), 1);
    EXPECT_FLOAT_EQ(torus.getFloatParam(QStringLiteral("torusBotCap")), 0.1f);
    // Both limits follow the caps: z = r 0.1 1.005.
    BoundingBox box;
    torus.calcBox(box, nullptr);
    EXPECT_NEAR(box[0].z(), MinorR * 0.1005f, 1e-6f);
    EXPECT_NEAR(box[1].z(), MinorR * 0.1005f, 1e-6f);
}

TEST(TorusParameters, SqueezeIsActiveOnlyForACutTorus)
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
        // The ratio alone cuts nothing.
        {{1.0f, -1.0f, 360.0f, 0.7f}, false},
    };
    for (const Case &c : cases) {
        Torus torus(nullptr);
        apply(torus, c.settings);
        const VAZevir::Parameter *squeeze
            = torus.paramContainer()->getParamByName(QStringLiteral("torusSqueezeUV"));
        EXPECT_EQ((squeeze->displayFlags() & 1) != 0, c.active);
    }
    Torus torus(nullptr);
    apply(torus, {1.0f, -1.0f, 90.0f});
    apply(torus, {1.0f, -1.0f, 360.0f});
    EXPECT_EQ(
        torus.paramContainer()->getParamByName(QStringLiteral("torusSqueezeUV"))->displayFlags()
            & 1,
        0);
}

// Parameters of other shapes in a shared container leave the torus alone.
TEST(TorusParameters, IgnoresOtherPrefixes)
{
    VAZevir::ParameterContainer host(QStringLiteral("host"), QString());
    Torus torus(&host);
    int other = 0;
    host.paramLists().append(VAZevir::ParameterList(QStringLiteral("other"), true));
    auto *foreign = new VAZevir::NumGroupParameter<int>(
        QStringLiteral("tubeTopFace"), QStringLiteral("x"), &host, &other, 1, 0, 1, 0, false, 1);
    host.paramLists().last().parameters.append(foreign);
    const Facetry::SharedPointer<Facetry::Mesh> before = torus.mesh();
    ASSERT_EQ(host.setIntParam(QStringLiteral("tubeTopFace"), 1), 1);
    EXPECT_EQ(torus.mesh().ptr(), before.ptr());
    ASSERT_EQ(host.setIntParam(QStringLiteral("torusTopFace"), 0), 1);
    EXPECT_NE(torus.mesh().ptr(), before.ptr());
}

TEST(TorusBox, ObjectSpaceBoxes)
{
    struct Case
    {
        Settings settings;
        float bottom;
        float top;
    };
    const Case cases[] = {
        // Limits r cap 1.005; the wedge never narrows the box.
        {{}, -MinorR * 1.005f, MinorR * 1.005f},
        {{0.5f, -0.5f, 360.0f}, -MinorR * 0.5025f, MinorR * 0.5025f},
        {{1.0f, 0.2f, 90.0f}, MinorR * 0.201f, MinorR * 1.005f},
        // k = 0.01: r = 0.5 - 0.5 / 1.01 = 0.00495.
        {{1.0f, -1.0f, 360.0f, 0.01f}, -0.004950495f * 1.005f, 0.004950495f * 1.005f},
    };
    for (const Case &c : cases) {
        Torus torus(nullptr);
        apply(torus, c.settings);
        BoundingBox box;
        torus.calcBox(box, nullptr);
        expectPoint(box[0], Point(-0.5f, -0.5f, c.bottom), 1e-6f);
        expectPoint(box[1], Point(0.5f, 0.5f, c.top), 1e-6f);
    }
}

TEST(TorusBox, TransformedBoxTakesTheEightCorners)
{
    VAZevir::ComposedTransform composed;
    composed.scale[0] = 2.0f;
    composed.translation[0] = 1.0f;
    composed.translation[1] = 2.0f;
    composed.translation[2] = 3.0f;
    const VAZevir::AffineTransform scaled(composed);
    Torus torus(nullptr);
    BoundingBox box;
    torus.calcBox(box, &scaled);
    const float h = MinorR * 1.005f;
    expectPoint(box[0], Point(0, 1.5f, 3 - h), 1e-5f);
    expectPoint(box[1], Point(2, 2.5f, 3 + h), 1e-5f);

    // Turned by 90 degrees about x, (x, y, z) -> (x, -z, y): the flat box stands up.
    VAZevir::ComposedTransform turned;
    turned.rotation[0] = 90.0f;
    const VAZevir::AffineTransform rotation(turned);
    torus.calcBox(box, &rotation);
    expectPoint(box[0], Point(-0.5f, -h, -0.5f), 1e-5f);
    expectPoint(box[1], Point(0.5f, h, 0.5f), 1e-5f);
}

TEST(TorusArea, CapsWedgesAndScaling)
{
    struct Case
    {
        Settings settings;
        float scale;
        float area;
    };
    // pi^2 / 2 R r (top - bottom) wedge / 360 with R r = 0.075 / 1.69 = 0.0443787.
    const float base = Pi * Pi / 2.0f * 0.075f / 1.69f; // 0.218999
    const Case cases[] = {
        {{}, 1.0f, 2.0f * base},
        {{0.5f, -0.5f, 360.0f}, 1.0f, base},
        {{1.0f, -1.0f, 90.0f}, 1.0f, 0.5f * base},
        {{0.5f, 0.0f, 180.0f}, 1.0f, 0.25f * base},
        // k = 1: R = r = 0.25.
        {{1.0f, -1.0f, 360.0f, 1.0f}, 1.0f, Pi * Pi * 0.0625f},
        // Uniform scale 2: Thomsen's factor is (16^0.80375)^0.622084 = 4.
        {{}, 2.0f, 8.0f * base},
    };
    for (const Case &c : cases) {
        Torus torus(nullptr);
        apply(torus, c.settings);
        VAZevir::ComposedTransform composed;
        composed.scale[0] = composed.scale[1] = composed.scale[2] = c.scale;
        composed.rotation[0] = 30.0f;
        const VAZevir::AffineTransform transform(composed);
        EXPECT_NEAR(torus.surfaceArea(&transform), c.area, 1e-3f * c.area);
        if (c.scale == 1.0f) {
            EXPECT_NEAR(torus.surfaceArea(nullptr), c.area, 1e-5f);
        }
    }
}

using ShapeTest::edgeUse;

TEST(TorusMesh, CountsOfVerticesAndFaces)
{
    struct Case
    {
        const char *what;
        Settings settings;
        int faces;
        int quads;
        int side;
        int top;
        int bottom;
        int opening;
        int vertexCount;
        int faceCount;
    };
    const Case cases[] = {
        // nr = sqrt(500 0.3 0.5) = 8.66 -> 8, nc = 8 / 0.3 + 0.5 = 27.2 -> 27; a closed ring of
        // 27 columns of 8 points, 8 quads per strip.
        {"defaults", {}, 500, 1, 1, 1, 1, 1, 216, 216},
        {"triangles", {}, 500, 0, 1, 1, 1, 1, 216, 432},
        // nr = sqrt(0.5) -> 0 -> 4, nc = 400.
        {"fewest faces, thin", {1.0f, -1.0f, 360.0f, 0.01f}, 100, 1, 1, 1, 1, 1, 1600, 1600},
        // nr = sqrt(10000 0.5) = 70.7 -> 70, nc = 70 + 0.5 -> 70.
        {"most faces, fat", {1.0f, -1.0f, 360.0f, 1.0f}, 10000, 1, 1, 1, 1, 1, 4900, 4900},
        // Both caps cut: 10 profile points, 9 strips per column of which the bottom cap piece
        // and the closing top cap piece are quads too.
        {"both caps", {0.5f, -0.5f, 360.0f}, 500, 1, 1, 1, 1, 1, 270, 270},
        {"both caps, no cap faces", {0.5f, -0.5f, 360.0f}, 500, 1, 1, 0, 0, 1, 270, 216},
        // Only the cap rings: points 0, 9, 4 and 5 of each column; one quad per cap per column.
        {"cap rings only", {0.5f, -0.5f, 360.0f}, 500, 1, 0, 1, 1, 1, 108, 54},
        // Top cut: 9 points, 8 side strips and the closing top cap piece.
        {"top cut", {0.5f, -1.0f, 360.0f}, 500, 1, 1, 1, 1, 1, 243, 243},
        // Wedge 90: 28 columns of 8, 27 strips of 8 quads; each end 2 quads and 2 triangles.
        {"quarter with opening", {1.0f, -1.0f, 90.0f}, 500, 1, 1, 1, 1, 1, 224, 224},
        {"quarter without opening", {1.0f, -1.0f, 90.0f}, 500, 1, 1, 1, 1, 0, 224, 216},
        // Triangles double the quads only; the end triangles stay single.
        {"quarter, triangles", {1.0f, -1.0f, 90.0f}, 500, 0, 1, 1, 1, 1, 224, 432 + 8 + 4},
        // Only the ends: the two end columns of 8 points.
        {"quarter, ends only", {1.0f, -1.0f, 90.0f}, 500, 1, 0, 1, 1, 1, 16, 8},
        // Wedge and caps: 28 columns of 10; each end 4 quads.
        {"quarter with caps", {0.5f, -0.5f, 90.0f}, 500, 1, 1, 1, 1, 1, 280, 278},
        {"everything off", {}, 500, 1, 0, 0, 0, 0, 0, 0},
        {"everything off, quarter", {0.5f, -0.5f, 90.0f}, 500, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Torus torus(nullptr);
        apply(torus, c.settings);
        torus.setIntParam(QStringLiteral("torusTesselNumFaces"), c.faces);
        torus.setIntParam(QStringLiteral("torusTesselQuadFaces"), c.quads);
        torus.setIntParam(QStringLiteral("torusSideFace"), c.side);
        torus.setIntParam(QStringLiteral("torusTopFace"), c.top);
        torus.setIntParam(QStringLiteral("torusBottomFace"), c.bottom);
        torus.setIntParam(QStringLiteral("torusOpeningFace"), c.opening);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = torus.mesh();
        EXPECT_EQ(mesh->vertexCount(), c.vertexCount);
        EXPECT_EQ(mesh->faceCount(), c.faceCount);
    }
}

// With every face of the cut shown the preview is closed: each edge has two faces, and the Euler
// characteristic is 0 for a ring, 2 for a ring opened by the wedge.
TEST(TorusMesh, ClosedMeshesShareEveryEdge)
{
    struct Case
    {
        Settings settings;
        int quads;
        int euler;
    };
    const Case cases[] = {
        {{}, 1, 0},
        {{0.5f, -0.5f, 360.0f}, 1, 0},
        {{0.5f, -1.0f, 360.0f}, 0, 0},
        {{1.0f, -0.3f, 360.0f}, 1, 0},
        {{1.0f, -1.0f, 90.0f}, 1, 2},
        {{0.5f, -0.5f, 90.0f}, 0, 2},
        {{0.5f, -1.0f, 200.0f}, 1, 2},
        {{1.0f, -0.3f, 300.0f}, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.settings.topCap << " " << c.settings.bottomCap << " " << c.settings.wedge);
        Torus torus(nullptr);
        apply(torus, c.settings);
        torus.setIntParam(QStringLiteral("torusTesselQuadFaces"), c.quads);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = torus.mesh();
        const std::map<std::pair<int, int>, int> uses = edgeUse(*mesh);
        for (const auto &use : uses)
            EXPECT_EQ(use.second, 2) << use.first.first << "-" << use.first.second;
        const int edges = static_cast<int>(uses.size());
        EXPECT_EQ(mesh->vertexCount() - edges + mesh->faceCount(), c.euler);
    }
}

TEST(TorusMesh, OutwardFacesNormalsAndSeamCoordinates)
{
    Torus torus(nullptr);
    const Facetry::SharedPointer<Facetry::Mesh> mesh = torus.mesh();
    // The outward direction at p: away from the nearest point of the tube's centre circle.
    auto outward = [](const Facetry::Vec3 &p) {
        const float rho = std::sqrt(p[0] * p[0] + p[1] * p[1]);
        return Vector(p[0] - MajorR * p[0] / rho, p[1] - MajorR * p[1] / rho, p[2]);
    };
    for (int v = 0; v < mesh->vertexCount(); ++v) {
        const Facetry::Vec3 p = mesh->vertex(v);
        const Vector expected = outward(p).normalized();
        const Facetry::Vec3 n = mesh->vertexNormal(v);
        const Vector normal = Vector(n[0], n[1], n[2]).normalized();
        expectVector(normal, expected, 1e-4f);
        // Every vertex lies on the torus: distance r from the centre circle.
        EXPECT_NEAR(outward(p).magnitude(), MinorR, 1e-5f);
    }
    int seamCorners = 0;
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        Facetry::Vec3 centre(0, 0, 0);
        for (int k = 0; k < face.vertexCount(); ++k)
            centre = centre + mesh->vertex(face.v(k));
        centre = centre * (1.0f / float(face.vertexCount()));
        const Facetry::Vec3 normal = mesh->faceNormal(f);
        EXPECT_GT(
            VAZevir::dotProduct(Vector(normal[0], normal[1], normal[2]), outward(centre)), 0.0f);
        for (int k = 0; k < face.vertexCount(); ++k) {
            const int index = face.v(k).idx();
            const Facetry::Vec3 p = mesh->vertex(index);
            const Facetry::Vec3 uv = mesh->vertexTexCoord(index, f);
            // v from the corner moved 1 % toward the centre.
            EXPECT_NEAR(uv[1], (1.0f + p[2] + (centre[2] - p[2]) * 0.01f) * 0.5f, 1e-5f);
            if (std::fabs(p[0]) < 1e-4f && p[1] < 0.0f) {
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

// Toggling the squeeze keeps the preview mesh and its coordinates; other changes rebuild it.
// With equal caps the squeezed coordinates stay finite.
TEST(TorusMesh, SqueezeKeepsTheMesh)
{
    Torus torus(nullptr);
    apply(torus, {0.2f, 0.2f, 180.0f});
    const Facetry::SharedPointer<Facetry::Mesh> before = torus.mesh();
    const Facetry::Vec3 uvBefore = before->vertexTexCoord(before->face(0).v(0).idx(), 0);
    torus.setIntParam(QStringLiteral("torusSqueezeUV"), 1);
    EXPECT_EQ(torus.mesh().ptr(), before.ptr());
    EXPECT_EQ(before->vertexTexCoord(before->face(0).v(0).idx(), 0)[0], uvBefore[0]);

    torus.setIntParam(QStringLiteral("torusSideFace"), 0);
    const Facetry::SharedPointer<Facetry::Mesh> after = torus.mesh();
    EXPECT_NE(after.ptr(), before.ptr());
    ASSERT_GT(after->faceCount(), 0);
    for (int f = 0; f < after->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = after->face(f);
        for (int k = 0; k < face.vertexCount(); ++k) {
            const Facetry::Vec3 uv = after->vertexTexCoord(face.v(k).idx(), f);
            EXPECT_TRUE(std::isfinite(uv[0]) && std::isfinite(uv[1]));
            // v scale 1, offset 0: v stays (1 + z) / 2 (of the corner nudged by 1 %).
            EXPECT_NEAR(uv[1], (1.0f + after->vertex(face.v(k).idx())[2]) * 0.5f, 1e-3f);
        }
    }
}
