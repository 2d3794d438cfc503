#pragma once

// Raster work of selections: a selection outline (document pixel coordinates) becomes an alpha
// mask for one rectangle of the document, and images are cut apart and put together through such
// masks. Painting is clipped to the selection by merging old and new pixels, copy and cut lift the
// pixels inside it, clearing removes them. Masks are Format_ARGB32_Premultiplied, transparent
// outside the area and opaque black inside; only their alpha takes part in composition.
//
// Each rectangle beside an image says where the image lies in the document (its pixel (0, 0) is
// the rectangle's top-left corner). Pure functions: any thread, as long as the images read are
// not being written.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>

class SelectionMask
{
public:
    // Mask flags: 0 aliased fill, 1 antialiased fill, 3 aliased fill with a softened band about
    // one pixel deep inside the outline. Any other value paints nothing.
    static QImage createMask(const QPainterPath &path, const QRect &rect, int flags);

    // The overlapping part of image composed by mode onto the same part of mask, the size of the
    // overlap in the mask's format; without overlap an unchanged copy of the whole image.
    static QImage applyCompositionMode(const QImage &image, const QRect &imageRect,
                                       const QImage &mask, const QRect &maskRect,
                                       QPainter::CompositionMode mode);

    // The image with the masked area removed.
    static QImage clearedInner(const QImage &image, const QRect &imageRect, const QImage &mask,
                               const QRect &maskRect);
    static QImage clearedInner(const QImage &image, const QRect &imageRect,
                               const QPainterPath &path, const QRect &maskRect, int flags);
    // Only the masked area of the image.
    static QImage clearedOuter(const QImage &image, const QRect &imageRect, const QImage &mask,
                               const QRect &maskRect);
    static QImage clearedOuter(const QImage &image, const QRect &imageRect,
                               const QPainterPath &path, const QRect &maskRect, int flags);

    // The masked area of image (as clearedOuter) and image with it removed (as clearedInner),
    // both the size of maskRect and from the one mask; either pointer may be null. Pixels of
    // maskRect outside imageRect are transparent. One pass over the pixels for the usual formats,
    // without copying the image first; a mask held nowhere else is reused as the outside part.
    static void split(const QImage &image, const QRect &imageRect, QImage mask,
                      const QRect &maskRect, QImage *inside, QImage *outside);

    // content drawn over the part of image under it (content's place is contentRect), written
    // into content itself: the result of drawing content onto a copy of that part. The same
    // pixels, without the copy of the part, when content is not shared. Pixels of contentRect
    // outside imageRect count as transparent.
    static void composeOver(QImage &content, const QRect &contentRect, const QImage &image,
                            const QRect &imageRect);

    // A Format_ARGB32_Premultiplied picture of size, its pixels not set. A large one lies on huge
    // pages where the system hands them out on request: writing it then costs a few page faults
    // in place of thousands. Null when the memory cannot be had.
    static QImage premultipliedPicture(const QSize &size);

    // Whether any pixel of image has an alpha above 0.
    static bool hasVisiblePixel(const QImage &image);

    // Old pixels outside the mask, new pixels inside it, the size of maskRect. Both parts are
    // drawn at the result's origin: the three rectangles are meant to be one area.
    static QImage merged(const QImage &oldImage, const QRect &oldRect, const QImage &newImage,
                         const QRect &newRect, const QImage &mask, const QRect &maskRect);
    // The same with the aliased mask of path.
    static QImage merged(const QImage &oldImage, const QRect &oldRect, const QImage &newImage,
                         const QRect &newRect, const QPainterPath &path, const QRect &maskRect);
};
