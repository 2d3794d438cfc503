// The main window's own actions and tool bars: the two left tool bars and the transform tools,
// the Import and Export sub-menus, undo and redo, the work-mode actions made from the scene
// graph's tool table, the main tool bar, the tips and skin icons of the form's actions, the
// logo, the paint editor's texture actions, and the grey skin's pictures of every tool icon.
#include "windowtestsupport.h"

#include "toolrowoverrides.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "lton_tooltables.h"
#include "ltui_styleconfig.h"
#include "ovcore.h"
#include "painttool.h"
#include "qactiongroupex.h"
#include "uv/textureallocatortool.h"

#include <QAction>
#include <QActionGroup>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QToolBar>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWidgetAction>

#include <functional>
#include <initializer_list>

namespace {

using LTOVNodes::ToolDescriptor;

// A key the skin lacks gives a null image here, because converting a null image leaves it null, so
// callers test isNull() before they compare. The fixed ARGB32 format lets pictures stored in
// different formats be compared and hashed by their pixels.
QImage skinImage(const QString &key)
{
    return LTStyleValue<QPixmap>(key).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Whether the action shows the skin's picture under key, pixel for pixel.
::testing::AssertionResult hasSkinIcon(const QAction *action, const QString &key)
{
    // A missing picture has to be caught first. It has an empty size, so the icon would be asked
    // for an empty pixmap as well, and two null images compare equal: a misspelt key would pass.
    const QPixmap picture = LTStyleValue<QPixmap>(key);
    if (picture.isNull())
        return ::testing::AssertionFailure()
            << "the skin has no picture \"" << key.toStdString() << "\"";
    if (action->icon().isNull())
        return ::testing::AssertionFailure() << "no icon on " << action->text().toStdString();
    // The icon is asked for the size of the skin's picture, so that no scaling changes the pixels.
    // Both sides are converted because QImage treats images of different formats as different even
    // when they look the same.
    const QImage shown
        = action->icon().pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    if (shown != picture.toImage().convertToFormat(QImage::Format_ARGB32))
        return ::testing::AssertionFailure()
            << action->text().toStdString() << " shows another picture than \"" << key.toStdString()
            << "\"";
    return ::testing::AssertionSuccess();
}

// The actions of a tool bar without the spacers the application style puts in front of the top
// and left tool bars when it polishes the window.
QList<QAction *> ownActions(const QToolBar *bar)
{
    QList<QAction *> result;
    // Separators are plain QAction objects and stay in the result. The main tool bar's case relies
    // on that, since it checks the separators' positions too.
    for (QAction *action : bar->actions())
        if (!qobject_cast<QWidgetAction *>(action))
            result.append(action);
    return result;
}

QStringList texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *action : actions)
        result.append(action->text());
    return result;
}

// One expected work-mode action.
struct WorkModeCase
{
    const char *name;
    // Written with braces and in lower case, the form in which QUuid prints itself, because it is
    // compared as text with the action's data.
    const char *uuid;
    // The key of the picture in the skin, handed to hasSkinIcon().
    const char *icon;
    bool checked;
};

// Checks actions against cases, in order: text and status tip the name, data the uuid,
// checkable, checked as given, the skin icon, owned by owner.
void expectWorkModeActions(const QList<QAction *> &actions,
    std::initializer_list<WorkModeCase> cases, const QObject *owner)
{
    // Equal sizes keep actions.at(i++) below within the list. A failed ASSERT leaves this helper
    // alone: the calling case goes on after it. The message lists the texts that were found, which
    // shows the missing or extra action.
    ASSERT_EQ(actions.size(), int(cases.size())) << texts(actions).join(", ").toStdString();
    int i = 0;
    for (const WorkModeCase &c : cases) {
        QAction *action = actions.at(i++);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(action->text(), QLatin1String(c.name));
        EXPECT_EQ(action->statusTip(), QLatin1String(c.name));
        EXPECT_EQ(action->data().toString(), QLatin1String(c.uuid));
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), c.checked);
        EXPECT_TRUE(hasSkinIcon(action, QLatin1String(c.icon)));
        // The owner is what deletes the action, so an action made with no parent, or with the
        // group as its parent, fails here.
        EXPECT_EQ(action->parent(), owner);
    }
}

// Builds a new window for every case, so that what a case pushes on the undo stack, checks or adds
// to a menu does not reach the next one.
class WindowToolBars : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        buildWindow();
    }
};

// --- Left tool bars -----------------------------------------------------------------------------

TEST_F(WindowToolBars, BothLeftToolBarsAreNarrowFixedIconColumnsInTheLeftArea)
{
    ASSERT_NE(window->transformToolBar, nullptr);
    ASSERT_NE(window->toolsToolBar, nullptr);
    for (QToolBar *bar : {window->transformToolBar, window->toolsToolBar}) {
        SCOPED_TRACE(bar->windowTitle().toStdString());
        EXPECT_EQ(bar->parent(), window.get());
        // Skin rules that match the name apply to both bars.
        EXPECT_EQ(bar->objectName(), QStringLiteral("left_ToolBar"));
        EXPECT_EQ(bar->orientation(), Qt::Vertical);
        EXPECT_FALSE(bar->isMovable());
        EXPECT_EQ(bar->iconSize(), QSize(28, 28));
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Equal minimum and maximum widths are what fix the column's width.
        EXPECT_EQ(bar->minimumWidth(), 56);
        EXPECT_EQ(bar->maximumWidth(), 56);
        EXPECT_EQ(window->toolBarArea(bar), Qt::LeftToolBarArea);
    }
    EXPECT_EQ(window->transformToolBar->windowTitle(), QStringLiteral("Trans"));
    EXPECT_EQ(window->toolsToolBar->windowTitle(), QStringLiteral("Tools"));
    // The node tools are put into the second bar by the tool code; nothing is there at start
    // besides what it lists.
    EXPECT_TRUE(window->leftToolBarGroup->isExclusive());
    EXPECT_EQ(window->leftToolBarGroup->parent(), window.get());

    // The transform bar comes first in the left area: above the tools bar or before it.
    window->resize(1200, 800);
    // Carries out the pending layout at once. Without it the positions read below could still be
    // those from before the resize, since a layout is otherwise brought up to date through the
    // event loop.
    window->layout()->activate();
    const QPoint transformAt = window->transformToolBar->geometry().topLeft();
    const QPoint toolsAt = window->toolsToolBar->geometry().topLeft();
    // Compares the column first and the height only within the same column. With the transform bar
    // at 0,30, a tools bar at 0,300 passes by the second part and one at 56,30 by the first; with
    // the transform bar at 56,30 and the tools bar at 0,300 both parts are false.
    EXPECT_TRUE(transformAt.x() < toolsAt.x()
        || (transformAt.x() == toolsAt.x() && transformAt.y() < toolsAt.y()))
        << "transform bar at " << transformAt.x() << "," << transformAt.y() << ", tools bar at "
        << toolsAt.x() << "," << toolsAt.y();
}

// --- Transform tools ----------------------------------------------------------------------------

int inapplicableStatus(
    const QList<const LTOVNodes::OVNodeGraph *> &, VAZevir::IParameterContainer **params)
{
    // The caller may pass no place for the container, so the pointer is tested before it is
    // written. Clearing the container keeps a value from an earlier call from being taken for this
    // tool's answer.
    if (params)
        *params = nullptr;
    // 0 is the "inapplicable" answer; applicableStatus() further down returns 1 for the opposite.
    return 0;
}

// A window built while the tools that start by themselves when none is active (the camera tool
// and the object mode, both of priority 1) answer "inapplicable", so no tool's handles change
// the transform tools after they are made. Their own functions are put back afterwards.
class WindowWithoutSelfStartingTools : public WindowTest
{
protected:
    void SetUp() override
    {
        // The rows are replaced before buildWindow(), because the window and the events run after
        // it may already look for a tool to start. Replaced later, the camera tool or the object
        // mode could have changed the transform tools by then.
        WindowTest::SetUp();
        for (const char *uuid : SelfStarting) {
            // The braces matter: with round brackets this line would declare a function taking a
            // QLatin1String named uuid instead of making a QUuid.
            const QUuid rowUuid {QLatin1String(uuid)};
            const ToolDescriptor *row = LTOVNodes::BuiltinTools::find(rowUuid);
            // A fatal failure in SetUp() skips the body of the case, but TearDown() still runs and
            // restores a row that was already replaced.
            ASSERT_NE(row, nullptr) << uuid;
            // The row's own create function is handed back in, so the status function is the one
            // thing that changes.
            ASSERT_NE(rowOverrides.replace(rowUuid, row->create, &inapplicableStatus), nullptr);
        }
        buildWindow();
        // Work the window has put off to the event loop is done here, while the replacements hold,
        // so the case sees the settled state of the actions.
        runPendingEvents();
    }
    void TearDown() override
    {
        // The base's tear-down runs while the rows are still replaced. Restoring them first would
        // let the two tools answer with their own status again before it has finished.
        WindowTest::TearDown();
        rowOverrides.restore();
    }

    // The second uuid is the one that the work-mode cases below expect on "Object Mode".
    static constexpr const char *SelfStarting[]
        = {"cbc94bac-4f70-4177-8d3f-c6db9a41e46a", "dc819caa-fa29-45ae-882f-011057dce526"};
    // A member and not a local of SetUp(), because the replacements have to last through the body
    // of the case until TearDown() restores them.
    ToolRowOverrides rowOverrides;
};

// One table serves twice: its rows give the expected properties of the actions, and their
// sequence, gathered in expectedOrder, gives the expected order in both the tool bar and the
// action group.
TEST_F(WindowWithoutSelfStartingTools, TransformToolsStartWithOnlyTheSelectionToolCheckedAndEnabled)
{
    struct Case
    {
        QAction *action;
        const char *text;
        const char *toolTip;
        const char *statusTip;
        const char *icon;
        // One flag for two states, which agree for all five tools at the start: the selection tool
        // is both checked and enabled, the other four are neither.
        bool checkedAndEnabled;
    };
    const Case cases[] = {
        {window->selectAction, "Selection Tool", "Select",
            "Select Objects and Mesh Elements (Vertices, Edges and Faces). Use LMB Click for "
            "Regular Selection or RMB for Lasso. Rectangle Selection can be enabled via Context "
            "Menu.",
            "selectionTool", true},
        {window->moveAction, "Move Tool", "Move",
            "Move Objects and Mesh elements (Vertices, Edges and Faces). Grid and Object snapping "
            "can be enabled (in Ortho Viewports) in the Snap Settings.",
            "moveTool", false},
        {window->rotateAction, "Rotate Tool", "Rotate",
            "Rotate Objects and Mesh Elements (Vertices, Edges and Faces) around the Transform "
            "Center (can be Selection Center, Pivot, Origin or any other selected Point). The "
            "Transform Center mode can be selected via Context Menu.",
            "rotateTool", false},
        {window->scaleAction, "Scale Tool", "Scale",
            "Scale Objects and Mesh Elements (Vertices, Edges and Faces). Scaling is Transform "
            "Center dependent. Mouse Position Mode (activated via Context Menu) may also be "
            "useful.",
            "scaleTool", false},
        {window->pivotAction, "Pivot Tool", "Move Pivot (Rotation Center)",
            "Move Pivot (Rotation Center) of the current Selection. The default Transform Mode is "
            "Selection Center. Enable Pivot Mode in the Context Menu to rotate around the Pivot.",
            "pivotTool", false},
    };
    QList<QAction *> expectedOrder;
    for (const Case &c : cases) {
        ASSERT_NE(c.action, nullptr) << c.text;
        SCOPED_TRACE(c.text);
        expectedOrder.append(c.action);
        EXPECT_EQ(c.action->text(), QLatin1String(c.text));
        EXPECT_EQ(c.action->toolTip(), QLatin1String(c.toolTip));
        EXPECT_EQ(c.action->statusTip(), QLatin1String(c.statusTip));
        EXPECT_TRUE(hasSkinIcon(c.action, QLatin1String(c.icon)));
        EXPECT_TRUE(c.action->isCheckable());
        EXPECT_EQ(c.action->isChecked(), c.checkedAndEnabled);
        EXPECT_EQ(c.action->isEnabled(), c.checkedAndEnabled);
        EXPECT_EQ(c.action->parent(), window->transformToolBar);
    }
    // The tool bar is read through ownActions(), as the style's spacers would make the lists
    // differ. The group below holds no spacers and is compared directly.
    EXPECT_EQ(ownActions(window->transformToolBar), expectedOrder);
    ASSERT_NE(window->transformToolGroup, nullptr);
    EXPECT_EQ(window->transformToolGroup->actions(), expectedOrder);
    EXPECT_EQ(window->transformToolGroup->parent(), window.get());
}

// The selection tool is never touched here. It is the group that has to uncheck it, and
// checkedAction() then confirms that the group's own record agrees with the states of the two
// actions.
TEST_F(WindowToolBars, TransformToolsAreExclusive)
{
    // Once enabled by a selection, picking the rotate tool unchecks the selection tool.
    window->rotateAction->setEnabled(true);
    window->rotateAction->trigger();
    EXPECT_TRUE(window->rotateAction->isChecked());
    EXPECT_FALSE(window->selectAction->isChecked());
    EXPECT_EQ(window->transformToolGroup->checkedAction(), window->rotateAction);
}

// --- Import and Export --------------------------------------------------------------------------

TEST_F(WindowToolBars, ImportAndExportSubMenusHoldTheFormatsInOrder)
{
    QMenu *importMenu = window->ui.actionImport->menu();
    QMenu *exportMenu = window->ui.actionExport->menu();
    // QAction::menu() gives null for an action without a sub-menu, so both are tested before their
    // actions are read.
    ASSERT_NE(importMenu, nullptr);
    ASSERT_NE(exportMenu, nullptr);
    EXPECT_EQ(texts(importMenu->actions()), QStringList({QStringLiteral("Wavefront OBJ")}));
    EXPECT_EQ(texts(exportMenu->actions()),
        QStringList({QStringLiteral("Wavefront OBJ"), QStringLiteral("WDSG json"),
            QStringLiteral("Autodesk FBX"), QStringLiteral("3D Systems STL"),
            QStringLiteral("Pellmarsh BIN Scene")}));
    // An entry owned by its sub-menu is deleted with it. Together with the next case, which ties
    // the sub-menus to the window, this means that the entries go with the window too.
    for (QMenu *menu : {importMenu, exportMenu})
        for (QAction *action : menu->actions())
            EXPECT_EQ(action->parent(), menu) << action->text().toStdString();
}

TEST_F(WindowToolBars, ImportAndExportSubMenusGoWithTheWindow)
{
    // Menus without an owner would outlive the window and leak at exit.
    QPointer<QMenu> importMenu = window->ui.actionImport->menu();
    // A QPointer turns null when its object is destroyed, so the end of the menu can be seen after
    // destroyWindow() without reading freed memory. A plain pointer would keep its old value.
    QPointer<QMenu> exportMenu = window->ui.actionExport->menu();
    ASSERT_FALSE(importMenu.isNull());
    ASSERT_FALSE(exportMenu.isNull());
    // QAction::setMenu() does not take ownership of the menu, so the parent is what makes it go
    // with the window.
    EXPECT_EQ(importMenu->parent(), window.get());
    EXPECT_EQ(exportMenu->parent(), window.get());
    // From here on the window is gone, so the checks below use the two local pointers and nothing
    // reached through window.
    destroyWindow();
    EXPECT_TRUE(importMenu.isNull());
    EXPECT_TRUE(exportMenu.isNull());
}

// --- Undo and redo ------------------------------------------------------------------------------

TEST_F(WindowToolBars, EditMenuBeginsWithUndoRedoAndASeparator)
{
    ASSERT_NE(window->undoAction, nullptr);
    ASSERT_NE(window->redoAction, nullptr);
    const QList<QAction *> entries = window->ui.menuEdit->actions();
    // The checks below read the entries 0 to 3, so there must be at least four.
    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(entries.at(0), window->undoAction);
    EXPECT_EQ(entries.at(1), window->redoAction);
    EXPECT_TRUE(entries.at(2)->isSeparator());
    EXPECT_EQ(entries.at(3), window->ui.actionCut);
    // The shortcut is checked twice: here as a key combination, and below as portable text, whose
    // spelling does not depend on the platform or the language.
    EXPECT_EQ(window->undoAction->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_Z));
    EXPECT_EQ(window->redoAction->shortcut(), QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z));
    EXPECT_EQ(window->undoAction->shortcut().toString(QKeySequence::PortableText),
        QStringLiteral("Ctrl+Z"));
    EXPECT_EQ(window->redoAction->shortcut().toString(QKeySequence::PortableText),
        QStringLiteral("Ctrl+Shift+Z"));
    EXPECT_EQ(window->undoAction->parent(), window.get());
    EXPECT_EQ(window->redoAction->parent(), window.get());
    EXPECT_TRUE(hasSkinIcon(window->undoAction, QStringLiteral("undo")));
    EXPECT_TRUE(hasSkinIcon(window->redoAction, QStringLiteral("redo")));
}

// A command that only carries a text.
class NamedCommand : public QUndoCommand
{
public:
    // The text is what the undo and redo actions show after their prefix, so it is all that this
    // command needs to set.
    explicit NamedCommand(const QString &text) { setText(text); }
    void undo() override { }
    // QUndoStack::push() calls this once. Being empty, it leaves the scene as it is, and the cases
    // see the effect of the stack alone.
    void redo() override { }
};

// Follows one command through the stack: the index goes from 0 to 1 with the push, back to 0 with
// undo and to 1 again with redo. The two actions are enabled according to which side of the index
// the command lies on.
TEST_F(WindowToolBars, UndoAndRedoFollowTheCoresSceneStack)
{
    QUndoStack *stack = window->core->undoStack();
    ASSERT_NE(stack, nullptr);
    // The window's actions follow the active stack of the group. A stack that was added but not
    // made active would leave them disabled whatever is pushed on it.
    EXPECT_EQ(window->undoGroup.activeStack(), stack);
    EXPECT_TRUE(window->undoGroup.stacks().contains(stack));
    EXPECT_FALSE(window->undoAction->isEnabled());
    EXPECT_FALSE(window->redoAction->isEnabled());

    // The stack takes ownership of the command, so nothing here deletes it.
    stack->push(new NamedCommand(QStringLiteral("Insert")));
    EXPECT_TRUE(window->undoAction->isEnabled());
    EXPECT_FALSE(window->redoAction->isEnabled());
    // No prefix of our own: Qt's "Undo %1" / "Redo %1" with the command's text.
    EXPECT_EQ(window->undoAction->text(), QStringLiteral("Undo Insert"));

    window->undoAction->trigger();
    // Undo moves the index back but keeps the command on the stack, which is why redo becomes
    // available.
    EXPECT_EQ(stack->index(), 0);
    EXPECT_TRUE(window->redoAction->isEnabled());
    EXPECT_EQ(window->redoAction->text(), QStringLiteral("Redo Insert"));
    window->redoAction->trigger();
    EXPECT_EQ(stack->index(), 1);
}

// --- Work modes ---------------------------------------------------------------------------------

TEST_F(WindowToolBars, WorkModesOfTheBuiltInTablesComeInRowOrderWithObjectModeChecked)
{
    // The built-in tables make four actions here. The cases with their own rows further down cover
    // what these tables do not have: a pivot mode, several rows for one mode, and no object mode.
    ASSERT_NE(window->workModeGroup, nullptr);
    EXPECT_TRUE(window->workModeGroup->isExclusive());
    EXPECT_EQ(window->workModeGroup->parent(), window.get());
    // The rows of the built-in tables whose categories begin "WorkMode."; no table has a pivot
    // work mode, so that row makes no action.
    expectWorkModeActions(window->workModeGroup->actions(),
        {
            {"Edit Vertices", "{9f05a2a4-2f12-4b50-9905-6c2236e09264}", "EditVerticesIcon", false},
            {"Edit Edges", "{06ca6b54-8ebe-4105-8af7-a49f5ad6207e}", "EditEdgeIcon", false},
            {"Edit Faces", "{b5b9f32d-6680-4917-a0ee-607c9f9d383b}", "EditFacesIcon", false},
            {"Object Mode", "{dc819caa-fa29-45ae-882f-011057dce526}", "ObjectModeIcon", true},
        },
        window.get());
}

// Gives a row a create function that is not null and makes no tool. A null one would mark the end
// of a table, as the walk in toolIconIds() reads it.
LTOVNodes::ITool *createNothing(const QList<LTOVNodes::OVNodeGraph *> &,
    LTOVNodes::IEventDispatcher *, LTOVNodes::IToolCallback *, VAZevir::IParameterContainer *)
{
    return nullptr;
}

// Leaves the row's icon empty. The cases expect pictures on the actions all the same, so these
// must come from the matched category and not from the row.
ToolDescriptor workModeRow(const char *name, const char *uuid, const char *category)
{
    ToolDescriptor row;
    row.name = QLatin1String(name);
    // The text is given without braces, which QUuid accepts. Its own text form has them, hence the
    // braces in the expected values.
    row.uuid = QUuid(QLatin1String(uuid));
    row.category = QLatin1String(category);
    row.create = &createNothing;
    return row;
}

// Eight rows give six actions. "Modifier" and "lower" match no prefix and drop out, "Vertex" moves
// from fourth place to the front, and the three face rows keep their relative order: A, B, then C
// from the longer category.
TEST(WorkModeActions, EveryMatchingRowGetsAnActionGroupedByPrefix)
{
    const ToolDescriptor rows[] = {
        workModeRow("Face A", "00000000-0000-0000-0000-00000000000a", "WorkMode.Face"),
        workModeRow("Modifier", "00000000-0000-0000-0000-00000000000b", "Tool.Object.Modifier"),
        workModeRow("Object", "00000000-0000-0000-0000-00000000000c", "WorkMode.Object"),
        workModeRow("Vertex", "00000000-0000-0000-0000-00000000000d", "WorkMode.Vertex"),
        // A second face mode.
        workModeRow("Face B", "00000000-0000-0000-0000-00000000000e", "WorkMode.Face"),
        // Prefixes are compared case-sensitively.
        workModeRow("lower", "00000000-0000-0000-0000-00000000000f", "workmode.Face"),
        workModeRow("Pivot", "00000000-0000-0000-0000-000000000010", "WorkMode.Pivot"),
        // The prefix matches a longer category, too; it joins the face actions in list order.
        workModeRow("Face C", "00000000-0000-0000-0000-000000000011", "WorkMode.FaceLoops"),
    };
    QList<const ToolDescriptor *> table;
    // The loop variable has to be a reference. A copy would put the address of a temporary row
    // into the table, which would dangle after the first turn.
    for (const ToolDescriptor &row : rows)
        table.append(&row);

    // The owner is declared before the group, so the group is destroyed first and takes itself off
    // its parent. The other way round, the owner would try to delete a child that lives on the
    // stack.
    QObject owner;
    QActionGroup group(&owner);
    // Called on the class, without a window: the group, the owner and the rows are all that it is
    // given.
    OVMainWindow::addWorkModeActions(&group, &owner, table);

    // Rows in the order vertex, edge, face, object, pivot; within a row, list order.
    expectWorkModeActions(group.actions(),
        {
            {"Vertex", "{00000000-0000-0000-0000-00000000000d}", "EditVerticesIcon", false},
            {"Face A", "{00000000-0000-0000-0000-00000000000a}", "EditFacesIcon", false},
            {"Face B", "{00000000-0000-0000-0000-00000000000e}", "EditFacesIcon", false},
            {"Face C", "{00000000-0000-0000-0000-000000000011}", "EditFacesIcon", false},
            {"Object", "{00000000-0000-0000-0000-00000000000c}", "ObjectModeIcon", true},
            {"Pivot", "{00000000-0000-0000-0000-000000000010}", "workmodePivot", false},
        },
        &owner);
}

// Without a "WorkMode.Object" row nothing is checked in its place: the first action is not picked
// as a substitute, and the group reports no checked action.
TEST(WorkModeActions, ATableWithoutAnObjectModeLeavesEveryActionUnchecked)
{
    const ToolDescriptor rows[] = {
        workModeRow("Vertex", "00000000-0000-0000-0000-000000000001", "WorkMode.Vertex"),
        workModeRow("Edge", "00000000-0000-0000-0000-000000000002", "WorkMode.Edge"),
    };
    QObject owner;
    QActionGroup group(&owner);
    OVMainWindow::addWorkModeActions(&group, &owner, {&rows[0], &rows[1]});
    ASSERT_EQ(group.actions().size(), 2);
    EXPECT_EQ(group.checkedAction(), nullptr);
    EXPECT_EQ(
        texts(group.actions()), QStringList({QStringLiteral("Vertex"), QStringLiteral("Edge")}));
}

// --- Main tool bar ------------------------------------------------------------------------------

TEST_F(WindowToolBars, MainToolBarHoldsItsActionsInOrder)
{
    ASSERT_NE(window->mainToolBar, nullptr);
    EXPECT_EQ(window->toolBarArea(window->mainToolBar), Qt::TopToolBarArea);
    // An empty title is expected, unlike the two left bars, which are titled "Trans" and "Tools".
    EXPECT_TRUE(window->mainToolBar->windowTitle().isEmpty());
    EXPECT_EQ(window->mainToolBar->iconSize(), QSize(28, 28));

    // Null stands for a separator.
    QList<QAction *> expected = {window->undoAction, window->redoAction, nullptr,
        window->ui.actionOpen, window->ui.actionSave, window->ui.actionSaveAs, nullptr};
    // The list has seven entries so far, 0 to 6, so the four work modes take 7 to 10 and the next
    // separator is 11. The two indices read at the end of this case rest on that. With the rest
    // there are 19 entries.
    expected.append(window->workModeGroup->actions());
    expected.append({nullptr, window->ui.actionWorkspace4, window->ui.actionWorkspace3,
        window->ui.actionWorkspace2, window->ui.actionWorkspace1, nullptr, window->ui.actionRender,
        window->ui.actionCheckForTemplates});
    // The style's spacer has to be left out here, or every index after it would be off by one.
    const QList<QAction *> actual = ownActions(window->mainToolBar);
    // Equal sizes are required before the loop reads both lists by the same index.
    ASSERT_EQ(actual.size(), expected.size()) << texts(actual).join(", ").toStdString();
    for (int i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        if (expected.at(i)) {
            EXPECT_EQ(actual.at(i), expected.at(i)) << actual.at(i)->text().toStdString();
        } else {
            EXPECT_TRUE(actual.at(i)->isSeparator()) << actual.at(i)->text().toStdString();
        }
    }
    // The four work modes of the built-in tables sit between the second and third separators.
    EXPECT_EQ(actual.at(7)->text(), QStringLiteral("Edit Vertices"));
    EXPECT_EQ(actual.at(10)->text(), QStringLiteral("Object Mode"));
}

// --- Tips and icons -----------------------------------------------------------------------------

TEST_F(WindowToolBars, FormActionsCarryTheirTipsAndSkinIcons)
{
    const Ui_OVMainWindow &ui = window->ui;
    struct Case
    {
        QAction *action;
        const char *tip;
        // A null icon leaves the picture unchecked; it does not require that the action has none.
        const char *icon; // null: not set here
    };
    const Case cases[] = {
        {ui.actionNew, "Clear Project", nullptr},
        {ui.actionNewWindow, "Open New Viewport", nullptr},
        {ui.actionOpen, "Open Existing Project", "open"},
        {ui.actionSave, "Save Project", "save"},
        {ui.actionSaveInc, "Save Project and Increment FileName Counter", "saveas"},
        {ui.actionSaveAs, "Save Project As...", "saveas"},
        {ui.actionImport, "Import Existing Models", nullptr},
        {ui.actionExport, "Export Model", nullptr},
        {ui.actionMakeEditable, "Create Polygon Mesh for Object", "MakeEditableIcon"},
        {ui.actionCut, "Cut to Clipboard", "cut"},
        {ui.actionCopy, "Copy to Clipboard", "copy"},
        {ui.actionPaste, "Paste from Clipboard", "paste"},
        {ui.actionPasteAsNew, "Paste from Clipboard to new Object", "pasteasnew"},
        {ui.actionDelete, "Delete Selected Object(s) from Project", "delete2"},
        {ui.actionGroup, "Group Objects", "GroupIcon"},
        {ui.actionUngroup, "Ungroup Object", "UngroupIcon"},
        {ui.actionWorkspace1, "Workspace with 1 Window", "workspace1"},
        {ui.actionWorkspace2, "Workspace with 2 Windows", "workspace2"},
        {ui.actionWorkspace3, "Workspace with 3 Windows", "workspace3"},
        {ui.actionWorkspace4, "Workspace with 4 Windows", "workspace2x2"},
        {ui.actionRender, "Open Render Window", "render"},
        {ui.actionRenderPreviewQuality, "Open Render Window and Render in Preview Quality",
            nullptr},
        {ui.actionRenderFastQuality, "Open Render Window and Render in Fast Quality", nullptr},
        {ui.actionRenderNormalQuality, "Open Render Window and Render in Normal Quality", nullptr},
        {ui.actionRenderHighQuality, "Open Render Window and Render in High Quality", nullptr},
        {ui.actionRenderHighestQuality, "Open Render Window and Render in Highest Quality",
            nullptr},
        {ui.actionRenderUltraQuality, "Open Render Window and Render in Ultra Quality", nullptr},
        {ui.actionSaveSequence, "Render Image Sequence", "saveSequence"},
        {ui.actionHelp, "Display Ovaldra User Guide", nullptr},
        {ui.actionNLPArtistGuide, "Display Wordstage Artist Guide", nullptr},
        {ui.actionNLPUserGuide, "Display Wordstage User Guide", nullptr},
        {ui.actionQuickStartGuide, "Display a Quick Start Guide to Ovaldra", nullptr},
        {ui.actionTutorial, "Display a Tutorial Introducing many important Aspects of Ovaldra",
            nullptr},
        {ui.actionScriptReference, "Display Scripting Documentation", nullptr},
        {ui.actionCheckForTemplates,
            "Check for, and download, available Object and Material Templates and NLP Extensions",
            "download"},
    };
    for (const Case &c : cases) {
        // Tested before the trace, which already reads the action's object name. The tip names the
        // row in the message instead.
        ASSERT_NE(c.action, nullptr) << c.tip;
        SCOPED_TRACE(c.action->objectName().toStdString());
        // The same text is expected in both places: as the tip at the pointer and as the line in
        // the status bar.
        EXPECT_EQ(c.action->toolTip(), QLatin1String(c.tip));
        EXPECT_EQ(c.action->statusTip(), QLatin1String(c.tip));
        if (c.icon) {
            EXPECT_TRUE(hasSkinIcon(c.action, QLatin1String(c.icon)));
        }
    }

    // Status tips only.
    struct StatusCase
    {
        QAction *action;
        const char *statusTip;
    };
    // The five script slots share one tip, so it is written once.
    const char *const slotTip
        = "Shortcut to run a selected Script. Select the Script in the Script Editor";
    const StatusCase statusCases[] = {
        {ui.actionScriptSlot1, slotTip},
        {ui.actionScriptSlot2, slotTip},
        {ui.actionScriptSlot3, slotTip},
        {ui.actionScriptSlot4, slotTip},
        {ui.actionScriptSlot5, slotTip},
        {ui.actionShowScriptEditDialog, "Opens the Script Editor to run, modify and write Scripts"},
        {ui.actionShowScriptShellDialog, "Opens the Script Shell"},
        {ui.actionScriptDownload, "Download Scripts from the Database"},
    };
    for (const StatusCase &c : statusCases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        EXPECT_EQ(c.action->statusTip(), QLatin1String(c.statusTip));
    }

    // These two are in neither table above: their picture is checked, their tips are not.
    EXPECT_TRUE(hasSkinIcon(ui.actionPreferences, QStringLiteral("preferences")));
    EXPECT_TRUE(hasSkinIcon(ui.actionSaveImage, QStringLiteral("saveImage")));
}

TEST_F(WindowToolBars, LogoLabelShowsTheSkinLogo)
{
    // The argument picks the overload that returns the pixmap itself rather than a pointer to it.
    // A label without a picture gives a null pixmap, which the next line catches before two null
    // images could compare as equal.
    const QPixmap shown = window->ui.logoLabel->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32),
        skinImage(QStringLiteral("ltlogo")));
}

// --- Texture actions ----------------------------------------------------------------------------

// A paint tool that offers the two actions of the texture allocator.
class FakeAllocator : public Tool
{
public:
    // The actions are members and children of the tool at once. Members are destroyed before the
    // QObject base, so each action has left its parent by the time the base would delete its
    // children.
    FakeAllocator()
        : allocate(QStringLiteral("Allocate Texture..."), this)
        , load(QStringLiteral("Load Texture..."), this)
    { }
    QString toolName() const override { return QStringLiteral("Allocator"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    // Answers with the real allocator's uuid, the same key under which the case below passes this
    // tool to addTextureActions().
    QString uuid() const override { return TextureAllocatorTool::UUID; }
    void setup(ToolHandler *) override { }
    ActionList toolActions() override
    {
        return {qMakePair(1u, &allocate), qMakePair(2u, &load)};
    }
    QAction allocate;
    QAction load;
};

TEST_F(WindowToolBars, TheObjectMenuOffersThePaintEditorsTextureAllocator)
{
    // The result is null when the map has no tool under this uuid as well as when the tool there
    // is of another class, so the one check below covers both.
    auto *allocator = qobject_cast<TextureAllocatorTool *>(
        window->core->paintTool()->toolsMap().value(TextureAllocatorTool::UUID));
    ASSERT_NE(allocator, nullptr);
    const QList<QAction *> menu = window->ui.menuObject->actions();
    ASSERT_TRUE(menu.contains(allocator->allocateAction()));
    ASSERT_TRUE(menu.contains(allocator->loadAction()));
    // The two entries must be neighbours, with "Load Texture..." directly after "Allocate
    // Texture...".
    EXPECT_EQ(menu.indexOf(allocator->loadAction()), menu.indexOf(allocator->allocateAction()) + 1);
    EXPECT_EQ(allocator->allocateAction()->text(), QStringLiteral("Allocate Texture..."));
    EXPECT_EQ(allocator->allocateAction()->statusTip(),
        QStringLiteral("Allocates a Texture and UV maps it on the Selection (Default UV Mapping "
                       "Mode: Cubic)"));
    EXPECT_EQ(allocator->loadAction()->text(), QStringLiteral("Load Texture..."));
    EXPECT_EQ(allocator->loadAction()->statusTip(),
        QStringLiteral("Loads a Texture from File and UV maps it on the Selection (Default UV "
                       "Mapping Mode: Cubic)"));
    // Nothing is selected: the empty document shows and nothing can be allocated.
    EXPECT_FALSE(allocator->allocateAction()->isEnabled());
}

TEST_F(WindowToolBars, TextureAllocatorActionsJoinTheObjectMenuWithTheirStatusTips)
{
    // The tool goes at the end of the case, before the fixture's tear-down. A QAction takes itself
    // out of the widgets it was added to when it is destroyed, so the window's menu is not left
    // with dangling entries.
    FakeAllocator allocator;
    // The menu is not empty at this point: building the window has filled it, the real allocator's
    // two actions included. The checks therefore compare with this list and not with fixed
    // entries.
    const QList<QAction *> before = window->ui.menuObject->actions();

    // Under another uuid the allocator is not found: nothing is added.
    window->addTextureActions({{QStringLiteral("{00000000-0000-0000-0000-000000000001}"),
        static_cast<Tool *>(&allocator)}});
    EXPECT_EQ(window->ui.menuObject->actions(), before);
    // An empty map is accepted as well and adds nothing.
    window->addTextureActions({});
    EXPECT_EQ(window->ui.menuObject->actions(), before);

    window->addTextureActions({{TextureAllocatorTool::UUID, static_cast<Tool *>(&allocator)}});
    QList<QAction *> expected = before;
    // The new actions are expected at the very end of the menu, in the order in which the tool
    // lists them.
    expected << &allocator.allocate << &allocator.load;
    EXPECT_EQ(window->ui.menuObject->actions(), expected);
    EXPECT_EQ(allocator.allocate.statusTip(),
        QStringLiteral("Allocates a Texture and UV maps it on the Selection (Default UV Mapping "
                       "Mode: Cubic)"));
    EXPECT_EQ(allocator.load.statusTip(),
        QStringLiteral("Loads a Texture from File and UV maps it on the Selection (Default UV "
                       "Mapping Mode: Cubic)"));
    // The actions stay the tool's.
    EXPECT_EQ(allocator.allocate.parent(), &allocator);
}

// --- Skin pictures of the tools -----------------------------------------------------------------

// Every icon id of the built-in tool tables and of the actions above, in first-seen order.
QStringList toolIconIds()
{
    // A list with a contains() test, not a set, keeps the order. Dropping repeats is needed too:
    // an id listed twice would meet its own picture in the case below and be reported as a
    // duplicate.
    QStringList ids;
    // A std::function, because the lambda has to call itself by name. It captures walk by
    // reference, which is set by the time the first call is made.
    std::function<void(const ToolDescriptor *)> walk = [&](const ToolDescriptor *row) {
        // A table ends at the first row without a create function. The test of row itself covers
        // rows that have no sub-tools, whose pointer is null.
        for (; row && row->create; ++row) {
            if (!row->icon.isEmpty() && !ids.contains(row->icon))
                ids.append(row->icon);
            // Sub-tools are visited right after their row. The recursion ends because the tables
            // form a tree; a sub-table that led back to one being walked would never let it
            // return.
            walk(row->subTools);
        }
    };
    using LTOVNodes::BuiltinTools;
    // Counts through the enum's values with both ends included, so the values between the two
    // names must be consecutive. A table numbered after the last name here would not be visited.
    for (int table = BuiltinTools::NodeTransform; table <= BuiltinTools::ExtrudeObjectTool; ++table)
        walk(BuiltinTools::table(BuiltinTools::Table(table)));
    return ids;
}

TEST(ToolIconPictures, EveryIconIdHasADistinctPictureInTheGreySkin)
{
    // The window's own icons, then every icon id of the built-in tool tables (those of the
    // transform node, mesh editor, path, camera and the sub-tools: well over forty).
    const QStringList tableIds = toolIconIds();
    // Guards against a walk that ended early: with few or no ids from the tables, the loop below
    // would pass having checked little.
    ASSERT_GT(tableIds.size(), 40);
    // An id that the tables also hold must not be listed here: it would come up twice in the loop
    // and fail as looking like itself.
    const QStringList ids = {QStringLiteral("selectionTool"), QStringLiteral("moveTool"),
        QStringLiteral("rotateTool"), QStringLiteral("scaleTool"), QStringLiteral("pivotTool"),
        QStringLiteral("workmodePivot"), QStringLiteral("undo"), QStringLiteral("redo"),
        QStringLiteral("open"), QStringLiteral("save"), QStringLiteral("saveas"),
        QStringLiteral("cut"), QStringLiteral("copy"), QStringLiteral("paste"),
        QStringLiteral("pasteasnew"), QStringLiteral("delete2"), QStringLiteral("workspace1"),
        QStringLiteral("workspace2"), QStringLiteral("workspace3"), QStringLiteral("workspace2x2"),
        QStringLiteral("download"), QStringLiteral("preferences"), QStringLiteral("ltlogo")};
    // Maps the digest of a picture to the id that had it, so that a failure can name both ids.
    QHash<QByteArray, QString> seen;
    for (const QString &id : ids + tableIds) {
        // ARGB32 takes four bytes for a pixel, so the lines have no padding and the digest covers
        // pixel data alone.
        const QImage picture = skinImage(id);
        ASSERT_FALSE(picture.isNull()) << "no picture for " << id.toStdString();
        const QByteArray digest = QCryptographicHash::hash(
            QByteArray(
                reinterpret_cast<const char *>(picture.constBits()), int(picture.sizeInBytes())),
            QCryptographicHash::Sha1);
        // Not fatal, so one run reports all the look-alikes. A missing picture, in contrast, ends
        // the case above.
        EXPECT_FALSE(seen.contains(digest))
            << id.toStdString() << " looks like " << seen.value(digest).toStdString();
        seen.insert(digest, id);
    }
}

// --- A picture for a person ---------------------------------------------------------------------

int applicableStatus(
    const QList<const LTOVNodes::OVNodeGraph *> &, VAZevir::IParameterContainer **params)
{
    // The container is optional for the caller here too, and stays null: the tools shown in the
    // picture have no parameters to offer.
    if (params)
        *params = nullptr;
    return 1;
}

TEST_F(WindowToolBars, StoresAPictureWithBothLeftToolBarsFilled)
{
    // The case makes a picture for a person to look at, so it is skipped unless a folder is named
    // for it.
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";

    // A few tools of the built-in tables answer "applicable" for the picture; afterwards their
    // own functions are put back.
    const char *const shownTools[]
        = {"15e17092-8e3e-438c-98a8-f958d75102d1", "a3783d96-3e67-4f16-a701-282b49bbb39a",
            "97701141-2231-4f1f-8f42-8f37d094b9e9", "fa2281c4-4d05-4a35-8ac8-f8b61ed51b1e",
            "a1c13086-57dd-4cca-9a0b-998e7c55305b", "26df9804-8bef-4afc-9f65-695a82b846c8",
            "83cf2597-3282-49a0-8a4f-5177689e8eb3", "0918be61-0a3a-4092-aa8f-2c85b1ea038c",
            "9a30a954-afcb-4b64-8d58-f0a1ea0e2aa8", "54e28c0e-fb52-4ee3-bcd6-ff23c0001818",
            "46bfde44-8893-46a7-b184-a0ed541d7eb8", "c7a94280-f21c-482a-91ea-07d7d1c1c4e2"};
    // The rows get their own functions back when the case ends.
    ToolRowOverrides rowOverrides;
    for (const char *uuid : shownTools) {
        // Both functions are replaced: the status puts the tool on the bar, and the empty create
        // function keeps a tool from really starting if one of these rows is activated.
        ASSERT_NE(
            rowOverrides.replace(QUuid(QLatin1String(uuid)), &createNothing, &applicableStatus),
            nullptr)
            << uuid;
    }

    // Comes after the replacements, since filling the bar is what asks the rows whether they
    // apply. The scene's graph stands for "nothing selected".
    window->displayLeftToolBarTools(window->core->tracer()->graph());
    EXPECT_FALSE(window->toolsToolBar->actions().isEmpty());
    // The window asks to be shown maximised on the first turn of the event loop; the picture
    // takes a fixed size after that.
    runPendingEvents();
    window->resize(1280, 800);
    // Lets the new size reach the tool bars and the views before the window is grabbed.
    runPendingEvents();
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // Also succeeds when the folder exists already. Without the folder, save() would fail, as it
    // does not create one.
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("toolbars.png"))));
}

} // namespace
