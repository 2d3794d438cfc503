// Input of the scene view: the drag modes chosen by presses, the selection drags and the events
// they report, camera drags and wheel steps, keys, view rays, the manipulator drawer of the tool
// mode and the draw-mode bits. Views are 400 x 300 pixels; the front view looks along +Y from
// (0, -5, 0) with the angle 65, so its half height is 5 tan(32.5 deg) = 3.18535, its half width
// 4/3 of that, 4.24714, and one pixel spans 2 x 3.18535 / 300 = 0.0212357 world units.

#include "sceneviewinputsupport.h"

#include "ltf_ngobject.h"
#include "ltsv_framequeue.h"

#include "lton_manipulatordrawer.h"
#include "lton_nodegraphdrawer.h"
#include "lton_oglelement.h"
#include "lton_ovnode.h"
#include "lton_srmdrawers.h"

#include "ltu_vector.h"

#include <QApplication>
#include <QGLContext>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace SceneViewTest;

namespace {

const float FrontPixel = 0.0212357f;
const QPoint Centre(200, 150);

const Qt::KeyboardModifiers None = Qt::NoModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Alt = Qt::AltModifier;
const Qt::KeyboardModifiers ShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
const Qt::KeyboardModifiers ShiftAlt = Qt::ShiftModifier | Qt::AltModifier;
const Qt::KeyboardModifiers CtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// A move drawer whose hovered element the test chooses, as a hover test would have found it.
class HoveredMoveDrawer : public LTOVNodes::MoveToolDrawer
{
public:
    explicit HoveredMoveDrawer(LTOVNodes::OglContext *context)
        : LTOVNodes::MoveToolDrawer(context, nullptr)
    { }
    void hover(int element) { m_hovered = element; }
};

// Every test reads the view angles from empty settings.
class SceneViewInput : public ::testing::Test
{
protected:
    SettingsSandbox m_settings;
};

// ---- Presses choose the drag mode --------------------------------------------------------------

struct PressCase
{
    const char *name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    int selectMode; // the core's select mode at the press
    int dragMode; // expected
    int selectModeDuringDrag; // -1: the select mode is not touched
};

using PressModes = SandboxedTestWithParam<PressCase>;

TEST_P(PressModes, chooseTheDragAndRestoreTheSelectMode)
{
    const PressCase &c = GetParam();
    FakeCore core;
    core.currentSelectMode = c.selectMode;
    InputView view(&core);
    QSignalSpy starts(&view, &LTSceneView::cameraAdjustStart);
    QSignalSpy ends(&view, &LTSceneView::cameraAdjustEnd);

    press(view, c.button, c.modifiers, Centre);
    EXPECT_EQ(view.dragMode(), c.dragMode);

    const bool cameraDrag = c.dragMode >= LTSceneView::DragOrbit && c.dragMode <= 15;
    const bool selectionDrag = c.dragMode >= 2 && c.dragMode <= 10;
    EXPECT_EQ(core.calls(QStringLiteral("sceneViewMousePress")).size(), c.dragMode == 1 ? 1 : 0);
    EXPECT_EQ(core.calls(QStringLiteral("sceneAboutToChange")).size(), cameraDrag ? 1 : 0);
    EXPECT_EQ(starts.size(), cameraDrag ? 1 : 0);
    if (selectionDrag) {
        ASSERT_EQ(core.calls(QStringLiteral("setSelecting")).size(), 1);
        EXPECT_EQ(core.calls(QStringLiteral("setSelecting")).first().value, 1);
        EXPECT_EQ(core.currentSelectMode, c.selectModeDuringDrag);
    } else {
        EXPECT_TRUE(core.calls(QStringLiteral("setSelecting")).isEmpty());
        EXPECT_TRUE(core.calls(QStringLiteral("setSelectMode")).isEmpty());
    }

    release(view, c.button, c.modifiers, Centre);
    EXPECT_EQ(view.dragMode(), LTSceneView::DragNone);
    EXPECT_EQ(core.currentSelectMode, c.selectMode) << "the select mode is restored";
    EXPECT_EQ(ends.size(), cameraDrag ? 1 : 0);
    if (selectionDrag) {
        const QList<CoreCall> selecting = core.calls(QStringLiteral("setSelecting"));
        ASSERT_EQ(selecting.size(), 2);
        EXPECT_EQ(selecting.last().value, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(SceneViewInput, PressModes,
    ::testing::Values(
        // Left button: selection drags by the core's select mode (rectangle 1, brush 0, lasso 2).
        PressCase {"LeftRectangle", Qt::LeftButton, None, 1, 2, 1},
        PressCase {"LeftBrush", Qt::LeftButton, None, 0, 5, 0},
        PressCase {"LeftLasso", Qt::LeftButton, None, 2, 8, 2},
        PressCase {"ShiftLeftRectangle", Qt::LeftButton, Shift, 1, 3, 1},
        PressCase {"ShiftLeftBrush", Qt::LeftButton, Shift, 0, 6, 0},
        PressCase {"ShiftLeftLasso", Qt::LeftButton, Shift, 2, 9, 2},
        PressCase {"ShiftCtrlLeftRectangle", Qt::LeftButton, ShiftCtrl, 1, 4, 1},
        PressCase {"ShiftCtrlLeftBrush", Qt::LeftButton, ShiftCtrl, 0, 7, 0},
        PressCase {"ShiftCtrlLeftLasso", Qt::LeftButton, ShiftCtrl, 2, 10, 2},
        // Left button: camera drags whatever the select mode.
        PressCase {"CtrlLeftPans", Qt::LeftButton, Ctrl, 2, 13, -1},
        PressCase {"AltLeftOrbits", Qt::LeftButton, Alt, 0, 11, -1},
        PressCase {"ShiftAltLeftOrbitsHorizontally", Qt::LeftButton, ShiftAlt, 1, 12, -1},
        PressCase {"CtrlAltLeftGoesToTheCore", Qt::LeftButton, CtrlAlt, 1, 1, -1},
        PressCase {"MetaLeftGoesToTheCore", Qt::LeftButton, Qt::MetaModifier, 1, 1, -1},
        // Right button: dolly, or a lasso in any select mode.
        PressCase {"AltRightDollies", Qt::RightButton, Alt, 1, 15, -1},
        PressCase {"RightLasso", Qt::RightButton, None, 1, 8, 2},
        PressCase {"ShiftRightLasso", Qt::RightButton, Shift, 0, 9, 2},
        PressCase {"ShiftCtrlRightLasso", Qt::RightButton, ShiftCtrl, 1, 10, 2},
        PressCase {"ShiftAltRightGoesToTheCore", Qt::RightButton, ShiftAlt, 1, 1, -1},
        // Middle button: pan with Alt only.
        PressCase {"AltMiddlePans", Qt::MiddleButton, Alt, 1, 13, -1},
        PressCase {"MiddleGoesToTheCore", Qt::MiddleButton, None, 1, 1, -1}),
    [](const ::testing::TestParamInfo<PressCase> &info) { return std::string(info.param.name); });

TEST_F(SceneViewInput, cmdRightClickOpensTheContextMenuAndLeavesNoDrag)
{
    FakeCore core;
    InputView view(&core);
    press(view, Qt::RightButton, Ctrl, QPoint(120, 80));
    ASSERT_EQ(core.calls(QStringLiteral("sceneViewContextMenu")).size(), 1);
    EXPECT_EQ(core.calls(QStringLiteral("sceneViewContextMenu")).first().first, QPoint(120, 80));
    EXPECT_EQ(view.dragMode(), LTSceneView::DragNone);

    // No press is in progress: the release is not the view's, and a later press starts afresh.
    release(view, Qt::RightButton, Ctrl, QPoint(120, 80));
    EXPECT_TRUE(core.calls(QStringLiteral("sceneViewMouseRelease")).isEmpty());
    EXPECT_TRUE(core.calls(QStringLiteral("setSelecting")).isEmpty());
    press(view, Qt::LeftButton, Ctrl, Centre);
    EXPECT_EQ(view.dragMode(), LTSceneView::DragPan);
}

TEST_F(SceneViewInput, aReleaseOfAnotherButtonChangesNothing)
{
    FakeCore core;
    InputView view(&core);
    press(view, Qt::LeftButton, None, QPoint(100, 100));
    move(view, Qt::LeftButton, None, QPoint(150, 140));
    release(view, Qt::RightButton, None, QPoint(150, 140));
    EXPECT_EQ(view.dragMode(), LTSceneView::DragRectSelect);
    EXPECT_TRUE(core.calls(QStringLiteral("rectangleSelect")).isEmpty());
    EXPECT_TRUE(core.calls(QStringLiteral("sceneViewMouseRelease")).isEmpty());
    // A second press while the drag runs is ignored too.
    press(view, Qt::RightButton, Alt, QPoint(150, 140));
    EXPECT_EQ(view.dragMode(), LTSceneView::DragRectSelect);
    release(view, Qt::LeftButton, None, QPoint(150, 140));
    EXPECT_EQ(core.calls(QStringLiteral("rectangleSelect")).size(), 1);
    EXPECT_EQ(view.dragMode(), LTSceneView::DragNone);
}

// ---- A grabbed handle and the selection drags --------------------------------------------------

struct GrabCase
{
    const char *name;
    int hovered; // element under the mouse at the press, -1 for none
    LTOVNodes::ToolMode toolMode;
    bool objectsSelected;
    bool selectingCentre;
    Qt::KeyboardModifiers modifiers;
    int dragMode;
};

using GrabbedHandles = SandboxedTestWithParam<GrabCase>;

TEST_P(GrabbedHandles, decideWhetherALeftDragSelects)
{
    const GrabCase &c = GetParam();
    FakeCore core;
    core.selectingCentre = c.selectingCentre;
    LTNGObject selected(nullptr);
    if (c.objectsSelected)
        core.selection.append(&selected);
    InputView view(&core);
    auto *drawer = new HoveredMoveDrawer(view.oglContext());
    drawer->hover(c.hovered);
    view.installDrawer(drawer, c.toolMode);

    press(view, Qt::LeftButton, c.modifiers, Centre);
    EXPECT_EQ(view.dragMode(), c.dragMode);
    // The element under the mouse is grabbed in every case.
    EXPECT_EQ(drawer->state(), c.hovered >= 0 ? 1 : 0);
    EXPECT_EQ(core.calls(QStringLiteral("sceneViewMousePress")).size(), c.dragMode == 1 ? 1 : 0);
    release(view, Qt::LeftButton, c.modifiers, Centre);
    core.selection.clear();
}

INSTANTIATE_TEST_SUITE_P(SceneViewInput, GrabbedHandles,
    ::testing::Values(
        // A grabbed handle of an active tool with selected objects: the press goes to the core.
        GrabCase {"GrabbedWithSelection", 0, LTOVNodes::MoveMode, true, false, None, 1},
        GrabCase {"GrabbedWithSelectionShift", 0, LTOVNodes::MoveMode, true, false, Shift, 1},
        // Nothing selected: the handle moves nothing, the drag selects.
        GrabCase {"GrabbedWithoutSelection", 0, LTOVNodes::MoveMode, false, false, None, 2},
        // No tool mode: a grabbed handle blocks the selection.
        GrabCase {"GrabbedWithoutToolMode", 2, LTOVNodes::SelectMode, false, false, None, 1},
        GrabCase {"NothingGrabbed", -1, LTOVNodes::MoveMode, true, false, None, 2},
        // While the core picks the transform centre no selection starts.
        GrabCase {"SelectingTheCentre", -1, LTOVNodes::MoveMode, false, true, None, 1},
        // Camera drags do not depend on the handle.
        GrabCase {"GrabbedCtrlPans", 0, LTOVNodes::MoveMode, true, false, Ctrl, 13}),
    [](const ::testing::TestParamInfo<GrabCase> &info) { return std::string(info.param.name); });

// ---- Rectangle and lasso selection -------------------------------------------------------------

struct RectangleCase
{
    const char *name;
    Qt::KeyboardModifiers modifiers;
    QPoint start;
    QPoint end;
    int event; // expected select event; 0: no rectangle selection
    bool releaseToCore;
};

using RectangleDrags = SandboxedTestWithParam<RectangleCase>;

TEST_P(RectangleDrags, reportTheirEvent)
{
    const RectangleCase &c = GetParam();
    FakeCore core;
    core.currentSelectMode = LTCore::Rectangle;
    InputView view(&core);
    press(view, Qt::LeftButton, c.modifiers, c.start);
    if (c.end != c.start)
        move(view, Qt::LeftButton, c.modifiers, c.end);
    release(view, Qt::LeftButton, c.modifiers, c.end);

    const QList<CoreCall> selections = core.calls(QStringLiteral("rectangleSelect"));
    if (c.event == 0) {
        EXPECT_TRUE(selections.isEmpty());
    } else {
        ASSERT_EQ(selections.size(), 1);
        EXPECT_EQ(selections.first().value, c.event);
        EXPECT_EQ(selections.first().first, c.start);
        EXPECT_EQ(selections.first().second, c.end);
    }
    EXPECT_EQ(core.calls(QStringLiteral("sceneViewMouseRelease")).size(), c.releaseToCore ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(SceneViewInput, RectangleDrags,
    ::testing::Values(
        // Replace 11, add 13, subtract 15; one more when dragged leftwards.
        RectangleCase {"Replace", None, QPoint(100, 100), QPoint(200, 180), 11, false},
        RectangleCase {"ReplaceLeftwards", None, QPoint(200, 180), QPoint(100, 100), 12, false},
        RectangleCase {"Add", Shift, QPoint(100, 100), QPoint(200, 180), 13, false},
        RectangleCase {"AddLeftwards", Shift, QPoint(200, 100), QPoint(100, 180), 14, false},
        RectangleCase {"Subtract", ShiftCtrl, QPoint(100, 180), QPoint(200, 100), 15, false},
        RectangleCase {
            "SubtractLeftwards", ShiftCtrl, QPoint(200, 100), QPoint(120, 20), 16, false},
        // A line selects nothing; a click goes to the core as a release.
        RectangleCase {"ZeroWidth", None, QPoint(100, 100), QPoint(100, 180), 0, false},
        RectangleCase {"ZeroHeight", Shift, QPoint(100, 100), QPoint(180, 100), 0, false},
        RectangleCase {"Click", None, QPoint(100, 100), QPoint(100, 100), 0, true}),
    [](const ::testing::TestParamInfo<RectangleCase> &info) {
        return std::string(info.param.name);
    });

TEST_F(SceneViewInput, rectangleCornerRaysPassThroughTheCorners)
{
    // Front view, orthographic: the ray through pixel (x, y) runs along +Y through
    // x_world = (x - 200) x 0.0212357, z_world = (150 - y) x 0.0212357.
    FakeCore core;
    InputView view(&core);
    press(view, Qt::LeftButton, None, QPoint(100, 60));
    move(view, Qt::LeftButton, None, QPoint(300, 240));
    const VAZevir::Ray *corners = view.selectionCornerRays();
    const float expected[4][2] = {{-100, 90}, {-100, -90}, {100, -90}, {100, 90}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(corners[i].origin.x(), expected[i][0] * FrontPixel, 1e-4f);
        EXPECT_NEAR(corners[i].origin.z(), expected[i][1] * FrontPixel, 1e-4f);
        EXPECT_NEAR(corners[i].direction.x(), 0.0f, 1e-4f);
        EXPECT_GT(corners[i].direction.y(), 0.0f);
    }
    release(view, Qt::LeftButton, None, QPoint(300, 240));
}

struct LassoCase
{
    const char *name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    QList<QPoint> path; // press point, then the moves
    int event; // 0: no lasso selection
    bool releaseToCore;
};

using LassoDrags = SandboxedTestWithParam<LassoCase>;

TEST_P(LassoDrags, reportTheirEventAndBox)
{
    const LassoCase &c = GetParam();
    FakeCore core;
    core.currentSelectMode = LTCore::Lasso;
    InputView view(&core);
    press(view, c.button, c.modifiers, c.path.first());
    for (int i = 1; i < c.path.size(); ++i)
        move(view, c.button, c.modifiers, c.path.at(i));
    release(view, c.button, c.modifiers, c.path.last());

    const QList<CoreCall> lassos = core.calls(QStringLiteral("lassoSelect"));
    if (c.event == 0) {
        EXPECT_TRUE(lassos.isEmpty());
    } else {
        ASSERT_EQ(lassos.size(), 1);
        EXPECT_EQ(lassos.first().value, c.event);
        // Box of the path (every path here spans (100, 100) to (200, 200)) and its point count.
        EXPECT_EQ(lassos.first().first, QPoint(100, 100));
        EXPECT_EQ(lassos.first().second, QPoint(200, 200));
        EXPECT_EQ(lassos.first().text, QString::number(c.path.size()));
    }
    EXPECT_EQ(core.calls(QStringLiteral("sceneViewMouseRelease")).size(), c.releaseToCore ? 1 : 0);
}

// Clockwise on screen (y down): right, down, left. Its signed sum in y-down pixels is positive.
const QList<QPoint> Clockwise
    = {QPoint(100, 100), QPoint(200, 100), QPoint(200, 200), QPoint(100, 200)};
const QList<QPoint> CounterClockwise
    = {QPoint(100, 100), QPoint(100, 200), QPoint(200, 200), QPoint(200, 100)};

INSTANTIATE_TEST_SUITE_P(SceneViewInput, LassoDrags,
    ::testing::Values(LassoCase {"Clockwise", Qt::LeftButton, None, Clockwise, 12, false},
        LassoCase {"CounterClockwise", Qt::LeftButton, None, CounterClockwise, 11, false},
        LassoCase {"AddClockwise", Qt::LeftButton, Shift, Clockwise, 14, false},
        LassoCase {
            "SubtractCounterClockwise", Qt::LeftButton, ShiftCtrl, CounterClockwise, 15, false},
        LassoCase {"RightButtonClockwise", Qt::RightButton, None, Clockwise, 12, false},
        LassoCase {"RightButtonAdd", Qt::RightButton, Shift, CounterClockwise, 13, false},
        // One point selects nothing; with the left button the release goes to the core.
        LassoCase {"OnePointLeft", Qt::LeftButton, None, {QPoint(150, 150)}, 0, true},
        LassoCase {"OnePointRight", Qt::RightButton, None, {QPoint(150, 150)}, 0, false}),
    [](const ::testing::TestParamInfo<LassoCase> &info) { return std::string(info.param.name); });

TEST_F(SceneViewInput, polygonDirection)
{
    struct Case
    {
        const char *name;
        QList<QPoint> points;
        bool ccw;
    };
    const Case cases[] = {
        {"TooFewPoints", {QPoint(0, 0), QPoint(10, 0)}, false},
        // Sum x_i y_i+1 - x_i+1 y_i: 0 + 100 + 100 + 0 = 200.
        {"ClockwiseOnScreen", {QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)}, true},
        {"Reversed", {QPoint(0, 10), QPoint(10, 10), QPoint(10, 0), QPoint(0, 0)}, false},
        {"Collinear", {QPoint(0, 0), QPoint(5, 5), QPoint(10, 10)}, false},
        // 2 x 100000 x 100000 = 2e10 does not fit 32 bits.
        {"LargeSquare",
            {QPoint(0, 0), QPoint(100000, 0), QPoint(100000, 100000), QPoint(0, 100000)}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LTSceneView::polyDirectionCCW(c.points), c.ccw);
    }
}

TEST_F(SceneViewInput, brushDragsGoToTheCoreBrush)
{
    FakeCore core;
    core.currentSelectMode = LTCore::Brush;
    InputView view(&core);
    press(view, Qt::LeftButton, Shift, QPoint(50, 60));
    move(view, Qt::LeftButton, Shift, QPoint(70, 60));
    move(view, Qt::LeftButton, Shift, QPoint(90, 70));
    release(view, Qt::LeftButton, Shift, QPoint(90, 70));
    const QList<CoreCall> brush = core.calls(QStringLiteral("brushSelect"));
    ASSERT_EQ(brush.size(), 3);
    EXPECT_EQ(brush.at(0).value, 1);
    EXPECT_EQ(brush.at(0).first, QPoint(50, 60));
    EXPECT_EQ(brush.at(1).value, 0);
    EXPECT_EQ(brush.at(2).first, QPoint(90, 70));
    EXPECT_EQ(core.calls(QStringLiteral("brushSelectEnd")).size(), 1);
    EXPECT_TRUE(core.calls(QStringLiteral("sceneViewMouseRelease")).isEmpty());
}

TEST_F(SceneViewInput, eventDragsGoToTheCoreDispatcher)
{
    FakeCore core;
    InputView view(&core);
    // A hover (no button) goes to the core; a repeated position does not.
    move(view, Qt::NoButton, None, QPoint(10, 10));
    move(view, Qt::NoButton, None, QPoint(10, 10));
    EXPECT_EQ(core.calls(QStringLiteral("sceneViewMouseMove")).size(), 1);
    // A move with a button held that this view did not see pressed is not its drag.
    move(view, Qt::LeftButton, None, QPoint(12, 10));
    EXPECT_EQ(core.calls(QStringLiteral("sceneViewMouseMove")).size(), 1);

    press(view, Qt::MiddleButton, None, QPoint(20, 20));
    move(view, Qt::MiddleButton, None, QPoint(30, 20));
    release(view, Qt::MiddleButton, None, QPoint(30, 20));
    EXPECT_EQ(core.calls(QStringLiteral("sceneViewMousePress")).size(), 1);
    EXPECT_EQ(core.calls(QStringLiteral("sceneViewMouseMove")).size(), 2);
    ASSERT_EQ(core.calls(QStringLiteral("sceneViewMouseRelease")).size(), 1);
    EXPECT_EQ(core.calls(QStringLiteral("sceneViewMouseRelease")).first().first, QPoint(30, 20));

    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPoint(5, 6), QPoint(5, 6), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    view.mouseDoubleClickEvent(&doubleClick);
    ASSERT_EQ(core.calls(QStringLiteral("sceneViewMouseDoubleClick")).size(), 1);
    EXPECT_EQ(core.calls(QStringLiteral("sceneViewMouseDoubleClick")).first().first, QPoint(5, 6));
}

TEST_F(SceneViewInput, inputIsDroppedWhileRefreshIsDisabled)
{
    FakeCore core;
    core.currentSelectMode = LTCore::Rectangle;
    InputView view(&core);
    view.setDisableSceneRefresh(true);
    const bool perspective = view.perspective();
    const float distance = view.cameraDistance();

    press(view, Qt::LeftButton, None, QPoint(100, 100));
    EXPECT_EQ(view.dragMode(), LTSceneView::DragNone);
    move(view, Qt::NoButton, None, QPoint(120, 100));
    release(view, Qt::LeftButton, None, QPoint(120, 100));
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPoint(5, 6), QPoint(5, 6), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    view.mouseDoubleClickEvent(&doubleClick);
    wheel(view, 120, None);
    key(view, Qt::Key_P, None);
    QEvent enter(QEvent::Enter);
    view.enterEvent(&enter);

    EXPECT_TRUE(core.callNames().isEmpty())
        << core.callNames().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(view.perspective(), perspective);
    EXPECT_FLOAT_EQ(view.cameraDistance(), distance);

    view.setDisableSceneRefresh(false);
    press(view, Qt::LeftButton, None, QPoint(100, 100));
    EXPECT_EQ(view.dragMode(), LTSceneView::DragRectSelect);
    release(view, Qt::LeftButton, None, QPoint(100, 100));
}

// ---- View rays ---------------------------------------------------------------------------------

TEST_F(SceneViewInput, viewRaysOfTheFrontView)
{
    // Orthographic: the ray starts on the near plane y = -5 + 0.01 and runs 99.99 along +Y.
    struct Case
    {
        QPoint pixel;
        float x;
        float z;
    };
    const Case cases[] = {
        {QPoint(200, 150), 0.0f, 0.0f},
        {QPoint(0, 0), -4.24714f, 3.18535f},
        {QPoint(400, 300), 4.24714f, -3.18535f},
        {QPoint(300, 75), 2.12357f, 1.59268f},
    };
    FakeCore core;
    InputView view(&core);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel.x() << ", " << c.pixel.y());
        const VAZevir::Ray ray = view.getViewRay(c.pixel);
        expectPoint(ray.origin, c.x, -4.99f, c.z);
        expectPoint(VAZevir::Point(ray.direction.x(), ray.direction.y(), ray.direction.z()), 0.0f,
            99.99f, 0.0f, 1e-3f);
        // The drop point lies on that ray at the depth of looksAt.
        expectPoint(view.getDropPoint(c.pixel), c.x, 0.0f, c.z);
    }
}

TEST_F(SceneViewInput, viewRaysOfThePerspectiveView)
{
    FakeCore core;
    InputView view(&core);
    view.setViewType(LTSceneView::IsometricView);
    // The centre ray runs from the eye (14.43375, -14.43375, 14.43375) towards the origin; it
    // starts on the near plane, 0.01 from the eye.
    const VAZevir::Ray centre = view.getViewRay(Centre);
    const float k = 0.57735f; // 1 / sqrt(3)
    expectPoint(
        centre.origin, 14.43375f - 0.01f * k, -14.43375f + 0.01f * k, 14.43375f - 0.01f * k, 1e-3f);
    VAZevir::Vector direction = centre.direction;
    direction.normalize();
    expectPoint(VAZevir::Point(direction.x(), direction.y(), direction.z()), -k, k, -k);
    expectPoint(view.getDropPoint(Centre), 0.0f, 0.0f, 0.0f, 1e-3f);

    // Off centre, the drop point is on the ray at the depth of looksAt: on the plane through the
    // origin perpendicular to the view direction.
    const QPoint corner(20, 30);
    const VAZevir::Point drop = view.getDropPoint(corner);
    EXPECT_NEAR(
        VAZevir::dotProduct(VAZevir::Vector(drop.x(), drop.y(), drop.z()), direction), 0.0f, 1e-3f);
    EXPECT_LT(distanceToRay(drop, view.getViewRay(corner)), 1e-3f);
}

// ---- Camera drags and wheel --------------------------------------------------------------------

TEST_F(SceneViewInput, altRightDragDolliesByPixels)
{
    // 10 pixels up is zoomCameraDist(10): 5 x 1.25^(-0.5) = 4.47214.
    FakeCore core;
    InputView view(&core);
    press(view, Qt::RightButton, Alt, Centre);
    move(view, Qt::RightButton, Alt, Centre - QPoint(0, 10));
    EXPECT_NEAR(view.cameraDistance(), 4.47214f, 1e-4f);
    expectPoint(view.camera().position, 0.0f, -4.47214f, 0.0f);
    release(view, Qt::RightButton, Alt, Centre - QPoint(0, 10));
    // Dragging down moves out again: 4.47214 x 1.25^0.5 = 5.
    press(view, Qt::RightButton, Alt, Centre);
    move(view, Qt::RightButton, Alt, Centre + QPoint(0, 10));
    EXPECT_NEAR(view.cameraDistance(), 5.0f, 1e-4f);
    release(view, Qt::RightButton, Alt, Centre + QPoint(0, 10));
}

TEST_F(SceneViewInput, frontViewPanMovesTheCameraWithTheCursor)
{
    // The origin, grabbed at the centre, follows the cursor 30 pixels right and 20 up: the camera
    // moves by (-30, 0, -20) pixels = (-0.63707, 0, -0.42471).
    FakeCore core;
    InputView view(&core);
    press(view, Qt::LeftButton, Ctrl, Centre);
    move(view, Qt::LeftButton, Ctrl, QPoint(230, 130));
    expectPoint(view.camera().position, -0.63707f, -5.0f, -0.42471f);
    expectPoint(view.camera().looksAt, -0.63707f, 0.0f, -0.42471f);
    release(view, Qt::LeftButton, Ctrl, QPoint(230, 130));
}

TEST_F(SceneViewInput, panKeepsTheGrabbedPointUnderTheCursorInEveryView)
{
    // One pixel at the looks-at distance: 0.0212357 in the axis views (distance 5, angle 65),
    // 2 x 25 tan(7.5 deg) / 300 = 0.0219421 in the isometric view.
    struct Case
    {
        int viewType;
        float pixel;
    };
    const Case cases[] = {{0, FrontPixel}, {1, FrontPixel}, {2, FrontPixel}, {3, FrontPixel},
        {4, FrontPixel}, {5, FrontPixel}, {6, 0.0219421f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.viewType);
        FakeCore core;
        InputView view(&core);
        view.setViewType(c.viewType);
        const QPoint start(180, 170);
        const VAZevir::Point grabbed
            = VAZevir::intersectionPlane(view.getViewRay(start), view.camera().looksAt);
        const VAZevir::Point before = view.camera().position;
        press(view, Qt::LeftButton, Ctrl, start);
        const QPoint path[] = {QPoint(210, 150), QPoint(240, 120), QPoint(230, 180)};
        for (const QPoint &p : path) {
            move(view, Qt::LeftButton, Ctrl, p);
            EXPECT_LT(distanceToRay(grabbed, view.getViewRay(p)), 0.1f * c.pixel);
        }
        release(view, Qt::LeftButton, Ctrl, path[2]);
        EXPECT_GT(before.distTo(view.camera().position), 10.0f * c.pixel) << "the camera moved";
    }
}

TEST_F(SceneViewInput, orbitOnlyInThePerspectiveViews)
{
    for (int type = 0; type <= 6; ++type) {
        SCOPED_TRACE(type);
        FakeCore core;
        InputView view(&core);
        view.setViewType(type);
        const LTSceneView::CameraState before = view.camera();
        press(view, Qt::LeftButton, Alt, Centre);
        move(view, Qt::LeftButton, Alt, QPoint(260, 120));
        release(view, Qt::LeftButton, Alt, QPoint(260, 120));
        const bool moved = before.position.distTo(view.camera().position) > 1e-3f;
        EXPECT_EQ(moved, type == LTSceneView::IsometricView);
    }
}

TEST_F(SceneViewInput, horizontalOrbitKeepsTheHeight)
{
    FakeCore core;
    InputView view(&core);
    view.setViewType(LTSceneView::IsometricView);
    press(view, Qt::LeftButton, ShiftAlt, Centre);
    move(view, Qt::LeftButton, ShiftAlt, QPoint(300, 60));
    release(view, Qt::LeftButton, ShiftAlt, QPoint(300, 60));
    // dx = 200 - 300 turns the yaw by 100 x pi / 400 = -pi/4, from pi/4 (looking along
    // (-1, 1, -1)) to 0 (looking along +Y): the camera stands at the horizontal distance
    // sqrt(2) x 14.43375 = 20.41241 behind the origin, its height above looksAt unchanged.
    expectPoint(view.camera().position, 0.0f, -20.41241f, 14.43375f, 1e-3f);
}

TEST_F(SceneViewInput, cameraViewDragsPushOneUndoCommandAtRelease)
{
    // Orbit and pan close their adjustment at the release; the dolly drag is a distance zoom,
    // which pushes its own command at every move.
    struct Case
    {
        const char *name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QStringList texts;
    };
    const QString dollyZoom = QStringLiteral("Camera Dolly Zoom");
    const Case cases[] = {
        {"Orbit", Qt::LeftButton, Alt, {QStringLiteral("Camera Orbit")}},
        {"HorizontalOrbit", Qt::LeftButton, ShiftAlt, {QStringLiteral("Camera Orbit")}},
        {"Pan", Qt::LeftButton, Ctrl, {QStringLiteral("Camera Pan")}},
        {"MiddlePan", Qt::MiddleButton, Alt, {QStringLiteral("Camera Pan")}},
        {"Dolly", Qt::RightButton, Alt, {dollyZoom, dollyZoom, dollyZoom}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCore core;
        ASSERT_NE(core.camera(), nullptr);
        InputView view(&core);
        view.setViewType(LTSceneView::CameraView);
        const LTSceneView::CameraState before = view.camera();
        const VAZevir::Point nodeBefore(
            core.camera()->paramContainer()->getFloatGroupParam(QStringLiteral("position")));
        QUndoStack *stack = core.undoStack();
        stack->clear();

        press(view, c.button, c.modifiers, Centre);
        const QPoint path[] = {QPoint(220, 140), QPoint(240, 135), QPoint(250, 120)};
        for (const QPoint &p : path)
            move(view, c.button, c.modifiers, p);
        EXPECT_EQ(stack->count(), c.texts.size() == 1 ? 0 : 3) << "nothing before the release";
        release(view, c.button, c.modifiers, path[2]);

        ASSERT_EQ(stack->count(), c.texts.size());
        for (int i = 0; i < stack->count(); ++i)
            EXPECT_EQ(stack->command(i)->text(), c.texts.at(i));
        // The camera node follows the view.
        const VAZevir::Point nodeAfter(
            core.camera()->paramContainer()->getFloatGroupParam(QStringLiteral("position")));
        EXPECT_GT(nodeAfter.distTo(nodeBefore), 1e-3f);
        expectPoint(nodeAfter, view.camera().position.x(), view.camera().position.y(),
            view.camera().position.z());

        // Undoing all puts camera node and view back.
        while (stack->canUndo())
            stack->undo();
        const VAZevir::Point nodeUndone(
            core.camera()->paramContainer()->getFloatGroupParam(QStringLiteral("position")));
        expectPoint(nodeUndone, nodeBefore.x(), nodeBefore.y(), nodeBefore.z());
        expectPoint(
            view.camera().position, before.position.x(), before.position.y(), before.position.z());
        expectPoint(
            view.camera().looksAt, before.looksAt.x(), before.looksAt.y(), before.looksAt.z());
    }
}

struct WheelCase
{
    const char *name;
    int viewType;
    int angleDelta;
    Qt::KeyboardModifiers modifiers;
    bool coreConsumes;
    float distance; // expected camera distance
    float looksAtY; // expected looksAt y (front view: the view direction is +Y)
    float angleFactor; // expected view angle / angle before
    bool adjusted; // the camera-adjust signals and scene-change calls bracket the step
};

using WheelSteps = SandboxedTestWithParam<WheelCase>;

TEST_P(WheelSteps, zoomDollyOrPassToTheCore)
{
    const WheelCase &c = GetParam();
    FakeCore core;
    core.wheelConsumed = c.coreConsumes;
    InputView view(&core);
    view.setViewType(c.viewType);
    const float angle = view.camera().viewAngle;
    const float looksAtYBefore = view.camera().looksAt.y();
    core.clearCalls();
    QSignalSpy starts(&view, &LTSceneView::cameraAdjustStart);
    QSignalSpy ends(&view, &LTSceneView::cameraAdjustEnd);

    wheel(view, c.angleDelta, c.modifiers);
    if (c.distance > 0.0f) {
        EXPECT_NEAR(view.cameraDistance(), c.distance, 1e-3f);
    }
    const float looksAtY = c.viewType == LTSceneView::FrontView ? c.looksAtY : looksAtYBefore;
    EXPECT_NEAR(view.camera().looksAt.y(), looksAtY, 1e-4f);
    EXPECT_NEAR(view.camera().viewAngle, angle * c.angleFactor, 1e-3f);
    EXPECT_EQ(starts.size(), c.adjusted ? 1 : 0);
    EXPECT_EQ(ends.size(), c.adjusted ? 1 : 0);
    EXPECT_EQ(core.calls(QStringLiteral("sceneAboutToChange")).size(), c.adjusted ? 1 : 0);
    EXPECT_EQ(core.calls(QStringLiteral("sceneChangeFinished")).size(), c.adjusted ? 1 : 0);
    EXPECT_EQ(
        core.calls(QStringLiteral("sceneViewWheel")).size(), c.modifiers == Qt::NoModifier ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(SceneViewInput, WheelSteps,
    ::testing::Values(
        // One notch in (15 degrees): 5 x 1.25^(-0.75) = 4.22949; one out: 5 x 1.25^0.75 =
        // 5.91089.
        WheelCase {"NotchIn", 0, 120, None, false, 4.22949f, 0.0f, 1.0f, true},
        WheelCase {"NotchOut", 0, -120, None, false, 5.91089f, 0.0f, 1.0f, true},
        WheelCase {"ConsumedByTheCore", 0, 120, None, true, 5.0f, 0.0f, 1.0f, false},
        // Cmd: dolly by 5 x 15 x 0.01 = 0.75 along the view direction, distance kept.
        WheelCase {"CmdDollies", 0, 120, Ctrl, false, 5.0f, 0.75f, 1.0f, true},
        // Alt zooms the angle only in the camera view.
        WheelCase {"AltInTheFrontView", 0, 120, Alt, false, 5.0f, 0.0f, 1.0f, false},
        // Camera view: the angle times 1.25^(-0.3) = 0.935248, the distance kept (0: not
        // checked, it is the camera node's).
        WheelCase {"AltInTheCameraView", 7, 120, Alt, false, 0.0f, 0.0f, 0.935248f, true},
        WheelCase {"ShiftDoesNothing", 0, 120, Shift, false, 5.0f, 0.0f, 1.0f, false},
        // Isometric view: distance 25 x 0.845897 = 21.14743.
        WheelCase {"IsometricNotchIn", 6, 120, None, false, 21.14743f, 0.0f, 1.0f, true}),
    [](const ::testing::TestParamInfo<WheelCase> &info) { return std::string(info.param.name); });

// ---- Keys and entering -------------------------------------------------------------------------

TEST_F(SceneViewInput, keysToggleAndArm)
{
    FakeCore core;
    InputView view(&core);
    EXPECT_FALSE(view.perspective());
    key(view, Qt::Key_P, None);
    EXPECT_TRUE(view.perspective());
    key(view, Qt::Key_P, Shift);
    EXPECT_TRUE(view.perspective()) << "Shift+P is not the perspective key";

    // Keys are dropped while a drag runs.
    press(view, Qt::LeftButton, Ctrl, Centre);
    key(view, Qt::Key_P, None);
    EXPECT_TRUE(view.perspective());
    release(view, Qt::LeftButton, Ctrl, Centre);
    key(view, Qt::Key_P, None);
    EXPECT_FALSE(view.perspective());

    // Alt+S arms the render-area selection: the next left press drags the render rectangle.
    EXPECT_FALSE(view.traceAreaArmed());
    key(view, Qt::Key_S, Alt);
    EXPECT_TRUE(view.traceAreaArmed());
    press(view, Qt::LeftButton, None, QPoint(300, 200));
    EXPECT_EQ(view.dragMode(), LTSceneView::DragTraceRect);
}

TEST_F(SceneViewInput, enteringShowsTheNavigationHint)
{
    const QString perspectiveHint = QStringLiteral(
        "Cmd+RMB - Context Menu. Shift+LMB - Add To Selection, Cmd+Shift+LMB - Subtract, RMB - "
        "Lasso. Alt+LMB - Orbit, Cmd+LMB - Pan, MW - Dolly, Alt+MW - Zoom In/Out, P - "
        "Perspective/Ortho");
    const QString axisHint = QStringLiteral(
        "Cmd+RMB - Context Menu. Shift+LMB - Add To Selection, Cmd+Shift+LMB - Subtract, RMB - "
        "Lasso. Cmd+LMB - Pan, MW - Dolly, P - Perspective/Ortho");
    for (int type = 0; type <= 6; ++type) {
        SCOPED_TRACE(type);
        FakeCore core;
        InputView view(&core);
        view.setViewType(type);
        core.clearCalls();
        QEvent enter(QEvent::Enter);
        view.enterEvent(&enter);
        const QList<CoreCall> messages = core.calls(QStringLiteral("temporaryMessage"));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().text, type == 6 ? perspectiveHint : axisHint);
    }
    // Without a core there is nobody to tell.
    InputView lone(nullptr);
    QEvent enter(QEvent::Enter);
    lone.enterEvent(&enter);
}

TEST_F(SceneViewInput, enteringTakesTheFocusUnlessALineEditHasIt)
{
    FakeCore core;
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    auto *view = new InputView(&core, &window);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != edit)
        GTEST_SKIP() << "the platform gives no keyboard focus";

    QEvent enter(QEvent::Enter);
    view->enterEvent(&enter);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), edit);

    other->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), other);
    view->enterEvent(&enter);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), view);
}

// ---- Draw-mode bits ----------------------------------------------------------------------------

TEST_F(SceneViewInput, initialDrawModeGivesItsDrawFlags)
{
    // 0x7c23: lights 0x001 -> 0x100000, grid 0x002 -> 0x200000, smooth with wireframe 0x020 ->
    // 0x800000 | 0x2000000; the bits 0x7c00 set no draw flag.
    FakeCore core;
    InputView view(&core);
    EXPECT_EQ(view.drawModeFlags(), 0x7c23);
    EXPECT_EQ(view.drawFlags(), 0x2b00000);
    EXPECT_FALSE(view.backsideSelect());
}

struct DrawModeCase
{
    const char *name;
    int bits;
    int mask;
    int drawModeFlags;
    int drawFlags;
    bool wire; // drawer mode 1
    bool smooth; // 3
    bool flat; // 4
    bool textured; // 6
    bool isolate; // 9
    bool normals; // 10
    bool backside;
};

using DrawModes = SandboxedTestWithParam<DrawModeCase>;

TEST_P(DrawModes, setTheDrawerModes)
{
    const DrawModeCase &c = GetParam();
    FakeCore core;
    InputView view(&core);
    // The view's drawer draws the root graph; a new one follows the view's draw flags too.
    view.setCore(&core);
    ASSERT_NE(view.graphDrawer(), nullptr);
    view.drawModeFlagsChanged(c.bits, c.mask);
    EXPECT_EQ(view.drawModeFlags(), c.drawModeFlags);
    EXPECT_EQ(view.drawFlags(), c.drawFlags);
    LTOVNodes::NodeGraphDrawer *drawer = view.graphDrawer();
    EXPECT_EQ(drawer->getMode(LTOVNodes::IDrawer::ModeWireframe), c.wire);
    EXPECT_EQ(drawer->getMode(LTOVNodes::IDrawer::ModeSmooth), c.smooth);
    EXPECT_EQ(drawer->getMode(LTOVNodes::IDrawer::ModeFlat), c.flat);
    EXPECT_EQ(drawer->getMode(LTOVNodes::IDrawer::ModeTextured), c.textured);
    EXPECT_EQ(drawer->getMode(LTOVNodes::IDrawer::ModeIsolateSelection), c.isolate);
    EXPECT_EQ(drawer->getMode(LTOVNodes::IDrawer::ModeShowNormals), c.normals);
    EXPECT_EQ(view.backsideSelect(), c.backside);
}

// The shading buttons of the pane send one of 0x008-0x100 with the mask 0x1f8; from 0x7c23 that
// keeps 0x7c03 and adds the button.
INSTANTIATE_TEST_SUITE_P(SceneViewInput, DrawModes,
    ::testing::Values(DrawModeCase {"Flat", 0x010, 0x1f8, 0x7c13, 0x1300000, false, false, true,
                          false, false, false, false},
        DrawModeCase {"FlatWithWireframe", 0x008, 0x1f8, 0x7c0b, 0x1b00000, true, false, true,
            false, false, false, false},
        DrawModeCase {"Smooth", 0x040, 0x1f8, 0x7c43, 0x2300000, false, true, false, false, false,
            false, false},
        DrawModeCase {"Textured", 0x080, 0x1f8, 0x7c83, 0x6300000, false, true, false, true, false,
            false, false},
        DrawModeCase {"Wireframe", 0x100, 0x1f8, 0x7d03, 0xb00000, true, false, false, false, false,
            false, true},
        // Unchanged bits: nothing changes.
        DrawModeCase {"SameAgain", 0x020, 0x1f8, 0x7c23, 0x2b00000, true, true, false, false, false,
            false, false},
        DrawModeCase {"BackFaceCulling", 0x200, 0x200, 0x7e23, 0x2b20000, true, true, false, false,
            false, false, false},
        DrawModeCase {"IsolateSelection", 0x8000, 0x8000, 0xfc23, 0x2b40000, true, true, false,
            false, true, false, false},
        DrawModeCase {"ShowNormals", 0x10000, 0x10000, 0x17c23, 0x2b10000, true, true, false, false,
            false, true, false},
        DrawModeCase {"GridOff", 0x0, 0x002, 0x7c21, 0x2900000, true, true, false, false, false,
            false, false}),
    [](const ::testing::TestParamInfo<DrawModeCase> &info) {
        return std::string(info.param.name);
    });

TEST_F(SceneViewInput, enableAndDisableDrawFlags)
{
    FakeCore core;
    InputView view(&core);
    view.enableDrawFlags(0x100 | 0x8000);
    EXPECT_EQ(view.drawModeFlags(), 0xfd23);
    // 0x100 adds nothing new (0x020 already sets 0x800000); 0x8000 adds 0x40000.
    EXPECT_EQ(view.drawFlags(), 0x2b40000);
    view.disableDrawFlags(0x020 | 0x002);
    EXPECT_EQ(view.drawModeFlags(), 0xfd01);
    // Left: lights, wireframe, isolate: 0x100000 | 0x800000 | 0x40000.
    EXPECT_EQ(view.drawFlags(), 0x940000);
    EXPECT_TRUE(view.backsideSelect());
    EXPECT_TRUE(view.graphDrawer()->getMode(LTOVNodes::IDrawer::ModeWireframe));
    EXPECT_FALSE(view.graphDrawer()->getMode(LTOVNodes::IDrawer::ModeSmooth));
}

TEST_F(SceneViewInput, disablingRefreshStopsTheDrawer)
{
    FakeCore core;
    InputView view(&core);
    ASSERT_NE(view.graphDrawer(), nullptr);
    view.setDisableSceneRefresh(true);
    EXPECT_TRUE(view.graphDrawer()->getMode(LTOVNodes::IDrawer::ModeRefreshDisabled));
    view.setDisableSceneRefresh(false);
    EXPECT_FALSE(view.graphDrawer()->getMode(LTOVNodes::IDrawer::ModeRefreshDisabled));
}

// ---- Core, objects accessor and tool mode ------------------------------------------------------

TEST_F(SceneViewInput, setCoreMakesOrDropsTheDrawer)
{
    FakeCore scene;
    FakeCore empty(false);
    InputView view(nullptr);
    EXPECT_EQ(view.graphDrawer(), nullptr);
    view.setCore(&scene);
    ASSERT_NE(view.graphDrawer(), nullptr);
    // A new drawer takes the view's draw modes: smooth with wireframe.
    EXPECT_TRUE(view.graphDrawer()->getMode(LTOVNodes::IDrawer::ModeWireframe));
    EXPECT_TRUE(view.graphDrawer()->getMode(LTOVNodes::IDrawer::ModeSmooth));
    view.setCore(&empty);
    EXPECT_EQ(view.graphDrawer(), nullptr) << "a core without a scene gives no drawer";
    view.setCore(nullptr);
    EXPECT_EQ(view.graphDrawer(), nullptr);
}

TEST_F(SceneViewInput, objectsAccessorChoosesTheDrawnGraph)
{
    FakeCore core;
    FakeCore accessor(false);
    InputView view(&core);
    // An accessor without objects: the core's scene.
    view.setObjectsAccessor(&accessor);
    ASSERT_NE(view.graphDrawer(), nullptr);
    EXPECT_TRUE(view.graphDrawer()->getMode(LTOVNodes::IDrawer::ModeSmooth));
    // Neither objects nor a core: nothing to draw.
    InputView lone(nullptr);
    lone.setObjectsAccessor(&accessor);
    EXPECT_EQ(lone.graphDrawer(), nullptr);
}

// Set again, the same accessor over the same graph keeps the drawers it has (a window sets it at
// every switch to its project, and every node's drawer made anew cost a large scene a quarter of
// a second); another accessor makes them anew.
TEST_F(SceneViewInput, theSameAccessorAgainKeepsItsDrawers)
{
    FakeCore core;
    FakeCore accessor(false);
    FakeCore other(false);
    InputView view(&core);
    view.setObjectsAccessor(&accessor);
    ASSERT_NE(view.graphDrawer(), nullptr);
    // A mode new drawers do not copy marks the drawer there is.
    view.graphDrawer()->setMode(LTOVNodes::IDrawer::ModeIsolateSelection, true);
    view.setObjectsAccessor(&accessor);
    ASSERT_NE(view.graphDrawer(), nullptr);
    EXPECT_TRUE(view.graphDrawer()->getMode(LTOVNodes::IDrawer::ModeIsolateSelection));
    view.setObjectsAccessor(&other);
    ASSERT_NE(view.graphDrawer(), nullptr);
    EXPECT_FALSE(view.graphDrawer()->getMode(LTOVNodes::IDrawer::ModeIsolateSelection));
}

TEST_F(SceneViewInput, toolModeMakesTheDrawerOfItsMode)
{
    DispatchingCore core;
    InputView view(&core);
    struct Case
    {
        LTOVNodes::ToolMode mode;
        const char *type;
    };
    const Case cases[] = {{LTOVNodes::MoveMode, "move"}, {LTOVNodes::ScaleMode, "scale"},
        {LTOVNodes::RotateMode, "rotate"}, {LTOVNodes::PivotMode, "pivot"},
        {LTOVNodes::SelectMode, "none"}, {LTOVNodes::RotateMode, "rotate"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        core.currentToolMode = c.mode;
        view.setToolMode(c.mode);
        LTOVNodes::ISrmDrawer *drawer = view.srmDrawer();
        EXPECT_EQ(view.oglContext()->srmDrawer, drawer);
        const QString type = QString::fromLatin1(c.type);
        EXPECT_EQ(dynamic_cast<LTOVNodes::MoveToolDrawer *>(drawer) != nullptr, type == "move");
        EXPECT_EQ(dynamic_cast<LTOVNodes::ScaleToolDrawer *>(drawer) != nullptr, type == "scale");
        EXPECT_EQ(dynamic_cast<LTOVNodes::RotateToolDrawer *>(drawer) != nullptr, type == "rotate");
        EXPECT_EQ(dynamic_cast<LTOVNodes::PivotToolDrawer *>(drawer) != nullptr, type == "pivot");
        if (drawer) {
            EXPECT_EQ(drawer->core(), static_cast<const LTOVNodes::IEventDispatcher *>(&core));
        }
    }
    // The same mode again keeps the drawer.
    LTOVNodes::ISrmDrawer *kept = view.srmDrawer();
    view.setToolMode(LTOVNodes::RotateMode);
    EXPECT_EQ(view.srmDrawer(), kept);
}

TEST_F(SceneViewInput, noManipulatorDrawerWithoutADispatchingCore)
{
    // Without a core, or with one that is no event dispatcher, a drawer would have nobody to ask
    // for the manipulated object: none is made.
    InputView lone(nullptr);
    lone.setToolMode(LTOVNodes::MoveMode);
    EXPECT_EQ(lone.srmDrawer(), nullptr);
    EXPECT_EQ(lone.oglContext()->srmDrawer, nullptr);

    FakeCore plain;
    InputView view(&plain);
    view.setToolMode(LTOVNodes::ScaleMode);
    EXPECT_EQ(view.srmDrawer(), nullptr);

    // A dispatching core given later brings the drawer of the mode; taking it away drops it.
    DispatchingCore core;
    view.setCore(&core);
    EXPECT_NE(dynamic_cast<LTOVNodes::ScaleToolDrawer *>(view.srmDrawer()), nullptr);
    EXPECT_EQ(view.oglContext()->srmDrawer, view.srmDrawer());
    view.setCore(nullptr);
    EXPECT_EQ(view.srmDrawer(), nullptr);
    EXPECT_EQ(view.oglContext()->srmDrawer, nullptr);
}

// ---- Hovering a handle (OpenGL) ---------------------------------------------------------------

// ---- Paint events queue frames -----------------------------------------------------------------

namespace {

// Runs the event loop's turns until no frame waits (at most `turns`).
void drawQueuedFrames(int turns = 20)
{
    for (int turn = 0; turn < turns && LTSceneView::framesQueued(); ++turn)
        QApplication::processEvents();
}

void sendPaint(QWidget &view)
{
    QPaintEvent event(view.rect());
    QApplication::sendEvent(&view, &event);
}

// A window of two views, one above the other, shown and drawn.
struct TwoViews
{
    TwoViews()
    {
        window.resize(420, 640);
        first = new InputView(nullptr, &window);
        second = new InputView(nullptr, &window);
        second->move(0, 320);
        window.show();
        QApplication::processEvents();
        drawQueuedFrames();
    }

    QWidget window;
    InputView *first = nullptr;
    InputView *second = nullptr;
};

} // namespace

// A window of several views shown with a large scene answers between them: a view's paint event
// queues its frame, the next turn of the event loop draws one view, a view asked again before it
// was drawn draws once (a show's paint and the expose after it), and updateGL() draws at once.
TEST_F(SceneViewInput, paintEventsDrawOneViewATurnAndEachViewOnce)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display to open an OpenGL context on";
    TwoViews views;
    InputView *first = views.first;
    InputView *second = views.second;
    ASSERT_TRUE(first->isValid()) << "the view has no GL context";
    ASSERT_FALSE(LTSceneView::framesQueued());
    EXPECT_GE(first->paints, 1) << "a shown view draws";
    const int firstPaints = first->paints;
    const int secondPaints = second->paints;

    for (int round = 0; round < 3; ++round) {
        sendPaint(*first);
        sendPaint(*second);
    }
    EXPECT_TRUE(LTSceneView::framesQueued());
    EXPECT_EQ(first->paints, firstPaints) << "the paint event itself draws nothing";
    QApplication::processEvents();
    EXPECT_EQ(first->paints, firstPaints + 1);
    EXPECT_EQ(second->paints, secondPaints) << "one view a turn";
    QApplication::processEvents();
    EXPECT_EQ(second->paints, secondPaints + 1);
    EXPECT_FALSE(LTSceneView::framesQueued());
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
    EXPECT_EQ(first->paints, firstPaints + 1) << "asked three times, drawn once";
    EXPECT_EQ(second->paints, secondPaints + 1);

    first->updateGL();
    EXPECT_EQ(first->paints, firstPaints + 2) << "updateGL() draws at once";

    // A view hidden before its turn is left to the paint of its next show; a view deleted before
    // its turn leaves nothing behind.
    sendPaint(*first);
    sendPaint(*second);
    second->hide();
    delete first;
    EXPECT_TRUE(LTSceneView::framesQueued());
    drawQueuedFrames();
    EXPECT_FALSE(LTSceneView::framesQueued());
    EXPECT_EQ(second->paints, secondPaints + 1);
}

// Before the core blocks the scene refresh, each view draws the frame it still owes: a view whose
// frame waits in the queue draws it at once, once, and leaves the queue; a view whose last frame
// is current draws nothing (drawing every view at every block drew the whole scene twice for each
// object added from a template); a view hidden before its turn is left to its next show. The
// other view's waiting frame stays in the queue and is drawn at the next turn.
TEST_F(SceneViewInput, drawPendingFrameDrawsOnlyTheViewsOwnWaitingFrame)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display to open an OpenGL context on";
    struct Case
    {
        const char *name;
        bool waits;
        bool hidden;
        int drawn;
    };
    const Case cases[] = {
        {"a view drawn and current", false, false, 0},
        {"a view whose frame waits", true, false, 1},
        {"a hidden view whose frame waits", true, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TwoViews views;
        InputView *view = views.first;
        InputView *other = views.second;
        ASSERT_TRUE(view->isValid()) << "the view has no GL context";
        if (c.hidden) {
            // Hidden first, and what the window repaints for it drawn.
            view->hide();
            QApplication::processEvents();
            drawQueuedFrames();
        }
        ASSERT_FALSE(LTSceneView::framesQueued());
        const int paints = view->paints;
        const int otherPaints = other->paints;
        if (c.waits)
            sendPaint(*view);
        sendPaint(*other);

        view->drawPendingFrame();
        EXPECT_EQ(view->paints, paints + c.drawn);
        EXPECT_EQ(other->paints, otherPaints) << "the other view drew at once";
        EXPECT_TRUE(LTSceneView::framesQueued()) << "the other view's frame left the queue";
        drawQueuedFrames();
        EXPECT_FALSE(LTSceneView::framesQueued());
        EXPECT_EQ(view->paints, paints + c.drawn) << "the frame was drawn again at a later turn";
        EXPECT_EQ(other->paints, otherPaints + 1);
    }
}

// A view that has never drawn leaves the current context alone when it drops and makes its
// drawers (its drawers made nothing in its context yet, and making it current would have a
// software renderer give its never-shown window buffers of its own); a view that has drawn makes
// its own context current for them.
TEST_F(SceneViewInput, onlyAViewThatHasDrawnMakesItsContextCurrentForItsDrawers)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display to open an OpenGL context on";
    DispatchingCore core;
    FakeCore accessor(false);
    FakeCore other(false);
    TwoViews views;
    InputView *drawn = views.first;
    ASSERT_TRUE(drawn->isValid()) << "the view has no GL context";
    ASSERT_GE(drawn->paints, 1);
    InputView hidden(&core);
    ASSERT_NE(hidden.graphDrawer(), nullptr);

    drawn->makeCurrent();
    const QOpenGLContext *current = QOpenGLContext::currentContext();
    ASSERT_NE(current, nullptr);
    hidden.setObjectsAccessor(&accessor);
    // A mode with a manipulator drawer, then another: the first drawer goes.
    hidden.setToolMode(LTOVNodes::MoveMode);
    ASSERT_NE(hidden.srmDrawer(), nullptr);
    hidden.setToolMode(LTOVNodes::ScaleMode);
    hidden.setCore(&core);
    EXPECT_NE(hidden.graphDrawer(), nullptr) << "the drawers are still made";
    EXPECT_EQ(QOpenGLContext::currentContext(), current);

    drawn->doneCurrent();
    drawn->setObjectsAccessor(&other);
    EXPECT_EQ(QOpenGLContext::currentContext(), drawn->context()->contextHandle());
}

// The queue tells before and after each frame how many were drawn since it was last empty and how
// many wait (the one about to be drawn included), with the last frame's time; once all are
// drawn it starts counting anew.
TEST_F(SceneViewInput, theFrameQueueTellsHowFarItsFramesHaveCome)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display to open an OpenGL context on";
    TwoViews views;
    ASSERT_TRUE(views.first->isValid()) << "the view has no GL context";

    struct Report
    {
        int drawn;
        int waiting;
        int lastFrameMs;
    };
    std::vector<Report> reports;
    const QMetaObject::Connection listening = QObject::connect(LTSceneViewFrameQueue::instance(),
        &LTSceneViewFrameQueue::progressed, [&reports](int drawn, int waiting, int lastFrameMs) {
            reports.push_back({drawn, waiting, lastFrameMs});
        });
    sendPaint(*views.first);
    sendPaint(*views.second);
    EXPECT_TRUE(reports.empty()) << "a paint event only queues";
    drawQueuedFrames();
    const std::vector<std::pair<int, int>> expected {{0, 2}, {1, 1}, {1, 1}, {2, 0}};
    ASSERT_EQ(reports.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(reports[i].drawn, expected[i].first) << "report " << i;
        EXPECT_EQ(reports[i].waiting, expected[i].second) << "report " << i;
        EXPECT_GE(reports[i].lastFrameMs, 0);
    }
    EXPECT_EQ(reports[0].lastFrameMs, 0) << "no frame drawn yet";

    reports.clear();
    sendPaint(*views.second);
    drawQueuedFrames();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].drawn, 0) << "counted anew";
    EXPECT_EQ(reports[0].waiting, 1);
    EXPECT_EQ(reports[0].lastFrameMs, 0);
    EXPECT_EQ(reports[1].drawn, 1);
    EXPECT_EQ(reports[1].waiting, 0);
    QObject::disconnect(listening);
}

TEST_F(SceneViewInput, hoveringAHandleMarksItAndRepaints)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display to open an OpenGL context on";
    DispatchingCore core;
    core.currentToolMode = LTOVNodes::MoveMode;
    core.srmIsActive = true;
    InputView view(&core);
    view.show();
    QApplication::processEvents();
    ASSERT_TRUE(view.isValid()) << "the view has no GL context";
    view.setToolMode(LTOVNodes::MoveMode);
    LTOVNodes::ISrmDrawer *drawer = view.srmDrawer();
    ASSERT_NE(drawer, nullptr);
    QApplication::processEvents();

    // The move manipulator sits at looksAt, the view centre; its X arrow runs right, its shaft
    // from 0.21 to 0.74 of 100 pixels. 50 pixels right of the centre is on the shaft; 50 pixels
    // below it is on no handle.
    struct Case
    {
        QPoint position;
        int element; // expected grabbed element, -1 for none
    };
    const Case cases[] = {{QPoint(250, 150), 0}, {QPoint(252, 151), 0}, {QPoint(200, 200), -1},
        {QPoint(250, 150), 0}};
    int previous = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x() << ", " << c.position.y());
        LTOVNodes::EventContext context;
        context.position = c.position;
        context.ray = view.getViewRay(c.position);
        const int paints = view.paints;
        view.updateOnHover(context, Qt::NoButton);
        // The paint event queues the frame; the event loop's next turn draws it.
        QApplication::processEvents();
        drawQueuedFrames();
        EXPECT_FALSE(LTSceneView::framesQueued());
        // A changed handle under the mouse repaints.
        EXPECT_EQ(view.paints > paints, c.element != previous);
        previous = c.element;
    }

    // The drawer reports the X arrow: a left press grabs it, and with a selected object the press
    // goes to the core instead of starting a selection.
    LTNGObject selected(nullptr);
    core.selection.append(&selected);
    press(view, Qt::LeftButton, None, QPoint(250, 150));
    EXPECT_EQ(drawer->state(), 1);
    EXPECT_EQ(view.oglContext()->activeElement, drawer->elements()[0]);
    EXPECT_EQ(view.dragMode(), LTSceneView::DragEvent);
    release(view, Qt::LeftButton, None, QPoint(250, 150));
    core.selection.clear();
    view.makeCurrent();
}

} // namespace
