#pragma once

// Scaling of rectangles between image pixels and zoomed canvas pixels: each operator scales the
// left, top, width and height by the factor and answers a rectangle with real coordinates, which
// the caller converts to integers as its use needs (a repaint takes the aligned rectangle).

#include <QRect>
#include <QRectF>

QRectF operator*(const QRect &rect, const double &scale);
QRectF operator/(const QRect &rect, const double &scale);
QRectF operator/(const QRectF &rect, const double &scale);
