#pragma once

// What the application core asks of a 3D scene view. The viewport widget implements it; the core
// and the tests of the core see views only through it.

#include "lton_eventdispatcher.h"
#include "lton_tool.h"

#include "ltu_vector.h"

#include <Qt>

class LTNGObjectsAccessor;

QT_BEGIN_NAMESPACE
class QPoint;
QT_END_NAMESPACE

namespace LTOVNodes {
class ISrmDrawer;
struct OglContext;
} // namespace LTOVNodes

// A 3D scene view as the core uses it: refreshes, viewport renders, the view's camera and pick
// rays, and its manipulator state. The view belongs to its workspace pane; the core never owns
// or deletes one. Interface thread only, except render(), which the core runs on its render
// thread.
class ISceneView
{
public:
    // The distance of a new view's camera from the origin; also the default distance of the
    // scene camera from the origin.
    static constexpr float DEFAULT_CAMERA_DIST = 5.0f;

    virtual ~ISceneView() = default;

    // The view draws and picks the objects of accessor (not owned).
    virtual void setObjectsAccessor(LTNGObjectsAccessor *accessor) = 0;
    // Stops (true) or resumes (false) the view's scene refresh.
    virtual void setDisableSceneRefresh(bool disable) = 0;
    // Aborts a running viewport render of the core (waiting for it) and drops the traced picture.
    virtual void clearTracedPicture() = 0;
    // The scene's transformation paths changed; the view refreshes.
    virtual void pathsChanged() = 0;
    // Repaints at once.
    virtual void updateGL() = 0;
    // Draws at once a frame the view was asked for and has not drawn yet, and nothing when its
    // last frame is the one asked for: a view that keeps no such account draws at once.
    virtual void drawPendingFrame() { updateGL(); }
    // Repaints at a later turn of the event loop, and not at all while the view is hidden (it
    // paints as it shows): for a scene that changed whole, whose drawing takes long.
    virtual void scheduleRepaint() = 0;
    // Whether the view can render its own picture with the core's tracer (an asynchronous
    // viewport render started through the core's thread).
    virtual bool supportsViewportRender() const = 0;
    // The viewport render, run by the core on its render thread: the view clears the core's
    // asynchronous view, sets up a camera from itself and traces into its own picture.
    virtual void render() = 0;

    // The world ray through a pixel of the view.
    virtual VAZevir::Ray getViewRay(const QPoint &pixel) const = 0;
    virtual VAZevir::Point viewPos() const = 0;
    virtual VAZevir::Vector viewDir() const = 0;
    virtual bool perspective() const = 0;
    // 0-5 the axis views, 6 isometric, 7 camera view.
    virtual int viewType() const = 0;
    // 2-4 rectangle replace/add/remove, 5-7 brush, 8-10 lasso; other values: no selection drag.
    virtual int dragMode() const = 0;
    // Whether a selection also takes what faces away from the view.
    virtual bool backsideSelect() const = 0;

    // The view's manipulator context and handle drawer (null when none); owned by the view.
    virtual LTOVNodes::OglContext *oglContext() = 0;
    virtual LTOVNodes::ISrmDrawer *srmDrawer() = 0;
    // Switches the handle mode and creates the matching handle drawer.
    virtual void setToolMode(LTOVNodes::ToolMode mode) = 0;
    // Grid step (0: the view's own choice) and rotation snap step in degrees (0: off).
    virtual void setGridStep(float step) = 0;
    virtual void setAngleStep(float degrees) = 0;
    // Records the mouse position and ray and updates the handle under the mouse.
    virtual void updateOnHover(
        const LTOVNodes::EventContext &context, Qt::MouseButtons buttons) = 0;
    // Re-establishes the view's matrices and handle state and repaints.
    virtual void viewChanged(bool writeCamera, bool keepGeometry) = 0;
};
