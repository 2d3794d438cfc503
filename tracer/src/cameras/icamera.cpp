/*
 * Turns position, look-at point, up direction and view angle into the three vectors a camera model
 * builds its rays from. setUpFrame also stores the image size and crop pointer, which the
 * accessors hand to the renderer.
 */
#include "icamera.h"

#include <QtGlobal>

#include <cmath>

namespace LTTracer {

ICamera::~ICamera() = default;

bool ICamera::castRayInverse(const VAZevir::Ray &ray, float &u, float &v) const
{
    Q_UNUSED(ray)
    Q_UNUSED(u)
    Q_UNUSED(v)
    return false;
}

ICamera::ScreenFrame ICamera::setUpFrame(int pixWidth, int pixHeight,
    const VAZevir::Point &position, const VAZevir::Point &lookAt, const VAZevir::Vector &up,
    float viewAngle, bool scaleByDistance, const int *cropRect)
{
    m_pixWidth = pixWidth;
    m_pixHeight = pixHeight;
    m_cropRect = cropRect;

    ScreenFrame frame;
    // Size of one pixel on the plane one unit in front of the eye.
    float pixelSize = 2.0f * std::tan(viewAngle * 0.017453292f * 0.5f) / float(pixHeight);

    const VAZevir::Vector toLookAt(position, lookAt);
    frame.lookAtDistance = toLookAt.magnitude();
    if (frame.lookAtDistance > 0.001f) {
        frame.viewDir = toLookAt / frame.lookAtDistance;
        // A parallel view shows what the perspective view shows at the look-at distance.
        if (scaleByDistance)
            pixelSize *= frame.lookAtDistance;
    } else {
        frame.viewDir.set(0.0f, 1.0f, 0.0f);
    }

    VAZevir::Vector screenUp = up - frame.viewDir * VAZevir::dotProduct(up, frame.viewDir);
    // This tests the squared length of what is left of up, so a very short up vector lands here
    // too, not just one parallel to the view.
    if (screenUp.magnitude2() < 0.001f) {
        qWarning("Camera error: view and up directions coincide");
        VAZevir::Vector unused;
        VAZevir::tangentsFromNormal(frame.viewDir, screenUp, unused);
    }
    // At 90 degrees and 400 pixels, unscaled, the step is 2 * tan(45) / 400 = 0.005 long. The
    // minus sign turns up into down, because v grows downwards.
    frame.stepDown = screenUp * (-pixelSize / screenUp.magnitude());
    frame.stepRight = VAZevir::crossProduct(frame.stepDown, frame.viewDir);
    frame.stepRight *= pixelSize / frame.stepRight.magnitude();
    return frame;
}

} // namespace LTTracer
