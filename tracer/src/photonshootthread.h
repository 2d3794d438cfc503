#pragma once

// One photon-shooting thread of a photon-map build, and the rules of a build: how many photons
// the map holds, how many paths a thread emits per light and pass, how many passes it makes, and
// where the environment's photons enter the scene.

#include <QRunnable>

namespace VAZevir {
class BoundingBox;
class Point;
class Ray;
class Vector;
} // namespace VAZevir

namespace LTTracer {

class BaseTracer;

// The photon map's capacity per photon array for an image of width x height pixels:
// width * height * photonMapSize / 4 (integer arithmetic), clamped to 10 .. 500,000.
int photonMapCapacity(int width, int height, int photonMapSize);
// The photon paths a thread emits over all lights in one pass: maxPhotons / (threads * 16),
// clamped to 256 .. 65,536.
int photonBatch(int maxPhotons, int threads);
// The passes each thread makes: maxPhotons / (threads * batch * 2), at least 1.
int photonPasses(int maxPhotons, int threads, int batch);
// The paths one light emits per pass, in proportion to its share of the total power: the
// integer part of batch * power / totalPower + 0.5, at most batch; 0 without a positive total.
int photonsForLight(int batch, float power, float totalPower);
// The sphere round the scene's box that the environment's photons cross: its centre and radius;
// false for an empty box or one without extent.
bool sceneSphere(const VAZevir::BoundingBox &box, VAZevir::Point &centre, float &radius);
// A photon ray of the environment along the unit direction, crossing the sphere of the scene
// (centre, radius): it starts outside the sphere, 2 radius back from the disc of the sphere's
// radius that faces the direction, at the point of the disc that u1 and u2 (in [0, 1)) pick
// uniformly by area. Every ray that enters the sphere from that direction crosses the disc, so
// the environment's radiance times the disc's area, pi radius^2, is the power it sends in along
// the direction.
VAZevir::Ray environmentPhotonRay(const VAZevir::Vector &direction, const VAZevir::Point &centre,
    float radius, float u1, float u2);

// A task of the tracer's pool that shoots photons from the tracer's lights (and from the
// environment light when the build gives it a photon power) into its photon map, then helps to
// sort the map and compute its radiance photons. The tracer owns one per render thread and
// reuses them from build to build (the pool never deletes them). Each run works on its own
// staging context and ray arrays and shares only the photon map, through the map's locks and
// worker permits; the tracer, its light list, its environment light and its scene structures are
// only read.
class PhotonShootThread : public QRunnable
{
public:
    PhotonShootThread();

    // Stores the thread's number, the tracer and the summed power of all lights (the
    // environment's photon power included), and registers the thread with the tracer's photon
    // map (takes one of its worker permits). Called for every thread of a build before the first
    // one starts.
    void init(int index, BaseTracer *tracer, float totalPower);
    // Shoots the thread's share of photon paths in passes until the passes are done, the trace
    // is aborted or the map is full; hands the photons over and unregisters; then, unless the
    // trace was aborted, takes part in sorting and in the radiance pass.
    void run() override;

    int index() const { return m_index; }

private:
    int m_index;
    BaseTracer *m_tracer;
    float m_totalPower;
};

} // namespace LTTracer
