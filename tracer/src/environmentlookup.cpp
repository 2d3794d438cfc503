// What a ray that leaves the scene shows, and the tracer's environment queries.
//
// Paths that never reflected see the background image, when one is loaded, at the point where
// their direction meets the screen: the image is stretched over the render frame, centre on
// centre, and repeats mirrored beyond its edges; its 8-bit channels are linearised by the 2.2
// table and its alpha is not read. Every other miss sees the environment light, within the limits
// of the three visibility switches and the path's own noEnvironment mark. Directions go from the
// world into the environment's frame by the inverse of the environment rotation.

#include "basetracer.h"
#include "mcpathtracer.h"

#include "environmentlight.h"
#include "icamera.h"
#include "skylight.h"
#include "tiletracing.h"
#include "tracerecords.h"

#include "ltu_color.h"
#include "ltu_transform.h"

#include <QMutex>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace LTTracer {

namespace {

// The rotation of the environment from "envLightRot" (degrees about x, y, z).
VAZevir::AffineTransform environmentRotationOf(const float (&angles)[3])
{
    VAZevir::ComposedTransform rotation;
    for (int i = 0; i < 3; ++i)
        rotation.rotation[i] = angles[i];
    return VAZevir::AffineTransform(rotation);
}

} // namespace

void MCPathTracer::addEnvironmentLight(const SolidRay &ray, TraceContext &ctx) const
{
    const IEnvironmentLight *environment = m_environmentLight;
    const float share = ctx.environmentWeight;
    if (!environment || ctx.noEnvironment || !(share > 0.0f))
        return;
    const RenderParams &params = m_traceParams;
    // A ray that was neither reflected nor refracted counts as a camera ray.
    if (!params.envLightVisCam && !ctx.reflected && !ctx.refracted)
        return;
    if (!params.envLightVisRefl && ctx.reflected)
        return;
    if (!params.envLightVisRefr && ctx.refracted)
        return;

    SolidRay local = ray;
    local.direction = m_environmentRotation.toObject(ray.direction);
    if (local.hasNeighbours) {
        for (VAZevir::Ray &neighbour : local.neighbours)
            m_environmentRotation.toObject(neighbour.direction);
    }
    const VAZevir::Color c = environment->color(local) * share;
    ctx.radiance.r += c.r * ctx.weight.r;
    ctx.radiance.g += c.g * ctx.weight.g;
    ctx.radiance.b += c.b * ctx.weight.b;
}

bool BaseTracer::backgroundImageHit(const VAZevir::Ray &ray, TraceContext &ctx) const
{
    const QImage &image = m_backgroundImage;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;

    float x = ctx.pixel[0];
    float y = ctx.pixel[1];
    if (m_camera) {
        // Cameras that cannot invert a ray (parallel projection, the lens box) leave the pixel's
        // own position in place.
        if (m_cameraTransform)
            m_camera->castRayInverse(m_cameraTransform->toObject(ray), x, y);
        else
            m_camera->castRayInverse(ray, x, y);
    }

    const int w = image.width();
    const int h = image.height();
    // Outside a trace there is no render frame: the image's own size stands in for it.
    const float frameWidth = m_width > 0 ? float(m_width) : float(w);
    const float frameHeight = m_height > 0 ? float(m_height) : float(h);
    const float fx = x * float(w) / frameWidth + float(w / 2);
    const float fy = y * float(h) / frameHeight + float(h / 2);
    // Screen points far outside the frame (rays nearly parallel to the screen) are folded from a
    // bounded value; the mirrored image repeats with period 2 (w - 1) anyway.
    const float limit = 1.0e9f;
    int px = int(std::fmax(-limit, std::fmin(limit, std::isnan(fx) ? 0.0f : fx)));
    int py = int(std::fmax(-limit, std::fmin(limit, std::isnan(fy) ? 0.0f : fy)));
    tilePixels(px, w - 1);
    tilePixels(py, h - 1);

    const QRgb pixel = reinterpret_cast<const QRgb *>(image.constScanLine(py))[px];
    const float *table = VAZevir::pow_22_tab;
    ctx.radiance.r += ctx.weight.r * table[qRed(pixel)];
    ctx.radiance.g += ctx.weight.g * table[qGreen(pixel)];
    ctx.radiance.b += ctx.weight.b * table[qBlue(pixel)];
    return true;
}

bool BaseTracer::envLightDirections(VAZevir::Vector &first, VAZevir::Vector &second) const
{
    if (!m_environmentLight || !m_environmentLight->lightDirections(first, second))
        return false;
    const float *rotation = m_params.envLightRot;
    if (qAbs(rotation[0]) > 0.0001f || qAbs(rotation[1]) > 0.0001f || qAbs(rotation[2]) > 0.0001f) {
        first.rotate(rotation[0], rotation[1], rotation[2]);
        second.rotate(rotation[0], rotation[1], rotation[2]);
    }
    return true;
}

bool BaseTracer::envLightColors(VAZevir::Color &first, VAZevir::Color &second)
{
    // Without light directions there is nothing to look along: the colours stay as they are.
    VAZevir::Vector firstDirection(0.0f, 0.0f, 0.0f);
    VAZevir::Vector secondDirection(0.0f, 0.0f, 0.0f);
    if (!m_skyLight || !envLightDirections(firstDirection, secondDirection))
        return false;

    // The sky's colours come from the radiance model that onTraceStart prepares; unprepared, the
    // model answers NaN. So it is prepared here from its current settings, with the power a render
    // gives it, as a trace does. A running trace must not have it prepared anew under its render
    // threads: the sky is then read as that trace prepared it, or, never prepared, shows black.
    std::unique_lock<QMutex> traceGuard(m_traceMutex, std::try_to_lock);
    if (traceGuard.owns_lock()) {
        m_skyLight->setLightPower(m_params.lightBright);
        m_skyLight->onTraceStart();
    } else if (!m_skyLight->importanceSampler()) {
        first = VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
        second = VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
        return true;
    }
    SolidRay ray;
    ray.origin = VAZevir::Point(0.0f, 0.0f, 0.0f);
    ray.direction = firstDirection;
    first = m_skyLight->color(ray);
    ray.direction = secondDirection;
    second = m_skyLight->color(ray);
    return true;
}

unsigned char *BaseTracer::envLightTexture(int width, int height, int rowStride) const
{
    if (!m_environmentLight || width <= 0 || height <= 0)
        return nullptr;
    const int stride = std::abs(rowStride);
    // Rows shorter than their pixels would overrun the array.
    if (stride / 3 < width)
        return nullptr;
    // Preparing the light reloads its data, which the render threads of a running trace read:
    // refused while a trace runs; a trace that starts meanwhile waits until the picture is done.
    if (!m_traceMutex.tryLock())
        return nullptr;
    const std::lock_guard<QMutex> traceGuard(m_traceMutex, std::adopt_lock);

    unsigned char *pixels = new unsigned char[std::size_t(stride) * std::size_t(height)];
    std::memset(pixels, 0, std::size_t(stride) * std::size_t(height));
    m_environmentLight->onTraceStart();
    const VAZevir::AffineTransform rotation = environmentRotationOf(m_params.envLightRot);
    const float pi = 3.14159265f;

    SolidRay ray;
    ray.origin = VAZevir::Point(0.0f, 0.0f, 0.0f);
    for (int j = 0; j < height; ++j) {
        unsigned char *row = pixels + std::size_t(j) * std::size_t(stride);
        const float z = -std::cos((float(j) + 0.5f) * pi / float(height));
        for (int i = 0; i < width; ++i) {
            VAZevir::Vector direction(0.0f, 0.0f, z);
            if (std::fabs(z) <= 0.99999f) {
                const float s = std::sqrt(1.0f - z * z);
                const float phi = (1.0f - (float(i) + 0.5f) / (float(width) * 0.5f)) * pi;
                direction = VAZevir::Vector(s * std::sin(phi), s * std::cos(phi), z);
            }
            rotation.toObject(direction);
            ray.direction = direction;
            m_environmentLight->color(ray).to8bitRgb(row + 3 * i, 0.45454544f);
        }
    }
    return pixels;
}

} // namespace LTTracer
