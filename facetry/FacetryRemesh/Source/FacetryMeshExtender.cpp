#include "FacetryMeshExtender.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace Facetry {

namespace {

// Whether the handle names a live edge of the kernel.
bool isLiveEdge(const MeshKernel &kernel, const EdgeHandle &edge)
{
    return edge.idx() >= 0 && edge.idx() < static_cast<int>(kernel.n_edges())
        && !kernel.status(cvt(edge)).deleted();
}

// The vector scaled to unit length; false, with nothing written, when its length is zero or not
// finite.
bool unitVector(const OpenMesh::Vec3f &v, OpenMesh::Vec3f &unit)
{
    const float length = v.norm();
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    unit = OpenMesh::Vec3f(v[0] / length, v[1] / length, v[2] / length);
    return true;
}

} // namespace

class MeshExtender::Impl
{
public:
    explicit Impl(SharedPointer<Mesh> target)
        : mesh(target)
    { }

    // The copy of the vertex moved by the displacement, made on first use.
    VertexHandle movedCopy(const VertexHandle &vertex, const Vec3 &displacement,
        std::unordered_map<int, VertexHandle> &copies);

    SharedPointer<Mesh> mesh;
    std::vector<FaceDynHandle> newFaceIds;
    std::vector<VertexDynHandle> newVertexIds;
};

VertexHandle MeshExtender::Impl::movedCopy(const VertexHandle &vertex, const Vec3 &displacement,
    std::unordered_map<int, VertexHandle> &copies)
{
    const auto found = copies.find(vertex.idx());
    if (found != copies.end())
        return found->second;
    const VertexHandle copy = mesh->addVertex(mesh->vertex(vertex) + displacement);
    copies.emplace(vertex.idx(), copy);
    newVertexIds.push_back(mesh->vertexDynHandle(copy));
    return copy;
}

MeshExtender::MeshExtender(SharedPointer<Mesh> mesh)
    : m_impl(new Impl(mesh))
{ }

MeshExtender::~MeshExtender() = default;

void MeshExtender::extend(const std::vector<EdgeHandle> &edges, const Vec3 &displacement)
{
    Impl &d = *m_impl;
    MeshKernel &kernel = d.mesh->getMeshData();
    // A displacement that is not finite would put the copies nowhere: nothing is extended, and
    // the selection stays as it is.
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(displacement[i]))
            return;
    }
    std::unordered_map<int, VertexHandle> copies;
    std::vector<OpenMesh::EdgeHandle> outerEdges;
    bool changed = false;

    for (const EdgeHandle &edge : edges) {
        if (!isLiveEdge(kernel, edge) || !kernel.is_boundary(cvt(edge)))
            continue;

        // The inner halfedge runs from b to a; its opposite is the boundary halfedge a to b,
        // which the strip face takes over, so the face has the orientation of its neighbour.
        OpenMesh::HalfedgeHandle inner = kernel.halfedge_handle(cvt(edge), 0);
        if (kernel.is_boundary(inner))
            inner = kernel.halfedge_handle(cvt(edge), 1);
        const VertexHandle a = cvt(kernel.to_vertex_handle(inner));
        const VertexHandle b = cvt(kernel.from_vertex_handle(inner));

        const VertexHandle movedA = d.movedCopy(a, displacement, copies);
        const VertexHandle movedB = d.movedCopy(b, displacement, copies);
        changed = true;

        const FaceHandle face = d.mesh->addFace({a, b, movedB, movedA});
        if (!face.isValid())
            continue;
        d.newFaceIds.push_back(d.mesh->faceDynHandle(face));
        // The face's side from b' to a': the halfedge after the one after the former boundary
        // halfedge.
        const OpenMesh::HalfedgeHandle outer = kernel.next_halfedge_handle(
            kernel.next_halfedge_handle(kernel.opposite_halfedge_handle(inner)));
        if (kernel.face_handle(outer) == cvt(face))
            outerEdges.push_back(kernel.edge_handle(outer));
    }

    d.mesh->setEdgesSelection(false);
    for (const OpenMesh::EdgeHandle &edge : outerEdges)
        kernel.status(edge).set_selected(true);
    if (changed)
        d.mesh->markEdited();
}

void MeshExtender::extend(const std::vector<EdgeHandle> &edges, float distance, float)
{
    if (edges.empty())
        return;
    extend(edges, getExtendDir(edges.front()) * distance);
}

void MeshExtender::getUndoInfo(std::vector<FaceDynHandle> &faces,
    std::vector<VertexDynHandle> &vertices, std::vector<VertexState> &states) const
{
    faces = m_impl->newFaceIds;
    vertices = m_impl->newVertexIds;
    states.clear();
}

Vec3 MeshExtender::getExtendDir(const EdgeHandle &edge) const
{
    const MeshKernel &kernel = m_impl->mesh->getMeshData();
    const Vec3 none(0.0f, 0.0f, 0.0f);
    if (!isLiveEdge(kernel, edge))
        return none;

    OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(cvt(edge), 0);
    if (!kernel.is_boundary(start)) {
        start = kernel.halfedge_handle(cvt(edge), 1);
        if (!kernel.is_boundary(start))
            return none;
    }

    // The corner terms at every loop vertex except the target of the start halfedge. A straight
    // or folded-back corner has no direction of its own and adds nothing. The walk is bounded by
    // the halfedge count, in case the links do not lead back to the start.
    OpenMesh::HalfedgeHandle h = kernel.next_halfedge_handle(start);
    OpenMesh::Vec3f previous = kernel.point(kernel.from_vertex_handle(h));
    OpenMesh::Vec3f current = kernel.point(kernel.to_vertex_handle(h));
    OpenMesh::Vec3f sum(0.0f, 0.0f, 0.0f);
    const std::size_t limit = kernel.n_halfedges();
    for (std::size_t step = 0; h != start && h.is_valid() && step < limit; ++step) {
        h = kernel.next_halfedge_handle(h);
        const OpenMesh::Vec3f next = kernel.point(kernel.to_vertex_handle(h));
        OpenMesh::Vec3f term;
        if (unitVector(OpenMesh::cross(previous - current, next - current), term))
            sum += term;
        previous = current;
        current = next;
    }

    OpenMesh::Vec3f direction;
    if (!unitVector(sum, direction))
        return none;
    return Vec3(-direction[0], -direction[1], -direction[2]);
}

} // namespace Facetry
