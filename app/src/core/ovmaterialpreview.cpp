#include "ovmaterialpreview.h"

#include "ltu_xmlcheck.h"
#include "ovcore.h"
#include "ovimagemetatype.h"
#include "ovtemplatecontainer.h"
#include "ovutilities.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_graphutils.h"
#include "lton_materialdispatcher.h"
#include "lton_nodegraph.h"
#include "ltu_color.h"
#include "ltu_params_xml.h"
#include "ltui_paths.h"
#include "ovnlputilities.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QMetaType>
#include <QMutexLocker>
#include <QTextStream>

#include <memory>

namespace {

const QString testerName = QStringLiteral("Material tester");
const QString lightName = QStringLiteral("Light");
const QString patternName = QStringLiteral("Pattern");
const QString materialOutput = QStringLiteral("out");
const QString firstMaterialInput = QStringLiteral("mat1");

// Node types of the simple scene, by their uuids.
const QString dispatcherType = QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4");
const QString transformType = QStringLiteral("e6c96b40-8b7d-47d2-8213-6831dd0ab941");
const QString primitiveType = QStringLiteral("19d3a33a-2e91-4de9-a1fd-9612c400bfc6");
const QString materialType = QStringLiteral("53dc9f4f-f30d-4723-8636-bb3c99242a28");

// Text indent of the snapshot documents.
constexpr int documentIndent = 4;

// The node-graph XML of the object's graph as the only node of a document, written on the
// thread that owns the graph. The storing graph's own aux map is left out: it belongs to the
// graph around the object, not to the object. Empty without a graph.
QByteArray graphSnapshot(LTNGObject *object)
{
    LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr;
    if (!graph)
        return QByteArray();
    LTNodes::NodeGraph *storing = graph->topLevelGraph() ? graph->topLevelGraph() : graph;
    const std::unique_ptr<QDomDocument> document(storing->store({graph}, false, true, false));
    if (!document)
        return QByteArray();
    QDomElement root = document->documentElement();
    const QDomElement aux = root.firstChildElement(QStringLiteral("graphAux"));
    if (!aux.isNull())
        root.removeChild(aux);
    QByteArray text;
    QTextStream stream(&text);
    document->save(stream, documentIndent, QDomNode::EncodingFromTextStream);
    stream.flush();
    return text;
}

// A copy of adjective for another thread: same texts and attributes under the same uuids (so that
// attributes of one index apply in the same order), each with its own copy of its parameter.
std::shared_ptr<LTAdjective> copyAdjective(const LTAdjective &adjective)
{
    auto copy = std::make_shared<LTAdjective>();
    copy->setName(adjective.name());
    copy->setGroupName(adjective.groupName());
    copy->setAlternativeNames(adjective.alternativeNames());
    for (const LTAttribute &attribute : adjective.attributesMap()) {
        LTAttribute clone = adjective.cloneAttribute(attribute);
        clone.setValue(QStringLiteral("uuid"), attribute.uuid());
        copy->setAttribute(clone);
    }
    return copy;
}

// Reads a snapshot into graph as new nodes, with the links among them; the nodes it made go to
// loaded. False when the snapshot is no node-graph document or a node cannot be read.
bool loadSnapshot(
    LTNodes::NodeGraph *graph, const QByteArray &snapshot, QList<LTNodes::Node *> *loaded)
{
    QDomDocument document;
    if (!VAZevir::readOutsideXml(document, snapshot, QStringLiteral("a material snapshot")))
        return false;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("graph"))
        return false;
    return graph->load(root, false, LTNodes::LoadConnectionsInside, loaded, nullptr) >= 0;
}

// The node of graph that holds node at some depth (node itself when it lies directly in graph);
// null when node does not lie in graph.
LTNodes::Node *directChildHolding(LTNodes::NodeGraph *graph, LTNodes::Node *node)
{
    while (node && node->parentGraph() != graph)
        node = node->parentGraph();
    return node;
}

} // namespace

OVMaterialPreview::OVMaterialPreview()
    : QThread(nullptr)
    , m_imageSize(100, 100)
    , m_tracerCallback(this)
    , m_requestedTestScene(QStringLiteral("Default"))
{
    qRegisterMetaType<QImage *>("QImage*");
    qRegisterMetaType<LTNGObject *>("LTNGObject*");
    m_tracer = LTTracer::createTracer();
    m_sceneGraph = new LTOVNodes::OVNodeGraph(nullptr, nullptr);
    m_tracer->setCallback(&m_tracerCallback);
    VAZevir::IParameterContainer *settings = m_tracer->paramContainer();
    settings->setListParam(QStringLiteral("rendQuality"), LTTracer::High);
    settings->setIntParam(QStringLiteral("enablePhotonMap"), 0);
    setPrimaryRays(25);
    settings->setIntParam(QStringLiteral("shadowRays"), 100);
    connect(this, &OVMaterialPreview::materialUpdateFinished, this,
        &OVMaterialPreview::setMaterialIcon);
}

OVMaterialPreview::~OVMaterialPreview()
{
    // The thread uses the graph and the tracer until it has finished; the pause ends it after
    // the render under way.
    ++m_pauseCounter;
    stopThread();
    // Results whose queued delivery never came are this object's to delete.
    for (const Result &result : qAsConst(m_results))
        delete result.image;
    m_results.clear();
    LTOVNodes::OVNodeGraph *graph = m_tracer->graph();
    m_tracer->setGraph(nullptr);
    delete graph;
    if (graph != m_sceneGraph)
        delete m_sceneGraph;
    m_sceneGraph = nullptr;
    delete m_tracer;
    m_tracer = nullptr;
}

void OVMaterialPreview::setPrimaryRays(int n)
{
    m_tracer->paramContainer()->setIntParam(QStringLiteral("samples"), n);
}

void OVMaterialPreview::setSimplePreviewMode()
{
    m_tracer->paramContainer()->setListParam(QStringLiteral("rendQuality"), LTTracer::High);
    m_imageSize = QSize(180, 180);
}

void OVMaterialPreview::setSize(int width, int height)
{
    m_imageSize = QSize(width, height);
}

void OVMaterialPreview::setTestScene(QString name)
{
    QMutexLocker locker(&m_queueLock);
    m_requestedTestScene = name;
}

// --- Queue ---------------------------------------------------------------------------------------

void OVMaterialPreview::materialNeedsUpdate(LTNGObject *object)
{
    QMutexLocker locker(&m_queueLock);
    if (object)
        object->setMaterialPreviewIsDirty(true);
    if (m_pauseCounter.load() != 0)
        return;
    if (object)
        enqueueLocked(object);
    startIfQueuedLocked();
}

int OVMaterialPreview::queuedCount() const
{
    QMutexLocker locker(&m_queueLock);
    return m_queue.size();
}

void OVMaterialPreview::enqueueLocked(LTNGObject *object)
{
    // The graph is read here, on the interface thread that owns it; the thread sees only the
    // snapshot. An object queued again gets the newer state of its graph.
    const QByteArray snapshot = graphSnapshot(object);
    for (QueueEntry &entry : m_queue) {
        if (entry.object == object) {
            entry.snapshot = snapshot;
            return;
        }
    }
    QueueEntry entry;
    entry.object = object;
    entry.raw = object;
    entry.snapshot = snapshot;
    m_queue.append(entry);
}

void OVMaterialPreview::startIfQueuedLocked()
{
    if (m_queue.isEmpty() || m_threadActive)
        return;
    // A thread that has given up its work may still be returning from run(); it takes the lock
    // no more, so it is waited for under it.
    wait();
    m_threadActive = true;
    start(QThread::IdlePriority);
}

void OVMaterialPreview::stopThread()
{
    // The render under way would be dropped anyway. A trace that begins just after an abort
    // does not see it (every trace starts afresh), so the abort is repeated until the thread has
    // ended; with the pause counter raised it ends after that render.
    while (isRunning()) {
        m_tracer->abortTrace();
        wait(20);
    }
}

void OVMaterialPreview::removeAllAndStop()
{
    ++m_pauseCounter;
    stopThread();
    QMutexLocker locker(&m_queueLock);
    m_queue.clear();
}

void OVMaterialPreview::resumeRendering(OVCore *core)
{
    // A resume without a pause to end leaves the counter at 0: below it, previews would never
    // run again.
    if (m_pauseCounter.load() <= 0)
        return;
    if (--m_pauseCounter != 0)
        return;
    ++m_renderGeneration;
    {
        QMutexLocker locker(&m_queueLock);
        OVTemplateContainer *store = core ? core->templateContainer() : nullptr;
        if (store) {
            const QList<LTTemplate *> templates = store->materialTemplates();
            for (LTTemplate *t : templates) {
                LTNGObject *instance = t ? t->materialInstance() : nullptr;
                if (instance && instance->materialPreviewIsDirty())
                    enqueueLocked(instance);
            }
        }
    }
    materialNeedsUpdate(nullptr);
}

// --- Thread --------------------------------------------------------------------------------------

void OVMaterialPreview::run()
{
    ensureTestScene();
    for (;;) {
        QueueEntry entry;
        {
            QMutexLocker locker(&m_queueLock);
            if (m_queue.isEmpty() || m_pauseCounter.load() != 0) {
                m_threadActive = false;
                return;
            }
            entry = m_queue.takeFirst();
        }
        const int generation = m_renderGeneration.load();
        QImage *image = previewSnapshot(entry.snapshot);
        if (m_pauseCounter.load() == 0 && m_renderGeneration.load() == generation) {
            {
                QMutexLocker locker(&m_queueLock);
                m_results.append({entry.object, image});
            }
            emit materialUpdateFinished(image, entry.raw, generation);
        } else {
            delete image;
        }
    }
}

void OVMaterialPreview::setMaterialIcon(QImage *image, LTNGObject *object, int generation)
{
    Q_UNUSED(object)
    QPointer<LTNGObject> target;
    bool known = false;
    {
        QMutexLocker locker(&m_queueLock);
        for (int i = 0; i < m_results.size(); ++i) {
            if (m_results.at(i).image == image) {
                target = m_results.at(i).object;
                known = true;
                m_results.removeAt(i);
                break;
            }
        }
    }
    // An image this preview did not hand out is not its to delete.
    if (!known)
        return;
    // The object may have gone while its preview was on its way.
    if (m_pauseCounter.load() == 0 && generation == m_renderGeneration.load() && target)
        emit materialPreviewRendered(target.data(), image);
    else
        delete image;
}

void OVMaterialPreview::renderCallback(const LTTracer::TraceStat *stat)
{
    if (!stat)
        return;
    int percent = 0;
    {
        QMutexLocker locker(&stat->mutex);
        percent = stat->percent;
    }
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    emit renderProgress(percent);
}

// --- Test scenes ---------------------------------------------------------------------------------

QString OVMaterialPreview::testSceneFileName(QString name)
{
    const QDir resources(resourcesPath());
    if (name == QLatin1String("Default"))
        return resources.absoluteFilePath(QStringLiteral("material_test_default.ovg"));
    if (name == QLatin1String("Centimeter"))
        return resources.absoluteFilePath(QStringLiteral("material_test_centimeter.ovg"));
    return QString();
}

bool OVMaterialPreview::loadTestScene(LTNodes::NodeGraph *graph, QString fileName)
{
    if (!graph || fileName.isEmpty())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    QByteArray data;
    const QByteArray head = file.peek(10);
    if (QString::fromLatin1(head).startsWith(QLatin1String("<!DOCTYPE"))) {
        data = file.readAll();
    } else {
        // The compressed form of project files: a serialised byte array holding a qCompress
        // block, inflated within the bound that every reader of documents keeps.
        QDataStream stream(&file);
        QByteArray block;
        stream >> block;
        if (stream.status() != QDataStream::Ok)
            return false;
        data = VAZevir::uncompressBounded(block);
    }
    file.close();

    QDomDocument document;
    if (data.isEmpty() || !VAZevir::readOutsideXml(document, data, file.fileName()))
        return false;
    // A document can still fail part-way (a node that cannot be read, nesting too deep): it is
    // read into a scratch graph first, so that a refused scene leaves graph as it was.
    LTOVNodes::OVNodeGraph scratch(nullptr, nullptr);
    if (scratch.load(
            document.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr, nullptr)
        < 0)
        return false;
    graph->removeNodes(true);
    graph->unload();
    return graph->load(
               document.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr, nullptr)
        >= 0;
}

void OVMaterialPreview::ensureTestScene()
{
    QString requested;
    {
        QMutexLocker locker(&m_queueLock);
        requested = m_requestedTestScene;
    }
    if (m_loadedTestScene == requested && !m_loadedTestScene.isEmpty())
        return;
    // A scene that does not load leaves the previous one; the load is tried again next time.
    if (!loadTestScene(m_sceneGraph, testSceneFileName(requested)))
        return;
    m_tracer->setGraph(m_sceneGraph);
    m_loadedTestScene = requested;
}

// --- Queued preview ------------------------------------------------------------------------------

QImage *OVMaterialPreview::previewMaterialFor(LTNGObject *object, LTAdjective *adjective)
{
    Q_UNUSED(adjective)
    return previewSnapshot(graphSnapshot(object));
}

QImage *OVMaterialPreview::previewSnapshot(const QByteArray &snapshot)
{
    auto *image = new QImage(m_imageSize, QImage::Format_ARGB32);
    image->fill(0);
    ensureTestScene();

    LTOVNodes::OVNodeGraph *scene = m_tracer->graph();
    LTNodes::Node *testerNode = scene ? OVNLPUtilities::findNodeByName(scene, testerName) : nullptr;
    LTNodes::NodeGraph *tester = testerNode ? testerNode->toNodeGraph() : nullptr;
    LTNodes::Node *dispatcher = tester
        ? dynamic_cast<LTNodes::Node *>(LTOVNodes::GraphUtils::findMaterialDispatcher(tester))
        : nullptr;
    if (tester && dispatcher) {
        // The material of the previous preview goes with the sub-graph of the tester that holds
        // it; a material lying directly in the tester stays.
        LTNodes::Terminal *input = dispatcher->getTerminal(firstMaterialInput);
        if (input && input->numConnections() > 0) {
            LTNodes::Terminal *source = input->connectedTo(0);
            LTNodes::Node *material = source ? source->hostNode() : nullptr;
            LTNodes::Node *holder = material && material->parentGraph() != tester
                ? directChildHolding(tester, material->parentGraph())
                : nullptr;
            if (holder)
                tester->removeNode(holder);
        }
        if (!snapshot.isEmpty())
            loadSnapshot(tester, snapshot, nullptr);
        const QList<LTOVNodes::OVNode *> materials = LTOVNodes::GraphUtils::getMaterialList(tester);
        if (!materials.isEmpty()) {
            LTNodes::Node *first = materials.first();
            first->connect(materialOutput, dispatcher, firstMaterialInput);
        }
    }

    if (LTOVNodes::OVNode *camera = LTOVNodes::GraphUtils::findCamera(scene)) {
        camera->paramContainer()->setIntParam(QStringLiteral("pixWidth"), m_imageSize.width());
        camera->paramContainer()->setIntParam(QStringLiteral("pixHeight"), m_imageSize.height());
    }
    renderInto(image, false);
    return image;
}

void OVMaterialPreview::renderInto(QImage *image, bool alpha)
{
    LTOVNodes::OVNodeGraph *graph = m_tracer->graph();
    if (graph) {
        graph->renew();
        graph->updateTransPaths();
    }
    m_tracer->update();
    m_tracer->trace(image->bits(), alpha ? LTTracer::Bgra32 : LTTracer::Bgr32,
        image->bytesPerLine(), LTTracer::RenderQuality(-1), nullptr);
}

// --- Simple preview ------------------------------------------------------------------------------

QImage *OVMaterialPreview::previewMaterialSimpleFor(LTNGObject *object, LTAdjective *adjective)
{
    return renderSimplePreview(prepareSimplePreview(object, adjective));
}

OVMaterialPreview::SimplePreviewInput OVMaterialPreview::prepareSimplePreview(
    LTNGObject *object, LTAdjective *adjective)
{
    SimplePreviewInput input;
    input.graphXml = graphSnapshot(object);
    LTNodes::NodeGraph *objectGraph = object ? object->nodeGraph() : nullptr;
    if (objectGraph && objectGraph->graphAuxData().contains(QStringLiteral("Primitive"))) {
        input.hasPrimitive = true;
        input.primitive
            = objectGraph->graphAuxData().value(QStringLiteral("Primitive")).toString();
    }
    if (adjective)
        input.adjective = copyAdjective(*adjective);
    LTTemplate *objectTemplate = object ? object->getValidTemplate() : nullptr;
    if (objectTemplate && objectGraph) {
        const QStringList defaults = OVUtilities::getMaterialAdjectives(objectGraph);
        for (LTAdjective *objectAdjective : objectTemplate->adjectives()) {
            if (objectAdjective && defaults.contains(objectAdjective->name()))
                input.defaultAdjectives.append(copyAdjective(*objectAdjective));
        }
    }
    return input;
}

QImage *OVMaterialPreview::renderSimplePreview(const SimplePreviewInput &input)
{
    auto *image = new QImage(m_imageSize, QImage::Format_ARGB32);
    image->fill(0);
    m_tracer->setGraph(m_sceneGraph);
    LTOVNodes::OVNodeGraph *scene = m_sceneGraph;

    LTOVNodes::OVNode *shapeDispatcher = scene->addNode(dispatcherType, -1);
    LTOVNodes::OVNode *shapeTransform = scene->addNode(transformType, -1);
    LTOVNodes::OVNode *shape = scene->addNode(primitiveType, -1);

    const QString shapeName = input.hasPrimitive ? input.primitive : tr("Sphere");

    struct ShapeRow
    {
        QString name;
        int primitive;
        bool transformed;
        float position[3];
        float scale[3];
        float rotation[3];
    };
    const ShapeRow rows[] = {
        {tr("Sphere"), 0, false, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {tr("Cube"), 2, true, {0, 0, 0}, {0.7f, 0.7f, 0.7f}, {45, 45, 0}},
        {tr("Cylinder"), 4, true, {0, 0, 0}, {0.7f, 0.7f, 0.7f}, {45, 0, 45}},
        {tr("Cone"), 5, true, {0, -0.1f, 0}, {1, 1, 1}, {0, 0, 0}},
        {tr("Torus"), 6, true, {0, 0, 0}, {1, 1, 1}, {90, 0, 0}},
    };
    if (shape && shapeTransform) {
        for (const ShapeRow &row : rows) {
            if (row.name != shapeName)
                continue;
            shape->paramContainer()->setListParam(QStringLiteral("primitiveType"), row.primitive);
            if (row.transformed) {
                VAZevir::IParameterContainer *transform = shapeTransform->paramContainer();
                transform->setFloatGroupParam(QStringLiteral("position"), row.position);
                transform->setFloatGroupParam(QStringLiteral("scale"), row.scale);
                transform->setFloatGroupParam(QStringLiteral("rotation"), row.rotation);
            }
            break;
        }
    }
    if (shape && shapeDispatcher)
        shape->connect(QStringLiteral("out"), shapeDispatcher, QStringLiteral("geom"));
    if (shapeDispatcher && shapeTransform)
        shapeDispatcher->connect(shapeTransform);

    // The light: an emitting sphere above, left and in front of the shape.
    LTOVNodes::OVNode *light = scene->addNode(materialType, -1);
    LTOVNodes::OVNode *lightDispatcher = scene->addNode(dispatcherType, -1);
    LTOVNodes::OVNode *lightTransform = scene->addNode(transformType, -1);
    LTOVNodes::OVNode *lightShape = scene->addNode(primitiveType, -1);
    if (light && lightDispatcher && lightTransform && lightShape) {
        light->paramContainer()->setColorParam(
            QStringLiteral("light"), VAZevir::Color(3.0f, 3.0f, 3.0f, 1.0f));
        light->paramContainer()->setIntParam(QStringLiteral("emissionEnable"), 1);
        lightShape->paramContainer()->setListParam(QStringLiteral("primitiveType"), 0);
        lightDispatcher->connect(lightTransform);
        lightShape->connect(QStringLiteral("out"), lightDispatcher, QStringLiteral("geom"));
        light->connect(materialOutput, lightDispatcher, firstMaterialInput);
        const float lightPosition[3] = {-1.5f, -1.5f, 1.5f};
        lightTransform->paramContainer()->setFloatGroupParam(
            QStringLiteral("position"), lightPosition);
        light->setName(lightName);
    }

    // The object's graph, through its XML form, so that the scene holds a copy of its own.
    QList<LTNodes::Node *> loaded;
    if (!input.graphXml.isEmpty())
        loadSnapshot(scene, input.graphXml, &loaded);

    LTOVNodes::OVNode *candidate = nullptr;
    const QList<LTOVNodes::OVNode *> materials = LTOVNodes::GraphUtils::getMaterialList(scene);
    for (LTOVNodes::OVNode *material : materials) {
        const QString name = material->name();
        if (name == lightName || name == patternName)
            continue;
        if (candidate)
            qWarning() << "Several valid materials found in a single object";
        candidate = material;
    }

    if (candidate && shapeDispatcher) {
        candidate->connect(materialOutput, shapeDispatcher, firstMaterialInput);
        LTNodes::NodeGraph *materialGraph = candidate->parentGraph();
        if (input.adjective)
            OVNLPUtilities::applyAdjectiveToObject(
                nullptr, materialGraph, input.adjective.get(), candidate);
        m_previewCamera = LTOVNodes::GraphUtils::findCamera(m_tracer->graph());
        if (m_previewCamera) {
            const float position[3] = {0.0f, -1.0f, 0.0f};
            VAZevir::IParameterContainer *camera = m_previewCamera->paramContainer();
            camera->setFloatGroupParam(QStringLiteral("position"), position);
            camera->setIntParam(QStringLiteral("pixWidth"), m_imageSize.width());
            camera->setIntParam(QStringLiteral("pixHeight"), m_imageSize.height());
        }
        for (const std::shared_ptr<LTAdjective> &objectAdjective : input.defaultAdjectives)
            OVNLPUtilities::applyAdjectiveToObject(
                nullptr, materialGraph, objectAdjective.get(), nullptr);
        renderInto(image, true);
    }

    // Every simple preview starts from an empty graph.
    auto *fresh = new LTOVNodes::OVNodeGraph(nullptr, nullptr);
    m_tracer->setGraph(fresh);
    delete m_sceneGraph;
    m_sceneGraph = fresh;
    m_previewCamera = nullptr;
    m_loadedTestScene.clear();
    return image;
}
