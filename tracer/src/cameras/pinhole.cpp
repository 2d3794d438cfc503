/*
 * Maps pixel coordinates to rays, and back for perspective, with a linear frame: a view direction
 * and one step vector per pixel to the right and down. In perspective the steps tilt the
 * direction, in parallel projection they shift the origin. setUp replaces the whole frame and the
 * casting methods only read it, so it must not run while rays are being cast.
 */
#include "pinhole.h"

#include "samplers.h"
#include "tracerecords.h"

namespace LTTracer {

PinholeCamera::PinholeCamera()
    : m_position(0.0f, -5.0f, 0.0f)
    , m_perspective(true)
    , m_viewDir(0.0f, 1.0f, 0.0f)
    , m_stepRight(0.003f, 0.0f, 0.0f)
    , m_stepDown(0.0f, 0.0f, -0.003f)
    , m_invRight(0.001f, 0.0f, 0.0f)
    , m_invDown(0.0f, 0.0f, 0.001f)
{ }

void PinholeCamera::castRay(
    SolidRay &ray, int x, int y, int sample, float (&position)[2], const float (*offset)[2]) const
{
    ray.hasNeighbours = true;
    if (offset)
        Sampler2D::getSamples(&position, sample, sample, (*offset)[0], (*offset)[1]);
    else
        Sampler2D::getSamples(&position, sample, sample);
    // The sampler has filled position with the place inside the pixel: x = 10 with 0.25 gives a =
    // 10.25.
    const float a = float(x) + position[0];
    const float b = float(y) + position[1];
    // The neighbour rays lie half a pixel to the right and half a pixel down from the main ray.
    const VAZevir::Vector halfRight = m_stepRight * 0.5f;
    const VAZevir::Vector halfDown = m_stepDown * 0.5f;

    if (m_perspective) {
        const VAZevir::Vector direction = m_viewDir + m_stepRight * a + m_stepDown * b;
        ray.origin = m_position;
        ray.direction = direction;
        ray.neighbours[0].origin = m_position;
        ray.neighbours[0].direction = direction + halfRight;
        ray.neighbours[1].origin = m_position;
        ray.neighbours[1].direction = direction + halfDown;
    } else {
        const VAZevir::Point origin = m_position + m_stepRight * a + m_stepDown * b;
        ray.origin = origin;
        ray.direction = m_viewDir;
        ray.neighbours[0].origin = origin + halfRight;
        ray.neighbours[0].direction = m_viewDir;
        ray.neighbours[1].origin = origin + halfDown;
        ray.neighbours[1].direction = m_viewDir;
    }
}

void PinholeCamera::castRay(VAZevir::Ray &ray, float u, float v) const
{
    if (m_perspective) {
        ray.origin = m_position;
        ray.direction = m_viewDir + m_stepRight * u + m_stepDown * v;
    } else {
        ray.origin = m_position + m_stepRight * u + m_stepDown * v;
        ray.direction = m_viewDir;
    }
}

bool PinholeCamera::castRayInverse(const VAZevir::Ray &ray, float &u, float &v) const
{
    if (!m_perspective)
        return false;
    // What remains is stepRight * u + stepDown * v. The dot products separate the two only while
    // the steps are perpendicular to each other. With stepRight (0.002, 0, 0), invRight is (500,
    // 0, 0), and a remainder of 0.02 in x gives u = 10.
    const VAZevir::Vector w = ray.direction - m_viewDir;
    u = VAZevir::dotProduct(m_invRight, w);
    v = VAZevir::dotProduct(m_invDown, w);
    return true;
}

int PinholeCamera::setUp(int pixWidth, int pixHeight, const VAZevir::Point &position,
    const VAZevir::Point &lookAt, const VAZevir::Vector &up, float viewAngle, bool perspective,
    const int *cropRect)
{
    m_position = position;
    m_perspective = perspective;
    // setUpFrame takes the opposite flag, true for a parallel camera.
    const ScreenFrame frame
        = setUpFrame(pixWidth, pixHeight, position, lookAt, up, viewAngle, !perspective, cropRect);
    m_viewDir = frame.viewDir;
    m_stepRight = frame.stepRight;
    m_stepDown = frame.stepDown;
    // Needs the steps of the new frame, and both must have a length above zero for the division.
    m_invRight = m_stepRight * (1.0f / m_stepRight.magnitude2());
    m_invDown = m_stepDown * (1.0f / m_stepDown.magnitude2());
    return 0;
}

} // namespace LTTracer
