#pragma once

// The tracer's shape interface and the medium interface of shapes that scatter in their volume.
// Declared here because the scene graph's paths carry shapes and read their boxes and areas; the
// shapes themselves (analytic primitives, triangle meshes, lights) live in the tracer library,
// whose records (HitRecord, SolidRay, DirShapeSample) are only named here.

// The full mesh type: every caller of mesh() destroys a shared pointer to it.
#include "FacetryMesh.h"
#include "FacetryShared.h"

#include "ltu_params_base.h"

namespace VAZevir {
class AffineTransform;
class BoundingBox;
class Color;
class ParameterContainer;
class Ray;
class UniformRandomGen;
} // namespace VAZevir

namespace LTTracer {

class DirShapeSample;
class HitRecord;
class SolidRay;

// The medium of a shape that scatters in its volume (a participating medium). No data; returned
// by the shape, which owns it.
class VolumeScatterer
{
public:
    virtual ~VolumeScatterer();

    // The fraction of light per channel that passes the part [t0, t1] of ray (in the shape's
    // object frame), marching in steps of about step with offsets drawn from random; writes the
    // medium's colour into *colour. White when the medium absorbs nothing.
    virtual VAZevir::Color absorptionAlongSegment(const VAZevir::Ray &ray, float t0, float t1,
        VAZevir::UniformRandomGen &random, float step, VAZevir::Color *colour) const = 0;
};

// Everything the tracer can hit. A shape answers hits in its own object frame (rays arrive there
// with unnormalised directions, so a ray parameter means the same point in world and object
// space), refines the nearest hit into shading data, reports its box and area under a transform,
// hands out a tessellated mesh, and samples itself when it emits light.
//
// Threads: the render threads call hit, refineHit, sampleDirectional, sample, deltaLight,
// volumeScatterer and isAnalyticalShape of one shape at once, and the path computation's threads
// calcBox and surfaceArea; these only read the shape and write the caller's records. mesh() may
// rebuild a cached mesh and runs on one thread at a time (interface thread or trace set-up).
// Ownership: a shape belongs to its node, or is the node itself.
class BaseShape : public virtual VAZevir::ParameterContainerInstance
{
public:
    ~BaseShape() override;

    // Tests ray against the whole shape (face -1) or one face of a mesh. On a hit strictly nearer
    // than the record's distance and beyond the shape's own near limit: writes the distance, the
    // hit point and the shape's own fields and returns nonzero; otherwise 0, record unchanged.
    virtual int hit(const VAZevir::Ray &ray, HitRecord &record, int face) const = 0;
    // Completes the nearest hit in the object frame: texture coordinates and tangents (tangent 1
    // x tangent 2 facing the incoming ray). Returns 0.
    virtual int refineHit(const SolidRay &ray, HitRecord &record) const = 0;
    // The shape's box: in object space for a null transform, else a world box containing the
    // shape under transform.
    virtual void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const = 0;
    // The surface area under transform (object units for null). Here: the surface area of the box
    // calcBox gives for the same transform, 0 when an extent is not positive.
    virtual float surfaceArea(const VAZevir::AffineTransform *transform) const;
    // The tessellated mesh, shared.
    virtual Facetry::SharedPointer<Facetry::Mesh> mesh() const = 0;
    // The mesh the viewport draws; mesh() here.
    virtual Facetry::SharedPointer<Facetry::Mesh> previewMesh() const;
    // The shape itself.
    virtual BaseShape *shape() const;
    // Light samples toward the shape for a receiving point and normal given as ray (object
    // frame): writes up to count samples and returns how many; 0 or less means no light. -1 here.
    virtual int sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
        VAZevir::UniformRandomGen &random) const;
    // Emission rays in the object frame for photon shooting: writes up to count rays and returns
    // how many; -1 here (none). A shape with an area starts them on its surface along the outward
    // normal; a point-like light (deltaLight() not null) starts them at the light in the
    // directions it emits in, each direction's length being the ray's emission weight (the light's
    // weight in that direction over the density it was drawn with).
    virtual int sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const;
    // The container of the tessellation parameters; null here.
    virtual VAZevir::ParameterContainer *meshSettings() const;
    // The emitted colour of a point-like light, whose samples are used without hitting the shape;
    // null for every other shape (here), which makes the shape an object shape.
    virtual const VAZevir::Color *deltaLight() const;
    // True (here): the tracer calls hit; false: it intersects mesh() itself.
    virtual bool isAnalyticalShape() const;
    // The medium of a shape that scatters in its volume; null here.
    virtual const VolumeScatterer *volumeScatterer() const;
};

} // namespace LTTracer
