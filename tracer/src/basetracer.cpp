/*
 * Sets up and tears down the tracer, attaches it to a graph and tracks which derived data is
 * stale. The constructor fills the settings container list by list and applies the derived states
 * once everything exists. setGraph swaps graphs under the scene lock and then has update rebuild
 * the structures. notify mostly just clears the "current" flags, so that many changes cost one
 * later rebuild; only a destroyed graph or camera makes it drop pointers at once.
 */
#include "basetracer.h"

#include "basetracer_queries.h"

#include "environmentlight.h"
#include "ground.h"
#include "lightprobe.h"
#include "nodematerial.h"
#include "nodecamera.h"
#include "pixelfilter.h"
#include "renderthread.h"
#include "skylight.h"
#include "tracerecords.h"

#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"

#include <QMutexLocker>
#include <QReadLocker>
#include <QWriteLocker>

namespace LTTracer {

ITracer::~ITracer() = default;

// The answer of a tracer with no environment picture to offer; BaseTracer overrides it.
unsigned char *ITracer::envLightTexture(int width, int height, int rowStride) const
{
    Q_UNUSED(width)
    Q_UNUSED(height)
    Q_UNUSED(rowStride)
    return nullptr;
}

const QImage *ITracer::backgroundImage() const
{
    return nullptr;
}

BaseTracer::BaseTracer()
    : m_threadCount(-1)
    , m_traceSamples(0)
    , m_traceReflections(0)
    , m_exposure(1.0f)
    , m_width(-1)
    , m_height(-1)
    , m_camera(nullptr)
    , m_cameraTransform(nullptr)
    , m_environmentPower(0.0f)
    , m_environmentPhotonPower(0.0f)
    , m_softShadowExponent(0.0f)
    , m_environmentLight(nullptr)
    , m_hasRenderRegion(false)
    , m_renderRegion {0, 0, 0, 0}
    , m_pixelsToRender(0)
    , m_pixelsFinished(0)
    , m_outBuffer(nullptr)
    , m_outRowStride(0)
    , m_outBytesPerPixel(4)
    , m_outBlueFirst(true)
    , m_outCoverageAlpha(false)
    , m_filter(nullptr)
    , m_colorBuffer(nullptr)
    , m_colorOrigin(nullptr)
    , m_filterExtent(1)
    , m_binsPerPixel(1)
    , m_colorRowStride(0)
    , m_tileMap(nullptr)
    , m_tilesX(0)
    , m_tilesY(0)
    , m_tileCursor {0, 0}
    , m_tilesHandedOut(0)
    , m_statSum {0.0f, 0.0f, 0.0f}
    , m_statMin {0.0f, 0.0f, 0.0f}
    , m_statMax {0.0f, 0.0f, 0.0f}
    , m_statByteSum {0, 0, 0}
    , m_statByteMin {0, 0, 0}
    , m_statByteMax {0, 0, 0}
    , m_backImageAlpha(0.3f)
    , m_container(this)
    , m_aborted(false)
    , m_traceRayQueries(0)
    , m_callback(nullptr)
    , m_ownsCallback(false)
    , m_createDefaultCallback(true)
    , m_graph(nullptr)
    , m_cameraNode(nullptr)
    , m_graphNode(nullptr)
    , m_cameraNodeNode(nullptr)
    , m_structuresCurrent(false)
    , m_intersectorCurrent(false)
    , m_lightsCurrent(false)
    , m_libraryUsable(false)
    , m_lightCount(0)
    , m_allCastShadows(true)
    , m_lightProbe(nullptr)
    , m_skyLight(nullptr)
    , m_ground(nullptr)
    , m_probeFirstList(-1)
    , m_probeLastList(-1)
    , m_skyFirstList(-1)
    , m_skyLastList(-1)
    , m_rendQualityParam(nullptr)
    , m_enablePhotonMapParam(nullptr)
    , m_photonMapSizeParam(nullptr)
    , m_nearPhotonsParam(nullptr)
    , m_photonDistParam(nullptr)
    , m_photonFinalGatherParam(nullptr)
    , m_photonFinalGatherRaysParam(nullptr)
    , m_envLightModeParam(nullptr)
    , m_envLightRotParam(nullptr)
    , m_envLightVisCamParam(nullptr)
    , m_envLightVisReflParam(nullptr)
    , m_envLightVisRefrParam(nullptr)
    , m_enableAmbLightParam(nullptr)
    , m_ambientLightParam(nullptr)
    , m_backImageFileNameParam(nullptr)
    , m_air(nullptr)
    , m_defaultAir(new NodeMaterial(-1))
    , m_sceneTime {0.0f, 0.0f}
    , m_renderThreads(nullptr)
    , m_photonShootThreads(nullptr)
    , m_photonMap(nullptr)
    , m_loading(false)
    , m_loadRefreshed(false)
{
    m_intersector = std::make_unique<SceneIntersector>();
    m_sceneBox.reset();
    m_photonTargetBox.reset();
    m_air = m_defaultAir;
    // No parameter, light or callback exists yet: only the live record takes the defaults.
    setDefaults();

    m_libraryUsable = CpuInfo().supportsTriangleLibrary();

    // The list order is the stored format's.
    createRenderSettings();
    createWorldSettings();
    // The probe's constructor appends its lists to the container, so the sizes before and after it
    // bound the block: with 2 lists before and 3 added, first is 2 and last is 4. Nothing else may
    // add a list between the two readings. The sky's block below is measured the same way.
    m_probeFirstList = m_container.paramLists().size();
    m_lightProbe = new LightProbe(&m_container);
    m_probeLastList = m_container.paramLists().size() - 1;
    m_skyFirstList = m_container.paramLists().size();
    m_skyLight = new SkyLight(&m_container);
    m_skyLastList = m_container.paramLists().size() - 1;
    createBackgroundSettings();
    m_ground = new Ground(&m_container);
    createAnimationSettings();

    m_container.helpItem() = VAZevir::HelpItem(tr("Render Settings"),
        tr("Various Parameters which affect the quality of the rendered image including "
           "animation and world settings."));
    // Registered only now, so that no notification reaches this tracer while lists or world
    // objects are still missing.
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<BaseTracer>, this});
    // Null re-applies every derived state, which needs the parameters, the probe, the sky and the
    // ground to exist.
    paramChanged(nullptr);
}

BaseTracer::~BaseTracer()
{
    // The pool runs the thread objects freed next, and they use the buffers and the photon map, so
    // all work must have ended first.
    m_threadPool.waitForDone();
    freeRenderThreads();
    freePhotonShootThreads();
    deletePhotonMap();
    delete m_filter;
    m_filter = nullptr;
    freeColorBuffer();
    delete[] m_tileMap;
    m_tileMap = nullptr;
    deleteOwnedCallback();
    // From here on no parameter change can call back into the half-dismantled tracer.
    m_container.removeFromParamCallbacks(this);
    // The world objects take their callbacks out of the container; their parameters stay in it
    // until it dies with the tracer.
    delete m_lightProbe;
    m_lightProbe = nullptr;
    delete m_skyLight;
    m_skyLight = nullptr;
    delete m_ground;
    m_ground = nullptr;
    // Cleared without a delete, because it may point to a caller's material; the tracer's own is
    // released through m_defaultAir.
    m_air = nullptr;
    delete m_defaultAir;
    m_defaultAir = nullptr;
    m_environmentLight = nullptr;
    // The graph may have been given to another tracer since; that tracer's pointer must stay.
    if (m_graph && m_graph->getTracer() == static_cast<ITracer *>(this))
        m_graph->setTracer(nullptr);
}

VAZevir::IParameterContainer *BaseTracer::paramContainer()
{
    return &m_container;
}

const VAZevir::IParameterContainer *BaseTracer::paramContainer() const
{
    return &m_container;
}

int BaseTracer::setCallback(ITracerCallback *cb)
{
    deleteOwnedCallback();
    m_callback = cb;
    // Holds for a null cb too: the tracer then stays without any callback.
    m_createDefaultCallback = false;
    return 0;
}

void BaseTracer::adoptDefaultCallback()
{
    // Calling it again changes nothing, since m_callback is then set.
    if (m_createDefaultCallback && !m_callback) {
        m_callback = new DefaultCallback;
        m_ownsCallback = true;
    }
}

void BaseTracer::deleteOwnedCallback()
{
    if (m_ownsCallback)
        delete m_callback;
    // A callback that is not owned is only forgotten; its owner releases it.
    m_callback = nullptr;
    m_ownsCallback = false;
}

int BaseTracer::setAir(const BaseMaterial *m)
{
    // Only the pointer is kept, so the material must live as long as the tracer uses it. The
    // default air stays allocated meanwhile.
    m_air = m;
    return 0;
}

int BaseTracer::setSceneTime(float a, float b)
{
    m_sceneTime[0] = a;
    m_sceneTime[1] = b;
    return 0;
}

void BaseTracer::abortTrace()
{
    QMutexLocker locker(&m_abortMutex);
    m_aborted = true;
}

bool BaseTracer::isAborted() const
{
    QMutexLocker locker(&m_abortMutex);
    return m_aborted;
}

LTOVNodes::OVNodeGraph *BaseTracer::graph() const
{
    return m_graph;
}

int BaseTracer::setGraph(LTOVNodes::OVNodeGraph *graph)
{
    // Waits for a running render, which holds this lock for reading, so the old graph is not taken
    // from under its threads.
    QWriteLocker locker(&m_sceneLock);
    // Nothing may keep pointing into the paths of the graph that goes.
    clearStructures();
    if (m_graph) {
        // Both links are cut before m_graph is overwritten: the old graph must neither call this
        // tracer nor notify it any more.
        m_graph->setTracer(nullptr);
        unsubscribe(m_graph);
    }
    m_graph = graph;
    m_graphNode = graph;
    m_cameraNode = nullptr;
    m_cameraNodeNode = nullptr;
    // Marks everything stale so that the update at the end really rebuilds.
    m_structuresCurrent = false;
    m_intersectorCurrent = false;
    m_lightsCurrent = false;

    if (graph) {
        graph->setName(QStringLiteral("Root"));
        graph->setTracer(static_cast<ITracer *>(this));
        // The cast gives null when no camera is found or the node is not a NodeCamera; both lead
        // to a new one.
        m_cameraNode = dynamic_cast<NodeCamera *>(LTOVNodes::GraphUtils::findCamera(graph));
        if (!m_cameraNode) {
            LTOVNodes::OVNodeGraph *cameraGraph = graph->addSubGraph(-1);
            // If the sub-graph or its node cannot be made, m_cameraNode stays null and the graph
            // is attached without a camera.
            if (cameraGraph) {
                cameraGraph->setName(tr("Camera"));
                LTOVNodes::OVNode *node
                    = cameraGraph->addNode(LTOVNodes::NodeTypes::camera().toString(), -1);
                m_cameraNode = dynamic_cast<NodeCamera *>(node);
            }
        }
        m_cameraNodeNode = m_cameraNode;
        graph->updateTransPaths();
        // Subscribed last, so the renaming, the added camera and the path update above do not come
        // back as notifications.
        subscribe(graph);
    }
    if (m_ground)
        m_ground->setGraph(graph);
    // update does not wait for the scene lock. Still held here, the lock would make it return
    // without rebuilding anything.
    locker.unlock();
    return update();
}

VAZevir::BoundingBox BaseTracer::sceneBox() const
{
    QReadLocker locker(&m_sceneLock);
    // A copy made under the lock, so a later rebuild cannot change it in the caller's hands.
    return m_sceneBox;
}

const QImage *BaseTracer::backgroundImage() const
{
    // The address of a member and so never null, unlike the interface's default: callers must test
    // the image itself to learn whether one is loaded.
    return &m_backgroundImage;
}

void BaseTracer::notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    // A changed value moves nothing: only a light's power (or whether it is one) may follow
    // from it, and the light list is cheap to walk again.
    m_lightsCurrent = false;
    if (event == LTNodes::NodeSubscriber::ValuesChanged)
        return;
    // Added, removed or moved nodes may change paths, trees and triangles alike. Nothing is
    // rebuilt here; the next update and updateIntersector do that.
    m_structuresCurrent = false;
    m_intersectorCurrent = false;
    if (event != LTNodes::NodeSubscriber::NodeDestroyed || !node)
        return;
    // Forget what dies, so that no pointer into a destroyed graph is kept.
    if (m_cameraNodeNode && node == m_cameraNodeNode) {
        // The graph stays attached and no replacement camera is made here; setGraph is where one
        // is found or added.
        m_cameraNode = nullptr;
        m_cameraNodeNode = nullptr;
    }
    if (m_graphNode && node == m_graphNode) {
        // The paths die with the graph; no render may run now, and no lock is taken here since
        // notifications also arrive while an update holds the scene lock.
        clearStructures();
        // Unlike in setGraph, the graph is not told to drop its tracer or its subscriber, because
        // it is already being destroyed.
        m_graph = nullptr;
        m_graphNode = nullptr;
        m_cameraNode = nullptr;
        m_cameraNodeNode = nullptr;
        if (m_ground)
            m_ground->setGraph(nullptr);
    }
}

void BaseTracer::setLibraryUsable(bool usable)
{
    QWriteLocker locker(&m_sceneLock);
    // The switch decides whether meshes go into the library or into the traced-shape tree, so a
    // real change makes the intersector stale. Setting the same value again costs no rebuild.
    if (usable != m_libraryUsable)
        m_intersectorCurrent = false;
    m_libraryUsable = usable;
}

} // namespace LTTracer
