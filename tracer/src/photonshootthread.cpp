#include "photonshootthread.h"

#include "basetracer.h"
#include "environmentlight.h"
#include "photoncontext.h"
#include "photonmap.h"
#include "rayquerycount.h"
#include "tracerecords.h"

#include "lton_baseshape.h"
#include "lton_transformpath.h"

#include "ltu_boundingbox.h"
#include "ltu_color.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace LTTracer {

namespace {

const float Pi = 3.14159265f;

} // namespace

int photonMapCapacity(int width, int height, int photonMapSize)
{
    const long long pixels = static_cast<long long>(std::max(width, 0)) * std::max(height, 0);
    const long long photons = pixels * std::max(photonMapSize, 0) / 4;
    return int(std::min<long long>(std::max<long long>(photons, 10), 500000));
}

int photonBatch(int maxPhotons, int threads)
{
    const int batch = maxPhotons / (std::max(threads, 1) * 8 * 2);
    return std::min(std::max(batch, 256), 65536);
}

int photonPasses(int maxPhotons, int threads, int batch)
{
    const long long perPass = static_cast<long long>(std::max(threads, 1)) * std::max(batch, 1) * 2;
    return std::max(int(maxPhotons / perPass), 1);
}

bool sceneSphere(const VAZevir::BoundingBox &box, VAZevir::Point &centre, float &radius)
{
    for (int i = 0; i < 3; ++i) {
        if (!(box.max[i] >= box.min[i]))
            return false;
    }
    centre = box.boundingSphere(radius);
    return radius > 0.0f && radius <= FLT_MAX;
}

VAZevir::Ray environmentPhotonRay(const VAZevir::Vector &direction, const VAZevir::Point &centre,
    float radius, float u1, float u2)
{
    VAZevir::Vector basis[3];
    VAZevir::buildBasis(basis, direction);
    const float r = radius * std::sqrt(u1);
    const float phi = 2.0f * Pi * u2;
    const VAZevir::Vector across = basis[0] * (r * std::cos(phi)) + basis[1] * (r * std::sin(phi));
    return VAZevir::Ray(centre + (across - basis[2] * (2.0f * radius)), basis[2]);
}

int photonsForLight(int batch, float power, float totalPower)
{
    if (!(totalPower > 0.0f) || !(power > 0.0f))
        return 0;
    const float share = float(batch) * power / totalPower + 0.5f;
    return share >= float(batch) ? batch : int(share);
}

PhotonShootThread::PhotonShootThread()
    : m_index(0)
    , m_tracer(nullptr)
    , m_totalPower(0.0f)
{
    setAutoDelete(false);
}

void PhotonShootThread::init(int index, BaseTracer *tracer, float totalPower)
{
    m_index = index;
    m_tracer = tracer;
    m_totalPower = totalPower;
    if (m_tracer && m_tracer->m_photonMap)
        m_tracer->m_photonMap->notifyStart();
}

void PhotonShootThread::run()
{
    if (!m_tracer || !m_tracer->m_photonMap)
        return;
    const RayQueryTally tally(m_tracer->m_traceRayQueries);
    const BaseTracer &tracer = *m_tracer;
    PhotonMap &map = *m_tracer->m_photonMap;
    const int threads = map.numThreads();
    const int batch = photonBatch(map.maxPhotons(), threads);
    const int passes = photonPasses(map.maxPhotons(), threads, batch);

    PhotonContext ctx;
    ctx.allocate(batch);
    std::unique_ptr<VAZevir::Ray[]> rays(new VAZevir::Ray[std::size_t(batch)]);
    ctx.random.reset(unsigned(m_index) * 1234567u + 6172835u);
    bool radianceFull = false;
    int emitted = 0;
    bool mapFull = false;

    // The environment takes its share of the paths when the build gave it a photon power; its
    // rays enter across the scene's bounding sphere, and their colours and inverse densities
    // give their power.
    const IEnvironmentLight *environment
        = tracer.m_environmentPhotonPower > 0.0f ? tracer.environmentLight() : nullptr;
    const float environmentPower = tracer.m_environmentPhotonPower;
    VAZevir::Point sceneCentre;
    float sceneRadius = 0.0f;
    if (environment && !sceneSphere(tracer.sceneBox(), sceneCentre, sceneRadius))
        environment = nullptr;
    std::unique_ptr<VAZevir::Color[]> colors;
    std::unique_ptr<float[]> inverseDensities;
    if (environment) {
        colors.reset(new VAZevir::Color[std::size_t(batch)]);
        inverseDensities.reset(new float[std::size_t(batch)]);
    }

    // A new path of the given power (red below -99: looked up at its first hit).
    const auto startPath = [&ctx](const VAZevir::Color &power) {
        ctx.power = power;
        ctx.absorption = VAZevir::Color::white();
        ctx.ior = 1.0f;
        ctx.depth = 0;
        ctx.causticPath = true;
        ctx.outside = true;
    };
    // Follows the path of emission ray j of a source. When a full staging buffer finds the map
    // full, the source's j paths before it count as emitted and shooting ends: false.
    const auto follow = [&](const VAZevir::Ray &ray, float scale, int j) {
        if (tracer.tracePhoton(ray, ctx, scale, radianceFull) == -1
            && flushPhotons(ctx, map, radianceFull, false)) {
            emitted += j;
            mapFull = true;
        }
        return !mapFull;
    };

    const QList<const LTOVNodes::TransformPath *> &lights = tracer.lights();
    const int lightCount = std::min(tracer.lightCount(), lights.size());
    const VAZevir::AffineTransform identity;
    for (int pass = 0; pass < passes && !mapFull; ++pass) {
        if (tracer.isAborted())
            break;
        for (int l = lightCount - 1; l >= 0 && !mapFull; --l) {
            const LTOVNodes::TransformPath *light = lights.at(l);
            const float power = light->power;
            int n = photonsForLight(batch, power, m_totalPower);
            if (n <= 0 || !light->shape)
                continue;
            n = std::min(light->shape->sample(n, rays.get(), ctx.random), n);
            if (n <= 0)
                continue;
            ctx.lightPath = light;
            ctx.lightShape = light->shape;
            const VAZevir::AffineTransform &transform
                = light->knots.isEmpty() ? identity : light->knots.at(0).transform;
            // A point-like light has no surface to look its emission up on: its rays leave in
            // the directions drawn, each carrying the light's colour times the ray's emission
            // weight (the direction's length), scaled to the light's share of the paths.
            const VAZevir::Color *pointColor = light->shape->deltaLight();
            const float scale = pointColor ? m_totalPower / power
                                           : Pi * light->surfaceArea * m_totalPower / power;
            for (int j = 0; j < n; ++j) {
                const VAZevir::Ray &emission = rays[std::size_t(j)];
                ctx.emissionRay = &emission;
                VAZevir::Ray ray;
                if (pointColor) {
                    const float weight = emission.direction.magnitude();
                    if (!(weight > 0.0f) || !(weight <= FLT_MAX))
                        continue;
                    VAZevir::Color start = *pointColor * (weight * scale);
                    start.a = 1.0f;
                    startPath(start);
                    ray.origin = transform.toWorld(emission.origin);
                    ray.direction = transform.toWorld(emission.direction).normalized();
                } else {
                    startPath(VAZevir::Color(-100.0f, 0.0f, 0.0f, 1.0f));
                    ray = transform.normalToWorld(emission);
                    VAZevir::Vector normal = ray.direction;
                    normal.normalize();
                    const float u1 = ctx.random.get();
                    const float u2 = ctx.random.get();
                    ray.direction = VAZevir::genCosineDistVec(normal, u1, u2, nullptr);
                }
                if (!follow(ray, scale, j))
                    break;
            }
            if (!mapFull)
                emitted += n;
        }

        if (!environment || mapFull)
            continue;
        int n = photonsForLight(batch, environmentPower, m_totalPower);
        if (n > 0) {
            n = std::min(environment->sample(
                             n, rays.get(), colors.get(), inverseDensities.get(), ctx.random),
                n);
        }
        if (n <= 0)
            continue;
        ctx.lightPath = nullptr;
        ctx.lightShape = nullptr;
        ctx.emissionRay = nullptr;
        // Radiance over the inverse density, times the area of the disc the rays cross.
        const float scale = Pi * sceneRadius * sceneRadius * m_totalPower / environmentPower;
        const VAZevir::AffineTransform &rotation = tracer.environmentRotation();
        for (int j = 0; j < n; ++j) {
            const float inverseDensity = inverseDensities[std::size_t(j)];
            const VAZevir::Ray &entering = rays[std::size_t(j)];
            const VAZevir::Vector direction = rotation.toWorld(entering.direction).normalized();
            const float u1 = ctx.random.get();
            const float u2 = ctx.random.get();
            if (!(inverseDensity > 0.0f) || !(inverseDensity <= FLT_MAX)
                || !isFiniteVector(direction))
                continue;
            VAZevir::Color start = colors[std::size_t(j)] * (inverseDensity * scale);
            start.a = 1.0f;
            startPath(start);
            if (!follow(environmentPhotonRay(direction, sceneCentre, sceneRadius, u1, u2), 0.0f, j))
                break;
        }
        if (!mapFull)
            emitted += n;
    }

    flushPhotons(ctx, map, radianceFull, true);
    ctx.deallocate();
    rays.reset();
    colors.reset();
    inverseDensities.reset();
    map.notifyDone(emitted);

    if (tracer.isAborted())
        return;
    while (map.sortTrees() != -1) { }
    if (tracer.isAborted())
        return;
    while (map.calcRadianceMap() != -1) { }
}

} // namespace LTTracer
