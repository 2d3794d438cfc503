#include "filters/hsvcontrollertool.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <cstdint>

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

// What the conversions read per 8-bit value, made once with the conversions' own arithmetic so
// that looking it up gives the same doubles and bytes: the fraction of a component (v * 0x101 /
// 65535), the saturation byte of a maximum and a minimum, the hue sector of whole degrees and the
// byte a value reads back as.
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
    static const quint8 order[6][3]
        = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
    return qRgba(values[order[i][0]], values[order[i][1]], values[order[i][2]], alpha8);
}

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
        QRgb *out = premultiplied ? reinterpret_cast<QRgb *>(premultiplied->scanLine(y)) : nullptr;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = direct ? line[x] : result.pixel(x, y);
            const Hsv hsv = toHsv(tables, qRed(pixel), qGreen(pixel), qBlue(pixel));
            const int saturation = newSaturation[hsv.saturation];
            const int value = newValue[hsv.value];
            const QRgb changed = fromHsv(tables, hsv.hue, saturation, value, qAlpha(pixel));
            if (luminanceSum) {
                const std::int64_t weighted = luminanceTimes1000(changed);
                luminanceSum->sum += weighted;
                luminanceSum->count += weighted != 0 ? 1 : 0;
            }
            if (out)
                out[x] = qPremultiply(changed);
            else if (direct)
                line[x] = changed;
            else
                result.setPixel(x, y, changed);
        }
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
        QRgb *line = direct ? reinterpret_cast<QRgb *>(result.scanLine(y)) : nullptr;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = direct ? line[x] : result.pixel(x, y);
            if (luminanceTimes1000(pixel) == 0)
                continue;
            const QRgb changed = shifted(pixel, k, mean);
            if (direct)
                line[x] = changed;
            else
                result.setPixel(x, y, changed);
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
        // Written premultiplied straight away, with the arithmetic of the conversion.
        QImage result(work.size(), QImage::Format_ARGB32_Premultiplied);
        saturationAndValue(work, f, mode, nullptr, &result);
        return result;
    }
    // The luminance of the new pixels is summed while they are made; the shift and the
    // premultiplication are then one pass into the result, with the arithmetic of the separate
    // steps.
    LuminanceSum luminanceSum;
    saturationAndValue(work, f, mode, &luminanceSum, nullptr);
    if (luminanceSum.count == 0 || stopRequested.load(std::memory_order_relaxed))
        return work.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The same premultiplication as the conversion, in the pass that shifts.
    const double k = f.contrast / contrastScale + 1.0;
    const double mean = double(luminanceSum.sum) / 1000.0 / double(luminanceSum.count);
    QImage result(work.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < work.height(); ++y) {
        if (stopRequested.load(std::memory_order_relaxed))
            break;
        const QRgb *in = reinterpret_cast<const QRgb *>(work.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < work.width(); ++x) {
            const QRgb pixel = in[x];
            out[x] = qPremultiply(luminanceTimes1000(pixel) == 0 ? pixel : shifted(pixel, k, mean));
        }
    }
    return result;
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
