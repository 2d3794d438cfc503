#pragma once

// The Monte-Carlo path tracer, the tracer that createTracer makes.

#include "basetracer.h"

#include <limits>

namespace VAZevir {
class Color;
class Ray;
class UniformRandomGen;
class Vector;
} // namespace VAZevir

namespace LTTracer {

class DirShapeSample;
class HitRecord;
class LocalScatterProps;
class NearPhoton;
class SolidRay;
class TraceContext;

// How well a corner point is seen from a surface point: ray holds the point and its normal; with
// v = (x, y, z) - ray.origin and c = ray.direction . v, c / |v| when c > 0, else 0.
float calcVisibility(const VAZevir::Ray &ray, float x, float y, float z);
// A light's weight for the share-out of shadow rays at normalRay's origin, estimated without
// rays: its power over the squared distance to its box's centre (at least 1e-12, so a point at
// the very centre divides by no zero) times the visibility summed over the box's eight corners.
float lightWeight(const LTOVNodes::TransformPath &light, const VAZevir::Ray &normalRay);
// Whether a surface lets light through for shadow purposes: some entry (searched from the last)
// refracts with a weight above 0.1.
bool transparent(const LocalScatterProps &props);

// The share of a glossy function's light in a direction that direct lighting counts when both
// the environment's samples (density environmentDensity, +infinity for a dedicated sample) and
// the function's own rays (inverse density scatterInverse, 0 where it never samples) find it:
// the environment's density over the sum of both; the rays count the rest.
float glossyLightShare(float environmentDensity, float scatterInverse);

// How the "shadowRays" budget of a hit is split between the environment light and the light
// sources. Each side's estimate is multiplied by its scale, the inverse of the probability that
// it got rays at all, so that the expected sum is the light of both.
struct ShadowRayShare
{
    // Rays offered to the environment.
    int environmentRays = 0;
    // A single ray went to one side: the other side gets none, not even what the environment
    // left unused.
    bool exclusive = false;
    float environmentScale = 1.0f;
    float lightScale = 1.0f;
};
// The split for environment power environmentPower (0 when the environment cannot light the
// hit) against the summed light weights lightWeight: in proportion to the two, each side at least
// one ray while its weight is above zero, a single ray to either side at random in that
// proportion. Draws one number of gen when both sides have weight.
ShadowRayShare shareShadowRays(
    int shadowRays, float environmentPower, float lightWeight, VAZevir::UniformRandomGen &gen);

// Hands remaining rays to the count lights of stats (each with its weight and its ray count, the
// weights summing to totalWeight) in proportion to their weights: each ray draws a number in
// [0, totalWeight) of gen, kept in the distance of samples[0 .. remaining), and goes to the light
// whose share of the running sum holds it; the last light takes what the others left. Nothing
// for no light or no ray.
template<typename Stat, typename Sample, typename Gen>
void shareRaysAmongLights(
    Stat *stats, int count, int remaining, float totalWeight, Sample *samples, Gen &gen)
{
    if (count < 1 || remaining < 1)
        return;
    if (count == 1) {
        stats[0].rays = remaining;
        return;
    }
    // A counted number is marked so that no later (larger) running sum counts it again: a finite
    // mark would be counted once more by any sum beyond it, handing the last lights no ray.
    const float counted = std::numeric_limits<float>::infinity();
    for (int k = 0; k < remaining; ++k)
        samples[k].distance = gen.get() * totalWeight;
    int given = 0;
    float runningSum = 0.0f;
    for (int i = 0; i < count - 1; ++i) {
        runningSum += stats[i].weight;
        int rays = 0;
        for (int k = 0; k < remaining; ++k) {
            if (samples[k].distance <= runningSum) {
                ++rays;
                samples[k].distance = counted;
            }
        }
        stats[i].rays = rays;
        given += rays;
    }
    stats[count - 1].rays = remaining - given;
}

// The path-tracing implementation of the tracer. Besides its BaseTracer part it owns per-trace
// scratch arrays, one slice per render thread (thread i uses the slice that starts at i times the
// per-thread count): sample points (two floats per primary ray), sample colours (one per primary
// ray) and light-direction samples (one per shadow ray; none when there are no shadow rays).
// Each is null until the first trace start, made anew by every trace start and freed by the
// destructor. Render thread i only touches slice i, so the arrays need no lock. With photon maps
// on, a fourth array holds "nearPhotons" near-photon entries per render thread, the result
// buffer of the caustic searches.
class MCPathTracer : public BaseTracer
{
public:
    MCPathTracer();
    ~MCPathTracer() override;

    // Called once per trace before the render threads start: allocates the scratch arrays for the
    // trace's sample count, the current shadow-ray count and the thread count. 0.
    int onTraceStart() override;

    // Traces the w x h pixels at (x, y) with the scratch slice of render thread index: per pixel
    // inside the render region, adaptive camera samples (at most the trace's samples, stopping
    // early when they agree), the coverage alpha byte of 4-byte outputs (0 outside the region)
    // and the filter's bins in the pixel's block. The tile's random numbers depend only on its
    // origin. 0 when done, -1 when the render was aborted (before the tile or after a row).
    int traceTile(int x, int y, int w, int h, int index) override;

    // Follows one ray: adds what it sees, times ctx.weight, to ctx.radiance and keeps the coverage
    // alpha. Reads only the trace's settings and the scene
    // structures, so render threads call it at once on their own contexts.
    void traceRay(const SolidRay &ray, TraceContext &ctx, float *alpha) const;

    // Adds to ctx.radiance, times ctx.weight, the light that reaches the hit straight from the
    // environment light and from the scene's light sources, tested with shadow rays from the one
    // "shadowRays" budget. Only the diffuse and glossy reflecting entries of props take part; with
    // none, nothing is added and no random number is drawn. hit holds the world-space point, its
    // tangents and shading normal; wo points towards the viewer in the shading frame. Overwrites
    // ctx.sampleBuffer (room for "shadowRays" samples) and draws from both generators.
    void calculateDirectLighting(const LocalScatterProps &props, const HitRecord &hit,
        const VAZevir::Vector &wo, TraceContext &ctx) const;

    // The environment light seen by a ray that left the scene: adds its colour, times
    // ctx.weight, when a current environment light exists, ctx.noEnvironment is false and the
    // visibility switches allow the kind of ray ("envLightVisCam" for rays neither reflected nor
    // refracted, "envLightVisRefl" for reflected, "envLightVisRefr" for refracted ones). The
    // ray's direction (and its neighbours') go into the environment's frame by the inverse of the
    // environment rotation. The colour is scaled by ctx.environmentWeight.
    void addEnvironmentLight(const SolidRay &ray, TraceContext &ctx) const;

    // Applies the scene's volume objects to the part [0, tMax] of ray: each one whose world box
    // the part crosses dims ctx.weight by the light its medium absorbs there and adds the light
    // it scatters into the ray (the environment light's average over pi squared, or "ambientLight"
    // without an environment light, times the medium's colour, its strongest absorption and
    // ctx.weight before the dimming). With any volume object in the scene ctx.refracted becomes
    // true, crossed or not; without one nothing changes. Draws from ctx.random1 through the media.
    void calculateVolumeScattering(const VAZevir::Ray &ray, float tMax, TraceContext &ctx) const;

    // How much of the light reaching the hit point is not blocked, per channel: the unblocked
    // over the total light from the environment (whose shadows fade with the occluder's distance
    // at the rate of "ambientBrightness") and the light sources, estimated with "shadowRays"
    // shadow rays; 1 unshadowed, near 0 in full shadow, white when no light reaches the point.
    // hit holds the world-space point, tangents and shading normal. Overwrites ctx.sampleBuffer
    // and draws from both generators.
    VAZevir::Color calculateShadowFactor(const HitRecord &hit, TraceContext &ctx) const;

    // Adds to ctx.radiance, times ctx.weight, the light the photon map knows about at the hit:
    // caustic light from the "nearPhotons" caustic photons nearest the point within
    // "photonDist" (a squared radius), when the object hit receives caustic light, and with
    // "photonFinalGather" the indirect light that gather rays find at the radiance photons where
    // they land (within a radius of 17 % of their length, or, when none lies that near, within
    // the radius the radiance photons gather over), when it receives indirect light. Only the
    // diffuse entries of props take part (glossy ones send rays of their own). hit holds the
    // world-space point, tangents and shading normal; wo points towards the viewer in the shading
    // frame. Needs the complete photon map; without one nothing is added. Caustics are looked up
    // only when the map holds caustic photons, gather rays drawn only when it holds radiance
    // photons, so a map without either changes neither the context nor its generators. Overwrites
    // ctx.nearPhotonBuffer and draws from ctx.random2.
    void calculatePhotonLighting(const LocalScatterProps &props, const HitRecord &hit,
        const VAZevir::Vector &wo, TraceContext &ctx) const;

    // Whether the glossy reflection of the environment at a hit on an object with the given
    // flags comes both from direct lighting and from the rays the glossy functions sample, so
    // that each way counts only its share (the light route's share is density of the environment
    // over the sum of both densities, the glossy rays' the rest).
    bool glossyEnvironmentShared(
        const TraceContext &ctx, QFlags<LTOVNodes::VisibilityFlags> flags) const;

    const float *samplePoints() const { return m_samplePoints; }
    const VAZevir::Color *sampleColors() const { return m_sampleColors; }
    const DirShapeSample *lightSamples() const { return m_lightSamples; }
    const NearPhoton *nearPhotons() const { return m_nearPhotons; }

private:
    void freeScratch();

    float *m_samplePoints;
    VAZevir::Color *m_sampleColors;
    DirShapeSample *m_lightSamples;
    // Light-direction samples per render thread (the trace's "shadowRays"; 0 without).
    int m_lightSampleCount;
    // Near-photon entries, m_nearPhotonCount per render thread (the trace's "nearPhotons" with
    // photon maps on; null and 0 without).
    NearPhoton *m_nearPhotons;
    int m_nearPhotonCount;
};

} // namespace LTTracer
