// Light transport of one ray of the path tracer: the nearest hit, the volumes and the medium
// along the way, what a miss sees (background image or environment light), and at a hit its
// emission, the shading frame, direct lighting, the ambient term and the continuation rays of its
// scattering functions, each traced by a recursive call on a copy of the path state.
//
// Coverage alpha: a camera ray starts at 1; a path that never reflected and leaves the scene
// turns it to 0, or to 1 - Y(path weight) when it was refracted; reflected paths leave it alone;
// a hit keeps it; a shadow-catching surface makes it (1 - alpha behind it) * (1 - Y(shadow)).

#include "basetracer_queries.h"
#include "mcpathtracer.h"

#include "environmentlight.h"
#include "hitmaterial.h"
#include "localscatterprops.h"
#include "scatterfunction.h"
#include "shadingbasis.h"
#include "tracerecords.h"

#include "lton_baseshape.h"
#include "lton_geometricnode.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include <cmath>

namespace LTTracer {

namespace {

// Scatter samples asked for at once; continuation rays go out in batches of this size.
constexpr int SampleBatch = 16;
// Entries with a smaller weight add nothing and send nothing.
constexpr float MinimumEntryWeight = 0.001f;
// Shares of 1 or closer than this to it leave no light for the entries after them.
constexpr float MinimumRemainingShare = 1e-6f;
// How far behind a shadow-catching surface the ray that looks at the background starts.
constexpr float BeyondScene = 1000000.0f;

void addWeighted(
    VAZevir::Color &radiance, const VAZevir::Color &colour, const VAZevir::Color &weight)
{
    radiance.r += colour.r * weight.r;
    radiance.g += colour.g * weight.g;
    radiance.b += colour.b * weight.b;
}

// A direction of the shading frame (x along T1, y along T2, z along N) in world space.
VAZevir::Vector toWorld(const HitRecord &hit, const VAZevir::Vector &s)
{
    return hit.tangents[0] * s.x() + hit.tangents[1] * s.y() + hit.normal * s.z();
}

} // namespace

void MCPathTracer::traceRay(const SolidRay &ray, TraceContext &ctx, float *alpha) const
{
    const VAZevir::Vector &d = ray.direction;
    if (std::isnan(d[0]) || std::isnan(d[1]) || std::isnan(d[2]))
        return;

    const RenderParams &settings = m_traceParams;
    const bool lightsOrEnvironment = lightCount() > 0 || environmentPower() > 0.0001f;
    const bool directLighting = settings.shadowRays > 0 && lightsOrEnvironment && ctx.outside;
    const bool photonLighting = photonMap() && lightsOrEnvironment;

    // The objects this ray may see: camera rays those visible in renders, and paths that
    // reflected or refracted only those visible that way too.
    QFlags<LTOVNodes::VisibilityFlags> flags(LTOVNodes::VisibilityActive);
    if (ctx.depth == 0)
        flags |= LTOVNodes::VisibleInRenders;
    if (ctx.reflected)
        flags |= LTOVNodes::VisibleInReflections;
    if (ctx.refracted)
        flags |= LTOVNodes::VisibleInRefractions;

    HitRecord hit;
    if (!findIntersection(ray, hit, flags) || !hit.path) {
        calculateVolumeScattering(ray, 1000000.0f, ctx);
        if (!ctx.reflected) {
            *alpha = ctx.refracted ? 1.0f - ctx.weight.Y() : 0.0f;
            if (backgroundImageHit(ray, ctx))
                return;
        }
        addEnvironmentLight(ray, ctx);
        return;
    }

    // Only the sampled ray itself weighs the environment against direct lighting; the rays that
    // go on from this hit start afresh.
    ctx.environmentWeight = 1.0f;

    // Transmittance of the medium the ray travels in, over the travelled length.
    if (ctx.absorption.r < 0.999f || ctx.absorption.g < 0.999f || ctx.absorption.b < 0.999f) {
        const float length = std::sqrt(VAZevir::dotProduct(d, d)) * hit.distance;
        ctx.weight.r *= std::pow(ctx.absorption.r, length);
        ctx.weight.g *= std::pow(ctx.absorption.g, length);
        ctx.weight.b *= std::pow(ctx.absorption.b, length);
    }
    calculateVolumeScattering(ray, hit.distance, ctx);

    const LTOVNodes::TransformPath &path = *hit.path;
    // Made once: the hot paths ask for it at every hit.
    static const VAZevir::AffineTransform identity;
    const SolidRay objectRay
        = ray.inObject(path.knots.isEmpty() ? identity : path.knots.at(0).transform);
    if (path.shape)
        path.shape->refineHit(objectRay, hit);
    if (!isFiniteVector(hit.tangents[0]) || !isFiniteVector(hit.tangents[1]))
        return;

    // A path without a material provider is hit (it covers the pixel) but adds nothing.
    const MaterialProvider *provider = hitPointMaterial(hit);
    if (!provider)
        return;

    if (ctx.addEmission)
        addWeighted(ctx.radiance, provider->getEmittedLight(hit), ctx.weight);

    ctx.depth += 1;
    if (ctx.depth > m_traceReflections)
        return;

    for (int k = 1; k < path.knots.size(); ++k) {
        if (const BaseGeometricNode *node = path.knots.at(k).node)
            node->modifyHitRecord(objectRay, ray, hit);
    }

    // Local properties and the shading frame; point and tangents are in world space from here.
    LocalScatterProps props;
    provider->getLocalProps2(props, hit, ray.hasNeighbours);
    props.outerIor = ctx.ior;
    if (!ctx.outside)
        props.ior = 1.0f;
    calculateShadingBasis(props, d, hit, ctx.random1);
    const VAZevir::Vector wo = VAZevir::Vector(-VAZevir::dotProduct(hit.tangents[0], d),
        -VAZevir::dotProduct(hit.tangents[1], d), -VAZevir::dotProduct(hit.normal, d))
                                   .normalized();
    // A viewer below the shading hemisphere (or a degenerate frame) sees nothing more here.
    if (!(wo.z() > 0.0f))
        return;
    if (props.fresnel > 0.0f)
        props.fresnel = std::pow(1.0f - wo.z(), 6.0f);

    const QFlags<LTOVNodes::VisibilityFlags> objectFlags = path.visibilityFlags;
    const bool lightRoute = directLighting && objectFlags.testFlag(LTOVNodes::ReceivesDirectLight);
    if (lightRoute)
        calculateDirectLighting(props, hit, wo, ctx);
    if (photonLighting)
        calculatePhotonLighting(props, hit, wo, ctx);

    // Continuation: rays start at the hit point; fewer of them the deeper the path.
    const int sampleCount = ctx.depth < 31 ? settings.samples >> ctx.depth : 0;
    const int raysPerHit = sampleCount > 1 ? sampleCount : 1;
    const int entryCount = int(props.functions.size());
    float remaining = 1.0f;
    ScatterDirSample samples[SampleBatch];

    for (const ScatterFunctionEntry &entry : props.functions) {
        const ScatterFunction *function = entry.function;
        if (!function)
            continue;
        const float w = entry.weight;
        const int type = function->type();

        if (type == ShadowCatch) {
            // The reflection of the catcher (when it does not catch all of the light), then what
            // lies behind it, darkened by its shadow; no later entry is visited.
            samples[0] = ScatterDirSample();
            const int got = function->sample(props, wo, 2, samples, ctx.random1);
            float keep = 1.0f;
            if (w < 1.0f && got > 0) {
                const ScatterDirSample &s0 = samples[0];
                SolidRay reflection;
                reflection.origin = hit.point;
                reflection.direction = toWorld(hit, s0.direction);
                TraceContext c = ctx;
                c.weight = c.weight * s0.color;
                c.radiance = VAZevir::Color::black();
                c.reflected = true;
                c.addEmission = true;
                c.noEnvironment = true;
                traceRay(reflection, c, alpha);
                ctx.random1 = c.random1;
                ctx.random2 = c.random2;
                if (c.depth > ctx.depth) {
                    keep = w;
                    ctx.radiance += c.radiance * (1.0f - w);
                }
            }
            if (keep >= 0.001f) {
                SolidRay behind;
                behind.origin = hit.point + d * BeyondScene;
                behind.direction = d;
                TraceContext c3 = ctx;
                c3.radiance = VAZevir::Color::black();
                c3.addEmission = true;
                c3.noEnvironment = true;
                VAZevir::Color shadow = VAZevir::Color::white();
                float opacity = -1.0f;
                if (w >= MinimumEntryWeight) {
                    shadow = calculateShadowFactor(hit, c3);
                    opacity = 1.0f - shadow.Y();
                    if (w < 1.0f)
                        shadow = shadow * w + VAZevir::Color::white() * (1.0f - w);
                }
                c3.refracted = true;
                traceRay(behind, c3, alpha);
                if (opacity > 0.0f)
                    *alpha = (1.0f - *alpha) * opacity;
                ctx.random1 = c3.random1;
                ctx.random2 = c3.random2;
                ctx.radiance += (c3.radiance * shadow) * keep;
            }
            break;
        }

        if (!(w >= MinimumEntryWeight))
            continue;
        const float wk = w * remaining;
        const int spread = function->spread();

        if (settings.enableAmbLight && ctx.outside
            && objectFlags.testFlag(LTOVNodes::ReceivesAmbientLight) && type == Reflection
            && spread != Specular) {
            const float f = VAZevir::cosVectors2(d, hit.normal) + 0.2f;
            VAZevir::Color ambient = function->totalScatterFactor(props) * (wk * f);
            if (spread == Glossy)
                ambient = ambient * 0.8f;
            for (int c = 0; c < 3; ++c) {
                ctx.radiance[c]
                    += settings.ambientLight[c] * ambient[c] * ctx.weight[c] * settings.lightBright;
            }
        }

        // While shadow rays are on, diffuse light comes from the lighting steps alone. Glossy
        // functions send rays along their lobe, which alone find the reflected scene and sky; what
        // direct lighting also counts (the environment it samples, the light sources) is shared.
        if (spread == Diffuse && settings.shadowRays > 0)
            continue;
        const bool glossyLit = spread == Glossy && type == Reflection && lightRoute;
        // The environment's own frame holds its sampling densities: the normal goes there once.
        const IEnvironmentLight *sharedEnvironment
            = glossyLit && glossyEnvironmentShared(ctx, objectFlags) ? m_environmentLight : nullptr;
        const VAZevir::Vector &normal = hit.normal;
        const VAZevir::Vector environmentNormal
            = sharedEnvironment ? m_environmentRotation.toObject(normal) : normal;

        int rays = int(float(raysPerHit) * ctx.random2.get() / float(entryCount));
        if (rays < 1)
            rays = 1;
        VAZevir::Color sum = VAZevir::Color::black();
        int total = 0;
        while (rays > 0) {
            const int batch = rays < SampleBatch ? rays : SampleBatch;
            rays -= batch;
            const int got = function->sample(props, wo, batch, samples, ctx.random1);
            if (got <= 0) {
                // The light this function cannot scatter goes to the entries after it. A share of
                // (nearly) all the light leaves no finite factor, so the factor then stays.
                const float rest = 1.0f - wk;
                if (rest > MinimumRemainingShare)
                    remaining = 1.0f / rest;
                break;
            }
            const int used = got < batch ? got : batch;
            total += used;
            for (int i = 0; i < used; ++i) {
                const ScatterDirSample &s = samples[i];
                if (!(s.weight > 0.0f))
                    continue;
                SolidRay next;
                next.origin = hit.point;
                next.direction = toWorld(hit, s.direction);
                TraceContext c = ctx;
                c.weight = c.weight * (s.color * (s.weight * std::fabs(s.direction.z())));
                c.radiance = VAZevir::Color::black();
                if (type == Transmission) {
                    c.outside = !ctx.outside;
                    c.refracted = true;
                    if (c.outside) {
                        c.absorption = VAZevir::Color::white();
                        c.ior = 1.0f;
                    } else {
                        c.absorption = props.transmissionColor;
                        c.ior = props.ior;
                    }
                } else {
                    c.reflected = true;
                }
                // Emission counts unless direct lighting counts it: diffuse rays are only sent
                // without it, and glossy reflections reach the light sources through it.
                c.addEmission = !glossyLit;
                c.noEnvironment = !objectFlags.testFlag(LTOVNodes::ReceivesEnvironmentLight);
                if (sharedEnvironment) {
                    const VAZevir::Vector &direction = next.direction;
                    const float density = sharedEnvironment->density(
                        environmentNormal, m_environmentRotation.toObject(direction));
                    c.environmentWeight = 1.0f - glossyLightShare(density, s.weight);
                }
                traceRay(next, c, alpha);
                sum += c.radiance;
                ctx.random1 = c.random1;
                ctx.random2 = c.random2;
            }
        }
        if (total > 0)
            ctx.radiance += sum * (wk / float(total));
    }
}

} // namespace LTTracer
