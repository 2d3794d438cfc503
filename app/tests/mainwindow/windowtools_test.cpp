// The left "Tools" tool bar and tool activation of the main window: which tools of the root's
// tool list get a button, in which order and with which tool tip; what pressing a button starts
// or ends; how the window follows the tool the core reports as active; and which tool starts by
// itself when none is active.
//
// The tools are rows of the built-in tool tables. For the rows used here the test registers its
// own create and status functions (one pair per slot below) and puts the rows' own functions
// back afterwards; the status functions answer what the slot says and the tools they create
// report what the slot says.

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "toolrowoverrides.h"

#include "ltparam.h"
#include "ltparamatom.h"
#include "ovcore.h"
#include "ovcoreaccessor.h"
#include "ovmainwindow.h"
#include "ovsrmcontainerwidget.h"
#include "ovtoolbrowser.h"
#include "qactiongroupex.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_eventdispatcher.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using LTOVNodes::IEventDispatcher;
using LTOVNodes::IEventSubscriber;
using LTOVNodes::ITool;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::ToolDescriptor;

namespace {

// The rows of the built-in tables the tests drive, one slot each.
enum Slot {
    ObjectMode,
    Group,
    UnGroup,
    RestOnGround,
    ArrayInstancing,
    CircleInstancing,
    CameraTool,
    // A creator of the root's own list (applicable to the scene): quiet unless a case asks.
    LatheTool,
    SlotCount
};

const char *const SlotUuids[SlotCount] = {
    "{dc819caa-fa29-45ae-882f-011057dce526}", // "Object Mode", WorkMode.Object, priority 1
    "{15e17092-8e3e-438c-98a8-f958d75102d1}", // "Group", Tool.Object.Modifier
    "{a3783d96-3e67-4f16-a701-282b49bbb39a}", // "UnGroup", Tool.Object.Modifier
    "{97701141-2231-4f1f-8f42-8f37d094b9e9}", // "Rest On Ground", Tool.Object.Modifier
    "{fa2281c4-4d05-4a35-8ac8-f8b61ed51b1e}", // "Array Instancing", Tool.Object.Modifier
    "{a1c13086-57dd-4cca-9a0b-998e7c55305b}", // "Circle Instancing", Tool.Object.Modifier
    "{cbc94bac-4f70-4177-8d3f-c6db9a41e46a}", // "Camera Tool", Tool.Camera, priority 1
    "{acf4ba61-9edb-4596-b666-7829f0f44622}", // "Lathe Tool", Tool.Object.Creator
};

// What one slot's functions answer and its tools report.
struct SlotSpec
{
    int status = 0;
    int active = 1;
    int preferredTransMode = 0;
    int srmAutoActivation = 0;
    QFlags<IEventDispatcher::EventFlag> subscribeFlags;
    QFlags<IEventSubscriber::SrmFlag> handles;
    // A container with this help is handed out when the caller asks for one; none when empty.
    QString helpTitle;
    QString helpBody;
    QString containerName = QStringLiteral("toolParams");
    // Handed out instead of a new container: one the row keeps, as the camera node does.
    VAZevir::IParameterContainer *ownContainer = nullptr;
};

// A container that counts its living instances, so that a test can tell the window deleted
// the ones it was handed. It holds one active list with one value, as the transform tools'
// containers do.
class CountedContainer : public VAZevir::ParameterContainer
{
public:
    CountedContainer(const QString &name, const QString &title, const QString &body)
        : VAZevir::ParameterContainer(name, QString())
    {
        helpItem() = VAZevir::HelpItem(title, body);
        VAZevir::ParameterList list(QStringLiteral("move"), true);
        list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("position"),
            QStringLiteral("Position:"), this, position, 3, -1000.0f, 1000.0f, 0.0f, false, 1));
        paramLists().append(list);
        ++alive;
    }
    ~CountedContainer() override { --alive; }
    static int alive;
    float position[3] = {0, 0, 0};
};
int CountedContainer::alive = 0;

struct Bench
{
    SlotSpec specs[SlotCount];
    // Per slot: the graphs of the last status call, the containers of the create calls.
    QList<const OVNodeGraph *> statusGraphs[SlotCount];
    // Per slot: the nodes the graphs of each status call held then, together.
    QList<int> statusNodes[SlotCount];
    QList<VAZevir::IParameterContainer *> createContainers[SlotCount];
    int createCalls[SlotCount] = {};
    int toolsAlive = 0;
};
Bench bench;

class FakeTool : public ITool
{
public:
    FakeTool(int slot, IEventDispatcher *dispatcher)
        : m_slot(slot)
        , m_dispatcher(dispatcher)
    {
        ++bench.toolsAlive;
        if (m_dispatcher && bench.specs[slot].subscribeFlags)
            m_dispatcher->subscribe(this, bench.specs[slot].subscribeFlags);
    }
    ~FakeTool() override
    {
        --bench.toolsAlive;
        if (m_dispatcher)
            m_dispatcher->unsubscribe(this);
    }
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        Q_UNUSED(closing)
        return bench.specs[m_slot].active;
    }
    QFlags<SrmFlag> srmToolsSupported() const override { return bench.specs[m_slot].handles; }
    int srmToolsAutoActivation() const override { return bench.specs[m_slot].srmAutoActivation; }
    int preferredTransMode() const override { return bench.specs[m_slot].preferredTransMode; }

private:
    int m_slot;
    IEventDispatcher *m_dispatcher;
};

template<int SlotIndex>
ITool *fakeCreate(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    LTOVNodes::IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(graphs)
    Q_UNUSED(callback)
    ++bench.createCalls[SlotIndex];
    bench.createContainers[SlotIndex].append(params);
    return new FakeTool(SlotIndex, dispatcher);
}

template<int SlotIndex>
int fakeStatus(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    const SlotSpec &spec = bench.specs[SlotIndex];
    bench.statusGraphs[SlotIndex] = graphs;
    int nodes = 0;
    for (const OVNodeGraph *graph : graphs)
        nodes += graph ? graph->nodeList().size() : 0;
    bench.statusNodes[SlotIndex].append(nodes);
    if (params && spec.ownContainer)
        *params = spec.ownContainer;
    else if (params)
        *params = spec.helpTitle.isEmpty()
            ? nullptr
            : new CountedContainer(spec.containerName, spec.helpTitle, spec.helpBody);
    return spec.status;
}

const LTOVNodes::ToolCreateFunction SlotCreates[SlotCount] = {fakeCreate<0>, fakeCreate<1>,
    fakeCreate<2>, fakeCreate<3>, fakeCreate<4>, fakeCreate<5>, fakeCreate<6>, fakeCreate<7>};
const LTOVNodes::ToolStatusFunction SlotStatuses[SlotCount] = {fakeStatus<0>, fakeStatus<1>,
    fakeStatus<2>, fakeStatus<3>, fakeStatus<4>, fakeStatus<5>, fakeStatus<6>, fakeStatus<7>};

// The status of a real row that the bar must not list in these cases.
int inapplicable(const QList<const OVNodeGraph *> &, VAZevir::IParameterContainer **)
{
    return 0;
}

// Real tools that apply to the scene's root, kept off the bar so that it lists the tests' own
// rows only: the text tool and Motion Path.
const char *const RealRootTools[]
    = {"8e569bf1-f695-4964-ae76-f44b8922d3f8", "3a93ef2b-6f11-47e6-b21a-aa00f9abb09a"};

const QString HelpFooter = QStringLiteral(
    "<p>For Tool Settings and Options please see the <b>Tool Browser</b> which can be accessed "
    "via the \"Tools\" button.</p>");

class WindowTools : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The real functions are registered first, so that they do not replace the fakes later.
        CoreTest::registerNodeTypes();
        bench = Bench();
        for (int slot = 0; slot < SlotCount; ++slot) {
            rows[slot] = rowOverrides.replace(
                QUuid(QLatin1String(SlotUuids[slot])), SlotCreates[slot], SlotStatuses[slot]);
            ASSERT_NE(rows[slot], nullptr) << SlotUuids[slot];
        }
        for (const char *uuid : RealRootTools) {
            const ToolDescriptor *real = LTOVNodes::BuiltinTools::find(QUuid(QLatin1String(uuid)));
            ASSERT_NE(real, nullptr) << uuid;
            ASSERT_NE(rowOverrides.replace(real->uuid, real->create, &inapplicable), nullptr);
        }
        buildWindow();
        core = window->core;
        ASSERT_NE(core, nullptr);
        ASSERT_NE(core->tracer(), nullptr);
        root = core->tracer()->graph();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->availableToolList(), nullptr);
        for (int slot = 0; slot < SlotCount; ++slot)
            ASSERT_TRUE(root->availableToolList()->contains(rows[slot])) << SlotUuids[slot];
        // The new scene starts with its camera selected; the cases start with no selection.
        core->projectAccessor()->setSelectedObjects({});
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        EXPECT_EQ(bench.toolsAlive, 0);
        EXPECT_EQ(CountedContainer::alive, 0);
        rowOverrides.restore();
    }

    // The texts of the tool buttons on the "Tools" bar, in order (the bar may hold other
    // widgets too).
    QStringList barTexts() const
    {
        QStringList texts;
        for (QAction *action : window->toolsToolBar->actions()) {
            if (core->getToolActions().key(action))
                texts.append(action->text());
        }
        return texts;
    }
    QAction *buttonOf(Slot slot) const { return core->getToolActions().value(rows[slot]); }

    const ToolDescriptor *rows[SlotCount] = {};
    OVCore *core = nullptr;
    OVNodeGraph *root = nullptr;

private:
    ToolRowOverrides rowOverrides;
};

} // namespace

TEST(LeftToolBarFunctions, SortActionsComparesTextsCaseSensitively)
{
    struct Case
    {
        const char *first;
        const char *second;
        bool expected;
    };
    // Unicode order: upper-case letters (0x41..0x5A) before lower-case ones (0x61..0x7A).
    const Case cases[] = {
        {"Bend", "Group", true},
        {"Group", "Bend", false},
        {"Group", "Group", false}, // equal texts: not below
        {"Zoom", "apple", true}, // 'Z' 0x5A < 'a' 0x61
        {"apple", "Zoom", false},
        {"UV Mapping", "UnGroup", true}, // 'V' 0x56 < 'n' 0x6E; ignoring case it would be false
        {"Edit", "Edit Line", true}, // a prefix sorts first
        {"", "A", true},
    };
    for (const Case &c : cases) {
        QAction first(QString::fromLatin1(c.first), nullptr);
        QAction second(QString::fromLatin1(c.second), nullptr);
        EXPECT_EQ(sortActions(&first, &second), c.expected) << c.first << " / " << c.second;
    }
}

TEST(LeftToolBarFunctions, RemoveActionsTakesTheListedActionsOffTheBarOnly)
{
    QToolBar bar;
    QAction *a = bar.addAction(QStringLiteral("a"));
    QAction *b = bar.addAction(QStringLiteral("b"));
    QAction *c = bar.addAction(QStringLiteral("c"));
    QAction elsewhere(QStringLiteral("elsewhere"), nullptr);
    QPointer<QAction> removed = a;

    _removeActions(&bar, {a, c, &elsewhere});
    EXPECT_EQ(bar.actions(), QList<QAction *>({b}));
    // Removed from the bar, not deleted.
    EXPECT_FALSE(removed.isNull());
    _removeActions(nullptr, {b});
    EXPECT_EQ(bar.actions(), QList<QAction *>({b}));
}

TEST_F(WindowTools, WithoutSelectionTheBarListsTheRootsApplicableToolsSortedByText)
{
    bench.specs[ObjectMode].status = 2; // a work mode, not a tool
    bench.specs[Group].status = 1;
    bench.specs[UnGroup].status = 2;
    bench.specs[RestOnGround].status = 1;
    bench.specs[ArrayInstancing].status = 0; // inapplicable
    bench.specs[CircleInstancing].status = 2;
    bench.specs[CameraTool].status = 2; // never on the bar

    window->displayLeftToolBarTools(root);
    // Case-sensitive order of the applicable tool names: "Circle Instancing" < "Group" <
    // "Rest On Ground" < "UnGroup".
    EXPECT_EQ(barTexts(),
        QStringList({QStringLiteral("Circle Instancing"), QStringLiteral("Group"),
            QStringLiteral("Rest On Ground"), QStringLiteral("UnGroup")}));
    EXPECT_EQ(window->leftToolBarGroup->actions().size(), 4);
    EXPECT_FALSE(window->toolsToolBar->isHidden());
    // The status functions were asked for the root graph alone.
    EXPECT_EQ(bench.statusGraphs[Group], QList<const OVNodeGraph *>({root}));
    // Each button carries its tool's uuid with braces.
    EXPECT_EQ(buttonOf(Group)->data().toString(), QLatin1String(SlotUuids[Group]));
    EXPECT_TRUE(buttonOf(Group)->isCheckable());
    EXPECT_EQ(buttonOf(CameraTool), nullptr);
    EXPECT_EQ(buttonOf(ObjectMode), nullptr);

    // A rebuild after the applicability changed drops and adds buttons, reusing the actions.
    QAction *groupButton = buttonOf(Group);
    bench.specs[Group].status = 0;
    bench.specs[ArrayInstancing].status = 1;
    window->displayLeftToolBarTools(root);
    EXPECT_EQ(barTexts(),
        QStringList({QStringLiteral("Array Instancing"), QStringLiteral("Circle Instancing"),
            QStringLiteral("Rest On Ground"), QStringLiteral("UnGroup")}));
    bench.specs[Group].status = 2;
    window->displayLeftToolBarTools(root);
    EXPECT_EQ(buttonOf(Group), groupButton);
    EXPECT_EQ(barTexts().size(), 5);
    EXPECT_EQ(window->leftToolBarGroup->actions().size(), 5);
}

// File > New over a scene with a selected object asks no tool's state over the scene that goes
// (each a search of the whole scene, twice a selection change), and then lists the tools for the
// new scene.
TEST_F(WindowTools, FileNewAsksNoToolStateOverTheSceneThatGoes)
{
    bench.specs[Group].status = 1;
    for (int i = 0; i < 3; ++i)
        CoreTest::addSphereGraph(*core, QStringLiteral("Ball %1").arg(i), float(i));
    core->updateAfterChangingGraph(nullptr);
    ASSERT_GE(core->objectList().size(), 3);
    core->setSelectedObject(core->objectList().last());
    const int oldSceneNodes = root->nodeList().size();
    bench.statusNodes[Group].clear();
    core->setModified(false);

    ASSERT_TRUE(window->on_actionNew_triggered());
    runPendingEvents();
    const int newSceneNodes = root->nodeList().size();
    ASSERT_LT(newSceneNodes, oldSceneNodes);
    ASSERT_FALSE(bench.statusNodes[Group].isEmpty()) << "the tools are listed for the new scene";
    for (int nodes : qAsConst(bench.statusNodes[Group]))
        EXPECT_LE(nodes, newSceneNodes) << "a state asked over the scene that went";
    EXPECT_NE(buttonOf(Group), nullptr);
}

TEST_F(WindowTools, FilteredToolsNeverAppearWhateverTheirStatus)
{
    // Every row of the root's list that the filter must drop: categories ending in "Exporter" or
    // "Importer" (any case), "Paste", "Copy", "Cut", "Remove Texture", "Camera Tool", and every
    // category that is neither "Tool" nor begins with "Tool.". Their own functions are kept; the
    // rows without a registered status answer 0, so the check only bites for the rows whose
    // status this test controls. Those are the Camera Tool and the Object Mode work mode.
    for (int slot = 0; slot < SlotCount; ++slot)
        bench.specs[slot].status = 2;
    window->displayLeftToolBarTools(root);
    ASSERT_FALSE(barTexts().isEmpty());
    for (QAction *action : window->leftToolBarGroup->actions()) {
        const ToolDescriptor *descriptor = core->getToolActions().key(action);
        ASSERT_NE(descriptor, nullptr);
        const QString category = descriptor->category;
        EXPECT_TRUE(
            category == QLatin1String("Tool") || category.startsWith(QLatin1String("Tool.")))
            << category.toStdString();
        EXPECT_FALSE(category.endsWith(QLatin1String("exporter"), Qt::CaseInsensitive));
        EXPECT_FALSE(category.endsWith(QLatin1String("importer"), Qt::CaseInsensitive));
        EXPECT_NE(descriptor->name, QLatin1String("Camera Tool"));
        EXPECT_NE(descriptor->name, QLatin1String("Remove Texture"));
    }
    EXPECT_FALSE(barTexts().contains(QStringLiteral("Camera Tool")));
    EXPECT_FALSE(barTexts().contains(QStringLiteral("Object Mode")));
    EXPECT_TRUE(barTexts().contains(QStringLiteral("Group")));
}

TEST_F(WindowTools, WithASelectionTheStatusIsAskedForTheSelectedGraphs)
{
    LTNGObject *first = addObject(QStringLiteral("First"));
    LTNGObject *second = addObject(QStringLiteral("Second"));
    ASSERT_TRUE(first && second);
    core->projectAccessor()->setSelectedObjects({second, first});
    bench.specs[Group].status = 1;

    window->displayLeftToolBarTools(root);
    // In selection order; the given graph is not among them.
    EXPECT_EQ(bench.statusGraphs[Group],
        QList<const OVNodeGraph *>({dynamic_cast<OVNodeGraph *>(second->nodeGraph()),
            dynamic_cast<OVNodeGraph *>(first->nodeGraph())}));
    // Real object tools of the modelling library (centring the objects, say) may be offered
    // beside it.
    EXPECT_TRUE(barTexts().contains(QStringLiteral("Group")));
}

TEST_F(WindowTools, AToolWithAContainerGetsTheHelpToolTipWhenItsButtonIsMade)
{
    bench.specs[Group].status = 1;
    bench.specs[Group].helpTitle = QStringLiteral("Grouping");
    bench.specs[Group].helpBody = QStringLiteral("Puts objects under one node.");
    bench.specs[UnGroup].status = 1; // no container: the plain name

    window->displayLeftToolBarTools(root);
    ASSERT_NE(buttonOf(Group), nullptr);
    EXPECT_EQ(buttonOf(Group)->toolTip(),
        QStringLiteral("<h3>Grouping</h3>Puts objects under one node.") + HelpFooter);
    EXPECT_EQ(buttonOf(UnGroup)->toolTip(), QStringLiteral("UnGroup"));
    // The container was only read for its help.
    EXPECT_EQ(CountedContainer::alive, 0);

    // The tip stays as it was made, whatever the help says later.
    bench.specs[Group].helpTitle = QStringLiteral("Changed");
    bench.specs[UnGroup].helpTitle = QStringLiteral("Late help");
    window->displayLeftToolBarTools(root);
    EXPECT_EQ(buttonOf(Group)->toolTip(),
        QStringLiteral("<h3>Grouping</h3>Puts objects under one node.") + HelpFooter);
    EXPECT_EQ(buttonOf(UnGroup)->toolTip(), QStringLiteral("UnGroup"));
    EXPECT_EQ(CountedContainer::alive, 0);
}

TEST_F(WindowTools, WithoutAGraphTheBarIsEmptiedAndTheActionsKept)
{
    bench.specs[Group].status = 1;
    bench.specs[UnGroup].status = 1;
    window->displayLeftToolBarTools(root);
    ASSERT_EQ(barTexts().size(), 2);
    QPointer<QAction> group = buttonOf(Group);

    window->displayLeftToolBarTools(nullptr);
    EXPECT_TRUE(barTexts().isEmpty());
    EXPECT_FALSE(window->toolsToolBar->actions().contains(group.data()));
    EXPECT_TRUE(window->leftToolBarGroup->actions().isEmpty());
    EXPECT_FALSE(group.isNull());
    EXPECT_EQ(core->getToolActions().value(rows[Group]), group.data());
}

TEST_F(WindowTools, PressingAButtonStartsItsToolAndPressingItAgainEndsIt)
{
    bench.specs[Group].status = 2;
    bench.specs[Group].helpTitle = QStringLiteral("Grouping");
    bench.specs[UnGroup].status = 2;
    window->displayLeftToolBarTools(root);
    QAction *group = buttonOf(Group);
    ASSERT_NE(group, nullptr);

    // The browser lists only once the window has reset its work mode after construction.
    core->setBlockFocusOutEvents(false);
    group->trigger();
    // The tool browser follows the activation: the tools of the root graph (nothing is
    // selected) with the running tool's row current, over the core's container.
    QTreeWidgetItem *current = window->toolBrowser->ui.treeWidget->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), QStringLiteral("Group"));
    EXPECT_EQ(current->text(1), QStringLiteral("Available"));
    EXPECT_EQ(window->toolBrowser->openToolUuid(), QLatin1String(SlotUuids[Group]));
    EXPECT_EQ(core->currentToolDescriptor(), rows[Group]);
    ASSERT_EQ(bench.createCalls[Group], 1);
    // Started with the container of the tool browser's panel, which shows the status's one.
    LTParam *panel = window->toolBrowser->parameterPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(bench.createContainers[Group].first(), panel->parameterContainer());
    EXPECT_EQ(core->currentToolParameterContainer(), panel->parameterContainer());
    // The window followed the activation.
    EXPECT_TRUE(group->isChecked());
    EXPECT_EQ(window->activeToolLabel->text(), QStringLiteral("Active: Group"));
    EXPECT_EQ(window->toolBrowser->selectedToolUuid(), QLatin1String(SlotUuids[Group]));

    // Another button replaces the tool; its button alone is checked.
    buttonOf(UnGroup)->trigger();
    EXPECT_EQ(core->currentToolDescriptor(), rows[UnGroup]);
    EXPECT_FALSE(group->isChecked());
    EXPECT_TRUE(buttonOf(UnGroup)->isChecked());
    EXPECT_EQ(bench.toolsAlive, 1);
    // The replaced tool's container went with it; the new tool has none.
    EXPECT_EQ(CountedContainer::alive, 0);

    // The pressed button again: the tool ends; the label says that none runs.
    buttonOf(UnGroup)->trigger();
    EXPECT_EQ(core->currentToolDescriptor(), nullptr);
    EXPECT_EQ(bench.createCalls[UnGroup], 1);
    EXPECT_EQ(bench.toolsAlive, 0);
    EXPECT_EQ(window->activeToolLabel->text(), QStringLiteral("Active: None"));
    // Its button came up although the group is exclusive.
    EXPECT_FALSE(buttonOf(UnGroup)->isChecked());
    EXPECT_EQ(window->leftToolBarGroup->checkedAction(), nullptr);
    // No tool: the tool browser shows none and offers the apply controls.
    EXPECT_TRUE(window->toolBrowser->selectedToolUuid().isEmpty());
    EXPECT_EQ(window->toolBrowser->parameterPanel(), nullptr);
    EXPECT_FALSE(window->toolBrowser->ui.applyToolButton->isHidden());
    EXPECT_TRUE(window->toolBrowser->ui.acceptButton->isHidden());
}

TEST_F(WindowTools, WithControlHeldAButtonDoesNotStartItsTool)
{
    bench.specs[Group].status = 2;
    window->displayLeftToolBarTools(root);
    // A native window, so that key events reach the application's modifier state.
    window->winId();
    QWindow *handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);

    QTest::keyPress(handle, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(QApplication::keyboardModifiers() & Qt::ControlModifier);
    buttonOf(Group)->trigger();
    EXPECT_EQ(core->currentToolDescriptor(), nullptr);
    EXPECT_EQ(bench.createCalls[Group], 0);
    QTest::keyRelease(handle, Qt::Key_Control, Qt::NoModifier);
    ASSERT_FALSE(QApplication::keyboardModifiers() & Qt::ControlModifier);

    buttonOf(Group)->trigger();
    EXPECT_EQ(core->currentToolDescriptor(), rows[Group]);
}

TEST_F(WindowTools, ASubToolChangesNeitherTheButtonsNorTheBrowsersCurrentTool)
{
    bench.specs[Group].status = 2;
    bench.specs[RestOnGround].status = 2;
    window->displayLeftToolBarTools(root);
    buttonOf(Group)->trigger();
    ASSERT_TRUE(buttonOf(Group)->isChecked());

    core->activateTool(rows[RestOnGround], {}, true, nullptr, false);
    ASSERT_EQ(core->currentSubToolDescriptor(), rows[RestOnGround]);
    EXPECT_TRUE(buttonOf(Group)->isChecked());
    EXPECT_FALSE(buttonOf(RestOnGround)->isChecked());
    // The browser still lists for the open tool; a sub-tool outside its table has no row.
    EXPECT_EQ(window->toolBrowser->openToolUuid(), QLatin1String(SlotUuids[Group]));
    EXPECT_EQ(window->toolBrowser->selectedToolUuid(), QLatin1String(SlotUuids[Group]));
    EXPECT_EQ(window->activeToolLabel->text(), QStringLiteral("Active: Rest On Ground"));
}

TEST_F(WindowTools, AOneShotToolLeavesItsButtonUnchecked)
{
    bench.specs[Group].status = 2;
    bench.specs[UnGroup].status = 2;
    window->displayLeftToolBarTools(root);
    buttonOf(UnGroup)->trigger();
    ASSERT_TRUE(buttonOf(UnGroup)->isChecked());

    // Finished as soon as it was made.
    bench.specs[Group].active = 0;
    buttonOf(Group)->trigger();
    EXPECT_EQ(bench.createCalls[Group], 1);
    EXPECT_FALSE(buttonOf(Group)->isChecked());
    EXPECT_FALSE(buttonOf(UnGroup)->isChecked());
    EXPECT_EQ(window->leftToolBarGroup->checkedAction(), nullptr);
    // The core dropped it.
    EXPECT_EQ(core->currentToolDescriptor(), nullptr);
    EXPECT_EQ(bench.toolsAlive, 0);
}

TEST_F(WindowTools, TheToolBrowsersPageFollowsOnlyAToolThatIsStillActive)
{
    // A tool that ends as soon as it is made is dropped by the core while the window reports
    // its start; the browser must keep the no-tool page that the end gave it rather than be
    // switched to the ended tool. A tool that stays gets its page, with Cancel and Accept when
    // it waits for them.
    struct Case
    {
        Slot slot;
        int active;
        bool pageForTheTool;
        bool acceptAndCancel;
    };
    const Case cases[] = {
        {Group, 0, false, false},
        {UnGroup, 1, true, false},
        {RestOnGround, 2, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(SlotUuids[c.slot]);
        bench.specs[c.slot].status = 2;
        bench.specs[c.slot].active = c.active;
        bench.specs[c.slot].helpTitle = QStringLiteral("Help");
        window->displayLeftToolBarTools(root);
        buttonOf(c.slot)->trigger();
        ASSERT_EQ(bench.createCalls[c.slot], 1);

        OVToolBrowser *browser = window->toolBrowser;
        if (c.pageForTheTool) {
            EXPECT_EQ(browser->selectedToolUuid(), rows[c.slot]->uuid.toString());
            ASSERT_NE(browser->parameterPanel(), nullptr);
            EXPECT_EQ(browser->parameterPanel()->parameterContainer(),
                core->currentToolParameterContainer());
        } else {
            EXPECT_TRUE(browser->selectedToolUuid().isEmpty());
            EXPECT_EQ(browser->parameterPanel(), nullptr);
        }
        EXPECT_EQ(browser->ui.acceptButton->isHidden(), !c.acceptAndCancel);
        EXPECT_EQ(browser->ui.cancelButton->isHidden(), !c.acceptAndCancel);
        EXPECT_EQ(browser->ui.applyToolButton->isHidden(), c.acceptAndCancel);
    }
    core->deactivateCurrentTool(false, false);
}

TEST_F(WindowTools, ARefusedToolLeavesTheButtonOfTheRunningToolPressed)
{
    LTNGObject *object = addObject(QStringLiteral("Ball"));
    ASSERT_NE(object, nullptr);
    auto *graph = dynamic_cast<OVNodeGraph *>(object->nodeGraph());
    ASSERT_NE(graph, nullptr);
    core->projectAccessor()->setSelectedObjects({object});
    bench.specs[Group].status = 2;
    bench.specs[UnGroup].status = 2;
    window->displayLeftToolBarTools(root);
    buttonOf(UnGroup)->trigger();
    ASSERT_EQ(core->currentToolDescriptor(), rows[UnGroup]);
    ASSERT_TRUE(buttonOf(UnGroup)->isChecked());

    // A locked object among the selection: the core refuses every new tool.
    graph->setVisibilityFlags(graph->visibilityFlags() & ~LTOVNodes::VisibilityUnlocked, false);
    buttonOf(Group)->trigger();
    EXPECT_EQ(bench.createCalls[Group], 0);
    EXPECT_EQ(core->currentToolDescriptor(), rows[UnGroup]);
    EXPECT_FALSE(buttonOf(Group)->isChecked());
    EXPECT_TRUE(buttonOf(UnGroup)->isChecked());
    EXPECT_EQ(window->leftToolBarGroup->checkedAction(), buttonOf(UnGroup));

    // Without a running tool the refused button comes up again, too.
    graph->setVisibilityFlags(graph->visibilityFlags() | LTOVNodes::VisibilityUnlocked, false);
    buttonOf(UnGroup)->trigger();
    ASSERT_EQ(core->currentToolDescriptor(), nullptr);
    graph->setVisibilityFlags(graph->visibilityFlags() & ~LTOVNodes::VisibilityUnlocked, false);
    buttonOf(Group)->trigger();
    EXPECT_EQ(core->currentToolDescriptor(), nullptr);
    EXPECT_EQ(window->leftToolBarGroup->checkedAction(), nullptr);
}

TEST_F(WindowTools, TheToolsPreferredTransformModeSetsTheTransformSpace)
{
    struct Case
    {
        int preferred;
        bool worldBefore;
        bool expected;
    };
    const Case cases[] = {
        {2, false, true}, // world space
        {1, true, false}, // local
        {0, true, true}, // left alone
        {0, false, false}, // left alone
        {3, false, false}, // unknown: left alone
    };
    bench.specs[Group].status = 2;
    for (const Case &c : cases) {
        core->deactivateCurrentTool(false, false);
        core->setWorldSpaceTrans(c.worldBefore);
        bench.specs[Group].preferredTransMode = c.preferred;
        window->toolHasBeenActivated(rows[Group], nullptr, false); // no tool: nothing asked
        EXPECT_EQ(core->worldSpaceTrans(), c.worldBefore);
        core->activateTool(rows[Group], {}, false, nullptr, false);
        EXPECT_EQ(core->worldSpaceTrans(), c.expected) << "preferred " << c.preferred;
    }
    core->deactivateCurrentTool(false, false);
}

TEST_F(WindowTools, TheTransformActionsFollowTheHandlesOfTheSubscribedTools)
{
    using Flag = IEventDispatcher::EventFlag;
    using Srm = IEventSubscriber::SrmFlag;
    struct Case
    {
        const char *name;
        QFlags<Flag> subscribe;
        QFlags<Srm> handles;
        bool move, rotate, scale, pivot;
    };
    const Case cases[] = {
        // Not subscribed to common, scale, rotate or move events (29 = 1 + 4 + 8 + 16): all off,
        // whatever the handles.
        {"no subscription", {}, Srm::SrmMove, false, false, false, false},
        {"select events only", Flag::SelectEvents, Srm::SrmMove, false, false, false, false},
        {"move", Flag::MoveEvents, Srm::SrmMove, true, false, false, false},
        // Rotation also enables the pivot.
        {"rotate", Flag::RotateEvents, Srm::SrmRotate, false, true, false, true},
        {"scale", Flag::ScaleEvents, Srm::SrmScale, false, false, true, false},
        {"pivot", Flag::CommonEvents, Srm::SrmPivot, false, false, false, true},
        {"all", QFlags<Flag>(Flag::CommonEvents) | Flag::MoveEvents,
            Srm::SrmMove | Srm::SrmRotate | Srm::SrmScale, true, true, true, true},
        {"subscribed, no handles", Flag::MoveEvents, {}, false, false, false, false},
    };
    ASSERT_EQ(core->numSubscribers(QFlags<Flag>(29)), 0);
    bench.specs[Group].status = 2;
    for (const Case &c : cases) {
        bench.specs[Group].subscribeFlags = c.subscribe;
        bench.specs[Group].handles = c.handles;
        core->activateTool(rows[Group], {}, false, nullptr, false);
        EXPECT_EQ(window->moveAction->isEnabled(), c.move) << c.name;
        EXPECT_EQ(window->rotateAction->isEnabled(), c.rotate) << c.name;
        EXPECT_EQ(window->scaleAction->isEnabled(), c.scale) << c.name;
        EXPECT_EQ(window->pivotAction->isEnabled(), c.pivot) << c.name;
        core->deactivateCurrentTool(false, false);
    }
}

TEST_F(WindowTools, ActivatingAWorkModeToolChecksItsWorkModeAction)
{
    ASSERT_NE(window->workModeGroup, nullptr);
    QAction *objectModeAction = nullptr;
    for (QAction *action : window->workModeGroup->actions()) {
        if (action->data().toString() == QLatin1String(SlotUuids[ObjectMode]))
            objectModeAction = action;
    }
    ASSERT_NE(objectModeAction, nullptr);
    QAction *other = nullptr;
    for (QAction *action : window->workModeGroup->actions()) {
        if (action != objectModeAction)
            other = action;
    }
    ASSERT_NE(other, nullptr);
    other->setChecked(true);
    ASSERT_FALSE(objectModeAction->isChecked());

    int triggered = 0;
    QObject::connect(window->workModeGroup, &QActionGroup::triggered, [&] { ++triggered; });
    // Status 2 for the root graph: the Object Mode action is enabled; the other work modes'
    // rows answer 0 (their own placeholder functions): disabled.
    bench.specs[ObjectMode].status = 2;
    core->activateTool(rows[ObjectMode], {}, false, nullptr, false);
    EXPECT_TRUE(objectModeAction->isChecked());
    EXPECT_FALSE(other->isChecked());
    EXPECT_TRUE(objectModeAction->isEnabled());
    EXPECT_FALSE(other->isEnabled());
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(bench.statusGraphs[ObjectMode], QList<const OVNodeGraph *>({root}));

    bench.specs[ObjectMode].status = 1; // applicable only: disabled
    core->activateTool(rows[ObjectMode], {}, false, nullptr, false);
    EXPECT_FALSE(objectModeAction->isEnabled());
    EXPECT_TRUE(objectModeAction->isChecked());
    core->deactivateCurrentTool(false, false);
}

TEST_F(WindowTools, NoToolActiveStartsTheApplicableToolOfHighestPriority)
{
    // Priorities of the rows: Object Mode 1, Camera Tool 1, the others 0.
    ASSERT_EQ(rows[ObjectMode]->autoActivate, 1);
    ASSERT_EQ(rows[CameraTool]->autoActivate, 1);
    ASSERT_EQ(rows[Group]->autoActivate, 0);
    const QList<const ToolDescriptor *> &tools = *root->availableToolList();
    ASSERT_LT(tools.indexOf(rows[ObjectMode]), tools.indexOf(rows[CameraTool]));
    ASSERT_LT(tools.indexOf(rows[ObjectMode]), tools.indexOf(rows[Group]));

    struct Case
    {
        const char *name;
        int objectMode, camera, group; // statuses
        Slot expected; // SlotCount: nothing starts
    };
    const Case cases[] = {
        {"object mode over priority 0", 2, 0, 2, ObjectMode},
        {"applicable is enough", 1, 0, 0, ObjectMode},
        {"only priority 0 applies", 0, 0, 2, SlotCount},
        {"the camera tool alone", 0, 1, 2, CameraTool},
        {"equal priority: the earlier one", 2, 2, 2, ObjectMode},
        {"nothing applies", 0, 0, 0, SlotCount},
    };
    LTNGObject *object = addObject(QStringLiteral("Box"));
    ASSERT_NE(object, nullptr);
    core->projectAccessor()->setSelectedObject(object);
    for (const Case &c : cases) {
        // Focus-out handling is blocked until the window has finished its start-up.
        core->setBlockFocusOutEvents(false);
        bench.specs[ObjectMode].status = c.objectMode;
        bench.specs[CameraTool].status = c.camera;
        bench.specs[Group].status = c.group;
        int createsBefore[SlotCount];
        std::copy(bench.createCalls, bench.createCalls + SlotCount, createsBefore);
        window->noToolActive();
        for (int slot = 0; slot < SlotCount; ++slot) {
            EXPECT_EQ(bench.createCalls[slot] - createsBefore[slot], slot == c.expected ? 1 : 0)
                << c.name << ", slot " << slot;
        }
        // The core keeps an available tool (2); an only applicable one (1) it drops at once,
        // and then nothing starts again by itself.
        const bool kept = c.expected != SlotCount && bench.specs[c.expected].status == 2;
        EXPECT_EQ(core->currentToolDescriptor(), kept ? rows[c.expected] : nullptr) << c.name;
        if (c.expected != SlotCount) {
            EXPECT_EQ(bench.statusGraphs[c.expected],
                QList<const OVNodeGraph *>({dynamic_cast<OVNodeGraph *>(object->nodeGraph())}))
                << c.name;
        }
        // Ended with focus-out handling blocked, so that nothing starts again by itself.
        core->setBlockFocusOutEvents(true);
        core->deactivateCurrentTool(false, false);
        ASSERT_EQ(core->currentToolDescriptor(), nullptr);
    }
}

TEST_F(WindowTools, NoToolActiveStartsNothingWithoutSelectionOrWhileFocusOutIsBlocked)
{
    // The object is made while focus-out handling is still blocked, as after construction.
    LTNGObject *object = addObject(QStringLiteral("Box"));
    ASSERT_NE(object, nullptr);
    core->projectAccessor()->setSelectedObjects({});
    core->setBlockFocusOutEvents(false);
    bench.specs[ObjectMode].status = 2;
    window->noToolActive();
    EXPECT_EQ(core->currentToolDescriptor(), nullptr);

    core->projectAccessor()->setSelectedObject(object);
    core->setBlockFocusOutEvents(true);
    window->toolBrowser->setCurrentToolUuid(
        QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    window->noToolActive();
    EXPECT_EQ(core->currentToolDescriptor(), nullptr);
    // The tool browser is reset all the same.
    EXPECT_TRUE(window->toolBrowser->selectedToolUuid().isEmpty());

    core->setBlockFocusOutEvents(false);
    window->noToolActive();
    EXPECT_EQ(core->currentToolDescriptor(), rows[ObjectMode]);
    core->deactivateCurrentTool(false, false);
}

// Every selection starts its tool here with a container of its own: those of the tools before
// go once the event is over, without a tool button press.
TEST_F(WindowTools, ToolsStartedOneAfterAnotherLeaveNoContainersOfTheToolsBefore)
{
    bench.specs[ObjectMode].status = 2;
    bench.specs[ObjectMode].helpTitle = QStringLiteral("Object Mode");
    LTNGObject *object = addObject(QStringLiteral("Box"));
    ASSERT_NE(object, nullptr);
    core->projectAccessor()->setSelectedObject(object);
    auto runEvents = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    for (int i = 0; i < 10; ++i) {
        core->setBlockFocusOutEvents(false);
        window->noToolActive();
        ASSERT_EQ(core->currentToolDescriptor(), rows[ObjectMode]) << i;
        // Ended with focus-out handling blocked, so that nothing starts again by itself.
        core->setBlockFocusOutEvents(true);
        core->deactivateCurrentTool(false, false);
        runEvents();
    }
    core->setBlockFocusOutEvents(false);
    window->noToolActive();
    runEvents();
    ASSERT_EQ(core->currentToolDescriptor(), rows[ObjectMode]);
    // The running tool's container only.
    EXPECT_EQ(CountedContainer::alive, 1);
    core->setBlockFocusOutEvents(true);
    core->deactivateCurrentTool(false, false);
}

TEST_F(WindowTools, TheToolPanelShowsTheActiveToolsContainer)
{
    // Only manipulator ("SRM...") containers give the panel a value widget.
    bench.specs[Group].status = 2;
    bench.specs[Group].helpTitle = QStringLiteral("Grouping");
    bench.specs[Group].containerName = QStringLiteral("SRMObjectTransParams");
    bench.specs[UnGroup].status = 2;
    bench.specs[UnGroup].helpTitle = QStringLiteral("Ungrouping");
    window->displayLeftToolBarTools(root);
    OVSRMContainerWidget *panel = window->ui.srmContainerWidget;
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->findChildren<LTParamAtom *>().size(), 0);

    buttonOf(Group)->trigger();
    ASSERT_EQ(core->currentToolDescriptor(), rows[Group]);
    EXPECT_EQ(panel->findChildren<LTParamAtom *>().size(), 1);
    EXPECT_EQ(CountedContainer::alive, 1);

    // A tool whose container is not one of manipulator settings: the panel lets go.
    buttonOf(UnGroup)->trigger();
    ASSERT_EQ(core->currentToolDescriptor(), rows[UnGroup]);
    EXPECT_EQ(panel->findChildren<LTParamAtom *>().size(), 0);
    // The first tool's container went with it.
    EXPECT_EQ(CountedContainer::alive, 1);
}

TEST_F(WindowTools, ClosingTheWindowStartsNoToolWhileTheCoreGoes)
{
    // The core ends its tool when it is destroyed and reports that no tool is active; with an
    // applicable tool of priority 1 and a selection nothing may start in the core that is going.
    LTNGObject *object = addObject(QStringLiteral("Box"));
    ASSERT_NE(object, nullptr);
    core->projectAccessor()->setSelectedObject(object);
    core->setBlockFocusOutEvents(false);
    bench.specs[ObjectMode].status = 2;
    bench.specs[Group].status = 2;
    core->activateTool(rows[Group], {object}, false, nullptr, false);
    ASSERT_EQ(core->currentToolDescriptor(), rows[Group]);

    destroyWindow();
    EXPECT_EQ(bench.createCalls[ObjectMode], 0);
    EXPECT_EQ(bench.toolsAlive, 0);
}

TEST_F(WindowTools, TheBarFilterGoesByCategoryNameAndUuid)
{
    struct Case
    {
        const char *name;
        const char *category;
        const char *uuid; // null: a new one
        bool shown;
    };
    const Case cases[] = {
        {"Exact Tool", "Tool", nullptr, true},
        {"Nested Tool", "Tool.Object.Modifier", nullptr, true},
        {"Lower Exporter", "Tool.Object.exporter", nullptr, false}, // any case
        {"Upper Importer", "Tool.Object.IMPORTER", nullptr, false},
        {"Exporter Inside", "Tool.ExporterSet", nullptr, true}, // not at the end
        {"Lower Category", "tool.object", nullptr, false}, // the prefix is case-sensitive
        {"Tools Category", "Tools.Object", nullptr, false},
        {"No Dot", "ToolObject", nullptr, false},
        {"Cut", "Tool.Object.Modifier", nullptr, false},
        {"Copy", "Tool.Object.Modifier", nullptr, false},
        {"Paste", "Tool.Object.Modifier", nullptr, false},
        {"paste", "Tool.Object.Modifier", nullptr, true}, // names compare exactly
        {"Paste Special", "Tool.Object.Modifier", nullptr, true},
        {"Texture Remover", "Tool.Object.Modifier", "fcde7dca-82d2-4331-8f52-ffa7844f8973", false},
        {"Camera Mover", "Tool.Object.Modifier", "{cbc94bac-4f70-4177-8d3f-c6db9a41e46a}", false},
    };
    const int count = int(sizeof(cases) / sizeof(cases[0]));
    // The rows outlive the window, whose tool-action map keeps pointers to them.
    static ToolDescriptor extraRows[count];
    QList<const ToolDescriptor *> *tools = root->availableToolList();
    for (int i = 0; i < count; ++i) {
        extraRows[i].name = QLatin1String(cases[i].name);
        extraRows[i].category = QLatin1String(cases[i].category);
        extraRows[i].uuid
            = cases[i].uuid ? QUuid(QLatin1String(cases[i].uuid)) : QUuid::createUuid();
        extraRows[i].create = SlotCreates[Group];
        extraRows[i].status = SlotStatuses[Group];
        tools->append(&extraRows[i]);
    }
    bench.specs[Group].status = 2; // the extra rows answer with the Group slot

    window->displayLeftToolBarTools(root);
    const QStringList texts = barTexts();
    for (const Case &c : cases)
        EXPECT_EQ(texts.contains(QLatin1String(c.name)), c.shown) << c.name;
    // The Group row itself, and the shown extra rows; sorted case-sensitively: upper case first.
    EXPECT_EQ(texts,
        QStringList({QStringLiteral("Exact Tool"), QStringLiteral("Exporter Inside"),
            QStringLiteral("Group"), QStringLiteral("Nested Tool"), QStringLiteral("Paste Special"),
            QStringLiteral("paste")}));

    for (int i = 0; i < count; ++i)
        tools->removeAll(&extraRows[i]);
}

TEST_F(WindowTools, TheCameraToolsContainerStaysItsCamerasOwn)
{
    // The camera tool hands out its camera node's container; starting, replacing and ending the
    // tool, and closing the window, leave it alone. Any other tool's container goes.
    auto cameraContainer = std::make_unique<CountedContainer>(
        QStringLiteral("cameratool"), QStringLiteral("Camera"), QString());
    bench.specs[CameraTool].ownContainer = cameraContainer.get();
    bench.specs[CameraTool].status = 2;
    bench.specs[Group].status = 2;
    bench.specs[Group].helpTitle = QStringLiteral("Grouping");
    window->displayLeftToolBarTools(root);

    LTNGObject *object = addObject(QStringLiteral("Box"));
    ASSERT_NE(object, nullptr);
    core->projectAccessor()->setSelectedObject(object);
    core->setBlockFocusOutEvents(false);
    // Priority 1: the camera tool starts by itself.
    window->noToolActive();
    ASSERT_EQ(core->currentToolDescriptor(), rows[CameraTool]);
    EXPECT_EQ(core->currentToolParameterContainer(), cameraContainer.get());

    // A button replaces it, and a second press ends that tool.
    buttonOf(Group)->trigger();
    ASSERT_EQ(core->currentToolDescriptor(), rows[Group]);
    core->setBlockFocusOutEvents(true);
    buttonOf(Group)->trigger();
    ASSERT_EQ(core->currentToolDescriptor(), nullptr);
    core->setBlockFocusOutEvents(false);
    window->noToolActive();
    ASSERT_EQ(core->currentToolDescriptor(), rows[CameraTool]);
    core->setBlockFocusOutEvents(true);
    buttonOf(Group)->trigger();
    // The camera's container and the one of the running Group tool.
    EXPECT_EQ(CountedContainer::alive, 2);

    destroyWindow();
    EXPECT_EQ(CountedContainer::alive, 1);
    cameraContainer.reset();
}
