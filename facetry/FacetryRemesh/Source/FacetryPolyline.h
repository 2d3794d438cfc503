#pragma once

// Polylines: the library's ordered point sequence (PolylineT) and a polyline paired with the
// plane it was drawn on (PolylineOnPlane).

#include "FacetryMatrix.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <memory>
#include <vector>

namespace Facetry {

// An ordered sequence of points in drawing order: the lines drawn for lofted and extruded
// objects, the outline an extrusion sweeps, and the polylines that networks merge. A plain value:
// copies own their points, two polylines never share them. An empty polyline is valid. A closed
// outline repeats its first point as its last point; nothing else marks closure.
//
// Indices are the caller's to keep inside the polyline. Out of range, `getPoint` throws
// std::out_of_range and the editing operations change nothing, so a bad index never reaches
// memory outside the point list. Used with P = Vec3.
template<typename P>
class PolylineT
{
public:
    PolylineT() = default;
    PolylineT(const PolylineT &other) = default;
    PolylineT(PolylineT &&other) = default;
    PolylineT &operator=(const PolylineT &other) = default;
    PolylineT &operator=(PolylineT &&other) = default;
    virtual ~PolylineT();

    unsigned int size() const;
    // A copy of point i.
    P getPoint(int i) const;
    // The point list itself, for callers that edit, add and remove points in place.
    std::vector<P> &data();
    // A copy of the point list.
    std::vector<P> getData() const;

    void pushBack(const P &point);
    // Appends all of the other polyline's points in their order (this polyline itself allowed).
    void append(const PolylineT &other);
    // Inserts the point so that it becomes point i; i equal to the size appends.
    void insertBefore(const P &point, int i);
    // Inserts the midpoint of point n/2 - 1 and point n/2 between them (n the point count); needs
    // at least two points and does nothing with fewer.
    void insertMiddlePoint();
    void erase(int i);

    void translate(const P &offset);
    // Replaces every point p by centre + (p - centre) * factor.
    void scale(float factor, const P &centre);

    // True when the first and the last point are exactly equal (a single point counts as
    // closed); an empty polyline is not closed.
    bool isClosed() const;

private:
    std::vector<P> m_points;
};

extern template class PolylineT<Vec3>;

// A polyline together with its support plane, as drawn by the extruder tool and stored in the
// geometry file. Shared through SharedPointer<PolylineOnPlane>; both parts are copied in at
// construction and never change, so any number of holders may read it at once. The points are
// not checked against the plane.
class PolylineOnPlane : public RefCountedItem
{
public:
    PolylineOnPlane(const PlaneT<float> &supportPlane, const PolylineT<Vec3> &polyline);
    ~PolylineOnPlane() override;

    PolylineOnPlane(const PolylineOnPlane &) = delete;
    PolylineOnPlane &operator=(const PolylineOnPlane &) = delete;

    PolylineT<Vec3> getPolyline() const;
    PlaneT<float> getSupportPlane() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
