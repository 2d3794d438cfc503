// The one-shot element edits of the vertex, edge and face work modes and the face extrusion
// (declared in lton_mesh_editor_undo.h). Each first run reads the node's selection, keeps the
// indices that name an element of the mesh as it is now, builds its geometry command from them and
// runs it once through the command manager; later runs are the base's.

#include "lton_elementoperationtools.h"
#include "lton_extrudeface_tool.h"
#include "lton_mesh_editor_undo.h"
#include "lton_mesh_editor_undo_steps.h"

#include "meshedit.h"

#include "FacetryAttributeCommands.h"
#include "FacetryElementCommands.h"
#include "FacetryExtrusionCommands.h"
#include "FacetryMeshImpl.h"
#include "FacetryTriangulateCmd.h"

#include <algorithm>
#include <vector>

namespace LTOVNodes {

namespace {

using Facetry::SharedPointer;
using MeshEditUndo::asCommand;
using MeshEditUndo::faceHandles;
using MeshEditUndo::validIndices;

// Runs one composite with an empty text that holds the command makeCommand gives for each index,
// in index order.
template<typename MakeCommand>
void executeEach(
    Facetry::CommandManager &manager, const std::vector<int> &indices, MakeCommand makeCommand)
{
    // The whole set goes to the manager as one step. The base remembers a single command after the
    // first run, so with one execute per index it would keep just the last one, and undoing the
    // entry would leave the others applied.
    SharedPointer<Facetry::CompositeCommand> composite(
        new Facetry::CompositeCommand(std::string()));
    // The commands are all built before the first of them runs, so makeCommand sees the mesh as it
    // was when the selection was read.
    for (int index : indices)
        composite->add(makeCommand(index));
    manager.execute(asCommand(composite.ptr()), nullptr);
}

// One face to be added again in place of an old one: its corners, the coordinate of each corner
// in the old face, and the old face's ids.
struct RebuiltFace
{
    // The two lists run in parallel: coordinates[k] belongs to corners[k], so code that skips a
    // corner has to skip its coordinate as well.
    std::vector<Facetry::VertexHandle> corners;
    std::vector<Facetry::Vec3> coordinates;
    // The starting ids are the ones FaceCreateUndo passes for a new face; both builders overwrite
    // them with those of the old face.
    int textureId = -1;
    int materialId = 0;
};

// The command receives a pointer to the coordinates held in face. Both callers keep their
// RebuiltFace objects alive until the manager has run the composite.
SharedPointer<Facetry::Command> addRebuiltFace(
    const SharedPointer<Facetry::Mesh> &mesh, const RebuiltFace &face)
{
    return asCommand(new Facetry::AddFaceCmd(
        mesh, face.corners, false, "Add Face", &face.coordinates, face.textureId, face.materialId));
}

// The corners of the old face from index first to index last (both included), walking on in the
// face's own order.
RebuiltFace cornerRun(const Facetry::Mesh &mesh, int face,
    const Facetry::FaceT<Facetry::VertexHandle> &corners, int first, int last)
{
    // Must be called while the old face is still in the mesh, because its ids and corner
    // coordinates are read here, before the composite deletes it.
    RebuiltFace run;
    run.textureId = mesh.textureId(face);
    run.materialId = mesh.materialId(face);
    const int count = corners.vertexCount();
    // The run may wrap past the end of the face, so the exit test sits after the push instead of
    // in the loop head. With 5 corners, first 3 and last 1 it takes 3, 4, 0, 1. Both indices must
    // lie in 0 to count - 1, otherwise k never meets last and the loop does not end.
    for (int k = first;; k = (k + 1) % count) {
        run.corners.push_back(corners.v(k));
        // A coordinate belongs to a vertex within one face, so it is looked up by both; the same
        // vertex can have another coordinate in the face next door.
        run.coordinates.push_back(mesh.vertexTexCoord(corners.v(k).idx(), face));
        if (k == last)
            break;
    }
    return run;
}

} // namespace

// --- VertexDeleteUndo -------------------------------------------------------------------------

void VertexDeleteUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    // Returning here leaves the manager as it was, so the base records no step and later undo and
    // redo of this entry never move the manager.
    if (!manager || !mesh || !shared)
        return;
    // With no valid index left the composite is not built at all; an empty one would still be
    // handed to the manager.
    const std::vector<int> vertices = validIndices(shared->selection.vertices, mesh->vertexCount());
    if (!vertices.empty()) {
        executeEach(*manager, vertices, [&mesh](int vertex) {
            return asCommand(
                new Facetry::DeleteVertexCmd(mesh, Facetry::VertexHandle(vertex), "Delete Vertex"));
        });
    }
    // Done even when nothing was deleted. The old indices may name other vertices, or none, after
    // the run, and the base's refresh renews the stored positions from this selection right
    // afterwards.
    shared->selection.clear();
}

// --- WeldUndo ---------------------------------------------------------------------------------

WeldUndo::WeldUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : MeshEditorToolUndo(text, node, manager, shared, callback, params)
    , m_weldToAverage(params ? params->getIntParam(QStringLiteral("weldToAverage"), 0) : 0)
{ }

WeldUndo::~WeldUndo() = default;

void WeldUndo::addFaces(const Facetry::MeshKernel &kernel, int vertex, QList<int> &faces)
{
    // The list is shared by the calls for all selected vertices, so a face with two selected
    // corners is met twice but listed once, and is therefore deleted and rebuilt once. A vertex
    // without faces adds nothing.
    for (auto face = kernel.cvf_iter(OpenMesh::VertexHandle(vertex)); face.is_valid(); ++face)
        LTTracer::add_unique_valid(faces, face->idx());
}

void WeldUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh || !shared)
        return;
    // Taken before anything is added, because it serves as the bound of the valid indices, the
    // size of the flag table and the index of the new vertex.
    const int vertexCount = mesh->vertexCount();
    const std::vector<int> vertices = validIndices(shared->selection.vertices, vertexCount);
    // No step is built, but the selection is emptied all the same, so indices outside the mesh do
    // not linger in it.
    if (vertices.empty()) {
        shared->selection.clear();
        return;
    }

    const Facetry::MeshKernel &kernel = mesh->getMeshData().data();
    // One flag per vertex, so the corner test in the rebuild loop is a plain lookup instead of a
    // search through the selection.
    std::vector<char> selected(std::size_t(vertexCount), 0);
    float sum[3] = {0.0f, 0.0f, 0.0f};
    QList<int> faces;
    // The ids are turned back into handles further down, still before the composite runs.
    std::vector<Facetry::VertexDynHandle> ids;
    ids.reserve(vertices.size());
    // One pass gathers what the weld needs from the unchanged mesh: the position sum, the faces to
    // rebuild, the vertex ids and the flags.
    for (int vertex : vertices) {
        const Facetry::Vec3 position = mesh->vertex(vertex);
        for (int axis = 0; axis < 3; ++axis)
            sum[axis] += position[axis];
        addFaces(kernel, vertex, faces);
        ids.push_back(mesh->vertexDynHandle(Facetry::VertexHandle(vertex)));
        selected[std::size_t(vertex)] = 1;
    }
    // At least 1, since an empty list has returned above, so the division is defined. For
    // positions (0,0,0), (2,0,0) and (4,3,0) the sum is (6,3,0) and the mean (2,1,0); without
    // averaging the target is the last one, (4,3,0).
    const float count = float(vertices.size());
    const Facetry::Vec3 target = m_weldToAverage != 0
        ? Facetry::Vec3(sum[0] / count, sum[1] / count, sum[2] / count)
        : mesh->vertex(vertices.back());
    // The index the kernel gives the next vertex; deleting faces below keeps every vertex, so it
    // stays right when the faces are added.
    const Facetry::VertexHandle welded(vertexCount);

    std::vector<RebuiltFace> rebuilt;
    // For example, in a mesh of 10 vertices with 1 and 2 selected, the quad 0, 1, 2, 3 becomes 0,
    // 10, 3 with the coordinates of 0, 1 and 3. The triangle 1, 2, 5 shrinks to 10, 5 and is not
    // added again.
    for (int face : faces) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(face);
        RebuiltFace next;
        next.textureId = mesh->textureId(face);
        next.materialId = mesh->materialId(face);
        bool replaced = false;
        for (int k = 0; k < corners.vertexCount(); ++k) {
            const Facetry::VertexHandle corner = corners.v(k);
            if (selected[std::size_t(corner.idx())]) {
                // Skips the coordinate below along with the corner, which keeps the two lists the
                // same length. Without it the new vertex would appear twice in one face.
                if (replaced)
                    continue;
                replaced = true;
                next.corners.push_back(welded);
            } else {
                next.corners.push_back(corner);
            }
            // Asked with the old corner, not with welded, which is not in the mesh yet and has no
            // coordinate in this face.
            next.coordinates.push_back(mesh->vertexTexCoord(corner.idx(), face));
        }
        // A face dropped here is still in faces, so it is deleted without a replacement.
        if (next.corners.size() >= 3)
            rebuilt.push_back(std::move(next));
    }

    // An id that no longer resolves gives an invalid handle, which the loop at the end passes
    // over.
    std::vector<Facetry::VertexHandle> doomed;
    mesh->getVertexHandles(ids, doomed);

    SharedPointer<Facetry::CompositeCommand> composite(
        new Facetry::CompositeCommand(std::string()));
    // The order in the composite matters. The new vertex comes first, while the vertex count still
    // equals its expected index. The old faces go before the new ones arrive, because a halfedge
    // mesh takes only one face on each side of an edge. The selected vertices go last, when no
    // face uses them any more and deleting them takes no face along.
    composite->add(asCommand(new Facetry::AddVertexCmd(mesh, target, "Add Vertex")));
    // Selected vertices without faces need no face command; the composite then just adds the new
    // vertex and deletes the old ones.
    if (!faces.isEmpty()) {
        // The false keeps the vertices. Unselected corners must survive for the rebuilt faces,
        // even where they lose their last face for a moment, and removing vertices here could
        // shift the index that welded stands for.
        composite->add(asCommand(new Facetry::DeleteFaceCmd(mesh,
            faceHandles(std::vector<int>(faces.begin(), faces.end())), false, "Delete Face")));
    }
    for (const RebuiltFace &face : rebuilt)
        composite->add(addRebuiltFace(mesh, face));
    for (const Facetry::VertexHandle &vertex : doomed) {
        if (vertex.isValid())
            composite->add(asCommand(new Facetry::DeleteVertexCmd(mesh, vertex, "Delete Vertex")));
    }
    manager->execute(asCommand(composite.ptr()), nullptr);
    shared->selection.clear();
    mesh->updateNormals(true, true);
}

// --- VertexConnectionUndo ---------------------------------------------------------------------

void VertexConnectionUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh || !shared)
        return;
    // Just the first two valid vertices count; further ones are ignored. With fewer than two no
    // step is added and the selection stays.
    const std::vector<int> vertices = validIndices(shared->selection.vertices, mesh->vertexCount());
    if (vertices.size() < 2)
        return;
    const Facetry::VertexHandle a(vertices[0]);
    const Facetry::VertexHandle b(vertices[1]);

    // An edge between a and b cannot be added a second time. This also rules out triangles, whose
    // corners are all joined to one another, and it means that both parts of the split get at
    // least three corners.
    std::vector<Facetry::VertexHandle> neighbours;
    mesh->verticesForVertex(a, neighbours);
    for (const Facetry::VertexHandle &neighbour : neighbours) {
        if (neighbour == b)
            return;
    }

    std::vector<Facetry::FaceHandle> facesOfA;
    std::vector<Facetry::FaceHandle> facesOfB;
    mesh->facesForVertex(a, facesOfA);
    mesh->facesForVertex(b, facesOfB);
    Facetry::FaceHandle common;
    // When a and b share several faces, the first one in the order around a is split and the
    // others stay as they are.
    for (const Facetry::FaceHandle &face : facesOfA) {
        if (std::find(facesOfB.begin(), facesOfB.end(), face) != facesOfB.end()) {
            common = face;
            break;
        }
    }
    if (!common.isValid())
        return;

    const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(common);
    // Positions within the face, not vertex indices. If a and b were the same vertex, atB would
    // stay -1 and nothing would be built.
    int atA = -1;
    int atB = -1;
    for (int k = 0; k < corners.vertexCount(); ++k) {
        if (corners.v(k) == a)
            atA = k;
        else if (corners.v(k) == b)
            atB = k;
    }
    if (atA < 0 || atB < 0)
        return;
    // For a quad 7, 8, 9, 10 with a = 7 and b = 9 the positions are 0 and 2, which gives 7, 8, 9
    // and 9, 10, 7. Both parts keep the old winding and run along the new edge in opposite
    // directions, as two neighbouring faces must.
    const RebuiltFace first = cornerRun(*mesh, common.idx(), corners, atA, atB);
    const RebuiltFace second = cornerRun(*mesh, common.idx(), corners, atB, atA);

    SharedPointer<Facetry::CompositeCommand> composite(
        new Facetry::CompositeCommand(std::string()));
    // First in the composite, so that the old face has left its edges before the two parts take
    // them. The false keeps the corners, which both parts need.
    composite->add(asCommand(new Facetry::DeleteFaceCmd(mesh, {common}, false, "Delete Face")));
    composite->add(addRebuiltFace(mesh, first));
    composite->add(addRebuiltFace(mesh, second));
    manager->execute(asCommand(composite.ptr()), nullptr);
}

// --- FaceCreateUndo ---------------------------------------------------------------------------

void FaceCreateUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh || !shared)
        return;
    const std::vector<int> vertices = validIndices(shared->selection.vertices, mesh->vertexCount());
    // A face needs three corners; fewer valid ones make no attempt.
    if (vertices.size() < 3)
        return;

    // The faces that hold every selected vertex so far.
    std::vector<Facetry::FaceHandle> common;
    std::vector<Facetry::FaceHandle> around;
    mesh->facesForVertex(Facetry::VertexHandle(vertices.front()), common);
    // Narrows the list to the faces shared with one more vertex and stops early once it is empty.
    // With faces {4, 5}, {5, 6} and {5} around three vertices, common goes from {4, 5} to {5} and
    // stays there, so nothing is created.
    for (std::size_t k = 1; k < vertices.size() && !common.empty(); ++k) {
        // Emptied before the call, so that it holds the faces of this vertex alone.
        around.clear();
        mesh->facesForVertex(Facetry::VertexHandle(vertices[k]), around);
        std::vector<Facetry::FaceHandle> kept;
        for (const Facetry::FaceHandle &face : around) {
            if (std::find(common.begin(), common.end(), face) != common.end())
                kept.push_back(face);
        }
        common.swap(kept);
    }
    // The face found may have more corners than were selected: three corners of an existing quad
    // also end here, and no triangle is laid over it.
    if (!common.empty())
        return;

    // The selection order is passed on unchanged, because it decides which way the face looks;
    // picking the same vertices the other way round gives the opposite side.
    std::vector<Facetry::VertexHandle> corners;
    corners.reserve(vertices.size());
    for (int vertex : vertices)
        corners.emplace_back(vertex);
    // The corners were there before the face: its undo leaves them, so the mesh comes back as it
    // was and earlier entries still find those vertices.
    manager->execute(
        asCommand(new Facetry::AddFaceCmd(mesh, corners, false, "Add Face", nullptr, -1, 0)),
        nullptr);
    shared->selection.clear();
}

// --- EdgeDeleteUndo ---------------------------------------------------------------------------

void EdgeDeleteUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh || !shared)
        return;
    // Checked against the edge count, as the edge list of the selection holds edge indices and not
    // vertex pairs.
    const std::vector<int> edges = validIndices(shared->selection.edges, mesh->edgeCount());
    if (!edges.empty()) {
        executeEach(*manager, edges, [&mesh](int edge) {
            return asCommand(
                new Facetry::DeleteEdgeCmd(mesh, Facetry::EdgeHandle(edge), true, "Delete Edge"));
        });
    }
    // The edge indices were read before the deletion and may name other edges, or none, after it.
    shared->selection.clear();
}

// --- SwitchSharpnessUndo ----------------------------------------------------------------------

void SwitchSharpnessUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh || !shared)
        return;
    const std::vector<int> edges = validIndices(shared->selection.edges, mesh->edgeCount());
    // The first edge decides the new value, so there has to be one.
    if (edges.empty())
        return;
    // A mesh without crease data has only smooth edges (asked first: reading the flag of such a
    // mesh writes a warning).
    const bool sharp = !(mesh->hasEdgeSharpnessParameter() && mesh->edgeSharpness(edges.front()));
    // The flag is worked out once, before the composite runs, and is the same for the whole
    // selection. Edges that are sharp, smooth and sharp all become smooth; they are not flipped
    // one by one. No element is added or removed, so the selection can stay.
    executeEach(*manager, edges, [&mesh, sharp](int edge) {
        return asCommand(new Facetry::SetEdgeSharpnessCmd(
            mesh, Facetry::EdgeHandle(edge), sharp, "Set Edge Sharpness"));
    });
}

// --- FaceRemeshUndo ---------------------------------------------------------------------------

void FaceRemeshUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh || !shared)
        return;

    const RestoredToolParams<FaceRemeshTool::Params> record(QStringLiteral("FaceRemeshUndoParams"),
        parameters, [](VAZevir::IParameterContainer *container, FaceRemeshTool::Params *values) {
            // The true includes the merge switch among the restored parameters, which is where
            // needMerge below gets its value.
            FaceRemeshTool::generateParams(container, values, true);
        });

    const std::vector<int> faces = validIndices(shared->selection.faces, mesh->faceCount());
    if (!faces.empty()) {
        const bool merge = record.values.needMerge != 0;
        MeshEditUndo::executeWithProgress(*manager,
            asCommand(new Facetry::MeshOptimizeLocalCmd(mesh, faceHandles(faces),
                MeshEditUndo::remeshingParams(record.values), merge, "Local Remeshing")),
            callback, text());
    }
    // The remesh replaces the selected faces, so their ids cannot be relied on afterwards. Cleared
    // too when no valid face was left.
    shared->selection.clear();
}

// --- ExtrudeFaceUndo --------------------------------------------------------------------------

void ExtrudeFaceUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh || !shared)
        return;

    const RestoredToolParams<ExtrudeFaceTool::Params> restored(
        QStringLiteral("ExtrudeFaceUndoParams"), parameters, &ExtrudeFaceTool::generateParams);
    const ExtrudeFaceTool::Params &record = restored.values;

    const std::vector<int> faces = validIndices(shared->selection.faces, mesh->faceCount());
    // Leaves before any mark is touched, so the marks and the selection stay as they were.
    if (faces.empty())
        return;
    // Only the selected faces carry the mark; the extrusion hands it on to their caps.
    mesh->setFacesSelection(false);
    // Clearing the old marks first matters: a face still marked from before would be taken for a
    // cap after the run.
    for (int face : faces)
        mesh->setFaceStatus(face, Facetry::StatusInfo(Facetry::StatusInfo::Selected));

    SharedPointer<Facetry::CompositeCommand> composite(new Facetry::CompositeCommand(""));
    const std::vector<Facetry::FaceHandle> handles = faceHandles(faces);
    // For three selected faces this gives three extrusions, each over a single face, against one
    // extrusion over the three together. Either way the manager gets one composite, so the entry
    // stays one step.
    if (record.isolated != 0) {
        for (const Facetry::FaceHandle &face : handles) {
            composite->add(asCommand(new Facetry::MeshExtrudeCmd(
                mesh, {face}, record.extrusion, record.bevel, "Polygonal Extrusion")));
        }
    } else {
        composite->add(asCommand(new Facetry::MeshExtrudeCmd(
            mesh, handles, record.extrusion, record.bevel, "Polygonal Extrusion")));
    }
    manager->execute(asCommand(composite.ptr()), nullptr);

    shared->selection.clear();
    // The caps are found through the marks, as their ids are not known before the run.
    std::vector<Facetry::FaceHandle> caps;
    mesh->getSelectedFaces(caps, true);
    QList<int> capIds;
    capIds.reserve(int(caps.size()));
    for (const Facetry::FaceHandle &cap : caps) {
        // Faces marked as deleted can still be present in the mesh until it is compacted, so they
        // are kept out of the new selection.
        if (!mesh->faceStatus(cap).deleted())
            capIds.append(cap.idx());
    }
    // Works on the shared selection itself, which was emptied above, so the caps become the face
    // selection. The base's refresh then stores their start positions for the next interactive
    // edit.
    LTTracer::MeshEdit edit(node, &shared->selection);
    edit.select(capIds);
    // The marks were needed just to carry the selection through the extrusion and are not left on
    // the mesh.
    mesh->setFacesSelection(false);
}

// --- FaceDeleteUndo ---------------------------------------------------------------------------

void FaceDeleteUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh || !shared)
        return;
    const std::vector<int> faces = validIndices(shared->selection.faces, mesh->faceCount());
    // One command takes the whole list, so no composite is needed. Unlike in WeldUndo and
    // VertexConnectionUndo, the true lets vertices go that are left without a face, since nothing
    // is put back in their place.
    if (!faces.empty())
        manager->execute(
            asCommand(new Facetry::DeleteFaceCmd(mesh, faceHandles(faces), true, "Delete Face")),
            nullptr);
    // The face ids belong to the mesh before the deletion, so they are dropped whether or not a
    // command ran.
    shared->selection.clear();
}

// --- FaceTriangulateUndo ----------------------------------------------------------------------

void FaceTriangulateUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh || !shared)
        return;
    const std::vector<int> faces = validIndices(shared->selection.faces, mesh->faceCount());
    // With no valid face the manager is left alone and the entry has no step.
    if (!faces.empty())
        manager->execute(asCommand(new Facetry::TriangulateFaceCmd(
                             mesh, faceHandles(faces), "Triangulate Face")),
            nullptr);
    // A face that was split no longer matches its old id, so the ids are dropped and the new
    // triangles are not selected.
    shared->selection.clear();
}

} // namespace LTOVNodes
