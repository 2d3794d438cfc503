/*
 * Chops the way from the last stamped position to the pointer into steps of the spacing, keeping
 * the remainder in m_line for the next call.
 */
#include "filters/offset.h"

#include <algorithm>

Offset::Offset(int offset)
    : m_offset(offset)
    , m_line(QPointF(-1, -1), QPointF(-1, -1))
{ }

QList<QPoint> Offset::calculatePoints(const QPoint &point)
{
    // A spacing of 0 or less would never leave the loop below.
    const double spacing = std::max(1, m_offset);
    QList<QPoint> points;
    if (m_line.p1() == QPointF(-1, -1)) {
        points.append(point);
        m_line = QLineF(point, point);
    }
    const QLineF candidate(m_line.p1(), point);
    if (candidate.length() > spacing) {
        m_line = candidate;
        while (m_line.length() > spacing) {
            QLineF step = m_line;
            step.setLength(spacing);
            points.append(step.p2().toPoint());
            // Continues from the unrounded end, so the rounding of emitted points does not add up.
            m_line = QLineF(step.p2(), m_line.p2());
        }
    }
    return points;
}
