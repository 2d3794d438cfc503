#include "ltu_processors.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

namespace {

// The processors in the calling thread's affinity mask, in order.
std::vector<int> allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> processors;
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return processors;
    for (int i = 0; i < CPU_SETSIZE; ++i) {
        if (CPU_ISSET(i, &set))
            processors.push_back(i);
    }
    return processors;
}

// Holds the calling thread to some processors for the life of the object, then gives it back the
// mask it had.
class HeldTo
{
public:
    explicit HeldTo(const std::vector<int> &processors)
    {
        CPU_ZERO(&m_before);
        m_held = sched_getaffinity(0, sizeof(m_before), &m_before) == 0;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int processor : processors)
            CPU_SET(processor, &set);
        m_held = m_held && sched_setaffinity(0, sizeof(set), &set) == 0;
    }
    ~HeldTo()
    {
        if (m_held)
            sched_setaffinity(0, sizeof(m_before), &m_before);
    }
    bool held() const { return m_held; }

private:
    cpu_set_t m_before;
    bool m_held = false;
};

} // namespace

// Unrestricted, the count is that of the mask, at least 1 and never more than the machine has.
TEST(UsableProcessorCount, IsTheCountOfTheAffinityMask)
{
    const std::vector<int> allowed = allowedProcessors();
    ASSERT_FALSE(allowed.empty());
    const int count = VAZevir::usableProcessorCount();
    EXPECT_GE(count, 1);
    EXPECT_EQ(int(allowed.size()), count);
    if (std::thread::hardware_concurrency() > 0)
        EXPECT_LE(count, int(std::thread::hardware_concurrency()));
}

// Held to fewer processors (as taskset or a container's cpuset holds a process), the count follows
// the mask, and follows it back when the mask is given back.
TEST(UsableProcessorCount, FollowsAMaskOfFewerProcessors)
{
    const std::vector<int> allowed = allowedProcessors();
    ASSERT_FALSE(allowed.empty());
    struct Case
    {
        const char *name;
        std::vector<int> processors;
    };
    std::vector<Case> cases = {{"the first allowed processor", {allowed.front()}},
        {"the last allowed processor", {allowed.back()}}};
    if (allowed.size() >= 3)
        cases.push_back({"every other allowed one from the first", {allowed[0], allowed[2]}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            const HeldTo held(c.processors);
            ASSERT_TRUE(held.held());
            EXPECT_EQ(int(c.processors.size()), VAZevir::usableProcessorCount());
        }
        EXPECT_EQ(int(allowed.size()), VAZevir::usableProcessorCount());
    }
}
