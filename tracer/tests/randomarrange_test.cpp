#include "randomarrange.h"

#include <gtest/gtest.h>

#include <QVector>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace LTTracer;

namespace {

VAZevir::BoundingBox box3(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return VAZevir::BoundingBox(VAZevir::Point(x0, y0, z0), VAZevir::Point(x1, y1, z1));
}

// A box along x from x0 of the given length, with some extent on the other axes.
VAZevir::BoundingBox alongX(float x0, float length)
{
    return box3(x0, -1.0f, 5.0f, x0 + length, 2.0f, 6.0f);
}

struct Interval
{
    float lo;
    float hi;
};

// The placed intervals of a 1D arrangement, in box order.
QVector<Interval> placedIntervals(
    const QList<VAZevir::BoundingBox> &boxes, const QList<float> &values)
{
    QVector<Interval> result;
    for (int i = 0; i < values.size(); ++i)
        result.append({boxes[i].min.x() + values[i], boxes[i].max.x() + values[i]});
    return result;
}

// Intervals sorted by start; consecutive ones overlap by at most the tolerance.
bool disjoint(QVector<Interval> intervals, float tolerance)
{
    std::sort(intervals.begin(), intervals.end(),
        [](const Interval &a, const Interval &b) { return a.lo < b.lo; });
    for (int i = 1; i < intervals.size(); ++i) {
        if (intervals[i].lo < intervals[i - 1].hi - tolerance)
            return false;
    }
    return true;
}

struct Rect
{
    float x0, y0, x1, y1;
};

// The placed rectangles of a 2D arrangement in the plane of x and y.
QVector<Rect> placedRects(const QList<VAZevir::BoundingBox> &boxes, const QList<float> &values)
{
    QVector<Rect> result;
    for (int i = 0; 2 * i + 1 < values.size(); ++i) {
        const float dx = values[2 * i];
        const float dy = values[2 * i + 1];
        result.append({boxes[i].min.x() + dx, boxes[i].min.y() + dy, boxes[i].max.x() + dx,
            boxes[i].max.y() + dy});
    }
    return result;
}

// Interior overlap beyond a rounding tolerance.
bool overlap(const Rect &a, const Rect &b, float tolerance)
{
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > tolerance
        && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > tolerance;
}

const VAZevir::Axis PlaneXY[2] = {VAZevir::AxisX, VAZevir::AxisY};

} // namespace

TEST(ShuffledIndicesTest, SmallCases)
{
    int one[1] = {-1};
    shuffledIndices(one, 1, 77);
    EXPECT_EQ(one[0], 0);

    int none[1] = {-1};
    shuffledIndices(none, 0, 77);
    EXPECT_EQ(none[0], -1);

    // n = 3, seed 7; states of (s xor 0x78e98b58) * 987654323 mod 2^32 and r = state mod 3:
    //   pass 1: 3461155693 (r 1): swap 0,1 -> 1 0 2; 3104910607 (r 1): none;
    //           2581702357 (r 1): swap 2,1 -> 1 2 0
    //   pass 2: 494870935 (r 1): swap 0,1 -> 2 1 0; 1128236733 (r 0): swap 1,0 -> 1 2 0;
    //           3135684383 (r 2): none
    int three[3];
    shuffledIndices(three, 3, 7);
    EXPECT_EQ(three[0], 1);
    EXPECT_EQ(three[1], 2);
    EXPECT_EQ(three[2], 0);
}

TEST(ShuffledIndicesTest, GivesAPermutationThatDependsOnlyOnTheSeed)
{
    for (int n : {2, 5, 16, 17, 100}) {
        for (unsigned seed : {0u, 1u, 12345u, 0xffffffffu}) {
            QVector<int> a(n), b(n);
            shuffledIndices(a.data(), n, seed);
            shuffledIndices(b.data(), n, seed);
            EXPECT_EQ(a, b);
            QVector<int> sorted = a;
            std::sort(sorted.begin(), sorted.end());
            QVector<int> identity(n);
            std::iota(identity.begin(), identity.end(), 0);
            EXPECT_EQ(sorted, identity) << "n " << n << " seed " << seed;
        }
    }
}

// Boxes of lengths 1, 2 and 3 (starting at scattered positions) in [0, 10]: all three placed,
// inside the range, without overlap, the gaps between them and before the first adding up to at
// most 10 - 6 = 4.
TEST(RandomArrange1DTest, BoxesThatFitArePlacedInsideWithoutOverlap)
{
    const QList<VAZevir::BoundingBox> boxes
        = {alongX(100.0f, 1.0f), alongX(-5.0f, 2.0f), alongX(7.0f, 3.0f)};
    for (unsigned seed = 0; seed < 50; ++seed) {
        const QList<float> values
            = randomArrange1D(boxes, VAZevir::AxisX, 0.0f, 10.0f, seed, false);
        ASSERT_EQ(values.size(), 3);
        const QVector<Interval> placed = placedIntervals(boxes, values);
        float end = 0.0f;
        for (const Interval &interval : placed) {
            EXPECT_GE(interval.lo, -1e-5f);
            EXPECT_LE(interval.hi, 10.0f + 1e-5f);
            end = std::max(end, interval.hi);
        }
        EXPECT_TRUE(disjoint(placed, 1e-5f)) << "seed " << seed;
        // The last box ends at 6 plus the gaps before the boxes.
        EXPECT_LE(end - 6.0f, 4.0f + 1e-5f);
        EXPECT_GE(end - 6.0f, -1e-5f);
    }
}

// With force, three boxes of length 4 in [0, 10] overflow by 2: they touch one another and span
// [-1, 11], in the shuffled order.
TEST(RandomArrange1DTest, ForcedOverflowLiesEdgeToEdgeCentredOnTheRange)
{
    const QList<VAZevir::BoundingBox> boxes
        = {alongX(0.0f, 4.0f), alongX(3.0f, 4.0f), alongX(-8.0f, 4.0f)};
    for (unsigned seed = 0; seed < 20; ++seed) {
        const QList<float> values = randomArrange1D(boxes, VAZevir::AxisX, 0.0f, 10.0f, seed, true);
        ASSERT_EQ(values.size(), 3);
        QVector<float> starts;
        for (const Interval &interval : placedIntervals(boxes, values))
            starts.append(interval.lo);
        std::sort(starts.begin(), starts.end());
        EXPECT_NEAR(starts[0], -1.0f, 1e-5f);
        EXPECT_NEAR(starts[1], 3.0f, 1e-5f);
        EXPECT_NEAR(starts[2], 7.0f, 1e-5f);
    }
}

TEST(RandomArrange1DTest, WithoutForceOnlyTheBoxesBeforeTheFirstMisfitArePlaced)
{
    struct Case
    {
        QList<float> lengths;
        int expectedCount;
    };
    const Case cases[] = {
        {{6.0f, 6.0f}, 1}, // 6 + 6 > 10
        {{6.0f, 6.0f, 1.0f}, 1}, // the third would fit, but arrangement stops at the second
        {{11.0f, 1.0f}, 0}, // the first does not fit: nothing
        {{5.0f, 5.0f}, 2}, // exactly full
        {{}, 0},
    };
    for (const Case &c : cases) {
        QList<VAZevir::BoundingBox> boxes;
        for (float length : c.lengths)
            boxes.append(alongX(0.0f, length));
        const QList<float> values = randomArrange1D(boxes, VAZevir::AxisX, 0.0f, 10.0f, 3, false);
        EXPECT_EQ(values.size(), c.expectedCount) << c.lengths.size() << " boxes";
    }
    // Exactly full: the boxes touch and fill [0, 10].
    const QList<VAZevir::BoundingBox> full = {alongX(0.0f, 5.0f), alongX(0.0f, 5.0f)};
    const QList<float> values = randomArrange1D(full, VAZevir::AxisX, 0.0f, 10.0f, 3, false);
    ASSERT_EQ(values.size(), 2);
    EXPECT_NEAR(std::min(values[0], values[1]), 0.0f, 1e-6f);
    EXPECT_NEAR(std::max(values[0], values[1]), 5.0f, 1e-6f);
}

TEST(RandomArrange1DTest, UsesTheGivenAxisAndTheSameSeedGivesTheSameValues)
{
    // The same boxes laid along z: lengths 1, 2, 3 from z minima 0, 10, 20.
    const QList<VAZevir::BoundingBox> boxes
        = {box3(0, 0, 0, 50, 50, 1), box3(0, 0, 10, 50, 50, 12), box3(0, 0, 20, 50, 50, 23)};
    const QList<float> first = randomArrange1D(boxes, VAZevir::AxisZ, 2.0f, 12.0f, 42, false);
    const QList<float> second = randomArrange1D(boxes, VAZevir::AxisZ, 2.0f, 12.0f, 42, false);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first, second);
    QVector<Interval> placed;
    for (int i = 0; i < 3; ++i)
        placed.append({boxes[i].min.z() + first[i], boxes[i].max.z() + first[i]});
    EXPECT_TRUE(disjoint(placed, 1e-5f));
    for (const Interval &interval : placed) {
        EXPECT_GE(interval.lo, 2.0f - 1e-5f);
        EXPECT_LE(interval.hi, 12.0f + 1e-5f);
    }
}

// Many seeds, boxes of mixed sizes that fill about half the region: every box placed, inside the
// region, no two overlapping.
TEST(RandomArrange2DTest, NeverPlacesTwoOverlappingBoxes)
{
    QList<VAZevir::BoundingBox> boxes;
    for (int i = 0; i < 12; ++i) {
        const float w = 1.0f + float(i % 3);
        const float h = 1.0f + float((i * 5) % 4) * 0.5f;
        boxes.append(box3(float(i), -float(i), 0.0f, float(i) + w, -float(i) + h, 1.0f));
    }
    int complete = 0;
    for (unsigned seed = 0; seed < 300; ++seed) {
        float lo[2] = {0.0f, 0.0f};
        float hi[2] = {10.0f, 8.0f};
        const QList<float> values = randomArrange2D(boxes, PlaneXY, lo, hi, seed, seed % 2 == 0);
        ASSERT_EQ(values.size() % 2, 0);
        if (values.size() == 2 * boxes.size())
            ++complete;
        const QVector<Rect> placed = placedRects(boxes, values);
        for (int i = 0; i < placed.size(); ++i) {
            EXPECT_GE(placed[i].x0, lo[0] - 1e-4f);
            EXPECT_GE(placed[i].y0, lo[1] - 1e-4f);
            EXPECT_LE(placed[i].x1, hi[0] + 1e-4f);
            EXPECT_LE(placed[i].y1, hi[1] + 1e-4f);
            for (int j = 0; j < i; ++j)
                ASSERT_FALSE(overlap(placed[i], placed[j], 1e-4f))
                    << "seed " << seed << " boxes " << j << " and " << i;
        }
    }
    EXPECT_GT(complete, 250);
}

TEST(RandomArrange2DTest, TheSameCallGivesTheSameLayout)
{
    const QList<VAZevir::BoundingBox> boxes = {box3(0, 0, 0, 2, 3, 1), box3(5, 5, 0, 6, 6, 1),
        box3(-3, 1, 0, 0, 2, 1), box3(1, 1, 0, 4, 2, 1)};
    for (unsigned seed : {0u, 17u, 99u}) {
        float lo1[2] = {0.0f, 0.0f}, hi1[2] = {6.0f, 6.0f};
        float lo2[2] = {0.0f, 0.0f}, hi2[2] = {6.0f, 6.0f};
        const QList<float> first = randomArrange2D(boxes, PlaneXY, lo1, hi1, seed, true);
        const QList<float> second = randomArrange2D(boxes, PlaneXY, lo2, hi2, seed, true);
        EXPECT_EQ(first.size(), 8);
        EXPECT_EQ(first, second);
        EXPECT_EQ(lo1[0], lo2[0]);
        EXPECT_EQ(hi1[1], hi2[1]);
    }
}

// A single box of 6 x 3 and a region of 4 x 2: the region grows symmetrically to 6 x 3
// (lo - 1 and hi + 1 along x, lo - 0.5 and hi + 0.5 along y) and the box fills it.
TEST(RandomArrange2DTest, GrowingMakesRoomForALargeBox)
{
    const QList<VAZevir::BoundingBox> boxes = {box3(10, 20, 0, 16, 23, 1)};
    float lo[2] = {0.0f, 0.0f};
    float hi[2] = {4.0f, 2.0f};
    const QList<float> values = randomArrange2D(boxes, PlaneXY, lo, hi, 5, true);
    EXPECT_EQ(lo[0], -1.0f);
    EXPECT_EQ(hi[0], 5.0f);
    EXPECT_EQ(lo[1], -0.5f);
    EXPECT_EQ(hi[1], 2.5f);
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0], -11.0f); // from x 10 to -1
    EXPECT_EQ(values[1], -20.5f); // from y 20 to -0.5
}

// Boxes whose area exceeds the region: with grow the region grows by the square root of the area
// ratio times 1.1. Region 2 x 2 (area 4), four boxes of 2 x 2 (area 16): f = sqrt(4) * 1.1 = 2.2,
// so the region becomes 4.4 x 4.4 about the same centre before the first attempt, then 10 percent
// more per axis for every further stage.
TEST(RandomArrange2DTest, GrowingMakesRoomForTheBoxesArea)
{
    const VAZevir::BoundingBox square = box3(0, 0, 0, 2, 2, 1);
    const QList<VAZevir::BoundingBox> boxes = {square, square, square, square};
    float lo[2] = {0.0f, 0.0f};
    float hi[2] = {2.0f, 2.0f};
    const QList<float> values = randomArrange2D(boxes, PlaneXY, lo, hi, 1, true);
    const float size = hi[0] - lo[0];
    const bool firstStage = std::fabs(size - 4.4f) < 1e-4f;
    const bool secondStage = std::fabs(size - 4.84f) < 1e-4f;
    const bool thirdStage = std::fabs(size - 5.324f) < 1e-4f;
    EXPECT_TRUE(firstStage || secondStage || thirdStage) << size;
    EXPECT_NEAR(lo[0] + hi[0], 2.0f, 1e-5f); // still centred on 1
    EXPECT_NEAR(hi[1] - lo[1], size, 1e-5f);
    EXPECT_EQ(values.size(), 8);
    const QVector<Rect> placed = placedRects(boxes, values);
    for (int i = 0; i < placed.size(); ++i) {
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(overlap(placed[i], placed[j], 1e-4f));
    }
}

TEST(RandomArrange2DTest, WithoutGrowOnlyTheBoxesBeforeTheOneThatNeverFitsArePlaced)
{
    float lo[2] = {0.0f, 0.0f};
    float hi[2] = {10.0f, 10.0f};

    // The first box is wider than the region: nothing is placed, the region stays.
    const QList<VAZevir::BoundingBox> firstTooLarge
        = {box3(0, 0, 0, 11, 1, 1), box3(0, 0, 0, 1, 1, 1)};
    EXPECT_TRUE(randomArrange2D(firstTooLarge, PlaneXY, lo, hi, 4, false).isEmpty());
    EXPECT_EQ(lo[0], 0.0f);
    EXPECT_EQ(hi[1], 10.0f);

    // The third box never fits: values for the two before it only.
    const QList<VAZevir::BoundingBox> thirdTooLarge = {box3(0, 0, 0, 4, 4, 1),
        box3(0, 0, 0, 3, 5, 1), box3(0, 0, 0, 1, 20, 1), box3(0, 0, 0, 1, 1, 1)};
    const QList<float> values = randomArrange2D(thirdTooLarge, PlaneXY, lo, hi, 4, false);
    ASSERT_EQ(values.size(), 4);
    const QVector<Rect> placed = placedRects(thirdTooLarge, values);
    EXPECT_FALSE(overlap(placed[0], placed[1], 1e-4f));

    EXPECT_TRUE(randomArrange2D({}, PlaneXY, lo, hi, 4, false).isEmpty());
}

// The arrangement works in the plane of any two axes and returns the values in axes order.
TEST(RandomArrange2DTest, UsesTheGivenAxes)
{
    // Boxes 1 x 1 in the plane of z and x (axes order z, x), region z 0..2, x 0..1: exactly two
    // places, z 0..1 and z 1..2.
    const QList<VAZevir::BoundingBox> boxes = {box3(5, 0, 7, 6, 9, 8), box3(5, 0, 7, 6, 9, 8)};
    const VAZevir::Axis zx[2] = {VAZevir::AxisZ, VAZevir::AxisX};
    float lo[2] = {0.0f, 0.0f};
    float hi[2] = {2.0f, 1.0f};
    const QList<float> values = randomArrange2D(boxes, zx, lo, hi, 8, false);
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values[1], -5.0f); // x from 5 to 0
    EXPECT_EQ(values[3], -5.0f);
    QVector<float> zStarts = {7.0f + values[0], 7.0f + values[2]};
    std::sort(zStarts.begin(), zStarts.end());
    EXPECT_NEAR(zStarts[0], 0.0f, 1e-5f);
    EXPECT_NEAR(zStarts[1], 1.0f, 1e-5f);
}
