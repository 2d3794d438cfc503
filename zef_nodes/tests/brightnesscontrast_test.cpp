// Brightness / Contrast and Logarithmic Correction: the contrast and brightness functions, the
// factors the node takes from its parameters or its two colour inputs, the parameters greyed
// while those inputs are linked, stored values beyond their ranges, and the lightness curve of
// the logarithmic correction with the hue and saturation it keeps.

#include "colourpass.h"

#include "ltzn_brightnesscontrast.h"
#include "ltzn_nodetypes.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDomDocument>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

using namespace LTZEFNodes;
using ZefTest::ColourNode;
using ZefTest::ColourPass;
using ZefTest::term;

namespace {

class BrightnessContrast : public WarningCollectingTest
{ };

QRgb grey(int v)
{
    return qRgb(v, v, v);
}

// A 256 x 1 picture of every grey level.
QImage greyRamp()
{
    QImage picture(256, 1, QImage::Format_RGB32);
    for (int v = 0; v < 256; ++v)
        picture.setPixel(v, 0, grey(v));
    return picture;
}

// source -> node -> result.
template<typename T>
T *between(ColourPass &pass, T *node, const char *in, const char *out)
{
    pass.add(node);
    EXPECT_EQ(term(pass.source, "rgb")->connect(term(node, in)), 0);
    pass.toResult(node, out);
    return node;
}

} // namespace

// Factor 1 is not an identity: 20 levels come out one lower; the rest stay, through the node as
// well (a grey keeps its HSV value).
TEST_F(BrightnessContrast, NeutralSettingsLowerTwentyLevelsByOne)
{
    const std::set<int> lowered {
        1, 2, 5, 9, 10, 13, 17, 18, 21, 25, 26, 29, 33, 34, 41, 42, 49, 50, 57, 58};
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(contrastChannel(v, 1.0), lowered.count(v) ? v - 1 : v) << v;

    ColourPass pass(greyRamp());
    between(pass, new NodeBrightnessContrast(-1), "in", "rgb");
    const QImage result = pass.run();
    EXPECT_EQ(ZefTest::countMismatches(
                  result, [&](int x, int) { return grey(lowered.count(x) ? x - 1 : x); }),
        0);
}

// The factor acts squared around mid grey, each channel with its own, alpha kept; the result is
// clamped before it is truncated.
TEST_F(BrightnessContrast, ContrastMovesChannelsFromMidGreyByTheSquaredFactor)
{
    const struct
    {
        int value;
        double factor;
        int expected;
    } cases[] = {
        {0, 0.0, 127},
        {255, 0.0, 127},
        {200, 0.0, 127},
        // Factor 2: four times the distance.
        {160, 2.0, 255},
        {140, 2.0, 177},
        {120, 2.0, 97},
        {90, 2.0, 0},
        // Black on "contrast" (0.5): a quarter of the distance; white (1.5): 2.25 times.
        {255, 0.5, 159},
        {0, 0.5, 95},
        {150, 1.5, 178},
        {255, 1.5, 255},
        // Level 128 on "contrast": 0.5 + 128 / 255, just above 1.
        {64, 0.5 + 128 / 255.0, 63},
        {64, 1.0, 64},
    };
    for (const auto &c : cases)
        EXPECT_EQ(contrastChannel(c.value, c.factor), c.expected) << c.value << " " << c.factor;
    EXPECT_EQ(contrast(qRgba(64, 64, 64, 77), 0.5, 0.5 + 128 / 255.0, 1.5), qRgba(111, 63, 0, 77));
}

// The HSV value times the factor, at most 1; hue and saturation kept; opaque.
TEST_F(BrightnessContrast, BrightnessScalesTheHsvValue)
{
    const QRgb colours[] = {qRgb(100, 50, 25), qRgb(200, 100, 50), qRgb(10, 200, 120),
        qRgb(255, 255, 255), grey(90), qRgb(0, 0, 0)};
    for (const QRgb c : colours) {
        SCOPED_TRACE(testing::Message() << std::hex << c);
        const QColor hsv = QColor(c).toHsv();
        EXPECT_EQ(QColor(brightness(c & 0x00ffffffu, 1.0)).value(), QColor(c).value());
        EXPECT_EQ(brightness(c, 0.0), qRgb(0, 0, 0));
        const QRgb doubled = brightness(c & 0x00ffffffu, 2.0);
        EXPECT_EQ(qAlpha(doubled), 255);
        EXPECT_EQ(doubled,
            QColor::fromHsvF(hsv.hueF(), hsv.saturationF(), std::min(1.0, 2 * hsv.valueF())).rgb());
    }
    EXPECT_EQ(brightness(qRgb(100, 50, 25), 2.0), qRgb(200, 100, 50));
    EXPECT_EQ(brightness(qRgb(200, 100, 50), 2.0),
        QColor::fromHsvF(
            QColor(qRgb(200, 100, 50)).hueF(), QColor(qRgb(200, 100, 50)).saturationF(), 1.0)
            .rgb());
}

// The parameters' extremes through a pass: "Contrast Factor" -100 gives 127 before the brightness
// step; "Brightness Factor" -100 black, 100 the doubled HSV value.
TEST_F(BrightnessContrast, ParameterExtremes)
{
    const QImage picture = ZefTest::seededPicture(16, 9, 41);
    const struct
    {
        int contrast;
        int brightness;
        std::function<QRgb(QRgb)> expected;
    } cases[] = {
        {-100, 0, [](QRgb) { return grey(127); }},
        {-100, 100, [](QRgb) { return grey(254); }},
        {0, -100, [](QRgb) { return qRgb(0, 0, 0); }},
        {0, 100, [](QRgb c) { return brightness(contrast(c, 1, 1, 1), 2.0); }},
        {100, 0, [](QRgb c) { return brightness(contrast(c, 2, 2, 2), 1.0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.contrast << " " << c.brightness);
        ColourPass pass(picture);
        auto *node = between(pass, new NodeBrightnessContrast(-1), "in", "rgb");
        if (c.contrast)
            ASSERT_EQ(
                node->paramContainer()->setIntParam(QStringLiteral("Contrast Factor"), c.contrast),
                1);
        if (c.brightness)
            ASSERT_EQ(node->paramContainer()->setIntParam(
                          QStringLiteral("Brightness Factor"), c.brightness),
                1);
        const QImage result = pass.run();
        EXPECT_EQ(ZefTest::countMismatches(result,
                      [&](int x, int y) {
                          return c.expected(picture.pixel(x, y) & 0x00ffffffu) | 0xff000000u;
                      }),
            0);
    }
    // A grey of value 0.5 doubled: white.
    EXPECT_EQ(brightness(grey(128), 2.0), grey(255));
}

// The "brightness" input gives the factor by its HSV value, the "contrast" input one factor per
// channel; linking one greys its parameter, unlinking makes it active again with its value.
TEST_F(BrightnessContrast, InputsReplaceTheirParametersWhileLinked)
{
    const QImage picture = ZefTest::seededPicture(12, 8, 5);
    const struct
    {
        const char *input;
        const char *parameter;
        QRgb colour;
        std::function<QRgb(QRgb)> expected;
    } cases[] = {
        {"brightness", "Brightness Factor", qRgb(0, 0, 0), [](QRgb) { return qRgb(0, 0, 0); }},
        {"brightness", "Brightness Factor", qRgb(255, 255, 255),
            [](QRgb c) { return brightness(contrast(c, 1, 1, 1), 1.0); }},
        // HSV value 0.5 from the blue channel alone.
        {"brightness", "Brightness Factor", qRgb(0, 20, 127),
            [](QRgb c) { return brightness(contrast(c, 1, 1, 1), 127 / 255.0); }},
        {"contrast", "Contrast Factor", qRgb(0, 0, 0),
            [](QRgb c) { return brightness(contrast(c, 0.5, 0.5, 0.5), 1.0); }},
        {"contrast", "Contrast Factor", qRgb(255, 255, 255),
            [](QRgb c) { return brightness(contrast(c, 1.5, 1.5, 1.5), 1.0); }},
        {"contrast", "Contrast Factor", qRgb(0, 128, 255),
            [](QRgb c) { return brightness(contrast(c, 0.5, 0.5 + 128 / 255.0, 1.5), 1.0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.input << " " << std::hex << c.colour);
        ColourPass pass(picture);
        auto *node = between(pass, new NodeBrightnessContrast(-1), "in", "rgb");
        VAZevir::Parameter *parameter
            = node->paramContainer()->getParamByName(QLatin1String(c.parameter));
        ASSERT_NE(parameter, nullptr);
        // A value of its own that the link overrides and unlinking brings back.
        ASSERT_EQ(node->paramContainer()->setIntParam(QLatin1String(c.parameter), -60), 1);
        auto *source = pass.add(new ColourNode(QStringLiteral("factor"), c.colour));
        ASSERT_EQ(term(source, "out")->connect(term(node, c.input)), 0);
        EXPECT_EQ(parameter->displayFlags(), 4);
        const QImage linked = pass.run();
        EXPECT_EQ(ZefTest::countMismatches(linked,
                      [&](int x, int y) {
                          return c.expected(picture.pixel(x, y) & 0x00ffffffu) | 0xff000000u;
                      }),
            0);

        term(node, c.input)->disconnectAll(false);
        EXPECT_EQ(parameter->displayFlags(), 5);
        EXPECT_EQ(node->paramContainer()->getIntParam(QLatin1String(c.parameter)), -60);
        const QImage unlinked = pass.run();
        const double f = 0.4;
        EXPECT_EQ(ZefTest::countMismatches(unlinked,
                      [&](int x, int y) {
                          const QRgb in = picture.pixel(x, y) & 0x00ffffffu;
                          const bool isContrast = std::string(c.input) == "contrast";
                          return brightness(contrast(in, isContrast ? f : 1, isContrast ? f : 1,
                                                isContrast ? f : 1),
                              isContrast ? 1 : f);
                      }),
            0);
    }
}

TEST_F(BrightnessContrast, UnlinkedInputGivesMidGrey)
{
    NodeBrightnessContrast node(1);
    ColourNode white(QStringLiteral("white"), qRgb(255, 255, 255));
    ASSERT_EQ(term(&white, "out")->connect(term(&node, "brightness")), 0);
    EXPECT_EQ(node.getSample3(QPoint(2, 3)), qRgba(128, 128, 128, 0));
    NodeLogarithmicCorrection log(1, QStringLiteral("log"), nullptr);
    EXPECT_EQ(log.getSample3(QPoint(2, 3)), qRgba(128, 128, 128, 0));
    EXPECT_EQ(log.onFilterStart(nullptr), 0);
    EXPECT_EQ(log.toBase3DGenerator(), static_cast<const Base3DGenerator *>(&log));
    EXPECT_EQ(log.toBase1DGenerator(), nullptr);
}

// Stored values are not range-tested when a graph is loaded: one beyond its range counts as its
// nearest bound (and 100 + factor cannot overflow).
TEST_F(BrightnessContrast, StoredValuesBeyondTheirRangesCountAsTheirBounds)
{
    const char *const document = R"(<!DOCTYPE LathmereGraphNode>
<graph uid="0" num_nodes="2">
 <nodes>
  <operator.brightness_contrast uid="3" uuid="{5a4a7be6-7a00-4364-8786-26e2bb3b1102}" name="">
   <paramset active="1" name="basic">
    <param name="Contrast Factor" flags="5" value="2147483647"/>
    <param name="Brightness Factor" flags="5" value="-2147483648"/>
   </paramset>
  </operator.brightness_contrast>
  <operator.logarithmicCorrection uid="4" uuid="{00ac9fc2-78dd-457a-8d1a-00d1b77c43fa}" name="">
   <paramset active="1" name="basic">
    <param name="Filter Value" flags="5" value="-2147483648"/>
   </paramset>
  </operator.logarithmicCorrection>
 </nodes>
</graph>
)";
    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(QByteArray(document)));
    ZEFNodeGraph graph(nullptr);
    graph.load(xml.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr);
    ColourNode colour(QStringLiteral("c"), qRgb(100, 150, 200));
    LTNodes::Node *bc = graph.findFirstNode(NodeBrightnessContrast::m_descriptor.uuid, false);
    LTNodes::Node *log = graph.findFirstNode(NodeLogarithmicCorrection::m_descriptor.uuid, false);
    ASSERT_NE(bc, nullptr);
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(term(&colour, "out")->connect(term(bc, "in")), 0);
    ASSERT_EQ(term(&colour, "out")->connect(term(log, "rgbIn")), 0);
    // Contrast 100 then brightness -100: black.
    EXPECT_EQ(dynamic_cast<ZEFNode *>(bc)->toBase3DGenerator()->getSample3(QPoint(0, 0)),
        qRgba(0, 0, 0, 0));
    // Filter value 1: k = 0.1.
    const QColor hsl = QColor(qRgb(100, 150, 200)).toHsl();
    const QColor expected = QColor::fromHslF(
        hsl.hslHueF(), hsl.hslSaturationF(), 0.1 * std::log10(1 + hsl.lightnessF()));
    EXPECT_EQ(dynamic_cast<ZEFNode *>(log)->toBase3DGenerator()->getSample3(QPoint(0, 0)),
        expected.rgb() & 0x00ffffffu);
}

// At the default 10 the lightness L becomes log10(1 + L): white a grey of 0.30103, black stays,
// hue and saturation are kept.
TEST_F(BrightnessContrast, LogarithmicCorrectionKeepsHueAndSaturation)
{
    const QImage picture = ZefTest::seededPicture(20, 10, 77);
    ColourPass pass(picture);
    between(pass, new NodeLogarithmicCorrection(-1, QString(), nullptr), "rgbIn", "rgbOut");
    const QImage result = pass.run();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor in = QColor(picture.pixel(x, y)).toHsl();
            const QColor out = QColor(result.pixel(x, y)).toHsl();
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            EXPECT_NEAR(out.lightnessF(), std::log10(1 + in.lightnessF()), 0.003);
            // The 8-bit result holds hue (a fraction of a turn) and saturation to its precision.
            if (in.hslSaturationF() > 0.2 && out.lightnessF() > 0.2) {
                const double turn = std::abs(out.hslHueF() - in.hslHueF());
                EXPECT_LT(std::min(turn, 1 - turn), 0.015);
                EXPECT_NEAR(out.hslSaturationF(), in.hslSaturationF(), 0.03);
            }
        }
    }

    NodeLogarithmicCorrection node(1, QString(), nullptr);
    const struct
    {
        QRgb in;
        QRgb out;
    } cases[] = {
        {qRgb(255, 255, 255), qRgba(77, 77, 77, 0)},
        {qRgb(0, 0, 0), qRgba(0, 0, 0, 0)},
    };
    ColourNode white(QStringLiteral("white"), cases[0].in);
    ColourNode black(QStringLiteral("black"), cases[1].in);
    ASSERT_EQ(term(&white, "out")->connect(term(&node, "rgbIn")), 0);
    EXPECT_EQ(node.getSample3(QPoint(0, 0)), cases[0].out);
    ASSERT_EQ(term(&black, "out")->connect(term(&node, "rgbIn")), 0);
    EXPECT_EQ(node.getSample3(QPoint(0, 0)), cases[1].out);
    // Greys stay grey at every level.
    for (int v = 0; v < 256; v += 5) {
        ColourNode level(QStringLiteral("grey"), grey(v));
        ASSERT_EQ(term(&level, "out")->connect(term(&node, "rgbIn")), 0);
        const QRgb c = node.getSample3(QPoint(0, 0));
        EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << v << " " << std::hex << c;
        EXPECT_EQ(qAlpha(c), 0);
        term(&level, "out")->disconnectAll(false);
    }
}

// At 100 (k = 10) every colour of lightness at least 10^0.1 - 1 (0.258925) becomes white; clearly
// darker ones do not.
TEST_F(BrightnessContrast, LogarithmicCorrectionAtHundredWhitensFromItsThreshold)
{
    NodeLogarithmicCorrection node(1, QString(), nullptr);
    ASSERT_EQ(node.paramContainer()->setIntParam(QStringLiteral("Filter Value"), 100), 1);
    const double threshold = std::pow(10.0, 0.1) - 1;
    EXPECT_NEAR(threshold, 0.258925, 1e-6);
    int whites = 0;
    int others = 0;
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 51) {
                ColourNode colour(QStringLiteral("c"), qRgb(r, g, b));
                ASSERT_EQ(term(&colour, "out")->connect(term(&node, "rgbIn")), 0);
                const QRgb out = node.getSample3(QPoint(0, 0));
                const double lightness = QColor(qRgb(r, g, b)).lightnessF();
                // QColor's own lightness has 16 bits: keep clear of the edge.
                if (lightness >= threshold + 1e-4) {
                    EXPECT_EQ(out, qRgba(255, 255, 255, 0)) << r << " " << g << " " << b;
                    ++whites;
                } else if (lightness < threshold - 0.005) {
                    // Just below the threshold the 8-bit result is white as well.
                    EXPECT_NE(out, qRgba(255, 255, 255, 0)) << r << " " << g << " " << b;
                    ++others;
                }
                term(&colour, "out")->disconnectAll(false);
            }
        }
    }
    EXPECT_GT(whites, 100);
    EXPECT_GT(others, 50);
}
