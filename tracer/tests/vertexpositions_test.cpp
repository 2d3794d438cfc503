/*
 * Replays the same operations on a VertexPositions and on a std::map that serves as the model, and
 * fails where the two differ. A Step names an operation and its keys; apply runs it on both
 * containers and compares what the single-entry calls return, while expectSame compares the full
 * content and the lookups. One test feeds hand-written sequences and checks after every step, the
 * other feeds a long pseudo-random sequence and checks at intervals. Both containers must receive
 * every change, or later comparisons lose their meaning.
 */
#include "vertexpositions.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using LTTracer::VertexPositions;

namespace {

using Reference = std::map<int, Facetry::Vec3>;

// The random test casts integers 0 to 8 to this type, so the values must stay contiguous from
// zero, and its upper bound must follow when an operation is added.
enum class Op {
    Subscript, // positions[key] = position
    Touch, // positions[key] read only: inserts a default position for a new key
    Insert,
    Emplace,
    EraseKey,
    EraseFound, // erase(find(key)) when found
    Assign, // the bulk assignment of keys with positions
    EraseKeys, // the bulk erasure of keys
    Clear,
};

struct Step
{
    Op op;
    std::vector<int> keys; // one key for the single-entry operations
};

// Encodes key and step in the value, so an entry left under the wrong key or from an earlier write
// compares unequal: key 5 at step 2 gives (5, 2, 157).
Facetry::Vec3 positionFor(int key, int step)
{
    return Facetry::Vec3(float(key), float(step), float(key * 31 + step));
}

// Runs one step on both containers, comparing what the single-entry operations return.
void apply(const Step &step, int index, VertexPositions &positions, Reference &reference)
{
    // Clear and the bulk operations may come with no keys, and front() on an empty vector is
    // undefined, hence the fallback to 0.
    const Facetry::Vec3 p = positionFor(step.keys.empty() ? 0 : step.keys.front(), index);
    const int key = step.keys.empty() ? 0 : step.keys.front();
    switch (step.op) {
    case Op::Subscript:
        positions[key] = p;
        reference[key] = p;
        break;
    case Op::Touch:
        // Reading through the subscript inserts on both sides, so the sizes stay in step for a new
        // key too.
        EXPECT_EQ(positions[key], reference[key]);
        break;
    case Op::Insert: {
        const auto got = positions.insert({key, p});
        const auto want = reference.insert({key, p});
        EXPECT_EQ(got.second, want.second);
        EXPECT_EQ(got.first->first, key);
        // For a key already present this is the older position, not p, which shows that insert did
        // not overwrite.
        EXPECT_EQ(got.first->second, want.first->second);
        break;
    }
    case Op::Emplace: {
        const auto got = positions.emplace(key, p);
        const auto want = reference.emplace(key, p);
        EXPECT_EQ(got.second, want.second);
        EXPECT_EQ(got.first->second, want.first->second);
        break;
    }
    case Op::EraseKey:
        EXPECT_EQ(positions.erase(key), reference.erase(key));
        break;
    case Op::EraseFound: {
        const auto found = positions.find(key);
        // A failed ASSERT leaves only this function; the caller carries on unless it checks for
        // failures itself.
        ASSERT_EQ(found != positions.end(), reference.count(key) == 1);
        if (found != positions.end()) {
            const auto next = positions.erase(found);
            const auto wantNext = reference.erase(reference.find(key));
            // Iterators of different containers can't be compared, so the successors are matched
            // by being at the end and by key. Erasing 4 from {4, 6} must yield 6 on both sides.
            EXPECT_EQ(next == positions.end(), wantNext == reference.end());
            if (next != positions.end() && wantNext != reference.end()) {
                EXPECT_EQ(next->first, wantNext->first);
            }
        }
        break;
    }
    case Op::Assign: {
        std::vector<VertexPositions::value_type> entries;
        for (std::size_t i = 0; i < step.keys.size(); ++i) {
            // Gives each occurrence of a repeated key its own position. At step 2, key 3 at
            // indices 1 and 3 gets 201 and 203 as its second component, and the reference keeps
            // 203.
            const Facetry::Vec3 q = positionFor(step.keys[i], index * 100 + int(i));
            entries.emplace_back(step.keys[i], q);
            reference[step.keys[i]] = q;
        }
        positions.assign(std::move(entries));
        break;
    }
    case Op::EraseKeys:
        for (int k : step.keys)
            reference.erase(k);
        positions.eraseKeys(step.keys);
        break;
    case Op::Clear:
        positions.clear();
        reference.clear();
        break;
    }
}

// The whole content, in iteration order, and every lookup over a range of keys around it.
void expectSame(const VertexPositions &positions, const Reference &reference)
{
    // Equal sizes are needed before the walk below, which would otherwise miss entries that only
    // the reference holds.
    ASSERT_EQ(positions.size(), reference.size());
    EXPECT_EQ(positions.empty(), reference.empty());
    auto want = reference.cbegin();
    for (const auto &entry : positions) {
        ASSERT_NE(want, reference.cend());
        EXPECT_EQ(entry.first, want->first);
        EXPECT_EQ(entry.second, want->second);
        ++want;
    }
    // The range reaches past the keys the tests use at both ends, so lookups before the first
    // entry and after the last are covered.
    for (int key = -3; key < 60; ++key) {
        EXPECT_EQ(positions.count(key), reference.count(key)) << key;
        const auto found = positions.find(key);
        const auto wanted = reference.find(key);
        ASSERT_EQ(found != positions.end(), wanted != reference.end()) << key;
        if (found != positions.end()) {
            EXPECT_EQ(found->second, wanted->second) << key;
            EXPECT_EQ(positions.at(key), wanted->second) << key;
        } else {
            EXPECT_THROW(positions.at(key), std::out_of_range) << key;
        }
        const auto bound = positions.lower_bound(key);
        const auto wantBound = reference.lower_bound(key);
        ASSERT_EQ(bound == positions.end(), wantBound == reference.end()) << key;
        if (bound != positions.end()) {
            EXPECT_EQ(bound->first, wantBound->first) << key;
        }
    }
}

} // namespace

TEST(VertexPositions, BehavesAsAStdMapOverMixedOperations)
{
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
    };
    // In the first bulk assignment case, {5, 20} becomes {1, 3, 5, 9, 20, 40}; the later steps
    // assign nothing, append unsorted and sorted keys, then mix a new first key with two
    // overwrites.
    const Case cases[] = {
        {"ascending fill appends, then overwrites and reads",
            {{Op::Subscript, {0}}, {Op::Subscript, {2}}, {Op::Subscript, {5}}, {Op::Subscript, {2}},
                {Op::Touch, {5}}, {Op::Touch, {7}}, {Op::Touch, {1}}}},
        {"insertions before, between and after; insert and emplace keep what is there",
            {{Op::Insert, {10}}, {Op::Insert, {3}}, {Op::Emplace, {7}}, {Op::Insert, {7}},
                {Op::Emplace, {3}}, {Op::Subscript, {-2}}, {Op::Insert, {11}}, {Op::Emplace, {0}}}},
        {"erasures of the first, the last, a middle and an absent key",
            {{Op::Subscript, {4}}, {Op::Subscript, {1}}, {Op::Subscript, {9}}, {Op::Subscript, {6}},
                {Op::EraseKey, {1}}, {Op::EraseKey, {9}}, {Op::EraseFound, {4}},
                {Op::EraseKey, {5}}, {Op::EraseFound, {8}}, {Op::EraseFound, {6}},
                {Op::EraseKey, {6}}, {Op::Subscript, {3}}}},
        {"bulk assignment: out of order, repeated keys (the later wins), over stored keys",
            {{Op::Subscript, {5}}, {Op::Subscript, {20}}, {Op::Assign, {9, 3, 20, 3, 40, 9, 1}},
                {Op::Assign, {}}, {Op::Assign, {41, 45, 43}}, {Op::Assign, {46, 47}},
                {Op::Assign, {0, 5, 47}}}},
        {"bulk assignment into an empty container, sorted and not",
            {{Op::Assign, {2, 4, 6}}, {Op::Clear, {}}, {Op::Assign, {6, 2, 4, 2}}}},
        {"bulk erasure: out of order, repeated and absent keys, everything, nothing",
            {{Op::Assign, {1, 2, 3, 4, 5, 6, 7, 8}}, {Op::EraseKeys, {7, 2, 2, 50, -1, 4}},
                {Op::EraseKeys, {}}, {Op::EraseKeys, {1}}, {Op::EraseKeys, {8, 6, 5, 3}},
                {Op::EraseKeys, {3}}, {Op::Subscript, {3}}}},
        {"clear empties and the container fills again",
            {{Op::Subscript, {3}}, {Op::Clear, {}}, {Op::Touch, {3}}, {Op::Clear, {}},
                {Op::Clear, {}}, {Op::Insert, {1}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VertexPositions positions;
        Reference reference;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            apply(c.steps[i], int(i), positions, reference);
            expectSame(positions, reference);
        }
        // A copy is equal, and unequal once one of them changes.
        VertexPositions copy = positions;
        EXPECT_TRUE(copy == positions);
        // No case uses key 57, so this adds an entry to the copy. Were storage shared, the
        // original would change too and the next check would fail.
        copy[57] = Facetry::Vec3(1.0f, 2.0f, 3.0f);
        EXPECT_TRUE(copy != positions);
    }
}

TEST(VertexPositions, ALongRandomSequenceEndsAsAStdMap)
{
    // The fixed seed repeats the same sequence on every run with a given standard library.
    std::mt19937 random(87);
    std::uniform_int_distribution<int> opOf(0, 8);
    // Must stay inside the key range expectSame probes, -3 to 59.
    std::uniform_int_distribution<int> keyOf(-2, 55);
    std::uniform_int_distribution<int> lengthOf(0, 12);
    VertexPositions positions;
    Reference reference;
    for (int i = 0; i < 2000; ++i) {
        Step step {Op(opOf(random)), {}};
        // Clear rarely, so that the container grows to many entries between clears.
        if (step.op == Op::Clear && random() % 8 != 0)
            step.op = Op::Subscript;
        // Taken after the operation is settled, so a Clear turned into Subscript still gets its
        // one key; a kept Clear ignores its key.
        const int length = step.op == Op::Assign || step.op == Op::EraseKeys ? lengthOf(random) : 1;
        for (int k = 0; k < length; ++k)
            step.keys.push_back(keyOf(random));
        apply(step, i, positions, reference);
        // Stops at the first mismatch, since the containers may have diverged and later steps
        // would only repeat the failure. A mismatch found by the periodic check below is noticed
        // here one step later.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "step " << i;
            return;
        }
        if (i % 50 == 0)
            expectSame(positions, reference);
    }
    // The last periodic check runs at step 1950, so this one covers the remaining 49 steps.
    expectSame(positions, reference);
}
