#include "base/imagepart.h"

#include "ltu_memorypolicy.h"

#include <QColorSpace>
#include <QStringList>
#include <QtGlobal>

#include <climits>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// Pictures of at least this many bytes take their zeroed pages straight from the system. The C
// library hands out zeroed memory without touching it only when it maps fresh pages; memory it
// had freed before (the heap of a process that drew such pictures earlier) it clears itself,
// which makes every page resident.
constexpr size_t MappedZeroedBytes = 256 * 1024;

struct MappedPixels
{
    void *address;
    size_t bytes;
};

void releaseMapped(void *mapped)
{
    auto *pixels = static_cast<MappedPixels *>(mapped);
    munmap(pixels->address, pixels->bytes);
    delete pixels;
}

// A picture over freshly mapped zeroed pages, all of them made resident by the mapping when
// resident holds; a null image when they cannot be had.
QImage mappedZeroedImage(const QSize &size, int bytesPerLine, size_t bytes, bool resident = false)
{
    if (bytes < MappedZeroedBytes)
        return QImage();
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_POPULATE
    if (resident)
        flags |= MAP_POPULATE;
#else
    (void)resident;
#endif
    void *address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (address == MAP_FAILED)
        return QImage();
    auto *pixels = new MappedPixels {address, bytes};
    QImage image(static_cast<uchar *>(address), size.width(), size.height(), bytesPerLine,
        QImage::Format_ARGB32_Premultiplied, releaseMapped, pixels);
    if (image.isNull())
        releaseMapped(pixels);
    return image;
}
#endif

void releaseHeld(void *held)
{
    delete static_cast<QImage *>(held);
}

void releaseZeroed(void *pixels)
{
    std::free(pixels);
}

} // namespace

QImage heldImageView(const QImage &image, const QRect &rect)
{
    const QRect part = rect.intersected(image.rect());
    const int depth = image.depth();
    // Pixels smaller than a byte cannot start a line anywhere; a colour table would be set on a
    // copy anyway.
    if (image.isNull() || part.isEmpty() || depth < 8 || image.colorCount() > 0)
        return QImage();
    auto *held = new QImage(image);
    const uchar *first = held->constBits() + qsizetype(part.y()) * held->bytesPerLine()
        + qsizetype(part.x()) * (depth / 8);
    QImage view(first, part.width(), part.height(), held->bytesPerLine(), held->format(),
        releaseHeld, held);
    if (view.isNull())
        delete held;
    return view;
}

QImage sharedImagePart(const QImage &image, const QRect &rect)
{
    const QRect part = rect.intersected(image.rect());
    if (image.isNull() || part.isEmpty())
        return QImage();
    if (part == image.rect())
        return image;
    const QImage view = heldImageView(image, part);
    return view.isNull() ? image.copy(part) : view;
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
    if (rect.height() <= 0)
        return;
    // The first lines once and then the row lengths: scanLine() looks at the image's sharing on
    // every call, which costs a small rectangle's rows as much as their copy.
    const qsizetype sourceStride = source.bytesPerLine();
    const qsizetype targetStride = target.bytesPerLine();
    const uchar *from = source.constScanLine(rect.top()) + sourceLeft;
    uchar *into = target.scanLine(to.y()) + targetLeft;
    for (int y = 0; y < rect.height(); ++y, from += sourceStride, into += targetStride)
        std::memcpy(into, from, rowBytes);
}

namespace {

QImage transparentImage(const QSize &size, bool resident)
{
    if (size.isEmpty() || size.width() > INT_MAX / 4)
        return QImage();
    const int bytesPerLine = size.width() * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
#ifdef Q_OS_UNIX
    QImage mapped = mappedZeroedImage(size, bytesPerLine, bytes, resident);
    if (!mapped.isNull())
        return mapped;
#else
    (void)resident;
#endif
    void *pixels = std::calloc(bytes, 1);
    if (!pixels)
        return QImage();
    QImage image(static_cast<uchar *>(pixels), size.width(), size.height(), bytesPerLine,
        QImage::Format_ARGB32_Premultiplied, releaseZeroed, pixels);
    // A picture QImage refuses (a row longer than it allows) does not take the memory over.
    if (image.isNull())
        std::free(pixels);
    return image;
}

} // namespace

QImage zeroedTransparentImage(const QSize &size)
{
    return transparentImage(size, false);
}

QImage residentTransparentImage(const QSize &size)
{
    return transparentImage(size, true);
}

bool paintsEveryPage(const QImage &image, const QSize &size)
{
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied || size.isEmpty()
        || size.width() > INT_MAX / 4)
        return false;
#ifdef Q_OS_UNIX
    const long pageBytes = sysconf(_SC_PAGESIZE);
#else
    const long pageBytes = 4096;
#endif
    if (pageBytes < 4)
        return false;
    const qint64 pagePixels = pageBytes / 4;
    const qint64 width = size.width();
    const qint64 total = width * size.height();
    const int columns = qMin(image.width(), size.width());
    const int rows = qMin(image.height(), size.height());
    for (qint64 start = 0; start < total; start += pagePixels) {
        const qint64 end = qMin(total, start + pagePixels);
        bool painted = false;
        // The page's pixels, row by row, where the image covers them.
        for (qint64 i = start; i < end && !painted;) {
            const int y = int(i / width);
            const int x = int(i % width);
            const qint64 rowEnd = qMin(end, qint64(y + 1) * width);
            if (y >= rows)
                break;
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            const int last = int(qMin<qint64>(rowEnd - qint64(y) * width, columns));
            for (int k = x; k < last; ++k) {
                if (line[k] != 0) {
                    painted = true;
                    break;
                }
            }
            i = rowEnd;
        }
        if (!painted)
            return false;
    }
    return true;
}

QImage premultipliedImageCopy(const QImage &image, const QRect &rect)
{
    constexpr QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    // All of the picture is converted as it is: in its format already it is shared, not copied.
    const auto qtCopy = [&]() {
        return (rect == image.rect() ? image : image.copy(rect)).convertToFormat(format);
    };
    if (image.isNull() || rect.isEmpty() || !image.rect().contains(rect)
        || rect.width() > INT_MAX / 4 || (rect == image.rect() && image.format() == format))
        return qtCopy();
#ifdef Q_OS_UNIX
    const int bytesPerLine = rect.width() * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(rect.height());
    // A picture above the heap's kept block size goes back to the system anyway once freed, and
    // Qt converts such a picture on several threads at once. A view of a picture with a colour
    // table or pixels smaller than a byte is null.
    const bool mappable = bytes <= size_t(VAZevir::HeapKeptBlockBytes)
        && !heldImageView(image, QRect(rect.topLeft(), QSize(1, 1))).isNull();
    QImage converted = mappable ? mappedZeroedImage(rect.size(), bytesPerLine, bytes) : QImage();
    if (converted.isNull())
        return qtCopy();
    // About 64 KiB of converted lines at a time, which stay in the processor's cache until they
    // are copied.
    forConvertedBands(image, rect, format, 16 * 1024, [&](const QImage &lines, int y) {
        copyImageRows(lines, lines.rect(), converted, QPoint(0, y));
    });
    converted.setDotsPerMeterX(image.dotsPerMeterX());
    converted.setDotsPerMeterY(image.dotsPerMeterY());
    converted.setDevicePixelRatio(image.devicePixelRatio());
    converted.setOffset(image.offset());
    converted.setColorSpace(image.colorSpace());
    const QStringList keys = image.textKeys();
    for (const QString &key : keys)
        converted.setText(key, image.text(key));
    return converted;
#else
    return qtCopy();
#endif
}
