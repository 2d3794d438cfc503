// The bulk append of one mesh to another: the source's connectivity copied slot by slot at the
// kernel level, with the values of the named properties copied by index. Join and paste append
// whole objects of a hundred thousand faces; adding them face by face through the element API
// costs a kernel face insertion with its checks, a snapshot and a corner search per face.

#include "FacetryMesh.h"

#include "FacetryKernelAppend.h"
#include "FacetryMeshImpl.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Facetry {

namespace {

// The value array of a kernel property.
template<typename Handle>
auto &values(MeshKernel &kernel, Handle handle)
{
    return kernel.property(handle).data_vector();
}
template<typename Handle>
const auto &values(const MeshKernel &kernel, Handle handle)
{
    return kernel.property(handle).data_vector();
}

// Makes room for count more values at the end of array, growing it geometrically as an insert
// would (to the size plus the larger of the size and count), so that computed values can be
// appended one by one without a reallocation and without value-initialising the new slots first.
template<typename T>
std::vector<T> &grown(std::vector<T> &array, std::size_t count)
{
    if (array.capacity() < array.size() + count)
        array.reserve(array.size() + std::max(array.size(), count));
    return array;
}

// Appends the first count values of from to array, each written once.
template<typename T>
void appendValues(std::vector<T> &array, const std::vector<T> &from, std::size_t count)
{
    array.insert(array.end(), from.begin(), from.begin() + std::ptrdiff_t(count));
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
    const std::size_t vertices = std::size_t(vertexCount);
    const std::size_t halfedges = 2 * std::size_t(edgeCount);
    const std::size_t faces = std::size_t(faceCount);

    // The properties this copy writes grow first, each by appending its new values once. The
    // resize of the kernel after them then grows the element arrays and only the properties not
    // named here (which start with the kernel's values for new entries); the ones grown already
    // have their size and are left as they are.

    // Vertices: position, normal, the whole status word, the tangent where both meshes carry
    // tangents (zero where only this one does), a fresh id.
    appendValues(values(to, to.points_pph()), values(from, from.points_pph()), vertices);
    appendValues(
        values(to, to.vertex_normals_pph()), values(from, from.vertex_normals_pph()), vertices);
    appendValues(
        values(to, to.vertex_status_pph()), values(from, from.vertex_status_pph()), vertices);
    if (d->findTangents()) {
        std::vector<OpenMesh::Vec3f> &tangents = values(to, d->tangents);
        if (source.d->findTangents()) {
            appendValues(tangents, values(from, source.d->tangents), vertices);
        } else {
            tangents.resize(tangents.size() + vertices, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
        }
    }
    // Fresh ids in index order, vertices first: the generator's next ids.
    const long long firstId = d->idGenerator.next();
    d->idGenerator.setNext(firstId + vertexCount + faceCount);
    std::vector<VertexDynHandle> &newVertexIds = grown(values(to, d->vertexIds), vertices);
    for (int v = 0; v < vertexCount; ++v)
        newVertexIds.emplace_back(firstId + v);
    if (vertexIds)
        vertexIds->insert(vertexIds->end(), newVertexIds.end() - vertexCount, newVertexIds.end());

    // Corner coordinates: a halfedge of a face takes its source's, a boundary halfedge zero (set
    // in the connectivity pass below, which reads the source's face links anyway).
    std::vector<OpenMesh::Vec2f> &uvs = values(to, d->uvs);
    appendValues(uvs, values(from, source.d->uvs), halfedges);

    // Faces: normal, the whole status word, the shifted material and texture ids, a fresh id.
    appendValues(values(to, to.face_normals_pph()), values(from, from.face_normals_pph()), faces);
    appendValues(values(to, to.face_status_pph()), values(from, from.face_status_pph()), faces);
    const FaceTextureData *sourceTextures = values(from, source.d->faceTextures).data();
    std::vector<FaceTextureData> &textures = grown(values(to, d->faceTextures), faces);
    MeshTextureData &counts = to.property(d->meshTextures);
    int materialsNum = counts.materialsNum;
    int texturesNum = counts.texturesNum;
    for (std::size_t f = 0; f < faces; ++f) {
        FaceTextureData ids;
        ids.materialId = sourceTextures[f].materialId + materialOffset;
        ids.textureId
            = sourceTextures[f].textureId >= 0 ? sourceTextures[f].textureId + textureOffset : -1;
        materialsNum = std::max(materialsNum, ids.materialId + 1);
        texturesNum = std::max(texturesNum, ids.textureId + 1);
        textures.push_back(ids);
    }
    counts.materialsNum = materialsNum;
    counts.texturesNum = texturesNum;
    const long long firstFaceId = firstId + vertexCount;
    std::vector<FaceDynHandle> &newFaceIds = grown(values(to, d->faceIds), faces);
    for (int f = 0; f < faceCount; ++f)
        newFaceIds.emplace_back(firstFaceId + f);
    if (faceIds)
        faceIds->insert(faceIds->end(), newFaceIds.end() - faceCount, newFaceIds.end());

    // The element arrays and every other property.
    to.resize(std::size_t(vertexBase) + vertices, std::size_t(edgeBase + edgeCount),
        std::size_t(faceBase) + faces);

    // Connectivity: the source's links shifted into the new slots; a boundary halfedge gets a
    // zero corner coordinate.
    OpenMesh::Vec2f *newUvs = uvs.data() + halfedgeBase;
    appendKernelConnectivity(to, from, vertexBase, halfedgeBase, faceBase,
        [newUvs](
            OpenMesh::HalfedgeHandle source, OpenMesh::HalfedgeHandle, OpenMesh::FaceHandle face) {
            if (!face.is_valid())
                newUvs[source.idx()] = OpenMesh::Vec2f(0.0f, 0.0f);
        });

    d->edited();
    return true;
}

} // namespace Facetry
