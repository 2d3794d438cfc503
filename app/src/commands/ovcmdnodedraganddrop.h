#pragma once

#include <QCoreApplication>
#include <QUndoCommand>

class OVCore;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

// The undoable drag of a node onto a node of another scene object in the node-graph editor: the
// node moves into the target object's graph and, when both objects end in transform nodes, the
// dragged object's transform feeds the target's. Undo cuts that link and moves the node back
// into its former graph; back at the top of the scene its object rejoins the object list. A drag
// onto a node of the same object, or of no object, changes nothing.
//
// Borrows the core and the top-level graph (both outlive the command). Interface thread only.
class OVCmdNodeDragAndDrop : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(OVCmdNodeDragAndDrop)

public:
    OVCmdNodeDragAndDrop(
        OVCore *core, LTNodes::NodeGraph *graph, LTNodes::Node *node, LTNodes::Node *target);

    void redo() override;
    void undo() override;

private:
    OVCore *m_core;
    LTNodes::NodeGraph *m_graph;
    int m_uid = -1;
    int m_targetUid = -1;
    int m_formerParentUid = -1;
    // The transform nodes linked by the last redo; both -1 when none.
    int m_connectionFromUid = -1;
    int m_connectionToUid = -1;
};
