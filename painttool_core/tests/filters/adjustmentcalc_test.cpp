// The adjustment computations: grayscale, inversion, colour balance and hue/saturation with
// contrast, each compared bit for bit with its literal per-pixel definition (QImage::pixel,
// setPixel, QColor) on 100,000 seeded colours, the corners of the colour cube and whole pictures
// with transparency, and their edge cases.

#include "adjustmentreference.h"

#include "filters/hsvcontrollertool.h"
#include "filters/inversefilter.h"
#include "filters/monochromefilter.h"
#include "filters/rgbcontrollertool.h"

#include <QList>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using AdjustmentReference::firstDifference;

// 100,000 seeded opaque colours (400 x 250) followed by the eight corners of the colour cube in
// the last row's first pixels, ARGB32.
QImage seededColours()
{
    QImage colours = AdjustmentReference::seededPicture(400, 250, 2024, QImage::Format_ARGB32);
    for (int x = 0; x < 400; ++x) {
        for (int y = 0; y < 250; ++y)
            colours.setPixel(x, y, colours.pixel(x, y) | 0xff000000u);
    }
    for (int corner = 0; corner < 8; ++corner) {
        colours.setPixel(
            corner, 249, qRgb(corner & 1 ? 255 : 0, corner & 2 ? 255 : 0, corner & 4 ? 255 : 0));
    }
    return colours;
}

QImage onePixel(QRgb pixel, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, pixel);
    return image.convertToFormat(format);
}

TEST(Grayscale, EqualsTheDefinitionOnSeededColoursAndTransparentPictures)
{
    const QImage colours = seededColours();
    EXPECT_EQ(firstDifference(
                  MonochromeFilter::convertImage(colours), AdjustmentReference::grayscale(colours)),
        std::string());
    const QImage every = AdjustmentReference::everyPremultiplied();
    EXPECT_EQ(firstDifference(
                  MonochromeFilter::convertImage(every), AdjustmentReference::grayscale(every)),
        std::string());
    for (QImage::Format format :
        {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32, QImage::Format_RGB32}) {
        const QImage picture = AdjustmentReference::seededPicture(61, 43, 7, format);
        const QImage grey = MonochromeFilter::convertImage(picture);
        EXPECT_EQ(grey.format(), format);
        EXPECT_EQ(firstDifference(grey, AdjustmentReference::grayscale(picture)), std::string());
    }
}

TEST(Grayscale, PrimariesWhiteAndAlpha)
{
    const struct
    {
        QRgb in;
        QRgb out;
    } cases[] = {
        // 0.299 * 255 = 76.2, 0.587 * 255 = 149.7, 0.114 * 255 = 29.1.
        {qRgb(255, 0, 0), qRgb(76, 76, 76)},
        {qRgb(0, 255, 0), qRgb(150, 150, 150)},
        {qRgb(0, 0, 255), qRgb(29, 29, 29)},
        {qRgb(255, 255, 255), qRgb(255, 255, 255)},
        // Alpha is kept; a fully transparent pixel stays fully transparent.
        {qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        const QImage grey = MonochromeFilter::convertImage(onePixel(c.in));
        EXPECT_EQ(grey.pixel(0, 0), c.out) << std::hex << c.in;
    }
    const QImage half = MonochromeFilter::convertImage(
        onePixel(qRgba(255, 255, 255, 128), QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(qAlpha(half.pixel(0, 0)), 128);
    EXPECT_EQ(MonochromeFilter::toGrayscale(QColor(255, 0, 0, 40)).alpha(), 40);
    EXPECT_TRUE(MonochromeFilter::convertImage(QImage()).isNull());
}

TEST(Invert, EqualsTheImageLibrarysInversionAndRestoresOpaquePixels)
{
    for (const QImage &picture : {AdjustmentReference::seededPicture(53, 41, 31),
             AdjustmentReference::everyPremultiplied()}) {
        QImage expected = picture.copy();
        expected.invertPixels(QImage::InvertRgb);
        EXPECT_EQ(
            firstDifference(InverseFilter::invertedImage(picture, QImage::InvertRgb), expected),
            std::string());
        QImage withAlpha = picture.copy();
        withAlpha.invertPixels(QImage::InvertRgba);
        EXPECT_EQ(
            firstDifference(InverseFilter::invertedImage(picture, QImage::InvertRgba), withAlpha),
            std::string());
    }

    const QImage colours = seededColours().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage twice = InverseFilter::invertedImage(
        InverseFilter::invertedImage(colours, QImage::InvertRgb), QImage::InvertRgb);
    EXPECT_EQ(firstDifference(twice, colours), std::string());
    const QImage orange = InverseFilter::invertedImage(
        onePixel(qRgb(255, 128, 0), QImage::Format_ARGB32_Premultiplied), QImage::InvertRgb);
    EXPECT_EQ(orange.pixel(0, 0), qRgb(0, 127, 255));
    const QImage clear = InverseFilter::invertedImage(
        onePixel(qRgba(0, 0, 0, 0), QImage::Format_ARGB32_Premultiplied), QImage::InvertRgb);
    EXPECT_EQ(clear.pixel(0, 0), qRgba(0, 0, 0, 0));
}

TEST(ColourBalance, EqualsTheDefinitionOnTransparentPictures)
{
    const QImage premultiplied = AdjustmentReference::seededPicture(57, 39, 41);
    const QImage straight = AdjustmentReference::seededPicture(23, 19, 42, QImage::Format_ARGB32);
    const QImage colours = seededColours();
    const QImage every = AdjustmentReference::everyPremultiplied();
    const struct
    {
        double factors[4];
        Filters::TYPE_CHANGE mode;
    } cases[] = {
        {{0, 0, 0, 0}, Filters::ADD},
        {{100, -80, 12.7, -0.5}, Filters::ADD},
        {{-255, 255, 33.3, 255}, Filters::ADD},
        {{0.5, 2.25, 1, 0.8}, Filters::MULTIPLY},
        {{20, 0, 1.01, 3}, Filters::MULTIPLY},
    };
    for (const auto &c : cases) {
        const RGBValues values {c.factors[0], c.factors[1], c.factors[2], c.factors[3]};
        const bool add = c.mode != Filters::MULTIPLY;
        for (const QImage *picture : {&premultiplied, &straight, &colours, &every}) {
            const QImage result = CalcRGBImage::calcImage(*picture, values, c.mode);
            EXPECT_EQ(result.format(), QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(firstDifference(
                          result, AdjustmentReference::colourBalance(*picture, c.factors, add)),
                std::string())
                << c.factors[0] << " " << c.factors[1] << " " << c.factors[2] << " "
                << c.factors[3];
        }
    }
    EXPECT_TRUE(CalcRGBImage::calcImage(QImage(), RGBValues(), Filters::ADD).isNull());
}

TEST(ColourBalance, EdgeCases)
{
    const struct
    {
        const char *name;
        QRgb in;
        RGBValues factors;
        Filters::TYPE_CHANGE mode;
        QRgb out;
    } cases[] = {
        {"defaults keep opaque pixels", qRgb(12, 200, 99), {0, 0, 0, 0}, Filters::ADD,
            qRgb(12, 200, 99)},
        // 200 + 100 = 300, bounded to 255.
        {"red +100", qRgb(200, 50, 0), {100, 0, 0, 0}, Filters::ADD, qRgb(255, 50, 0)},
        {"blue -80", qRgb(10, 20, 30), {0, 0, -80, 0}, Filters::ADD, qRgb(10, 20, 0)},
        // 112.7 truncated; -0.5 truncated toward zero is 0.
        {"red +12.7", qRgb(100, 0, 0), {12.7, 0, 0, 0}, Filters::ADD, qRgb(112, 0, 0)},
        {"red -0.5", qRgb(0, 0, 0), {-0.5, 0, 0, 0}, Filters::ADD, qRgb(0, 0, 0)},
        {"alpha -255", qRgb(90, 80, 70), {0, 0, 0, -255}, Filters::ADD, qRgba(0, 0, 0, 0)},
        // A fully transparent pixel is read as (0, 0, 0, 0): opaque black.
        {"alpha +255", qRgba(0, 0, 0, 0), {0, 0, 0, 255}, Filters::ADD, qRgb(0, 0, 0)},
        // 201 * 0.5 = 100.5; factors above 1 brighten up to 255.
        {"multiply 0.5", qRgb(201, 201, 201), {0.5, 1, 1, 1}, Filters::MULTIPLY,
            qRgb(100, 201, 201)},
        {"multiply 3", qRgb(100, 50, 10), {3, 3, 3, 1}, Filters::MULTIPLY, qRgb(255, 150, 30)},
    };
    for (const auto &c : cases) {
        const QImage result = CalcRGBImage::calcImage(
            onePixel(c.in, QImage::Format_ARGB32_Premultiplied), c.factors, c.mode);
        EXPECT_EQ(result.pixel(0, 0), c.out) << c.name;
    }
}

TEST(HueSaturation, SaturationAndValueEqualTheDefinitionOnSeededColours)
{
    CalcHSVImage calc;
    const QImage colours = seededColours();
    const QImage transparent
        = AdjustmentReference::seededPicture(47, 29, 51, QImage::Format_ARGB32);
    const struct
    {
        double saturation;
        double value;
        Filters::TYPE_CHANGE mode;
    } cases[] = {
        {0, 0, Filters::ADD},
        {-255, 0, Filters::ADD},
        {0, -255, Filters::ADD},
        {40, 50, Filters::ADD},
        {-37.5, 12.25, Filters::ADD},
        {0.5, 1.5, Filters::MULTIPLY},
        {2, 0.3, Filters::MULTIPLY},
    };
    for (const auto &c : cases) {
        const HSVValues values {c.saturation, c.value, 0};
        const bool add = c.mode != Filters::MULTIPLY;
        for (const QImage *picture : {&colours, &transparent}) {
            EXPECT_EQ(firstDifference(calc.calcImage(*picture, values, c.mode),
                          AdjustmentReference::hueSaturation(*picture, c.saturation, c.value, add)),
                std::string())
                << c.saturation << " " << c.value;
        }
    }
    EXPECT_TRUE(calc.calcImage(QImage(), HSVValues(), Filters::ADD).isNull());
}

TEST(HueSaturation, SaturationAndValueEqualTheDefinitionOnEveryColour)
{
    // All 2^24 colours, eight pixels at a time through the node's look-up of the new saturation
    // and value per largest and smallest component; alpha from the pixel's place. Factors that
    // raise, lower, empty and fill both, fractional ones, and both modes.
    QImage every(4096, 4096, QImage::Format_ARGB32);
    for (int y = 0; y < every.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(every.scanLine(y));
        for (int x = 0; x < every.width(); ++x)
            line[x] = quint32(y * 4096 + x) | (quint32((x * 7 + y) & 0xff) << 24);
    }
    CalcHSVImage calc;
    const struct
    {
        double saturation;
        double value;
        Filters::TYPE_CHANGE mode;
    } cases[] = {
        {20, -10, Filters::ADD},
        {-37.5, 255, Filters::ADD},
        {300, -300, Filters::ADD},
        {1.5, 0.7, Filters::MULTIPLY},
    };
    for (const auto &c : cases) {
        const bool add = c.mode != Filters::MULTIPLY;
        const QImage changed = calc.calcImage(every, {c.saturation, c.value, 0}, c.mode);
        int failures = 0;
        for (int y = 0; y < every.height() && failures < 10; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(every.constScanLine(y));
            const auto *out = reinterpret_cast<const QRgb *>(changed.constScanLine(y));
            for (int x = 0; x < every.width(); ++x) {
                const QRgb expected
                    = AdjustmentReference::hueSaturationPixel(in[x], c.saturation, c.value, add);
                if (out[x] != expected && ++failures <= 10) {
                    ADD_FAILURE() << std::hex << in[x] << " gives " << out[x] << " instead of "
                                  << expected << std::dec << " (" << c.saturation << " "
                                  << c.value << ")";
                }
            }
        }
    }
}

TEST(HueSaturation, ColoursSpreadOverTheCubeAreTheSameInEveryFormat)
{
    // A million colours, every 17th of the cube (each component takes every value), with four
    // alphas: ARGB32 lines are changed four pixels at a time, other formats one pixel at a time
    // through pixel and setPixel.
    QImage every(1021, 1027, QImage::Format_ARGB32);
    for (int y = 0; y < every.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(every.scanLine(y));
        for (int x = 0; x < every.width(); ++x) {
            const quint32 colour = ((quint32(y) * 1021u + quint32(x)) * 17u) & 0xffffffu;
            line[x] = colour | (quint32(0x3f + 0x40 * (x % 4)) << 24);
        }
    }
    const QImage other = every.convertToFormat(QImage::Format_RGBA8888);
    CalcHSVImage calc;
    const HSVValues factors {-37.5, 12.25, 0};
    EXPECT_EQ(
        firstDifference(calc.calcImage(every, factors, Filters::ADD),
            calc.calcImage(other, factors, Filters::ADD).convertToFormat(QImage::Format_ARGB32)),
        std::string());
}

TEST(HueSaturation, EdgeCases)
{
    CalcHSVImage calc;
    const struct
    {
        const char *name;
        QRgb in;
        HSVValues factors;
        QRgb out;
    } cases[] = {
        // Grey at the value, the largest component.
        {"saturation -255 on red", qRgb(255, 0, 0), {-255, 0, 0}, qRgb(255, 255, 255)},
        {"saturation -255 on (100, 50, 0)", qRgb(100, 50, 0), {-255, 0, 0}, qRgb(100, 100, 100)},
        {"value -255", qRgb(100, 200, 30), {0, -255, 0}, qRgb(0, 0, 0)},
        // Value 100 + 50 = 150 with hue 30 degrees and full saturation: (150, 75, 0).
        {"value +50", qRgb(100, 50, 0), {0, 50, 0}, qRgb(150, 75, 0)},
        {"a grey stays grey", qRgb(90, 90, 90), {200, 0, 0}, qRgb(90, 90, 90)},
        {"alpha kept", qRgba(100, 50, 0, 77), {0, 50, 0}, qRgba(150, 75, 0, 77)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(calc.calcImage(onePixel(c.in), c.factors, Filters::ADD).pixel(0, 0), c.out)
            << c.name;
    }
}

TEST(HueSaturation, ContrastMovesAroundTheMeanOfThePixelsThatAreNotBlack)
{
    CalcHSVImage calc;
    // Two opaque greys 100 and 200 (mean 150) and a black pixel, which is not counted.
    QImage greys(3, 1, QImage::Format_ARGB32);
    greys.setPixel(0, 0, qRgb(100, 100, 100));
    greys.setPixel(1, 0, qRgb(200, 200, 200));
    greys.setPixel(2, 0, qRgb(0, 0, 0));
    const struct
    {
        double contrast;
        int first;
        int second;
    } cases[] = {
        // Shift (L - 150) * c / 100: +100 doubles the distance, -100 removes it.
        {100, 50, 250},
        {-100, 150, 150},
        {0, 100, 200},
        {50, 75, 225},
    };
    for (const auto &c : cases) {
        const QImage result = calc.changeContrastImage(greys, c.contrast);
        EXPECT_EQ(result.pixel(0, 0), qRgb(c.first, c.first, c.first)) << c.contrast;
        EXPECT_EQ(result.pixel(1, 0), qRgb(c.second, c.second, c.second)) << c.contrast;
        EXPECT_EQ(result.pixel(2, 0), qRgb(0, 0, 0)) << c.contrast;
    }
    // Only black pixels: nothing changes.
    QImage black(2, 2, QImage::Format_ARGB32);
    black.fill(qRgba(0, 0, 0, 90));
    EXPECT_EQ(firstDifference(calc.changeContrastImage(black, 100), black), std::string());
    // The whole computation ends premultiplied and keeps alpha.
    const QImage computed
        = calc.compute(onePixel(qRgba(100, 50, 0, 255), QImage::Format_ARGB32_Premultiplied),
            {0, 50, 0}, Filters::ADD);
    EXPECT_EQ(computed.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(computed.pixel(0, 0), qRgb(150, 75, 0));
}

// Contrast by its definition, one pixel at a time: the mean luminance (times 1000, summed as
// integers) of the pixels that are not black, then every component of those pixels plus
// (L - mean) * k - (L - mean) with k = contrast / 100 + 1, truncated toward zero and bounded.
QImage contrastByDefinition(const QImage &picture, double contrast)
{
    QImage result = picture.copy();
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const qint64 weighted = 299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel);
            sum += weighted;
            count += weighted != 0 ? 1 : 0;
        }
    }
    if (count == 0)
        return result;
    const double mean = double(sum) / 1000.0 / double(count);
    const double k = contrast / 100.0 + 1.0;
    const auto bounded
        = [](double value) { return std::clamp(int(std::clamp(value, -1.0, 256.0)), 0, 255); };
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0)
                continue;
            const double d
                = 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel) - mean;
            const double shift = d * k - d;
            result.setPixel(x, y,
                qRgba(bounded(qRed(pixel) + shift), bounded(qGreen(pixel) + shift),
                    bounded(qBlue(pixel) + shift), qAlpha(pixel)));
        }
    }
    return result;
}

TEST(HueSaturation, ContrastEqualsTheDefinitionOnSeededPictures)
{
    // Odd and even widths (a last pixel alone), black pixels among the colours, a picture in
    // another format, and contrasts from removing all of it to a factor above a million.
    CalcHSVImage calc;
    QImage odd = AdjustmentReference::seededPicture(53, 31, 77, QImage::Format_ARGB32);
    for (int x = 0; x < odd.width(); x += 5)
        odd.setPixel(x, x % odd.height(), qRgba(0, 0, 0, x));
    const QImage pictures[]
        = {odd, AdjustmentReference::seededPicture(64, 20, 78, QImage::Format_ARGB32),
            AdjustmentReference::seededPicture(37, 9, 79, QImage::Format_RGB32)};
    for (const QImage &picture : pictures) {
        for (const double contrast : {-100.0, -37.3, 15.0, 99.9, 250.0, 3.0e8}) {
            EXPECT_EQ(firstDifference(calc.changeContrastImage(picture, contrast),
                          contrastByDefinition(picture, contrast)),
                std::string())
                << picture.width() << " " << contrast;
        }
    }
}

TEST(HueSaturation, TheWholeComputationIsTheStepsOneAfterTheOther)
{
    // ARGB32, saturation and value, contrast, premultiplied, on pictures with transparency.
    CalcHSVImage calc;
    const QImage pictures[] = {
        AdjustmentReference::seededPicture(61, 37, 71), AdjustmentReference::everyPremultiplied()};
    const struct
    {
        HSVValues factors;
        Filters::TYPE_CHANGE mode;
    } cases[] = {
        {{0, 0, 0}, Filters::ADD},
        {{20, -10, 15}, Filters::ADD},
        {{-60, 30, -100}, Filters::ADD},
        {{0, 0, 250}, Filters::ADD},
        {{1.5, 0.7, 40}, Filters::MULTIPLY},
    };
    for (const QImage &picture : pictures) {
        for (const auto &c : cases) {
            const QImage steps
                = calc.changeContrastImage(
                          calc.calcImage(
                              picture.convertToFormat(QImage::Format_ARGB32), c.factors, c.mode),
                          c.factors.contrast)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(
                firstDifference(calc.compute(picture, c.factors, c.mode), steps), std::string())
                << c.factors.saturation << " " << c.factors.value << " " << c.factors.contrast;
        }
    }
}

// 65,661 colours spread over the colour cube (colour i is 257 i modulo 2^24: every value of each
// component appears), on odd lines (509 pixels: the four-pixel groups end with one pixel alone);
// with alpha from the pixel's place, 0, 1, 128 and 254 on one pixel in eight each, 255 on the
// others, premultiplied as a layer holds it.
QImage cubeSpreadPremultiplied()
{
    const int alphas[8] = {0, 1, 128, 254, 255, 255, 255, 255};
    QImage spread(509, 129, QImage::Format_ARGB32);
    for (int y = 0; y < spread.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(spread.scanLine(y));
        for (int x = 0; x < spread.width(); ++x) {
            const quint32 colour = (quint32(y * spread.width() + x) * 257u) & 0xffffffu;
            line[x] = colour | (quint32(alphas[x % 8]) << 24);
        }
    }
    return spread.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(HueSaturation, TheWholeComputationEqualsTheDefinitionOverTheCubeAtEveryExtreme)
{
    // The computation as defined, step by step through the image library and QColor: straight
    // colours, saturation and value through QColor's hue, saturation and value, the contrast
    // around the mean luminance, premultiplied again. Each factor at its ends (and beyond them),
    // in both modes, with and without contrast (two ways through the computation), and a contrast
    // factor above a million (a third).
    CalcHSVImage calc;
    const QImage premultiplied = cubeSpreadPremultiplied();
    const QImage straight = premultiplied.convertToFormat(QImage::Format_ARGB32);
    const struct
    {
        HSVValues factors;
        Filters::TYPE_CHANGE mode;
    } cases[] = {
        {{0, 0, 0}, Filters::ADD},
        {{255, 0, 0}, Filters::ADD},
        {{-255, 0, 0}, Filters::ADD},
        {{0, 255, 0}, Filters::ADD},
        {{0, -255, 0}, Filters::ADD},
        {{300, -300, 0}, Filters::ADD},
        {{20, -10, 15}, Filters::ADD},
        {{0, 0, -100}, Filters::ADD},
        {{0, 0, 100}, Filters::ADD},
        {{-255, 255, 100}, Filters::ADD},
        {{37.5, -12.25, 3.0e8}, Filters::ADD},
        {{0, 1, 0}, Filters::MULTIPLY},
        {{255, 1, 0}, Filters::MULTIPLY},
        {{1, 0, 0}, Filters::MULTIPLY},
        {{0.5, 2, -50}, Filters::MULTIPLY},
    };
    for (const auto &c : cases) {
        const bool add = c.mode != Filters::MULTIPLY;
        const QImage changed = AdjustmentReference::hueSaturation(
            straight, c.factors.saturation, c.factors.value, add);
        const QImage expected = contrastByDefinition(changed, c.factors.contrast)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(firstDifference(calc.compute(premultiplied, c.factors, c.mode), expected),
            std::string())
            << c.factors.saturation << " " << c.factors.value << " " << c.factors.contrast;
        // The first step alone on the straight colours, four pixels at a time.
        EXPECT_EQ(firstDifference(calc.calcImage(straight, c.factors, c.mode), changed),
            std::string())
            << c.factors.saturation << " " << c.factors.value;
    }
}

} // namespace
