#include "ltzn_pixelhelpers.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace LTZEFNodes;

namespace {

// A stop colour given as 8-bit channels (linear light inside, as the gradient nodes make them).
VAZevir::Color linear(int r, int g, int b)
{
    return VAZevir::Color(r, g, b, 255, 2.2f);
}

} // namespace

TEST(LinearCorrection, StretchesOneChannel)
{
    const struct
    {
        int value;
        int high;
        int low;
        int expected;
    } cases[] = {
        // (v, 200, 100): 100 and below 0; 150: trunc(50 × 2.55) = 127; 200 and above: width 100
        // is one where 100 × (255.0 / 100) is just below 255, so 254.
        {0, 200, 100, 0},
        {100, 200, 100, 0},
        {150, 200, 100, 127},
        {200, 200, 100, 254},
        {255, 200, 100, 254},
        // (v, 255, 0) is the identity.
        {0, 255, 0, 0},
        {77, 255, 0, 77},
        {255, 255, 0, 255},
        // Equal bounds give 0; crossed bounds clamp to low, which maps to 0.
        {50, 80, 80, 0},
        {200, 80, 80, 0},
        {200, 10, 90, 0},
        // Width 255 − 251 = 4: trunc((253 − 251) × 63.75) = 127.
        {253, 255, 251, 127},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(linearCorrectionOneChannel(static_cast<unsigned char>(c.value),
                      static_cast<unsigned char>(c.high), static_cast<unsigned char>(c.low)),
            c.expected)
            << c.value << " " << c.high << " " << c.low;
    }
}

// The widths w for which w × (255.0 / w) lies just below 255, so that high maps to 254.
TEST(LinearCorrection, HighMapsTo254ForTheThirtyTwoWidths)
{
    const int short254[] = {25, 29, 50, 53, 58, 91, 93, 100, 103, 105, 106, 116, 117, 121, 182, 185,
        186, 187, 191, 200, 203, 206, 207, 210, 212, 217, 221, 232, 233, 234, 235, 242};
    for (int width = 1; width <= 255; ++width) {
        const bool listed
            = std::find(std::begin(short254), std::end(short254), width) != std::end(short254);
        const int expected = listed ? 254 : 255;
        // Low 0 and low 255 − width: the same width.
        for (int low : {0, 255 - width}) {
            const int high = low + width;
            EXPECT_EQ(linearCorrectionOneChannel(static_cast<unsigned char>(high),
                          static_cast<unsigned char>(high), static_cast<unsigned char>(low)),
                expected)
                << width << " " << low;
            EXPECT_EQ(linearCorrection(qRgba(high, low, high, 9), unsigned(high), unsigned(low)),
                qRgb(expected, 0, expected))
                << width << " " << low;
        }
    }
}

TEST(LinearCorrection, WholeColours)
{
    // Red 150 → trunc(50 × 2.55) = 127, green below low → 0, blue above high → 254; opaque.
    EXPECT_EQ(linearCorrection(qRgba(150, 90, 250, 0), 200, 100), qRgb(127, 0, 254));
    // Equal bounds: the value 0, transparent black.
    EXPECT_EQ(linearCorrection(qRgb(1, 2, 3), 80, 80), 0u);
    // Low above high: opaque black.
    EXPECT_EQ(linearCorrection(qRgb(100, 150, 200), 50, 120), qRgb(0, 0, 0));
}

TEST(RangeMaps, ClampRoundAndMap)
{
    EXPECT_EQ(transformFromRealOne(0.5, 0, 255), 128); // 127.5 rounds upward
    EXPECT_EQ(transformFromRealOne(-0.2, 0, 255), 0);
    EXPECT_EQ(transformFromRealOne(1.7, 0, 255), 255);
    EXPECT_EQ(transformFromRealOne(0.25, 0, 360), 90);
    EXPECT_EQ(transformFromRealOne(0.5, 10, 20), 15);
    EXPECT_EQ(transformToNewBounds(128, 0, 255, 0, 100), 50); // 128 × 100 / 255 = 50.2
    EXPECT_EQ(transformToNewBounds(300, 0, 255, 0, 100), 100);
    EXPECT_EQ(transformToNewBounds(-3, 0, 255, 10, 20), 10);
    EXPECT_DOUBLE_EQ(transformToNewBounds(64.0, 0.0, 128.0, 0.0, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(transformToNewBounds(500.0, 0.0, 128.0, 0.0, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(transformToRealOne(51, 0, 255), 0.2);
    EXPECT_DOUBLE_EQ(transformToRealOne(300, 0, 255), 1.0);
    EXPECT_DOUBLE_EQ(transformToRealOne(-5, 0, 255), 0.0);
    // No range at all: 0, never a division by zero.
    EXPECT_DOUBLE_EQ(transformToRealOne(5, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(transformToRealOne(5, 10, 3), 0.0);
}

TEST(AnglesAndLogarithm, InDegrees)
{
    EXPECT_NEAR(toRadians(180.0), 3.141592653589793, 1e-15);
    EXPECT_NEAR(sinAtAngle(30.0), 0.5, 1e-12);
    EXPECT_NEAR(cosAtAngle(60.0), 0.5, 1e-12);
    EXPECT_NEAR(asinInAngle(0.5), 30.0, 1e-12);
    EXPECT_NEAR(acosInAngle(0.5), 60.0, 1e-12);
    EXPECT_NEAR(LTZEFNodes::log(8.0, 2.0), 3.0, 1e-12);
    EXPECT_NEAR(LTZEFNodes::log(1000.0, 10.0), 3.0, 1e-12);
    EXPECT_EQ(LTZEFNodes::log(5.0, 1.0), 0.0);
}

TEST(Blend, ChannelsTruncatedAlphaAlwaysOpaque)
{
    EXPECT_EQ(blendVal(0, 255, 0.0), 0);
    EXPECT_EQ(blendVal(0, 255, 1.0), 255);
    EXPECT_EQ(blendVal(10, 20, 0.25), 12); // 7.5 + 5 = 12.5
    // Both alphas are ignored: the result is built with qRgb.
    EXPECT_EQ(blend(qRgba(0, 100, 200, 10), qRgba(100, 200, 0, 77), 0.5), qRgb(50, 150, 100));
    EXPECT_EQ(blend(qRgba(1, 2, 3, 0), qRgba(9, 9, 9, 0), 0.0), qRgb(1, 2, 3));
}

TEST(Gradient, ColourAtPosition)
{
    ZEFGradient threeStops;
    // Added out of order: the gradient sorts them.
    threeStops.addPoint(ZEFGradientPoint(linear(0, 0, 255), 100, 2));
    threeStops.addPoint(ZEFGradientPoint(linear(255, 0, 0), 0, 0));
    threeStops.addPoint(ZEFGradientPoint(linear(0, 255, 0), 50, 1));
    ASSERT_EQ(threeStops.m_points.size(), 3);
    EXPECT_EQ(threeStops.m_points.at(0).pos(), 0);
    EXPECT_EQ(threeStops.m_points.at(2).pos(), 100);

    ZEFGradient single;
    single.addPoint(ZEFGradientPoint(linear(10, 20, 30), 40, 0));

    ZEFGradient wrap;
    wrap.addPoint(ZEFGradientPoint(linear(255, 0, 0), 20, 0));
    wrap.addPoint(ZEFGradientPoint(linear(0, 0, 255), 80, 1));

    ZEFGradient sharedPosition;
    sharedPosition.addPoint(ZEFGradientPoint(linear(0, 255, 0), 50, 1));
    sharedPosition.addPoint(ZEFGradientPoint(linear(255, 0, 0), 50, 0));

    ZEFGradient ends;
    ends.addPoint(ZEFGradientPoint(linear(255, 0, 0), 0, 0));
    ends.addPoint(ZEFGradientPoint(linear(0, 0, 255), 100, 1));

    const struct
    {
        const char *what;
        const ZEFGradient *gradient;
        double t;
        QRgb expected;
    } cases[] = {
        // Midway red → green: trunc(127.5) in both channels.
        {"0/50/100 at 25", &threeStops, 25.0, qRgb(127, 127, 0)},
        // 0.99 of the way green → blue: trunc(0.01 × 255) = 2, trunc(0.99 × 255) = 252.
        {"0/50/100 at 99.5", &threeStops, 99.5, qRgb(0, 2, 252)},
        {"0/50/100 at 50", &threeStops, 50.0, qRgb(0, 255, 0)},
        {"single at 40", &single, 40.0, qRgb(10, 20, 30)},
        {"single at 10", &single, 10.0, qRgb(10, 20, 30)},
        {"single at 90", &single, 90.0, qRgb(10, 20, 30)},
        // From the stop at 80 (blue) toward 20 (red): f = (10 + 100 − 80) / 40 = 0.75.
        {"20/80 at 10", &wrap, 10.0, qRgb(191, 0, 63)},
        // f = (90 − 80) / 40 = 0.25.
        {"20/80 at 90", &wrap, 90.0, qRgb(63, 0, 191)},
        // Key 1 (green) from 50 on; below, 0.999 of the way from key 1 toward key 0 (red).
        {"two at 50, t 50", &sharedPosition, 50.0, qRgb(0, 255, 0)},
        {"two at 50, t 49.9", &sharedPosition, 49.9, qRgb(254, 0, 0)},
        // Stops at 0 and 100 asked at 100: the wrap-around span is 0, the lower stop's colour.
        {"0/100 at 100", &ends, 100.0, qRgb(0, 0, 255)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.gradient->colorForPos(c.t), c.expected) << c.what;
    // No stops: 0.
    EXPECT_EQ(ZEFGradient().colorForPos(30.0), 0u);
}

TEST(Gradient, StopOrder)
{
    const ZEFGradientPoint a(linear(1, 1, 1), 10, 5);
    const ZEFGradientPoint b(linear(2, 2, 2), 10, 6);
    const ZEFGradientPoint c(linear(3, 3, 3), 11, 0);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(b < c);
    EXPECT_TRUE(a == b); // positions only
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a < 11);
    EXPECT_TRUE(c > 10);
    // Every 8-bit value survives the linear-light stop colour.
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(
            ZEFGradientPoint(linear(v, 255 - v, v / 2), 0, 0).color(), qRgb(v, 255 - v, v / 2));
}

TEST(HSYColour, Matrices)
{
    const QTransform &toRgb = HSYColor::transformToRGB();
    const double expected[3][3] = {
        {1.0, 0.7875, 0.3714094282}, {1.0, -0.2125, -0.2059408410}, {1.0, -0.2125, 0.9487596974}};
    const double actual[3][3] = {{toRgb.m11(), toRgb.m12(), toRgb.m13()},
        {toRgb.m21(), toRgb.m22(), toRgb.m23()}, {toRgb.m31(), toRgb.m32(), toRgb.m33()}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual[i][j], expected[i][j], 1e-9) << i << j;
    }
    const QTransform &toHsy = HSYColor::transformToHSY();
    EXPECT_DOUBLE_EQ(toHsy.m11(), 0.2125);
    EXPECT_DOUBLE_EQ(toHsy.m12(), 0.7154);
    EXPECT_DOUBLE_EQ(toHsy.m13(), 0.0721);
    EXPECT_DOUBLE_EQ(toHsy.m33(), std::sqrt(3.0) / 2.0);
}

TEST(HSYColour, FromAndToRgb)
{
    const struct
    {
        QRgb rgb;
        double hue;
        double saturation;
        double luma;
        QRgb back;
    } cases[] = {
        {qRgb(255, 0, 0), 0.0, 1.0, 0.2125, qRgb(255, 0, 0)},
        {qRgb(0, 255, 0), 120.0 / 360.0, 1.0, 0.7154, qRgb(0, 255, 0)},
        {qRgb(0, 0, 255), 240.0 / 360.0, 1.0, 0.0721, qRgb(0, 0, 255)},
        {qRgb(0, 0, 0), 0.0, 0.0, 0.0, qRgb(0, 0, 0)},
        {qRgb(128, 128, 128), 0.0, 0.0, 128.0 / 255.0, qRgb(128, 128, 128)},
        {qRgb(255, 255, 255), 0.0, 0.0, 1.0, qRgb(255, 255, 255)},
    };
    for (const auto &c : cases) {
        const HSYColor hsy = HSYColor::fromRgb(c.rgb);
        EXPECT_NEAR(hsy.hueF(), c.hue, 1e-9) << std::hex << c.rgb;
        EXPECT_NEAR(hsy.saturationF(), c.saturation, 1e-9) << std::hex << c.rgb;
        // The luma of the 8-bit channels as QColor gives them.
        const QColor q(c.rgb);
        EXPECT_NEAR(
            hsy.brightnessF(), 0.2125 * q.redF() + 0.7154 * q.greenF() + 0.0721 * q.blueF(), 1e-12);
        EXPECT_NEAR(hsy.brightnessF(), c.luma, 1e-6) << std::hex << c.rgb;
        EXPECT_EQ(hsy.toRgb(), c.back) << std::hex << c.rgb;
        EXPECT_EQ(HSYColor(c.rgb), hsy);
    }
    // The hue keeps whole degrees only, so this colour comes back changed.
    EXPECT_EQ(HSYColor(qRgba(10, 200, 90, 7)).toRgb(), qRgb(10, 200, 88));
    // Whole-number accessors.
    const HSYColor blue(qRgb(0, 0, 255));
    EXPECT_EQ(blue.hue(), 240);
    EXPECT_EQ(blue.saturation(), 255);
    EXPECT_EQ(blue.brightness(), 18); // qRound(0.0721 × 255) = qRound(18.39)
}

TEST(HSYColour, IntegerFormAndClamps)
{
    // Saturation 0 is the grey of the luma, whatever the hue.
    for (unsigned short hue : {0, 45, 200, 360, 1000})
        EXPECT_EQ(HSYColor::fromHSYint(hue, 0, 77), qRgb(77, 77, 77)) << hue;
    // Out-of-range inputs never give out-of-range channels.
    const QRgb wild = HSYColor::fromHSYNormalizedToOne(-3.0, 9.0, 4.0);
    EXPECT_EQ(qAlpha(wild), 255);
    EXPECT_EQ(HSYColor::fromHSYNormalizedToOne(0.0, 0.0, 2.0), qRgb(255, 255, 255));
    EXPECT_EQ(HSYColor::fromHSYNormalizedToOne(0.0, 0.0, -1.0), qRgb(0, 0, 0));
    EXPECT_TRUE(HSYColor(0.1, 0.2, 0.3) == HSYColor(0.1, 0.2, 0.3));
    EXPECT_FALSE(HSYColor(0.1, 0.2, 0.3) == HSYColor(0.1, 0.2, 0.31));
}

TEST(Histogram, StartsEmpty)
{
    const Histogram histogram;
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(histogram.red[i], 0);
        ASSERT_EQ(histogram.green[i], 0);
        ASSERT_EQ(histogram.blue[i], 0);
    }
}

TEST(GammaLUT, LevelsAndExponent)
{
    GammaLUT lut;
    initGammaLUT(255, 0, 0, lut);
    EXPECT_EQ(lut.exponent, 1.0);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(lut.table[i], i);

    // Exponent 100 / (100 − 50) = 2: 128² / 255 = 64.25 → 64.
    initGammaLUT(255, 0, -50, lut);
    EXPECT_EQ(lut.exponent, 2.0);
    EXPECT_EQ(lut.table[128], 64);
    EXPECT_EQ(lut.table[255], 255);

    initGammaLUT(255, 0, 100, lut);
    EXPECT_DOUBLE_EQ(lut.exponent, 5.0 / 105.0);
    // Gamma beyond 100 counts as 100.
    GammaLUT beyond;
    initGammaLUT(255, 0, 400, beyond);
    EXPECT_DOUBLE_EQ(beyond.exponent, 5.0 / 105.0);

    for (int gamma : {-100, -20, 0, 50}) {
        initGammaLUT(200, 200, gamma, lut);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(lut.table[i], 0) << gamma << " " << i;
    }

    // 100 and below 0; 150: trunc(50 × 2.55) = 127; 200 and above: the width 100 gives 254.
    initGammaLUT(200, 100, 0, lut);
    EXPECT_EQ(lut.table[0], 0);
    EXPECT_EQ(lut.table[100], 0);
    EXPECT_EQ(lut.table[150], 127);
    EXPECT_EQ(lut.table[200], 254);
    EXPECT_EQ(lut.table[255], 254);

    // Exponent infinite: everything below full is 0.
    initGammaLUT(255, 0, -100, lut);
    EXPECT_TRUE(std::isinf(lut.exponent));
    EXPECT_EQ(lut.table[254], 0);
    EXPECT_EQ(lut.table[255], 255);
}

TEST(RangeMaps, DisplacedCoordinatesTruncateTowardZeroThenClamp)
{
    struct Case
    {
        float value;
        int size;
        int expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {2.9f, 10, 2},
        // −0.9 truncates to 0 (toward zero, not down to −1).
        {-0.9f, 10, 0},
        {-1.5f, 10, 0},
        {9.99f, 10, 9},
        {10.0f, 10, 9},
        {1.0e30f, 5, 4},
        {inf, 10, 9},
        {-inf, 10, 0},
        {std::numeric_limits<float>::quiet_NaN(), 10, 0},
        {3.0f, 0, 0},
        {0.7f, 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(truncateIntoSide(c.value, c.size), c.expected) << c.value << " in " << c.size;
}
