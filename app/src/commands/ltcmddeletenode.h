#pragma once

#include <QCoreApplication>
#include <QUndoCommand>

QT_BEGIN_NAMESPACE
class QBuffer;
QT_END_NAMESPACE

class OVCore;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

// The undoable deletion of one node in the node-graph editor. Every redo snapshots the node as it
// is, with all its links, and removes it; undo loads the snapshot back into the node's former
// graph with its uid and its links to the rest of the graph. A node that lies in no scene
// object is removed through its graph, so undo never brings back a second copy of it.
//
// Borrows the core and the top-level graph (both outlive the command); owns the snapshot buffer.
// Interface thread only.
class LTCmdDeleteNode : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(LTCmdDeleteNode)

public:
    LTCmdDeleteNode(OVCore *core, LTNodes::NodeGraph *graph, LTNodes::Node *node);
    ~LTCmdDeleteNode() override;

    LTCmdDeleteNode(const LTCmdDeleteNode &) = delete;
    LTCmdDeleteNode &operator=(const LTCmdDeleteNode &) = delete;

    void redo() override;
    void undo() override;

private:
    OVCore *m_core;
    LTNodes::NodeGraph *m_graph;
    int m_uid = -1;
    int m_parentUid = -1;
    QBuffer *m_buffer;
    // Whether the last redo took a node away (and the buffer holds it).
    bool m_removed = false;
};
