/*
 * Answers ray and box queries for a camera that has no surface: a hit is a distance worked out
 * from the camera position alone, and the box is the fixed gizmo box carried through the current
 * camera frame. Frame and position are borrowed pointers that must outlive the shape.
 */
#include "nodecamerashape.h"

#include "tracerecords.h"

#include "FacetryMesh.h"

#include <algorithm>

namespace LTTracer {

const VAZevir::BoundingBox NodeCameraShape::g_camera_bbox(
    VAZevir::Point(-0.17378f, -0.753261f, -0.424377f),
    VAZevir::Point(0.17378f, 0.753261f, 0.424377f));

NodeCameraShape::NodeCameraShape(
    const VAZevir::AffineTransform *frame, const VAZevir::Point *origin)
    : m_frame(frame)
    , m_origin(origin)
{ }

NodeCameraShape::~NodeCameraShape() = default;

VAZevir::IParameterContainer *NodeCameraShape::paramContainer()
{
    return nullptr;
}

const VAZevir::IParameterContainer *NodeCameraShape::paramContainer() const
{
    return nullptr;
}

int NodeCameraShape::hit(const VAZevir::Ray &ray, HitRecord &record, int face) const
{
    Q_UNUSED(face)
    if (record.queryTag == HitRecord::InterfacePickTag)
        return 0;
    const VAZevir::Vector w(ray.origin, *m_origin);
    const float along = VAZevir::dotProduct(ray.direction, w);
    // A ray that points away from the camera (or starts on it) never reaches it.
    if (!(along > 0.0f))
        return 0;
    // For a camera 4 units away, a unit ray straight at it gives 16 / 4 = 4, and one 60 degrees
    // off gives 16 / 2 = 8: the better the aim, the smaller t.
    const float t = w.magnitude2() / along;
    if (!(t < record.distance))
        return 0;
    record.distance = std::max(t, 0.000001f);
    return 1;
}

int NodeCameraShape::refineHit(const SolidRay &ray, HitRecord &record) const
{
    Q_UNUSED(ray)
    Q_UNUSED(record)
    return 0;
}

void NodeCameraShape::calcBox(
    VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    box.reset();
    // Each bit of the counter picks one end of an axis: corner 5 (binary 101) takes element 1 for
    // x and z and element 0 for y. After a rotation any corner may be the outermost, so all eight
    // are needed.
    for (int corner = 0; corner < 8; ++corner) {
        VAZevir::Point p(g_camera_bbox[corner & 1].x(), g_camera_bbox[(corner >> 1) & 1].y(),
            g_camera_bbox[(corner >> 2) & 1].z());
        m_frame->toWorld(p);
        if (transform)
            transform->toWorld(p);
        box += p;
    }
}

Facetry::SharedPointer<Facetry::Mesh> NodeCameraShape::mesh() const
{
    return Facetry::SharedPointer<Facetry::Mesh>();
}

} // namespace LTTracer
