/*
 * Halves the selected polylines of a lofter in one step. The constructor does all the work: it
 * reads the selection, clears it, cuts copies of the polylines and crease flags, and hands the
 * result to the callback as a single command, so the lofter's own lists are not changed here. When
 * nothing was cut or there is no callback, no command is made, but the selection is cleared all
 * the same.
 */
#include "lton_splitpolylinetool.h"

#include "lton_loftercommands.h"
#include "lton_lofterdrawer.h"
#include "lton_loftertoolsupport.h"

#include "lton_toolfactory.h"

namespace LTOVNodes {

ITool *SplitPolylineTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<SplitPolylineTool>(graphs, dispatcher, callback, params);
}

int SplitPolylineTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return LofterToolSupport::selectedPolylinesStatus(graphs, out);
}

SplitPolylineTool::SplitPolylineTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : BaseTool<NodeLofter>(graphs, dispatcher, callback)
{
    Q_UNUSED(params)
    LofterDrawer::LofterShared *shared = LofterDrawer::shared(target);
    if (!shared)
        return;
    const std::vector<int> indices = LofterToolSupport::existingPolylines(
        shared->selectedPolylines, int(target->polylines.size()));
    shared->selectedPolylines.clear();

    std::vector<Facetry::PolylineT<Facetry::Vec3>> polylines = target->polylines;
    std::vector<int> flags = target->creaseFlags;
    // Pads missing crease flags with 0, so that each polyline has one to copy and the flags
    // appended below line up with the new polylines.
    flags.resize(polylines.size(), 0);
    bool splitAny = false;
    for (int index : indices) {
        Facetry::PolylineT<Facetry::Vec3> &line = polylines[std::size_t(index)];
        if (line.size() < 2)
            continue;
        line.insertMiddlePoint();
        const int count = int(line.size());
        const int half = count / 2;
        Facetry::PolylineT<Facetry::Vec3> second;
        for (int i = half; i < count; ++i)
            second.pushBack(line.getPoint(i));
        // Erasing from the back keeps the lower indices valid.
        for (int i = count - 1; i > half; --i)
            line.erase(i);
        // The reference into the list is not used after this append.
        polylines.push_back(second);
        flags.push_back(flags[std::size_t(index)]);
        splitAny = true;
    }
    if (!splitAny || !callback)
        return;
    callback->notifyChange(new ReplacePolylinesCmd(
        QStringLiteral("Split Lines"), target, callback, polylines, flags, target->faces));
}

} // namespace LTOVNodes
