// The tools panel of the main window: which tools and tool scripts it lists for the selection,
// with which statuses, what a selected row shows below the list, and what apply, Accept, Cancel,
// Help, double click and the keys do. The window is built over a fresh storage root, so the
// starter scripts are installed; a few rows of the built-in tool tables get the tests' own
// create and status functions (put back at the end of each case).

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "toolrowoverrides.h"

#include "ltparam.h"
#include "ovcore.h"
#include "ovcoreaccessor.h"
#include "ovmainwindow.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovtoolbrowser.h"
#include "ovtoolcontainerkeeper.h"
#include "scriptconsent.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <QBuffer>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

using LTOVNodes::IEventDispatcher;
using LTOVNodes::ITool;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::ToolDescriptor;

namespace {

// The values index SlotUuids, SlotCreates, SlotStatuses, the fixture's rows and the arrays in
// Bench, so a new slot goes before SlotCount and needs an entry at the same position in each of
// those tables.
enum Slot { ObjectMode, Group, UnGroup, RestOnGround, SlotCount };

// SetUp finds the rows to replace by these identifiers. fakeStatus also uses them as container
// titles, which lets a test tell whose container a panel shows.
const char *const SlotUuids[SlotCount] = {
    "{dc819caa-fa29-45ae-882f-011057dce526}", // "Object Mode", WorkMode.Object
    "{15e17092-8e3e-438c-98a8-f958d75102d1}", // "Group", Tool.Object.Modifier
    "{a3783d96-3e67-4f16-a701-282b49bbb39a}", // "UnGroup", Tool.Object.Modifier
    "{97701141-2231-4f1f-8f42-8f37d094b9e9}", // "Rest On Ground", Tool.Object.Modifier
};
const QUuid EditFacesUuid(QStringLiteral("b5b9f32d-6680-4917-a0ee-607c9f9d383b"));

// A container that counts its living instances, with one value.
class CountedContainer : public VAZevir::ParameterContainer
{
public:
    // The title lands in the help item, where SelectedRowsShowTheirContainers reads it back to
    // recognise the slot that built the container.
    explicit CountedContainer(const QString &title)
        : VAZevir::ParameterContainer(QStringLiteral("toolParams"), QString())
    {
        helpItem() = VAZevir::HelpItem(title, QString());
        VAZevir::ParameterList list(QStringLiteral("values"), true);
        // The parameter is handed the member array itself, which lives as long as the container.
        // Default member initializers run before this body, so the three values are already 0
        // here.
        list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("position"),
            QStringLiteral("Position:"), this, position, 3, -1000.0f, 1000.0f, 0.0f, false, 1));
        paramLists().append(list);
        ++alive;
    }
    ~CountedContainer() override { --alive; }
    // Unlike the counters in Bench, this one is not reset by SetUp: a container leaked in one case
    // also fails the check in TearDown of the cases after it.
    static int alive;
    float position[3] = {0, 0, 0};
};
int CountedContainer::alive = 0;

// What a slot's fakes answer. Both values are read at the moment of the call, so a test can change
// them between two listings or while a tool is running.
struct SlotSpec
{
    // The listing turns this number into a row: 0 leaves a top-level tool out, 1 reads
    // "Applicable", 2 "Available", and an unknown number such as 7 "Error".
    int status = 0;
    // Returned by FakeTool::activeStatus. The tests use 0 for a one-shot tool that ends right
    // after apply, and 2 for one that stays current until Accept or Cancel.
    int active = 1;
};

// Settings and call records shared by the fakes. The create and status functions receive no
// pointer to the fixture, so the record is a global, which SetUp replaces with a fresh one.
struct Bench
{
    SlotSpec specs[SlotCount];
    // Holds the graphs of the latest status call alone; each call overwrites the ones before.
    QList<const OVNodeGraph *> statusGraphs[SlotCount];
    // Grows by one entry per create call. The pointers are not owned and a container may be gone
    // later, so compare addresses and do not dereference them.
    QList<VAZevir::IParameterContainer *> createContainers[SlotCount];
    int createCalls[SlotCount] = {};
    int terminateCalls[SlotCount] = {};
    // One count over all slots: FakeTool's constructor raises it, the destructor lowers it, and
    // TearDown expects 0.
    int toolsAlive = 0;
};
Bench bench;

// A tool without behaviour of its own: it answers from the bench entry of its slot and records
// there how it was ended.
class FakeTool : public ITool
{
public:
    explicit FakeTool(int slot)
        : m_slot(slot)
    {
        ++bench.toolsAlive;
    }
    ~FakeTool() override { --bench.toolsAlive; }
    int activeStatus(QList<OVNodeGraph *> *, bool) const override
    {
        return bench.specs[m_slot].active;
    }
    bool terminate() override
    {
        // This count separates the two ways to end a tool: Cancel is expected to raise it by one,
        // Accept to leave it alone.
        ++bench.terminateCalls[m_slot];
        return true;
    }

private:
    int m_slot;
};

// The create signature has no argument that names the tool, so the slot is a template argument and
// each slot gets a function of its own. fakeStatus does the same.
template<int SlotIndex>
ITool *fakeCreate(const QList<OVNodeGraph *> &, IEventDispatcher *, LTOVNodes::IToolCallback *,
    VAZevir::IParameterContainer *params)
{
    ++bench.createCalls[SlotIndex];
    // Keeps the container the tool was started with, so a test can check that it is the one the
    // core and the panel hold.
    bench.createContainers[SlotIndex].append(params);
    // The caller takes over the tool. If it is not deleted by the end of the case, toolsAlive
    // stays above 0 and TearDown fails.
    return new FakeTool(SlotIndex);
}

template<int SlotIndex>
int fakeStatus(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    bench.statusGraphs[SlotIndex] = graphs;
    // A caller that wants just the status may pass null. Otherwise a new container is made on each
    // call, even when the status is 0, and the receiver has to release it; CountedContainer::alive
    // shows whether it did.
    if (params)
        *params = new CountedContainer(QLatin1String(SlotUuids[SlotIndex]));
    return bench.specs[SlotIndex].status;
}

// Entry n must be the instance for slot n, in the order of Slot; a swapped pair would book calls
// under the wrong tool.
const LTOVNodes::ToolCreateFunction SlotCreates[SlotCount]
    = {fakeCreate<0>, fakeCreate<1>, fakeCreate<2>, fakeCreate<3>};
const LTOVNodes::ToolStatusFunction SlotStatuses[SlotCount]
    = {fakeStatus<0>, fakeStatus<1>, fakeStatus<2>, fakeStatus<3>};

// Status function for real rows that must be listed whatever is selected. It clears the out
// pointer, so the caller does not read an uninitialised one, and the row gets no container.
int answersTwo(const QList<const OVNodeGraph *> &, VAZevir::IParameterContainer **params)
{
    if (params)
        *params = nullptr;
    return 2;
}
// The counterpart that makes a tool inapplicable for any selection; the work mode test uses it to
// get a sub-tool row with that status.
int answersZero(const QList<const OVNodeGraph *> &, VAZevir::IParameterContainer **params)
{
    if (params)
        *params = nullptr;
    return 0;
}

class ToolBrowserTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, and the rows are replaced before buildWindow, so a listing
        // made while the window is being built already meets the fakes.
        WindowTest::SetUp();
        CoreTest::registerNodeTypes();
        // Drops the specs, counts and pointers that the previous case left behind.
        bench = Bench();
        for (int slot = 0; slot < SlotCount; ++slot) {
            rows[slot] = overrides.replace(
                QUuid(QLatin1String(SlotUuids[slot])), SlotCreates[slot], SlotStatuses[slot]);
            // Tests compare these pointers with the core's current descriptor, which is null when
            // no tool runs; a null entry here would make such a comparison pass for the wrong
            // reason. A failure ends SetUp early and skips the test body, but TearDown still runs.
            ASSERT_NE(rows[slot], nullptr) << SlotUuids[slot];
        }
        buildWindow();
        core = window->core;
        root = core->tracer()->graph();
        ASSERT_NE(root, nullptr);
        browser = window->toolBrowser;
        ASSERT_NE(browser, nullptr);
        tree = browser->ui.treeWidget;
        // Cases start with nothing selected, so list() passes a null object until a test selects
        // one.
        core->projectAccessor()->setSelectedObjects({});
        // While this flag is set a listing changes nothing, as the last test shows, so it has to
        // be off before the first list().
        core->setBlockFocusOutEvents(false);
    }
    void TearDown() override
    {
        // The pointer is still null when an assertion stopped SetUp before the window was built. A
        // tool left running by the case is ended here, while the window still exists.
        if (core)
            core->deactivateCurrentTool(false, false);
        WindowTest::TearDown();
        // Checked after the base class has torn down, since the window may hold tools and
        // containers until then. The rows are restored last, so the fakes stay in place during the
        // whole teardown.
        EXPECT_EQ(bench.toolsAlive, 0);
        EXPECT_EQ(CountedContainer::alive, 0);
        overrides.restore();
    }

    // Every row of the root's tool list answers 2 except the tests' own slots.
    void everyRowAnswersTwo()
    {
        for (const ToolDescriptor *descriptor : *root->availableToolList()) {
            bool own = false;
            for (const ToolDescriptor *row : rows)
                own |= row == descriptor;
            // Rows without a create function are left as they are. For the others just the status
            // function changes; the real create function is passed back in.
            if (!own && descriptor->create)
                overrides.replace(descriptor->uuid, descriptor->create, &answersTwo);
        }
    }

    // Compares the exact text of the first column and returns the first match, or null. Children
    // of an open work mode are not searched.
    QTreeWidgetItem *topRow(const QString &name) const
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == name)
                return tree->topLevelItem(i);
        }
        return nullptr;
    }
    QStringList topNames() const
    {
        QStringList names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            names.append(tree->topLevelItem(i)->text(0));
        return names;
    }
    // Looks among scripts of type Tool; a script of another type with the same name is not found.
    OVScript *script(const QString &name) const
    {
        for (OVScript *each : core->scriptEngine()->getScriptListOfType(OVScript::Tool)) {
            if (each->name() == name)
                return each;
        }
        return nullptr;
    }
    // Registers a script whose onSupportsContext returns the given context, which decides where it
    // is listed: "Object" gives a top-level row, the name of a work mode a row below that mode.
    OVScript *addToolScript(const QString &name, const QString &context)
    {
        auto *made = new OVScript();
        made->setType(OVScript::Tool);
        made->setName(name);
        // The count before adding makes the class name differ from the previous probe's: with 12
        // scripts this one is Probe_12 and the next Probe_13.
        made->setClassName(QStringLiteral("Probe_%1").arg(core->scriptEngine()->scriptCount()));
        made->setDescription(QStringLiteral("A probe."));
        made->setCode(QStringLiteral("class %1 {\n"
                                     "  string onSupportsContext( ScriptContext &ctx ) "
                                     "{ return \"%2\"; }\n"
                                     "}\n")
                          .arg(made->className(), context));
        core->scriptEngine()->addScript(made);
        return made;
    }
    // Qt signals a changed current item just when it really changes, so selecting the current row
    // again has no effect; tests go through another row first. Null clears the current row.
    void select(QTreeWidgetItem *row) { tree->setCurrentItem(row); }
    void list() { browser->displayToolsForObject(core->selectedObject()); }

    // The replaced descriptors, by slot, for comparison with the core's current tool and sub-tool.
    const ToolDescriptor *rows[SlotCount] = {};
    OVCore *core = nullptr;
    OVNodeGraph *root = nullptr;
    OVToolBrowser *browser = nullptr;
    QTreeWidget *tree = nullptr;
    ToolRowOverrides overrides;
};

} // namespace

TEST_F(ToolBrowserTest, TheFormStartsWithNoToolAndTheTitleKeepsItsQuotes)
{
    // The key column is number 2, after the name in 0 and the status in 1; the other tests read
    // rows by these numbers.
    EXPECT_EQ(browser->objectName(), QStringLiteral("OVToolBrowser"));
    EXPECT_EQ(tree->columnCount(), 3);
    EXPECT_EQ(tree->columnWidth(0), 200);
    EXPECT_EQ(tree->columnWidth(1), 110);
    EXPECT_EQ(tree->columnWidth(2), 70);
    EXPECT_EQ(tree->headerItem()->text(2), QStringLiteral("Key"));

    // A fresh browser: the apply button reads "No tool" until the first selection.
    OVToolBrowser fresh(nullptr, core);
    // The spelling differs from the "No Tool" that appears once a selection has been cleared,
    // which later tests check.
    EXPECT_EQ(fresh.ui.applyToolButton->text(), QStringLiteral("No tool"));
    EXPECT_FALSE(fresh.ui.applyToolButton->isEnabled());
    EXPECT_FALSE(fresh.ui.helpButton->isEnabled());

    // Without an object the name is empty but its quotes stay.
    browser->displayToolsForObject(nullptr);
    EXPECT_EQ(browser->ui.availableToolsLabel->text(), QStringLiteral("Tools for Object \"\""));
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    browser->displayToolsForObject(ball);
    EXPECT_EQ(browser->ui.availableToolsLabel->text(), QStringLiteral("Tools for Object \"Ball\""));
}

TEST_F(ToolBrowserTest, StatusFunctionsGetTheRootOrTheSelectedGraphsInSelectionOrder)
{
    bench.specs[Group].status = 2;
    browser->displayToolsForObject(nullptr);
    // No object means the root graph alone is passed, not an empty list.
    EXPECT_EQ(bench.statusGraphs[Group], QList<const OVNodeGraph *>({root}));

    LTNGObject *first = addObject(QStringLiteral("First"));
    LTNGObject *second = addObject(QStringLiteral("Second"), 2.0f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The order is the reverse of creation, so a list built in scene order would fail the
    // comparison below.
    core->projectAccessor()->setSelectedObjects({second, first});
    browser->displayToolsForObject(second);
    EXPECT_EQ(bench.statusGraphs[Group],
        QList<const OVNodeGraph *>({dynamic_cast<const OVNodeGraph *>(second->nodeGraph()),
            dynamic_cast<const OVNodeGraph *>(first->nodeGraph())}));
}

TEST_F(ToolBrowserTest, ListsEveryApplicableToolButThoseTreatedApartSortedWithPortableKeys)
{
    // With all other rows answering 2, a row can be missing just for the reasons collected in
    // "apart" below, not because the tool finds nothing to work on.
    everyRowAnswersTwo();
    bench.specs[Group].status = 1;
    bench.specs[UnGroup].status = 0; // inapplicable: no row
    bench.specs[RestOnGround].status = 7; // no such status
    bench.specs[ObjectMode].status = 2; // a work mode, not the open tool
    list();

    int exporters = 0;
    for (const ToolDescriptor *descriptor : *root->availableToolList()) {
        SCOPED_TRACE(descriptor->name.toStdString());
        // Exporter and importer endings are matched without regard to case, while the "WorkMode."
        // prefix further down is matched exactly.
        const QString category = descriptor->category.toLower();
        const bool exchange = category.endsWith(QLatin1String("exporter"))
            || category.endsWith(QLatin1String("importer"));
        exporters += exchange ? 1 : 0;
        // The reasons for having no top-level row: two tools known by identifier, file exchange,
        // the clipboard tools, work modes that are not open, the slot that answers 0, and rows
        // without a status function.
        const bool apart
            = descriptor->uuid == QUuid(QStringLiteral("fcde7dca-82d2-4331-8f52-ffa7844f8973"))
            || descriptor->uuid == QUuid(QStringLiteral("{cbc94bac-4f70-4177-8d3f-c6db9a41e46a}"))
            || exchange || descriptor->name == QLatin1String("Paste")
            || descriptor->name == QLatin1String("Cut") || descriptor->name == QLatin1String("Copy")
            || descriptor->category.startsWith(QLatin1String("WorkMode."))
            || descriptor == rows[UnGroup] || !descriptor->status;
        QTreeWidgetItem *row = nullptr;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            // Rows are matched by the identifier stored in the item, not by the displayed name,
            // which need not be unique.
            if (tree->topLevelItem(i)->data(0, Qt::UserRole + 1).toString()
                == descriptor->uuid.toString())
                row = tree->topLevelItem(i);
        }
        // Checks both directions: a tool set apart must have no row, and any other tool must have
        // one.
        EXPECT_EQ(row == nullptr, apart);
        if (!row)
            continue;
        // Portable text is the same on all platforms; the native form would show symbols on macOS
        // and fail there.
        EXPECT_EQ(row->text(2), descriptor->shortcut.toString(QKeySequence::PortableText));
        // "Inapplicable" is for sub-tool rows only.
        EXPECT_NE(row->text(1), QStringLiteral("Inapplicable"));
    }
    // Guards the loop: without one exchange tool in the list, the rule that hides them would not
    // have been tested at all.
    EXPECT_GT(exporters, 0);
    ASSERT_NE(topRow(QStringLiteral("Group")), nullptr);
    EXPECT_EQ(topRow(QStringLiteral("Group"))->text(1), QStringLiteral("Applicable"));
    EXPECT_EQ(topRow(QStringLiteral("Rest On Ground"))->text(1), QStringLiteral("Error"));
    // The starter Tool script that serves "Object" is a top-level row, always "Available".
    QTreeWidgetItem *lift = topRow(QStringLiteral("Lift Selection"));
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->text(1), QStringLiteral("Available"));
    // This item role holds 1 for script rows; the work mode test uses it to tell scripts from
    // sub-tools.
    EXPECT_EQ(lift->data(0, Qt::UserRole + 5).toInt(), 1);
    QStringList sorted = topNames();
    // QString's operator< compares code units, so capitals come before small letters: "Zoom" sorts
    // before "apply". A locale-aware order would differ.
    std::sort(
        sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a < b; });
    EXPECT_EQ(topNames(), sorted);
}

TEST_F(ToolBrowserTest, AnOpenWorkModeListsItsSubToolsAndTheScriptsOfItsMode)
{
    const ToolDescriptor *editFaces = LTOVNodes::BuiltinTools::find(EditFacesUuid);
    ASSERT_NE(editFaces, nullptr);
    ASSERT_TRUE(editFaces->category.startsWith(QLatin1String("WorkMode.")));
    const QList<const ToolDescriptor *> subTools = root->availableSubToolList(editFaces);
    // Two sub-tools are needed, one to answer 0 and one to answer 2.
    ASSERT_GE(subTools.size(), 2);
    overrides.replace(editFaces->uuid, editFaces->create, &answersTwo);
    overrides.replace(subTools.at(0)->uuid, subTools.at(0)->create, &answersZero);
    overrides.replace(subTools.at(1)->uuid, subTools.at(1)->create, &answersTwo);
    // "WorkMode." has 9 characters, so "WorkMode.Object" leaves "Object", the context a script
    // must return to be listed in that mode.
    const QString mode = editFaces->category.mid(9);
    addToolScript(QStringLiteral("Mode Probe"), mode);
    // A context that differs from the mode by its last letter, even when case is ignored; it must
    // not be taken for a match on the first part of the name.
    addToolScript(QStringLiteral("Other Probe"), mode.toLower() + QStringLiteral("x"));

    list();
    // While it is not the open tool, a work mode has no row, even with status 2.
    EXPECT_EQ(topRow(editFaces->name), nullptr);

    // Tells the browser which tool counts as open without starting it in the core; the next
    // listing then shows its row.
    browser->setCurrentToolUuid(editFaces->uuid.toString());
    list();
    QTreeWidgetItem *modeRow = topRow(editFaces->name);
    ASSERT_NE(modeRow, nullptr);
    EXPECT_TRUE(modeRow->isExpanded());
    QTreeWidgetItem *inapplicable = nullptr;
    QTreeWidgetItem *available = nullptr;
    QStringList scripts;
    for (int i = 0; i < modeRow->childCount(); ++i) {
        QTreeWidgetItem *child = modeRow->child(i);
        // Scripts are sorted out first, by role, so a script that shares a sub-tool's name is not
        // mistaken for it. Below a work mode their status column is empty, unlike the "Available"
        // of top-level scripts.
        if (child->data(0, Qt::UserRole + 5).toInt() == 1) {
            scripts.append(child->text(0));
            EXPECT_TRUE(child->text(1).isEmpty());
        } else if (child->text(0) == subTools.at(0)->name) {
            inapplicable = child;
        } else if (child->text(0) == subTools.at(1)->name) {
            available = child;
        }
    }
    EXPECT_EQ(scripts, QStringList({QStringLiteral("Mode Probe")}));
    ASSERT_NE(inapplicable, nullptr);
    ASSERT_NE(available, nullptr);
    // Here status 0 keeps its row and is marked, whereas a top-level tool with 0 disappears.
    EXPECT_EQ(inapplicable->text(1), QStringLiteral("Inapplicable"));
    EXPECT_FALSE(inapplicable->icon(1).isNull());
    EXPECT_EQ(available->text(1), QStringLiteral("Available"));

    // Double click on the inapplicable sub-tool selects it and applies nothing.
    browser->on_treeWidget_itemDoubleClicked(inapplicable, 0);
    EXPECT_FALSE(browser->ui.applyToolButton->isEnabled());
    EXPECT_EQ(core->currentSubToolDescriptor(), nullptr);
}

TEST_F(ToolBrowserTest, WithObjectModeSelectedTheLastActiveToolIsPreselected)
{
    // Object Mode must be able to run, because the window falls back to it when the one-shot tool
    // ends.
    bench.specs[ObjectMode].status = 2;
    bench.specs[Group].status = 2;
    bench.specs[Group].active = 0; // one shot
    bench.specs[UnGroup].status = 2;
    // The window starts Object Mode by itself only for a selection.
    ASSERT_NE(addObject(QStringLiteral("Ball")), nullptr);
    list();
    select(topRow(QStringLiteral("Group")));
    ASSERT_TRUE(browser->ui.applyToolButton->isEnabled());
    EXPECT_EQ(browser->ui.applyToolButton->text(), QStringLiteral("Group"));

    // Apply creates the Group fake, whose active status 0 makes it end at once. The core then
    // returns to Object Mode and remembers Group as the last active tool, which the new listing
    // preselects.
    browser->on_applyToolButton_clicked();
    EXPECT_EQ(bench.createCalls[Group], 1);
    // The window returned to Object Mode; the list was rebuilt with Group preselected.
    ASSERT_EQ(core->currentToolDescriptor(), rows[ObjectMode]);
    EXPECT_EQ(core->lastActiveToolUuid(), QLatin1String(SlotUuids[Group]));
    // The preselected row is selected again, so the apply button repeats the tool.
    EXPECT_EQ(browser->selectedToolUuid(), QLatin1String(SlotUuids[Group]));
    EXPECT_TRUE(browser->ui.applyToolButton->isEnabled());
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Group"));
    // One-shot tools leave the apply controls shown.
    EXPECT_FALSE(browser->ui.applyToolButton->isHidden());
}

TEST_F(ToolBrowserTest, SelectedRowsShowTheirContainers)
{
    bench.specs[Group].status = 2;
    bench.specs[Group].active = 2;
    bench.specs[UnGroup].status = 2;
    list();
    select(topRow(QStringLiteral("UnGroup")));
    ASSERT_NE(browser->parameterPanel(), nullptr);
    EXPECT_EQ(browser->parameterPanel()->parameterContainer()->helpItem().title(),
        QLatin1String(SlotUuids[UnGroup]));

    select(topRow(QStringLiteral("Group")));
    browser->on_applyToolButton_clicked();
    ASSERT_EQ(core->currentToolDescriptor(), rows[Group]);
    // The running tool's row shows the core's container, the one it runs with.
    select(topRow(QStringLiteral("UnGroup")));
    // Leaving the row and coming back makes the browser choose the container anew, instead of
    // still showing the one from before the apply.
    select(topRow(QStringLiteral("Group")));
    EXPECT_EQ(
        browser->parameterPanel()->parameterContainer(), core->currentToolParameterContainer());
    // The tool was created with the very container the core holds, so edits in the panel reach the
    // running tool rather than a copy.
    EXPECT_EQ(bench.createContainers[Group].first(), core->currentToolParameterContainer());

    // A script row: a "Script Container" titled with the script, filled by the script.
    select(topRow(QStringLiteral("Lift Selection")));
    ASSERT_NE(browser->parameterPanel(), nullptr);
    VAZevir::IParameterContainer *shown = browser->parameterPanel()->parameterContainer();
    EXPECT_EQ(shown->name(), QStringLiteral("Script Container"));
    EXPECT_EQ(shown->helpItem().title(), QStringLiteral("Lift Selection"));
    EXPECT_EQ(shown->helpItem().body(), script(QStringLiteral("Lift Selection"))->description());
    // The value comes from the script's parameter hook, so this also proves that the hook ran on
    // selection.
    EXPECT_FLOAT_EQ(shown->getFloatParam(QStringLiteral("height"), 0), 1.0f);
    EXPECT_FALSE(browser->ui.helpButton->isEnabled());
}

TEST_F(ToolBrowserTest, AThousandSelectionsLeaveTheShownAndTheRunningContainer)
{
    bench.specs[Group].status = 2;
    // Status 2 keeps Group running through the whole loop, so its container has to survive while
    // its row is left again and again.
    bench.specs[Group].active = 2;
    bench.specs[UnGroup].status = 2;
    bench.specs[RestOnGround].status = 2;
    list();
    select(topRow(QStringLiteral("Group")));
    browser->on_applyToolButton_clicked();
    ASSERT_EQ(core->currentToolDescriptor(), rows[Group]);
    VAZevir::IParameterContainer *running = core->currentToolParameterContainer();
    ASSERT_NE(running, nullptr);

    const QString names[] = {QStringLiteral("UnGroup"), QStringLiteral("Lift Selection"),
        QStringLiteral("Rest On Ground"), QStringLiteral("Group")};
    // The index cycles through the four rows; the last round is 999, and 999 % 4 = 3 is Group.
    // UnGroup is selected afterwards so that the shown and the running container are two different
    // ones.
    for (int i = 0; i < 1000; ++i)
        select(topRow(names[i % 4]));
    select(topRow(QStringLiteral("UnGroup")));
    // Unused containers go on the next pass of the event loop.
    runPendingEvents();
    // At most two may remain: the one shown for UnGroup and the one Group runs with.
    EXPECT_LE(browser->containerKeeper()->count(), 2);
    EXPECT_TRUE(browser->containerKeeper()->keeps(running));
    // Counts the instances themselves, so a container that the keeper dropped from its list but
    // did not delete would show up here.
    EXPECT_LE(CountedContainer::alive, 2);

    // Once the tool has ended only the shown one is left.
    browser->on_acceptButton_clicked();
    select(topRow(QStringLiteral("Rest On Ground")));
    runPendingEvents();
    // The container may already be deleted, so the pointer serves as a key for the lookup and must
    // not be dereferenced.
    EXPECT_FALSE(browser->containerKeeper()->keeps(running));
    EXPECT_LE(browser->containerKeeper()->count(), 1);
}

TEST_F(ToolBrowserTest, AnInteractiveToolSwitchesToAcceptAndCancel)
{
    struct Case
    {
        const char *button;
        bool cancel;
    };
    const Case cases[] = {{"Accept", false}, {"Cancel", true}};
    bench.specs[Group].status = 2;
    bench.specs[Group].active = 2;
    QSignalSpy undoRedo(browser, &OVToolBrowser::disableUndoRedo);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // Both rounds share the bench, so the count is reset for the check at the end of each.
        bench.terminateCalls[Group] = 0;
        list();
        select(topRow(QStringLiteral("Group")));
        // Signals from the listing and the selection are dropped; what remains comes from the
        // apply.
        undoRedo.clear();
        browser->on_applyToolButton_clicked();
        ASSERT_EQ(core->currentToolDescriptor(), rows[Group]);
        EXPECT_TRUE(browser->ui.applyToolButton->isHidden());
        EXPECT_FALSE(browser->ui.acceptButton->isHidden());
        EXPECT_FALSE(browser->ui.cancelButton->isHidden());
        ASSERT_FALSE(undoRedo.isEmpty());
        // The last signal counts, as several may be sent: true while the tool runs, and false
        // again once it has ended.
        EXPECT_TRUE(undoRedo.last().at(0).toBool());

        if (c.cancel)
            browser->on_cancelButton_clicked();
        else
            browser->on_acceptButton_clicked();
        // No object is selected in this case, so the window does not start Object Mode and no tool
        // remains current.
        EXPECT_EQ(core->currentToolDescriptor(), nullptr);
        // Cancel calls terminate on the tool once, Accept ends it without that call.
        EXPECT_EQ(bench.terminateCalls[Group], c.cancel ? 1 : 0);
        EXPECT_FALSE(browser->ui.applyToolButton->isHidden());
        EXPECT_TRUE(browser->ui.acceptButton->isHidden());
        EXPECT_FALSE(undoRedo.last().at(0).toBool());
    }
}

TEST_F(ToolBrowserTest, AcceptWhileASubToolRunsEndsOnlyTheSubTool)
{
    bench.specs[Group].status = 2;
    bench.specs[Group].active = 2;
    bench.specs[RestOnGround].active = 2;
    list();
    select(topRow(QStringLiteral("Group")));
    browser->on_applyToolButton_clicked();
    // Its status stays 0, so it has no row to click and is started through the core directly. The
    // true argument makes it a sub-tool, and Group stays the current tool.
    core->activateTool(rows[RestOnGround], {}, true, nullptr, false);
    ASSERT_EQ(core->currentSubToolDescriptor(), rows[RestOnGround]);
    // Called by hand to bring the buttons into the state for the sub-tool that was just started.
    browser->adjustUIForTool(rows[RestOnGround], core->currentSubTool());
    ASSERT_FALSE(browser->ui.acceptButton->isHidden());

    browser->on_acceptButton_clicked();
    EXPECT_EQ(core->currentSubToolDescriptor(), nullptr);
    EXPECT_EQ(core->currentToolDescriptor(), rows[Group]);
    EXPECT_EQ(bench.terminateCalls[RestOnGround], 0);
    // The accept controls go away although Group is still running below the ended sub-tool.
    EXPECT_TRUE(browser->ui.acceptButton->isHidden());
}

TEST_F(ToolBrowserTest, AToolScriptAppliedTwicePushesTwoUndoSteps)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    core->setSelectedObject(ball);
    list();
    QTreeWidgetItem *lift = topRow(QStringLiteral("Lift Selection"));
    ASSERT_NE(lift, nullptr);
    select(lift);
    QUndoStack *stack = core->undoStack();
    // Taken after the ball was added, so steps from the setup do not count.
    const int before = stack->count();
    browser->on_applyToolButton_clicked();
    // A panel removed since the selection: the row's container is built again and applied.
    browser->showParameterContainer(nullptr);
    browser->on_applyToolButton_clicked();
    ASSERT_NE(browser->parameterPanel(), nullptr);
    EXPECT_EQ(browser->parameterPanel()->parameterContainer()->name(),
        QStringLiteral("Script Container"));
    // Two equal applies must not merge. With 3 steps before, the new ones sit at 3 and 4 and the
    // index is 5; the undos below bring it to 4 and then 3.
    ASSERT_EQ(stack->count(), before + 2);
    EXPECT_EQ(stack->text(before), QStringLiteral("Lift Selection"));
    EXPECT_EQ(stack->text(before + 1), QStringLiteral("Lift Selection"));
    stack->undo();
    EXPECT_EQ(stack->index(), before + 1);
    stack->undo();
    EXPECT_EQ(stack->index(), before);
}

TEST_F(ToolBrowserTest, EnterAppliesOnlyWithTheListFocusedAndEveryKeyIsConsumed)
{
    bench.specs[Group].status = 2;
    bench.specs[Group].active = 2;
    list();
    select(topRow(QStringLiteral("Group")));
    struct Case
    {
        QWidget *focus;
        int key;
        bool applies;
    };
    // The rows run in order in one window: the first Return starts Group, and the Enter after it
    // meets the panel with the accept controls shown.
    const Case cases[] = {
        {browser->ui.helpButton, Qt::Key_Return, false},
        {tree, Qt::Key_A, false},
        {tree, Qt::Key_Return, true},
        // The accept/cancel controls hide the apply button; the key still applies the row.
        {tree, Qt::Key_Enter, true},
    };
    int expectedCreates = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        c.focus->setFocus();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        // A new key event starts out accepted. Without this call the check below would pass even
        // if the browser never handled the key.
        press.ignore();
        // The event goes straight to the browser whichever widget has the focus, so the focus
        // matters just through the browser's own check.
        QCoreApplication::sendEvent(browser, &press);
        EXPECT_TRUE(press.isAccepted());
        // The expected create count runs 0, 0, 1, 2 over the four cases.
        expectedCreates += c.applies ? 1 : 0;
        EXPECT_EQ(bench.createCalls[Group], expectedCreates);
    }
}

TEST_F(ToolBrowserTest, HelpEmitsTheActionIdentifierAndNothingWithoutATool)
{
    const ToolDescriptor *reset = nullptr;
    for (const ToolDescriptor *descriptor : *root->availableToolList()) {
        if (descriptor->name == QLatin1String("Reset Transforms"))
            reset = descriptor;
    }
    ASSERT_NE(reset, nullptr);
    overrides.replace(reset->uuid, reset->create, &answersTwo);
    QSignalSpy tags(browser, &OVToolBrowser::activateHelpTag);
    list();
    select(topRow(QStringLiteral("Reset Transforms")));
    browser->on_helpButton_clicked();
    ASSERT_EQ(tags.size(), 1);
    // The tag is not the displayed name: the row reads "Reset Transforms", the identifier
    // "ResetTransform".
    EXPECT_EQ(tags.first().at(0).toString(), QStringLiteral("ResetTransform"));

    // No row: the no-tool state keeps Help enabled, and it emits nothing.
    select(nullptr);
    EXPECT_EQ(browser->ui.applyToolButton->text(), QStringLiteral("No Tool"));
    EXPECT_TRUE(browser->ui.helpButton->isEnabled());
    browser->on_helpButton_clicked();
    EXPECT_EQ(tags.size(), 1);
}

TEST_F(ToolBrowserTest, AScriptRowWhoseScriptIsGoneLeadsToTheNoToolState)
{
    OVScript *probe = addToolScript(QStringLiteral("Short Lived"), QStringLiteral("Object"));
    list();
    QTreeWidgetItem *row = topRow(QStringLiteral("Short Lived"));
    ASSERT_NE(row, nullptr);
    // The row was fetched before the deletion and is selected after it, so the list must not be
    // rebuilt in between. The selection then has to cope with an entry whose script can no longer
    // be found.
    core->scriptEngine()->deleteScript(probe);
    select(row);
    EXPECT_EQ(browser->ui.applyToolButton->text(), QStringLiteral("No Tool"));
    EXPECT_FALSE(browser->ui.applyToolButton->isEnabled());
    // The stale row's identifier must not be reported as the selected tool.
    EXPECT_TRUE(browser->selectedToolUuid().isEmpty());
}

// Answers every consent question with one answer and counts the questions.
class CountingConsentAsker : public VEDoriro::ScriptConsentAsker
{
public:
    // Refuses unless a test says otherwise.
    Answer answer = DoNotRun;
    int asked = 0;
    Answer ask(const QString &, const QString &) override
    {
        ++asked;
        return answer;
    }
};

// A downloaded Tool script is listed without running any of its code while the user has not
// allowed it; selecting its row asks, and the answer decides whether its parameter hook and its
// apply run. A yes holds while the row stays selected (the apply and the listing after it ask
// nothing more); a no runs nothing, leaves no step, and the apply asks again.
TEST_F(ToolBrowserTest, ADownloadedScriptRunsOnlyAfterTheUserAllowsIt)
{
    OVScript *downloaded = addToolScript(QStringLiteral("Downloaded"), QStringLiteral("Object"));
    // Each of its hooks says that it ran.
    downloaded->setCode(
        QStringLiteral("class %1 {\n"
                       "  string onSupportsContext( ScriptContext &ctx )\n"
                       "  { ctx.print(\"probed\"); return \"Object\"; }\n"
                       "  void onParameterContainer( ScriptContext &ctx, ParameterContainer &pc )\n"
                       "  { ctx.print(\"parameters\"); }\n"
                       "  void onApplyContext( ScriptContext &ctx, ParameterContainer &pc )\n"
                       "  { ctx.print(\"applied\"); }\n"
                       "}\n")
            .arg(downloaded->className()));
    // The mark goes by the script's identifier and is removed at the end with forget().
    VEDoriro::ScriptConsent::markDownloaded(downloaded->uuid());
    CountingConsentAsker asker;
    // The asker lives on this stack frame, so the previous one is kept and put back before the
    // function returns.
    VEDoriro::ScriptConsentAsker *before = VEDoriro::ScriptConsent::setAsker(&asker);
    QStringList printed;
    // What a script prints arrives as a signal of the engine; the collected texts show which hooks
    // ran.
    const QMetaObject::Connection printing = QObject::connect(core->scriptEngine(),
        &OVScriptEngine::textMessageAdded, [&printed](const QString &text) { printed << text; });
    QUndoStack *history = core->undoStack();
    const int steps = history->count();
    // Despite its name it returns how many messages contain the text, so callers compare the
    // number.
    const auto ranOnce = [&printed](const char *text) {
        return printed.filter(QLatin1String(text)).size();
    };
    // An answer holds for one action, until the event loop runs again: each click is one.
    const auto nextAction = [] { QCoreApplication::processEvents(); };

    list();
    ASSERT_NE(topRow(QStringLiteral("Downloaded")), nullptr);
    EXPECT_EQ(asker.asked, 0);
    EXPECT_EQ(ranOnce("probed"), 0);

    // Refused at the selection and at the apply: nothing of it runs, no step.
    asker.answer = VEDoriro::ScriptConsentAsker::DoNotRun;
    select(topRow(QStringLiteral("Downloaded")));
    EXPECT_EQ(asker.asked, 1);
    // A refusal leaves the button usable, so that the apply can ask again.
    EXPECT_TRUE(browser->ui.applyToolButton->isEnabled());
    nextAction();
    browser->on_applyToolButton_clicked();
    EXPECT_EQ(asker.asked, 2);
    // An empty list covers all three hooks at once, since each of them prints.
    EXPECT_TRUE(printed.isEmpty()) << printed.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(history->count(), steps);

    // Allowed once at the selection: the hook and the apply run, the apply's listing probes it,
    // and nothing more is asked while the row stays selected.
    nextAction();
    // The refused row is still current, so another row must come first for the next selection to
    // ask. Lift Selection is not marked as downloaded and brings no question.
    select(topRow(QStringLiteral("Lift Selection")));
    asker.answer = VEDoriro::ScriptConsentAsker::RunOnce;
    select(topRow(QStringLiteral("Downloaded")));
    EXPECT_EQ(asker.asked, 3);
    EXPECT_EQ(ranOnce("parameters"), 1);
    nextAction();
    browser->on_applyToolButton_clicked();
    EXPECT_EQ(asker.asked, 3);
    EXPECT_EQ(ranOnce("applied"), 1);
    EXPECT_EQ(history->count(), steps + 1);
    nextAction();
    list();
    EXPECT_EQ(asker.asked, 3);
    // The apply's own listing and the one just made may both probe, so the exact number is left
    // open.
    EXPECT_GE(ranOnce("probed"), 1);

    // Another row ends the yes: the next listing runs none of its code again.
    select(topRow(QStringLiteral("Lift Selection")));
    // Without this the probes from the allowed phase would be counted below.
    printed.clear();
    list();
    EXPECT_EQ(ranOnce("probed"), 0);
    EXPECT_EQ(asker.asked, 3);

    // With downloaded code allowed it is probed and runs without a question.
    QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), true);
    list();
    EXPECT_GE(ranOnce("probed"), 1);
    EXPECT_EQ(asker.asked, 3);
    // The setting is stored outside the fixture, so it is removed by hand before other cases read
    // it.
    QSettings().remove(QStringLiteral("Scripts::RunDownloadedCode"));
    // The lambda writes to a local list, so the connection must end before the function does.
    QObject::disconnect(printing);
    VEDoriro::ScriptConsent::setAsker(before);
    VEDoriro::ScriptConsent::forget(downloaded->uuid());
}

// A listing for no scene graph (as while a scene is taken out of the core) is empty and builds
// and runs no Tool script; a listing for the scene probes them again.
TEST_F(ToolBrowserTest, AListingWithoutASceneGraphRunsNoToolScript)
{
    OVScript *probe = addToolScript(QStringLiteral("Counted"), QStringLiteral("Object"));
    probe->setCode(QStringLiteral("class %1 {\n"
                                  "  string onSupportsContext( ScriptContext &ctx )\n"
                                  "  { ctx.print(\"probed\"); return \"Object\"; }\n"
                                  "}\n")
                       .arg(probe->className()));
    int probed = 0;
    const QMetaObject::Connection printing = QObject::connect(core->scriptEngine(),
        &OVScriptEngine::textMessageAdded, [&probed](const QString &text) {
            if (text.contains(QLatin1String("probed")))
                ++probed;
        });

    list();
    // Exactly one probe per listing; a second call of the hook in the same pass would fail here.
    EXPECT_EQ(probed, 1);
    ASSERT_NE(topRow(QStringLiteral("Counted")), nullptr);

    probed = 0;
    // A null graph is not the same as a null object: displayToolsForObject(nullptr) lists for the
    // root, this call lists nothing.
    browser->displayToolsForNodeGraph(nullptr);
    EXPECT_EQ(probed, 0);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_FALSE(browser->ui.applyToolButton->isEnabled());

    list();
    EXPECT_EQ(probed, 1);
    EXPECT_NE(topRow(QStringLiteral("Counted")), nullptr);
    QObject::disconnect(printing);
}

TEST_F(ToolBrowserTest, PanelSnapshotsAreReleasedAndAListingWhileBlockedChangesNothing)
{
    bench.specs[Group].status = 2;
    list();
    select(topRow(QStringLiteral("Group")));
    LTParam *panel = browser->parameterPanel();
    ASSERT_NE(panel, nullptr);
    const int steps = core->undoStack()->count();
    // The QPointer turns null when the buffer is deleted, which makes the release visible.
    QPointer<QBuffer> snapshot = new QBuffer();
    // Sends the signal as the panel would after an edit. The receiver takes over the buffer and
    // must delete it at once; the next check runs before any deferred deletion could.
    emit panel->addParamUndo(panel, snapshot.data());
    EXPECT_TRUE(snapshot.isNull());
    EXPECT_EQ(core->undoStack()->count(), steps);

    const int rowsBefore = tree->topLevelItemCount();
    // UnGroup would now get a row, so its absence below proves that the blocked listing did
    // nothing, rather than producing the same list again.
    bench.specs[UnGroup].status = 2;
    core->setBlockFocusOutEvents(true);
    list();
    core->setBlockFocusOutEvents(false);
    EXPECT_EQ(tree->topLevelItemCount(), rowsBefore);
    EXPECT_EQ(topRow(QStringLiteral("UnGroup")), nullptr);

    // With a tool's parameters shown, the panel is kept as a picture when asked for.
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    // Without the environment variable nothing is saved. The fixed size keeps pictures from
    // different runs comparable.
    if (!target.isEmpty()) {
        browser->resize(618, 520);
        browser->grab().save(QDir(target).filePath(QStringLiteral("toolbrowser.png")));
    }
}
