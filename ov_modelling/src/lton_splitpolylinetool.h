#pragma once

// "Split Lines": cuts every selected polyline in two halves.

#include "lton_lofter.h"

#include "lton_basetool.h"

#include <QList>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

// A one-shot tool of the lofter: it does its work in its constructor and is finished right away
// (the base's activeStatus 0), after which the host deletes it.
// In its constructor: every selected polyline of two or more points that the lofter still has
// gets a point inserted halfway along it and is cut at its middle point h (n / 2 of its n points):
// it keeps points 0 to h, and a new last polyline with a copy of its crease flag gets points h to
// n - 1, so that both halves share point h. All cuts go to the host as one ReplacePolylinesCmd
// ("Split Lines"), so that the split can be undone and the commands that count polylines from the
// end keep their count. The selected polylines are cleared.
// Without a lofter in the first graph it does nothing. Ownership: the host owns the tool; the
// graphs, the lofter, the dispatcher and the callback are borrowed. Interface thread only.
class SplitPolylineTool : public BaseTool<NodeLofter>
{
public:
    static constexpr const char *ClassName = "SplitPolylineTool";

    // The row's create function (the one factory shape: null, with a warning, for no graphs).
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when the first graph's lofter has a selected polyline, else 0; no container.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    // params is not used.
    SplitPolylineTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
};

} // namespace LTOVNodes
