#pragma once

// Look-ups that a store or a load of a whole scene would otherwise repeat over the whole tree for
// every node: with thousands of objects that is quadratic. Internal to the node library.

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

private:
    const QList<Node *> *m_list;
    ListMembership *m_outer;
    QSet<const Node *> m_members;
    bool m_built = false;
    bool m_active = false;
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

} // namespace LTNodes
