// The HSY adjustment node: shifts of known colours, the clamped (never wrapped) hue, the alpha
// path, and a pass on one and four threads against the shifts' definition.

#include "colourpass.h"

#include "ltzn_hsynode.h"
#include "ltzn_pixelhelpers.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace LTZEFNodes;
using ZefTest::ColourNode;
using ZefTest::ColourPass;
using ZefTest::countMismatches;
using ZefTest::GreyNode;
using ZefTest::term;

namespace {

class HSYNode : public WarningCollectingTest
{ };

// The shifts are added to the colour's own values: hue in whole degrees, saturation and brightness
// as parts of the 0 to 1 range. An ASSERT that fails leaves only this helper, so the calling test
// still runs on and samples the node.
void setShifts(LTNodes::Node *node, int hue, float saturation, float brightness)
{
    VAZevir::IParameterContainer *c = node->paramContainer();
    ASSERT_GE(c->setIntParam(QStringLiteral("Hue"), hue), 0);
    ASSERT_GE(c->setFloatParam(QStringLiteral("Saturation"), saturation), 0);
    ASSERT_GE(c->setFloatParam(QStringLiteral("Brightness"), brightness), 0);
}

// Samples the node directly, without a graph or a pass. A helper that returns a value cannot use
// ASSERT macros, hence the EXPECT on the link.
QRgb shifted(QRgb colour, int hue, float saturation, float brightness)
{
    NodeHSY node(1);
    ColourNode source(QStringLiteral("c"), colour);
    EXPECT_EQ(term(&source, "out")->connect(term(&node, "rgb")), 0);
    setShifts(&node, hue, saturation, brightness);
    return node.getSample3(QPoint(1, 2));
}

} // namespace

TEST_F(HSYNode, ShiftsOfKnownColours)
{
    const QRgb red = qRgb(255, 0, 0);
    const struct
    {
        const char *name;
        QRgb colour;
        // Degrees are divided by 360 and the sum is held to 0 to 1. Red sits at 0, so -120 leaves
        // it there; blue at 240 / 360 plus 360 stops at 1, which is red again, not blue.
        int hue;
        // Grey 128 with +1: luma 0.502, red 0.502 + 0.7875 cut to 255, green and blue 0.502 -
        // 0.2125 = 0.2895, which is 74.
        float saturation;
        // Moves luma and leaves saturation alone, so full brightness need not give white, nor none
        // black. Red with +1 has luma 1 and keeps 1 - 0.2125 = 0.7875 (201) in green and blue;
        // with -1 its luma is 0 and its red channel still 0.7875.
        float brightness;
        // Alpha is 0 throughout, although the input colours are opaque: colour samples carry no
        // alpha.
        QRgb expected;
    } cases[] = {
        {"red unchanged", red, 0, 0, 0, qRgba(255, 0, 0, 0)},
        {"white unchanged", qRgb(255, 255, 255), 0, 0, 0, qRgba(255, 255, 255, 0)},
        {"black unchanged", qRgb(0, 0, 0), 0, 0, 0, qRgba(0, 0, 0, 0)},
        {"grey unchanged", qRgb(77, 77, 77), 0, 0, 0, qRgba(77, 77, 77, 0)},
        {"opaque grey unchanged", qRgba(200, 200, 200, 255), 0, 0, 0, qRgba(200, 200, 200, 0)},
        // The hue is kept in whole degrees (truncated): blue moves by two levels.
        {"a colour loses its hue's fraction", qRgb(10, 200, 30), 0, 0, 0, qRgba(10, 200, 28, 0)},
        // Same saturation and luma at 120 degrees: dark green, clamped into RGB.
        {"red + 120", red, 120, 0, 0, qRgba(0, 127, 0, 0)},
        {"red - 120 stays red", red, -120, 0, 0, qRgba(255, 0, 0, 0)},
        // Hue 1 whatever the start: 0.0721 + 0.7875 through setRgbF gives 219 of red.
        {"blue + 360", qRgb(0, 0, 255), 360, 0, 0, qRgba(219, 0, 0, 0)},
        {"blue - 360", qRgb(0, 0, 255), -360, 0, 0, qRgba(219, 0, 0, 0)},
        {"grey + 360 keeps its grey", qRgb(90, 90, 90), 360, 0, 0, qRgba(90, 90, 90, 0)},
        // The grey of red's luma 0.2125 × 255 = 54.2.
        {"red desaturated", red, 0, -1, 0, qRgba(54, 54, 54, 0)},
        // A grey carries hue 0: saturated, it is tinted red.
        {"grey 128 saturated", qRgb(128, 128, 128), 0, 1, 0, qRgba(255, 74, 74, 0)},
        {"red brightened", red, 0, 0, 1, qRgba(255, 201, 201, 0)},
        {"grey brightened", qRgb(128, 128, 128), 0, 0, 1, qRgba(255, 255, 255, 0)},
        {"red darkened", red, 0, 0, -1, qRgba(201, 0, 0, 0)},
        {"grey darkened", qRgb(128, 128, 128), 0, 0, -1, qRgba(0, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shifted(c.colour, c.hue, c.saturation, c.brightness), c.expected);
    }
}

TEST_F(HSYNode, AlphaPath)
{
    NodeHSY node(1);
    // With nothing linked both outputs answer the middle grey 128, and the alpha offset of 255
    // does not touch it.
    EXPECT_EQ(node.getSample(QPoint(0, 0)), 128);
    EXPECT_EQ(node.getSample3(QPoint(0, 0)), qRgba(128, 128, 128, 0));
    GreyNode alpha(QStringLiteral("alpha"), 30);
    ASSERT_EQ(term(&alpha, "out")->connect(term(&node, "alpha")), 0);
    // The default offset 255 saturates every linked sample.
    EXPECT_EQ(node.getSample(QPoint(0, 0)), 255);
    // The sum of sample and offset is held to 0 to 255: 30 - 20 = 10, and below 30 - 255 ends at
    // 0. A new offset counts from the next sample on, with no pass start between.
    ASSERT_GE(node.paramContainer()->setIntParam(QStringLiteral("Alpha"), -20), 0);
    EXPECT_EQ(node.getSample(QPoint(0, 0)), 10);
    ASSERT_GE(node.paramContainer()->setIntParam(QStringLiteral("Alpha"), -255), 0);
    EXPECT_EQ(node.getSample(QPoint(0, 0)), 0);
    // The offset is still -255 here, so 128 shows that it applies to linked samples only.
    term(&node, "alpha")->disconnectAll(false);
    EXPECT_EQ(node.getSample(QPoint(0, 0)), 128);
}

TEST_F(HSYNode, ShiftsInAPass)
{
    ColourPass pass(ZefTest::seededPicture(23, 9, 12));
    auto *hsy = pass.add(new NodeHSY(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(hsy, "rgb")), 0);
    ASSERT_EQ(term(pass.source, "alpha")->connect(term(hsy, "alpha")), 0);
    setShifts(hsy, -45, 0.2f, -0.1f);
    ASSERT_GE(hsy->paramContainer()->setIntParam(QStringLiteral("Alpha"), -55), 0);
    pass.toResult(hsy, "out rgb");
    pass.alphaFrom(hsy, "out alpha");
    const QImage &picture = pass.picture();
    EXPECT_EQ(countMismatches(pass.run(),
                  [&](int x, int y) {
                      // The expected pixel is worked out from the picture with the same colour
                      // class, so this checks the node's shifting and clamping, not the conversion
                      // itself.
                      const HSYColor c(picture.pixel(x, y));
                      // A hue of 30 degrees ends at 0 here, where wrapping would give 345.
                      const double h = qBound(0.0, c.hueF() - 45 / 360.0, 1.0);
                      // The parameter is stored from a float, and 0.2f widened to double is not
                      // 0.2; the plain double could round a channel differently.
                      const double s = qBound(0.0, c.saturationF() + double(0.2f), 1.0);
                      const double l = qBound(0.0, c.brightnessF() + double(-0.1f), 1.0);
                      const QRgb rgb = HSYColor::fromHSYNormalizedToOne(h, s, l);
                      // The picture's alpha 255 less 55.
                      return (rgb & 0x00ffffffu) | (200u << 24);
                  }),
        0);
}
