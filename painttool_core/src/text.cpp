/*
 * Measures a text in its font and alignment and renders it into a transparent image of exactly
 * that size, so box and picture agree.
 */
#include "text.h"

#include <QFontMetrics>
#include <QPainter>

Text::Text()
    : m_alignment(Qt::AlignLeft)
    , m_position(-1, -1)
    , m_color(0, 0, 0, 255)
{ }

QRect Text::rect() const
{
    const QFontMetrics metrics(m_font);
    // An empty text is measured as one underscore, so its box still has a size to frame.
    const QString measured = m_text.isEmpty() ? QStringLiteral("_") : m_text;
    QRect box = metrics.boundingRect(QRect(), int(m_alignment), measured);
    box.moveTopLeft(m_position);
    return box;
}

QImage Text::toImage() const
{
    if (m_text.isEmpty())
        return QImage();
    const QRect box = rect();
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QPainter painter(&image);
    painter.setFont(m_font);
    painter.setPen(QPen(m_color));
    painter.drawText(QRect(QPoint(0, 0), box.size()), int(m_alignment), m_text);
    return image;
}
