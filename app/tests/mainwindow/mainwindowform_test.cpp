// The main window's form on plain QMainWindow hosts: the actions with their texts, shortcuts and
// tips, the menus and their entries, the central widget tree with its sizes, the tab texts set by
// page, the window's name and the slots bound by object name.
#include "ui_ovmainwindow.h"

#include "ltngnodegraphview.h"
#include "lttimeline.h"
#include "ovattributeswidget.h"
#include "ovbuilderedit.h"
#include "ovnodegrapheditor.h"
#include "ovpseudodockwidget.h"
#include "ovscriptedit.h"
#include "ovsrmcontainerwidget.h"
#include "ovtemplateiconedit.h"
#include "ovwordstageedit.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A window with the slots that the form binds by name, counting the calls.
class FormHost : public QMainWindow
{
    Q_OBJECT

public:
    int newCount = 0;
    int openCount = 0;
    int scriptSlot3Count = 0;
    int scriptMenuCount = 0;
    int objectMenuCount = 0;
    QList<int> tabChanges;
    Ui_OVMainWindow ui;

public slots:
    bool on_actionNew_triggered()
    {
        ++newCount;
        return true;
    }
    void on_actionOpen_triggered() { ++openCount; }
    void on_actionScriptSlot3_triggered() { ++scriptSlot3Count; }
    void on_menuScript_aboutToShow() { ++scriptMenuCount; }
    void on_menuObject_aboutToShow() { ++objectMenuCount; }
    void on_tabWidget_currentChanged(int index) { tabChanges.append(index); }
};

std::unique_ptr<QMainWindow> formWindow(Ui_OVMainWindow &ui)
{
    auto window = std::make_unique<QMainWindow>();
    ui.setupUi(window.get());
    return window;
}

// Entries of a menu: action object names, "---" for a separator, the menu's object name for a
// sub-menu.
QStringList entries(const QMenu *menu)
{
    QStringList names;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            names << QStringLiteral("---");
        else if (action->menu())
            names << action->menu()->objectName();
        else
            names << action->objectName();
    }
    return names;
}

} // namespace

// The 52 actions in creation order, as the window's direct QAction children.
TEST(MainWindowForm, CreatesTheFiftyTwoActionsInOrderWithTheWindowAsParent)
{
    const QStringList expected = {"actionNew", "actionOpen", "actionSave", "actionSaveAs",
        "actionRecentFile1", "actionRecentFile2", "actionRecentFile3", "actionHelp", "actionCopy",
        "actionRender", "actionDelete", "actionNewWindow", "actionSaveImage", "actionSaveSequence",
        "actionPreferences", "actionRecentFile4", "actionRecentFile5", "actionPaste", "actionExit",
        "actionCheckForTemplates", "actionImport", "actionRenderPreviewQuality",
        "actionRenderFastQuality", "actionRenderNormalQuality", "actionRenderHighQuality",
        "actionRenderHighestQuality", "actionMakeEditable", "actionGroup", "actionUngroup",
        "actionWorkspace4", "actionWorkspace3", "actionWorkspace2", "actionWorkspace1",
        "actionNLPArtistGuide", "actionAbout", "actionSaveInc", "actionNLPUserGuide",
        "actionQuickStartGuide", "actionTutorial", "actionCut", "actionPasteAsNew", "actionExport",
        "actionShowScriptEditDialog", "actionShowScriptShellDialog", "actionScriptDownload",
        "actionScriptSlot1", "actionScriptSlot3", "actionScriptSlot2", "actionScriptSlot4",
        "actionScriptSlot5", "actionScriptReference", "actionRenderUltraQuality"};
    ASSERT_EQ(expected.size(), 52);

    Ui_OVMainWindow ui;
    auto window = formWindow(ui);
    QStringList names;
    for (QAction *action : window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        names << action->objectName();
    EXPECT_EQ(names, expected);
}

// Every action's text, shortcut and tool tip after setupUi. A tip of the form equal to the text
// is written out; where the form sets no tip, Qt shows the text without a trailing "..." (none
// of those texts has one, so the expected tip is the text itself).
TEST(MainWindowForm, ActionsCarryTheirTextsShortcutsAndTips)
{
    struct Case
    {
        const char *name;
        const char *text;
        int key; // 0: no shortcut
        const char *tip;
    };
    const int ctrl = Qt::CTRL;
    const int meta = Qt::META;
    const Case cases[] = {
        // File menu
        {"actionNew", "New", ctrl | Qt::Key_N, "New"},
        {"actionNewWindow", "New Viewport", 0, "New Viewport"},
        {"actionOpen", "Open...", ctrl | Qt::Key_O, "Open"},
        {"actionSave", "Save", ctrl | Qt::Key_S, "Save"},
        {"actionSaveInc", "Save Inc.", ctrl | Qt::ALT | Qt::SHIFT | Qt::Key_S, "Save Inc."},
        {"actionSaveAs", "Save As...", ctrl | Qt::ALT | Qt::Key_S, "Save As"},
        {"actionImport", "Import", 0, "Import"},
        {"actionExport", "Export", 0, "Export"},
        {"actionRecentFile1", "RecentFile1", 0, "RecentFile1"},
        {"actionRecentFile2", "RecentFile2", 0, "RecentFile2"},
        {"actionRecentFile3", "RecentFile3", 0, "RecentFile3"},
        {"actionRecentFile4", "RecentFile4", 0, "RecentFile4"},
        {"actionRecentFile5", "RecentFile5", 0, "RecentFile5"},
        {"actionExit", "Exit", ctrl | Qt::Key_Q, "Exit"},
        // Edit menu
        {"actionCut", "Cut", ctrl | Qt::Key_X, "Cut"},
        {"actionCopy", "Copy", ctrl | Qt::Key_C, "Copy"},
        {"actionPaste", "Paste", ctrl | Qt::Key_V, "Paste"},
        {"actionPasteAsNew", "Paste as New", ctrl | Qt::SHIFT | Qt::Key_V, "Paste as New"},
        {"actionDelete", "Delete", 0, "Delete"},
        // Object menu
        {"actionMakeEditable", "Make Editable", ctrl | Qt::Key_E, "Make Editable"},
        {"actionGroup", "Group", 0, "Group"},
        {"actionUngroup", "Ungroup", 0, "Ungroup"},
        // Project menu and "Render in Quality"
        {"actionRender", "Render...", ctrl | Qt::Key_R, "Render"},
        {"actionRenderPreviewQuality", "Preview", meta | ctrl | Qt::Key_1, "Preview"},
        {"actionRenderFastQuality", "Fast", meta | ctrl | Qt::Key_2, "Fast"},
        {"actionRenderNormalQuality", "Normal", meta | ctrl | Qt::Key_3, "Normal"},
        {"actionRenderHighQuality", "High", meta | ctrl | Qt::Key_4, "High"},
        {"actionRenderHighestQuality", "Highest", meta | ctrl | Qt::Key_5, "Highest"},
        {"actionRenderUltraQuality", "Ultra", meta | ctrl | Qt::Key_6, "Ultra"},
        // Script menu
        {"actionScriptSlot1", "Script: <Empty>", 0, "Script: <Empty>"},
        {"actionScriptSlot2", "Script: <Empty>", 0, "Script: <Empty>"},
        {"actionScriptSlot3", "Script: <Empty>", 0, "Script: <Empty>"},
        {"actionScriptSlot4", "Script: <Empty>", 0, "Script: <Empty>"},
        {"actionScriptSlot5", "Script: <Empty>", 0, "Script: <Empty>"},
        {"actionShowScriptEditDialog", "Script Editor...", ctrl | Qt::Key_P,
            "Show Script Editor..."},
        {"actionShowScriptShellDialog", "Script Shell...", ctrl | Qt::Key_I, "Show Script Shell"},
        {"actionScriptDownload", "Script Download...", 0, "Show Script Download Dialog"},
        // Help menu
        {"actionHelp", "Ovaldra Help", 0, "Ovaldra Help"},
        {"actionNLPArtistGuide", "Wordstage Artist Guide", 0, "Wordstage Artist Guide"},
        {"actionNLPUserGuide", "Wordstage User Guide", 0, "Wordstage User Guide"},
        {"actionScriptReference", "Scripting Documentation", 0,
            "Show the Ovaldra Script Reference"},
        {"actionQuickStartGuide", "Ovaldra Quick Start Guide", 0, "Ovaldra Quick Start Guide"},
        {"actionTutorial", "Ovaldra Tutorial", 0, "Ovaldra Tutorial"},
        {"actionAbout", "About Ovaldra", 0, "About Ovaldra"},
        {"actionCheckForTemplates", "Update Templates...", 0, "Update Templates"},
        {"actionPreferences", "Preferences...", ctrl | Qt::Key_Comma, "Preferences"},
        // In no menu
        {"actionWorkspace1", "Workspace 1", 0, "Workspace 1"},
        {"actionWorkspace2", "Workspace 2", 0, "Workspace 2"},
        {"actionWorkspace3", "Workspace 3", 0, "Workspace 3"},
        {"actionWorkspace4", "Workspace 4", 0, "Workspace 4"},
        {"actionSaveImage", "Save Image...", 0, "Save Image"},
        {"actionSaveSequence", "Render Sequence...", 0, "Render Sequence"},
    };
    ASSERT_EQ(std::size(cases), 52u);

    Ui_OVMainWindow ui;
    auto window = formWindow(ui);
    QSet<QString> seen;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seen.insert(c.name);
        auto *action = window->findChild<QAction *>(c.name, Qt::FindDirectChildrenOnly);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString(c.text));
        EXPECT_EQ(action->shortcut(), c.key ? QKeySequence(c.key) : QKeySequence());
        EXPECT_EQ(action->toolTip(), QString(c.tip));
        // The form leaves every action plain: enabled, visible, not checkable; only "About"
        // gets a menu role.
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(action->isVisible());
        EXPECT_FALSE(action->isCheckable());
        EXPECT_EQ(action->menuRole(),
            QString(c.name) == "actionAbout" ? QAction::AboutRole : QAction::TextHeuristicRole);
    }
    EXPECT_EQ(seen.size(), 52);
}

// The shortcut texts are read literally as native key sequences: the texts of the table give
// the same sequences as the keys above, so a translation that keeps them keeps the keys.
TEST(MainWindowForm, ShortcutTextsReadAsTheIntendedKeys)
{
    struct Case
    {
        const char *text;
        int key;
    };
    const Case cases[] = {
        {"Ctrl+Alt+S", Qt::CTRL | Qt::ALT | Qt::Key_S},
        {"Ctrl+Alt+Shift+S", Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S},
        {"Meta+Ctrl+1", Qt::META | Qt::CTRL | Qt::Key_1},
        {"Meta+Ctrl+6", Qt::META | Qt::CTRL | Qt::Key_6},
        {"Ctrl+,", Qt::CTRL | Qt::Key_Comma},
        {"Ctrl+Shift+V", Qt::CTRL | Qt::SHIFT | Qt::Key_V},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QKeySequence(QString(c.text), QKeySequence::NativeText), QKeySequence(c.key));
    }
}

TEST(MainWindowForm, MenuBarShowsTheSevenMenusInOrderWithRenderInQualityUnderProject)
{
    Ui_OVMainWindow ui;
    auto window = formWindow(ui);
    ASSERT_EQ(window->menuBar(), ui.menubar);
    EXPECT_EQ(ui.menubar->objectName(), QString("menubar"));
    EXPECT_EQ(window->statusBar(), ui.statusbar);
    EXPECT_EQ(ui.statusbar->objectName(), QString("statusbar"));

    QStringList titles;
    QStringList names;
    for (QAction *action : ui.menubar->actions()) {
        ASSERT_NE(action->menu(), nullptr);
        titles << action->menu()->title();
        names << action->menu()->objectName();
    }
    EXPECT_EQ(titles, QStringList({"File", "Edit", "Object", "Project", "Script", "View", "Help"}));
    EXPECT_EQ(names,
        QStringList({"menuFile", "menuEdit", "menuObject", "menuProject", "menuScript", "menuView",
            "menuHelp"}));

    EXPECT_EQ(ui.menuRenderIn->title(), QString("Render in Quality"));
    EXPECT_EQ(ui.menuRenderIn->parent(), ui.menuProject);
    for (QMenu *menu : {ui.menuFile, ui.menuEdit, ui.menuHelp, ui.menuView, ui.menuProject,
             ui.menuObject, ui.menuScript}) {
        SCOPED_TRACE(menu->objectName().toStdString());
        EXPECT_EQ(menu->parent(), ui.menubar);
    }
}

TEST(MainWindowForm, MenusHoldTheirEntriesInOrder)
{
    struct Case
    {
        const char *menu;
        QStringList entries;
    };
    const Case cases[] = {
        {"menuFile",
            {"actionNew", "actionNewWindow", "---", "actionOpen", "actionSave", "actionSaveAs",
                "---", "actionImport", "actionExport", "---", "actionRecentFile1",
                "actionRecentFile2", "actionRecentFile3", "actionRecentFile4", "actionRecentFile5",
                "---", "actionExit"}},
        {"menuEdit",
            {"actionCut", "actionCopy", "actionPaste", "actionPasteAsNew", "---", "actionDelete"}},
        // Ends with a separator even though nothing follows it yet.
        {"menuObject", {"actionMakeEditable", "---", "actionGroup", "actionUngroup", "---"}},
        {"menuProject", {"actionRender", "menuRenderIn"}},
        {"menuRenderIn",
            {"actionRenderPreviewQuality", "actionRenderFastQuality", "actionRenderNormalQuality",
                "actionRenderHighQuality", "actionRenderHighestQuality",
                "actionRenderUltraQuality"}},
        // Created 1, 3, 2, 4, 5; listed 1 to 5.
        {"menuScript",
            {"actionScriptSlot1", "actionScriptSlot2", "actionScriptSlot3", "actionScriptSlot4",
                "actionScriptSlot5", "---", "actionShowScriptEditDialog",
                "actionShowScriptShellDialog", "actionScriptDownload"}},
        {"menuView", {}},
        {"menuHelp",
            {"actionHelp", "---", "actionNLPArtistGuide", "actionNLPUserGuide",
                "actionScriptReference", "---", "actionQuickStartGuide", "actionTutorial", "---",
                "actionAbout", "actionCheckForTemplates", "actionPreferences"}},
    };

    Ui_OVMainWindow ui;
    auto window = formWindow(ui);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        auto *menu = window->findChild<QMenu *>(c.menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(entries(menu), c.entries);
    }
    // Workspaces, Save Image and Render Sequence are in no menu of the form.
    for (QAction *action : {ui.actionWorkspace1, ui.actionWorkspace2, ui.actionWorkspace3,
             ui.actionWorkspace4, ui.actionSaveImage, ui.actionSaveSequence}) {
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_TRUE(action->associatedWidgets().isEmpty());
    }
}

TEST(MainWindowForm, NamesAnUnnamedWindowAndKeepsAGivenName)
{
    Ui_OVMainWindow unnamedUi;
    auto unnamed = formWindow(unnamedUi);
    EXPECT_EQ(unnamed->objectName(), QString("OVMainWindow"));
    EXPECT_EQ(unnamed->size(), QSize(901, 563));
    EXPECT_EQ(unnamed->windowTitle(), QString("MainWindow"));
    EXPECT_EQ(unnamedUi.menubar->geometry(), QRect(0, 0, 901, 18));

    QMainWindow named;
    named.setObjectName("renderHost");
    Ui_OVMainWindow namedUi;
    namedUi.setupUi(&named);
    EXPECT_EQ(named.objectName(), QString("renderHost"));
    EXPECT_EQ(named.size(), QSize(901, 563));
}

// Parents, classes and object names of the central tree, as each widget's parent after setupUi
// (pages of the stacked widget and the tab widget are reparented into their stacks).
TEST(MainWindowForm, CentralTreeHasItsParentsAndPages)
{
    Ui_OVMainWindow ui;
    auto window = formWindow(ui);

    EXPECT_EQ(window->centralWidget(), ui.centralwidget);
    EXPECT_EQ(ui.mainStackedWidget->parentWidget(), ui.centralwidget);
    ASSERT_EQ(ui.mainStackedWidget->count(), 2);
    EXPECT_EQ(ui.mainStackedWidget->widget(0), ui.workPage);
    EXPECT_EQ(ui.mainStackedWidget->widget(1), ui.emptyPage);
    EXPECT_EQ(ui.mainStackedWidget->currentIndex(), 0);

    EXPECT_EQ(ui.mainSplitter->parentWidget(), ui.workPage);
    EXPECT_EQ(ui.mainSplitter->orientation(), Qt::Vertical);
    ASSERT_EQ(ui.mainSplitter->count(), 2);
    EXPECT_EQ(ui.mainSplitter->widget(0), ui.leftSplitter);
    EXPECT_EQ(ui.mainSplitter->widget(1), ui.timelineParent);

    EXPECT_EQ(ui.leftSplitter->orientation(), Qt::Horizontal);
    ASSERT_EQ(ui.leftSplitter->count(), 2);
    EXPECT_EQ(ui.leftSplitter->widget(0), ui.tabWidget);
    EXPECT_EQ(ui.leftSplitter->widget(1), ui.layoutWidget);

    EXPECT_EQ(ui.centralSplitter->parentWidget(), ui.modelEditor);
    EXPECT_EQ(ui.centralSplitter->orientation(), Qt::Horizontal);
    ASSERT_EQ(ui.centralSplitter->count(), 1);
    EXPECT_EQ(ui.centralSplitter->widget(0), ui.widget);

    const QList<QWidget *> pages
        = {ui.modelEditor, ui.nodeGraphEditor, ui.wordstageEditor, ui.scriptEditor,
            ui.templateAdjectiveEditor, ui.templateBuilderEditor, ui.templateIconEditor};
    ASSERT_EQ(ui.tabWidget->count(), 7);
    for (int index = 0; index < pages.size(); ++index)
        EXPECT_EQ(ui.tabWidget->widget(index), pages.at(index)) << "tab " << index;

    EXPECT_EQ(ui.srmContainerWidget->parentWidget(), ui.layoutWidget);
    EXPECT_EQ(ui.pseudoDock->parentWidget(), ui.layoutWidget);
    EXPECT_EQ(ui.verticalLayout_2->indexOf(ui.srmContainerWidget), 0);
    EXPECT_EQ(ui.verticalLayout_2->indexOf(ui.pseudoDock), 1);
    EXPECT_EQ(ui.verticalLayout_2->spacing(), 0);

    EXPECT_EQ(ui.timelineControl->parentWidget(), ui.timelineParent);
    EXPECT_EQ(ui.timeline->parentWidget(), ui.timelineParent);
    EXPECT_EQ(ui.horizontalLayout->indexOf(ui.timelineControl), 0);
    EXPECT_EQ(ui.horizontalLayout->indexOf(ui.timeline), 1);
    EXPECT_EQ(ui.horizontalLayout->spacing(), 0);
    EXPECT_EQ(ui.horizontalLayout->parent(), ui.horizontalLayout_2);

    EXPECT_EQ(ui.logoLabel->parentWidget(), ui.emptyPage);
    EXPECT_EQ(ui.logoLabel->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(ui.logoLabel->text().isEmpty());

    // Layouts of the work area have no margins; the logo page keeps the default ones.
    for (QLayout *layout :
        {static_cast<QLayout *>(ui.verticalLayout), static_cast<QLayout *>(ui.verticalLayout_4),
            static_cast<QLayout *>(ui.verticalLayout_5),
            static_cast<QLayout *>(ui.verticalLayout_2),
            static_cast<QLayout *>(ui.horizontalLayout_2)}) {
        SCOPED_TRACE(layout->objectName().toStdString());
        EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    }

    // Every member is found by its object name, for the window's bindings by name. The timeline
    // panel's own form uses some of the same names inside the panel (its layouts, its ruler
    // "timeline"), and so do the house builder tab's form (its layouts, "tabWidget",
    // "widget"), the adjectives tab's form ("widget", "emptyPage"), the text-to-scene tab's form
    // (its layouts, "layoutWidget") and the node-graph editor's forms (its layouts,
    // "layoutWidget"); those are the panel's and the tabs', not the window's.
    const auto outsideTimeline = [&ui](const QObject *object) {
        for (const QObject *parent = object->parent(); parent; parent = parent->parent()) {
            if (parent == ui.timeline || parent == ui.templateBuilderEditor
                || parent == ui.wordstageEditor || parent == ui.templateAdjectiveEditor
                || parent == ui.nodeGraphEditor)
                return false;
        }
        return true;
    };
    const QStringList names = {"centralwidget", "verticalLayout", "mainStackedWidget", "workPage",
        "verticalLayout_4", "mainSplitter", "leftSplitter", "tabWidget", "modelEditor",
        "verticalLayout_5", "centralSplitter", "widget", "nodeGraphEditor", "wordstageEditor",
        "scriptEditor", "templateAdjectiveEditor", "templateBuilderEditor", "templateIconEditor",
        "layoutWidget", "verticalLayout_2", "srmContainerWidget", "pseudoDock", "timelineParent",
        "horizontalLayout_2", "horizontalLayout", "timelineControl", "timeline", "emptyPage",
        "verticalLayout_3", "logoLabel"};
    for (const QString &name : names) {
        const QList<QObject *> found = window->findChildren<QObject *>(name);
        EXPECT_EQ(std::count_if(found.begin(), found.end(), outsideTimeline), 1)
            << name.toStdString();
    }
}

TEST(MainWindowForm, PanelAndTimelineStripAreSixtyPixelsHighAndOnlyTheTabsStretch)
{
    Ui_OVMainWindow ui;
    auto window = formWindow(ui);

    EXPECT_EQ(ui.srmContainerWidget->minimumSize(), QSize(0, 60));
    EXPECT_EQ(ui.srmContainerWidget->maximumSize(), QSize(16777215, 60));
    EXPECT_EQ(ui.timelineParent->minimumSize(), QSize(0, 60));
    EXPECT_EQ(ui.timelineParent->maximumSize(), QSize(16777215, 60));
    EXPECT_EQ(ui.timelineControl->minimumSize(), QSize(0, 0));
    EXPECT_EQ(ui.timelineControl->maximumSize(), QSize(0, 16777215));

    const QSizePolicy tabs = ui.tabWidget->sizePolicy();
    EXPECT_EQ(tabs.horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(tabs.verticalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(tabs.horizontalStretch(), 1);
    EXPECT_EQ(tabs.verticalStretch(), 0);
    const QSizePolicy dock = ui.pseudoDock->sizePolicy();
    EXPECT_EQ(dock.horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(dock.verticalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(dock.horizontalStretch(), 0);
    EXPECT_EQ(dock.verticalStretch(), 0);
    EXPECT_EQ(ui.pseudoDock->minimumSize(), QSize(0, 0));

    // Laid out at two window sizes, the strip keeps 60 pixels and the control takes no width.
    window->show();
    for (const QSize &size : {QSize(1400, 900), QSize(700, 420)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(ui.timelineParent->height(), 60);
        EXPECT_EQ(ui.timelineControl->width(), 0);
        // The timeline panel is 59 pixels high and takes the strip's whole width.
        EXPECT_EQ(ui.timeline->height(), 59);
        EXPECT_EQ(ui.timeline->width(), ui.timelineParent->width());
        // The tab area lies above the strip, the panel column right of the tabs.
        EXPECT_LT(ui.leftSplitter->geometry().bottom(), ui.timelineParent->geometry().top());
        EXPECT_LT(ui.tabWidget->geometry().right(), ui.layoutWidget->geometry().left());
    }
}

TEST(MainWindowForm, TabsAreNamedWithHouseBuilderCurrent)
{
    Ui_OVMainWindow ui;
    auto window = formWindow(ui);
    QStringList texts;
    for (int index = 0; index < ui.tabWidget->count(); ++index)
        texts << ui.tabWidget->tabText(index);
    EXPECT_EQ(texts,
        QStringList({"Modelling", "NodeGraph", "Wordstage", "Script", "Adjectives", "House Builder",
            "Icon"}));
    EXPECT_EQ(ui.tabWidget->currentIndex(), 5);
    EXPECT_EQ(ui.tabWidget->currentWidget(), ui.templateBuilderEditor);
}

// Retranslating after the template tabs were taken out and one page moved names each tab by its
// page, not by a fixed index.
TEST(MainWindowForm, RetranslationNamesTheTabsThatArePresentByTheirPage)
{
    Ui_OVMainWindow ui;
    auto window = formWindow(ui);
    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.templateAdjectiveEditor));
    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.templateBuilderEditor));
    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.templateIconEditor));
    // Move the script editor to the front and the icon page back in at index 2.
    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.scriptEditor));
    ui.tabWidget->insertTab(0, ui.scriptEditor, "stale");
    ui.tabWidget->insertTab(2, ui.templateIconEditor, "stale");
    for (int index = 0; index < ui.tabWidget->count(); ++index)
        ui.tabWidget->setTabText(index, "stale");

    ui.retranslateUi(window.get());

    QStringList texts;
    for (int index = 0; index < ui.tabWidget->count(); ++index)
        texts << ui.tabWidget->tabText(index);
    // Order now: scriptEditor, modelEditor, templateIconEditor, nodeGraphEditor, wordstageEditor.
    EXPECT_EQ(texts, QStringList({"Script", "Modelling", "Icon", "NodeGraph", "Wordstage"}));
}

TEST(MainWindowForm, RetranslationRestoresPlaceholderTextsAndTheTitle)
{
    Ui_OVMainWindow ui;
    auto window = formWindow(ui);
    window->setWindowTitle("scene.ovg - Ovaldra");
    ui.actionRecentFile2->setText("&2 house.ovg");
    ui.actionScriptSlot4->setText("Script: Stairs");
    ui.logoLabel->setText("logo");
    ui.menuRenderIn->setTitle("other");

    ui.retranslateUi(window.get());

    EXPECT_EQ(window->windowTitle(), QString("MainWindow"));
    EXPECT_EQ(ui.actionRecentFile2->text(), QString("RecentFile2"));
    EXPECT_EQ(ui.actionScriptSlot4->text(), QString("Script: <Empty>"));
    EXPECT_TRUE(ui.logoLabel->text().isEmpty());
    EXPECT_EQ(ui.menuRenderIn->title(), QString("Render in Quality"));
}

// The pages taken out of the tab widget stay children of its stack and go with the window.
TEST(MainWindowForm, RemovedTemplatePagesAreDestroyedWithTheWindow)
{
    Ui_OVMainWindow ui;
    auto window = formWindow(ui);
    QPointer<QWidget> adjectives = ui.templateAdjectiveEditor;
    QPointer<QWidget> builder = ui.templateBuilderEditor;
    QPointer<QWidget> icon = ui.templateIconEditor;
    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.templateAdjectiveEditor));
    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.templateBuilderEditor));
    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.templateIconEditor));
    EXPECT_EQ(ui.tabWidget->count(), 4);

    window.reset();
    EXPECT_TRUE(adjectives.isNull());
    EXPECT_TRUE(builder.isNull());
    EXPECT_TRUE(icon.isNull());
}

// Slots named on_<object>_<signal> reach their objects once each; actions without such a slot
// stay unbound.
TEST(MainWindowForm, SlotsAreBoundByObjectNameOnce)
{
    FormHost host;
    host.ui.setupUi(&host);
    // Tab 5 is made current before the binding, so that change reaches no slot.
    EXPECT_TRUE(host.tabChanges.isEmpty());

    host.ui.actionNew->trigger();
    host.ui.actionOpen->trigger();
    host.ui.actionOpen->trigger();
    host.ui.actionScriptSlot3->trigger();
    host.ui.actionScriptSlot2->trigger();
    emit host.ui.menuScript->aboutToShow();
    emit host.ui.menuObject->aboutToShow();
    emit host.ui.menuObject->aboutToShow();
    host.ui.tabWidget->setCurrentIndex(2);
    // Retranslating binds nothing again.
    host.ui.retranslateUi(&host);
    host.ui.actionNew->trigger();

    EXPECT_EQ(host.newCount, 2);
    EXPECT_EQ(host.openCount, 2);
    EXPECT_EQ(host.scriptSlot3Count, 1);
    EXPECT_EQ(host.scriptMenuCount, 1);
    EXPECT_EQ(host.objectMenuCount, 2);
    EXPECT_EQ(host.tabChanges, QList<int>({2}));
}

// The window connects the node-graph editor's view by pointer: the editor always has one.
TEST(MainWindowForm, NodeGraphEditorHoldsItsView)
{
    Ui_OVMainWindow ui;
    auto window = formWindow(ui);
    ASSERT_NE(ui.nodeGraphEditor->graphView(), nullptr);
    EXPECT_TRUE(ui.nodeGraphEditor->isAncestorOf(ui.nodeGraphEditor->graphView()));
}

#include "mainwindowform_test.moc"
