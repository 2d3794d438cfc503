#pragma once

// The thin-lens camera: depth of field through a circular or square aperture, focused on a plane
// at a multiple of the look-at distance.

#include "icamera.h"

#include "ltu_params.h"

#include <QCoreApplication>

namespace LTTracer {

// Lens-box camera model, always perspective. Its three settings ("relFocusDist", "blur",
// "lensShape") are parameters of the list "Lens Box Camera Settings", which the constructor
// appends to the container it is given, or to its own container "LensBoxCameraParams" when given
// none. The parameters belong to that container and are bound to this camera's members: the
// camera must outlive every use of them (the camera node deletes the camera only while it
// destroys itself, container included). The own container, with its lists, goes with the camera.
//
// "relFocusDist" and "blur" take effect at the next setUp, "lensShape" at the next sample. Ray
// directions are not normalised: each ray runs from its lens point to its point on the plane of
// sharp focus. Threading as ICamera.
class LensBoxCamera : public ICamera
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::LensBoxCamera)

public:
    // The values of "lensShape".
    enum LensShape { Circular = 0, Square = 1 };

    // container may be null; it is not owned.
    explicit LensBoxCamera(VAZevir::IParameterContainer *container);
    ~LensBoxCamera() override;

    LensBoxCamera(const LensBoxCamera &) = delete;
    LensBoxCamera &operator=(const LensBoxCamera &) = delete;

    void castRay(SolidRay &ray, int x, int y, int sample, float (&position)[2],
        const float (*offset)[2]) const override;
    // From the lens centre, without lens sampling.
    void castRay(VAZevir::Ray &ray, float u, float v) const override;
    // Ignores perspective; returns 0.
    int setUp(int pixWidth, int pixHeight, const VAZevir::Point &position,
        const VAZevir::Point &lookAt, const VAZevir::Vector &up, float viewAngle, bool perspective,
        const int *cropRect) override;

    // The container that holds the camera's parameters.
    VAZevir::IParameterContainer *paramContainer() const { return m_container; }

    const VAZevir::Point &position() const { return m_position; }
    float relFocusDist() const { return m_relFocusDist; }
    float blur() const { return m_blur; }
    int lensShape() const { return m_lensShape; }
    const VAZevir::Vector &viewDir() const { return m_viewDir; }
    const VAZevir::Vector &stepRight() const { return m_stepRight; }
    const VAZevir::Vector &stepDown() const { return m_stepDown; }
    const VAZevir::Vector &lensAxisX() const { return m_lensAxisX; }
    const VAZevir::Vector &lensAxisY() const { return m_lensAxisY; }
    float focusDist() const { return m_focusDist; }

private:
    // The lens point for a sample, each coordinate in [-0.5, 0.5).
    void lensSample(int sample, const float (*offset)[2], float &lx, float &ly) const;

    VAZevir::ParameterContainer m_ownContainer;
    VAZevir::IParameterContainer *m_container;
    // Centre of the lens.
    VAZevir::Point m_position;
    // Focus distance as a multiple of the look-at distance.
    float m_relFocusDist;
    // Side of the square aperture, or diameter of the circular one, in scene units.
    float m_blur;
    int m_lensShape;
    VAZevir::Vector m_viewDir;
    VAZevir::Vector m_stepRight;
    VAZevir::Vector m_stepDown;
    // Unit vectors along the two steps, times blur.
    VAZevir::Vector m_lensAxisX;
    VAZevir::Vector m_lensAxisY;
    // Distance of the plane of sharp focus from the lens, along viewDir.
    float m_focusDist;
};

} // namespace LTTracer
