/*
 * Finds the bounds of pixels whose alpha exceeds a threshold, scanning rows and then columns
 * inward from the edges and keeping up to one transparent pixel of margin per side.
 */
#include "document/autocrop.h"

#include <QColor>

bool AutoCrop::lineTransparent(const QImage &image, int y, int threshold)
{
    for (int x = 0; x < image.width(); ++x) {
        // The comparison is strict: at threshold 0, alpha 1 already counts as painted.
        if (qAlpha(image.pixel(x, y)) > threshold)
            return false;
    }
    return true;
}

bool AutoCrop::columnTransparent(const QImage &image, int x, int threshold)
{
    for (int y = 0; y < image.height(); ++y) {
        if (qAlpha(image.pixel(x, y)) > threshold)
            return false;
    }
    return true;
}

QRect AutoCrop::calculateCropFromAlpha(const QImage &image, int threshold)
{
    if (image.isNull())
        return QRect();
    const int width = image.width();
    const int height = image.height();
    int top = 0;
    int bottom = height - 1;
    int left = 0;
    int right = width - 1;
    // Ends on the last transparent row, not the first painted one: with rows 0 to 2 transparent,
    // top is 2.
    for (int y = 0; y < height && lineTransparent(image, y, threshold); ++y)
        top = y;
    if (top == height - 1)
        return QRect(0, 0, 1, 1);
    for (int y = height - 1; y > top && lineTransparent(image, y, threshold); --y)
        bottom = y;
    for (int x = 0; x < width && columnTransparent(image, x, threshold); ++x)
        left = x;
    for (int x = width - 1; x > left && columnTransparent(image, x, threshold); --x)
        right = x;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A fully transparent image gives a 1 x 1 picture, not a null one.
QImage AutoCrop::croppedFromAlpha(const QImage &image, int threshold)
{
    if (image.isNull())
        return image;
    return image.copy(calculateCropFromAlpha(image, threshold));
}
