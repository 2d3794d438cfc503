#pragma once

// The vector path values of the paint editor: points, cubic curves between two shared points,
// chains of curves (paths) and sets of chains (graphs). Two curves are joined exactly when they
// hold the same point object, so moving a point moves the ends of every curve that holds it;
// coordinates never decide whether curves are joined.
//
// The UV layout of a mesh travels in these values as well: one path per mesh face, one curve per
// face edge in corner order, corners at one UV position sharing one point, each point carrying the
// mesh vertex index and each path the face index and the face's material id.
//
// No locks: the values are used on the interface thread; points are shared between graphs,
// curves and tables without synchronisation.

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSharedPointer>
#include <QVector2D>

QT_BEGIN_NAMESPACE
class QDataStream;
QT_END_NAMESPACE

#include <utility>

namespace kh_vector {

class Curve;

// A position with the curves that registered themselves with it. Held through
// QSharedPointer<Point> by every curve, table and selection that uses it; the list of attached
// curves does not own them and names only curves that set the point themselves and still exist.
class Point
{
public:
    // Position pos, no attached curves, vertex index -1 (none).
    explicit Point(const QPointF &pos);

    Point(const Point &) = delete;
    Point &operator=(const Point &) = delete;

    double x() const { return m_position.x(); }
    double y() const { return m_position.y(); }
    const QPointF &position() const { return m_position; }
    operator const QPointF &() const { return m_position; }
    // Moves the point in place; every curve holding it follows, since its control points are
    // derived from it.
    void setPosition(const QPointF &pos) { m_position = pos; }

    // Appends c to the attached curves; removeCurve drops every occurrence of c.
    void addCurve(Curve *c);
    void removeCurve(Curve *c);
    // Marks every attached curve as changed.
    void update();
    const QList<Curve *> &curves() const { return m_curves; }

    // The index of the mesh vertex the point stands for in a UV layout.
    void setVertexIdx(int index) { m_vertexIdx = index; }
    int vertexIdx() const { return m_vertexIdx; }

private:
    QPointF m_position;
    QList<Curve *> m_curves;
    int m_vertexIdx;
};

// A cubic segment between two shared points. The control points are derived from the base
// points and the two control vectors (start control point = start - start vector), so they follow
// their base point when it moves. A curve made with its points registers itself with them and
// unregisters when it goes or takes another point; a copy shares the points without registering.
class Curve
{
public:
    // Display flag values.
    enum DisplayFlag { ShowBasePoints = 1, ShowControlPoints = 2 };
    // The bits hasPoint answers, tested independently of each other.
    enum HitBit {
        HitStart = 1, // the start position lies in the rectangle
        HitEnd = 2, // the end position
        HitStartControl = 4, // the start control point
        HitEndControl = 8, // the end control point
        HitBody = 16 // the curve passes through the rectangle close to its centre
    };

    // Both vectors (0, 0), base points shown, no points, not changed.
    Curve();
    // Copies the vectors, display flags 0, not changed; then setStart(start) and setEnd(end).
    Curve(const QSharedPointer<Point> &start, const QSharedPointer<Point> &end,
        const QVector2D &startVector, const QVector2D &endVector);
    // Copies every field and shares both points; the copy does not register with them.
    Curve(const Curve &other);
    // Leaves the points it held (as a registered curve would) and copies every field of other,
    // sharing its points without registering, as a copy does.
    Curve &operator=(const Curve &other);
    // Unregisters from its start and end point, each when not null.
    ~Curve();

    // Unregister from the old point (when not null), store p, register with p (when not null).
    void setStart(QSharedPointer<Point> p);
    void setEnd(QSharedPointer<Point> p);
    QSharedPointer<Point> start() const { return m_start; }
    QSharedPointer<Point> end() const { return m_end; }

    QVector2D startVector() const { return m_startVector; }
    QVector2D endVector() const { return m_endVector; }
    void setStartVector(const QVector2D &vector) { m_startVector = vector; }
    void setEndVector(const QVector2D &vector) { m_endVector = vector; }
    int displayFlags() const { return m_displayFlags; }
    void setDisplayFlags(int flags) { m_displayFlags = flags; }
    // Set by Point::update() of either point while the curve is registered there.
    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // The derived control points: start - start vector and end - end vector. A curve without
    // the base point answers the bare vector's negation from the origin.
    QPointF startControlPoint() const;
    QPointF endControlPoint() const;
    // Store (base position - p) as floats, so that the control point lies at p to float
    // precision relative to its base point. Nothing happens without the base point.
    void setStartControlFromPoint(const QPointF &p);
    void setEndControlFromPoint(const QPointF &p);

    // One cubic from start through both control points to end; empty unless both points are set.
    QPainterPath toPath() const;
    // QRectF(start control point, end control point) united with QRectF(start, end).
    QRectF boundingRect() const;
    // The sum of the HitBit values whose condition holds for r; 0 when nothing lies in r.
    int hasPoint(const QRectF &r) const;

private:
    friend class Point;

    QVector2D m_startVector;
    QVector2D m_endVector;
    int m_displayFlags;
    bool m_changed;
    QSharedPointer<Point> m_start;
    QSharedPointer<Point> m_end;
};

// A chain of curves in drawing order (in a well-formed path each curve ends on the next one's
// start point) with the mesh face it outlines and that face's material id (UV layouts). Copies
// copy the curve list and share its points.
class Path
{
public:
    // No curves, face index -1, material id -1.
    Path();

    // A copy of the curve list.
    QList<Curve> path() const { return m_curves; }
    void addAtEnd(const Curve &curve);
    void addAtBegin(const Curve &curve);
    // Appends the other path's curves in their order, or puts them in front of this path's
    // curves, still in their order.
    void addAtEnd(const Path &other);
    void addAtBegin(const Path &other);
    // Appends c when the last curve ends on c's start point (same object), else prepends it when
    // the first curve starts on c's end point; false otherwise and for a path without curves.
    // Curves are never reversed.
    bool tryAdd(const Curve &c);
    // The same for a whole path: its first curve's start against this path's end, then its last
    // curve's end against this path's start.
    bool tryAdd(const Path &other);

    void setFaceIdx(int index) { m_faceIdx = index; }
    int faceIdx() const { return m_faceIdx; }
    void setMaterialId(int id) { m_materialId = id; }
    int materialId() const { return m_materialId; }

    // The start and end points of all curves (null points left out).
    QSet<QSharedPointer<Point>> gatherPoints() const;
    // Polyline through the base points in curve order (control points ignored); empty for a
    // path without curves.
    QPainterPath toPainterPath() const;

    // One path record of the graph stream: face index, curve count, then per curve the 1-based
    // table indices of its points and its two control points. A point missing from table is
    // written as index 0, which no reader accepts.
    void serialize(QDataStream &s, const QList<QSharedPointer<Point>> &table) const;
    // Clears the path and reads one record through CheckedStream. False when the record is short,
    // its curve count cannot fit in the bytes left, or an index names no real point of table
    // (0 or beyond it): the stream's status is then QDataStream::ReadCorruptData and the path
    // holds the curves read before the fault.
    bool deserialize(QDataStream &s, const QList<QSharedPointer<Point>> &table);

private:
    QList<Curve> m_curves;
    int m_faceIdx;
    int m_materialId;
};

// A set of paths that share point objects wherever their curves meet.
class Graph
{
public:
    Graph();

    const QList<Path> &pathes() const { return m_pathes; }
    QList<Path> &pathes() { return m_pathes; }
    // Appends a copy of the path (curves copied, points shared).
    void addPath(const Path &path);
    // Appends a new path holding only c.
    void addNewPath(const Curve &c);

    // Chains curves into paths (createPathes); nothing for an empty list.
    void makePathes(const QList<Curve> &curves);
    // For each curve in order: the paths from the last back to the first are offered it
    // (Path::tryAdd) and the first taker keeps it; when none takes it, it starts a new path.
    // Paths are not merged afterwards, so the result depends on the order of the curves.
    void createPathes(const QList<Curve> &curves);
    // Joins paths end to end (Path::tryAdd of a path) and then removes the absorbed ones, so no
    // curve is listed twice.
    void joinPathes();

    // The point table: a null entry, then every distinct start and end point in order of first
    // appearance (paths in order, curves in order, start before end). Built afresh at each call.
    QList<QSharedPointer<Point>> points() const;

    // Writes the graph stream (point count, point records of x, y and vertex index, path count,
    // path records) and returns the point table it used, so that a stream written behind can
    // refer to the same indices. Material ids, display flags and changed flags are not written.
    QList<QSharedPointer<Point>> serialize(QDataStream &s) const;
    // Replaces the paths by those of a graph stream and returns the point table it built (null
    // entry first). The stream is checked after each record and every count is capped by the
    // bytes left; the first fault ends the read: the whole paths read before stay, the partial
    // path is dropped and the stream's status becomes QDataStream::ReadCorruptData, so nothing
    // behind it is read. Read curves have display flags 0; read paths have no material id (-1).
    QList<QSharedPointer<Point>> deserialize(QDataStream &s);

private:
    QList<Path> m_pathes;
};

// The two coordinates of p as floats: the form of every control vector.
QVector2D toVector2D(const QPointF &p);

// The path parameter (0..1) of the path's sample nearest to p. The path is sampled about once per
// unit of its length from t = 0 (at most 2^20 samples); the first of equal distances wins, and a
// path shorter than one unit gets the single sample t = 0.
double pathPos(const QPointF &p, const QPainterPath &path);

// Whether the path's sample nearest to r's centre lies closer to it than a quarter of r's
// diagonal.
bool interseptedPath(const QRectF &r, const QPainterPath &path);

} // namespace kh_vector
