// Photon lighting of a surface hit: the caustic light of the nearest caustic photons (a
// k-nearest density estimate with a smooth kernel) and final gathering, in which rays sampled
// by the surface's own scatter functions look up the radiance photon where they land.
//
// A radiance photon holds the light leaving its surface per unit of area (the irradiance its
// photons bring times the surface's reflectance); a gather ray takes 1 / pi of it, the radiance
// of a matt surface leaving that much light, as what it sees. The caustic photons' power per
// area is the irradiance they bring, the cosine of their arrival included.

#include "basetracer_queries.h"
#include "mcpathtracer.h"

#include "localscatterprops.h"
#include "photonmap.h"
#include "scatterfunction.h"
#include "tracerecords.h"

#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

namespace LTTracer {

namespace {

constexpr float InvPi = 0.318309886f;
// Entries with a smaller weight gather nothing.
constexpr float MinimumEntryWeight = 0.001f;
// Gather directions are sampled this many at a time.
constexpr int GatherChunk = 64;
// The radiance-photon search radius of a gather ray, squared, per squared hit distance: a
// radius of about 17 % of the distance.
constexpr float GatherRadiusFactor = 0.03f;
// The squared radius within which the radiance photons estimate their light (see
// PhotonMap::calcRadianceMap): a gather ray that finds no radiance photon within its own radius
// looks this far.
constexpr float WidenedGatherRadius2 = 0.1f;

void addWeighted(TraceContext &ctx, const VAZevir::Color &colour)
{
    ctx.radiance.r += colour.r * ctx.weight.r;
    ctx.radiance.g += colour.g * ctx.weight.g;
    ctx.radiance.b += colour.b * ctx.weight.b;
}

static_assert(std::is_trivially_destructible<ScatterDirSample>::value,
    "gathering keeps its samples in raw storage");

} // namespace

void MCPathTracer::calculatePhotonLighting(const LocalScatterProps &props, const HitRecord &hit,
    const VAZevir::Vector &wo, TraceContext &ctx) const
{
    // Render time searches only the caustic and the radiance photons: without caustic photons
    // there is no caustic light, without radiance photons every gather ray would find nothing.
    // A map that holds neither (no light sent a photon to a surface) adds nothing, so nothing is
    // looked up or gathered, and nothing is drawn from the generators: the render is the one
    // without photon maps.
    const PhotonMap *map = photonMap();
    if (!map || (map->count(PhotonMap::Caustic) <= 0 && map->count(PhotonMap::Radiance) <= 0))
        return;

    const RenderParams &params = traceParams();
    const QFlags<LTOVNodes::VisibilityFlags> flags = hit.path
        ? hit.path->visibilityFlags
        : QFlags<LTOVNodes::VisibilityFlags>(LTOVNodes::DefaultVisibilityFlags);
    const int k = std::min(params.nearPhotons, m_nearPhotonCount);
    const bool caustics = map->count(PhotonMap::Caustic) > 0
        && flags.testFlag(LTOVNodes::ReceivesCausticLight) && ctx.nearPhotonBuffer && k > 0;
    const bool gathering = map->count(PhotonMap::Radiance) > 0 && params.photonFinalGather
        && flags.testFlag(LTOVNodes::ReceivesIndirectLight);
    if (!caustics && !gathering)
        return;

    // Diffuse entries only: glossy ones send rays along their lobes, which find the light that
    // reaches the point over other surfaces themselves; the photons would count it twice.
    QVarLengthArray<const ScatterFunctionEntry *, 2> entries;
    for (const ScatterFunctionEntry &entry : props.functions) {
        if (entry.function && entry.function->spread() == Diffuse)
            entries.append(&entry);
    }
    if (entries.isEmpty())
        return;

    const VAZevir::Point &p = hit.point;
    const VAZevir::Vector &t1 = hit.tangents[0];
    const VAZevir::Vector &t2 = hit.tangents[1];
    const VAZevir::Vector &n = hit.normal;

    // Caustics from the k nearest caustic photons, each with its kernel-weighted colour.
    if (caustics) {
        float r2 = params.photonDist;
        const int found
            = map->findNearestPhotons(ctx.nearPhotonBuffer, k, p, r2, PhotonMap::Caustic, &n, true);
        for (int i = 0; i < found; ++i) {
            const NearPhoton &near = ctx.nearPhotonBuffer[i];
            const VAZevir::Vector &d = near.photon->direction;
            VAZevir::Vector wi(-VAZevir::dotProduct(t1, d), -VAZevir::dotProduct(t2, d),
                -VAZevir::dotProduct(n, d));
            wi.normalize();
            // The photons' power per area is the irradiance they bring: the cosine of their
            // arrival is in their density already.
            if (!(wi.z() > 0.0f))
                continue;
            for (const ScatterFunctionEntry *entry : entries) {
                const VAZevir::Color f = entry->function->bxdf(props, wo, wi) * entry->weight;
                addWeighted(ctx, near.color * f);
            }
        }
    }

    if (!gathering)
        return;

    // Final gathering: per entry, rays sampled by its function find the radiance photon nearest
    // to where they land; one seen from p and facing it adds its radiance.
    // The sample slots are made (as default samples) when a chunk first reaches them: entries
    // mostly gather fewer rays than a chunk holds, and the slots of one chunk serve the next.
    alignas(ScatterDirSample) unsigned char sampleStorage[sizeof(ScatterDirSample) * GatherChunk];
    auto *samples = reinterpret_cast<ScatterDirSample *>(sampleStorage);
    int madeSamples = 0;
    // Made once: the hot paths ask for it at every hit.
    static const VAZevir::AffineTransform identity;
    for (const ScatterFunctionEntry *entry : entries) {
        const float weight = entry->weight;
        if (!(weight >= MinimumEntryWeight))
            continue;
        const float clamped = std::min(std::max(weight, 0.15f), 1.0f);
        int rays = int(float(params.photonFinalGatherRays) * clamped);
        if (rays < 1)
            rays = 1;
        VAZevir::Color gathered(0.0f, 0.0f, 0.0f, 1.0f);
        int sampleCount = 0;
        while (rays > 0) {
            const int chunk = std::min(rays, GatherChunk);
            rays -= chunk;
            for (; madeSamples < chunk; ++madeSamples)
                new (samples + madeSamples) ScatterDirSample;
            const int got
                = std::min(entry->function->sample(props, wo, chunk, samples, ctx.random2), chunk);
            if (got <= 0)
                continue;
            sampleCount += got;
            for (int i = 0; i < got; ++i) {
                const ScatterDirSample &s = samples[i];
                if (!(s.weight > 0.0f))
                    continue;
                const VAZevir::Vector direction
                    = t1 * s.direction.x() + t2 * s.direction.y() + n * s.direction.z();
                // The sample's own cosine: its colour times weight times it is the scattering
                // over the density of the direction drawn.
                const float cosine = std::fabs(s.direction.z());
                const VAZevir::Ray gatherRay(p, direction);
                HitRecord landing;
                if (!findIntersection(gatherRay, landing) || !landing.path)
                    continue;
                const LTOVNodes::TransformPath &path = *landing.path;
                const VAZevir::AffineTransform &frame
                    = path.knots.isEmpty() ? identity : path.knots.at(0).transform;
                const VAZevir::Point q = frame.toWorld(VAZevir::Point(landing.point));
                const float t = landing.distance;
                const float reach2 = VAZevir::dotProduct(direction, direction) * t * t;
                float r2 = reach2 * GatherRadiusFactor;
                NearPhoton near;
                if (map->findRadiancePhoton(near, q, &direction, r2) && near.photon) {
                    const Photon &photon = *near.photon;
                    const VAZevir::Vector v(p, photon.position);
                    const float c1 = VAZevir::cosVectors(photon.direction, -v);
                    const float c2 = VAZevir::cosVectors(n, v);
                    if (!(c1 > 0.0f) || !(c2 > 0.0f))
                        continue;
                    if (occludedWithin(VAZevir::Ray(p, v), 0.999f))
                        continue;
                    gathered += photon.power * s.color * (s.weight * cosine * InvPi);
                    continue;
                }
                // No radiance photon near the hit (the photons there are too sparse for the
                // radius): the nearest one within the radius over which the radiance estimates
                // themselves gather, or the hit's distance when that is larger, stands for the
                // light leaving the hit, seen at the hit itself. Leaving the ray out would count
                // it as dark.
                r2 = std::max(reach2, WidenedGatherRadius2);
                if (!map->findRadiancePhoton(near, q, &direction, r2) || !near.photon)
                    continue;
                const Photon &photon = *near.photon;
                if (!(VAZevir::dotProduct(photon.direction, direction) < 0.0f))
                    continue;
                gathered += photon.power * s.color * (s.weight * cosine * InvPi);
            }
        }
        if (sampleCount > 0)
            addWeighted(ctx, gathered * (weight / float(sampleCount)));
    }
}

} // namespace LTTracer
