#include "FacetryFaceBuildRecord.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"

namespace Facetry {

namespace {

// Vertices without halfedges, no edge and no face.
bool hasNoLinks(const MeshKernel &kernel)
{
    if (kernel.n_edges() != 0 || kernel.n_faces() != 0)
        return false;
    for (const OpenMesh::VertexHandle v : kernel.all_vertices()) {
        if (kernel.halfedge_handle(v).is_valid())
            return false;
    }
    return true;
}

} // namespace

std::vector<FaceHandle> FaceBuildRecord::addOneByOne(
    Mesh &mesh, const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts)
{
    const std::size_t faceCount = starts.empty() ? 0 : starts.size() - 1;
    std::vector<FaceHandle> faces(faceCount);
    for (std::size_t i = 0; i < faceCount; ++i) {
        faces[i] = mesh.addFace(
            corners.data() + starts[i], static_cast<unsigned int>(starts[i + 1] - starts[i]));
    }
    return faces;
}

std::vector<FaceHandle> FaceBuildRecord::add(FaceBuildRecord *record, Mesh &mesh,
    const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts)
{
    return record ? record->addFaces(mesh, corners, starts) : addOneByOne(mesh, corners, starts);
}

std::vector<FaceHandle> FaceBuildRecord::addFaces(
    Mesh &mesh, const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts)
{
    m_replayed = false;
    MeshKernel &kernel = mesh.getMeshData().data();
    const bool fresh = hasNoLinks(kernel);
    m_holdsMesh = fresh;

    if (fresh && m_valid && m_base == nullptr && m_vertexCount == kernel.n_vertices()
        && m_starts == starts && m_corners == corners) {
        replay(mesh, 0, 0);
        return m_faces;
    }

    const std::vector<FaceHandle> faces = addOneByOne(mesh, corners, starts);
    if (fresh) {
        m_base = nullptr;
        store(mesh, corners, starts, faces);
    }
    return faces;
}

std::vector<FaceHandle> FaceBuildRecord::addFacesAfter(const FaceBuildRecord &base, Mesh &mesh,
    const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts)
{
    m_replayed = false;
    MeshKernel &kernel = mesh.getMeshData().data();
    const bool onBase = base.m_holdsMesh && &base != this;
    m_holdsMesh = false;
    const std::size_t halfedgesBefore = kernel.n_halfedges();
    const std::size_t facesBefore = kernel.n_faces();

    if (onBase && m_valid && m_base == &base && m_baseRun == base.m_run
        && m_vertexCount == kernel.n_vertices() && m_halfedgesBefore == halfedgesBefore
        && m_facesBefore == facesBefore && m_starts == starts && m_corners == corners) {
        replay(mesh, halfedgesBefore, facesBefore);
        return m_faces;
    }

    const std::vector<FaceHandle> faces = addOneByOne(mesh, corners, starts);
    if (onBase) {
        m_base = &base;
        m_baseRun = base.m_run;
        m_halfedgesBefore = halfedgesBefore;
        m_facesBefore = facesBefore;
        store(mesh, corners, starts, faces);
    }
    return faces;
}

void FaceBuildRecord::replay(Mesh &mesh, std::size_t firstHalfedge, std::size_t firstFace)
{
    MeshKernel &kernel = mesh.getMeshData().data();
    kernel.resize(m_vertexCount, m_halfedgeTargets.size() / 2, m_faceHalfedges.size());
    auto halfedge = [](int index) {
        return index >= 0 ? OpenMesh::HalfedgeHandle(index) : OpenMesh::HalfedgeHandle();
    };
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
    const int newHalfedges = static_cast<int>(firstHalfedge);
    const int newFaces = static_cast<int>(firstFace);
    // Each step writes its own element's links and values; a halfedge's next link also writes
    // the next halfedge's prev link, which no other step writes (each halfedge is the next of
    // one). Elements there before keep their values.
    forElementRanges(
        static_cast<int>(m_vertexCount), static_cast<int>(m_halfedgeTargets.size()),
        static_cast<int>(m_faceHalfedges.size()),
        [&](int begin, int end) {
            for (int v = begin; v < end; ++v) {
                kernel.set_halfedge_handle(
                    OpenMesh::VertexHandle(v), halfedge(m_vertexHalfedges[std::size_t(v)]));
            }
        },
        [&](int begin, int end) {
            for (int h = begin; h < end; ++h) {
                const std::size_t i = std::size_t(h);
                const OpenMesh::HalfedgeHandle handle(h);
                kernel.set_vertex_handle(handle, OpenMesh::VertexHandle(m_halfedgeTargets[i]));
                kernel.set_next_halfedge_handle(handle, halfedge(m_halfedgeNexts[i]));
                kernel.set_face_handle(handle,
                    m_halfedgeFaces[i] >= 0 ? OpenMesh::FaceHandle(m_halfedgeFaces[i])
                                            : OpenMesh::FaceHandle());
                if (h >= newHalfedges) {
                    kernel.set_normal(handle, zero);
                    if (uvs.is_valid())
                        kernel.property(uvs, handle) = OpenMesh::Vec2f(0.0f, 0.0f);
                }
            }
        },
        [&](int begin, int end) {
            for (int f = begin; f < end; ++f) {
                const OpenMesh::FaceHandle face(f);
                kernel.set_halfedge_handle(face, halfedge(m_faceHalfedges[std::size_t(f)]));
                if (f >= newFaces)
                    kernel.set_normal(face, zero);
            }
        });
    // A new face may take in halfedges that were there before (on a border it closes): adding it
    // zeroes the coordinates of all its corners.
    if (newHalfedges > 0 && uvs.is_valid()) {
        forRanges(static_cast<int>(m_faceHalfedges.size()) - newFaces, [&](int begin, int end) {
            for (int f = newFaces + begin; f < newFaces + end; ++f) {
                for (auto h = kernel.fh_ccwiter(OpenMesh::FaceHandle(f)); h.is_valid(); ++h)
                    kernel.property(uvs, *h) = OpenMesh::Vec2f(0.0f, 0.0f);
            }
        });
    }
    mesh.markEdited();
    m_replayed = true;
    m_holdsMesh = true;
}

void FaceBuildRecord::store(const Mesh &mesh, const std::vector<VertexHandle> &corners,
    const std::vector<std::size_t> &starts, const std::vector<FaceHandle> &faces)
{
    const MeshKernel &kernel = mesh.getMeshData().data();
    m_valid = true;
    m_holdsMesh = true;
    ++m_run;
    m_vertexCount = kernel.n_vertices();
    m_corners = corners;
    m_starts = starts;
    m_faces = faces;
    m_vertexHalfedges.resize(m_vertexCount);
    for (std::size_t v = 0; v < m_vertexCount; ++v)
        m_vertexHalfedges[v] = kernel.halfedge_handle(OpenMesh::VertexHandle(int(v))).idx();
    const std::size_t halfedges = kernel.n_halfedges();
    m_halfedgeTargets.resize(halfedges);
    m_halfedgeNexts.resize(halfedges);
    m_halfedgeFaces.resize(halfedges);
    for (std::size_t h = 0; h < halfedges; ++h) {
        const OpenMesh::HalfedgeHandle handle(static_cast<int>(h));
        m_halfedgeTargets[h] = kernel.to_vertex_handle(handle).idx();
        m_halfedgeNexts[h] = kernel.next_halfedge_handle(handle).idx();
        m_halfedgeFaces[h] = kernel.face_handle(handle).idx();
    }
    m_faceHalfedges.resize(kernel.n_faces());
    for (std::size_t f = 0; f < m_faceHalfedges.size(); ++f)
        m_faceHalfedges[f] = kernel.halfedge_handle(OpenMesh::FaceHandle(int(f))).idx();
}

} // namespace Facetry
