// Selection masks and the selection's union against the steps they stand on, in one run:
//
// The mask of a 10,000-point lasso over a 4096 x 4096 rectangle (and an odd 4093 x 4099 one),
// aliased (flags 0) and antialiased (flags 1), against OpenCV's fillPoly of the same polygon into
// a CV_8UC4 image of that size on one thread (LINE_8, LINE_AA). Goals: at most 1.5 (aliased) and
// 2.0 (antialiased).
//
// merged of 1024 x 1024 (and 1021 x 1084) old and new pictures through a mask, against pixman
// composing the same images (the old OUT the mask, the new IN the mask, the second OVER the
// first). Goal: at most 2.0.
//
// Uniting a 101st lasso region into a 100-region selection whose union is cached, the next full
// path included, against one QPainterPath::united of the cached full path with that region.
// Goal: at most 1.2.
//
// The preview clip of a held selection: SelectorVisualization::chain of a 64 x 64 preview (and
// its output) with a 10,000-point lasso held over a 4096 x 4096 document, on the lasso's edge and
// inside it, against merged of the same three 64 x 64 images cut beforehand (the step it stands
// on). Goal: at most 1.3.

#include "base/khselection.h"
#include "paint_bench_support.h"
#include "base/paintchain.h"
#include "base/painttarget.h"
#include "selection/selectionmask.h"
#include "selection/selectorvisualization.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <pixman.h>

#include <cmath>
#include <vector>

namespace {

// A closed lasso of count points wandering round the centre of a width x height area, radius
// between 30 and 45 per cent of the smaller side, the same on every run.
QPolygonF lasso(int count, double centreX, double centreY, double size)
{
    QPolygonF polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * i / count;
        const double radius =
            size * (0.375 + 0.05 * std::sin(7 * angle) + 0.025 * std::sin(53 * angle));
        polygon << QPointF(centreX + radius * std::cos(angle), centreY + radius * std::sin(angle));
    }
    return polygon;
}

QPainterPath lassoPath(int width, int height)
{
    QPainterPath path;
    path.addPolygon(lasso(10000, width / 2.0, height / 2.0, std::min(width, height)));
    path.closeSubpath();
    return path;
}

void BM_CreateMask(benchmark::State &state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const int flags = int(state.range(2));
    const QPainterPath path = lassoPath(width, height);
    const QRect rect(0, 0, width, height);
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectionMask::createMask(path, rect, flags));
}
BENCHMARK(BM_CreateMask)
    ->Args({4096, 4096, 0})->Args({4096, 4096, 1})->Args({4093, 4099, 0})->Args({4093, 4099, 1})
    ->Unit(benchmark::kMillisecond);

void BM_OpenCvFillPoly(benchmark::State &state)
{
    cv::setNumThreads(1);
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const int lineType = state.range(2) ? cv::LINE_AA : cv::LINE_8;
    // OpenCV takes sub-pixel points as fixed point: 8 fraction bits.
    const int shift = 8;
    const QPolygonF polygon = lasso(10000, width / 2.0, height / 2.0, std::min(width, height));
    std::vector<cv::Point> points;
    for (const QPointF &point : polygon)
        points.emplace_back(int(std::lround(point.x() * (1 << shift))),
                            int(std::lround(point.y() * (1 << shift))));
    const std::vector<std::vector<cv::Point>> polygons{points};
    for (auto _ : state) {
        cv::Mat image(height, width, CV_8UC4, cv::Scalar(0, 0, 0, 0));
        cv::fillPoly(image, polygons, cv::Scalar(0, 0, 0, 255), lineType, shift);
        benchmark::DoNotOptimize(image.data);
    }
}
BENCHMARK(BM_OpenCvFillPoly)
    ->Args({4096, 4096, 0})->Args({4096, 4096, 1})->Args({4093, 4099, 0})->Args({4093, 4099, 1})
    ->Unit(benchmark::kMillisecond);

struct MergeImages
{
    QImage oldImage;
    QImage newImage;
    QImage mask;
    QRect rect;
};

MergeImages mergeImages(int width, int height)
{
    MergeImages images;
    images.rect = QRect(0, 0, width, height);
    images.oldImage = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    images.oldImage.fill(qRgba(0, 0, 200, 255));
    images.newImage = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    images.newImage.fill(qRgba(0, 180, 0, 255));
    QPainterPath path;
    path.addEllipse(QRectF(images.rect).adjusted(10, 10, -10, -10));
    images.mask = SelectionMask::createMask(path, images.rect, 1);
    return images;
}

void BM_Merged(benchmark::State &state)
{
    const MergeImages images = mergeImages(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectionMask::merged(images.oldImage, images.rect,
                                                       images.newImage, images.rect, images.mask,
                                                       images.rect));
}
BENCHMARK(BM_Merged)->Args({1024, 1024})->Args({1021, 1084})->Unit(benchmark::kMicrosecond);

pixman_image_t *wrap(QImage &image)
{
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width(), image.height(),
                                    reinterpret_cast<uint32_t *>(image.bits()),
                                    image.bytesPerLine());
}

void BM_PixmanMerged(benchmark::State &state)
{
    MergeImages images = mergeImages(int(state.range(0)), int(state.range(1)));
    const int width = images.rect.width();
    const int height = images.rect.height();
    pixman_image_t *oldImage = wrap(images.oldImage);
    pixman_image_t *newImage = wrap(images.newImage);
    for (auto _ : state) {
        // The same steps: the old pixels outside the mask, the new inside it, both over a
        // transparent result.
        QImage outside = images.mask.copy();
        QImage inside = images.mask.copy();
        QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
        pixman_image_t *out = wrap(outside);
        pixman_image_t *in = wrap(inside);
        pixman_image_t *target = wrap(result);
        pixman_image_composite32(PIXMAN_OP_OUT, oldImage, nullptr, out, 0, 0, 0, 0, 0, 0, width,
                                 height);
        pixman_image_composite32(PIXMAN_OP_IN, newImage, nullptr, in, 0, 0, 0, 0, 0, 0, width,
                                 height);
        pixman_image_composite32(PIXMAN_OP_OVER, out, nullptr, target, 0, 0, 0, 0, 0, 0, width,
                                 height);
        pixman_image_composite32(PIXMAN_OP_OVER, in, nullptr, target, 0, 0, 0, 0, 0, 0, width,
                                 height);
        pixman_image_unref(out);
        pixman_image_unref(in);
        pixman_image_unref(target);
        benchmark::DoNotOptimize(result.bits());
    }
    pixman_image_unref(oldImage);
    pixman_image_unref(newImage);
}
BENCHMARK(BM_PixmanMerged)->Args({1024, 1024})->Args({1021, 1084})->Unit(benchmark::kMicrosecond);

// Lasso regions of 64 points, side by side in a 10 x 11 grid, each overlapping its right
// neighbour.
QPainterPath region(int index)
{
    QPainterPath path;
    path.addPolygon(lasso(64, 30.0 + 40 * (index % 10), 30.0 + 40 * (index / 10), 120));
    path.closeSubpath();
    return path;
}

KHSelection hundredPieces()
{
    KHSelection selection(region(0), 1.0);
    for (int i = 1; i < 100; ++i)
        selection.uniteSelection(region(i));
    selection.fullPath();
    return selection;
}

void BM_UniteIntoHundredPieces(benchmark::State &state)
{
    const KHSelection selection = hundredPieces();
    const QPainterPath added = region(100);
    for (auto _ : state) {
        KHSelection united = selection;
        united.uniteSelection(added);
        benchmark::DoNotOptimize(united.fullPath());
    }
}
BENCHMARK(BM_UniteIntoHundredPieces)->Unit(benchmark::kMillisecond);

void BM_QtUnitedWithCachedPath(benchmark::State &state)
{
    const QPainterPath full = hundredPieces().fullPath();
    const QPainterPath added = region(100);
    for (auto _ : state)
        benchmark::DoNotOptimize(full.united(added));
}
BENCHMARK(BM_QtUnitedWithCachedPath)->Unit(benchmark::kMillisecond);

// Where the 64 x 64 preview lies: across the lasso's right edge (the radius wanders round
// 0.375 x 4096 = 1536 from the centre 2048), or well inside it.
QRect previewRect(int where)
{
    return where == 0 ? QRect(2048 + 1536 - 32, 2048 - 32, 64, 64) : QRect(1900, 1900, 64, 64);
}

QImage previewPicture()
{
    QImage preview(64, 64, QImage::Format_ARGB32_Premultiplied);
    preview.fill(qRgba(0, 180, 0, 255));
    return preview;
}

void BM_SelectorVisualizationChain(benchmark::State &state)
{
    BenchSupport::DocumentBelow below;
    SelectorVisualization link;
    PaintChain chain;
    chain.addTarget(&below);
    chain.addTarget(&link);
    link.setSceneSize(QSize(4096, 4096));
    link.setSelection(KHSelection(lassoPath(4096, 4096), 0.0));
    link.setState(SelectorVisualization::SelectionHeld);
    link.clear();
    link.output(QRect());
    const QImage preview = previewPicture();
    const QRect rect = previewRect(int(state.range(0)));
    for (auto _ : state) {
        link.chain(preview, rect);
        benchmark::DoNotOptimize(link.output(rect));
    }
}
BENCHMARK(BM_SelectorVisualizationChain)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MergedPreviewSteps(benchmark::State &state)
{
    BenchSupport::DocumentBelow below;
    const QRect rect = previewRect(int(state.range(0)));
    const QImage mask = SelectionMask::createMask(lassoPath(4096, 4096), QRect(0, 0, 4096, 4096), 0)
                            .copy(rect);
    const QImage old = below.picture.copy(rect);
    const QImage preview = previewPicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectionMask::merged(old, rect, preview, rect, mask, rect));
}
BENCHMARK(BM_MergedPreviewSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
