/*
 * Drives the camera tool with the drag events a host would send and checks the camera, the undo
 * stack and the tool's own state after them. The fixture puts a camera into an object graph, and
 * fakes take the place of the event dispatcher and the host callback. A drag runs from a start
 * over updates to an end: updates change the camera at once, and the end hands one undo command to
 * the callback, which pushes it on a stack. Escape ends a drag without a command and puts the
 * start values back.
 */
#include "cameratool.h"
#include "cameratoolundo.h"
#include "nodecamera.h"

#include "lton_manipulatordrawer.h"
#include "lton_nodegraph.h"
#include "lton_oglcontext.h"
#include "lton_oglelement.h"

#include <QUndoStack>

#include "tracertestutil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace LTTracer;
using LTOVNodes::EventContext;
using LTOVNodes::IEventDispatcher;
using LTOVNodes::IEventSubscriber;
using VAZevir::Point;
using VAZevir::Vector;
using TracerTest::expectPoint;
using TracerTest::expectVector;

namespace {

constexpr float Tolerance = 1e-4f;

void expectState(const CameraTool::State &actual, const CameraTool::State &expected)
{
    expectPoint(actual.position, expected.position);
    expectPoint(actual.looksAt, expected.looksAt);
    expectVector(actual.upDirection, expected.upDirection);
    EXPECT_NEAR(actual.viewAngle, expected.viewAngle, Tolerance);
}

// Records who subscribed with which flags.
class FakeDispatcher : public IEventDispatcher
{
public:
    void subscribe(IEventSubscriber *subscriber, QFlags<EventFlag> flags) override
    {
        subscribed = subscriber;
        subscribedFlags = int(flags);
    }
    // Counts calls even when the argument isn't the current subscriber, so a tool that
    // unsubscribes twice shows up as 2.
    void unsubscribe(IEventSubscriber *subscriber) override
    {
        if (subscriber == subscribed)
            subscribed = nullptr;
        ++unsubscribes;
    }
    LTOVNodes::ToolMode toolMode() const override { return LTOVNodes::MoveMode; }
    LTOVNodes::TransformCenter transformCenter() const override
    {
        return LTOVNodes::SelectionCenter;
    }
    int snapFlags() const override { return 0; }
    bool worldSpaceTrans() const override { return true; }
    IEventSubscriber *srmSubscriber() const override { return subscribed; }
    const LTOVNodes::OglContext *currentOglContext() const override { return nullptr; }
    void updateBoxes() override { }
    Point snapPoint(const Point &p, const Vector &d, const float *, float *,
        LTOVNodes::TransformPath **, const QList<LTOVNodes::OVNodeGraph *> *) const override
    {
        return p + d;
    }
    Point snapPointAlongDelta(const Point &p, const Vector &d, const float *, float *,
        LTOVNodes::TransformPath **, const QList<LTOVNodes::OVNodeGraph *> *) const override
    {
        return p + d;
    }
    void setSnapPoints(const QList<Point> &) override { }
    bool findClosestObject(
        const VAZevir::Ray &, HitRecord &, QFlags<LTOVNodes::VisibilityFlags>) const override
    {
        return false;
    }

    IEventSubscriber *subscribed = nullptr;
    int subscribedFlags = 0;
    int unsubscribes = 0;
};

// The host's callback: pushes the steps on an undo stack, as the application does.
class FakeCallback : public LTOVNodes::IToolCallback
{
public:
    int showDialog(const LTOVNodes::ToolDialog &) override { return -1; }
    int hideDialog(int) override { return -1; }
    VAZevir::StatusObserver *getProgressDialog(const QString &) override { return nullptr; }
    // QUndoStack::push takes ownership of the command and calls its redo() at once, so redo must
    // do no harm to a camera that already has the final values. A null command carries no step and
    // is skipped.
    void notifyChange(QUndoCommand *command) override
    {
        if (command)
            stack.push(command);
    }
    void redrawScene() override { }
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *) override { }
    QList<QBuffer *> &copyBuffers() override { return buffers; }
    void setCopyBuffers(const QList<QBuffer *> &list) override { buffers = list; }

    QUndoStack stack;
    QList<QBuffer *> buffers;
};

// A manipulator caught in the middle of a drag.
class DraggedManipulator : public LTOVNodes::ISrmDrawer
{
public:
    explicit DraggedManipulator(LTOVNodes::OglContext *context)
        : ISrmDrawer(context, nullptr)
    {
        m_state = 2;
    }
    LTOVNodes::IOglElement **elements() override { return nullptr; }
    const LTOVNodes::IOglElement *const *elements() const override { return nullptr; }
    const int *elementStates() const override { return nullptr; }
    void drawElements(const VAZevir::Ray &, bool) override { }
};

// A root with one object graph holding the camera at (0, -5, 2), looking at (0, 0.01, 0), up
// +z, 65 degrees; the tool is made for the object graph.
class CameraToolTest : public ::testing::Test
{
protected:
    // Also called by some tests themselves, once per case. Each call adds another graph and camera
    // to the same root and points object and camera at the new ones, so a case starts from an
    // unmoved camera; the root and the undo stack are not reset.
    void SetUp() override
    {
        object = root.addSubGraph(-1);
        camera = new NodeCamera(0);
        object->addNode(camera, -1);
        root.updateTransPaths();
        camera->applySettings(
            Point(0.0f, -5.0f, 2.0f), Point(0.0f, 0.01f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 65.0f);
        start = CameraTool::readState(camera);
    }

    // The mode is set on the camera before the tool is built, as the tool's constructor gets no
    // mode of its own. reset() destroys an earlier tool only after the new one exists, so the
    // loops release theirs first to keep two tools from being subscribed at once.
    void makeTool(int mode)
    {
        camera->cameraToolParams()->setListParam(QStringLiteral("adjustmentMode"), mode);
        ASSERT_EQ(camera->adjustmentMode(), mode);
        tool.reset(new CameraTool({object}, &dispatcher, &callback, nullptr));
        start = CameraTool::readState(camera);
    }

    // Keeps the up direction and view angle of the start; tests that change those set them on the
    // result.
    CameraTool::State stateWith(const Point &position, const Point &looksAt) const
    {
        CameraTool::State s = start;
        s.position = position;
        s.looksAt = looksAt;
        return s;
    }

    // Members are destroyed in reverse order: the tool goes while the dispatcher it unsubscribes
    // from and the camera in the graph still exist, then the undo stack, then the graphs. Moving
    // root or dispatcher below tool would break this.
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object = nullptr;
    NodeCamera *camera = nullptr;
    FakeDispatcher dispatcher;
    FakeCallback callback;
    std::unique_ptr<CameraTool> tool;
    CameraTool::State start;
};

} // namespace

TEST_F(CameraToolTest, StatusOffersTheToolOnlyForTheGraphThatHoldsTheCamera)
{
    VAZevir::IParameterContainer *params = nullptr;
    LTOVNodes::OVNodeGraph other(nullptr, nullptr);
    struct Case
    {
        const char *name;
        QList<const LTOVNodes::OVNodeGraph *> graphs;
        // 2 offers the tool and 0 refuses it. The graph must be the single one given and hold the
        // camera directly; root fails because its camera sits one level down.
        int expected;
    };
    const Case cases[] = {
        {"no graph", {}, 0},
        {"two graphs", {object, &other}, 0},
        {"camera only in a sub-graph", {&root}, 0},
        {"graph without camera", {&other}, 0},
        {"the camera's graph", {object}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An arbitrary non-null address that is compared but not dereferenced. It shows that
        // status() writes null when it refuses, instead of leaving the caller's old pointer in
        // place.
        params = reinterpret_cast<VAZevir::IParameterContainer *>(&other);
        EXPECT_EQ(CameraTool::status(c.graphs, &params), c.expected);
        EXPECT_EQ(params, c.expected == 2 ? camera->cameraToolParams() : nullptr);
        EXPECT_EQ(CameraTool::status(c.graphs, nullptr), c.expected);
    }
}

TEST_F(CameraToolTest, ToolBindsToCameraAndSubscribes)
{
    EXPECT_EQ(CameraTool::create({}, &dispatcher, &callback, nullptr), nullptr);
    makeTool(NodeCamera::CameraPosition);
    EXPECT_EQ(tool->boundCamera(), camera);
    EXPECT_EQ(camera->activeTool(), tool.get());
    EXPECT_EQ(dispatcher.subscribed, tool.get());
    // Common, scale, rotate and move events: 1 + 4 + 8 + 16; no select events.
    EXPECT_EQ(dispatcher.subscribedFlags, 29);
    EXPECT_EQ(int(tool->srmToolsSupported()), 7);
    EXPECT_EQ(tool->srmControlState()->scale.elementMask, 6);
    EXPECT_EQ(tool->srmControlState()->rotate.elementMask, -1);
    EXPECT_NE(tool->srmControlState()->move.offset, nullptr);
    EXPECT_EQ(tool->contextMenuParams(), camera->cameraToolParams());
    QList<LTOVNodes::OVNodeGraph *> graphs;
    EXPECT_EQ(tool->activeStatus(&graphs, false), 1);
    EXPECT_EQ(graphs, QList<LTOVNodes::OVNodeGraph *>({object}));

    // Destroying the tool must undo both links made when it was built: the camera's pointer to it,
    // which would otherwise dangle, and the subscription, which has to be dropped exactly once.
    tool.reset();
    EXPECT_EQ(camera->activeTool(), nullptr);
    EXPECT_EQ(dispatcher.subscribed, nullptr);
    EXPECT_EQ(dispatcher.unsubscribes, 1);
}

TEST_F(CameraToolTest, MoveDragMovesWhatTheModeSays)
{
    // Start (0, -5, 2) -> (0, 0.01, 0); a drag by (1, 0, 0).
    const Point p1(1.0f, -5.0f, 2.0f);
    const Point l1(1.0f, 0.01f, 0.0f);
    const Point p0(0.0f, -5.0f, 2.0f);
    const Point l0(0.0f, 0.01f, 0.0f);
    struct Case
    {
        int mode;
        Point position;
        Point looksAt;
    };
    // The same drag by +1 in x moves the eye alone, the target alone, or both. Moving both keeps
    // the view vector at (0, 5.01, -2).
    const Case cases[] = {
        {NodeCamera::CameraPosition, p1, l0},
        {NodeCamera::CameraTarget, p0, l1},
        {NodeCamera::FixedViewDirection, p1, l1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        SetUp();
        makeTool(c.mode);
        // The stack goes on filling over the cases, so the new command is found at the index of
        // the old count.
        const int steps = callback.stack.count();
        EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f)));
        EXPECT_TRUE(tool->isDragging());
        // Steps are measured from the start: the second one replaces the first.
        EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveUpdate, Vector(3.0f, 0.0f, 0.0f)));
        // A tool that added up the steps would end at x = 4 here instead of 1.
        EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveUpdate, Vector(1.0f, 0.0f, 0.0f)));
        expectState(CameraTool::readState(camera), stateWith(c.position, c.looksAt));
        EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveEnd, Vector(1.0f, 0.0f, 0.0f)));
        EXPECT_FALSE(tool->isDragging());
        ASSERT_EQ(callback.stack.count(), steps + 1);
        EXPECT_EQ(callback.stack.command(steps)->text(), QStringLiteral("Move Camera"));
        // Pushing ran redo, which found the values in place.
        expectState(CameraTool::readState(camera), stateWith(c.position, c.looksAt));
        tool.reset();
    }
}

TEST_F(CameraToolTest, ScaleDragChangesDistanceOrViewAngle)
{
    // Distance: start P = (0, -5, 2), L = (0, 0.01, 0), L - P = (0, 5.01, -2).
    // Mode 0, scale.y 4: P' = L + (P - L) / 2 = (0, -2.495, 1).
    // Mode 1, scale.y 4: L' = P + (L - P) * 2 = (0, 5.02, -2).
    // Mode 0, scale (1, 1.2, 1.1): dy 0.2 > dz 0.1, distance: P' = L + (P - L) / sqrt(1.2).
    // Mode 0, scale (1, 1.1, 1.1): tie, distance: P' = L + (P - L) / sqrt(1.1).
    // Any mode, scale (1, 1, 0.5): dz 0.5 > dy 0, view angle 65 * 0.5 = 32.5.
    const float r12 = 1.0f / std::sqrt(1.2f);
    // Distance goes with the square root of the y factor: divided by sqrt(y) when the eye moves,
    // multiplied by it when the target does. For y = 1.2 the eye's factor is 0.91287, so the eye
    // lands at (0, -4.5635, 1.8257).
    const float r11 = 1.0f / std::sqrt(1.1f);
    struct Case
    {
        const char *name;
        int mode;
        // Three scale factors held in a Point, with 1 meaning no change. Whichever of y and z is
        // farther from 1 picks what the drag does; x stays 1 in these cases.
        Point scale;
        Point position;
        Point looksAt;
        float viewAngle;
        const char *stepName;
    };
    const Case cases[] = {
        {"closer", NodeCamera::CameraPosition, Point(1.0f, 4.0f, 1.0f), Point(0.0f, -2.495f, 1.0f),
            Point(0.0f, 0.01f, 0.0f), 65.0f, "Change View Distance"},
        {"farther target", NodeCamera::CameraTarget, Point(1.0f, 4.0f, 1.0f),
            Point(0.0f, -5.0f, 2.0f), Point(0.0f, 5.02f, -2.0f), 65.0f, "Change View Distance"},
        {"y wins", NodeCamera::CameraPosition, Point(1.0f, 1.2f, 1.1f),
            Point(0.0f, 0.01f - 5.01f * r12, 2.0f * r12), Point(0.0f, 0.01f, 0.0f), 65.0f,
            "Change View Distance"},
        {"tie is distance", NodeCamera::CameraPosition, Point(1.0f, 1.1f, 1.1f),
            Point(0.0f, 0.01f - 5.01f * r11, 2.0f * r11), Point(0.0f, 0.01f, 0.0f), 65.0f,
            "Change View Distance"},
        {"view angle", NodeCamera::FixedViewDirection, Point(1.0f, 1.0f, 0.5f),
            Point(0.0f, -5.0f, 2.0f), Point(0.0f, 0.01f, 0.0f), 32.5f, "Change View Angle"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        makeTool(c.mode);
        const int steps = callback.stack.count();
        EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleStart, Point(1.0f, 1.0f, 1.0f)));
        // The scale handles stay where the drag started.
        const Vector *centre = tool->srmControlState()->scale.offset;
        ASSERT_NE(centre, nullptr);
        EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleUpdate, c.scale));
        // Compares addresses, not values: during the drag the tool hands out a centre of its own
        // that stays put. Otherwise the handles would shift under the mouse while the camera
        // moves.
        EXPECT_EQ(tool->srmControlState()->scale.offset, centre);
        CameraTool::State expected = stateWith(c.position, c.looksAt);
        expected.viewAngle = c.viewAngle;
        expectState(CameraTool::readState(camera), expected);
        EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleEnd, c.scale));
        ASSERT_EQ(callback.stack.count(), steps + 1);
        EXPECT_EQ(callback.stack.command(steps)->text(), QLatin1String(c.stepName));
        EXPECT_NE(tool->srmControlState()->scale.offset, centre);
        tool.reset();
    }
}

TEST_F(CameraToolTest, ScaleStepsThatCannotApplyChangeNothing)
{
    makeTool(NodeCamera::CameraPosition);
    EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleStart, Point(1.0f, 1.0f, 1.0f)));
    // A factor of zero or below has no distance; a view angle beyond 179.9 is refused.
    EXPECT_FALSE(tool->scaleEvent(LTOVNodes::ScaleUpdate, Point(1.0f, 0.0f, 1.0f)));
    EXPECT_FALSE(tool->scaleEvent(LTOVNodes::ScaleUpdate, Point(1.0f, -4.0f, 1.0f)));
    // A false result means the step was refused as a whole; the camera must still hold the start
    // values, not a partly applied or NaN position.
    expectState(CameraTool::readState(camera), start);
    EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleEnd, Point(1.0f, 1.0f, 1.0f)));

    EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleStart, Point(1.0f, 1.0f, 1.0f)));
    // 65 * 3 = 195 degrees, beyond the limit of 179.9.
    EXPECT_FALSE(tool->scaleEvent(LTOVNodes::ScaleUpdate, Point(1.0f, 1.0f, 3.0f)));
    expectState(CameraTool::readState(camera), start);
    // An end without a step that decided the kind is named for the view angle.
    EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleEnd, Point(1.0f, 1.0f, 1.0f)));
    // Both drags push a command although nothing moved. The refused y steps were still enough to
    // name the first one for the distance.
    ASSERT_EQ(callback.stack.count(), 2);
    EXPECT_EQ(callback.stack.command(0)->text(), QStringLiteral("Change View Distance"));
    EXPECT_EQ(callback.stack.command(1)->text(), QStringLiteral("Change View Angle"));
}

TEST_F(CameraToolTest, RotateDragTurnsViewAndUp)
{
    // v = L - P = (0, 5.01, -2).
    // 90 degrees about z turns (x, y, z) into (-y, x, z): v' = (-5.01, 0, -2); up stays +z.
    //   Camera Target: P' = L - v' = (5.01, 0.01, 2).
    //   Camera Position: L' = P + v' = (-5.01, -5, 0).
    // 90 degrees about x turns (x, y, z) into (x, -z, y): v' = (0, 2, 5.01); up +z -> (0, -1, 0).
    //   Fixed View Direction: L' = P + v' = (0, -3, 7.01).
    struct Case
    {
        const char *name;
        int mode;
        Vector axis;
        Point position;
        Point looksAt;
        Vector up;
    };
    // The mode picks the fixed end. With Camera Target the eye circles the look-at point, and with
    // the other two the look-at point circles the eye; the view length sqrt(5.01^2 + 2^2) = 5.394
    // is kept.
    const Case cases[] = {
        {"orbit the target", NodeCamera::CameraTarget, Vector(0.0f, 0.0f, 1.0f),
            Point(5.01f, 0.01f, 2.0f), Point(0.0f, 0.01f, 0.0f), Vector(0.0f, 0.0f, 1.0f)},
        {"turn the view", NodeCamera::CameraPosition, Vector(0.0f, 0.0f, 1.0f),
            Point(0.0f, -5.0f, 2.0f), Point(-5.01f, -5.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)},
        {"tilt the view", NodeCamera::FixedViewDirection, Vector(1.0f, 0.0f, 0.0f),
            Point(0.0f, -5.0f, 2.0f), Point(0.0f, -3.0f, 7.01f), Vector(0.0f, -1.0f, 0.0f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        makeTool(c.mode);
        const int steps = callback.stack.count();
        EXPECT_TRUE(tool->rotateEvent(LTOVNodes::RotateStart, c.axis, 0.0f));
        EXPECT_TRUE(tool->rotateEvent(LTOVNodes::RotateUpdate, c.axis, 90.0f));
        CameraTool::State expected = stateWith(c.position, c.looksAt);
        // The up direction turns with the view; otherwise tilting by 90 degrees about x would
        // leave the view (0, 2, 5.01) close to an up direction of +z.
        expected.upDirection = c.up;
        expectState(CameraTool::readState(camera), expected);
        EXPECT_TRUE(tool->rotateEvent(LTOVNodes::RotateEnd, c.axis, 90.0f));
        ASSERT_EQ(callback.stack.count(), steps + 1);
        EXPECT_EQ(callback.stack.command(steps)->text(), QStringLiteral("Rotate Camera"));
        tool.reset();
    }
}

// A false return tells the host that the event wasn't used. Updates and ends need a start first;
// an end taken here would push a command for a drag that did not happen.
TEST_F(CameraToolTest, EventsOutsideADragAreNotTaken)
{
    makeTool(NodeCamera::CameraPosition);
    EXPECT_FALSE(tool->moveEvent(LTOVNodes::MoveUpdate, Vector(1.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(tool->moveEvent(LTOVNodes::MoveEnd, Vector(1.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(tool->scaleEvent(LTOVNodes::ScaleEnd, Point(1.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(tool->rotateEvent(LTOVNodes::RotateUpdate, Vector(0.0f, 0.0f, 1.0f), 10.0f));
    EXPECT_FALSE(tool->moveEvent(LTOVNodes::MoveActivate, Vector(1.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(tool->moveEvent(LTOVNodes::MoveDeactivate, Vector(1.0f, 0.0f, 0.0f)));
    // Escape while idle lets the host deactivate the tool.
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::EscapeKey, EventContext(true), nullptr));
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::ReturnKey, EventContext(true), nullptr));
    expectState(CameraTool::readState(camera), start);
    EXPECT_EQ(callback.stack.count(), 0);
}

TEST_F(CameraToolTest, EscapeRestoresWithoutAnUndoStep)
{
    makeTool(NodeCamera::FixedViewDirection);
    LTOVNodes::OglContext context;
    DraggedManipulator manipulator(&context);
    context.srmDrawer = &manipulator;
    // Serves as a non-null marker and nothing more: the object isn't an IOglElement, so nothing
    // may be called through this pointer. The tool is expected to clear it.
    context.activeElement = reinterpret_cast<LTOVNodes::IOglElement *>(&manipulator);

    // One drag of each kind, each cancelled.
    EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveUpdate, Vector(0.0f, 2.0f, 1.0f)));
    // True here, unlike Escape while idle: the cancel uses up the key, so the host has no reason
    // to deactivate the tool.
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::EscapeKey, EventContext(true), &context));
    expectState(CameraTool::readState(camera), start);
    EXPECT_FALSE(tool->isDragging());
    // The view's manipulator drag ended with it.
    EXPECT_EQ(manipulator.state(), 0);
    EXPECT_EQ(context.activeElement, nullptr);

    EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleStart, Point(1.0f, 1.0f, 1.0f)));
    const Vector *frozen = tool->srmControlState()->scale.offset;
    // Doubles the view angle to 130 degrees, below the limit of 179.9, so the step is applied and
    // there is something to restore.
    EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleUpdate, Point(1.0f, 1.0f, 2.0f)));
    // Escape must also work without a context; there is then no manipulator to reset.
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::EscapeKey, EventContext(true), nullptr));
    expectState(CameraTool::readState(camera), start);
    EXPECT_NE(tool->srmControlState()->scale.offset, frozen);

    EXPECT_TRUE(tool->rotateEvent(LTOVNodes::RotateStart, Vector(1.0f, 0.0f, 0.0f), 0.0f));
    EXPECT_TRUE(tool->rotateEvent(LTOVNodes::RotateUpdate, Vector(1.0f, 0.0f, 0.0f), 45.0f));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::EscapeKey, EventContext(true), nullptr));
    expectState(CameraTool::readState(camera), start);

    // The values are restored without going through the callback; a command here would give the
    // user an undo step that changes nothing.
    EXPECT_EQ(callback.stack.count(), 0);
    // A drag step after the cancel is not taken.
    EXPECT_FALSE(tool->moveEvent(LTOVNodes::MoveUpdate, Vector(1.0f, 0.0f, 0.0f)));
}

TEST_F(CameraToolTest, UndoAndRedoApplyTheDragValues)
{
    makeTool(NodeCamera::CameraPosition);
    tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
    tool->moveEvent(LTOVNodes::MoveUpdate, Vector(0.0f, 0.0f, 1.0f));
    tool->moveEvent(LTOVNodes::MoveEnd, Vector(0.0f, 0.0f, 1.0f));
    const CameraTool::State moved = stateWith(Point(0.0f, -5.0f, 3.0f), start.looksAt);
    ASSERT_EQ(callback.stack.count(), 1);

    // The command needs the values from both ends of the drag: undo sets the first, redo the
    // second, without replaying the events.
    callback.stack.undo();
    expectState(CameraTool::readState(camera), start);
    callback.stack.redo();
    expectState(CameraTool::readState(camera), moved);
}

TEST_F(CameraToolTest, UndoAfterTheCameraWasDeletedChangesNothing)
{
    makeTool(NodeCamera::CameraPosition);
    tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
    tool->moveEvent(LTOVNodes::MoveUpdate, Vector(0.0f, 0.0f, 1.0f));
    tool->moveEvent(LTOVNodes::MoveEnd, Vector(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(callback.stack.count(), 1);
    // Borrowed: the stack still owns the command, so it must stay on the stack while step is in
    // use.
    const auto *step = dynamic_cast<const CameraToolUndo *>(callback.stack.command(0));
    ASSERT_NE(step, nullptr);
    // The command looks the camera up when asked instead of trusting a stored pointer, which is
    // what makes the null result further down possible.
    EXPECT_EQ(step->findCamera(), camera);

    // Another camera of the scene, which the step must leave alone.
    LTOVNodes::OVNodeGraph *otherObject = root.addSubGraph(-1);
    auto *other = new NodeCamera(0);
    otherObject->addNode(other, -1);
    // The test rests on distinct ids: with equal ones, a lookup by id could find this camera in
    // place of the removed one.
    ASSERT_NE(other->graphUid(), camera->graphUid());
    const CameraTool::State otherState = CameraTool::readState(other);

    // The host removes the tool before the node goes; the step stays on the stack.
    tool.reset();
    ASSERT_EQ(object->removeNode(camera), 0);
    camera = nullptr;
    EXPECT_EQ(step->findCamera(), nullptr);
    // Undo comes first because the command is in its done state. The sequence runs both directions
    // without a camera to act on.
    callback.stack.undo();
    callback.stack.redo();
    callback.stack.undo();
    expectState(CameraTool::readState(other), otherState);
}
