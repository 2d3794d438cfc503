#include "lton_mesh_editor_undo.h"

#include "lton_nodegraph.h"
#include "lton_uvpainter.h"

#include "FacetryAttributeCommands.h"
#include "FacetryMeshImpl.h"

#include <QDebug>

#include <algorithm>
#include <utility>
#include <vector>

namespace LTOVNodes {

namespace MeshEditUndo {

void warnStepOutOfStep(const QString &text, bool undo)
{
    qWarning().noquote() << QStringLiteral(
        "Mesh edit \"%1\": its geometry step is not the next one to %2; the mesh is left as it is")
                                .arg(text, undo ? QStringLiteral("undo") : QStringLiteral("redo"));
}

void tellUvPainters(const NodeMeshEditor *node)
{
    if (!node)
        return;
    auto *object = dynamic_cast<OVNodeGraph *>(node->parentGraph());
    if (!object)
        return;
    for (UvPainter *painter : object->uvPainters()) {
        if (painter)
            painter->atlasUpdated();
    }
}

} // namespace MeshEditUndo

MoveVertexUndo::MoveVertexUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback, QBuffer *buffer)
    : MeshEditorCommandUndo(text, node, manager, callback, false)
{
    Q_UNUSED(shared)
    Q_UNUSED(buffer)
}

MoveVertexUndo::~MoveVertexUndo() = default;

void MoveVertexUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    Facetry::SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh || !shared)
        return;
    const LTTracer::Selection &selection = shared->selection;
    const QList<int> &vertices = selection.vertices;
    const int count = mesh->vertexCount();
    Facetry::MeshKernel &kernel = mesh->getMeshData().data();
    // The stored start position of each listed vertex, in list order; null for a vertex without
    // one or outside the mesh. The stored positions are in vertex order, and so are the listed
    // vertices once sorted (a vertex selection's list mostly is already): one walk over both finds
    // them all, where a search per listed vertex would cost a binary search each.
    std::vector<std::pair<int, int>> byVertex; // (vertex, place in the list)
    byVertex.reserve(std::size_t(vertices.size()));
    for (int k = 0; k < vertices.size(); ++k)
        byVertex.emplace_back(vertices[k], k);
    if (!std::is_sorted(byVertex.begin(), byVertex.end()))
        std::sort(byVertex.begin(), byVertex.end());
    std::vector<const Facetry::Vec3 *> starts(std::size_t(vertices.size()), nullptr);
    auto stored = selection.positions.begin();
    for (const auto &listed : byVertex) {
        if (listed.first < 0 || listed.first >= count)
            continue;
        while (stored != selection.positions.end() && stored->first < listed.first)
            ++stored;
        if (stored != selection.positions.end() && stored->first == listed.first)
            starts[std::size_t(listed.second)] = &stored->second;
    }

    // One command over all moved vertices: the same moves, in list order, as one "Set Vertex"
    // command per vertex, without a hundred thousand command objects for a large selection.
    Facetry::SharedPointer<Facetry::SetVerticesCmd> moves(
        new Facetry::SetVerticesCmd(mesh, "Set Vertex"));
    moves->reserve(starts.size());
    for (int k = 0; k < vertices.size(); ++k) {
        const Facetry::Vec3 *start = starts[std::size_t(k)];
        if (!start)
            continue;
        const OpenMesh::VertexHandle vertex(vertices[k]);
        const Facetry::Vec3 moved = Facetry::cvt(kernel.point(vertex));
        kernel.set_point(vertex, Facetry::cvt(*start));
        moves->add(Facetry::cvt(vertex), moved);
    }
    Facetry::SharedPointer<Facetry::CompositeCommand> composite(
        new Facetry::CompositeCommand(std::string()));
    if (moves->count() > 0) {
        // The positions were written into the kernel directly.
        mesh->markEdited();
        composite->add(Facetry::SharedPointer<Facetry::Command>(moves.ptr()));
    }
    manager->execute(Facetry::SharedPointer<Facetry::Command>(composite.ptr()), nullptr);
}

SelectionUndo::SelectionUndo(
    NodeMeshEditor *node, IToolCallback *callback, const LTTracer::Selection &before)
    : QUndoCommand(QStringLiteral("Selection"))
    , m_nodeUid(node ? node->graphUid() : -1)
    , m_topLevelGraph(node ? node->topLevelGraph() : nullptr)
    , m_callback(callback)
    , m_before(before)
{
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
        = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(node);
    if (shared.data())
        m_after = shared.data()->selection;
}

void SelectionUndo::undo()
{
    apply(m_before);
}

void SelectionUndo::redo()
{
    apply(m_after);
}

void SelectionUndo::apply(const LTTracer::Selection &selection)
{
    auto *node = m_topLevelGraph
        ? dynamic_cast<NodeMeshEditor *>(m_topLevelGraph->findNode(m_nodeUid, true))
        : nullptr;
    if (!node)
        return;
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
        = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(node);
    if (!shared.data())
        return;
    shared.data()->selection = selection;
    if (m_callback)
        m_callback->redrawScene();
}

// --- MeshEditorToolUndo -----------------------------------------------------------------------

MeshEditorToolUndo::MeshEditorToolUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : MeshEditorCommandUndo(text, node, manager, callback, params, true)
{
    Q_UNUSED(shared)
}

MeshEditorToolUndo::~MeshEditorToolUndo() = default;

} // namespace LTOVNodes
