#pragma once

// A guide: a horizontal or vertical line over the document, at a document position, that the
// pointer snaps to. It is hit within LINE_AREA document pixels and drawn across the whole view.
// The grid keeps its lines as guide items too (never placed in a scene). Owned by the guides
// collection or the grid item that made it; a scene only shows it. GUI thread only.
//
// Record: the line in scene coordinates (QLineF), the orientation (quint32, 1 horizontal, any
// other value vertical) and the colour (QColor).

#include "vector/genericvectoritem.h"

#include <QColor>
#include <QLineF>
#include <QPoint>

namespace kh_vector {
class CheckedStream;
}

class GuideItem : public GenericVectorItem
{
public:
    static const QColor COLOR;
    static const int LINE_AREA = 5;
    static const int MAX_SPREAD = 2000;

    // What a guide record holds.
    struct Record
    {
        QLineF line;
        Qt::Orientation orientation = Qt::Horizontal;
        QColor color;
    };

    GuideItem(QPoint pos, int length, Qt::Orientation orientation, QGraphicsItem *parent = nullptr);

    // The line in scene coordinates.
    QLineF line() const;
    QLineF localLine() const { return m_line; }
    // Stores a line given in scene coordinates as item coordinates.
    void setLine(const QLine &line);
    bool isHorizontal() const { return m_orientation == Qt::Horizontal; }
    bool isVertical() const { return m_orientation == Qt::Vertical; }
    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation) { m_orientation = orientation; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Whether the scene rectangle holds the item's origin; true outside a scene.
    bool isValid() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QString classId() const override { return QStringLiteral("GuideItem"); }
    void serialize(QDataStream &stream) override;
    // A record that does not read whole changes nothing; one whose line is not usable is read
    // past and not applied.
    void deserialize(QDataStream &stream) override;
    // Reads one record; false (and the stream failed) when it does not read whole.
    static bool readRecord(kh_vector::CheckedStream &in, Record &record);
    // Places the guide on the record's line, which must be usable.
    void applyRecord(const Record &record);
    // Reads a colour as QDataStream writes it (colour model, then alpha, red, green, blue and padding as
    // quint16), refusing a colour model Qt does not know (its own reader would store it as it is).
    static bool readColor(kh_vector::CheckedStream &in, QColor &color);
    // Finite, and no coordinate beyond a billion pixels (a damaged record).
    static bool isUsableLine(const QLineF &line);

    // p with x (vertical guide) or y (horizontal) moved onto the guide when it is strictly
    // closer than distance.
    static QPoint snappedPointToGuide(GuideItem *guide, const QPoint &p, double distance);
    static double distanseToGuideline(GuideItem *guide, const QPointF &p);
    static double distancePointToPoint(const QPointF &a, const QPointF &b);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QLineF m_line;
    Qt::Orientation m_orientation;
    QColor m_color = COLOR;
};

class HorizontalGuideItem : public GuideItem
{
public:
    HorizontalGuideItem(QPoint pos, int length, QGraphicsItem *parent = nullptr)
        : GuideItem(pos, length, Qt::Horizontal, parent)
    { }
};

class VerticalGuideItem : public GuideItem
{
public:
    VerticalGuideItem(QPoint pos, int length, QGraphicsItem *parent = nullptr)
        : GuideItem(pos, length, Qt::Vertical, parent)
    { }
};
