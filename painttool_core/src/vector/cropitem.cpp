/*
 * Draws a crop frame over a dimmed canvas and carries it through a byte stream. The two setters
 * fill an outer and an inner path; serialize writes both in scene coordinates, and deserialize
 * rebuilds them in another item, replacing its state only after the whole record has been read.
 * paint maps both paths to device pixels, then layers the dimming, third lines, border, centre
 * marker and handles in that order, so that later parts cover earlier ones.
 */
#include "vector/cropitem.h"

#include "vector/itemstreams.h"
#include "khv_checkedstream.h"

#include "ltui_styleconfig.h"

#include <QPainter>

#include <cmath>

namespace {

const QColor FrameColour(128, 128, 128);
const QColor LightColour(221, 221, 221, 64);
const QColor DimColour(128, 128, 128, 64);

QPen linePen(const QColor &colour)
{
    return QPen(QBrush(colour), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

bool isFinite(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// The middle of two points per coordinate, halves away from zero.
QPoint middle(const QPoint &a, const QPoint &b)
{
    return QPoint(int(std::lround((a.x() + b.x()) / 2.0)), int(std::lround((a.y() + b.y()) / 2.0)));
}

} // namespace

CropItem::CropItem(QGraphicsItem *parent)
    : QObject(nullptr)
    , GenericVectorItem(parent)
    , m_centre(LTStyleValue<QPixmap>(QStringLiteral("transform_center")))
{
    setFlag(QGraphicsItem::ItemIsMovable, false);
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
}

void CropItem::setOuterRect(const QRect &rect)
{
    // Must come before the path changes, because boundingRect is computed from m_outer and the
    // scene needs notice while the old bounds still hold.
    prepareGeometryChange();
    m_outer = QPainterPath();
    m_outer.addRect(rect);
}

void CropItem::setInnerRect(const QRect &rect)
{
    m_inner = QPainterPath();
    if (!rect.isEmpty())
        m_inner.addRect(rect);
    // A repaint is enough here: the bounds depend on the outer path alone.
    update();
}

QRectF CropItem::boundingRect() const
{
    return m_outer.boundingRect();
}

void CropItem::serialize(QDataStream &stream)
{
    stream << pos() << pen() << brush() << mapToScene(m_outer) << mapToScene(m_inner);
}

void CropItem::deserialize(QDataStream &stream)
{
    kh_vector::CheckedStream in(stream);
    // The position has to be consumed although it goes unused, since the pen follows it in the
    // stream.
    QPointF position;
    if (!in.read(position))
        return;
    if (!isFinite(position)) {
        in.fail();
        return;
    }
    QPen linePen;
    QBrush fill;
    QPainterPath outer;
    QPainterPath inner;
    if (!itemstreams::readPen(stream, linePen) || !itemstreams::readBrush(stream, fill)
        || !kh_vector::readPainterPath(stream, outer) || !kh_vector::readPainterPath(stream, inner))
        return;
    // The position is not taken: the item always stands at the origin.
    setPen(linePen);
    setBrush(fill);
    prepareGeometryChange();
    m_outer = outer;
    m_inner = mapFromScene(inner);
}

void CropItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QPen framePen = linePen(FrameColour);
    const QPen lightPen = linePen(LightColour);

    const QTransform toDevice = painter->transform();
    const QPainterPath outer = toDevice.map(mapFromScene(m_outer));
    const QPainterPath inner = toDevice.map(mapFromScene(m_inner));
    // Rounded outward to whole pixels: an inner path from 10.4 to 20.2 gives left 10 and width 11.
    const QRect r = inner.boundingRect().toAlignedRect();

    painter->save();
    // The paths are already mapped to device pixels; keeping the transform would apply zoom and
    // scroll twice.
    painter->resetTransform();

    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(DimColour, Qt::SolidPattern));
    painter->drawPath(outer.subtracted(inner));
    // Without a frame only the dimmed canvas shows.
    if (m_inner.isEmpty()) {
        painter->restore();
        return;
    }

    painter->setBrush(Qt::NoBrush);
    // Whole-pixel thirds: width 100 at left 0 gives dx 33 and lines at 33 and 66. A frame under 3
    // pixels wide gives dx 0, and the loop then draws nothing instead of stacking lines on the
    // left edge.
    const int dx = r.width() / 3;
    const int dy = r.height() / 3;
    int x = r.left() + dx;
    for (int i = 0; i < 2 && dx >= 1 && x < r.right(); ++i, x += dx) {
        painter->setPen(framePen);
        painter->drawLine(x, r.top(), x, r.bottom());
        painter->setPen(lightPen);
        painter->drawLine(x - 1, r.top(), x - 1, r.bottom());
    }
    int y = r.top() + dy;
    for (int i = 0; i < 2 && dy >= 1 && y < r.bottom(); ++i, y += dy) {
        painter->setPen(framePen);
        painter->drawLine(r.left(), y, r.right(), y);
        painter->setPen(lightPen);
        painter->drawLine(r.left(), y + 1, r.right(), y + 1);
    }

    painter->setPen(framePen);
    painter->drawRect(r);
    painter->setPen(lightPen);
    painter->drawRect(r.adjusted(1, 1, -1, -1));

    if (!m_centre.isNull()) {
        const int w = m_centre.width();
        const int h = m_centre.height();
        // An odd size moves the marker one pixel right or down: one 15 pixels wide starts 6 left
        // of the centre, one 16 pixels wide 8 left.
        painter->drawPixmap(r.center() - QPoint(w / 2, h / 2) + QPoint(w % 2, h % 2), m_centre);
    }

    const QList<QPoint> handles {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(),
        middle(r.topLeft(), r.topRight()), middle(r.bottomLeft(), r.bottomRight()),
        middle(r.topLeft(), r.bottomLeft()), middle(r.topRight(), r.bottomRight())};
    for (const QPoint &handle : handles)
        drawControl(painter, handle);

    painter->restore();
}

void CropItem::drawControl(QPainter *painter, const QPoint &point)
{
    painter->save();
    painter->fillRect(QRect(point - QPoint(2, 2), QSize(5, 5)), Qt::white);
    painter->fillRect(QRect(point - QPoint(1, 1), QSize(3, 3)), Qt::black);
    painter->setPen(QPen(Qt::white, 1));
    painter->drawPoint(point);
    painter->restore();
}
