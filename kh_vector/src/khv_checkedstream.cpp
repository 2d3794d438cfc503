#include "khv_checkedstream.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QIODevice>
#include <QPainterPath>
#include <QVector>

#include <cmath>

namespace kh_vector {

CheckedStream::CheckedStream(QDataStream &stream)
    : m_stream(stream)
{ }

bool CheckedStream::ok() const
{
    return m_stream.status() == QDataStream::Ok;
}

qint64 CheckedStream::bytesLeft() const
{
    const QIODevice *device = m_stream.device();
    if (!device)
        return 0;
    return qMax<qint64>(0, device->bytesAvailable());
}

bool CheckedStream::readCount(qint32 &count, qint64 recordBytes)
{
    return readCheckedCount(*this, count, recordBytes);
}

void CheckedStream::fail()
{
    // setStatus keeps an earlier fault; the readers promise ReadCorruptData.
    m_stream.resetStatus();
    m_stream.setStatus(QDataStream::ReadCorruptData);
}

namespace {

// The largest coordinate a stored path may carry; far beyond any document and safely inside what
// the path operations handle without overflow.
constexpr double maximumPathCoordinate = 1e7;

bool isPathCoordinate(double value)
{
    return std::isfinite(value) && std::fabs(value) <= maximumPathCoordinate;
}

struct PathElement
{
    qint32 type;
    double x;
    double y;
};

// Reads value with Qt's own reader from bytes that have been checked, in the settings of the
// stream they came from (version, byte order, floating-point precision); a failure fails in.
template<typename T>
bool readCheckedBytes(CheckedStream &in, const QByteArray &bytes, T &value)
{
    const QDataStream &from = in.stream();
    QDataStream back(bytes);
    back.setVersion(from.version());
    back.setByteOrder(from.byteOrder());
    back.setFloatingPointPrecision(from.floatingPointPrecision());
    T read;
    back >> read;
    if (back.status() != QDataStream::Ok) {
        in.fail();
        return false;
    }
    value = read;
    return true;
}

} // namespace

bool readPainterPath(QDataStream &stream, QPainterPath &path)
{
    path = QPainterPath();
    CheckedStream in(stream);
    if (!in.ok())
        return false;
    // Each element is a 32-bit type and two doubles; the trailer two 32-bit integers.
    constexpr qint64 elementBytes = 4 + 8 + 8;
    constexpr qint64 trailerBytes = 4 + 4;
    qint32 count = 0;
    if (!in.read(count)) {
        in.fail();
        return false;
    }
    if (count == 0)
        return true; // Qt writes an empty path as the count alone
    if (count < 0 || static_cast<qint64>(count) * elementBytes + trailerBytes > in.bytesLeft()) {
        in.fail();
        return false;
    }

    QVector<PathElement> elements;
    elements.reserve(count); // bounded by the bytes the device holds, checked above
    int curveDataExpected = 0;
    for (qint32 i = 0; i < count; ++i) {
        PathElement element{0, 0.0, 0.0};
        if (!in.read(element.type) || !in.read(element.x) || !in.read(element.y)) {
            in.fail();
            return false;
        }
        bool valid = element.type >= QPainterPath::MoveToElement
            && element.type <= QPainterPath::CurveToDataElement && isPathCoordinate(element.x)
            && isPathCoordinate(element.y);
        if (i == 0 && element.type != QPainterPath::MoveToElement)
            valid = false;
        if (curveDataExpected > 0) {
            valid = valid && element.type == QPainterPath::CurveToDataElement;
            --curveDataExpected;
        } else if (element.type == QPainterPath::CurveToDataElement) {
            valid = false;
        } else if (element.type == QPainterPath::CurveToElement) {
            curveDataExpected = 2;
        }
        if (!valid) {
            in.fail();
            return false;
        }
        elements.append(element);
    }
    qint32 lastSubpathStart = 0;
    qint32 fillRule = 0;
    if (curveDataExpected > 0 || !in.read(lastSubpathStart) || !in.read(fillRule)
        || lastSubpathStart < 0 || lastSubpathStart >= count
        || (fillRule != Qt::OddEvenFill && fillRule != Qt::WindingFill)) {
        in.fail();
        return false;
    }

    // Everything is checked: hand the same elements to Qt's reader, so the path comes back
    // exactly as it was written (element by element, with its subpath start and fill rule).
    QByteArray checked;
    {
        QDataStream out(&checked, QIODevice::WriteOnly);
        out.setVersion(stream.version());
        out.setByteOrder(stream.byteOrder());
        out.setFloatingPointPrecision(stream.floatingPointPrecision());
        out << count;
        for (const PathElement &element : qAsConst(elements))
            out << element.type << element.x << element.y;
        out << lastSubpathStart << fillRule;
    }
    return readCheckedBytes(in, checked, path);
}

bool readColor(CheckedStream &in, QColor &color)
{
    const int size = 1 + 5 * 2;
    char raw[size];
    if (!in.ok())
        return false;
    if (in.stream().readRawData(raw, size) != size) {
        in.fail();
        return false;
    }
    const qint8 model = qint8(raw[0]);
    if (model < QColor::Invalid || model > QColor::ExtendedRgb) {
        in.fail();
        return false;
    }
    return readCheckedBytes(in, QByteArray(raw, size), color);
}

} // namespace kh_vector
