#pragma once

// One photon-shooting thread of a photon-map build, and the rules of a build: how many photons
// the map holds, how many paths one batch emits over the lights, how many batches a build shoots,
// how the paths are seeded, and where the environment's photons enter the scene.
//
// A build is a fixed sequence of photon paths, cut into batches by path index whatever the number
// of threads: batch b holds the paths b * batch .. (b + 1) * batch - 1, shared out over the
// lights (in list order from the last, then the environment) as photonsForLight says. Every path
// draws its random numbers from a generator seeded by its own index, and the emission rays of a
// light in a batch from one seeded by the index of its first path there. The shooting threads
// take batches in turn and hand each batch's photons to the map in batch order
// (PhotonBatchQueue), so the map, and with it the picture, is the same on any number of threads.
//
// Lock order: the batch queue's lock, then the photon map's store locks (taken by the queue as it
// stores a batch).

#include "photonmap.h"

#include <QRunnable>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace VAZevir {
class BoundingBox;
class Point;
class Ray;
class Vector;
} // namespace VAZevir

namespace LTTracer {

class BaseTracer;
class PhotonContext;

// The photon map's capacity per photon array for an image of width x height pixels:
// width * height * photonMapSize / 4 (integer arithmetic), clamped to 10 .. 500,000.
int photonMapCapacity(int width, int height, int photonMapSize);
// The photon paths one batch emits over all sources: maxPhotons / 128, clamped to 256 .. 65,536.
int photonBatch(int maxPhotons);
// The batches of a build: maxPhotons / (batch * 2), at least 1, so that a build emits about half
// as many paths as one array holds.
int photonBatches(int maxPhotons, int batch);
// The paths one light emits per batch, in proportion to its share of the total power: the
// integer part of batch * power / totalPower + 0.5, at most batch; 0 without a positive total.
int photonsForLight(int batch, float power, float totalPower);
// The generator seed of photon path index of a build (stream 0), or of the emission rays that
// start at that path (stream 1): a mix of both in which neighbouring indices and the two streams
// begin unrelated sequences.
unsigned photonSeed(long long index, unsigned stream);
// The sphere round a box that the environment's photons cross: its centre and radius; false for
// an empty box or one without extent.
bool sceneSphere(const VAZevir::BoundingBox &box, VAZevir::Point &centre, float &radius);
// A photon ray of the environment along the unit direction, crossing the sphere (centre, radius)
// round the box the photons are aimed at: it starts outside the sphere, 2 radius back from the
// disc of the sphere's radius that faces the direction, at the point of the disc that u1 and u2
// (in [0, 1)) pick uniformly by area. Every ray that enters the sphere from that direction crosses
// the disc, so the environment's radiance times the disc's area, pi radius^2, is the power it
// sends in along the direction.
VAZevir::Ray environmentPhotonRay(const VAZevir::Vector &direction, const VAZevir::Point &centre,
    float radius, float u1, float u2);

// What one batch of photon paths deposited, kept until the batch's turn to go into the map: the
// photons of arrays 0 to 2 and the radiance positions in the order the paths made them, and for
// every path how many photons of each array came before it.
struct PhotonBatchOutput
{
    // Moves the photons and radiance positions staged in ctx here and empties its buffers.
    void take(PhotonContext &ctx);
    // Marks the start of the next path; ctx holds what is staged but not yet taken.
    void startPath(const PhotonContext &ctx);

    std::vector<Photon> photons[3];
    std::vector<RadPhotonPos> radiance;
    // pathStarts[3 * j + i]: photons of array i before path j.
    std::vector<int> pathStarts;
};

// The batches of one build and the order in which their photons enter the map. Batches are
// handed out by take() to whichever thread asks; commit() keeps a finished batch until every
// batch before it is in the map and then stores it, so the map's content is that of a build in
// batch order. When a photon array fills up, the batch that filled it is stored up to the end of
// the path that filled it, that path is the last one counted, and no later batch is stored or
// handed out. Threads: take and stopped from any thread; commit under the queue's own lock, which
// is taken before the map's locks.
class PhotonBatchQueue
{
public:
    // A build of batches batches.
    void reset(int batches);
    // The next batch to shoot; -1 when all are handed out or the map is full.
    int take();
    // Hands over the output of batch; stores it and every waiting batch after it whose turn has
    // come into map. Returns the paths it counted as emitted (for notifyDone): paths of batches
    // stored by this call, each counted by the number of paths it started.
    int commit(int batch, int paths, PhotonBatchOutput &&output, PhotonMap &map);
    bool stopped() const { return m_stopped.load(); }

private:
    struct Waiting
    {
        int paths = 0;
        PhotonBatchOutput output;
    };
    // Stores one batch; returns the paths it counts.
    int store(Waiting &batch, PhotonMap &map);

    std::atomic<int> m_next {0};
    std::atomic<bool> m_stopped {false};
    int m_batches = 0;
    std::mutex m_lock;
    std::map<int, Waiting> m_waiting;
    int m_nextStored = 0;
};

// A task of the tracer's pool that shoots batches of photon paths from the tracer's lights (and
// from the environment light when the build gives it a photon power) into its photon map, then
// helps to sort the map and compute its radiance photons. The tracer owns one per render thread
// and reuses them from build to build (the pool never deletes them). Each run works on its own
// staging context and ray arrays and shares only the photon map, through the build's batch queue
// and the map's locks and worker permits; the tracer, its light list, its environment light and
// its scene structures are only read.
class PhotonShootThread : public QRunnable
{
public:
    PhotonShootThread();

    // Stores the thread's number, the tracer, the summed power of all lights (the environment's
    // photon power included) and the build's batch queue (not owned), and registers the thread
    // with the tracer's photon map (takes one of its worker permits). Called for every thread of
    // a build before the first one starts.
    void init(int index, BaseTracer *tracer, float totalPower, PhotonBatchQueue *queue);
    // Shoots batches from the queue until none is left, the trace is aborted or the map is full;
    // hands the photons over and unregisters; then, unless the trace was aborted, takes part in
    // sorting and in the radiance pass.
    void run() override;

    int index() const { return m_index; }

private:
    int m_index;
    BaseTracer *m_tracer;
    float m_totalPower;
    PhotonBatchQueue *m_queue;
};

} // namespace LTTracer
