// The wave generators: the sine, pulse and triangle along each coordinate, their phases and
// levels, the footprint filter, the ordering of the two levels, the triangle's sawtooth ends and
// their help texts. Expected values come from the waves' formulas, worked out in the comments.

#include "materialgenerators.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"
#include "ltu_params.h"

#include <gtest/gtest.h>

#include <cmath>

using LTOVNodes::NodePulse;
using LTOVNodes::NodeSin;
using LTOVNodes::NodeTriangle;

namespace {

const float Pi = 3.1415927f;

class MaterialWaves : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    template<typename T>
    T *add(const char *type)
    {
        T *node = dynamic_cast<T *>(root.addNode(QLatin1String(type), -1));
        EXPECT_NE(node, nullptr) << type;
        return node;
    }
    NodeSin *addSin() { return add<NodeSin>("material.generator.sin"); }
    NodePulse *addPulse() { return add<NodePulse>("material.generator.pulse"); }
    NodeTriangle *addTriangle() { return add<NodeTriangle>("material.generator.triangle"); }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
};

void setFloat(LTNodes::Node *node, const char *name, float value)
{
    ASSERT_GE(node->paramContainer()->setFloatParam(QLatin1String(name), value, 0), 0) << name;
}

float floatOf(const LTNodes::Node *node, const char *name)
{
    const VAZevir::Parameter *p = node->paramContainer()->getParamByName(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p ? static_cast<const VAZevir::NumGroupParameter<float> *>(*p)->value(0) : NAN;
}

void setDirection(LTNodes::Node *node, int direction)
{
    auto *list = static_cast<VAZevir::ListParameter *>(
        *node->paramContainer()->getParamByName(QStringLiteral("dirAxis")));
    ASSERT_GE(list->setValue(direction), 0);
}

// The sample of a wave at coordinate a along X (point (a, 0.3, 0.7), uv (0.2, 0.9)).
float along(const LTOVNodes::Base1DGenerator *wave, float a,
    const VAZevir::Vector *footprint = nullptr)
{
    const float uv[2] = {0.2f, 0.9f};
    return wave->getSample(VAZevir::Point(a, 0.3f, 0.7f), uv, footprint);
}

} // namespace

TEST_F(MaterialWaves, SineAlongX)
{
    // 0.5 x sin(2 pi a + phase) + 0.5.
    const struct
    {
        float phase;
        float a;
        float expected;
    } cases[] = {
        {0, 0.0f, 0.5f},
        {0, 0.25f, 1.0f},
        {0, 0.5f, 0.5f},
        {0, 0.75f, 0.0f},
        {90, 0.0f, 1.0f}, // sin(pi / 2)
        {-90, 0.0f, 0.0f},
        {180, 0.25f, 0.0f}, // sin(pi / 2 + pi)
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " at " << c.a);
        NodeSin *sine = addSin();
        setFloat(sine, "phase", c.phase);
        EXPECT_NEAR(along(sine, c.a), c.expected, 1e-5f);
    }
    NodeSin *sine = addSin();
    for (int i = -40; i <= 40; ++i) {
        const float s = along(sine, i * 0.037f);
        EXPECT_GE(s, 0.0f);
        EXPECT_LE(s, 1.0f);
    }
}

TEST_F(MaterialWaves, EachDirectionTakesItsCoordinate)
{
    // A triangle of frequency 1 answers the fraction of its coordinate x 2 on the rising half:
    // point (0.1, 0.2, 0.3), uv (0.15, 0.35).
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.3f, 0.7f};
    const VAZevir::Point p(0.1f, 0.2f, 0.3f);
    const float uv[2] = {0.15f, 0.35f};
    for (int direction = 0; direction < 5; ++direction) {
        SCOPED_TRACE(direction);
        NodeTriangle *triangle = addTriangle();
        setDirection(triangle, direction);
        EXPECT_NEAR(triangle->getSample(p, uv, nullptr), expected[direction], 1e-6f);
    }
}

TEST_F(MaterialWaves, PulseLevels)
{
    const struct
    {
        const char *what;
        float phase;
        float duty;
        float a;
        float expected;
    } cases[] = {
        {"start of a period", 0, 0.5f, 0.0f, 1.0f},
        {"inside the pulse", 0, 0.5f, 0.3f, 1.0f},
        {"a fraction equal to the duty cycle", 0, 0.5f, 0.5f, 1.0f},
        {"just past the duty cycle", 0, 0.5f, 0.5001f, 0.0f},
        {"late in the period", 0, 0.5f, 0.99f, 0.0f},
        {"x = -1: integer part -2, fraction 1", 0, 0.5f, -1.0f, 0.0f},
        {"x = 1: fraction 0", 0, 0.5f, 1.0f, 1.0f},
        {"x = -0.25: fraction 0.75", 0, 0.5f, -0.25f, 0.0f},
        {"x = -0.75: fraction 0.25", 0, 0.5f, -0.75f, 1.0f},
        {"phase 180 at 0: fraction 0.5", 180, 0.5f, 0.0f, 1.0f},
        {"phase 180 at 0.1: fraction 0.6", 180, 0.5f, 0.1f, 0.0f},
        {"duty 1 late in the period", 0, 1.0f, 0.99f, 1.0f},
        {"duty 1 at x = -1", 0, 1.0f, -1.0f, 1.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NodePulse *pulse = addPulse();
        setFloat(pulse, "phase", c.phase);
        setFloat(pulse, "duty", c.duty);
        EXPECT_EQ(along(pulse, c.a), c.expected);
    }
}

TEST_F(MaterialWaves, TriangleRamps)
{
    const struct
    {
        const char *what;
        float frequency;
        float peak;
        float phase;
        float a;
        float expected;
    } cases[] = {
        {"start", 1, 0.5f, 0, 0.0f, 0.0f},
        {"halfway up", 1, 0.5f, 0, 0.25f, 0.5f},
        {"peak", 1, 0.5f, 0, 0.5f, 1.0f},
        {"halfway down", 1, 0.5f, 0, 0.75f, 0.5f},
        // Frequency 0: ramp(phase / 360) everywhere; 90 / 360 = 0.25, halfway up.
        {"frequency 0", 0, 0.5f, 90, 17.3f, 0.5f},
        {"frequency 0 elsewhere", 0, 0.5f, 90, -4.0f, 0.5f},
        // Peak 1: a rising sawtooth, 0 to 1 over the period.
        {"sawtooth start", 1, 1.0f, 0, 0.0f, 0.0f},
        {"sawtooth middle", 1, 1.0f, 0, 0.5f, 0.5f},
        {"sawtooth x = -1 (fraction 1)", 1, 1.0f, 0, -1.0f, 1.0f},
        // Peak 0: a falling sawtooth; at a fraction of exactly 0 the one level.
        {"falling sawtooth at fraction 0", 1, 0.0f, 0, 0.0f, 1.0f},
        {"falling sawtooth at x = 2", 1, 0.0f, 0, 2.0f, 1.0f},
        {"falling sawtooth middle", 1, 0.0f, 0, 0.25f, 0.75f},
        {"falling sawtooth x = -1 (fraction 1)", 1, 0.0f, 0, -1.0f, 0.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NodeTriangle *triangle = addTriangle();
        setFloat(triangle, "freq", c.frequency);
        setFloat(triangle, "peak", c.peak);
        setFloat(triangle, "phase", c.phase);
        EXPECT_NEAR(along(triangle, c.a), c.expected, 1e-6f);
    }
}

TEST_F(MaterialWaves, SawtoothEndsStayFinite)
{
    // A peak at either end makes one ramp's run 0; equal levels make its rise 0 too (0 / 0). A
    // peak just above 0 (a denormal, within the range) makes the rising slope overflow, which
    // at a fraction of 0 would be 0 x infinity.
    const VAZevir::Vector footprint[2] = {{0.3f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}};
    for (float peak : {0.0f, 1.0f, 1e-44f}) {
        for (float level : {1.0f, 0.0f}) {
            SCOPED_TRACE(testing::Message() << "peak " << peak << ", one level " << level);
            NodeTriangle *triangle = addTriangle();
            setFloat(triangle, "peak", peak);
            setFloat(triangle, "oneLevel", level);
            for (int i = -30; i <= 30; ++i) {
                const float a = i * 0.25f; // whole and half periods among them
                const float plain = along(triangle, a);
                const float filtered = along(triangle, a, footprint);
                EXPECT_TRUE(std::isfinite(plain)) << a;
                EXPECT_TRUE(std::isfinite(filtered)) << a;
                EXPECT_GE(plain, 0.0f) << a;
                EXPECT_LE(plain, 1.0f) << a;
            }
        }
    }
}

TEST_F(MaterialWaves, LevelsStayInOrder)
{
    // Which level is set to what, and both levels after; setting the other level notifies, so
    // the node's own members follow too.
    const struct
    {
        const char *type;
        const char *name;
        float value;
        float zero;
        float one;
    } cases[] = {
        {"material.generator.pulse", "zeroLevel", 2.0f, 2.0f, 2.0f},
        {"material.generator.pulse", "oneLevel", -1.0f, -1.0f, -1.0f},
        {"material.generator.pulse", "zeroLevel", 1.0f, 1.0f, 1.0f}, // equal: unchanged
        {"material.generator.pulse", "oneLevel", 3.0f, 0.0f, 3.0f},
        {"material.generator.triangle", "zeroLevel", 2.0f, 2.0f, 2.0f},
        {"material.generator.triangle", "oneLevel", -1.0f, -1.0f, -1.0f},
        {"material.generator.triangle", "zeroLevel", 8.0f, 8.0f, 8.0f},
        {"material.generator.triangle", "zeroLevel", -7.0f, -7.0f, 1.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.name << " " << c.value);
        LTOVNodes::OVNode *wave = root.addNode(QLatin1String(c.type), -1);
        ASSERT_NE(wave, nullptr);
        setFloat(wave, c.name, c.value);
        EXPECT_EQ(floatOf(wave, "zeroLevel"), c.zero);
        EXPECT_EQ(floatOf(wave, "oneLevel"), c.one);
        // The sample reads the members: at the start of a period, the one level (pulse) or the
        // zero level (triangle).
        const bool pulse = QLatin1String(c.type) == QLatin1String("material.generator.pulse");
        EXPECT_EQ(along(wave->toBase1DGenerator(), 0.0f), pulse ? c.one : c.zero);
    }
    // The triangle's slopes follow the moved level: levels 2 and 2 make it flat.
    NodeTriangle *triangle = addTriangle();
    setFloat(triangle, "zeroLevel", 2.0f);
    EXPECT_FLOAT_EQ(along(triangle, 0.5f), 2.0f);
    EXPECT_FLOAT_EQ(along(triangle, 0.75f), 2.0f);
}

TEST_F(MaterialWaves, ThePulseLevelsRangeFiveTheTrianglesTen)
{
    const struct
    {
        const char *type;
        const char *name;
        float min;
        float max;
    } cases[] = {
        {"material.generator.pulse", "zeroLevel", -5, 5},
        {"material.generator.pulse", "oneLevel", -5, 5},
        {"material.generator.pulse", "freq", 0.1f, 100},
        {"material.generator.pulse", "duty", 0.01f, 1},
        {"material.generator.triangle", "zeroLevel", -10, 10},
        {"material.generator.triangle", "oneLevel", -10, 10},
        {"material.generator.triangle", "freq", 0, 100},
        {"material.generator.triangle", "peak", 0, 1},
        {"material.generator.sin", "freq", 0.1f, 100},
        {"material.generator.sin", "amplitude", -10, 10},
        {"material.generator.sin", "phase", -180, 180},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.name);
        LTOVNodes::OVNode *wave = root.addNode(QLatin1String(c.type), -1);
        ASSERT_NE(wave, nullptr);
        const VAZevir::Parameter *p = wave->paramContainer()->getParamByName(QLatin1String(c.name));
        ASSERT_NE(p, nullptr);
        float min = 0;
        float max = 0;
        static_cast<const VAZevir::NumGroupParameter<float> *>(*p)->getRange(&min, &max, nullptr);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
    }
}

TEST_F(MaterialWaves, AZeroFootprintEqualsNone)
{
    const VAZevir::Vector zero[2] = {{0, 0, 0}, {0, 0, 0}};
    for (const char *type :
        {"material.generator.sin", "material.generator.pulse", "material.generator.triangle"}) {
        for (int direction = 0; direction < 5; ++direction) {
            SCOPED_TRACE(testing::Message() << type << " direction " << direction);
            LTOVNodes::OVNode *wave = root.addNode(QLatin1String(type), -1);
            setDirection(wave, direction);
            setFloat(wave, "freq", 3.0f);
            const LTOVNodes::Base1DGenerator *source = wave->toBase1DGenerator();
            for (float a : {0.0f, 0.13f, -0.41f, 0.72f})
                EXPECT_EQ(along(source, a, zero), along(source, a));
        }
    }
}

TEST_F(MaterialWaves, SpatialFootprintsAverageFourCorners)
{
    // Along X the offsets are the footprint vectors' x components: g = 0.1, e = 0.05 (y and z
    // do not count). The pulse and the triangle take them in periods (x frequency).
    const VAZevir::Vector footprint[2] = {{0.1f, 7.0f, 0.0f}, {0.05f, 0.0f, -3.0f}};
    // Pulse, frequency 1, at 0.45: corners 0.30 (1), 0.40 (1), 0.50 (1), 0.60 (0).
    NodePulse *pulse = addPulse();
    EXPECT_FLOAT_EQ(along(pulse, 0.45f, footprint), 0.75f);
    // Frequency 2 at 0.2 (centre 0.4 periods): corners 0.1, 0.3, 0.5, 0.7 periods -> 1, 1, 1, 0.
    setFloat(pulse, "freq", 2.0f);
    EXPECT_FLOAT_EQ(along(pulse, 0.2f, footprint), 0.75f);
    // Triangle at its peak 0.5: corners 0.35, 0.45, 0.55, 0.65 -> 0.7, 0.9, 0.9, 0.7.
    NodeTriangle *triangle = addTriangle();
    EXPECT_NEAR(along(triangle, 0.5f, footprint), 0.8f, 1e-6f);
    // Sine at 0: the mean of sin(2 pi c) at the corners -0.15, -0.05, 0.05, 0.15 is 0.
    NodeSin *sine = addSin();
    EXPECT_NEAR(along(sine, 0.0f, footprint), 0.5f, 1e-6f);
    // Sine at 0.25, frequency 2 (the sine's offsets stay in units of the coordinate): corners
    // 0.1, 0.2, 0.3, 0.4 -> 0.5 x sin(4 pi c) + 0.5.
    setFloat(sine, "freq", 2.0f);
    float expected = 0;
    for (float c : {0.1f, 0.2f, 0.3f, 0.4f})
        expected += (0.5f * std::sin(4.0f * Pi * c) + 0.5f) * 0.25f;
    EXPECT_NEAR(along(sine, 0.25f, footprint), expected, 1e-5f);
}

TEST_F(MaterialWaves, TextureFootprintsSampleAtMinusTwoGCentreTwiceAndPlusTwoG)
{
    // For U and V, g = e = 0.05 x frequency x (the sum of the vectors' absolute components), so
    // the corners are c - 2g, c, c, c + 2g. Here the sum is 2, so g = 0.1 x frequency.
    const VAZevir::Vector footprint[2] = {{-1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, -0.5f}};
    const VAZevir::Point p(0.0f, 0.0f, 0.0f);
    const struct
    {
        const char *what;
        int direction;
        float frequency;
        float u;
        float v;
        float expected;
    } cases[] = {
        // Pulse at 0.45 periods, g 0.1: 0.25 (1), 0.45 (1) twice, 0.65 (0).
        {"pulse along U", 3, 1, 0.45f, 0.9f, 0.75f},
        // At 0.6, g 0.1: 0.4 (1), 0.6 (0) twice, 0.8 (0).
        {"pulse along V", 4, 1, 0.9f, 0.6f, 0.25f},
        // Frequency 2 at v = 0.225 (0.45 periods), g = 0.2 in units of v, 0.4 periods:
        // -0.35 (fraction 0.65: 0), 0.45 (1) twice, 1.25 (fraction 0.25: 1).
        {"pulse along V, frequency 2", 4, 2, 0.9f, 0.225f, 0.75f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NodePulse *pulse = addPulse();
        setDirection(pulse, c.direction);
        setFloat(pulse, "freq", c.frequency);
        const float uv[2] = {c.u, c.v};
        EXPECT_FLOAT_EQ(pulse->getSample(p, uv, footprint), c.expected);
    }
    // The sine multiplies the offsets (which hold the frequency) by 2 pi x frequency again:
    // frequency 2, g = 0.2, corners at u - 0.4, u, u, u + 0.4 in units of u.
    NodeSin *sine = addSin();
    setDirection(sine, 3);
    setFloat(sine, "freq", 2.0f);
    const float u = 0.1f;
    const float uv[2] = {u, 0.7f};
    const float omega = 4.0f * Pi;
    const float expected = 0.5f
            * (0.25f * std::sin((u - 0.4f) * omega) + 0.5f * std::sin(u * omega)
                + 0.25f * std::sin((u + 0.4f) * omega))
        + 0.5f;
    EXPECT_NEAR(sine->getSample(p, uv, footprint), expected, 1e-5f);
}

TEST_F(MaterialWaves, ColourIsTheScalarInEachChannel)
{
    for (const char *type :
        {"material.generator.sin", "material.generator.pulse", "material.generator.triangle"}) {
        SCOPED_TRACE(type);
        LTOVNodes::OVNode *wave = root.addNode(QLatin1String(type), -1);
        const LTOVNodes::Base3DGenerator *colour = wave->toBase3DGenerator();
        ASSERT_NE(colour, nullptr); // an open generator offers both kinds
        const float uv[2] = {0.2f, 0.9f};
        const VAZevir::Point p(0.3f, 0.3f, 0.7f);
        float rgba[4] = {-1, -1, -1, -7};
        colour->getSample3(p, uv, rgba, nullptr);
        const float s = along(wave->toBase1DGenerator(), 0.3f);
        EXPECT_EQ(rgba[0], s);
        EXPECT_EQ(rgba[1], s);
        EXPECT_EQ(rgba[2], s);
        EXPECT_EQ(rgba[3], -7.0f);
    }
}

TEST_F(MaterialWaves, TheWavesHaveOneOutputAndTheirHelp)
{
    const struct
    {
        const char *type;
        const char *title;
        const char *body;
        QStringList links;
    } cases[] = {
        {"material.generator.sin", "Sine Wave",
            "The node generates a 1D or 3D sine wave along specified spatial or UV direction.<br>"
            "<b>Frequency</b> parameter specifies the spatial scale and <b>Phase</b> is utilized "
            "to shift the wave.",
            {QStringLiteral("Sine wave"), QStringLiteral("UV mapping")}},
        {"material.generator.pulse", "Pulse Wave",
            "The node generates a 1D or 3D pulse wave along specified spatial or UV direction. The "
            "wave switches between <b>Zero</b> and <b>One</b> levels with pulse duration defined "
            "by <b>Duty Cycle</b>. Pulse positions maybe adjusted using <b>Phase</b> parameter.",
            {QStringLiteral("Pulse wave"), QStringLiteral("UV mapping")}},
        {"material.generator.triangle", "Triangle Wave",
            "The node generates 1D and 3D triangle/sawtooth waves along specified spatial or UV "
            "direction.<br><b>Frequency</b> parameter specifies the spatial scale and <b>Peak "
            "At</b> defines the position of the wave peak within a period of oscillation. Setting "
            "<b>Peak At</b> to 1 will yield &quot;classical&quot; sawtooth wave and 0.5 will "
            "produce a symmetrical triangle wave.",
            {QStringLiteral("Triangle wave"), QStringLiteral("Sawtooth wave"),
                QStringLiteral("UV mapping")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        auto *wave = dynamic_cast<LTOVNodes::BaseGeneratorNode *>(
            root.addNode(QLatin1String(c.type), -1));
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->inputTerminal(), nullptr);
        ASSERT_NE(wave->outputTerminal(), nullptr);
        EXPECT_EQ(wave->outputTerminal()->name(), QStringLiteral("out"));
        EXPECT_EQ(wave->numTerminals(), 1);
        const VAZevir::HelpItem &help = wave->paramContainer()->helpItem();
        EXPECT_EQ(help.title(), QLatin1String(c.title));
        EXPECT_EQ(help.body(), QLatin1String(c.body));
        QStringList names;
        for (const VAZevir::HelpLink &link : help.links()) {
            names.append(link.name());
            EXPECT_TRUE(link.url().isValid());
            EXPECT_EQ(link.url().scheme(), QStringLiteral("https"));
        }
        EXPECT_EQ(names, c.links);
        // Every parameter in one active list "basic" headed by "generalBox".
        const auto &lists = wave->paramContainer()->paramLists();
        ASSERT_EQ(lists.size(), 1);
        EXPECT_EQ(lists[0].name, QStringLiteral("basic"));
        EXPECT_TRUE(lists[0].active);
        EXPECT_EQ(lists[0].parameters.first()->name(), QStringLiteral("generalBox"));
    }
}

TEST_F(MaterialWaves, WavesAnswerValuesAsTheyAnswerAPoint)
{
    // getSampleAt (what warps and fractals call) against getSample along every direction, with
    // and without a footprint; the five coordinates differ, so a wrong pick shows.
    LTOVNodes::BaseWaveNode *waves[] = {addSin(), addPulse(), addTriangle()};
    const VAZevir::Vector footprint[2] = {{0.02f, 0.01f, 0.0f}, {0.0f, 0.03f, 0.01f}};
    const float uv[2] = {0.61f, -0.37f};
    const VAZevir::Point points[] = {{0.13f, 0.42f, -0.77f}, {-1.2f, 2.3f, 0.05f}};
    for (LTOVNodes::BaseWaveNode *wave : waves) {
        for (int direction = LTOVNodes::WaveX; direction <= LTOVNodes::WaveV; ++direction) {
            SCOPED_TRACE(direction);
            setDirection(wave, direction);
            const LTOVNodes::Base1DGenerator *source = wave;
            for (const VAZevir::Point &p : points) {
                EXPECT_FLOAT_EQ(source->getSampleAt(p.x(), p.y(), p.z(), uv[0], uv[1], nullptr),
                    source->getSample(p, uv, nullptr));
                EXPECT_FLOAT_EQ(source->getSampleAt(p.x(), p.y(), p.z(), uv[0], uv[1], footprint),
                    source->getSample(p, uv, footprint));
            }
        }
    }
}
