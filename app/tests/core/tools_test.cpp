// Tool activation and the core's tool callbacks: which tool and sub-tool run after an
// activation, a shortcut, a deactivation or a change notification; the menu managers the core
// owns; the copy buffers; and tools that end themselves while the core is calling them.
//
// The tools come from descriptors whose create and status functions are plain functions; they
// record every call in the bench below, and the tools they make record theirs.

#include "coretestsupport.h"

#include "ovcore.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"
#include "ltu_params_container.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using LTOVNodes::IEventDispatcher;
using LTOVNodes::ITool;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::ToolDescriptor;

namespace {

// The handlers a tool may end itself in.
enum class Handler { None, Common, Select, Scale, Rotate, Move, PivotMove };

// How one descriptor's functions and the tools they make behave; the test may change the values
// while the tools run.
struct ToolSpec
{
    // Prefixes every log line of the descriptor and its tools, so it must be set before the first
    // create call. A tool copies it when it is constructed.
    QString name;
    // The cases below use 2 for a tool bound to the graphs, 1 for one that merely applies and 0
    // for one that does not apply.
    int status = 2; // the status function's answer
    // Read afresh on every activeStatus() call, so setting it to 0 makes a running tool report
    // itself finished at the core's next question.
    int active = 1; // activeStatus while running
    // Looked at once, in the tool's constructor; a change made after activation does not alter
    // what the running tool is subscribed to.
    QFlags<IEventDispatcher::EventFlag> flags; // the tool subscribes with these; none: not at all
    // Not owned by the tool. The tests point it at a container on their own stack, which has to
    // live as long as the tool does.
    VAZevir::IParameterContainer *menuParams = nullptr; // contextMenuParams()
    // The status function hands out a new container of this name, the caller's to delete; none
    // when empty.
    QString statusContainer;
    Handler endIn = Handler::None; // the handler in which the tool ends itself (once)
    // Activated by the tool's common handler (once), replacing the tool while it runs.
    const ToolDescriptor *activateInCommon = nullptr;
};

// Sizes the specs, the descriptors and the two function tables alike. Raising it without adding
// entries to creates and statuses would leave null function pointers at the new indexes.
const int SpecCount = 6;

// What the descriptor functions and the tools record. One bench per test.
struct Bench
{
    ToolSpec specs[SpecCount];
    // One list shared by all tools, so the order between different tools can be checked as well.
    // Each entry reads name, colon, event, such as "sub:deleted".
    QStringList log;
    // The graphs of the last create and status call of each descriptor.
    QList<OVNodeGraph *> createGraphs[SpecCount];
    QList<const OVNodeGraph *> statusGraphs[SpecCount];
    int createCalls[SpecCount] = {};
    int statusCalls[SpecCount] = {};
};

// The create and status functions are plain function pointers and can carry no state, so they and
// the tools reach the running test's record through this pointer. It is valid only between SetUp
// and TearDown.
Bench *bench = nullptr;

// A tool with no behaviour of its own: what it answers comes from its spec at the moment of the
// call, and what happens to it goes to the log. The index ties it to one spec for its whole life.
class FakeTool : public ITool
{
public:
    FakeTool(int index, IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback)
        : m_index(index)
        , m_name(bench->specs[index].name)
        , m_dispatcher(dispatcher)
        , m_callback(callback)
    {
        // With empty flags the tool never subscribes, which suits tests that only look at
        // activation and want no event lines in the log.
        if (m_dispatcher && bench->specs[index].flags)
            m_dispatcher->subscribe(this, bench->specs[index].flags);
    }
    ~FakeTool() override
    {
        // Uses the tool's own copy of the name and needs the bench to be alive, so a tool must be
        // gone before TearDown clears the pointer.
        bench->log.append(m_name + QStringLiteral(":deleted"));
        if (m_dispatcher)
            m_dispatcher->unsubscribe(this);
    }

    // The closing call is the last question put to a tool that is being ended, and it is logged as
    // "final". Ordinary questions leave no trace, because how often the core asks is not what the
    // tests check.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        if (closing)
            bench->log.append(m_name + QStringLiteral(":final"));
        return bench->specs[m_index].active;
    }
    // Logged separately from the closing question, so a test can tell a cancelled tool
    // ("terminate", then "final") from one that just ends ("final" alone).
    bool terminate() override
    {
        bench->log.append(m_name + QStringLiteral(":terminate"));
        return true;
    }
    VAZevir::IParameterContainer *contextMenuParams() const override
    {
        return bench->specs[m_index].menuParams;
    }

    bool commonEvent(LTOVNodes::CommonEvent event, const LTOVNodes::EventContext &context,
        const LTOVNodes::OglContext *ogl) override
    {
        Q_UNUSED(context)
        Q_UNUSED(ogl)
        bench->log.append(m_name + QStringLiteral(":common:") + QString::number(int(event)));
        ToolSpec &spec = bench->specs[m_index];
        // The pointer is taken and cleared before the activation. Activating may send further
        // events, and a second pass through this branch would activate the next tool again.
        if (spec.activateInCommon) {
            const ToolDescriptor *next = spec.activateInCommon;
            spec.activateInCommon = nullptr;
            if (auto *core = dynamic_cast<OVCore *>(m_dispatcher))
                core->activateTool(next, {}, false, nullptr, false);
            // Reads m_name after the tool has been replaced. This only works if the core has kept
            // the replaced tool alive until the handler returns, which is what the test using this
            // branch is about.
            bench->log.append(m_name + QStringLiteral(":returned"));
            return false;
        }
        // Reached when no replacement was asked for. The tool then ends itself here only if the
        // spec names the Common handler.
        return handled(Handler::Common);
    }
    bool selectEvent(
        LTOVNodes::SelectEvent event, const VAZevir::Point *points, QFlags<ViewFlag> view) override
    {
        Q_UNUSED(event)
        Q_UNUSED(points)
        Q_UNUSED(view)
        return handled(Handler::Select);
    }
    bool scaleEvent(LTOVNodes::ScaleEvent event, const VAZevir::Point &factors) override
    {
        Q_UNUSED(event)
        Q_UNUSED(factors)
        return handled(Handler::Scale);
    }
    bool rotateEvent(
        LTOVNodes::RotateEvent event, const VAZevir::Vector &axis, float degrees) override
    {
        Q_UNUSED(event)
        Q_UNUSED(axis)
        Q_UNUSED(degrees)
        return handled(Handler::Rotate);
    }
    bool moveEvent(LTOVNodes::MoveEvent event, const VAZevir::Vector &delta) override
    {
        Q_UNUSED(event)
        Q_UNUSED(delta)
        return handled(Handler::Move);
    }
    bool pivotMoveEvent(LTOVNodes::MoveEvent event, const VAZevir::Vector &delta) override
    {
        Q_UNUSED(event)
        Q_UNUSED(delta)
        return handled(Handler::PivotMove);
    }

    // Lets a test call the core in the tool's place, outside any event handler.
    LTOVNodes::IToolCallback *callback() const { return m_callback; }

private:
    // Ends the tool in the chosen handler: it reports that its work is finished and tells the
    // host of a change, then goes on using its own members as a handler does.
    bool handled(Handler handler)
    {
        // A reference, not a copy: the changes below must reach the bench, because activeStatus()
        // reads the same spec while notifyChange() is running.
        ToolSpec &spec = bench->specs[m_index];
        if (spec.endIn != handler || !m_callback)
            return false;
        // Cleared before the callback, so that an event sent from inside notifyChange() cannot end
        // the tool a second time.
        spec.endIn = Handler::None;
        // Has to be 0 before the notification, since the core decides from activeStatus() during
        // that call whether the tool goes on.
        spec.active = 0;
        // A null command means a change with nothing to undo. That is the form after which the
        // core checks whether its tools still apply; a real command would leave them running.
        m_callback->notifyChange(nullptr);
        // Touches a member on purpose after the tool has been ended. If the core deleted the tool
        // inside notifyChange(), this line would read freed memory; its place in the log before
        // "deleted" shows that the deletion waited.
        bench->log.append(m_name + QStringLiteral(":returned"));
        return false;
    }

    int m_index;
    // A copy, so the destructor can still log the right name when the spec has been given another
    // one in the meantime.
    QString m_name;
    IEventDispatcher *m_dispatcher;
    LTOVNodes::IToolCallback *m_callback;
};

// Instantiated once per spec index. Each instantiation is a separate function with its own
// address, which is how a bare function pointer comes to know the spec it belongs to.
template<int N>
ITool *createTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    LTOVNodes::IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(params)
    bench->createGraphs[N] = graphs;
    ++bench->createCalls[N];
    bench->log.append(bench->specs[N].name + QStringLiteral(":create"));
    // The new tool passes to the caller. The tests never delete one; they watch for the core doing
    // so through the "deleted" line.
    return new FakeTool(N, dispatcher, callback);
}

template<int N>
int toolStatus(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    // Overwritten on each call, so only the graphs of the latest question remain. A test that must
    // know whether a question was asked at all puts a marker here first or resets the counter.
    bench->statusGraphs[N] = graphs;
    ++bench->statusCalls[N];
    // The caller may pass no place for a container. When it does, the place is always written,
    // with null for an empty name, so it never keeps an old value.
    if (params) {
        const QString &name = bench->specs[N].statusContainer;
        *params = name.isEmpty() ? nullptr : new VAZevir::ParameterContainer(name, QString());
    }
    return bench->specs[N].status;
}

using CreateFunction = LTOVNodes::ToolCreateFunction;
using StatusFunction = LTOVNodes::ToolStatusFunction;
// Entry i must be the instantiation for index i, here and in statuses below. describe() takes both
// from the same index, and a mismatch would record one tool's calls in another tool's spec.
const CreateFunction creates[SpecCount] = {
    &createTool<0>, &createTool<1>, &createTool<2>, &createTool<3>, &createTool<4>, &createTool<5>};
const StatusFunction statuses[SpecCount] = {
    &toolStatus<0>, &toolStatus<1>, &toolStatus<2>, &toolStatus<3>, &toolStatus<4>, &toolStatus<5>};

// A main window whose tool menus, tool browser and settings selector are recorded.
class ToolHost : public CoreTest::FakeCoreHost
{
public:
    // A button that is not checkable ignores setChecked(), and the later check that the selector
    // was switched on could then never succeed.
    ToolHost() { selector.setCheckable(true); }

    QObject *insertToolMenuItems(VAZevir::IParameterContainer *container) override
    {
        // Left without a parent, so nothing but the core will delete it. The host keeps only a
        // guarded pointer, which turns null once that happens.
        auto *manager = new QObject;
        menuContainers.append(container);
        managers.append(QPointer<QObject>(manager));
        return manager;
    }
    VAZevir::IParameterContainer *showParameterContainer(
        VAZevir::IParameterContainer *container) override
    {
        // Records what the core asked to show, then answers with a container the test picked.
        // Keeping the two different lets a test tell which of them the tool was given.
        shownContainers.append(container);
        return panelContainer;
    }
    QAbstractButton *toolsSettingsSelector() override { return &selector; }
    void settingsSelectorClicked(QAbstractButton *button) override
    {
        clickedSelectors.append(button);
    }

    QList<VAZevir::IParameterContainer *> menuContainers;
    QList<QPointer<QObject>> managers;
    QList<VAZevir::IParameterContainer *> shownContainers;
    VAZevir::IParameterContainer *panelContainer = nullptr;
    QPushButton selector;
    QList<QAbstractButton *> clickedSelectors;
};

// A plain common subscriber that records the events it is offered.
class CommonListener : public LTOVNodes::IEventSubscriber
{
public:
    bool commonEvent(LTOVNodes::CommonEvent event, const LTOVNodes::EventContext &context,
        const LTOVNodes::OglContext *ogl) override
    {
        Q_UNUSED(context)
        Q_UNUSED(ogl)
        events.append(int(event));
        return false;
    }
    QList<int> events;
};

// One toolHasBeenActivated emission.
struct Activation
{
    // The descriptor and tool pointers are kept for comparing only. The tool may have been deleted
    // by the time a test looks at them.
    const ToolDescriptor *descriptor;
    ITool *tool;
    bool asSubTool;
};

class Tools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before any activation, because the descriptor functions and the tool
        // constructor use the pointer without checking it.
        bench = &benchRecord;
        core = std::make_unique<OVCore>(&host);
        // The connection ends with the core as its sender, and TearDown destroys the core before
        // the fixture's members go, so the captured pointer cannot outlive the fixture.
        QObject::connect(core.get(), &OVCore::toolHasBeenActivated,
            [this](const ToolDescriptor *descriptor, ITool *tool, bool asSubTool) {
                activations.append({descriptor, tool, asSubTool});
            });
        QObject::connect(core.get(), &OVCore::noToolActive, [this] { ++noToolActiveCount; });
    }
    void TearDown() override
    {
        // The order matters: destroying the core deletes tools that are still running, and their
        // destructors write to the bench. Clearing the pointer first would make them dereference
        // null.
        core.reset();
        bench = nullptr;
    }

    // A descriptor whose functions are those of spec index, named name.
    ToolDescriptor &describe(int index, const QString &name, const char *uuid = nullptr,
        const QString &category = QStringLiteral("Tool.Object.Modifier"))
    {
        benchRecord.specs[index].name = name;
        // The slot is reused when the same index is described again. Fields not set here, such as
        // subTools, shortcut and autoActivate, keep what an earlier call in the test gave them.
        // The returned reference stays valid for the whole test, so the core may hold its address.
        ToolDescriptor &descriptor = descriptors[index];
        descriptor.name = name;
        descriptor.uuid = uuid ? QUuid(QLatin1String(uuid)) : QUuid::createUuid();
        descriptor.category = category;
        descriptor.create = creates[index];
        descriptor.status = statuses[index];
        return descriptor;
    }

    // A scene object (a sphere graph) made through the core; locked when asked.
    LTNGObject *addObject(const QString &name, bool locked = false)
    {
        CoreTest::SceneObjectGraph made = CoreTest::addSphereGraph(*core, name);
        // The graph alone is not yet an object in the scene. After this update the core's object
        // list is searched for the object that holds exactly this graph.
        core->updateAfterChangingGraph(nullptr);
        for (LTNGObject *object : core->objectList()) {
            if (object->nodeGraph() == made.graph) {
                // Locking means clearing the unlocked bit while leaving the other visibility bits
                // as they are.
                if (locked)
                    made.graph->setVisibilityFlags(
                        made.graph->visibilityFlags() & ~LTOVNodes::VisibilityUnlocked, false);
                return object;
            }
        }
        ADD_FAILURE() << "no scene object was made for " << name.toStdString();
        return nullptr;
    }

    OVNodeGraph *rootGraph() const { return core->tracer()->graph(); }

    // The log lines of one tool, without its name.
    QStringList logOf(const QString &name) const
    {
        QStringList lines;
        for (const QString &line : benchRecord.log) {
            // The colon belongs to the prefix, so a name that merely begins with another tool's
            // name is not matched. For "main", the line "main:deleted" matches and mid(5) leaves
            // "deleted".
            if (line.startsWith(name + QLatin1Char(':')))
                lines.append(line.mid(name.size() + 1));
        }
        return lines;
    }

    Bench benchRecord;
    ToolDescriptor descriptors[SpecCount];
    // Declared before the core, which receives its address and must not outlive it.
    ToolHost host;
    std::unique_ptr<OVCore> core;
    QList<Activation> activations;
    int noToolActiveCount = 0;
};

TEST_F(Tools, ActivationWorksOnTheObjectsOrOnTheRootGraphAlone)
{
    const ToolDescriptor &modify
        = describe(0, QStringLiteral("modify"), "8d2f7a41-0c55-4f3e-9a6b-2b1e5d7c9f10");
    const ToolDescriptor &objectMode = describe(1, QStringLiteral("object"),
        "dc819caa-fa29-45ae-882f-011057dce526", QStringLiteral("WorkMode.Object"));
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    auto *ballGraph = dynamic_cast<OVNodeGraph *>(ball->nodeGraph());

    struct Case
    {
        const char *name;
        const ToolDescriptor *descriptor;
        QList<LTNGObject *> objects;
        QList<OVNodeGraph *> expectedGraphs;
        // The Object Mode tool is never remembered as the last tool.
        QString expectedLastUuid;
    };
    // The cases run in this order on one core with no deactivation between them. The last one
    // depends on it: the uuid it expects is that of "modify", remembered from the two activations
    // before.
    const Case cases[] = {
        {"on an object", &modify, {ball}, {ballGraph},
            QStringLiteral("{8d2f7a41-0c55-4f3e-9a6b-2b1e5d7c9f10}")},
        {"on nothing: the root graph", &modify, {}, {rootGraph()},
            QStringLiteral("{8d2f7a41-0c55-4f3e-9a6b-2b1e5d7c9f10}")},
        {"object mode keeps the last uuid", &objectMode, {}, {rootGraph()},
            QStringLiteral("{8d2f7a41-0c55-4f3e-9a6b-2b1e5d7c9f10}")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int index = c.descriptor == &modify ? 0 : 1;
        activations.clear();
        core->activateTool(c.descriptor, c.objects, false, nullptr, false);
        EXPECT_EQ(benchRecord.createGraphs[index], c.expectedGraphs);
        ASSERT_NE(core->currentTool(), nullptr);
        EXPECT_EQ(core->currentToolDescriptor(), c.descriptor);
        // The tool's objects stay empty when none were given, even though the create function
        // received the root graph in their place.
        EXPECT_EQ(OVCoreTestAccess::toolObjects(*core), c.objects);
        EXPECT_EQ(core->lastActiveToolUuid(), c.expectedLastUuid);
        EXPECT_FALSE(core->activatingTool());
        ASSERT_EQ(activations.size(), 1);
        EXPECT_EQ(activations[0].descriptor, c.descriptor);
        EXPECT_EQ(activations[0].tool, core->currentTool());
        EXPECT_FALSE(activations[0].asSubTool);
    }
}

TEST_F(Tools, ReplacingAToolDeletesItAndItsSubToolWithoutEndingThem)
{
    VAZevir::ParameterContainer firstMenu(QStringLiteral("first"), QString());
    VAZevir::ParameterContainer subMenu(QStringLiteral("sub"), QString());
    VAZevir::ParameterContainer secondMenu(QStringLiteral("second"), QString());
    const ToolDescriptor &first = describe(0, QStringLiteral("first"));
    const ToolDescriptor &sub = describe(1, QStringLiteral("sub"));
    const ToolDescriptor &second = describe(2, QStringLiteral("second"));
    // Each tool gets its own container, so the host's record shows whose menu was asked for and in
    // which order.
    benchRecord.specs[0].menuParams = &firstMenu;
    benchRecord.specs[1].menuParams = &subMenu;
    benchRecord.specs[2].menuParams = &secondMenu;

    core->activateTool(&first, {}, false, nullptr, false);
    core->activateTool(&sub, {}, true, nullptr, false);
    ITool *firstTool = core->currentTool();
    EXPECT_EQ(core->currentSubTool() != nullptr, true);
    EXPECT_EQ(core->currentSubToolDescriptor(), &sub);
    ASSERT_EQ(host.managers.size(), 2);
    EXPECT_EQ(host.menuContainers, (QList<VAZevir::IParameterContainer *> {&firstMenu, &subMenu}));

    // From here on only the replacement is recorded; the creation of the first two tools would
    // otherwise stand at the head of the log.
    activations.clear();
    benchRecord.log.clear();
    core->activateTool(&second, {}, false, nullptr, false);

    // Neither cancelled nor asked a last time; the sub-tool goes first.
    const QStringList expected = {QStringLiteral("sub:deleted"), QStringLiteral("first:deleted"),
        QStringLiteral("second:create")};
    EXPECT_EQ(benchRecord.log, expected);
    // Replacement is not the same as ending: the signal for having no tool is left out because the
    // next tool follows at once.
    EXPECT_EQ(noToolActiveCount, 0);
    EXPECT_TRUE(host.managers[0].isNull());
    EXPECT_TRUE(host.managers[1].isNull());
    ASSERT_EQ(host.managers.size(), 3);
    EXPECT_FALSE(host.managers[2].isNull());
    EXPECT_NE(core->currentTool(), firstTool);
    EXPECT_EQ(core->currentSubTool(), nullptr);
    EXPECT_EQ(core->currentSubToolDescriptor(), nullptr);
    ASSERT_EQ(activations.size(), 1);
    EXPECT_EQ(activations[0].descriptor, &second);
    EXPECT_EQ(activations[0].tool, core->currentTool());

    // The core owns the manager of the running tool and deletes it with the tool.
    core.reset();
    EXPECT_TRUE(host.managers[2].isNull());
}

TEST_F(Tools, ActivationOnALockedObjectChangesNothing)
{
    const ToolDescriptor &running = describe(0, QStringLiteral("running"));
    LTNGObject *locked = addObject(QStringLiteral("Locked"), true);
    ASSERT_NE(locked, nullptr);

    struct Case
    {
        const char *name;
        QString category;
    };
    const Case cases[] = {
        {"a modifier tool (beeps)", QStringLiteral("Tool.Object.Modifier")},
        {"the object mode category (silent)", QStringLiteral("WorkMode.Object")},
    };
    VAZevir::ParameterContainer runningParams(QStringLiteral("running"), QString());
    VAZevir::ParameterContainer refusedParams(QStringLiteral("refused"), QString());
    // Started with its own container, so the loop can see that a refused activation does not swap
    // the current parameters for those it was offered.
    core->activateTool(&running, {}, false, &runningParams, false);
    ITool *runningTool = core->currentTool();
    const QString lastUuid = core->lastActiveToolUuid();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Uses index 1 again for each case. The running tool's descriptor is at index 0 and is not
        // touched by this.
        const ToolDescriptor &refused = describe(1, QStringLiteral("refused"), nullptr, c.category);
        activations.clear();
        core->activateTool(&refused, {locked}, false, &refusedParams, false);
        // The refusal has to come before the create function is called, so no tool is made only to
        // be thrown away.
        EXPECT_EQ(benchRecord.createCalls[1], 0);
        EXPECT_EQ(core->currentToolParameterContainer(), &runningParams);
        EXPECT_EQ(core->currentTool(), runningTool);
        EXPECT_EQ(core->currentToolDescriptor(), &running);
        EXPECT_EQ(core->lastActiveToolUuid(), lastUuid);
        EXPECT_FALSE(core->activatingTool());
        EXPECT_TRUE(activations.isEmpty());
    }
    EXPECT_TRUE(logOf(QStringLiteral("running")).filter(QStringLiteral("deleted")).isEmpty());
}

TEST_F(Tools, AnAutomaticSubToolStartsOnlyWhenBoundAndAllowedToStart)
{
    struct Case
    {
        const char *name;
        int subStatus;
        int autoActivate;
        bool started;
    };
    const Case cases[] = {
        {"bound and automatic", 2, 1, true},
        {"applicable only", 1, 1, false},
        {"bound, not automatic", 2, 0, false},
        {"not applicable", 0, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case the same start, with no tool left from an earlier pass that ended early.
        core->deactivateCurrentTool(false, false);
        activations.clear();
        host.managers.clear();

        // The table: an entry without a status function (skipped), then the candidate, then
        // the end row.
        ToolDescriptor table[3];
        table[0].name = QStringLiteral("no status");
        table[0].create = creates[2];
        ToolDescriptor &candidate = describe(1, QStringLiteral("auto"));
        candidate.autoActivate = c.autoActivate;
        // A copy, taken after autoActivate was set. The core works with the table's row, so the
        // checks below compare with the address of table[1] and not with the candidate.
        table[1] = candidate;
        benchRecord.specs[1].status = c.subStatus;
        benchRecord.specs[1].statusContainer = QStringLiteral("subParams");
        // A marker that cannot be mistaken for the expected answer. If the status function were
        // not called, the root graph would still be here and the check for an empty list would
        // fail.
        benchRecord.statusGraphs[1] = {rootGraph()};
        ToolDescriptor &main = describe(0, QStringLiteral("main"));
        main.subTools = table;
        // Index 2 belongs to the row without a status function; any create call counted here would
        // mean that row was not skipped.
        benchRecord.createCalls[2] = 0;

        core->activateTool(&main, {}, false, nullptr, false);

        // Nothing is selected: the sub-tool's status sees no graphs at all.
        EXPECT_TRUE(benchRecord.statusGraphs[1].isEmpty());
        EXPECT_EQ(benchRecord.createCalls[2], 0);
        EXPECT_EQ(core->currentSubTool() != nullptr, c.started);
        if (c.started) {
            EXPECT_EQ(core->currentSubToolDescriptor(), &table[1]);
            ASSERT_NE(core->currentToolParameterContainer(), nullptr);
            EXPECT_EQ(core->currentToolParameterContainer()->name(), QStringLiteral("subParams"));
            EXPECT_TRUE(benchRecord.createGraphs[1].isEmpty());
            // The order is part of the check: the main tool is announced first, and its sub-tool
            // afterwards with the sub-tool mark.
            ASSERT_EQ(activations.size(), 2);
            EXPECT_EQ(activations[0].descriptor, &main);
            EXPECT_FALSE(activations[0].asSubTool);
            EXPECT_EQ(activations[1].descriptor, &table[1]);
            EXPECT_EQ(activations[1].tool, core->currentSubTool());
            EXPECT_TRUE(activations[1].asSubTool);
        } else {
            EXPECT_EQ(activations.size(), 1);
        }
        // The automatic sub-tool offers no context menu: only the tool's menu is made.
        EXPECT_EQ(host.managers.size(), 1);
        // The table is local to this pass while the core holds the address of its row, so the
        // tools have to end before the table goes out of scope.
        core->deactivateCurrentTool(false, false);
    }
}

TEST_F(Tools, ASubToolShortcutStartsTheSubToolOfTheActiveTool)
{
    VAZevir::ParameterContainer subMenu(QStringLiteral("subMenu"), QString());
    ToolDescriptor table[2];
    table[0] = describe(1, QStringLiteral("sub"));
    table[0].shortcut = QKeySequence(Qt::Key_J);
    // Being applicable is enough for a shortcut, whereas the automatic start in the test above
    // needs the status 2.
    benchRecord.specs[1].status = 1;
    benchRecord.specs[1].statusContainer = QStringLiteral("subParams");
    // Set so that the unchanged manager count below means something: the sub-tool does have a menu
    // to offer, and still none is inserted.
    benchRecord.specs[1].menuParams = &subMenu;
    ToolDescriptor &main = describe(0, QStringLiteral("main"));
    main.subTools = table;
    core->activateTool(&main, {}, false, nullptr, false);
    ITool *mainTool = core->currentTool();
    activations.clear();
    const int managersBefore = host.managers.size();

    EXPECT_TRUE(core->activateToolByShortcut(QKeySequence(Qt::Key_J)));
    EXPECT_EQ(core->currentTool(), mainTool);
    ASSERT_NE(core->currentSubTool(), nullptr);
    EXPECT_EQ(core->currentSubToolDescriptor(), &table[0]);
    ASSERT_NE(core->currentToolParameterContainer(), nullptr);
    EXPECT_EQ(core->currentToolParameterContainer()->name(), QStringLiteral("subParams"));
    EXPECT_TRUE(benchRecord.createGraphs[1].isEmpty());
    // No context-menu items on this path.
    EXPECT_EQ(host.managers.size(), managersBefore);
    ASSERT_EQ(activations.size(), 1);
    EXPECT_EQ(activations[0].descriptor, &table[0]);
    EXPECT_TRUE(activations[0].asSubTool);

    // Applicability counts: a sub-tool that does not apply is not started, nor is anything else.
    core->deactivateCurrentTool(false, true);
    benchRecord.specs[1].status = 0;
    EXPECT_FALSE(core->activateToolByShortcut(QKeySequence(Qt::Key_J)));
    EXPECT_EQ(core->currentSubTool(), nullptr);
}

TEST_F(Tools, ASceneToolShortcutActivatesOnceAndBringsTheToolBrowserForward)
{
    // The "Group" row of the built-in tables carries the shortcut G.
    const QUuid groupUuid(QStringLiteral("15e17092-8e3e-438c-98a8-f958d75102d1"));
    const ToolDescriptor *group = LTOVNodes::BuiltinTools::find(groupUuid);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->shortcut, QKeySequence(Qt::Key_G));
    // Compares the pointer, so the root graph must list this very row and not an equal copy. The
    // functions registered below then act on the row the shortcut finds.
    ASSERT_TRUE(rootGraph()->availableToolList()->contains(group));
    // The row gets the bench's functions for this test and its own back afterwards.
    struct RowRestore
    {
        QUuid uuid;
        CreateFunction create;
        StatusFunction status;
        // Runs when the test leaves early on a failed assertion too. The built-in tables are
        // shared by the whole process, and later tests must not find the bench's functions in
        // them.
        ~RowRestore() { LTOVNodes::BuiltinTools::registerTool(uuid, create, status); }
    } restore {groupUuid, group->create, group->status};

    VAZevir::ParameterContainer panelParams(QStringLiteral("panel"), QString());
    benchRecord.specs[3].name = QStringLiteral("group");
    benchRecord.specs[3].statusContainer = QStringLiteral("status");
    host.panelContainer = &panelParams;
    // Comes after the restore object has copied the row's own functions; registering first would
    // save the bench's functions as the ones to put back.
    ASSERT_TRUE(LTOVNodes::BuiltinTools::registerTool(groupUuid, creates[3], statuses[3]));

    struct Case
    {
        const char *name;
        int status;
        bool expected;
        int createCalls; // create calls of the group tool so far
    };
    const Case cases[] = {
        {"not applicable", 0, false, 0},
        {"applicable: activated", 1, true, 1},
        // The same shortcut again finds the active tool: nothing happens.
        {"already active", 2, false, 1},
    };
    // The steps build on each other. Status 0 starts nothing, status 1 creates the tool, and in
    // the last step it is already running, so the answer is false and the create count stays at 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        benchRecord.specs[3].status = c.status;
        EXPECT_EQ(core->activateToolByShortcut(QKeySequence(Qt::Key_G)), c.expected);
        EXPECT_EQ(benchRecord.createCalls[3], c.createCalls);
    }
    EXPECT_EQ(core->currentToolDescriptor(), group);
    // The tool browser showed the status function's container; the tool got the panel's.
    ASSERT_EQ(host.shownContainers.size(), 1);
    EXPECT_EQ(host.shownContainers.first()->name(), QStringLiteral("status"));
    // The pointer given by the host's showParameterContainer() is the one the core keeps, not the
    // container the status function made.
    EXPECT_EQ(core->currentToolParameterContainer(), &panelParams);
    EXPECT_TRUE(host.selector.isChecked());
    EXPECT_EQ(host.clickedSelectors, (QList<QAbstractButton *> {&host.selector}));

    // Ends the tool while the panel's container, a local of this test, and the replaced functions
    // are still in place.
    core->deactivateCurrentTool(false, false);
}

TEST_F(Tools, ALockedSelectionRefusesEveryShortcut)
{
    ToolDescriptor table[2];
    table[0] = describe(1, QStringLiteral("sub"));
    table[0].shortcut = QKeySequence(Qt::Key_J);
    ToolDescriptor &main = describe(0, QStringLiteral("main"));
    main.subTools = table;
    core->activateTool(&main, {}, false, nullptr, false);
    LTNGObject *locked = addObject(QStringLiteral("Locked"), true);
    ASSERT_NE(locked, nullptr);
    core->setSelectedObject(locked);
    // Counts from this point only, since activating and selecting may have asked for the status
    // already. The spec still answers 2, so a refusal cannot be put down to the status.
    benchRecord.statusCalls[1] = 0;

    EXPECT_FALSE(core->activateToolByShortcut(QKeySequence(Qt::Key_J)));
    EXPECT_EQ(benchRecord.statusCalls[1], 0);
    EXPECT_EQ(core->currentSubTool(), nullptr);
}

TEST_F(Tools, DeactivationEndsTheSubToolAloneOrBoth)
{
    struct Case
    {
        const char *name;
        bool withSubTool;
        bool terminate;
        bool subToolOnly;
        QStringList expectedLog;
        bool toolStays;
        int noToolActive;
        int adjustUIForTool; // the tool browser told there is no sub-tool
    };
    // Cancelling adds "terminate" ahead of "final" for each tool that ends. When both go, the
    // sub-tool is deleted completely before the main tool is asked anything.
    const Case cases[] = {
        {"escape on a sub-tool", true, true, true, {"sub:terminate", "sub:final", "sub:deleted"},
            true, 0, 1},
        {"return on a sub-tool", true, false, true, {"sub:final", "sub:deleted"}, true, 0, 1},
        {"both, not cancelled", true, false, false,
            {"sub:final", "sub:deleted", "main:final", "main:deleted"}, false, 1, 0},
        {"both, cancelled", true, true, false,
            {"sub:terminate", "sub:final", "sub:deleted", "main:terminate", "main:final",
                "main:deleted"},
            false, 1, 0},
        // Without a sub-tool there is nothing to end alone: the tool ends.
        {"sub-tool only, but none", false, true, true,
            {"main:terminate", "main:final", "main:deleted"}, false, 1, 0},
    };
    const ToolDescriptor &main = describe(0, QStringLiteral("main"));
    const ToolDescriptor &sub = describe(1, QStringLiteral("sub"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        core->activateTool(&main, {}, false, nullptr, false);
        if (c.withSubTool)
            core->activateTool(&sub, {}, true, nullptr, false);
        benchRecord.log.clear();
        noToolActiveCount = 0;
        host.calls.clear();

        core->deactivateCurrentTool(c.terminate, c.subToolOnly);

        EXPECT_EQ(benchRecord.log, c.expectedLog);
        EXPECT_EQ(core->currentTool() != nullptr, c.toolStays);
        EXPECT_EQ(core->currentSubTool(), nullptr);
        EXPECT_EQ(noToolActiveCount, c.noToolActive);
        EXPECT_EQ(host.callCount(QStringLiteral("adjustUIForTool")), c.adjustUIForTool);
        // Some cases leave the main tool running; ending it here lets the next case start without
        // one.
        core->deactivateCurrentTool(false, false);
    }
}

TEST_F(Tools, AChangeWithoutACommandEndsToolsThatNoLongerApply)
{
    struct Case
    {
        const char *name;
        bool withSubTool;
        int subActive;
        int toolActive;
        int toolStatus; // the tool's status on the selection
        bool toolStays;
        bool subToolStays;
        bool subToolEnded; // common subscribers were told
    };
    // With a sub-tool finished and the main tool working (0 and 1), only the sub-tool goes. With
    // both working, the main tool's status decides: 2 keeps both, while 1 ends both. Without a
    // sub-tool the subActive value plays no part.
    const Case cases[] = {
        {"sub-tool finished alone", true, 0, 1, 2, true, false, true},
        {"both finished", true, 0, 0, 2, false, false, false},
        {"both working, tool bound", true, 1, 1, 2, true, true, false},
        {"both working, tool only applicable", true, 1, 1, 1, false, false, false},
        {"tool finished", false, 1, 0, 2, false, false, false},
        {"tool working and bound", false, 1, 1, 2, true, false, false},
        {"tool working, no longer applicable", false, 1, 1, 0, false, false, false},
    };
    const ToolDescriptor &main = describe(0, QStringLiteral("main"));
    const ToolDescriptor &sub = describe(1, QStringLiteral("sub"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Restored before the activation, because the previous case may have left the specs at
        // values that say the tool is finished.
        benchRecord.specs[0].active = 1;
        benchRecord.specs[1].active = 1;
        benchRecord.specs[0].status = 2;
        core->activateTool(&main, {}, false, nullptr, false);
        if (c.withSubTool)
            core->activateTool(&sub, {}, true, nullptr, false);
        CommonListener listener;
        core->subscribe(&listener, IEventDispatcher::CommonEvents);
        noToolActiveCount = 0;
        host.calls.clear();
        // Changed only after both tools are running, so nothing but the notification below can act
        // on the new values.
        benchRecord.specs[1].active = c.subActive;
        benchRecord.specs[0].active = c.toolActive;
        benchRecord.specs[0].status = c.toolStatus;

        core->notifyChange(nullptr);

        EXPECT_EQ(core->currentTool() != nullptr, c.toolStays);
        EXPECT_EQ(core->currentSubTool() != nullptr, c.subToolStays);
        EXPECT_EQ(noToolActiveCount, c.toolStays ? 0 : 1);
        EXPECT_EQ(listener.events.contains(int(LTOVNodes::SubToolEnded)), c.subToolEnded);
        // The window adapts to the selection after every such change.
        EXPECT_EQ(host.callCount(QStringLiteral("adjustUI")) >= 1, true);
        // The listener is on the stack and would leave the core with a dangling subscriber if it
        // were not taken off before the pass ends.
        core->unsubscribe(&listener);
        core->deactivateCurrentTool(false, false);
        // A tool ended outside an event dispatch may be deleted later from the event loop. Sending
        // the posted events here keeps such a deletion from falling into the next case.
        QCoreApplication::sendPostedEvents();
    }
}

// A command that records its redo.
class RecordingCommand : public QUndoCommand
{
public:
    // Counts through a pointer, because the undo stack owns the command once it is pushed and the
    // test should not rely on the command itself.
    explicit RecordingCommand(int *redos)
        : m_redos(redos)
    { }
    void redo() override { ++*m_redos; }
    void undo() override { }

private:
    int *m_redos;
};

TEST_F(Tools, AChangeWithACommandIsPushedAndLeavesTheToolsAlone)
{
    const ToolDescriptor &main = describe(0, QStringLiteral("main"));
    core->activateTool(&main, {}, false, nullptr, false);
    ITool *tool = core->currentTool();
    // Both values would end the tool if the change came without a command, so a tool that survives
    // shows that the check was passed over.
    benchRecord.specs[0].active = 0;
    benchRecord.specs[0].status = 0;
    // Makes the later isModified() check depend on the pushed command alone, and not on anything
    // that happened during setup.
    core->setModified(false);
    int redos = 0;

    // Pushing to a QUndoStack runs redo() at once, so exactly one redo is expected. The stack
    // takes the command over, and the test must not delete it.
    core->notifyChange(new RecordingCommand(&redos));

    EXPECT_EQ(redos, 1);
    EXPECT_EQ(core->undoStack()->count(), 1);
    EXPECT_TRUE(core->isModified());
    EXPECT_EQ(core->currentTool(), tool);
    EXPECT_EQ(noToolActiveCount, 0);
}

TEST_F(Tools, NewCopyBuffersReplaceAndDeleteTheOldOnes)
{
    struct Case
    {
        const char *name;
        int oldCount;
        int newCount;
        bool keepFirstOld; // the new list also holds the first old buffer
    };
    const Case cases[] = {
        {"two replace one", 1, 2, false},
        {"an empty list still deletes", 2, 0, false},
        {"a buffer handed back stays", 2, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QBuffer *> oldBuffers;
        for (int i = 0; i < c.oldCount; ++i)
            oldBuffers.append(new QBuffer);
        // Also replaces the buffers left by the previous case. Only from here on does the core own
        // the ones made in this pass.
        core->setCopyBuffers(oldBuffers);
        // Guarded pointers have to be taken before the replacement, since the plain pointers in
        // oldBuffers may dangle afterwards.
        QList<QPointer<QBuffer>> watchedOld;
        for (QBuffer *buffer : oldBuffers)
            watchedOld.append(QPointer<QBuffer>(buffer));
        QList<QBuffer *> newBuffers;
        // Put in front of the new buffers, so the last case hands over two: the first old one and
        // one new. Of the two old buffers only the second may be deleted.
        if (c.keepFirstOld)
            newBuffers.append(oldBuffers.first());
        for (int i = 0; i < c.newCount; ++i)
            newBuffers.append(new QBuffer);
        host.calls.clear();

        core->setCopyBuffers(newBuffers);

        for (int i = 0; i < watchedOld.size(); ++i)
            EXPECT_EQ(watchedOld[i].isNull(), !(c.keepFirstOld && i == 0)) << "old buffer " << i;
        EXPECT_EQ(core->copyBuffers(), newBuffers);
        // Sent once and with true even when the new list is empty, so this call does not say
        // whether there is anything to paste.
        EXPECT_EQ(host.calls, QStringList {QStringLiteral("setPasteActionsEnabled:true")});
    }

    // The core's own list handed back is kept as it is.
    QList<QPointer<QBuffer>> watched;
    // The list still holds the two buffers of the last case, so the loop below does have something
    // to check.
    for (QBuffer *buffer : core->copyBuffers())
        watched.append(QPointer<QBuffer>(buffer));
    core->setCopyBuffers(core->copyBuffers());
    for (const QPointer<QBuffer> &buffer : watched)
        EXPECT_FALSE(buffer.isNull());
}

// Each handler of a tool in which the tool ends itself, and the core call that reaches it.
struct SelfEndCase
{
    const char *name;
    Handler handler;
    // Takes the core and the view as arguments because the list of cases is built without a
    // fixture, and each test passes in its own.
    std::function<void(OVCore &, CoreTest::FakeSceneView &)> trigger;
};

QList<SelfEndCase> selfEndCases()
{
    // Leaving Select sends selectEvent(Deactivate); entering Scale, Rotate, Move or Pivot sends
    // the Activate phase of that handler; both go after the common SrmDeactivate or SrmActivate.
    auto toMode = [](LTOVNodes::ToolMode mode) {
        // Captures the mode by value: the returned function is called long after toMode() has
        // returned and its parameter is gone.
        return [mode](OVCore &core, CoreTest::FakeSceneView &) { core.setToolMode(mode); };
    };
    auto wheel = [](OVCore &core, CoreTest::FakeSceneView &view) {
        // An angle delta of 120 is one notch of an ordinary mouse wheel in Qt. No button or
        // modifier is pressed.
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        core.sceneViewWheel(&event, &view);
    };
    // The first two mode changes both go to ScaleMode. The spec's endIn tells them apart: one tool
    // ends while Select is being left, the other while Scale is being entered. Common events sent
    // earlier pass by unharmed, since they do not match the chosen handler.
    return {
        {"commonEvent", Handler::Common, wheel},
        {"selectEvent", Handler::Select, toMode(LTOVNodes::ScaleMode)},
        {"scaleEvent", Handler::Scale, toMode(LTOVNodes::ScaleMode)},
        {"rotateEvent", Handler::Rotate, toMode(LTOVNodes::RotateMode)},
        {"moveEvent", Handler::Move, toMode(LTOVNodes::MoveMode)},
        {"pivotMoveEvent", Handler::PivotMove, toMode(LTOVNodes::PivotMode)},
    };
}

// Pivot moves have no flag of their own in this set; the pivot case reaches its handler with these
// flags.
const QFlags<IEventDispatcher::EventFlag> allEvents = IEventDispatcher::CommonEvents
    | IEventDispatcher::SelectEvents | IEventDispatcher::ScaleEvents
    | IEventDispatcher::RotateEvents | IEventDispatcher::MoveEvents;

TEST_F(Tools, AToolEndingItselfInAHandlerIsDeletedAfterTheDispatch)
{
    CoreTest::FakeWorkspacePane *pane = host.addPane(0);
    const ToolDescriptor &main = describe(0, QStringLiteral("main"));
    for (const SelfEndCase &c : selfEndCases()) {
        SCOPED_TRACE(c.name);
        // Every mode trigger needs a real change away from Select, and the previous case has left
        // the core in another mode. It is done before the activation, so the new tool does not see
        // this change.
        core->setToolMode(LTOVNodes::SelectMode);
        // The previous tool set this to 0 when it ended itself. Without the reset the new tool
        // would count as finished from the start.
        benchRecord.specs[0].active = 1;
        benchRecord.specs[0].flags = allEvents;
        core->activateTool(&main, {}, false, nullptr, false);
        ASSERT_NE(core->currentTool(), nullptr);
        // Armed after the activation, so that an event sent while the tool is being started cannot
        // set it off too early.
        benchRecord.specs[0].endIn = c.handler;
        benchRecord.log.clear();
        noToolActiveCount = 0;

        c.trigger(*core, *pane->view);

        // The handler went on after its tool had ended; the tool went only afterwards, once.
        const QStringList lines = logOf(QStringLiteral("main"));
        const int returned = lines.indexOf(QStringLiteral("returned"));
        const int deleted = lines.indexOf(QStringLiteral("deleted"));
        ASSERT_GE(returned, 0);
        EXPECT_GT(deleted, returned);
        // Counted over the whole log and, on the next line, over the part after "returned" as
        // well. Together they rule out a deletion before the handler came back and a second one
        // after it.
        EXPECT_EQ(lines.count(QStringLiteral("deleted")), 1);
        EXPECT_EQ(lines.mid(returned + 1).count(QStringLiteral("deleted")), 1);
        EXPECT_EQ(core->currentTool(), nullptr);
        EXPECT_EQ(noToolActiveCount, 1);
        // Once ended it is asked nothing more.
        for (const QString &line : lines.mid(returned + 1))
            EXPECT_EQ(line, QStringLiteral("deleted"));
    }
}

TEST_F(Tools, ASubToolEndingItselfInAHandlerEndsAloneAfterTheDispatch)
{
    CoreTest::FakeWorkspacePane *pane = host.addPane(0);
    const ToolDescriptor &main = describe(0, QStringLiteral("main"));
    const ToolDescriptor &sub = describe(1, QStringLiteral("sub"));
    for (const SelfEndCase &c : selfEndCases()) {
        SCOPED_TRACE(c.name);
        // The main tool outlives each case, so it is removed first. Otherwise it would hear the
        // mode change below and be replaced instead of freshly started.
        core->deactivateCurrentTool(false, false);
        core->setToolMode(LTOVNodes::SelectMode);
        // The main tool needs common events in order to hear that its sub-tool ended. The flags
        // are read in the constructor, so they have to be set before the activation.
        benchRecord.specs[0].flags = IEventDispatcher::CommonEvents;
        benchRecord.specs[1].flags = allEvents;
        benchRecord.specs[1].active = 1;
        core->activateTool(&main, {}, false, nullptr, false);
        core->activateTool(&sub, {}, true, nullptr, false);
        ITool *mainTool = core->currentTool();
        ASSERT_NE(core->currentSubTool(), nullptr);
        benchRecord.specs[1].endIn = c.handler;
        benchRecord.log.clear();
        noToolActiveCount = 0;

        c.trigger(*core, *pane->view);

        const QStringList lines = logOf(QStringLiteral("sub"));
        const int returned = lines.indexOf(QStringLiteral("returned"));
        ASSERT_GE(returned, 0);
        // Exactly one line may follow: no "terminate" and no "final" once the handler has
        // returned, only the deletion.
        EXPECT_EQ(lines.mid(returned + 1), QStringList {QStringLiteral("deleted")});
        EXPECT_EQ(core->currentSubTool(), nullptr);
        EXPECT_EQ(core->currentTool(), mainTool);
        EXPECT_EQ(noToolActiveCount, 0);
        // The tool, a common subscriber, heard that its sub-tool ended.
        EXPECT_TRUE(logOf(QStringLiteral("main"))
                        .contains(QStringLiteral("common:")
                            + QString::number(int(LTOVNodes::SubToolEnded))));
    }
}

TEST_F(Tools, AToolReplacedFromItsOwnHandlerIsDeletedAfterTheDispatch)
{
    CoreTest::FakeWorkspacePane *pane = host.addPane(0);
    const ToolDescriptor &first = describe(0, QStringLiteral("first"));
    const ToolDescriptor &second = describe(1, QStringLiteral("second"));
    benchRecord.specs[0].flags = allEvents;
    core->activateTool(&first, {}, false, nullptr, false);
    // Set after the first tool is running, so the replacement starts with the wheel event and not
    // with something sent during activation. The second tool has no flags, hence no subscription,
    // and adds no event lines.
    benchRecord.specs[0].activateInCommon = &second;
    benchRecord.log.clear();

    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    core->sceneViewWheel(&event, pane->view.get());

    // The handler came back to a live tool; the replaced tool was neither cancelled nor asked a
    // last time, and went when the wheel event was over.
    EXPECT_EQ(logOf(QStringLiteral("first")),
        (QStringList {
            QStringLiteral("common:10"), QStringLiteral("returned"), QStringLiteral("deleted")}));
    EXPECT_EQ(core->currentToolDescriptor(), &second);
    EXPECT_EQ(noToolActiveCount, 0);
}

TEST_F(Tools, AToolEndedByItsOwnChangeOutsideADispatchGoesFromTheEventLoop)
{
    const ToolDescriptor &main = describe(0, QStringLiteral("main"));
    core->activateTool(&main, {}, false, nullptr, false);
    // The cast is needed to reach callback(), which only the fake tool offers. The tool has no
    // flags, so no event handler of it is running when the change is reported.
    auto *tool = dynamic_cast<FakeTool *>(core->currentTool());
    ASSERT_NE(tool, nullptr);
    benchRecord.specs[0].active = 0;
    benchRecord.log.clear();

    // As a tool's own dialog or timer would: the call returns into the tool.
    tool->callback()->notifyChange(nullptr);

    EXPECT_EQ(core->currentTool(), nullptr);
    EXPECT_EQ(noToolActiveCount, 1);
    // The core has already let go of the tool and asked its closing question, yet the object still
    // exists. Deleting it at this point would free it beneath its own call.
    EXPECT_EQ(logOf(QStringLiteral("main")), QStringList {QStringLiteral("final")});
    // Stands in for the return to the event loop, where the postponed deletion takes place.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(logOf(QStringLiteral("main")),
        (QStringList {QStringLiteral("final"), QStringLiteral("deleted")}));
}

} // namespace
