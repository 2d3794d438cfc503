/*
 * Shoots a photon map's paths in numbered batches and puts their deposits into the map in batch
 * order. A worker takes a batch number from the queue, samples the light and environment rays for
 * it, follows them through BaseTracer::tracePhoton and gathers the staged photons in a
 * PhotonBatchOutput. The queue holds that output until the batches before it are stored, and cuts
 * off the batch that fills an array. The queue has to be reset and the workers initialised before
 * the first one runs. Once shooting ends, the same workers sort the map and compute its radiance
 * photons.
 */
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
#include <utility>

namespace LTTracer {

namespace {

const float Pi = 3.14159265f;

} // namespace

// The product is formed in 64 bits and clamped before it is narrowed to int. With a photonMapSize
// of 1, 640 x 480 gives 307,200 / 4 = 76,800 photons, while 1920 x 1080 gives 518,400, cut to
// 500,000. Negative arguments count as 0 and end at the minimum of 10.
int photonMapCapacity(int width, int height, int photonMapSize)
{
    const long long pixels = static_cast<long long>(std::max(width, 0)) * std::max(height, 0);
    const long long photons = pixels * std::max(photonMapSize, 0) / 4;
    return int(std::min<long long>(std::max<long long>(photons, 10), 500000));
}

int photonBatch(int maxPhotons)
{
    return std::min(std::max(maxPhotons / 128, 256), 65536);
}

// A capacity of 76,800 has batches of 600 paths, so 76,800 / 1,200 = 64 batches and 38,400 paths.
// At the smallest capacity, 10 / 512 is 0 and the lower bound still gives one batch.
int photonBatches(int maxPhotons, int batch)
{
    return std::max(maxPhotons / (std::max(batch, 1) * 2), 1);
}

// Doubling the index leaves the lowest bit for the stream: path 5 hashes 10 for its own numbers
// and 11 for emission rays that start there.
unsigned photonSeed(long long index, unsigned stream)
{
    // The finaliser of a 64-bit mixing hash: every input bit reaches every output bit.
    unsigned long long h = static_cast<unsigned long long>(index) * 2u + stream;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return static_cast<unsigned>(h);
}

bool sceneSphere(const VAZevir::BoundingBox &box, VAZevir::Point &centre, float &radius)
{
    // The negated comparison also turns away a box with a NaN bound. When only the radius test
    // below fails, centre and radius have already been written, so callers must go by the result.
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
    // The square root makes the points uniform by area: u1 = 0.25 gives half the radius, and the
    // disc inside that holds a quarter of the area. Without it the rays would crowd towards the
    // centre.
    const float r = radius * std::sqrt(u1);
    const float phi = 2.0f * Pi * u2;
    const VAZevir::Vector across = basis[0] * (r * std::cos(phi)) + basis[1] * (r * std::sin(phi));
    return VAZevir::Ray(centre + (across - basis[2] * (2.0f * radius)), basis[2]);
}

// With a batch of 600, a light with a quarter of the power gets int(150.5) = 150 paths. A light
// whose share is below half a path gets 0, and does so in each batch, as the result depends on the
// arguments alone.
int photonsForLight(int batch, float power, float totalPower)
{
    if (!(totalPower > 0.0f) || !(power > 0.0f))
        return 0;
    const float share = float(batch) * power / totalPower + 0.5f;
    return share >= float(batch) ? batch : int(share);
}

// Emptying the fills lets the same context go on staging. Fill 3 belongs to the radiance
// positions, which have a buffer of their own.
void PhotonBatchOutput::take(PhotonContext &ctx)
{
    for (int i = 0; i < 3; ++i) {
        photons[i].insert(photons[i].end(), ctx.buffers[i], ctx.buffers[i] + ctx.fill[i]);
        ctx.fill[i] = 0;
    }
    radiance.insert(radiance.end(), ctx.radianceBuffer, ctx.radianceBuffer + ctx.fill[3]);
    ctx.fill[3] = 0;
}

// Appends four counts per path: arrays 0 to 2, then the radiance positions. Adding what is still
// staged to what was taken makes the counts independent of when the buffers were last emptied.
// store() relies on this to cut a batch between two paths.
void PhotonBatchOutput::startPath(const PhotonContext &ctx)
{
    for (int i = 0; i < 3; ++i)
        pathStarts.push_back(int(photons[i].size()) + ctx.fill[i]);
    pathStarts.push_back(int(radiance.size()) + ctx.fill[3]);
}

// take() reads m_batches without the lock, so this must not run while workers are still taking
// batches. A reset to 0 after a build also drops outputs left waiting by an abort.
void PhotonBatchQueue::reset(int batches)
{
    const std::lock_guard<std::mutex> locker(m_lock);
    m_next = 0;
    m_stopped = false;
    m_batches = batches;
    m_waiting.clear();
    m_nextStored = 0;
}

int PhotonBatchQueue::take()
{
    if (m_stopped.load())
        return -1;
    // The counter runs on past m_batches as workers ask in vain; the comparison turns those
    // numbers into -1.
    const int batch = m_next.fetch_add(1);
    return batch < m_batches ? batch : -1;
}

// If batch 2 is finished first it waits and the call returns 0; once batch 0 is in, committing
// batch 1 stores 1 and 2 and returns the paths of both. A worker's sum can therefore include paths
// shot by others, and only the total over the workers is meaningful. Batches still being shot when
// the map fills up count 0 here.
int PhotonBatchQueue::commit(int batch, int paths, PhotonBatchOutput &&output, PhotonMap &map)
{
    const std::lock_guard<std::mutex> locker(m_lock);
    if (m_stopped.load())
        return 0;
    Waiting &waiting = m_waiting[batch];
    waiting.paths = paths;
    waiting.output = std::move(output);
    int counted = 0;
    for (auto next = m_waiting.find(m_nextStored); next != m_waiting.end() && !m_stopped.load();
         next = m_waiting.find(m_nextStored)) {
        counted += store(next->second, map);
        m_waiting.erase(next);
        ++m_nextStored;
    }
    if (m_stopped.load())
        m_waiting.clear();
    return counted;
}

int PhotonBatchQueue::store(Waiting &batch, PhotonMap &map)
{
    PhotonBatchOutput &output = batch.output;
    const int marked = int(output.pathStarts.size() / 4);
    // The paths kept: all of them, unless an array fills up; then those up to the one whose
    // photon takes the array's last place.
    int kept = std::min(batch.paths, marked);
    bool fills = false;
    for (int i = 0; i < 3; ++i) {
        const int room = map.maxPhotons() - map.count(i);
        const int staged = int(output.photons[i].size());
        // An exact fit counts as filling too, since no place is left for the next batch.
        if (staged <= 0 || staged < room)
            continue;
        fills = true;
        // Finds the last path that starts before the room runs out. With room for 5 and paths
        // starting at 0, 2, 4 and 6, the path starting at 4 takes the last place, so filling is 2
        // and 3 paths are kept. If several arrays fill up, the smallest number of paths wins.
        int filling = 0;
        while (filling + 1 < marked && output.pathStarts[std::size_t(4 * (filling + 1) + i)] < room)
            ++filling;
        kept = std::min(kept, filling + 1);
    }
    for (int i = 0; i < 4; ++i) {
        const int staged = i < 3 ? int(output.photons[i].size()) : int(output.radiance.size());
        // The start of the first dropped path is the number of entries made by the kept ones, so
        // the same cut applies to all four arrays.
        const int count = kept < marked ? output.pathStarts[std::size_t(4 * kept + i)] : staged;
        if (count <= 0)
            continue;
        if (i < 3)
            map.storePhotons(output.photons[i].data(), count, i);
        else
            map.storeRadiancePhotons(output.radiance.data(), count);
    }
    if (fills)
        m_stopped = true;
    return fills ? kept : batch.paths;
}

PhotonShootThread::PhotonShootThread()
    : m_index(0)
    , m_tracer(nullptr)
    , m_totalPower(0.0f)
    , m_queue(nullptr)
{
    // The tasks are elements of an array that the tracer frees with delete[]; the pool must not
    // delete one by itself.
    setAutoDelete(false);
}

void PhotonShootThread::init(
    int index, BaseTracer *tracer, float totalPower, PhotonBatchQueue *queue)
{
    m_index = index;
    m_tracer = tracer;
    m_totalPower = totalPower;
    m_queue = queue;
    // The map must exist by now. run() returns at once without one, so a task that was never
    // registered does not report itself done either.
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
    const int batch = photonBatch(map.maxPhotons());

    PhotonContext ctx;
    ctx.allocate(batch);
    std::unique_ptr<VAZevir::Ray[]> rays(new VAZevir::Ray[std::size_t(batch)]);
    int emitted = 0;

    // The environment takes its share of the paths when the build gave it a photon power; its
    // rays enter across the sphere round the box they are aimed at, and their colours and
    // inverse densities give their power.
    const IEnvironmentLight *environment
        = tracer.m_environmentPhotonPower > 0.0f ? tracer.environmentLight() : nullptr;
    const float environmentPower = tracer.m_environmentPhotonPower;
    VAZevir::Point targetCentre;
    float targetRadius = 0.0f;
    if (environment && !sceneSphere(tracer.photonTargetBox(), targetCentre, targetRadius))
        environment = nullptr;
    std::unique_ptr<VAZevir::Color[]> colors;
    std::unique_ptr<float[]> inverseDensities;
    if (environment) {
        colors.reset(new VAZevir::Color[std::size_t(batch)]);
        inverseDensities.reset(new float[std::size_t(batch)]);
    }

    // The paths of one batch: each light's share, then the environment's. The shares are the
    // same in every batch, so a path's index in the build is its batch times their sum plus its
    // place in the batch, however many rays a source actually gives.
    const QList<const LTOVNodes::TransformPath *> &lights = tracer.lights();
    const int lightCount = std::min(tracer.lightCount(), lights.size());
    long long pathsPerBatch = 0;
    // This has to select the same lights as the shooting loop, or path indices of neighbouring
    // batches would overlap. The sum can differ from batch through rounding: with a batch of 601,
    // two equal lights get 301 each, 602 together.
    for (int l = 0; l < lightCount; ++l) {
        if (lights.at(l)->shape)
            pathsPerBatch += photonsForLight(batch, lights.at(l)->power, m_totalPower);
    }
    const int environmentShare
        = environment ? photonsForLight(batch, environmentPower, m_totalPower) : 0;
    pathsPerBatch += environmentShare;

    // A new path of the given power (red below -99: looked up at its first hit), its numbers
    // drawn from its own index.
    const auto startPath = [&ctx](const VAZevir::Color &power, long long index) {
        ctx.random.reset(photonSeed(index, 0));
        ctx.power = power;
        ctx.absorption = VAZevir::Color::white();
        ctx.ior = 1.0f;
        ctx.depth = 0;
        ctx.causticPath = true;
        ctx.outside = true;
    };
    // Follows one emission ray. A full staging buffer abandons the path and is emptied into the
    // batch's output. Radiance positions are always staged: whether the map still takes them is
    // only known in batch order, when the batch is stored.
    PhotonBatchOutput output;
    const auto follow = [&](const VAZevir::Ray &ray, float scale) {
        // A result of -1 ends the path, but its deposits so far are kept, including the one that
        // filled the buffer.
        if (tracer.tracePhoton(ray, ctx, scale, false) == -1)
            output.take(ctx);
    };

    const VAZevir::AffineTransform identity;
    for (int current = m_queue ? m_queue->take() : -1; current >= 0; current = m_queue->take()) {
        // The batch just taken is then never committed, so later ones stay waiting in the queue.
        // The code still goes on to notifyDone, because the other participants wait for each
        // registered one.
        if (tracer.isAborted())
            break;
        output = PhotonBatchOutput();
        long long first = pathsPerBatch * current;
        int paths = 0;
        for (int l = lightCount - 1; l >= 0; --l) {
            const LTOVNodes::TransformPath *light = lights.at(l);
            const float power = light->power;
            const int share = light->shape ? photonsForLight(batch, power, m_totalPower) : 0;
            if (share <= 0)
                continue;
            const long long lightFirst = first;
            // Advances by the full share even if the light yields fewer rays, which keeps the
            // indices of the following sources fixed. With 600 paths per batch, batch 2 starts at
            // 1,200; a first share of 150 uses 1,200 to 1,349 and the next source starts at 1,350.
            first += share;
            ctx.random.reset(photonSeed(lightFirst, 1));
            const int n = std::min(light->shape->sample(share, rays.get(), ctx.random), share);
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
            // Dividing by the light's part of the power makes up for its part of the paths: a
            // light with 1 of 4 units gets a quarter of them, each weighted by 4. The factor Pi
            // times area belongs to origins spread over the surface with cosine-distributed
            // directions.
            const float scale = pointColor ? m_totalPower / power
                                           : Pi * light->surfaceArea * m_totalPower / power;
            for (int j = 0; j < n; ++j) {
                // Marked before any ray can be skipped, so the marks agree with the n paths
                // counted below; a skipped ray is a path without deposits.
                output.startPath(ctx);
                const VAZevir::Ray &emission = rays[std::size_t(j)];
                // Stays in the light's own space: calculatePhotonColor intersects the light's
                // shape with this ray, not with the transformed one.
                ctx.emissionRay = &emission;
                VAZevir::Ray ray;
                if (pointColor) {
                    const float weight = emission.direction.magnitude();
                    if (!(weight > 0.0f) || !(weight <= FLT_MAX))
                        continue;
                    VAZevir::Color start = *pointColor * (weight * scale);
                    start.a = 1.0f;
                    startPath(start, lightFirst + j);
                    ray.origin = transform.toWorld(emission.origin);
                    ray.direction = transform.toWorld(emission.direction).normalized();
                } else {
                    startPath(VAZevir::Color(-100.0f, 0.0f, 0.0f, 1.0f), lightFirst + j);
                    ray = transform.normalToWorld(emission);
                    // The emission ray's direction serves as the surface normal here; the
                    // direction actually followed is drawn around it from the path's own numbers.
                    VAZevir::Vector normal = ray.direction;
                    normal.normalize();
                    const float u1 = ctx.random.get();
                    const float u2 = ctx.random.get();
                    ray.direction = VAZevir::genCosineDistVec(normal, u1, u2, nullptr);
                }
                follow(ray, scale);
            }
            paths += n;
        }

        int n = 0;
        if (environmentShare > 0) {
            ctx.random.reset(photonSeed(first, 1));
            n = std::min(environment->sample(environmentShare, rays.get(), colors.get(),
                             inverseDensities.get(), ctx.random),
                environmentShare);
        }
        if (n > 0) {
            // These paths have their power from the start, so tracePhoton looks up no emission and
            // the scale of 0 passed to follow() is not used.
            ctx.lightPath = nullptr;
            ctx.lightShape = nullptr;
            ctx.emissionRay = nullptr;
            // Radiance over the inverse density, times the area of the disc the rays cross.
            const float scale = Pi * targetRadius * targetRadius * m_totalPower / environmentPower;
            const VAZevir::AffineTransform &rotation = tracer.environmentRotation();
            for (int j = 0; j < n; ++j) {
                output.startPath(ctx);
                startPath(VAZevir::Color::black(), first + j);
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
                ctx.power = start;
                follow(environmentPhotonRay(direction, targetCentre, targetRadius, u1, u2), 0.0f);
            }
            paths += n;
        }

        // Collects what is still staged, since follow() empties the buffers only when one is full.
        output.take(ctx);
        emitted += m_queue->commit(current, paths, std::move(output), map);
    }

    // The staging memory is released before sorting, which does not need it. notifyDone comes
    // after the last commit, so this worker's photons and path count are complete when it reports.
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
