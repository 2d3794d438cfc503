#include "ovnodecommandsupport.h"

#include "ltu_domtext.h"
#include "ltu_xmlcheck.h"
#include "ovcore.h"

#include "ltf_ngobject.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QMap>
#include <QSet>

namespace {

// Text indent of snapshot documents, per level.
constexpr int snapshotIndent = 4;

} // namespace

namespace OVNodeCommandSupport {

bool storeSnapshot(LTNodes::Node *node, QBuffer *buffer)
{
    LTNodes::NodeGraph *parent = node ? node->parentGraph() : nullptr;
    if (!parent || !buffer)
        return false;
    QDomDocument document(QStringLiteral("LathmereGraphNode"));
    QDomElement root = document.createElement(QStringLiteral("graph"));
    document.appendChild(root);
    // Stored by the top-level graph: a graph writes each link from the end with the smaller uid
    // and looks only at its own nodes, so the parent graph alone would drop the links to nodes
    // outside it that are older than the node. The top-level graph's aux data is no part of the
    // node and must not be read into the parent graph.
    parent->topLevelGraph()->store(
        {node}, document, root, LTNodes::StoreConnectionsTouching, false, false);
    root.removeChild(root.firstChildElement(QStringLiteral("graphAux")));
    // Write-only opening empties the buffer first.
    if (!buffer->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    buffer->write(VAZevir::documentText(document, snapshotIndent));
    buffer->close();
    return true;
}

bool loadSnapshot(LTNodes::NodeGraph *graph, QBuffer *buffer, LTNodes::loadConnFlag connections,
    QList<LTNodes::Node *> *loaded)
{
    if (!graph || !buffer || buffer->data().isEmpty())
        return false;
    QDomDocument document;
    if (!VAZevir::readOutsideXml(document, buffer->data(), QStringLiteral("a node snapshot")))
        return false;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("graph"))
        return false;

    // The graph makes the links among the loaded nodes. It looks for the other end of a link
    // only inside itself, so the links to nodes elsewhere in the tree are made here.
    QList<LTNodes::Node *> created;
    QMap<int, int> uidMap;
    const LTNodes::loadConnFlag ownLinks = connections == LTNodes::LoadNoConnections
        ? LTNodes::LoadNoConnections
        : LTNodes::LoadConnectionsInside;
    graph->load(root, true, ownLinks, &created, &uidMap);
    if (loaded)
        loaded->append(created);
    if (created.isEmpty())
        return false;
    if (connections == LTNodes::LoadNoConnections || connections == LTNodes::LoadConnectionsInside)
        return true;

    QSet<int> createdUids;
    for (const LTNodes::Node *node : qAsConst(created))
        createdUids.insert(node->graphUid());
    LTNodes::NodeGraph *topLevel = graph->topLevelGraph();
    const QDomElement links = root.firstChildElement(QStringLiteral("connections"));
    for (QDomElement link = links.firstChildElement(QStringLiteral("connection")); !link.isNull();
         link = link.nextSiblingElement(QStringLiteral("connection"))) {
        bool ok1 = false;
        bool ok2 = false;
        int uid1 = link.attribute(QStringLiteral("node_uid1")).toInt(&ok1);
        int uid2 = link.attribute(QStringLiteral("node_uid2")).toInt(&ok2);
        if (!ok1 || !ok2)
            continue;
        uid1 = uidMap.value(uid1, uid1);
        uid2 = uidMap.value(uid2, uid2);
        // Made by the load already.
        if (createdUids.contains(uid1) && createdUids.contains(uid2))
            continue;
        LTNodes::Node *node1 = topLevel->findNode(uid1, true);
        LTNodes::Node *node2 = topLevel->findNode(uid2, true);
        if (!node1 || !node2)
            continue;
        node1->loadConnection(node2, link.attribute(QStringLiteral("terminal1")),
            link.attribute(QStringLiteral("terminal2")));
    }
    return true;
}

int uidOf(const LTNodes::Node *node)
{
    return node ? node->graphUid() : -1;
}

int parentUidOf(const LTNodes::Node *node)
{
    const LTNodes::NodeGraph *parent = node ? node->parentGraph() : nullptr;
    return parent ? parent->graphUid() : -1;
}

QString commandText(const QString &action, const LTNodes::Node *node)
{
    return action + QLatin1Char(' ') + (node ? node->name() : QString());
}

LTNodes::NodeGraph *findGraph(LTNodes::NodeGraph *topLevel, int uid)
{
    LTNodes::Node *node = topLevel ? topLevel->findNode(uid, true) : nullptr;
    return node ? node->toNodeGraph() : nullptr;
}

LTNodes::NodeGraph *removeNode(OVCore *core, LTNodes::Node *node)
{
    LTNodes::NodeGraph *parent = node ? node->parentGraph() : nullptr;
    if (!parent)
        return nullptr;

    // The object of the graph the node lies in; for a plain node it is the node's own object.
    LTNGObject *object = LTNGObject::objectOf(parent);
    LTNGObject *rootObject = object ? object->getRootObject() : nullptr;

    if (LTNodes::NodeGraph *subGraph = node->toNodeGraph()) {
        // A sub-graph goes with its scene object, whose destructor takes the objects nested in
        // it along and removes the graph. One that has no object yet gets one for the purpose:
        // removing it without would leave the objects nested in it pointing at deleted graphs.
        LTNGObject *own = LTNGObject::objectOf(subGraph);
        if (!own)
            own = wrapInObject(core, subGraph, false);
        if (core) {
            core->removeObject(own);
            core->removeMaterial(own);
        }
        delete own;
    } else if (object) {
        object->deleteNode(node);
    } else {
        // A node in no scene object (a loose node of a top-level graph) still leaves its graph,
        // so that loading its snapshot again cannot leave two of it.
        parent->removeNode(node);
    }

    if (rootObject) {
        rootObject->setNeedsUpdate(true);
        return rootObject->nodeGraph();
    }
    return parent;
}

LTNGObject *wrapInObject(OVCore *core, LTNodes::NodeGraph *graph, bool listAtTop)
{
    if (!graph)
        return nullptr;
    QList<LTNGObject *> previous;
    for (LTNodes::Node *node : graph->nodeList()) {
        if (LTNGObject *inner = LTNGObject::objectOf(node->toNodeGraph()))
            previous.append(inner);
    }
    auto *object = new LTNGObject(graph);
    // The objects the sub-graphs had lost their graphs to the new ones.
    for (LTNGObject *inner : previous) {
        if (inner->nodeGraph())
            continue;
        if (core) {
            core->removeObject(inner);
            core->removeMaterial(inner);
        }
        inner->deleteLater();
    }
    const LTNodes::NodeGraph *parent = graph->parentGraph();
    if (listAtTop && core && parent && !parent->parentGraph())
        core->addObject(object);
    return object;
}

LTNodes::NodeGraph *dissolveSubGraph(OVCore *core, LTNodes::NodeGraph *graph)
{
    LTNodes::NodeGraph *parent = graph ? graph->parentGraph() : nullptr;
    if (!parent)
        return nullptr;
    LTNGObject *object = LTNGObject::objectOf(graph);
    if (object) {
        if (LTNGObject *rootObject = object->getRootObject())
            rootObject->setNeedsUpdate(true);
    }
    if (parent->expand(graph) < 0)
        return nullptr;
    if (object) {
        // The graph is gone: the object must not reach for it when it is deleted.
        object->nullifyNodeGraph();
        if (core) {
            core->removeObject(object);
            core->removeMaterial(object);
        }
        delete object;
    }
    return parent;
}

} // namespace OVNodeCommandSupport
