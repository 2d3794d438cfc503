// The bulk append of one mesh to another: the source's connectivity copied slot by slot at the
// kernel level, with the values of the named properties copied by index. Join and paste append
// whole objects of a hundred thousand faces; adding them face by face through the element API
// costs a kernel face insertion with its checks, a snapshot and a corner search per face.

#include "FacetryMesh.h"

#include "FacetryMeshImpl.h"

#include <algorithm>

namespace Facetry {

namespace {

// Whether any vertex, edge or face of the kernel is marked deleted.
bool hasDeletedElements(const MeshKernel &kernel)
{
    const auto deleted = [](const auto &statuses) {
        return std::any_of(statuses.begin(), statuses.end(),
            [](const OpenMesh::Attributes::StatusInfo &status) { return status.deleted(); });
    };
    return deleted(kernel.property(kernel.vertex_status_pph()).data_vector())
        || deleted(kernel.property(kernel.edge_status_pph()).data_vector())
        || deleted(kernel.property(kernel.face_status_pph()).data_vector());
}

// The handle shifted by offset; the invalid handle stays invalid.
template<typename Handle>
Handle shifted(Handle handle, int offset)
{
    return handle.is_valid() ? Handle(handle.idx() + offset) : Handle();
}

// The first value of a property array of the kernel.
template<typename Handle>
auto values(MeshKernel &kernel, Handle handle)
{
    return kernel.property(handle).data_vector().data();
}
template<typename Handle>
auto values(const MeshKernel &kernel, Handle handle)
{
    return kernel.property(handle).data_vector().data();
}

} // namespace

bool Mesh::appendMesh(const Mesh &source, int materialOffset, int textureOffset,
    std::vector<VertexDynHandle> *vertexIds, std::vector<FaceDynHandle> *faceIds)
{
    if (&source == this)
        return false;
    const MeshKernel &from = source.d->kernel;
    if (hasDeletedElements(from))
        return false;
    const int vertexCount = static_cast<int>(from.n_vertices());
    const int edgeCount = static_cast<int>(from.n_edges());
    const int faceCount = static_cast<int>(from.n_faces());
    if (vertexCount == 0 && faceCount == 0)
        return true;

    MeshKernel &to = d->kernel;
    const int vertexBase = static_cast<int>(to.n_vertices());
    const int edgeBase = static_cast<int>(to.n_edges());
    const int halfedgeBase = 2 * edgeBase;
    const int faceBase = static_cast<int>(to.n_faces());
    // Every element array and every property grows once; the new slots hold the kernel's values
    // for new entries until they are written below.
    to.resize(std::size_t(vertexBase + vertexCount), std::size_t(edgeBase + edgeCount),
        std::size_t(faceBase + faceCount));

    // Connectivity: the source's links shifted into the new slots.
    for (int v = 0; v < vertexCount; ++v) {
        to.set_halfedge_handle(OpenMesh::VertexHandle(vertexBase + v),
            shifted(from.halfedge_handle(OpenMesh::VertexHandle(v)), halfedgeBase));
    }
    for (int h = 0; h < 2 * edgeCount; ++h) {
        const OpenMesh::HalfedgeHandle sourceHalfedge(h);
        const OpenMesh::HalfedgeHandle halfedge(halfedgeBase + h);
        to.set_vertex_handle(halfedge,
            OpenMesh::VertexHandle(from.to_vertex_handle(sourceHalfedge).idx() + vertexBase));
        to.set_face_handle(halfedge, shifted(from.face_handle(sourceHalfedge), faceBase));
        to.set_next_halfedge_handle(
            halfedge, shifted(from.next_halfedge_handle(sourceHalfedge), halfedgeBase));
    }
    for (int f = 0; f < faceCount; ++f) {
        to.set_halfedge_handle(OpenMesh::FaceHandle(faceBase + f),
            shifted(from.halfedge_handle(OpenMesh::FaceHandle(f)), halfedgeBase));
    }

    // Vertices: position, normal, the whole status word, the tangent where both meshes carry
    // tangents (zero where only this one does), a fresh id. The property arrays are walked
    // directly: their sizes were set together by the resize above.
    const std::size_t vertexStart = std::size_t(vertexBase);
    std::copy_n(
        values(from, from.points_pph()), vertexCount, values(to, to.points_pph()) + vertexStart);
    std::copy_n(values(from, from.vertex_normals_pph()), vertexCount,
        values(to, to.vertex_normals_pph()) + vertexStart);
    std::copy_n(values(from, from.vertex_status_pph()), vertexCount,
        values(to, to.vertex_status_pph()) + vertexStart);
    if (d->findTangents()) {
        OpenMesh::Vec3f *tangents = values(to, d->tangents) + vertexStart;
        if (source.d->findTangents())
            std::copy_n(values(from, source.d->tangents), vertexCount, tangents);
        else
            std::fill_n(tangents, vertexCount, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
    }
    VertexDynHandle *newVertexIds = values(to, d->vertexIds) + vertexStart;
    for (int v = 0; v < vertexCount; ++v)
        newVertexIds[v] = VertexDynHandle(d->idGenerator.next());
    if (vertexIds)
        vertexIds->insert(vertexIds->end(), newVertexIds, newVertexIds + vertexCount);

    // Corner coordinates: a halfedge of a face takes its source's, a boundary halfedge zero.
    const OpenMesh::Vec2f *sourceUvs = values(from, source.d->uvs);
    OpenMesh::Vec2f *uvs = values(to, d->uvs) + std::size_t(halfedgeBase);
    for (int h = 0; h < 2 * edgeCount; ++h) {
        uvs[h] = from.face_handle(OpenMesh::HalfedgeHandle(h)).is_valid()
            ? sourceUvs[h]
            : OpenMesh::Vec2f(0.0f, 0.0f);
    }

    // Faces: normal, the whole status word, the shifted material and texture ids, a fresh id.
    const std::size_t faceStart = std::size_t(faceBase);
    std::copy_n(values(from, from.face_normals_pph()), faceCount,
        values(to, to.face_normals_pph()) + faceStart);
    std::copy_n(values(from, from.face_status_pph()), faceCount,
        values(to, to.face_status_pph()) + faceStart);
    MeshTextureData &counts = to.property(d->meshTextures);
    const FaceTextureData *sourceTextures = values(from, source.d->faceTextures);
    FaceTextureData *textures = values(to, d->faceTextures) + faceStart;
    FaceDynHandle *newFaceIds = values(to, d->faceIds) + faceStart;
    for (int f = 0; f < faceCount; ++f) {
        FaceTextureData ids;
        ids.materialId = sourceTextures[f].materialId + materialOffset;
        ids.textureId
            = sourceTextures[f].textureId >= 0 ? sourceTextures[f].textureId + textureOffset : -1;
        counts.materialsNum = std::max(counts.materialsNum, ids.materialId + 1);
        counts.texturesNum = std::max(counts.texturesNum, ids.textureId + 1);
        textures[f] = ids;
        newFaceIds[f] = FaceDynHandle(d->idGenerator.next());
    }
    if (faceIds)
        faceIds->insert(faceIds->end(), newFaceIds, newFaceIds + faceCount);

    d->edited();
    return true;
}

} // namespace Facetry
