#pragma once

// A brush stroke as weighted points: each point is a canvas position with a weight, the pen
// pressure there (1.0 for a mouse). The brush engine samples the path at fractions of its length
// for the position and the interpolated weight of every stamp. Plain values, copied freely.
//
// The position follows the painter path (curves along the curve, no length for a move to a new
// subpath); the weight follows the straight distances between the recorded points, jumps between
// subpaths and curve control points included. For a stroke made of one moveTo and lineTos the two
// agree.

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QVector>

class PointEx : public QPointF
{
public:
    PointEx() = default;
    // The position with the weight 1.0.
    PointEx(const QPointF &point)
        : QPointF(point)
    { }
    PointEx(const QPointF &point, double weight)
        : QPointF(point)
        , m_weight(weight)
    { }

    double weight() const { return m_weight; }
    void setWeight(double weight) { m_weight = weight; }

private:
    double m_weight = 1.0;
};

class PainterPath
{
public:
    PainterPath() = default;
    // Copies the geometry and records one point of weight 1.0 per element, curve control points
    // included, in element order.
    explicit PainterPath(const QPainterPath &path);

    // Starts a subpath at the point unless it lies (fuzzily) on the last recorded point.
    void moveTo(const PointEx &point);
    // A straight line to the point; always recorded.
    void lineTo(const PointEx &point);

    int elementCount() const { return path.elementCount(); }
    // Those of the painter path. A single straight run (one moveTo, then lineTos) answers length
    // and bounding rectangle from the recorded points without walking the path.
    double length() const;
    double percentAtLength(double length) const { return path.percentAtLength(length); }
    QRectF boundingRect() const;

    // The path's point at fraction t of its length with weightAtPercent(t).
    PointEx pointAtPercent(double t) const;
    // 1.0 without points, the one weight of a single point; otherwise linear along the straight
    // segments between the points at the distance t x pointsExLength(); 0.0 beyond the end
    // (t above 1). A zero-length segment holding the distance answers its start weight.
    double weightAtPercent(double t) const;
    // pointAtPercent(percentAtLength(length)); a single straight run finds the segment by binary
    // search, so a lookup costs the logarithm of the points, not a walk of the path.
    PointEx pointAtLength(double length) const;
    // The summed straight distances between consecutive points; 0.0 for fewer than two.
    double pointsExLength() const;

    QList<PointEx> recordedPoints() const { return points; }

    operator QPainterPath() const { return path; }

private:
    void record(const PointEx &point);

    QPainterPath path;
    QList<PointEx> points;
    // travelled[i]: the summed segment lengths up to points[i], in the order of pointsExLength,
    // so that a lookup is a binary search and gives the same sums as a walk.
    QVector<double> travelled;
    // The bounds of the recorded points; while straight, the path's own bounds.
    QRectF bounds;
    // Built by one moveTo followed by lineTos only: both measures of length agree.
    bool straight = true;
};
