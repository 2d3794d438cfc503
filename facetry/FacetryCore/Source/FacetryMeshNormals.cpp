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

// The normal of the corner of halfedge h: the mean of the normals of the faces around its target
// vertex that lie within the smooth-shading angle of its own face (cos threshold).
void updateHalfedgeNormal(MeshKernel &kernel, OpenMesh::HalfedgeHandle h, float threshold)
{
    const OpenMesh::FaceHandle f = kernel.face_handle(h);
    // Boundary halfedges belong to no corner and keep what they hold.
    if (!f.is_valid())
        return;

    const OpenMesh::Vec3f &faceNormal = kernel.normal(f);
    OpenMesh::Vec3f sum(0.0f, 0.0f, 0.0f);
    int used = 0;
    for (auto it = kernel.cvf_cwiter(kernel.to_vertex_handle(h)); it.is_valid(); ++it) {
        const OpenMesh::Vec3f &n = kernel.normal(*it);
        if (OpenMesh::dot(n, faceNormal) > threshold) {
            sum += n;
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
    kernel.set_normal(h, length == 0.0f ? n : n / length);
}

} // namespace

// --- private part

void Mesh::Impl::calculateNormalForFace(OpenMesh::FaceHandle face, bool keepWinding)
{
    if (face.idx() < 0 || !kernel.halfedge_handle(face).is_valid())
        return;
    const OpenMesh::Vec3f n = firstCornersNormal(kernel, face);
    kernel.set_normal(face, keepWinding ? n : -n);
}

void Mesh::Impl::updateHalfedgeNormals()
{
    const float threshold = std::cos(kernel.property(smoothShadingAngle) * 0.017453292f);
    forRanges(static_cast<int>(kernel.n_halfedges()), [this, threshold](int begin, int end) {
        for (int i = begin; i < end; ++i)
            updateHalfedgeNormal(kernel, OpenMesh::HalfedgeHandle(i), threshold);
    });
}

// --- normals

void Mesh::updateNormals(bool faceNormals, bool vertexNormals)
{
    // The kernel's own normal rules, element by element on several threads: faces not deleted or
    // hidden (as the kernel's update skips them), then every vertex slot.
    MeshKernel &kernel = d->kernel;
    if (faceNormals) {
        const bool skip = kernel.has_face_status();
        forRanges(static_cast<int>(kernel.n_faces()), [&kernel, skip](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const OpenMesh::FaceHandle face(i);
                if (skip && (kernel.status(face).deleted() || kernel.status(face).hidden()))
                    continue;
                kernel.set_normal(face, kernel.calc_face_normal(face));
            }
        });
    }
    if (!vertexNormals)
        return;
    forRanges(static_cast<int>(kernel.n_vertices()), [&kernel](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const OpenMesh::VertexHandle vertex(i);
            kernel.set_normal(vertex, kernel.calc_vertex_normal(vertex));
        }
    });
    d->updateHalfedgeNormals();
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
    if (reference.is_valid())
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
