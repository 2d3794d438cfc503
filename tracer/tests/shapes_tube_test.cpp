#include "tube.h"

#include "shapelighttestutil.h"
#include "shapetestutil.h"
#include "tracerecords.h"

#include "ltu_boundingbox.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

using namespace LTTracer;
using ShapeTest::closedAndConsistent;
using ShapeTest::expectPoint;
using ShapeTest::expectVector;
using ShapeTest::facesOf;
using ShapeTest::facesWithCorners;
using VAZevir::BoundingBox;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

const float Pi = 3.14159265f;

// A tube in its own container, with parameters set through that container as the user would.
struct TubeFixture : ShapeTest::ShapeHost
{
    Tube tube {&host};

    // The six surface switches in part order.
    void showSurfaces(const int (&on)[6])
    {
        const char *names[6] = {"tubeFaceOutside", "tubeFaceInside", "tubeFaceTop",
            "tubeFaceBottom", "tubeFaceOpenBeg", "tubeFaceOpenEnd"};
        for (int k = 0; k < 6; ++k)
            setInt(names[k], on[k]);
    }
};

TEST(TubeTest, ParametersOfTheList)
{
    TubeFixture f;
    ASSERT_EQ(f.host.paramLists().size(), 1);
    const VAZevir::ParameterList &list = f.host.paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("tube"));
    EXPECT_TRUE(list.active);

    // At the defaults (no hole, whole turn) the squeeze, the inner wall and the openings are
    // inactive (flags 0).
    const ShapeTest::ParamCase cases[] = {
        {"tubeBox", "Tube", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"tubeInnerRadius", "Inner Radius:", VAZevir::ParamFloatGroup, 0, 0.999f, 0, true, 1},
        {"tubeWedgeAngle", "Wedge Angle:", VAZevir::ParamFloatGroup, 0.01f, 360, 360, true, 1},
        {"tubeSqueezeUV", "Squeeze UV:", VAZevir::ParamCheckBox, 0, 1, 0, false, 0},
        {"tubeBoxFaces", "Tube Surfaces", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"tubeFaceOutside", "Outside:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"tubeFaceInside", "Inside:", VAZevir::ParamCheckBox, 0, 1, 1, false, 0},
        {"tubeFaceTop", "Top:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"tubeFaceBottom", "Bottom:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"tubeFaceOpenBeg", "Opening Beginning:", VAZevir::ParamCheckBox, 0, 1, 1, true, 0},
        {"tubeFaceOpenEnd", "Opening End:", VAZevir::ParamCheckBox, 0, 1, 1, true, 0},
        {"tubeTesselBox", "Tube Tessellation", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"tubeTesselQuad", "Use Quads:", VAZevir::ParamCheckBox, 0, 1, 1, false, 5},
        {"tubeTesselAngular", "Angular:", VAZevir::ParamIntGroup, 3, 200, 20, true, 5},
        {"tubeTesselHeight", "Height:", VAZevir::ParamIntGroup, 1, 100, 4, true, 5},
        {"tubeTesselRadial", "Radial:", VAZevir::ParamIntGroup, 1, 50, 1, true, 5},
    };
    ASSERT_NO_FATAL_FAILURE(ShapeTest::expectParameterTable(list, cases, &f.host));
    for (const VAZevir::Parameter *p : list.parameters)
        EXPECT_EQ(p->helpItem().title(), QString()) << qPrintable(p->name());
    VAZevir::ParameterContainer *mesh = f.tube.meshSettings();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name(), QStringLiteral("TubeMeshParams"));
    ASSERT_EQ(mesh->paramLists().size(), 1);
    EXPECT_EQ(mesh->paramLists().first().name, QStringLiteral("mesh"));
    const QList<VAZevir::Parameter *> &settings = mesh->paramLists().first().parameters;
    const char *tessellation[] = {"tubeTesselBox", "tubeTesselQuad", "tubeTesselAngular",
        "tubeTesselHeight", "tubeTesselRadial"};
    ASSERT_EQ(settings.size(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(settings.at(k)->name(), QLatin1String(tessellation[k]));

    Tube alone(nullptr);
    EXPECT_EQ(alone.paramContainer()->name(), QStringLiteral("TubeParams"));
}

TEST(TubeTest, DependentSwitchesFollowWhatCanBeSeen)
{
    struct Case
    {
        const char *what;
        float inner;
        float wedge;
        int surfaces[6];
        bool squeeze;
        bool inside;
        bool openings;
        bool angular;
        bool radial;
        bool height;
    };
    const Case cases[] = {
        {"defaults", 0, 360, {1, 1, 1, 1, 1, 1}, false, false, false, true, true, true},
        {"a hole", 0.5f, 360, {1, 1, 1, 1, 1, 1}, false, true, false, true, true, true},
        {"a half", 0, 180, {1, 1, 1, 1, 1, 1}, true, false, true, true, true, true},
        // Nothing shown at 360 degrees: no tessellation control matters.
        {"all off", 0, 360, {0, 0, 0, 0, 0, 0}, false, false, false, false, false, false},
        // Only the inner wall of a pipe: angular and height, not radial.
        {"inner wall alone", 0.5f, 360, {0, 1, 0, 0, 0, 0}, false, true, false, true, false, true},
        // Only the inner wall without a hole: nothing to sweep around.
        {"inner wall without a hole", 0, 360, {0, 1, 0, 0, 0, 0}, false, false, false, false, false,
            true},
        // Only the openings of a half: radial and height through the cut.
        {"openings alone", 0, 180, {0, 0, 0, 0, 1, 1}, true, false, true, false, true, true},
        // Only the rings: angular and radial.
        {"rings alone", 0, 360, {0, 0, 1, 1, 0, 0}, false, false, false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TubeFixture f;
        f.setFloat("tubeInnerRadius", c.inner);
        f.setFloat("tubeWedgeAngle", c.wedge);
        f.showSurfaces(c.surfaces);
        EXPECT_EQ(f.active("tubeSqueezeUV"), c.squeeze);
        EXPECT_EQ(f.active("tubeFaceInside"), c.inside);
        EXPECT_EQ(f.active("tubeFaceOpenBeg"), c.openings);
        EXPECT_EQ(f.active("tubeFaceOpenEnd"), c.openings);
        EXPECT_EQ(f.active("tubeTesselAngular"), c.angular);
        EXPECT_EQ(f.active("tubeTesselRadial"), c.radial);
        EXPECT_EQ(f.active("tubeTesselHeight"), c.height);
    }
}

TEST(TubeTest, HitsOfTheSurfaces)
{
    struct Case
    {
        const char *what;
        float inner;
        float wedge;
        int surfaces[6];
        Ray ray;
        bool hit;
        float t;
        int part;
        int entering;
    };
    const Case cases[] = {
        {"outer wall from outside", 0, 360, {1, 1, 1, 1, 1, 1},
            Ray(Point(-2, 0, 0), Vector(1, 0, 0)), true, 1.5f, Tube::Outside, 1},
        // The near root -0.5 is behind the origin; the far one leaves the tube.
        {"outer wall from the centre", 0, 360, {1, 1, 1, 1, 1, 1},
            Ray(Point(0, 0, 0), Vector(1, 0, 0)), true, 0.5f, Tube::Outside, 0},
        // Direction (4, 0, 0): the parameter is 1.5 / 4, never renormalised.
        {"unnormalised direction", 0, 360, {1, 1, 1, 1, 1, 1},
            Ray(Point(-2, 0, 0), Vector(4, 0, 0)), true, 0.375f, Tube::Outside, 1},
        // Without the outer wall the inner wall of radius 0 takes no part.
        {"outer wall off, no hole", 0, 360, {0, 1, 1, 1, 1, 1},
            Ray(Point(-2, 0, 0), Vector(1, 0, 0)), false, 0, -1, 1},
        {"top ring", 0, 360, {1, 1, 1, 1, 1, 1}, Ray(Point(0.2f, 0, 2), Vector(0, 0, -1)), true,
            1.5f, Tube::Top, 1},
        {"down the axis: the top, never a wall", 0, 360, {1, 1, 1, 1, 1, 1},
            Ray(Point(0, 0, 2), Vector(0, 0, -1)), true, 1.5f, Tube::Top, 1},
        {"bottom from below", 0, 360, {1, 1, 1, 1, 1, 1}, Ray(Point(0.2f, 0, -2), Vector(0, 0, 1)),
            true, 1.5f, Tube::Bottom, 1},
        {"pipe: outer wall", 0.5f, 360, {1, 1, 1, 1, 1, 1}, Ray(Point(-2, 0, 0), Vector(1, 0, 0)),
            true, 1.5f, Tube::Outside, 1},
        // The inner wall of radius 0.25 at x = -0.25.
        {"pipe, outer off: inner wall", 0.5f, 360, {0, 1, 1, 1, 1, 1},
            Ray(Point(-2, 0, 0), Vector(1, 0, 0)), true, 1.75f, Tube::Inside, 1},
        // Down through the hole (r = 0.2 < 0.25) misses the rings; parallel to the walls.
        {"pipe: down through the hole", 0.5f, 360, {1, 1, 1, 1, 1, 1},
            Ray(Point(0.2f, 0, 2), Vector(0, 0, -1)), false, 0, -1, 1},
        {"pipe: down onto the ring", 0.5f, 360, {1, 1, 1, 1, 1, 1},
            Ray(Point(0.3f, 0, 2), Vector(0, 0, -1)), true, 1.5f, Tube::Top, 1},
        // Quarter: (0.3, 0.01) has phi slightly above pi / 2; (0.3, -0.01) slightly below.
        {"quarter: just outside", 0, 90, {1, 1, 1, 1, 1, 1},
            Ray(Point(0.3f, 0.01f, 2), Vector(0, 0, -1)), false, 0, -1, 1},
        {"quarter: just inside", 0, 90, {1, 1, 1, 1, 1, 1},
            Ray(Point(0.3f, -0.01f, 2), Vector(0, 0, -1)), true, 1.5f, Tube::Top, 1},
        // Along -y at x = 0.3: the near wall point (phi 143 degrees) is cut away, the far one
        // (phi 37 degrees) is hit at 1.4 (leaving), but the end opening y = 0 comes first at 1.
        {"quarter: end opening", 0, 90, {1, 1, 1, 1, 1, 1},
            Ray(Point(0.3f, 1, 0), Vector(0, -1, 0)), true, 1, Tube::OpenEnd, 0},
        {"quarter, end opening off: the far wall", 0, 90, {1, 1, 1, 1, 1, 0},
            Ray(Point(0.3f, 1, 0), Vector(0, -1, 0)), true, 1.4f, Tube::Outside, 0},
        // Along +x at y = -0.3: the beginning's plane through (0.001, -1, 0) is met at
        // t = (1 + 0.0003) / 1.
        {"quarter: beginning opening", 0, 90, {1, 1, 1, 1, 1, 1},
            Ray(Point(-1, -0.3f, 0), Vector(1, 0, 0)), true, 1.0003f, Tube::OpenBegin, 0},
        // Openings of a pipe stop at the hole: r = 0.2 < 0.25.
        {"pipe quarter: opening's hole", 0.5f, 90, {0, 0, 0, 0, 1, 1},
            Ray(Point(-1, -0.2f, 0), Vector(1, 0, 0)), false, 0, -1, 1},
        // 359.9 degrees traces the walls whole, yet its openings exist: (-0.001, -0.4) lies at
        // phi = 359.86 degrees, beyond the wedge.
        {"359.9 degrees: whole top", 0, 359.9f, {1, 1, 1, 1, 0, 0},
            Ray(Point(-0.001f, -0.4f, 2), Vector(0, 0, -1)), true, 1.5f, Tube::Top, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TubeFixture f;
        f.setFloat("tubeInnerRadius", c.inner);
        f.setFloat("tubeWedgeAngle", c.wedge);
        f.showSurfaces(c.surfaces);
        HitRecord record;
        EXPECT_EQ(f.tube.hit(c.ray, record, -1), c.hit ? 1 : 0);
        EXPECT_EQ(record.face, c.part);
        EXPECT_EQ(record.entering, c.entering);
        if (c.hit) {
            EXPECT_NEAR(record.distance, c.t, 1e-5f);
            expectPoint(record.point, c.ray(c.t));
        } else {
            EXPECT_EQ(record.distance, 1000000.0f);
        }
    }
}

TEST(TubeTest, HitsNeverReplaceANearerOrEqualRecord)
{
    TubeFixture f;
    const Ray ray(Point(-2, 0, 0), Vector(1, 0, 0));
    HitRecord record;
    ASSERT_EQ(f.tube.hit(ray, record, -1), 1);
    const float t = record.distance;
    // The same hit again at exactly the record's distance is not reported.
    record.face = 7;
    EXPECT_EQ(f.tube.hit(ray, record, -1), 0);
    EXPECT_EQ(record.distance, t);
    EXPECT_EQ(record.face, 7);
}

TEST(TubeTest, RefinedShadingData)
{
    struct Case
    {
        const char *what;
        float wedge;
        int squeeze;
        Ray ray;
        int part;
        float u;
        float v;
        Vector tangent1;
        Vector tangent2;
    };
    const Case cases[] = {
        // (-0.5, 0, 0): phi = pi + pi / 2, u = 0.75; d . p < 0 gives tangent 1 (0, 0, -1),
        // tangent 2 (-p.y, p.x, 0) = (0, -0.5, 0); their product (-0.5, 0, 0) faces the ray.
        {"outer wall on -x", 360, 0, Ray(Point(-2, 0, 0), Vector(1, 0, 0)), Tube::Outside, 0.75f,
            0.5f, Vector(0, 0, -1), Vector(0, -0.5f, 0)},
        // From the centre to (0.5, 0, 0.25): d . p > 0, tangent 1 (0, 0, 1).
        {"outer wall from inside", 360, 0, Ray(Point(0, 0, 0.25f), Vector(1, 0, 0)), Tube::Outside,
            0.25f, 0.75f, Vector(0, 0, 1), Vector(0, 0.5f, 0)},
        // The rings' v is their height: 1 on top, 0 at the bottom; the disk's axis tangents.
        {"top ring", 360, 0, Ray(Point(0.2f, 0, 2), Vector(0, 0, -1)), Tube::Top, 0.25f, 1.0f,
            Vector(1, 0, 0), Vector(0, 1, 0)},
        {"bottom ring", 360, 0, Ray(Point(0.2f, 0, -2), Vector(0, 0, 1)), Tube::Bottom, 0.25f, 0.0f,
            Vector(-1, 0, 0), Vector(0, 1, 0)},
        // Squeezed half: u scale 2, so phi = pi / 2 gives u = 0.5.
        {"squeezed half", 180, 1, Ray(Point(2, 0, 0), Vector(-1, 0, 0)), Tube::Outside, 0.5f, 0.5f,
            Vector(0, 0, -1), Vector(0, 0.5f, 0)},
        // The end opening of a quarter, (0.3, 0, 0): phi = pi / 2. Tangents (0, 0, 1) and the end
        // direction (1, 0, 0); (0, 0, 1) x (1, 0, 0) = (0, 1, 0) faces away from the ray coming
        // from +y, so it stays.
        {"end opening", 90, 0, Ray(Point(0.3f, 1, 0), Vector(0, -1, 0)), Tube::OpenEnd, 0.25f, 0.5f,
            Vector(0, 0, 1), Vector(1, 0, 0)},
        // The beginning: (0, 0, 1) x (0, -1, 0) = (1, 0, 0) faces along the ray: negated.
        {"beginning opening", 90, 0, Ray(Point(-1, -0.3f, 0.2f), Vector(1, 0, 0)), Tube::OpenBegin,
            0.0f, 0.7f, Vector(0, 0, -1), Vector(0, -1, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TubeFixture f;
        f.setFloat("tubeWedgeAngle", c.wedge);
        f.setInt("tubeSqueezeUV", c.squeeze);
        SolidRay ray = ShapeTest::solidRay(c.ray);
        HitRecord record;
        ASSERT_EQ(f.tube.hit(ray, record, -1), 1);
        ASSERT_EQ(record.face, c.part);
        EXPECT_EQ(f.tube.refineHit(ray, record), 0);
        EXPECT_NEAR(record.u, c.u, 1e-3f);
        EXPECT_NEAR(record.v, c.v, 1e-5f);
        expectVector(record.tangents[0], c.tangent1, 1e-4f);
        expectVector(record.tangents[1], c.tangent2, 1e-4f);
    }
}

TEST(TubeTest, WallTangentsTowardTheNeighbours)
{
    // Hit (-0.5, 0, 0) from (-2, 0, 0) along +x; the neighbours start 0.01 off in y and in z and
    // meet the tangent plane x = -0.5 at t = (-0.5 * 1.5) / -0.5 = 1.5: tangents (0, 0.01, 0) and
    // (0, 0, 0.01), whose product (0.0001, 0, 0) faces along the ray: tangent 1 negated.
    SolidRay ray = ShapeTest::solidRay(Ray(Point(-2, 0, 0), Vector(1, 0, 0)),
        Ray(Point(-2, 0.01f, 0), Vector(1, 0, 0)), Ray(Point(-2, 0, 0.01f), Vector(1, 0, 0)));
    TubeFixture f;
    HitRecord record;
    ASSERT_EQ(f.tube.hit(ray, record, -1), 1);
    f.tube.refineHit(ray, record);
    expectVector(record.tangents[0], Vector(0, -0.01f, 0));
    expectVector(record.tangents[1], Vector(0, 0, 0.01f));

    // The beginning opening of a quarter: neighbours cross x = 0 at t = 1 from (-1, -0.29, 0)
    // and (-1, -0.3, 0.01), at (0, -0.29, 0) and (0, -0.3, 0.01); the hit itself lies at
    // (0.0003, -0.3, 0) (its plane leans by 0.001). Tangents (-0.0003, 0.01, 0) and
    // (-0.0003, 0, 0.01), whose product (0.0001, 0.000003, 0.000003) faces along +x: tangent 1
    // is negated.
    f.setFloat("tubeWedgeAngle", 90);
    ray.origin.set(-1, -0.3f, 0);
    ray.neighbours[0] = Ray(Point(-1, -0.29f, 0), Vector(1, 0, 0));
    ray.neighbours[1] = Ray(Point(-1, -0.3f, 0.01f), Vector(1, 0, 0));
    record = HitRecord();
    ASSERT_EQ(f.tube.hit(ray, record, -1), 1);
    ASSERT_EQ(record.face, Tube::OpenBegin);
    f.tube.refineHit(ray, record);
    expectVector(record.tangents[0], Vector(0.0003f, -0.01f, 0), 1e-5f);
    expectVector(record.tangents[1], Vector(-0.0003f, 0, 0.01f), 1e-5f);
}

TEST(TubeTest, BoxesByWedge)
{
    struct Case
    {
        float wedge;
        Point min;
        Point max;
    };
    const Case cases[] = {
        {360, Point(-0.5f, -0.5f, -0.5f), Point(0.5f, 0.5f, 0.5f)},
        {181, Point(-0.5f, -0.5f, -0.5f), Point(0.5f, 0.5f, 0.5f)},
        {180, Point(0, -0.5f, -0.5f), Point(0.5f, 0.5f, 0.5f)},
        {91, Point(0, -0.5f, -0.5f), Point(0.5f, 0.5f, 0.5f)},
        {90, Point(0, -0.5f, -0.5f), Point(0.5f, 0, 0.5f)},
        {10, Point(0, -0.5f, -0.5f), Point(0.5f, 0, 0.5f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wedge);
        TubeFixture f;
        f.setFloat("tubeWedgeAngle", c.wedge);
        f.setFloat("tubeInnerRadius", 0.5f); // never changes the box
        BoundingBox box;
        f.tube.calcBox(box, nullptr);
        expectPoint(box.min, c.min, 0.0f);
        expectPoint(box.max, c.max, 0.0f);
        // A turn of 90 degrees about z ((x, y) -> (-y, x)) and a move by (1, 0, 0).
        VAZevir::ComposedTransform composed;
        composed.rotation[2] = 90.0f;
        composed.translation[0] = 1.0f;
        const VAZevir::AffineTransform transform(composed);
        f.tube.calcBox(box, &transform);
        expectPoint(box.min, Point(1 - c.max.y(), c.min.x(), -0.5f));
        expectPoint(box.max, Point(1 - c.min.y(), c.max.x(), 0.5f));
    }
}

TEST(TubeTest, SurfaceAreaCountsTheExistingSurfaces)
{
    struct Case
    {
        const char *what;
        float inner;
        float wedge;
        int surfaces[6];
        float scale;
        float area;
    };
    // Object space: outer wall pi (2 pi 0.5 * 1), inner wall pi i, each ring pi (0.25 - 0.25 i^2),
    // all times wedge / 360; the openings are not sampled and not counted.
    // Scale 2: a = b = 1, h = 2, Ramanujan's P = 6 - sqrt(10 + 6) = 2 (exact for a circle):
    // walls 2 * 2 = 4 and 4 i, rings 1 - i^2 each, times 0.5 wedge; openings 0.5 (1 - i) each.
    const Case cases[] = {
        {"defaults: no inner wall", 0, 360, {1, 1, 1, 1, 1, 1}, 1, 1.5f * Pi},
        {"pipe of inner radius 0.5", 0.5f, 360, {1, 1, 1, 1, 1, 1}, 1, 1.875f * Pi},
        {"pipe half", 0.5f, 180, {1, 1, 1, 1, 1, 1}, 1, 0.9375f * Pi},
        {"rings only", 0.5f, 360, {0, 0, 1, 1, 0, 0}, 1, 0.375f * Pi},
        {"nothing on", 0.5f, 360, {0, 0, 0, 0, 1, 1}, 1, 0},
        {"defaults scaled 2", 0, 360, {1, 1, 1, 1, 1, 1}, 2, 6 * Pi},
        {"pipe scaled 2", 0.5f, 360, {1, 1, 1, 1, 1, 1}, 2, 7.5f * Pi},
        {"half scaled 2 with its openings", 0, 180, {1, 1, 1, 1, 1, 1}, 2, 3 * Pi + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TubeFixture f;
        f.setFloat("tubeInnerRadius", c.inner);
        f.setFloat("tubeWedgeAngle", c.wedge);
        f.showSurfaces(c.surfaces);
        if (c.scale == 1) {
            EXPECT_NEAR(f.tube.surfaceArea(nullptr), c.area, 1e-5f);
            continue;
        }
        VAZevir::ComposedTransform composed;
        composed.scale[0] = composed.scale[1] = composed.scale[2] = c.scale;
        const VAZevir::AffineTransform transform(composed);
        EXPECT_NEAR(f.tube.surfaceArea(&transform), c.area, 1e-4f);
    }
}

// Which sampled surface a point lies on: 0 outer wall, 1 inner wall (radius 0.25), 2 top,
// 3 bottom, -1 none.
int surfaceOf(const Point &p, float inner)
{
    const float r = std::sqrt(p.x() * p.x() + p.y() * p.y());
    const float ri = 0.5f * inner;
    if (std::fabs(p.z() - 0.5f) < 1e-5f && r >= ri - 1e-5f && r <= 0.5f + 1e-5f)
        return 2;
    if (std::fabs(p.z() + 0.5f) < 1e-5f && r >= ri - 1e-5f && r <= 0.5f + 1e-5f)
        return 3;
    if (std::fabs(p.z()) <= 0.5f && std::fabs(r - 0.5f) < 1e-5f)
        return 0;
    if (inner > 0 && std::fabs(p.z()) <= 0.5f && std::fabs(r - ri) < 1e-5f)
        return 1;
    return -1;
}

TEST(TubeTest, SamplesComeFromEachExistingSurfaceByItsAreaWeighingTheSampledArea)
{
    struct Case
    {
        const char *what;
        float inner;
        float share[4];
        float area;
    };
    // Shares are the surfaces' areas over the total: defaults pi, 0, pi / 4, pi / 4 of 1.5 pi;
    // inner radius 0.5: pi, pi / 2, 3 pi / 16, 3 pi / 16 of 1.875 pi.
    const Case cases[] = {
        {"defaults", 0, {4.0f / 6, 0, 1.0f / 6, 1.0f / 6}, 1.5f * Pi},
        {"pipe", 0.5f, {0.53333f, 0.26667f, 0.1f, 0.1f}, 1.875f * Pi},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TubeFixture f;
        f.setFloat("tubeInnerRadius", c.inner);
        VAZevir::UniformRandomGen random(2024u, 1.0f, 0.0f);
        const int count = 64;
        DirShapeSample samples[count];
        int hits[4] = {0, 0, 0, 0};
        int total = 0;
        // A receiving point far below, looking up: every point of the tube is above it.
        const Point at(0.0f, 0.0f, -50.0f);
        for (int call = 0; call < 200; ++call) {
            ASSERT_EQ(
                f.tube.sampleDirectional(Ray(at, Vector(0, 0, 1)), count, samples, random), count);
            for (const DirShapeSample &s : samples) {
                EXPECT_EQ(s.distance, 1.0f);
                EXPECT_NEAR(s.weight, c.area, 1e-5f);
                const int surface = surfaceOf(at + s.direction, c.inner);
                ASSERT_GE(surface, 0);
                ++hits[surface];
                ++total;
            }
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(double(hits[k]) / total, c.share[k], 0.015) << "surface " << k;
        // Facing away from the tube, every sample weighs nothing.
        ASSERT_EQ(
            f.tube.sampleDirectional(Ray(at, Vector(0, 0, -1)), count, samples, random), count);
        for (const DirShapeSample &s : samples)
            EXPECT_EQ(s.weight, 0.0f);
    }
}

TEST(TubeTest, NoSampledSurfaceGivesNoSamples)
{
    TubeFixture f;
    // Openings are traced but not sampled; the inner wall of a tube without a hole does not exist.
    f.setFloat("tubeWedgeAngle", 180);
    const int on[6] = {0, 1, 0, 0, 1, 1};
    f.showSurfaces(on);
    VAZevir::UniformRandomGen random(5u, 1.0f, 0.0f);
    DirShapeSample samples[8];
    Ray rays[8];
    EXPECT_EQ(
        f.tube.sampleDirectional(Ray(Point(0, 0, 2), Vector(0, 0, -1)), 8, samples, random), 0);
    EXPECT_EQ(f.tube.sample(8, rays, random), 0);
    // With a hole the inner wall alone is sampled.
    f.setFloat("tubeInnerRadius", 0.5f);
    EXPECT_EQ(
        f.tube.sampleDirectional(Ray(Point(0, 0, 2), Vector(0, 0, -1)), 8, samples, random), 8);
    for (const DirShapeSample &s : samples)
        EXPECT_EQ(surfaceOf(Point(0, 0, 2) + s.direction, 0.5f), 1);
}

TEST(TubeTest, EmissionRaysLeaveAlongTheOutwardNormal)
{
    TubeFixture f;
    f.setFloat("tubeInnerRadius", 0.5f);
    f.setFloat("tubeWedgeAngle", 90);
    VAZevir::UniformRandomGen random(77u, 1.0f, 0.0f);
    const int count = 64;
    Ray rays[count];
    int seen[4] = {0, 0, 0, 0};
    for (int call = 0; call < 20; ++call) {
        ASSERT_EQ(f.tube.sample(count, rays, random), count);
        for (const Ray &r : rays) {
            const int surface = surfaceOf(r.origin, 0.5f);
            ASSERT_GE(surface, 0);
            ++seen[surface];
            // Within the quarter from -y to +x.
            EXPECT_GE(r.origin.x(), -1e-5f);
            EXPECT_LE(r.origin.y(), 1e-5f);
            const Vector radial(r.origin.x(), r.origin.y(), 0);
            const float length = radial.magnitude();
            switch (surface) {
            case 0:
                expectVector(r.direction, radial);
                break;
            case 1:
                // Inward, toward the axis, length 0.5.
                expectVector(r.direction, radial * (-0.5f / length));
                break;
            case 2:
                expectVector(r.direction, Vector(0, 0, 0.5f), 0.0f);
                break;
            default:
                expectVector(r.direction, Vector(0, 0, -0.5f), 0.0f);
                break;
            }
        }
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(seen[k], 0) << "surface " << k;
}

// The irradiance at a receiving point from the tube emitting unit radiance from both sides of
// every sampled surface, estimated from the tube's own direction samples as the tracer uses them:
// a sample counts only when the tube's own hit along it lies at 0.999 to 1.01 of its distance
// (nothing of the tube in between), contributing weight cos(receiver) cos(emitter) / d^2.
double estimateIrradiance(
    const Tube &tube, float inner, const Point &at, const Vector &normal, int calls)
{
    VAZevir::UniformRandomGen random(31337u, 1.0f, 0.0f);
    const int count = 32;
    DirShapeSample samples[count];
    double sum = 0.0;
    for (int call = 0; call < calls; ++call) {
        const int written = tube.sampleDirectional(Ray(at, normal), count, samples, random);
        EXPECT_EQ(written, count);
        for (int k = 0; k < written; ++k) {
            const DirShapeSample &s = samples[k];
            if (s.weight <= 0.0f)
                continue;
            HitRecord record;
            if (!ShapeLightTest::sampleIsSeen(tube, at, s, record))
                continue;
            const Point p = at + s.direction * s.distance;
            Vector surfaceNormal;
            switch (surfaceOf(p, inner)) {
            case 0:
            case 1:
                surfaceNormal = Vector(p.x(), p.y(), 0);
                break;
            default:
                surfaceNormal = Vector(0, 0, 1);
                break;
            }
            const double d2 = s.direction.magnitude2();
            const double d = std::sqrt(d2);
            const double cosReceiver = VAZevir::dotProduct(s.direction, normal) / d;
            const double cosEmitter = std::fabs(VAZevir::dotProduct(s.direction, surfaceNormal))
                / (d * surfaceNormal.magnitude());
            sum += s.weight * cosReceiver * cosEmitter / d2;
        }
    }
    return sum / (double(calls) * count);
}

// The irradiance from a surface of unit radiance seen whole and unfolded through the closed
// curve points (any surface it bounds gives the same): half the sum over its segments of the
// angle each subtends times the receiver normal's part along the normal of the plane through
// the point and the segment. In double precision: the segments of a finely divided arc subtend
// angles too small for single precision.
double contourIrradiance(const std::vector<Point> &curve, const Point &at, const Vector &normal)
{
    auto unit = [&at](const Point &p, double(&v)[3]) {
        v[0] = double(p.x()) - at.x();
        v[1] = double(p.y()) - at.y();
        v[2] = double(p.z()) - at.z();
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (double &c : v)
            c /= length;
    };
    double sum = 0.0;
    for (std::size_t k = 0; k < curve.size(); ++k) {
        double a[3];
        double b[3];
        unit(curve[k], a);
        unit(curve[(k + 1) % curve.size()], b);
        const double g[3]
            = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double sine = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        if (sine == 0.0)
            continue;
        const double cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
        const double along = (g[0] * normal.x() + g[1] * normal.y() + g[2] * normal.z()) / sine;
        sum += std::atan2(sine, cosine) * along;
    }
    return std::fabs(0.5 * sum);
}

TEST(TubeTest, DirectionSamplesConvergeToTheReceivedLight)
{
    const Vector down(0, 0, -1);
    const Vector up(0, 0, 1);
    // On the axis at height h over a disk of radius R: pi R^2 / (h^2 + R^2). From the axis, a
    // coaxial wall of radius rho between the heights h1 < h2 above (or below) the point covers
    // the polar angles between atan(rho / h2) and atan(rho / h1): pi (rho^2 / (h1^2 + rho^2) -
    // rho^2 / (h2^2 + rho^2)), with h1 = 0 giving pi h2^2 / (h2^2 + rho^2) for the far end.
    const double h = 0.3;
    const double diskAbove = Pi * 0.25 / (h * h + 0.25); // 2.30998
    // Pipe of inner radius 0.5 seen from 0.3 over its top: the ring (0.25 to 0.5) and, through
    // the hole, the inner wall from 0.3 to 1.3 below: pi (0.25 / 0.34 - 0.0625 / 1.7525).
    const double pipeAbove = Pi * (0.25 / (h * h + 0.25) - 0.0625 / (1.3 * 1.3 + 0.0625));
    // From the pipe's centre looking up: only the inner wall's upper half (length 0.5, radius
    // 0.25) is in view; everything beyond it is hidden behind it: pi 0.25 / 0.3125 = 0.8 pi.
    const double pipeCentre = Pi * 0.25 / (0.25 + 0.0625);
    // Beside the whole tube, at (0, -1.5, 0) facing it: the near half of the wall between the
    // two tangent lines, bounded by the near arcs of the rims (the caps are edge-on or turned
    // away). The tangent points lie at acos(0.5 / 1.5) either side of -y.
    std::vector<Point> outline;
    const double spread = std::acos(0.5 / 1.5);
    const int steps = 2000;
    for (int k = 0; k <= steps; ++k) {
        const double angle = -0.5 * Pi - spread + 2.0 * spread * k / steps;
        outline.emplace_back(0.5f * float(std::cos(angle)), 0.5f * float(std::sin(angle)), -0.5f);
    }
    for (int k = steps; k >= 0; --k) {
        const double angle = -0.5 * Pi - spread + 2.0 * spread * k / steps;
        outline.emplace_back(0.5f * float(std::cos(angle)), 0.5f * float(std::sin(angle)), 0.5f);
    }
    const Point beside(0, -1.5f, 0);
    const double besideTube = contourIrradiance(outline, beside, Vector(0, 1, 0));

    struct Case
    {
        const char *what;
        float inner;
        float wedge;
        Point at;
        Vector normal;
        double expected;
    };
    const Case cases[] = {
        {"default tube from above", 0, 360, Point(0, 0, 0.8f), down, diskAbove},
        {"default tube from below", 0, 360, Point(0, 0, -0.8f), up, diskAbove},
        {"default tube from beside", 0, 360, beside, Vector(0, 1, 0), besideTube},
        {"pipe from above", 0.5f, 360, Point(0, 0, 0.8f), down, pipeAbove},
        {"pipe from its centre", 0.5f, 360, Point(0, 0, 0), up, pipeCentre},
        // Half a pipe seen from its axis: half of each part, nothing edge-on in between.
        {"half pipe from above", 0.5f, 180, Point(0, 0, 0.8f), down, 0.5 * pipeAbove},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TubeFixture f;
        f.setFloat("tubeInnerRadius", c.inner);
        f.setFloat("tubeWedgeAngle", c.wedge);
        const double estimate = estimateIrradiance(f.tube, c.inner, c.at, c.normal, 6000);
        EXPECT_NEAR(estimate, c.expected, 0.02 * c.expected)
            << "estimate " << estimate << " closed form " << c.expected;
    }
}

TEST(TubeTest, PreviewMeshes)
{
    struct Case
    {
        const char *what;
        float inner;
        float wedge;
        int quads;
        int surfaces[6];
        int vertexCount;
        int triangles;
        int quadCount;
        bool closed;
    };
    const Case cases[] = {
        // A = 20, H = 4, R = 1: slice 0 has 7 points (top centre, top rim, 3 wall points, bottom
        // rim, bottom centre), the 19 others 5: 102. 20 + 20 fan triangles, 80 wall quads.
        {"default cylinder", 0, 360, 1, {1, 1, 1, 1, 1, 1}, 102, 40, 80, true},
        {"default cylinder, triangles", 0, 360, 0, {1, 1, 1, 1, 1, 1}, 102, 200, 0, true},
        // Half: 21 slices, slice 0 with 10 points (3 axis points added), 20 more of 5: 110.
        // Fans and walls 20 * (2 + 4), openings 4 x 1 cells each.
        {"half cylinder", 0, 180, 1, {1, 1, 1, 1, 1, 1}, 110, 40, 88, true},
        // Pipe: 10 profile points per slice, 20 slices; 10 quads per slice step.
        {"pipe", 0.5f, 360, 1, {1, 1, 1, 1, 1, 1}, 200, 0, 200, true},
        // Half pipe: 21 slices of 10; 200 quads and two openings of 4 x 1 cells reusing the
        // border vertices.
        {"half pipe", 0.5f, 180, 1, {1, 1, 1, 1, 1, 1}, 210, 0, 208, true},
        // Outer wall only: 3 wall points inside and 2 rim points each, all else dropped.
        {"pipe, outer wall only", 0.5f, 360, 1, {1, 0, 0, 0, 0, 0}, 100, 0, 80, false},
        {"nothing on", 0.5f, 180, 1, {0, 0, 0, 0, 0, 0}, 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TubeFixture f;
        f.setFloat("tubeInnerRadius", c.inner);
        f.setFloat("tubeWedgeAngle", c.wedge);
        f.setInt("tubeTesselQuad", c.quads);
        f.showSurfaces(c.surfaces);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = f.tube.mesh();
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->vertexCount(), c.vertexCount);
        const std::vector<std::vector<int>> faces = facesOf(*mesh);
        EXPECT_EQ(facesWithCorners(faces, 3), c.triangles);
        EXPECT_EQ(facesWithCorners(faces, 4), c.quadCount);
        EXPECT_EQ(int(faces.size()), c.triangles + c.quadCount);
        if (c.closed) {
            EXPECT_TRUE(closedAndConsistent(faces));
        }
        for (int k = 0; k < mesh->vertexCount(); ++k) {
            const Facetry::Vec3 p = mesh->vertex(k);
            const float r = std::sqrt(p.x() * p.x() + p.y() * p.y());
            EXPECT_LE(r, 0.5f + 1e-5f);
            EXPECT_LE(std::fabs(p.z()), 0.5f + 1e-6f);
            if (r > 1e-5f) {
                EXPECT_LE(Pi - std::atan2(p.x(), p.y()), c.wedge * 0.017453292f + 1e-4f);
            }
        }
    }
}

TEST(TubeTest, PreviewFacesLookOutward)
{
    // The half tube is convex: every face's normal points away from a point inside it. The
    // half pipe's faces look away from the middle of its wall nearby.
    struct Case
    {
        float inner;
        Point inside;
    };
    const Case cases[] = {{0, Point(0.2f, 0, 0)}, {0.5f, Point(0.375f, 0, 0)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.inner);
        TubeFixture f;
        f.setFloat("tubeInnerRadius", c.inner);
        f.setFloat("tubeWedgeAngle", 180);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = f.tube.mesh();
        for (const std::vector<int> &face : facesOf(*mesh)) {
            const Facetry::Vec3 a = mesh->vertex(face[0]);
            const Facetry::Vec3 b = mesh->vertex(face[1]);
            const Facetry::Vec3 d = mesh->vertex(face[2]);
            const Vector normal
                = VAZevir::crossProduct(Vector(b.x() - a.x(), b.y() - a.y(), b.z() - a.z()),
                    Vector(d.x() - a.x(), d.y() - a.y(), d.z() - a.z()));
            Point centre(0, 0, 0);
            for (int v : face) {
                const Facetry::Vec3 p = mesh->vertex(v);
                centre = centre + Vector(p.x(), p.y(), p.z()) * (1.0f / float(face.size()));
            }
            Point inside = c.inside;
            if (c.inner > 0) {
                // Inside the pipe's wall: on its middle circle (radius 0.375) at the face's angle,
                // kept 0.3 radians inside the half turn so that the openings' faces look away
                // from it too.
                const float phi
                    = std::min(Pi - 0.3f, std::max(0.3f, Pi - std::atan2(centre.x(), centre.y())));
                inside = Point(0.375f * std::sin(phi), -0.375f * std::cos(phi), 0);
            }
            const Vector outward(inside, centre);
            EXPECT_GT(VAZevir::dotProduct(normal, outward), 0.0f);
        }
    }
}

TEST(TubeTest, PreviewTextureCoordinates)
{
    TubeFixture f;
    f.setFloat("tubeWedgeAngle", 180);
    f.setInt("tubeSqueezeUV", 1);
    const Facetry::SharedPointer<Facetry::Mesh> mesh = f.tube.mesh();
    for (int face = 0; face < mesh->faceCount(); ++face) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(face);
        for (int k = 0; k < corners.vertexCount(); ++k) {
            const Facetry::Vec3 p = mesh->vertex(corners.v(k));
            const Facetry::Vec3 uv = mesh->vertexTexCoord(corners.v(k).idx(), face);
            // v = z + 0.5 (nudged 1 % toward the face's centre); u squeezed over the half turn
            // stays within 0 to 1.
            EXPECT_NEAR(uv.y(), p.z() + 0.5f, 0.01f);
            EXPECT_GE(uv.x(), -1e-6f);
            EXPECT_LE(uv.x(), 1.0f + 1e-5f);
            const float r = std::sqrt(p.x() * p.x() + p.y() * p.y());
            if (r > 0.1f && std::fabs(p.z()) < 0.49f) {
                // A wall corner: u = phi / pi over the half turn, within the nudge.
                EXPECT_NEAR(uv.x(), (Pi - std::atan2(p.x(), p.y())) / Pi, 0.02f);
            }
        }
    }
}

} // namespace
