#include "FacetryIndxPairMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>

namespace Facetry {

struct IndxPairMapTestAccess
{
    static std::size_t tableSize(const IndxPairMap &map) { return map.tableSize(); }
    static std::int32_t count(const IndxPairMap &map) { return map.claimedCount(); }
    // The index of the slot that a reference returned by find points at.
    static std::ptrdiff_t slotOf(const IndxPairMap &map, const std::int32_t &value)
    {
        const IndxPairMap::Entry *base = map.entries();
        for (std::size_t i = 0; i < map.tableSize(); ++i) {
            if (&base[i].value == &value)
                return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }
};

} // namespace Facetry

using namespace Facetry;
using Access = IndxPairMapTestAccess;

namespace {

// With a = 0 the home slot is b mod size, which lets the tests place pairs.

TEST(IndxPairMap, FirstFindAllocatesSixteenSlots)
{
    IndxPairMap map;
    EXPECT_EQ(Access::tableSize(map), 0u);
    map.find(3, 4) = 7;
    EXPECT_EQ(Access::tableSize(map), 16u);
    map.clear();
    EXPECT_EQ(Access::tableSize(map), 0u);
    EXPECT_EQ(Access::count(map), 0);
    EXPECT_EQ(map.find(3, 4), -1);
    EXPECT_EQ(Access::tableSize(map), 16u);
}

TEST(IndxPairMap, NinthCallGrowsEvenForAPresentPair)
{
    IndxPairMap map;
    for (int i = 0; i < 8; ++i)
        map.find(i, 2 * i) = 100 + i;
    EXPECT_EQ(Access::tableSize(map), 16u);
    EXPECT_EQ(Access::count(map), 8);
    // (0, 0) is present, yet the call first doubles the table.
    EXPECT_EQ(map.find(0, 0), 100);
    EXPECT_EQ(Access::tableSize(map), 32u);
    EXPECT_EQ(Access::count(map), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(map.find(i, 2 * i), 100 + i) << i;
}

TEST(IndxPairMap, PairIsOrderedAndFoundOnce)
{
    IndxPairMap map;
    std::int32_t &slot = map.find(2, 5);
    EXPECT_EQ(slot, -1);
    slot = 11;
    const std::ptrdiff_t index = Access::slotOf(map, slot);
    std::int32_t &again = map.find(2, 5);
    EXPECT_EQ(Access::slotOf(map, again), index);
    EXPECT_EQ(again, 11);
    EXPECT_EQ(Access::count(map), 1);

    std::int32_t &reversed = map.find(5, 2);
    EXPECT_EQ(reversed, -1);
    EXPECT_NE(Access::slotOf(map, reversed), index);
    EXPECT_EQ(Access::count(map), 2);
}

TEST(IndxPairMap, ReserveSizes)
{
    struct Case
    {
        std::vector<unsigned int> calls;
        std::size_t size;
    };
    const Case cases[] = {
        {{10}, 16},
        {{100}, 100},
        {{100, 50}, 100},
        {{100, 16}, 100},
        {{0}, 16},
    };
    for (const Case &c : cases) {
        IndxPairMap map;
        for (unsigned int n : c.calls)
            map.reserve(n);
        EXPECT_EQ(Access::tableSize(map), c.size) << c.calls.front();
    }
}

TEST(IndxPairMap, RebuildDoublesTheTemporaryTable)
{
    // Eight pairs in slots 0 .. 7 of a 16-slot table. reserve(17): once 17 / 2 = 8 pairs are in
    // the new table, the next old slot (slot 8, free) doubles the new table to 34.
    IndxPairMap map;
    for (int b = 0; b < 8; ++b)
        map.find(0, b) = 50 + b;
    map.reserve(17);
    EXPECT_EQ(Access::tableSize(map), 34u);
    EXPECT_EQ(Access::count(map), 8);
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(map.find(0, b), 50 + b) << b;
}

TEST(IndxPairMap, CollisionsProbeOnAndWrapAtTheEnd)
{
    IndxPairMap map;
    map.reserve(16);
    // (0, 15) and (0, 31) share home slot 15; the second wraps to slot 0. (0, 16) has home slot
    // 0, now taken, so it goes on to slot 1.
    std::int32_t &first = map.find(0, 15);
    first = 1;
    EXPECT_EQ(Access::slotOf(map, first), 15);
    std::int32_t &second = map.find(0, 31);
    second = 2;
    EXPECT_EQ(Access::slotOf(map, second), 0);
    std::int32_t &third = map.find(0, 16);
    third = 3;
    EXPECT_EQ(Access::slotOf(map, third), 1);
    EXPECT_EQ(map.find(0, 15), 1);
    EXPECT_EQ(map.find(0, 31), 2);
    EXPECT_EQ(map.find(0, 16), 3);
}

TEST(IndxPairMap, ClaimedSlotLeftFreeIsTakenOver)
{
    IndxPairMap map;
    map.reserve(16);
    std::int32_t &abandoned = map.find(0, 4);
    const std::ptrdiff_t index = Access::slotOf(map, abandoned);
    // (0, 20) has the same home slot and takes the free slot over; (0, 4) is lost.
    std::int32_t &taker = map.find(0, 20);
    EXPECT_EQ(Access::slotOf(map, taker), index);
    taker = 9;
    EXPECT_EQ(map.find(0, 4), -1);
    EXPECT_NE(Access::slotOf(map, map.find(0, 4)), index);
    EXPECT_EQ(map.find(0, 20), 9);
}

TEST(IndxPairMap, RandomPairsKeepTheirValuesThroughGrowth)
{
    std::mt19937 random(71);
    std::uniform_int_distribution<int> number(-1000000, 1000000);
    std::map<std::pair<int, int>, int> expected;
    IndxPairMap map;
    while (expected.size() < 10000) {
        const std::pair<int, int> key(number(random), number(random));
        if (key == std::make_pair(-1, -1) || expected.count(key))
            continue;
        const int value = static_cast<int>(expected.size());
        std::int32_t &slot = map.find(key.first, key.second);
        ASSERT_EQ(slot, -1);
        slot = value;
        expected[key] = value;
    }
    EXPECT_EQ(Access::count(map), 10000);
    EXPECT_GE(Access::tableSize(map), 20000u);
    for (const auto &entry : expected)
        ASSERT_EQ(map.find(entry.first.first, entry.first.second), entry.second);
}

} // namespace
