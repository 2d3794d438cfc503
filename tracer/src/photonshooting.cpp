// Photon shooting of BaseTracer: building the photon map of a trace, following photon paths
// through the scene and staging their deposits.
//
// A path starts at a light with the light's emission, looked up at its first hit (a point light
// and the environment light give it at the start). At every hit with a diffuse or glossy scatter
// function it leaves one photon: in the direct array at the first hit, in the caustic array while
// every bounce so far was specular, else in the indirect array, which ends the path. It then
// scatters on into every direction its functions sample that survives Russian roulette, each
// branch a path of its own carrying its share of the light scattered.

#include "basetracer.h"
#include "basetracer_queries.h"

#include "hitmaterial.h"
#include "localscatterprops.h"
#include "photoncontext.h"
#include "photonmap.h"
#include "photonshootthread.h"
#include "scatterfunction.h"
#include "shadingbasis.h"
#include "tracerecords.h"

#include "lton_baseshape.h"
#include "lton_geometricnode.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include <algorithm>
#include <cmath>

namespace LTTracer {

namespace {

// Entries with a smaller weight neither take photons nor scatter them.
constexpr float MinimumEntryWeight = 0.001f;
// Shares this close to 1 leave no finite factor for the entries after them.
constexpr float MinimumRemainingShare = 1e-6f;
// Directions asked of a scatter function at one bounce.
constexpr int ScatterSamples = 4;
// The share of deposits that also stage a radiance position.
constexpr float RadianceShare = 0.125f;
// An environment of no more power than this lights nothing (as in ray tracing).
constexpr float MinimumEnvironmentPower = 0.0001f;

} // namespace

void BaseTracer::freePhotonShootThreads()
{
    delete[] m_photonShootThreads;
    m_photonShootThreads = nullptr;
}

void BaseTracer::deletePhotonMap()
{
    delete m_photonMap;
    m_photonMap = nullptr;
}

int BaseTracer::buildPhotonMap()
{
    // The environment light of the trace shares the paths with the lights by its power estimate,
    // when there are objects for its photons to be aimed at.
    m_environmentPhotonPower = 0.0f;
    VAZevir::Point targetCentre;
    float targetRadius = 0.0f;
    if (m_environmentLight && m_environmentPower > MinimumEnvironmentPower
        && sceneSphere(m_photonTargetBox, targetCentre, targetRadius))
        m_environmentPhotonPower = m_environmentPower;

    // Without a source there is nothing to shoot, and a map of sources that are gone must not
    // light the render.
    const int lightTotal = std::min(m_lightCount, m_lights.size());
    float totalPower = m_environmentPhotonPower;
    for (int i = 0; i < lightTotal; ++i)
        totalPower += m_lights.at(i)->power;
    if (!(totalPower > 0.0f)) {
        deletePhotonMap();
        return 0;
    }

    const int threads = std::max(m_threadCount, 1);
    const int maxPhotons = photonMapCapacity(m_width, m_height, m_traceParams.photonMapSize);
    if (m_photonMap && m_photonMap->maxPhotons() == maxPhotons
        && m_photonMap->numThreads() == threads) {
        m_photonMap->reset();
    } else {
        deletePhotonMap();
        m_photonMap = new PhotonMap(threads, maxPhotons);
    }
    if (!m_photonShootThreads)
        m_photonShootThreads = new PhotonShootThread[threads];

    // Every participant is registered before the first one starts; the barriers between
    // shooting, sorting and the radiance pass wait for the registered ones. The tracer's pool is
    // idle here and allows one thread per participant, so each task started runs at once and
    // none waits for a thread another part of the application holds. A task the pool refuses is
    // withdrawn, so that nobody waits for it.
    // The batches go to whichever thread asks and into the map in batch order, so the map is
    // the same for any number of threads.
    PhotonBatchQueue queue;
    queue.reset(photonBatches(maxPhotons, photonBatch(maxPhotons)));
    for (int i = 0; i < threads; ++i)
        m_photonShootThreads[i].init(i, this, totalPower, &queue);
    for (int i = 0; i < threads; ++i) {
        if (!m_threadPool.tryStart(&m_photonShootThreads[i]))
            m_photonMap->notifyDone(0);
    }
    m_threadPool.waitForDone();
    queue.reset(0);

    // An aborted build left the map unsorted or without its radiance photons: it must be neither
    // searched nor reused.
    if (!m_photonMap->isComplete())
        deletePhotonMap();
    return 0;
}

void BaseTracer::calculatePhotonColor(PhotonContext &ctx, float scale) const
{
    ctx.power = VAZevir::Color::black();
    if (!ctx.emissionRay || !ctx.lightShape)
        return;
    const VAZevir::Ray &emission = *ctx.emissionRay;
    SolidRay back;
    back.origin = emission.origin + emission.direction;
    back.direction = -emission.direction;
    HitRecord hit;
    if (!ctx.lightShape->hit(back, hit, -1))
        return;
    hit.path = ctx.lightPath;
    ctx.lightShape->refineHit(back, hit);
    const MaterialProvider *provider = hitPointMaterial(hit);
    if (!provider)
        return;
    ctx.power = provider->getEmittedLight(hit) * scale;
    ctx.power.a = 1.0f;
}

bool BaseTracer::storePhoton(PhotonContext &ctx, int map, const VAZevir::Point &point,
    const VAZevir::Color &power, const VAZevir::Vector &direction)
{
    int &fill = ctx.fill[map];
    if (fill >= ctx.capacity)
        return true;
    Photon &photon = ctx.buffers[map][fill];
    photon.position = point;
    photon.power = power;
    photon.direction = direction;
    ++fill;
    return fill >= ctx.capacity;
}

bool BaseTracer::storeRadiancePhoton(PhotonContext &ctx, const VAZevir::Point &point,
    const VAZevir::Vector &normal, const LocalScatterProps &props)
{
    const int capacity = ctx.capacity / 4;
    int &fill = ctx.fill[3];
    if (fill >= capacity)
        return true;
    RadPhotonPos &position = ctx.radianceBuffer[fill];
    position.position = point;
    position.normal = normal;
    position.reflectance = VAZevir::Color::black();
    position.transmittance = VAZevir::Color::black();
    for (int i = int(props.functions.size()) - 1; i >= 0; --i) {
        const ScatterFunctionEntry &entry = props.functions[std::size_t(i)];
        if (!entry.function || !(entry.weight >= MinimumEntryWeight))
            continue;
        const VAZevir::Color factor = entry.function->totalScatterFactor(props) * entry.weight;
        if (entry.function->type() == Reflection)
            position.reflectance += factor;
        else
            position.transmittance += factor;
    }
    ++fill;
    return fill >= capacity;
}

int BaseTracer::tracePhoton(
    const VAZevir::Ray &ray, PhotonContext &ctx, float scale, bool radianceFull) const
{
    HitRecord hit;
    if (!findIntersection(ray, hit, LTOVNodes::CastsShadows) || !hit.path)
        return 0;
    if (ctx.power.r < -99.0f)
        calculatePhotonColor(ctx, scale);

    const VAZevir::Vector &d = ray.direction;
    const float t = hit.distance;
    // Transmittance of the medium over the segment; the photon deposited here keeps the power
    // it had before it, the paths continued from here are tinted by it.
    VAZevir::Color attenuation = VAZevir::Color::white();
    if (ctx.absorption.r < 0.999f || ctx.absorption.g < 0.999f || ctx.absorption.b < 0.999f) {
        const float length = std::sqrt(VAZevir::dotProduct(d, d)) * t;
        for (int c = 0; c < 3; ++c)
            attenuation[c] = std::pow(ctx.absorption[c], length);
    }

    const LTOVNodes::TransformPath &path = *hit.path;
    SolidRay worldRay;
    worldRay.origin = ray.origin;
    worldRay.direction = d;
    const VAZevir::AffineTransform identity;
    const SolidRay objectRay
        = worldRay.inObject(path.knots.isEmpty() ? identity : path.knots.at(0).transform);
    if (path.shape)
        path.shape->refineHit(objectRay, hit);
    if (!isFiniteVector(hit.tangents[0]) || !isFiniteVector(hit.tangents[1]))
        return 0;
    // A surface without a material provider neither takes nor scatters photons.
    const MaterialProvider *provider = hitPointMaterial(hit);
    if (!provider)
        return 0;
    LocalScatterProps props;
    provider->getLocalProps2(props, hit, false);
    props.outerIor = ctx.ior;
    if (!ctx.outside)
        props.ior = 1.0f;
    calculateShadingBasis(props, d, hit, ctx.random);
    const VAZevir::Vector &t1 = hit.tangents[0];
    const VAZevir::Vector &t2 = hit.tangents[1];
    const VAZevir::Vector &n = hit.normal;
    VAZevir::Vector w(
        -VAZevir::dotProduct(t1, d), -VAZevir::dotProduct(t2, d), -VAZevir::dotProduct(n, d));
    w.normalize();
    if (props.fresnel > 0.0f)
        props.fresnel = std::pow(1.0f - std::fabs(w.z()), 3.0f);

    // One deposit, at the first diffuse or glossy entry.
    const VAZevir::Point hitPoint = ray(t);
    for (const ScatterFunctionEntry &entry : props.functions) {
        if (!entry.function || !(entry.weight >= MinimumEntryWeight)
            || entry.function->spread() == Specular)
            continue;
        const int target = ctx.depth == 0
            ? PhotonMap::Direct
            : (ctx.causticPath ? PhotonMap::Caustic : PhotonMap::Indirect);
        if (storePhoton(ctx, target, hitPoint, ctx.power, d))
            return -1;
        if (!radianceFull && ctx.random.get() < RadianceShare
            && storeRadiancePhoton(ctx, hitPoint, n, props))
            return -1;
        if (target == PhotonMap::Indirect)
            return 0;
        break;
    }

    ctx.depth += 1;
    if (ctx.depth >= m_traceReflections)
        return 0;

    // Scattering: every surviving direction continues as a path of its own.
    float share = 1.0f;
    ScatterDirSample samples[ScatterSamples];
    for (const ScatterFunctionEntry &entry : props.functions) {
        const ScatterFunction *function = entry.function;
        if (!function || !(entry.weight >= MinimumEntryWeight))
            continue;
        const float p = entry.weight * share;
        const int got = std::min(
            function->sample(props, w, ScatterSamples, samples, ctx.random), ScatterSamples);
        if (got <= 0) {
            // The entries after this one take its share; a share of (nearly) all the light leaves
            // no finite factor, so the factor then stays as it was.
            const float rest = 1.0f - p;
            if (rest > MinimumRemainingShare)
                share = 1.0f / rest;
            continue;
        }
        // The got directions share the light the function scatters: each branch carries its
        // part, 1 / got of what the function sends along it.
        const float part = 1.0f / float(got);
        for (int i = 0; i < got; ++i) {
            const ScatterDirSample &s = samples[i];
            if (!(s.weight > 0.0f))
                continue;
            const VAZevir::Color c
                = attenuation * (s.color * (p * s.weight * std::fabs(s.direction.z())));
            const float m = std::max(c.r, std::max(c.g, c.b));
            // Russian roulette: the branch survives with probability m and carries its part of
            // c / m.
            if (ctx.random.get() > m || !(m > 0.0f))
                continue;
            VAZevir::Ray next(
                hit.point, t1 * s.direction.x() + t2 * s.direction.y() + n * s.direction.z());
            PhotonContext branch = ctx;
            for (int k = 0; k < 3; ++k)
                branch.power[k] *= c[k] / m * part;
            if (function->type() == Transmission) {
                branch.outside = !ctx.outside;
                if (branch.outside) {
                    branch.absorption = VAZevir::Color::white();
                    branch.ior = 1.0f;
                } else {
                    branch.absorption = props.transmissionColor;
                    branch.ior = props.ior;
                }
            }
            if (function->spread() != Specular)
                branch.causticPath = false;
            const int result = tracePhoton(next, branch, scale, radianceFull);
            // The branch's numbers are used up: the path goes on from where it left off.
            ctx.random = branch.random;
            if (result == -1)
                return -1;
        }
    }
    return 0;
}

} // namespace LTTracer
