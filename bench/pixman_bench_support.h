#pragma once

// What the paint benchmarks that compare against pixman share: the images wrapped for pixman and
// the compositing of one piece between a document's layers that the live compositing is measured
// against.

#include "bench_support.h"

#include <QImage>
#include <QRect>

#include <pixman.h>

namespace BenchSupport {

// A pixman image over image's pixels (premultiplied ARGB32, which pixman calls a8r8g8b8); image
// must outlive it.
inline pixman_image_t *wrapForPixman(const QImage &image)
{
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width(), image.height(),
        reinterpret_cast<uint32_t *>(const_cast<uchar *>(image.constBits())),
        int(image.bytesPerLine()));
}

// The document images a piece is composed between, all of the document's size.
struct PixmanLayers
{
    const QImage &before;
    const QImage &after;
    const QImage &mask;
    const QImage &material;
};

// Times pixman compositing piece at rect of the document: the material IN the piece, that OVER
// the layers below at opacity 0.5, the layers above OVER it, the result IN the mask.
inline void pixmanComposePiece(
    benchmark::State &state, const PixmanLayers &layers, const QImage &piece, const QRect &rect)
{
    pixman_image_t *before = wrapForPixman(layers.before);
    pixman_image_t *after = wrapForPixman(layers.after);
    pixman_image_t *mask = wrapForPixman(layers.mask);
    pixman_image_t *material = wrapForPixman(layers.material);
    pixman_image_t *paint = wrapForPixman(piece);
    const pixman_color_t half = {0x8000, 0x8000, 0x8000, 0x8000};
    pixman_image_t *opacity = pixman_image_create_solid_fill(&half);
    const int w = rect.width();
    const int h = rect.height();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        pixman_image_t *composed = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0);
        pixman_image_t *painted = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0);
        pixman_image_composite32(
            PIXMAN_OP_SRC, before, nullptr, composed, rect.x(), rect.y(), 0, 0, 0, 0, w, h);
        pixman_image_composite32(
            PIXMAN_OP_SRC, material, nullptr, painted, rect.x(), rect.y(), 0, 0, 0, 0, w, h);
        pixman_image_composite32(
            PIXMAN_OP_IN_REVERSE, paint, nullptr, painted, 0, 0, 0, 0, 0, 0, w, h);
        pixman_image_composite32(
            PIXMAN_OP_OVER, painted, opacity, composed, 0, 0, 0, 0, 0, 0, w, h);
        pixman_image_composite32(
            PIXMAN_OP_OVER, after, nullptr, composed, rect.x(), rect.y(), 0, 0, 0, 0, w, h);
        pixman_image_composite32(
            PIXMAN_OP_IN_REVERSE, mask, nullptr, composed, rect.x(), rect.y(), 0, 0, 0, 0, w, h);
        const uint32_t corner = pixman_image_get_data(composed)[0];
        pixman_image_unref(painted);
        pixman_image_unref(composed);
        BenchSupport::setIterationTime(state, secondsSince(start));
        benchmark::DoNotOptimize(corner);
    }
    for (pixman_image_t *image : {before, after, mask, material, paint, opacity})
        pixman_image_unref(image);
}

} // namespace BenchSupport
