/*
 * Keeps curves whose joints are shared point objects, chains them into paths and carries them
 * through a binary stream. A curve built from points enters its address in each point's list and
 * leaves it again, while the curves stored in paths are copies that stand in no list. Chaining
 * compares point objects at the path ends, and a separate pass can merge the chains afterwards.
 * The stream holds the points before the paths, because curve records name their points by table
 * index. Reading stops at the first fault and leaves it in the stream's status.
 */
#include "khv_path.h"

#include "khv_checkedstream.h"

#include <QDataStream>
#include <QHash>
#include <QLineF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kh_vector {

Point::Point(const QPointF &pos)
    : m_position(pos)
    , m_vertexIdx(-1)
{ }

void Point::addCurve(Curve *c)
{
    // Duplicates are not checked: a curve that starts and ends on one point is listed twice.
    m_curves.append(c);
}

void Point::removeCurve(Curve *c)
{
    m_curves.removeAll(c);
}

// Reaches registered curves only; the copies held in a Path keep their flag. Moving the point does
// not call this, so whoever relies on the flag must call it after setPosition.
void Point::update()
{
    for (Curve *curve : qAsConst(m_curves))
        curve->m_changed = true;
}

Curve::Curve()
    : m_displayFlags(ShowBasePoints)
    , m_changed(false)
{ }

Curve::Curve(const QSharedPointer<Point> &start, const QSharedPointer<Point> &end,
    const QVector2D &startVector, const QVector2D &endVector)
    : m_startVector(startVector)
    , m_endVector(endVector)
    , m_displayFlags(0)
    , m_changed(false)
{
    // Both pointers are still null here, so the setters have no old point to leave and only
    // register.
    setStart(start);
    setEnd(end);
}

Curve::Curve(const Curve &other)
    : m_startVector(other.m_startVector)
    , m_endVector(other.m_endVector)
    , m_displayFlags(other.m_displayFlags)
    , m_changed(other.m_changed)
    , m_start(other.m_start)
    , m_end(other.m_end)
{ }

Curve &Curve::operator=(const Curve &other)
{
    // Without this test, self-assignment would take the curve out of its own points' lists and
    // never put it back.
    if (this == &other)
        return *this;
    // This object may have registered with its points; a copy's fields must not leave it there,
    // where it would outlive its registration once the object goes.
    if (m_start)
        m_start->removeCurve(this);
    if (m_end)
        m_end->removeCurve(this);
    m_startVector = other.m_startVector;
    m_endVector = other.m_endVector;
    m_displayFlags = other.m_displayFlags;
    m_changed = other.m_changed;
    // Both lists had to be left before this step, since overwriting a pointer may release the last
    // reference to the old point and delete it.
    m_start = other.m_start;
    m_end = other.m_end;
    return *this;
}

// The points keep raw addresses, so a registered curve must leave them before its memory goes. For
// an unregistered copy the removal finds nothing. The members still hold both points while this
// body runs.
Curve::~Curve()
{
    if (m_start)
        m_start->removeCurve(this);
    if (m_end)
        m_end->removeCurve(this);
}

void Curve::setStart(QSharedPointer<Point> p)
{
    // The old point is left while m_start still keeps it alive; the move below may delete it.
    if (m_start)
        m_start->removeCurve(this);
    m_start = std::move(p);
    if (m_start)
        m_start->addCurve(this);
}

void Curve::setEnd(QSharedPointer<Point> p)
{
    if (m_end)
        m_end->removeCurve(this);
    m_end = std::move(p);
    if (m_end)
        m_end->addCurve(this);
}

QPointF Curve::startControlPoint() const
{
    const QPointF base = m_start ? m_start->position() : QPointF();
    return base - m_startVector.toPointF();
}

QPointF Curve::endControlPoint() const
{
    const QPointF base = m_end ? m_end->position() : QPointF();
    return base - m_endVector.toPointF();
}

// Inverts startControlPoint for the base position of this moment: base (100, 50) and p (130, 50)
// store (-30, 0), and subtracting that from the base gives p again.
void Curve::setStartControlFromPoint(const QPointF &p)
{
    if (m_start)
        m_startVector = toVector2D(m_start->position() - p);
}

void Curve::setEndControlFromPoint(const QPointF &p)
{
    if (m_end)
        m_endVector = toVector2D(m_end->position() - p);
}

QPainterPath Curve::toPath() const
{
    QPainterPath path;
    if (!m_start || !m_end)
        return path;
    path.moveTo(m_start->position());
    path.cubicTo(startControlPoint(), endControlPoint(), m_end->position());
    return path;
}

QRectF Curve::boundingRect() const
{
    const QPointF start = m_start ? m_start->position() : QPointF();
    const QPointF end = m_end ? m_end->position() : QPointF();
    return QRectF(startControlPoint(), endControlPoint()).united(QRectF(start, end));
}

int Curve::hasPoint(const QRectF &r) const
{
    int bits = 0;
    if (m_start && r.contains(m_start->position()))
        bits |= HitStart;
    if (m_end && r.contains(m_end->position()))
        bits |= HitEnd;
    if (m_start && r.contains(startControlPoint()))
        bits |= HitStartControl;
    if (m_end && r.contains(endControlPoint()))
        bits |= HitEndControl;
    // QPainterPath::intersects also answers true for a rectangle inside the area the curve
    // encloses with its chord. The distance test in interseptedPath then demands that the line
    // itself is near.
    const QPainterPath path = toPath();
    if (!path.isEmpty() && path.intersects(r) && interseptedPath(r, path))
        bits |= HitBody;
    return bits;
}

QVector2D toVector2D(const QPointF &p)
{
    return QVector2D(static_cast<float>(p.x()), static_cast<float>(p.y()));
}

double pathPos(const QPointF &p, const QPainterPath &path)
{
    // About one sample per unit of length; the cap keeps a hit test on an absurdly long curve
    // (coordinates from a damaged file) from sampling without end.
    constexpr double leastStep = 1.0 / (1 << 20);
    const double length = path.length();
    // A length of 250 gives steps of 0.004. A length of 0.5 gives a step of 2, which ends the loop
    // after t = 0, and a zero length takes that step directly instead of dividing by zero.
    const double step = length > 0 ? std::max(1.0 / length, leastStep) : 2.0;
    double bestDistance = 99999999999.0;
    double result = 1.0;
    for (double t = 0; t <= 1; t += step) {
        const double distance = QLineF(path.pointAtPercent(t), p).length();
        if (distance < bestDistance) {
            bestDistance = distance;
            result = t;
        }
    }
    return result;
}

bool interseptedPath(const QRectF &r, const QPainterPath &path)
{
    const QPointF centre = r.center();
    // For a 20 x 20 rectangle the half diagonal is about 14.14 and the limit about 7.07, so a
    // curve that only clips a corner is no hit.
    const double limit = QLineF(centre, r.topLeft()).length() / 2;
    const double t = pathPos(centre, path);
    const QPointF nearest = path.pointAtPercent(t);
    return QLineF(centre, nearest).length() < limit;
}

Path::Path()
    : m_faceIdx(-1)
    , m_materialId(-1)
{ }

void Path::addAtEnd(const Curve &curve)
{
    m_curves.append(curve);
}

void Path::addAtBegin(const Curve &curve)
{
    m_curves.prepend(curve);
}

void Path::addAtEnd(const Path &other)
{
    m_curves.append(other.m_curves);
}

void Path::addAtBegin(const Path &other)
{
    m_curves = other.m_curves + m_curves;
}

bool Path::tryAdd(const Curve &c)
{
    if (m_curves.isEmpty())
        return false;
    // Two null pointers compare equal, so the null test keeps curves without points from counting
    // as joined. The end is tried first, so a curve that closes the chain goes to the back.
    if (m_curves.last().end() && m_curves.last().end() == c.start()) {
        addAtEnd(c);
        return true;
    }
    if (m_curves.first().start() && m_curves.first().start() == c.end()) {
        addAtBegin(c);
        return true;
    }
    return false;
}

bool Path::tryAdd(const Path &other)
{
    if (m_curves.isEmpty() || other.m_curves.isEmpty())
        return false;
    // Only the curves are taken over; this path keeps its own face index and material id, and
    // those of other are not merged.
    if (m_curves.last().end() && m_curves.last().end() == other.m_curves.first().start()) {
        addAtEnd(other);
        return true;
    }
    if (m_curves.first().start() && m_curves.first().start() == other.m_curves.last().end()) {
        addAtBegin(other);
        return true;
    }
    return false;
}

QSet<QSharedPointer<Point>> Path::gatherPoints() const
{
    // The set compares point objects, so two points at equal coordinates both stay in it.
    QSet<QSharedPointer<Point>> points;
    for (const Curve &curve : m_curves) {
        if (curve.start())
            points.insert(curve.start());
        if (curve.end())
            points.insert(curve.end());
    }
    return points;
}

QPainterPath Path::toPainterPath() const
{
    QPainterPath polyline;
    if (m_curves.isEmpty())
        return polyline;
    auto at
        = [](const QSharedPointer<Point> &point) { return point ? point->position() : QPointF(); };
    polyline.moveTo(at(m_curves.first().start()));
    for (int i = 0; i + 1 < m_curves.size(); ++i) {
        polyline.lineTo(at(m_curves.at(i).end()));
        // In a joined chain this start is the end just reached and adds no length; across a gap it
        // draws a straight bridge.
        polyline.lineTo(at(m_curves.at(i + 1).start()));
    }
    polyline.lineTo(at(m_curves.last().end()));
    return polyline;
}

namespace {

// The record sizes of the graph stream, the least bytes each count must leave room for.
constexpr qint64 PointRecordBytes = 8 + 8 + 4;
constexpr qint64 PathHeaderBytes = 4 + 4;
// Two indices and two control points of two 8-byte doubles make 40 bytes, so a count of 3 needs at
// least 120 bytes left.
constexpr qint64 CurveRecordBytes = 4 + 4 + 16 + 16;

using PointIndex = QHash<const Point *, qint32>;

PointIndex indexOf(const QList<QSharedPointer<Point>> &table)
{
    PointIndex index;
    index.reserve(table.size());
    for (int i = 0; i < table.size(); ++i) {
        // Null entries are skipped, which keeps index 0 free to mean no point. For a point listed
        // twice the first position wins.
        if (table.at(i) && !index.contains(table.at(i).data()))
            index.insert(table.at(i).data(), i);
    }
    return index;
}

void writePath(QDataStream &s, const Path &path, const PointIndex &index)
{
    const QList<Curve> curves = path.path();
    s << qint32(path.faceIdx()) << qint32(curves.size());
    for (const Curve &curve : curves) {
        // A curve without a point looks up the null address, which indexOf never stores, so it is
        // written as 0 too.
        s << index.value(curve.start().data(), 0) << index.value(curve.end().data(), 0);
        // Positions are written, not vectors, so the reader needs the base points before it can
        // restore the vectors.
        s << curve.startControlPoint() << curve.endControlPoint();
    }
}

} // namespace

void Path::serialize(QDataStream &s, const QList<QSharedPointer<Point>> &table) const
{
    writePath(s, *this, indexOf(table));
}

bool Path::deserialize(QDataStream &s, const QList<QSharedPointer<Point>> &table)
{
    m_curves.clear();
    CheckedStream in(s);
    qint32 faceIdx = 0;
    if (!in.read(faceIdx)) {
        // A short read leaves ReadPastEnd; this turns it into the one status that callers are
        // promised.
        in.fail();
        return false;
    }
    // Kept even when the count below is refused. The material id is not touched by a read.
    m_faceIdx = faceIdx;
    qint32 count = 0;
    if (!in.readCount(count, CurveRecordBytes))
        return false;
    for (qint32 i = 0; i < count; ++i) {
        qint32 startIndex = 0;
        qint32 endIndex = 0;
        QPointF startControl;
        QPointF endControl;
        if (!in.read(startIndex) || !in.read(endIndex) || !in.read(startControl)
            || !in.read(endControl)) {
            in.fail();
            return false;
        }
        // A table of 4 entries accepts indices 1 to 3, and a null entry among them is refused as
        // well.
        if (startIndex < 1 || startIndex >= table.size() || endIndex < 1 || endIndex >= table.size()
            || !table.at(startIndex) || !table.at(endIndex)) {
            in.fail();
            return false;
        }
        // This local curve registers with its points, but the copy appended below does not, and
        // the local one unregisters at the end of the pass. The zero vectors are placeholders
        // until the setters can measure from the base points.
        Curve curve(table.at(startIndex), table.at(endIndex), QVector2D(), QVector2D());
        curve.setStartControlFromPoint(startControl);
        curve.setEndControlFromPoint(endControl);
        m_curves.append(curve);
    }
    return true;
}

Graph::Graph() = default;

void Graph::addPath(const Path &path)
{
    m_pathes.append(path);
}

void Graph::addNewPath(const Curve &c)
{
    Path path;
    path.addAtEnd(c);
    m_pathes.append(path);
}

void Graph::makePathes(const QList<Curve> &curves)
{
    if (curves.isEmpty())
        return;
    createPathes(curves);
}

void Graph::createPathes(const QList<Curve> &curves)
{
    for (const Curve &curve : curves) {
        bool taken = false;
        // With curves A-B, C-D, B-C in that order, the first two start paths 0 and 1. B-C is
        // offered to path 1 first and goes in front of C-D, so A-B stays alone until joinPathes.
        for (int i = m_pathes.size() - 1; i >= 0 && !taken; --i)
            taken = m_pathes[i].tryAdd(curve);
        if (!taken)
            addNewPath(curve);
    }
}

void Graph::joinPathes()
{
    QList<int> absorbed;
    for (int i = 0; i < m_pathes.size(); ++i) {
        for (int j = 0; j < m_pathes.size(); ++j) {
            // An absorbed path stays in the list during the loops so that indices hold, but it
            // must neither take nor be taken again, or its curves would appear twice.
            if (i == j || absorbed.contains(i) || absorbed.contains(j))
                continue;
            if (m_pathes[i].tryAdd(m_pathes.at(j)))
                absorbed.append(j);
        }
    }
    // Removal runs from the highest index down, so the lower indices still to be removed do not
    // shift.
    std::sort(absorbed.begin(), absorbed.end());
    for (int k = absorbed.size() - 1; k >= 0; --k)
        m_pathes.removeAt(absorbed.at(k));
}

QList<QSharedPointer<Point>> Graph::points() const
{
    QList<QSharedPointer<Point>> table {QSharedPointer<Point>()};
    QSet<const Point *> seen;
    auto take = [&table, &seen](const QSharedPointer<Point> &point) {
        if (point && !seen.contains(point.data())) {
            seen.insert(point.data());
            table.append(point);
        }
    };
    for (const Path &path : m_pathes) {
        const QList<Curve> curves = path.path();
        for (const Curve &curve : curves) {
            take(curve.start());
            take(curve.end());
        }
    }
    return table;
}

QList<QSharedPointer<Point>> Graph::serialize(QDataStream &s) const
{
    const QList<QSharedPointer<Point>> table = points();
    // The null entry is not counted. Curves A-B and B-C give the table null, A, B, C: three point
    // records follow, and the curves refer to 1, 2 and 2, 3.
    s << qint32(table.size() - 1);
    for (int i = 1; i < table.size(); ++i) {
        const Point &point = *table.at(i);
        s << point.x() << point.y() << qint32(point.vertexIdx());
    }
    const PointIndex index = indexOf(table);
    s << qint32(m_pathes.size());
    for (const Path &path : m_pathes)
        writePath(s, path, index);
    return table;
}

QList<QSharedPointer<Point>> Graph::deserialize(QDataStream &s)
{
    // The old paths go before anything is checked, so a failed read does not bring them back.
    m_pathes.clear();
    QList<QSharedPointer<Point>> table {QSharedPointer<Point>()};
    CheckedStream in(s);
    qint32 pointCount = 0;
    if (!in.readCount(pointCount, PointRecordBytes))
        return table;
    table.reserve(pointCount + 1);
    for (qint32 i = 0; i < pointCount; ++i) {
        double x = 0;
        double y = 0;
        qint32 vertexIdx = 0;
        // A point off the plane (not a number, infinite) ends the read as damaged bytes do: the
        // curves through it could be neither drawn nor bounded.
        if (!in.read(x) || !in.read(y) || !in.read(vertexIdx) || !std::isfinite(x)
            || !std::isfinite(y)) {
            // An infinite or not-a-number value reads without error, so the status must be set
            // here to stop later readers.
            in.fail();
            return table;
        }
        // One object is made per record, so curves that name the same index share it and are
        // joined again.
        QSharedPointer<Point> point(new Point(QPointF(x, y)));
        point->setVertexIdx(vertexIdx);
        table.append(point);
    }
    qint32 pathCount = 0;
    if (!in.readCount(pathCount, PathHeaderBytes))
        return table;
    for (qint32 i = 0; i < pathCount; ++i) {
        Path path;
        // The path reads through its own wrapper on the same stream, so its fault is already in
        // the status here.
        if (!path.deserialize(s, table))
            return table;
        m_pathes.append(path);
    }
    return table;
}

} // namespace kh_vector
