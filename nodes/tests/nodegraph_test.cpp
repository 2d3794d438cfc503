#include "testnodes.h"

#include "ltn_nodeindex.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>

using namespace NodesTest;
using LTNodes::NodeGraphLoadCallback;
using LTNodes::NodeGraphStoreCallback;

namespace {

using Event = NodeSubscriber::Event;

TestNode *scalarNode(const QString &name)
{
    auto *n = new TestNode(name);
    n->addInput(QStringLiteral("in"), 2);
    n->addOutput(QStringLiteral("out"), 3);
    return n;
}

int link(Node *from, Node *to)
{
    return from->connect(QStringLiteral("out"), to, QStringLiteral("in"));
}

QList<Terminal *> exposed(const NodeGraph *graph)
{
    QList<Terminal *> terminals;
    for (int i = 0; Terminal *t = graph->terminal(i); ++i)
        terminals.append(t);
    return terminals;
}

// A top-level graph that creates nodes from the test types, with a listener.
class Registry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        top.useDescriptors(&types);
        events.subscribe(&top);
    }

    QList<const NodeDescriptor *> types {
        &TestTypes::node(), &TestTypes::other(), &TestTypes::noCreate(), &TestTypes::graph()};
    TestGraph top;
    Recorder events;
};

// top holds z and g; g holds a -> b -> c and h; h holds n. A listener on top.
class NestedGraphs : public Registry
{
protected:
    void SetUp() override
    {
        Registry::SetUp();
        z = static_cast<TestNode *>(top.addNode(scalarNode("Z"), -1));
        g = top.addSubGraph(-1);
        a = static_cast<TestNode *>(g->addNode(scalarNode("A"), -1));
        b = static_cast<TestNode *>(g->addNode(scalarNode("B"), -1));
        c = static_cast<TestNode *>(g->addNode(scalarNode("C"), -1));
        h = g->addSubGraph(-1);
        n = static_cast<TestNode *>(h->addNode(scalarNode("N"), -1));
        ASSERT_EQ(link(a, b), 0);
        ASSERT_EQ(link(b, c), 0);
        events.heard.clear();
    }

    TestNode *z = nullptr;
    NodeGraph *g = nullptr;
    NodeGraph *h = nullptr;
    TestNode *a = nullptr;
    TestNode *b = nullptr;
    TestNode *c = nullptr;
    TestNode *n = nullptr;
};

} // namespace

// --- Uids and creation by type -------------------------------------------------------------------

TEST_F(Registry, UidsComeFromTheTopLevelCounter)
{
    EXPECT_EQ(top.getUid(), 1);
    EXPECT_EQ(top.getUid(), 2);
    NodeGraph *sub = top.addSubGraph(-1);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->graphUid(), 3);
    EXPECT_EQ(sub->getUid(), 4);
    EXPECT_EQ(top.getUid(), 5);
    sub->setUid(20);
    EXPECT_EQ(top.getUid(), 20);
    EXPECT_EQ(top.graphUid(), 0);
    EXPECT_EQ(top.findNode(0, false), &top);
    EXPECT_EQ(sub->findNode(0, false), nullptr) << "0 names only the top-level graph";
    EXPECT_EQ(top.findNode(3, false), sub);
}

// The types of a tree are its top's, as its uids are: a nested graph with a list of its own, and
// a graph moved in from a tree of other types, create what the top offers and nothing else.
TEST_F(Registry, NodeTypesComeFromTheTopLevelGraph)
{
    QList<const NodeDescriptor *> otherTypes {&TestTypes::other()};
    NodeGraph *sub = top.addSubGraph(-1);
    ASSERT_NE(sub, nullptr);
    static_cast<TestGraph *>(sub)->useDescriptors(&otherTypes);
    EXPECT_EQ(sub->availableNodeList(), &types);
    EXPECT_EQ(sub->availableNode(0), &TestTypes::node());
    EXPECT_NE(sub->addNode(QStringLiteral("test.node"), -1), nullptr);

    TestGraph elsewhere;
    elsewhere.useDescriptors(&otherTypes);
    auto *moved = new TestGraph(&elsewhere);
    elsewhere.addNode(moved, -1);
    EXPECT_EQ(moved->addNode(QStringLiteral("test.node"), -1), nullptr);
    ASSERT_EQ(elsewhere.attach(moved, sub), 0);
    moved->useDescriptors(&otherTypes);
    EXPECT_EQ(moved->availableNodeList(), &types);
    EXPECT_NE(moved->addNode(QStringLiteral("test.node"), -1), nullptr);

    // Taken out of the tree, a graph is a top itself and offers its own list.
    sub->dropNode(moved);
    EXPECT_EQ(moved->availableNodeList(), &otherTypes);
    EXPECT_EQ(moved->addNode(QStringLiteral("test.node"), -1), nullptr);
    delete moved;
}

TEST_F(Registry, AddNodeByTypeNameOrUuid)
{
    Node *byPath = top.addNode(QStringLiteral("test.node"), -1);
    ASSERT_NE(byPath, nullptr);
    EXPECT_EQ(byPath->descriptor(), &TestTypes::node());
    EXPECT_EQ(byPath->graphUid(), 1);

    Node *byUuid = top.addNode(TestTypes::other().uuid.toString(), 7);
    ASSERT_NE(byUuid, nullptr);
    EXPECT_EQ(byUuid->descriptor(), &TestTypes::other());
    EXPECT_EQ(byUuid->graphUid(), 7);
    EXPECT_EQ(byUuid->parentGraph(), &top);

    EXPECT_EQ(top.addNode(QStringLiteral("test.unknown"), -1), nullptr);
    EXPECT_EQ(top.getUid(), 3) << "the failed creation drew uid 2";
    EXPECT_EQ(top.addNode(QStringLiteral("test.nocreate"), -1), nullptr)
        << "a type without create function creates nothing";
    EXPECT_EQ(top.numNodes(), 2);
}

TEST_F(Registry, DescriptorsWithoutCreateFunctionArePassedOver)
{
    const NodeDescriptor fixedTwin(
        QStringLiteral("test.node"), QUuid(), QStringLiteral("Fixed"), QString(), nullptr);
    types.prepend(&fixedTwin);
    Node *created = top.addNode(QStringLiteral("test.node"), -1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->descriptor(), &TestTypes::node());
    EXPECT_EQ(top.availableNode(0), &fixedTwin);
    EXPECT_EQ(top.availableNode(types.size()), nullptr);
    EXPECT_EQ(top.availableNode(-1), nullptr);
}

TEST(NodeGraph, WithoutDescriptorListNothingIsCreatedByType)
{
    TestGraph graph;
    EXPECT_EQ(graph.addNode(QStringLiteral("test.node"), -1), nullptr);
    EXPECT_EQ(graph.availableNode(0), nullptr);
}

TEST(NodeGraph, SubGraphNeedsACreateFunctionThatMakesAGraph)
{
    TestGraph graph;
    graph.type = &TestTypes::graphWithoutCreate();
    EXPECT_EQ(graph.addSubGraph(-1), nullptr);

    const NodeDescriptor makesPlainNodes(QStringLiteral("test.graph.wrong"), QUuid(),
        QStringLiteral("Wrong"), QString(), [](int) -> Node * { return new TestNode(); });
    graph.type = &makesPlainNodes;
    EXPECT_EQ(graph.addSubGraph(-1), nullptr);
    EXPECT_EQ(graph.numNodes(), 0);
}

// --- Adding, removing, clearing ------------------------------------------------------------------

TEST_F(Registry, AddNodeSetsUpTheNodeAndAnnouncesIt)
{
    top.renew();
    ASSERT_FALSE(top.isDirty());
    TestNode *node = scalarNode("N");
    EXPECT_EQ(top.addNode(node, 12), node);
    EXPECT_EQ(node->graphUid(), 12);
    EXPECT_EQ(node->parentGraph(), &top);
    EXPECT_EQ(node->updates, 1);
    EXPECT_TRUE(top.isDirty());
    ASSERT_EQ(events.heard.size(), 1);
    EXPECT_EQ(events.heard[0].node, node);
    EXPECT_EQ(events.heard[0].event, NodeSubscriber::NodeAdded);
    EXPECT_EQ(top.lastNode(), node);
    EXPECT_EQ(top.node(0), node);
    EXPECT_EQ(top.node(1), nullptr);

    EXPECT_EQ(top.addNode(static_cast<Node *>(nullptr), -1), nullptr);
    EXPECT_EQ(top.addNode(&top, -1), nullptr) << "a graph cannot hold itself";
    NodeGraph *sub = top.addSubGraph(-1);
    EXPECT_EQ(sub->addNode(&top, -1), nullptr) << "nor a graph that encloses it";
    EXPECT_EQ(top.parentGraph(), nullptr);
}

TEST_F(NestedGraphs, EventsClimbWithTheInnermostNode)
{
    TestNode *m = static_cast<TestNode *>(h->addNode(scalarNode("M"), -1));
    events.heard.clear();
    ASSERT_EQ(link(n, m), 0);
    ASSERT_EQ(events.heard.size(), 2);
    // Asked on m's input, so m's host reports first.
    EXPECT_EQ(events.heard[0].node, m);
    EXPECT_EQ(events.heard[0].event, NodeSubscriber::NodeConnected);
    EXPECT_EQ(events.heard[1].node, n);
    EXPECT_EQ(events.heard[1].event, NodeSubscriber::NodeConnected);
}

TEST_F(NestedGraphs, RemoveNodeReportsUnlinksAndDeletes)
{
    TestGraph stranger;
    TestNode *outsider = scalarNode("O");
    stranger.addNode(outsider, -1);
    EXPECT_EQ(g->removeNode(outsider), -1);
    EXPECT_EQ(g->removeNode(nullptr), -1);

    EXPECT_EQ(g->removeNode(b), 0);
    EXPECT_EQ(events.events(),
        QList<Event>({NodeSubscriber::NodeRemoved, NodeSubscriber::NodeDisconnected,
            NodeSubscriber::NodeDisconnected, NodeSubscriber::NodeDisconnected,
            NodeSubscriber::NodeDisconnected, NodeSubscriber::NodeDestroyed}));
    EXPECT_EQ(events.heard.first().node, b);
    EXPECT_EQ(events.heard.last().node, b);
    EXPECT_FALSE(a->isConnectedTo(c));
    EXPECT_EQ(a->getTerminal(QStringLiteral("out"))->numConnections(), 0);
    EXPECT_EQ(g->numNodes(), 3);
    EXPECT_FALSE(g->containsNode(b, false));
    // The exposed terminals are refilled at once: all nodes are on level 0 now, so the free
    // outputs of a, c and (through h) n.
    EXPECT_EQ(g->terminalList().size(), 3);
}

// A top-level graph, whose exposed terminals nothing links through, refills them at its next
// renewal: the removed node's terminals are gone from the list at once, and a reader sees the
// list a full refill gives.
TEST_F(NestedGraphs, RemoveNodeFromATopLevelGraphRefillsItsTerminalsAtTheNextRenewal)
{
    top.renew();
    const QList<Terminal *> gone = {z->getTerminal(QStringLiteral("out"))};
    ASSERT_NE(gone.first(), nullptr);
    EXPECT_EQ(top.removeNode(z), 0);
    for (Terminal *t : gone)
        EXPECT_FALSE(top.terminalList().contains(t));
    const int count = top.numTerminals(); // renews
    const QList<Terminal *> renewed = top.terminalList();
    top.fillTerminals();
    EXPECT_EQ(renewed, top.terminalList());
    EXPECT_EQ(count, top.terminalList().size());
}

// In a removal scope a nested graph refills its exposed terminals once, at the scope's end: the
// removed nodes' terminals leave the list at once, a terminal freed by a removal joins it only
// at the end, and then the list is the one a full refill gives; after the scope a removal
// refills at once again.
TEST_F(NestedGraphs, RemovalScopeRefillsANestedGraphsTerminalsOnceAtItsEnd)
{
    g->renew();
    Terminal *aOut = a->getTerminal(QStringLiteral("out"));
    Terminal *bOut = b->getTerminal(QStringLiteral("out"));
    Terminal *cOut = c->getTerminal(QStringLiteral("out"));
    ASSERT_TRUE(g->terminalList().contains(cOut));
    ASSERT_FALSE(g->terminalList().contains(bOut));
    {
        const NodeGraph::RemovalScope removal(g);
        EXPECT_EQ(g->removeNode(c), 0);
        EXPECT_FALSE(g->terminalList().contains(cOut));
        EXPECT_FALSE(g->terminalList().contains(bOut)) << "refilled before the scope's end";
        EXPECT_EQ(g->removeNode(b), 0);
        EXPECT_FALSE(g->terminalList().contains(aOut));
    }
    const QList<Terminal *> atEnd = g->terminalList();
    EXPECT_TRUE(atEnd.contains(aOut));
    g->fillTerminals();
    EXPECT_EQ(atEnd, g->terminalList());

    // Without a scope the refill is at once again.
    EXPECT_EQ(g->removeNode(a), 0);
    const QList<Terminal *> atOnce = g->terminalList();
    g->fillTerminals();
    EXPECT_EQ(atOnce, g->terminalList());
}

TEST_F(NestedGraphs, RemoveNodesKeepsStaticNodesAndTheirSubGraphs)
{
    TestNode *keepTop = static_cast<TestNode *>(top.addNode(scalarNode("K"), -1));
    keepTop->staticNode = true;
    TestNode *keepInner = static_cast<TestNode *>(h->addNode(scalarNode("KI"), -1));
    keepInner->staticNode = true;
    ASSERT_EQ(link(keepTop, keepInner), 0);
    ASSERT_EQ(link(z, keepTop), 0);
    ASSERT_EQ(link(keepInner, a), 0);
    events.heard.clear();

    top.removeNodes(false);
    EXPECT_EQ(top.nodeList(), QList<Node *>({g, keepTop}));
    EXPECT_EQ(g->nodeList(), QList<Node *>({h}));
    EXPECT_EQ(h->nodeList(), QList<Node *>({keepInner}));
    EXPECT_TRUE(keepTop->isConnectedTo(keepInner)) << "links among kept nodes stay";
    EXPECT_EQ(keepTop->getSubNodes(false), QList<Node *>()) << "the link from z is gone";
    EXPECT_EQ(keepInner->getTerminal(QStringLiteral("in"))->numConnections(), 1);
    EXPECT_EQ(keepInner->getTerminal(QStringLiteral("out"))->numConnections(), 0)
        << "the link to a deleted node is gone";
    EXPECT_EQ(events.count(NodeSubscriber::NodeDisconnected), 0) << "links were cut silently";
    EXPECT_EQ(events.count(NodeSubscriber::NodeRemoved), 5); // z, a, b, c, n

    top.removeNodes(true);
    EXPECT_EQ(top.numNodes(), 0);
    EXPECT_EQ(events.count(NodeSubscriber::NodeRemoved), 9); // then keepTop, keepInner, h, g
}

TEST_F(NestedGraphs, UnloadTakesEachNodeOffTheListBeforeDeletingIt)
{
    // A listener that looks at the graph while nodes die must find only living nodes there.
    class Inspector : public NodeSubscriber
    {
    public:
        explicit Inspector(NodeGraph *graph)
            : graph(graph)
        { }
        void notify(Node *, Event event) override
        {
            if (event == NodeDestroyed)
                ++destroyed;
            for (const Node *listed : graph->nodeList()) {
                if (!isAlive(listed))
                    ++deadListed;
            }
        }
        NodeGraph *graph;
        int destroyed = 0;
        int deadListed = 0;
    } inspector(g);
    inspector.subscribe(&top);
    ASSERT_EQ(link(z, a), 0);
    events.heard.clear();

    g->unload();
    EXPECT_EQ(inspector.deadListed, 0);
    EXPECT_EQ(inspector.destroyed, 5); // a, b, c, n, h
    EXPECT_EQ(events.count(NodeSubscriber::NodeRemoved), 1) << "only n, removed as h dies";
    EXPECT_EQ(g->numNodes(), 0);
    EXPECT_EQ(z->getTerminal(QStringLiteral("out"))->numConnections(), 0);
    EXPECT_TRUE(g->terminalList().isEmpty());

    inspector.unsubscribe(&top); // it inspects g, which goes now
    top.unload();
    EXPECT_EQ(top.numNodes(), 0);
    EXPECT_EQ(top.getUid(), 1) << "the counter starts again";
}

TEST(NodeGraph, DestroyingATopLevelGraphCutsLinksSilently)
{
    auto graph = std::make_unique<TestGraph>();
    TestNode *x = scalarNode("X");
    TestNode *y = scalarNode("Y");
    graph->addNode(x, -1);
    graph->addNode(y, -1);
    ASSERT_EQ(link(x, y), 0);
    Recorder events;
    events.subscribe(graph.get());
    graph.reset();
    EXPECT_EQ(events.count(NodeSubscriber::NodeDisconnected), 0);
    EXPECT_EQ(events.count(NodeSubscriber::NodeRemoved), 2);
    EXPECT_EQ(events.count(NodeSubscriber::NodeDestroyed), 3) << "both nodes and the graph";
}

// --- Levels, order, exposed terminals ------------------------------------------------------------

TEST(NodeGraph, EmptyGraph)
{
    TestGraph graph;
    EXPECT_EQ(graph.getLevel(true), 0);
    EXPECT_EQ(graph.getLevel(false), 0);
    EXPECT_EQ(graph.numTerminals(), 0);
    EXPECT_EQ(graph.sortNodes(), nullptr);
    EXPECT_EQ(graph.lastNode(), nullptr);
    EXPECT_EQ(graph.totalNumNodes(), 0);
}

TEST(NodeGraph, SortingPutsFeedersFirstAndUpdatesInThatOrder)
{
    QStringList journal;
    TestGraph graph;
    TestNode *a = scalarNode("A");
    TestNode *b = scalarNode("B");
    TestNode *c = scalarNode("C");
    TestNode *loose = scalarNode("L");
    for (TestNode *node : {c, loose, b, a})
        graph.addNode(node, -1);
    ASSERT_EQ(link(a, b), 0);
    ASSERT_EQ(link(b, c), 0);
    for (TestNode *node : {a, b, c, loose})
        node->journal = &journal;

    EXPECT_EQ(graph.sortNodes(), c);
    EXPECT_EQ(graph.nodeList(), QList<Node *>({loose, a, b, c}))
        << "level 0 nodes keep their order";
    graph.update();
    EXPECT_EQ(journal, QStringList({"update L", "update A", "update B", "update C"}));
    EXPECT_TRUE(LTNodes::nodeLessThan(a, b));
    EXPECT_FALSE(LTNodes::nodeLessThan(b, a));
    EXPECT_TRUE(*a < *c);
}

TEST(NodeGraph, PlaceNodePutsAnOwnNodeAtItsPositionAndTheOthersKeepTheirOrder)
{
    TestGraph graph;
    TestGraph other;
    TestNode *a = scalarNode("A");
    TestNode *b = scalarNode("B");
    TestNode *c = scalarNode("C");
    TestNode *stranger = scalarNode("S");
    for (TestNode *node : {a, b, c})
        graph.addNode(node, -1);
    other.addNode(stranger, -1);

    struct Case
    {
        const char *what;
        Node *node;
        int index;
        QList<Node *> expected;
    };
    const Case cases[] = {
        {"to the front", c, 0, {c, a, b}},
        {"to the middle", c, 1, {a, c, b}},
        {"where it stands", b, 1, {a, b, c}},
        {"past the end: the end", a, 7, {b, c, a}},
        {"before the front: the front", c, -3, {c, a, b}},
        {"another graph's node: nothing", stranger, 0, {a, b, c}},
        {"no node: nothing", nullptr, 0, {a, b, c}},
    };
    for (const Case &test : cases) {
        // From the order they were added in.
        for (int i = 0; i < 3; ++i)
            graph.placeNode(QList<Node *>({a, b, c}).at(i), i);
        ASSERT_EQ(graph.nodeList(), QList<Node *>({a, b, c}));
        graph.placeNode(test.node, test.index);
        EXPECT_EQ(graph.nodeList(), test.expected) << test.what;
        EXPECT_EQ(a->parentGraph(), &graph) << test.what;
    }
    EXPECT_EQ(other.nodeList(), QList<Node *>({stranger}));
}

TEST_F(NestedGraphs, RenewalIsLazyAndDirtinessClimbs)
{
    h->renew();
    g->renew();
    top.renew();
    EXPECT_FALSE(top.isDirty());
    EXPECT_FALSE(g->isDirty());
    EXPECT_FALSE(h->isDirty());
    h->setDirty();
    EXPECT_TRUE(h->isDirty());
    EXPECT_TRUE(g->isDirty());
    EXPECT_TRUE(top.isDirty());
    h->numTerminals();
    EXPECT_FALSE(h->isDirty());
    EXPECT_TRUE(g->isDirty()) << "renewing h leaves the enclosing graphs to their own renewal";

    g->renew();
    top.renew();
    g->disconnectAllTerminals(true);
    EXPECT_TRUE(g->isDirty());
    EXPECT_FALSE(top.isDirty()) << "only the graph itself";
    EXPECT_FALSE(a->isConnectedTo(b)) << "links between inner nodes are cut as well";
}

// A top-level graph that counts the refills of its exposed terminals (one per renewal).
class CountingGraph : public TestGraph
{
public:
    // The virtual bases are the most derived class's to construct.
    CountingGraph()
        : NodePublisher(this)
        , Node(0, QStringLiteral("Graph"), nullptr)
        , TestGraph(nullptr)
    { }
    void fillTerminals() const override
    {
        ++refills;
        TestGraph::fillTerminals();
    }
    mutable int refills = 0;
};

// A graph's renewal renews the graphs inside it on the way (their levels first), before it refills
// its own exposed terminals from theirs: a sub-graph whose list changes then leaves the graph
// renewed once, with the new list. A graph renewed the other way round, inside a sub-graph's
// renewal (a level query of the sub-graph climbs out to a feeder in the graph), read the old list
// and is marked to renew again. In each case the scene holds z and g, g holds a, and a new node d
// joins g (fed by z in two cases): g then exposes d's free output as well as or in place of a's.
TEST(NodeGraph, ASubGraphRenewedOnTheWayLeavesItsGraphRenewedOnce)
{
    struct Case
    {
        const char *what;
        // Whether z feeds d, so that g's levels climb out to z.
        bool zFeedsD;
        // Whether g is renewed first (on its own) or the scene.
        bool subGraphFirst;
        // The scene's renewals by then, and whether it is marked to renew again.
        int refills;
        bool sceneDirtyAfter;
    };
    const Case cases[] = {
        {"scene renewed: g on the way, the scene once", false, false, 1, false},
        {"scene renewed, z feeding d: g on the way, the scene once", true, false, 1, false},
        {"g renewed, z feeding d: the scene inside it, with g's old list", true, true, 1, true},
    };
    QList<const NodeDescriptor *> types {&TestTypes::node(), &TestTypes::graph()};
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        CountingGraph scene;
        scene.useDescriptors(&types);
        Node *z = scene.addNode(scalarNode("Z"), -1);
        NodeGraph *graph = scene.addSubGraph(-1);
        ASSERT_NE(graph, nullptr);
        graph->addNode(scalarNode("A"), -1);
        scene.numTerminals();
        ASSERT_FALSE(scene.isDirty());
        ASSERT_FALSE(graph->isDirty());

        Node *added = graph->addNode(scalarNode("D"), -1);
        if (test.zFeedsD)
            ASSERT_EQ(link(z, added), 0);
        Terminal *addedOut = added->getTerminal(QStringLiteral("out"));
        ASSERT_TRUE(graph->isDirty());
        ASSERT_TRUE(scene.isDirty());
        scene.refills = 0;
        if (test.subGraphFirst)
            graph->renew();
        else
            scene.renew();
        EXPECT_FALSE(graph->isDirty());
        EXPECT_EQ(scene.refills, test.refills);
        EXPECT_EQ(scene.isDirty(), test.sceneDirtyAfter);
        EXPECT_TRUE(graph->terminalList().contains(addedOut));
        EXPECT_EQ(scene.terminalList().contains(addedOut), !test.sceneDirtyAfter)
            << "renewed with g's new list, or else with its old one";
        // Renewed again where it was marked, the scene exposes d's output.
        EXPECT_TRUE(exposed(&scene).contains(addedOut));
        EXPECT_EQ(scene.refills, test.refills + (test.sceneDirtyAfter ? 1 : 0));
        EXPECT_FALSE(scene.isDirty());
    }
}

TEST_F(Registry, ExposedTerminalsAreResultsAndLinksCrossingTheBoundary)
{
    NodeGraph *g = top.addSubGraph(-1);
    TestNode *b = scalarNode("B");
    TestNode *a = scalarNode("A");
    Terminal *spare = a->addOutput(QStringLiteral("spare"), 3);
    g->addNode(b, -1);
    g->addNode(a, -1);
    ASSERT_EQ(link(a, b), 0);
    Terminal *bOut = b->getTerminal(QStringLiteral("out"));
    Terminal *aIn = a->getTerminal(QStringLiteral("in"));

    EXPECT_EQ(exposed(g), QList<Terminal *>({bOut}));
    EXPECT_FALSE(exposed(g).contains(spare)) << "a is not on the highest level";

    TestNode *z = scalarNode("Z");
    top.addNode(z, -1);
    ASSERT_EQ(link(z, a), 0);
    EXPECT_EQ(exposed(g), QList<Terminal *>({aIn, bOut})) << "sorted by level: a before b";
    EXPECT_EQ(g->getTerminal(QStringLiteral("in")), aIn);

    // The graph links like a node, through its exposed terminals.
    TestNode *w = scalarNode("W");
    top.addNode(w, -1);
    EXPECT_EQ(w->connect(QStringLiteral("in"), g, QStringLiteral("out")), 0);
    EXPECT_TRUE(w->isConnectedTo(b));
    EXPECT_EQ(g->getSubNodes(false), QList<Node *>({z}));
    EXPECT_EQ(w->getLevel(true), 3);
}

TEST_F(NestedGraphs, ExposedTerminalsNeverOutliveTheirNodes)
{
    ASSERT_EQ(link(z, a), 0);
    ASSERT_EQ(g->numTerminals(), 2); // a's input and c's output
    ASSERT_EQ(top.numTerminals(), 1); // c's output, through g
    h->dropNode(n);
    g->dropNode(c);
    EXPECT_FALSE(g->terminalList().contains(c->getTerminal(QStringLiteral("out"))));
    delete n;
    delete c;
    EXPECT_EQ(g->numTerminals(), 2) << "a's input and b's free output";
}

// Several nodes at once, as many objects leave a scene: they leave the node list (the others
// keep their order) and the exposed terminals of their graph and of the graph above it before
// either is renewed; they keep their links, are no longer heard through the graph, and nothing
// is deleted or announced as removed.
TEST_F(NestedGraphs, DropNodesTakesSeveralNodesOutTogether)
{
    ASSERT_EQ(link(z, a), 0);
    ASSERT_EQ(g->numTerminals(), 2); // a's input and c's output
    ASSERT_EQ(top.numTerminals(), 1); // c's output, through g
    Terminal *cOut = c->getTerminal(QStringLiteral("out"));
    Terminal *nOut = n->getTerminal(QStringLiteral("out"));
    events.heard.clear();

    // z lies in top, not in g; null and repeats are passed over.
    g->dropNodes({c, nullptr, h, z, c});
    EXPECT_EQ(g->nodeList(), (QList<Node *> {a, b}));
    EXPECT_EQ(top.nodeList(), (QList<Node *> {z, g}));
    EXPECT_EQ(c->parentGraph(), nullptr);
    EXPECT_EQ(h->parentGraph(), nullptr);
    EXPECT_EQ(n->parentGraph(), h) << "the dropped graph keeps its own nodes";
    for (const NodeGraph *graph :
        {static_cast<const NodeGraph *>(g), static_cast<const NodeGraph *>(&top)}) {
        EXPECT_FALSE(graph->terminalList().contains(cOut));
        EXPECT_FALSE(graph->terminalList().contains(nOut));
        EXPECT_TRUE(graph->isDirty());
    }
    EXPECT_TRUE(b->isConnectedTo(c)) << "links stay";
    EXPECT_EQ(events.count(NodeSubscriber::NodeRemoved), 0);
    EXPECT_EQ(events.count(NodeSubscriber::NodeDestroyed), 0);

    events.heard.clear();
    c->sendNotification(NodeSubscriber::ContentChanged);
    n->sendNotification(NodeSubscriber::ContentChanged);
    EXPECT_TRUE(events.heard.isEmpty()) << "g no longer listens to what it dropped";
    EXPECT_EQ(g->numTerminals(), 2) << "a's input and b's free output";
    EXPECT_EQ(top.numTerminals(), 1) << "b's output, through g";

    // Nothing of the list in the graph: nothing changes.
    g->renew();
    top.renew();
    g->dropNodes({z, nullptr});
    EXPECT_FALSE(g->isDirty());
    EXPECT_EQ(g->nodeList(), (QList<Node *> {a, b}));
    delete c;
    delete h;
}

// A top-level graph left empty by a drop (a whole scene taken out) lists none of the terminals it
// exposed from inside before it is renewed.
TEST_F(NestedGraphs, ATopLevelGraphEmptiedByADropExposesNothingFromInside)
{
    top.renew();
    ASSERT_FALSE(top.terminalList().isEmpty());
    top.dropNodes({z, g});
    EXPECT_TRUE(top.nodeList().isEmpty());
    EXPECT_TRUE(top.terminalList().isEmpty());
    EXPECT_EQ(top.numTerminals(), 0);
    EXPECT_EQ(g->parentGraph(), nullptr);
    EXPECT_TRUE(b->isConnectedTo(c)) << "what went keeps its links";
    delete z;
    delete g;
}

// --- Nesting -------------------------------------------------------------------------------------

TEST_F(NestedGraphs, CollapseMovesTheNodeIntoANewSubGraph)
{
    const int uid = c->graphUid();
    NodeGraph *sub = g->collapse(c, 30);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->graphUid(), 30);
    EXPECT_EQ(sub->parentGraph(), g);
    EXPECT_EQ(c->parentGraph(), sub);
    EXPECT_EQ(c->graphUid(), uid);
    EXPECT_TRUE(b->isConnectedTo(c));
    EXPECT_EQ(exposed(sub).size(), 2) << "c's linked input and its free output";
    EXPECT_EQ(g->collapse(z, -1), nullptr) << "z is not in g";
}

TEST_F(NestedGraphs, ExpandMovesTheNodesUpAndDeletesTheSubGraph)
{
    TestGraph stranger;
    EXPECT_EQ(g->expand(&stranger), -1);
    EXPECT_EQ(top.expand(h), -1) << "h is not a node of top";

    const int uid = n->graphUid();
    EXPECT_EQ(g->expand(h), 0);
    EXPECT_EQ(n->parentGraph(), g);
    EXPECT_EQ(n->graphUid(), uid);
    EXPECT_EQ(g->numNodes(), 4);
    EXPECT_EQ(events.count(NodeSubscriber::NodeRemoved), 1);
    EXPECT_EQ(events.count(NodeSubscriber::NodeDestroyed), 1);
    EXPECT_EQ(top.totalNumNodes(), 6);
    n->getTerminal(QStringLiteral("out"))->connect(z->getTerminal(QStringLiteral("in")));
    EXPECT_EQ(events.count(n, NodeSubscriber::NodeConnected), 1) << "g listens to n now";
}

TEST_F(NestedGraphs, AttachRefusesImpossibleTargets)
{
    EXPECT_EQ(g->attach(a, g), -1) << "into its own graph";
    EXPECT_EQ(top.attach(g, g), -1) << "into itself";
    EXPECT_EQ(top.attach(g, h), -1) << "into a graph inside it";
    EXPECT_EQ(g->attach(z, h), -1) << "z is not in g";
    EXPECT_EQ(g->attach(a, nullptr), -1);
    EXPECT_EQ(g->parentGraph(), &top);
    EXPECT_EQ(top.numNodes(), 2);
    EXPECT_EQ(g->numNodes(), 4);
    EXPECT_TRUE(events.heard.isEmpty());
}

TEST_F(NestedGraphs, AttachMovesNodesKeepingUids)
{
    const int uid = a->graphUid();
    EXPECT_EQ(g->attach(a, h), 0);
    EXPECT_EQ(a->parentGraph(), h);
    EXPECT_EQ(a->graphUid(), uid);
    EXPECT_TRUE(a->isConnectedTo(b));
    EXPECT_EQ(events.events(),
        QList<Event>({NodeSubscriber::ParentGraphChanged, NodeSubscriber::NodeAdded}));

    // A list: the refused node does not stop the others.
    EXPECT_EQ(g->attach(QList<Node *>({b, z, c}), h), -1);
    EXPECT_EQ(b->parentGraph(), h);
    EXPECT_EQ(c->parentGraph(), h);
    EXPECT_EQ(z->parentGraph(), &top);
    EXPECT_EQ(g->attach(QList<Node *>(), h), 0);
}

// A scene of twelve plain nodes and a host graph at its end, some of its nodes moved into the
// host one after another as a text embeds objects: the nodes left keep their order, the host lists
// the moved ones in the order they came, uids stay, and once renewed the scene exposes exactly the
// free outputs of what it holds (the host's through it), none of a moved node's twice or stale.
TEST_F(Registry, AttachIntoAGraphOfTheSameTreeKeepsTheOrderOfTheOthers)
{
    QList<Node *> scene;
    for (int i = 0; i < 12; ++i)
        scene.append(top.addNode(scalarNode(QStringLiteral("N%1").arg(i)), -1));
    NodeGraph *host = top.addSubGraph(-1);
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(exposed(&top).size(), 12) << "every free output, all on level 0";

    QList<int> uids;
    for (Node *node : qAsConst(scene))
        uids.append(node->graphUid());
    // The first, one in the middle, the last, and their neighbours in another order.
    const QList<int> moved {0, 6, 11, 5, 1};
    for (int index : moved)
        ASSERT_EQ(top.attach(scene.at(index), host), 0);

    QList<Node *> kept;
    QList<Node *> inHost;
    for (int i = 0; i < scene.size(); ++i) {
        if (!moved.contains(i))
            kept.append(scene.at(i));
        EXPECT_EQ(scene.at(i)->graphUid(), uids.at(i));
    }
    for (int index : moved)
        inHost.append(scene.at(index));
    EXPECT_EQ(top.nodeList(), kept + QList<Node *> {host});
    EXPECT_EQ(host->nodeList(), inHost);

    QList<Terminal *> expected;
    for (Node *node : kept + inHost)
        expected.append(node->getTerminal(QStringLiteral("out")));
    EXPECT_EQ(exposed(&top), expected);
    EXPECT_EQ(exposed(host), expected.mid(kept.size()));
}

// A node moved elsewhere may leave its terminals in the exposed lists of the graphs it stays
// inside until they are renewed, but never in any list once it is deleted, however it moved and
// went. A scene holds outer, outer holds inner, inner holds deeper; another tree holds a graph of
// its own. Each case moves a node M from the scene or from inner, deletes it, and looks for its
// terminals in every graph left, before any renewal.
TEST(NodeGraph, ExposedTerminalsOfAMovedNodeNeverOutliveIt)
{
    enum Removal { FromItsGraph, WithItsGraph, DroppedAndDeleted };
    enum Place { Scene, Outer, Inner, Deeper, OtherTree };
    struct Case
    {
        const char *what;
        Place from;
        Place to;
        Removal removal;
    };
    const Case cases[] = {
        {"scene into inner, removed from inner", Scene, Inner, FromItsGraph},
        {"scene into inner, deleted with inner", Scene, Inner, WithItsGraph},
        {"scene into inner, dropped from inner and deleted", Scene, Inner, DroppedAndDeleted},
        {"inner up into the scene, removed from the scene", Inner, Scene, FromItsGraph},
        {"inner up into outer, removed from outer", Inner, Outer, FromItsGraph},
        {"inner down into deeper, removed from deeper", Inner, Deeper, FromItsGraph},
        {"scene into the other tree, removed there", Scene, OtherTree, FromItsGraph},
        {"inner into the other tree, deleted with its graph there", Inner, OtherTree, WithItsGraph},
    };
    QList<const NodeDescriptor *> types {&TestTypes::node(), &TestTypes::graph()};
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        TestGraph scene;
        scene.useDescriptors(&types);
        TestGraph other;
        other.useDescriptors(&types);
        scene.addNode(scalarNode("Z"), -1);
        NodeGraph *outer = scene.addSubGraph(-1);
        NodeGraph *inner = outer->addSubGraph(-1);
        NodeGraph *deeper = inner->addSubGraph(-1);
        NodeGraph *otherGraph = other.addSubGraph(-1);
        ASSERT_TRUE(outer && inner && deeper && otherGraph);
        deeper->addNode(scalarNode("D"), -1);
        otherGraph->addNode(scalarNode("O"), -1);
        NodeGraph *const places[] = {&scene, outer, inner, deeper, otherGraph};
        Node *moving = places[test.from]->addNode(scalarNode("M"), -1);
        NodeGraph *target = places[test.to];
        // Every graph exposes what it can: the moving node's output among the scene's.
        for (const NodeGraph *graph : {inner, outer, static_cast<NodeGraph *>(&scene)})
            graph->numTerminals();
        Terminal *out = moving->getTerminal(QStringLiteral("out"));
        Terminal *in = moving->getTerminal(QStringLiteral("in"));
        ASSERT_TRUE(scene.terminalList().contains(out));

        ASSERT_EQ(moving->parentGraph()->attach(moving, target), 0);
        ASSERT_EQ(moving->parentGraph(), target);
        QList<const NodeGraph *> left {&scene, outer, inner, deeper, &other, otherGraph};
        switch (test.removal) {
        case FromItsGraph:
            ASSERT_EQ(target->removeNode(moving), 0);
            break;
        case WithItsGraph:
            ASSERT_NE(target->parentGraph(), nullptr);
            // The graph goes with everything inside it.
            for (const NodeGraph *gone : {deeper, target}) {
                if (gone == target || gone->isInsideOf(target))
                    left.removeAll(gone);
            }
            ASSERT_EQ(target->parentGraph()->removeNode(target), 0);
            break;
        case DroppedAndDeleted:
            target->dropNode(moving);
            delete moving;
            break;
        }
        ASSERT_FALSE(isAlive(moving));
        for (const NodeGraph *graph : qAsConst(left)) {
            // Compared as addresses: the terminals are deleted.
            EXPECT_FALSE(graph->terminalList().contains(out)) << "graph " << left.indexOf(graph);
            EXPECT_FALSE(graph->terminalList().contains(in)) << "graph " << left.indexOf(graph);
        }
    }
}

// --- Finding -------------------------------------------------------------------------------------

TEST_F(NestedGraphs, FindingSearchesOwnListFirstThenSubGraphs)
{
    EXPECT_EQ(top.findNode(n->graphUid(), true), n);
    EXPECT_EQ(top.findNode(n->graphUid(), false), nullptr);
    EXPECT_EQ(top.findNode(99, true), nullptr);
    EXPECT_EQ(top.totalNumNodes(), 7);

    c->type = &TestTypes::other();
    QList<Node *> found;
    EXPECT_EQ(top.findNode(QStringLiteral("test.node"), &found, true), 4);
    EXPECT_EQ(found, QList<Node *>({z, a, b, n}));
    EXPECT_EQ(top.findNode(QStringLiteral("test.node"), nullptr, false), 1);
    EXPECT_EQ(top.findNode(TestTypes::graph().uuid.toString(), nullptr, true), 2);
    EXPECT_EQ(top.findFirstNode(TestTypes::other().uuid, true), c);
    EXPECT_EQ(top.findFirstNode(TestTypes::other().uuid, false), nullptr);
    EXPECT_EQ(top.findFirstNode(TestTypes::graph().uuid, true), g);

    Node *first = nullptr;
    Node *second = nullptr;
    EXPECT_TRUE(top.findNodes(n->graphUid(), z->graphUid(), &first, &second, true));
    EXPECT_EQ(first, n);
    EXPECT_EQ(second, z);
    first = second = nullptr;
    EXPECT_FALSE(top.findNodes(a->graphUid(), a->graphUid(), &first, &second, true));
    EXPECT_EQ(first, a);
    first = second = nullptr;
    EXPECT_FALSE(top.findNodes(a->graphUid(), 99, &first, &second, true));

    EXPECT_TRUE(top.containsNode(n, true));
    EXPECT_FALSE(top.containsNode(n, false));
    QList<TestGraph *> graphs;
    top.findNodesWithType(graphs);
    EXPECT_EQ(
        graphs, QList<TestGraph *>({static_cast<TestGraph *>(g), static_cast<TestGraph *>(h)}));
    QList<TestNode *> plain;
    top.findNodesWithType(plain);
    EXPECT_EQ(plain, QList<TestNode *>({z, a, b, c, n}));
}

// The index a load's links look their nodes up in answers as the search of the whole tree does,
// for every pair of the tree's uids and a few that it lacks, after each change of the tree made
// between two look-ups (a node told of a new link may make one), and where two nodes share a uid.
TEST_F(NestedGraphs, TheLinksIndexAnswersAsTheTreeSearchAfterEveryChange)
{
    LTNodes::TreeNodesByUid index(&top);
    const auto agreesWithTheSearch = [this, &index](const char *step) {
        QList<int> uids {0, 99, -1};
        for (int i = 0; i < 200; ++i) {
            if (top.findNode(i, true))
                uids.append(i);
        }
        for (int uid1 : qAsConst(uids)) {
            for (int uid2 : qAsConst(uids)) {
                Node *searched1 = nullptr;
                Node *searched2 = nullptr;
                const bool searched = top.findNodes(uid1, uid2, &searched1, &searched2, true);
                Node *indexed1 = nullptr;
                Node *indexed2 = nullptr;
                const bool indexed = index.find(uid1, uid2, &indexed1, &indexed2);
                const bool sameNodes = indexed1 == searched1 && indexed2 == searched2;
                if (indexed != searched || (searched && !sameNodes)) {
                    ADD_FAILURE() << step << ": uids " << uid1 << " and " << uid2;
                    return;
                }
            }
        }
    };

    agreesWithTheSearch("as set up");
    TestNode *d = static_cast<TestNode *>(h->addNode(scalarNode("D"), -1));
    agreesWithTheSearch("a node added deep inside");
    g->dropNode(b);
    agreesWithTheSearch("a node dropped");
    top.addNode(b, b->graphUid());
    agreesWithTheSearch("the node added again elsewhere");
    ASSERT_EQ(g->removeNode(c), 0);
    agreesWithTheSearch("a node removed and deleted");
    NodeGraph *collapsed = top.collapse(z, -1);
    ASSERT_NE(collapsed, nullptr);
    agreesWithTheSearch("a node collapsed into a new graph");
    ASSERT_EQ(g->expand(h), 0);
    agreesWithTheSearch("a graph expanded");
    g->dropNodes({a, d});
    top.addNode(a, a->graphUid());
    top.addNode(d, d->graphUid());
    agreesWithTheSearch("two nodes dropped together and added again");
    g->removeNodes(true);
    agreesWithTheSearch("a graph emptied");

    // Two nodes of one uid (no load makes them; the index leaves them to the search, which
    // gives the one it meets first).
    Node *twin = top.addNode(scalarNode("Twin"), a->graphUid());
    ASSERT_NE(twin, nullptr);
    agreesWithTheSearch("two nodes share a uid");
    Node *first = nullptr;
    Node *second = nullptr;
    EXPECT_TRUE(index.find(a->graphUid(), d->graphUid(), &first, &second));
    EXPECT_EQ(second, d);
}

// --- Keyframes -----------------------------------------------------------------------------------

TEST(NodeGraphKeyframes, ContainerChecksFramesAndKeepsTheListSorted)
{
    TestGraph graph;
    VAZevir::IParameterContainer *keys = graph.paramContainer();
    ASSERT_EQ(keys->numFrames(), 100);
    EXPECT_EQ(keys->name(), QStringLiteral("graph"));

    struct Step
    {
        const char *what;
        int (*apply)(VAZevir::IParameterContainer *);
        int result;
        QList<int> after;
    };
    const Step steps[] = {
        {"beyond the last frame", [](auto *k) { return k->setKeyframeAt(100); }, -1, {}},
        {"last frame", [](auto *k) { return k->setKeyframeAt(99); }, 0, {99}},
        {"twice", [](auto *k) { return k->setKeyframeAt(99); }, -1, {99}},
        {"negative", [](auto *k) { return k->setKeyframeAt(-1); }, -1, {99}},
        {"inserted in order", [](auto *k) { return k->setKeyframeAt(5); }, 0, {5, 99}},
        {"again", [](auto *k) { return k->setKeyframeAt(7); }, 0, {5, 7, 99}},
        {"move onto itself", [](auto *k) { return k->moveKeyframe(5, 5); }, -1, {5, 7, 99}},
        {"move a non-key", [](auto *k) { return k->moveKeyframe(6, 8); }, -1, {5, 7, 99}},
        {"move beyond the range", [](auto *k) { return k->moveKeyframe(5, 100); }, -1, {5, 7, 99}},
        {"move below the range", [](auto *k) { return k->moveKeyframe(5, -3); }, -1, {5, 7, 99}},
        {"move onto a key merges", [](auto *k) { return k->moveKeyframe(5, 7); }, 0, {7, 99}},
        {"move keeps order", [](auto *k) { return k->moveKeyframe(99, 3); }, 0, {3, 7}},
        {"delete a non-key", [](auto *k) { return k->deleteKeyframe(50); }, -1, {3, 7}},
        {"delete out of range", [](auto *k) { return k->deleteKeyframe(100); }, -1, {3, 7}},
        {"delete", [](auto *k) { return k->deleteKeyframe(3); }, 0, {7}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.apply(keys), step.result);
        EXPECT_EQ(keys->keyframes(), step.after);
    }
    EXPECT_TRUE(keys->isKeyframe(7));
    EXPECT_FALSE(keys->isKeyframe(3));
    keys->removeAllKeyframes();
    EXPECT_TRUE(keys->keyframes().isEmpty());
    EXPECT_EQ(keys->deleteKeyframe(7), -1) << "empty list";
    EXPECT_EQ(keys->moveKeyframe(7, 8), -1) << "empty list";
}

TEST_F(NestedGraphs, KeyframeChangesReachEveryNodeAtAnyDepth)
{
    VAZevir::NumGroupParameter<float> *aValue = a->addValueParameter();
    VAZevir::NumGroupParameter<float> *nValue = n->addValueParameter();
    VAZevir::IParameterContainer *keys = top.paramContainer();

    ASSERT_EQ(keys->setKeyframeAt(10), 0);
    EXPECT_TRUE(aValue->isKeyframe(10));
    EXPECT_TRUE(nValue->isKeyframe(10));
    EXPECT_EQ(g->paramContainer()->keyframes(), QList<int>({10}));
    EXPECT_EQ(h->paramContainer()->keyframes(), QList<int>({10}));

    ASSERT_EQ(keys->moveKeyframe(10, 20), 0);
    EXPECT_EQ(nValue->keyframes(), QList<int>({20}));
    EXPECT_EQ(h->paramContainer()->keyframes(), QList<int>({20}));

    ASSERT_EQ(keys->setCurrentFrame(30), 0);
    EXPECT_EQ(keys->currentFrame(), 30);
    EXPECT_EQ(h->paramContainer()->currentFrame(), 30);
    EXPECT_EQ(nValue->currentFrame(), 30);
    EXPECT_EQ(a->container.currentFrame(), 30);

    ASSERT_EQ(keys->deleteKeyframe(20), 0);
    EXPECT_TRUE(aValue->keyframes().isEmpty());
    EXPECT_TRUE(h->paramContainer()->keyframes().isEmpty());

    keys->setKeyframeAt(40);
    top.removeAllKeyframes();
    EXPECT_TRUE(nValue->keyframes().isEmpty());
    EXPECT_TRUE(g->paramContainer()->keyframes().isEmpty());
    EXPECT_EQ(keys->keyframes(), QList<int>({40})) << "the graph's own list is its container's";
}

// --- Odds and ends -------------------------------------------------------------------------------

TEST(NodeGraphCallbacks, EitherSideMayGoFirst)
{
    const auto store
        = [](const NodeGraph *, const Node *, QDomDocument &, QDomElement &, void *) {};
    const auto load = [](NodeGraph *, Node *, const QDomElement &, void *) {};
    {
        TestGraph graph;
        auto callback = std::make_unique<NodeGraphStoreCallback>(&graph, store, nullptr);
        EXPECT_EQ(callback->graph(), &graph);
        callback.reset(); // the graph must not call back into it when it dies
    }
    auto storeCallback = std::make_unique<NodeGraphStoreCallback>(nullptr, store, nullptr);
    std::unique_ptr<NodeGraphLoadCallback> loadCallback;
    std::unique_ptr<NodeGraphLoadCallback> replaced;
    {
        TestGraph graph;
        storeCallback = std::make_unique<NodeGraphStoreCallback>(&graph, store, nullptr);
        replaced = std::make_unique<NodeGraphLoadCallback>(&graph, load, nullptr);
        loadCallback = std::make_unique<NodeGraphLoadCallback>(&graph, load, nullptr);
        EXPECT_EQ(replaced->graph(), nullptr) << "no longer registered";
    }
    EXPECT_EQ(storeCallback->graph(), nullptr);
    EXPECT_EQ(loadCallback->graph(), nullptr);
    // Destroying the callbacks now must not touch the dead graph.
    storeCallback.reset();
    loadCallback.reset();
    replaced.reset();
}

TEST(NodeGraph, NodesPathMustBeADirectory)
{
    NodeGraph::setNodesPath(QDir::tempPath());
    EXPECT_EQ(TestGraph::nodesPath(), QDir::tempPath());
    NodeGraph::setNodesPath(QDir::tempPath() + QStringLiteral("/no-such-folder-here"));
    EXPECT_TRUE(TestGraph::nodesPath().isEmpty());
}

TEST(NodeGraph, PlainAccessors)
{
    TestGraph graph;
    int object = 0;
    int stack = 0;
    graph.setNGObjectPtr(&object);
    graph.setNGUndoStackPtr(&stack);
    graph.graphAuxData().insert(QStringLiteral("k"), 3);
    EXPECT_EQ(graph.ngObjectPtr(), &object);
    EXPECT_EQ(graph.ngUndoStackPtr(), &stack);
    EXPECT_EQ(graph.graphAuxData().value(QStringLiteral("k")).toInt(), 3);
    EXPECT_EQ(graph.objectPtr(), static_cast<void *>(static_cast<NodeGraph *>(&graph)));
    EXPECT_EQ(graph.toNodeGraph(), &graph);
    EXPECT_EQ(graph.paramContainer()->owner(), static_cast<void *>(static_cast<Node *>(&graph)));
    EXPECT_EQ(graph.enumerateNodes(QDir::tempPath()), 0);
}
