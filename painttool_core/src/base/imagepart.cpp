#include "base/imagepart.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

void releaseHeld(void *held)
{
    delete static_cast<QImage *>(held);
}

void releaseZeroed(void *pixels)
{
    std::free(pixels);
}

} // namespace

QImage sharedImagePart(const QImage &image, const QRect &rect)
{
    const QRect part = rect.intersected(image.rect());
    if (image.isNull() || part.isEmpty())
        return QImage();
    if (part == image.rect())
        return image;
    const int depth = image.depth();
    if (depth < 8 || image.colorCount() > 0) {
        // Pixels smaller than a byte cannot start a line anywhere; a colour table would be set
        // on a copy anyway.
        return image.copy(part);
    }
    auto *held = new QImage(image);
    const uchar *first = held->constBits() + qsizetype(part.y()) * held->bytesPerLine()
        + qsizetype(part.x()) * (depth / 8);
    QImage shared(first, part.width(), part.height(), held->bytesPerLine(), held->format(),
        releaseHeld, held);
    if (shared.isNull()) {
        delete held;
        return image.copy(part);
    }
    return shared;
}

bool holdsOwnPixels(const QImage &image, const QSize &size, QImage::Format format, qreal ratio)
{
    return !image.isNull() && image.size() == size && image.format() == format
        && image.isDetached() && image.devicePixelRatio() == ratio;
}

void copyImageRows(const QImage &source, const QRect &rect, QImage &target, const QPoint &to)
{
    const size_t pixelBytes = size_t(source.depth() / 8);
    const size_t rowBytes = size_t(rect.width()) * pixelBytes;
    const size_t sourceLeft = size_t(rect.left()) * pixelBytes;
    const size_t targetLeft = size_t(to.x()) * pixelBytes;
    for (int y = 0; y < rect.height(); ++y) {
        std::memcpy(target.scanLine(to.y() + y) + targetLeft,
            source.constScanLine(rect.top() + y) + sourceLeft, rowBytes);
    }
}

QImage zeroedTransparentImage(const QSize &size)
{
    if (size.isEmpty() || size.width() > INT_MAX / 4)
        return QImage();
    const int bytesPerLine = size.width() * 4;
    void *pixels = std::calloc(size_t(bytesPerLine) * size_t(size.height()), 1);
    if (!pixels)
        return QImage();
    QImage image(static_cast<uchar *>(pixels), size.width(), size.height(), bytesPerLine,
        QImage::Format_ARGB32_Premultiplied, releaseZeroed, pixels);
    // A picture QImage refuses (a row longer than it allows) does not take the memory over.
    if (image.isNull())
        std::free(pixels);
    return image;
}
