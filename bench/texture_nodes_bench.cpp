// The texture nodes' samples against the work they stand on, in one run:
// - wood: NodeWood::getSample3 against the noise calls of its formula made directly on the same
//   points (the three distorting fractal sums, the varied colours' four simplex and one Perlin
//   value, the ring's Perlin value, the pore threshold's and the grain's fractal sums, the ray's
//   Perlin and 1D simplex values and its absolute fractal sum); goal at most 1.25;
// - stone: NodeStone::getSample3 of a granite against its two fractal sums (Voronoi and Manhattan
//   cells) made directly; goal at most 1.25;
// - image: NodeImage::getSample3 against reading the same pixels with constScanLine and
//   pow_22_tab (the same addressing in the loop); goal at most 1.5.
// Points: 4096 and an odd 1021 over a block of space; the image samples 65536 texture coordinates
// over pictures of 4096 x 4096 and 1021 x 1084.

#include "bench_support.h"

#include "lton_imagenode.h"
#include "lton_modellingtypes.h"
#include "lton_stone.h"
#include "lton_wood.h"
#include "tracertypes.h"

#include "ltu_cellnoise.h"
#include "ltu_color.h"
#include "ltu_noise.h"
#include "ltu_random.h"
#include "ltu_vector.h"

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const int PointCounts[] = {4096, 1021};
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

void woodNoise(benchmark::State &state)
{
    const std::vector<VAZevir::Point> list = points(int(state.range(0)));
    const float s = 35.0f;
    for (auto _ : state) {
        for (const VAZevir::Point &p : list) {
            const float u = (p[0] + 0.1f * fractal(p[0], p[1], p[2], 3.0f, 0.2f, 5.0f, 0)) * s;
            const float v = (p[1] + 0.1f * fractal(p[0], p[1], p[2], 3.0f, 0.2f, 5.0f, 1)) * s;
            const float w = (p[2] + 0.03f * fractal(p[0], p[1], p[2], 3.0f, 0.2f, 5.0f, 2)) * s * 0.1f;
            float sum = 0.0f;
            for (unsigned i = 0; i < 3; ++i)
                sum += VAZevir::simplexNoise3D(5.0f * u, 5.0f * v, w, i);
            sum += VAZevir::simplexNoise3D(2.0f * u, 2.0f * v, w, 0);
            sum += VAZevir::perlinNoise3D(0.42f * u, 0.4f * v, 0.27f * w, 0);
            sum += VAZevir::perlinNoise3D(0.3f * u, 0.3f * v, 0.1f * w, 0);
            sum += fractal(u, v, 0.03f * w, 3.0f, 3.0f, 5.0f, 0);
            sum += fractal(u, v, 0.1f * w, 3.0f, 2.2f, 7.0f, 0);
            sum += VAZevir::perlinNoise3D(0.1f * u, 0.1f * v, 0.1f * w, 0);
            sum += VAZevir::simplexNoise1D(10.0f * u, 0);
            sum += VAZevir::fractalNoiseAddAbs3D(
                u, v, 0.2f * w, &VAZevir::simplexNoise3D, 3.0f, 1.5f, 6.0f, 0);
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

class TextureReporter : public BenchSupport::BestTimeReporter
{
public:
    void printSummary() const
    {
        bool first = true;
        for (int count : PointCounts) {
            const std::string n = std::to_string(count);
            printRatio(("wood sample / its noise calls, " + n + " points").c_str(),
                ("wood_node/" + n).c_str(), ("wood_noise/" + n).c_str(), "goal <= 1.25",
                first ? BenchSupport::RatioSpacing::BlankLineBefore
                      : BenchSupport::RatioSpacing::None);
            first = false;
            printRatio(("granite sample / its two fractal sums, " + n + " points").c_str(),
                ("granite_node/" + n).c_str(), ("granite_noise/" + n).c_str(), "goal <= 1.25",
                BenchSupport::RatioSpacing::None);
        }
        for (int index = 0; index < 2; ++index) {
            const QSize size = PictureSizes[index];
            const std::string i = std::to_string(index);
            printRatio(("image sample / scan lines, " + std::to_string(size.width()) + " x "
                           + std::to_string(size.height()))
                           .c_str(),
                ("image_node/" + i).c_str(), ("image_scanlines/" + i).c_str(), "goal <= 1.5",
                BenchSupport::RatioSpacing::None);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    for (int count : PointCounts) {
        const std::string n = "/" + std::to_string(count);
        const struct
        {
            const char *name;
            void (*function)(benchmark::State &);
        } runs[] = {{"wood_node", woodNode}, {"wood_noise", woodNoise},
            {"granite_node", graniteNode}, {"granite_noise", graniteNoise}};
        for (const auto &run : runs)
            benchmark::RegisterBenchmark((run.name + n).c_str(), run.function)->Arg(count);
    }
    for (int index = 0; index < 2; ++index) {
        const std::string i = "/" + std::to_string(index);
        benchmark::RegisterBenchmark(("image_node" + i).c_str(), imageNode)->Arg(index);
        benchmark::RegisterBenchmark(("image_scanlines" + i).c_str(), imageScanLines)->Arg(index);
    }
    TextureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
