// The scale and rotate handles: drag results computed by hand in orthographic views with a known
// pixel scale, in local and world space, with and without an object transform and a mode-state
// centre and rotation, and the degenerate drags (grab at the centre, parallel grab vectors).
//
// Unless a case says otherwise the view shows 1000 pixels per world unit, so one pixel is 0.001
// world units, axisPixelLength is 10 on the two screen axes and the pixel unit of the handles
// (1/m) is 0.1 world units, 100 pixels.

#include "lton_oglelements.h"
#include "ovgltest.h"
#include "srmtestsupport.h"

#include "ltu_transform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

using LTOVNodes::IOglElement;
using LTOVNodes::OglAxisRotate;
using LTOVNodes::OglAxisScale;
using LTOVNodes::OglContext;
using LTOVNodes::OglFreeRotate;
using LTOVNodes::OglPlaneScale;
using LTOVNodes::OglScreenRotate;
using LTOVNodes::OglVolumeScale;
using SrmTestSupport::FakeDispatcher;
using SrmTestSupport::FakeSubscriber;
using SrmTestSupport::PlainDrawer;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

const float pi = 3.14159265f;
// Pixels per world unit of every view here.
const float pixelsPerUnit = 1000.0f;
const float pixel = 1.0f / pixelsPerUnit;

const Vector unitX(1.0f, 0.0f, 0.0f);
const Vector unitY(0.0f, 1.0f, 0.0f);
const Vector unitZ(0.0f, 0.0f, 1.0f);

enum View { Front, Top, Right };

// Front: right +X, up +Z, towards the viewer -Y. Top: right +X, up +Y, towards the viewer +Z.
// Right: right +Y, up +Z, towards the viewer +X.
OglContext viewContext(View view)
{
    switch (view) {
    case Top:
        return SrmTestSupport::orthoContext(unitX, unitY, pixelsPerUnit);
    case Right:
        return SrmTestSupport::orthoContext(unitY, unitZ, pixelsPerUnit);
    case Front:
    default:
        return SrmTestSupport::frontContext(pixelsPerUnit);
    }
}

// The orthographic pick ray through the screen point (x, y) pixels right of and above the world
// point centre; it starts one world unit in front of it and runs into the view.
Ray screenRay(const OglContext &context, const Point &centre, float x, float y)
{
    const Point onScreen = centre + context.screenX * (x * pixel) + context.screenY * (y * pixel);
    return Ray(onScreen + context.screenNormal, -context.screenNormal);
}

Ray screenRay(const OglContext &context, float x, float y)
{
    return screenRay(context, Point(0.0f, 0.0f, 0.0f), x, y);
}

void expectVector(const Vector &actual, const Vector &expected, float tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

bool finite(const Vector &v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// An object scaled by 2, turned 90 degrees about Y (x -> -z, z -> x) and moved to (0.5, 0, 0.25).
VAZevir::AffineTransform turnedObject()
{
    VAZevir::ComposedTransform composed;
    for (int axis = 0; axis < 3; ++axis)
        composed.scale[axis] = 2.0f;
    composed.rotation[1] = 90.0f;
    composed.translation[0] = 0.5f;
    composed.translation[2] = 0.25f;
    return VAZevir::AffineTransform(composed);
}

// Elements under test hang off a drawer without elements; the dispatcher hands out the
// subscriber, whose control state each test fills.
class ScaleRotateTest : public ::testing::Test
{
protected:
    ScaleRotateTest()
        : context(viewContext(Front))
        , drawer(&context, &dispatcher)
    {
        dispatcher.subscriber = &subscriber;
    }

    FakeSubscriber subscriber;
    FakeDispatcher dispatcher;
    OglContext context;
    PlainDrawer drawer;
};

// ---------------------------------------------------------------------------------------------
// Axis scale

TEST_F(ScaleRotateTest, AxisScaleIsTheRatioOfAxisDistancesWithAFloor)
{
    // Grabbed on the box head at 77 pixels from the centre along the handle's screen direction.
    struct Case
    {
        const char *name;
        IOglElement::Space space;
        float screenDirX, screenDirY; // the handle's direction on the front view's screen
        float toAlong, toAcross; // drag target in pixels along the handle and across it
        Vector expected;
    };
    const Case cases[] = {
        // 154 / 77 = 2 on the axis, 1 elsewhere.
        {"x to 154", IOglElement::SpaceX, 1, 0, 154, 0, Vector(2, 1, 1)},
        {"z to 154", IOglElement::SpaceZ, 0, 1, 154, 0, Vector(1, 1, 2)},
        // Moving across the axis changes nothing: only the nearest axis point counts.
        {"x to 154, 30 off the axis", IOglElement::SpaceX, 1, 0, 154, 30, Vector(2, 1, 1)},
        {"x to 38.5", IOglElement::SpaceX, 1, 0, 38.5f, 0, Vector(0.5f, 1, 1)},
        {"x back to the grab", IOglElement::SpaceX, 1, 0, 77, 0, Vector(1, 1, 1)},
        // At and beyond the centre the factor stays at 0.01, never 0 or negative.
        {"x to the centre", IOglElement::SpaceX, 1, 0, 0, 0, Vector(0.01f, 1, 1)},
        {"x past the centre", IOglElement::SpaceX, 1, 0, -50, 0, Vector(0.01f, 1, 1)},
        // 0.7 / 77 = 0.0091 is below the floor.
        {"z to 0.7", IOglElement::SpaceZ, 0, 1, 0.7f, 0, Vector(1, 1, 0.01f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OglAxisScale handle(&drawer, xAxisColor, c.space);
        handle.startDrag(screenRay(context, 77 * c.screenDirX, 77 * c.screenDirY));
        float angle = 123.0f;
        const Vector result
            = handle.delta(screenRay(context, c.toAlong * c.screenDirX - c.toAcross * c.screenDirY,
                               c.toAlong * c.screenDirY + c.toAcross * c.screenDirX),
                angle);
        expectVector(result, c.expected, 1e-4f);
        EXPECT_EQ(angle, 123.0f); // scale handles leave the angle alone
    }
}

TEST_F(ScaleRotateTest, AxisScaleFollowsObjectFrameModeStateAndWorldSpace)
{
    const VAZevir::AffineTransform object = turnedObject();
    const Vector centreOffset(0.1f, 0.0f, 0.0f);
    const Vector modeTurn(0.0f, 90.0f, 0.0f);

    struct Case
    {
        const char *name;
        bool world;
        bool withTransform;
        const Vector *offset;
        const Vector *rotation;
        IOglElement::Space space;
        Point screenCentre; // world centre of the handle
        float screenDirX, screenDirY; // the handle's direction on screen
        int component;
    };
    const Case cases[] = {
        // The object's x axis points along world -z (down on screen), its z axis along world x;
        // the centre is the object's origin (0.5, 0, 0.25).
        {"local x of the turned object", false, true, nullptr, nullptr, IOglElement::SpaceX,
            Point(0.5f, 0, 0.25f), 0, -1, 0},
        {"local z of the turned object", false, true, nullptr, nullptr, IOglElement::SpaceZ,
            Point(0.5f, 0, 0.25f), 1, 0, 2},
        // Object point (0.1, 0, 0): scaled (0.2, 0, 0), turned (0, 0, -0.2), moved (0.5, 0, 0.05).
        {"local x, centre moved in the object", false, true, &centreOffset, nullptr,
            IOglElement::SpaceX, Point(0.5f, 0, 0.05f), 0, -1, 0},
        // In world space the handles follow the world axes about the object's centre.
        {"world x of the turned object", true, true, nullptr, nullptr, IOglElement::SpaceX,
            Point(0.5f, 0, 0.25f), 1, 0, 0},
        {"world z of the turned object", true, true, nullptr, nullptr, IOglElement::SpaceZ,
            Point(0.5f, 0, 0.25f), 0, 1, 2},
        // A mode-state turn of 90 degrees about y carries the handle's x axis to world -z.
        {"mode state turned, no transform", false, false, &centreOffset, &modeTurn,
            IOglElement::SpaceX, Point(0.1f, 0, 0), 0, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dispatcher.worldSpace = c.world;
        subscriber.srmState.transform = c.withTransform ? &object : nullptr;
        subscriber.srmState.scale.offset = c.offset;
        subscriber.srmState.scale.rotation = c.rotation;
        // The drawer draws in the object's frame in local mode: handles keep their screen size.
        const float inverseScale = c.withTransform && !c.world ? 0.5f : 1.0f;
        context.objectScale.set(inverseScale, inverseScale, inverseScale);

        OglAxisScale handle(&drawer, xAxisColor, c.space);
        handle.startDrag(screenRay(context, c.screenCentre, 77 * c.screenDirX, 77 * c.screenDirY));
        float angle = 0.0f;
        const Vector result = handle.delta(
            screenRay(context, c.screenCentre, 154 * c.screenDirX, 154 * c.screenDirY), angle);
        Vector expected(1, 1, 1);
        expected[c.component] = 2.0f;
        expectVector(result, expected, 1e-3f);
    }
}

TEST_F(ScaleRotateTest, AxisScaleGrabbedAtTheCentreKeepsTheSize)
{
    // A grab at the centre has no length to scale from: the factor is 1 instead of an infinite
    // or undefined ratio. A grab one pixel out is a real grab: two pixels give 2.
    struct Case
    {
        const char *name;
        float grab;
        float to;
        float expected;
    };
    const Case cases[] = {
        {"grab at the centre, drag out", 0.0f, 100.0f, 1.0f},
        {"grab at the centre, drag past it", 0.0f, -100.0f, 1.0f},
        {"grab a thousandth of a pixel out", 0.001f, 100.0f, 1.0f},
        {"grab one pixel out", 1.0f, 2.0f, 2.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OglAxisScale handle(&drawer, xAxisColor, IOglElement::SpaceX);
        handle.startDrag(screenRay(context, c.grab, 0.0f));
        float angle = 0.0f;
        const Vector result = handle.delta(screenRay(context, c.to, 0.0f), angle);
        ASSERT_TRUE(finite(result));
        expectVector(result, Vector(c.expected, 1, 1), 1e-3f);
    }
}

// ---------------------------------------------------------------------------------------------
// Plane scale

TEST_F(ScaleRotateTest, PlaneScaleIsTheRootOfTheDistanceRatio)
{
    // Grabbed at (40, 40) pixels on screen, 56.57 pixels from the centre (squared 3200).
    struct Case
    {
        const char *name;
        View view;
        IOglElement::Space space;
        float toX, toY;
        float factor;
    };
    const Case cases[] = {
        // Four times the distance: sqrt(4) = 2 on both plane axes.
        {"xz in front, 4x", Front, IOglElement::SpaceXZ, 160, 160, 2.0f},
        {"xy from the top, 4x", Top, IOglElement::SpaceXY, 160, 160, 2.0f},
        {"yz from the right, 4x", Right, IOglElement::SpaceYZ, 160, 160, 2.0f},
        // A quarter of the distance: sqrt(1/4) = 0.5.
        {"xz in front, a quarter", Front, IOglElement::SpaceXZ, 10, 10, 0.5f},
        // (160^2 / 3200)^(1/4) = 8^(1/4) = 1.68179.
        {"xz in front, along x only", Front, IOglElement::SpaceXZ, 160, 0, 1.68179f},
        {"xz in front, back to the grab", Front, IOglElement::SpaceXZ, 40, 40, 1.0f},
        // Across the diagonal through the centre, and onto the centre: the floor.
        {"xz in front, crossed the diagonal", Front, IOglElement::SpaceXZ, -40, -40, 0.01f},
        {"xz in front, on the centre", Front, IOglElement::SpaceXZ, 0, 0, 0.01f},
        {"xy from the top, crossed the diagonal", Top, IOglElement::SpaceXY, 30, -60, 0.01f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context = viewContext(c.view);
        OglPlaneScale handle(&drawer, multiAxisColor, c.space);
        handle.startDrag(screenRay(context, 40, 40));
        float angle = 0.0f;
        const Vector result = handle.delta(screenRay(context, c.toX, c.toY), angle);
        // The plane's normal axis keeps its size.
        Vector expected(c.factor, c.factor, c.factor);
        expected[c.space == IOglElement::SpaceXZ ? 1 : (c.space == IOglElement::SpaceYZ ? 0 : 2)]
            = 1.0f;
        expectVector(result, expected, 1e-4f);
    }
}

TEST_F(ScaleRotateTest, PlaneScaleInTheTurnedObjectsFrame)
{
    // The object's xz plane is the world xz plane turned about y: its x axis points down the
    // front view's screen and its z axis right, so the diagonal between them runs right and down.
    const VAZevir::AffineTransform object = turnedObject();
    subscriber.srmState.transform = &object;
    context.objectScale.set(0.5f, 0.5f, 0.5f);
    const Point centre(0.5f, 0.0f, 0.25f);
    OglPlaneScale handle(&drawer, multiAxisColor, IOglElement::SpaceXZ);
    handle.startDrag(screenRay(context, centre, 40, -40));
    float angle = 0.0f;
    expectVector(
        handle.delta(screenRay(context, centre, 160, -160), angle), Vector(2, 1, 2), 1e-3f);
    // Up and left of the centre is across the object's diagonal.
    expectVector(
        handle.delta(screenRay(context, centre, -40, 40), angle), Vector(0.01f, 1, 0.01f), 1e-4f);
}

TEST_F(ScaleRotateTest, PlaneScaleGrabbedAtTheCentreKeepsTheSize)
{
    OglPlaneScale handle(&drawer, multiAxisColor, IOglElement::SpaceXZ);
    handle.startDrag(screenRay(context, 0, 0));
    float angle = 0.0f;
    for (const float to : {0.0f, 50.0f, -50.0f}) {
        SCOPED_TRACE(to);
        const Vector result = handle.delta(screenRay(context, to, to), angle);
        ASSERT_TRUE(finite(result));
        expectVector(result, Vector(1, 1, 1), 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Volume scale

TEST_F(ScaleRotateTest, VolumeScaleDoublesPerHundredPixelsUp)
{
    // Grabbed at (20, 10) pixels in the front view; f = 2^(upward pixels / 100).
    struct Case
    {
        const char *name;
        float toX, toY;
        float factor;
    };
    const Case cases[] = {
        {"100 up", 20, 110, 2.0f},
        {"100 down", 20, -90, 0.5f},
        {"50 up", 20, 60, 1.41421f}, // 2^0.5
        {"200 up, 80 right", 100, 210, 4.0f},
        {"horizontal travel only", 120, 10, 1.0f},
        // 2^-8 = 0.0039 is below the smallest factor a scale handle reports.
        {"800 down", 20, -790, 0.01f},
    };
    OglVolumeScale handle(&drawer, multiAxisColor);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        handle.startDrag(screenRay(context, 20, 10));
        float angle = 7.0f;
        const Vector result = handle.delta(screenRay(context, c.toX, c.toY), angle);
        expectVector(result, Vector(c.factor, c.factor, c.factor), 1e-4f);
        EXPECT_EQ(angle, 7.0f);
    }
}

// In a perspective view the rays spread from the eye: the travel is measured at the manipulator's
// centre, also where the world origin lies behind the eye or far beyond the object.
TEST_F(ScaleRotateTest, VolumeScaleInPerspectiveMeasuresAtTheCentre)
{
    struct Case
    {
        const char *name;
        Point eye;
        Point centre;
        float upPerUnit; // the drag ray's rise along the view
        bool grows;
    };
    const Case cases[] = {
        {"origin behind the eye, up", Point(0, 5, 0), Point(0, 6, 0), 0.1f, true},
        {"origin behind the eye, down", Point(0, 5, 0), Point(0, 6, 0), -0.1f, false},
        {"origin 1000 units beyond", Point(0, -1001, 0), Point(0, -1000, 0), 0.13f, true},
    };
    OglVolumeScale handle(&drawer, multiAxisColor);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Vector offset(c.centre.x(), c.centre.y(), c.centre.z());
        subscriber.srmState.scale.offset = &offset;
        handle.startDrag(Ray(c.eye, Vector(0, 1, 0)));
        float angle = 0.0f;
        const Vector result = handle.delta(Ray(c.eye, Vector(0, 1, c.upPerUnit)), angle);
        ASSERT_TRUE(std::isfinite(result.x()));
        EXPECT_EQ(result.x() > 1.0f, c.grows) << result.x();
        // About 100 pixels at the centre: near a doubling or a halving.
        EXPECT_GT(result.x(), 0.25f);
        EXPECT_LT(result.x(), 4.0f);
    }
    subscriber.srmState.scale.offset = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Axis rotate

TEST_F(ScaleRotateTest, AxisRingAngleIsSignedAboutTheRingAxis)
{
    // Each ring lies in the screen plane of its view. Grab and current points in pixels; 52 is
    // the ring radius, but any distance from the centre gives the same direction.
    struct Case
    {
        const char *name;
        View view;
        IOglElement::Space space;
        float grabX, grabY, toX, toY;
        float expected;
    };
    const Case cases[] = {
        // Top view, z towards the viewer: a quarter turn counter-clockwise on screen is +pi/2.
        {"z, quarter ccw", Top, IOglElement::SpaceZ, 52, 0, 0, 52, pi / 2},
        {"z, quarter cw", Top, IOglElement::SpaceZ, 52, 0, 0, -52, -pi / 2},
        {"z, inside the ring", Top, IOglElement::SpaceZ, 30, 30, -30, 30, pi / 2},
        {"z, outside the ring", Top, IOglElement::SpaceZ, 0, 90, -200, 0, pi / 2},
        // Three quarters counter-clockwise is measured as a quarter clockwise from the grab.
        {"z, three quarters ccw", Top, IOglElement::SpaceZ, 52, 0, 0, -52, -pi / 2},
        {"z, back to the grab", Top, IOglElement::SpaceZ, 52, 0, 52, 0, 0.0f},
        // Eighth of a turn: atan2(1, 1) = pi/4.
        {"z, eighth ccw", Top, IOglElement::SpaceZ, 52, 0, 40, 40, pi / 4},
        // Right view, x towards the viewer: +y to +z is counter-clockwise about +x.
        {"x, quarter ccw", Right, IOglElement::SpaceX, 52, 0, 0, 52, pi / 2},
        // Front view, y away from the viewer: +x to +z on screen is -pi/2 about +y.
        {"y, quarter ccw on screen", Front, IOglElement::SpaceY, 52, 0, 0, 52, -pi / 2},
        {"y, quarter cw on screen", Front, IOglElement::SpaceY, 0, 52, 52, 0, pi / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context = viewContext(c.view);
        OglAxisRotate ring(&drawer, xAxisColor, c.space);
        ring.startDrag(screenRay(context, c.grabX, c.grabY));
        float angle = 55.0f;
        const Vector result = ring.delta(screenRay(context, c.toX, c.toY), angle);
        expectVector(result, Vector(c.expected, 0, 0), 1e-4f);
        EXPECT_EQ(angle, 55.0f);
    }
}

TEST_F(ScaleRotateTest, AxisRingHalfTurnIsPi)
{
    context = viewContext(Top);
    OglAxisRotate ring(&drawer, zAxisColor, IOglElement::SpaceZ);
    ring.startDrag(screenRay(context, 52, 0));
    float angle = 0.0f;
    const Vector result = ring.delta(screenRay(context, -52, 0), angle);
    EXPECT_NEAR(std::fabs(result.x()), pi, 1e-4f);
}

TEST_F(ScaleRotateTest, AxisRingFollowsObjectFrameAndModeState)
{
    // Front view. The turned object's y axis stays world y (away from the viewer), so its y ring
    // turns like the world's; with the mode state turned 90 degrees about x the handle's z axis
    // is carried to world -y: the z ring then faces the viewer the other way round.
    const VAZevir::AffineTransform object = turnedObject();
    const Vector turnAboutX(90.0f, 0.0f, 0.0f);
    const Vector offset(0.0f, 0.0f, 0.1f);
    struct Case
    {
        const char *name;
        bool world;
        bool withTransform;
        const Vector *rotation;
        const Vector *centre;
        IOglElement::Space space;
        Point screenCentre;
        float expected; // for a quarter turn counter-clockwise on screen
    };
    const Case cases[] = {
        {"local y of the turned object", false, true, nullptr, nullptr, IOglElement::SpaceY,
            Point(0.5f, 0, 0.25f), -pi / 2},
        {"world y about the turned object", true, true, nullptr, nullptr, IOglElement::SpaceY,
            Point(0.5f, 0, 0.25f), -pi / 2},
        // Rx(90) takes z to -y, towards the viewer: counter-clockwise on screen is positive.
        {"mode state turned about x", false, false, &turnAboutX, nullptr, IOglElement::SpaceZ,
            Point(0, 0, 0), pi / 2},
        // Object point (0, 0, 0.1): scaled (0, 0, 0.2), turned (0.2, 0, 0), moved (0.7, 0, 0.25).
        {"local y, centre moved in the object", false, true, nullptr, &offset, IOglElement::SpaceY,
            Point(0.7f, 0, 0.25f), -pi / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dispatcher.worldSpace = c.world;
        subscriber.srmState.transform = c.withTransform ? &object : nullptr;
        subscriber.srmState.rotate.rotation = c.rotation;
        subscriber.srmState.rotate.offset = c.centre;
        const float inverseScale = c.withTransform && !c.world ? 0.5f : 1.0f;
        context.objectScale.set(inverseScale, inverseScale, inverseScale);
        OglAxisRotate ring(&drawer, yAxisColor, c.space);
        ring.startDrag(screenRay(context, c.screenCentre, 40, 0));
        float angle = 0.0f;
        const Vector result = ring.delta(screenRay(context, c.screenCentre, 0, 40), angle);
        EXPECT_NEAR(result.x(), c.expected, 1e-3f);
    }
}

TEST_F(ScaleRotateTest, AxisRingSeenEdgeOnStaysDraggable)
{
    // The front view looks along y, in the plane of the z ring. Grab points come from the ray's
    // nearest approach to the centre: 20 pixels right is inside the ring, so the point is where
    // the ray enters the ring's sphere, (0.02, -s, 0) with R = 0.52 * (0.1 + 0.1 + 0.1) * 0.3333
    // = 0.051995 and s = sqrt(R^2 - 0.02^2) = 0.047994. The angle between (0.02, -s) and
    // (-0.02, -s) is 2 atan(0.02 / s) = 0.78967, negative about +z (x turning towards -y is
    // clockwise seen from +z). Beyond the ring the point lies on it: (R, 0, 0).
    OglAxisRotate ring(&drawer, zAxisColor, IOglElement::SpaceZ);
    const Point inside = ring.grabPoint(screenRay(context, 20, 0));
    EXPECT_NEAR(inside.x(), 0.02f, 1e-5f);
    EXPECT_NEAR(inside.y(), -0.047994f, 1e-5f);
    EXPECT_NEAR(inside.z(), 0.0f, 1e-6f);
    const Point outside = ring.grabPoint(screenRay(context, 80, 0));
    EXPECT_NEAR(outside.x(), 0.051995f, 1e-5f);
    EXPECT_NEAR(outside.y(), 0.0f, 1e-6f);

    ring.startDrag(screenRay(context, 20, 0));
    float angle = 0.0f;
    EXPECT_NEAR(ring.delta(screenRay(context, -20, 0), angle).x(), -0.78967f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Screen ring

TEST_F(ScaleRotateTest, ScreenRingAngleIsCounterClockwiseOnScreen)
{
    const Vector offset(0.1f, 0.0f, 0.0f);
    VAZevir::ComposedTransform moved;
    moved.translation[2] = 0.05f;
    const VAZevir::AffineTransform movedObject(moved);
    struct Case
    {
        const char *name;
        View view;
        const Vector *centre;
        bool withTransform;
        Point screenCentre;
        float grabX, grabY, toX, toY;
        float expected;
    };
    const Case cases[] = {
        {"front, quarter ccw", Front, nullptr, false, Point(0, 0, 0), 76, 0, 0, 76, pi / 2},
        {"front, quarter cw", Front, nullptr, false, Point(0, 0, 0), 0, 76, 76, 0, -pi / 2},
        {"top, quarter ccw far outside", Top, nullptr, false, Point(0, 0, 0), 300, 0, 0, 300,
            pi / 2},
        {"right, eighth ccw", Right, nullptr, false, Point(0, 0, 0), 76, 0, 40, 40, pi / 4},
        // The centre is the mode state's, taken to world space: (0.1, 0, 0) + (0, 0, 0.05).
        {"front, moved centre", Front, &offset, true, Point(0.1f, 0, 0.05f), 40, 0, 0, 40, pi / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context = viewContext(c.view);
        subscriber.srmState.rotate.offset = c.centre;
        subscriber.srmState.transform = c.withTransform ? &movedObject : nullptr;
        OglScreenRotate ring(&drawer, multiAxisColor);
        ring.startDrag(screenRay(context, c.screenCentre, c.grabX, c.grabY));
        float angle = 0.0f;
        const Vector result = ring.delta(screenRay(context, c.screenCentre, c.toX, c.toY), angle);
        expectVector(result, Vector(c.expected, 0, 0), 1e-4f);
    }
}

TEST_F(ScaleRotateTest, ScreenRingGrabPointIsOnTheRingWhateverTheObjectScale)
{
    // The ring is drawn in world space with radius 0.76 / m = 0.076 world units (76 pixels).
    context.objectScale.set(0.5f, 2.0f, 0.25f);
    OglScreenRotate ring(&drawer, multiAxisColor);
    const Point point = ring.grabPoint(screenRay(context, 30, -40));
    // Direction (0.6, -0.8) on screen: (0.0456, 0, -0.0608) in the front view.
    EXPECT_NEAR(point.x(), 0.0456f, 1e-5f);
    EXPECT_NEAR(point.y(), 0.0f, 1e-6f);
    EXPECT_NEAR(point.z(), -0.0608f, 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// Free rotate

TEST_F(ScaleRotateTest, FreeDiscTurnsAboutAScreenAxisPerpendicularToTheDrag)
{
    // Front view, disc radius R = 0.52 / m = 0.052 (52 pixels). Grabbed at the disc's centre the
    // grab point is the front of the sphere, (0, -R, 0). Dragged d pixels out the point is on
    // the sphere at angle asin(d / 52) from it: 26 pixels give pi/6, the rim pi/2, and beyond
    // the rim the point stays on the silhouette circle.
    struct Case
    {
        const char *name;
        float toX, toY;
        Vector axis;
        float angle;
        float tolerance;
    };
    const Case cases[] = {
        // (0, -R, 0) x (0.026, -s, 0) = (0, 0, 0.026 R): +z, up on screen.
        {"26 right", 26, 0, Vector(0, 0, 1), pi / 6, 1e-4f},
        // Grazing the sphere the hit depends on a root of nearly 0: single precision leaves a
        // few thousandths.
        {"rim right", 52, 0, Vector(0, 0, 1), pi / 2, 1e-2f},
        {"beyond the rim right", 150, 0, Vector(0, 0, 1), pi / 2, 1e-4f},
        // (0, -R, 0) x (0, -s, 0.026) = (-0.026 R, 0, 0): -x.
        {"26 up", 0, 26, Vector(-1, 0, 0), pi / 6, 1e-4f},
        {"26 left", -26, 0, Vector(0, 0, -1), pi / 6, 1e-4f},
        // Diagonal: axis perpendicular to (1, 1) in the screen plane.
        {"beyond the rim up right", 100, 100, Vector(-0.70711f, 0, 0.70711f), pi / 2, 1e-4f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OglFreeRotate disc(&drawer, multiAxisColor);
        disc.startDrag(screenRay(context, 0, 0));
        float angle = -1.0f;
        const Vector axis = disc.delta(screenRay(context, c.toX, c.toY), angle);
        expectVector(axis, c.axis, 1e-3f);
        EXPECT_NEAR(angle, c.angle, c.tolerance);
    }
}

TEST_F(ScaleRotateTest, FreeDiscWithParallelVectorsGivesAFiniteUnitAxis)
{
    // Grab and current point the same, or opposite: the cross product is zero. The axis must
    // still be a unit vector about which the grab vector turns onto the current one.
    struct Case
    {
        const char *name;
        float grabX, grabY, toX, toY;
        Vector grabVector; // expected grab point, to check the axis against
        float angle;
    };
    const Case cases[] = {
        // Grab at the front of the sphere, (0, -R, 0), parallel to the screen normal.
        {"no move at the centre", 0, 0, 0, 0, Vector(0, -1, 0), 0.0f},
        // Grab on the silhouette, current on the opposite side: half a turn.
        {"across the silhouette", 100, 0, -100, 0, Vector(1, 0, 0), pi},
        {"no move on the silhouette", 0, 80, 0, 80, Vector(0, 0, 1), 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OglFreeRotate disc(&drawer, multiAxisColor);
        disc.startDrag(screenRay(context, c.grabX, c.grabY));
        float angle = -1.0f;
        const Vector axis = disc.delta(screenRay(context, c.toX, c.toY), angle);
        ASSERT_TRUE(finite(axis));
        EXPECT_NEAR(axis.magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(VAZevir::dotProduct(axis, c.grabVector), 0.0f, 1e-5f);
        EXPECT_NEAR(angle, c.angle, 1e-5f);
    }
    // On the silhouette the grab vector lies in the screen plane: the axis is the screen normal.
    OglFreeRotate disc(&drawer, multiAxisColor);
    disc.startDrag(screenRay(context, 100, 0));
    float angle = 0.0f;
    expectVector(disc.delta(screenRay(context, -100, 0), angle), context.screenNormal, 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// Degenerate rotation drags

TEST_F(ScaleRotateTest, GrabAtTheRingCentreGivesAPointOnTheRing)
{
    // A ray straight through the centre gives no direction; the point falls on the ring's first
    // in-plane axis: x for the z ring (radius 0.051995), screenX for the screen ring (0.076) and
    // the free disc (0.052, reached with a ray that starts behind the sphere).
    context = viewContext(Top);
    OglAxisRotate ring(&drawer, zAxisColor, IOglElement::SpaceZ);
    const Point onRing = ring.grabPoint(screenRay(context, 0, 0));
    EXPECT_NEAR(onRing.x(), 0.051995f, 1e-5f);
    EXPECT_NEAR(onRing.y(), 0.0f, 1e-7f);
    EXPECT_NEAR(onRing.z(), 0.0f, 1e-7f);

    OglScreenRotate screen(&drawer, multiAxisColor);
    const Point onScreenRing = screen.grabPoint(screenRay(context, 0, 0));
    EXPECT_NEAR(onScreenRing.x(), 0.076f, 1e-5f);
    EXPECT_NEAR(onScreenRing.y(), 0.0f, 1e-7f);
    EXPECT_NEAR(onScreenRing.z(), 0.0f, 1e-7f);

    OglFreeRotate disc(&drawer, multiAxisColor);
    const Ray behind(Point(0.0f, 0.0f, -1.0f), Vector(0.0f, 0.0f, -1.0f));
    const Point onSilhouette = disc.grabPoint(behind);
    EXPECT_NEAR(onSilhouette.x(), 0.052f, 1e-5f);
    EXPECT_NEAR(onSilhouette.y(), 0.0f, 1e-7f);
    EXPECT_NEAR(onSilhouette.z(), 0.0f, 1e-7f);

    // A drag that starts at the centre measures from that point: +x to +y is +pi/2 about z.
    float angle = 0.0f;
    ring.startDrag(screenRay(context, 0, 0));
    EXPECT_NEAR(ring.delta(screenRay(context, 0, 40), angle).x(), pi / 2, 1e-4f);
    screen.startDrag(screenRay(context, 0, 0));
    EXPECT_NEAR(screen.delta(screenRay(context, 0, 40), angle).x(), pi / 2, 1e-4f);
}

TEST_F(ScaleRotateTest, UnmovedRotationDragIsZeroNotUndefined)
{
    // Grab vector and current vector are the same; their cosine can round just above 1, where
    // acos has no value. Round the rings and the disc, every undisturbed drag reports (nearly) 0.
    context = viewContext(Top);
    OglAxisRotate ring(&drawer, zAxisColor, IOglElement::SpaceZ);
    OglScreenRotate screen(&drawer, multiAxisColor);
    OglFreeRotate disc(&drawer, multiAxisColor);
    for (int step = 0; step < 360; ++step) {
        const float radians = float(step) * pi / 180.0f;
        const float x = 37.0f * std::cos(radians);
        const float y = 37.0f * std::sin(radians);
        const Ray ray = screenRay(context, x, y);
        float angle = -1.0f;
        ring.startDrag(ray);
        screen.startDrag(ray);
        disc.startDrag(ray);
        const float ringAngle = ring.delta(ray, angle).x();
        const float screenAngle = screen.delta(ray, angle).x();
        // A cosine of 0.99999994, one rounding step below 1, is still a valid 0.02 degrees.
        ASSERT_NEAR(ringAngle, 0.0f, 1e-3f) << "step " << step;
        ASSERT_NEAR(screenAngle, 0.0f, 1e-3f) << "step " << step;
        const Vector axis = disc.delta(ray, angle);
        ASSERT_TRUE(finite(axis)) << "step " << step;
        ASSERT_NEAR(angle, 0.0f, 1e-3f) << "step " << step;
    }
}

TEST_F(ScaleRotateTest, HalfTurnIsPiNotUndefined)
{
    // Grab and current point in exactly opposite directions from the centre (the current pixel
    // offset is -3 times the grab's). For these offsets the cosine of the two ring points rounds
    // to -1.00000012, below the range of acos; the angle must still be a half turn.
    context = viewContext(Top);
    OglAxisRotate ring(&drawer, zAxisColor, IOglElement::SpaceZ);
    OglScreenRotate screen(&drawer, multiAxisColor);
    OglFreeRotate disc(&drawer, multiAxisColor);
    struct Case
    {
        const char *name;
        IOglElement *element;
        float grabX, grabY;
    };
    const Case cases[] = {
        {"z ring", &ring, 1, -160},
        {"z ring", &ring, 1, -152},
        {"screen ring", &screen, 1, -177},
        {"screen ring", &screen, 1, -73},
        // Both points beyond the disc, on opposite sides of its silhouette circle.
        {"free disc", &disc, 1, -177},
        {"free disc", &disc, 1, -73},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.grabY);
        c.element->startDrag(screenRay(context, c.grabX, c.grabY));
        float angle = 0.0f;
        const Vector result
            = c.element->delta(screenRay(context, -3 * c.grabX, -3 * c.grabY), angle);
        ASSERT_TRUE(finite(result));
        if (c.element == &disc) {
            EXPECT_NEAR(angle, pi, 1e-5f);
            EXPECT_NEAR(result.magnitude(), 1.0f, 1e-5f);
        } else {
            EXPECT_NEAR(std::fabs(result.x()), pi, 1e-5f);
        }
    }
}

TEST_F(ScaleRotateTest, ElementsKeepTheirActionAndSpace)
{
    struct Case
    {
        const char *name;
        const IOglElement *element;
        IOglElement::Action action;
        IOglElement::Space space;
    };
    const OglAxisScale axisScale(&drawer, yAxisColor, IOglElement::SpaceY);
    const OglPlaneScale planeScale(&drawer, multiAxisColor, IOglElement::SpaceYZ);
    const OglVolumeScale volumeScale(&drawer, multiAxisColor);
    const OglAxisRotate axisRotate(&drawer, xAxisColor, IOglElement::SpaceX);
    const OglScreenRotate screenRotate(&drawer, multiAxisColor);
    const OglFreeRotate freeRotate(&drawer, multiAxisColor);
    const Case cases[] = {
        {"axis scale", &axisScale, IOglElement::Scale, IOglElement::SpaceY},
        {"plane scale", &planeScale, IOglElement::Scale, IOglElement::SpaceYZ},
        {"volume scale", &volumeScale, IOglElement::Scale, IOglElement::SpaceFree},
        {"axis rotate", &axisRotate, IOglElement::Rotate, IOglElement::SpaceX},
        {"screen rotate", &screenRotate, IOglElement::Rotate, IOglElement::SpaceScreen},
        {"free rotate", &freeRotate, IOglElement::Rotate, IOglElement::SpaceFree},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.element->action(), c.action);
        EXPECT_EQ(c.element->activeSpace(), c.space);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing, in the GL test target: one world unit per pixel, looking down -z, so with 0.01 world
// units 0.01 pixels long on x and y the pixel unit of the handles is 100 pixels.

class ScaleRotateDrawTest : public OVGlTest::GlFixture
{
protected:
    ScaleRotateDrawTest()
        : context(SrmTestSupport::orthoContext(unitX, unitY, 1.0f))
        , drawer(&context, &dispatcher)
    {
        dispatcher.subscriber = &subscriber;
    }

    void SetUp() override
    {
        OVGlTest::GlFixture::SetUp();
        // As the scene view draws manipulators: one light, colour material, normals rescaled;
        // no blending, so a drawn pixel shows the colour at full strength.
        glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_STIPPLE_BIT);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        glEnable(GL_NORMALIZE);
        glDisable(GL_BLEND);
        // The target keeps depths within -1 to 1: handle depths (up to 84 pixels towards the
        // viewer) are squeezed fifty-fold so nothing is clipped; x and y stay as they are.
        glScalef(1.0f, 1.0f, 0.02f);
    }

    void TearDown() override
    {
        glPopAttrib();
        OVGlTest::GlFixture::TearDown();
    }

    static void clear() { glClear(GL_COLOR_BUFFER_BIT); }

    static bool lit(int x, int y)
    {
        const std::array<int, 4> p = pixel(x, y);
        return p[0] > 0 || p[1] > 0 || p[2] > 0;
    }

    // Lit pixels among the 2 x 2 pixels from (x, y).
    static int litInBlock(int x, int y)
    {
        return int(lit(x, y)) + int(lit(x + 1, y)) + int(lit(x, y + 1)) + int(lit(x + 1, y + 1));
    }

    FakeSubscriber subscriber;
    FakeDispatcher dispatcher;
    OglContext context;
    PlainDrawer drawer;
};

TEST_F(ScaleRotateDrawTest, AxisScaleShaftAndHeadAtTheirPixelDistances)
{
    // Centre at (-40, 10): the shaft runs from -40 + 19 to -40 + 70 = 30 along y = 10, the head
    // covers x 30 to 44 and y 3 to 17 (its face towards the viewer is lit).
    OglAxisScale handle(&drawer, xAxisColor, IOglElement::SpaceX);
    handle.setPosition(Point(-40.0f, 10.0f, 0.0f));
    handle.draw(IOglElement::ElementNormal);
    glFinish();
    EXPECT_TRUE(lit(20, 10)); // shaft
    EXPECT_FALSE(lit(20, 14)); // beside the shaft
    EXPECT_TRUE(lit(37, 14)); // head
    EXPECT_TRUE(lit(31, 4));
    EXPECT_FALSE(lit(37, 19)); // above the head
    EXPECT_FALSE(lit(47, 10)); // beyond the head
}

TEST_F(ScaleRotateDrawTest, ForeshortenedScaleHandlesShowOnlyWhileDragged)
{
    // The x axis shows 0.003 pixels per 0.01 world units against 0.01 on y: below a third.
    context.axisPixelLength.set(0.003f, 0.01f, 0.01f);
    OglAxisScale axis(&drawer, xAxisColor, IOglElement::SpaceX);
    axis.setPosition(Point(-40.0f, 10.0f, 0.0f));
    OglPlaneScale plane(&drawer, multiAxisColor, IOglElement::SpaceXY);
    plane.setPosition(Point(10.0f, 10.0f, 0.0f));
    struct Case
    {
        const char *name;
        IOglElement::State state;
        bool shown;
    };
    const Case cases[] = {
        {"normal", IOglElement::ElementNormal, false},
        {"hovered", IOglElement::ElementHovered, false},
        {"passive", IOglElement::ElementPassive, false},
        {"active", IOglElement::ElementActive, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        axis.draw(c.state);
        plane.draw(c.state);
        glFinish();
        EXPECT_EQ(lit(20, 10), c.shown); // the axis shaft
        // The plane's outer diagonal from (62, 10) to (10, 62) crosses (36, 36).
        EXPECT_EQ(lit(35, 36) || lit(36, 36) || lit(36, 35), c.shown);
    }
}

TEST_F(ScaleRotateDrawTest, FilledBandsShowOnlyInTheirStates)
{
    // Plane handle at (10, 10): diagonals at 23 and 52 pixels; (30, 30) lies between them.
    // Volume handle at (10, 10): its triangle (10, 10), (33, 10), (10, 33) contains (15, 15).
    OglPlaneScale plane(&drawer, multiAxisColor, IOglElement::SpaceXY);
    plane.setPosition(Point(10.0f, 10.0f, 0.0f));
    OglVolumeScale volume(&drawer, multiAxisColor);
    volume.setPosition(Point(10.0f, 10.0f, 0.0f));
    struct Case
    {
        const char *name;
        const IOglElement *element;
        IOglElement::State state;
        int x, y;
        int lit; // of the 2 x 2 pixels: 2 with the checkerboard, 0 without a fill
    };
    const Case cases[] = {
        {"plane normal", &plane, IOglElement::ElementNormal, 30, 30, 0},
        {"plane hovered", &plane, IOglElement::ElementHovered, 30, 30, 2},
        {"plane active", &plane, IOglElement::ElementActive, 30, 30, 2},
        {"volume passive", &volume, IOglElement::ElementPassive, 15, 15, 0},
        {"volume normal", &volume, IOglElement::ElementNormal, 15, 15, 2},
        {"volume hovered", &volume, IOglElement::ElementHovered, 15, 15, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        c.element->draw(c.state);
        glFinish();
        EXPECT_EQ(litInBlock(c.x, c.y), c.lit);
        // The outlines are drawn in every state: the volume's edge along y = 10 (one pixel wide
        // when passive, on the border of rows 9 and 10), the plane's inner diagonal through (21,
        // 22).
        EXPECT_TRUE(c.element == &plane ? lit(21, 21) || lit(21, 22) || lit(22, 21)
                                        : lit(20, 9) || lit(20, 10));
    }
    // The checkerboard does not outlast the handle.
    clear();
    volume.draw(IOglElement::ElementNormal);
    glBegin(GL_QUADS);
    glVertex2f(40.0f, 40.0f);
    glVertex2f(44.0f, 40.0f);
    glVertex2f(44.0f, 44.0f);
    glVertex2f(40.0f, 44.0f);
    glEnd();
    glFinish();
    EXPECT_EQ(litInBlock(41, 41), 4);
}

TEST_F(ScaleRotateDrawTest, RingRadiiInPixels)
{
    // Axis ring: 52 pixels times the object scale; screen ring: 76 pixels whatever the object
    // scale. Each ring passes through the point right of its centre (vertex 16).
    OglAxisRotate ring(&drawer, zAxisColor, IOglElement::SpaceZ);
    ring.setPosition(Point(-20.0f, 32.0f, 0.0f));
    OglScreenRotate screen(&drawer, multiAxisColor);
    screen.setPosition(Point(-50.0f, 32.0f, 0.0f));
    struct Case
    {
        const char *name;
        float objectScale;
        const IOglElement *element;
        int onRing, inside, outside; // x of pixels on row 32
    };
    const Case cases[] = {
        {"axis ring", 1.0f, &ring, 31, 26, 36},
        {"axis ring, object scale 0.5", 0.5f, &ring, 5, 0, 10},
        {"screen ring", 1.0f, &screen, 26, 20, 31},
        {"screen ring, object scale 0.5", 0.5f, &screen, 26, 20, 31},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context.objectScale.set(c.objectScale, c.objectScale, c.objectScale);
        clear();
        c.element->draw(IOglElement::ElementNormal);
        glFinish();
        EXPECT_TRUE(lit(c.onRing, 32));
        EXPECT_FALSE(lit(c.inside, 32));
        EXPECT_FALSE(lit(c.outside, 32));
    }
}

TEST_F(ScaleRotateDrawTest, FreeDiscIsACheckeredDiscOf52Pixels)
{
    // Centre at (-30, 32): the disc reaches x = 22 on row 32.
    OglFreeRotate disc(&drawer, multiAxisColor);
    disc.setPosition(Point(-30.0f, 32.0f, 0.0f));
    disc.draw(IOglElement::ElementNormal);
    glFinish();
    EXPECT_EQ(litInBlock(10, 32), 2);
    EXPECT_EQ(litInBlock(19, 32), 2);
    EXPECT_EQ(litInBlock(24, 32), 0);
}

} // namespace
