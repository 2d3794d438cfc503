/*
 * Builds the object graph of a line-based object in the top-level graph, and takes it out and puts
 * it back as its creation step is undone and redone. The record remembers the object and its
 * primitive by uid and looks them up on each use; the one node pointer it keeps is that of the
 * parked graph. Two free functions work out tool availability from the graphs or counts passed in.
 */
#include "lton_lineobjecttools.h"

#include "lton_graphutils.h"
#include "lton_ovnode.h"

#include "ltn_nodegraph.h"

namespace LTOVNodes {

namespace {

// The node types of a line-based object besides its primitive, by the uuid text graphs create
// them by.
const char MaterialDispatcherType[] = "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4";
const char TransformType[] = "e6c96b40-8b7d-47d2-8213-6831dd0ab941";
const char MaterialType[] = "53dc9f4f-f30d-4723-8636-bb3c99242a28";

} // namespace

// A null top, or one that is not an OVNodeGraph, leaves topLevelGraph null; redo then answers
// false and undo does nothing. The uids stay -1 until a build succeeds.
LineObjectGraph::LineObjectGraph(LTNodes::NodeGraph *top, IToolCallback *callback)
    : topLevelGraph(dynamic_cast<OVNodeGraph *>(top))
    , holdingGraph(nullptr, nullptr)
    , parked(nullptr)
    , objectUid(-1)
    , nodeUid(-1)
    , callback(callback)
{ }

// The holding graph, and with it a parked object graph, goes with the record.
LineObjectGraph::~LineObjectGraph() = default;

LTNodes::Node *LineObjectGraph::primitive() const
{
    if (!topLevelGraph || nodeUid <= 0)
        return nullptr;
    return topLevelGraph->findNode(nodeUid, true);
}

bool LineObjectGraph::redo(const QString &objectName, const QUuid &primitiveType)
{
    if (!topLevelGraph)
        return false;
    // The uids are not set again here, since the move keeps them and primitive() finds the node as
    // before.
    if (parked) {
        parked->move(topLevelGraph, true);
        parked = nullptr;
    } else if (objectUid < 0) {
        OVNodeGraph *object = topLevelGraph->addSubGraph(-1);
        if (!object)
            return false;
        object->setName(objectName);

        OVNode *primitive = object->addNode(primitiveType.toString(), -1);
        OVNode *dispatcher = object->addNode(QLatin1String(MaterialDispatcherType), -1);
        OVNode *transform = object->addNode(QLatin1String(TransformType), -1);
        OVNode *material = object->addNode(QLatin1String(MaterialType), -1);
        bool complete = primitive && primitive->descriptor()
            && primitive->descriptor()->uuid == primitiveType && dispatcher && transform
            && material;
        // connect answers 0 on success. Each && stops at the first failure, so no null node is
        // dereferenced.
        complete = complete
            && primitive->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")) == 0;
        complete = complete
            && material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")) == 0;
        complete = complete && dispatcher->connect(transform) == 0;
        LTNodes::NodeGraph *materialGraph = complete ? object->collapse(material, -1) : nullptr;
        if (!materialGraph) {
            // objectUid is still -1 here, so another redo would build from the start.
            topLevelGraph->removeNode(object);
            return false;
        }
        materialGraph->setName(QStringLiteral("Material"));
        objectUid = object->graphUid();
        nodeUid = primitive->graphUid();
    } else {
        // Made before and not parked: the undo found no object to take out, so there is none to
        // put back either.
        return true;
    }
    if (callback)
        callback->notifyChange(nullptr);
    return true;
}

void LineObjectGraph::undo()
{
    LTNodes::Node *found
        = topLevelGraph && objectUid > 0 ? topLevelGraph->findNode(objectUid, true) : nullptr;
    LTNodes::NodeGraph *object = found ? found->toNodeGraph() : nullptr;
    if (!object)
        return;
    // Told before the move, while the object graph is still in the scene.
    if (callback)
        callback->graphIsGoingToBeRemoved(object);
    object->move(&holdingGraph, true);
    parked = object;
    if (callback)
        callback->notifyChange(nullptr);
}

int lineObjectToolStatus(const QList<const OVNodeGraph *> &graphs, const QUuid &nodeType)
{
    if (graphs.size() != 1 || !graphs.first())
        return 0;
    const OVNodeGraph *graph = graphs.first();
    // Tested before the node type, so a graph with both a camera and such a node gives 1, not 2.
    if (GraphUtils::isCamera(graph))
        return 1;
    if (graph->findFirstNode(nodeType, false))
        return 2;
    const LTNodes::Node *asNode = graph;
    if (asNode->parentGraph())
        return 0;
    return graph->topLevelGraph() == graph ? 1 : 0;
}

int lineObjectMeshStatus(std::size_t selectedPolylines, std::size_t polylines)
{
    // One selected of five gives 2, two of five give 0; a lone polyline gives 2 even with nothing
    // selected.
    return selectedPolylines == 1 || polylines == 1 ? 2 : 0;
}

} // namespace LTOVNodes
