#include "boxdispatcher.h"

#include "ltu_random.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace LTTracer;

namespace {

Box2 rect(float x0, float y0, float x1, float y1)
{
    const float min[2] = {x0, y0};
    const float max[2] = {x1, y1};
    return Box2(min, max);
}

// A box of the given size, not yet placed.
Box2 sized(float width, float height)
{
    return rect(0.0f, 0.0f, width, height);
}

bool sameRect(const Box2 &a, const Box2 &b)
{
    return a.min[0] == b.min[0] && a.min[1] == b.min[1] && a.max[0] == b.max[0]
        && a.max[1] == b.max[1];
}

bool containsRect(const QList<Box2> &list, const Box2 &r)
{
    return std::any_of(list.begin(), list.end(), [&r](const Box2 &b) { return sameRect(b, r); });
}

// A placed box ends at its start plus its size, which float rounding may put a unit in the last
// place beyond the free rectangle it was placed in; overlaps below this are rounding.
constexpr float RoundingTolerance = 1e-4f;

// Intersection of the interiors deeper than the tolerance on both axes.
bool overlaps(const Box2 &a, const Box2 &b, float tolerance = 0.0f)
{
    return std::min(a.max[0], b.max[0]) - std::max(a.min[0], b.min[0]) > tolerance
        && std::min(a.max[1], b.max[1]) - std::max(a.min[1], b.min[1]) > tolerance;
}

} // namespace

TEST(Box2Test, CornersGiveSizeAndArea)
{
    const Box2 box = rect(1.0f, -2.0f, 4.0f, 3.0f);
    EXPECT_EQ(box.size[0], 3.0f);
    EXPECT_EQ(box.size[1], 5.0f);
    EXPECT_EQ(box.area, 15.0f);
}

TEST(Box2DispatcherTest, SetMakesTheRegionOneFreeRectangle)
{
    Box2Dispatcher dispatcher;
    dispatcher.freeRects.append(rect(0, 0, 1, 1));
    const float min[2] = {-1.0f, 2.0f};
    const float max[2] = {3.0f, 4.0f};
    dispatcher.set(min, max);
    ASSERT_EQ(dispatcher.freeRects.size(), 1);
    EXPECT_TRUE(sameRect(dispatcher.freeRects[0], rect(-1, 2, 3, 4)));
}

// Best short-side fit: the smallest slack along the tighter side wins; ties keep the earlier.
TEST(Box2DispatcherTest, OptimalPlacementChoosesTheTightestRectangle)
{
    VAZevir::UniformRandomGen gen(5, 1.0f, 0.0f);

    // (5, 9) slack 2, (4, 4) slack 1, (3, 3) slack 0 for a 3 x 3 box.
    Box2Dispatcher dispatcher;
    dispatcher.freeRects = {rect(0, 0, 5, 9), rect(10, 0, 14, 4), rect(20, 0, 23, 3)};
    Box2 box = sized(3, 3);
    ASSERT_EQ(dispatcher.placeBoxOptimal(box, gen), 0);
    EXPECT_TRUE(sameRect(box, rect(20, 0, 23, 3)));
    EXPECT_EQ(box.size[0], 3.0f);
    EXPECT_EQ(box.area, 9.0f);

    // (4, 5) and (5, 4) both leave slack 1: the first is taken, the box flush with one side of it
    // on each axis.
    dispatcher.freeRects = {rect(0, 0, 4, 5), rect(10, 0, 15, 4)};
    box = sized(3, 3);
    ASSERT_EQ(dispatcher.placeBoxOptimal(box, gen), 0);
    EXPECT_TRUE(box.min[0] == 0.0f || box.min[0] == 1.0f) << box.min[0];
    EXPECT_TRUE(box.min[1] == 0.0f || box.min[1] == 2.0f) << box.min[1];
    EXPECT_EQ(box.max[0], box.min[0] + 3.0f);
    EXPECT_EQ(box.max[1], box.min[1] + 3.0f);
}

TEST(Box2DispatcherTest, RandomPlacementStaysInsideAFittingRectangle)
{
    // Only the middle rectangle holds a 2 x 3 box.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        VAZevir::UniformRandomGen gen(seed, 1.0f, 0.0f);
        Box2Dispatcher dispatcher;
        dispatcher.freeRects = {rect(0, 0, 1, 10), rect(5, 5, 9, 9), rect(20, 0, 30, 2)};
        Box2 box = sized(2, 3);
        ASSERT_EQ(dispatcher.placeBox(box, gen), 0);
        EXPECT_GE(box.min[0], 5.0f);
        EXPECT_LE(box.max[0], 9.0f);
        EXPECT_GE(box.min[1], 5.0f);
        EXPECT_LE(box.max[1], 9.0f);
        EXPECT_FLOAT_EQ(box.max[0] - box.min[0], 2.0f);
        EXPECT_FLOAT_EQ(box.max[1] - box.min[1], 3.0f);
    }
}

TEST(Box2DispatcherTest, FailedPlacementChangesNothing)
{
    VAZevir::UniformRandomGen gen(3, 1.0f, 0.0f);
    Box2Dispatcher dispatcher;
    dispatcher.freeRects = {rect(0, 0, 4, 10), rect(10, 0, 20, 2)};
    const Box2 tooBig = rect(-1, -1, 4, 2); // 5 x 3: too wide for one, too high for the other

    for (int optimal = 0; optimal < 2; ++optimal) {
        Box2 box = tooBig;
        const int result
            = optimal ? dispatcher.placeBoxOptimal(box, gen) : dispatcher.placeBox(box, gen);
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(sameRect(box, tooBig));
        ASSERT_EQ(dispatcher.freeRects.size(), 2);
        EXPECT_TRUE(sameRect(dispatcher.freeRects[0], rect(0, 0, 4, 10)));
        EXPECT_TRUE(sameRect(dispatcher.freeRects[1], rect(10, 0, 20, 2)));
    }

    Box2Dispatcher empty;
    Box2 box = sized(1, 1);
    EXPECT_EQ(empty.placeBox(box, gen), -1);
    EXPECT_EQ(empty.placeBoxOptimal(box, gen), -1);
}

// A box at (2, 3)-(5, 7) in the free region (0, 0)-(10, 10): the region is replaced by the four
// maximal free rectangles around the box; a free rectangle the box does not touch stays.
TEST(Box2DispatcherTest, PlacementCutsTheFreeSpaceAroundTheBox)
{
    VAZevir::UniformRandomGen gen(9, 1.0f, 0.0f);
    Box2Dispatcher dispatcher;
    // The exact-size rectangle makes the optimal fit put the box at (2, 3)-(5, 7).
    dispatcher.freeRects = {rect(0, 0, 10, 10), rect(2, 3, 5, 7), rect(20, 20, 30, 30)};
    Box2 box = sized(3, 4);
    ASSERT_EQ(dispatcher.placeBoxOptimal(box, gen), 0);
    ASSERT_TRUE(sameRect(box, rect(2, 3, 5, 7)));

    const QList<Box2> &free = dispatcher.freeRects;
    EXPECT_EQ(free.size(), 5);
    EXPECT_TRUE(containsRect(free, rect(20, 20, 30, 30)));
    EXPECT_TRUE(containsRect(free, rect(0, 0, 10, 3))); // below
    EXPECT_TRUE(containsRect(free, rect(0, 7, 10, 10))); // above
    EXPECT_TRUE(containsRect(free, rect(0, 0, 2, 10))); // left
    EXPECT_TRUE(containsRect(free, rect(5, 0, 10, 10))); // right
    for (const Box2 &r : free)
        EXPECT_FALSE(overlaps(r, box));
}

// The four cuts by hand: each appends the part beyond its edge of every rectangle that edge
// crosses; rectangles beyond the first n are not examined.
TEST(Box2DispatcherTest, EachCutAppendsThePartBeyondItsEdge)
{
    struct Case
    {
        const char *cut;
        Box2 expected;
    };
    const Case cases[] = {
        {"bot", rect(0, 0, 10, 3)},
        {"top", rect(0, 7, 10, 10)},
        {"left", rect(0, 0, 2, 10)},
        {"right", rect(5, 0, 10, 10)},
    };
    for (const Case &c : cases) {
        Box2Dispatcher dispatcher;
        // The second rectangle lies beyond n = 1 and is left alone.
        dispatcher.freeRects = {rect(0, 0, 10, 10), rect(0, 0, 10, 10)};
        const QString cut = QString::fromLatin1(c.cut);
        if (cut == QLatin1String("bot"))
            dispatcher.splitBot(2, 3, 5, 1);
        else if (cut == QLatin1String("top"))
            dispatcher.splitTop(2, 7, 5, 1);
        else if (cut == QLatin1String("left"))
            dispatcher.splitLeft(2, 3, 7, 1);
        else
            dispatcher.splitRight(5, 3, 7, 1);
        ASSERT_EQ(dispatcher.freeRects.size(), 3) << c.cut;
        EXPECT_TRUE(sameRect(dispatcher.freeRects[2], c.expected)) << c.cut;
    }

    // An edge outside a rectangle's span, or on its border, does not cut it.
    Box2Dispatcher untouched;
    untouched.freeRects = {rect(0, 0, 10, 10)};
    untouched.splitBot(12, 3, 15, 1); // no overlap in x
    untouched.splitBot(2, 0, 5, 1); // edge on the border
    untouched.splitLeft(10, 3, 7, 1);
    EXPECT_EQ(untouched.freeRects.size(), 1);
}

// A free rectangle that lies wholly under a placed box is crossed by none of the box's edges; it
// must still leave the free list, or a later box lands on the earlier one.
TEST(Box2DispatcherTest, RectanglesUnderAPlacedBoxAreRemoved)
{
    VAZevir::UniformRandomGen gen(11, 1.0f, 0.0f);
    Box2Dispatcher dispatcher;
    // A box that fills the region exactly, and a small free rectangle inside it.
    dispatcher.freeRects = {rect(0, 0, 6, 6), rect(1, 1, 2, 2)};
    Box2 first = sized(6, 6);
    ASSERT_EQ(dispatcher.placeBoxOptimal(first, gen), 0);
    ASSERT_TRUE(sameRect(first, rect(0, 0, 6, 6)));
    EXPECT_TRUE(dispatcher.freeRects.isEmpty());

    Box2 second = sized(1, 1);
    EXPECT_EQ(dispatcher.placeBox(second, gen), -1);
    EXPECT_EQ(dispatcher.placeBoxOptimal(second, gen), -1);
}

// Many boxes into one region: every placed box lies inside the region, no two overlap, and no
// free rectangle reaches into a placed box.
TEST(Box2DispatcherTest, PlacedBoxesNeverOverlap)
{
    const float min[2] = {0.0f, 0.0f};
    const float max[2] = {20.0f, 20.0f};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        VAZevir::UniformRandomGen gen(seed, 1.0f, 0.0f);
        Box2Dispatcher dispatcher;
        dispatcher.set(min, max);
        QList<Box2> placed;
        for (int i = 0; i < 40; ++i) {
            Box2 box = sized(1.0f + float(i % 4), 1.0f + float((i * 7) % 5));
            const int result = (seed + i) % 2 ? dispatcher.placeBox(box, gen)
                                              : dispatcher.placeBoxOptimal(box, gen);
            if (result != 0)
                continue;
            EXPECT_GE(box.min[0], 0.0f);
            EXPECT_GE(box.min[1], 0.0f);
            EXPECT_LE(box.max[0], 20.0f + 1e-4f);
            EXPECT_LE(box.max[1], 20.0f + 1e-4f);
            for (const Box2 &other : qAsConst(placed))
                ASSERT_FALSE(overlaps(box, other, RoundingTolerance))
                    << "seed " << seed << " box " << i;
            placed.append(box);
            // Free rectangles are cut from earlier free ones, so the new box is the only one
            // that they could reach into.
            for (const Box2 &r : qAsConst(dispatcher.freeRects))
                ASSERT_FALSE(overlaps(r, box, RoundingTolerance))
                    << "seed " << seed << " box " << i;
        }
        EXPECT_GT(placed.size(), 5);
    }
}
