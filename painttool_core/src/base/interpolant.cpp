#include "base/interpolant.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cmath>

namespace {

// The cubic through (x0, y0) and (x1, y1) with the slopes m0 and m1 there, highest power first.
// Solved in the interval's own coordinate t = x - x0, where the terms stay small, then written
// out in x: the same cubic the system of both values and both slopes gives, without the
// cancellation of solving that system at x of a few hundred. False when x0 equals x1.
bool hermiteCubic(double x0, double y0, double m0, double x1, double y1, double m1, double cubic[4])
{
    const double h = x1 - x0;
    if (h == 0.0)
        return false;
    const double chord = (y1 - y0) / h;
    const double c1 = m0;
    const double c2 = (3.0 * chord - 2.0 * m0 - m1) / h;
    const double c3 = (m0 + m1 - 2.0 * chord) / (h * h);
    // c3 t^3 + c2 t^2 + c1 t + y0 with t = x - x0.
    cubic[0] = c3;
    cubic[1] = c2 - 3.0 * c3 * x0;
    cubic[2] = c1 - 2.0 * c2 * x0 + 3.0 * c3 * x0 * x0;
    cubic[3] = y0 - c1 * x0 + c2 * x0 * x0 - c3 * x0 * x0 * x0;
    return true;
}

} // namespace

Polynome::Polynome(double a, double b, double c, double d)
{
    coefficients << a << b << c << d;
}

Polynome::Polynome(const QVector4D &v)
{
    coefficients << double(v.x()) << double(v.y()) << double(v.z()) << double(v.w());
}

double Polynome::calc(const double &x) const
{
    const int n = coefficients.size();
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += coefficients.at(i) * myPow(x, n - 1 - i);
    return sum;
}

double Polynome::myPow(const double &x, int n) const
{
    double result = 1.0;
    for (int i = 0; i < n; ++i)
        result *= x;
    return result;
}

Interpolant::Interpolant(const QList<QPointF> &controlPoints)
    : points(controlPoints)
{
    buildCurve();
}

void Interpolant::buildCurve()
{
    path = QPainterPath();
    segments.clear();
    if (points.isEmpty())
        return;

    QList<QPointF> sorted = points;
    // Points of equal x keep no particular order, as with any unstable sort. A point whose x is
    // not a number sorts last, so that the order stays a strict one the sort can rely on.
    std::sort(sorted.begin(), sorted.end(), [](const QPointF &first, const QPointF &second) {
        return lesstThan(first, second) || (!std::isnan(first.x()) && std::isnan(second.x()));
    });
    const QList<QPointF> slopes = derivatives(sorted);
    segments = polynoms(sorted, slopes);

    const double first = sorted.first().x();
    const double last = sorted.last().x();
    // 0.01 in the points' own units for ranges up to 1000 (the curves range 0..255 keeps it);
    // wider ranges take the step that gives MaxPathSegments segments. The count bound also ends
    // the walk where the step no longer changes x (huge coordinates).
    double step = 0.01;
    const double range = last - first;
    if (std::isfinite(range) && range > 0.01 * MaxPathSegments)
        step = range / MaxPathSegments;
    path.moveTo(sorted.first());
    int segments = 0;
    for (double x = first; x < last && segments < MaxPathSegments; x += step, ++segments)
        path.lineTo(x, valuePointAt(x));
    path.lineTo(sorted.last());
}

double Interpolant::valuePointAt(const double &x) const
{
    const auto segment = segments.lowerBound(x);
    if (segment == segments.constEnd())
        return 0.0;
    return segment.value().calc(x);
}

QList<QPointF> Interpolant::derivatives(const QList<QPointF> &sortedPoints)
{
    QList<QPointF> slopes;
    const int n = sortedPoints.size();
    if (n < 2)
        return slopes;
    for (int i = 0; i < n; ++i) {
        const QPointF &point = sortedPoints.at(i);
        double slope = 0.0;
        if (i == 0) {
            const QPointF &next = sortedPoints.at(1);
            slope = (next.y() - point.y()) / (next.x() - point.x());
        } else if (i == n - 1) {
            const QPointF &previous = sortedPoints.at(n - 2);
            slope = (previous.y() - point.y()) / (previous.x() - point.x());
        } else {
            const QPointF &previous = sortedPoints.at(i - 1);
            const QPointF &next = sortedPoints.at(i + 1);
            slope = (previous.y() - next.y()) / (previous.x() - next.x());
        }
        slopes << QPointF(point.x(), slope);
    }
    return slopes;
}

QMap<double, Polynome> Interpolant::polynoms(
    const QList<QPointF> &sortedPoints, const QList<QPointF> &slopes)
{
    QMap<double, Polynome> result;
    const int n = std::min(sortedPoints.size(), slopes.size());
    for (int i = 0; i + 1 < n; ++i) {
        const double x0 = sortedPoints.at(i).x();
        const double x1 = sortedPoints.at(i + 1).x();
        const double s0x = slopes.at(i).x();
        const double s1x = slopes.at(i + 1).x();
        const double rightHandSide[4] = {sortedPoints.at(i).y(), sortedPoints.at(i + 1).y(),
            slopes.at(i).y(), slopes.at(i + 1).y()};
        // The slopes are taken at the points' own x (the slope list's x). Two points of one x
        // give the right-hand side itself as the coefficients (taken as it is: multiplied out, a
        // slope that is not finite would spread to every coefficient through 0 times infinity).
        double coefficients[4];
        if (s0x != x0 || s1x != x1
            || !hermiteCubic(x0, rightHandSide[0], rightHandSide[2], x1, rightHandSide[1],
                rightHandSide[3], coefficients)) {
            for (int k = 0; k < 4; ++k)
                coefficients[k] = rightHandSide[k];
        }
        result.insert(x1,
            Polynome(coefficients[0], coefficients[1], coefficients[2], coefficients[3]));
    }
    return result;
}

bool lesstThan(const QPointF &first, const QPointF &second)
{
    return first.x() < second.x();
}

bool equalsPoint(const QPointF &first, const QPointF &second)
{
    return std::abs(first.x() - second.x()) < 0.02;
}
