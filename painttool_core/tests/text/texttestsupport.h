#pragma once

// Helpers of the text tests: a font that is the same for expected and actual values, and the
// ink extents of rendered rows, so that tests check line order and alignment relations rather
// than pixel counts that depend on the installed fonts.

#include <QFont>
#include <QImage>
#include <QKeyEvent>

// The application's default family at a size large enough for clear ink edges.
inline QFont testFont(int pointSize = 20)
{
    QFont font;
    font.setPointSize(pointSize);
    return font;
}

// Columns of the first and last pixel with alpha in rows [top, bottom]; (-1, -1) without ink.
struct Ink
{
    int left = -1;
    int right = -1;
    bool any() const { return left >= 0; }
    int centreTwice() const { return left + right; }
};

inline Ink inkOfRows(const QImage &image, int top, int bottom)
{
    Ink ink;
    for (int y = qMax(0, top); y <= qMin(bottom, image.height() - 1); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            if (ink.left < 0 || x < ink.left)
                ink.left = x;
            if (x > ink.right)
                ink.right = x;
        }
    }
    return ink;
}

inline QKeyEvent keyEvent(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
    const QString &text = QString())
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}
