/*
 * Scans rows from the top and bottom, then columns from the left and right, each scan stopping at
 * the first line that holds a pixel above the threshold.
 */
#include "filters/autocrop.h"

#include <QColor>

QRect AutoCrop::calculateCropFromAlpha(const QImage &image, int threshold)
{
    if (image.isNull())
        return QRect();
    // Gives every pixel 32 bits, so a scan line can be read as QRgb values.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    const int height = argb.height();
    auto opaqueRow = [&argb, width, threshold](int y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(line[x]) > threshold)
                return true;
        }
        return false;
    };
    auto opaqueColumn = [&argb, height, threshold](int x) {
        for (int y = 0; y < height; ++y) {
            if (qAlpha(reinterpret_cast<const QRgb *>(argb.constScanLine(y))[x]) > threshold)
                return true;
        }
        return false;
    };
    int top = 0;
    while (top < height && !opaqueRow(top))
        ++top;
    if (top == height)
        return QRect(QPoint(0, 0), QPoint(0, 0));
    int bottom = height - 1;
    while (bottom > top && !opaqueRow(bottom))
        --bottom;
    // Some row passed, so some column does too and this scan ends before width.
    int left = 0;
    while (left < width && !opaqueColumn(left))
        ++left;
    // With opaque columns 3 to 5 in a width of 10, left is 3 and right is 5; the answer spans 2 to
    // 6.
    int right = width - 1;
    while (right > left && !opaqueColumn(right))
        --right;
    // One transparent line of margin on each side that has any.
    return QRect(QPoint(qMax(left - 1, 0), qMax(top - 1, 0)),
        QPoint(qMin(right + 1, width - 1), qMin(bottom + 1, height - 1)));
}
