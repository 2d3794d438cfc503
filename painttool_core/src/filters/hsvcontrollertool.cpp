#include "filters/hsvcontrollertool.h"

#include "filters/hsvarithmetic.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using FactorAdjustment::boundedChannel;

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
    // The new saturation and value depend on the old one alone.
    quint8 newSaturation[256];
    quint8 newValue[256];
    for (int v = 0; v < 256; ++v) {
        newSaturation[v] = quint8(boundedChannel(add ? v + f.saturation : v * f.saturation));
        newValue[v] = quint8(boundedChannel(add ? v + f.value : v * f.value));
    }
#if defined(__SSE2__)
    // Both new ones per largest and smallest component (the saturation's low byte, the value's
    // high byte), at maximum (maximum + 1) / 2 + minimum: one look-up per pixel. A grey's
    // saturation is 0, which makes it grey whatever the factor.
    std::vector<quint16> newPair;
    if (direct) {
        newPair.resize(256 * 257 / 2);
        for (int max = 0; max < 256; ++max) {
            for (int min = 0; min <= max; ++min) {
                const int saturation
                    = min == max ? 0 : newSaturation[HsvArithmetic::saturation(max, min)];
                newPair[max * (max + 1) / 2 + min] = quint16(saturation | (newValue[max] << 8));
            }
        }
    }
#endif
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
            LuminanceLanes lanes;
            QRgb *target = out ? out : line;
            const __m128i byte = _mm_set1_epi16(0xff);
            for (; x + 7 < width; x += 8) {
                __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x));
                __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x + 4));
                const HsvArithmetic::EightHues hues = HsvArithmetic::huesOfEight(first, second);
                // maximum (maximum + 1) is at most 65280: an unsigned 16-bit product.
                const __m128i index = _mm_add_epi16(
                    _mm_srli_epi16(_mm_mullo_epi16(hues.maximum,
                                       _mm_add_epi16(hues.maximum, _mm_set1_epi16(1))),
                        1),
                    hues.minimum);
                __m128i both = _mm_cvtsi32_si128(newPair[_mm_extract_epi16(index, 0)]);
                both = _mm_insert_epi16(both, newPair[_mm_extract_epi16(index, 1)], 1);
                both = _mm_insert_epi16(both, newPair[_mm_extract_epi16(index, 2)], 2);
                both = _mm_insert_epi16(both, newPair[_mm_extract_epi16(index, 3)], 3);
                both = _mm_insert_epi16(both, newPair[_mm_extract_epi16(index, 4)], 4);
                both = _mm_insert_epi16(both, newPair[_mm_extract_epi16(index, 5)], 5);
                both = _mm_insert_epi16(both, newPair[_mm_extract_epi16(index, 6)], 6);
                both = _mm_insert_epi16(both, newPair[_mm_extract_epi16(index, 7)], 7);
                HsvArithmetic::coloursOfEight(hues.hue, _mm_and_si128(both, byte),
                    _mm_srli_epi16(both, 8), first, second);
                if (luminanceSum) {
                    lanes.add(first);
                    lanes.add(second);
                }
                _mm_storeu_si128(reinterpret_cast<__m128i *>(target + x), first);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(target + x + 4), second);
            }
            if (luminanceSum)
                lanes.addTo(luminanceSum->sum, luminanceSum->count);
        }
#endif
        for (; x < width; ++x) {
            const QRgb pixel = direct ? line[x] : result.pixel(x, y);
            const HsvArithmetic::Hsv hsv
                = HsvArithmetic::toHsv(qRed(pixel), qGreen(pixel), qBlue(pixel));
            const int saturation = newSaturation[hsv.saturation];
            const int value = newValue[hsv.value];
            store(x, HsvArithmetic::fromHsv(hsv.hue, saturation, value, qAlpha(pixel)));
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
