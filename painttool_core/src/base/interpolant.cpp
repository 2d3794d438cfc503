#include "base/interpolant.h"

#include <QMatrix4x4>
#include <QtAlgorithms>

#include <algorithm>
#include <cmath>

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
        // Row-major: the values at both ends, then the slopes at both ends.
        const QMatrix4x4 matrix(float(std::pow(x0, 3)), float(std::pow(x0, 2)), float(x0), 1.0f,
            float(std::pow(x1, 3)), float(std::pow(x1, 2)), float(x1), 1.0f,
            float(3 * std::pow(s0x, 2)), float(2 * s0x), 1.0f, 0.0f, float(3 * std::pow(s1x, 2)),
            float(2 * s1x), 1.0f, 0.0f);
        const QVector4D rightHandSide(float(sortedPoints.at(i).y()),
            float(sortedPoints.at(i + 1).y()), float(slopes.at(i).y()),
            float(slopes.at(i + 1).y()));
        // A singular matrix inverts to the identity, so the coefficients are the right-hand side
        // itself (taken as it is: multiplied out, a slope that is not finite would spread to
        // every coefficient through 0 times infinity).
        bool invertible = false;
        const QMatrix4x4 inverse = matrix.inverted(&invertible);
        result.insert(x1, Polynome(invertible ? inverse * rightHandSide : rightHandSide));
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
