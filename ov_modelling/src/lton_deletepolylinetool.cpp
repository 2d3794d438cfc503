/*
 * Gathers polylines from two selections, the selected polylines and those the selected points lie
 * on, and deletes them with one undoable command. Both selections are emptied at the end.
 */
#include "lton_deletepolylinetool.h"

#include "lton_loftercommands.h"
#include "lton_lofterdrawer.h"
#include "lton_loftertoolsupport.h"

#include "lton_toolfactory.h"

namespace LTOVNodes {

ITool *DeletePolylineTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<DeletePolylineTool>(graphs, dispatcher, callback, params);
}

int DeletePolylineTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return LofterToolSupport::selectedPolylinesStatus(graphs, out);
}

DeletePolylineTool::DeletePolylineTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : BaseTool<NodeLofter>(graphs, dispatcher, callback)
{
    Q_UNUSED(params)
    LofterDrawer::LofterShared *shared = LofterDrawer::shared(target);
    if (!shared)
        return;
    // A copy, so that adding the points' polylines does not change the shared selection.
    std::vector<int> candidates = shared->selectedPolylines;
    for (const LinePoint &point : shared->selectedPoints) {
        // The first number of a reference is the polyline index: references (2, 0) and (5, 3) add
        // 2 and 5.
        for (const std::pair<int, int> &reference : point.vertices)
            candidates.push_back(reference.first);
    }
    // A polyline can be gathered twice, when it is selected together with one of its points; it
    // must count once, for the command and for the text.
    const std::vector<int> indices
        = LofterToolSupport::existingPolylines(candidates, int(target->polylines.size()));
    if (!indices.empty() && callback) {
        const QString text
            = indices.size() > 1 ? QStringLiteral("Delete Lines") : QStringLiteral("Delete Line");
        callback->notifyChange(new DeleteLineCmd(text, indices, target, callback));
    }
    // Cleared even when no command was made. After a deletion the old indices could name other
    // polylines or none.
    shared->selectedPolylines.clear();
    shared->selectedPoints.clear();
}

} // namespace LTOVNodes
