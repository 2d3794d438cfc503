/*
 * Implements an editable point sequence and an immutable pairing of such a sequence with a plane.
 * The sequence is a thin layer over one vector, and closure is worked out from its end points on
 * request instead of being stored, so any edit can open or close it. The pairing copies both parts
 * in and hands copies out.
 */
#include "FacetryPolyline.h"

#include <stdexcept>

namespace Facetry {

template<typename P>
PolylineT<P>::~PolylineT() = default;

template<typename P>
unsigned int PolylineT<P>::size() const
{
    return static_cast<unsigned int>(m_points.size());
}

template<typename P>
P PolylineT<P>::getPoint(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= m_points.size())
        throw std::out_of_range("Polyline point index out of range.");
    return m_points[static_cast<size_t>(i)];
}

template<typename P>
std::vector<P> &PolylineT<P>::data()
{
    return m_points;
}

template<typename P>
std::vector<P> PolylineT<P>::getData() const
{
    return m_points;
}

template<typename P>
void PolylineT<P>::pushBack(const P &point)
{
    m_points.push_back(point);
}

// Points are joined as they are: if this line ends where the other begins, that point is kept
// twice.
template<typename P>
void PolylineT<P>::append(const PolylineT &other)
{
    // A copy first: inserting a vector's own range into it is not allowed.
    const std::vector<P> points = other.m_points;
    m_points.insert(m_points.end(), points.begin(), points.end());
}

template<typename P>
void PolylineT<P>::insertBefore(const P &point, int i)
{
    if (i < 0 || static_cast<size_t>(i) > m_points.size())
        return;
    m_points.insert(m_points.begin() + i, point);
}

template<typename P>
void PolylineT<P>::insertMiddlePoint()
{
    const int count = static_cast<int>(m_points.size());
    if (count < 2)
        return;
    // With 4 points half is 2, so the midpoint of points 1 and 2 becomes point 2. With 3 points
    // half is 1 and the new point falls between points 0 and 1.
    const int half = count / 2;
    const P a = m_points[static_cast<size_t>(half - 1)];
    const P b = m_points[static_cast<size_t>(half)];
    const P middle = P(a + b) / 2.0f;
    m_points.insert(m_points.begin() + half, middle);
}

template<typename P>
void PolylineT<P>::erase(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= m_points.size())
        return;
    m_points.erase(m_points.begin() + i);
}

template<typename P>
void PolylineT<P>::translate(const P &offset)
{
    for (P &point : m_points)
        point = point + offset;
}

template<typename P>
void PolylineT<P>::scale(float factor, const P &centre)
{
    // With centre 1, a coordinate of 3 and factor 2 give 1 + 2 * 2 = 5. Factor 0 collapses every
    // point onto the centre, and a negative factor mirrors the line through it.
    for (P &point : m_points)
        point = centre + P(point - centre) * factor;
}

template<typename P>
bool PolylineT<P>::isClosed() const
{
    if (m_points.empty())
        return false;
    return m_points.front() == m_points.back();
}

// The member definitions are visible only in this source file, so another point type needs its own
// instantiation here to link.
template class PolylineT<Vec3>;

class PolylineOnPlane::Impl
{
public:
    Impl(const PlaneT<float> &plane, const PolylineT<Vec3> &line)
        : supportPlane(plane)
        , polyline(line)
    { }

    const PlaneT<float> supportPlane;
    const PolylineT<Vec3> polyline;
};

PolylineOnPlane::PolylineOnPlane(const PlaneT<float> &supportPlane, const PolylineT<Vec3> &polyline)
    : m_impl(new Impl(supportPlane, polyline))
{ }

PolylineOnPlane::~PolylineOnPlane() = default;

// Returns a copy the caller may edit freely; the extrusion, for example, drops the repeated last
// point from its own list.
PolylineT<Vec3> PolylineOnPlane::getPolyline() const
{
    return m_impl->polyline;
}

PlaneT<float> PolylineOnPlane::getSupportPlane() const
{
    return m_impl->supportPlane;
}

} // namespace Facetry
