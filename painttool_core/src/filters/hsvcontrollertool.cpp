#include "filters/hsvcontrollertool.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using FactorAdjustment::boundedChannel;

// QColor keeps 16 bits per component (an 8-bit value v as v * 0x101) and reads 8 bits back
// rounded, x * 255 / 65535 to the nearest.
constexpr double Full16 = 65535.0;

inline int to8(int x)
{
    const unsigned rounded = unsigned(x) + 128u;
    return int((rounded - (rounded >> 8)) >> 8);
}

struct Hsv
{
    int hue; // whole degrees 0 to 359 (360 may come out of rounding), -1 for a grey
    int saturation;
    int value;
};

// The place of v, p, q and t in red, green and blue per sector of 60 degrees.
constexpr quint8 SectorOrder[6][3]
    = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};

// What the conversions read per 8-bit value, made once with the conversions' own arithmetic so
// that looking it up gives the same doubles and bytes: the fraction of a component (v * 0x101 /
// 65535), the saturation byte of a maximum and a minimum, the hue sector of whole degrees, its
// whole part and the rest (int(h) and h - int(h), 360 degrees read as 0) and the byte a value
// reads back as; and per sector the shift that places each of v, p, q and t in its component of
// a packed colour (16 red, 8 green, 0 blue, 32 for the one not used: shifted out of 32 bits).
struct HsvTables
{
    double fraction[256];
    quint8 saturation[256][256]; // [maximum][minimum], maximum above minimum
    double sector[360];
    int sectorWhole[361];
    double sectorRest[361];
    quint8 valueByte[256];
    quint8 placeShift[6][4];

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
        for (int hue = 0; hue <= 360; ++hue) {
            const double h = sector[hue % 360];
            sectorWhole[hue] = int(h);
            sectorRest[hue] = h - sectorWhole[hue];
        }
        for (int v8 = 0; v8 < 256; ++v8)
            valueByte[v8] = quint8(to8(qRound(fraction[v8] * Full16)));
        for (int sector = 0; sector < 6; ++sector) {
            std::fill(std::begin(placeShift[sector]), std::end(placeShift[sector]), quint8(32));
            for (int component = 0; component < 3; ++component)
                placeShift[sector][SectorOrder[sector][component]] = quint8(16 - 8 * component);
        }
    }
};

const HsvTables &hsvTables()
{
    static const HsvTables tables;
    return tables;
}

// An 8-bit colour's hue, saturation and value as QColor's toHsv and getHsv give them.
inline Hsv toHsv(const HsvTables &tables, int red8, int green8, int blue8)
{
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

// The 8-bit colour of whole-number hue, saturation and value as QColor's setHsv and rgb give it.
inline QRgb fromHsv(
    const HsvTables &tables, int hueDegrees, int saturation8, int value8, int alpha8)
{
    if (saturation8 == 0 || hueDegrees == -1)
        return qRgba(value8, value8, value8, alpha8);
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

#if defined(__SSE2__)
// The integer part of toHsv for four pixels, lane k the pixel k's: the largest and the smallest
// component, the two components of the hue's difference, the sector (0, 1 or 2 for red, green
// or blue the largest, red winning ties, then green) and the components of the delta (255 and 0
// for a grey, so that its thrown-away lane divides by 1).
struct HueInputs
{
    alignas(16) int max8[4];
    alignas(16) int min8[4];
    alignas(16) int first8[4];
    alignas(16) int second8[4];
    alignas(16) int sector[4];
    alignas(16) int deltaMax8[4];
    alignas(16) int deltaMin8[4];
};

inline void hueInputs(const QRgb *in, HueInputs &inputs)
{
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    const __m128i byte = _mm_set1_epi32(0xff);
    const __m128i red = _mm_and_si128(_mm_srli_epi32(pixels, 16), byte);
    const __m128i green = _mm_and_si128(_mm_srli_epi32(pixels, 8), byte);
    const __m128i blue = _mm_and_si128(pixels, byte);
    // The components are below 256: the 16-bit comparisons order the 32-bit lanes.
    const __m128i max8 = _mm_max_epi16(_mm_max_epi16(red, green), blue);
    const __m128i min8 = _mm_min_epi16(_mm_min_epi16(red, green), blue);
    const __m128i redLargest = _mm_cmpeq_epi32(red, max8);
    const __m128i greenLargest = _mm_andnot_si128(redLargest, _mm_cmpeq_epi32(green, max8));
    const __m128i blueLargest
        = _mm_andnot_si128(_mm_or_si128(redLargest, greenLargest), _mm_set1_epi32(-1));
    const auto pick = [&](__m128i ifRed, __m128i ifGreen, __m128i ifBlue) {
        return _mm_or_si128(
            _mm_or_si128(_mm_and_si128(redLargest, ifRed), _mm_and_si128(greenLargest, ifGreen)),
            _mm_and_si128(blueLargest, ifBlue));
    };
    const __m128i grey = _mm_cmpeq_epi32(max8, min8);
    _mm_store_si128(reinterpret_cast<__m128i *>(inputs.max8), max8);
    _mm_store_si128(reinterpret_cast<__m128i *>(inputs.min8), min8);
    _mm_store_si128(reinterpret_cast<__m128i *>(inputs.first8), pick(green, blue, red));
    _mm_store_si128(reinterpret_cast<__m128i *>(inputs.second8), pick(blue, red, green));
    _mm_store_si128(reinterpret_cast<__m128i *>(inputs.sector),
        pick(_mm_setzero_si128(), _mm_set1_epi32(1), _mm_set1_epi32(2)));
    _mm_store_si128(reinterpret_cast<__m128i *>(inputs.deltaMax8),
        _mm_or_si128(_mm_andnot_si128(grey, max8), _mm_and_si128(grey, byte)));
    _mm_store_si128(reinterpret_cast<__m128i *>(inputs.deltaMin8), _mm_andnot_si128(grey, min8));
}

// toHsv, the new saturation and value, and fromHsv for the two pixels from lane `at` of the
// inputs on. Why the bytes are those of the scalar functions: every double is made by the same
// IEEE operations on the same operands in the same order, only two at a time in the lanes of an
// SSE2 register (SSE2 adds, subtracts, multiplies and divides round exactly as scalar double
// arithmetic does, and the file is built without contraction to fused multiply-add); qRound of a
// number that is not negative is int(x + 0.5), which the truncating conversion gives; the integer
// steps are the scalar ones. A grey (or a new saturation of 0) is made from its value alone, as
// fromHsv does; its lane is computed with a harmless delta of 1 and thrown away. The two pixels
// come back in the low half of a register, the first in lane 0: made in registers, so that the
// caller's four-pixel register is not read back from two narrower stores (which stalls).
Q_ALWAYS_INLINE __m128i changeTwo(const HsvTables &tables, const quint8 *newSaturation,
    const quint8 *newValue, const HueInputs &inputs, int at, const QRgb *in)
{
    static constexpr double SectorStart[3] = {0.0, 2.0, 4.0};
    const int *max8 = inputs.max8 + at;
    const int *min8 = inputs.min8 + at;
    const int *first8 = inputs.first8 + at;
    const int *second8 = inputs.second8 + at;
    const int *sector = inputs.sector + at;
    const int *deltaMax8 = inputs.deltaMax8 + at;
    const int *deltaMin8 = inputs.deltaMin8 + at;
    // Two table doubles in the lanes of one register (lane 0 the first pixel's).
    const auto lanes = [](const double *table, const int *index) {
        return _mm_set_pd(table[index[1]], table[index[0]]);
    };
    // (sector + (first - second) / delta) * 60, plus 360 when negative, then qRound(hue * 100).
    const __m128d delta
        = _mm_sub_pd(lanes(tables.fraction, deltaMax8), lanes(tables.fraction, deltaMin8));
    __m128d hue = _mm_div_pd(
        _mm_sub_pd(lanes(tables.fraction, first8), lanes(tables.fraction, second8)), delta);
    hue = _mm_mul_pd(_mm_add_pd(lanes(SectorStart, sector), hue), _mm_set1_pd(60.0));
    hue = _mm_add_pd(hue, _mm_and_pd(_mm_cmplt_pd(hue, _mm_setzero_pd()), _mm_set1_pd(360.0)));
    const __m128i hue100
        = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(hue, _mm_set1_pd(100.0)), _mm_set1_pd(0.5)));
    const int hundredths[2]
        = {_mm_cvtsi128_si32(hue100), _mm_cvtsi128_si32(_mm_srli_si128(hue100, 4))};

    int saturation8[2];
    int value8[2];
    int hueDegrees[2];
    bool greyOut[2];
    for (int k = 0; k < 2; ++k) {
        saturation8[k] = newSaturation[tables.saturation[max8[k]][min8[k]]];
        value8[k] = newValue[max8[k]];
        greyOut[k] = saturation8[k] == 0 || max8[k] == min8[k];
        hueDegrees[k] = greyOut[k] ? 0 : hundredths[k] / 100;
    }
    // v * (1 - s), v * (1 - s * f) and v * (1 - s * (1 - f)), each times 65535 and rounded.
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d s = lanes(tables.fraction, saturation8);
    const __m128d v = lanes(tables.fraction, value8);
    const __m128d f = lanes(tables.sectorRest, hueDegrees);
    const auto rounded16 = [](__m128d x) {
        return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(Full16)), _mm_set1_pd(0.5)));
    };
    const __m128i p = rounded16(_mm_mul_pd(v, _mm_sub_pd(one, s)));
    const __m128i q = rounded16(_mm_mul_pd(v, _mm_sub_pd(one, _mm_mul_pd(s, f))));
    const __m128i t = rounded16(_mm_mul_pd(v, _mm_sub_pd(one, _mm_mul_pd(s, _mm_sub_pd(one, f)))));
    const int p16[2] = {_mm_cvtsi128_si32(p), _mm_cvtsi128_si32(_mm_srli_si128(p, 4))};
    const int q16[2] = {_mm_cvtsi128_si32(q), _mm_cvtsi128_si32(_mm_srli_si128(q, 4))};
    const int t16[2] = {_mm_cvtsi128_si32(t), _mm_cvtsi128_si32(_mm_srli_si128(t, 4))};
    QRgb out[2];
    for (int k = 0; k < 2; ++k) {
        const int alpha8 = qAlpha(in[k]);
        if (greyOut[k]) {
            out[k] = qRgba(value8[k], value8[k], value8[k], alpha8);
            continue;
        }
        // The colour of SectorOrder put together by shifts: no array indexed per pixel.
        const quint8 *shift = tables.placeShift[tables.sectorWhole[hueDegrees[k]]];
        const quint64 placed = (quint64(tables.valueByte[value8[k]]) << shift[0])
            | (quint64(to8(p16[k])) << shift[1]) | (quint64(to8(q16[k])) << shift[2])
            | (quint64(to8(t16[k])) << shift[3]);
        out[k] = (quint32(alpha8) << 24) | quint32(placed);
    }
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(out[0])), _mm_cvtsi32_si128(int(out[1])));
}
#endif

// Luminance weights times 1000: 1000 L = 299 R + 587 G + 114 B, an integer.
inline std::int64_t luminanceTimes1000(QRgb pixel)
{
    return 299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel);
}

inline double luminance(QRgb pixel)
{
    return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
}

// A bounded channel of a sum that is known to lie well inside int's range.
inline int boundedNear(double value)
{
    const int truncated = int(value);
    return truncated < 0 ? 0 : (truncated > 255 ? 255 : truncated);
}

// The pixel's components moved by (luminance - mean) * k - (luminance - mean), each truncated
// toward zero and bounded; alpha kept.
inline QRgb shifted(QRgb pixel, double k, double mean)
{
    const double d = luminance(pixel) - mean;
    const double shift = d * k - d;
    // |d| is at most 255: for a moderate k every sum stays far inside int's range.
    if (std::abs(k) <= 1.0e6) {
        return qRgba(boundedNear(qRed(pixel) + shift), boundedNear(qGreen(pixel) + shift),
            boundedNear(qBlue(pixel) + shift), qAlpha(pixel));
    }
    return qRgba(boundedChannel(qRed(pixel) + shift), boundedChannel(qGreen(pixel) + shift),
        boundedChannel(qBlue(pixel) + shift), qAlpha(pixel));
}

#if defined(__SSE2__)
// shifted for two pixels at once, for a k of at most 1e6 in size: the luminance, d * k - d and the
// sums with the components are the same IEEE operations in the same order on two lanes, the
// truncating conversion is int(), and the two saturating packs bound to 0 to 255 as boundedNear
// does. Black pixels stay as they are.
inline void shiftedTwo(const QRgb *in, QRgb *out, double k, double mean)
{
    const __m128i zero = _mm_setzero_si128();
    // Memory order B, G, R, A of each pixel, widened to 32 bits.
    const __m128i words
        = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(in)), zero);
    const __m128i first = _mm_unpacklo_epi16(words, zero);
    const __m128i second = _mm_unpackhi_epi16(words, zero);
    const __m128i blueGreen = _mm_unpacklo_epi32(first, second); // B0 B1 G0 G1
    const __m128i redAlpha = _mm_unpackhi_epi32(first, second); // R0 R1 A0 A1
    const __m128d red = _mm_cvtepi32_pd(redAlpha);
    const __m128d green = _mm_cvtepi32_pd(_mm_srli_si128(blueGreen, 8));
    const __m128d blue = _mm_cvtepi32_pd(blueGreen);
    const __m128d luminance = _mm_add_pd(
        _mm_add_pd(_mm_mul_pd(_mm_set1_pd(0.299), red), _mm_mul_pd(_mm_set1_pd(0.587), green)),
        _mm_mul_pd(_mm_set1_pd(0.114), blue));
    const __m128d d = _mm_sub_pd(luminance, _mm_set1_pd(mean));
    const __m128d shift = _mm_sub_pd(_mm_mul_pd(d, _mm_set1_pd(k)), d);
    const __m128i newRed = _mm_cvttpd_epi32(_mm_add_pd(red, shift));
    const __m128i newGreen = _mm_cvttpd_epi32(_mm_add_pd(green, shift));
    const __m128i newBlue = _mm_cvttpd_epi32(_mm_add_pd(blue, shift));
    const __m128i bg = _mm_unpacklo_epi32(newBlue, newGreen); // B0 G0 B1 G1
    const __m128i ra = _mm_unpacklo_epi32(newRed, _mm_srli_si128(redAlpha, 8)); // R0 A0 R1 A1
    const __m128i packed = _mm_packus_epi16(
        _mm_packs_epi32(_mm_unpacklo_epi64(bg, ra), _mm_unpackhi_epi64(bg, ra)), zero);
    QRgb moved[2];
    _mm_storel_epi64(reinterpret_cast<__m128i *>(moved), packed);
    for (int i = 0; i < 2; ++i)
        out[i] = luminanceTimes1000(in[i]) == 0 ? in[i] : moved[i];
}
#endif

// shifted for a line of ARGB32 pixels (black ones kept), two at a time where that is exact.
inline void shiftLine(const QRgb *in, QRgb *out, int width, double k, double mean)
{
    int x = 0;
#if defined(__SSE2__)
    if (std::abs(k) <= 1.0e6) {
        for (; x + 1 < width; x += 2)
            shiftedTwo(in + x, out + x, k, mean);
    }
#endif
    for (; x < width; ++x)
        out[x] = luminanceTimes1000(in[x]) == 0 ? in[x] : shifted(in[x], k, mean);
}

#if defined(__SSE2__)
// Sums of luminanceTimes1000 and counts of the pixels where it is not 0, four pixels at a time:
// one multiply-add of 16-bit lanes gives the same integers, summed in 64-bit lanes.
struct LuminanceLanes
{
    __m128i sum = _mm_setzero_si128();
    __m128i zeros = _mm_setzero_si128(); // 32-bit lanes, at most a quarter of a line each
    int pixels = 0;

    void add(__m128i four)
    {
        const __m128i zero = _mm_setzero_si128();
        // Memory order B, G, R, A: B 114 + G 587 and R 299 + A 0 per pixel.
        const __m128i weights = _mm_set_epi16(0, 299, 587, 114, 0, 299, 587, 114);
        const __m128 low = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(four, zero), weights));
        const __m128 high
            = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(four, zero), weights));
        const __m128i luminance
            = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))),
                _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))));
        sum = _mm_add_epi64(sum, _mm_unpacklo_epi32(luminance, zero));
        sum = _mm_add_epi64(sum, _mm_unpackhi_epi32(luminance, zero));
        zeros = _mm_sub_epi32(zeros, _mm_cmpeq_epi32(luminance, zero));
        pixels += 4;
    }

    void addTo(qint64 &totalSum, qint64 &totalCount) const
    {
        alignas(16) qint64 sums[2];
        alignas(16) qint32 zeroCounts[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(sums), sum);
        _mm_store_si128(reinterpret_cast<__m128i *>(zeroCounts), zeros);
        totalSum += sums[0] + sums[1];
        totalCount
            += pixels - (qint64(zeroCounts[0]) + zeroCounts[1] + zeroCounts[2] + zeroCounts[3]);
    }
};
#endif

// qPremultiply for a line. Four pixels at a time in 16-bit SSE2 lanes, per component
// (c * a + ((c * a) >> 8) + 0x80) >> 8: the same value as Qt's packed arithmetic, whose sums
// (at most 65407) never carry into the next component; alpha kept.
inline void premultiplyLine(QRgb *line, int width)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    const auto premultiplied = [](__m128i components) {
        // Each pixel's alpha in its four lanes.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(components, 0xff), 0xff);
        const __m128i t = _mm_mullo_epi16(components, a);
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
    };
    for (; x + 3 < width; x += 4) {
        auto *at = reinterpret_cast<__m128i *>(line + x);
        const __m128i pixels = _mm_loadu_si128(at);
        const __m128i colour = _mm_packus_epi16(premultiplied(_mm_unpacklo_epi8(pixels, zero)),
            premultiplied(_mm_unpackhi_epi8(pixels, zero)));
        _mm_storeu_si128(
            at, _mm_or_si128(_mm_andnot_si128(alpha, colour), _mm_and_si128(alpha, pixels)));
    }
#endif
    for (; x < width; ++x)
        line[x] = qPremultiply(line[x]);
}

} // namespace

CalcHSVImage::CalcHSVImage(QObject *parent)
    : AdjustmentComputation(parent)
{
    qRegisterMetaType<HSVValues>("HSVValues");
}

QImage CalcHSVImage::calcImage(const QImage &source, const HSVValues &f, Filters::TYPE_CHANGE mode)
{
    if (source.isNull())
        return QImage();
    QImage result = source.copy();
    saturationAndValue(result, f, mode, nullptr, nullptr);
    return result;
}

void CalcHSVImage::saturationAndValue(QImage &result, const HSVValues &f, Filters::TYPE_CHANGE mode,
    LuminanceSum *luminanceSum, QImage *premultiplied)
{
    const bool direct = result.format() == QImage::Format_ARGB32;
    const int width = result.width();
    const int height = result.height();
    const bool add = mode != Filters::MULTIPLY;
    const HsvTables &tables = hsvTables();
    // The new saturation and value depend on the old one alone.
    quint8 newSaturation[256];
    quint8 newValue[256];
    for (int v = 0; v < 256; ++v) {
        newSaturation[v] = quint8(boundedChannel(add ? v + f.saturation : v * f.saturation));
        newValue[v] = quint8(boundedChannel(add ? v + f.value : v * f.value));
    }
    // Each pixel alone: rows in any order give the same image.
    for (int y = 0; y < height; ++y) {
        if (stopRequested.load(std::memory_order_relaxed))
            break;
        QRgb *line = direct ? reinterpret_cast<QRgb *>(result.scanLine(y)) : nullptr;
        // May be the line itself: every pixel is read before it is written.
        QRgb *out = premultiplied ? reinterpret_cast<QRgb *>(premultiplied->scanLine(y)) : nullptr;
        const auto store = [&](int x, QRgb changed) {
            if (luminanceSum) {
                const std::int64_t weighted = luminanceTimes1000(changed);
                luminanceSum->sum += weighted;
                luminanceSum->count += weighted != 0 ? 1 : 0;
            }
            if (out)
                out[x] = changed;
            else if (direct)
                line[x] = changed;
            else
                result.setPixel(x, y, changed);
        };
        int x = 0;
#if defined(__SSE2__)
        if (direct) {
            HueInputs inputs;
            LuminanceLanes lanes;
            QRgb *target = out ? out : line;
            for (; x + 3 < width; x += 4) {
                hueInputs(line + x, inputs);
                const __m128i four = _mm_unpacklo_epi64(
                    changeTwo(tables, newSaturation, newValue, inputs, 0, line + x),
                    changeTwo(tables, newSaturation, newValue, inputs, 2, line + x + 2));
                if (luminanceSum)
                    lanes.add(four);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(target + x), four);
            }
            if (luminanceSum)
                lanes.addTo(luminanceSum->sum, luminanceSum->count);
        }
#endif
        for (; x < width; ++x) {
            const QRgb pixel = direct ? line[x] : result.pixel(x, y);
            const Hsv hsv = toHsv(tables, qRed(pixel), qGreen(pixel), qBlue(pixel));
            const int saturation = newSaturation[hsv.saturation];
            const int value = newValue[hsv.value];
            store(x, fromHsv(tables, hsv.hue, saturation, value, qAlpha(pixel)));
        }
        if (out)
            premultiplyLine(out, width);
    }
}

QImage CalcHSVImage::changeContrastImage(const QImage &source, double c)
{
    if (source.isNull())
        return QImage();
    QImage result = source.copy();
    contrast(result, c);
    return result;
}

void CalcHSVImage::contrast(QImage &result, double c)
{
    const double k = c / contrastScale + 1.0;
    const bool direct = result.format() == QImage::Format_ARGB32;
    const int width = result.width();
    const int height = result.height();
    auto pixelAt = [&](int x, int y) {
        return direct ? reinterpret_cast<const QRgb *>(result.constScanLine(y))[x]
                      : result.pixel(x, y);
    };
    // The mean luminance of the pixels that are not black, summed exactly.
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (int y = 0; y < height; ++y) {
        if (stopRequested.load(std::memory_order_relaxed))
            return;
        for (int x = 0; x < width; ++x) {
            const std::int64_t weighted = luminanceTimes1000(pixelAt(x, y));
            if (weighted != 0) {
                sum += weighted;
                ++count;
            }
        }
    }
    if (count == 0)
        return;
    const double mean = double(sum) / 1000.0 / double(count);
    for (int y = 0; y < height; ++y) {
        if (stopRequested.load(std::memory_order_relaxed))
            break;
        if (direct) {
            QRgb *line = reinterpret_cast<QRgb *>(result.scanLine(y));
            shiftLine(line, line, width, k, mean);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = result.pixel(x, y);
            if (luminanceTimes1000(pixel) != 0)
                result.setPixel(x, y, shifted(pixel, k, mean));
        }
    }
}

QImage CalcHSVImage::compute(const QImage &image, const HSVValues &f, Filters::TYPE_CHANGE mode)
{
    if (image.isNull())
        return QImage();
    // The converted picture is the work's own (written in place; a picture that was ARGB32
    // already is copied on the first write).
    QImage work = image.convertToFormat(QImage::Format_ARGB32);
    // With no contrast the shift is exactly 0 for every pixel: nothing more to do.
    if (f.contrast == 0.0) {
        // Written premultiplied in place straight away, with the arithmetic of the conversion.
        saturationAndValue(work, f, mode, nullptr, &work);
        work.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        return work;
    }
    // The luminance of the new pixels is summed while they are made; the shift and the
    // premultiplication are then one pass into the result, with the arithmetic of the separate
    // steps.
    LuminanceSum luminanceSum;
    saturationAndValue(work, f, mode, &luminanceSum, nullptr);
    if (luminanceSum.count == 0 || stopRequested.load(std::memory_order_relaxed))
        return work.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The same premultiplication as the conversion, in the pass that shifts, in place.
    const double k = f.contrast / contrastScale + 1.0;
    const double mean = double(luminanceSum.sum) / 1000.0 / double(luminanceSum.count);
    for (int y = 0; y < work.height(); ++y) {
        if (stopRequested.load(std::memory_order_relaxed))
            break;
        QRgb *line = reinterpret_cast<QRgb *>(work.scanLine(y));
        shiftLine(line, line, work.width(), k, mean);
        premultiplyLine(line, work.width());
    }
    work.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return work;
}

void CalcHSVImage::start(
    const QImage &image, const HSVValues &newFactors, Filters::TYPE_CHANGE mode)
{
    setWorkImage(image);
    factors = newFactors;
    typeChange = mode;
    QThread::start();
}

void CalcHSVImage::run()
{
    const QImage image = beginRun();
    finishRun(compute(image, factors, typeChange));
}

void Ui_HSVControllerSettings::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("HSVControllerSettings"));
    dialog->resize(274, 467);
    FactorAdjustment::buildForm(dialog,
        {&verticalLayout, &Preview, "Preview", &horizontalLayout, &horizontalSpacer, 40, &Reset,
            "Reset", &checkBox, &gridLayout, &buttonBox},
        {
            {&label_2, "label_2", &SaturationSlider, "SaturationSlider", &SaturationSpinBox,
                "SaturationSpinBox"},
            {&label_3, "label_3", &ValueSlider, "ValueSlider", &ValueSpinBox, "ValueSpinBox"},
            {&label_4, "label_4", &ContrastSlider, "ContrastSlider", &ContrastSpinBox,
                "ContrastSpinBox"},
        },
        Filters::HSV_MODEL);
    retranslateUi(dialog);
    FactorAdjustment::finishForm(dialog, buttonBox);
}

void Ui_HSVControllerSettings::retranslateUi(QDialog *dialog)
{
    const char *context = "HSVControllerSettings";
    dialog->setWindowTitle(QCoreApplication::translate(context, "Hue/Saturation"));
    Reset->setText(QCoreApplication::translate(context, "Reset"));
    // The tip begins with the Cyrillic capital Es (U+0421), as the form has always had it.
    const QString resetTip = QCoreApplication::translate(
        context, "\u0421ancels the change in the color image components");
    Reset->setToolTip(resetTip);
    Reset->setStatusTip(resetTip);
    const QString switchTip = QCoreApplication::translate(context,
        "On - adds to the color components factor, off - multiplies the color components by "
        "factor");
    checkBox->setText(QCoreApplication::translate(context, "Switch Factor"));
    checkBox->setToolTip(switchTip);
    checkBox->setStatusTip(switchTip);
    label_2->setText(QCoreApplication::translate(context, "Saturation"));
    label_3->setText(QCoreApplication::translate(context, "Value"));
    label_4->setText(QCoreApplication::translate(context, "Contrast"));
}

HSVControllerSettings::HSVControllerSettings(const QImage &image, QWidget *parent)
    : FactorSettingsDialog(parent)
    , ui(new Ui_HSVControllerSettings)
{
    ui->setupUi(this);
    bindForm(image, ui->Preview, ui->buttonBox, ui->Reset, ui->checkBox,
        {ui->SaturationSlider, ui->ValueSlider, ui->ContrastSlider},
        {ui->SaturationSpinBox, ui->ValueSpinBox, ui->ContrastSpinBox}, Filters::HSV_MODEL);
    setDefaultValues();
}

HSVControllerSettings::~HSVControllerSettings()
{
    delete ui;
}

void HSVControllerSettings::setDefaultValues()
{
    resetFactors({{ui->SaturationSlider, ui->SaturationSpinBox},
        {ui->ValueSlider, ui->ValueSpinBox}, {ui->ContrastSlider, ui->ContrastSpinBox}});
}

HSVValues HSVControllerSettings::colorValues() const
{
    HSVValues values;
    values.saturation = ui->SaturationSpinBox->value();
    values.value = ui->ValueSpinBox->value();
    values.contrast = ui->ContrastSpinBox->value();
    return values;
}

HSVControllerTool::HSVControllerTool(QObject *parent)
    : FactorAdjustmentTool(tr("Hue/Saturation"), tr("Hue/Saturation..."),
        QStringLiteral("hsv_filter"), new HSVControllerSettings(QImage(), nullptr),
        new CalcHSVImage(), parent)
{ }

void HSVControllerTool::startComputation(const QImage &image)
{
    computation()->start(
        image, settingsDialog()->colorValues(), settingsDialog()->typeChangeColor());
}
