#include "ltn_nodegraph.h"

#include "ltn_nodeindex.h"

#include "ltn_terminal.h"

#include <QFileInfo>
#include <QPair>
#include <QSet>
#include <QUuid>
#include <QVector>

#include <algorithm>
#include <vector>

namespace LTNodes {

namespace {

// Whether node's type is the one named by text (a type name) or by uuid (text read as a uuid;
// a text that is no uuid matches by type name only).
bool typeMatches(const Node *node, const QString &text, const QUuid &uuid)
{
    const NodeDescriptor *type = node ? node->descriptor() : nullptr;
    return type && ((!uuid.isNull() && type->uuid == uuid) || type->path == text);
}

// The terminals listed by some nodes and by every node inside them (a plain node lists its own,
// a graph those of the nodes inside it and any of its own), gathered once and sorted: each
// entry of an exposed list is then looked up without being read, where walking up from every
// entry's host made each drop from a graph of thousands of objects cost a walk per exposed
// terminal. A sorted array, not a hash set: a node's removal is the common case, and a set
// allocated an entry per terminal of every node removed. The addresses' span is a first test
// that most entries fail at the cost of two comparisons.
class SortedTerminals
{
public:
    explicit SortedTerminals(const QList<Node *> &nodes)
    {
        std::vector<const Node *> pending(nodes.cbegin(), nodes.cend());
        while (!pending.empty()) {
            const Node *n = pending.back();
            pending.pop_back();
            if (const NodeGraph *graph = n->toNodeGraph()) {
                for (const Node *inner : graph->nodeList())
                    pending.push_back(inner);
            }
            for (const Terminal *t : n->terminalList())
                m_addresses.push_back(reinterpret_cast<quintptr>(t));
        }
        std::sort(m_addresses.begin(), m_addresses.end());
    }

    bool isEmpty() const { return m_addresses.empty(); }

    // Takes every gathered terminal out of exposed, the others keeping their order.
    void forgetIn(QList<Terminal *> &exposed) const
    {
        const quintptr low = m_addresses.front();
        const quintptr high = m_addresses.back();
        const auto forget = [&](const Terminal *t) {
            const auto address = reinterpret_cast<quintptr>(t);
            return address >= low && address <= high
                && std::binary_search(m_addresses.cbegin(), m_addresses.cend(), address);
        };
        exposed.erase(std::remove_if(exposed.begin(), exposed.end(), forget), exposed.end());
    }

private:
    std::vector<quintptr> m_addresses;
};

// The graphs whose renewal runs on this thread and has not come to refilling their exposed
// terminals yet, outermost first. A graph inside one of them that changes its own list while it is
// renewed on the way needs no second renewal of that one: its refill reads the new list.
thread_local std::vector<const NodeGraph *> t_renewingBeforeRefill;

} // namespace

QString NodeGraph::m_nodes_path;

bool nodeLessThan(Node *a, Node *b)
{
    return a->getLevel(true) < b->getLevel(true);
}

// --- Construction --------------------------------------------------------------------------------

NodeGraph::NodeGraph(NodeGraph *parent)
    : NodePublisher(this)
    , Node(0, QStringLiteral("Graph"), parent)
    , m_paramContainer(this, QStringLiteral("graph"), QString())
    , m_availableNodes(nullptr)
    , m_uidCounter(1)
    , m_storeCallback(nullptr)
    , m_loadCallback(nullptr)
    , m_dirty(true)
    , m_removalScopes(0)
    , m_ngObjectPtr(nullptr)
    , m_ngUndoStackPtr(nullptr)
{ }

NodeGraph::~NodeGraph()
{
    if (!parentGraph())
        disconnectAllTerminals(true);
    removeNodes(true);
    // The exposed terminals belong to inner nodes; the Node base must not delete them.
    m_terminals.clear();
    if (m_storeCallback)
        m_storeCallback->m_graph = nullptr;
    if (m_loadCallback)
        m_loadCallback->m_graph = nullptr;
}

void NodeGraph::notify(Node *node, NodeSubscriber::Event event)
{
    sendNotification(event, node ? node->publisher() : nullptr);
}

NodeGraph *NodeGraph::toNodeGraph()
{
    return this;
}

const NodeGraph *NodeGraph::toNodeGraph() const
{
    return this;
}

void *NodeGraph::objectPtr()
{
    return this;
}

VAZevir::IParameterContainer *NodeGraph::paramContainer()
{
    return &m_paramContainer;
}

const VAZevir::IParameterContainer *NodeGraph::paramContainer() const
{
    return &m_paramContainer;
}

NodeGraph *NodeGraph::topLevelGraph() const
{
    if (NodeGraph *parent = parentGraph())
        return parent->topLevelGraph();
    return const_cast<NodeGraph *>(this);
}

void NodeGraph::setStoreCallback(NodeGraphStoreCallback *callback)
{
    if (m_storeCallback && m_storeCallback != callback)
        m_storeCallback->m_graph = nullptr;
    m_storeCallback = callback;
}

void NodeGraph::setLoadCallback(NodeGraphLoadCallback *callback)
{
    if (m_loadCallback && m_loadCallback != callback)
        m_loadCallback->m_graph = nullptr;
    m_loadCallback = callback;
}

QMap<QString, QVariant> &NodeGraph::graphAuxData()
{
    return m_auxData;
}

// --- Uids and node types -------------------------------------------------------------------------

int NodeGraph::getUid()
{
    if (NodeGraph *parent = parentGraph())
        return parent->getUid();
    return m_uidCounter++;
}

void NodeGraph::setUid(int uid)
{
    if (NodeGraph *parent = parentGraph())
        parent->setUid(uid);
    else
        m_uidCounter = uid;
}

int NodeGraph::enumerateNodes(const QString &folder)
{
    Q_UNUSED(folder)
    return 0;
}

const QList<const NodeDescriptor *> *NodeGraph::nodeTypes() const
{
    return m_availableNodes;
}

const QList<const NodeDescriptor *> *NodeGraph::availableNodeList() const
{
    // The generic parent chain: a concrete graph's topLevelGraph() may answer in its own terms.
    const NodeGraph *top = this;
    while (const NodeGraph *parent = top->parentGraph())
        top = parent;
    return top->nodeTypes();
}

const NodeDescriptor *NodeGraph::availableNode(int index) const
{
    const QList<const NodeDescriptor *> *types = availableNodeList();
    if (!types || index < 0 || index >= types->size())
        return nullptr;
    return types->at(index);
}

void NodeGraph::setNodesPath(const QString &folder)
{
    m_nodes_path = QFileInfo(folder).isDir() ? folder : QString();
}

// --- Nodes ---------------------------------------------------------------------------------------

Node *NodeGraph::addNode(const QString &type, int uid)
{
    if (uid < 0)
        uid = getUid();
    const QList<const NodeDescriptor *> *types = availableNodeList();
    if (!types)
        return nullptr;
    const QUuid uuid(type);
    for (const NodeDescriptor *descriptor : *types) {
        if (!descriptor || !descriptor->create)
            continue;
        if (descriptor->path != type && (uuid.isNull() || descriptor->uuid != uuid))
            continue;
        Node *created = descriptor->create(uid);
        if (!created)
            return nullptr;
        Node *added = addNode(created, uid);
        if (!added)
            delete created;
        return added;
    }
    return nullptr;
}

bool NodeGraph::loadRunning()
{
    return LoadUids::running();
}

Node *NodeGraph::addNode(Node *node, int uid)
{
    if (!node)
        return nullptr;
    // A graph cannot hold itself or a graph that encloses it.
    const NodeGraph *graph = node->toNodeGraph();
    if (graph && isInsideOf(graph))
        return nullptr;
    if (uid < 0)
        uid = getUid();
    node->setGraphUid(uid);
    node->setParentGraph(this);
    m_nodes.append(node);
    noteNodeListChanged();
    if (LoadUids::running())
        LoadUids::note(topLevelGraph(), node);
    subscribe(node);
    setDirty();
    node->update();
    node->sendNotification(NodeSubscriber::NodeAdded);
    return node;
}

NodeGraph *NodeGraph::addSubGraph(int uid)
{
    return createSubGraphOfOwnKind(uid);
}

NodeGraph *NodeGraph::createSubGraphOfOwnKind(int uid)
{
    const NodeDescriptor *type = descriptor();
    if (!type || !type->create)
        return nullptr;
    Node *created = type->create(0);
    if (!created)
        return nullptr;
    NodeGraph *graph = created->toNodeGraph();
    if (!graph || !addNode(graph, uid)) {
        delete created;
        return nullptr;
    }
    return graph;
}

void NodeGraph::forgetTerminalsInside(const QList<Node *> &nodes, const NodeGraph *keptFrom)
{
    // Nothing to forget where neither this graph nor an enclosing one below keptFrom exposes a
    // terminal.
    bool exposing = false;
    for (const NodeGraph *g = this; g != keptFrom && !exposing; g = g->parentGraph())
        exposing = !g->m_terminals.isEmpty();
    if (!exposing)
        return;
    // A graph on its own left empty: every exposed terminal but its own was inside what went.
    if (m_nodes.isEmpty() && !parentGraph()) {
        m_terminals.erase(std::remove_if(m_terminals.begin(), m_terminals.end(),
                              [this](const Terminal *t) { return t->hostNode() != this; }),
            m_terminals.end());
        return;
    }
    const SortedTerminals inside(nodes);
    if (inside.isEmpty())
        return;
    for (NodeGraph *g = this; g != keptFrom; g = g->parentGraph())
        inside.forgetIn(g->m_terminals);
}

void NodeGraph::takeOut(int index, Node *node, const NodeGraph *keptFrom)
{
    // One pass over the list takes the node out (every entry of it, from the first).
    m_nodes.erase(std::remove(m_nodes.begin() + index, m_nodes.end(), node), m_nodes.end());
    noteNodeListChanged();
    forgetTerminalsInside({node}, keptFrom);
    node->setParentGraph(nullptr);
    unsubscribe(node);
    setDirty();
}

void NodeGraph::dropNode(Node *node)
{
    const int index = node ? m_nodes.indexOf(node) : -1;
    if (index < 0)
        return;
    // The exposed terminals of this graph and the enclosing ones are stale now; the dropped node's
    // terminals must not stay among them, as the node may be deleted before the next renewal.
    takeOut(index, node, nullptr);
}

void NodeGraph::dropNodes(const QList<Node *> &nodes)
{
    QSet<const Node *> going;
    going.reserve(nodes.size());
    for (const Node *node : nodes) {
        if (node && node->parentGraph() == this)
            going.insert(node);
    }
    if (going.isEmpty())
        return;
    QList<Node *> kept;
    QList<Node *> dropped;
    kept.reserve(m_nodes.size() - going.size());
    dropped.reserve(going.size());
    for (Node *node : qAsConst(m_nodes))
        (going.contains(node) ? dropped : kept).append(node);
    m_nodes = kept;
    noteNodeListChanged();
    forgetTerminalsInside(dropped);
    for (Node *node : qAsConst(dropped)) {
        node->setParentGraph(nullptr);
        unsubscribe(node);
    }
    setDirty();
}

void NodeGraph::placeNode(Node *node, int index)
{
    const int from = node ? m_nodes.indexOf(node) : -1;
    if (from < 0)
        return;
    m_nodes.removeAt(from);
    m_nodes.insert(qBound(0, index, m_nodes.size()), node);
}

int NodeGraph::removeNode(Node *node)
{
    const int index = node ? m_nodes.indexOf(node) : -1;
    if (index < 0)
        return -1;
    m_nodes.removeAt(index);
    noteNodeListChanged();
    node->sendNotification(NodeSubscriber::NodeRemoved);
    node->disconnectAllTerminals(false);
    // The node's terminals leave the exposed ones at once. A graph inside another refills them
    // at once too (the enclosing graph links through them); a top-level graph, whose exposed
    // terminals nothing links through, at its next renewal (every reader renews first), so that
    // taking many objects out of a scene does not rebuild the list once per object.
    forgetTerminalsInside({node});
    delete node;
    setDirty();
    if (parentGraph() && m_removalScopes == 0)
        fillTerminals();
    return 0;
}

NodeGraph::RemovalScope::RemovalScope(NodeGraph *graph)
    : m_graph(graph)
{
    if (m_graph)
        ++m_graph->m_removalScopes;
}

NodeGraph::RemovalScope::~RemovalScope()
{
    if (m_graph && --m_graph->m_removalScopes == 0 && m_graph->parentGraph())
        m_graph->fillTerminals();
}

void NodeGraph::removeNodes(bool all)
{
    QList<Node *> keep;
    setDirty();
    // Cut first every link of the nodes that go, so that no deleted node is told of another.
    for (int i = 0; i < m_nodes.size(); ++i) {
        Node *node = m_nodes.at(i);
        if (!node || node->toNodeGraph())
            continue;
        if (!all && node->isStatic())
            continue;
        node->disconnectAllTerminals(true);
    }
    while (!m_nodes.isEmpty()) {
        Node *node = m_nodes.takeFirst();
        noteNodeListChanged();
        if (!node)
            continue;
        if (NodeGraph *graph = node->toNodeGraph()) {
            graph->removeNodes(all);
            if (graph->numNodes() > 0) {
                keep.append(node);
                continue;
            }
        } else if (!all && node->isStatic()) {
            keep.append(node);
            continue;
        }
        node->sendNotification(NodeSubscriber::NodeRemoved);
        delete node;
    }
    m_nodes = keep;
    noteNodeListChanged();
}

void NodeGraph::unload()
{
    // Each node leaves the list before it is deleted, so that nobody who hears of the deletion
    // finds a deleted node in the list.
    while (!m_nodes.isEmpty()) {
        Node *node = m_nodes.takeFirst();
        noteNodeListChanged();
        delete node;
    }
    m_uidCounter = 1;
    setDirty();
}

Node *NodeGraph::node(int index) const
{
    if (index < 0 || index >= m_nodes.size())
        return nullptr;
    return m_nodes.at(index);
}

Node *NodeGraph::lastNode() const
{
    return m_nodes.isEmpty() ? nullptr : m_nodes.last();
}

int NodeGraph::totalNumNodes() const
{
    int total = m_nodes.size();
    for (const Node *n : m_nodes) {
        if (const NodeGraph *graph = n ? n->toNodeGraph() : nullptr)
            total += graph->totalNumNodes();
    }
    return total;
}

// --- Nesting -------------------------------------------------------------------------------------

NodeGraph *NodeGraph::collapse(Node *node, int uid)
{
    if (!node || !m_nodes.contains(node))
        return nullptr;
    NodeGraph *subGraph = addSubGraph(uid);
    if (!subGraph)
        return nullptr;
    dropNode(node);
    subGraph->addNode(node, node->graphUid());
    return subGraph;
}

int NodeGraph::expand(NodeGraph *subGraph)
{
    if (!subGraph || !m_nodes.removeOne(subGraph))
        return -1;
    noteNodeListChanged();
    for (int i = 0; Node *n = subGraph->node(i); ++i) {
        subGraph->unsubscribe(n);
        addNode(n, n->graphUid());
    }
    subGraph->m_nodes.clear();
    noteNodeListChanged();
    setDirty();
    subGraph->sendNotification(NodeSubscriber::NodeRemoved);
    delete subGraph;
    return 0;
}

int NodeGraph::attach(Node *node, NodeGraph *target)
{
    const int index = node && target ? m_nodes.indexOf(node) : -1;
    if (index < 0)
        return -1;
    if (target == node->parentGraph())
        return -1;
    // Covers the node itself as target, and any graph inside it: a graph must not become its own
    // ancestor.
    const NodeGraph *nodeAsGraph = node->toNodeGraph();
    if (nodeAsGraph && target->isInsideOf(nodeAsGraph))
        return -1;

    // Taken out as dropNode takes it, from the index found, but its terminals leave the exposed
    // lists of this graph and of the enclosing graphs only up to the first one that encloses
    // target as well: the node stays inside that one and the graphs above it, whose lists may keep
    // its terminals until their next renewal (the graphs are dirty, and every reader renews
    // first), since whatever later takes the node or a graph around it out of the tree forgets
    // them in every graph above it. So moving an object into another one below a scene of
    // thousands does not go through the scene's exposed terminals each time.
    const NodeGraph *shared = this;
    while (shared && !target->isInsideOf(shared))
        shared = shared->parentGraph();
    takeOut(index, node, shared);

    target->addNode(node, node->graphUid());
    setDirty();
    return 0;
}

int NodeGraph::attach(const QList<Node *> &nodes, NodeGraph *target)
{
    int result = 0;
    for (Node *n : nodes) {
        if (attach(n, target) < 0)
            result = -1;
    }
    return result;
}

// --- Levels, order and renewal -------------------------------------------------------------------

void NodeGraph::setDirty()
{
    for (NodeGraph *g = this; g; g = g->parentGraph())
        g->m_dirty = true;
}

void NodeGraph::renew() const
{
    if (!m_dirty)
        return;
    // Levels are recomputed from scratch, possibly in the middle of another level walk.
    const LevelPathScope freshPath;
    m_dirty = false;
    const QList<Terminal *> before = m_terminals;
    t_renewingBeforeRefill.push_back(this);
    resetLevel();
    getLevel(true);
    getLevel(false);
    t_renewingBeforeRefill.pop_back();
    fillTerminals();
    // The enclosing graphs expose and count through this graph's terminals. One of them may have
    // renewed on the way here (a level query climbs out) and seen the old ones: it must renew
    // again. One whose renewal is under way and has not refilled its own list yet reads the new
    // ones when it does (its levels follow links, not lists): marking it would renew it twice, a
    // whole scene once more after every change inside its objects.
    if (m_terminals != before) {
        const auto begin = t_renewingBeforeRefill.cbegin();
        const auto end = t_renewingBeforeRefill.cend();
        for (NodeGraph *g = parentGraph(); g; g = g->parentGraph()) {
            if (std::find(begin, end, g) == end)
                g->m_dirty = true;
        }
    }
}

void NodeGraph::resetLevel() const
{
    Node::resetLevel();
    for (const Node *n : m_nodes)
        n->resetLevel();
}

int NodeGraph::getLevel(bool global) const
{
    if (m_nodes.isEmpty())
        return 0;
    const int mode = global ? 1 : 0;
    if (m_level[mode] >= 0)
        return m_level[mode];
    sortNodes();

    int level = 0;
    {
        const LevelPathEntry entry(this, global);
        const QList<Node *> nodes = m_nodes;
        for (const Node *inner : nodes) {
            for (Node *feeder : inner->getSubNodes(false)) {
                if (feeder->isInsideOf(this) || LevelPathEntry::onPath(feeder, global))
                    continue;
                level = qMax(level, feeder->getLevel(global) + 1);
            }
        }
    }
    m_level[mode] = level;
    return level;
}

Node *NodeGraph::sortNodes() const
{
    if (m_nodes.isEmpty())
        return nullptr;
    renew();
    // The levels are taken once, before sorting, so the order is consistent whatever the level
    // queries renew on their way.
    const QList<Node *> nodes = m_nodes;
    QVector<QPair<int, Node *>> keyed;
    keyed.reserve(nodes.size());
    for (Node *n : nodes)
        keyed.append(qMakePair(n->getLevel(true), n));
    std::stable_sort(keyed.begin(), keyed.end(),
        [](const QPair<int, Node *> &a, const QPair<int, Node *> &b) { return a.first < b.first; });
    QList<Node *> sorted;
    sorted.reserve(keyed.size());
    for (const auto &entry : keyed)
        sorted.append(entry.second);
    m_nodes = sorted;
    return m_nodes.last();
}

void NodeGraph::update()
{
    sortNodes();
    const QList<Node *> nodes = m_nodes;
    for (Node *n : nodes)
        n->update();
}

// --- Exposed terminals ---------------------------------------------------------------------------

void NodeGraph::fillTerminals() const
{
    // Built aside and stored at the end: the level queries below may renew this graph, which
    // fills the list itself.
    const QList<Node *> nodes = m_nodes;
    int top = 0;
    for (const Node *n : nodes)
        top = qMax(top, n->getLevel(true));

    QList<Terminal *> exposed;
    for (const Node *n : nodes) {
        const bool onTop = n->getLevel(true) == top;
        for (int i = 0; Terminal *t = n->terminal(i); ++i) {
            if (t->outConnectFlags() != 0 && t->numConnections() == 0 && onTop) {
                exposed.append(t);
                continue;
            }
            for (int j = 0; Node *host = t->connectedToHost(j); ++j) {
                if (!host->isInsideOf(this)) {
                    exposed.append(t);
                    break;
                }
            }
        }
    }
    m_terminals = exposed;
}

int NodeGraph::numTerminals() const
{
    renew();
    return Node::numTerminals();
}

Terminal *NodeGraph::terminal(int index) const
{
    renew();
    return Node::terminal(index);
}

Terminal *NodeGraph::getTerminal(const QString &name) const
{
    renew();
    return Node::getTerminal(name);
}

void NodeGraph::disconnectAllTerminals(bool silent)
{
    m_dirty = true;
    const QList<Node *> nodes = m_nodes;
    for (Node *n : nodes)
        n->disconnectAllTerminals(silent);
}

// --- Finding -------------------------------------------------------------------------------------

Node *NodeGraph::findNode(int uid, bool recursive) const
{
    if (uid == 0 && !parentGraph())
        return const_cast<NodeGraph *>(this);
    for (Node *n : m_nodes) {
        if (n && n->graphUid() == uid)
            return n;
    }
    if (recursive) {
        for (const Node *n : m_nodes) {
            const NodeGraph *graph = n ? n->toNodeGraph() : nullptr;
            if (Node *found = graph ? graph->findNode(uid, true) : nullptr)
                return found;
        }
    }
    return nullptr;
}

int NodeGraph::findNode(const QString &text, QList<Node *> *found, bool recursive) const
{
    const QUuid uuid(text);
    int count = 0;
    for (Node *n : m_nodes) {
        if (!typeMatches(n, text, uuid))
            continue;
        ++count;
        if (found)
            found->append(n);
    }
    if (recursive) {
        for (const Node *n : m_nodes) {
            if (const NodeGraph *graph = n ? n->toNodeGraph() : nullptr)
                count += graph->findNode(text, found, true);
        }
    }
    return count;
}

Node *NodeGraph::findFirstNode(const QUuid &uuid, bool recursive) const
{
    const QString text = uuid.toString();
    for (Node *n : m_nodes) {
        if (typeMatches(n, text, uuid))
            return n;
    }
    if (recursive) {
        for (const Node *n : m_nodes) {
            const NodeGraph *graph = n ? n->toNodeGraph() : nullptr;
            if (Node *found = graph ? graph->findFirstNode(uuid, true) : nullptr)
                return found;
        }
    }
    return nullptr;
}

bool NodeGraph::findNodes(int uid1, int uid2, Node **node1, Node **node2, bool recursive) const
{
    if (!node1 || !node2)
        return false;
    for (Node *n : m_nodes) {
        if (!n)
            continue;
        if (n->graphUid() == uid1)
            *node1 = n;
        else if (n->graphUid() == uid2)
            *node2 = n;
        if (*node1 && *node2)
            return true;
    }
    if (recursive) {
        for (const Node *n : m_nodes) {
            const NodeGraph *graph = n ? n->toNodeGraph() : nullptr;
            if (graph && graph->findNodes(uid1, uid2, node1, node2, true))
                return true;
        }
    }
    return false;
}

bool NodeGraph::containsNode(const Node *node, bool recursive) const
{
    for (const Node *n : m_nodes) {
        if (n == node)
            return true;
    }
    if (recursive) {
        for (const Node *n : m_nodes) {
            const NodeGraph *graph = n ? n->toNodeGraph() : nullptr;
            if (graph && graph->containsNode(node, true))
                return true;
        }
    }
    return false;
}

// --- Keyframes -----------------------------------------------------------------------------------

int NodeGraph::setKeyframeAt(int frame)
{
    const QList<Node *> nodes = m_nodes;
    for (Node *n : nodes) {
        if (VAZevir::IParameterContainer *container = n->paramContainer())
            container->setKeyframeAt(frame);
    }
    return 0;
}

int NodeGraph::deleteKeyframe(int frame)
{
    const QList<Node *> nodes = m_nodes;
    for (Node *n : nodes) {
        if (VAZevir::IParameterContainer *container = n->paramContainer())
            container->deleteKeyframe(frame);
    }
    return 0;
}

int NodeGraph::moveKeyframe(int from, int to)
{
    const QList<Node *> nodes = m_nodes;
    for (Node *n : nodes) {
        if (VAZevir::IParameterContainer *container = n->paramContainer())
            container->moveKeyframe(from, to);
    }
    return 0;
}

int NodeGraph::setCurrentFrame(int frame)
{
    const QList<Node *> nodes = m_nodes;
    for (Node *n : nodes) {
        VAZevir::IParameterContainer *container = n->paramContainer();
        if (container && container->setCurrentFrame(frame) < 0)
            return -1;
    }
    return 0;
}

void NodeGraph::removeAllKeyframes()
{
    const QList<Node *> nodes = m_nodes;
    for (Node *n : nodes) {
        if (VAZevir::IParameterContainer *container = n->paramContainer())
            container->removeAllKeyframes();
        if (NodeGraph *graph = n->toNodeGraph())
            graph->removeAllKeyframes();
    }
}

// --- NodeGraphParameterContainer -----------------------------------------------------------------

NodeGraphParameterContainer::NodeGraphParameterContainer(
    NodeGraph *graph, const QString &name, const QString &text)
    : NodeParameterContainer(graph, name, text)
    , m_graph(graph)
{ }

NodeGraphParameterContainer::~NodeGraphParameterContainer() = default;

bool NodeGraphParameterContainer::isKeyframe(int frame) const
{
    return m_keyframes.contains(frame);
}

QList<int> NodeGraphParameterContainer::keyframes() const
{
    return m_keyframes;
}

int NodeGraphParameterContainer::setKeyframeAt(int frame)
{
    if (frame < 0 || frame >= numFrames() || m_keyframes.contains(frame))
        return -1;
    m_keyframes.insert(std::upper_bound(m_keyframes.begin(), m_keyframes.end(), frame), frame);
    return m_graph ? m_graph->setKeyframeAt(frame) : 0;
}

int NodeGraphParameterContainer::deleteKeyframe(int frame)
{
    if (frame < 0 || frame >= numFrames() || !m_keyframes.removeOne(frame))
        return -1;
    return m_graph ? m_graph->deleteKeyframe(frame) : 0;
}

int NodeGraphParameterContainer::moveKeyframe(int from, int to)
{
    const int frames = numFrames();
    if (from == to || from < 0 || from >= frames || to < 0 || to >= frames)
        return -1;
    if (!m_keyframes.removeOne(from))
        return -1;
    // Onto an existing keyframe the two merge: the list keeps one entry for the frame.
    if (!m_keyframes.contains(to))
        m_keyframes.insert(std::lower_bound(m_keyframes.begin(), m_keyframes.end(), to), to);
    return m_graph ? m_graph->moveKeyframe(from, to) : 0;
}

int NodeGraphParameterContainer::setCurrentFrame(int frame)
{
    if (VAZevir::ParameterContainer::setCurrentFrame(frame) < 0)
        return -1;
    return m_graph ? m_graph->setCurrentFrame(frame) : 0;
}

void NodeGraphParameterContainer::removeAllKeyframes()
{
    m_keyframes.clear();
    if (m_graph)
        m_graph->removeAllKeyframes();
}

// --- Store and load callbacks --------------------------------------------------------------------

NodeGraphStoreCallback::NodeGraphStoreCallback(NodeGraph *graph, Function function, void *userData)
    : m_graph(graph)
    , m_function(function)
    , m_userData(userData)
{
    if (m_graph)
        m_graph->setStoreCallback(this);
}

NodeGraphStoreCallback::~NodeGraphStoreCallback()
{
    if (m_graph)
        m_graph->setStoreCallback(nullptr);
}

NodeGraphLoadCallback::NodeGraphLoadCallback(NodeGraph *graph, Function function, void *userData)
    : m_graph(graph)
    , m_function(function)
    , m_userData(userData)
{
    if (m_graph)
        m_graph->setLoadCallback(this);
}

NodeGraphLoadCallback::~NodeGraphLoadCallback()
{
    if (m_graph)
        m_graph->setLoadCallback(nullptr);
}

} // namespace LTNodes
