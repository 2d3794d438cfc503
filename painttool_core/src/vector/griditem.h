#pragma once

// The grid over the document: lines every step = distance / subdivisions document pixels, none at
// 0 or at the far edges, drawn in device pixels whatever the zoom. The lines are cached as guide
// items (owned here, never placed in a scene) and rebuilt on every change of size, distance or
// subdivisions. A grid larger than MAX_SIDE pixels a side or with more than MAX_LINES lines has no
// lines and is not valid. Owned by the Grid filter; a scene only shows it. GUI thread only.
//
// Record: subdivisions, distance and step (qint32 each), the size (QSize), the colour (QColor).

#include "vector/genericvectoritem.h"

#include <QColor>
#include <QMap>
#include <QSize>

class GuideItem;

namespace kh_vector {
class CheckedStream;
}

class GridItem : public GenericVectorItem
{
public:
    static const int MAX_SIDE = 32768;
    static const int MAX_LINES = 65536;

    struct Record
    {
        qint32 countSubdivisions = 0;
        qint32 distanceBetween = 0;
        qint32 step = 0;
        QSize size;
        QColor color;
    };

    explicit GridItem(QGraphicsItem *parent = nullptr);
    GridItem(int distance, int subdivisions, QGraphicsItem *parent = nullptr);
    ~GridItem() override;

    void setDistanceBetween(int distance);
    void setCountSubdivisions(int count);
    void resize(const QSize &size);
    void setColor(const QColor &color);
    int distanceBetween() const { return m_distanceBetween; }
    int countSubdivisions() const { return m_countSubdivisions; }
    int step() const { return m_step; }
    QSize size() const { return m_size; }
    QColor color() const { return m_color; }
    bool isValid() const { return m_valid; }
    const QMap<int, GuideItem *> &horizontalLines() const { return m_horizontalLines; }
    const QMap<int, GuideItem *> &verticalLines() const { return m_verticalLines; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // p moved onto a node of its cell within distance, or onto the nearest cell line when more
    // than one node is in reach; unchanged outside the lines or with none in reach.
    QPointF snappedPointToGrid(const QPointF &p, double distance);

    QString classId() const override { return QStringLiteral("GridItem"); }
    void serialize(QDataStream &stream) override;
    // A record that does not read whole changes nothing.
    void deserialize(QDataStream &stream) override;
    static bool readRecord(kh_vector::CheckedStream &in, Record &record);
    void applyRecord(const Record &record);

    void buildGrid();
    void createLines();
    void clear();

private:
    static int stepOf(qint64 distance, qint64 subdivisions);

    QSize m_size;
    int m_countSubdivisions = 0;
    int m_distanceBetween = 0;
    int m_step = 0;
    QColor m_color;
    QMap<int, GuideItem *> m_horizontalLines;
    QMap<int, GuideItem *> m_verticalLines;
    bool m_valid = false;
};
