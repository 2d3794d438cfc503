// The diamond-square height generator: grid sizes, corners, repeatable generation, sampling at and
// beyond the border by each interpolation, regeneration on edits, and sampling while the grid is
// regenerated.

#include "proceduraltestsupport.h"
#include "warningcollectingtest.h"

#include "lton_diamondsquare.h"

#include "ltu_params.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using LTOVNodes::DiamondSquare;
using LTOVNodes::DiamondSquareGrid;
using ProceduralTest::ProceduralNodes;
using VAZevir::Point;

namespace {

using DiamondSquareGenerator = ProceduralNodes;

// The surface point is fixed at the origin and the last argument is null, so the results in these
// tests vary only with u, v and the node's parameters.
float sampleAt(const DiamondSquare &node, float u, float v)
{
    const float uv[2] = {u, v};
    return node.getSample(Point(0.0f, 0.0f, 0.0f), uv, nullptr);
}

// Heights are compared exactly, without a tolerance, because equal settings are expected to
// reproduce the same floats. The range is not part of the comparison.
bool sameGrid(const DiamondSquareGrid &a, const DiamondSquareGrid &b)
{
    // The sizes must match first, since the loop below indexes both height arrays with a's size.
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int i = 0; i < a.width * a.height; ++i) {
        if (a.heights[i] != b.heights[i])
            return false;
    }
    return true;
}

} // namespace

TEST_F(DiamondSquareGenerator, RoundsUpToPowersOfTwo)
{
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {16, 16}, {17, 32}, {8191, 8192}};
    for (const auto &c : cases)
        EXPECT_EQ(LTOVNodes::roundUpToPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST_F(DiamondSquareGenerator, GridSizesFollowTheDimension)
{
    // The default dimension 17 gives a 17 x 17 grid with its last index at 16. The corners hold
    // exactly 0 and only the heights between them are displaced.
    DiamondSquare node(1);
    EXPECT_EQ(node.paramContainer()->paramLists().first().name, QStringLiteral("General settings"));
    std::shared_ptr<const DiamondSquareGrid> grid = node.grid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->width, 17);
    EXPECT_EQ(grid->height, 17);
    EXPECT_EQ(node.getIntParam(QStringLiteral("dimension")), 17);
    const int last = 16;
    for (const auto &corner : {std::make_pair(0, 0), std::make_pair(last, 0),
             std::make_pair(0, last), std::make_pair(last, last)})
        EXPECT_EQ(grid->at(corner.first, corner.second), 0.0f);
    // Something was displaced.
    bool displaced = false;
    for (int i = 0; i < 17 * 17; ++i)
        displaced = displaced || grid->heights[i] != 0.0f;
    EXPECT_TRUE(displaced);
    for (const int type : {0, 1, 2}) {
        node.paramContainer()->setListParam(QStringLiteral("samplingtype"), type);
        EXPECT_EQ(sampleAt(node, 0.0f, 0.0f), 0.0f) << type;
    }

    // Dimension 2: a 2 x 2 grid of zeros, range 1, the max cell size raised to the cell size.
    node.setIntParam(QStringLiteral("dimension"), 2);
    // An edit installs a new grid, so the pointer has to be fetched again; the old one would still
    // show 17 x 17.
    grid = node.grid();
    ASSERT_EQ(grid->width, 2);
    ASSERT_EQ(grid->height, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grid->heights[i], 0.0f);
    EXPECT_EQ(grid->range, 1.0f);
    // With two cells across, the cell size is 1 / 2 = 0.5.
    EXPECT_EQ(node.maxCellSize(), 0.5f);
}

TEST_F(DiamondSquareGenerator, OneSeedGivesOneGridAndAnEditRegeneratesAtOnce)
{
    // The constructor arguments differ on purpose: the grid must depend on the parameters alone.
    DiamondSquare first(1);
    DiamondSquare second(2);
    EXPECT_TRUE(sameGrid(*first.grid(), *second.grid()));
    second.paramContainer()->setListParam(QStringLiteral("randomtype"), 1);
    first.paramContainer()->setListParam(QStringLiteral("randomtype"), 1);
    EXPECT_TRUE(sameGrid(*first.grid(), *second.grid()));

    // Holding the old grid keeps its memory in use, so a new grid cannot get the same address and
    // the pointer comparison below is meaningful.
    const std::shared_ptr<const DiamondSquareGrid> before = second.grid();
    second.setIntParam(QStringLiteral("seed"), 2);
    EXPECT_NE(second.grid(), before);
    EXPECT_FALSE(sameGrid(*first.grid(), *second.grid()));
    // The grid read before the edit is still whole.
    EXPECT_TRUE(sameGrid(*first.grid(), *before));
}

TEST_F(DiamondSquareGenerator, SamplesAtAndBeyondTheBorder)
{
    DiamondSquare node(1);
    const std::shared_ptr<const DiamondSquareGrid> grid = node.grid();
    // One cell of the 17 wide grid in u or v, so a coordinate divided by it is a grid position.
    const float cell = 1.0f / 17.0f;
    const int last = 16;

    // Beyond the grid: the border column's value, not interpolated, by every sampling type.
    for (const int type : {0, 1, 2}) {
        node.paramContainer()->setListParam(QStringLiteral("samplingtype"), type);
        // 0.99 * 17 = 16.83 already counts as beyond the grid, while 16.3 in the bilinear case
        // below is still interpolated. In v, 0.5 * 17 = 8.5 is expected to read row 9, not row 8.
        EXPECT_EQ(sampleAt(node, 0.99f, 0.5f), grid->at(last, 9)) << type;
        EXPECT_EQ(sampleAt(node, -0.5f, 0.5f), grid->at(0, 9)) << type;
    }
    // The grid itself does not change with the sampling type.
    EXPECT_EQ(node.grid()->heights[18], grid->heights[18]);

    // Bilinear in the last column reads it twice: the mean of its two rows.
    node.paramContainer()->setListParam(QStringLiteral("samplingtype"), 1);
    const int row = 5;
    // At column 16.3 both horizontal neighbours are column 16, so the fraction 0.3 drops out; at
    // row 5.5, rows 5 and 6 weigh one half each.
    EXPECT_NEAR(sampleAt(node, (last + 0.3f) * cell, (row + 0.5f) * cell),
        0.5f * (node.grid()->at(last, row) + node.grid()->at(last, row + 1)), 1e-4f);

    // Bicubic next to the left border repeats the border heights for the missing neighbour.
    node.paramContainer()->setListParam(QStringLiteral("samplingtype"), 2);
    const std::shared_ptr<const DiamondSquareGrid> g = node.grid();
    // The four heights stand for columns -1, 0, 1 and 2, with column 0 in place of -1. As v lies
    // on row 5 itself, the one-dimensional curve along u is the whole result.
    float line[4] = {g->at(0, row), g->at(0, row), g->at(1, row), g->at(2, row)};
    EXPECT_NEAR(sampleAt(node, 0.4f * cell, row * cell), LTOVNodes::bicubic1d(0.4f, line), 1e-3f);
    // Next to the top border.
    float column[4] = {g->at(row, 0), g->at(row, 0), g->at(row, 1), g->at(row, 2)};
    EXPECT_NEAR(sampleAt(node, row * cell, 0.4f * cell), LTOVNodes::bicubic1d(0.4f, column), 1e-3f);

    // The colour sample is the height as grey.
    float rgb[3] = {-1.0f, -1.0f, -1.0f};
    const float uv[2] = {0.3f, 0.6f};
    // The channels start at -1 so that one left unwritten shows up in the comparisons.
    node.getSample3(Point(0.0f, 0.0f, 0.0f), uv, rgb, nullptr);
    EXPECT_EQ(rgb[0], sampleAt(node, 0.3f, 0.6f));
    EXPECT_EQ(rgb[1], rgb[0]);
    EXPECT_EQ(rgb[2], rgb[0]);
}

TEST_F(DiamondSquareGenerator, SmoothingStaysOutOfGeneration)
{
    DiamondSquare node(1);
    const std::shared_ptr<const DiamondSquareGrid> generated = node.grid();
    node.setFloatParam(QStringLiteral("maxcellsize"), 0.5f);
    EXPECT_TRUE(sameGrid(*generated, *node.grid()));
    // The grid fetched before must keep its unsmoothed heights, so smoothing has to install
    // another grid; changed in place, both sides would compare equal.
    node.smoothHeights();
    EXPECT_FALSE(sameGrid(*generated, *node.grid()));
    EXPECT_EQ(node.grid()->at(0, 0), 0.0f);
}

TEST_F(DiamondSquareGenerator, SamplingWhileTheGridIsRegenerated)
{
    DiamondSquare node(1);
    // Bicubic sampling reads the widest neighbourhood, including the repeated border heights.
    node.paramContainer()->setListParam(QStringLiteral("samplingtype"), 2);
    std::atomic<bool> stop {false};
    std::vector<std::thread> renderers;
    for (int t = 0; t < 2; ++t) {
        // The node and the flag are captured by reference, so the threads must be joined before
        // either goes out of scope; t is copied because the loop changes it.
        renderers.emplace_back([&node, &stop, t]() {
            float sum = 0.0f;
            int i = 0;
            while (!stop.load()) {
                // As 7 and 101 share no factor, u runs through all 101 values from 0 to 1, both
                // borders included.
                const float u = float((i * 7 + t) % 101) / 100.0f;
                sum += sampleAt(node, u, 1.0f - u);
                ++i;
            }
            EXPECT_TRUE(std::isfinite(sum));
        });
    }
    // The size changes on every pass, so a sampler that mixed the width of one grid with the
    // heights of another would read wrong places.
    for (int i = 0; i < 200; ++i) {
        node.setIntParam(QStringLiteral("dimension"), (i % 2) ? 16 : 64);
        node.setIntParam(QStringLiteral("seed"), i + 1);
    }
    // The samplers loop until they see the flag, so joining before setting it would never return.
    stop = true;
    for (std::thread &renderer : renderers)
        renderer.join();
    // The last pass, i = 199, is odd and sets dimension 16, which also gives a grid 17 wide.
    EXPECT_EQ(node.grid()->width, 17);
}

namespace {

class DiamondSquareGrids : public WarningCollectingTest
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }
};

} // namespace

TEST_F(DiamondSquareGrids, AGridThatCannotBeAllocatedLeavesTheOldOneWithAWarning)
{
    DiamondSquare node(1);
    const std::shared_ptr<const DiamondSquareGrid> before = node.grid();
    warnings().clear();
    // This asks for 10,000,000,000 heights, about 40 GB as four-byte floats and more than a 32-bit
    // int can count.
    node.generate(4.0f, 4.0f, 100000, 100000);
    // Comparing pointers shows that the very same grid stayed in place, not an equal copy.
    EXPECT_EQ(node.grid(), before);
    EXPECT_EQ(node.grid()->width, 17);
    // The assertion stops the test here if the count is wrong, so first() is not called on an
    // empty list.
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings().first().contains(QStringLiteral("100000 x 100000"))) << warnings().first().toStdString();
    // Samples still read the old grid.
    EXPECT_EQ(sampleAt(node, 0.0f, 0.0f), 0.0f);
}
