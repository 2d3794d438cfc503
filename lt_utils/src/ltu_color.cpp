/*
 * Converts colours between linear float channels and gamma-encoded bytes, in plain, QRgb and
 * scaled high-range form. Bytes are decoded through decodeByte and produced through encodeChannel
 * and encodeAlpha, so the formats agree on truncation, rounding and clamping. Alpha stays linear
 * and never sees the exponent. The 8-bit comparisons encode the colour first, so a change to the
 * encoding also changes which colours count as equal. No exponent is stored: a round trip needs
 * the caller to pass reciprocal values in the two directions.
 */
#include "ltu_color.h"

#include <cmath>

namespace VAZevir {

namespace {

// Gamma-encoded byte of a linear colour channel: trunc(pow(c, e) * 255.999), at most 255.
// Negative and NaN channels have no meaningful encoding; they give 0 instead of an undefined
// float-to-integer conversion.
unsigned char encodeChannel(float c, float e)
{
    // The factor just under 256 leaves headroom for truncation, so a decoded byte encodes back to
    // itself: 100 / 255 * 255.999 is 100.39, giving 100. With a factor of 255, a tiny rounding
    // error could give 99.
    const float v = std::pow(c, e) * 255.999f;
    // Written as a negated comparison so that NaN, which fails every comparison, also lands here.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<unsigned char>(v);
}

// Alpha byte: alpha * 255 rounded to nearest, clamped to 0..255 (NaN gives 0).
unsigned char encodeAlpha(float alpha)
{
    // Adding a half before truncation rounds to nearest: alpha 0.5 gives 128.0 and byte 128,
    // whereas encodeChannel turns 0.5 at exponent 1 into 127.
    const float v = alpha * 255.0f + 0.5f;
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<unsigned char>(v);
}

// The argument is not clamped; 510 at exponent 1 decodes to 2.0.
float decodeByte(int byte, float e)
{
    return std::pow(static_cast<float>(byte) / 255.0f, e);
}

} // namespace

void Color::set(const unsigned char *rgba, float e)
{
    set(rgba[0], rgba[1], rgba[2], rgba[3], e);
}

void Color::set(int red, int green, int blue, int alpha, float e)
{
    r = decodeByte(red, e);
    g = decodeByte(green, e);
    b = decodeByte(blue, e);
    a = static_cast<float>(alpha) / 255.0f;
}

void Color::set(const QRgb &rgba, float e)
{
    set(qRed(rgba), qGreen(rgba), qBlue(rgba), qAlpha(rgba), e);
}

void Color::set(const float *rgba, float e)
{
    // These floats are already on the 0..1 scale and may exceed it: 2.0 with exponent 2.2 becomes
    // about 4.59.
    r = std::pow(rgba[0], e);
    g = std::pow(rgba[1], e);
    b = std::pow(rgba[2], e);
    a = rgba[3];
}

void Color::set(const ScaledRgb &s, float e)
{
    // The scale is linear, so it multiplies after decoding; applied before the power it would
    // itself be raised to e.
    r = decodeByte(s.r, e) * s.scale;
    g = decodeByte(s.g, e) * s.scale;
    b = decodeByte(s.b, e) * s.scale;
    a = static_cast<float>(s.a) / 255.0f;
}

void Color::to8bitRgb(unsigned char *out, float e) const
{
    out[0] = encodeChannel(r, e);
    out[1] = encodeChannel(g, e);
    out[2] = encodeChannel(b, e);
}

void Color::to8bitBgr(unsigned char *out, float e) const
{
    out[0] = encodeChannel(b, e);
    out[1] = encodeChannel(g, e);
    out[2] = encodeChannel(r, e);
}

void Color::to8bitRgba(unsigned char *out, float e) const
{
    // Fills the first three bytes; out must have room for four.
    to8bitRgb(out, e);
    out[3] = encodeAlpha(a);
}

QRgb Color::toQRgb(float e) const
{
    // QRgb is a packed integer with alpha in the top byte. The colour bytes are not premultiplied
    // by alpha.
    return qRgba(encodeChannel(r, e), encodeChannel(g, e), encodeChannel(b, e), encodeAlpha(a));
}

QRgb Color::toQRgbZeroAlpha(float e) const
{
    return qRgba(encodeChannel(r, e), encodeChannel(g, e), encodeChannel(b, e), 0);
}

unsigned char Color::to8bitAlpha() const
{
    // For alpha in 0..1 the rounded value never leaves 0..255; outside it the byte saturates
    // rather than wrapping.
    return encodeAlpha(a);
}

void Color::to8bitRgb(ScaledRgb *out, float e) const
{
    // Colours within range keep scale 1 rather than being stretched to their largest channel, so a
    // dark grey of 0.2 is stored with scale 1, not 0.2.
    if (r <= 1.0f && g <= 1.0f && b <= 1.0f) {
        out->scale = 1.0f;
        out->r = encodeChannel(r, e);
        out->g = encodeChannel(g, e);
        out->b = encodeChannel(b, e);
    } else if (r >= g && r >= b) {
        // Here r is the largest channel and above 1, so the reciprocal is below 1 and no quotient
        // exceeds 1. For (4, 1, 0) at exponent 1 / 2.2, scale is 4 and green encodes 0.25 as 136;
        // decoding at 2.2 returns about 1.003.
        const float inverse = 1.0f / r;
        out->scale = r;
        out->r = 255;
        out->g = encodeChannel(g * inverse, e);
        out->b = encodeChannel(b * inverse, e);
    } else if (g >= b) {
        const float inverse = 1.0f / g;
        out->scale = g;
        out->r = encodeChannel(r * inverse, e);
        out->g = 255;
        out->b = encodeChannel(b * inverse, e);
    } else {
        const float inverse = 1.0f / b;
        out->scale = b;
        out->r = encodeChannel(r * inverse, e);
        out->g = encodeChannel(g * inverse, e);
        out->b = 255;
    }
    // Alpha is not divided by the scale, matching the decoder, which does not multiply it.
    out->a = encodeAlpha(a);
}

bool Color::isEqualA(const unsigned char *rgba, float e) const
{
    // Distinct float colours can match: at exponent 1, channels 0.499 and 0.5 both encode as 127.
    unsigned char own[4];
    to8bitRgba(own, e);
    return own[0] == rgba[0] && own[1] == rgba[1] && own[2] == rgba[2] && own[3] == rgba[3];
}

bool Color::isEqual(const ScaledRgb &s, float e) const
{
    ScaledRgb own;
    to8bitRgb(&own, e);
    // The scale is compared as an exact float, so two bright colours with identical bytes still
    // differ if their largest channels do.
    return own.r == s.r && own.g == s.g && own.b == s.b && own.a == s.a && own.scale == s.scale;
}

void weightColors(const Color &c1, float w1, const Color &c2, float w2, Color &out)
{
    // Each channel reads only its own counterpart, so out may be the same object as c1 or c2. The
    // weights are not normalised.
    out.r = c1.r * w1 + c2.r * w2;
    out.g = c1.g * w1 + c2.g * w2;
    out.b = c1.b * w1 + c2.b * w2;
}

Color weightColors(const Color &c1, float w1, const Color &c2, float w2)
{
    // Alpha must be set here because the overload called next leaves it untouched.
    Color out(0.0f, 0.0f, 0.0f, 1.0f);
    weightColors(c1, w1, c2, w2, out);
    return out;
}

// clang-format off
const float pow_22_tab[256] = {
    0.00000f, 0.00001f, 0.00002f, 0.00006f, 0.00011f, 0.00018f, 0.00026f, 0.00037f,
    0.00049f, 0.00064f, 0.00080f, 0.00099f, 0.00120f, 0.00143f, 0.00169f, 0.00196f,
    0.00226f, 0.00259f, 0.00293f, 0.00330f, 0.00370f, 0.00412f, 0.00456f, 0.00503f,
    0.00552f, 0.00604f, 0.00658f, 0.00716f, 0.00775f, 0.00837f, 0.00902f, 0.00970f,
    0.01040f, 0.01113f, 0.01188f, 0.01266f, 0.01347f, 0.01431f, 0.01518f, 0.01607f,
    0.01699f, 0.01794f, 0.01891f, 0.01992f, 0.02095f, 0.02201f, 0.02310f, 0.02422f,
    0.02537f, 0.02655f, 0.02776f, 0.02899f, 0.03026f, 0.03155f, 0.03288f, 0.03423f,
    0.03561f, 0.03703f, 0.03847f, 0.03995f, 0.04145f, 0.04299f, 0.04455f, 0.04615f,
    0.04778f, 0.04943f, 0.05112f, 0.05284f, 0.05459f, 0.05637f, 0.05819f, 0.06003f,
    0.06191f, 0.06381f, 0.06575f, 0.06772f, 0.06973f, 0.07176f, 0.07383f, 0.07593f,
    0.07806f, 0.08022f, 0.08241f, 0.08464f, 0.08690f, 0.08919f, 0.09152f, 0.09388f,
    0.09627f, 0.09869f, 0.10115f, 0.10363f, 0.10616f, 0.10871f, 0.11130f, 0.11392f,
    0.11658f, 0.11926f, 0.12199f, 0.12474f, 0.12753f, 0.13035f, 0.13321f, 0.13610f,
    0.13902f, 0.14198f, 0.14497f, 0.14800f, 0.15106f, 0.15415f, 0.15728f, 0.16044f,
    0.16364f, 0.16687f, 0.17014f, 0.17344f, 0.17677f, 0.18014f, 0.18355f, 0.18699f,
    0.19046f, 0.19397f, 0.19752f, 0.20110f, 0.20471f, 0.20836f, 0.21204f, 0.21576f,
    0.21952f, 0.22331f, 0.22714f, 0.23100f, 0.23490f, 0.23883f, 0.24280f, 0.24680f,
    0.25084f, 0.25492f, 0.25903f, 0.26317f, 0.26736f, 0.27158f, 0.27583f, 0.28012f,
    0.28445f, 0.28882f, 0.29322f, 0.29765f, 0.30213f, 0.30663f, 0.31118f, 0.31576f,
    0.32038f, 0.32504f, 0.32973f, 0.33446f, 0.33922f, 0.34403f, 0.34886f, 0.35374f,
    0.35865f, 0.36360f, 0.36859f, 0.37362f, 0.37868f, 0.38377f, 0.38891f, 0.39408f,
    0.39929f, 0.40454f, 0.40983f, 0.41515f, 0.42051f, 0.42591f, 0.43134f, 0.43681f,
    0.44232f, 0.44787f, 0.45346f, 0.45908f, 0.46474f, 0.47044f, 0.47618f, 0.48195f,
    0.48777f, 0.49362f, 0.49951f, 0.50543f, 0.51140f, 0.51740f, 0.52344f, 0.52952f,
    0.53564f, 0.54180f, 0.54799f, 0.55423f, 0.56050f, 0.56681f, 0.57316f, 0.57955f,
    0.58597f, 0.59244f, 0.59894f, 0.60548f, 0.61207f, 0.61869f, 0.62534f, 0.63204f,
    0.63878f, 0.64556f, 0.65237f, 0.65922f, 0.66612f, 0.67305f, 0.68002f, 0.68703f,
    0.69408f, 0.70117f, 0.70830f, 0.71547f, 0.72267f, 0.72992f, 0.73720f, 0.74453f,
    0.75190f, 0.75930f, 0.76674f, 0.77423f, 0.78175f, 0.78931f, 0.79692f, 0.80456f,
    0.81224f, 0.81996f, 0.82773f, 0.83553f, 0.84337f, 0.85125f, 0.85917f, 0.86714f,
    0.87514f, 0.88318f, 0.89126f, 0.89938f, 0.90755f, 0.91575f, 0.92399f, 0.93228f,
    0.94060f, 0.94896f, 0.95737f, 0.96581f, 0.97430f, 0.98283f, 0.99139f, 1.00000f,
};
// clang-format on

} // namespace VAZevir
