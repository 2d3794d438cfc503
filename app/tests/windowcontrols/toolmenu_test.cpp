// A tool's own options in the scene views' context menu: the entries a ToolMenuManager puts at the
// top of a menu for a container's check boxes, choice lists and group boxes, in the container's
// display order; the two ways they stay live (choosing an entry writes its parameter, any change
// in the container refreshes every entry); and what deleting the manager leaves behind. The
// classes are tried on a plain menu first, then on the main window's context menu, through the
// window and through the core with a fake tool that owns its container.

#include "windowtestsupport.h"

#include "ovcore.h"
#include "ovtoolmenu.h"

#include "lton_descriptors.h"
#include "lton_tool.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failures: a layout as its texts between bars.
void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '|' << list.join(QLatin1Char('|')).toStdString() << '|';
}

namespace {

// The menu as text, top to bottom: an entry by its text, a separator as "--" followed by its text
// (plain separators are "--"); hidden entries are left out unless withHidden is set.
QStringList menuLayout(const QMenu &menu, bool withHidden = false)
{
    QStringList layout;
    for (const QAction *action : menu.actions()) {
        if (!withHidden && !action->isVisible())
            continue;
        layout.append(
            action->isSeparator() ? QStringLiteral("--") + action->text() : action->text());
    }
    return layout;
}

// The entry with this text (the first one), or null.
QAction *entry(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator() && action->text() == text)
            return action;
    }
    return nullptr;
}

// The texts of the checked entries, top to bottom.
QStringList checkedEntries(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions()) {
        if (action->isCheckable() && action->isChecked())
            texts.append(action->text());
    }
    return texts;
}

// The kinds of parameter a test container can hold.
enum Kind { GroupBox, Choice, Check, FloatValue, Text };

struct ParamSpec
{
    Kind kind;
    const char *text;
};

struct ListSpec
{
    bool active;
    std::vector<ParamSpec> parameters;
};

// A tool's context-menu container built from a description. Every choice list has the items A
// (id 10), B (id 20) and C (id 30) with A selected; every check box starts at 0. All parameters
// have display flags 1 (active, shown).
class ToolParams : public VAZevir::ParameterContainer
{
public:
    explicit ToolParams(const std::vector<ListSpec> &lists)
        : VAZevir::ParameterContainer(QStringLiteral("toolMenu"), QString())
    {
        static const VAZevir::ListItem items[3]
            = {{10, QStringLiteral("A")}, {20, QStringLiteral("B")}, {30, QStringLiteral("C")}};
        int n = 0;
        for (const ListSpec &spec : lists) {
            VAZevir::ParameterList list(
                QStringLiteral("list%1").arg(paramLists().size()), spec.active);
            for (const ParamSpec &p : spec.parameters) {
                const QString name = QStringLiteral("p%1").arg(n++);
                const QString text = QString::fromLatin1(p.text);
                VAZevir::Parameter *made = nullptr;
                switch (p.kind) {
                case GroupBox:
                    made = new VAZevir::GroupBoxParameter(name, text, this, 1, false);
                    break;
                case Choice:
                    made = choice
                        = new VAZevir::ListParameter(name, text, this, nullptr, items, 3, 10, 1);
                    break;
                case Check:
                    made = check = new VAZevir::CheckParameter(name, text, this, nullptr, 0, 1);
                    break;
                case FloatValue:
                    made = new VAZevir::NumGroupParameter<float>(
                        name, text, this, nullptr, 1, 0.0f, 1.0f, 0.5f, false, 1);
                    break;
                case Text:
                    made = new VAZevir::StringParameter(name, text, this, nullptr, false, 1);
                    break;
                }
                list.parameters.append(made);
            }
            paramLists().append(list);
        }
    }

    // The last choice list and the last check box made, or null.
    VAZevir::ListParameter *choice = nullptr;
    VAZevir::NumGroupParameter<int> *check = nullptr;
};

// The container of the example: one active list with the group box "Mode", the choice
// list A, B, C and the check box "Snap".
std::vector<ListSpec> modeListSnap()
{
    return {{true, {{GroupBox, "Mode"}, {Choice, "Choice"}, {Check, "Snap"}}}};
}

// A menu that already holds the scene views' first entries.
class PlainMenu : public ::testing::Test
{
protected:
    PlainMenu()
    {
        menu.addAction(QStringLiteral("Undo"));
        menu.addAction(QStringLiteral("Redo"));
        menu.addSection(QStringLiteral("Selection Mode"));
    }

    std::unique_ptr<ToolMenuManager> makeManager(const VAZevir::IParameterContainer &params)
    {
        return std::make_unique<ToolMenuManager>(&params, &menu, &parent);
    }

    const QStringList before {"Undo", "Redo", "--Selection Mode"};
    QObject parent;
    QMenu menu;
};

} // namespace

TEST_F(PlainMenu, EntriesStandAtTheTopInTheContainersDisplayOrder)
{
    struct Case
    {
        const char *name;
        std::vector<ListSpec> lists;
        // The entries above "Undo".
        QStringList top;
    };
    // Walked from the last parameter to the first, each entry above the menu's first one; only
    // the first one handled (the last one shown) brings a plain separator, unless it is a group
    // box.
    const Case cases[] = {
        {"group box, list, check box: the check box brings the separator", modeListSnap(),
            {"--Mode", "A", "B", "C", "Snap", "--"}},
        {"a list whose active flag is false adds nothing",
            {{false, {{Choice, "Choice"}, {Check, "Snap"}}}}, {}},
        {"no lists: nothing, not even a separator", {}, {}},
        {"an empty active list: nothing", {{true, {}}}, {}},
        {"a group box handled first brings no plain separator",
            {{true, {{Choice, "Choice"}, {GroupBox, "Extra"}}}}, {"A", "B", "C", "--Extra"}},
        // The float group and the text are handled before the check box and add nothing; the
        // check box is then still the first and brings the separator.
        {"unsupported kinds add nothing and leave the first flag set",
            {{true, {{Check, "Snap"}, {FloatValue, "Size"}, {Text, "Label"}}}}, {"Snap", "--"}},
        {"active lists in order, the inactive one left out",
            {{true, {{Check, "One"}}}, {false, {{Check, "Hidden"}}}, {true, {{Check, "Two"}}}},
            {"One", "Two", "--"}},
        {"a list before a check box: its items in list order",
            {{true, {{Choice, "Choice"}, {Check, "Snap"}}}}, {"A", "B", "C", "Snap", "--"}},
        {"a list handled first: the separator directly below its items",
            {{true, {{Check, "Snap"}, {Choice, "Choice"}}}}, {"Snap", "A", "B", "C", "--"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToolParams params(c.lists);
        {
            std::unique_ptr<ToolMenuManager> manager = makeManager(params);
            EXPECT_EQ(menuLayout(menu, true), c.top + before);
        }
        EXPECT_EQ(menuLayout(menu, true), before);
    }
}

TEST_F(PlainMenu, EntriesStartFromTheParametersAndBelongToTheGivenParent)
{
    ToolParams params(modeListSnap());
    params.check->setValue(1, 0, true);
    params.choice->setValueByIndex(2, true);
    std::unique_ptr<ToolMenuManager> manager = makeManager(params);

    EXPECT_EQ(checkedEntries(menu), QStringList({"C", "Snap"}));
    for (const char *text : {"A", "B", "C", "Snap"}) {
        QAction *action = entry(menu, QString::fromLatin1(text));
        ASSERT_NE(action, nullptr) << text;
        EXPECT_TRUE(action->isCheckable()) << text;
        EXPECT_EQ(action->parent(), &parent) << text;
    }
    // One callback per adapter: the list and the check box (the group box has none).
    EXPECT_EQ(params.paramCallbacks().size(), 2);
}

TEST_F(PlainMenu, AChangeMadeElsewhereShowsAtOnce)
{
    ToolParams params(modeListSnap());
    std::unique_ptr<ToolMenuManager> manager = makeManager(params);
    QAction *snap = entry(menu, QStringLiteral("Snap"));
    ASSERT_NE(snap, nullptr);
    EXPECT_FALSE(snap->isChecked());

    params.setIntParam(params.check->name(), 1);
    EXPECT_TRUE(snap->isChecked());
    params.check->setValue(0, 0);
    EXPECT_FALSE(snap->isChecked());

    params.setListParam(params.choice->name(), 30);
    EXPECT_EQ(checkedEntries(menu), QStringList({"C"}));
}

TEST_F(PlainMenu, AnyChangeInTheContainerRefreshesEveryEntry)
{
    // The list's bound value is written directly (owners may do so; nobody is told). The next
    // change of another parameter of the container refreshes the list's entries as well.
    int mode = 10;
    static const VAZevir::ListItem items[2]
        = {{10, QStringLiteral("A")}, {20, QStringLiteral("B")}};
    ToolParams params({{true, {{Check, "Snap"}}}});
    VAZevir::ParameterList list(QStringLiteral("bound"), true);
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("mode"), QStringLiteral("Mode"), &params, &mode, items, 2, 10, 1));
    params.paramLists().prepend(list);
    std::unique_ptr<ToolMenuManager> manager = makeManager(params);
    ASSERT_EQ(menuLayout(menu), QStringList({"A", "B", "Snap", "--"}) + before);
    EXPECT_EQ(checkedEntries(menu), QStringList({"A"}));

    mode = 20;
    EXPECT_EQ(checkedEntries(menu), QStringList({"A"}));
    params.check->setValue(1, 0);
    EXPECT_EQ(checkedEntries(menu), QStringList({"B", "Snap"}));
}

TEST_F(PlainMenu, DisplayFlagsHideAndShowTheEntries)
{
    struct Case
    {
        int flags;
        bool shown;
    };
    // Bit 0x1 active, 0x2 hidden: shown only with 0x1 set and 0x2 clear; 0x4 (important) does not
    // matter.
    const Case cases[]
        = {{0, false}, {1, true}, {2, false}, {3, false}, {4, false}, {5, true}, {7, false}};
    ToolParams params(modeListSnap());
    std::unique_ptr<ToolMenuManager> manager = makeManager(params);
    const QStringList all = {"--Mode", "A", "B", "C", "Snap", "--"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        params.check->setDisplayFlags(c.flags);
        EXPECT_EQ(menuLayout(menu),
            (c.shown ? all : QStringList({"--Mode", "A", "B", "C", "--"})) + before);
        params.check->setDisplayFlags(1);
        EXPECT_EQ(menuLayout(menu), all + before);

        params.choice->setDisplayFlags(c.flags);
        EXPECT_EQ(
            menuLayout(menu), (c.shown ? all : QStringList({"--Mode", "Snap", "--"})) + before);
        params.choice->setDisplayFlags(1);
        EXPECT_EQ(menuLayout(menu), all + before);
    }
    // A shown-again entry has its check mark from the value of that moment.
    params.check->setDisplayFlags(0);
    params.check->setValue(1, 0);
    params.check->setDisplayFlags(1);
    EXPECT_EQ(checkedEntries(menu), QStringList({"A", "Snap"}));
}

TEST_F(PlainMenu, ChoosingAnEntryWritesItsParameter)
{
    ToolParams params(modeListSnap());
    std::unique_ptr<ToolMenuManager> manager = makeManager(params);
    int notified = 0;
    auto countCall = [](VAZevir::IParameterContainer *, VAZevir::Parameter *, void *user) {
        ++*static_cast<int *>(user);
    };
    params.paramCallbacks().append(VAZevir::ParameterCallback {countCall, &notified});

    entry(menu, QStringLiteral("B"))->trigger();
    ASSERT_NE(params.choice->value(), nullptr);
    EXPECT_EQ(params.choice->value()->id, 20); // index 1
    EXPECT_EQ(params.choice->items().indexOf(params.choice->value()), 1);
    EXPECT_EQ(checkedEntries(menu), QStringList({"B"}));
    EXPECT_EQ(notified, 1);

    // Choosing the selected item again changes nothing and keeps its check mark (Qt's own toggle
    // would clear it).
    entry(menu, QStringLiteral("B"))->trigger();
    EXPECT_EQ(params.choice->value()->id, 20);
    EXPECT_EQ(checkedEntries(menu), QStringList({"B"}));

    entry(menu, QStringLiteral("Snap"))->trigger();
    EXPECT_EQ(params.check->value(0), 1);
    EXPECT_EQ(checkedEntries(menu), QStringList({"B", "Snap"}));
    entry(menu, QStringLiteral("Snap"))->trigger();
    EXPECT_EQ(params.check->value(0), 0);
    EXPECT_EQ(checkedEntries(menu), QStringList({"B"}));
    EXPECT_EQ(notified, 3);
}

TEST_F(PlainMenu, DeletingTheManagerLeavesMenuAndContainerAsBefore)
{
    ToolParams params(modeListSnap());
    // Someone else's listener, registered before and after the manager's: it stays, in place.
    int other = 0;
    auto ignore = [](VAZevir::IParameterContainer *, VAZevir::Parameter *, void *) {};
    params.paramCallbacks().append(VAZevir::ParameterCallback {ignore, &other});
    const QList<QAction *> actionsBefore = menu.actions();
    const QObjectList menuChildrenBefore = menu.children();

    auto manager = makeManager(params);
    params.paramCallbacks().append(VAZevir::ParameterCallback {ignore, &other});
    QList<QPointer<QAction>> made;
    for (QAction *action : menu.actions()) {
        if (!actionsBefore.contains(action))
            made.append(action);
    }
    ASSERT_EQ(made.size(), 6); // Mode, A, B, C, Snap, separator
    ASSERT_EQ(params.paramCallbacks().size(), 4);

    manager.reset();
    EXPECT_EQ(menu.actions(), actionsBefore);
    EXPECT_EQ(menu.children(), menuChildrenBefore);
    EXPECT_TRUE(parent.children().isEmpty());
    for (const QPointer<QAction> &action : made)
        EXPECT_TRUE(action.isNull()); // no entry outlives its manager
    ASSERT_EQ(params.paramCallbacks().size(), 2);
    for (const VAZevir::ParameterCallback &callback : params.paramCallbacks())
        EXPECT_EQ(callback.userData, &other);

    // The parameters change on without any listener of the manager.
    params.check->setValue(1, 0);
    params.choice->setValueByIndex(2);
    EXPECT_EQ(menu.actions(), actionsBefore);
}

TEST_F(PlainMenu, ASubToolsEntriesStandAboveTheToolsAndGoFirst)
{
    ToolParams toolParams({{true, {{Check, "Snap"}}}});
    ToolParams subToolParams({{true, {{GroupBox, "Sub"}, {Check, "Flip"}}}});
    auto toolManager = makeManager(toolParams);
    auto subToolManager = makeManager(subToolParams);
    EXPECT_EQ(menuLayout(menu), QStringList({"--Sub", "Flip", "--", "Snap", "--"}) + before);

    // A change in one container leaves the other's entries alone.
    subToolParams.check->setValue(1, 0);
    EXPECT_EQ(checkedEntries(menu), QStringList({"Flip"}));

    subToolManager.reset();
    EXPECT_EQ(menuLayout(menu), QStringList({"Snap", "--"}) + before);
    toolManager.reset();
    EXPECT_EQ(menuLayout(menu), before);
}

TEST_F(PlainMenu, AMenuDeletedBeforeTheManagerIsLeftAlone)
{
    ToolParams params(modeListSnap());
    auto otherMenu = std::make_unique<QMenu>();
    otherMenu->addAction(QStringLiteral("Undo"));
    auto manager = std::make_unique<ToolMenuManager>(&params, otherMenu.get(), &parent);
    ASSERT_EQ(menuLayout(*otherMenu), QStringList({"--Mode", "A", "B", "C", "Snap", "--", "Undo"}));
    otherMenu.reset();
    manager.reset();
    EXPECT_TRUE(params.paramCallbacks().isEmpty());
    EXPECT_TRUE(parent.children().isEmpty());
}

// --- On the main window ------------------------------------------------------------------------

namespace {

// What the fake tool saw of the menu and of its container when it was deleted.
struct ToolDeath
{
    int toolsAlive = 0;
    int deaths = 0;
    // Entries and callbacks of the tool's manager still there while the tool was deleted.
    int entriesLeft = -1;
    int callbacksLeft = -1;
};
ToolDeath toolDeath;
QMenu *observedMenu = nullptr;

// A tool that owns its context-menu container and deletes it with itself, as real tools do.
class MenuTool : public LTOVNodes::ITool
{
public:
    explicit MenuTool(const char *checkText)
        : m_checkText(QString::fromLatin1(checkText))
        , m_params(new ToolParams({{true, {{Choice, "Choice"}, {Check, checkText}}}}))
    {
        ++toolDeath.toolsAlive;
    }
    ~MenuTool() override
    {
        --toolDeath.toolsAlive;
        ++toolDeath.deaths;
        toolDeath.entriesLeft = observedMenu && entry(*observedMenu, m_checkText) ? 1 : 0;
        toolDeath.callbacksLeft = m_params->paramCallbacks().size();
        delete m_params;
    }
    int activeStatus(QList<LTOVNodes::OVNodeGraph *> *, bool) const override { return 1; }
    VAZevir::IParameterContainer *contextMenuParams() const override { return m_params; }

private:
    QString m_checkText;
    ToolParams *m_params;
};

LTOVNodes::ITool *createSnapTool(const QList<LTOVNodes::OVNodeGraph *> &,
    LTOVNodes::IEventDispatcher *, LTOVNodes::IToolCallback *, VAZevir::IParameterContainer *)
{
    return new MenuTool("Snap");
}

LTOVNodes::ITool *createFlipTool(const QList<LTOVNodes::OVNodeGraph *> &,
    LTOVNodes::IEventDispatcher *, LTOVNodes::IToolCallback *, VAZevir::IParameterContainer *)
{
    return new MenuTool("Flip");
}

LTOVNodes::ToolDescriptor descriptor(const char *name, LTOVNodes::ToolCreateFunction create)
{
    LTOVNodes::ToolDescriptor row;
    row.name = QString::fromLatin1(name);
    row.uuid = QUuid::createUuid();
    row.category = QStringLiteral("Tool.Object.Modifier");
    row.create = create;
    return row;
}

class WindowToolMenu : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        toolDeath = ToolDeath();
        buildWindow();
        // The new scene starts its camera tool, whose own entries stand at the top of the menu;
        // the cases start from the menu without a tool.
        window->core->deactivateCurrentTool(false, false);
        runPendingEvents();
        observedMenu = &window->viewportMenu;
        before = menuLayout(window->viewportMenu, true);
        ASSERT_FALSE(window->viewportMenu.actions().isEmpty());
        ASSERT_EQ(window->viewportMenu.actions().first(), window->undoAction)
            << before.join(QLatin1Char('|')).toStdString();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        observedMenu = nullptr;
        EXPECT_EQ(toolDeath.toolsAlive, 0);
    }

    QStringList before;
};

} // namespace

TEST_F(WindowToolMenu, TheEntriesGoAboveUndoOfTheWindowsMenu)
{
    EXPECT_EQ(window->insertToolMenuItems(nullptr), nullptr);
    EXPECT_EQ(menuLayout(window->viewportMenu, true), before);

    ToolParams params(modeListSnap());
    std::unique_ptr<QObject> manager(window->insertToolMenuItems(&params));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(menuLayout(window->viewportMenu, true),
        QStringList({"--Mode", "A", "B", "C", "Snap", "--"}) + before);
    EXPECT_EQ(window->viewportMenu.actions().at(6), window->undoAction);
    EXPECT_EQ(entry(window->viewportMenu, QStringLiteral("Snap"))->parent(), window.get());

    // The menu the core pops up carries them through its refresh.
    QMenu *shown = window->contextMenu();
    ASSERT_EQ(shown, &window->viewportMenu);
    params.setIntParam(params.check->name(), 1);
    EXPECT_TRUE(entry(*shown, QStringLiteral("Snap"))->isChecked());

    manager.reset();
    EXPECT_EQ(menuLayout(window->viewportMenu, true), before);
    EXPECT_EQ(window->viewportMenu.actions().first(), window->undoAction);
    EXPECT_TRUE(params.paramCallbacks().isEmpty());
}

TEST_F(WindowToolMenu, TheCoreDeletesAToolsEntriesBeforeTheToolAndItsContainer)
{
    const LTOVNodes::ToolDescriptor snapRow = descriptor("Snap Tool", createSnapTool);
    const LTOVNodes::ToolDescriptor flipRow = descriptor("Flip Tool", createFlipTool);
    OVCore *core = window->core;

    core->activateTool(&snapRow, {}, false, nullptr);
    ASSERT_EQ(toolDeath.toolsAlive, 1);
    EXPECT_EQ(menuLayout(window->viewportMenu, true),
        QStringList({"A", "B", "C", "Snap", "--"}) + before);

    // Replacing the tool: its entries and callbacks are gone before it is deleted, and only the
    // new tool's entries stand in the menu.
    core->activateTool(&flipRow, {}, false, nullptr);
    EXPECT_EQ(toolDeath.deaths, 1);
    EXPECT_EQ(toolDeath.entriesLeft, 0);
    EXPECT_EQ(toolDeath.callbacksLeft, 0);
    EXPECT_EQ(entry(window->viewportMenu, QStringLiteral("Snap")), nullptr);
    EXPECT_EQ(menuLayout(window->viewportMenu, true),
        QStringList({"A", "B", "C", "Flip", "--"}) + before);

    // Ending the tool. With no tool left the window starts the scene's camera tool by itself;
    // whatever that adds stands above "Undo", and nothing of the ended tool is left.
    core->deactivateCurrentTool(false, false);
    EXPECT_EQ(toolDeath.deaths, 2);
    EXPECT_EQ(toolDeath.entriesLeft, 0);
    EXPECT_EQ(toolDeath.callbacksLeft, 0);
    const QStringList after = menuLayout(window->viewportMenu, true);
    const int undo = window->viewportMenu.actions().indexOf(window->undoAction);
    ASSERT_GE(undo, 0);
    EXPECT_EQ(after.mid(undo), before);
    for (const char *gone : {"A", "B", "C", "Flip"})
        EXPECT_FALSE(after.contains(QString::fromLatin1(gone))) << gone;

    // A tool still active when the window goes: the window ends it while its menu exists.
    core->activateTool(&snapRow, {}, false, nullptr);
    ASSERT_NE(entry(window->viewportMenu, QStringLiteral("Snap")), nullptr);
    destroyWindow();
    observedMenu = nullptr;
    EXPECT_EQ(toolDeath.deaths, 3);
    EXPECT_EQ(toolDeath.entriesLeft, 0);
    EXPECT_EQ(toolDeath.callbacksLeft, 0);
}
