/*
 * Casts rays from points spread over a lens towards a plane of sharp focus, which blurs whatever
 * lies off that plane. setUp derives the screen steps, lens axes and focus distance that both
 * castRay overloads read. The sampled overload draws a pixel position and a lens point from the
 * same sample sequence, while the plain one starts at the lens centre.
 */
#include "lensbox.h"

#include "samplers.h"
#include "tracerecords.h"

namespace LTTracer {

LensBoxCamera::LensBoxCamera(VAZevir::IParameterContainer *container)
    : m_ownContainer(QStringLiteral("LensBoxCameraParams"), QString())
    , m_container(container ? container : &m_ownContainer)
    , m_position(0.0f, -5.0f, 0.0f)
    , m_relFocusDist(1.0f)
    , m_blur(0.2f)
    , m_lensShape(Circular)
    , m_viewDir(0.0f, 1.0f, 0.0f)
    , m_stepRight(0.003f, 0.0f, 0.0f)
    , m_stepDown(0.0f, 0.0f, -0.003f)
    // The placeholder eye looks at the origin from 5 units away.
    , m_focusDist(5.0f)
{
    VAZevir::ParameterList list(QStringLiteral("Lens Box Camera Settings"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("lensSetsBox"), tr("Lens Box Settings"), m_container, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("relFocusDist"),
        tr("Focus Distance:"), m_container, &m_relFocusDist, 1, 0.001f, 10.0f, 1.0f, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("blur"),
        tr("Blur Factor:"), m_container, &m_blur, 1, 0.0f, 1.0f, 0.2f, true, 5));
    const VAZevir::ListItem shapes[] = {
        VAZevir::ListItem(Circular, tr("Circular")),
        VAZevir::ListItem(Square, tr("Square")),
    };
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("lensShape"),
        tr("Lens Shape:"), m_container, &m_lensShape, shapes, 2, Circular, 5));
    m_container->paramLists().append(list);

    // Gives the placeholder frame matching lens axes; setUp recomputes them with the blur of that
    // moment.
    m_lensAxisX = m_stepRight.normalized() * m_blur;
    m_lensAxisY = m_stepDown.normalized() * m_blur;
}

LensBoxCamera::~LensBoxCamera() = default;

// Reads the sequence three entries after the pixel position, so that the two are not the same
// point: sample 0 uses entry 3 here, then 103 and 203 if the disc test fails. An entry of (0.9,
// 0.9) becomes (0.4, 0.4), whose squared length 0.32 exceeds 0.25, so a circular lens rejects it
// and a square one keeps it.
void LensBoxCamera::lensSample(int sample, const float (*offset)[2], float &lx, float &ly) const
{
    float entry[1][2];
    int k = sample;
    for (;;) {
        if (offset)
            Sampler2D::getSamples(entry, k + 3, k + 3, (*offset)[0], (*offset)[1]);
        else
            Sampler2D::getSamples(entry, k + 3, k + 3);
        lx = entry[0][0] - 0.5f;
        ly = entry[0][1] - 0.5f;
        // The circular aperture rejects points outside the disc and tries 100 entries further.
        if (m_lensShape != Circular || lx * lx + ly * ly <= 0.25f)
            return;
        k += 100;
    }
}

void LensBoxCamera::castRay(
    SolidRay &ray, int x, int y, int sample, float (&position)[2], const float (*offset)[2]) const
{
    ray.hasNeighbours = true;
    if (offset)
        Sampler2D::getSamples(&position, sample, sample, (*offset)[0], (*offset)[1]);
    else
        Sampler2D::getSamples(&position, sample, sample);
    float lx;
    float ly;
    lensSample(sample, offset, lx, ly);

    const float a = float(x) + position[0];
    const float b = float(y) + position[1];
    // Both steps are perpendicular to the unit view direction, so each dot product below is 1 up
    // to rounding and the stretch comes to m_focusDist.
    const VAZevir::Vector d0 = m_viewDir + m_stepRight * a + m_stepDown * b;
    const VAZevir::Vector d1 = d0 + m_stepRight * 0.5f;
    const VAZevir::Vector d2 = d0 + m_stepDown * 0.5f;
    // Each direction is stretched to reach the plane of sharp focus.
    const float t0 = m_focusDist / VAZevir::dotProduct(m_viewDir, d0);
    const float t1 = m_focusDist / VAZevir::dotProduct(m_viewDir, d1);
    const float t2 = m_focusDist / VAZevir::dotProduct(m_viewDir, d2);

    const VAZevir::Vector lensOffset = m_lensAxisX * lx + m_lensAxisY * ly;
    const VAZevir::Point origin = m_position + lensOffset;
    ray.origin = origin;
    // Origin plus direction gives m_position + d0 * t0 whatever the lens point, so all lens
    // samples of one screen point meet on the focus plane.
    ray.direction = d0 * t0 - lensOffset;
    // The neighbours share the lens point; they differ from the main ray by the half-pixel shift
    // alone.
    ray.neighbours[0].origin = origin;
    ray.neighbours[0].direction = d1 * t1 - lensOffset;
    ray.neighbours[1].origin = origin;
    ray.neighbours[1].direction = d2 * t2 - lensOffset;
}

void LensBoxCamera::castRay(VAZevir::Ray &ray, float u, float v) const
{
    ray.origin = m_position;
    ray.direction = m_viewDir + m_stepRight * u + m_stepDown * v;
}

int LensBoxCamera::setUp(int pixWidth, int pixHeight, const VAZevir::Point &position,
    const VAZevir::Point &lookAt, const VAZevir::Vector &up, float viewAngle, bool perspective,
    const int *cropRect)
{
    Q_UNUSED(perspective)
    m_position = position;
    const ScreenFrame frame
        = setUpFrame(pixWidth, pixHeight, position, lookAt, up, viewAngle, false, cropRect);
    m_viewDir = frame.viewDir;
    m_stepRight = frame.stepRight;
    m_stepDown = frame.stepDown;
    // With the look-at point 5 units away and a factor of 2, the focus plane lies 10 units ahead.
    m_focusDist = frame.lookAtDistance * m_relFocusDist;
    // Normalising first keeps the aperture independent of pixel size and view angle.
    m_lensAxisX = m_stepRight.normalized() * m_blur;
    m_lensAxisY = m_stepDown.normalized() * m_blur;
    return 0;
}

} // namespace LTTracer
