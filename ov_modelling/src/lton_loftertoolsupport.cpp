/*
 * Walks from a graph list to its first graph's lofter, on to that lofter's shared state and then
 * to a tool status, and separately filters polyline indices.
 */
#include "lton_loftertoolsupport.h"

#include "lton_lofter.h"

#include "lton_basetool.h"
#include "lton_nodegraph.h"

#include <algorithm>

namespace LTOVNodes {
namespace LofterToolSupport {

NodeLofter *firstLofter(const QList<const OVNodeGraph *> &graphs)
{
    return graphs.isEmpty() ? nullptr : BaseTool<NodeLofter>::ownerNode(graphs.first());
}

LofterDrawer::LofterShared *firstLineState(const QList<const OVNodeGraph *> &graphs)
{
    NodeLofter *lofter = firstLofter(graphs);
    return lofter ? LofterDrawer::shared(lofter) : nullptr;
}

int selectedPolylinesStatus(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out, std::size_t least)
{
    if (out)
        *out = nullptr;
    // The raw entry count decides, so stale or repeated indices count towards least too.
    const LofterDrawer::LofterShared *shared = firstLineState(graphs);
    return shared && shared->selectedPolylines.size() >= least ? 2 : 0;
}

std::vector<int> existingPolylines(const std::vector<int> &indices, int count)
{
    std::vector<int> existing;
    for (int index : indices) {
        if (index < 0 || index >= count)
            continue;
        // The linear search keeps the order met, which a sort would lose: with count 3, {2, 5, 2,
        // -1, 0} gives {2, 0}.
        if (std::find(existing.begin(), existing.end(), index) == existing.end())
            existing.push_back(index);
    }
    return existing;
}

} // namespace LofterToolSupport
} // namespace LTOVNodes
