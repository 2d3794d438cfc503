#pragma once

#include <functional>
#include <memory>

// The application core: the owner of one scene. Its implementation is split by concern:
// ovcore.cpp (construction, destruction, camera, the new scene's set-up, parameter changes,
// naming, clearing, the GL format, progress dialogs, scene-window refreshes), ovcore_objects.cpp
// (object list and selection), ovcore_sync.cpp (keeping the objects in step with the scene graph),
// ovcore_render.cpp (the render thread and the refreshes around renders), ovcore_snap.cpp (the
// snap and background-reference settings), ovcore_templates.cpp (template instantiation,
// material application and the scene-windows block), ovcore_input.cpp (viewport input dispatch,
// subscribers, handle modes, deleting the selection), ovcore_tools.cpp (tool activation and the
// tool callbacks), ovcore_uvpainting.cpp (the paint editor's painters of the selection and new
// textures), ovcore_snappoints.cpp (point snapping), ovcore_picking.cpp (picking, click
// and brush selection) and ovcore_areaselect.cpp (rectangle and lasso selection),
// ovcore_background.cpp (the queue of background instances and the dialogs the core points to),
// ovcore_imagesave.cpp (saving render images, the frame stamp), ovcore_backref.cpp (the textures
// and placement of the views' background pictures).

#include "ltf_core.h"
// Complete, so that LTNGObject pointers in the signals are known to the meta-type system
// (queued connections and signal spies).
#include "ltf_ngobject.h"
#include "ltf_tracercallback.h"
// Complete, so that templateContainer() can answer the store as its own type.
#include "ovtemplatecontainer.h"

#include "ltn_nodepublisher.h"
#include "lton_eventdispatcher.h"
#include "lton_tool.h"
#include "ltu_params_container.h"
#include "ltu_vector.h"

#include <QElapsedTimer>
#include <QFlags>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QVector>

#include <cstddef>

QT_BEGIN_NAMESPACE
class QAction;
class QBuffer;
class QDomDocument;
class QDomElement;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QGLFormat;
class QGLWidget;
class QProgressBar;
class QUndoStack;
class QWidget;
QT_END_NAMESPACE

class ICoreHost;
class IMaterialPreview;
class IRenderWindow;
class ISceneView;
class OVCoreAccessor;
class OVHeldScene;
class OVNLPExtensionEngine;
class OVProgressDialog;
class OVScriptEngine;
class OVSceneRelease;
class OVWebUtilities;
class PaintTool;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {
class OVNodeGraph;
struct ToolDescriptor;
} // namespace LTOVNodes

namespace VAZevir {
class Parameter;
class StatusObserver;
} // namespace VAZevir

// The core of one scene. It owns the tracer with its root scene graph, the render image, the
// undo stack, its own objects accessor, the snap and background-reference settings, the active
// tool and the copy buffers; it deletes the scene objects still listed when it is destroyed. The
// main window (the host) is borrowed and outlives the core; a core without a host (a UI-less
// core, for background renders and icons) never touches a widget. The script engine is made on
// first use (scriptEngine()). Services of later subsystems (language extensions, web utilities,
// paint editor, UV painter factory, template store) are null until they exist; every use is
// guarded.
//
// Threading: the object lives on the interface thread; its QThread runs one render per run on the
// render thread. Progress and finish reports come back through queued signals. The recursive core
// mutex is taken by the snap-settings update, the viewport input handlers, the selections and the
// handle-mode, transform-centre, world-space and selection-mode changes.
//
// As event dispatcher the core borrows its subscribers (they unsubscribe before they go). A
// subscriber or tool may unsubscribe, or be ended, while the core is calling it: the dispatch
// loops re-read the live list at every step and never call a removed record, and a tool ended
// during a dispatch is deleted only when the outermost core entry point returns (DispatchScope).
class OVCore : public LTCore,
               public LTNodes::NodeSubscriber,
               public LTOVNodes::IToolCallback,
               public LTOVNodes::IEventDispatcher
{
    Q_OBJECT
    Q_PROPERTY(int width READ width)
    Q_PROPERTY(int height READ height)

public:
    // The values the snap parameters are bound to ("Snap" container).
    struct SnapValues
    {
        int snapEnable = 0;
        int snapToGrid = 1;
        int snapGridStep = 0; // 0 Auto, 1 Custom
        float snapGridStepCustom = 1.0f;
        int snapToCorners = 1;
        int snapToCenters = 1;
        int snapAlign = 1;
        float snapMaxDist = 5.0f;
        int snapAngleStep = 0; // degrees; 0 No
        int snapToVertices = 1;
    };

    // One background reference picture (front, top or left): its file, its placement (bound to
    // the snap container's parameters) and its OpenGL texture (0: none).
    struct BackgroundReference
    {
        QString fileName;
        LTCore::BackgroundRefParams params;
        bool textureValid = false;
        unsigned textureId = 0;
    };
    enum BackgroundReferenceSlot { FrontReference = 0, TopReference = 1, LeftReference = 2 };

    // The frames of a background instance, set by the render window before its first run.
    struct BackgroundInstanceFrames
    {
        int start = 0;
        int current = 0;
        int end = 0;
        int step = 0;
        int continuousFrame = 0;
        bool isSequence = false;
        QString sequenceFileName;
        int sequenceTime = 0; // ms rendered so far
        // How the frames of a sequence are written, fixed when the job is queued: the layer
        // ("Image", "Image + Alpha" or "Alpha"), the writer format and its quality.
        QString sequenceLayer;
        QByteArray imageFormat;
        int imageQuality = 100;
        // The queue started a frame whose finish report the core has not taken yet (it arrives
        // queued, after the thread may have ended).
        bool frameUnreported = false;
    };

    // mainWindow may be null: a UI-less core.
    explicit OVCore(ICoreHost *mainWindow);
    ~OVCore() override;

    // The folder node libraries are loaded from: the setting "General::NodePluginFolder" (a
    // relative path is taken from the executable's folder), by default <executable
    // folder>/nodeplugins; always absolute.
    static QString nodePluginFolder();

    ICoreHost *mainWindow() const { return m_mainWindow; }
    // The host seen as a progress observer; null without a host.
    VAZevir::StatusObserver *globalStatusObserver() const;

    // --- Naming and state -----------------------------------------------------------------------
    QString name() const { return m_name; }
    // The name becomes path without its complete suffix and without one trailing dot; the folder
    // part stays.
    void setName(QString path);
    // The project file that the path given to setName names, which Save writes: the path itself
    // when it ends in ".ovg" (in any case), else the path with ".ovg" for its last suffix. The
    // name alone would lose what lies between dots (house.v2.ovg is named house) and the case.
    QString fileName() const { return m_fileName; }
    bool isModified() const { return m_modified; }
    // Stores the flag and always emits modifiedStateChanged.
    void setModified(bool modified);
    // Counts the times the scene was marked modified: a step that runs the events while it works
    // (a save) tells by it whether the scene changed meanwhile.
    quint64 modificationCount() const { return m_modificationCount; }
    bool hasBeenSaved() const { return m_hasBeenSaved; }
    void setHasBeenSaved(bool saved) { m_hasBeenSaved = saved; }
    // While one is held the history stays whole when the scene turns unmodified (the window
    // otherwise clears the history of a scene that is saved or new): a scene put aside and given
    // back, and an undo step that swaps whole scenes, keep the history they came with. Nests.
    class HistoryHold
    {
    public:
        explicit HistoryHold(OVCore *core);
        ~HistoryHold();
        HistoryHold(const HistoryHold &) = delete;
        HistoryHold &operator=(const HistoryHold &) = delete;

    private:
        OVCore *m_core;
    };
    // Whether the history stays whole although the scene is unmodified: while a hold is held, and
    // after it for as long as a scene turned unmodified under it stays so. An undo back to a new or
    // saved scene leaves it unmodified, and its redo steps stay until the scene changes (a step
    // then replaces them) or is saved, opened or made new.
    bool keepsHistory() const { return m_historyHolds > 0 || m_unmodifiedUnderHold; }
    // Deletes a scene that has left this core (taken out whole and not to come back) in slices
    // between the interface's events, then gives the memory back; at once while the core is being
    // destroyed. Whether one is still being deleted.
    void releaseInSlices(std::unique_ptr<OVHeldScene> scene);
    bool sceneReleasePending() const;
    // While items is set, the graph editors' items of nodes that leave the scene go onto it
    // instead of being deleted: a scene taken away whole deletes them later, with its nodes.
    void setRetiredNodeItems(QList<QPointer<QObject>> *items) { m_retiredNodeItems = items; }
    // Whether a whole scene is leaving the core (its selection let go, its tool ended): the window
    // then lists no tools (each tool's state over the scene that goes would search thousands of
    // nodes, for a list dropped a moment later) until the take lists them for the scene left.
    bool takingOutScene() const { return m_takingOutScene; }
    void setTakingOutScene(bool taking) { m_takingOutScene = taking; }

    // The render size (600 x 400 at first, then the camera's pixel size).
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setWidth(int width) { m_width = width; }
    void setHeight(int height) { m_height = height; }

    // Finds the scene camera in the tracer's graph; with reset, puts it at (0, -5, 2) and gives
    // it the core's render size. Registers the core's parameter callback on the camera once.
    void initCamera(bool reset);
    // Forgets the camera node (it went away).
    void invalidateCamera() { m_camera = nullptr; }
    // Gives the scene of the tracer's graph what a new scene starts with: every render, world,
    // background and ground setting of the tracer at its default (also those the tracer's own
    // setDefaults keeps: the sky's tints and clouds, the background's transparency, the ground),
    // the procedural sky as environment light, a camera (the tracer gives a graph without one a
    // new one) at its start place with the core's render size, and the render range
    // NewSceneRangeStart .. NewSceneRangeEnd step NewSceneRangeStep. Objects, name and flags
    // are the caller's. The main window sets up the scene it starts with here, and File > New the
    // scene it has emptied, so that both are the same scene.
    void setUpNewScene();
    // The scene's settings as a project file stores them beside the root graph, into its root
    // element: the tracer's render and world settings, the snap settings and the render range.
    void storeSceneSettings(QDomDocument &document, QDomElement &root);
    // Reads a project's document element into the emptied scene as File > Open does, after the
    // reset: the root graph's nodes (the graph emptied first) with their view state, the render
    // range when it is given, the camera, the tracer's and the snap settings; then the scene
    // objects are made and the scene is renewed. The host is told (sceneLoaded) so that its
    // panels show the settings read. The name and the flags are the caller's; false when the
    // graph did not load (what loaded stays). createdObjects (may be null) gets the objects made;
    // progress (may be null, borrowed) shows the load's progress.
    bool loadScene(const QDomElement &root, QList<LTNGObject *> *createdObjects = nullptr,
        OVProgressDialog *progress = nullptr);
    // loadScene with a scene taken out of this core earlier put back instead of nodes read: root
    // gives the root graph's own state and the scene's settings (its node list is empty), nodes
    // are the root graph's nodes as they were taken out (in their order, with their uids and
    // links), objects the scene objects of those graphs as the core listed them, and nextUid the
    // root graph's next uid then. Nothing is copied: the nodes and objects are the core's again.
    bool loadSceneAround(const QDomElement &root, const QList<LTNodes::Node *> &nodes,
        const QList<LTNGObject *> &objects, int nextUid);
    // The core's reaction to a change of a snap, render-setting or camera parameter (null: all of
    // the snap settings).
    void paramChanged(VAZevir::Parameter *parameter);
    // Empties the material list (objects not deleted) and deletes every listed object; the scene
    // is marked modified when at least one object went.
    void clear();
    // The OpenGL format of the views, from the settings "OpenGL::AliasingSamples" and
    // "OpenGL::AntiAliasing".
    QGLFormat getGlFormat() const;
    // A new progress dialog (bar shown) parented to the host with text as status line (when not
    // empty); the caller owns it. Null for a UI-less core, which shows no dialog.
    VAZevir::StatusObserver *getProgressDialog(const QString &text) override;
    // The template storage folder.
    QString getStorageLocation() const;

    // --- Owned services and lists ---------------------------------------------------------------
    // The core's script engine, made at the first call: every use asks here. A core with a host
    // makes it at construction (the window's script menus, shortcut slots and tools use it from
    // the start); a window-less core (a background render job, an icon render, a preview) makes
    // it only when a script is to run in it, so that a core that runs none neither builds an
    // engine nor reads the scripts folder. Made on the core's own (interface) thread only: asked
    // first from another thread, it answers null with a warning.
    OVScriptEngine *scriptEngine();
    // Whether the script engine has been made; makes none.
    bool hasScriptEngine() const { return m_scriptEngine != nullptr; }
    OVNLPExtensionEngine *nlpExtensionEngine() const { return m_nlpExtensionEngine; }
    PaintTool *paintTool() const { return m_paintTool; }
    // The uploads to the online database; never null, made in the constructor for every core.
    OVWebUtilities *webUtilities() const { return m_webUtilities; }
    QMap<const LTOVNodes::ToolDescriptor *, QAction *> &getToolActions() { return m_toolActions; }
    QList<QImage> &renderHistory() { return m_renderHistory; }
    QList<OVCore *> &backgroundInstances() { return m_backgroundInstances; }
    BackgroundInstanceFrames &backgroundInstanceFrames() { return m_backgroundInstanceFrames; }
    QList<LTNGObject *> getMaterialList() const { return m_materialList; }
    // Removes every occurrence of object from the material list.
    void removeMaterial(LTNGObject *object);

    // The host's material preview and shared OpenGL widget; null without them.
    IMaterialPreview *materialPreview() const;
    QGLWidget *getSharedGlWidget() const;

    // --- Borrowed objects and switches ----------------------------------------------------------
    // Another core's template store (not owned); null lets go of it. A core keeps the store it
    // made itself (and deletes it) whatever is set here. A plain template list serves the
    // template lookups only: templateContainer() then answers null.
    void setExternalTemplaceContainer(OVTemplateContainer *container)
    {
        m_templateContainer = container;
        m_templateStore = container;
    }
    void setExternalTemplaceContainer(LTTemplateContainer *container)
    {
        m_templateContainer = container;
        m_templateStore = nullptr;
    }
    void setExternalTemplaceContainer(std::nullptr_t)
    {
        m_templateContainer = nullptr;
        m_templateStore = nullptr;
    }
    void setExternalSceneView(ISceneView *view) { m_externalSceneView = view; }
    ISceneView *externalSceneView() const { return m_externalSceneView; }
    // Takes the bar (range set to 0..100) for render progress; null lets go of it.
    void setExternalProgressBar(QProgressBar *bar);
    void setAlphaMode(bool alpha) { m_alphaMode = alpha; }
    bool alphaMode() const { return m_alphaMode; }
    void setIsolatedSelection(bool isolated) { m_isolatedSelection = isolated; }
    bool isolatedSelection() const { return m_isolatedSelection; }
    void setBlockFocusOutEvents(bool block) { m_blockFocusOutEvents = block; }
    IRenderWindow *renderDialog() const { return m_renderDialog; }
    void setRenderDialog(IRenderWindow *dialog) { m_renderDialog = dialog; }
    QWidget *scriptEditDialog() const { return m_scriptEditDialog; }
    void setScriptEditDialog(QWidget *dialog) { m_scriptEditDialog = dialog; }
    QWidget *scriptShellDialog() const { return m_scriptShellDialog; }
    void setScriptShellDialog(QWidget *dialog) { m_scriptShellDialog = dialog; }

    // --- Tool state -----------------------------------------------------------------------------
    LTOVNodes::ITool *currentTool() const override { return m_tool; }
    LTOVNodes::ITool *currentSubTool() const override { return m_subTool; }
    const LTOVNodes::ToolDescriptor *currentToolDescriptor() const { return m_toolDescriptor; }
    const LTOVNodes::ToolDescriptor *currentSubToolDescriptor() const
    {
        return m_subToolDescriptor;
    }
    VAZevir::IParameterContainer *currentToolParameterContainer() const
    {
        return m_toolParameterContainer;
    }
    QString lastActiveToolUuid() const { return m_lastActiveToolUuid; }
    // Whether a dispatch runs or tools ended during one are still to be deleted: such a tool may
    // use its parameter container until it goes.
    bool endedToolsPending() const
    {
        return m_dispatchDepth > 0 || !m_toolsPendingDeletion.isEmpty();
    }
    bool activatingTool() const { return m_activatingTool; }
    bool selecting() const { return m_selecting; }
    LTOVNodes::ToolMode toolMode() const override { return m_toolMode; }
    LTOVNodes::TransformCenter transformCenter() const override { return m_transformCenter; }
    bool worldSpaceTrans() const override { return m_worldSpaceTrans; }
    LTOVNodes::IEventSubscriber *srmSubscriber() const override { return m_srmSubscriber; }
    const LTOVNodes::OglContext *currentOglContext() const override { return m_currentOglContext; }
    // The handle subscriber's control state; null without a handle subscriber.
    const LTOVNodes::SrmControlState *srmControlState() const override;

    // --- Event dispatch (ovcore_input.cpp) ------------------------------------------------------
    // A record is put at the front; a subscriber already listed keeps its place and gets the new
    // flags. Both refresh the handle owner and the host's scene views.
    void subscribe(LTOVNodes::IEventSubscriber *subscriber,
        QFlags<LTOVNodes::IEventDispatcher::EventFlag> flags) override;
    void unsubscribe(LTOVNodes::IEventSubscriber *subscriber) override;
    // The node-graph listening of the core keeps its names.
    using LTNodes::NodeSubscriber::subscribe;
    using LTNodes::NodeSubscriber::unsubscribe;
    // Recomputes the transformation paths of the tracer's root graph.
    void updateBoxes() override;
    // How many records have at least one of the bits.
    int numSubscribers(QFlags<LTOVNodes::IEventDispatcher::EventFlag> flags) const;
    // The handle modes the subscribers support together.
    QFlags<LTOVNodes::IEventSubscriber::SrmFlag> srmToolsSubscribed() const;
    // The handle owner becomes the first handle-capable subscriber that supports a handle mode.
    void updateSrmControlState();
    bool drawSrmElements() const override;
    bool srmActive() const override;
    bool selectingTransCenter() const override;
    // -1, nothing sent, when mode is the current one or a left press is in progress; else 0.
    int setToolMode(LTOVNodes::ToolMode mode);
    void setTransformCenter(LTOVNodes::TransformCenter center);
    void setWorldSpaceTrans(bool world);
    void setSelectMode(LTCore::SelectMode mode, bool force) override;
    // False as soon as one selected object cannot be deleted or is locked; true otherwise.
    bool selectedObjectsCanBeDeleted() const;
    // One undoable deletion of the selection, when there is one and it can be deleted.
    void deleteSelectedObjects();

    // Input entry points of the scene views.
    void sceneViewMousePress(QMouseEvent *event, ISceneView *view) override;
    void sceneViewMouseMove(QMouseEvent *event, ISceneView *view) override;
    void sceneViewMouseRelease(QMouseEvent *event, ISceneView *view) override;
    void sceneViewMouseDoubleClick(QMouseEvent *event, ISceneView *view) override;
    bool sceneViewWheel(QWheelEvent *event, ISceneView *view) override;
    void sceneViewContextMenu(QMouseEvent *event, ISceneView *view) override;
    // Keys count only while the application's focus widget is a scene view.
    void keyPress(QKeyEvent *event);
    void keyRelease(QKeyEvent *event);
    // Offers a common event to the subscribers and drives the handle drags; view may be null
    // (keys). True when something consumed it.
    bool processCommonEvent(
        LTOVNodes::CommonEvent event, ISceneView *view, const LTOVNodes::EventContext &context);
    // Entering (SrmActivate) or leaving (SrmDeactivate) the current handle mode.
    void onSrmActivate(LTOVNodes::CommonEvent event);

    // The mouse modifier code of events: 0 none, 1 Shift, 2 Control, 3 Shift and Control; any
    // other combination 0.
    static int modifierCode(Qt::KeyboardModifiers modifiers);

    // --- Tools and tool callbacks (ovcore_tools.cpp) --------------------------------------------
    // The last bool is not used.
    void activateTool(const LTOVNodes::ToolDescriptor *descriptor, QList<LTNGObject *> objects,
        bool asSubTool, VAZevir::IParameterContainer *container, bool unused = false);
    // True when a tool was activated by the shortcut.
    bool activateToolByShortcut(const QKeySequence &shortcut);
    // Whether a row's status function hands its caller a container of its own to delete: every
    // row but the camera tool's, whose container belongs to the camera node (ovcore_tools.cpp).
    static bool handsOverToolContainer(const LTOVNodes::ToolDescriptor *row);
    // Ends the sub-tool (terminated first when terminate) and, unless subToolOnly, the tool.
    void deactivateCurrentTool(bool terminate, bool subToolOnly);
    int showDialog(const LTOVNodes::ToolDialog &dialog) override;
    int hideDialog(int dialog) override;
    void notifyChange(QUndoCommand *command) override;
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *graph) override;
    QList<QBuffer *> &copyBuffers() override { return m_copyBuffers; }
    void setCopyBuffers(const QList<QBuffer *> &buffers) override;
    // In the main window's status bar, until the next message.
    void showStatusMessage(const QString &text) override;

    // --- Snapping (ovcore_snappoints.cpp) -------------------------------------------------------
    VAZevir::Point snapPoint(const VAZevir::Point &point, const VAZevir::Vector &delta,
        const float *grid, float *snapped, LTOVNodes::TransformPath **paths,
        const QList<LTOVNodes::OVNodeGraph *> *exclude) const override;
    VAZevir::Point snapPointAlongDelta(const VAZevir::Point &point, const VAZevir::Vector &delta,
        const float *grid, float *snapped, LTOVNodes::TransformPath **paths,
        const QList<LTOVNodes::OVNodeGraph *> *exclude) const override;
    void setSnapPoints(const QList<VAZevir::Point> &points) override;

    // --- Picking and click and brush selection (ovcore_picking.cpp) -----------------------------
    bool findClosestObject(const VAZevir::Ray &ray, LTTracer::HitRecord &hit,
        QFlags<LTOVNodes::VisibilityFlags> flags) const override;
    bool findClosestObjectIsolatedSelection(const VAZevir::Ray &ray, LTTracer::HitRecord &hit);
    // True when the selection changed, or an adding or removing click hit something.
    bool onObjectSelect(const VAZevir::Ray &ray, LTOVNodes::SelectEvent event);
    void brushSelect(ISceneView *view, QMouseEvent *event, bool start) override;
    void brushSelectEnd(ISceneView *view, QMouseEvent *event) override;
    // Renews the tracer's root graph, recomputes its transformation paths and updates the
    // tracer, so that the picks that follow see the current scene.
    void refreshForPicking() const;
    // The object a hit path stands for: the outermost template-made object on it (its level,
    // counted from the outermost knot, goes to level when not null), else the hit node's own
    // object, level untouched. Null for an empty path.
    LTNGObject *pathObject(const LTOVNodes::TransformPath *path, int *level);

    // --- Rectangle and lasso selection (ovcore_areaselect.cpp) ----------------------------------
    void rectangleSelect(const VAZevir::Ray *corners, const QPoint &start, const QPoint &end,
        ISceneView *view, LTOVNodes::SelectEvent event) override;
    void lassoSelect(const QList<VAZevir::Ray> &rays, const VAZevir::Ray *box,
        const QList<QPoint> &points, const QPoint &start, const QPoint &end, ISceneView *view,
        LTOVNodes::SelectEvent event) override;
    void areaSelect(const VAZevir::Ray *corners, LTOVNodes::SelectEvent event, int nx, int ny,
        bool cameraView, const char *mask);
    // A byte per pixel of the box (0 inside, 1 outline, 2 outside), row by row; the caller
    // frees it with delete[].
    static char *calcLassoMap(const QList<QPoint> &points, const QPoint &topLeft,
        const QPoint &bottomRight, int &w, int &h);

    // --- Snap and background-reference settings -------------------------------------------------
    VAZevir::ParameterContainer &snapSettings() { return m_snapSettings; }
    const SnapValues &snapValues() const { return m_snapValues; }
    // Whether "snapEnable" is on.
    bool snapOn() const;
    // Derives the snap flags from the values, pushes grid and angle steps to the scene views and
    // redraws.
    void snapSettingsUpdated();
    // Sets "snapEnable" (its change notification updates the flags).
    void setSnap(bool on);
    // The active snap modes, LTOVNodes::SnapFlag bits.
    int snapFlags() const override { return int(m_snapFlags); }
    bool gridSnapOn() const override;
    const BackgroundReference &backgroundReference(BackgroundReferenceSlot slot) const
    {
        return m_backgroundRefs[slot];
    }
    bool backgroundImageTextureValid() const { return m_backgroundImageTextureValid; }

    // --- Background pictures of the scene views (ovcore_backref.cpp) ----------------------------
    // The texture of the picture behind a view: types 0 and 1 the front reference, 2 and 3 the
    // top, 4 and 5 the left, 7 (camera) the tracer's background image; 0 for other types and when
    // there is no picture. A valid slot answers its texture; otherwise the old texture is deleted
    // and the picture loaded again (a reference picture records its size in the slot). A picture
    // that cannot be read leaves the slot invalid, so the next draw tries again. Runs with the
    // drawing view's OpenGL context current.
    int getBackgroundRefTextureId(int viewType) override;
    // The placement of a view type's reference: 0 and 1 front, 2 and 3 top, any other type left.
    void getBackgroundRefParams(int viewType, LTCore::BackgroundRefParams &params) const override;
    // "backImageAlpha" for the camera view's picture (true), else "backRefAlpha".
    float getBackgroundRefAlpha(bool backgroundImage) const override;
    // Resets the three reference pictures through the snap container (file names empty, scales
    // and aspects 1, offsets 0, "backRefAlpha" 0.3); the file-name changes invalidate the
    // textures. The main window calls it when it clears the scene.
    void clearBackgroundRefParams();

    // --- Objects and selection ------------------------------------------------------------------

    // While one lives the selection's changes are not announced one by one: when the last one
    // ends, the selection is announced once if a change was held back. What adds or removes many
    // objects holds them: the window selects every object added, and each announcement starts
    // the selection's tool and fills the panels again, which for every object of a large scene
    // took minutes. Nests.
    class SelectionHold
    {
    public:
        explicit SelectionHold(OVCore *core);
        ~SelectionHold();
        SelectionHold(const SelectionHold &) = delete;
        SelectionHold &operator=(const SelectionHold &) = delete;

    private:
        OVCore *m_core;
    };

    QList<LTNGObject *> objectList() const override;
    QList<LTNGObject *> selectedObjects() const override;
    LTNGObject *selectedObject() const override;
    void addObject(LTNGObject *object) override;
    void removeObject(LTNGObject *object) override;
    void removeAllObjects() override;
    // The current accessor (the external one when set, else the core's own) and the own one.
    LTNGObjectsAccessor *accessor() const;
    OVCoreAccessor *projectAccessor() const { return m_ownAccessor; }
    // The top-level graph of the first listed object; null when the list is empty.
    LTNodes::Node *rootGraph() const;

    // --- Scene graph synchronisation ------------------------------------------------------------
    // Within a run of graph changes (beginGraphChanges) a renewal asked without createdObjects is
    // held back and made once when the outermost run ends; one asking for the objects made runs
    // at once (its caller reads them) and stands for those held back before it.
    void updateAfterChangingGraph(QList<LTNGObject *> *createdObjects) override;
    void beginGraphChanges() override;
    void endGraphChanges() override;
    void notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;
    // While one lives the changes of nodes' content or display (notify) do not reach the scene
    // views one by one: when the last one ends, the views take the changes held back once. A
    // read of many objects holds them: every node loaded announces its parameters, and each
    // announcement cleared the views' traced pictures and renewed their paths. Nests.
    class ViewChangeHold
    {
    public:
        explicit ViewChangeHold(OVCore *core);
        ~ViewChangeHold();
        ViewChangeHold(const ViewChangeHold &) = delete;
        ViewChangeHold &operator=(const ViewChangeHold &) = delete;

    private:
        OVCore *m_core;
    };
    void updateUIAfterGraphOfNodeChanged(LTNodes::Node *node);
    LTNodes::Node *findNode(int uid);
    LTNGObject *findObjectOfUuid(QString uuid);
    LTNGObject *findMaterialTemplateInstanceOfNode(LTNodes::Node *node);
    LTNGObject *findObjectTemplateInstanceOfNode(LTNodes::Node *node);
    LTNGObject *hitObject(const VAZevir::Ray &ray, QList<LTNodes::Node *> *path,
        QFlags<LTOVNodes::VisibilityFlags> flags) override;

    // --- Template instantiation (ovcore_templates.cpp) ------------------------------------------
    // Builds a copy of the object template of uuid, puts its transform at position (with onGround
    // its z rests the object's lowest point on z = 0), records the insertion on the undo stack,
    // selects the object and returns it. Null, with nothing left behind, when the store has no
    // such template or nothing was built (a core without a host builds nothing).
    LTNGObject *addTemplateObjectAt(
        const QString &uuid, const VAZevir::Point &position, bool onGround) override;
    // Has the host build the template's object through the text-to-scene editor; a scene
    // template with an icon view angle also sets the scene camera. Null when nothing was built.
    LTNGObject *instantiateNLPObject(LTTemplate *templ);
    // Applies the material template of uuid to object: as an undoable command unless the object
    // is a template instance (or undoable is false), else directly.
    void applyMaterialTemplateToObject(
        const QString &uuid, LTNGObject *object, bool undoable) override;
    // Applies the default material adjectives named adjectiveName to object, undoably.
    void applyMaterialDefaultAdjectiveToObject(
        const QString &adjectiveName, LTNGObject *object) override;
    // The code of the include script called name (or with the uuid name); the host downloads a
    // missing one only when the user allowed it ("Scripts::DownloadMissingIncludes"). Empty when
    // there is none, and when the script is downloaded code that the user does not allow to run
    // (ScriptConsent::mayRun, which may ask). status is not used.
    QString dynamicScriptIncludeFetch(QString name, OVNLPStatus *status) override;
    // True when the include script called name (or with the uuid name) is downloaded code that
    // the user does not allow to run; false when there is none.
    bool scriptIncludeRefused(const QString &name) override;

    // --- LTCore ---------------------------------------------------------------------------------
    LTTracer::ITracer *tracer() override { return m_tracer; }
    LTOVNodes::OVNode *camera() override { return m_camera; }
    QImage *image() const override { return m_image; }
    LTTracerCallback *callback() override { return &m_tracerCallback; }
    LTTemplateContainer *baseTemplateContainer() override { return m_templateContainer; }
    // The current store as the template store; null when there is none or it is a plain list.
    OVTemplateContainer *templateContainer() override { return m_templateStore; }
    LTOVNodes::UvPainterFactory *painterCreator() override { return m_uvPainterFactory; }
    QUndoStack *undoStack() override { return m_undoStack; }
    // Repaints the scene windows.
    void redrawScene() override;
    void temporaryMessage(const QString &text) override;
    int selectMode() const override { return m_selectMode; }
    void setSelecting(bool selecting) override { m_selecting = selecting; }
    void updateAndSync() override;
    void setAsyncRenderSceneView(ISceneView *view) override;
    ISceneView *asyncRenderSceneView() const { return m_asyncRenderSceneView; }

    // LTTimelineOwner.
    bool blockFocusOutEvents() override { return m_blockFocusOutEvents; }
    void currentFrameChanged(int frame) override;

    // --- Rendering ------------------------------------------------------------------------------
    // Sizes the render image from the camera's "pixWidth" and "pixHeight": an image of that size
    // keeps its format; otherwise a new one (Format_ARGB32 with alpha, else RGB32) filled with 0
    // replaces it, keeping the "Quality" text. True when the image then has the camera's size;
    // false, image and size unchanged, without a camera or when the new image cannot be made.
    bool adjustImage(bool alpha);
    // The status-bar text of a render of ms milliseconds.
    static QString renderFinishedMessage(int ms);
    // Aborts a running render through the tracer and returns once its thread has ended; a run
    // that is only starting sets its code back before it traces, so the abort is asked again every
    // sliceMs until the thread is seen to have ended. Nothing when no render runs.
    void abortRenderAndWait(unsigned long sliceMs = 20);
    // Scene views, node-graph view and the host's panels refresh.
    void update();
    // The render range of a new core and of a new scene: frames 0 to 99, every frame.
    static constexpr int NewSceneRangeStart = 0;
    static constexpr int NewSceneRangeEnd = 99;
    static constexpr int NewSceneRangeStep = 1;
    int renderFrameRangeStart() const { return m_renderFrameRangeStart; }
    int renderFrameRangeEnd() const { return m_renderFrameRangeEnd; }
    int renderFrameStep() const { return m_renderFrameStep; }
    void setRenderRangeStep(int start, int end, int step);
    // Starts this core as a background instance: the render window (when set) is told on this,
    // the interface, thread, so that it sets the instance's frame before the trace; then the
    // thread starts with idle priority. Nothing while the thread runs.
    void startBackgroundInstance();
    // Starts a render on this core's thread with priority (nothing while one runs). The render
    // begins uncancelled: a cancel (the callback's return code -1) that arrives from here on,
    // also before the trace itself has begun, ends it and the frame counts as cancelled. The
    // render image is fitted to the camera (adjustImage) before the thread starts, so that the
    // thread never replaces an image the interface thread may be reading.
    void startRender(QThread::Priority priority = QThread::InheritPriority);
    // Starts the first instance of this core's queue, unless its thread runs or the frame the
    // queue started last has not been reported to finishedBackgroundInstance yet (its thread may
    // have ended with the report still queued: starting it then renders that frame again).
    void startFirstBackgroundInstance();

    // --- Render image saving and frame stamp (ovcore_imagesave.cpp) -----------------------------
    // Asks the host for a file name and a layer ("Image", "Image + Alpha" or "Alpha") and writes
    // that layer of image there (writeRenderImage). Nothing when no name is chosen.
    void saveImage(QImage &image);
    // Writes the layer of image named by layer (the chosen filter: "Image + Alpha" keeps the
    // alpha channel, "Image" drops it, "Alpha" is the 8-bit alpha channel) to fileName in the
    // format of the settings "General::DefaultImageFormat" (the first format the writer knows
    // when it knows not that one) at "General::DefaultImageFormatQuality". The format's
    // extension is appended unless the name already ends in it. On success the name is stored
    // as "LastSavedImageLocation"; a failure is shown as a warning (with the writer's reason)
    // and leaves the setting alone. True when the file was written.
    bool writeRenderImage(const QImage &image, const QString &fileName, const QString &layer);
    // Burns the caption of a render of ms milliseconds (name, time, primary rays) into a black
    // band over the bottom 16 rows of the render image. Called on the render thread by run()
    // when "frameStamp" is on.
    void drawFrameStamp(int ms);
    // The duration as "1h 2m 3s", "1m 0s" or "59s": hours only when there are any, minutes when
    // there are minutes or hours; milliseconds are dropped.
    static QString msToShortString(int ms);

public slots:
    void setSelectedObject(LTNGObject *object) override;
    void setSelectedObjects(const QList<LTNGObject *> &objects) override;
    void addToSelectedObjects(LTNGObject *object) override;
    void unselectObject(LTNGObject *object) override;
    // Takes the objects out of the selection with one announcement. What removes several objects
    // unselects them first: the selection's tool then ends before they go (a tool over them
    // renewed the scene at each removal) and is not started again after each one.
    void unselectObjects(const QList<LTNGObject *> &objects);
    void setAccessor(LTNGObjectsAccessor *accessor);
    // Adds object and emits objectAdded: how a new scene object enters the scene.
    void objectAddedToGraph(LTNGObject *object);
    // Announces that object is going to be removed; the core tears it down itself when it still
    // exists after the announcement.
    void queueObjectToBeRemoved(LTNGObject *object);
    // Takes object out of the list, deletes it and marks the scene modified; null does nothing.
    void removeAndDeleteObject(LTNGObject *object);

    void graphAboutToBeRemoved(LTNodes::NodeGraph *graph);
    void nodeAboutToBeDeleted(LTNodes::Node *node);

    void showTemporaryMessage(QString text);
    void renderCallback(const LTTracer::TraceStat *stat);
    // Repaints the external scene view and, unless blocked, the host's panes.
    void updateSceneWindows();
    void updateSceneViewRenderingState(ISceneView *view, bool rendering) override;
    // Counted freeze of the scene views and the Raytracing pane: every true freezes (again), a
    // false thaws only when it releases the last block. The count never goes below 0: a false
    // without a block left is ignored with a warning.
    void setBlockSceneWindowsUpdate(bool block);
    bool blockSceneWindowsUpdate() const { return m_blockSceneWindows; }
    void setBlockSceneRefresh(bool block);
    void addDebugText(QString text);
    // Start-up steps while the splash screen is up. The splash screen shows its picture alone,
    // so the message is not shown anywhere.
    void showSplashScreenMessage(const QString &message) { (void)message; }
    void materialPreviewNeedsUpdate(LTNGObject *object);
    // Texture painting (ovcore_uvpainting.cpp); nothing in a core without a paint editor. With no
    // selected object, several, or one that cannot be deleted, the paint editor shows its empty
    // document. With one: an object without painters whose graph holds a mesh editor at its own
    // level gets allocation enabled; with painters, the first is activated unless one is active.
    void notifyUvPainterSelectionChanged();
    // The paint editor created texture documentId for the selection: allocation is disabled, an
    // image node with that painter id feeds the first free "tex" input of the selected object's
    // material dispatcher (and its "alpha" input when free) as one "Allocate Texture" step, and
    // the object's first painter is activated. Without a selected object or dispatcher nothing
    // more happens; without a free texture input nothing is added and a warning is logged.
    void textureCreated(int documentId);
    // Ends the tools that no longer apply (ovcore_tools.cpp).
    void checkForDeactivatingTool();

    // --- Background instances (ovcore_background.cpp) -------------------------------------------
    // The frames of this core as a background instance (BackgroundInstanceFrames).
    int backgroundInstanceStartFrame() const;
    void setBackgroundInstanceStartFrame(int frame);
    int backgroundInstanceCurrentFrame() const;
    void setBackgroundInstanceCurrentFrame(int frame);
    int backgroundInstanceEndFrame() const;
    void setBackgroundInstanceEndFrame(int frame);
    int backgroundInstanceStepFrame() const;
    void setBackgroundInstanceStepFrame(int step);
    int backgroundInstanceContinuousFrame() const;
    void setBackgroundInstanceContinuousFrame(int frame);
    bool backgroundInstanceIsSequence() const;
    void setBackgroundInstanceIsSequence(bool isSequence);
    QString backgroundInstanceSequenceFileName() const;
    void setBackgroundInstanceSequenceFileName(QString fileName);
    int backgroundInstanceSequenceTime() const;
    void setBackgroundInstanceSequenceTime(int ms);
    QString backgroundInstanceSequenceLayer() const;
    void setBackgroundInstanceSequenceLayer(QString layer);
    QByteArray backgroundInstanceImageFormat() const;
    int backgroundInstanceImageQuality() const;
    void setBackgroundInstanceImageFormat(QByteArray format, int quality);
    // On the main core, when a listed instance ended a run of ms milliseconds: a job with frames
    // left (and a step of at least 1) that was not cancelled goes on with its next frame;
    // otherwise the job ends, the instance is deleted and the next one in the queue starts. The
    // image of every run that was not cancelled goes into the render history. Reports of
    // instances that are not listed are ignored.
    void finishedBackgroundInstance(OVCore *instance, int ms);
    // On the main core: shows "Render (1/<queued instances>): <percentage>%" on the host's
    // background-render label. The instance is not dereferenced.
    void progressBackgroundInstance(OVCore *instance, int percentage);
    // Forget the dialog (and, for the render window, make the background instances forget it
    // too), then delete it.
    void deleteRenderWindow();
    void deleteScriptEditWindow();
    void deleteScriptShellWindow();

signals:
    void toolSetIdChanged(int id, int state);
    void modifiedStateChanged();
    void objectAdded(LTNGObject *object);
    void objectQueuedToBeRemoved(LTNGObject *object);
    void selectedObjectChanged(LTNGObject *object);
    void showTemporaryMessageSignal(QString text);
    void toolHasBeenActivated(
        const LTOVNodes::ToolDescriptor *descriptor, LTOVNodes::ITool *tool, bool asSubTool);
    void noToolActive();
    void backgroundInstanceFinished(OVCore *instance, int ms);
    void backgroundInstanceProgress(OVCore *instance, int percentage);
    void objectVisibilityFlagsChanged(LTNGObject *object);
    // setUpNewScene has given the scene what a new scene starts with.
    void newSceneSetUp();

protected:
    // One render (QThread).
    void run() override;

private:
    // The tests reach the tool state and the material list through it: they set up tools without
    // descriptors, and no operation of the core registers material objects yet.
    friend struct OVCoreTestAccess;

    // The end of a finished, not cancelled frame of a listed instance when no render window is
    // open (OVRenderSequence::finishFrame); failures go to the host's status bar.
    void finishFrameWithoutWindow(OVCore *instance, int ms);
    // The callback registered on the snap container, the render settings and the camera: calls
    // paramChanged on the core given as user data (nothing for null).
    static void parameterCallback(
        VAZevir::IParameterContainer *container, VAZevir::Parameter *parameter, void *userData);
    // The parts of paramChanged for the snap settings (parameter null or named "snap...") and for
    // the background references ("backRef..." and "frontVertOff").
    void snapParamChanged(VAZevir::Parameter *parameter);
    void backRefParamChanged(VAZevir::Parameter *parameter);
    // Fills the snap container with its parameters, bound to m_snapValues, m_backgroundRefs and
    // m_backgroundRefAlpha, and its help item.
    void fillSnapSettings();
    // Deletes the OpenGL textures of the background pictures with the host's shared context
    // current; without one they cannot be deleted and are forgotten.
    void releaseBackgroundTextures();
    // The scene views of the host's panes of types below 8.
    QList<ISceneView *> sceneViews() const;
    // Takes out of the material list the material objects of object: object itself and those
    // whose graph lies inside object's graph.
    void removeMaterialsOf(LTNGObject *object);
    // Lets go of a removed graph's scene object and of the objects of its sub-graphs (each
    // detached from its graph, which is deleted elsewhere), and deletes them from the event loop.
    void releaseObjectOfRemovedGraph(LTNGObject *object);
    // What loadScene and loadSceneAround share: the root graph emptied and root read into it,
    // then place (may be empty) called with the graph, then the settings read and the scene
    // renewed.
    bool loadSceneWith(const QDomElement &root,
        const std::function<void(LTOVNodes::OVNodeGraph *)> &place,
        QList<LTNGObject *> *createdObjects, OVProgressDialog *progress);
    // Watches the selected objects: one deleted by any path (a tool's step, an undo, a parse,
    // the scene's reset) leaves the selection of every accessor, the tool's objects and the click
    // memory, and the selection change is announced once from the event loop.
    void watchSelection();
    void forgetDestroyedObject(QObject *object);
    bool m_selectionLossPending = false;
    // Emits selectedObjectChanged(object) and, with views, updates the scene windows; under a
    // selection hold it only notes that a change waits.
    void announceSelection(LTNGObject *object, bool views);
    int m_selectionHolds = 0;
    bool m_selectionChangeHeld = false;
    // The scene views take a change of the scene's nodes: with content, their traced pictures
    // go as well.
    void viewsTakeChange(bool content);
    int m_viewChangeHolds = 0;
    bool m_viewChangeHeld = false;
    bool m_viewContentChangeHeld = false;

public:
    // Marks a core entry point on the stack. When the outermost one returns, the tools that were
    // ended during the dispatch (m_toolsPendingDeletion) are deleted. Every input handler and
    // every operation that calls into subscribers or tools opens one first.
    class DispatchScope
    {
    public:
        explicit DispatchScope(OVCore &core);
        ~DispatchScope();
        DispatchScope(const DispatchScope &) = delete;
        DispatchScope &operator=(const DispatchScope &) = delete;

    private:
        OVCore &m_core;
    };

private:
    // One subscriber record of the dispatch list.
    struct SubscriberRecord
    {
        LTOVNodes::IEventSubscriber *subscriber;
        QFlags<LTOVNodes::IEventDispatcher::EventFlag> flags;
    };
    // Asks the subscribers whose flags have one of bits, front to back, calling call(subscriber)
    // until one returns true (untilConsumed) or all of them. The live list is re-read at every
    // step: a record removed meanwhile is never called, and none is asked twice. True when one
    // consumed it.
    template<typename Call>
    bool offerEvent(
        QFlags<LTOVNodes::IEventDispatcher::EventFlag> bits, bool untilConsumed, Call call);
    // The view flags of select events from view (none without a view) (ovcore_input.cpp).
    static QFlags<LTOVNodes::IEventSubscriber::ViewFlag> selectViewFlags(ISceneView *view);
    // The three select-event points of a ray, for clicks and brush strokes alike: origin,
    // origin + direction, and a point 0.1 from the second across the ray (the pick tolerance of
    // element tools), all in the subscriber's object space when its control state holds a
    // transform that is not the identity; the third point is placed after that change of space.
    static void selectPointsFor(LTOVNodes::IEventSubscriber *subscriber, const VAZevir::Ray &ray,
        VAZevir::Point (&points)[3]);
    // The context of a mouse event in view: pick ray, position and modifier code.
    static LTOVNodes::EventContext mouseContext(QMouseEvent *event, ISceneView *view);
    // offerEvent for common events.
    bool offerCommonEvent(LTOVNodes::CommonEvent event, const LTOVNodes::EventContext &context,
        const LTOVNodes::OglContext *ogl, bool untilConsumed);
    // Deletes the tools ended during a dispatch; called when the outermost scope closes
    // (ovcore_tools.cpp).
    void deletePendingTools();
    // The containers the core got from a row's status function (ovcore_tools.cpp): one that no
    // tool was made with is deleted at once (unused); one a tool was made with is kept; after
    // every start the kept ones that neither a running tool nor the current container use are
    // deleted (released); the destructor deletes the rest (deleteToolContainers).
    void unusedToolContainer(
        const LTOVNodes::ToolDescriptor *row, VAZevir::IParameterContainer *container);
    VAZevir::IParameterContainer *keepToolContainer(
        const LTOVNodes::ToolDescriptor *row, VAZevir::IParameterContainer *container);
    void releaseToolContainers();
    void deleteToolContainers();
    // Takes an ended tool out of the subscriber list and deletes it, or, during a dispatch, keeps
    // it for deletePendingTools (ovcore_tools.cpp).
    void disposeTool(LTOVNodes::ITool *tool);
    // Ends the sub-tool without cancelling or asking it a last time: its menu entries go, the
    // tool state forgets it and it is disposed of (ovcore_tools.cpp).
    void dropSubTool();
    // Offers a rectangle or lasso region to the subscribers (ovcore_areaselect.cpp): the first
    // common subscriber that takes vertex 0 receives every vertex and the closing call; else the
    // select subscribers get selectPoints until one consumes them. True when taken or consumed.
    bool offerRegion(const QList<VAZevir::Ray> &rays, const QList<QPoint> &positions,
        const QVector<VAZevir::Point> &selectPoints, ISceneView *view,
        LTOVNodes::SelectEvent event);

    ICoreHost *m_mainWindow;
    LTTracer::ITracer *m_tracer = nullptr;
    // The core's own root scene graph, owned. The tracer renders it except while another
    // accessor's objects (a template's) are current; then the tracer holds that graph instead.
    LTOVNodes::OVNodeGraph *m_rootGraph = nullptr;
    LTOVNodes::OVNode *m_camera = nullptr;
    LTOVNodes::UvPainterFactory *m_uvPainterFactory = nullptr;
    int m_width = 600;
    int m_height = 400;
    QImage *m_image = nullptr;
    LTTracerCallback m_tracerCallback;
    bool m_modified = false;
    quint64 m_modificationCount = 0;
    bool m_hasBeenSaved = false;
    QString m_name;
    QString m_fileName;
    QUndoStack *m_undoStack = nullptr;
    int m_historyHolds = 0;
    bool m_unmodifiedUnderHold = false;
    std::unique_ptr<OVSceneRelease> m_sceneRelease;
    QProgressBar *m_externalProgressBar = nullptr;
    IRenderWindow *m_renderDialog = nullptr;
    QWidget *m_scriptEditDialog = nullptr;
    QWidget *m_scriptShellDialog = nullptr;
    // The current store: the own one, or another core's after setExternalTemplaceContainer.
    LTTemplateContainer *m_templateContainer = nullptr;
    // The current store when it is a template store.
    OVTemplateContainer *m_templateStore = nullptr;
    // The store a hosted core makes and deletes; null for a UI-less core.
    OVTemplateContainer *m_ownTemplateContainer = nullptr;
    QList<LTNGObject *> m_materialList;
    bool m_blockFocusOutEvents = false;
    QList<QPointer<QObject>> *m_retiredNodeItems = nullptr;
    bool m_takingOutScene = false;
    OVWebUtilities *m_webUtilities = nullptr;
    OVNLPExtensionEngine *m_nlpExtensionEngine = nullptr;
    // Made by scriptEngine(); null until then.
    OVScriptEngine *m_scriptEngine = nullptr;
    QMap<const LTOVNodes::ToolDescriptor *, QAction *> m_toolActions;
    LTOVNodes::ToolMode m_toolMode = LTOVNodes::SelectMode;
    int m_selectMode = 0;
    bool m_selecting = false;

    // Tool state: the active tool and sub-tool are owned.
    LTOVNodes::ITool *m_tool = nullptr;
    LTOVNodes::ITool *m_subTool = nullptr;
    const LTOVNodes::ToolDescriptor *m_toolDescriptor = nullptr;
    const LTOVNodes::ToolDescriptor *m_subToolDescriptor = nullptr;
    QString m_lastActiveToolUuid;
    QList<LTNGObject *> m_toolObjects;
    VAZevir::IParameterContainer *m_toolParameterContainer = nullptr;
    // The containers the core asked status functions for itself (default sub-tools, shortcuts)
    // are the core's to delete, like those the window asks for are the window's; the camera
    // row's container belongs to its node. Owned: those the running tool and sub-tool were made
    // with, the current one (panels may still show it), and, until the next start, those of
    // tools that ended.
    QList<VAZevir::IParameterContainer *> m_ownedToolContainers;
    VAZevir::IParameterContainer *m_toolOwnedContainer = nullptr;
    VAZevir::IParameterContainer *m_subToolOwnedContainer = nullptr;
    LTOVNodes::IEventSubscriber *m_srmSubscriber = nullptr;
    // The context-menu items of the tool and sub-tool (made by the host; owned).
    QObject *m_toolMenuManager = nullptr;
    QObject *m_subToolMenuManager = nullptr;
    // Tools and sub-tools ended during a dispatch; terminated and unsubscribed already, deleted
    // when the outermost DispatchScope closes.
    QList<LTOVNodes::ITool *> m_toolsPendingDeletion;
    // Core entry points on the stack (DispatchScope).
    int m_dispatchDepth = 0;

    // Event dispatch (ovcore_input.cpp). Subscribers are borrowed, most recent first.
    QList<SubscriberRecord> m_subscribers;
    LTOVNodes::EventContext m_pressContext;
    bool m_leftButtonDown = false;
    bool m_dragging = false;
    VAZevir::Ray m_pressRay;
    VAZevir::Ray m_lastRay;
    VAZevir::Point m_pressCenter;
    VAZevir::Point m_pressPlanePoint;
    VAZevir::Point m_lastScale;
    float m_lastAngle = 0.0f;
    VAZevir::Vector m_lastMove;
    bool m_lastWasDoubleClick = false;

    // Click memory of the picking (ovcore_picking.cpp).
    int m_lastClickSignature = 0;
    int m_lastClickLevel = 0;
    // Compared by address only; forgotten when the object goes.
    LTNGObject *m_lastClickObject = nullptr;
    bool m_activatingTool = false;
    bool m_blockSceneWindows = false;
    int m_blockSceneWindowsCounter = 0;
    // The runs of graph changes open, and whether a renewal waits for the last of them to end.
    int m_graphChangeRuns = 0;
    bool m_graphRenewalHeld = false;

    ISceneView *m_asyncRenderSceneView = nullptr;
    QRecursiveMutex m_coreMutex;
    LTOVNodes::TransformCenter m_transformCenter = LTOVNodes::SelectionCenter;
    bool m_worldSpaceTrans = false;

    VAZevir::ParameterContainer m_snapSettings;
    SnapValues m_snapValues;
    bool m_snapUpdateGuard = false;
    QFlags<LTOVNodes::SnapFlag> m_snapFlags;
    BackgroundReference m_backgroundRefs[3];
    bool m_backgroundImageTextureValid = false;
    unsigned m_backgroundImageTextureId = 0;
    float m_backgroundRefAlpha = 0.3f;
    float m_backgroundImageAlpha = 0.3f;

    QList<QImage> m_renderHistory;
    QList<OVCore *> m_backgroundInstances;
    BackgroundInstanceFrames m_backgroundInstanceFrames;
    QElapsedTimer m_renderTimer;
    // The last percentage reported to the interface, per core.
    int m_lastReportedPercentage = 0;
    ISceneView *m_externalSceneView = nullptr;
    PaintTool *m_paintTool = nullptr;
    bool m_alphaMode = true;
    const LTOVNodes::OglContext *m_currentOglContext = nullptr;
    QList<QBuffer *> m_copyBuffers;
    QList<VAZevir::Point> m_snapPoints;
    int m_renderFrameRangeStart = NewSceneRangeStart;
    int m_renderFrameRangeEnd = NewSceneRangeEnd;
    int m_renderFrameStep = NewSceneRangeStep;
    OVCoreAccessor *m_ownAccessor = nullptr;
    LTNGObjectsAccessor *m_externalAccessor = nullptr;
    bool m_isolatedSelection = false;
};

template<typename Call>
bool OVCore::offerEvent(
    QFlags<LTOVNodes::IEventDispatcher::EventFlag> bits, bool untilConsumed, Call call)
{
    DispatchScope scope(*this);
    // Subscribers already asked: a record that moved (others came or went) is not asked again.
    QList<LTOVNodes::IEventSubscriber *> asked;
    bool consumed = false;
    int index = 0;
    while (index < m_subscribers.size()) {
        const SubscriberRecord record = m_subscribers.at(index);
        if (!(record.flags & bits) || asked.contains(record.subscriber)) {
            ++index;
            continue;
        }
        asked.append(record.subscriber);
        if (call(record.subscriber)) {
            consumed = true;
            if (untilConsumed)
                break;
        }
        // Go on after the record just asked, wherever it is now. When it is gone, the record
        // that took its index comes next. The pointer is only compared, never used.
        for (int i = 0; i < m_subscribers.size(); ++i) {
            if (m_subscribers.at(i).subscriber == record.subscriber) {
                index = i + 1;
                break;
            }
        }
    }
    return consumed;
}
