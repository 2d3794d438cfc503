/*
 * Keeps one rectangle, draws it and passes it through a stream, where a record replaces the
 * rectangle only once it has proved complete and finite.
 */
#include "vector/genericrectitem.h"

#include <QPainter>

#include <cmath>

GenericRectItem::GenericRectItem(const QRectF &rect, QGraphicsItem *parent)
    : GenericVectorItem(parent)
    , m_rect(rect)
{
    setFlag(QGraphicsItem::ItemIsMovable, false);
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
}

void GenericRectItem::setRect(const QRect &rect)
{
    // The scene must be told before m_rect changes, as boundingRect derives from it.
    prepareGeometryChange();
    m_rect = QRectF(rect);
}

QRectF GenericRectItem::boundingRect() const
{
    return m_rect.adjusted(-10, -10, 20, 20);
}

void GenericRectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->drawRect(m_rect);
}

void GenericRectItem::serialize(QDataStream &stream)
{
    stream << m_rect;
}

void GenericRectItem::deserialize(QDataStream &stream)
{
    QRectF rect;
    stream >> rect;
    // Catches a record that is cut short; NaN or infinity decodes with status Ok and needs the
    // separate test below.
    if (stream.status() != QDataStream::Ok)
        return;
    // A coordinate that is no number would spread into every bounding rectangle of the scene.
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
        || !std::isfinite(rect.height())) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    prepareGeometryChange();
    m_rect = rect;
}
