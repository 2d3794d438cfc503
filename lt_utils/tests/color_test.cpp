#include "ltu_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

using VAZevir::Color;
using VAZevir::ScaledRgb;

namespace {

// The exponents the system uses for gamma-decoding and -encoding 8-bit colours.
const float kDecode = 2.2f;
const float kEncode = 1.0f / 2.2f;

void expectColor(const Color &c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

} // namespace

// The renderer keeps colours in plain arrays: no virtual table, no hidden initialisation.
static_assert(sizeof(Color) == 4 * sizeof(float), "Color must be four packed floats");
static_assert(std::is_trivially_default_constructible<Color>::value, "no default initialisation");
static_assert(std::is_trivially_copyable<Color>::value, "Color must copy as plain data");

TEST(Color, EncodeExponentIsTheSinglePrecisionReciprocal)
{
    EXPECT_EQ(kEncode, 0.45454544f);
}

TEST(Color, ChannelEncodingTruncates)
{
    struct Case
    {
        float channel;
        float e;
        unsigned char byte;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0},
        {0.5f, 1.0f, 127},
        {0.25f, 1.0f, 63},
        {1.0f, 1.0f, 255},
        {2.0f, 1.0f, 255},
        {0.5f, kEncode, 186},
        {0.25f, kEncode, 136},
        {0.0f, kEncode, 0},
        {1.0f, kEncode, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " e " << c.e);
        unsigned char rgb[3] = {1, 1, 1};
        Color(c.channel, c.channel, c.channel, 1.0f).to8bitRgb(rgb, c.e);
        EXPECT_EQ(rgb[0], c.byte);
        EXPECT_EQ(rgb[1], c.byte);
        EXPECT_EQ(rgb[2], c.byte);
    }
}

TEST(Color, AlphaByteRoundsAndClamps)
{
    struct Case
    {
        float alpha;
        unsigned char byte;
    };
    const Case cases[] = {
        {0.0f, 0},
        {0.5f, 128},
        {1.0f, 255},
        {0.499f, 127},
        {1.0f / 255.0f, 1},
        {1.5f, 255},
        {-0.5f, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        unsigned char rgba[4] = {};
        Color(0.0f, 0.0f, 0.0f, c.alpha).to8bitRgba(rgba, 1.0f);
        EXPECT_EQ(rgba[3], c.byte);
        EXPECT_EQ(Color(0.0f, 0.0f, 0.0f, c.alpha).to8bitAlpha(), c.byte);
    }
}

TEST(Color, EightBitLayouts)
{
    const Color c(1.0f, 0.5f, 0.25f, 0.5f);

    unsigned char out[4] = {9, 9, 9, 9};
    c.to8bitRgb(out, 1.0f);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 127);
    EXPECT_EQ(out[2], 63);
    EXPECT_EQ(out[3], 9) << "the RGB form writes three bytes only";

    c.to8bitBgr(out, 1.0f);
    EXPECT_EQ(out[0], 63);
    EXPECT_EQ(out[1], 127);
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[3], 9);

    c.to8bitRgba(out, 1.0f);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 127);
    EXPECT_EQ(out[2], 63);
    EXPECT_EQ(out[3], 128);

    EXPECT_EQ(c.toQRgb(1.0f), qRgba(255, 127, 63, 128));
    EXPECT_EQ(c.toQRgbZeroAlpha(1.0f), qRgba(255, 127, 63, 0));
    EXPECT_EQ(c.toQRgb(kEncode), qRgba(255, 186, 136, 128));
}

TEST(Color, InvalidChannelsEncodeSafely)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    unsigned char out[4] = {9, 9, 9, 9};
    Color(-0.5f, nan, inf, nan).to8bitRgba(out, kEncode);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(Color(0.0f, 0.0f, 0.0f, 2.0f).to8bitAlpha(), 255);
    EXPECT_EQ(Color(0.0f, 0.0f, 0.0f, -1.0f).to8bitAlpha(), 0);

    ScaledRgb s;
    Color(-1.0f, 2.0f, 0.5f, 1.0f).to8bitRgb(&s, 1.0f);
    EXPECT_EQ(s.scale, 2.0f);
    EXPECT_EQ(s.r, 0);
    EXPECT_EQ(s.g, 255);
    EXPECT_EQ(s.b, 63);
}

TEST(Color, DecodingFromEightBitForms)
{
    const unsigned char bytes[4] = {255, 51, 0, 102};
    expectColor(Color(bytes, 1.0f), 1.0f, 0.2f, 0.0f, 0.4f);

    // 128 / 255 raised to 2.2 is 0.2195197; alpha is never gamma-decoded.
    expectColor(Color(128, 0, 255, 255, kDecode), 0.2195197f, 0.0f, 1.0f, 1.0f);
    expectColor(Color(qRgba(255, 0, 51, 102), 1.0f), 1.0f, 0.0f, 0.2f, 0.4f);
    expectColor(Color(qRgba(128, 128, 128, 128), kDecode), 0.2195197f, 0.2195197f, 0.2195197f,
        128.0f / 255.0f);

    const float floats[4] = {0.25f, 0.5f, 1.0f, 0.3f};
    expectColor(Color(floats, 0.5f), 0.5f, 0.70710677f, 1.0f, 0.3f);

    const ScaledRgb s = {255, 127, 0, 51, 4.0f};
    expectColor(Color(s, 1.0f), 4.0f, 4.0f * 127.0f / 255.0f, 0.0f, 0.2f);

    Color c(0.0f, 0.0f, 0.0f, 0.0f);
    c.set(bytes, 1.0f);
    expectColor(c, 1.0f, 0.2f, 0.0f, 0.4f);
    c.set(0, 255, 0, 0, 1.0f);
    expectColor(c, 0.0f, 1.0f, 0.0f, 0.0f);
    c.set(qRgba(0, 0, 255, 255), 1.0f);
    expectColor(c, 0.0f, 0.0f, 1.0f, 1.0f);
    c.set(floats, 1.0f);
    expectColor(c, 0.25f, 0.5f, 1.0f, 0.3f);
    c.set(s, 1.0f);
    expectColor(c, 4.0f, 4.0f * 127.0f / 255.0f, 0.0f, 0.2f);
}

TEST(Color, EveryByteSurvivesDecodeAndEncode)
{
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        for (const float e : {1.0f, kDecode}) {
            const Color c(byte, byte, byte, byte, e);
            const unsigned char expected = static_cast<unsigned char>(byte);
            unsigned char out[4];
            c.to8bitRgba(out, 1.0f / e);
            EXPECT_EQ(out[0], expected);
            EXPECT_EQ(out[1], expected);
            EXPECT_EQ(out[2], expected);
            EXPECT_EQ(out[3], expected);
            EXPECT_EQ(c.toQRgb(1.0f / e), qRgba(byte, byte, byte, byte));
        }
    }
}

TEST(Color, ScaledEncoding)
{
    struct Case
    {
        Color colour;
        float e;
        ScaledRgb expected;
    };
    const Case cases[] = {
        {Color(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, {255, 255, 255, 255, 1.0f}},
        {Color(0.5f, 0.25f, 0.0f, 0.5f), 1.0f, {127, 63, 0, 128, 1.0f}},
        {Color(2.0f, 1.0f, 0.5f, 1.0f), 1.0f, {255, 127, 63, 255, 2.0f}},
        {Color(2.0f, 1.0f, 0.5f, 1.0f), kEncode, {255, 186, 136, 255, 2.0f}},
        {Color(0.5f, 4.0f, 1.0f, 0.5f), 1.0f, {31, 255, 63, 128, 4.0f}},
        {Color(0.5f, 1.0f, 3.0f, 0.0f), 1.0f, {42, 85, 255, 0, 3.0f}},
        {Color(1.0f, 1.5f, 0.0f, 1.0f), 1.0f, {170, 255, 0, 255, 1.5f}},
        {Color(3.0f, 3.0f, 1.5f, 1.0f), 1.0f, {255, 255, 127, 255, 3.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.colour.r << ", " << c.colour.g << ", " << c.colour.b << " e " << c.e);
        ScaledRgb s;
        c.colour.to8bitRgb(&s, c.e);
        EXPECT_EQ(s.r, c.expected.r);
        EXPECT_EQ(s.g, c.expected.g);
        EXPECT_EQ(s.b, c.expected.b);
        EXPECT_EQ(s.a, c.expected.a);
        EXPECT_EQ(s.scale, c.expected.scale);
        EXPECT_TRUE(c.colour.isEqual(c.expected, c.e));

        ScaledRgb otherScale = c.expected;
        otherScale.scale += 0.5f;
        EXPECT_FALSE(c.colour.isEqual(otherScale, c.e));
        ScaledRgb otherByte = c.expected;
        otherByte.a ^= 1;
        EXPECT_FALSE(c.colour.isEqual(otherByte, c.e));
    }
}

TEST(Color, ScaledFormRestoresHighRangeColour)
{
    const Color original(6.0f, 1.5f, 0.75f, 1.0f);
    ScaledRgb s;
    original.to8bitRgb(&s, kEncode);
    const Color back(s, kDecode);
    EXPECT_FLOAT_EQ(back.r, 6.0f);
    EXPECT_NEAR(back.g, 1.5f, 6.0f * 2.0f / 255.0f);
    EXPECT_NEAR(back.b, 0.75f, 6.0f * 2.0f / 255.0f);
    EXPECT_FLOAT_EQ(back.a, 1.0f);
}

TEST(Color, ComparisonsAreExact)
{
    const Color c(1.0f, 0.5f, 0.25f, 0.5f);
    EXPECT_TRUE(c == Color(1.0f, 0.5f, 0.25f, 0.5f));
    EXPECT_FALSE(c != Color(1.0f, 0.5f, 0.25f, 0.5f));
    EXPECT_TRUE(c != Color(1.0f, 0.5f, 0.25f, std::nextafter(0.5f, 1.0f)));
    EXPECT_TRUE(c != Color(1.0f, 0.5f, std::nextafter(0.25f, 1.0f), 0.5f));

    const unsigned char same[4] = {255, 127, 63, 128};
    const unsigned char otherGreen[4] = {255, 128, 63, 128};
    const unsigned char otherAlpha[4] = {255, 127, 63, 127};
    EXPECT_TRUE(c.isEqualA(same, 1.0f));
    EXPECT_FALSE(c.isEqualA(otherGreen, 1.0f));
    EXPECT_FALSE(c.isEqualA(otherAlpha, 1.0f));
    // A slightly different colour with the same 8-bit encoding counts as equal.
    EXPECT_TRUE(Color(1.0f, 0.4999f, 0.25f, 0.5f).isEqualA(same, 1.0f));
}

TEST(Color, BlackAndLuminance)
{
    EXPECT_TRUE(Color(0.00009f, 0.0f, 0.0f, 1.0f).isBlack());
    EXPECT_FALSE(Color(0.0001f, 0.0f, 0.0f, 1.0f).isBlack());
    EXPECT_FALSE(Color(0.0f, 0.0f, 0.0001f, 1.0f).isBlack());
    EXPECT_TRUE(Color(0.0f, 0.0f, 0.0f, 0.0f).isBlack());
    EXPECT_TRUE(Color(-1.0f, 0.0f, 0.0f, 1.0f).isBlack());

    EXPECT_FLOAT_EQ(Color(1.0f, 0.0f, 0.0f, 0.0f).Y(), 0.2126f);
    EXPECT_FLOAT_EQ(Color(0.0f, 1.0f, 0.0f, 0.0f).Y(), 0.7152f);
    EXPECT_FLOAT_EQ(Color(0.0f, 0.0f, 1.0f, 0.0f).Y(), 0.0722f);
    EXPECT_FLOAT_EQ(Color(2.0f, 2.0f, 2.0f, 0.0f).Y(), 2.0f);
}

TEST(Color, ConstructionHelpersAndComponentIndex)
{
    expectColor(Color::white(), 1.0f, 1.0f, 1.0f, 1.0f);
    expectColor(Color::black(), 0.0f, 0.0f, 0.0f, 1.0f);

    Color c(0.5f, 0.5f, 0.5f, 0.25f);
    c.setWhite();
    expectColor(c, 1.0f, 1.0f, 1.0f, 1.0f);
    c.set(0.5f, 0.5f, 0.5f, 0.25f);
    c.setBlack();
    expectColor(c, 0.0f, 0.0f, 0.0f, 1.0f);
    c.set(0.1f, 0.2f, 0.3f, 0.4f);
    c.set(0.7f, 0.8f, 0.9f);
    expectColor(c, 0.7f, 0.8f, 0.9f, 0.4f);

    const Color &constant = c;
    EXPECT_EQ(constant[0], 0.7f);
    EXPECT_EQ(constant[1], 0.8f);
    EXPECT_EQ(constant[2], 0.9f);
    EXPECT_EQ(constant[3], 0.4f);
    c[0] = 1.0f;
    c[3] = 0.0f;
    expectColor(c, 1.0f, 0.8f, 0.9f, 0.0f);

    Color copy(0.0f, 0.0f, 0.0f, 0.0f);
    copy = c;
    EXPECT_EQ(copy, c);
}

TEST(Color, ArithmeticKeepsTheLeftAlpha)
{
    const Color x(0.5f, 1.0f, 2.0f, 0.25f);
    const Color y(2.0f, 3.0f, 4.0f, 0.75f);

    expectColor(x + y, 2.5f, 4.0f, 6.0f, 0.25f);
    expectColor(x + 1.0f, 1.5f, 2.0f, 3.0f, 0.25f);
    expectColor(x * 2.0f, 1.0f, 2.0f, 4.0f, 0.25f);
    expectColor(x * y, 1.0f, 3.0f, 8.0f, 0.25f);
    expectColor(x / 4.0f, 0.125f, 0.25f, 0.5f, 0.25f);
    expectColor(y + x, 2.5f, 4.0f, 6.0f, 0.75f);

    Color c = x;
    c += y;
    expectColor(c, 2.5f, 4.0f, 6.0f, 0.25f);
    c = x;
    c += 1.0f;
    expectColor(c, 1.5f, 2.0f, 3.0f, 0.25f);
    c = x;
    c *= 2.0f;
    expectColor(c, 1.0f, 2.0f, 4.0f, 0.25f);
    c = x;
    c *= y;
    expectColor(c, 1.0f, 3.0f, 8.0f, 0.25f);
    c = x;
    c /= 4.0f;
    expectColor(c, 0.125f, 0.25f, 0.5f, 0.25f);

    c.set(1.0f, 1.0f, 1.0f, 0.5f);
    c.addScaled(x, y);
    expectColor(c, 2.0f, 4.0f, 9.0f, 0.5f);
}

TEST(Color, ClippingLeavesAlpha)
{
    const Color c(-1.0f, 0.5f, 2.0f, 5.0f);
    expectColor(c.clipped(0.0f, 1.0f), 0.0f, 0.5f, 1.0f, 5.0f);
    expectColor(c, -1.0f, 0.5f, 2.0f, 5.0f);

    Color d = c;
    d.clip(0.25f, 0.75f);
    expectColor(d, 0.25f, 0.5f, 0.75f, 5.0f);

    Color e(-1.0f, 0.5f, -0.25f, -3.0f);
    e.clipNegative();
    expectColor(e, 0.0f, 0.5f, 0.0f, -3.0f);
}

TEST(Color, WeightingAndInterpolation)
{
    const Color c1(1.0f, 0.0f, 2.0f, 0.3f);
    const Color c2(0.0f, 1.0f, 4.0f, 0.7f);

    Color out(9.0f, 9.0f, 9.0f, 0.5f);
    VAZevir::weightColors(c1, 0.25f, c2, 0.75f, out);
    expectColor(out, 0.25f, 0.75f, 3.5f, 0.5f);
    expectColor(VAZevir::weightColors(c1, 0.25f, c2, 0.75f), 0.25f, 0.75f, 3.5f, 1.0f);

    const Color from(0.0f, 0.0f, 0.0f, 0.25f);
    const Color to(1.0f, 2.0f, 4.0f, 1.0f);
    // Each colour is weighted by the distance to the other one; alpha comes from the first.
    expectColor(VAZevir::interpolateLinear<int>(from, to, 7, 3), 0.3f, 0.6f, 1.2f, 0.25f);
    expectColor(VAZevir::interpolateLinear(from, to, 0, 5), 1.0f, 2.0f, 4.0f, 0.25f);
    expectColor(VAZevir::interpolateLinear(from, to, 5, 0), 0.0f, 0.0f, 0.0f, 0.25f);
}

// The gamma-2.2 decoding table: entry i is (i / 255)^2.2 rounded to five decimals.
TEST(Color, GammaTableDecodesBytes)
{
    struct Case
    {
        int byte;
        float expected;
    };
    const Case cases[] = {
        {0, 0.0f},
        {1, 0.00001f}, // (1/255)^2.2 = 5.1e-6
        {64, 0.04778f}, // 0.25098^2.2 = exp(2.2 * -1.38238) = 0.047776
        {128, 0.21952f}, // 0.50196^2.2 = exp(2.2 * -0.68923) = 0.219520
        {255, 1.0f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(VAZevir::pow_22_tab[c.byte], c.expected) << c.byte;

    for (int i = 0; i < 256; ++i) {
        const double exact = std::pow(i / 255.0, 2.2);
        EXPECT_NEAR(VAZevir::pow_22_tab[i], exact, 0.000005 + 1e-7) << i;
        if (i > 0) {
            EXPECT_LE(VAZevir::pow_22_tab[i - 1], VAZevir::pow_22_tab[i]) << i;
        }
    }
}
