/*
 * Builds the square in which a mouse position counts as a hit, and cuts a cubic in two by repeated
 * linear interpolation, keeping nothing between calls.
 */
#include "khv_editgeometry.h"

#include <QSizeF>

namespace kh_vector {

QRectF takeRect(const QPointF &p)
{
    QRectF rect(QPointF(0, 0), QSizeF(20, 20));
    rect.moveCenter(p);
    return rect;
}

namespace {

QPointF lerp(const QPointF &a, const QPointF &b, double t)
{
    return a * (1.0 - t) + b * t;
}

} // namespace

QPair<Crv, Crv> getPoints(
    const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3, double t)
{
    const QPointF p01 = lerp(p0, p1, t);
    const QPointF p12 = lerp(p1, p2, t);
    const QPointF p23 = lerp(p2, p3, t);
    const QPointF p012 = lerp(p01, p12, t);
    const QPointF p123 = lerp(p12, p23, t);
    const QPointF p0123 = lerp(p012, p123, t);
    // Both halves take p0123 itself, so they meet without a rounding gap.
    return qMakePair(Crv {p0, p01, p012, p0123}, Crv {p0123, p123, p23, p3});
}

} // namespace kh_vector
