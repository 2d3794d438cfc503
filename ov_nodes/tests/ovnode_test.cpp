/*
 * Checks the scene node base class through small test nodes: the capabilities it reports, its
 * parent graph, its terminals, the walk to its top nodes and the lifetime of its shared drawer
 * data. Tests build little graphs by linking an "out" terminal to an "in" terminal, then compare
 * the pointers and lists that come back. Terminal masks matter throughout, since they decide
 * whether an output counts as geometry. The deletion counter is shared by the whole process, so
 * the test that reads it resets it first.
 */
#include "ovtestnodes.h"

#include "lton_drawershareddata.h"
#include "lton_ovnode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace OVNodesTest;

namespace {

// A graph of another kind than the 3D graph.
class PlainGraph : public LTNodes::NodeGraph
{
public:
    // NodePublisher and Node are virtual bases, so this most derived class has to initialise them
    // itself; initialisers given for them in NodeGraph are ignored here.
    PlainGraph()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("Graph"), nullptr)
        , LTNodes::NodeGraph(nullptr)
    { }
    const LTNodes::NodeDescriptor *descriptor() const override { return &testNodeType(); }
};

// A terminal that is not a 3D terminal.
LTNodes::Terminal *plainOutput(LTNodes::Node *host, unsigned mask)
{
    auto *t = new LTNodes::Terminal(host, QStringLiteral("plain"), 0, mask, VAZevir::HelpItem());
    host->addTerminal(t);
    return t;
}

// Owns the nodes of a test.
class Nodes
{
public:
    // The returned pointer is borrowed and stays valid as more nodes are added: a growing vector
    // moves the unique_ptrs, not the nodes they own.
    TestNode *geometry(const char *name)
    {
        m_nodes.emplace_back(geometryNode(QLatin1String(name)));
        return m_nodes.back().get();
    }

private:
    std::vector<std::unique_ptr<TestNode>> m_nodes;
};

int deletedSharedData = 0;

class CountedSharedData : public LTOVNodes::DrawerSharedDataInstance
{
public:
    // Runs also when the data is deleted through a base pointer, as the base destructor is
    // virtual.
    ~CountedSharedData() override { ++deletedSharedData; }
};

} // namespace

TEST(SceneNode, APlainNodeHasNoCapabilities)
{
    TestNode node;
    // The const and the non-const conversion operators are separate overloads, so each is reached
    // through its own reference.
    OVNode &n = node;
    const OVNode &c = node;
    EXPECT_EQ(static_cast<LTTracer::BaseGeometricNode *>(n), nullptr);
    EXPECT_EQ(static_cast<const LTTracer::BaseGeometricNode *>(c), nullptr);
    EXPECT_EQ(static_cast<LTTracer::BaseGeometricPrimitive *>(n), nullptr);
    EXPECT_EQ(static_cast<const LTTracer::BaseGeometricPrimitive *>(c), nullptr);
    EXPECT_EQ(static_cast<LTTracer::MaterialProvider *>(n), nullptr);
    EXPECT_EQ(static_cast<const LTTracer::MaterialProvider *>(c), nullptr);
    EXPECT_EQ(static_cast<LTTracer::BaseMaterial *>(n), nullptr);
    EXPECT_EQ(static_cast<const LTTracer::BaseMaterial *>(c), nullptr);
    EXPECT_EQ(static_cast<LTOVNodes::MeshNode *>(n), nullptr);
    EXPECT_EQ(static_cast<const LTOVNodes::MeshNode *>(c), nullptr);
    EXPECT_EQ(static_cast<LTOVNodes::NodeMeshEditor *>(n), nullptr);
    EXPECT_EQ(static_cast<const LTOVNodes::NodeMeshEditor *>(c), nullptr);
    EXPECT_EQ(c.toBase1DGenerator(), nullptr);
    EXPECT_EQ(c.toBase3DGenerator(), nullptr);
    // The qualified call skips TestNode's counting override and reaches the base implementation.
    EXPECT_EQ(n.OVNode::onTraceStart(), 0);
    n.OVNode::onTraceStop();
    EXPECT_EQ(n.transPathsUpdated(), 0);
    EXPECT_EQ(c.sharedDrawerData(), nullptr);
    EXPECT_EQ(c.parentGraph(), nullptr);
}

TEST(SceneNode, TheParentGraphOnlyAsA3DGraph)
{
    OVNodeGraph graph(nullptr, nullptr);
    auto *inScene = new TestNode();
    graph.addNode(inScene, -1);
    EXPECT_EQ(inScene->parentGraph(), &graph);

    PlainGraph plain;
    auto *elsewhere = new TestNode();
    plain.addNode(elsewhere, -1);
    // The link to the plain graph does exist; only the scene node's own parentGraph() hides it by
    // returning null.
    EXPECT_EQ(elsewhere->LTNodes::Node::parentGraph(), &plain);
    EXPECT_EQ(elsewhere->parentGraph(), nullptr);
}

TEST(SceneNode, TerminalsKeepTheirCreationOrderAndMasks)
{
    TestNode node;
    OVTerminal *in = node.addTerminal(QStringLiteral("in"), 6, 0, VAZevir::HelpItem());
    OVTerminal *out = node.addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    EXPECT_EQ(node.terminal(0), in);
    EXPECT_EQ(node.terminal(1), out);
    EXPECT_EQ(in->hostNode(), &node);
    EXPECT_EQ(in->inConnectFlags(), 6u);
    EXPECT_EQ(out->outConnectFlags(), 9u);
    EXPECT_EQ(node.getTerminal(QStringLiteral("out")), out);
}

TEST(SceneNode, ConnectedToGivesOnly3DTerminalsInRange)
{
    TestNode a;
    TestNode b;
    TestNode c;
    OVTerminal *in = a.input(QStringLiteral("in"), 9);
    OVTerminal *out = b.output(QStringLiteral("out"), 9);
    LTNodes::Terminal *plain = plainOutput(&c, 9);
    ASSERT_EQ(in->connect(out), 0);
    ASSERT_EQ(in->connect(plain), 0);
    EXPECT_EQ(in->numConnections(), 2);
    EXPECT_EQ(in->connectedTo(0), out);
    // The plain terminal still counts as a connection, so a loop up to numConnections() must
    // expect null in between.
    EXPECT_EQ(in->connectedTo(1), nullptr);
    EXPECT_EQ(in->LTNodes::Terminal::connectedTo(1), plain);
    EXPECT_EQ(in->connectedTo(-1), nullptr);
    EXPECT_EQ(in->connectedTo(2), nullptr);
    EXPECT_EQ(in->toBase1DGenerator(), nullptr);
    EXPECT_EQ(in->toBase3DGenerator(), nullptr);
}

// --- Top nodes -----------------------------------------------------------------------------------

TEST(SceneNode, AnUnlinkedGeometryOutputMakesTheNodeItsOwnTop)
{
    Nodes nodes;
    TestNode *shape = nodes.geometry("shape");
    EXPECT_EQ(shape->getTopNodes(), QList<OVNode *>({shape}));

    // A node without geometry outputs has no top.
    TestNode material;
    // Mask 7 does not make a geometry output, unlike the 9 that geometryNode() uses.
    material.output(QStringLiteral("out"), 7);
    EXPECT_TRUE(material.getTopNodes().isEmpty());
}

TEST(SceneNode, TopNodesFollowTheChainsUpward)
{
    // shape -> transform -> top1 and shape -> top2: the tops in terminal and link order.
    Nodes nodes;
    TestNode *shape = nodes.geometry("shape");
    TestNode *transform = nodes.geometry("transform");
    TestNode *top1 = nodes.geometry("top1");
    TestNode *top2 = nodes.geometry("top2");
    ASSERT_EQ(linkGeometry(shape, transform), 0);
    ASSERT_EQ(linkGeometry(transform, top1), 0);
    ASSERT_EQ(linkGeometry(shape, top2), 0);
    // The first link of shape leads through transform to top1, whose own output is free; the
    // second leads straight to top2.
    EXPECT_EQ(shape->getTopNodes(), QList<OVNode *>({top1, top2}));
    EXPECT_EQ(transform->getTopNodes(), QList<OVNode *>({top1}));

    // A chain reached twice is listed twice.
    TestNode *join = nodes.geometry("join");
    join->input(QStringLiteral("second"), 8);
    ASSERT_EQ(top1->connect(QStringLiteral("out"), join, QStringLiteral("in")), 0);
    ASSERT_EQ(top2->connect(QStringLiteral("out"), join, QStringLiteral("second")), 0);
    // Both top1 and top2 now lead on to join, so neither is a top any more and join appears once
    // for each path.
    EXPECT_EQ(shape->getTopNodes(), QList<OVNode *>({join, join}));
}

TEST(SceneNode, ALoopOfLinksEndsTheWalk)
{
    // a -> b -> a, where b also has a free geometry output: a crafted file may hold such a loop.
    Nodes nodes;
    TestNode *a = nodes.geometry("a");
    TestNode *b = nodes.geometry("b");
    b->output(QStringLiteral("free"), 8);
    ASSERT_EQ(linkGeometry(a, b), 0);
    ASSERT_EQ(linkGeometry(b, a), 0);
    // From a the walk reaches b; b's "out" leads back to a and adds nothing, while its unlinked
    // "free" output makes b a top, listed once.
    EXPECT_EQ(a->getTopNodes(), QList<OVNode *>({b}));
    EXPECT_EQ(b->getTopNodes(), QList<OVNode *>({b}));
}

// --- Shared drawer data --------------------------------------------------------------------------

TEST(SceneNode, TheNodeOwnsItsSharedDrawerData)
{
    deletedSharedData = 0;
    {
        // Destroyed at the closing brace without ever having been given shared data.
        TestNode untouched;
    }
    EXPECT_EQ(deletedSharedData, 0);

    auto node = std::make_unique<TestNode>();
    auto handle
        = LTOVNodes::DrawerSingleton::instance().getSharedData<CountedSharedData>(node.get());
    ASSERT_NE(handle.data(), nullptr);
    EXPECT_EQ(node->sharedDrawerData(), handle.data());
    // The handle is still in scope here, yet the data is deleted: a handle does not keep it alive,
    // so its pointer must not be used after the node is gone.
    node.reset();
    EXPECT_EQ(deletedSharedData, 1);
}
