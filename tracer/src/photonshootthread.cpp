#include "photonshootthread.h"

#include "basetracer.h"
#include "photoncontext.h"
#include "photonmap.h"

#include "lton_baseshape.h"
#include "lton_transformpath.h"

#include "ltu_transform.h"
#include "ltu_vector.h"

#include <algorithm>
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
            const float scale = Pi * light->surfaceArea * m_totalPower / power;
            for (int j = 0; j < n; ++j) {
                ctx.emissionRay = &rays[std::size_t(j)];
                ctx.power = VAZevir::Color(-100.0f, 0.0f, 0.0f, 1.0f);
                ctx.absorption = VAZevir::Color::white();
                ctx.ior = 1.0f;
                ctx.depth = 0;
                ctx.causticPath = true;
                ctx.outside = true;
                VAZevir::Ray ray = transform.normalToWorld(rays[std::size_t(j)]);
                VAZevir::Vector normal = ray.direction;
                normal.normalize();
                const float u1 = ctx.random.get();
                const float u2 = ctx.random.get();
                ray.direction = VAZevir::genCosineDistVec(normal, u1, u2, nullptr);
                if (tracer.tracePhoton(ray, ctx, scale, radianceFull) == -1
                    && flushPhotons(ctx, map, radianceFull, false)) {
                    emitted += j;
                    mapFull = true;
                    break;
                }
            }
            if (!mapFull)
                emitted += n;
        }
    }

    flushPhotons(ctx, map, radianceFull, true);
    ctx.deallocate();
    rays.reset();
    map.notifyDone(emitted);

    if (tracer.isAborted())
        return;
    while (map.sortTrees() != -1) { }
    if (tracer.isAborted())
        return;
    while (map.calcRadianceMap() != -1) { }
}

} // namespace LTTracer
