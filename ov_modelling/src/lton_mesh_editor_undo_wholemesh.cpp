// The whole-mesh edits of the mesh editor and the swap of a bent mesh (declared in
// lton_mesh_editor_undo.h). Each first run of a whole-mesh edit restores its parameters from the
// stored state, builds one geometry command over the node's mesh and runs it once through the
// command manager; later runs are the base's.

#include "lton_elementoperationtools.h"
#include "lton_mesh_editor_undo.h"

#include "lton_nodegraph.h"

#include "FacetryException.h"
#include "FacetryExtrusionCommands.h"
#include "FacetrySubdivisionCommands.h"
#include "FacetryTriangulateCmd.h"
#include "FacetryWholeMeshCommands.h"

#include "ltu_params_container.h"
#include "ltu_statusobserver.h"

#include <memory>
#include <vector>

namespace LTOVNodes {

namespace {

using Facetry::SharedPointer;

SharedPointer<Facetry::Command> asCommand(Facetry::Command *command)
{
    return SharedPointer<Facetry::Command>(command);
}

// Runs the long command through the manager under a progress observer of the callback titled
// with the entry's text (none without a callback, or when the host has none), deleted afterwards.
// The remeshing, filling and subdivision code refuses input it cannot convert with an exception
// and leaves the mesh as it was; out of the undo stack's push it would end the program, so the
// entry stays one without a step instead.
void executeWithProgress(Facetry::CommandManager &manager, SharedPointer<Facetry::Command> command,
    IToolCallback *callback, const QString &title)
{
    std::unique_ptr<VAZevir::StatusObserver> observer(
        callback ? callback->getProgressDialog(title) : nullptr);
    try {
        manager.execute(command, observer.get());
    } catch (const Facetry::Exception &) { }
}

} // namespace

// --- UpdateNormalsUndo ------------------------------------------------------------------------

UpdateNormalsUndo::UpdateNormalsUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : MeshEditorCommandUndo(text, node, manager, callback, params, true)
{
    Q_UNUSED(shared)
}

UpdateNormalsUndo::~UpdateNormalsUndo() = default;

void UpdateNormalsUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(shared)
    Q_UNUSED(callback)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh)
        return;
    UpdateNormalsTool::Params record;
    VAZevir::ParameterContainer scratch(QStringLiteral("UpdateNormalsUndoParams"), QString());
    UpdateNormalsTool::generateParams(&scratch, &record);
    if (!parameters.isNull())
        scratch.loadState(parameters);
    manager->execute(asCommand(new Facetry::UpdateNormalsCmd(mesh, record.updateFaceNormals != 0,
                         record.updateVertexNormals != 0, "Update Normals")),
        nullptr);
}

// --- GlobalRemeshUndo -------------------------------------------------------------------------

GlobalRemeshUndo::GlobalRemeshUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : MeshEditorCommandUndo(text, node, manager, callback, params, true)
{
    Q_UNUSED(shared)
}

GlobalRemeshUndo::~GlobalRemeshUndo() = default;

void GlobalRemeshUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(shared)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh)
        return;
    FaceRemeshTool::Params record;
    VAZevir::ParameterContainer scratch(QStringLiteral("GlobalRemeshUndoParams"), QString());
    FaceRemeshTool::generateParams(&scratch, &record, true);
    if (!parameters.isNull())
        scratch.loadState(parameters);
    Facetry::MeshOptimizer::RemeshingParams remeshing;
    remeshing.numVerts = record.numVerts;
    remeshing.gradation = double(record.gradation);
    remeshing.subsamplingThreshold = record.subsamplingThreshold;
    executeWithProgress(*manager,
        asCommand(new Facetry::MeshOptimizeGlobalCmd(mesh, remeshing, "Global Remeshing")),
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

MeshTriangulateUndo::MeshTriangulateUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : MeshEditorCommandUndo(text, node, manager, callback, params, true)
{
    Q_UNUSED(shared)
}

MeshTriangulateUndo::~MeshTriangulateUndo() = default;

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
    const int count = mesh->faceCount();
    std::vector<Facetry::FaceHandle> faces;
    faces.reserve(std::size_t(count));
    for (int face = 0; face < count; ++face)
        faces.emplace_back(face);
    SharedPointer<Facetry::CompositeCommand> composite(
        new Facetry::CompositeCommand(std::string()));
    composite->add(asCommand(new Facetry::TriangulateFaceCmd(mesh, faces, "Triangulate Face")));
    composite->add(asCommand(new Facetry::UpdateNormalsCmd(mesh, true, true, "Update Normals")));
    manager->execute(asCommand(composite.ptr()), nullptr);
    if (shared)
        shared->selection.clear();
}

// --- CCSubdivisionUndo ------------------------------------------------------------------------

CCSubdivisionUndo::CCSubdivisionUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : MeshEditorCommandUndo(text, node, manager, callback, params, true)
{
    Q_UNUSED(shared)
}

CCSubdivisionUndo::~CCSubdivisionUndo() = default;

void CCSubdivisionUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(shared)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh)
        return;
    CCSubdivisionTool::Params record;
    VAZevir::ParameterContainer scratch(QStringLiteral("CCSubdivisionUndoParams"), QString());
    CCSubdivisionTool::generateParams(&scratch, &record);
    if (!parameters.isNull())
        scratch.loadState(parameters);
    executeWithProgress(*manager,
        asCommand(new Facetry::CCSubdivideMeshCmd(
            mesh, unsigned(record.numIters), "Catmull-Clark Surface Subdivide")),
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

void BendUndo::redo()
{
    apply(m_meshAfter);
}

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
        QWriteLocker locker(shared.lock());
        data->dirty = true;
    }
    node->sendNotification(LTNodes::NodeSubscriber::ContentChanged);
    if (m_callback)
        m_callback->redrawScene();
}

} // namespace LTOVNodes
