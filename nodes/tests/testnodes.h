/*
 * Lets tests watch nodes from outside: construction and destruction keep a set of live addresses,
 * and overridden hooks bump public counters before handing over to Node where they do so at all.
 * Test code sets the public fields directly to steer a node, for instance to make it refuse links.
 * Descriptors live in function statics, and their factories build the node and graph classes, so
 * constructors and descriptors refer to each other and are defined once the classes are complete.
 * When a node and a listener are given the same string list as journal, hook lines and event lines
 * interleave in the order they happened.
 */
#pragma once

// Small node and graph classes shared by the node-graph tests: a node with terminals of chosen
// masks, a veto switch and counters for its hooks, a concrete graph, and a listener that records
// what it hears. Hook calls and events can be written to one shared journal to check their order.

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_nodepublisher.h"
#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace NodesTest {

using LTNodes::Node;
using LTNodes::NodeDescriptor;
using LTNodes::NodeGraph;
using LTNodes::NodeSubscriber;
using LTNodes::Terminal;

// Every TestNode and TestGraph alive, to tell deleted nodes from living ones.
inline QSet<const Node *> &liveNodes()
{
    // Being static in an inline function, this is one set for the whole program, created at first
    // use, so every source file that includes the header sees the same nodes.
    static QSet<const Node *> nodes;
    return nodes;
}

// Compares the address without dereferencing it, so a pointer to a deleted node may be passed. A
// new node placed at the same address makes the answer true again.
inline bool isAlive(const Node *node)
{
    return liveNodes().contains(node);
}

class TestNode : public Node
{
public:
    explicit TestNode(const QString &name = QString(), int uid = 0);
    ~TestNode() override { liveNodes().remove(this); }

    Terminal *addInput(const QString &terminalName, unsigned mask)
    {
        return add(terminalName, mask, 0);
    }
    Terminal *addOutput(const QString &terminalName, unsigned mask)
    {
        return add(terminalName, 0, mask);
    }
    Terminal *add(const QString &terminalName, unsigned in, unsigned out)
    {
        auto *t = new Terminal(this, terminalName, in, out, VAZevir::HelpItem());
        addTerminal(t);
        return t;
    }
    // Adds a float parameter "value" in 0..10 to the container.
    VAZevir::NumGroupParameter<float> *addValueParameter();

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const NodeDescriptor *descriptor() const override { return type; }
    bool isStatic() const override { return staticNode; }

    // The attempt is counted and journalled before the veto is looked at, so a refused link still
    // shows up in connectHooks. A veto returns -1 without reaching Node::onConnect.
    int onConnect(const Terminal *own, const Terminal *other) override
    {
        ++connectHooks;
        if (journal)
            journal->append(QStringLiteral("onConnect ") + objectName);
        // Clears the result of an earlier disconnect, so a value other than -1 afterwards comes
        // from a disconnect that followed this attempt.
        linksSeenByDisconnectHook = -1;
        if (vetoConnect)
            return -1;
        return Node::onConnect(own, other);
    }
    void onDisconnect(const Terminal *own, const Terminal *other) override
    {
        ++disconnectHooks;
        // Read before the base hook runs, to show whether the link still existed at the call: for
        // a terminal with a single link, 1 means it was still in place and 0 that it was already
        // gone.
        linksSeenByDisconnectHook = own->numConnections();
        if (journal)
            journal->append(QStringLiteral("onDisconnect ") + objectName);
        Node::onDisconnect(own, other);
    }
    void notifyOutputNodes() override
    {
        ++invalidations;
        Node::notifyOutputNodes();
    }
    // Unlike the other hooks, this one does not call the base version; an update is just counted
    // and journalled.
    void update() override
    {
        ++updates;
        if (journal)
            journal->append(QStringLiteral("update ") + objectName);
    }

    LTNodes::NodeParameterContainer container;
    // Points to a descriptor in a function static, so the node does not own it. The constructor
    // sets TestTypes::node(), and a factory may replace it afterwards.
    const NodeDescriptor *type;
    QString objectName;
    // Not owned; null turns journalling off. The list must outlive any hook call made while it is
    // set.
    QStringList *journal = nullptr;
    bool vetoConnect = false;
    bool staticNode = false;
    int connectHooks = 0;
    int disconnectHooks = 0;
    int linksSeenByDisconnectHook = -1;
    int invalidations = 0;
    int updates = 0;
    // Storage behind the parameter made by addValueParameter, which keeps its address.
    float value = 0.0f;
};

// A concrete graph. Nested graphs take the descriptor list of their parent.
class TestGraph : public NodeGraph
{
public:
    explicit TestGraph(NodeGraph *parent = nullptr);
    ~TestGraph() override { liveNodes().remove(this); }

    const NodeDescriptor *descriptor() const override { return type; }
    void setParentGraph(NodeGraph *graph) override
    {
        // The base call comes first. A null parent, or one without a list, leaves the current
        // descriptor list as it was.
        Node::setParentGraph(graph);
        if (graph && graph->availableNodeList())
            setAvailableNodeList(graph->availableNodeList());
    }
    void useDescriptors(QList<const NodeDescriptor *> *list) { setAvailableNodeList(list); }
    static QString nodesPath() { return m_nodes_path; }

    const NodeDescriptor *type;
};

// The node types of the tests.
struct TestTypes
{
    static const NodeDescriptor &node();
    static const NodeDescriptor &other();
    static const NodeDescriptor &noCreate();
    static const NodeDescriptor &graph();
    static const NodeDescriptor &graphWithoutCreate();
};

inline const NodeDescriptor &TestTypes::node()
{
    static const NodeDescriptor d(QStringLiteral("test.node"),
        QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}")),
        QStringLiteral("Test Node"), QString(),
        [](int uid) -> Node * { return new TestNode(QString(), uid); });
    return d;
}

inline const NodeDescriptor &TestTypes::other()
{
    static const NodeDescriptor d(QStringLiteral("test.other"),
        QUuid(QStringLiteral("{aaaaaaaa-2222-3333-4444-555555555555}")),
        QStringLiteral("Other Node"), QString(), [](int uid) -> Node * {
            auto *n = new TestNode(QString(), uid);
            // The constructor has already set the type to node(), so it is replaced here;
            // otherwise descriptor() would report the wrong type.
            n->type = &TestTypes::other();
            return n;
        });
    return d;
}

inline const NodeDescriptor &TestTypes::noCreate()
{
    // The null factory makes this a type with a descriptor but no way to create a node from it.
    static const NodeDescriptor d(QStringLiteral("test.nocreate"),
        QUuid(QStringLiteral("{bbbbbbbb-2222-3333-4444-555555555555}")), QStringLiteral("Fixed"),
        QString(), nullptr);
    return d;
}

inline const NodeDescriptor &TestTypes::graph()
{
    static const NodeDescriptor d(QStringLiteral("test.graph"),
        QUuid(QStringLiteral("{cccccccc-2222-3333-4444-555555555555}")),
        QStringLiteral("Test Graph"), QString(),
        [](int) -> Node * { return new TestGraph(nullptr); });
    return d;
}

inline const NodeDescriptor &TestTypes::graphWithoutCreate()
{
    static const NodeDescriptor d(QStringLiteral("test.graph.fixed"),
        QUuid(QStringLiteral("{dddddddd-2222-3333-4444-555555555555}")),
        QStringLiteral("Fixed Graph"), QString(), nullptr);
    return d;
}

// NodePublisher is a virtual base, so the most derived class has to initialise it itself. The
// container receives this before type and objectName are set, as members are initialised in
// declaration order.
inline TestNode::TestNode(const QString &name, int uid)
    : NodePublisher(this)
    , Node(uid, name, nullptr)
    , container(this, QStringLiteral("testnode"), QString())
    , type(&TestTypes::node())
    , objectName(name)
{
    liveNodes().insert(this);
}

inline VAZevir::NumGroupParameter<float> *TestNode::addValueParameter()
{
    auto *p = new VAZevir::NumGroupParameter<float>(QStringLiteral("value"),
        QStringLiteral("Value"), &container, &value, 1, 0.0f, 10.0f, 0.0f, false, 1);
    VAZevir::ParameterList list(QStringLiteral("main"), true);
    // Filled before the append below, which copies the local list; a parameter added afterwards
    // would be missing from the container.
    list.parameters.append(p);
    container.paramLists().append(list);
    return p;
}

inline TestGraph::TestGraph(NodeGraph *parent)
    : NodePublisher(this)
    , Node(0, QStringLiteral("Graph"), parent)
    , NodeGraph(parent)
    , type(&TestTypes::graph())
{
    // Virtual calls made inside the base constructors do not reach the setParentGraph override, so
    // the parent's list is taken over here too.
    if (parent && parent->availableNodeList())
        setAvailableNodeList(parent->availableNodeList());
    liveNodes().insert(this);
}

// Records every event it hears, optionally into a shared journal.
class Recorder : public NodeSubscriber
{
public:
    struct Heard
    {
        // Kept as a bare address that may outlive its node; check it with isAlive before
        // dereferencing.
        Node *node;
        Event event;
    };

    void notify(Node *node, Event event) override
    {
        heard.append({node, event});
        if (journal)
            journal->append(QStringLiteral("event %1 %2").arg(int(event)).arg(nameOf(node)));
    }

    int count(Event event) const
    {
        int n = 0;
        for (const Heard &h : heard)
            n += h.event == event ? 1 : 0;
        return n;
    }
    int count(const Node *node, Event event) const
    {
        int n = 0;
        for (const Heard &h : heard)
            n += (h.node == node && h.event == event) ? 1 : 0;
        return n;
    }
    QList<Event> events() const
    {
        QList<Event> list;
        for (const Heard &h : heard)
            list.append(h.event);
        return list;
    }

    QList<Heard> heard;
    QStringList *journal = nullptr;

private:
    static QString nameOf(const Node *node)
    {
        // Gives null for a graph, for a null node, and for a TestNode already reduced to its Node
        // part during destruction; all of these are journalled as "?".
        auto *t = dynamic_cast<const TestNode *>(node);
        return t ? t->objectName : QStringLiteral("?");
    }
};

} // namespace NodesTest
