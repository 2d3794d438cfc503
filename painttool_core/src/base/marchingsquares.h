#pragma once

// The contour tracer: the outline of the region of matching pixels around a seed pixel, holes cut
// out, as a QPainterPath along pixel edges in the image's own coordinates. The magic wand turns it
// into a selection, the red-eye detection outlines a pupil with it and the brush cursor outlines
// the visible part of a falloff shape. A value object: configure it, then call the static
// buildPath. No locks; it holds no image.

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRgb>

#include <vector>

class MarchingSquares
{
public:
    // The channel values are bits that combine; any other value is read as a set of them.
    enum ColorMatching {
        MatchRed = 1,
        MatchGreen = 2,
        MatchBlue = 4,
        MatchAlpha = 8,
        MatchGray = 32,
        MatchHSV = 33,
    };

    // The states of the cells of a working mask: not visited again, and to visit.
    static const Qt::GlobalColor MARK_IGNORE = Qt::color0;
    static const Qt::GlobalColor MARK_ACTIVE = Qt::color1;

    // Tolerance 0, red, green and blue compared; set the base colour before tracing.
    MarchingSquares();
    // Tolerance int(sensitivity * 255).
    MarchingSquares(unsigned int color, ColorMatching mode, double sensitivity);

    void setBaseColor(unsigned int color) { m_baseColor = color; }
    void setColorMatchingMode(ColorMatching mode) { m_colorMatchingMode = mode; }
    // s is a fraction from 0 to 1; the tolerance becomes int(255 * s).
    void setSensetivity(double s);

    unsigned int baseColor() const { return m_baseColor; }
    int tolerance() const { return m_tolerance; }
    ColorMatching colorMatchingMode() const { return m_colorMatchingMode; }

    // The region inside the first outline around seed that contains it (see findFirstPath),
    // minus every outline inside it that does not (outer ones only: an island inside a hole
    // stays out). The whole image rectangle minus those outlines when none contains the seed.
    // So the region holds the pixels joined to the seed's: matching pixels join at their sides,
    // the others at their sides and their corners.
    // Pixels outside the image never match, so a region along the border is closed there. A
    // region without holes is its traced outline as it is; otherwise the outlines of its pixels,
    // every boundary edge once (odd-even fill). Linear in the image's size plus the outlines'
    // lengths.
    //
    // A premultiplied picture is read as its pixels stand (as pixel() gives them), or by its
    // straight colours: those its conversion to ARGB32 gives, the translucent pixels' converted
    // a band of rows at a time, so that the picture is never copied whole. Pictures of other
    // formats are read as they stand.
    enum Reading { AsStored, StraightColours };
    static QPainterPath buildPath(const QImage &image, const QPoint &seed, MarchingSquares &tracer,
        Reading reading = AsStored);

    // The first outline found around seed that contains it; the outlines met on the way that do
    // not are united into misses. The image rectangle when none does.
    QPainterPath findFirstPath(const QImage &image, const QPoint &seed, QPainterPath &misses) const;
    // The single outline through the cell start (empty beyond a move when start is interior).
    QPainterPath buildPath(const QImage &image, const QPoint &start) const;
    // The cell's type, 0 to 15: bit 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right
    // pixel inside the image and matching.
    int pixelType(const QImage &image, const QPoint &cell) const;
    bool isMatched(unsigned int rgb) const;

private:
    bool pixelMatches(const QImage &image, int x, int y) const;

    unsigned int m_baseColor = 0;
    int m_tolerance = 0;
    ColorMatching m_colorMatchingMode = ColorMatching(7);
};
