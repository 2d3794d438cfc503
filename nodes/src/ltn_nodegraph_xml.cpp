// The node-graph XML format: how nodes, nested graphs, their links and the graph's aux map are
// written into a DOM tree and read back. The parameters inside every node element are the
// parameter containers' sections (ltu_params_xml).
//
// Document: type "LathmereGraphNode", root "graph".
//   graph    [num_nodes]             root; "keyframes" (whole-graph documents only), "nodes",
//                                    "graphAux", "connections"
//   nodes                            one node element or "graph" element per node
//   <node>   name uid uuid           tag = the node container's name; the container's section
//   graph    name uid                a nested graph: own "keyframes", "nodes", "graphAux", its
//                                    container's section; never "connections"
//   keyframes curr_frame f0 f1 ...   a graph's keyframe list
//   graphAux data                    the aux map: QDataStream (version 15), qCompress, Base64
//   connections / connection node_uid1 node_uid2 terminal1 terminal2
// Names are encoded text (Base64 of UTF-16LE with a byte-order mark), numbers decimal text.

#include "ltn_nodeindex.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include "ltu_params_xml.h"
#include "ltu_variantread.h"

#include <QByteArray>
#include <QDataStream>
#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QIODevice>
#include <QMetaType>
#include <QSet>
#include <QVariant>
#include <QtEndian>

#include <atomic>
#include <limits>

namespace LTNodes {

namespace {

const QString tagGraph = QStringLiteral("graph");
const QString tagNodes = QStringLiteral("nodes");
const QString tagKeyframes = QStringLiteral("keyframes");
const QString tagGraphAux = QStringLiteral("graphAux");
const QString tagConnections = QStringLiteral("connections");
const QString tagConnection = QStringLiteral("connection");

const QString attrName = QStringLiteral("name");
const QString attrUid = QStringLiteral("uid");
const QString attrUuid = QStringLiteral("uuid");
const QString attrNumNodes = QStringLiteral("num_nodes");
const QString attrCurrFrame = QStringLiteral("curr_frame");
const QString attrData = QStringLiteral("data");
const QString attrNodeUid1 = QStringLiteral("node_uid1");
const QString attrNodeUid2 = QStringLiteral("node_uid2");
const QString attrTerminal1 = QStringLiteral("terminal1");
const QString attrTerminal2 = QStringLiteral("terminal2");

const QString documentType = QStringLiteral("LathmereGraphNode");

// Both sides of the aux map use the stream format of Qt 5.2.
constexpr int auxStreamVersion = QDataStream::Qt_5_2;

void setIntAttribute(QDomElement &element, const QString &name, int value)
{
    element.setAttribute(name, QString::number(value));
}

// The first element named tag among the descendants of element, in document order. Walks the
// tree without recursion: documents come from outside and may nest deeply.
QDomElement firstDescendant(const QDomElement &element, const QString &tag)
{
    QDomElement current = element.firstChildElement();
    while (!current.isNull()) {
        if (current.tagName() == tag)
            return current;
        QDomElement next = current.firstChildElement();
        while (next.isNull() && current != element) {
            next = current.nextSiblingElement();
            if (next.isNull())
                current = current.parentNode().toElement();
        }
        if (next.isNull())
            break;
        current = next;
    }
    return QDomElement();
}

QString encodeAuxData(const QMap<QString, QVariant> &aux)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(auxStreamVersion);
        stream << aux;
    }
    return QString::fromLatin1(VAZevir::compressBlock(bytes, -1).toBase64());
}

// Lists and maps of values nest at most this deep: Qt's own readers of them call themselves for
// every level, so a hostile stream nested deep enough would run the load out of stack.
constexpr int MaxAuxNesting = 8;

// Reads one value of the aux map as Qt's writer of a variant wrote it: a plain value (texts,
// numbers, identifiers; no other type is decoded at all), or a list or map of such values (its
// type, its null flag, its count, then its items) nested at most MaxAuxNesting deep. False when
// the stream fails or the value is of another kind.
bool readAuxValue(QDataStream &stream, QVariant &value, int depth)
{
    const QByteArray head = stream.device()->peek(4);
    if (head.size() < 4)
        return false;
    const quint32 type = qFromBigEndian<quint32>(head.constData());
    if (type != QMetaType::QVariantList && type != QMetaType::QVariantMap)
        return VAZevir::readCheckedVariant(stream, value, VAZevir::plainVariantType);
    if (depth >= MaxAuxNesting)
        return false;
    quint32 written = 0;
    qint8 null = 0;
    quint32 count = 0;
    stream >> written >> null >> count;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (type == QMetaType::QVariantList) {
        QVariantList list;
        for (quint32 i = 0; i < count; ++i) {
            QVariant item;
            if (!readAuxValue(stream, item, depth + 1))
                return false;
            list.append(item);
        }
        value = list;
    } else {
        QVariantMap map;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            stream >> key;
            QVariant item;
            if (stream.status() != QDataStream::Ok || !readAuxValue(stream, item, depth + 1))
                return false;
            map.insert(key, item);
        }
        value = map;
    }
    return true;
}

// Empties aux, then fills it from the encoded text; a damaged block or stream, or a value that
// readAuxValue refuses or that Qt's writer could not write again, leaves it empty. The map is read
// as Qt's writer of a map writes it: the count, then each key and value.
void decodeAuxData(const QString &text, QMap<QString, QVariant> &aux)
{
    aux.clear();
    bool inflated = false;
    const QByteArray bytes = VAZevir::uncompressBounded(
        QByteArray::fromBase64(text.toUtf8()), VAZevir::MaxUncompressedSize, &inflated);
    if (!inflated)
        return;
    QDataStream stream(bytes);
    stream.setVersion(auxStreamVersion);
    quint32 count = 0;
    stream >> count;
    QMap<QString, QVariant> read;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        stream >> key;
        QVariant value;
        if (stream.status() != QDataStream::Ok || !readAuxValue(stream, value, 0))
            return;
        read.insert(key, value);
    }
    if (stream.status() == QDataStream::Ok)
        aux = read;
}

Terminal *firstTerminalNamed(const Node *node, const QString &name)
{
    for (Terminal *t : node->terminalList()) {
        if (t->named(name))
            return t;
    }
    return nullptr;
}

} // namespace

// --- Node ----------------------------------------------------------------------------------------

int Node::storeState(QDomDocument &document, QDomElement &parent, bool callbacks, bool embed) const
{
    const VAZevir::IParameterContainer *container = paramContainer();
    if (!container)
        return -1;
    if (container->storeState(document, parent, callbacks, embed) < 0)
        return -1;
    QDomElement element = parent.lastChildElement();
    return storeStateSpecific(document, element, embed);
}

int Node::loadState(const QDomElement &element)
{
    VAZevir::IParameterContainer *container = paramContainer();
    if (container && container->loadState(element) < 0)
        return -1;
    return loadStateSpecific(element) < 0 ? -1 : 0;
}

int Node::storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const
{
    Q_UNUSED(document)
    Q_UNUSED(element)
    Q_UNUSED(embed)
    return 0;
}

int Node::loadStateSpecific(const QDomElement &element)
{
    Q_UNUSED(element)
    return 0;
}

int Node::storeConnections(QDomDocument &document, QDomElement &connections,
    const QList<Node *> &nodes, bool bothEnds) const
{
    const ListMembership *membership = ListMembership::of(nodes);
    if (membership && !toNodeGraph() && !membership->mayWriteLinks(this))
        return 0;
    const bool listed = isInList(nodes);
    for (int i = 0; Terminal *t = terminal(i); ++i) {
        for (int j = 0; Terminal *partner = t->connectedTo(j); ++j) {
            const Node *host = partner->hostNode();
            // Each link is written once, by its end with the smaller uid.
            if (!host || graphUid() >= host->graphUid())
                continue;
            const bool hostListed = host->isInList(nodes);
            if (bothEnds ? !(listed && hostListed) : !(listed || hostListed))
                continue;
            QDomElement link = document.createElement(tagConnection);
            setIntAttribute(link, attrNodeUid1, graphUid());
            setIntAttribute(link, attrNodeUid2, host->graphUid());
            link.setAttribute(attrTerminal1, t->name());
            link.setAttribute(attrTerminal2, partner->name());
            connections.appendChild(link);
        }
    }
    return 0;
}

int Node::loadConnection(Node *other, const QString &ownName, const QString &otherName)
{
    if (!other)
        return -1;
    Terminal *own = firstTerminalNamed(this, ownName);
    Terminal *theirs = own ? firstTerminalNamed(other, otherName) : nullptr;
    if (!theirs) {
        qDebug() << "Connection load error: terminal" << (own ? otherName : ownName)
                 << "not found (" << name() << ":" << ownName << "->" << other->name() << ":"
                 << otherName << ")";
        return -1;
    }
    return own->connect(theirs);
}

QDomElement NodeParameterContainer::createXmlSection(
    QDomDocument &document, bool callbacks, bool embed) const
{
    QDomElement element = VAZevir::ParameterContainer::createXmlSection(document, callbacks, embed);
    if (!m_owner)
        return element;
    element.setAttribute(attrName, VAZevir::toBase64(m_owner->name()));
    setIntAttribute(element, attrUid, m_owner->graphUid());
    if (const NodeDescriptor *type = m_owner->descriptor())
        element.setAttribute(attrUuid, type->uuid.toString());
    return element;
}

// --- NodeGraphParameterContainer -----------------------------------------------------------------

void NodeGraphParameterContainer::appendKeyframes(
    QDomDocument &document, QDomElement &element) const
{
    QDomElement keyframes = document.createElement(tagKeyframes);
    setIntAttribute(keyframes, attrCurrFrame, currentFrame());
    for (int i = 0; i < m_keyframes.size(); ++i)
        setIntAttribute(keyframes, QStringLiteral("f") + QString::number(i), m_keyframes.at(i));
    element.appendChild(keyframes);
}

void NodeGraphParameterContainer::appendParameterLists(
    QDomDocument &document, QDomElement &element, bool embed) const
{
    // The same "paramset" and "data" elements as a section of storeState, written into an element
    // that is not this container's own section (the root of a graph document).
    QReadLocker locker(&stateLock());
    for (const VAZevir::ParameterList &list : paramLists()) {
        QDomElement paramset = document.createElement(QStringLiteral("paramset"));
        paramset.setAttribute(QStringLiteral("name"), list.name);
        setIntAttribute(paramset, QStringLiteral("active"), list.active ? 1 : 0);
        element.appendChild(paramset);
        for (const VAZevir::Parameter *parameter : list.parameters) {
            QDomElement param = document.createElement(QStringLiteral("param"));
            paramset.appendChild(param);
            parameter->store(param, document);
        }
    }
    if (embed) {
        for (const VAZevir::ParameterList &list : paramLists()) {
            for (const VAZevir::Parameter *parameter : list.parameters)
                parameter->embedData(element, document);
        }
    }
}

QDomElement NodeGraphParameterContainer::createXmlSection(
    QDomDocument &document, bool callbacks, bool embed) const
{
    QDomElement element = document.createElement(name());
    if (!m_graph)
        return element;
    element.setAttribute(attrName, VAZevir::toBase64(m_graph->name()));
    setIntAttribute(element, attrUid, m_graph->graphUid());
    if (!m_keyframes.isEmpty())
        appendKeyframes(document, element);
    m_graph->store(document, element, StoreNoConnections, callbacks, embed);
    return element;
}

int NodeGraphParameterContainer::loadState(const QDomElement &element)
{
    m_keyframes.clear();
    const QDomElement keyframes = firstDescendant(element, tagKeyframes);
    if (!keyframes.isNull()) {
        const int frames = numFrames();
        for (int i = 0; i < frames; ++i) {
            const QString entry = keyframes.attribute(QStringLiteral("f") + QString::number(i));
            if (entry.isEmpty())
                break;
            m_keyframes.append(VAZevir::intFromText(entry));
        }
    }
    return VAZevir::ParameterContainer::loadState(element);
}

int NodeGraphParameterContainer::loadStateKeepingFrames(const QDomElement &element)
{
    const QList<int> keyframes = m_keyframes;
    const int frame = currentFrame();
    const int result = VAZevir::ParameterContainer::loadState(element);
    m_keyframes = keyframes;
    // The base read reset the current frame; the graph's own parameters go back to it (the nodes
    // are at it already).
    if (currentFrame() != frame)
        VAZevir::ParameterContainer::setCurrentFrame(frame);
    return result;
}

// --- NodeGraph: writing --------------------------------------------------------------------------

bool NodeGraph::storesOwnParameters() const
{
    return false;
}

void NodeGraph::callStoreCallbacks(
    const Node *node, QDomDocument &document, QDomElement &element) const
{
    for (const NodeGraph *g = this; g; g = g->parentGraph()) {
        const NodeGraphStoreCallback *callback = g->m_storeCallback;
        if (callback && callback->m_function)
            callback->m_function(this, node, document, element, callback->m_userData);
    }
}

namespace {

// The node count of the tree a thread stored from last, and the count of node-list changes it
// was counted at.
struct StoredTreeCount
{
    const NodeGraph *top = nullptr;
    quint64 changes = 0;
    int nodes = 0;
};

thread_local StoredTreeCount t_storedTreeCount;

// top's totalNumNodes, counted again only when a node list has changed since this thread last
// counted top: storing the objects of a deletion one by one counted the whole scene for each.
int storedTreeNodeCount(const NodeGraph *top)
{
    StoredTreeCount &count = t_storedTreeCount;
    const quint64 changes = nodeListChanges();
    if (count.top != top || count.changes != changes)
        count = {top, changes, top->totalNumNodes()};
    return count.nodes;
}

} // namespace

QDomDocument *NodeGraph::newDocument(const QList<Node *> &nodes, bool callbacks, bool embed,
    storeConnFlag connFlag, bool ownSettings) const
{
    auto *document = new QDomDocument(documentType);
    QDomElement root = document->createElement(tagGraph);
    if (!parentGraph())
        setIntAttribute(root, attrNumNodes, storedTreeNodeCount(this));
    document->appendChild(root);
    if (ownSettings) {
        m_paramContainer.appendKeyframes(*document, root);
        // The graph's own parameters, which load reads back from the root's children.
        if (storesOwnParameters())
            m_paramContainer.appendParameterLists(*document, root, embed);
    }
    store(nodes, *document, root, connFlag, callbacks, embed);
    return document;
}

QDomDocument *NodeGraph::store(
    const QList<Node *> &nodes, bool callbacks, bool embed, bool bothEnds) const
{
    return newDocument(nodes, callbacks, embed,
        bothEnds ? StoreConnectionsInside : StoreConnectionsTouching, false);
}

QDomDocument *NodeGraph::store(bool embed) const
{
    return newDocument(m_nodes, true, embed, StoreConnectionsTouching, !parentGraph());
}

int NodeGraph::store(QDomDocument &document, QDomElement &element, storeConnFlag connFlag,
    bool callbacks, bool embed) const
{
    return store(m_nodes, document, element, connFlag, callbacks, embed);
}

int NodeGraph::store(const QList<Node *> &nodes, QDomDocument &document, QDomElement &element,
    storeConnFlag connFlag, bool callbacks, bool embed) const
{
    QDomElement nodesElement = document.createElement(tagNodes);
    element.appendChild(nodesElement);
    // A copy: storing must not be disturbed by anything that reorders the list.
    const QList<Node *> list = nodes;
    for (const Node *node : list) {
        if (!node)
            continue;
        const QDomElement before = nodesElement.lastChildElement();
        node->storeState(document, nodesElement, callbacks, embed);
        if (!callbacks)
            continue;
        // The per-node calls get the node's own element, never one written before it.
        QDomElement written = nodesElement.lastChildElement();
        if (!written.isNull() && written != before)
            callStoreCallbacks(node, document, written);
    }

    if (!m_auxData.isEmpty()) {
        QDomElement aux = document.createElement(tagGraphAux);
        aux.setAttribute(attrData, encodeAuxData(m_auxData));
        element.appendChild(aux);
    }
    if (callbacks)
        callStoreCallbacks(nullptr, document, element);
    if (connFlag != StoreNoConnections)
        storeConnections(list, document, element, connFlag == StoreConnectionsInside);
    return 0;
}

int NodeGraph::storeConnections(
    const QList<Node *> &nodes, QDomDocument &document, QDomElement &element, bool bothEnds) const
{
    QDomElement connections = document.createElement(tagConnections);
    element.appendChild(connections);
    // A node's terminals may renew on the way (a nested graph's), which sorts the node list
    // again: the walk goes over the list as it was.
    const QList<Node *> order = m_nodes;
    const ListMembership membership(nodes);
    // A part of the tree (an object of a scene, copied or kept for an undo) is stored with a walk
    // that passes by what cannot touch it: a walk of the whole tree for each object made copying
    // or deleting many objects of a large scene cost their number times the scene.
    if (nodes.size() < order.size()) {
        if (ListMembership *answering = ListMembership::of(nodes))
            answering->limitLinkWalk();
    }
    for (const Node *node : order)
        node->storeConnections(document, connections, nodes, bothEnds);
    return 0;
}

int NodeGraph::storeConnections(
    QDomDocument &document, QDomElement &element, const QList<Node *> &nodes, bool bothEnds) const
{
    const ListMembership membership(nodes);
    const ListMembership *answering = ListMembership::of(nodes);
    if (answering && !answering->mayHoldLinkWriters(this))
        return 0;
    // Over the list as it was, as above.
    const QList<Node *> order = m_nodes;
    for (const Node *node : order)
        node->storeConnections(document, element, nodes, bothEnds);
    return 0;
}

// --- NodeGraph: reading --------------------------------------------------------------------------

void NodeGraph::callLoadCallbacks(Node *node, const QDomElement &element)
{
    for (NodeGraph *g = this; g; g = g->parentGraph()) {
        const NodeGraphLoadCallback *callback = g->m_loadCallback;
        if (callback && callback->m_function)
            callback->m_function(this, node, element, callback->m_userData);
    }
}

namespace {

thread_local LoadUids *t_loadUids = nullptr;
std::atomic<quint64> g_nodeListChanges {0};

void collectUids(const NodeGraph *graph, QSet<int> &uids)
{
    for (const Node *n : graph->nodeList()) {
        if (!n)
            continue;
        uids.insert(n->graphUid());
        if (const NodeGraph *inner = n->toNodeGraph())
            collectUids(inner, uids);
    }
}

} // namespace

LoadUids::LoadUids(NodeGraph *top)
    : m_top(top)
    , m_outer(t_loadUids)
{
    if (!m_top || of(m_top))
        return;
    collectUids(m_top, m_uids);
    t_loadUids = this;
    m_owner = true;
}

LoadUids::~LoadUids()
{
    if (m_owner)
        t_loadUids = m_outer;
}

bool LoadUids::running()
{
    return t_loadUids != nullptr;
}

QSet<int> *LoadUids::of(const NodeGraph *top)
{
    for (LoadUids *l = t_loadUids; l; l = l->m_outer) {
        if (l->m_top == top)
            return &l->m_uids;
    }
    return nullptr;
}

namespace {

thread_local NodeGraphLoadRun *t_loadRun = nullptr;

} // namespace

NodeGraphLoadRun::NodeGraphLoadRun(NodeGraph *graph)
    : m_top(graph ? graph->topLevelGraph() : nullptr)
    , m_outer(t_loadRun)
    , m_uids(std::make_unique<LoadUids>(graph ? graph->topLevelGraph() : nullptr))
{
    t_loadRun = this;
}

NodeGraphLoadRun::~NodeGraphLoadRun()
{
    t_loadRun = m_outer;
    for (NodeGraph *graph : qAsConst(m_graphs))
        graph->update();
}

bool NodeGraphLoadRun::takesUpdateOf(NodeGraph *graph)
{
    const NodeGraph *top = graph ? graph->topLevelGraph() : nullptr;
    for (NodeGraphLoadRun *run = t_loadRun; run && top; run = run->m_outer) {
        if (run->m_top != top)
            continue;
        if (!run->m_graphs.contains(graph))
            run->m_graphs.append(graph);
        return true;
    }
    return false;
}

quint64 nodeListChanges()
{
    return g_nodeListChanges.load(std::memory_order_relaxed);
}

void noteNodeListChanged()
{
    g_nodeListChanges.fetch_add(1, std::memory_order_relaxed);
}

TreeNodesByUid::TreeNodesByUid(const NodeGraph *graph)
    : m_graph(graph)
{ }

bool TreeNodesByUid::find(int uid1, int uid2, Node **node1, Node **node2)
{
    if (!node1 || !node2 || !m_graph)
        return false;
    if (!m_built || m_builtAt != nodeListChanges())
        build();
    if (m_uidShared)
        return m_graph->findNodes(uid1, uid2, node1, node2, true);
    // The search gives one node to the first of two equal uids only.
    if (Node *first = m_nodes.value(uid1))
        *node1 = first;
    if (uid2 != uid1) {
        if (Node *second = m_nodes.value(uid2))
            *node2 = second;
    }
    return *node1 && *node2;
}

void TreeNodesByUid::build()
{
    m_builtAt = nodeListChanges();
    m_built = true;
    m_uidShared = false;
    m_nodes.clear();
    QList<const NodeGraph *> graphs {m_graph};
    while (!graphs.isEmpty() && !m_uidShared) {
        const NodeGraph *graph = graphs.takeLast();
        for (Node *n : graph->nodeList()) {
            if (!n)
                continue;
            Node *&entry = m_nodes[n->graphUid()];
            if (entry)
                m_uidShared = true;
            entry = n;
            if (const NodeGraph *inner = n->toNodeGraph())
                graphs.append(inner);
        }
    }
}

void LoadUids::note(const NodeGraph *top, const Node *node)
{
    QSet<int> *uids = t_loadUids ? of(top) : nullptr;
    if (!uids || !node)
        return;
    uids->insert(node->graphUid());
    if (const NodeGraph *graph = node->toNodeGraph()) {
        QSet<int> inner;
        collectUids(graph, inner);
        uids->unite(inner);
    }
}

int NodeGraph::load(const QDomElement &element, bool keepUid, loadConnFlag connFlag,
    QList<Node *> *loaded, QMap<int, int> *uidMap)
{
    const LoadUids uids(topLevelGraph());
    return loadAtDepth(element, keepUid, connFlag, loaded, uidMap, 0);
}

Node *NodeGraph::addNode(
    const QDomElement &element, bool keepUid, QMap<int, int> *uidMap, QList<Node *> *loaded)
{
    const LoadUids uids(topLevelGraph());
    return addNodeAtDepth(element, keepUid, uidMap, loaded, 0);
}

int NodeGraph::loadAtDepth(const QDomElement &element, bool keepUid, loadConnFlag connFlag,
    QList<Node *> *loaded, QMap<int, int> *uidMap, int depth)
{
    // Nodes added to a graph that holds some already (a paste, an undo snapshot) must not take
    // the graph's keyframes and current frame away.
    const bool additive = !m_nodes.isEmpty();

    const QString name = element.attribute(attrName);
    if (!name.isEmpty())
        setName(VAZevir::fromBase64(name));

    callLoadCallbacks(nullptr, element);
    bool treeHasKeyframes = false;
    for (const NodeGraph *g = parentGraph(); g; g = g->parentGraph()) {
        if (!g->m_paramContainer.keyframes().isEmpty())
            treeHasKeyframes = true;
    }

    if (additive)
        m_paramContainer.loadStateKeepingFrames(element);
    else
        m_paramContainer.loadState(element);
    if (!treeHasKeyframes)
        treeHasKeyframes = !m_paramContainer.keyframes().isEmpty();

    const QDomElement aux = element.firstChildElement(tagGraphAux);
    if (!aux.isNull()) {
        const QString data = aux.attribute(attrData);
        if (!data.isEmpty())
            decodeAuxData(data, m_auxData);
    }

    const QDomElement nodesElement = element.firstChildElement(tagNodes);
    if (nodesElement.isNull())
        return 0;

    QList<Node *> ownList;
    QMap<int, int> ownMap;
    QList<Node *> &list = loaded ? *loaded : ownList;
    QMap<int, int> &map = uidMap ? *uidMap : ownMap;
    const int listStart = list.size();

    for (QDomNode child = nodesElement.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            return -1;
        Node *node = addNodeAtDepth(child.toElement(), keepUid, &map, &list, depth);
        if (!node)
            return -1;
        if (!treeHasKeyframes && !node->toNodeGraph()) {
            if (VAZevir::IParameterContainer *container = node->paramContainer())
                container->removeAllKeyframes();
        }
        list.append(node);
        node->update();
    }

    const QDomElement connections = element.firstChildElement(tagConnections);
    if (connFlag != LoadNoConnections && !connections.isNull()) {
        // With LoadConnectionsInside, links that leave the loaded nodes are expected (a pasted
        // node linked to one that was not copied): they are skipped before any look-up.
        QSet<int> loadedUids;
        QSet<const Node *> loadedNodes;
        if (connFlag == LoadConnectionsInside) {
            for (const Node *node : list) {
                loadedUids.insert(node->graphUid());
                loadedNodes.insert(node);
            }
        }
        // A stored uid that the map does not hold names a node outside the document by the uid
        // it has in the tree. The new uids of the nodes read here were free in the tree, so
        // such a uid that equals one of them names a node that is gone, not the new node. A link
        // between two nodes read here finds them among those, the only nodes of the tree with
        // their uids: the index of the whole tree is built only for a link that leaves them
        // (each object read into a large scene built it again).
        QHash<int, Node *> made;
        for (auto it = list.cbegin() + listStart; it != list.cend(); ++it)
            made.insert((*it)->graphUid(), *it);
        TreeNodesByUid treeNodes(this);
        for (QDomNode child = connections.firstChild(); !child.isNull();
             child = child.nextSibling()) {
            const QDomElement link = child.toElement();
            if (link.isNull() || link.tagName() != tagConnection)
                continue;
            if (!link.hasAttribute(attrNodeUid1) || !link.hasAttribute(attrNodeUid2)
                || !link.hasAttribute(attrTerminal1) || !link.hasAttribute(attrTerminal2))
                return -1;
            int uid1 = VAZevir::intFromText(link.attribute(attrNodeUid1));
            int uid2 = VAZevir::intFromText(link.attribute(attrNodeUid2));
            const bool outside1 = !map.contains(uid1);
            const bool outside2 = !map.contains(uid2);
            uid1 = map.value(uid1, uid1);
            uid2 = map.value(uid2, uid2);
            if (connFlag == LoadConnectionsInside
                && (outside1 || outside2 || !loadedUids.contains(uid1)
                    || !loadedUids.contains(uid2)))
                continue;

            // (A link of a node to itself is the tree search's to refuse.)
            Node *node1 = outside1 || uid1 == uid2 ? nullptr : made.value(uid1);
            Node *node2 = outside2 || uid1 == uid2 ? nullptr : made.value(uid2);
            if (!node1 || !node2) {
                node1 = nullptr;
                node2 = nullptr;
            }
            if ((outside1 && made.contains(uid1)) || (outside2 && made.contains(uid2))
                || (!node1 && !treeNodes.find(uid1, uid2, &node1, &node2))) {
                // A neighbour that no longer exists (undo of a deletion): the other links still
                // come back.
                qWarning().noquote().nospace() << "Graph loading error: link between nodes " << uid1
                                               << " and " << uid2 << " skipped, node not found\n";
                continue;
            }
            if (connFlag == LoadConnectionsInside
                && (!loadedNodes.contains(node1) || !loadedNodes.contains(node2)))
                continue;
            node1->loadConnection(
                node2, link.attribute(attrTerminal1), link.attribute(attrTerminal2));
        }
    }

    if (depth == 0 && NodeGraphLoadRun::takesUpdateOf(this))
        return 0;
    update();
    return 0;
}

int NodeGraph::uidForLoad(int storedUid, bool keepUid)
{
    // Uids are unique in the tree and 0 names the top-level graph. A kept uid also leaves the
    // counter, which moves past it, room to count on.
    constexpr int maxKeptUid = std::numeric_limits<int>::max() / 2;
    const NodeGraph *top = topLevelGraph();
    QSet<int> *used = LoadUids::of(top);
    const auto taken = [top, used](int uid) {
        return used ? used->contains(uid) : top->findNode(uid, true) != nullptr;
    };
    int uid = -1;
    if (keepUid && storedUid > 0 && storedUid <= maxKeptUid && !taken(storedUid))
        uid = storedUid;
    while (uid <= 0 || taken(uid))
        uid = getUid();
    if (used)
        used->insert(uid);
    return uid;
}

Node *NodeGraph::addNodeAtDepth(const QDomElement &element, bool keepUid, QMap<int, int> *uidMap,
    QList<Node *> *loaded, int depth)
{
    const int storedUid
        = element.hasAttribute(attrUid) ? VAZevir::intFromText(element.attribute(attrUid)) : -1;

    Node *node = nullptr;
    if (element.tagName() == tagGraph) {
        if (depth >= MaxGraphNesting) {
            qWarning().noquote().nospace()
                << "Graph loading error: graphs nested deeper than " << MaxGraphNesting << "\n";
            return nullptr;
        }
        NodeGraph *graph = createSubGraphOfOwnKind(uidForLoad(storedUid, keepUid));
        if (!graph)
            return nullptr;
        const int listSize = loaded ? loaded->size() : 0;
        // Without the list of what was read, the map is kept as it was (a copy of the whole
        // map per graph would make a scene of thousands of objects quadratic to read).
        const QMap<int, int> mapBefore = uidMap && !loaded ? *uidMap : QMap<int, int>();
        if (graph->loadAtDepth(element, keepUid, LoadConnectionsFound, loaded, uidMap, depth + 1)
            < 0) {
            // The nodes read into the graph go with it: the caller's list and map must not
            // name them.
            if (loaded) {
                if (uidMap) {
                    QSet<int> gone;
                    for (auto it = loaded->cbegin() + listSize; it != loaded->cend(); ++it)
                        gone.insert((*it)->graphUid());
                    for (auto it = uidMap->begin(); it != uidMap->end();) {
                        if (gone.contains(it.value()))
                            it = uidMap->erase(it);
                        else
                            ++it;
                    }
                }
                loaded->erase(loaded->begin() + listSize, loaded->end());
            } else if (uidMap) {
                *uidMap = mapBefore;
            }
            if (NodeGraph *parent = graph->parentGraph())
                parent->removeNode(graph);
            else
                delete graph;
            return nullptr;
        }
        node = graph;
    } else {
        if (!element.hasAttribute(attrUuid)) {
            qWarning().noquote().nospace()
                << "Graph loading error: can not find node's attribute \"name\"\n";
            return nullptr;
        }
        node = addNode(element.attribute(attrUuid), uidForLoad(storedUid, keepUid));
        if (!node) {
            qWarning().noquote().nospace()
                << "Graph loading error: unknown node \"" << element.tagName() << "\"\n";
            return nullptr;
        }
        node->loadState(element);
        callLoadCallbacks(node, element);
    }

    node->setName(VAZevir::fromBase64(element.attribute(attrName)));
    if (uidMap)
        uidMap->insert(storedUid, node->graphUid());
    if (getUid() < node->graphUid())
        setUid(node->graphUid() + 1);
    return node;
}

} // namespace LTNodes
