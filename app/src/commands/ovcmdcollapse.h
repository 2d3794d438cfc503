#pragma once

#include <QCoreApplication>
#include <QUndoCommand>

class OVCore;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

// The undoable collapse of a node into a new sub-graph ("Graph of" and the node's name) with a
// scene object of its own, in the node-graph editor. The sub-graph's uid, chosen at the first
// redo, is kept: later redos re-create it with that uid, so commands recorded after this one
// still find it. Undo dissolves the sub-graph into its parent again.
//
// Borrows the core and the top-level graph (both outlive the command). Interface thread only.
class OVCmdCollapse : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(OVCmdCollapse)

public:
    OVCmdCollapse(OVCore *core, LTNodes::NodeGraph *graph, LTNodes::Node *node);

    void redo() override;
    void undo() override;

    // The sub-graph's uid; -1 until the first redo.
    int subGraphUid() const { return m_subGraphUid; }

private:
    OVCore *m_core;
    LTNodes::NodeGraph *m_graph;
    int m_uid = -1;
    int m_subGraphUid = -1;
};
