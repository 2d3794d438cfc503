#include "ltn_node.h"

#include "ltn_nodeindex.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include <QtGlobal>

namespace LTNodes {

namespace {

constexpr unsigned allBits = ~0u;

// The nodes whose level walks are in progress on this thread (see Node::LevelPathEntry).
thread_local QSet<QPair<const Node *, bool>> t_levelPath;
// The nodes whose downstream notification is in progress on this thread.
thread_local QSet<const Node *> t_notifyPath;

QList<Terminal *> terminalsOf(const Node *node)
{
    QList<Terminal *> terminals;
    for (int i = 0; Terminal *t = node->terminal(i); ++i)
        terminals.append(t);
    return terminals;
}

QList<Terminal *> partnersOf(const Terminal *terminal)
{
    QList<Terminal *> partners;
    for (int i = 0; Terminal *p = terminal->connectedTo(i); ++i)
        partners.append(p);
    return partners;
}

// Appends the feeders of node, then, for each of them in turn, its own feeders recursively. A
// feeder that is on the current path closes a cycle: it is listed but not walked again.
void collectSubNodes(const Node *node, QSet<const Node *> &path, QList<Node *> &result)
{
    path.insert(node);
    const QList<Node *> direct = node->getSubNodes(false);
    result += direct;
    for (Node *feeder : direct) {
        if (!path.contains(feeder))
            collectSubNodes(feeder, path, result);
    }
    path.remove(node);
}

// Walks upstream from node: a partner output that matches gives its host; otherwise the walk
// looks through that host, unless the host is on the current path (a cycle).
template<typename Matches>
void collectNearest(
    const Node *node, const Matches &matches, QSet<const Node *> &path, QList<Node *> &result)
{
    path.insert(node);
    for (int i = 0; Terminal *t = node->terminal(i); ++i) {
        if (t->inConnectFlags() == 0)
            continue;
        for (int j = 0; Terminal *partner = t->connectedTo(j); ++j) {
            Node *host = partner->hostNode();
            if (!host)
                continue;
            if (matches(partner, host))
                result.append(host);
            else if (!path.contains(host))
                collectNearest(host, matches, path, result);
        }
    }
    path.remove(node);
}

bool isInNodes(const Node *node, const QList<Node *> &nodes, QSet<const NodeGraph *> &visited)
{
    for (const Node *n : nodes) {
        if (n == node)
            return true;
    }
    for (const Node *n : nodes) {
        const NodeGraph *graph = n ? n->toNodeGraph() : nullptr;
        if (!graph || visited.contains(graph))
            continue;
        visited.insert(graph);
        if (isInNodes(node, graph->nodeList(), visited))
            return true;
    }
    return false;
}

} // namespace

// --- Node: construction and identity -----------------------------------------------------------

Node::Node(int uid, const QString &name, NodeGraph *parentGraph)
    : NodePublisher(this)
    , m_level {-1, -1}
    , m_uid(uid)
    , m_parentGraph(parentGraph)
    , m_name(name)
    , m_ngNodePtr(nullptr)
{ }

Node::~Node()
{
    removeAllTerminals();
    sendNotification(NodeSubscriber::NodeDestroyed);
}

QString Node::name() const
{
    if (!m_name.isEmpty())
        return m_name;
    const NodeDescriptor *type = descriptor();
    return type ? type->caption : QString();
}

void Node::parameterUpdated(VAZevir::Parameter *p)
{
    Q_UNUSED(p)
    notifyOutputNodes();
}

void Node::paramChanged(VAZevir::Parameter *p)
{
    Q_UNUSED(p)
}

void Node::update() { }

NodeGraph *Node::toNodeGraph()
{
    return nullptr;
}

const NodeGraph *Node::toNodeGraph() const
{
    return nullptr;
}

int Node::getPreview(QImage *image) const
{
    Q_UNUSED(image)
    return -1;
}

bool Node::isStatic() const
{
    return false;
}

void Node::setParentGraph(NodeGraph *graph)
{
    if (m_parentGraph)
        sendNotification(NodeSubscriber::ParentGraphChanged);
    m_parentGraph = graph;
}

NodeGraph *Node::topLevelGraph() const
{
    return m_parentGraph ? m_parentGraph->topLevelGraph() : nullptr;
}

// --- Terminals -----------------------------------------------------------------------------------

int Node::numTerminals() const
{
    return m_terminals.size();
}

Terminal *Node::terminal(int index) const
{
    if (index < 0 || index >= m_terminals.size())
        return nullptr;
    return m_terminals.at(index);
}

Terminal *Node::getTerminal(const QString &name) const
{
    for (Terminal *t : m_terminals) {
        if (t->named(name))
            return t;
    }
    return nullptr;
}

int Node::addTerminal(Terminal *terminal)
{
    if (!terminal)
        return -1;
    m_terminals.append(terminal);
    return 0;
}

int Node::removeTerminal(const QString &name)
{
    Terminal *t = getTerminal(name);
    // A graph's terminals belong to its inner nodes: only a terminal hosted here is ours to delete.
    if (!t || t->hostNode() != this)
        return -1;
    t->disconnectAll(false);
    m_terminals.removeOne(t);
    forgetExposedTerminal(m_parentGraph, t);
    delete t;
    return 0;
}

void Node::removeAllTerminals()
{
    const QList<Terminal *> terminals = m_terminals;
    for (Terminal *t : terminals) {
        if (t->hostNode() == this)
            t->disconnectAll(false);
    }
    m_terminals.clear();
    for (Terminal *t : terminals) {
        if (t->hostNode() != this)
            continue;
        forgetExposedTerminal(m_parentGraph, t);
        delete t;
    }
}

void Node::forgetExposedTerminal(NodeGraph *graph, const Terminal *terminal)
{
    for (Node *g = graph; g; g = g->parentGraph())
        g->m_terminals.removeAll(const_cast<Terminal *>(terminal));
}

// --- Links ---------------------------------------------------------------------------------------

int Node::connect(const QString &ownName, Node *other, const QString &otherName)
{
    Terminal *own = getTerminal(ownName);
    if (!own)
        return -1;
    return own->connect(other, otherName);
}

int Node::connect(Node *other)
{
    Terminal *output = nullptr;
    for (int i = 0; Terminal *t = terminal(i); ++i) {
        if (t->outConnectFlags() != 0) {
            output = t;
            break;
        }
    }
    if (!output || !other)
        return -1;
    for (int i = 0; Terminal *input = other->terminal(i); ++i) {
        if (input->inConnectFlags() == 0)
            continue;
        const int result = output->connect(input);
        if (result >= 0)
            return result;
    }
    return -1;
}

int Node::disconnect(Node *other)
{
    int removed = 0;
    for (Terminal *t : terminalsOf(this)) {
        for (Terminal *partner : partnersOf(t)) {
            if (partner->hostNode() == other) {
                t->disconnect(partner, false);
                ++removed;
            }
        }
    }
    return removed > 0 ? 0 : -1;
}

void Node::disconnectAllTerminals(bool silent)
{
    for (Terminal *t : terminalsOf(this))
        t->disconnectAll(silent);
}

bool Node::isConnectedTo(const Node *other) const
{
    for (int i = 0; Terminal *t = terminal(i); ++i) {
        for (int j = 0; Node *host = t->connectedToHost(j); ++j) {
            if (host == other)
                return true;
        }
    }
    return false;
}

QList<Node *> Node::connectedNodes(unsigned inFilter, unsigned outFilter) const
{
    QList<Node *> nodes;
    for (int i = 0; Terminal *t = terminal(i); ++i) {
        if ((t->inConnectFlags() & inFilter) == 0 && (t->outConnectFlags() & outFilter) == 0)
            continue;
        for (int j = 0; Node *host = t->connectedToHost(j); ++j)
            nodes.append(host);
    }
    return nodes;
}

int Node::onConnect(const Terminal *own, const Terminal *other)
{
    Q_UNUSED(other)
    linkChanged(own);
    return 0;
}

void Node::onDisconnect(const Terminal *own, const Terminal *other)
{
    Q_UNUSED(other)
    linkChanged(own);
}

void Node::linkChanged(const Terminal *own)
{
    if (m_parentGraph)
        m_parentGraph->setDirty();
    resetLevel();
    if (own && own->inConnectFlags() != 0)
        notifyOutputNodes();
}

void Node::notifyOutputNodes()
{
    const bool entered = !t_notifyPath.contains(this);
    if (entered)
        t_notifyPath.insert(this);
    for (int i = 0; Terminal *t = terminal(i); ++i) {
        if (t->inConnectFlags() != 0)
            continue;
        for (int j = 0; Node *host = t->connectedToHost(j); ++j) {
            if (!t_notifyPath.contains(host))
                host->notifyOutputNodes();
        }
    }
    if (entered)
        t_notifyPath.remove(this);
}

// --- Upstream queries ----------------------------------------------------------------------------

QList<Node *> Node::getSubNodes(bool recursive) const
{
    if (!recursive)
        return connectedNodes(allBits, 0);
    QSet<const Node *> path;
    QList<Node *> result;
    collectSubNodes(this, path, result);
    return result;
}

QList<Node *> Node::getSubTree() const
{
    const QList<Node *> upstream = getSubNodes(true);
    const QSet<Node *> inUpstream(upstream.cbegin(), upstream.cend());

    // Members that feed something outside this node's inputs are not private...
    const auto feedsOutside = [this, &inUpstream](const Node *n) {
        for (int i = 0; const Terminal *t = n->terminal(i); ++i) {
            if (t->outConnectFlags() == 0)
                continue;
            for (int j = 0; Node *host = t->connectedToHost(j); ++j) {
                if (host != this && !inUpstream.contains(host))
                    return true;
            }
        }
        return false;
    };
    QList<Node *> leaking;
    QSet<Node *> checked;
    for (Node *n : upstream) {
        if (checked.contains(n))
            continue;
        checked.insert(n);
        if (feedsOutside(n))
            leaking.append(n);
    }
    QSet<Node *> isLeaking(leaking.cbegin(), leaking.cend());
    // ... and neither is whatever feeds them.
    for (const Node *n : leaking) {
        for (Node *feeder : n->getSubNodes(true)) {
            if (inUpstream.contains(feeder))
                isLeaking.insert(feeder);
        }
    }

    // On a cycle through this node the node is its own upstream; it is never its own input.
    QList<Node *> result;
    QSet<Node *> listed;
    for (Node *n : upstream) {
        if (n == this || isLeaking.contains(n) || listed.contains(n))
            continue;
        listed.insert(n);
        result.append(n);
    }
    return result;
}

QList<Node *> Node::getNearestNode(int mask) const
{
    const unsigned wanted = static_cast<unsigned>(mask);
    const auto matches = [wanted](const Terminal *output, const Node *) {
        return (output->outConnectFlags() & wanted) != 0;
    };
    QSet<const Node *> path;
    QList<Node *> result;
    collectNearest(this, matches, path, result);
    return result;
}

QList<Node *> Node::getNearestNode(const QString &typeKey) const
{
    // A key that is no uuid text matches by type name only.
    const QUuid uuid(typeKey);
    const auto matches = [&typeKey, &uuid](const Terminal *, const Node *host) {
        const NodeDescriptor *type = host->descriptor();
        return type && ((!uuid.isNull() && type->uuid == uuid) || type->path == typeKey);
    };
    QSet<const Node *> path;
    QList<Node *> result;
    collectNearest(this, matches, path, result);
    return result;
}

bool Node::isInList(const QList<Node *> &nodes) const
{
    if (ListMembership *membership = ListMembership::of(nodes))
        return membership->contains(this);
    QSet<const NodeGraph *> visited;
    return isInNodes(this, nodes, visited);
}

namespace {

thread_local ListMembership *t_membership = nullptr;

// Adds the nodes of list and, once per graph, those nested in its graphs.
void collectMembers(
    const QList<Node *> &list, QSet<const Node *> &members, QSet<const NodeGraph *> &visited)
{
    for (const Node *n : list) {
        if (n)
            members.insert(n);
    }
    for (const Node *n : list) {
        const NodeGraph *graph = n ? n->toNodeGraph() : nullptr;
        if (!graph || visited.contains(graph))
            continue;
        visited.insert(graph);
        collectMembers(graph->nodeList(), members, visited);
    }
}

} // namespace

ListMembership::ListMembership(const QList<Node *> &list)
    : m_list(&list)
    , m_outer(t_membership)
{
    // A graph stores the links of its nodes against the list of the graph that stores it: the
    // set made for that list answers for every level.
    if (of(list))
        return;
    t_membership = this;
    m_active = true;
}

ListMembership::~ListMembership()
{
    if (m_active)
        t_membership = m_outer;
}

ListMembership *ListMembership::of(const QList<Node *> &list)
{
    for (ListMembership *m = t_membership; m; m = m->m_outer) {
        if (m->m_list == &list)
            return m;
    }
    return nullptr;
}

bool ListMembership::contains(const Node *node)
{
    // A short list is walked as it is; a long one once, into the set.
    constexpr int ShortList = 32;
    if (m_list->size() <= ShortList) {
        QSet<const NodeGraph *> visited;
        return isInNodes(node, *m_list, visited);
    }
    build();
    return m_members.contains(node);
}

void ListMembership::build()
{
    if (m_built)
        return;
    QSet<const NodeGraph *> visited;
    collectMembers(*m_list, m_members, visited);
    m_built = true;
}

void ListMembership::limitLinkWalk()
{
    if (m_linkWalkLimited)
        return;
    build();
    // The terminals of a graph are those of nodes inside it: the plain nodes hold every link. Each
    // terminal's own list of partners is read, whatever a terminal type's look-up leaves out, so
    // that every node whose link ends here is found.
    for (const Node *member : qAsConst(m_members)) {
        if (member->toNodeGraph())
            continue;
        m_linkWriters.insert(member);
        for (const Terminal *t : member->terminalList()) {
            for (int j = 0; const Terminal *partner = t->Terminal::connectedTo(j); ++j) {
                if (const Node *host = partner->hostNode())
                    m_linkWriters.insert(host);
            }
        }
    }
    for (const Node *writer : qAsConst(m_linkWriters)) {
        for (const NodeGraph *up = writer->parentGraph(); up && !m_enclosingWriters.contains(up);
             up = up->parentGraph())
            m_enclosingWriters.insert(up);
    }
    m_linkWalkLimited = true;
}

bool ListMembership::mayWriteLinks(const Node *node) const
{
    return !m_linkWalkLimited || m_linkWriters.contains(node);
}

bool ListMembership::mayHoldLinkWriters(const NodeGraph *graph) const
{
    return !m_linkWalkLimited || m_enclosingWriters.contains(graph);
}

// --- Moving --------------------------------------------------------------------------------------

QList<Node *> Node::swap(Node *replacement, bool allTerminals)
{
    if (!replacement || replacement == this)
        return {};

    for (Terminal *t : terminalsOf(this)) {
        if (!allTerminals && t->outConnectFlags() == 0)
            continue;
        Terminal *counterpart = replacement->getTerminal(t->name());
        if (!counterpart || counterpart->numConnections() > 0)
            continue;
        for (Terminal *partner : partnersOf(t)) {
            t->disconnect(partner, false);
            counterpart->connect(partner);
        }
    }

    QList<Node *> unused = getSubTree();

    NodeGraph *const replacementGraph = replacement->parentGraph();
    NodeGraph *const target = parentGraph();
    for (Node *n : replacement->getSubNodes(true)) {
        if (n->parentGraph() == replacementGraph) {
            n->move(target, true);
            continue;
        }
        NodeGraph *g = n->parentGraph();
        while (g && g->parentGraph() != replacementGraph)
            g = g->parentGraph();
        if (g)
            g->move(target, true);
    }
    replacement->move(target, true);

    if (!unused.contains(this))
        unused.append(this);
    return unused;
}

int Node::move(NodeGraph *target, bool keepUid)
{
    if (target == m_parentGraph)
        return 0;
    if (!target)
        return -1;
    // A graph cannot go into itself or into one of its own sub-graphs.
    const NodeGraph *self = toNodeGraph();
    if (self && target->isInsideOf(self))
        return -1;
    if (m_parentGraph)
        m_parentGraph->dropNode(this);
    target->addNode(this, keepUid ? m_uid : -1);
    return 0;
}

// --- Levels --------------------------------------------------------------------------------------

Node::LevelPathEntry::LevelPathEntry(const Node *node, bool global)
    : m_key(node, global)
    , m_entered(!t_levelPath.contains(m_key))
{
    if (m_entered)
        t_levelPath.insert(m_key);
}

Node::LevelPathEntry::~LevelPathEntry()
{
    if (m_entered)
        t_levelPath.remove(m_key);
}

bool Node::LevelPathEntry::onPath(const Node *node, bool global)
{
    return t_levelPath.contains(qMakePair(node, global));
}

Node::LevelPathScope::LevelPathScope()
{
    m_interrupted.swap(t_levelPath);
}

Node::LevelPathScope::~LevelPathScope()
{
    t_levelPath.swap(m_interrupted);
}

int Node::getLevel(bool global) const
{
    if (m_parentGraph && m_parentGraph->isDirty())
        m_parentGraph->renew();
    const int mode = global ? 1 : 0;
    if (m_level[mode] >= 0)
        return m_level[mode];

    int level = 0;
    {
        const LevelPathEntry entry(this, global);
        for (int i = 0; Terminal *t = terminal(i); ++i) {
            if (t->inConnectFlags() == 0)
                continue;
            for (int j = 0; Node *feeder = t->connectedToHost(j); ++j) {
                if (!global) {
                    // Local levels ignore links that come in from outside the node's own graph.
                    const NodeGraph *feederGraph = feeder->parentGraph();
                    if (!feederGraph || !feederGraph->isInsideOf(m_parentGraph))
                        continue;
                }
                if (LevelPathEntry::onPath(feeder, global))
                    continue;
                level = qMax(level, feeder->getLevel(global) + 1);
            }
        }
    }
    m_level[mode] = level;
    return level;
}

void Node::resetLevel() const
{
    m_level[0] = -1;
    m_level[1] = -1;
}

bool Node::operator<(const Node &other) const
{
    return getLevel(true) < other.getLevel(true);
}

bool Node::isInsideOf(const NodeGraph *graph) const
{
    return howDeepIn(graph) != -1;
}

int Node::howDeepIn(const NodeGraph *graph) const
{
    if (!graph)
        return -1;
    const Node *target = graph;
    int depth = 0;
    for (const Node *n = this; n; n = n->parentGraph(), ++depth) {
        if (n == target)
            return depth;
    }
    return -1;
}

// --- NodeDescriptor, NodeParameterContainer ------------------------------------------------------

NodeDescriptor::NodeDescriptor(const QString &path, const QUuid &uuid, const QString &caption,
    const QString &info, CreateFunction create)
    : path(path)
    , uuid(uuid)
    , caption(caption)
    , info(info)
    , create(create)
{ }

NodeParameterContainer::NodeParameterContainer(
    Node *owner, const QString &name, const QString &text)
    : VAZevir::ParameterContainer(name, text)
    , m_owner(owner)
{ }

NodeParameterContainer::~NodeParameterContainer() = default;

void NodeParameterContainer::parameterUpdated(VAZevir::Parameter *p)
{
    if (m_owner)
        m_owner->parameterUpdated(p);
}

void *NodeParameterContainer::owner() const
{
    return m_owner;
}

} // namespace LTNodes
