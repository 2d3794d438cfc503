#include "FacetryMeshShell.h"

#include "FacetryLog.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Facetry {

namespace {

bool isFinite(const OpenMesh::Vec3f &v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

} // namespace

class MeshShell::Impl
{
public:
    // Source vertex to its copy, in source vertex index order. The entries are kept in a table
    // indexed by the source vertex, which holds them in the order of an ordered map and finds one
    // without a search; an entry without a valid copy counts as absent (a vertex in no face).
    class CopyMap
    {
    public:
        explicit CopyMap(std::size_t vertexCount)
            : m_copies(vertexCount)
        { }

        // The copy of the vertex, invalid when it has none.
        OpenMesh::VertexHandle find(OpenMesh::VertexHandle source) const
        {
            const std::size_t index = static_cast<std::size_t>(source.idx());
            return index < m_copies.size() ? m_copies[index] : OpenMesh::VertexHandle();
        }
        void insert(OpenMesh::VertexHandle source, OpenMesh::VertexHandle copy)
        {
            m_copies[static_cast<std::size_t>(source.idx())] = copy;
        }
        // The entries in source index order: index i of the table is source vertex i.
        const std::vector<OpenMesh::VertexHandle> &table() const { return m_copies; }

    private:
        std::vector<OpenMesh::VertexHandle> m_copies;
    };

    explicit Impl(SharedPointer<Mesh> target)
        : kernel(target->getMeshData().data())
        , mesh(target)
    { }

    bool hasLiveFace() const;
    CopyMap createAnotherSide();
    void connectSides(const CopyMap &copies, const std::vector<OpenMesh::HalfedgeHandle> &boundary);
    void translateOneSide(const CopyMap &copies, float thickness, const Vec3 &direction);

    MeshKernel &kernel;
    SharedPointer<Mesh> mesh;

private:
    // Adds the face when its corners are distinct valid vertices: the kernel does not check for
    // a corner given twice, and such a face would corrupt its connectivity.
    OpenMesh::FaceHandle addFace(const OpenMesh::VertexHandle *corners, std::size_t count);
    // Gives the elements that the kernel added past the given counts the values the mesh gives
    // its own new elements: zero normals, zero corner coordinates and zero tangents. The kernel
    // leaves them unset.
    void clearNewElements(std::size_t vertices, std::size_t halfedges, std::size_t faces);
};

bool MeshShell::Impl::hasLiveFace() const
{
    const int count = static_cast<int>(kernel.n_faces());
    for (int f = 0; f < count; ++f) {
        if (!kernel.status(OpenMesh::FaceHandle(f)).deleted())
            return true;
    }
    return false;
}

OpenMesh::FaceHandle MeshShell::Impl::addFace(
    const OpenMesh::VertexHandle *corners, std::size_t count)
{
    if (count < 3)
        return OpenMesh::FaceHandle();
    for (std::size_t i = 0; i < count; ++i) {
        if (!corners[i].is_valid())
            return OpenMesh::FaceHandle();
        for (std::size_t k = i + 1; k < count; ++k) {
            if (corners[i] == corners[k])
                return OpenMesh::FaceHandle();
        }
    }
    return kernel.add_face(corners, count);
}

void MeshShell::Impl::clearNewElements(
    std::size_t vertices, std::size_t halfedges, std::size_t faces)
{
    const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents;
    kernel.get_property_handle(tangents, MeshPropertyName::vertexTangents);
    for (std::size_t v = vertices; v < kernel.n_vertices(); ++v) {
        const OpenMesh::VertexHandle vertex(static_cast<int>(v));
        kernel.set_normal(vertex, zero);
        if (tangents.is_valid())
            kernel.property(tangents, vertex) = zero;
    }

    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    auto clearHalfedge = [&](OpenMesh::HalfedgeHandle halfedge) {
        kernel.set_normal(halfedge, zero);
        if (uvs.is_valid())
            kernel.property(uvs, halfedge) = OpenMesh::Vec2f(0.0f, 0.0f);
    };
    for (std::size_t h = halfedges; h < kernel.n_halfedges(); ++h)
        clearHalfedge(OpenMesh::HalfedgeHandle(static_cast<int>(h)));
    // A joining quadrilateral takes over a boundary halfedge of the source layer, which holds
    // whatever it held while it had no face.
    for (std::size_t f = faces; f < kernel.n_faces(); ++f) {
        const OpenMesh::FaceHandle face(static_cast<int>(f));
        kernel.set_normal(face, zero);
        for (auto it = kernel.fh_ccwiter(face); it.is_valid(); ++it)
            clearHalfedge(*it);
    }
}

MeshShell::Impl::CopyMap MeshShell::Impl::createAnotherSide()
{
    const std::size_t vertexCount = kernel.n_vertices();
    const std::size_t halfedgeCount = kernel.n_halfedges();
    const std::size_t faceCount = kernel.n_faces();

    // The boundary as it is before anything is added.
    std::vector<OpenMesh::HalfedgeHandle> boundary;
    boundary.reserve(halfedgeCount);
    for (std::size_t h = 0; h < halfedgeCount; ++h) {
        const OpenMesh::HalfedgeHandle halfedge(static_cast<int>(h));
        if (!kernel.status(kernel.edge_handle(halfedge)).deleted() && kernel.is_boundary(halfedge))
            boundary.push_back(halfedge);
    }

    // Room for everything the shell adds (at most a copy of every element, and a rim quad with
    // two new edges per boundary halfedge), so that the arrays grow once instead of repeatedly.
    kernel.reserve(2 * vertexCount, 2 * kernel.n_edges() + 2 * boundary.size(),
        2 * faceCount + boundary.size());

    // All copy faces are collected before any is added, so the walk never meets faces it made.
    // The corner lists lie one after the other in one array; face i spans corners
    // [copyFaceStarts[i], copyFaceStarts[i + 1]).
    CopyMap copies(vertexCount);
    std::vector<OpenMesh::VertexHandle> copyCorners;
    copyCorners.reserve(halfedgeCount / 2);
    std::vector<std::size_t> copyFaceStarts;
    copyFaceStarts.reserve(faceCount + 1);
    copyFaceStarts.push_back(0);
    for (std::size_t f = 0; f < faceCount; ++f) {
        const OpenMesh::FaceHandle face(static_cast<int>(f));
        if (kernel.status(face).deleted())
            continue;
        const std::size_t start = copyCorners.size();
        for (auto it = kernel.cfv_ccwiter(face); it.is_valid(); ++it) {
            OpenMesh::VertexHandle copy = copies.find(*it);
            if (!copy.is_valid()) {
                // A copy of the position: adding a vertex may move the kernel's point array.
                const OpenMesh::Vec3f position = kernel.point(*it);
                copy = kernel.add_vertex(position);
                copies.insert(*it, copy);
            }
            copyCorners.push_back(copy);
        }
        std::reverse(copyCorners.begin() + static_cast<std::ptrdiff_t>(start), copyCorners.end());
        copyFaceStarts.push_back(copyCorners.size());
    }

    for (std::size_t i = 0; i + 1 < copyFaceStarts.size(); ++i)
        addFace(copyCorners.data() + copyFaceStarts[i], copyFaceStarts[i + 1] - copyFaceStarts[i]);

    connectSides(copies, boundary);
    clearNewElements(vertexCount, halfedgeCount, faceCount);
    return copies;
}

void MeshShell::Impl::connectSides(
    const CopyMap &copies, const std::vector<OpenMesh::HalfedgeHandle> &boundary)
{
    // The boundary halfedge has no face: the quadrilateral takes it over and so continues the
    // source layer's winding, and its side between the copies runs against the reversed copy face.
    for (const OpenMesh::HalfedgeHandle &halfedge : boundary) {
        const OpenMesh::VertexHandle from = kernel.from_vertex_handle(halfedge);
        const OpenMesh::VertexHandle to = kernel.to_vertex_handle(halfedge);
        const OpenMesh::VertexHandle quad[4] = {from, to, copies.find(to), copies.find(from)};
        addFace(quad, 4);
    }
}

void MeshShell::Impl::translateOneSide(
    const CopyMap &copies, float thickness, const Vec3 &direction)
{
    const std::vector<OpenMesh::VertexHandle> &table = copies.table();
    const bool alongNormals = direction[0] == 0.0f && direction[1] == 0.0f && direction[2] == 0.0f;
    const OpenMesh::Vec3f shift = cvt(direction);

    bool moveSource = thickness > 0.0f;
    if (!alongNormals) {
        moveSource = false;
        for (std::size_t v = 0; v < table.size(); ++v) {
            if (table[v].is_valid()) {
                const OpenMesh::Vec3f &normal
                    = kernel.normal(OpenMesh::VertexHandle(static_cast<int>(v)));
                moveSource = OpenMesh::dot(shift, normal) > 0.0f;
                break;
            }
        }
    }

    for (std::size_t v = 0; v < table.size(); ++v) {
        if (!table[v].is_valid())
            continue;
        const OpenMesh::VertexHandle source(static_cast<int>(v));
        const OpenMesh::VertexHandle moved = moveSource ? source : table[v];
        const OpenMesh::Vec3f offset = alongNormals ? kernel.normal(source) * thickness : shift;
        const OpenMesh::Vec3f position = kernel.point(moved) + offset;
        if (isFinite(position))
            kernel.set_point(moved, position);
    }
}

MeshShell::MeshShell(SharedPointer<Mesh> mesh)
    : m_impl(new Impl(mesh))
{ }

MeshShell::~MeshShell() = default;

void MeshShell::doShell(float thickness, const Vec3 &direction)
{
    Impl &d = *m_impl;
    const bool alongNormals = direction[0] == 0.0f && direction[1] == 0.0f && direction[2] == 0.0f;
    if (!isFinite(cvt(direction)) || (alongNormals && !std::isfinite(thickness))) {
        LogProvider::log().warning()
            << "Shell: the thickness or direction is not finite; the mesh is left unchanged";
        return;
    }
    if (!d.hasLiveFace())
        return;

    const Impl::CopyMap copies = d.createAnotherSide();
    d.translateOneSide(copies, thickness, direction);
    d.mesh->markEdited();
}

} // namespace Facetry
