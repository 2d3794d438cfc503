// The pixel filters: the bins each filter splats for hand-placed samples, the reference shares
// of unreached bins, the Mitchell weight function, and the addressing of synthesizePixel.

#include "pixelfilter.h"

#include "ltu_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using LTTracer::BoxFilter;
using LTTracer::BoxNonOverlapFilter;
using LTTracer::Filter;
using LTTracer::MitchellFilter;
using LTTracer::TentFilter;
using VAZevir::Color;

namespace {

void expectColour(const Color &actual, float r, float g, float b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.r, r, tolerance);
    EXPECT_NEAR(actual.g, g, tolerance);
    EXPECT_NEAR(actual.b, b, tolerance);
}

} // namespace

TEST(PixelFilter, ExtentsAndTheFilterOfEachMode)
{
    struct Case
    {
        int mode;
        int extent;
    };
    // Unlisted values fall back to the non-overlapping box.
    const Case cases[] = {{0, 1}, {1, 3}, {2, 3}, {3, 5}, {4, 5}, {7, 1}, {-1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        std::unique_ptr<Filter> filter(LTTracer::createFilter(c.mode));
        EXPECT_EQ(filter->getExtent(), c.extent);
    }
    std::unique_ptr<Filter> box(LTTracer::createFilter(1));
    std::unique_ptr<Filter> tent(LTTracer::createFilter(2));
    EXPECT_NE(dynamic_cast<BoxFilter *>(box.get()), nullptr);
    EXPECT_NE(dynamic_cast<TentFilter *>(tent.get()), nullptr);
    // Mode 3 is Mitchell (c0 = 12 - 3 - 2 = 7), mode 4 Catmull-Rom (c0 = 12 - 3 = 9).
    std::unique_ptr<Filter> mitchell(LTTracer::createFilter(3));
    std::unique_ptr<Filter> catmull(LTTracer::createFilter(4));
    EXPECT_FLOAT_EQ(dynamic_cast<MitchellFilter &>(*mitchell).coefficients()[0], 7.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<MitchellFilter &>(*catmull).coefficients()[0], 9.0f);
}

TEST(PixelFilter, NonOverlappingBoxIsTheMeanOfThePixelsSamples)
{
    const float positions[2][2] = {{0.1f, 0.2f}, {0.9f, 0.7f}};
    const Color colours[2] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1)};
    Color bin(7, 7, 7, 1);
    BoxNonOverlapFilter().filterSamples(positions, colours, 2, &bin);
    expectColour(bin, 0.5f, 0.5f, 0.0f);
}

TEST(PixelFilter, BoxSplatsTwoSamplesAndFallsBackToTheMeanForUnreachedBins)
{
    // a at (0.25, 0.25) reaches the pixels up and left (bins of rows and columns 1 and 2); b at
    // (0.75, 0.75) those down and right (rows and columns 0 and 1).
    const float positions[2][2] = {{0.25f, 0.25f}, {0.75f, 0.75f}};
    const Color colours[2] = {Color(16, 0, 0, 1), Color(0, 32, 0, 1)};
    Color block[9];
    BoxFilter().filterSamples(positions, colours, 2, block);
    // Centre: (a + b) * 0.25 / 2 = (a + b) / 8.
    expectColour(block[4], 2.0f, 4.0f, 0.0f);
    // (2, 2): a / 16; (0, 0): b / 16; (1, 2) and (2, 1): a * 1/8; (1, 0) and (0, 1): b * 1/8.
    expectColour(block[8], 1.0f, 0.0f, 0.0f);
    expectColour(block[0], 0.0f, 2.0f, 0.0f);
    expectColour(block[5], 2.0f, 0.0f, 0.0f);
    expectColour(block[7], 2.0f, 0.0f, 0.0f);
    expectColour(block[3], 0.0f, 4.0f, 0.0f);
    expectColour(block[1], 0.0f, 4.0f, 0.0f);
    // (0, 2) and (2, 0) are reached by neither: the mean (8, 16, 0) times 1/16.
    expectColour(block[2], 0.5f, 1.0f, 0.0f);
    expectColour(block[6], 0.5f, 1.0f, 0.0f);
}

TEST(PixelFilter, EachFilterReproducesItsWeightsOnASingleBrightSample)
{
    const Color bright(64, 32, 16, 1);
    const float positions[1][2] = {{0.5f, 0.5f}};

    // Box and tent: every bin is the colour times the reference weight, wherever the sample lies.
    const float boxWeights[9]
        = {1 / 16.f, 1 / 8.f, 1 / 16.f, 1 / 8.f, 1 / 4.f, 1 / 8.f, 1 / 16.f, 1 / 8.f, 1 / 16.f};
    const float tentWeights[9] = {
        1 / 64.f, 6 / 64.f, 1 / 64.f, 6 / 64.f, 36 / 64.f, 6 / 64.f, 1 / 64.f, 6 / 64.f, 1 / 64.f};
    const float spots[3][2] = {{0.5f, 0.5f}, {0.3f, 0.6f}, {0.0f, 0.999f}};
    for (const auto &spot : spots) {
        const float here[1][2] = {{spot[0], spot[1]}};
        Color box[9];
        Color tent[9];
        BoxFilter().filterSamples(here, &bright, 1, box);
        TentFilter().filterSamples(here, &bright, 1, tent);
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            expectColour(box[i], 64 * boxWeights[i], 32 * boxWeights[i], 16 * boxWeights[i], 1e-5f);
            expectColour(
                tent[i], 64 * tentWeights[i], 32 * tentWeights[i], 16 * tentWeights[i], 1e-5f);
        }
    }

    // Mitchell at the pixel's centre: rows and columns 1..3 get w(|r - 2|) w(|q - 2|) / 36 with
    // w(0) = 16/3 and w(1) = 1/3; the outer ring is reached by no sample (|d| = 2 is outside)
    // and holds the colour times s(r) s(q), with the one-axis shares s = (-1/128, 37/288,
    // 437/576, 37/288, -1/128) (integrals of the cubic over each pixel, divided by 6).
    const float w[3] = {1.0f / 3.0f, 16.0f / 3.0f, 1.0f / 3.0f};
    const float s[5] = {-1.0f / 128, 37.0f / 288, 437.0f / 576, 37.0f / 288, -1.0f / 128};
    Color mitchell[25];
    MitchellFilter(0).filterSamples(positions, &bright, 1, mitchell);
    // Catmull-Rom: w(0) = 6, w(1) = 0; s = (-5/384, 3/32, 161/192, 3/32, -5/384).
    const float wc[3] = {0.0f, 6.0f, 0.0f};
    const float sc[5] = {-5.0f / 384, 3.0f / 32, 161.0f / 192, 3.0f / 32, -5.0f / 384};
    Color catmull[25];
    MitchellFilter(1).filterSamples(positions, &bright, 1, catmull);
    for (int r = 0; r < 5; ++r) {
        for (int q = 0; q < 5; ++q) {
            SCOPED_TRACE(r * 5 + q);
            const bool inner = r >= 1 && r <= 3 && q >= 1 && q <= 3;
            const float m = inner ? w[r - 1] * w[q - 1] / 36.0f : s[r] * s[q];
            const float c = inner ? wc[r - 1] * wc[q - 1] / 36.0f : sc[r] * sc[q];
            expectColour(mitchell[r * 5 + q], 64 * m, 32 * m, 16 * m, 1e-4f);
            expectColour(catmull[r * 5 + q], 64 * c, 32 * c, 16 * c, 1e-4f);
        }
    }
    // The shares of each parameter set sum to 1.
    for (int catmullRom : {0, 1}) {
        const MitchellFilter filter(catmullRom);
        float sum = 0.0f;
        for (int i = 0; i < 5; ++i)
            sum += filter.referenceShare(i);
        EXPECT_NEAR(sum, 1.0f, 1e-6f);
    }
}

TEST(PixelFilter, MitchellWeightValues)
{
    struct Case
    {
        int catmull;
        float t;
        float weight;
    };
    // 6 k(t): B = C = 1/3 gives 16/3 at 0, 1/3 at 1, -5/24 at 1.5; Catmull-Rom 6, 0, -3/8.
    const Case cases[] = {{0, 0.0f, 16.0f / 3}, {0, 1.0f, 1.0f / 3}, {0, 1.5f, -5.0f / 24},
        {0, 2.0f, 0.0f}, {0, 3.0f, 0.0f}, {1, 0.0f, 6.0f}, {1, 1.0f, 0.0f}, {1, 1.5f, -3.0f / 8},
        {1, 2.0f, 0.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.catmull << " " << c.t);
        EXPECT_NEAR(MitchellFilter(c.catmull).mitchellWeight(c.t), c.weight, 1e-5f);
    }
    // Coefficients of both parameter sets.
    const float mitchell[7] = {7, -12, 16.0f / 3, -7.0f / 3, 12, -20, 32.0f / 3};
    const float catmull[7] = {9, -15, 6, -3, 15, -24, 12};
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(MitchellFilter(0).coefficients()[i], mitchell[i], 1e-5f);
        EXPECT_NEAR(MitchellFilter(2).coefficients()[i], catmull[i], 1e-5f);
    }
}

TEST(PixelFilter, MitchellRowThatNoSampleReachedHoldsTheMeanTimesItsShare)
{
    // Both samples lie in the lower half of the pixel (py > 0.5): row 4 (the pixel above) has a
    // zero counter. Its bins hold the mean (2, 1, 0.5) times s(4) s(q), never a division by 0.
    const float positions[2][2] = {{0.5f, 0.75f}, {0.25f, 0.6f}};
    const Color colours[2] = {Color(3, 1, 0, 1), Color(1, 1, 1, 1)};
    Color block[25];
    const MitchellFilter filter(0);
    filter.filterSamples(positions, colours, 2, block);
    const float s[5] = {-1.0f / 128, 37.0f / 288, 437.0f / 576, 37.0f / 288, -1.0f / 128};
    for (int q = 0; q < 5; ++q) {
        SCOPED_TRACE(q);
        const float share = s[4] * s[q];
        expectColour(block[20 + q], 2 * share, 1 * share, 0.5f * share, 1e-6f);
    }
    for (const Color &bin : block) {
        EXPECT_TRUE(std::isfinite(bin.r) && std::isfinite(bin.g) && std::isfinite(bin.b));
    }
}

TEST(PixelFilter, NoBinIsNaNWithOneSamplePerPixel)
{
    const float spots[5][2] = {{0, 0}, {0.5f, 0.5f}, {0.999f, 0.999f}, {0, 0.999f}, {0.5f, 0}};
    const Color colour(5, 0, 0.25f, 1);
    for (int mode = 0; mode <= 4; ++mode) {
        std::unique_ptr<Filter> filter(LTTracer::createFilter(mode));
        const int bins = filter->getExtent() * filter->getExtent();
        for (const auto &spot : spots) {
            const float here[1][2] = {{spot[0], spot[1]}};
            Color block[25];
            filter->filterSamples(here, &colour, 1, block);
            for (int i = 0; i < bins; ++i) {
                SCOPED_TRACE(testing::Message() << mode << " " << spot[0] << "," << spot[1]);
                EXPECT_TRUE(std::isfinite(block[i].r) && std::isfinite(block[i].g)
                    && std::isfinite(block[i].b));
            }
        }
    }
}

TEST(PixelFilter, SynthesisAddsExactlyTheBinsAddressedToThePixel)
{
    // A 3 x 3 window of extent-3 blocks: bin (i, j) of window pixel (i, j) holds 2^(3i + j),
    // every other bin 1000. The pixel gets 2^0 + ... + 2^8 = 511 and none of the 1000s.
    const int extent = 3;
    const int rowStride = 3 * extent * extent;
    std::vector<Color> buffer(std::size_t(3 * rowStride), Color(1000, 1000, 1000, 1));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const float value = float(1 << (3 * i + j));
            buffer[std::size_t(i * rowStride + j * extent * extent + i * extent + j)]
                = Color(value, 2 * value, 0, 1);
        }
    }
    Color out(0, 0, 0, 0.25f);
    BoxFilter().synthesizePixel(out, buffer.data(), rowStride);
    expectColour(out, 511, 1022, 0);
    EXPECT_EQ(out.a, 0.25f);
}

TEST(PixelFilter, UniformImageStaysUniformThroughBoxAndTent)
{
    // Every pixel of a 3 x 3 neighbourhood splats samples of the same colour at its own
    // positions; the weights of a pixel's nine sources sum to 1.
    const float positions[4][2] = {{0.1f, 0.2f}, {0.7f, 0.3f}, {0.4f, 0.9f}, {0.85f, 0.65f}};
    const Color colours[4] = {Color(0.4f, 0.2f, 1, 1), Color(0.4f, 0.2f, 1, 1),
        Color(0.4f, 0.2f, 1, 1), Color(0.4f, 0.2f, 1, 1)};
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        std::unique_ptr<Filter> filter(LTTracer::createFilter(mode));
        const int rowStride = 3 * 9;
        std::vector<Color> buffer(std::size_t(3 * rowStride));
        for (int p = 0; p < 9; ++p) {
            const int count = 1 + p % 4;
            filter->filterSamples(
                positions, colours, count, buffer.data() + (p / 3) * rowStride + (p % 3) * 9);
        }
        Color out;
        filter->synthesizePixel(out, buffer.data(), rowStride);
        expectColour(out, 0.4f, 0.2f, 1.0f, 1e-5f);
    }
}
