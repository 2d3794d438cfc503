#pragma once

// Library-internal: a loop over element indices split over a few threads. For loops whose steps
// write only their own element and read nothing another step writes, so the result is the same
// as one pass on the calling thread.

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace Facetry {

namespace ParallelDetail {

// Starts body(begin, end) on a new thread kept in threads; throws std::system_error when the
// system gives no thread.
struct StartThread
{
    template<typename Body>
    void operator()(std::vector<std::thread> &threads, const Body &body, int begin, int end) const
    {
        threads.emplace_back(body, begin, end);
    }
};

// Joins the started threads however the calling thread leaves, so that none is destroyed
// joinable (which would end the process).
class Joiner
{
public:
    explicit Joiner(std::vector<std::thread> &threads)
        : m_threads(threads)
    { }
    ~Joiner()
    {
        for (std::thread &thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }
    Joiner(const Joiner &) = delete;
    Joiner &operator=(const Joiner &) = delete;

private:
    std::vector<std::thread> &m_threads;
};

} // namespace ParallelDetail

// Runs body(begin, end) over consecutive ranges covering 0 to count - 1: on the calling thread
// when count is below serialBelow, otherwise in one range per thread over the machine's threads
// (at most maxThreads), the first range on the calling thread. When a thread cannot be started,
// the ranges not handed out yet run on the calling thread after its own, and the threads already
// started are joined; every index is still covered exactly once. start is for tests only.
template<typename Body, typename Start = ParallelDetail::StartThread>
void forRanges(
    int count, Body body, int serialBelow = 32768, unsigned maxThreads = 8, Start start = Start())
{
    const unsigned threads
        = std::min(maxThreads, std::max(1u, std::thread::hardware_concurrency()));
    if (count < serialBelow || threads < 2) {
        body(0, count);
        return;
    }
    const int step = (count + int(threads) - 1) / int(threads);
    std::vector<std::thread> helpers;
    // No reallocation while threads are started: only the start itself can throw.
    helpers.reserve(threads - 1);
    ParallelDetail::Joiner joiner(helpers);
    // The start of the first range no thread took.
    int left = count;
    for (unsigned t = 1; t < threads; ++t) {
        const int begin = std::min(count, int(t) * step);
        const int end = std::min(count, begin + step);
        if (begin >= end)
            break;
        try {
            start(helpers, body, begin, end);
        } catch (const std::system_error &) {
            left = begin;
            break;
        }
    }
    body(0, std::min(count, step));
    if (left < count)
        body(left, count);
}

} // namespace Facetry
