#pragma once

// The whole-image red-eye correction: strongly red pixels are marked, grouped into 4-connected
// regions with the flood fill, regions too elongated or whose red does not fall off from the
// middle like a pupil's (compared with two weight masks after stretching the region's reds) are
// dropped, and each remaining pupil is flood-filled from its centre with the red fill's test and
// has its red lowered. One object serves one correction. The weight masks and the region colours
// are program-wide and unlocked: corrections run one at a time, on any one thread.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSet>

class Histogram;

// The colours handed out to regions of the grouping, program-wide and never reset.
class Regions
{
public:
    // Whether the colour was handed out (answered from a set beside the list).
    static bool isRegion(int color);
    // The next colour: the counter, one up, with alpha 255; qRgba(0, 0, 128, 255) first.
    static int newRegionColor();

    static QList<int> regionsColors;
    static int iR;

private:
    static QSet<int> s_colorSet;
};

class RemoveRedEye
{
public:
    static const QRgb ORIGINAL_VALUE; // qRgba(0, 0, 0, 0)
    static const QRgb MARKED_RED_VALUE; // qRgba(255, 0, 0, 255)

    // Copies the input, makes an unmarked mask of its size and format, and builds the weight
    // masks on the first call of the program.
    explicit RemoveRedEye(const QImage &input);

    // The whole correction; afterwards mask() is the corrected image.
    void buildMask(int strength, int sensitivity);
    QImage mask() const { return maskImage; }
    // The candidate rectangles alone (marking and grouping from a fresh mask).
    QList<QRect> getGroupedRegions();

    // Strongly red: R^2 / (G^2 + B^2 + 16000), truncated, above 0.5.
    bool check(QRgb color) const;
    void markRedPixels();
    void groupRegions();
    void detectEyeRegions(int tolerance, double ratio);
    void correctRedness(int strength, int sensitivity);
    // After stretching the patch's reds to 0..255, the share of pixels within tolerance of the
    // weights' red is at least ratio. False for a patch whose red holds one value.
    static bool testByMask(const Histogram &histogram, const QImage &patch, const QImage &weights,
        int tolerance, double ratio);
    // Fills the pupil around p (seed: the first red pixel of the 5 x 5 window, columns outer) and
    // corrects it; a window without a red pixel leaves the region alone.
    void buildMaskByPoint(const QPoint &p, int strength, int sensitivity);
    QRgb correctPixel(QRgb color, double amount) const;

    QList<QRect> candidateRegions() const { return regions; }
    static QImage firstWeightedMask() { return m_firstWeightedMask; }
    static QImage secondWeightedMask() { return m_secondWeightedMask; }

    static QImage buildFirstWightedMask(int n);
    static QImage buildSecondWightedMask(int n);

private:
    // buildMaskByPoint without handing the image to the mask.
    void correctPupil(const QPoint &p, int strength, int sensitivity);

    QImage maskImage;
    // Held in ARGB32 (the input's colours) so that every fill reads it without a conversion;
    // the result takes the input's format again.
    QImage image;
    QList<QPoint> redPoints;
    QList<QRect> regions;
    QImage::Format m_inputFormat = QImage::Format_ARGB32;

    static QImage m_firstWeightedMask;
    static QImage m_secondWeightedMask;
    static bool m_bMasksGenerated;
};
