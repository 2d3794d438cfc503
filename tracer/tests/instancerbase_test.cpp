#include "basenodeinstancer.h"
#include "instancertestnodes.h"
#include "tracertypes.h"

#include "ltu_random.h"

#include <gtest/gtest.h>

#include <cmath>

using LTTracer::BaseGeometricNode;
using LTTracer::BaseNodeInstancer;
using LTTracer::NodeGeometricPrimitive;
using namespace InstancerTest;

namespace {

const LTOVNodes::OVNodeDescriptor &fixedInstancerType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.instancer.fixed"),
        QUuid(QStringLiteral("{7e1d5b1c-2a40-4d5e-9c77-0d3b6a1f2e02}")),
        QStringLiteral("Fixed Instancer"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// An instancer that places instance i at places[i] (the origin past the end of the list) and
// applies the shared random scale and rotation; it counts its placements.
class FixedInstancer : public BaseNodeInstancer
{
public:
    FixedInstancer()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , BaseNodeInstancer(QStringLiteral("test.instancer.fixed"), 0)
    {
        updateParamStates();
    }

    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &fixedInstancerType(); }
    void *objectPtr() override { return this; }

    void customUpdate() override
    {
        ++placements;
        if (m_numInstances <= 0)
            return;
        VAZevir::UniformRandomGen scales(unsigned(m_seed + 1), 1.0f, 0.0f);
        VAZevir::UniformRandomGen rotations(unsigned(m_seed + 2), 1.0f, 0.0f);
        for (int i = 0; i < m_numInstances; ++i) {
            VAZevir::ComposedTransform t;
            if (i < places.size()) {
                for (int k = 0; k < 3; ++k)
                    t.translation[k] = places[i][k];
            }
            applyRandomScale(t, scales);
            if (m_rotEnable) {
                for (int k = 0; k < 3; ++k)
                    t.rotation[k] = randomRotation(k, rotations);
            }
            m_instanceTransforms.append(t);
        }
    }

    QList<VAZevir::Point> places;
    int placements = 0;
};

void setFloats(LTNodes::Node *node, const char *name, std::initializer_list<float> values)
{
    node->paramContainer()->setFloatGroupParam(QLatin1String(name), values.begin());
}

QList<BaseGeometricNode *> repeated(BaseGeometricNode *node, int count)
{
    QList<BaseGeometricNode *> list;
    for (int i = 0; i < count; ++i)
        list.append(node);
    return list;
}

QList<BaseGeometricNode *> sourcesOf(const BaseNodeInstancer &instancer)
{
    QList<BaseGeometricNode *> sources;
    for (const LTTracer::TransConnection &c : instancer.transConnections())
        sources.append(c.node);
    return sources;
}

// The source index of each of count instances among n sources for a seed, by the definition:
// trunc(u x n) for the seed's uniform sequence.
QList<int> drawnSources(int seed, int count, int n)
{
    VAZevir::UniformRandomGen random(unsigned(seed), 1.0f, 0.0f);
    QList<int> indices;
    for (int i = 0; i < count; ++i)
        indices.append(std::min(int(random.get() * float(n)), n - 1));
    return indices;
}

class InstancerBaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }
};

} // namespace

TEST_F(InstancerBaseTest, SourcesFollowTheSeedAndTheLinks)
{
    std::unique_ptr<NodeGeometricPrimitive> a(primitive(NodeGeometricPrimitive::CubeType));
    std::unique_ptr<NodeGeometricPrimitive> b(primitive(NodeGeometricPrimitive::SphereType));
    FixedInstancer instancer;
    setInt(&instancer, "numInstances", 8);
    ASSERT_EQ(a->connect(QStringLiteral("out"), &instancer, QStringLiteral("in")), 0);
    // One source: every instance is of it.
    EXPECT_EQ(sourcesOf(instancer), repeated(a.get(), 8));

    ASSERT_EQ(b->connect(QStringLiteral("out"), &instancer, QStringLiteral("in")), 0);
    const BaseGeometricNode *nodes[2] = {a.get(), b.get()};
    for (int seed : {0, 7, 0}) {
        SCOPED_TRACE(seed);
        setInt(&instancer, "seed", seed);
        const QList<int> expected = drawnSources(seed, 8, 2);
        const QList<BaseGeometricNode *> sources = sourcesOf(instancer);
        ASSERT_EQ(sources.size(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(sources[i], nodes[expected[i]]) << "instance " << i;
    }
    // Both sources occur for seed 0 in eight draws, so the draw really splits them.
    EXPECT_TRUE(sourcesOf(instancer).contains(a.get()));
    EXPECT_TRUE(sourcesOf(instancer).contains(b.get()));

    // Losing a source hands every instance to the other; losing the last leaves none.
    a->disconnectAllTerminals(false);
    EXPECT_EQ(sourcesOf(instancer), repeated(b.get(), 8));
    b->disconnectAllTerminals(false);
    EXPECT_TRUE(instancer.transConnections().isEmpty());
}

TEST_F(InstancerBaseTest, CountZeroAndAllSwitchesOff)
{
    std::unique_ptr<NodeGeometricPrimitive> a(primitive(NodeGeometricPrimitive::CubeType));
    FixedInstancer instancer;
    instancer.places = {VAZevir::Point(1, 2, 3), VAZevir::Point(4, 5, 6)};
    ASSERT_EQ(a->connect(QStringLiteral("out"), &instancer, QStringLiteral("in")), 0);
    ASSERT_EQ(instancer.transConnections().size(), 25);
    EXPECT_FLOAT_EQ(
        instancer.transConnections()[1].transform.toWorld(VAZevir::Point(0, 0, 0))[0], 4.0f);

    // Position, rotation and scale off: the first source once, untransformed.
    setInt(&instancer, "posEnable", 0);
    ASSERT_EQ(instancer.transConnections().size(), 1);
    EXPECT_EQ(instancer.transConnections()[0].node, a.get());
    const VAZevir::Point moved
        = instancer.transConnections()[0].transform.toWorld(VAZevir::Point(1, 1, 1));
    EXPECT_FLOAT_EQ(moved[0], 1.0f);
    EXPECT_FLOAT_EQ(moved[1], 1.0f);
    EXPECT_FLOAT_EQ(moved[2], 1.0f);
    setInt(&instancer, "posEnable", 1);

    setInt(&instancer, "numInstances", 0);
    EXPECT_TRUE(instancer.transConnections().isEmpty());
    EXPECT_TRUE(instancer.instanceTransforms().isEmpty());
}

TEST_F(InstancerBaseTest, SharedScaleRule)
{
    FixedInstancer instancer;
    setInt(&instancer, "numInstances", 4);
    setInt(&instancer, "seed", 3);
    setFloats(&instancer, "scaleXRange", {1.0f, 3.0f});
    setFloats(&instancer, "scaleYRange", {2.0f, 4.0f});
    setFloats(&instancer, "scaleZRange", {0.5f, 1.5f});
    setInt(&instancer, "scaleEnable", 1);

    // Same for all axes: one draw u of generator seed + 1 = 4 per instance, x = 1 + 2u = y = z.
    {
        VAZevir::UniformRandomGen u(4, 1.0f, 0.0f);
        ASSERT_EQ(instancer.instanceTransforms().size(), 4);
        for (const VAZevir::ComposedTransform &t : instancer.instanceTransforms()) {
            const float x = 1.0f + 2.0f * u.get();
            EXPECT_FLOAT_EQ(t.scale[0], x);
            EXPECT_FLOAT_EQ(t.scale[1], x);
            EXPECT_FLOAT_EQ(t.scale[2], x);
        }
    }
    // Per axis: three draws per instance, each axis over its own range.
    setInt(&instancer, "scaleSame", 0);
    {
        VAZevir::UniformRandomGen u(4, 1.0f, 0.0f);
        for (const VAZevir::ComposedTransform &t : instancer.instanceTransforms()) {
            EXPECT_FLOAT_EQ(t.scale[0], 1.0f + 2.0f * u.get());
            EXPECT_FLOAT_EQ(t.scale[1], 2.0f + 2.0f * u.get());
            EXPECT_FLOAT_EQ(t.scale[2], 0.5f + 1.0f * u.get());
        }
    }
    // Scale off: 1 on every axis.
    setInt(&instancer, "scaleEnable", 0);
    for (const VAZevir::ComposedTransform &t : instancer.instanceTransforms())
        EXPECT_EQ(t.scale[0] + t.scale[1] + t.scale[2], 3.0f);
}

TEST_F(InstancerBaseTest, ParameterStatesFollowTheSwitches)
{
    FixedInstancer instancer;
    auto active = [&instancer](const char *name) {
        return (instancer.paramContainer()->getParamByName(QLatin1String(name))->displayFlags() & 1)
            != 0;
    };
    // Scale is off initially: its members are inactive.
    EXPECT_FALSE(active("scaleSame"));
    EXPECT_FALSE(active("scaleXRange"));
    EXPECT_FALSE(active("bbox"));
    EXPECT_FALSE(active("rotXRange"));
    setInt(&instancer, "scaleEnable", 1);
    EXPECT_TRUE(active("scaleSame"));
    EXPECT_TRUE(active("scaleXRange"));
    EXPECT_FALSE(active("scaleYRange"));
    setInt(&instancer, "scaleSame", 0);
    EXPECT_TRUE(active("scaleYRange"));
    EXPECT_TRUE(active("scaleZRange"));
}

TEST_F(InstancerBaseTest, FirstSourceBoxBecomesTheSourceBox)
{
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTOVNodes::OVNodeGraph *graph = root.addSubGraph(-1);
    auto *cube = primitive(NodeGeometricPrimitive::CubeType);
    auto *move = new LTTracer::NodeTransform(0);
    auto *instancer = new FixedInstancer;
    graph->addNode(cube, -1);
    graph->addNode(move, -1);
    graph->addNode(instancer, -1);
    cube->connect(QStringLiteral("out"), move, QStringLiteral("in"));
    setFloats(move, "scale", {2.0f, 2.0f, 2.0f});
    setFloats(move, "position", {3.0f, 0.0f, 0.0f});
    ASSERT_EQ(move->connect(QStringLiteral("out"), instancer, QStringLiteral("in")), 0);
    // The unit cube scaled by 2 about the origin and moved by 3 along x.
    const VAZevir::BoundingBox box = instancer->sourceBox();
    EXPECT_FLOAT_EQ(box.min[0], 2.0f);
    EXPECT_FLOAT_EQ(box.max[0], 4.0f);
    EXPECT_FLOAT_EQ(box.min[2], -1.0f);
    EXPECT_FLOAT_EQ(box.max[2], 1.0f);

    // A first source without a world box (outside any scene: no paths) leaves the box as it was.
    std::unique_ptr<NodeGeometricPrimitive> loose(primitive(NodeGeometricPrimitive::CubeType));
    auto *other = new FixedInstancer;
    graph->addNode(other, -1);
    ASSERT_EQ(loose->connect(QStringLiteral("out"), other, QStringLiteral("in")), 0);
    EXPECT_FLOAT_EQ(other->sourceBox().min[0], -0.5f);
    EXPECT_FLOAT_EQ(other->sourceBox().max[1], 0.5f);
}

// Rest on ground: a ground plane at z = 0 (200 x 200) and unit cubes placed by the instancer.
// Each instance moves by one vertical offset so that its lowest points touch the surface.
TEST_F(InstancerBaseTest, RestOnGroundMovesInstancesOntoTheGround)
{
    struct Case
    {
        const char *what;
        int mode;
        bool withTracer;
        float overhang; // height of a 4 x 4 plane above the origin; 0 for none
        QList<VAZevir::Point> places;
        QList<float> restedZ;
    };
    const Case cases[] = {
        // Hovering 3 above the ground (lowest points at 3): down by 3 to centre z 0.5. Sunken
        // (cube from -2 to -1, nothing below): up by 2 through the upward look. The third sits
        // above the first, its corners over the first's top face: it goes to the ground, not
        // onto its sibling.
        {"first below", 1, true, 0.0f,
            {VAZevir::Point(0, 0, 3.5f), VAZevir::Point(5, 0, -1.5f),
                VAZevir::Point(0.2f, 0.1f, 6.5f)},
            {0.5f, 0.5f, 0.5f}},
        // Under an overhang at 10: first below lands on it (lowest at 12 -> 10), lowest
        // available goes to the ground seen from below.
        {"overhang, first below", 1, true, 10.0f, {VAZevir::Point(0, 0, 12.5f)}, {10.5f}},
        {"overhang, lowest available", 2, true, 10.0f, {VAZevir::Point(0, 0, 12.5f)}, {0.5f}},
        // Disabled, or no tracer: the placement stays.
        {"disabled", 0, true, 0.0f, {VAZevir::Point(0, 0, 3.5f)}, {3.5f}},
        {"no tracer", 1, false, 0.0f, {VAZevir::Point(0, 0, 3.5f)}, {3.5f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GroundScene scene(c.withTracer);
        if (c.overhang != 0.0f)
            scene.addPlane(c.overhang, 4.0f);
        SceneTest::ObjectNode *cube = scene.addSource(NodeGeometricPrimitive::CubeType);
        auto *instancer = new FixedInstancer;
        instancer->places = c.places;
        scene.objects->addNode(instancer, -1);
        setInt(instancer, "numInstances", c.places.size());
        ASSERT_EQ(cube->connect(QStringLiteral("out"), instancer, QStringLiteral("in")), 0);
        setInt(instancer, "restGroundMode", c.mode);

        ASSERT_EQ(instancer->instanceTransforms().size(), c.places.size());
        ASSERT_EQ(instancer->transConnections().size(), c.places.size());
        for (int i = 0; i < c.places.size(); ++i) {
            const VAZevir::ComposedTransform &t = instancer->instanceTransforms()[i];
            EXPECT_FLOAT_EQ(t.translation[0], c.places[i][0]) << "instance " << i;
            EXPECT_FLOAT_EQ(t.translation[1], c.places[i][1]) << "instance " << i;
            EXPECT_NEAR(t.translation[2], c.restedZ[i], 1e-3f) << "instance " << i;
            // The connection carries the rested transform.
            const VAZevir::Point centre
                = instancer->transConnections()[i].transform.toWorld(VAZevir::Point(0, 0, 0));
            EXPECT_NEAR(centre[2], c.restedZ[i], 1e-3f) << "instance " << i;
        }
        // The instances are back in the scene after the pass.
        EXPECT_EQ(instancer->transConnections().size(), c.places.size());
    }
}
