#pragma once

// The soft-edge builder of the brushes: it measures the contour of a falloff shape once and then
// renders masks of any scale whose alpha falls off across a band inside that contour, following a
// falloff profile. Used by the brush options for the stamp and its preview, by the brush tools
// and by the resource cache (which keeps measured builders by file). A value object: copying it
// copies the size and both tables; it does not keep the shape image. GUI thread only (the profile
// is read through its strip).
//
// A contour pixel is kept as (slope dy / dx, distance) seen from the shape's centre (the integer
// halves of its size), the largest finite double standing for dx = 0. Since a slope names two
// opposite directions the pixels are split: the rows below the centre row go to the lower table,
// the centre row and those above it to the upper one. Equal slopes stay as several entries, the
// one inserted last first.

#include <QImage>
#include <QMap>
#include <QSize>

class GradientOption;

class GradientBuilder
{
public:
    // An empty builder: no contour, an invalid size.
    GradientBuilder() = default;

    // Measures the shape: every pixel whose exact ARGB value differs from the one at (0, 0) and
    // that passes checkContour is stored with calcAndStore, rows from the top down and columns
    // from left to right; rows below height / 2 go to the lower table. Replaces what was measured
    // before (a null shape leaves both tables empty and the size invalid).
    void buildFactors(const QImage &shape);

    // An ARGB32 image of the measured size times scale (each side rounded), transparent where a
    // pixel lies beyond the contour's distance R in its direction, black inside: opaque where
    // d / R < 1 - falloff, across the band the profile's alpha at (d / R - (1 - falloff)) /
    // falloff, limited to 0..0.999999999 (stored as 0..255). A falloff of 0 or less gives no band
    // (the inside is solid). A half without measured contour stays transparent. A null image
    // before any measuring, for a scale that is not finite and positive, or for an empty result.
    QImage buildGradient(double scale, double falloff, GradientOption *profile) const;

    // Whether (x, y) differs (exactly) from at least two of its neighbours inside the image; the
    // neighbourhood is cut at the border, not wrapped.
    bool checkContour(int x, int y, const QImage &shape) const;
    // Adds the entry of the offsets (dx, dy) from the centre: key dy / dx (the largest finite
    // double for dx = 0), value sqrt(dx² + dy²); a key already present gets a further entry.
    void calcAndStore(int dx, int dy, QMap<double, double> *table) const;

    QSize size() const { return m_size; }
    QMap<double, double> lowerFactors() const { return m_lower; }
    QMap<double, double> upperFactors() const { return m_upper; }

private:
    static double contourDistance(const QMap<double, double> &table, double slope);

    QSize m_size;
    QMap<double, double> m_lower;
    QMap<double, double> m_upper;
};
