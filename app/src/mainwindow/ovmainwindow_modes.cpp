// Project and template modes: which editor tabs each mode shows, which objects the core works on
// (the scene's own list, or the instance of the template being edited), the browsers' modes, the
// small operations that tie the tabs, the View menu and the selector bar together, and the
// rebuilding of the window around a new workspace layout.

#include "ovmainwindow.h"

#include "ovcore.h"
#include "ovpseudodockwidget.h"
#include "ovsrmcontainerwidget.h"
#include "ovutilities.h"

#include "lttimeline.h"
#include "ovattributeswidget.h"
#include "ovbuilderedit.h"
#include "ovmaterialbrowser.h"
#include "ovobjectbrowser.h"
#include "ovprojectbrowser.h"
#include "ovscriptedit.h"
#include "ovtemplateiconedit.h"
#include "ovwordstage.h"
#include "ovwordstageedit.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "lton_nodegraph.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDockWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace {

// The first selector of the bar: the mode's browser selector ("Project" or "Template").
QAbstractButton *firstSelector(const QButtonGroup *group)
{
    if (!group || group->buttons().isEmpty())
        return nullptr;
    return group->buttons().first();
}

// The first selector of the bar with text; null when there is none.
QAbstractButton *selectorWithText(const QButtonGroup *group, const QString &text)
{
    if (!group)
        return nullptr;
    for (QAbstractButton *button : group->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void removeTabOf(QTabWidget *tabs, QWidget *page)
{
    const int index = tabs->indexOf(page);
    if (index >= 0)
        tabs->removeTab(index);
}

void appendTabUnlessPresent(QTabWidget *tabs, QWidget *page, const QString &text)
{
    if (tabs->indexOf(page) < 0)
        tabs->addTab(page, text);
}

} // namespace

void OVMainWindow::projectMode()
{
    templateModeActive = false;

    if (objectBrowser) {
        disconnect(objectBrowser, &OVObjectBrowser::templateHasBeenSelected, this,
            &OVMainWindow::templateHasBeenSelected);
        objectBrowser->setTemplateMode(false);
    }
    if (materialBrowser) {
        disconnect(materialBrowser, &OVMaterialBrowser::templateHasBeenSelected, this,
            &OVMainWindow::templateHasBeenSelected);
    }

    if (QAbstractButton *first = firstSelector(settingsSelectorGroup)) {
        first->setText(tr("Project"));
        if (first->isChecked() && settingsDock)
            settingsDock->setWindowTitle(tr("Schematic View"));
    }
    if (QAbstractButton *components = selectorWithText(settingsSelectorGroup, tr("Components")))
        components->hide();

    QTabWidget *tabs = ui.tabWidget;
    if (tabs->indexOf(ui.modelEditor) < 0)
        tabs->insertTab(0, ui.modelEditor, tr("Modelling"));
    removeTabOf(tabs, ui.templateAdjectiveEditor);
    removeTabOf(tabs, ui.templateBuilderEditor);
    removeTabOf(tabs, ui.templateIconEditor);
    if (tabs->indexOf(ui.wordstageEditor) < 0)
        tabs->insertTab(2, ui.wordstageEditor, tr("Wordstage"));

    setupViewMenu();

    if (projectBrowser)
        projectBrowser->switchToMode(OVProjectBrowser::ProjectMode);

    core->setAccessor(core);
    core->redrawScene();

    LTNGObject *current = projectBrowser ? projectBrowser->currentObject() : nullptr;
    core->setSelectedObject(current);
    selectedObjectChanged(current);

    settingsSelectorClicked(
        settingsSelectorGroup ? settingsSelectorGroup->checkedButton() : nullptr);
}

void OVMainWindow::leaveTemplateMode()
{
    if (templateModeActive)
        projectMode();
}

void OVMainWindow::templateMode()
{
    templateModeActive = true;

    // Unique connections: pressing "T" again must not have one template choice handled twice.
    if (objectBrowser) {
        connect(objectBrowser, &OVObjectBrowser::templateHasBeenSelected, this,
            &OVMainWindow::templateHasBeenSelected, Qt::UniqueConnection);
    }
    if (materialBrowser) {
        connect(materialBrowser, &OVMaterialBrowser::templateHasBeenSelected, this,
            &OVMainWindow::templateHasBeenSelected, Qt::UniqueConnection);
    }
    if (objectBrowser)
        objectBrowser->setTemplateMode(true);

    if (QAbstractButton *first = firstSelector(settingsSelectorGroup)) {
        first->setText(tr("Template"));
        if (first->isChecked() && settingsDock)
            settingsDock->setWindowTitle(tr("Template View"));
    }

    LTNGObject *remembered = objectBrowser ? objectBrowser->selectedObject() : nullptr;

    // "Modelling" is left as it is: the chosen template decides whether it is shown.
    QTabWidget *tabs = ui.tabWidget;
    removeTabOf(tabs, ui.wordstageEditor);
    appendTabUnlessPresent(tabs, ui.templateAdjectiveEditor, tr("Adjectives"));
    appendTabUnlessPresent(tabs, ui.templateBuilderEditor, tr("House Builder"));
    appendTabUnlessPresent(tabs, ui.templateIconEditor, tr("Icon"));

    setupViewMenu();

    if (projectBrowser)
        projectBrowser->switchToMode(OVProjectBrowser::TemplateMode);

    if (remembered) {
        if (LTTemplate *chosen = remembered->getValidTemplate())
            templateHasBeenSelected(chosen);
    }
}

void OVMainWindow::templateHasBeenSelected(LTTemplate *templ)
{
    if (!templ)
        return;

    QTabWidget *tabs = ui.tabWidget;
    LTNGObject *instance = nullptr;
    if (LTNGObject *objectInstance = templ->objectInstance()) {
        instance = objectInstance;
        if (tabs->indexOf(ui.modelEditor) < 0)
            tabs->insertTab(0, ui.modelEditor, tr("Modelling"));
        appendTabUnlessPresent(tabs, ui.templateIconEditor, tr("Icon"));
    } else {
        // A material template: there is no shape to model and no icon camera to set.
        instance = templ->materialInstance();
        removeTabOf(tabs, ui.modelEditor);
        removeTabOf(tabs, ui.templateIconEditor);
    }
    // The tabs may have changed: the View menu's tab actions must follow them, or Ctrl+n would
    // select another tab than the menu names, or none.
    setupViewMenu();
    // A template without an instance has nothing to edit: the core keeps the objects it has.
    if (!instance)
        return;

    OVUtilities::checkForValidTemplateNodeGraph(core, instance);

    templateAccessor.removeAllObjects();
    templateAccessor.addObject(instance);
    templateAccessor.setSelectedObject(instance);

    core->setAccessor(&templateAccessor);
    core->redrawScene();

    selectedObjectChanged(instance);
}

void OVMainWindow::activateUIItem(int item)
{
    QString text;
    switch (item) {
    case 0:
        text = tr("Scripts");
        break;
    case 1:
        text = tr("Nodes");
        break;
    case 2:
        text = tr("Components");
        break;
    case 3:
        text = tr("Tools");
        break;
    default:
        return;
    }
    // A programmatic click checks the button and lets the group show its panel.
    if (QAbstractButton *button = selectorWithText(settingsSelectorGroup, text))
        button->click();
}

void OVMainWindow::resetWorkMode()
{
    ui.mainStackedWidget->setCurrentIndex(0);
    if (rightDock)
        rightDock->show();
    core->setBlockFocusOutEvents(false);
    showMaximized();
    ui.timeline->updateTimeline();
    // Tied to the browser: a browser gone before the timer fires is not called.
    if (wordstageBrowser)
        QTimer::singleShot(200, wordstageBrowser, &OVWordstage::setupAccountUpdates);
}

void OVMainWindow::viewModeChanged()
{
    storeWorkspaceEyeViews(&workspaceEyeViews);
    core->setBlockFocusOutEvents(true);

    // While the panes are rebuilt only the logo page shows.
    if (rightDock)
        removeDockWidget(rightDock);
    ui.mainStackedWidget->setCurrentIndex(1);
    QCoreApplication::processEvents();

    ui.pseudoDock->removeDockWidget(settingsDock);
    ui.pseudoDock->removeDockWidget(debugDock);

    adjustWorkspaceWindows(workspaceWindowCount, &viewTypes);
    loadWorkspaceEyeViews(&workspaceEyeViews);

    settingsSelectorClicked(
        settingsSelectorGroup ? settingsSelectorGroup->checkedButton() : nullptr);

    // The debug window's dock stays out of the panel column.
    ui.pseudoDock->addDockWidget(Qt::RightDockWidgetArea, settingsDock, Qt::Horizontal);
    if (rightDock)
        addDockWidget(Qt::RightDockWidgetArea, rightDock, Qt::Horizontal);

    ui.srmContainerWidget->setWidgetEnabled(true);
    if (settingsDock)
        settingsDock->show();
    if (rightDock) {
        rightDock->setWidget(settingsSelectorWidget);
        rightDock->setWindowTitle(QString());
    }

    LTOVNodes::OVNodeGraph *root = core->tracer() ? core->tracer()->graph() : nullptr;
    ui.timeline->setMasterContainer(root ? root->paramContainer() : nullptr);
    LTNGObject *selected = core->selectedObject();
    if (selected && !selected->templateInstance() && selected->nodeGraph())
        ui.timeline->selectedContainerChanged(selected->nodeGraph()->paramContainer());

    QTimer::singleShot(0, this, &OVMainWindow::resetWorkMode);
}

void OVMainWindow::on_tabWidget_currentChanged(int index)
{
    // -1: no tab left. It must not match a page that is not a tab either.
    if (index < 0)
        return;
    if (index == ui.tabWidget->indexOf(ui.scriptEditor))
        activateUIItem(0);
    if (index == ui.tabWidget->indexOf(ui.templateIconEditor))
        ui.templateIconEditor->adjustUI(templateAccessor.selectedObject());
}

void OVMainWindow::viewMenuActionTriggered(QAction *action)
{
    if (!action)
        return;
    bool isNumber = false;
    const int index = action->property("Index").toInt(&isNumber);
    if (isNumber && index >= 0 && index < ui.tabWidget->count())
        ui.tabWidget->setCurrentIndex(index);
}
