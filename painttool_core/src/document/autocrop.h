#pragma once

// The alpha bounds of an image: the rectangle left when the fully transparent rows and columns
// along its edges are removed, keeping one transparent line of margin on each side that has
// any. A raster layer built from an image keeps what it answers.

#include <QImage>
#include <QRect>

class AutoCrop
{
public:
    // A pixel is transparent when its alpha is at most threshold. Each edge of the answer lies
    // on the innermost fully transparent row or column of its side (columns are tested over the
    // full height); a side without one stays. A fully transparent image, or one a pixel high,
    // gives the 1 x 1 rectangle at the origin; a null image the null rectangle.
    static QRect calculateCropFromAlpha(const QImage &image, int threshold);
    // The image's copy of that rectangle; a null image comes back unchanged.
    static QImage croppedFromAlpha(const QImage &image, int threshold);
    static bool lineTransparent(const QImage &image, int y, int threshold);
    static bool columnTransparent(const QImage &image, int x, int threshold);
};
