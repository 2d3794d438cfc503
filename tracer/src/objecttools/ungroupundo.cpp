#include "ungroupundo.h"

#include "groupundo.h"

#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

namespace LTTracer {

UngroupUndo::ObjectDescriptor::ObjectDescriptor(
    LTOVNodes::OVNodeGraph *graph, bool createdGraph, bool addedTransform)
    : graphUid(graph ? graph->graphUid() : -1)
    , createdGraph(createdGraph)
    , addedTransform(addedTransform)
{ }

UngroupUndo::UngroupUndo(
    const QList<LTOVNodes::OVNodeGraph *> &graphs, LTOVNodes::IToolCallback *callback)
    : settings(QStringLiteral("trans_node_setts"))
    , callback(callback)
{
    LTOVNodes::OVNodeGraph *graph = graphs.value(0);
    QDomElement setts = settings.createElement(QStringLiteral("setts"));
    settings.appendChild(setts);
    if (!graph) {
        setText(tr("Ungroup "));
        return;
    }
    rootGraph = graph->topLevelGraph();
    groupUid = graph->graphUid();
    originalGroupUid = groupUid;
    groupName = graph->name();
    setText(tr("Ungroup ") + groupName);
    if (LTNodes::Node *transform = graph->lastNode()) {
        transform->storeState(settings, setts, false, false);
        transformUid = transform->graphUid();
    }
}

UngroupUndo::~UngroupUndo() = default;

LTNodes::Node *UngroupUndo::find(int uid) const
{
    return rootGraph && uid >= 0 ? rootGraph->findNode(uid, true) : nullptr;
}

LTNodes::Terminal *UngroupUndo::findTerminal(int uid, const QString &name) const
{
    LTNodes::Node *node = find(uid);
    return node ? node->getTerminal(name) : nullptr;
}

QList<LTOVNodes::OVNodeGraph *> UngroupUndo::ungroupGraphs() const
{
    QList<LTOVNodes::OVNodeGraph *> graphs;
    for (int i = objects.size() - 1; i >= 0; --i) {
        if (auto *graph = dynamic_cast<LTOVNodes::OVNodeGraph *>(find(objects.at(i).graphUid)))
            graphs.append(graph);
    }
    return graphs;
}

void UngroupUndo::redo()
{
    LTNodes::Node *groupNode = find(groupUid);
    LTNodes::NodeGraph *group = groupNode ? groupNode->toNodeGraph() : nullptr;
    LTNodes::Node *transform = find(transformUid);
    objects.clear();
    connections.clear();
    LTNodes::Terminal *in = transform ? transform->getTerminal(QStringLiteral("in")) : nullptr;
    // Without its transform there is nothing to take apart; the graph must not be deleted.
    if (!group || !group->parentGraph() || !in || transform->parentGraph() != group) {
        if (callback)
            callback->notifyChange(nullptr);
        return;
    }
    announceGraphRemoval(callback, group);
    LTNodes::NodeGraph *parent = group->parentGraph();
    storeConnections(transform->getTerminal(QStringLiteral("out")), connections);
    // The transform's other links (a motion path, position follows) are recorded too: when the
    // graph goes, its transform goes with all of them, and undo must give them back.
    transformLinks.clear();
    inLinks.clear();
    storeConnections(in, inLinks);
    for (int t = 0; t < transform->numTerminals(); ++t) {
        const LTNodes::Terminal *terminal = transform->terminal(t);
        if (terminal && terminal != in && !terminal->named(QStringLiteral("out")))
            storeConnections(terminal, transformLinks);
    }

    const auto freeUid = [this](int uid) { return uid >= 0 && !find(uid) ? uid : -1; };
    // The splits this redo has made so far: the index into the uids of the first redo's splits.
    int splits = 0;
    bool kept = false;
    // A feeder from outside the graph is no branch of it: its link stays, and so must the
    // transform that holds it.
    bool fedFromOutside = false;
    for (int i = in->numConnections() - 1; i >= 0; --i) {
        if (i >= in->numConnections())
            continue;
        LTNodes::Terminal *feeding = in->connectedTo(i);
        LTNodes::Node *node = feeding ? feeding->hostNode() : nullptr;
        if (!node)
            continue;
        if (!node->isInsideOf(group)) {
            fedFromOutside = true;
            continue;
        }
        if (node->parentGraph() != group) {
            // A nested object graph: the graph of the group that holds the feeding node.
            LTNodes::Node *nested = node;
            while (nested->parentGraph() != group)
                nested = nested->parentGraph();
            const int nestedUid = nested->graphUid();
            bool listed = false;
            for (const ObjectDescriptor &object : objects)
                listed = listed || object.graphUid == nestedUid;
            if (listed)
                continue;
            ObjectDescriptor object(dynamic_cast<LTOVNodes::OVNodeGraph *>(nested), false, false);
            object.graphUid = nestedUid;
            object.branchUid = object.headUid = node->graphUid();
            object.branchTerminal = object.headTerminal = feeding->name();
            objects.append(object);
            node->disconnect(transform);
            nested->move(parent, true);
        } else if (!kept) {
            kept = true;
        } else {
            const int made = splits++;
            LTNodes::NodeGraph *split = parent->addSubGraph(freeUid(madeGraphUids.value(made, -1)));
            if (!split)
                continue;
            split->setName(i > 0 ? groupName + QString::number(i + 1) : groupName);
            const QString feedingName = feeding->name();
            node->disconnect(transform);
            moveBranch(node, group, split);
            LTNodes::Node *added = nullptr;
            if (!isTransformNode(node)) {
                added = split->addNode(
                    transformTypeText(), freeUid(madeTransformUids.value(made, -1)));
                if (added)
                    node->connect(added);
            }
            if (made >= madeGraphUids.size()) {
                madeGraphUids.append(split->graphUid());
                madeTransformUids.append(added ? added->graphUid() : -1);
            }
            ObjectDescriptor object(
                dynamic_cast<LTOVNodes::OVNodeGraph *>(split), true, added != nullptr);
            object.graphUid = split->graphUid();
            object.branchUid = node->graphUid();
            object.branchTerminal = feedingName;
            object.headUid = added ? added->graphUid() : node->graphUid();
            object.headTerminal = added ? QStringLiteral("out") : feedingName;
            objects.append(object);
        }
    }

    if (!kept && !fedFromOutside) {
        // Nothing of interest is left: the graph goes together with its transform.
        parent->removeNode(group);
        groupUid = -1;
    }

    for (int c = connections.size() - 1; c >= 0; --c) {
        const Connection &record = connections.at(c);
        LTNodes::Terminal *target = findTerminal(record.toUid, record.toTerminal);
        if (!target)
            continue;
        for (int o = objects.size() - 1; o >= 0; --o) {
            const ObjectDescriptor &object = objects.at(o);
            if (LTNodes::Terminal *head = findTerminal(object.headUid, object.headTerminal))
                head->connect(target);
        }
    }
    if (callback)
        callback->notifyChange(nullptr);
}

void UngroupUndo::undo()
{
    LTNodes::Node *groupNode = find(groupUid);
    LTNodes::NodeGraph *group = groupNode ? groupNode->toNodeGraph() : nullptr;
    LTNodes::Node *transform = nullptr;
    if (!group) {
        // Redo deleted the graph: build it again beside the first object taken out, with the
        // transform's stored state and the old uids.
        LTNodes::Node *first = objects.isEmpty() ? nullptr : find(objects.first().graphUid);
        LTNodes::NodeGraph *parent = first ? first->parentGraph() : nullptr;
        // The graph takes its old uid back when that is free, so that steps below this one on
        // the undo stack (the grouping that made it) find it again.
        const int uid = originalGroupUid >= 0 && !find(originalGroupUid) ? originalGroupUid : -1;
        group = parent ? parent->addSubGraph(uid) : nullptr;
        if (!group) {
            if (callback)
                callback->notifyChange(nullptr);
            return;
        }
        group->setName(groupName);
        groupUid = group->graphUid();
        transform = group->addNode(transformTypeText(), transformUid);
        if (transform) {
            transform->loadState(settings.documentElement().firstChildElement());
            transformUid = transform->graphUid();
        }
    } else {
        transform = find(transformUid);
    }
    LTNodes::Terminal *in = transform ? transform->getTerminal(QStringLiteral("in")) : nullptr;

    for (int o = objects.size() - 1; o >= 0; --o) {
        const ObjectDescriptor &object = objects.at(o);
        LTNodes::Node *graphNode = find(object.graphUid);
        LTNodes::NodeGraph *graph = graphNode ? graphNode->toNodeGraph() : nullptr;
        if (!graph)
            continue;
        announceGraphRemoval(callback, graph);
        LTNodes::Node *head = find(object.headUid);
        if (object.addedTransform) {
            if (head && head->parentGraph() == graph)
                graph->removeNode(head);
        } else if (LTNodes::Terminal *headOut = findTerminal(object.headUid, object.headTerminal)) {
            // Only the links redo made to the transform's former targets go.
            for (const Connection &record : connections) {
                if (LTNodes::Terminal *target = findTerminal(record.toUid, record.toTerminal))
                    headOut->disconnect(target, false);
            }
        }
        LTNodes::Terminal *out = findTerminal(object.branchUid, object.branchTerminal);
        if (object.createdGraph) {
            while (LTNodes::Node *node = graph->node(0)) {
                if (node->move(group, true) != 0)
                    break;
            }
            if (graph->parentGraph())
                graph->parentGraph()->removeNode(graph);
        } else {
            graph->move(group, true);
        }
        if (out && in)
            out->connect(in);
    }
    if (in) {
        // The inputs go back in their old order, so that the next redo walks them as the first
        // one did and splits off the same branches under the same names.
        QList<LTNodes::Terminal *> feeders;
        for (const Connection &record : inLinks) {
            LTNodes::Terminal *feeding = findTerminal(record.toUid, record.toTerminal);
            if (feeding)
                feeding->disconnect(in, false);
            feeders.append(feeding);
        }
        for (LTNodes::Terminal *feeding : feeders) {
            if (feeding)
                feeding->connect(in);
        }
    }
    restoreConnections(connections, group->topLevelGraph());
    restoreConnections(transformLinks, group->topLevelGraph());
    if (callback)
        callback->notifyChange(nullptr);
}

} // namespace LTTracer
