#pragma once

// Sideways offsetting of outlines: the shape and transform-frame painters draw an outline once in
// place and once a pixel beside it in another colour, so that it shows on any background. Each
// segment moves on its own along the normal of its chord; the result is a set of separate
// segments, not a joined offset curve.

#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>

class PathShift
{
public:
    // One segment of a path: start and end of a straight segment, start, two controls and end of
    // a cubic, or a lone move's point.
    struct PainterLine
    {
        QList<QPointF> points;

        // The null line for an empty segment; otherwise QLineF::normalVector of the chord from
        // the first to the last point (same start and length, direction (dy, -dx)).
        QLineF normalVector() const;
    };

    // The path cut into segments, in order; a lone move gives a one-point segment.
    static QList<PainterLine> pathToLines(const QPainterPath &path);
    // Every point of the segment moved by distance along its chord's normal; a positive
    // distance moves a segment running in +x toward -y. A chord of no length stays.
    static PainterLine shiftLine(const PainterLine &line, double distance);
    static QLineF shiftLine(const QLineF &line, double distance);
    // Every segment moved, each as a subpath of its own.
    static QPainterPath shift(const QPainterPath &path, double distance);
};
