/*
 * Supplies the pixel work behind red-eye detection: a buffer that allocates memory only where it
 * is written, and three function objects that judge and change colours and regions. IsRed picks
 * pixels, EyeShapeDetector accepts or rejects a region by its size, its proportions and the
 * likeness of its outline to an ellipse, and RedEyeCorector computes the replacement colour. The
 * function objects keep only their settings, so a call depends on nothing but its argument and
 * those.
 */
#include "filters/regionsdetector.h"

#include "base/marchingsquares.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

const QRgb ImageProcessingBuffer::MarkerFalse = qRgba(0, 0, 0, 0);
const QRgb ImageProcessingBuffer::MarkerTrue = qRgba(0, 0, 0, 255);

ImageProcessingBuffer::ImageProcessingBuffer(int width, int height)
{
    reset(width, height, MarkerFalse);
}

void ImageProcessingBuffer::reset(int width, int height, const QRgb &value)
{
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_fill = value;
    // Rounds up, so a partly covered last column or row still gets a tile; this needs TileSide to
    // be 2 to the power TileShift.
    m_tilesX = (m_width + TileSide - 1) >> TileShift;
    const int tilesY = (m_height + TileSide - 1) >> TileShift;
    // Dropping the old tiles is what resets the content: resize() alone would keep those already
    // there.
    m_tiles.clear();
    m_tiles.resize(size_t(m_tilesX) * size_t(tilesY));
}

void ImageProcessingBuffer::set(int x, int y, const QRgb &value)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    std::unique_ptr<QRgb[]> &tile
        = m_tiles[size_t(y >> TileShift) * size_t(m_tilesX) + size_t(x >> TileShift)];
    if (!tile) {
        tile.reset(new QRgb[TileSide * TileSide]);
        // A fresh tile starts as the fill value, so its unwritten pixels read the same as before
        // the allocation.
        std::fill(tile.get(), tile.get() + TileSide * TileSide, m_fill);
    }
    tile[((y & (TileSide - 1)) << TileShift) + (x & (TileSide - 1))] = value;
}

QRgb ImageProcessingBuffer::get(int x, int y) const
{
    // Reads outside the buffer answer the fill value, which lets a caller look at the neighbours
    // of edge pixels.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return m_fill;
    const std::unique_ptr<QRgb[]> &tile
        = m_tiles[size_t(y >> TileShift) * size_t(m_tilesX) + size_t(x >> TileShift)];
    if (!tile)
        return m_fill;
    return tile[((y & (TileSide - 1)) << TileShift) + (x & (TileSide - 1))];
}

QImage ImageProcessingBuffer::toImage() const
{
    QImage image(m_width, m_height, QImage::Format_ARGB32);
    for (int y = 0; y < m_height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < m_width; ++x)
            line[x] = get(x, y);
    }
    return image;
}

IsRed::IsRed(int sensitivity, double redWeight, double greenWeight, double blueWeight)
    : sensitivity(std::clamp(sensitivity, 0, 100))
    , redWeight(redWeight)
    , greenWeight(greenWeight)
    , blueWeight(blueWeight)
{ }

int IsRed::offset() const
{
    // 50 is neutral: 1 gives -98, which demands much more red, and 100 gives 100, which accepts
    // far less.
    return int((sensitivity - 50) * 2.0);
}

bool IsRed::operator()(const QRgb &color) const
{
    const int r = int(qRed(color) * redWeight);
    const int g = int(qGreen(color) * greenWeight);
    const int b = int(qBlue(color) * blueWeight);
    // (120, 60, 60) with the weights 0.513, 1.0 and 0.193 becomes 61, 60, 11: red at sensitivity
    // 50, but not at 40, where the bar of -20 asks for 80.
    const int bar = offset();
    return r >= g - bar && r >= b - bar;
}

EyeShapeDetector::EyeShapeDetector(double threshold, int minSize)
    : threshold(threshold)
    , minSize(minSize)
{ }

namespace {

// The region's points as a polygon whose bounding rectangle starts at (1, 1).
QPolygon movedPolygon(const QList<QPoint> &region)
{
    QPolygon polygon(region.toVector());
    const QRect bounds = polygon.boundingRect();
    polygon.translate(QPoint(1, 1) - bounds.topLeft());
    return polygon;
}

} // namespace

double EyeShapeDetector::score(const QList<QPoint> &region)
{
    const double minusInfinity = -std::numeric_limits<double>::infinity();
    if (region.isEmpty())
        return minusInfinity;
    const QPolygon polygon = movedPolygon(region);
    const QRect bounds = polygon.boundingRect();

    // The outline of the polygon, traced back into a contour from the seed.
    QImage drawing(bounds.width() + 2, bounds.height() + 2, QImage::Format_ARGB32);
    drawing.fill(Qt::transparent);
    {
        QPainter painter(&drawing);
        // Hard-edged pure red, since the tracer matches with a sensitivity of 0 and starts from
        // the polygon's first point, which lies on this outline.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(255, 0, 0, 255), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
    MarchingSquares tracer;
    tracer.setBaseColor(qRgba(255, 0, 0, 255));
    tracer.setSensetivity(0);
    tracer.setColorMatchingMode(MarchingSquares::MatchRed);
    QPainterPath contour = MarchingSquares::buildPath(drawing, polygon.first(), tracer);

    // Large contours are normalised to about 64 x 64 before the per-pixel comparison.
    QRect area = contour.boundingRect().toAlignedRect();
    if (area.width() + area.height() > 64) {
        // Width and height are scaled separately, so a large region's proportions drop out of the
        // score; operator() tests them beforehand.
        contour = QTransform::fromScale(64.0 / area.width(), 64.0 / area.height()).map(contour);
        const QPointF corner = contour.boundingRect().topLeft();
        contour.translate(QPointF(1, 1) - corner);
        area = contour.boundingRect().toAlignedRect();
    }

    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(area));
    QImage comparison(area.width() + 2, area.height() + 2, QImage::Format_ARGB32);
    comparison.fill(Qt::transparent);
    {
        QPainter painter(&comparison);
        painter.fillPath(ellipse, QColor(255, 0, 0, 255));
        // Xor of two opaque fills clears their overlap: red remains where only the ellipse is,
        // green where only the contour is.
        painter.setCompositionMode(QPainter::CompositionMode_Xor);
        painter.fillPath(contour, QColor(0, 255, 0, 255));
    }

    int ellipsePoints = 0, contourPoints = 0, redPixels = 0, greenPixels = 0;
    for (int x = 1; x <= comparison.width() - 2; ++x) {
        for (int y = 1; y <= comparison.height() - 2; ++y) {
            const QPointF point(x, y);
            ellipsePoints += ellipse.contains(point);
            contourPoints += contour.contains(point);
            const QRgb c = comparison.pixel(x, y);
            redPixels += qRed(c) == 255;
            greenPixels += qGreen(c) == 255;
        }
    }
    if (ellipsePoints == 0 || contourPoints == 0)
        return minusInfinity;
    // A perfect fit scores 1; with a tenth of the contour and a fifth of the ellipse unmatched it
    // is 0.85.
    return 1.0 - (double(greenPixels) / contourPoints + double(redPixels) / ellipsePoints) / 2.0;
}

bool EyeShapeDetector::operator()(const QList<QPoint> &region) const
{
    if (region.isEmpty())
        return false;
    const QRect bounds = QPolygon(region.toVector()).boundingRect();
    const int w = bounds.width();
    const int h = bounds.height();
    if (w < minSize || h < minSize)
        return false;
    // Small regions are exempt, as one pixel shifts their ratio a lot: 9 x 6 (30) goes on to the
    // score, 12 x 8 (40, ratio 1.5) is rejected.
    if (2.0 * (w + h) > 32.0 && std::abs(1.0 - double(w) / double(h)) > 0.33)
        return false;
    const double value = score(region);
    // A zero count gives minus infinity, which is never above a threshold.
    return std::isfinite(value) && value > threshold;
}

RedEyeCorector::RedEyeCorector(double redWeight, double greenWeight, double blueWeight)
    : redWeight(redWeight)
    , greenWeight(greenWeight)
    , blueWeight(blueWeight)
{ }

QRgb RedEyeCorector::operator()(const QRgb &color) const
{
    // The old red is not used: (200, 60, 60) with the tool's weights gives 71.58 / 1.026, so 69.
    const double red
        = (qGreen(color) * greenWeight + qBlue(color) * blueWeight) / (2.0 * redWeight);
    const int value = red >= 255.0 ? 255 : (red > 0.0 ? int(red) : 0);
    return qRgba(value, qGreen(color), qBlue(color), 255);
}
