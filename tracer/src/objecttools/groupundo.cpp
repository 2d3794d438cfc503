/*
 * Turns a list of object graphs into one group and back again. The constructor keeps only graph
 * uids and the top-level graph, so redo and undo look up their nodes afresh on each run. Redo
 * makes the group and its transform node, then gatherObjects moves the objects in and rewires
 * their outputs, filling the list of cut links. Undo empties and removes the group before it makes
 * those links again. The uids of the group and its transform are valid only between a redo and the
 * next undo.
 */
#include "groupundo.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include <QUuid>

namespace LTTracer {

namespace {

const QUuid &transformType()
{
    static const QUuid type(QStringLiteral("e6c96b40-8b7d-47d2-8213-6831dd0ab941"));
    return type;
}

} // namespace

QString transformTypeText()
{
    return transformType().toString();
}

bool isTransformNode(const LTNodes::Node *node)
{
    return LTOVNodes::NodeTypes::isOfType(node, transformType());
}

void announceGraphRemoval(LTOVNodes::IToolCallback *callback, LTNodes::NodeGraph *graph)
{
    if (!callback || !graph)
        return;
    // The climb stops one level below the top: for top > A > B, a call with B reports A, and a
    // call with A reports A itself.
    LTNodes::NodeGraph *top = graph->topLevelGraph();
    while (graph->parentGraph() && graph->parentGraph() != top)
        graph = graph->parentGraph();
    callback->graphIsGoingToBeRemoved(graph);
}

void gatherObjects(const QList<LTNodes::NodeGraph *> &objects, LTNodes::NodeGraph *holder,
    LTNodes::Terminal *in, LTNodes::Terminal *transformOut, LTOVNodes::IToolCallback *callback,
    QList<Connection> &connections)
{
    LTNodes::Terminal *firstTarget = nullptr;
    for (LTNodes::NodeGraph *object : objects) {
        if (!object || object->isInsideOf(holder))
            continue;
        announceGraphRemoval(callback, object);
        object->move(holder, true);
        LTNodes::Node *last = object->lastNode();
        LTNodes::Terminal *out = last ? last->getTerminal(QStringLiteral("out")) : nullptr;
        if (!out)
            continue;
        // The target has to be read before disconnectAll below, which drops the link it is read
        // from. Objects that feed nothing are passed over, so a later object can supply it.
        if (!firstTarget && out->numConnections() > 0)
            firstTarget = out->connectedTo(0);
        // Recording comes before cutting, since afterwards there would be no links left to record
        // and undo could not bring them back.
        storeConnections(out, connections);
        out->disconnectAll(false);
        if (in)
            out->connect(in);
    }
    // This test waits until the loop is done, because the target may belong to an object that only
    // a later pass moves into holder.
    if (firstTarget && transformOut && !firstTarget->hostNode()->isInsideOf(holder))
        firstTarget->connect(transformOut);
}

GroupUndo::GroupUndo(
    const QList<LTOVNodes::OVNodeGraph *> &graphs, LTOVNodes::IToolCallback *callback)
    : callback(callback)
{
    for (LTOVNodes::OVNodeGraph *graph : graphs) {
        if (!graph)
            continue;
        if (!rootGraph)
            rootGraph = graph->topLevelGraph();
        // Null graphs leave no entry, so this list can be shorter than the one given.
        objectUids.append(graph->graphUid());
    }
    // value() yields null past the end of the list, so at() is reached only for an index that
    // exists.
    const QString first = graphs.value(0) ? graphs.at(0)->name() : QString();
    const QString second = graphs.value(1) ? graphs.at(1)->name() : QString();
    if (graphs.size() == 2)
        setText(tr("Group ") + first + tr(" and ") + second);
    else
        setText(tr("Group ") + first + tr(", ") + second + tr(", etc."));
}

GroupUndo::~GroupUndo() = default;

LTNodes::Node *GroupUndo::find(int uid) const
{
    // A uid of -1 stands for no node and gives null without a search.
    return rootGraph && uid >= 0 ? rootGraph->findNode(uid, true) : nullptr;
}

LTOVNodes::OVNodeGraph *GroupUndo::groupGraph() const
{
    return dynamic_cast<LTOVNodes::OVNodeGraph *>(find(groupUid));
}

void GroupUndo::redo()
{
    QList<LTNodes::NodeGraph *> objects;
    for (int uid : objectUids) {
        LTNodes::Node *node = find(uid);
        if (node && node->toNodeGraph())
            objects.append(node->toNodeGraph());
    }
    LTNodes::NodeGraph *parent = objects.isEmpty() ? nullptr : objects.first()->parentGraph();
    // Yields the uid only while no node holds it. On the first redo the remembered uid is -1, so
    // -1 is passed on; the uid really given is read back from the new node below.
    const auto freeUid = [this](int uid) { return uid >= 0 && !find(uid) ? uid : -1; };
    LTNodes::NodeGraph *group = parent ? parent->addSubGraph(freeUid(madeGroupUid)) : nullptr;
    // Each redo records the links anew; entries left from an earlier run would be restored a
    // second time by undo.
    connections.clear();
    // Reached when no object was found or the first has no parent. groupUid is still -1 here, so a
    // following undo takes its own early exit.
    if (!group) {
        if (callback)
            callback->notifyChange(nullptr);
        return;
    }
    group->setName(tr("Group"));
    LTNodes::Node *transform = group->addNode(transformTypeText(), freeUid(madeTransformUid));
    groupUid = group->graphUid();
    transformUid = transform ? transform->graphUid() : -1;
    // Only the first successful redo sets these, so a later redo still asks for the first uids
    // even if one in between had to take others.
    if (madeGroupUid < 0) {
        madeGroupUid = groupUid;
        madeTransformUid = transformUid;
    }
    LTNodes::Terminal *in = transform ? transform->getTerminal(QStringLiteral("in")) : nullptr;

    LTNodes::Terminal *transformOut
        = transform ? transform->getTerminal(QStringLiteral("out")) : nullptr;
    gatherObjects(objects, group, in, transformOut, callback, connections);
    if (callback)
        callback->notifyChange(nullptr);
}

void GroupUndo::undo()
{
    LTNodes::NodeGraph *group = groupGraph();
    if (!group) {
        groupUid = -1;
        if (callback)
            callback->notifyChange(nullptr);
        return;
    }
    if (callback)
        callback->graphIsGoingToBeRemoved(group);
    // The transform goes first, or the loop below would carry it out among the objects. The parent
    // test leaves it alone if it now sits in another graph.
    LTNodes::Node *transform = find(transformUid);
    if (transform && transform->parentGraph() == group)
        group->removeNode(transform);
    LTNodes::NodeGraph *parent = group->parentGraph();
    // A moved node leaves the group, so the next one becomes node 0. Stopping when a move fails
    // keeps the loop from trying the same node forever.
    while (LTNodes::Node *node = group->LTNodes::NodeGraph::node(0)) {
        if (node->move(parent, true) != 0)
            break;
    }
    parent->removeNode(group);
    groupUid = -1;
    transformUid = -1;
    // The links come last, once the objects are back in the parent and the group with its
    // transform is gone.
    restoreConnections(connections, rootGraph);
    if (callback)
        callback->notifyChange(nullptr);
}

} // namespace LTTracer
