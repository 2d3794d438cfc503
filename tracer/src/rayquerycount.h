#pragma once

// The ray queries of the calling thread: every nearest-hit and occlusion query of the render and
// photon-shooting threads adds one, so that a trace can report how many rays it traced without a
// shared counter on the query path.

#include <atomic>
#include <cstdint>

namespace LTTracer {

// Queries made on this thread since it started; only ever grows.
inline thread_local std::uint64_t threadRayQueries = 0;

inline void countRayQuery()
{
    ++threadRayQueries;
}

// Adds the queries the thread makes while the tally lives to total when it ends: one atomic
// addition per thread run, none per query.
class RayQueryTally
{
public:
    explicit RayQueryTally(std::atomic<std::uint64_t> &total)
        : m_total(total)
        , m_start(threadRayQueries)
    { }
    ~RayQueryTally() { m_total.fetch_add(threadRayQueries - m_start, std::memory_order_relaxed); }

    RayQueryTally(const RayQueryTally &) = delete;
    RayQueryTally &operator=(const RayQueryTally &) = delete;

private:
    std::atomic<std::uint64_t> &m_total;
    std::uint64_t m_start;
};

} // namespace LTTracer
