/*
 * Tests intrusive reference counting, where the count sits in the object and the pointers raise
 * and lower it. Tracked objects report their destruction to a counter in the fixture, so a test
 * can see when an object dies even after its address is no longer usable. The single-threaded
 * tests follow the count through scopes, assignments, containers and object copies. The last two
 * run many threads on one object and check the count or the deletions after joining them.
 */
#include "FacetryShared.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <type_traits>
#include <vector>

using namespace Facetry;

namespace {

// A shared object that counts its destructions and may hold a part of its own.
class Tracked : public RefCountedItem
{
public:
    explicit Tracked(std::atomic<int> *destroyed)
        : m_destroyed(destroyed)
    { }
    // The body runs before the members are destroyed, so an object counts itself first and then
    // releases its part, which may add a second destruction.
    ~Tracked() override { ++*m_destroyed; }

    SharedPointer<Tracked> part;
    int value = 0;

private:
    // Not owned, and must outlive the object. The implicit copy constructor copies this pointer,
    // so copies report to the same counter.
    std::atomic<int> *m_destroyed;
};

class Frozen : public NonCopyable
{ };

static_assert(!std::is_copy_constructible<Frozen>::value, "");
static_assert(!std::is_copy_assignable<Frozen>::value, "");
static_assert(!std::is_move_constructible<Frozen>::value, "");

class SharedPointerTest : public ::testing::Test
{
protected:
    // The object starts with a count of 0 and no owner; the caller has to put it in a
    // SharedPointer for it to be deleted.
    Tracked *make() { return new Tracked(&destroyed); }
    std::atomic<int> destroyed {0};
};

} // namespace

TEST_F(SharedPointerTest, LastHolderDeletesThroughDerivedDestructor)
{
    Tracked *object = make();
    EXPECT_EQ(object->getRefCount(), 0);
    {
        SharedPointer<Tracked> first(object);
        EXPECT_EQ(object->getRefCount(), 1);
        EXPECT_TRUE(object->isUnique());
        {
            SharedPointer<Tracked> second = first;
            EXPECT_EQ(object->getRefCount(), 2);
            EXPECT_TRUE(object->isShared());
            EXPECT_FALSE(object->isUnique());
        }
        EXPECT_EQ(object->getRefCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    // The raw pointer dangles from here on, so only the fixture's counter may be read.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SharedPointerTest, BaseHolderDeletesDerivedObject)
{
    {
        SharedPointer<RefCountedItem> holder(make());
        EXPECT_EQ(holder->getRefCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SharedPointerTest, AssigningTheHeldObjectChangesNothing)
{
    SharedPointer<Tracked> only(make());
    Tracked *object = only.ptr();
    // The count is 1 here: releasing the old object before taking the new one would drop it to 0
    // and delete the object being assigned.
    only = object;
    EXPECT_EQ(object->getRefCount(), 1);
    const SharedPointer<Tracked> &self = only;
    only = self;
    EXPECT_EQ(object->getRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(only->value, 0);
}

// The new object must be taken before the old one is released, or the part that only the old
// object keeps alive would die with it.
TEST_F(SharedPointerTest, AssigningAPartOfTheOldObjectKeepsThePartAlive)
{
    SharedPointer<Tracked> holder(make());
    holder->part = make();
    Tracked *part = holder->part.ptr();
    EXPECT_EQ(part->getRefCount(), 1);

    // The source pointer lives inside the object about to be deleted. The part goes from 1 to 2
    // when taken, then back to 1 as the old object's own member is destroyed.
    holder = holder->part;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(holder.ptr(), part);
    EXPECT_EQ(part->getRefCount(), 1);
    holder->value = 5;

    holder = nullptr;
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(!holder);
}

TEST_F(SharedPointerTest, EmptyPointer)
{
    SharedPointer<Tracked> empty;
    EXPECT_TRUE(!empty);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_EQ(empty.ptr(), nullptr);
    EXPECT_EQ(static_cast<Tracked *>(empty), nullptr);

    SharedPointer<Tracked> full(make());
    EXPECT_FALSE(!full);
    EXPECT_TRUE(full != nullptr);
    EXPECT_TRUE(full != empty);
    EXPECT_TRUE(full == full.ptr());
    SharedPointer<Tracked> same = full;
    EXPECT_FALSE(same != full);
    EXPECT_EQ(&full.reference(), full.ptr());
}

TEST_F(SharedPointerTest, VectorsKeepTheirObjectsAlive)
{
    std::vector<SharedPointer<Tracked>> list;
    {
        SharedPointer<Tracked> object(make());
        list.push_back(object);
        list.push_back(object);
        // Adds eight empty pointers, so the copying and clearing below also handle null entries;
        // the count stays at two for the two real ones.
        list.resize(10);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(list[0]->getRefCount(), 2);
    std::vector<SharedPointer<Tracked>> copy = list;
    EXPECT_EQ(list[0]->getRefCount(), 4);
    list.clear();
    EXPECT_EQ(destroyed, 0);
    copy.clear();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SharedPointerTest, CopiedObjectHasItsOwnCountAndLock)
{
    SharedPointer<Tracked> source(make());
    SharedPointer<Tracked> extra = source;
    source->value = 3;

    // A copied count would start at 2 and reach 3 with this holder, and the copy would never be
    // deleted.
    SharedPointer<Tracked> copy(new Tracked(*source));
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_EQ(copy->value, 3);
    EXPECT_EQ(source->getRefCount(), 2);

    // Assigning contents leaves the target's holders as they were.
    source->value = 4;
    *copy = *source;
    EXPECT_EQ(copy->value, 4);
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_EQ(source->getRefCount(), 2);

    source = nullptr;
    extra = nullptr;
    EXPECT_EQ(destroyed, 1);
    SharedPointer<Tracked> again = copy;
    EXPECT_EQ(copy->getRefCount(), 2);
    again = nullptr;
    copy = nullptr;
    EXPECT_EQ(destroyed, 2);
}

// Many threads take and drop one object at once; the count must neither lose an update (an early
// or a missing deletion) nor delete twice. The last release happens on a worker thread.
TEST_F(SharedPointerTest, ConcurrentHoldersDeleteExactlyOnceAtTheEnd)
{
    constexpr int threadCount = 8;
    constexpr int rounds = 20000;
    std::atomic<bool> go {false};
    std::atomic<int> earlyDeletions {0};

    SharedPointer<Tracked> master(make());
    Tracked *object = master.ptr();
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Each closure owns a reference of its own, which keeps the object alive after master lets
        // go.
        threads.emplace_back([&, held = master]() {
            while (!go)
                std::this_thread::yield();
            std::vector<SharedPointer<Tracked>> batch;
            for (int i = 0; i < rounds; ++i) {
                SharedPointer<Tracked> copy = held;
                batch.push_back(copy);
                // Drops 16 references in a burst. 20000 rounds make 1250 full batches, so none is
                // left over at the end.
                if (batch.size() == 16)
                    batch.clear();
                SharedPointer<Tracked> other;
                other = copy;
                other = nullptr;
                if (destroyed != 0)
                    ++earlyDeletions;
            }
        });
    }
    // Exact because the workers still wait for go: eight captured pointers plus master make 9.
    EXPECT_EQ(object->getRefCount(), threadCount + 1);
    master = nullptr;
    go = true;
    for (std::thread &thread : threads)
        thread.join();

    EXPECT_EQ(earlyDeletions, 0);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SharedPointerTest, ConcurrentHoldersLeaveTheExactCount)
{
    constexpr int threadCount = 6;
    SharedPointer<Tracked> master(make());
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Captured by reference, so the threads keep no lasting holder and the count must return
        // to master's 1.
        threads.emplace_back([&master]() {
            for (int i = 0; i < 20000; ++i) {
                SharedPointer<Tracked> a = master;
                SharedPointer<Tracked> b = a;
                a = b;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(master->getRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
    master = nullptr;
    EXPECT_EQ(destroyed, 1);
}
