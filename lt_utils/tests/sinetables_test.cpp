/*
 * Checks the sine and cosine tables, which hold one full turn in SineTableSize equal steps,
 * rounded to four decimals. One test compares chosen entries with literals, the other compares the
 * whole table with the math library.
 */
#include "ltu_sinetables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VAZevir;

TEST(SineTables, EntriesAreTheRoundedSineAndCosineOfTheirAngle)
{
    struct Case
    {
        int j;
        float sine;
        float cosine;
    };
    // Angle j * 5.625 degrees. j = 1: sin 5.625 = 0.098017 -> 0.0980, cos = 0.995185 -> 0.9952.
    // j = 4 (22.5): 0.382683 -> 0.3827, 0.923880 -> 0.9239. j = 8 (45): sqrt(0.5) = 0.707107.
    // j = 16, 32, 48: the axes. j = 40 (225): both -0.7071. j = 63 (354.375): -0.0980, 0.9952.
    const Case cases[] = {{0, 0.0f, 1.0f}, {1, 0.098f, 0.9952f}, {2, 0.1951f, 0.9808f},
        {3, 0.2903f, 0.9569f}, {4, 0.3827f, 0.9239f}, {8, 0.7071f, 0.7071f}, {16, 1.0f, 0.0f},
        {32, 0.0f, -1.0f}, {40, -0.7071f, -0.7071f}, {48, -1.0f, 0.0f}, {63, -0.098f, 0.9952f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.j);
        EXPECT_FLOAT_EQ(sin_lut[c.j], c.sine);
        EXPECT_FLOAT_EQ(cos_lut[c.j], c.cosine);
    }
}

TEST(SineTables, EveryEntryIsWithinHalfTheLastDecimal)
{
    const double step = 2.0 * 3.14159265358979323846 / SineTableSize;
    for (int j = 0; j < SineTableSize; ++j) {
        SCOPED_TRACE(j);
        // Rounding to four decimals moves a value by at most 0.00005, and 1e-7 covers storing it
        // as a float. For j = 1 the sine 0.098017 is stored as 0.0980, off by 0.000017.
        EXPECT_NEAR(sin_lut[j], std::sin(j * step), 0.00005 + 1e-7);
        EXPECT_NEAR(cos_lut[j], std::cos(j * step), 0.00005 + 1e-7);
        // Four decimals exactly: ten thousand times the entry is a whole number.
        EXPECT_NEAR(sin_lut[j] * 10000.0, std::round(sin_lut[j] * 10000.0), 1e-3);
        EXPECT_NEAR(cos_lut[j] * 10000.0, std::round(cos_lut[j] * 10000.0), 1e-3);
    }
}
