// Viewport input dispatch of the core: subscriber order and flags, click selection by modifier,
// handle drags and their thresholds, handle-mode switches, keys, and subscribers that leave the
// list while the core is calling them.

#include "coretestsupport.h"
#include "eventrecorder.h"

#include "ovcore.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUndoStack>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace CoreTest;
using LTOVNodes::EventContext;
using LTOVNodes::IEventDispatcher;
using LTOVNodes::IEventSubscriber;
using LTOVNodes::IOglElement;

namespace {

// Fixture that drives an OVCore through a fake host with one scene view and no real window. Tests
// call press, move and release with pixels, the fake view turns each pixel into a ray, and
// recording subscribers append what the core sends them to the shared log. The members are public
// because the table-driven tests at the end reach them through a CoreInput reference inside
// lambdas.
class CoreInput : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The pane belongs to the host and the view to the pane, so both raw pointers are valid
        // only while host lives. The axes below make screen y run against world z: pixel (2, -1)
        // gives the ray origin (2, -5, 1).
        pane = host.addPane(0);
        view = pane->view.get();
        // Pixel (x, y) looks along +y from (x, -5, -y).
        view->useOrthographicRays(VAZevir::Point(0.0f, -5.0f, 0.0f),
            VAZevir::Vector(1.0f, 0.0f, 0.0f), VAZevir::Vector(0.0f, 0.0f, 1.0f),
            VAZevir::Vector(0.0f, 1.0f, 0.0f));
    }

    // The small scene with its sphere object selected.
    LTNGObject *selectSphere()
    {
        // The object list is read only after the graph update that follows building the scene. An
        // empty list gives null, which the callers check before they rely on a selection.
        sphere = makeSmallScene(core);
        core.updateAfterChangingGraph(nullptr);
        const QList<LTNGObject *> objects = core.objectList();
        if (objects.isEmpty())
            return nullptr;
        core.setSelectedObject(objects.first());
        return objects.first();
    }

    // Must be declared before core: core receives its address on construction, and members are
    // destroyed in reverse order, so the host outlives the core.
    FakeCoreHost host;
    FakeWorkspacePane *pane = nullptr;
    FakeSceneView *view = nullptr;
    OVCore core {&host};
    SceneObjectGraph sphere;
    // One log for all subscribers of a test, so that entries show the order between subscribers as
    // well as within one. An entry reads name:kind:event, followed by the values for handle
    // events.
    QStringList log;
};

// --- Subscribers
// ----------------------------------------------------------------------------------

TEST_F(CoreInput, SubscribingAgainKeepsThePlaceWithTheNewFlags)
{
    // A new subscriber goes to the front of the list, so the one subscribed last is called first.
    // That is why expected logs here run against the order of the subscribe calls.
    RecordingSubscriber a("A", &log), b("B", &log), c("C", &log);
    core.subscribe(&a, IEventDispatcher::CommonEvents);
    core.subscribe(&b, IEventDispatcher::CommonEvents);
    core.subscribe(&c, IEventDispatcher::CommonEvents);
    // The list is C, B, A; A now asks for select events only, C for both.
    core.subscribe(&a, IEventDispatcher::SelectEvents);
    core.subscribe(&c, IEventDispatcher::CommonEvents | IEventDispatcher::SelectEvents);
    core.subscribe(static_cast<IEventSubscriber *>(nullptr), IEventDispatcher::CommonEvents);

    // After the changes B and C take common events, A and C take select events. C matches both
    // flags but counts once for AllEvents, and the null subscriber was never added. Empty flags
    // match nobody.
    EXPECT_EQ(core.numSubscribers(IEventDispatcher::CommonEvents), 2);
    EXPECT_EQ(core.numSubscribers(IEventDispatcher::SelectEvents), 2);
    EXPECT_EQ(core.numSubscribers(AllEvents), 3);
    EXPECT_EQ(core.numSubscribers({}), 0);

    move(core, view, QPoint(1, 1), Qt::NoButton);
    EXPECT_EQ(log, QStringList({"C:common:11", "B:common:11"}));

    // Unknown and null subscribers change nothing; a known one goes.
    RecordingSubscriber stranger("X", &log);
    core.unsubscribe(&stranger);
    core.unsubscribe(static_cast<IEventSubscriber *>(nullptr));
    EXPECT_EQ(core.numSubscribers(AllEvents), 3);
    core.unsubscribe(&b);
    log.clear();
    move(core, view, QPoint(1, 1), Qt::NoButton);
    EXPECT_EQ(log, QStringList({"C:common:11"}));
}

TEST_F(CoreInput, SubscriptionChangesRefreshOnlyTheSceneViews)
{
    FakeWorkspacePane *graphPane = host.addPane(8);
    Q_UNUSED(graphPane)
    RecordingSubscriber a("A", &log);
    // Refreshes are counted as a difference, because earlier set-up may already have refreshed the
    // view. The three expected ones are the new subscription, the change of flags and the first
    // unsubscribe.
    const int before = view->viewChangedCalls;
    core.subscribe(&a, IEventDispatcher::CommonEvents);
    core.subscribe(&a, IEventDispatcher::SelectEvents);
    core.unsubscribe(&a);
    core.unsubscribe(&a); // no longer listed: no refresh
    EXPECT_EQ(view->viewChangedCalls - before, 3);
}

// A subscriber owns the handles only if it meets both conditions: it is subscribed to a handle
// event, and it reports at least one supported handle mode. Among those that do, the front of the
// list wins.
TEST_F(CoreInput, HandleOwnerIsTheFirstHandleCapableSubscriberWithAHandleMode)
{
    RecordingSubscriber selectOnly("S", &log), noModes("N", &log), mover("M", &log),
        later("L", &log);
    selectOnly.supported = IEventSubscriber::SrmMove;
    mover.supported = IEventSubscriber::SrmMove | IEventSubscriber::SrmRotate;
    later.supported = IEventSubscriber::SrmScale;
    core.subscribe(&later, IEventDispatcher::ScaleEvents);
    core.subscribe(&mover, IEventDispatcher::MoveEvents);
    core.subscribe(&noModes, IEventDispatcher::CommonEvents);
    core.subscribe(&selectOnly, IEventDispatcher::SelectEvents);
    // The list is S, N, M, L. S has a mode but takes only select events, N reports no mode, so M
    // is the first that qualifies. L takes over once M is gone.
    EXPECT_EQ(core.srmSubscriber(), &mover);
    // The tools are the union over the qualifying subscribers, not just the owner's: move and
    // rotate from M, scale from L.
    EXPECT_EQ(core.srmToolsSubscribed(),
        IEventSubscriber::SrmMove | IEventSubscriber::SrmRotate | IEventSubscriber::SrmScale);
    core.unsubscribe(&mover);
    EXPECT_EQ(core.srmSubscriber(), &later);
    core.unsubscribe(&later);
    EXPECT_EQ(core.srmSubscriber(), nullptr);
}

// Handles are drawn and active only with a handle tool mode, a selection, and an owner that does
// not report noControlState. The steps add the missing selection first and then take the owner's
// control state away.
TEST_F(CoreInput, HandleStateQueriesNeedSelectionModeAndOwner)
{
    RecordingSubscriber owner("O", &log);
    owner.supported = IEventSubscriber::SrmMove;
    core.subscribe(&owner, IEventDispatcher::MoveEvents);
    // Nothing selected yet.
    ASSERT_EQ(core.setToolMode(LTOVNodes::MoveMode), 0);
    EXPECT_FALSE(core.drawSrmElements());
    EXPECT_FALSE(core.srmActive());
    ASSERT_NE(selectSphere(), nullptr);
    EXPECT_TRUE(core.drawSrmElements());
    EXPECT_TRUE(core.srmActive());
    EXPECT_FALSE(core.selectingTransCenter());
    // Picking the centre needs more than a handle mode and a selection: it is true only once the
    // transform centre is set to the mouse position.
    core.setTransformCenter(LTOVNodes::MousePositionCenter);
    EXPECT_TRUE(core.selectingTransCenter());
    owner.noControlState = true;
    EXPECT_FALSE(core.drawSrmElements());
    EXPECT_FALSE(core.srmActive());
    ASSERT_EQ(core.setToolMode(LTOVNodes::SelectMode), 0);
    EXPECT_FALSE(core.selectingTransCenter());
}

// --- Click selection
// ------------------------------------------------------------------------------

TEST_F(CoreInput, ClickModifiersPickTheSelectEvent)
{
    struct Case
    {
        Qt::KeyboardModifiers mods;
        int selectEvent; // -1: none sent
    };
    // Control alone sends no select event at all, and with Alt held Shift loses its adding effect:
    // Shift + Alt is a plain click. Only Shift, with or without Control, changes the kind of
    // event.
    const Case cases[] = {
        {Qt::NoModifier, LTOVNodes::SelectClick},
        {Qt::ShiftModifier, LTOVNodes::SelectClickAdd},
        {Qt::ShiftModifier | Qt::ControlModifier, LTOVNodes::SelectClickSubtract},
        {Qt::ControlModifier, -1},
        {Qt::AltModifier, LTOVNodes::SelectClick},
        {Qt::ShiftModifier | Qt::AltModifier, LTOVNodes::SelectClick},
    };
    RecordingSubscriber selector("S", &log);
    // Consuming the event keeps the click from going on to the core's own object selection, so the
    // rows test the dispatch alone.
    selector.consumeSelect = true;
    core.subscribe(&selector, IEventDispatcher::SelectEvents | IEventDispatcher::CommonEvents);
    for (const Case &c : cases) {
        log.clear();
        press(core, view, QPoint(3, -2), c.mods);
        release(core, view, QPoint(3, -2), c.mods);
        // Event 0, the click, goes to common subscribers first and for every combination of
        // modifiers. The select event follows it when there is one.
        QStringList expected({"S:common:0"});
        if (c.selectEvent >= 0)
            expected.append(QStringLiteral("S:select:%1").arg(c.selectEvent));
        EXPECT_EQ(log, expected) << int(c.mods);
    }
    // The last click's points: the ray origin (3, -5, 2) and origin + direction.
    EXPECT_EQ(selector.selectPoints[0][0], 3.0f);
    // The ray direction is (0, 1, 0), so the second point differs from the first only in y: -5 + 1
    // = -4.
    EXPECT_EQ(selector.selectPoints[0][1], -5.0f);
    EXPECT_EQ(selector.selectPoints[0][2], 2.0f);
    EXPECT_EQ(selector.selectPoints[1][1], -4.0f);
}

TEST_F(CoreInput, ClickPointsAndViewFlags)
{
    struct Case
    {
        bool perspective;
        bool backside;
        int flags;
    };
    // The flags are two bits: 1 for a view without perspective and 2 for one seen from the back.
    // An orthographic back view therefore gives 1 + 2 = 3.
    const Case cases[] = {{true, false, 0}, {false, false, 1}, {true, true, 2}, {false, true, 3}};
    RecordingSubscriber selector("S", &log);
    selector.consumeSelect = true;
    core.subscribe(&selector, IEventDispatcher::SelectEvents);
    for (const Case &c : cases) {
        view->isPerspective = c.perspective;
        view->backside = c.backside;
        press(core, view, QPoint(0, 0));
        release(core, view, QPoint(0, 0));
        EXPECT_EQ(int(selector.viewFlags), c.flags);
        EXPECT_EQ(core.currentOglContext(), &view->ogl);
    }

    // A handle state with a transform moved by (10, 0, 0): the points go to object space.
    VAZevir::ComposedTransform composed;
    composed.translation[0] = 10.0f;
    // The handle state keeps only a pointer to this transform, so it has to stay alive until the
    // release below has been handled.
    const VAZevir::AffineTransform transform(composed);
    selector.srmState.transform = &transform;
    press(core, view, QPoint(1, 0));
    release(core, view, QPoint(1, 0));
    // World (1, -5, 0) and (1, -4, 0) less the translation.
    EXPECT_FLOAT_EQ(selector.selectPoints[0][0], -9.0f);
    EXPECT_FLOAT_EQ(selector.selectPoints[0][1], -5.0f);
    EXPECT_FLOAT_EQ(selector.selectPoints[1][0], -9.0f);
    EXPECT_FLOAT_EQ(selector.selectPoints[1][1], -4.0f);
}

TEST_F(CoreInput, UnconsumedClicksReachTheObjectSelection)
{
    // Selecting the sphere builds the scene; the selection is then cleared so that the first row
    // starts from nothing selected.
    ASSERT_NE(selectSphere(), nullptr);
    core.setSelectedObject(nullptr);
    view->isPerspective = true;
    // The sphere of radius 1 at the origin lies on the ray of pixel (0, 0).
    struct Case
    {
        Qt::KeyboardModifiers mods;
        QPoint pixel;
        int selected;
    };
    // The rows build on each other: the second selects the sphere, and the third can show that a
    // miss clears only because that selection is still there. The ray of pixel (50, 0) runs at x =
    // 50, far outside the radius of 1.
    const Case cases[] = {
        {Qt::ControlModifier, QPoint(0, 0), 0}, // Control alone selects nothing
        {Qt::NoModifier, QPoint(0, 0), 1}, {Qt::NoModifier, QPoint(50, 0), 0}, // a miss clears
    };
    for (const Case &c : cases) {
        const int changes = view->viewChangedCalls;
        press(core, view, c.pixel, c.mods);
        release(core, view, c.pixel, c.mods);
        EXPECT_EQ(core.selectedObjects().size(), c.selected) << c.pixel.x();
        // With Control alone nothing may happen at all, so the view must not even be refreshed.
        if (c.mods == Qt::ControlModifier) {
            EXPECT_EQ(view->viewChangedCalls, changes);
        }
    }
}

TEST_F(CoreInput, ReleaseAfterDoubleClickDoesNothingOnce)
{
    RecordingSubscriber a("A", &log);
    core.subscribe(&a, IEventDispatcher::CommonEvents);
    press(core, view, QPoint(0, 0));
    release(core, view, QPoint(0, 0));
    // A double click arrives as press, release, double click, release. The last release must not
    // count as another click, or the log would show a second 0 straight after the 1.
    doubleClick(core, view, QPoint(0, 0));
    release(core, view, QPoint(0, 0));
    press(core, view, QPoint(0, 0));
    release(core, view, QPoint(0, 0));
    // The final 0 shows that only one release is swallowed; the next press and release make a
    // normal click again.
    EXPECT_EQ(log, QStringList({"A:common:0", "A:common:1", "A:common:0"}));
}

// --- Drags
// ----------------------------------------------------------------------------------------

TEST_F(CoreInput, MoveModeDragWithoutHandleSendsTotalsAndSkipsRepeatedRays)
{
    RecordingSubscriber mover("M", &log);
    mover.consumeHandles = true;
    core.subscribe(&mover, IEventDispatcher::MoveEvents | IEventDispatcher::CommonEvents);
    // Entering the mode sends events of its own, so the log is cleared afterwards to leave only
    // the drag.
    ASSERT_EQ(core.setToolMode(LTOVNodes::MoveMode), 0);
    log.clear();
    // Press ray from (0, -5, 0): nearest point to the origin (0, 0, 0). The move ray from
    // (2, -5, 1) passes nearest at (2, 0, 1): the total is (2, 0, 1). The same pixel again
    // is not dispatched; (3, -5, 1) gives (3, 0, 1).
    press(core, view, QPoint(0, 0));
    move(core, view, QPoint(2, -1));
    move(core, view, QPoint(2, -1));
    move(core, view, QPoint(3, -1));
    release(core, view, QPoint(3, -1));
    // The three 8s against two move steps show that the common drag event still goes out for the
    // repeated pixel and only the handle step is dropped. Steps carry the total since the press:
    // the second is (3, 0, 1), not the increment (1, 0, 0). The end event carries zeros.
    EXPECT_EQ(log,
        QStringList({"M:common:7", "M:move:1:" + vec(0, 0, 0), "M:common:8",
            "M:move:2:" + vec(2, 0, 1), "M:common:8", "M:common:8", "M:move:2:" + vec(3, 0, 1),
            "M:common:9", "M:move:3:" + vec(0, 0, 0)}));
}

// A common subscriber that consumes a drag event suppresses only the steps in between. The start
// and end still reach the handle subscriber, so a drag it has begun is also closed.
TEST_F(CoreInput, CommonConsumersStopDragStepsButNotStartAndEnd)
{
    RecordingSubscriber blocker("B", &log), mover("M", &log);
    blocker.consumeCommon = {LTOVNodes::DragStart, LTOVNodes::Drag, LTOVNodes::DragEnd};
    mover.consumeHandles = true;
    core.subscribe(&mover, IEventDispatcher::MoveEvents);
    // Subscribed last, the blocker stands in front of the mover and sees every common event before
    // the handle event is considered.
    core.subscribe(&blocker, IEventDispatcher::CommonEvents);
    ASSERT_EQ(core.setToolMode(LTOVNodes::MoveMode), 0);
    log.clear();
    press(core, view, QPoint(0, 0));
    move(core, view, QPoint(2, -1));
    release(core, view, QPoint(2, -1));
    EXPECT_EQ(log,
        QStringList({"B:common:7", "M:move:1:" + vec(0, 0, 0), "B:common:8", "B:common:9",
            "M:move:3:" + vec(0, 0, 0)}));
}

TEST_F(CoreInput, WithoutSubscribersADragSendsNothingAndSelectsNothing)
{
    ASSERT_NE(selectSphere(), nullptr);
    ASSERT_EQ(core.setToolMode(LTOVNodes::MoveMode), 0);
    // The whole drag stays off the sphere, where a plain click would hit nothing.
    press(core, view, QPoint(50, 0));
    move(core, view, QPoint(51, 0));
    release(core, view, QPoint(51, 0));
    // A click there would have cleared the selection; a drag ends without one.
    EXPECT_EQ(core.selectedObjects().size(), 1);
}

TEST_F(CoreInput, ScaleStepsCloserThanOneHundredthAreNotSent)
{
    RecordingSubscriber scaler("S", &log);
    scaler.consumeHandles = true;
    core.subscribe(&scaler, IEventDispatcher::ScaleEvents);
    FakeSrmDrawer *drawer = view->makeDrawer(&core);
    // The fake element reports whatever deltaResult holds, so the test sets the totals directly
    // and the pixels need not match them.
    FakeOglElement *element = drawer->setElement(IOglElement::Scale, IOglElement::SpaceX);
    drawer->arm();
    // x of the totals, and whether each is sent: the squared distance to the last one sent
    // must exceed 1e-4 (last sent starts at 0).
    struct Case
    {
        float x;
        bool sent;
    };
    // Traced: 0.005 squared is 0.000025, too small; 0.02 gives 0.0004 and is sent; 0.025 is 0.005
    // away and dropped; 0.031 is 0.011 from 0.02, which gives 0.000121 and is sent. Measured from
    // the dropped 0.025 it would be only 0.006 away, so a dropped step must not become the new
    // reference.
    const Case steps[]
        = {{0.005f, false}, {0.02f, true}, {0.025f, false}, {0.031f, true}, {0.0f, true}};
    press(core, view, QPoint(0, 0));
    int pixel = 1;
    for (const Case &c : steps) {
        element->deltaResult = VAZevir::Vector(c.x, 0.0f, 0.0f);
        log.clear();
        // Each step needs a new pixel, because a repeated ray is not dispatched whatever the
        // element reports.
        move(core, view, QPoint(pixel++, 0));
        const bool sent = log.contains("S:scale:2:" + vec(c.x, 0, 0));
        EXPECT_EQ(sent, c.sent) << c.x;
    }
    release(core, view, QPoint(pixel, 0));
    EXPECT_TRUE(log.contains("S:scale:3:" + vec(0, 0, 0)));
    // The release ends the drag on the handle as well: the drawer falls back to state 0 and the
    // view has no active element any more.
    EXPECT_EQ(drawer->state(), 0);
    EXPECT_EQ(view->ogl.activeElement, nullptr);
}

TEST_F(CoreInput, RotationStepsWithinOneThousandthDegreeAreNotSent)
{
    RecordingSubscriber rotator("R", &log);
    rotator.consumeHandles = true;
    core.subscribe(&rotator, IEventDispatcher::RotateEvents);
    FakeSrmDrawer *drawer = view->makeDrawer(&core);
    FakeOglElement *element = drawer->setElement(IOglElement::Rotate, IOglElement::SpaceZ);
    drawer->arm();
    // delta.x is radians; degrees = x * 57.2957763671875. 0.00001 rad = 0.000573 degrees.
    struct Case
    {
        float radians;
        bool sent;
    };
    // The limit of 0.001 degrees applies to the distance from the last angle sent. 0.00101 rad is
    // only 0.000573 degrees past the 0.001 rad sent before it and is dropped; 0.0011 rad is
    // 0.00573 degrees past it and is sent.
    const Case steps[] = {{0.00001f, false}, {0.001f, true}, {0.00101f, false}, {0.0011f, true}};
    press(core, view, QPoint(0, 0));
    int pixel = 1;
    for (const Case &c : steps) {
        element->deltaResult = VAZevir::Vector(c.radians, 0.0f, 0.0f);
        log.clear();
        move(core, view, QPoint(pixel++, 0));
        // This list hides the table of the same name for the rest of the loop body; the loop
        // itself has already bound its range to the table.
        const QStringList steps = log.filter(QStringLiteral("R:rotate:2:"));
        ASSERT_LE(steps.size(), 1);
        EXPECT_EQ(steps.size() == 1, c.sent) << c.radians;
        if (c.sent) {
            EXPECT_TRUE(steps.first().startsWith("R:rotate:2:" + vec(0, 0, 1) + ":"));
            // Split at the colons, the entry is R, rotate, 2, the axis and the angle, so field 4
            // is the angle in degrees. This relies on the axis text having no colon of its own.
            EXPECT_NEAR(
                steps.first().section(':', 4).toFloat(), c.radians * 57.2957763671875f, 1e-5);
        }
    }
}

// The handle's space decides where axis and angle come from. For the axes and screen space the
// angle is delta.x; for free rotation delta is the axis and the element supplies the angle
// separately. All rows stand for 0.5 rad, so one angle check serves them all.
TEST_F(CoreInput, RotationAxisFollowsTheHandleSpace)
{
    struct Case
    {
        IOglElement::Space space;
        VAZevir::Vector delta;
        float angle;
        QString expected;
    };
    // Screen space: the view's screen normal (0, -1, 0); free rotation: the delta as axis and
    // the element's angle (0.5 rad = 28.6479 degrees); the axes: unit vectors.
    const Case cases[] = {
        {IOglElement::SpaceX, {0.5f, 0.0f, 0.0f}, 0.0f, vec(1, 0, 0)},
        {IOglElement::SpaceY, {0.5f, 0.0f, 0.0f}, 0.0f, vec(0, 1, 0)},
        {IOglElement::SpaceScreen, {0.5f, 0.0f, 0.0f}, 0.0f, vec(0, -1, 0)},
        {IOglElement::SpaceFree, {0.0f, 0.6f, 0.8f}, 0.5f, vec(0, 0.6f, 0.8f)},
    };
    RecordingSubscriber rotator("R", &log);
    rotator.consumeHandles = true;
    core.subscribe(&rotator, IEventDispatcher::RotateEvents);
    view->ogl.screenNormal = VAZevir::Vector(0.0f, -1.0f, 0.0f);
    FakeSrmDrawer *drawer = view->makeDrawer(&core);
    for (const Case &c : cases) {
        FakeOglElement *element = drawer->setElement(IOglElement::Rotate, c.space);
        element->deltaResult = c.delta;
        element->angleResult = c.angle;
        // Armed anew for each row, since the release at the end of the previous one resets the
        // drawer.
        drawer->arm();
        press(core, view, QPoint(0, 0));
        log.clear();
        move(core, view, QPoint(1, 0));
        const QStringList steps = log.filter(QStringLiteral("R:rotate:2:"));
        ASSERT_EQ(steps.size(), 1) << int(c.space);
        EXPECT_TRUE(steps.first().startsWith("R:rotate:2:" + c.expected + ":"))
            << steps.first().toStdString();
        EXPECT_NEAR(steps.first().section(':', 4).toFloat(), 0.5f * 57.2957763671875f, 1e-3);
        release(core, view, QPoint(1, 0));
    }
}

TEST_F(CoreInput, PivotModeSendsPivotMovesToRotateOrMoveSubscribers)
{
    RecordingSubscriber rotateOnly("R", &log), scaleOnly("S", &log);
    // The scale subscriber takes neither rotate nor move events, so it must log nothing in pivot
    // mode. The rotate subscriber gets the pivot events although the handle being dragged is a
    // move handle.
    core.subscribe(&scaleOnly, IEventDispatcher::ScaleEvents);
    core.subscribe(&rotateOnly, IEventDispatcher::RotateEvents);
    ASSERT_EQ(core.setToolMode(LTOVNodes::PivotMode), 0);
    FakeSrmDrawer *drawer = view->makeDrawer(&core);
    FakeOglElement *element = drawer->setElement(IOglElement::Move, IOglElement::SpaceX);
    element->deltaResult = VAZevir::Vector(1.0f, 2.0f, 3.0f);
    drawer->arm();
    log.clear();
    press(core, view, QPoint(0, 0));
    move(core, view, QPoint(1, 0));
    release(core, view, QPoint(1, 0));
    EXPECT_EQ(log,
        QStringList({"R:pivot:1:" + vec(0, 0, 0), "R:pivot:2:" + vec(1, 2, 3),
            "R:pivot:3:" + vec(0, 0, 0)}));
}

// --- Modes
// ----------------------------------------------------------------------------------------

TEST_F(CoreInput, ToolModeChangesSendDeactivateThenActivate)
{
    RecordingSubscriber all("A", &log);
    core.subscribe(&all, AllEvents);
    struct Case
    {
        LTOVNodes::ToolMode mode;
        bool pressed;
        int result;
        QStringList expected;
    };
    // Each row starts in the mode the last successful one left, so its deactivate events name that
    // mode. The first two rows fail with -1 and send nothing: the mode is already set, or a button
    // is down. Handle events use 0 to activate and 4 to deactivate, with neutral values: ones for
    // scale, zeros for the rest.
    const Case cases[] = {
        {LTOVNodes::SelectMode, false, -1, {}},
        {LTOVNodes::ScaleMode, true, -1, {}},
        {LTOVNodes::ScaleMode, false, 0,
            {"A:common:19", "A:select:17", "A:common:18", "A:scale:0:" + vec(1, 1, 1)}},
        {LTOVNodes::RotateMode, false, 0,
            {"A:common:19", "A:scale:4:" + vec(1, 1, 1), "A:common:18",
                "A:rotate:0:" + vec(0, 0, 0) + ":0"}},
        {LTOVNodes::PivotMode, false, 0,
            {"A:common:19", "A:rotate:4:" + vec(0, 0, 0) + ":0", "A:common:18",
                "A:pivot:0:" + vec(0, 0, 0)}},
        {LTOVNodes::MoveMode, false, 0,
            {"A:common:19", "A:pivot:4:" + vec(0, 0, 0), "A:common:18",
                "A:move:0:" + vec(0, 0, 0)}},
    };
    for (const Case &c : cases) {
        // The press comes before the log is cleared so that its own events do not count, and the
        // release below frees the button for the next row.
        if (c.pressed)
            press(core, view, QPoint(0, 0));
        log.clear();
        EXPECT_EQ(core.setToolMode(c.mode), c.result) << int(c.mode);
        EXPECT_EQ(log, c.expected) << int(c.mode);
        if (c.pressed)
            release(core, view, QPoint(0, 0));
        if (c.result == 0) {
            EXPECT_EQ(view->toolMode, c.mode);
        }
    }
    EXPECT_EQ(core.toolMode(), LTOVNodes::MoveMode);
}

TEST_F(CoreInput, ConsumedModeEventStopsTheHandleEvent)
{
    RecordingSubscriber blocker("B", &log), all("A", &log);
    // Consuming event 19 also holds back the select event 17 that would tell A its mode is ending.
    // Event 18 is not consumed, so activation reaches both subscribers as usual.
    blocker.consumeCommon = {LTOVNodes::SrmDeactivate};
    core.subscribe(&all, AllEvents);
    core.subscribe(&blocker, IEventDispatcher::CommonEvents);
    ASSERT_EQ(core.setToolMode(LTOVNodes::MoveMode), 0);
    EXPECT_EQ(log,
        QStringList({"B:common:19", "B:common:18", "A:common:18", "A:move:0:" + vec(0, 0, 0)}));
    // The last context the blocker saw belongs to the activation, and by then it names the new
    // mode.
    EXPECT_EQ(blocker.lastContext.toolMode, LTOVNodes::MoveMode);
}

TEST_F(CoreInput, TransformCentreAndWorldSpaceAnnounceOnlyChanges)
{
    RecordingSubscriber a("A", &log);
    core.subscribe(&a, IEventDispatcher::CommonEvents);
    const int refreshes = view->pathsChangedCalls;
    // Selection centre and object space are the values a new core starts with, so these two calls
    // change nothing and must stay silent.
    core.setTransformCenter(LTOVNodes::SelectionCenter);
    core.setWorldSpaceTrans(false);
    EXPECT_TRUE(log.isEmpty());
    core.setTransformCenter(LTOVNodes::OriginCenter);
    core.setWorldSpaceTrans(true);
    EXPECT_EQ(log, QStringList({"A:common:20", "A:common:21"}));
    EXPECT_EQ(core.transformCenter(), LTOVNodes::OriginCenter);
    EXPECT_TRUE(core.worldSpaceTrans());
    EXPECT_EQ(view->pathsChangedCalls - refreshes, 2);
}

TEST_F(CoreInput, SelectModeStoresChangesOrForcedSettings)
{
    // Brush is the initial mode, so without force this call is ignored. The two cursor updates
    // expected at the end come from the change to Lasso and from the forced repeat of it.
    core.setSelectMode(LTCore::Brush, false);
    EXPECT_EQ(host.callCount("updateSceneViewCursor"), 0);
    core.setSelectMode(LTCore::Lasso, false);
    EXPECT_EQ(core.selectMode(), LTCore::Lasso);
    core.setSelectMode(LTCore::Lasso, true);
    EXPECT_EQ(host.callCount("updateSceneViewCursor"), 2);
}

TEST_F(CoreInput, WheelCarriesDeltaAndModifiers)
{
    RecordingSubscriber a("A", &log);
    a.consumeCommon = {LTOVNodes::Wheel};
    core.subscribe(&a, IEventDispatcher::CommonEvents);
    QWheelEvent event(QPointF(4, 4), QPointF(4, 4), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::ShiftModifier | Qt::ControlModifier, Qt::NoScrollPhase, false);
    EXPECT_TRUE(core.sceneViewWheel(&event, view));
    EXPECT_EQ(a.lastContext.detail, -120);
    EXPECT_EQ(a.lastContext.modifiers, 3);
    // The event's own position (4, 4) is not passed on; a wheel context has (-1, -1) instead.
    EXPECT_EQ(a.lastContext.position, QPoint(-1, -1));
    core.unsubscribe(&a);
    // The return value tells whether a subscriber consumed the wheel, so with nobody subscribed it
    // is false.
    EXPECT_FALSE(core.sceneViewWheel(&event, view));
}

TEST_F(CoreInput, ContextMenuGoesToAllThenThePopup)
{
    RecordingSubscriber a("A", &log), b("B", &log);
    // Both consume the event, yet both must log it: for the context menu consuming stops neither
    // the dispatch nor the popup.
    a.consumeCommon = b.consumeCommon = {LTOVNodes::ContextMenu};
    core.subscribe(&a, IEventDispatcher::CommonEvents);
    core.subscribe(&b, IEventDispatcher::CommonEvents);
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    host.contextMenuAnswer = &menu;
    QMouseEvent event(QEvent::ContextMenu, QPointF(2, -1), QPointF(2, -1), QPointF(30, 40),
        Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    core.sceneViewContextMenu(&event, view);
    EXPECT_EQ(log, QStringList({"B:common:16", "A:common:16"}));
    // Shift is held in the event, but the context reports no modifiers. Position and ray are
    // filled in as for other mouse events.
    EXPECT_EQ(a.lastContext.modifiers, 0);
    EXPECT_EQ(a.lastContext.position, QPoint(2, -1));
    EXPECT_EQ(a.lastContext.ray.origin[0], 2.0f);
    EXPECT_EQ(a.lastOgl, &view->ogl);
    EXPECT_EQ(host.callCount("contextMenu"), 1);
    // The menu is still open when the call has returned, so it is shown without blocking, and the
    // test has to close it itself.
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

// --- Keys
// -----------------------------------------------------------------------------------------

// A tool that records terminate and whether it was deleted.
class KeyTool : public LTOVNodes::ITool
{
public:
    explicit KeyTool(QStringList *log)
        : log(log)
    { }
    // Writes to the log on deletion, so the list must outlive the tool.
    ~KeyTool() override { log->append("deleted"); }
    int activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        Q_UNUSED(closing)
        return 1;
    }
    bool terminate() override
    {
        log->append("terminate");
        return false;
    }
    QStringList *log;
};

// Adds a focused scene view, because the core handles keys only while such a view has the keyboard
// focus. Some platforms grant no focus to test windows, so each test checks it first and skips if
// it is missing.
class CoreKeys : public CoreInput
{
protected:
    void SetUp() override
    {
        // Runs first because the base class sets up the pane and the view that the inherited
        // helpers use.
        CoreInput::SetUp();
        focusView.show();
        QApplication::setActiveWindow(&focusView);
        focusView.setFocus();
    }
    void key(int key)
    {
        // The event goes straight to the core and not through Qt's delivery, so the focus matters
        // only for the core's own check.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        core.keyPress(&event);
    }

    FocusSceneView focusView;
};

TEST_F(CoreKeys, EscapeAndReturnLeaveObjectModeActive)
{
    if (QApplication::focusWidget() != &focusView)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    LTOVNodes::ToolDescriptor objectMode;
    // The core tells object mode by this uuid. With any other value the first three rows would
    // behave like the last two.
    objectMode.uuid = QUuid(QStringLiteral("dc819caa-fa29-45ae-882f-011057dce526"));
    LTOVNodes::ToolDescriptor other;
    other.uuid = QUuid(QStringLiteral("11111111-2222-3333-4444-555555555555"));
    struct Case
    {
        int key;
        const LTOVNodes::ToolDescriptor *descriptor;
        bool toolStays;
        bool terminated;
        int resets;
    };
    // In object mode all three keys keep the tool and reset the handle tools instead. Any other
    // tool goes away without a reset; Escape calls its terminate first, Return does not.
    const Case cases[] = {
        {Qt::Key_Escape, &objectMode, true, false, 1},
        {Qt::Key_Return, &objectMode, true, false, 1},
        {Qt::Key_Enter, &objectMode, true, false, 1},
        {Qt::Key_Escape, &other, false, true, 0},
        {Qt::Key_Return, &other, false, false, 0},
    };
    QStringList toolLog;
    for (const Case &c : cases) {
        toolLog.clear();
        auto *tool = new KeyTool(&toolLog);
        OVCoreTestAccess::setTool(core, tool, {});
        OVCoreTestAccess::setToolDescriptor(core, c.descriptor);
        const int resets = host.callCount("resetSRMTools");
        key(c.key);
        // Only the pointers are compared. The tool may already be deleted here, so it must not be
        // dereferenced.
        EXPECT_EQ(core.currentTool() == tool, c.toolStays) << c.key;
        EXPECT_EQ(toolLog.contains("terminate"), c.terminated) << c.key;
        EXPECT_EQ(host.callCount("resetSRMTools") - resets, c.resets) << c.key;
        if (c.toolStays)
            core.deactivateCurrentTool(false, false);
    }
}

TEST_F(CoreKeys, QOffersClearAllBeforeClearingTheSelection)
{
    if (QApplication::focusWidget() != &focusView)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    ASSERT_NE(selectSphere(), nullptr);
    RecordingSubscriber selector("S", &log);
    selector.consumeSelect = true;
    core.subscribe(&selector, IEventDispatcher::SelectEvents | IEventDispatcher::CommonEvents);
    key(Qt::Key_Q);
    // Key event 15 comes first, then the select event 1 for clearing everything. It has no click
    // behind it, hence no points and no current view context.
    EXPECT_EQ(log, QStringList({"S:common:15", "S:select:1"}));
    EXPECT_FALSE(selector.hadPoints);
    // The subscriber consumed the clear event, so the core leaves its own selection alone. The
    // handle tools are reset all the same.
    EXPECT_EQ(core.selectedObjects().size(), 1);
    EXPECT_EQ(host.callCount("resetSRMTools"), 1);
    EXPECT_EQ(core.currentOglContext(), nullptr);

    selector.consumeSelect = false;
    key(Qt::Key_Q);
    // Nobody consumes the event this time, so the core clears the object selection itself.
    EXPECT_TRUE(core.selectedObjects().isEmpty());
}

TEST_F(CoreKeys, KeysOutsideASceneViewAreIgnored)
{
    ASSERT_NE(selectSphere(), nullptr);
    QWidget plain;
    plain.show();
    QApplication::setActiveWindow(&plain);
    plain.setFocus();
    if (QApplication::focusWidget() != &plain)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    key(Qt::Key_Q);
    key(Qt::Key_Delete);
    EXPECT_EQ(core.selectedObjects().size(), 1);
    // An empty undo stack shows that Delete did not even record a command.
    EXPECT_EQ(core.undoStack()->count(), 0);
    EXPECT_EQ(host.callCount("resetSRMTools"), 0);
}

TEST_F(CoreKeys, DeleteRemovesOnlyDeletableUnlockedSelections)
{
    if (QApplication::focusWidget() != &focusView)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    LTNGObject *object = selectSphere();
    ASSERT_NE(object, nullptr);
    struct Case
    {
        bool canBeDeleted;
        bool unlocked;
        bool deletes;
    };
    // The object must be both deletable and unlocked. Each of the first two rows fails one
    // condition and leaves object and undo stack as they were, so the same object can serve the
    // next row.
    const Case cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    auto *graph = dynamic_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph());
    ASSERT_NE(graph, nullptr);
    // Kept as a number because the graph pointer must not be used once the deletion has gone
    // through; the lookup at the end needs only the uid.
    const int uid = graph->graphUid();
    for (const Case &c : cases) {
        object->setCanBeDeleted(c.canBeDeleted);
        if (c.unlocked)
            graph->setVisibilityFlag(LTOVNodes::VisibilityUnlocked, false);
        else
            graph->unsetVisibilityFlag(LTOVNodes::VisibilityUnlocked, false);
        EXPECT_EQ(core.selectedObjectsCanBeDeleted(), c.deletes);
        key(Qt::Key_Delete);
        EXPECT_EQ(core.undoStack()->count(), c.deletes ? 1 : 0);
        if (c.deletes)
            break; // the object is gone
    }
    EXPECT_EQ(core.tracer()->graph()->findNode(uid, true), nullptr);
    // An empty selection counts as deletable, and deleting it does nothing.
    core.setSelectedObject(nullptr);
    EXPECT_TRUE(core.selectedObjectsCanBeDeleted());
    core.deleteSelectedObjects();
    // Still the one command from the real deletion: deleting an empty selection adds no undo step.
    EXPECT_EQ(core.undoStack()->count(), 1);
}

// --- Subscribers leaving during a dispatch
// --------------------------------------------------------

TEST_F(CoreInput, SubscriberThatLeavesInsideItsHandlerIsNotCalledAgain)
{
    // Each row drives one kind of handler; the middle subscriber unsubscribes and deletes itself
    // inside it. Its neighbours still get the event once, and the freed one is never touched.
    struct Case
    {
        const char *what;
        QFlags<IEventDispatcher::EventFlag> flags;
        std::function<void(CoreInput &)> drive;
        QString before; // what the first subscriber logs
    };
    using F = IEventDispatcher;
    const Case cases[] = {
        {"common", F::CommonEvents,
            [](CoreInput &t) { move(t.core, t.view, QPoint(1, 1), Qt::NoButton); }, "A:common:11"},
        {"select", F::SelectEvents,
            [](CoreInput &t) {
                // Pixel (50, 0) misses everything. With select events alone subscribed, the
                // click's common event is not logged and the select event 2 comes first.
                press(t.core, t.view, QPoint(50, 0));
                release(t.core, t.view, QPoint(50, 0));
            },
            "A:select:2"},
        {"move", F::MoveEvents,
            [](CoreInput &t) {
                // L leaves at the activation, so the whole drag that follows runs with only A and
                // B and must not reach it again.
                t.core.setToolMode(LTOVNodes::MoveMode);
                press(t.core, t.view, QPoint(0, 0));
                move(t.core, t.view, QPoint(1, 0));
                release(t.core, t.view, QPoint(1, 0));
                t.core.setToolMode(LTOVNodes::SelectMode);
            },
            "A:move:0:" + vec(0, 0, 0)},
        {"scale", F::ScaleEvents, [](CoreInput &t) { t.core.setToolMode(LTOVNodes::ScaleMode); },
            "A:scale:0:" + vec(1, 1, 1)},
        {"rotate", F::RotateEvents, [](CoreInput &t) { t.core.setToolMode(LTOVNodes::RotateMode); },
            "A:rotate:0:" + vec(0, 0, 0) + ":0"},
        {"pivot", F::RotateEvents, [](CoreInput &t) { t.core.setToolMode(LTOVNodes::PivotMode); },
            "A:pivot:0:" + vec(0, 0, 0)},
    };
    for (const Case &c : cases) {
        OVCore *core = &this->core;
        // Done before this row's subscribers exist, so they see nothing of it. Without it a row
        // would start in the mode the previous one left.
        core->setToolMode(LTOVNodes::SelectMode);
        RecordingSubscriber a("A", &log), b("B", &log);
        auto *leaving = new RecordingSubscriber("L", &log);
        // With a handle mode L also becomes the handle owner in the rows with handle flags, so the
        // core loses its owner in the middle of a dispatch.
        leaving->supported = IEventSubscriber::SrmMove;
        leaving->hook = [core, leaving]() {
            // Unsubscribing has to come before the delete, or the core's list would keep a pointer
            // to freed memory. Nothing after the delete may use the subscriber.
            core->unsubscribe(leaving);
            delete leaving;
        };
        // Subscribed in reverse, so the calls run A, L, B and the one that leaves has a neighbour
        // on each side.
        core->subscribe(&b, c.flags);
        core->subscribe(leaving, c.flags);
        core->subscribe(&a, c.flags);
        log.clear();
        c.drive(*this);
        // Stops the test before the indexed reads below if one of the three entries is missing.
        ASSERT_GE(log.size(), 3) << c.what;
        EXPECT_EQ(log.at(0), c.before) << c.what;
        EXPECT_TRUE(log.at(1).startsWith("L:")) << c.what;
        EXPECT_EQ(log.count(log.at(1)), 1) << c.what;
        EXPECT_EQ(log.filter(QRegularExpression("^L:")).size(), 1) << c.what;
        // A and B must have received the first event equally often, so B is neither skipped nor
        // called twice when the entry before it vanishes.
        EXPECT_EQ(log.count(c.before), log.count(QString(c.before).replace("A:", "B:"))) << c.what;
        EXPECT_EQ(core->numSubscribers(AllEvents), 2) << c.what;
        // Both live only for this row, so they must leave the list before they are destroyed.
        core->unsubscribe(&a);
        core->unsubscribe(&b);
    }
}

TEST_F(CoreInput, SubscriberThatRemovesAnotherOneSkipsIt)
{
    RecordingSubscriber a("A", &log), b("B", &log), c("C", &log);
    core.subscribe(&c, IEventDispatcher::CommonEvents);
    core.subscribe(&b, IEventDispatcher::CommonEvents);
    core.subscribe(&a, IEventDispatcher::CommonEvents);
    // A is called first and removes B while B is still waiting for its turn. The dispatch has to
    // notice that and go on with C.
    a.hook = [this, &b]() { core.unsubscribe(&b); };
    move(core, view, QPoint(1, 1), Qt::NoButton);
    EXPECT_EQ(log, QStringList({"A:common:11", "C:common:11"}));
    // A newcomer subscribed during a dispatch waits for the next event.
    RecordingSubscriber d("D", &log);
    // D goes to the front of the list while the core is working through it. It must neither get
    // this event nor make A or C receive it twice.
    a.hook = [this, &d]() { core.subscribe(&d, IEventDispatcher::CommonEvents); };
    log.clear();
    move(core, view, QPoint(1, 1), Qt::NoButton);
    EXPECT_EQ(log, QStringList({"A:common:11", "C:common:11"}));
    // The hook refers to d, which is destroyed before a, so it is dropped along with d's
    // subscription.
    a.hook = nullptr;
    core.unsubscribe(&d);
}

} // namespace
