// The right-hand side of the main window: the browsers and parameter panels that the selector bar
// can show in the side panel, the bar itself, the per-user storage folders and the View menu.
//
// Ownership: every widget made here has exactly one Qt owner. The browsers and panels that the
// side panel shows one at a time are made as hidden children of the window; showing one in the
// side panel moves it into the panel's scroll area, where it stays (hidden) when another one is
// shown, so the window's widget tree deletes each of them once, wherever it is at shutdown.

#include "ovmainwindow.h"

#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltparam.h"
#include "ovcore.h"
#include "ovcustombrowser.h"
#include "ovdebugwindow.h"
#include "ovmaterialbrowser.h"
#include "ovnodegrapheditor.h"
#include "ovnodegrapheditordock.h"
#include "ovobjectbrowser.h"
#include "ovprogressdialog.h"
#include "ovprojectbrowser.h"
#include "ovpseudodockwidget.h"
#include "ovscenedrawingprogress.h"
#include "ovscriptbrowser.h"
#include "ovsrmcontainerwidget.h"
#include "ovstartercontent.h"
#include "ovtoolbrowser.h"
#include "ovtoolcontainerkeeper.h"
#include "ovuvpaintdock.h"

#include "itracer.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QDir>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoView>
#include <QVBoxLayout>

namespace {

// The tracer's settings container, or null while the core has no tracer.
VAZevir::IParameterContainer *tracerContainer(OVCore *core)
{
    if (!core || !core->tracer())
        return nullptr;
    return core->tracer()->paramContainer();
}

} // namespace

void OVMainWindow::setupProjectBrowser()
{
    // Shown only through the side panel; until then a hidden child of the window.
    projectBrowser = new OVProjectBrowser(this, core);
    projectBrowser->hide();
    // The preview page sets the size and test scene of the window's own preview thread, queues
    // its material there and shows the thread's progress.
    projectBrowser->setMaterialPreview(ownMaterialPreview);

    connect(projectBrowser, &OVProjectBrowser::selectedObjectChanged, core,
        &OVCore::setSelectedObject, Qt::QueuedConnection);
    connect(projectBrowser, &OVProjectBrowser::addToSelectedObjects, core,
        &OVCore::addToSelectedObjects, Qt::QueuedConnection);
    connect(projectBrowser, &OVProjectBrowser::removeFromSelectedObjects, core,
        &OVCore::unselectObject, Qt::QueuedConnection);
    connect(projectBrowser, &OVProjectBrowser::templateHasBeenAddedOrUpdated, this,
        qOverload<LTTemplate *>(&OVMainWindow::templateHasBeenAddedOrUpdated));
    connect(projectBrowser, &OVProjectBrowser::moveObject, this, &OVMainWindow::moveObject);
    connect(
        projectBrowser, &OVProjectBrowser::showContextMenu, this, &OVMainWindow::showContextMenu);
    connect(projectBrowser, &OVProjectBrowser::objectLockStatusChanged, this,
        &OVMainWindow::objectLockStatusChanged);
}

void OVMainWindow::setupObjectBrowser()
{
    objectBrowser = new OVObjectBrowser(this, core);
    objectBrowser->hide();
    connect(objectBrowser, &OVObjectBrowser::instantiateObjectTemplateAtCenter, this,
        &OVMainWindow::instantiateObjectTemplateAtCenter);

    uvPaintDock = new OVUVPaintDock(this, core);
    uvPaintDock->hide();
}

void OVMainWindow::setupMaterialBrowser()
{
    materialBrowser = new OVMaterialBrowser(this);
    materialBrowser->hide();
    materialBrowser->setCore(core);
}

void OVMainWindow::setupToolBrowser()
{
    toolBrowser = new OVToolBrowser(this, core);
    toolBrowser->hide();
    connect(toolBrowser, &OVToolBrowser::activateHelpTag, this, &OVMainWindow::activateHelpTag);
    connect(toolBrowser, &OVToolBrowser::disableUndoRedo, this, &OVMainWindow::disableUndoRedo);
    // A tool started from the browser may show its container on the handle panel, which lets it
    // go before the browser deletes it.
    toolBrowser->containerKeeper()->setBeforeRelease([this](VAZevir::IParameterContainer *gone) {
        if (ui.srmContainerWidget)
            ui.srmContainerWidget->forgetContainer(gone);
    });
}

void OVMainWindow::setupWidgets()
{
    int widest = 0;
    VAZevir::IParameterContainer *tracerSettings = tracerContainer(core);
    auto makeTracerPanel = [&](int first, int end) {
        auto *panel = new LTParam(tracerSettings, first, end, true, this);
        panel->hide();
        widest = qMax(widest, panel->sizeHint().width());
        return panel;
    };
    renderSettingsPanel = makeTracerPanel(0, 1);
    animationSettingsPanel = makeTracerPanel(9, 10);
    worldSettingsPanel = makeTracerPanel(1, 8);

    scriptBrowser = new OVScriptBrowser(this);
    scriptBrowser->setCore(core);
    scriptBrowser->hide();
    connect(scriptBrowser, &OVScriptBrowser::templateHasBeenAddedOrUpdated, this,
        qOverload<LTTemplate *>(&OVMainWindow::templateHasBeenAddedOrUpdated));

    ui.srmContainerWidget->setCore(core);

    ui.nodeGraphEditor->setCore(core);
    connect(ui.nodeGraphEditor, &OVNodeGraphEditor::selectedObjectChanged, core,
        &OVCore::setSelectedObject);
    connect(ui.nodeGraphEditor, &OVNodeGraphEditor::objectNameChanged, projectBrowser,
        &OVProjectBrowser::setObjectName);
    if (LTNGNodeGraphView *view = ui.nodeGraphEditor->graphView()) {
        connect(view, &LTNGNodeGraphView::userSelectedNodeChanged, this,
            &OVMainWindow::userSelectedNodeChanged);
        connect(view, &LTNGNodeGraphView::selectedNodeChanged, this,
            &OVMainWindow::selectedNodeChanged);
        // The central view's edits become undo commands; its drops apply materials.
        applyGraphViewConnections(view);
        connect(
            view, &LTNGNodeGraphView::objectGraphChanged, this, &OVMainWindow::objectGraphChanged);
        connect(view, &LTNGNodeGraphView::addMaterialToGraphView, this,
            &OVMainWindow::addMaterialToGraphView);
        connect(view, &LTNGNodeGraphView::addCustomLibraryMaterialToGraphView, this,
            &OVMainWindow::addMaterialToGraphView);
        connect(view, &LTNGNodeGraphView::addMaterialDefaultAdjectiveToGraphView, this,
            &OVMainWindow::addMaterialDefaultAdjectiveToGraphView);
    }
    // Edits in the panels of the core's own settings are undone through the scene's stack.
    for (LTParam *panel : {renderSettingsPanel, animationSettingsPanel, worldSettingsPanel})
        connect(panel, &LTParam::addParamUndo, this, &OVMainWindow::addParamUndo);

    nodeGraphEditorDock = new OVNodeGraphEditorDock(this, core);
    nodeGraphEditorDock->hide();
    ui.nodeGraphEditor->setDock(nodeGraphEditorDock);

    // Both custom library browsers follow what the window and the other browser change.
    customBrowsers = {nodeGraphEditorDock->customBrowser(), materialBrowser->customLibraryBrowser()};
    for (OVCustomBrowser *browser : qAsConst(customBrowsers)) {
        connect(browser, &OVCustomBrowser::customLibraryModified, this,
            &OVMainWindow::customLibraryNeedsSync);
    }

    debugWindow = new OVDebugWindow(debugDock, core);
    debugDock->setWidget(debugWindow);

    settingsDock->setMinimumWidth(widest);

    // The dialog is the window's child (the core parents it to its host).
    statusProgressDialog = dynamic_cast<OVProgressDialog *>(core->getProgressDialog(QString()));

    selectionLabel = new QLabel;
    statusBar()->addPermanentWidget(selectionLabel, 0);
    activeToolLabel = new QLabel;
    statusBar()->addPermanentWidget(activeToolLabel, 0);
    sceneDrawingProgress = new OVSceneDrawingProgress(statusBar());
}

void OVMainWindow::setupStorageLocations()
{
    // Makes folder when it is missing; true when it was made just now.
    auto prepare = [this](const QString &folder) {
        if (QDir(folder).exists()) {
            core->addDebugText(folder + QStringLiteral(" exists"));
            return false;
        }
        if (QDir().mkpath(folder)) {
            core->addDebugText(folder + QStringLiteral(" created"));
            return true;
        }
        // Templates, scripts or extensions cannot be stored there; the user must learn why even
        // without the debug window, so the failure also goes to the message log.
        core->addDebugText(folder + QStringLiteral(" creation failed!!"));
        qWarning("The storage folder %s cannot be created.", qPrintable(folder));
        return false;
    };

    const QString root = core->getStorageLocation();
    prepare(root);
    // Each folder with the kinds that share it. "templates" (the image-effect projects) comes
    // before its sub-folders, which would make it; "scripts" holds the scripts and the
    // image-effect script nodes.
    using Kinds = QList<OVStarterContent::Kind>;
    const Kinds folders[] = {
        {OVStarterContent::ZefProjects},
        {OVStarterContent::ObjectTemplates},
        {OVStarterContent::MaterialTemplates},
        {OVStarterContent::Extensions},
        {OVStarterContent::Scripts, OVStarterContent::ZefScriptNodes},
    };
    bool zefContent = false;
    for (const Kinds &kinds : folders) {
        const QString folder = root + QLatin1Char('/') + OVStarterContent::subFolder(kinds.first());
        // Only a folder made just now gets the starter content: content that the user deleted
        // from an existing folder stays deleted.
        if (!prepare(folder))
            continue;
        for (OVStarterContent::Kind kind : kinds) {
            OVStarterContent::install(core, kind, OVStarterContent::libraryRoot(), folder);
            zefContent = zefContent || kind == OVStarterContent::ZefProjects
                || kind == OVStarterContent::ZefScriptNodes;
        }
    }
    // The paint editor read its folders before they were filled.
    if (zefContent)
        OVStarterContent::zefStarterContentInstalled(core);
}

void OVMainWindow::setupSettingSelectors()
{
    // Made without parent; the dock takes it.
    settingsSelectorWidget = new QWidget;
    rightDock->setWidget(settingsSelectorWidget);
    auto *barLayout = new QVBoxLayout(settingsSelectorWidget);

    auto *modeRow = new QWidget(settingsSelectorWidget);
    auto *modeLayout = new QHBoxLayout(modeRow);
    modeLayout->setContentsMargins(6, 0, 6, 0);
    projectModeButton = new QToolButton(modeRow);
    projectModeButton->setText(QStringLiteral("P"));
    projectModeButton->setToolTip(tr("Switch to Project Mode"));
    projectModeButton->setCheckable(true);
    projectModeButton->setAutoExclusive(true);
    projectModeButton->setChecked(true);
    connect(projectModeButton, &QToolButton::clicked, this, &OVMainWindow::projectMode);
    modeLayout->addWidget(projectModeButton);
    templateModeButton = new QToolButton(modeRow);
    templateModeButton->setText(QStringLiteral("T"));
    templateModeButton->setToolTip(tr("Switch to Template Mode"));
    templateModeButton->setCheckable(true);
    templateModeButton->setAutoExclusive(true);
    connect(templateModeButton, &QToolButton::clicked, this, &OVMainWindow::templateMode);
    modeLayout->addWidget(templateModeButton);
    barLayout->addWidget(modeRow);

    auto *line = new QFrame(settingsSelectorWidget);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    barLayout->addWidget(line);

    settingsSelectorGroup = new QButtonGroup(settingsSelectorWidget);
    settingsSelectorGroup->setExclusive(true);

    QToolButton *objectsButton = nullptr;
    auto addSelector = [&](const QString &text) {
        auto *button = new QToolButton(settingsSelectorWidget);
        button->setText(text);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        settingsSelectorGroup->addButton(button);
        barLayout->addWidget(button);
        return button;
    };
    auto addMinimumSizeSelector = [&](const QString &text) {
        QToolButton *button = addSelector(text);
        button->setMinimumSize(objectsButton->sizeHint());
        return button;
    };

    addSelector(tr("Project"))->setChecked(true);
    addSelector(tr("Template"))->hide();
    objectsButton = addSelector(tr("Objects"));
    addSelector(tr("Materials"));
    addSelector(tr("Nodes"));
    toolsSelectorButton = addSelector(tr("Tools"));
    addSelector(tr("Scripts"));
    addSelector(tr("Components"))->hide();
    addSelector(tr("Snap"));
    snapSettingsPanel = new LTParam(&core->snapSettings(), 0, -1, true, this);
    snapSettingsPanel->hide();
    addSelector(tr("UV Paint"));
    addMinimumSizeSelector(tr("Animation"));
    addMinimumSizeSelector(tr("World"));
    addMinimumSizeSelector(tr("Render"));
    barLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    addMinimumSizeSelector(tr("History"));

    historyView = new QUndoView(&undoGroup, this);
    historyView->hide();
    historyView->setWindowTitle(tr("History"));

    connect(settingsSelectorGroup, qOverload<QAbstractButton *>(&QButtonGroup::buttonClicked), this,
        &OVMainWindow::settingsSelectorClicked);

    barLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    settingsSelectorWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    // Made without parent; the dock takes it.
    settingsScrollArea = new QScrollArea;
    settingsScrollArea->setFrameStyle(0);
    settingsScrollArea->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    settingsScrollArea->setWidget(content);
    content->show();
    settingsDock->setWidget(settingsScrollArea);
    currentSettingsPanel = nullptr;
}

void OVMainWindow::settingsSelectorClicked(QAbstractButton *button)
{
    if (!button)
        return;
    QLayout *contentLayout = settingsScrollArea->widget()->layout();
    if (currentSettingsPanel) {
        contentLayout->removeWidget(currentSettingsPanel);
        currentSettingsPanel->hide();
    }

    struct Selector
    {
        QStringList texts;
        QWidget *panel;
        QString title;
        QString helpTag;
    };
    const Selector selectors[] = {
        {{tr("Project"), tr("Template")}, projectBrowser, QString(), tr("Project Browser")},
        {{tr("Objects")}, objectBrowser, tr("Object Template Browser"), tr("Object Browser")},
        {{tr("Materials")}, materialBrowser, tr("Material Template Browser"),
            tr("Material Browser")},
        {{tr("Nodes")}, nodeGraphEditorDock, tr("Node Browser"), tr("Node Browser")},
        {{tr("Tools")}, toolBrowser, tr("Tools"), tr("Tool Browser")},
        {{tr("Scripts")}, scriptBrowser, tr("Scripts"), tr("Script Browser")},
        {{tr("Components")}, componentBrowser, tr("Component Browser"), tr("Component Browser")},
        {{tr("Snap")}, snapSettingsPanel, tr("Snap"), tr("Snap Settings")},
        {{tr("UV Paint")}, uvPaintDock, tr("UV Paint"), tr("UV Paint")},
        {{tr("Render")}, renderSettingsPanel, renderSettingsPanel->name(), tr("Render Settings")},
        {{tr("Animation")}, animationSettingsPanel, animationSettingsPanel->name(),
            tr("Animation Settings")},
        {{tr("World")}, worldSettingsPanel, worldSettingsPanel->name(), tr("World Settings")},
        {{tr("History")}, historyView, historyView->windowTitle(), tr("History")},
    };

    const QString text = button->text();
    for (const Selector &selector : selectors) {
        if (!selector.texts.contains(text))
            continue;
        currentSettingsPanel = selector.panel;
        QString title = selector.title;
        // The first selector serves both modes; its title follows its text.
        if (selector.panel == projectBrowser)
            title = text == tr("Template") ? tr("Template View") : tr("Schematic View");
        settingsDock->setWindowTitle(title);
        settingsDock->setHelpTag(selector.helpTag);
        break;
    }

    if (currentSettingsPanel) {
        contentLayout->addWidget(currentSettingsPanel);
        currentSettingsPanel->setGeometry(
            QRect(QPoint(0, 0), currentSettingsPanel->minimumSizeHint()));
        currentSettingsPanel->show();
    }
}

void OVMainWindow::setupViewMenu()
{
    ui.menuView->clear();
    while (!viewMenuGroup->actions().isEmpty()) {
        QAction *action = viewMenuGroup->actions().constFirst();
        viewMenuGroup->removeAction(action);
        delete action;
    }

    for (int i = 0; i < ui.tabWidget->count(); ++i) {
        auto *action = new QAction(ui.tabWidget->tabText(i), this);
        action->setProperty("Index", i);
        action->setShortcut(QKeySequence(tr("Ctrl+%1").arg(i + 1)));
        viewMenuGroup->addAction(action);
        ui.menuView->addAction(action);
    }
    ui.menuView->addSeparator();

    // The menu of the previous call goes with the rebuilt one's predecessor (see viewSkinMenu).
    delete viewSkinMenu;
    viewSkinMenu = new QMenu(tr("Skin"), this);
    QAction *gray = viewSkinMenu->addAction(tr("Gray"));
    gray->setData(QStringLiteral("skin_gray"));
    QAction *black = viewSkinMenu->addAction(tr("Black"));
    black->setData(QStringLiteral("skin_black"));
    connect(gray, &QAction::triggered, this, &OVMainWindow::viewMenuActionSkinTriggered);
    connect(black, &QAction::triggered, this, &OVMainWindow::viewMenuActionSkinTriggered);
    ui.menuView->addMenu(viewSkinMenu);
}
