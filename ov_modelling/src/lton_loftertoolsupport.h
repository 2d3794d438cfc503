#pragma once

// What the lofter's one-shot tools share: the lofter their status functions look at, the status
// of the tools that act on selected polylines, and the clean-up of a selection that may name
// polylines the lofter no longer has.

#include "lton_lofterdrawer.h"

#include <QList>

#include <cstddef>
#include <vector>

namespace VAZevir {
class IParameterContainer;
}

namespace LTOVNodes {

class NodeLofter;
class OVNodeGraph;

namespace LofterToolSupport {

// The lofter among the first graph's own nodes (not its sub-graphs); null for an empty list or
// a graph without one.
NodeLofter *firstLofter(const QList<const OVNodeGraph *> &graphs);
// That lofter's shared state; null without a lofter.
LofterDrawer::LofterShared *firstLineState(const QList<const OVNodeGraph *> &graphs);
// The status of a tool without parameters (*out, when given, becomes null) that acts on the
// selected polylines: 2 (ready) when that lofter has at least least of them selected, else 0.
int selectedPolylinesStatus(const QList<const OVNodeGraph *> &graphs,
    VAZevir::IParameterContainer **out, std::size_t least = 1);
// The entries of indices that name one of count polylines, each once, in the order met. A
// selection outlives the edits of other tools and the undo stack, so it may name polylines that
// are gone.
std::vector<int> existingPolylines(const std::vector<int> &indices, int count);

} // namespace LofterToolSupport
} // namespace LTOVNodes
