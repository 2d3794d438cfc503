/*
 * Checks the generator nodes (noise, constant and the sine, pulse and triangle waves) by setting
 * parameters by name, then comparing getSample() and getSample3() with values worked out by hand
 * or by the core noise functions. Noise and constant nodes answer without a picture, while a wave
 * takes its step from the graph's picture in onFilterStart(), so wave tests set up the graph first
 * and start a pass before they sample. Expected channels scale a level by 255, add 0.5 and
 * truncate. Other tests watch the node from outside: which parameters are active, which events it
 * sends, which warnings it raises. Connecting an output to grey or colour inputs changes that
 * activity.
 */
#include "zeftestnodes.h"

#include "ltu_cellnoise.h"
#include "ltu_noise.h"
#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>

#include <cmath>
#include <memory>
#include <set>

using LTZEFNodes::NodeConst;
using LTZEFNodes::NodeNoise;
using LTZEFNodes::NodePulse;
using LTZEFNodes::NodeSine;
using LTZEFNodes::NodeTriangle;
using LTZEFNodes::ZEFNodeGraph;
using ZefTest::term;

namespace {

// The inherited warnings() list serves both ways here: some tests require it to stay empty, others
// read a node's error text from it.
class Generators : public WarningCollectingTest
{ };

// Counts the events a node sends.
class EventCounter : public LTNodes::NodeSubscriber
{
public:
    // Events are kept in order of arrival and not filtered, so a test that wants the events of one
    // edit clears the list just before it.
    void notify(LTNodes::Node *, Event event) override { events.append(event); }
    int count(Event event) const { return events.count(event); }
    QList<Event> events;
};

// Shorthand for the container through which the tests set parameters. Its setters report success
// differently: the tests expect 1 from setIntParam() and setFloatParam(), but 0 from
// setListParam() and setColorParam().
VAZevir::IParameterContainer *params(LTNodes::Node *node)
{
    return node->paramContainer();
}

// Reads bit 0 of the display flags, so a value of 5 counts as active just as 1 does. An unknown
// name records a failure and answers false instead of dereferencing null, which lets the test run
// on.
bool isActive(LTNodes::Node *node, const char *name)
{
    const VAZevir::Parameter *p = params(node)->getParamByName(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p && (p->displayFlags() & 1) != 0;
}

// The channel of a noise value with amplitude a and offset o, in single precision.
int noiseChannel(float n, float amplitude = 1.0f, float offset = 0.5f)
{
    // Adding 0.5 before the truncating cast rounds positive values to the nearest: n = 0.1 gives
    // 0.6 × 255 + 0.5 = 153.5, so 153. The arithmetic stays in float because the tests compare the
    // result with the node's sample exactly.
    const float v = (n * amplitude + offset) * 255.0f + 0.5f;
    // Clamping comes after the cast, so levels below 0 or above 1 end at 0 or 255 instead of
    // wrapping.
    return std::max(0, std::min(255, static_cast<int>(v)));
}

// A picture of the size, filled with one colour.
QImage picture(int w, int h)
{
    // The tests that use this picture depend on its size, which sets the step of a wave or of
    // proportional noise, and not on its colour.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    return image;
}

} // namespace

// --- Noise ---------------------------------------------------------------------------------------

TEST_F(Generators, NoiseDefaultsArePerlinThroughMidGrey)
{
    NodeNoise noise(1);
    // Perlin is 0 at the origin: trunc(0.5 × 255 + 0.5) = 128.
    EXPECT_EQ(noise.getSample(QPoint(0, 0)), 128);
    EXPECT_EQ(noise.stepX(), 0.01f);
    EXPECT_EQ(noise.stepY(), 0.01f);
    // The three fractal settings stay inactive until "enableFrac" is set;
    // NoiseParameterActivityAndEvents switches them on and off.
    EXPECT_FALSE(isActive(&noise, "octaves"));
    EXPECT_FALSE(isActive(&noise, "increment"));
    EXPECT_FALSE(isActive(&noise, "lacunarity"));
    EXPECT_TRUE(isActive(&noise, "output"));
    // 5 is bit 0, which isActive() tests, plus bit 2.
    EXPECT_EQ(params(&noise)->getParamByName(QStringLiteral("type"))->displayFlags(), 5);
    EXPECT_EQ(params(&noise)->getParamByName(QStringLiteral("scale"))->displayFlags(), 5);
    EXPECT_EQ(params(&noise)->paramLists().size(), 1);
    EXPECT_EQ(params(&noise)->paramLists().at(0).name, QStringLiteral("basic"));
    EXPECT_EQ(params(&noise)->paramLists().at(0).parameters.size(), 15);
}

// Every type against its function of the core utilities, at one noise unit per 100 pixels.
TEST_F(Generators, NoiseTypesFollowTheirFunctions)
{
    // The order is the contract: the index in this array is the value of the "type" list
    // parameter. A type inserted in the middle of the list would shift the later ones and break
    // this test.
    const VAZevir::NoiseFunction2D functions[]
        = {VAZevir::randomNoise2D, VAZevir::randomNoiseFiltered2D, VAZevir::perlinNoise2D,
            VAZevir::simplexNoise2D, VAZevir::musgraveNoise2D, VAZevir::worleyF1Noise2D,
            VAZevir::worleyF2Noise2D, VAZevir::manhattanF1Noise2D, VAZevir::manhattanF2Noise2D,
            VAZevir::voronoiNoise2D, VAZevir::voronoiF1F2Noise2D, VAZevir::voronoiCracksNoise2D};
    // Covers the origin, fractions of a noise unit, several units and a negative coordinate.
    const QPoint positions[] = {QPoint(0, 0), QPoint(37, 5), QPoint(250, 173), QPoint(-60, 412)};
    NodeNoise noise(1);
    // A seed other than 0 shows that the node hands its seed on to the function.
    ASSERT_EQ(params(&noise)->setIntParam(QStringLiteral("seed"), 7), 1);
    for (int type = 0; type < 12; ++type) {
        ASSERT_EQ(params(&noise)->setListParam(QStringLiteral("type"), type), 0);
        for (const QPoint &p : positions) {
            // Multiplies by 0.01f just as a step of 0.01f per pixel would; dividing by 100 could
            // round differently and upset the exact comparison. Pixel 37 becomes 0.37.
            const float x = float(p.x()) * 0.01f;
            const float y = float(p.y()) * 0.01f;
            EXPECT_EQ(noise.getSample(p), noiseChannel(functions[type](x, y, 7u)))
                << type << " " << p.x() << "," << p.y();
        }
    }
}

TEST_F(Generators, NoiseFractalSums)
{
    const QPoint p(123, 47);
    const float x = 1.23f;
    const float y = 0.47f;
    // The reference values use Perlin noise and seed 0, because this test leaves the node's "type"
    // and "seed" at their defaults.
    const float n0 = VAZevir::perlinNoise2D(x, y, 0);
    NodeNoise noise(1);
    ASSERT_EQ(params(&noise)->setIntParam(QStringLiteral("enableFrac"), 1), 1);
    ASSERT_EQ(params(&noise)->setFloatParam(QStringLiteral("octaves"), 1.0f), 1);
    // One octave: the total of weights starts at 1, so the noise is halved.
    EXPECT_EQ(noise.getSample(p), noiseChannel(n0 / 2.0f));

    // 2.0005 is 2 (the fraction is not above 0.001): n0 + n1 / 2 over 1 + 1 + 0.5.
    const float n1 = VAZevir::perlinNoise2D(x * 2.0f, y * 2.0f, 0);
    ASSERT_EQ(params(&noise)->setFloatParam(QStringLiteral("octaves"), 2.0005f), 1);
    // The value for 2.0005 octaves is kept, so that exactly 2 octaves can be shown to give the
    // same channel.
    const int two = noiseChannel((n0 + n1 * 0.5f) / 2.5f);
    EXPECT_EQ(noise.getSample(p), two);
    ASSERT_EQ(params(&noise)->setFloatParam(QStringLiteral("octaves"), 2.0f), 1);
    EXPECT_EQ(noise.getSample(p), two);

    // 2.5: a third octave at half its weight 0.25.
    const float n2 = VAZevir::perlinNoise2D(x * 4.0f, y * 4.0f, 0);
    ASSERT_EQ(params(&noise)->setFloatParam(QStringLiteral("octaves"), 2.5f), 1);
    // The third weight is 0.25 × 0.5 = 0.125, and it enters both the sum and the divisor: 1 + 1 +
    // 0.5 + 0.125 = 2.625.
    EXPECT_EQ(noise.getSample(p), noiseChannel((n0 + n1 * 0.5f + n2 * 0.125f) / (2.5f + 0.125f)));
    // The same sample once more against the core function, called with 2.5 octaves, increment 0.5,
    // lacunarity 2 and seed 0. Its result is already divided by the total of weights, so it goes
    // straight into noiseChannel().
    EXPECT_EQ(noise.getSample(p),
        noiseChannel(
            VAZevir::fractalNoiseAdd2D(x, y, VAZevir::perlinNoise2D, 2.5f, 0.5f, 2.0f, 0)));
}

TEST_F(Generators, NoiseColourOutputs)
{
    // In the default output, red, green and blue are three noises with the seeds s, s + 1 and s +
    // 2. Grey samples of nodes with the seeds 3, 4 and 5 therefore predict the channels of the
    // node with seed 3.
    NodeNoise seed3(1);
    NodeNoise seed4(2);
    NodeNoise seed5(3);
    ASSERT_EQ(params(&seed3)->setIntParam(QStringLiteral("seed"), 3), 1);
    ASSERT_EQ(params(&seed4)->setIntParam(QStringLiteral("seed"), 4), 1);
    ASSERT_EQ(params(&seed5)->setIntParam(QStringLiteral("seed"), 5), 1);
    for (NodeNoise *node : {&seed3, &seed4, &seed5})
        ASSERT_EQ(params(node)->setListParam(QStringLiteral("type"), 0), 0); // "Random"
    const QPoint positions[] = {QPoint(0, 0), QPoint(150, 20), QPoint(320, 999)};
    for (const QPoint &p : positions) {
        const QRgb rgb = seed3.getSample3(p);
        EXPECT_EQ(qRed(rgb), seed3.getSample(p));
        EXPECT_EQ(qGreen(rgb), seed4.getSample(p));
        EXPECT_EQ(qBlue(rgb), seed5.getSample(p));
        // Generated colours carry alpha 0, which is why the expected values in these tests are
        // built with qRgba(..., 0).
        EXPECT_EQ(qAlpha(rgb), 0);
    }
    // The three seeds differ somewhere.
    bool differ = false;
    // Without this check the channel comparisons would also pass if the seed had no effect. The
    // positions lie one noise unit apart, and a single difference is enough.
    for (int i = 0; i < 20; ++i)
        differ |= seed3.getSample(QPoint(i * 100, 0)) != seed4.getSample(QPoint(i * 100, 0));
    EXPECT_TRUE(differ);

    const QPoint p(150, 20);
    // Taken before "output" is changed; the loop below also checks that this grey value stays the
    // same for the outputs 1 to 4.
    const int v = seed3.getSample(p);
    // Output 1 repeats the grey value in all three channels; 2, 3 and 4 put it in red, green or
    // blue alone and leave the others 0.
    const struct
    {
        int output;
        QRgb expected;
    } cases[] = {
        {1, qRgba(v, v, v, 0)},
        {2, qRgba(v, 0, 0, 0)},
        {3, qRgba(0, v, 0, 0)},
        {4, qRgba(0, 0, v, 0)},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(params(&seed3)->setListParam(QStringLiteral("output"), c.output), 0);
        EXPECT_EQ(seed3.getSample3(p), c.expected) << c.output;
        // The grey sample ignores "output".
        EXPECT_EQ(seed3.getSample(p), v) << c.output;
    }
}

TEST_F(Generators, NoiseAmplitudeZeroIsTheOffset)
{
    const struct
    {
        float offset;
        int expected;
    } cases[] = {
        {0.5f, 128}, // trunc(127.5 + 0.5)
        {1.5f, 255}, // 383 clamped
        {-0.2f, 0}, // −50.5 clamped
        {0.2f, 51}, // trunc(51.5)
    };
    NodeNoise noise(1);
    // With amplitude 0 the noise term vanishes, so the position must not matter and the offset
    // alone decides the channel: 0.2 × 255 + 0.5 = 51.5 gives 51.
    ASSERT_EQ(params(&noise)->setFloatParam(QStringLiteral("amplitude"), 0.0f), 1);
    for (const auto &c : cases) {
        params(&noise)->setFloatParam(QStringLiteral("offset"), c.offset);
        for (const QPoint &p : {QPoint(0, 0), QPoint(77, 31), QPoint(-5, 900)})
            EXPECT_EQ(noise.getSample(p), c.expected) << c.offset;
    }
}

TEST_F(Generators, VoronoiCracksAreOnlyBlackAndWhite)
{
    NodeNoise noise(1);
    ASSERT_EQ(params(&noise)->setListParam(QStringLiteral("type"), 11), 0);
    std::set<int> values;
    // The grid spans 4 × 4 noise units, with steps small enough to hit the cracks as well as the
    // cells. The comparison of sets needs both: a missing 0 or 255 fails just like a value in
    // between.
    for (int y = 0; y < 400; y += 7) {
        for (int x = 0; x < 400; x += 3)
            values.insert(noise.getSample(QPoint(x, y)));
    }
    EXPECT_EQ(values, std::set<int>({0, 255}));
}

TEST_F(Generators, NoiseStepsFollowThePicture)
{
    // Declared before the graph, which receives its address, so the picture is destroyed after the
    // graph.
    const QImage wide = picture(1000, 500);
    ZEFNodeGraph graph(nullptr);
    // The cast gives access to stepX() and stepY(), which the pointer returned by addNode() does
    // not offer.
    auto *noise = static_cast<NodeNoise *>(graph.addNode(new NodeNoise(-1), -1));
    // Inside a graph without a picture, the fixed density.
    ASSERT_EQ(params(noise)->setIntParam(QStringLiteral("proportional"), 1), 1);
    EXPECT_EQ(noise->stepX(), 0.01f);
    ASSERT_EQ(graph.setUp(&wide, nullptr, nullptr, false), 0);
    ASSERT_EQ(noise->onFilterStart(nullptr), 0);
    // 5 / 1000 per pixel on both axes.
    EXPECT_FLOAT_EQ(noise->stepX(), 0.005f);
    EXPECT_FLOAT_EQ(noise->stepY(), 0.005f);
    // The last argument, 1, selects the y part of "scale": stepY doubles, while the later stepX of
    // 0.015 = 0.005 × 3 shows no trace of the 2. The edits from here on show in the steps at once,
    // without another onFilterStart(), unlike "freq" of a wave.
    ASSERT_EQ(params(noise)->setFloatParam(QStringLiteral("scale"), 2.0f, 1), 1);
    EXPECT_FLOAT_EQ(noise->stepY(), 0.01f);
    ASSERT_EQ(params(noise)->setFloatParam(QStringLiteral("scaleGlobal"), 3.0f), 1);
    EXPECT_FLOAT_EQ(noise->stepX(), 0.015f);
    ASSERT_EQ(params(noise)->setIntParam(QStringLiteral("proportional"), 0), 1);
    // Back at the fixed density, "scaleGlobal" still applies: 0.01 × 3.
    EXPECT_FLOAT_EQ(noise->stepX(), 0.03f);

    // Outside a graph "proportional" has no picture to follow.
    NodeNoise alone(1);
    ASSERT_EQ(params(&alone)->setIntParam(QStringLiteral("proportional"), 1), 1);
    // Unlike a wave, noise starts a pass without a picture: it returns 0, keeps the fixed density
    // and raises no warning.
    EXPECT_EQ(alone.onFilterStart(nullptr), 0);
    EXPECT_EQ(alone.stepX(), 0.01f);
    EXPECT_EQ(alone.stepY(), 0.01f);
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(Generators, NoiseParameterActivityAndEvents)
{
    ZEFNodeGraph graph(nullptr);
    auto *noise = graph.addNode(new NodeNoise(-1), -1);
    auto *join = graph.addNode(new LTZEFNodes::NodeJoin(-1), -1);
    auto *split = graph.addNode(new LTZEFNodes::NodeSplit(-1), -1);
    // Declared after the graph, so the counter is destroyed before the node that it is subscribed
    // to.
    EventCounter counter;
    counter.subscribe(noise);

    ASSERT_EQ(params(noise)->setIntParam(QStringLiteral("seed"), 9), 1);
    EXPECT_EQ(counter.count(LTNodes::NodeSubscriber::ValuesChanged), 1);

    counter.events.clear();
    ASSERT_EQ(params(noise)->setIntParam(QStringLiteral("enableFrac"), 1), 1);
    // Once for each of the three parameters made active, then once for "enableFrac".
    EXPECT_EQ(counter.count(LTNodes::NodeSubscriber::ValuesChanged), 4);
    for (const char *name : {"octaves", "increment", "lacunarity"})
        EXPECT_TRUE(isActive(noise, name)) << name;
    ASSERT_EQ(params(noise)->setIntParam(QStringLiteral("enableFrac"), 0), 1);
    for (const char *name : {"octaves", "increment", "lacunarity"})
        EXPECT_FALSE(isActive(noise, name)) << name;

    // A grey-only consumer: no colour leaves the node, "output" is inactive.
    ASSERT_EQ(term(noise, "out")->connect(term(join, "r")), 0);
    EXPECT_FALSE(isActive(noise, "output"));
    term(noise, "out")->disconnect(term(join, "r"), false);
    EXPECT_TRUE(isActive(noise, "output"));
    ASSERT_EQ(term(noise, "out")->connect(term(split, "rgb")), 0);
    EXPECT_TRUE(isActive(noise, "output"));
    term(noise, "out")->disconnect(term(split, "rgb"), false);
    EXPECT_TRUE(isActive(noise, "output"));
}

// --- Const ---------------------------------------------------------------------------------------

TEST_F(Generators, ConstAnswersItsValues)
{
    NodeConst node(1);
    EXPECT_EQ(node.getSample(QPoint(3, 4)), 128);
    EXPECT_EQ(node.getSample3(QPoint(-7, 900)), qRgba(128, 128, 128, 0));
    // Every 8-bit value survives the linear-light colour.
    for (int v = 0; v < 256; ++v) {
        const VAZevir::Color colour(v, 255 - v, v / 3, 255, 2.2f);
        // The channels are chosen to differ, so that a swap would show: v = 30 expects (30, 225,
        // 10).
        ASSERT_EQ(params(&node)->setColorParam(QStringLiteral("value3d"), colour), 0);
        ASSERT_EQ(node.getSample3(QPoint(v, 0)), qRgba(v, 255 - v, v / 3, 0)) << v;
    }
    ASSERT_EQ(params(&node)->setIntParam(QStringLiteral("value1d"), 201), 1);
    EXPECT_EQ(node.getSample(QPoint(0, 0)), 201);
    // The grey and the colour stay apart.
    EXPECT_EQ(node.getSample3(QPoint(0, 0)), qRgba(255, 0, 85, 0));
    EXPECT_EQ(node.onFilterStart(nullptr), 0);
    const VAZevir::ParameterList &list = params(&node)->paramLists().at(0);
    ASSERT_EQ(list.parameters.size(), 3);
    EXPECT_EQ(list.parameters.at(0)->name(), QStringLiteral("generalBox"));
    for (const VAZevir::Parameter *p : list.parameters)
        EXPECT_EQ(p->displayFlags(), 1) << p->name().toStdString();
}

TEST_F(Generators, ConstParametersFollowTheOutput)
{
    ZEFNodeGraph graph(nullptr);
    auto *node = graph.addNode(new NodeConst(-1), -1);
    auto *join = graph.addNode(new LTZEFNodes::NodeJoin(-1), -1);
    auto *split = graph.addNode(new LTZEFNodes::NodeSplit(-1), -1);
    auto *pass = graph.addNode(new ZefTest::PassNode("pass"), -1);
    // "value1d" feeds the grey sample and "value3d" the colour, so a connection leaves active just
    // the one that its input takes.
    const struct
    {
        const char *what;
        LTNodes::Terminal *input;
        bool value1d;
        bool value3d;
    } cases[] = {
        {"grey only", term(join, "r"), true, false},
        {"colour only", term(split, "rgb"), false, true},
        // An input of both kinds takes colour.
        {"both kinds", term(pass, "in"), false, true},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(term(node, "out")->connect(c.input), 0) << c.what;
        EXPECT_EQ(isActive(node, "value1d"), c.value1d) << c.what;
        EXPECT_EQ(isActive(node, "value3d"), c.value3d) << c.what;
        // Each round ends unconnected, which makes both values active again and keeps one case
        // from affecting the next.
        term(node, "out")->disconnect(c.input, false);
        EXPECT_TRUE(isActive(node, "value1d")) << c.what;
        EXPECT_TRUE(isActive(node, "value3d")) << c.what;
    }
}

// --- Waves ---------------------------------------------------------------------------------------

namespace {

// A wave inside a graph set up with a w × h picture, its step taken for the pass.
template<typename Wave>
struct WaveInGraph
{
    // Order matters: the graph gets its picture first, then onFilterStart() takes the wave's step
    // from it. A parameter that enters the step, such as "dirAxis" or "freq", needs another
    // onFilterStart() after it is changed. The checks are EXPECT because ASSERT returns from the
    // function, which a constructor does not allow.
    WaveInGraph(int w, int h)
        : image(picture(w, h))
        , graph(nullptr)
    {
        EXPECT_EQ(graph.setUp(&image, nullptr, nullptr, false), 0);
        wave = static_cast<Wave *>(graph.addNode(new Wave(-1), -1));
        EXPECT_EQ(wave->onFilterStart(nullptr), 0);
    }
    VAZevir::IParameterContainer *container() { return wave->paramContainer(); }

    // Must stay above graph: members are built in the order of declaration, and the graph is
    // handed the address of this picture, which therefore also outlives it.
    QImage image;
    ZEFNodeGraph graph;
    Wave *wave;
};

struct ColumnCase
{
    // May lie outside the picture; column 100 of a picture 100 wide is the start of the next
    // period.
    int column;
    int expected;
};

// Expects a wave that runs along x. Each column is read in the rows 3, 0 and 1, so a wave that
// varied with y would fail, and the colour must repeat the grey value in all channels with alpha
// 0.
template<typename Wave>
void expectColumns(const Wave *wave, std::initializer_list<ColumnCase> cases, const char *what)
{
    for (const ColumnCase &c : cases) {
        EXPECT_EQ(wave->getSample(QPoint(c.column, 3)), c.expected) << what << " " << c.column;
        EXPECT_EQ(wave->getSample(QPoint(c.column, 0)), c.expected) << what << " " << c.column;
        const int g = c.expected;
        EXPECT_EQ(wave->getSample3(QPoint(c.column, 1)), qRgba(g, g, g, 0)) << what;
    }
}

} // namespace

TEST_F(Generators, SineAlongTheAxis)
{
    WaveInGraph<NodeSine> sine(200, 10);
    // 255 × (0.5 cos(2π c / 200) + 0.5) + 0.5 truncated.
    expectColumns(sine.wave, {{0, 255}, {25, 218}, {75, 37}, {100, 0}, {199, 255}}, "defaults");
    // The step of the sine is an angle per pixel, 2π over the width; the pulse measures its step
    // in periods, 1 over the width.
    EXPECT_FLOAT_EQ(sine.wave->step(), 6.2831855f / 200.0f);

    ASSERT_EQ(sine.container()->setFloatParam(QStringLiteral("offset"), 1.0f), 1);
    ASSERT_EQ(sine.container()->setFloatParam(QStringLiteral("amplitude"), 3.0f), 1);
    // 255 × 4 and 255 × (−2) clamp.
    expectColumns(sine.wave, {{0, 255}, {100, 0}}, "saturated");

    // Along y the height counts.
    WaveInGraph<NodeSine> vertical(10, 200);
    ASSERT_EQ(vertical.container()->setListParam(QStringLiteral("dirAxis"), 1), 0);
    // The constructor took the step from the width of 10; this second start takes it from the
    // height of 200.
    ASSERT_EQ(vertical.wave->onFilterStart(nullptr), 0);
    // The coordinates are swapped on purpose: y = 25 gives 218 and y = 100 gives 0, while a wave
    // still reading x would answer the other way round.
    EXPECT_EQ(vertical.wave->getSample(QPoint(100, 25)), 218);
    EXPECT_EQ(vertical.wave->getSample(QPoint(25, 100)), 0);
}

TEST_F(Generators, PulseLevelsAndDuty)
{
    // The default duty is 0.5. A position f in the period gives the One level up to and including
    // the duty, and the Zero level above it.
    WaveInGraph<NodePulse> pulse(100, 4);
    for (int c = 0; c < 100; ++c) {
        // f = 0.5 at column 50 is not above the duty.
        ASSERT_EQ(pulse.wave->getSample(QPoint(c, 2)), c <= 50 ? 255 : 0) << c;
    }
    // 90 degrees is a quarter of a period. Column 25 lands exactly on 0.5 and stays high, 26 to 74
    // are low, and 75 reaches 1.0, which wraps to 0 and is high again.
    ASSERT_EQ(pulse.container()->setFloatParam(QStringLiteral("phase"), 90.0f), 1);
    for (int c = 0; c < 100; ++c) {
        // f = c / 100 + 0.25.
        ASSERT_EQ(pulse.wave->getSample(QPoint(c, 2)), (c >= 26 && c <= 74) ? 0 : 255) << c;
    }
    // The position in the period stays below 1, so with duty 1 nothing lies above it and the low
    // part disappears, at negative columns too.
    ASSERT_EQ(pulse.container()->setFloatParam(QStringLiteral("duty"), 1.0f), 1);
    for (int c = -150; c < 150; ++c)
        ASSERT_EQ(pulse.wave->getSample(QPoint(c, 2)), 255) << c;
}

TEST_F(Generators, WaveLevelsDragEachOther)
{
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<LTZEFNodes::BaseWaveNode> wave;
        if (kind == 0)
            wave = std::make_unique<NodePulse>(1);
        else
            wave = std::make_unique<NodeTriangle>(1);
        VAZevir::IParameterContainer *c = wave->paramContainer();
        ASSERT_EQ(c->setFloatParam(QStringLiteral("oneLevel"), 0.5f), 1);
        EventCounter counter;
        counter.subscribe(wave.get());
        // An edit keeps Zero at or below One by moving the other level along: raising Zero to 0.8
        // pulls One up from 0.5.
        ASSERT_EQ(c->setFloatParam(QStringLiteral("zeroLevel"), 0.8f), 1);
        EXPECT_EQ(c->getFloatParam(QStringLiteral("oneLevel")), 0.8f) << kind;
        // One event for the dragged level, one for the level set.
        EXPECT_EQ(counter.count(LTNodes::NodeSubscriber::ValuesChanged), 2) << kind;
        // Both levels 0.8: trunc(204.5) everywhere.
        for (int x : {0, 13, 50, 99})
            EXPECT_EQ(wave->getSample(QPoint(x, 0)), 204) << kind << " " << x;
        // Now the other direction: Zero at 0.4 lies below One at 0.8 and drags nothing, then One
        // at 0.2 pulls Zero down with it.
        ASSERT_EQ(c->setFloatParam(QStringLiteral("zeroLevel"), 0.4f), 1);
        ASSERT_EQ(c->setFloatParam(QStringLiteral("oneLevel"), 0.2f), 1);
        EXPECT_EQ(c->getFloatParam(QStringLiteral("zeroLevel")), 0.2f) << kind;
    }
}

TEST_F(Generators, TriangleShapes)
{
    // The default peak lies at half the period. Column 1 is 0.01 / 0.5 = 0.02 of the way up: 255 ×
    // 0.02 + 0.5 = 5.6, so 5.
    WaveInGraph<NodeTriangle> triangle(100, 4);
    expectColumns(triangle.wave,
        {{0, 0}, {1, 5}, {25, 128}, {49, 250}, {50, 255}, {51, 250}, {75, 128}, {99, 5}},
        "defaults");

    // "peak" 1: a rising sawtooth, trunc(255 × c / 100 + 0.5).
    ASSERT_EQ(triangle.container()->setFloatParam(QStringLiteral("peak"), 1.0f), 1);
    expectColumns(triangle.wave, {{0, 0}, {1, 3}, {50, 128}, {99, 252}, {100, 0}}, "peak 1");

    // "peak" 0: no rising part; One Level at the period start, then falling; never NaN.
    ASSERT_EQ(triangle.container()->setFloatParam(QStringLiteral("peak"), 0.0f), 1);
    expectColumns(triangle.wave, {{0, 255}, {1, 252}, {50, 128}, {99, 3}, {100, 255}}, "peak 0");
}

TEST_F(Generators, WavesContinueAtNegativePositions)
{
    WaveInGraph<NodeTriangle> triangle(100, 4);
    WaveInGraph<NodePulse> pulse(100, 4);
    WaveInGraph<NodeSine> sine(100, 4);
    // A duty that no sampled position meets exactly (c = 1, 4, ..., 100).
    ASSERT_EQ(pulse.container()->setFloatParam(QStringLiteral("duty"), 0.37f), 1);
    for (int c = 1; c <= 100; c += 3) {
        // The period position of −c and 100 − c differ by float rounding only.
        EXPECT_NEAR(triangle.wave->getSample(QPoint(-c, 0)),
            triangle.wave->getSample(QPoint(100 - c, 0)), 1)
            << c;
        EXPECT_EQ(pulse.wave->getSample(QPoint(-c, 0)), pulse.wave->getSample(QPoint(100 - c, 0)))
            << c;
        // The cosine is even, so −c is compared with c itself here instead of with 100 − c.
        EXPECT_NEAR(sine.wave->getSample(QPoint(-c, 0)), sine.wave->getSample(QPoint(c, 0)), 1)
            << c;
    }
}

TEST_F(Generators, WaveStepBeforeAPass)
{
    // Outside a graph the step is 0: the value at c = 0 everywhere.
    NodeSine sine(1);
    NodeTriangle triangle(2);
    // With no step the position stays at the period start, where the cosine is at its top, 255,
    // and the triangle at its foot, 0.
    EXPECT_EQ(sine.step(), 0.0f);
    for (int c : {0, 17, 100, -33}) {
        EXPECT_EQ(sine.getSample(QPoint(c, c)), 255) << c;
        EXPECT_EQ(triangle.getSample(QPoint(c, c)), 0) << c;
    }
    // A null paramChanged inside a graph with a picture takes the step.
    const QImage image = picture(50, 20);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&image, nullptr, nullptr, false), 0);
    auto *pulse = static_cast<NodePulse *>(graph.addNode(new NodePulse(-1), -1));
    // Adding the node to a graph that already has a picture does not take the step by itself.
    EXPECT_EQ(pulse->step(), 0.0f);
    pulse->paramChanged(nullptr);
    EXPECT_FLOAT_EQ(pulse->step(), 1.0f / 50.0f);
    // A change of "freq" waits for the next pass.
    ASSERT_EQ(pulse->paramContainer()->setFloatParam(QStringLiteral("freq"), 2.0f), 1);
    EXPECT_FLOAT_EQ(pulse->step(), 1.0f / 50.0f);
    ASSERT_EQ(pulse->onFilterStart(nullptr), 0);
    EXPECT_FLOAT_EQ(pulse->step(), 2.0f / 50.0f);
}

TEST_F(Generators, WavesNeedAPictureConstDoesNot)
{
    NodeSine alone(1);
    EXPECT_EQ(alone.onFilterStart(nullptr), -1);
    // The failed start leaves exactly one warning, which begins with the name of the node's class.
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings().at(0).startsWith(QStringLiteral("NodeSine error:")))
        << warnings().at(0).toStdString();

    // In a graph that was never set up with a picture: the pass fails at the wave.
    ZEFNodeGraph graph(nullptr);
    auto *triangle = graph.addNode(new NodeTriangle(-1), -1);
    EXPECT_EQ(triangle->onFilterStart(nullptr), -1);
    // The warning of the first wave is still in the list, so the newest one is read.
    EXPECT_TRUE(warnings().last().startsWith(QStringLiteral("NodeTriangle error:")));
    NodeConst constant(2);
    EXPECT_EQ(constant.onFilterStart(nullptr), 0);

    // With a picture the whole pass runs; the wave's colour reaches the result.
    warnings().clear();
    const QImage image = picture(100, 3);
    ZEFNodeGraph withPicture(nullptr);
    ASSERT_EQ(withPicture.setUp(&image, nullptr, nullptr, false), 0);
    auto *pulse = withPicture.addNode(new NodePulse(-1), -1);
    // The test adds no result node; the graph already holds one, found by its uuid.
    auto *result = withPicture.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
    ASSERT_NE(result, nullptr);
    // Frees the colour input of whatever the graph had connected there before the pulse takes it.
    term(result, "rgb")->disconnectAll(false);
    ASSERT_EQ(term(pulse, "out")->connect(term(result, "rgb")), 0);
    ASSERT_EQ(withPicture.filter(nullptr, 2), 0);
    const QImage *out = withPicture.filteredImage();
    ASSERT_NE(out, nullptr);
    // Column 10 lies at 0.1 of the period, within the duty of 0.5; column 80 at 0.8 lies above it.
    EXPECT_EQ(qRed(out->pixel(10, 1)), 255);
    EXPECT_EQ(qGreen(out->pixel(80, 2)), 0);
    EXPECT_TRUE(warnings().isEmpty());
}

// A stored wave whose levels are out of order is read as it stands: only an edit drags a level.
TEST_F(Generators, LoadedLevelsOutOfOrderStay)
{
    // Stores just the two levels, Zero at 0.9 above One at 0.1, an order that editing them one by
    // one would not leave behind.
    const char *const text = R"(<!DOCTYPE LathmereGraphNode>
<graph uid="0" num_nodes="1">
 <nodes>
  <generator.pulse uid="3" uuid="{01e18908-537d-4f5f-95a2-d6ef649def8c}" name="">
   <paramset active="1" name="basic">
    <param name="zeroLevel" flags="1" value="0.9" def="0" min="0" max="1" frame_num="0"/>
    <param name="oneLevel" flags="1" value="0.1" def="1" min="0" max="1" frame_num="0"/>
   </paramset>
  </generator.pulse>
 </nodes>
</graph>
)";
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QByteArray(text)));
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(
        graph.load(document.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    // The cast gives null for a node of another type as well as for none found, so the check below
    // covers both.
    auto *pulse
        = dynamic_cast<NodePulse *>(graph.findFirstNode(NodePulse::m_descriptor.uuid, false));
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(params(pulse)->getFloatParam(QStringLiteral("zeroLevel")), 0.9f);
    EXPECT_EQ(params(pulse)->getFloatParam(QStringLiteral("oneLevel")), 0.1f);
    // Step 0: f = 0, the One level, trunc(25.5 + 0.5).
    EXPECT_EQ(pulse->getSample(QPoint(40, 0)), 26);
    // The first edit restores the order: One, still 0.1, is pulled up to the new Zero of 0.5.
    ASSERT_EQ(params(pulse)->setFloatParam(QStringLiteral("zeroLevel"), 0.5f), 1);
    EXPECT_EQ(params(pulse)->getFloatParam(QStringLiteral("oneLevel")), 0.5f);
}
