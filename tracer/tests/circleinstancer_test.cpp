#include "circleinstancer.h"
#include "samplers.h"
#include "tracertypes.h"

#include "lton_nodetypes.h"

#include "ltu_random.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using namespace LTTracer;

namespace {

constexpr float Tolerance = 1e-4f;
constexpr double Pi = 3.14159265358979323846;

// The plane's first and second axes: XY (x, y), XZ (x, z), YZ (y, z).
const int PlaneAxes[3][2] = {{0, 1}, {0, 2}, {1, 2}};

struct Direction
{
    double v[3];
};

// Where the transform's rotation sends the source axis named by direction (0 +X, 1 -X, 2 +Y,
// 3 -Y, 4 +Z, 5 -Z): the matching column of the matrix, negated for the negative axes.
Direction turnedAxis(const VAZevir::ComposedTransform &t, int direction)
{
    const VAZevir::TransformMatrix m(t, false);
    const int column = direction / 2;
    const double sign = direction % 2 ? -1.0 : 1.0;
    return Direction {
        {sign * m.values[0][column], sign * m.values[1][column], sign * m.values[2][column]}};
}

// The unit vector pointing away from the centre at angle degrees: (sin a, -cos a) on the
// plane's first and second axes, as the instance at that angle sits at radius * that vector.
Direction outward(int space, double degrees)
{
    const double a = degrees * Pi / 180.0;
    Direction d {{0.0, 0.0, 0.0}};
    d.v[PlaneAxes[space][0]] = std::sin(a);
    d.v[PlaneAxes[space][1]] = -std::cos(a);
    return d;
}

// The unit tangent towards increasing angle: the derivative of (sin a, -cos a), (cos a, sin a).
Direction along(int space, double degrees)
{
    const double a = degrees * Pi / 180.0;
    Direction d {{0.0, 0.0, 0.0}};
    d.v[PlaneAxes[space][0]] = std::cos(a);
    d.v[PlaneAxes[space][1]] = std::sin(a);
    return d;
}

void expectDirection(const Direction &actual, const Direction &expected, float tolerance)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(actual.v[k], expected.v[k], tolerance) << "component " << k;
}

// A circle instancer with the given settings, placed once. Parameters are written silently
// through the container so that each test controls exactly when the placement runs.
class CircleFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerTracerTypes(); }

    void SetUp() override { node = std::make_unique<NodeCircleInstancer>(1); }

    VAZevir::IParameterContainer *params() { return node->paramContainer(); }

    void setInt(const char *name, int value) { params()->setIntParam(QLatin1String(name), value); }
    void setList(const char *name, int id) { params()->setListParam(QLatin1String(name), id); }
    void setRange(const char *name, float lo, float hi)
    {
        const float values[2] = {lo, hi};
        params()->setFloatGroupParam(QLatin1String(name), values);
    }
    bool active(const char *name)
    {
        const VAZevir::Parameter *p = params()->getParamByName(QLatin1String(name));
        EXPECT_NE(p, nullptr) << name;
        return p && (p->displayFlags() & 1) != 0;
    }
    // Places again and returns the transforms.
    const QList<VAZevir::ComposedTransform> &place()
    {
        node->update();
        return node->instanceTransforms();
    }
    // Angle of instance i read back from its position on the circle of radius r in space.
    static double angleOf(const VAZevir::ComposedTransform &t, int space, float r)
    {
        const double s = t.translation[PlaneAxes[space][0]] / r;
        const double c = -t.translation[PlaneAxes[space][1]] / r;
        return std::atan2(s, c) * 180.0 / Pi;
    }

    std::unique_ptr<NodeCircleInstancer> node;
};

} // namespace

// Every record of both tables, turned by the instance's angle as the record says, points its
// source axis outward ("Direct Outward") or along increasing angle ("Follow / Chain"), at every
// angle of the circle and beyond one turn in either sense.
TEST(CircleOrientationTableTest, EveryRecordTurnsItsAxisAsNamedAtEveryAngle)
{
    struct Table
    {
        const char *name;
        const OrientationRecord (*records)[6];
        bool chain;
    };
    const Table tables[] = {
        {"outward", outward_dir_rot_tab, false},
        {"follow", follow_rot_tab, true},
    };
    for (const Table &table : tables) {
        for (int space = 0; space < 3; ++space) {
            for (int direction = 0; direction < 6; ++direction) {
                const OrientationRecord &record = table.records[space][direction];
                ASSERT_GE(record.angleComponent, 0);
                ASSERT_LE(record.angleComponent, 2);
                for (double angle = -360.0; angle <= 720.0; angle += 7.5) {
                    SCOPED_TRACE(::testing::Message()
                        << table.name << " space " << space << " direction " << direction
                        << " angle " << angle);
                    VAZevir::ComposedTransform t;
                    for (int k = 0; k < 3; ++k)
                        t.rotation[k] = record.rotation[k];
                    const float signedAngle = static_cast<float>(record.addAngle ? angle : -angle);
                    t.rotation[record.angleComponent] += signedAngle;
                    const Direction expected
                        = table.chain ? along(space, angle) : outward(space, angle);
                    expectDirection(turnedAxis(t, direction), expected, 1e-4f);
                }
            }
        }
    }
}

TEST(CircleInstancerTypeTest, RegisteredTypeCreatesCircleInstancers)
{
    registerTracerTypes();
    const LTOVNodes::OVNodeDescriptor *type = LTOVNodes::BuiltinNodeTypes::find(
        QUuid(QStringLiteral("a5f323a3-c0c6-448c-8ab2-cadb1d151f45")));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->path, QStringLiteral("geometry.instancing.circle"));
    ASSERT_NE(type->create, nullptr);
    EXPECT_EQ(type->drawerFactory, nullptr);

    std::unique_ptr<LTNodes::Node> created(type->create(7));
    auto *circle = dynamic_cast<NodeCircleInstancer *>(created.get());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->graphUid(), 7);
    EXPECT_EQ(circle->descriptor(), type);
    EXPECT_EQ(circle->paramContainer()->helpItem().title(), QStringLiteral("Circle Instancer"));
    // A fresh node has not placed anything yet.
    EXPECT_TRUE(circle->instanceTransforms().isEmpty());
}

// Defaults: 25 instances, "Uniform Step" over (0, 360) in the XY plane, radius 5, rotation on,
// "Direct Outward" with "Positive Y".
TEST_F(CircleFixture, DefaultsPlaceARingOfTwentyFiveFacingOutward)
{
    EXPECT_EQ(params()->getIntParam(QStringLiteral("numInstances")), 25);
    EXPECT_EQ(params()->getIntParam(QStringLiteral("rotEnable")), 1);
    for (const auto &list : {std::make_pair("distrType", 0), std::make_pair("distrSpace", 0),
             std::make_pair("arrangeMode", 1), std::make_pair("arrangeDir", 2)}) {
        const VAZevir::ListItem *item = params()->getListParam(QLatin1String(list.first));
        ASSERT_NE(item, nullptr) << list.first;
        EXPECT_EQ(item->id, list.second) << list.first;
    }
    EXPECT_FLOAT_EQ(params()->getFloatParam(QStringLiteral("angleRange"), 1), 360.0f);
    EXPECT_FLOAT_EQ(params()->getFloatParam(QStringLiteral("radius")), 5.0f);

    const QList<VAZevir::ComposedTransform> &placed = place();
    ASSERT_EQ(placed.size(), 25);
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        // 360 / 25 = 14.4 degrees apart; the span exceeds 350, so there is no double at 360.
        const double angle = 14.4 * k;
        const double a = angle * Pi / 180.0;
        const VAZevir::ComposedTransform &t = placed[k];
        EXPECT_NEAR(t.translation[0], 5.0 * std::sin(a), Tolerance);
        EXPECT_NEAR(t.translation[1], -5.0 * std::cos(a), Tolerance);
        EXPECT_EQ(t.translation[2], 0.0f);
        EXPECT_EQ(t.rotation[0], 0.0f);
        EXPECT_EQ(t.rotation[1], 0.0f);
        EXPECT_NEAR(t.rotation[2], -180.0 + angle, Tolerance);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(t.scale[axis], 1.0f);
        expectDirection(turnedAxis(t, 2), outward(0, angle), 1e-4f);
    }
    // The first sits at (0, -5, 0) with rotation (0, 0, -180).
    EXPECT_NEAR(placed[0].translation[0], 0.0f, Tolerance);
    EXPECT_NEAR(placed[0].translation[1], -5.0f, Tolerance);
    EXPECT_FLOAT_EQ(placed[0].rotation[2], -180.0f);
    // The placement never rewrites the count.
    EXPECT_EQ(params()->getIntParam(QStringLiteral("numInstances")), 25);
}

// "Uniform Step": a span above 350 degrees is divided by n, any other by n - 1 (at least 1), and
// the range is walked from its first value to its second, backwards when the second is lower.
TEST_F(CircleFixture, UniformStepsOverFullAndPartialArcs)
{
    struct Case
    {
        float lo, hi;
        int count;
        std::vector<double> angles;
    };
    const Case cases[] = {
        // 90 / 3 = 30.
        {0.0f, 90.0f, 4, {0.0, 30.0, 60.0, 90.0}},
        // Span 355 > 350: 355 / 4 = 88.75.
        {0.0f, 355.0f, 4, {0.0, 88.75, 177.5, 266.25}},
        // Reversed: -90 / 3 = -30.
        {90.0f, 0.0f, 4, {90.0, 60.0, 30.0, 0.0}},
        // One instance on an arc: 90 / max(0, 1) = 90, used 0 times.
        {0.0f, 90.0f, 1, {0.0}},
        // Span exactly 350 is not above it: 350 / 5 = 70, both ends taken.
        {10.0f, 360.0f, 6, {10.0, 80.0, 150.0, 220.0, 290.0, 360.0}},
        // Reversed full circle: -360 / 4 = -90.
        {360.0f, 0.0f, 4, {360.0, 270.0, 180.0, 90.0}},
        // Reversed arc not starting at 0: -240 / 4 = -60.
        {300.0f, 60.0f, 5, {300.0, 240.0, 180.0, 120.0, 60.0}},
        // A zero range puts everything at one angle.
        {45.0f, 45.0f, 3, {45.0, 45.0, 45.0}},
    };
    // "Follow / Chain" with "Positive X" in the XY plane: rotation z is the angle itself.
    setList("arrangeMode", 2);
    setList("arrangeDir", 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(
            ::testing::Message() << "range (" << c.lo << ", " << c.hi << ") count " << c.count);
        setRange("angleRange", c.lo, c.hi);
        setInt("numInstances", c.count);
        const QList<VAZevir::ComposedTransform> &placed = place();
        ASSERT_EQ(placed.size(), static_cast<int>(c.angles.size()));
        for (int i = 0; i < placed.size(); ++i) {
            const double a = c.angles[i] * Pi / 180.0;
            EXPECT_NEAR(placed[i].rotation[2], c.angles[i], Tolerance) << i;
            EXPECT_NEAR(placed[i].translation[0], 5.0 * std::sin(a), Tolerance) << i;
            EXPECT_NEAR(placed[i].translation[1], -5.0 * std::cos(a), Tolerance) << i;
        }
    }
}

// The three planes put the circle on their own axes; the third coordinate stays 0.
TEST_F(CircleFixture, PlanesPlaceOnTheirAxes)
{
    struct Case
    {
        int space;
        // Positions at 90 and at 180 degrees with radius 2.
        float at90[3];
        float at180[3];
    };
    const Case cases[] = {
        // XY: (2 sin a, -2 cos a, 0).
        {0, {2.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}},
        // XZ: (2 sin a, 0, -2 cos a).
        {1, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}},
        // YZ: (0, 2 sin a, -2 cos a).
        {2, {0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 2.0f}},
    };
    params()->setFloatParam(QStringLiteral("radius"), 2.0f);
    setRange("angleRange", 90.0f, 180.0f);
    setInt("numInstances", 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.space);
        setList("distrSpace", c.space);
        const QList<VAZevir::ComposedTransform> &placed = place();
        ASSERT_EQ(placed.size(), 2);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(placed[0].translation[k], c.at90[k], Tolerance) << k;
            EXPECT_NEAR(placed[1].translation[k], c.at180[k], Tolerance) << k;
        }
    }
}

// Through the node: in every plane, with both arrange modes and every direction, each placed
// instance turns the named source axis outward from the centre (checked against its own
// position) or along increasing angle, over a full circle and over a reversed arc.
TEST_F(CircleFixture, PlacedInstancesFaceOutwardOrAlongTheCircle)
{
    struct Arc
    {
        float lo, hi;
        int count;
        double step;
    };
    // (0, 360) with 12: 360 / 12 = 30 apart; (330, 20) with 6: a 310 degree arc walked
    // backwards, -310 / 5 = -62 apart.
    const Arc arcs[] = {{0.0f, 360.0f, 12, 30.0}, {330.0f, 20.0f, 6, -62.0}};
    const float radius = 3.0f;
    params()->setFloatParam(QStringLiteral("radius"), radius);
    for (const Arc &arc : arcs) {
        setRange("angleRange", arc.lo, arc.hi);
        setInt("numInstances", arc.count);
        for (int mode = 1; mode <= 2; ++mode) {
            setList("arrangeMode", mode);
            for (int space = 0; space < 3; ++space) {
                setList("distrSpace", space);
                for (int direction = 0; direction < 6; ++direction) {
                    setList("arrangeDir", direction);
                    const QList<VAZevir::ComposedTransform> &placed = place();
                    ASSERT_EQ(placed.size(), arc.count);
                    for (int i = 0; i < arc.count; ++i) {
                        SCOPED_TRACE(::testing::Message()
                            << "arc " << arc.lo << " mode " << mode << " space " << space
                            << " direction " << direction << " instance " << i);
                        const double angle = arc.lo + i * arc.step;
                        const VAZevir::ComposedTransform &t = placed[i];
                        const int third = 3 - PlaneAxes[space][0] - PlaneAxes[space][1];
                        EXPECT_EQ(t.translation[third], 0.0f);
                        Direction fromCentre {{t.translation[0] / radius, t.translation[1] / radius,
                            t.translation[2] / radius}};
                        expectDirection(fromCentre, outward(space, angle), 1e-4f);
                        const Direction expected = mode == 1 ? fromCentre : along(space, angle);
                        expectDirection(turnedAxis(t, direction), expected, 2e-4f);
                    }
                }
            }
        }
    }
}

// The random distributions take their angles from the generator on the seed: (hi - lo) times
// one draw, the mean of three draws scaled by 0.3333, their minimum, their maximum, or the
// stratified table shifted by one draw; then lo is added.
TEST_F(CircleFixture, RandomDistributionsDrawAnglesFromTheSeed)
{
    const int count = 6;
    const unsigned int seed = 17;
    const float lo = 20.0f;
    const float hi = 200.0f;
    setInt("seed", static_cast<int>(seed));
    setInt("numInstances", count);
    setRange("angleRange", lo, hi);
    // Angles are read from rotation z of "Follow / Chain" with "Positive X" in the XY plane.
    setList("arrangeMode", 2);
    setList("arrangeDir", 0);

    for (int type = 1; type <= 5; ++type) {
        SCOPED_TRACE(type);
        VAZevir::UniformRandomGen random(seed, 1.0f, 0.0f);
        std::vector<float> stratified(count);
        if (type == 5)
            Sampler1D::getSamples(stratified.data(), 0, count - 1, random.get());
        std::vector<double> expected;
        for (int i = 0; i < count; ++i) {
            float u = 0.0f;
            if (type == 1) {
                u = random.get();
            } else if (type == 5) {
                u = stratified[i];
            } else {
                const float a = random.get();
                const float b = random.get();
                const float c = random.get();
                if (type == 2)
                    u = (a + b + c) * 0.3333f;
                else if (type == 3)
                    u = std::min(a, std::min(b, c));
                else
                    u = std::max(a, std::max(b, c));
            }
            expected.push_back(lo + (hi - lo) * static_cast<double>(u));
        }

        setList("distrType", type);
        const QList<VAZevir::ComposedTransform> placed = place();
        ASSERT_EQ(placed.size(), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(placed[i].rotation[2], expected[i], 1e-3) << i;
            EXPECT_GE(placed[i].rotation[2], lo) << i;
            EXPECT_LT(placed[i].rotation[2], hi) << i;
            EXPECT_NEAR(angleOf(placed[i], 0, 5.0f),
                expected[i] > 180.0 ? expected[i] - 360.0 : expected[i], 1e-3)
                << i;
        }

        // The same seed repeats exactly, on the same node and on a second one.
        const QList<VAZevir::ComposedTransform> again = place();
        NodeCircleInstancer other(2);
        VAZevir::IParameterContainer *o = other.paramContainer();
        o->setIntParam(QStringLiteral("seed"), static_cast<int>(seed));
        o->setIntParam(QStringLiteral("numInstances"), count);
        const float range[2] = {lo, hi};
        o->setFloatGroupParam(QStringLiteral("angleRange"), range);
        o->setListParam(QStringLiteral("arrangeMode"), 2);
        o->setListParam(QStringLiteral("arrangeDir"), 0);
        o->setListParam(QStringLiteral("distrType"), type);
        other.update();
        ASSERT_EQ(again.size(), count);
        ASSERT_EQ(other.instanceTransforms().size(), count);
        for (int i = 0; i < count; ++i) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(again[i].translation[k], placed[i].translation[k]);
                EXPECT_EQ(again[i].rotation[k], placed[i].rotation[k]);
                EXPECT_EQ(other.instanceTransforms()[i].translation[k], placed[i].translation[k]);
                EXPECT_EQ(other.instanceTransforms()[i].rotation[k], placed[i].rotation[k]);
            }
        }
    }

    // Another seed gives other angles.
    setList("distrType", 1);
    const QList<VAZevir::ComposedTransform> first = place();
    setInt("seed", static_cast<int>(seed + 1));
    const QList<VAZevir::ComposedTransform> second = place();
    ASSERT_EQ(first.size(), count);
    ASSERT_EQ(second.size(), count);
    EXPECT_NE(first[0].rotation[2], second[0].rotation[2]);
}

// Arrange mode "Random" takes each rotation from its range with the generator on seed + 2
// (x, y, z per instance); scale draws from seed + 1 and moves no angle.
TEST_F(CircleFixture, RandomArrangeModeAndScaleUseTheirOwnGenerators)
{
    const unsigned int seed = 5;
    setInt("seed", static_cast<int>(seed));
    setInt("numInstances", 3);
    setList("arrangeMode", 0);
    setRange("rotXRange", -90.0f, 90.0f);
    setRange("rotYRange", 10.0f, 20.0f);
    setRange("rotZRange", -180.0f, 180.0f);
    const QList<VAZevir::ComposedTransform> unscaled = place();

    setInt("scaleEnable", 1);
    setInt("scaleSame", 1);
    setRange("scaleXRange", 0.5f, 2.5f);
    const QList<VAZevir::ComposedTransform> placed = place();
    ASSERT_EQ(placed.size(), 3);
    ASSERT_EQ(unscaled.size(), 3);

    VAZevir::UniformRandomGen rotation(seed + 2, 1.0f, 0.0f);
    VAZevir::UniformRandomGen scale(seed + 1, 1.0f, 0.0f);
    const float ranges[3][2] = {{-90.0f, 90.0f}, {10.0f, 20.0f}, {-180.0f, 180.0f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        for (int k = 0; k < 3; ++k) {
            const float expected = ranges[k][0] + (ranges[k][1] - ranges[k][0]) * rotation.get();
            EXPECT_NEAR(placed[i].rotation[k], expected, 1e-3f) << k;
            EXPECT_EQ(unscaled[i].rotation[k], placed[i].rotation[k]) << k;
            EXPECT_EQ(unscaled[i].translation[k], placed[i].translation[k]) << k;
        }
        // "Same For All Axes": one draw per instance, 0.5 + 2 u on every axis.
        const float s = 0.5f + 2.0f * scale.get();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(placed[i].scale[k], s, 1e-5f) << k;
    }
}

// Switches: with rotation off nothing turns whatever the arrange mode; with positions off every
// instance sits at the origin with the record's base rotation (the angle counts as 0 even when
// the range starts above 0); no instances for a count of 0.
TEST_F(CircleFixture, SwitchesAndEmptyCount)
{
    setRange("angleRange", 30.0f, 120.0f);
    setInt("numInstances", 4);

    setInt("rotEnable", 0);
    for (int mode = 0; mode <= 2; ++mode) {
        setList("arrangeMode", mode);
        const QList<VAZevir::ComposedTransform> &placed = place();
        ASSERT_EQ(placed.size(), 4);
        for (const VAZevir::ComposedTransform &t : placed) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(t.rotation[k], 0.0f) << "mode " << mode;
        }
    }

    setInt("rotEnable", 1);
    setInt("posEnable", 0);
    // "Direct Outward", "Negative X" in the XZ plane: (0, -90, 0), y minus the angle.
    setList("arrangeMode", 1);
    setList("distrSpace", 1);
    setList("arrangeDir", 1);
    const QList<VAZevir::ComposedTransform> &centred = place();
    ASSERT_EQ(centred.size(), 4);
    for (const VAZevir::ComposedTransform &t : centred) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(t.translation[k], 0.0f);
        EXPECT_EQ(t.rotation[0], 0.0f);
        EXPECT_EQ(t.rotation[1], -90.0f);
        EXPECT_EQ(t.rotation[2], 0.0f);
    }

    setInt("posEnable", 1);
    setInt("numInstances", 0);
    EXPECT_TRUE(place().isEmpty());
}

// Parameter states follow "posEnable", "rotEnable" and the arrange mode.
TEST_F(CircleFixture, ParameterStatesFollowTheSwitches)
{
    struct Case
    {
        int posEnable, rotEnable, arrangeMode;
        bool position; // "distrType", "distrSpace", "angleRange", "radius"
        bool mode; // "arrangeMode"
        bool direction; // "arrangeDir"
        bool ranges; // "rotXRange", "rotYRange", "rotZRange", "rotStep"
    };
    const Case cases[] = {
        {1, 1, 1, true, true, true, false},
        {1, 1, 2, true, true, true, false},
        {1, 1, 0, true, true, false, true},
        {1, 0, 1, true, false, false, false},
        {1, 0, 0, true, false, false, false},
        {0, 1, 1, false, true, true, false},
        {0, 0, 0, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
            << "pos " << c.posEnable << " rot " << c.rotEnable << " mode " << c.arrangeMode);
        setList("arrangeMode", c.arrangeMode);
        setInt("posEnable", c.posEnable);
        setInt("rotEnable", c.rotEnable);
        for (const char *name : {"distrType", "distrSpace", "angleRange", "radius"})
            EXPECT_EQ(active(name), c.position) << name;
        EXPECT_EQ(active("arrangeMode"), c.mode);
        EXPECT_EQ(active("arrangeDir"), c.direction);
        for (const char *name : {"rotXRange", "rotYRange", "rotZRange", "rotStep"})
            EXPECT_EQ(active(name), c.ranges) << name;
        // The shared parameters outside these groups stay active.
        EXPECT_TRUE(active("numInstances"));
        EXPECT_TRUE(active("rotEnable"));
    }
}
