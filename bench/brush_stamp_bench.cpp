// The brushes' soft-edge mask (BaseBrushOption::createGradientMask: the falloff shape's contour
// recorded, then every pixel of the stamp given its alpha across the falloff band) against
// libvips' gaussblur of the same shape at the same size, the usual way to soften a stamp's edge,
// with sigma a quarter of the falloff band. One thread each.
//
// Cases: the skin's round falloff shape at size 500 (falloff 50: a band of 125 pixels, sigma
// 31.25) and at the odd size 317 (band 79.25, sigma 19.8).

// libvips first: the GLib headers it pulls in use "signals" as a name, which Qt defines.
#include <vips/vips.h>

#include "bench_support.h"
#include "skin_bench_support.h"
#include "options/brushoption.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QImage &roundShape()
{
    static const QImage shape(QStringLiteral(OVBENCH_ROUND_FALLOFF_SHAPE));
    return shape;
}

// One brush option of the given size, falloff 50, with its profile strip (the profile's curve is
// read through the strip).
struct Brush
{
    explicit Brush(int size)
        : option(QStringLiteral("Brush"), nullptr, true)
        , strip(option.falloffProfile()->makeWidget())
    {
        option.setSize(size);
        option.setFalloff(50);
    }
    BaseBrushOption option;
    std::unique_ptr<QWidget> strip;
};

void gradientMask(benchmark::State &state, int size)
{
    Brush brush(size);
    if (roundShape().isNull()) {
        state.SkipWithError("the round falloff shape is missing");
        return;
    }
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const QImage mask = brush.option.createGradientMask(roundShape());
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (mask.width() != size)
            state.SkipWithError("the mask has another size");
        benchmark::DoNotOptimize(mask.constBits());
    }
}

void vipsGaussblur(benchmark::State &state, int size)
{
    vips_concurrency_set(1);
    // The same shape at the stamp's size, one grey channel.
    const QImage grey = roundShape()
                            .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    std::vector<unsigned char> pixels(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        std::copy(grey.constScanLine(y), grey.constScanLine(y) + size, pixels.begin() + y * size);
    const double sigma = size / 2.0 * 0.5 / 4.0;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        VipsImage *in = vips_image_new_from_memory(
            pixels.data(), pixels.size(), size, size, 1, VIPS_FORMAT_UCHAR);
        VipsImage *out = nullptr;
        size_t bytes = 0;
        void *memory = nullptr;
        if (vips_gaussblur(in, &out, sigma, nullptr) == 0)
            memory = vips_image_write_to_memory(out, &bytes);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!memory)
            state.SkipWithError(vips_error_buffer());
        g_free(memory);
        if (out)
            g_object_unref(out);
        g_object_unref(in);
    }
}

void mask500(benchmark::State &state) { gradientMask(state, 500); }
void vips500(benchmark::State &state) { vipsGaussblur(state, 500); }
void mask317(benchmark::State &state) { gradientMask(state, 317); }
void vips317(benchmark::State &state) { vipsGaussblur(state, 317); }

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    BenchSupport::initialize(argc, argv, 5);
    if (VIPS_INIT(argv[0]) != 0)
        return 1;
    vips_cache_set_max(0);
    BenchSupport::registerTimed({
        {"mask500", mask500, 10},
        {"vipsGaussblur500", vips500, 10},
        {"mask317", mask317, 10},
        {"vipsGaussblur317", vips317, 10},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("soft-edge mask, size 500, falloff 50 / vips gaussblur sigma 31.25",
        "mask500", "vipsGaussblur500", "goal: at most 2");
    reporter.printRatio("soft-edge mask, size 317, falloff 50 / vips gaussblur sigma 19.8",
        "mask317", "vipsGaussblur317", "the odd size", BenchSupport::RatioSpacing::None);
    return reporter.finish();
}
