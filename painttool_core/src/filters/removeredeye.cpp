/*
 * Finds pupils by colour and shape and lowers their red in a working copy of the picture.
 * buildMask runs the steps in a fixed order: marks go into maskImage and redPoints, groupRegions
 * turns them into rectangles in regions, detectEyeRegions thins that list, and correctRedness
 * rewrites image around each remaining centre. maskImage plays two parts, first the marks and at
 * the end the corrected picture, so grouping has to be finished before the last step.
 * buildMaskByPoint skips the search and corrects one pupil near a given point.
 */
#include "filters/removeredeye.h"

#include "filters/floodfill.h"
#include "filters/histogram.h"

#include <QColor>

#include <cmath>
#include <cstdlib>
#include <vector>

QList<int> Regions::regionsColors;
int Regions::iR = 127;
QSet<int> Regions::s_colorSet;

bool Regions::isRegion(int color)
{
    return s_colorSet.contains(color);
}

int Regions::newRegionColor()
{
    iR = iR + 1;
    // The int carries the same ARGB bits that groupRegions reads back from a painted pixel, so
    // isRegion can look them up directly.
    const int color = int(0xff000000u | QRgb(iR));
    regionsColors.append(color);
    s_colorSet.insert(color);
    return color;
}

const QRgb RemoveRedEye::ORIGINAL_VALUE = qRgba(0, 0, 0, 0);
const QRgb RemoveRedEye::MARKED_RED_VALUE = qRgba(255, 0, 0, 255);
QImage RemoveRedEye::m_firstWeightedMask;
QImage RemoveRedEye::m_secondWeightedMask;
bool RemoveRedEye::m_bMasksGenerated = false;

namespace {

// Stores weight(x, y) in the red channel, with both coordinates running from -1 to 1. With n = 25,
// half is 12 and the indices 0, 12 and 24 map to -1, 0 and 1; an even n would stop short of 1.
// With n = 1, half is 0 and the coordinate is fixed at 0 to avoid a division by zero.
QImage weightedMask(int n, double (*weight)(double x, double y))
{
    QImage mask(n, n, QImage::Format_ARGB32);
    const int half = n / 2;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = half > 0 ? double(i) / half - 1.0 : 0.0;
            const double y = half > 0 ? double(j) / half - 1.0 : 0.0;
            QColor colour(0, 0, 0, 255);
            colour.setRedF(weight(x, y));
            mask.setPixel(i, j, colour.rgba());
        }
    }
    return mask;
}

// The pixel in ARGB32 rows.
inline QRgb &pixelRef(QImage &image, int x, int y)
{
    // scanLine detaches an image whose pixels are shared, so a write through this reference leaves
    // other copies unchanged. The coordinates are not checked.
    return reinterpret_cast<QRgb *>(image.scanLine(y))[x];
}

inline QRgb pixelAt(const QImage &image, int x, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
}

} // namespace

QImage RemoveRedEye::buildFirstWightedMask(int n)
{
    return weightedMask(n, [](double x, double y) { return std::exp(-1.5 * (x * x + y * y)); });
}

// The fourth powers give a flatter middle and a steeper edge than the first mask: halfway out
// along an axis the weight is about 0.91 here and about 0.69 there.
QImage RemoveRedEye::buildSecondWightedMask(int n)
{
    return weightedMask(
        n, [](double x, double y) { return std::exp(-1.5 * (x * x * x * x + y * y * y * y)); });
}

// An ARGB32 input shares its pixels with image until the first correction writes to them; that
// write detaches image, so the caller's picture keeps its colours.
RemoveRedEye::RemoveRedEye(const QImage &input)
    : maskImage(input.size(), input.isNull() ? QImage::Format_ARGB32 : input.format())
    , image(input.format() == QImage::Format_ARGB32 || input.isNull()
              ? input
              : input.convertToFormat(QImage::Format_ARGB32))
    , m_inputFormat(input.isNull() ? QImage::Format_ARGB32 : input.format())
{
    maskImage.fill(ORIGINAL_VALUE);
    if (!m_bMasksGenerated) {
        m_secondWeightedMask = buildSecondWightedMask(25);
        m_firstWeightedMask = buildFirstWightedMask(25);
        m_bMasksGenerated = true;
    }
}

void RemoveRedEye::buildMask(int strength, int sensitivity)
{
    maskImage.fill(ORIGINAL_VALUE);
    markRedPixels();
    groupRegions();
    detectEyeRegions(50, 0.6);
    correctRedness(strength, sensitivity);
    maskImage = m_inputFormat == QImage::Format_ARGB32 || image.isNull()
        ? image
        : image.convertToFormat(m_inputFormat);
}

QList<QRect> RemoveRedEye::getGroupedRegions()
{
    maskImage.fill(ORIGINAL_VALUE);
    markRedPixels();
    groupRegions();
    return regions;
}

bool RemoveRedEye::check(QRgb color) const
{
    const double red = qRed(color);
    const double green = qGreen(color);
    const double blue = qBlue(color);
    // The truncation makes this a test for a quotient of at least 1. With green and blue at 0, red
    // 127 passes (16129 / 16000) and red 126 does not (15876 / 16000).
    return int(red * red / (green * green + blue * blue + 16000.0)) > 0.5;
}

void RemoveRedEye::markRedPixels()
{
    // Rows are read in memory order; the points are listed column by column (x outer, y inner)
    // as a column-major scan would list them.
    const int width = image.width();
    const int height = image.height();
    std::vector<std::vector<int>> columns(size_t(std::max(0, width)));
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (check(line[x])) {
                maskImage.setPixel(x, y, MARKED_RED_VALUE);
                columns[size_t(x)].push_back(y);
            }
        }
    }
    for (int x = 0; x < width; ++x) {
        for (const int y : columns[size_t(x)])
            redPoints.append(QPoint(x, y));
    }
}

void RemoveRedEye::groupRegions()
{
    // The fills read the marks in ARGB32 (the marks are the same in any 32-bit format).
    const QImage marks = maskImage.format() == QImage::Format_ARGB32
        ? maskImage
        : maskImage.convertToFormat(QImage::Format_ARGB32);
    QImage work = marks.copy();
    // The loop walks a copy because redPoints shrinks as the points are dealt with; it is empty at
    // the end.
    const QList<QPoint> points = redPoints;
    for (const QPoint &p : points) {
        // A region colour at this point means an earlier fill already covered it, so each
        // connected group is filled once, from its first point in column order. The fills
        // themselves read marks, which stays unpainted.
        if (Regions::isRegion(int(pixelAt(work, p.x(), p.y())))) {
            redPoints.removeOne(p);
            continue;
        }
        const int color = Regions::newRegionColor();
        FloodFill fill(marks, 10);
        fill.buildMask(p, QRgb(color));
        // The fill's mask outside its bounding rectangle is untouched and transparent: drawing
        // the rectangle alone gives the same work picture.
        const QRect bounds = fill.rectRegion();
        const QImage filled = fill.maskInRect(bounds);
        for (int y = 0; y < filled.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(filled.constScanLine(y));
            for (int x = 0; x < filled.width(); ++x) {
                // Rectangles of neighbouring regions can overlap, so only the filled pixels are
                // copied; copying the transparent ones would wipe out colours painted earlier.
                if (qAlpha(line[x]) == 255)
                    pixelRef(work, bounds.left() + x, bounds.top() + y) = line[x];
            }
        }
        // Groups of nine points or fewer are dropped as candidates but stay painted in work. The
        // others get a margin of one pixel on each side, so a 5 x 5 group becomes a 7 x 7
        // rectangle, which may reach past the image edge.
        if (fill.countPoints() > 9)
            regions.append(bounds.adjusted(-1, -1, 1, 1));
        redPoints.removeOne(p);
    }
}

void RemoveRedEye::detectEyeRegions(int tolerance, double ratio)
{
    const QList<QRect> candidates = regions;
    for (const QRect &r : candidates) {
        const double w = r.width();
        const double h = r.height();
        // A 13 x 10 rectangle is dropped and a 12 x 10 one goes on to the mask test.
        if (w / h >= 1.3 || h / w >= 1.3) {
            regions.removeOne(r);
            continue;
        }
        // QImage::copy fills the part of the rectangle outside the image with transparent black,
        // which then counts as red 0 in the histogram and in the comparison.
        const QImage patch = image.copy(r);
        const QImage first
            = m_firstWeightedMask.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QImage second
            = m_secondWeightedMask.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        Histogram histogram;
        histogram.initialize(patch);
        // One matching mask is enough to keep the region. Both masks are scaled to the rectangle's
        // size, because testByMask compares pixel by pixel and rejects differing sizes.
        if (!testByMask(histogram, patch, first, tolerance, ratio)
            && !testByMask(histogram, patch, second, tolerance, ratio))
            regions.removeAll(r);
    }
}

bool RemoveRedEye::testByMask(const Histogram &histogram, const QImage &patch,
    const QImage &weights, int tolerance, double ratio)
{
    const int lo = histogram.minChannel(Histogram::ChannelRed);
    const int hi = histogram.maxChannel(Histogram::ChannelRed);
    // A single red value has nothing to stretch: such a region is no pupil.
    if (hi <= lo || patch.isNull() || weights.size() != patch.size())
        return false;
    // With reds from 60 to 180 the scale is 2.125, so red 120 becomes 127 and, at tolerance 50,
    // matches weights from 77 to 177. A 7 x 7 patch at ratio 0.6 then needs 30 of its 49 pixels to
    // match.
    const double scale = 255.0 / (hi - lo);
    int count = 0;
    for (int x = 0; x < patch.width(); ++x) {
        for (int y = 0; y < patch.height(); ++y) {
            const int stretched = int((qRed(patch.pixel(x, y)) - lo) * scale);
            if (std::abs(stretched - qRed(weights.pixel(x, y))) <= tolerance)
                ++count;
        }
    }
    return double(count) / (double(patch.width()) * patch.height()) >= ratio;
}

void RemoveRedEye::correctRedness(int strength, int sensitivity)
{
    // The margin added in groupRegions is the same on all sides, so the centre is still that of
    // the group itself.
    for (const QRect &r : qAsConst(regions))
        correctPupil(r.center(), strength, sensitivity);
}

void RemoveRedEye::buildMaskByPoint(const QPoint &p, int strength, int sensitivity)
{
    correctPupil(p, strength, sensitivity);
    maskImage = m_inputFormat == QImage::Format_ARGB32 || image.isNull()
        ? image
        : image.convertToFormat(m_inputFormat);
}

// A sensitivity of 0 gives the threshold 1 and 100 gives 0. Pupils are corrected in place, so a
// later call sees the colours left by earlier ones.
void RemoveRedEye::correctPupil(const QPoint &p, int strength, int sensitivity)
{
    const double amount = strength / 100.0;
    const double threshold = 1.0 - sensitivity / 100.0;
    const QRect inside = image.rect();
    QPoint seed;
    bool found = false;
    // The centre itself may be a bright reflection or lie outside the image, hence the search
    // around it; found ends both loops at the first hit.
    for (int dx = -2; dx <= 2 && !found; ++dx) {
        for (int dy = -2; dy <= 2 && !found; ++dy) {
            const QPoint candidate(p.x() + dx, p.y() + dy);
            if (inside.contains(candidate)
                && FloodFillRed::testRed(pixelAt(image, candidate.x(), candidate.y()), threshold)) {
                seed = candidate;
                found = true;
            }
        }
    }
    if (!found)
        return;
    QRect bounds;
    QImage filled;
    {
        // The fill shares the image's pixels: it is gone before they change.
        FloodFillRed fill(image, threshold);
        fill.buildMask(seed, MARKED_RED_VALUE);
        bounds = fill.rectRegion();
        filled = fill.maskInRect(bounds);
    }
    for (int x = 0; x < filled.width(); ++x) {
        for (int y = 0; y < filled.height(); ++y) {
            if (pixelAt(filled, x, y) != MARKED_RED_VALUE)
                continue;
            // The filled mask starts at the corner of bounds, so its coordinates are shifted back
            // to those of the image.
            QRgb &pixel = pixelRef(image, bounds.left() + x, bounds.top() + y);
            pixel = correctPixel(pixel, amount);
        }
    }
}

QRgb RemoveRedEye::correctPixel(QRgb color, double amount) const
{
    // Strength 100 leaves only green and blue in the sum: (200, 60, 40) gets red 33. Strength 0
    // still averages all three channels and gives red 100. An amount above 1 can make the sum
    // negative, which ends as 0.
    const double red = (qRed(color) * (1.0 - amount) + qGreen(color) + qBlue(color)) / 3.0;
    const int value = red >= 255.0 ? 255 : (red > 0.0 ? int(red) : 0);
    return qRgba(value, qGreen(color), qBlue(color), 255);
}
