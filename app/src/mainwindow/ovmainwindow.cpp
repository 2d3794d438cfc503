/*
 * Constructs the main window in one long, order-dependent sequence and reads the saved viewport
 * layout. The core is made first, because the form's timeline, the docks and the template editors
 * are handed a pointer to it; then come the form, the browsers and tool bars, and the signal
 * connections. Only after that are the templates loaded, the scene marked unmodified, the
 * workspace set up from readViewTypes and a pending project opened. Several members stay null
 * until their step has run, so moving a step means checking what it reads.
 */
#include "ovmainwindow.h"

#include "ovscriptconsentprompt.h"
#include "ovwebreplies.h"
#include "webconfig.h"

#include "lttimeline.h"
#include "ovapplication.h"
#include "ovattributeswidget.h"
#include "ovbuilderedit.h"
#include "ovcore.h"
#include "ovmaterialbrowser.h"
#include "ovmaterialpreview.h"
#include "ovobjectbrowser.h"
#include "ovpreferencesdialog.h"
#include "ovprogressdialog.h"
#include "ovpseudodockwidget.h"
#include "ovscriptbrowser.h"
#include "ovscriptedit.h"
#include "ovtemplatecontainer.h"
#include "ovtemplateiconedit.h"
#include "ovwordstage.h"
#include "ovwordstageedit.h"
#include "qactiongroupex.h"

#include "painttool.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDockWidget>
#include <QGLWidget>
#include <QSettings>
#include <QSplashScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

namespace {

// Viewport pane types taken when "SceneView::View1" .. "SceneView::View4" is absent or holds no
// pane type: top, front, camera and right view.
const int kDefaultViewTypes[4] = {2, 0, 7, 5};
// Pane types run from 0 (front view) to 11 (Raytracing).
const int kLastPaneType = 11;

} // namespace

// Both pointers may be null: without a splash screen the progress messages are left out, and
// without an application object no pending file is looked for.
OVMainWindow::OVMainWindow(
    QSplashScreen *splashScreen, OVApplication *application, int workspacePanes)
    : QMainWindow(nullptr, Qt::WindowFlags())
    , undoGroup(nullptr)
    , splash(splashScreen)
    , viewportMenu(this)
    , apiInteractor(webApiBaseAddress(), nullptr)
    , productVersionRequest(nullptr)
    , scriptListRequest(nullptr)
    , scriptContentRequest(nullptr)
{
    consentPrompt = std::make_unique<OVScriptConsentPrompt>(this);
    leftToolBarGroup = new QActionGroupEx(this);
    viewMenuGroup = new QActionGroup(this);

    // Keeps QMainWindow from popping up its own menu of docks and tool bars on a right click.
    setContextMenuPolicy(Qt::NoContextMenu);

    core = new OVCore(this);
    // The scene the program starts with is the one File > New gives.
    core->setUpNewScene();
    // Takes its format from the core, so it cannot be made earlier. It has no Qt parent, which
    // leaves deleting it to the window.
    sharedGLWidget = new QGLWidget(core->getGlFormat(), nullptr, nullptr, Qt::WindowFlags());

    // The material preview thread; its finished previews go to the browsers through the
    // window. It starts when the first material is queued.
    ownMaterialPreview = new OVMaterialPreview();
    materialPreviewThread = ownMaterialPreview;
    connect(ownMaterialPreview, &OVMaterialPreview::materialPreviewRendered, this,
        &OVMainWindow::materialPreviewRendered);

    setupLeftToolBars();

    ui.setupUi(this);
    // insertAction places its second argument before the first, so the incremental save appears
    // just above Save As.
    ui.menuFile->insertAction(ui.actionSaveAs, ui.actionSaveInc);
    if (ui.timeline)
        ui.timeline->setOwner(core);
    // Fetched straight after the form is built, while index 0 of the splitter is still the form's
    // own widget.
    centralFirstWidget = ui.centralSplitter->widget(0);

    setupTransformTools();
    setupImportExportMenus();
    setupUndoRedo();
    setupWorkModes();

    setDockNestingEnabled(true);
    // Clears the one flag and keeps the rest, including the nesting switched on in the line above:
    // docks can be placed side by side or split, but not stacked as tabs.
    setDockOptions(dockOptions() & ~QMainWindow::AllowTabbedDocks);

    settingsDock = new OVPseudoDockWidget(nullptr, QString());
    settingsDock->setWindowTitle(tr("Settings"));
    ui.pseudoDock->addDockWidget(Qt::RightDockWidgetArea, settingsDock, Qt::Horizontal);
    connect(settingsDock, &OVPseudoDockWidget::activeHelpTag, this, &OVMainWindow::activateHelpTag);

    rightDock = new QDockWidget(nullptr, Qt::WindowFlags());
    rightDock->setProperty("doubleArrowOnRightSide", true);
    rightDock->setWindowTitle(tr(""));
    addDockWidget(Qt::RightDockWidgetArea, rightDock, Qt::Horizontal);

    wordstageBrowser = new OVWordstage(this, core);
    wordstageBrowser->setWindowTitle(OVWebSites::fromSettings().serviceSite + tr(" Browser"));
    wordstageBrowser->hide();
    // The web account dialog, reached from the Help menu beside the preferences (the panel's own
    // Account button opens it too): it logs the account in and says how that went.
    auto *webAccountAction = new QAction(tr("Web Account..."), this);
    webAccountAction->setObjectName(QStringLiteral("actionWebAccount"));
    webAccountAction->setToolTip(tr("Log in to the web account"));
    ui.menuHelp->addAction(webAccountAction);
    connect(webAccountAction, &QAction::triggered, wordstageBrowser, &OVWordstage::openAccountDialog);

    debugDock = new OVPseudoDockWidget(nullptr, QString());
    debugDock->setWindowTitle(tr("Debug Window"));

    setupProjectBrowser();
    setupObjectBrowser();
    setupMaterialBrowser();
    setupToolBrowser();
    setupWidgets();
    setupLanguageEditorAction();
    setupStorageLocations();
    setupSettingSelectors();

    setupMainToolBar();
    setContextMenuPolicy(Qt::NoContextMenu);

    // Tool bars are appended to their area, so this order puts the transform tools before the
    // others on the left side.
    if (transformToolBar)
        addToolBar(Qt::LeftToolBarArea, transformToolBar);
    if (toolsToolBar)
        addToolBar(Qt::LeftToolBarArea, toolsToolBar);

    QAction *const formRecentFiles[5] = {ui.actionRecentFile1, ui.actionRecentFile2,
        ui.actionRecentFile3, ui.actionRecentFile4, ui.actionRecentFile5};
    // All five actions share one slot, which receives no index. They start hidden, and
    // updateRecentFileActions runs once every array entry is filled.
    for (int i = 0; i < 5; ++i) {
        recentFileActions[i] = formRecentFiles[i];
        recentFileActions[i]->setVisible(false);
        connect(recentFileActions[i], &QAction::triggered, this, &OVMainWindow::openRecentFile);
    }
    updateRecentFileActions();

    // QOverload<> picks the version without parameters; openNewDocument also exists with a type
    // and a layout flag, and the bare name would be ambiguous.
    connect(ui.actionNewWindow, &QAction::triggered, this,
        QOverload<>::of(&OVMainWindow::openNewDocument));
    connect(ui.actionSaveImage, &QAction::triggered, this, &OVMainWindow::saveImage);
    // The core is itself a thread, and this signal comes when its run ends, whether the render was
    // completed or cancelled.
    connect(core, &QThread::finished, this, &OVMainWindow::renderingFinished);
    connect(core, &OVCore::modifiedStateChanged, this, &OVMainWindow::modifiedStateChanged);
    connect(core, &OVCore::objectAdded, this, &OVMainWindow::initObject);
    connect(core, &OVCore::objectQueuedToBeRemoved, this, &OVMainWindow::deinitObject);
    connect(core, &OVCore::selectedObjectChanged, this, &OVMainWindow::selectedObjectChanged);
    connect(&scriptContentRequest, &AbstractApiMethod::finished, this,
        &OVMainWindow::scriptDownloadReceived);

    // Follows the connections above, so that any signal the core raises here already reaches the
    // window.
    core->updateAfterChangingGraph(nullptr);

    setupActionTipsAndIcons();
    setupViewportMenu();

    OVTemplateContainer *store = core->templateContainer();
    if (store) {
        if (splash)
            core->showSplashScreenMessage(tr("Loading material templates ..."));
        store->loadMaterialTemplates();
        if (splash)
            core->showSplashScreenMessage(tr("Loading object templates ..."));
        store->loadObjectTemplates();
        if (objectBrowser)
            store->setObjectBrowserTreeWidget(objectBrowser->objectBrowserTreeWidget());
        if (materialBrowser)
            store->setMaterialBrowserTreeWidget(materialBrowser->materialBrowserTreeWidget());
        if (objectBrowser)
            objectBrowser->applyFilter();
        if (materialBrowser)
            materialBrowser->addDefaultAdjectives();
        // Connected only after both loads, so templates read at start-up do not call the window's
        // slot one by one.
        connect(store,
            QOverload<bool, LTTemplate *>::of(&OVTemplateContainer::templateHasBeenAddedOrUpdated),
            this, QOverload<bool, LTTemplate *>::of(&OVMainWindow::templateHasBeenAddedOrUpdated));
        connect(store, &OVTemplateContainer::updateDefaultMaterialAdjectives, this,
            &OVMainWindow::updateDefaultMaterialAdjectives);
        if (scriptBrowser)
            scriptBrowser->updateTemplateList();
    }

    setupTextureActions();
    // Queued, so the slot runs from the event loop after the paint tool's emitting code has
    // returned, not in the middle of it.
    if (PaintTool *paintTool = core->paintTool())
        connect(paintTool, &PaintTool::textureAllocatedByUser, this,
            &OVMainWindow::textureHasBeenAllocated, Qt::QueuedConnection);

    // Changes made by the set-up steps above do not count as edits; otherwise an untouched new
    // scene could bring up the save question.
    core->setModified(false);

    // A negative count becomes 0, an empty workspace. The count and the pane types are both in
    // place before viewModeChanged runs.
    workspaceWindowCount = qMax(workspacePanes, 0);
    readViewTypes();

    viewModeChanged();

    core->addDebugText(QStringLiteral("Startup Completed."));
    if (splash)
        core->showSplashScreenMessage(tr("Startup Completed."));

    // Two seconds is the earliest moment: the timer fires only when events are processed, so a
    // long project load below delays it.
    QTimer::singleShot(2000, this, &OVMainWindow::finishSplashScreen);

    // Comes after the templates are loaded and the workspace is set up, and after the modified
    // flag was cleared for the start-up scene.
    if (application) {
        const QString pendingFile = application->pendingOpenFile;
        if (!pendingFile.isEmpty())
            openAndSetupProject(pendingFile);
    }

    ui.wordstageEditor->setCore(core, scriptBrowser);
    connect(
        ui.wordstageEditor, &OVWordstageEdit::activateUIItem, this, &OVMainWindow::activateUIItem);
    ui.scriptEditor->setCore(core, scriptBrowser);
    ui.templateAdjectiveEditor->setCore(core);
    ui.templateBuilderEditor->setCore(core);
    ui.templateIconEditor->setCore(core);
    // The three template editors report to the same one-argument slot, so a changed template takes
    // the same path whichever editor changed it.
    connect(ui.templateAdjectiveEditor, &OVAttributesWidget::templateHasBeenAddedOrUpdated, this,
        QOverload<LTTemplate *>::of(&OVMainWindow::templateHasBeenAddedOrUpdated));
    connect(ui.templateIconEditor, &OVTemplateIconEdit::templateHasBeenAddedOrUpdated, this,
        QOverload<LTTemplate *>::of(&OVMainWindow::templateHasBeenAddedOrUpdated));
    connect(ui.templateBuilderEditor, &OVBuilderEdit::templateHasBeenAddedOrUpdated, this,
        QOverload<LTTemplate *>::of(&OVMainWindow::templateHasBeenAddedOrUpdated));

    updateSceneViewCursor();

    // removeTab takes the page out without deleting it, so the editors stay alive and connected
    // and can be inserted again. Each index is looked up afresh because a removal shifts the later
    // ones: pages at 2, 3 and 4 would leave the last two at 2 and 3.
    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.templateAdjectiveEditor));
    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.templateBuilderEditor));
    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.templateIconEditor));
    ui.tabWidget->setCurrentIndex(0);

    // Connected to the group and not to single actions, so a rebuilt View menu needs no new
    // connection for actions that join the group.
    connect(viewMenuGroup, &QActionGroup::triggered, this, &OVMainWindow::viewMenuActionTriggered);
    setupViewMenu();

    // A programmatic click takes the same route as the user's, so the first page is shown by the
    // normal handler. The check for an empty list matters because first() requires an element.
    if (settingsSelectorGroup && !settingsSelectorGroup->buttons().isEmpty())
        settingsSelectorGroup->buttons().first()->click();

    OVPreferencesDialog::setProxy();
}

// Passes every event to the base class, which returns false, so the watched object still receives
// it.
bool OVMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    return QMainWindow::eventFilter(watched, event);
}

// Leaves exactly four entries in viewTypes, whatever the settings hold. The keys count from 1 and
// the map from 0: "SceneView::View2" with 5 gives viewTypes[1] = 5, while 12 or "abc" there gives
// the default 0. QSettings finds its store through the organisation and application names, so
// these must be set before a window is built.
void OVMainWindow::readViewTypes()
{
    QSettings settings;
    viewTypes.clear();
    for (int i = 0; i < 4; ++i) {
        const QString key = QStringLiteral("SceneView::View%1").arg(i + 1);
        int type = kDefaultViewTypes[i];
        if (settings.contains(key)) {
            bool isNumber = false;
            // The flag is needed because toInt returns 0 for text that is no number, and 0 is
            // itself a valid type, the front view.
            const int stored = settings.value(key).toInt(&isNumber);
            // A value that names no pane type would leave the viewport without a pane; the
            // viewport keeps its default then.
            if (isNumber && stored >= 0 && stored <= kLastPaneType)
                type = stored;
        }
        viewTypes.insert(i, type);
    }
}
