/*
 * Appends copies of the lofter's selected polylines through one undoable command and moves the
 * selection onto the copies. The constructor does the whole job: it filters the selection, hands
 * the command to the host and then reads the new polyline count, so the command must have run by
 * the time notifyChange returns.
 */
#include "lton_copypolylinetool.h"

#include "lton_loftercommands.h"
#include "lton_lofterdrawer.h"
#include "lton_loftertoolsupport.h"

#include "lton_toolfactory.h"

namespace LTOVNodes {

ITool *CopyPolylineTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<CopyPolylineTool>(graphs, dispatcher, callback, params);
}

int CopyPolylineTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return LofterToolSupport::selectedPolylinesStatus(graphs, out);
}

CopyPolylineTool::CopyPolylineTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : BaseTool<NodeLofter>(graphs, dispatcher, callback)
{
    Q_UNUSED(params)
    LofterDrawer::LofterShared *shared = LofterDrawer::shared(target);
    if (!shared)
        return;
    const std::vector<int> indices = LofterToolSupport::existingPolylines(
        shared->selectedPolylines, int(target->polylines.size()));
    // The filtered indices are taken first, because the selection is emptied here even when
    // nothing can be copied.
    shared->selectedPolylines.clear();
    if (indices.empty() || !callback)
        return;
    const QString text
        = indices.size() > 1 ? QStringLiteral("Copy Lines") : QStringLiteral("Copy Line");
    callback->notifyChange(new CopyLineCmd(text, indices, target, callback));
    // The copies are the last polylines now.
    const int count = int(target->polylines.size());
    // With 5 polylines and 2 of them copied, count is 7 and the loop selects 5 and 6.
    for (int index = count - int(indices.size()); index < count; ++index)
        shared->selectedPolylines.push_back(index);
}

} // namespace LTOVNodes
