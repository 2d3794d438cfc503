/*
 * Builds orthographic view states by hand, with camera frame, matrices, viewport and derived
 * values that agree with one another, and turns window positions of such a view back into pick
 * rays. pixelRay gets no scale or target of its own: it recovers both from the context's
 * projection matrix, viewport and eye, so the context must keep the eye distance that orthoContext
 * uses.
 */
#include "srmtestsupport.h"

#include "lton_sceneviewpalette.h"

#include <algorithm>
#include <cmath>

namespace SrmTestSupport {

using VAZevir::Point;
using VAZevir::Vector;

namespace {

// Distance of the eye (and of the pick rays' origins) in front of the target.
constexpr float eyeDistance = 50.0f;

} // namespace

LTOVNodes::OglContext orthoContext(const Vector &screenX, const Vector &screenY,
    float pixelsPerUnit, const Point &target, int width, int height)
{
    LTOVNodes::OglContext context;
    context.screenX = screenX;
    context.screenY = screenY;
    // The normal points from the target to the viewer. For the front view, (1,0,0) x (0,0,1) =
    // (0,-1,0), which puts the eye at y = -50 looking along +Y.
    context.screenNormal = VAZevir::crossProduct(screenX, screenY);
    context.eye = target + context.screenNormal * eyeDistance;
    context.perspective = false;
    context.viewType = 0;
    context.zNear = 0.01f;
    context.zFar = 100.0f;

    // World to eye coordinates: the rows are the screen frame, the eye at the origin.
    const Vector rows[3] = {screenX, screenY, context.screenNormal};
    const Vector eye(context.eye.x(), context.eye.y(), context.eye.z());
    for (double &value : context.modelview)
        value = 0.0;
    // OpenGL matrices are stored by column, so row r, column c lies at index c * 4 + r and the
    // translation at 12 to 14. In the front view the depth translation is -50, between zNear and
    // zFar.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            context.modelview[column * 4 + row] = rows[row][column];
        context.modelview[12 + row] = -VAZevir::dotProduct(rows[row], eye);
    }
    context.modelview[15] = 1.0;

    // glOrtho with the viewport centred on the target.
    const double halfWidth = 0.5 * width / pixelsPerUnit;
    const double halfHeight = 0.5 * height / pixelsPerUnit;
    for (double &value : context.projection)
        value = 0.0;
    // 64 pixels at 10 pixels per unit give a half width of 3.2 and an entry of 0.3125; pixelRay
    // inverts this as 0.3125 * 0.5 * 64 = 10.
    context.projection[0] = 1.0 / halfWidth;
    context.projection[5] = 1.0 / halfHeight;
    context.projection[10] = -2.0 / (context.zFar - context.zNear);
    context.projection[14] = -(context.zFar + context.zNear) / (context.zFar - context.zNear);
    context.projection[15] = 1.0;

    context.viewport[0] = 0;
    context.viewport[1] = 0;
    context.viewport[2] = width;
    context.viewport[3] = height;

    // Only the part of an axis that lies in the screen plane has a length in pixels, so the front
    // view gives 0 for y.
    for (int axis = 0; axis < 3; ++axis)
        context.axisPixelLength[axis] = 0.01f * pixelsPerUnit
            * std::sqrt(screenX[axis] * screenX[axis] + screenY[axis] * screenY[axis]);
    context.objectScale.set(1.0f, 1.0f, 1.0f);
    context.centerRayDir = -context.screenNormal;
    context.centerTangentA = screenX;
    context.centerTangentB = screenY;
    context.palette = sceneViewPalette();
    return context;
}

LTOVNodes::OglContext frontContext(float pixelsPerUnit, int width, int height)
{
    return orthoContext(Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), pixelsPerUnit,
        Point(0.0f, 0.0f, 0.0f), width, height);
}

VAZevir::AffineTransform transformOf(
    const Vector &scale, const Vector &rotation, const Vector &translation)
{
    VAZevir::ComposedTransform composed;
    for (int i = 0; i < 3; ++i) {
        composed.scale[i] = scale[i];
        composed.rotation[i] = rotation[i];
        composed.translation[i] = translation[i];
    }
    return VAZevir::AffineTransform(composed);
}

VAZevir::Ray pixelRay(const LTOVNodes::OglContext &context, float x, float y)
{
    // The orthographic projection maps width / pixelsPerUnit world units onto the viewport.
    const float pixelsPerUnit = float(context.projection[0] * 0.5 * context.viewport[2]);
    // The target sits at the eye minus the view distance along the screen normal.
    const Point target = context.eye - context.screenNormal * eyeDistance;
    // With 64 pixels at 10 per unit, x = 48.5 lies 16.5 pixels right of the centre, or 1.65 units.
    const float right = (x - 0.5f * context.viewport[2]) / pixelsPerUnit;
    const float up = (y - 0.5f * context.viewport[3]) / pixelsPerUnit;
    const Point origin = target + context.screenX * right + context.screenY * up
        + context.screenNormal * eyeDistance;
    return VAZevir::Ray(origin, -context.screenNormal);
}

} // namespace SrmTestSupport
