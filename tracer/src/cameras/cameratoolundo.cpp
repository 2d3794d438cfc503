/*
 * Undoes and redoes a finished camera drag by writing its stored before or after state through
 * CameraTool::applyState.
 */
#include "cameratoolundo.h"

#include "nodecamera.h"

#include "ltn_nodegraph.h"

namespace LTTracer {

CameraToolUndo::CameraToolUndo(const QString &text, NodeCamera *camera,
    const CameraTool::State &before, const CameraTool::State &after)
    : QUndoCommand(text)
    , topGraph(camera ? camera->topLevelGraph() : nullptr)
    , cameraUid(camera ? camera->graphUid() : -1)
    , before(before)
    , after(after)
{ }

NodeCamera *CameraToolUndo::findCamera() const
{
    if (!topGraph)
        return nullptr;
    // The camera is looked up by its id on each call, not kept as a pointer; when the lookup gives
    // null, undo and redo change nothing.
    return dynamic_cast<NodeCamera *>(topGraph->findNode(cameraUid, true));
}

void CameraToolUndo::undo()
{
    if (NodeCamera *camera = findCamera())
        CameraTool::applyState(camera, before);
}

void CameraToolUndo::redo()
{
    if (NodeCamera *camera = findCamera())
        CameraTool::applyState(camera, after);
}

} // namespace LTTracer
