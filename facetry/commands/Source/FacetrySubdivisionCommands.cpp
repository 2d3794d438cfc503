#include "FacetrySubdivisionCommands.h"

#include "FacetryCCMeshSubdivider.h"
#include "FacetryElementState.h"
#include "FacetryLimitSurfaceEvaluator.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshRecords.h"
#include "FacetrySubdivisionObject.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace Facetry {

// --- CCSubdivideMeshCmd

CCSubdivideMeshCmd::CCSubdivideMeshCmd(
    SharedPointer<Mesh> mesh, unsigned int levels, const std::string &text)
    : ReplaceMeshCmd(mesh, text)
    , m_levels(levels)
{ }

CCSubdivideMeshCmd::~CCSubdivideMeshCmd() = default;

void CCSubdivideMeshCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    ReplaceMeshCmd::setMeshPtr(mesh);
}

void CCSubdivideMeshCmd::doOperation(VAZevir::StatusObserver *observer)
{
    CCMeshSubdivider().subdivide(destMesh(), m_levels, observer);
}

// --- EvaluateLimitSurfaceCmd

EvaluateLimitSurfaceCmd::EvaluateLimitSurfaceCmd(
    SharedPointer<Mesh> mesh, unsigned int resolution, const std::string &text)
    : ReplaceMeshCmd(mesh, text)
    , m_resolution(resolution)
{ }

EvaluateLimitSurfaceCmd::~EvaluateLimitSurfaceCmd() = default;

void EvaluateLimitSurfaceCmd::doOperation(VAZevir::StatusObserver *observer)
{
    LimitSurfaceEvaluator().evaluate(destMesh(), m_resolution, observer);
}

// --- SmartSubdivideMeshCmd

class SmartSubdivideMeshCmd::Impl
{
public:
    unsigned int level = 0;
};

SmartSubdivideMeshCmd::SmartSubdivideMeshCmd(
    SharedPointer<Mesh> mesh, unsigned int level, const std::string &text)
    : ReplaceMeshCmd(mesh, text)
    , m_impl(new Impl)
{
    m_impl->level = level;
}

SmartSubdivideMeshCmd::~SmartSubdivideMeshCmd() = default;

void SmartSubdivideMeshCmd::doOperation(VAZevir::StatusObserver *observer)
{
    SmartMeshSubdivider().subdivide(destMesh(), m_impl->level, observer);
}

// --- FillHolesCmd

class FillHolesCmd::Impl
{
public:
    SharedPointer<Mesh> mesh;
    // What the filler reported; plain handles, valid only until the mesh next collects garbage.
    std::vector<VertexHandle> newVertices;
    std::vector<FaceT<VertexHandle>> newFaceCorners;
    std::vector<FaceHandle> newFaces;
    // What undo and redo work from.
    std::vector<FaceDynHandle> faces;
    std::vector<VertexState> vertexStates;
    std::vector<FaceState> faceStates;
    std::vector<FaceT<VertexDynHandle>> faceCorners;
    // The patch's edges as the last undo found them: redo gives the edges it makes again their
    // ids and data, also those issued after the fill, so that later commands naming an edge of
    // the patch by its id still find it. Empty while the patch is out whole (it holds them).
    std::vector<MeshRecords::EdgeRecord> edges;
    // Where the last execute or redo put the patch: the ids of its faces in the order they came
    // at the end of the mesh's faces (every recorded face, else empty), and the numbers of
    // vertices and edges it added at the ends of theirs. Undo takes the patch out whole when the
    // mesh still ends with those faces and the patch's elements (MeshRecords::AppendedPatch).
    std::vector<FaceDynHandle> tailFaces;
    std::size_t tailVertices = 0;
    std::size_t tailEdges = 0;
    // The patch that the last undo took out whole; redo puts it back when the mesh is as that
    // undo left it.
    MeshRecords::AppendedPatch patch;
    std::vector<MeshHoleFiller::Hole> holes;
    bool allHoles = true;
    bool smooth = false;

    // Notes where the patch now lies: the faces from firstFace on, with the vertices and edges
    // from the counts given on.
    void notePatch(const Mesh &mesh, int firstVertex, int firstEdge, int firstFace);
    // Whether the mesh ends with the patch's faces, in the order noted.
    bool endsWithPatch(const Mesh &mesh) const;
};

void FillHolesCmd::Impl::notePatch(const Mesh &mesh, int firstVertex, int firstEdge, int firstFace)
{
    tailFaces.clear();
    const MeshKernel &kernel = mesh.getMeshData();
    OpenMesh::FPropHandleT<FaceDynHandle> ids;
    if (!kernel.get_property_handle(ids, MeshPropertyName::faceIds)
        || mesh.faceCount() - firstFace != int(faces.size()))
        return;
    tailFaces.reserve(faces.size());
    for (int f = firstFace; f < mesh.faceCount(); ++f)
        tailFaces.push_back(kernel.property(ids, OpenMesh::FaceHandle(f)));
    // Every recorded face once, and nothing else.
    std::vector<std::int64_t> noted;
    std::vector<std::int64_t> recorded;
    for (const FaceDynHandle &id : tailFaces)
        noted.push_back(id.idx());
    for (const FaceDynHandle &id : faces)
        recorded.push_back(id.idx());
    std::sort(noted.begin(), noted.end());
    std::sort(recorded.begin(), recorded.end());
    if (noted != recorded || std::adjacent_find(noted.begin(), noted.end()) != noted.end()
        || (!noted.empty() && noted.front() < 0)) {
        tailFaces.clear();
        return;
    }
    tailVertices = std::size_t(mesh.vertexCount() - firstVertex);
    tailEdges = std::size_t(mesh.edgeCount() - firstEdge);
}

bool FillHolesCmd::Impl::endsWithPatch(const Mesh &mesh) const
{
    const int count = int(tailFaces.size());
    if (count == 0 || count > mesh.faceCount())
        return false;
    const MeshKernel &kernel = mesh.getMeshData();
    OpenMesh::FPropHandleT<FaceDynHandle> ids;
    if (!kernel.get_property_handle(ids, MeshPropertyName::faceIds))
        return false;
    const int first = mesh.faceCount() - count;
    for (int i = 0; i < count; ++i) {
        if (!(kernel.property(ids, OpenMesh::FaceHandle(first + i)) == tailFaces[std::size_t(i)]))
            return false;
    }
    return true;
}

FillHolesCmd::FillHolesCmd(SharedPointer<Mesh> mesh, bool smooth, const std::string &text)
    : Command(text)
    , m_impl(new Impl)
{
    m_impl->mesh = mesh;
    m_impl->smooth = smooth;
}

FillHolesCmd::FillHolesCmd(SharedPointer<Mesh> mesh, const std::vector<MeshHoleFiller::Hole> &holes,
    bool smooth, const std::string &text)
    : Command(text)
    , m_impl(new Impl)
{
    m_impl->mesh = mesh;
    m_impl->holes = holes;
    m_impl->allHoles = false;
    m_impl->smooth = smooth;
}

FillHolesCmd::~FillHolesCmd() = default;

void FillHolesCmd::execute(VAZevir::StatusObserver *observer)
{
    Impl &d = *m_impl;
    if (!d.mesh)
        return;
    d.newVertices.clear();
    d.newFaceCorners.clear();
    d.newFaces.clear();
    d.faces.clear();
    d.vertexStates.clear();
    d.faceStates.clear();
    d.faceCorners.clear();

    d.tailFaces.clear();
    d.patch.clear();

    Mesh &mesh = d.mesh.reference();
    const int vertexCount = mesh.vertexCount();
    const int edgeCount = mesh.edgeCount();
    const int faceCount = mesh.faceCount();
    {
        MeshHoleFiller filler(d.mesh);
        if (d.allHoles)
            filler.fillHoles(d.newVertices, d.newFaceCorners, d.newFaces, d.smooth, observer);
        else
            filler.fillHoles(
                d.newVertices, d.newFaceCorners, d.newFaces, d.holes, d.smooth, observer);
    }
    // The filler is gone: the snapshots carry the status bits the elements keep.
    d.vertexStates.reserve(d.newVertices.size());
    for (const VertexHandle &vertex : d.newVertices)
        d.vertexStates.push_back(mesh.vertexState(vertex));
    d.faceCorners.reserve(d.newFaces.size());
    d.faceStates.reserve(d.newFaces.size());
    d.faces.reserve(d.newFaces.size());
    for (const FaceHandle &face : d.newFaces) {
        d.faceCorners.push_back(mesh.dynamicFace(face));
        d.faceStates.push_back(mesh.faceState(face));
        d.faces.push_back(mesh.faceDynHandle(face));
    }
    // The filler appends the patch's elements after the mesh's own.
    d.notePatch(mesh, vertexCount, edgeCount, faceCount);
}

void FillHolesCmd::undo(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    if (!d.mesh || d.faces.empty())
        return;
    Mesh &mesh = d.mesh.reference();
    MeshKernel &kernel = mesh.getMeshData();
    d.edges.clear();
    d.patch.clear();

    // Where the mesh still ends with the patch as it was put there, the patch comes out whole, as
    // deleting its faces one by one and collecting garbage below would leave the mesh.
    if (d.endsWithPatch(mesh)
        && d.patch.takeOut(mesh, d.tailFaces.size(), d.tailEdges, d.tailVertices))
        return;

    // The ids are read as stored (none is issued on the way), from the last face back: the
    // patch was appended to the mesh, so the search mostly ends within it.
    OpenMesh::FPropHandleT<FaceDynHandle> ids;
    std::vector<FaceHandle> found;
    if (kernel.get_property_handle(ids, MeshPropertyName::faceIds)) {
        std::unordered_set<std::int64_t> wanted;
        for (const FaceDynHandle &id : d.faces) {
            if (id.isValid())
                wanted.insert(id.idx());
        }
        for (int f = mesh.faceCount() - 1; f >= 0 && !wanted.empty(); --f) {
            const OpenMesh::FaceHandle face(f);
            if (!kernel.status(face).deleted() && wanted.erase(kernel.property(ids, face).idx()))
                found.push_back(cvt(face));
        }
    }
    for (const FaceHandle &face : found)
        MeshRecords::appendFaceEdges(mesh, face, d.edges);
    for (const FaceHandle &face : found)
        mesh.deleteFace(face, true);
    mesh.collectGarbage();
}

void FillHolesCmd::redo(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    if (!d.mesh || (d.vertexStates.empty() && d.faceCorners.empty()))
        return;
    Mesh &mesh = d.mesh.reference();

    // The patch the undo took out goes back whole onto the mesh that undo left; the faces are
    // then where the last execute or redo put them. Elsewhere it is re-created from the records,
    // with the edges' data as the undo found them.
    if (d.patch.canPutBack(mesh)) {
        d.patch.putBack(mesh);
        return;
    }
    if (!d.patch.empty()) {
        d.edges.clear();
        d.patch.appendEdgeRecords(d.edges);
        d.patch.clear();
    }
    const int vertexCount = mesh.vertexCount();
    const int edgeCount = mesh.edgeCount();
    const int faceCount = mesh.faceCount();

    // Corner ids to vertices: the re-created vertices as they come back, the hole borders' old
    // vertices by one search of the mesh.
    std::unordered_map<std::int64_t, VertexHandle> vertices;
    vertices.reserve(d.vertexStates.size());
    for (const VertexState &state : d.vertexStates) {
        const VertexHandle vertex = MeshRecords::restoreVertex(mesh, state);
        vertices.emplace(mesh.vertexDynHandle(vertex).idx(), vertex);
    }
    std::vector<VertexDynHandle> others;
    std::unordered_set<std::int64_t> asked;
    for (const FaceT<VertexDynHandle> &face : d.faceCorners) {
        for (int c = 0; c < face.vertexCount(); ++c) {
            const std::int64_t id = face.v(c).idx();
            if (!vertices.count(id) && asked.insert(id).second)
                others.push_back(face.v(c));
        }
    }
    std::vector<VertexHandle> found;
    mesh.getVertexHandles(others, found);
    for (size_t i = 0; i < others.size(); ++i) {
        if (found[i].isValid())
            vertices.emplace(others[i].idx(), found[i]);
    }

    // Faces whose corners are not all found are not re-created. The corners of face i are
    // corners[first[i]] to corners[first[i + 1] - 1].
    std::vector<OpenMesh::VertexHandle> corners;
    std::vector<size_t> first(1, 0);
    std::vector<size_t> pending;
    for (size_t i = 0; i < d.faceCorners.size(); ++i) {
        const FaceT<VertexDynHandle> &face = d.faceCorners[i];
        for (int c = 0; c < face.vertexCount(); ++c) {
            const auto vertex = vertices.find(face.v(c).idx());
            if (vertex == vertices.end())
                break;
            corners.push_back(cvt(vertex->second));
        }
        const size_t count = corners.size() - first.back();
        if (count == size_t(face.vertexCount()) && count >= 3)
            pending.push_back(i);
        first.push_back(corners.size());
    }

    // The kernel refuses a face that would meet the faces already there at a vertex it cannot
    // link yet, which depends on the order the faces come in: faces refused in one pass are tried
    // again after the others, as long as a pass adds any. Only what is still refused then is
    // tried the other way round, as Mesh::addFace does.
    MeshKernel &kernel = mesh.getMeshData();
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    while (!pending.empty()) {
        std::vector<size_t> refused;
        for (const size_t i : pending) {
            const OpenMesh::FaceHandle added
                = addKernelFace(kernel, uvs, &corners[first[i]], first[i + 1] - first[i]);
            if (added.is_valid())
                mesh.setFaceState(cvt(added), d.faceStates[i]);
            else
                refused.push_back(i);
        }
        if (refused.size() == pending.size())
            break;
        pending.swap(refused);
    }
    for (const size_t i : pending) {
        std::vector<VertexHandle> given;
        for (size_t k = first[i]; k < first[i + 1]; ++k)
            given.push_back(cvt(corners[k]));
        const FaceHandle added = mesh.addFace(given);
        if (added.isValid())
            mesh.setFaceState(added, d.faceStates[i]);
    }
    MeshRecords::restoreEdges(mesh, d.edges);
    mesh.markEdited();
    d.notePatch(mesh, vertexCount, edgeCount, faceCount);
}

bool FillHolesCmd::isUndoAble() const
{
    return true;
}

void FillHolesCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_impl->mesh = mesh;
}

} // namespace Facetry
