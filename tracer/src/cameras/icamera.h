#pragma once

// The camera interface the tracer renders through: a camera model turns screen positions into
// rays. Screen coordinates are pixels measured from the image centre, u to the right, v
// downwards; the pixel in column c and row r of a W x H image is the pair (c - W div 2,
// r - H div 2) and covers the square from there to one pixel further in u and v. A screen point
// (u, v) is the direction viewDir + u * stepRight + v * stepDown of the model's screen frame.
//
// A model works in whatever frame the caller's position, look-at point and up direction are
// given in; its rays come out in that frame.

#include "ltu_vector.h"

namespace LTTracer {

class SolidRay;

// Abstract camera model. The image size and the crop rectangle are those of the last setUp; a
// model that was never set up reports width 0, height 0 and no crop rectangle, so that a render
// can recognise and refuse it. The crop rectangle (left, top, right, bottom, bounds included) is
// owned by the caller of setUp and must outlive the camera's use; the camera keeps only the
// pointer.
//
// Threads: the ray queries are const and write only the caller's ray and position array, so any
// number of render threads may call them at once. setUp runs on the thread that owns the camera,
// never while a render casts rays through it; nothing is locked.
class ICamera
{
public:
    virtual ~ICamera();

    // The primary ray of one pixel sample. x, y: the pixel in screen coordinates; sample: the
    // sample number within the pixel; position receives the sample's place inside the pixel,
    // both coordinates in [0, 1) from the pixel's corner; offset: the pixel's random shift of the
    // sample sequence, or null. The ray carries its two neighbours (half a pixel to the right of
    // and below the sample).
    virtual void castRay(SolidRay &ray, int x, int y, int sample, float (&position)[2],
        const float (*offset)[2]) const = 0;
    // The ray through the screen point (u, v), which may be fractional and lie outside the image.
    virtual void castRay(VAZevir::Ray &ray, float u, float v) const = 0;
    // The screen point of a ray; false, u and v untouched, when the model cannot invert rays
    // (this implementation).
    virtual bool castRayInverse(const VAZevir::Ray &ray, float &u, float &v) const;
    // Builds the screen frame from an eye position, a look-at point, an up direction and the full
    // vertical view angle in degrees, for an image of pixWidth x pixHeight pixels (pixHeight at
    // least 1). Never fails: returns 0.
    virtual int setUp(int pixWidth, int pixHeight, const VAZevir::Point &position,
        const VAZevir::Point &lookAt, const VAZevir::Vector &up, float viewAngle, bool perspective,
        const int *cropRect)
        = 0;

    int pixWidth() const { return m_pixWidth; }
    int pixHeight() const { return m_pixHeight; }
    const int *cropRect() const { return m_cropRect; }

protected:
    // The screen frame that both models derive from the set-up values.
    struct ScreenFrame
    {
        VAZevir::Vector viewDir;
        VAZevir::Vector stepRight;
        VAZevir::Vector stepDown;
        // Distance from the position to the look-at point (unclamped).
        float lookAtDistance;
    };

    // Stores the image size and the crop pointer and computes the frame: the pixel size one unit
    // in front of the eye, times the look-at distance when scaleByDistance is set and that
    // distance exceeds 0.001 (parallel projection). A look-at point within 0.001 of the position
    // gives the view direction (0, 1, 0); an up direction (nearly) along the view is replaced by
    // a perpendicular one, with a warning in the message log.
    ScreenFrame setUpFrame(int pixWidth, int pixHeight, const VAZevir::Point &position,
        const VAZevir::Point &lookAt, const VAZevir::Vector &up, float viewAngle,
        bool scaleByDistance, const int *cropRect);

private:
    int m_pixWidth = 0;
    int m_pixHeight = 0;
    const int *m_cropRect = nullptr;
};

} // namespace LTTracer
