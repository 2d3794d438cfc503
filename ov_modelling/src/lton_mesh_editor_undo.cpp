#include "lton_mesh_editor_undo.h"

#include "lton_nodegraph.h"
#include "lton_uvpainter.h"

#include "FacetryAttributeCommands.h"
#include "FacetryMeshImpl.h"

#include <QDebug>

#include <algorithm>

namespace LTOVNodes {

namespace MeshEditUndo {

void warnStepOutOfStep(const QString &text, bool undo)
{
    qWarning().noquote() << QStringLiteral(
        "Mesh edit \"%1\": its geometry step is not the next one to %2; the mesh is left as it is")
                                .arg(text, undo ? QStringLiteral("undo") : QStringLiteral("redo"));
}

void renewStoredPositions(LTTracer::Selection &selection, const Facetry::Mesh &mesh)
{
    const int count = mesh.vertexCount();
    if (count == 0)
        return;
    // Straight from the kernel's point array: this runs after every mesh edit, over every stored
    // position.
    const Facetry::MeshKernel::Point *points = mesh.getMeshData().data().points();
    for (auto &entry : selection.positions) {
        if (entry.first >= 0 && entry.first < count)
            entry.second = Facetry::cvt(points[entry.first]);
    }
}

StartLookup startLookupFor(int listed, std::size_t stored, int vertexCount)
{
    // A search per listed vertex costs about a tree's depth of steps each; the table one walk
    // over the stored positions and the filling of two slots per mesh vertex.
    const std::size_t table = stored + std::size_t(std::max(vertexCount, 0)) / 8;
    return 8 * std::size_t(std::max(listed, 0)) > table ? StartLookup::Table
                                                        : StartLookup::PerVertex;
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
    LTTracer::Selection &selection = shared->selection;
    const QList<int> &vertices = selection.vertices;
    const int count = mesh->vertexCount();
    Facetry::MeshKernel &kernel = mesh->getMeshData().data();
    // The stored start position of each listed vertex, in list order; null for a vertex without
    // one or outside the mesh.
    std::vector<Facetry::Vec3 *> starts;
    starts.reserve(std::size_t(vertices.size()));
    const MeshEditUndo::StartLookup lookup
        = MeshEditUndo::startLookupFor(vertices.size(), selection.positions.size(), count);
    if (lookup == MeshEditUndo::StartLookup::Table) {
        // One walk over the stored positions finds those of the listed vertices and renews the
        // others, whose vertices this run does not move: the refresh after the run then has no
        // walk of its own to make (the listed ones are renewed below, once the moves ran).
        std::vector<unsigned char> listed(std::size_t(count), 0);
        for (int v : vertices) {
            if (v >= 0 && v < count)
                listed[std::size_t(v)] = 1;
        }
        std::vector<Facetry::Vec3 *> table(std::size_t(count), nullptr);
        const Facetry::MeshKernel::Point *points = kernel.points();
        for (auto &entry : selection.positions) {
            if (entry.first < 0 || entry.first >= count)
                continue;
            if (listed[std::size_t(entry.first)])
                table[std::size_t(entry.first)] = &entry.second;
            else
                entry.second = Facetry::cvt(points[entry.first]);
        }
        for (int v : vertices)
            starts.push_back(v >= 0 && v < count ? table[std::size_t(v)] : nullptr);
    } else {
        for (int v : vertices) {
            const auto entry = selection.positions.find(v);
            const bool found = v >= 0 && v < count && entry != selection.positions.end();
            starts.push_back(found ? &entry->second : nullptr);
        }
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

    if (lookup == MeshEditUndo::StartLookup::Table) {
        const Facetry::MeshKernel::Point *points = kernel.points();
        for (int k = 0; k < vertices.size(); ++k) {
            if (Facetry::Vec3 *start = starts[std::size_t(k)])
                *start = Facetry::cvt(points[vertices[k]]);
        }
        storedPositionsRenewed = true;
    }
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
