#include "base/marchingsquares.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

MarchingSquares::MarchingSquares() = default;

MarchingSquares::MarchingSquares(unsigned int color, ColorMatching mode, double sensitivity)
    : m_baseColor(color)
    , m_tolerance(int(sensitivity * 255))
    , m_colorMatchingMode(mode)
{ }

void MarchingSquares::setSensetivity(double s)
{
    m_tolerance = int(255 * s);
}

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

bool MarchingSquares::pixelMatches(const QImage &image, int x, int y) const
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return false;
    return isMatched(image.pixel(x, y));
}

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

namespace {

// The step out of a cell of the given type entered by the step previous, keeping the matching
// pixels on the left; at a saddle (6, 9) the walk turns so that the two matching pixels, which
// touch only at the corner, lie on different outlines. A null step for an interior cell.
QPoint outlineStep(int type, const QPoint &previous)
{
    const QPoint up(0, -1), down(0, 1), left(-1, 0), right(1, 0);
    switch (type) {
    case 1: case 5: case 13: return up;
    case 2: case 3: case 7: return right;
    case 4: case 12: case 14: return left;
    case 8: case 10: case 11: return down;
    case 6: return (previous == up) ? left : right;
    case 9: return (previous == right) ? up : down;
    default: return QPoint(0, 0);
    }
}

// The one-outline walk from a cell, over any source of cell types. Cells passed are reported to
// visit (their x and y) when it is set. The walk ends where it would take its first step again:
// an outline may pass a saddle cell twice, so back at a saddle start it may be on the other pass,
// and stopping there would close only a part of the outline.
template <typename TypeAt, typename Visit>
QPainterPath walkOutline(const TypeAt &typeAt, const QPoint &start, const Visit &visit)
{
    QPainterPath path;
    path.moveTo(start);
    QPoint position = start;
    QPoint previous(0, 0);
    const int startType = typeAt(start.x(), start.y());
    const QPoint firstStep = outlineStep(startType, previous);
    do {
        const int type = position == start ? startType : typeAt(position.x(), position.y());
        const QPoint step = outlineStep(type, previous);
        if (step.isNull())
            return path; // an interior cell: no outline passes here
        visit(position.x(), position.y(), type);
        position += step;
        if (step != previous || path.elementCount() < 2)
            path.lineTo(position);
        else
            path.setElementPositionAt(path.elementCount() - 1, position.x(), position.y());
        previous = step;
    } while (position != start || outlineStep(startType, previous) != firstStep);
    return path;
}

// Whether a scan starts a walk at the cell of the given type, pixel(x, y) telling whether a pixel
// is set. Not at an interior cell, nor at a saddle, which two outlines pass, except at the
// top-left corner of a pixel none of whose side neighbours is set: from there the walk follows
// that pixel's outline, which passes only saddles when its four diagonal neighbours are set, so
// that no other cell would start it.
template <typename Pixel>
bool startsOutline(const Pixel &pixel, int x, int y, int type)
{
    if (type == 0 || type == 15 || type == 6)
        return false;
    return type != 9 || (!pixel(x + 1, y) && !pixel(x, y + 1));
}

// The probes around the seed: the first outline that contains it, each other outline met handed
// to miss; the image rectangle when none does.
template <typename TypeAt, typename Miss>
QPainterPath probeOutline(const TypeAt &typeAt, const QSize &size, const QPoint &seed,
    const Miss &miss)
{
    // The cells run from 0 to the width and the height: those on the right and the bottom border
    // are corners of the last column and row, which an outline along the border passes.
    const int reach = std::max({seed.x(), size.width() - seed.x(), seed.y(),
        size.height() - seed.y()});
    const QRect pixels(QPoint(0, 0), size);
    const QRect cells(QPoint(0, 0), size + QSize(1, 1));
    const QPointF seedPoint(seed);
    for (int i = 0; i <= reach; ++i) {
        const QPoint probes[4] = {seed + QPoint(i, 0), seed - QPoint(i, 0), seed - QPoint(0, i),
            seed + QPoint(0, i)};
        for (const QPoint &probe : probes) {
            if (!cells.contains(probe))
                continue;
            const int type = typeAt(probe.x(), probe.y());
            if (type == 0 || type == 15)
                continue;
            const QPainterPath outline = walkOutline(typeAt, probe, [](int, int, int) { });
            if (outline.contains(seedPoint))
                return outline;
            miss(outline);
        }
    }
    QPainterPath whole;
    whole.addRect(QRectF(pixels));
    return whole;
}

// Writes value into the pixels of a width x height grid whose centres lie inside the closed
// polygons of path (odd-even rule; the path runs along pixel edges), handing each value it
// replaces to replaced.
template <typename T, typename Replaced>
void fillInside(const QPainterPath &path, int width, int height, std::vector<T> &grid, T value,
    const Replaced &replaced)
{
    const QRectF bounds = path.boundingRect();
    const int top = std::max(0, int(std::floor(bounds.top())));
    const int bottom = std::min(height, int(std::ceil(bounds.bottom())));
    if (top >= bottom)
        return;
    std::vector<std::vector<int>> crossings(size_t(bottom - top));
    auto addEdge = [&](const QPointF &a, const QPointF &b) {
        if (a.x() != b.x() || a.y() == b.y())
            return;
        const int from = std::max(top, int(std::min(a.y(), b.y())));
        const int to = std::min(bottom, int(std::max(a.y(), b.y())));
        for (int row = from; row < to; ++row)
            crossings[size_t(row - top)].push_back(int(a.x()));
    };
    const int count = path.elementCount();
    int first = 0;
    for (int i = 0; i <= count; ++i) {
        if (i == count || (i > first && path.elementAt(i).isMoveTo())) {
            addEdge(QPointF(path.elementAt(i - 1)), QPointF(path.elementAt(first)));
            first = i;
            continue;
        }
        if (i > first)
            addEdge(QPointF(path.elementAt(i - 1)), QPointF(path.elementAt(i)));
    }
    for (int row = top; row < bottom; ++row) {
        std::vector<int> &xs = crossings[size_t(row - top)];
        std::sort(xs.begin(), xs.end());
        T *line = grid.data() + size_t(row) * size_t(width);
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            const int from = std::max(0, xs[k]);
            const int to = std::min(width, xs[k + 1]);
            for (int x = from; x < to; ++x) {
                replaced(line[x]);
                line[x] = value;
            }
        }
    }
}

} // namespace

QPainterPath MarchingSquares::buildPath(const QImage &image, const QPoint &start) const
{
    return walkOutline([this, &image](int x, int y) { return pixelType(image, QPoint(x, y)); },
        start, [](int, int, int) { });
}

QPainterPath MarchingSquares::findFirstPath(
    const QImage &image, const QPoint &seed, QPainterPath &misses) const
{
    return probeOutline(
        [this, &image](int x, int y) { return pixelType(image, QPoint(x, y)); }, image.size(),
        seed, [&misses](const QPainterPath &outline) { misses += outline; });
}

QPainterPath MarchingSquares::buildPath(
    const QImage &image, const QPoint &seed, MarchingSquares &tracer, Reading reading)
{
    const int width = image.width();
    const int height = image.height();
    // Which pixels match, computed once: every cell type below is read from it.
    std::vector<unsigned char> matched(size_t(width) * size_t(height));
    const bool straight
        = reading == StraightColours && image.format() == QImage::Format_ARGB32_Premultiplied;
    const bool rowAccess = straight || image.format() == QImage::Format_ARGB32
        || image.format() == QImage::Format_RGB32;
    // Straight colours are those of Qt's conversion: an opaque pixel (or a zero one) is its own,
    // any other is read from the conversion of the band of rows around it, made when first
    // needed (a small copy at a time, none for an opaque picture).
    constexpr int BandRows = 16;
    QImage straightBand;
    int bandTop = -1;
    const auto straightColour = [&](int x, int y) {
        if (bandTop < 0 || y >= bandTop + BandRows) {
            bandTop = y - y % BandRows;
            const QImage stored(image.constScanLine(bandTop), width,
                std::min(BandRows, height - bandTop), image.bytesPerLine(),
                QImage::Format_ARGB32_Premultiplied);
            straightBand = stored.convertToFormat(QImage::Format_ARGB32);
            if (straightBand.isNull())
                throw std::bad_alloc();
        }
        return reinterpret_cast<const QRgb *>(straightBand.constScanLine(y - bandTop))[x];
    };
    for (int y = 0; y < height; ++y) {
        unsigned char *out = matched.data() + size_t(y) * size_t(width);
        // Runs of one colour are common: each run is compared once.
        QRgb last = 0;
        bool lastMatched = false;
        bool known = false;
        const QRgb *line = rowAccess ? reinterpret_cast<const QRgb *>(image.constScanLine(y))
                                     : nullptr;
        const QRgb opaque = image.format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
        for (int x = 0; x < width; ++x) {
            const QRgb colour = line ? (line[x] | opaque) : image.pixel(x, y);
            if (!known || colour != last) {
                last = colour;
                const bool own = !straight || colour == 0 || qAlpha(colour) == 255;
                lastMatched = tracer.isMatched(own ? colour : straightColour(x, y));
                known = true;
            }
            out[x] = lastMatched ? 1 : 0;
        }
    }
    auto at = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return matched[size_t(y) * size_t(width) + size_t(x)];
    };
    auto typeAt = [&](int x, int y) {
        return at(x - 1, y - 1) | (at(x, y - 1) << 1) | (at(x - 1, y) << 2) | (at(x, y) << 3);
    };

    std::vector<QPainterPath> misses;
    const QPainterPath outer = probeOutline(typeAt, image.size(), seed,
        [&misses](const QPainterPath &outline) { misses.push_back(outline); });
    if (width <= 0 || height <= 0)
        return outer;

    // The region as pixels: inside the outer outline and inside no hole. The holes: the outlines
    // the probes met, and every outline met inside the outer one that does not contain the seed,
    // found row by row from the top so that an enclosing hole comes before what lies in it.
    // Holes are cleared from the grid as they are found.
    std::vector<unsigned char> region(size_t(width) * size_t(height), 0);
    fillInside<unsigned char>(outer, width, height, region, 1, [](unsigned char) { });
    bool holed = false;
    auto clearHole = [&](const QPainterPath &outline) {
        fillInside<unsigned char>(outline, width, height, region, 0,
            [&holed](unsigned char was) { holed = holed || was; });
    };
    for (const QPainterPath &miss : misses)
        clearHole(miss);
    // Cells already walked (saddle cells, which two outlines share, are never marked).
    std::vector<unsigned char> walked(size_t(width + 1) * size_t(height + 1), 0);
    auto walkedAt = [&](int x, int y) -> unsigned char & {
        return walked[size_t(y) * size_t(width + 1) + size_t(x)];
    };
    const std::uint64_t allOnes = 0x0101010101010101ull;
    // Calls found (x, y) at every cell of the grid whose four pixels are not alike; the others
    // are interior, most of them, skipped 7 at a time where eight pixels above and below are
    // alike.
    auto scanCells = [&](const std::vector<unsigned char> &grid, const auto &found) {
        for (int y = 0; y < height; ++y) {
            const unsigned char *above = y > 0 ? grid.data() + size_t(y - 1) * size_t(width) : nullptr;
            const unsigned char *here = grid.data() + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x) {
                if (x > 0 && above) {
                    if (x + 7 <= width) {
                        std::uint64_t a = 0, h = 0;
                        std::memcpy(&a, above + x - 1, 8);
                        std::memcpy(&h, here + x - 1, 8);
                        if (a == h && (a == 0 || a == allOnes)) {
                            x += 6;
                            continue;
                        }
                    }
                    if (above[x - 1] == above[x] && here[x - 1] == here[x] && above[x] == here[x])
                        continue;
                }
                found(x, y);
            }
        }
    };
    const QPointF seedPoint(seed);
    auto markWalked = [&](bool &again) {
        return [&](int cx, int cy, int cellType) {
            if (cellType == 6 || cellType == 9)
                return;
            unsigned char &mark = walkedAt(cx, cy);
            again = again || mark;
            mark = 1;
        };
    };
    scanCells(matched, [&](int x, int y) {
        const size_t pixel = size_t(y) * size_t(width) + size_t(x);
        if (!region[pixel] || walkedAt(x, y))
            return;
        const int type = typeAt(x, y);
        if (!startsOutline(at, x, y, type))
            return;
        bool again = false;
        const QPainterPath outline = walkOutline(typeAt, QPoint(x, y), markWalked(again));
        if (again || outline.contains(seedPoint))
            return;
        clearHole(outline);
    });

    // Without a hole pixel inside it the region is the outer outline as traced; otherwise the
    // outlines of the region's pixels, each boundary edge once (odd-even fill).
    if (!holed)
        return outer;
    auto inRegion = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return region[size_t(y) * size_t(width) + size_t(x)];
    };
    auto regionType = [&](int x, int y) {
        return inRegion(x - 1, y - 1) | (inRegion(x, y - 1) << 1) | (inRegion(x - 1, y) << 2)
            | (inRegion(x, y) << 3);
    };
    std::fill(walked.begin(), walked.end(), 0);
    QPainterPath outlines;
    auto traceFrom = [&](int x, int y) {
        if (walkedAt(x, y))
            return;
        const int type = regionType(x, y);
        if (!startsOutline(inRegion, x, y, type))
            return;
        bool again = false;
        const QPainterPath outline = walkOutline(regionType, QPoint(x, y), markWalked(again));
        if (!again)
            outlines.addPath(outline);
    };
    scanCells(region, traceFrom);
    // The cells of the right and bottom border, which the scan of pixels does not reach.
    for (int y = 0; y <= height; ++y)
        traceFrom(width, y);
    for (int x = 0; x < width; ++x)
        traceFrom(x, height);
    return outlines;
}
