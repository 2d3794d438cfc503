#pragma once

// The graphics item of the tools' controls over the canvas: a serialisable vector item with the
// class id "TransformItem" that a tool keeps in its own vector layer, serialises and hands to the
// on-top chain, whose display end re-creates it through the generic item factory. The gradient
// tool draws its guide line with a line item and refreshes the item's bounding rectangle.
//
// An item has one kind and draws itself in device pixels: the painter's transform only places
// its geometry, so a line keeps its screen width at every zoom. This build knows the empty and
// the line kinds; a stream holding another kind is refused (the stream is marked corrupt, the
// item stays as it was), so a layer reader stops there instead of reading past a record it cannot
// size. GUI thread only.

#include "genericvectoritem.h"

#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QString>

class TransformItem : public GenericVectorItem
{
public:
    // Stored first in the stream.
    enum Kind {
        EmptyKind = 0,
        LineKind = 2,
    };

    // An empty item (the factory makes this one).
    explicit TransformItem(QGraphicsItem *parent = nullptr);
    // A line item.
    explicit TransformItem(const QLineF &line, QGraphicsItem *parent = nullptr);
    ~TransformItem() override;

    Kind kind() const { return m_kind; }
    QLineF line() const { return m_line; }
    QPen secondPen() const { return m_secondPen; }

    // Empties the geometry; the kind, pens and brush stay.
    void clear();
    // Empties the geometry, then holds the line as a line item.
    void setLine(const QLineF &line);
    // Carried in the stream; not used for drawing.
    void setSecondPen(const QPen &pen) { m_secondPen = pen; }

    // A line: its extent with a margin of 10 on every side, centred on its midpoint. Empty: a
    // null rectangle.
    QRectF boundingRect() const override;
    // The geometry mapped through the painter's transform and drawn in device pixels, without
    // antialiasing or clipping, with the item's pen.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
        QWidget *widget = nullptr) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

    QString classId() const override { return CLASS_ID; }
    // qint32 kind, QPointF scene position; for a line then QLineF, pen, second pen, brush.
    void serialize(QDataStream &stream) override;
    // Reads the record whole before anything changes. A kind value no item has gives an empty
    // item at the position read; a record cut short, a line or position that is not finite, or a
    // kind this build cannot read marks the stream corrupt and leaves the item as it was.
    void deserialize(QDataStream &stream) override;

    static const QString CLASS_ID;

private:
    Kind m_kind = EmptyKind;
    QPen m_secondPen;
    QLineF m_line;
};
