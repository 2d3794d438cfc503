// Light transport of one ray of the path tracer: the nearest hit, the coverage alpha of a miss,
// the medium's absorption, the refinement of the hit, the material provider and the emission
// seen at the hit.
//
// Coverage alpha: a camera ray starts at 1; a path that never reflected and leaves the scene
// turns it to 0, or to 1 - Y(path weight) when it was refracted; reflected paths leave it alone;
// a hit keeps it.

#include "mcpathtracer.h"

#include "hitmaterial.h"
#include "tracerecords.h"

#include "lton_baseshape.h"
#include "lton_geometricnode.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include <cfloat>
#include <cmath>

namespace LTTracer {

namespace {

bool isFiniteVector(const VAZevir::Vector &v)
{
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(v[i]) <= FLT_MAX))
            return false;
    }
    return true;
}

} // namespace

void MCPathTracer::traceRay(const SolidRay &ray, TraceContext &ctx, float *alpha) const
{
    const VAZevir::Vector &d = ray.direction;
    if (std::isnan(d[0]) || std::isnan(d[1]) || std::isnan(d[2]))
        return;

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
        if (!ctx.reflected)
            *alpha = ctx.refracted ? 1.0f - ctx.weight.Y() : 0.0f;
        return;
    }

    // Transmittance of the medium the ray travels in, over the travelled length.
    if (ctx.absorption.r < 0.999f || ctx.absorption.g < 0.999f || ctx.absorption.b < 0.999f) {
        const float length = std::sqrt(VAZevir::dotProduct(d, d)) * hit.distance;
        ctx.weight.r *= std::pow(ctx.absorption.r, length);
        ctx.weight.g *= std::pow(ctx.absorption.g, length);
        ctx.weight.b *= std::pow(ctx.absorption.b, length);
    }

    const LTOVNodes::TransformPath &path = *hit.path;
    const VAZevir::AffineTransform identity;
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

    if (ctx.addEmission) {
        const VAZevir::Color emitted = provider->getEmittedLight(hit);
        ctx.radiance.r += emitted.r * ctx.weight.r;
        ctx.radiance.g += emitted.g * ctx.weight.g;
        ctx.radiance.b += emitted.b * ctx.weight.b;
    }

    ctx.depth += 1;
    if (ctx.depth > m_traceReflections)
        return;

    for (int k = 1; k < path.knots.size(); ++k) {
        if (const BaseGeometricNode *node = path.knots.at(k).node)
            node->modifyHitRecord(objectRay, ray, hit);
    }

    // The shading of the hit (local properties, direct and photon light, ambient light and
    // continuation rays) is not built yet: a hit within the depth limit adds its emission only.
}

} // namespace LTTracer
