#include "FacetryAttributeCommands.h"

#include "FacetryMesh.h"
#include "ltu_statusobserver.h"

namespace Facetry {

namespace {

// Resolves an element id and hands the handle to `write`; nothing happens when the id no longer
// names an element.
template<typename Write>
void withVertex(Mesh &mesh, const VertexDynHandle &id, Write write)
{
    const VertexHandle vertex = mesh.getVertexHandle(id);
    if (vertex.isValid())
        write(vertex);
}

template<typename Write>
void withFace(Mesh &mesh, const FaceDynHandle &id, Write write)
{
    const FaceHandle face = mesh.getFaceHandle(id);
    if (face.isValid())
        write(face);
}

template<typename Write>
void withEdge(Mesh &mesh, const EdgeDynHandle &id, Write write)
{
    const EdgeHandle edge = mesh.getEdgeHandle(id);
    if (edge.isValid())
        write(edge);
}

} // namespace

// --- SetVertexCmd

SetVertexCmd::SetVertexCmd(SharedPointer<Mesh> mesh, const VertexHandle &vertex,
    const Vec3 &position, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_newPosition(position)
{
    m_oldPosition = m_mesh->vertex(vertex);
    m_vertex = m_mesh->vertexDynHandle(vertex);
}

SetVertexCmd::~SetVertexCmd() = default;

void SetVertexCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertex(v, m_newPosition); });
}

void SetVertexCmd::undo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertex(v, m_oldPosition); });
}

void SetVertexCmd::redo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertex(v, m_newPosition); });
}

bool SetVertexCmd::isUndoAble() const
{
    return true;
}

void SetVertexCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

// --- SetEdgeSharpnessCmd

class SetEdgeSharpnessCmd::Impl
{
public:
    SharedPointer<Mesh> mesh;
    EdgeDynHandle edge;
    // The sharpness the next run writes; after each run, the value it replaced.
    bool valueToApply = false;
};

SetEdgeSharpnessCmd::SetEdgeSharpnessCmd(
    SharedPointer<Mesh> mesh, const EdgeHandle &edge, bool sharp, const std::string &text)
    : Command(text)
    , m_impl(new Impl)
{
    m_impl->mesh = mesh;
    m_impl->edge = mesh->edgeDynHandle(edge);
    m_impl->valueToApply = sharp;
}

SetEdgeSharpnessCmd::~SetEdgeSharpnessCmd() = default;

void SetEdgeSharpnessCmd::execute(VAZevir::StatusObserver *observer)
{
    if (observer)
        observer->started();
    redo(observer);
    if (observer)
        observer->completed();
}

void SetEdgeSharpnessCmd::undo(VAZevir::StatusObserver *observer)
{
    redo(observer);
}

void SetEdgeSharpnessCmd::redo(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    Mesh &mesh = d.mesh.reference();
    withEdge(mesh, d.edge, [&](const EdgeHandle &edge) {
        // Asking first avoids the mesh's warning about missing sharpness data.
        const bool replaced = mesh.hasEdgeSharpnessParameter() && mesh.edgeSharpness(edge);
        mesh.setEdgeSharpness(edge, d.valueToApply);
        d.valueToApply = replaced;
    });
}

bool SetEdgeSharpnessCmd::isUndoAble() const
{
    return true;
}

void SetEdgeSharpnessCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_impl->mesh = mesh;
}

// --- SetVertexNormalCmd

SetVertexNormalCmd::SetVertexNormalCmd(SharedPointer<Mesh> mesh, const VertexHandle &vertex,
    const Vec3 &normal, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_newNormal(normal)
{
    m_oldNormal = m_mesh->vertexNormal(vertex);
    m_vertex = m_mesh->vertexDynHandle(vertex);
}

SetVertexNormalCmd::~SetVertexNormalCmd() = default;

void SetVertexNormalCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(
        mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertexNormal(v, m_newNormal); });
}

void SetVertexNormalCmd::undo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(
        mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertexNormal(v, m_oldNormal); });
}

void SetVertexNormalCmd::redo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(
        mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertexNormal(v, m_newNormal); });
}

bool SetVertexNormalCmd::isUndoAble() const
{
    return true;
}

void SetVertexNormalCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

// --- SetVertexTangentCmd

SetVertexTangentCmd::SetVertexTangentCmd(SharedPointer<Mesh> mesh, const VertexHandle &vertex,
    const Vec3 &tangent, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_newTangent(tangent)
{
    m_oldTangent = m_mesh->vertexTangent(vertex);
    m_vertex = m_mesh->vertexDynHandle(vertex);
}

SetVertexTangentCmd::~SetVertexTangentCmd() = default;

void SetVertexTangentCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(
        mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertexTangent(v, m_newTangent); });
}

void SetVertexTangentCmd::undo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(
        mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertexTangent(v, m_oldTangent); });
}

void SetVertexTangentCmd::redo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(
        mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertexTangent(v, m_newTangent); });
}

bool SetVertexTangentCmd::isUndoAble() const
{
    return true;
}

void SetVertexTangentCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

// --- SetVertexStateCmd

SetVertexStateCmd::SetVertexStateCmd(SharedPointer<Mesh> mesh, const VertexHandle &vertex,
    const VertexState &state, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_newState(state)
{
    m_oldState = m_mesh->vertexState(vertex);
    m_vertex = m_mesh->vertexDynHandle(vertex);
}

SetVertexStateCmd::~SetVertexStateCmd() = default;

void SetVertexStateCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertexState(v, m_newState); });
}

void SetVertexStateCmd::undo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertexState(v, m_oldState); });
}

void SetVertexStateCmd::redo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertexState(v, m_newState); });
}

bool SetVertexStateCmd::isUndoAble() const
{
    return true;
}

void SetVertexStateCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

// --- SetVertexStatusCmd

SetVertexStatusCmd::SetVertexStatusCmd(SharedPointer<Mesh> mesh, const VertexHandle &vertex,
    const StatusInfo &status, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_newStatus(status)
{
    m_oldStatus = m_mesh->vertexStatus(vertex);
    m_vertex = m_mesh->vertexDynHandle(vertex);
}

SetVertexStatusCmd::~SetVertexStatusCmd() = default;

void SetVertexStatusCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(
        mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertexStatus(v, m_newStatus); });
}

void SetVertexStatusCmd::undo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(
        mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertexStatus(v, m_oldStatus); });
}

void SetVertexStatusCmd::redo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withVertex(
        mesh, m_vertex, [&](const VertexHandle &v) { mesh.setVertexStatus(v, m_newStatus); });
}

bool SetVertexStatusCmd::isUndoAble() const
{
    return true;
}

void SetVertexStatusCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

// --- SetFaceNormalCmd

SetFaceNormalCmd::SetFaceNormalCmd(
    SharedPointer<Mesh> mesh, const FaceHandle &face, const Vec3 &normal, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_newNormal(normal)
{
    m_oldNormal = m_mesh->faceNormal(face);
    m_face = m_mesh->faceDynHandle(face);
}

SetFaceNormalCmd::~SetFaceNormalCmd() = default;

void SetFaceNormalCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withFace(mesh, m_face, [&](const FaceHandle &f) { mesh.setFaceNormal(f, m_newNormal); });
}

void SetFaceNormalCmd::undo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withFace(mesh, m_face, [&](const FaceHandle &f) { mesh.setFaceNormal(f, m_oldNormal); });
}

void SetFaceNormalCmd::redo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withFace(mesh, m_face, [&](const FaceHandle &f) { mesh.setFaceNormal(f, m_newNormal); });
}

bool SetFaceNormalCmd::isUndoAble() const
{
    return true;
}

void SetFaceNormalCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

// --- SetFaceStateCmd

SetFaceStateCmd::SetFaceStateCmd(SharedPointer<Mesh> mesh, const FaceHandle &face,
    const FaceState &state, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_newState(state)
{
    m_oldState = m_mesh->faceState(face);
    m_face = m_mesh->faceDynHandle(face);
}

SetFaceStateCmd::~SetFaceStateCmd() = default;

void SetFaceStateCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withFace(mesh, m_face, [&](const FaceHandle &f) { mesh.setFaceState(f, m_newState); });
}

void SetFaceStateCmd::undo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withFace(mesh, m_face, [&](const FaceHandle &f) { mesh.setFaceState(f, m_oldState); });
}

void SetFaceStateCmd::redo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withFace(mesh, m_face, [&](const FaceHandle &f) { mesh.setFaceState(f, m_newState); });
}

bool SetFaceStateCmd::isUndoAble() const
{
    return true;
}

void SetFaceStateCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

// --- SetFaceStatusCmd

SetFaceStatusCmd::SetFaceStatusCmd(SharedPointer<Mesh> mesh, const FaceHandle &face,
    const StatusInfo &status, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_newStatus(status)
{
    m_oldStatus = m_mesh->faceStatus(face);
    m_face = m_mesh->faceDynHandle(face);
}

SetFaceStatusCmd::~SetFaceStatusCmd() = default;

void SetFaceStatusCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withFace(mesh, m_face, [&](const FaceHandle &f) { mesh.setFaceStatus(f, m_newStatus); });
}

void SetFaceStatusCmd::undo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withFace(mesh, m_face, [&](const FaceHandle &f) { mesh.setFaceStatus(f, m_oldStatus); });
}

void SetFaceStatusCmd::redo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withFace(mesh, m_face, [&](const FaceHandle &f) { mesh.setFaceStatus(f, m_newStatus); });
}

bool SetFaceStatusCmd::isUndoAble() const
{
    return true;
}

void SetFaceStatusCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

// --- SetEdgeStateCmd

SetEdgeStateCmd::SetEdgeStateCmd(SharedPointer<Mesh> mesh, const EdgeHandle &edge,
    const EdgeState &state, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_newState(state)
{
    m_oldState = m_mesh->edgeState(edge);
    m_edge = m_mesh->edgeDynHandle(edge);
}

SetEdgeStateCmd::~SetEdgeStateCmd() = default;

void SetEdgeStateCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withEdge(mesh, m_edge, [&](const EdgeHandle &e) { mesh.setEdgeState(e, m_newState); });
}

void SetEdgeStateCmd::undo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withEdge(mesh, m_edge, [&](const EdgeHandle &e) { mesh.setEdgeState(e, m_oldState); });
}

void SetEdgeStateCmd::redo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withEdge(mesh, m_edge, [&](const EdgeHandle &e) { mesh.setEdgeState(e, m_newState); });
}

bool SetEdgeStateCmd::isUndoAble() const
{
    return true;
}

void SetEdgeStateCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

// --- SetEdgeStatusCmd

SetEdgeStatusCmd::SetEdgeStatusCmd(SharedPointer<Mesh> mesh, const EdgeHandle &edge,
    const StatusInfo &status, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_newStatus(status)
{
    m_oldStatus = m_mesh->edgeStatus(edge);
    m_edge = m_mesh->edgeDynHandle(edge);
}

SetEdgeStatusCmd::~SetEdgeStatusCmd() = default;

void SetEdgeStatusCmd::execute(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withEdge(mesh, m_edge, [&](const EdgeHandle &e) { mesh.setEdgeStatus(e, m_newStatus); });
}

void SetEdgeStatusCmd::undo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withEdge(mesh, m_edge, [&](const EdgeHandle &e) { mesh.setEdgeStatus(e, m_oldStatus); });
}

void SetEdgeStatusCmd::redo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    withEdge(mesh, m_edge, [&](const EdgeHandle &e) { mesh.setEdgeStatus(e, m_newStatus); });
}

bool SetEdgeStatusCmd::isUndoAble() const
{
    return true;
}

void SetEdgeStatusCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

// --- selection commands

namespace {

// The ids of the live elements whose selected flag is set.
std::vector<VertexDynHandle> selectedVertexIds(const Mesh &mesh)
{
    std::vector<VertexHandle> selected;
    mesh.getSelectedVertices(selected, true);
    std::vector<VertexDynHandle> ids;
    for (const VertexHandle &vertex : selected) {
        if (!mesh.vertexStatus(vertex).deleted())
            ids.push_back(mesh.vertexDynHandle(vertex));
    }
    return ids;
}

std::vector<FaceDynHandle> selectedFaceIds(const Mesh &mesh)
{
    std::vector<FaceHandle> selected;
    mesh.getSelectedFaces(selected, true);
    std::vector<FaceDynHandle> ids;
    for (const FaceHandle &face : selected) {
        if (!mesh.faceStatus(face).deleted())
            ids.push_back(mesh.faceDynHandle(face));
    }
    return ids;
}

std::vector<EdgeDynHandle> selectedEdgeIds(const Mesh &mesh)
{
    std::vector<EdgeHandle> selected;
    mesh.getSelectedEdges(selected, true);
    std::vector<EdgeDynHandle> ids;
    for (const EdgeHandle &edge : selected) {
        if (!mesh.edgeStatus(edge).deleted())
            ids.push_back(mesh.edgeDynHandle(edge));
    }
    return ids;
}

// Makes exactly the elements with the given ids selected.
void restoreVertexSelection(Mesh &mesh, const std::vector<VertexDynHandle> &ids)
{
    mesh.setVerticesSelection(false);
    std::vector<VertexHandle> vertices;
    mesh.getVertexHandles(ids, vertices);
    for (const VertexHandle &vertex : vertices) {
        if (!vertex.isValid())
            continue;
        StatusInfo status = mesh.vertexStatus(vertex);
        status.setSelected(true);
        mesh.setVertexStatus(vertex, status);
    }
}

void restoreFaceSelection(Mesh &mesh, const std::vector<FaceDynHandle> &ids)
{
    mesh.setFacesSelection(false);
    std::vector<FaceHandle> faces;
    mesh.getFaceHandles(ids, faces);
    for (const FaceHandle &face : faces) {
        if (!face.isValid())
            continue;
        StatusInfo status = mesh.faceStatus(face);
        status.setSelected(true);
        mesh.setFaceStatus(face, status);
    }
}

void restoreEdgeSelection(Mesh &mesh, const std::vector<EdgeDynHandle> &ids)
{
    mesh.setEdgesSelection(false);
    std::vector<EdgeHandle> edges;
    mesh.getEdgeHandles(ids, edges);
    for (const EdgeHandle &edge : edges) {
        if (!edge.isValid())
            continue;
        StatusInfo status = mesh.edgeStatus(edge);
        status.setSelected(true);
        mesh.setEdgeStatus(edge, status);
    }
}

} // namespace

SetVerticesSelectionCmd::SetVerticesSelectionCmd(
    SharedPointer<Mesh> mesh, bool selected, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_selected(selected)
{ }

SetVerticesSelectionCmd::~SetVerticesSelectionCmd() = default;

void SetVerticesSelectionCmd::execute(VAZevir::StatusObserver *)
{
    m_previouslySelected = selectedVertexIds(m_mesh.reference());
    m_mesh->setVerticesSelection(m_selected);
}

void SetVerticesSelectionCmd::undo(VAZevir::StatusObserver *)
{
    restoreVertexSelection(m_mesh.reference(), m_previouslySelected);
}

void SetVerticesSelectionCmd::redo(VAZevir::StatusObserver *)
{
    m_mesh->setVerticesSelection(m_selected);
}

bool SetVerticesSelectionCmd::isUndoAble() const
{
    return true;
}

void SetVerticesSelectionCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

SetFacesSelectionCmd::SetFacesSelectionCmd(
    SharedPointer<Mesh> mesh, bool selected, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_selected(selected)
{ }

SetFacesSelectionCmd::~SetFacesSelectionCmd() = default;

void SetFacesSelectionCmd::execute(VAZevir::StatusObserver *)
{
    m_previouslySelected = selectedFaceIds(m_mesh.reference());
    m_mesh->setFacesSelection(m_selected);
}

void SetFacesSelectionCmd::undo(VAZevir::StatusObserver *)
{
    restoreFaceSelection(m_mesh.reference(), m_previouslySelected);
}

void SetFacesSelectionCmd::redo(VAZevir::StatusObserver *)
{
    m_mesh->setFacesSelection(m_selected);
}

bool SetFacesSelectionCmd::isUndoAble() const
{
    return true;
}

void SetFacesSelectionCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

SetEdgesSelectionCmd::SetEdgesSelectionCmd(
    SharedPointer<Mesh> mesh, bool selected, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_selected(selected)
{ }

SetEdgesSelectionCmd::~SetEdgesSelectionCmd() = default;

void SetEdgesSelectionCmd::execute(VAZevir::StatusObserver *)
{
    m_previouslySelected = selectedEdgeIds(m_mesh.reference());
    m_mesh->setEdgesSelection(m_selected);
}

void SetEdgesSelectionCmd::undo(VAZevir::StatusObserver *)
{
    restoreEdgeSelection(m_mesh.reference(), m_previouslySelected);
}

void SetEdgesSelectionCmd::redo(VAZevir::StatusObserver *)
{
    m_mesh->setEdgesSelection(m_selected);
}

bool SetEdgesSelectionCmd::isUndoAble() const
{
    return true;
}

void SetEdgesSelectionCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

} // namespace Facetry
