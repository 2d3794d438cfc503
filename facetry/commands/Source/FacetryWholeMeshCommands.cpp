/*
 * Implements two kinds of mesh command. The triangulate, normals and shell commands only supply
 * the operation, run on the mesh their base class hands out, and the base restores the earlier
 * state. The bridge and extend commands do their own undo: they store ids, turn them into handles
 * at the start of each action, skip elements that are no longer live, and collect garbage after
 * their undo edits. Bridging undoes and redoes by trading two sets of faces, while extending is
 * redone by running it again. A shell step can also take over the mesh of the undone step before
 * it.
 */
#include "FacetryWholeMeshCommands.h"

#include "FacetryLog.h"
#include "FacetryMeshBridge.h"
#include "FacetryMeshExtender.h"
#include "FacetryMeshShell.h"
#include "FacetryMeshTriangulator.h"

namespace Facetry {

// --- TriangulateMeshCmd

TriangulateMeshCmd::TriangulateMeshCmd(SharedPointer<Mesh> mesh, const std::string &text)
    : ReplaceMeshCmd(mesh, text)
{ }

TriangulateMeshCmd::~TriangulateMeshCmd() = default;

void TriangulateMeshCmd::doOperation(VAZevir::StatusObserver *observer)
{
    MeshTriangulator().triangulate(destMesh(), observer);
}

// --- UpdateNormalsCmd

UpdateNormalsCmd::UpdateNormalsCmd(
    SharedPointer<Mesh> mesh, bool faceNormals, bool vertexNormals, const std::string &text)
    : ReplaceMeshNormalsCmd(mesh, faceNormals, vertexNormals, text)
    , m_faceNormals(faceNormals)
    , m_vertexNormals(vertexNormals)
{ }

UpdateNormalsCmd::~UpdateNormalsCmd() = default;

// The flags are the same ones the constructor gave the base, so the normals recomputed here are of
// the kinds it recorded.
void UpdateNormalsCmd::doOperation(VAZevir::StatusObserver *)
{
    destMesh()->updateNormals(m_faceNormals, m_vertexNormals);
}

// --- MeshShellCmd

MeshShellCmd::MeshShellCmd(
    SharedPointer<Mesh> mesh, float thickness, const Vec3 &direction, const std::string &text)
    : ReplaceMeshCmd(mesh, text)
    , m_thickness(thickness)
    , m_direction(direction)
{ }

// The tag tells the base not to copy the mesh yet; doOperation fills the stored state. The
// previous step is held only until then.
MeshShellCmd::MeshShellCmd(SharedPointer<Mesh> mesh, float thickness, const Vec3 &direction,
    const std::string &text, SharedPointer<MeshShellCmd> previous)
    : ReplaceMeshCmd(mesh, text, DeferredSnapshot())
    , m_thickness(thickness)
    , m_direction(direction)
    , m_previous(previous)
{ }

MeshShellCmd::~MeshShellCmd() = default;

// There are three ways through. The plain form shells the target without keeping a layout. The
// deferred form first tries to reuse the previous shell, and if that is refused it copies the
// target and shells it afresh.
void MeshShellCmd::doOperation(VAZevir::StatusObserver *)
{
    SharedPointer<Mesh> mesh = destMesh();
    if (!deferredSnapshot() || !reshellPrevious()) {
        // The copy has to come before doShell, which changes the target in place; taken later, it
        // would make undo give back the shell.
        if (deferredSnapshot())
            storedMesh() = mesh.reference();
        // Only a deferred step's stored state is taken together with its shell, so only its
        // layout can be taken over by the next step.
        MeshShell(mesh).doShell(m_thickness, m_direction, deferredSnapshot() ? &m_layout : nullptr);
    }
    // The chain of replaced steps is not kept.
    m_previous = nullptr;
}

bool MeshShellCmd::reshellPrevious()
{
    MeshShellCmd *previous = m_previous.ptr();
    // The previous step is dereferenced only once this has returned a mesh, so the order of the
    // tests in the condition below matters.
    Mesh *shelled = undoneResult(previous);
    Mesh &target = destMesh().reference();
    if (!shelled
        || !MeshShell::reshell(target, *shelled, previous->m_layout, m_thickness, m_direction))
        return false;
    // The rewritten shell goes into the target, whose source becomes this step's stored state.
    storedMesh().swap(*shelled);
    // With source S in the target, shell P in the previous step and an empty mesh E stored here,
    // the first swap stores P here and leaves E in the previous step. This one puts P in the
    // target and S in the store, without copying a mesh.
    target.swap(storedMesh());
    m_layout = std::move(previous->m_layout);
    // A moved-from object need not be empty, so the old layout is reset explicitly.
    previous->m_layout = MeshShellLayout();
    // previous now holds an empty mesh: an undo or redo of it would swap that into the target.
    takeOver(*previous);
    return true;
}

// --- element checks

namespace {

// The range test stands before the status lookup because a handle can be valid in itself and still
// lie beyond the end of this mesh, for instance index 12 in a mesh of 10 faces.
bool isLiveFace(const Mesh &mesh, const FaceHandle &face)
{
    return face.isValid() && face.idx() < mesh.faceCount() && !mesh.faceStatus(face).deleted();
}

bool isLiveVertex(const Mesh &mesh, const VertexHandle &vertex)
{
    return vertex.isValid() && vertex.idx() < mesh.vertexCount()
        && !mesh.vertexStatus(vertex).deleted();
}

bool isLiveEdge(const Mesh &mesh, const EdgeHandle &edge)
{
    return edge.isValid() && edge.idx() < mesh.edgeCount() && !mesh.edgeStatus(edge).deleted();
}

// The live faces named by the ids, in id order; ids that name nothing live are skipped.
std::vector<FaceHandle> liveFaces(const Mesh &mesh, const std::vector<FaceDynHandle> &ids)
{
    // The result can be shorter than the list of ids, so its positions must not be used to index
    // lists parallel to the ids.
    std::vector<FaceHandle> found;
    mesh.getFaceHandles(ids, found);
    std::vector<FaceHandle> live;
    for (const FaceHandle &face : found) {
        if (isLiveFace(mesh, face))
            live.push_back(face);
    }
    return live;
}

} // namespace

// --- MeshBridgeCmd

MeshBridgeCmd::MeshBridgeCmd(
    SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
{
    // Without a mesh the lists stay empty, and execute, undo and redo return without doing
    // anything.
    if (!m_mesh)
        return;
    const Mesh &target = m_mesh.reference();
    std::vector<FaceHandle> given;
    for (const FaceHandle &face : faces) {
        if (isLiveFace(target, face))
            given.push_back(face);
    }
    // The five lists are filled in one loop and stay parallel; swapFaces indexes them together.
    for (const FaceHandle &face : given) {
        m_storedFaces.push_back(target.dynamicFace(face));
        m_storedFaceStates.push_back(target.faceState(face));
        m_storedTextureIds.push_back(target.textureId(face.idx()));
        m_storedMaterialIds.push_back(target.materialId(face.idx()));
        m_storedCornerUVs.push_back(MeshRecords::cornerTexCoords(target, face));
    }
    for (const FaceHandle &face : given)
        m_bridgedFaces.push_back(target.faceDynHandle(face));
}

MeshBridgeCmd::~MeshBridgeCmd() = default;

void MeshBridgeCmd::execute(VAZevir::StatusObserver *)
{
    if (!m_mesh)
        return;
    const std::vector<FaceHandle> faces = liveFaces(m_mesh.reference(), m_bridgedFaces);
    // The faces were recorded at construction, but their edges are recorded now, just before the
    // bridge can remove them. A repeated execute starts this list afresh.
    m_storedEdges.clear();
    for (const FaceHandle &face : faces)
        MeshRecords::appendFaceEdges(m_mesh.reference(), face, m_storedEdges);

    MeshBridge bridge(m_mesh);
    bridge.bridge(faces);
    m_currentFaces = bridge.getUndoInfo();
    // A bridge that created no face leaves the given faces in the mesh (it puts them back).
    m_bridged = !m_currentFaces.empty();
}

// Serves both directions. After execute the stored set holds given faces A and B and the current
// set names the bridge faces; one call puts A and B in the mesh and stores the bridge faces, and
// the next reverses that. Calls must therefore alternate between undo and redo.
void MeshBridgeCmd::swapFaces()
{
    Mesh &mesh = m_mesh.reference();
    std::vector<FaceT<VertexHandle>> storedCorners;
    mesh.convertDynamicFaces(m_storedFaces, storedCorners);

    const std::vector<FaceHandle> current = liveFaces(mesh, m_currentFaces);
    std::vector<FaceT<VertexDynHandle>> removedFaces;
    std::vector<FaceState> removedStates;
    std::vector<int> removedTextureIds;
    std::vector<int> removedMaterialIds;
    std::vector<std::vector<Vec3>> removedCornerUVs;
    std::vector<MeshRecords::EdgeRecord> removedEdges;
    // Everything is read before the first face is deleted, because deleting one face can take away
    // edges that a later one still has to report.
    for (const FaceHandle &face : current) {
        removedFaces.push_back(mesh.dynamicFace(face));
        removedStates.push_back(mesh.faceState(face));
        removedTextureIds.push_back(mesh.textureId(face.idx()));
        removedMaterialIds.push_back(mesh.materialId(face.idx()));
        removedCornerUVs.push_back(MeshRecords::cornerTexCoords(mesh, face));
        MeshRecords::appendFaceEdges(mesh, face, removedEdges);
    }
    for (const FaceHandle &face : current)
        mesh.deleteFace(face, false);

    m_currentFaces.clear();
    for (size_t i = 0; i < storedCorners.size(); ++i) {
        const FaceHandle face
            = MeshRecords::restoreFace(mesh, storedCorners[i], m_storedFaceStates[i],
                m_storedTextureIds[i], m_storedMaterialIds[i], m_storedCornerUVs[i]);
        // Ids are noted instead of handles because the collection at the end renumbers faces. A
        // face that could not be restored has no id to note.
        if (face.isValid())
            m_currentFaces.push_back(mesh.faceDynHandle(face));
    }
    // The edges exist again only once their faces are back, so their data is written after the
    // loop.
    MeshRecords::restoreEdges(mesh, m_storedEdges);

    // All six lists trade places together; leaving one out would pair faces with the data of the
    // other set.
    m_storedFaces.swap(removedFaces);
    m_storedFaceStates.swap(removedStates);
    m_storedTextureIds.swap(removedTextureIds);
    m_storedMaterialIds.swap(removedMaterialIds);
    m_storedCornerUVs.swap(removedCornerUVs);
    m_storedEdges.swap(removedEdges);
    mesh.collectGarbage();
}

// The flag matters as well as the mesh: after a bridge that created nothing, the given faces are
// still in place, and a swap would add them a second time.
void MeshBridgeCmd::undo(VAZevir::StatusObserver *)
{
    if (m_mesh && m_bridged)
        swapFaces();
}

void MeshBridgeCmd::redo(VAZevir::StatusObserver *)
{
    if (m_mesh && m_bridged)
        swapFaces();
}

bool MeshBridgeCmd::isUndoAble() const
{
    return true;
}

void MeshBridgeCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_mesh = mesh;
}

// --- ExtendCmd

ExtendCmd::ExtendCmd(SharedPointer<Mesh> mesh, const std::vector<EdgeHandle> &edges,
    const Vec3 &direction, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_direction(direction)
{
    if (!m_mesh)
        return;
    // Edges are kept by id, so execute and redo can find them again after the mesh has been
    // renumbered.
    for (const EdgeHandle &edge : edges) {
        if (isLiveEdge(m_mesh.reference(), edge))
            m_edges.push_back(m_mesh->edgeDynHandle(edge));
    }
}

ExtendCmd::~ExtendCmd() = default;

void ExtendCmd::execute(VAZevir::StatusObserver *)
{
    if (!m_mesh)
        return;
    std::vector<EdgeHandle> found;
    m_mesh->getEdgeHandles(m_edges, found);
    std::vector<EdgeHandle> edges;
    for (const EdgeHandle &edge : found) {
        if (isLiveEdge(m_mesh.reference(), edge))
            edges.push_back(edge);
    }

    MeshExtender extender(m_mesh);
    extender.extend(edges, m_direction);
    // The third output is needed for the call but not kept, as undo works from the created faces
    // and vertices alone.
    std::vector<VertexState> removed;
    extender.getUndoInfo(m_createdFaces, m_createdVertices, removed);
}

void ExtendCmd::undo(VAZevir::StatusObserver *)
{
    if (!m_mesh)
        return;
    Mesh &mesh = m_mesh.reference();
    // Every id is looked up before anything is deleted: deleting a vertex also deletes its faces.
    const std::vector<FaceHandle> faces = liveFaces(mesh, m_createdFaces);
    std::vector<VertexHandle> vertices;
    mesh.getVertexHandles(m_createdVertices, vertices);
    std::vector<EdgeHandle> edges;
    mesh.getEdgeHandles(m_edges, edges);

    // Faces go first, with their vertices left in place; the created vertices follow, each checked
    // again in case it is already gone.
    for (const FaceHandle &face : faces)
        mesh.deleteFace(face, false);
    for (const VertexHandle &vertex : vertices) {
        if (isLiveVertex(mesh, vertex))
            mesh.deleteVertex(vertex, false);
    }

    // This clears the selection of every edge in the mesh, so edges selected since execute lose it
    // too.
    mesh.setEdgesSelection(false);
    for (const EdgeHandle &edge : edges) {
        // The handles were looked up before the deletions, so an edge may have disappeared with
        // its faces in the meantime.
        if (!isLiveEdge(mesh, edge))
            continue;
        // The status is read, changed and written back so that the edge's other flags survive.
        StatusInfo status = mesh.edgeStatus(edge);
        status.setSelected(true);
        mesh.setEdgeStatus(edge, status);
    }
    mesh.collectGarbage();
}

// The given edges are looked up again by id, and the lists of created elements are refilled, so
// the next undo removes the new faces and vertices.
void ExtendCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool ExtendCmd::isUndoAble() const
{
    return true;
}

void ExtendCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_mesh = mesh;
}

} // namespace Facetry
