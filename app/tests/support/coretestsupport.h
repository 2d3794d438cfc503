#pragma once

// Test doubles of what surrounds the application core (the main window, its workspace panes and
// their scene and image views, the render window and the material preview), a small scene to
// put into a core, and a settings sandbox. The doubles record what the core asks of them and
// answer with values the test sets.

#include "ovicorehost.h"
#include "ovimaterialpreview.h"
#include "ovirenderwindow.h"
#include "oviworkspacepane.h"
#include "ovnlpextension.h"

#include "ltf_sceneview.h"

#include "lton_manipulatordrawer.h"
#include "lton_oglcontext.h"
#include "lton_oglelement.h"
#include "lton_tool.h"

#include "ltu_boundingbox.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

class OVCore;
class QLineEdit;
class LTNGObject;
class LTNGObjectsAccessor;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {
class ITool;
class NodeImage;
class OVNode;
class OVNodeGraph;
} // namespace LTOVNodes

// The core's tool state and material list as the tests set them up: tools without descriptors,
// and material objects, which no operation of the core registers yet.
struct OVCoreTestAccess
{
    // Makes tool the core's active tool (the core owns it from now on), bound to objects.
    static void setTool(OVCore &core, LTOVNodes::ITool *tool, const QList<LTNGObject *> &objects);
    static void setSubTool(OVCore &core, LTOVNodes::ITool *subTool);
    static void setToolDescriptor(OVCore &core, const LTOVNodes::ToolDescriptor *descriptor);
    static QList<LTNGObject *> toolObjects(const OVCore &core);
    static void addMaterial(OVCore &core, LTNGObject *material);
    // Sets the click memory of the picking: the last replacing click's path signature, the level
    // it chose (counted from the outermost knot) and the object of the last step.
    static void setClickMemory(OVCore &core, int signature, int level, LTNGObject *object);
    // Runs one render of the core on the calling thread, as its own thread runs it.
    static void runRenderHere(OVCore &core);
};

namespace CoreTest {

// A handle element whose drag result the test sets: delta() answers deltaResult and writes
// angleResult; every ray it gets is recorded.
class FakeOglElement : public LTOVNodes::IOglElement
{
public:
    FakeOglElement(const LTOVNodes::ISrmDrawer *drawer, Action action, Space space);

    void draw(State state) const override { Q_UNUSED(state) }
    void startDrag(const VAZevir::Ray &ray) override { startRays.append(ray); }
    VAZevir::Vector delta(const VAZevir::Ray &ray, float &angle) const override;

    VAZevir::Vector deltaResult {0.0f, 0.0f, 0.0f};
    float angleResult = 0.0f;
    QList<VAZevir::Ray> startRays;
    mutable QList<VAZevir::Ray> deltaRays;
};

// A handle drawer with one element (made with the action and space given to setElement) and a
// centre the test sets. armWith() makes the element the view's active one and puts the drawer in
// its armed state (1), as a press on a handle does.
class FakeSrmDrawer : public LTOVNodes::ISrmDrawer
{
public:
    FakeSrmDrawer(LTOVNodes::OglContext *context, const LTOVNodes::IEventDispatcher *dispatcher);
    ~FakeSrmDrawer() override;

    LTOVNodes::IOglElement **elements() override { return m_elements; }
    const LTOVNodes::IOglElement *const *elements() const override { return m_elements; }
    const int *elementStates() const override { return m_states; }
    void drawElements(const VAZevir::Ray &viewRay, bool secondPass) override
    {
        Q_UNUSED(viewRay)
        Q_UNUSED(secondPass)
    }
    VAZevir::Point center() const override { return centre; }

    // Replaces the element; the drawer owns it.
    FakeOglElement *setElement(
        LTOVNodes::IOglElement::Action action, LTOVNodes::IOglElement::Space space);
    // The element becomes the context's active element and the drawer is armed.
    void arm();
    // Sets the drag state directly (0 idle, 1 armed, 2 dragging).
    void setState(int state) { m_state = state; }
    FakeOglElement *element() const { return m_element; }

    VAZevir::Point centre {0.0f, 0.0f, 0.0f};

private:
    FakeOglElement *m_element = nullptr;
    LTOVNodes::IOglElement *m_elements[1] = {nullptr};
    int m_states[1] = {LTOVNodes::IOglElement::ElementNormal};
};

// A scene view that counts the core's calls and keeps the last values it was given.
class FakeSceneView : public ISceneView
{
public:
    explicit FakeSceneView(int viewType = 0)
        : type(viewType)
    { }

    void setObjectsAccessor(LTNGObjectsAccessor *value) override
    {
        accessor = value;
        ++setObjectsAccessorCalls;
    }
    void setDisableSceneRefresh(bool disable) override
    {
        sceneRefreshDisabled = disable;
        ++setDisableSceneRefreshCalls;
    }
    void clearTracedPicture() override { ++clearTracedPictureCalls; }
    void pathsChanged() override { ++pathsChangedCalls; }
    void updateGL() override { ++updateGLCalls; }
    void scheduleRepaint() override { ++scheduleRepaintCalls; }
    bool supportsViewportRender() const override { return viewportRender; }
    void render() override { ++renderCalls; }
    VAZevir::Ray getViewRay(const QPoint &pixel) const override;
    VAZevir::Point viewPos() const override { return position; }
    VAZevir::Vector viewDir() const override { return direction; }
    bool perspective() const override { return isPerspective; }
    int viewType() const override { return type; }
    int dragMode() const override { return drag; }
    bool backsideSelect() const override { return backside; }
    // The view's context record, or null when hasOglContext is false.
    LTOVNodes::OglContext *oglContext() override { return hasOglContext ? &ogl : nullptr; }
    LTOVNodes::ISrmDrawer *srmDrawer() override { return drawer.get(); }
    // Gives the view a handle drawer over its context record (dispatcher may be null) and
    // returns it; the view owns it.
    FakeSrmDrawer *makeDrawer(const LTOVNodes::IEventDispatcher *dispatcher);
    void setToolMode(LTOVNodes::ToolMode mode) override { toolMode = mode; }
    void setGridStep(float step) override
    {
        gridStep = step;
        ++setGridStepCalls;
    }
    void setAngleStep(float degrees) override
    {
        angleStep = degrees;
        ++setAngleStepCalls;
    }
    void updateOnHover(const LTOVNodes::EventContext &context, Qt::MouseButtons buttons) override
    {
        hoverContext = context;
        hoverButtons = buttons;
        ++updateOnHoverCalls;
    }
    void viewChanged(bool writeCamera, bool keepGeometry) override
    {
        Q_UNUSED(writeCamera)
        Q_UNUSED(keepGeometry)
        ++viewChangedCalls;
    }

    // Answers.
    int type;
    bool viewportRender = true;
    bool isPerspective = false;
    int drag = 0;
    bool backside = false;
    VAZevir::Point position;
    VAZevir::Vector direction;
    // The ray of a pixel; when not set, every pixel answers (position, direction).
    std::function<VAZevir::Ray(const QPoint &)> rayOfPixel;
    // An orthographic pixel grid: pixel (x, y) looks along direction from position + x * right
    // - y * up (widget y points down). Sets rayOfPixel.
    void useOrthographicRays(const VAZevir::Point &topLeft, const VAZevir::Vector &right,
        const VAZevir::Vector &up, const VAZevir::Vector &viewDirection);
    LTOVNodes::OglContext ogl;
    bool hasOglContext = true;
    std::unique_ptr<FakeSrmDrawer> drawer;

    // Records.
    LTOVNodes::EventContext hoverContext;
    Qt::MouseButtons hoverButtons;
    LTNGObjectsAccessor *accessor = nullptr;
    bool sceneRefreshDisabled = false;
    LTOVNodes::ToolMode toolMode = LTOVNodes::SelectMode;
    float gridStep = -1.0f;
    float angleStep = -1.0f;
    int setObjectsAccessorCalls = 0;
    int setDisableSceneRefreshCalls = 0;
    int clearTracedPictureCalls = 0;
    int pathsChangedCalls = 0;
    int updateGLCalls = 0;
    int scheduleRepaintCalls = 0;
    int renderCalls = 0;
    int setGridStepCalls = 0;
    int setAngleStepCalls = 0;
    int updateOnHoverCalls = 0;
    int viewChangedCalls = 0;
};

// The Raytracing pane's image view: records every progress report and image update.
class FakeRaytracingView : public IRaytracingView
{
public:
    void setRenderProgress(int qualityId, int percent) override
    {
        progress.append({qualityId, percent});
    }
    void updateImage(QImage *image) override
    {
        lastImage = image;
        ++updateImageCalls;
    }
    void setBlockInteractiveMode(bool block) override
    {
        interactiveModeBlocked = block;
        ++setBlockInteractiveModeCalls;
    }

    // (quality id, percent) in order of arrival.
    QList<QPair<int, int>> progress;
    QImage *lastImage = nullptr;
    int updateImageCalls = 0;
    bool interactiveModeBlocked = false;
    int setBlockInteractiveModeCalls = 0;
};

// A workspace pane of any type: types below 8 carry a FakeSceneView, type 11 a
// FakeRaytracingView; the pane owns its view.
class FakeWorkspacePane : public IWorkspacePane
{
public:
    explicit FakeWorkspacePane(int paneType);

    int type() const override { return m_type; }
    ISceneView *sceneView() override { return view.get(); }
    IRaytracingView *raytracingView() override { return imageView.get(); }
    void updateGraph() override { ++updateGraphCalls; }
    void viewportRenderingStarts() override { ++viewportRenderingStartsCalls; }
    void viewportRenderingEnds() override { ++viewportRenderingEndsCalls; }
    void update() override { ++updateCalls; }

    std::unique_ptr<FakeSceneView> view;
    std::unique_ptr<FakeRaytracingView> imageView;
    int updateGraphCalls = 0;
    int viewportRenderingStartsCalls = 0;
    int viewportRenderingEndsCalls = 0;
    int updateCalls = 0;

private:
    int m_type;
};

// The main window: owns the panes it lists, records the calls the core makes (one line per
// call in calls, plus typed records) and answers the prompts with preset values.
class FakeCoreHost : public ICoreHost
{
public:
    FakeCoreHost();
    ~FakeCoreHost() override;

    // Adds a pane of the type at the end of the list and returns it (owned by the host).
    FakeWorkspacePane *addPane(int type);
    // The panes of one type, in list order.
    QList<FakeWorkspacePane *> panesOfType(int type) const;
    // How many recorded calls start with prefix.
    int callCount(const QString &prefix) const;

    QWidget *dialogParent() override { return parentWidget; }
    VAZevir::StatusObserver *statusObserver() override { return observer; }
    QList<IWorkspacePane *> workspacePanes() const override;
    void showStatusMessage(const QString &text, int ms) override;
    void setRenderProgressLabel(const QString &text, bool visible) override;
    void addDebugText(const QString &text) override;
    void adjustUI(LTNGObject *selected) override;
    void resetSRMTools() override;
    QMenu *contextMenu() override
    {
        calls.append(QStringLiteral("contextMenu"));
        return contextMenuAnswer;
    }
    void openTemplateDatabase() override;
    void updateSceneViewCursor() override;
    void setPasteActionsEnabled(bool enabled) override;
    void adjustUIForTool(
        const LTOVNodes::ToolDescriptor *descriptor, LTOVNodes::ITool *tool) override;
    void updateObject(LTNGObject *object) override;
    void addMaterial(LTNGObject *object) override;
    void dynamicObjectSettingsFor(LTNGObject *object) override;
    void updateNodeGraphView() override;
    void setNodeGraphEditorObject(LTNGObject *object) override;
    void nodeAboutToBeDeleted(LTNodes::Node *node) override;
    void templateHasBeenAddedOrUpdated(LTTemplate *templ) override;
    IMaterialPreview *materialPreview() override { return preview; }
    QGLWidget *sharedGlWidget() override { return nullptr; }
    // Records "newScene" and answers newSceneAnswer.
    bool newScene() override
    {
        calls.append(QStringLiteral("newScene"));
        return newSceneAnswer;
    }
    void startRendering() override { calls.append(QStringLiteral("startRendering")); }
    void sceneDrawingFollows() override { calls.append(QStringLiteral("sceneDrawingFollows")); }
    QMessageBox::StandardButton question(const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override;
    QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString &title,
        const QString &text, QMessageBox::StandardButtons buttons) override;
    QString chooseFile(FileChoice choice, const QString &caption, const QString &folder,
        const QString &filter) override;
    // Answers imageFileAnswer with imageFilterAnswer as the chosen filter (left alone when the
    // answer is empty) and keeps what it was asked in lastImageFileRequest.
    QString chooseImageFile(const QString &caption, const QString &folder,
        const QStringList &filters, const QString &fileTypeLabel, QString *selectedFilter) override;

    // Answers (not owned, may stay null).
    QWidget *parentWidget = nullptr;
    QMenu *contextMenuAnswer = nullptr;
    VAZevir::StatusObserver *observer = nullptr;
    IMaterialPreview *preview = nullptr;
    QMessageBox::StandardButton questionAnswer = QMessageBox::Cancel;
    QMessageBox::StandardButton messageAnswer = QMessageBox::Ok;
    bool newSceneAnswer = true;
    QString fileAnswer;
    QString imageFileAnswer;
    QString imageFilterAnswer;
    struct ImageFileRequest
    {
        QString caption;
        QString folder;
        QStringList filters;
        QString fileTypeLabel;
    };
    ImageFileRequest lastImageFileRequest;

    // Records: one line per call, "name" or "name:argument".
    QStringList calls;
    // (text, ms) of every status-bar message.
    QList<QPair<QString, int>> statusMessages;
    QStringList debugTexts;
    QList<LTNGObject *> adjustedFor;
    QList<LTNGObject *> updatedObjects;
    QList<LTNGObject *> addedMaterials;
    QList<LTNGObject *> settingsPagesFor;
    QList<LTNodes::Node *> deletedNodes;

private:
    QList<FakeWorkspacePane *> m_panes;
};

// The render window: records the calls of the core and its background instances.
class FakeRenderWindow : public IRenderWindow
{
public:
    void backgroundInstanceStarted(OVCore *instance) override;
    void setBackgroundInstanceProgress(OVCore *instance, int percent, int ms) override;
    void backgroundInstanceFinished(OVCore *instance, bool last, int ms) override;
    void updateCamera() override { ++updateCameraCalls; }
    void updateRangeStep(int start, int end, int step) override;
    void setCurrentFrame(int frame) override { currentFrames.append(frame); }

    QList<OVCore *> started;
    // (instance, percent, ms) of every progress report.
    struct Progress
    {
        OVCore *instance;
        int percent;
        int ms;
    };
    QList<Progress> progress;
    QList<OVCore *> finished;
    int updateCameraCalls = 0;
    QList<QList<int>> rangeSteps;
    QList<int> currentFrames;
};

// The material preview thread: counts pauses and resumes and records the materials queued.
class FakeMaterialPreview : public IMaterialPreview
{
public:
    void removeAllAndStop() override { ++stops; }
    void resumeRendering(OVCore *core) override
    {
        Q_UNUSED(core)
        ++resumes;
    }
    void materialNeedsUpdate(LTNGObject *object) override { queued.append(object); }

    int stops = 0;
    int resumes = 0;
    QList<LTNGObject *> queued;
};

// A tool that tells when it is deleted and counts the notifications it hears.
class RecordingTool : public LTOVNodes::ITool
{
public:
    explicit RecordingTool(bool *deleted)
        : m_deleted(deleted)
    { }
    ~RecordingTool() override { *m_deleted = true; }
    int activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        Q_UNUSED(closing)
        return 1;
    }
    void nodeGraphNotification(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override
    {
        Q_UNUSED(node)
        Q_UNUSED(event)
        ++notifications;
    }

    int notifications = 0;

private:
    bool *m_deleted;
};

// The object a signal carried, read without touching it (it may be deleted by now).
inline LTNGObject *carriedObject(const QVariant &argument)
{
    return *static_cast<LTNGObject *const *>(argument.constData());
}

// One object graph of a small scene: a sphere shape node feeding a transform node.
struct SceneObjectGraph
{
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::OVNode *shape = nullptr;
    LTOVNodes::OVNode *transform = nullptr;
};

// The tracer's and the modelling library's node types and tools registered once, as the
// application does at start-up; every helper below calls it.
void registerNodeTypes();

// Adds to the core's root graph one object graph named name with a sphere of the given radius
// at position (x, y, z). Scene objects are not made: the caller runs
// core.updateAfterChangingGraph. Fails the current test and returns an empty record when a
// node type is missing.
SceneObjectGraph addSphereGraph(OVCore &core, const QString &name, float x = 0.0f, float y = 0.0f,
    float z = 0.0f, float radius = 1.0f);

// Writes an object template file "templates/objects_v2/<uuid>" below storageRoot: a sphere graph
// named name (stored by a UI-less core of its own) and the template element with the uuid, name
// and comma-separated alternative names.
void writeSphereTemplateFile(const QString &storageRoot, const QString &uuid, const QString &name,
    const QString &alternativeNames = QString());

// Writes an object template file like writeSphereTemplateFile whose sphere is shaded as in the
// templates of the library: through a material dispatcher with a plain material on "mat1". Only
// this one renders: the tracer leaves a shape without a material provider out of its pictures.
void writeShadedSphereTemplateFile(
    const QString &storageRoot, const QString &uuid, const QString &name);

// The share (0 to 1) of the pixels with an alpha above 0 in the square of side pixels around the
// centre of image (clipped to the image); 0 for a null image.
double opaqueShareAroundCentre(const QImage &image, int side);

// Writes a language extension file into the "nlpextensions_v2" folder below storageRoot, as the
// script browser saves one (through an extension store of its own): uuid, name, class name,
// type, patterns, code and version.
void writeExtensionFile(const QString &storageRoot, const QString &uuid, const QString &name,
    const QString &className, OVNLPExtension::ExtensionType type, const QStringList &patterns,
    const QString &code = QString(), const QString &version = QString());

// The camera node of the core's root graph (the tracer puts one in when the graph has none);
// null when there is none.
LTOVNodes::OVNode *sceneCamera(OVCore &core);

// Makes the small scene: the root graph's camera at its default place looking at the origin and
// one sphere graph at the origin ("Sphere"); returns the sphere graph. Works on UI-less and
// hosted cores alike.
SceneObjectGraph makeSmallScene(OVCore &core);

// The world box of the shapes of graph outside its sub-graph area (a flat area's box reaches down
// to its spot's level, below the object standing on it).
VAZevir::BoundingBox shapesBoxWithout(LTNodes::NodeGraph *graph, const LTNodes::Node *area);

// Puts a material dispatcher with a plain material between the object's shape and its transform,
// as the objects of a real scene have, so that renders show the object.
void addPlainMaterial(const SceneObjectGraph &object);

// Sets the core tracer's "rendQuality" list to the id (0 Preview to 5 Ultra); fails the current
// test when the list is missing or refuses the id.
void setRenderQuality(OVCore &core, int quality);

// The id of the core tracer's "rendQuality" list; -1 when the list or its value is missing.
int renderQualityId(OVCore &core);

// Sets "pixWidth" and "pixHeight" of the camera of the core's root graph; fails the current
// test when there is no camera.
void setCameraSize(OVCore &core, int width, int height);

// A UI-less core to queue as a background render job: the small scene with a plain material, its
// camera at width x height and the quality id. The caller owns it.
OVCore *makeRenderJob(int width = 16, int height = 16, int quality = 0);

// Points QSettings at an empty temporary folder for its lifetime (organization and application
// names of the test program are replaced and restored), so that tests read and write settings
// without touching the user's.
class SettingsSandbox
{
public:
    SettingsSandbox();
    ~SettingsSandbox();

    SettingsSandbox(const SettingsSandbox &) = delete;
    SettingsSandbox &operator=(const SettingsSandbox &) = delete;

private:
    QTemporaryDir m_folder;
    QString m_organization;
    QString m_application;
};

// Points OVALDRA_STORAGE_DIR at an empty temporary folder for its lifetime and then gives the
// variable back its previous value, or unsets it when it had none: cores made meanwhile read and
// write their templates, extensions and scripts there.
class StorageSandbox
{
public:
    StorageSandbox();
    ~StorageSandbox();

    StorageSandbox(const StorageSandbox &) = delete;
    StorageSandbox &operator=(const StorageSandbox &) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    bool m_hadValue = false;
    QByteArray m_previous;
};

// The first node named name in graph or, depth first, in its sub-graphs; null when none is.
LTNodes::Node *findNamedNode(LTNodes::NodeGraph *graph, const QString &name);

// The image nodes directly in the object's graph, in its order; none without an object or graph.
QList<LTOVNodes::NodeImage *> imageNodesOf(LTNGObject *object);

// The setting that allows downloaded code: absent, false or true.
enum class DownloadedCode { Absent, False, True };

// One case of downloaded-code consent: the setting as given, and the two records (a main script
// and one it imports) marked downloaded or not.
void setConsentCase(DownloadedCode setting, const QString &mainUuid, bool mainMarked,
    const QString &importUuid, bool importMarked);

// Types text into edit and leaves it, as a user does: the text, then editingFinished.
void typeAndLeave(QLineEdit *edit, const QString &text);

} // namespace CoreTest
