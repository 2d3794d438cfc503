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
#include <QPointF>
#include <QSharedPointer>
#include <QVector2D>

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
    int displayFlags() const { return m_displayFlags; }
    // Set by Point::update() of either point while the curve is registered there.
    bool changed() const { return m_changed; }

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

    void setFaceIdx(int index) { m_faceIdx = index; }
    int faceIdx() const { return m_faceIdx; }
    void setMaterialId(int id) { m_materialId = id; }
    int materialId() const { return m_materialId; }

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

private:
    QList<Path> m_pathes;
};

} // namespace kh_vector
