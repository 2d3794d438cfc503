#pragma once

// The alpha bounds of a layer image: what a raster layer built from an image keeps.

#include <QImage>
#include <QRect>

class AutoCrop
{
public:
    // A line of pixels is transparent when none of its pixels has an alpha above threshold.
    // From each side the scan moves inward over transparent lines and keeps the last one it
    // met, so each side that has any keeps one transparent line of margin; the answer is the
    // rectangle between those lines. A fully transparent image gives the 1 x 1 rectangle at the
    // origin, a null image a null rectangle.
    static QRect calculateCropFromAlpha(const QImage &image, int threshold);
};
