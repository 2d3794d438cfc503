#pragma once

// Literal references of the adjustment mappings, written pixel by pixel through QImage::pixel,
// setPixel and QColor exactly as the mappings are defined, for the tests that compare the
// table-driven and QColor-free implementations with them bit for bit; and seeded pictures.

#include "filters/histogram.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <string>

namespace AdjustmentReference {

// A seeded picture of random pixels in the format (premultiplied pixels are made valid).
inline QImage seededPicture(int width, int height, quint32 seed,
    QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QRandomGenerator random(seed);
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, random.generate());
    }
    return picture.convertToFormat(format);
}

// Every value of every channel once: pixel i of the 256 x 1 picture holds (i, 255 - i,
// 7 i mod 256, i) unpremultiplied.
inline QImage everyValue()
{
    QImage picture(256, 1, QImage::Format_ARGB32);
    for (int i = 0; i < 256; ++i)
        picture.setPixel(i, 0, qRgba(i, 255 - i, (7 * i) % 256, i));
    return picture;
}

// Every valid premultiplied pixel kind: pixel (x, y) has alpha y and the components x, 255 - x
// and x / 2, each bounded by the alpha.
inline QImage everyPremultiplied()
{
    QImage picture(256, 256, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 256; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < 256; ++x)
            line[x] = qRgba(std::min(x, y), std::min(255 - x, y), std::min(x / 2, y), y);
    }
    return picture;
}

// Levels of one value as the definition reads: a colour, each channel through the input points
// and the midtone exponent (Qt's fractional setter), then the output points.
inline QRgb levels(QRgb rgb, const Histogram::LevelsConfig &config)
{
    QColor colour = QColor::fromRgba(rgb);
    const int low[4] = {config.iMinR(), config.iMinG(), config.iMinB(), config.iMinA()};
    const int high[4] = {config.iMaxR(), config.iMaxG(), config.iMaxB(), config.iMaxA()};
    const double midtone[4]
        = {config.midtoneR(), config.midtoneG(), config.midtoneB(), config.midtoneA()};
    const int outLow[4] = {config.oMinR(), config.oMinG(), config.oMinB(), config.oMinA()};
    const double scale[4] = {config.scaleR(), config.scaleG(), config.scaleB(), config.scaleA()};
    int (QColor::*get[4])() const = {&QColor::red, &QColor::green, &QColor::blue, &QColor::alpha};
    void (QColor::*set[4])(int)
        = {&QColor::setRed, &QColor::setGreen, &QColor::setBlue, &QColor::setAlpha};
    void (QColor::*setF[4])(qreal)
        = {&QColor::setRedF, &QColor::setGreenF, &QColor::setBlueF, &QColor::setAlphaF};
    for (int c = 0; c < 4; ++c) {
        const int v = (colour.*get[c])();
        if (v < low[c]) {
            (colour.*set[c])(0);
        } else if (v > high[c]) {
            (colour.*set[c])(255);
        } else if (low[c] == high[c]) {
            // The one value on coinciding points: white at 255, black elsewhere.
            (colour.*set[c])(high[c] == 255 ? 255 : 0);
        } else {
            // Range::scale(v - low, [0, high - low], [0, 255]).
            const double t = double(v - low[c]) * 255.0 / double(high[c] - low[c]) + 0.0;
            // The colour keeps the fraction in 16 bits; the channel is their high eight bits.
            (colour.*setF[c])(std::min(1.0, std::pow(t / 255.0, midtone[c])));
            const QRgba64 wide = colour.rgba64();
            const quint16 kept[4] = {wide.red(), wide.green(), wide.blue(), wide.alpha()};
            (colour.*set[c])(kept[c] >> 8);
        }
    }
    for (int c = 0; c < 4; ++c)
        (colour.*set[c])(int(outLow[c] + scale[c] * (colour.*get[c])()));
    return colour.rgba();
}

// A whole picture through a per-pixel mapping: read as ARGB32, result in the source's format,
// transparent black, every value written with setPixel.
template<class Map>
QImage mapped(const QImage &source, Map map)
{
    const QImage input = source.convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), source.format());
    result.fill(Qt::transparent);
    for (int x = 0; x < input.width(); ++x) {
        for (int y = 0; y < input.height(); ++y)
            result.setPixel(x, y, map(input.pixel(x, y)));
    }
    return result;
}

inline QRgb curves(QRgb rgb, const Histogram::CurvesConfig &config)
{
    const int bits[4] = {0x10000, 0x20000, 0x40000, 0x80000};
    const int in[4] = {qRed(rgb), qGreen(rgb), qBlue(rgb), qAlpha(rgb)};
    int out[4];
    for (int c = 0; c < 4; ++c) {
        const int v = in[c];
        if (!(config.channels & bits[c]))
            out[c] = v;
        else if (v == 0)
            out[c] = 0;
        else
            out[c] = int(std::round(config.curve.valuePointAt(v)));
    }
    return qRgba(out[0], out[1], out[2], out[3]);
}

// The grayscale of a picture as defined: the stored value as an opaque colour, the weighted grey
// in double rounded to float, then DestinationIn with the source.
inline QImage grayscale(const QImage &source)
{
    QImage copy = source.copy();
    for (int x = 0; x < copy.width(); ++x) {
        for (int y = 0; y < copy.height(); ++y) {
            const QRgb stored = reinterpret_cast<const QRgb *>(copy.constScanLine(y))[x];
            const QColor colour(stored);
            const float g
                = float(0.299 * colour.redF() + 0.587 * colour.greenF() + 0.114 * colour.blueF());
            const QColor grey = QColor::fromRgbF(g, g, g, colour.alphaF());
            reinterpret_cast<QRgb *>(copy.scanLine(y))[x] = grey.rgba();
        }
    }
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, source);
    painter.end();
    return copy;
}

// Saturation and value of one pixel as defined, through QColor's hue, saturation and value.
inline QRgb hueSaturationPixel(QRgb pixel, double saturation, double value, bool add)
{
    int h = 0;
    int s = 0;
    int v = 0;
    QColor(pixel).getHsv(&h, &s, &v);
    const double newS = add ? s + saturation : s * saturation;
    const double newV = add ? v + value : v * value;
    const int boundedS = std::min(255, std::max(0, int(newS)));
    const int boundedV = std::min(255, std::max(0, int(newV)));
    return QColor::fromHsv(h, boundedS, boundedV, qAlpha(pixel)).rgba();
}

// Saturation and value of a picture as defined, pixel by pixel.
inline QImage hueSaturation(const QImage &argb, double saturation, double value, bool add)
{
    QImage result = argb.copy();
    for (int x = 0; x < result.width(); ++x) {
        for (int y = 0; y < result.height(); ++y) {
            result.setPixel(
                x, y, hueSaturationPixel(result.pixel(x, y), saturation, value, add));
        }
    }
    return result;
}

// Colour balance as defined: ARGB32 copy, per pixel sums or products truncated and bounded,
// premultiplied result.
inline QImage colourBalance(const QImage &source, const double factors[4], bool add)
{
    QImage copy = source.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < copy.width(); ++x) {
        for (int y = 0; y < copy.height(); ++y) {
            const QRgb pixel = copy.pixel(x, y);
            const int in[4] = {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)};
            int out[4];
            for (int c = 0; c < 4; ++c) {
                const double changed = add ? in[c] + factors[c] : in[c] * factors[c];
                out[c] = std::min(255, std::max(0, int(changed)));
            }
            copy.setPixel(x, y, qRgba(out[0], out[1], out[2], out[3]));
        }
    }
    return copy.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A picture's pixels as text differences: the first differing pixel, empty when equal.
inline std::string firstDifference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return "size or format differs";
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const QRgb *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            if (a[x] != e[x])
                return QStringLiteral("(%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(a[x], 8, 16, QLatin1Char('0'))
                    .arg(e[x], 8, 16, QLatin1Char('0'))
                    .toStdString();
        }
    }
    return std::string();
}

} // namespace AdjustmentReference
