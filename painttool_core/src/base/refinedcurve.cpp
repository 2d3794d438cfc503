/*
 * Thins a recorded polyline and can turn the result into Bezier curves. refined is the combined
 * path: segmentation drops points first, then bezier2 rounds the corners that remain, taking its
 * handles from controlPoints. staticPoints and bezier are separate reductions that refined does
 * not use; bezier grows runs of points and tests each against the single curve from
 * toQuadraticBezier. Nothing is stored between calls, but the functions index elements as
 * vertices, so a path that already contains curves would have its control points read as vertices.
 */
#include "base/refinedcurve.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QPointF pointOf(const QPainterPath &path, int i)
{
    return QPointF(path.elementAt(i));
}

// The degree-(points - 1) curve of the points at t: (1 - t) times the curve of all but the last
// plus t times the curve of all but the first, evaluated bottom-up.
QPointF blend(std::vector<QPointF> points, double t)
{
    // Each pass leaves one point fewer, in place; ascending k reads points[k + 1] before it is
    // overwritten. For x values 0, 10, 20 at t = 0.5, the first pass gives 5, 15 and the second
    // gives 10.
    for (size_t degree = points.size(); degree > 1; --degree) {
        for (size_t k = 0; k + 1 < degree; ++k)
            points[k] = (1 - t) * points[k] + t * points[k + 1];
    }
    return points.empty() ? QPointF() : points.front();
}

} // namespace

QPainterPath RefinedCurve::refined(const QPainterPath &path, const RefinedCurveOptionConfig &config)
{
    const QPainterPath simple = segmentation(path, config.level());
    return config.smoothing() ? bezier2(simple, config.level()) : simple;
}

QPainterPath RefinedCurve::segmentation(const QPainterPath &path, double level)
{
    const int n = path.elementCount();
    if (n <= 2)
        return path;
    const QPointF start = path.pointAtPercent(0);
    const QPointF end = path.pointAtPercent(1);
    const double excess = path.length() - QLineF(start, end).length();
    // At level 0.5 the limit is 5 pixels: a stretch 104 long over a chord of 100 becomes a line,
    // one 106 long is split. A closed stretch has a chord of 0, so its whole length counts as
    // excess.
    if (excess <= 10 * level) {
        QPainterPath line;
        line.moveTo(start);
        line.lineTo(end);
        return line;
    }
    // Both halves contain vertex m, so connectPath joins them without a gap. With n = 5 they are
    // elements 0..2 and 2..4; with n = 4 they are 0..2 and 2..3, where i < n stops the loop before
    // 2 * m. Each half has fewer than n elements, which ends the recursion.
    const int m = n / 2;
    QPainterPath first;
    first.moveTo(start);
    for (int i = 0; i <= m; ++i)
        first.lineTo(pointOf(path, i));
    QPainterPath second;
    second.moveTo(pointOf(path, m));
    for (int i = m + 1; i <= 2 * m && i < n; ++i)
        second.lineTo(pointOf(path, i));
    QPainterPath joined = segmentation(first, level);
    joined.connectPath(segmentation(second, level));
    return joined;
}

QPainterPath RefinedCurve::bezier2(const QPainterPath &path, double factor)
{
    const int n = path.elementCount();
    if (n <= 2)
        return path;
    const QPointF start = path.pointAtPercent(0);
    const QPointF end = path.pointAtPercent(1);
    const bool closed = start == end;
    QPainterPath curve;
    curve.moveTo(start);
    QPointF pending = start;
    QPointF closingControl;
    // In a closed path the last element repeats element 0, so the start's neighbours are n - 2 and
    // 1. Its outgoing control begins the first cubic, and its incoming one is saved for the last
    // cubic.
    if (closed) {
        QPointF after;
        controlPoints(pointOf(path, n - 2), pointOf(path, 0), pointOf(path, 1), closingControl,
            after, factor);
        pending = after;
    }
    for (int i = 1; i <= n - 2; ++i) {
        QPointF before, after;
        controlPoints(pointOf(path, i - 1), pointOf(path, i), pointOf(path, i + 1), before, after,
            factor);
        curve.cubicTo(pending, before, pointOf(path, i));
        // The control after this vertex belongs to the next segment, so it is carried over to the
        // next round.
        pending = after;
        if (i + 2 == n) {
            if (closed)
                curve.cubicTo(after, closingControl, pointOf(path, i + 1));
            else
                curve.quadTo(after, pointOf(path, i + 1));
        }
    }
    return curve;
}

void RefinedCurve::controlPoints(const QPointF &p0, const QPointF &p1, const QPointF &p2,
    QPointF &c1, QPointF &c2, double factor)
{
    const QLineF l1(p0, p1);
    const QLineF l2(p1, p2);
    const QPointF m1 = l1.pointAt(0.5);
    const QPointF m2 = l2.pointAt(0.5);
    const double sides = l1.length() + l2.length();
    if (sides <= 0) {
        // Three equal points: no direction to follow, the controls stay on the vertex.
        c1 = p1;
        c2 = p1;
        return;
    }
    const double k = l1.length() / sides;
    // b divides the line between the midpoints in the ratio of the side lengths, so both controls
    // lie on one line through p1 and the longer side gets the longer handle. For (0, 0), (10, 0),
    // (10, 30), k is 0.25 and b is (6.25, 3.75); factor 1 gives c1 (8.75, -3.75) and c2 (13.75,
    // 11.25). Factor 0 puts both on p1 and keeps the corner.
    const QPointF b = QLineF(m1, m2).pointAt(k);
    c1 = p1 + factor * (m1 - b);
    c2 = p1 + factor * (m2 - b);
}

QPainterPath RefinedCurve::staticPoints(const QPainterPath &path, double level)
{
    const int n = path.elementCount();
    if (n <= 2)
        return path;
    QPainterPath points;
    points.moveTo(path.pointAtPercent(0));
    for (int i = 1; i <= n - 2; ++i) {
        const QLineF side(pointOf(path, i - 1), pointOf(path, i));
        const QLineF ahead(pointOf(path, i - 1), pointOf(path, i + 1));
        // angleTo runs counter-clockwise from 0 to 360, so a 10 degree turn may read as 350; the
        // smaller of the two directions is the real turn.
        if (std::min(side.angleTo(ahead), ahead.angleTo(side)) > 30 * level)
            points.lineTo(pointOf(path, i));
    }
    points.lineTo(path.pointAtPercent(1));
    return points;
}

QPainterPath RefinedCurve::bezier(const QPainterPath &path, double level)
{
    const int n = path.elementCount();
    if (n <= 2)
        return path;
    QPainterPath result;
    result.moveTo(path.pointAtPercent(0));
    // After a fit the inner loop stops with i on the run's last vertex, and the outer ++i makes
    // that vertex the start of the next run. If the points run out first, the tail is joined as
    // plain lines.
    for (int i = 1; i < n; ++i) {
        QPainterPath run;
        run.moveTo(pointOf(path, i - 1));
        run.lineTo(pointOf(path, i));
        while (true) {
            ++i;
            if (i >= n)
                break;
            run.lineTo(pointOf(path, i));
            const QPainterPath fit = toQuadraticBezier(run);
            const double fitLength = fit.length();
            // At level 0.5 the lengths may differ by just under 10 percent. Level 0 accepts no
            // fit, since the comparison is strict.
            if (fitLength > 0 && std::abs(run.length() / fitLength - 1) < 0.2 * level) {
                run = fit;
                break;
            }
        }
        result.connectPath(run);
    }
    return result;
}

QPainterPath RefinedCurve::toQuadraticBezier(const QPainterPath &path)
{
    const int n = path.elementCount();
    if (n < 3)
        return path;
    const int k = maxDistanse(path);
    if (k < 0)
        return path;
    const QPointF p0 = path.pointAtPercent(0);
    const QPointF p2 = path.pointAtPercent(1);
    const QPointF f = pointOf(path, k);
    const QPointF mapped = phi(p0, p2).inverted().map(f - p0);
    const double d = std::sqrt((mapped.x() + mapped.y()) * (mapped.x() + mapped.y()));
    const double h = QLineF(p0, p2).length() / 3;
    // With the inverse being the identity, d is |dx + dy| of f - p0. For f - p0 = (30, 10) and a
    // chord of 90, d is 40 and h is 30, so t is 0.5.
    const double t = d < h ? 0.45 : (d < 2 * h ? 0.5 : 0.55);
    // Solves bezierQ(p0, control, p2, t) = f for the control. t stays within 0.45..0.55, so w1(t)
    // is not 0.
    const QPointF control = (f - w0(t) * p0 - w2(t) * p2) / w1(t);
    QPainterPath curve;
    curve.moveTo(p0);
    curve.quadTo(control, p2);
    return curve;
}

QPointF RefinedCurve::bezierN(const QPainterPath &path, double a, double b, int n, double t)
{
    if (n <= 0)
        return path.pointAtPercent(t);
    if (n == 1)
        return bezierL(path.pointAtPercent(a), path.pointAtPercent(b), t);
    if (n == 2)
        return bezierQ(path.pointAtPercent(a), path.pointAtPercent(a + (b - a) / 2),
            path.pointAtPercent(b), t);
    std::vector<QPointF> points;
    points.reserve(size_t(n) + 1);
    // Takes n + 1 evenly spaced samples by path length, both ends included; a and b must lie in
    // 0..1, the range pointAtPercent accepts.
    for (int k = 0; k <= n; ++k)
        points.push_back(path.pointAtPercent(a + k * (b - a) / n));
    return blend(points, t);
}

QPointF RefinedCurve::bezierL(const QPointF &p, const QPointF &q, double t)
{
    return (1 - t) * p + t * q;
}

QPointF RefinedCurve::bezierQ(const QPointF &p0, const QPointF &p1, const QPointF &p2, double t)
{
    return w0(t) * p0 + w1(t) * p1 + w2(t) * p2;
}

int RefinedCurve::maxDistanse(const QPainterPath &path)
{
    int farthest = -1;
    double longest = 0;
    for (int i = 1; i < path.elementCount(); ++i) {
        const double length = QLineF(pointOf(path, i - 1), pointOf(path, i)).length();
        if (length > longest) {
            longest = length;
            farthest = i;
        }
    }
    return farthest;
}

QMatrix RefinedCurve::phi(const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    const double m21 = length > 0 ? (d.x() + d.y()) / length : 0;
    return QMatrix(0, 0, m21, 1, 0, 0);
}
