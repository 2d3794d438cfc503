/*
 * Copies planes, polylines and B-spline curves field by field into protobuf messages and rebuilds
 * them from there. The two on-plane kinds are composites: they hand their plane and their polyline
 * or curve to the simpler serializers, each with its own submessage, and join the results in a new
 * shared object on the way back. Stored numbers are taken as they come except in two places, a
 * normal without length and a spline degree above the limit.
 */
#include "FacetryCurveSerializers.h"

#include "FacetryBSpline.h"
#include "FacetryBlobLimits.h"
#include "FacetryMatrix.h"
#include "FacetryPolyline.h"

#include "Facetry.pb.h"

#include <algorithm>
#include <vector>

namespace Facetry {

namespace {

// Setting a field marks it as present even when the value is 0, so a point at the origin still
// carries all three coordinates.
void store(const Vec3 &point, FacetryProto::Vec3 *out)
{
    out->set_x(point[0]);
    out->set_y(point[1]);
    out->set_z(point[2]);
}

Vec3 toVec3(const FacetryProto::Vec3 &point)
{
    return Vec3(point.x(), point.y(), point.z());
}

} // namespace

// --- planes

bool PlaneSerializer::write(const PlaneT<float> &plane, FacetryProto::Plane *message) const
{
    if (!message)
        return false;
    // The plane keeps -c as the fourth coefficient of its equation; the blob holds c itself.
    const Vec3T<float> normal = plane.getNormal();
    FacetryProto::Vec4 *tuple = message->mutable_tuple();
    tuple->set_x(normal[0]);
    tuple->set_y(normal[1]);
    tuple->set_z(normal[2]);
    // The plane z = 5 with its normal pointing up is stored as (0, 0, 1, 5).
    tuple->set_w(plane.getConstant());
    return true;
}

bool PlaneSerializer::read(const FacetryProto::Plane *message, PlaneT<float> &target) const
{
    if (!message)
        return false;
    const FacetryProto::Vec4 &tuple = message->tuple();
    target.setConstant(tuple.w());
    const Vec3 normal(tuple.x(), tuple.y(), tuple.z());
    // A zero normal (a default plane, or a forged one) cannot be scaled to unit length; it is
    // kept as zero instead of turning into not-a-number components.
    if (normal.length() > 0.0f) {
        target.setNormal(normal);
    } else {
        // Writes the coefficients directly because scaling needs a non-zero length; index 3 is
        // left alone and keeps the constant set above. A length that is not a number fails the
        // comparison too and ends here.
        for (int i = 0; i < 3; ++i)
            target[i] = 0.0f;
    }
    return true;
}

// --- polylines

bool PolylineSerializer::write(
    const PolylineT<Vec3> &polyline, FacetryProto::Polyline *message) const
{
    if (!message)
        return false;
    const int count = static_cast<int>(polyline.size());
    for (int i = 0; i < count; ++i)
        store(polyline.getPoint(i), message->add_point());
    return true;
}

bool PolylineSerializer::read(const FacetryProto::Polyline *message, PolylineT<Vec3> &target) const
{
    if (!message)
        return false;
    // The target is not cleared: 3 stored points read into a polyline of 2 leave 5. Pass an empty
    // polyline to get the stored points alone.
    for (const FacetryProto::Vec3 &point : message->point())
        target.pushBack(toVec3(point));
    return true;
}

bool PolylineOnPlaneSerializer::write(
    SharedPointer<PolylineOnPlane> object, FacetryProto::PolylineOnPlane *message) const
{
    if (!object || !message)
        return false;
    // The mutable accessors create an absent submessage and never return null, which is the one
    // thing the nested writes refuse, so their results are not looked at.
    PlaneSerializer().write(object->getSupportPlane(), message->mutable_plane());
    PolylineSerializer().write(object->getPolyline(), message->mutable_polyline());
    return true;
}

SharedPointer<PolylineOnPlane> PolylineOnPlaneSerializer::read(
    const FacetryProto::PolylineOnPlane *message) const
{
    if (!message)
        return SharedPointer<PolylineOnPlane>();
    PlaneT<float> plane;
    PolylineT<Vec3> polyline;
    // An absent submessage is read through its default instance, so neither address is null: an
    // entry without a polyline gives an object with an empty one, not a null pointer.
    if (!PlaneSerializer().read(&message->plane(), plane)
        || !PolylineSerializer().read(&message->polyline(), polyline))
        return SharedPointer<PolylineOnPlane>();
    return SharedPointer<PolylineOnPlane>(new PolylineOnPlane(plane, polyline));
}

// --- curves

bool BSplineSerializer::write(const BSplineT<Vec3> &curve, FacetryProto::BSpline *message) const
{
    if (!message)
        return false;
    FacetryProto::VertexBuffer *points = message->mutable_controlpoints();
    const unsigned int count = curve.getControlPointCount();
    for (unsigned int i = 0; i < count; ++i)
        store(curve.getControlPoint(i), points->add_vertex());
    message->set_degree(curve.getDegree());
    return true;
}

BSplineT<Vec3> BSplineSerializer::read(const FacetryProto::BSpline *message) const
{
    if (!message)
        return BSplineT<Vec3>(0u);
    std::vector<Vec3> points;
    // The points are already parsed and in memory, so this count is a real one and not just a
    // number the blob claims.
    points.reserve(static_cast<size_t>(message->controlpoints().vertex_size()));
    for (const FacetryProto::Vec3 &point : message->controlpoints().vertex())
        points.push_back(toVec3(point));
    // The knot vector is generated from the degree: a forged one must not make it step down
    // through billions of values, nor turn negative in the signed arithmetic of the generation.
    const unsigned int degree = std::min(message->degree(), BlobLimits::maxBSplineDegree);
    // A stored degree of 1000 arrives here as 64, while 3 passes unchanged.
    return BSplineT<Vec3>(points, degree);
}

bool CurveOnPlaneSerializer::write(
    SharedPointer<CurveOnPlane> object, FacetryProto::CurveOnPlane *message) const
{
    if (!object || !message)
        return false;
    PlaneSerializer().write(object->getSupportPlane(), message->mutable_plane());
    BSplineSerializer().write(object->getSplineCurve(), message->mutable_bspline());
    return true;
}

SharedPointer<CurveOnPlane> CurveOnPlaneSerializer::read(
    const FacetryProto::CurveOnPlane *message) const
{
    if (!message)
        return SharedPointer<CurveOnPlane>();
    PlaneT<float> plane;
    if (!PlaneSerializer().read(&message->plane(), plane))
        return SharedPointer<CurveOnPlane>();
    // This read has no failure result; without a stored curve the object is still made, around a
    // curve with no control points.
    const BSplineT<Vec3> curve = BSplineSerializer().read(&message->bspline());
    return SharedPointer<CurveOnPlane>(new CurveOnPlane(plane, curve));
}

} // namespace Facetry
