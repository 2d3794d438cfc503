// The channel nodes (join, split, luma), the shaping operators (clip, threshold, abs, polynomial,
// power, poster, scramble) and the deform warp: their samples, slopes, parameter activity, the
// loops their inputs refuse, and the registration of every material node type. Exact inputs come
// from the test sources of materialnodetestsources.h, in a root graph after registerTracerTypes().

#include "materialnodetestsources.h"

#include "materialgenerators.h"
#include "materialoperators.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "ltn_terminal.h"
#include "ltu_params.h"
#include "ltu_random.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>

#include <climits>
#include <cmath>
#include <limits>

using namespace MaterialNodeTest;
using namespace LTOVNodes;

namespace {

// Builds small node networks in a root graph, feeds them fixed numbers and compares what the nodes
// answer with values worked out by hand. Fixture tests create nodes by type name, link them to
// adopted test sources and read them at one shared point and uv. A source's value, a parameter or
// a link can change between two reads of the same node, so the steps inside a test depend on their
// order. Types must be registered before a node is added by name: SetUpTestSuite does that for the
// fixture, the closing registration test for itself. Loop and storage tests look at return codes
// and written XML instead of samples.
const VAZevir::Point P(0.25f, 0.5f, 0.75f);
// Kept as a real array: sampling calls such as getDerivatives take a reference to exactly two
// floats, to which a plain pointer would not bind.
const float Uv[2] = {0.5f, 0.5f};
// Serves as an input that makes comparisons false, and as the "not found" answer of floatOf, since
// NaN equals nothing, itself included.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// A scalar source with fixed slopes.
class SlopeSource : public TestSource
{
public:
    // The two node bases are virtual, so the most derived class has to construct them itself;
    // whatever TestSource passes to them is ignored when a SlopeSource is built.
    SlopeSource()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , TestSource(Offers::Scalar)
    { }
    // Ignores point, uv and footprint, and does not depend on value, so a test can move the input
    // across a bound or a pivot while the incoming slopes stay put. The two slopes differ in size
    // and sign, which exposes a swap as well as a negation.
    void getDerivatives(const VAZevir::Point &, const float (&)[2], float *out,
        const VAZevir::Vector *) const override
    {
        out[0] = 0.25f;
        out[1] = -0.75f;
    }
};

// GoogleTest constructs a new fixture object for each test, so root starts empty every time and
// nodes or links of one test cannot reach another. Only the type registration is shared by the
// suite.
class Shaping : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. The registration test calls
    // registerTracerTypes() again in the same process, so the call has to stand being repeated.
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    // Creates a node in root and narrows it to T. An unknown type or a node of another class is
    // reported and gives null; EXPECT is used because the ASSERT macros cannot appear in a
    // function that returns a value.
    template<typename T>
    T *add(const char *type)
    {
        auto *node = dynamic_cast<T *>(root.addNode(QLatin1String(type), -1));
        EXPECT_NE(node, nullptr) << type;
        return node;
    }
    // The returned pointer stays useful after linking: the scramble test writes a new value into
    // it and samples the same node again.
    TestSource *scalarSource(float value)
    {
        auto *source = adopt(root, new TestSource(Offers::Scalar));
        source->value = value;
        return source;
    }
    // Offers colour and no scalar. A node whose main input is fed from it therefore falls back to
    // its own default for a scalar sample, as the polynomial test checks with 0.5.
    TestSource *colourSource(float r, float g, float b)
    {
        auto *source = adopt(root, new TestSource(Offers::Colour));
        source->rgb[0] = r;
        source->rgb[1] = g;
        source->rgb[2] = b;
        return source;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
};

// Finds the first terminal with the name. Terminals and parameters are looked up separately, so
// "thr" or "pivot" can name both a terminal here and a parameter in setFloat. A miss is reported
// and gives null.
LTNodes::Terminal *terminalOf(LTNodes::Node *node, const char *name)
{
    for (LTNodes::Terminal *t : node->terminalList()) {
        if (t->named(QLatin1String(name)))
            return t;
    }
    ADD_FAILURE() << "no terminal " << name;
    return nullptr;
}

// The input comes first, the output second. The result is 0 for a link that was made and -1 for
// one that was refused, which is why most callers assert 0.
int link(LTNodes::Terminal *input, LTNodes::Terminal *output)
{
    return input->connect(output);
}

// Activity is bit 0 of the display flags. A missing parameter counts as inactive but is also
// reported, so a misspelt name cannot satisfy an EXPECT_FALSE unnoticed.
bool isActive(const LTNodes::Node *node, const char *name)
{
    const VAZevir::Parameter *p = node->paramContainer()->getParamByName(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p && (p->displayFlags() & 1);
}

// Goes through the parameter container, so the node reacts as it does to an edit: setting
// "clipMin" can move "clipMax". A failed ASSERT leaves this helper only; the calling test carries
// on.
void setFloat(LTNodes::Node *node, const char *name, float value)
{
    ASSERT_GE(node->paramContainer()->setFloatParam(QLatin1String(name), value, 0), 0) << name;
}

// Reads back the first number of a float parameter, which shows values the node has changed by
// itself. NaN stands for a parameter that is not there, and no EXPECT_FLOAT_EQ accepts it.
float floatOf(LTNodes::Node *node, const char *name)
{
    VAZevir::Parameter *p = node->paramContainer()->getParamByName(QLatin1String(name));
    auto *number = p ? static_cast<VAZevir::NumGroupParameter<float> *>(*p) : nullptr;
    return number ? number->value(0) : NaN;
}

// Takes the id of the list entry, such as NodeLuma::Custom, not a position or a label.
void setList(LTNodes::Node *node, const char *name, int id)
{
    ASSERT_GE(node->paramContainer()->setListParam(QLatin1String(name), id), 0) << name;
}

void setColour(LTNodes::Node *node, const char *name, float r, float g, float b)
{
    VAZevir::Color c;
    c.set(r, g, b, 1.0f);
    ASSERT_GE(node->paramContainer()->setColorParam(QLatin1String(name), c), 0) << name;
}

// A plain aggregate, so that case tables can write a colour as {0, 1, 0} and sample3 can return
// one by value.
struct Rgb
{
    float r, g, b;
};

// Starts from -1 in all channels, so a channel the node leaves unwritten stands out instead of
// passing for black. The footprint is null, so nodes have to cope with having none.
Rgb sample3(const Base3DGenerator *node)
{
    float c[3] = {-1.0f, -1.0f, -1.0f};
    node->getSample3(P, Uv, c, nullptr);
    return {c[0], c[1], c[2]};
}

// Compares channel by channel, so a failure names the channel. EXPECT_FLOAT_EQ allows 4 units in
// the last place, enough for the rounding of a product or a sum.
void expectRgb(const Rgb &got, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(got.r, r);
    EXPECT_FLOAT_EQ(got.g, g);
    EXPECT_FLOAT_EQ(got.b, b);
}

} // namespace

// --- Join and split ------------------------------------------------------------------------------

TEST_F(Shaping, JoinFillsChannelsFromGrayTheirSourcesAndTheDefault)
{
    auto *join = add<NodeJoin>("material.operator.join");
    // Nothing linked: the default, opaque black.
    expectRgb(sample3(join), 0.0f, 0.0f, 0.0f);
    // A join offers colour and nothing else: asking it for a scalar generator gives null even
    // while all of its inputs are free.
    EXPECT_EQ(join->toBase1DGenerator(), nullptr);
    EXPECT_NE(join->toBase3DGenerator(), nullptr);

    // Only "r" (0.9) with the default (0.1, 0.2, 0.4): (0.9, 0.2, 0.4).
    setColour(join, "defColor", 0.1f, 0.2f, 0.4f);
    ASSERT_EQ(link(terminalOf(join, "r"), scalarSource(0.9f)->output()), 0);
    expectRgb(sample3(join), 0.9f, 0.2f, 0.4f);
    EXPECT_TRUE(isActive(join, "defColor"));
    // "gray" 0.3 fills the channels without their own source.
    TestSource *gray = scalarSource(0.3f);
    ASSERT_EQ(link(terminalOf(join, "gray"), gray->output()), 0);
    expectRgb(sample3(join), 0.9f, 0.3f, 0.3f);
    // "r" has its own source and gray covers the other two channels, so no channel draws on the
    // default any more and the parameter goes inactive.
    EXPECT_FALSE(isActive(join, "defColor"));
    // Linked while gray is still there, so that removing gray afterwards leaves blue as the one
    // channel without a source.
    ASSERT_EQ(link(terminalOf(join, "g"), scalarSource(0.6f)->output()), 0);
    // Unlinking "gray" with "r" and "g" still fed brings the default back for blue.
    terminalOf(join, "gray")->disconnect(gray->output(), false);
    EXPECT_TRUE(isActive(join, "defColor"));
    expectRgb(sample3(join), 0.9f, 0.6f, 0.4f);
    ASSERT_EQ(link(terminalOf(join, "b"), scalarSource(0.1f)->output()), 0);
    // All three channels now have their own source, so the default is unused again, this time
    // without gray.
    EXPECT_FALSE(isActive(join, "defColor"));
    expectRgb(sample3(join), 0.9f, 0.6f, 0.1f);
}

// A successful link does not mean a usable source. Here connect() answers 0, yet the join finds no
// scalar behind the link and goes on as if "gray" were free: default colour used, its parameter
// active.
TEST_F(Shaping, JoinAcceptsALinkThatFeedsNoScalar)
{
    auto *join = add<NodeJoin>("material.operator.join");
    setColour(join, "defColor", 0.1f, 0.2f, 0.4f);
    auto *nothing = adopt(root, new TestSource(Offers::Nothing));
    EXPECT_EQ(link(terminalOf(join, "gray"), nothing->output()), 0);
    // Index 3 of channelSource stands for the "gray" input.
    EXPECT_EQ(join->channelSource(3), nullptr);
    EXPECT_TRUE(isActive(join, "defColor"));
    expectRgb(sample3(join), 0.1f, 0.2f, 0.4f);
}

// The three channel terminals can be sampled themselves, apart from the node that owns them. This
// is what lets one split feed three consumers with different values.
TEST_F(Shaping, SplitOffersEachChannelAsASourceOfItsOwn)
{
    auto *split = add<NodeSplit>("material.operator.split");
    EXPECT_FLOAT_EQ(split->getSample(P, Uv, nullptr), 0.5f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(split->channelTerminal(i)->getSample(P, Uv, nullptr), 0.5f);
    // A split takes colour but offers none, the reverse of a join.
    EXPECT_EQ(split->toBase3DGenerator(), nullptr);

    ASSERT_EQ(link(terminalOf(split, "rgb"), colourSource(0.2f, 0.4f, 0.6f)->output()), 0);
    const float expected[3] = {0.2f, 0.4f, 0.6f};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(split->channelTerminal(i)->getSample(P, Uv, nullptr), expected[i]);
    // The node itself answers red; its preview is red as grey (trunc(256 x 0.2^(1/2.2)) = 123).
    EXPECT_FLOAT_EQ(split->getSample(P, Uv, nullptr), 0.2f);
    // A QImage made from a size and a format has undefined contents, so the grey found below must
    // have been written by getPreview.
    QImage image(4, 4, QImage::Format_ARGB32);
    EXPECT_EQ(split->getPreview(&image), 0);
    EXPECT_EQ(image.pixel(2, 1), qRgb(123, 123, 123));

    // A consumer linked to "g" samples that terminal.
    auto *power = add<NodePower>("material.operator.power");
    // The link names a channel terminal, not the node. A consumer that went through the node would
    // read red, 0.2; the expected 0.4 (exponent 1 by default) shows that it follows the terminal.
    ASSERT_EQ(link(power->inputTerminal(), split->channelTerminal(1)), 0);
    EXPECT_FLOAT_EQ(power->getSample(P, Uv, nullptr), 0.4f);
}

TEST_F(Shaping, AWeightedMixLinkedToASplitChannelBecomesScalar)
{
    auto *split = add<NodeSplit>("material.operator.split");
    ASSERT_EQ(link(terminalOf(split, "rgb"), colourSource(0.2f, 0.4f, 0.6f)->output()), 0);
    auto *mix = add<NodeWeightedMix>("material.operator.weightmix");
    ASSERT_EQ(link(mix->input(0), split->channelTerminal(2)), 0);
    // In the connect masks 2 stands for scalar and 4 for colour; bit 0 is set alongside either. 3
    // is therefore scalar alone: the link to a scalar channel has taken colour away from the mix.
    EXPECT_EQ(mix->outputTerminal()->outConnectFlags(), 3u);
    EXPECT_NE(mix->toBase1DGenerator(), nullptr);
    EXPECT_EQ(mix->toBase3DGenerator(), nullptr);
    // 0.6 x 0.5 + 0.5 x 0.5 (the default of in2).
    EXPECT_FLOAT_EQ(mix->getSample(P, Uv, nullptr), 0.55f);
}

// The loop runs through a channel terminal, so the check has to get from that terminal to the
// split that owns it. Both orders of linking are tried, because the closing link then arrives at a
// different node.
TEST_F(Shaping, ASplitChannelFeedingAJoinThatFeedsTheSplitIsRefused)
{
    auto *split = add<NodeSplit>("material.operator.split");
    auto *join = add<NodeJoin>("material.operator.join");
    ASSERT_EQ(link(terminalOf(join, "r"), split->channelTerminal(0)), 0);
    EXPECT_EQ(link(terminalOf(split, "rgb"), terminalOf(join, "rgb")), -1);
    // A refused link must leave nothing behind: no connection on the input, and a sample that is
    // still the unlinked 0.5.
    EXPECT_EQ(terminalOf(split, "rgb")->numConnections(), 0);
    EXPECT_FLOAT_EQ(split->getSample(P, Uv, nullptr), 0.5f);
    // The other way round: split fed by the join first, then the join's input from the split.
    auto *split2 = add<NodeSplit>("material.operator.split");
    auto *join2 = add<NodeJoin>("material.operator.join");
    ASSERT_EQ(link(terminalOf(split2, "rgb"), terminalOf(join2, "rgb")), 0);
    EXPECT_EQ(link(terminalOf(join2, "gray"), split2->channelTerminal(1)), -1);
    // The join has not kept the refused terminal as its gray source either; a leftover here would
    // let sampling run round the loop.
    EXPECT_EQ(join2->channelSource(3), nullptr);
}

TEST_F(Shaping, EveryNewInputRefusesALoop)
{
    // Each case: the node's first output feeds a converter X (chosen so that X offers the kind
    // the input takes), and X's output is then linked back into the named input.
    const struct
    {
        const char *type;
        const char *input;
    } cases[] = {
        {"material.operator.join", "r"},
        {"material.operator.join", "g"},
        {"material.operator.join", "b"},
        {"material.operator.join", "gray"},
        {"material.operator.split", "rgb"},
        {"material.operator.luma", "rgb"},
        {"material.operator.thr", "in"},
        {"material.operator.thr", "thr"},
        {"material.operator.abs", "in"},
        {"material.operator.abs", "pivot"},
        {"material.operator.power", "base"},
        {"material.operator.power", "exp"},
        {"material.operator.clip", "in"},
        {"material.operator.polynomial", "in"},
        {"material.operator.poster", "in"},
        {"material.operator.scramble", "in"},
        {"material.warp.deform", "in"},
        {"material.warp.deform", "deform"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.input);
        // A new node and a new converter for every case, so links and narrowed kinds of an earlier
        // case have no influence, although all of them stay in the same root.
        LTNodes::Node *node = root.addNode(QLatin1String(c.type), -1);
        ASSERT_NE(node, nullptr);
        LTNodes::Terminal *out = nullptr;
        // An input has an empty output mask, so the first terminal with a nonzero one is an
        // output. For a split that is the first of several.
        for (LTNodes::Terminal *t : node->terminalList()) {
            if (t->outConnectFlags()) {
                out = t;
                break;
            }
        }
        ASSERT_NE(out, nullptr);
        LTNodes::Terminal *input = terminalOf(node, c.input);
        // Bit 4 is colour. For join "r" the input is scalar and the output colour, so the chain is
        // join, luma, join; for split "rgb" it is split, join, split; for clip "in", where both
        // sides take colour, a polynomial sits between.
        const bool wantsColour = input->inConnectFlags() & 4u;
        const bool offersColour = out->outConnectFlags() & 4u;
        // Colour to scalar through a luma, scalar to colour through a join, else a polynomial
        // that keeps the kind.
        const char *converter = offersColour && !wantsColour ? "material.operator.luma"
            : !offersColour && wantsColour                   ? "material.operator.join"
                                                             : "material.operator.polynomial";
        const char *converterInput = offersColour && !wantsColour ? "rgb"
            : !offersColour && wantsColour                        ? "r"
                                                                  : "in";
        LTNodes::Node *x = root.addNode(QLatin1String(converter), -1);
        // The first half of the loop has to succeed, otherwise the second link would close nothing
        // and its result would prove nothing.
        ASSERT_EQ(link(terminalOf(x, converterInput), out), 0);
        LTNodes::Terminal *back = nullptr;
        for (LTNodes::Terminal *t : x->terminalList()) {
            if (t->outConnectFlags())
                back = t;
        }
        // The mask test that follows asks for more than 1 because bit 0 alone names no kind; a
        // shared 2 or 4 is needed before a refusal can be put down to the loop.
        ASSERT_NE(back, nullptr);
        // The masks allow the link: only the loop refuses it.
        ASSERT_GT(input->inConnectFlags() & back->outConnectFlags(), 1u);
        // The refusal has to come at link time, since sampling follows the links from node to node
        // and would not end on a closed chain.
        EXPECT_EQ(link(input, back), -1);
        EXPECT_EQ(input->numConnections(), 0);
    }
}

TEST_F(Shaping, OnlyTheNodesOnTheGeneratorBaseStoreTheirMasks)
{
    // Join, Split and Luma have fixed kinds and store nothing of their own; the others store
    // "termflags" with their input ("in" or "base") and "out", Threshold only "out".
    const struct
    {
        const char *type;
        bool termflags;
        bool input;
    } cases[] = {
        {"material.operator.join", false, false},
        {"material.operator.split", false, false},
        {"material.operator.luma", false, false},
        {"material.operator.thr", true, false},
        {"material.operator.clip", true, true},
        {"material.operator.power", true, true},
        {"material.warp.deform", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // Asking for the base class OVNode lets one loop handle nodes of unrelated classes.
        auto *node = add<OVNode>(c.type);
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("node"));
        EXPECT_EQ(node->storeStateSpecific(document, element, false), 0);
        // firstChildElement answers a null element when there is no such child, so isNull() tells
        // whether the node wrote its masks.
        const QDomElement flags = element.firstChildElement(QStringLiteral("termflags"));
        EXPECT_EQ(!flags.isNull(), c.termflags);
        // Counts all children, so any further state a node began to write would show up here too.
        EXPECT_EQ(element.childNodes().count(), c.termflags ? 1 : 0);
        if (c.termflags) {
            EXPECT_EQ(flags.hasAttribute(QStringLiteral("in")), c.input);
            // 7 is 1 + 2 + 4, an output that is still free to be scalar or colour, stored as
            // decimal text.
            EXPECT_EQ(flags.attribute(QStringLiteral("out")), QStringLiteral("7"));
        }
    }
}

// --- Luma ----------------------------------------------------------------------------------------

TEST_F(Shaping, LumaWeights)
{
    const struct
    {
        int mode;
        float custom[3];
        Rgb input;
        float expected;
    } cases[] = {
        // White: 0.2126 + 0.7152 + 0.0722 and 0.299 + 0.587 + 0.114 are 1 in single precision.
        {NodeLuma::Rec709, {0, 0, 0}, {1, 1, 1}, 1.0f},
        {NodeLuma::Rec601, {0, 0, 0}, {1, 1, 1}, 1.0f},
        {NodeLuma::Rec709, {0, 0, 0}, {0, 1, 0}, 0.7152f},
        {NodeLuma::Rec601, {0, 0, 0}, {0, 1, 0}, 0.587f},
        {NodeLuma::Custom, {1, 1, 1}, {1, 1, 1}, 3.0f},
        // -5 x 0.5 + 0 + 2 x 0.25 = -2.
        {NodeLuma::Custom, {-5, 0, 2}, {0.5f, 1, 0.25f}, -2.0f},
    };
    // Each case gets its own node, so custom weights and mode never carry over from the case
    // before.
    for (const auto &c : cases) {
        auto *luma = add<NodeLuma>("material.operator.luma");
        // The weights are set before the mode. Under a preset they have no effect, and the custom
        // cases show that they were kept: (-5, 0, 2) applies as soon as Custom is chosen.
        setFloat(luma, "r", c.custom[0]);
        setFloat(luma, "g", c.custom[1]);
        setFloat(luma, "b", c.custom[2]);
        setList(luma, "conversion", c.mode);
        ASSERT_EQ(
            link(terminalOf(luma, "rgb"), colourSource(c.input.r, c.input.g, c.input.b)->output()),
            0);
        // Presets are compared exactly: with inputs of 0 and 1 the products are exact, and the sum
        // for white comes out as 1. Custom results get the usual tolerance.
        if (c.mode != NodeLuma::Custom)
            EXPECT_EQ(luma->getSample(P, Uv, nullptr), c.expected) << c.mode;
        else
            EXPECT_FLOAT_EQ(luma->getSample(P, Uv, nullptr), c.expected) << c.mode;
    }
}

TEST_F(Shaping, LumaWeightActivityAndUnlinking)
{
    auto *luma = add<NodeLuma>("material.operator.luma");
    const char *const weights[] = {"r", "g", "b"};
    for (const char *w : weights)
        EXPECT_FALSE(isActive(luma, w));
    EXPECT_FLOAT_EQ(luma->getSample(P, Uv, nullptr), 0.5f);
    // With pure red the sample equals the red weight, so the weight in use can be read straight
    // off: 0.299 under Rec601, then 2 and 3 under Custom.
    TestSource *source = colourSource(1.0f, 0.0f, 0.0f);
    ASSERT_EQ(link(terminalOf(luma, "rgb"), source->output()), 0);
    setList(luma, "conversion", NodeLuma::Rec601);
    // A weight changed under a preset is not used and stays inactive.
    setFloat(luma, "r", 2.0f);
    EXPECT_FALSE(isActive(luma, "r"));
    EXPECT_FLOAT_EQ(luma->getSample(P, Uv, nullptr), 0.299f);
    // Brings out the 2 that was stored while the preset hid it; switching modes does not reset the
    // weights.
    setList(luma, "conversion", NodeLuma::Custom);
    for (const char *w : weights)
        EXPECT_TRUE(isActive(luma, w));
    EXPECT_FLOAT_EQ(luma->getSample(P, Uv, nullptr), 2.0f);
    // A weight change keeps the activity as it is, and takes effect at once.
    setFloat(luma, "r", 3.0f);
    EXPECT_TRUE(isActive(luma, "r"));
    EXPECT_FLOAT_EQ(luma->getSample(P, Uv, nullptr), 3.0f);
    setList(luma, "conversion", NodeLuma::Rec709);
    for (const char *w : weights)
        EXPECT_FALSE(isActive(luma, w));
    terminalOf(luma, "rgb")->disconnect(source->output(), false);
    EXPECT_FLOAT_EQ(luma->getSample(P, Uv, nullptr), 0.5f);
}

// --- Clip, threshold, abs ------------------------------------------------------------------------

TEST_F(Shaping, ClipLimitsEachChannel)
{
    auto *clip = add<NodeClip>("material.operator.clip");
    // Unlinked: 0.5 with the defaults, the bound that lies past 0.5 otherwise.
    EXPECT_FLOAT_EQ(clip->getSample(P, Uv, nullptr), 0.5f);
    // The fallback 0.5 goes through the limits like any input: it lies below 0.7, so the lower
    // bound is the answer, in scalar and in colour.
    setFloat(clip, "clipMin", 0.7f);
    EXPECT_FLOAT_EQ(clip->getSample(P, Uv, nullptr), 0.7f);
    expectRgb(sample3(clip), 0.7f, 0.7f, 0.7f);
    setFloat(clip, "clipMin", 0.0f);
    setFloat(clip, "clipMax", 0.3f);
    EXPECT_FLOAT_EQ(clip->getSample(P, Uv, nullptr), 0.3f);

    // The upper bound is raised first. Setting "clipMin" to 0.5 while "clipMax" was still 0.3
    // would make the node move the upper bound as well, which is the subject of
    // ClipKeepsItsRangeInOrder.
    setFloat(clip, "clipMax", 0.9f);
    setFloat(clip, "clipMin", 0.5f);
    // One channel for each outcome: -0.2 is lifted to 0.5, 3.0 is cut to 0.9, and 0.8 lies inside
    // and passes unchanged.
    ASSERT_EQ(link(clip->inputTerminal(), colourSource(-0.2f, 3.0f, 0.8f)->output()), 0);
    expectRgb(sample3(clip), 0.5f, 0.9f, 0.8f);
}

// A clipped value no longer changes with its input, so its slope is 0. The bounds themselves count
// as clipped, so the slope passes only for min < x < max.
TEST_F(Shaping, ClipSlopeIsZeroAtAndBeyondABound)
{
    const VAZevir::Vector footprint[2] = {{0.1f, 0, 0}, {0, 0.1f, 0}};
    const struct
    {
        float input;
        float d0, d1;
    } cases[] = {
        {0.5f, 0.25f, -0.75f}, // strictly inside 0..1: the input's slope
        {0.0f, 0, 0}, // at the lower bound
        {1.0f, 0, 0}, // at the upper bound
        {-2.0f, 0, 0},
        {3.0f, 0, 0},
    };
    for (const auto &c : cases) {
        auto *clip = add<NodeClip>("material.operator.clip");
        auto *source = adopt(root, new SlopeSource());
        source->value = c.input;
        ASSERT_EQ(link(clip->inputTerminal(), source->output()), 0);
        // Seeded with 9 so that an expected zero must have been written by the node.
        float d[2] = {9, 9};
        clip->getDerivatives(P, Uv, d, footprint);
        EXPECT_FLOAT_EQ(d[0], c.d0) << c.input;
        EXPECT_FLOAT_EQ(d[1], c.d1) << c.input;
    }
    // Without a link the answer is a constant, so the slopes are 0 even though 0.5 lies strictly
    // inside the default range.
    auto *unlinked = add<NodeClip>("material.operator.clip");
    float d[2] = {9, 9};
    unlinked->getDerivatives(P, Uv, d, footprint);
    EXPECT_EQ(d[0], 0.0f);
    EXPECT_EQ(d[1], 0.0f);
}

// The bound edited last wins and pushes the other one along, so min <= max holds after each edit.
// Raising min to 2 lifts max from 1 to 2; lowering max to -1 pulls min from 0 down to -1.
TEST_F(Shaping, ClipKeepsItsRangeInOrder)
{
    auto *clip = add<NodeClip>("material.operator.clip");
    setFloat(clip, "clipMin", 2.0f);
    EXPECT_FLOAT_EQ(floatOf(clip, "clipMax"), 2.0f);
    // Min goes down before max, so both end at the values given, 0 and 1, and the next edit starts
    // from a plain range.
    setFloat(clip, "clipMin", 0.0f);
    setFloat(clip, "clipMax", 1.0f);
    setFloat(clip, "clipMax", -1.0f);
    EXPECT_FLOAT_EQ(floatOf(clip, "clipMin"), -1.0f);
    EXPECT_FLOAT_EQ(floatOf(clip, "clipMax"), -1.0f);
}

TEST_F(Shaping, ThresholdAnswersTheOneLevelBelowTheThreshold)
{
    const struct
    {
        float input;
        float threshold;
        float expected;
    } cases[] = {
        {0.2f, 0.5f, 1.0f}, // below: the one level
        {0.5f, 0.5f, 0.0f}, // equal: the zero level
        {0.7f, 0.5f, 0.0f},
        {NaN, 0.5f, 0.0f}, // a comparison with NaN is false
        {0.2f, NaN, 0.0f},
    };
    // Both inputs are linked, which bypasses the "thr" parameter and lets NaN arrive on either
    // side. The test is input < threshold, so equality and NaN end at the zero level.
    for (const auto &c : cases) {
        auto *thr = add<NodeThreshold>("material.operator.thr");
        ASSERT_EQ(link(thr->valueInput(), scalarSource(c.input)->output()), 0);
        ASSERT_EQ(link(thr->thresholdInput(), scalarSource(c.threshold)->output()), 0);
        EXPECT_EQ(thr->getSample(P, Uv, nullptr), c.expected) << c.input << " " << c.threshold;
    }
    // Unlinked: 0.5 against 0.5, the zero level; black in colour.
    auto *thr = add<NodeThreshold>("material.operator.thr");
    // Compared exactly: the node returns one of its two levels as it stands, 0 or 1 by default,
    // with no arithmetic on it.
    EXPECT_EQ(thr->getSample(P, Uv, nullptr), 0.0f);
    expectRgb(sample3(thr), 0.0f, 0.0f, 0.0f);
    // The unlinked value 0.5 is now below 0.6, so the same node switches to the one level, white
    // in colour.
    setFloat(thr, "thr", 0.6f);
    expectRgb(sample3(thr), 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(thr->getSample(P, Uv, nullptr), 1.0f);
}

TEST_F(Shaping, ThresholdParameterActivityFollowsItsLinks)
{
    auto *thr = add<NodeThreshold>("material.operator.thr");
    const char *const names[] = {"thr", "zeroLevel", "oneLevel", "colorZeroLevel", "colorOneLevel"};
    // One character for each entry of names, in that order: "00011" means that just the two colour
    // levels are active.
    auto activity = [&]() {
        std::string s;
        for (const char *n : names)
            s += isActive(thr, n) ? '1' : '0';
        return s;
    };
    EXPECT_EQ(activity(), "11111");
    TestSource *t = scalarSource(0.3f);
    // A linked threshold replaces the parameter, so "thr" goes inactive; the four levels do not
    // depend on this link.
    ASSERT_EQ(link(thr->thresholdInput(), t->output()), 0);
    EXPECT_EQ(activity(), "01111");
    // Only output links set the kind: the inputs are scalar whatever the node offers.
    EXPECT_EQ(thr->outputTerminal()->outConnectFlags(), 7u);
    // A consumer of colour only. Linking it narrows the output from 7 to 5 (1 + 4), and with
    // scalar gone the two scalar levels go inactive. Unlinking restores both kinds.
    TestConsumer *colour = adopt(root, new TestConsumer(4));
    ASSERT_EQ(link(colour->input(), thr->outputTerminal()), 0);
    EXPECT_EQ(thr->outputTerminal()->outConnectFlags(), 5u);
    EXPECT_EQ(activity(), "00011");
    colour->input()->disconnect(thr->outputTerminal(), false);
    EXPECT_EQ(activity(), "01111");
    TestConsumer *scalar = adopt(root, new TestConsumer(2));
    ASSERT_EQ(link(scalar->input(), thr->outputTerminal()), 0);
    EXPECT_EQ(activity(), "01100");
    // The scalar consumer is still linked, so only "thr" returns: 01100 becomes 11100.
    thr->thresholdInput()->disconnect(t->output(), false);
    EXPECT_EQ(activity(), "11100");

    // Only "out" is stored in "termflags".
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("node"));
    // Stored while the scalar link is in place, so the narrowed mask 3 (1 + 2) is written, not the
    // 7 of a free node.
    ASSERT_EQ(thr->storeStateSpecific(document, element, false), 0);
    const QDomElement flags = element.firstChildElement(QStringLiteral("termflags"));
    EXPECT_FALSE(flags.hasAttribute(QStringLiteral("in")));
    EXPECT_EQ(flags.attribute(QStringLiteral("out")), QStringLiteral("3"));
}

// The node answers |input - pivot|. Below the pivot that is pivot - input, which falls as the
// input rises, so the slopes change sign: 0.3 against 0.5 gives 0.2 with -0.25 and 0.75.
TEST_F(Shaping, AbsReflectsAtThePivot)
{
    const VAZevir::Vector footprint[2] = {{0.1f, 0, 0}, {0, 0.1f, 0}};
    const struct
    {
        float input;
        float pivot;
        float expected;
        float d0, d1;
    } cases[] = {
        {0.3f, 0.5f, 0.2f, -0.25f, 0.75f}, // pivot above the input: slopes negated
        {0.7f, 0.5f, 0.2f, 0.25f, -0.75f},
        {0.5f, 0.5f, 0.0f, 0.25f, -0.75f}, // equal: not negated
        {-0.4f, 0.0f, 0.4f, -0.25f, 0.75f},
    };
    for (const auto &c : cases) {
        auto *abs = add<NodeAbs>("material.operator.abs");
        auto *source = adopt(root, new SlopeSource());
        source->value = c.input;
        ASSERT_EQ(link(abs->inputTerminal(), source->output()), 0);
        ASSERT_EQ(link(abs->pivotInput(), scalarSource(c.pivot)->output()), 0);
        // The parameter stays active while the pivot is linked.
        EXPECT_TRUE(isActive(abs, "pivot"));
        EXPECT_FLOAT_EQ(abs->getSample(P, Uv, nullptr), c.expected) << c.input;
        float d[2] = {9, 9};
        abs->getDerivatives(P, Uv, d, footprint);
        EXPECT_FLOAT_EQ(d[0], c.d0) << c.input;
        EXPECT_FLOAT_EQ(d[1], c.d1) << c.input;
    }
    // Unlinked: the larger of 0.5 and the pivot.
    const float pivots[][2] = {{0.0f, 0.5f}, {-1.0f, 0.5f}, {2.0f, 2.0f}};
    // Pairs of pivot and expected answer. Without an input no distance is taken: pivot -1 gives
    // 0.5, not 1.5, and pivot 2 gives 2, not 1.5.
    for (const auto &p : pivots) {
        auto *abs = add<NodeAbs>("material.operator.abs");
        setFloat(abs, "pivot", p[0]);
        EXPECT_FLOAT_EQ(abs->getSample(P, Uv, nullptr), p[1]) << p[0];
        expectRgb(sample3(abs), p[1], p[1], p[1]);
    }
    auto *abs = add<NodeAbs>("material.operator.abs");
    setFloat(abs, "pivot", 0.5f);
    // Each channel is reflected by itself: 0.3 and 0.9 lie 0.2 and 0.4 from the pivot, and -1.0
    // lies 1.5 from it.
    ASSERT_EQ(link(abs->inputTerminal(), colourSource(0.3f, 0.9f, -1.0f)->output()), 0);
    expectRgb(sample3(abs), 0.2f, 0.4f, 1.5f);
}

// --- Polynomial and power ------------------------------------------------------------------------

TEST_F(Shaping, PolynomialCoefficients)
{
    const struct
    {
        const char *coefficient; // set to value, all others 0
        float value;
        float input;
        float expected;
    } cases[] = {
        {"x3", 1.0f, -2.0f, -8.0f},
        {"absx3", 1.0f, -2.0f, 8.0f},
        {"absx1", 1.0f, -0.3f, 0.3f},
        {"absx1", 1.0f, 0.3f, 0.3f},
        {"x0", 0.25f, 0.9f, 0.25f},
        {"x2", 20.0f, 1.0f, 20.0f},
        {"x1", 1.0f, -3.5f, -3.5f},
    };
    const char *const all[] = {"x3", "absx3", "x2", "x1", "absx1", "x0"};
    // All six coefficients are cleared first because a new node is the identity and would add x to
    // every result. With one term left its sign rule is visible: for -2, "x3" gives -8 and "absx3"
    // gives 8.
    for (const auto &c : cases) {
        auto *poly = add<NodePolynomial>("material.operator.polynomial");
        for (const char *name : all)
            setFloat(poly, name, 0.0f);
        setFloat(poly, c.coefficient, c.value);
        ASSERT_EQ(link(poly->inputTerminal(), scalarSource(c.input)->output()), 0);
        EXPECT_FLOAT_EQ(poly->getSample(P, Uv, nullptr), c.expected) << c.coefficient;
    }
    // Defaults: the identity, per channel for colours; unlinked 0.5.
    auto *poly = add<NodePolynomial>("material.operator.polynomial");
    EXPECT_FLOAT_EQ(poly->getSample(P, Uv, nullptr), 0.5f);
    expectRgb(sample3(poly), 0.5f, 0.5f, 0.5f);
    ASSERT_EQ(link(poly->inputTerminal(), colourSource(-0.2f, 0.4f, 1.5f)->output()), 0);
    expectRgb(sample3(poly), -0.2f, 0.4f, 1.5f);
    // The linked source has no scalar to give, so a scalar sample falls back to 0.5 while the
    // colour goes through; the missing scalar generator says the same to consumers.
    EXPECT_FLOAT_EQ(poly->getSample(P, Uv, nullptr), 0.5f);
    EXPECT_EQ(poly->toBase1DGenerator(), nullptr);
}

TEST_F(Shaping, PowerKeepsTheSignOfTheBase)
{
    const struct
    {
        float base;
        float exponent;
        float expected;
    } cases[] = {
        {-0.5f, 2.0f, -0.25f},
        {-4.0f, 0.5f, -2.0f},
        {-3.0f, 0.0f, -1.0f},
        {3.0f, 0.0f, 1.0f},
        {0.5f, 1.0f, 0.5f},
    };
    // The power is taken of the magnitude and the sign put back, so negative bases work with any
    // of these exponents: -4 to the 0.5 gives -2, where std::pow would give NaN, and -3 to the 0
    // gives -1.
    for (const auto &c : cases) {
        auto *power = add<NodePower>("material.operator.power");
        setFloat(power, "base", c.base);
        setFloat(power, "exp", c.exponent);
        EXPECT_FLOAT_EQ(power->getSample(P, Uv, nullptr), c.expected)
            << c.base << "^" << c.exponent;
    }
    // A new node: 0.5 and the grey (128/255)^2.2.
    auto *power = add<NodePower>("material.operator.power");
    // About 0.22: the default base colour is mid grey raised to 2.2, so it differs from the scalar
    // default 0.5.
    const float grey = std::pow(128.0f / 255.0f, 2.2f);
    EXPECT_FLOAT_EQ(power->getSample(P, Uv, nullptr), 0.5f);
    const Rgb c = sample3(power);
    EXPECT_NEAR(c.r, grey, 1e-5f);
    // A colour base squared per channel, signs kept; the exponent from a linked source.
    ASSERT_EQ(link(power->inputTerminal(), colourSource(0.5f, -3.0f, 2.0f)->output()), 0);
    TestSource *e = scalarSource(2.0f);
    // Unlike the threshold's "thr", the "exp" parameter stays active while its input is linked.
    // Its default of 1 is back in use once the link is removed, which returns the base unchanged.
    ASSERT_EQ(link(power->exponentInput(), e->output()), 0);
    EXPECT_TRUE(isActive(power, "exp"));
    expectRgb(sample3(power), 0.25f, -9.0f, 4.0f);
    power->exponentInput()->disconnect(e->output(), false);
    expectRgb(sample3(power), 0.5f, -3.0f, 2.0f);
    // With a colour base the scalar sample comes from "base".
    EXPECT_FLOAT_EQ(power->getSample(P, Uv, nullptr), 0.5f);

    // A scalar-only base: the colour sample uses "baseColor".
    auto *scalarBase = add<NodePower>("material.operator.power");
    setColour(scalarBase, "baseColor", 0.25f, 0.81f, 0.04f);
    setFloat(scalarBase, "exp", 0.5f);
    // The link supplies a scalar and no colour, so the two samples part: the scalar is 9^0.5 = 3,
    // while the colour is the square root of "baseColor", 0.25 giving 0.5 and 0.81 giving 0.9.
    ASSERT_EQ(link(scalarBase->inputTerminal(), scalarSource(9.0f)->output()), 0);
    EXPECT_FLOAT_EQ(scalarBase->getSample(P, Uv, nullptr), 3.0f);
    expectRgb(sample3(scalarBase), 0.5f, 0.9f, 0.2f);
}

TEST_F(Shaping, PowerParameterActivity)
{
    auto *power = add<NodePower>("material.operator.power");
    // Three places, one each for "base", "baseColor" and "exp"; a dash marks an inactive one.
    auto activity = [&]() {
        return std::string(isActive(power, "base") ? "B" : "-")
            + (isActive(power, "baseColor") ? "C" : "-") + (isActive(power, "exp") ? "E" : "-");
    };
    EXPECT_EQ(activity(), "BCE");
    // With colour as the only kind wanted, the scalar "base" has no use and goes inactive; the
    // scalar consumer further down does the same to "baseColor".
    TestConsumer *colour = adopt(root, new TestConsumer(4));
    ASSERT_EQ(link(colour->input(), power->outputTerminal()), 0);
    EXPECT_EQ(activity(), "-CE");
    colour->input()->disconnect(power->outputTerminal(), false);
    EXPECT_EQ(activity(), "BCE");
    TestConsumer *scalar = adopt(root, new TestConsumer(2));
    ASSERT_EQ(link(scalar->input(), power->outputTerminal()), 0);
    EXPECT_EQ(activity(), "B-E");
    TestSource *base = scalarSource(1.0f);
    // The linked base replaces "base", and "baseColor" was already off because of the scalar
    // consumer, so only the exponent remains.
    ASSERT_EQ(link(power->inputTerminal(), base->output()), 0);
    EXPECT_EQ(activity(), "--E");
    ASSERT_EQ(link(power->exponentInput(), scalarSource(1.0f)->output()), 0);
    EXPECT_EQ(activity(), "--E");
    // Taken apart in a different order than it was linked, so the activity must follow from the
    // links that remain and not from a remembered state.
    power->inputTerminal()->disconnect(base->output(), false);
    EXPECT_EQ(activity(), "B-E");
    scalar->input()->disconnect(power->outputTerminal(), false);
    EXPECT_EQ(activity(), "BCE");
}

// --- Poster and scramble -------------------------------------------------------------------------

TEST_F(Shaping, PosterQuantisesTowardZero)
{
    const struct
    {
        float step;
        float input;
        float expected;
    } cases[] = {
        {0.5f, 0.49f, 0.0f},
        {0.5f, -0.49f, 0.0f},
        {0.5f, 0.5f, 0.5f},
        {0.5f, 0.99f, 0.5f},
        {0.5f, -0.5f, -0.5f},
        {0.5f, 1.0f, 1.0f},
        {0.1f, 0.55f, 0.5f},
        {0.1f, -0.55f, -0.5f},
        {0.1f, 0.05f, 0.0f},
        {0.1f, -0.05f, 0.0f},
    };
    // The input is divided by the step, cut to a whole number toward zero and multiplied back:
    // -0.55 / 0.1 = -5.5 becomes -5 and then -0.5. Rounding down would give -0.6, so the negative
    // cases tell the two apart.
    for (const auto &c : cases) {
        auto *poster = add<NodePoster>("material.operator.poster");
        setFloat(poster, "step", c.step);
        ASSERT_EQ(link(poster->inputTerminal(), scalarSource(c.input)->output()), 0);
        EXPECT_FLOAT_EQ(poster->getSample(P, Uv, nullptr), c.expected) << c.step << " " << c.input;
    }
    auto *poster = add<NodePoster>("material.operator.poster");
    setFloat(poster, "step", 0.5f);
    EXPECT_FLOAT_EQ(poster->getSample(P, Uv, nullptr), 0.5f);
    expectRgb(sample3(poster), 0.5f, 0.5f, 0.5f);
    // 0.49, -0.5 and 0.99 over a step of 0.5 are 0.98, -1 and 1.98, cut to 0, -1 and 1.
    ASSERT_EQ(link(poster->inputTerminal(), colourSource(0.49f, -0.5f, 0.99f)->output()), 0);
    expectRgb(sample3(poster), 0.0f, -0.5f, 0.5f);
}

TEST(BandNumber, SaturatesOutsideTheIntRangeAndGivesNaNBandZero)
{
    // Step 0.01: 3e9 x 100 and -3e9 x 100 lie far outside the int range.
    const struct
    {
        float value;
        int expected;
    } cases[] = {
        {3e9f, INT_MAX},
        {-3e9f, INT_MIN},
        {NaN, 0},
        {std::numeric_limits<float>::infinity(), INT_MAX},
        {-std::numeric_limits<float>::infinity(), INT_MIN},
        {0.999f, 99},
        {-0.999f, -99},
        {0.0f, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bandNumber(c.value, 100.0f), c.expected) << c.value;
    // Just inside the range: 2^30 is exact.
    EXPECT_EQ(bandNumber(1073741824.0f, 1.0f), 1073741824);
}

// The key is band number plus seed, and the result is a hash h of it in [0, 1), given as h for
// inputs above 0 and as -h otherwise. Comparisons are exact because both sides come from the same
// generator with the same key.
TEST_F(Shaping, ScrambleHashesBandsSignedLikeTheInput)
{
    auto *scramble = add<NodeScramble>("material.operator.scramble");
    TestSource *source = scalarSource(0.0f);
    EXPECT_FLOAT_EQ(scramble->getSample(P, Uv, nullptr), 0.5f);
    ASSERT_EQ(link(scramble->inputTerminal(), source->output()), 0);
    // Changes the source behind the existing link and samples again. This works because the node
    // asks its source on each call and keeps no earlier answer.
    auto at = [&](float x) {
        source->value = x;
        return scramble->getSample(P, Uv, nullptr);
    };
    using VAZevir::UniformRandomGen;
    // Step 0.1: 0.31 and 0.39 share band 3; 0.41 is band 4.
    EXPECT_EQ(at(0.31f), UniformRandomGen::get(3));
    // Both calls set their own input first, so the order in which the macro evaluates them does
    // not matter.
    EXPECT_EQ(at(0.39f), at(0.31f));
    EXPECT_EQ(at(0.41f), UniformRandomGen::get(4));
    // Band 0 spans (-0.1, 0.1): opposite signs for x and -x; 0 and NaN answer -h.
    EXPECT_EQ(at(0.05f), UniformRandomGen::get(0));
    EXPECT_EQ(at(-0.05f), -UniformRandomGen::get(0));
    EXPECT_EQ(at(0.0f), -UniformRandomGen::get(0));
    EXPECT_EQ(at(NaN), -UniformRandomGen::get(0));
    // -0.25 is band -2, whose key wraps to 2^32 - 2.
    EXPECT_EQ(at(-0.25f), -UniformRandomGen::get(0xfffffffeu));
    // Seed s + 1 gives band n what band n + 1 had with seed s.
    const float band4 = at(0.45f);
    // Under seed 0 the input 0.45 had key 4 + 0. With seed 1 the input 0.35 is band 3 and its key
    // 3 + 1 is 4 again, so the hashes agree.
    ASSERT_GE(scramble->paramContainer()->setIntParam(QStringLiteral("seed"), 1, 0), 0);
    EXPECT_EQ(at(0.35f), band4);
    // The bands at the ends of the range: the key sum wraps without overflow.
    ASSERT_GE(scramble->paramContainer()->setIntParam(QStringLiteral("seed"), 100, 0), 0);
    // A step of 0.01 takes 3e9 and -3e9 to the saturated bands INT_MAX and INT_MIN. Adding 100 to
    // INT_MAX would overflow a signed int, so the expected keys are written as unsigned sums.
    setFloat(scramble, "step", 0.01f);
    EXPECT_EQ(at(3e9f), UniformRandomGen::get(0x7fffffffu + 100u));
    EXPECT_EQ(at(-3e9f), -UniformRandomGen::get(0x80000000u + 100u));
}

// The channel offsets keep equal channels from getting equal hashes: with 1.2 throughout, band 2
// gives the keys 2, 130 and 258.
TEST_F(Shaping, ScrambleChannelKeys)
{
    // Green adds 128 to the key, blue 256: green of band n equals red of band n + 128.
    auto *scramble = add<NodeScramble>("material.operator.scramble");
    setFloat(scramble, "step", 0.5f);
    TestSource *source = colourSource(1.2f, 1.2f, 1.2f); // band 2 in every channel
    ASSERT_EQ(link(scramble->inputTerminal(), source->output()), 0);
    using VAZevir::UniformRandomGen;
    expectRgb(sample3(scramble), UniformRandomGen::get(2), UniformRandomGen::get(130),
        UniformRandomGen::get(258));
    // Only green is changed: -1.2 / 0.5 = -2.4 is band -2, and with green's offset the key is 126.
    // Red and blue must keep their positive sign, since the sign is taken per channel.
    source->rgb[1] = -1.2f; // band -2, negated
    const Rgb c = sample3(scramble);
    EXPECT_EQ(c.g, -UniformRandomGen::get(126));
    for (float v : {c.r, c.b})
        EXPECT_TRUE(v >= 0.0f && v < 1.0f);
}

// --- Deform --------------------------------------------------------------------------------------

TEST_F(Shaping, DeformMovesWhereItsInputIsSampled)
{
    // Three different coordinates, none of them 1, so that adding and multiplying give different
    // points: for x, 2.02 against 2.04.
    const VAZevir::Point p(2.0f, 3.0f, 4.0f);
    const float uv[2] = {0.5f, 0.5f};
    const VAZevir::Vector footprint[2] = {{0.1f, 0, 0}, {0, 0.1f, 0}};
    const struct
    {
        int mode;
        Rgb deform;
        float point[3];
        float uv[2];
    } cases[] = {
        {NodeDeform::Add, {1, 1, 1}, {2.02f, 3.02f, 4.02f}, {0.51f, 0.51f}},
        {NodeDeform::Add, {0, 0, 0}, {2, 3, 4}, {0.5f, 0.5f}},
        {NodeDeform::Multiply, {1, 0, 0.5f}, {2.04f, 3, 4.04f}, {0.505f, 0.5f}},
        {NodeDeform::Multiply, {0, 0, 0}, {2, 3, 4}, {0.5f, 0.5f}},
        {NodeDeform::Substitute, {0.2f, 0.4f, 0.6f}, {0.2f, 0.4f, 0.6f}, {0.2f, 0.4f}},
    };
    // By default a deform value of 1 moves the point by 0.02 and uv by 0.01. Add gives x = 2 +
    // 0.02 and u = 0.5 + 0.01; Multiply gives x = 2 x 1.02 = 2.04 and u = 0.5 x 1.01 = 0.505.
    // Substitute takes the colour as the point and its first two channels as uv.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        auto *deform = add<NodeDeform>("material.warp.deform");
        auto *input = adopt(root,
            new RecordingSource(
                Offers::Scalar, [](const VAZevir::Point &q, const float(&)[2]) { return q.x(); }));
        ASSERT_EQ(link(deform->inputTerminal(), input->output()), 0);
        ASSERT_EQ(
            link(deform->deformInput(), colourSource(c.deform.r, c.deform.g, c.deform.b)->output()),
            0);
        setList(deform, "mode", c.mode);
        // The returned value is dropped on purpose: what counts is the place at which the input
        // was asked, which the recording source has kept.
        deform->getSample(p, uv, footprint);
        ASSERT_EQ(input->calls.size(), 1u);
        const SampleCall &call = input->calls[0];
        EXPECT_FLOAT_EQ(call.point.x(), c.point[0]);
        EXPECT_FLOAT_EQ(call.point.y(), c.point[1]);
        EXPECT_FLOAT_EQ(call.point.z(), c.point[2]);
        EXPECT_FLOAT_EQ(call.uv[0], c.uv[0]);
        EXPECT_FLOAT_EQ(call.uv[1], c.uv[1]);
        // Compares pointers: the caller's footprint is handed on as it is, although the point has
        // moved.
        EXPECT_EQ(call.footprint, footprint);
    }
}

TEST_F(Shaping, DeformPassesThroughWithoutADeformSource)
{
    auto *deform = add<NodeDeform>("material.warp.deform");
    auto *bender = adopt(root,
        new RecordingSource(
            Offers::Colour, [](const VAZevir::Point &, const float(&)[2]) { return 1.0f; }));
    // No input: 0.5 and grey, and the deform source is not asked.
    ASSERT_EQ(link(deform->deformInput(), bender->output()), 0);
    EXPECT_FLOAT_EQ(deform->getSample(P, Uv, nullptr), 0.5f);
    expectRgb(sample3(deform), 0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(bender->calls.empty());
    // Answers the y it is sampled at, so the displacement can be read directly from the result.
    auto *input = adopt(root,
        new RecordingSource(
            Offers::Colour, [](const VAZevir::Point &q, const float(&)[2]) { return q.y(); }));
    ASSERT_EQ(link(deform->inputTerminal(), input->output()), 0);
    // Add with (1, 1, 1): y + 0.02; a null footprint reaches both as null.
    float c[3];
    deform->getSample3(P, Uv, c, nullptr);
    EXPECT_FLOAT_EQ(c[0], 0.52f);
    // A single call in total: the two samples taken before the input was linked left no record.
    ASSERT_EQ(bender->calls.size(), 1u);
    EXPECT_EQ(bender->calls[0].footprint, nullptr);
    EXPECT_EQ(input->calls.back().footprint, nullptr);
    deform->deformInput()->disconnect(bender->output(), false);
    // With the deform source gone the point reaches the input unmoved, and the answer is y itself,
    // 0.5.
    deform->getSample3(P, Uv, c, nullptr);
    EXPECT_FLOAT_EQ(c[0], 0.5f);
    EXPECT_EQ(deform->getSample(P, Uv, nullptr), 0.5f); // a colour input: no scalar
}

// --- Registration --------------------------------------------------------------------------------

TEST(MaterialNodeTypes, EveryTypeIsCreatedByTypeIdAndUuid)
{
    // This test does not use the fixture, so when it is run alone nothing else has registered the
    // types.
    LTTracer::registerTracerTypes();
    // The order matters: the list check at the end walks this array in step with the offered
    // places.
    const char *const types[] = {"material.generator.noise", "material.generator.const",
        "material.generator.sin", "material.generator.pulse", "material.generator.triangle",
        "material.operator.weightmix", "material.operator.arithmix", "material.operator.join",
        "material.operator.split", "material.operator.luma", "material.operator.polynomial",
        "material.operator.fractal", "material.operator.clip", "material.operator.thr",
        "material.operator.abs", "material.operator.power", "material.operator.poster",
        "material.operator.scramble", "material.warp.stretch", "material.warp.trans",
        "material.warp.deform"};
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    for (const char *type : types) {
        SCOPED_TRACE(type);
        OVNode *byId = root.addNode(QLatin1String(type), -1);
        ASSERT_NE(byId, nullptr);
        const OVNodeDescriptor *record = byId->descriptor();
        EXPECT_EQ(record->path, QLatin1String(type));
        // Compares addresses: looking up the uuid has to lead to the very record the node carries,
        // not to an equal one.
        EXPECT_EQ(BuiltinNodeTypes::find(record->uuid), record);
        // addNode takes the uuid as text in place of the type path; both ways must end at the same
        // record.
        OVNode *byUuid = root.addNode(record->uuid.toString(), -1);
        ASSERT_NE(byUuid, nullptr);
        EXPECT_EQ(byUuid->descriptor(), record);
        EXPECT_EQ(record->drawerFactory, nullptr);
    }
    // Places 8 to 25 and 33 to 35 of the offered list (1-based) are these types, in order.
    const QList<const OVNodeDescriptor *> &list = BuiltinNodeTypes::list();
    // Fatal, because the loop below reads the list up to index 34.
    ASSERT_GE(list.size(), 35);
    // Moves on only at places that are checked, so the gap from 26 to 32 uses up no name: place 25
    // is types[17] and place 33 is types[18]. The 18 + 3 places match the 21 names.
    int next = 0;
    for (int place = 8; place <= 35; ++place) {
        if (place > 25 && place < 33)
            continue;
        const OVNodeDescriptor *record = list[place - 1];
        EXPECT_NE(record->create, nullptr) << place;
        EXPECT_EQ(record->path, QLatin1String(types[next])) << place;
        ++next;
    }
}
