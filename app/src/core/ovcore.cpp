#include "ovcore.h"

#include <algorithm>

#include "ovcloudpainter.h"
#include "ovcoreaccessor.h"
#include "ovheldscene.h"
#include "ovicorehost.h"
#include "ovimaterialpreview.h"
#include "ovirenderwindow.h"
#include "oviworkspacepane.h"
#include "ovnlpextensionengine.h"
#include "ovnodegraphiocallbacks.h"
#include "ovprogressdialog.h"
#include "ovscriptengine.h"
#include "ovwebutilities.h"
#include "ovzefdownloadservice.h"
#include "uvpainterbridge.h"

#include "ltf_ngobject.h"
#include "ltf_sceneview.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "ltu_params_numgroup.h"

#include "painttool.h"
#include "effects/zeffiltertool.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFileInfo>
#include <QGLFormat>
#include <QGLWidget>
#include <QMutexLocker>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProgressBar>
#include <QSettings>
#include <QThread>
#include <QUndoStack>
#include <QVector>

namespace {

// The settings key of the node-library folder.
const char *const nodePluginFolderKey = "General::NodePluginFolder";

// The id of "envLightMode" that lights the scene with the procedural sky (0 none, 1 light probe).
const int ProceduralSkyLightMode = 2;

} // namespace

OVCore::OVCore(ICoreHost *mainWindow)
    : m_mainWindow(mainWindow)
    , m_tracerCallback(this)
    , m_snapSettings(QStringLiteral("Snap"), QString())
{
    // The members above come in the order of construction: flags, dialogs, lists, tool state,
    // the snap container and the background-reference state, history, timer and copy buffers.
    m_ownAccessor = new OVCoreAccessor;
    m_sceneRelease = std::make_unique<OVSceneRelease>();
    setName(tr("Untitled"));

    // Node libraries come from an absolute folder, never from the working directory. The root
    // graph's painters are bound to the paint editor's documents in a hosted core; a window-less
    // one rebuilds painted textures from their stored state.
    if (m_mainWindow) {
        LTNodes::NodeGraph::setNodesPath(nodePluginFolder());
        m_uvPainterFactory = new UvPainterFactoryImpl(this);
    } else {
        m_uvPainterFactory = new OVCloudPaintFactory;
    }

    m_tracer = LTTracer::createTracer();
    auto *graph = new LTOVNodes::OVNodeGraph(nullptr, m_uvPainterFactory);
    m_rootGraph = graph;
    m_tracer->setGraph(graph);
    m_tracer->setCallback(&m_tracerCallback);
    subscribe(graph);

    // The script engine reaches the scene through the tracer's graph, which exists by now. The
    // window's script menus, shortcut slots and tools use it from the start; a window-less core
    // makes it when a script first runs in it.
    if (m_mainWindow)
        scriptEngine();

    // A hosted core keeps the template store, the paint editor and the language extensions of
    // the storage folder; a UI-less core may be given another core's store and has neither paint
    // editor nor extensions. The paint editor is parented to the window's dialog parent and
    // deleted by the core.
    if (m_mainWindow) {
        m_ownTemplateContainer = new OVTemplateContainer(m_mainWindow->dialogParent(), this);
        m_templateContainer = m_ownTemplateContainer;
        m_templateStore = m_ownTemplateContainer;
        m_paintTool = new PaintTool(m_mainWindow->dialogParent());
        connect(m_paintTool, &PaintTool::textureCreated, this, &OVCore::textureCreated);
        // The image-effect tool reaches the web service through the web client; the service
        // goes with the paint editor.
        if (auto *zefTool = qobject_cast<ZefFilterTool *>(
                m_paintTool->toolsMap().value(PaintToolUuid::ZefFilter)))
            zefTool->setDownloadService(OVZefDownloadService::fromSettings(m_paintTool));
        m_nlpExtensionEngine = new OVNLPExtensionEngine(QString());
    }

    // Every core has its uploads; their request runners are made only at the first upload.
    m_webUtilities = new OVWebUtilities(this);

    initCamera(true);

    m_image = new QImage(m_width, m_height, QImage::Format_ARGB32);
    m_image->fill(0);

    m_undoStack = new QUndoStack(this);
    graph->setNGUndoStackPtr(m_undoStack);

    connect(this, &OVCore::showTemporaryMessageSignal, this, &OVCore::showTemporaryMessage,
        Qt::AutoConnection);

    fillSnapSettings();
    m_snapSettings.paramCallbacks().append({&OVCore::parameterCallback, this});
    m_tracer->paramContainer()->paramCallbacks().append({&OVCore::parameterCallback, this});
    paramChanged(nullptr);
}

OVCore::~OVCore()
{
    // A core is destroyed with its thread at rest; a render still running is cancelled and
    // waited for, since a running QThread must not be destroyed.
    abortRenderAndWait();

    // The uploads go first: with their runners any reply still awaited, so no upload step runs
    // on a core that is being taken apart.
    delete m_webUtilities;
    m_webUtilities = nullptr;

    // The undo stack goes first; the commands on it hold no node pointers.
    if (m_rootGraph->ngUndoStackPtr() == static_cast<void *>(m_undoStack))
        m_rootGraph->setNGUndoStackPtr(nullptr);
    delete m_undoStack;
    m_undoStack = nullptr;
    // Scenes its steps let go of, and any still being deleted, go now, while what they were made
    // with is still there.
    m_sceneRelease.reset();

    // The sub-tool goes before the tool it belongs to; so does one started without a tool, and
    // the tools whose deletion still waited for the event loop.
    deactivateCurrentTool(true, false);
    if (m_subTool) {
        LTOVNodes::ITool *subTool = m_subTool;
        m_subTool = nullptr;
        m_subToolDescriptor = nullptr;
        subTool->terminate();
        subTool->activeStatus(nullptr, true);
        delete subTool;
    }
    delete m_subToolMenuManager;
    m_subToolMenuManager = nullptr;
    deletePendingTools();
    deleteToolContainers();

    qDeleteAll(m_copyBuffers);
    m_copyBuffers.clear();

    // No notification reaches the core while the scene is taken apart. While another accessor's
    // objects are current the tracer holds their graph, which is not the core's: it is let go,
    // and its camera no longer calls back into the core.
    LTOVNodes::OVNodeGraph *tracerGraph = m_tracer->graph();
    unsubscribe(tracerGraph);
    unsubscribe(m_rootGraph);
    if (tracerGraph && tracerGraph != m_rootGraph) {
        if (LTOVNodes::OVNode *camera = LTOVNodes::GraphUtils::findCamera(tracerGraph))
            camera->paramContainer()->removeFromParamCallbacks(this);
    }
    // The scene objects of the project go before their graphs; each takes its graph (and the
    // objects of its sub-graphs) out of the root graph.
    m_materialList.clear();
    const QList<LTNGObject *> objects = m_ownAccessor->objectList();
    m_ownAccessor->removeAllObjects();
    for (LTNGObject *object : objects)
        delete object;
    m_camera = nullptr;
    m_tracer->setGraph(nullptr);
    delete m_rootGraph;
    m_rootGraph = nullptr;

    delete m_tracer;
    m_tracer = nullptr;
    delete m_image;
    m_image = nullptr;

    // The own template store goes with its templates, their graphs and undo stacks; their image
    // nodes still hand their painters back to the factory, whose painters still reach the paint
    // editor. The paint editor goes next, and the factory after every holder of a painter.
    if (m_templateContainer == m_ownTemplateContainer) {
        m_templateContainer = nullptr;
        m_templateStore = nullptr;
    }
    delete m_ownTemplateContainer;
    m_ownTemplateContainer = nullptr;
    delete m_paintTool;
    m_paintTool = nullptr;
    delete m_uvPainterFactory;
    m_uvPainterFactory = nullptr;

    delete m_scriptEngine;
    m_scriptEngine = nullptr;
    delete m_nlpExtensionEngine;
    m_nlpExtensionEngine = nullptr;

    releaseBackgroundTextures();

    delete m_ownAccessor;
    m_ownAccessor = nullptr;
}

OVScriptEngine *OVCore::scriptEngine()
{
    if (m_scriptEngine)
        return m_scriptEngine;
    // The engine is a QObject of the interface thread, connected to the core's slots there; made
    // on a render thread it would belong to that thread.
    if (QThread::currentThread() != thread()) {
        qWarning("The script engine of a core is made on the core's own thread only.");
        return nullptr;
    }
    m_scriptEngine = new OVScriptEngine(this);
    return m_scriptEngine;
}

QString OVCore::nodePluginFolder()
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    QSettings settings;
    QString folder = settings.value(QLatin1String(nodePluginFolderKey)).toString();
    if (folder.isEmpty())
        folder = executableFolder + QStringLiteral("/nodeplugins");
    else if (QDir::isRelativePath(folder))
        folder = QDir(executableFolder).absoluteFilePath(folder);
    return QDir::cleanPath(folder);
}

VAZevir::StatusObserver *OVCore::globalStatusObserver() const
{
    return m_mainWindow ? m_mainWindow->statusObserver() : nullptr;
}

void OVCore::setName(QString path)
{
    static const QString projectSuffix = QStringLiteral(".ovg");
    m_fileName = path;
    if (!m_fileName.endsWith(projectSuffix, Qt::CaseInsensitive)) {
        m_fileName.chop(QFileInfo(m_fileName).suffix().size());
        if (m_fileName.endsWith(QLatin1Char('.')))
            m_fileName.chop(1);
        m_fileName += projectSuffix;
    }

    const QString suffix = QFileInfo(path).completeSuffix();
    if (!suffix.isEmpty() && path.endsWith(suffix))
        path.chop(suffix.size());
    if (path.endsWith(QLatin1Char('.')))
        path.chop(1);
    m_name = path;
}

void OVCore::setModified(bool modified)
{
    m_modified = modified;
    if (modified)
        ++m_modificationCount;
    m_unmodifiedUnderHold = !modified && m_historyHolds > 0;
    emit modifiedStateChanged();
}

void OVCore::initCamera(bool reset)
{
    m_camera = LTOVNodes::GraphUtils::findCamera(m_tracer ? m_tracer->graph() : nullptr);
    if (!m_camera)
        return;
    VAZevir::IParameterContainer *container = m_camera->paramContainer();
    if (reset) {
        const float position[3] = {0.0f, -ISceneView::DEFAULT_CAMERA_DIST, 2.0f};
        container->setFloatGroupParam(QStringLiteral("position"), position);
        container->setIntParam(QStringLiteral("pixWidth"), m_width);
        container->setIntParam(QStringLiteral("pixHeight"), m_height);
    }
    if (m_renderDialog)
        m_renderDialog->updateCamera();
    QList<VAZevir::ParameterCallback> &callbacks = container->paramCallbacks();
    for (int i = callbacks.size() - 1; i >= 0; --i) {
        if (callbacks.at(i).userData == this)
            return;
    }
    callbacks.append({&OVCore::parameterCallback, this});
}

void OVCore::setUpNewScene()
{
    // The tracer's own reset first: it also drops the background picture and sets the values
    // no parameter shows. The parameters' defaults are the values of a new tracer.
    m_tracer->setDefaults();
    VAZevir::IParameterContainer *settings = m_tracer->paramContainer();
    settings->resetToDefaults(false);
    settings->setListParam(QStringLiteral("envLightMode"), ProceduralSkyLightMode);

    if (LTOVNodes::OVNodeGraph *root = m_tracer->graph()) {
        root->renew();
        root->updateTransPaths();
        m_tracer->setGraph(root);
    }
    initCamera(true);
    setRenderRangeStep(NewSceneRangeStart, NewSceneRangeEnd, NewSceneRangeStep);
    emit newSceneSetUp();
}

namespace {

// A render-range attribute as a decimal integer; missing or malformed gives 0.
int rangeValue(const QDomElement &root, const QString &name)
{
    bool ok = false;
    const int value = root.attribute(name).toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

void OVCore::releaseInSlices(std::unique_ptr<OVHeldScene> scene)
{
    if (m_sceneRelease)
        m_sceneRelease->release(std::move(scene));
}

bool OVCore::sceneReleasePending() const
{
    return m_sceneRelease && m_sceneRelease->pending();
}

OVCore::HistoryHold::HistoryHold(OVCore *core)
    : m_core(core)
{
    if (m_core)
        ++m_core->m_historyHolds;
}

OVCore::HistoryHold::~HistoryHold()
{
    if (m_core)
        --m_core->m_historyHolds;
}

void OVCore::storeSceneSettings(QDomDocument &document, QDomElement &root)
{
    m_tracer->paramContainer()->storeState(document, root, false, true);
    m_snapSettings.storeState(document, root, false, true);
    root.setAttribute(QStringLiteral("renderRangeStart"), QString::number(m_renderFrameRangeStart));
    root.setAttribute(QStringLiteral("renderRange"), QString::number(m_renderFrameRangeEnd));
    root.setAttribute(QStringLiteral("renderStep"), QString::number(m_renderFrameStep));
}

bool OVCore::loadScene(
    const QDomElement &root, QList<LTNGObject *> *createdObjects, OVProgressDialog *progress)
{
    return loadSceneWith(root, {}, createdObjects, progress);
}

bool OVCore::loadSceneAround(const QDomElement &root, const QList<LTNodes::Node *> &nodes,
    const QList<LTNGObject *> &objects, int nextUid)
{
    const auto place = [&nodes, nextUid](LTOVNodes::OVNodeGraph *graph) {
        for (LTNodes::Node *node : nodes)
            graph->addNode(node, node->graphUid());
        // The uids handed out before the scene was taken out stay taken.
        const int next = graph->getUid();
        graph->setUid(std::max(next, nextUid));
    };
    const bool loaded = loadSceneWith(root, place, nullptr, nullptr);
    // The objects come back as they were listed, once the scene's camera is known again (as a
    // scene read makes its objects last); the window shows each as a new one.
    for (LTNGObject *object : objects)
        objectAddedToGraph(object);
    return loaded;
}

bool OVCore::loadSceneWith(const QDomElement &root,
    const std::function<void(LTOVNodes::OVNodeGraph *)> &place, QList<LTNGObject *> *createdObjects,
    OVProgressDialog *progress)
{
    LTOVNodes::OVNodeGraph *graph = m_tracer->graph();
    if (!graph)
        return false;
    invalidateCamera();
    graph->removeNodes(true);
    graph->unload();

    bool loaded = true;
    {
        OVNodeGraphIOCallbacks callbacks(this, false, true);
        callbacks.setProgressDialog(progress, 0);
        LTNodes::NodeGraphLoadCallback registration(graph, &xmlLoadCallback, &callbacks);
        loaded = graph->load(root, true, LTNodes::LoadConnectionsFound, nullptr, nullptr) >= 0;
    }
    if (place)
        place(graph);

    // Without the range attributes the range of the scene before stays.
    if (root.hasAttribute(QStringLiteral("renderRange"))
        && root.hasAttribute(QStringLiteral("renderStep"))) {
        setRenderRangeStep(rangeValue(root, QStringLiteral("renderRangeStart")),
            rangeValue(root, QStringLiteral("renderRange")),
            rangeValue(root, QStringLiteral("renderStep")));
    }
    graph->paramContainer()->setCurrentFrame(0);
    m_tracer->setGraph(graph);
    m_tracer->graph()->setNGUndoStackPtr(m_undoStack);
    initCamera(false);

    const QDomNodeList tracerSettings = root.elementsByTagName(QStringLiteral("basetracer"));
    for (int i = 0; i < tracerSettings.count(); ++i)
        m_tracer->paramContainer()->loadState(tracerSettings.at(i).toElement());
    const QDomNodeList snap = root.elementsByTagName(QStringLiteral("Snap"));
    if (!snap.isEmpty())
        m_snapSettings.loadState(snap.at(0).toElement());
    if (m_mainWindow)
        m_mainWindow->sceneLoaded();

    notify(nullptr, LTNodes::NodeSubscriber::GeometryRebuilt);
    updateAfterChangingGraph(createdObjects);
    return loaded;
}

void OVCore::parameterCallback(
    VAZevir::IParameterContainer *container, VAZevir::Parameter *parameter, void *userData)
{
    Q_UNUSED(container)
    if (userData)
        static_cast<OVCore *>(userData)->paramChanged(parameter);
}

void OVCore::paramChanged(VAZevir::Parameter *parameter)
{
    const QString name = parameter ? parameter->name() : QString();

    if (m_renderDialog && parameter
        && (name == QLatin1String("pixWidth") || name == QLatin1String("pixHeight")))
        m_renderDialog->updateCamera();

    // The snap part makes parameters active or inactive, which comes back here; the guard lets
    // those calls pass.
    if (!m_snapUpdateGuard && (!parameter || name.startsWith(QLatin1String("snap"))))
        snapParamChanged(parameter);

    if (parameter
        && (name.startsWith(QLatin1String("backRef")) || name == QLatin1String("frontVertOff")))
        backRefParamChanged(parameter);

    if (parameter && name.startsWith(QLatin1String("backImage"))) {
        if (name == QLatin1String("backImageFileName")) {
            m_backgroundImageTextureValid = false;
        } else if (name == QLatin1String("backImageAlpha")) {
            if (auto *alpha = dynamic_cast<VAZevir::NumGroupParameter<float> *>(parameter))
                m_backgroundImageAlpha = alpha->value(0);
        }
        redrawScene();
    }
}

void OVCore::clear()
{
    m_materialList.clear();
    LTNGObject *previous = nullptr;
    for (;;) {
        const QList<LTNGObject *> objects = accessor()->objectList();
        if (objects.isEmpty())
            break;
        LTNGObject *object = objects.first();
        // An accessor that kept a deleted object would loop here forever; it is let go instead.
        if (object == previous) {
            accessor()->removeObject(object);
            continue;
        }
        previous = object;
        removeAndDeleteObject(object);
    }
    // The camera node may have gone with its object.
    initCamera(false);
}

QGLFormat OVCore::getGlFormat() const
{
    QSettings settings;
    QGLFormat format = QGLFormat::defaultFormat();
    format.setSamples(
        settings.value(QStringLiteral("OpenGL::AliasingSamples"), QStringLiteral("16")).toInt());
    format.setSampleBuffers(settings.value(QStringLiteral("OpenGL::AntiAliasing"), true).toBool());
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    return format;
}

VAZevir::StatusObserver *OVCore::getProgressDialog(const QString &text)
{
    if (!m_mainWindow)
        return nullptr;
    auto *dialog = new OVProgressDialog(m_mainWindow->dialogParent(), true);
    if (!text.isEmpty())
        dialog->setStatusLabel(text);
    return dialog;
}

QString OVCore::getStorageLocation() const
{
    return LTTemplate::getStorageLocation();
}

void OVCore::removeMaterial(LTNGObject *object)
{
    m_materialList.removeAll(object);
}

IMaterialPreview *OVCore::materialPreview() const
{
    return m_mainWindow ? m_mainWindow->materialPreview() : nullptr;
}

QGLWidget *OVCore::getSharedGlWidget() const
{
    return m_mainWindow ? m_mainWindow->sharedGlWidget() : nullptr;
}

void OVCore::setExternalProgressBar(QProgressBar *bar)
{
    m_externalProgressBar = bar;
    if (bar) {
        bar->setMinimum(0);
        bar->setMaximum(100);
    }
}

const LTOVNodes::SrmControlState *OVCore::srmControlState() const
{
    return m_srmSubscriber ? m_srmSubscriber->srmControlState() : nullptr;
}

void OVCore::redrawScene()
{
    updateSceneWindows();
}

void OVCore::temporaryMessage(const QString &text)
{
    showTemporaryMessage(text);
}

void OVCore::updateSceneWindows()
{
    if (m_externalSceneView)
        m_externalSceneView->updateGL();
    if (m_blockSceneWindows || !m_mainWindow)
        return;
    const QList<IWorkspacePane *> panes = m_mainWindow->workspacePanes();
    for (IWorkspacePane *pane : panes) {
        const int type = pane->type();
        if (type < 8) {
            if (ISceneView *view = pane->sceneView())
                view->pathsChanged();
        } else if (type == 8) {
            pane->updateGraph();
        }
        if (type <= 10)
            pane->update();
    }
}

void OVCore::addDebugText(QString text)
{
    if (m_mainWindow)
        m_mainWindow->addDebugText(text);
}

void OVCore::materialPreviewNeedsUpdate(LTNGObject *object)
{
    if (IMaterialPreview *preview = materialPreview())
        preview->materialNeedsUpdate(object);
}

void OVCore::releaseBackgroundTextures()
{
    QVector<GLuint> textures;
    for (BackgroundReference &reference : m_backgroundRefs) {
        if (reference.textureId != 0)
            textures.append(reference.textureId);
        reference.textureId = 0;
        reference.textureValid = false;
    }
    if (m_backgroundImageTextureId != 0)
        textures.append(m_backgroundImageTextureId);
    m_backgroundImageTextureId = 0;
    m_backgroundImageTextureValid = false;
    if (textures.isEmpty())
        return;

    // The textures belong to the share group of the host's shared widget; without a current
    // context of that group a delete would hit another context's names or none at all.
    QGLWidget *widget = getSharedGlWidget();
    if (!widget || !widget->isValid())
        return;
    widget->makeCurrent();
    if (QOpenGLContext *context = QOpenGLContext::currentContext())
        context->functions()->glDeleteTextures(textures.size(), textures.constData());
    widget->doneCurrent();
}

QList<ISceneView *> OVCore::sceneViews() const
{
    QList<ISceneView *> views;
    if (!m_mainWindow)
        return views;
    const QList<IWorkspacePane *> panes = m_mainWindow->workspacePanes();
    for (IWorkspacePane *pane : panes) {
        if (pane->type() < 8) {
            if (ISceneView *view = pane->sceneView())
                views.append(view);
        }
    }
    return views;
}
