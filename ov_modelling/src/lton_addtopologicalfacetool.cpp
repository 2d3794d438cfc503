#include "lton_addtopologicalfacetool.h"

#include "lton_loftercommands.h"
#include "lton_lofterdrawer.h"
#include "lton_loftertoolsupport.h"

#include "lton_toolfactory.h"

#include <set>

namespace LTOVNodes {

ITool *AddTopologicalFaceTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<AddTopologicalFaceTool>(graphs, dispatcher, callback, params);
}

int AddTopologicalFaceTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return LofterToolSupport::selectedPolylinesStatus(graphs, out, 2);
}

AddTopologicalFaceTool::AddTopologicalFaceTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : BaseTool<NodeLofter>(graphs, dispatcher, callback)
{
    Q_UNUSED(params)
    LofterDrawer::LofterShared *shared = LofterDrawer::shared(target);
    if (!shared || shared->selectedPolylines.empty())
        return;
    const std::vector<int> face = shared->selectedPolylines;
    shared->selectedPolylines.clear();

    target->rebuildNet();
    // The same loop twice would be lofted twice, one patch over the other.
    const std::set<int> asSet(face.begin(), face.end());
    for (const std::vector<int> &existing : target->faces) {
        if (std::set<int>(existing.begin(), existing.end()) == asSet)
            return;
    }

    // The face goes into the builder as the node lists it, so that the builder (which the node
    // stores) and the node agree on the face's order: the order decides where the face's loop
    // starts and which way it runs, and so the side the lofted surface faces.
    target->faces.push_back(face);
    target->generateFaces();
    if (target->faceMeshes.empty() || !target->faceMeshes.back()) {
        target->faces.pop_back();
        target->generateFaces();
        return;
    }
    if (callback)
        callback->notifyChange(new AddFaceCmd(QStringLiteral("Add Face"), face, target, callback));
}

} // namespace LTOVNodes
