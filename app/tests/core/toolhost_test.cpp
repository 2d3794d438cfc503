// The core as the host of the tool protocol, checked as tools see it: event delivery to
// subscribers, the start of a tool row with its default sub-tool, the deactivation check and the
// removal of tools, and the points that come with each kind of select event, in world space and
// in a subscriber's object space. Each edge case is one row of a table, run on a fresh core.

#include "coretestsupport.h"
#include "eventrecorder.h"

#include "ovcore.h"

#include "ltf_ngobject.h"

#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "ltu_params_container.h"
#include "ltu_transform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

using namespace CoreTest;
using LTOVNodes::IEventDispatcher;
using LTOVNodes::ToolDescriptor;

namespace {

class ToolHostFixture;
// The fixture of the running case: the tools and their rows write to its log.
ToolHostFixture *current = nullptr;

// A tool that subscribes to nothing and writes its life to the case's log: "<name>:created",
// ":terminate", ":final" (the last activeStatus), ":deleted".
class ProtocolTool : public LTOVNodes::ITool
{
public:
    ProtocolTool(
        const QString &name, int active, VAZevir::IParameterContainer *params = nullptr);
    ~ProtocolTool() override;
    int activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const override;
    bool terminate() override;

    QString name;
    int active;
    // The container the tool was made with; it reads it in its destructor, as tools that
    // registered a callback on it do.
    VAZevir::IParameterContainer *params;
};

// A container a row's status function hands out; "<row>:container deleted" when it goes.
class LoggedContainer : public VAZevir::ParameterContainer
{
public:
    explicit LoggedContainer(const QString &row);
    ~LoggedContainer() override;
};

// The rows of the cases: the tool each makes (its name and activeStatus) and the status its row
// answers; the main row's status is the case's mainStatus, and it hands out no container.
enum RowKind { Main, Applicable, Default, OneShot };
struct RowSpec
{
    const char *name;
    int active;
    int status;
};
const RowSpec rowSpecs[] = {{"Main", 1, 0}, {"Applicable", 1, 1}, {"Default", 1, 2}, {"OneShot", 0, 2}};

template<RowKind Kind>
LTOVNodes::ITool *createRowTool(const QList<LTOVNodes::OVNodeGraph *> &, IEventDispatcher *,
    LTOVNodes::IToolCallback *, VAZevir::IParameterContainer *params)
{
    return new ProtocolTool(QLatin1String(rowSpecs[Kind].name), rowSpecs[Kind].active, params);
}

template<RowKind Kind>
int rowStatus(const QList<const LTOVNodes::OVNodeGraph *> &, VAZevir::IParameterContainer **out);

template<RowKind Kind>
ToolDescriptor row(int autoActivate)
{
    ToolDescriptor descriptor;
    descriptor.name = QLatin1String(rowSpecs[Kind].name);
    descriptor.autoActivate = autoActivate;
    descriptor.create = &createRowTool<Kind>;
    descriptor.status = &rowStatus<Kind>;
    return descriptor;
}

class ToolHostFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        current = this;
        pane = host.addPane(0);
        view = pane->view.get();
        // Pixel (x, y) looks along +y from (x, -5, -y).
        view->useOrthographicRays(VAZevir::Point(0.0f, -5.0f, 0.0f),
            VAZevir::Vector(1.0f, 0.0f, 0.0f), VAZevir::Vector(0.0f, 0.0f, 1.0f),
            VAZevir::Vector(0.0f, 1.0f, 0.0f));
        view->isPerspective = true;

        // A main row whose sub-table has a row that would start by itself but only applies, a
        // default sub-tool and a one-shot one (shortcut J); every sub-row's status function hands
        // out a container of its own.
        applicableRow = row<Applicable>(1);
        defaultRow = row<Default>(1);
        oneShotRow = row<OneShot>(0);
        oneShotRow.shortcut = QKeySequence(Qt::Key_J);
        subRows[0] = applicableRow;
        subRows[1] = defaultRow;
        subRows[2] = oneShotRow;
        mainRow = row<Main>(0);
        mainRow.subTools = subRows;
    }
    void TearDown() override
    {
        core.deactivateCurrentTool(false, false);
        QCoreApplication::processEvents();
        current = nullptr;
    }

    // The small scene with its sphere (radius 1 at the origin, on the ray of pixel (0, 0)).
    QList<LTNGObject *> sphereObject()
    {
        makeSmallScene(core);
        core.updateAfterChangingGraph(nullptr);
        return core.objectList().mid(0, 1);
    }
    // The main row started on the sphere, as the tool browser starts it.
    void startMainTool()
    {
        const QList<LTNGObject *> objects = sphereObject();
        core.setSelectedObjects(objects);
        core.activateTool(&mainRow, objects, false, nullptr, false);
    }
    // The running tools by name, as one log line.
    void logTools()
    {
        auto nameOf = [](LTOVNodes::ITool *tool) {
            auto *known = dynamic_cast<ProtocolTool *>(tool);
            return known ? known->name : QStringLiteral("none");
        };
        log.append(QStringLiteral("tool:%1 sub:%2")
                       .arg(nameOf(core.currentTool()), nameOf(core.currentSubTool())));
    }
    // A key in a scene view that holds the focus; false when the platform gives no focus.
    bool key(int code)
    {
        if (!focus) {
            focus.reset(new FocusSceneView);
            focus->show();
            QApplication::setActiveWindow(focus.get());
            focus->setFocus();
        }
        if (QApplication::focusWidget() != focus.get())
            return false;
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        core.keyPress(&event);
        return true;
    }

    FakeCoreHost host;
    FakeWorkspacePane *pane = nullptr;
    FakeSceneView *view = nullptr;
    OVCore core {&host};
    QStringList log;
    int mainStatus = 2;
    bool skipped = false;
    ToolDescriptor applicableRow;
    ToolDescriptor defaultRow;
    ToolDescriptor oneShotRow;
    ToolDescriptor subRows[4];
    ToolDescriptor mainRow;
    std::unique_ptr<FocusSceneView> focus;
};

template<RowKind Kind>
int rowStatus(const QList<const LTOVNodes::OVNodeGraph *> &, VAZevir::IParameterContainer **out)
{
    if (Kind == Main) {
        if (out)
            *out = nullptr;
        return current->mainStatus;
    }
    if (out)
        *out = new LoggedContainer(QLatin1String(rowSpecs[Kind].name));
    return rowSpecs[Kind].status;
}

ProtocolTool::ProtocolTool(const QString &name, int active, VAZevir::IParameterContainer *params)
    : name(name)
    , active(active)
    , params(params)
{
    current->log.append(name + QStringLiteral(":created"));
}

ProtocolTool::~ProtocolTool()
{
    if (params)
        params->removeFromParamCallbacks(this);
    if (current)
        current->log.append(name + QStringLiteral(":deleted"));
}

LoggedContainer::LoggedContainer(const QString &row)
    : VAZevir::ParameterContainer(row, QString())
{ }

LoggedContainer::~LoggedContainer()
{
    if (current)
        current->log.append(name() + QStringLiteral(":container deleted"));
}

int ProtocolTool::activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(graphs)
    if (closing)
        current->log.append(name + QStringLiteral(":final"));
    return active;
}

bool ProtocolTool::terminate()
{
    current->log.append(name + QStringLiteral(":terminate"));
    return true;
}

class ToolHostProtocol : public ToolHostFixture, public ::testing::WithParamInterface<int>
{ };

// One edge case: what it does and the log it must leave.
struct ProtocolCase
{
    const char *name;
    void (*run)(ToolHostFixture &t);
    QStringList expected;
};

const ProtocolCase protocolCases[] = {
    {"ResubscribingKeepsThePlace",
        [](ToolHostFixture &t) {
            RecordingSubscriber a("A", &t.log), b("B", &t.log), c("C", &t.log);
            t.core.subscribe(&a, IEventDispatcher::CommonEvents);
            t.core.subscribe(&b, IEventDispatcher::CommonEvents);
            t.core.subscribe(&c, IEventDispatcher::CommonEvents);
            // C, B, A; A asks for more, C for select events only: neither moves.
            t.core.subscribe(&a, IEventDispatcher::CommonEvents | IEventDispatcher::SelectEvents);
            t.core.subscribe(&c, IEventDispatcher::SelectEvents);
            move(t.core, t.view, QPoint(1, 1), Qt::NoButton);
            for (RecordingSubscriber *s : {&a, &b, &c})
                t.core.unsubscribe(s);
        },
        {"B:common:11", "A:common:11"}},
    {"AConsumedClickStopsTheSelectEventAndTheSelection",
        [](ToolHostFixture &t) {
            t.sphereObject();
            RecordingSubscriber s("S", &t.log);
            s.consumeCommon = {LTOVNodes::Click};
            t.core.subscribe(&s, IEventDispatcher::CommonEvents | IEventDispatcher::SelectEvents);
            press(t.core, t.view, QPoint(0, 0));
            release(t.core, t.view, QPoint(0, 0));
            t.log.append(QStringLiteral("selected:%1").arg(t.core.selectedObjects().size()));
            // The same click, not consumed, selects the sphere.
            s.consumeCommon.clear();
            press(t.core, t.view, QPoint(0, 0));
            release(t.core, t.view, QPoint(0, 0));
            t.log.append(QStringLiteral("selected:%1").arg(t.core.selectedObjects().size()));
            t.core.unsubscribe(&s);
        },
        {"S:common:0", "selected:0", "S:common:0", "S:select:2", "selected:1"}},
    {"ContextMenuReachesEveryCommonSubscriber",
        [](ToolHostFixture &t) {
            RecordingSubscriber a("A", &t.log), b("B", &t.log), s("S", &t.log);
            a.consumeCommon = b.consumeCommon = {LTOVNodes::ContextMenu};
            t.core.subscribe(&a, IEventDispatcher::CommonEvents);
            t.core.subscribe(&s, IEventDispatcher::SelectEvents);
            t.core.subscribe(&b, IEventDispatcher::CommonEvents);
            QMouseEvent right(QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton,
                Qt::RightButton, Qt::NoModifier);
            t.core.sceneViewContextMenu(&right, t.view);
            for (RecordingSubscriber *r : {&a, &b, &s})
                t.core.unsubscribe(r);
        },
        {"B:common:16", "A:common:16"}},
    {"EscapeEndsTheSubToolFirstAndThenTheTool",
        [](ToolHostFixture &t) {
            t.startMainTool();
            t.logTools();
            if (!t.key(Qt::Key_Escape)) {
                t.skipped = true;
                return;
            }
            t.logTools();
            t.key(Qt::Key_Escape);
            t.logTools();
        },
        {"Main:created", "Applicable:container deleted", "Default:created",
            "tool:Main sub:Default", "Default:terminate", "Default:final", "Default:deleted",
            "tool:Main sub:none", "Main:terminate", "Main:final", "Main:deleted",
            "tool:none sub:none"}},
    {"AOneShotSubToolGivesWayToTheDefaultSubTool",
        [](ToolHostFixture &t) {
            t.startMainTool();
            t.core.activateTool(&t.oneShotRow, t.core.selectedObjects(), true, nullptr, false);
            t.logTools();
        },
        // The replaced sub-tool and the finished one-shot go without terminate or a last call;
        // the one-shot leaves the tool state before the default sub-tool is made and is deleted
        // when the start returns, as every tool that ends while the core runs.
        {"Main:created", "Applicable:container deleted", "Default:created", "Default:deleted",
            "OneShot:created", "Applicable:container deleted", "Default:created",
            "OneShot:deleted", "tool:Main sub:Default"}},
    {"AStatusDroppingToOneRemovesTheToolAtTheNextChange",
        [](ToolHostFixture &t) {
            t.startMainTool();
            t.core.notifyChange(nullptr);
            QCoreApplication::processEvents();
            t.logTools();
            t.mainStatus = 1;
            t.core.notifyChange(nullptr);
            QCoreApplication::processEvents();
            t.logTools();
        },
        {"Main:created", "Applicable:container deleted", "Default:created",
            "tool:Main sub:Default", "Default:final", "Main:final", "Default:deleted",
            "Main:deleted", "tool:none sub:none"}},
    // The containers the core asked for itself: one of a row it did not start goes at once, that
    // of a tool that ended goes at the next start, once the panels show the new one.
    {"AShortcutStartsASubToolWithItsContainer",
        [](ToolHostFixture &t) {
            t.startMainTool();
            EXPECT_TRUE(t.core.activateToolByShortcut(QKeySequence(Qt::Key_J)));
            t.logTools();
            auto *sub = dynamic_cast<ProtocolTool *>(t.core.currentSubTool());
            t.log.append(sub && sub->params ? sub->params->name() : QStringLiteral("none"));
        },
        {"Main:created", "Applicable:container deleted", "Default:created", "Default:deleted",
            "OneShot:created", "Default:container deleted", "tool:Main sub:OneShot",
            "OneShot"}},
    {"ADragThatDoesNotMoveThePickRaySendsNoUpdate",
        [](ToolHostFixture &t) {
            RecordingSubscriber m("M", &t.log);
            m.consumeHandles = true;
            m.supported = LTOVNodes::IEventSubscriber::SrmMove;
            t.core.subscribe(&m, IEventDispatcher::MoveEvents);
            t.core.setToolMode(LTOVNodes::MoveMode);
            t.log.clear();
            press(t.core, t.view, QPoint(0, 0));
            // The ray of pixel (1, 0) passes (1, 0, 0): one unit from the press point on the
            // drag plane through the origin.
            move(t.core, t.view, QPoint(1, 0));
            move(t.core, t.view, QPoint(1, 0));
            move(t.core, t.view, QPoint(2, 0));
            release(t.core, t.view, QPoint(2, 0));
            t.core.unsubscribe(&m);
        },
        {"M:move:1:0,0,0", "M:move:2:1,0,0", "M:move:2:2,0,0", "M:move:3:0,0,0"}},
    {"ConsumedDragStartAndEndStillGiveTheirPhasesAConsumedDragNoUpdate",
        [](ToolHostFixture &t) {
            RecordingSubscriber c("C", &t.log), m("M", &t.log);
            c.consumeCommon = {LTOVNodes::DragStart, LTOVNodes::Drag, LTOVNodes::DragEnd};
            m.consumeHandles = true;
            m.supported = LTOVNodes::IEventSubscriber::SrmMove;
            t.core.subscribe(&m, IEventDispatcher::MoveEvents);
            t.core.subscribe(&c, IEventDispatcher::CommonEvents);
            t.core.setToolMode(LTOVNodes::MoveMode);
            t.log.clear();
            press(t.core, t.view, QPoint(0, 0));
            move(t.core, t.view, QPoint(1, 0));
            move(t.core, t.view, QPoint(2, 0));
            release(t.core, t.view, QPoint(2, 0));
            t.core.unsubscribe(&c);
            t.core.unsubscribe(&m);
        },
        {"C:common:7", "M:move:1:0,0,0", "C:common:8", "C:common:8", "C:common:9",
            "M:move:3:0,0,0"}},
};

TEST_P(ToolHostProtocol, EdgeCase)
{
    const ProtocolCase &c = protocolCases[GetParam()];
    c.run(*this);
    if (skipped)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    EXPECT_EQ(log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ToolHostProtocol,
    ::testing::Range(0, int(sizeof(protocolCases) / sizeof(protocolCases[0]))),
    [](const ::testing::TestParamInfo<int> &info) { return protocolCases[info.param].name; });

// --- Points of the select events
// ---------------------------------------------------------------------

float distance(const VAZevir::Point &a, const VAZevir::Point &b)
{
    return VAZevir::Vector(a, b).magnitude();
}

// How one kind of select event is made: by a click with modifiers, a brush phase, or a rectangle.
enum class Input { Click, BrushStart, BrushContinue, BrushEnd, Rectangle };

struct PointCase
{
    LTOVNodes::SelectEvent event;
    Input input;
    Qt::KeyboardModifiers modifiers;
};

const PointCase pointCases[] = {
    {LTOVNodes::SelectClick, Input::Click, Qt::NoModifier},
    {LTOVNodes::SelectClickAdd, Input::Click, Qt::ShiftModifier},
    {LTOVNodes::SelectClickSubtract, Input::Click, Qt::ShiftModifier | Qt::ControlModifier},
    {LTOVNodes::SelectBrushStart, Input::BrushStart, Qt::NoModifier},
    {LTOVNodes::SelectBrushStartAdd, Input::BrushStart, Qt::ShiftModifier},
    {LTOVNodes::SelectBrushStartSubtract, Input::BrushStart,
        Qt::ShiftModifier | Qt::ControlModifier},
    {LTOVNodes::SelectBrushAdd, Input::BrushContinue, Qt::NoModifier},
    {LTOVNodes::SelectBrushSubtract, Input::BrushContinue, Qt::ShiftModifier | Qt::ControlModifier},
    {LTOVNodes::SelectBrushEnd, Input::BrushEnd, Qt::NoModifier},
    {LTOVNodes::SelectAreaWindow, Input::Rectangle, Qt::NoModifier},
    {LTOVNodes::SelectAreaCrossing, Input::Rectangle, Qt::NoModifier},
    {LTOVNodes::SelectAreaWindowAdd, Input::Rectangle, Qt::NoModifier},
    {LTOVNodes::SelectAreaCrossingAdd, Input::Rectangle, Qt::NoModifier},
    {LTOVNodes::SelectAreaWindowSubtract, Input::Rectangle, Qt::NoModifier},
    {LTOVNodes::SelectAreaCrossingSubtract, Input::Rectangle, Qt::NoModifier},
};

class SelectPoints : public ToolHostFixture
{
public:
    // Sends the case's input at pixel (3, 4) (rectangles from (3, 4) to (7, 9)).
    void send(const PointCase &c)
    {
        const QPoint pixel(3, 4);
        if (c.input == Input::Click) {
            press(core, view, pixel, c.modifiers);
            release(core, view, pixel, c.modifiers);
            return;
        }
        if (c.input == Input::Rectangle) {
            const QPoint end(7, 9);
            const VAZevir::Ray corners[4] = {view->getViewRay(pixel),
                view->getViewRay(QPoint(pixel.x(), end.y())), view->getViewRay(end),
                view->getViewRay(QPoint(end.x(), pixel.y()))};
            core.rectangleSelect(corners, pixel, end, view, c.event);
            return;
        }
        QMouseEvent mouse(QEvent::MouseMove, pixel, Qt::NoButton, Qt::LeftButton, c.modifiers);
        if (c.input == Input::BrushEnd)
            core.brushSelectEnd(view, &mouse);
        else
            core.brushSelect(view, &mouse, c.input == Input::BrushStart);
    }
};

// In world space and in the object space of a handle frame that is scaled by 2, turned a quarter
// about z and moved: every kind carries its points in the subscriber's space, the third point of
// clicks and brush strokes 0.1 from the second across the ray in that space.
TEST_F(SelectPoints, EachKindCarriesItsPointsInTheSubscribersSpace)
{
    view->isPerspective = false;
    view->position = VAZevir::Point(0.0f, -8.0f, 0.0f);
    view->direction = VAZevir::Vector(0.0f, 1.0f, 0.0f);
    VAZevir::ComposedTransform frame;
    for (int axis = 0; axis < 3; ++axis)
        frame.scale[axis] = 2.0f;
    frame.rotation[2] = 90.0f;
    frame.translation[0] = 1.0f;
    frame.translation[1] = 2.0f;
    frame.translation[2] = 3.0f;
    const VAZevir::AffineTransform transform(frame);
    ASSERT_FALSE(transform.identity());

    RecordingSubscriber s("S", &log);
    s.consumeSelect = true;
    core.subscribe(&s, IEventDispatcher::SelectEvents);
    for (const bool objectSpace : {false, true}) {
        s.srmState.transform = objectSpace ? &transform : nullptr;
        auto inSpace = [&](VAZevir::Point p) {
            if (objectSpace)
                transform.toObject(p);
            return p;
        };
        for (const PointCase &c : pointCases) {
            SCOPED_TRACE(QStringLiteral("kind %1, %2")
                             .arg(int(c.event))
                             .arg(objectSpace ? "object space" : "world space")
                             .toStdString());
            log.clear();
            send(c);
            ASSERT_EQ(log, QStringList {QStringLiteral("S:select:%1").arg(int(c.event))});
            const QVector<VAZevir::Point> &points = s.selectPoints;
            if (c.input == Input::Rectangle) {
                // The eye, the corners' origins (3, -5, -4), (3, -5, -9), (7, -5, -9),
                // (7, -5, -4), the eye plus the view direction, and the end mark.
                const VAZevir::Point world[6] = {{0.0f, -8.0f, 0.0f}, {3.0f, -5.0f, -4.0f},
                    {3.0f, -5.0f, -9.0f}, {7.0f, -5.0f, -9.0f}, {7.0f, -5.0f, -4.0f},
                    {0.0f, -7.0f, 0.0f}};
                ASSERT_EQ(points.size(), 7);
                for (int i = 0; i < 6; ++i)
                    EXPECT_LT(distance(points[i], inSpace(world[i])), 1e-4f) << i;
                EXPECT_EQ(points[6][0], 1000000.0f);
                EXPECT_EQ(points[6][1], 1000000.0f);
                EXPECT_EQ(points[6][2], 1000000.0f);
                continue;
            }
            // The ray of pixel (3, 4): from (3, -5, -4) along +y.
            ASSERT_EQ(points.size(), 3);
            EXPECT_LT(distance(points[0], inSpace(VAZevir::Point(3.0f, -5.0f, -4.0f))), 1e-4f);
            EXPECT_LT(distance(points[1], inSpace(VAZevir::Point(3.0f, -4.0f, -4.0f))), 1e-4f);
            const VAZevir::Vector along(points[0], points[1]);
            const VAZevir::Vector across(points[1], points[2]);
            EXPECT_NEAR(across.magnitude(), 0.1f, 1e-5f);
            EXPECT_NEAR(VAZevir::dotProduct(along, across), 0.0f, 1e-5f);
        }
    }
    core.unsubscribe(&s);
}

} // namespace
