#pragma once

// Pixel helpers shared by the image-effect nodes' pixel functions: range maps between integer
// channel scales and the unit interval, angle functions in degrees, a logarithm to a base,
// per-channel interpolation of two colours, linear level stretches, a colour gradient of sorted
// stops, the HSY colour model, a three-channel histogram and a levels-and-gamma table.
//
// Conventions: clamping is qBound (the lower bound wins when the bounds cross), rounding is
// qRound (halves upwards, also below 0), truncation is toward zero. Every helper is a pure
// function of its arguments and may be called from every filter thread at once; the two HSY
// matrices are built on first use and only read afterwards.

#include "ltu_color.h"

#include <QList>
#include <QRgb>
#include <QTransform>

namespace LTZEFNodes {

// --- Range maps ----------------------------------------------------------------------------------

// value clamped to min..max, as a fraction of the range (callers pass min 0: value / max); 0 when
// max is not above min.
double transformToRealOne(int value, int min, int max);
// x clamped to 0..1, scaled to the range with qRound, plus min, clamped to min..max.
int transformFromRealOne(double x, int min, int max);
// value clamped to min..max, mapped linearly onto newMin..newMax (rounded with qRound), clamped
// there.
int transformToNewBounds(int value, int min, int max, int newMin, int newMax);
// The same without rounding.
double transformToNewBounds(double value, double min, double max, double newMin, double newMax);
// A displaced coordinate brought to a pixel of a side of size pixels: value truncated toward zero,
// then clamped to 0..size − 1; 0 for an empty side, and for NaN (infinities clamp).
int truncateIntoSide(float value, int size);

// --- Angles (degrees) and logarithm --------------------------------------------------------------

double toRadians(double degrees);
double sinAtAngle(double degrees);
double cosAtAngle(double degrees);
double asinInAngle(double x);
double acosInAngle(double x);
// ln(x) / ln(base); 0 when base is exactly 1.
double log(double x, double base);

// --- Colour interpolation and level stretches ----------------------------------------------------

// truncate((1 − f) × a + f × b).
int blendVal(int a, int b, double f);
// blendVal per red, green and blue (low 8 bits each); opaque whatever the alphas of a and b.
QRgb blend(QRgb a, QRgb b, double f);
// Red, green and blue stretched from low..high onto 0..255 as linearCorrectionOneChannel does, the
// width high − low taken as an unsigned number; opaque. The value 0 (alpha 0 too) when high equals
// low.
QRgb linearCorrection(QRgb color, unsigned high, unsigned low);
// The linear stretch of one channel: value clamped to low..high, mapped onto 0..255 as the
// truncation of (value − low) × (255.0 / (high − low)), the scale computed first in double (so
// high maps to 254 for some widths); 0 when high equals low, and for every value when low is
// above high.
unsigned char linearCorrectionOneChannel(
    unsigned char value, unsigned char high, unsigned char low);

// --- Gradient ------------------------------------------------------------------------------------

// One stop of a gradient: a linear-light colour at a place 0..100, with a secondary sort key (the
// gradient nodes pass the stop's index).
class ZEFGradientPoint
{
public:
    ZEFGradientPoint(const VAZevir::Color &color, int position, int orderKey);

    // By position, then by key.
    bool operator<(const ZEFGradientPoint &other) const;
    bool operator<(int v) const { return m_pos < v; }
    bool operator>(int v) const { return m_pos > v; }
    // Positions equal; colour and key are not compared.
    bool operator==(const ZEFGradientPoint &other) const { return m_pos == other.m_pos; }

    int pos() const { return m_pos; }
    // The colour re-encoded to 8-bit channels (exponent 0.45454544).
    QRgb color() const;

    VAZevir::Color m_color;
    int m_pos;
    int m_orderKey;
};

// A colour gradient: stops kept in stop order. A short-lived local value.
class ZEFGradient
{
public:
    ZEFGradient() = default;

    // Appends the stop and sorts the stops again.
    void addPoint(const ZEFGradientPoint &point);
    // The opaque colour at t (0 ≤ t < 100): the two stops around truncate(t), the scale taken as
    // a circle of length 100 below the first stop and above the last. 0 for a gradient without
    // stops; a wrap-around span of 0 gives the lower stop's colour.
    QRgb colorForPos(double t) const;

    QList<ZEFGradientPoint> m_points;
};

// --- HSY colour ----------------------------------------------------------------------------------

// A colour as hue (fraction of a turn, whole degrees when made from RGB), saturation and luma
// (weights 0.2125, 0.7154, 0.0721), in the improved HLS polar form.
class HSYColor
{
public:
    explicit HSYColor(QRgb rgb);
    HSYColor(double hue, double saturation, double brightness);

    // Alpha ignored.
    static HSYColor fromRgb(QRgb rgb);
    // Opaque; inputs and outputs clamped.
    static QRgb fromHSYNormalizedToOne(double hue, double saturation, double luma);
    // Hue 0..360 (above 360 counts as 360), saturation and luma 0..255.
    static QRgb fromHSYint(unsigned short hue, unsigned char saturation, unsigned char luma);

    // The matrix from (r, g, b) to (Y, C1, C2) and its inverse, used as general 3 × 3 matrices
    // (m11 .. m33); both ready on first use.
    static const QTransform &transformToHSY();
    static const QTransform &transformToRGB();

    QRgb toRgb() const;
    double hueF() const { return m_hue; }
    double saturationF() const { return m_saturation; }
    double brightnessF() const { return m_brightness; }
    unsigned short hue() const;
    unsigned char saturation() const;
    unsigned char brightness() const;
    bool operator==(const HSYColor &other) const;

    double m_hue;
    double m_saturation;
    double m_brightness;
};

// --- Histogram and levels table ------------------------------------------------------------------

// Counts of the values 0..255 of each channel; all 0 when made.
struct Histogram
{
    Histogram();

    int red[256];
    int green[256];
    int blue[256];
};

struct GammaLUT
{
    double exponent = 1.0;
    unsigned char table[256] = {};
};

// Fills lut: exponent 100 / (100 − |g|) for g < 0, 5 / (g + 5) for g > 0, 1 for 0 (g = gamma
// clamped to −100..100); entry i = qRound((d / 255)^exponent × 255) clamped, d the stretch of i
// from low..high onto 0..255 (scale first, truncated). Every entry 0 when high equals low.
void initGammaLUT(int high, int low, int gamma, GammaLUT &lut);

} // namespace LTZEFNodes
