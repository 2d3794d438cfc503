#pragma once

// The one main window of the program: it owns the application core of the scene, the form with
// its editor tabs and panels, the docks and browsers, the web-service client and its requests,
// and wires them together at construction. The core talks back to the window through ICoreHost,
// whose user prompts all go through OVUserPrompts. Long operations that are not renders report
// to the window as their status observer; it forwards every report to its progress dialog.
//
// The members of the window are spread over one source file per concern: ovmainwindow.cpp
// (construction), ovmainwindow_startup.cpp (the work done two seconds after construction),
// ovmainwindow_status.cpp (status observer), ovmainwindow_corehost.cpp (what the core asks of
// the window), ovmainwindow_panels.cpp (browsers, storage folders and settings panels),
// ovmainwindow_modes.cpp (project and template modes), ovmainwindow_selection.cpp (scene
// objects, selection and window state), ovmainwindow_graphedits.cpp (graph-view edits as undo
// commands), ovmainwindow_hooks.cpp (render results, text log, script hooks),
// ovmainwindow_toolbars.cpp (tool bars, transform tools, work modes), ovmainwindow_tools.cpp
// (tool activation and the left tool bar), ovmainwindow_workspace.cpp (workspace panes and
// their layout), ovmainwindow_render.cpp (final renders, the render lock and the render
// windows), ovmainwindow_project.cpp (project files, the save question and the recent files),
// ovmainwindow_commands.cpp (the File menu's commands, model import and export),
// ovmainwindow_clipboard.cpp (clipboard and delete), ovmainwindow_keys.cpp (keys, work modes
// and transform-tool switching), ovmainwindow_viewportmenu.cpp and ovmainwindow_toolmenu.cpp
// (the scene-view context menu and the active tool's entries in it), ovmainwindow_help.cpp
// (help, skins, the Script menu, version and script-list replies), ovmainwindow_sequence.cpp
// (the image sequence dialog) and ovmainwindow_shutdown.cpp (scene reset, closing and
// destruction).
//
// Ownership: the core, the shared OpenGL widget and everything without a Qt parent are owned by
// the window and deleted by its destructor; widgets and QObjects with the window (or one of its
// widgets) as parent are owned through Qt. The splash screen and the application object are
// borrowed from main. Interface thread only.

#include "ovicorehost.h"
#include "ovtemplateaccessor.h"
#include "ui_ovmainwindow.h"

#include "apiinteractor.h"
#include "scriptrequests.h"
#include "wdsgrequests.h"

#include "ltu_statusobserver.h"

#include <QBuffer>
#include <QList>
#include <QPointer>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QStringList>
#include <QUndoGroup>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QAction;
class QActionGroup;
class QButtonGroup;
class QCloseEvent;
class QDockWidget;
class QGLWidget;
class QKeyEvent;
class QLabel;
class QScrollArea;
class QSplashScreen;
class QToolBar;
class QToolButton;
class QUndoView;
class QUrl;
QT_END_NAMESPACE

class LTDocumentEditor;
class LTParam;
class LTNGNode;
class LTNGObject;
class LTTemplate;
class LTSceneView;
class OVApplication;
class OVCore;
class OVDebugWindow;
class OVMaterialBrowser;
class OVMaterialPreview;
class OVNodeGraphEditorDock;
class OVObjectBrowser;
class OVProgressDialog;
class OVProjectBrowser;
class OVPseudoDockWidget;
class OVSceneDrawingProgress;
class OVScriptBrowser;
class OVToolBrowser;
class OVToolContainerKeeper;
class OVUVPaintDock;
class OVWordstage;
class OVLanguageEditorWindow;
class Tool;
class QActionGroupEx;

namespace LTOVNodes {
class ITool;
struct ToolDescriptor;
} // namespace LTOVNodes

// Tool activation and the left tool bar
namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

// Removes each listed action from the tool bar (the actions themselves stay).
void _removeActions(QToolBar *toolBar, const QList<QAction *> &actions);
// True when the first action's text sorts before the second's, comparing case-sensitively (so
// upper-case letters come before lower-case ones).
bool sortActions(const QAction *first, const QAction *second);
// End of tool activation and the left tool bar

// Graph-view edits as undo commands and custom library
class LTNGNodeGraphView;
class OVCustomBrowser;
namespace LTNodes {
class Node;
class Terminal;
} // namespace LTNodes
// End of graph-view edits as undo commands and custom library

// Render results, text log and script hooks
class AbstractSearchMethod;
class OVSceneRender;
class OVScriptEngine;
// End of render results, text log and script hooks

// Scene-view context menu
class IsolateMenuAction;
class NormalsMenuAction;
class RenderMenu;
class SelectModeMenuAction;
class SnapMenuAction;
class TransCenterMenuAction;
class VisibilityFlagsMenu;
class WorldTransMenuAction;
// End of scene-view context menu

// Workspace panes
class LTDocument;
QT_BEGIN_NAMESPACE
class QSplitter;
QT_END_NAMESPACE
// End of workspace panes

// Project files and recent files
namespace LTOVNodes {
class OVNodeGraph;
} // namespace LTOVNodes
// End of project files and recent files

// Help, skins and the Script menu
class OVScript;
// End of help, skins and the Script menu

class OVScriptConsentPrompt;

class OVMainWindow : public QMainWindow, public VAZevir::StatusObserver, public ICoreHost
{
    Q_OBJECT

public:
    // Builds the whole window (the splash screen may be null: no start-up messages). The
    // application object, when given, is read once for the file the desktop asked to open
    // before the window existed. The window shows itself, maximised, once the event loop runs.
    // The workspace opens with workspacePanes panes (the program's 2 x 2; whoever builds windows
    // that nobody looks at, such as tests of the window's other parts, may ask for none, since
    // the OpenGL views are most of what building a window costs).
    static constexpr int DefaultWorkspacePanes = 4;
    OVMainWindow(QSplashScreen *splash, OVApplication *application,
        int workspacePanes = DefaultWorkspacePanes);
    ~OVMainWindow() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Paths handed to openAndSetupProject, in order; the project-file code appends each one, so
    // callers can tell that a file was asked for exactly once.
    const QStringList &projectOpenRequests() const { return m_projectOpenRequests; }

    // Project files (opens fileName into the root scene graph).
    void openAndSetupProject(const QString &fileName);

    // Workspace panes: a copy of the open pane editors in pane order.
    QList<LTDocumentEditor *> documentEditors() const { return documentEditorList; }
    void adjustWorkspaceWindows(int count, QMap<int, int> *paneTypes);
    void deleteWorkspaceEyeViews();
    void storeWorkspaceEyeViews(QMap<int, QBuffer *> *views);
    void loadWorkspaceEyeViews(QMap<int, QBuffer *> *views);
    void adjustUIForRendering(bool rendering);

    // Recent files.
    void updateRecentFileActions();

    // Transform modes: 0 select, 1 scale, 2 rotate, 3 move, 4 pivot.
    void onToolShortcutKey(int toolMode);

    // ICoreHost.
    QWidget *dialogParent() override;
    VAZevir::StatusObserver *statusObserver() override;
    void showStatusMessage(const QString &text, int ms) override;
    void sceneDrawingFollows() override;
    void addDebugText(const QString &text) override;
    void resetSRMTools() override;
    void updateSceneViewCursor() override;
    void settingsSelectorClicked(QAbstractButton *button) override;
    QAbstractButton *toolsSettingsSelector() override;
    void setPasteActionsEnabled(bool enabled) override;
    // The core calls this with nulls when a sub-tool has ended and its tool runs on: the tool
    // browser turns back to the tool's page and the status bar names the tool that runs.
    void adjustUIForTool(
        const LTOVNodes::ToolDescriptor *descriptor, LTOVNodes::ITool *tool) override;
    // The core's shortcut starts show the status container in the tool browser and start the
    // tool with the container of the browser's new panel (null without a panel).
    VAZevir::IParameterContainer *showParameterContainer(
        VAZevir::IParameterContainer *container) override;
    void templateHasBeenAddedOrUpdated(LTTemplate *templ) override;
    void templateHasBeenAddedOrUpdated(bool objects, LTTemplate *templ) override;
    // The core's scene changes and settings requests go on to the project browser.
    void updateObject(LTNGObject *object) override;
    void addMaterial(LTNGObject *object) override;
    void dynamicObjectSettingsFor(LTNGObject *object) override;
    // The node-graph editor's view rebuilds from its graph; the editor shows object's graph.
    void updateNodeGraphView() override;
    void setNodeGraphEditorObject(LTNGObject *object) override;
    IMaterialPreview *materialPreview() override;
    QGLWidget *sharedGlWidget() override;
    QMessageBox::StandardButton question(const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override;
    QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString &title,
        const QString &text, QMessageBox::StandardButtons buttons) override;
    QString chooseFile(FileChoice choice, const QString &caption, const QString &folder,
        const QString &filter) override;
    QString chooseImageFile(const QString &caption, const QString &folder,
        const QStringList &filters, const QString &fileTypeLabel, QString *selectedFilter) override;

public slots:
    // Status observer: forwarded to the progress dialog when there is one. operationStarted does
    // nothing; these operations cannot be cancelled.
    void started() override;
    void statusChanged(const QString &text) override;
    void operationStarted(double operationPercentShare) override;
    void completePercentChanged(double currentOperationPercent, double totalPercent) override;
    void completed() override;
    bool cancelationRequested() override;

    // Start-up completion, two seconds after construction: closes the splash screen, installs
    // missing basic content and asks the web service for the newest version and the scripts.
    // Runs once: a later call (the timer after an early one) does nothing.
    void finishSplashScreen();
    void productVersionRetrieved();
    void getScriptList();

    // Form actions bound by name.
    bool on_actionNew_triggered();
    void on_actionOpen_triggered();
    void on_actionSave_triggered();
    void on_actionSaveInc_triggered();
    void on_actionSaveAs_triggered();
    void on_actionExit_triggered();
    void on_actionCut_triggered();
    void on_actionCopy_triggered();
    void on_actionPaste_triggered();
    void on_actionPasteAsNew_triggered();
    void on_actionDelete_triggered();
    void on_actionMakeEditable_triggered();
    void on_actionGroup_triggered();
    void on_actionUngroup_triggered();
    void on_actionRender_triggered();
    void on_actionRenderPreviewQuality_triggered();
    void on_actionRenderFastQuality_triggered();
    void on_actionRenderNormalQuality_triggered();
    void on_actionRenderHighQuality_triggered();
    void on_actionRenderHighestQuality_triggered();
    void on_actionScriptSlot1_triggered();
    void on_actionScriptSlot2_triggered();
    void on_actionScriptSlot3_triggered();
    void on_actionScriptSlot4_triggered();
    void on_actionScriptSlot5_triggered();
    void on_actionShowScriptEditDialog_triggered();
    // Script menu "Language Editor...": opens the window's language editor, made on first use.
    void showLanguageEditor();
    void on_actionShowScriptShellDialog_triggered();
    void on_actionScriptDownload_triggered();
    void on_actionHelp_triggered();
    void on_actionNLPArtistGuide_triggered();
    void on_actionNLPUserGuide_triggered();
    void on_actionScriptReference_triggered();
    void on_actionQuickStartGuide_triggered();
    void on_actionTutorial_triggered();
    void on_actionAbout_triggered();
    void on_actionCheckForTemplates_triggered();
    void on_actionPreferences_triggered();
    void on_actionWorkspace1_triggered();
    void on_actionWorkspace2_triggered();
    void on_actionWorkspace3_triggered();
    void on_actionWorkspace4_triggered();
    void on_menuObject_aboutToShow();
    void on_menuScript_aboutToShow();

    // Handlers connected at construction.
    void actionLeftToolBarTriggered(QAction *action);
    void toolHasBeenActivated(
        const LTOVNodes::ToolDescriptor *descriptor, LTOVNodes::ITool *tool, bool isSubTool);
    void noToolActive();
    void srm_buttonClicked(QAction *action);
    void actionImportOBJ_triggered();
    void actionExportOBJ_triggered();
    void actionExportJson_triggered();
    void actionExportFBX_triggered();
    void actionExportSTL_triggered();
    void actionExportBIN_triggered();
    void workmode_actionTriggered(QAction *action);
    void activateHelpTag(const QString &tag);
    void openRecentFile();
    void openNewDocument();
    void saveImage();
    void renderingFinished();
    void modifiedStateChanged();
    void initObject(LTNGObject *object);
    void deinitObject(LTNGObject *object);
    void selectedObjectChanged(LTNGObject *object);
    void scriptDownloadReceived();
    void updateDefaultMaterialAdjectives();
    void textureHasBeenAllocated();

    // Renders (startRendering also serves the text-to-scene editors through ICoreHost).
    void startRendering() override;
    void renderTriggeredFromDocumentWindow(int quality);
    void cancelRender();

    // Browsers, storage folders and settings panels
public:
    void setupProjectBrowser();
    void setupObjectBrowser();
    void setupMaterialBrowser();
    void setupToolBrowser();
    void setupWidgets();
    // Appends "Language Editor..." to the Script menu.
    void setupLanguageEditorAction();
    void setupStorageLocations();
    void setupSettingSelectors();
    void setupViewMenu();
    // End of browsers, storage folders and settings panels

    // Project and template modes
public slots:
    void projectMode();
    void templateMode();
    void templateHasBeenSelected(LTTemplate *templ);
    void activateUIItem(int item);
    void resetWorkMode();
    void viewModeChanged();
    void on_tabWidget_currentChanged(int index);
    void viewMenuActionTriggered(QAction *action);

public:
    // The objects the core works on in template mode once a template is chosen: that
    // template's instance only.
    OVTemplateAccessor templateAccessor;

private:
    // Switches to project mode from template mode; out of template mode the window is in project
    // mode already, and switching again would rebuild the View menu and show the current
    // selection in every panel anew (before a reset that lets go of it, before every text).
    void leaveTemplateMode();
    // End of project and template modes

    // Scene objects, selection and window state
public slots:
    // The project browser moved object under newParent: one undoable drag and drop of the
    // object's graph into the new parent's graph, through the central node-graph editor's view.
    void moveObject(LTNGObject *object, LTNGObject *newParent);
    // A node-graph view's current node (null: none) goes to the node dock, to the project
    // browser for a focused Node Graph pane and to the timeline. Ignored while the core blocks
    // the scene windows or focus-out events.
    void selectedNodeChanged(LTNGNode *node);
    // The user picked a node: the "Nodes" page of the settings selector comes up.
    void userSelectedNodeChanged(LTNGNode *node);
    // The panels and the timeline let go of a node that is about to be deleted.
    void nodeAboutToBeDeleted(LTNodes::Node *node) override;
    // Work modes, transform actions, Node Graph panes, the tool browser and the left tool bar
    // follow the selected object (null: none); the selection label follows 50 ms later, by a
    // timer of this call's own.
    void adjustUI(LTNGObject *object) override;
    // The status bar's selection text ("Selection: None", "Selection: Camera" or "Selection:
    // <count> <word>") and the enabled state of Cut, Copy and Delete.
    void updateSelectionLabel();

public:
    // The scene-view context menu's "Show Normals" and "Isolate Selection": draw flag 0x10000,
    // or the core's isolate flag and draw flag 0x8000, on the scene views of the view panes
    // (types 0 to 7) only.
    void setShowNormals(bool on);
    void setIsolateSelection(bool on);
    // "Ovaldra 3D v1.6 - " + the base name of sceneName (no folder, nothing from the first dot
    // of the file name on) + "[*]", the place of the modified mark.
    static QString windowTitleFor(const QString &sceneName);

private:
    // Move, Rotate, Scale and Pivot follow the handle kinds of the subscribed tools (Pivot also
    // with rotate handles); all four are off when nothing can be transformed.
    void enableTransformActions(bool transformable);
    // Gives a scene view that a view pane takes up (a new one, or one of the pool) the draw flags
    // of "Show Normals" and "Isolate Selection" as they stand, which the panes shown already got
    // when they were switched.
    void showViewModesIn(LTSceneView *view) const;
    // Whether "Show Normals" is on.
    bool normalsShown = false;
    // End of scene objects, selection and window state

    // Graph-view edits as undo commands and custom library
public:
    // Connects the edit signals of a node-graph view (node added, deleted, linked, collapsed,
    // expanded, dragged, parameter changed, custom-library addition) to the slots below; the
    // connections live as long as the view.
    void applyGraphViewConnections(LTNGNodeGraphView *view);

public slots:
    // Each node edit becomes one command on the undo stack of the node's top-level graph (the
    // scene's stack for scene objects, a template graph's own stack in template mode); a
    // top-level graph that is not a scene graph or holds no stack falls back to the core's
    // scene stack. A node in no graph is ignored. view is used only by the connection command.
    void addNodeToGraphView(LTNGNodeGraphView *view, LTNodes::Node *node);
    // An object's graph, or the only node of an object's graph, goes as one object deletion;
    // any other node (also a sub-graph node without object) as one node deletion. The material
    // previews pause around it.
    void deleteNodeFromGraphView(LTNGNodeGraphView *view, LTNodes::Node *node);
    void nodeConnectionChangedInGraphView(
        LTNGNodeGraphView *view, LTNodes::Terminal *from, LTNodes::Terminal *to, bool connect);
    void collapseNodeInGraphView(LTNGNodeGraphView *view, LTNodes::Node *node);
    // Nothing for a node that is not a graph (there is nothing to expand).
    void expandNodeInGraphView(LTNGNodeGraphView *view, LTNodes::Node *node);
    // node moves into the graph target; moveObject calls it directly.
    void nodeDragAndDrop(LTNGNodeGraphView *view, LTNodes::Node *node, LTNodes::Node *target);
    // A node's parameters changed: its graph and the scene views update, a material template's
    // preview is marked dirty, the scene is marked modified.
    void nodeParameterChanged(LTNGNodeGraphView *view, LTNodes::Node *node);
    // A parameter panel's edit (buffer: the panel's state before it, taken over by the command)
    // on the core's scene stack.
    void addParamUndo(LTParam *param, QBuffer *buffer);
    // A dropped material template or default adjective applies to the selected object when it
    // can be deleted (not the camera); otherwise it is ignored.
    void addMaterialToGraphView(LTNGNodeGraphView *view, QString materialUuid);
    void addMaterialDefaultAdjectiveToGraphView(LTNGNodeGraphView *view, QString adjName);
    // The Node Graph panes rebuild, the core follows the changed graph, the scene is modified.
    void globalGraphChanged();
    void objectGraphChanged();
    void materialGraphChanged();
    // Appends one entry to the custom library in the settings ("customList" and the entry's
    // five keys), flushes them and adds the entry's row to every custom library browser.
    void addToCustomLibrary(
        QString name, QString path, int nodeCount, QByteArray data, bool isMaterial);
    // A browser stored a name or deleted an entry: every other custom library browser reads the
    // library again.
    void customLibraryNeedsSync(OVCustomBrowser *origin);
    // End of graph-view edits as undo commands and custom library

    // Tool bars, transform tools and work modes
public:
    // Adds to group one checkable action (parent parent) for every descriptor of tools whose
    // category starts with a work-mode prefix, in the order vertex, edge, face, object, pivot
    // and within one prefix in list order: text and status tip the descriptor's name, data its
    // uuid with braces, the mode's skin icon; the object-mode actions start checked.
    static void addWorkModeActions(QActionGroup *group, QObject *parent,
        const QList<const LTOVNodes::ToolDescriptor *> &tools);
    // Appends the texture allocator's actions, found in the paint editor's tools under
    // TextureAllocatorTool::UUID, to the Object menu with their status tips; nothing when that
    // tool is absent. The actions stay owned by, and connected to, their tool.
    void addTextureActions(const QMap<QString, Tool *> &paintTools);

    // The sub-menus of the form's Import and Export actions; owned by the window.
    QMenu *importMenu = nullptr;
    QMenu *exportMenu = nullptr;
    // The tool bar along the top of the window.
    QToolBar *mainToolBar = nullptr;
    // End of tool bars, transform tools and work modes

    // Tool activation and the left tool bar
public slots:
    // Refills the "Tools" tool bar with the tools of the graph's tool list that apply to the
    // selected objects (to the graph itself when nothing is selected), sorted by text; each tool
    // keeps one action for the window's lifetime in the core's tool-action map. A null graph
    // empties the bar.
    void displayLeftToolBarTools(LTNodes::NodeGraph *toolGraph);

private:
    // The tool browser and the "Tools" tool bar list the tools of the object's graph (the root
    // graph's for none); none while the core takes a whole scene out (see
    // OVCore::takingOutScene).
    void listTools(LTNGObject *object);
    // Owns the parameter containers that tool status functions made for the tools this window
    // started; a child made after the form, so it goes after every panel that may show one.
    OVToolContainerKeeper *toolContainerKeeper = nullptr;
    // A container keeper of the window whose releases first take the container off the handle
    // panel when it shows it.
    OVToolContainerKeeper *newContainerKeeper();
    // Deletes the kept containers that neither the running tool nor the tool browser's panel
    // uses (toolContainerKeeper exists).
    void releaseUnusedToolContainers();
    // The same once no ended tool is still to be deleted (after at most a few more events).
    void releaseUnusedToolContainersLater(int attempts = 3);
    // Set while noToolActive starts a tool: when the core drops that tool at once and reports
    // again that no tool is active, nothing is started a second time.
    bool startingToolByItself = false;
    // End of tool activation and the left tool bar

    // Render results, text log and script hooks
public slots:
    // Every Raytracing pane shows the core's image (view mode 0) or its alpha channel (view
    // mode 2), without rendering anew.
    void imageLayerSelected();
    void alphaLayerSelected();
    // A finished material preview goes to the project browser and the node-graph editor, which
    // copy what they keep; the image is the window's from the signal on and is deleted here.
    void materialPreviewRendered(LTNGObject *material, QImage *image) override;
    // One text line of a Raytracing pane into the current scene through the text-to-scene
    // editor, which answers the pane when done.
    void executeIncrementalNLPText(OVSceneRender *pane, QString text);
    // Appends an accepted line to the text log (which only grows) and gives every Raytracing
    // pane the whole log.
    void appendToTextLog(QString text);
    // Every Script Shell pane shows the name of the script engine's current graph again.
    void shellScriptExecuted();

public:
    // The object the text-to-scene editor builds from the template; null when none was made.
    LTNGObject *createNLPObject(LTTemplate *templ) override;
    // The new-scene action and the render start, for the text-to-scene editors.
    bool newScene() override { return on_actionNew_triggered(); }
    bool maybeSaveScene() override;
    void sceneLoaded() override;
    // Fetches the script of that name from the web service and installs it, blocking the caller
    // meanwhile. Sends nothing and returns at once unless the web client has a base address and
    // "Scripts::DownloadMissingIncludes" is true, and while another download waits or its
    // request has not finished. Each of the two requests (search, then download) is waited for
    // by a local event loop that excludes user input and ends when the request finishes or after
    // scriptRequestWaitLimitMs; a close request that arrives meanwhile is carried out once the
    // wait is over.
    void downloadScriptByName(const QString &name) override;
    // True while downloadScriptByName waits.
    bool scriptDownloadWaiting() const { return scriptDownloadInProgress; }
    // Writes bytes unchanged to the storage location + "/scripts/" + uuid (replacing an older
    // file) and then tells the script engine. Refused, with a warning and nothing written or
    // told, unless uuid is a braced uuid (isScriptFileUuid) and bytes a script document the
    // reader reads a script from (so that an error page or a cut transfer never replaces an
    // installed include); a failed write warns and tells nobody. True when the script was stored
    // and the engine (if any) told.
    bool installDownloadedScript(const QString &uuid, const QByteArray &bytes);
    // True for a non-null uuid in the braced 38-character form ("{8-4-4-4-12}", hex digits of
    // either case): the only server values that become script file names. The script file
    // format's own test (OVScriptFile::isScriptFileUuid).
    static bool isScriptFileUuid(const QString &uuid);
    // The uuid of the first hit of a finished search whose name equals name exactly; empty
    // when no hit does. Leaves the search's cursor at the end or on that hit.
    static QString exactMatchUuid(AbstractSearchMethod &search, const QString &name);

    // The longest wait for one web request of a script download.
    int scriptRequestWaitLimitMs = 60000;

private:
    // Sends request through the web client and runs a local event loop (user input excluded)
    // until it emits finished() or the wait limit passes; true when it finished.
    bool sendScriptRequestAndWait(AbstractApiMethod *request);

    // Cleared when a download starts, set by scriptDownloadReceived.
    bool scriptDownloadDone = true;
    bool scriptDownloadInProgress = false;
    // Set by the first finishSplashScreen.
    bool startUpFinished = false;
    // End of render results, text log and script hooks

    // Scene-view context menu
public:
    // The menu brought up to date with the core: "Make Editable" appended at the end while the
    // Object menu enables it (and taken out while it does not), the select modes, transform
    // centres (shown only while a transform tool is active), snapping, world space and the
    // visibility flags refreshed, the render submenu bound to the focused scene view (if any).
    // The window keeps the menu; the core pops it up.
    QMenu *contextMenu() override;

    // The entries of viewportMenu that mirror the core's and the window's state; all owned by
    // the window through Qt parents.
    SelectModeMenuAction *selectModeActions[3] = {nullptr, nullptr, nullptr};
    QAction *transformCenterSection = nullptr;
    TransCenterMenuAction *transformCenterActions[4] = {nullptr, nullptr, nullptr, nullptr};
    SnapMenuAction *snapAction = nullptr;
    WorldTransMenuAction *worldTransformAction = nullptr;
    VisibilityFlagsMenu *visibilityFlagsMenu = nullptr;
    RenderMenu *renderMenu = nullptr;
    NormalsMenuAction *normalsAction = nullptr;
    IsolateMenuAction *isolateAction = nullptr;
    // End of scene-view context menu

    // Tool options in the context menu
public:
    // A new ToolMenuManager that puts the container's check boxes, choice lists and group boxes at
    // the top of viewportMenu, with this window as parent of its actions; null for a null
    // container. The caller (the core) owns it and deletes it before the container goes.
    QObject *insertToolMenuItems(VAZevir::IParameterContainer *container) override;
    // End of tool options in the context menu

    // Render commands
public slots:
    // "Ultra" opens a modal render window that renders at once at quality 5, as "Preview" to
    // "Highest" do at 0 to 4.
    void on_actionRenderUltraQuality_triggered();

private:
    // A modal render window that renders at quality at once, registered with the core in place
    // of the window registered before (the background renders are not told). The core's
    // deleteRenderWindow unregisters and deletes it once it is closed; the modeless render
    // window, when open, is registered again then.
    void runQualityRenderWindow(int quality);
    // End of render commands

    // Clipboard and delete commands
public slots:
    // Runs the tool with that uuid (text, braces optional) from the root scene graph's tool list
    // on the selected objects, as a sub-tool when isSubTool is true, with the tool's own
    // parameters. Nothing when nothing is selected or no tool has the uuid.
    void applyToolOfUuid(QString toolName, bool isSubTool);
    void applyToolOfUuid(QString toolName);

public:
    // Pastes every copy buffer as new objects ("Copy of " + name), into the group of the selected
    // object when it sits in one, else at the top level, and selects them; one undo step when
    // something was pasted. Buffers that do not load are skipped.
    void internalPaste();
    // End of clipboard and delete commands

    // Workspace panes
    // The workspace is a grid of panes (LTDocumentEditor around an OVDocument) in splitters
    // inside ui.centralSplitter. A pane's position is its index in documentEditorList; the type
    // and the eye view recorded per position live in viewTypes and workspaceEyeViews. Content
    // widgets are pooled per kind and move between panes; panes that close wait in closedEditors
    // for reuse. Pane types are OVDocument::Type values passed as int.
public:
    // ICoreHost: the documents of the open panes, in pane order.
    QList<IWorkspacePane *> workspacePanes() const override;
    // A content widget for the type nobody holds, the first free one of its pool in creation
    // order, else a new one; null for a type outside 0 ... 11.
    QWidget *getAvailableDocumentWidget(int type);
    // A new content widget of the type's kind, wired to the window and appended to its pool;
    // parentless (the pane's document adopts it). Null for a type outside 0 ... 11.
    QWidget *createNewDocumentWidget(int type);
    // Appends a pane of the type (a closed pane is reused, oldest first), moves a maximization
    // to it and, with relayOut, lays the panes out again. The type is not recorded.
    void openNewDocument(int type, bool relayOut);
    // Gives the pane the type: a widget of the right kind stays (a scene view only changes its
    // view type), any other is swapped for a free one of the kind. Unless dontLogTypeChanges,
    // the type is recorded for the pane's position.
    void typeChangeRequested(LTDocumentEditor *editor, int type, bool dontLogTypeChanges);
    // Closes the open pane showing document (kept for reuse with its content); positions
    // behind it move down, the records are not renumbered.
    void closeDocument(LTDocument *document, bool relayOut);
    // Lays the open panes out: a maximized pane alone, else 1, 2 stacked, 3 as one over two,
    // 4 and more in columns of synchronised rows; the empty-workspace widget when none is open.
    void relayoutEditors();
    // Every widget of the splitter gets the same share of max(widget count, sum of sizes).
    void balanceSplitter(QSplitter *splitter);
    void balanceSplitters(const QList<QSplitter *> &splitters);
    // Pointers to the workspace's pane count and position records.
    void getCurrentViewAttributes(int **windows, QMap<int, int> **sceneTypes);
    // The sizes of every splitter of the layout, top level first, each followed by its own
    // splitter children, under keys 0, 1, 2 ...
    void storeDocumentSplitterSizeList(QMap<int, QList<int>> *documentSplitters);
    // Deletes every buffer of the map and empties it; the no-argument form does so for the
    // window's own eye views.
    void deleteWorkspaceEyeViews(QMap<int, QBuffer *> *views);
    // Deletes every pane the workspace made (open, closed or hidden behind a maximized pane)
    // with the content widgets they hold, and the empty-workspace widget while it is out of the
    // layout. The destructor calls it while the core still exists, since scene views need it.
    void deleteWorkspacePanes();

public slots:
    // The user chose a type in the type combo of the pane that sent the signal.
    void documentComboBoxChanged(int index);
    // The title-bar buttons of the pane that sent the signal.
    void helpRequestedFromSendingEditor();
    void maximizeSendingEditor();
    void closeSendingEditor();

private:
    // The workspace with count panes, the count kept for later mode changes.
    void switchWorkspace(int count);

public:
    // Content widgets per kind, in creation order; they never shrink. Each widget is a child of
    // the pane that last held it.
    QList<QWidget *> sceneViewPool;
    QList<QWidget *> nodeGraphPool;
    QList<QWidget *> uvPaintPool;
    QList<QWidget *> raytracingPool;
    QList<QWidget *> scriptShellPool;
    // Closed panes waiting for reuse, oldest first; parentless.
    QList<LTDocumentEditor *> closedEditors;
    // Content widgets held by a pane's document (also by a closed pane's).
    QList<QWidget *> widgetsInUse;

private:
    // Every pane the workspace made, for deleteWorkspacePanes.
    QList<LTDocumentEditor *> workspacePanesMade;
    // End of workspace panes

    // Keys, work modes and transform-tool switching
public slots:
    // Space: the next enabled work mode after the checked one, wrapping round to the first; the
    // checked one is never triggered again. Nothing while no work mode is checked.
    void workmode_toggle();
    // Locking a selected object ends the running tool and turns the manipulator off; unlocking it
    // starts Object Mode again on that object when its last node is a transform node. Objects
    // that are not selected change nothing.
    void objectLockStatusChanged(bool locked, LTNGObject *object);
    // A new object from the template at the origin, resting on the ground; ignored in template
    // mode.
    void instantiateObjectTemplateAtCenter(LTTemplate *templ);
    // True while the tool panel shows a tool in progress: Undo and Redo are off. False gives each
    // back exactly when the undo group can undo, respectively redo.
    void disableUndoRedo(bool disable);

private:
    // Owns the parameter containers handed out for the work-mode and Object Mode tools started
    // here, until neither the core nor the tool browser refers to them; made on first use, after
    // the form, so it goes after every panel that may show one.
    OVToolContainerKeeper *workModeContainerKeeper = nullptr;
    // End of keys, work modes and transform-tool switching

    // Project and interchange commands
public:
    // ICoreHost: runs the online template database dialog modally (Update Templates...).
    void openTemplateDatabase() override;
    // A row of the table of model exports (ovmainwindow_commands.cpp).
    struct InterchangeExport;

private:
    // One model export of the File menu's Export sub-menu, as its row of the export table says.
    void runExport(const InterchangeExport &row);
    // Owns the parameter containers that the status functions of the import and export tools
    // hand out, until the core no longer runs a tool with them; made on first use, after the
    // form, so it goes after the core and every panel.
    OVToolContainerKeeper *interchangeContainerKeeper = nullptr;
    OVToolContainerKeeper *interchangeKeeper();
    // End of project and interchange commands

    // Project files and recent files
public slots:
    // Writes the root scene graph with the tracer and snap settings and the render range to
    // fileName (".ovg" appended unless it ends so in any case), compressed unless
    // "General::DontCompressProjectFiles" is true. An empty fileName asks for a file. True when
    // the file was written whole: the scene is then named after it, marked unmodified and saved,
    // and the file heads the recent list. A failed write warns and returns false with the file,
    // the scene's name and flags, the recent list and the undo history as they were.
    bool saveNodeGraph(LTOVNodes::OVNodeGraph *graph, QString fileName);
    // Reads fileName (an empty one asks for a file) and, only when it reads, decodes and parses,
    // resets the scene (clear(true): it may ask to save) and loads the file into graph. A file
    // that cannot be read warns, with the reason, and leaves the scene untouched.
    void openNodeGraph(LTOVNodes::OVNodeGraph *graph, QString fileName);
    // Asks whether to save the modified scene: true to go on (saved, or discarded), false to stop
    // (Cancel, or the save did not happen).
    bool maybeSaveNodeGraph();
    // Puts fileName at the head of the setting "recentFileList" (no duplicates, at most five)
    // and renews the recent-file actions.
    void addFileToRecentFileList(const QString &fileName);

public:
    // True while a project file is read or written: its progress dialog processes events, and
    // another Open, Save (any kind), New or Close reaching the window meanwhile would take the
    // scene apart under the running load or store. Those are refused with one status-bar
    // message (projectBusyText) while it is set.
    bool projectFileBusy() const { return projectFileBusyFlag; }
    static QString projectBusyText();

private:
    // Whether to refuse a project command now: true, with the status-bar message, while a
    // project file is read or written.
    bool refuseWhileProjectFileBusy();
    bool projectFileBusyFlag = false;
    // End of project files and recent files

    // Scene reset and shutdown
public slots:
    // Empties the scene before a new scene or a project is loaded: switches to project mode,
    // asks to save a modified scene, then takes the objects, materials, nodes, keyframes, traced
    // pictures and background references away. The scene's objects go whole, to be deleted in
    // slices between the interface's events, except while the window closes (then they are
    // deleted at once). closeOV true (a project is loaded, or the window closes) resets the
    // tracer settings (ITracer::setDefaults) and keeps the render range; false (a new scene) then
    // sets the empty scene up as the one the program starts with
    // (OVCore::setUpNewScene: settings with the procedural sky, camera, render range 0 .. 99
    // step 1). False, with only the switch to project mode done, when the user keeps the scene
    // (Cancel) or the save asked for fails. The scene's name and its modified and saved flags
    // are the caller's.
    bool clear(bool closeOV = false);

private:
    // Set while closeEvent empties the scene: what goes is deleted at once.
    bool windowClosing = false;

public:
    // The slice of the close's waits for renders: each round sets the cancel code again and waits
    // this long on the core's render thread, or runs events this long while background renders
    // are still listed.
    static constexpr int shutdownWaitSliceMs = 20;
    // End of scene reset and shutdown

    // Image sequence dialog
private slots:
    // Runs the image sequence dialog over the main core, modally (no menu holds the action).
    void on_actionSaveSequence_triggered();
    // End of image sequence dialog

    // Help, skins and the Script menu
public slots:
    // Stores the triggering skin action's folder name under "General::CurrentTheme" and says that
    // the skin changes at the next start; the running window keeps its skin.
    void viewMenuActionSkinTriggered();
    // Runs the script's own dialog modally, then brings the interface up to date with the scene;
    // nothing for a null script.
    void executeScript(OVScript *script);
    // The script-list request finished: counts its new or updated scripts into the status bar.
    void scriptListReceived();
    // The scene context menu, brought up to date, runs at globalPos.
    void showContextMenu(QPoint globalPos);

public:
    // What the two start-up replies lead to: the new-version notice when the reply's version is
    // newer than this program's, and the status-bar count of new or updated scripts (none for an
    // empty reply). The request slots hand their requests' replies here.
    void handleProductVersionReply(const QVariantMap &reply);
    void handleScriptListReply(const QVariantMap &reply);

    // Starts the desktop's browser on a URL; true when it was started (QDesktopServices::openUrl).
    // Tests put their own in its place, so that none starts a browser: setOutsideBrowser returns
    // the one before, and an empty one puts the desktop's back. Process-wide.
    using OutsideBrowser = std::function<bool(const QUrl &)>;
    static OutsideBrowser setOutsideBrowser(OutsideBrowser browser);

private:
    // A new help window over the collection, opened at the page of startIdentifier; each call
    // opens one more, deleted when it is closed.
    void openHelpWindow(
        const QString &title, const char *collectionFile, const QString &startIdentifier);
    // The page at relativePath in the resources folder (Quick Start Guide, Tutorial, Script
    // Reference), in the outside browser, or in a help window of its own (titled title) when the
    // browser cannot be started. A page whose file is missing is not handed on: a warning names
    // it and its path.
    void openLocalPage(const QString &title, const QString &relativePath);
    // End of help, skins and the Script menu

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Construction steps built by the tool-bar code: the two left tool bars and their groups,
    // the transform tools, the Import and Export sub-menus, undo and redo, the work-mode
    // actions, the main tool bar, the tips and icons of the form's actions, the viewport
    // context menu and the paint editor's texture actions.
    void setupLeftToolBars();
    void setupTransformTools();
    void setupImportExportMenus();
    void setupUndoRedo();
    void setupWorkModes();
    void setupMainToolBar();
    void setupActionTipsAndIcons();
    void setupViewportMenu();
    void setupTextureActions();

    // The viewport layout from the settings "SceneView::View1" .. "SceneView::View4".
    void readViewTypes();

public:
    // The form of the window (actions, menus, the central area).
    Ui_OVMainWindow ui;

    // Browsers, storage folders and settings panels
    OVProjectBrowser *projectBrowser = nullptr;
    OVToolBrowser *toolBrowser = nullptr;
    OVObjectBrowser *objectBrowser = nullptr;
    OVMaterialBrowser *materialBrowser = nullptr;
    OVScriptBrowser *scriptBrowser = nullptr;
    QWidget *componentBrowser = nullptr; // never created
    OVDebugWindow *debugWindow = nullptr;
    OVProgressDialog *statusProgressDialog = nullptr;
    QButtonGroup *settingsSelectorGroup = nullptr;
    QToolButton *toolsSelectorButton = nullptr;
    OVUVPaintDock *uvPaintDock = nullptr;
    LTParam *renderSettingsPanel = nullptr;
    LTParam *animationSettingsPanel = nullptr;
    LTParam *worldSettingsPanel = nullptr;
    OVNodeGraphEditorDock *nodeGraphEditorDock = nullptr;
    // The custom library browsers: the node dock's "Custom" tab and the material browser's page.
    QList<QPointer<OVCustomBrowser>> customBrowsers;
    QLabel *activeToolLabel = nullptr;
    QLabel *selectionLabel = nullptr;
    OVSceneDrawingProgress *sceneDrawingProgress = nullptr;
    // The selector bar (the content of rightDock) and its mode row's "P" and "T" buttons.
    QWidget *settingsSelectorWidget = nullptr;
    QToolButton *projectModeButton = nullptr;
    QToolButton *templateModeButton = nullptr;
    LTParam *snapSettingsPanel = nullptr;
    QUndoView *historyView = nullptr;
    // The content of settingsDock; its widget's layout holds the shown panel.
    QScrollArea *settingsScrollArea = nullptr;
    // The panel shown in the side panel, or null.
    QWidget *currentSettingsPanel = nullptr;
    // The View menu's Skin sub-menu; each rebuild of the View menu replaces it.
    QMenu *viewSkinMenu = nullptr;
    // End of browsers, storage folders and settings panels

    OVPseudoDockWidget *debugDock = nullptr;
    QWidget *centralFirstWidget = nullptr;
    LTDocumentEditor *maximizedEditor = nullptr;
    QList<LTDocumentEditor *> documentEditorList;
    int workspaceWindowCount = DefaultWorkspacePanes;
    QMap<int, int> viewTypes;
    QMap<int, QBuffer *> workspaceEyeViews;

    OVCore *core = nullptr;
    // The material preview thread the window made, owned; stopped and deleted by the shutdown.
    OVMaterialPreview *ownMaterialPreview = nullptr;
    // The material preview the window and its core use: the window's own unless another was put
    // in its place, which the window then owns.
    IMaterialPreview *materialPreviewThread = nullptr;
    QDockWidget *rightDock = nullptr;
    OVPseudoDockWidget *settingsDock = nullptr;
    QUndoGroup undoGroup;

    QToolBar *transformToolBar = nullptr;
    QToolBar *toolsToolBar = nullptr;
    QActionGroup *transformToolGroup = nullptr;
    QActionGroupEx *leftToolBarGroup = nullptr;
    QAction *selectAction = nullptr;
    QAction *moveAction = nullptr;
    QAction *rotateAction = nullptr;
    QAction *scaleAction = nullptr;
    QAction *pivotAction = nullptr;
    QActionGroup *workModeGroup = nullptr;
    QAction *recentFileActions[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};

    QSplashScreen *splash = nullptr;
    // The question before downloaded code runs, asked over this window while it exists.
    std::unique_ptr<OVScriptConsentPrompt> consentPrompt;
    QGLWidget *sharedGLWidget = nullptr;
    QStringList textLog;
    OVWordstage *wordstageBrowser = nullptr;
    QAction *actionLanguageEditor = nullptr;
    OVLanguageEditorWindow *languageEditorWindow = nullptr;
    QMenu viewportMenu;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;
    bool templateModeActive = false;
    QActionGroup *viewMenuGroup = nullptr;
    int cursorModifierMode = 0;

    ApiInteractor apiInteractor;
    WDSGProductVersion productVersionRequest;
    DownloadOVScriptListMethod scriptListRequest;
    DownloadOVScriptXMLContentMethod scriptContentRequest;
    bool previewMeshesEnabled = false;

private:
    QStringList m_projectOpenRequests;
};
