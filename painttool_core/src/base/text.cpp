#include "base/text.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <climits>

namespace {

// The largest image a text renders into: the raster painter's coordinate range on each side, and
// no more bytes than one image's int-sized buffer holds. A larger text renders as nothing rather
// than asking for gigabytes.
const int MaximumSide = 32767;
const qint64 MaximumBytes = qint64(INT_MAX);

bool renderable(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= MaximumSide
        && size.height() <= MaximumSide
        && qint64(size.width()) * size.height() * 4 <= MaximumBytes;
}

} // namespace

bool Text::isRenderableSize(const QSize &size)
{
    return renderable(size);
}

Text::Text()
    : m_alignment(Qt::AlignLeft)
    , m_position(-1, -1)
    , m_color(0, 0, 0, 255)
{ }

namespace {

// The layout flags without the alignment: the box of the lines has the same size under every
// alignment, and measuring it unaligned keeps a centred or right-aligned layout's rounding of
// fractional glyph advances out of the size.
int unalignedFlags(Qt::Alignment alignment)
{
    return int(alignment & ~(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask));
}

QString measuredString(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("_") : text;
}

} // namespace

QRect Text::rect() const
{
    const QFontMetrics metrics(m_font);
    QRect box = metrics.boundingRect(QRect(), unalignedFlags(m_alignment), measuredString(m_text));
    box.moveTopLeft(m_position);
    return box;
}

QImage Text::toImage() const
{
    if (m_text.isEmpty())
        return QImage();
    const QRect box = rect();
    if (!renderable(box.size()))
        return QImage();
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(0);
    QPainter painter(&image);
    painter.setFont(m_font);
    painter.setPen(QPen(m_color));
    // The lines are laid out in the box's exact (fractional) extent, so the longest line starts
    // at the left edge under every alignment and a one-line text looks the same under each.
    const QSizeF exact = QFontMetricsF(m_font)
                             .boundingRect(QRectF(), unalignedFlags(m_alignment), m_text)
                             .size();
    painter.drawText(QRectF(QPointF(0, 0), exact), int(m_alignment), m_text);
    return image;
}
