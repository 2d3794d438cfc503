// The kind of a chain of operator nodes whatever order its links are made in: a chain of scalar
// nodes built from its source on to its consumer (each output linked as the node editor does,
// the output asking) gives the samples the same chain built from the consumer back to the source
// gives, and the last node can be linked to a scalar-only input. A node settled to scalar keeps
// its kind when a consumer of both kinds links to it.

#include "materialnodetestsources.h"

#include "materialgenerators.h"
#include "materialoperators.h"
#include "tracertypes.h"

#include "lton_generators.h"
#include "lton_nodegraph.h"

#include "ltn_terminal.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MaterialNodeTest;
using namespace LTOVNodes;

namespace {

LTNodes::Terminal *terminalOf(LTNodes::Node *node, const char *name)
{
    for (LTNodes::Terminal *t : node->terminalList()) {
        if (t->named(QLatin1String(name)))
            return t;
    }
    ADD_FAILURE() << "no terminal " << name;
    return nullptr;
}

// Links as the node editor does: the output terminal asks for the link.
int link(LTNodes::Terminal *output, LTNodes::Terminal *input)
{
    return output->connect(input);
}

const VAZevir::Point Points[] = {VAZevir::Point(0.1f, 0.2f, 0.3f), VAZevir::Point(0.8f, 0.4f, 0.6f),
    VAZevir::Point(0.45f, 0.9f, 0.05f), VAZevir::Point(1.7f, -0.3f, 2.2f)};

// A colour source whose colour changes from point to point, then Luma, then Clip, then the
// operator under test, then a scalar-only consumer, in one root graph.
struct ScalarChain
{
    explicit ScalarChain(const char *operatorType)
    {
        source = adopt(root,
            new RecordingSource(Offers::Colour,
                [](const VAZevir::Point &p, const float(&)[2]) { return 0.2f + 0.5f * p.x(); }));
        source->colourStep = 0.15f;
        luma = root.addNode(QStringLiteral("material.operator.luma"), -1);
        clip = root.addNode(QStringLiteral("material.operator.clip"), -1);
        last = clip;
        if (operatorType)
            last = root.addNode(QLatin1String(operatorType), -1);
        consumer = adopt(root, new TestConsumer(2));
    }

    // The operator's one source input: "base" for the power node, "in" for the others.
    LTNodes::Terminal *lastInput() const
    {
        return last->getTerminal(QStringLiteral("in")) ? terminalOf(last, "in")
                                                       : terminalOf(last, "base");
    }

    // Every link of the chain in the order given; each must be accepted.
    void linkForward()
    {
        ASSERT_EQ(link(source->output(), terminalOf(luma, "rgb")), 0);
        ASSERT_EQ(link(terminalOf(luma, "out"), terminalOf(clip, "in")), 0);
        if (last != clip)
            ASSERT_EQ(link(terminalOf(clip, "out"), lastInput()), 0);
        ASSERT_EQ(link(terminalOf(last, "out"), consumer->input()), 0);
    }
    void linkBackward()
    {
        ASSERT_EQ(link(terminalOf(last, "out"), consumer->input()), 0);
        if (last != clip)
            ASSERT_EQ(link(terminalOf(clip, "out"), lastInput()), 0);
        ASSERT_EQ(link(terminalOf(luma, "out"), terminalOf(clip, "in")), 0);
        ASSERT_EQ(link(source->output(), terminalOf(luma, "rgb")), 0);
    }

    std::vector<float> samples() const
    {
        std::vector<float> values;
        const Base1DGenerator *scalar = last->toBase1DGenerator();
        if (!scalar)
            return values;
        const float uv[2] = {0.5f, 0.5f};
        for (const VAZevir::Point &p : Points)
            values.push_back(scalar->getSample(p, uv, nullptr));
        return values;
    }

    OVNodeGraph root {nullptr, nullptr};
    RecordingSource *source = nullptr;
    OVNode *luma = nullptr;
    OVNode *clip = nullptr;
    OVNode *last = nullptr;
    TestConsumer *consumer = nullptr;
};

class ChainKinds : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }
};

} // namespace

TEST_F(ChainKinds, ScalarChainsGiveTheSameSamplesBuiltForwardOrBackward)
{
    // Null: the chain ends at the clip node.
    const char *const operators[] = {nullptr, "material.operator.abs",
        "material.operator.polynomial", "material.operator.fractal", "material.operator.poster",
        "material.operator.scramble", "material.operator.power", "material.warp.stretch",
        "material.warp.trans", "material.warp.deform"};
    for (const char *type : operators) {
        SCOPED_TRACE(type ? type : "material.operator.clip");
        ScalarChain forward(type);
        ScalarChain backward(type);
        ASSERT_TRUE(forward.last && backward.last);

        forward.linkForward();
        backward.linkBackward();

        // Every node of the forward chain stayed scalar: its output offers scalars only.
        for (OVNode *node : {forward.clip, forward.last}) {
            EXPECT_EQ(terminalOf(node, "out")->outConnectFlags(), 3u);
            EXPECT_NE(node->toBase1DGenerator(), nullptr);
        }
        const std::vector<float> ahead = forward.samples();
        const std::vector<float> back = backward.samples();
        ASSERT_EQ(ahead.size(), std::size(Points));
        ASSERT_EQ(back.size(), std::size(Points));
        for (size_t i = 0; i < ahead.size(); ++i)
            EXPECT_FLOAT_EQ(ahead[i], back[i]) << "point " << i;
        // The forward chain reads its source, point by point.
        EXPECT_FALSE(forward.source->calls.empty());
    }
}

TEST_F(ChainKinds, ANoiseSettledToScalarStaysScalarWhenAConsumerOfBothKindsLinks)
{
    OVNodeGraph root {nullptr, nullptr};
    OVNode *noise = root.addNode(QStringLiteral("material.generator.noise"), -1);
    ASSERT_NE(noise, nullptr);
    TestConsumer *scalarOnly = adopt(root, new TestConsumer(2));
    TestConsumer *either = adopt(root, new TestConsumer(6));
    LTNodes::Terminal *out = terminalOf(noise, "out");

    ASSERT_EQ(link(out, scalarOnly->input()), 0);
    ASSERT_EQ(out->outConnectFlags(), 3u);
    ASSERT_EQ(link(out, either->input()), 0);

    EXPECT_EQ(out->outConnectFlags(), 3u);
    EXPECT_NE(noise->toBase1DGenerator(), nullptr);
    EXPECT_EQ(noise->toBase3DGenerator(), nullptr);

    // An operator linked after it is scalar too, and can feed a scalar-only input.
    OVNode *abs = root.addNode(QStringLiteral("material.operator.abs"), -1);
    TestConsumer *second = adopt(root, new TestConsumer(2));
    ASSERT_EQ(link(out, terminalOf(abs, "in")), 0);
    EXPECT_EQ(out->outConnectFlags(), 3u);
    EXPECT_EQ(terminalOf(abs, "out")->outConnectFlags(), 3u);
    EXPECT_EQ(link(terminalOf(abs, "out"), second->input()), 0);
}

TEST_F(ChainKinds, AnOpenNodeStillTakesTheKindOfItsFirstConsumer)
{
    OVNodeGraph root {nullptr, nullptr};
    OVNode *noise = root.addNode(QStringLiteral("material.generator.noise"), -1);
    TestConsumer *either = adopt(root, new TestConsumer(6));
    TestConsumer *scalarOnly = adopt(root, new TestConsumer(2));
    LTNodes::Terminal *out = terminalOf(noise, "out");

    ASSERT_EQ(link(out, either->input()), 0);
    EXPECT_EQ(out->outConnectFlags(), 5u);
    // Settled to colour, it shares no kind with a scalar-only input.
    EXPECT_EQ(link(out, scalarOnly->input()), -1);
    EXPECT_EQ(out->outConnectFlags(), 5u);

    // Unlinked, it is open again and the next consumer decides.
    out->disconnect(either->input(), false);
    EXPECT_EQ(out->outConnectFlags(), 7u);
    ASSERT_EQ(link(out, scalarOnly->input()), 0);
    EXPECT_EQ(out->outConnectFlags(), 3u);
}
