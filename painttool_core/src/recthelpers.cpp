/*
 * Scales position and size rather than corners, so QRect's inclusive right and bottom edges never
 * enter; division is in doubles, so width 5 over 2.0 gives 2.5.
 */
#include "recthelpers.h"

QRectF operator*(const QRect &rect, const double &scale)
{
    return QRectF(rect.left() * scale, rect.top() * scale, rect.width() * scale,
        rect.height() * scale);
}

QRectF operator/(const QRect &rect, const double &scale)
{
    return QRectF(rect.left() / scale, rect.top() / scale, rect.width() / scale,
        rect.height() / scale);
}

QRectF operator/(const QRectF &rect, const double &scale)
{
    return QRectF(rect.left() / scale, rect.top() / scale, rect.width() / scale,
        rect.height() / scale);
}
