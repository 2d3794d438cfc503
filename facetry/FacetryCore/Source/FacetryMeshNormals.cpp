// Normals of the mesh (face, vertex and per-corner halfedge normals), orientation and inversion,
// whole-mesh selection and lock flags, and the matrix transform of all positions.

#include "FacetryMesh.h"

#include "FacetryMatrix.h"
#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"
#include "FacetryStatusNotifier.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Facetry {

namespace {

// Unit normal of the corner p1 between p0 and p2: (p2 - p1) x (p0 - p1), normalised; zero for
// collinear points. Outwards for a counter-clockwise triangle seen from outside.
OpenMesh::Vec3f unitNormal(
    const OpenMesh::Vec3f &p0, const OpenMesh::Vec3f &p1, const OpenMesh::Vec3f &p2)
{
    const OpenMesh::Vec3f n = OpenMesh::cross(p2 - p1, p0 - p1);
    const float length = n.norm();
    if (length == 0.0f)
        return OpenMesh::Vec3f(0.0f, 0.0f, 0.0f);
    return n / length;
}

// The face's first three corners as the unit-normal rule takes them: the start and target of the
// stored halfedge and the target of the halfedge after it.
OpenMesh::Vec3f firstCornersNormal(const MeshKernel &kernel, OpenMesh::FaceHandle face)
{
    const OpenMesh::HalfedgeHandle h = kernel.halfedge_handle(face);
    const OpenMesh::HalfedgeHandle next = kernel.next_halfedge_handle(h);
    return unitNormal(kernel.point(kernel.from_vertex_handle(h)),
        kernel.point(kernel.to_vertex_handle(h)), kernel.point(kernel.to_vertex_handle(next)));
}

// A face around a vertex: its normal and its halfedge that ends at the vertex.
struct RingFace {
    OpenMesh::Vec3f normal;
    OpenMesh::HalfedgeHandle incoming;
};

// The value array of a kernel property, for the passes below: one lookup per pass instead of one
// per element.
template<typename Handle>
auto *valuesOf(MeshKernel &kernel, Handle handle)
{
    return kernel.property(handle).data_vector().data();
}

// The faces around vertex v in the order the kernel's vertex-face circulator takes them (clockwise
// from the vertex's stored halfedge: each outgoing halfedge is followed by the one after its
// opposite), so that sums over them add in the kernel's order. Returns the sum of their normals
// in that order from zero, which the vertex normal and a shared corner normal start from.
OpenMesh::Vec3f gatherRing(const MeshKernel &kernel, const OpenMesh::Vec3f *faceNormals,
    OpenMesh::VertexHandle v, std::vector<RingFace> &ring)
{
    ring.clear();
    OpenMesh::Vec3f sum(0.0f, 0.0f, 0.0f);
    const OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(v);
    if (!start.is_valid())
        return sum;
    OpenMesh::HalfedgeHandle out = start;
    do {
        const OpenMesh::FaceHandle f = kernel.face_handle(out);
        if (f.is_valid()) {
            const OpenMesh::Vec3f &normal = faceNormals[f.idx()];
            ring.push_back({normal, kernel.prev_halfedge_handle(out)});
            sum += normal;
        }
        out = kernel.next_halfedge_handle(kernel.opposite_halfedge_handle(out));
    } while (out != start);
    return sum;
}

// The vertex normal as the kernel computes it from the sum of the face normals around:
// normalised.
OpenMesh::Vec3f vertexNormal(OpenMesh::Vec3f sum)
{
    const float length = sum.norm();
    if (length != 0.0f)
        sum *= 1.0f / length;
    return sum;
}

// The normal of a corner at the ring's vertex whose own face has normal faceNormal: the mean of
// the ring's face normals that lie within the smooth-shading angle of it (cos threshold).
OpenMesh::Vec3f cornerNormal(
    const std::vector<RingFace> &ring, const OpenMesh::Vec3f &faceNormal, float threshold)
{
    OpenMesh::Vec3f sum(0.0f, 0.0f, 0.0f);
    int used = 0;
    for (const RingFace &face : ring) {
        if (OpenMesh::dot(face.normal, faceNormal) > threshold) {
            sum += face.normal;
            ++used;
        }
    }

    // A corner whose own face fails the angle test (an angle of 0, or a face normal that is not
    // unit length), or whose neighbours cancel out, takes its face's normal.
    OpenMesh::Vec3f n = used > 0 ? sum / static_cast<float>(used) : faceNormal;
    float length = n.norm();
    if (length == 0.0f) {
        n = faceNormal;
        length = n.norm();
    }
    return length == 0.0f ? n : n / length;
}

// Where every face of the ring lies within the smooth-shading angle of every face of it, itself
// included, each corner's mean takes them all: *normal becomes that one normal of every corner
// (what cornerNormal gives each, bit for bit: ringSum is gatherRing's sum, the same additions in
// the same order; the dot product of two normals is the same either way round). False when some
// pair fails the test or the faces cancel out (each corner then falls back to its own face's
// normal).
bool sharedCornerNormal(const std::vector<RingFace> &ring, const OpenMesh::Vec3f &ringSum,
    float threshold, OpenMesh::Vec3f *normal)
{
    const std::size_t count = ring.size();
    if (count == 0)
        return false;
    for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = a; b < count; ++b) {
            if (!(OpenMesh::dot(ring[b].normal, ring[a].normal) > threshold))
                return false;
        }
    }
    const OpenMesh::Vec3f n = ringSum / static_cast<float>(count);
    const float length = n.norm();
    if (length == 0.0f)
        return false;
    *normal = n / length;
    return true;
}

// Per vertex not marked deleted: the vertex normal when asked for, and the corner normal of every
// face halfedge ending at the vertex (boundary halfedges belong to no corner and keep what they
// hold; a deleted vertex keeps what it holds too). One walk around each vertex serves all its
// corners; each halfedge ends at one vertex, so threads over vertex ranges write disjoint
// elements. A vertex with its corners is several elements' work, so fewer vertices than elements
// elsewhere are worth the threads.
void updateVertexAndCornerNormals(MeshKernel &kernel, float threshold, bool vertexNormals)
{
    const int serialBelow = 8192;
    const OpenMesh::Attributes::StatusInfo *statuses = valuesOf(kernel, kernel.vertex_status_pph());
    const OpenMesh::Vec3f *faceNormals = valuesOf(kernel, kernel.face_normals_pph());
    OpenMesh::Vec3f *normals = valuesOf(kernel, kernel.vertex_normals_pph());
    OpenMesh::Vec3f *cornerNormals = valuesOf(kernel, kernel.halfedge_normals_pph());
    forBalancedRanges(
        static_cast<int>(kernel.n_vertices()),
        [&kernel, statuses, faceNormals, normals, cornerNormals, threshold, vertexNormals](
            int begin, int end) {
            std::vector<RingFace> ring;
            for (int i = begin; i < end; ++i) {
                if (statuses[i].deleted())
                    continue;
                const OpenMesh::Vec3f sum
                    = gatherRing(kernel, faceNormals, OpenMesh::VertexHandle(i), ring);
                if (vertexNormals)
                    normals[i] = vertexNormal(sum);
                OpenMesh::Vec3f shared;
                if (sharedCornerNormal(ring, sum, threshold, &shared)) {
                    for (const RingFace &face : ring)
                        cornerNormals[face.incoming.idx()] = shared;
                    continue;
                }
                for (const RingFace &face : ring)
                    cornerNormals[face.incoming.idx()] = cornerNormal(ring, face.normal, threshold);
            }
        },
        serialBelow, 16);
}

float cornerThreshold(const MeshKernel &kernel, OpenMesh::MPropHandleT<float> angle)
{
    return std::cos(kernel.property(angle) * 0.017453292f);
}

} // namespace

// --- private part

void Mesh::Impl::calculateNormalForFace(OpenMesh::FaceHandle face, bool keepWinding)
{
    if (!isLiveFace(kernel, face))
        return;
    const OpenMesh::Vec3f n = firstCornersNormal(kernel, face);
    kernel.set_normal(face, keepWinding ? n : -n);
}

void Mesh::Impl::updateHalfedgeNormals()
{
    updateVertexAndCornerNormals(kernel, cornerThreshold(kernel, smoothShadingAngle), false);
}

// --- normals

void Mesh::updateNormals(bool faceNormals, bool vertexNormals)
{
    // The kernel's own normal rules, element by element on several threads: faces not deleted or
    // hidden (as the kernel's update skips them), then every vertex not deleted with its corners.
    MeshKernel &kernel = d->kernel;
    if (faceNormals) {
        const OpenMesh::Attributes::StatusInfo *statuses
            = kernel.has_face_status() ? valuesOf(kernel, kernel.face_status_pph()) : nullptr;
        OpenMesh::Vec3f *normals = valuesOf(kernel, kernel.face_normals_pph());
        forBalancedRanges(
            static_cast<int>(kernel.n_faces()),
            [&kernel, statuses, normals](int begin, int end) {
                for (int i = begin; i < end; ++i) {
                    if (statuses && (statuses[i].deleted() || statuses[i].hidden()))
                        continue;
                    normals[i] = kernel.calc_face_normal(OpenMesh::FaceHandle(i));
                }
            },
            32768, 16);
    }
    if (vertexNormals)
        updateVertexAndCornerNormals(kernel, cornerThreshold(kernel, d->smoothShadingAngle), true);
}

bool Mesh::hasFaceNormals() const
{
    return d->kernel.has_face_normals();
}

bool Mesh::hasVertexNormals() const
{
    return d->kernel.has_vertex_normals();
}

void Mesh::setSmoothShadingAngle(float degrees, bool updateCornerNormals)
{
    d->kernel.property(d->smoothShadingAngle) = degrees;
    if (updateCornerNormals)
        d->updateHalfedgeNormals();
}

float Mesh::smoothShadingAngle() const
{
    return d->kernel.property(d->smoothShadingAngle);
}

void Mesh::invertNormals(bool faces, bool vertices)
{
    MeshKernel &kernel = d->kernel;
    if (faces && kernel.has_face_normals()) {
        const int count = faceCount();
        for (int i = 0; i < count; ++i) {
            const OpenMesh::FaceHandle face(i);
            kernel.set_normal(face, -kernel.normal(face));
        }
    }
    if (vertices && kernel.has_vertex_normals()) {
        const int count = vertexCount();
        for (int i = 0; i < count; ++i) {
            const OpenMesh::VertexHandle vertex(i);
            kernel.set_normal(vertex, -kernel.normal(vertex));
        }
    }
}

void Mesh::setOrientation(
    const FaceHandle &face, const Vec3 &direction, VAZevir::StatusObserver *observer)
{
    MeshKernel &kernel = d->kernel;
    const OpenMesh::FaceHandle reference = cvt(face);
    OpenMesh::Vec3f n(0.0f, 0.0f, 0.0f);
    if (isLiveFace(kernel, reference))
        n = firstCornersNormal(kernel, reference);
    const bool keepWinding = !(OpenMesh::dot(cvt(direction), n) < 0.0f);

    StatusNotifier notifier(observer);
    notifier.startOperation(1.0);
    notifier.setStatus("Updating normals...");

    const int count = faceCount();
    for (int i = 0; i < count; ++i) {
        d->calculateNormalForFace(OpenMesh::FaceHandle(i), keepWinding);
        notifier.setOperationCompletePercent(static_cast<float>(i) / static_cast<float>(count));
    }

    kernel.update_vertex_normals();
    notifier.complete();
}

// --- flags

namespace {

template<typename KernelHandle, typename Handle>
void collectSelected(const MeshKernel &kernel, int count, bool selected, std::vector<Handle> &out)
{
    for (int i = 0; i < count; ++i) {
        if (kernel.status(KernelHandle(i)).selected() == selected)
            out.push_back(Handle(i));
    }
}

} // namespace

void Mesh::getSelectedFaces(std::vector<FaceHandle> &out, bool selected) const
{
    collectSelected<OpenMesh::FaceHandle>(d->kernel, faceCount(), selected, out);
}

void Mesh::getSelectedEdges(std::vector<EdgeHandle> &out, bool selected) const
{
    collectSelected<OpenMesh::EdgeHandle>(d->kernel, edgeCount(), selected, out);
}

void Mesh::getSelectedVertices(std::vector<VertexHandle> &out, bool selected) const
{
    collectSelected<OpenMesh::VertexHandle>(d->kernel, vertexCount(), selected, out);
}

void Mesh::setFacesSelection(bool selected) const
{
    const int count = faceCount();
    for (int i = 0; i < count; ++i)
        d->kernel.status(OpenMesh::FaceHandle(i)).set_selected(selected);
}

void Mesh::setEdgesSelection(bool selected) const
{
    const int count = edgeCount();
    for (int i = 0; i < count; ++i)
        d->kernel.status(OpenMesh::EdgeHandle(i)).set_selected(selected);
}

void Mesh::setVerticesSelection(bool selected) const
{
    const int count = vertexCount();
    for (int i = 0; i < count; ++i)
        d->kernel.status(OpenMesh::VertexHandle(i)).set_selected(selected);
}

void Mesh::setLocked(bool locked)
{
    MeshKernel &kernel = d->kernel;
    const int vertices = vertexCount();
    for (int i = 0; i < vertices; ++i)
        kernel.status(OpenMesh::VertexHandle(i)).set_locked(locked);
    const int edges = edgeCount();
    for (int i = 0; i < edges; ++i)
        kernel.status(OpenMesh::EdgeHandle(i)).set_locked(locked);
    const int faces = faceCount();
    for (int i = 0; i < faces; ++i)
        kernel.status(OpenMesh::FaceHandle(i)).set_locked(locked);
}

// --- geometry

void Mesh::transform(const MatrixT<float, 4> &m)
{
    MeshKernel &kernel = d->kernel;
    const int count = vertexCount();
    for (int i = 0; i < count; ++i) {
        const OpenMesh::VertexHandle vertex(i);
        const Vec3 p = cvt(kernel.point(vertex));
        kernel.set_point(vertex, cvt(Vec3(MatrixUtilsT<float>::transformPoint3D(m, p))));
    }
    d->edited();
}

} // namespace Facetry
