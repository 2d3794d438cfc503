#include "selection/aifile.h"

#include "ltu_savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cmath>

const QString AIFile::MimeType = QStringLiteral("application/illustrator");
const qint64 AIFile::MaxFileSize = 16 * 1024 * 1024;
const double AIFile::MaxCoordinate = 1e7;
const int AIFile::MaxElements = 1000000;

namespace {

// One number of the format: an optional minus sign, digits, and an optional point followed by
// digits. No plus sign, no exponent, no leading point. The same numbers as the plain pattern
// match, found in linear time: a match never starts inside a run of digits (the leftmost match
// starts at the run's beginning anyway) and the runs are taken possessively (what follows a run
// is never a digit, so giving digits back never helps). A long line of digits would otherwise
// cost time quadratic in its length.
const QString Number = QStringLiteral("(-?(?<!\\d)\\d++(?:\\.\\d++)?)");
const QString Space = QStringLiteral("\\s++");

bool within(const QPointF &point)
{
    return std::fabs(point.x()) <= AIFile::MaxCoordinate
        && std::fabs(point.y()) <= AIFile::MaxCoordinate;
}

QString numbers(int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << Number;
    return parts.join(Space);
}

// Reads the captured numbers 1..count of match; false when one is not finite or beyond the
// coordinate bound.
bool capturedNumbers(const QRegularExpressionMatch &match, int count, QList<double> &values)
{
    values.clear();
    for (int i = 1; i <= count; ++i) {
        bool ok = false;
        const double value = match.captured(i).toDouble(&ok);
        if (!ok || !std::isfinite(value) || std::fabs(value) > AIFile::MaxCoordinate)
            return false;
        values << value;
    }
    return true;
}

} // namespace

QString AIFile::formatNumber(double value)
{
    const QString general = QString::number(value, 'g', 6);
    if (!general.contains(QLatin1Char('e')))
        return general;
    // Rounded to six significant digits first, then written in fixed point with as many
    // decimals as those digits need.
    const double rounded = general.toDouble();
    const int exponent = int(std::floor(std::log10(std::fabs(rounded))));
    const int decimals = qMax(0, 5 - exponent);
    QString fixed = QString::number(rounded, 'f', decimals);
    if (fixed.contains(QLatin1Char('.'))) {
        while (fixed.endsWith(QLatin1Char('0')))
            fixed.chop(1);
        if (fixed.endsWith(QLatin1Char('.')))
            fixed.chop(1);
    }
    return fixed;
}

bool AIFile::savePath(const QString &fileName, const QRectF &rect, const QPainterPath &path)
{
    const QString box = QStringList{formatNumber(rect.left()), formatNumber(rect.top()),
        formatNumber(rect.right()), formatNumber(rect.bottom())}
                            .join(QLatin1Char(' '));
    // A line break in the name would end the comment early.
    QString title = QFileInfo(fileName).fileName();
    title.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));

    QString text;
    QTextStream out(&text);
    out << "%!PS-Adobe-3.0\n"
        << "%%Creator: Lathmere\n"
        << "%%Title: (" << title << ")\n"
        << "%%+ procset Adobe_IllustratorA_AI3 1.0 1\n"
        << "%%BoundingBox: " << box << "\n"
        << "%%HiResBoundingBox: " << box << "\n"
        << "%AI3_Cropmarks: " << box << "\n"
        << "%%EndComments\n"
        << "%%BeginProlog\n"
        << "%%EndProlog\n"
        << "%%BeginSetup\n"
        << "%%EndSetup\n";
    out << pathToAIFormat(path, rect.bottom() - rect.top());
    out << "%%Trailer\n"
        << "%%EOF\n";
    out.flush();
    return VAZevir::writeFileAtomically(fileName, text.toUtf8());
}

QString AIFile::pathToAIFormat(const QPainterPath &path, double height)
{
    if (path.isEmpty() || path.elementAt(0).type != QPainterPath::MoveToElement)
        return QString();
    QString text;
    QTextStream out(&text);
    auto point = [&](const QPainterPath::Element &element) {
        out << formatNumber(element.x) << " " << formatNumber(height - element.y);
    };
    out << "1 XR\n";
    point(path.elementAt(0));
    out << " m\n";
    const int count = path.elementCount();
    int i = 1;
    while (i < count) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::LineToElement:
            point(element);
            out << " l\n";
            ++i;
            break;
        case QPainterPath::CurveToElement:
            point(element);
            out << " ";
            ++i;
            while (i < count && path.elementAt(i).type == QPainterPath::CurveToDataElement) {
                point(path.elementAt(i));
                out << " ";
                ++i;
            }
            out << " c\n";
            break;
        case QPainterPath::MoveToElement:
            out << "n\n";
            point(element);
            out << " m\n";
            ++i;
            break;
        default:
            // Curve data without its curve-to.
            ++i;
            break;
        }
    }
    out << "n\n";
    out.flush();
    return text;
}

bool AIFile::loadPath(const QString &fileName, QPainterPath &path)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    if (file.size() > MaxFileSize)
        return false;
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize)
        return false;
    path = pathFromAIFormat(bytes);
    return true;
}

QPainterPath AIFile::pathFromAIFormat(const QByteArray &bytes)
{
    static const QRegularExpression box(
        QStringLiteral("%%BoundingBox\\s*:\\s*") + numbers(4));
    static const QRegularExpression move(numbers(2) + Space + QStringLiteral("m"));
    static const QRegularExpression line(numbers(2) + Space + QStringLiteral("(l|L)"));
    static const QRegularExpression quad(numbers(4) + Space + QStringLiteral("(v|V|y|Y)"));
    static const QRegularExpression cubic(numbers(6) + Space + QStringLiteral("(c|C)"));

    QPainterPath path;
    bool boxTaken = false;
    double height = 0.0;
    QList<double> v;
    // Elements beyond the bound are not added; an empty path's first segment adds a move too.
    auto room = [&path](int elements) {
        const int needed = elements + (path.elementCount() == 0 ? 1 : 0);
        return path.elementCount() + needed <= MaxElements;
    };
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &raw : lines) {
        QByteArray trimmedEnd = raw;
        if (trimmedEnd.endsWith('\r'))
            trimmedEnd.chop(1);
        const QString text = QString::fromUtf8(trimmedEnd);
        if (!boxTaken) {
            const QRegularExpressionMatch m = box.match(text);
            if (!m.hasMatch() || !capturedNumbers(m, 4, v))
                continue;
            height = v[3] + v[1];
            boxTaken = true;
        }
        QRegularExpressionMatch m = move.match(text);
        if (m.hasMatch()) {
            if (capturedNumbers(m, 2, v) && room(1) && within(QPointF(v[0], height - v[1])))
                path.moveTo(v[0], height - v[1]);
            continue;
        }
        m = line.match(text);
        if (m.hasMatch()) {
            if (capturedNumbers(m, 2, v) && room(1) && within(QPointF(v[0], height - v[1])))
                path.lineTo(v[0], height - v[1]);
            continue;
        }
        m = quad.match(text);
        if (m.hasMatch()) {
            if (capturedNumbers(m, 4, v) && room(3)) {
                const QPointF first(v[0], height - v[1]);
                const QPointF end(v[2], height - v[3]);
                if (!within(first) || !within(end))
                    continue;
                // "v": the current point is the first control; "y": the end point is the second.
                const QChar op = m.captured(5).at(0).toLower();
                if (op == QLatin1Char('v'))
                    path.cubicTo(path.currentPosition(), first, end);
                else
                    path.cubicTo(first, end, end);
            }
            continue;
        }
        m = cubic.match(text);
        if (m.hasMatch()) {
            if (capturedNumbers(m, 6, v) && room(3)) {
                const QPointF first(v[0], height - v[1]);
                const QPointF second(v[2], height - v[3]);
                const QPointF end(v[4], height - v[5]);
                if (within(first) && within(second) && within(end))
                    path.cubicTo(first, second, end);
            }
            continue;
        }
    }
    return path;
}
