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

VAZevir::Vector directionAt(float theta, float phi)
{
    const float sinTheta = std::sin(theta);
    return VAZevir::Vector(sinTheta * std::sin(phi), sinTheta * std::cos(phi), std::cos(theta));
}

} // namespace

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

    int sunSamples = 0;
    int written = 0;
    int rejections = 0;

    // The sun gets one sample of its own, towards the upper edge of its disc; colorFast knows it
    // by that exact direction.
    if (m_sunUpperEdgeDir.z() > 0.0f && VAZevir::dotProduct(m_sunUpperEdgeDir, normal) > 0.0f) {
        out[0].direction = m_sunUpperEdgeDir;
        out[0].weight = m_sunDiscWeight;
        sunSamples = 1;
        written = 1;
    }

    // Tries below the surface are rejected, a bounded number of times.
    const int limitAfterFirst = n < 4 ? 4 : std::min(n, 20);
    const int limitBeforeFirst = n < 7 ? 7 : std::min(n, 25);
    while (written < n) {
        const float u1 = gen.get();
        const float u2 = gen.get();
        float x;
        float y;
        DirShapeSample &s = out[written];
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
            if (earlier > limit) {
                n = written;
                break;
            }
            continue;
        }
        s.weight *= GridSolidAngleFactor * std::sin(theta);
        ++written;
    }

    // Rejected tries count as samples that found no light.
    if (rejections > 0) {
        const int skySamples = n - sunSamples;
        const float scale
            = static_cast<float>(skySamples) / static_cast<float>(rejections + skySamples);
        for (int i = sunSamples; i < n; ++i)
            out[i].weight *= scale;
    }
    if (sunSamples > 0)
        out[0].weight *= static_cast<float>(n) / static_cast<float>(sunSamples);
    return n;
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
