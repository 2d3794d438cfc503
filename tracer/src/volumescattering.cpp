// The participating media of a scene applied to one ray segment: absorption along the part of
// the segment inside each volume object's box and the light the medium scatters into the ray.

#include "mcpathtracer.h"

#include "bvh.h"
#include "environmentlight.h"
#include "tracerecords.h"

#include "lton_baseshape.h"
#include "lton_transformpath.h"

namespace LTTracer {

void MCPathTracer::calculateVolumeScattering(
    const VAZevir::Ray &ray, float tMax, TraceContext &ctx) const
{
    const QList<const LTOVNodes::TransformPath *> &volumeList = volumes();
    if (volumeList.isEmpty())
        return;
    // In a scene with media every ray counts as refracted, crossed or not.
    ctx.refracted = true;

    // The light scattered into the ray: the environment's mean over pi squared, else the ambient
    // colour (whether or not ambient light is switched on).
    const IEnvironmentLight *environment = environmentLight();
    const VAZevir::Color inScattered
        = environment ? environment->average() * (1.0f / 9.86960506f) : m_traceParams.ambientLight;

    const BvhRay boxRay(ray);
    const VAZevir::AffineTransform identity;
    for (const LTOVNodes::TransformPath *volume : volumeList) {
        const VolumeScatterer *medium = volume->shape ? volume->shape->volumeScatterer() : nullptr;
        if (!medium)
            continue;
        BvhNode box;
        box.box = BvhBox(volume->worldBox);
        float tNear = 0.0f;
        float tFar = 0.0f;
        box.calcOverlap(boxRay, tNear, tFar);
        const float t0 = tNear > 0.0f ? tNear : 0.0f;
        const float t1 = tFar < tMax ? tFar : tMax;
        if (!(t1 > t0))
            continue;

        const VAZevir::AffineTransform &frame
            = volume->knots.isEmpty() ? identity : volume->knots.at(0).transform;
        VAZevir::Ray objectRay;
        objectRay.origin = frame.toObject(ray.origin);
        objectRay.direction = frame.toObject(ray.direction);
        VAZevir::Color mediumColour = VAZevir::Color::white();
        const VAZevir::Color passed = medium->absorptionAlongSegment(
            objectRay, t0, t1, ctx.random1, m_traceParams.volumeStep, &mediumColour);

        float strongest = passed.r;
        if (passed.g < strongest)
            strongest = passed.g;
        if (passed.b < strongest)
            strongest = passed.b;
        if (strongest < 1.0f) {
            for (int c = 0; c < 3; ++c) {
                ctx.radiance[c]
                    += (1.0f - strongest) * mediumColour[c] * inScattered[c] * ctx.weight[c];
            }
        }
        ctx.weight.r *= passed.r;
        ctx.weight.g *= passed.g;
        ctx.weight.b *= passed.b;
    }
}

} // namespace LTTracer
