#pragma once

// The bridge tool of the face work mode ("Bridge"): removes two selected face regions and joins
// their holes by a ring of quads, as one scene undo step "Bridge Tool".

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditortool.h"

#include <QCoreApplication>
#include <QList>

namespace LTOVNodes {

// The bridge as one undo step: the first redo bridges the selection's faces on the node's
// command manager and clears the element selection; later runs move that manager by the step
// (and clear the selection). A selection the bridge cannot use leaves the mesh as it was; the
// step is still taken. Ownership as for the mesh edits; interface thread only.
class BridgeToolUndo : public MeshEditorCommandUndo
{
public:
    BridgeToolUndo(const QString &text, NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    ~BridgeToolUndo() override;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// The one-shot bridge: its constructor pushes one BridgeToolUndo. Ownership as MeshEditorTool;
// interface thread only.
class BridgeTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::BridgeTool)

public:
    static constexpr const char *ClassName = "BridgeTool";

    BridgeTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~BridgeTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when the first object's mesh editor has no subdivision and a positive, even number of
    // selected faces; else 0. With out given, *out is a new "bridgetool" container.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Sets the help only; the tool has no parameters.
    static void generateParams(VAZevir::IParameterContainer *container);
};

} // namespace LTOVNodes
