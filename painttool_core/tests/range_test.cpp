// The numeric interval and its linear map.

#include "range.h"

#include <gtest/gtest.h>

TEST(Range, BoundsAreOrdered)
{
    const Range reversed(5, 1);
    EXPECT_EQ(reversed.lower(), 1.0);
    EXPECT_EQ(reversed.upper(), 5.0);
    EXPECT_EQ(reversed.len(), 4.0);
    EXPECT_EQ(Range(-2, 3).len(), 5.0);
}

TEST(Range, ScaleMapsOneIntervalOntoAnother)
{
    struct Case
    {
        double value;
        Range from;
        Range to;
        double expected;
    };
    const Case cases[] = {
        // (15 - 10) x 100 / 10 + 0.
        {15, Range(10, 20), Range(0, 100), 50},
        // The smoothing slider onto the unit interval: (50 - 10) / 80.
        {50, Range(10, 90), Range(0, 1), 0.5},
        {55, Range(10, 90), Range(0, 1), 0.5625},
        // And back: 0.5 x 80 + 10.
        {0.5, Range(0, 1), Range(10, 90), 50},
        // No clamping: (30 - 10) x 100 / 10.
        {30, Range(10, 20), Range(0, 100), 200},
        // A reversed interval is the same interval: (2 - 0) x 10 / 4 + 10.
        {2, Range(4, 0), Range(20, 10), 15},
        // A from of length 0 gives to's lower bound.
        {7, Range(3, 3), Range(-4, 9), -4},
    };
    for (const Case &row : cases)
        EXPECT_DOUBLE_EQ(Range::scale(row.value, row.from, row.to), row.expected) << row.value;
}
