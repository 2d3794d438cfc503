#include "ltcmdnodeinsertion_p.h"

#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltu_xmlcheck.h"

#include "ltf_ngobject.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QObject>

#include <memory>

namespace LTCmdNodeInsertion {

const char *const subGraphPath = "NodeGraph";

namespace {

// The scene object of graph lets go of the graph and is deleted; the graph stays.
void deleteObjectKeepingGraph(LTNGObject *object, LTNodes::NodeGraph *graph)
{
    if (graph && graph->ngObjectPtr() == object)
        graph->setNGObjectPtr(nullptr);
    object->nullifyNodeGraph();
    delete object;
}

// The objects of the sub-graphs nested in graph, at any depth, when graph itself has none to
// list them.
void deleteNestedObjects(LTNodes::NodeGraph *graph)
{
    const QList<LTNodes::Node *> nodes = graph->nodeList();
    for (LTNodes::Node *node : nodes) {
        LTNodes::NodeGraph *nested = node->toNodeGraph();
        if (!nested)
            continue;
        if (LTNGObject *object = LTNGObject::objectOf(nested)) {
            object->deleteUIItems();
            deleteObjectKeepingGraph(object, nested);
        }
        deleteNestedObjects(nested);
    }
}

// Deletes the scene objects of subGraph and of every sub-graph nested in it; the graphs stay.
void deleteSceneObjects(LTNodes::NodeGraph *subGraph)
{
    LTNGObject *object = LTNGObject::objectOf(subGraph);
    if (!object) {
        deleteNestedObjects(subGraph);
        return;
    }
    object->deleteUIItems();
    // Every descendant; the objects of nested sub-graphs that have none yet are made here, and
    // go at once.
    const QList<LTNGObject *> children = object->getChildObjectList(true);
    for (LTNGObject *child : children)
        deleteObjectKeepingGraph(child, child->nodeGraph());
    deleteObjectKeepingGraph(object, subGraph);
}

QDomDocument parsed(const QByteArray &data)
{
    QDomDocument document;
    // Text that is no XML gives an empty document, so the item is made without content: Qt keeps
    // what it read up to the error, and half a copy must not pass for one.
    if (!VAZevir::readOutsideXml(document, data, QStringLiteral("an inserted node")))
        return QDomDocument();
    return document;
}

LTNodes::Node *createSingleNode(LTNodes::NodeGraph *target, Kind kind, const QString &name,
    const QString &typePath, const QByteArray &data, QPoint position, int uid)
{
    LTNGNode *item = LTNGNodeGraphView::createNodeInGraph(target, typePath, position, uid);
    LTNodes::Node *node = item ? item->node() : nullptr;
    if (!node)
        return nullptr;
    node->setName(kind == Kind::Paste ? QObject::tr("Copy of ") + name : name);
    const QDomDocument document = parsed(data);
    const QDomElement state
        = document.elementsByTagName(QStringLiteral("node")).item(0).firstChild().toElement();
    node->loadState(state);
    return node;
}

LTNodes::Node *createSubGraph(LTNodes::NodeGraph *target, Kind kind, const QString &name,
    const QByteArray &data, QPoint position, int uid, bool keepUids)
{
    const QDomDocument document = parsed(data);
    const QDomElement content = document.documentElement();
    LTNodes::NodeGraph *subGraph = target->addSubGraph(uid);
    if (!subGraph)
        return nullptr;
    QMap<QString, QVariant> &aux = subGraph->paramContainer()->auxData();
    aux.insert(QStringLiteral("posX"), position.x());
    aux.insert(QStringLiteral("posY"), position.y());
    if (kind == Kind::Paste) {
        subGraph->setName(QObject::tr("Copy of ") + name);
        new LTNGObject(subGraph);
        subGraph->load(content, keepUids, LTNodes::LoadConnectionsInside, nullptr, nullptr);
    } else {
        subGraph->load(content, keepUids, LTNodes::LoadConnectionsInside, nullptr, nullptr);
        subGraph->setName(name);
        new LTNGObject(subGraph);
    }
    return subGraph;
}

} // namespace

int insert(LTNGNodeGraphView *view, LTNodes::NodeGraph *topLevel, int targetUid, Kind kind,
    const QString &name, const QString &typePath, const QByteArray &data, QPoint position, int uid,
    bool keepUids)
{
    LTNodes::Node *targetNode = topLevel ? topLevel->findNode(targetUid, true) : nullptr;
    if (!targetNode)
        return -1;
    if (uid >= 0 && topLevel->findNode(uid, true))
        uid = -1;
    LTNodes::NodeGraph *target = targetNode->toNodeGraph();
    LTNodes::Node *created = nullptr;
    if (target) {
        // A single node goes into the target graph too, whatever graph the view shows by now.
        created = typePath == QLatin1String(subGraphPath)
            ? createSubGraph(target, kind, name, data, position, uid, keepUids)
            : createSingleNode(target, kind, name, typePath, data, position, uid);
    }
    if (view)
        view->graphHasChanged();
    return created ? created->graphUid() : -1;
}

QByteArray remove(LTNGNodeGraphView *view, LTNodes::NodeGraph *topLevel, int createdUid)
{
    // Uid 0 would name the top-level graph itself, which was never created here.
    if (!topLevel || createdUid <= 0)
        return QByteArray();
    LTNodes::Node *created = topLevel->findNode(createdUid, true);
    LTNodes::NodeGraph *parent = created ? created->parentGraph() : nullptr;
    if (!parent)
        return QByteArray();
    QByteArray content;
    if (LTNodes::NodeGraph *subGraph = created->toNodeGraph()) {
        const std::unique_ptr<QDomDocument> document(subGraph->store(false));
        if (document)
            content = document->toByteArray();
        deleteSceneObjects(subGraph);
        subGraph->removeNodes(false);
    }
    parent->removeNode(created);
    if (view)
        view->graphHasChanged();
    return content;
}

} // namespace LTCmdNodeInsertion
