/*
 * Draws the pen-tip outline anew for each cursor request, from the pen that setPen() stored before
 * announcing the change.
 */
#include "brush/pencursorbuilder.h"

#include <QPainter>
#include <QPixmap>

PenCursorBuilder::PenCursorBuilder(QObject *parent)
    : CursorBuilder(parent)
    , m_pen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap)
{ }

void PenCursorBuilder::setPen(const QPen &pen)
{
    m_pen = pen;
    update();
}

QCursor PenCursorBuilder::makeCursor(double scale)
{
    return QCursor(QPixmap::fromImage(createCursor(scale)));
}

QImage PenCursorBuilder::createCursor(double scale) const
{
    const double diameter = qMax(1.0, scale * m_pen.widthF());
    // A width of 3 at scale 2.5 gives 7.5, so n = 7 and the picture is 9 pixels square. A
    // one-pixel outline covers one pixel more than its rectangle's size, so the outer rectangle of
    // size 8 reaches exactly from pixel 0 to pixel 8.
    const int n = int(diameter);
    QImage image(n + 2, n + 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QRect outer(0, 0, n + 1, n + 1);
    const QRect inner(1, 1, n - 1, n - 1);
    if (m_pen.capStyle() == Qt::RoundCap) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawEllipse(outer);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawEllipse(inner);
    } else {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(outer);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(inner);
    }
    return image;
}
