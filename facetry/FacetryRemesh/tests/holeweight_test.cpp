// The weight of the hole filler's triangulation: the infinite value, the sum (larger angle,
// summed area) and the lexicographic order, with angles that are not numbers.

#include "FacetryHoleWeight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const float nan = std::numeric_limits<float>::quiet_NaN();
const float maxFloat = std::numeric_limits<float>::max();

TEST(HoleWeightTest, DefaultIsTheInfiniteWeight)
{
    const Weight infinite;
    EXPECT_EQ(infinite.angle(), 180.0f);
    EXPECT_EQ(infinite.area(), maxFloat);
    // Nothing added to it makes it smaller, and every usable weight is below it.
    EXPECT_FALSE(infinite + Weight(0.0f, 0.0f) < infinite);
    EXPECT_FALSE(Weight(0.0f, 0.0f) + infinite < infinite);
    EXPECT_TRUE(Weight(179.0f, 1e30f) < infinite);
    EXPECT_TRUE(Weight(180.0f, 1.0f) < infinite);
}

TEST(HoleWeightTest, SumTakesTheLargerAngleAndAddsTheAreas)
{
    struct Case
    {
        Weight left;
        Weight right;
        float angle;
        float area;
    };
    const Case cases[] = {
        {Weight(10.0f, 1.0f), Weight(20.0f, 2.0f), 20.0f, 3.0f},
        {Weight(20.0f, 1.0f), Weight(10.0f, 2.0f), 20.0f, 3.0f},
        {Weight(0.0f, 0.0f), Weight(0.0f, 0.0f), 0.0f, 0.0f},
        // A right angle that is not a number leaves the left angle; a left one that is not a
        // number is kept, since no comparison with it holds.
        {Weight(30.0f, 1.0f), Weight(nan, 0.5f), 30.0f, 1.5f},
    };
    for (const Case &c : cases) {
        const Weight sum = c.left + c.right;
        EXPECT_EQ(sum.angle(), c.angle);
        EXPECT_EQ(sum.area(), c.area);
    }
    EXPECT_TRUE(std::isnan((Weight(nan, 1.0f) + Weight(30.0f, 1.0f)).angle()));
}

TEST(HoleWeightTest, OrderIsByAngleThenArea)
{
    struct Case
    {
        Weight left;
        Weight right;
        bool less;
    };
    const Case cases[] = {
        {Weight(10.0f, 5.0f), Weight(20.0f, 1.0f), true},
        {Weight(20.0f, 1.0f), Weight(10.0f, 5.0f), false},
        {Weight(10.0f, 1.0f), Weight(10.0f, 2.0f), true},
        {Weight(10.0f, 2.0f), Weight(10.0f, 1.0f), false},
        {Weight(10.0f, 1.0f), Weight(10.0f, 1.0f), false},
        {Weight(nan, 1.0f), Weight(10.0f, 2.0f), false},
        {Weight(10.0f, 1.0f), Weight(nan, 2.0f), false},
        {Weight(10.0f, nan), Weight(10.0f, 2.0f), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.left < c.right, c.less) << c.left.angle() << " " << c.left.area();
}

} // namespace
