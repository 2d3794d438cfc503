#include "lton_selection_tool.h"

#include "lton_mesh_editor_undo.h"

#include "meshedit.h"
#include "selection.h"

#include "lton_toolfactory.h"

#include "ltu_params_container.h"

#include "FacetryMeshImpl.h"

namespace LTOVNodes {

namespace {

// The operations. Those that read the first or last entries of a list first check the tool's own
// availability rule, so a tool made while its rule does not hold changes nothing.

void shrinkVertex(LTTracer::MeshEdit &edit, LTTracer::Selection &)
{
    edit.shrink_vertex_selection();
}

void expandVertex(LTTracer::MeshEdit &edit, LTTracer::Selection &)
{
    edit.expand_vertex_selection();
}

// The edge loop rule, prepared: with one listed edge, the edge straight across the start vertex
// of its first halfedge (two clockwise turns) is listed second, unless the edge is on the border.
void edgeLoop(LTTracer::MeshEdit &edit, LTTracer::Selection &selection)
{
    if (selection.edges.size() == 1) {
        const Facetry::MeshKernel &k = edit.mesh->getMeshData().data();
        const int edge = selection.edges.first();
        if (edge < 0 || edge >= int(k.n_edges()))
            return;
        const OpenMesh::EdgeHandle handle(edge);
        if (!k.is_boundary(handle)) {
            OpenMesh::HalfedgeHandle h = k.halfedge_handle(handle, 0);
            h = k.cw_rotated_halfedge_handle(k.cw_rotated_halfedge_handle(h));
            selection.edges.append(k.edge_handle(h).idx());
        }
    }
    edit.loop_edge_selection();
}

void loopVertex(LTTracer::MeshEdit &edit, LTTracer::Selection &selection)
{
    const int count = selection.vertices.size();
    if (count != 2 && count != 3)
        return;
    selection.mode = 2;
    edgeLoop(edit, selection);
    selection.mode = 1;
}

void byElementVertex(LTTracer::MeshEdit &edit, LTTracer::Selection &)
{
    edit.select_by_element_vertex();
}

void invertVertex(LTTracer::MeshEdit &edit, LTTracer::Selection &)
{
    edit.invert_selection_vertex();
}

void shrinkEdge(LTTracer::MeshEdit &edit, LTTracer::Selection &)
{
    edit.shrink_edge_selection();
}

void expandEdge(LTTracer::MeshEdit &edit, LTTracer::Selection &)
{
    edit.expand_edge_selection();
}

void loopEdge(LTTracer::MeshEdit &edit, LTTracer::Selection &selection)
{
    const int count = selection.edges.size();
    if (count != 1 && count != 2)
        return;
    edgeLoop(edit, selection);
}

void byElementEdge(LTTracer::MeshEdit &edit, LTTracer::Selection &)
{
    edit.select_by_element_edge();
}

void invertEdge(LTTracer::MeshEdit &edit, LTTracer::Selection &)
{
    edit.invert_selection_edge();
}

void shrinkFace(LTTracer::MeshEdit &edit, LTTracer::Selection &)
{
    edit.shrink_face_selection();
}

void expandFace(LTTracer::MeshEdit &edit, LTTracer::Selection &)
{
    edit.expand_face_selection();
}

void loopFace(LTTracer::MeshEdit &edit, LTTracer::Selection &selection)
{
    if (selection.faces.size() != 2)
        return;
    edit.loop_face_selection();
}

void byElementFace(LTTracer::MeshEdit &edit, LTTracer::Selection &)
{
    edit.select_by_element_face();
}

void invertFace(LTTracer::MeshEdit &edit, LTTracer::Selection &)
{
    edit.invert_selection_face();
}

// Every other face of the selected face's material, by ascending index (none marked deleted).
void sameMaterial(LTTracer::MeshEdit &edit, LTTracer::Selection &selection)
{
    if (selection.faces.size() != 1)
        return;
    const Facetry::Mesh &mesh = *edit.mesh;
    const int selected = selection.faces.first();
    const int count = mesh.faceCount();
    if (selected < 0 || selected >= count)
        return;
    const int material = mesh.materialId(selected);
    for (int face = 0; face < count; ++face) {
        if (face != selected && !mesh.faceStatus(face).deleted()
            && mesh.materialId(face) == material)
            selection.faces.append(face);
    }
    edit.fill_vertices_selected();
}

} // namespace

ElementSelectionTool::ElementSelectionTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{ }

void ElementSelectionTool::run(const Operation &operation)
{
    if (!editor || !meshEdit || !shared.data() || !meshEdit->mesh)
        return;
    LTTracer::Selection &selection = shared.data()->selection;
    const LTTracer::Selection before = selection;
    operation(*meshEdit, selection);
    if (callback)
        callback->notifyChange(new SelectionUndo(editor, callback, before));
}

int ElementSelectionTool::selectionStatus(const QList<const OVNodeGraph *> &graphs,
    VAZevir::IParameterContainer **out, int (*count)(const LTNodes::NodeGraph *),
    bool (*available)(int), const QString &containerName, const QString &helpTitle,
    const QString &helpBody)
{
    const int common = MeshEditorTool::status(graphs, out);
    if (out) {
        auto *container = new VAZevir::ParameterContainer(containerName, QString());
        container->helpItem() = VAZevir::HelpItem(helpTitle, helpBody);
        *out = container;
    }
    if (common != 2)
        return 0;
    return available(count(graphs.first())) ? 2 : 0;
}

ShrinkVertexSelectionTool::ShrinkVertexSelectionTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(shrinkVertex);
}

ITool *ShrinkVertexSelectionTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ShrinkVertexSelectionTool>(graphs, dispatcher, callback, params);
}

int ShrinkVertexSelectionTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isVertexSelected, [](int n) { return n >= 1; },
        QStringLiteral("Shrink Selection"), QStringLiteral("Shrink Selection"),
        QStringLiteral(
            "Reduces the selected region by one along the perimeter of the selection area."));
}

ExpandVertexSelectionTool::ExpandVertexSelectionTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(expandVertex);
}

ITool *ExpandVertexSelectionTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ExpandVertexSelectionTool>(graphs, dispatcher, callback, params);
}

int ExpandVertexSelectionTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isVertexSelected, [](int n) { return n >= 1; },
        QStringLiteral("Expand Selection"), QStringLiteral("Expand Selection"),
        QStringLiteral(
            "Increases the selected region by one along the perimeter of the selection area."));
}

SelectLoopVertexTool::SelectLoopVertexTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(loopVertex);
}

ITool *SelectLoopVertexTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<SelectLoopVertexTool>(graphs, dispatcher, callback, params);
}

int SelectLoopVertexTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isVertexSelected, [](int n) { return n == 2 || n == 3; },
        QStringLiteral("Select Loop "), QStringLiteral("Select Loop"),
        QStringLiteral(
            "Selects a band of Vertices around the surface of an object. A minimum of 2 adjoining "
            "Vertices must be selected to provide enough information for Select Loop to be "
            "applied."));
}

SelectByElementVertexTool::SelectByElementVertexTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(byElementVertex);
}

ITool *SelectByElementVertexTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<SelectByElementVertexTool>(graphs, dispatcher, callback, params);
}

int SelectByElementVertexTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isVertexSelected, [](int n) { return n >= 1; },
        QStringLiteral("Select by Element"), QStringLiteral("Select by Element"),
        QStringLiteral("Selects all Vertices connected to the current selection."));
}

InvertSelectionVertexTool::InvertSelectionVertexTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(invertVertex);
}

ITool *InvertSelectionVertexTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<InvertSelectionVertexTool>(graphs, dispatcher, callback, params);
}

int InvertSelectionVertexTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isVertexSelected, [](int n) { return n >= 1; },
        QStringLiteral("Invert Selection"), QStringLiteral("Invert Selection"),
        QStringLiteral(
            "With a selection made, this Tool will invert the selection, immediately selecting "
            "all of the objects unselected Vertices."));
}

ShrinkEdgeSelectionTool::ShrinkEdgeSelectionTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(shrinkEdge);
}

ITool *ShrinkEdgeSelectionTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ShrinkEdgeSelectionTool>(graphs, dispatcher, callback, params);
}

int ShrinkEdgeSelectionTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isEdgeSelected, [](int n) { return n >= 1; },
        QStringLiteral("Shrink Selection"), QStringLiteral("Shrink Selection"),
        QStringLiteral(
            "The tool reduces area of selection per one element. I.e. each selected element which "
            "has at least one neighbour unselected element, will be removed from selection set."));
}

ExpandEdgeSelectionTool::ExpandEdgeSelectionTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(expandEdge);
}

ITool *ExpandEdgeSelectionTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ExpandEdgeSelectionTool>(graphs, dispatcher, callback, params);
}

int ExpandEdgeSelectionTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isEdgeSelected, [](int n) { return n >= 1; },
        QStringLiteral("Expand Selection"), QStringLiteral("Expand Selection"),
        QStringLiteral(
            "The tool increases area of selection per one element. I.e. each unselected element "
            "which has at least one neighbour selected element, will be added to selection set."));
}

SelectLoopEdgeTool::SelectLoopEdgeTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(loopEdge);
}

ITool *SelectLoopEdgeTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<SelectLoopEdgeTool>(graphs, dispatcher, callback, params);
}

int SelectLoopEdgeTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isEdgeSelected, [](int n) { return n == 1 || n == 2; },
        QStringLiteral("Select Loop Edge"), QStringLiteral("Select Loop"),
        QStringLiteral(
            "Selects a band of Edges around the surface of an object. A minimum of 2 adjoining "
            "Edges must be selected to provide enough information for Select Loop to be applied."));
}

SelectByElementEdgeTool::SelectByElementEdgeTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(byElementEdge);
}

ITool *SelectByElementEdgeTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<SelectByElementEdgeTool>(graphs, dispatcher, callback, params);
}

int SelectByElementEdgeTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isEdgeSelected, [](int n) { return n >= 1; },
        QStringLiteral("Select by Element"), QStringLiteral("Select by Element"),
        QStringLiteral("Selects all Edges connected to the current selection."));
}

InvertSelectionEdgeTool::InvertSelectionEdgeTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(invertEdge);
}

ITool *InvertSelectionEdgeTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<InvertSelectionEdgeTool>(graphs, dispatcher, callback, params);
}

int InvertSelectionEdgeTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isEdgeSelected, [](int n) { return n >= 1; },
        QStringLiteral("Invert Selection"), QStringLiteral("Invert Selection"),
        QStringLiteral(
            "With a selection made, this Tool will invert the selection, immediately selecting "
            "all of the objects unselected Edges."));
}

ShrinkFaceSelectionTool::ShrinkFaceSelectionTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(shrinkFace);
}

ITool *ShrinkFaceSelectionTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ShrinkFaceSelectionTool>(graphs, dispatcher, callback, params);
}

int ShrinkFaceSelectionTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isFaceSelected, [](int n) { return n >= 1; },
        QStringLiteral("Shrink Selection"), QStringLiteral("Shrink Selection"),
        QStringLiteral(
            "The tool reduces area of selection per one element. I.e. each selected element which "
            "has at least one neighbour unselected element, will be removed from selection set."));
}

ExpandFaceSelectionTool::ExpandFaceSelectionTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(expandFace);
}

ITool *ExpandFaceSelectionTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ExpandFaceSelectionTool>(graphs, dispatcher, callback, params);
}

int ExpandFaceSelectionTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isFaceSelected, [](int n) { return n >= 1; },
        QStringLiteral("Expand Selection"), QStringLiteral("Expand Selection"),
        QStringLiteral(
            "The tool increases area of selection per one element. I.e. each unselected element "
            "which has at least one neighbour selected element, will be added to selection set."));
}

SelectLoopFaceTool::SelectLoopFaceTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(loopFace);
}

ITool *SelectLoopFaceTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<SelectLoopFaceTool>(graphs, dispatcher, callback, params);
}

int SelectLoopFaceTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isFaceSelected, [](int n) { return n == 2; },
        QStringLiteral("Faces Loop Select"), QStringLiteral("Select Loop"),
        QStringLiteral(
            "Selects a band of Faces around the surface of an object. A minimum of 2 adjoining "
            "Faces must be selected to provide enough information for Select Loop to be applied"));
}

SelectByElementFaceTool::SelectByElementFaceTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(byElementFace);
}

ITool *SelectByElementFaceTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<SelectByElementFaceTool>(graphs, dispatcher, callback, params);
}

int SelectByElementFaceTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isFaceSelected, [](int n) { return n >= 1; },
        QStringLiteral("Select by Element"), QStringLiteral("Select by Element"),
        QStringLiteral("Selects all Faces connected to the current selection."));
}

InvertSelectionFaceTool::InvertSelectionFaceTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(invertFace);
}

ITool *InvertSelectionFaceTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<InvertSelectionFaceTool>(graphs, dispatcher, callback, params);
}

int InvertSelectionFaceTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isFaceSelected, [](int n) { return n >= 1; },
        QStringLiteral("Invert Selection"), QStringLiteral("Invert Selection"),
        QStringLiteral(
            "With a selection made, this Tool will invert the selection, immediately selecting "
            "all of the objects unselected Faces."));
}

SameMaterialSelectionTool::SameMaterialSelectionTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : ElementSelectionTool(graphs, dispatcher, callback, params)
{
    run(sameMaterial);
}

ITool *SameMaterialSelectionTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<SameMaterialSelectionTool>(graphs, dispatcher, callback, params);
}

int SameMaterialSelectionTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return selectionStatus(
        graphs, out, &MeshEditorTool::isFaceSelected, [](int n) { return n == 1; },
        QStringLiteral("Select by Material"), QStringLiteral("Select by Material"),
        QStringLiteral(
            "Quickly selects all the Faces of the object which share the same Material as the "
            "current selection."));
}

} // namespace LTOVNodes
