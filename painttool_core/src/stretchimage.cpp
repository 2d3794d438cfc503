/*
 * Holds pixels for just the covered part of a canvas and trades the image for a larger one on
 * demand. ensureRect copies the old pixels across at the same canvas places, transformForPainter
 * shifts a painter onto them, and copy reads them back by canvas rectangle.
 */
#include "stretchimage.h"

#include <QPainter>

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
    // An empty realRect, or one too large to allocate, leaves no pixels to fill.
    if (!QImage::isNull())
        fill(0);
}

StretchImage StretchImage::ensureRect(const QRect &rect, const QRect &bounds) const
{
    const QRect clipped = m_maxRect & rect;
    const bool inside = bounds.contains(rect);
    if (inside && m_realRect.contains(clipped))
        return *this;
    QRect area;
    if (inside) {
        const QRect joined = isNull() ? clipped : (m_realRect | clipped);
        // A first rect of 50 x 50 at (200, 200) on a 1000 x 1000 canvas gives 251 x 251 at (100,
        // 100).
        area = joined.adjusted(-100, -100, 101, 101) & m_maxRect;
    } else {
        area = isNull() ? rect : (m_realRect | rect);
    }
    StretchImage grown(m_maxRect.size(), area, m_format);
    // Allocation failure: keep what is painted rather than lose it.
    if (grown.QImage::isNull() && !area.isEmpty())
        return *this;
    if (!isNull() && !QImage::isNull()) {
        QPainter painter(&grown);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_realRect.topLeft() - area.topLeft(), *this);
    }
    return grown;
}

QTransform StretchImage::transformForPainter() const
{
    return QTransform::fromTranslate(-m_realRect.left(), -m_realRect.top());
}

QImage StretchImage::copy(const QRect &rect) const
{
    QImage result(rect.size(), m_format == QImage::Format_Invalid
            ? QImage::Format_ARGB32_Premultiplied
            : m_format);
    if (result.isNull())
        return result;
    result.fill(0);
    const QRect overlap = m_realRect & rect;
    if (!isNull() && !QImage::isNull() && !overlap.isEmpty()) {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // With realRect at (100, 100) and rect at (90, 90), source pixel (0, 0) lands at (10, 10).
        painter.drawImage(overlap.topLeft() - rect.topLeft(), *this,
            QRect(overlap.topLeft() - m_realRect.topLeft(), overlap.size()));
    }
    return result;
}
