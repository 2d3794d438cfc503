#include "brush/stretchimage.h"

#include "base/imagepart.h"

#include <QPainter>

#include <cstdlib>

// One zero-filled allocation of the whole canvas that views of the stroke image point into. Owned
// jointly by the views' pixels (through the cleanup of each QImage made over it) and by the
// stroke images made as such views.
struct StretchImage::CanvasStore
{
    CanvasStore(uchar *memory, qsizetype rowBytes, int pixelBytes)
        : data(memory)
        , bytesPerLine(rowBytes)
        , bytesPerPixel(pixelBytes)
    { }
    ~CanvasStore() { std::free(data); }
    CanvasStore(const CanvasStore &) = delete;
    CanvasStore &operator=(const CanvasStore &) = delete;

    // Null when the format has no whole 32-bit pixels (a view starts at any pixel only then) or
    // when the memory cannot be had.
    static std::shared_ptr<CanvasStore> make(const QSize &size, QImage::Format format)
    {
        const int depth = QImage::toPixelFormat(format).bitsPerPixel();
        if (size.isEmpty() || depth <= 0 || depth % 32 != 0)
            return nullptr;
        const qsizetype rowBytes = qsizetype(size.width()) * (depth / 8);
        // calloc: the kernel hands out zeroed pages only when they are first touched.
        auto *memory = static_cast<uchar *>(std::calloc(size_t(size.height()), size_t(rowBytes)));
        if (!memory)
            return nullptr;
        return std::make_shared<CanvasStore>(memory, rowBytes, depth / 8);
    }

    uchar *data;
    qsizetype bytesPerLine;
    int bytesPerPixel;
};

void StretchImage::releaseStoreShare(void *share)
{
    delete static_cast<std::shared_ptr<CanvasStore> *>(share);
}

StretchImage::StretchImage(const QSize &size, QImage::Format format)
    : m_maxRect(QPoint(0, 0), size)
    , m_format(format)
{ }

StretchImage::StretchImage(const QSize &size, const QRect &realRect, QImage::Format format)
    : QImage(realRect.size(), format)
    , m_maxRect(QPoint(0, 0), size)
    , m_realRect(realRect)
    , m_format(format)
{
    if (!QImage::isNull())
        fill(0);
}

bool StretchImage::grownArea(const QRect &rect, const QRect &bounds, QRect *area) const
{
    const QRect clipped = m_maxRect & rect;
    const bool inside = bounds.contains(rect);
    if (inside && m_realRect.contains(clipped))
        return false;
    if (inside) {
        const QRect joined = isNull() ? clipped : (m_realRect | clipped);
        *area = joined.adjusted(-100, -100, 101, 101) & m_maxRect;
    } else {
        *area = isNull() ? rect : (m_realRect | rect);
    }
    return true;
}

StretchImage StretchImage::ensureRect(const QRect &rect, const QRect &bounds) const &
{
    QRect area;
    if (!grownArea(rect, bounds, &area))
        return *this;
    return grownCopy(area);
}

StretchImage StretchImage::ensureRect(const QRect &rect, const QRect &bounds) &&
{
    QRect area;
    if (!grownArea(rect, bounds, &area))
        return std::move(*this);
    if (m_maxRect.contains(area) && ownsStoreAlone()) {
        // The covered pixels stay where they are; the rest of the allocation was never touched
        // (every view of it lay inside this one's realRect) and reads transparent.
        StretchImage grown = viewOf(m_store, area);
        if (!grown.QImage::isNull()) {
            *this = StretchImage();
            return grown;
        }
    }
    return grownCopy(area);
}

StretchImage StretchImage::grownCopy(const QRect &area) const
{
    StretchImage grown;
    if (m_maxRect.contains(area)) {
        if (const std::shared_ptr<CanvasStore> store = CanvasStore::make(m_maxRect.size(), m_format))
            grown = viewOf(store, area);
    }
    if (grown.QImage::isNull())
        grown = StretchImage(m_maxRect.size(), area, m_format);
    // Allocation failure: keep what is painted rather than lose it.
    if (grown.QImage::isNull() && !area.isEmpty())
        return *this;
    if (!isNull() && !QImage::isNull()) {
        const QRect part = m_realRect & area;
        if (!part.isEmpty())
            copyPixels(part, grown, area.topLeft());
    }
    return grown;
}

bool StretchImage::ownsStoreAlone() const
{
    if (!m_store || QImage::isNull() || !isDetached())
        return false;
    // Painting on a copy while it was shared gave this one pixels of its own.
    const uchar *first = m_store->data + qsizetype(m_realRect.top()) * m_store->bytesPerLine
        + qsizetype(m_realRect.left()) * m_store->bytesPerPixel;
    if (constBits() != first)
        return false;
    // This image's share and that of its pixels: no other image or copy looks at the allocation.
    return m_store.use_count() == 2;
}

StretchImage StretchImage::viewOf(const std::shared_ptr<CanvasStore> &store, const QRect &area) const
{
    StretchImage view;
    view.m_maxRect = m_maxRect;
    view.m_format = m_format;
    uchar *first = store->data + qsizetype(area.top()) * store->bytesPerLine
        + qsizetype(area.left()) * store->bytesPerPixel;
    auto *share = new std::shared_ptr<CanvasStore>(store);
    QImage pixels(first, area.width(), area.height(), int(store->bytesPerLine), m_format,
        releaseStoreShare, share);
    if (pixels.isNull()) {
        // Not made, so its cleanup will never run.
        delete share;
        return view;
    }
    static_cast<QImage &>(view) = std::move(pixels);
    view.m_realRect = area;
    view.m_store = store;
    return view;
}

void StretchImage::copyPixels(const QRect &part, QImage &target, const QPoint &origin) const
{
    if (QImage::format() == target.format() && QImage::depth() % 8 == 0) {
        copyImageRows(
            *this, part.translated(-m_realRect.topLeft()), target, part.topLeft() - origin);
        return;
    }
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(part.topLeft() - origin, *this,
        QRect(part.topLeft() - m_realRect.topLeft(), part.size()));
}

QTransform StretchImage::transformForPainter() const
{
    return QTransform::fromTranslate(-m_realRect.left(), -m_realRect.top());
}

QImage StretchImage::copy(const QRect &rect) const
{
    QImage result;
    copyInto(rect, result);
    return result;
}

void StretchImage::copyInto(const QRect &rect, QImage &result) const
{
    const QImage::Format format
        = m_format == QImage::Format_Invalid ? QImage::Format_ARGB32_Premultiplied : m_format;
    // Pixels nothing else shares are written over; any others stay as they are.
    if (!holdsOwnPixels(result, rect.size(), format, 1.0)) {
        result = QImage(rect.size(), format);
        if (result.isNull())
            return;
    }
    const QRect overlap = (!isNull() && !QImage::isNull()) ? (m_realRect & rect) : QRect();
    // Every pixel is written when the stroke image covers the whole rectangle.
    if (overlap != rect)
        result.fill(0);
    if (!overlap.isEmpty())
        copyPixels(overlap, result, rect.topLeft());
}

QImage StretchImage::sharedPart(const QRect &rect) const
{
    if (isNull() || QImage::isNull() || rect.isEmpty() || !m_realRect.contains(rect))
        return QImage();
    return sharedImagePart(*this, rect.translated(-m_realRect.topLeft()));
}
