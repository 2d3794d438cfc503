// The two stream forms of the editable shape: the self-contained byte form that travels inside
// the vector-layer blob, and the form written behind a graph stream that refers to the graph's
// point table. Both are read through CheckedStream: the first fault ends the read, and whatever
// was whole before it is kept.

#include "vector/khv_shape.h"

#include "khv_checkedstream.h"
#include "vector/streambytes.h"

#include <QRectF>
#include <QVector2D>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace kh_vector {

namespace {

// The index written for a point that is in no table.
constexpr quint32 NotInTable = 0xffffffffu;
// Two doubles.
constexpr qint64 PointRecordBytes = 16;
// Two indices, two vectors of two doubles, the display flags and the changed flag.
constexpr qint64 CurveRecordBytes = 4 + 4 + 16 + 16 + 4 + 1;
constexpr qint64 IndexBytes = 4;

using PointIndex = QHash<const Point *, quint32>;

// Each point's first position in table; null entries name nothing.
PointIndex indexOf(const QList<QSharedPointer<Point>> &table)
{
    PointIndex index;
    index.reserve(table.size());
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i) && !index.contains(table.at(i).data()))
            index.insert(table.at(i).data(), quint32(i));
    }
    return index;
}

bool namesPoint(quint32 i, const QList<QSharedPointer<Point>> &table)
{
    return i >= 1 && i < quint32(table.size()) && table.at(int(i));
}

// Whether point is the start or the end of one of curves.
bool endsACurve(const QList<Curve> &curves, const QSharedPointer<Point> &point)
{
    for (const Curve &curve : curves) {
        if (curve.start() == point || curve.end() == point)
            return true;
    }
    return false;
}

// Reads values from bytes as CheckedStream over a QDataStream (version Qt_5_15, big endian, double
// precision) reads them, without a device call for each value: a short read or a refused count
// fails the reader for good, as the stream's status would, and every read after answers false.
class StreamReader
{
public:
    StreamReader(const QByteArray &bytes, qint64 from, bool ok)
        : m_data(reinterpret_cast<const uchar *>(bytes.constData()))
        , m_size(bytes.size())
        , m_position(qMin<qint64>(qMax<qint64>(from, 0), bytes.size()))
        , m_ok(ok)
    { }

    bool ok() const { return m_ok; }
    qint64 bytesLeft() const { return m_size - m_position; }
    void fail() { m_ok = false; }

    bool read(quint32 &value)
    {
        if (!take(4))
            return false;
        value = qFromBigEndian<quint32>(m_data + m_position - 4);
        return true;
    }
    bool read(qint32 &value)
    {
        quint32 raw = 0;
        if (!read(raw))
            return false;
        value = qint32(raw);
        return true;
    }
    // As QDataStream: one byte, true when not 0.
    bool read(bool &value)
    {
        if (!take(1))
            return false;
        value = m_data[m_position - 1] != 0;
        return true;
    }
    bool read(double &value)
    {
        if (!take(8))
            return false;
        const quint64 bits = qFromBigEndian<quint64>(m_data + m_position - 8);
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    // Two doubles made floats, as QDataStream reads a QVector2D at double precision.
    bool read(QVector2D &vector)
    {
        double x = 0;
        double y = 0;
        if (!read(x) || !read(y))
            return false;
        vector = QVector2D(float(x), float(y));
        return true;
    }
    bool read(QRectF &rect)
    {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        if (!read(x) || !read(y) || !read(width) || !read(height))
            return false;
        rect = QRectF(x, y, width, height);
        return true;
    }
    // As CheckedStream::readCount.
    bool readCount(qint32 &count, qint64 recordBytes)
    {
        return readCheckedCount(*this, count, recordBytes);
    }

private:
    // Steps over n bytes when they are there; fails the reader otherwise.
    bool take(qint64 n)
    {
        if (!m_ok || bytesLeft() < n) {
            m_ok = false;
            return false;
        }
        m_position += n;
        return true;
    }

    const uchar *m_data;
    qint64 m_size;
    qint64 m_position;
    bool m_ok;
};

// The state after the point table, as Shape::writeState documents it, to a QDataStream or to
// StreamBytes (the same bytes).
template<typename Out>
void writeShapeState(Out &s, const Shape &shape, const PointIndex &index)
{
    const auto indexOfPoint = [&index](const QSharedPointer<Point> &p) {
        return p ? index.value(p.data(), NotInTable) : NotInTable;
    };
    const Impl &impl = *shape.impl();
    s << quint32(impl.curves.size());
    for (const Curve &curve : impl.curves) {
        s << indexOfPoint(curve.start()) << indexOfPoint(curve.end());
        s << curve.startVector() << curve.endVector();
        s << qint32(curve.displayFlags()) << curve.changed();
    }
    s << (impl.currentPoint ? indexOfPoint(impl.currentPoint) : quint32(0));
    s << qint32(impl.curCurveIdx) << qint32(impl.controlIdx) << impl.pendingControl;

    QList<quint32> selected;
    selected.reserve(impl.selectedPoints.size());
    for (const QSharedPointer<Point> &p : impl.selectedPoints) {
        const quint32 i = indexOfPoint(p);
        if (i != NotInTable)
            selected.append(i);
    }
    s << quint32(selected.size());
    for (quint32 i : qAsConst(selected))
        s << i;
    s << impl.selectionRect << qint32(shape.modeType()) << shape.affectedArea();
}

// The state after the point table, as Shape::readState documents it, through CheckedStream or
// StreamReader (the same verdicts): every field read before the first fault is kept.
template<typename In>
bool readShapeState(In &in, Impl &impl, ModeType &modeType, QRectF &affectedArea,
    const QList<QSharedPointer<Point>> &table)
{
    qint32 curveCount = 0;
    if (!in.readCount(curveCount, CurveRecordBytes))
        return false;
    impl.curves.reserve(curveCount);
    for (qint32 i = 0; i < curveCount; ++i) {
        quint32 start = 0;
        quint32 end = 0;
        QVector2D startVector;
        QVector2D endVector;
        qint32 flags = 0;
        bool changed = false;
        if (!in.read(start) || !in.read(end) || !in.read(startVector) || !in.read(endVector)
            || !in.read(flags) || !in.read(changed))
            return false;
        if (!namesPoint(start, table) || !namesPoint(end, table)) {
            // The curves end here; a curve is never made without its two points.
            in.fail();
            return false;
        }
        Curve curve;
        curve.setStart(table.at(int(start)));
        curve.setEnd(table.at(int(end)));
        curve.setStartVector(startVector);
        curve.setEndVector(endVector);
        curve.setDisplayFlags(flags);
        curve.setChanged(changed);
        impl.curves.append(curve);
    }

    quint32 current = 0;
    if (!in.read(current))
        return false;
    // 0 names the null entry; the all-ones index of a point on no curve names nothing.
    if (current < quint32(table.size()))
        impl.currentPoint = table.at(int(current));

    qint32 curCurve = -1;
    if (!in.read(curCurve))
        return false;
    impl.curCurveIdx = curCurve >= -1 && curCurve < impl.curves.size() ? curCurve : -1;
    qint32 control = 0;
    if (!in.read(control))
        return false;
    impl.controlIdx = control == 0 || control == 1 ? control : 0;
    QVector2D pending;
    if (!in.read(pending))
        return false;
    impl.pendingControl = pending;

    qint32 selectedCount = 0;
    if (!in.readCount(selectedCount, IndexBytes))
        return false;
    for (qint32 i = 0; i < selectedCount; ++i) {
        quint32 index = 0;
        if (!in.read(index))
            return false;
        if (namesPoint(index, table))
            impl.selectedPoints.append(table.at(int(index)));
    }

    QRectF selectionRect;
    if (!in.read(selectionRect))
        return false;
    impl.selectionRect = selectionRect;
    qint32 mode = 0;
    if (!in.read(mode))
        return false;
    // Stored without switching: the select mode's target stays and nothing repaints.
    modeType = mode == SelectModeType || mode == UVPointModeType ? ModeType(mode) : EditModeType;
    QRectF affected;
    if (!in.read(affected))
        return false;
    affectedArea = affected;
    return true;
}

} // namespace

void Shape::resetState()
{
    m_impl->curves.clear();
    m_impl->curCurveIdx = -1;
    m_impl->currentPoint.reset();
    m_impl->selectedPoints.clear();
    m_impl->selectionRect = QRectF();
}

void Shape::writeState(QDataStream &s, const PointIndex &index) const
{
    writeShapeState(s, *this, index);
}

bool Shape::readState(QDataStream &s, const QList<QSharedPointer<Point>> &table)
{
    CheckedStream in(s);
    return readShapeState(in, *m_impl, m_modeType, m_affectedArea, table);
}

QByteArray Shape::serialize() const
{
    QList<QSharedPointer<Point>> table {QSharedPointer<Point>()};
    PointIndex index;
    index.reserve(m_impl->curves.size() * 2);
    table.reserve(m_impl->curves.size() * 2 + 1);
    for (const Curve &curve : qAsConst(m_impl->curves)) {
        for (const QSharedPointer<Point> &p : {curve.start(), curve.end()}) {
            if (p && !index.contains(p.data())) {
                index.insert(p.data(), quint32(table.size()));
                table.append(p);
            }
        }
    }

    QByteArray bytes;
    // Every curve record is 45 bytes and every point 16: one allocation for the whole form.
    bytes.reserve(int(qMin<qint64>(64 + 16 * qint64(table.size())
            + 45 * qint64(m_impl->curves.size()) + 4 * qint64(m_impl->selectedPoints.size()) + 128,
        std::numeric_limits<int>::max() / 2)));
    {
        // The colours as QDataStream writes them; the rest, most of the form, through StreamBytes.
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_5_15);
        s << m_darkColor << m_lightColor << m_drawOnlyContour << m_visualisationMode;
    }
    StreamBytes s(bytes);
    s << quint32(table.size() - 1);
    for (int i = 1; i < table.size(); ++i)
        s << table.at(i)->x() << table.at(i)->y();
    writeShapeState(s, *this, index);
    return bytes;
}

bool Shape::deserialize(const QByteArray &bytes)
{
    prepareGeometryChange();
    resetState();
    m_boundingRect = QRectF();

    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_5_15);
    CheckedStream in(s);
    QColor dark;
    QColor light;
    bool contour = false;
    bool visualisation = false;
    if (in.read(dark))
        m_darkColor = dark;
    if (in.read(light))
        m_lightColor = light;
    if (in.read(contour))
        m_drawOnlyContour = contour;
    if (in.read(visualisation))
        m_visualisationMode = visualisation;

    // The colours through the stream; the rest, most of the form, through StreamReader from
    // where the stream stands.
    StreamReader rest(bytes, s.device() ? s.device()->pos() : 0, in.ok());
    QList<QSharedPointer<Point>> table {QSharedPointer<Point>()};
    qint32 pointCount = 0;
    if (rest.readCount(pointCount, PointRecordBytes)) {
        table.reserve(pointCount + 1);
        for (qint32 i = 0; i < pointCount; ++i) {
            double x = 0;
            double y = 0;
            if (!rest.read(x) || !rest.read(y))
                break;
            // A point off the plane (not a number, infinite) ends the read as damaged bytes do:
            // the curves through it could be neither drawn nor bounded.
            if (!std::isfinite(x) || !std::isfinite(y)) {
                rest.fail();
                break;
            }
            table.append(QSharedPointer<Point>(new Point(QPointF(x, y))));
        }
    }
    recalcBoundingRect(table);
    const bool whole
        = rest.ok() && readShapeState(rest, *m_impl, m_modeType, m_affectedArea, table);
    // This form's table holds the curves' ends only, and a current point on no curve is written
    // as the all-ones index, which reads as none. A current point that other bytes name among
    // the table's points but that ends no curve reads as none too: kept, it would be written as
    // the all-ones index and read back as none, so the form would not read back as it was read.
    if (m_impl->currentPoint && !endsACurve(m_impl->curves, m_impl->currentPoint))
        m_impl->currentPoint.reset();
    prepareGeometryChange();
    return whole;
}

void Shape::serialize(QDataStream &s, const QList<QSharedPointer<Point>> &table) const
{
    writeState(s, indexOf(table));
}

bool Shape::deserialize(QDataStream &s, const QList<QSharedPointer<Point>> &table)
{
    resetState();
    return readState(s, table);
}

} // namespace kh_vector
