#pragma once

// What the painter tests and the window-less painter's fuzz target share: an image-node stand-in
// that counts the texture notifications, pictures written as the paint state stores them, and
// pixels compared within a tolerance.

#include "lton_uvpainter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

class CountingPainterOwner : public LTOVNodes::UvPainterOwner
{
public:
    void textureUpdated() override { ++updates; }
    void generateAtlasPreview(QImage &image, VAZevir::StatusObserver *observer) const override
    {
        Q_UNUSED(image)
        Q_UNUSED(observer)
    }

    int updates = 0;
};

namespace PainterTest {

// The picture as a layer's "image" element holds it: PNG in Base64.
inline QString pngBase64(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Whether every channel of actual lies within tolerance of expected's.
inline bool nearColour(QRgb actual, QRgb expected, int tolerance = 2)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance
        && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance
        && qAbs(qAlpha(actual) - qAlpha(expected)) <= tolerance;
}

// The pixel at (x, y), not premultiplied.
inline QRgb pixelOf(const QImage &image, int x, int y)
{
    return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

} // namespace PainterTest
