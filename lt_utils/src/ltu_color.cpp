#include "ltu_color.h"

#include <cmath>

namespace VAZevir {

namespace {

// Gamma-encoded byte of a linear colour channel: trunc(pow(c, e) * 255.999), at most 255.
// Negative and NaN channels have no meaningful encoding; they give 0 instead of an undefined
// float-to-integer conversion.
unsigned char encodeChannel(float c, float e)
{
    const float v = std::pow(c, e) * 255.999f;
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<unsigned char>(v);
}

// Alpha byte: alpha * 255 rounded to nearest, clamped to 0..255 (NaN gives 0).
unsigned char encodeAlpha(float alpha)
{
    const float v = alpha * 255.0f + 0.5f;
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<unsigned char>(v);
}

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
    r = std::pow(rgba[0], e);
    g = std::pow(rgba[1], e);
    b = std::pow(rgba[2], e);
    a = rgba[3];
}

void Color::set(const ScaledRgb &s, float e)
{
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
    to8bitRgb(out, e);
    out[3] = encodeAlpha(a);
}

QRgb Color::toQRgb(float e) const
{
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
    if (r <= 1.0f && g <= 1.0f && b <= 1.0f) {
        out->scale = 1.0f;
        out->r = encodeChannel(r, e);
        out->g = encodeChannel(g, e);
        out->b = encodeChannel(b, e);
    } else if (r >= g && r >= b) {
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
    out->a = encodeAlpha(a);
}

bool Color::isEqualA(const unsigned char *rgba, float e) const
{
    unsigned char own[4];
    to8bitRgba(own, e);
    return own[0] == rgba[0] && own[1] == rgba[1] && own[2] == rgba[2] && own[3] == rgba[3];
}

bool Color::isEqual(const ScaledRgb &s, float e) const
{
    ScaledRgb own;
    to8bitRgb(&own, e);
    return own.r == s.r && own.g == s.g && own.b == s.b && own.a == s.a && own.scale == s.scale;
}

void weightColors(const Color &c1, float w1, const Color &c2, float w2, Color &out)
{
    out.r = c1.r * w1 + c2.r * w2;
    out.g = c1.g * w1 + c2.g * w2;
    out.b = c1.b * w1 + c2.b * w2;
}

Color weightColors(const Color &c1, float w1, const Color &c2, float w2)
{
    Color out(0.0f, 0.0f, 0.0f, 1.0f);
    weightColors(c1, w1, c2, w2, out);
    return out;
}

} // namespace VAZevir
