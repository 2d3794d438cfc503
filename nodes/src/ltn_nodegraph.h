#pragma once

#include "ltn_node.h"
#include "ltn_nodepublisher.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

namespace LTNodes {

class NodeGraph;
class NodeGraphStoreCallback;
class NodeGraphLoadCallback;

// The parameter container of a graph. Besides the graph's own parameters it holds the graph's
// keyframe list (frames in ascending order) and spreads every keyframe change, after its own
// tests, over the containers of the graph's nodes. The graph is its owner; it owns nothing more
// than a NodeParameterContainer does.
class NodeGraphParameterContainer : public NodeParameterContainer
{
public:
    NodeGraphParameterContainer(NodeGraph *graph, const QString &name, const QString &text);
    ~NodeGraphParameterContainer() override;

    bool isKeyframe(int frame) const override;
    QList<int> keyframes() const override;
    // -1 for a frame outside 0..numFrames()-1 or already a keyframe; else inserts it and returns
    // the graph's setKeyframeAt.
    int setKeyframeAt(int frame) override;
    // -1 for a frame outside 0..numFrames()-1 or no keyframe; else removes it and returns the
    // graph's deleteKeyframe.
    int deleteKeyframe(int frame) override;
    // -1 when from equals to, either lies outside 0..numFrames()-1 or from is no keyframe. Else
    // the entry moves to the new frame (onto an existing keyframe the source entry just goes) and
    // the graph's moveKeyframe is returned.
    int moveKeyframe(int from, int to) override;
    // The container's own frame first; -1 when that fails, else the graph's setCurrentFrame.
    int setCurrentFrame(int frame) override;
    // Empties the list, then the graph's removeAllKeyframes.
    void removeAllKeyframes() override;

private:
    NodeGraph *m_graph;
    QList<int> m_keyframes;
};

// A node that holds nodes. Abstract: the concrete graphs (the 3D scene graph, the image-effect
// graph) supply descriptor() (their own graph type, through which sub-graphs are created) and
// the descriptor list: the root graph creates and fills it, every nested graph points at its
// parent's list (setAvailableNodeList), and the graph never deletes it.
//
// The graph owns its nodes and hands out uids that are unique in its whole tree of graphs (from
// the top-level graph's counter, starting at 1; 0 names the top-level graph itself; -1 asks for
// the next free uid). It nests (collapse, expand, attach), keeps its nodes ordered by level,
// exposes the inner terminals that are its results or already linked outside as its own
// (borrowed, never deleted), and relays every event of its nodes to its own subscribers with the
// innermost node as origin. Levels, node order and exposed terminals are caches, marked stale by
// setDirty() and renewed lazily (renew()). No locks: use a graph on the thread that owns it.
class NodeGraph : public NodeSubscriber, public virtual Node
{
public:
    // parent is the parent graph (null for a root). Concrete classes construct the virtual bases
    // themselves (in this system Node with uid 0 and the name "Graph").
    explicit NodeGraph(NodeGraph *parent);
    // A top-level graph first cuts all links silently; then every node is deleted
    // (removeNodes(true)) and the registered store and load callbacks are let go.
    ~NodeGraph() override;

    // Relays an event of an inner node to this graph's subscribers, naming the node.
    void notify(Node *node, NodeSubscriber::Event event) override;
    NodeGraph *toNodeGraph() override;
    const NodeGraph *toNodeGraph() const override;
    // The graph itself.
    void *objectPtr() override;

    // Inserts node (taking ownership) with uid, -1 meaning the next free one: sets its uid and
    // parent, subscribes to it, marks the graph dirty, runs the node's update() and lets it send
    // NodeAdded. Null for a null node, or for this graph or a graph enclosing it.
    virtual Node *addNode(Node *node, int uid);
    // A new empty graph of this graph's own type, inserted with uid; null when the type has no
    // create function or does not create a graph.
    virtual NodeGraph *addSubGraph(int uid);
    // Sends NodeRemoved for the node, cuts its links (not silently), deletes it and refreshes the
    // exposed terminals; -1 when the node is not in this graph.
    virtual int removeNode(Node *node);
    // Deletes every node, the static ones (and sub-graphs that still hold one) only when all is
    // set. Links of deleted nodes are cut silently first.
    virtual void removeNodes(bool all);
    // Loads node plug-ins from folder and appends their descriptors; 0 and nothing here.
    virtual int enumerateNodes(const QString &folder);
    // Free key-value data of the graph.
    virtual QMap<QString, QVariant> &graphAuxData();
    // Sorts the nodes by level, then runs update() of every node in that order.
    void update() override;
    // The descriptor at index, null outside the list (or when no list is set).
    virtual const NodeDescriptor *availableNode(int index) const;
    // The graph's level as a node: one more than the highest level of the outside nodes that feed
    // its inner nodes; 0 for an empty graph.
    int getLevel(bool global) const override;
    // Forgets the cached levels of the graph and of its direct nodes.
    virtual void resetLevel() const;
    // The exposed terminals, renewed first.
    int numTerminals() const override;
    Terminal *terminal(int index) const override;
    Terminal *getTerminal(const QString &name) const override;
    // When dirty: clears the mark, forgets the levels, recomputes the graph's own levels (which
    // sorts the nodes) and refreshes the exposed terminals.
    virtual void renew() const;
    // Marks this graph only dirty and cuts every link of every inner node, at any depth.
    void disconnectAllTerminals(bool silent) override;
    VAZevir::IParameterContainer *paramContainer() override;
    const VAZevir::IParameterContainer *paramContainer() const override;
    // The outermost enclosing graph; this one when it has no parent.
    NodeGraph *topLevelGraph() const override;
    // The same keyframe operation on the container of every node; always 0.
    virtual int setKeyframeAt(int frame);
    virtual int deleteKeyframe(int frame);
    virtual int moveKeyframe(int from, int to);
    // Rebuilds the exposed terminals: the free outputs of the inner nodes of the highest global
    // level, and every inner terminal already linked to a node outside this graph.
    virtual void fillTerminals() const;

    // Uids of the whole tree come from the top-level graph's counter.
    int getUid();
    void setUid(int uid);

    // The descriptor list shared by the tree; null until the concrete graph sets it.
    QList<const NodeDescriptor *> *availableNodeList() const { return m_availableNodes; }
    // Sets the folder node plug-ins are loaded from; empty when folder is no directory.
    static void setNodesPath(const QString &folder);

    // A new node of the type whose type name or uuid text is type, with uid (-1: the next free
    // one, drawn even when no type matches). Descriptors without a create function are passed
    // over; null when no descriptor creates a node.
    Node *addNode(const QString &type, int uid);
    // Takes node out of the graph without deleting it: no parent, no subscription, graph dirty.
    // The node keeps its uid and links; the graph sends no event.
    void dropNode(Node *node);
    // Deletes every node directly (each taken off the list first; no NodeRemoved, no unlinking
    // beforehand, the nodes' own destructors still report NodeDestroyed) and resets the counter
    // to 1. Clears a graph before a whole scene is read into it.
    void unload();
    int numNodes() const { return m_nodes.size(); }
    const QList<Node *> &nodeList() const { return m_nodes; }
    // The node at index, null outside 0..numNodes()-1.
    Node *node(int index) const;
    // The last node, null when the graph is empty.
    Node *lastNode() const;
    // This graph's nodes plus, recursively, those of its sub-graphs.
    int totalNumNodes() const;

    // Moves node into a new sub-graph created with uid; null when node is not in this graph or
    // no sub-graph can be created.
    NodeGraph *collapse(Node *node, int uid);
    // Moves the nodes of sub-graph subGraph (a node of this graph) up into this graph, keeping
    // their uids, and deletes it; -1 when it is not a node of this graph.
    int expand(NodeGraph *subGraph);
    // Moves node (of this graph) into target, keeping its uid; -1 when node is not in this graph,
    // or target is null, node's own graph, node itself or a graph inside node.
    int attach(Node *node, NodeGraph *target);
    // attach() for every node in order; -1 when any was refused (the others still move).
    int attach(const QList<Node *> &nodes, NodeGraph *target);

    // Marks this graph and every enclosing graph dirty.
    void setDirty();
    bool isDirty() const { return m_dirty; }
    // Sorts the nodes by global level (nodes of equal level keep their order); returns the last
    // node, null when empty.
    Node *sortNodes() const;

    // Searches go through this graph's list first, then, when recursive, each sub-graph in turn.
    // The node with uid; uid 0 on a graph without parent gives the graph itself.
    Node *findNode(int uid, bool recursive) const;
    // The number of nodes whose type's uuid is text read as a uuid or whose type name is text;
    // each is appended to found when given.
    int findNode(const QString &text, QList<Node *> *found, bool recursive) const;
    // The first node whose type's uuid is uuid or whose type name is its text form.
    Node *findFirstNode(const QUuid &uuid, bool recursive) const;
    // Finds the nodes of uid1 and uid2 into *node1 and *node2 (which the caller sets to null);
    // true once both are found.
    bool findNodes(int uid1, int uid2, Node **node1, Node **node2, bool recursive) const;
    bool containsNode(const Node *node, bool recursive) const;
    // Appends every node, at any depth, that converts to a T*.
    template<typename T>
    void findNodesWithType(QList<T *> &found) const
    {
        for (Node *n : m_nodes) {
            if (T *t = dynamic_cast<T *>(n))
                found.append(t);
            if (const NodeGraph *graph = n->toNodeGraph())
                graph->findNodesWithType(found);
        }
    }

    // setCurrentFrame on every node's container in order; -1 at the first that refuses.
    int setCurrentFrame(int frame);
    // Clears the keyframes of every node, recursively into sub-graphs.
    void removeAllKeyframes();

    // Opaque pointers of the scene object that owns the graph and of the undo stack its editors
    // use; never used here.
    void *ngObjectPtr() const { return m_ngObjectPtr; }
    void setNGObjectPtr(void *object) { m_ngObjectPtr = object; }
    void *ngUndoStackPtr() const { return m_ngUndoStackPtr; }
    void setNGUndoStackPtr(void *stack) { m_ngUndoStackPtr = stack; }

    // The callbacks called while the graph is written and read; at most one of each kind. A
    // callback that is replaced is told that it is no longer registered (it forgets the graph).
    void setStoreCallback(NodeGraphStoreCallback *callback);
    void setLoadCallback(NodeGraphLoadCallback *callback);

protected:
    // Concrete graphs point every graph of a tree at the list the root created.
    void setAvailableNodeList(QList<const NodeDescriptor *> *list) { m_availableNodes = list; }

    // The folder from which the concrete root graphs load node plug-ins.
    static QString m_nodes_path;

private:
    // Takes the terminals of node, and of every node inside it, out of the exposed terminals of
    // this graph and of every enclosing graph.
    void forgetTerminalsInside(const Node *node);

    NodeGraphParameterContainer m_paramContainer;
    // Order is a cache (sorted by level on renewal).
    mutable QList<Node *> m_nodes;
    QList<const NodeDescriptor *> *m_availableNodes;
    int m_uidCounter;
    NodeGraphStoreCallback *m_storeCallback;
    NodeGraphLoadCallback *m_loadCallback;
    mutable bool m_dirty;
    void *m_ngObjectPtr;
    void *m_ngUndoStackPtr;
    QMap<QString, QVariant> m_auxData;
};

// Free form of Node::operator< for sorting node lists: whether a's global level is below b's.
bool nodeLessThan(Node *a, Node *b);

// Hook called for every node and for the graph itself while a graph is written. Registers itself
// on the graph given at construction (replacing any store callback there) and unregisters when
// destroyed; it may outlive the graph, which lets go of it when it dies.
class NodeGraphStoreCallback
{
public:
    // graph written, node (null for graph-level calls), document, element, user data.
    using Function = void (*)(const NodeGraph *graph, const Node *node, QDomDocument &document,
        QDomElement &element, void *userData);

    NodeGraphStoreCallback(NodeGraph *graph, Function function, void *userData);
    virtual ~NodeGraphStoreCallback();

    NodeGraphStoreCallback(const NodeGraphStoreCallback &) = delete;
    NodeGraphStoreCallback &operator=(const NodeGraphStoreCallback &) = delete;

    NodeGraph *graph() const { return m_graph; }
    Function function() const { return m_function; }
    void *userData() const { return m_userData; }

private:
    friend class NodeGraph;

    NodeGraph *m_graph;
    Function m_function;
    void *m_userData;
};

// Hook called for every node and for the graph itself while a graph is read. Registration and
// lifetime as NodeGraphStoreCallback.
class NodeGraphLoadCallback
{
public:
    // graph read, node (null for graph-level calls), element, user data.
    using Function
        = void (*)(NodeGraph *graph, Node *node, const QDomElement &element, void *userData);

    NodeGraphLoadCallback(NodeGraph *graph, Function function, void *userData);
    virtual ~NodeGraphLoadCallback();

    NodeGraphLoadCallback(const NodeGraphLoadCallback &) = delete;
    NodeGraphLoadCallback &operator=(const NodeGraphLoadCallback &) = delete;

    NodeGraph *graph() const { return m_graph; }
    Function function() const { return m_function; }
    void *userData() const { return m_userData; }

private:
    friend class NodeGraph;

    NodeGraph *m_graph;
    Function m_function;
    void *m_userData;
};

} // namespace LTNodes
