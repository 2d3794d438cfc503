// The maths nodes: the trigonometric tables and their channel switches, maximum and minimum,
// posterisation by rounding (clamped at the top), logarithm and root with their error colours,
// power, and the per-channel condition; greying of the parameters that linked inputs replace, and
// passes on one and four threads against the definitions.

#include "colourpass.h"

#include "ltzn_colouradjustment.h"
#include "ltzn_mathsnodes.h"
#include "ltzn_pixelhelpers.h"
#include "ltzn_powernodes.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QtMath>

#include <algorithm>
#include <memory>

using namespace LTZEFNodes;
using ZefTest::ColourNode;
using ZefTest::ColourPass;
using ZefTest::countMismatches;
using ZefTest::GreyNode;
using ZefTest::term;

namespace {

class MathsNodes : public WarningCollectingTest
{ };

class CancellingObserver : public VAZevir::StatusObserver
{
public:
    void started() override { }
    void statusChanged(const QString &) override { }
    void operationStarted(double) override { }
    void completePercentChanged(double, double) override { }
    void completed() override { }
    bool cancelationRequested() override { return true; }
};

bool isActive(const LTNodes::Node *node, const char *parameter)
{
    return node->paramContainer()->getParamByName(QLatin1String(parameter))->displayFlags() & 1;
}

QRgb grey(int v)
{
    return qRgb(v, v, v);
}

// The node's answer with the given colours on its inputs (opaque, so alpha must be dropped).
QRgb answer(LTNodes::Node *node, const std::vector<std::pair<const char *, QRgb>> &inputs)
{
    std::vector<std::unique_ptr<ColourNode>> sources;
    for (const auto &input : inputs) {
        sources.emplace_back(
            new ColourNode(QLatin1String(input.first), input.second | 0xff000000u));
        EXPECT_EQ(term(sources.back().get(), "out")->connect(term(node, input.first)), 0);
    }
    const QRgb result
        = dynamic_cast<ZEFNode *>(node)->toBase3DGenerator()->getSample3(QPoint(2, 3));
    for (size_t i = 0; i < sources.size(); ++i)
        term(sources[i].get(), "out")->disconnect(term(node, inputs[i].first), false);
    return result;
}

} // namespace

TEST_F(MathsNodes, TrigonometricTables)
{
    const struct
    {
        int function;
        float frequency;
        std::vector<std::pair<int, int>> entries;
    } cases[] = {
        {NodeTrigonometric::Sine, 1, {{0, 128}, {64, 255}, {128, 127}, {192, 0}}},
        {NodeTrigonometric::Cosine, 1, {{0, 255}, {64, 127}, {128, 0}, {192, 128}}},
        {NodeTrigonometric::Sine, 2, {{32, 255}, {96, 0}}},
        {NodeTrigonometric::Tangent, 1, {{0, 128}, {63, 255}, {64, 0}, {128, 128}}},
        {NodeTrigonometric::Cotangent, 1, {{0, 255}}},
        {NodeTrigonometric::Cosecant, 1, {{0, 255}}},
        {NodeTrigonometric::Secant, 1, {{0, 128}, {64, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << c.function << " f " << c.frequency);
        NodeTrigonometric node(1);
        ASSERT_GE(node.paramContainer()->setListParam(QStringLiteral("function"), c.function), 0);
        ASSERT_GE(
            node.paramContainer()->setFloatParam(QStringLiteral("frequency"), c.frequency), 0);
        ASSERT_EQ(node.onFilterStart(nullptr), 0);
        for (const auto &e : c.entries)
            EXPECT_EQ(node.table()[e.first], e.second) << "entry " << e.first;
    }
}

// The table exists from construction (Sine, frequency 1), is rebuilt only at a filter start, and a
// cancelled start leaves it as it was.
TEST_F(MathsNodes, TrigonometricTableBeforeAndBetweenPasses)
{
    NodeTrigonometric node(1);
    EXPECT_EQ(node.table()[64], 255);
    EXPECT_EQ(node.table()[192], 0);
    GreyNode g(QStringLiteral("g"), 64);
    ASSERT_EQ(term(&g, "out")->connect(term(&node, "in")), 0);
    EXPECT_EQ(node.getSample(QPoint()), 255);
    ASSERT_GE(node.paramContainer()->setListParam(QStringLiteral("function"), 1), 0);
    EXPECT_EQ(node.getSample(QPoint()), 255); // still the sine until the next start
    CancellingObserver cancel;
    EXPECT_EQ(node.onFilterStart(&cancel), -1);
    EXPECT_EQ(node.getSample(QPoint()), 255);
    ASSERT_EQ(node.onFilterStart(nullptr), 0);
    EXPECT_EQ(node.getSample(QPoint()), 127);

    // The preview before any pass reads the constructed table.
    ColourPass pass(ZefTest::seededPicture(4, 3, 3));
    auto *fresh = pass.add(new NodeTrigonometric(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(fresh, "in")), 0);
    QImage preview(4, 3, QImage::Format_ARGB32);
    ASSERT_EQ(fresh->getPreview(&preview), 0);
    // Preview pixel (0, 0) samples the picture's pixel (1, 1).
    const QRgb p = pass.picture().pixel(1, 1);
    const unsigned char *t = fresh->table();
    EXPECT_EQ(preview.pixel(0, 0), qRgba(t[qRed(p)], t[qGreen(p)], t[qBlue(p)], 255));
}

// A switch set to 0 passes its channel; the grey path always goes through the table.
TEST_F(MathsNodes, TrigonometricChannelSwitches)
{
    ColourPass pass(ZefTest::seededPicture(9, 6, 8));
    auto *node = pass.add(new NodeTrigonometric(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(node, "in")), 0);
    ASSERT_GE(node->paramContainer()->setIntParam(QStringLiteral("applyRed"), 0), 0);
    ASSERT_GE(node->paramContainer()->setFloatParam(QStringLiteral("frequency"), 3.5f), 0);
    pass.toResult(node, "out");
    const QImage result = pass.run();
    const unsigned char *t = node->table();
    const QImage &picture = pass.picture();
    EXPECT_EQ(countMismatches(result,
                  [&](int x, int y) {
                      const QRgb c = picture.pixel(x, y);
                      return qRgba(qRed(c), t[qGreen(c)], t[qBlue(c)], 255);
                  }),
        0);

    NodeTrigonometric greyNode(1);
    GreyNode g(QStringLiteral("g"), 64);
    for (const char *name : {"applyRed", "applyGreen", "applyBlue"})
        ASSERT_GE(greyNode.paramContainer()->setIntParam(QLatin1String(name), 0), 0);
    ASSERT_EQ(term(&g, "out")->connect(term(&greyNode, "in")), 0);
    EXPECT_EQ(greyNode.getSample(QPoint()), 255);
}

TEST_F(MathsNodes, MaxAndMin)
{
    NodeMax max(1);
    NodeMin min(1);
    const QRgb a = qRgba(10, 200, 30, 77);
    const QRgb b = qRgba(100, 50, 30, 255);
    EXPECT_EQ(answer(&max, {{"rgbIn1", a}, {"rgbIn2", b}}), qRgba(100, 200, 30, 0));
    EXPECT_EQ(answer(&min, {{"rgbIn1", a}, {"rgbIn2", b}}), qRgba(10, 50, 30, 0));
    // One input linked, the other from its colour (128 at first).
    EXPECT_EQ(answer(&max, {{"rgbIn2", b}}), qRgba(128, 128, 128, 0));
    EXPECT_EQ(answer(&min, {{"rgbIn1", a}}), qRgba(10, 128, 30, 0));
    ASSERT_GE(max.paramContainer()->setColorParam(
                  QStringLiteral("color2"), VAZevir::Color(1, 254, 3, 255, 2.2f)),
        0);
    EXPECT_EQ(max.getSample3(QPoint()), qRgba(128, 254, 128, 0));

    // Linking greys out the colour standing for the input; unlinking enables it again.
    ColourNode c(QStringLiteral("c"), a);
    ASSERT_EQ(term(&c, "out")->connect(term(&max, "rgbIn1")), 0);
    EXPECT_FALSE(isActive(&max, "color1"));
    EXPECT_TRUE(isActive(&max, "color2"));
    ASSERT_EQ(term(&c, "out")->connect(term(&max, "rgbIn2")), 0);
    EXPECT_FALSE(isActive(&max, "color2"));
    term(&c, "out")->disconnect(term(&max, "rgbIn1"), false);
    EXPECT_TRUE(isActive(&max, "color1"));
    EXPECT_FALSE(isActive(&max, "color2"));
}

// Every pair of edge levels in each channel, the inputs' alpha bytes any value: each channel is
// compared as an unsigned 8-bit number on its own, and the result's alpha is 0.
TEST_F(MathsNodes, MaxAndMinTakeEachChannelOnItsOwn)
{
    NodeMax max(1);
    NodeMin min(1);
    const int levels[] = {0, 1, 2, 126, 127, 128, 129, 254, 255};
    const int alphas[] = {0, 1, 127, 128, 255};
    int mismatches = 0;
    int k = 0;
    for (int x : levels) {
        for (int y : levels) {
            // Each channel sees the pair in another order and against other neighbours.
            const QRgb a = qRgba(x, y, 255 - x, alphas[k % 5]);
            const QRgb b = qRgba(y, x, 255 - y, alphas[(k / 5) % 5]);
            ++k;
            ColourNode first(QStringLiteral("a"), a);
            ColourNode second(QStringLiteral("b"), b);
            for (ZEFNode *node : {static_cast<ZEFNode *>(&max), static_cast<ZEFNode *>(&min)}) {
                ASSERT_EQ(term(&first, "out")->connect(term(node, "rgbIn1")), 0);
                ASSERT_EQ(term(&second, "out")->connect(term(node, "rgbIn2")), 0);
            }
            const QRgb high = qRgba(qMax(x, y), qMax(x, y), qMax(255 - x, 255 - y), 0);
            const QRgb low = qRgba(qMin(x, y), qMin(x, y), qMin(255 - x, 255 - y), 0);
            if (max.getSample3(QPoint()) != high || min.getSample3(QPoint()) != low) {
                if (++mismatches <= 5)
                    ADD_FAILURE() << x << " " << y;
            }
            for (ZEFNode *node : {static_cast<ZEFNode *>(&max), static_cast<ZEFNode *>(&min)}) {
                term(&first, "out")->disconnect(term(node, "rgbIn1"), false);
                term(&second, "out")->disconnect(term(node, "rgbIn2"), false);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(MathsNodes, RoundingToTheGranularity)
{
    const struct
    {
        LTNodes::NodeDescriptor::CreateFunction create;
        int step;
        std::vector<std::pair<int, int>> values; // source channel, result
    } cases[] = {
        {NodeFloor::create, 64,
            {{0, 0}, {63, 0}, {64, 64}, {127, 64}, {128, 128}, {191, 128}, {192, 192}, {255, 192}}},
        // Ceil: 193..255 would give 256, which is clamped to 255.
        {NodeCeil::create, 64,
            {{0, 0}, {1, 64}, {64, 64}, {65, 128}, {128, 128}, {129, 192}, {192, 192}, {193, 255},
                {255, 255}}},
        {NodeRound::create, 64, {{31, 0}, {32, 64}, {95, 64}, {96, 128}, {224, 255}, {255, 255}}},
        // Round 255 by 100 would give 300.
        {NodeRound::create, 100, {{49, 0}, {50, 100}, {149, 100}, {150, 200}, {255, 255}}},
        {NodeCeil::create, 100, {{201, 255}}},
        // A step of 0 or 1 keeps the channel.
        {NodeFloor::create, 0, {{0, 0}, {77, 77}, {255, 255}}},
        {NodeCeil::create, 0, {{77, 77}, {255, 255}}},
        {NodeRound::create, 1, {{77, 77}, {255, 255}}},
        {NodeCeil::create, 1, {{1, 1}, {254, 254}}},
        // Granularity 255.
        {NodeFloor::create, 255, {{0, 0}, {254, 0}, {255, 255}}},
        {NodeCeil::create, 255, {{0, 0}, {1, 255}, {255, 255}}},
        {NodeRound::create, 255, {{127, 0}, {128, 255}}},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<LTNodes::Node> node(c.create(1));
        for (const auto &v : c.values) {
            SCOPED_TRACE(testing::Message() << node->descriptor()->path.toStdString() << " step "
                                            << c.step << " value " << v.first);
            // The step in one channel, the other two keep the default 64.
            EXPECT_EQ(
                answer(node.get(),
                    {{"source", qRgb(v.first, 128, 192)}, {"granularity", qRgb(c.step, 64, 64)}}),
                qRgba(v.second, 128, 192, 0));
        }
    }
    // Unlinked granularity: the parameter's 64; linking it leaves the parameter editable.
    NodeCeil ceil(1);
    EXPECT_EQ(answer(&ceil, {{"source", qRgb(1, 65, 255)}}), qRgba(64, 128, 255, 0));
    ColourNode g(QStringLiteral("g"), qRgb(2, 2, 2));
    ASSERT_EQ(term(&g, "out")->connect(term(&ceil, "granularity")), 0);
    EXPECT_TRUE(isActive(&ceil, "Granularity"));
    EXPECT_TRUE(isActive(&ceil, "Source"));
    EXPECT_EQ(ceil.getSample3(QPoint()), qRgba(128, 128, 128, 0));
}

TEST_F(MathsNodes, Logarithm)
{
    NodeLogarithm node(1);
    const QRgb magenta = qRgba(255, 0, 255, 0);
    const struct
    {
        const char *name;
        QRgb source;
        QRgb base;
        QRgb expected;
    } cases[] = {
        {"128 base 64", grey(128), grey(64), qRgba(127, 127, 127, 0)},
        {"64 base 128 is clamped", grey(64), grey(128), qRgba(255, 255, 255, 0)},
        {"a green 0 in the source", qRgb(128, 0, 128), grey(64), qRgba(127, 255, 127, 0)},
        {"a green 0 in the base", grey(128), qRgb(64, 0, 64), qRgba(127, 0, 127, 0)},
        {"the base 1 counts as 0", grey(128), qRgb(64, 255, 64), qRgba(127, 0, 127, 0)},
        {"source 1", grey(255), grey(64), magenta},
        {"source with green and blue 255", qRgb(128, 255, 255), grey(64), magenta},
        {"base red 255", grey(128), qRgb(255, 64, 64), magenta},
        {"base red 0", grey(128), qRgb(0, 64, 64), magenta},
        {"source red 0", qRgb(0, 128, 128), grey(64), magenta},
        {"base green and blue 0", grey(128), qRgb(64, 0, 0), magenta},
        {"source green and blue 0", qRgb(128, 0, 0), grey(64), magenta},
        {"the source's 1 in one channel", qRgb(128, 255, 128), grey(64), qRgba(127, 0, 127, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answer(&node, {{"source", c.source}, {"base", c.base}}), c.expected);
    }
    // The error colour from its input, alpha dropped; the parameters stay editable.
    EXPECT_EQ(
        answer(&node, {{"source", grey(255)}, {"error", qRgba(1, 2, 3, 200)}}), qRgba(1, 2, 3, 0));
    ColourNode b(QStringLiteral("b"), grey(64));
    ASSERT_EQ(term(&b, "out")->connect(term(&node, "base")), 0);
    EXPECT_TRUE(isActive(&node, "Base"));
}

TEST_F(MathsNodes, Root)
{
    NodeRoot node(1);
    const QRgb magenta = qRgba(255, 0, 255, 0);
    const struct
    {
        const char *name;
        QRgb source;
        QRgb degree;
        QRgb expected;
    } cases[] = {
        {"degree 1", grey(64), grey(255), qRgba(64, 64, 64, 0)},
        {"64 degree 128", grey(64), grey(128), qRgba(16, 16, 16, 0)},
        {"a green degree 0", grey(64), qRgb(128, 0, 128), qRgba(16, 0, 16, 0)},
        {"a green degree 0 of 1", qRgb(64, 255, 64), qRgb(128, 0, 128), qRgba(16, 255, 16, 0)},
        {"degree red 0", grey(64), qRgb(0, 128, 128), magenta},
        {"degree green and blue 0", grey(64), qRgb(128, 0, 0), magenta},
        // Nothing is tested on the source.
        {"source 0", grey(0), grey(128), qRgba(0, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answer(&node, {{"source", c.source}, {"degree", c.degree}}), c.expected);
    }
    ColourNode d(QStringLiteral("d"), grey(128));
    ASSERT_EQ(term(&d, "out")->connect(term(&node, "degree")), 0);
    EXPECT_TRUE(isActive(&node, "Degree"));
    // The source parameter 128 to the power 255 / 128: about 0.2534 of 255.
    EXPECT_EQ(node.getSample3(QPoint()), qRgba(65, 65, 65, 0));
}

TEST_F(MathsNodes, Power)
{
    NodePower node(1);
    EXPECT_EQ(node.powChannel(128, 128), 180);
    EXPECT_EQ(node.powChannel(64, 255), 64);
    EXPECT_EQ(node.powChannel(0, 0), 255);
    for (int base : {0, 1, 77, 255})
        EXPECT_EQ(node.powChannel(base, 0), 255) << base;
    EXPECT_EQ(node.powChannel(0, 1), 0);
    EXPECT_EQ(
        answer(&node, {{"rgbInBase", qRgb(128, 64, 0)}, {"rgbInExponent", qRgb(128, 255, 0)}}),
        qRgba(180, 64, 255, 0));

    // Greying: "base" at 1, "exponent" at 2 of the list.
    ColourNode c(QStringLiteral("c"), grey(128));
    ASSERT_EQ(term(&c, "out")->connect(term(&node, "rgbInBase")), 0);
    EXPECT_FALSE(isActive(&node, "base"));
    EXPECT_TRUE(isActive(&node, "exponent"));
    // Base 128 everywhere, exponent (0, 255, 0).
    EXPECT_EQ(node.getSample3(QPoint()), qRgba(255, 128, 255, 0));
    ASSERT_EQ(term(&c, "out")->connect(term(&node, "rgbInExponent")), 0);
    EXPECT_FALSE(isActive(&node, "exponent"));
    term(&c, "out")->disconnect(term(&node, "rgbInBase"), false);
    EXPECT_TRUE(isActive(&node, "base"));
    EXPECT_FALSE(isActive(&node, "exponent"));
}

TEST_F(MathsNodes, IfPerChannel)
{
    NodeIf node(1);
    const QRgb expected[6] = {qRgba(255, 0, 0, 0), qRgba(0, 255, 0, 0), qRgba(255, 0, 255, 0),
        qRgba(0, 255, 255, 0), qRgba(0, 0, 255, 0), qRgba(255, 255, 0, 0)};
    for (int operation = 0; operation < 6; ++operation) {
        ASSERT_GE(node.paramContainer()->setListParam(QStringLiteral("operation"), operation), 0);
        EXPECT_EQ(answer(&node,
                      {{"rgbIn1", qRgb(10, 200, 30)}, {"rgbIn2", qRgb(20, 100, 30)},
                          {"rgbInThen", qRgb(255, 255, 255)}, {"rgbInElse", qRgb(0, 0, 0)}}),
            expected[operation])
            << "operation " << operation;
    }
    // Greying: "color1" 2, "color2" 3, "then" 4, "else" 5; "operation" never.
    const char *inputs[] = {"rgbIn1", "rgbIn2", "rgbInThen", "rgbInElse"};
    const char *parameters[] = {"color1", "color2", "then", "else"};
    ColourNode c(QStringLiteral("c"), grey(9));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(inputs[i]);
        ASSERT_EQ(term(&c, "out")->connect(term(&node, inputs[i])), 0);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(isActive(&node, parameters[j]), j != i) << parameters[j];
        EXPECT_TRUE(isActive(&node, "operation"));
        term(&c, "out")->disconnect(term(&node, inputs[i]), false);
        EXPECT_TRUE(isActive(&node, parameters[i]));
    }
}

// Source → Max(source, Power(source, exponent colour)) → result, on one and four threads, against
// the channel definitions.
TEST_F(MathsNodes, MaxOfPowerPass)
{
    ColourPass pass(ZefTest::seededPicture(10, 7, 17));
    auto *power = pass.add(new NodePower(-1));
    auto *max = pass.add(new NodeMax(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(power, "rgbInBase")), 0);
    ASSERT_GE(power->paramContainer()->setColorParam(
                  QStringLiteral("exponent"), VAZevir::Color(128, 64, 255, 255, 2.2f)),
        0);
    ASSERT_EQ(term(power, "rgbOut")->connect(term(max, "rgbIn1")), 0);
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(max, "rgbIn2")), 0);
    pass.toResult(max, "rgbOut");
    const QImage result = pass.run();
    const QImage &picture = pass.picture();
    const auto channel
        = [](int b, int e) { return qBound(0, qRound(qPow(b / 255.0, e / 255.0) * 255), 255); };
    EXPECT_EQ(countMismatches(result,
                  [&](int x, int y) {
                      const QRgb c = picture.pixel(x, y);
                      return qRgba(qMax(qRed(c), channel(qRed(c), 128)),
                          qMax(qGreen(c), channel(qGreen(c), 64)),
                          qMax(qBlue(c), channel(qBlue(c), 255)), 255);
                  }),
        0);
}

// Source → Max or Min(source, Inversion(source)) → result over every level of each channel, in
// rows longer than the nodes' pieces that end off their four-pixel groups (301 = 256 + 45), on one
// and four threads. Each channel c gives max(c, 255 − c) or min(c, 255 − c) (at c = 0: 255 or 0;
// at c = 128: 128 or 127); the result's alpha is the picture's, every value among them (0, 1, 254,
// 255 too), or 255 for RGB32 and for an unlinked alpha input.
TEST_F(MathsNodes, MaxAndMinOfTheInversePass)
{
    const struct
    {
        bool larger;
        QImage::Format format;
        bool alphaLinked;
    } cases[] = {
        {true, QImage::Format_RGB32, true},
        {false, QImage::Format_RGB32, true},
        {true, QImage::Format_ARGB32, true},
        {false, QImage::Format_ARGB32, true},
        {true, QImage::Format_ARGB32, false},
        {false, QImage::Format_ARGB32, false},
    };
    // Every level in each channel and of alpha (x + y, 3x + y + 1, ... modulo 256 over 256 rows).
    const auto colour = [](int x, int y) {
        return qRgba(
            (x + y) & 255, (3 * x + y + 1) & 255, (5 * x + 7 * y + 2) & 255, (x + 11 * y) & 255);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            testing::Message() << (c.larger ? "Max " : "Min ") << c.format << " " << c.alphaLinked);
        QImage picture(301, 256, c.format);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, colour(x, y));
        }
        ColourPass pass(picture);
        auto *inversion = pass.add(new NodeInversion(-1));
        ZEFNode *node = c.larger ? static_cast<ZEFNode *>(pass.add(new NodeMax(-1)))
                                 : static_cast<ZEFNode *>(pass.add(new NodeMin(-1)));
        ASSERT_EQ(term(pass.source, "rgb")->connect(term(inversion, "inRgb")), 0);
        ASSERT_EQ(term(pass.source, "rgb")->connect(term(node, "rgbIn1")), 0);
        ASSERT_EQ(term(inversion, "outRgb")->connect(term(node, "rgbIn2")), 0);
        pass.toResult(node, "rgbOut");
        if (!c.alphaLinked)
            term(pass.result, "alpha")->disconnectAll(false);
        const QImage result = pass.run();
        const auto channel = [&c](int v) { return c.larger ? qMax(v, 255 - v) : qMin(v, 255 - v); };
        const bool ownAlpha = c.format == QImage::Format_ARGB32 && c.alphaLinked;
        EXPECT_EQ(countMismatches(result,
                      [&](int x, int y) {
                          const QRgb p = colour(x, y);
                          return qRgba(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)),
                              ownAlpha ? qAlpha(p) : 255);
                      }),
            0);
    }
}

// Stored values are not range-tested when loaded: a frequency out of its range counts as its
// nearest bound, so the table is built from angles of that range.
TEST_F(MathsNodes, LoadedFrequencyOutsideItsRange)
{
    const struct
    {
        const char *stored;
        float counted;
    } cases[] = {{"1e30", 10.0f}, {"-4", 0.01f}, {"0", 0.01f}, {"25", 10.0f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const QString text = QStringLiteral(
            "<graph num_nodes=\"1\"><nodes><operator.Maths.trigonometric uid=\"3\" name=\"\" "
            "uuid=\"{3ac3bfe4-4102-460e-842d-cd0de4ae1a66}\"><paramset name=\"basic\" "
            "active=\"1\"><param name=\"frequency\" value=\"%1\" flags=\"5\"/></paramset>"
            "</operator.Maths.trigonometric></nodes><connections/></graph>")
                                 .arg(QLatin1String(c.stored));
        QDomDocument document;
        ASSERT_TRUE(document.setContent(text));
        ZEFNodeGraph graph(nullptr);
        graph.load(document.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr);
        auto *node = dynamic_cast<NodeTrigonometric *>(
            graph.findFirstNode(NodeTrigonometric::m_descriptor.uuid, false));
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->onFilterStart(nullptr), 0);
        NodeTrigonometric reference(1);
        ASSERT_GE(
            reference.paramContainer()->setFloatParam(QStringLiteral("frequency"), c.counted), 0);
        ASSERT_EQ(reference.onFilterStart(nullptr), 0);
        EXPECT_TRUE(std::equal(node->table(), node->table() + 256, reference.table()));
    }
}
