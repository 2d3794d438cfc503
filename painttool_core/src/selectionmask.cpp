/*
 * Rasterises selection paths into masks and uses the masks' alpha to split or combine pictures.
 * Each picture comes with a rectangle giving its place in shared coordinates, and
 * applyCompositionMode() works out where picture and mask overlap. The cleared variants differ
 * only in the composition mode they pass to it, and merged() stacks one of each: old pixels
 * outside the mask, new ones inside. The overloads taking a path build the mask first and then
 * join the same route.
 */
#include "selectionmask.h"

#include <QBrush>
#include <QPen>

namespace {

// The flags are bits: 0 gives hard edges, 1 smooth ones, 3 smooth edges pulled inwards. Any other
// value leaves the mask transparent.
constexpr int antialiasFlag = 1;
constexpr int softenEdgeFlag = 2;

} // namespace

QImage SelectionMask::createMask(const QPainterPath &path, const QRect &rect, int flags)
{
    QImage mask(rect.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(qRgba(0, 0, 0, 0));

    // Only the rectangle is rasterised: clip first, then move into mask coordinates.
    QPainterPath bounds;
    bounds.addRect(QRectF(rect));
    QPainterPath clipped = path.intersected(bounds);
    // With rect at (100, 50), the document point (120, 60) lands on mask pixel (20, 10).
    clipped.translate(-rect.topLeft());
    if (clipped.isEmpty() || mask.isNull())
        return mask;

    const QBrush black(Qt::black, Qt::SolidPattern);
    QPainter painter(&mask);
    if (flags == 0) {
        painter.fillPath(clipped, black);
    } else if (flags == (antialiasFlag | softenEdgeFlag)) {
        painter.fillPath(clipped, black);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Clear mode erases whatever the pen's colour. The line is 2 pixels wide and centred on
        // the outline, so about one pixel inside the shape is rubbed out with a soft edge. It
        // follows the clipped path, so this also happens where rect cuts the shape.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(QPen(QBrush(Qt::transparent, Qt::SolidPattern), 2.0, Qt::SolidLine,
                            Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(clipped);
    } else if (flags == antialiasFlag) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(clipped, black);
    }
    painter.end();
    return mask;
}

QImage SelectionMask::applyCompositionMode(const QImage &image, const QRect &imageRect,
                                           const QImage &mask, const QRect &maskRect,
                                           QPainter::CompositionMode mode)
{
    const QRect overlap = imageRect.intersected(maskRect);
    // Without an overlap the whole picture comes back, whatever the mode; otherwise the result has
    // only the size of the overlap.
    if (overlap.isEmpty())
        return image.copy();

    // An image of 100 by 100 at (0, 0) and a mask of 20 by 20 at (90, 90) overlap in 10 by 10
    // pixels, taken from (90, 90) in the image and (0, 0) in the mask.
    const QRect inImage = overlap.translated(-imageRect.topLeft());
    const QRect inMask = overlap.translated(-maskRect.topLeft());
    // The mask is the destination and the image the source, so only the mask's alpha counts:
    // SourceIn keeps the image where the mask is opaque, SourceOut where it is transparent.
    QImage result = mask.copy(inMask);
    QPainter painter(&result);
    painter.setCompositionMode(mode);
    painter.drawImage(QPointF(0, 0), image, QRectF(inImage));
    painter.end();
    return result;
}

QImage SelectionMask::clearedInner(const QImage &image, const QRect &imageRect,
                                   const QImage &mask, const QRect &maskRect)
{
    return applyCompositionMode(image, imageRect, mask, maskRect,
                                QPainter::CompositionMode_SourceOut);
}

QImage SelectionMask::clearedInner(const QImage &image, const QRect &imageRect,
                                   const QPainterPath &path, const QRect &maskRect, int flags)
{
    return clearedInner(image, imageRect, createMask(path, maskRect, flags), maskRect);
}

QImage SelectionMask::clearedOuter(const QImage &image, const QRect &imageRect,
                                   const QImage &mask, const QRect &maskRect)
{
    return applyCompositionMode(image, imageRect, mask, maskRect,
                                QPainter::CompositionMode_SourceIn);
}

QImage SelectionMask::clearedOuter(const QImage &image, const QRect &imageRect,
                                   const QPainterPath &path, const QRect &maskRect, int flags)
{
    return clearedOuter(image, imageRect, createMask(path, maskRect, flags), maskRect);
}

QImage SelectionMask::merged(const QImage &oldImage, const QRect &oldRect, const QImage &newImage,
                             const QRect &newRect, const QImage &mask, const QRect &maskRect)
{
    QImage result(maskRect.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(qRgba(0, 0, 0, 0));
    if (result.isNull())
        return result;
    QPainter painter(&result);
    // Both parts are drawn at the corner of the result, so each picture must cover maskRect from
    // its top left; a part whose overlap began further in would land shifted.
    painter.drawImage(QPointF(0, 0), clearedInner(oldImage, oldRect, mask, maskRect));
    painter.drawImage(QPointF(0, 0), clearedOuter(newImage, newRect, mask, maskRect));
    painter.end();
    return result;
}

QImage SelectionMask::merged(const QImage &oldImage, const QRect &oldRect, const QImage &newImage,
                             const QRect &newRect, const QPainterPath &path,
                             const QRect &maskRect)
{
    // Flags 0 make the mask hard-edged, so each pixel comes wholly from the old or wholly from the
    // new picture.
    return merged(oldImage, oldRect, newImage, newRect, createMask(path, maskRect, 0), maskRect);
}
