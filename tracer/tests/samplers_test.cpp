#include "samplers.h"
#include "sampletables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace LTTracer;

namespace {

constexpr float Tolerance = 1e-6f;

// Distance on the unit torus: each coordinate difference counts as min(|d|, 1 - |d|).
double torusDistance(const float *a, const float *b, int dimensions)
{
    double sum = 0.0;
    for (int k = 0; k < dimensions; ++k) {
        double d = std::fabs(double(a[k]) - double(b[k]));
        d = std::min(d, 1.0 - d);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// The smallest ratio, over entries n >= 1, of the distance of entry n from the nearest earlier
// entry to the spacing required of it; the property holds when this is at least 1.
template<typename Required>
double tightestSpacing(const float *table, int size, int dimensions, Required required)
{
    double worst = 1e30;
    for (int n = 1; n < size; ++n) {
        double nearest = 1e30;
        for (int j = 0; j < n; ++j)
            nearest = std::min(
                nearest, torusDistance(table + n * dimensions, table + j * dimensions, dimensions));
        worst = std::min(worst, nearest / required(n));
    }
    return worst;
}

} // namespace

// The fixed start of each sequence, read through the plain readers.
TEST(SampleTablesTest, FirstEntriesAreTheFixedOnes)
{
    const float first1D[8]
        = {0.01114f, 0.4825f, 0.2328f, 0.3737f, 0.72622f, 0.88272f, 0.58617f, 0.14838f};
    float out1D[8];
    Sampler1D::getSamples(out1D, 0, 7);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out1D[i], first1D[i]) << "1D entry " << i;

    const float first2D[4][2]
        = {{0.88639f, 0.27529f}, {0.38848f, 0.31989f}, {0.68175f, 0.84818f}, {0.00265f, 0.96494f}};
    float out2D[4][2];
    Sampler2D::getSamples(out2D, 0, 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out2D[i][0], first2D[i][0]) << "2D entry " << i;
        EXPECT_EQ(out2D[i][1], first2D[i][1]) << "2D entry " << i;
    }

    const float first3D[5][3] = {{0.03314f, 0.52852f, 0.64812f}, {0.65685f, 0.05246f, 0.00299f},
        {0.81213f, 0.99194f, 0.49913f}, {0.21744f, 0.92474f, 0.83343f},
        {0.98337f, 0.86526f, 0.68349f}};
    VAZevir::Point out3D[5];
    Sampler3D::getSamples(out3D, 0, 3);
    Sampler3D::getSamples(out3D + 4, 511, 511);
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out3D[i][k], first3D[i][k]) << "3D entry " << (i < 4 ? i : 511);
    }
}

TEST(SampleTablesTest, EveryValueLiesInTheUnitRange)
{
    const auto inRange = [](float v) { return v >= 0.0f && v < 1.0f; };
    for (int i = 0; i < SampleTable1DSize; ++i)
        EXPECT_TRUE(inRange(bc_sample_tab_1d[i])) << i;
    for (int i = 0; i < SampleTable2DSize; ++i)
        EXPECT_TRUE(inRange(bc_sample_tab_2d[i][0]) && inRange(bc_sample_tab_2d[i][1])) << i;
    for (int i = 0; i < SampleTable3DSize; ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(inRange(bc_sample_tab_3d[i][k])) << i;
    }
}

// Entry n keeps 0.32 / n (1D), 0.49 / sqrt(n) and from entry 6 on 0.66 / sqrt(n) (2D), and
// 0.52 / cbrt(n) (3D) from every earlier entry, on the torus.
TEST(SampleTablesTest, EachEntryKeepsItsSpacingFromAllEarlierOnes)
{
    EXPECT_GE(
        tightestSpacing(bc_sample_tab_1d, SampleTable1DSize, 1, [](int n) { return 0.32 / n; }),
        1.0);
    EXPECT_GE(tightestSpacing(&bc_sample_tab_2d[0][0], SampleTable2DSize, 2,
                  [](int n) { return (n >= 6 ? 0.66 : 0.49) / std::sqrt(double(n)); }),
        1.0);
    EXPECT_GE(tightestSpacing(&bc_sample_tab_3d[0][0], SampleTable3DSize, 3,
                  [](int n) { return 0.52 / std::cbrt(double(n)); }),
        1.0);
}

// One entry e, with and without an offset: table[e mod K] + offset, further shifted by
// table[(e div K) mod K] when e >= K, wrapped into [0, 1).
TEST(SamplersTest, SingleEntriesWrapAndShift)
{
    struct Case
    {
        int entry;
        float offset;
        float expected;
    };
    const Case cases1D[] = {
        {0, 0.0f, 0.01114f}, // table[0] unchanged
        {3, 0.0f, 0.3737f}, {5, 0.5f, 0.38272f}, // 0.88272 + 0.5 = 1.38272 -> 0.38272
        {515, 0.0f, 0.3737f + 0.4825f}, // table[3] + table[1] = 0.8562
        {1541, 0.1f, 0.35642f}, // 3 * 512 + 5: 0.88272 + (0.1 + table[3] = 0.4737) = 1.35642
    };
    for (const Case &c : cases1D) {
        float out = -1.0f;
        if (c.offset == 0.0f && c.entry < SampleTable1DSize)
            Sampler1D::getSamples(&out, c.entry, c.entry);
        else
            Sampler1D::getSamples(&out, c.entry, c.entry, c.offset);
        EXPECT_NEAR(out, c.expected, Tolerance) << "entry " << c.entry;
    }

    // The plain reader wraps without shifting.
    float plain = -1.0f;
    Sampler1D::getSamples(&plain, 515, 515);
    EXPECT_EQ(plain, 0.3737f);

    struct Case2D
    {
        int entry;
        float ox, oy;
        float x, y;
    };
    const Case2D cases2D[] = {
        {0, 0.0f, 0.0f, 0.88639f, 0.27529f},
        // table[0] + table[1]: (0.88639 + 0.38848 - 1, 0.27529 + 0.31989)
        {2048, 0.0f, 0.0f, 0.27487f, 0.59518f},
        // table[2] + (0.25, 0.5): (0.93175, 1.34818 - 1)
        {2, 0.25f, 0.5f, 0.93175f, 0.34818f},
        // 2 * 2048 + 3: table[3] + (0.5, 0.5) + table[2] = (0.00265 + 1.18175 - 1,
        // 0.96494 + 1.34818 - 2): the shift is wrapped first, (0.18175, 0.34818), then the sum.
        {4099, 0.5f, 0.5f, 0.1844f, 0.31312f},
    };
    for (const Case2D &c : cases2D) {
        float out[1][2] = {{-1.0f, -1.0f}};
        Sampler2D::getSamples(out, c.entry, c.entry, c.ox, c.oy);
        EXPECT_NEAR(out[0][0], c.x, Tolerance) << "entry " << c.entry;
        EXPECT_NEAR(out[0][1], c.y, Tolerance) << "entry " << c.entry;
    }

    // 3D, entry 513: table[1] shifted by table[1], (0.65685, 0.05246, 0.00299) * 2 wrapped.
    VAZevir::Point point;
    Sampler3D::getSamples(&point, 513, 513, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(point.x(), 0.3137f, Tolerance);
    EXPECT_NEAR(point.y(), 0.10492f, Tolerance);
    EXPECT_NEAR(point.z(), 0.00598f, Tolerance);
    Sampler3D::getSamples(&point, 514, 514);
    EXPECT_EQ(point.x(), 0.81213f);
    EXPECT_EQ(point.z(), 0.49913f);
}

// A run that starts inside the table and crosses its end adds table[1] to the shift at every
// crossing: the second pass is shifted by table[1], the third by twice table[1].
TEST(SamplersTest, LongRunsShiftEachFurtherPass)
{
    std::vector<float> run(3 * SampleTable1DSize, -1.0f);
    Sampler1D::getSamples(run.data(), 0, 3 * SampleTable1DSize - 1, 0.0f);
    const float shifts[3] = {0.0f, 0.4825f, 0.965f}; // 0, table[1], 2 * table[1] (below 1)
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < SampleTable1DSize; ++i) {
            float expected = bc_sample_tab_1d[i] + shifts[pass];
            if (expected >= 1.0f)
                expected -= 1.0f;
            ASSERT_NEAR(run[std::size_t(pass * SampleTable1DSize + i)], expected, Tolerance)
                << "pass " << pass << " entry " << i;
        }
    }

    // 2D run 2046..2049 with offset (0.5, 0.25): the last two entries shifted by the offset, then
    // entries 0 and 1 shifted by the offset plus table[1] = (0.88848, 0.56989):
    //   (0.88639 + 0.88848 - 1, 0.27529 + 0.56989) = (0.77487, 0.84518)
    //   (0.38848 + 0.88848 - 1, 0.31989 + 0.56989) = (0.27696, 0.88978)
    float out[4][2];
    Sampler2D::getSamples(out, 2046, 2049, 0.5f, 0.25f);
    for (int i = 0; i < 2; ++i) {
        float x = bc_sample_tab_2d[2046 + i][0] + 0.5f;
        float y = bc_sample_tab_2d[2046 + i][1] + 0.25f;
        EXPECT_NEAR(out[i][0], x >= 1.0f ? x - 1.0f : x, Tolerance);
        EXPECT_NEAR(out[i][1], y >= 1.0f ? y - 1.0f : y, Tolerance);
    }
    EXPECT_NEAR(out[2][0], 0.77487f, Tolerance);
    EXPECT_NEAR(out[2][1], 0.84518f, Tolerance);
    EXPECT_NEAR(out[3][0], 0.27696f, Tolerance);
    EXPECT_NEAR(out[3][1], 0.88978f, Tolerance);
}

TEST(SamplersTest, ShiftedValuesNeverReachOne)
{
    // table[0].x + (1 - table[0].x) is exactly 1 and must come out as 0.
    float out[1][2];
    Sampler2D::getSamples(out, 0, 0, 1.0f - 0.88639f, 0.0f);
    EXPECT_EQ(out[0][0], 0.0f);

    // Offsets just below 1 over several passes of every table.
    const float high = 0.99999994f;
    std::vector<float> values1D(2 * SampleTable1DSize);
    Sampler1D::getSamples(values1D.data(), 0, int(values1D.size()) - 1, high);
    for (float v : values1D)
        ASSERT_TRUE(v >= 0.0f && v < 1.0f) << v;

    std::vector<float> values2D(2 * 2 * SampleTable2DSize);
    Sampler2D::getSamples(
        reinterpret_cast<float(*)[2]>(values2D.data()), 0, 2 * SampleTable2DSize - 1, high, high);
    for (float v : values2D)
        ASSERT_TRUE(v >= 0.0f && v < 1.0f) << v;

    std::vector<VAZevir::Point> values3D(2 * SampleTable3DSize);
    Sampler3D::getSamples(values3D.data(), 0, int(values3D.size()) - 1, high, high, high);
    for (const VAZevir::Point &p : values3D) {
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(p[k] >= 0.0f && p[k] < 1.0f) << p[k];
    }
}

TEST(SamplersTest, EmptyRunsWriteNothing)
{
    float out1D[2] = {-1.0f, -1.0f};
    Sampler1D::getSamples(out1D, 5, 4);
    Sampler1D::getSamples(out1D, 600, 599, 0.5f);
    EXPECT_EQ(out1D[0], -1.0f);

    float out2D[1][2] = {{-1.0f, -1.0f}};
    Sampler2D::getSamples(out2D, 1, 0);
    Sampler2D::getSamples(out2D, 3000, 10, 0.5f, 0.5f);
    EXPECT_EQ(out2D[0][0], -1.0f);
    EXPECT_EQ(out2D[0][1], -1.0f);

    VAZevir::Point out3D(-1.0f, -1.0f, -1.0f);
    Sampler3D::getSamples(&out3D, 2, 1);
    Sampler3D::getSamples(&out3D, 2, 1, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(out3D.x(), -1.0f);

    // A run writes exactly last - first + 1 elements.
    float bounded[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    Sampler1D::getSamples(bounded, 510, 511, 0.25f);
    EXPECT_NE(bounded[1], -1.0f);
    EXPECT_EQ(bounded[2], -1.0f);
}
