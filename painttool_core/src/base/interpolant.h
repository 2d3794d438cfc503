#pragma once

// The smooth curve through control points that the gradient strip draws for a gradient's
// opacity and the curves filter uses for its tone curve: one cubic per interval between
// neighbouring points (a cubic Hermite curve whose slopes come from the neighbouring points).
//
// Both classes are plain copyable values. An Interpolant is built once, on the thread that
// constructs it, and afterwards only read: valuePointAt and calc are const and allocate nothing,
// so the curves filter's worker threads may read one instance at the same time as long as nobody
// assigns or rebuilds it meanwhile. No locks.

#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QPointF>
#include <QVector4D>

// a*x^3 + b*x^2 + c*x + d, coefficients highest power first.
class Polynome
{
public:
    Polynome() = default;
    // The coefficients are v's x, y, z and w in that order.
    explicit Polynome(const QVector4D &v);
    Polynome(double a, double b, double c, double d);

    QList<double> coefs() const { return coefficients; }
    // The sum of coefficient i times x to the power n - 1 - i, in double, in coefficient order.
    double calc(const double &x) const;
    // x multiplied n times into 1 (1 for n of 0 or less).
    double myPow(const double &x, int n) const;

private:
    QList<double> coefficients;
};

class Interpolant
{
public:
    // The most segments the path holds: the step of 0.01 grows for point ranges wider than
    // 1000, so that points far apart still give a path of bounded size.
    static constexpr int MaxPathSegments = 100000;

    Interpolant() = default;
    // Stores the points (in the given order) and builds segments and path.
    explicit Interpolant(const QList<QPointF> &points);

    void buildCurve();

    // The curve's y at x: x in (x_i, x_i+1] uses segment i, x at or left of the first point the
    // first segment (extrapolated); 0.0 right of the last point or without segments.
    double valuePointAt(const double &x) const;

    // Per sorted point its x and the slope there: the chord to the next point for the first,
    // the chord between both neighbours for inner points, the chord from the previous point for
    // the last. A single point gets none.
    QList<QPointF> derivatives(const QList<QPointF> &points);
    // One cubic per interval of the sorted points, keyed by the interval's right end: the one
    // through both points with the slopes there, in double and in the interval's own coordinate,
    // so that the curve meets its points to far below a level of the curves filter. Two points
    // of one x (or slopes not given at the points' x) give the right-hand side (y0, y1, s0, s1)
    // itself as the coefficients.
    QMap<double, Polynome> polynoms(const QList<QPointF> &points, const QList<QPointF> &slopes);

    // The curve as a polyline in the points' own coordinates (read directly by the curves filter).
    QPainterPath path;
    QMap<double, Polynome> segments;
    // The control points in the order handed over (not sorted).
    QList<QPointF> points;
};

// The control points' sort order: the first point's x is smaller.
bool lesstThan(const QPointF &first, const QPointF &second);
// The two x values differ by less than 0.02.
bool equalsPoint(const QPointF &first, const QPointF &second);
