/*
 * Adds and deletes vertices, edges and faces of a mesh so that each edit can be undone and redone.
 * Plain handles are indices that compacting the mesh can change, so the commands keep dynamic
 * handles and state snapshots and look the elements up again in each action. Deleting follows one
 * order: record, delete, then compact with collectGarbage. Restoring goes the other way up,
 * vertices first, then the faces that need them as corners, then the states of the edges that
 * exist only once the faces are back. The face records are parallel vectors in which index i means
 * the same face throughout.
 */
#include "FacetryElementCommands.h"

#include "FacetryMeshImpl.h"
#include "FacetryMeshRecords.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Facetry {

using namespace MeshRecords;

namespace {

// Whether the handle names a live vertex of the mesh.
bool isLiveVertex(const Mesh &mesh, const VertexHandle &vertex)
{
    // The range test comes before the status is read, because the status is looked up by index.
    return vertex.isValid() && vertex.idx() < mesh.vertexCount()
        && !mesh.vertexStatus(vertex).deleted();
}

bool isLiveFace(const Mesh &mesh, const FaceHandle &face)
{
    return face.isValid() && face.idx() < mesh.faceCount() && !mesh.faceStatus(face).deleted();
}

// The vertices among `candidates` (each once, in order) that are left without faces.
std::vector<VertexHandle> verticesWithoutFaces(
    const Mesh &mesh, const std::vector<VertexHandle> &candidates)
{
    std::vector<VertexHandle> result;
    std::set<int> seen;
    for (const VertexHandle &vertex : candidates) {
        // Neighbouring faces name their shared corners more than once: two triangles with a common
        // edge give six candidates for four vertices. The set lets each through once, so that no
        // vertex is recorded or deleted twice.
        if (seen.insert(vertex.idx()).second && hasNoFace(mesh, vertex))
            result.push_back(vertex);
    }
    return result;
}

// Deletes the vertices among `corners` that deleted faces left without faces, recording their
// snapshots in `removed` first. Other isolated vertices of the mesh are the user's and stay.
void deleteOrphanedCorners(
    Mesh &mesh, const std::vector<VertexHandle> &corners, std::vector<VertexState> &removed)
{
    // Starting from an empty list makes the records describe this call only, so a command that is
    // undone repeatedly does not pile up snapshots.
    removed.clear();
    const std::vector<VertexHandle> isolated = verticesWithoutFaces(mesh, corners);
    for (const VertexHandle &vertex : isolated)
        removed.push_back(mesh.vertexState(vertex));
    for (const VertexHandle &vertex : isolated)
        mesh.deleteVertex(vertex, false);
}

std::vector<VertexHandle> cornerList(const FaceT<VertexHandle> &face)
{
    std::vector<VertexHandle> corners;
    for (int i = 0; i < face.vertexCount(); ++i)
        corners.push_back(face.v(i));
    return corners;
}

// Unit sum of the corners' vertex normals; the face's own geometric normal where that sum has no
// direction (zero, or not finite).
Vec3 addedFaceNormal(
    const Mesh &mesh, const std::vector<VertexHandle> &corners, const FaceHandle &face)
{
    // Corner normals (0,0,1), (0,0,1) and (0,1,0) sum to (0,1,2) with length about 2.236, which
    // gives about (0, 0.447, 0.894). Two opposite normals alone cancel to length 0 and lead to the
    // geometric normal, which is why the face must already be in the mesh when this is called.
    Vec3 sum(0.0f, 0.0f, 0.0f);
    for (const VertexHandle &vertex : corners)
        sum += mesh.vertexNormal(vertex);
    const float length = sum.length();
    if (length > 0.0f && std::isfinite(length)) {
        const Vec3 normal = sum / length;
        if (std::isfinite(normal[0]) && std::isfinite(normal[1]) && std::isfinite(normal[2]))
            return normal;
    }
    const MeshKernel &kernel = mesh.getMeshData();
    return cvt(kernel.calc_face_normal(cvt(face)));
}

} // namespace

// --- AddVertexCmd

AddVertexCmd::AddVertexCmd(SharedPointer<Mesh> mesh, const Vec3 &position, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_position(position)
{ }

AddVertexCmd::~AddVertexCmd() = default;

void AddVertexCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    const VertexHandle vertex = mesh.addVertex(m_position);
    // The dynamic handle and the snapshot are taken from the vertex once it is in the mesh, since
    // redo creates a new vertex and gives it this state.
    m_vertex = mesh.vertexDynHandle(vertex);
    m_state = mesh.vertexState(vertex);
}

void AddVertexCmd::undo(VAZevir::StatusObserver *)
{
    if (!m_vertex.isValid())
        return;
    Mesh &mesh = m_mesh.reference();
    const VertexHandle vertex = mesh.getVertexHandle(m_vertex);
    if (!vertex.isValid())
        return;
    // Only this command's vertex goes: other vertices without faces belong to the user.
    mesh.deleteVertex(vertex, false);
    mesh.collectGarbage();
}

void AddVertexCmd::redo(VAZevir::StatusObserver *)
{
    if (!m_vertex.isValid())
        return;
    Mesh &mesh = m_mesh.reference();
    const VertexHandle vertex = mesh.addVertex(m_position);
    // m_vertex is not renewed here, so the next undo relies on the restored state to make that
    // handle find the new vertex.
    mesh.setVertexState(vertex, m_state);
}

bool AddVertexCmd::isUndoAble() const
{
    return true;
}

void AddVertexCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_mesh = mesh;
}

// --- AddFaceCmd

AddFaceCmd::AddFaceCmd(SharedPointer<Mesh> mesh, const std::vector<VertexHandle> &vertices,
    bool deleteIsolatedVertices, const std::string &text, const std::vector<Vec3> *cornerUVs,
    int textureId, int materialId)
    : Command(text)
    , m_mesh(mesh)
    , m_vertices(vertices)
    , m_deleteIsolatedVertices(deleteIsolatedVertices)
    , m_textureId(textureId)
    , m_materialId(materialId)
{
    // The coordinates are copied, so the caller's vector need not outlive the constructor. A null
    // pointer leaves the list empty, and execute then adds the face without UVs.
    if (cornerUVs)
        m_cornerUVs = *cornerUVs;
}

AddFaceCmd::~AddFaceCmd() = default;

void AddFaceCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    // All corners are checked before anything is added, so one dead or out-of-range handle leaves
    // the mesh unchanged and m_face unset, which turns undo and redo into no-ops.
    for (const VertexHandle &vertex : m_vertices) {
        if (!isLiveVertex(mesh, vertex))
            return;
    }

    const FaceHandle face = mesh.addFace(m_vertices);
    if (!face.isValid())
        return;

    // The normal goes in before faceState is taken, so that the snapshot shows the face with its
    // final normal. Texture and material ids are kept in members of their own and handed to
    // restoreFace separately.
    mesh.setFaceNormal(face, addedFaceNormal(mesh, m_vertices, face));
    m_face = mesh.faceDynHandle(face);
    m_faceCorners = mesh.dynamicFace(face);
    m_faceState = mesh.faceState(face);
    mesh.setTextureId(face.idx(), m_textureId);
    mesh.setMaterialId(face.idx(), m_materialId);

    // UVs are used only when there is exactly one per corner; with any other number the face stays
    // as added, without them.
    if (m_cornerUVs.size() != m_vertices.size())
        return;
    for (size_t i = 0; i < m_vertices.size(); ++i)
        mesh.setVertexTexCoord(m_vertices[i].idx(), face.idx(), m_cornerUVs[i]);

    // Keep the coordinates in the face's own corner order, which redo rebuilds: the kernel may
    // have started the face elsewhere or added it in reverse order.
    const FaceT<VertexHandle> corners = mesh.face(face);
    // If A, B, C were given with UVs a, b, c and the face now starts at B, its corners read B, C,
    // A and the list becomes b, c, a. From here on m_cornerUVs follows the face and no longer runs
    // parallel to m_vertices, so the coordinates had to be written to the mesh before this step.
    std::vector<Vec3> ordered;
    for (int c = 0; c < corners.vertexCount(); ++c) {
        const auto given = std::find(m_vertices.begin(), m_vertices.end(), corners.v(c));
        ordered.push_back(m_cornerUVs[static_cast<size_t>(given - m_vertices.begin())]);
    }
    m_cornerUVs = ordered;
}

void AddFaceCmd::undo(VAZevir::StatusObserver *)
{
    if (!m_face.isValid())
        return;
    Mesh &mesh = m_mesh.reference();
    const FaceHandle face = mesh.getFaceHandle(m_face);
    if (!face.isValid())
        return;

    // Corners and edge states are read while the face still exists. The edges are recorded afresh
    // at each undo, so redo brings back the states they had just before the face went.
    const std::vector<VertexHandle> corners = cornerList(mesh.face(face));
    m_faceEdges.clear();
    appendFaceEdges(mesh, face, m_faceEdges);
    mesh.deleteFace(face, false);

    if (m_deleteIsolatedVertices)
        deleteOrphanedCorners(mesh, corners, m_removedVertices);
    // Compacting comes last because the handles in corners have to stay usable until the orphaned
    // vertices are gone.
    mesh.collectGarbage();
}

void AddFaceCmd::redo(VAZevir::StatusObserver *)
{
    if (!m_face.isValid())
        return;
    Mesh &mesh = m_mesh.reference();
    // The removed corners have to be back before convertDynamicFaces can turn the recorded corner
    // ids into current handles. The list is empty when the last undo removed no vertex.
    for (const VertexState &state : m_removedVertices)
        restoreVertex(mesh, state);

    std::vector<FaceT<VertexHandle>> converted;
    mesh.convertDynamicFaces({m_faceCorners}, converted);
    // Edge states are put back only if the face could be rebuilt, as its edges may not exist
    // otherwise.
    if (restoreFace(mesh, converted.front(), m_faceState, m_textureId, m_materialId, m_cornerUVs)
            .isValid())
        restoreEdges(mesh, m_faceEdges);
}

bool AddFaceCmd::isUndoAble() const
{
    return true;
}

// Undo and redo find their elements through m_face and m_faceCorners and so can work on another
// mesh holding the same elements; the plain handles in m_vertices are read by execute alone.
void AddFaceCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_mesh = mesh;
}

// --- DeleteVertexCmd

DeleteVertexCmd::DeleteVertexCmd(
    SharedPointer<Mesh> mesh, const VertexHandle &vertex, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
{
    // The vertex must exist in the mesh at construction. Undo brings it back in the state it had
    // here, while the faces around it are recorded only when execute runs.
    m_vertex = m_mesh->vertexDynHandle(vertex);
    m_vertexState = m_mesh->vertexState(vertex);
}

DeleteVertexCmd::~DeleteVertexCmd() = default;

void DeleteVertexCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    const VertexHandle vertex = mesh.getVertexHandle(m_vertex);
    if (!vertex.isValid())
        return;

    // Deleting a vertex takes its faces along, so everything needed to rebuild them is read first.
    // The records are appended to, not replaced: execute is for the first run, and later runs go
    // through redo, which leaves them alone.
    std::vector<FaceHandle> faces;
    mesh.facesForVertex(vertex, faces);
    for (const FaceHandle &face : faces) {
        m_faces.push_back(mesh.dynamicFace(face));
        m_faceStates.push_back(mesh.faceState(face));
        m_textureIds.push_back(mesh.textureId(face.idx()));
        m_materialIds.push_back(mesh.materialId(face.idx()));
        m_cornerUVs.push_back(cornerTexCoords(mesh, face));
        appendFaceEdges(mesh, face, m_edges);
    }

    // With false, neighbours that lose their last face stay in the mesh, so undo has just this one
    // vertex to restore.
    mesh.deleteVertex(vertex, false);
    mesh.collectGarbage();
    // Set only after a real deletion; without it undo would add a vertex that this command never
    // removed.
    m_deleted = true;
}

void DeleteVertexCmd::undo(VAZevir::StatusObserver *)
{
    if (!m_deleted)
        return;
    Mesh &mesh = m_mesh.reference();
    // The vertex comes first because each recorded face has it as a corner.
    restoreVertex(mesh, m_vertexState);

    std::vector<FaceT<VertexHandle>> converted;
    mesh.convertDynamicFaces(m_faces, converted);
    for (size_t i = 0; i < converted.size(); ++i) {
        restoreFace(
            mesh, converted[i], m_faceStates[i], m_textureIds[i], m_materialIds[i], m_cornerUVs[i]);
    }
    restoreEdges(mesh, m_edges);
}

void DeleteVertexCmd::redo(VAZevir::StatusObserver *)
{
    if (!m_deleted)
        return;
    Mesh &mesh = m_mesh.reference();
    const VertexHandle vertex = mesh.getVertexHandle(m_vertex);
    if (!vertex.isValid())
        return;
    mesh.deleteVertex(vertex, false);
    mesh.collectGarbage();
}

bool DeleteVertexCmd::isUndoAble() const
{
    return true;
}

void DeleteVertexCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_mesh = mesh;
}

// --- DeleteEdgeCmd

DeleteEdgeCmd::DeleteEdgeCmd(SharedPointer<Mesh> mesh, const EdgeHandle &edge,
    bool deleteIsolatedVertices, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_deleteIsolatedVertices(deleteIsolatedVertices)
{
    m_edge = m_mesh->edgeDynHandle(edge);
    m_edgeState = m_mesh->edgeState(edge);
}

DeleteEdgeCmd::~DeleteEdgeCmd() = default;

void DeleteEdgeCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    const EdgeHandle edge = mesh.getEdgeHandle(m_edge);
    if (!edge.isValid()) {
        m_valid = false;
        return;
    }

    // The ends are kept as dynamic handles because undo has to find the edge by them after the
    // mesh has been compacted.
    const Edge ends = mesh.edge(edge);
    m_ends = {mesh.vertexDynHandle(ends.v1()), mesh.vertexDynHandle(ends.v2())};

    // The face of the first halfedge, then the face of the opposite one.
    const MeshKernel &kernel = mesh.getMeshData();
    std::vector<FaceHandle> sideFaces;
    for (int side = 0; side < 2; ++side) {
        // On a boundary edge one side has no face and its handle is invalid, so one face is
        // recorded instead of two. The search keeps a face that lies on both sides from being
        // recorded twice.
        const FaceHandle face = cvt(kernel.face_handle(kernel.halfedge_handle(cvt(edge), side)));
        if (face.isValid()
            && std::find(sideFaces.begin(), sideFaces.end(), face) == sideFaces.end())
            sideFaces.push_back(face);
    }
    for (const FaceHandle &face : sideFaces) {
        m_faces.push_back(mesh.dynamicFace(face));
        m_faceStates.push_back(mesh.faceState(face));
        m_textureIds.push_back(mesh.textureId(face.idx()));
        m_materialIds.push_back(mesh.materialId(face.idx()));
        m_cornerUVs.push_back(cornerTexCoords(mesh, face));
        appendFaceEdges(mesh, face, m_edges);
    }

    mesh.deleteEdge(edge, false);
    // Only the two ends of the edge are candidates. Deleting edge AB of a lone triangle ABC
    // removes A and B, while C stays as a vertex without faces and therefore needs no snapshot.
    if (m_deleteIsolatedVertices) {
        for (const VertexHandle &vertex : {ends.v1(), ends.v2()}) {
            if (hasNoFace(mesh, vertex)) {
                m_removedVertices.push_back(mesh.vertexState(vertex));
                mesh.deleteVertex(vertex, false);
            }
        }
    }
    mesh.collectGarbage();
}

void DeleteEdgeCmd::undo(VAZevir::StatusObserver *)
{
    if (!m_valid)
        return;
    Mesh &mesh = m_mesh.reference();
    for (const VertexState &state : m_removedVertices)
        restoreVertex(mesh, state);

    std::vector<FaceT<VertexHandle>> converted;
    mesh.convertDynamicFaces(m_faces, converted);
    for (size_t i = 0; i < converted.size(); ++i) {
        restoreFace(
            mesh, converted[i], m_faceStates[i], m_textureIds[i], m_materialIds[i], m_cornerUVs[i]);
    }
    // This has to precede the search below, which puts the state taken at construction on the
    // deleted edge itself and so has the last word on it.
    restoreEdges(mesh, m_edges);

    // The edge is found again between its two ends: the halfedge into the first that starts at
    // the second.
    std::vector<VertexHandle> ends;
    mesh.getVertexHandles(m_ends, ends);
    if (ends.size() != 2 || !ends[0].isValid() || !ends[1].isValid())
        return;
    const MeshKernel &kernel = mesh.getMeshData();
    for (auto it = kernel.cvih_iter(cvt(ends[0])); it.is_valid(); ++it) {
        if (kernel.from_vertex_handle(*it) == cvt(ends[1])) {
            // The rebuilt edge is a new one; redo looks it up through m_edge and relies on this
            // state to make that handle find it.
            mesh.setEdgeState(cvt(kernel.edge_handle(*it)), m_edgeState);
            return;
        }
    }
}

void DeleteEdgeCmd::redo(VAZevir::StatusObserver *)
{
    if (!m_valid)
        return;
    Mesh &mesh = m_mesh.reference();
    const EdgeHandle edge = mesh.getEdgeHandle(m_edge);
    if (!edge.isValid())
        return;

    // The ends are read from the live edge before it goes. The same test as in execute then picks
    // the vertices to delete, so the snapshots in m_removedVertices still serve the next undo.
    const Edge ends = mesh.edge(edge);
    mesh.deleteEdge(edge, false);
    if (m_deleteIsolatedVertices) {
        for (const VertexHandle &vertex : {ends.v1(), ends.v2()}) {
            if (hasNoFace(mesh, vertex))
                mesh.deleteVertex(vertex, false);
        }
    }
    mesh.collectGarbage();
}

bool DeleteEdgeCmd::isUndoAble() const
{
    return true;
}

void DeleteEdgeCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_mesh = mesh;
}

// --- DeleteFaceCmd

DeleteFaceCmd::DeleteFaceCmd(SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces,
    bool deleteIsolatedVertices, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_deleteIsolatedVertices(deleteIsolatedVertices)
{
    // The plain handles are used here and not kept, so all of them must name existing faces at
    // construction. Corners, states, ids and UVs are those of this moment; edge states follow in
    // execute.
    const Mesh &target = m_mesh.reference();
    for (const FaceHandle &face : faces) {
        m_faceCorners.push_back(target.dynamicFace(face));
        m_faceStates.push_back(target.faceState(face));
        m_textureIds.push_back(target.textureId(face.idx()));
        m_materialIds.push_back(target.materialId(face.idx()));
        m_cornerUVs.push_back(cornerTexCoords(target, face));
    }
    for (const FaceHandle &face : faces)
        m_faces.push_back(target.faceDynHandle(face));
}

DeleteFaceCmd::~DeleteFaceCmd() = default;

void DeleteFaceCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    std::vector<FaceHandle> found;
    mesh.getFaceHandles(m_faces, found);

    // Keep the records of the faces that are deleted now, so that undo restores exactly those: a
    // face that is gone already (or listed twice) was not deleted by this command.
    std::vector<FaceHandle> deleted;
    std::set<int> seen;
    size_t kept = 0;
    // For a list F1, F2, F1 with F2 already gone, the first entry is kept, the second is not live
    // and the third is a repeat, so kept ends at 1 and all six vectors shrink to one record. As
    // kept never exceeds i, no record is overwritten before it has been read.
    for (size_t i = 0; i < m_faces.size(); ++i) {
        if (!isLiveFace(mesh, found[i]) || !seen.insert(found[i].idx()).second)
            continue;
        deleted.push_back(found[i]);
        m_faces[kept] = m_faces[i];
        m_faceStates[kept] = m_faceStates[i];
        m_faceCorners[kept] = m_faceCorners[i];
        m_textureIds[kept] = m_textureIds[i];
        m_materialIds[kept] = m_materialIds[i];
        m_cornerUVs[kept] = m_cornerUVs[i];
        ++kept;
    }
    m_faces.resize(kept);
    m_faceStates.resize(kept);
    m_faceCorners.resize(kept);
    m_textureIds.resize(kept);
    m_materialIds.resize(kept);
    m_cornerUVs.resize(kept);
    if (deleted.empty())
        return;

    // Corners and edges of all faces are gathered before the first deletion, since neighbouring
    // faces share them.
    std::vector<VertexHandle> corners;
    m_edges.clear();
    for (const FaceHandle &face : deleted) {
        const std::vector<VertexHandle> faceCorners = cornerList(mesh.face(face));
        corners.insert(corners.end(), faceCorners.begin(), faceCorners.end());
        appendFaceEdges(mesh, face, m_edges);
    }
    for (const FaceHandle &face : deleted)
        mesh.deleteFace(face, false);

    // This waits until all faces are gone: a corner shared by two of them is orphaned only after
    // the second.
    if (m_deleteIsolatedVertices)
        deleteOrphanedCorners(mesh, corners, m_removedVertices);
    mesh.collectGarbage();
}

void DeleteFaceCmd::undo(VAZevir::StatusObserver *)
{
    // No flag is needed to tell whether execute deleted anything: if it did not, the face records
    // are empty and nothing is restored.
    Mesh &mesh = m_mesh.reference();
    for (const VertexState &state : m_removedVertices)
        restoreVertex(mesh, state);

    std::vector<FaceT<VertexHandle>> converted;
    mesh.convertDynamicFaces(m_faceCorners, converted);
    for (size_t i = 0; i < converted.size(); ++i) {
        restoreFace(
            mesh, converted[i], m_faceStates[i], m_textureIds[i], m_materialIds[i], m_cornerUVs[i]);
    }
    restoreEdges(mesh, m_edges);
}

void DeleteFaceCmd::redo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    std::vector<FaceHandle> found;
    mesh.getFaceHandles(m_faces, found);
    // The mesh is compacted once, after the loop: doing it in between could renumber faces whose
    // handles in found are still waiting. If no face was live, the mesh is left untouched.
    bool changed = false;
    for (const FaceHandle &face : found) {
        if (!isLiveFace(mesh, face))
            continue;
        // The kernel removes exactly the corners whose last edge goes with the face.
        mesh.deleteFace(face, m_deleteIsolatedVertices);
        changed = true;
    }
    if (changed)
        mesh.collectGarbage();
}

bool DeleteFaceCmd::isUndoAble() const
{
    return true;
}

void DeleteFaceCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_mesh = mesh;
}

} // namespace Facetry
