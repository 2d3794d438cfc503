// The ray functions, the markers, the move handles and the selection box corners of the
// manipulators: drag maths with a hand-filled view context and control state, drawing through
// OpenGL feedback (the window coordinates of every vertex sent) under the X display.

#include "lton_oglcontext.h"
#include "lton_oglelements.h"
#include "lton_sceneviewpalette.h"
#include "ovgltest.h"
#include "srmtestsupport.h"

#include "ltu_boundingbox.h"
#include "ltu_transform.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using LTOVNodes::IOglElement;
using LTOVNodes::OglContext;
using SrmTestSupport::FakeDispatcher;
using SrmTestSupport::FakeSubscriber;
using SrmTestSupport::PlainDrawer;
using SrmTestSupport::transformOf;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

constexpr float tolerance = 1e-4f;

void expectNear(const Point &actual, const Point &expected, float within = tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), within);
    EXPECT_NEAR(actual.y(), expected.y(), within);
    EXPECT_NEAR(actual.z(), expected.z(), within);
}

void expectNear(const Vector &actual, const Vector &expected, float within = tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), within);
    EXPECT_NEAR(actual.y(), expected.y(), within);
    EXPECT_NEAR(actual.z(), expected.z(), within);
}

bool finite(const Vector &v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// A front view ray: from 50 units in front of the XZ plane at (x, z), looking along +Y.
Ray frontRay(float x, float z)
{
    return Ray(Point(x, -50.0f, z), Vector(0.0f, 1.0f, 0.0f));
}

// ---------------------------------------------------------------------------------------------
// closestPointOnAxis

TEST(ClosestPointOnAxis, NearestAxisPointAndParameter)
{
    struct Case
    {
        const char *name;
        Ray ray;
        Ray axis;
        Point expected;
        float expectedT;
    };
    const Case cases[] = {
        // w = (2, 3, 5): A = 2, B = 0, so t = A = 2.
        {"perpendicular", Ray(Point(2, 3, 5), Vector(0, 0, -1)),
            Ray(Point(0, 0, 0), Vector(1, 0, 0)), Point(2, 0, 0), 2.0f},
        // A ray direction of length 4 must not change the nearest point.
        {"long direction", Ray(Point(2, 3, 5), Vector(0, 0, -4)),
            Ray(Point(0, 0, 0), Vector(1, 0, 0)), Point(2, 0, 0), 2.0f},
        // Ray points (3 + s, 1, -2 + s): w = (3, 1, -2), A = 3, B = 1, C = 1, D = 2,
        // t = 3 + 1 (3 - 1) / (2 - 1) = 5.
        {"skew", Ray(Point(3, 1, -2), Vector(1, 0, 1)), Ray(Point(0, 0, 0), Vector(1, 0, 0)),
            Point(5, 0, 0), 5.0f},
        // Axis from (0, 0, 1) along z: w = (2, 3, 4), A = 4, B = 0: t = 4, the point (0, 0, 5).
        {"offset axis", Ray(Point(2, 3, 5), Vector(1, 0, 0)), Ray(Point(0, 0, 1), Vector(0, 0, 1)),
            Point(0, 0, 5), 4.0f},
        // Parallel: D - B^2 = 4 - 4 = 0; the projection of the origin, t = A = 1.
        {"parallel", Ray(Point(1, 2, 3), Vector(2, 0, 0)), Ray(Point(0, 0, 0), Vector(1, 0, 0)),
            Point(1, 0, 0), 1.0f},
        // Within 1e-5 rad of parallel D - B^2 vanishes in single precision: the projection of
        // the origin again.
        {"nearly parallel", Ray(Point(1, 2, 3), Vector(1, 1e-5f, 0)),
            Ray(Point(0, 0, 0), Vector(1, 0, 0)), Point(1, 0, 0), 1.0f},
        {"antiparallel", Ray(Point(-3, 0, 1), Vector(-1, 0, 0)),
            Ray(Point(0, 0, 0), Vector(1, 0, 0)), Point(-3, 0, 0), -3.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        float t = std::numeric_limits<float>::quiet_NaN();
        const Point p = LTOVNodes::closestPointOnAxis(c.ray, c.axis, &t);
        expectNear(p, c.expected);
        EXPECT_NEAR(t, c.expectedT, tolerance);
        // Without a parameter pointer the point is the same.
        expectNear(LTOVNodes::closestPointOnAxis(c.ray, c.axis, nullptr), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// toLocalSpace

TEST(ToLocalSpace, CentreAndRayInTheManipulatorFrame)
{
    const Vector offset(1.0f, 0.0f, 0.0f);
    const Vector bigOffset(1.0f, 2.0f, 3.0f);
    const Vector quarterTurnZ(0.0f, 0.0f, 90.0f);
    // Scale 2 then a move by (10, 0, 0): object = (world - (10, 0, 0)) / 2.
    const VAZevir::AffineTransform scaled
        = transformOf(Vector(2, 2, 2), Vector(0, 0, 0), Vector(10, 0, 0));

    struct Case
    {
        const char *name;
        Ray ray;
        const VAZevir::AffineTransform *transform;
        Point position;
        const Vector *offset;
        const Vector *rotation;
        Point centre;
        Ray local;
    };
    const Case cases[] = {
        {"nothing", Ray(Point(1, 2, 3), Vector(0, 0, 1)), nullptr, Point(4, 5, 6), nullptr, nullptr,
            Point(4, 5, 6), Ray(Point(1, 2, 3), Vector(0, 0, 1))},
        {"offset adds to the position", Ray(Point(1, 2, 3), Vector(0, 0, 1)), nullptr,
            Point(1, 0, 0), &bigOffset, nullptr, Point(2, 2, 3),
            Ray(Point(1, 2, 3), Vector(0, 0, 1))},
        // (12, 4, 0) -> ((12 - 10) / 2, 4 / 2, 0); the direction (0, 0, 2) -> (0, 0, 1).
        {"transform", Ray(Point(12, 4, 0), Vector(0, 0, 2)), &scaled, Point(0, 0, 0), nullptr,
            nullptr, Point(0, 0, 0), Ray(Point(1, 2, 0), Vector(0, 0, 1))},
        // Turned back by 90 degrees about z around the centre (1, 0, 0): o - c = (0, 1, 0) goes
        // to (1, 0, 0), so the origin is (2, 0, 0); the direction (0, 1, 0) goes to (1, 0, 0).
        {"rotation about the centre", Ray(Point(1, 1, 0), Vector(0, 1, 0)), nullptr, Point(0, 0, 0),
            &offset, &quarterTurnZ, Point(1, 0, 0), Ray(Point(2, 0, 0), Vector(1, 0, 0))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTOVNodes::SrmModeState mode;
        mode.offset = c.offset;
        mode.rotation = c.rotation;
        Point centre;
        Ray local;
        LTOVNodes::toLocalSpace(c.ray, c.transform, c.position, mode, centre, local);
        expectNear(centre, c.centre);
        expectNear(local.origin, c.local.origin);
        expectNear(local.direction, c.local.direction);
    }
}

// ---------------------------------------------------------------------------------------------
// sphereIntersection

TEST(SphereIntersection, FirstHitInFront)
{
    struct Case
    {
        const char *name;
        Ray ray;
        float radius;
        float expected;
    };
    // The sphere is centred on the origin.
    const Case cases[] = {
        // The near hit at z = -1, four units from the origin (0, 0, -5).
        {"from outside", Ray(Point(0, 0, -5), Vector(0, 0, 1)), 1.0f, 4.0f},
        // With a direction of length 2 the parameter halves.
        {"long direction", Ray(Point(0, 0, -5), Vector(0, 0, 2)), 1.0f, 2.0f},
        // From the centre the near hit lies behind; the far one at t = 1.
        {"from inside", Ray(Point(0, 0, 0), Vector(0, 0, 1)), 1.0f, 1.0f},
        // Sphere behind the origin (0, 0, 5): B = 5, C = 24, s = 1, both hits at -6 and -4.
        {"behind", Ray(Point(0, 0, 5), Vector(0, 0, 1)), 1.0f, -4.0f},
        // Line at distance 2 from a sphere of radius 1.
        {"miss", Ray(Point(2, 0, -5), Vector(0, 0, 1)), 1.0f, -1.0f},
        // Radius 3 from (0, 0, -5): hit at z = -3.
        {"radius", Ray(Point(0, 0, -5), Vector(0, 0, 1)), 3.0f, 2.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(
            LTOVNodes::sphereIntersection(c.ray, Point(0, 0, 0), c.radius), c.expected, tolerance);
    }
}

// ---------------------------------------------------------------------------------------------
// closestCirclePoint

TEST(ClosestCirclePoint, NearestPointOfTheCircle)
{
    struct Case
    {
        const char *name;
        Ray ray;
        Point centre;
        Point expected;
    };
    // Circles of radius 1 about the z axis through the centre.
    const Case cases[] = {
        // The ray (2, y, 2) passes above and beside the circle; the squared distance
        // (2 - cos f)^2 + (y - sin f)^2 + 4 is least for f = 0 at y = 0.
        {"passing above", Ray(Point(2, -5, 2), Vector(0, 1, 0)), Point(0, 0, 0), Point(1, 0, 0)},
        // In the circle's plane, outside it: (3, y, 0) is nearest to (1, 0, 0).
        {"in the plane", Ray(Point(3, -5, 0), Vector(0, 1, 0)), Point(0, 0, 0), Point(1, 0, 0)},
        // The same moved with the centre.
        {"moved centre", Ray(Point(4, -3, 2), Vector(0, 1, 0)), Point(1, 2, 2), Point(2, 2, 2)},
        // Along the normal, off the axis: the leading two coefficients vanish and the quartic
        // becomes I (t F + E)^2 with the double root t = 5 at (0.5, 0, 0); the circle point in
        // its direction is (1, 0, 0).
        {"along the normal", Ray(Point(0.5f, 0, 5), Vector(0, 0, -1)), Point(0, 0, 0),
            Point(1, 0, 0)},
        {"along the normal, other side", Ray(Point(0, -0.25f, -5), Vector(0, 0, 1)), Point(0, 0, 0),
            Point(0, -1, 0)},
        // Every stationary point (y = 0 and y = +-0.866) lies behind the origin (0.5, 5, 2).
        {"circle behind", Ray(Point(0.5f, 5, 2), Vector(0, 1, 0)), Point(0, 0, 0), Point(0, 0, 0)},
        // Down the axis every circle point is equally near: no single answer, the centre.
        {"down the axis", Ray(Point(0, 0, 5), Vector(0, 0, -1)), Point(0, 0, 0), Point(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Point p = LTOVNodes::closestCirclePoint(c.ray, c.centre, Vector(0, 0, 1), 1.0f);
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()));
        expectNear(p, c.expected, 1e-3f);
    }
}

// ---------------------------------------------------------------------------------------------
// Drag maths of the move handles and the box corners

class MoveDrag : public ::testing::Test
{
protected:
    MoveDrag()
        : context(SrmTestSupport::frontContext(100.0f))
        , drawer(&context, &dispatcher)
    {
        dispatcher.subscriber = &subscriber;
    }

    LTOVNodes::SrmControlState &state() { return subscriber.srmState; }

    OglContext context;
    FakeSubscriber subscriber;
    FakeDispatcher dispatcher;
    PlainDrawer drawer;
    float angle = 123.0f;
};

TEST_F(MoveDrag, AxisArrowBackToItsStartGivesZero)
{
    const VAZevir::AffineTransform transform
        = transformOf(Vector(2, 0.5f, 3), Vector(10, 20, 30), Vector(1, -2, 4));
    const Vector offset(0.3f, -0.2f, 0.1f);
    const Vector rotation(0, 15, 40);
    struct Case
    {
        const char *name;
        bool world;
        const VAZevir::AffineTransform *transform;
        const Vector *offset;
        const Vector *rotation;
    };
    const Case cases[] = {
        {"plain", false, nullptr, nullptr, nullptr},
        {"local, transformed, turned", false, &transform, &offset, &rotation},
        {"world, transformed", true, &transform, &offset, nullptr},
    };
    const Ray grab(Point(0.4f, -50, 0.35f), Vector(0.01f, 1, -0.02f));
    const Ray away(Point(-0.7f, -50, 1.1f), Vector(0.02f, 1, 0.03f));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dispatcher.worldSpace = c.world;
        state().transform = c.transform;
        state().move.offset = c.offset;
        state().move.rotation = c.rotation;
        for (const IOglElement::Space space :
            {IOglElement::SpaceX, IOglElement::SpaceY, IOglElement::SpaceZ}) {
            LTOVNodes::OglAxisMove arrow(&drawer, xAxisColor, space);
            arrow.startDrag(grab);
            const Vector moved = arrow.delta(away, angle);
            EXPECT_TRUE(finite(moved));
            // The result is measured from the grab point, not from the previous move.
            EXPECT_EQ(arrow.delta(grab, angle), Vector(0, 0, 0));
            EXPECT_EQ(arrow.delta(grab, angle), Vector(0, 0, 0));
        }
    }
    EXPECT_EQ(angle, 123.0f);
}

TEST_F(MoveDrag, LocalArrowDisplacementInObjectCoordinates)
{
    // Scale 2, then a quarter turn about z: the object's y axis points along world -X. Object
    // coordinates of a world point are (wy, -wx, wz) / 2.
    const VAZevir::AffineTransform transform
        = transformOf(Vector(2, 2, 2), Vector(0, 0, 90), Vector(0, 0, 0));
    state().transform = &transform;
    LTOVNodes::OglAxisMove arrow(&drawer, yAxisColor, IOglElement::SpaceY);
    // The ray at world x = -2 runs at object y = 1; the one at x = -5 (and z = 0.7) at
    // y = 2.5: a world move of 3 along -X is 1.5 object units along y.
    arrow.startDrag(frontRay(-2.0f, 0.0f));
    expectNear(arrow.delta(frontRay(-5.0f, 0.7f), angle), Vector(0, 1.5f, 0));
}

TEST_F(MoveDrag, LocalArrowDisplacementsStayOnTheirAxis)
{
    const VAZevir::AffineTransform transform
        = transformOf(Vector(1, 3, 0.5f), Vector(10, 20, 30), Vector(2, 0, -1));
    const Vector offset(1, 1, 1);
    const Vector rotation(0, 0, 45);
    state().transform = &transform;
    state().move.offset = &offset;
    state().move.rotation = &rotation;
    const Ray grab(Point(0.2f, -50, 0.1f), Vector(0.1f, 1, 0.05f));
    const Ray moves[] = {
        Ray(Point(3, -50, 0), Vector(0, 1, 0)),
        Ray(Point(-2, -50, 4), Vector(0.2f, 1, -0.1f)),
        Ray(Point(1, -40, -3), Vector(-0.3f, 1, 0.4f)),
        Ray(Point(0, 0, 20), Vector(0, 0.5f, -1)),
    };
    struct Case
    {
        IOglElement::Space space;
        int axis;
    };
    const Case cases[]
        = {{IOglElement::SpaceX, 0}, {IOglElement::SpaceY, 1}, {IOglElement::SpaceZ, 2}};
    for (const Case &c : cases) {
        LTOVNodes::OglAxisMove arrow(&drawer, xAxisColor, c.space);
        arrow.startDrag(grab);
        for (const Ray &move : moves) {
            const Vector v = arrow.delta(move, angle);
            ASSERT_TRUE(finite(v));
            EXPECT_GT(std::fabs(v[c.axis]), 0.01f);
            for (int other = 0; other < 3; ++other) {
                if (other != c.axis) {
                    EXPECT_NEAR(v[other], 0.0f, 1e-5f * (1.0f + std::fabs(v[c.axis])));
                }
            }
        }
    }
}

TEST_F(MoveDrag, WorldArrowOnARotatedObjectGivesObjectCoordinates)
{
    // A quarter turn about z and a move to (5, 0, 0): world X is the object's -y.
    const VAZevir::AffineTransform transform
        = transformOf(Vector(1, 1, 1), Vector(0, 0, 90), Vector(5, 0, 0));
    state().transform = &transform;
    dispatcher.worldSpace = true;
    LTOVNodes::OglAxisMove arrow(&drawer, xAxisColor, IOglElement::SpaceX);
    // The arrow runs along world X through the world centre (5, 0, 0): grabbed at x = 6 and
    // dragged to x = 8, the world move (2, 0, 0) is (0, -2, 0) for the object.
    arrow.startDrag(frontRay(6.0f, 0.0f));
    expectNear(arrow.delta(frontRay(8.0f, 0.3f), angle), Vector(0, -2, 0));

    // Without a transform the same drag is a plain world move along X from the origin.
    state().transform = nullptr;
    arrow.startDrag(frontRay(1.0f, 0.0f));
    expectNear(arrow.delta(frontRay(3.0f, -0.4f), angle), Vector(2, 0, 0));
}

TEST_F(MoveDrag, ArrowRayTurningParallelToTheAxisStaysFinite)
{
    // A perspective pick ray that comes to run along the arrow's axis during the drag.
    LTOVNodes::OglAxisMove arrow(&drawer, zAxisColor, IOglElement::SpaceZ);
    arrow.startDrag(Ray(Point(0, -5, 1), Vector(0, 1, 0)));
    const Ray alongAxis(Point(0.3f, 0.2f, 9), Vector(0, 0, -1));
    const Vector v = arrow.delta(alongAxis, angle);
    ASSERT_TRUE(finite(v));
    // The projection of the ray's origin onto the axis: from z = 1 to z = 9.
    expectNear(v, Vector(0, 0, 8));
}

TEST_F(MoveDrag, PlaneHandleDisplacement)
{
    const VAZevir::AffineTransform doubled
        = transformOf(Vector(2, 2, 2), Vector(0, 0, 0), Vector(0, 0, 0));
    const Vector offset(0, 5, 0);
    struct Case
    {
        const char *name;
        bool world;
        const VAZevir::AffineTransform *transform;
        const Vector *offset;
        Ray to;
        Vector expected;
    };
    // Grabbed at (1, y, 2) of the front view; the XZ handle's plane faces the view.
    const Case cases[] = {
        {"plain", false, nullptr, nullptr, frontRay(3, -1), Vector(2, 0, -3)},
        // The plane through the centre (0, 5, 0): the same move in X and Z.
        {"offset centre", false, nullptr, &offset, frontRay(3, -1), Vector(2, 0, -3)},
        // In the object's frame (world / 2) the move is halved ...
        {"local, scaled object", false, &doubled, nullptr, frontRay(3, -1), Vector(1, 0, -1.5f)},
        // ... and in world space it is taken into object coordinates: the same.
        {"world, scaled object", true, &doubled, nullptr, frontRay(3, -1), Vector(1, 0, -1.5f)},
        // A ray parallel to the plane meets it nowhere: measured to the ray's origin (7, 0, 9).
        {"parallel ray", false, nullptr, nullptr, Ray(Point(7, 0, 9), Vector(1, 0, 0)),
            Vector(6, 0, 7)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dispatcher.worldSpace = c.world;
        state().transform = c.transform;
        state().move.offset = c.offset;
        LTOVNodes::OglPlaneMove plane(&drawer, multiAxisColor, IOglElement::SpaceXZ);
        plane.startDrag(frontRay(1, 2));
        expectNear(plane.delta(c.to, angle), c.expected);
        EXPECT_EQ(plane.delta(frontRay(1, 2), angle), Vector(0, 0, 0));
    }
}

TEST_F(MoveDrag, PlaneHandlesConstrainToTheirPlane)
{
    // A slanted ray pair; each handle keeps its normal's component at 0.
    const Ray grab(Point(0.5f, -4, 0.5f), Vector(0.1f, 1, 0.2f));
    const Ray to(Point(1.5f, -4, -0.5f), Vector(-0.2f, 1, 0.1f));
    struct Case
    {
        IOglElement::Space space;
        int normalAxis;
    };
    const Case cases[]
        = {{IOglElement::SpaceXY, 2}, {IOglElement::SpaceXZ, 1}, {IOglElement::SpaceYZ, 0}};
    for (const Case &c : cases) {
        LTOVNodes::OglPlaneMove plane(&drawer, multiAxisColor, c.space);
        plane.startDrag(grab);
        const Vector v = plane.delta(to, angle);
        ASSERT_TRUE(finite(v));
        EXPECT_NEAR(v[c.normalAxis], 0.0f, 1e-5f);
        EXPECT_GT(v.magnitude(), 0.1f);
    }
}

TEST_F(MoveDrag, BoxCornerDragAndSnapPoint)
{
    state().box = VAZevir::BoundingBox(Point(0, 0, 0), Point(2, 4, 6));
    const VAZevir::AffineTransform doubled
        = transformOf(Vector(2, 2, 2), Vector(0, 0, 0), Vector(0, 0, 0));
    struct Case
    {
        const char *name;
        bool world;
        const VAZevir::AffineTransform *transform;
        Vector expected;
    };
    // The corner (min x, max y, min z) = (0, 4, 0); the front rays through x = 0, z = 0 and
    // x = 1, z = 2 pass nearest to it at (0, 4, 0) and (1, 4, 2): a world move of (1, 0, 2).
    const Case cases[] = {
        {"no transform", false, nullptr, Vector(1, 0, 2)},
        {"local, scaled object", false, &doubled, Vector(0.5f, 0, 1)},
        // The corner converts to object coordinates in world space too.
        {"world, scaled object", true, &doubled, Vector(0.5f, 0, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dispatcher.worldSpace = c.world;
        state().transform = c.transform;
        LTOVNodes::OglSnapBoxCorner corner(&drawer, true, false, true);
        EXPECT_EQ(corner.action(), IOglElement::Move);
        EXPECT_EQ(corner.activeSpace(), IOglElement::SpaceFree);
        expectNear(corner.snapPoint(), Point(0, 4, 0));
        corner.startDrag(frontRay(0, 0));
        expectNear(corner.delta(frontRay(1, 2), angle), c.expected);
    }

    // The corner follows the box between calls.
    LTOVNodes::OglSnapBoxCorner high(&drawer, false, false, false);
    expectNear(high.snapPoint(), Point(2, 4, 6));
    state().box = VAZevir::BoundingBox(Point(-1, -1, -1), Point(1, 1, 1));
    expectNear(high.snapPoint(), Point(1, 1, 1));
}

TEST_F(MoveDrag, ElementsWithoutAControlState)
{
    // No dispatcher, a dispatcher without subscriber, a subscriber without control state: the
    // handles work as without a transform and the corner sits at the origin.
    FakeSubscriber stateless;
    stateless.hasState = false;
    FakeDispatcher noSubscriber;
    FakeDispatcher statelessDispatcher;
    statelessDispatcher.subscriber = &stateless;
    PlainDrawer noDispatcherDrawer(&context, nullptr);
    PlainDrawer noSubscriberDrawer(&context, &noSubscriber);
    PlainDrawer statelessDrawer(&context, &statelessDispatcher);
    for (const PlainDrawer *owner : {&noDispatcherDrawer, &noSubscriberDrawer, &statelessDrawer}) {
        LTOVNodes::OglAxisMove arrow(owner, xAxisColor, IOglElement::SpaceX);
        arrow.startDrag(frontRay(1, 0));
        expectNear(arrow.delta(frontRay(3, 1), angle), Vector(2, 0, 0));

        LTOVNodes::OglPlaneMove plane(owner, multiAxisColor, IOglElement::SpaceXZ);
        plane.startDrag(frontRay(1, 0));
        expectNear(plane.delta(frontRay(3, 1), angle), Vector(2, 0, 1));

        LTOVNodes::OglSnapBoxCorner corner(owner, true, true, true);
        expectNear(corner.snapPoint(), Point(0, 0, 0));
        corner.startDrag(frontRay(0, 0));
        expectNear(corner.delta(frontRay(1, 1), angle), Vector(1, 0, 1));
    }
}

TEST(MoveElementTables, StippleIsAOnePixelCheckerboard)
{
    // 32 rows of 4 bytes; a set bit is drawn. Every bit differs from its right and its upper
    // neighbour.
    auto bit = [](int row, int column) {
        return (LTOVNodes::stipple[row * 4 + column / 8] >> (7 - column % 8)) & 1;
    };
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 32; ++column) {
            if (column + 1 < 32) {
                EXPECT_NE(bit(row, column), bit(row, column + 1)) << row << ", " << column;
            }
            if (row + 1 < 32) {
                EXPECT_NE(bit(row, column), bit(row + 1, column)) << row << ", " << column;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing, through OpenGL feedback

struct Primitive
{
    enum Kind { PointKind, LineKind, PolygonKind };
    Kind kind;
    // Window coordinates.
    std::vector<Point> vertices;
};

// A view of 400 x 400 pixels looking down -Z at the origin with pixelsPerUnit pixels per world
// unit: world (x, y) shows at the window position (200 + x p, 200 + y p).
class MoveElementsGl : public OVGlTest::GlFixture
{
protected:
    MoveElementsGl()
        : drawer(&context, &dispatcher)
    {
        dispatcher.subscriber = &subscriber;
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            glDisable(GL_POLYGON_STIPPLE);
            glDisable(GL_LIGHTING);
            glLineWidth(1.0f);
            glPointSize(1.0f);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        }
        GlFixture::TearDown();
    }

    void setView(float pixelsPerUnit)
    {
        scale = pixelsPerUnit;
        context = SrmTestSupport::orthoContext(
            Vector(1, 0, 0), Vector(0, 1, 0), pixelsPerUnit, Point(0, 0, 0), 400, 400);
        glViewport(0, 0, 400, 400);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double half = 200.0 / pixelsPerUnit;
        glOrtho(-half, half, -half, half, -1000.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // The primitives that draw sends, in window coordinates.
    std::vector<Primitive> capture(const std::function<void()> &draw)
    {
        std::vector<GLfloat> buffer(16384);
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint count = glRenderMode(GL_RENDER);
        std::vector<Primitive> primitives;
        EXPECT_GE(count, 0) << "feedback buffer overflow";
        auto vertex = [&](GLint &i) {
            const Point p(buffer[i], buffer[i + 1], buffer[i + 2]);
            i += 3;
            return p;
        };
        for (GLint i = 0; i < count;) {
            const GLenum token = GLenum(buffer[i++]);
            Primitive primitive;
            if (token == GL_POINT_TOKEN) {
                primitive.kind = Primitive::PointKind;
                primitive.vertices.push_back(vertex(i));
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                primitive.kind = Primitive::LineKind;
                primitive.vertices.push_back(vertex(i));
                primitive.vertices.push_back(vertex(i));
            } else if (token == GL_POLYGON_TOKEN) {
                primitive.kind = Primitive::PolygonKind;
                const int n = int(buffer[i++]);
                for (int k = 0; k < n; ++k)
                    primitive.vertices.push_back(vertex(i));
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                ++i;
                continue;
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
            primitives.push_back(primitive);
        }
        return primitives;
    }

    // Pixel offset of a window position from the view centre.
    static Point offset(const Point &window)
    {
        return Point(window.x() - 200.0f, window.y() - 200.0f, 0.0f);
    }

    static int countOf(const std::vector<Primitive> &primitives, Primitive::Kind kind)
    {
        int n = 0;
        for (const Primitive &p : primitives)
            n += p.kind == kind ? 1 : 0;
        return n;
    }

    OglContext context;
    FakeSubscriber subscriber;
    FakeDispatcher dispatcher;
    PlainDrawer drawer;
    float scale = 1.0f;
};

TEST_F(MoveElementsGl, ArrowKeepsItsPixelSizeAtAnyZoom)
{
    for (const float zoom : {1.0f, 37.5f, 2000.0f}) {
        SCOPED_TRACE(zoom);
        setView(zoom);
        LTOVNodes::OglAxisMove arrow(&drawer, xAxisColor, IOglElement::SpaceX);
        const auto primitives = capture([&] { arrow.draw(IOglElement::ElementNormal); });
        // The shaft from 21 to 74.3 pixels (0.89 x 0.23595506 and 0.89 x 0.8348315).
        ASSERT_EQ(countOf(primitives, Primitive::LineKind), 1);
        float shaftLow = 1e9f;
        float shaftHigh = -1e9f;
        float tip = -1e9f;
        float rimRadius = 0.0f;
        for (const Primitive &p : primitives) {
            for (const Point &v : p.vertices) {
                const Point o = offset(v);
                if (p.kind == Primitive::LineKind) {
                    shaftLow = std::min(shaftLow, o.x());
                    shaftHigh = std::max(shaftHigh, o.x());
                    EXPECT_NEAR(o.y(), 0.0f, 1e-2f);
                } else {
                    tip = std::max(tip, o.x());
                    rimRadius = std::max(rimRadius, std::fabs(o.y()));
                }
            }
        }
        EXPECT_NEAR(shaftLow, 21.0f, 1e-2f);
        EXPECT_NEAR(shaftHigh, 74.3f, 1e-2f);
        // The cone: eight facets to the tip at 89 pixels, rim radius 8 pixels.
        EXPECT_EQ(countOf(primitives, Primitive::PolygonKind), 8);
        EXPECT_NEAR(tip, 89.0f, 1e-2f);
        EXPECT_NEAR(rimRadius, 8.0f, 1e-2f);
    }
}

TEST_F(MoveElementsGl, HandlesStayRoundAndSquareOnANonUniformlyScaledObject)
{
    setView(10.0f);
    // The object's frame stretches x by 4 and squeezes y by 2; objectScale cancels it.
    context.objectScale.set(0.25f, 2.0f, 1.0f);
    glScalef(4.0f, 0.5f, 1.0f);

    struct Case
    {
        IOglElement::Space space;
        int along;
        int across;
    };
    const Case cases[] = {{IOglElement::SpaceX, 0, 1}, {IOglElement::SpaceY, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.along);
        LTOVNodes::OglAxisMove arrow(&drawer, xAxisColor, c.space);
        const auto primitives = capture([&] { arrow.draw(IOglElement::ElementHovered); });
        float tip = 0.0f;
        float rimRadius = 0.0f;
        for (const Primitive &p : primitives) {
            if (p.kind != Primitive::PolygonKind)
                continue;
            for (const Point &v : p.vertices) {
                tip = std::max(tip, offset(v)[c.along]);
                rimRadius = std::max(rimRadius, std::fabs(offset(v)[c.across]));
            }
        }
        EXPECT_NEAR(tip, 89.0f, 1e-3f);
        EXPECT_NEAR(rimRadius, 8.0f, 1e-3f);
    }

    // The XY plane handle: corners at 21 and 42 pixels on both axes.
    LTOVNodes::OglPlaneMove plane(&drawer, multiAxisColor, IOglElement::SpaceXY);
    const auto primitives = capture([&] { plane.draw(IOglElement::ElementNormal); });
    ASSERT_EQ(countOf(primitives, Primitive::LineKind), 4);
    std::vector<Point> corners;
    for (const Primitive &p : primitives) {
        // Each strip's middle vertex is shared by its two segments.
        corners.push_back(offset(p.vertices[1]));
    }
    expectNear(corners[0], Point(21, 21, 0), 1e-3f);
    expectNear(corners[2], Point(42, 42, 0), 1e-3f);

    // The pivot cross: 12 pixels to each side.
    LTOVNodes::OglPivot pivot(&drawer, pivotColor, IOglElement::NoAction, IOglElement::NoSpace);
    const auto cross = capture([&] { pivot.draw(IOglElement::ElementNormal); });
    ASSERT_EQ(countOf(cross, Primitive::LineKind), 3);
    expectNear(offset(cross[0].vertices[0]), Point(-12, 0, 0), 1e-3f);
    expectNear(offset(cross[0].vertices[1]), Point(12, 0, 0), 1e-3f);
    expectNear(offset(cross[1].vertices[0]), Point(0, -12, 0), 1e-3f);
    expectNear(offset(cross[1].vertices[1]), Point(0, 12, 0), 1e-3f);
}

TEST_F(MoveElementsGl, ForeshortenedHandlesHideUnlessDragged)
{
    setView(10.0f);
    const float m = context.axisPixelLength.y();
    struct Case
    {
        const char *name;
        float xLength;
        IOglElement::Space arrowSpace;
        IOglElement::Space planeSpace;
        IOglElement::State state;
        bool drawn;
    };
    // X is shortened on screen: below a third of the longest axis the X arrow and the planes
    // containing X hide, unless dragged; Y and the YZ plane (Z shows 0 pixels here, so it hides)
    // are unaffected by X.
    const Case cases[] = {
        {"x arrow, a tenth", 0.1f * m, IOglElement::SpaceX, IOglElement::SpaceXY,
            IOglElement::ElementNormal, false},
        {"x arrow, just under a third", 0.33f * m, IOglElement::SpaceX, IOglElement::SpaceXY,
            IOglElement::ElementHovered, false},
        {"x arrow, just over a third", 0.34f * m, IOglElement::SpaceX, IOglElement::SpaceXY,
            IOglElement::ElementNormal, true},
        {"x arrow dragged", 0.0f, IOglElement::SpaceX, IOglElement::SpaceXY,
            IOglElement::ElementActive, true},
        {"y arrow", 0.0f, IOglElement::SpaceY, IOglElement::SpaceXY, IOglElement::ElementNormal,
            true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context.axisPixelLength.set(c.xLength, m, 0.0f);
        LTOVNodes::OglAxisMove arrow(&drawer, xAxisColor, c.arrowSpace);
        EXPECT_EQ(!capture([&] { arrow.draw(c.state); }).empty(), c.drawn);
        if (c.arrowSpace == IOglElement::SpaceX) {
            LTOVNodes::OglPlaneMove plane(&drawer, multiAxisColor, c.planeSpace);
            EXPECT_EQ(!capture([&] { plane.draw(c.state); }).empty(), c.drawn);
        }
    }
    // Z shows no length at all: the YZ plane hides, but not while dragged.
    context.axisPixelLength.set(m, m, 0.0f);
    LTOVNodes::OglPlaneMove yz(&drawer, multiAxisColor, IOglElement::SpaceYZ);
    EXPECT_TRUE(capture([&] { yz.draw(IOglElement::ElementNormal); }).empty());
    EXPECT_FALSE(capture([&] { yz.draw(IOglElement::ElementActive); }).empty());
}

TEST_F(MoveElementsGl, PlaneHandleBandOnlyWhileHoveredOrDragged)
{
    setView(10.0f);
    LTOVNodes::OglPlaneMove plane(&drawer, multiAxisColor, IOglElement::SpaceXY);
    struct Case
    {
        IOglElement::State state;
        int quads;
    };
    const Case cases[] = {{IOglElement::ElementPassive, 0}, {IOglElement::ElementNormal, 0},
        {IOglElement::ElementHovered, 2}, {IOglElement::ElementActive, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.state));
        const auto primitives = capture([&] { plane.draw(c.state); });
        // Two line strips of two segments each, and the band as two quads between 21 and 42
        // pixels: each (21, 0), (21, 21), (42, 42), (42, 0) of 661.5 square pixels (the driver
        // may split them into triangles).
        EXPECT_EQ(countOf(primitives, Primitive::LineKind), 4);
        double area = 0.0;
        for (const Primitive &p : primitives) {
            if (p.kind != Primitive::PolygonKind)
                continue;
            const size_t n = p.vertices.size();
            double twiceArea = 0.0;
            for (size_t i = 0; i < n; ++i) {
                const Point &a = p.vertices[i];
                const Point &b = p.vertices[(i + 1) % n];
                twiceArea += double(a.x()) * b.y() - double(b.x()) * a.y();
            }
            area += std::fabs(twiceArea) / 2.0;
        }
        EXPECT_NEAR(area, c.quads * 661.5, 0.01);
        // Whatever is drawn next must not be stippled.
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    }
}

TEST_F(MoveElementsGl, StateSetsColourAlphaWidthAndSize)
{
    setView(10.0f);
    const VAZevir::Color *palette = sceneViewPalette();
    struct Case
    {
        IOglElement::State state;
        SceneViewPalette colour;
        float alpha;
        float pointSize;
        float lineWidth;
        float bracketWidth;
    };
    const Case cases[] = {
        {IOglElement::ElementPassive, disabledColor, 0.4f, 3.5f, 1.0f, 1.0f},
        {IOglElement::ElementNormal, pivotColor, 0.7f, 4.5f, 1.5f, 3.0f},
        {IOglElement::ElementHovered, highlightedColor, 0.8f, 6.0f, 2.0f, 3.0f},
        {IOglElement::ElementActive, highlightedColor, 1.0f, 8.0f, 3.0f, 4.0f},
    };
    subscriber.srmState.box = VAZevir::BoundingBox(Point(0, 0, 0), Point(1, 1, 1));
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.state));
        auto expectColour = [&](SceneViewPalette own) {
            const SceneViewPalette entry = c.state == IOglElement::ElementNormal ? own : c.colour;
            GLfloat current[4];
            glGetFloatv(GL_CURRENT_COLOR, current);
            EXPECT_NEAR(current[0], palette[entry].r, 1e-3f);
            EXPECT_NEAR(current[1], palette[entry].g, 1e-3f);
            EXPECT_NEAR(current[2], palette[entry].b, 1e-3f);
            EXPECT_NEAR(current[3], c.alpha, 1e-3f);
        };
        GLfloat value = 0.0f;

        LTOVNodes::OglPoint point(&drawer, pivotColor, IOglElement::NoAction, IOglElement::NoSpace);
        point.draw(c.state);
        expectColour(pivotColor);
        glGetFloatv(GL_POINT_SIZE, &value);
        EXPECT_FLOAT_EQ(value, c.pointSize);

        LTOVNodes::OglLineSegment line(
            &drawer, zAxisColor, IOglElement::NoAction, IOglElement::NoSpace);
        line.setDirection(Vector(1, 0, 0));
        line.draw(c.state);
        expectColour(zAxisColor);
        glGetFloatv(GL_LINE_WIDTH, &value);
        EXPECT_FLOAT_EQ(value, c.lineWidth);

        LTOVNodes::OglSnapBoxCorner corner(&drawer, false, false, false);
        corner.draw(c.state);
        expectColour(snapColor);
        glGetFloatv(GL_LINE_WIDTH, &value);
        EXPECT_FLOAT_EQ(value, c.bracketWidth);
    }
}

TEST_F(MoveElementsGl, MarkersSitAtTheirPosition)
{
    setView(10.0f);
    LTOVNodes::OglPoint point(&drawer, pivotColor, IOglElement::NoAction, IOglElement::NoSpace);
    point.setPosition(Point(1, 2, 0));
    auto primitives = capture([&] { point.draw(IOglElement::ElementNormal); });
    ASSERT_EQ(primitives.size(), 1u);
    EXPECT_EQ(primitives[0].kind, Primitive::PointKind);
    expectNear(offset(primitives[0].vertices[0]), Point(10, 20, 0), 1e-3f);

    // The segment vector is in world units, not pixel units.
    LTOVNodes::OglLineSegment line(
        &drawer, pivotColor, IOglElement::NoAction, IOglElement::NoSpace);
    line.setPosition(Point(1, 2, 0));
    line.setDirection(Vector(-3, 1, 0));
    primitives = capture([&] { line.draw(IOglElement::ElementNormal); });
    ASSERT_EQ(primitives.size(), 1u);
    expectNear(offset(primitives[0].vertices[0]), Point(10, 20, 0), 1e-3f);
    expectNear(offset(primitives[0].vertices[1]), Point(-20, 30, 0), 1e-3f);

    // Moving an element leaves the modelview matrix as it was.
    LTOVNodes::OglAxisMove arrow(&drawer, xAxisColor, IOglElement::SpaceX);
    arrow.setPosition(Point(3, -1, 0));
    GLdouble before[16];
    GLdouble after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    primitives = capture([&] { arrow.draw(IOglElement::ElementNormal); });
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(after[i], before[i], 1e-9);
    ASSERT_FALSE(primitives.empty());
    expectNear(offset(primitives[0].vertices[1]), Point(30 + 21, -10, 0), 1e-3f);
}

TEST_F(MoveElementsGl, BoxCornerBrackets)
{
    // 10 pixels per unit: a full bracket is 15 pixels, 1.5 units.
    setView(10.0f);
    struct Case
    {
        const char *name;
        Point min;
        Point max;
        bool lowX, lowY, lowZ;
        // Bracket length in world units; 0 for none drawn.
        float length;
    };
    const Case cases[] = {
        {"thick box", Point(0, 0, 0), Point(4, 4, 4), false, false, false, 1.5f},
        // Thinnest visible extent 0.2: at most 0.45 x 0.2 = 0.09.
        {"thin box", Point(0, 0, 0), Point(4, 0.2f, 4), true, false, false, 0.09f},
        // A visible extent of 0.0005 is flat: nothing.
        {"flat box", Point(0, 0, 0), Point(4, 0.0005f, 4), false, false, false, 0.0f},
        // Flat along the view direction z: that extent does not show, so the box is not flat on
        // screen; the near (max z) corners are drawn ...
        {"flat along the view, near corner", Point(0, 0, 0), Point(4, 4, 0), false, true, false,
            1.5f},
        // ... the far (min z) ones, behind them, are not.
        {"far corner", Point(0, 0, 0), Point(4, 4, 4), false, true, true, 0.0f},
        // An empty box has no extent at all.
        {"empty box", Point(1000000, 1000000, 1000000), Point(-1000000, -1000000, -1000000), false,
            false, false, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        subscriber.srmState.box.min = c.min;
        subscriber.srmState.box.max = c.max;
        LTOVNodes::OglSnapBoxCorner corner(&drawer, c.lowX, c.lowY, c.lowZ);
        const auto primitives = capture([&] { corner.draw(IOglElement::ElementNormal); });
        if (c.length == 0.0f) {
            EXPECT_TRUE(primitives.empty());
            continue;
        }
        ASSERT_EQ(primitives.size(), 3u);
        const Point cornerPixels(
            (c.lowX ? c.min.x() : c.max.x()) * scale, (c.lowY ? c.min.y() : c.max.y()) * scale, 0);
        // x and y brackets point into the box; the z bracket runs along the view.
        const Point expectedEnds[3] = {
            cornerPixels + Point((c.lowX ? 1 : -1) * c.length * scale, 0, 0),
            cornerPixels + Point(0, (c.lowY ? 1 : -1) * c.length * scale, 0),
            cornerPixels,
        };
        for (int axis = 0; axis < 3; ++axis) {
            expectNear(offset(primitives[axis].vertices[0]), cornerPixels, 1e-3f);
            expectNear(offset(primitives[axis].vertices[1]), expectedEnds[axis], 1e-3f);
        }
    }

    // Without a control state nothing is drawn.
    subscriber.hasState = false;
    LTOVNodes::OglSnapBoxCorner corner(&drawer, false, false, false);
    EXPECT_TRUE(capture([&] { corner.draw(IOglElement::ElementNormal); }).empty());
}

} // namespace
