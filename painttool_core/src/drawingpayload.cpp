/*
 * Holds the size limits for stored pictures and converts images to PNG bytes and on to the
 * compressed Base64 text of a drawing file, and back. Decoding applies the limits at both stages,
 * to the inflated bytes and to the picture's dimensions. runInParallel spreads independent work
 * items over the calling thread and the global pool.
 */
#include "drawingpayload.h"

#include "ltu_params_xml.h"
#include "ltu_picture.h"

#include <QBuffer>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

// Atomic because decodes on pool threads may read it.
std::atomic<qint64> g_pixelLimit {VAZevir::MaxPicturePixels};

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace

int DrawingBounds::maxPayload()
{
    return VAZevir::MaxUncompressedSize;
}

int DrawingBounds::maxSide()
{
    return VAZevir::MaxPictureSide;
}

qint64 DrawingBounds::maxPixels()
{
    return g_pixelLimit.load();
}

void DrawingBounds::setPixelLimit(qint64 pixels)
{
    g_pixelLimit.store(
        pixels < 1 || pixels > VAZevir::MaxPicturePixels ? VAZevir::MaxPicturePixels : pixels);
}

bool DrawingBounds::sizeWithin(const QSize &size)
{
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than an int holds.
    return size.width() >= 1 && size.height() >= 1 && size.width() <= maxSide()
        && size.height() <= maxSide()
        && qint64(size.width()) * qint64(size.height()) <= maxPixels();
}

bool DrawingBounds::rectWithin(const QRect &rect)
{
    return rectWithin(rect.left(), rect.top(), rect.width(), rect.height());
}

bool DrawingBounds::rectWithin(qint64 left, qint64 top, qint64 width, qint64 height)
{
    // Corners within maxSide() of the origin keep every edge sum far from overflow.
    const qint64 side = maxSide();
    // The sides are tested before the product, which keeps width * height within 64 bits. With a
    // side limit of 100, left 60 and width 50 are refused, since the right edge would be at 110.
    return width >= 1 && height >= 1 && width <= side && height <= side
        && width * height <= maxPixels() && left >= -side && top >= -side && left + width <= side
        && top + height <= side;
}

void DrawingPayload::runInParallel(int count, const std::function<void(int)> &work)
{
    if (count <= 0)
        return;
    struct Shared
    {
        std::atomic<int> next {0};
        QSemaphore finished;
    };
    auto shared = std::make_shared<Shared>();
    auto drain = [shared, &work, count]() {
        // fetch_add hands out each index once, in no fixed order of completion.
        for (int i = shared->next.fetch_add(1); i < count; i = shared->next.fetch_add(1))
            work(i);
    };

    QThreadPool *pool = QThreadPool::globalInstance();
    // The caller works too, so 5 items on 8 threads need 4 helpers, and a single item needs none.
    const int helpers = qBound(0, qMin(count - 1, pool->maxThreadCount()), 64);
    QList<QRunnable *> runnables;
    for (int h = 0; h < helpers; ++h) {
        QRunnable *runnable = QRunnable::create([shared, drain]() {
            drain();
            shared->finished.release();
        });
        // The list keeps ownership, since tryTake() and qDeleteAll() below still need the
        // runnables after they ran.
        runnable->setAutoDelete(false);
        runnables << runnable;
        pool->start(runnable);
    }
    drain();
    // Helpers the pool has not started yet are not waited for: the work is done already.
    int running = 0;
    for (QRunnable *runnable : qAsConst(runnables)) {
        if (!pool->tryTake(runnable))
            ++running;
    }
    // A started helper may still be on its last item, and work is held by reference, so returning
    // earlier would leave it dangling.
    shared->finished.acquire(running);
    qDeleteAll(runnables);
}

QByteArray DrawingPayload::encodePng(const QImage &image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may have written part of the data, so a new empty array is returned instead of
    // bytes.
    if (!image.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

bool DrawingPayload::decodePng(const QByteArray &png, QImage &out)
{
    out = QImage();
    if (!png.startsWith(PngSignature))
        return false;
    QByteArray bytes = png;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImage image;
    // The reader is given the pixel limit only; sizeWithin() adds the limit on each side.
    if (!VAZevir::readPicture(buffer, QStringLiteral("embedded layer picture"), image, nullptr,
            DrawingBounds::maxPixels())
        || !DrawingBounds::sizeWithin(image.size()))
        return false;
    out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return !out.isNull();
}

QByteArray DrawingPayload::filePayload(const QByteArray &png)
{
    return qCompress(png, -1).toBase64();
}

bool DrawingPayload::pngFromFilePayload(const QByteArray &base64, QByteArray &png)
{
    bool ok = false;
    // fromBase64() skips invalid characters without an error, so ok reports on the inflating
    // alone; png counts only when true is returned.
    png = VAZevir::uncompressBounded(
        QByteArray::fromBase64(base64), DrawingBounds::maxPayload(), &ok);
    return ok;
}
