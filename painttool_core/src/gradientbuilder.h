#pragma once

// The soft-edge builder of the brushes: it records the contour of a falloff shape once and then
// paints masks of any scale whose alpha falls off across a band inside that contour, following a
// falloff profile. Used by the brush options for the stamp and its preview, and by the brush
// tools. A value object; it does not keep the shape image. GUI thread only (the profile is read
// through its strip).

#include <QImage>
#include <QSize>
#include <QVector>

class GradientOption;

class GradientBuilder
{
public:
    // An empty builder: no contour, size (0, 0).
    GradientBuilder() = default;

    // Records the shape's contour: every pixel whose colour differs from the one at (0, 0) and
    // from more than one of its (up to eight) neighbours, as its slope dy/dx seen from the image
    // centre (the largest double when dx is 0) and its distance from the centre; pixels below
    // the vertical middle go to the lower list, the others to the upper one. Replaces what was
    // recorded before.
    void buildFactors(const QImage &shape);

    // An ARGB32 image of the recorded size times scale (each side rounded): inside the contour
    // opaque black where d / R < 1 - falloff, across the band the profile's alpha at
    // (d / R - (1 - falloff)) / falloff (limited to 0..0.999999999), outside transparent. d is
    // the pixel's distance from the centre divided by scale and R the contour's distance in the
    // pixel's direction. A null image for an empty size or no recorded contour.
    QImage buildGradient(double scale, double falloff, GradientOption *profile) const;

    QSize size() const { return m_size; }

private:
    struct Factor
    {
        double slope;
        double distance;
    };
    static double contourDistance(const QVector<Factor> &factors, double slope);

    QVector<Factor> m_lower;
    QVector<Factor> m_upper;
    QSize m_size;
};
