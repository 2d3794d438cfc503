/*
 * Holds the cell noise functions to an independent search that visits a whole block of cells and
 * keeps the two smallest distances. The helpers rebuild each cell's feature point from its hash
 * and the random draws, and the tests turn the distances found into the expected noise by the same
 * offsets and factors the functions apply. Other tests cover fixed reference values, the periods
 * of seed and coordinates, continuity at cell borders and non-finite input. Many comparisons are
 * exact, so a change in hashing, in the draws or in the order of float operations shows up here.
 */
#include "ltu_cellnoise.h"
#include "ltu_noise.h"
#include "ltu_random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VAZevir;

namespace {

// Feature points written out from their definition: cell (cx, cy[, cz]) holds the point
// (cx + draw(h), cy + draw(h + 1)[, cz + draw(h + 2)]).
unsigned int cellHash(int cx, int cy, unsigned int seed)
{
    // The casts come before the products so that negative cells and large results wrap modulo
    // 2^32; the same products in int could overflow, which is undefined.
    return static_cast<unsigned int>(cx) * 702395077u + static_cast<unsigned int>(cy) * 915488749u
        + seed;
}

unsigned int cellHash(int cx, int cy, int cz, unsigned int seed)
{
    // Cell z 0 adds nothing, so a 3D cell there has the hash of the 2D cell (cx, cy), and 2D and
    // 3D voronoi values can agree, as they do in the reference table.
    return cellHash(cx, cy, seed) + static_cast<unsigned int>(cz) * 2120969693u;
}

// The two smallest distances seen so far and the hash of the cell that gave the smallest. f1 <= f2
// holds after each add; the start values only have to exceed any distance within the searched
// block.
struct Nearest
{
    float f1 = 1000000.0f;
    float f2 = 1000000.0f;
    unsigned int id = 0;

    void add(float d, unsigned int h)
    {
        // The old nearest moves down to f2 before it is overwritten. Distances 0.5, 0.2, 0.3 give
        // f1 0.5, then f1 0.2 with f2 0.5, then f2 0.3. On a tie with f1 the first cell keeps the
        // id and the tied distance goes to f2.
        if (d < f1) {
            f2 = f1;
            f1 = d;
            id = h;
        } else if (d < f2) {
            f2 = d;
        }
    }
};

// Exhaustive F1/F2 over the block of cells within `reach` of the sample's cell.
Nearest bruteForce2D(float x, float y, unsigned int hashSeed, bool manhattan, int reach)
{
    // floor, not a bare cast, which would round toward zero: x = -0.5 belongs to cell -1, while
    // the cast alone gives 0.
    const int cx = static_cast<int>(std::floor(x));
    const int cy = static_cast<int>(std::floor(y));
    Nearest result;
    for (int i = cx - reach; i <= cx + reach; ++i) {
        for (int j = cy - reach; j <= cy + reach; ++j) {
            const unsigned int h = cellHash(i, j, hashSeed);
            // Cell plus draw first, then minus the sample: the tests compare with EXPECT_EQ, so
            // regrouping this sum could change the last bits and break them.
            const float dx = static_cast<float>(i) + UniformRandomGen::get(h) - x;
            const float dy = static_cast<float>(j) + UniformRandomGen::get(h + 1) - y;
            // The Euclidean distance stays squared, without a root, and the expected values are
            // built from that square.
            result.add(manhattan ? std::fabs(dx) + std::fabs(dy) : dx * dx + dy * dy, h);
        }
    }
    return result;
}

Nearest bruteForce3D(float x, float y, float z, unsigned int hashSeed, bool manhattan, int reach)
{
    const int cx = static_cast<int>(std::floor(x));
    const int cy = static_cast<int>(std::floor(y));
    const int cz = static_cast<int>(std::floor(z));
    Nearest result;
    // Visits (2 * reach + 1)^3 cells: 343 for reach 3 and 729 for reach 4.
    for (int i = cx - reach; i <= cx + reach; ++i) {
        for (int j = cy - reach; j <= cy + reach; ++j) {
            for (int k = cz - reach; k <= cz + reach; ++k) {
                const unsigned int h = cellHash(i, j, k, hashSeed);
                const float dx = static_cast<float>(i) + UniformRandomGen::get(h) - x;
                const float dy = static_cast<float>(j) + UniformRandomGen::get(h + 1) - y;
                const float dz = static_cast<float>(k) + UniformRandomGen::get(h + 2) - z;
                result.add(manhattan ? std::fabs(dx) + std::fabs(dy) + std::fabs(dz)
                                     : dx * dx + dy * dy + dz * dz,
                    h);
            }
        }
    }
    return result;
}

// Sample points scattered over a few cells, negative ones included, from a fixed generator.
template<typename Visit>
void forSamples(int count, Visit visit)
{
    UniformRandomGen gen(31u, 8.0f, -4.0f);
    for (int n = 0; n < count; ++n) {
        // Three separate statements fix the order of the draws; as arguments of one call their
        // order would be unspecified. z is drawn even for visitors that ignore it, so sample n is
        // the same point for 2D and 3D tests.
        const float x = gen.get();
        const float y = gen.get();
        const float z = gen.get();
        visit(x, y, z);
    }
}

} // namespace

TEST(CellNoiseTest, ReferenceValuesAtSeedFive)
{
    struct Case
    {
        const char *name;
        NoiseFunction2D noise2D;
        NoiseFunction3D noise3D;
        float expected2D;
        float expected3D;
    };
    // The F1 and F2 rows carry different offsets, so F2 may be the lower value: worley 2D gives
    // -0.34298 + 0.4 = 0.05702 for F1 and -0.36123 + 0.6 = 0.23877 for F2, and the distances are
    // still in order.
    const Case cases[] = {
        {"worley F1", worleyF1Noise2D, worleyF1Noise3D, -0.34298369f, -0.16823308f},
        {"worley F2", worleyF2Noise2D, worleyF2Noise3D, -0.36123103f, -0.3243075f},
        {"manhattan F1", manhattanF1Noise2D, manhattanF1Noise3D, -0.3624298f, 0.011009037f},
        {"manhattan F2", manhattanF2Noise2D, manhattanF2Noise3D, -0.49702048f, -0.30486548f},
        {"voronoi", voronoiNoise2D, voronoiNoise3D, -0.049853325f, -0.049853325f},
        {"voronoi F1F2", voronoiF1F2Noise2D, voronoiF1F2Noise3D, 0.84016895f, 0.65816736f},
        {"voronoi cracks", voronoiCracksNoise2D, voronoiCracksNoise3D, 0.5f, 0.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.noise2D(0.3f, 0.7f, 5u), c.expected2D, 1e-6f);
        EXPECT_NEAR(c.noise3D(0.3f, 0.7f, 1.1f, 5u), c.expected3D, 1e-6f);
    }
}

TEST(CellNoiseTest, ZeroDistanceAtAFeaturePoint)
{
    const int cells[][3] = {{0, 0, 0}, {3, -2, 5}, {-7, -1, -4}, {120, 44, -300}};
    for (unsigned int seed : {0u, 5u, 123456u}) {
        for (const auto &cell : cells) {
            SCOPED_TRACE(
                testing::Message() << "seed " << seed << " cell " << cell[0] << ", " << cell[1]);
            const unsigned int h2 = cellHash(cell[0], cell[1], seed);
            // Places the sample on the cell's own feature point by the same float sum that defines
            // it, so the nearest distance is exactly 0 and only the offset is left, -0.4 for
            // worley and -0.7 for manhattan. The cells 120 and -300 check that larger coordinates
            // leave no rounding remainder.
            const float x = static_cast<float>(cell[0]) + UniformRandomGen::get(h2);
            const float y = static_cast<float>(cell[1]) + UniformRandomGen::get(h2 + 1);
            EXPECT_EQ(worleyF1Noise2D(x, y, seed), -0.4f);
            EXPECT_EQ(manhattanF1Noise2D(x, y, seed), -0.7f);

            const unsigned int h3 = cellHash(cell[0], cell[1], cell[2], seed);
            const float px = static_cast<float>(cell[0]) + UniformRandomGen::get(h3);
            const float py = static_cast<float>(cell[1]) + UniformRandomGen::get(h3 + 1);
            const float pz = static_cast<float>(cell[2]) + UniformRandomGen::get(h3 + 2);
            EXPECT_EQ(worleyF1Noise3D(px, py, pz, seed), -0.4f);
            EXPECT_EQ(manhattanF1Noise3D(px, py, pz, seed), -0.7f);
        }
    }
}

TEST(CellNoiseTest, VoronoiValueBelongsToTheNearestPointsCell)
{
    // The voronoi functions hash seed x 32; around a feature point the value is the draw that
    // placed that point along x, minus 0.5.
    const unsigned int seed = 9u;
    const int cells[][3] = {{0, 0, 0}, {2, -3, 1}, {-5, 4, -2}};
    for (const auto &cell : cells) {
        const unsigned int h2 = cellHash(cell[0], cell[1], seed * 32u);
        const float x = static_cast<float>(cell[0]) + UniformRandomGen::get(h2);
        const float y = static_cast<float>(cell[1]) + UniformRandomGen::get(h2 + 1);
        const float expected2D = UniformRandomGen::get(h2) - 0.5f;
        EXPECT_EQ(voronoiNoise2D(x, y, seed), expected2D);
        // The value is constant over the region nearest to one point, so a step of 0.01 on each
        // axis (squared distance 0.0002) must return the identical number, not merely a close one.
        EXPECT_EQ(voronoiNoise2D(x + 0.01f, y - 0.01f, seed), expected2D);

        const unsigned int h3 = cellHash(cell[0], cell[1], cell[2], seed * 32u);
        const float px = static_cast<float>(cell[0]) + UniformRandomGen::get(h3);
        const float py = static_cast<float>(cell[1]) + UniformRandomGen::get(h3 + 1);
        const float pz = static_cast<float>(cell[2]) + UniformRandomGen::get(h3 + 2);
        EXPECT_EQ(
            voronoiNoise3D(px - 0.01f, py, pz + 0.01f, seed), UniformRandomGen::get(h3) - 0.5f);
    }
}

TEST(CellNoiseTest, TwoDimensionalSearchEqualsTheFullThreeByThreeBlock)
{
    forSamples(400, [](float x, float y, float) {
        SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
        // Reach 1 is part of the expectation: the second nearest point in the 3x3 block can be
        // more than 1 away, and a wider block might then hold a closer one that the functions are
        // not expected to find.
        const Nearest euclidean = bruteForce2D(x, y, 5u, false, 1);
        EXPECT_EQ(worleyF1Noise2D(x, y, 5u), euclidean.f1 - 0.4f);
        EXPECT_EQ(worleyF2Noise2D(x, y, 5u), euclidean.f2 - 0.6f);

        const Nearest manhattan = bruteForce2D(x, y, 5u, true, 1);
        EXPECT_EQ(manhattanF1Noise2D(x, y, 5u), manhattan.f1 - 0.7f);
        EXPECT_EQ(manhattanF2Noise2D(x, y, 5u), manhattan.f2 - 1.1f);

        const Nearest voronoi = bruteForce2D(x, y, 5u * 32u, false, 1);
        EXPECT_EQ(voronoiNoise2D(x, y, 5u), UniformRandomGen::get(voronoi.id) - 0.5f);
        EXPECT_EQ(voronoiF1F2Noise2D(x, y, 5u), (voronoi.f2 - voronoi.f1) * 2.0f - 0.5f);
        // The test is strict and relative, on squared distances: with f1 = 0.2 the limit is 0.22,
        // so f2 = 0.25 gives 0.5 and f2 = 0.21 gives -0.5.
        EXPECT_EQ(voronoiCracksNoise2D(x, y, 5u), voronoi.f2 > 1.1f * voronoi.f1 ? 0.5f : -0.5f);
    });
}

TEST(CellNoiseTest, ThreeDimensionalSearchFindsTheNearestPoints)
{
    // Worley and manhattan look at most three shells out (the 7x7x7 block); the voronoi search
    // goes on while shells are productive, so a 9x9x9 block covers it.
    forSamples(150, [](float x, float y, float z) {
        SCOPED_TRACE(testing::Message() << "at " << x << ", " << y << ", " << z);
        const Nearest euclidean = bruteForce3D(x, y, z, 5u, false, 3);
        EXPECT_EQ(worleyF1Noise3D(x, y, z, 5u), euclidean.f1 - 0.4f);
        EXPECT_EQ(worleyF2Noise3D(x, y, z, 5u), euclidean.f2 - 0.6f);

        const Nearest manhattan = bruteForce3D(x, y, z, 5u, true, 3);
        EXPECT_EQ(manhattanF1Noise3D(x, y, z, 5u), manhattan.f1 - 0.7f);
        EXPECT_EQ(manhattanF2Noise3D(x, y, z, 5u), manhattan.f2 - 1.1f);

        const Nearest voronoi = bruteForce3D(x, y, z, 5u * 32u, false, 4);
        EXPECT_EQ(voronoiNoise3D(x, y, z, 5u), UniformRandomGen::get(voronoi.id) - 0.5f);
        EXPECT_EQ(voronoiF1F2Noise3D(x, y, z, 5u), (voronoi.f2 - voronoi.f1) * 2.0f - 0.5f);
        EXPECT_EQ(voronoiCracksNoise3D(x, y, z, 5u), voronoi.f2 > 1.1f * voronoi.f1 ? 0.5f : -0.5f);
    });
}

TEST(CellNoiseTest, SeedsMatterOnlyThroughTheLowHashBits)
{
    const unsigned int a = 77u;
    // The seed is added into the hash, so adding 2^23 leaves the low 23 bits, and with them the
    // draws, unchanged. For the voronoi functions a step of 2^18 does the same, since 2^18 * 32 =
    // 2^23.
    const unsigned int worleyPeriod = 1u << 23;
    const unsigned int voronoiPeriod = 1u << 18; // the voronoi functions hash seed x 32
    for (NoiseFunction2D noise :
        {worleyF1Noise2D, worleyF2Noise2D, manhattanF1Noise2D, manhattanF2Noise2D})
        EXPECT_EQ(noise(1.3f, -2.6f, a), noise(1.3f, -2.6f, a + worleyPeriod));
    for (NoiseFunction3D noise :
        {worleyF1Noise3D, worleyF2Noise3D, manhattanF1Noise3D, manhattanF2Noise3D})
        EXPECT_EQ(noise(1.3f, -2.6f, 0.2f, a), noise(1.3f, -2.6f, 0.2f, a + worleyPeriod));
    for (NoiseFunction2D noise : {voronoiNoise2D, voronoiF1F2Noise2D, voronoiCracksNoise2D})
        EXPECT_EQ(noise(1.3f, -2.6f, a), noise(1.3f, -2.6f, a + voronoiPeriod));
    for (NoiseFunction3D noise : {voronoiNoise3D, voronoiF1F2Noise3D, voronoiCracksNoise3D})
        EXPECT_EQ(noise(1.3f, -2.6f, 0.2f, a), noise(1.3f, -2.6f, 0.2f, a + voronoiPeriod));

    // Guards the equalities above from passing for a noise that ignores its seed.
    EXPECT_NE(worleyF1Noise2D(1.3f, -2.6f, a), worleyF1Noise2D(1.3f, -2.6f, a + 1u));
}

TEST(CellNoiseTest, CoordinatesAreReducedModuloTwoToTheThirty)
{
    // 2^30, 2^31 and far beyond the int range all reduce to 0.
    const float wraps[] = {1073741824.0f, -1073741824.0f, 2147483648.0f, 1e12f * 1073741824.0f};
    for (float wrap : wraps) {
        SCOPED_TRACE(testing::Message() << "coordinate " << wrap);
        EXPECT_EQ(worleyF1Noise2D(wrap, 0.7f, 5u), worleyF1Noise2D(0.0f, 0.7f, 5u));
        EXPECT_EQ(manhattanF2Noise2D(0.3f, wrap, 5u), manhattanF2Noise2D(0.3f, 0.0f, 5u));
        EXPECT_EQ(voronoiNoise3D(0.3f, 0.7f, wrap, 5u), voronoiNoise3D(0.3f, 0.7f, 0.0f, 5u));
        EXPECT_EQ(worleyF2Noise3D(wrap, wrap, 1.1f, 5u), worleyF2Noise3D(0.0f, 0.0f, 1.1f, 5u));
    }
}

TEST(CellNoiseTest, ContinuousAcrossExactNegativeIntegers)
{
    // An exact negative integer lies in the cell below with fraction 1.
    const float eps = 1e-4f;
    for (float c : {-1.0f, -2.0f, -17.0f}) {
        SCOPED_TRACE(testing::Message() << "at " << c);
        for (NoiseFunction2D noise :
            {worleyF1Noise2D, worleyF2Noise2D, manhattanF1Noise2D, manhattanF2Noise2D}) {
            const float at = noise(c, 0.45f, 3u);
            // A step of 1e-4 changes a squared distance d*d by about 2 * d * 1e-4, or 0.0002 at d
            // = 1, well under the tolerance; picking the wrong cell at the border would jump much
            // further.
            EXPECT_NEAR(noise(c - eps, 0.45f, 3u), at, 1e-3f);
            EXPECT_NEAR(noise(c + eps, 0.45f, 3u), at, 1e-3f);
        }
        for (NoiseFunction3D noise :
            {worleyF1Noise3D, worleyF2Noise3D, manhattanF1Noise3D, manhattanF2Noise3D}) {
            const float at = noise(0.45f, c, c, 3u);
            // y and z both sit on a cell border and step in opposite directions, so a sample
            // leaves one cell upward while leaving another downward.
            EXPECT_NEAR(noise(0.45f, c - eps, c + eps, 3u), at, 1e-3f);
            EXPECT_NEAR(noise(0.45f, c + eps, c - eps, 3u), at, 1e-3f);
        }
    }
}

TEST(CellNoiseTest, CracksAreATwoValuedMask)
{
    int inside = 0;
    forSamples(300, [&inside](float x, float y, float z) {
        const float crack = voronoiCracksNoise3D(x, y, z, 11u);
        // ASSERT_TRUE returns from the lambda alone, so after a failure the remaining samples
        // still run.
        ASSERT_TRUE(crack == 0.5f || crack == -0.5f) << crack;
        if (crack == 0.5f)
            ++inside;
        // f2 is at least f1, so (f2 - f1) * 2 - 0.5 cannot fall below -0.5.
        EXPECT_GE(voronoiF1F2Noise3D(x, y, z, 11u), -0.5f);
    });
    // Both values occur.
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, 300);
}

TEST(CellNoiseTest, SummedByTheFractalFunctions)
{
    // One octave of a sum is half the noise.
    EXPECT_FLOAT_EQ(fractalNoiseAdd3D(0.3f, 0.7f, 1.1f, worleyF1Noise3D, 1.0f, 0.5f, 2.0f, 5u),
        -0.16823308f / 2.0f);
    EXPECT_FLOAT_EQ(
        fractalNoiseAdd2D(0.3f, 0.7f, voronoiNoise2D, 1.0f, 0.5f, 2.0f, 5u), -0.049853325f / 2.0f);
}

TEST(CellNoiseTest, NonFiniteCoordinatesEndTheSearch)
{
    // NaN distances prune every neighbour; the unbounded voronoi search must still stop.
    const float nan = std::nan("");
    const float inf = INFINITY;
    for (float c : {nan, inf, -inf}) {
        // The results are dropped because only the return matters: a search that did not end would
        // hang the test instead of failing an expectation.
        voronoiNoise3D(c, 0.5f, 0.5f, 1u);
        voronoiF1F2Noise3D(0.5f, c, 0.5f, 1u);
        voronoiCracksNoise2D(c, c, 1u);
        worleyF2Noise3D(0.5f, 0.5f, c, 1u);
        manhattanF1Noise2D(c, 0.5f, 1u);
    }
    SUCCEED();
}
