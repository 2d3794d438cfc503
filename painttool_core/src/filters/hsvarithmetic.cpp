#include "filters/hsvarithmetic.h"

#include <algorithm>

namespace HsvArithmetic {

namespace {

// QColor keeps 16 bits per component (an 8-bit value v as v * 0x101) and reads 8 bits back
// rounded, x * 255 / 65535 to the nearest.
constexpr double Full16 = 65535.0;

inline int to8(int x)
{
    const unsigned rounded = unsigned(x) + 128u;
    return int((rounded - (rounded >> 8)) >> 8);
}

// The place of v, p, q and t in red, green and blue per sector of 60 degrees.
constexpr quint8 SectorOrder[6][3]
    = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};

// What the conversions read per 8-bit value, made once with the conversions' own arithmetic so
// that looking it up gives the same doubles and bytes: the fraction of a component (v * 0x101 /
// 65535), the saturation byte of a maximum and a minimum, the hue sector of whole degrees (360
// degrees read as 0) and the byte a value reads back as.
struct HsvTables
{
    double fraction[256];
    quint8 saturation[256][256]; // [maximum][minimum], maximum above minimum
    double sector[360];
    quint8 valueByte[256];

    HsvTables()
    {
        for (int v = 0; v < 256; ++v)
            fraction[v] = (v * 0x101) / Full16;
        for (int max = 0; max < 256; ++max) {
            for (int min = 0; min < 256; ++min) {
                const double delta = fraction[max] - fraction[min];
                saturation[max][min]
                    = max > min ? quint8(to8(qRound((delta / fraction[max]) * Full16))) : 0;
            }
        }
        for (int hue = 0; hue < 360; ++hue) {
            const int hue16 = hue * 100;
            sector[hue] = hue16 == 36000 ? 0 : hue16 / 6000.0;
        }
        for (int v8 = 0; v8 < 256; ++v8)
            valueByte[v8] = quint8(to8(qRound(fraction[v8] * Full16)));
    }
};

const HsvTables &hsvTables()
{
    static const HsvTables tables;
    return tables;
}

} // namespace

Hsv toHsv(int red8, int green8, int blue8)
{
    const HsvTables &tables = hsvTables();
    const int max8 = std::max(std::max(red8, green8), blue8);
    const int min8 = std::min(std::min(red8, green8), blue8);
    Hsv result;
    // The 16-bit value is max8 * 0x101 exactly, which reads back as max8.
    result.value = max8;
    // Components are multiples of 1/255, so the fuzzy comparisons of the colour class are exact.
    if (max8 == min8) {
        result.hue = -1;
        result.saturation = 0;
        return result;
    }
    result.saturation = tables.saturation[max8][min8];
    const double r = tables.fraction[red8];
    const double g = tables.fraction[green8];
    const double b = tables.fraction[blue8];
    const double delta = tables.fraction[max8] - tables.fraction[min8];
    // Red, green or blue the largest: sector 0, 2 or 4 plus the difference of the two others
    // over delta. Chosen without branches (random hues would mispredict them); adding 0.0 to the
    // quotient and to a hue that is not negative changes no bit.
    const bool redLargest = red8 == max8;
    const bool greenLargest = !redLargest && green8 == max8;
    const double first = redLargest ? g : (greenLargest ? b : r);
    const double second = redLargest ? b : (greenLargest ? r : g);
    const double sector = redLargest ? 0.0 : (greenLargest ? 2.0 : 4.0);
    double hue = (sector + (first - second) / delta) * 60.0;
    hue += hue < 0.0 ? 360.0 : 0.0;
    result.hue = qRound(hue * 100) / 100;
    return result;
}

int saturation(int maximum, int minimum)
{
    return hsvTables().saturation[maximum][minimum];
}

QRgb fromHsv(int hueDegrees, int saturation8, int value8, int alpha8)
{
    if (saturation8 == 0 || hueDegrees == -1)
        return qRgba(value8, value8, value8, alpha8);
    const HsvTables &tables = hsvTables();
    const double h = tables.sector[hueDegrees % 360];
    const double s = tables.fraction[saturation8];
    const double v = tables.fraction[value8];
    const int i = int(h);
    const double f = h - i;
    // All of v, p, q and t, placed by the sector without branches.
    const int values[4] = {tables.valueByte[value8], to8(qRound(v * (1.0 - s) * Full16)),
        to8(qRound(v * (1.0 - (s * f)) * Full16)),
        to8(qRound(v * (1.0 - (s * (1.0 - f))) * Full16))};
    const quint8 *order = SectorOrder[i];
    return qRgba(values[order[0]], values[order[1]], values[order[2]], alpha8);
}

} // namespace HsvArithmetic
