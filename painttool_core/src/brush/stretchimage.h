#pragma once

// The stroke image of the brush engine: an image in canvas coordinates that holds pixels only for
// the area a stroke has reached (realRect, pixel (0, 0) at its top left) and grows with a margin
// when a new rectangle is needed, up to the canvas (maxRect). Any canvas rectangle can be read
// back, untouched parts transparent. A value: copies share the pixels as QImage does, and painting
// on one copy never shows in another.
//
// Growing inside the canvas does not copy the covered pixels again: the pixels are a view (a
// QImage over outside memory, the canvas row length apart) into one zero-filled allocation of the
// whole canvas, whose untouched pages cost nothing, and a grown image is a wider view into the
// same allocation. Only an image that holds that allocation alone grows in place (the growth of an
// expiring image, see ensureRect() &&); any other, or one whose allocation fails, gets new pixels
// with the covered ones copied in.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QTransform>

#include <memory>

class StretchImage : public QImage
{
public:
    // A placeholder: no pixels, both rectangles null, no format.
    StretchImage() = default;
    // The empty stroke image of a canvas of the size: no pixels, realRect null.
    StretchImage(const QSize &size, QImage::Format format);
    // Transparent pixels covering realRect.
    StretchImage(const QSize &size, const QRect &realRect, QImage::Format format);

    // An image covering rect with the current pixels at their canvas places; the caller replaces
    // its image with it. Inside bounds (the painted image's rectangle) the covered area grows to
    // realRect united with rect cut to maxRect, widened by 100 pixels left and above and 101 right
    // and below, cut to maxRect; where rect reaches outside bounds it grows to exactly realRect
    // united with rect, unclipped. Unchanged when already covered. When the new pixels cannot be
    // allocated the image is returned unchanged.
    StretchImage ensureRect(const QRect &rect, const QRect &bounds) const &;
    // The same for an image that is replaced by the result
    // (image = std::move(image).ensureRect(...)): when nothing else shares its pixels, the grown
    // image is a wider view of the same canvas allocation and nothing is copied.
    StretchImage ensureRect(const QRect &rect, const QRect &bounds) &&;

    // Moves canvas coordinates onto the pixels.
    QTransform transformForPainter() const;
    // The canvas rectangle rect in the image's format, transparent where nothing was covered.
    QImage copy(const QRect &rect) const;
    // The same copy into result, in its own pixels when it has the rectangle's size and format,
    // a device pixel ratio of 1 and shares them with nothing; else result gets new pixels. A result that cannot be
    // allocated is null.
    void copyInto(const QRect &rect, QImage &result) const;
    // The canvas rectangle rect read in place, as an image over these pixels with their row
    // length (see sharedImagePart), where the covered area holds all of it; a null image where it
    // does not, or for an empty rect. Nothing is copied: the part holds the pixels, so painting on
    // this image while a part is kept copies them first.
    QImage sharedPart(const QRect &rect) const;

    QImage::Format format() const { return m_format; }
    QRect maxRect() const { return m_maxRect; }
    QRect realRect() const { return m_realRect; }
    QImage realImage() const { return *this; }
    // Nothing covered yet (realRect not valid); the pixels are not looked at.
    bool isNull() const { return !m_realRect.isValid(); }

private:
    struct CanvasStore;

    // The cleanup of a QImage over a canvas allocation: drops that image's share of it.
    static void releaseStoreShare(void *share);

    // The area the image covers after a request for rect; false when it is covered already.
    bool grownArea(const QRect &rect, const QRect &bounds, QRect *area) const;
    // New pixels covering area with the current ones copied in; *this when they cannot be had.
    StretchImage grownCopy(const QRect &area) const;
    // The pixels are a view into the canvas allocation that nothing else shares.
    bool ownsStoreAlone() const;
    // The image covering area of the canvas as a view into store.
    StretchImage viewOf(const std::shared_ptr<CanvasStore> &store, const QRect &area) const;
    // Copies the pixels of the canvas rectangle part (inside realRect) into target, whose
    // top-left pixel lies at the canvas point origin.
    void copyPixels(const QRect &part, QImage &target, const QPoint &origin) const;

    QRect m_maxRect;
    QRect m_realRect;
    QImage::Format m_format = QImage::Format_Invalid;
    // The canvas allocation the pixels were made as a view of; null for separate pixels.
    std::shared_ptr<CanvasStore> m_store;
};
