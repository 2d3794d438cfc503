/*
 * Checks the tables behind the noise functions, then the lattice noises in one to four dimensions,
 * and last the fractal sums and products that call a noise once per octave. Expected values come
 * from three sources: pinned reference numbers, properties such as period 256 or zeros at
 * integers, and formulas worked out again in the test. The echo functions stand in for a noise so
 * that a fractal result shows directly which coordinates and weights went in. The tests share only
 * constant tables and pure helpers, so they can run in any order.
 */
#include "ltu_noise.h"
#include "ltu_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace VAZevir;

namespace {

// Relative tolerance of a few single-precision ulps.
void expectClose(float actual, float expected)
{
    // The floor of 1 turns the relative bound into an absolute one for small results. An expected
    // -0.0214 is allowed 1e-6 rather than about 2e-8, while an expected 121.09 is allowed about
    // 1.2e-4.
    EXPECT_NEAR(actual, expected, 1e-6f * std::max(1.0f, std::fabs(expected)));
}

// Noise functions that return their coordinates, to follow what the fractal sums pass in.
float echo1D(float x, unsigned int)
{
    return x;
}
float echo2D(float x, float y, unsigned int)
{
    // Each axis has its own decimal place, so a swapped or unscaled coordinate changes the result:
    // (1, 1) gives 11, and (1, 2) gives 21 where (2, 1) gives 12. The 3D and 4D versions continue
    // the pattern with 100 and 1000.
    return x + 10.0f * y;
}
float echo3D(float x, float y, float z, unsigned int)
{
    return x + 10.0f * y + 100.0f * z;
}
float echo4D(float x, float y, float z, float w, unsigned int)
{
    return x + 10.0f * y + 100.0f * z + 1000.0f * w;
}

} // namespace

TEST(NoiseTablesTest, PermutationIsStoredTwice)
{
    // 256 distinct integers with minimum 0 and maximum 255 can only be the numbers 0 to 255, each
    // once. With the second half equal to the first, an index up to 511 reads the same entry as
    // that index modulo 256.
    std::set<int> values(noise_perm, noise_perm + 256);
    EXPECT_EQ(values.size(), 256u);
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), 255);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(noise_perm[i + 256], noise_perm[i]) << "index " << i;

    // Spot checks: the first and last entries, and the rows in between.
    const struct
    {
        int index;
        int value;
    } spots[] = {{0, 215}, {1, 164}, {41, 0}, {99, 196}, {128, 87}, {175, 224}, {255, 104}};
    // The checks above would pass for every permutation; these entries pin the order itself, on
    // which all the reference values below depend.
    for (const auto &spot : spots)
        EXPECT_EQ(noise_perm[spot.index], spot.value) << "index " << spot.index;
}

TEST(NoiseTablesTest, OneDimensionalLatticeValues)
{
    const float expected[16] = {0.333f, 0.3413f, 0.4498f, 0.5427f, 0.6827f, 0.8449f, 0.9195f,
        0.9902f, -0.2583f, -0.348f, -0.4935f, -0.6358f, -0.7276f, -0.8047f, -0.8377f, -0.9997f};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(grad1[i], expected[i]) << "index " << i;
}

TEST(NoiseTablesTest, SimplexTraversalHoldsTheRanksOfEveryStrictOrdering)
{
    // Every assignment of the distinct ranks 0..3 to (x, y, z, w) is a strict ordering; its row is
    // found through the comparison code of the 4D simplex noise.
    int ranks[4] = {0, 1, 2, 3};
    // Marks the codes reached by a real ordering, so that the remaining rows can be checked
    // afterwards.
    bool produced[64] = {};
    // The ranks start in ascending order, which next_permutation needs in order to visit all 24
    // arrangements. The body runs before the first step so that the starting arrangement is
    // covered too.
    do {
        const int x = ranks[0], y = ranks[1], z = ranks[2], w = ranks[3];
        // One bit per pair of axes. Ranks (0, 1, 2, 3) set no bit and give code 0, (3, 2, 1, 0)
        // set all six and give 63, and (1, 2, 3, 0) give 4 + 2 + 1 = 7. Since the ranks are
        // distinct, different orderings get different codes.
        const int code
            = 32 * (x > y) + 16 * (x > z) + 8 * (y > z) + 4 * (x > w) + 2 * (y > w) + (z > w);
        produced[code] = true;
        for (int a = 0; a < 4; ++a)
            EXPECT_EQ(simplex[code][a], ranks[a]) << "code " << code << " axis " << a;
    } while (std::next_permutation(ranks, ranks + 4));

    // The other 64 - 24 = 40 codes contradict themselves. Code 16, for example, says x > z but
    // neither x > y nor y > z, which no ordering satisfies. Their rows must stay zero, and the
    // count confirms that no two orderings shared a code.
    int unused = 0;
    for (int code = 0; code < 64; ++code) {
        if (produced[code])
            continue;
        ++unused;
        for (int a = 0; a < 4; ++a)
            EXPECT_EQ(simplex[code][a], 0) << "code " << code;
    }
    EXPECT_EQ(unused, 40);

    // A few rows written out: x smallest ... w largest, and the reverse.
    EXPECT_EQ(simplex[0][3], 3);
    EXPECT_EQ(simplex[63][0], 3);
    EXPECT_EQ(simplex[63][3], 0);
    EXPECT_EQ(simplex[7][3], 0); // x, y, z above w
}

TEST(LatticeNoiseTest, ReferenceValuesAtSeedFive)
{
    // One noise family with a function for each dimension count; expected[n - 1] belongs to the
    // n-dimensional function.
    struct Case
    {
        const char *family;
        NoiseFunction1D noise1D;
        NoiseFunction2D noise2D;
        NoiseFunction3D noise3D;
        NoiseFunction4D noise4D;
        float expected[4];
    };
    const Case cases[] = {
        {"random", randomNoise1D, randomNoise2D, randomNoise3D, randomNoise4D,
            {-0.74645829f, -0.74645829f, -0.58654118f, -0.60828233f}},
        {"filtered random", randomNoiseFiltered1D, randomNoiseFiltered2D, randomNoiseFiltered3D,
            randomNoiseFiltered4D, {-0.29534644f, 0.43510091f, -0.53539675f, -0.21100658f}},
        {"perlin", perlinNoise1D, perlinNoise2D, perlinNoise3D, perlinNoise4D,
            {0.14902867f, -0.18299775f, -0.033988416f, 0.35590929f}},
        {"musgrave", musgraveNoise1D, musgraveNoise2D, musgraveNoise3D, musgraveNoise4D,
            {-0.70831054f, -0.32064068f, 0.28648278f, 0.058595888f}},
        {"simplex", simplexNoise1D, simplexNoise2D, simplexNoise3D, simplexNoise4D,
            {0.17737421f, -0.46769518f, -0.021400571f, -0.082198046f}},
    };
    // Every family is sampled at the leading coordinates of the same point (0.3, 0.7, 1.1, 1.9),
    // and the trace names the family, since all of them fail on the same lines.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        expectClose(c.noise1D(0.3f, 5u), c.expected[0]);
        expectClose(c.noise2D(0.3f, 0.7f, 5u), c.expected[1]);
        expectClose(c.noise3D(0.3f, 0.7f, 1.1f, 5u), c.expected[2]);
        expectClose(c.noise4D(0.3f, 0.7f, 1.1f, 1.9f, 5u), c.expected[3]);
    }
}

TEST(LatticeNoiseTest, PerlinIsZeroAtLatticePointsIncludingNegativeIntegers)
{
    // At an integer the offset to the lattice point is zero, and so is the gradient's
    // contribution. The list includes both sides of the 255 to 256 wrap and negative multiples of
    // it. The comparison is exact because no rounding is involved at these points.
    const float coordinates[] = {0.0f, 1.0f, 7.0f, 255.0f, 256.0f, -1.0f, -4.0f, -256.0f};
    for (unsigned int seed : {0u, 5u, 200u}) {
        for (float a : coordinates) {
            for (float b : coordinates) {
                // Without the trace, a failure would not tell which seed and which pair of
                // coordinates caused it.
                SCOPED_TRACE(testing::Message() << "seed " << seed << " at " << a << ", " << b);
                EXPECT_EQ(perlinNoise2D(a, b, seed), 0.0f);
                EXPECT_EQ(perlinNoise3D(b, -3.0f, a, seed), 0.0f);
                EXPECT_EQ(perlinNoise4D(a, 2.0f, b, -9.0f, seed), 0.0f);
            }
        }
    }
}

TEST(LatticeNoiseTest, OneDimensionalPerlinTakesLatticeValuesAtIntegers)
{
    // In one dimension the table entries are the noise values themselves rather than slopes, so an
    // integer x yields one of the 16 entries exactly and not zero. Membership is tested because
    // the entry chosen depends on the permutation.
    const std::set<float> latticeValues(grad1, grad1 + 16);
    for (float x : {0.0f, 1.0f, 13.0f, 300.0f, -1.0f, -2.0f, -77.0f}) {
        EXPECT_EQ(latticeValues.count(perlinNoise1D(x, 5u)), 1u) << "x " << x;
        EXPECT_EQ(latticeValues.count(simplexNoise1D(x, 5u)), 1u) << "x " << x;
    }
    // Halfway the faded blend is the mean of the two neighbouring lattice values.
    const float low = perlinNoise1D(3.0f, 9u);
    // Both ends are read with the seed used for the midpoint, since another seed would select
    // other lattice values.
    const float high = perlinNoise1D(4.0f, 9u);
    expectClose(perlinNoise1D(3.5f, 9u), 0.5f * low + 0.5f * high);
}

TEST(LatticeNoiseTest, OneDimensionalHighPartTruncatesTowardZero)
{
    // Seed 5 shifts the lattice by noise_perm[5] = 144: cells -k - 144 and 112 - k land on the
    // shifted indices -k and 256 - k, whose high part is 0 for both.
    ASSERT_EQ(noise_perm[5], 144);
    // For k = 1 the samples are -144.5 and 111.5, whose shifted cells are -1 and 255. Both have
    // the low byte 255, and truncating division by 256 gives 0 for both, whereas rounding down
    // would give -1 for the first. The loop ends at 255 because -256 / 256 is already -1.
    for (int k = 1; k <= 255; ++k) {
        // Adding one half is exact for numbers of this size and gives both samples the same
        // fraction, so the results can be compared for equality.
        const float negative = static_cast<float>(-k - 144) + 0.5f;
        const float positive = static_cast<float>(112 - k) + 0.5f;
        ASSERT_EQ(perlinNoise1D(negative, 5u), perlinNoise1D(positive, 5u)) << "k " << k;
        ASSERT_EQ(simplexNoise1D(negative, 5u), simplexNoise1D(positive, 5u)) << "k " << k;
    }
}

TEST(LatticeNoiseTest, RandomNoiseIsConstantOverTheShiftedCells)
{
    // The cell of index k covers [k - 0.00137, k + 1 - 0.00137).
    EXPECT_EQ(randomNoise1D(0.999f, 5u), randomNoise1D(1.5f, 5u));
    // 0.998 + 0.00137 is 0.99937 and still in cell 0, while 0.999 above gives 1.00037 and is in
    // cell 1. The two values lie on either side of the shifted edge.
    EXPECT_EQ(randomNoise1D(0.998f, 5u), randomNoise1D(0.5f, 5u));
    EXPECT_EQ(randomNoise1D(-1.0f, 5u), randomNoise1D(-0.5f, 5u));
    // Negative coordinates round down: -1.002 + 0.00137 is -1.00063, which belongs to cell -2
    // together with -1.5, while -1.0 belongs to cell -1.
    EXPECT_EQ(randomNoise1D(-1.002f, 5u), randomNoise1D(-1.5f, 5u));

    // Each cell takes 2 draw(h) - 1 of its lattice hash, negative cells wrapping in 32 bits.
    struct Case
    {
        // A sample point and the cell expected for it along each axis.
        float x, y, z;
        int i, j, k;
    };
    const Case cases[] = {{0.5f, 0.5f, 0.5f, 0, 0, 0}, {3.2f, -0.5f, 7.9f, 3, -1, 7},
        {-40.7f, 12.0f, -2.0f, -41, 12, -2}};
    for (const Case &c : cases) {
        // The casts to unsigned make the products wrap modulo 2^32, which the language defines for
        // negative cells too. The first case has all cells 0, so its hash is the bare seed, 77.
        const unsigned int h = 77u + static_cast<unsigned int>(c.i) * 3290387u
            + static_cast<unsigned int>(c.j) * 4433105u + static_cast<unsigned int>(c.k) * 6876199u;
        EXPECT_FLOAT_EQ(randomNoise3D(c.x, c.y, c.z, 77u), 2.0f * UniformRandomGen::get(h) - 1.0f);
        // The fourth coordinate is fixed at 3.5, so cell 3 adds one more term to the 3D hash.
        const unsigned int h4 = h + 3u * 9968761u;
        EXPECT_FLOAT_EQ(
            randomNoise4D(c.x, c.y, c.z, 3.5f, 77u), 2.0f * UniformRandomGen::get(h4) - 1.0f);
    }
}

TEST(LatticeNoiseTest, FilteredRandomNoiseMeetsRandomNoiseAtTheShiftedLattice)
{
    for (float k : {0.0f, 3.0f, -5.0f}) {
        // Just above the lower edge of cell k, where the blend is almost entirely the cell's own
        // value. The extra 1e-5 keeps rounding from putting x into the cell below, whose random
        // value is unrelated; the tolerance of 1e-3 covers the small share of the neighbours.
        const float x = k - 0.00137f + 1e-5f;
        EXPECT_NEAR(randomNoiseFiltered1D(x, 5u), randomNoise1D(x, 5u), 1e-3f);
        EXPECT_NEAR(randomNoiseFiltered2D(x, x, 5u), randomNoise2D(x, x, 5u), 1e-3f);
        EXPECT_NEAR(randomNoiseFiltered3D(x, x, x, 5u), randomNoise3D(x, x, x, 5u), 1e-3f);
        EXPECT_NEAR(randomNoiseFiltered4D(x, x, x, x, 5u), randomNoise4D(x, x, x, x, 5u), 1e-3f);
    }
}

TEST(LatticeNoiseTest, GradientNoisesRepeatEvery256AlongEachAxis)
{
    const float x = 0.3f, y = 0.7f, z = 1.1f, w = 1.9f;
    const float tolerance = 2e-4f; // the shifted coordinates carry a fraction error of ~1e-5
    // One axis moves at a time, so a period missing on a single axis cannot hide. The shifts go
    // both ways, and 512 checks that two periods work like one.
    for (NoiseFunction4D noise : {perlinNoise4D, musgraveNoise4D}) {
        const float base = noise(x, y, z, w, 5u);
        EXPECT_NEAR(noise(x + 256.0f, y, z, w, 5u), base, tolerance);
        EXPECT_NEAR(noise(x, y - 256.0f, z, w, 5u), base, tolerance);
        EXPECT_NEAR(noise(x, y, z + 512.0f, w, 5u), base, tolerance);
        EXPECT_NEAR(noise(x, y, z, w + 256.0f, 5u), base, tolerance);
    }
    for (NoiseFunction3D noise : {perlinNoise3D, musgraveNoise3D}) {
        const float base = noise(x, y, z, 5u);
        EXPECT_NEAR(noise(x + 256.0f, y, z, 5u), base, tolerance);
        EXPECT_NEAR(noise(x, y + 256.0f, z, 5u), base, tolerance);
        EXPECT_NEAR(noise(x, y, z - 256.0f, 5u), base, tolerance);
    }
    for (NoiseFunction2D noise : {perlinNoise2D, musgraveNoise2D}) {
        const float base = noise(x, y, 5u);
        EXPECT_NEAR(noise(x - 256.0f, y, 5u), base, tolerance);
        EXPECT_NEAR(noise(x, y + 256.0f, 5u), base, tolerance);
    }
}

TEST(LatticeNoiseTest, SeedsEnterModulo256OrThroughTheLowHashBits)
{
    // The seeds of each pair differ by a multiple of 256: 261 is 5 + 256, and 511 is 255 + 256.
    // The permutation noises must therefore not tell them apart.
    const unsigned int seeds[][2] = {{5u, 261u}, {0u, 256u * 1000u}, {255u, 511u}};
    for (const auto &pair : seeds) {
        const unsigned int a = pair[0], b = pair[1];
        for (NoiseFunction1D noise : {perlinNoise1D, musgraveNoise1D, simplexNoise1D})
            EXPECT_EQ(noise(2.3f, a), noise(2.3f, b));
        for (NoiseFunction2D noise : {perlinNoise2D, musgraveNoise2D, simplexNoise2D})
            EXPECT_EQ(noise(2.3f, -1.6f, a), noise(2.3f, -1.6f, b));
        for (NoiseFunction3D noise : {perlinNoise3D, musgraveNoise3D, simplexNoise3D})
            EXPECT_EQ(noise(2.3f, -1.6f, 0.4f, a), noise(2.3f, -1.6f, 0.4f, b));
        for (NoiseFunction4D noise : {perlinNoise4D, musgraveNoise4D, simplexNoise4D})
            EXPECT_EQ(noise(2.3f, -1.6f, 0.4f, 9.9f, a), noise(2.3f, -1.6f, 0.4f, 9.9f, b));
    }
    // The counterpart to the equalities above, which a noise that ignored its seed would also
    // pass.
    EXPECT_NE(perlinNoise3D(2.3f, -1.6f, 0.4f, 5u), perlinNoise3D(2.3f, -1.6f, 0.4f, 6u));

    // The seed is added into the hash, so adding 2^23 leaves the low 23 bits of the sum unchanged.
    // Equal results show that the random draw uses no higher bit.
    const unsigned int high = 1u << 23;
    EXPECT_EQ(randomNoise3D(2.3f, -1.6f, 0.4f, 9u), randomNoise3D(2.3f, -1.6f, 0.4f, 9u + high));
    EXPECT_EQ(
        randomNoiseFiltered2D(2.3f, -1.6f, 9u), randomNoiseFiltered2D(2.3f, -1.6f, 9u + high));
}

TEST(FractalNoiseTest, ReferenceSumsOfPerlinNoise)
{
    const float x = 1.3f, y = 2.2f, z = 0.4f;
    // The plain noise is pinned first, so that a failure here can be told from one in the summing
    // code. Three whole octaves and two and a half are both covered below.
    expectClose(perlinNoise3D(x, y, z, 5u), 0.39076829f);
    expectClose(fractalNoiseAdd3D(x, y, z, perlinNoise3D, 2.5f, 0.5f, 2.0f, 5u), 0.089864306f);
    expectClose(fractalNoiseAdd3D(x, y, z, perlinNoise3D, 3.0f, 0.5f, 2.0f, 5u), 0.063940734f);
    expectClose(fractalNoiseAddAbs3D(x, y, z, perlinNoise3D, 2.5f, 0.5f, 2.0f, 5u), 0.20786393f);
    expectClose(fractalNoiseMul3D(x, y, z, perlinNoise3D, 3, 0.5f, 2.0f, 1.0f, 5u), 0.073192909f);
}

TEST(FractalNoiseTest, OctaveWeightsAndDivisor)
{
    const float x = 1.3f, y = 2.2f, z = 0.4f;
    // The three octaves as the sum should sample them: with a lacunarity of 3 the coordinates are
    // scaled by 1, 3 and 9, all with the same seed.
    const float a = perlinNoise3D(x, y, z, 5u);
    const float b = perlinNoise3D(x * 3.0f, y * 3.0f, z * 3.0f, 5u);
    const float c = perlinNoise3D(x * 9.0f, y * 9.0f, z * 9.0f, 5u);

    struct Case
    {
        float octaves;
        float expected;
    };
    // The divisor is 1 plus the weights used: 1 + 1 + 0.5 + 0.25 = 2.75 for three octaves. The
    // fractional octave carries its fraction in both places; at 2.25 the third has weight 0.25 *
    // 0.25 = 0.0625 in the sum and in the divisor.
    const Case cases[] = {
        {1.0f, a / 2.0f}, // the divisor starts at 1
        {1.0005f, a / 2.0f}, // a fraction up to 0.001 adds nothing
        {0.0f, a / 2.0f}, // at least one octave
        {-3.0f, a / 2.0f},
        {0.5f, (a + 0.5f * 0.5f * b) / (2.0f + 0.5f * 0.5f)}, // one octave plus half of the next
        {3.0f, (a + 0.5f * b + 0.25f * c) / 2.75f},
        {2.25f, (a + 0.5f * b + 0.25f * 0.25f * c) / (2.5f + 0.0625f)},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(testing::Message() << "octaves " << t.octaves);
        expectClose(
            fractalNoiseAdd3D(x, y, z, perlinNoise3D, t.octaves, 0.5f, 3.0f, 5u), t.expected);
    }
}

TEST(FractalNoiseTest, EveryCoordinateIsScaledByTheLacunarity)
{
    // With the coordinates echoed back, octave n contributes increment^n * lacunarity^n * p.
    // Three octaves, increment 0.5, lacunarity 2: (p + p + p) / 2.75; a 0.5 fraction adds
    // 0.5 * 0.125 * 8 p to the sum and 0.0625 to the divisor.
    struct Case
    {
        float octaves;
        float factor;
    };
    // Increment times lacunarity is 1, so every whole octave contributes the same amount. If z
    // were left unscaled, the three-octave 3D sum would be (33 + 175) / 2.75, about 75.6, instead
    // of 333 / 2.75, about 121.1.
    const Case cases[] = {{3.0f, 3.0f / 2.75f}, {3.5f, 3.5f / 2.8125f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "octaves " << c.octaves);
        expectClose(fractalNoiseAdd1D(1.0f, echo1D, c.octaves, 0.5f, 2.0f, 0u), c.factor);
        expectClose(
            fractalNoiseAdd2D(1.0f, 1.0f, echo2D, c.octaves, 0.5f, 2.0f, 0u), 11.0f * c.factor);
        expectClose(fractalNoiseAdd3D(1.0f, 1.0f, 1.0f, echo3D, c.octaves, 0.5f, 2.0f, 0u),
            111.0f * c.factor);
        expectClose(fractalNoiseAdd4D(1.0f, 1.0f, 1.0f, 1.0f, echo4D, c.octaves, 0.5f, 2.0f, 0u),
            1111.0f * c.factor);
        // Negative values count positively in the turbulence sum.
        expectClose(fractalNoiseAddAbs1D(-1.0f, echo1D, c.octaves, 0.5f, 2.0f, 0u), c.factor);
        expectClose(
            fractalNoiseAddAbs4D(-1.0f, -1.0f, -1.0f, -1.0f, echo4D, c.octaves, 0.5f, 2.0f, 0u),
            1111.0f * c.factor);
    }
    // The absolute value is taken per octave: the echoes -11, -22 and -44 count as 11, 22 and 44
    // before weighting.
    expectClose(
        fractalNoiseAddAbs2D(-1.0f, -1.0f, echo2D, 3.0f, 0.5f, 2.0f, 0u), 11.0f * 3.0f / 2.75f);
    expectClose(fractalNoiseAddAbs3D(-1.0f, -1.0f, -1.0f, echo3D, 3.0f, 0.5f, 2.0f, 0u),
        111.0f * 3.0f / 2.75f);
}

TEST(FractalNoiseTest, ProductOfOctaves)
{
    // Echoed coordinates 1, 2, 4 with offset 1 and amplitudes 1, 0.5, 0.25: 2 * 1.5 * 1.25.
    expectClose(fractalNoiseMul1D(1.0f, echo1D, 3, 0.5f, 2.0f, 1.0f, 0u), 3.75f);
    // Each factor is (noise + offset) times the octave's amplitude. Here x echoes 0.1, 0.2 and
    // 0.4, and y adds nothing.
    expectClose(fractalNoiseMul2D(0.1f, 0.0f, echo2D, 3, 0.5f, 2.0f, 1.0f, 0u),
        1.1f * (1.2f * 0.5f) * (1.4f * 0.25f));
    // Only w is non-zero, and 1000 * 0.001 echoes as 1 and then 2, so the product fails to reach 3
    // if w is not scaled.
    expectClose(fractalNoiseMul4D(0.0f, 0.0f, 0.0f, 0.001f, echo4D, 2, 0.5f, 2.0f, 1.0f, 0u),
        2.0f * (3.0f * 0.5f));

    // Zero or one octave: the noise plus the offset.
    const float n = perlinNoise3D(1.3f, 2.2f, 0.4f, 5u);
    // Counts below one behave like a single octave, so the result is never an empty product.
    for (int octaves : {-2, 0, 1})
        expectClose(
            fractalNoiseMul3D(1.3f, 2.2f, 0.4f, perlinNoise3D, octaves, 0.5f, 2.0f, 0.25f, 5u),
            n + 0.25f);
}

TEST(LatticeNoiseTest, CoordinatesBeyondTheIntRangeAreHandled)
{
    // Such coordinates have no meaningful cell; they must not turn into undefined conversions.
    for (float c : {3e9f, -3e9f, 1e30f, INFINITY, std::nanf("")}) {
        // The results are dropped because no particular value is promised; the test is that the
        // calls return. In C++, converting a float to an int that cannot hold it is undefined, and
        // that includes infinity, NaN and 3e9, which is above 2147483647.
        randomNoise2D(c, 0.5f, 1u);
        randomNoiseFiltered4D(0.5f, c, 0.5f, 0.5f, 1u);
        perlinNoise1D(c, 1u);
        perlinNoise3D(0.5f, 0.5f, c, 1u);
        simplexNoise2D(c, c, 1u);
        simplexNoise4D(c, 0.5f, 0.5f, c, 1u);
    }
    SUCCEED();
}
