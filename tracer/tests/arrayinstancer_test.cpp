#include "instancertestnodes.h"
#include "nodearrayinstancer.h"
#include "samplers.h"
#include "tracertypes.h"

#include "ltu_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using LTTracer::NodeArrayInstancer;
using LTTracer::NodeGeometricPrimitive;
using namespace InstancerTest;

namespace {

void setInts(LTNodes::Node *node, const char *name, std::initializer_list<int> values)
{
    node->paramContainer()->setIntGroupParam(QLatin1String(name), values.begin());
}

void setFloats(LTNodes::Node *node, const char *name, std::initializer_list<float> values)
{
    node->paramContainer()->setFloatGroupParam(QLatin1String(name), values.begin());
}

int intValue(const LTNodes::Node *node, const char *name)
{
    return node->paramContainer()->getIntParam(QLatin1String(name));
}

bool active(const LTNodes::Node *node, const char *name)
{
    return (node->paramContainer()->getParamByName(QLatin1String(name))->displayFlags() & 1) != 0;
}

// An array instancer fed by a unit cube that it owns the lifetime of in the test.
struct Fixture
{
    Fixture()
        : source(primitive(NodeGeometricPrimitive::CubeType))
        , node(new NodeArrayInstancer(0))
    {
        source->connect(QStringLiteral("out"), node.get(), QStringLiteral("in"));
    }

    const QList<VAZevir::ComposedTransform> &transforms() const
    {
        return node->instanceTransforms();
    }

    std::unique_ptr<NodeGeometricPrimitive> source;
    std::unique_ptr<NodeArrayInstancer> node;
};

void expectPlaced(const VAZevir::ComposedTransform &t, float x, float y, float z, int i)
{
    EXPECT_NEAR(t.translation[0], x, 1e-4f) << "instance " << i;
    EXPECT_NEAR(t.translation[1], y, 1e-4f) << "instance " << i;
    EXPECT_NEAR(t.translation[2], z, 1e-4f) << "instance " << i;
}

class ArrayInstancerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }
};

} // namespace

TEST_F(ArrayInstancerTest, DefaultGridCoversTheRange)
{
    Fixture f;
    // Custom grid 5 x 5 over (0, 5) x (0, 5) in the XY plane: spacing 5 / (5 - 1) = 1.25.
    ASSERT_EQ(f.transforms().size(), 25);
    for (int i = 0; i < 25; ++i)
        expectPlaced(f.transforms()[i], 1.25f * float(i % 5), 1.25f * float(i / 5), 0.0f, i);
    EXPECT_EQ(intValue(f.node.get(), "numInstances"), 25);
    EXPECT_EQ(f.node->transConnections().size(), 25);
    EXPECT_FALSE(active(f.node.get(), "numInstances"));
    EXPECT_FALSE(active(f.node.get(), "posZRange"));
    EXPECT_EQ(
        f.node->descriptor()->uuid, QUuid(QStringLiteral("21fbcdd1-fc48-4ca2-a993-3253244732d0")));
}

TEST_F(ArrayInstancerTest, GridsAndCheckerboards)
{
    struct Case
    {
        const char *what;
        int distribution;
        int checker;
        int space;
        int count; // "numInstances" before the placement
        QList<VAZevir::Point> expected;
        int placed;
    };
    // Custom grid with checkerboard: spacing 1.25 / 2 = 0.625, the cells with an even index
    // sum of the 5 x 5 walk (3 + 2 + 3 + 2 + 3 = 13), lower half of the range.
    QList<VAZevir::Point> checkerCells;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if ((x + y) % 2 == 0)
                checkerCells.append(VAZevir::Point(0.625f * x, 0.625f * y, 0.0f));
    // Uniform grid of 10: v = 1/10 x 5 x 5 = 2.5, cell = sqrt(2.5) = 1.5811, dims =
    // trunc(5 / 1.5811 + 0.99) = 4, step 1.25; rows of four from the origin.
    QList<VAZevir::Point> uniformTen;
    for (int i = 0; i < 10; ++i)
        uniformTen.append(VAZevir::Point(1.25f * (i % 4), 1.25f * (i / 4), 0.0f));
    // Uniform grid of 10 with checkerboard: 20 cells, v = 1/20 x 25 = 1.25, cell = 1.1180,
    // dims = trunc(4.472 + 0.99) = 5, step 1; the even cells of the first four rows.
    QList<VAZevir::Point> uniformChecker;
    for (int i = 0; i < 20; ++i)
        if ((i % 5 + i / 5) % 2 == 0)
            uniformChecker.append(VAZevir::Point(float(i % 5), float(i / 5), 0.0f));
    // Uniform grid along the X axis, 4 instances: v = 1/4 x 5 = 1.25 = cell, dims =
    // trunc(4 + 0.99) = 4, step 1.25; y and z stay 0.
    const QList<VAZevir::Point> axisFour = {VAZevir::Point(0, 0, 0), VAZevir::Point(1.25f, 0, 0),
        VAZevir::Point(2.5f, 0, 0), VAZevir::Point(3.75f, 0, 0)};
    // Custom grid in the XZ plane, 5 x 5 with z for rows: y stays 0.
    QList<VAZevir::Point> xzGrid;
    for (int i = 0; i < 25; ++i)
        xzGrid.append(VAZevir::Point(1.25f * (i % 5), 0.0f, 1.25f * (i / 5)));
    const Case cases[] = {
        {"custom grid, checker", 6, 1, 1, 25, checkerCells, 13},
        {"uniform grid", 5, 0, 1, 10, uniformTen, 10},
        {"uniform grid, checker", 5, 1, 1, 10, uniformChecker, 10},
        {"uniform grid, x axis", 5, 0, 4, 4, axisFour, 4},
        {"custom grid, xz plane", 6, 0, 2, 25, xzGrid, 25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        setInt(f.node.get(), "distrSpace", c.space);
        setInt(f.node.get(), "checkerGrid", c.checker);
        setInt(f.node.get(), "distrType", c.distribution);
        setInt(f.node.get(), "numInstances", c.count);
        ASSERT_EQ(f.transforms().size(), c.expected.size());
        for (int i = 0; i < c.expected.size(); ++i)
            expectPlaced(
                f.transforms()[i], c.expected[i][0], c.expected[i][1], c.expected[i][2], i);
        EXPECT_EQ(intValue(f.node.get(), "numInstances"), c.placed);
        EXPECT_EQ(f.node->transConnections().size(), c.placed);
    }
}

TEST_F(ArrayInstancerTest, CustomGapSpacesBySourceSizePlusGap)
{
    Fixture f;
    // A source 2 wide along x: instances at min x + k (2 + 0.5), beyond the range maximum 5.
    auto *box = dynamic_cast<VAZevir::NumGroupParameter<float> *>(
        f.node->paramContainer()->getParamByName(QStringLiteral("bbox")));
    ASSERT_NE(box, nullptr);
    const float corners[6] = {-1.0f, -0.5f, -0.5f, 1.0f, 0.5f, 0.5f};
    box->setValues(corners, 6);
    setInt(f.node.get(), "distrSpace", 4);
    setFloats(f.node.get(), "posXRange", {1.0f, 5.0f});
    setInts(f.node.get(), "posGridDim", {4, 5, 5});
    setInt(f.node.get(), "distrType", 7);
    ASSERT_EQ(f.transforms().size(), 4);
    for (int i = 0; i < 4; ++i)
        expectPlaced(f.transforms()[i], 1.0f + 2.5f * i, 0.0f, 0.0f, i);
    EXPECT_EQ(intValue(f.node.get(), "numInstances"), 4);
    EXPECT_FALSE(active(f.node.get(), "posYRange"));
    EXPECT_TRUE(active(f.node.get(), "posGap"));
}

TEST_F(ArrayInstancerTest, RandomDistributionsDrawFromTheSeed)
{
    // Each coordinate of a used axis, x then y, from the position generator (seed 5): one draw
    // for "Random", three for the biased kinds (mean x 0.3333, smallest, largest).
    struct Case
    {
        const char *what;
        int distribution;
        float (*value)(VAZevir::UniformRandomGen &);
    };
    const Case cases[] = {
        {"random", 0, [](VAZevir::UniformRandomGen &u) { return u.get(); }},
        {"center biased", 1,
            [](VAZevir::UniformRandomGen &u) {
                const float a = u.get(), b = u.get(), c = u.get();
                return (a + b + c) * 0.3333f;
            }},
        {"min biased", 2,
            [](VAZevir::UniformRandomGen &u) {
                const float a = u.get(), b = u.get(), c = u.get();
                return std::min({a, b, c});
            }},
        {"max biased", 3,
            [](VAZevir::UniformRandomGen &u) {
                const float a = u.get(), b = u.get(), c = u.get();
                return std::max({a, b, c});
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        setInt(f.node.get(), "distrType", c.distribution);
        setInt(f.node.get(), "numInstances", 6);
        setInt(f.node.get(), "seed", 5);
        setFloats(f.node.get(), "posXRange", {-2.0f, 2.0f});
        setFloats(f.node.get(), "posYRange", {10.0f, 0.0f}); // inverted: put in order
        VAZevir::UniformRandomGen u(5, 1.0f, 0.0f);
        ASSERT_EQ(f.transforms().size(), 6);
        for (int i = 0; i < 6; ++i) {
            const float x = -2.0f + 4.0f * c.value(u);
            const float y = 0.0f + 10.0f * c.value(u);
            expectPlaced(f.transforms()[i], x, y, 0.0f, i);
        }
        EXPECT_EQ(intValue(f.node.get(), "numInstances"), 6);
    }
}

TEST_F(ArrayInstancerTest, StratifiedUsesTheShiftedSequence)
{
    Fixture f;
    setInt(f.node.get(), "distrType", 4);
    setInt(f.node.get(), "numInstances", 7);
    setInt(f.node.get(), "seed", 2);
    // Plane: two offsets from the position generator, then points 0..6 of the 2D sequence.
    VAZevir::UniformRandomGen u(2, 1.0f, 0.0f);
    const float o1 = u.get();
    const float o2 = u.get();
    float points[7][2];
    LTTracer::Sampler2D::getSamples(points, 0, 6, o1, o2);
    ASSERT_EQ(f.transforms().size(), 7);
    for (int i = 0; i < 7; ++i)
        expectPlaced(f.transforms()[i], 5.0f * points[i][0], 5.0f * points[i][1], 0.0f, i);
}

TEST_F(ArrayInstancerTest, SameSeedRepeatsExactly)
{
    auto configure = [](NodeArrayInstancer *node, int seed) {
        setInt(node, "distrSpace", 0);
        setInt(node, "distrType", 1);
        setInt(node, "numInstances", 20);
        setInt(node, "rotEnable", 1);
        setInt(node, "scaleEnable", 1);
        setInt(node, "seed", seed);
    };
    Fixture a, b, c;
    configure(a.node.get(), 11);
    configure(b.node.get(), 11);
    configure(c.node.get(), 12);
    ASSERT_EQ(a.transforms().size(), 20);
    ASSERT_EQ(b.transforms().size(), 20);
    bool differs = false;
    for (int i = 0; i < 20; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(a.transforms()[i].translation[k], b.transforms()[i].translation[k]);
            EXPECT_EQ(a.transforms()[i].rotation[k], b.transforms()[i].rotation[k]);
            EXPECT_EQ(a.transforms()[i].scale[k], b.transforms()[i].scale[k]);
            differs
                = differs || a.transforms()[i].translation[k] != c.transforms()[i].translation[k];
        }
    }
    EXPECT_TRUE(differs);

    // Changing the scale range leaves the positions alone (a generator per purpose).
    const QList<VAZevir::ComposedTransform> before = a.transforms();
    setFloats(a.node.get(), "scaleXRange", {2.0f, 3.0f});
    for (int i = 0; i < 20; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(a.transforms()[i].translation[k], before[i].translation[k]);
}

TEST_F(ArrayInstancerTest, RotationStepsSnap)
{
    Fixture f;
    setInt(f.node.get(), "rotEnable", 1);
    setFloats(f.node.get(), "rotStep", {90.0f});
    setInt(f.node.get(), "distrType", 0);
    setInt(f.node.get(), "numInstances", 30);
    // Each angle is -180 + 360 u (generator seed + 2 = 2), rounded to the nearest multiple of
    // 90 with halves away from zero (44.9 -> 0, 45.1 -> 90, -45.1 -> -90).
    VAZevir::UniformRandomGen u(2, 1.0f, 0.0f);
    ASSERT_EQ(f.transforms().size(), 30);
    for (int i = 0; i < 30; ++i) {
        for (int k = 0; k < 3; ++k) {
            const float raw = -180.0f + 360.0f * u.get();
            const float expected = 90.0f * std::round(raw / 90.0f);
            EXPECT_FLOAT_EQ(f.transforms()[i].rotation[k], expected) << i << " raw " << raw;
        }
    }
    // A step that does not divide the range: snapped values beyond the range are clamped.
    setFloats(f.node.get(), "rotXRange", {-50.0f, 50.0f});
    setFloats(f.node.get(), "rotStep", {40.0f});
    for (const VAZevir::ComposedTransform &t : f.transforms()) {
        const float r = t.rotation[0];
        EXPECT_TRUE(r == -50.0f || r == -40.0f || r == 0.0f || r == 40.0f || r == 50.0f) << r;
    }
}

TEST_F(ArrayInstancerTest, DensityGathersInstancesAndFollowsItsChanges)
{
    Fixture f;
    ScalarGenerator density;
    density.value
        = [](const VAZevir::Point &p, const float(&)[2]) { return p[0] > 2.5f ? 1.0f : 0.0f; };
    setInt(f.node.get(), "distrType", 0);
    setInt(f.node.get(), "numInstances", 8);
    ASSERT_EQ(density.connect(QStringLiteral("out"), f.node.get(), QStringLiteral("density")), 0);
    EXPECT_EQ(f.node->densityGenerator(), &density);
    EXPECT_FALSE(active(f.node.get(), "distrType"));
    EXPECT_TRUE(density.nullFootprint);
    // Plane: the 8 densest of 32 spread candidates; about half of them lie at x > 2.5.
    ASSERT_EQ(f.transforms().size(), 8);
    for (const VAZevir::ComposedTransform &t : f.transforms())
        EXPECT_GT(t.translation[0], 2.5f);

    // The generator changes and says so (event 6): the instances move without a parameter change.
    density.value
        = [](const VAZevir::Point &p, const float(&)[2]) { return p[0] < 2.5f ? 1.0f : 0.0f; };
    density.announceChange();
    for (const VAZevir::ComposedTransform &t : f.transforms())
        EXPECT_LT(t.translation[0], 2.5f);

    // Unlinked: the distribution is in charge again.
    density.disconnectAllTerminals(false);
    EXPECT_EQ(f.node->densityGenerator(), nullptr);
    EXPECT_TRUE(active(f.node.get(), "distrType"));
    VAZevir::UniformRandomGen u(0, 1.0f, 0.0f);
    const float x = 5.0f * u.get();
    const float y = 5.0f * u.get();
    expectPlaced(f.transforms()[0], x, y, 0.0f, 0);
}

TEST_F(ArrayInstancerTest, DensityWithoutAWinnerTakesTheFirstCandidate)
{
    // A density that never rises above -1000: in a volume and on a line each instance takes the
    // first of its four candidates (three draws per volume candidate, one per line candidate).
    struct Case
    {
        const char *what;
        int space;
        float value;
    };
    for (const Case &c :
        {Case {"volume, no winner", 0, -2000.0f}, Case {"volume, constant", 0, 0.3f},
            Case {"line, no winner", 4, -5000.0f}, Case {"line, constant", 4, 0.3f}}) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ScalarGenerator density;
        const float value = c.value;
        density.value = [value](const VAZevir::Point &, const float(&)[2]) { return value; };
        setInt(f.node.get(), "distrSpace", c.space);
        setInt(f.node.get(), "distrType", 0);
        setInt(f.node.get(), "numInstances", 5);
        ASSERT_EQ(
            density.connect(QStringLiteral("out"), f.node.get(), QStringLiteral("density")), 0);
        ASSERT_EQ(f.transforms().size(), 5);
        VAZevir::UniformRandomGen u(0, 1.0f, 0.0f);
        for (int i = 0; i < 5; ++i) {
            if (c.space == 0) {
                const float x = 5.0f * u.get(), y = 5.0f * u.get(), z = 5.0f * u.get();
                for (int skip = 0; skip < 9; ++skip)
                    u.get();
                expectPlaced(f.transforms()[i], x, y, z, i);
            } else {
                const float x = 5.0f * u.get();
                for (int skip = 0; skip < 3; ++skip)
                    u.get();
                expectPlaced(f.transforms()[i], x, 0.0f, 0.0f, i);
            }
        }
        density.disconnectAllTerminals(false);
    }
}

TEST_F(ArrayInstancerTest, NonGeneratorOnDensityIsIgnored)
{
    Fixture f;
    std::unique_ptr<NodeGeometricPrimitive> shape(primitive(NodeGeometricPrimitive::SphereType));
    // The shape's output offers no scalar source; the grid stays in charge.
    shape->connect(QStringLiteral("out"), f.node.get(), QStringLiteral("density"));
    EXPECT_EQ(f.node->densityGenerator(), nullptr);
    ASSERT_EQ(f.transforms().size(), 25);
    expectPlaced(f.transforms()[6], 1.25f, 1.25f, 0.0f, 6);
}

TEST_F(ArrayInstancerTest, OversizedGridsAreRefusedBeforeTheyAreBuilt)
{
    struct Case
    {
        const char *what;
        int distribution;
        int space;
        int checker;
        int dims[3];
        int expected; // -1: refused, the previous placement stays
    };
    const Case cases[] = {
        {"1000 x 1000 custom grid", 6, 1, 0, {1000, 1000, 1}, -1},
        {"1000 x 1000 x 1000 gap grid", 7, 0, 0, {1000, 1000, 1000}, -1},
        // 450 x 450 = 202500 cells keep 101250 even ones: still too many.
        {"checker over the limit", 6, 1, 1, {450, 450, 1}, -1},
        // 100 x 10 x 10 = 10000 cells in a volume: accepted.
        {"volume within the limit", 6, 0, 0, {100, 10, 10}, 10000},
        // 201 x 201 = 40401 cells, 20201 with an even index sum.
        {"checker within the limit", 6, 1, 1, {201, 201, 1}, 20201},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        setInt(f.node.get(), "checkerGrid", c.checker);
        setInt(f.node.get(), "distrSpace", c.space);
        setInt(f.node.get(), "distrType", c.distribution);
        // The 5 x 5 (x 5) grid of the defaults, placed before the grid grows.
        const QList<VAZevir::ComposedTransform> before = f.transforms();
        const int count = intValue(f.node.get(), "numInstances");
        ASSERT_EQ(before.size(), count);
        setInts(f.node.get(), "posGridDim", {c.dims[0], c.dims[1], c.dims[2]});
        if (c.expected < 0) {
            EXPECT_EQ(intValue(f.node.get(), "numInstances"), count);
            ASSERT_EQ(f.transforms().size(), count);
            EXPECT_EQ(f.node->transConnections().size(), count);
            for (int i = 0; i < count; ++i)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(f.transforms()[i].translation[k], before[i].translation[k]);
        } else {
            EXPECT_EQ(intValue(f.node.get(), "numInstances"), c.expected);
            EXPECT_EQ(f.transforms().size(), c.expected);
            EXPECT_EQ(f.node->transConnections().size(), c.expected);
        }
    }
}
