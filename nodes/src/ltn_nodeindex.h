#pragma once

// Look-ups that a store or a load of a whole scene would otherwise repeat over the whole tree for
// every node: with thousands of objects that is quadratic. Internal to the node library.

#include <QHash>
#include <QList>
#include <QSet>

namespace LTNodes {

class Node;
class NodeGraph;

// Whether a node is in a list of nodes or nested at any depth in a graph of it, answered from a
// set made once while a graph stores the connections of its list. One per thread, innermost
// first.
class ListMembership
{
public:
    // Answers for list (by its address) while the scope lasts; list must outlive it.
    explicit ListMembership(const QList<Node *> &list);
    ~ListMembership();
    ListMembership(const ListMembership &) = delete;
    ListMembership &operator=(const ListMembership &) = delete;

    // The innermost scope of this thread that answers for list, or null.
    static ListMembership *of(const QList<Node *> &list);
    // Whether node is in the list or nested in one of its graphs.
    bool contains(const Node *node);

    // For a store of the links that touch the list when it is a part of a larger tree (an object
    // of a scene): from now on the walk over the tree may pass by every node and graph that
    // writes no such link, which the two questions below tell. Before, both answer true.
    void limitLinkWalk();
    // Whether node, not itself a graph, may write a link that touches the list: it lies in the
    // list or is linked to a node that does. Links are kept by both their ends, so a node outside
    // the list whose link ends in it is among the partners of the list's nodes.
    bool mayWriteLinks(const Node *node) const;
    // Whether a node inside graph may write such a link.
    bool mayHoldLinkWriters(const NodeGraph *graph) const;

private:
    void build();

    const QList<Node *> *m_list;
    ListMembership *m_outer;
    QSet<const Node *> m_members;
    // With the walk limited: the nodes that may write links and the graphs that enclose them.
    QSet<const Node *> m_linkWriters;
    QSet<const NodeGraph *> m_enclosingWriters;
    bool m_built = false;
    bool m_active = false;
    bool m_linkWalkLimited = false;
};

// The uids used in a top-level graph's tree while the outermost load into it runs on this thread:
// each node read need not be looked for in the whole tree again. Every node added to the tree
// meanwhile joins the set (NodeGraph::addNode); a node removed leaves its uid taken until the
// load ends.
class LoadUids
{
public:
    explicit LoadUids(NodeGraph *top);
    ~LoadUids();
    LoadUids(const LoadUids &) = delete;
    LoadUids &operator=(const LoadUids &) = delete;

    // Whether any load runs on this thread.
    static bool running();
    // The set of the load running into top on this thread, or null.
    static QSet<int> *of(const NodeGraph *top);
    // The uid of node and of everything nested in it join the set of top's load, if one runs.
    static void note(const NodeGraph *top, const Node *node);

private:
    const NodeGraph *m_top;
    LoadUids *m_outer;
    QSet<int> m_uids;
    bool m_owner = false;
};

// The nodes of a graph's tree by uid, for the links a load reads: each link's two nodes were
// looked for in the whole tree, so that a scene's load grew with its links times its nodes. The
// index is made at the first look-up and made again when a graph's node list has changed since
// (a node told of its new link may change the tree). Where two nodes of the tree share a uid it
// leaves the look-up to the search.
class TreeNodesByUid
{
public:
    explicit TreeNodesByUid(const NodeGraph *graph);
    TreeNodesByUid(const TreeNodesByUid &) = delete;
    TreeNodesByUid &operator=(const TreeNodesByUid &) = delete;

    // As NodeGraph::findNodes(uid1, uid2, node1, node2, true) on the graph.
    bool find(int uid1, int uid2, Node **node1, Node **node2);

private:
    void build();

    const NodeGraph *m_graph;
    QHash<int, Node *> m_nodes;
    quint64 m_builtAt = 0;
    bool m_built = false;
    bool m_uidShared = false;
};

// A count of the changes of every graph's node list, on any thread: an index over a tree made
// at one count is current while the count stays.
quint64 nodeListChanges();
void noteNodeListChanged();

} // namespace LTNodes
