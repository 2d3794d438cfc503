/*
 * Joins selected lofter points by giving them one shared position, with the work done in the
 * constructor. The constructor empties the shared selection, averages the positions it held,
 * writes the mean into a copy of the target's polylines and hands that copy to the host as one
 * command. The target's own lines are not written here; the change travels in the command.
 */
#include "lton_weldpolylinetool.h"

#include "lton_loftercommands.h"
#include "lton_lofterdrawer.h"
#include "lton_loftertoolsupport.h"

#include "lton_toolfactory.h"

namespace LTOVNodes {

ITool *WeldPolylineTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<WeldPolylineTool>(graphs, dispatcher, callback, params);
}

int WeldPolylineTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out)
        *out = nullptr;
    const LofterDrawer::LofterShared *shared = LofterToolSupport::firstLineState(graphs);
    // One selected point already gives 2, although the constructor then only clears the selection.
    return shared && !shared->selectedPoints.empty() ? 2 : 0;
}

WeldPolylineTool::WeldPolylineTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : BaseTool<NodeLofter>(graphs, dispatcher, callback)
{
    Q_UNUSED(params)
    LofterDrawer::LofterShared *shared = LofterDrawer::shared(target);
    if (!shared)
        return;
    // A copy, because the shared list is emptied on the next line while the loops below still need
    // the points.
    const std::vector<LinePoint> points = shared->selectedPoints;
    shared->selectedPoints.clear();
    if (points.size() < 2 || !callback)
        return;

    // The mean in double precision, rounded once: every welded point gets exactly this value,
    // which is what makes them one node of the network.
    double sum[3] = {0.0, 0.0, 0.0};
    for (const LinePoint &point : points) {
        for (int axis = 0; axis < 3; ++axis)
            sum[axis] += double(point.position[axis]);
    }
    // At least 2 here, so the division is defined. A selected point counts once however many
    // polyline vertices it refers to: x values 0 and 3 give 1.5 even if several lines meet at the
    // first.
    const double count = double(points.size());
    const Facetry::Vec3 mean(float(sum[0] / count), float(sum[1] / count), float(sum[2] / count));

    std::vector<Facetry::PolylineT<Facetry::Vec3>> polylines = target->polylines;
    bool moved = false;
    for (const LinePoint &point : points) {
        for (const std::pair<int, int> &reference : point.vertices) {
            if (reference.first < 0 || reference.first >= int(polylines.size()))
                continue;
            std::vector<Facetry::Vec3> &line = polylines[std::size_t(reference.first)].data();
            // A reference that no longer fits the polylines is skipped; its point has still
            // counted towards the mean.
            if (reference.second < 0 || reference.second >= int(line.size()))
                continue;
            line[std::size_t(reference.second)] = mean;
            moved = true;
        }
    }
    // Without a single valid reference no command reaches the host.
    if (!moved)
        return;
    // Only positions changed and no line gained or lost a vertex, so crease flags and faces are
    // passed on as they stand.
    callback->notifyChange(new ReplacePolylinesCmd(QStringLiteral("Weld Points"), target, callback,
        polylines, target->creaseFlags, target->faces));
}

} // namespace LTOVNodes
