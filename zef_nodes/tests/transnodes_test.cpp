/*
 * Tests the weighted mix, arithmetic mix, join, split and grey scale nodes, first by sampling them
 * and then by storing and reloading a graph. Sampling goes through two interfaces, getSample for
 * grey and getSample3 for colour, and a test sets parameters or links terminals, samples a point
 * and compares the result with hand-computed numbers. Other tests read parameter display flags,
 * because a linked input or a chosen mode makes a parameter inactive. The last two tests work on
 * whole graphs: one compares stored documents and filtered images before and after a reload, the
 * other loads numbers far outside their ranges. The helpers in the anonymous namespace keep no
 * state between tests.
 */
#include "zeftestnodes.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>
#include <QMap>
#include <QStringList>

#include <memory>

using LTZEFNodes::NodeArithmeticMix;
using LTZEFNodes::NodeGrayscale;
using LTZEFNodes::NodeJoin;
using LTZEFNodes::NodeSplit;
using LTZEFNodes::NodeWeightedMix;
using LTZEFNodes::ZEFNodeGraph;
using ZefTest::ColourNode;
using ZefTest::GreyNode;
using ZefTest::term;

namespace {

// Gives the tests the warnings() list of the base class, which the save and load test reads at its
// end to show that nothing was reported on the way.
class Operators : public WarningCollectingTest
{ };

// Keeps the received events in order, so a test can ask how often one kind arrived. It records
// nothing until it is subscribed to a node.
class EventCounter : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *, Event event) override { events.append(event); }
    int count(Event event) const { return events.count(event); }
    QList<Event> events;
};

VAZevir::IParameterContainer *params(LTNodes::Node *node)
{
    return node->paramContainer();
}

// Active means that bit 0 of the display flags is set; the other bits are ignored. An unknown name
// records a failure before false is returned, so a misspelt name cannot pass as an inactive
// parameter.
bool isActive(LTNodes::Node *node, const char *name)
{
    const VAZevir::Parameter *p = params(node)->getParamByName(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p && (p->displayFlags() & 1) != 0;
}

// Sets the colour parameter from 8-bit channels, as the editor does (gamma 2.2).
void setColour(LTNodes::Node *node, const char *name, int r, int g, int b)
{
    // An ASSERT leaves this helper alone, not the calling test: after a failure here the test is
    // marked as failed but runs on with the old colour. ASSERT also requires the helper to return
    // void.
    ASSERT_EQ(
        params(node)->setColorParam(QLatin1String(name), VAZevir::Color(r, g, b, 255, 2.2f)), 0);
}

// A mix whose four defaults are the grey values g1, g2 and the grey colours g1, g2.
void setOperands(LTNodes::Node *mix, int g1, int g2)
{
    // Grey and colour paths have separate defaults, so both pairs are set to the same numbers; a
    // test can then compare getSample and getSample3 for one pair of operands.
    params(mix)->setIntParam(QStringLiteral("defValue1"), g1);
    params(mix)->setIntParam(QStringLiteral("defValue2"), g2);
    setColour(mix, "defColor1", g1, g1, g1);
    setColour(mix, "defColor2", g2, g2, g2);
}

// The expected values of the tests that sample here do not depend on the position, so one
// arbitrary point serves them all.
const QPoint Anywhere(5, 7);

// An element as text with its attributes sorted and its children in order.
QString canonical(const QDomElement &element)
{
    // The attributes are collected and sorted because QDom promises no order for them; without
    // that, two equal elements could give different text. For example, b="2" a="1" becomes "a=1
    // b=2".
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attribute = map.item(i).toAttr();
        attributes.append(attribute.name() + QLatin1Char('=') + attribute.value());
    }
    attributes.sort();
    QString text = QLatin1Char('<') + element.tagName() + QLatin1Char(' ')
        + attributes.join(QLatin1Char(' ')) + QLatin1Char('>');
    // Recursion covers the nested parameter sets and their parameters. Children are not sorted, so
    // a changed parameter order counts as a difference.
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        text += canonical(child);
    return text;
}

// The stored nodes of a graph document by uid, and its links, each in canonical form; the order in
// which the graph writes them is not compared.
struct StoredGraph
{
    explicit StoredGraph(const QDomDocument &document)
    {
        const QDomElement root = document.documentElement();
        // firstChildElement on a missing "nodes" element gives a null element, so the loop then
        // simply does not run and the map stays empty; the size checks in the test catch that
        // case.
        for (QDomElement node = root.firstChildElement(QStringLiteral("nodes")).firstChildElement();
             !node.isNull(); node = node.nextSiblingElement())
            nodes.insert(node.attribute(QStringLiteral("uid")).toInt(), canonical(node));
        for (QDomElement link
             = root.firstChildElement(QStringLiteral("connections")).firstChildElement();
             !link.isNull(); link = link.nextSiblingElement())
            links.append(canonical(link));
        // Links have no uid to serve as a key, so they stay in a list that is sorted to make it
        // comparable. Duplicates are kept and would show up in the count.
        links.sort();
    }
    QMap<int, QString> nodes;
    QStringList links;
};

} // namespace

// --- Mixes ---------------------------------------------------------------------------------------

TEST_F(Operators, MixDefaults)
{
    // Both nodes are sampled without a graph or links, so the results come from the defaults
    // alone. For the weighted mix that is 0.5 × 128 + 0.5 × 128 + 0.5 = 128.5, cut to 128. The
    // alpha of a colour sample is 0.
    NodeWeightedMix weighted(1);
    NodeArithmeticMix arithmetic(2);
    EXPECT_EQ(weighted.getSample(Anywhere), 128);
    EXPECT_EQ(weighted.getSample3(Anywhere), qRgba(128, 128, 128, 0));
    // 128 + 128 clamped.
    EXPECT_EQ(arithmetic.getSample(Anywhere), 255);
    EXPECT_EQ(arithmetic.getSample3(Anywhere), qRgba(255, 255, 255, 0));
    // The weighted mix has one parameter and one terminal more than the arithmetic mix: its weight
    // can be set as a value or fed through an input.
    EXPECT_EQ(params(&weighted)->paramLists().at(0).parameters.size(), 8);
    EXPECT_EQ(params(&arithmetic)->paramLists().at(0).parameters.size(), 7);
    EXPECT_EQ(weighted.numTerminals(), 7);
    EXPECT_EQ(arithmetic.numTerminals(), 6);
}

// Mode 0 is the weighted sum, rounded by adding 0.5. Mode 1 multiplies and divides by 128, after
// pulling the operands towards the neutral 128: a = g1 + (128 − g1) × (1 − weight) and b = g2 +
// (128 − g2) × weight. At weight 1, b is 128 and a × 128 / 128 leaves operand 1 unchanged.
TEST_F(Operators, WeightedMixByFormula)
{
    const struct
    {
        int mode;
        float weight;
        int g1;
        int g2;
        int grey;
        // Separate from grey because the two paths cut fractions at different points. With 200,
        // 128 and weight 0.3, the grey path cuts the pull of 50.4 to 50 first and gets 150, while
        // the colour path carries 149.6 through and cuts it at the end.
        int colour;
    } cases[] = {
        // Weight 1 gives operand 1, weight 0 operand 2, in both modes.
        {0, 1.0f, 200, 30, 200, 200},
        {0, 0.0f, 200, 30, 30, 30},
        // Multiplication, weight 1: 200 × (30 + 98) / 128; weight 0: (200 − 72) × 30 / 128.
        {1, 1.0f, 200, 30, 200, 200},
        {1, 0.0f, 200, 30, 30, 30},
        // Half up: 0 + 127.5 + 0.5; 0.5 + 1 + 0.5.
        {0, 0.5f, 0, 255, 128, 128},
        {0, 0.5f, 1, 2, 2, 2},
        // Grey: 200 − trunc(72 × 0.7) = 150, then × 128 / 128; colour: trunc(149.6) = 149.
        {1, 0.3f, 200, 128, 150, 149},
        // 0.25 × 40 + 0.75 × 240 + 0.5 = 190.5.
        {0, 0.25f, 40, 240, 190, 190},
        // a = 255 − trunc(127 × 0.5) = 192, b = 255 − trunc(127 × 0.5) = 192: 192² / 128 = 288.
        {1, 0.5f, 255, 255, 255, 255},
        // a = 0 + 64 = 64, b = 64: 32.
        {1, 0.5f, 0, 0, 32, 32},
    };
    for (const auto &c : cases) {
        // A new node for each row, so no mode, weight or operand of the previous row can leak into
        // the next.
        NodeWeightedMix mix(1);
        params(&mix)->setListParam(QStringLiteral("mode"), c.mode);
        params(&mix)->setFloatParam(QStringLiteral("weight"), c.weight);
        setOperands(&mix, c.g1, c.g2);
        EXPECT_EQ(mix.getSample(Anywhere), c.grey) << c.mode << " " << c.weight << " " << c.g1;
        EXPECT_EQ(mix.getSample3(Anywhere), qRgba(c.colour, c.colour, c.colour, 0))
            << c.mode << " " << c.weight << " " << c.g1;
    }
}

// A linked weight replaces the weight parameter: a sample of 255 acts as weight 1 and a sample of
// 0 as weight 0. Both modes must agree at these two ends.
TEST_F(Operators, WeightedMixWeightSource)
{
    for (int mode : {0, 1}) {
        for (int weight : {255, 0}) {
            ZEFNodeGraph graph(nullptr);
            auto *mix = graph.addNode(new NodeWeightedMix(-1), -1);
            auto *w = graph.addNode(new GreyNode("w", static_cast<unsigned char>(weight)), -1);
            auto *grey = graph.addNode(new GreyNode("g", 40), -1);
            auto *colour = graph.addNode(new ColourNode("c", qRgba(10, 20, 230, 255)), -1);
            // The parameter says the other way.
            params(mix)->setFloatParam(QStringLiteral("weight"), weight ? 0.0f : 1.0f);
            params(mix)->setListParam(QStringLiteral("mode"), mode);
            ASSERT_EQ(term(w, "out")->connect(term(mix, "weight")), 0);
            ASSERT_EQ(term(grey, "out")->connect(term(mix, "in1 1d")), 0);
            ASSERT_EQ(term(colour, "out")->connect(term(mix, "in1")), 0);
            // The same node offers a grey and a colour interface; the casts reach each one from
            // the pointer that addNode returns.
            const auto *mixGrey = dynamic_cast<const LTZEFNodes::Base1DGenerator *>(mix);
            const auto *mixColour = dynamic_cast<const LTZEFNodes::Base3DGenerator *>(mix);
            if (weight == 255) {
                EXPECT_EQ(mixGrey->getSample(Anywhere), 40) << mode;
                EXPECT_EQ(mixColour->getSample3(Anywhere), qRgba(10, 20, 230, 0)) << mode;
            } else {
                // Weight 0 selects operand 2, whose inputs are not linked, so both paths fall back
                // to the default 128.
                EXPECT_EQ(mixGrey->getSample(Anywhere), 128) << mode;
                EXPECT_EQ(mixColour->getSample3(Anywhere), qRgba(128, 128, 128, 0)) << mode;
            }
        }
    }
}

// The modes in order are sum, difference cut at 0, absolute difference, product / 128, quotient,
// average rounded up, minimum and maximum. The rows include the edges: in mode 5, 254 and 255 give
// (254 + 255 + 1) / 2 = 255, and 10 and 20 give 31 / 2 = 15.
TEST_F(Operators, ArithmeticMixModes)
{
    const struct
    {
        int mode;
        int a;
        int b;
        int expected;
    } cases[] = {
        {0, 100, 100, 200},
        {0, 200, 100, 255},
        {1, 100, 200, 0},
        {1, 200, 100, 100},
        {2, 100, 200, 100},
        {2, 200, 100, 100},
        {3, 77, 128, 77},
        {3, 255, 255, 255}, // 508 clamped
        {3, 100, 64, 50},
        // Division (a × 128) / (b + 1).
        {4, 77, 127, 77},
        {4, 0, 0, 0},
        {4, 1, 0, 128},
        {4, 2, 0, 255},
        {4, 200, 255, 100},
        {4, 201, 255, 100},
        {5, 0, 1, 1},
        {5, 254, 255, 255},
        {5, 10, 20, 15},
        {6, 3, 9, 3},
        {6, 9, 3, 3},
        {7, 3, 9, 9},
        {7, 9, 3, 9},
    };
    for (const auto &c : cases) {
        NodeArithmeticMix mix(1);
        ASSERT_EQ(params(&mix)->setListParam(QStringLiteral("mode"), c.mode), 0);
        setOperands(&mix, c.a, c.b);
        EXPECT_EQ(mix.getSample(Anywhere), c.expected) << c.mode << " " << c.a << " " << c.b;
        EXPECT_EQ(mix.getSample3(Anywhere), qRgba(c.expected, c.expected, c.expected, 0))
            << c.mode << " " << c.a << " " << c.b;
    }
}

// Linking a colour input must not change what the grey path returns, and the unlinked second
// operand must still come from its own default.
TEST_F(Operators, MixPathsStayApart)
{
    for (int kind = 0; kind < 2; ++kind) {
        ZEFNodeGraph graph(nullptr);
        LTZEFNodes::ZEFNode *mix = kind == 0 ? graph.addNode(new NodeArithmeticMix(-1), -1)
                                             : graph.addNode(new NodeWeightedMix(-1), -1);
        auto *colour = graph.addNode(new ColourNode("c", qRgba(10, 20, 30, 255)), -1);
        ASSERT_EQ(term(colour, "out")->connect(term(mix, "in1")), 0);
        const auto *mixGrey = dynamic_cast<const LTZEFNodes::Base1DGenerator *>(mix);
        const auto *mixColour = dynamic_cast<const LTZEFNodes::Base3DGenerator *>(mix);
        if (kind == 0) {
            // The grey path still adds Value1 and Value2; the colour path the input and Color2.
            EXPECT_EQ(mixGrey->getSample(Anywhere), 255);
            // Each channel of the input gets the default 128 added: 10 + 128, 20 + 128 and 30 +
            // 128.
            EXPECT_EQ(mixColour->getSample3(Anywhere), qRgba(138, 148, 158, 0));
        } else {
            EXPECT_EQ(mixGrey->getSample(Anywhere), 128);
            // 0.5 × 10 + 0.5 × 128 + 0.5 = 69.5 and so on; alpha 0 although the input's is 255.
            EXPECT_EQ(mixColour->getSample3(Anywhere), qRgba(69, 74, 79, 0));
        }
    }
}

// A default is active as long as its input has no link. Each row names an input, the parameter it
// replaces and whether its source is the grey or the colour node.
TEST_F(Operators, MixFallbacksFollowTheLinks)
{
    const struct
    {
        const char *input;
        const char *fallback;
        bool grey;
        bool weightedOnly;
    } cases[] = {
        {"in1", "defColor1", false, false},
        {"in2", "defColor2", false, false},
        {"in1 1d", "defValue1", true, false},
        {"in2 1d", "defValue2", true, false},
        {"weight", "weight", true, true},
    };
    const char *const fallbacks[] = {"defColor1", "defColor2", "defValue1", "defValue2"};
    // Kind 0 is the weighted mix here, the reverse of the previous test. The weight row is skipped
    // for the arithmetic mix, which has no such input.
    for (int kind = 0; kind < 2; ++kind) {
        ZEFNodeGraph graph(nullptr);
        LTZEFNodes::ZEFNode *mix = kind == 0 ? graph.addNode(new NodeWeightedMix(-1), -1)
                                             : graph.addNode(new NodeArithmeticMix(-1), -1);
        // The two sources serve as link partners only; this test reads flags and takes no samples,
        // so their values do not matter.
        auto *grey = graph.addNode(new GreyNode("g", 1), -1);
        auto *colour = graph.addNode(new ColourNode("c", 2), -1);
        for (const auto &c : cases) {
            if (c.weightedOnly && kind == 1)
                continue;
            LTNodes::Terminal *source = term(c.grey ? grey : colour, "out");
            ASSERT_EQ(source->connect(term(mix, c.input)), 0) << kind << c.input;
            // All four defaults are read for each link, so a link that switches off the wrong one,
            // or one too many, is caught. For the weight row none of them matches, and all four
            // must stay active.
            for (const char *name : fallbacks) {
                EXPECT_EQ(isActive(mix, name), QLatin1String(name) != QLatin1String(c.fallback))
                    << kind << " " << c.input << " " << name;
            }
            if (kind == 0)
                EXPECT_EQ(isActive(mix, "weight"), !c.weightedOnly) << c.input;
            source->disconnect(term(mix, c.input), false);
            EXPECT_TRUE(isActive(mix, c.fallback)) << kind << " " << c.input;
        }
        // Both operands of both paths linked at once, then one let go.
        ASSERT_EQ(term(colour, "out")->connect(term(mix, "in1")), 0);
        ASSERT_EQ(term(colour, "out")->connect(term(mix, "in2")), 0);
        ASSERT_EQ(term(grey, "out")->connect(term(mix, "in1 1d")), 0);
        ASSERT_EQ(term(grey, "out")->connect(term(mix, "in2 1d")), 0);
        for (const char *name : fallbacks)
            EXPECT_FALSE(isActive(mix, name)) << kind << " " << name;
        term(colour, "out")->disconnect(term(mix, "in2"), false);
        EXPECT_TRUE(isActive(mix, "defColor2")) << kind;
        EXPECT_FALSE(isActive(mix, "defColor1")) << kind;
        EXPECT_FALSE(isActive(mix, "defValue2")) << kind;
    }
}

// --- Join and split ------------------------------------------------------------------------------

TEST_F(Operators, JoinFillsTheChannels)
{
    // Without links the join returns its default colour with alpha 0, first the built-in grey 128
    // and then the red set here.
    NodeJoin alone(1);
    EXPECT_EQ(alone.getSample3(Anywhere), qRgba(128, 128, 128, 0));
    setColour(&alone, "defColor", 255, 0, 0);
    EXPECT_EQ(alone.getSample3(Anywhere), qRgba(255, 0, 0, 0));

    // A channel takes its own input if that is linked, otherwise "gray", otherwise the default
    // colour. With 40 on "gray" and 200 on "r" the result is 200, 40, 40; with "r" alone, green
    // and blue stay at the default 128.
    const struct
    {
        const char *what;
        bool gray;
        bool r;
        QRgb expected;
    } cases[] = {
        {"gray", true, false, qRgba(40, 40, 40, 0)},
        {"gray and r", true, true, qRgba(200, 40, 40, 0)},
        {"r", false, true, qRgba(200, 128, 128, 0)},
    };
    for (const auto &c : cases) {
        ZEFNodeGraph graph(nullptr);
        auto *join = static_cast<NodeJoin *>(graph.addNode(new NodeJoin(-1), -1));
        auto *grey = graph.addNode(new GreyNode("v", 40), -1);
        auto *red = graph.addNode(new GreyNode("r", 200), -1);
        if (c.gray)
            ASSERT_EQ(term(grey, "out")->connect(term(join, "gray")), 0);
        if (c.r)
            ASSERT_EQ(term(red, "out")->connect(term(join, "r")), 0);
        EXPECT_EQ(join->getSample3(Anywhere), c.expected) << c.what;
    }
}

// The default colour is inactive only when no channel needs it: either "gray" is linked, or "r",
// "g" and "b" all are. With "r" and "g" linked, blue still reads the default, so it stays active.
TEST_F(Operators, JoinDefaultColourActivity)
{
    ZEFNodeGraph graph(nullptr);
    auto *join = graph.addNode(new NodeJoin(-1), -1);
    auto *grey = graph.addNode(new GreyNode("v", 40), -1);
    LTNodes::Terminal *out = term(grey, "out");
    ASSERT_EQ(out->connect(term(join, "gray")), 0);
    EXPECT_FALSE(isActive(join, "defColor"));
    out->disconnect(term(join, "gray"), false);
    EXPECT_TRUE(isActive(join, "defColor"));
    ASSERT_EQ(out->connect(term(join, "r")), 0);
    ASSERT_EQ(out->connect(term(join, "g")), 0);
    EXPECT_TRUE(isActive(join, "defColor"));
    ASSERT_EQ(out->connect(term(join, "b")), 0);
    EXPECT_FALSE(isActive(join, "defColor"));
    out->disconnect(term(join, "g"), false);
    EXPECT_TRUE(isActive(join, "defColor"));
    ASSERT_EQ(out->connect(term(join, "gray")), 0);
    ASSERT_EQ(out->connect(term(join, "g")), 0);
    out->disconnect(term(join, "g"), false);
    // "gray" still covers the channel.
    EXPECT_FALSE(isActive(join, "defColor"));

    // Every parameter notification sends event 6, the one of a load (null) as well.
    EventCounter counter;
    // Subscribed after the links are made, so their notifications are not counted and a single
    // event is expected.
    counter.subscribe(join);
    join->paramChanged(nullptr);
    EXPECT_EQ(counter.count(LTNodes::NodeSubscriber::ValuesChanged), 1);
}

// The split has one output terminal per channel, each with its own grey generator, besides the
// sample of the node itself. The two differ without a source: the terminals give 128 and the node
// gives 0.
TEST_F(Operators, SplitGivesTheChannels)
{
    ZEFNodeGraph graph(nullptr);
    auto *split = static_cast<NodeSplit *>(graph.addNode(new NodeSplit(-1), -1));
    const char *const channels[] = {"r", "g", "b"};
    for (const char *name : channels) {
        const auto *terminal = dynamic_cast<LTZEFNodes::ZEFTerminal *>(term(split, name));
        ASSERT_NE(terminal, nullptr);
        EXPECT_EQ(terminal->toBase1DGenerator()->getSample(Anywhere), 128) << name;
    }
    // The node's own grey (its preview) is 0 without a source.
    EXPECT_EQ(split->getSample(Anywhere), 0);

    auto *colour = graph.addNode(new ColourNode("c", qRgba(10, 20, 30, 200)), -1);
    ASSERT_EQ(term(colour, "out")->connect(term(split, "rgb")), 0);
    const int expected[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        const auto *terminal = dynamic_cast<LTZEFNodes::ZEFTerminal *>(term(split, channels[i]));
        EXPECT_EQ(terminal->toBase1DGenerator()->getSample(Anywhere), expected[i]);
    }
    // With a source linked, the node's own sample equals the red channel, 10; the average of the
    // three channels would be 20.
    EXPECT_EQ(split->getSample(Anywhere), 10);

    // A consumer of one output gets that channel, not the node's grey.
    auto *join = graph.addNode(new NodeJoin(-1), -1);
    // Green is used because its 20 differs from the node's own 10, so the join's result tells
    // which of the two it read.
    ASSERT_EQ(term(split, "g")->connect(term(join, "gray")), 0);
    EXPECT_EQ(dynamic_cast<NodeJoin *>(join)->getSample3(Anywhere), qRgba(20, 20, 20, 0));
    term(colour, "out")->disconnect(term(split, "rgb"), false);
    // The join is still linked to the split, so this 128 is the split's value for a channel
    // without a source; the node's own grey would give 0.
    EXPECT_EQ(dynamic_cast<NodeJoin *>(join)->getSample3(Anywhere), qRgba(128, 128, 128, 0));
}

// --- Grey scale ----------------------------------------------------------------------------------

TEST_F(Operators, GrayscaleConversions)
{
    const struct
    {
        QRgb colour;
        int expected[8];
    } cases[] = {
        // Average (255 + 1) / 3; trunc(255 × 0.2126 + 0.5); red; green; blue; max; negative;
        // custom with the default weights as luminance.
        {qRgba(255, 0, 0, 0), {85, 54, 255, 0, 0, 255, 170, 54}},
        {qRgba(255, 255, 255, 255), {255, 255, 255, 255, 255, 255, 0, 255}},
        {qRgba(128, 128, 128, 0), {128, 128, 128, 128, 128, 128, 127, 128}},
        {qRgba(10, 20, 200, 9),
            {77, 31, 10, 20, 200, 200, 178, 31}}, // 2.126 + 14.304 + 14.44 + 0.5
    };
    for (const auto &c : cases) {
        ZEFNodeGraph graph(nullptr);
        auto *node = static_cast<NodeGrayscale *>(graph.addNode(new NodeGrayscale(-1), -1));
        auto *colour = graph.addNode(new ColourNode("c", c.colour), -1);
        ASSERT_EQ(term(colour, "out")->connect(term(node, "rgb")), 0);
        // The mode changes while the link stays, so a new conversion must take effect without
        // linking the source again.
        for (int mode = 0; mode < 8; ++mode) {
            ASSERT_EQ(params(node)->setListParam(QStringLiteral("conversion"), mode), 0);
            const int g = c.expected[mode];
            EXPECT_EQ(node->getSample(Anywhere), g) << std::hex << c.colour << " " << mode;
            EXPECT_EQ(node->getSample3(Anywhere), qRgba(g, g, g, 0)) << mode;
        }
    }
}

TEST_F(Operators, GrayscaleCustomWeightsAndActivity)
{
    ZEFNodeGraph graph(nullptr);
    auto *node = static_cast<NodeGrayscale *>(graph.addNode(new NodeGrayscale(-1), -1));
    // Without a source the result is 128, and the weights are inactive until the custom
    // conversion, mode 7, is chosen.
    EXPECT_EQ(node->getSample(Anywhere), 128);
    EXPECT_EQ(node->getSample3(Anywhere), qRgba(128, 128, 128, 0));
    for (const char *weight : {"r", "g", "b"})
        EXPECT_FALSE(isActive(node, weight)) << weight;
    ASSERT_EQ(params(node)->setListParam(QStringLiteral("conversion"), 7), 0);
    for (const char *weight : {"r", "g", "b"})
        EXPECT_TRUE(isActive(node, weight)) << weight;

    const struct
    {
        QRgb colour;
        float w[3];
        int expected;
    } cases[] = {
        {qRgb(100, 150, 200), {1.0f, -1.0f, 0.0f}, 0}, // −49.5 → −49, clamped
        {qRgb(200, 0, 0), {2.0f, 0.0f, 0.0f}, 255}, // 400 clamped
        {qRgb(100, 10, 0), {0.5f, 1.0f, 5.0f}, 60}, // 50 + 10 + 0.5
    };
    for (const auto &c : cases) {
        auto *colour = graph.addNode(new ColourNode("c", c.colour), -1);
        ASSERT_EQ(term(colour, "out")->connect(term(node, "rgb")), 0);
        params(node)->setFloatParam(QStringLiteral("r"), c.w[0]);
        params(node)->setFloatParam(QStringLiteral("g"), c.w[1]);
        params(node)->setFloatParam(QStringLiteral("b"), c.w[2]);
        EXPECT_EQ(node->getSample(Anywhere), c.expected) << std::hex << c.colour;
        term(colour, "out")->disconnect(term(node, "rgb"), false);
        // The custom weights are still set at this point. Weights of 2, 0 and 0 would turn a grey
        // of 128 into 256, clamped to 255, so 128 shows that the value for a missing source is not
        // weighted.
        EXPECT_EQ(node->getSample(Anywhere), 128);
    }
    ASSERT_EQ(params(node)->setListParam(QStringLiteral("conversion"), 1), 0);
    for (const char *weight : {"r", "g", "b"})
        EXPECT_FALSE(isActive(node, weight)) << weight;
}

// --- Saving and loading --------------------------------------------------------------------------

TEST_F(Operators, EveryNodeSurvivesSavingAndLoading)
{
    // Both graphs are set up with this same picture, so that their filtered images can be compared
    // at the end.
    const QImage picture(8, 6, QImage::Format_ARGB32);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    auto *noise = graph.addNode(new LTZEFNodes::NodeNoise(-1), -1);
    auto *constant = graph.addNode(new LTZEFNodes::NodeConst(-1), -1);
    auto *sine = graph.addNode(new LTZEFNodes::NodeSine(-1), -1);
    auto *pulse = graph.addNode(new LTZEFNodes::NodePulse(-1), -1);
    auto *triangle = graph.addNode(new LTZEFNodes::NodeTriangle(-1), -1);
    auto *weighted = graph.addNode(new NodeWeightedMix(-1), -1);
    auto *arithmetic = graph.addNode(new NodeArithmeticMix(-1), -1);
    auto *join = graph.addNode(new NodeJoin(-1), -1);
    auto *split = graph.addNode(new NodeSplit(-1), -1);
    auto *grayscale = graph.addNode(new NodeGrayscale(-1), -1);
    // Values that differ from node to node, negative and fractional ones among them, so that a
    // value lost or stored under the wrong parameter shows up in the comparison of the documents.
    params(noise)->setListParam(QStringLiteral("type"), 7);
    params(noise)->setIntParam(QStringLiteral("enableFrac"), 1);
    params(noise)->setFloatParam(QStringLiteral("scale"), 3.5f, 1);
    params(constant)->setIntParam(QStringLiteral("value1d"), 17);
    setColour(constant, "value3d", 200, 10, 0);
    params(sine)->setFloatParam(QStringLiteral("phase"), -45.0f);
    params(pulse)->setFloatParam(QStringLiteral("duty"), 0.25f);
    params(triangle)->setFloatParam(QStringLiteral("peak"), 0.0f);
    params(weighted)->setListParam(QStringLiteral("mode"), 1);
    params(arithmetic)->setListParam(QStringLiteral("mode"), 4);
    setColour(join, "defColor", 1, 2, 3);
    params(grayscale)->setListParam(QStringLiteral("conversion"), 7);
    params(grayscale)->setFloatParam(QStringLiteral("g"), -2.5f);
    // A pass: noise and triangle into the join's channels, the constant's grey into its blue (so
    // the constant's output narrows to grey), the join through both mixes, a split channel and the
    // sine into the weighted mix, then the grey scale into the result.
    LTNodes::Node *result = graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
    // Removes what already feeds the result's colour, so the grey scale linked below becomes its
    // source. The alpha link stays and is part of the link count further down.
    term(result, "rgb")->disconnectAll(false);
    ASSERT_EQ(term(noise, "out")->connect(term(join, "r")), 0);
    ASSERT_EQ(term(triangle, "out")->connect(term(join, "g")), 0);
    ASSERT_EQ(term(constant, "out")->connect(term(join, "b")), 0);
    ASSERT_EQ(term(join, "rgb")->connect(term(arithmetic, "in1")), 0);
    ASSERT_EQ(term(pulse, "out")->connect(term(arithmetic, "in2")), 0);
    ASSERT_EQ(term(arithmetic, "out")->connect(term(split, "rgb")), 0);
    ASSERT_EQ(term(split, "b")->connect(term(weighted, "weight")), 0);
    ASSERT_EQ(term(sine, "out")->connect(term(weighted, "in2 1d")), 0);
    ASSERT_EQ(term(arithmetic, "out")->connect(term(weighted, "in1")), 0);
    ASSERT_EQ(term(weighted, "out")->connect(term(grayscale, "rgb")), 0);
    ASSERT_EQ(term(grayscale, "out3d")->connect(term(result, "rgb")), 0);
    ASSERT_EQ(graph.filter(nullptr, 2), 0);
    // Both nodes feed grey inputs, so the parameters that matter only for other uses of their
    // output are inactive. The same flags are tested again on the reloaded graph.
    EXPECT_FALSE(isActive(constant, "value3d"));
    EXPECT_FALSE(isActive(noise, "output"));

    // The caller owns the document that store returns, hence the unique_ptr.
    const std::unique_ptr<QDomDocument> stored(graph.store(false));
    ZEFNodeGraph copy(nullptr);
    ASSERT_EQ(
        copy.load(stored->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    const std::unique_ptr<QDomDocument> again(copy.store(false));
    // Parameters, activity flags, "termflags" and links read back as they were written.
    const StoredGraph before(*stored);
    const StoredGraph after(*again);
    // The ten nodes added above and the two the graph brings along, its source and its result.
    EXPECT_EQ(before.nodes.size(), 12);
    EXPECT_EQ(before.links.size(), 12); // the eleven above and the alpha of the source
    EXPECT_EQ(after.nodes.keys(), before.nodes.keys());
    // Compared by uid one at a time, and as std::string, so that a failure prints the readable
    // text of the node that differs.
    for (int uid : before.nodes.keys())
        EXPECT_EQ(after.nodes.value(uid).toStdString(), before.nodes.value(uid).toStdString());
    EXPECT_EQ(after.links, before.links);
    // Finds the counterpart of a node by its type. This is unambiguous because the graph holds one
    // node of each type that is looked up.
    const auto reloaded = [&copy](LTNodes::Node *node) {
        return copy.findFirstNode(node->descriptor()->uuid, false);
    };
    EXPECT_EQ(params(reloaded(noise))->getListParam(QStringLiteral("type"))->id, 7);
    EXPECT_TRUE(isActive(reloaded(noise), "octaves"));
    EXPECT_FALSE(isActive(reloaded(noise), "output"));
    EXPECT_FALSE(isActive(reloaded(constant), "value3d"));
    EXPECT_TRUE(isActive(reloaded(grayscale), "g"));
    EXPECT_EQ(params(reloaded(grayscale))->getFloatParam(QStringLiteral("g")), -2.5f);
    EXPECT_EQ(dynamic_cast<LTZEFNodes::BaseGeneratorNode *>(reloaded(constant))
                  ->outTerminal()
                  ->outConnectFlags(),
        3u);
    // The low byte of a QRgb is blue. The sample is taken before setUp is called on the copy, so
    // it depends on the loaded links and values alone.
    EXPECT_EQ(dynamic_cast<NodeJoin *>(reloaded(join))->getSample3(Anywhere) & 0xffu,
        17u); // the constant's grey in blue
    ASSERT_EQ(copy.setUp(&picture, nullptr, nullptr, false), 0);
    ASSERT_EQ(copy.filter(nullptr, 2), 0);
    // QImage compares the pixels, not the pointers, so the copy must filter to the same picture as
    // the graph it was stored from.
    EXPECT_EQ(*copy.filteredImage(), *graph.filteredImage());
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
}

// A stored graph's numbers are not range-tested when read: out-of-range, huge and undefined values
// give samples in range, without overflow and without an endless fractal sum.
TEST_F(Operators, StoredValuesOutsideTheRangesStayHarmless)
{
    // The values are chosen to strain the arithmetic: 2000000000 squared does not fit in 32 bits,
    // 1e30 as a scale pushes coordinates beyond any integer type, and 1e9 octaves would keep a sum
    // that trusts the number running for a very long time.
    const char *const text = R"(<!DOCTYPE LathmereGraphNode>
<graph uid="0" num_nodes="4">
 <nodes>
  <operator.weightmix uid="3" uuid="{01657420-6661-6c6c-2075-706f6e206974}" name="w">
   <paramset active="1" name="basic">
    <param name="mode" flags="1" value="1" def="0"/>
    <param name="weight" flags="1" value="1e30" def="0.5" min="0" max="1" frame_num="0"/>
    <param name="defValue1" flags="1" value="100000" def="128" min="0" max="255" frame_num="0"/>
    <param name="defValue2" flags="1" value="-70000" def="128" min="0" max="255" frame_num="0"/>
   </paramset>
  </operator.weightmix>
  <operator.arithmix uid="4" uuid="{01935383-fb71-48e3-94e5-33277f71d160}" name="a">
   <paramset active="1" name="basic">
    <param name="mode" flags="1" value="3" def="0"/>
    <param name="defValue1" flags="1" value="2000000000" def="128" min="0" max="255" frame_num="0"/>
    <param name="defValue2" flags="1" value="2000000000" def="128" min="0" max="255" frame_num="0"/>
   </paramset>
  </operator.arithmix>
  <operator.grayscale uid="5" uuid="{01c0434d-8c0d-427d-b561-d5fe5c2765d1}" name="g">
   <paramset active="1" name="basic">
    <param name="conversion" flags="5" value="7" def="0"/>
    <param name="r" flags="5" value="1e38" def="0.2126" min="-5" max="5" frame_num="0"/>
   </paramset>
  </operator.grayscale>
  <generator.noise uid="6" uuid="{010616d2-04c6-17a6-1727-5732c20636f6}" name="n">
   <paramset active="1" name="basic">
    <param name="enableFrac" flags="1" value="1" def="0" min="0" max="1" frame_num="0"/>
    <param name="octaves" flags="1" value="1e9" def="3" min="1" max="15" frame_num="0"/>
    <param name="scaleGlobal" flags="5" value="1e30" def="1" min="0.01" max="50" frame_num="0"/>
   </paramset>
  </generator.noise>
 </nodes>
 <connections>
  <connection node_uid1="6" terminal1="out" node_uid2="5" terminal2="rgb"/>
 </connections>
</graph>
)";
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QByteArray(text)));
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(
        graph.load(document.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    // The cast gives null both for a node that is not found and for one without a grey interface,
    // so the ASSERT below must come before the first sample.
    const auto sampled = [&graph](const LTNodes::NodeDescriptor &type) {
        return dynamic_cast<const LTZEFNodes::Base1DGenerator *>(
            graph.findFirstNode(type.uuid, false));
    };
    const auto *weighted = sampled(NodeWeightedMix::m_descriptor);
    const auto *arithmetic = sampled(NodeArithmeticMix::m_descriptor);
    const auto *grayscale = sampled(NodeGrayscale::m_descriptor);
    const auto *noise = sampled(LTZEFNodes::NodeNoise::m_descriptor);
    ASSERT_TRUE(weighted && arithmetic && grayscale && noise);
    // Loading keeps the number as it was written, far above the maximum of 1, so keeping the
    // result in range is left to the sampling.
    EXPECT_EQ(params(graph.findFirstNode(NodeWeightedMix::m_descriptor.uuid, false))
                  ->getFloatParam(QStringLiteral("weight")),
        1e30f);
    // The operands count as 255 and 0: 255 × 255 / 128 clamped.
    EXPECT_EQ(arithmetic->getSample(Anywhere), 255);
    EXPECT_LE(weighted->getSample(Anywhere), 255);
    // The noise is grey; the huge red weight saturates it.
    EXPECT_EQ(grayscale->getSample(QPoint(3, 2)), 255);
    // The exact noise value is not fixed here; the test asks that the call returns and that the
    // value is within 0 to 255.
    const int value = noise->getSample(QPoint(7, 1));
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 255);
}
