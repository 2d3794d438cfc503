// How the sky lights the scene: its coarse importance map of the upper hemisphere, direction
// samples for direct lighting (one for the sun, importance-sampled ones for the sky), rays that
// enter the scene from the sky for photons, its average radiance and light power.

#include "skylight.h"

#include "pdfsampler.h"
#include "tracerecords.h"
#include "utils/samplers.h"

#include "ltu_random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace LTTracer {

namespace {

const float Pi = 3.14159265358979f;
// Zenith and azimuth span of one map cell.
const float CellAngle = Pi / 16.0f;
// pi^2: a uniform choice of cell over a grid spanning pi/2 by 2 pi has the density 1 / (pi^2 sin
// theta) per steradian.
const float GridSolidAngleFactor = 9.869605f;

const int MapRows = 8;
const int MapColumns = 32;
const int MapCells = MapRows * MapColumns;
// Directions averaged per map cell.
const int CellSamples = 8;
// With a single sample, neither the sun nor the sky is chosen less often than this.
const float MinimumSingleShare = 0.05f;

VAZevir::Vector directionAt(float theta, float phi)
{
    const float sinTheta = std::sin(theta);
    return VAZevir::Vector(sinTheta * std::sin(phi), sinTheta * std::cos(phi), std::cos(theta));
}

// Cosines of the zenith angles k pi/16 (k = 1 .. 7) that bound the map's rows, and tangents of
// the angles k pi/16 (k = 1 .. 3) that bound its columns within an eighth of a turn.
const float RowBoundCosines[MapRows - 1]
    = {0.98078528f, 0.92387953f, 0.83146961f, 0.70710678f, 0.55557023f, 0.38268343f, 0.19509032f};
const float ColumnBoundTangents[3] = {0.19891237f, 0.41421356f, 0.66817864f};

} // namespace

void SkyLight::mapCell(const VAZevir::Vector &d, int &row, int &column)
{
    // Row floor(theta / (pi/16)) for the zenith angle theta: the number of row bounds at or
    // above theta, that is, whose cosine is at least z.
    const float z = d.z();
    row = 0;
    for (const float bound : RowBoundCosines)
        row += z <= bound ? 1 : 0;
    // Column floor((phi + pi) / (pi/16)) for the azimuth phi = atan2(x, y): first the cell within
    // the quarter turn of |x|, |y|, measured from the y axis, from the tangent of the angle to
    // the nearer axis; then the quadrant.
    const float ax = std::fabs(d.x());
    const float ay = std::fabs(d.y());
    const bool nearY = ax <= ay;
    const float ratio = nearY ? (ay > 0.0f ? ax / ay : 0.0f) : ay / ax;
    int eighth = 0;
    for (const float bound : ColumnBoundTangents)
        eighth += ratio >= bound ? 1 : 0;
    const int quarter = nearY ? eighth : 7 - eighth;
    if (d.x() >= 0.0f)
        column = d.y() >= 0.0f ? 16 + quarter : 31 - quarter;
    else
        column = d.y() >= 0.0f ? 15 - quarter : quarter;
}

void SkyLight::calcImportanceMap()
{
    m_averageRadiance = VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    if (!m_importanceColors)
        m_importanceColors.reset(new VAZevir::Color[MapCells]);

    float weights[MapCells];
    SolidRay ray;
    ray.origin.set(0.0f, 0.0f, 0.0f);
    // The same numbers at every build: the same sky gives the same map.
    VAZevir::UniformRandomGen gen(1, 1.0f, 0.0f);

    m_buildingImportanceMap = true;
    for (int row = 0; row < MapRows; ++row) {
        // The cells near the horizon cover more solid angle than those near the zenith.
        const float rowSine = std::sin((static_cast<float>(row) + 0.5f) * CellAngle);
        for (int column = 0; column < MapColumns; ++column) {
            const float u1 = gen.get();
            const float u2 = gen.get();
            float points[CellSamples][2];
            Sampler2D::getSamples(points, 0, CellSamples - 1, u1, u2);
            VAZevir::Color sum(0.0f, 0.0f, 0.0f, 1.0f);
            for (const float(&point)[2] : points) {
                const float theta = (static_cast<float>(row) + point[1]) * CellAngle;
                const float phi = (static_cast<float>(column) + point[0]) * CellAngle - Pi;
                const float z = std::cos(theta);
                const float rho = std::sqrt(std::max(0.0f, 1.0f - z * z));
                ray.direction.set(rho * std::sin(phi), rho * std::cos(phi), z);
                sum += color(ray);
            }
            const VAZevir::Color cell = sum / static_cast<float>(CellSamples);
            m_importanceColors[row * MapColumns + column] = cell;
            m_averageRadiance += cell;
            weights[row * MapColumns + column] = cell.Y() * rowSine;
        }
    }
    m_buildingImportanceMap = false;

    m_averageRadiance /= static_cast<float>(MapCells);
    m_mapLuminance = m_averageRadiance.Y();
    m_sunDiscCosine = std::cos(m_sunAngularRadius);
    m_averageRadiance += m_sunColor * m_twilightTint * m_sunDiscWeight;
    m_averageRadiance *= m_lightPower;

    m_importanceSampler = std::make_unique<PdfSampler2D>(weights, MapColumns, MapRows);
}

int SkyLight::sample(
    const VAZevir::Ray &ray, int n, DirShapeSample *out, VAZevir::UniformRandomGen &gen) const
{
    if (!m_importanceSampler || n < 1)
        return 0;
    const VAZevir::Vector &normal = ray.direction;

    // The sun gets one sample of its own, towards the upper edge of its disc; colorFast knows it
    // by that exact direction. With room for one sample only, the sun takes it with a probability
    // in proportion to its share of what the surface receives, and the sky otherwise; the sample
    // taken carries the inverse of that probability, so that neither part is lost on average.
    const float sunCosine = VAZevir::dotProduct(m_sunUpperEdgeDir, normal);
    const bool sunAbove = m_sunUpperEdgeDir.z() > 0.0f && sunCosine > 0.0f;
    bool takeSun = sunAbove;
    float sunScale = 1.0f;
    float skyScale = 1.0f;
    if (sunAbove && n == 1) {
        const float sun = (m_sunColor * m_twilightTint).Y() * m_sunDiscWeight * sunCosine;
        const float sky = m_mapLuminance * m_sunsetGain * Pi;
        float sunShare = sun + sky > 0.0f ? sun / (sun + sky) : 0.5f;
        sunShare = std::clamp(sunShare, MinimumSingleShare, 1.0f - MinimumSingleShare);
        takeSun = gen.get() < sunShare;
        if (takeSun)
            sunScale = 1.0f / sunShare;
        else
            skyScale = 1.0f / (1.0f - sunShare);
    }

    int sunSamples = 0;
    int written = 0;
    int rejections = 0;
    if (takeSun) {
        out[0].direction = m_sunUpperEdgeDir;
        out[0].weight = m_sunDiscWeight;
        sunSamples = 1;
        written = 1;
    }

    // Tries below the surface are rejected, a bounded number of times. The share of tries that
    // land above the surface scales the sky's samples; counting the tries up to one acceptance
    // more than the samples kept makes that share unbiased, m / (tries - 1) for m + 1 acceptances
    // (the plain m / tries overestimates it, by a third and more for a single sample).
    const int limitAfterFirst = n < 4 ? 4 : std::min(n, 20);
    const int limitBeforeFirst = n < 7 ? 7 : std::min(n, 25);
    const int skyWanted = n - sunSamples;
    int accepted = 0;
    DirShapeSample extra;
    while (skyWanted > 0 && accepted <= skyWanted) {
        const float u1 = gen.get();
        const float u2 = gen.get();
        float x;
        float y;
        DirShapeSample &s = accepted < skyWanted ? out[written] : extra;
        m_importanceSampler->sample(u1, u2, x, y, &s.weight);
        const float theta = y * CellAngle;
        VAZevir::Vector direction = directionAt(theta, x * CellAngle - Pi);
        if (direction == m_sunUpperEdgeDir) {
            direction += 0.001f;
            direction.normalize();
        }
        s.direction = direction;
        if (VAZevir::dotProduct(direction, normal) < 0.0001f) {
            const int earlier = rejections;
            ++rejections;
            const int limit = written > 0 ? limitAfterFirst : limitBeforeFirst;
            if (earlier > limit)
                break;
            continue;
        }
        s.weight *= GridSolidAngleFactor * std::sin(theta);
        if (accepted < skyWanted)
            ++written;
        ++accepted;
    }
    n = written;

    // The caller averages over all n samples: the sky's samples estimate the sky over every try
    // (rejected tries count as samples that found no light), the sun's sample the sun alone, each
    // part scaled from its own count to n.
    const int skySamples = n - sunSamples;
    if (skySamples > 0) {
        const float scale
            = skyScale * static_cast<float>(n) / static_cast<float>(rejections + skySamples);
        for (int i = sunSamples; i < n; ++i)
            out[i].weight *= scale;
    }
    if (sunSamples > 0)
        out[0].weight *= sunScale * static_cast<float>(n) / static_cast<float>(sunSamples);
    return n;
}

float SkyLight::density(const VAZevir::Vector &normal, const VAZevir::Vector &dir) const
{
    if (!m_importanceSampler || !(dir.z() > 0.0f))
        return 0.0f;
    const VAZevir::Vector d = dir.normalized();
    // Cell coordinates as sample maps them: column from the azimuth, row from the zenith angle.
    int row;
    int column;
    mapCell(d, row, column);
    return cellDensity(normal, d, row, column);
}

float SkyLight::cellDensity(
    const VAZevir::Vector &normal, const VAZevir::Vector &d, int row, int column) const
{
    if (m_sunUpperEdgeDir.z() > 0.0f && VAZevir::dotProduct(m_sunUpperEdgeDir, normal) > 0.0f
        && VAZevir::dotProduct(d, m_sunDir) > m_sunDiscCosine)
        return std::numeric_limits<float>::infinity();
    // From x and y: near the zenith, 1 - z^2 loses most of its digits.
    const float sinTheta = std::sqrt(d.x() * d.x() + d.y() * d.y());
    if (!(sinTheta > 0.0f))
        return 0.0f;
    const float inverse = m_importanceSampler->marginal().invPdf(row)
        * m_importanceSampler->row(row).invPdf(column) * GridSolidAngleFactor * sinTheta;
    return inverse > 0.0f && std::isfinite(inverse) ? 1.0f / inverse : 0.0f;
}

VAZevir::Color SkyLight::colorFastAndDensity(
    const VAZevir::Vector &normal, const VAZevir::Vector &dir, float &density) const
{
    // An unprepared sky, or a direction at or below the horizon: each look-up as it is.
    if (!m_importanceSampler || !m_importanceColors || !(dir.z() > 0.0f)) {
        density = this->density(normal, dir);
        return colorFast(dir);
    }
    // Both look-ups normalise dir and find its cell the same way: once here.
    const VAZevir::Vector d = dir.normalized();
    int row;
    int column;
    mapCell(d, row, column);
    density = cellDensity(normal, d, row, column);
    return dir == m_sunUpperEdgeDir ? sunSampleColor() : cellColor(row, column);
}

int SkyLight::sample(int n, VAZevir::Ray *rays, VAZevir::Color *colors, float *weights,
    VAZevir::UniformRandomGen &gen) const
{
    if (!m_importanceSampler || n < 1)
        return 0;
    for (int i = 0; i < n; ++i) {
        const float u1 = gen.get();
        const float u2 = gen.get();
        float x;
        float y;
        m_importanceSampler->sample(u1, u2, x, y, weights ? &weights[i] : nullptr);
        const float theta = y * CellAngle;
        const VAZevir::Vector d = directionAt(theta, x * CellAngle - Pi);
        int column = static_cast<int>(x);
        if (column > MapColumns - 1)
            column -= MapColumns;
        const int row = std::min(static_cast<int>(y), MapRows - 1);
        if (colors) {
            colors[i] = m_importanceColors[row * MapColumns + column] * m_lightPower;
            colors[i].a = 1.0f;
        }
        if (weights)
            weights[i] *= GridSolidAngleFactor * std::sin(theta);
        rays[i] = VAZevir::Ray(VAZevir::Point(d.x() * 100.0f, d.y() * 100.0f, d.z() * 100.0f), -d);
    }
    return n;
}

VAZevir::Color SkyLight::average() const
{
    return m_averageRadiance;
}

void SkyLight::setLightPower(float power)
{
    if (m_lightPower > 0.0f)
        m_averageRadiance *= power / m_lightPower;
    m_lightPower = power;
}

float SkyLight::softShadowFactor() const
{
    return static_cast<float>(m_softShadow) * 0.01f;
}

bool SkyLight::lightDirections(VAZevir::Vector &sun, VAZevir::Vector &moon) const
{
    sun = m_sunDir;
    moon = m_moonDir;
    return true;
}

} // namespace LTTracer
