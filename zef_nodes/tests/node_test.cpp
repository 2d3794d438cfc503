#include "zeftestnodes.h"
#include "zeftestsupport.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>

#include <functional>
#include <memory>

using namespace ZefTest;
using LTZEFNodes::ZEFNodeGraph;

namespace {

// Records the events a node sends.
class EventLog : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *, Event event) override { events.append(event); }
    QList<Event> events;
};

} // namespace

// What a one-in, one-out node does with the kind of data behind its input: colour wins, a grey
// source narrows to grey, a terminal's own signal counts before its node's, and nothing behind the
// link refuses it.
TEST(BaseGeneratorNodeLinks, TheInputNarrowsTheOutputToWhatFeedsIt)
{
    struct Case
    {
        const char *name;
        std::function<LTZEFNodes::ZEFNode *(ZEFNodeGraph &)> feeder;
        const char *feederTerminal;
        int result;
        unsigned outBits;
        bool grey;
        bool colour;
    };
    const Case cases[] = {
        {"colour only",
            [](ZEFNodeGraph &g) { return g.addNode(new ColourNode("c", 0x102030), -1); }, "out", 0,
            5, false, true},
        {"grey only", [](ZEFNodeGraph &g) { return g.addNode(new GreyNode("g", 7), -1); }, "out", 0,
            3, true, false},
        // Both kinds: colour is preferred, and the grey interface is not kept beside it.
        {"both", [](ZEFNodeGraph &g) { return g.addNode(new PassNode("p"), -1); }, "out", 0, 5,
            false, true},
        {"own terminal signal",
            [](ZEFNodeGraph &g) { return g.addNode(new ChannelNode("t", 9), -1); }, "channel", 0, 3,
            true, false},
        // Nothing behind the link: refused, bits untouched.
        {"no interface", [](ZEFNodeGraph &g) { return g.addNode(new MuteNode("m"), -1); }, "out",
            -1, 7, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZEFNodeGraph graph(nullptr);
        auto *pass = static_cast<PassNode *>(graph.addNode(new PassNode("under test"), -1));
        LTZEFNodes::ZEFNode *feeder = c.feeder(graph);
        EXPECT_EQ(term(feeder, c.feederTerminal)->connect(term(pass, "in")), c.result);
        EXPECT_EQ(pass->outTerminal()->outConnectFlags(), c.outBits);
        EXPECT_EQ(pass->input1D() != nullptr, c.grey);
        EXPECT_EQ(pass->input3D() != nullptr, c.colour);
        EXPECT_EQ(term(pass, "in")->numConnections(), c.result == 0 ? 1 : 0);
        // What the node offers follows its bits.
        EXPECT_EQ(pass->toBase3DGenerator() != nullptr, c.outBits != 3);
        EXPECT_EQ(pass->toBase1DGenerator() != nullptr, c.outBits != 5);
    }
}

TEST(BaseGeneratorNodeLinks, AColourInputRefusesAGreyConsumer)
{
    ZEFNodeGraph graph(nullptr);
    auto *colour = graph.addNode(new ColourNode("c", 0x102030), -1);
    auto *pass = static_cast<PassNode *>(graph.addNode(new PassNode("p"), -1));
    auto *result = graph.addNode(new LTZEFNodes::NodeFilteredImage(-1), -1);
    ASSERT_EQ(term(colour, "out")->connect(term(pass, "in")), 0);
    // The result node's "alpha" takes grey only (bits 2): no data bit is shared with 5.
    EXPECT_EQ(term(pass, "out")->connect(term(result, "alpha")), -1);
    EXPECT_EQ(term(pass, "out")->connect(term(result, "rgb")), 0);
}

TEST(BaseGeneratorNodeLinks, AnOutputLinkedFirstNarrowsTheFreeInputAndBack)
{
    ZEFNodeGraph graph(nullptr);
    auto *pass = static_cast<PassNode *>(graph.addNode(new PassNode("p"), -1));
    auto *result = graph.addNode(new LTZEFNodes::NodeFilteredImage(-1), -1);
    auto *grey = graph.addNode(new GreyNode("g", 1), -1);
    auto *colour = graph.addNode(new ColourNode("c", 0x010203), -1);

    ASSERT_EQ(term(pass, "out")->connect(term(result, "rgb")), 0);
    EXPECT_EQ(pass->outTerminal()->outConnectFlags(), 5u);
    EXPECT_EQ(pass->inTerminal()->inConnectFlags(), 4u);
    // A grey-only output no longer fits the input.
    EXPECT_EQ(term(grey, "out")->connect(term(pass, "in")), -1);
    ASSERT_EQ(term(colour, "out")->connect(term(pass, "in")), 0);

    // Removing the input while the output is linked keeps the input narrowed to colour.
    term(colour, "out")->disconnect(term(pass, "in"), false);
    EXPECT_EQ(pass->inTerminal()->inConnectFlags(), 4u);
    EXPECT_EQ(pass->outTerminal()->outConnectFlags(), 5u);
    // Removing the last output link with the input free sets both free again.
    term(pass, "out")->disconnect(term(result, "rgb"), false);
    EXPECT_EQ(pass->inTerminal()->inConnectFlags(), 6u);
    EXPECT_EQ(pass->outTerminal()->outConnectFlags(), 7u);
    EXPECT_EQ(term(grey, "out")->connect(term(pass, "in")), 0);
}

TEST(BaseGeneratorNodeLinks, ASecondInputLinkReplacesTheFirst)
{
    ZEFNodeGraph graph(nullptr);
    auto *first = graph.addNode(new ColourNode("first", 0x111111), -1);
    auto *second = graph.addNode(new ColourNode("second", 0x222222), -1);
    auto *pass = static_cast<PassNode *>(graph.addNode(new PassNode("p"), -1));
    ASSERT_EQ(term(first, "out")->connect(term(pass, "in")), 0);
    EventLog log;
    log.subscribe(first);
    ASSERT_EQ(term(second, "out")->connect(term(pass, "in")), 0);
    EXPECT_EQ(term(first, "out")->numConnections(), 0);
    ASSERT_EQ(term(pass, "in")->numConnections(), 1);
    EXPECT_EQ(term(pass, "in")->connectedToHost(0), second);
    EXPECT_TRUE(log.events.contains(LTNodes::NodeSubscriber::NodeDisconnected));
    EXPECT_EQ(pass->getSample3(QPoint(0, 0)), 0x222222u);
}

// --- Preview -------------------------------------------------------------------------------------

TEST(NodePreview, KeepsTheRectangleAspectAndNeverEnlarges)
{
    const QImage picture = gradientPicture(1000, 500, QImage::Format_ARGB32);
    ZEFNodeGraph graph(nullptr);
    auto *colour = graph.addNode(new ColourNode("c", 0x405060), -1);
    EXPECT_EQ(colour->getPreview(nullptr), -1);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    EXPECT_EQ(colour->getPreview(nullptr), 0);

    const struct
    {
        QSize given;
        QSize expected;
    } cases[] = {
        // 1000 × 100 > 500 × 100: the height follows, 100 × 500 / 1000.
        {{100, 100}, {100, 50}},
        {{2000, 2000}, {1000, 500}},
        // 50 × 500 > 1000 × 10 … rw × ph = 1000 × 10 < rh × pw = 500 × 50: width 10 × 1000 / 500.
        {{50, 10}, {20, 10}},
    };
    for (const auto &c : cases) {
        QImage preview(c.given, QImage::Format_ARGB32);
        EXPECT_EQ(colour->getPreview(&preview), 0);
        EXPECT_EQ(preview.size(), c.expected);
        // The colour with the picture's alpha (of the source node's pixel at the sample).
        EXPECT_EQ(qRgb(qRed(preview.pixel(0, 0)), qGreen(preview.pixel(0, 0)),
                      qBlue(preview.pixel(0, 0))),
            qRgb(0x40, 0x50, 0x60));
    }
    // A node without an interface still shows the picture's alpha as grey.
    auto *mute = graph.addNode(new MuteNode("m"), -1);
    EXPECT_EQ(mute->getPreview(nullptr), 0);
    QImage preview(10, 5, QImage::Format_ARGB32);
    ASSERT_EQ(mute->getPreview(&preview), 0);
    // Preview pixel (1, 0) samples u = trunc(1.5 × 100 + 0.5) = 150, v = trunc(0.5 × 100 + 0.5)
    // = 50: the alpha (150 × 16 + 50) & 255 = 146 as grey and as alpha.
    EXPECT_EQ(preview.pixel(1, 0), qRgba(146, 146, 146, 146));
}

// A masked preview mixes each channel with a 4 × 4 checkerboard by the mask byte of the pixel.
TEST(NodePreview, MaskedPixelsShowTheCheckerboard)
{
    const QImage picture = gradientPicture(8, 8, QImage::Format_RGB32);
    // Preview pixel (j, i) of an 8 × 8 preview of the 8 × 8 picture samples u = trunc(j + 1),
    // v = trunc(i + 1), clamped to 7: picture (j + 1, i + 1).
    QVector<uint8_t> mask(64, 255);
    mask[1 * 8 + 1] = 0; // preview (0, 0): block (0, 0), even: k = 128
    mask[6 * 8 + 5] = 0; // preview (4, 5): block (1, 1), even: k = 128
    mask[2 * 8 + 7] = 0; // preview (6, 1): block (1, 0), odd: k = 255
    mask[7 * 8 + 2] = 51; // preview (1, 7), sampling (2, 7): block (0, 1), odd: k = 255
    ZEFNodeGraph graph(nullptr);
    auto *colour = graph.addNode(new ColourNode("c", qRgba(200, 100, 0, 0)), -1);
    ASSERT_EQ(graph.setUp(&picture, mask.data(), nullptr, false), 0);
    QImage preview(8, 8, QImage::Format_ARGB32);
    ASSERT_EQ(colour->getPreview(&preview), 0);
    ASSERT_EQ(preview.size(), QSize(8, 8));
    const auto mixed
        = [](int channel, int m, int k) { return (channel * m + k * (255 - m) + 128) / 255; };
    const struct
    {
        QPoint at;
        QRgb expected;
    } cases[] = {
        {{0, 0}, qRgba(128, 128, 128, 255)},
        {{4, 5}, qRgba(128, 128, 128, 255)},
        {{6, 1}, qRgba(255, 255, 255, 255)},
        {{1, 7}, qRgba(mixed(200, 51, 255), mixed(100, 51, 255), mixed(0, 51, 255), 255)},
        // Weight 255: the colour itself, (200 × 255 + 128) / 255 = 200.
        {{3, 3}, qRgba(200, 100, 0, 255)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(preview.pixel(c.at), c.expected) << c.at.x() << "," << c.at.y();
}

// --- Terminal narrowing in the graph XML ---------------------------------------------------------

TEST(TermFlags, OnlyValuesATerminalCanHoldAreTaken)
{
    const struct
    {
        const char *element;
        unsigned in;
        unsigned out;
    } cases[] = {
        {"<node/>", 6, 7},
        {"<node><termflags in=\"4\" out=\"5\"/></node>", 4, 5},
        {"<node><termflags in=\"2\" out=\"3\"/></node>", 2, 3},
        {"<node><termflags in=\"x\" out=\"x\"/></node>", 6, 7},
        {"<node><termflags in=\"\" out=\"\"/></node>", 6, 7},
        {"<node><termflags in=\"0\" out=\"0\"/></node>", 6, 7},
        {"<node><termflags in=\"8\" out=\"8\"/></node>", 6, 7},
        // An input's value is no output's and the reverse.
        {"<node><termflags in=\"5\" out=\"4\"/></node>", 6, 7},
        {"<node><termflags in=\"-2\" out=\"4294967303\"/></node>", 6, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QByteArray(c.element)));
        PassNode node("p");
        EXPECT_EQ(node.loadStateSpecific(document.documentElement()), 0);
        EXPECT_EQ(node.inTerminal()->inConnectFlags(), c.in);
        EXPECT_EQ(node.outTerminal()->outConnectFlags(), c.out);
    }
}

TEST(TermFlags, StoredAsTheTerminalsHoldThem)
{
    PassNode node("p");
    node.inTerminal()->setInConnectFlags(4);
    node.outTerminal()->setOutConnectFlags(5);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("node"));
    EXPECT_EQ(node.storeStateSpecific(document, element, false), 0);
    const QDomElement flags = element.firstChildElement(QStringLiteral("termflags"));
    EXPECT_EQ(flags.attribute(QStringLiteral("in")), QStringLiteral("4"));
    EXPECT_EQ(flags.attribute(QStringLiteral("out")), QStringLiteral("5"));
}

// --- Links that pull in a cycle or too deep ------------------------------------------------------

class PullLinks : public WarningCollectingTest
{ };

TEST_F(PullLinks, ALinkClosingACycleIsRefusedBeforeAnyHook)
{
    ZEFNodeGraph graph(nullptr);
    auto *a = static_cast<PassNode *>(graph.addNode(new PassNode("A"), -1));
    auto *b = static_cast<PassNode *>(graph.addNode(new PassNode("B"), -1));
    auto *colour = graph.addNode(new ColourNode("c", 1), -1);
    ASSERT_EQ(term(colour, "out")->connect(term(a, "in")), 0);
    ASSERT_EQ(term(a, "out")->connect(term(b, "in")), 0);
    const unsigned bBits = b->outTerminal()->outConnectFlags();
    // B → A would replace A's input (single link) and close A → B → A.
    EXPECT_EQ(term(b, "out")->connect(term(a, "in")), -1);
    EXPECT_EQ(term(a, "in")->connectedToHost(0), colour);
    EXPECT_EQ(b->outTerminal()->outConnectFlags(), bBits);
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings().at(0).contains(QStringLiteral("B:out")));
    EXPECT_TRUE(warnings().at(0).contains(QStringLiteral("A:in")));
    // Asked from the other end, and onto itself.
    EXPECT_EQ(term(a, "in")->connect(term(b, "out")), -1);
}

// A node whose hook calls LTNodes::Node::onConnect straight away (not BaseGeneratorNode's) meets
// the same test: it sits in the terminal, not in a hook.
class BareHookNode : public TestNode<LTZEFNodes::Base3DGeneratorNode>
{
public:
    BareHookNode()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("bare"), nullptr)
        , TestNode(QStringLiteral("bare"), 0)
    {
        addInTerminal(QStringLiteral("in"), 6, VAZevir::HelpItem());
        addOutTerminal(QStringLiteral("out"), 7, VAZevir::HelpItem());
    }
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override
    {
        ++hooks;
        return LTNodes::Node::onConnect(own, other);
    }
    QRgb getSample3(const QPoint &) const override { return 0; }
    int hooks = 0;
};

TEST_F(PullLinks, HooksThatSkipTheBaseNodeCannotCloseACycle)
{
    ZEFNodeGraph graph(nullptr);
    auto *a = static_cast<BareHookNode *>(graph.addNode(new BareHookNode, -1));
    auto *b = static_cast<BareHookNode *>(graph.addNode(new BareHookNode, -1));
    ASSERT_EQ(term(a, "out")->connect(term(b, "in")), 0);
    const int hooks = a->hooks + b->hooks;
    EXPECT_EQ(term(b, "out")->connect(term(a, "in")), -1);
    EXPECT_EQ(a->connect(QStringLiteral("in"), b, QStringLiteral("out")), -1);
    EXPECT_EQ(a->hooks + b->hooks, hooks);
}

// A chain of 1,000 nodes may be pulled through; the link that makes it 1,001 is refused.
TEST_F(PullLinks, ChainsAreBoundedAtAThousandNodes)
{
    ZEFNodeGraph graph(nullptr);
    QList<BareHookNode *> chain;
    for (int i = 0; i < 1001; ++i)
        chain.append(static_cast<BareHookNode *>(graph.addNode(new BareHookNode, -1)));
    for (int i = 0; i + 2 < chain.size(); ++i)
        ASSERT_EQ(term(chain.at(i), "out")->connect(term(chain.at(i + 1), "in")), 0) << i;
    EXPECT_TRUE(warnings().isEmpty());
    // 1,000 linked; the last link would pull through 1,001.
    EXPECT_EQ(term(chain.at(999), "out")->connect(term(chain.at(1000), "in")), -1);
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings().at(0).contains(QStringLiteral("1001")));
    // Linked at the other end of the chain, likewise.
    EXPECT_EQ(term(chain.at(1000), "out")->connect(term(chain.at(0), "in")), -1);
}

// Inside a sub-graph the source node pulls what feeds "rgbIn" and "alphaIn", and the sub-graph's
// outputs pull its inner nodes: neither may be linked back into the other.
TEST_F(PullLinks, ASubGraphCannotFeedItself)
{
    ZEFNodeGraph root(nullptr);
    ZEFNodeGraph *sub = root.addSubGraph(-1);
    ASSERT_EQ(sub->setUp(nullptr, nullptr, nullptr, false), 0);
    LTNodes::Node *source = sub->findFirstNode(LTZEFNodes::originalImageUuid(), false);
    LTNodes::Node *result = sub->findFirstNode(LTZEFNodes::filteredImageUuid(), false);
    auto *outer = root.addNode(new PassNode("outer"), -1);
    const struct
    {
        LTNodes::Terminal *from;
        LTNodes::Terminal *to;
    } refused[] = {
        {term(source, "alpha"), term(sub, "alphaIn")},
        {term(source, "rgb"), term(sub, "rgbIn")},
        {term(sub, "rgbOut"), term(result, "rgb")},
    };
    for (const auto &link : refused)
        EXPECT_EQ(link.from->connect(link.to), -1) << qPrintable(link.to->name());
    ASSERT_EQ(term(sub, "rgbOut")->connect(term(outer, "in")), 0);
    EXPECT_EQ(term(outer, "out")->connect(term(sub, "rgbIn")), -1);
    EXPECT_EQ(warnings().size(), 4);
}
