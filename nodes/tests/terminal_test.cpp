/*
 * Checks when two terminals may link, what a link displaces, and which hooks and events run in
 * which order, from single terminals up to whole nodes and the connectNodes helper. Masks drive
 * nearly all of it: a shared bit above bit 0 lets a pair link, while bit 0 in a terminal's own
 * mask lets it hold several links and its absence limits it to one. Tests build terminals with
 * chosen masks, connect or disconnect them, then read link counts, partners and recorded events.
 * Where order matters, nodes and recorders write into one shared journal, usually cleared after
 * the setup links so that it holds just the step under test.
 */
#include "ltn_graphutils.h"
#include "testnodes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NodesTest;
using LTNodes::GraphUtils::connectNodes;

namespace {

using Event = NodeSubscriber::Event;

// Two unlinked nodes, "src" with an output and "dst" with an input, each with a listener.
class TwoNodes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src.objectName = QStringLiteral("src");
        dst.objectName = QStringLiteral("dst");
        src.journal = &journal;
        dst.journal = &journal;
        // The recorders write to the same list as the nodes, so hook entries and event entries
        // land in one sequence and their relative order can be compared.
        srcEvents.journal = &journal;
        dstEvents.journal = &journal;
        srcEvents.subscribe(&src);
        dstEvents.subscribe(&dst);
    }

    // Declared first because the nodes and recorders hold its address: members are destroyed in
    // reverse order, so the list outlives them all.
    QStringList journal;
    TestNode src;
    TestNode dst;
    Recorder srcEvents;
    Recorder dstEvents;
};

} // namespace

// The link rule: (other.in & this.out) | (other.out & this.in) must hold a bit other than bit 0,
// whichever side asks.
TEST(TerminalMasks, LinkRule)
{
    struct Case
    {
        unsigned inMask;
        unsigned outMask;
        bool askOnInput;
        bool links;
    };
    // Each row comes down to one AND, since one terminal gives the input mask and the other the
    // output mask. 6 & 5 = 4 links; 2 & 5 = 0 does not; 1 & 1 = 1 leaves bit 0 alone and is
    // refused; 40 & 9 = 8 links although bit 5 finds no match.
    const Case cases[] = {
        {2, 3, false, true}, // scalar input, scalar output with several links
        {2, 3, true, true}, // the same asked from the input side
        {2, 5, false, false}, // scalar against colour: only bit 0 shared
        {1, 1, false, false}, // bit 0 alone never links
        {1, 1, true, false},
        {6, 4, false, true}, // scalar-or-colour input takes colour
        {6, 5, true, true},
        {16, 17, false, true}, // material
        {8, 9, false, true}, // geometry
        {40, 9, false, true}, // geometry plus bit 5 against geometry
        {32, 9, false, false},
        {0, 3, false, false}, // no input at all
        {0x80000000u, 0x80000001u, false, true}, // the highest kind bit
        {0x80000000u, 0x7fffffffu, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "in " << c.inMask << " out " << c.outMask
                                        << (c.askOnInput ? " asked on input" : ""));
        // Fresh nodes for each row, so no link from an earlier row can affect the counts.
        TestNode a;
        TestNode b;
        Terminal *out = a.addOutput(QStringLiteral("out"), c.outMask);
        Terminal *in = b.addInput(QStringLiteral("in"), c.inMask);
        const int result = c.askOnInput ? in->connect(out) : out->connect(in);
        EXPECT_EQ(result, c.links ? 0 : -1);
        EXPECT_EQ(out->numConnections(), c.links ? 1 : 0);
        EXPECT_EQ(in->numConnections(), c.links ? 1 : 0);
        if (c.links) {
            EXPECT_EQ(out->connectedTo(0), in);
            EXPECT_EQ(in->connectedToHost(0), &a);
        }
    }
}

// In the journal strings, 4 stands for the event that follows connecting and 5, in the disconnect
// test, for the one that follows disconnecting. Changing those event values means changing these
// strings.
TEST_F(TwoNodes, ConnectRunsBothHooksThenSendsFromBothHosts)
{
    Terminal *out = src.addOutput(QStringLiteral("out"), 3);
    Terminal *in = dst.addInput(QStringLiteral("in"), 2);
    ASSERT_EQ(out->connect(in), 0);
    // Hooks before the link, the asking host first; events after it, in the same order.
    EXPECT_EQ(
        journal, QStringList({"onConnect src", "onConnect dst", "event 4 src", "event 4 dst"}));
    EXPECT_EQ(out->connectedToHost(0), &dst);
    EXPECT_EQ(in->connectedToHost(0), &src);
}

TEST_F(TwoNodes, RefusalsChangeNothingAndSendNothing)
{
    Terminal *out = src.addOutput(QStringLiteral("out"), 3);
    Terminal *in = dst.addInput(QStringLiteral("in"), 2);
    // Masks 3 and 2 share bit 1, so the link rule alone would accept this pair; the refusal below
    // comes from both terminals having the same host.
    Terminal *ownIn = src.addInput(QStringLiteral("ownIn"), 2);
    ASSERT_EQ(out->connect(in), 0);
    journal.clear();

    // The input holds one link at most, so a new request would normally drop the old link first.
    // The empty journal shows that a repeated pair is turned away before anything is dropped.
    EXPECT_EQ(out->connect(in), -1) << "the same pair twice";
    EXPECT_EQ(in->connect(out), -1) << "the same pair, asked from the other side";
    EXPECT_EQ(out->connect(ownIn), -1) << "output and input of one node";
    EXPECT_EQ(out->connect(out), -1);
    EXPECT_EQ(out->connect(static_cast<Terminal *>(nullptr)), -1);
    EXPECT_EQ(out->connect(static_cast<Node *>(nullptr), QStringLiteral("in")), -1);
    EXPECT_EQ(out->connect(&dst, QStringLiteral("missing")), -1);
    EXPECT_TRUE(journal.isEmpty()) << journal.join(", ").toStdString();
    EXPECT_EQ(out->numConnections(), 1);
    EXPECT_EQ(in->numConnections(), 1);
}

TEST_F(TwoNodes, ConnectByNameAsksOnTheNamedTerminal)
{
    src.addOutput(QStringLiteral("out"), 3);
    dst.addInput(QStringLiteral("in"), 2);
    // Node-level connect asks on the other node's terminal: its host's hook runs first.
    ASSERT_EQ(src.connect(QStringLiteral("out"), &dst, QStringLiteral("in")), 0);
    // Just the two hook entries are compared here; the events that follow them are left out.
    EXPECT_EQ(journal.mid(0, 2), QStringList({"onConnect dst", "onConnect src"}));
    EXPECT_EQ(src.connect(QStringLiteral("nothing"), &dst, QStringLiteral("in")), -1);
}

TEST_F(TwoNodes, SingleLinkInputDropsItsOldLinkFirst)
{
    TestNode old(QStringLiteral("old"));
    old.journal = &journal;
    Recorder oldEvents;
    oldEvents.subscribe(&old);
    Terminal *oldOut = old.addOutput(QStringLiteral("out"), 3);
    Terminal *out = src.addOutput(QStringLiteral("out"), 3);
    // Mask 2 lacks bit 0, so this input holds a single link. Both outputs have mask 3 and could
    // hold several, which means the input alone forces the replacement.
    Terminal *in = dst.addInput(QStringLiteral("in"), 2);
    ASSERT_EQ(oldOut->connect(in), 0);
    journal.clear();

    ASSERT_EQ(out->connect(in), 0);
    EXPECT_EQ(oldOut->numConnections(), 0);
    EXPECT_EQ(in->numConnections(), 1);
    EXPECT_EQ(in->connectedTo(0), out);
    // This count proves that the old host's hook ran. The index comparison at the end relies on
    // it, because indexOf gives -1 for an absent entry.
    EXPECT_EQ(old.disconnectHooks, 1);
    EXPECT_EQ(oldEvents.count(&old, NodeSubscriber::NodeDisconnected), 1);
    // The old link goes (hooks, events) before the new one is asked for.
    EXPECT_EQ(journal.first(), QStringLiteral("onDisconnect dst"));
    EXPECT_GT(journal.indexOf("onConnect src"), journal.indexOf("onDisconnect old"));
}

// Links keep the order in which they were made, so index 0 is a and index 2 is c. An index outside
// 0 to 2, negative ones included, yields null.
TEST(Terminal, MultiLinkOutputKeepsItsLinks)
{
    TestNode source;
    Terminal *out = source.addOutput(QStringLiteral("out"), 7);
    TestNode a, b, c;
    for (TestNode *n : {&a, &b, &c})
        ASSERT_EQ(out->connect(n->addInput(QStringLiteral("in"), 6)), 0);
    ASSERT_EQ(out->numConnections(), 3);
    EXPECT_EQ(out->connectedToHost(0), &a);
    EXPECT_EQ(out->connectedToHost(2), &c);
    EXPECT_EQ(out->connectedTo(3), nullptr);
    EXPECT_EQ(out->connectedTo(-1), nullptr);
    EXPECT_EQ(out->connectedToHost(3), nullptr);
}

TEST_F(TwoNodes, VetoLeavesNoLinkAndGivesBackDroppedLinks)
{
    // Both sides are single-link terminals holding a link; a veto by either host must leave the
    // two old links in place.
    for (bool vetoByAsker : {true, false}) {
        SCOPED_TRACE(vetoByAsker ? "asking host vetoes" : "partner host vetoes");
        TestNode feeder(QStringLiteral("feeder"));
        TestNode consumer(QStringLiteral("consumer"));
        // Mask 2 on an output, without bit 0, makes it single-link. Linking out to in must
        // therefore drop two links, one at each end, and a veto has to bring both back.
        Terminal *out = src.addOutput(QStringLiteral("single"), 2);
        Terminal *in = dst.addInput(QStringLiteral("in"), 2);
        Terminal *feederOut = feeder.addOutput(QStringLiteral("out"), 3);
        Terminal *consumerIn = consumer.addInput(QStringLiteral("in"), 2);
        ASSERT_EQ(feederOut->connect(in), 0);
        ASSERT_EQ(out->connect(consumerIn), 0);
        // The setup links sent events of their own; clearing them leaves only what the vetoed
        // attempt causes.
        srcEvents.heard.clear();
        dstEvents.heard.clear();

        (vetoByAsker ? src : dst).vetoConnect = true;
        EXPECT_EQ(out->connect(in), -1);
        // Cleared only after the call, so the old links must come back while the veto is still
        // switched on. Left set, src's flag would also refuse the setup link from out to
        // consumerIn in the next pass.
        src.vetoConnect = false;
        dst.vetoConnect = false;

        EXPECT_EQ(out->numConnections(), 1);
        EXPECT_EQ(out->connectedTo(0), consumerIn);
        EXPECT_EQ(in->numConnections(), 1);
        EXPECT_EQ(in->connectedTo(0), feederOut);
        EXPECT_EQ(consumerIn->connectedTo(0), out);
        EXPECT_EQ(feederOut->connectedTo(0), in);
        // Listeners heard the links go and come back, never the vetoed one.
        EXPECT_EQ(srcEvents.events(),
            QList<Event>({NodeSubscriber::NodeDisconnected, NodeSubscriber::NodeConnected}));
        EXPECT_EQ(dstEvents.events(),
            QList<Event>({NodeSubscriber::NodeDisconnected, NodeSubscriber::NodeConnected}));

        // src and dst belong to the fixture and outlive the pass, unlike feeder and consumer.
        // Removing their terminals lets the next pass start with new, unlinked ones under the same
        // names.
        src.removeTerminal(QStringLiteral("single"));
        dst.removeTerminal(QStringLiteral("in"));
    }
}

TEST_F(TwoNodes, VetoWithoutOldLinksSendsNothing)
{
    Terminal *out = src.addOutput(QStringLiteral("out"), 3);
    Terminal *in = dst.addInput(QStringLiteral("in"), 2);
    // The partner vetoes, so the refusal comes after the asking host's hook has had its turn. With
    // no old link to drop or restore, neither listener has anything to hear.
    dst.vetoConnect = true;
    EXPECT_EQ(out->connect(in), -1);
    EXPECT_EQ(out->numConnections() + in->numConnections(), 0);
    EXPECT_TRUE(srcEvents.heard.isEmpty());
    EXPECT_TRUE(dstEvents.heard.isEmpty());
}

TEST_F(TwoNodes, DisconnectRunsHooksWhileLinkedThenSendsEvents)
{
    Terminal *out = src.addOutput(QStringLiteral("out"), 3);
    Terminal *in = dst.addInput(QStringLiteral("in"), 2);
    ASSERT_EQ(out->connect(in), 0);
    journal.clear();

    out->disconnect(in, false);
    EXPECT_EQ(journal,
        QStringList({"onDisconnect src", "onDisconnect dst", "event 5 src", "event 5 dst"}));
    // Each hook counted one link when it ran, which shows that hooks are called before the link is
    // taken apart. Code in a hook can still look up the partner.
    EXPECT_EQ(src.linksSeenByDisconnectHook, 1);
    EXPECT_EQ(dst.linksSeenByDisconnectHook, 1);
    EXPECT_EQ(out->numConnections() + in->numConnections(), 0);

    journal.clear();
    out->disconnect(in, false);
    EXPECT_TRUE(journal.isEmpty()) << "disconnecting an unlinked pair does nothing";
}

TEST_F(TwoNodes, SilentDisconnectCallsNoHookAndSendsNothing)
{
    Terminal *out = src.addOutput(QStringLiteral("out"), 3);
    Terminal *in = dst.addInput(QStringLiteral("in"), 2);
    ASSERT_EQ(out->connect(in), 0);
    journal.clear();

    // Asked from the input this time: the silent form must clear both ends whichever side starts
    // it.
    in->disconnect(out, true);
    EXPECT_EQ(out->numConnections(), 0);
    EXPECT_EQ(in->numConnections(), 0);
    EXPECT_TRUE(journal.isEmpty()) << journal.join(", ").toStdString();
}

TEST(NodeLinks, DisconnectNodeRemovesEveryLinkToIt)
{
    TestNode a, b;
    Terminal *out = a.addOutput(QStringLiteral("out"), 3);
    // One terminal with both an input mask and an output mask. It links to b's output through its
    // input side, 3 & 2 = 2, so a and b are joined in both directions.
    Terminal *both = a.add(QStringLiteral("both"), 2, 3);
    ASSERT_EQ(out->connect(b.addInput(QStringLiteral("in1"), 2)), 0);
    ASSERT_EQ(out->connect(b.addInput(QStringLiteral("in2"), 2)), 0);
    ASSERT_EQ(both->connect(b.addOutput(QStringLiteral("out"), 3)), 0);
    TestNode c;
    ASSERT_EQ(out->connect(c.addInput(QStringLiteral("in"), 2)), 0);
    Recorder bEvents;
    bEvents.subscribe(&b);

    EXPECT_TRUE(a.isConnectedTo(&b));
    EXPECT_TRUE(b.isConnectedTo(&a));
    EXPECT_EQ(a.disconnect(&b), 0);
    EXPECT_FALSE(a.isConnectedTo(&b));
    // One event per link rather than one per call: in1, in2 and the link through "both" make
    // three.
    EXPECT_EQ(bEvents.count(NodeSubscriber::NodeDisconnected), 3);
    EXPECT_TRUE(a.isConnectedTo(&c)) << "links to other nodes stay";
    // No link to b is left, so the second call reports failure instead of quietly succeeding.
    EXPECT_EQ(a.disconnect(&b), -1);
    EXPECT_EQ(a.disconnect(nullptr), -1);
}

TEST(NodeLinks, ConnectedNodesFiltersByMask)
{
    // a has an input fed by u1 and u2, and an output that feeds d.
    TestNode a, u1, u2, d;
    // Bit 0 in mask 7 is what allows two feeders on this input.
    Terminal *in = a.addInput(QStringLiteral("in"), 7);
    Terminal *out = a.addOutput(QStringLiteral("out"), 5);
    ASSERT_EQ(u1.addOutput(QStringLiteral("o"), 3)->connect(in), 0);
    ASSERT_EQ(u2.addOutput(QStringLiteral("o"), 5)->connect(in), 0);
    ASSERT_EQ(out->connect(d.addInput(QStringLiteral("i"), 4)), 0);

    // The first argument selects by input mask and the second by output mask; 0 shuts that side
    // out, and ~0u matches any non-zero mask.
    EXPECT_EQ(a.connectedNodes(~0u, 0), QList<Node *>({&u1, &u2}));
    EXPECT_EQ(a.connectedNodes(0, ~0u), QList<Node *>({&d}));
    EXPECT_EQ(a.connectedNodes(~0u, ~0u), QList<Node *>({&u1, &u2, &d}));
    // u1 is listed although its output mask 3 lacks bit 2, because the filter is tested against
    // a's own input mask: 7 & 4 = 4. With 8 the result is 0 and the list is empty.
    EXPECT_EQ(a.connectedNodes(4, 0), QList<Node *>({&u1, &u2})) << "filter on the terminal masks";
    EXPECT_EQ(a.connectedNodes(8, 0), QList<Node *>());
}

TEST(NodeLinks, ConnectNodeTakesFirstOutputAndFirstAcceptingInput)
{
    TestNode a, b;
    a.addInput(QStringLiteral("in"), 2);
    Terminal *out = a.addOutput(QStringLiteral("out"), 5);
    // This output would fit b's first input, 3 & 2 = 2, but it is not used. The first output is
    // kept and the inputs are tried in turn: 5 & 2 = 0 fails, 5 & 4 = 4 links.
    a.addOutput(QStringLiteral("out2"), 3);
    b.addInput(QStringLiteral("scalar"), 2);
    Terminal *colour = b.addInput(QStringLiteral("colour"), 4);
    EXPECT_EQ(a.connect(&b), 0);
    EXPECT_EQ(out->connectedTo(0), colour);
    EXPECT_EQ(b.connect(&a), -1) << "b has no output";
    EXPECT_EQ(a.connect(static_cast<Node *>(nullptr)), -1);
}

TEST(GraphUtilsConnectNodes, Cases)
{
    // connectNodes(source, target, force) over a source output and target inputs.
    struct Case
    {
        const char *what;
        unsigned out;
        bool outLinked;
        QList<unsigned> ins;
        bool force;
        int expectedInput; // index of the linked input, -1 for refusal
    };
    // In the first row 3 & 4 = 0 skips input 0 and 3 & 2 = 2 picks input 1. In the second, 5 & 3 =
    // 1 is enough to choose input 0, the link rule then refuses it, and the search stops there
    // even though 5 & 4 = 4 would have linked input 1.
    const Case cases[] = {
        {"first input sharing a bit", 3, false, {4, 2}, false, 1},
        {"bit 0 counts for the pair test: the pair is tried and refused", 5, false, {3, 4}, false,
            -1},
        {"linked single-link output passed over", 8, true, {8}, false, -1},
        {"linked single-link output with force", 8, true, {8}, true, 0},
        {"linked multi-link output stays usable", 9, true, {8}, false, 0},
        {"no input", 3, false, {}, false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestNode source, target, earlier;
        Terminal *out = source.addOutput(QStringLiteral("out"), c.out);
        // Mask 8 fits the outputs 8 and 9 used in the rows that need an existing link.
        Terminal *earlierIn = earlier.addInput(QStringLiteral("in"), 8);
        if (c.outLinked) {
            ASSERT_EQ(out->connect(earlierIn), 0);
        }
        QList<Terminal *> ins;
        for (unsigned mask : c.ins)
            ins.append(target.addInput(QStringLiteral("in"), mask));

        const int result = connectNodes(&source, &target, c.force);
        // For a refusal expectedInput is -1, which equals no index, so the loop below then expects
        // every input to be unlinked.
        EXPECT_EQ(result, c.expectedInput >= 0 ? 0 : -1);
        for (int i = 0; i < ins.size(); ++i)
            EXPECT_EQ(ins[i]->numConnections(), i == c.expectedInput ? 1 : 0) << "input " << i;
        if (c.outLinked && c.force) {
            EXPECT_EQ(earlierIn->numConnections(), 0) << "the single-link output lost its link";
        }
    }
}

TEST(GraphUtilsConnectNodes, LinkedSingleLinkInputIsPassedOverUnlessForced)
{
    TestNode source, target, other;
    Terminal *out = source.addOutput(QStringLiteral("out"), 3);
    Terminal *taken = target.addInput(QStringLiteral("taken"), 2);
    Terminal *free = target.addInput(QStringLiteral("free"), 2);
    ASSERT_EQ(other.addOutput(QStringLiteral("o"), 3)->connect(taken), 0);

    ASSERT_EQ(connectNodes(&source, &target, false), 0);
    EXPECT_EQ(free->connectedTo(0), out);
    // Undoes the first link so that the forced call starts with "free" unlinked again.
    out->disconnect(free, true);

    // Force does not look for an unlinked input first: "taken" comes earlier and matches, so it is
    // chosen and its old link dropped even though "free" is available.
    ASSERT_EQ(connectNodes(&source, &target, true), 0);
    EXPECT_EQ(taken->connectedTo(0), out) << "forced: the linked input is replaced";
    EXPECT_FALSE(other.isConnectedTo(&target));
    EXPECT_EQ(connectNodes(nullptr, &target, true), -1);
}
