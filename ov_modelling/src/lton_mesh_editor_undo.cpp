#include "lton_mesh_editor_undo.h"

#include <QDebug>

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
    for (auto &entry : selection.positions) {
        if (entry.first >= 0 && entry.first < count)
            entry.second = mesh.vertex(entry.first);
    }
}

} // namespace MeshEditUndo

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

} // namespace LTOVNodes
