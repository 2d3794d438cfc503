/*
 * Moves a view between two whole camera states stored by value, so replaying does not depend on
 * the current camera.
 */
#include "ltsv_camerastateundo.h"

#include <QCoreApplication>

CameraStateUndo::CameraStateUndo(LTSceneView *view, const LTSceneView::CameraState &before,
    const LTSceneView::CameraState &after, const QString &text)
    : QUndoCommand(
        text.isEmpty() ? QCoreApplication::translate("LTSceneView", "Camera Adjustment") : text)
    , m_view(view)
    , m_before(before)
    , m_after(after)
{ }

void CameraStateUndo::undo()
{
    m_view->setCameraState(m_before);
}

// QUndoStack::push calls this at once, so pushing the command already applies the after state.
void CameraStateUndo::redo()
{
    m_view->setCameraState(m_after);
}
