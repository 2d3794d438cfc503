#pragma once

// Parts of pictures handed on without copying their pixels, and copied line by line.

#include <QImage>
#include <QPoint>
#include <QRect>

// The part of image inside rect (cut to the image), as an image of its own that reads image's
// pixels in place: nothing is copied. The part holds image, so a later change of image copies
// image first and the part keeps what it showed; changing the part copies the part. Its lines
// keep image's stride. A null image for a null image or a rect that misses it.
QImage sharedImagePart(const QImage &image, const QRect &rect);
// The same reading as a new image over image's pixels always, also for all of image (which
// sharedImagePart answers as image itself): a fresh picture's properties, none of image's
// resolution, offset or texts. A null image where sharedImagePart would copy (pixels smaller than
// a byte, a colour table) or the part cannot be made.
QImage heldImageView(const QImage &image, const QRect &rect);

// Calls take(lines, y) for the lines of rect (which must lie in image and not be empty) converted
// to format, whole lines of about bandPixels pixels at a time (at least one line), y the band's
// first line counted from rect's top: so that converting a big part holds no converted copy of all
// of it. Each band is read in place where a view can be had (heldImageView), else copied; Qt
// converts pixel by pixel, so the bands hold the lines of the whole part's conversion.
template<typename Take>
void forConvertedBands(
    const QImage &image, const QRect &rect, QImage::Format format, qint64 bandPixels, Take take)
{
    const int lines = int(qBound<qint64>(1, bandPixels / rect.width(), rect.height()));
    for (int y = 0; y < rect.height(); y += lines) {
        const QRect band(
            rect.left(), rect.top() + y, rect.width(), qMin(lines, rect.height() - y));
        QImage piece = heldImageView(image, band);
        if (piece.isNull())
            piece = image.copy(band);
        take(piece.convertToFormat(format), y);
    }
}

// Copies the pixels of source inside rect (which must lie in source) into target with rect's
// top-left pixel at to (the copy must lie in target), line by line as the bytes stand. Both
// images have the same format, of whole-byte pixels; target's pixels must be its own.
void copyImageRows(const QImage &source, const QRect &rect, QImage &target, const QPoint &to);

// Whether a kept image can be written over in place as a picture of size, format and device
// pixel ratio: it is of those, and no other image shares its pixels. False for a null image.
bool holdsOwnPixels(const QImage &image, const QSize &size, QImage::Format format, qreal ratio);

// A transparent ARGB32 premultiplied picture of size whose pixels start as zeroed memory: the
// pages of a big picture that nothing writes are never made resident, where filling a new picture
// with transparent pixels would make all of them so. A big picture's pages are mapped from the
// system for it (whatever the C library's heap holds), a small one's come from calloc. A null
// image for an empty size or when the memory cannot be had.
QImage zeroedTransparentImage(const QSize &size);
// The same picture with all its pages resident from the start: for a picture every page of which
// is written next (or would be cleared). A big one's are brought in by the mapping at once, which
// costs about two thirds of faulting them in one by one as they are first written, and spares
// threads that write it side by side waiting on each other's faults; a small one comes from calloc
// as zeroedTransparentImage's does.
QImage residentTransparentImage(const QSize &size);
// Whether image (ARGB32 premultiplied), drawn in Source Over at full strength at the top-left
// corner of a fresh picture of size whose pixels start at a page boundary (a mapped one's), writes
// on every page of it: each page lies under a pixel of image that is not transparent, which the
// drawing writes (transparent ones leave the page as it is). False for other formats.
bool paintsEveryPage(const QImage &image, const QSize &size);

// What image.copy(rect).convertToFormat(QImage::Format_ARGB32_Premultiplied) gives (rect lies in
// image): the same pixels, format, resolution, device pixel ratio, offset, texts and colour space.
// A big picture that the C library would keep in its heap (up to 32 MiB) is converted a band at a
// time into pages mapped from the system for it, as zeroedTransparentImage's, so that its pages go
// back to the system as soon as it is dropped, whatever the heap holds; a small or a bigger one, a
// picture with a colour table or pixels smaller than a byte, and all of a picture already in that
// format are what Qt gives.
QImage premultipliedImageCopy(const QImage &image, const QRect &rect);
