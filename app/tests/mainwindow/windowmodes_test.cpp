// The main window's project and template modes: the tabs, the first selector, the side panel's
// title, the objects the core works on and the browsers' modes after each mode switch and template
// choice; the tab, View-menu and selector operations that tie them together; and the rebuilding
// of the window around the workspace, which shows the work page one event-loop turn later.

#include "windowtestsupport.h"

#include "ovcore.h"
#include "ovcoreaccessor.h"
#include "ovpseudodockwidget.h"
#include "ovtemplatecontainer.h"

#include "lttimeline.h"
#include "ovmaterialbrowser.h"
#include "ovobjectbrowser.h"
#include "ovprojectbrowser.h"
#include "projectbrowsertestaccess.h"
#include "ovscriptbrowser.h"
#include "ovscriptedit.h"
#include "ovtemplateiconedit.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "lton_nodegraph.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <ostream>

QT_BEGIN_NAMESPACE
// Tab and action texts in failure messages.
inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '"' << texts.join(QStringLiteral("\", \"")).toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QStringList projectTabs = {QStringLiteral("Modelling"), QStringLiteral("NodeGraph"),
    QStringLiteral("Wordstage"), QStringLiteral("Script")};
// Template mode before a template is chosen: the text-to-scene tab gives way to the three
// template tabs at the end; "Modelling" stays.
const QStringList templateTabs
    = {QStringLiteral("Modelling"), QStringLiteral("NodeGraph"), QStringLiteral("Script"),
        QStringLiteral("Adjectives"), QStringLiteral("House Builder"), QStringLiteral("Icon")};
// A material template chosen: no "Modelling" and no "Icon".
const QStringList materialTemplateTabs = {QStringLiteral("NodeGraph"), QStringLiteral("Script"),
    QStringLiteral("Adjectives"), QStringLiteral("House Builder")};

QStringList tabTexts(const OVMainWindow &window)
{
    QStringList texts;
    for (int i = 0; i < window.ui.tabWidget->count(); ++i)
        texts.append(window.ui.tabWidget->tabText(i));
    return texts;
}

// The tab actions of the View menu (the entries before its separator), as texts.
QStringList viewMenuTabActions(const OVMainWindow &window)
{
    QStringList texts;
    for (QAction *action : window.ui.menuView->actions()) {
        if (action->isSeparator())
            break;
        texts.append(action->text());
    }
    return texts;
}

QAbstractButton *firstSelector(const OVMainWindow &window)
{
    return window.settingsSelectorGroup->buttons().first();
}

QAbstractButton *selector(const OVMainWindow &window, const QString &text)
{
    for (QAbstractButton *button : window.settingsSelectorGroup->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The "P" or "T" button of the selector bar's mode row.
QToolButton *modeButton(OVMainWindow &window, const QString &text)
{
    for (QToolButton *button : window.findChildren<QToolButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Makes the object browser's current row the one of templ, as a user's click on it would.
void selectInObjectBrowser(OVMainWindow &window, LTTemplate *templ)
{
    QTreeWidget *tree = window.objectBrowser->objectBrowserTreeWidget();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        if (item->data(0, Qt::UserRole + 1).toString() == templ->uuid()) {
            tree->setCurrentItem(item);
            return;
        }
    }
    ADD_FAILURE() << "no row for the template in the object browser";
}

class WindowModes : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        ASSERT_NE(window->settingsSelectorGroup, nullptr);
        pButton = modeButton(*window, QStringLiteral("P"));
        tButton = modeButton(*window, QStringLiteral("T"));
        ASSERT_NE(pButton, nullptr);
        ASSERT_NE(tButton, nullptr);
        OVTemplateContainer *store = window->core->templateContainer();
        objectTemplate = store->createObjectTemplate(nullptr);
        materialTemplate = store->createMaterialTemplate(nullptr);
        ASSERT_NE(objectTemplate->objectInstance(), nullptr);
        ASSERT_NE(materialTemplate->materialInstance(), nullptr);
    }

public:
    // The template choice of a user in the object or material browser.
    void chooseInObjectBrowser(LTTemplate *templ)
    {
        emit window->objectBrowser->templateHasBeenSelected(templ);
    }
    void chooseInMaterialBrowser(LTTemplate *templ)
    {
        emit window->materialBrowser->templateHasBeenSelected(templ);
    }

    QToolButton *pButton = nullptr;
    QToolButton *tButton = nullptr;
    LTTemplate *objectTemplate = nullptr;
    LTTemplate *materialTemplate = nullptr;
};

// --- The state table of the two modes -----------------------------------------------------------

enum class Objects { Project, ObjectInstance, MaterialInstance };

struct ModeRow
{
    const char *name;
    std::function<void(WindowModes &)> step;
    QStringList tabs;
    // The first selector's text and, as it is the checked one, the side panel's title.
    const char *firstSelectorText;
    const char *panelTitle;
    Objects objects;
    bool objectBrowserInTemplateMode;
    int projectBrowserMode;
};

// One walk through both modes, each row checked after its step. The browsers' template choices
// reach the window only in template mode: the choices made in project mode change nothing.
TEST_F(WindowModes, EveryStepLeavesTheStateOfItsRow)
{
    const ModeRow rows[] = {
        {"project mode at start", [](WindowModes &) {}, projectTabs, "Project", "Schematic View",
            Objects::Project, false, 0},
        {"a template chosen in project mode is not handled",
            [](WindowModes &t) {
                t.chooseInObjectBrowser(t.objectTemplate);
                t.chooseInMaterialBrowser(t.materialTemplate);
            },
            projectTabs, "Project", "Schematic View", Objects::Project, false, 0},
        {"T: template mode, no template chosen", [](WindowModes &t) { t.tButton->click(); },
            templateTabs, "Template", "Template View", Objects::Project, true, 1},
        {"an object template chosen",
            [](WindowModes &t) { t.chooseInObjectBrowser(t.objectTemplate); }, templateTabs,
            "Template", "Template View", Objects::ObjectInstance, true, 1},
        {"a material template chosen",
            [](WindowModes &t) { t.chooseInMaterialBrowser(t.materialTemplate); },
            materialTemplateTabs, "Template", "Template View", Objects::MaterialInstance, true, 1},
        // "Modelling" comes back in front, "Icon" at the end.
        {"an object template chosen after the material",
            [](WindowModes &t) { t.chooseInObjectBrowser(t.objectTemplate); }, templateTabs,
            "Template", "Template View", Objects::ObjectInstance, true, 1},
        {"P: project mode again", [](WindowModes &t) { t.pButton->click(); }, projectTabs,
            "Project", "Schematic View", Objects::Project, false, 0},
        {"a template chosen after P is not handled",
            [](WindowModes &t) { t.chooseInMaterialBrowser(t.materialTemplate); }, projectTabs,
            "Project", "Schematic View", Objects::Project, false, 0},
        {"P pressed in project mode", [](WindowModes &t) { t.pButton->click(); }, projectTabs,
            "Project", "Schematic View", Objects::Project, false, 0},
        {"T again", [](WindowModes &t) { t.tButton->click(); }, templateTabs, "Template",
            "Template View", Objects::Project, true, 1},
        {"T pressed in template mode", [](WindowModes &t) { t.tButton->click(); }, templateTabs,
            "Template", "Template View", Objects::Project, true, 1},
        {"a material template chosen after T twice",
            [](WindowModes &t) { t.chooseInMaterialBrowser(t.materialTemplate); },
            materialTemplateTabs, "Template", "Template View", Objects::MaterialInstance, true, 1},
        // Template mode leaves "Modelling" to the template choice: the material's tabs stay.
        {"T with a material template chosen", [](WindowModes &t) { t.tButton->click(); },
            {QStringLiteral("NodeGraph"), QStringLiteral("Script"), QStringLiteral("Adjectives"),
                QStringLiteral("House Builder"), QStringLiteral("Icon")},
            "Template", "Template View", Objects::MaterialInstance, true, 1},
        {"P from there", [](WindowModes &t) { t.pButton->click(); }, projectTabs, "Project",
            "Schematic View", Objects::Project, false, 0},
    };
    for (const ModeRow &row : rows) {
        SCOPED_TRACE(row.name);
        row.step(*this);
        runPendingEvents();
        EXPECT_EQ(tabTexts(*window), row.tabs);
        // Every switch rebuilt the View menu: one tab action per tab, in tab order.
        EXPECT_EQ(viewMenuTabActions(*window), row.tabs);
        EXPECT_EQ(firstSelector(*window)->text(), QString::fromLatin1(row.firstSelectorText));
        EXPECT_TRUE(firstSelector(*window)->isChecked());
        EXPECT_EQ(window->settingsDock->windowTitle(), QString::fromLatin1(row.panelTitle));
        EXPECT_EQ(window->templateModeActive, row.objectBrowserInTemplateMode);
        EXPECT_EQ(window->objectBrowser->templateMode(), row.objectBrowserInTemplateMode);
        EXPECT_EQ(int(OVProjectBrowserTestAccess::mode(*window->projectBrowser)),
            row.projectBrowserMode);

        OVCore *core = window->core;
        switch (row.objects) {
        case Objects::Project:
            EXPECT_EQ(core->accessor(), core->projectAccessor());
            break;
        case Objects::ObjectInstance:
        case Objects::MaterialInstance: {
            LTNGObject *instance = row.objects == Objects::ObjectInstance
                ? objectTemplate->objectInstance()
                : materialTemplate->materialInstance();
            EXPECT_EQ(core->accessor(), &window->templateAccessor);
            EXPECT_EQ(window->templateAccessor.objectList(), QList<LTNGObject *>({instance}));
            EXPECT_EQ(window->templateAccessor.selectedObject(), instance);
            EXPECT_EQ(core->selectedObject(), instance);
            break;
        }
        }
    }
}

// Counts the actions added to a menu: each rebuild of the View menu adds its tab actions, the
// separator and the Skin menu's action.
class ActionAddedCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ActionAdded)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(WindowModes, TemplateModeTwiceHandlesAChoiceOnce)
{
    // "T" pressed twice must not connect the browsers twice: one choice, one rebuild of the View
    // menu (four tab actions of a material template's tabs, the separator, the Skin menu).
    tButton->click();
    tButton->click();
    ActionAddedCounter counter;
    window->ui.menuView->installEventFilter(&counter);
    chooseInMaterialBrowser(materialTemplate);
    window->ui.menuView->removeEventFilter(&counter);
    EXPECT_EQ(counter.count, 4 + 1 + 1);
    EXPECT_EQ(viewMenuTabActions(*window), materialTemplateTabs);
}

// Before a text runs, the window leaves template mode for project mode; in project mode already
// it rebuilds nothing (the View menu keeps its actions) and keeps the selection.
TEST_F(WindowModes, ATextRunLeavesTemplateModeAndRebuildsNothingInProjectMode)
{
    window->core->setModified(false);
    const QList<LTNGObject *> selected = window->core->selectedObjects();
    const QList<QAction *> viewActions = window->ui.menuView->actions();
    ActionAddedCounter counter;
    window->ui.menuView->installEventFilter(&counter);
    EXPECT_TRUE(window->maybeSaveScene());
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(window->ui.menuView->actions(), viewActions);
    EXPECT_EQ(window->core->selectedObjects(), selected);

    tButton->click();
    chooseInObjectBrowser(objectTemplate);
    ASSERT_EQ(window->core->accessor(), &window->templateAccessor);
    counter.count = 0;
    EXPECT_TRUE(window->maybeSaveScene());
    window->ui.menuView->removeEventFilter(&counter);
    EXPECT_GT(counter.count, 0) << "the View menu follows project mode's tabs";
    EXPECT_EQ(window->core->accessor(), window->core->projectAccessor());
    EXPECT_FALSE(window->objectBrowser->templateMode());
    EXPECT_TRUE(tabTexts(*window).contains(QStringLiteral("Wordstage")));
}

TEST_F(WindowModes, BrowsersGetTheirModeCallsOnEverySwitch)
{
    OVProjectBrowser &browser = *window->projectBrowser;
    Ui::OVProjectBrowser *form = OVProjectBrowserTestAccess::form(browser);
    tButton->click();
    EXPECT_TRUE(window->objectBrowser->templateMode());
    EXPECT_EQ(OVProjectBrowserTestAccess::mode(browser), OVProjectBrowser::TemplateMode);
    EXPECT_GE(form->tabWidget->indexOf(form->templateTabPage), 0);
    EXPECT_EQ(browser.treeWidget(), form->templateTreeWidget);
    pButton->click();
    EXPECT_FALSE(window->objectBrowser->templateMode());
    EXPECT_EQ(OVProjectBrowserTestAccess::mode(browser), OVProjectBrowser::ProjectMode);
    EXPECT_LT(form->tabWidget->indexOf(form->templateTabPage), 0);
    EXPECT_EQ(browser.treeWidget(), form->treeWidget);
}

TEST_F(WindowModes, ProjectModeSelectsTheProjectBrowsersCurrentObject)
{
    // The project browser's current row decides the core's selection when the mode returns: an
    // object of the new scene (its camera) made current there.
    const QList<LTNGObject *> sceneObjects = window->core->objectList();
    ASSERT_FALSE(sceneObjects.isEmpty());
    LTNGObject *sceneObject = sceneObjects.last();
    window->core->setSelectedObject(nullptr);
    window->projectBrowser->setSelectedObject(sceneObject);
    tButton->click();
    chooseInObjectBrowser(objectTemplate);
    ASSERT_EQ(window->core->selectedObject(), objectTemplate->objectInstance());
    pButton->click();
    EXPECT_EQ(window->core->accessor(), window->core->projectAccessor());
    EXPECT_EQ(window->core->objectList(), sceneObjects);
    EXPECT_EQ(window->core->selectedObjects(), QList<LTNGObject *>({sceneObject}));
}

TEST_F(WindowModes, TemplateModeTakesUpTheObjectBrowsersSelectedTemplate)
{
    // A template row already current in the object browser is chosen on entering template mode.
    selectInObjectBrowser(*window, objectTemplate);
    tButton->click();
    EXPECT_EQ(window->core->accessor(), &window->templateAccessor);
    EXPECT_EQ(window->templateAccessor.selectedObject(), objectTemplate->objectInstance());
    EXPECT_EQ(tabTexts(*window), templateTabs);
}

// --- Tabs, View menu and selectors --------------------------------------------------------------

TEST_F(WindowModes, ScriptTabShowsTheScriptBrowser)
{
    ASSERT_EQ(firstSelector(*window), window->settingsSelectorGroup->checkedButton());
    window->ui.tabWidget->setCurrentWidget(window->ui.scriptEditor);
    EXPECT_EQ(window->settingsSelectorGroup->checkedButton(),
        selector(*window, QStringLiteral("Scripts")));
    EXPECT_EQ(window->settingsDock->windowTitle(), QStringLiteral("Scripts"));
    EXPECT_TRUE(window->settingsDock->isAncestorOf(window->scriptBrowser));
    EXPECT_TRUE(window->scriptBrowser->isVisibleTo(window->settingsDock));
    EXPECT_FALSE(window->projectBrowser->isVisibleTo(window->settingsDock));
}

TEST_F(WindowModes, IconTabShowsTheChosenTemplateObject)
{
    tButton->click();
    chooseInObjectBrowser(objectTemplate);
    window->ui.templateIconEditor->adjustUI(nullptr);
    window->ui.tabWidget->setCurrentWidget(window->ui.templateIconEditor);
    EXPECT_EQ(window->ui.templateIconEditor->object(), objectTemplate->objectInstance());
}

TEST_F(WindowModes, NoTabLeftMatchesNoPageThatIsNotATab)
{
    // In project mode the icon page is no tab (its index is -1, as is the index the tab widget
    // reports when it has no tab): such a report must not reach the icon editor.
    tButton->click();
    chooseInObjectBrowser(objectTemplate);
    pButton->click();
    ASSERT_EQ(window->ui.tabWidget->indexOf(window->ui.templateIconEditor), -1);
    window->ui.templateIconEditor->adjustUI(nullptr);
    window->on_tabWidget_currentChanged(-1);
    EXPECT_EQ(window->ui.templateIconEditor->object(), nullptr);
}

struct UIItemCase
{
    int item;
    // The selector that is checked afterwards and the side panel's title; null: "Project" and
    // its title stay.
    const char *selectorText;
    const char *panelTitle;
};

TEST_F(WindowModes, ActivateUIItemClicksTheItemsSelector)
{
    const UIItemCase cases[] = {
        {0, "Scripts", "Scripts"},
        {1, "Nodes", "Node Browser"},
        // The hidden Components selector: an empty side panel under its title.
        {2, "Components", "Component Browser"},
        {3, "Tools", "Tools"},
        {-1, nullptr, nullptr},
        {4, nullptr, nullptr},
    };
    for (const UIItemCase &testCase : cases) {
        SCOPED_TRACE(testCase.item);
        firstSelector(*window)->click();
        ASSERT_EQ(window->settingsDock->windowTitle(), QStringLiteral("Schematic View"));
        window->activateUIItem(testCase.item);
        const QString text = testCase.selectorText ? QString::fromLatin1(testCase.selectorText)
                                                   : QStringLiteral("Project");
        const QString title = testCase.panelTitle ? QString::fromLatin1(testCase.panelTitle)
                                                  : QStringLiteral("Schematic View");
        EXPECT_EQ(window->settingsSelectorGroup->checkedButton(), selector(*window, text));
        EXPECT_EQ(window->settingsDock->windowTitle(), title);
    }
}

TEST_F(WindowModes, ViewMenuActionsSelectTheirTabs)
{
    // In both modes, each tab action (and its shortcut Ctrl+n) selects the tab of its position.
    for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode == 0 ? "project mode" : "template mode");
        if (mode == 1)
            tButton->click();
        const QStringList tabs = tabTexts(*window);
        QList<QAction *> actions = window->viewMenuGroup->actions();
        ASSERT_EQ(actions.size(), tabs.size());
        for (int i = tabs.size() - 1; i >= 0; --i) {
            EXPECT_EQ(actions.at(i)->shortcut().toString(), QStringLiteral("Ctrl+%1").arg(i + 1));
            actions.at(i)->trigger();
            EXPECT_EQ(window->ui.tabWidget->currentIndex(), i);
            EXPECT_EQ(
                window->ui.tabWidget->tabText(window->ui.tabWidget->currentIndex()), tabs.at(i));
        }
    }
}

TEST_F(WindowModes, ViewMenuActionWithoutATabChangesNothing)
{
    // An index that names no tab (or no index at all) keeps the current tab.
    window->ui.tabWidget->setCurrentIndex(1);
    const QVariant indices[]
        = {QVariant(4), QVariant(-1), QVariant(), QVariant(QStringLiteral("x"))};
    for (const QVariant &index : indices) {
        SCOPED_TRACE(index.toString().toStdString());
        QAction action(nullptr);
        action.setProperty("Index", index);
        window->viewMenuActionTriggered(&action);
        EXPECT_EQ(window->ui.tabWidget->currentIndex(), 1);
    }
    window->viewMenuActionTriggered(nullptr);
    EXPECT_EQ(window->ui.tabWidget->currentIndex(), 1);
}

// --- The view mode ------------------------------------------------------------------------------

TEST_F(WindowModes, WorkPageShowsMaximisedOneTurnAfterViewModeChanged)
{
    // A window just built: viewModeChanged ran in the constructor, the work page waits.
    destroyWindow();
    buildWindow();
    EXPECT_EQ(window->ui.mainStackedWidget->currentIndex(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->core->blockFocusOutEvents());

    QCoreApplication::processEvents();
    EXPECT_EQ(window->ui.mainStackedWidget->currentIndex(), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(window->rightDock->isVisible());
    EXPECT_FALSE(window->core->blockFocusOutEvents());
    // The side panel of the checked selector.
    EXPECT_EQ(window->settingsDock->windowTitle(), QStringLiteral("Schematic View"));
    EXPECT_TRUE(window->projectBrowser->isVisible());
    EXPECT_TRUE(window->settingsDock->isAncestorOf(window->projectBrowser));

    // Again on a shown window: the logo page until the next turn.
    window->viewModeChanged();
    EXPECT_EQ(window->ui.mainStackedWidget->currentIndex(), 1);
    EXPECT_TRUE(window->core->blockFocusOutEvents());
    EXPECT_FALSE(window->rightDock->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->ui.mainStackedWidget->currentIndex(), 0);
    EXPECT_TRUE(window->rightDock->isVisible());
    EXPECT_FALSE(window->core->blockFocusOutEvents());
}

TEST_F(WindowModes, ViewModeChangedRebuildsThePanelColumnWithoutTheDebugDock)
{
    window->viewModeChanged();
    runPendingEvents();
    EXPECT_TRUE(window->ui.pseudoDock->isAncestorOf(window->settingsDock));
    EXPECT_TRUE(window->settingsDock->isVisible());
    EXPECT_FALSE(window->ui.pseudoDock->isAncestorOf(window->debugDock));
    EXPECT_EQ(window->rightDock->widget()->parentWidget(), window->rightDock);
    EXPECT_TRUE(window->rightDock->windowTitle().isEmpty());
    EXPECT_EQ(window->dockWidgetArea(window->rightDock), Qt::RightDockWidgetArea);
}

TEST_F(WindowModes, ViewModeChangedGivesTheTimelineTheSceneAndTheSelectedObject)
{
    // The root scene graph's container is the master; a selected scene object's graph container
    // is shown besides it, a template instance's is not (the timeline then shows the master).
    LTOVNodes::OVNodeGraph *root = window->core->tracer()->graph();
    ASSERT_NE(root, nullptr);
    window->viewModeChanged();
    EXPECT_EQ(window->ui.timeline->masterContainer(), root->paramContainer());

    const QList<LTNGObject *> sceneObjects = window->core->objectList();
    ASSERT_FALSE(sceneObjects.isEmpty());
    LTNGObject *sceneObject = sceneObjects.last();
    ASSERT_NE(sceneObject->nodeGraph(), nullptr);
    window->core->setSelectedObject(sceneObject);
    window->viewModeChanged();
    EXPECT_EQ(window->ui.timeline->currentContainer(), sceneObject->nodeGraph()->paramContainer());
    runPendingEvents();

    LTNGObject *instance = objectTemplate->objectInstance();
    window->ui.timeline->selectedContainerChanged(nullptr);
    tButton->click();
    chooseInObjectBrowser(objectTemplate);
    ASSERT_EQ(window->core->selectedObject(), instance);
    window->viewModeChanged();
    EXPECT_EQ(window->ui.timeline->currentContainer(), window->ui.timeline->masterContainer());
    if (instance->nodeGraph()) {
        EXPECT_NE(window->ui.timeline->currentContainer(), instance->nodeGraph()->paramContainer());
    }
    runPendingEvents();
}

// --- A picture for a person ---------------------------------------------------------------------

TEST_F(WindowModes, StoresAPictureOfTemplateMode)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    tButton->click();
    chooseInObjectBrowser(objectTemplate);
    window->ui.tabWidget->setCurrentWidget(window->ui.templateIconEditor);
    window->resize(1600, 900);
    runPendingEvents();
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("templatemode.png"))));
}

} // namespace
