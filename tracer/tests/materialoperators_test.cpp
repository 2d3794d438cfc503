// The mixes and the fractal operator. The weighted mix: its kinds as links come and go (which the
// arithmetic mix shares, so those cases run over both), its defaults, its sums and products, its
// weight input, its stored "termflags", and the loops its inputs refuse; the arithmetic mix's
// operations; the fractal's octaves. Exact inputs come from
// the test sources of materialnodetestsources.h, in a root graph after registerTracerTypes().

#include "materialnodetestsources.h"

#include "materialgenerators.h"
#include "materialoperators.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"
#include "ltu_params.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>

#include <cmath>
#include <memory>

using namespace MaterialNodeTest;
using LTOVNodes::BaseMixNode;
using LTOVNodes::NodeArithmeticMix;
using LTOVNodes::NodeFractal;
using LTOVNodes::NodeWeightedMix;

namespace {

class WeightedMix : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    NodeWeightedMix *addMix()
    {
        return dynamic_cast<NodeWeightedMix *>(
            root.addNode(QStringLiteral("material.operator.weightmix"), -1));
    }
    // A mix of either type.
    BaseMixNode *addMix(const char *type)
    {
        auto *mix = dynamic_cast<BaseMixNode *>(root.addNode(QLatin1String(type), -1));
        EXPECT_NE(mix, nullptr) << type;
        return mix;
    }
    TestSource *scalarSource(float value)
    {
        auto *source = adopt(root, new TestSource(Offers::Scalar));
        source->value = value;
        return source;
    }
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

struct Masks
{
    unsigned in1;
    unsigned in2;
    unsigned out;
};

// The negotiation of kinds is shared by both mixes; its cases run over each.
const char *const MixTypes[] = {"material.operator.weightmix", "material.operator.arithmix"};

Masks masksOf(const BaseMixNode *mix)
{
    return {mix->input(0)->inConnectFlags(), mix->input(1)->inConnectFlags(),
        mix->outputTerminal()->outConnectFlags()};
}

void expectMasks(const BaseMixNode *mix, unsigned in1, unsigned in2, unsigned out)
{
    const Masks m = masksOf(mix);
    EXPECT_EQ(m.in1, in1);
    EXPECT_EQ(m.in2, in2);
    EXPECT_EQ(m.out, out);
}

bool isActive(const LTNodes::Node *node, const char *name)
{
    const VAZevir::Parameter *p = node->paramContainer()->getParamByName(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p && (p->displayFlags() & 1);
}

// Which of "defValue1", "defValue2", "defColor1", "defColor2" are active, as four letters
// (V, v, C, c for active; - for inactive), so a case reads as one string.
std::string activeDefaults(const BaseMixNode *mix)
{
    std::string s;
    s += isActive(mix, "defValue1") ? 'V' : '-';
    s += isActive(mix, "defValue2") ? 'v' : '-';
    s += isActive(mix, "defColor1") ? 'C' : '-';
    s += isActive(mix, "defColor2") ? 'c' : '-';
    return s;
}

int link(LTNodes::Terminal *input, LTNodes::Terminal *output)
{
    return input->connect(output);
}

void setMode(LTNodes::Node *mix, int mode)
{
    auto *list = static_cast<VAZevir::ListParameter *>(
        *mix->paramContainer()->getParamByName(QStringLiteral("mode")));
    ASSERT_GE(list->setValue(mode), 0);
}

const VAZevir::Point P(0.25f, 0.5f, 0.75f);
const float Uv[2] = {0.5f, 0.5f};

} // namespace

// --- Kinds ---------------------------------------------------------------------------------------

TEST_F(WeightedMix, ANewMixIsOpen)
{
    NodeWeightedMix *mix = addMix();
    ASSERT_NE(mix, nullptr);
    expectMasks(mix, 6, 6, 7);
    EXPECT_EQ(mix->weightTerminal()->name(), QStringLiteral("weight"));
    EXPECT_EQ(mix->weightTerminal()->inConnectFlags(), 2u);
    EXPECT_NE(mix->toBase1DGenerator(), nullptr);
    EXPECT_NE(mix->toBase3DGenerator(), nullptr);
    EXPECT_EQ(activeDefaults(mix), "VvCc");
    EXPECT_EQ(mix->getPreview(nullptr), 0);
    // The terminals in order, the defaults as constructed.
    const char *names[] = {"in1", "in2", "weight", "out"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mix->terminal(i)->name(), QLatin1String(names[i]));
    EXPECT_EQ(mix->getSample(P, Uv, nullptr), 0.5f);
    float rgb[4] = {-1, -1, -1, -7};
    mix->getSample3(P, Uv, rgb, nullptr);
    EXPECT_EQ(rgb[0], 0.5f);
    EXPECT_EQ(rgb[2], 0.5f);
    EXPECT_EQ(rgb[3], -7.0f);
}

TEST_F(WeightedMix, TheFirstLinkDecidesTheKind)
{
    for (const char *type : MixTypes) {
        SCOPED_TRACE(type);
        // Which terminal gets the first link, from what, and the masks and active defaults after.
        const struct
        {
            const char *what;
            int input; // 0 in1, 1 in2, -1 the output
            Offers source; // for an input
            unsigned consumer; // for the output
            Masks masks;
            const char *defaults;
        } cases[] = {
            {"in1 <- both kinds", 0, Offers::Both, 0, {6, 4, 5}, "---c"},
            {"in1 <- colour", 0, Offers::Colour, 0, {6, 4, 5}, "---c"},
            {"in1 <- scalar", 0, Offers::Scalar, 0, {6, 2, 3}, "-v--"},
            {"in1 <- channel terminal", 0, Offers::Channel, 0, {6, 2, 3}, "-v--"},
            {"in2 <- colour", 1, Offers::Colour, 0, {4, 6, 5}, "--C-"},
            {"in2 <- scalar", 1, Offers::Scalar, 0, {2, 6, 3}, "V---"},
            {"out -> colour consumer", -1, Offers::Nothing, 4, {4, 4, 7}, "--Cc"},
            {"out -> either kind", -1, Offers::Nothing, 6, {4, 4, 7}, "--Cc"},
            {"out -> scalar consumer", -1, Offers::Nothing, 2, {2, 2, 7}, "Vv--"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            BaseMixNode *mix = addMix(type);
            if (c.input >= 0) {
                auto *source = adopt(root, new TestSource(c.source));
                LTNodes::Terminal *out = c.source == Offers::Channel ? source->channel : source->output();
                ASSERT_EQ(link(mix->input(c.input), out), 0);
                EXPECT_EQ(mix->connectedInputs(), 1);
            } else {
                auto *consumer = adopt(root, new TestConsumer(c.consumer));
                ASSERT_EQ(link(consumer->input(), mix->outputTerminal()), 0);
            }
            expectMasks(mix, c.masks.in1, c.masks.in2, c.masks.out);
            EXPECT_EQ(activeDefaults(mix), c.defaults);
            EXPECT_EQ(mix->toBase1DGenerator() != nullptr, (c.masks.in1 & c.masks.in2 & c.masks.out & 2) != 0);
            EXPECT_EQ(mix->toBase3DGenerator() != nullptr, (c.masks.in1 & c.masks.in2 & c.masks.out & 4) != 0);
        }
    }
}

TEST_F(WeightedMix, AnInputWithoutInterfacesIsRefused)
{
    NodeWeightedMix *mix = addMix();
    auto *nothing = adopt(root, new TestSource(Offers::Nothing));
    EXPECT_EQ(link(mix->input(0), nothing->output()), -1);
    expectMasks(mix, 6, 6, 7);
    EXPECT_EQ(mix->connectedInputs(), 0);
    EXPECT_EQ(activeDefaults(mix), "VvCc");
    // A weight link without a scalar source is accepted and the parameter stays in use.
    EXPECT_EQ(link(mix->weightTerminal(), nothing->output()), 0);
    EXPECT_TRUE(isActive(mix, "weight"));
    EXPECT_EQ(mix->getSample(P, Uv, nullptr), 0.5f);
    mix->weightTerminal()->disconnectAll(false);
    EXPECT_EQ(link(mix->weightTerminal(), scalarSource(1)->output()), 0);
    EXPECT_FALSE(isActive(mix, "weight"));
    mix->weightTerminal()->disconnectAll(false);
    EXPECT_TRUE(isActive(mix, "weight"));
    auto *colourOnly = colourSource(1, 1, 1);
    EXPECT_EQ(link(mix->weightTerminal(), colourOnly->output()), -1); // masks share no kind
    auto *both = adopt(root, new TestSource(Offers::Both));
    EXPECT_EQ(link(mix->weightTerminal(), both->output()), 0);
    EXPECT_FALSE(isActive(mix, "weight"));
}

TEST_F(WeightedMix, TheKindOutlivesItsInputsWhileTheOutputIsLinked)
{
    for (const char *type : MixTypes) {
        SCOPED_TRACE(type);
        BaseMixNode *mix = addMix(type);
        TestSource *a = scalarSource(1);
        TestSource *b = scalarSource(2);
        auto *consumer = adopt(root, new TestConsumer(6));
        ASSERT_EQ(link(mix->input(0), a->output()), 0);
        ASSERT_EQ(link(mix->input(1), b->output()), 0);
        ASSERT_EQ(link(consumer->input(), mix->outputTerminal()), 0);
        expectMasks(mix, 2, 2, 3);
        EXPECT_EQ(activeDefaults(mix), "----");

        // in1 goes, in2 stays: the kind stays and only in1's scalar default comes back.
        mix->input(0)->disconnectAll(false);
        expectMasks(mix, 2, 2, 3);
        EXPECT_EQ(activeDefaults(mix), "V---");
        // The last input goes while the output is linked: the kind stays.
        mix->input(1)->disconnectAll(false);
        expectMasks(mix, 2, 2, 3);
        EXPECT_EQ(activeDefaults(mix), "Vv--");
        // The output's last link goes: open, every default active.
        consumer->input()->disconnectAll(false);
        expectMasks(mix, 6, 6, 7);
        EXPECT_EQ(activeDefaults(mix), "VvCc");
        EXPECT_EQ(mix->connectedInputs(), 0);
    }
}

TEST_F(WeightedMix, TheLastInputGoingWithoutConsumerReopens)
{
    for (const char *type : MixTypes) {
        SCOPED_TRACE(type);
        BaseMixNode *mix = addMix(type);
        ASSERT_EQ(link(mix->input(1), colourSource(1, 0, 0)->output()), 0);
        expectMasks(mix, 4, 6, 5);
        mix->input(1)->disconnectAll(false);
        expectMasks(mix, 6, 6, 7);
        EXPECT_EQ(activeDefaults(mix), "VvCc");

        // An output-driven kind with two consumers stays until the last one goes.
        auto *first = adopt(root, new TestConsumer(4));
        auto *second = adopt(root, new TestConsumer(4));
        ASSERT_EQ(link(first->input(), mix->outputTerminal()), 0);
        ASSERT_EQ(link(second->input(), mix->outputTerminal()), 0);
        first->input()->disconnectAll(false);
        expectMasks(mix, 4, 4, 7);
        second->input()->disconnectAll(false);
        expectMasks(mix, 6, 6, 7);
    }
}

// --- Samples -------------------------------------------------------------------------------------

TEST_F(WeightedMix, SumsAndProducts)
{
    // Mode, weight, a (in1), b (in2), the scalar result.
    const struct
    {
        int mode;
        float weight;
        float a;
        float b;
        float result;
    } cases[] = {
        {0, 0.0f, 3.0f, 5.0f, 5.0f}, // weight 0: in2
        {0, 1.0f, 3.0f, 5.0f, 3.0f}, // weight 1: in1
        {0, 0.25f, 4.0f, 8.0f, 7.0f}, // 4 x 0.25 + 8 x 0.75
        {1, 0.0f, 2.0f, 5.0f, 5.0f}, // 2^0 x 5^1
        {1, 0.0f, 0.0f, 5.0f, 5.0f}, // 0^0 = 1
        {1, 0.0f, -2.0f, 5.0f, -5.0f}, // sp(-2, 0) = -1
        {1, 1.0f, 3.0f, 5.0f, 3.0f},
        {1, 1.0f, 3.0f, 0.0f, 3.0f},
        {1, 1.0f, 3.0f, -5.0f, -3.0f},
        {1, 0.5f, 4.0f, -9.0f, -6.0f}, // sp(4, 0.5) x sp(-9, 0.5) = 2 x -3
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.weight << " " << c.a << " " << c.b);
        NodeWeightedMix *mix = addMix();
        setMode(mix, c.mode);
        ASSERT_GE(mix->paramContainer()->setFloatParam(QStringLiteral("weight"), c.weight, 0), 0);
        // The scalar result from two scalar sources...
        ASSERT_EQ(link(mix->input(0), scalarSource(c.a)->output()), 0);
        ASSERT_EQ(link(mix->input(1), scalarSource(c.b)->output()), 0);
        EXPECT_NEAR(mix->getSample(P, Uv, nullptr), c.result, 1e-5f);
        // ...and the same per channel of a colour mix, from its defaults (channel 0) and
        // sources (channels 1, 2), each channel on its own.
        NodeWeightedMix *colour = addMix();
        setMode(colour, c.mode);
        ASSERT_GE(colour->paramContainer()->setFloatParam(QStringLiteral("weight"), c.weight, 0), 0);
        ASSERT_EQ(link(colour->input(0), colourSource(0.0f, c.a, 1.0f)->output()), 0);
        ASSERT_EQ(link(colour->input(1), colourSource(0.0f, c.b, 1.0f)->output()), 0);
        float rgb[4] = {-1, -1, -1, -7};
        colour->getSample3(P, Uv, rgb, nullptr);
        EXPECT_NEAR(rgb[1], c.result, 1e-5f);
        EXPECT_NEAR(rgb[2], 1.0f, 1e-5f);
        EXPECT_EQ(rgb[3], -7.0f);
    }
}

TEST_F(WeightedMix, UnlinkedInputsTakeTheirDefaults)
{
    NodeWeightedMix *mix = addMix();
    VAZevir::IParameterContainer *params = mix->paramContainer();
    ASSERT_GE(params->setFloatParam(QStringLiteral("defValue1"), -2.0f, 0), 0);
    ASSERT_GE(params->setFloatParam(QStringLiteral("defValue2"), 4.0f, 0), 0);
    ASSERT_GE(params->setFloatParam(QStringLiteral("weight"), 0.25f, 0), 0);
    // -2 x 0.25 + 4 x 0.75
    EXPECT_FLOAT_EQ(mix->getSample(P, Uv, nullptr), 2.5f);
    ASSERT_GE(params->setColorParam(QStringLiteral("defColor1"), VAZevir::Color(1, 0, 0, 1)), 0);
    ASSERT_GE(params->setColorParam(QStringLiteral("defColor2"), VAZevir::Color(0, 0, 1, 1)), 0);
    float rgb[3];
    mix->getSample3(P, Uv, rgb, nullptr);
    EXPECT_FLOAT_EQ(rgb[0], 0.25f);
    EXPECT_FLOAT_EQ(rgb[1], 0.0f);
    EXPECT_FLOAT_EQ(rgb[2], 0.75f);
    // One input linked, the other from its default.
    ASSERT_EQ(link(mix->input(1), scalarSource(8.0f)->output()), 0);
    EXPECT_FLOAT_EQ(mix->getSample(P, Uv, nullptr), 5.5f);
}

TEST_F(WeightedMix, AWeightSourceIsNotClamped)
{
    NodeWeightedMix *mix = addMix();
    TestSource *a = scalarSource(3.0f);
    TestSource *b = scalarSource(5.0f);
    TestSource *w = scalarSource(2.0f);
    ASSERT_EQ(link(mix->input(0), a->output()), 0);
    ASSERT_EQ(link(mix->input(1), b->output()), 0);
    ASSERT_EQ(link(mix->weightTerminal(), w->output()), 0);
    EXPECT_FALSE(isActive(mix, "weight"));
    // w = 2: 2a - b = 1.
    EXPECT_FLOAT_EQ(mix->getSample(P, Uv, nullptr), 1.0f);
    // The footprint reaches every source unchanged.
    const VAZevir::Vector footprint[2] = {{1, 0, 0}, {0, 1, 0}};
    mix->getSample(P, Uv, footprint);
    EXPECT_EQ(a->lastFootprint, footprint);
    EXPECT_EQ(b->lastFootprint, footprint);
    EXPECT_EQ(w->lastFootprint, footprint);
    mix->weightTerminal()->disconnectAll(false);
    EXPECT_TRUE(isActive(mix, "weight"));
    EXPECT_FLOAT_EQ(mix->getSample(P, Uv, nullptr), 4.0f);
}

TEST_F(WeightedMix, PreviewsFollowTheSources)
{
    NodeWeightedMix *mix = addMix();
    QImage image(4, 4, QImage::Format_ARGB32);
    // Open, from its defaults: the colour preview of grey 0.5 (255.999 x 0.5^(1/2.2) = 186.8).
    EXPECT_EQ(mix->getPreview(&image), 0);
    EXPECT_EQ(image.pixel(1, 2), qRgb(186, 186, 186));
    ASSERT_EQ(link(mix->input(0), scalarSource(1.0f)->output()), 0);
    ASSERT_GE(mix->paramContainer()->setFloatParam(QStringLiteral("defValue2"), 1.0f, 0), 0);
    EXPECT_EQ(mix->getPreview(&image), 0);
    EXPECT_EQ(image.pixel(1, 2), qRgb(255, 255, 255));
}

// --- Stored state --------------------------------------------------------------------------------

TEST_F(WeightedMix, TermflagsAreStoredAndReadBackBeforeTheLinks)
{
    NodeWeightedMix *mix = addMix();
    auto *consumer = adopt(root, new TestConsumer(4));
    ASSERT_EQ(link(mix->input(0), colourSource(1, 0, 0)->output()), 0);
    ASSERT_EQ(link(consumer->input(), mix->outputTerminal()), 0);
    expectMasks(mix, 6, 4, 5);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("n"));
    EXPECT_EQ(mix->storeStateSpecific(document, element, false), 0);
    const QDomElement flags = element.firstChildElement(QStringLiteral("termflags"));
    EXPECT_EQ(flags.attribute(QStringLiteral("in1")), QStringLiteral("6"));
    EXPECT_EQ(flags.attribute(QStringLiteral("in2")), QStringLiteral("4"));
    EXPECT_EQ(flags.attribute(QStringLiteral("out")), QStringLiteral("5"));

    // A hand-written graph: one mix, its masks stored as colour, its links left out.
    const QString graph = QStringLiteral(
        R"(<!DOCTYPE LathmereGraphNode><graph><nodes>)"
        R"(<material.operator.weightmix name="" uid="5" uuid="{4c657420-6661-6c6c-2075-706f6e206974}">)"
        R"(<termflags in1="4" in2="4" out="5"/></material.operator.weightmix>)"
        R"(</nodes></graph>)");
    QDomDocument hand;
    ASSERT_TRUE(hand.setContent(graph));
    LTOVNodes::OVNodeGraph reopened(nullptr, nullptr);
    ASSERT_EQ(reopened.load(hand.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr,
                  nullptr),
        0);
    ASSERT_EQ(reopened.numNodes(), 1);
    auto *loaded = dynamic_cast<NodeWeightedMix *>(reopened.node(0));
    ASSERT_NE(loaded, nullptr);
    expectMasks(loaded, 4, 4, 5);
    EXPECT_EQ(loaded->toBase1DGenerator(), nullptr);
    EXPECT_NE(loaded->toBase3DGenerator(), nullptr);
}

TEST_F(WeightedMix, StoredMasksAreTakenOnlyWhenReachable)
{
    for (const char *type : MixTypes) {
        SCOPED_TRACE(type);
        // The masks after reading "termflags" with the same text for the three attributes into a
        // mix made scalar by its output (2, 2, 7): inputs take 2, 4, 6, the output 3, 5, 7.
        const struct
        {
            const char *text;
            Masks masks;
        } cases[] = {
            {"x", {2, 2, 7}},
            {"", {2, 2, 7}},
            {"0", {2, 2, 7}},
            {"8", {2, 2, 7}},
            {"1", {2, 2, 7}},
            {"4", {4, 4, 7}},
            {"5", {2, 2, 5}},
            {"6", {6, 6, 7}},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            BaseMixNode *mix = addMix(type);
            auto *consumer = adopt(root, new TestConsumer(2));
            ASSERT_EQ(link(consumer->input(), mix->outputTerminal()), 0);
            QDomDocument document;
            ASSERT_TRUE(
                document.setContent(QStringLiteral(R"(<n><termflags in1="%1" in2="%1" out="%1"/></n>)")
                                        .arg(QLatin1String(c.text))));
            EXPECT_EQ(mix->loadStateSpecific(document.documentElement()), 0);
            expectMasks(mix, c.masks.in1, c.masks.in2, c.masks.out);
        }
    }
}

// --- Loops ---------------------------------------------------------------------------------------

TEST_F(WeightedMix, LinksThatCloseALoopAreRefused)
{
    // a -> b; b's output back into a's input would make a sample of a ask a again.
    NodeWeightedMix *a = addMix();
    NodeWeightedMix *b = addMix();
    ASSERT_EQ(link(b->input(0), a->outputTerminal()), 0);
    EXPECT_EQ(link(a->input(0), b->outputTerminal()), -1);
    EXPECT_EQ(link(a->input(1), b->outputTerminal()), -1);
    EXPECT_EQ(link(a->weightTerminal(), b->outputTerminal()), -1);
    EXPECT_EQ(a->connectedInputs(), 0);
    EXPECT_TRUE(isActive(a, "weight"));

    // A weight from a node the mix feeds through two links: src -> d -> e, then e's output
    // into d's weight (a scalar chain, so the masks alone would allow it).
    NodeWeightedMix *d = addMix();
    NodeWeightedMix *e = addMix();
    ASSERT_EQ(link(d->input(0), scalarSource(1.0f)->output()), 0);
    ASSERT_EQ(link(e->input(0), d->outputTerminal()), 0);
    expectMasks(e, 6, 2, 3);
    EXPECT_EQ(link(d->weightTerminal(), e->outputTerminal()), -1);
    EXPECT_EQ(d->weightTerminal()->numConnections(), 0);
    EXPECT_TRUE(isActive(d, "weight"));
    // d = 1 x 0.5 + 0.5 x 0.5 = 0.75; e = 0.75 x 0.5 + 0.5 x 0.5.
    EXPECT_FLOAT_EQ(e->getSample(P, Uv, nullptr), 0.625f);
    // A node beside the chain may feed it.
    LTOVNodes::NodeConst *k = dynamic_cast<LTOVNodes::NodeConst *>(
        root.addNode(QStringLiteral("material.generator.const"), -1));
    EXPECT_EQ(link(a->weightTerminal(), k->outputTerminal()), 0);
    EXPECT_FLOAT_EQ(a->getSample(P, Uv, nullptr), 0.5f);
}

TEST_F(WeightedMix, AStoredLoopLoadsWithoutTheLinkThatClosesIt)
{
    // Two mixes a -> b, and a scalar chain c -> d; the stored scene then gets the links that
    // close both loops, as a crafted file would hold them: b into a's in1, d into c's weight.
    NodeWeightedMix *a = addMix();
    NodeWeightedMix *b = addMix();
    NodeWeightedMix *c = addMix();
    NodeWeightedMix *d = addMix();
    ASSERT_EQ(link(b->input(0), a->outputTerminal()), 0);
    // c and d are scalar: c feeds a material's scalar input, and so does the Const that feeds
    // c; every node here is one a scene file can hold.
    auto *k = dynamic_cast<LTOVNodes::NodeConst *>(
        root.addNode(QStringLiteral("material.generator.const"), -1));
    LTOVNodes::OVNode *material = root.addNode(QStringLiteral("material.material"), -1);
    ASSERT_TRUE(k && material);
    ASSERT_EQ(material->connect(QStringLiteral("reflect"), k, QStringLiteral("out")), 0);
    ASSERT_EQ(material->connect(QStringLiteral("gloss"), c, QStringLiteral("out")), 0);
    ASSERT_EQ(link(c->input(0), k->outputTerminal()), 0);
    expectMasks(c, 2, 2, 3);
    ASSERT_EQ(link(d->input(0), c->outputTerminal()), 0);
    std::unique_ptr<QDomDocument> document(root.store(false));
    QDomElement connections
        = document->documentElement().firstChildElement(QStringLiteral("connections"));
    ASSERT_FALSE(connections.isNull());
    ASSERT_EQ(connections.elementsByTagName(QStringLiteral("connection")).count(), 5);
    const auto addLink = [&document, &connections](const LTNodes::Node *own, const char *ownName,
                             const LTNodes::Node *other, const char *otherName) {
        QDomElement extra = document->createElement(QStringLiteral("connection"));
        extra.setAttribute(QStringLiteral("node_uid1"), own->graphUid());
        extra.setAttribute(QStringLiteral("node_uid2"), other->graphUid());
        extra.setAttribute(QStringLiteral("terminal1"), QLatin1String(ownName));
        extra.setAttribute(QStringLiteral("terminal2"), QLatin1String(otherName));
        connections.appendChild(extra);
    };
    addLink(a, "in1", b, "out");
    addLink(c, "weight", d, "out");

    LTOVNodes::OVNodeGraph loaded(nullptr, nullptr);
    ASSERT_EQ(loaded.load(document->documentElement(), true, LTNodes::LoadConnectionsFound,
                  nullptr, nullptr),
        0);
    int links = 0;
    int mixes = 0;
    for (int i = 0; i < loaded.numNodes(); ++i) {
        auto *mix = dynamic_cast<NodeWeightedMix *>(loaded.node(i));
        if (!mix)
            continue;
        ++mixes;
        links += mix->outputTerminal()->numConnections();
        // Every sample ends.
        EXPECT_TRUE(std::isfinite(mix->getSample(P, Uv, nullptr)));
    }
    EXPECT_EQ(mixes, 4);
    // The links made in code came back (a -> b, c -> d, c -> the material); the two that close
    // a loop did not.
    EXPECT_EQ(links, 3);
    const LTNodes::Node *loadedC = loaded.findNode(c->graphUid(), false);
    ASSERT_NE(loadedC, nullptr);
    EXPECT_EQ(loadedC->getTerminal(QStringLiteral("weight"))->numConnections(), 0);
    EXPECT_EQ(loadedC->getTerminal(QStringLiteral("in1"))->numConnections(), 1);
    const LTNodes::Node *loadedA = loaded.findNode(a->graphUid(), false);
    ASSERT_NE(loadedA, nullptr);
    EXPECT_EQ(loadedA->getTerminal(QStringLiteral("in1"))->numConnections(), 0);
}

// --- Arithmetic mix ------------------------------------------------------------------------------

namespace {

class ArithmeticMix : public WeightedMix
{
protected:
    NodeArithmeticMix *addArithmetic()
    {
        return dynamic_cast<NodeArithmeticMix *>(
            root.addNode(QStringLiteral("material.operator.arithmix"), -1));
    }
};

} // namespace

TEST_F(ArithmeticMix, Operations)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    const struct
    {
        const char *what;
        int mode;
        float a;
        float b;
        float result; // NaN: the result is NaN
    } cases[] = {
        {"1 + 2", NodeArithmeticMix::Addition, 1, 2, 3},
        {"1 - 2", NodeArithmeticMix::Subtraction, 1, 2, -1},
        {"3 x -2", NodeArithmeticMix::Multiplication, 3, -2, -6},
        {"1 / 4", NodeArithmeticMix::Division, 1, 4, 0.25f},
        {"12 / 2 clamps 6 to 5", NodeArithmeticMix::Division, 12, 2, 5},
        {"-12 / 2 clamps -6 to -5", NodeArithmeticMix::Division, -12, 2, -5},
        {"1 / 0 is +inf, clamped", NodeArithmeticMix::Division, 1, 0, 5},
        {"-1 / 0 is -inf, clamped", NodeArithmeticMix::Division, -1, 0, -5},
        {"0 / 0 passes NaN", NodeArithmeticMix::Division, 0, 0, nan},
        {"5 / 1 stays 5", NodeArithmeticMix::Division, 5, 1, 5},
        {"Difference 0.25, 0.75", NodeArithmeticMix::Difference, 0.25f, 0.75f, 0.5f},
        {"Difference 0.75, 0.25", NodeArithmeticMix::Difference, 0.75f, 0.25f, 0.5f},
        {"Average 1, 4", NodeArithmeticMix::Average, 1, 4, 2.5f},
        {"Min 3, 2", NodeArithmeticMix::Min, 3, 2, 2},
        {"Min 2, 3", NodeArithmeticMix::Min, 2, 3, 2},
        {"Max 3, 2", NodeArithmeticMix::Max, 3, 2, 3},
        {"Max 2, 3", NodeArithmeticMix::Max, 2, 3, 3},
        // Strict greater-than: with a NaN operand Min answers a and Max answers b.
        {"Min NaN, 1", NodeArithmeticMix::Min, nan, 1, nan},
        {"Min 1, NaN", NodeArithmeticMix::Min, 1, nan, 1},
        {"Max NaN, 1", NodeArithmeticMix::Max, nan, 1, 1},
        {"Max 1, NaN", NodeArithmeticMix::Max, 1, nan, nan},
        {"Max inf, 1", NodeArithmeticMix::Max, inf, 1, inf},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The scalar form, from two sources.
        NodeArithmeticMix *mix = addArithmetic();
        ASSERT_NE(mix, nullptr);
        setMode(mix, c.mode);
        ASSERT_EQ(link(mix->input(0), scalarSource(c.a)->output()), 0);
        ASSERT_EQ(link(mix->input(1), scalarSource(c.b)->output()), 0);
        const float s = mix->getSample(P, Uv, nullptr);
        // The colour form, the operands in green, fixed values in red and blue.
        NodeArithmeticMix *colour = addArithmetic();
        setMode(colour, c.mode);
        ASSERT_EQ(link(colour->input(0), colourSource(1.0f, c.a, 3.0f)->output()), 0);
        ASSERT_EQ(link(colour->input(1), colourSource(1.0f, c.b, 3.0f)->output()), 0);
        float rgb[4] = {-1, -1, -1, -7};
        colour->getSample3(P, Uv, rgb, nullptr);
        EXPECT_EQ(rgb[0], NodeArithmeticMix::combine(c.mode, 1.0f, 1.0f));
        EXPECT_EQ(rgb[2], NodeArithmeticMix::combine(c.mode, 3.0f, 3.0f));
        EXPECT_EQ(rgb[3], -7.0f);
        if (std::isnan(c.result)) {
            EXPECT_TRUE(std::isnan(s)) << s;
            EXPECT_TRUE(std::isnan(rgb[1])) << rgb[1];
        } else {
            EXPECT_FLOAT_EQ(s, c.result);
            EXPECT_FLOAT_EQ(rgb[1], c.result);
        }
    }
}

TEST_F(ArithmeticMix, ModesOutsideTheListAreMax)
{
    for (int mode : {8, 9, 100, -1}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(NodeArithmeticMix::combine(mode, 3, 2), 3.0f);
        EXPECT_EQ(NodeArithmeticMix::combine(mode, 2, 3), 3.0f);
    }
    // The list holds the eight operations, in order.
    NodeArithmeticMix *mix = addArithmetic();
    const auto *list = static_cast<const VAZevir::ListParameter *>(
        *mix->paramContainer()->getParamByName(QStringLiteral("mode")));
    QStringList names;
    for (const VAZevir::ListItem *item : list->items())
        names.append(item->name);
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("Addition"), QStringLiteral("Subtraction"),
            QStringLiteral("Multiplication"), QStringLiteral("Division"),
            QStringLiteral("Difference"), QStringLiteral("Average"), QStringLiteral("Min"),
            QStringLiteral("Max")}));
    EXPECT_EQ(mix->getSample(P, Uv, nullptr), 1.0f); // Addition of 0.5 and 0.5
}

TEST_F(ArithmeticMix, DefaultsAndTheUnlinkedNode)
{
    NodeArithmeticMix *mix = addArithmetic();
    ASSERT_NE(mix, nullptr);
    // Three terminals, no weight; open; both interfaces.
    ASSERT_EQ(mix->numTerminals(), 3);
    const char *names[] = {"in1", "in2", "out"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mix->terminal(i)->name(), QLatin1String(names[i]));
    expectMasks(mix, 6, 6, 7);
    EXPECT_EQ(activeDefaults(mix), "VvCc");
    EXPECT_EQ(mix->paramContainer()->getParamByName(QStringLiteral("weight")), nullptr);
    setMode(mix, NodeArithmeticMix::Average);
    EXPECT_EQ(mix->getSample(P, Uv, nullptr), 0.5f);
    setMode(mix, NodeArithmeticMix::Subtraction);
    EXPECT_EQ(mix->getSample(P, Uv, nullptr), 0.0f);

    // Colour Min per channel of the two default colours.
    setMode(mix, NodeArithmeticMix::Min);
    VAZevir::IParameterContainer *params = mix->paramContainer();
    ASSERT_GE(params->setColorParam(QStringLiteral("defColor1"), VAZevir::Color(1, 0, 0.5f, 1)), 0);
    ASSERT_GE(params->setColorParam(QStringLiteral("defColor2"), VAZevir::Color(0, 1, 0.5f, 1)), 0);
    float rgb[3];
    mix->getSample3(P, Uv, rgb, nullptr);
    EXPECT_EQ(rgb[0], 0.0f);
    EXPECT_EQ(rgb[1], 0.0f);
    EXPECT_EQ(rgb[2], 0.5f);

    // A scalar consumer gets the scalar result of the default values; the preview stays the
    // colour one (min of the colours: (0, 0, 0.5) -> blue 186) while no input is scalar.
    ASSERT_GE(params->setFloatParam(QStringLiteral("defValue1"), 1.0f, 0), 0);
    ASSERT_GE(params->setFloatParam(QStringLiteral("defValue2"), 0.25f, 0), 0);
    auto *consumer = adopt(root, new TestConsumer(2));
    ASSERT_EQ(link(consumer->input(), mix->outputTerminal()), 0);
    const LTOVNodes::Base1DGenerator *scalar = mix->toBase1DGenerator();
    ASSERT_NE(scalar, nullptr);
    EXPECT_EQ(scalar->getSample(P, Uv, nullptr), 0.25f);
    QImage image(4, 4, QImage::Format_ARGB32);
    EXPECT_EQ(mix->getPreview(&image), 0);
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 186));
    // The help names the node.
    EXPECT_EQ(params->helpItem().title(), QStringLiteral("Arithmetic Mix"));
}

TEST_F(ArithmeticMix, TermflagsAndLoops)
{
    NodeArithmeticMix *mix = addArithmetic();
    ASSERT_EQ(link(mix->input(1), scalarSource(2.0f)->output()), 0);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("n"));
    EXPECT_EQ(mix->storeStateSpecific(document, element, false), 0);
    const QDomElement flags = element.firstChildElement(QStringLiteral("termflags"));
    EXPECT_EQ(flags.attribute(QStringLiteral("in1")), QStringLiteral("2"));
    EXPECT_EQ(flags.attribute(QStringLiteral("in2")), QStringLiteral("6"));
    EXPECT_EQ(flags.attribute(QStringLiteral("out")), QStringLiteral("3"));
    NodeArithmeticMix *reread = addArithmetic();
    EXPECT_EQ(reread->loadStateSpecific(element), 0);
    expectMasks(reread, 2, 6, 3);

    // mix -> other; other's output back into either of mix's inputs closes a loop.
    NodeArithmeticMix *other = addArithmetic();
    ASSERT_EQ(link(other->input(0), mix->outputTerminal()), 0);
    EXPECT_EQ(link(mix->input(0), other->outputTerminal()), -1);
    EXPECT_EQ(mix->connectedInputs(), 1);
}

// --- Fractal -------------------------------------------------------------------------------------

namespace {

class Fractal : public WeightedMix
{
protected:
    NodeFractal *addFractal()
    {
        auto *node = dynamic_cast<NodeFractal *>(
            root.addNode(QStringLiteral("material.operator.fractal"), -1));
        EXPECT_NE(node, nullptr);
        return node;
    }
    // A source whose sample is the x of the point it is asked at.
    RecordingSource *xSource(Offers offers = Offers::Scalar)
    {
        return adopt(root, new RecordingSource(offers,
                               [](const VAZevir::Point &p, const float (&)[2]) { return p.x(); }));
    }
    RecordingSource *constantSource(float c)
    {
        return adopt(root, new RecordingSource(
                               Offers::Scalar, [c](const VAZevir::Point &, const float (&)[2]) { return c; }));
    }
};

void setFloat(LTNodes::Node *node, const char *name, float value)
{
    ASSERT_GE(node->paramContainer()->setFloatParam(QLatin1String(name), value, 0), 0) << name;
}

} // namespace

TEST_F(Fractal, OctaveSums)
{
    // The source answers x; P.x = 0.25, lacunarity 2, increment 0.5 unless given.
    const struct
    {
        const char *what;
        int mode;
        float octaves;
        float expected;
        std::size_t calls;
    } cases[] = {
        // (0.25) / (1 + 1): the total starts at 1.
        {"one octave", NodeFractal::Sum, 1, 0.125f, 1},
        // (0.25 + 0.5 x 0.5) / 2.5
        {"two octaves", NodeFractal::Sum, 2, 0.2f, 2},
        // + 0.125 x 1.0 at lacunarity squared; total 1 + 1 + 0.5 + 0.125
        {"two and a half", NodeFractal::Sum, 2.5f, 0.625f / 2.625f, 3},
        {"2.0005 takes no partial octave", NodeFractal::Sum, 2.0005f, 0.2f, 2},
        {"2.002 takes one", NodeFractal::Sum, 2.002f, (0.5f + 0.002f * 0.25f) / (2.5f + 0.0005f), 3},
        // (0.25 + 0.4)(0.5 + 0.4) x 0.5
        {"multifractal of two", NodeFractal::Multifractal, 2, 0.2925f, 2},
        {"multifractal ignores the fraction", NodeFractal::Multifractal, 2.9f, 0.2925f, 2},
        // (0.65)(0.9)(1.4) x 0.5 x 0.25
        {"multifractal of three", NodeFractal::Multifractal, 3, 0.102375f, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NodeFractal *fractal = addFractal();
        RecordingSource *source = xSource();
        ASSERT_EQ(link(fractal->inputTerminal(), source->output()), 0);
        setMode(fractal, c.mode);
        setFloat(fractal, "octaves", c.octaves);
        const float uv[2] = {0.1f, 0.3f};
        const VAZevir::Vector footprint[2] = {{0.1f, 0, 0}, {0, 0.1f, 0}};
        EXPECT_NEAR(fractal->getSample(VAZevir::Point(0.25f, 1.0f, -1.0f), uv, footprint),
            c.expected, 1e-6f);
        ASSERT_EQ(source->calls.size(), c.calls);
        // Octave k at the point and texture coordinates x lacunarity^k, never with a footprint.
        float factor = 1.0f;
        for (const SampleCall &call : source->calls) {
            EXPECT_EQ(call.footprint, nullptr);
            EXPECT_FLOAT_EQ(call.point.y(), factor);
            EXPECT_FLOAT_EQ(call.point.z(), -factor);
            EXPECT_FLOAT_EQ(call.uv[0], 0.1f * factor);
            EXPECT_FLOAT_EQ(call.uv[1], 0.3f * factor);
            factor *= 2.0f;
        }
    }
}

TEST_F(Fractal, ConstantsScalesAndAbsoluteValues)
{
    const struct
    {
        const char *what;
        int mode;
        float octaves;
        float c;
        float outScale;
        float expected;
    } cases[] = {
        {"one octave of c gives c x scale / 2", NodeFractal::Sum, 1, 0.8f, 1, 0.4f},
        {"output scale 3", NodeFractal::Sum, 1, 0.8f, 3, 1.2f},
        // (1 + 0.5 + 0.25) / 2.75 for |-1| as for 1.
        {"sum of abs of -1", NodeFractal::SumOfAbs, 3, -1, 1, 1.75f / 2.75f},
        {"sum of abs of 1", NodeFractal::SumOfAbs, 3, 1, 1, 1.75f / 2.75f},
        {"plain sum of -1", NodeFractal::Sum, 3, -1, 1, -1.75f / 2.75f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NodeFractal *fractal = addFractal();
        ASSERT_EQ(link(fractal->inputTerminal(), constantSource(c.c)->output()), 0);
        setMode(fractal, c.mode);
        setFloat(fractal, "octaves", c.octaves);
        setFloat(fractal, "outScale", c.outScale);
        EXPECT_NEAR(fractal->getSample(P, Uv, nullptr), c.expected, 1e-6f);
    }
    for (int mode : {2, 3, 100})
        EXPECT_TRUE(NodeFractal::multiplies(mode)) << mode;
    for (int mode : {0, 1})
        EXPECT_FALSE(NodeFractal::multiplies(mode)) << mode;
}

TEST_F(Fractal, ColourSourcesAndNoSource)
{
    // Nothing linked: 0.5 x the output scale in both forms.
    NodeFractal *fractal = addFractal();
    setFloat(fractal, "outScale", 4);
    EXPECT_EQ(fractal->getSample(P, Uv, nullptr), 2.0f);
    float rgb[4] = {-1, -1, -1, -7};
    fractal->getSample3(P, Uv, rgb, nullptr);
    EXPECT_EQ(rgb[0], 2.0f);
    EXPECT_EQ(rgb[1], 2.0f);
    EXPECT_EQ(rgb[2], 2.0f);
    EXPECT_EQ(rgb[3], -7.0f);

    // A source of both kinds is taken as colour: the scalar stays 0.5 x scale, the colour is the
    // fractal per channel (channel i answers x + i).
    RecordingSource *source = xSource(Offers::Both);
    source->colourStep = 1.0f;
    ASSERT_EQ(link(fractal->inputTerminal(), source->output()), 0);
    setFloat(fractal, "outScale", 1);
    setFloat(fractal, "octaves", 2);
    EXPECT_EQ(fractal->getSample(P, Uv, nullptr), 0.5f);
    fractal->getSample3(VAZevir::Point(0.25f, 0, 0), Uv, rgb, nullptr);
    // Channel i: ((0.25 + i) + 0.5 (0.5 + i)) / 2.5.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(rgb[i], (0.25f + i + 0.5f * (0.5f + i)) / 2.5f, 1e-6f) << i;
    // Multifractal per channel starts at the output scale: (0.65 + i)(0.9 + i) x 0.5.
    setMode(fractal, NodeFractal::Multifractal);
    fractal->getSample3(VAZevir::Point(0.25f, 0, 0), Uv, rgb, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(rgb[i], (0.65f + i) * (0.9f + i) * 0.5f, 1e-5f) << i;
    EXPECT_EQ(rgb[3], -7.0f);
}

TEST_F(Fractal, TheOffsetIsActiveOnlyForMultifractal)
{
    NodeFractal *fractal = addFractal();
    EXPECT_FALSE(isActive(fractal, "offset"));
    const struct
    {
        int mode;
        bool active;
    } steps[] = {{NodeFractal::Multifractal, true}, {NodeFractal::SumOfAbs, false},
        {NodeFractal::Multifractal, true}, {NodeFractal::Sum, false}};
    for (const auto &s : steps) {
        setMode(fractal, s.mode);
        EXPECT_EQ(isActive(fractal, "offset"), s.active) << s.mode;
    }
    const VAZevir::Parameter *offset
        = fractal->paramContainer()->getParamByName(QStringLiteral("offset"));
    EXPECT_EQ(offset->text(), QStringLiteral("Multifractal Offset:"));
}

TEST_F(Fractal, AStoredOctaveCountBeyondItsRangeIsBounded)
{
    // A scene file may hold any count; beyond 15 the node takes 15 octaves (and, below 1 or NaN,
    // one), so a hostile count cannot stall the render threads.
    const struct
    {
        float stored;
        std::size_t calls;
    } cases[] = {{1e9f, 15}, {15.5f, 15}, {0.0f, 1}, {-4.0f, 1}, {NAN, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        NodeFractal *fractal = addFractal();
        RecordingSource *source = constantSource(1.0f);
        ASSERT_EQ(link(fractal->inputTerminal(), source->output()), 0);
        auto *octaves = static_cast<VAZevir::NumGroupParameter<float> *>(
            *fractal->paramContainer()->getParamByName(QStringLiteral("octaves")));
        ASSERT_NE(octaves, nullptr);
        // Written straight into the live value, as a load writes it: past the range test.
        *octaves->values(nullptr) = c.stored;
        const float s = fractal->getSample(P, Uv, nullptr);
        EXPECT_TRUE(std::isfinite(s));
        EXPECT_EQ(source->calls.size(), c.calls);
    }
}

TEST_F(Fractal, TheInputRefusesALoop)
{
    // fractal -> trans; trans's output back into the fractal's input would make a sample of the
    // fractal ask the fractal again, as would the fractal's own output.
    NodeFractal *fractal = addFractal();
    auto *trans = dynamic_cast<LTOVNodes::BaseGeneratorNode *>(
        root.addNode(QStringLiteral("material.warp.trans"), -1));
    ASSERT_NE(trans, nullptr);
    ASSERT_EQ(link(trans->inputTerminal(), fractal->outputTerminal()), 0);
    EXPECT_EQ(link(fractal->inputTerminal(), trans->outputTerminal()), -1);
    EXPECT_EQ(link(fractal->inputTerminal(), fractal->outputTerminal()), -1);
    EXPECT_EQ(fractal->inputTerminal()->numConnections(), 0);
    // A source that closes nothing still links (of both kinds: the linked output made the
    // fractal's input colour only).
    EXPECT_EQ(link(fractal->inputTerminal(), xSource(Offers::Both)->output()), 0);
}
