#pragma once

// A plain rectangle outline as a vector item: the zoom tool shows the rectangle being dragged out
// with one, kept in a private vector layer whose blob it hands to the on-top chain. The item
// stands at the origin, is not movable and draws with the painter's pen and brush as they are.
// GUI thread only.
//
// Record: the rectangle (QRectF: x, y, width and height as doubles). A record that is cut short
// or holds a coordinate that is not finite leaves the item as it was and the stream failed.

#include "vector/genericvectoritem.h"

#include <QRect>
#include <QRectF>

class GenericRectItem : public GenericVectorItem
{
public:
    static inline const QString CLASS_ID = QStringLiteral("RectItem");

    explicit GenericRectItem(const QRectF &rect = QRectF(), QGraphicsItem *parent = nullptr);

    void setRect(const QRect &rect);
    QRectF rect() const { return m_rect; }

    // The rectangle with 10 more on the left and top and 20 more on the right and bottom, so a
    // null rectangle at (x, y) gives 30 x 30 at (x - 10, y - 10).
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QString classId() const override { return CLASS_ID; }
    void serialize(QDataStream &stream) override;
    void deserialize(QDataStream &stream) override;

private:
    QRectF m_rect;
};
