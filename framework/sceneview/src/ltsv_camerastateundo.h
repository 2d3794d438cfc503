#pragma once

#include "ltsv_sceneview.h"

#include <QUndoCommand>

// One undoable camera adjustment of a scene view: the camera before and after. Undo and redo hand
// the state to the view's setCameraState. The view is borrowed and must outlive the command's
// undo stack (the views live as long as the workspace that owns the stack's core).
class CameraStateUndo : public QUndoCommand
{
public:
    // An empty text gives "Camera Adjustment".
    CameraStateUndo(LTSceneView *view, const LTSceneView::CameraState &before,
        const LTSceneView::CameraState &after, const QString &text);

    void undo() override;
    void redo() override;

private:
    LTSceneView *m_view;
    LTSceneView::CameraState m_before;
    LTSceneView::CameraState m_after;
};
