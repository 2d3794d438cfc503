#pragma once

// The refinement of free-hand strokes: the jittery polyline a stroke records (one point per
// mouse event) becomes a lighter one, its nearly straight stretches dropped, and with smoothing a
// chain of Bezier curves through what is left. Every operation is static and works on paths of
// plain points (a move, then lines); paths of one or two elements pass through unchanged.

#include <QMatrix>
#include <QPainterPath>
#include <QPointF>

// The curve tool's refinement settings: the level of reduction (0..1) and whether the reduced
// segments are smoothed into Bezier segments.
class RefinedCurveOptionConfig
{
public:
    RefinedCurveOptionConfig(double level = 0, bool smoothing = false)
        : m_level(level)
        , m_smoothing(smoothing)
    { }

    double level() const { return m_level; }
    bool smoothing() const { return m_smoothing; }

private:
    double m_level;
    bool m_smoothing;
};

class RefinedCurve
{
public:
    // segmentation at the config's level, then with smoothing bezier2 with the level as factor.
    static QPainterPath refined(const QPainterPath &path, const RefinedCurveOptionConfig &config);
    // Halves the stroke recursively; a stretch whose length exceeds its chord by at most
    // 10 x level pixels becomes one line. Keeps only points of the input.
    static QPainterPath segmentation(const QPainterPath &path, double level);
    // A cubic through every inner vertex, an open path ending with a quadratic; a closed path
    // (last point on the first) is smooth at its start too.
    static QPainterPath bezier2(const QPainterPath &path, double factor);
    // The controls before (c1) and after (c2) the vertex p1, factor times the way from p1 to the
    // midpoints of its two sides once those are shifted so that their line passes through p1.
    static void controlPoints(const QPointF &p0, const QPointF &p1, const QPointF &p2, QPointF &c1,
        QPointF &c2, double factor);
    // The start, every vertex where the way turns by more than 30 x level degrees as seen from
    // the previous vertex, and the end.
    static QPainterPath staticPoints(const QPainterPath &path, double level);
    // Runs of the polyline replaced by one quadratic curve where its length is close to theirs.
    static QPainterPath bezier(const QPainterPath &path, double level);
    // One quadratic from the first to the last point through the vertex after the longest side.
    static QPainterPath toQuadraticBezier(const QPainterPath &path);
    // The degree-n Bezier curve at t of the path's points at a + k (b - a) / n, k = 0..n
    // (n = 0: the path's point at t).
    static QPointF bezierN(const QPainterPath &path, double a, double b, int n, double t);
    static QPointF bezierL(const QPointF &p, const QPointF &q, double t);
    static QPointF bezierQ(const QPointF &p0, const QPointF &p1, const QPointF &p2, double t);
    static double w0(double t) { return (1 - t) * (1 - t); }
    static double w1(double t) { return 2 * t * (1 - t); }
    static double w2(double t) { return t * t; }
    // The index of the first element farthest from its predecessor; -1 when no side has length.
    static int maxDistanse(const QPainterPath &path);
    // m11 = m12 = 0, m21 = (dx + dy) / |d|, m22 = 1 for d = b - a: singular, so its inverse is
    // the identity.
    static QMatrix phi(const QPointF &a, const QPointF &b);
};
