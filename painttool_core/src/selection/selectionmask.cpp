/*
 * Cuts pictures along a selection and puts them back together, with a mask whose alpha says how
 * far each pixel is selected. createMask() rasterises a path into such a mask; clearedInner(),
 * clearedOuter() and merged() apply it through QPainter, while split() and composeOver() work
 * directly on premultiplied rows and fall back to QPainter for other formats or sizes. Each
 * picture comes with a rectangle placing it in document coordinates, and offsets between pictures
 * are differences of those rectangles. Rows from premultipliedPicture() start out undefined, so
 * split() writes each of their pixels.
 */
#include "selection/selectionmask.h"

#include <QBrush>
#include <QPen>

#include <algorithm>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Bits of the flags argument of createMask(); the two may be combined.
constexpr int antialiasFlag = 1;
constexpr int softenEdgeFlag = 2;

// The raster engine's product of a premultiplied pixel and an alpha, rounded as it rounds, so
// the passes below give the pixels its composition modes give.
inline quint32 byteMul(quint32 pixel, quint32 alpha)
{
    // Two channels are multiplied at once, each in its own 16-bit half, where 255 * 255 still
    // fits. Adding the product's high byte and 128 before the shift divides by 255 with rounding:
    // for channel 200 and alpha 128, 25600 + 100 + 128 = 25828, and shifted by 8 that gives 100.
    quint32 rb = (pixel & 0x00ff00ffu) * alpha;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    quint32 ag = ((pixel >> 8) & 0x00ff00ffu) * alpha;
    // The alpha and green products already lie in the upper byte of each half, which is their
    // final place, so they are masked without being shifted back.
    ag = (ag + ((ag >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return rb | ag;
}

// The pixels [begin, end) of a row in the measure of the mask (or of its complement): whole
// runs of an opaque or an empty mask are copied or cleared.
void splitRow(const quint32 *source, const quint32 *mask, int begin, int end, quint32 *target,
              bool complement)
{
    // The mask alpha at which a pixel is kept whole: 255 for the inside, 0 for the complement. The
    // opposite extreme clears it.
    const quint32 keep = complement ? 0u : 255u;
    int x = begin;
    while (x < end) {
        const quint32 alpha = mask[x] >> 24;
        if (alpha == 0 || alpha == 255) {
            // The end of the run is found before anything is written. split() may pass the same
            // row as mask and target, so a pixel's alpha has to be read before that pixel is
            // overwritten.
            int run = x + 1;
            while (run < end && (mask[run] >> 24) == alpha)
                ++run;
            if (alpha == keep)
                std::copy(source + x, source + run, target + x);
            else
                std::fill(target + x, target + run, 0u);
            x = run;
        } else {
            // Partly selected pixels are shared between the two sides: with mask alpha 100 the
            // inside gets 100/255 of the pixel and the complement 155/255.
            target[x] = byteMul(source[x], complement ? 255 - alpha : alpha);
            ++x;
        }
    }
}

// Called by QImage when the last copy sharing the buffer goes; free() is the counterpart of
// posix_memalign().
void releasePicture(void *memory)
{
    std::free(memory);
}

bool isPremultiplied(const QImage &image)
{
    return image.format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

// The mask has the size of rect, with its pixel (0, 0) at rect's top left corner. It is black
// where the path covers it and transparent elsewhere, also when the path misses rect. Flags 0
// fills with hard edges, 1 with antialiased ones, and 3 fills hard and then softens the outline.
QImage SelectionMask::createMask(const QPainterPath &path, const QRect &rect, int flags)
{
    QImage mask(rect.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(qRgba(0, 0, 0, 0));

    // Only the rectangle is rasterised: clip first, then move into mask coordinates.
    QPainterPath bounds;
    bounds.addRect(QRectF(rect));
    QPainterPath clipped = path.intersected(bounds);
    clipped.translate(-rect.topLeft());
    // A null mask cannot be painted on, so it is returned before a painter is opened.
    if (clipped.isEmpty() || mask.isNull())
        return mask;

    const QBrush black(Qt::black, Qt::SolidPattern);
    QPainter painter(&mask);
    if (flags == 0) {
        painter.fillPath(clipped, black);
    } else if (flags == (antialiasFlag | softenEdgeFlag)) {
        painter.fillPath(clipped, black);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Clear removes what lies under the stroke in proportion to its coverage, so the pen's
        // colour does not matter. The line is 2 wide and centred on the outline, hence it eats
        // about one pixel into the filled area and leaves a soft rim.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(QPen(QBrush(Qt::transparent, Qt::SolidPattern), 2.0, Qt::SolidLine,
                            Qt::SquareCap, Qt::BevelJoin));
        // Without this a brush would fill the path in Clear mode and wipe the whole inside.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(clipped);
    } else if (flags == antialiasFlag) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(clipped, black);
    }
    // Painting has to end before the image is returned, while the painter still refers to it.
    painter.end();
    return mask;
}

// The mask is the destination and the image the source, so the mode decides how the mask's alpha
// weighs the image. The result covers only the overlap of the two rectangles, and its origin is
// the overlap's corner; without an overlap the image comes back uncut.
QImage SelectionMask::applyCompositionMode(const QImage &image, const QRect &imageRect,
                                           const QImage &mask, const QRect &maskRect,
                                           QPainter::CompositionMode mode)
{
    const QRect overlap = imageRect.intersected(maskRect);
    if (overlap.isEmpty())
        return image.copy();

    const QRect inImage = overlap.translated(-imageRect.topLeft());
    const QRect inMask = overlap.translated(-maskRect.topLeft());
    QImage result = mask.copy(inMask);
    QPainter painter(&result);
    painter.setCompositionMode(mode);
    painter.drawImage(QPointF(0, 0), image, QRectF(inImage));
    painter.end();
    return result;
}

// SourceOut weighs the image by 255 minus the mask's alpha: fully selected pixels vanish and
// unselected ones stay.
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

// SourceIn weighs the image by the mask's alpha, so only the selected pixels stay.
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

// Produces the selected part, the rest, or both, each of maskRect's size; a null pointer skips
// that part. The mask is taken by value so that a caller can hand over its only copy, whose memory
// then serves for the outside part. If a picture cannot be allocated, it is left null and the work
// stops.
void SelectionMask::split(const QImage &image, const QRect &imageRect, QImage mask,
                          const QRect &maskRect, QImage *inside, QImage *outside)
{
    if (!isPremultiplied(image) || !isPremultiplied(mask) || mask.size() != maskRect.size()
        || image.size() != imageRect.size()) {
        // The copy has maskRect's size and is transparent where the image does not reach, so both
        // calls below work on identical rectangles and return parts of full size.
        const QImage part = image.copy(maskRect.translated(-imageRect.topLeft()));
        if (inside)
            *inside = clearedOuter(part, maskRect, mask, maskRect);
        if (outside)
            *outside = clearedInner(part, maskRect, mask, maskRect);
        return;
    }
    const int width = maskRect.width();
    const int height = maskRect.height();
    if (inside)
        *inside = premultipliedPicture(maskRect.size());
    if (inside && inside->isNull())
        return;
    // A mask held nowhere else becomes the outside part: each row reads its alphas before it
    // writes the row.
    const bool reuseMask = outside && mask.isDetached();
    if (reuseMask) {
        *outside = mask;
        // Drops the second reference to the shared pixels. Otherwise scanLine() on the outside
        // part would detach and copy the whole picture, defeating the reuse.
        mask = QImage();
    } else if (outside) {
        *outside = premultipliedPicture(maskRect.size());
        if (outside->isNull())
            return;
    }
    // With a reused mask the alphas are read from the very picture being written. This works
    // because each row's inside part is made first and its outside part last.
    const QImage &alphaImage = reuseMask ? *outside : mask;
    const QRect overlap = maskRect.intersected(imageRect);
    for (int y = 0; y < height; ++y) {
        quint32 *in = inside ? reinterpret_cast<quint32 *>(inside->scanLine(y)) : nullptr;
        quint32 *out = outside ? reinterpret_cast<quint32 *>(outside->scanLine(y)) : nullptr;
        const int documentY = maskRect.y() + y;
        // If the rectangles do not meet, overlap is the null rectangle with top 0 and bottom -1,
        // so each row takes this branch and is cleared.
        if (documentY < overlap.top() || documentY > overlap.bottom()) {
            if (in)
                std::fill(in, in + width, 0u);
            if (out)
                std::fill(out, out + width, 0u);
            continue;
        }
        // The columns of the row that lie on the image; the others stay transparent.
        const int first = overlap.left() - maskRect.x();
        const int last = overlap.right() - maskRect.x();
        // Shifted so that source, alphas and both targets share one column index. With the image
        // at x 10 and the mask at x 4 the shift is -6 and first is 6, so source[6] is the image's
        // column 0.
        const quint32 *source = reinterpret_cast<const quint32 *>(
                                    image.constScanLine(documentY - imageRect.y()))
            + (maskRect.x() - imageRect.x());
        const quint32 *alphas = reinterpret_cast<const quint32 *>(alphaImage.constScanLine(y));
        if (in) {
            std::fill(in, in + first, 0u);
            std::fill(in + last + 1, in + width, 0u);
            splitRow(source, alphas, first, last + 1, in, false);
        }
        // Has to come after the inside part: when the mask is reused, out is the same row as
        // alphas and its values are lost here.
        if (out) {
            std::fill(out, out + first, 0u);
            std::fill(out + last + 1, out + width, 0u);
            splitRow(source, alphas, first, last + 1, out, true);
        }
    }
}

// Puts image underneath content and leaves the result in content. Where the image does not reach,
// the content keeps its pixels.
void SelectionMask::composeOver(QImage &content, const QRect &contentRect, const QImage &image,
                                const QRect &imageRect)
{
    if (!isPremultiplied(content) || !isPremultiplied(image) || content.size() != contentRect.size()
        || image.size() != imageRect.size()) {
        // Here the roles are turned round: the matching part of the image becomes the canvas,
        // content is painted on it, and the canvas then replaces content, whose format becomes the
        // image's.
        QImage part = image.copy(contentRect.translated(-imageRect.topLeft()));
        if (part.isNull())
            return;
        {
            QPainter painter(&part);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.drawImage(0, 0, content);
        }
        content = part;
        return;
    }
    const QRect overlap = contentRect.intersected(imageRect);
    if (overlap.isEmpty())
        return;
    const int first = overlap.left() - contentRect.x();
    const int last = overlap.right() - contentRect.x();
    for (int documentY = overlap.top(); documentY <= overlap.bottom(); ++documentY) {
        // scanLine() detaches content if it is shared, so other holders of the same picture keep
        // their pixels.
        quint32 *top = reinterpret_cast<quint32 *>(content.scanLine(documentY - contentRect.y()));
        const quint32 *under = reinterpret_cast<const quint32 *>(
                                   image.constScanLine(documentY - imageRect.y()))
            + (contentRect.x() - imageRect.x());
        // Runs of empty pixels take the pixels under them, opaque ones stay.
        int x = first;
        while (x <= last) {
            const quint32 pixel = top[x];
            if (pixel == 0) {
                int run = x + 1;
                while (run <= last && top[run] == 0)
                    ++run;
                std::copy(under + x, under + run, top + x);
                x = run;
            } else if ((pixel >> 24) == 255) {
                ++x;
                while (x <= last && (top[x] >> 24) == 255)
                    ++x;
            } else {
                // Source-over for premultiplied pixels. A channel of 128 at alpha 128 over an
                // opaque 255 gives 128 + 127 = 255. The sum stays within a byte as long as no
                // channel exceeds its pixel's alpha, so straight colours must not get here.
                top[x] = pixel + byteMul(under[x], 255 - (pixel >> 24));
                ++x;
            }
        }
    }
}

// Allocates a picture without clearing it, so callers must write every pixel. Large pictures on
// Linux get memory aligned for huge pages; others, or a failed aligned allocation, use QImage's
// own memory.
QImage SelectionMask::premultipliedPicture(const QSize &size)
{
#ifdef __linux__
    constexpr size_t hugePage = size_t(2) << 20;
    // Limits the picture to 2^28 pixels, or 1 GiB, by a division, so that the test itself cannot
    // overflow.
    if (size.width() > 0 && size.height() > 0 && size.width() <= (1 << 28) / size.height()) {
        const size_t bytes = size_t(size.width()) * 4 * size_t(size.height());
        // The threshold is 16 MiB, which a picture of 2048 by 2048 pixels just reaches.
        if (bytes >= 8 * hugePage) {
            // Rounded up to whole huge pages: 2100 by 2000 pixels need 16,800,000 bytes, slightly
            // over 8 pages, and so get 9.
            const size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
            void *memory = nullptr;
            if (posix_memalign(&memory, hugePage, rounded) == 0) {
                // Only a request: without huge pages the memory is ordinary.
                madvise(memory, rounded, MADV_HUGEPAGE);
                return QImage(static_cast<uchar *>(memory), size.width(), size.height(),
                    size.width() * 4, QImage::Format_ARGB32_Premultiplied, releasePicture, memory);
            }
        }
    }
#endif
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

// True at the first pixel whose alpha is not zero; an image without pixels gives false.
bool SelectionMask::hasVisiblePixel(const QImage &image)
{
    if (image.format() == QImage::Format_ARGB32_Premultiplied
        || image.format() == QImage::Format_ARGB32) {
        for (int y = 0; y < image.height(); ++y) {
            const quint32 *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Both formats keep alpha in the top byte, so they can be read alike. Other
                // formats go through the slower pixel() below, which supplies an alpha even where
                // the format stores none.
                if (line[x] >> 24)
                    return true;
            }
        }
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

// Joins the old picture outside the mask with the new one inside it. Both parts are drawn at the
// origin, whereas a cut part starts at the corner of its overlap, so oldRect and newRect should
// cover maskRect for the pixels to line up.
QImage SelectionMask::merged(const QImage &oldImage, const QRect &oldRect, const QImage &newImage,
                             const QRect &newRect, const QImage &mask, const QRect &maskRect)
{
    QImage result(maskRect.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(qRgba(0, 0, 0, 0));
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.drawImage(QPointF(0, 0), clearedInner(oldImage, oldRect, mask, maskRect));
    painter.drawImage(QPointF(0, 0), clearedOuter(newImage, newRect, mask, maskRect));
    painter.end();
    return result;
}

QImage SelectionMask::merged(const QImage &oldImage, const QRect &oldRect, const QImage &newImage,
                             const QRect &newRect, const QPainterPath &path,
                             const QRect &maskRect)
{
    // Flags 0 gives a mask of only 0 and 255, so each pixel comes wholly from the old or wholly
    // from the new picture, without a blended seam.
    return merged(oldImage, oldRect, newImage, newRect, createMask(path, maskRect, 0), maskRect);
}
