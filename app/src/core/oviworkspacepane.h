#pragma once

// A workspace pane and the ray-traced image view inside the Raytracing pane, as the application
// core sees them.

#include <QtGlobal>

class ISceneView;

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

// The Raytracing pane's image view: shows the render image and its progress. Owned by its pane.
// Interface thread only.
class IRaytracingView
{
public:
    virtual ~IRaytracingView() = default;

    // Shows the progress (percent, 0..100) of a render at the quality of that id.
    virtual void setRenderProgress(int qualityId, int percent) = 0;
    // Shows image (the core's render image, not owned).
    virtual void updateImage(QImage *image) = 0;
    // While true the view ignores requests for interactive renders.
    virtual void setBlockInteractiveMode(bool block) = 0;
};

// One pane of the main window's workspace. Types 0-5 are the axis and perspective views, 6 the
// isometric view, 7 the camera view (each with a scene view), 8 the node graph, 9 the script
// shell, 10 UV paint, 11 the Raytracing pane. Owned by the main window; the core only looks at
// the panes the window lists. Interface thread only.
class IWorkspacePane
{
public:
    virtual ~IWorkspacePane() = default;

    virtual int type() const = 0;
    // The pane's scene view for types below 8, else null.
    virtual ISceneView *sceneView() = 0;
    // The image view for type 11, else null.
    virtual IRaytracingView *raytracingView() = 0;
    // Type 8: rebuilds the shown node graph; nothing for other types.
    virtual void updateGraph() = 0;
    // Marks the pane's viewport render as running or finished.
    virtual void viewportRenderingStarts() = 0;
    virtual void viewportRenderingEnds() = 0;
    // Repaints the pane.
    virtual void update() = 0;
};
