#include "ltn_graphutils.h"
#include "testnodes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NodesTest;

namespace {

// A node with a single-link input "in" (scalar) and a multi-link output "out" (scalar).
TestNode *scalarNode(const QString &name)
{
    auto *n = new TestNode(name);
    n->addInput(QStringLiteral("in"), 2);
    n->addOutput(QStringLiteral("out"), 3);
    return n;
}

int link(Node *from, Node *to, const QString &input = QStringLiteral("in"))
{
    return from->connect(QStringLiteral("out"), to, input);
}

// The chain A -> B -> C in one top-level graph.
class Chain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = scalarNode("A");
        b = scalarNode("B");
        c = scalarNode("C");
        for (Node *n : {a, b, c})
            graph.addNode(n, -1);
        ASSERT_EQ(link(a, b), 0);
        ASSERT_EQ(link(b, c), 0);
    }

    TestGraph graph;
    TestNode *a = nullptr;
    TestNode *b = nullptr;
    TestNode *c = nullptr;
};

// A feeds B and C, both feed D (whose input holds several links).
class Diamond : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = scalarNode("A");
        b = scalarNode("B");
        c = scalarNode("C");
        d = new TestNode("D");
        d->addInput(QStringLiteral("in"), 3);
        d->addOutput(QStringLiteral("out"), 3);
        for (Node *n : {a, b, c, d})
            graph.addNode(n, -1);
        ASSERT_EQ(link(a, b), 0);
        ASSERT_EQ(link(a, c), 0);
        ASSERT_EQ(link(b, d), 0);
        ASSERT_EQ(link(c, d), 0);
    }

    TestGraph graph;
    TestNode *a = nullptr;
    TestNode *b = nullptr;
    TestNode *c = nullptr;
    TestNode *d = nullptr;
};

// top holds z and the sub-graph g, g holds the chain a -> b -> c and the sub-graph h, h holds n.
class NestedNodes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        z = static_cast<TestNode *>(top.addNode(scalarNode("Z"), -1));
        g = top.addSubGraph(-1);
        a = static_cast<TestNode *>(g->addNode(scalarNode("A"), -1));
        b = static_cast<TestNode *>(g->addNode(scalarNode("B"), -1));
        c = static_cast<TestNode *>(g->addNode(scalarNode("C"), -1));
        h = g->addSubGraph(-1);
        n = static_cast<TestNode *>(h->addNode(scalarNode("N"), -1));
        ASSERT_EQ(link(a, b), 0);
        ASSERT_EQ(link(b, c), 0);
        events.subscribe(&top);
    }

    TestGraph top;
    TestGraph other;
    Recorder events;
    TestNode *z = nullptr;
    NodeGraph *g = nullptr;
    NodeGraph *h = nullptr;
    TestNode *a = nullptr;
    TestNode *b = nullptr;
    TestNode *c = nullptr;
    TestNode *n = nullptr;
};

} // namespace

// --- Identity and terminals ----------------------------------------------------------------------

TEST(Node, NameFallsBackToTheTypeCaption)
{
    TestNode node;
    EXPECT_EQ(node.name(), QStringLiteral("Test Node"));
    node.setName(QStringLiteral("Lamp"));
    EXPECT_EQ(node.name(), QStringLiteral("Lamp"));
    node.setName(QString());
    EXPECT_EQ(node.name(), QStringLiteral("Test Node"));
}

TEST(Node, TerminalBookkeeping)
{
    TestNode node;
    EXPECT_EQ(node.addTerminal(nullptr), -1);
    Terminal *first = node.addInput(QStringLiteral("x"), 2);
    node.addOutput(QStringLiteral("x"), 3);
    EXPECT_EQ(node.numTerminals(), 2);
    EXPECT_EQ(node.getTerminal(QStringLiteral("x")), first) << "duplicate names find the first";
    EXPECT_EQ(node.getTerminal(QStringLiteral("X")), nullptr) << "names are case-sensitive";
    EXPECT_EQ(node.terminal(-1), nullptr);
    EXPECT_EQ(node.terminal(2), nullptr);
    EXPECT_EQ(node.removeTerminal(QStringLiteral("missing")), -1);
    EXPECT_EQ(node.removeTerminal(QStringLiteral("x")), 0);
    EXPECT_EQ(node.numTerminals(), 1);
    EXPECT_EQ(node.terminal(0)->outConnectFlags(), 3u);
}

TEST(Node, RemovingALinkedTerminalTellsThePartner)
{
    std::unique_ptr<TestNode> source(scalarNode("S"));
    std::unique_ptr<TestNode> target(scalarNode("T"));
    ASSERT_EQ(link(source.get(), target.get()), 0);
    Recorder heard;
    heard.subscribe(source.get());

    EXPECT_EQ(target->removeTerminal(QStringLiteral("in")), 0);
    EXPECT_EQ(source->disconnectHooks, 1);
    EXPECT_EQ(heard.count(source.get(), NodeSubscriber::NodeDisconnected), 1);
    EXPECT_EQ(source->getTerminal(QStringLiteral("out"))->numConnections(), 0);
}

TEST(Node, DestructionUnlinksThenReportsDestroyed)
{
    std::unique_ptr<TestNode> partner(scalarNode("P"));
    TestNode *doomed = scalarNode("D");
    ASSERT_EQ(link(partner.get(), doomed), 0);
    auto listener = std::make_unique<Recorder>();
    listener->subscribe(doomed);
    Recorder partnerEvents;
    partnerEvents.subscribe(partner.get());

    delete doomed;
    EXPECT_EQ(partner->disconnectHooks, 1);
    EXPECT_EQ(partnerEvents.count(NodeSubscriber::NodeDisconnected), 1);
    EXPECT_EQ(partner->getTerminal(QStringLiteral("out"))->numConnections(), 0);
    ASSERT_FALSE(listener->heard.isEmpty());
    EXPECT_EQ(listener->heard.last().event, NodeSubscriber::NodeDestroyed);
    EXPECT_EQ(listener->heard.last().node, doomed);
    listener.reset(); // must not touch the destroyed node's publisher
}

// --- Levels --------------------------------------------------------------------------------------

TEST_F(Chain, LevelsCountLinkSteps)
{
    for (bool global : {false, true}) {
        EXPECT_EQ(a->getLevel(global), 0);
        EXPECT_EQ(b->getLevel(global), 1);
        EXPECT_EQ(c->getLevel(global), 2);
    }
}

TEST_F(Chain, LevelIsCurrentRightAfterANewLink)
{
    ASSERT_EQ(c->getLevel(true), 2);
    TestNode *feeder = scalarNode("F");
    graph.addNode(feeder, -1);
    ASSERT_EQ(link(feeder, a), 0);
    // No explicit renewal: the dirty graph renews when asked.
    EXPECT_EQ(a->getLevel(true), 1);
    EXPECT_EQ(c->getLevel(true), 3);
    EXPECT_EQ(c->getLevel(false), 3);
}

TEST_F(NestedNodes, LocalLevelIgnoresLinksFromOutsideTheGraph)
{
    ASSERT_EQ(a->getLevel(true), 0);
    ASSERT_EQ(link(z, a), 0);
    EXPECT_EQ(a->getLevel(true), 1);
    EXPECT_EQ(a->getLevel(false), 0);
    EXPECT_EQ(c->getLevel(true), 3);
    EXPECT_EQ(c->getLevel(false), 2);
    EXPECT_EQ(g->getLevel(true), 1) << "the graph is fed by z";
    EXPECT_EQ(g->getLevel(false), 1);
}

TEST(NodeOutsideGraph, QueriesDoNotNeedAGraph)
{
    std::unique_ptr<TestNode> feeder(scalarNode("F"));
    std::unique_ptr<TestNode> node(scalarNode("N"));
    ASSERT_EQ(link(feeder.get(), node.get()), 0);
    EXPECT_EQ(node->getLevel(true), 1);
    EXPECT_EQ(node->getLevel(false), 0) << "no graph: no feeder is inside it";
    EXPECT_EQ(node->topLevelGraph(), nullptr);
    EXPECT_EQ(node->howDeepIn(nullptr), -1);
    EXPECT_FALSE(node->isInsideOf(nullptr));
}

// --- Upstream queries ----------------------------------------------------------------------------

TEST_F(Diamond, SubNodesKeepRepeats)
{
    EXPECT_EQ(d->getSubNodes(false), QList<Node *>({b, c}));
    EXPECT_EQ(d->getSubNodes(true), QList<Node *>({b, c, a, a}));
    EXPECT_EQ(a->getSubNodes(true), QList<Node *>());
    EXPECT_EQ(d->getLevel(true), 2);
}

TEST(NodeSubTree, LeakingNodesAndTheirFeedersAreNotPrivate)
{
    // A feeds X and Y, B feeds only X, C feeds only A.
    TestGraph graph;
    TestNode *x = new TestNode("X");
    x->addInput(QStringLiteral("in"), 3);
    TestNode *y = scalarNode("Y");
    TestNode *a = scalarNode("A");
    TestNode *b = scalarNode("B");
    TestNode *c = scalarNode("C");
    for (Node *n : {static_cast<Node *>(x), static_cast<Node *>(y), static_cast<Node *>(a),
             static_cast<Node *>(b), static_cast<Node *>(c)})
        graph.addNode(n, -1);
    ASSERT_EQ(link(a, x), 0);
    ASSERT_EQ(link(b, x), 0);
    ASSERT_EQ(link(a, y), 0);
    ASSERT_EQ(link(c, a), 0);

    EXPECT_EQ(x->getSubTree(), QList<Node *>({b}));
    EXPECT_EQ(y->getSubTree(), QList<Node *>()) << "A also feeds X, and C feeds A";
    EXPECT_EQ(a->getSubTree(), QList<Node *>({c}));
}

TEST_F(Diamond, SubTreeListsEachPrivateNodeOnce)
{
    EXPECT_EQ(d->getSubTree(), QList<Node *>({b, c, a}));
    // With an extra consumer of A, only B and C stay private to D.
    TestNode *e = scalarNode("E");
    graph.addNode(e, -1);
    ASSERT_EQ(link(a, e), 0);
    EXPECT_EQ(d->getSubTree(), QList<Node *>({b, c}));
}

TEST(NodeNearest, LooksThroughNodesWhoseOutputDoesNotMatch)
{
    // geometry (8) -> mesh modifier (in 8, out 4) -> consumer (in 6); a second, colour feeder.
    TestNode geometry("G"), modifier("M"), colour("K"), consumer("C");
    Terminal *geometryOut = geometry.addOutput(QStringLiteral("out"), 9);
    Terminal *modifierIn = modifier.addInput(QStringLiteral("in"), 8);
    Terminal *modifierOut = modifier.addOutput(QStringLiteral("out"), 5);
    Terminal *colourOut = colour.addOutput(QStringLiteral("out"), 5);
    Terminal *in = consumer.addInput(QStringLiteral("in"), 7);
    ASSERT_EQ(geometryOut->connect(modifierIn), 0);
    ASSERT_EQ(modifierOut->connect(in), 0);
    ASSERT_EQ(colourOut->connect(in), 0);
    geometry.type = &TestTypes::other();

    EXPECT_EQ(consumer.getNearestNode(4), QList<Node *>({&modifier, &colour}));
    EXPECT_EQ(consumer.getNearestNode(8), QList<Node *>({&geometry}));
    EXPECT_EQ(consumer.getNearestNode(16), QList<Node *>());
    EXPECT_EQ(consumer.getNearestNode(QStringLiteral("test.other")), QList<Node *>({&geometry}));
    EXPECT_EQ(
        consumer.getNearestNode(TestTypes::other().uuid.toString()), QList<Node *>({&geometry}));
    EXPECT_EQ(
        consumer.getNearestNode(QStringLiteral("test.node")), QList<Node *>({&modifier, &colour}));
    EXPECT_EQ(consumer.getNearestNode(QStringLiteral("test.none")), QList<Node *>());
}

// --- Place in the tree ---------------------------------------------------------------------------

TEST_F(NestedNodes, DepthAndContainment)
{
    EXPECT_EQ(n->howDeepIn(h), 1);
    EXPECT_EQ(n->howDeepIn(g), 2);
    EXPECT_EQ(n->howDeepIn(&top), 3);
    EXPECT_EQ(n->howDeepIn(&other), -1);
    EXPECT_EQ(h->howDeepIn(h), 0);
    EXPECT_TRUE(n->isInsideOf(h));
    EXPECT_TRUE(h->isInsideOf(h));
    EXPECT_FALSE(g->isInsideOf(h));
    EXPECT_EQ(n->topLevelGraph(), &top);
    EXPECT_EQ(top.topLevelGraph(), &top);

    EXPECT_TRUE(n->isInList({n}));
    EXPECT_TRUE(n->isInList({z, g}));
    EXPECT_TRUE(n->isInList({&top}));
    EXPECT_FALSE(n->isInList({z, a, &other}));
    EXPECT_FALSE(z->isInList({g}));
}

TEST_F(NestedNodes, MoveIntoTheCurrentGraphDoesNothing)
{
    events.heard.clear();
    const int uid = a->graphUid();
    EXPECT_EQ(a->move(g, false), 0);
    EXPECT_EQ(a->parentGraph(), g);
    EXPECT_EQ(a->graphUid(), uid);
    EXPECT_TRUE(events.heard.isEmpty());
}

TEST_F(NestedNodes, MoveDropsAndAddsWithTheUidAsked)
{
    events.heard.clear();
    const int uid = a->graphUid();
    EXPECT_EQ(a->move(&top, true), 0);
    EXPECT_EQ(a->parentGraph(), &top);
    EXPECT_EQ(a->graphUid(), uid);
    EXPECT_TRUE(top.containsNode(a, false));
    EXPECT_FALSE(g->containsNode(a, false));
    EXPECT_EQ(events.events(),
        QList<NodeSubscriber::Event>(
            {NodeSubscriber::ParentGraphChanged, NodeSubscriber::NodeAdded}));
    EXPECT_EQ(a->getSubNodes(false), QList<Node *>()) << "links are kept, a had none upstream";
    EXPECT_TRUE(a->isConnectedTo(b));

    EXPECT_EQ(b->move(h, false), 0);
    EXPECT_NE(b->graphUid(), uid);
    EXPECT_GT(b->graphUid(), n->graphUid()) << "a new uid from the top-level counter";
}

TEST_F(NestedNodes, MoveRefusesTargetsThatCannotHoldTheNode)
{
    EXPECT_EQ(g->move(h, true), -1) << "a graph into its own sub-graph";
    EXPECT_EQ(g->parentGraph(), &top);
    EXPECT_EQ(a->move(nullptr, true), -1);
    EXPECT_EQ(a->parentGraph(), g);
}

TEST_F(NestedNodes, MoveAddsANodeThatIsInNoGraph)
{
    auto *loose = scalarNode("L");
    events.heard.clear();
    EXPECT_EQ(loose->move(h, false), 0);
    EXPECT_EQ(loose->parentGraph(), h);
    EXPECT_EQ(events.events(), QList<NodeSubscriber::Event>({NodeSubscriber::NodeAdded}));
}

// --- Downstream invalidation ---------------------------------------------------------------------

TEST_F(Chain, InvalidationRunsDownstream)
{
    for (TestNode *node : {a, b, c})
        node->invalidations = 0;
    b->notifyOutputNodes();
    EXPECT_EQ(a->invalidations, 0);
    EXPECT_EQ(b->invalidations, 1);
    EXPECT_EQ(c->invalidations, 1);

    // A parameter change of a reaches every node behind it.
    VAZevir::NumGroupParameter<float> *value = a->addValueParameter();
    for (TestNode *node : {a, b, c})
        node->invalidations = 0;
    ASSERT_EQ(value->setValue(5.0f, 0), 1);
    EXPECT_EQ(b->invalidations, 1);
    EXPECT_EQ(c->invalidations, 1);

    // So does a new input link of a; an output link of c invalidates nobody.
    for (TestNode *node : {a, b, c})
        node->invalidations = 0;
    TestNode *feeder = scalarNode("F");
    graph.addNode(feeder, -1);
    ASSERT_EQ(link(feeder, a), 0);
    EXPECT_EQ(c->invalidations, 1);
    EXPECT_EQ(feeder->invalidations, 0);
}

TEST_F(Diamond, InvalidationReachesTheJoinOncePerPath)
{
    for (TestNode *node : {a, b, c, d})
        node->invalidations = 0;
    a->notifyOutputNodes();
    EXPECT_EQ(b->invalidations, 1);
    EXPECT_EQ(c->invalidations, 1);
    EXPECT_EQ(d->invalidations, 2);
}

// --- Cycles --------------------------------------------------------------------------------------

// P -> Q -> R -> P, with S feeding P from outside the loop and T fed by R.
class Cycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"P", "Q", "R", "S", "T"}) {
            TestNode *node = new TestNode(name);
            node->addInput(QStringLiteral("in"), 3);
            node->addOutput(QStringLiteral("out"), 3);
            graph.addNode(node, -1);
            nodes.append(node);
        }
        p = nodes[0], q = nodes[1], r = nodes[2], s = nodes[3], t = nodes[4];
        ASSERT_EQ(link(p, q), 0);
        ASSERT_EQ(link(q, r), 0);
        ASSERT_EQ(link(r, p), 0) << "links that close a cycle are not refused";
        ASSERT_EQ(link(s, p), 0);
        ASSERT_EQ(link(r, t), 0);
    }

    TestGraph graph;
    QList<TestNode *> nodes;
    TestNode *p, *q, *r, *s, *t;
};

TEST_F(Cycle, UpstreamQueriesEnd)
{
    // Feeders of P are R and S; R's are Q, Q's are P, which is on the path and not walked again.
    EXPECT_EQ(p->getSubNodes(true), QList<Node *>({r, s, q, p}));
    // R feeds T, so R and everything upstream of it (the whole loop and S) is not private.
    EXPECT_EQ(p->getSubTree(), QList<Node *>());
    EXPECT_EQ(p->getNearestNode(4), QList<Node *>());
    EXPECT_EQ(p->getNearestNode(2), QList<Node *>({r, s}));
    EXPECT_EQ(t->getNearestNode(QStringLiteral("test.none")), QList<Node *>());
    EXPECT_TRUE(t->isInList({&graph}));
}

TEST_F(Cycle, LevelsAndRenewalEnd)
{
    for (bool global : {false, true}) {
        for (TestNode *node : nodes)
            EXPECT_GE(node->getLevel(global), 0);
    }
    EXPECT_EQ(s->getLevel(true), 0);
    EXPECT_EQ(t->getLevel(true), r->getLevel(true) + 1);
    graph.setDirty();
    EXPECT_NE(graph.sortNodes(), nullptr);
    EXPECT_EQ(graph.numNodes(), 5);
    graph.update();
}

TEST_F(Cycle, InvalidationVisitsEachNodeOfTheLoop)
{
    for (TestNode *node : nodes)
        node->invalidations = 0;
    s->notifyOutputNodes();
    EXPECT_EQ(p->invalidations, 1);
    EXPECT_EQ(q->invalidations, 1);
    EXPECT_EQ(r->invalidations, 1);
    EXPECT_EQ(t->invalidations, 1);
}

TEST_F(Cycle, PrivateTreeNeverHoldsTheNodeItself)
{
    ASSERT_EQ(r->disconnect(t), 0);
    EXPECT_EQ(p->getSubTree(), QList<Node *>({r, s, q}));
    EXPECT_EQ(LTNodes::GraphUtils::deleteNodeInFrontOf(p, true), 0);
    EXPECT_TRUE(graph.containsNode(p, false));
    EXPECT_TRUE(graph.containsNode(t, false));
    EXPECT_EQ(graph.numNodes(), 2);
}

// --- Swap ----------------------------------------------------------------------------------------

// In the graph: A -> X -> B and X -> B2 (X's output holds several links); X also has an output
// "extra" feeding E. Outside any graph: W -> Y, the replacement, which has "in" and "out" only.
class Swap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = scalarNode("A");
        x = scalarNode("X");
        xExtra = x->addOutput(QStringLiteral("extra"), 3);
        b = scalarNode("B");
        b2 = scalarNode("B2");
        e = scalarNode("E");
        for (Node *node : {a, x, b, b2, e})
            graph.addNode(node, -1);
        ASSERT_EQ(link(a, x), 0);
        ASSERT_EQ(link(x, b), 0);
        ASSERT_EQ(link(x, b2), 0);
        ASSERT_EQ(xExtra->connect(e->getTerminal(QStringLiteral("in"))), 0);
        w = scalarNode("W");
        y = scalarNode("Y");
        y->setGraphUid(40);
        w->setGraphUid(41);
        ASSERT_EQ(link(w, y), 0);
    }

    TestGraph graph;
    TestNode *a, *x, *b, *b2, *e, *w, *y;
    Terminal *xExtra;
};

TEST_F(Swap, ReplacementTakesTheOutputsAndJoinsTheGraph)
{
    const QList<Node *> unused = x->swap(y, false);
    EXPECT_EQ(unused, QList<Node *>({a, x}));

    EXPECT_TRUE(y->isConnectedTo(b));
    EXPECT_TRUE(y->isConnectedTo(b2));
    EXPECT_FALSE(x->isConnectedTo(b));
    // The replacement lacks "extra": that terminal is passed over and keeps its link.
    EXPECT_EQ(xExtra->connectedToHost(0), e);
    // Inputs move only when asked for all terminals.
    EXPECT_TRUE(x->isConnectedTo(a));
    EXPECT_FALSE(y->isConnectedTo(a));

    EXPECT_EQ(y->parentGraph(), &graph);
    EXPECT_EQ(w->parentGraph(), &graph);
    EXPECT_EQ(y->graphUid(), 40);
    EXPECT_EQ(w->graphUid(), 41);
    EXPECT_TRUE(w->isConnectedTo(y));
}

TEST_F(Swap, AllTerminalsSkipTerminalsTheReplacementAlreadyUses)
{
    x->swap(y, true);
    // y's input is fed by W already, so X's input keeps A.
    EXPECT_TRUE(x->isConnectedTo(a));
    EXPECT_FALSE(y->isConnectedTo(a));
    EXPECT_TRUE(y->isConnectedTo(b2));
}

TEST_F(Swap, AllTerminalsMoveFreeInputsToo)
{
    w->disconnect(y);
    const QList<Node *> unused = x->swap(y, true);
    EXPECT_TRUE(y->isConnectedTo(a));
    EXPECT_FALSE(x->isConnectedTo(a));
    EXPECT_EQ(unused, QList<Node *>({x})) << "A now feeds Y: it is no private input of X";
    delete w;
}

// --- Deleting the inputs in front of a node ------------------------------------------------------

// A -> B -> X, C -> X, D -> X and D -> Y: B and C feed X directly and privately, A through B,
// D is shared.
class InFront : public ::testing::Test
{
protected:
    void SetUp() override
    {
        x = new TestNode("X");
        x->addInput(QStringLiteral("in"), 3);
        a = scalarNode("A");
        b = scalarNode("B");
        c = scalarNode("C");
        d = scalarNode("D");
        y = scalarNode("Y");
        for (Node *node : {x, a, b, c, d, y})
            graph.addNode(node, -1);
        ASSERT_EQ(link(a, b), 0);
        ASSERT_EQ(link(b, x), 0);
        ASSERT_EQ(link(c, x), 0);
        ASSERT_EQ(link(d, x), 0);
        ASSERT_EQ(link(d, y), 0);
        events.subscribe(&graph);
    }

    QSet<Node *> nodeSet() const
    {
        return QSet<Node *>(graph.nodeList().cbegin(), graph.nodeList().cend());
    }

    TestGraph graph;
    Recorder events;
    TestNode *x, *a, *b, *c, *d, *y;
};

TEST_F(InFront, OnlyDirectPrivateInputsGoByDefault)
{
    EXPECT_EQ(LTNodes::GraphUtils::deleteNodeInFrontOf(x, false), 0);
    EXPECT_EQ(nodeSet(), QSet<Node *>({x, a, d, y}));
    EXPECT_EQ(events.count(NodeSubscriber::NodeRemoved), 2);
}

TEST_F(InFront, AllPrivateInputsGoWhenAsked)
{
    EXPECT_EQ(LTNodes::GraphUtils::deleteNodeInFrontOf(x, true), 0);
    EXPECT_EQ(nodeSet(), QSet<Node *>({x, d, y}));
    EXPECT_EQ(LTNodes::GraphUtils::deleteNodeInFrontOf(nullptr, true), -1);
}
