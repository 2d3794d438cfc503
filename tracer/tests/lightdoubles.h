#pragma once

// Light doubles for lighting tests: a point light shape, an emitting square and a constant
// environment light, each implementing the tracer's real interfaces. They keep counters of how
// they were asked (atomics: render threads may ask at once); their settings are written on the
// test's thread between traces.

#include "environmentlight.h"
#include "tracerecords.h"

#include "lton_baseshape.h"

#include "ltu_boundingbox.h"
#include "ltu_color.h"
#include "ltu_random.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace LightTest {

// A point light at the origin of its own frame. Every sample points from the receiving point to
// the light: unit direction, weight 1, distance the light's distance. It cannot be hit. Counts
// the samples it was asked for, over all calls and in the last call.
class PointLight : public LTTracer::BaseShape
{
public:
    explicit PointLight(const VAZevir::Color &colour)
        : colour(colour)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }

    int hit(const VAZevir::Ray &, LTTracer::HitRecord &, int) const override { return 0; }
    int refineHit(const LTTracer::SolidRay &, LTTracer::HitRecord &) const override { return 0; }
    void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *t) const override
    {
        const VAZevir::Point centre(0.0f, 0.0f, 0.0f);
        box.reset();
        box += t ? t->toWorld(centre) : centre;
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return {}; }
    const VAZevir::Color *deltaLight() const override { return &colour; }

    int sampleDirectional(const VAZevir::Ray &ray, int count, LTTracer::DirShapeSample *samples,
        VAZevir::UniformRandomGen &) const override
    {
        asked += count;
        lastAsked = count;
        ++calls;
        if (yieldsNothing)
            return 0;
        const VAZevir::Vector toLight(-ray.origin.x(), -ray.origin.y(), -ray.origin.z());
        const float distance = std::sqrt(VAZevir::dotProduct(toLight, toLight));
        for (int i = 0; i < count; ++i) {
            samples[i].direction = toLight * (1.0f / distance);
            samples[i].weight = 1.0f;
            samples[i].distance = distance;
        }
        return count;
    }

    VAZevir::Color colour;
    bool yieldsNothing = false;
    mutable std::atomic<int> asked {0};
    mutable std::atomic<int> lastAsked {0};
    mutable std::atomic<int> calls {0};
};

// An emitting square of side 2 * half in the plane z = 0 of its own frame, centred on the
// origin, with unit tangents along x and y. Its samples all aim at the centre (weight the area,
// unit direction, distance to the centre), so an estimate from it is exact for a small square.
class EmittingSquare : public LTTracer::BaseShape
{
public:
    explicit EmittingSquare(float half)
        : half(half)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }

    int hit(const VAZevir::Ray &ray, LTTracer::HitRecord &record, int) const override
    {
        const float dz = ray.direction.z();
        if (dz == 0.0f)
            return 0;
        const float t = -ray.origin.z() / dz;
        if (!(t > 0.0001f) || !(t < record.distance))
            return 0;
        const VAZevir::Point p = ray(t);
        if (std::fabs(p.x()) > half || std::fabs(p.y()) > half)
            return 0;
        record.distance = t;
        record.point = p;
        return 1;
    }
    // Tangents (1, 0, 0) and (0, 1, 0), the first flipped when their cross product would not
    // face the incoming ray.
    int refineHit(const LTTracer::SolidRay &ray, LTTracer::HitRecord &record) const override
    {
        record.tangents[0] = VAZevir::Vector(ray.direction.z() > 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f);
        record.tangents[1] = VAZevir::Vector(0.0f, 1.0f, 0.0f);
        return 0;
    }
    void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *t) const override
    {
        box.reset();
        for (int corner = 0; corner < 4; ++corner) {
            const VAZevir::Point p((corner & 1) ? half : -half, (corner & 2) ? half : -half, 0.0f);
            box += t ? t->toWorld(p) : p;
        }
    }
    float surfaceArea(const VAZevir::AffineTransform *) const override
    {
        return 4.0f * half * half;
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return {}; }

    int sampleDirectional(const VAZevir::Ray &ray, int count, LTTracer::DirShapeSample *samples,
        VAZevir::UniformRandomGen &) const override
    {
        asked += count;
        const VAZevir::Vector toCentre(-ray.origin.x(), -ray.origin.y(), -ray.origin.z());
        const float distance = std::sqrt(VAZevir::dotProduct(toCentre, toCentre));
        for (int i = 0; i < count; ++i) {
            samples[i].direction = toCentre * (1.0f / distance);
            samples[i].weight = 4.0f * half * half;
            samples[i].distance = distance;
        }
        return count;
    }

    float half;
    mutable std::atomic<int> asked {0};
};

// An environment light of one colour (times the light power), or, with byDirection, of the
// colour ((x + 1) / 2, (y + 1) / 2, (z + 1) / 2) of the unit direction looked along. Its samples
// are cosine-distributed about the normal with weight pi / cosine, so a white Lambert surface
// under it receives exactly the light's colour; with fixedDirection set every sample takes that
// direction instead. It can also yield no samples, refuse the trace start and report light
// directions. With emitsPhotons its photon rays come evenly from the upper hemisphere (starting
// 100 out, pointing in), with its colour and the inverse density 2 pi.
class ConstantEnvironment : public LTTracer::IEnvironmentLight
{
public:
    explicit ConstantEnvironment(const VAZevir::Color &colour)
        : colour(colour)
    { }

    VAZevir::Color average() const override { return colour * power; }
    VAZevir::Color color(const LTTracer::SolidRay &ray) const override
    {
        ++colorCalls;
        return colorFor(ray.direction);
    }
    VAZevir::Color colorFast(const VAZevir::Vector &dir) const override
    {
        ++colorFastCalls;
        if (useFixedDirection
            && (dir.x() != fixedDirection.x() || dir.y() != fixedDirection.y()
                || dir.z() != fixedDirection.z()))
            ++foreignDirections;
        return colorFor(dir);
    }
    int sample(const VAZevir::Ray &ray, int n, LTTracer::DirShapeSample *out,
        VAZevir::UniformRandomGen &gen) const override
    {
        asked += n;
        if (yieldsNothing)
            return 0;
        VAZevir::Vector normal = ray.direction;
        normal.normalize();
        for (int i = 0; i < n; ++i) {
            VAZevir::Vector d = useFixedDirection
                ? fixedDirection
                : VAZevir::genNCosineDistVec(normal, 0.5f, gen.get(), gen.get(), nullptr);
            const float cosine = VAZevir::dotProduct(d, normal);
            out[i].direction = d;
            out[i].weight = cosine > 0.0f ? 3.14159265f / cosine : 0.0f;
            out[i].distance = 1000000.0f;
        }
        return n;
    }
    int sample(int n, VAZevir::Ray *rays, VAZevir::Color *colors, float *invPdf,
        VAZevir::UniformRandomGen &gen) const override
    {
        if (!emitsPhotons)
            return 0;
        // Evenly over the upper hemisphere: density 1 / (2 pi) per steradian.
        for (int i = 0; i < n; ++i) {
            const float z = gen.get();
            const float phi = 6.28318531f * gen.get();
            const float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
            const VAZevir::Vector d(s * std::cos(phi), s * std::sin(phi), z);
            rays[i] = VAZevir::Ray(VAZevir::Point(d.x() * 100.0f, d.y() * 100.0f, d.z() * 100.0f),
                VAZevir::Vector(-d.x(), -d.y(), -d.z()));
            if (colors)
                colors[i] = colorFor(d);
            if (invPdf)
                invPdf[i] = 6.28318531f;
        }
        return n;
    }
    int onTraceStart() override
    {
        ++traceStarts;
        return startResult;
    }
    void setLightPower(float p) override { power = p; }
    float softShadowFactor() const override { return softShadow; }
    bool lightDirections(VAZevir::Vector &first, VAZevir::Vector &second) const override
    {
        if (!hasDirections)
            return false;
        first = firstDirection;
        second = secondDirection;
        return true;
    }

    VAZevir::Color colorFor(const VAZevir::Vector &dir) const
    {
        if (!byDirection)
            return colour * power;
        VAZevir::Vector d = dir;
        d.normalize();
        return VAZevir::Color(
                   0.5f * (d.x() + 1.0f), 0.5f * (d.y() + 1.0f), 0.5f * (d.z() + 1.0f), 1.0f)
            * power;
    }

    VAZevir::Color colour;
    float power = 1.0f;
    bool byDirection = false;
    bool yieldsNothing = false;
    // Whether the photon sample writes rays (none by default).
    bool emitsPhotons = false;
    bool useFixedDirection = false;
    VAZevir::Vector fixedDirection {0.0f, 0.0f, 1.0f};
    int startResult = 0;
    float softShadow = 0.0f;
    bool hasDirections = false;
    VAZevir::Vector firstDirection {0.0f, 0.0f, 1.0f};
    VAZevir::Vector secondDirection {0.0f, 0.0f, 1.0f};
    mutable std::atomic<int> asked {0};
    mutable std::atomic<int> colorCalls {0};
    mutable std::atomic<int> colorFastCalls {0};
    mutable std::atomic<int> foreignDirections {0};
    std::atomic<int> traceStarts {0};
};

} // namespace LightTest
