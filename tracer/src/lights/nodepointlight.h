#pragma once

// The point and spot light of a scene ("geometry.pointlight"): a geometric node placed by its
// transform, whose local origin is the light's position and whose local -Z axis is the spot's
// direction. For the tracer it is a shape without area that reports its emitted colour through
// deltaLight() and draws, for a point being lit, the one direction towards the light with the
// spot's weight; the tracer adds the shadow test, the cosine and the inverse-square fall-off. For
// photon maps it sends emission rays from its position, spread as its light is. In the viewport
// and for picking it is a small marker mesh: a three-axis star, plus a cone for a spot.

#include "bvh.h"
#include "meshdata.h"

#include "lton_geometricnode.h"

#include "ltu_color.h"

#include <QCoreApplication>
#include <QUuid>

#include <memory>

namespace LTTracer {

// The light node. Its container ("geometry.pointlight") holds the active list "Point Light
// Settings": "generalBox", "lightType" (0 point, 1 spot), "angle" (the spot's half-angle in
// degrees), "falloff" (the sharpness of the spot's edge), "color" and "intensity". "angle" and
// "falloff" are active only for a spot. Every change reaches paramChanged, which keeps the
// emitted colour, the cosine of the spot angle and the marker mesh in step with the parameters;
// a change of the type or the angle rebuilds the marker and sends node event 8; a change of the
// colour or the intensity sends node event 6 (values changed), by which the tracer refreshes its
// light list and the lights' powers.
//
// Ownership: the node owns its marker mesh (shared with the drawers that draw it) and the face
// tree over it; the graph owns the node. Threads: parameter changes run on the thread that edits
// or loads the node and must not overlap a render, since they rebuild the marker and its tree in
// place; hit, calcBox, surfaceArea, sampleDirectional, sample and deltaLight only read and are
// called by many render and photon threads at once.
class NodePointLight : public BaseGeometricPrimitive, public BaseShape
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::NodePointLight)

public:
    // The values of "lightType".
    enum LightType { Point = 0, Spot = 1 };

    // The node factory of "geometry.pointlight": a new light with that uid.
    static LTNodes::Node *create(int uid);
    // The node type id under which create is registered.
    static const QUuid &typeId();

    // A white point light of intensity 3: terminal "out" (input flags 0, output flags 9), the
    // list "Point Light Settings", the marker of a point light.
    explicit NodePointLight(int uid);
    // Stops listening to the container; the marker and its tree go with the node.
    ~NodePointLight() override;

    LTNodes::NodeParameterContainer *paramContainer() override
    {
        return BaseGeometricPrimitive::paramContainer();
    }
    const LTNodes::NodeParameterContainer *paramContainer() const override
    {
        return BaseGeometricPrimitive::paramContainer();
    }
    // The built-in "geometry.pointlight" type.
    const LTOVNodes::OVNodeDescriptor *descriptor() const override;
    // The node itself, as its shape.
    BaseShape *shape() const override;
    void *objectPtr() override { return this; }

    // The marker mesh through its face tree (see LTOVNodes::meshHit).
    int hit(const VAZevir::Ray &ray, HitRecord &record, int face) const override;
    // A hit on the marker needs no refinement: 0, the record unchanged.
    int refineHit(const SolidRay &ray, HitRecord &record) const override;
    // The box of the marker's vertices, in world space under transform.
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // The light has no area: 0.
    float surfaceArea(const VAZevir::AffineTransform *transform) const override;
    // The marker mesh, shared.
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override;
    // ray.origin is the point being lit and ray.direction its normal, in the light's frame. When
    // the light lies in front of the surface (the direction -origin has a positive dot product
    // with the normal) writes one sample: direction -origin (not normalised: its length is the
    // distance), distance 1 (the light sits at the direction's end) and the weight, 1 for a point
    // light, for a spot min(1, 10^((c - cos angle) * falloff * 2.5)) with c the cosine between -Z
    // and the way from the light to the point; a spot weight below 0.001 writes nothing. Returns
    // the number of samples written, 0 or 1 (0 also for a count below 1). random is not used.
    int sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
        VAZevir::UniformRandomGen &random) const override;
    // Emission rays for photon shooting, in the light's frame: count rays from the light's
    // position (the origin), two numbers of random each. Their directions follow the light's
    // intensity: uniform over the sphere for a point light (and for a spot that lights every
    // direction fully: falloff 0 or angle 180); for a spot drawn in proportion to the weight that
    // sampleDirectional gives, full inside the cone, the falloff's tail outside it down to the
    // weight 0.001, none beyond. The length of every direction is the ray's emission weight, the
    // weight of its direction over the density it was drawn with: the same for all rays, the
    // integral of the weight over the sphere (4 pi for a point light). The emitted colour times
    // that length is the light's radiant flux, which the tracer shares out among the rays.
    // Returns count (0 for a count below 1).
    int sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const override;
    // Always the emitted colour, which makes the tracer treat the shape as a point light (when its
    // object emits light and the colour is not black).
    const VAZevir::Color *deltaLight() const override;

    // The change handler of the container (null: every parameter): the type sets "angle" and
    // "falloff" active for a spot, else inactive; the intensity and the colour give the emitted
    // colour, color * 10^(intensity - 2), black (alpha kept) below intensity 0.001; the type and
    // the angle rebuild the marker and send event 8; the angle gives its cosine.
    void paramChanged(VAZevir::Parameter *p) override;

    // The bound values and what follows from them, for the drawer and checks.
    int lightType() const { return m_lightType; }
    float cosAngle() const { return m_cosAngle; }
    const VAZevir::Color &emitted() const { return m_emitted; }
    const BvhTree &previewTree() const { return *m_previewTree; }

private:
    // Rebuilds the marker: three crossed pairs of thin diamonds, 0.6 long and 0.1 wide, along the
    // axes, and for a spot a fan of 16 triangles from the origin to a rim circle that opens along
    // -Z for angles below 90 degrees; then the normals and the face tree.
    void buildMarker();

    int m_lightType;
    float m_angle;
    int m_falloff;
    float m_cosAngle;
    VAZevir::Color m_color;
    float m_intensity;
    VAZevir::Color m_emitted;
    MeshData m_previewMesh;
    std::unique_ptr<BvhTree> m_previewTree;
};

} // namespace LTTracer
