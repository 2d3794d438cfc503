#pragma once

// The photon map: the photons that the photon-shooting threads deposit on surfaces, kept as
// implicit balanced kd-trees, the radiance photons derived from them (the outgoing light at a
// sample of the deposit points), and the two queries of photon lighting: the k nearest photons of
// one array around a point and the single nearest radiance photon. Also the small records of a
// search: the photon itself, a result entry (NearPhoton) and the bounded max-heap that collects
// results in a caller's buffer (NearPhotonTank).
//
// Lock order: sortLock before the worker permits, never the reverse. photonLock and radianceLock
// are always taken alone.
//
// Build protocol (one build = construction or reset(), then shooting, sorting and the radiance
// pass, done by the same group of participating threads):
//   1. The caller registers every participating thread with notifyStart() before the first of
//      them starts. Each registration holds one of the numThreads worker permits until that
//      participant calls notifyDone(). A thread that is registered but cannot be started must be
//      withdrawn by the caller with notifyDone(0), and a registered participant must run on a
//      thread that surely runs (its own thread, or a pool with room for all of them), because
//      the barriers below wait for every registered participant.
//   2. Each participant shoots, hands its photons over with storePhotons and
//      storeRadiancePhotons (the shooting threads through their build's PhotonBatchQueue, in
//      batch order), then calls notifyDone(emitted paths).
//   3. Each participant calls sortTrees() until it returns -1, then calcRadianceMap() until it
//      returns -1. The first call of each phase waits until every permit is free: only the
//      registered participants still at work hold one, so the barrier waits for exactly the
//      threads taking part, however many fewer than numThreads that is. A participant that stops
//      early (trace aborted) may skip both phases; the map then stays incomplete.
//   4. isComplete() becomes true when the last radiance slice is done and the radiance photons'
//      tree is built; only a complete map may be searched. reset() makes the map incomplete.

#include "ltu_color.h"
#include "ltu_vector.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace LTTracer {

// One deposited photon. A plain value: the default constructor sets nothing, so that the large
// photon arrays cost no initialisation until they are written.
class Photon
{
public:
    // Split axis of this kd-tree node (0 x, 1 y, 2 z), -1 for a leaf; set only by the tree build.
    int axis;
    // Where the photon landed, in world space.
    VAZevir::Point position;
    VAZevir::Color power;
    // The photon's travel direction when it landed; the surface normal for a radiance photon.
    VAZevir::Vector direction;
};

// A point where a radiance photon will be computed, staged by the shooting code: the surface
// point and normal, and the summed scatter factors of the reflecting (reflectance) and of all
// other (transmittance) scatter functions there.
class RadPhotonPos
{
public:
    VAZevir::Point position;
    VAZevir::Vector normal;
    VAZevir::Color reflectance;
    VAZevir::Color transmittance;
};

// One entry of a nearest-photons result. photon points into the map (not owned); distance2 is
// the squared distance used for ranking (stretched by a normal filter); color is the photon's
// weighted contribution, written only by a weighted search. Ordered by distance2 alone.
class NearPhoton
{
public:
    // An empty entry: no photon, far away.
    NearPhoton() = default;
    NearPhoton(const Photon *photon, float distance2)
        : photon(photon)
        , distance2(distance2)
    { }

    bool operator<(const NearPhoton &other) const { return distance2 < other.distance2; }

    const Photon *photon = nullptr;
    float distance2 = 1000000.0f;
    VAZevir::Color color {0.0f, 0.0f, 0.0f, 1.0f};
};

// A bounded max-heap of NearPhoton over a buffer the caller owns (room for capacity entries).
// It keeps the capacity entries with the smallest distance2 offered so far and tightens the
// caller's search radius once it is full. Used by one thread at a time.
class NearPhotonTank
{
public:
    NearPhotonTank(int capacity, NearPhoton *buffer)
        : buffer(buffer)
        , capacity(capacity)
    { }

    // Offers a photon at squared distance d2 (the caller has checked d2 < r2). Capacity 1: the
    // entry is replaced and r2 becomes d2. Not yet full: the entry is appended; when that fills
    // the tank the entries become a max-heap and r2 the largest distance2. Full: the farthest
    // entry gives way and r2 becomes the new largest distance2. A tank without capacity takes
    // nothing.
    void storePhoton(const Photon *photon, float d2, float &r2);

    NearPhoton *buffer;
    int capacity;
    int count = 0;
};

// Orders photons by their position on one axis (strict less-than).
class PhotonComparator
{
public:
    explicit PhotonComparator(int axis)
        : axis(axis)
    { }

    bool operator()(const Photon &a, const Photon &b) const
    {
        return a.position[axis] < b.position[axis];
    }
    bool operator()(const Photon *a, const Photon *b) const { return (*this)(*a, *b); }

    int axis;
};

// Builds the implicit kd-tree over pointers[begin, end): the median on the axis of the range's
// longest extent (ties to the lower axis) is moved to (begin + end) / 2 by selection and gets
// that axis; the lower and upper halves follow recursively; single photons become leaves (-1).
void splitSegment(Photon **pointers, int begin, int end);

// Searches the implicit kd-tree photons[begin, end) for photons closer than r2 (squared) to
// point and offers them to tank, which shrinks r2 as it fills. Ranges shorter than 128 photons
// are scanned. With a normal, only photons travelling against it are taken, and their squared
// distance is divided by 1 - c2, c2 being the squared cosine (capped at 0.9) between the normal
// and the direction from point to the photon.
void checkBranch(const Photon *photons, int begin, int end, NearPhotonTank &tank,
    const VAZevir::Point &point, float &r2, const VAZevir::Vector *normal);

// The shared photon map of a trace; the tracer owns it and keeps it between traces. Filled,
// sorted and completed by the participating shooting threads as the file's opening comment
// describes, guarded by photonLock (arrays 0 to 2, their counts, full, the emitted-path count),
// radianceLock (radiance positions and their count) and sortLock (phase progress). A complete map
// is only read: any number of threads may search it at once, each with its own result buffer;
// searches allocate nothing.
class PhotonMap
{
public:
    // Photon arrays: direct (first hit), indirect (after a non-specular bounce), caustic (after
    // specular bounces only), and the radiance photons.
    enum { Direct = 0, Indirect = 1, Caustic = 2, Radiance = 3 };

    // maxPhotons is clamped to 4 .. 4,000,000 and numThreads to at least 1. Allocates the three
    // photon arrays (maxPhotons each) and maxPhotons / 4 radiance positions.
    PhotonMap(int numThreads, int maxPhotons);
    virtual ~PhotonMap();

    PhotonMap(const PhotonMap &) = delete;
    PhotonMap &operator=(const PhotonMap &) = delete;

    int maxPhotons() const { return m_maxPhotons; }
    int numThreads() const { return m_numThreads; }

    // Prepares a new build with the same sizes: photon arrays allocated anew, radiance photons
    // freed, counts, full and phase progress cleared, radiance positions allocated if a completed
    // build freed them. Only while no thread uses the map.
    void reset();

    // Appends n photons to array map (0 to 2), cut to the room left; reaching the capacity sets
    // full. Returns full (of the whole map, whichever array set it).
    bool storePhotons(const Photon *photons, int n, int map);
    // Appends n radiance positions, cut to the room left. True when the positions are full
    // (nothing is stored when there was no room).
    bool storeRadiancePhotons(const RadPhotonPos *positions, int n);

    // Registers a participant: takes one worker permit (blocks while none is free).
    void notifyStart();
    // A participant is done shooting: adds its emitted paths to the total and frees its permit.
    void notifyDone(int n);

    // Sorting in turns: each call sorts one of arrays 0 to 2 (the first call waits until no
    // participant is shooting). Returns 0 while there may be more to do, -1 when not.
    int sortTrees();
    // Turns array i (0 to 3) into its implicit kd-tree, in an array of exactly its count; an
    // empty array is freed.
    void sortTree(int i);

    // Radiance pass in turns: each call computes one of numThreads slices of the radiance
    // photons (the first waits for all sorting); the call after the last slice waits for every
    // slice, frees the radiance positions and the direct photons, builds the radiance photons'
    // tree and marks the map complete. Returns 0 after a slice, -1 when nothing is left.
    int calcRadianceMap();

    // The outgoing light at a surface point estimated from the photons of arrays 0 to 2 within
    // r2 (at most n, collected in buffer). reflectance weighs photons arriving on the front side
    // of normal, transmittance those arriving from behind; an absent colour leaves its side out.
    VAZevir::Color radiancePhotonPower(NearPhoton *buffer, int n, const VAZevir::Point &point,
        float r2, const VAZevir::Vector &normal, const VAZevir::Color *reflectance,
        const VAZevir::Color *transmittance) const;

    // The at most n photons of array map nearest to point within r2 (squared; on return the
    // n-th squared distance once n were found), written to buffer; the number found. normal may
    // be null (no filter). weighted gives each entry its kernel-weighted colour.
    int findNearestPhotons(NearPhoton *buffer, int n, const VAZevir::Point &point, float &r2,
        int map, const VAZevir::Vector *normal, bool weighted) const;
    // 1 and the nearest radiance photon within r2 (r2 becomes its squared distance), else 0.
    int findRadiancePhoton(NearPhoton &nearPhoton, const VAZevir::Point &point,
        const VAZevir::Vector *normal, float &r2) const;

    // The build finished its radiance pass; only then may the map be searched or reused.
    bool isComplete() const;
    // Some photon array reached its capacity in this build.
    bool isFull() const;
    // counts[i]: the fill of array i (0 to 3), or with i = 4 the emitted photon paths.
    int count(int i) const { return m_counts[i]; }
    // Array i (0 to 3), null when absent.
    const Photon *photons(int i) const { return m_photons[i].get(); }

private:
    // A counting semaphore: acquire(n) blocks until n permits are free and takes them at once.
    class Permits
    {
    public:
        explicit Permits(int count)
            : m_free(count)
        { }
        void acquire(int n);
        void release(int n);

    private:
        std::mutex m_mutex;
        std::condition_variable m_released;
        int m_free;
    };

    void computeRadianceSlice(int begin, int size);

    mutable std::mutex m_photonLock;
    std::mutex m_radianceLock;
    std::mutex m_sortLock;
    Permits m_workers;
    std::unique_ptr<Photon[]> m_photons[4];
    // The positions of a sorted array in its order, x, y and z each in a row of count floats, for
    // the searches' scans; null for an array not sorted since the last reset.
    std::unique_ptr<float[]> m_coords[4];
    int m_counts[5] = {0, 0, 0, 0, 0};
    std::unique_ptr<RadPhotonPos[]> m_radiancePositions;
    int m_maxPhotons;
    int m_numThreads;
    bool m_full = false;
    int m_sortedCount = 0;
    int m_radianceProgress = 0;
    // Set by the thread that ends the radiance pass, read by the thread that waited for the build.
    std::atomic<bool> m_complete {false};
};

} // namespace LTTracer
