// The paint document's compositing against pixman on the same images. Each iteration first
// changes a layer's pixels over the area (untimed), as a stroke or a filter does; the timed region
// is the merged picture of that area asked for as the canvas asks for it to show, so it holds the
// whole recomposite of the changed area. A whole recomposite of a 4096 x 4096 document of six full
// layers at opacity 0.8 (and of an odd 1021 x 1084 one), against pixman compositing the same six
// images OVER each other with a solid 0.8 mask into a cleared image, on the same bands and threads
// the document paints its composite in. Goal: at most 2. A stroke update of a 256 x 256 rectangle
// of the 4096 x 4096 document (and of an odd 253 x 259 one), against the same pixman work on that
// rectangle. Goal: at most 2.

#include "bench_support.h"
#include "paint_bench_support.h"
#include "pixman_bench_support.h"

#include "document/abstractlayer.h"
#include "document/document.h"
#include "document/drawingpayload.h"
#include "document/layergroup.h"
#include "ltu_processors.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <memory>

namespace {

const int Layers = 6;
const double Opacity = 0.8;

// A full layer: a gradient of partly transparent colour, different per layer.
QImage layerImage(const QSize &size, int index)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = 128 + ((x + y + index * 37) & 127);
            line[x] = qPremultiply(
                qRgba((x * 7 + index * 40) & 255, (y * 3) & 255, (index * 50) & 255, alpha));
        }
    }
    return image;
}

// The document with its layers, made once per size.
struct Scene
{
    explicit Scene(const QSize &size)
    {
        BenchSupport::offscreenApplication();
        document = std::make_unique<KHDocument>(0, size, nullptr, QImage());
        for (int i = 0; i < Layers; ++i) {
            images << layerImage(size, i);
            document->insertLayer(
                -1, QStringLiteral("Layer"), Opacity, true, images.last(), QString());
        }
    }

    std::unique_ptr<KHDocument> document;
    QList<QImage> images;
};

Scene &scene(const QSize &size)
{
    static Scene large(QSize(4096, 4096));
    static Scene odd(QSize(1021, 1084));
    return size.width() == 4096 ? large : odd;
}

// The bands the document paints a composite of area in, on the thread pool: one below 512 x 512
// pixels, else one per 64 rows up to the pool's threads (at most 16).
int compositeBands(const QRect &area)
{
    if (qint64(area.width()) * area.height() < 512 * 512)
        return 1;
    return qBound(1, area.height() / 64, qBound(1, VAZevir::usableProcessorCount(), 16));
}

void recomposite(benchmark::State &state, const QSize &size, const QRect &rect)
{
    Scene &s = scene(size);
    const QRect area = rect.isValid() ? rect : QRect(QPoint(), size);
    // The middle layer's pixels over the area, painted in turn with a different picture, so that
    // every iteration shows a document changed there.
    NormalLayer *changed = s.document->layerGroup(Layers / 2)->toLayer();
    const std::array<QImage, 2> versions
        = {layerImage(area.size(), Layers), s.images.at(Layers / 2).copy(area)};
    int turn = 0;
    for (auto _ : state) {
        changed->update(versions.at(turn), area);
        turn = 1 - turn;
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const QImage shown = s.document->mergedPart(area);
        const QRgb corner = shown.pixel(0, 0);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(corner);
    }
}

void pixmanOver(benchmark::State &state, const QSize &size, const QRect &rect)
{
    Scene &s = scene(size);
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    target.fill(0);
    pixman_image_t *destination = BenchSupport::wrapForPixman(target);
    QList<pixman_image_t *> sources;
    for (const QImage &image : qAsConst(s.images))
        sources << BenchSupport::wrapForPixman(image);
    const pixman_color_t solid = {0, 0, 0, quint16(Opacity * 0xffff)};
    pixman_image_t *mask = pixman_image_create_solid_fill(&solid);
    const pixman_color_t clear = {0, 0, 0, 0};
    const int bands = compositeBands(rect);
    const auto band = [&](int index) {
        const int top = rect.top() + int(qint64(rect.height()) * index / bands);
        const int bottom = rect.top() + int(qint64(rect.height()) * (index + 1) / bands);
        const pixman_rectangle16_t cleared
            = {qint16(rect.x()), qint16(top), quint16(rect.width()), quint16(bottom - top)};
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, destination, &clear, 1, &cleared);
        for (pixman_image_t *source : qAsConst(sources)) {
            pixman_image_composite32(PIXMAN_OP_OVER, source, mask, destination, rect.x(), top, 0, 0,
                rect.x(), top, rect.width(), bottom - top);
        }
    };
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        if (bands == 1)
            band(0);
        else
            DrawingPayload::runInParallel(bands, band);
        const uint32_t corner = target.constBits()[0];
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(corner);
    }
    pixman_image_unref(mask);
    for (pixman_image_t *source : qAsConst(sources))
        pixman_image_unref(source);
    pixman_image_unref(destination);
}

const QSize Large(4096, 4096);
const QSize Odd(1021, 1084);

void wholeLarge(benchmark::State &state)
{
    recomposite(state, Large, QRect());
}
void pixmanWholeLarge(benchmark::State &state)
{
    pixmanOver(state, Large, QRect(QPoint(), Large));
}
void wholeOdd(benchmark::State &state)
{
    recomposite(state, Odd, QRect());
}
void pixmanWholeOdd(benchmark::State &state)
{
    pixmanOver(state, Odd, QRect(QPoint(), Odd));
}
void stroke256(benchmark::State &state)
{
    recomposite(state, Large, QRect(1000, 700, 256, 256));
}
void pixmanStroke256(benchmark::State &state)
{
    pixmanOver(state, Large, QRect(1000, 700, 256, 256));
}
void strokeOdd(benchmark::State &state)
{
    recomposite(state, Large, QRect(1001, 703, 253, 259));
}
void pixmanStrokeOdd(benchmark::State &state)
{
    pixmanOver(state, Large, QRect(1001, 703, 253, 259));
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"wholeLarge", wholeLarge, 5},
        {"pixmanWholeLarge", pixmanWholeLarge, 5},
        {"wholeOdd", wholeOdd, 20},
        {"pixmanWholeOdd", pixmanWholeOdd, 20},
        {"stroke256", stroke256, 500},
        {"pixmanStroke256", pixmanStroke256, 500},
        {"strokeOdd", strokeOdd, 500},
        {"pixmanStrokeOdd", pixmanStrokeOdd, 500},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("whole recomposite of 4096 x 4096, six layers at 0.8 / pixman OVER",
        "wholeLarge", "pixmanWholeLarge", "goal: at most 2");
    reporter.printRatio("whole recomposite of 1021 x 1084, six layers at 0.8 / pixman OVER",
        "wholeOdd", "pixmanWholeOdd", "goal: at most 2", BenchSupport::RatioSpacing::None);
    reporter.printRatio("256 x 256 stroke update of 4096 x 4096 / pixman OVER on the rectangle",
        "stroke256", "pixmanStroke256", "goal: at most 2", BenchSupport::RatioSpacing::None);
    reporter.printRatio("253 x 259 stroke update of 4096 x 4096 / pixman OVER on the rectangle",
        "strokeOdd", "pixmanStrokeOdd", "goal: at most 2", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
