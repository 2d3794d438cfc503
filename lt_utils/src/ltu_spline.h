#pragma once

#include "ltu_vector.h"

#include <QList>

namespace VAZevir {

// One segment of a piecewise cubic: f(x) = a x^3 + b x^2 + c x + d, in the same x coordinate as
// the points it was fitted to.
class CubicPolynomial
{
public:
    CubicPolynomial(float a, float b, float c, float d)
        : a(a)
        , b(b)
        , c(c)
        , d(d)
    { }

    float a;
    float b;
    float c;
    float d;
};

// Cubic Hermite interpolation through the points in list order, with finite-difference tangents:
// one polynomial per pair of neighbouring points (n points give n - 1 segments, fewer than two
// give none). Each segment meets both end points with their tangents, so neighbours join with
// equal value and slope. Points are not sorted; a segment whose two points share their x gets
// the coefficients (y_p, y_q, s_p, s_q) as they stand.
QList<CubicPolynomial> calcCubicSpline2D(const QList<Point2D> &points);

} // namespace VAZevir
