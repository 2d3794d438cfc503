#pragma once

// "Delete Line": deletes the selected polylines and every polyline a selected point lies on.

#include "lton_lofter.h"

#include "lton_basetool.h"

#include <QList>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

// A one-shot tool of the lofter: it does its work in its constructor and is finished right away
// (the base's activeStatus 0), after which the host deletes it.
// In its constructor: the selected polylines, then the polylines of every reference of every
// selected point, each once and only when the lofter still has it, go to one DeleteLineCmd
// ("Delete Line", "Delete Lines" for more than one); the selection is cleared.
// Without a lofter in the first graph it does nothing. Ownership: the host owns the tool; the
// graphs, the lofter, the dispatcher and the callback are borrowed. Interface thread only.
class DeletePolylineTool : public BaseTool<NodeLofter>
{
public:
    static constexpr const char *ClassName = "DeletePolylineTool";

    // The row's create function (the one factory shape: null, with a warning, for no graphs).
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when the first graph's lofter has a selected polyline, else 0; no container.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    // params is not used.
    DeletePolylineTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
};

} // namespace LTOVNodes
