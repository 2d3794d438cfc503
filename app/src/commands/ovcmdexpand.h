#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUndoCommand>

class OVCore;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

// The undoable expansion of a sub-graph into its parent graph in the node-graph editor: the
// sub-graph's nodes move up, keeping their uids, and the sub-graph goes with its scene object.
// Each redo records the sub-graph's name and node uids; undo gathers those nodes into a new
// sub-graph with the old uid and name and gives it a scene object again.
//
// Borrows the core and the top-level graph (both outlive the command). Interface thread only.
class OVCmdExpand : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(OVCmdExpand)

public:
    OVCmdExpand(OVCore *core, LTNodes::NodeGraph *graph, LTNodes::NodeGraph *subGraph);

    void redo() override;
    void undo() override;

private:
    OVCore *m_core;
    LTNodes::NodeGraph *m_graph;
    int m_subGraphUid = -1;
    // Recorded at each redo; the signature uid stays -1 when the sub-graph was empty.
    int m_signatureUid = -1;
    QList<int> m_otherUids;
    QString m_name;
};
