#pragma once

#include "ltu_vector.h"

QT_BEGIN_NAMESPACE
class QString;
QT_END_NAMESPACE

namespace VAZevir {
class Color;
} // namespace VAZevir

namespace LTOVNodes {

class IOglElement;
class ISrmDrawer;

// The projection state of one scene view: the screen frame at the manipulator centre, the eye,
// the GL matrices and viewport, the on-screen size of world steps, the snap steps, the
// manipulator element being dragged and the tool's status text. The scene view owns one record,
// fills it whenever its view changes and hands it to its manipulator drawers and the modelling
// tools, which read it (the drawers also write objectScale and activeElement, the tools
// infoText). The view creates and deletes infoText with the record; every other pointer is
// borrowed.
struct OglContext
{
    // World direction of one pixel step to the right at the manipulator centre, normalised.
    VAZevir::Vector screenX;
    // World direction of one pixel step up at the manipulator centre, normalised.
    VAZevir::Vector screenY;
    // screenX x screenY: from the scene towards the viewer.
    VAZevir::Vector screenNormal;
    // Camera position.
    VAZevir::Point eye;
    bool perspective;
    // The scene view's view type.
    int viewType;
    float zNear = 0.01f;
    float zFar = 100.0f;
    // GL modelview and projection matrices of the view, column-major as read back from GL.
    double modelview[16];
    double projection[16];
    // 0, 0, viewport width, viewport height (device pixels).
    int viewport[4];
    // On-screen length in pixels of 0.01 world units along each manipulator axis at the
    // manipulator centre.
    VAZevir::Point axisPixelLength;
    // While a manipulator works in an object's frame, the inverse per-axis scale of the object's
    // transform, so that handles keep their screen size; (1, 1, 1) otherwise.
    VAZevir::Point objectScale;
    // The view's current manipulator drawer; null when none.
    ISrmDrawer *srmDrawer = nullptr;
    // Unit direction of the view ray through the projected manipulator centre, and two unit
    // vectors perpendicular to it.
    VAZevir::Vector centerRayDir;
    VAZevir::Vector centerTangentA;
    VAZevir::Vector centerTangentB;
    // The manipulator element selected for dragging; null otherwise.
    IOglElement *activeElement = nullptr;
    // Grid step along X, Y and Z; 0 on the axis an orthographic view looks along.
    float snapStep[3] = {0.0f, 0.0f, 0.0f};
    // Rotation snapping step.
    float angleStep = 0.0f;
    // Status text a tool sets while it drags; empty otherwise.
    QString *infoText = nullptr;
    // The scene-view colour palette (25 entries).
    const VAZevir::Color *palette = nullptr;
};

} // namespace LTOVNodes
