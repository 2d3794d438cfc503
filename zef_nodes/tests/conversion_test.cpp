// The grey/colour converters and the threshold node: the channel placement and extraction tables,
// the threshold's hard and soft steps, its inputs standing for its parameters (which grey out),
// and a pass on one and four threads against the definitions.

#include "colourpass.h"

#include "ltzn_conversion.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDomDocument>

#include <memory>
#include <string>

using namespace LTZEFNodes;
using ZefTest::ColourNode;
using ZefTest::ColourPass;
using ZefTest::countMismatches;
using ZefTest::GreyNode;
using ZefTest::term;

namespace {

class Conversion : public WarningCollectingTest
{ };

// The threshold's answer for a grey source of brightness b (a colour whose channel mean is b).
QRgb thresholded(int b, int threshold, int smooth)
{
    NodeThreshold node(1);
    ColourNode source(QStringLiteral("s"), qRgba(b, b, b, 255));
    EXPECT_EQ(term(&source, "out")->connect(term(&node, "source")), 0);
    EXPECT_GE(node.paramContainer()->setIntParam(QStringLiteral("Threshold"), threshold), 0);
    EXPECT_GE(node.paramContainer()->setIntParam(QStringLiteral("Smooth"), smooth), 0);
    return node.getSample3(QPoint(3, 4));
}

bool isActive(const LTNodes::Node *node, const char *parameter)
{
    return node->paramContainer()->getParamByName(QLatin1String(parameter))->displayFlags() & 1;
}

} // namespace

TEST_F(Conversion, GreyPlacedAsAChannel)
{
    GreyNode grey(QStringLiteral("g"), 200);
    NodeConvert1Dto3D node(1);
    ASSERT_EQ(term(&grey, "out")->connect(term(&node, "in")), 0);
    const QRgb expected[10] = {qRgba(200, 0, 0, 0), qRgba(0, 200, 0, 0), qRgba(0, 0, 200, 0), 0, 0,
        qRgba(200, 200, 200, 0), qRgba(55, 255, 255, 0), qRgba(255, 55, 255, 0),
        qRgba(255, 255, 55, 0), qRgba(55, 55, 55, 0)};
    for (int channel = 0; channel < 10; ++channel) {
        ASSERT_EQ(node.paramContainer()->setListParam(QStringLiteral("input"), channel) >= 0, true);
        EXPECT_EQ(node.getSample3(QPoint(1, 1)), expected[channel]) << "channel " << channel;
    }
    // Unlinked: transparent black whatever the channel.
    term(&grey, "out")->disconnect(term(&node, "in"), false);
    EXPECT_EQ(node.getSample3(QPoint(1, 1)), 0u);
}

TEST_F(Conversion, ChannelsExtractedFromAColour)
{
    const struct
    {
        QRgb colour;
        int expected[10];
    } cases[] = {
        // The input's alpha never matters.
        {qRgba(255, 0, 0, 255), {255, 0, 0, 0, 255, 255, 0, 255, 255, 0}},
        {qRgba(255, 0, 0, 0), {255, 0, 0, 0, 255, 255, 0, 255, 255, 0}},
        // Blue's hue: qRound(240 × 0.71031) = 170.
        {qRgba(0, 0, 255, 9), {0, 0, 255, 170, 255, 255, 255, 255, 0, 0}},
        // A grey has hue −1, read as 0, and saturation 0.
        {qRgba(90, 90, 90, 0), {90, 90, 90, 0, 0, 90, 0, 0, 0, 165}},
    };
    for (const auto &c : cases) {
        ColourNode source(QStringLiteral("c"), c.colour);
        NodeConvert3Dto1D node(1);
        ASSERT_EQ(term(&source, "out")->connect(term(&node, "rgb")), 0);
        for (int channel = 0; channel < 10; ++channel) {
            ASSERT_GE(node.paramContainer()->setListParam(QStringLiteral("output"), channel), 0);
            SCOPED_TRACE(testing::Message() << std::hex << c.colour << " channel " << channel);
            EXPECT_EQ(node.getSample(QPoint()), c.expected[channel]);
            // The colour face places the value back; in Hue mode the value is taken as degrees.
            const QRgb face = node.getSample3(QPoint());
            EXPECT_EQ(face, placeChannel(channel, c.expected[channel], false));
            EXPECT_EQ(qAlpha(face), 0);
        }
    }
}

// Extracting then placing one RGB channel keeps it and zeroes the others.
TEST_F(Conversion, ExtractThenPlaceKeepsAnRgbChannel)
{
    ColourPass pass(ZefTest::seededPicture(7, 5, 21));
    auto *extract = pass.add(new NodeConvert3Dto1D(-1));
    auto *place = pass.add(new NodeConvert1Dto3D(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(extract, "rgb")), 0);
    ASSERT_EQ(term(extract, "out")->connect(term(place, "in")), 0);
    pass.toResult(place, "rgb");
    const QImage &picture = pass.picture();
    for (int channel = 0; channel < 3; ++channel) {
        ASSERT_GE(extract->paramContainer()->setListParam(QStringLiteral("output"), channel), 0);
        ASSERT_GE(place->paramContainer()->setListParam(QStringLiteral("input"), channel), 0);
        const QImage result = pass.run();
        EXPECT_EQ(
            countMismatches(result,
                [&](int x, int y) {
                    const QRgb c = picture.pixel(x, y);
                    const int v = channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c);
                    return qRgba(channel == 0 ? v : 0, channel == 1 ? v : 0, channel == 2 ? v : 0,
                        qAlpha(c));
                }),
            0)
            << "channel " << channel;
    }
}

TEST_F(Conversion, ThresholdSteps)
{
    const struct
    {
        int threshold;
        int smooth;
        int brightness;
        int expected;
    } cases[] = {
        // Hard step at 50 %.
        {50, 0, 127, 0},
        {50, 0, 128, 255},
        // 0: High everywhere; 100: Low except 255.
        {0, 0, 0, 255},
        {0, 0, 1, 255},
        {100, 0, 254, 0},
        {100, 0, 255, 255},
        // Smooth 100: a linear blend; 1 truncates to 0.
        {50, 100, 1, 0},
        {50, 100, 64, 64},
        {50, 100, 127, 127},
        {50, 100, 128, 128},
        {50, 100, 255, 255},
        // Smooth 20: the ramp from 0.3 to 0.7.
        {50, 20, 76, 0},
        {50, 20, 77, 1},
        {50, 20, 128, 128},
        {50, 20, 178, 253},
        {50, 20, 179, 255},
        // Threshold 20, smooth 100: the ramp starts at 0 and ends at 0.6.
        {20, 100, 51, 127},
        {20, 100, 52, 128},
        {20, 100, 153, 255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
            << "T " << c.threshold << " S " << c.smooth << " B " << c.brightness);
        EXPECT_EQ(thresholded(c.brightness, c.threshold, c.smooth),
            qRgba(c.expected, c.expected, c.expected, 0));
    }
}

// The brightness is the plain integer mean: pure red (85) is below 50 %, (43, 43, 42) is 42.
TEST_F(Conversion, ThresholdBrightnessIsThePlainMean)
{
    NodeThreshold node(1);
    ColourNode red(QStringLiteral("red"), qRgba(255, 0, 0, 255));
    ASSERT_EQ(term(&red, "out")->connect(term(&node, "source")), 0);
    EXPECT_EQ(node.getSample3(QPoint()), qRgba(0, 0, 0, 0));
    ColourNode yellow(QStringLiteral("yellow"), qRgb(255, 255, 0));
    ASSERT_EQ(term(&yellow, "out")->connect(term(&node, "source")), 0);
    EXPECT_EQ(node.getSample3(QPoint()), qRgba(255, 255, 255, 0));
    // applySmooth itself: opaque, the caller clears the alpha.
    EXPECT_EQ(
        node.applySmooth(QPoint(), 0, 50, qRgb(10, 20, 30), qRgb(200, 100, 0)), qRgb(200, 100, 0));
    EXPECT_EQ(
        node.applySmooth(QPoint(), 0, 100, qRgb(10, 20, 30), qRgb(200, 100, 0)), qRgb(10, 20, 30));
}

// Linked inputs replace their parameters, which grey out; unlinking brings the parameters back.
TEST_F(Conversion, ThresholdInputsStandForTheirParameters)
{
    NodeThreshold node(1);
    ColourNode source(QStringLiteral("s"), qRgb(100, 100, 100));
    ASSERT_EQ(term(&source, "out")->connect(term(&node, "source")), 0);
    EXPECT_EQ(node.getSample3(QPoint()), qRgba(0, 0, 0, 0));

    // A grey threshold input: 128 is 50 %, 255 is 100 %, 1 is 0 %.
    const struct
    {
        unsigned char grey;
        int brightness;
        int expected;
    } grey[] = {{128, 127, 0}, {128, 128, 255}, {255, 254, 0}, {255, 255, 255}, {1, 0, 255}};
    for (const auto &g : grey) {
        SCOPED_TRACE(int(g.grey));
        GreyNode t(QStringLiteral("t"), g.grey);
        ColourNode s(QStringLiteral("s"), qRgb(g.brightness, g.brightness, g.brightness));
        NodeThreshold n(1);
        ASSERT_EQ(term(&s, "out")->connect(term(&n, "source")), 0);
        ASSERT_EQ(term(&t, "out")->connect(term(&n, "threshold")), 0);
        EXPECT_EQ(n.getSample3(QPoint()), qRgba(g.expected, g.expected, g.expected, 0));
    }

    // Low and high from inputs; their alpha plays no part.
    ColourNode low(QStringLiteral("low"), qRgba(10, 20, 30, 255));
    ColourNode high(QStringLiteral("high"), qRgba(200, 150, 100, 255));
    ASSERT_EQ(term(&low, "out")->connect(term(&node, "low")), 0);
    ASSERT_EQ(term(&high, "out")->connect(term(&node, "high")), 0);
    EXPECT_FALSE(isActive(&node, "Low"));
    EXPECT_FALSE(isActive(&node, "High"));
    EXPECT_EQ(node.getSample3(QPoint()), qRgba(10, 20, 30, 0));
    ASSERT_GE(node.paramContainer()->setIntParam(QStringLiteral("Threshold"), 30), 0);
    EXPECT_EQ(node.getSample3(QPoint()), qRgba(200, 150, 100, 0));
    term(&high, "out")->disconnect(term(&node, "high"), false);
    EXPECT_TRUE(isActive(&node, "High"));
    EXPECT_EQ(node.getSample3(QPoint()), qRgba(255, 255, 255, 0));

    // A "threshold" link to a node without a grey interface greys the parameter, whose value
    // still applies.
    ColourNode notGrey(QStringLiteral("colour"), qRgb(0, 0, 0));
    ASSERT_EQ(term(&notGrey, "out")->connect(term(&node, "threshold")), -1);
    ZefTest::MuteNode mute(QStringLiteral("mute"));
    ASSERT_EQ(term(&mute, "out")->connect(term(&node, "threshold")), 0);
    EXPECT_FALSE(isActive(&node, "Threshold"));
    EXPECT_TRUE(isActive(&node, "Smooth"));
    // Threshold 30 stays: brightness 100 is above it, and High is the parameter's white again.
    EXPECT_EQ(node.getSample3(QPoint()), qRgba(255, 255, 255, 0));
    ASSERT_GE(node.paramContainer()->setIntParam(QStringLiteral("Threshold"), 60), 0);
    EXPECT_EQ(node.getSample3(QPoint()), qRgba(10, 20, 30, 0));
    term(&mute, "out")->disconnect(term(&node, "threshold"), false);
    EXPECT_TRUE(isActive(&node, "Threshold"));
}

// Source → Threshold (40, smooth 30, colours red and blue) → result, against applySmooth's
// definition per pixel.
TEST_F(Conversion, ThresholdPass)
{
    ColourPass pass(ZefTest::seededPicture(11, 8, 33));
    auto *node = pass.add(new NodeThreshold(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(node, "source")), 0);
    VAZevir::IParameterContainer *c = node->paramContainer();
    ASSERT_GE(c->setIntParam(QStringLiteral("Threshold"), 40), 0);
    ASSERT_GE(c->setIntParam(QStringLiteral("Smooth"), 30), 0);
    ASSERT_GE(c->setColorParam(QStringLiteral("Low"), VAZevir::Color(255, 0, 0, 255, 2.2f)), 0);
    ASSERT_GE(c->setColorParam(QStringLiteral("High"), VAZevir::Color(0, 0, 255, 255, 2.2f)), 0);
    pass.toResult(node, "out");
    const QImage result = pass.run();
    const QImage &picture = pass.picture();
    EXPECT_EQ(countMismatches(result,
                  [&](int x, int y) {
                      const QRgb p = picture.pixel(x, y);
                      const double v = ((qRed(p) + qGreen(p) + qBlue(p)) / 3) / 255.0;
                      const double t = 0.4;
                      const double s = qMin(qMin(0.3 / 2, t), 1 - t);
                      double w;
                      if (v < t) {
                          const double x = 0.5 * v / t;
                          const double r = qMin(s / t, 0.5);
                          w = x > 0.5 - r ? (x + r - 0.5) * 0.5 / r : 0;
                      } else {
                          const double x = 0.5 * (v - t) / (1 - t) + 0.5;
                          const double r = qMin(s / (1 - t), 0.5);
                          w = x < 0.5 + r ? 0.5 + (x - 0.5) * 0.5 / r : 1;
                      }
                      return qRgba(int((0 - 255) * w + 255), 0, int(255 * w), 255);
                  }),
        0);
}

// Settings changed after a pass start, before the next one, take effect at once in samples: the
// blends prepared at the start are not used for other settings.
TEST_F(Conversion, ThresholdSamplesFollowChangesSinceThePassStart)
{
    ColourPass pass(ZefTest::seededPicture(16, 16, 71));
    auto *node = pass.add(new NodeThreshold(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(node, "source")), 0);
    VAZevir::IParameterContainer *c = node->paramContainer();
    ASSERT_GE(c->setIntParam(QStringLiteral("Smooth"), 20), 0);
    pass.toResult(node, "out");
    pass.run();
    const auto expected = [&](int x, int y, int smooth, int threshold, QRgb low, QRgb high) {
        const QRgb p = pass.picture().pixel(x, y);
        const int brightness = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
        return NodeThreshold::blend(NodeThreshold::smoothWeight(brightness, smooth, threshold),
                   low, high)
            & 0x00ffffffu;
    };
    const auto mismatches = [&](int smooth, int threshold, QRgb low, QRgb high) {
        int count = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (node->getSample3(QPoint(x, y))
                    != expected(x, y, smooth, threshold, low, high))
                    ++count;
            }
        }
        return count;
    };
    EXPECT_EQ(mismatches(20, 50, qRgb(0, 0, 0), qRgb(255, 255, 255)), 0);
    ASSERT_GE(c->setIntParam(QStringLiteral("Threshold"), 70), 0);
    EXPECT_EQ(mismatches(20, 70, qRgb(0, 0, 0), qRgb(255, 255, 255)), 0);
    ASSERT_GE(c->setIntParam(QStringLiteral("Threshold"), 50), 0);
    ASSERT_GE(c->setColorParam(QStringLiteral("Low"), VAZevir::Color(40, 80, 120, 255, 2.2f)), 0);
    EXPECT_EQ(mismatches(20, 50, qRgb(40, 80, 120), qRgb(255, 255, 255)), 0);
}

// The colours survive storing and loading, and a silent change reaches the next pass.
TEST_F(Conversion, ThresholdColoursAfterLoadingAndSilentChanges)
{
    ColourPass pass(ZefTest::seededPicture(6, 4, 9));
    auto *node = pass.add(new NodeThreshold(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(node, "source")), 0);
    VAZevir::IParameterContainer *c = node->paramContainer();
    ASSERT_GE(c->setColorParam(QStringLiteral("Low"), VAZevir::Color(10, 20, 30, 255, 2.2f)), 0);
    ASSERT_GE(
        c->setColorParam(QStringLiteral("High"), VAZevir::Color(250, 240, 230, 255, 2.2f)), 0);
    pass.toResult(node, "out");
    const QImage before = pass.run();
    EXPECT_EQ(countMismatches(before,
                  [&](int x, int y) {
                      const QRgb p = pass.picture().pixel(x, y);
                      return (qRed(p) + qGreen(p) + qBlue(p)) / 3 < 128 ? qRgb(10, 20, 30)
                                                                        : qRgb(250, 240, 230);
                  }),
        0);

    const std::unique_ptr<QDomDocument> stored(pass.graph.store(false));
    ZEFNodeGraph copy(nullptr);
    ASSERT_EQ(
        copy.load(stored->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    ASSERT_EQ(copy.setUp(&pass.picture(), nullptr, nullptr, false), 0);
    auto *again = dynamic_cast<NodeThreshold *>(
        copy.findFirstNode(NodeThreshold::m_descriptor.uuid, false));
    ASSERT_NE(again, nullptr);
    // Before any pass: the loaded colours.
    EXPECT_EQ(again->getSample3(QPoint(0, 0)) | 0xff000000u, before.pixel(0, 0));
    ASSERT_EQ(copy.filter(nullptr, 2), 0);
    EXPECT_EQ(*copy.filteredImage(), before);

    auto *high = static_cast<VAZevir::ColorParameter *>(*c->getParamByName(QStringLiteral("High")));
    ASSERT_EQ(high->setValue(VAZevir::Color(0, 255, 0, 255, 2.2f), true), 0);
    const QImage after = pass.run();
    EXPECT_EQ(countMismatches(after,
                  [&](int x, int y) {
                      const QRgb p = pass.picture().pixel(x, y);
                      return (qRed(p) + qGreen(p) + qBlue(p)) / 3 < 128 ? qRgb(10, 20, 30)
                                                                        : qRgb(0, 255, 0);
                  }),
        0);
}

// Each of the four inputs greys out the parameter at its place in the list and no other.
TEST_F(Conversion, ThresholdGreysOutTheParameterOfTheLinkedInput)
{
    NodeThreshold node(1);
    GreyNode grey(QStringLiteral("g"), 200);
    ColourNode colour(QStringLiteral("c"), qRgb(1, 2, 3));
    const struct
    {
        const char *input;
        LTNodes::Node *from;
        const char *parameter;
    } cases[] = {{"threshold", &grey, "Threshold"}, {"smooth", &grey, "Smooth"},
        {"low", &colour, "Low"}, {"high", &colour, "High"}};
    const char *parameters[] = {"Threshold", "Smooth", "Low", "High"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        ASSERT_EQ(term(c.from, "out")->connect(term(&node, c.input)), 0);
        for (const char *p : parameters)
            EXPECT_EQ(isActive(&node, p), std::string(p) != c.parameter) << p;
        term(c.from, "out")->disconnect(term(&node, c.input), false);
        for (const char *p : parameters)
            EXPECT_TRUE(isActive(&node, p)) << p;
    }
    // The source has no parameter: linking it greys nothing.
    ASSERT_EQ(term(&colour, "out")->connect(term(&node, "source")), 0);
    for (const char *p : parameters)
        EXPECT_TRUE(isActive(&node, p)) << p;
}
