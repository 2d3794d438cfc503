#pragma once

// Library-internal: the passes of the bulk appends (Mesh::appendMesh, the mirror's join, the
// clipper's rebuild), which write whole kernels into new slots of another.

#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"

namespace Facetry {

// The links of the first vertexCount vertices, halfedgeCount halfedges and faceCount faces of
// `from` written into the slots of `to` that start at vertexBase, halfedgeBase and faceBase
// (which `to` already has: resized before), each link shifted by the base of its kind; invalid
// links stay invalid. Reversed, every face is turned the other way round: each halfedge runs from
// its source's target to its source's origin, its next link is its source's previous one, and
// each vertex leaves by the halfedge its source arrived by before leaving (a boundary halfedge
// for a vertex on the boundary); each face keeps its own halfedge, so that its corners are listed
// in the reverse order, the last one first. onHalfedge(sourceHalfedge, halfedge, sourceFace) runs
// for each halfedge after its links are written, so that the caller writes its per-halfedge
// values in the same pass; likewise onVertices(begin, end) and onFaces(begin, end) for each range
// of source vertices and faces, in the same run of the workers. Large passes are split over the
// shared workers, so each must write only its own elements' values. `from` may be `to` itself
// when the slots written lie behind the elements read; it must hold no deleted elements.
template<bool Reversed, typename OnHalfedge, typename OnVertices, typename OnFaces>
void writeKernelLinks(MeshKernel &to, const MeshKernel &from, int vertexCount, int halfedgeCount,
    int faceCount, int vertexBase, int halfedgeBase, int faceBase, OnHalfedge onHalfedge,
    OnVertices onVertices, OnFaces onFaces)
{
    const auto shiftedHalfedge = [halfedgeBase](OpenMesh::HalfedgeHandle h) {
        return h.is_valid() ? OpenMesh::HalfedgeHandle(halfedgeBase + h.idx()) : h;
    };
    // Each step writes its own element's links; a halfedge's next link also writes the next
    // halfedge's prev link, which no other step writes (each halfedge is the next of one).
    forElementRanges(
        vertexCount, halfedgeCount, faceCount,
        [&](int begin, int end) {
            for (int v = begin; v < end; ++v) {
                OpenMesh::HalfedgeHandle out = from.halfedge_handle(OpenMesh::VertexHandle(v));
                if (Reversed && out.is_valid())
                    out = from.prev_halfedge_handle(out);
                to.set_halfedge_handle(
                    OpenMesh::VertexHandle(vertexBase + v), shiftedHalfedge(out));
            }
            onVertices(begin, end);
        },
        [&](int begin, int end) {
            for (int h = begin; h < end; ++h) {
                const OpenMesh::HalfedgeHandle source(h);
                const OpenMesh::HalfedgeHandle halfedge(halfedgeBase + h);
                const OpenMesh::FaceHandle face = from.face_handle(source);
                const OpenMesh::VertexHandle target
                    = Reversed ? from.from_vertex_handle(source) : from.to_vertex_handle(source);
                to.set_vertex_handle(halfedge, OpenMesh::VertexHandle(vertexBase + target.idx()));
                to.set_face_handle(
                    halfedge, face.is_valid() ? OpenMesh::FaceHandle(faceBase + face.idx()) : face);
                to.set_next_halfedge_handle(halfedge,
                    shiftedHalfedge(Reversed ? from.prev_halfedge_handle(source)
                                             : from.next_halfedge_handle(source)));
                onHalfedge(source, halfedge, face);
            }
        },
        [&](int begin, int end) {
            for (int f = begin; f < end; ++f) {
                to.set_halfedge_handle(OpenMesh::FaceHandle(faceBase + f),
                    shiftedHalfedge(from.halfedge_handle(OpenMesh::FaceHandle(f))));
            }
            onFaces(begin, end);
        });
}

// writeKernelLinks without values of vertices and faces to write along.
template<bool Reversed, typename OnHalfedge>
void writeKernelLinks(MeshKernel &to, const MeshKernel &from, int vertexCount, int halfedgeCount,
    int faceCount, int vertexBase, int halfedgeBase, int faceBase, OnHalfedge onHalfedge)
{
    const auto nothing = [](int, int) {};
    writeKernelLinks<Reversed>(to, from, vertexCount, halfedgeCount, faceCount, vertexBase,
        halfedgeBase, faceBase, onHalfedge, nothing, nothing);
}

// The links of every vertex, halfedge and face of `from`, as they are, into the slots of `to`
// (see writeKernelLinks).
template<typename OnHalfedge>
void appendKernelConnectivity(MeshKernel &to, const MeshKernel &from, int vertexBase,
    int halfedgeBase, int faceBase, OnHalfedge onHalfedge)
{
    writeKernelLinks<false>(to, from, static_cast<int>(from.n_vertices()),
        static_cast<int>(from.n_halfedges()), static_cast<int>(from.n_faces()), vertexBase,
        halfedgeBase, faceBase, onHalfedge);
}

// One new vertex as adding it through the mesh writes it: the position, a zero normal and, where
// the kernel carries tangents (a valid tangents handle), a zero tangent.
inline void writeNewVertex(MeshKernel &kernel, OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents,
    OpenMesh::VertexHandle vertex, const OpenMesh::Vec3f &position)
{
    const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
    kernel.set_point(vertex, position);
    kernel.set_normal(vertex, zero);
    if (tangents.is_valid())
        kernel.property(tangents, vertex) = zero;
}

// The kernel's tangent property; invalid where it carries none.
inline OpenMesh::VPropHandleT<OpenMesh::Vec3f> vertexTangents(const MeshKernel &kernel)
{
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents;
    kernel.get_property_handle(tangents, MeshPropertyName::vertexTangents);
    return tangents;
}

// Writes new vertices as adding them one by one through the mesh writes them (writeNewVertex):
// for each v from 0 to count - 1 whose slot(v) is not negative, at position position(v), into
// that slot (which the kernel has already). Large passes are split over the shared workers; the
// slots must differ.
template<typename Slot, typename Position>
void writeNewVertices(MeshKernel &kernel, int count, Slot slot, Position position)
{
    const OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents = vertexTangents(kernel);
    forRanges(count, [&](int begin, int end) {
        for (int v = begin; v < end; ++v) {
            const int index = slot(v);
            if (index >= 0)
                writeNewVertex(kernel, tangents, OpenMesh::VertexHandle(index), position(v));
        }
    });
}

} // namespace Facetry
