// The importance samplers: cumulative tables, inverse densities and sample positions, the
// rounding repair of the table's end, zero-weight cells that are never chosen, and black rows
// and grids that sample uniformly.

#include "pdfsampler.h"

#include "ltu_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace LTTracer;

namespace {

const float infinity = std::numeric_limits<float>::infinity();

} // namespace

TEST(PdfSamplerTest, TablesFollowTheWeights)
{
    const struct Case
    {
        const char *name;
        std::vector<float> weights;
        float total;
        std::vector<float> cdf;
        std::vector<float> invPdf;
    } cases[] = {
        // sum 4, mean 2: cdf 0, 1 / 2, 2 (the end is n); invPdf 2 / 1, 2 / 3.
        {"one three", {1, 3}, 4, {0, 0.5f, 2}, {2, 2.0f / 3.0f}},
        // sum 4, mean 1: the zero cells have empty steps and infinite inverse densities.
        {"zeros between", {0, 2, 0, 2}, 4, {0, 0, 2, 2, 4}, {infinity, 0.5f, infinity, 0.5f}},
        // sum 1.3, mean 0.43333331 in single precision: 0.3 / mean = 0.69230777, and adding
        // 1 / mean = 2.3076925 gives 3.0000002, above n = 3; the repair makes it exactly 3.
        {"rounding above n", {0.3f, 1, 0}, 1.3f, {0, 0.69230777f, 3, 3},
            {1.4444443f, 0.43333331f, infinity}},
        // A black row: uniform, cdf 0, 1, 2, 3 and every inverse density 1.
        {"black", {0, 0, 0}, 0, {0, 1, 2, 3}, {1, 1, 1}},
        {"single", {5}, 5, {0, 1}, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        float total = -1.0f;
        const PdfSampler sampler(c.weights.data(), int(c.weights.size()), &total);
        EXPECT_FLOAT_EQ(total, c.total);
        ASSERT_EQ(sampler.count(), int(c.weights.size()));
        for (int i = 0; i <= sampler.count(); ++i)
            EXPECT_FLOAT_EQ(sampler.cdf(i), c.cdf[size_t(i)]) << "cdf " << i;
        for (int i = 0; i < sampler.count(); ++i)
            EXPECT_FLOAT_EQ(sampler.invPdf(i), c.invPdf[size_t(i)]) << "invPdf " << i;
        EXPECT_LE(sampler.cdf(sampler.count() - 1), float(sampler.count()));
    }
}

TEST(PdfSamplerTest, PositionsAreLinearInsideTheChosenCell)
{
    const std::vector<float> oneThree = {1, 3};
    const std::vector<float> zerosBetween = {0, 2, 0, 2};
    const std::vector<float> black = {0, 0, 0};
    const struct Case
    {
        const char *name;
        const std::vector<float> &weights;
        float u;
        float position;
        float invPdf;
    } cases[] = {
        // key 1 lies in cell 1 (cdf 0.5 .. 2): 1 + (1 - 0.5) / 1.5.
        {"one three, middle", oneThree, 0.5f, 1.0f + 0.5f / 1.5f, 2.0f / 3.0f},
        // key 0.2 in cell 0 (cdf 0 .. 0.5): 0.2 / 0.5.
        {"one three, low", oneThree, 0.1f, 0.4f, 2.0f},
        {"one three, zero", oneThree, 0.0f, 0.0f, 2.0f},
        // u = 0 starts the first cell of positive weight, cell 1.
        {"zeros between, zero", zerosBetween, 0.0f, 1.0f, 0.5f},
        // key 2 is the end of cell 1, not the empty cell 2.
        {"zeros between, half", zerosBetween, 0.5f, 2.0f, 0.5f},
        // key 3 in cell 3 (cdf 2 .. 4): 3 + (3 - 2) / 2.
        {"zeros between, three quarters", zerosBetween, 0.75f, 3.5f, 0.5f},
        // Uniform: key 1.5 is position 1.5.
        {"black", black, 0.5f, 1.5f, 1.0f},
        // u = 1 (outside [0, 1)) ends at n.
        {"one three, one", oneThree, 1.0f, 2.0f, 2.0f / 3.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PdfSampler sampler(c.weights.data(), int(c.weights.size()), nullptr);
        float invPdf = -1.0f;
        EXPECT_FLOAT_EQ(sampler.sample(c.u, &invPdf), c.position);
        EXPECT_FLOAT_EQ(invPdf, c.invPdf);
        EXPECT_FLOAT_EQ(sampler.sample(c.u, nullptr), c.position);
    }
}

TEST(PdfSamplerTest, ZeroWeightCellsAreNeverChosen)
{
    const float weights[] = {0, 2, 0, 0, 1, 0};
    const PdfSampler sampler(weights, 6, nullptr);
    for (int k = 0; k <= 1000; ++k) {
        const float u = k == 1000 ? 0.99999994f : float(k) / 1000.0f;
        float invPdf = 0.0f;
        const float position = sampler.sample(u, &invPdf);
        ASSERT_TRUE(std::isfinite(invPdf)) << u;
        // Cell 1 spans 1 .. 2, cell 4 spans 4 .. 5.
        EXPECT_TRUE(
            (position >= 1.0f && position <= 2.0f) || (position >= 4.0f && position <= 5.0f))
            << u << " -> " << position;
        // Inverse density of cell 1: mean 0.5 / 2; of cell 4: 0.5 / 1.
        EXPECT_TRUE(invPdf == 0.25f || invPdf == 0.5f) << u;
    }
}

TEST(PdfSamplerTest, TheChosenCellIsTheFirstWhoseEndReachesTheKeyInRowsShortAndLong)
{
    // Rows short enough to be searched by counting and long enough to be searched by halving,
    // with runs of empty cells (repeated table entries) and distinct weights elsewhere, so that a
    // cell is known by its inverse density. Keys on table entries come from u = cdf(j) / n.
    for (const int n : {6, 63, 64, 65, 200}) {
        SCOPED_TRACE(n);
        std::vector<float> weights(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            weights[std::size_t(i)] = (i % 5 == 2 || i % 7 == 0) ? 0.0f : float(i + 1);
        const PdfSampler sampler(weights.data(), n, nullptr);
        const float fn = float(n);
        std::vector<float> us;
        for (int k = 0; k < 400; ++k)
            us.push_back(float(k) / 400.0f);
        for (int j = 1; j < n; ++j)
            us.push_back(sampler.cdf(j) / fn);
        for (const float u : us) {
            float invPdf = 0.0f;
            sampler.sample(u, &invPdf);
            int cell = -1;
            for (int i = 0; i < n; ++i) {
                if (weights[std::size_t(i)] > 0.0f && sampler.invPdf(i) == invPdf)
                    cell = i;
            }
            ASSERT_GE(cell, 0) << u;
            const float key = u * fn;
            if (key > 0.0f) {
                EXPECT_LT(sampler.cdf(cell), key) << u;
                EXPECT_GE(sampler.cdf(cell + 1), key) << u;
            } else {
                EXPECT_EQ(cell, 1);
            }
        }
    }
}

TEST(PdfSamplerTest, PositionsAreThoseOfCountingTheTableEntriesBelowTheKey)
{
    // The position of every u, against a brute-force search over the whole table: cell j is the
    // number of entries below the key (for key 0: of entries not above 0), within 1 .. n. Rows
    // where many small cells share one unit of the table after a heavy one, rows that start and
    // end with empty cells, long rows, and rows with a negative weight (their table does not
    // ascend). The same float operations on both sides: the positions are equal.
    const struct Case
    {
        const char *name;
        std::vector<float> weights;
    } cases[] = {
        {"heavy first", {1000, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"heavy last", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1000}},
        {"empty ends", {0, 0, 3, 1, 0, 2, 0, 0}},
        {"negative weight", {2, -1, 3, 1}},
        {"negative first", {-0.5f, 2, 2, 1}},
        {"long, mixed",
            [] {
                std::vector<float> w(100);
                for (int i = 0; i < 100; ++i)
                    w[std::size_t(i)] = i % 9 == 4 ? 0.0f : (i % 13 == 0 ? 200.0f : float(i % 4));
                return w;
            }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = int(c.weights.size());
        const PdfSampler sampler(c.weights.data(), n, nullptr);
        const float fn = float(n);
        std::vector<float> us;
        for (int k = 0; k <= 1000; ++k)
            us.push_back(float(k) / 1000.0f);
        for (int j = 0; j <= n; ++j)
            us.push_back(sampler.cdf(j) / fn);
        for (const float u : us) {
            float key = u * fn;
            key = key > 0.0f ? std::min(key, fn) : 0.0f;
            int below = 0;
            for (int i = 0; i <= n; ++i)
                below += key > 0.0f ? (sampler.cdf(i) < key ? 1 : 0)
                                    : (sampler.cdf(i) > 0.0f ? 0 : 1);
            const int j = std::min(std::max(below, 1), n);
            const float high = sampler.cdf(j);
            const float low = sampler.cdf(j - 1);
            const float expected
                = high - low > 0.0f ? float(j) - (high - key) / (high - low) : float(j);
            float invPdf = 0.0f;
            EXPECT_EQ(sampler.sample(u, &invPdf), expected) << u;
            EXPECT_EQ(invPdf, sampler.invPdf(j - 1)) << u;
        }
    }
}

TEST(PdfSamplerTest, DrawsFollowTheWeights)
{
    // Weights 1 and 3: a quarter of the draws fall on cell 0.
    const float weights[] = {1, 3};
    const PdfSampler sampler(weights, 2, nullptr);
    VAZevir::UniformRandomGen gen(11, 1.0f, 0.0f);
    std::vector<float> positions(4000);
    std::vector<float> invPdf(4000);
    EXPECT_EQ(sampler.sample(positions.data(), 4000, gen, invPdf.data()), 4000);
    int inFirst = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        ASSERT_GE(positions[i], 0.0f);
        ASSERT_LE(positions[i], 2.0f);
        const bool first = positions[i] < 1.0f;
        inFirst += first ? 1 : 0;
        EXPECT_FLOAT_EQ(invPdf[i], first ? 2.0f : 2.0f / 3.0f);
    }
    EXPECT_NEAR(inFirst / 4000.0, 0.25, 0.03);
    // Without an inverse-density output the positions are drawn all the same.
    EXPECT_EQ(sampler.sample(positions.data(), 3, gen, nullptr), 3);
}

TEST(PdfSampler2DTest, RowThenColumnWithTheJointInverseDensity)
{
    // Row 0: 1 1; row 1: 0 2. Row sums 2, 2 (marginal cdf 0, 1, 2); mean of all weights 1.
    const float weights[] = {1, 1, 0, 2};
    const PdfSampler2D grid(weights, 2, 2);
    EXPECT_EQ(grid.width(), 2);
    EXPECT_EQ(grid.height(), 2);
    EXPECT_FLOAT_EQ(grid.marginal().cdf(1), 1.0f);
    EXPECT_FLOAT_EQ(grid.row(1).cdf(1), 0.0f);

    const struct Case
    {
        float u1, u2;
        float x, y;
        float invPdf;
    } cases[] = {
        // y = 1.5 (row 1); x: key 1 in cell 1 (cdf 0 .. 2) -> 2 - (2 - 1) / 2 = 1.5; the weight
        // 2 against the mean 1 gives 0.5.
        {0.5f, 0.75f, 1.5f, 1.5f, 0.5f},
        // y = 0.5 (row 0); x = 1, the end of cell 0; weight 1 -> 1.
        {0.5f, 0.25f, 1.0f, 0.5f, 1.0f},
        // u2 = 1 reaches the end of the marginal, 2, held at 2 - 0.001 in row 1.
        {0.0f, 1.0f, 1.0f, 1.999f, 0.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.u1 << ", " << c.u2);
        float x = -1.0f;
        float y = -1.0f;
        float invPdf = -1.0f;
        grid.sample(c.u1, c.u2, x, y, &invPdf);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        EXPECT_FLOAT_EQ(invPdf, c.invPdf);
    }
}

TEST(PdfSampler2DTest, BlackGridSamplesUniformly)
{
    const float weights[6] = {};
    const PdfSampler2D grid(weights, 3, 2);
    const float us[][2] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {0.9f, 0.25f}};
    for (const auto &u : us) {
        float x = -1.0f;
        float y = -1.0f;
        float invPdf = -1.0f;
        grid.sample(u[0], u[1], x, y, &invPdf);
        // Uniform: x = 3 u1, y = 2 u2, every inverse density 1.
        EXPECT_FLOAT_EQ(x, 3.0f * u[0]);
        EXPECT_FLOAT_EQ(y, 2.0f * u[1]);
        EXPECT_FLOAT_EQ(invPdf, 1.0f);
    }
}

TEST(PdfSampler2DTest, RowIndexStaysInsideTheGrid)
{
    // Only the last row carries weight: every draw lands in row 2, never at y = 3.
    const float weights[] = {0, 0, 0, 0, 1, 4};
    const PdfSampler2D grid(weights, 2, 3);
    VAZevir::UniformRandomGen gen(3, 1.0f, 0.0f);
    for (int i = 0; i < 500; ++i) {
        float x = 0.0f;
        float y = 0.0f;
        float invPdf = 0.0f;
        grid.sample(gen.get(), i == 0 ? 1.0f : gen.get(), x, y, &invPdf);
        ASSERT_GE(y, 2.0f);
        ASSERT_LE(y, 3.0f - 0.001f);
        ASSERT_TRUE(std::isfinite(invPdf));
        // Mean of all weights 5 / 6; weights 1 and 4.
        EXPECT_TRUE(
            std::fabs(invPdf - 5.0f / 6.0f) < 1e-5f || std::fabs(invPdf - 5.0f / 24.0f) < 1e-5f)
            << invPdf;
    }
}
