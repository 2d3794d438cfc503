#pragma once

// The stroke image of the brush engine: an image in canvas coordinates that holds pixels only for
// the area a stroke has reached (realRect, pixel (0, 0) at its top left) and grows with a margin
// when a new rectangle is needed, up to the canvas (maxRect). Any canvas rectangle can be read
// back, untouched parts transparent. A value: copies share the pixels as QImage does.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QTransform>

class StretchImage : public QImage
{
public:
    // A placeholder: no pixels, both rectangles null, no format.
    StretchImage() = default;
    // The empty stroke image of a canvas of the size: no pixels, realRect null.
    StretchImage(const QSize &size, QImage::Format format);
    // Transparent pixels covering realRect.
    StretchImage(const QSize &size, const QRect &realRect, QImage::Format format);

    // An image covering rect with the current pixels at their canvas places; the caller replaces
    // its image with it. Inside bounds (the painted image's rectangle) the covered area grows to
    // realRect united with rect cut to maxRect, widened by 100 pixels left and above and 101 right
    // and below, cut to maxRect; where rect reaches outside bounds it grows to exactly realRect
    // united with rect, unclipped. Unchanged when already covered. When the new pixels cannot be
    // allocated the image is returned unchanged.
    StretchImage ensureRect(const QRect &rect, const QRect &bounds) const;

    // Moves canvas coordinates onto the pixels.
    QTransform transformForPainter() const;
    // The canvas rectangle rect in the image's format, transparent where nothing was covered.
    QImage copy(const QRect &rect) const;

    QImage::Format format() const { return m_format; }
    QRect maxRect() const { return m_maxRect; }
    QRect realRect() const { return m_realRect; }
    QImage realImage() const { return *this; }
    // Nothing covered yet (realRect not valid); the pixels are not looked at.
    bool isNull() const { return !m_realRect.isValid(); }

private:
    QRect m_maxRect;
    QRect m_realRect;
    QImage::Format m_format = QImage::Format_Invalid;
};
