#pragma once

// Doubles for the shading tests: scattering functions (a Lambert reflector, a mirror, an ideal
// refractor, a shadow catcher and a function that never yields a sample), a material provider
// that fills chosen local properties, shapes that refine their hits (a sphere and a flat
// parallelogram) and an absorbing medium for volume objects.
//
// Everything here only reads itself during a trace, so render threads may share one instance,
// except the medium's record of its last segment, which tests read after single-threaded calls.

#include "scenetestobjects.h"

#include "localscatterprops.h"
#include "scatterfunction.h"
#include "tracerecords.h"

#include "lton_baseshape.h"
#include "lton_geometricnode.h"
#include "lton_transformpath.h"

#include "ltu_boundingbox.h"
#include "ltu_color.h"
#include "ltu_random.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <atomic>
#include <cmath>

namespace ShadingTest {

const float Pi = 3.14159265f;

inline VAZevir::Color scaled(const VAZevir::Color &c, float s)
{
    return VAZevir::Color(c.r * s, c.g * s, c.b * s, 1.0f);
}

// Lambert reflection of diffuseColor * reflectance: cosine-distributed samples whose colour
// times weight times cosine is that albedo. Reports the spread it is given (diffuse by default),
// so that it can stand for a glossy function too.
class Lambert : public LTTracer::ScatterFunction
{
public:
    explicit Lambert(int spreadKind = LTTracer::Diffuse)
        : spreadKind(spreadKind)
    { }

    int type() const override { return LTTracer::Reflection; }
    int spread() const override { return spreadKind; }
    VAZevir::Color bxdf(const LTTracer::LocalScatterProps &props, const VAZevir::Vector &wo,
        const VAZevir::Vector &wi) const override
    {
        if (wo.z() <= 0.0f || wi.z() <= 0.0f)
            return VAZevir::Color::black();
        return scaled(props.diffuseColor, props.reflectance / Pi);
    }
    int sample(const LTTracer::LocalScatterProps &props, const VAZevir::Vector &, int count,
        LTTracer::ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const override
    {
        for (int i = 0; i < count; ++i) {
            const float u = gen.get();
            const float v = gen.get();
            samples[i].direction = VAZevir::genCosineDistVec(u, v);
            samples[i].color = scaled(props.diffuseColor, props.reflectance / Pi);
            samples[i].weight = Pi / samples[i].direction.z();
        }
        return count;
    }
    VAZevir::Color totalScatterFactor(const LTTracer::LocalScatterProps &props) const override
    {
        return scaled(props.diffuseColor, props.reflectance);
    }

    int spreadKind;
};

// A perfect mirror of specularColor * reflectance: one sample, the mirror direction of wo.
class Mirror : public LTTracer::ScatterFunction
{
public:
    int type() const override { return LTTracer::Reflection; }
    int spread() const override { return LTTracer::Specular; }
    VAZevir::Color bxdf(const LTTracer::LocalScatterProps &, const VAZevir::Vector &,
        const VAZevir::Vector &) const override
    {
        return VAZevir::Color::black();
    }
    int sample(const LTTracer::LocalScatterProps &props, const VAZevir::Vector &wo, int count,
        LTTracer::ScatterDirSample *samples, VAZevir::UniformRandomGen &) const override
    {
        if (count < 1 || wo.z() <= 0.0f)
            return 0;
        samples[0].direction = VAZevir::Vector(-wo.x(), -wo.y(), wo.z());
        samples[0].color = scaled(props.specularColor, props.reflectance);
        samples[0].weight = 1.0f / wo.z();
        return 1;
    }
    VAZevir::Color totalScatterFactor(const LTTracer::LocalScatterProps &props) const override
    {
        return scaled(props.specularColor, props.reflectance);
    }
};

// Ideal refraction from outerIor into ior with transmittance specularColor: one sample along the
// refracted direction; none under total internal reflection.
class Refractor : public LTTracer::ScatterFunction
{
public:
    int type() const override { return LTTracer::Transmission; }
    int spread() const override { return LTTracer::Specular; }
    VAZevir::Color bxdf(const LTTracer::LocalScatterProps &, const VAZevir::Vector &,
        const VAZevir::Vector &) const override
    {
        return VAZevir::Color::black();
    }
    int sample(const LTTracer::LocalScatterProps &props, const VAZevir::Vector &wo, int count,
        LTTracer::ScatterDirSample *samples, VAZevir::UniformRandomGen &) const override
    {
        if (count < 1 || wo.z() <= 0.0f)
            return 0;
        const float eta = props.outerIor / props.ior;
        const float sine2 = eta * eta * (1.0f - wo.z() * wo.z());
        if (sine2 >= 1.0f)
            return 0;
        const float cosine = std::sqrt(1.0f - sine2);
        samples[0].direction = VAZevir::Vector(-eta * wo.x(), -eta * wo.y(), -cosine);
        samples[0].color = props.specularColor;
        samples[0].weight = 1.0f / cosine;
        return 1;
    }
    VAZevir::Color totalScatterFactor(const LTTracer::LocalScatterProps &props) const override
    {
        return props.specularColor;
    }
};

// The shadow-catching function: always writes its first sample, the mirror direction with
// colour specularColor and weight 1.
class ShadowCatcher : public LTTracer::ScatterFunction
{
public:
    int type() const override { return LTTracer::ShadowCatch; }
    int spread() const override { return LTTracer::Specular; }
    VAZevir::Color bxdf(const LTTracer::LocalScatterProps &, const VAZevir::Vector &,
        const VAZevir::Vector &) const override
    {
        return VAZevir::Color::black();
    }
    int sample(const LTTracer::LocalScatterProps &props, const VAZevir::Vector &wo, int,
        LTTracer::ScatterDirSample *samples, VAZevir::UniformRandomGen &) const override
    {
        samples[0].direction = VAZevir::Vector(-wo.x(), -wo.y(), wo.z());
        samples[0].color = props.specularColor;
        samples[0].weight = 1.0f;
        return 1;
    }
    VAZevir::Color totalScatterFactor(const LTTracer::LocalScatterProps &props) const override
    {
        return props.specularColor;
    }
};

// A function of the given kind that cannot scatter at any hit: sample yields nothing. Counts the
// calls to sample (atomically, so render threads may share it).
class Barren : public LTTracer::ScatterFunction
{
public:
    Barren(int typeKind, int spreadKind)
        : typeKind(typeKind)
        , spreadKind(spreadKind)
    { }

    int type() const override { return typeKind; }
    int spread() const override { return spreadKind; }
    VAZevir::Color bxdf(const LTTracer::LocalScatterProps &, const VAZevir::Vector &,
        const VAZevir::Vector &) const override
    {
        return VAZevir::Color::black();
    }
    int sample(const LTTracer::LocalScatterProps &, const VAZevir::Vector &, int,
        LTTracer::ScatterDirSample *, VAZevir::UniformRandomGen &) const override
    {
        ++calls;
        return 0;
    }
    VAZevir::Color totalScatterFactor(const LTTracer::LocalScatterProps &) const override
    {
        return VAZevir::Color(0.5f, 0.5f, 0.5f, 1.0f);
    }

    int typeKind;
    int spreadKind;
    mutable std::atomic<int> calls {0};
};

// A material provider that fills the chosen properties (surface, with its list of functions)
// and emits emission. Like the real provider it then maps the hit's point and tangents from the
// frame of its material knot to world space. Give it to a scene object's node as its shading.
class Material : public LTTracer::MaterialProvider
{
public:
    Material()
    {
        surface.reflectance = 1.0f;
        surface.diffuseColor = VAZevir::Color::white();
        surface.specularColor = VAZevir::Color::white();
        surface.exponentU = 1.0f;
        surface.exponentV = 1.0f;
        surface.transmissionColor = VAZevir::Color::white();
        surface.outerIor = 1.0f;
        surface.ior = 1.0f;
        surface.refractionExponent = 1.0f;
        surface.fresnel = 0.0f;
        surface.bump[0] = 0.0f;
        surface.bump[1] = 0.0f;
    }

    void add(const LTTracer::ScatterFunction *function, float weight)
    {
        surface.functions.push_back(LTTracer::ScatterFunctionEntry(function, weight));
    }

    int coordMode() const override { return 0; }
    bool generateUvTexture(int, int, unsigned char *) const override { return false; }
    QList<VAZevir::Color> getAvgMaterialColors() const override { return {}; }
    void getLocalProps2(
        LTTracer::LocalScatterProps &props, LTTracer::HitRecord &hit, bool) const override
    {
        props = surface;
        if (!hit.path || hit.knotIndex < 0 || hit.knotIndex >= hit.path->knots.size())
            return;
        const VAZevir::AffineTransform &frame = hit.path->knots.at(hit.knotIndex).transform;
        hit.point = frame.toWorld(VAZevir::Point(hit.point));
        for (VAZevir::Vector &tangent : hit.tangents)
            tangent = frame.toWorld(VAZevir::Vector(tangent));
    }
    VAZevir::Color getEmittedLight(const LTTracer::HitRecord &) const override { return emission; }
    VAZevir::Color getAverageEmission() const override { return emission; }

    LTTracer::LocalScatterProps surface;
    VAZevir::Color emission {0.0f, 0.0f, 0.0f, 1.0f};
};

// The exact sphere with a refinement: unit tangents whose cross product is the outward normal
// turned towards the incoming ray.
class ShadedSphere : public SceneTest::Sphere
{
public:
    ShadedSphere(const VAZevir::Point &centre, float radius)
        : SceneTest::Sphere(centre, radius)
    { }

    int refineHit(const LTTracer::SolidRay &ray, LTTracer::HitRecord &hit) const override
    {
        VAZevir::Vector normal(centre, hit.point);
        if (VAZevir::dotProduct(normal, ray.direction) > 0.0f)
            normal = normal * -1.0f;
        VAZevir::Vector basis[3];
        VAZevir::buildBasis(basis, normal);
        hit.tangents[0] = basis[0];
        hit.tangents[1] = basis[1];
        hit.u = 0.0f;
        hit.v = 0.0f;
        return 0;
    }
};

// A flat parallelogram centre + s * edgeU + t * edgeV, s and t in [-1, 1], hit from either side.
// Its refinement gives the unit edges as tangents, the second one turned so that their cross
// product faces the incoming ray; with orientTowardsRay off it keeps edgeU x edgeV as it is (a
// faulty refinement that leaves the viewer behind the surface on one side).
class Quad : public LTTracer::BaseShape
{
public:
    Quad(const VAZevir::Point &centre, const VAZevir::Vector &edgeU, const VAZevir::Vector &edgeV)
        : centre(centre)
        , edgeU(edgeU)
        , edgeV(edgeV)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }

    int hit(const VAZevir::Ray &ray, LTTracer::HitRecord &record, int) const override
    {
        const VAZevir::Vector normal = VAZevir::crossProduct(edgeU, edgeV);
        const float facing = VAZevir::dotProduct(normal, ray.direction);
        if (std::fabs(facing) < 1e-12f)
            return 0;
        const float t = VAZevir::dotProduct(normal, VAZevir::Vector(ray.origin, centre)) / facing;
        if (!(t > 0.0001f) || !(t < record.distance))
            return 0;
        const VAZevir::Vector offset(centre, ray(t));
        const float s = VAZevir::dotProduct(offset, edgeU) / edgeU.magnitude2();
        const float r = VAZevir::dotProduct(offset, edgeV) / edgeV.magnitude2();
        if (std::fabs(s) > 1.0f || std::fabs(r) > 1.0f)
            return 0;
        record.distance = t;
        record.point = ray(t);
        record.entering = 1;
        return 1;
    }
    int refineHit(const LTTracer::SolidRay &ray, LTTracer::HitRecord &hit) const override
    {
        hit.tangents[0] = edgeU.normalized();
        hit.tangents[1] = edgeV.normalized();
        if (orientTowardsRay
            && VAZevir::dotProduct(VAZevir::crossProduct(edgeU, edgeV), ray.direction) > 0.0f)
            hit.tangents[1] = hit.tangents[1] * -1.0f;
        hit.u = 0.0f;
        hit.v = 0.0f;
        return 0;
    }
    void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *t) const override
    {
        box.reset();
        for (int corner = 0; corner < 4; ++corner) {
            const VAZevir::Point p = centre + edgeU * ((corner & 1) ? 1.0f : -1.0f)
                + edgeV * ((corner & 2) ? 1.0f : -1.0f);
            box += t ? t->toWorld(p) : p;
        }
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return {}; }

    VAZevir::Point centre;
    VAZevir::Vector edgeU;
    VAZevir::Vector edgeV;
    bool orientTowardsRay = true;
};

// A homogeneous medium that lets through transmittance per unit of length of the object-frame
// segment, in the colour colour. Keeps the last segment it was asked for (single-threaded use).
class AbsorbingMedium : public LTTracer::VolumeScatterer
{
public:
    VAZevir::Color absorptionAlongSegment(const VAZevir::Ray &ray, float t0, float t1,
        VAZevir::UniformRandomGen &, float, VAZevir::Color *out) const override
    {
        lastRay = ray;
        lastStart = t0;
        lastEnd = t1;
        ++calls;
        *out = colour;
        const float length = (t1 - t0) * ray.direction.magnitude();
        return VAZevir::Color(std::pow(transmittance.r, length), std::pow(transmittance.g, length),
            std::pow(transmittance.b, length), 1.0f);
    }

    VAZevir::Color transmittance {1.0f, 1.0f, 1.0f, 1.0f};
    VAZevir::Color colour {1.0f, 1.0f, 1.0f, 1.0f};
    mutable VAZevir::Ray lastRay;
    mutable float lastStart = -1.0f;
    mutable float lastEnd = -1.0f;
    mutable int calls = 0;
};

} // namespace ShadingTest
