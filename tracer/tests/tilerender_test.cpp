// Rendering tiles end to end through trace: 8-bit output in the four layouts with either sign of
// row stride, the alpha rule of each layout, pixels outside a crop region, coverage alpha, and
// the adaptive sample count per pixel; plus the index folding of tilePixels.

#include "rendertestscene.h"

#include "mcpathtracer.h"
#include "tiletracing.h"
#include "tracertypes.h"

#include "ltu_params.h"

#include <gtest/gtest.h>

#include <vector>

using LTTracer::ColorSpace;
using LTTracer::RenderQuality;
using RenderTest::CountingCamera;
using RenderTest::EmissiveScene;
using VAZevir::Color;

namespace {

const unsigned char Guard = 0xAB;

// An output buffer with Guard bytes before and after the image and in the padding of each row.
struct OutputBuffer
{
    OutputBuffer(int width, int height, int bytesPerPixel, bool negativeStride)
        : width(width)
        , height(height)
        , bytesPerPixel(bytesPerPixel)
        , rowBytes(width * bytesPerPixel + 5)
        , bytes(std::size_t(height * rowBytes + 2 * GuardBytes), Guard)
        , negative(negativeStride)
    { }

    unsigned char *image() { return bytes.data() + GuardBytes; }
    // Where trace writes row 0, and the stride it is given.
    unsigned char *origin()
    {
        return negative ? image() + std::size_t((height - 1) * rowBytes) : image();
    }
    int stride() const { return negative ? -rowBytes : rowBytes; }
    const unsigned char *pixel(int x, int y) const
    {
        const int row = negative ? height - 1 - y : y;
        return bytes.data() + GuardBytes + std::size_t(row * rowBytes + x * bytesPerPixel);
    }
    // Every byte that is not part of an image pixel still holds Guard.
    bool guardsIntact() const
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const long offset = long(i) - GuardBytes;
            const bool inImage = offset >= 0 && offset < long(height) * rowBytes
                && offset % rowBytes < width * bytesPerPixel;
            if (!inImage && bytes[i] != Guard)
                return false;
        }
        return true;
    }

    static const int GuardBytes = 64;
    int width;
    int height;
    int bytesPerPixel;
    int rowBytes;
    std::vector<unsigned char> bytes;
    bool negative;
};

class TileRenderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    void setInt(const char *name, int value)
    {
        tracer.paramContainer()->setIntParam(QString::fromLatin1(name), value);
    }

    LTTracer::MCPathTracer tracer;
};

struct Layout
{
    ColorSpace cs;
    int bytesPerPixel;
    // Byte positions of red, green and blue.
    int red;
    int green;
    int blue;
    bool coverageAlpha;
};

const Layout Layouts[]
    = {{LTTracer::Bgr24, 3, 2, 1, 0, false}, {LTTracer::Bgr32, 4, 2, 1, 0, false},
        {LTTracer::Bgra32, 4, 2, 1, 0, true}, {LTTracer::Rgb24, 3, 0, 1, 2, false}};

} // namespace

TEST(TilePixels, FoldsIndicesByMirroring)
{
    struct Case
    {
        int i;
        int n;
        int folded;
    };
    // n = 10: a triangle wave of period 20. n = 0: everything is pixel 0.
    const Case cases[] = {{11, 10, 9}, {19, 10, 1}, {20, 10, 0}, {21, 10, 1}, {30, 10, 10},
        {31, 10, 9}, {-3, 10, 3}, {-12, 10, 8}, {0, 10, 0}, {10, 10, 10}, {4, 10, 4}, {0, 0, 0},
        {5, 0, 0}, {-3, 0, 0}, {2, 1, 0}, {3, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << " in 0.." << c.n);
        int i = c.i;
        LTTracer::tilePixels(i, c.n);
        EXPECT_EQ(i, c.folded);
    }
}

TEST_F(TileRenderTest, EmissiveSceneIntoEveryLayoutAndStrideSign)
{
    // Every camera ray hits the sphere around the camera: emission (0.5, 0.25, 1) with gamma 2.2
    // gives floor(255.999 * 0.5^(1/2.2)) = 186, floor(255.999 * 0.25^(1/2.2)) = 136 and 255.
    EmissiveScene scene(Color(0.5f, 0.25f, 1.0f, 1.0f), true);
    tracer.setGraph(&scene.root);
    CountingCamera camera;
    const int width = 20;
    const int height = 18;
    for (const Layout &layout : Layouts) {
        for (const bool negative : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(layout.cs) << (negative ? " negative" : ""));
            camera.setUpImage(width, height);
            OutputBuffer out(width, height, layout.bytesPerPixel, negative);
            ASSERT_EQ(
                tracer.trace(out.origin(), layout.cs, out.stride(), RenderQuality(-1), &camera), 0);
            EXPECT_TRUE(out.guardsIntact());
            int wrong = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const unsigned char *p = out.pixel(x, y);
                    wrong
                        += p[layout.red] != 186 || p[layout.green] != 136 || p[layout.blue] != 255;
                    // Full coverage: 255 in both 4-byte layouts.
                    if (layout.bytesPerPixel == 4)
                        wrong += p[3] != 255;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
    tracer.setGraph(nullptr);
}

TEST_F(TileRenderTest, PixelsOutsideTheCropRegionGetColourAndAlphaZero)
{
    EmissiveScene scene(Color(0.5f, 0.25f, 1.0f, 1.0f), true);
    tracer.setGraph(&scene.root);
    const int crop[4] = {3, 2, 17, 9};
    CountingCamera camera;
    const int width = 20;
    const int height = 18;
    for (const Layout &layout : Layouts) {
        SCOPED_TRACE(int(layout.cs));
        camera.setUpImage(width, height, crop);
        OutputBuffer out(width, height, layout.bytesPerPixel, false);
        ASSERT_EQ(
            tracer.trace(out.origin(), layout.cs, out.stride(), RenderQuality(-1), &camera), 0);
        EXPECT_TRUE(out.guardsIntact());
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= crop[0] && x <= crop[2] && y >= crop[1] && y <= crop[3];
                const unsigned char *p = out.pixel(x, y);
                if (inside) {
                    wrong
                        += p[layout.red] != 186 || p[layout.green] != 136 || p[layout.blue] != 255;
                    EXPECT_GT(camera.count(x, y), 0);
                } else {
                    wrong += p[0] != 0 || p[1] != 0 || p[2] != 0;
                    EXPECT_EQ(camera.count(x, y), 0);
                }
                if (layout.bytesPerPixel == 4)
                    wrong += p[3] != (inside ? 255 : 0);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    tracer.setGraph(nullptr);
}

TEST_F(TileRenderTest, CoverageAlphaIsTheShareOfSamplesThatHit)
{
    // Two samples per pixel, the second sent away from the sphere in front of the camera: the
    // colour is the mean of (1, 0.5, 0.5) and black, coverage 1/2 gives floor(0.5 * 255 + 0.5)
    // = 128 in Bgra32 and 255 in Bgr32. 0.5 -> 186, 0.25 -> 136.
    // A sphere of radius 4 at 5 units fills the view (its half angle of 53 degrees exceeds the
    // 42 degrees of the image's corners); the sent-back samples miss everything.
    EmissiveScene scene(Color(1.0f, 0.5f, 0.5f, 1.0f), false, 4.0f, 5.0f);
    tracer.setGraph(&scene.root);
    setInt("samples", 2);
    setInt("noiseRed", 0);
    CountingCamera camera;
    camera.missOddSamples = true;
    for (const Layout &layout : {Layouts[1], Layouts[2]}) {
        SCOPED_TRACE(int(layout.cs));
        camera.setUpImage(6, 5);
        OutputBuffer out(6, 5, 4, false);
        ASSERT_EQ(
            tracer.trace(out.origin(), layout.cs, out.stride(), RenderQuality(-1), &camera), 0);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                const unsigned char *p = out.pixel(x, y);
                EXPECT_EQ(p[2], 186);
                EXPECT_EQ(p[1], 136);
                EXPECT_EQ(p[0], 136);
                EXPECT_EQ(p[3], layout.coverageAlpha ? 128 : 255);
                EXPECT_EQ(camera.count(x, y), 2);
            }
        }
    }
    tracer.setGraph(nullptr);
}

TEST_F(TileRenderTest, CameraRaysPerPixelFollowTheAdaptiveRuleOnAFlatBlackImage)
{
    // An empty scene: every sample is black, so a pixel stops at N div 2 samples when that
    // count lies below S, N = floor(S^0.65) + 4. The live settings keep S = 10 (N = 8: 4 rays).
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    tracer.setGraph(&root);
    setInt("samples", 10);
    const int liveQuality = tracer.renderParams().rendQuality;
    struct Case
    {
        int quality;
        int rays;
    };
    // Preview S = 1: 1. Fast S = 2 (N = 5): both. Normal S = 7 (N = 7): 3. High S = 25 (N = 12):
    // 6. Highest S = 100 (N = 23): 11. Ultra S = 200 (N = 35): 17. -1 and the live level: 4.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 6}, {4, 11}, {5, 17}, {-1, 4}};
    CountingCamera camera;
    for (const Case &c : cases) {
        const int rays = c.quality == liveQuality ? 4 : c.rays;
        SCOPED_TRACE(c.quality);
        camera.setUpImage(9, 7);
        OutputBuffer out(9, 7, 4, false);
        ASSERT_EQ(tracer.trace(out.origin(), LTTracer::Bgra32, out.stride(),
                      RenderQuality(c.quality), &camera),
            0);
        int wrong = 0;
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 9; ++x) {
                wrong += camera.count(x, y) != rays;
                // Black, and nothing covered.
                const unsigned char *p = out.pixel(x, y);
                wrong += p[0] != 0 || p[1] != 0 || p[2] != 0 || p[3] != 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(camera.total, 9 * 7 * rays);
        // The override never touches the live settings.
        EXPECT_EQ(tracer.renderParams().samples, 10);
    }
    tracer.setGraph(nullptr);
}

TEST_F(TileRenderTest, SamplesThatDisagreeRunToTheSecondTestOrToTheEnd)
{
    // S = 25, N = 12: samples alternating between emission e and black stop at the second test
    // (12 rays) when e = 0.05 (spread at least 0.03, below 0.1), and take all 25 rays when
    // e = 0.5. Uniform samples stop at 6.
    struct Case
    {
        float emission;
        bool alternate;
        int rays;
    };
    const Case cases[] = {{0.05f, true, 12}, {0.5f, true, 25}, {0.5f, false, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.emission);
        EmissiveScene scene(Color(c.emission, c.emission, c.emission, 1.0f), false, 4.0f, 5.0f);
        tracer.setGraph(&scene.root);
        setInt("samples", 25);
        CountingCamera camera;
        camera.missOddSamples = c.alternate;
        camera.setUpImage(5, 4);
        OutputBuffer out(5, 4, 3, false);
        ASSERT_EQ(
            tracer.trace(out.origin(), LTTracer::Bgr24, out.stride(), RenderQuality(-1), &camera),
            0);
        EXPECT_EQ(camera.total, 5 * 4 * c.rays);
        EXPECT_EQ(camera.count(2, 2), c.rays);
        tracer.setGraph(nullptr);
    }
}

namespace {

// A tracer whose trace statistics the test reads.
class StatisticsTracer : public LTTracer::MCPathTracer
{
public:
    float sum(int c) const { return m_statSum[c]; }
    float minimum(int c) const { return m_statMin[c]; }
    float maximum(int c) const { return m_statMax[c]; }
    qint64 byteSum(int c) const { return m_statByteSum[c]; }
    int byteMinimum(int c) const { return m_statByteMin[c]; }
    int byteMaximum(int c) const { return m_statByteMax[c]; }
};

} // namespace

TEST(TileSynthesis, ExposureAndStatisticsOfAUniformImage)
{
    LTTracer::registerTracerTypes();
    // Emission (0.25, 0.125, 0.5) with "brightness" 1 is exposed to (0.5, 0.25, 1): the bytes of
    // the layout test (r 186, g 136, b 255). Over 20 x 18 = 360 pixels the colour sums are 180,
    // 90 and 360; the byte figures go by output position (Bgr24: blue, green, red).
    EmissiveScene scene(Color(0.25f, 0.125f, 0.5f, 1.0f), true);
    StatisticsTracer tracer;
    tracer.setGraph(&scene.root);
    tracer.paramContainer()->setFloatParam(QStringLiteral("brightness"), 1.0f);
    tracer.paramContainer()->setIntParam(QStringLiteral("statistics"), 1);
    CountingCamera camera;
    camera.setUpImage(20, 18);
    OutputBuffer out(20, 18, 3, false);
    ASSERT_EQ(
        tracer.trace(out.origin(), LTTracer::Bgr24, out.stride(), RenderQuality(-1), &camera), 0);
    const unsigned char *p = out.pixel(7, 11);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 136);
    EXPECT_EQ(p[2], 186);
    const float colour[3] = {0.5f, 0.25f, 1.0f};
    const int bytes[3] = {255, 136, 186};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(tracer.sum(c), 360 * colour[c], 1e-3f);
        EXPECT_FLOAT_EQ(tracer.minimum(c), colour[c]);
        EXPECT_FLOAT_EQ(tracer.maximum(c), colour[c]);
        EXPECT_EQ(tracer.byteSum(c), 360 * bytes[c]);
        EXPECT_EQ(tracer.byteMinimum(c), bytes[c]);
        EXPECT_EQ(tracer.byteMaximum(c), bytes[c]);
    }
    tracer.setGraph(nullptr);
}

TEST(TileSynthesis, OneThreadAndManyRenderTheSameBytes)
{
    LTTracer::registerTracerTypes();
    // A sphere that covers part of a 40 x 35 image, jittered samples, the tent filter: each
    // tile's random numbers come from its origin, so the thread count changes nothing.
    EmissiveScene scene(Color(0.9f, 0.4f, 0.2f, 1.0f), false, 1.0f, 5.0f);
    std::vector<unsigned char> images[2];
    const int threads[2] = {1, 4};
    for (int run = 0; run < 2; ++run) {
        LTTracer::MCPathTracer tracer;
        tracer.setGraph(&scene.root);
        tracer.paramContainer()->setIntParam(QStringLiteral("threads"), threads[run]);
        tracer.paramContainer()->setIntParam(QStringLiteral("samples"), 6);
        tracer.paramContainer()->setIntParam(QStringLiteral("noiseRed"), 0);
        tracer.paramContainer()->setListParam(QStringLiteral("filteringMode"), 2);
        CountingCamera camera;
        camera.setUpImage(40, 35);
        OutputBuffer out(40, 35, 4, false);
        ASSERT_EQ(
            tracer.trace(out.origin(), LTTracer::Bgra32, out.stride(), RenderQuality(-1), &camera),
            0);
        images[run] = out.bytes;
        tracer.setGraph(nullptr);
        // The sphere's edge gives partial coverage somewhere, so the comparison is not trivial.
        int partial = 0;
        for (int y = 0; y < 35; ++y) {
            for (int x = 0; x < 40; ++x)
                partial += out.pixel(x, y)[3] > 0 && out.pixel(x, y)[3] < 255;
        }
        EXPECT_GT(partial, 0);
    }
    EXPECT_TRUE(images[0] == images[1]);
}

TEST(TileSynthesis, SampleColoursAreClampedToZeroToFive)
{
    LTTracer::registerTracerTypes();
    // Emission (8, 0.5, -1) is stored as (5, 0.5, 0) per sample: 4 x 3 pixels sum to 60, 6, 0.
    EmissiveScene scene(Color(8.0f, 0.5f, -1.0f, 1.0f), true);
    StatisticsTracer tracer;
    tracer.setGraph(&scene.root);
    tracer.paramContainer()->setIntParam(QStringLiteral("statistics"), 1);
    CountingCamera camera;
    camera.setUpImage(4, 3);
    OutputBuffer out(4, 3, 3, false);
    ASSERT_EQ(
        tracer.trace(out.origin(), LTTracer::Rgb24, out.stride(), RenderQuality(-1), &camera), 0);
    const float clamped[3] = {5.0f, 0.5f, 0.0f};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FLOAT_EQ(tracer.maximum(c), clamped[c]);
        EXPECT_FLOAT_EQ(tracer.minimum(c), clamped[c]);
        EXPECT_NEAR(tracer.sum(c), 12 * clamped[c], 1e-4f);
    }
    EXPECT_EQ(out.pixel(1, 1)[0], 255);
    EXPECT_EQ(out.pixel(1, 1)[1], 186);
    EXPECT_EQ(out.pixel(1, 1)[2], 0);
    tracer.setGraph(nullptr);
}

TEST_F(TileRenderTest, SamplesAreJitteredOnlyWithSeveralSamplesAndNoNoiseReduction)
{
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    tracer.setGraph(&root);
    struct Case
    {
        int samples;
        int noiseReduction;
        bool jittered;
    };
    const Case cases[] = {{1, 0, false}, {4, 0, true}, {4, 1, false}};
    CountingCamera camera;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " " << c.noiseReduction);
        setInt("samples", c.samples);
        setInt("noiseRed", c.noiseReduction);
        camera.setUpImage(5, 3);
        OutputBuffer out(5, 3, 3, false);
        ASSERT_EQ(
            tracer.trace(out.origin(), LTTracer::Rgb24, out.stride(), RenderQuality(-1), &camera),
            0);
        EXPECT_GT(camera.total, 0);
        EXPECT_EQ(camera.withOffset, c.jittered ? int(camera.total) : 0);
    }
    tracer.setGraph(nullptr);
}
