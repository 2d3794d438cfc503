#pragma once

// Moving planes, polylines and B-splines, and the shared objects that put a polyline or a curve
// on a plane, into their messages of a geometry blob and back.

#include "FacetryShared.h"
#include "FacetryTypes.h"

namespace FacetryProto {
class Plane;
class Polyline;
class PolylineOnPlane;
class BSpline;
class CurveOnPlane;
} // namespace FacetryProto

namespace Facetry {

class PolylineOnPlane;
class CurveOnPlane;
template<typename T>
class PlaneT;
template<typename P>
class PolylineT;
template<typename P>
class BSplineT;

// The serializers below hold no data; make one where it is needed. Every `write` returns false
// and touches nothing when the message (or a shared object) is missing.

// Serializer of planes: the unit normal and the plane constant c (normal * p = c).
class PlaneSerializer
{
public:
    bool write(const PlaneT<float> &plane, FacetryProto::Plane *message) const;
    // Sets the constant, then the normal (scaled to unit length) of the target; false for a
    // missing message.
    bool read(const FacetryProto::Plane *message, PlaneT<float> &target) const;
};

// Serializer of polylines: the points in order.
class PolylineSerializer
{
public:
    bool write(const PolylineT<Vec3> &polyline, FacetryProto::Polyline *message) const;
    // Appends the stored points to the target, after the points it already holds; false for a
    // missing message.
    bool read(const FacetryProto::Polyline *message, PolylineT<Vec3> &target) const;
};

// Serializer of polylines on a plane: the support plane and the polyline.
class PolylineOnPlaneSerializer
{
public:
    bool write(SharedPointer<PolylineOnPlane> object, FacetryProto::PolylineOnPlane *message) const;
    // A new object, or null for a missing message.
    SharedPointer<PolylineOnPlane> read(const FacetryProto::PolylineOnPlane *message) const;
};

// Serializer of B-splines: the control points and the degree. The knot vector is not stored; a
// curve read back generates its own clamped uniform one.
class BSplineSerializer
{
public:
    bool write(const BSplineT<Vec3> &curve, FacetryProto::BSpline *message) const;
    // The stored curve, its degree bounded; an empty curve of degree 0 for a missing message.
    BSplineT<Vec3> read(const FacetryProto::BSpline *message) const;
};

// Serializer of curves on a plane: the support plane and the B-spline.
class CurveOnPlaneSerializer
{
public:
    bool write(SharedPointer<CurveOnPlane> object, FacetryProto::CurveOnPlane *message) const;
    // A new object, or null for a missing message.
    SharedPointer<CurveOnPlane> read(const FacetryProto::CurveOnPlane *message) const;
};

} // namespace Facetry
