#include "khv_path.h"

#include <utility>

namespace kh_vector {

Point::Point(const QPointF &pos)
    : m_position(pos)
    , m_vertexIdx(-1)
{ }

void Point::addCurve(Curve *c)
{
    m_curves.append(c);
}

void Point::removeCurve(Curve *c)
{
    m_curves.removeAll(c);
}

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
    m_start = other.m_start;
    m_end = other.m_end;
    return *this;
}

Curve::~Curve()
{
    if (m_start)
        m_start->removeCurve(this);
    if (m_end)
        m_end->removeCurve(this);
}

void Curve::setStart(QSharedPointer<Point> p)
{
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

Path::Path()
    : m_faceIdx(-1)
    , m_materialId(-1)
{ }

void Path::addAtEnd(const Curve &curve)
{
    m_curves.append(curve);
}

Graph::Graph() = default;

void Graph::addPath(const Path &path)
{
    m_pathes.append(path);
}

} // namespace kh_vector
