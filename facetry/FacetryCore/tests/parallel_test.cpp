#include "FacetryParallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

using namespace Facetry;

namespace {

// A thread starter that refuses from its failAt-th call on (counted from 0), as a system out of
// threads does.
struct FailingStart
{
    int failAt;
    std::atomic<int> *calls;

    template<typename Body>
    void operator()(std::vector<std::thread> &threads, const Body &body, int begin, int end) const
    {
        if ((*calls)++ >= failAt)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        threads.emplace_back(body, begin, end);
    }
};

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

} // namespace

// Every index exactly once: serial and split counts, counts that leave some threads without a
// range, and starts that fail at each thread (the rest then runs on the calling thread).
TEST(ForRanges, CoversEveryIndexOnceAlsoWhenThreadsCannotStart)
{
    const int counts[] = {0, 1, 5, 7, 100, 1001};
    for (int count : counts) {
        for (int failAt = 0; failAt <= 8; ++failAt) {
            SCOPED_TRACE(count);
            SCOPED_TRACE(failAt);
            std::atomic<int> calls(0);
            const std::vector<int> seen = visits(count, [&](auto body) {
                forRanges(count, body, 0, 8, FailingStart {failAt, &calls});
            });
            EXPECT_EQ(std::vector<int>(static_cast<std::size_t>(count), 1), seen);
        }
        SCOPED_TRACE(count);
        EXPECT_EQ(std::vector<int>(static_cast<std::size_t>(count), 1),
            visits(count, [&](auto body) { forRanges(count, body, 0, 4); }));
        EXPECT_EQ(std::vector<int>(static_cast<std::size_t>(count), 1),
            visits(count, [&](auto body) { forRanges(count, body); }));
    }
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
