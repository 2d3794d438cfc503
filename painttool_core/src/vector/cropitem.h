#pragma once

// The crop tool's frame over the canvas as a vector item (class id "CropItem"): the canvas
// outside the frame dimmed, the frame in a two-tone line with the lines that divide it into
// thirds, a centre marker (skin pixmap "transform_center") and eight square handles. The tool
// keeps it in a private vector layer whose blob it hands to the on-top chain, whose vector target
// makes the item anew from the blob. Everything is drawn in device pixels, so lines stay one pixel
// wide and handles 5 x 5 at every zoom. The item stands at the scene origin and is not movable.
// GUI thread only.
//
// Record: position (QPointF, skipped on reading), pen, brush, outer path and inner path (scene
// coordinates). A record that is cut short, holds a count that its bytes cannot hold or a
// coordinate that is not finite leaves the item as it was and the stream failed.

#include "vector/genericvectoritem.h"

#include <QObject>
#include <QPainterPath>
#include <QPixmap>
#include <QRect>

class CropItem : public QObject, public GenericVectorItem
{
    Q_OBJECT

public:
    static inline const QString CLASS_ID = QStringLiteral("CropItem");

    explicit CropItem(QGraphicsItem *parent = nullptr);

    QString classId() const override { return CLASS_ID; }
    void serialize(QDataStream &stream) override;
    void deserialize(QDataStream &stream) override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The outer path becomes exactly that rectangle (the canvas).
    void setOuterRect(const QRect &rect);
    // The frame; an empty rectangle leaves the inner path empty (no frame).
    void setInnerRect(const QRect &rect);
    QPainterPath outerPath() const { return m_outer; }
    QPainterPath innerPath() const { return m_inner; }

    // One handle centred on point, in the painter's current coordinates: 5 x 5 white with a
    // 3 x 3 black square inside and the point itself white.
    static void drawControl(QPainter *painter, const QPoint &point);

private:
    QPainterPath m_outer;
    QPainterPath m_inner;
    QPixmap m_centre;
};
