// The generator node framework as the material graphs use it (kinds negotiated with consumers,
// previews, the stored "termflags", creation by type), the constant node and the noise node.
// Exact inputs come from the test sources of materialnodetestsources.h, in a root graph after
// registerTracerTypes().

#include "materialnodetestsources.h"

#include "materialgenerators.h"
#include "materialoperators.h"
#include "nodematerial.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "ltn_terminal.h"
#include "ltu_cellnoise.h"
#include "ltu_noise.h"
#include "ltu_params.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace MaterialNodeTest;
using LTOVNodes::NodeConst;
using LTOVNodes::NodeNoise;

namespace {

// A grey of 128 becomes this linear value: 128 / 255 = 0.502, and 0.502^2.2 = 0.2195. Rounding to
// five decimals is why comparisons with it allow 1e-5 instead of asking for equality.
const float Grey128 = 0.21952f; // (128 / 255)^2.2

// Each test gets its own fixture object and so an empty root graph; nodes added in one test can't
// narrow or link to those of another. The tests hold plain pointers into that graph and never
// delete them.
class MaterialGenerators : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The types must be registered before add()
    // looks them up by name.
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    // Gives null both when the graph creates no node and when the node isn't a T, which is why the
    // framework tests assert the result before using it.
    template<typename T>
    T *add(const char *type)
    {
        return dynamic_cast<T *>(root.addNode(QLatin1String(type), -1));
    }
    NodeConst *addConst() { return add<NodeConst>("material.generator.const"); }
    NodeNoise *addNoise() { return add<NodeNoise>("material.generator.noise"); }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
};

// The kinds the output still offers, as bits: 2 is scalar and 4 is colour, while bit 1 stays set
// in each negotiated state. An open node has 7, one settled on scalar has 3 and one settled on
// colour has 5.
unsigned outMask(const LTOVNodes::BaseGeneratorNode *node)
{
    return node->outputTerminal()->outConnectFlags();
}

// Active means bit 0 of the display flags. A misspelt name also records a failure, so that the
// false returned for it can't satisfy an EXPECT_FALSE unnoticed.
bool isActive(const LTNodes::Node *node, const char *name)
{
    const VAZevir::Parameter *p = node->paramContainer()->getParamByName(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p && (p->displayFlags() & 1);
}

// The cast applies to the Parameter object, not to its address, so it goes through a conversion
// that Parameter itself provides. T has to match the parameter's real type; a missing name records
// a failure and gives null.
template<typename T>
T *parameter(LTNodes::Node *node, const char *name)
{
    VAZevir::Parameter *p = node->paramContainer()->getParamByName(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p ? static_cast<T *>(*p) : nullptr;
}

// The colour of an 8 x 8 preview's pixel (3, 5).
QRgb previewOf(const LTNodes::Node *node)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    // The fill is not a grey, while each preview expected in these tests is one. A getPreview()
    // that returned 0 without drawing would therefore still fail the comparison.
    image.fill(qRgb(1, 2, 3));
    EXPECT_EQ(node->getPreview(&image), 0);
    return image.pixel(3, 5);
}

// Keeps the events in order of arrival, as ints, so that a test can count one kind or compare the
// whole list. A log is local to its test and dies before the fixture's graph, so the test must
// unsubscribe it first.
class EventLog : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *, Event event) override { events.append(event); }
    QList<int> events;
};

// A point with small fractions, one with a negative coordinate and larger values, and the origin.
const VAZevir::Point Points[] = {{0.1f, 0.2f, 0.3f}, {-3.7f, 12.25f, 0.5f}, {0.0f, 0.0f, 0.0f}};
// The two coordinates differ, so exchanging u and v changes the result.
const float Uv[2] = {0.3f, 0.6f};

} // namespace

// --- The framework -------------------------------------------------------------------------------

TEST_F(MaterialGenerators, KindsFollowTheConsumers)
{
    // A Const linked to a consumer of the given input mask: its output mask, and whether a
    // second consumer of the other given mask can still link.
    const struct
    {
        // A link needs a bit in common between the consumer's mask and the node's current one.
        // After a scalar consumer the node has 3: 3 & 4 is 0, so colour is refused, while 3 & 2 is
        // 2 and links. After a consumer of either kind it has 5: 5 & 2 is 0, but 5 & 6 is 4 and
        // links.
        unsigned consumer;
        unsigned outAfter;
        unsigned second;
        bool secondLinks;
    } cases[] = {
        {2, 3, 4, false}, // scalar-only: scalar; a colour-only input is refused
        {2, 3, 2, true},
        {4, 5, 2, false}, // colour-only: colour; a scalar-only input is refused
        {6, 5, 2, false}, // either kind: colour is preferred
        {6, 5, 6, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.consumer << " then " << c.second);
        // A new node for each row starts at mask 7, whatever the row before did.
        NodeConst *node = addConst();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(outMask(node), 7u);
        auto *first = adopt(root, new TestConsumer(c.consumer));
        auto *second = adopt(root, new TestConsumer(c.second));
        ASSERT_EQ(first->input()->connect(node->outputTerminal()), 0);
        EXPECT_EQ(outMask(node), c.outAfter);
        // connect() answers 0 for a link that was made. The refused rows matter as much as the
        // others: a refusal must leave the mask as the first consumer set it, which the next line
        // checks.
        EXPECT_EQ(second->input()->connect(node->outputTerminal()) == 0, c.secondLinks);
        EXPECT_EQ(outMask(node), c.outAfter);
        // Removing the links, the last one reopens the node.
        first->input()->disconnectAll(false);
        // If the second consumer linked, it still holds the node to its kind. If it was refused,
        // the first link was the only one and the node opens again to 7.
        EXPECT_EQ(outMask(node), c.secondLinks ? c.outAfter : 7u);
        // In the refused rows this input has no links at all; disconnecting it must then change
        // nothing.
        second->input()->disconnectAll(false);
        EXPECT_EQ(outMask(node), 7u);
    }
}

TEST_F(MaterialGenerators, TheMaterialsInputsDecideTheKind)
{
    // The same negotiation with a real material: its "gloss" input takes a scalar and its "color"
    // input a colour.
    NodeConst *node = addConst();
    auto *material = add<LTTracer::NodeMaterial>("material.material");
    ASSERT_TRUE(node && material);
    ASSERT_EQ(material->connect(QStringLiteral("gloss"), node, QStringLiteral("out")), 0);
    EXPECT_EQ(outMask(node), 3u);
    EXPECT_NE(node->toBase1DGenerator(), nullptr);
    // The interface of the kind that was given up is withdrawn, so code that asks the node for a
    // colour generator gets null instead of a generator in the wrong mode.
    EXPECT_EQ(node->toBase3DGenerator(), nullptr);
    // A negative result is a refusal: the node has 3 by now and shares no bit with a colour input.
    EXPECT_LT(material->connect(QStringLiteral("color"), node, QStringLiteral("out")), 0);
    // The link is removed from the material's side, and the node must notice that too and offer
    // both interfaces again.
    material->getTerminal(QStringLiteral("gloss"))->disconnectAll(false);
    EXPECT_EQ(outMask(node), 7u);
    EXPECT_NE(node->toBase3DGenerator(), nullptr);
}

TEST_F(MaterialGenerators, ASourceOnAChannelTerminalIsTheTerminal)
{
    auto *source = adopt(root, new TestSource(Offers::Channel));
    const LTOVNodes::Base1DGenerator *scalar = nullptr;
    const LTOVNodes::Base3DGenerator *colour = nullptr;
    // Here the generator is the terminal itself, not the node that owns it. The expected pointer
    // is cast to the base class first, because a base part may lie at another address than the
    // whole object.
    LTOVNodes::getGeneratorInterfaces(source->channel, &scalar, &colour);
    EXPECT_EQ(scalar, static_cast<const LTOVNodes::Base1DGenerator *>(source->channel));
    EXPECT_EQ(colour, nullptr);
    // Cleared so that the single-interface lookup has to find the terminal by itself and can't
    // pass on the pointer left by the call above.
    scalar = nullptr;
    LTOVNodes::getGeneratorInterface(&scalar, source->channel, nullptr);
    EXPECT_EQ(scalar, static_cast<const LTOVNodes::Base1DGenerator *>(source->channel));
}

TEST_F(MaterialGenerators, AGraphSavedInScalarModeLoadsInScalarModeBeforeItsLinks)
{
    NodeConst *node = addConst();
    auto *material = add<LTTracer::NodeMaterial>("material.material");
    ASSERT_TRUE(node && material);
    ASSERT_EQ(material->connect(QStringLiteral("gloss"), node, QStringLiteral("out")), 0);
    std::unique_ptr<QDomDocument> document(root.store(false));

    // Loading without links is the telling case. A Const with no consumer would normally have mask
    // 7, so the 3 can only come from the stored flags. With links, the stored mask and the
    // restored link must agree.
    for (const LTNodes::loadConnFlag links :
        {LTNodes::LoadNoConnections, LTNodes::LoadConnectionsFound}) {
        SCOPED_TRACE(int(links));
        LTOVNodes::OVNodeGraph reopened(nullptr, nullptr);
        ASSERT_EQ(reopened.load(document->documentElement(), true, links, nullptr, nullptr), 0);
        auto *copy = dynamic_cast<NodeConst *>(reopened.findFirstNode(
            NodeConst::m_descriptor.uuid.toString(), true));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(outMask(copy), 3u);
        EXPECT_EQ(copy->toBase3DGenerator(), nullptr);
        // Relies on LoadNoConnections being zero, so that the flag itself tells whether the one
        // link to the material is expected.
        EXPECT_EQ(copy->outputTerminal()->numConnections(), links ? 1 : 0);
    }
}

TEST_F(MaterialGenerators, PreviewsShowTheKind)
{
    // 8-bit grey of a scalar preview: trunc(256 x s^(1/2.2)), clamped; 0.5 gives 186.
    const struct
    {
        float value;
        // Traced for 0.5: 0.5^(1/2.2) = 0.7297, times 256 is 186.8, cut to 186. For 1.0 the
        // product is 256, which the clamp brings to 255, as it does for 10; a negative value ends
        // at 0.
        int grey;
    } cases[] = {{1.0f, 255}, {0.5f, 186}, {0.0f, 0}, {-0.5f, 0}, {10.0f, 255}};
    NodeConst *node = addConst();
    ASSERT_NE(node, nullptr);
    // Open: the colour preview of the grey 128.
    EXPECT_EQ(previewOf(node), qRgb(128, 128, 128));
    // A null image is accepted and answers 0, in colour mode here and in scalar mode at the end of
    // the test.
    EXPECT_EQ(node->getPreview(nullptr), 0);
    // Linking a scalar consumer switches the preview from the colour parameter to "value1d";
    // without the link, the changes below would not show.
    auto *consumer = adopt(root, new TestConsumer(2));
    ASSERT_EQ(consumer->input()->connect(node->outputTerminal()), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_GE(node->paramContainer()->setFloatParam(QStringLiteral("value1d"), c.value, 0), 0);
        EXPECT_EQ(previewOf(node), qRgb(c.grey, c.grey, c.grey));
    }
    EXPECT_EQ(node->getPreview(nullptr), 0);
}

TEST_F(MaterialGenerators, TypesCreateTheirNodes)
{
    const struct
    {
        const char *type;
        const char *uuid;
    } cases[] = {
        {"material.generator.noise", "920616d2-04c6-17a6-1727-5732c20636f6"},
        {"material.generator.const", "4a1dbb7e-5306-409f-931e-706c1ce64824"},
        {"material.operator.weightmix", "4c657420-6661-6c6c-2075-706f6e206974"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // The uuid and the path must lead to the same descriptor object, since the comparisons
        // below are of addresses.
        const LTOVNodes::OVNodeDescriptor *type
            = LTOVNodes::BuiltinNodeTypes::find(QUuid(QLatin1String(c.uuid)));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->path, QLatin1String(c.type));
        ASSERT_NE(type->create, nullptr);
        EXPECT_EQ(type->drawerFactory, nullptr);
        // A node created straight from its descriptor belongs to no graph, so the test owns it.
        // The argument comes back as its graph uid.
        std::unique_ptr<LTNodes::Node> node(type->create(7));
        EXPECT_EQ(node->graphUid(), 7);
        EXPECT_EQ(node->descriptor(), type);
        EXPECT_EQ(node->paramContainer()->name(), QLatin1String(c.type));
        EXPECT_EQ(node->paramContainer()->helpItem().title(), type->caption);

        // addNode() takes either the path or the uuid as text. Both calls must make a node of the
        // same type, and each call a new one.
        LTOVNodes::OVNode *byName = root.addNode(QLatin1String(c.type), -1);
        LTOVNodes::OVNode *byUuid = root.addNode(QLatin1String(c.uuid), -1);
        ASSERT_TRUE(byName && byUuid);
        EXPECT_EQ(byName->descriptor(), type);
        EXPECT_EQ(byUuid->descriptor(), type);
        EXPECT_NE(byName, byUuid);
    }
    // The registry keeps its order: noise, const at places 8 and 9, the weighted mix at 13.
    const QList<const LTOVNodes::OVNodeDescriptor *> &list = LTOVNodes::BuiltinNodeTypes::list();
    // The indices count from zero, so places 8, 9 and 13 are 7, 8 and 12.
    EXPECT_EQ(list.at(7), &NodeNoise::m_descriptor);
    EXPECT_EQ(list.at(8), &NodeConst::m_descriptor);
    EXPECT_EQ(list.at(12), &LTOVNodes::NodeWeightedMix::m_descriptor);
}

TEST_F(MaterialGenerators, StoredMasksAreTakenOnlyWhenReachable)
{
    // The out mask after reading "termflags" into a Const linked to a scalar consumer (mask 3).
    const struct
    {
        const char *out;
        // Only 5 and 7 visibly replace the mask. Text that is no number, 0, a value past the known
        // bits and the single bits 1 and 2 are ignored, as the node never reaches such a mask by
        // linking. A stored 3 is left out of the table because it would look the same as a kept
        // one.
        unsigned mask;
    } cases[] = {{"x", 3}, {"", 3}, {"0", 3}, {"8", 3}, {"1", 3}, {"2", 3}, {"5", 5}, {"7", 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.out);
        // Each row needs a fresh node at mask 3, or the 5 taken in one row would be the starting
        // state of the next.
        NodeConst *node = addConst();
        auto *consumer = adopt(root, new TestConsumer(2));
        ASSERT_EQ(consumer->input()->connect(node->outputTerminal()), 0);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(
            QStringLiteral(R"(<n><termflags out="%1"/></n>)").arg(QLatin1String(c.out))));
        // The element passed is the parent of "termflags". An unusable mask is no load error: the
        // result is 0 in each row.
        EXPECT_EQ(node->loadStateSpecific(document.documentElement()), 0);
        EXPECT_EQ(outMask(node), c.mask);
    }
}

// --- Const ---------------------------------------------------------------------------------------

TEST_F(MaterialGenerators, ConstAnswersItsValueAnywhere)
{
    NodeConst *node = addConst();
    ASSERT_NE(node, nullptr);
    const VAZevir::Vector footprint[2] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    for (const VAZevir::Point &p : Points) {
        // A footprint is a pointer to the first of two vectors, or null for a plain point sample.
        // A constant must answer the same for both.
        for (const VAZevir::Vector *f :
            {static_cast<const VAZevir::Vector *>(nullptr), &footprint[0]}) {
            EXPECT_EQ(node->getSample(p, Uv, f), 0.5f);
            // The starting values are ones the node can't produce here, so a component left
            // unwritten is noticed. The fourth float has its own marker to show that only three
            // are written.
            float rgb[4] = {-1.0f, -1.0f, -1.0f, -7.0f};
            node->getSample3(p, Uv, rgb, f);
            EXPECT_NEAR(rgb[0], Grey128, 1e-5f);
            EXPECT_NEAR(rgb[1], Grey128, 1e-5f);
            EXPECT_NEAR(rgb[2], Grey128, 1e-5f);
            EXPECT_EQ(rgb[3], -7.0f); // alpha is not written
            float d[2] = {-1.0f, -1.0f};
            // A constant has no slope, so both derivatives are written as exact zeros, with a
            // footprint or without.
            node->getDerivatives(p, Uv, d, f);
            EXPECT_EQ(d[0], 0.0f);
            EXPECT_EQ(d[1], 0.0f);
        }
    }
}

TEST_F(MaterialGenerators, ConstParametersFollowTheKind)
{
    // Consumer mask -> whether "value1d" and "value3d" are active while linked.
    const struct
    {
        unsigned consumer;
        // Greying follows the negotiated kind, not the consumer's mask: a consumer of either kind
        // settles the node on colour, so "value1d" is inactive although that consumer would accept
        // a scalar.
        bool value;
        bool colour;
    } cases[] = {{2, true, false}, {4, false, true}, {6, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.consumer);
        NodeConst *node = addConst();
        EXPECT_TRUE(isActive(node, "value1d"));
        EXPECT_TRUE(isActive(node, "value3d"));
        auto *consumer = adopt(root, new TestConsumer(c.consumer));
        ASSERT_EQ(consumer->input()->connect(node->outputTerminal()), 0);
        EXPECT_EQ(isActive(node, "value1d"), c.value);
        EXPECT_EQ(isActive(node, "value3d"), c.colour);
        consumer->input()->disconnectAll(false);
        EXPECT_TRUE(isActive(node, "value1d"));
        EXPECT_TRUE(isActive(node, "value3d"));
    }

    // With two scalar consumers, removing one keeps the colour greyed out.
    NodeConst *node = addConst();
    auto *first = adopt(root, new TestConsumer(2));
    auto *second = adopt(root, new TestConsumer(2));
    ASSERT_EQ(first->input()->connect(node->outputTerminal()), 0);
    ASSERT_EQ(second->input()->connect(node->outputTerminal()), 0);
    // The flags may only be reset when the last link goes. The second consumer still needs a
    // scalar, so "value3d" stays inactive.
    first->input()->disconnectAll(false);
    EXPECT_FALSE(isActive(node, "value3d"));
    EXPECT_TRUE(isActive(node, "value1d"));
    // Scalar mode with the default value previews grey 186.
    EXPECT_EQ(previewOf(node), qRgb(186, 186, 186));
}

TEST_F(MaterialGenerators, ConstValuesRangesAndReset)
{
    NodeConst *node = addConst();
    VAZevir::IParameterContainer *params = node->paramContainer();
    // 10 is the upper end of the range and still allowed; the result 1 reports a change. 10.5 is
    // refused with a negative result, and the value stays at 10 instead of being clamped or partly
    // applied.
    EXPECT_EQ(params->setFloatParam(QStringLiteral("value1d"), 10.0f, 0), 1);
    EXPECT_EQ(node->getSample(Points[0], Uv, nullptr), 10.0f);
    EXPECT_LT(params->setFloatParam(QStringLiteral("value1d"), 10.5f, 0), 0);
    EXPECT_EQ(node->getSample(Points[0], Uv, nullptr), 10.0f);
    ASSERT_GE(params->setColorParam(QStringLiteral("value3d"), VAZevir::Color(1, 0, 0, 1)), 0);
    // Three floats are enough, since getSample3() doesn't write an alpha.
    float rgb[3];
    node->getSample3(Points[0], Uv, rgb, nullptr);
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(rgb[1], 0.0f);

    params->resetToDefaults(false);
    EXPECT_EQ(node->getSample(Points[0], Uv, nullptr), 0.5f);
    // Read from the parameter itself, so that the alpha can be checked too, which sampling would
    // not show.
    const VAZevir::Color colour = parameter<VAZevir::ColorParameter>(node, "value3d")->value();
    EXPECT_NEAR(colour.r, Grey128, 1e-5f);
    EXPECT_NEAR(colour.g, Grey128, 1e-5f);
    EXPECT_NEAR(colour.b, Grey128, 1e-5f);
    EXPECT_EQ(colour.a, 1.0f);
}

// --- Noise ---------------------------------------------------------------------------------------

TEST_F(MaterialGenerators, ANewNoiseIsPerlinAtTenTimesThePosition)
{
    NodeNoise *node = addNoise();
    ASSERT_NE(node, nullptr);
    // The effective scale is what the samples are multiplied by, one factor for each axis.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(node->effectiveScale()[i], 10.0f);
    for (const VAZevir::Point &p : Points) {
        // With default settings the amplitude is 1, the seed 0 and the offset 0.5. The offset is
        // added after the kernel, so it doesn't move the sampled position.
        EXPECT_FLOAT_EQ(node->getSample(p, Uv, nullptr),
            VAZevir::perlinNoise3D(10 * p.x(), 10 * p.y(), 10 * p.z(), 0) + 0.5f);
    }
    // The three fractal settings are greyed out because the fractal sum is off in a new node.
    // "output" is active because nothing has yet narrowed the node to scalar.
    EXPECT_FALSE(isActive(node, "octaves"));
    EXPECT_FALSE(isActive(node, "increment"));
    EXPECT_FALSE(isActive(node, "lacunarity"));
    EXPECT_TRUE(isActive(node, "output"));
}

TEST_F(MaterialGenerators, EachNoiseTypeSamplesItsKernels)
{
    const struct
    {
        int type;
        // The type picks a pair of kernels, and the domain then picks one of the two: the 3D one
        // over the position, the 2D one over the texture coordinates.
        VAZevir::NoiseFunction3D kernel3D;
        VAZevir::NoiseFunction2D kernel2D;
    } cases[] = {
        {0, &VAZevir::randomNoise3D, &VAZevir::randomNoise2D},
        {1, &VAZevir::randomNoiseFiltered3D, &VAZevir::randomNoiseFiltered2D},
        {2, &VAZevir::perlinNoise3D, &VAZevir::perlinNoise2D},
        {3, &VAZevir::simplexNoise3D, &VAZevir::simplexNoise2D},
        {4, &VAZevir::musgraveNoise3D, &VAZevir::musgraveNoise2D},
        {5, &VAZevir::worleyF1Noise3D, &VAZevir::worleyF1Noise2D},
        {6, &VAZevir::worleyF2Noise3D, &VAZevir::worleyF2Noise2D},
        {7, &VAZevir::manhattanF1Noise3D, &VAZevir::manhattanF1Noise2D},
        {8, &VAZevir::manhattanF2Noise3D, &VAZevir::manhattanF2Noise2D},
        {9, &VAZevir::voronoiNoise3D, &VAZevir::voronoiNoise2D},
        {10, &VAZevir::voronoiF1F2Noise3D, &VAZevir::voronoiF1F2Noise2D},
        {11, &VAZevir::voronoiCracksNoise3D, &VAZevir::voronoiCracksNoise2D},
        // Any other id, compared as unsigned, is Perlin.
        {12, &VAZevir::perlinNoise3D, &VAZevir::perlinNoise2D},
        {-1, &VAZevir::perlinNoise3D, &VAZevir::perlinNoise2D},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // Comparing function addresses shows directly which kernel was chosen. The samples below
        // then show that the node really calls it, with its scale, seed and offset.
        EXPECT_EQ(NodeNoise::kernel3D(c.type), c.kernel3D);
        EXPECT_EQ(NodeNoise::kernel2D(c.type), c.kernel2D);
        if (c.type < 0 || c.type > 11)
            continue; // sampled in NoiseTypesBeyondTheListArePerlin
        NodeNoise *node = addNoise();
        auto *type = parameter<VAZevir::ListParameter>(node, "type");
        ASSERT_GE(type->setValue(c.type), 0);
        // A seed other than the default proves that the seed reaches the kernel.
        ASSERT_GE(node->paramContainer()->setIntParam(QStringLiteral("seed"), 3), 0);
        const VAZevir::Point &p = Points[1];
        EXPECT_FLOAT_EQ(node->getSample(p, Uv, nullptr),
            c.kernel3D(10 * p.x(), 10 * p.y(), 10 * p.z(), 3) + 0.5f);
        // The same node is switched over, so a changed domain must take effect at the next sample.
        ASSERT_GE(parameter<VAZevir::ListParameter>(node, "domain")->setValue(1), 0);
        EXPECT_FLOAT_EQ(
            node->getSample(p, Uv, nullptr), c.kernel2D(10 * Uv[0], 10 * Uv[1], 3) + 0.5f);
    }
}

// The lists offer ids 0..11 and 0..1 only; a bound value beyond them (what another writer of a
// scene could leave) is reached by renumbering the list's last item, as such a file would.
void selectBeyondTheList(NodeNoise *node, const char *name, int id)
{
    auto *list = parameter<VAZevir::ListParameter>(node, name);
    // A fatal assertion ends only this helper. The calling test goes on with the node as it was,
    // but is still marked as failed.
    ASSERT_NE(list, nullptr);
    // The id has to be changed before the value is set, since the list accepts only ids that one
    // of its items carries.
    list->items().last()->id = id;
    ASSERT_GE(list->setValue(id), 0);
}

TEST_F(MaterialGenerators, NoiseTypesBeyondTheListArePerlin)
{
    for (int type : {12, -1}) {
        SCOPED_TRACE(type);
        NodeNoise *node = addNoise();
        selectBeyondTheList(node, "type", type);
        const VAZevir::Point &p = Points[1];
        EXPECT_FLOAT_EQ(node->getSample(p, Uv, nullptr),
            VAZevir::perlinNoise3D(10 * p.x(), 10 * p.y(), 10 * p.z(), 0) + 0.5f);
    }
}

TEST_F(MaterialGenerators, NoiseOverTextureCoordinatesIgnoresThePosition)
{
    const VAZevir::Vector footprint[2] = {{0.3f, 0.0f, 0.1f}, {0.0f, 0.2f, 0.0f}};
    // 1 is the texture coordinate entry of the list and 2 lies beyond it; both must behave alike,
    // so an unknown domain falls to the coordinates and not to the position.
    for (int domain : {1, 2}) {
        SCOPED_TRACE(domain);
        NodeNoise *node = addNoise();
        ASSERT_GE(node->paramContainer()->setFloatParam(QStringLiteral("scale"), 3.0f, 1), 0);
        selectBeyondTheList(node, "domain", domain);
        // Only the second factor was changed, so the kernel is called at 10 x 0.3 = 3 and 3 x 0.6
        // = 1.8. Different factors show that each coordinate gets its own.
        const float expected = VAZevir::perlinNoise2D(10 * Uv[0], 3 * Uv[1], 0) + 0.5f;
        for (const VAZevir::Point &p : Points) {
            EXPECT_FLOAT_EQ(node->getSample(p, Uv, nullptr), expected);
            // The footprint is measured in space and says nothing about the coordinates, so no
            // averaging takes place in this domain.
            EXPECT_FLOAT_EQ(node->getSample(p, Uv, footprint), expected);
        }
        // The third scale component has no effect.
        ASSERT_GE(node->paramContainer()->setFloatParam(QStringLiteral("scale"), 41.0f, 2), 0);
        EXPECT_FLOAT_EQ(node->getSample(Points[0], Uv, nullptr), expected);
        // The fractal sum over the coordinates.
        ASSERT_GE(node->paramContainer()->setIntParam(QStringLiteral("enableFrac"), 1), 0);
        EXPECT_FLOAT_EQ(node->getSample(Points[2], Uv, footprint),
            VAZevir::fractalNoiseAdd2D(
                10 * Uv[0], 3 * Uv[1], &VAZevir::perlinNoise2D, 3.0f, 0.5f, 2.0f, 0)
                + 0.5f);
    }
}

TEST_F(MaterialGenerators, FootprintsAverageTheFourCorners)
{
    NodeNoise *node = addNoise();
    const VAZevir::Point p(0.37f, -0.52f, 0.81f);
    const VAZevir::Vector zero[2] = {{0, 0, 0}, {0, 0, 0}};
    // With two zero vectors the four corners fall together on p, and their mean is the plain
    // sample.
    EXPECT_FLOAT_EQ(node->getSample(p, Uv, zero), node->getSample(p, Uv, nullptr));

    const VAZevir::Vector f[2] = {{0.05f, 0.0f, 0.01f}, {0.0f, 0.03f, 0.0f}};
    float expected = 0.0f;
    for (float sa : {-1.0f, 1.0f}) {
        for (float sb : {-1.0f, 1.0f}) {
            // The corners are p + a + b, p + a - b, p - a + b and p - a - b, where a and b are the
            // two footprint vectors. Each is scaled only after the offset has been applied.
            expected += VAZevir::perlinNoise3D(10 * (p.x() + sa * f[0].x() + sb * f[1].x()),
                10 * (p.y() + sa * f[0].y() + sb * f[1].y()),
                10 * (p.z() + sa * f[0].z() + sb * f[1].z()), 0);
        }
    }
    // The offset of 0.5 is added once to the mean, not to each corner before summing.
    EXPECT_NEAR(node->getSample(p, Uv, f), 0.25f * expected + 0.5f, 1e-5f);

    // The offset comes before the scale: with k(x) = x^2 the mean over the corners is
    // s^2 (px^2 + ax^2 + bx^2) = 4 x (1 + 0.25 + 0.04) = 5.16, not (s px)^2 + ax^2 + bx^2.
    const auto square = [](float x, float, float, unsigned) { return x * x; };
    const VAZevir::Vector g[2] = {{0.5f, 0.0f, 0.0f}, {0.2f, 0.0f, 0.0f}};
    const float scale[3] = {2.0f, 1.0f, 1.0f};
    // Traced: the corners on x are 1.7, 1.3, 0.7 and 0.3, doubled by the scale to 3.4, 2.6, 1.4
    // and 0.6. Their squares add up to 20.64, a quarter of which is 5.16. Offsetting after the
    // scale would give 4 + 0.25 + 0.04 = 4.29. The function returns the bare mean, without
    // amplitude or offset.
    EXPECT_NEAR(LTOVNodes::calcNoiseAntialised(square, VAZevir::Point(1, 0, 0), g, scale, 0),
        5.16f, 1e-5f);
    // The fractal form takes the fractal sum at each corner: one octave of k over a divisor of
    // 2 halves it.
    EXPECT_NEAR(LTOVNodes::calcFractalNoiseAntialised(
                    square, VAZevir::Point(1, 0, 0), g, scale, 1.0f, 0.5f, 2.0f, 0),
        2.58f, 1e-5f);

    // With the fractal sum on, the node uses the fractal forms.
    ASSERT_GE(node->paramContainer()->setIntParam(QStringLiteral("enableFrac"), 1), 0);
    EXPECT_FLOAT_EQ(node->getSample(p, Uv, nullptr),
        VAZevir::fractalNoiseAdd3D(
            10 * p.x(), 10 * p.y(), 10 * p.z(), &VAZevir::perlinNoise3D, 3.0f, 0.5f, 2.0f, 0)
            + 0.5f);
    EXPECT_FLOAT_EQ(node->getSample(p, Uv, f),
        LTOVNodes::calcFractalNoiseAntialised(&VAZevir::perlinNoise3D, p, f,
            node->effectiveScale(), 3.0f, 0.5f, 2.0f, 0)
            + 0.5f);
}

TEST_F(MaterialGenerators, NoiseColourCompositions)
{
    // r, g, b from the node with seed s and amplitude 2, offset 0.25: r = n(s), g = n(s + 1),
    // b = n(s + 2) for "RGB"; one channel otherwise.
    const VAZevir::Point p = Points[0];
    // The expected value for one seed. Amplitude and offset both differ from their defaults, so
    // leaving out either one shows.
    const auto noise = [p](unsigned seed) {
        return 2.0f * VAZevir::perlinNoise3D(10 * p.x(), 10 * p.y(), 10 * p.z(), seed) + 0.25f;
    };
    const float r = noise(5);
    const struct
    {
        int output;
        // Unselected channels are exactly 0: neither the noise nor the offset of 0.25 reaches
        // them.
        float rgb[3];
    } cases[] = {
        {0, {r, noise(6), noise(7)}},
        {1, {r, r, r}},
        {2, {r, 0, 0}},
        {3, {0, r, 0}},
        {4, {0, 0, r}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.output);
        NodeNoise *node = addNoise();
        VAZevir::IParameterContainer *params = node->paramContainer();
        ASSERT_GE(params->setIntParam(QStringLiteral("seed"), 5), 0);
        ASSERT_GE(params->setFloatParam(QStringLiteral("amplitude"), 2.0f, 0), 0);
        ASSERT_GE(params->setFloatParam(QStringLiteral("offset"), 0.25f, 0), 0);
        // The seed is 5 in each row, so only "RGB" needs the seeds 6 and 7; grey repeats the first
        // channel instead of sampling again.
        ASSERT_GE(parameter<VAZevir::ListParameter>(node, "output")->setValue(c.output), 0);
        float rgb[4] = {-9, -9, -9, -7};
        node->getSample3(p, Uv, rgb, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(rgb[i], c.rgb[i]) << i;
        EXPECT_EQ(rgb[3], -7.0f);
    }
}

TEST_F(MaterialGenerators, NoiseParameterChanges)
{
    NodeNoise *node = addNoise();
    EventLog log;
    log.subscribe(node);
    VAZevir::IParameterContainer *params = node->paramContainer();
    ASSERT_GE(params->setFloatParam(QStringLiteral("scale"), 1.0f, 0), 0);
    ASSERT_GE(params->setFloatParam(QStringLiteral("scale"), 2.0f, 1), 0);
    ASSERT_GE(params->setFloatParam(QStringLiteral("scale"), 3.0f, 2), 0);
    // The global factor multiplies the three separate ones: 1, 2, 3 times 2 gives 2, 4, 6. It is
    // set last, so the product must be renewed when either side changes.
    ASSERT_GE(params->setFloatParam(QStringLiteral("scaleGlobal"), 2.0f, 0), 0);
    EXPECT_EQ(node->effectiveScale()[0], 2.0f);
    EXPECT_EQ(node->effectiveScale()[1], 4.0f);
    EXPECT_EQ(node->effectiveScale()[2], 6.0f);
    // One event for each of the four accepted changes; more would cause needless updates, fewer
    // would leave a subscriber with old values.
    EXPECT_EQ(log.events.count(LTNodes::NodeSubscriber::ValuesChanged), 4);

    // The amplitude leaves the scale alone and still notifies.
    log.events.clear();
    ASSERT_EQ(params->setFloatParam(QStringLiteral("amplitude"), 3.0f, 0), 1);
    EXPECT_EQ(log.events, QList<int> {LTNodes::NodeSubscriber::ValuesChanged});
    EXPECT_EQ(node->effectiveScale()[1], 4.0f);
    const VAZevir::Point &p = Points[0];
    EXPECT_FLOAT_EQ(node->getSample(p, Uv, nullptr),
        3.0f * VAZevir::perlinNoise3D(2 * p.x(), 4 * p.y(), 6 * p.z(), 0) + 0.5f);

    // On, off and on again: the flags must follow in both directions. Each step is a real change,
    // because a new node starts with the sum off, hence the result 1.
    for (int on : {1, 0, 1}) {
        ASSERT_EQ(params->setIntParam(QStringLiteral("enableFrac"), on), 1);
        for (const char *name : {"octaves", "increment", "lacunarity"})
            EXPECT_EQ(isActive(node, name), on == 1) << name;
    }
    // The node outlives this local log, so the log has to be taken off before it goes out of
    // scope.
    log.unsubscribe(node);
}

TEST_F(MaterialGenerators, NoiseOutputFollowsTheConsumer)
{
    NodeNoise *node = addNoise();
    auto *scalar = adopt(root, new TestConsumer(2));
    ASSERT_EQ(scalar->input()->connect(node->outputTerminal()), 0);
    // "output" says how a colour is composed, which means nothing to a scalar consumer. It comes
    // back when the node is open or settled on colour.
    EXPECT_FALSE(isActive(node, "output"));
    scalar->input()->disconnectAll(false);
    EXPECT_TRUE(isActive(node, "output"));
    auto *colour = adopt(root, new TestConsumer(4));
    ASSERT_EQ(colour->input()->connect(node->outputTerminal()), 0);
    EXPECT_TRUE(isActive(node, "output"));
}

TEST_F(MaterialGenerators, NoiseHelpLinks)
{
    NodeNoise *node = addNoise();
    const VAZevir::HelpItem &help = node->paramContainer()->helpItem();
    EXPECT_EQ(help.title(), QStringLiteral("Noise"));
    QStringList names;
    for (const VAZevir::HelpLink &link : help.links())
        names.append(link.name());
    // The comparison is of whole lists, so the order of the links counts as well as their names.
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("Perlin noise"), QStringLiteral("Simplex noise"),
            QStringLiteral("Lacunarity"), QStringLiteral("UV mapping")}));
}

namespace {

// The first element below element whose "name" attribute is name; null when there is none.
QDomElement elementNamed(const QDomElement &element, const QString &name)
{
    // Depth first: a child is tested before its own descendants, and those before the next
    // sibling. A null element has no children, so it simply gives a null result.
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.attribute(QStringLiteral("name")) == name)
            return child;
        const QDomElement below = elementNamed(child, name);
        if (!below.isNull())
            return below;
    }
    return QDomElement();
}

} // namespace

TEST_F(MaterialGenerators, AStoredOctaveCountBeyondItsRangeIsBounded)
{
    // Values are read back unclamped, and each octave costs a kernel call per sample: a scene
    // asking for a billion octaves samples as 15, one asking for none or NaN as 1.
    const struct
    {
        const char *stored;
        // The count is held between 1 and 15 but not rounded: 2.5 stays 2.5, and the sum takes a
        // fractional count. NaN needs its own row because it compares false with both limits, so a
        // plain pair of comparisons would let it pass.
        float used;
    } cases[] = {{"1e9", 15.0f}, {"15", 15.0f}, {"2.5", 2.5f}, {"0", 1.0f}, {"-4", 1.0f},
        {"nan", 1.0f}};
    NodeNoise *node = addNoise();
    // The octave count is only read by the fractal sum; with the sum off, each row would give the
    // same sample.
    ASSERT_GE(node->paramContainer()->setIntParam(QStringLiteral("enableFrac"), 1), 0);
    std::unique_ptr<QDomDocument> document(root.store(false));
    QDomElement octaves = elementNamed(document->documentElement(), QStringLiteral("octaves"));
    ASSERT_FALSE(octaves.isNull());
    const VAZevir::Point &p = Points[0];
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // A QDomElement is a handle into its document, so this edits the tree that is loaded
        // below. Changing the stored text puts the value through loading, not through the
        // parameter's setter.
        octaves.setAttribute(QStringLiteral("value"), QLatin1String(c.stored));
        LTOVNodes::OVNodeGraph reopened(nullptr, nullptr);
        ASSERT_EQ(reopened.load(document->documentElement(), true, LTNodes::LoadConnectionsFound,
                      nullptr, nullptr),
            0);
        auto *copy = dynamic_cast<NodeNoise *>(
            reopened.findFirstNode(NodeNoise::m_descriptor.uuid, true));
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->getSample(p, Uv, nullptr),
            VAZevir::fractalNoiseAdd3D(10 * p.x(), 10 * p.y(), 10 * p.z(), &VAZevir::perlinNoise3D,
                c.used, 0.5f, 2.0f, 0)
                + 0.5f);
    }
}

TEST_F(MaterialGenerators, NoiseDerivativesWithoutAFootprintAreZero)
{
    // The numerical derivatives need a footprint to step along; without one, or with a vector
    // of zero length, there is no direction and both are 0 (never a division by zero).
    NodeNoise *node = addNoise();
    // Each of these has one usable vector and one of zero length. A single flat vector is enough
    // to make both derivatives 0, not just the one along it.
    const VAZevir::Vector flatFirst[2] = {{0, 0, 0}, {0, 0.1f, 0}};
    const VAZevir::Vector flatSecond[2] = {{0.1f, 0, 0}, {0, 0, 0}};
    for (const VAZevir::Vector *footprint : {static_cast<const VAZevir::Vector *>(nullptr),
             &flatFirst[0], &flatSecond[0]}) {
        float d[2] = {-1.0f, -1.0f};
        node->getDerivatives(Points[0], Uv, d, footprint);
        EXPECT_EQ(d[0], 0.0f);
        EXPECT_EQ(d[1], 0.0f);
    }
    // With a footprint the central difference of the plain samples: along x only, here.
    const VAZevir::Vector footprint[2] = {{0.01f, 0, 0}, {0, 0.01f, 0}};
    const VAZevir::Point p = Points[0];
    // Samples without a footprint, so that the expected differences are of plain values and not of
    // averaged ones.
    const auto s = [node, p](float dx, float dy) {
        const VAZevir::Point q(p.x() + dx, p.y() + dy, p.z());
        return node->getSample(q, Uv, nullptr);
    };
    float d[2];
    node->getDerivatives(p, Uv, d, footprint);
    const float h = 0.01f;
    // The mean of the two corners on the +x side less the mean of the two on the -x side, over
    // their distance 2h. That is (sum of two - sum of two) / 4h, written here as 0.25 x difference
    // / h. The second derivative pairs the same four corners along y.
    EXPECT_NEAR(d[0], 0.25f * (s(h, h) + s(h, -h) - s(-h, -h) - s(-h, h)) / h, 1e-3f);
    EXPECT_NEAR(d[1], 0.25f * (s(h, h) + s(-h, h) - s(-h, -h) - s(h, -h)) / h, 1e-3f);
}

TEST_F(MaterialGenerators, SamplesRunWhileParametersChange)
{
    // Render threads sample while the interface thread edits: what a sample reads is never
    // reallocated or freed, and the kernels are never null, so every sample is a value of some
    // setting (finite here: every kernel stays within a few units, amplitude 1, offset 0.5).
    NodeNoise *node = addNoise();
    NodeConst *constant = addConst();
    std::atomic<bool> stop {false};
    // The threads count bad samples here, and the test thread checks the total once they have
    // ended.
    std::atomic<int> nonFinite {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        // The thread number is captured by value, since the loop goes on changing t while the
        // threads run. The rest is shared by reference and must outlive them, which the join at
        // the end ensures.
        threads.emplace_back([&, t] {
            const VAZevir::Vector footprint[2] = {{0.01f, 0, 0}, {0, 0.01f, 0}};
            float rgb[3];
            // Each thread takes at least 200 samples, even when the edits are over before it gets
            // going; after that it runs until told to stop.
            for (int i = 0; !stop.load() || i < 200; ++i) {
                const VAZevir::Point p(0.01f * i, 0.02f * t, 0.3f);
                const float a = node->getSample(p, Uv, (i & 1) ? footprint : nullptr);
                node->getSample3(p, Uv, rgb, nullptr);
                const float b = constant->getSample(p, Uv, nullptr);
                if (!std::isfinite(a) || !std::isfinite(rgb[2]) || !std::isfinite(b))
                    ++nonFinite;
            }
        });
    }
    VAZevir::IParameterContainer *params = node->paramContainer();
    auto *type = parameter<VAZevir::ListParameter>(node, "type");
    for (int round = 0; round < 20; ++round) {
        // Twenty rounds with the remainder by 12 visit each type in the list at least once, and
        // round & 1 switches the fractal sum at almost every step, so samples meet changes of
        // kernel and of form together.
        EXPECT_GE(type->setValue(round % 12), 0);
        params->setFloatParam(QStringLiteral("scaleGlobal"), 0.5f + round, 0);
        params->setIntParam(QStringLiteral("enableFrac"), round & 1);
        constant->paramContainer()->setFloatParam(QStringLiteral("value1d"), 0.25f * round, 0);
    }
    // Must come before the joins, as the threads leave their loop only after seeing it.
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(nonFinite.load(), 0);
}

TEST_F(MaterialGenerators, NoiseAnswersValuesAsItAnswersAPoint)
{
    // getSampleAt (what warps and fractals call) against getSample, in each domain, with and
    // without the fractal sum and a footprint, for a lattice and a cellular kernel.
    const VAZevir::Vector footprint[2] = {{0.05f, 0.0f, 0.01f}, {0.0f, 0.03f, 0.02f}};
    // Perlin stands for the lattice kernels and CellularF1 for the cellular ones.
    for (int type : {int(NodeNoise::Perlin), int(NodeNoise::CellularF1)}) {
        for (int domain : {0, 1}) {
            for (int fractal : {0, 1}) {
                SCOPED_TRACE(QStringLiteral("type %1, domain %2, fractal %3")
                                 .arg(type)
                                 .arg(domain)
                                 .arg(fractal)
                                 .toStdString());
                NodeNoise *node = addNoise();
                ASSERT_GE(parameter<VAZevir::ListParameter>(node, "type")->setValue(type), 0);
                ASSERT_GE(parameter<VAZevir::ListParameter>(node, "domain")->setValue(domain), 0);
                ASSERT_GE(
                    node->paramContainer()->setIntParam(QStringLiteral("enableFrac"), fractal), 0);
                ASSERT_GE(node->paramContainer()->setIntParam(QStringLiteral("seed"), 5), 0);
                for (const VAZevir::Point &p : Points) {
                    for (const VAZevir::Vector *f : {static_cast<const VAZevir::Vector *>(nullptr),
                             static_cast<const VAZevir::Vector *>(footprint)}) {
                        // Called through the base class, as a consumer does that knows only the
                        // interface. Position and coordinates are passed as separate floats, and
                        // the answer must match that for a Point and a pair in all the
                        // combinations.
                        const LTOVNodes::Base1DGenerator *source = node;
                        EXPECT_FLOAT_EQ(source->getSampleAt(p.x(), p.y(), p.z(), Uv[0], Uv[1], f),
                            source->getSample(p, Uv, f));
                    }
                }
            }
        }
    }
}
