/*
 * Samples the outline of a shape as slope and distance from the centre, then paints masks of any
 * scale by comparing each pixel with the outline in its direction. Opposite directions share the
 * same dy/dx, so the samples are kept in two halves, below and above the centre. buildFactors
 * sorts each half by slope because contourDistance searches it by bisection, and buildGradient
 * only reads what the last buildFactors recorded.
 */
#include "gradientbuilder.h"

#include "gradientoption.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double Opaque = 0.999999999;

double slopeOf(double dx, double dy)
{
    // Avoids 0/0 at the centre, whose NaN would break the sort order; vertical directions sort
    // last in their half.
    return dx == 0 ? std::numeric_limits<double>::max() : dy / dx;
}

} // namespace

void GradientBuilder::buildFactors(const QImage &shape)
{
    m_lower.clear();
    m_upper.clear();
    m_size = shape.size();
    if (shape.isNull())
        return;
    const QImage image = shape.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    // The top left pixel defines the background, so the shape must not reach that corner with its
    // own colour.
    const QRgb background = image.pixel(0, 0);
    const double centreX = width / 2.0;
    const double centreY = height / 2.0;
    for (int y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb colour = row[x];
            if (colour == background)
                continue;
            int differing = 0;
            for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny) {
                const QRgb *neighbours = reinterpret_cast<const QRgb *>(image.constScanLine(ny));
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
                    if ((nx != x || ny != y) && neighbours[nx] != colour)
                        ++differing;
                }
            }
            // On a straight edge three neighbours differ. A pixel that meets the background at a
            // single diagonal, as in a concave corner, is skipped. Colours are compared exactly,
            // so shading inside the shape also yields samples.
            if (differing <= 1)
                continue;
            const double dx = x - centreX;
            const double dy = y - centreY;
            const Factor factor{slopeOf(dx, dy), std::sqrt(dx * dx + dy * dy)};
            (dy > 0 ? m_lower : m_upper).append(factor);
        }
    }
    const auto bySlope = [](const Factor &a, const Factor &b) { return a.slope < b.slope; };
    std::stable_sort(m_lower.begin(), m_lower.end(), bySlope);
    std::stable_sort(m_upper.begin(), m_upper.end(), bySlope);
}

double GradientBuilder::contourDistance(const QVector<Factor> &factors, double slope)
{
    // The entry with the smallest slope above the pixel's (the last when none is above) and the
    // one before it, interpolated by slope.
    auto above = std::upper_bound(factors.begin(), factors.end(), slope,
        [](double value, const Factor &factor) { return value < factor.slope; });
    // The list must not be empty, or this step would leave its range; buildGradient skips empty
    // halves.
    if (above == factors.end())
        --above;
    const auto below = (above == factors.begin()) ? above : above - 1;
    // Covers a slope below the first sample, where both iterators are the same, and prevents a
    // division by zero.
    if (above->slope == below->slope)
        return above->distance;
    // For slope 0.5 between samples (0, 10) and (2, 14), t is 0.25 and the distance 11.
    const double t = (slope - below->slope) / (above->slope - below->slope);
    return below->distance + (above->distance - below->distance) * t;
}

QImage GradientBuilder::buildGradient(double scale, double falloff, GradientOption *profile) const
{
    const int width = int(std::lround(m_size.width() * scale));
    const int height = int(std::lround(m_size.height() * scale));
    if (width <= 0 || height <= 0 || !std::isfinite(scale) || scale <= 0)
        return QImage();
    QImage result(width, height, QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    const double centreX = width / 2.0;
    const double centreY = height / 2.0;
    const double inner = 1.0 - falloff;
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        const double dy = y - centreY;
        // Must split at the same side of zero as buildFactors, so that a pixel is compared with
        // samples of its own half.
        const QVector<Factor> &factors = dy > 0 ? m_lower : m_upper;
        if (factors.isEmpty())
            continue;
        for (int x = 0; x < width; ++x) {
            const double dx = x - centreX;
            // Brings the distance back to the units of the recorded shape: at scale 2 a pixel 30
            // away counts as 15.
            const double d = std::sqrt(dx * dx + dy * dy) / scale;
            const double reach = contourDistance(factors, slopeOf(dx, dy));
            if (d > reach)
                continue;
            const double ratio = reach > 0 ? d / reach : 0.0;
            double alpha = Opaque;
            if (ratio >= inner) {
                // With falloff 0.25 the band starts at 0.75, so a ratio of 0.9 lies 0.6 along it.
                // Without a profile the band is transparent.
                const double along = falloff > 0 ? (ratio - inner) / falloff : 1.0;
                alpha = profile ? profile->alphaAt(along) : 0.0;
                // Written as a negation so that NaN becomes 0 as well as negative values.
                if (!(alpha >= 0))
                    alpha = 0;
                alpha = std::min(alpha, Opaque);
            }
            row[x] = qRgba(0, 0, 0, int(alpha * 255 + 0.5));
        }
    }
    return result;
}
