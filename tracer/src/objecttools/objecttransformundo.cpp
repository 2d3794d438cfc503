/*
 * Puts one of two stored point lists into node parameters. undo() and redo() differ only in the
 * list they pass to write(), which resolves each node through findNode() as it goes. The
 * constructor writes nothing to the nodes; QUndoStack calls redo() on push, which does the first
 * write.
 */
#include "objecttransformundo.h"

#include "nodetransform.h"

#include "ltn_nodegraph.h"

namespace LTTracer {

ObjectTransformUndo::ObjectTransformUndo(const QString &text, const QList<NodeTransform *> &nodes,
    const QList<VAZevir::Point> &before, const QList<VAZevir::Point> &after, int action, bool pivot)
    : QUndoCommand(text)
    , action(action == 2 || action == 3 ? action : 1)
    , pivot(pivot)
    , rootGraph(nullptr)
    , before(before)
    , after(after)
{
    if (!nodes.isEmpty() && nodes.first())
        rootGraph = nodes.first()->topLevelGraph();
    // A null node is recorded as -1, not left out, so that index i still matches the points from i
    // * perNode on.
    for (NodeTransform *node : nodes)
        nodeUids.append(node ? node->graphUid() : -1);
}

ObjectTransformUndo::~ObjectTransformUndo() = default;

void ObjectTransformUndo::undo()
{
    write(before);
}

void ObjectTransformUndo::redo()
{
    write(after);
}

NodeTransform *ObjectTransformUndo::findNode(int index) const
{
    if (!rootGraph || index < 0 || index >= nodeUids.size() || nodeUids.at(index) < 0)
        return nullptr;
    return dynamic_cast<NodeTransform *>(rootGraph->findNode(nodeUids.at(index), true));
}

void ObjectTransformUndo::write(const QList<VAZevir::Point> &values) const
{
    const QString first = action == 2 ? QStringLiteral("scale")
        : action == 3                 ? QStringLiteral("rotation")
        : pivot                       ? QStringLiteral("pivot")
                                      : QStringLiteral("position");
    // The action number doubles as the stride: with action 3, node 2 takes points 6 (rotation), 7
    // (position) and 8 (pivot).
    const int perNode = action;
    for (int i = 0; i < nodeUids.size(); ++i) {
        const int base = i * perNode;
        // With action 2 and 5 points, nodes 0 and 1 are written; node 2 would need points 4 and 5.
        if (base + perNode > values.size())
            break;
        if (NodeTransform *node = findNode(i)) {
            VAZevir::IParameterContainer *params = node->paramContainer();
            params->setFloatGroupParam(first, values.at(base).data());
            if (action != 1)
                params->setFloatGroupParam(QStringLiteral("position"), values.at(base + 1).data());
            if (action == 3)
                params->setFloatGroupParam(QStringLiteral("pivot"), values.at(base + 2).data());
        }
        if (pivot)
            break;
    }
}

} // namespace LTTracer
