// Embedding of objects in other objects' graphs, the split of an object's transform into a local
// and a master transform, holes cut for objects inside primitive shapes and subtraction shapes of
// OVNLPUtilities.

#include "ovnlputilities.h"

#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "lton_transformpath.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include "ltu_params_container.h"
#include "ltu_transform.h"

#include <QUuid>

#include <algorithm>

namespace {

const QString TransformType = QStringLiteral("geometry.afftrans");
const QString ShapeType = QStringLiteral("geometry.shape");
const QString SubtractType = QStringLiteral("geometry.boolean.subtract");

const QUuid &primitiveTypeUuid()
{
    static const QUuid type(QStringLiteral("19d3a33a-2e91-4de9-a1fd-9612c400bfc6"));
    return type;
}

// Whether addNode(type) on graph would create a node: a registered type of that name or uuid
// with a create function.
bool canCreate(const LTNodes::NodeGraph *graph, const QString &type)
{
    const QList<const LTNodes::NodeDescriptor *> *available = graph->availableNodeList();
    if (!available)
        return false;
    const QUuid uuid(type);
    return std::any_of(
        available->begin(), available->end(), [&](const LTNodes::NodeDescriptor *descriptor) {
            return descriptor && descriptor->create
                && (descriptor->path == type || (!uuid.isNull() && descriptor->uuid == uuid));
        });
}

// The node's own parameter of exactly that name (the container's lookup also accepts names that
// merely begin with it), or null.
VAZevir::Parameter *exactParam(
    LTNodes::Node *node, const QString &name, VAZevir::ParamType type, VAZevir::ParamType altType)
{
    VAZevir::Parameter *p = node->paramContainer()->getParamByName(name, type, altType);
    return p && p->name() == name ? p : nullptr;
}

VAZevir::Parameter *holeCounter(LTNodes::Node *node)
{
    return exactParam(
        node, QStringLiteral("holesNumber"), VAZevir::ParamIntGroup, VAZevir::ParamCheckBox);
}

// The first primitive shape node of graph (not searching sub-graphs), or null.
LTNodes::Node *firstPrimitive(const LTNodes::NodeGraph *graph)
{
    QList<LTNodes::Node *> primitives;
    if (!graph || graph->findNode(primitiveTypeUuid().toString(), &primitives, false) == 0
        || primitives.isEmpty())
        return nullptr;
    return primitives.first();
}

// Unhooks last from what it feeds: every connection of its "out" to an "in" terminal of a node
// downstream.
void unhookFromFedNodes(LTNodes::Node *last)
{
    if (!last)
        return;
    const QList<LTNodes::Node *> fed = last->connectedNodes(0u, ~0u);
    for (LTNodes::Node *node : fed) {
        for (LTNodes::Terminal *in : node->terminalList()) {
            if (in->name() != QLatin1String("in"))
                continue;
            for (int i = in->numConnections() - 1; i >= 0; --i) {
                LTNodes::Terminal *other = in->connectedTo(i);
                if (other && other->hostNode() == last && other->name() == QLatin1String("out"))
                    in->disconnect(other, false);
            }
        }
    }
}

// The step shared by both forms of embedding: E's graph into graph, below the host's master
// transform, and out of the core's object list.
void embedOne(LTCore *core, LTNGObject *object, LTNodes::NodeGraph *graph, LTNodes::Node *master)
{
    OVNLPUtilities::moveNodeToNodeGraph(core, object->nodeGraph(), graph);
    if (LTNodes::Node *last = object->lastNode()) {
        if (master)
            last->connect(master);
    }
    object->deleteUIItems();
    core->removeObject(object);
}

} // namespace

void transferConnections(LTNodes::Terminal *from, LTNodes::Terminal *to)
{
    if (!from || !to)
        return;
    while (LTNodes::Terminal *other = from->connectedTo(0)) {
        from->disconnect(other, false);
        to->connect(other);
    }
}

void OVNLPUtilities::prepareNounForEmbedding(OVNLPInstance *instance, OVNLPNoun *noun)
{
    Q_UNUSED(instance)
    if (!noun || noun->isPlural())
        return;
    LTNGObject *object = noun->nounObject();
    LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr;
    if (!graph)
        return;

    LTNodes::Node *local = object->localTransform();
    if (!local) {
        LTNodes::Node *last = graph->lastNode();
        if (OVNLPUtilities::isTransformNode(last)) {
            object->setLocalTransform(last);
            local = last;
        } else {
            local = graph->addNode(TransformType, -1);
            if (!local)
                return;
            if (last)
                last->connect(local);
        }
    }

    if (noun->nounTemplate() && noun->nounTemplate()->name() == QLatin1String("Terrain")) {
        object->setMasterTransform(local);
        return;
    }

    LTNodes::Node *master = graph->addNode(TransformType, -1);
    if (!master)
        return;
    for (const char *name : {"out", "posX", "posY", "posZ"}) {
        const QString terminal = QLatin1String(name);
        transferConnections(local->getTerminal(terminal), master->getTerminal(terminal));
    }
    local->connect(QStringLiteral("out"), master, QStringLiteral("in"));
    object->setMasterTransform(master);

    VAZevir::IParameterContainer *from = local->paramContainer();
    VAZevir::IParameterContainer *to = master->paramContainer();
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    for (const char *name : {"position", "rotation"}) {
        const QString param = QLatin1String(name);
        float values[3] = {0.0f, 0.0f, 0.0f};
        from->getFloatGroupParam(param, values);
        to->setFloatGroupParam(param, values);
        from->setFloatGroupParam(param, zero);
    }
}

void OVNLPUtilities::embeddObject(OVNLPInstance *instance, OVNLPNoun *noun, OVNLPNoun *hostNoun)
{
    LTCore *core = instance ? instance->core() : nullptr;
    if (!core || !noun || !hostNoun)
        return;
    LTNGObject *hostObject = hostNoun->nounObject();
    LTNGObject *first = noun->nounObject();
    if (!hostObject || !first || !hostObject->nodeGraph())
        return;

    // A builder component's object holds its geometry in the child of its own name.
    LTNGObject *host = hostObject;
    if (hostNoun->nounTemplate() && hostNoun->nounTemplate()->useInstanceBuilderXML()) {
        const QList<LTNGObject *> children = hostObject->getChildObjectList(false);
        for (LTNGObject *child : children) {
            if (child->name() == hostObject->name()) {
                host = child;
                break;
            }
        }
    }
    LTNodes::NodeGraph *graph = host->nodeGraph();
    if (!graph)
        return;

    unhookFromFedNodes(first->lastNode());
    const QList<LTNGObject *> objects = noun->nounObjects();
    for (LTNGObject *object : objects)
        embedOne(core, object, graph, hostObject->masterTransform());
    noun->setEmbeddedInNoun(hostNoun);

    host->getRootObject()->setNeedsUpdate(true);
    core->updateAfterChangingGraph(nullptr);
}

void OVNLPUtilities::embeddObject(OVNLPInstance *instance, LTNGObject *object, OVNLPNoun *hostNoun)
{
    LTCore *core = instance ? instance->core() : nullptr;
    if (!core || !object || !hostNoun)
        return;
    LTNGObject *host = hostNoun->nounObject();
    if (!host || !host->nodeGraph())
        return;

    unhookFromFedNodes(object->lastNode());
    embedOne(core, object, host->nodeGraph(), host->masterTransform());

    host->getRootObject()->setNeedsUpdate(true);
    core->updateAfterChangingGraph(nullptr);
}

void OVNLPUtilities::moveNodeToNodeGraph(LTCore *core, LTNodes::Node *node, LTNodes::Node *target)
{
    if (!core || !node)
        return;
    LTNodes::NodeGraph *parent = node->parentGraph();
    if (!parent)
        return;
    LTNGObject *source = core->findObjectOfNode(node);
    LTNGObject *destination = core->findObjectOfNode(target);
    LTNodes::NodeGraph *graph
        = destination ? destination->nodeGraph() : (target ? target->toNodeGraph() : nullptr);
    if (!graph)
        return;

    // The object the source leaves: its scene is renewed by the core's next update.
    LTNGObject *left = nullptr;
    if (source && source->nodeGraph()) {
        if (auto *sceneParent
            = dynamic_cast<LTOVNodes::OVNodeGraph *>(source->nodeGraph()->parentGraph()))
            left = LTNGObject::objectOf(sceneParent);
    }
    // attach refuses, among others, a target that lies inside the node: nothing has changed then.
    if (parent->attach(node, graph) != 0)
        return;
    if (left)
        left->getRootObject()->setNeedsUpdate(true);
    if (source && node == source->nodeGraph())
        source->deleteUIItems();
    if (destination)
        destination->getRootObject()->setNeedsUpdate(true);
}

void OVNLPUtilities::processInsideNoun(OVNLPInstance *instance, OVNLPNoun *noun)
{
    Q_UNUSED(instance)
    OVNLPNoun *hostNoun = noun ? noun->embeddedInNoun() : nullptr;
    if (!hostNoun)
        return;
    LTNGObject *object = noun->nounObject();
    LTNGObject *host = hostNoun->nounObject();
    if (!object || !host)
        return;
    auto *hostGraph = dynamic_cast<LTOVNodes::OVNodeGraph *>(host->nodeGraph());
    LTNodes::Node *primitive = firstPrimitive(hostGraph);
    if (!primitive || !holeCounter(primitive))
        return;
    LTTracer::BaseGeometricNode *inner = OVNLPUtilities::geometryOf(object->localTransform());
    LTTracer::BaseGeometricNode *hostLocal = OVNLPUtilities::geometryOf(host->localTransform());
    if (!inner || !hostLocal)
        return;

    // The hole is measured in halves of the host's scale and in the host's object space: a flat
    // host, or one not placed in the scene, has no room for it and is left as it is.
    float hostScale[3] = {0.0f, 0.0f, 0.0f};
    host->localTransform()->paramContainer()->getFloatGroupParam(
        QStringLiteral("scale"), hostScale);
    const float hx = hostScale[0] * 0.5f;
    const float hz = hostScale[2] * 0.5f;
    if (hx == 0.0f || hz == 0.0f || hostLocal->transPathRefs().isEmpty()
        || !hostLocal->transPathRefs().first().ownTransform)
        return;

    VAZevir::IParameterContainer *shape = primitive->paramContainer();
    const int index = shape->getIntParam(QStringLiteral("holesNumber"), 0);
    shape->setIntParam(QStringLiteral("holesNumber"), index + 1, 0);
    const QString holeName = QStringLiteral("hole") + QString::number(index);
    if (!exactParam(primitive, holeName, VAZevir::ParamFloatGroup, VAZevir::ParamAny))
        return;

    const VAZevir::AffineTransform *toHost = hostLocal->transPathRefs().first().ownTransform;
    const VAZevir::BoundingBox box = inner->worldBox();
    VAZevir::Point low = box[0];
    VAZevir::Point high = box[1];
    toHost->toObject(low);
    toHost->toObject(high);
    const float a = low[0] / hx;
    const float b = high[0] / hx;
    const float c = low[2] / hz;
    const float d = high[2] / hz;
    const float hole[4] = {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
    shape->setFloatGroupParam(holeName, hole);
    primitive->paramChanged(nullptr);

    // An inner object that is itself a perforated shape takes the host's depth.
    LTNodes::Node *innerPrimitive = firstPrimitive(object->nodeGraph());
    if (innerPrimitive && holeCounter(innerPrimitive)) {
        object->localTransform()->paramContainer()->setFloatParam(
            QStringLiteral("scale"), hostScale[1], 1);
    }
}

void OVNLPUtilities::embeddAndInsertObject(
    OVNLPInstance *instance, OVNLPNoun *noun, OVNLPNoun *hostNoun)
{
    LTCore *core = instance ? instance->core() : nullptr;
    if (!core || !noun || !hostNoun)
        return;
    LTNGObject *object = noun->nounObject();
    LTNGObject *host = hostNoun->nounObject();
    if (!object || !host || !object->nodeGraph() || !host->nodeGraph())
        return;
    LTNodes::NodeGraph *graph = host->nodeGraph();
    // Adding the subtraction and then finding no way to make its shape (or the reverse) would
    // leave half a construction in the host.
    if (!canCreate(graph, SubtractType) || !canCreate(graph, ShapeType))
        return;

    LTNodes::Node *subtract = graph->addNode(SubtractType, -1);
    LTNodes::Node *shape = graph->addNode(ShapeType, -1);
    if (!subtract || !shape)
        return;
    LTNodes::NodeGraph *shapeGraph = graph->collapse(shape, -1);
    if (!shapeGraph)
        return;
    // The object belongs to the sub-graph's scene: it goes with the host object's children.
    if (!LTNGObject::objectOf(shapeGraph))
        new LTNGObject(shapeGraph);
    shapeGraph->setName(QStringLiteral("Subtraction Shape"));
    LTNodes::Node *transform = shapeGraph->addNode(TransformType, -1);
    if (!transform)
        return;
    shape->paramContainer()->setListParam(QStringLiteral("primitiveType"), 2);
    shape->connect(transform);

    if (LTNodes::Node *last = object->nodeGraph()->lastNode()) {
        VAZevir::IParameterContainer *from = last->paramContainer();
        VAZevir::IParameterContainer *to = transform->paramContainer();
        float position[3] = {0.0f, 0.0f, 0.0f};
        from->getFloatGroupParam(QStringLiteral("position"), position);
        to->setFloatGroupParam(QStringLiteral("position"), position);
        to->setFloatParam(
            QStringLiteral("scale"), from->getFloatParam(QStringLiteral("scale"), 0), 0);
        to->setFloatParam(
            QStringLiteral("scale"), from->getFloatParam(QStringLiteral("scale"), 1), 1);
    }
    transform->connect(QStringLiteral("out"), subtract, QStringLiteral("in1"));
    if (LTNodes::Node *master = host->masterTransform()) {
        subtract->connect(master);
        object->nodeGraph()->connect(master);
    }
    host->getRootObject()->setNeedsUpdate(true);
    core->updateAfterChangingGraph(nullptr);
    core->updateAndSync();
}
