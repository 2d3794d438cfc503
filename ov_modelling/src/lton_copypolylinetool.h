#pragma once

// "Copy Line": copies the selected polylines.

#include "lton_lofter.h"

#include "lton_basetool.h"

#include <QList>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

// A one-shot tool of the lofter: it does its work in its constructor and is finished right away
// (the base's activeStatus 0), after which the host deletes it.
// In its constructor: the selected polylines that the lofter still has go to one CopyLineCmd
// ("Copy Line", "Copy Lines" for more than one), which appends the copies; the copies then
// become the selected polylines.
// Without a lofter in the first graph it does nothing. Ownership: the host owns the tool; the
// graphs, the lofter, the dispatcher and the callback are borrowed. Interface thread only.
class CopyPolylineTool : public BaseTool<NodeLofter>
{
public:
    static constexpr const char *ClassName = "CopyPolylineTool";

    // The row's create function (the one factory shape: null, with a warning, for no graphs).
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when the first graph's lofter has a selected polyline, else 0; no container.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    // params is not used.
    CopyPolylineTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
};

} // namespace LTOVNodes
