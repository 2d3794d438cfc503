// Cost per sample of the texture nodes against the steps their samples stand on, in one run:
// - a Pattern node's colour sample with global variance (which bends the seams with two simplex
//   calls per sample) against its two hashes and two simplex calls made directly at the same
//   points (aim: at most 1.3 x), over a round 64 x 64 grid and an odd 61 x 61 grid whose points
//   fall at other fractions of the tiles;
// - a Road node's colour sample on the default road against a bare nearest-point scan over the
//   same approximation (aim: at most 1.5 x), over a grid across the control points' box, as a
//   render of a ground plane samples it (about a sixth of the points lie on the road, where the
//   curve search and the walk along the road add to the scan);
// - wood: NodeWood::getSample3 against the noise calls of its formula made directly on the same
//   points (the three distorting fractal sums, the varied colours' four simplex and one Perlin
//   value, the ring's Perlin value, the pore threshold's and the grain's fractal sums, the ray's
//   Perlin and 1D simplex values and its absolute fractal sum off the rays; both stop where the
//   formula stops, in the pith and in pores); aim: at most 1.25 x, over 4096 points and an odd
//   1021;
// - stone: NodeStone::getSample3 of a granite against its two fractal sums (Voronoi and Manhattan
//   cells) made directly; aim: at most 1.25 x, over the same points;
// - image: NodeImage::getSample3 (each sample pinning the picture) against reading the same pixels
//   with constScanLine and pow_22_tab, the same addressing in the loop; aim: at most 1.5 x, 65536
//   texture coordinates over pictures of 4096 x 4096 and 1021 x 1084.
//
// After the run the ratios, per grid, from the best repetition of each benchmark (five repetitions
// interleaved at random).

#include "lton_imagenode.h"
#include "lton_modellingtypes.h"
#include "lton_pattern.h"
#include "lton_road.h"
#include "lton_stone.h"
#include "lton_wood.h"
#include "tracertypes.h"

#include "bench_support.h"

#include "ltu_cellnoise.h"
#include "ltu_color.h"
#include "ltu_noise.h"
#include "ltu_params.h"
#include "ltu_random.h"
#include "ltu_vector.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<VAZevir::Point> makePlane(int side, float low, float high, float lowY, float highY)
{
    std::vector<VAZevir::Point> points;
    points.reserve(static_cast<size_t>(side) * side);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            points.emplace_back(low + (high - low) * (float(i) + 0.37f) / float(side),
                lowY + (highY - lowY) * (float(j) + 0.61f) / float(side), 0.0f);
    return points;
}

// Eleven tiles of 0.2 each way, from below zero, so negative rows and columns are crossed.
std::vector<VAZevir::Point> patternGrid(int side)
{
    return makePlane(side, -1.1f, 1.1f, -1.1f, 1.1f);
}

void setPatternSizes(benchmark::internal::Benchmark *bench)
{
    bench->ArgName("side")->Arg(64)->Arg(61);
}

void patternSample(benchmark::State &state)
{
    LTOVNodes::NodePattern node(1);
    node.paramContainer()->setListParam(QStringLiteral("plane"), 1);
    node.paramContainer()->setFloatParam(QStringLiteral("globalVar"), 0.3f);
    const std::vector<VAZevir::Point> points = patternGrid(int(state.range(0)));
    const float uv[2] = {0.0f, 0.0f};
    for (auto _ : state) {
        float sum = 0.0f;
        for (const VAZevir::Point &p : points) {
            float rgb[3];
            node.getSample3(p, uv, rgb, nullptr);
            sum += rgb[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}

// What the sample stands on: the row's and the tile's hash and the two simplex calls of the seam
// bending, at the same points and cells.
void patternSteps(benchmark::State &state)
{
    const std::vector<VAZevir::Point> points = patternGrid(int(state.range(0)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const VAZevir::Point &p : points) {
            const int r = int(std::floor(p[1] / 0.2f));
            const int c = int(std::floor(p[0] / 0.2f));
            const float u = p[0] - float(c) * 0.2f;
            const float v = p[1] - float(r) * 0.2f;
            const unsigned seed = unsigned(r) + unsigned(c);
            sum += VAZevir::UniformRandomGen::get(unsigned(r))
                + VAZevir::UniformRandomGen::get(unsigned(c))
                + VAZevir::simplexNoise2D(20.0f * u, 20.0f * v, seed)
                + VAZevir::simplexNoise2D(20.0f * u, 20.0f * v, seed + 100u);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}

// The default road's control points span -50 .. 50 by -20 .. 20; the grid reaches 5 beyond.
std::vector<VAZevir::Point> roadGrid(int side)
{
    return makePlane(side, -55.0f, 55.0f, -25.0f, 25.0f);
}

void setRoadSizes(benchmark::internal::Benchmark *bench)
{
    bench->ArgName("side")->Arg(64)->Arg(61);
}

void roadSample(benchmark::State &state)
{
    LTOVNodes::NodeRoad road(1);
    const std::vector<VAZevir::Point> points = roadGrid(int(state.range(0)));
    const float uv[2] = {0.0f, 0.0f};
    int onRoad = 0;
    for (const VAZevir::Point &p : points)
        onRoad += road.getSample(p, uv, nullptr) > 0.5f ? 1 : 0;
    for (auto _ : state) {
        float sum = 0.0f;
        for (const VAZevir::Point &p : points) {
            float rgb[3];
            road.getSample3(p, uv, rgb, nullptr);
            sum += rgb[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["on road"] = double(onRoad) / double(points.size());
    state.counters["points"] = double(road.approximation().size());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}

// The scan every road sample makes: the nearest approximation point by squared distance.
void roadScan(benchmark::State &state)
{
    LTOVNodes::NodeRoad road(1);
    const QVector<LTOVNodes::NodeRoad::CurveApproxPoint> approx = road.approximation();
    const std::vector<VAZevir::Point> points = roadGrid(int(state.range(0)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const VAZevir::Point &p : points) {
            const VAZevir::Point2D q(p[0], p[1]);
            float best = 1000000.0f;
            int nearest = -1;
            const LTOVNodes::NodeRoad::CurveApproxPoint *data = approx.constData();
            for (int i = approx.size() - 1; i >= 0; --i) {
                const float d = q.distTo2(data[i].position);
                if (d < best) {
                    best = d;
                    nearest = i;
                }
            }
            sum += best + float(nearest);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}

// --- Wood, stone and image ---------------------------------------------------------------------

const int TextureSamples = 65536;
const QSize PictureSizes[] = {QSize(4096, 4096), QSize(1021, 1084)};

std::vector<VAZevir::Point> points(int count)
{
    VAZevir::UniformRandomGen random(7, 1.0f, 0.0f);
    std::vector<VAZevir::Point> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        const float x = random.get() - 0.5f;
        const float y = random.get() - 0.5f;
        const float z = random.get();
        list.emplace_back(x, y, z);
    }
    return list;
}

const float NoUv[2] = {0.0f, 0.0f};

float fractal(float x, float y, float z, float octaves, float gain, float factor, unsigned seed)
{
    return VAZevir::fractalNoiseAdd3D(x, y, z, &VAZevir::simplexNoise3D, octaves, gain, factor, seed);
}

void woodNode(benchmark::State &state)
{
    const std::vector<VAZevir::Point> list = points(int(state.range(0)));
    LTOVNodes::NodeWood node(1);
    float rgb[3];
    for (auto _ : state) {
        for (const VAZevir::Point &p : list) {
            node.getSample3(p, NoUv, rgb, nullptr);
            benchmark::DoNotOptimize(rgb);
        }
    }
}

// The noise calls of the wood formula at each point, stopping where the formula stops (in the
// pith, in a pore, and without the ray's fractal sum off the rays), with the Oak preset's scale
// and densities the node starts with: the node's sample adds the colour mixing around them.
void woodNoise(benchmark::State &state)
{
    const std::vector<VAZevir::Point> list = points(int(state.range(0)));
    LTOVNodes::NodeWood node(1);
    const float s = node.paramContainer()->getFloatParam(QStringLiteral("scale"), 0);
    const int poreDensity = node.paramContainer()->getIntParam(QStringLiteral("poreDens"), 0);
    const int rayDensity = node.paramContainer()->getIntParam(QStringLiteral("rayDens"), 0);
    for (auto _ : state) {
        for (const VAZevir::Point &p : list) {
            const float u = (p[0] + 0.1f * fractal(p[0], p[1], p[2], 3.0f, 0.2f, 5.0f, 0)) * s;
            const float v = (p[1] + 0.1f * fractal(p[0], p[1], p[2], 3.0f, 0.2f, 5.0f, 1)) * s;
            const float w = (p[2] + 0.03f * fractal(p[0], p[1], p[2], 3.0f, 0.2f, 5.0f, 2)) * s * 0.1f;
            const float r = std::sqrt(u * u + v * v);
            float sum = 0.0f;
            for (unsigned i = 0; i < 3; ++i)
                sum += VAZevir::simplexNoise3D(5.0f * u, 5.0f * v, w, i);
            sum += VAZevir::simplexNoise3D(2.0f * u, 2.0f * v, w, 0);
            sum += VAZevir::perlinNoise3D(0.42f * u, 0.4f * v, 0.27f * w, 0);
            benchmark::DoNotOptimize(sum);
            if (r < 0.15f)
                continue;
            const int ring = int(r);
            const float f = r - std::trunc(r);
            const float t = f > 0.1f ? f : 1.0f - 9.0f * f;
            sum += VAZevir::perlinNoise3D(0.3f * u, 0.3f * v, 0.1f * w, unsigned(ring / 4));
            if (poreDensity > 0) {
                const float h = 0.9f - 0.07f * float(poreDensity)
                    + fractal(u, v, 0.03f * w, 3.0f, 3.0f, 5.0f, 0);
                if (t > h) {
                    benchmark::DoNotOptimize(sum);
                    continue;
                }
            }
            sum += fractal(u, v, 0.1f * w, 3.0f, 2.2f, 7.0f, 0);
            if (rayDensity >= 1) {
                const float angle = std::atan2(v, -u) + 3.1415927f
                    + 0.1f * VAZevir::perlinNoise3D(0.1f * u, 0.1f * v, 0.1f * w, 0);
                const float y = VAZevir::simplexNoise1D(
                    10.0f * angle * float(rayDensity) * float(ring), unsigned(ring));
                if (y > 0.8f) {
                    sum += VAZevir::fractalNoiseAddAbs3D(
                        u, v, 0.2f * w, &VAZevir::simplexNoise3D, 3.0f, 1.5f, 6.0f, 0);
                }
            }
            benchmark::DoNotOptimize(sum);
        }
    }
}

void graniteNode(benchmark::State &state)
{
    const std::vector<VAZevir::Point> list = points(int(state.range(0)));
    LTOVNodes::NodeStone node(1);
    node.paramContainer()->setListParam(QStringLiteral("preset"), LTOVNodes::NodeStone::Granite);
    float rgb[3];
    for (auto _ : state) {
        for (const VAZevir::Point &p : list) {
            node.getSample3(p, NoUv, rgb, nullptr);
            benchmark::DoNotOptimize(rgb);
        }
    }
}

void graniteNoise(benchmark::State &state)
{
    const std::vector<VAZevir::Point> list = points(int(state.range(0)));
    const float s = 5.0f;
    for (auto _ : state) {
        for (const VAZevir::Point &p : list) {
            const float g = VAZevir::fractalNoiseAdd3D(2.0f * s * p[0], 2.0f * s * p[1],
                2.0f * s * p[2], &VAZevir::voronoiNoise3D, 4.0f, 0.7f, 2.7f, 0);
            const float h = VAZevir::fractalNoiseAdd3D(20.0f * s * p[0], 20.0f * s * p[1],
                20.0f * s * p[2], &VAZevir::manhattanF1Noise3D, 3.0f, 0.8f, 2.0f, 0);
            benchmark::DoNotOptimize(g);
            benchmark::DoNotOptimize(h);
        }
    }
}

QImage picture(int index)
{
    const QSize size = PictureSizes[index];
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff);
    }
    return image;
}

std::vector<std::pair<float, float>> textureCoordinates()
{
    VAZevir::UniformRandomGen random(11, 3.0f, -1.0f);
    std::vector<std::pair<float, float>> list;
    for (int i = 0; i < TextureSamples; ++i) {
        const float u = random.get();
        const float v = random.get();
        list.emplace_back(u, v);
    }
    return list;
}

void imageNode(benchmark::State &state)
{
    const QImage image = picture(int(state.range(0)));
    LTOVNodes::NodeImage node(1);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
    }
    auto *parameter = dynamic_cast<LTOVNodes::NodeImageFileNameParameter *>(
        node.paramContainer()->getParamByName(QStringLiteral("fileName")));
    parameter->setEmbeddedBytes(bytes);
    if (node.loadBitmap() != 0) {
        state.SkipWithError("the picture did not load");
        return;
    }
    const std::vector<std::pair<float, float>> list = textureCoordinates();
    const VAZevir::Point origin(0.0f, 0.0f, 0.0f);
    float rgb[3];
    for (auto _ : state) {
        for (const auto &c : list) {
            const float uv[2] = {c.first, c.second};
            node.getSample3(origin, uv, rgb, nullptr);
            benchmark::DoNotOptimize(rgb);
        }
    }
}

// x - floor(x) with an exact 1 folded to 0.
inline float wrap(float x)
{
    const float whole = std::trunc(x) - (x < 0.0f ? 1.0f : 0.0f);
    const float fraction = x - whole;
    return fraction - std::trunc(fraction);
}

void imageScanLines(benchmark::State &state)
{
    const QImage image = picture(int(state.range(0)));
    const std::vector<std::pair<float, float>> list = textureCoordinates();
    const int w = image.width();
    const int h = image.height();
    float rgb[3];
    for (auto _ : state) {
        for (const auto &c : list) {
            const float fu = wrap(c.first);
            const float g = 1.0f - wrap(c.second);
            const float fv = g - std::trunc(g);
            int x = int(fu * float(w));
            int y = int(fv * float(h));
            x = x < 0 ? 0 : (x >= w ? w - 1 : x);
            y = y < 0 ? 0 : (y >= h ? h - 1 : y);
            const QRgb pixel = reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
            rgb[0] = VAZevir::pow_22_tab[qRed(pixel)];
            rgb[1] = VAZevir::pow_22_tab[qGreen(pixel)];
            rgb[2] = VAZevir::pow_22_tab[qBlue(pixel)];
            benchmark::DoNotOptimize(rgb);
        }
    }
}

// The best time of every benchmark by its function and grid ("pattern/side:64").
class TextureReporter : public BenchSupport::BestTimeReporter
{
public:
    void printSummary() const
    {
        bool first = true;
        for (const char *side : {"64", "61"}) {
            const std::string suffix = std::string("/side:") + side;
            printRatio(("pattern sample / hashes and simplex calls" + suffix).c_str(),
                ("pattern" + suffix).c_str(), ("pattern_steps" + suffix).c_str(), "goal <= 1.3",
                first ? BenchSupport::RatioSpacing::BlankLineBefore
                      : BenchSupport::RatioSpacing::None);
            first = false;
            printRatio(("road sample / nearest-point scan" + suffix).c_str(),
                ("road" + suffix).c_str(), ("road_scan" + suffix).c_str(), "goal <= 1.5",
                BenchSupport::RatioSpacing::None);
        }
        for (const char *count : {"4096", "1021"}) {
            const std::string suffix = std::string("/points:") + count;
            printRatio(("wood sample / its noise calls" + suffix).c_str(),
                ("wood_node" + suffix).c_str(), ("wood_noise" + suffix).c_str(), "goal <= 1.25",
                BenchSupport::RatioSpacing::None);
            printRatio(("granite sample / its two fractal sums" + suffix).c_str(),
                ("granite_node" + suffix).c_str(), ("granite_noise" + suffix).c_str(),
                "goal <= 1.25", BenchSupport::RatioSpacing::None);
        }
        for (int index = 0; index < 2; ++index) {
            const QSize size = PictureSizes[index];
            const std::string suffix = "/picture:" + std::to_string(index);
            printRatio(("image sample / scan lines, " + std::to_string(size.width()) + " x "
                           + std::to_string(size.height()))
                           .c_str(),
                ("image_node" + suffix).c_str(), ("image_scanlines" + suffix).c_str(),
                "goal <= 1.5", BenchSupport::RatioSpacing::None);
        }
    }

protected:
    std::string runKey(const Run &run) const override
    {
        return run.run_name.function_name + "/" + run.run_name.args;
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    benchmark::RegisterBenchmark("pattern", patternSample)->Apply(setPatternSizes);
    benchmark::RegisterBenchmark("pattern_steps", patternSteps)->Apply(setPatternSizes);
    benchmark::RegisterBenchmark("road", roadSample)->Apply(setRoadSizes);
    benchmark::RegisterBenchmark("road_scan", roadScan)->Apply(setRoadSizes);
    const struct
    {
        const char *name;
        void (*function)(benchmark::State &);
    } pointRuns[] = {{"wood_node", woodNode}, {"wood_noise", woodNoise},
        {"granite_node", graniteNode}, {"granite_noise", graniteNoise}};
    for (const auto &run : pointRuns)
        benchmark::RegisterBenchmark(run.name, run.function)->ArgName("points")->Arg(4096)->Arg(1021);
    benchmark::RegisterBenchmark("image_node", imageNode)->ArgName("picture")->Arg(0)->Arg(1);
    benchmark::RegisterBenchmark("image_scanlines", imageScanLines)
        ->ArgName("picture")
        ->Arg(0)
        ->Arg(1);
    TextureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return reporter.finish();
}
