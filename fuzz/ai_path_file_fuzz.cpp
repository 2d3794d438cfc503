// Selection outline files, which come from the user's disk and from other programs: the input is
// read as an Illustrator path file. Every path read has finite coordinates within the reader's
// bound and a bounded element count; written again and read back it gives the same elements to
// the writer's six significant digits, less those that the rounding made a line or curve to the
// point the path stands at, which a path does not hold (nor a move right after a move).

#include "fuzz_support.h"

#include "selection/aifile.h"

#include <QPainterPath>

#include <QList>
#include <QPointF>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool close(double a, double b)
{
    return std::fabs(a - b) <= 1e-5 * std::fabs(a) + 1e-300;
}

// A point as the writer prints it with height 0 (y as -y) and the reader maps it back.
QPointF written(const QPainterPath::Element &element)
{
    return QPointF(AIFile::formatNumber(element.x).toDouble(),
        -AIFile::formatNumber(0 - element.y).toDouble());
}

// The elements that reading what the writer printed of path gives: the points rounded, a line or
// a curve whose points all fall on the point before left out, and a move right after a move
// taking its place.
QList<QPainterPath::Element> writtenElements(const QPainterPath &path)
{
    QList<QPainterPath::Element> elements;
    auto at = [](const QPainterPath::Element &element, const QPointF &point) {
        QPainterPath::Element copy = element;
        copy.x = point.x();
        copy.y = point.y();
        return copy;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point = written(element);
        const bool atLast
            = !elements.isEmpty() && QPointF(elements.last().x, elements.last().y) == point;
        if (element.type == QPainterPath::MoveToElement) {
            if (!elements.isEmpty() && elements.last().type == QPainterPath::MoveToElement)
                elements.removeLast();
            elements.append(at(element, point));
        } else if (element.type == QPainterPath::LineToElement) {
            if (!atLast)
                elements.append(at(element, point));
        } else if (element.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            const QPointF second = written(path.elementAt(i + 1));
            const QPointF end = written(path.elementAt(i + 2));
            if (!(atLast && second == point && end == point)) {
                elements.append(at(element, point));
                elements.append(at(path.elementAt(i + 1), second));
                elements.append(at(path.elementAt(i + 2), end));
            }
            i += 2;
        }
    }
    return elements;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    AIFile file;
    const QPainterPath path = file.pathFromAIFormat(FuzzSupport::bytesOf(data, size));
    FuzzSupport::require(path.elementCount() <= AIFile::MaxElements, "element count bounded");
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        FuzzSupport::require(std::isfinite(element.x) && std::isfinite(element.y)
                && std::fabs(element.x) <= AIFile::MaxCoordinate
                && std::fabs(element.y) <= AIFile::MaxCoordinate,
            "coordinates finite and bounded");
    }
    if (path.isEmpty())
        return 0;
    // A box of height 0 maps y to -y and back, so each number goes through the writer once.
    const QString text = QStringLiteral("%%BoundingBox: 0 0 0 0\n") + file.pathToAIFormat(path, 0);
    const QPainterPath again = file.pathFromAIFormat(text.toUtf8());
    const QList<QPainterPath::Element> expected = writtenElements(path);
    FuzzSupport::require(again.elementCount() == expected.size(), "same element count");
    for (int i = 0; i < expected.size(); ++i) {
        const QPainterPath::Element a = expected.at(i);
        const QPainterPath::Element b = again.elementAt(i);
        FuzzSupport::require(a.type == b.type, "same element types");
        FuzzSupport::require(close(a.x, b.x) && close(a.y, b.y), "same points");
    }
    return 0;
}
