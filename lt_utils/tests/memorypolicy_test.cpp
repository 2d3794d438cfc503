// The bulk release of the memory policy nests: glibc's fast lists stay off until the last living
// scope ends, whether the scopes nest in one thread (a teardown inside a save) or live in several
// (a worker's teardown that starts or ends while the window's thread holds one). The top release
// gives back the top of a worker's heap as it is freed, which the kept free size never does (a
// case of glibc's own allocator: the sanitized build, whose allocator replaces it, skips it).

#include "ltu_memorypolicy.h"

#include "heapbytesinuse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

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

// A worker thread (its own heap arena) fills 32 MiB of small blocks and frees them, under the
// program's policy: the arena's system memory stays where the blocks took it, unless they are
// freed under the top release, which an inner scope's end (of this thread or another) does not
// end.
TEST(TopRelease, AWorkersFreedHeapTopGoesBackWhileAScopeLives)
{
#if defined(HEAPBYTESINUSE_ASAN) || !defined(__GLIBC__)
    GTEST_SKIP() << "the arena sizes are glibc's";
#else
    using VAZevir::ScopedTopRelease;
    VAZevir::applyMemoryPolicy();
    struct Case
    {
        const char *name;
        // Makes the scopes the blocks are made and freed under.
        std::function<std::vector<std::unique_ptr<ScopedTopRelease>>()> scopes;
        bool released;
    };
    const std::vector<Case> cases = {
        {"under a scope",
            [] {
                std::vector<std::unique_ptr<ScopedTopRelease>> scopes;
                scopes.emplace_back(new ScopedTopRelease);
                return scopes;
            },
            true},
        {"after inner scopes of this thread and another ended",
            [] {
                std::vector<std::unique_ptr<ScopedTopRelease>> scopes;
                scopes.emplace_back(new ScopedTopRelease);
                {
                    const ScopedTopRelease inner;
                }
                std::thread([] { const ScopedTopRelease worker; }).join();
                return scopes;
            },
            true},
        // Last: the arena keeps what it held, for the next thread that takes it.
        {"without a scope", [] { return std::vector<std::unique_ptr<ScopedTopRelease>>(); }, false},
    };
    constexpr long long mib = 1024 * 1024;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        long long filled = 0;
        long long freed = 0;
        std::thread([&] {
            const long long before = static_cast<long long>(mallinfo2().arena);
            // The scopes and the list's own block come first: nothing of the test's stays
            // between the blocks and the heap's top.
            const auto scopes = c.scopes();
            constexpr int count = 32 * 1024;
            std::vector<void *> blocks;
            blocks.reserve(count);
            for (int i = 0; i < count; ++i) {
                blocks.push_back(std::malloc(1000));
                std::memset(blocks.back(), 1, 1000);
            }
            filled = static_cast<long long>(mallinfo2().arena) - before;
            // In the order they were made: the last one joins them all to the heap's top (the
            // thread's cache keeps the first few).
            for (void *block : blocks)
                std::free(block);
            freed = static_cast<long long>(mallinfo2().arena) - before;
        }).join();
        ASSERT_GT(filled, 24 * mib);
        if (c.released)
            EXPECT_LT(freed, 4 * mib);
        else
            EXPECT_GT(freed, 24 * mib);
    }
#endif
}
