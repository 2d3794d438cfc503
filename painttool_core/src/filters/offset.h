#pragma once

// The stroke spacer: turns the mouse positions of a stroke into points a fixed number of pixels
// apart along it, where a brush stamp goes. The brush tools keep one as the holder of their
// stamp spacing.

#include <QLineF>
#include <QList>
#include <QPoint>

class Offset
{
public:
    // Stores the spacing; no point emitted yet.
    explicit Offset(int offset);

    // The points to stamp for the new position (possibly none). The first position of a stroke
    // is stamped itself; then a point is emitted every spacing pixels along the straight way from
    // the last emitted point, a move of exactly the spacing emitting nothing yet. A spacing below
    // 1 works as 1.
    QList<QPoint> calculatePoints(const QPoint &point);

    void setOffset(int offset) { m_offset = offset; }
    int offset() const { return m_offset; }

    // First point: the last emitted point; second: the last position handed in. Both (-1, -1)
    // while nothing has been emitted; setting that back restarts the stroke.
    QLineF line() const { return m_line; }
    void setLine(const QLineF &line) { m_line = line; }

private:
    int m_offset;
    QLineF m_line;
};
