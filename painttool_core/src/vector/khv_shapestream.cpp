// The two stream forms of the editable shape: the self-contained byte form that travels inside
// the vector-layer blob, and the form written behind a graph stream that refers to the graph's
// point table. Both are read through CheckedStream: the first fault ends the read, and whatever
// was whole before it is kept.

#include "vector/khv_shape.h"

#include "khv_checkedstream.h"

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
    const auto indexOfPoint = [&index](const QSharedPointer<Point> &p) {
        return p ? index.value(p.data(), NotInTable) : NotInTable;
    };
    const Impl &impl = *m_impl;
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
    s << impl.selectionRect << qint32(m_modeType) << m_affectedArea;
}

bool Shape::readState(QDataStream &s, const QList<QSharedPointer<Point>> &table)
{
    CheckedStream in(s);
    Impl &impl = *m_impl;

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
    m_modeType = mode == SelectModeType || mode == UVPointModeType ? ModeType(mode) : EditModeType;
    QRectF affected;
    if (!in.read(affected))
        return false;
    m_affectedArea = affected;
    return true;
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
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_15);
    s << m_darkColor << m_lightColor << m_drawOnlyContour << m_visualisationMode;
    s << quint32(table.size() - 1);
    for (int i = 1; i < table.size(); ++i)
        s << table.at(i)->x() << table.at(i)->y();
    writeState(s, index);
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

    QList<QSharedPointer<Point>> table {QSharedPointer<Point>()};
    qint32 pointCount = 0;
    if (in.readCount(pointCount, PointRecordBytes)) {
        table.reserve(pointCount + 1);
        for (qint32 i = 0; i < pointCount; ++i) {
            double x = 0;
            double y = 0;
            if (!in.read(x) || !in.read(y))
                break;
            table.append(QSharedPointer<Point>(new Point(QPointF(x, y))));
        }
    }
    recalcBoundingRect(table);
    const bool whole = in.ok() && readState(s, table);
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
