#pragma once

#include "ltn_nodepublisher.h"
#include "ltu_params.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QUuid>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
class QImage;
QT_END_NAMESPACE

namespace LTNodes {

class NodeDescriptor;
class NodeGraph;
class Terminal;

// Base of everything that sits in a node graph (scene objects, material generators, textures,
// image-effect operators, and the graphs themselves). A node has a uid within its tree of graphs,
// an optional name, a parent graph, an ordered list of terminals, a parameter container (reached
// through the ParameterContainerInstance base) and a publisher of change events (NodePublisher).
//
// Ownership: the node owns its terminals; its graph owns the node; the editor item pointer is
// opaque and never read or freed here. Both bases are virtual: a class derived from Node
// constructs them itself, giving the publisher the node (NodePublisher(this)).
//
// Links may form cycles (connect does not test for them): the recursive queries (getSubNodes,
// getSubTree, getNearestNode, getLevel, notifyOutputNodes, isInList) do not follow a node that is
// already on the path being walked, so they end on cyclic graphs and give the plain results on
// acyclic ones. No locks: nodes, links and caches change on the thread that owns the graph.
class Node : public virtual VAZevir::ParameterContainerInstance, public virtual NodePublisher
{
public:
    // Stores the three values; no terminals, no level cached, no editor item. Neither registers in
    // the graph nor sends an event.
    Node(int uid, const QString &name, NodeGraph *parentGraph);
    // Disconnects every terminal (not silently) and deletes them, then sends NodeDestroyed; the
    // publisher then lets go of its subscribers.
    ~Node() override;

    // The node's parameter container, or null (from ParameterContainerInstance).
    VAZevir::IParameterContainer *paramContainer() override = 0;
    const VAZevir::IParameterContainer *paramContainer() const override = 0;
    // A parameter of the node changed: invalidates everything downstream.
    void parameterUpdated(VAZevir::Parameter *p) override;

    virtual int numTerminals() const;
    // The terminal at index, null outside 0..numTerminals()-1.
    virtual Terminal *terminal(int index) const;
    // The first terminal whose name equals name, else null.
    virtual Terminal *getTerminal(const QString &name) const;

    // Links the own terminal ownName with otherName of other, asked on other's terminal (so
    // other's hook runs first); -1 when there is no own terminal of that name or the link fails.
    virtual int connect(const QString &ownName, Node *other, const QString &otherName);
    // Links this node's first output with the first input of other that accepts it; -1 when none.
    virtual int connect(Node *other);
    // Removes every link to a terminal of other (not silently); 0 when one went, else -1.
    virtual int disconnect(Node *other);
    virtual void disconnectAllTerminals(bool silent);
    // Whether a link runs between this node and other, whichever way.
    virtual bool isConnectedTo(const Node *other) const;

    // Called by the parameter-change callback binding when the node listens to its container;
    // does nothing here.
    virtual void paramChanged(VAZevir::Parameter *p);
    // Called by the graph right after adding the node; does nothing here.
    virtual void update();
    virtual NodeGraph *toNodeGraph();
    virtual const NodeGraph *toNodeGraph() const;
    // The complete object as an untyped pointer, from which callers cast to the concrete class.
    virtual void *objectPtr() = 0;
    // Draws a preview; -1 when the node kind has none (the default).
    virtual int getPreview(QImage *image) const;

    // Hook run before a link of own with other is made; a negative result vetoes it. The default
    // marks the parent graph dirty, forgets the cached levels and, when own is an input,
    // invalidates the nodes downstream; it returns 0.
    virtual int onConnect(const Terminal *own, const Terminal *other);
    // Hook run before a link is removed (no veto); the default does what onConnect does.
    virtual void onDisconnect(const Terminal *own, const Terminal *other);

    // The node's level: 0 when fed by nothing, else one more than the highest level of the nodes
    // feeding it. Global levels count every feeder; local ones only feeders whose graph is or lies
    // inside this node's graph. Renews a dirty parent graph first; cached until reset.
    virtual int getLevel(bool global) const;
    // Whether graph is this node or encloses it at any depth.
    virtual bool isInsideOf(const NodeGraph *graph) const;
    // Steps from this node up to graph: 0 for the node itself, 1 for its parent graph, and so on;
    // -1 when graph is null or does not enclose the node.
    virtual int howDeepIn(const NodeGraph *graph) const;

    // The node's part of a stored graph (the node-graph XML format, written and read by
    // NodeGraph::store and NodeGraph::load). storeState appends the node's element to parent
    // through the container's storeState (callbacks and embed are handed on; embed asks file and
    // image parameters to embed their data), then lets the node kind add its specific state to
    // that element. -1 when the node has no container (nothing is written: without a container
    // there is no element to write into) or a step fails.
    virtual int storeState(
        QDomDocument &document, QDomElement &parent, bool callbacks, bool embed) const;
    // Reads the node's own element back: the container's state, then the specific state; -1 when
    // either fails.
    virtual int loadState(const QDomElement &element);
    // What a node kind writes into, and reads back from, its own element; nothing and 0 here.
    virtual int storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const;
    virtual int loadStateSpecific(const QDomElement &element);
    // Appends one "connection" element to connections for each link of this node that qualifies:
    // with bothEnds, both nodes are among nodes (or inside a graph of nodes); without, at least
    // one is. A link is written only by its end with the smaller uid, so each is written once.
    virtual int storeConnections(QDomDocument &document, QDomElement &connections,
        const QList<Node *> &nodes, bool bothEnds) const;
    // Links the own terminal ownName with otherName of other (the first terminal of each name),
    // asked on the own terminal; -1, with a debug message, when either terminal is missing.
    virtual int loadConnection(Node *other, const QString &ownName, const QString &otherName);

    // A static node survives the graph's ordinary clearing; false here.
    virtual bool isStatic() const;
    // The node type's descriptor.
    virtual const NodeDescriptor *descriptor() const = 0;
    // Sends ParentGraphChanged first when the node has a parent graph, then stores graph (null
    // allowed).
    virtual void setParentGraph(NodeGraph *graph);
    // The outermost graph enclosing the node; null when the node is in no graph.
    virtual NodeGraph *topLevelGraph() const;
    // Tells every node downstream (fed by this node's outputs) to drop what it derived from its
    // inputs. The default only passes the call on; node kinds that cache results override it,
    // drop their caches and call the default.
    virtual void notifyOutputNodes();

    int graphUid() const { return m_uid; }
    void setGraphUid(int uid) { m_uid = uid; }
    // The name, or the descriptor's caption when the name is empty.
    QString name() const;
    void setName(const QString &name) { m_name = name; }
    NodeGraph *parentGraph() const { return m_parentGraph; }
    void *ngNodePtr() const { return m_ngNodePtr; }
    void setNGNodePtr(void *item) { m_ngNodePtr = item; }

    // The terminals in order of addTerminal. For a graph: its exposed terminals as last renewed
    // (numTerminals() and terminal() renew first).
    const QList<Terminal *> &terminalList() const { return m_terminals; }
    // Appends and takes ownership; -1 for null. Names are not tested: lookups find the first.
    int addTerminal(Terminal *terminal);
    // Disconnects (not silently), removes and deletes the terminal of that name; -1 when none.
    int removeTerminal(const QString &name);
    // Disconnects every terminal (not silently), then deletes them all.
    void removeAllTerminals();

    // For every terminal whose in-mask shares a bit with inFilter or whose out-mask shares a bit
    // with outFilter, the hosts of its partners, in terminal and then link order (with repeats).
    QList<Node *> connectedNodes(unsigned inFilter, unsigned outFilter) const;
    // The nodes feeding the inputs; recursive: that list, followed by the recursive result of
    // each of its members in turn. A node reached on two paths is listed twice.
    QList<Node *> getSubNodes(bool recursive) const;
    // The private input tree: the nodes upstream of this one that feed nothing else but this
    // node and its upstream, each once, in order of first occurrence in getSubNodes(true).
    QList<Node *> getSubTree() const;
    // The nearest upstream nodes whose feeding output shares a bit with mask; nodes that do not
    // match are looked through. In terminal and link order, with repeats.
    QList<Node *> getNearestNode(int mask) const;
    // As above; a node matches when its type's uuid is typeKey read as a uuid, or its type name
    // equals typeKey.
    QList<Node *> getNearestNode(const QString &typeKey) const;

    // Lets replacement take this node's place: moves the links of the outputs (of every terminal
    // when allTerminals is set) to replacement's terminals of the same names where those have no
    // links yet (a name replacement lacks is skipped), moves replacement and its upstream into
    // this node's graph (keeping uids), and returns this node and its private input tree, which
    // nothing uses any more; the caller deletes or keeps them.
    QList<Node *> swap(Node *replacement, bool allTerminals);
    // Moves the node from its graph (if any) into target, keeping its uid when keepUid is set.
    // 0, also when target already is the parent graph; -1 for a null target or one that is the
    // node itself or lies inside it.
    int move(NodeGraph *target, bool keepUid);

    // Forgets both cached levels.
    void resetLevel() const;
    // Whether the node is in nodes, or inside a graph of nodes at any depth.
    bool isInList(const QList<Node *> &nodes) const;
    // Compares the global levels.
    bool operator<(const Node &other) const;

protected:
    // Cycle guard of the level walks: each node whose feeders are being walked is on the current
    // path of this thread while it walks them, and a feeder on the path closes a cycle and is not
    // followed. A LevelPathEntry puts a node on the path for its lifetime.
    class LevelPathEntry
    {
    public:
        LevelPathEntry(const Node *node, bool global);
        ~LevelPathEntry();
        LevelPathEntry(const LevelPathEntry &) = delete;
        LevelPathEntry &operator=(const LevelPathEntry &) = delete;

        static bool onPath(const Node *node, bool global);

    private:
        QPair<const Node *, bool> m_key;
        bool m_entered;
    };
    // Opens an empty level path for its lifetime and restores the interrupted one afterwards. A
    // graph's renewal recomputes levels from scratch in the middle of other walks; the nodes of
    // those walks are no cycle for it.
    class LevelPathScope
    {
    public:
        LevelPathScope();
        ~LevelPathScope();
        LevelPathScope(const LevelPathScope &) = delete;
        LevelPathScope &operator=(const LevelPathScope &) = delete;

    private:
        QSet<QPair<const Node *, bool>> m_interrupted;
    };

    // Takes terminal out of the exposed terminals of graph and of every graph enclosing it.
    static void forgetExposedTerminal(NodeGraph *graph, const Terminal *terminal);

    // Cached levels, -1 when unknown: index 0 local, 1 global.
    mutable int m_level[2];
    // Owned terminals; for a graph the borrowed exposed terminals, a cache that const renewal
    // refreshes.
    mutable QList<Terminal *> m_terminals;

private:
    // What both default hooks do when a link of own comes or goes.
    void linkChanged(const Terminal *own);

    int m_uid;
    NodeGraph *m_parentGraph;
    QString m_name;
    void *m_ngNodePtr;
};

// One node type in a graph's registry; one static instance per node class. Node modules extend
// it with fields of their own. A plain record: not polymorphic, owns nothing.
class NodeDescriptor
{
public:
    // Creates a node of the type with the given uid, outside any graph; the caller owns it.
    using CreateFunction = Node *(*)(int uid);

    NodeDescriptor(const QString &path, const QUuid &uuid, const QString &caption,
        const QString &info, CreateFunction create);

    // Dotted type name, e.g. "material.generator.noise"; found by type lookups.
    QString path;
    // Identity of the type; found by type lookups.
    QUuid uuid;
    // Translated display name; the name of nodes whose own name is empty.
    QString caption;
    // Link to background reading about the type, often empty.
    QString info;
    // Factory; null for types that cannot be created by name.
    CreateFunction create;
};

// The parameter container that a node owns: passes every parameter change on to its owner node
// (Node::parameterUpdated). Owns its parameters like any container; the owner is not owned.
class NodeParameterContainer : public VAZevir::ParameterContainer
{
public:
    NodeParameterContainer(Node *owner, const QString &name, const QString &text);
    ~NodeParameterContainer() override;

    void parameterUpdated(VAZevir::Parameter *p) override;
    // The owner node (a Node*).
    void *owner() const override;
    // The node's element: tag = the container's name, with the owner's "name" (encoded text),
    // "uid" and type "uuid" (braced form).
    QDomElement createXmlSection(QDomDocument &document, bool callbacks, bool embed) const override;

private:
    Node *m_owner;
};

} // namespace LTNodes
