/*
 * Moves each segment by its own offset, taken from its chord alone, so a cubic keeps its shape and
 * neighbouring pieces may separate at corners. shift() walks the path elements with current as the
 * start of the next segment; shiftLine() applies the same offset rule to one line.
 */
#include "filters/pathshift.h"

#include <QVector>

namespace {

// The offset of a piece from its first to its last point; none for a chord of no length.
QPointF offsetOf(const QPointF &first, const QPointF &last, double distance)
{
    const QLineF chord(first, last);
    if (chord.length() <= 0)
        return QPointF();
    // A chord from (0, 0) to (10, 0) has the unit normal (0, -1), so a positive distance moves it
    // up on screen.
    const QLineF normal = chord.normalVector().unitVector();
    return QPointF(normal.dx(), normal.dy()) * distance;
}

} // namespace

QPainterPath PathShift::shift(const QPainterPath &path, double distance)
{
    QPainterPath shifted;
    const int count = path.elementCount();
    QPointF current;
    bool lone = false;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF at(element.x, element.y);
        if (element.isMoveTo()) {
            // A start point that no segment followed is written, unshifted, when the next one
            // begins or the path ends.
            if (lone)
                shifted.moveTo(current);
            current = at;
            lone = true;
        } else if (element.isLineTo()) {
            const QPointF offset = offsetOf(current, at, distance);
            shifted.moveTo(current + offset);
            shifted.lineTo(at + offset);
            current = at;
            lone = false;
        } else if (element.isCurveTo() && i + 2 < count) {
            const QPainterPath::Element second = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            const QPointF c1 = at;
            const QPointF c2(second.x, second.y);
            const QPointF last(end.x, end.y);
            const QPointF offset = offsetOf(current, last, distance);
            shifted.moveTo(current + offset);
            shifted.cubicTo(c1 + offset, c2 + offset, last + offset);
            current = last;
            lone = false;
            // A cubic spans three elements; the two read ahead are skipped.
            i += 2;
        }
    }
    if (lone)
        shifted.moveTo(current);
    return shifted;
}

QLineF PathShift::shiftLine(const QLineF &line, double distance)
{
    const QPointF offset = offsetOf(line.p1(), line.p2(), distance);
    return line.translated(offset);
}
