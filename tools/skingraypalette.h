#pragma once

// What the grey skin's picture generators draw with: the greys of styles.xml's palette and the
// round-ended pen of every outline and glyph.

#include <QColor>
#include <QPen>

namespace SkinGray {

const QColor Border(0x2b, 0x2b, 0x2b);
const QColor BackgroundDark(0x3a, 0x3a, 0x3a);
const QColor Background(0x4a, 0x4a, 0x4a);
const QColor Text(0xdc, 0xdc, 0xdc);
const QColor Line(0xc8, 0xc8, 0xc8);

// A pen of the colour and width with round caps and joins.
inline QPen roundPen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace SkinGray
