// The application core's own state: what a UI-less and a hosted core own after construction, a
// UI-less core's script engine made at its first use, the camera binding, naming, clearing, the
// OpenGL format and node-library folder from the settings, progress dialogs, the scene-window
// refresh and its counted block, the parameter-change dispatch for the background image, and
// destruction without leaks.

#include "coretestsupport.h"
#include "warningrecorder.h"

#include "ovcloudpainter.h"
#include "ovcore.h"
#include "ovcoreaccessor.h"
#include "ovnlpextensionengine.h"
#include "ovprogressdialog.h"
#include "ovscriptengine.h"
#include "ovwebutilities.h"
#include "ovzefdownloadservice.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_params.h"

#include "painttool.h"
#include "effects/zeffiltertool.h"

#include <QCoreApplication>
#include <QDir>
#include <QGLFormat>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QThread>
#include <QUndoStack>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using CoreTest::FakeCoreHost;
using CoreTest::FakeRenderWindow;

namespace {

// The number of parameter callbacks of container that carry core as user data.
int callbacksOf(VAZevir::IParameterContainer *container, OVCore *core)
{
    int count = 0;
    for (const VAZevir::ParameterCallback &callback : container->paramCallbacks()) {
        if (callback.userData == core)
            ++count;
    }
    return count;
}

void expectPosition(LTOVNodes::OVNode *camera, float x, float y, float z)
{
    const float *position
        = camera->paramContainer()->getFloatGroupParam(QStringLiteral("position"));
    ASSERT_NE(position, nullptr);
    EXPECT_FLOAT_EQ(position[0], x);
    EXPECT_FLOAT_EQ(position[1], y);
    EXPECT_FLOAT_EQ(position[2], z);
}

// Removes the camera's sub-graph from the root graph and lets the core forget the camera.
void removeCamera(OVCore &core)
{
    LTOVNodes::OVNode *camera = CoreTest::sceneCamera(core);
    ASSERT_NE(camera, nullptr);
    LTNodes::NodeGraph *cameraGraph = camera->parentGraph();
    ASSERT_NE(cameraGraph, nullptr);
    core.invalidateCamera();
    ASSERT_EQ(core.tracer()->graph()->removeNode(cameraGraph), 0);
    ASSERT_EQ(CoreTest::sceneCamera(core), nullptr);
}

// Adds a new camera in a sub-graph of the root graph, placed away from the default.
LTOVNodes::OVNode *addCameraLater(OVCore &core)
{
    LTOVNodes::OVNodeGraph *graph = core.tracer()->graph()->addSubGraph(-1);
    EXPECT_NE(graph, nullptr);
    if (!graph)
        return nullptr;
    LTOVNodes::OVNode *camera
        = graph->addNode(QStringLiteral("{449a925b-9dc2-46fc-8ab7-d015a1697119}"), -1);
    EXPECT_NE(camera, nullptr);
    if (!camera)
        return nullptr;
    const float elsewhere[3] = {7.0f, 8.0f, 9.0f};
    camera->paramContainer()->setFloatGroupParam(QStringLiteral("position"), elsewhere);
    camera->paramContainer()->setIntParam(QStringLiteral("pixWidth"), 11);
    camera->paramContainer()->setIntParam(QStringLiteral("pixHeight"), 13);
    return camera;
}

} // namespace

TEST(CoreConstruction, UiLessCoreOwnsTheSceneButNoInterfaceServices)
{
    OVCore core(nullptr);

    EXPECT_EQ(core.mainWindow(), nullptr);
    EXPECT_EQ(core.globalStatusObserver(), nullptr);
    ASSERT_NE(core.tracer(), nullptr);
    LTOVNodes::OVNodeGraph *graph = core.tracer()->graph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->parentGraph(), nullptr);
    // No scene objects yet: the object list, and with it the current root graph, are empty.
    EXPECT_TRUE(core.objectList().isEmpty());
    EXPECT_TRUE(core.selectedObjects().isEmpty());
    EXPECT_EQ(core.rootGraph(), nullptr);

    // 600 x 400, ARGB32, every byte 0 (transparent black).
    ASSERT_NE(core.image(), nullptr);
    EXPECT_EQ(core.image()->width(), 600);
    EXPECT_EQ(core.image()->height(), 400);
    EXPECT_EQ(core.image()->format(), QImage::Format_ARGB32);
    QImage cleared(600, 400, QImage::Format_ARGB32);
    cleared.fill(0);
    EXPECT_TRUE(*core.image() == cleared);
    EXPECT_EQ(core.width(), 600);
    EXPECT_EQ(core.height(), 400);
    EXPECT_EQ(core.property("width").toInt(), 600);
    EXPECT_EQ(core.property("height").toInt(), 400);

    // The undo stack belongs to the core and is the graph's.
    ASSERT_NE(core.undoStack(), nullptr);
    EXPECT_EQ(core.undoStack()->parent(), &core);
    EXPECT_EQ(graph->ngUndoStackPtr(), static_cast<void *>(core.undoStack()));

    // Services of the window and of later subsystems are absent.
    EXPECT_EQ(core.paintTool(), nullptr);
    EXPECT_EQ(core.templateContainer(), nullptr);
    EXPECT_EQ(core.baseTemplateContainer(), nullptr);
    EXPECT_EQ(core.nlpExtensionEngine(), nullptr);
    // No script engine until something asks for one (UiLessCoreMakesItsScriptEngineAtFirstUse).
    EXPECT_FALSE(core.hasScriptEngine());
    // Every core has its uploads; their request runners wait for the first upload.
    ASSERT_NE(core.webUtilities(), nullptr);
    EXPECT_EQ(core.webUtilities()->runner(0), nullptr);
    EXPECT_EQ(core.webUtilities()->runner(1), nullptr);
    EXPECT_FALSE(core.webUtilities()->isUploadRunning());
    // Its root graph's painters rebuild painted textures from the stored paint state.
    EXPECT_NE(dynamic_cast<OVCloudPaintFactory *>(core.painterCreator()), nullptr);
    EXPECT_EQ(graph->uvPainterFactory(), core.painterCreator());
    EXPECT_EQ(core.materialPreview(), nullptr);
    EXPECT_EQ(core.getSharedGlWidget(), nullptr);
    EXPECT_EQ(core.currentTool(), nullptr);
    EXPECT_EQ(core.currentSubTool(), nullptr);
    EXPECT_EQ(core.srmControlState(), nullptr);

    EXPECT_EQ(core.callback(), core.callback());
    ASSERT_NE(core.callback(), nullptr);
    EXPECT_EQ(core.callback()->rc(), 0);
    EXPECT_EQ(core.name(), QStringLiteral("Untitled"));
    EXPECT_FALSE(core.isModified());
    EXPECT_FALSE(core.hasBeenSaved());
    EXPECT_EQ(core.renderFrameRangeStart(), 0);
    EXPECT_EQ(core.renderFrameRangeEnd(), 99);
    EXPECT_EQ(core.renderFrameStep(), 1);
    EXPECT_TRUE(core.alphaMode());
    EXPECT_FALSE(core.blockFocusOutEvents());
    EXPECT_FALSE(core.blockSceneWindowsUpdate());
    EXPECT_EQ(core.selectMode(), 0);
    EXPECT_EQ(core.toolMode(), 0);
    EXPECT_TRUE(core.getMaterialList().isEmpty());
}

TEST(CoreConstruction, UiLessCoreMakesItsScriptEngineAtFirstUse)
{
    OVCore core(nullptr);
    ASSERT_FALSE(core.hasScriptEngine());

    // Asked from another thread (a render thread), the engine is not made there.
    WarningRecorder warnings;
    bool asked = false;
    OVScriptEngine *fromOtherThread = nullptr;
    std::unique_ptr<QThread> thread(QThread::create([&core, &asked, &fromOtherThread] {
        fromOtherThread = core.scriptEngine();
        asked = true;
    }));
    thread->start();
    ASSERT_TRUE(thread->wait(10000));
    EXPECT_TRUE(asked);
    EXPECT_EQ(fromOtherThread, nullptr);
    EXPECT_FALSE(core.hasScriptEngine());
    EXPECT_EQ(WarningRecorder::warnings().size(), 1);

    // On the core's thread the first call makes it, and every later call answers the same one,
    // which reaches the scene through the core.
    OVScriptEngine *engine = core.scriptEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(core.hasScriptEngine());
    EXPECT_EQ(core.scriptEngine(), engine);
    EXPECT_EQ(engine->core(), &core);
    EXPECT_EQ(engine->thread(), core.thread());
}

TEST(CoreConstruction, ConstructionPlacesTheTracersCameraOnce)
{
    OVCore core(nullptr);

    // The tracer gives a graph without a camera one; the constructor's initCamera(true) puts it
    // at (0, -DEFAULT_CAMERA_DIST, 2) = (0, -5, 2) with the render size and listens to it once.
    LTOVNodes::OVNode *camera = core.camera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera, CoreTest::sceneCamera(core));
    expectPosition(camera, 0.0f, -5.0f, 2.0f);
    EXPECT_EQ(camera->paramContainer()->getIntParam(QStringLiteral("pixWidth")), 600);
    EXPECT_EQ(camera->paramContainer()->getIntParam(QStringLiteral("pixHeight")), 400);
    EXPECT_EQ(callbacksOf(camera->paramContainer(), &core), 1);
    // The render settings and the snap settings reach the core as well.
    EXPECT_EQ(callbacksOf(core.tracer()->paramContainer(), &core), 1);
    EXPECT_EQ(callbacksOf(&core.snapSettings(), &core), 1);
}

TEST(CoreCamera, WithoutACameraNothingChanges)
{
    OVCore core(nullptr);
    removeCamera(core);

    core.initCamera(true);
    EXPECT_EQ(core.camera(), nullptr);
    core.initCamera(false);
    EXPECT_EQ(core.camera(), nullptr);
}

TEST(CoreCamera, CameraAddedLaterIsResetToTheRenderSize)
{
    struct Case
    {
        int width;
        int height;
    };
    // The render size the core holds when initCamera(true) runs; the camera takes it.
    const Case cases[] = {{600, 400}, {800, 600}, {1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        OVCore core(nullptr);
        removeCamera(core);
        LTOVNodes::OVNode *camera = addCameraLater(core);
        ASSERT_NE(camera, nullptr);
        core.setWidth(c.width);
        core.setHeight(c.height);

        core.initCamera(true);
        ASSERT_EQ(core.camera(), camera);
        expectPosition(camera, 0.0f, -5.0f, 2.0f);
        EXPECT_EQ(camera->paramContainer()->getIntParam(QStringLiteral("pixWidth")), c.width);
        EXPECT_EQ(camera->paramContainer()->getIntParam(QStringLiteral("pixHeight")), c.height);
        EXPECT_EQ(callbacksOf(camera->paramContainer(), &core), 1);

        // A second call finds its callback already there.
        core.initCamera(true);
        EXPECT_EQ(callbacksOf(camera->paramContainer(), &core), 1);
        core.initCamera(false);
        EXPECT_EQ(callbacksOf(camera->paramContainer(), &core), 1);
    }
}

TEST(CoreCamera, InitCameraWithoutResetKeepsThePlacement)
{
    OVCore core(nullptr);
    removeCamera(core);
    LTOVNodes::OVNode *camera = addCameraLater(core);
    ASSERT_NE(camera, nullptr);

    core.initCamera(false);
    ASSERT_EQ(core.camera(), camera);
    expectPosition(camera, 7.0f, 8.0f, 9.0f);
    EXPECT_EQ(camera->paramContainer()->getIntParam(QStringLiteral("pixWidth")), 11);
    EXPECT_EQ(callbacksOf(camera->paramContainer(), &core), 1);

    core.invalidateCamera();
    EXPECT_EQ(core.camera(), nullptr);
}

TEST(CoreCamera, RenderWindowFollowsTheCameraSize)
{
    OVCore core(nullptr);
    FakeRenderWindow window;
    core.setRenderDialog(&window);
    LTOVNodes::OVNode *camera = core.camera();
    ASSERT_NE(camera, nullptr);

    struct Case
    {
        const char *name;
        int value;
        int updates; // calls of updateCamera caused by the change
    };
    const Case cases[] = {
        {"pixWidth", 1024, 1},
        {"pixHeight", 768, 1},
        // Other camera parameters do not concern the window's size fields.
        {"perspective", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = window.updateCameraCalls;
        camera->paramContainer()->setIntParam(QString::fromLatin1(c.name), c.value);
        EXPECT_EQ(window.updateCameraCalls - before, c.updates);
    }

    // initCamera tells an open window as well.
    const int before = window.updateCameraCalls;
    core.initCamera(false);
    EXPECT_GE(window.updateCameraCalls - before, 1);
    core.setRenderDialog(nullptr);
}

TEST(CoreNaming, NameIsThePathWithoutItsCompleteSuffix)
{
    struct Case
    {
        const char *path;
        const char *name;
    };
    const Case cases[] = {
        {"/a/b/scene.ovg", "/a/b/scene"}, // the folder stays
        {"/x/scene.ovg", "/x/scene"},
        {"scene.tar.gz", "scene"}, // everything after the first dot of the file name
        {"notes.", "notes"}, // no suffix, one trailing dot
        {"archive.tar.", "archive"}, // suffix "tar." chopped, then the dot before it
        {"/dir.with.dots/scene", "/dir.with.dots/scene"}, // dots of folders do not count
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        OVCore core(nullptr);
        core.setName(QString::fromLatin1(c.path));
        EXPECT_EQ(core.name(), QString::fromLatin1(c.name));
    }
}

TEST(CoreState, SetModifiedAlwaysAnnounces)
{
    OVCore core(nullptr);
    QSignalSpy spy(&core, &OVCore::modifiedStateChanged);
    const bool values[] = {false, false, true, true, false};
    int expected = 0;
    for (bool value : values) {
        core.setModified(value);
        ++expected;
        EXPECT_EQ(core.isModified(), value);
        EXPECT_EQ(spy.count(), expected);
    }
}

TEST(CoreClear, EmptySceneKeepsTheModifiedFlag)
{
    for (bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        OVCore core(nullptr);
        core.setModified(modified);
        QSignalSpy spy(&core, &OVCore::modifiedStateChanged);
        core.clear();
        EXPECT_EQ(core.isModified(), modified);
        EXPECT_EQ(spy.count(), 0);
        EXPECT_TRUE(core.objectList().isEmpty());
        // The camera was not part of any object and stays.
        EXPECT_NE(core.camera(), nullptr);
    }
}

TEST(CoreClear, ObjectsAreDeletedAndTheSceneMarkedModified)
{
    OVCore core(nullptr);
    CoreTest::makeSmallScene(core);
    QList<LTNGObject *> created;
    core.updateAfterChangingGraph(&created);
    ASSERT_FALSE(core.objectList().isEmpty());
    // The camera's graph is one of the listed objects (one that the user cannot delete).
    LTNGObject *cameraObject = core.findObjectOfNode(core.camera());
    ASSERT_NE(cameraObject, nullptr);
    ASSERT_TRUE(core.objectList().contains(cameraObject));
    EXPECT_FALSE(cameraObject->canBeDeleted());
    QList<QPointer<LTNGObject>> watched;
    for (LTNGObject *object : core.objectList())
        watched.append(object);
    core.setModified(false);
    core.setSelectedObject(core.objectList().last());

    core.clear();
    EXPECT_TRUE(core.objectList().isEmpty());
    EXPECT_TRUE(core.selectedObjects().isEmpty());
    EXPECT_TRUE(core.getMaterialList().isEmpty());
    EXPECT_TRUE(core.isModified());
    for (const QPointer<LTNGObject> &object : watched)
        EXPECT_TRUE(object.isNull());
    // The camera's object went with the others; the core does not keep pointing at its node.
    EXPECT_EQ(CoreTest::sceneCamera(core), nullptr);
    EXPECT_EQ(core.camera(), nullptr);
}

TEST(CoreSettings, GlFormatFromTheSettings)
{
    struct Case
    {
        const char *samples; // null: not stored
        const char *antiAliasing; // null: not stored
        int expectedSamples;
        bool expectedSampleBuffers;
    };
    const Case cases[] = {
        {nullptr, nullptr, 16, true}, // the defaults "16" and true
        {"4", nullptr, 4, true},
        {nullptr, "false", 16, false},
        {"8", "true", 8, true},
        {"2", "false", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.samples ? c.samples : "-") << " "
                                        << (c.antiAliasing ? c.antiAliasing : "-"));
        CoreTest::SettingsSandbox sandbox;
        {
            QSettings settings;
            if (c.samples)
                settings.setValue(QStringLiteral("OpenGL::AliasingSamples"), c.samples);
            if (c.antiAliasing)
                settings.setValue(
                    QStringLiteral("OpenGL::AntiAliasing"), QString::fromLatin1(c.antiAliasing));
        }
        OVCore core(nullptr);
        const QGLFormat format = core.getGlFormat();
        EXPECT_EQ(format.samples(), c.expectedSamples);
        EXPECT_EQ(format.sampleBuffers(), c.expectedSampleBuffers);
        EXPECT_EQ(format.depthBufferSize(), 24);
        EXPECT_EQ(format.stencilBufferSize(), 8);
    }
}

TEST(CoreSettings, NodePluginFolderIsAlwaysAbsolute)
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    struct Case
    {
        const char *setting; // null: not stored
        QString expected;
    };
    const Case cases[] = {
        {nullptr, executableFolder + QStringLiteral("/nodeplugins")},
        {"", executableFolder + QStringLiteral("/nodeplugins")},
        {"/opt/ovaldra/plugins", QStringLiteral("/opt/ovaldra/plugins")},
        // Relative settings are taken from the executable's folder, never from the working one.
        {".", executableFolder},
        {"extra/nodes", executableFolder + QStringLiteral("/extra/nodes")},
        {"../lib/nodes", QDir::cleanPath(executableFolder + QStringLiteral("/../lib/nodes"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(not stored)");
        CoreTest::SettingsSandbox sandbox;
        if (c.setting)
            QSettings().setValue(QStringLiteral("General::NodePluginFolder"), c.setting);
        const QString folder = OVCore::nodePluginFolder();
        EXPECT_EQ(folder, c.expected);
        EXPECT_TRUE(QDir::isAbsolutePath(folder));
    }
}

TEST(CoreDialogs, ProgressDialogOnlyWithAWindow)
{
    OVCore uiLess(nullptr);
    EXPECT_EQ(uiLess.getProgressDialog(QStringLiteral("Loading")), nullptr);
    EXPECT_EQ(uiLess.getProgressDialog(QString()), nullptr);

    FakeCoreHost host;
    QWidget window;
    host.parentWidget = &window;
    OVCore core(&host);
    struct Case
    {
        const char *text;
    };
    const Case cases[] = {{"Loading"}, {""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        VAZevir::StatusObserver *observer = core.getProgressDialog(QString::fromLatin1(c.text));
        auto *dialog = dynamic_cast<OVProgressDialog *>(observer);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &window);
        EXPECT_FALSE(dialog->isVisible());
        QLabel *label = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromLatin1(c.text));
        delete observer;
    }
}

TEST(CoreHosted, HostedCoreUsesItsWindow)
{
    FakeCoreHost host;
    CoreTest::FakeMaterialPreview preview;
    host.preview = &preview;
    OVCore core(&host);

    EXPECT_EQ(core.mainWindow(), &host);
    EXPECT_EQ(core.globalStatusObserver(), host.observer);
    EXPECT_EQ(core.materialPreview(), &preview);
    // The same scene as a UI-less core; the later services are still absent.
    ASSERT_NE(core.tracer(), nullptr);
    ASSERT_NE(core.camera(), nullptr);
    EXPECT_EQ(core.image()->size(), QSize(600, 400));
    // The paint editor, parented to the window's dialog parent, with its empty primary canvas.
    ASSERT_NE(core.paintTool(), nullptr);
    EXPECT_EQ(core.paintTool()->parent(), host.dialogParent());
    EXPECT_NE(core.paintTool()->viewport(), nullptr);
    EXPECT_TRUE(core.paintTool()->currentToolUuid().isEmpty());
    // Its image-effect tool reaches the web service through the web client.
    auto *zefTool = qobject_cast<ZefFilterTool *>(
        core.paintTool()->toolsMap().value(PaintToolUuid::ZefFilter));
    ASSERT_NE(zefTool, nullptr);
    EXPECT_NE(qobject_cast<OVZefDownloadService *>(zefTool->downloadService()), nullptr);
    // The script engine is there from the start, for the window's script menus, shortcut slots
    // and tools.
    EXPECT_TRUE(core.hasScriptEngine());
    // The language extensions of the storage folder (the program's temporary one, still empty).
    ASSERT_NE(core.nlpExtensionEngine(), nullptr);
    EXPECT_EQ(core.nlpExtensionEngine()->getStorageLocation(), LTTemplate::getStorageLocation());
    EXPECT_EQ(core.nlpExtensionEngine()->extensionCount(), 0);

    core.addDebugText(QStringLiteral("hello"));
    EXPECT_EQ(host.debugTexts, QStringList {QStringLiteral("hello")});

    CoreTest::makeSmallScene(core);
    core.updateAfterChangingGraph(nullptr);
    ASSERT_FALSE(core.objectList().isEmpty());
    LTNGObject *object = core.objectList().last();
    core.materialPreviewNeedsUpdate(object);
    EXPECT_EQ(preview.queued, QList<LTNGObject *> {object});

    // Without a window the same calls touch nothing.
    OVCore uiLess(nullptr);
    uiLess.addDebugText(QStringLiteral("nobody listens"));
    uiLess.materialPreviewNeedsUpdate(object);
    EXPECT_EQ(host.debugTexts.size(), 1);
    EXPECT_EQ(preview.queued.size(), 1);
}

TEST(CoreSceneWindows, RefreshReachesEachPaneByType)
{
    FakeCoreHost host;
    OVCore core(&host);
    // One pane of each type: scene views 0-7, node graph 8, script shell 9, UV paint 10,
    // Raytracing 11.
    for (int type = 0; type <= 11; ++type)
        host.addPane(type);

    core.updateSceneWindows();
    for (int type = 0; type <= 11; ++type) {
        SCOPED_TRACE(type);
        CoreTest::FakeWorkspacePane *pane = host.panesOfType(type).first();
        EXPECT_EQ(pane->updateCalls, type <= 10 ? 1 : 0);
        EXPECT_EQ(pane->updateGraphCalls, type == 8 ? 1 : 0);
        if (pane->view) {
            EXPECT_EQ(pane->view->pathsChangedCalls, 1);
        }
    }

    // redrawScene is the same refresh.
    core.redrawScene();
    EXPECT_EQ(host.panesOfType(3).first()->view->pathsChangedCalls, 2);
    EXPECT_EQ(host.panesOfType(8).first()->updateGraphCalls, 2);
}

TEST(CoreSceneWindows, BlocksAreCountedAndPaired)
{
    FakeCoreHost host;
    CoreTest::FakeWorkspacePane *scenePane = host.addPane(0);
    CoreTest::FakeWorkspacePane *cameraPane = host.addPane(7);
    CoreTest::FakeWorkspacePane *graphPane = host.addPane(8);
    CoreTest::FakeWorkspacePane *imagePane = host.addPane(11);
    CoreTest::FakeSceneView external(2);
    OVCore core(&host);
    core.setExternalSceneView(&external);

    struct Step
    {
        bool block;
        bool blockedAfter;
        int disableCallsAfter; // setDisableSceneRefresh calls per scene view so far
        bool refreshDisabledAfter;
    };
    // Two blocks, then two releases: only the release that brings the counter to 0 lifts it.
    const Step steps[] = {
        {true, true, 1, true},
        {true, true, 2, true},
        {false, true, 2, true},
        {false, false, 3, false},
    };
    for (const Step &s : steps) {
        core.setBlockSceneWindowsUpdate(s.block);
        EXPECT_EQ(core.blockSceneWindowsUpdate(), s.blockedAfter);
        for (CoreTest::FakeWorkspacePane *pane : {scenePane, cameraPane}) {
            EXPECT_EQ(pane->view->setDisableSceneRefreshCalls, s.disableCallsAfter);
            EXPECT_EQ(pane->view->sceneRefreshDisabled, s.refreshDisabledAfter);
        }
        EXPECT_EQ(imagePane->imageView->setBlockInteractiveModeCalls, s.disableCallsAfter);
        EXPECT_EQ(imagePane->imageView->interactiveModeBlocked, s.refreshDisabledAfter);

        // While blocked the panes are left alone; the external view is repainted regardless.
        const int externalBefore = external.updateGLCalls;
        const int updatesBefore = graphPane->updateCalls;
        core.updateSceneWindows();
        EXPECT_EQ(external.updateGLCalls, externalBefore + 1);
        EXPECT_EQ(graphPane->updateCalls, updatesBefore + (s.blockedAfter ? 0 : 1));
    }
    // Each block repainted at once before freezing (2); the final release asks for a repaint at
    // the event loop's next turn (1).
    EXPECT_EQ(scenePane->view->updateGLCalls, 2);
    EXPECT_EQ(scenePane->view->scheduleRepaintCalls, 1);
}

// A block draws a view at once only when the view still owes a frame: a view whose last frame is
// current is left as it is (drawn at every block, each view drew the whole scene twice for every
// object added from a template, the second time at the release).
TEST(CoreSceneWindows, ABlockDrawsOnlyAViewThatOwesAFrame)
{
    // Owes a frame until it draws one.
    class OwingView : public CoreTest::FakeSceneView
    {
    public:
        void drawPendingFrame() override
        {
            if (owes)
                updateGL();
            owes = false;
        }
        bool owes = false;
    };
    struct Case
    {
        const char *name;
        bool owes;
        int drawnAtBlock;
    };
    const Case cases[] = {
        {"a view drawn and current", false, 0},
        {"a view that owes a frame", true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCoreHost host;
        CoreTest::FakeWorkspacePane *pane = host.addPane(0);
        auto *view = new OwingView;
        view->owes = c.owes;
        pane->view.reset(view);
        OVCore core(&host);
        const int before = view->updateGLCalls;
        core.setBlockSceneWindowsUpdate(true);
        EXPECT_EQ(view->updateGLCalls, before + c.drawnAtBlock);
        EXPECT_TRUE(view->sceneRefreshDisabled);
        core.setBlockSceneWindowsUpdate(false);
        EXPECT_FALSE(view->sceneRefreshDisabled);
        EXPECT_EQ(view->updateGLCalls, before + c.drawnAtBlock) << "the release drew at once";
        EXPECT_EQ(view->scheduleRepaintCalls, 1) << "the release asked for no frame";
    }
}

TEST(CoreParameters, BackgroundImageChangesReachTheViews)
{
    FakeCoreHost host;
    CoreTest::FakeWorkspacePane *pane = host.addPane(7);
    OVCore core(&host);
    VAZevir::IParameterContainer *settings = core.tracer()->paramContainer();
    ASSERT_NE(settings->getParamByName(QStringLiteral("backImageAlpha")), nullptr);
    EXPECT_FLOAT_EQ(core.getBackgroundRefAlpha(true), 0.3f);

    int redraws = pane->view->pathsChangedCalls;
    ASSERT_GE(settings->setFloatParam(QStringLiteral("backImageAlpha"), 0.75f), 0);
    EXPECT_FLOAT_EQ(core.getBackgroundRefAlpha(true), 0.75f);
    EXPECT_GT(pane->view->pathsChangedCalls, redraws);

    redraws = pane->view->pathsChangedCalls;
    ASSERT_GE(settings->setStringParam(QStringLiteral("backImageFileName"), QStringLiteral("/x.png")), 0);
    EXPECT_FALSE(core.backgroundImageTextureValid());
    EXPECT_GT(pane->view->pathsChangedCalls, redraws);

    // A render setting outside the background image's group redraws nothing.
    redraws = pane->view->pathsChangedCalls;
    ASSERT_GE(settings->setIntParam(QStringLiteral("samples"), 3), 0);
    EXPECT_EQ(pane->view->pathsChangedCalls, redraws);
    EXPECT_FLOAT_EQ(core.getBackgroundRefAlpha(true), 0.75f);
}

TEST(CoreParameters, UiLessCoreTakesTheBackgroundAlphaWithoutRedrawing)
{
    OVCore core(nullptr);
    ASSERT_GE(core.tracer()->paramContainer()->setFloatParam(QStringLiteral("backImageAlpha"), 0.5f),
        0);
    EXPECT_FLOAT_EQ(core.getBackgroundRefAlpha(true), 0.5f);
    core.paramChanged(nullptr);
    EXPECT_FLOAT_EQ(core.getBackgroundRefAlpha(true), 0.5f);
}

TEST(CoreLifetime, DestructionDeletesTheListedObjects)
{
    QList<QPointer<LTNGObject>> watched;
    {
        OVCore core(nullptr);
        CoreTest::makeSmallScene(core);
        CoreTest::addSphereGraph(core, QStringLiteral("Second"), 2.0f, 0.0f, 0.0f);
        core.updateAfterChangingGraph(nullptr);
        ASSERT_GE(core.objectList().size(), 2);
        for (LTNGObject *object : core.objectList())
            watched.append(object);
        core.setSelectedObjects(core.objectList());
    }
    for (const QPointer<LTNGObject> &object : watched)
        EXPECT_TRUE(object.isNull());
}

TEST(CoreLifetime, AHundredCoresComeAndGo)
{
    // Run under LeakSanitizer: whatever a core leaves behind fails the test program.
    FakeCoreHost host;
    host.addPane(0);
    host.addPane(11);
    for (int i = 0; i < 100; ++i) {
        OVCore core(i % 2 == 0 ? nullptr : &host);
        if (i % 3 == 0) {
            CoreTest::makeSmallScene(core);
            core.updateAfterChangingGraph(nullptr);
            core.setSelectedObject(core.objectList().value(0));
        }
        ASSERT_NE(core.tracer(), nullptr);
    }
}

TEST(CoreLifetime, DestroyingARenderingCoreCancelsAndWaits)
{
    // A render that is still running when the core goes is aborted and waited for; a running
    // QThread that is destroyed would end the program.
    for (bool hosted : {false, true}) {
        SCOPED_TRACE(hosted);
        FakeCoreHost host;
        auto core = std::make_unique<OVCore>(hosted ? &host : nullptr);
        CoreTest::makeSmallScene(*core);
        core->updateAfterChangingGraph(nullptr);
        // A large image keeps the render busy long enough to be caught running.
        LTOVNodes::OVNode *camera = core->camera();
        ASSERT_NE(camera, nullptr);
        camera->paramContainer()->setIntParam(QStringLiteral("pixWidth"), 1600);
        camera->paramContainer()->setIntParam(QStringLiteral("pixHeight"), 1200);
        core->start();
        core.reset();
        SUCCEED();
    }
}

TEST(CoreLookup, FindObjectOfNodeTakesTheNodesOwnGraph)
{
    OVCore core(nullptr);
    CoreTest::SceneObjectGraph sphere = CoreTest::makeSmallScene(core);
    ASSERT_NE(sphere.graph, nullptr);
    // A group: an object graph holding a nested object graph with a node of its own.
    LTOVNodes::OVNodeGraph *group = core.tracer()->graph()->addSubGraph(-1);
    ASSERT_NE(group, nullptr);
    LTOVNodes::OVNodeGraph *nested = group->addSubGraph(-1);
    ASSERT_NE(nested, nullptr);
    LTNodes::Node *nestedNode = nested->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(nestedNode, nullptr);
    // Scene objects for the sphere and the group; the group's object makes the nested one.
    auto *sphereObject = new LTNGObject(sphere.graph);
    auto *groupObject = new LTNGObject(group);
    LTNGObject *nestedObject = static_cast<LTNGObject *>(nested->ngObjectPtr());
    ASSERT_NE(nestedObject, nullptr);
    // A graph without a scene object.
    LTOVNodes::OVNodeGraph *bare = core.tracer()->graph()->addSubGraph(-1);
    ASSERT_NE(bare, nullptr);
    LTNodes::Node *bareNode = bare->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(bareNode, nullptr);

    struct Case
    {
        const char *what;
        LTNodes::Node *node;
        LTNGObject *expected;
    };
    const Case cases[] = {
        {"null", nullptr, nullptr},
        {"object graph", sphere.graph, sphereObject},
        {"node of an object graph", sphere.shape, sphereObject},
        {"transform of an object graph", sphere.transform, sphereObject},
        {"group graph", group, groupObject},
        {"nested graph", nested, nestedObject},
        {"node of a nested graph", nestedNode, nestedObject},
        {"graph without object", bare, nullptr},
        {"node of a graph without object", bareNode, nullptr},
        // The root graph has no scene object; its camera graph has none until one is made.
        {"root graph", core.tracer()->graph(), nullptr},
        {"camera", core.camera(), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(core.findObjectOfNode(c.node), c.expected);
    }
    delete groupObject;
    delete sphereObject;
}

TEST(CoreLifetime, DestructionInTemplateModeLeavesTheTemplatesGraphAlone)
{
    // A template's graph with one object graph, shown through an accessor of its own. The core
    // renders and watches that graph while the accessor is current; when the core goes, the
    // graph stays with its owner and its camera no longer calls back into the core.
    LTOVNodes::OVNodeGraph templateGraph(nullptr, nullptr);
    LTOVNodes::OVNodeGraph *objectGraph = templateGraph.addSubGraph(-1);
    ASSERT_NE(objectGraph, nullptr);
    ASSERT_NE(objectGraph->addNode(QStringLiteral("geometry.afftrans"), -1), nullptr);
    auto *object = new LTNGObject(objectGraph);
    OVCoreAccessor templateAccessor;
    templateAccessor.addObject(object);
    LTOVNodes::OVNode *templateCamera = nullptr;
    {
        OVCore core(nullptr);
        core.setAccessor(&templateAccessor);
        ASSERT_EQ(core.tracer()->graph(), &templateGraph);
        templateCamera = CoreTest::sceneCamera(core);
        ASSERT_NE(templateCamera, nullptr);
        EXPECT_EQ(callbacksOf(templateCamera->paramContainer(), &core), 1);
    }
    // The template's graph, its object and its camera are intact and usable.
    EXPECT_EQ(object->nodeGraph(), objectGraph);
    EXPECT_EQ(templateGraph.findNode(objectGraph->graphUid(), false), objectGraph);
    for (const VAZevir::ParameterCallback &callback :
        templateCamera->paramContainer()->paramCallbacks())
        EXPECT_NE(callback.function, nullptr);
    templateCamera->paramContainer()->setIntParam(QStringLiteral("pixWidth"), 320);
    EXPECT_EQ(templateCamera->paramContainer()->getIntParam(QStringLiteral("pixWidth")), 320);
    templateAccessor.removeAllObjects();
    delete object;
}

namespace {

// A tool that writes what happens to it into a shared log.
class LoggingTool : public LTOVNodes::ITool
{
public:
    LoggingTool(const char *name, QStringList *log)
        : m_name(QString::fromLatin1(name))
        , m_log(log)
    {
    }
    ~LoggingTool() override { m_log->append(m_name + QStringLiteral(":deleted")); }

    int activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        if (closing)
            m_log->append(m_name + QStringLiteral(":closing"));
        return 1;
    }
    bool terminate() override
    {
        m_log->append(m_name + QStringLiteral(":terminated"));
        return true;
    }

private:
    QString m_name;
    QStringList *m_log;
};

} // namespace

TEST(CoreLifetime, DestructionEndsTheSubToolBeforeTheTool)
{
    QStringList log;
    {
        OVCore core(nullptr);
        OVCoreTestAccess::setTool(core, new LoggingTool("tool", &log), {});
        OVCoreTestAccess::setSubTool(core, new LoggingTool("sub", &log));
    }
    // Each tool is cancelled, told that it closes and deleted; the sub-tool first, since it works
    // on behalf of the tool.
    const QStringList expected = {QStringLiteral("sub:terminated"), QStringLiteral("sub:closing"),
        QStringLiteral("sub:deleted"), QStringLiteral("tool:terminated"),
        QStringLiteral("tool:closing"), QStringLiteral("tool:deleted")};
    EXPECT_EQ(log, expected);
}
