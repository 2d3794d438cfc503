#pragma once

// A loop over element indices split over a few threads, for the geometry library and the code
// over its meshes. For loops whose steps write only their own element and read nothing another
// step writes, so the result is the same as one pass on the calling thread.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Facetry {

// Worker threads kept for the whole run of the program, so that a split loop costs a wake-up
// instead of starting and joining threads (each start alone costs tens of microseconds, more than
// many of the loops take). One loop runs on the workers at a time; a loop asked for while another
// runs (from another thread, or from inside a loop's body) runs on its calling thread alone.
class WorkerPool
{
public:
    // Starts up to workerCount threads through start, which runs its argument on a new thread
    // and returns it, or throws (std::system_error when the system gives no thread); the pool
    // then keeps the workers it got (possibly none). start is for tests only.
    using StartThread = std::function<std::thread(std::function<void()>)>;
    explicit WorkerPool(unsigned workerCount, const StartThread &start = StartThread());
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // The pool the library's loops share: one worker fewer than the processors the process may
    // run on (counting at most 16, the most any loop asks for), started on first use and never
    // destroyed (a loop run by another static object's destructor at exit still finds it; the
    // workers sleep until the process ends).
    static WorkerPool &shared();

    unsigned workerCount() const { return unsigned(m_workers.size()); }

    // Runs task(i) once for every i from 0 to count - 1, on the workers and the calling thread,
    // and returns when all have finished. An exception from a task on the calling thread is
    // passed on once the workers are done; one on a worker ends the program, as on any thread.
    void run(int count, const std::function<void(int)> &task);

private:
    struct Job
    {
        const std::function<void(int)> *task = nullptr;
        int count = 0;
        std::atomic<int> next {0};
    };

    void work();
    // Takes and runs the job's tasks until none is left.
    static void drain(Job &job);

    std::vector<std::thread> m_workers;
    // Set by the caller of run for the whole loop.
    std::atomic<bool> m_running {false};
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    Job *m_job = nullptr;
    unsigned long long m_generation = 0;
    // Workers inside the current job.
    unsigned m_busy = 0;
    bool m_stop = false;
};

// Consecutive parts of the indices 0 to count - 1, none empty: one part when count is below
// serialBelow or maxParts is below 2, otherwise one per thread of the pool (at most maxParts).
// For loops whose parts each fill their own output, joined in part order afterwards. pool is for
// tests only (null: the shared pool).
class SplitParts
{
public:
    explicit SplitParts(
        int count, int serialBelow = 32768, unsigned maxParts = 16, WorkerPool *pool = nullptr)
        : m_count(std::max(count, 0))
    {
        // The shared pool is only looked at (and started) for a count worth splitting.
        if (count < serialBelow || count < 2 || maxParts < 2)
            return;
        m_pool = pool ? pool : &WorkerPool::shared();
        m_parts = int(std::min({maxParts, m_pool->workerCount() + 1, unsigned(count)}));
    }

    int parts() const { return m_parts; }
    int begin(int part) const { return shareBegin(part, m_count); }
    int end(int part) const { return begin(part + 1); }
    // The part's share of another count split into as many parts, for passes over several kinds
    // of elements in one run (0 to count - 1 covered exactly once).
    int shareBegin(int part, int count) const
    {
        return int(static_cast<long long>(count) * part / m_parts);
    }
    int shareEnd(int part, int count) const { return shareBegin(part + 1, count); }

    // Runs body(part) once for every part: on the pool's workers and the calling thread when
    // there are several, on the calling thread alone otherwise.
    template<typename Body>
    void run(Body body) const
    {
        if (m_parts > 1)
            m_pool->run(m_parts, [&body](int part) { body(part); });
        else
            body(0);
    }

private:
    WorkerPool *m_pool = nullptr;
    int m_count;
    int m_parts = 1;
};

// Runs body(begin, end) over the consecutive ranges of SplitParts(count, serialBelow, maxThreads,
// pool), which cover 0 to count - 1 exactly once however many workers the pool has.
template<typename Body>
void forRanges(int count, Body body, int serialBelow = 32768, unsigned maxThreads = 8,
    WorkerPool *pool = nullptr)
{
    const SplitParts ranges(count, serialBelow, maxThreads, pool);
    ranges.run([&body, &ranges](int range) { body(ranges.begin(range), ranges.end(range)); });
}

// Runs body(begin, end) over consecutive ranges that cover 0 to count - 1 exactly once, like
// forRanges, but in rangesPerThread ranges per thread of SplitParts(count, serialBelow, maxThreads,
// pool), which the threads take in turn as they come free: a thread that starts late (woken last,
// or held up by another process) then leaves no long range for the others to wait on. For long
// loops over elements that cost about the same each; one range on the calling thread where
// SplitParts gives one part.
template<typename Body>
void forBalancedRanges(int count, Body body, int serialBelow = 32768, unsigned maxThreads = 16,
    int rangesPerThread = 4, WorkerPool *pool = nullptr)
{
    const SplitParts threads(count, serialBelow, maxThreads, pool);
    if (threads.parts() < 2) {
        body(0, std::max(count, 0));
        return;
    }
    const int ranges = std::min(count, threads.parts() * std::max(rangesPerThread, 1));
    const auto begin = [count, ranges](int range) {
        return int(static_cast<long long>(count) * range / ranges);
    };
    (pool ? *pool : WorkerPool::shared()).run(ranges, [&body, &begin](int range) {
        body(begin(range), begin(range + 1));
    });
}

// Runs the passes of one step over the vertices, halfedges (or edges) and faces of a kernel in
// one run of the workers: part p calls onVertices, onHalfedges and onFaces, in that order, with
// the p-th share (begin, end) of its own count. For passes whose steps write only their own
// elements, whichever pass they belong to.
template<typename OnVertices, typename OnHalfedges, typename OnFaces>
void forElementRanges(int vertexCount, int halfedgeCount, int faceCount, OnVertices onVertices,
    OnHalfedges onHalfedges, OnFaces onFaces)
{
    const SplitParts parts(std::max({vertexCount, halfedgeCount, faceCount}), 32768, 16);
    parts.run([&](int part) {
        onVertices(parts.shareBegin(part, vertexCount), parts.shareEnd(part, vertexCount));
        onHalfedges(parts.shareBegin(part, halfedgeCount), parts.shareEnd(part, halfedgeCount));
        onFaces(parts.shareBegin(part, faceCount), parts.shareEnd(part, faceCount));
    });
}

} // namespace Facetry
