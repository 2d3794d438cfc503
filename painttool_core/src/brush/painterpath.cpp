/*
 * Keeps a QPainterPath together with the recorded points, their running distances and their
 * bounds, all extended by record() so that they stay in step. Position lookups go through the path
 * or, while straight holds, through the same binary search over the running distances that weights
 * use.
 */
#include "brush/painterpath.h"

#include <algorithm>
#include <cmath>

namespace {

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

} // namespace

PainterPath::PainterPath(const QPainterPath &source)
    : path(source)
    , straight(false)
{
    // Curve control points are recorded as well, so the running distances follow the control
    // polygon and not the curve.
    for (int i = 0; i < source.elementCount(); ++i)
        record(PointEx(QPointF(source.elementAt(i))));
}

void PainterPath::record(const PointEx &point)
{
    // For the points (0, 0), (3, 4) and (3, 10) the running sums are 0, 5 and 11.
    const double sum = points.isEmpty() ? 0.0 : travelled.last() + distance(points.last(), point);
    points.append(point);
    travelled.append(sum);
    // QRectF::united skips empty rectangles, so the corners are widened by hand.
    if (points.size() == 1) {
        bounds = QRectF(point, QSizeF(0, 0));
    } else {
        bounds.setLeft(std::min(bounds.left(), point.x()));
        bounds.setTop(std::min(bounds.top(), point.y()));
        bounds.setRight(std::max(bounds.right(), point.x()));
        bounds.setBottom(std::max(bounds.bottom(), point.y()));
    }
}

void PainterPath::moveTo(const PointEx &point)
{
    // The comparison looks at the position only, so the earlier point keeps its weight and the new
    // one is dropped.
    if (!points.isEmpty() && points.last() == point)
        return;
    // A second subpath jumps: the painter path's length no longer counts the jump.
    if (!points.isEmpty())
        straight = false;
    path.moveTo(point);
    record(point);
}

void PainterPath::lineTo(const PointEx &point)
{
    // A line without a start begins the painter path at the origin, which is not recorded.
    if (points.isEmpty())
        straight = false;
    path.lineTo(point);
    record(point);
}

PointEx PainterPath::pointAtPercent(double t) const
{
    return PointEx(path.pointAtPercent(t), weightAtPercent(t));
}

double PainterPath::length() const
{
    return straight ? pointsExLength() : path.length();
}

QRectF PainterPath::boundingRect() const
{
    if (!straight)
        return path.boundingRect();
    return bounds;
}

PointEx PainterPath::pointAtLength(double length) const
{
    if (!straight || points.size() < 2)
        return pointAtPercent(percentAtLength(length));
    const double total = pointsExLength();
    const double target = qBound(0.0, length, total);
    // The search skips entry 0, so point i - 1 always exists. With sums 0, 5, 11 and a target of 8
    // it finds i = 2, and f = (8 - 5) / 6 = 0.5.
    const auto found = std::lower_bound(travelled.constBegin() + 1, travelled.constEnd(), target);
    const int i = found == travelled.constEnd() ? points.size() - 1
                                                : int(found - travelled.constBegin());
    const QPointF a = points.at(i - 1);
    const QPointF b = points.at(i);
    const double segment = travelled.at(i) - travelled.at(i - 1);
    // lineTo() also records repeated points, so the first segment can have no length; without the
    // test this would divide zero by zero.
    const double f = segment > 0 ? (target - travelled.at(i - 1)) / segment : 0.0;
    return PointEx(a + (b - a) * f, (1 - f) * points.at(i - 1).weight() + f * points.at(i).weight());
}

double PainterPath::pointsExLength() const
{
    return travelled.isEmpty() ? 0.0 : travelled.last();
}

double PainterPath::weightAtPercent(double t) const
{
    if (points.isEmpty())
        return 1.0;
    if (points.size() == 1)
        return points.first().weight();
    const double target = pointsExLength() * t;
    // The first segment i (from point i - 1 to point i) with travelled[i] >= target.
    const auto found = std::lower_bound(travelled.constBegin() + 1, travelled.constEnd(), target);
    // At t = 1 the target equals the last sum exactly and is still found; only a larger target
    // ends up here.
    if (found == travelled.constEnd())
        return 0.0;
    const int i = int(found - travelled.constBegin());
    const double start = travelled.at(i - 1);
    const double segment = travelled.at(i) - start;
    const double w0 = points.at(i - 1).weight();
    if (!(segment > 0))
        return w0;
    const double f = (target - start) / segment;
    return (1 - f) * w0 + f * points.at(i).weight();
}
