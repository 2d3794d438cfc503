// The ambient shadow factor of a surface point: how much of the light from the environment and
// the light sources that would reach the point is blocked by other objects, estimated with the
// render's shadow-ray budget. Used by shadow-catching surfaces, which show what lies behind them
// darkened only where they lie in shadow.

#include "basetracer_queries.h"
#include "mcpathtracer.h"

#include "environmentlight.h"
#include "hitmaterial.h"
#include "localscatterprops.h"
#include "tracerecords.h"

#include "lton_baseshape.h"
#include "lton_geometricnode.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include "ltu_vector.h"

#include <QVarLengthArray>

#include <cmath>

namespace LTTracer {

namespace {

// One light's share of the shadow rays.
struct light_stat
{
    float weight = 0.0f;
    int rays = 0;
};

// Objects a walk towards the environment passes at most before it counts as blocked; every pass
// moves on by at least the shapes' near limit, this only bounds a degenerate scene.
constexpr int MaxWalkSteps = 1024;

const VAZevir::AffineTransform &objectFrame(const LTOVNodes::TransformPath &path)
{
    static const VAZevir::AffineTransform identity;
    return path.knots.isEmpty() ? identity : path.knots.at(0).transform;
}

VAZevir::Color colourTimes(const VAZevir::Color &colour, float factor)
{
    return VAZevir::Color(colour.r * factor, colour.g * factor, colour.b * factor, 1.0f);
}

void addColour(VAZevir::Color &sum, const VAZevir::Color &colour)
{
    sum.r += colour.r;
    sum.g += colour.g;
    sum.b += colour.b;
}

} // namespace

VAZevir::Color MCPathTracer::calculateShadowFactor(const HitRecord &hit, TraceContext &ctx) const
{
    const RenderParams &settings = m_traceParams;
    const int shadowRays = settings.shadowRays;
    const VAZevir::Point &p = hit.point;
    const VAZevir::Vector &normal = hit.normal;
    VAZevir::Color unblocked(0.0f, 0.0f, 0.0f, 1.0f);
    VAZevir::Color total(0.0f, 0.0f, 0.0f, 1.0f);
    DirShapeSample *buffer = ctx.sampleBuffer;

    // Light weights: power over squared distance to the box centre, times how much of the box
    // lies above the surface. A light never shadows the point on itself.
    const QList<const LTOVNodes::TransformPath *> &lightList = lights();
    const int count = lightCount() < lightList.size() ? lightCount() : lightList.size();
    QVarLengthArray<light_stat, 8> stats(count);
    float weightSum = 0.0f;
    VAZevir::Ray visibilityRay;
    visibilityRay.origin = p;
    visibilityRay.direction = normal;
    for (int i = 0; i < count; ++i) {
        const LTOVNodes::TransformPath *light = lightList.at(i);
        stats[i] = light_stat();
        if (light == hit.path)
            continue;
        stats[i].weight = lightWeight(*light, visibilityRay);
        weightSum += stats[i].weight;
    }

    // The environment's share of the rays and its softened shadows.
    int remaining = shadowRays;
    const IEnvironmentLight *environment = environmentLight();
    const ShadowRayShare share = shareShadowRays(
        buffer ? shadowRays : 0, environment ? environmentPower() : 0.0f, weightSum, ctx.random2);
    if (share.environmentRays > 0) {
        const int environmentRays = share.environmentRays;
        const VAZevir::AffineTransform &rotation = environmentRotation();
        const VAZevir::Vector localNormal = rotation.toObject(normal);
        VAZevir::Ray sampleRay;
        sampleRay.origin = p;
        sampleRay.direction = localNormal;
        const int got = environment->sample(sampleRay, environmentRays, buffer, ctx.random2);
        // An environment that yields no sample adds nothing, and there is nothing to average.
        if (got > 0) {
            const int used = got < environmentRays ? got : environmentRays;
            remaining -= used;
            const float softness = softShadowExponent();
            const float fade = 0.01f * float(settings.ambientBrightness);
            for (int j = 0; j < used; ++j) {
                const DirShapeSample &sample = buffer[j];
                if (sample.weight == 0.0f)
                    continue;
                VAZevir::Vector shadowDirection = sample.direction;
                if (j == 0 && softness > 0.0f) {
                    const float u1 = ctx.random2.get();
                    const float u2 = ctx.random2.get();
                    shadowDirection
                        = VAZevir::genNCosineDistVec(sample.direction, softness, u1, u2, nullptr);
                }
                const float cosine = VAZevir::dotProduct(sample.direction, localNormal);
                const VAZevir::Color light
                    = colourTimes(environment->colorFast(sample.direction), sample.weight * cosine);
                addColour(total, light);

                VAZevir::Ray shadowRay;
                shadowRay.origin = p;
                shadowRay.direction = rotation.toWorld(VAZevir::Vector(shadowDirection));
                float passed = 1.0f;
                float firstDistance2 = -1.0f;
                if (occludedWithin(shadowRay, EnvironmentDistance)) {
                    // Walk along the ray: objects that cast no shadow and transparent ones are
                    // passed; the first opaque caster lets through a share growing with the
                    // distance to the first caster met.
                    SolidRay walk;
                    walk.origin = shadowRay.origin;
                    walk.direction = shadowRay.direction;
                    const float length2 = walk.direction.magnitude2();
                    for (int step = 0; step < MaxWalkSteps; ++step) {
                        HitRecord next;
                        next.distance = EnvironmentDistance;
                        if (!findIntersection(walk, next) || !next.path)
                            break;
                        const float t = next.distance;
                        const LTOVNodes::TransformPath &path = *next.path;
                        if (path.visibilityFlags.testFlag(LTOVNodes::CastsShadows)) {
                            if (firstDistance2 < 0.0f)
                                firstDistance2 = length2 * t * t;
                            const SolidRay objectRay = walk.inObject(objectFrame(path));
                            if (path.shape)
                                path.shape->refineHit(objectRay, next);
                            LocalScatterProps props;
                            if (const MaterialProvider *provider = hitPointMaterial(next))
                                provider->getLocalProps2(props, next, false);
                            if (!transparent(props)) {
                                const float share = fade * std::sqrt(firstDistance2);
                                passed = share < 1.0f ? share : 1.0f;
                                break;
                            }
                        }
                        walk.origin = walk.origin + walk.direction * (1.001f * t);
                        if (step + 1 == MaxWalkSteps)
                            passed = 0.0f;
                    }
                }
                if (passed > 0.00001f)
                    addColour(unblocked, colourTimes(light, passed));
            }
            unblocked = colourTimes(unblocked, share.environmentScale / float(used));
            total = colourTimes(total, share.environmentScale / float(used));
        }
        // A single ray taken by the environment leaves none for the lights.
        if (share.exclusive)
            remaining = 0;
    }

    // The rest of the rays go to the lights, in proportion to their weights.
    if (buffer)
        shareRaysAmongLights(stats.data(), count, remaining, weightSum, buffer, ctx.random2);

    // Light sampling: point lights are tested by their distance; area lights are hit again to
    // find the point sampled and its emission.
    for (int i = 0; i < count && buffer; ++i) {
        if (stats[i].rays <= 0)
            continue;
        const LTOVNodes::TransformPath &light = *lightList.at(i);
        if (!light.shape)
            continue;
        const VAZevir::AffineTransform &frame = objectFrame(light);
        VAZevir::Ray lightRay;
        lightRay.origin = frame.toObject(p);
        lightRay.direction
            = frame.toObject(VAZevir::crossProduct(hit.tangents[0], hit.tangents[1]).normalized());
        const int got
            = light.shape->sampleDirectional(lightRay, stats[i].rays, buffer, ctx.random1);
        if (got <= 0)
            continue;
        const int used = got < stats[i].rays ? got : stats[i].rays;
        VAZevir::Color lightUnblocked(0.0f, 0.0f, 0.0f, 1.0f);
        VAZevir::Color lightTotal(0.0f, 0.0f, 0.0f, 1.0f);
        const VAZevir::Color *delta = light.shape->deltaLight();
        for (int j = 0; j < used; ++j) {
            DirShapeSample &sample = buffer[j];
            if (!(sample.weight > 0.0f))
                continue;
            const VAZevir::Vector worldDirection = frame.toWorld(VAZevir::Vector(sample.direction));
            const float dist = sample.distance;
            VAZevir::Ray shadowRay;
            shadowRay.origin = p;
            shadowRay.direction = worldDirection;
            bool blocked = occludedWithin(shadowRay, delta ? dist : 0.9999f * dist);
            if (blocked && !allCastShadows()) {
                HitRecord caster;
                caster.distance = 0.9999f * dist;
                blocked = occludedByShadowCastingObject(shadowRay, caster);
            }
            const float length2 = worldDirection.magnitude2();
            if (delta) {
                const float cosine = VAZevir::cosVectors(worldDirection, normal);
                if (!(cosine > 0.0f))
                    continue;
                const float g = cosine * sample.weight / (dist * dist * length2);
                const VAZevir::Color c = colourTimes(*delta, g);
                addColour(lightTotal, c);
                if (!blocked)
                    addColour(lightUnblocked, c);
                continue;
            }

            HitRecord onLight;
            onLight.distance = 1.01f * dist;
            onLight.path = &light;
            VAZevir::Ray objectRay;
            objectRay.origin = lightRay.origin;
            objectRay.direction = sample.direction;
            if (!light.shape->hit(objectRay, onLight, -1) || onLight.distance < 0.999f * dist)
                continue;
            const float tHit = onLight.distance;
            SolidRay refineRay;
            refineRay.origin = objectRay.origin;
            refineRay.direction = objectRay.direction;
            light.shape->refineHit(refineRay, onLight);
            float objectArea2 = 0.0f;
            if (frame.scaled) {
                objectArea2
                    = VAZevir::crossProduct(onLight.tangents[0], onLight.tangents[1]).magnitude2();
            }
            VAZevir::Color emitted = VAZevir::Color::black();
            if (const MaterialProvider *provider = hitPointMaterial(onLight))
                emitted = provider->getEmittedLight(onLight);
            const int knot = onLight.knotIndex;
            const VAZevir::AffineTransform &knotFrame
                = knot >= 0 && knot < light.knots.size() ? light.knots.at(knot).transform : frame;
            const VAZevir::Vector worldNormal
                = VAZevir::crossProduct(knotFrame.toWorld(VAZevir::Vector(onLight.tangents[0])),
                    knotFrame.toWorld(VAZevir::Vector(onLight.tangents[1])));
            const float normalLength2 = worldNormal.magnitude2();
            if (frame.scaled && objectArea2 > 0.0f)
                sample.weight *= std::sqrt(normalLength2 / objectArea2);
            const float g0 = VAZevir::dotProduct(worldDirection, normal)
                * -VAZevir::dotProduct(worldDirection, worldNormal);
            if (!(g0 > 0.0f))
                continue;
            const float g
                = g0 * sample.weight / (tHit * tHit * length2 * length2 * std::sqrt(normalLength2));
            const VAZevir::Color c = colourTimes(emitted, g);
            addColour(lightTotal, c);
            if (!blocked)
                addColour(lightUnblocked, c);
        }
        addColour(unblocked, colourTimes(lightUnblocked, share.lightScale / float(used)));
        addColour(total, colourTimes(lightTotal, share.lightScale / float(used)));
    }

    return VAZevir::Color((unblocked.r + 0.0001f) / (total.r + 0.0001f),
        (unblocked.g + 0.0001f) / (total.g + 0.0001f),
        (unblocked.b + 0.0001f) / (total.b + 0.0001f), 1.0f);
}

} // namespace LTTracer
