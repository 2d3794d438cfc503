// The paint editor's adjustments on a seeded 6000 x 4000 ARGB32 picture (random colours and
// alpha), one thread, each against a peer library on the same pixels:
// - Histogram::initialize against libvips' vips_hist_find on the same four bands: goal at most
//   1.5 x;
// - Histogram::levels (black 20, middle 100, white 230, output 10 to 240 on every channel) and
//   Histogram::curves (a curve through four points on every channel) against vips_maplut with
//   the same table, written to memory: goals at most 1.5 x;
// - CalcRGBImage::calcImage in add mode (+10, -20, +30, 0) on the premultiplied picture against
//   vips_linear with the same offsets to uchar: goal at most 1.5 x;
// - CalcHSVImage's whole computation (saturation +20, value -10, contrast +15) against OpenCV's
//   cvtColor BGR2HSV_FULL, the additions and cvtColor HSV2BGR_FULL on one OpenCV thread: goal at
//   most 4 x;
// - MonochromeFilter::convertImage on the premultiplied picture against vips_recomb with the grey
//   weights: goal at most 2 x;
// - the inversion of the premultiplied picture against vips_invert on the colour bands: goal at
//   most 2 x;
// - every computation on a 250 x 250 preview: goal under 10 ms each;
// - the levels and curves tools' Apply on the premultiplied picture held by a layer at the top of
//   a paint chain (the straight colours of the working image, the mapping, the commit that paints
//   it back into the layer) against vips_maplut with the same table: goals at most 2 x and under
//   250 ms;
// - a levels preview restart of the tool (stop, start, one 256 x 256 tile delivered by the
//   histogram thread) against computing that tile's histogram and its mapping directly: goals at
//   most 3 x and under 15 ms;
// - GflAdapter::posterize (8 tones) against vips_maplut with the same table: goal at most 1.5 x;
// - GflAdapter::boxBlur of radius 10 against OpenCV's blur over 21 x 21 on one OpenCV thread:
//   goal at most 2 x;
// - one filter browser preview (the box blur of the shipped description on the canvas image
//   reduced to 128 x 128, over the tiled background, into the browser): goal under 20 ms.
// The ratios are printed after the run.

#include "bench_support.h"
#include "skin_bench_support.h"

#include "filters/filterpackfile.h"
#include "filters/filterspacktool.h"
#include "filters/histogram.h"
#include "filters/hsvcontrollertool.h"
#include "filters/int32gflfilters.h"
#include "filters/inversefilter.h"
#include "filters/levelsfilter.h"
#include "filters/monochromefilter.h"
#include "filters/rgbcontrollertool.h"
#include "base/gfladapter.h"
#include "base/paintchain.h"
#include "base/painttarget.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// Qt's "signals" keyword would break GLib's headers, which use it as a name.
#undef signals
#include <vips/vips.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <atomic>
#include <cstdio>
#include <vector>

namespace {

const int Width = 6000;
const int Height = 4000;
const int PreviewSide = 250;

QImage seeded(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(6000);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate();
    }
    return image;
}

const QImage &picture()
{
    static const QImage image = seeded(Width, Height);
    return image;
}

const QImage &premultiplied()
{
    static const QImage image = picture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

const QImage &preview()
{
    static const QImage image
        = seeded(PreviewSide, PreviewSide).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

Histogram::LevelsConfig levelsConfig()
{
    Histogram::LevelsConfig config(0x7010E);
    config.iMin = qRgba(20, 20, 20, 20);
    config.iMid = qRgba(100, 100, 100, 100);
    config.iMax = qRgba(230, 230, 230, 230);
    config.oMin = qRgba(10, 10, 10, 10);
    config.oMax = qRgba(240, 240, 240, 240);
    return config;
}

Histogram::CurvesConfig curvesConfig()
{
    Histogram::CurvesConfig config(0xF0000);
    config.curve = Interpolant({{0, 0}, {64, 90}, {190, 170}, {255, 255}});
    return config;
}

const RGBValues BalanceFactors {10, -20, 30, 0};
const HSVValues HsvFactors {20, -10, 15};

// A computation of ours, timed per call.
template<class Compute>
void timed(benchmark::State &state, Compute compute)
{
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        const QImage result = compute();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (result.isNull())
            state.SkipWithError("no result");
    }
}

void histogramInitialize(benchmark::State &state)
{
    Histogram histogram;
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        histogram.initialize(picture());
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
    benchmark::DoNotOptimize(histogram.counts[0][17]);
}

void histogramLevels(benchmark::State &state)
{
    const Histogram::LevelsConfig config = levelsConfig();
    timed(state, [&] { return Histogram::levels(picture(), config); });
}

void histogramCurves(benchmark::State &state)
{
    const Histogram::CurvesConfig config = curvesConfig();
    timed(state, [&] { return Histogram::curves(picture(), config); });
}

void colourBalance(benchmark::State &state)
{
    timed(state,
        [] { return CalcRGBImage::calcImage(premultiplied(), BalanceFactors, Filters::ADD); });
}

void hueSaturation(benchmark::State &state)
{
    CalcHSVImage calc;
    timed(state, [&] { return calc.compute(premultiplied(), HsvFactors, Filters::ADD); });
}

void grayscale(benchmark::State &state)
{
    timed(state, [] { return MonochromeFilter::convertImage(premultiplied()); });
}

void inversion(benchmark::State &state)
{
    timed(state, [] { return InverseFilter::invertedImage(premultiplied(), QImage::InvertRgb); });
}

void previewAll(benchmark::State &state, int which)
{
    CalcHSVImage calc;
    const Histogram::LevelsConfig levels = levelsConfig();
    const Histogram::CurvesConfig curves = curvesConfig();
    timed(state, [&] {
        switch (which) {
        case 0:
            return Histogram::levels(preview(), levels);
        case 1:
            return Histogram::curves(preview(), curves);
        case 2:
            return CalcRGBImage::calcImage(preview(), BalanceFactors, Filters::ADD);
        case 3:
            return calc.compute(preview(), HsvFactors, Filters::ADD);
        case 4:
            return MonochromeFilter::convertImage(preview());
        default:
            return InverseFilter::invertedImage(preview(), QImage::InvertRgb);
        }
    });
}

// The current layer at the top of the main chain: the working image is its picture; a commit
// paints into it with Source, as the layer manager does.
class LayerTarget : public PaintTarget
{
public:
    QImage input() override { return pixels; }
    QRect inputRect() const override { return pixels.rect(); }
    void chain(const QImage &image, const QRect &rect) override
    {
        QPainter painter(&pixels);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect.topLeft(), image);
    }
    QImage output(const QRect &) override { return QImage(); }
    QList<QRect> affectedArea() override { return {}; }

    QImage pixels;
};

// The tools' Apply step: the straight working image, the mapping, the commit and the update.
void toneApply(benchmark::State &state, bool curves)
{
    LayerTarget layer;
    layer.pixels = premultiplied().copy();
    PaintChain chain;
    chain.addTarget(&layer);
    const Histogram::LevelsConfig levels = levelsConfig();
    const Histogram::CurvesConfig curve = curvesConfig();
    timed(state, [&] {
        const QImage working = LevelsFilter::workingImage(&chain);
        const QImage final
            = curves ? Histogram::curves(working, curve) : Histogram::levels(working, levels);
        chain.commit(final, final.rect());
        chain.updateChain();
        return final;
    });
}

void levelsApply(benchmark::State &state)
{
    toneApply(state, false);
}

void curvesApply(benchmark::State &state)
{
    toneApply(state, true);
}

// The levels tool's rebuild without a dialog (reset values) on the 24 MP layer, until the one
// tile is delivered.
void levelsPreviewRestart(benchmark::State &state)
{
    LayerTarget layer;
    layer.pixels = premultiplied();
    PaintChain chain;
    chain.addTarget(&layer);
    LevelsFilter tool(nullptr);
    tool.setCanvas(&chain);
    std::atomic_int delivered {0};
    QObject::connect(
        tool.previewThread(), &HistogramThread::processed, tool.previewThread(),
        [&delivered](QImage, QRect) { ++delivered; }, Qt::DirectConnection);
    for (auto _ : state) {
        const int before = delivered.load();
        const auto start = BenchSupport::Clock::now();
        tool.rebuild();
        tool.previewThread()->wait();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (delivered.load() != before + 1)
            state.SkipWithError("no tile delivered");
        // The queued copies for the tool (it has no dialog and drops them).
        QCoreApplication::processEvents();
    }
}

// What the restart stands on: the tile's histogram and its mapping, on this thread.
void levelsPreviewDirect(benchmark::State &state)
{
    const QImage tile = LevelsFilter::previewSource(premultiplied());
    const Histogram::LevelsConfig levels(0x7010E);
    timed(state, [&] {
        Histogram histogram;
        histogram.initialize(tile);
        benchmark::DoNotOptimize(histogram.counts[0][0]);
        return Histogram::levels(tile, levels);
    });
}

// The picture's bytes as libvips sees them: four uchar bands (B, G, R, A in memory).
VipsImage *vipsPicture(const QImage &image)
{
    return vips_image_new_from_memory(image.constBits(), size_t(image.sizeInBytes()), image.width(),
        image.height(), 4, VIPS_FORMAT_UCHAR);
}

// Runs make on the picture's vips image and writes its output to memory, timed.
template<class Make>
void vipsTimed(benchmark::State &state, const QImage &image, Make make)
{
    vips_concurrency_set(1);
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        VipsImage *in = vipsPicture(image);
        VipsImage *out = nullptr;
        void *memory = nullptr;
        size_t bytes = 0;
        if (make(in, &out) == 0)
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

void vipsHistFind(benchmark::State &state)
{
    vipsTimed(state, picture(),
        [](VipsImage *in, VipsImage **out) { return vips_hist_find(in, out, nullptr); });
}

void vipsMaplut(benchmark::State &state, bool curves)
{
    const Histogram::ChannelTables tables = curves ? Histogram::curvesTables(curvesConfig())
                                                   : Histogram::levelsTables(levelsConfig());
    VipsImage *lut = vips_image_new_from_memory(tables.table[0], 256, 256, 1, 1, VIPS_FORMAT_UCHAR);
    vipsTimed(state, picture(),
        [lut](VipsImage *in, VipsImage **out) { return vips_maplut(in, out, lut, nullptr); });
    g_object_unref(lut);
}

void vipsLevelsMaplut(benchmark::State &state)
{
    vipsMaplut(state, false);
}

void vipsCurvesMaplut(benchmark::State &state)
{
    vipsMaplut(state, true);
}

void vipsLinear(benchmark::State &state)
{
    // Memory order B, G, R, A.
    double a[4] = {1, 1, 1, 1};
    double b[4]
        = {BalanceFactors.blue, BalanceFactors.green, BalanceFactors.red, BalanceFactors.alpha};
    vipsTimed(state, premultiplied(), [&](VipsImage *in, VipsImage **out) {
        return vips_linear(in, out, a, b, 4, "uchar", TRUE, nullptr);
    });
}

void vipsRecomb(benchmark::State &state)
{
    VipsImage *matrix = vips_image_new_matrixv(3, 1, 0.114, 0.587, 0.299);
    vipsTimed(state, premultiplied(), [matrix](VipsImage *in, VipsImage **out) {
        VipsImage *colour = nullptr;
        if (vips_extract_band(in, &colour, 0, "n", 3, nullptr) != 0)
            return -1;
        const int made = vips_recomb(colour, out, matrix, nullptr);
        g_object_unref(colour);
        return made;
    });
    g_object_unref(matrix);
}

void vipsInvert(benchmark::State &state)
{
    vipsTimed(state, premultiplied(), [](VipsImage *in, VipsImage **out) {
        VipsImage *colour = nullptr;
        if (vips_extract_band(in, &colour, 0, "n", 3, nullptr) != 0)
            return -1;
        const int made = vips_invert(colour, out, nullptr);
        g_object_unref(colour);
        return made;
    });
}

void posterize(benchmark::State &state)
{
    GflAdapter adapter;
    timed(state, [&] { return adapter.posterize(picture(), 8); });
}

void vipsPosterizeMaplut(benchmark::State &state)
{
    const QVector<uchar> table = GflAdapter::posterizeTable(8);
    VipsImage *lut
        = vips_image_new_from_memory(table.constData(), 256, 256, 1, 1, VIPS_FORMAT_UCHAR);
    vipsTimed(state, picture(),
        [lut](VipsImage *in, VipsImage **out) { return vips_maplut(in, out, lut, nullptr); });
    g_object_unref(lut);
}

void boxBlur(benchmark::State &state)
{
    GflAdapter adapter;
    timed(state, [&] { return adapter.boxBlur(picture(), 10); });
}

void openCvBlur(benchmark::State &state)
{
    cv::setNumThreads(1);
    cv::Mat bgra(Height, Width, CV_8UC4, const_cast<uchar *>(picture().constBits()));
    cv::Mat blurred;
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        cv::blur(bgra, blurred, cv::Size(21, 21));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
    benchmark::DoNotOptimize(blurred.data);
}

// The browser's preview of the shipped box blur: the canvas image is delivered once (reduced to
// 128 x 128), then each iteration previews the filter as a selection in the browser does.
void browserPreview(benchmark::State &state)
{
    FiltersPackTool browserTool;
    Int32GFLFilters pack;
    FilterPackRow row;
    row.pack = FilterPackRow::Int32;
    row.operation = &GflAdapter::boxBlur;
    row.name = QStringLiteral("Box Blur");
    row.defaultValue = 3;
    row.minimum = 1;
    row.maximum = 50;
    pack.addRows({row});
    pack.setPreviewCanvas(browserTool.previewCanvas());
    browserTool.loadFilters(pack.toolActions(), &pack);
    browserTool.reloadFilters();
    QMetaObject::invokeMethod(&browserTool, "onCanvasImageChanged", Q_ARG(QImage, premultiplied()));
    QAction *action = pack.toolActions().first().second;
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        QMetaObject::invokeMethod(&browserTool, "previewFilter", Q_ARG(QAction *, action));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (browserTool.previewImage().isNull())
            state.SkipWithError("no preview");
    }
}

void openCvHsv(benchmark::State &state)
{
    cv::setNumThreads(1);
    cv::Mat bgra(Height, Width, CV_8UC4, const_cast<uchar *>(premultiplied().constBits()));
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    cv::Mat hsv;
    cv::Mat back;
    const cv::Scalar shift(0, HsvFactors.saturation, HsvFactors.value);
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV_FULL);
        cv::add(hsv, shift, hsv);
        cv::cvtColor(hsv, back, cv::COLOR_HSV2BGR_FULL);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
    benchmark::DoNotOptimize(back.data);
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    if (VIPS_INIT(argv[0]) != 0)
        return 1;
    vips_cache_set_max(0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    picture();
    premultiplied();
    preview();
    BenchSupport::registerTimed({
        {"histogramInitialize", histogramInitialize, 5},
        {"vipsHistFind", vipsHistFind, 5},
        {"histogramLevels", histogramLevels, 5},
        {"vipsLevelsMaplut", vipsLevelsMaplut, 5},
        {"histogramCurves", histogramCurves, 5},
        {"vipsCurvesMaplut", vipsCurvesMaplut, 5},
        {"colourBalance", colourBalance, 5},
        {"vipsLinear", vipsLinear, 5},
        {"hueSaturation", hueSaturation, 3},
        {"openCvHsv", openCvHsv, 5},
        {"grayscale", grayscale, 5},
        {"vipsRecomb", vipsRecomb, 5},
        {"inversion", inversion, 5},
        {"vipsInvert", vipsInvert, 5},
        {"levelsApply", levelsApply, 5},
        {"curvesApply", curvesApply, 5},
        {"levelsPreviewRestart", levelsPreviewRestart, 50},
        {"levelsPreviewDirect", levelsPreviewDirect, 50},
        {"posterize", posterize, 5},
        {"vipsPosterizeMaplut", vipsPosterizeMaplut, 5},
        {"boxBlur", boxBlur, 5},
        {"openCvBlur", openCvBlur, 5},
        {"browserPreview", browserPreview, 20},
    });
    const char *previewNames[] = {"previewLevels", "previewCurves", "previewColourBalance",
        "previewHueSaturation", "previewGrayscale", "previewInversion"};
    for (int which = 0; which < 6; ++which) {
        BenchSupport::registerTimed(
            previewNames[which], [which](benchmark::State &state) { previewAll(state, which); },
            20);
    }
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("Histogram::initialize / vips_hist_find, four bands", "histogramInitialize",
        "vipsHistFind", "at most 1.5");
    reporter.printRatio("Histogram::levels / vips_maplut with its table", "histogramLevels",
        "vipsLevelsMaplut", "at most 1.5", BenchSupport::RatioSpacing::None);
    reporter.printRatio("Histogram::curves / vips_maplut with its table", "histogramCurves",
        "vipsCurvesMaplut", "at most 1.5", BenchSupport::RatioSpacing::None);
    reporter.printRatio("CalcRGBImage::calcImage, add / vips_linear to uchar", "colourBalance",
        "vipsLinear", "at most 1.5", BenchSupport::RatioSpacing::None);
    reporter.printRatio("CalcHSVImage, saturation, value, contrast / OpenCV HSV there and back",
        "hueSaturation", "openCvHsv", "at most 4", BenchSupport::RatioSpacing::None);
    reporter.printRatio("MonochromeFilter::convertImage / vips_recomb with the grey weights",
        "grayscale", "vipsRecomb", "at most 2", BenchSupport::RatioSpacing::None);
    reporter.printRatio("inversion / vips_invert on the colour bands", "inversion", "vipsInvert",
        "at most 2", BenchSupport::RatioSpacing::None);
    reporter.printRatio("levels Apply (straight colours, mapping, commit) / vips_maplut",
        "levelsApply", "vipsLevelsMaplut", "at most 2",
        BenchSupport::RatioSpacing::BlankLineBefore);
    reporter.printRatio("curves Apply (straight colours, mapping, commit) / vips_maplut",
        "curvesApply", "vipsCurvesMaplut", "at most 2", BenchSupport::RatioSpacing::None);
    reporter.printTime("levels Apply, 6000 x 4000", "levelsApply", "under 250 ms",
        BenchSupport::RatioSpacing::None);
    reporter.printTime("curves Apply, 6000 x 4000", "curvesApply", "under 250 ms",
        BenchSupport::RatioSpacing::None);
    reporter.printRatio("levels preview restart / the tile's histogram and mapping",
        "levelsPreviewRestart", "levelsPreviewDirect", "at most 3",
        BenchSupport::RatioSpacing::None);
    reporter.printTime("levels preview restart, one 256 x 256 tile", "levelsPreviewRestart",
        "under 15 ms", BenchSupport::RatioSpacing::None);
    reporter.printRatio("GflAdapter::posterize, 8 tones / vips_maplut with its table", "posterize",
        "vipsPosterizeMaplut", "at most 1.5", BenchSupport::RatioSpacing::None);
    reporter.printRatio("GflAdapter::boxBlur, radius 10 / cv::blur 21 x 21, one thread", "boxBlur",
        "openCvBlur", "at most 2", BenchSupport::RatioSpacing::None);
    for (int which = 0; which < 6; ++which) {
        reporter.printTime((std::string(previewNames[which]) + ", 250 x 250").c_str(),
            previewNames[which], "under 10 ms",
            which == 0 ? BenchSupport::RatioSpacing::BlankLineBefore
                       : BenchSupport::RatioSpacing::None);
    }
    reporter.printTime("filter browser preview, box blur on 128 x 128", "browserPreview",
        "under 20 ms", BenchSupport::RatioSpacing::None);
    return reporter.finish();
}
