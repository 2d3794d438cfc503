// The camera of the scene view: the view types' initial cameras, the values derived from the
// camera (extents, pixel steps, grid steps, the OglContext), navigation, the parameter container
// and the camera view's link to the scene's camera node with its undo commands.

#include "sceneviewtestsupport.h"

#include "ltsv_camerastateundo.h"

#include "lton_nodegraph.h"

#include "cameras/nodecamera.h"

#include <QGLContext>
#include <QSettings>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <functional>

using SceneViewTest::expectPoint;
using SceneViewTest::expectVector;
using SceneViewTest::FakeCore;
using SceneViewTest::SettingsSandbox;
using SceneViewTest::TestView;

namespace {

// tan(32.5 degrees), half of the default view angle of 65.
const float Tan32_5 = 0.6370703f;

// Puts the camera at position (looking at looksAt) and recomputes the view.
void placeCamera(TestView &view, const VAZevir::Point &position, const VAZevir::Point &looksAt)
{
    view.m_cameraState.position = position;
    view.m_cameraState.looksAt = looksAt;
    view.viewChanged(false, false);
}

bool allFinite(const TestView &view)
{
    const LTOVNodes::OglContext &c = view.m_oglContext;
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(c.modelview[i]) || !std::isfinite(c.projection[i]))
            return false;
    const float values[] = {view.m_halfWidth, view.m_halfHeight, view.m_aspect,
        view.m_cameraDistance, view.m_panPerPixelX, view.m_panPerPixelY, view.m_orbitPerPixelX,
        view.m_orbitPerPixelY, view.m_viewDir.x(), view.m_viewDir.y(), view.m_viewDir.z(),
        c.screenX.x(), c.screenX.y(), c.screenX.z(), c.screenY.x(), c.screenY.y(), c.screenY.z(),
        c.screenNormal.x(), c.screenNormal.y(), c.screenNormal.z(), c.centerRayDir.x(),
        c.centerRayDir.y(), c.centerRayDir.z(), c.centerTangentA.x(), c.centerTangentA.y(),
        c.centerTangentA.z(), c.centerTangentB.x(), c.centerTangentB.y(), c.centerTangentB.z(),
        c.axisPixelLength.x(), c.axisPixelLength.y(), c.axisPixelLength.z(), c.snapStep[0],
        c.snapStep[1], c.snapStep[2]};
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

class SceneViewCameraTest : public ::testing::Test
{
protected:
    SettingsSandbox settings;
};

} // namespace

TEST_F(SceneViewCameraTest, NewViewIsTheOrthographicFrontView)
{
    FakeCore core;
    TestView view(&core);
    EXPECT_EQ(view.viewType(), LTSceneView::FrontView);
    EXPECT_FALSE(view.perspective());
    expectPoint(view.viewPos(), 0.0f, -5.0f, 0.0f);
    expectPoint(view.m_cameraState.looksAt, 0.0f, 0.0f, 0.0f);
    expectVector(view.m_cameraState.upDirection, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(view.m_cameraState.viewAngle, 65.0f);
    expectVector(view.viewDir(), 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(view.m_cameraDistance, 5.0f);
    EXPECT_EQ(view.m_drawModeFlags, 0x7c23);
    EXPECT_EQ(view.m_drawFlags, 0x2b00000);
    EXPECT_EQ(view.m_traceRect[0], 0);
    EXPECT_EQ(view.m_traceRect[3], 4096);
}

TEST_F(SceneViewCameraTest, ViewAnglesComeFromTheSettings)
{
    {
        QSettings stored;
        stored.setValue(QStringLiteral("SceneView::ViewAngle"), 50.0f);
        stored.setValue(QStringLiteral("SceneView::ViewAngleIso"), 20.0f);
    }
    FakeCore core;
    TestView view(&core);
    EXPECT_FLOAT_EQ(view.m_cameraState.viewAngle, 50.0f);
    view.setViewType(LTSceneView::IsometricView);
    EXPECT_FLOAT_EQ(view.m_cameraState.viewAngle, 20.0f);
    view.setViewType(LTSceneView::TopView);
    EXPECT_FLOAT_EQ(view.m_cameraState.viewAngle, 50.0f);
    // Read, never written.
    QSettings stored;
    EXPECT_FLOAT_EQ(stored.value(QStringLiteral("SceneView::ViewAngle")).toFloat(), 50.0f);
}

TEST_F(SceneViewCameraTest, EachViewTypeStartsWithItsCamera)
{
    // Isometric: distance 25 along (1, -1, 1), each coordinate 25 / sqrt(3) = 14.43375.
    struct Case
    {
        int type;
        VAZevir::Point position;
        VAZevir::Vector up;
        bool perspective;
        float angle;
    };
    const float iso = 14.43375f;
    const Case cases[] = {
        {LTSceneView::FrontView, {0, -5, 0}, {0, 0, 1}, false, 65},
        {LTSceneView::BackView, {0, 5, 0}, {0, 0, 1}, false, 65},
        {LTSceneView::TopView, {0, 0, 5}, {0, 1, 0}, false, 65},
        {LTSceneView::BottomView, {0, 0, -5}, {0, -1, 0}, false, 65},
        {LTSceneView::LeftView, {-5, 0, 0}, {0, 0, 1}, false, 65},
        {LTSceneView::RightView, {5, 0, 0}, {0, 0, 1}, false, 65},
        {LTSceneView::IsometricView, {iso, -iso, iso}, {0, 0, 1}, true, 15},
    };
    FakeCore core;
    TestView view(&core);
    // Every type is reached from another one, and from the isometric view (perspective) too.
    for (const Case &c : cases) {
        for (int from : {LTSceneView::IsometricView, LTSceneView::BackView}) {
            SCOPED_TRACE(QStringLiteral("type %1 from %2").arg(c.type).arg(from).toStdString());
            view.setViewType(from);
            view.m_cameraState.looksAt = VAZevir::Point(1.0f, 2.0f, 3.0f);
            view.setViewType(c.type);
            expectPoint(view.viewPos(), c.position.x(), c.position.y(), c.position.z());
            expectVector(view.m_cameraState.upDirection, c.up.x(), c.up.y(), c.up.z());
            expectPoint(view.m_cameraState.looksAt, 0.0f, 0.0f, 0.0f);
            if (c.type != from) {
                EXPECT_EQ(view.perspective(), c.perspective);
            }
            EXPECT_FLOAT_EQ(view.m_cameraState.viewAngle, c.angle);
            EXPECT_EQ(view.m_oglContext.viewType, c.type);
        }
    }
    // Setting the current type again keeps the projection the user chose.
    view.setViewType(LTSceneView::TopView);
    view.togglePerspective();
    view.setViewType(LTSceneView::TopView);
    EXPECT_TRUE(view.perspective());
}

TEST_F(SceneViewCameraTest, ExtentsFollowTheViewportAndTheAngle)
{
    // Half the angle spans the height of a wide viewport and the width of a tall one:
    // 5 tan(32.5) = 3.18535, twice that for the other side.
    struct Case
    {
        int width;
        int height;
        float halfWidth;
        float halfHeight;
    };
    const Case cases[] = {
        {800, 400, 6.37070f, 3.18535f},
        {400, 800, 3.18535f, 6.37070f},
        {300, 300, 3.18535f, 3.18535f},
    };
    FakeCore core;
    TestView view(&core);
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.width).arg(c.height).toStdString());
        view.resize(c.width, c.height);
        EXPECT_NEAR(view.m_halfWidth, c.halfWidth, 1e-4f);
        EXPECT_NEAR(view.m_halfHeight, c.halfHeight, 1e-4f);
        EXPECT_FLOAT_EQ(view.m_aspect, float(c.width) / float(c.height));
        // A drag across the whole width turns by half a turn and pans by the whole width.
        EXPECT_NEAR(view.m_orbitPerPixelX * c.width, 3.1415927f, 1e-5f);
        EXPECT_NEAR(view.m_orbitPerPixelY * c.height, 3.1415927f, 1e-5f);
        EXPECT_NEAR(view.m_panPerPixelX * c.width, 2.0f * c.halfWidth, 1e-3f);
        EXPECT_NEAR(view.m_panPerPixelY * c.height, 2.0f * c.halfHeight, 1e-3f);
        EXPECT_EQ(view.m_oglContext.viewport[2], c.width);
        EXPECT_EQ(view.m_oglContext.viewport[3], c.height);
    }
}

TEST_F(SceneViewCameraTest, AutomaticGridStepsAreOneOrFiveTimesAPowerOfTen)
{
    // Square 400 x 400 viewport: half extent = d tan(32.5). The step is quantizeValue5 of 0.3 x
    // the half extent: 0.3 x 6.37 = 1.91 -> 1, 0.3 x 20 = 6 -> 5, 0.3 x 40 = 12 -> 10.
    struct Case
    {
        float halfExtent;
        float step;
    };
    const Case cases[] = {{6.37f, 1.0f}, {20.0f, 5.0f}, {40.0f, 10.0f}};
    FakeCore core;
    TestView view(&core);
    view.resize(400, 400);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.halfExtent);
        placeCamera(view, VAZevir::Point(0.0f, -c.halfExtent / Tan32_5, 0.0f),
            VAZevir::Point(0.0f, 0.0f, 0.0f));
        ASSERT_NEAR(view.m_halfWidth, c.halfExtent, 1e-3f);
        // The front view looks along Y: no step on Y.
        EXPECT_FLOAT_EQ(view.m_oglContext.snapStep[0], c.step);
        EXPECT_FLOAT_EQ(view.m_oglContext.snapStep[1], 0.0f);
        EXPECT_FLOAT_EQ(view.m_oglContext.snapStep[2], c.step);
    }

    // The axis a view looks along gets no step; the isometric view snaps in the ground plane
    // with step 1 whatever its size, and a set grid step wins everywhere.
    struct TypeCase
    {
        int type;
        float gridStep;
        float x, y, z;
    };
    const TypeCase typeCases[] = {
        {LTSceneView::TopView, 0.0f, 1, 1, 0},
        {LTSceneView::LeftView, 0.0f, 0, 1, 1},
        {LTSceneView::RightView, 0.25f, 0, 0.25f, 0.25f},
        {LTSceneView::IsometricView, 0.0f, 1, 1, 0},
        {LTSceneView::IsometricView, 2.0f, 2, 2, 0},
    };
    for (const TypeCase &c : typeCases) {
        SCOPED_TRACE(QStringLiteral("type %1 step %2").arg(c.type).arg(c.gridStep).toStdString());
        view.setGridStep(c.gridStep);
        view.setViewType(c.type);
        EXPECT_FLOAT_EQ(view.m_oglContext.snapStep[0], c.x);
        EXPECT_FLOAT_EQ(view.m_oglContext.snapStep[1], c.y);
        EXPECT_FLOAT_EQ(view.m_oglContext.snapStep[2], c.z);
    }
}

TEST_F(SceneViewCameraTest, OglContextDescribesTheScreenFrame)
{
    FakeCore core;
    TestView view(&core);
    view.resize(400, 200);
    const LTOVNodes::OglContext &c = view.m_oglContext;
    // Front view: right is +X, up is +Z, towards the viewer is -Y.
    expectVector(c.screenX, 1.0f, 0.0f, 0.0f);
    expectVector(c.screenY, 0.0f, 0.0f, 1.0f);
    expectVector(c.screenNormal, 0.0f, -1.0f, 0.0f);
    expectVector(c.centerRayDir, 0.0f, 1.0f, 0.0f);
    expectPoint(c.eye, 0.0f, -5.0f, 0.0f);
    EXPECT_FALSE(c.perspective);
    EXPECT_FLOAT_EQ(c.zNear, 0.01f);
    EXPECT_FLOAT_EQ(c.zFar, 100.0f);
    // 0.01 world units at 200 pixels per 2 x 3.18535 units: 0.31394 pixels along X and Z,
    // nothing along the view direction Y.
    EXPECT_NEAR(c.axisPixelLength.x(), 0.01f * 200.0f / (2.0f * 5.0f * Tan32_5), 1e-4f);
    EXPECT_NEAR(c.axisPixelLength.y(), 0.0f, 1e-4f);
    EXPECT_NEAR(c.axisPixelLength.z(), 0.01f * 200.0f / (2.0f * 5.0f * Tan32_5), 1e-4f);
    // The tangents are unit vectors perpendicular to the centre ray.
    EXPECT_NEAR(c.centerTangentA.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(c.centerTangentB.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(VAZevir::dotProduct(c.centerTangentA, c.centerRayDir), 0.0f, 1e-5f);
    EXPECT_NEAR(VAZevir::dotProduct(c.centerTangentB, c.centerRayDir), 0.0f, 1e-5f);
}

TEST_F(SceneViewCameraTest, DegenerateCamerasKeepEveryDerivedValueFinite)
{
    // A camera on its target keeps the last view direction at the near distance; a viewport side
    // of 0 counts as 1.
    struct Case
    {
        const char *name;
        int width;
        int height;
        bool onTarget;
    };
    const Case cases[] = {
        {"camera on its target", 400, 300, true},
        {"empty viewport", 0, 0, false},
        {"no width", 0, 300, false},
        {"no height", 400, 0, false},
        {"camera on its target in an empty viewport", 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCore core;
        TestView view(&core);
        view.resize(400, 300);
        view.m_viewportWidth = c.width;
        view.m_viewportHeight = c.height;
        if (c.onTarget)
            view.m_cameraState.position = view.m_cameraState.looksAt;
        view.viewChanged(false, false);
        EXPECT_TRUE(allFinite(view));
        if (c.onTarget) {
            expectVector(view.m_viewDir, 0.0f, 1.0f, 0.0f);
            EXPECT_FLOAT_EQ(view.m_cameraDistance, 0.01f);
        }
    }
}

TEST_F(SceneViewCameraTest, DistanceZoomSteps)
{
    // One wheel notch (15 degrees) in: d x 1.25^-0.75 = d x 0.845897; at least 0.1 closer. Out:
    // at most 5 farther, refused when it would end at 90 or beyond.
    struct Case
    {
        float start;
        int delta;
        float expected;
    };
    const Case cases[] = {
        {5.0f, 15, 4.229485f},
        {0.5f, 15, 0.4f},
        {10.0f, -15, 11.821770f},
        {40.0f, -60, 45.0f},
        {89.0f, -15, 89.0f},
        {84.0f, -15, 89.0f},
    };
    FakeCore core;
    TestView view(&core);
    view.resize(400, 300);
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(c.start).arg(c.delta).toStdString());
        placeCamera(view, VAZevir::Point(0.0f, -c.start, 0.0f), VAZevir::Point(0.0f, 0.0f, 0.0f));
        view.zoomCameraDist(c.delta);
        EXPECT_NEAR(view.m_cameraDistance, c.expected, 1e-4f);
        expectPoint(view.viewPos(), 0.0f, -c.expected, 0.0f);
        expectPoint(view.m_cameraState.looksAt, 0.0f, 0.0f, 0.0f);
    }
}

TEST_F(SceneViewCameraTest, DistanceZoomThroughTheTargetCarriesItAlong)
{
    // From 0.15: 0.15 x 0.8459 = 0.127, at least 0.1 closer: 0.05, below 0.1. The camera moves to
    // 0.05 before the old target and the target 0.1 ahead of it.
    FakeCore core;
    TestView view(&core);
    view.resize(400, 300);
    placeCamera(view, VAZevir::Point(0.0f, -0.15f, 0.0f), VAZevir::Point(0.0f, 0.0f, 0.0f));
    view.zoomCameraDist(15);
    EXPECT_NEAR(view.m_cameraDistance, 0.1f, 1e-5f);
    expectPoint(view.viewPos(), 0.0f, -0.05f, 0.0f, 1e-5f);
    expectPoint(view.m_cameraState.looksAt, 0.0f, 0.05f, 0.0f, 1e-5f);
}

TEST_F(SceneViewCameraTest, AngleZoomStaysBetweenTwoAndHundredFifty)
{
    // a x 1.25^(-0.02 delta): delta 15 gives x 0.935248, delta -15 x 1.069243.
    struct Case
    {
        float start;
        int delta;
        float expected;
    };
    const Case cases[] = {
        {65.0f, 15, 60.791149f},
        {2.2f, 15, 2.057547f},
        {2.1f, 15, 2.1f},
        {140.0f, -15, 149.692844f},
        {149.7f, -15, 149.7f},
    };
    FakeCore core;
    TestView view(&core);
    view.resize(400, 300);
    view.setViewType(LTSceneView::IsometricView);
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(c.start).arg(c.delta).toStdString());
        view.m_cameraState.viewAngle = c.start;
        view.viewChanged(false, false);
        view.zoomFov(c.delta);
        EXPECT_NEAR(view.m_cameraState.viewAngle, c.expected, 1e-3f);
    }
}

TEST_F(SceneViewCameraTest, DollyMovesCameraAndTargetTogether)
{
    // Step = viewDir x (distance x delta x 0.01) = (0, 1, 0) x 0.5.
    FakeCore core;
    TestView view(&core);
    view.resize(400, 300);
    view.zoomCameraDolly(10);
    expectPoint(view.viewPos(), 0.0f, -4.5f, 0.0f);
    expectPoint(view.m_cameraState.looksAt, 0.0f, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(view.m_cameraDistance, 5.0f);

    view.panScene(VAZevir::Vector(1.0f, 0.0f, -2.0f));
    expectPoint(view.viewPos(), -1.0f, -4.5f, 2.0f);
    expectPoint(view.m_cameraState.looksAt, -1.0f, 0.5f, 2.0f);
}

TEST_F(SceneViewCameraTest, OrbitTurnsAboutTheTarget)
{
    // Isometric camera: view direction (-1, 1, -1) / sqrt(3), yaw 45 degrees, pitch 35.26
    // degrees. A drag across the whole width adds half a turn of yaw: the camera ends at
    // 25 / sqrt(3) x (-1, 1, 1).
    const float iso = 14.43375f;
    FakeCore core;
    TestView view(&core);
    view.resize(400, 300);
    view.setViewType(LTSceneView::IsometricView);
    view.rotateScene(400, 0, false);
    expectPoint(view.viewPos(), -iso, iso, iso, 1e-3f);
    EXPECT_NEAR(view.m_cameraDistance, 25.0f, 1e-3f);
    // The up vector turns with the pitch: (-sin p sin yaw, sin p cos yaw, cos p) with
    // sin p = 1 / sqrt(3), cos p = sqrt(2 / 3), yaw 225 degrees.
    expectVector(view.m_cameraState.upDirection, 0.408248f, -0.408248f, 0.816497f, 1e-4f);

    // Horizontal orbit keeps the height above the target whatever the vertical delta.
    view.setViewType(LTSceneView::IsometricView);
    view.m_cameraState.looksAt = VAZevir::Point(1.0f, 2.0f, 3.0f);
    view.m_cameraState.position = VAZevir::Point(1.0f + iso, 2.0f - iso, 3.0f + iso);
    view.viewChanged(false, false);
    for (int step = 0; step < 5; ++step) {
        view.rotateScene(37, 55, true);
        EXPECT_NEAR(view.viewPos().z(), 3.0f + iso, 1e-3f);
        EXPECT_NEAR(view.m_cameraDistance, 25.0f, 1e-3f);
        expectPoint(view.m_cameraState.looksAt, 1.0f, 2.0f, 3.0f);
    }

    // A vertical drag of half the height lifts the camera by a quarter turn: from the front view
    // direction (0, 1, 0) to straight down, up turning to (0, 1, 0). Pitch is not clamped.
    view.setViewType(LTSceneView::IsometricView);
    placeCamera(view, VAZevir::Point(0.0f, -5.0f, 0.0f), VAZevir::Point(0.0f, 0.0f, 0.0f));
    view.rotateScene(0, -150, false);
    expectVector(view.viewDir(), 0.0f, 0.0f, -1.0f, 1e-4f);
    expectPoint(view.viewPos(), 0.0f, 0.0f, 5.0f, 1e-3f);
    expectVector(view.m_cameraState.upDirection, 0.0f, 1.0f, 0.0f, 1e-4f);
    view.rotateScene(0, -150, false);
    expectVector(view.viewDir(), 0.0f, -1.0f, 0.0f, 1e-4f);
    expectVector(view.m_cameraState.upDirection, 0.0f, 0.0f, -1.0f, 1e-4f);
}

TEST_F(SceneViewCameraTest, TogglePerspectiveFlipsTheProjection)
{
    FakeCore core;
    TestView view(&core);
    view.resize(400, 300);
    EXPECT_TRUE(view.togglePerspective());
    EXPECT_TRUE(view.m_oglContext.perspective);
    // gluPerspective: projection[11] is -1.
    EXPECT_DOUBLE_EQ(view.m_oglContext.projection[11], -1.0);
    EXPECT_FALSE(view.togglePerspective());
    EXPECT_FALSE(view.m_oglContext.perspective);
    EXPECT_DOUBLE_EQ(view.m_oglContext.projection[15], 1.0);
}

TEST_F(SceneViewCameraTest, ParameterContainerHoldsTheCamera)
{
    FakeCore core;
    TestView view(&core);
    EXPECT_EQ(view.paramContainer()->name(), QStringLiteral("SceneView"));
    EXPECT_TRUE(view.paramContainer()->text().isEmpty());
    ASSERT_EQ(view.m_params.paramLists().size(), 1);
    const VAZevir::ParameterList &list = view.m_params.paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("SceneView Settings"));
    const QStringList expectedNames
        = {QStringLiteral("generalBox"), QStringLiteral("perspective"), QStringLiteral("viewAngle"),
            QStringLiteral("position"), QStringLiteral("looksAt"), QStringLiteral("upDirection")};
    QStringList names;
    for (const VAZevir::Parameter *p : list.parameters)
        names.append(p->name());
    EXPECT_EQ(names, expectedNames);

    // The parameters are bound to the camera: reading and writing go to the view's fields.
    const float *position = view.getFloatGroupParam(QStringLiteral("position"));
    ASSERT_NE(position, nullptr);
    EXPECT_FLOAT_EQ(position[1], -5.0f);
    EXPECT_FLOAT_EQ(view.getFloatParam(QStringLiteral("viewAngle")), 65.0f);
    const float looksAt[3] = {1.0f, 2.0f, 3.0f};
    view.setFloatGroupParam(QStringLiteral("looksAt"), looksAt);
    expectPoint(view.m_cameraState.looksAt, 1.0f, 2.0f, 3.0f);
    view.setIntParam(QStringLiteral("perspective"), 1);
    EXPECT_TRUE(view.perspective());
    // Typed angles are kept within 0.1..179.9.
    view.setFloatParam(QStringLiteral("viewAngle"), 200.0f);
    EXPECT_LE(view.m_cameraState.viewAngle, 179.9f);
}

namespace {

// A camera view over the fake core's scene camera, unlocked unless asked otherwise.
class CameraViewTest : public SceneViewCameraTest
{
protected:
    void SetUp() override
    {
        camera = core.cameraNode();
        ASSERT_NE(camera, nullptr);
        camera->applySettings(VAZevir::Point(0.0f, -8.0f, 2.0f), VAZevir::Point(0.0f, 0.0f, 2.0f),
            VAZevir::Vector(0.0f, 0.0f, 1.0f), 40.0f);
        setLocked(false);
    }

    void setLocked(bool locked)
    {
        LTOVNodes::OVNodeGraph *graph = camera->parentGraph();
        ASSERT_NE(graph, nullptr);
        if (locked)
            graph->unsetVisibilityFlag(LTOVNodes::VisibilityUnlocked, false);
        else
            graph->setVisibilityFlag(LTOVNodes::VisibilityUnlocked, false);
    }

    FakeCore core;
    LTTracer::NodeCamera *camera = nullptr;
};

} // namespace

TEST_F(CameraViewTest, CameraViewTakesTheCameraNode)
{
    TestView view(&core);
    view.resize(400, 300);
    view.setViewType(LTSceneView::CameraView);
    expectPoint(view.viewPos(), 0.0f, -8.0f, 2.0f);
    expectPoint(view.m_cameraState.looksAt, 0.0f, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(view.m_cameraState.viewAngle, 40.0f);
    EXPECT_EQ(view.perspective(), camera->perspective());
    EXPECT_FLOAT_EQ(view.m_cameraDistance, 8.0f);
}

TEST_F(CameraViewTest, DistanceZoomWritesTheCameraAndPushesOneUndoPerStep)
{
    TestView view(&core);
    view.resize(400, 300);
    view.setViewType(LTSceneView::CameraView);
    QUndoStack *stack = core.undoStack();
    const int before = stack->count();

    // 8 x 0.845897 = 6.767178.
    view.zoomCameraDist(15);
    ASSERT_EQ(stack->count(), before + 1);
    EXPECT_EQ(stack->command(before)->text(), QStringLiteral("Camera Dolly Zoom"));
    expectPoint(camera->position(), 0.0f, -6.767178f, 2.0f, 1e-3f);
    view.zoomCameraDist(15);
    ASSERT_EQ(stack->count(), before + 2);
    EXPECT_EQ(stack->command(before + 1)->text(), QStringLiteral("Camera Dolly Zoom"));

    // Undo of both restores camera node and view.
    stack->undo();
    stack->undo();
    expectPoint(camera->position(), 0.0f, -8.0f, 2.0f, 1e-4f);
    expectPoint(view.viewPos(), 0.0f, -8.0f, 2.0f, 1e-4f);
    EXPECT_FALSE(view.m_cameraChanged);
    stack->redo();
    expectPoint(view.viewPos(), 0.0f, -6.767178f, 2.0f, 1e-3f);
    expectPoint(camera->position(), 0.0f, -6.767178f, 2.0f, 1e-3f);
}

TEST_F(CameraViewTest, OpenAdjustmentKeepsItsFirstState)
{
    // Orbit and pan leave the adjustment open; the next closing operation pushes one command
    // from the state before the first change.
    TestView view(&core);
    view.resize(400, 300);
    view.setViewType(LTSceneView::CameraView);
    QUndoStack *stack = core.undoStack();
    const int before = stack->count();
    view.panScene(VAZevir::Vector(1.0f, 0.0f, 0.0f));
    view.panScene(VAZevir::Vector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(stack->count(), before);
    EXPECT_TRUE(view.m_cameraChanged);
    expectPoint(view.m_savedCameraState.position, 0.0f, -8.0f, 2.0f);
    expectPoint(camera->position(), -2.0f, -8.0f, 2.0f, 1e-4f);
    view.zoomFov(15);
    ASSERT_EQ(stack->count(), before + 1);
    EXPECT_EQ(stack->command(before)->text(), QStringLiteral("Camera Zoom"));
    stack->undo();
    expectPoint(camera->position(), 0.0f, -8.0f, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera->viewAngle(), 40.0f);
}

TEST_F(CameraViewTest, OtherViewsPushNoCameraUndo)
{
    TestView view(&core);
    view.resize(400, 300);
    view.setViewType(LTSceneView::IsometricView);
    const int before = core.undoStack()->count();
    view.zoomCameraDist(15);
    view.zoomFov(15);
    EXPECT_EQ(core.undoStack()->count(), before);
    // The scene camera is not touched.
    expectPoint(camera->position(), 0.0f, -8.0f, 2.0f);
}

TEST_F(CameraViewTest, LockedCameraRefusesNavigation)
{
    setLocked(true);
    TestView view(&core);
    view.resize(400, 300);
    view.setViewType(LTSceneView::CameraView);
    core.clearCalls();
    view.rotateScene(20, 10, false);
    view.panScene(VAZevir::Vector(1.0f, 0.0f, 0.0f));
    view.zoomCameraDist(15);
    view.zoomFov(15);
    view.zoomCameraDolly(15);
    expectPoint(view.viewPos(), 0.0f, -8.0f, 2.0f);
    expectPoint(camera->position(), 0.0f, -8.0f, 2.0f);
    const QList<SceneViewTest::CoreCall> messages = core.calls(QStringLiteral("temporaryMessage"));
    ASSERT_EQ(messages.size(), 5);
    for (const SceneViewTest::CoreCall &call : messages)
        EXPECT_EQ(call.text, QStringLiteral("Camera is locked"));
    EXPECT_FALSE(view.m_cameraChanged);
    EXPECT_TRUE(view.viewIsLocked());

    // Outside the camera view nothing is locked.
    view.setViewType(LTSceneView::FrontView);
    EXPECT_FALSE(view.viewIsLocked());
}

TEST_F(CameraViewTest, SetCameraStateOutsideTheCameraViewSetsOnlyTheNode)
{
    TestView view(&core);
    view.resize(400, 300);
    LTSceneView::CameraState state;
    state.position = VAZevir::Point(3.0f, -6.0f, 1.0f);
    state.looksAt = VAZevir::Point(0.0f, 0.0f, 1.0f);
    state.upDirection = VAZevir::Vector(0.0f, 0.0f, 1.0f);
    state.viewAngle = 30.0f;
    view.setCameraState(state);
    expectPoint(camera->position(), 3.0f, -6.0f, 1.0f);
    EXPECT_FLOAT_EQ(camera->viewAngle(), 30.0f);
    expectPoint(view.viewPos(), 0.0f, -5.0f, 0.0f);

    // An undo command made with an empty text has the general name.
    CameraStateUndo command(&view, state, state, QString());
    EXPECT_EQ(command.text(), QStringLiteral("Camera Adjustment"));
}

TEST_F(CameraViewTest, TogglePerspectiveInTheCameraViewSetsTheNode)
{
    TestView view(&core);
    view.resize(400, 300);
    view.setViewType(LTSceneView::CameraView);
    const bool before = camera->perspective();
    EXPECT_EQ(view.togglePerspective(), !before);
    EXPECT_EQ(camera->perspective(), !before);
}

TEST_F(SceneViewCameraTest, ViewWithoutCoreNavigates)
{
    // No core: no camera node, no undo, no message; the view's own camera still moves.
    TestView view(nullptr);
    view.resize(400, 300);
    view.setViewType(LTSceneView::CameraView);
    view.zoomCameraDist(15);
    EXPECT_NEAR(view.m_cameraDistance, 5.0f * 0.845897f, 1e-4f);
    view.setViewType(LTSceneView::IsometricView);
    view.rotateScene(10, 10, false);
    EXPECT_NEAR(view.m_cameraDistance, 25.0f, 1e-3f);
}

TEST_F(SceneViewCameraTest, ComputedMatricesEqualThoseOfGl)
{
    // The OglContext's matrices are computed without GL; they must equal what the view's GL set-up
    // (gluLookAt with gluPerspective or glOrtho) loads, in every projection and view type.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display to open an OpenGL context on";
    FakeCore core;
    TestView view(&core);
    ASSERT_TRUE(view.context() && view.context()->isValid());
    view.makeCurrent();
    view.resize(300, 200);
    struct Case
    {
        int type;
        bool toggle;
    };
    const Case cases[] = {{LTSceneView::FrontView, false}, {LTSceneView::TopView, false},
        {LTSceneView::RightView, true}, {LTSceneView::IsometricView, false},
        {LTSceneView::IsometricView, true}, {LTSceneView::BottomView, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 toggled %2").arg(c.type).arg(c.toggle).toStdString());
        view.setViewType(c.type);
        if (c.toggle)
            view.togglePerspective();
        view.m_cameraState.looksAt = VAZevir::Point(0.5f, -1.0f, 0.25f);
        view.viewChanged(false, false);
        view.makeCurrent();
        view.setupOglView();
        double modelview[16];
        double projection[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(view.m_oglContext.modelview[i], modelview[i], 1e-5) << i;
            EXPECT_NEAR(view.m_oglContext.projection[i], projection[i], 1e-4) << i;
        }
    }
    view.doneCurrent();
}

TEST_F(SceneViewCameraTest, CameraChangesDropTheTracedPictureAndItsRectangle)
{
    FakeCore core;
    TestView view(&core);
    view.resize(300, 200);
    auto givePicture = [&view] {
        view.m_tracedPicture = QImage(300, 200, QImage::Format_ARGB32);
        view.m_traceRect[0] = 10;
        view.m_traceRect[1] = 20;
        view.m_traceRect[2] = 100;
        view.m_traceRect[3] = 150;
    };
    auto dropped = [&view] {
        return view.m_tracedPicture.isNull() && view.m_traceRect[0] == 0 && view.m_traceRect[1] == 0
            && view.m_traceRect[2] == 4096 && view.m_traceRect[3] == 4096;
    };
    struct Case
    {
        const char *name;
        std::function<void()> change;
        bool drops;
    };
    const Case cases[] = {
        {"another view type", [&view] { view.setViewType(LTSceneView::TopView); }, true},
        // The same type again with the same camera keeps the picture.
        {"the same view type", [&view] { view.setViewType(LTSceneView::TopView); }, false},
        {"distance zoom", [&view] { view.zoomCameraDist(15); }, true},
        {"angle zoom", [&view] { view.zoomFov(15); }, true},
        {"orbit", [&view] { view.rotateScene(3, 4, false); }, true},
        {"pan", [&view] { view.panScene(VAZevir::Vector(0.1f, 0.0f, 0.0f)); }, true},
        {"dolly", [&view] { view.zoomCameraDolly(5); }, true},
        {"framing",
            [&view] {
                VAZevir::BoundingBox b;
                b.min.set(0.0f, 0.0f, 0.0f);
                b.max.set(1.0f, 1.0f, 1.0f);
                view.zoomToBox(b, QString(), nullptr);
            },
            true},
        // A refused angle zoom (beyond 150 degrees) changes nothing.
        {"refused angle zoom",
            [&view] {
                view.m_cameraState.viewAngle = 149.9f;
                view.zoomFov(-15);
            },
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        givePicture();
        c.change();
        EXPECT_EQ(dropped(), c.drops);
    }
}

TEST_F(CameraViewTest, PathsChangedRereadsTheCameraNodeInTheCameraViewOnly)
{
    TestView view(&core);
    view.resize(300, 200);
    view.setViewType(LTSceneView::CameraView);
    camera->applySettings(VAZevir::Point(4.0f, -4.0f, 1.0f), VAZevir::Point(0.0f, 0.0f, 1.0f),
        VAZevir::Vector(0.0f, 0.0f, 1.0f), 50.0f);
    view.pathsChanged();
    expectPoint(view.viewPos(), 4.0f, -4.0f, 1.0f);
    EXPECT_FLOAT_EQ(view.m_cameraState.viewAngle, 50.0f);

    view.setViewType(LTSceneView::FrontView);
    camera->applySettings(VAZevir::Point(2.0f, -4.0f, 1.0f), VAZevir::Point(0.0f, 0.0f, 1.0f),
        VAZevir::Vector(0.0f, 0.0f, 1.0f), 50.0f);
    view.pathsChanged();
    expectPoint(view.viewPos(), 0.0f, -5.0f, 0.0f);
}
