/*
 * Builds the node network of a new lofted object on the first redo, and afterwards only moves that
 * object between the scene and a private holding graph. The parked pointer, the stored uid and the
 * holding graph's node count together tell redo which case it is in. Undo finds the object by uid
 * and does nothing when it is no longer in the scene.
 */
#include "lton_createloftingobjectundo.h"

#include "lton_lofter.h"

#include "lton_tool.h"

#include "ltn_nodegraph.h"

#include <QUuid>

namespace LTOVNodes {

namespace {

// The node types of a lofted object besides the lofter, by the uuid text graphs create them by.
const char MaterialDispatcherType[] = "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4";
const char TransformType[] = "e6c96b40-8b7d-47d2-8213-6831dd0ab941";
const char MaterialType[] = "53dc9f4f-f30d-4723-8636-bb3c99242a28";

} // namespace

CreateLoftingObjectUndo::CreateLoftingObjectUndo(
    const QString &text, OVNodeGraph *graph, IToolCallback *callback)
    : QUndoCommand(text)
    , topLevelGraph(graph ? graph->topLevelGraph() : nullptr)
    , holdingGraph(nullptr, nullptr)
    , parked(nullptr)
    , objectUid(-1)
    , lofterUid(-1)
    , callback(callback)
{ }

// The holding graph, and with it a parked object graph, goes with the step.
CreateLoftingObjectUndo::~CreateLoftingObjectUndo() = default;

NodeLofter *CreateLoftingObjectUndo::lofter() const
{
    return NodeLofter::find(topLevelGraph, lofterUid);
}

bool CreateLoftingObjectUndo::createObject()
{
    OVNodeGraph *object = topLevelGraph->addSubGraph(-1);
    if (!object)
        return false;
    object->setName(QStringLiteral("Lofter"));

    OVNode *lofterNode = object->addNode(NodeLofter::m_descriptor.uuid.toString(), -1);
    OVNode *dispatcher = object->addNode(QLatin1String(MaterialDispatcherType), -1);
    OVNode *transform = object->addNode(QLatin1String(TransformType), -1);
    OVNode *material = object->addNode(QLatin1String(MaterialType), -1);
    // The cast gives null for a null node, so one flag covers both a failed addNode and a lofter
    // of the wrong type. The && chains below then keep connect from being called on a null node.
    bool complete = dynamic_cast<NodeLofter *>(lofterNode) && dispatcher && transform && material;

    complete = complete
        && lofterNode->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")) == 0;
    complete = complete
        && material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")) == 0;
    complete = complete && dispatcher->connect(transform) == 0;
    // Null stands for an earlier failure as well as for a failed collapse, so one branch does the
    // clean-up for both.
    LTNodes::NodeGraph *materialGraph = complete ? object->collapse(material, -1) : nullptr;
    if (!materialGraph) {
        topLevelGraph->removeNode(object);
        return false;
    }
    materialGraph->setName(QStringLiteral("Material"));

    // The uids are stored only on full success. After a failure both stay -1, so undo finds no
    // object to take out.
    objectUid = object->graphUid();
    lofterUid = lofterNode->graphUid();
    return true;
}

void CreateLoftingObjectUndo::redo()
{
    if (!topLevelGraph)
        return;
    // Only undo sets parked, so this is a redo after an undo: the same object comes back and no
    // second one is built.
    if (parked) {
        parked->move(topLevelGraph, true);
        parked = nullptr;
    } else if (objectUid < 0 && holdingGraph.numNodes() == 0) {
        if (!createObject()) {
            setObsolete(true);
            return;
        }
    } else {
        // Made before and not parked: the undo found no object to take out, so there is none to
        // put back either.
        return;
    }
    if (callback)
        callback->notifyChange(nullptr);
}

void CreateLoftingObjectUndo::undo()
{
    LTNodes::Node *found
        = topLevelGraph && objectUid > 0 ? topLevelGraph->findNode(objectUid, true) : nullptr;
    LTNodes::NodeGraph *object = found ? found->toNodeGraph() : nullptr;
    if (!object)
        return;
    // The host is told while the object is still in the scene, before the move takes it out.
    if (callback)
        callback->graphIsGoingToBeRemoved(object);
    object->move(&holdingGraph, true);
    // Without this the next redo would see a stored uid, take the last branch and leave the object
    // in the holding graph.
    parked = object;
    if (callback)
        callback->notifyChange(nullptr);
}

} // namespace LTOVNodes
