#pragma once

// QColor's hue, saturation and value of 8-bit colours and its colours of whole-number hue,
// saturation and value, without making colours, so that the hue and saturation tool changes
// millions of pixels with the colour class's results bit for bit. Hue in whole degrees 0 to 359
// (-1 for a grey), saturation and value 0 to 255, as QColor's getHsv and fromHsv give and take
// them.
//
// Two forms of the same results. One pixel at a time, the colour class's double arithmetic step
// for step (toHsv, fromHsv). Eight pixels at a time in SSE2 lanes, integer arithmetic of the exact
// quotients that the double arithmetic rounds (huesOfEight, coloursOfEight): every rounding there
// is of an exact quotient to the nearest byte, except where a component of a colour lies exactly
// halfway between two bytes; there the double arithmetic's own rounding error decides, so those
// pixels (about one in five hundred) are made by fromHsv. Both are checked against QColor itself
// over every colour and every hue, saturation and value in hsvarithmetic_test.cpp.
//
// No state but tables made once on first use (thread-safe statics): callable from any thread.

#include <QtGlobal>
#include <QRgb>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace HsvArithmetic {

struct Hsv
{
    int hue; // whole degrees 0 to 359, -1 for a grey
    int saturation;
    int value;
};

// QColor(red, green, blue).getHsv(&hue, &saturation, &value), components 0 to 255.
Hsv toHsv(int red, int green, int blue);

// The saturation toHsv gives a colour whose largest component is maximum and smallest minimum
// (0 when they are equal), maximum not below minimum.
int saturation(int maximum, int minimum);

// QColor::fromHsv(hue, saturation, value, alpha).rgba(), hue -1 (a grey) or 0 to 360.
QRgb fromHsv(int hue, int saturation, int value, int alpha);

#if defined(__SSE2__)
// Eight pixels in 16-bit lanes, pixel k of the two registers of four ARGB32 pixels (the first
// register's lane 0 first) in lane k.

// One component (shift 16 red, 8 green, 0 blue, 24 alpha) of the eight pixels.
inline __m128i componentOfEight(__m128i first, __m128i second, int shift)
{
    const __m128i byte = _mm_set1_epi32(0xff);
    return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(first, shift), byte),
        _mm_and_si128(_mm_srli_epi32(second, shift), byte));
}

// toHsv's hue of eight pixels (alpha ignored), with the largest and the smallest component of
// each, which give its value and saturation.
struct EightHues
{
    __m128i hue;
    __m128i maximum;
    __m128i minimum;
};

// The hue is the start of the largest component's sector (0, 120 or 240 degrees for red, green
// or blue, red winning ties, then green) plus 60 n / d degrees, n the difference of the two other
// components in the order red, green, blue after the largest and d = maximum - minimum, plus 360
// when below zero. The colour class keeps it in hundredths of a degree rounded to the nearest and
// gives the whole degrees of that: floor(60 n / d + 1 / 200) past the start. That sum is never a
// whole number k (12000 n = d (200 k - 1) would need d to be a multiple of 4000) and lies at
// least 1 / (200 d) from one, so the double arithmetic's error never decides it, and it is the
// whole-number quotient floor((60 n + e) / d) with e = floor(d / 200). The quotient of two floats
// holding whole numbers, rounded once, is exact where it is a whole number and lies at least
// 1 / d from one otherwise, far more than a float's error below 128: its truncation is exact.
inline EightHues huesOfEight(__m128i first, __m128i second)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i red = componentOfEight(first, second, 16);
    const __m128i green = componentOfEight(first, second, 8);
    const __m128i blue = componentOfEight(first, second, 0);
    const __m128i maximum = _mm_max_epi16(_mm_max_epi16(red, green), blue);
    const __m128i minimum = _mm_min_epi16(_mm_min_epi16(red, green), blue);
    const __m128i redLargest = _mm_cmpeq_epi16(red, maximum);
    const __m128i greenLargest = _mm_andnot_si128(redLargest, _mm_cmpeq_epi16(green, maximum));
    const __m128i blueLargest
        = _mm_andnot_si128(_mm_or_si128(redLargest, greenLargest), _mm_set1_epi16(-1));
    const auto pick = [&](__m128i ifRed, __m128i ifGreen, __m128i ifBlue) {
        return _mm_or_si128(
            _mm_or_si128(_mm_and_si128(redLargest, ifRed), _mm_and_si128(greenLargest, ifGreen)),
            _mm_and_si128(blueLargest, ifBlue));
    };
    const __m128i delta = _mm_sub_epi16(maximum, minimum);
    const __m128i grey = _mm_cmpeq_epi16(delta, zero);
    // 60 (n + d) + e with n + d from 0 to 2 d (below 2^15): a quotient from 0 to 120, 60 more
    // than the degrees past the sector's start, without a negative numerator.
    const __m128i shifted
        = _mm_add_epi16(_mm_sub_epi16(pick(green, blue, red), pick(blue, red, green)), delta);
    const __m128i numerator = _mm_add_epi16(_mm_mullo_epi16(shifted, _mm_set1_epi16(60)),
        _mm_srli_epi16(_mm_cmpgt_epi16(delta, _mm_set1_epi16(199)), 15));
    // A grey divides by 1 and is thrown away.
    const __m128i denominator = _mm_or_si128(delta, _mm_srli_epi16(grey, 15));
    const auto quotient = [](__m128i n, __m128i d) {
        return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_cvtepi32_ps(d)));
    };
    const __m128i quotients = _mm_packs_epi32(
        quotient(_mm_unpacklo_epi16(numerator, zero), _mm_unpacklo_epi16(denominator, zero)),
        quotient(_mm_unpackhi_epi16(numerator, zero), _mm_unpackhi_epi16(denominator, zero)));
    __m128i hue = _mm_add_epi16(_mm_sub_epi16(quotients, _mm_set1_epi16(60)),
        pick(zero, _mm_set1_epi16(120), _mm_set1_epi16(240)));
    hue = _mm_add_epi16(hue, _mm_and_si128(_mm_cmplt_epi16(hue, zero), _mm_set1_epi16(360)));
    return {_mm_or_si128(hue, grey), maximum, minimum};
}

// fromHsv of eight pixels: hue -1 or 0 to 359, saturation and value 0 to 255 in 16-bit lanes,
// the alpha from the pixels' alpha bytes; the first four pixels into first, the others into
// second (ARGB32).
//
// A grey (hue -1 or saturation 0) is its value in every component. Otherwise, with h = hue / 60
// in the sector i = floor(h) and f = h - i, s and v the fractions saturation / 255 and
// value / 255: the largest component is the value, the smallest p = v (1 - s), the middle one
// q = v (1 - s f) in odd sectors and t = v (1 - s (1 - f)) in even ones, which is q of 60 - j
// for the hue's j = hue - 60 i. The colour class keeps each in 16 bits rounded to the nearest
// and reads back the nearest byte; as 65535 = 255 * 257, that is the nearest byte of the exact
// value itself, rounded up from a half: p the nearest whole number to V (255 - S) / 255 (never a
// half) and the middle one floor((15300 V - V S j + 7650) / 15300), 15300 = 255 * 60. That
// quotient is made from floats holding whole numbers below 2^22 exactly, rounded once: exact
// as for the hue. Where it is a whole number, the middle component lies exactly halfway between
// two bytes and the double arithmetic's error decides: those pixels are made by fromHsv.
inline void coloursOfEight(
    __m128i hue, __m128i saturation, __m128i value, __m128i &first, __m128i &second)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i grey = _mm_or_si128(
        _mm_cmpeq_epi16(saturation, zero), _mm_cmpeq_epi16(hue, _mm_set1_epi16(-1)));
    const __m128i degrees = _mm_andnot_si128(grey, hue);
    // degrees * 1093 / 2^16 is degrees / 60 for every whole degree below 360.
    const __m128i sector = _mm_mulhi_epu16(degrees, _mm_set1_epi16(1093));
    const __m128i within = _mm_sub_epi16(degrees, _mm_mullo_epi16(sector, _mm_set1_epi16(60)));
    const __m128i odd = _mm_cmpeq_epi16(_mm_and_si128(sector, one), one);
    const __m128i steps = _mm_or_si128(_mm_and_si128(odd, within),
        _mm_andnot_si128(odd, _mm_sub_epi16(_mm_set1_epi16(60), within)));
    // V (255 - S) + 128 and V S are at most 65153: unsigned 16-bit products.
    const __m128i paleProduct = _mm_add_epi16(
        _mm_mullo_epi16(value, _mm_sub_epi16(_mm_set1_epi16(255), saturation)),
        _mm_set1_epi16(128));
    // The nearest whole number to x / 255 for x up to 65025: (x + 128 + ((x + 128) >> 8)) >> 8.
    const __m128i pale
        = _mm_srli_epi16(_mm_add_epi16(paleProduct, _mm_srli_epi16(paleProduct, 8)), 8);
    const __m128i product = _mm_mullo_epi16(value, saturation);
    __m128i halfway[2];
    __m128i middles[2];
    for (int half = 0; half < 2; ++half) {
        const auto widened = [&](__m128i x) {
            return _mm_cvtepi32_ps(
                half == 0 ? _mm_unpacklo_epi16(x, zero) : _mm_unpackhi_epi16(x, zero));
        };
        const __m128 numerator = _mm_sub_ps(
            _mm_add_ps(_mm_mul_ps(widened(value), _mm_set1_ps(15300.0f)), _mm_set1_ps(7650.0f)),
            _mm_mul_ps(widened(product), widened(steps)));
        middles[half] = _mm_cvttps_epi32(_mm_div_ps(numerator, _mm_set1_ps(15300.0f)));
        halfway[half] = _mm_castps_si128(_mm_cmpeq_ps(
            _mm_mul_ps(_mm_cvtepi32_ps(middles[half]), _mm_set1_ps(15300.0f)), numerator));
    }
    const __m128i middle = _mm_packs_epi32(middles[0], middles[1]);
    // Sectors 0 to 5 give (red, green, blue) = (v, t, p), (q, v, p), (p, v, t), (p, q, v),
    // (t, p, v), (v, p, q); a grey is the value in all three.
    const auto in = [&](int a, int b) {
        return _mm_or_si128(_mm_cmpeq_epi16(sector, _mm_set1_epi16(short(a))),
            _mm_cmpeq_epi16(sector, _mm_set1_epi16(short(b))));
    };
    const auto place = [&](__m128i largest, __m128i smallest) {
        largest = _mm_or_si128(largest, grey);
        smallest = _mm_andnot_si128(grey, smallest);
        return _mm_or_si128(
            _mm_or_si128(_mm_and_si128(largest, value), _mm_and_si128(smallest, pale)),
            _mm_andnot_si128(_mm_or_si128(largest, smallest), middle));
    };
    const __m128i red = place(in(0, 5), in(2, 3));
    const __m128i green = place(in(1, 2), in(4, 5));
    const __m128i blue = place(in(3, 4), in(0, 1));
    const __m128i redAlpha
        = _mm_or_si128(red, _mm_slli_epi16(componentOfEight(first, second, 24), 8));
    const __m128i greenBlue = _mm_or_si128(blue, _mm_slli_epi16(green, 8));
    first = _mm_unpacklo_epi16(greenBlue, redAlpha);
    second = _mm_unpackhi_epi16(greenBlue, redAlpha);
    const int halfways = _mm_movemask_epi8(
        _mm_andnot_si128(grey, _mm_packs_epi32(halfway[0], halfway[1])));
    if (Q_UNLIKELY(halfways != 0)) {
        alignas(16) qint16 hues[8];
        alignas(16) qint16 saturations[8];
        alignas(16) qint16 values[8];
        alignas(16) quint32 out[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(hues), hue);
        _mm_store_si128(reinterpret_cast<__m128i *>(saturations), saturation);
        _mm_store_si128(reinterpret_cast<__m128i *>(values), value);
        _mm_store_si128(reinterpret_cast<__m128i *>(out), first);
        _mm_store_si128(reinterpret_cast<__m128i *>(out + 4), second);
        for (int k = 0; k < 8; ++k) {
            if (halfways & (1 << (2 * k)))
                out[k] = fromHsv(hues[k], saturations[k], values[k], qAlpha(out[k]));
        }
        first = _mm_load_si128(reinterpret_cast<const __m128i *>(out));
        second = _mm_load_si128(reinterpret_cast<const __m128i *>(out + 4));
    }
}
#endif

} // namespace HsvArithmetic
