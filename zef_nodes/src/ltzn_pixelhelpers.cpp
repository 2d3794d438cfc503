/*
 * Does the arithmetic behind the effect nodes' pixels, with the larger operations built from the
 * small ones. A gradient lookup picks two stops and mixes them through blend and blendVal. The HSY
 * conversion multiplies by a matrix, turns the two chroma values into an angle with the degree
 * functions, and uses the range maps to go between fractions and whole degrees or bytes. The
 * levels table follows the same clamp, scale and truncate steps as the linear stretches, then
 * applies a power.
 */
#include "ltzn_pixelhelpers.h"

#include <QColor>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace LTZEFNodes {

namespace {

constexpr double Pi = 3.141592653589793;
// Linear-light colours are re-encoded to 8-bit channels with this exponent (1 / 2.2 in float).
constexpr float EncodeExponent = 0.45454544f;

} // namespace

// --- Range maps ----------------------------------------------------------------------------------

double transformToRealOne(int value, int min, int max)
{
    if (max <= min)
        return 0.0;
    // The clamp comes first, so the fraction stays within 0..1: 90 in 0..360 gives 0.25, and 400
    // counts as 360 and gives 1.
    return double(qBound(min, value, max) - min) / double(max - min);
}

int transformFromRealOne(double x, int min, int max)
{
    const double clamped = qBound(0.0, x, 1.0);
    // Rounds before min is added: 0.5 on 0..255 is 127.5, which becomes 128.
    const int n = qRound(clamped * (max - min)) + min;
    return qBound(min, n, max);
}

// Values between −1 and 0 truncate to 0, so the first test can turn away everything at or below
// −1. It is written as a negated comparison because NaN fails every comparison and so lands there
// too.
int truncateIntoSide(float value, int size)
{
    // Comparing before converting keeps the conversion defined; inside the range it is the plain
    // truncation toward zero.
    if (size <= 0 || !(value > -1.0f))
        return 0;
    if (value >= float(size))
        return size - 1;
    // The clamp still matters here: float(size) can round a large size upwards, so a value below
    // it may still truncate to size or more.
    return qBound(0, int(value), size - 1);
}

// max must differ from min, since the scale divides by their difference. Example: 5 in 0..10 onto
// 0..255 has scale 25.5, gives 127.5 and rounds to 128.
int transformToNewBounds(int value, int min, int max, int newMin, int newMax)
{
    const int v = qBound(min, value, max);
    const double scale = double(newMax - newMin) / double(max - min);
    const int n = qRound((v - min) * scale) + newMin;
    return qBound(newMin, n, newMax);
}

double transformToNewBounds(double value, double min, double max, double newMin, double newMax)
{
    const double v = qBound(min, value, max);
    const double scale = (newMax - newMin) / (max - min);
    const double r = (v - min) * scale + newMin;
    return qBound(newMin, r, newMax);
}

// --- Angles and logarithm ------------------------------------------------------------------------

double toRadians(double degrees)
{
    return degrees * Pi / 180.0;
}

double sinAtAngle(double degrees)
{
    return std::sin(degrees * Pi / 180.0);
}

double cosAtAngle(double degrees)
{
    return std::cos(degrees * Pi / 180.0);
}

double asinInAngle(double x)
{
    return std::asin(x) * 180.0 / Pi;
}

double acosInAngle(double x)
{
    return std::acos(x) * 180.0 / Pi;
}

// Inside this namespace a plain log finds this two-argument function, so the natural logarithm
// needs its std:: prefix.
double log(double x, double base)
{
    // ln(1) is 0, so base 1 would divide by zero.
    if (base == 1.0)
        return 0.0;
    return std::log(x) / std::log(base);
}

// --- Colour interpolation and level stretches ----------------------------------------------------

int blendVal(int a, int b, double f)
{
    // The fraction is cut off, not rounded: 10 and 20 at 0.25 give 12.5, so 12.
    return static_cast<int>((1.0 - f) * a + f * b);
}

// Expects f within 0..1. Beyond that the mask wraps a channel instead of clamping it: 100 and 200
// at f = 2 give 300, which becomes 44.
QRgb blend(QRgb a, QRgb b, double f)
{
    return qRgb(blendVal(qRed(a), qRed(b), f) & 0xff, blendVal(qGreen(a), qGreen(b), f) & 0xff,
        blendVal(qBlue(a), qBlue(b), f) & 0xff);
}

QRgb linearCorrection(QRgb color, unsigned high, unsigned low)
{
    if (high == low)
        return 0;
    const double scale = 255.0 / double(high - low);
    // Example: low 50 and high 150 make the scale 2.55, so 100 becomes 127. With low above high
    // the unsigned width wraps to a huge number, but qBound then yields low, so v − low is 0 and
    // so is the channel.
    const auto channel = [scale, high, low](int value) {
        const unsigned v = qBound(low, unsigned(value), high);
        return static_cast<int>(static_cast<long long>((v - low) * scale) & 0xff);
    };
    return qRgb(channel(qRed(color)), channel(qGreen(color)), channel(qBlue(color)));
}

unsigned char linearCorrectionOneChannel(unsigned char value, unsigned char high, unsigned char low)
{
    if (high == low)
        return 0;
    const double scale = 255.0 / (int(high) - int(low));
    // qBound gives low when the bounds cross, which maps to 0.
    const int clamped = qBound(int(low), int(value), int(high));
    return static_cast<unsigned char>(static_cast<int>((clamped - int(low)) * scale) & 0xff);
}

// --- Gradient ------------------------------------------------------------------------------------

ZEFGradientPoint::ZEFGradientPoint(const VAZevir::Color &color, int position, int orderKey)
    : m_color(color)
    , m_pos(position)
    , m_orderKey(orderKey)
{ }

bool ZEFGradientPoint::operator<(const ZEFGradientPoint &other) const
{
    // The key settles the order of stops at one position; std::sort is not stable and could
    // otherwise swap them.
    return m_pos < other.m_pos || (m_pos == other.m_pos && m_orderKey < other.m_orderKey);
}

QRgb ZEFGradientPoint::color() const
{
    return m_color.toQRgb(EncodeExponent);
}

void ZEFGradient::addPoint(const ZEFGradientPoint &point)
{
    m_points.append(point);
    // colorForPos searches on the assumption that the stops are sorted, so code that changes
    // m_points directly must restore this order.
    std::sort(m_points.begin(), m_points.end());
}

QRgb ZEFGradient::colorForPos(double t) const
{
    const int count = m_points.size();
    if (count == 0)
        return 0;
    // The search uses whole positions, while the mixing below uses the full t. upper ends at the
    // first stop beyond k; of several stops at one position the last becomes the lower one, which
    // makes a hard edge there.
    const int k = static_cast<int>(t);
    int upper = 0;
    while (upper < count && m_points.at(upper).m_pos <= k)
        ++upper;
    int lower;
    if (upper == count) {
        lower = count - 1;
        upper = 0;
    } else {
        lower = upper == 0 ? count - 1 : upper - 1;
    }
    const ZEFGradientPoint &low = m_points.at(lower);
    const ZEFGradientPoint &high = m_points.at(upper);
    double f = 0.0;
    // Here the upper stop lies beyond k and the lower one does not, so the divisor is at least 1.
    // With stops at 20 and 80, t = 50 gives 30 / 60 = 0.5.
    if (lower < upper) {
        f = (t - low.m_pos) / double(high.m_pos - low.m_pos);
    } else {
        // Wrapped around the end of the scale, a circle of length 100.
        const int span = (100 - low.m_pos) + high.m_pos;
        // With stops at 20 and 80 the span is 40: t = 90 gives 10 / 40 = 0.25, and t = 10 counts
        // as 110 and gives 30 / 40 = 0.75. The span is 0 when the last stop is at 100 and the
        // first at 0.
        if (span != 0)
            f = (t >= low.m_pos ? t - low.m_pos : t + 100 - low.m_pos) / double(span);
    }
    return blend(low.color(), high.color(), f);
}

// --- HSY colour ----------------------------------------------------------------------------------

const QTransform &HSYColor::transformToHSY()
{
    // The first row's weights add up to 1 and the other rows' to 0, so a grey keeps its value as
    // luma and has no chroma.
    static const QTransform matrix = [] {
        const double h = std::sqrt(3.0) / 2.0;
        return QTransform(0.2125, 0.7154, 0.0721, 1.0, -0.5, -0.5, 0.0, -h, h);
    }();
    return matrix;
}

const QTransform &HSYColor::transformToRGB()
{
    static const QTransform matrix = transformToHSY().inverted();
    return matrix;
}

HSYColor::HSYColor(QRgb rgb)
    : HSYColor(fromRgb(rgb))
{ }

HSYColor::HSYColor(double hue, double saturation, double brightness)
    : m_hue(hue)
    , m_saturation(saturation)
    , m_brightness(brightness)
{ }

HSYColor HSYColor::fromRgb(QRgb rgb)
{
    const QColor colour(rgb);
    const double r = colour.redF();
    const double g = colour.greenF();
    const double b = colour.blueF();
    // The products are written out because QTransform's own map would treat the matrix as a
    // projection of a 2D point.
    const QTransform &m = transformToHSY();
    const double y = m.m11() * r + m.m12() * g + m.m13() * b;
    const double c1 = m.m21() * r + m.m22() * g + m.m23() * b;
    const double c2 = m.m31() * r + m.m32() * g + m.m33() * b;
    const double c = std::sqrt(c1 * c1 + c2 * c2);
    double hue = 0.0;
    if (c != 0.0) {
        // Rounding can push the quotient just past ±1, where acos gives NaN. acos covers only
        // 0..180 degrees, so the sign of c2 picks the half: green has c2 below 0 and gets 120,
        // blue has it above 0 and gets 240.
        const double angle = acosInAngle(qBound(-1.0, c1 / c, 1.0));
        hue = c2 <= 0.0 ? angle : 360.0 - angle;
    }
    // Folds the hue into one sixth of the circle, where the largest possible chroma follows a
    // single sine formula. Pure red (hue 0) and pure green (hue 120, folded to 60) both come out
    // with saturation 1.
    double sector = hue;
    while (sector > 60.0)
        sector -= 60.0;
    const double saturation = (2.0 * c * sinAtAngle(120.0 - sector)) / std::sqrt(3.0);
    return HSYColor(transformToRealOne(static_cast<int>(hue), 0, 360), saturation, y);
}

QRgb HSYColor::fromHSYNormalizedToOne(double hue, double saturation, double luma)
{
    const double h = transformFromRealOne(hue, 0, 360);
    double sector = h;
    while (sector > 60.0)
        sector -= 60.0;
    // Undoes the saturation formula of fromRgb. The folded angle keeps the sine's argument within
    // 60..120 degrees, so the divisor cannot be 0.
    const double c = saturation * std::sqrt(3.0) / (2.0 * sinAtAngle(120.0 - sector));
    const double c1 = c * cosAtAngle(h);
    // The max guards the root against a tiny negative difference from rounding. The root loses the
    // sign, which the next step restores by fromRgb's rule: negative up to 180 degrees.
    double c2 = std::sqrt(std::max(0.0, c * c - c1 * c1));
    if (h >= 0.0 && h <= 180.0)
        c2 = -c2;
    const QTransform &m = transformToRGB();
    const double r = qBound(0.0, m.m11() * luma + m.m12() * c1 + m.m13() * c2, 1.0);
    const double g = qBound(0.0, m.m21() * luma + m.m22() * c1 + m.m23() * c2, 1.0);
    const double b = qBound(0.0, m.m31() * luma + m.m32() * c1 + m.m33() * c2, 1.0);
    QColor colour;
    colour.setRgbF(r, g, b, 1.0);
    return colour.rgb();
}

QRgb HSYColor::fromHSYint(unsigned short hue, unsigned char saturation, unsigned char luma)
{
    return fromHSYNormalizedToOne(transformToRealOne(hue, 0, 360),
        transformToRealOne(saturation, 0, 255), transformToRealOne(luma, 0, 255));
}

QRgb HSYColor::toRgb() const
{
    return fromHSYNormalizedToOne(m_hue, m_saturation, m_brightness);
}

unsigned short HSYColor::hue() const
{
    // A full turn gives 360, not 0; toRgb accepts both.
    return static_cast<unsigned short>(transformFromRealOne(m_hue, 0, 360));
}

unsigned char HSYColor::saturation() const
{
    return static_cast<unsigned char>(transformFromRealOne(m_saturation, 0, 255));
}

unsigned char HSYColor::brightness() const
{
    return static_cast<unsigned char>(transformFromRealOne(m_brightness, 0, 255));
}

bool HSYColor::operator==(const HSYColor &other) const
{
    // Compares the doubles exactly, so colours that convert to the same RGB value may still differ
    // here.
    return m_hue == other.m_hue && m_saturation == other.m_saturation
        && m_brightness == other.m_brightness;
}

// --- Histogram and levels table ------------------------------------------------------------------

Histogram::Histogram()
{
    std::fill(std::begin(red), std::end(red), 0);
    std::fill(std::begin(green), std::end(green), 0);
    std::fill(std::begin(blue), std::end(blue), 0);
}

void initGammaLUT(int high, int low, int gamma, GammaLUT &lut)
{
    const int g = qBound(-100, gamma, 100);
    if (g == -100)
        lut.exponent = std::numeric_limits<double>::infinity();
    else if (g < 0)
        lut.exponent = 100.0 / (100 - std::abs(g));
    else if (g > 0)
        lut.exponent = 5.0 / (g + 5);
    else
        lut.exponent = 1.0;
    // The exponent is already set at this point, so it is valid even when the table is flat.
    if (high == low) {
        std::fill(std::begin(lut.table), std::end(lut.table), 0);
        return;
    }
    const double scale = 255.0 / (high - low);
    for (int i = 0; i < 256; ++i) {
        const int v = qBound(low, i, high);
        const int d = static_cast<int>((v - low) * scale);
        // Gamma −50 means exponent 2 and darkens: d = 128 gives 64. Gamma 5 means exponent 0.5 and
        // brightens: d = 64 gives 128.
        const int out = qRound(std::pow(d / 255.0, lut.exponent) * 255.0);
        lut.table[i] = static_cast<unsigned char>(qBound(0, out, 255));
    }
}

} // namespace LTZEFNodes
