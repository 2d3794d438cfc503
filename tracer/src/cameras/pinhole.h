#pragma once

// The ideal camera: every ray passes through one eye point (perspective) or all rays share the
// view direction (parallel projection).

#include "icamera.h"

namespace LTTracer {

// Pinhole camera model. Until the first setUp it holds a placeholder frame (eye (0, -5, 0)
// looking along +y, 0.003 units per pixel) that every user replaces. Ray directions are not
// normalised: their component along viewDir is 1. Owned by whoever creates it (the camera node,
// the scene view); threading as ICamera.
class PinholeCamera : public ICamera
{
public:
    PinholeCamera();

    void castRay(SolidRay &ray, int x, int y, int sample, float (&position)[2],
        const float (*offset)[2]) const override;
    void castRay(VAZevir::Ray &ray, float u, float v) const override;
    // Perspective only: u = invRight . (direction - viewDir), v likewise with invDown; the
    // direction must be scaled so that its component along viewDir is 1, as castRay makes it.
    // A parallel camera returns false.
    bool castRayInverse(const VAZevir::Ray &ray, float &u, float &v) const override;
    // Returns 0.
    int setUp(int pixWidth, int pixHeight, const VAZevir::Point &position,
        const VAZevir::Point &lookAt, const VAZevir::Vector &up, float viewAngle, bool perspective,
        const int *cropRect) override;

    const VAZevir::Point &position() const { return m_position; }
    bool perspective() const { return m_perspective; }
    const VAZevir::Vector &viewDir() const { return m_viewDir; }
    const VAZevir::Vector &stepRight() const { return m_stepRight; }
    const VAZevir::Vector &stepDown() const { return m_stepDown; }
    const VAZevir::Vector &invRight() const { return m_invRight; }
    const VAZevir::Vector &invDown() const { return m_invDown; }

private:
    VAZevir::Point m_position;
    bool m_perspective;
    VAZevir::Vector m_viewDir;
    // One pixel to the right and one downwards on the plane one unit in front of the eye (for a
    // parallel camera: on the screen plane itself).
    VAZevir::Vector m_stepRight;
    VAZevir::Vector m_stepDown;
    // The steps divided by their squared lengths, for inverting rays.
    VAZevir::Vector m_invRight;
    VAZevir::Vector m_invDown;
};

} // namespace LTTracer
