#pragma once

// The undo step of one camera tool drag.

#include "cameratool.h"

#include <QUndoCommand>

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace LTTracer {

// Sets the camera's values back to those before the drag (undo) or to those after it (redo).
// The step lives on the scene's undo stack, which may outlive the camera node: it keeps the
// camera's top-level graph and uid, not the node, and looks the camera up on every undo and redo;
// when the camera is gone it changes nothing. The top-level graph must outlive the step (the
// scene clears its undo stack before its root graph goes). Interface thread only.
class CameraToolUndo : public QUndoCommand
{
public:
    CameraToolUndo(const QString &text, NodeCamera *camera, const CameraTool::State &before,
        const CameraTool::State &after);

    void undo() override;
    void redo() override;

    // The camera the step applies to now; null when it is gone.
    NodeCamera *findCamera() const;

private:
    LTNodes::NodeGraph *topGraph;
    int cameraUid;
    CameraTool::State before;
    CameraTool::State after;
};

} // namespace LTTracer
