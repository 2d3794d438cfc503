/*
 * Cuts a path into straight and cubic segments, translates each one by a fixed length along its
 * chord's normal, and writes them back as separate subpaths. shift() drives the work:
 * pathToLines() does the cutting and shiftLine() the moving, with no state kept between calls.
 */
#include "vector/pathshift.h"

#include <QTransform>

QLineF PathShift::PainterLine::normalVector() const
{
    if (points.isEmpty())
        return QLineF();
    return QLineF(points.first(), points.last()).normalVector();
}

QList<PathShift::PainterLine> PathShift::pathToLines(const QPainterPath &path)
{
    QList<PainterLine> lines;
    PainterLine current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point(element.x, element.y);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            if (!current.points.isEmpty()) {
                lines.append(current);
                current = PainterLine();
            }
            current.points.append(point);
            break;
        case QPainterPath::LineToElement:
        case QPainterPath::CurveToElement:
            // Two or more points mean the current segment is complete, so the next starts at its
            // end point. Move A, line B, line C gives [A, B] and [B, C]; right after the move
            // there is one point, and the line simply extends it.
            if (current.points.size() > 1) {
                const QPointF last = current.points.last();
                lines.append(current);
                current = PainterLine();
                current.points.append(last);
            }
            current.points.append(point);
            break;
        // The curve element brought the first control point, and the two data elements that follow
        // bring the second control and the end, which makes four points.
        case QPainterPath::CurveToDataElement:
            current.points.append(point);
            break;
        }
    }
    // Runs for an empty path too, so the list then holds one segment without points; shift() skips
    // it.
    lines.append(current);
    return lines;
}

PathShift::PainterLine PathShift::shiftLine(const PainterLine &line, double distance)
{
    QLineF normal = line.normalVector();
    normal.setLength(distance); // leaves a null line as it is
    // For a segment from (0, 0) to (10, 0) and distance 2 the offset is (0, -2); distance -2 turns
    // it to (0, 2).
    const QPointF offset = normal.p2() - normal.p1();
    const QTransform move = QTransform::fromTranslate(offset.x(), offset.y());
    PainterLine moved;
    for (const QPointF &point : line.points)
        moved.points.append(move.map(point));
    return moved;
}

QLineF PathShift::shiftLine(const QLineF &line, double distance)
{
    PainterLine segment;
    segment.points = {line.p1(), line.p2()};
    const PainterLine moved = shiftLine(segment, distance);
    return QLineF(moved.points.first(), moved.points.last());
}

QPainterPath PathShift::shift(const QPainterPath &path, double distance)
{
    QPainterPath shifted;
    for (const PainterLine &line : pathToLines(path)) {
        const PainterLine moved = shiftLine(line, distance);
        const QList<QPointF> &p = moved.points;
        if (p.isEmpty())
            continue;
        shifted.moveTo(p[0]);
        if (p.size() == 1)
            shifted.lineTo(p[0]);
        else if (p.size() == 2)
            shifted.lineTo(p[1]);
        else if (p.size() == 4)
            shifted.cubicTo(p[1], p[2], p[3]);
    }
    return shifted;
}
