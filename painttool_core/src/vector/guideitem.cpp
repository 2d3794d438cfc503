/*
 * Keeps a guide as a line in item coordinates plus the item's position, and converts to scene
 * coordinates whenever the line is asked for, saved or measured against a point. Moving the item
 * therefore moves the guide without touching the stored line. Records carry the scene line, and
 * applying one sets the position first and derives the local line from it.
 */
#include "vector/guideitem.h"

#include "khv_checkedstream.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPen>

#include <cmath>

const QColor GuideItem::COLOR = QColor(1, 210, 247, 255);

GuideItem::GuideItem(QPoint pos, int length, Qt::Orientation orientation, QGraphicsItem *parent)
    : GenericVectorItem(parent)
    , m_orientation(orientation)
{
    const QPointF start = isHorizontal() ? QPointF(0, pos.y()) : QPointF(pos.x(), 0);
    const QPointF end = isHorizontal() ? QPointF(length, pos.y()) : QPointF(pos.x(), length);
    // The position must be set before mapFromScene, which depends on it. A parentless horizontal
    // guide at y = 40 with length 200 sits at (0, 40) and stores (0, 0) to (200, 0).
    setPos(start);
    m_line = QLineF(mapFromScene(start), mapFromScene(end));
    setFlag(ItemIsMovable);
    // Without this flag Qt does not report position changes to itemChange.
    setFlag(ItemSendsGeometryChanges);
}

QLineF GuideItem::line() const
{
    return QLineF(mapToScene(m_line.p1()), mapToScene(m_line.p2()));
}

void GuideItem::setLine(const QLine &line)
{
    // The item stays where it is: with the item at (0, 40), a line at scene y = 60 is stored at
    // local y = 20.
    m_line = QLineF(mapFromScene(QPointF(line.p1())), mapFromScene(QPointF(line.p2())));
}

void GuideItem::setColor(const QColor &color)
{
    m_color = color;
    update();
}

bool GuideItem::isValid() const
{
    if (!scene())
        return true;
    return scene()->sceneRect().contains(scenePos());
}

QRectF GuideItem::boundingRect() const
{
    // A line has no thickness, so LINE_AREA on both sides gives the pointer something to hit; Qt's
    // default shape is this rectangle.
    const QRectF r = QRectF(m_line.p1(), m_line.p2()).normalized();
    if (isHorizontal())
        return r.adjusted(-MAX_SPREAD, -LINE_AREA, MAX_SPREAD, LINE_AREA);
    return r.adjusted(-LINE_AREA, -MAX_SPREAD, LINE_AREA, MAX_SPREAD);
}

void GuideItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->save();
    painter->setPen(QPen(m_color));
    // The line drawn below reaches further than boundingRect, so a clip left on the painter could
    // cut it short.
    painter->setClipping(false);
    painter->setClipRect(QRect(), Qt::NoClip);
    QLineF stretched = m_line;
    if (isVertical())
        stretched = QLineF(int(m_line.x1()), -5000, int(m_line.x1()), int(m_line.y2() + 5000));
    else
        stretched = QLineF(-5000, int(m_line.y1()), int(m_line.x2() + 5000), int(m_line.y1()));
    painter->drawLine(stretched);
    painter->restore();
}

QVariant GuideItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene())
        return value;
    return QGraphicsItem::itemChange(change, value);
}

void GuideItem::serialize(QDataStream &stream)
{
    stream << line() << quint32(m_orientation) << m_color;
}

bool GuideItem::isUsableLine(const QLineF &line)
{
    const double limit = 1e9;
    for (double v : {line.x1(), line.y1(), line.x2(), line.y2()})
        if (!std::isfinite(v) || std::fabs(v) > limit)
            return false;
    return true;
}

bool GuideItem::readColor(kh_vector::CheckedStream &in, QColor &color)
{
    return kh_vector::readColor(in, color);
}

bool GuideItem::readRecord(kh_vector::CheckedStream &in, Record &record)
{
    QLineF line;
    quint32 orientation = 0;
    QColor color;
    if (!in.read(line) || !in.read(orientation) || !readColor(in, color))
        return false;
    // Filled in only after all three reads succeed, so a failed read leaves the caller's record
    // untouched.
    record.line = line;
    record.orientation = orientation == quint32(Qt::Horizontal) ? Qt::Horizontal : Qt::Vertical;
    record.color = color;
    return true;
}

void GuideItem::applyRecord(const Record &record)
{
    // Setting the position first makes the line's start the local origin: a record from (120, 0)
    // to (120, 600) becomes position (120, 0) and local line (0, 0) to (0, 600). Announcing the
    // geometry change is left to the caller, as deserialize does.
    setPos(record.line.p1());
    m_line = QLineF(mapFromScene(record.line.p1()), mapFromScene(record.line.p2()));
    m_orientation = record.orientation;
    m_color = record.color;
    update();
}

void GuideItem::deserialize(QDataStream &stream)
{
    kh_vector::CheckedStream in(stream);
    Record record;
    if (!readRecord(in, record) || !isUsableLine(record.line))
        return;
    prepareGeometryChange();
    applyRecord(record);
}

QPoint GuideItem::snappedPointToGuide(GuideItem *guide, const QPoint &p, double distance)
{
    QPoint result = p;
    // With distance 5 and a horizontal guide at y = 40, (100, 43) becomes (100, 40) while (100,
    // 45) stays. A fractional guide position is truncated.
    if (distanseToGuideline(guide, p) < distance) {
        const QLineF l = guide->line();
        if (guide->isVertical())
            result.setX(int(l.x1()));
        else
            result.setY(int(l.y1()));
    }
    return result;
}

// Measures across the guide only, so a point past either end of the line is still close to it.
double GuideItem::distanseToGuideline(GuideItem *guide, const QPointF &p)
{
    const QLineF l = guide->line();
    return guide->isHorizontal() ? std::fabs(l.y1() - p.y()) : std::fabs(l.x1() - p.x());
}

double GuideItem::distancePointToPoint(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length();
}
