// The bulk release of the memory policy nests: glibc's fast lists stay off until the last living
// scope ends, whether the scopes nest in one thread (a teardown inside a save) or live in several
// (a worker's teardown that starts or ends while the window's thread holds one).

#include "ltu_memorypolicy.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using VAZevir::ScopedBulkRelease;

TEST(BulkRelease, FastListsComeBackOnlyWhenTheLastScopeEnds)
{
    ASSERT_FALSE(ScopedBulkRelease::active());
    {
        const ScopedBulkRelease outer;
        EXPECT_TRUE(ScopedBulkRelease::active());
        {
            const ScopedBulkRelease inner;
            EXPECT_TRUE(ScopedBulkRelease::active());
        }
        EXPECT_TRUE(ScopedBulkRelease::active());
        std::thread([] { const ScopedBulkRelease worker; }).join();
        EXPECT_TRUE(ScopedBulkRelease::active());
    }
    EXPECT_FALSE(ScopedBulkRelease::active());
}

TEST(BulkRelease, AScopeOfAnotherThreadOutlivesThisThreadsScope)
{
    std::promise<void> holding;
    std::promise<void> end;
    std::thread worker([&] {
        const ScopedBulkRelease scope;
        holding.set_value();
        end.get_future().wait();
    });
    holding.get_future().wait();
    EXPECT_TRUE(ScopedBulkRelease::active());
    {
        const ScopedBulkRelease scope;
        EXPECT_TRUE(ScopedBulkRelease::active());
    }
    EXPECT_TRUE(ScopedBulkRelease::active());
    end.set_value();
    worker.join();
    EXPECT_FALSE(ScopedBulkRelease::active());
}
