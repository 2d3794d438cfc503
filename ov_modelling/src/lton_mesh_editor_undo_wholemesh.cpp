// The whole-mesh edits of the mesh editor and the swap of a bent mesh (declared in
// lton_mesh_editor_undo.h). Each first run of a whole-mesh edit restores its parameters from the
// stored state, builds one geometry command over the node's mesh and runs it once through the
// command manager; later runs are the base's.

#include "lton_elementoperationtools.h"
#include "lton_mesh_editor_undo.h"
#include "lton_mesh_editor_undo_steps.h"

#include "lton_nodegraph.h"

#include "FacetryExtrusionCommands.h"
#include "FacetrySubdivisionCommands.h"
#include "FacetryTriangulateCmd.h"
#include "FacetryWholeMeshCommands.h"

#include <vector>

namespace LTOVNodes {

namespace {

using Facetry::SharedPointer;
using MeshEditUndo::asCommand;
using MeshEditUndo::executeWithProgress;

} // namespace

// --- UpdateNormalsUndo ------------------------------------------------------------------------

void UpdateNormalsUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(shared)
    Q_UNUSED(callback)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    // Without a manager or a mesh nothing is built or run, and the undo entry stays without a
    // step. The other first runs below make the same test ahead of any use of the parameters.
    if (!manager || !mesh)
        return;
    const RestoredToolParams<UpdateNormalsTool::Params> record(
        QStringLiteral("UpdateNormalsUndoParams"), parameters, &UpdateNormalsTool::generateParams);
    // The stored switches are numbers, and any value but 0 turns that kind of normal on:
    // updateFaceNormals 1 with updateVertexNormals 0 renews the face normals alone.
    manager->execute(
        asCommand(new Facetry::UpdateNormalsCmd(mesh, record.values.updateFaceNormals != 0,
            record.values.updateVertexNormals != 0, "Update Normals")),
        nullptr);
}

// --- GlobalRemeshUndo -------------------------------------------------------------------------

void GlobalRemeshUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(shared)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh)
        return;
    const RestoredToolParams<FaceRemeshTool::Params> record(
        QStringLiteral("GlobalRemeshUndoParams"), parameters,
        [](VAZevir::IParameterContainer *container, FaceRemeshTool::Params *values) {
            FaceRemeshTool::generateParams(container, values, true);
        });
    // The entry's own text is the progress title. No merge switch is set on the settings, so it
    // keeps the value RemeshingParams starts with. A refused remesh ends inside
    // executeWithProgress and leaves the entry without a step.
    executeWithProgress(*manager,
        asCommand(new Facetry::MeshOptimizeGlobalCmd(
            mesh, MeshEditUndo::remeshingParams(record.values), "Global Remeshing")),
        callback, text());
}

// --- FillHolesUndo ----------------------------------------------------------------------------

FillHolesUndo::FillHolesUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback)
    : MeshEditorCommandUndo(text, node, manager, callback, true)
{
    Q_UNUSED(shared)
}

FillHolesUndo::~FillHolesUndo() = default;

void FillHolesUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(shared)
    Q_UNUSED(parameters)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh)
        return;
    executeWithProgress(*manager, asCommand(new Facetry::FillHolesCmd(mesh, true, "Fill Hole(s)")),
        callback, text());
}

// --- MeshTriangulateUndo ----------------------------------------------------------------------

void MeshTriangulateUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh)
        return;
    // faceCount() also counts the slots of faces marked deleted, so it bounds the loop and the
    // reserve but is not the number of handles: 6 slots with 1 deleted give 5 handles.
    const int count = mesh->faceCount();
    std::vector<Facetry::FaceHandle> faces;
    faces.reserve(std::size_t(count));
    for (int face = 0; face < count; ++face) {
        if (!mesh->faceStatus(face).deleted())
            faces.emplace_back(face);
    }
    // Both steps go into one composite, so a single undo takes back triangles and normals
    // together. Triangulation has to come first: the normals are then computed on the triangles
    // and not on the polygons they replace.
    SharedPointer<Facetry::CompositeCommand> composite(
        new Facetry::CompositeCommand(std::string()));
    composite->add(asCommand(new Facetry::TriangulateFaceCmd(mesh, faces, "Triangulate Face")));
    composite->add(asCommand(new Facetry::UpdateNormalsCmd(mesh, true, true, "Update Normals")));
    manager->execute(asCommand(composite.ptr()), nullptr);
    // A selection made on the polygons does not describe the triangles now in their place, so it
    // is dropped. There may be no shared drawer data at all.
    if (shared)
        shared->selection.clear();
}

// --- CCSubdivisionUndo ------------------------------------------------------------------------

void CCSubdivisionUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(shared)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh)
        return;
    const RestoredToolParams<CCSubdivisionTool::Params> record(
        QStringLiteral("CCSubdivisionUndoParams"), parameters, &CCSubdivisionTool::generateParams);
    // The cast relies on numIters not being negative, as -1 would turn into a huge iteration
    // count. Each round of Catmull-Clark splits a quad into four, so 3 rounds make 64 faces of
    // one.
    executeWithProgress(*manager,
        asCommand(new Facetry::CCSubdivideMeshCmd(
            mesh, unsigned(record.values.numIters), "Catmull-Clark Surface Subdivide")),
        callback, text());
}

// --- BendUndo ---------------------------------------------------------------------------------

BendUndo::BendUndo(const QString &text, OVNodeGraph *topLevelGraph, int nodeUid,
    Facetry::SharedPointer<Facetry::Mesh> meshBefore,
    Facetry::SharedPointer<Facetry::Mesh> meshAfter, IToolCallback *callback)
    : QUndoCommand(text)
    , m_topLevelGraph(topLevelGraph)
    , m_nodeUid(nodeUid)
    , m_meshBefore(meshBefore)
    , m_meshAfter(meshAfter)
    , m_callback(callback)
{ }

BendUndo::~BendUndo() = default;

void BendUndo::undo()
{
    apply(m_meshBefore);
}

// QUndoStack calls redo() when the entry is pushed, so meshAfter is installed at that moment too,
// whether or not the node already shows it.
void BendUndo::redo()
{
    apply(m_meshAfter);
}

// Swaps whole meshes and not differences, so undo and redo are the same steps with another mesh.
// The node is looked up by its number at each run, as other undo entries may have removed and
// recreated it since; a kept pointer could dangle. If it is not found, the run does nothing.
void BendUndo::apply(const Facetry::SharedPointer<Facetry::Mesh> &mesh)
{
    auto *node = m_topLevelGraph
        ? dynamic_cast<NodeMeshEditor *>(m_topLevelGraph->findNode(m_nodeUid, true))
        : nullptr;
    // A null mesh would make the node install an empty one of its own.
    if (!node || !mesh)
        return;
    // The node and the command share the mesh object from here on.
    node->setMesh(mesh);
    static_cast<const LTTracer::TriangleMesh *>(node)->update();
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
        = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(node);
    if (MeshEditorDrawer::MeshEditorShared *data = shared.data()) {
        // The lock covers the flag alone and is released at the end of this block, before the
        // notification and the redraw, so code they call can take it in its turn.
        QWriteLocker locker(shared.lock());
        data->dirty = true;
    }
    node->sendNotification(LTNodes::NodeSubscriber::ContentChanged);
    if (m_callback)
        m_callback->redrawScene();
}

} // namespace LTOVNodes
