/*
 * Pins the box arithmetic down with small boxes whose results can be worked out by hand. Each test
 * builds its own box, so no state passes between them. A reset box has its corners swapped, min at
 * 1000000 and max at -1000000, and the tests that grow or merge boxes rely on that.
 */
#include "ltu_boundingbox.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VAZevir;

namespace {

void expectPoint(const Point &p, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(p.x(), x);
    EXPECT_FLOAT_EQ(p.y(), y);
    EXPECT_FLOAT_EQ(p.z(), z);
}

} // namespace

TEST(BoundingBox, EmptyBoxMeasuresNothing)
{
    BoundingBox box;
    box.reset();
    expectPoint(box[0], 1000000.0f, 1000000.0f, 1000000.0f);
    expectPoint(box[1], -1000000.0f, -1000000.0f, -1000000.0f);
    // Max minus min would be -2000000 here; an empty box has to answer 0 instead, as do the
    // measures below.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(box.span(axis), 0.0f);
    EXPECT_EQ(box.area(), 0.0f);
    EXPECT_EQ(box.volume(), 0.0f);
    expectPoint(box.centroid(), 0.0f, 0.0f, 0.0f);
}

TEST(BoundingBox, FirstPointBecomesBothCorners)
{
    BoundingBox box;
    box.reset();
    box += Point(1.0f, 2.0f, 3.0f);
    expectPoint(box.min, 1.0f, 2.0f, 3.0f);
    expectPoint(box.max, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(box.span(0), 0.0f);
    EXPECT_EQ(box.area(), 0.0f);
    EXPECT_EQ(box.volume(), 0.0f);

    // Only the corners the point lies beyond move: x -1 lowers min, y 5 and z 3.5 raise max.
    box += Point(-1.0f, 5.0f, 3.5f);
    expectPoint(box.min, -1.0f, 2.0f, 3.0f);
    expectPoint(box.max, 1.0f, 5.0f, 3.5f);
}

TEST(BoundingBox, EmptyBoxOnlyHoldsWithinAMillion)
{
    // The empty box is a finite one: a coordinate beyond +-1000000 leaves the far corner where
    // reset put it.
    BoundingBox box;
    box.reset();
    box += Point(2000000.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(box.min.x(), 1000000.0f);
    EXPECT_FLOAT_EQ(box.max.x(), 2000000.0f);
}

TEST(BoundingBox, SetOrdersCornersPerAxis)
{
    const BoundingBox flat(Point(2.0f, 0.0f, 5.0f), Point(1.0f, 3.0f, 5.0f));
    expectPoint(flat[0], 1.0f, 0.0f, 5.0f);
    expectPoint(flat[1], 2.0f, 3.0f, 5.0f);
    EXPECT_EQ(flat.area(), 0.0f); // zero z extent
    EXPECT_EQ(flat.volume(), 0.0f);
    EXPECT_FLOAT_EQ(flat.span(1), 3.0f);

    const BoundingBox box(Point(1.0f, 2.0f, 3.0f), Point(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(box.span(0), 1.0f);
    EXPECT_FLOAT_EQ(box.span(2), 3.0f);
    // The whole surface of a 1 x 2 x 3 box: 2 * (1*2 + 2*3 + 1*3) = 22.
    EXPECT_FLOAT_EQ(box.area(), 22.0f);
    EXPECT_FLOAT_EQ(box.volume(), 6.0f);
    expectPoint(box.centroid(), 0.5f, 1.0f, 1.5f);
}

TEST(BoundingBox, UnionWithAnotherBox)
{
    BoundingBox box(Point(0.0f, 0.0f, 0.0f), Point(1.0f, 1.0f, 1.0f));
    box += BoundingBox(Point(-1.0f, 0.5f, 0.5f), Point(0.5f, 0.7f, 3.0f));
    expectPoint(box.min, -1.0f, 0.0f, 0.0f);
    expectPoint(box.max, 1.0f, 1.0f, 3.0f);

    BoundingBox empty;
    empty.reset();
    // An empty box must change nothing: its min of 1000000 and max of -1000000 lose against the
    // real corners on each axis.
    box += empty;
    expectPoint(box.min, -1.0f, 0.0f, 0.0f);
    expectPoint(box.max, 1.0f, 1.0f, 3.0f);

    // Corners are writable through the index.
    box[1] = Point(2.0f, 2.0f, 4.0f);
    expectPoint(box.max, 2.0f, 2.0f, 4.0f);
}

TEST(BoundingBox, BoundingSphere)
{
    const BoundingBox box(Point(0.0f, 0.0f, 0.0f), Point(2.0f, 2.0f, 2.0f));
    float radius = 0.0f;
    // The radius is half the diagonal: sqrt(4 + 4 + 4) / 2 = sqrt(3).
    expectPoint(box.boundingSphere(radius), 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(radius, std::sqrt(3.0f));
}
