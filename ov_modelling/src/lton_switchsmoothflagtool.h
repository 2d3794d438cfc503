#pragma once

// "Switch Smoothness": toggles the crease flag of the selected polylines.

#include "lton_lofter.h"

#include "lton_basetool.h"

#include <QList>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

// A one-shot tool of the lofter: it does its work in its constructor and is finished right away
// (the base's activeStatus 0), after which the host deletes it.
// In its constructor: one SwitchSmoothFlagCmd ("Swith Smoothness") over the selected polylines
// goes to the host; the selected polylines are cleared.
// Without a lofter in the first graph it does nothing. Ownership: the host owns the tool; the
// graphs, the lofter, the dispatcher and the callback are borrowed. Interface thread only.
class SwitchSmoothFlagTool : public BaseTool<NodeLofter>
{
public:
    static constexpr const char *ClassName = "SwitchSmoothFlagTool";

    // The row's create function (the one factory shape: null, with a warning, for no graphs).
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when the first graph's lofter has a selected polyline, else 0; no container.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    // params is not used.
    SwitchSmoothFlagTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
};

} // namespace LTOVNodes
