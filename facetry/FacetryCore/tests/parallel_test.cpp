#include "FacetryParallel.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

using namespace Facetry;

namespace {

// A thread starter that refuses from its failAt-th call on (counted from 0), as a system out of
// threads does.
WorkerPool::StartThread failingFrom(int failAt)
{
    auto calls = std::make_shared<int>(0);
    return [failAt, calls](std::function<void()> loop) {
        if ((*calls)++ >= failAt)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(loop));
    };
}

// How often body saw each index of 0 to count - 1.
template<typename Run>
std::vector<int> visits(int count, Run run)
{
    std::vector<std::atomic<int>> seen(static_cast<std::size_t>(count));
    for (std::atomic<int> &s : seen)
        s = 0;
    run([&seen](int begin, int end) {
        for (int i = begin; i < end; ++i)
            ++seen[static_cast<std::size_t>(i)];
    });
    std::vector<int> out;
    for (const std::atomic<int> &s : seen)
        out.push_back(s.load());
    return out;
}

std::vector<int> once(int count)
{
    return std::vector<int>(static_cast<std::size_t>(count), 1);
}

// The shared pool's worker count when it is first used by a process held to one processor (the
// first of its mask), as taskset -c holds one; -1 when the mask cannot be set.
int sharedWorkersHeldToOneProcessor()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return -1;
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &set))
        ++first;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    if (sched_setaffinity(0, sizeof(set), &set) != 0)
        return -1;
    return int(WorkerPool::shared().workerCount());
}

} // namespace

// A process held to one processor starts no worker for the shared pool: its loops run on the
// calling thread instead of waking threads that could only take turns with it. The pool is made
// once per process, so the check runs in one of its own (the death-test runner starts the
// program again for it).
TEST(SharedWorkerPoolDeathTest, HasNoWorkerInAProcessHeldToOneProcessor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit: the pool's workers are never joined, and the leak checker's pass is not wanted.
    EXPECT_EXIT(std::_Exit(sharedWorkersHeldToOneProcessor()), ::testing::ExitedWithCode(0), "");
}

// Every index exactly once: serial and split counts, counts that leave some threads without a
// range, and pools whose workers could not all start (none at all, for the first).
TEST(ForRanges, CoversEveryIndexOnceAlsoWhenThreadsCannotStart)
{
    const int counts[] = {0, 1, 5, 7, 100, 1001};
    for (int failAt = 0; failAt <= 8; ++failAt) {
        SCOPED_TRACE(failAt);
        WorkerPool pool(7, failingFrom(failAt));
        EXPECT_EQ(unsigned(std::min(failAt, 7)), pool.workerCount());
        for (int count : counts) {
            SCOPED_TRACE(count);
            // Several loops in a row on the same workers.
            for (int round = 0; round < 3; ++round) {
                EXPECT_EQ(once(count),
                    visits(count, [&](auto body) { forRanges(count, body, 0, 8, &pool); }));
            }
        }
    }
    for (int count : counts) {
        SCOPED_TRACE(count);
        EXPECT_EQ(once(count), visits(count, [&](auto body) { forRanges(count, body, 0, 4); }));
        EXPECT_EQ(once(count), visits(count, [&](auto body) { forRanges(count, body); }));
    }
}

// A loop inside a loop's body, and loops started from several threads at once, each still
// cover their indices once (the ones that find the workers busy run on their own thread).
TEST(ForRanges, NestedAndConcurrentLoopsCoverEveryIndexOnce)
{
    WorkerPool pool(3);
    std::vector<std::atomic<int>> inner(64 * 50);
    for (std::atomic<int> &s : inner)
        s = 0;
    const std::vector<int> outer = visits(64, [&](auto body) {
        forRanges(
            64,
            [&](int begin, int end) {
                body(begin, end);
                for (int row = begin; row < end; ++row) {
                    forRanges(
                        50,
                        [&](int b, int e) {
                            for (int i = b; i < e; ++i)
                                ++inner[std::size_t(row * 50 + i)];
                        },
                        0, 4, &pool);
                }
            },
            0, 4, &pool);
    });
    EXPECT_EQ(once(64), outer);
    int wrong = 0;
    for (const std::atomic<int> &s : inner)
        wrong += s.load() == 1 ? 0 : 1;
    EXPECT_EQ(0, wrong);

    std::vector<std::vector<int>> results(4);
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&results, &pool, t] {
            for (int round = 0; round < 20 && results[std::size_t(t)].empty(); ++round) {
                const std::vector<int> seen
                    = visits(999, [&](auto body) { forRanges(999, body, 0, 4, &pool); });
                if (seen != once(999))
                    results[std::size_t(t)] = seen;
            }
        });
    }
    for (std::thread &caller : callers)
        caller.join();
    for (const std::vector<int> &result : results)
        EXPECT_TRUE(result.empty());
}

// An exception from the calling thread's range reaches the caller only after the workers have
// finished theirs, and the pool serves the next loop.
TEST(ForRanges, ExceptionOnTheCallingThreadIsPassedOnAfterTheWorkers)
{
    WorkerPool pool(3);
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex lock;
    std::condition_variable changed;
    int entered = 0;
    bool thrown = false;
    std::atomic<int> finished(0);
    const auto waitFor = [&](const std::function<bool()> &ready) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(20), ready);
    };
    // Four ranges of 1000: each worker holds its range until the caller has thrown, so the
    // caller takes the fourth.
    EXPECT_THROW(forRanges(
                     4000,
                     [&](int begin, int end) {
                         if (std::this_thread::get_id() == caller) {
                             EXPECT_TRUE(waitFor([&] { return entered == 3; }));
                             {
                                 std::lock_guard<std::mutex> guard(lock);
                                 thrown = true;
                             }
                             changed.notify_all();
                             throw std::runtime_error("range failed");
                         }
                         {
                             std::lock_guard<std::mutex> guard(lock);
                             ++entered;
                         }
                         changed.notify_all();
                         EXPECT_TRUE(waitFor([&] { return thrown; }));
                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                         finished += end - begin;
                     },
                     0, 4, &pool),
        std::runtime_error);
    EXPECT_EQ(3000, finished.load());
    EXPECT_EQ(once(1234), visits(1234, [&](auto body) { forRanges(1234, body, 0, 4, &pool); }));
}

// Below the serial count, and with one thread allowed, everything runs in one call on the calling
// thread.
TEST(ForRanges, SmallCountsRunInOneCallOnTheCallingThread)
{
    for (unsigned maxThreads : {1u, 8u}) {
        std::vector<std::pair<int, int>> ranges;
        std::mutex lock;
        const std::thread::id caller = std::this_thread::get_id();
        bool otherThread = false;
        forRanges(
            maxThreads == 1 ? 500 : 99,
            [&](int begin, int end) {
                std::lock_guard<std::mutex> guard(lock);
                ranges.emplace_back(begin, end);
                otherThread = otherThread || std::this_thread::get_id() != caller;
            },
            100, maxThreads);
        ASSERT_EQ(1u, ranges.size());
        EXPECT_EQ(0, ranges[0].first);
        EXPECT_EQ(maxThreads == 1 ? 500 : 99, ranges[0].second);
        EXPECT_FALSE(otherThread);
    }
}

// Balanced ranges: every index exactly once, also from pools whose workers could not all start,
// and for counts smaller than the number of ranges asked for.
TEST(ForBalancedRanges, CoversEveryIndexOnceAlsoWhenThreadsCannotStart)
{
    const int counts[] = {0, 1, 5, 7, 100, 1001};
    for (int failAt : {0, 1, 3, 8}) {
        SCOPED_TRACE(failAt);
        WorkerPool pool(7, failingFrom(failAt));
        for (int count : counts) {
            SCOPED_TRACE(count);
            for (int perThread : {1, 4, 50}) {
                EXPECT_EQ(once(count), visits(count, [&](auto body) {
                    forBalancedRanges(count, body, 0, 8, perThread, &pool);
                }));
            }
        }
    }
    for (int count : counts) {
        SCOPED_TRACE(count);
        EXPECT_EQ(
            once(count), visits(count, [&](auto body) { forBalancedRanges(count, body, 0); }));
        EXPECT_EQ(once(count), visits(count, [&](auto body) { forBalancedRanges(count, body); }));
    }
}

// The ranges are consecutive and none is empty: rangesPerThread for every thread the split
// gives (3 workers and the calling thread: 4 threads), fewer only where the count is smaller;
// one range on the calling thread below the serial count.
TEST(ForBalancedRanges, SplitsIntoRangesPerThreadConsecutiveRanges)
{
    struct Case
    {
        int count;
        int serialBelow;
        int perThread;
        std::size_t ranges;
    };
    // 4 threads x 4 = 16 ranges of 1000 / 16 = 62 or 63 indices; 4 x 3 = 12 ranges over 10
    // indices: 10 of one index; below the serial count, or with one range per thread asked for
    // over 4 threads, 1 and 4 ranges.
    const Case cases[] = {{1000, 0, 4, 16}, {10, 0, 3, 10}, {1000, 1001, 4, 1}, {1000, 0, 1, 4}};
    WorkerPool pool(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << ", " << c.serialBelow << ", " << c.perThread);
        std::vector<std::pair<int, int>> ranges;
        std::mutex lock;
        forBalancedRanges(
            c.count,
            [&](int begin, int end) {
                std::lock_guard<std::mutex> guard(lock);
                ranges.emplace_back(begin, end);
            },
            c.serialBelow, 16, c.perThread, &pool);
        std::sort(ranges.begin(), ranges.end());
        ASSERT_EQ(c.ranges, ranges.size());
        int next = 0;
        for (const std::pair<int, int> &range : ranges) {
            EXPECT_EQ(next, range.first);
            EXPECT_LT(range.first, range.second);
            next = range.second;
        }
        EXPECT_EQ(c.count, next);
    }
}

// The three passes of one step share a run: each kind's indices exactly once, also when the
// kinds' counts differ widely (one of them empty, or too small to split on its own).
TEST(ForElementRanges, CoversEveryIndexOfEachKindOnce)
{
    struct Counts
    {
        int vertices;
        int halfedges;
        int faces;
    };
    const Counts cases[] = {{40000, 100003, 7}, {0, 50000, 33001}, {10, 20, 30}};
    for (const Counts &c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertices << ", " << c.halfedges << ", " << c.faces);
        const auto vertices = visits(c.vertices, [&](auto onVertices) {
            const auto halfedges = visits(c.halfedges, [&](auto onHalfedges) {
                const auto faces = visits(c.faces, [&](auto onFaces) {
                    forElementRanges(
                        c.vertices, c.halfedges, c.faces, onVertices, onHalfedges, onFaces);
                });
                EXPECT_EQ(once(c.faces), faces);
            });
            EXPECT_EQ(once(c.halfedges), halfedges);
        });
        EXPECT_EQ(once(c.vertices), vertices);
    }
}
