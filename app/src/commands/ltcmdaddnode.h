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

// The undoable insertion of one node in the node-graph editor. The editor has inserted the node
// when the command is pushed, so the first redo changes nothing. Every undo snapshots the node
// and removes it; a later redo loads it back into its graph with its uid, making only the links
// among the nodes loaded again.
//
// Borrows the core and the top-level graph (both outlive the command); owns the snapshot buffer.
// Interface thread only.
class LTCmdAddNode : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(LTCmdAddNode)

public:
    LTCmdAddNode(OVCore *core, LTNodes::NodeGraph *graph, LTNodes::Node *node);
    ~LTCmdAddNode() override;

    LTCmdAddNode(const LTCmdAddNode &) = delete;
    LTCmdAddNode &operator=(const LTCmdAddNode &) = delete;

    void redo() override;
    void undo() override;

private:
    OVCore *m_core;
    LTNodes::NodeGraph *m_graph;
    int m_uid = -1;
    int m_parentUid = -1;
    QBuffer *m_buffer;
    // Whether the last undo took the node away (and the buffer holds it).
    bool m_removed = false;
};
