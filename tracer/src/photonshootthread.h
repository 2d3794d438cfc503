#pragma once

// One photon-shooting thread of a photon-map build, and the sizing rules of a build: how many
// photons the map holds, how many paths a thread emits per light and pass, and how many passes
// it makes.

#include <QRunnable>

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

// A task of the tracer's pool that shoots photons from the tracer's lights into its photon map,
// then helps to sort the map and compute its radiance photons. The tracer owns one per render
// thread and reuses them from build to build (the pool never deletes them). Each run works on
// its own staging context and ray array and shares only the photon map, through the map's locks
// and worker permits; the tracer, its light list and its scene structures are only read.
class PhotonShootThread : public QRunnable
{
public:
    PhotonShootThread();

    // Stores the thread's number, the tracer and the summed power of all lights, and registers
    // the thread with the tracer's photon map (takes one of its worker permits). Called for every
    // thread of a build before the first one starts.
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
