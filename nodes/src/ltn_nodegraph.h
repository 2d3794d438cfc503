#pragma once

#include "ltn_node.h"
#include "ltn_nodepublisher.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

namespace LTNodes {

class NodeGraph;
class NodeGraphStoreCallback;
class NodeGraphLoadCallback;

// Which links NodeGraph::store writes into "connections".
enum storeConnFlag {
    // No "connections" element.
    StoreNoConnections = 0,
    // The links with at least one end among the stored nodes.
    StoreConnectionsTouching = 1,
    // The links with both ends among the stored nodes.
    StoreConnectionsInside = 2,
};

// Which stored links NodeGraph::load makes.
enum loadConnFlag {
    LoadNoConnections = 0,
    // Only links whose two ends are both nodes loaded by the call (paste, templates, redo).
    LoadConnectionsInside = 1,
    // Every link whose two ends can be found, also links to nodes that were already there
    // (opening a scene, undo of a deletion). 2 and 3 behave the same.
    LoadConnectionsFound = 2,
    LoadAllConnections = 3,
};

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

    // Reads the graph's keyframe list from the first "keyframes" element among the descendants
    // of element (entries "f0", "f1", ... up to the first missing one, at most numFrames()), then
    // the base container's state (which sets the current frame). Returns the base's result.
    int loadState(const QDomElement &element) override;
    // The graph's element: tag = the container's name ("graph"), with the graph's "name" (encoded
    // text) and "uid", its own "keyframes" when it has any, then all its nodes (without links;
    // the enclosing store writes those) written with the callbacks and embed flags given.
    QDomElement createXmlSection(QDomDocument &document, bool callbacks, bool embed) const override;

private:
    friend class NodeGraph;

    // Appends the graph's own "keyframes" element ("curr_frame", "f0", "f1", ...) to element.
    void appendKeyframes(QDomDocument &document, QDomElement &element) const;
    // Appends one "paramset" per parameter list of the container (and, with embed, the
    // parameters' "data") to element, under the container's read lock.
    void appendParameterLists(QDomDocument &document, QDomElement &element, bool embed) const;
    // The container's state read into a graph that keeps its keyframe list and current frame (a
    // load that adds nodes to a graph already holding some).
    int loadStateKeepingFrames(const QDomElement &element);

    NodeGraph *m_graph;
    QList<int> m_keyframes;
};

// A node that holds nodes. Abstract: the concrete graphs (the 3D scene graph, the image-effect
// graph) supply descriptor() (their own graph type, through which sub-graphs are created) and
// the descriptor list (nodeTypes(), by default the list given to setAvailableNodeList; the graph
// never deletes it).
//
// The node types of a tree of graphs are those of its top-level graph, looked up whenever they
// are needed, as its uids are: a graph creates by type what its current top offers, however it
// came into the tree (built as a sub-graph, read from a document, moved or pasted in, built alone
// and attached), and a list a nested graph may carry of its own is not used while it is nested.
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
    // Sends NodeRemoved for the node, cuts its links (not silently), takes its terminals from the
    // exposed ones of this graph and the enclosing graphs, deletes it and, in a graph inside
    // another, refreshes the exposed terminals (a top-level graph refreshes them at its next
    // renewal, a graph in a RemovalScope at the scope's end); -1 when the node is not in this
    // graph.
    virtual int removeNode(Node *node);
    // Deletes every node, the static ones (and sub-graphs that still hold one) only when all is
    // set. Links of deleted nodes are cut silently first.
    virtual void removeNodes(bool all);
    // While one lives, removeNode in its graph leaves out the refresh of the exposed terminals
    // that a graph inside another makes at each removal (the terminals of each removed node still
    // leave the lists at once, and the graph is dirty, so every reader that renews sees the full
    // list); its end refreshes them once, when the graph is still nested. For emptying a graph
    // whose nodes all go, as a scene object's deletion does: a refresh walks the levels of the
    // graph's nodes and of the enclosing graphs, once per removed node otherwise.
    class RemovalScope
    {
    public:
        explicit RemovalScope(NodeGraph *graph);
        ~RemovalScope();
        RemovalScope(const RemovalScope &) = delete;
        RemovalScope &operator=(const RemovalScope &) = delete;

    private:
        NodeGraph *m_graph;
    };
    // Loads node plug-ins from folder and appends their descriptors; 0 and nothing here.
    virtual int enumerateNodes(const QString &folder);
    // Free key-value data of the graph.
    virtual QMap<QString, QVariant> &graphAuxData();
    // Sorts the nodes by level, then runs update() of every node in that order.
    void update() override;
    // The descriptor at index of availableNodeList(), null outside the list (or without one).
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

    // The descriptor list of the tree: the nodeTypes() of the outermost enclosing graph (this one
    // when it has no parent); null when that graph offers none. Read-only: the concrete graph that
    // owns the list decides how types join it.
    const QList<const NodeDescriptor *> *availableNodeList() const;
    // Sets the folder node plug-ins are loaded from; empty when folder is no directory.
    static void setNodesPath(const QString &folder);
    // Whether a graph is being read from its stored state on this thread: a node told of a link
    // then is told of one that was stored, not of one made now.
    static bool loadRunning();

    // A new node of the type whose type name or uuid text is type, with uid (-1: the next free
    // one, drawn even when no type matches). Descriptors without a create function are passed
    // over; null when no descriptor creates a node.
    Node *addNode(const QString &type, int uid);
    // Takes node out of the graph without deleting it: no parent, no subscription, graph dirty.
    // The node keeps its uid and links; the graph sends no event.
    void dropNode(Node *node);
    // dropNode for every listed node of this graph (the others are passed over), as one change:
    // the node list and the exposed terminals of this graph and of each enclosing graph are gone
    // through once, however many nodes go, and the graph is marked dirty once. So taking many
    // objects out of a large scene costs time in proportion to the scene, not to its square.
    void dropNodes(const QList<Node *> &nodes);
    // Moves one of the graph's own nodes to position index of the node list (clamped to the list),
    // the others keeping their order: a node taken out and put back stands where it stood. Nothing
    // for a node that is not the graph's own. The graph sends no event.
    void placeNode(Node *node, int index);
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

    // --- XML form -------------------------------------------------------------------------------
    // Documents have the type "LathmereGraphNode" and the root "graph" (with "num_nodes", the
    // total node count, when this graph has no parent), holding "nodes", "graphAux" when the aux
    // map is not empty, and "connections" when links are written. Every node element is its
    // container's section; a nested graph is a "graph" element holding its own nodes.

    // A new document, owned by the caller, holding nodes (callbacks: call the store callbacks;
    // embed: parameters embed their files and images) with the links that touch them, or with
    // bothEnds only the links among them. Selections, the clipboard and undo snapshots.
    QDomDocument *store(
        const QList<Node *> &nodes, bool callbacks, bool embed, bool bothEnds) const;
    // A new document, owned by the caller, holding the whole graph with its links, callbacks on.
    // A graph without parent also writes its own "keyframes" as the first child of the root (and
    // its own parameters after them when storesOwnParameters), so that a reloaded scene keeps its
    // keyframe list and current frame (and the graph's settings).
    QDomDocument *store(bool embed) const;
    // Writes all nodes, or the nodes given, into element: "nodes", the aux map, the graph-level
    // store callbacks, then the links that connFlag asks for. Returns 0.
    int store(QDomDocument &document, QDomElement &element, storeConnFlag connFlag, bool callbacks,
        bool embed) const;
    int store(const QList<Node *> &nodes, QDomDocument &document, QDomElement &element,
        storeConnFlag connFlag, bool callbacks, bool embed) const;
    // Appends "connections" to element with the links of every node of this graph, at any
    // depth, that touch nodes (bothEnds: that lie among nodes). Returns 0.
    int storeConnections(const QList<Node *> &nodes, QDomDocument &document, QDomElement &element,
        bool bothEnds) const;
    // The graph as a node: the links of each of its nodes, written into element.
    int storeConnections(QDomDocument &document, QDomElement &element, const QList<Node *> &nodes,
        bool bothEnds) const override;
    // Reads a root or graph element into this graph, adding to what it holds. keepUid keeps the
    // stored uids (one that is not positive, above INT_MAX / 2 or already used in the tree is
    // replaced by a new one); otherwise every node gets a new one. connFlag says which links are
    // made; a link whose nodes cannot be found is skipped with a warning. The loaded nodes are
    // appended to loaded and stored uid -> new uid recorded in uidMap, each when given; links
    // follow the map. A load into a graph that already held nodes keeps the graph's keyframe
    // list and current frame. Graph elements nested deeper than 64 are refused. -1 when a node
    // cannot be read (what was read before stays); loaded then names only living nodes.
    int load(const QDomElement &element, bool keepUid, loadConnFlag connFlag, QList<Node *> *loaded,
        QMap<int, int> *uidMap);
    // The node read from one node or graph element into this graph (a graph element with all
    // its nodes); null when it cannot be read.
    Node *addNode(
        const QDomElement &element, bool keepUid, QMap<int, int> *uidMap, QList<Node *> *loaded);

protected:
    // The list this graph offers while it is the top of its tree; asked of the top only. The
    // default answers the list given to setAvailableNodeList (null until then).
    virtual const QList<const NodeDescriptor *> *nodeTypes() const;
    // Whether the document of the whole graph, while it has no parent, holds the graph's own
    // parameters (one "paramset" per list of its container after the root's "keyframes"), which
    // load reads back. False here: a graph kind whose parameters are settings of a stored
    // document (an image effect's) answers true.
    virtual bool storesOwnParameters() const;
    // Sets the list nodeTypes() answers by default; not owned.
    void setAvailableNodeList(const QList<const NodeDescriptor *> *list)
    {
        m_availableNodes = list;
    }

    // The folder from which the concrete root graphs load node plug-ins.
    static QString m_nodes_path;

private:
    // Takes the terminals of the nodes, and of every node inside them, out of the exposed
    // terminals of this graph and of every enclosing graph below keptFrom (this graph or one
    // enclosing it; null: every enclosing graph).
    void forgetTerminalsInside(const QList<Node *> &nodes, const NodeGraph *keptFrom = nullptr);
    // Takes node, at index of the node list, out of the graph as dropNode does, its terminals
    // forgotten below keptFrom (forgetTerminalsInside).
    void takeOut(int index, Node *node, const NodeGraph *keptFrom);

    // Graph elements nested deeper than this in a document are refused.
    static constexpr int MaxGraphNesting = 64;
    // load and addNode from an element, depth being the nesting of this graph's element.
    int loadAtDepth(const QDomElement &element, bool keepUid, loadConnFlag connFlag,
        QList<Node *> *loaded, QMap<int, int> *uidMap, int depth);
    Node *addNodeAtDepth(const QDomElement &element, bool keepUid, QMap<int, int> *uidMap,
        QList<Node *> *loaded, int depth);
    // A graph of this graph's own kind, from its descriptor's create function, inserted with the
    // virtual addNode and uid; null when the create function gives no graph. The reader uses it
    // directly, so overrides of addSubGraph do not change what a document creates.
    NodeGraph *createSubGraphOfOwnKind(int uid);
    // A uid for a node being read: the stored one when it is to be kept, is positive and is not
    // used in the tree; else the next free one.
    int uidForLoad(int storedUid, bool keepUid);
    // The store or load callbacks of this graph and of each enclosing graph, nearest first, each
    // called with this graph and the user data of its own graph. node is null for graph-level
    // calls.
    void callStoreCallbacks(const Node *node, QDomDocument &document, QDomElement &element) const;
    void callLoadCallbacks(Node *node, const QDomElement &element);
    // The document frame of the document forms of store.
    QDomDocument *newDocument(const QList<Node *> &nodes, bool callbacks, bool embed,
        storeConnFlag connFlag, bool ownSettings) const;

    NodeGraphParameterContainer m_paramContainer;
    // Order is a cache (sorted by level on renewal).
    mutable QList<Node *> m_nodes;
    const QList<const NodeDescriptor *> *m_availableNodes;
    int m_uidCounter;
    NodeGraphStoreCallback *m_storeCallback;
    NodeGraphLoadCallback *m_loadCallback;
    mutable bool m_dirty;
    // The RemovalScopes alive on this graph.
    int m_removalScopes;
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

class LoadUids;

// While one lives, the loads (NodeGraph::load) into the tree of a graph on this thread form one
// run: the tree's uids are gathered once for all of them, and each graph loaded into is updated
// once, when the run ends, instead of at the end of each of its loads (an update reaches every
// node of the graph, so that restoring many objects one by one into a large scene cost the whole
// scene each time). The nodes a load makes are updated as they come, as in a load alone. Until the
// run ends, the other nodes of a graph loaded into keep their states of before (its node order is
// renewed lazily as after any addition); nothing may delete such a graph meanwhile.
class NodeGraphLoadRun
{
public:
    explicit NodeGraphLoadRun(NodeGraph *graph);
    ~NodeGraphLoadRun();
    NodeGraphLoadRun(const NodeGraphLoadRun &) = delete;
    NodeGraphLoadRun &operator=(const NodeGraphLoadRun &) = delete;

    // Whether a run of this thread over graph's tree updates graph when it ends (noting it so),
    // in place of the end of a load into it.
    static bool takesUpdateOf(NodeGraph *graph);

private:
    const NodeGraph *m_top;
    NodeGraphLoadRun *m_outer;
    std::unique_ptr<LoadUids> m_uids;
    QList<NodeGraph *> m_graphs;
};

} // namespace LTNodes
