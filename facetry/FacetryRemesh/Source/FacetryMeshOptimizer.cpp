#include "FacetryMeshOptimizer.h"

#include "FacetryDiscreteRemeshing.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshTriangulator.h"

#include <algorithm>
#include <map>
#include <set>

namespace Facetry {

namespace {

// Positions closer than this are one point for the joining of a patch to its hole.
const double joinTolerance = 1e-5;

// Clears out, then appends each listed vertex that is a boundary vertex of the kernel.
void CollectBoundaryVerteces(const MeshKernel &kernel,
    const std::vector<OpenMesh::VertexHandle> &vertices, std::vector<OpenMesh::VertexHandle> &out)
{
    out.clear();
    for (const OpenMesh::VertexHandle vertex : vertices)
        if (vertex.is_valid() && static_cast<size_t>(vertex.idx()) < kernel.n_vertices()
            && !kernel.status(vertex).deleted() && kernel.is_boundary(vertex))
            out.push_back(vertex);
}

OpenMesh::Vec3d widened(const OpenMesh::Vec3f &p)
{
    return OpenMesh::Vec3d(p[0], p[1], p[2]);
}

} // namespace

class MeshOptimizer::Impl
{
public:
    // The rim of the copied region in the mesh. The ids of the rim vertices find them again after
    // the region's removal has renumbered the mesh.
    struct BoundaryData
    {
        std::vector<OpenMesh::VertexHandle> vertices;
        std::vector<OpenMesh::EdgeHandle> edges;
        std::vector<VertexDynHandle> vertexIds;
    };

    explicit Impl(SharedPointer<Mesh> target)
        : mesh(target)
        , kernel(target->getMeshData().data())
    { }

    std::vector<OpenMesh::FaceHandle> usableFaces(const std::vector<FaceHandle> &faces) const;
    SharedPointer<Mesh> copyToMesh(const std::vector<OpenMesh::FaceHandle> &faces);
    void collectBoundaryData(const MeshKernel &patch,
        const std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> &map);
    OpenMesh::EdgeHandle edgeFromVertices(OpenMesh::VertexHandle a, OpenMesh::VertexHandle b) const;
    void deleteFaces(const std::vector<OpenMesh::FaceHandle> &faces);
    void merge(const Mesh &patch, bool weld);
    void copyFromMesh(const Mesh &patch);
    void updateNormals();
    void prepearUndoRedo();

    bool isOnEdge(OpenMesh::VertexHandle vertex, OpenMesh::EdgeHandle edge) const;
    void mergeVertex(const std::vector<OpenMesh::VertexHandle> &keep,
        const std::vector<OpenMesh::VertexHandle> &fold);
    void neighborFaces(const std::vector<OpenMesh::FaceHandle> &faces,
        std::vector<OpenMesh::FaceHandle> &out) const;

    SharedPointer<Mesh> mesh;
    MeshKernel &kernel;
    RestoreInformation before;
    RestoreInformation after;
    BoundaryData boundaryData;
    std::vector<FaceT<VertexHandle>> deletedFaces;
    std::vector<OpenMesh::VertexHandle> newVertices;
    std::vector<OpenMesh::FaceHandle> newFaces;
    // The hole's rim vertices that the weld put into newVertices: old vertices, whose stored
    // normals stay as they were, so that the command's undo finds them unchanged.
    std::set<OpenMesh::VertexHandle> weldedRim;
};

std::vector<OpenMesh::FaceHandle> MeshOptimizer::Impl::usableFaces(
    const std::vector<FaceHandle> &faces) const
{
    std::vector<OpenMesh::FaceHandle> usable;
    std::set<int> taken;
    for (const FaceHandle &face : faces)
        if (face.idx() >= 0 && static_cast<size_t>(face.idx()) < kernel.n_faces()
            && !kernel.status(cvt(face)).deleted() && taken.insert(face.idx()).second)
            usable.push_back(cvt(face));
    return usable;
}

SharedPointer<Mesh> MeshOptimizer::Impl::copyToMesh(const std::vector<OpenMesh::FaceHandle> &faces)
{
    SharedPointer<Mesh> patch(new Mesh);
    MeshKernel &patchKernel = patch->getMeshData().data();
    std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> map;
    std::vector<OpenMesh::VertexHandle> corners;
    for (const OpenMesh::FaceHandle face : faces) {
        corners.clear();
        for (const OpenMesh::VertexHandle vertex : kernel.fv_range(face)) {
            auto found = map.find(vertex);
            if (found == map.end())
                found = map.emplace(vertex, patchKernel.add_vertex(kernel.point(vertex))).first;
            corners.push_back(found->second);
        }
        patchKernel.add_face(corners);
    }
    collectBoundaryData(patchKernel, map);
    return patch;
}

void MeshOptimizer::Impl::collectBoundaryData(
    const MeshKernel &patch, const std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> &map)
{
    std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> inverse;
    for (const auto &entry : map)
        inverse[entry.second] = entry.first;
    for (const OpenMesh::FaceHandle face : patch.faces())
        for (const OpenMesh::EdgeHandle edge : patch.fe_range(face)) {
            if (!patch.is_boundary(edge))
                continue;
            const OpenMesh::HalfedgeHandle halfedge = patch.halfedge_handle(edge, 0);
            const auto from = inverse.find(patch.from_vertex_handle(halfedge));
            const auto to = inverse.find(patch.to_vertex_handle(halfedge));
            if (from == inverse.end() || to == inverse.end())
                continue;
            boundaryData.vertices.push_back(from->second);
            boundaryData.vertexIds.push_back(mesh->vertexDynHandle(cvt(from->second)));
            const OpenMesh::EdgeHandle meshEdge = edgeFromVertices(from->second, to->second);
            if (meshEdge.is_valid())
                boundaryData.edges.push_back(meshEdge);
        }
}

OpenMesh::EdgeHandle MeshOptimizer::Impl::edgeFromVertices(
    OpenMesh::VertexHandle a, OpenMesh::VertexHandle b) const
{
    OpenMesh::HalfedgeHandle halfedge = kernel.find_halfedge(a, b);
    if (!halfedge.is_valid())
        halfedge = kernel.find_halfedge(b, a);
    return halfedge.is_valid() ? kernel.edge_handle(halfedge) : OpenMesh::EdgeHandle();
}

void MeshOptimizer::Impl::deleteFaces(const std::vector<OpenMesh::FaceHandle> &faces)
{
    for (const OpenMesh::FaceHandle face : faces) {
        deletedFaces.push_back(mesh->face(cvt(face)));
        before.faces.push_back(mesh->dynamicFace(cvt(face)));
        before.faceStates.push_back(mesh->faceState(cvt(face)));
        before.faceIds.push_back(mesh->faceDynHandle(cvt(face)));
        mesh->deleteFace(cvt(face), false);
    }
    std::vector<int> taken;
    for (const FaceT<VertexHandle> &face : deletedFaces)
        for (int i = 0; i < face.vertexCount(); ++i) {
            const VertexHandle vertex = face.v(i);
            if (std::find(taken.begin(), taken.end(), vertex.idx()) != taken.end()
                || !kernel.is_isolated(cvt(vertex)))
                continue;
            taken.push_back(vertex.idx());
            before.vertexStates.push_back(mesh->vertexState(vertex));
            before.vertexIds.push_back(mesh->vertexDynHandle(vertex));
        }
    mesh->deleteIsolatedVertices();
    mesh->collectGarbage();
}

void MeshOptimizer::Impl::copyFromMesh(const Mesh &patch)
{
    const MeshKernel &patchKernel = patch.getMeshData().data();
    newVertices.clear();
    for (const OpenMesh::VertexHandle vertex : patchKernel.vertices()) {
        const VertexHandle added = mesh->addVertex(cvt(patchKernel.point(vertex)));
        StatusInfo status = mesh->vertexStatus(added);
        status.setSelected(true);
        mesh->setVertexStatus(added, status);
        newVertices.push_back(cvt(added));
    }
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    newFaces.clear();
    for (const OpenMesh::FaceHandle face : patchKernel.faces()) {
        OpenMesh::VertexHandle corners[3];
        int count = 0;
        for (const OpenMesh::VertexHandle vertex : patchKernel.fv_range(face)) {
            if (count == 3)
                break;
            corners[count++] = newVertices[static_cast<size_t>(vertex.idx())];
        }
        if (count < 3)
            continue;
        const OpenMesh::FaceHandle added = addKernelFace(kernel, uvs, corners, 3);
        if (added.is_valid())
            newFaces.push_back(added);
    }
    mesh->markEdited();
}

void MeshOptimizer::Impl::merge(const Mesh &patch, bool weld)
{
    copyFromMesh(patch);
    if (!weld)
        return;
    // The patch's rim was laid through the hole's rim vertices: fold each patch rim vertex into
    // the hole rim vertex at its place.
    std::vector<OpenMesh::VertexHandle> patchRim;
    CollectBoundaryVerteces(kernel, newVertices, patchRim);
    if (patchRim.empty())
        return;
    std::vector<VertexHandle> rimHandles;
    mesh->getVertexHandles(boundaryData.vertexIds, rimHandles);
    std::vector<OpenMesh::VertexHandle> holeRim;
    for (const VertexHandle &vertex : rimHandles)
        if (vertex.idx() >= 0)
            holeRim.push_back(cvt(vertex));
    mergeVertex(holeRim, patchRim);
}

bool MeshOptimizer::Impl::isOnEdge(OpenMesh::VertexHandle vertex, OpenMesh::EdgeHandle edge) const
{
    const OpenMesh::Vec3d p = widened(kernel.point(vertex));
    const OpenMesh::Vec3d a
        = widened(kernel.point(kernel.from_vertex_handle(kernel.halfedge_handle(edge, 0))));
    const OpenMesh::Vec3d b
        = widened(kernel.point(kernel.from_vertex_handle(kernel.halfedge_handle(edge, 1))));
    if ((a - p).norm() < joinTolerance || (b - p).norm() < joinTolerance)
        return false;
    if (OpenMesh::cross(p - a, b - a).norm() >= joinTolerance)
        return false;
    return OpenMesh::dot(p - a, b - a) >= 0.0 && OpenMesh::dot(p - b, b - a) <= 0.0;
}

void MeshOptimizer::Impl::mergeVertex(const std::vector<OpenMesh::VertexHandle> &keep,
    const std::vector<OpenMesh::VertexHandle> &fold)
{
    std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> partner;
    for (const OpenMesh::VertexHandle a : keep)
        for (const OpenMesh::VertexHandle b : fold)
            if ((widened(kernel.point(a)) - widened(kernel.point(b))).norm() < joinTolerance) {
                partner.emplace(b, a);
                break;
            }
    if (partner.empty())
        return;

    // The new faces on folded vertices are taken out and added again on the kept ones; a face
    // that the kernel refuses there comes back as it was, leaving that part of the seam open.
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    std::vector<std::array<OpenMesh::VertexHandle, 3>> original;
    std::vector<OpenMesh::FaceHandle> kept;
    for (const OpenMesh::FaceHandle face : newFaces) {
        std::array<OpenMesh::VertexHandle, 3> corners;
        bool folded = false;
        int count = 0;
        for (const OpenMesh::VertexHandle vertex : kernel.fv_range(face)) {
            if (count < 3)
                corners[static_cast<size_t>(count)] = vertex;
            ++count;
            folded = folded || partner.count(vertex);
        }
        if (!folded || count != 3) {
            kept.push_back(face);
            continue;
        }
        original.push_back(corners);
        kernel.delete_face(face, false);
    }
    for (const auto &corners : original) {
        std::array<OpenMesh::VertexHandle, 3> welded = corners;
        for (OpenMesh::VertexHandle &vertex : welded) {
            const auto found = partner.find(vertex);
            if (found != partner.end())
                vertex = found->second;
        }
        OpenMesh::FaceHandle added = addKernelFace(kernel, uvs, welded.data(), 3);
        if (!added.is_valid())
            added = addKernelFace(kernel, uvs, corners.data(), 3);
        if (added.is_valid())
            kept.push_back(added);
    }
    for (const auto &entry : partner)
        if (kernel.is_isolated(entry.first))
            kernel.delete_vertex(entry.first, false);
    newFaces = kept;
    for (const auto &entry : partner)
        weldedRim.insert(entry.second);
    std::set<OpenMesh::VertexHandle> corners;
    for (const OpenMesh::FaceHandle face : newFaces)
        for (const OpenMesh::VertexHandle vertex : kernel.fv_range(face))
            corners.insert(vertex);
    newVertices.assign(corners.begin(), corners.end());
    mesh->markEdited();
}

void MeshOptimizer::Impl::neighborFaces(
    const std::vector<OpenMesh::FaceHandle> &faces, std::vector<OpenMesh::FaceHandle> &out) const
{
    out.clear();
    for (const OpenMesh::FaceHandle face : faces)
        for (const OpenMesh::EdgeHandle edge : kernel.fe_range(face))
            for (int side = 0; side < 2; ++side) {
                const OpenMesh::FaceHandle neighbour
                    = kernel.face_handle(kernel.halfedge_handle(edge, side));
                if (std::find(faces.begin(), faces.end(), neighbour) == faces.end())
                    out.push_back(neighbour);
            }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void MeshOptimizer::Impl::updateNormals()
{
    // Face 0 tells the orientation the mesh's stored normals follow; a patch face there has no
    // stored normal yet, and then nothing is flipped.
    float sign = 1.0f;
    const OpenMesh::FaceHandle first(0);
    if (kernel.n_faces() > 0 && !kernel.status(first).deleted()
        && std::find(newFaces.begin(), newFaces.end(), first) == newFaces.end()
        && (kernel.normal(first) | kernel.calc_face_normal(first)) < 0.0f)
        sign = -1.0f;
    for (const OpenMesh::FaceHandle face : newFaces)
        kernel.set_normal(face, sign * kernel.calc_face_normal(face));
    for (const OpenMesh::VertexHandle vertex : newVertices) {
        if (weldedRim.count(vertex))
            continue;
        OpenMesh::Vec3f sum(0.0f, 0.0f, 0.0f);
        for (const OpenMesh::FaceHandle face : kernel.vf_range(vertex))
            sum += kernel.normal(face);
        const float length = sum.norm();
        kernel.set_normal(vertex, length > 0.0f ? OpenMesh::Vec3f(sum / length) : sum);
    }
}

void MeshOptimizer::Impl::prepearUndoRedo()
{
    for (const OpenMesh::VertexHandle vertex : newVertices) {
        after.vertexStates.push_back(mesh->vertexState(cvt(vertex)));
        after.vertexIds.push_back(mesh->vertexDynHandle(cvt(vertex)));
    }
    for (const OpenMesh::FaceHandle face : newFaces) {
        after.faces.push_back(mesh->dynamicFace(cvt(face)));
        after.faceStates.push_back(mesh->faceState(cvt(face)));
        after.faceIds.push_back(mesh->faceDynHandle(cvt(face)));
    }
}

MeshOptimizer::MeshOptimizer(SharedPointer<Mesh> mesh)
    : m_impl(new Impl(mesh))
{ }

MeshOptimizer::~MeshOptimizer() = default;

void MeshOptimizer::remesh(const RemeshingParams &params, VAZevir::StatusObserver *observer)
{
    if (params.numVerts < 3)
        return;
    Remesh::RemeshingParams driverParams;
    driverParams.numVerts = params.numVerts;
    driverParams.gradation = params.gradation;
    driverParams.subsamplingThreshold = params.subsamplingThreshold;
    driverParams.localRemeshing = false;
    driverParams.boundaryFixing = true;

    // A copy is triangulated and remeshed, so that a failure leaves the mesh as it was.
    SharedPointer<Mesh> work(new Mesh(*m_impl->mesh));
    MeshTriangulator().triangulate(work, observer);
    Remesh::DiscreteRemeshing().remesh(work->getMeshData().data(), driverParams, observer);
    if (work->faceCount() == 0)
        return;
    *m_impl->mesh = *work;
    m_impl->mesh->updateNormals(true, true);
}

void MeshOptimizer::localRemesh(const std::vector<FaceHandle> &faces, const RemeshingParams &params,
    bool merge, VAZevir::StatusObserver *observer)
{
    Impl &d = *m_impl;
    const std::vector<OpenMesh::FaceHandle> region = d.usableFaces(faces);
    if (region.empty() || params.numVerts < 3)
        return;
    Remesh::RemeshingParams driverParams;
    driverParams.numVerts = params.numVerts;
    driverParams.gradation = params.gradation;
    driverParams.subsamplingThreshold = params.subsamplingThreshold;
    driverParams.localRemeshing = true;
    driverParams.boundaryFixing = merge;

    d.boundaryData = Impl::BoundaryData();
    SharedPointer<Mesh> patch = d.copyToMesh(region);
    MeshTriangulator().triangulate(patch, observer);
    Remesh::DiscreteRemeshing().remesh(patch->getMeshData().data(), driverParams, observer);
    if (patch->faceCount() == 0)
        return;

    d.deleteFaces(region);
    d.merge(*patch, merge);
    d.updateNormals();
    d.prepearUndoRedo();
    // The weld leaves the folded vertices and replaced faces marked deleted.
    d.mesh->collectGarbage();
}

void MeshOptimizer::getRestoreInfo(RestoreInformation &before, RestoreInformation &after) const
{
    before = m_impl->before;
    after = m_impl->after;
}

} // namespace Facetry
