#pragma once

// "Weld Points": joins the selected points into one network node.

#include "lton_lofter.h"

#include "lton_basetool.h"

#include <QList>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

// A one-shot tool of the lofter: it does its work in its constructor and is finished right away
// (the base's activeStatus 0), after which the host deletes it.
// In its constructor, with two or more selected points: every selected point, at every
// polyline point it refers to, moves to the mean of the selected points' positions, so that they
// become one point of the network; the change goes to the host as one ReplacePolylinesCmd
// ("Weld Points"), which rebuilds. With fewer points nothing moves. The selected points are
// cleared in either case.
// Without a lofter in the first graph it does nothing. Ownership: the host owns the tool; the
// graphs, the lofter, the dispatcher and the callback are borrowed. Interface thread only.
class WeldPolylineTool : public BaseTool<NodeLofter>
{
public:
    static constexpr const char *ClassName = "WeldPolylineTool";

    // The row's create function (the one factory shape: null, with a warning, for no graphs).
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when the first graph's lofter has a selected point, else 0; no container.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    // params is not used.
    WeldPolylineTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
};

} // namespace LTOVNodes
