#pragma once

#include <QPointer>
#include <QUndoCommand>

#include <memory>

QT_BEGIN_NAMESPACE
class QBuffer;
QT_END_NAMESPACE

class LTNGNodeGraphView;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

// One edit of a node's parameters as an undo step: the parameter-state snapshots of the node's
// container from before the edit (handed in) and after it (taken by the first redo, which the
// push runs right after the user's edit, so the parameters are left as edited then). Undo and
// redo load one snapshot or the other, refresh the node's panel and emit the view's
// nodeParameterChanged.
//
// The command keeps uids, never the node: every undo and redo finds the node's graph and then
// the node again from the top-level graph, so it stays valid while other commands of the same
// stack delete and re-create nodes; a node that cannot be found makes it do nothing.
//
// Ownership: both snapshots belong to the command. The top-level graph and the view are
// borrowed; a view that is gone only takes the signal away. Interface thread only.
class LTCmdNodeEdit : public QUndoCommand
{
public:
    // Text: the node's name, a space and tr("edit"). Changes nothing in the graph.
    LTCmdNodeEdit(
        LTNGNodeGraphView *view, LTNodes::NodeGraph *graph, LTNodes::Node *node, QBuffer *before);
    ~LTCmdNodeEdit() override;

    void undo() override;
    void redo() override;

private:
    // The edited node found again (its parent graph by uid from the top-level graph, then the
    // node in it); null when either is gone.
    LTNodes::Node *findEditedNode() const;
    // After loading a snapshot: the node's panel shows the values (when it has one).
    static void refreshPanelOf(LTNodes::Node *node);
    void emitParameterChanged(LTNodes::Node *node);

    QPointer<LTNGNodeGraphView> view;
    LTNodes::NodeGraph *graph;
    std::unique_ptr<QBuffer> before;
    std::unique_ptr<QBuffer> after;
    int nodeUid;
    int parentGraphUid;
};
