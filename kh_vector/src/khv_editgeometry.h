#pragma once

// Pure geometry of the vector editing modes: the hit rectangle around a mouse position and the
// de Casteljau split of a cubic.

#include <QPair>
#include <QPointF>
#include <QRectF>

namespace kh_vector {

// The 20 x 20 hit rectangle centred on p, from p - (10, 10) to p + (10, 10); containment tests
// on it (QRectF::contains) include the edges.
QRectF takeRect(const QPointF &p);

// A cubic as four positions: start, first control point, second control point, end.
struct Crv
{
    QPointF start;
    QPointF control1;
    QPointF control2;
    QPointF end;
};

// Splits the cubic (p0, p1, p2, p3) at parameter t by de Casteljau's construction: the first
// half runs from p0 to the joint, the second from the joint to p3.
QPair<Crv, Crv> getPoints(
    const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3, double t);

} // namespace kh_vector
