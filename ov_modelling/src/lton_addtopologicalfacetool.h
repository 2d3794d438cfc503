#pragma once

// "Add Face": makes a topological face of the selected polylines.

#include "lton_lofter.h"

#include "lton_basetool.h"

#include <QList>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

// A one-shot tool of the lofter: it does its work in its constructor and is finished right away
// (the base's activeStatus 0), after which the host deletes it.
// In its constructor, with polylines selected: rebuilds the lofter, appends the selected
// polylines (in selection order) as a face and builds the network and the face previews again,
// so that the builder holds the face in the same order as the node. When the face yields no patch
// (the polylines do not close into a loop), it is taken out again and nothing is pushed;
// otherwise an AddFaceCmd ("Add Face") goes to the host, whose first redo leaves the face as it
// is. A face equal as a set to one the lofter has is not added twice. The selected polylines are
// cleared in every case.
// Without a lofter in the first graph it does nothing. Ownership: the host owns the tool; the
// graphs, the lofter, the dispatcher and the callback are borrowed. Interface thread only.
class AddTopologicalFaceTool : public BaseTool<NodeLofter>
{
public:
    static constexpr const char *ClassName = "AddTopologicalFaceTool";

    // The row's create function (the one factory shape: null, with a warning, for no graphs).
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when the first graph's lofter has two or more selected polylines, else 0; no container.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    // params is not used.
    AddTopologicalFaceTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
};

} // namespace LTOVNodes
