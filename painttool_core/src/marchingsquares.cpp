/*
 * Traces the border of a region of matching pixels as a closed path running along pixel corners. A
 * cell here is such a corner, and pixelType packs the match of the four pixels around it into four
 * bits. One buildPath walks from cell to cell by that code, and findFirstPath uses it to find an
 * outline around a seed point. The other buildPath takes that outline and subtracts the holes
 * found inside it.
 */
#include "marchingsquares.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdlib>

namespace {

// The mask colours of the region build: cells painted with MARK_IGNORE are not visited again. The
// mask is a grey image (Qt's painter draws on those; two levels are all it holds).
const QColor MARK_IGNORE(0, 0, 0);
const QColor MARK_ACTIVE(255, 255, 255);

} // namespace

MarchingSquares::MarchingSquares() = default;

// Sensitivity is a share of the channel range, cut to a whole number: 0.1 gives a tolerance of 25,
// and 0.0 accepts equal values only.
MarchingSquares::MarchingSquares(unsigned int color, ColorMatching mode, double sensitivity)
    : m_baseColor(color)
    , m_tolerance(int(sensitivity * 255))
    , m_colorMatchingMode(mode)
{ }

void MarchingSquares::setSensetivity(double s)
{
    m_tolerance = int(255 * s);
}

// The largest difference among the compared channels decides, not their sum. Outside grey and HSV
// the mode is a set of channel bits; with none of them set the difference stays 0.
bool MarchingSquares::isMatched(unsigned int rgb) const
{
    int difference = 0;
    if (m_colorMatchingMode == MatchGray) {
        difference = std::abs(qGray(m_baseColor) - qGray(rgb));
    } else if (m_colorMatchingMode == MatchHSV) {
        int h1 = 0, s1 = 0, v1 = 0, h2 = 0, s2 = 0, v2 = 0;
        QColor::fromRgba(m_baseColor).getHsv(&h1, &s1, &v1);
        QColor::fromRgba(rgb).getHsv(&h2, &s2, &v2);
        difference = std::max({std::abs(h1 - h2), std::abs(s1 - s2), std::abs(v1 - v2)});
    } else {
        const int mode = int(m_colorMatchingMode);
        if (mode & MatchRed)
            difference = std::max(difference, std::abs(qRed(m_baseColor) - qRed(rgb)));
        if (mode & MatchGreen)
            difference = std::max(difference, std::abs(qGreen(m_baseColor) - qGreen(rgb)));
        if (mode & MatchBlue)
            difference = std::max(difference, std::abs(qBlue(m_baseColor) - qBlue(rgb)));
        if (mode & MatchAlpha)
            difference = std::max(difference, std::abs(qAlpha(m_baseColor) - qAlpha(rgb)));
    }
    return difference <= m_tolerance;
}

// Pixels outside the image count as not matching, so a region that touches the image edge still
// gets a closed outline there.
bool MarchingSquares::pixelMatches(const QImage &image, int x, int y) const
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return false;
    return isMatched(image.pixel(x, y));
}

// Bit 1 is the upper left pixel, 2 the upper right, 4 the lower left and 8 the lower right. The
// top left corner of a region has only its lower right pixel matching and gives 8; 0 and 15 mean
// no border passes.
int MarchingSquares::pixelType(const QImage &image, const QPoint &cell) const
{
    const int x = cell.x();
    const int y = cell.y();
    int type = 0;
    if (pixelMatches(image, x - 1, y - 1))
        type |= 1;
    if (pixelMatches(image, x, y - 1))
        type |= 2;
    if (pixelMatches(image, x - 1, y))
        type |= 4;
    if (pixelMatches(image, x, y))
        type |= 8;
    return type;
}

// Walks with the matching pixels on the left hand until it is back at the start. A single matching
// pixel at (2,2) gives 8, 2, 1, 4: down, right, up, left.
QPainterPath MarchingSquares::buildPath(const QImage &image, const QPoint &start) const
{
    QPainterPath path;
    path.moveTo(start);
    QPoint position = start;
    QPoint previous(0, 0);
    const QPoint up(0, -1), down(0, 1), left(-1, 0), right(1, 0);
    do {
        QPoint step;
        switch (pixelType(image, position)) {
        case 1: case 5: case 13: step = up; break;
        case 2: case 3: case 7: step = right; break;
        case 4: case 12: case 14: step = left; break;
        case 8: case 10: case 11: step = down; break;
        // In types 6 and 9 two matching pixels touch only diagonally. The direction of arrival
        // picks the turn that stays with the same pixel, so the two get separate outlines.
        case 6: step = (previous == up) ? left : right; break;
        case 9: step = (previous == right) ? up : down; break;
        default: return path; // an interior cell: no outline passes here
        }
        position += step;
        // A step in the same direction moves the last point on instead of adding one, so a
        // straight edge is a single line.
        if (step != previous || path.elementCount() < 2)
            path.lineTo(position);
        else
            path.setElementPositionAt(path.elementCount() - 1, position.x(), position.y());
        previous = step;
    } while (position != start);
    return path;
}

// Probes right, left, above and below the seed at growing distance and returns the first outline
// that contains it. Outlines that do not are collected in misses; if none fits, the whole image
// rectangle is returned.
QPainterPath MarchingSquares::findFirstPath(
    const QImage &image, const QPoint &seed, QPainterPath &misses) const
{
    const int reach = std::max({seed.x(), image.width() - seed.x(), seed.y(),
        image.height() - seed.y()});
    const QRect pixels = image.rect();
    for (int i = 0; i < reach; ++i) {
        const QPoint probes[4] = {seed + QPoint(i, 0), seed - QPoint(i, 0), seed - QPoint(0, i),
            seed + QPoint(0, i)};
        for (const QPoint &probe : probes) {
            if (!pixels.contains(probe))
                continue;
            const int type = pixelType(image, probe);
            if (type == 0 || type == 15)
                continue;
            const QPainterPath outline = buildPath(image, probe);
            if (outline.contains(QPointF(seed)))
                return outline;
            misses += outline;
        }
    }
    QPainterPath whole;
    whole.addRect(QRectF(pixels));
    return whole;
}

QPainterPath MarchingSquares::buildPath(
    const QImage &image, const QPoint &seed, MarchingSquares &tracer)
{
    QPainterPath misses;
    const QPainterPath outer = tracer.findFirstPath(image, seed, misses);
    QPainterPath imageRect;
    imageRect.addRect(QRectF(image.rect()));
    QPainterPath holes = imageRect - outer;
    holes.addPath(misses);
    // A mask of a null image could not be painted on, so this case ends here.
    if (image.isNull())
        return outer - holes;

    QImage mask(image.size(), QImage::Format_Grayscale8);
    mask.fill(MARK_IGNORE);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(MARK_ACTIVE));
    painter.setBrush(QBrush(MARK_ACTIVE));
    painter.drawPath(outer);
    // This pen and brush stay set for the scan below, where each hole found is painted out so that
    // its cells are not traced again.
    painter.setPen(QPen(QBrush(MARK_IGNORE), 1.0, Qt::SolidLine, Qt::SquareCap,
        Qt::BevelJoin));
    painter.setBrush(QBrush(MARK_IGNORE));
    painter.drawPath(holes);

    const QRectF bounds = outer.boundingRect();
    const QPoint topLeft = bounds.topLeft().toPoint();
    int x = topLeft.x();
    int y = topLeft.y();
    const QPointF seedPoint(seed);
    const QRect maskRect = mask.rect();
    while (true) {
        const QPoint cell(x, y);
        // The scan also touches the row at the lower bound, which can lie one past the mask, so
        // the range test must come before the pixel is read.
        if (maskRect.contains(cell) && mask.constScanLine(y)[x] != 0) {
            const int type = tracer.pixelType(image, cell);
            if (type >= 1 && type <= 14) {
                const QPainterPath outline = tracer.buildPath(image, cell);
                // An outline around the seed is an outer border and must not be subtracted as a
                // hole.
                if (!outline.contains(seedPoint)) {
                    holes.addPath(outline);
                    painter.drawPath(outline);
                }
            }
        }
        if (y >= bounds.bottom())
            break;
        if (x + 1 >= bounds.right()) {
            x = int(bounds.left());
            ++y;
        } else {
            ++x;
        }
    }
    painter.end();
    return outer - holes;
}
