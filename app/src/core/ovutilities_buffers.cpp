// Scene objects kept as node-graph XML in byte buffers (copy and paste, the undo snapshots of
// object commands) and the move of a node into another object's graph.

#include "ovutilities.h"

#include "ltu_domtext.h"
#include "ltu_memorypolicy.h"
#include "ltu_xmlreadahead.h"
#include "ovcore.h"
#include "ovnodegraphiocallbacks.h"
#include "ovwindowwork.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "lton_uvpainter.h"

#include "painttool.h"

#include <QBuffer>
#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QSet>

#include <memory>

namespace {

// Text indent of stored documents, per level.
constexpr int documentIndent = 4;

// Writes the graphs of objects into buffer (a new one when null), stored by storingGraph with
// the view-state hooks.
QBuffer *storeGraphs(OVCore *core, const QList<LTNGObject *> &objects,
    LTNodes::NodeGraph *storingGraph, QBuffer *buffer)
{
    if (!buffer)
        buffer = new QBuffer();

    QList<LTNodes::Node *> nodes;
    for (LTNGObject *object : objects) {
        if (object && object->nodeGraph())
            nodes.append(object->nodeGraph());
    }

    QByteArray text;
    {
        OVNodeGraphIOCallbacks callbacks(core, false, true);
        LTNodes::NodeGraphStoreCallback registration(storingGraph, &xmlStoreCallback, &callbacks);
        const std::unique_ptr<QDomDocument> document(storingGraph->store(nodes, true, true, false));
        if (document) {
            // The storing graph's aux data is no part of the objects: read into the graph they go
            // to, it would replace that graph's own (a group's builder keys, the scene's records).
            QDomElement root = document->documentElement();
            root.removeChild(root.firstChildElement(QStringLiteral("graphAux")));
            text = VAZevir::documentText(*document, documentIndent);
        }
    }

    // An open buffer keeps what it holds; a closed one takes the text as it is, without the copy
    // that a write into it makes.
    if (!buffer->isOpen())
        buffer->setData(text);
    return buffer;
}

// Gives each UV painter of graph a paint document of its own and activates the first one.
void renewPainters(LTNodes::NodeGraph *graph)
{
    auto *sceneGraph = dynamic_cast<LTOVNodes::OVNodeGraph *>(graph);
    if (!sceneGraph)
        return;
    const QList<LTOVNodes::UvPainter *> painters = sceneGraph->uvPainters();
    for (LTOVNodes::UvPainter *painter : painters)
        painter->assignNewId();
    if (!painters.isEmpty())
        painters.first()->activate();
}

// Every uid of the nodes of graph and of the graphs nested in it, the graph's own included.
void collectUids(const LTNodes::NodeGraph *graph, QSet<int> &uids)
{
    uids.insert(graph->graphUid());
    for (const LTNodes::Node *node : graph->nodeList()) {
        if (const LTNodes::NodeGraph *nested = node->toNodeGraph())
            collectUids(nested, uids);
        else
            uids.insert(node->graphUid());
    }
}

// The node of parentGraph's own list that holds node (node itself when it lies there directly);
// null when node lies elsewhere.
const LTNodes::Node *loadedTopNodeOf(
    const LTNodes::Node *node, const LTNodes::NodeGraph *parentGraph)
{
    for (const LTNodes::Node *up = node; up; up = up->parentGraph()) {
        if (up->parentGraph() == parentGraph)
            return up;
    }
    return nullptr;
}

// The graph load leaves out a stored link one of whose ends is not there (a neighbour deleted
// since the object was stored) and goes on: what was loaded stays, as undo expects. Each link
// left out is named here with the object graph it belongs to and its two uids, so that a
// restore that comes back with fewer links does not pass unnoticed.
void warnAboutLinksLeftOut(const QDomElement &root, const LTNodes::NodeGraph *parentGraph,
    const LTNodes::Node *lastLoaded, const QMap<int, int> &uidMap)
{
    const QDomElement connections = root.firstChildElement(QStringLiteral("connections"));
    if (connections.isNull())
        return;
    const LTNodes::NodeGraph *topGraph = parentGraph->topLevelGraph();
    if (!topGraph)
        topGraph = parentGraph;
    // The uids of the whole tree, gathered at the first link with an end outside the document: an
    // end the load read is there (the map names only nodes that stayed).
    QSet<int> present;
    bool gathered = false;
    const auto there = [&](int stored, int uid) {
        if (uidMap.contains(stored))
            return true;
        if (!gathered) {
            collectUids(topGraph, present);
            gathered = true;
        }
        return present.contains(uid);
    };

    for (QDomElement link = connections.firstChildElement(QStringLiteral("connection"));
         !link.isNull(); link = link.nextSiblingElement(QStringLiteral("connection"))) {
        bool firstRead = false;
        bool secondRead = false;
        const int storedFirst = link.attribute(QStringLiteral("node_uid1")).toInt(&firstRead, 10);
        const int storedSecond = link.attribute(QStringLiteral("node_uid2")).toInt(&secondRead, 10);
        if (!firstRead || !secondRead)
            continue;
        const int first = uidMap.value(storedFirst, storedFirst);
        const int second = uidMap.value(storedSecond, storedSecond);
        const bool firstThere = there(storedFirst, first);
        const bool secondThere = there(storedSecond, second);
        if (firstThere && secondThere)
            continue;
        const LTNodes::Node *end = nullptr;
        if (firstThere || secondThere)
            end = topGraph->findNode(firstThere ? first : second, true);
        const LTNodes::Node *objectNode = end ? loadedTopNodeOf(end, parentGraph) : nullptr;
        if (!objectNode)
            objectNode = lastLoaded;
        qWarning().noquote() << QStringLiteral(
            "OVUtilities: a stored link of the object graph \"%1\" between nodes %2 and %3 was "
            "not restored: node %4 is not there")
                                    .arg(objectNode ? objectNode->name() : QString())
                                    .arg(first)
                                    .arg(second)
                                    .arg(firstThere ? second : first);
    }
}

// The paint editor's loading mode for the lifetime of the guard, when the core has an editor.
class LoadingModeGuard
{
public:
    explicit LoadingModeGuard(OVCore *core)
        : m_paintTool(core->paintTool())
    {
        if (m_paintTool)
            m_paintTool->setLoadingMode(true);
    }
    ~LoadingModeGuard()
    {
        if (m_paintTool)
            m_paintTool->setLoadingMode(false);
    }

    LoadingModeGuard(const LoadingModeGuard &) = delete;
    LoadingModeGuard &operator=(const LoadingModeGuard &) = delete;

private:
    PaintTool *m_paintTool;
};

// Whether graph is one of graphs or lies inside one of them.
bool liesInOneOf(const LTNodes::NodeGraph *graph, const QSet<const LTNodes::NodeGraph *> &graphs)
{
    for (const LTNodes::NodeGraph *up = graph; up; up = up->parentGraph()) {
        if (graphs.contains(up))
            return true;
    }
    return false;
}

// One read of readBuffers: the buffer's document loaded into its parent (load.parentGraph, not
// null), the links left out named and, below the top level, a scene object made over the graph
// read. The graph read (null when nothing was read or it is no graph); *read tells whether any
// node was.
LTNodes::NodeGraph *readOne(OVCore *core, const OVUtilities::BufferLoad &load,
    const QDomDocument &document, bool keepUids, bool renewPaintDocuments,
    OVNodeGraphIOCallbacks &callbacks, bool *read)
{
    *read = false;
    LTNodes::NodeGraph *parentGraph = load.parentGraph;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("graph"))
        return nullptr;

    const LTNodes::NodeGraphLoadCallback registration(parentGraph, &xmlLoadCallback, &callbacks);
    QList<LTNodes::Node *> loaded;
    QMap<int, int> uidMap;
    // A link whose ends cannot both be found is left out with a warning; what was loaded stays
    // and the operation goes on as after a full load.
    parentGraph->load(root, keepUids, LTNodes::LoadConnectionsFound, &loaded, &uidMap);
    if (loaded.isEmpty())
        return nullptr;
    *read = true;
    warnAboutLinksLeftOut(root, parentGraph, loaded.last(), uidMap);
    LTNodes::NodeGraph *result = loaded.last()->toNodeGraph();
    if (!result || load.topLevel)
        return result;
    LTNGObject *parentObject = core->findObjectOfNode(parentGraph);
    if (renewPaintDocuments)
        renewPainters(result);
    new LTNGObject(result);
    if (parentObject)
        parentObject->getRootObject()->setNeedsUpdate(true);
    return result;
}

// The shared body of load and restore; renewPaintDocuments separates them. The scene and its
// objects are renewed once, after the last read, when at least one read loaded nodes.
QList<LTNodes::NodeGraph *> readBuffers(OVCore *core, const QList<OVUtilities::BufferLoad> &loads,
    bool keepUids, bool renewPaintDocuments)
{
    QList<LTNodes::NodeGraph *> results;
    if (!core)
        return results;
    // Each read makes small blocks by the thousand among large ones (a parser's buffers): with
    // glibc's fast lists each large block merged the small ones freed since the last, an eighth
    // of the restore of many objects.
    const VAZevir::ScopedBulkRelease bulk;

    bool anyLoaded = false;
    {
        OVNodeGraphIOCallbacks callbacks(core, false, true);
        LoadingModeGuard loadingMode(core);
        // The window selects each object made: announced once, after the last, while the paint
        // editor still loads.
        const OVCore::SelectionHold selection(core);
        // Each node read announces its parameters to the views.
        const OVCore::ViewChangeHold views(core);
        // The graphs read at the top level, whose objects the renewal makes.
        QSet<const LTNodes::NodeGraph *> topLevelResults;
        {
            // The reads form one run of loads into the scene: each load's end would update every
            // node of the graph it read into, and its start gather the whole tree's uids.
            LTNodes::NodeGraph *tree = nullptr;
            for (const OVUtilities::BufferLoad &load : loads) {
                if ((tree = load.parentGraph))
                    break;
            }
            const LTNodes::NodeGraphLoadRun run(tree);
            // The buffers' documents are read on worker threads while the objects before them
            // load: the reader took about as long as the loads.
            QList<QByteArray> texts;
            for (const OVUtilities::BufferLoad &load : loads) {
                if (load.parentGraph && load.buffer)
                    texts.append(load.buffer->data());
            }
            VAZevir::OutsideXmlReadAhead documents(texts, QStringLiteral("a graph buffer"));
            // The documents are made in the workers' heap arenas, which keep them when freed:
            // given back after the step.
            if (documents.workerCount() > 0)
                releaseFreedMemoryLater(core);
            int text = 0;
            for (const OVUtilities::BufferLoad &load : loads) {
                QDomDocument document;
                bool read = false;
                LTNodes::NodeGraph *result = nullptr;
                if (load.parentGraph && load.buffer && documents.take(text++, document)) {
                    result = readOne(
                        core, load, document, keepUids, renewPaintDocuments, callbacks, &read);
                }
                results.append(result);
                anyLoaded = anyLoaded || read;
                if (result && load.topLevel)
                    topLevelResults.insert(result);
            }
        }
        if (!anyLoaded)
            return results;

        QList<LTNGObject *> created;
        core->updateAfterChangingGraph(&created);
        if (renewPaintDocuments) {
            for (LTNGObject *object : created) {
                if (liesInOneOf(object->nodeGraph(), topLevelResults))
                    renewPainters(object->nodeGraph());
            }
        }
    }
    core->updateAndSync();
    // The window selects the objects put into the scene while the paint editor is still loading,
    // and the end of the load switches the editor to no document: the selection's painter (or
    // the offer of a texture) is shown now that the load is over.
    core->notifyUvPainterSelectionChanged();
    return results;
}

LTNodes::NodeGraph *readBuffer(OVCore *core, LTNodes::NodeGraph *parentGraph, QBuffer *buffer,
    bool topLevel, bool keepUids, bool renewPaintDocuments)
{
    return readBuffers(core, {{parentGraph, buffer, topLevel}}, keepUids, renewPaintDocuments)
        .value(0);
}

} // namespace

QBuffer *OVUtilities::storeObjectToXML(OVCore *core, LTNGObject *object, QBuffer *buffer)
{
    if (!core || !object || !object->nodeGraph())
        return buffer;
    return storeGraphs(core, {object}, object->nodeGraph()->topLevelGraph(), buffer);
}

QBuffer *OVUtilities::storeObjectsToXML(
    OVCore *core, const QList<LTNGObject *> &objects, QBuffer *buffer)
{
    LTOVNodes::OVNodeGraph *root = core && core->tracer() ? core->tracer()->graph() : nullptr;
    if (!root)
        return buffer;
    return storeGraphs(core, objects, root, buffer);
}

LTNodes::NodeGraph *OVUtilities::loadObjectFromBuffer(OVCore *core, LTNodes::NodeGraph *parentGraph,
    QBuffer *buffer, int index, bool topLevel, bool keepUids)
{
    Q_UNUSED(index)
    return readBuffer(core, parentGraph, buffer, topLevel, keepUids, true);
}

QList<LTNodes::NodeGraph *> OVUtilities::loadObjectsFromBuffers(
    OVCore *core, const QList<BufferLoad> &loads, bool keepUids)
{
    return readBuffers(core, loads, keepUids, true);
}

LTNodes::NodeGraph *OVUtilities::restoreObjectFromBuffer(OVCore *core,
    LTNodes::NodeGraph *parentGraph, QBuffer *buffer, int index, bool topLevel, bool keepUids)
{
    Q_UNUSED(index)
    return readBuffer(core, parentGraph, buffer, topLevel, keepUids, false);
}

void OVUtilities::moveNodeToNodeGraph(OVCore *core, LTNodes::Node *node, LTNodes::Node *target)
{
    if (!core || !node || !target)
        return;
    LTNodes::NodeGraph *fromGraph = node->parentGraph();
    if (!fromGraph)
        return;

    LTNGObject *sourceObject = core->findObjectOfNode(node);
    LTNGObject *targetObject = core->findObjectOfNode(target);
    LTNodes::NodeGraph *targetGraph
        = targetObject ? targetObject->nodeGraph() : target->toNodeGraph();
    if (!targetGraph)
        return;

    // The object the node leaves, when it lies inside another object, is rebuilt in the
    // browsers. Taken before the move, while the node still lies there.
    LTNGObject *enclosingRoot = nullptr;
    if (sourceObject && sourceObject->nodeGraph()) {
        if (LTNGObject *enclosing = LTNGObject::objectOf(sourceObject->nodeGraph()->parentGraph()))
            enclosingRoot = enclosing->getRootObject();
    }

    // A refused move (into the node itself, into a graph inside it) changes nothing.
    if (fromGraph->attach(node, targetGraph) < 0)
        return;

    if (enclosingRoot)
        enclosingRoot->setNeedsUpdate(true);

    if (sourceObject && sourceObject->nodeGraph() == node)
        sourceObject->deleteUIItems();
    if (targetObject)
        targetObject->getRootObject()->setNeedsUpdate(true);
}
