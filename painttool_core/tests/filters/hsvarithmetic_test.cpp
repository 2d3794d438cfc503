// QColor's hue, saturation and value arithmetic without colours, against QColor itself: every
// 8-bit colour through toHsv and huesOfEight, and every hue, saturation and value through fromHsv
// and coloursOfEight (among them every colour whose middle component lies halfway between two
// bytes, which the eight-pixel form leaves to the double arithmetic).

#include "filters/hsvarithmetic.h"

#include <QColor>
#include <QString>

#include <string>

#include <gtest/gtest.h>

namespace {

std::string hex(QRgb pixel)
{
    return QStringLiteral("%1").arg(pixel, 8, 16, QLatin1Char('0')).toStdString();
}

TEST(HsvArithmetic, EveryColoursHueSaturationAndValueAreQColors)
{
    // Colours 8 k to 8 k + 7 in one call, with alphas that must not matter.
    int failures = 0;
    for (quint32 colour = 0; colour < (1u << 24) && failures < 10; colour += 8) {
        alignas(16) quint32 pixels[8];
        for (quint32 k = 0; k < 8; ++k)
            pixels[k] = (colour + k) | ((k * 37u) << 24);
#if defined(__SSE2__)
        const HsvArithmetic::EightHues hues
            = HsvArithmetic::huesOfEight(_mm_load_si128(reinterpret_cast<const __m128i *>(pixels)),
                _mm_load_si128(reinterpret_cast<const __m128i *>(pixels + 4)));
        alignas(16) qint16 hue[8];
        alignas(16) qint16 maximum[8];
        alignas(16) qint16 minimum[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(hue), hues.hue);
        _mm_store_si128(reinterpret_cast<__m128i *>(maximum), hues.maximum);
        _mm_store_si128(reinterpret_cast<__m128i *>(minimum), hues.minimum);
#endif
        for (int k = 0; k < 8; ++k) {
            const QRgb pixel = pixels[k];
            int h = 0;
            int s = 0;
            int v = 0;
            QColor(pixel).getHsv(&h, &s, &v);
            const HsvArithmetic::Hsv hsv
                = HsvArithmetic::toHsv(qRed(pixel), qGreen(pixel), qBlue(pixel));
            bool same = hsv.hue == h && hsv.saturation == s && hsv.value == v;
#if defined(__SSE2__)
            same = same && hue[k] == h && maximum[k] == v
                && HsvArithmetic::saturation(maximum[k], minimum[k]) == s;
#endif
            if (!same) {
                ADD_FAILURE() << hex(pixel) << ": QColor gives " << h << " " << s << " " << v;
                ++failures;
            }
        }
    }
}

TEST(HsvArithmetic, EveryHueSaturationAndValuesColourIsQColors)
{
    // Values 8 k to 8 k + 7 in one call, each with its own alpha, over every hue (and -1) and
    // saturation.
    int failures = 0;
    for (int hue = -1; hue < 360 && failures < 10; ++hue) {
        for (int saturation = 0; saturation < 256; ++saturation) {
            for (int value = 0; value < 256; value += 8) {
                alignas(16) quint32 colours[8];
                for (int k = 0; k < 8; ++k)
                    colours[k] = quint32((41 * k + hue + saturation) & 0xff) << 24 | 0x123456u;
#if defined(__SSE2__)
                __m128i first = _mm_load_si128(reinterpret_cast<const __m128i *>(colours));
                __m128i second = _mm_load_si128(reinterpret_cast<const __m128i *>(colours + 4));
                HsvArithmetic::coloursOfEight(_mm_set1_epi16(short(hue)),
                    _mm_set1_epi16(short(saturation)),
                    _mm_setr_epi16(short(value), short(value + 1), short(value + 2),
                        short(value + 3), short(value + 4), short(value + 5), short(value + 6),
                        short(value + 7)),
                    first, second);
                alignas(16) quint32 eight[8];
                _mm_store_si128(reinterpret_cast<__m128i *>(eight), first);
                _mm_store_si128(reinterpret_cast<__m128i *>(eight + 4), second);
#endif
                for (int k = 0; k < 8; ++k) {
                    const int alpha = qAlpha(colours[k]);
                    const QRgb expected
                        = QColor::fromHsv(hue, saturation, value + k, alpha).rgba();
                    bool same = HsvArithmetic::fromHsv(hue, saturation, value + k, alpha)
                        == expected;
#if defined(__SSE2__)
                    same = same && eight[k] == expected;
#endif
                    if (!same) {
                        ADD_FAILURE() << hue << " " << saturation << " " << value + k << " "
                                      << alpha << ": QColor gives " << hex(expected);
                        ++failures;
                    }
                }
            }
        }
    }
}

} // namespace
