#pragma once

// The undo step of one edit of the object transform tool: a move, a pivot move, a scaling or a
// rotation of one or more scene objects, dragged or typed.

#include "ltu_vector.h"

#include <QList>
#include <QUndoCommand>

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace LTTracer {

class NodeTransform;

// Writes the transform values from before the edit (undo) or after it (redo) into the edited
// transform nodes' parameters. The value lists hold, node by node in the order of the nodes
// given, a fixed number of points per node, each point the three values of one parameter:
//
//   action 1 (move), no pivot   1 point   "position"
//   action 1 (move), pivot      1 point   "pivot", first node only
//   action 2 (scale)            2 points  "scale", "position"
//   action 3 (rotate)           3 points  "rotation", "position", "pivot"
//
// Any other action counts as 1. The step keeps no node pointer: it keeps the first node's
// top-level graph and every node's graph uid and looks the nodes up on each undo and redo, so it
// works after nodes were taken out and put back under the same uid; a node that is gone, or whose
// uid now names something other than a transform node, is skipped with its points. A list shorter
// than its layout ends the writing where it runs out. The top-level graph must outlive the step
// (the scene clears its undo stack before its root graph goes). Interface thread only.
class ObjectTransformUndo : public QUndoCommand
{
public:
    // nodes should not be empty; with no node, or a first node outside any graph, the step
    // changes nothing.
    ObjectTransformUndo(const QString &text, const QList<NodeTransform *> &nodes,
        const QList<VAZevir::Point> &before, const QList<VAZevir::Point> &after, int action,
        bool pivot);
    ~ObjectTransformUndo() override;

    void undo() override;
    void redo() override;

    // The node at position index of the step's node list as it is found now; null when gone.
    NodeTransform *findNode(int index) const;

private:
    void write(const QList<VAZevir::Point> &values) const;

    int action;
    bool pivot;
    LTNodes::NodeGraph *rootGraph;
    QList<VAZevir::Point> before;
    QList<VAZevir::Point> after;
    QList<int> nodeUids;
};

} // namespace LTTracer
