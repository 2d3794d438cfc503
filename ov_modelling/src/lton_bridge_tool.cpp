/*
 * Bridges the selected faces of a mesh editor with one kernel command, run on the node's command
 * manager. The status check decides whether the tool applies, create builds it, and its
 * constructor does all the work by handing one undo step to the callback. The constructor passes
 * no faces: execute reads them from the shared selection at the time the step runs.
 */
#include "lton_bridge_tool.h"

#include "lton_toolfactory.h"

#include "ltu_params.h"
#include "ltu_params_container.h"

#include "FacetryWholeMeshCommands.h"

#include <vector>

namespace LTOVNodes {

// ---- BridgeToolUndo ----

BridgeToolUndo::BridgeToolUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : MeshEditorCommandUndo(text, node, manager, callback, params, true)
{ }

BridgeToolUndo::~BridgeToolUndo() = default;

void BridgeToolUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    if (!node || !manager || !shared || !node->mesh())
        return;
    std::vector<Facetry::FaceHandle> faces;
    faces.reserve(std::size_t(shared->selection.faces.size()));
    // Ids turn into typed handles here. An empty selection still issues the command, with an empty
    // list.
    for (int face : shared->selection.faces)
        faces.push_back(Facetry::FaceHandle(face));
    // The command leaves out handles that name no live face.
    manager->execute(Facetry::SharedPointer<Facetry::Command>(
                         new Facetry::MeshBridgeCmd(node->mesh(), faces, "Bridge")),
        nullptr);
    // Cleared after the command, because these ids were read from the mesh as it was before the
    // bridge.
    shared->selection.clear();
}

// ---- BridgeTool ----

BridgeTool::BridgeTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // Without an editor or a callback no step is pushed and the tool has no effect.
    if (!editor || !callback)
        return;
    callback->notifyChange(new BridgeToolUndo(
        QStringLiteral("Bridge Tool"), editor, editor->commandManager, callback, params));
}

BridgeTool::~BridgeTool() = default;

ITool *BridgeTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<BridgeTool>(graphs, dispatcher, callback, params);
}

int BridgeTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // Made before the checks, so out is set even when the answer is 0.
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("bridgetool"), QString());
        generateParams(*out);
    }
    if (graphs.isEmpty())
        return 0;
    const NodeMeshEditor *node = ownerNode(graphs.first());
    if (!node || node->base_mesh())
        return 0;
    // Used as a count: 0, 1 and 3 faces give status 0, while 2 and 4 give 2.
    const int faces = isFaceSelected(graphs.first());
    return faces > 0 && faces % 2 == 0 ? 2 : 0;
}

void BridgeTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("Bridge Tool"),
        QStringLiteral("The Bridge Tool connects two Faces which are orientated toward each "
                       "other, connecting the Faces with a connecting Extrusion. This connecting "
                       "form \"bridges\" the gap between the Faces."));
}

} // namespace LTOVNodes
