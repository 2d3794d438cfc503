#include "options/gradientbuilder.h"

#include "options/gradientoption.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double Opaque = 0.999999999;

double slopeOf(int dx, int dy)
{
    return dx == 0 ? std::numeric_limits<double>::max() : double(dy) / double(dx);
}

} // namespace

bool GradientBuilder::checkContour(int x, int y, const QImage &shape) const
{
    const QRgb value = shape.pixel(x, y);
    int differing = 0;
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, shape.height() - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, shape.width() - 1); ++nx) {
            if ((nx != x || ny != y) && shape.pixel(nx, ny) != value)
                ++differing;
        }
    }
    return differing > 1;
}

void GradientBuilder::calcAndStore(int dx, int dy, QMap<double, double> *table) const
{
    if (!table)
        return;
    const double distance = std::sqrt(double(dx) * dx + double(dy) * dy);
    // Entries of one slope are kept side by side, the newest first.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    table->insertMulti(slopeOf(dx, dy), distance);
    QT_WARNING_POP
}

void GradientBuilder::buildFactors(const QImage &shape)
{
    m_size = shape.size();
    m_lower.clear();
    m_upper.clear();
    if (shape.isNull())
        return;
    // Exact 32-bit values are compared; pixel() reads them whatever the format.
    const QImage image = shape.format() == QImage::Format_ARGB32
        ? shape
        : shape.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (image.pixel(x, y) == background || !checkContour(x, y, image))
                continue;
            calcAndStore(x - width / 2, y - height / 2, y > height / 2 ? &m_lower : &m_upper);
        }
    }
}

double GradientBuilder::contourDistance(const QMap<double, double> &table, double slope)
{
    // A: the first entry above the slope (the last when none is); B: the one before it (A itself
    // at the start). The distance runs from A's at B's slope to B's at A's slope.
    auto a = table.upperBound(slope);
    if (a == table.constEnd())
        --a;
    auto b = a;
    if (b != table.constBegin())
        --b;
    const double kA = a.key();
    const double kB = b.key();
    if (kA == kB)
        return a.value();
    return b.value() + (kA - slope) * (a.value() - b.value()) / (kA - kB);
}

QImage GradientBuilder::buildGradient(double scale, double falloff, GradientOption *profile) const
{
    if (!m_size.isValid() || !std::isfinite(scale) || scale <= 0)
        return QImage();
    const QSize size = m_size * scale;
    if (size.isEmpty())
        return QImage();
    QImage result(size, QImage::Format_ARGB32);
    result.fill(0);
    const int width = size.width();
    const int height = size.height();
    // A falloff of 0 or less (or not a number) leaves no band: the whole inside is solid.
    const bool band = falloff > 0;
    const double inner = 1.0 - falloff;
    for (int y = 0; y < height; ++y) {
        const int dy = y - height / 2;
        const QMap<double, double> &table = dy > 0 ? m_lower : m_upper;
        // A half without contour stays transparent.
        if (table.isEmpty())
            continue;
        QRgb *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int dx = x - width / 2;
            const double d = std::sqrt(double(dx) * dx + double(dy) * dy) / scale;
            const double reach = contourDistance(table, slopeOf(dx, dy));
            if (!(d <= reach))
                continue;
            const double ratio = reach > 0 ? d / reach : 0.0;
            double alpha = Opaque;
            if (band && ratio >= inner) {
                alpha = profile ? profile->alphaAt((ratio - inner) / falloff) : 0.0;
                if (!(alpha >= 0))
                    alpha = 0;
                alpha = std::min(alpha, Opaque);
            }
            QColor colour(0, 0, 0);
            colour.setAlphaF(alpha);
            row[x] = colour.rgba();
        }
    }
    return result;
}
