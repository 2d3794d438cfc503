// Direct lighting of a surface hit: the light that arrives straight from the environment light
// and from the scene's light sources (point lights and light-emitting objects), tested for
// shadows with shadow rays.
//
// The hit's "shadowRays" budget is shared: the environment takes a share in proportion to its
// power estimate against the summed weights of the lights, and the lights share the rest in
// proportion to weights estimated without rays (power over squared distance, times how well the
// corners of the light's box are seen from the point). Only the diffuse and glossy reflecting
// functions of the surface take part; the others receive their light through continuation rays.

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

#include "ltu_boundingbox.h"
#include "ltu_color.h"
#include "ltu_vector.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace LTTracer {

// How many shadow rays one light receives at a hit, and the weight that decided it.
struct light_stat
{
    float weight = 0.0f;
    int rays = 0;
};

namespace {

// The transform of a path's first knot; the identity for a path without knots.
const VAZevir::AffineTransform &firstKnotTransform(const LTOVNodes::TransformPath &path)
{
    static const VAZevir::AffineTransform identity;
    return path.knots.isEmpty() ? identity : path.knots.at(0).transform;
}

// A vector taken from an object frame to the world, leaving the argument alone.
VAZevir::Vector worldVector(const VAZevir::AffineTransform &transform, VAZevir::Vector v)
{
    transform.toWorld(v);
    return v;
}

// The scattering of the selected entries for the world direction d, seen from wo.
class SelectedScatter
{
public:
    SelectedScatter(const LocalScatterProps &props, const HitRecord &hit, const VAZevir::Vector &wo)
        : m_props(props)
        , m_hit(hit)
        , m_wo(wo)
    {
        // Collected from the last entry to the first, applied in the order of the entries.
        for (int i = int(props.functions.size()) - 1; i >= 0; --i) {
            const ScatterFunctionEntry &entry = props.functions[std::size_t(i)];
            const ScatterFunction *function = entry.function;
            if (function && function->type() == Reflection && function->spread() != Specular)
                m_selected.append(&entry);
        }
    }

    bool isEmpty() const { return m_selected.isEmpty(); }

    VAZevir::Color operator()(const VAZevir::Vector &d) const { return scatter(d, -1.0f); }

    // The same for an environment sample whose direction the environment draws with density
    // environmentDensity, when glossy rays see that environment too: each glossy entry keeps the
    // share environmentDensity / (environmentDensity + its own density) of its scattering, the
    // share its rays do not count.
    VAZevir::Color environment(const VAZevir::Vector &d, float environmentDensity) const
    {
        return scatter(d, environmentDensity);
    }

private:
    // environmentDensity below 0: every entry in full.
    VAZevir::Color scatter(const VAZevir::Vector &d, float environmentDensity) const
    {
        VAZevir::Vector wi(VAZevir::dotProduct(m_hit.tangents[0], d),
            VAZevir::dotProduct(m_hit.tangents[1], d), VAZevir::dotProduct(m_hit.normal, d));
        wi.normalize();
        VAZevir::Color sum(0.0f, 0.0f, 0.0f, 1.0f);
        for (int i = m_selected.size() - 1; i >= 0; --i) {
            const ScatterFunctionEntry *entry = m_selected.at(i);
            const ScatterFunction *function = entry->function;
            float share = entry->weight;
            if (environmentDensity >= 0.0f && function->spread() == Glossy)
                share *= glossyLightShare(
                    environmentDensity, function->inverseDensity(m_props, m_wo, wi));
            if (share > 0.0f)
                sum += function->bxdf(m_props, m_wo, wi) * share;
        }
        return sum;
    }

    const LocalScatterProps &m_props;
    const HitRecord &m_hit;
    const VAZevir::Vector &m_wo;
    QVarLengthArray<const ScatterFunctionEntry *, 2> m_selected;
};

void addWeighted(TraceContext &ctx, const VAZevir::Color &sum, int n)
{
    const float scale = 1.0f / float(n);
    ctx.radiance.r += sum.r * scale * ctx.weight.r;
    ctx.radiance.g += sum.g * scale * ctx.weight.g;
    ctx.radiance.b += sum.b * scale * ctx.weight.b;
}

} // namespace

// The share of the light that the environment's samples count when a glossy function samples
// the same directions with the inverse density scatterInverse (0: never): the environment's
// density over the sum of both (balance heuristic); all of it where only the environment finds
// the light, none where only the glossy rays do.
float glossyLightShare(float environmentDensity, float scatterInverse)
{
    const float scatterDensity = scatterInverse > 0.0f ? 1.0f / scatterInverse : 0.0f;
    if (std::isinf(environmentDensity) || !(scatterDensity > 0.0f))
        return 1.0f;
    return environmentDensity / (environmentDensity + scatterDensity);
}

ShadowRayShare shareShadowRays(
    int shadowRays, float environmentPower, float lightWeight, VAZevir::UniformRandomGen &gen)
{
    ShadowRayShare share;
    if (shadowRays <= 0 || !(environmentPower > 0.0001f))
        return share;
    if (lightWeight < 0.0001f) {
        share.environmentRays = shadowRays;
        return share;
    }
    const float environmentPart = environmentPower / (environmentPower + lightWeight);
    const float u = gen.get();
    if (shadowRays == 1) {
        share.exclusive = true;
        if (u < environmentPart) {
            share.environmentRays = 1;
            share.environmentScale = 1.0f / environmentPart;
        } else {
            share.lightScale = 1.0f / (1.0f - environmentPart);
        }
        return share;
    }
    share.environmentRays
        = std::clamp(int(float(shadowRays) * environmentPart + u), 1, shadowRays - 1);
    return share;
}

float calcVisibility(const VAZevir::Ray &ray, float x, float y, float z)
{
    const VAZevir::Vector v(x - ray.origin.x(), y - ray.origin.y(), z - ray.origin.z());
    const float c = VAZevir::dotProduct(ray.direction, v);
    if (!(c > 0.0f))
        return 0.0f;
    return c / std::sqrt(VAZevir::dotProduct(v, v));
}

float lightWeight(const LTOVNodes::TransformPath &light, const VAZevir::Ray &normalRay)
{
    const VAZevir::BoundingBox &box = light.worldBox;
    const VAZevir::Point &p = normalRay.origin;
    const VAZevir::Vector toCentre(0.5f * (box.min.x() + box.max.x()) - p.x(),
        0.5f * (box.min.y() + box.max.y()) - p.y(), 0.5f * (box.min.z() + box.max.z()) - p.z());
    const float distance2 = std::max(VAZevir::dotProduct(toCentre, toCentre), 1e-12f);
    float visibility = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        visibility += calcVisibility(normalRay, (corner & 1) ? box.max.x() : box.min.x(),
            (corner & 2) ? box.max.y() : box.min.y(), (corner & 4) ? box.max.z() : box.min.z());
    }
    return light.power / distance2 * visibility;
}

bool transparent(const LocalScatterProps &props)
{
    for (int i = int(props.functions.size()) - 1; i >= 0; --i) {
        const ScatterFunctionEntry &entry = props.functions[std::size_t(i)];
        if (entry.function && entry.function->type() == Transmission && entry.weight > 0.1f)
            return true;
    }
    return false;
}

void MCPathTracer::calculateDirectLighting(const LocalScatterProps &props, const HitRecord &hit,
    const VAZevir::Vector &wo, TraceContext &ctx) const
{
    const SelectedScatter bsdf(props, hit, wo);
    if (bsdf.isEmpty())
        return;

    const RenderParams &params = m_traceParams;
    const int shadowRays = params.shadowRays;
    DirShapeSample *buffer = ctx.sampleBuffer;
    if (shadowRays <= 0 || !buffer)
        return;

    const VAZevir::Point &p = hit.point;
    const VAZevir::Vector &n = hit.normal;
    const QFlags<LTOVNodes::VisibilityFlags> hitFlags = hit.path
        ? hit.path->visibilityFlags
        : QFlags<LTOVNodes::VisibilityFlags>(LTOVNodes::DefaultVisibilityFlags);
    const bool receivesShadows = hitFlags.testFlag(LTOVNodes::ReceivesShadows);

    // Light weights, estimated without rays.
    const QList<const LTOVNodes::TransformPath *> &lightPaths = lights();
    const int count = std::min(lightCount(), lightPaths.size());
    QVarLengthArray<light_stat, 8> stats(std::max(count, 0));
    const VAZevir::Ray normalRay(p, n);
    float totalWeight = 0.0f;
    for (int i = 0; i < count; ++i) {
        const LTOVNodes::TransformPath *light = lightPaths.at(i);
        light_stat &stat = stats[i];
        stat.rays = 0;
        stat.weight = 0.0f;
        if (light == hit.path)
            continue;
        stat.weight = lightWeight(*light, normalRay);
        totalWeight += stat.weight;
    }

    // The environment's share of the budget.
    const IEnvironmentLight *environment = m_environmentLight;
    const bool environmentLights
        = environment && hitFlags.testFlag(LTOVNodes::ReceivesEnvironmentLight);
    const ShadowRayShare share = shareShadowRays(
        shadowRays, environmentLights ? m_environmentPower : 0.0f, totalWeight, ctx.random2);
    const int environmentRays = share.environmentRays;
    int remaining = shadowRays;
    // Glossy entries see the environment through rays of their own as well.
    const bool glossyShared = glossyEnvironmentShared(ctx, hitFlags);

    if (environmentRays > 0) {
        const VAZevir::AffineTransform &rotation = m_environmentRotation;
        const VAZevir::Vector localNormal = rotation.toObject(n);
        const int got = std::min(
            environment->sample(VAZevir::Ray(p, localNormal), environmentRays, buffer, ctx.random2),
            environmentRays);
        const int samples = std::max(got, 0);
        remaining -= samples;
        const VAZevir::Point start = hit.face >= 0 ? p + n * 0.01f : p;
        const float ambientBrightness = float(params.ambientBrightness);
        VAZevir::Color sum(0.0f, 0.0f, 0.0f, 1.0f);
        for (int j = 0; j < samples; ++j) {
            const DirShapeSample &sample = buffer[j];
            if (sample.weight == 0.0f)
                continue;
            const VAZevir::Vector &dj = sample.direction;
            // The first sample is jittered about its direction when soft shadows are on.
            VAZevir::Vector jittered = dj;
            if (j == 0 && m_softShadowExponent > 0.0f) {
                const float u1 = ctx.random2.get();
                const float u2 = ctx.random2.get();
                jittered = VAZevir::genNCosineDistVec(dj, m_softShadowExponent, u1, u2, nullptr);
            }
            const float cosine = VAZevir::dotProduct(dj, localNormal);
            const VAZevir::Vector d = worldVector(rotation, jittered);

            // The first shadow caster towards the environment, objects that cast no shadow
            // passed, passes light in proportion to its distance. A transparent caster stops the
            // ray as an opaque one does and as it stops the rays of the light sources: the light
            // it lets through is bent and tinted on its way, and reaches the surfaces behind it
            // as caustic light of the photon map.
            float pass = 1.0f;
            float firstCaster = -1.0f;
            if (receivesShadows && occludedWithin(VAZevir::Ray(start, d), EnvironmentDistance)) {
                HitRecord caster;
                caster.distance = EnvironmentDistance;
                if (findIntersection(VAZevir::Ray(start, d), caster, LTOVNodes::CastsShadows)
                    && caster.path) {
                    const float t = caster.distance;
                    firstCaster = VAZevir::dotProduct(d, d) * t * t;
                    pass = std::min(1.0f, 0.01f * ambientBrightness * std::sqrt(firstCaster));
                }
            }
            if (firstCaster < 0.0f || pass > 0.00001f) {
                float density = 0.0f;
                const VAZevir::Color c
                    = (glossyShared ? environment->colorFastAndDensity(localNormal, dj, density)
                                    : environment->colorFast(dj))
                    * pass;
                const float g = sample.weight * cosine;
                const VAZevir::Color scatter
                    = glossyShared ? bsdf.environment(d, density) : bsdf(d);
                sum += c * (scatter * g);
            }
        }
        if (samples > 0)
            addWeighted(ctx, sum * share.environmentScale, samples);
    }
    // A single ray taken by the environment leaves none for the lights.
    if (share.exclusive && environmentRays > 0)
        remaining = 0;

    // The rest of the budget goes to the lights, in proportion to their weights.
    shareRaysAmongLights(stats.data(), count, remaining, totalWeight, buffer, ctx.random2);

    // Made once: the hot paths ask for it at every hit.
    static const VAZevir::AffineTransform identity;
    for (int i = 0; i < count; ++i) {
        const int rays = stats[i].rays;
        if (rays < 1)
            continue;
        const LTOVNodes::TransformPath &light = *lightPaths.at(i);
        const BaseShape *shape = light.shape;
        if (!shape)
            continue;
        const VAZevir::AffineTransform &lightTransform = firstKnotTransform(light);
        const VAZevir::Point localPoint = lightTransform.toObject(p);
        VAZevir::Vector localNormal = VAZevir::crossProduct(
            lightTransform.toObject(hit.tangents[0]), lightTransform.toObject(hit.tangents[1]));
        localNormal.normalize();
        const int got = std::min(shape->sampleDirectional(VAZevir::Ray(localPoint, localNormal),
                                     rays, buffer, ctx.random1),
            rays);
        if (got < 1)
            continue;

        const VAZevir::Color *pointLight = shape->deltaLight();
        VAZevir::Color sum(0.0f, 0.0f, 0.0f, 1.0f);
        for (int j = 0; j < got; ++j) {
            DirShapeSample &sample = buffer[j];
            if (!(sample.weight > 0.0f))
                continue;
            const VAZevir::Vector dw = worldVector(lightTransform, sample.direction);
            const float distance = sample.distance;
            const VAZevir::Ray shadowRay(p, dw);

            bool blocked = false;
            if (receivesShadows) {
                blocked = occludedWithin(shadowRay, pointLight ? distance : 0.9999f * distance);
                if (blocked && !allCastShadows()) {
                    HitRecord caster;
                    caster.distance = 0.9999f * distance;
                    blocked = occludedByShadowCastingObject(shadowRay, caster);
                }
            }
            if (blocked)
                continue;

            const float dw2 = VAZevir::dotProduct(dw, dw);
            if (pointLight) {
                const float cosine = VAZevir::cosVectors(dw, n);
                if (cosine > 0.0f) {
                    const float g = cosine * sample.weight / (distance * distance * dw2);
                    sum += *pointLight * (bsdf(dw) * g);
                }
                continue;
            }

            // An emitting object: find the sampled point on it and take its emission there.
            HitRecord onLight;
            onLight.distance = 1.01f * distance;
            onLight.path = &light;
            const VAZevir::Ray localRay(localPoint, sample.direction);
            if (!shape->hit(localRay, onLight, -1))
                continue;
            const float t = onLight.distance;
            if (t < 0.999f * distance)
                continue;
            SolidRay refineRay;
            refineRay.origin = localRay.origin;
            refineRay.direction = localRay.direction;
            shape->refineHit(refineRay, onLight);
            float area = 0.0f;
            if (lightTransform.scaled) {
                const VAZevir::Vector c
                    = VAZevir::crossProduct(onLight.tangents[0], onLight.tangents[1]);
                area = VAZevir::dotProduct(c, c);
            }
            const MaterialProvider *provider = hitPointMaterial(onLight);
            if (!provider)
                continue;
            const VAZevir::Color emitted = provider->getEmittedLight(onLight);
            const int knot = onLight.knotIndex;
            const VAZevir::AffineTransform &knotTransform = (knot >= 0 && knot < light.knots.size())
                ? light.knots.at(knot).transform
                : identity;
            const VAZevir::Vector nw
                = VAZevir::crossProduct(worldVector(knotTransform, onLight.tangents[0]),
                    worldVector(knotTransform, onLight.tangents[1]));
            const float nw2 = VAZevir::dotProduct(nw, nw);
            if (lightTransform.scaled && area > 0.0f)
                sample.weight *= std::sqrt(nw2 / area);
            const float g0 = VAZevir::dotProduct(dw, n) * -VAZevir::dotProduct(dw, nw);
            if (g0 > 0.0f) {
                const float g = g0 * sample.weight / (t * t * dw2 * dw2 * std::sqrt(nw2));
                sum += emitted * (bsdf(dw) * g);
            }
        }
        addWeighted(ctx, sum * share.lightScale, got);
    }
}

bool MCPathTracer::glossyEnvironmentShared(
    const TraceContext &ctx, QFlags<LTOVNodes::VisibilityFlags> flags) const
{
    const RenderParams &params = m_traceParams;
    if (!m_environmentLight || !(m_environmentPower > 0.0001f) || params.shadowRays <= 0
        || !ctx.outside)
        return false;
    if (!flags.testFlag(LTOVNodes::ReceivesDirectLight)
        || !flags.testFlag(LTOVNodes::ReceivesEnvironmentLight))
        return false;
    // The glossy rays are reflected, and count as refracted on a refracted path or in a scene
    // with volumes: the environment must be visible to them as such.
    if (!params.envLightVisRefl)
        return false;
    return params.envLightVisRefr || !(ctx.refracted || !volumes().isEmpty());
}

} // namespace LTTracer
