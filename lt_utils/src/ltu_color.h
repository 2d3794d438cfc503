#ifndef LTU_COLOR_H
#define LTU_COLOR_H

// RGBA colour value used by the tracer, materials, textures, image effects, parameter editors and
// scripts, and its compact high-range 8-bit form. This header stands alone: it must not pull in
// the parameter system.

#include <QtGui/qrgb.h>

namespace VAZevir {

// Compact high-range colour: three gamma-encoded colour bytes relative to a linear scale factor,
// plus an alpha byte. The decoded colour bytes are multiplied by scale; scale is 1 when no
// channel of the source colour exceeded 1.
struct ScaledRgb
{
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
    float scale;
};

// RGBA colour in single-precision floats. Red, green and blue are linear light (above 1 allowed
// for high dynamic range); alpha is opacity in 0..1. 8-bit colours outside this type are
// gamma-encoded: decoding raises byte / 255 to the exponent given, encoding raises the linear
// channel to the exponent given (the system decodes with 2.2 and encodes with 1 / 2.2; pass 1 for
// linear bytes). A plain value: no virtual table, and the default constructor leaves the fields
// unset so that the renderer can keep large arrays of colours cheaply.
class Color
{
public:
    float r;
    float g;
    float b;
    float a;

    Color() = default;
    Color(float red, float green, float blue, float alpha)
        : r(red)
        , g(green)
        , b(blue)
        , a(alpha)
    { }
    // From four bytes red, green, blue, alpha.
    Color(const unsigned char *rgba, float e) { set(rgba, e); }
    // From four integers 0..255.
    Color(int red, int green, int blue, int alpha, float e) { set(red, green, blue, alpha, e); }
    Color(const QRgb &rgba, float e) { set(rgba, e); }
    // From four floats; the colour channels are raised to e, alpha is taken as is.
    Color(const float *rgba, float e) { set(rgba, e); }
    Color(const ScaledRgb &s, float e) { set(s, e); }

    void set(float red, float green, float blue, float alpha)
    {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }
    // Sets the colour channels; alpha is left as it is.
    void set(float red, float green, float blue)
    {
        r = red;
        g = green;
        b = blue;
    }
    void set(const unsigned char *rgba, float e);
    void set(int red, int green, int blue, int alpha, float e);
    void set(const QRgb &rgba, float e);
    void set(const float *rgba, float e);
    void set(const ScaledRgb &s, float e);

    void setWhite() { set(1.0f, 1.0f, 1.0f, 1.0f); }
    void setBlack() { set(0.0f, 0.0f, 0.0f, 1.0f); }
    static Color white() { return Color(1.0f, 1.0f, 1.0f, 1.0f); }
    static Color black() { return Color(0.0f, 0.0f, 0.0f, 1.0f); }

    // Component 0..3 is red, green, blue, alpha; the index is not range-tested.
    float operator[](int i) const { return this->*components[i]; }
    float &operator[](int i) { return this->*components[i]; }

    // Encoding to 8 bits. A colour byte is min(255, trunc(pow(c, e) * 255.999)), truncated rather
    // than rounded; a negative or NaN channel encodes as 0. The alpha byte is alpha * 255 rounded
    // to nearest and clamped to 0..255.
    void to8bitRgb(unsigned char *out, float e) const;
    void to8bitBgr(unsigned char *out, float e) const;
    void to8bitRgba(unsigned char *out, float e) const;
    QRgb toQRgb(float e) const;
    QRgb toQRgbZeroAlpha(float e) const;
    unsigned char to8bitAlpha() const;
    // Scaled form: when a colour channel exceeds 1, the largest channel (ties go to red, then
    // green) becomes the scale and encodes as 255, the others are encoded relative to it.
    void to8bitRgb(ScaledRgb *out, float e) const;

    // Exact comparison of all four fields, no tolerance.
    bool operator==(const Color &c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const Color &c) const { return !(*this == c); }
    // True when the 8-bit encoding with exponent e is exactly the given four bytes.
    bool isEqualA(const unsigned char *rgba, float e) const;
    // True when the scaled encoding with exponent e has the same four bytes and the same scale.
    bool isEqual(const ScaledRgb &s, float e) const;

    // All colour channels below 0.0001; alpha is ignored.
    bool isBlack() const { return r < 0.0001f && g < 0.0001f && b < 0.0001f; }
    // Luminance with the Rec. 709 weights.
    float Y() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

    // Arithmetic acts on the colour channels only: results keep the left operand's alpha and the
    // in-place forms leave alpha unchanged.
    Color operator+(const Color &c) const { return Color(r + c.r, g + c.g, b + c.b, a); }
    Color operator+(float s) const { return Color(r + s, g + s, b + s, a); }
    Color operator*(float s) const { return Color(r * s, g * s, b * s, a); }
    Color operator*(const Color &c) const { return Color(r * c.r, g * c.g, b * c.b, a); }
    Color operator/(float s) const
    {
        const float inverse = 1.0f / s;
        return Color(r * inverse, g * inverse, b * inverse, a);
    }
    Color &operator+=(const Color &c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        return *this;
    }
    Color &operator+=(float s)
    {
        r += s;
        g += s;
        b += s;
        return *this;
    }
    Color &operator*=(float s)
    {
        r *= s;
        g *= s;
        b *= s;
        return *this;
    }
    Color &operator*=(const Color &c)
    {
        r *= c.r;
        g *= c.g;
        b *= c.b;
        return *this;
    }
    Color &operator/=(float s)
    {
        const float inverse = 1.0f / s;
        r *= inverse;
        g *= inverse;
        b *= inverse;
        return *this;
    }
    // Adds the component-wise product x * y.
    void addScaled(const Color &x, const Color &y)
    {
        r += x.r * y.r;
        g += x.g * y.g;
        b += x.b * y.b;
    }
    // A channel below lo becomes lo, otherwise one above hi becomes hi.
    void clip(float lo, float hi)
    {
        r = clipChannel(r, lo, hi);
        g = clipChannel(g, lo, hi);
        b = clipChannel(b, lo, hi);
    }
    Color clipped(float lo, float hi) const
    {
        Color c(*this);
        c.clip(lo, hi);
        return c;
    }
    void clipNegative()
    {
        if (r < 0.0f)
            r = 0.0f;
        if (g < 0.0f)
            g = 0.0f;
        if (b < 0.0f)
            b = 0.0f;
    }

private:
    static float clipChannel(float c, float lo, float hi)
    {
        if (c < lo)
            return lo;
        if (c > hi)
            return hi;
        return c;
    }

    static constexpr float Color::*components[4] = {&Color::r, &Color::g, &Color::b, &Color::a};
};

// Sets out's colour channels to c1 * w1 + c2 * w2; out's alpha is left as it is.
void weightColors(const Color &c1, float w1, const Color &c2, float w2, Color &out);
// Returns c1 * w1 + c2 * w2 on the colour channels, with alpha 1.
Color weightColors(const Color &c1, float w1, const Color &c2, float w2);

// Weighted mean of two colours with integer weights (keyframe interpolation): the colour channels
// are (c1 * w1 + c2 * w2) * (1 / (w1 + w2)), the reciprocal computed once; alpha is c1's. The
// caller guarantees w1 + w2 != 0. Only integer weights are provided.
template<typename Weight>
Color interpolateLinear(const Color &c1, const Color &c2, Weight w1, Weight w2);

template<>
inline Color interpolateLinear<int>(const Color &c1, const Color &c2, int w1, int w2)
{
    const float inverse = 1.0f / static_cast<float>(w1 + w2);
    const float f1 = static_cast<float>(w1);
    const float f2 = static_cast<float>(w2);
    return Color((c1.r * f1 + c2.r * f2) * inverse, (c1.g * f1 + c2.g * f2) * inverse,
        (c1.b * f1 + c2.b * f2) * inverse, c1.a);
}

// Linear value of each gamma-2.2 encoded byte: entry i is (i / 255)^2.2 to five decimal places.
// Constant data; any thread may read it.
extern const float pow_22_tab[256];

} // namespace VAZevir

#endif // LTU_COLOR_H
