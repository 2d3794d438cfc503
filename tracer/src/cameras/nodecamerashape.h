#pragma once

// The camera node's shape: what ray queries and world boxes see of a camera. It is never
// rendered (no mesh, no refinement); it gives the camera the box of its gizmo and a hit
// distance, so that picking and the scene's boxes find the camera.

#include "lton_baseshape.h"

#include "ltu_boundingbox.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

namespace LTTracer {

// The shape of a camera node. It reads the node's camera frame (camera frame to the node's object
// space) and position through pointers, so it always sees the current values; the camera node
// creates and deletes it and owns both values. Has no parameters.
//
// Threads: hit and calcBox are const and write only the caller's record or box; any number of
// threads may call them while nobody changes the camera.
class NodeCameraShape : public BaseShape
{
public:
    // The extent of the camera gizmo in the camera frame (x right, y forward, z up).
    static const VAZevir::BoundingBox g_camera_bbox;

    NodeCameraShape(const VAZevir::AffineTransform *frame, const VAZevir::Point *origin);
    ~NodeCameraShape() override;

    // Null: the shape has no parameters.
    VAZevir::IParameterContainer *paramContainer() override;
    const VAZevir::IParameterContainer *paramContainer() const override;

    // ray in the camera node's object space. Never hits a pick ray of the user interface
    // (HitRecord::InterfacePickTag) nor a ray pointing away from the camera position (or
    // starting on it). Otherwise, with w from the ray origin to the camera position, the ray
    // parameter t = |w|^2 / (direction . w), where the ray meets the plane through the camera
    // position perpendicular to w; a t below the record's distance is stored (at least 0.000001)
    // and reported. Nothing else of the record is written.
    int hit(const VAZevir::Ray &ray, HitRecord &record, int face) const override;
    // No shading data: returns 0.
    int refineHit(const SolidRay &ray, HitRecord &record) const override;
    // The smallest axis-aligned box around the eight corners of g_camera_bbox, each taken through
    // the camera frame and then, when transform is given, through transform. The previous content
    // of box is discarded.
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // An empty pointer: a camera has no mesh.
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override;

private:
    const VAZevir::AffineTransform *m_frame;
    const VAZevir::Point *m_origin;
};

} // namespace LTTracer
