#pragma once

// Scaling of rectangles between image pixels and zoomed canvas pixels: each operator scales the
// left, top, width and height by the factor and answers a rectangle with real coordinates, which
// the caller converts to integers as its use needs (a repaint takes the aligned rectangle).

#include <QList>
#include <QRect>
#include <QRectF>

QRectF operator*(const QRect &rect, const double &scale);
QRectF operator*(const double &scale, const QRect &rect);
QRectF operator/(const QRect &rect, const double &scale);
QRectF operator*(const QRectF &rect, const double &scale);
QRectF operator*(const double &scale, const QRectF &rect);
QRectF operator/(const QRectF &rect, const double &scale);

// A corner of the rectangle's pixels: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
// (right and bottom are the last pixel column and row); any other number gives (0, 0).
QPointF operator|(const QRect &rect, int corner);

// Rectangles that together cover the part of a not covered by b, without overlapping: the bands
// of a above and below b, then those left and right of b between them. Empty when b covers a or
// a is empty; a alone when the two do not meet.
QList<QRect> diff(const QRect &a, const QRect &b);

// The most areas noteArea keeps apart.
constexpr int MostNotedAreas = 16;

// Notes rect in areas, a list of changed areas that no reader may ever take (a vector target at
// the bottom of its chain), so that it stays a few rectangles covering all that was noted
// whatever the number of updates: an area that one of them holds already is not noted again, a
// larger one replaces those it holds, and past MostNotedAreas they become their bounding
// rectangle. An empty rect holds nothing and nothing holds it: it is noted once, as it is (a
// reader may want its update all the same).
void noteArea(QList<QRect> &areas, const QRect &rect);
