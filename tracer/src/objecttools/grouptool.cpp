/*
 * Offers grouping and ungrouping of scene graphs as two tools that share one pattern. The static
 * status check answers 1 when the selection fits and 0 otherwise, and create builds a tool whose
 * constructor makes the undo command at once. After that the tool keeps no selection of its own:
 * activeStatus asks the command which graphs resulted.
 */
#include "grouptool.h"

#include "groupundo.h"
#include "ungroupundo.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"

namespace LTTracer {

LTOVNodes::ITool *GroupTool::create(const QList<LTOVNodes::OVNodeGraph *> &graphs,
    LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
    VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(params)
    return new GroupTool(graphs, callback);
}

int GroupTool::status(
    const QList<const LTOVNodes::OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    if (params)
        *params = nullptr;
    // The size test comes first, so first() is never called on an empty list.
    if (graphs.size() < 2 || !graphs.first())
        return 0;
    // A graph without a parent is a whole scene, which cannot be put into a group.
    const LTNodes::NodeGraph *parent = graphs.first()->LTNodes::Node::parentGraph();
    if (!parent)
        return 0;
    // All graphs must be siblings: two under one parent give 1, but a third from another parent
    // gives 0.
    for (const LTOVNodes::OVNodeGraph *graph : graphs) {
        if (!graph || graph->LTNodes::Node::parentGraph() != parent)
            return 0;
    }
    return 1;
}

GroupTool::GroupTool(
    const QList<LTOVNodes::OVNodeGraph *> &graphs, LTOVNodes::IToolCallback *callback)
    : command(new GroupUndo(graphs, callback))
{
    // The command goes to the callback before create returns; without a callback, unhanded takes
    // it. Either way activeStatus still reads it through the plain pointer, so it must outlive
    // those calls.
    if (callback)
        callback->notifyChange(command);
    else
        unhanded.reset(command);
}

GroupTool::~GroupTool() = default;

int GroupTool::activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs) {
        // Cleared first, so a missing group yields an empty list, not the old selection.
        graphs->clear();
        if (LTOVNodes::OVNodeGraph *group = command->groupGraph())
            graphs->append(group);
    }
    return 0;
}

LTOVNodes::ITool *UngroupTool::create(const QList<LTOVNodes::OVNodeGraph *> &graphs,
    LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
    VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(params)
    return new UngroupTool(graphs, callback);
}

int UngroupTool::status(
    const QList<const LTOVNodes::OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    if (params)
        *params = nullptr;
    if (graphs.size() != 1 || !graphs.first())
        return 0;
    const LTNodes::Node *last = graphs.first()->lastNode();
    if (!isTransformNode(last))
        return 0;
    const LTNodes::Terminal *in = last->getTerminal(QStringLiteral("in"));
    // One link is just an object with its own transform; two or more make a group. A motion path
    // links at "path" and does not count.
    return in && in->numConnections() >= 2 ? 1 : 0;
}

UngroupTool::UngroupTool(
    const QList<LTOVNodes::OVNodeGraph *> &graphs, LTOVNodes::IToolCallback *callback)
    : command(new UngroupUndo(graphs, callback))
{
    if (callback)
        callback->notifyChange(command);
    else
        unhanded.reset(command);
}

UngroupTool::~UngroupTool() = default;

int UngroupTool::activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        *graphs = command->ungroupGraphs();
    return 0;
}

} // namespace LTTracer
