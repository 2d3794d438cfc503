#include "meshedit.h"

#include "tracerecords.h"
#include "trianglemesh.h"

#include "FacetryMeshImpl.h"

#include "ltu_boundingbox.h"

#include <cmath>
#include <vector>

namespace LTTracer {

namespace {

Facetry::Vec3 toVec3(const VAZevir::Point &p)
{
    return Facetry::Vec3(p.x(), p.y(), p.z());
}

VAZevir::Point toPoint(const Facetry::Vec3 &v)
{
    return VAZevir::Point(v.x(), v.y(), v.z());
}

} // namespace

MeshEdit::MeshEdit(TriangleMesh *shape, Selection *selection)
    : MeshSelector(shape, selection)
{ }

MeshEdit::~MeshEdit() = default;

void MeshEdit::setPivot(const VAZevir::Point &point)
{
    pivot = point;
}

bool MeshEdit::selectionCanBeMoved() const
{
    return !selection->faces.isEmpty() || !selection->vertices.isEmpty();
}

bool MeshEdit::selectionCanBeRotatedScaled() const
{
    return !selection->faces.isEmpty() || selection->vertices.size() > 1;
}

bool MeshEdit::isLiveVertex(int vertex) const
{
    return vertex >= 0 && vertex < mesh->vertexCount() && !mesh->vertexStatus(vertex).deleted();
}

bool MeshEdit::startPosition(int vertex, VAZevir::Point &position) const
{
    // Every selected vertex has a start position; one that lost it (or a stale index) is left
    // where it is rather than moved from an undefined value.
    if (!isLiveVertex(vertex))
        return false;
    const auto entry = selection->positions.find(vertex);
    if (entry == selection->positions.end())
        return false;
    position = toPoint(entry->second);
    return true;
}

void MeshEdit::move(const VAZevir::Vector &offset)
{
    if (!mesh)
        return;
    for (const int vertex : qAsConst(selection->vertices)) {
        VAZevir::Point start;
        if (startPosition(vertex, start))
            mesh->setVertex(Facetry::VertexHandle(vertex), toVec3(start + offset));
    }
    if (shape)
        shape->update();
}

void MeshEdit::move(float x, float y, float z)
{
    move(VAZevir::Vector(x, y, z));
}

void MeshEdit::scale(const VAZevir::Vector &factors)
{
    if (!mesh)
        return;
    for (const int vertex : qAsConst(selection->vertices)) {
        VAZevir::Point start;
        if (!startPosition(vertex, start))
            continue;
        const VAZevir::Vector offset
            = VAZevir::Vector(pivot, start) * VAZevir::Point(factors.data());
        mesh->setVertex(Facetry::VertexHandle(vertex), toVec3(pivot + offset));
    }
    if (shape)
        shape->update();
}

void MeshEdit::scale(float factor)
{
    scale(VAZevir::Vector(factor, factor, factor));
}

void MeshEdit::rotate(const VAZevir::Vector &angles, const VAZevir::AffineTransform *transform)
{
    if (!mesh)
        return;
    VAZevir::ComposedTransform composed;
    composed.rotation[0] = angles.x();
    composed.rotation[1] = angles.y();
    composed.rotation[2] = angles.z();
    const VAZevir::AffineTransform rotation(composed);
    for (const int vertex : qAsConst(selection->vertices)) {
        if (!isLiveVertex(vertex))
            continue;
        VAZevir::Vector offset(pivot, toPoint(mesh->vertex(vertex)));
        if (transform)
            transform->toWorld(offset);
        rotation.toWorld(offset);
        if (transform)
            transform->toObject(offset);
        mesh->setVertex(Facetry::VertexHandle(vertex), toVec3(pivot + offset));
    }
}

void MeshEdit::rotate(VAZevir::Vector axis, float angle, const VAZevir::AffineTransform *transform)
{
    if (!mesh || axis.magnitude2() == 0.0f)
        return;
    axis.normalize();
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    for (const int vertex : qAsConst(selection->vertices)) {
        VAZevir::Point start;
        if (!startPosition(vertex, start))
            continue;
        VAZevir::Vector d(pivot, start);
        if (transform)
            transform->toWorld(d);
        // Rodrigues' formula: rotation of d about the unit axis by the right-hand rule.
        VAZevir::Vector turned = d * c + VAZevir::crossProduct(axis, d) * s
            + axis * (VAZevir::dotProduct(axis, d) * (1.0f - c));
        if (transform)
            transform->toObject(turned);
        mesh->setVertex(Facetry::VertexHandle(vertex), toVec3(pivot + turned));
    }
}

void MeshEdit::rotate(const float angles[3], const VAZevir::AffineTransform *transform)
{
    if (!mesh || !angles)
        return;
    for (const int vertex : qAsConst(selection->vertices)) {
        VAZevir::Point p;
        if (!startPosition(vertex, p))
            continue;
        VAZevir::Point centre = pivot;
        if (transform) {
            transform->toWorld(p);
            transform->toWorld(centre);
        }
        p.rotate(angles[0], angles[1], angles[2], centre.x(), centre.y(), centre.z());
        if (transform)
            transform->toObject(p);
        mesh->setVertex(Facetry::VertexHandle(vertex), toVec3(p));
    }
}

VAZevir::Point MeshEdit::center_of_selection(bool useStored) const
{
    VAZevir::BoundingBox box;
    box.reset();
    bool any = false;
    for (const int vertex : qAsConst(selection->vertices)) {
        VAZevir::Point p;
        if (useStored) {
            if (!startPosition(vertex, p))
                continue;
        } else {
            if (!isLiveVertex(vertex))
                continue;
            p = toPoint(mesh->vertex(vertex));
        }
        box += p;
        any = true;
    }
    if (!any)
        return VAZevir::Point(0.0f, 0.0f, 0.0f);
    return box.centroid();
}

VAZevir::Vector MeshEdit::normal_of_selection() const
{
    if (selection->mode != 3 || selection->faces.isEmpty())
        return VAZevir::Vector(0.0f, 0.0f, 0.0f);
    const int face = selection->faces.first();
    if (face < 0 || face >= mesh->faceCount() || mesh->faceStatus(face).deleted())
        return VAZevir::Vector(0.0f, 0.0f, 0.0f);
    const Facetry::Vec3 n = mesh->faceNormal(face);
    return VAZevir::Vector(n.x(), n.y(), n.z());
}

int MeshEdit::hitFace(const VAZevir::Ray &ray, VAZevir::Point *point) const
{
    shape->update();
    HitRecord record;
    if (!shape->hit(ray, record, -1))
        return -1;
    if (record.face < 0 || record.face >= mesh->faceCount()
        || mesh->faceStatus(record.face).deleted())
        return -1;
    if (point)
        *point = record.point;
    return record.face;
}

void MeshEdit::triangulate(const VAZevir::Ray &ray)
{
    if (!mesh || !shape)
        return;
    VAZevir::Point hitPoint;
    const int face = hitFace(ray, &hitPoint);
    if (face < 0)
        return;
    const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(face);
    const int count = corners.vertexCount();
    if (count < 3)
        return;

    // One triangle per side of the face, all meeting at the hit point: a quad or larger face is
    // covered whole, not only its first three corners.
    mesh->deleteFace(Facetry::FaceHandle(face), false);
    const Facetry::VertexHandle centre = mesh->addVertex(toVec3(hitPoint));
    for (int i = 0; i < count; ++i) {
        const Facetry::VertexHandle triangle[3]
            = {corners.v(i), corners.v((i + 1) % count), centre};
        mesh->addFace(triangle, 3);
    }
    mesh->collectGarbage();
    mesh->updateNormals(true, true);
    shape->update();
}

void MeshEdit::remove()
{
    if (!mesh)
        return;
    // An element may already be gone when it comes round (a face deleted with a selected edge or
    // vertex, or an index listed twice); the kernel must not be asked to delete it again.
    switch (selection->mode) {
    case 3:
        for (const int face : qAsConst(selection->faces)) {
            if (face >= 0 && face < mesh->faceCount() && !mesh->faceStatus(face).deleted())
                mesh->deleteFace(Facetry::FaceHandle(face), false);
        }
        break;
    case 2:
        for (const int edge : qAsConst(selection->edges)) {
            if (edge >= 0 && edge < mesh->edgeCount() && !mesh->edgeStatus(edge).deleted())
                mesh->deleteEdge(Facetry::EdgeHandle(edge), false);
        }
        break;
    case 1:
        for (const int vertex : qAsConst(selection->vertices)) {
            if (isLiveVertex(vertex))
                mesh->deleteVertex(Facetry::VertexHandle(vertex), false);
        }
        break;
    default:
        break;
    }
    selection->clear();
    mesh->collectGarbage();
    if (shape)
        shape->update();
}

void MeshEdit::cut(const VAZevir::Ray &ray, bool /*unused*/)
{
    if (!mesh || !shape)
        return;
    const int face = hitFace(ray, nullptr);
    if (face < 0)
        return;
    Facetry::MeshKernel &kernel = mesh->getMeshData().data();
    const OpenMesh::FaceHandle firstFace(face);
    if (kernel.valence(firstFace) != 4)
        return;

    // The ring: from each quad across to the halfedge of the next quad on the far side. The step
    // is one-to-one on halfedges, so the walk either returns to its start or leaves the quads.
    const OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(firstFace);
    std::vector<OpenMesh::HalfedgeHandle> ring {start};
    std::vector<OpenMesh::FaceHandle> faces {firstFace};
    for (;;) {
        const OpenMesh::HalfedgeHandle across = kernel.opposite_halfedge_handle(
            kernel.next_halfedge_handle(kernel.next_halfedge_handle(ring.back())));
        if (across == start)
            break;
        const OpenMesh::FaceHandle next = kernel.face_handle(across);
        if (!next.is_valid() || kernel.valence(next) != 4)
            return;
        // A ring that crosses a quad a second time (through its other pair of sides) would have
        // that quad replaced twice; such rings are not cut.
        for (const OpenMesh::FaceHandle &seen : faces) {
            if (seen == next)
                return;
        }
        ring.push_back(across);
        faces.push_back(next);
    }

    // Ends of every ring edge, read before any face is deleted.
    const size_t n = ring.size();
    std::vector<Facetry::VertexHandle> from(n);
    std::vector<Facetry::VertexHandle> to(n);
    std::vector<Facetry::VertexHandle> middle(n);
    for (size_t i = 0; i < n; ++i) {
        from[i] = Facetry::VertexHandle(kernel.from_vertex_handle(ring[i]).idx());
        to[i] = Facetry::VertexHandle(kernel.to_vertex_handle(ring[i]).idx());
    }
    for (size_t i = 0; i < n; ++i) {
        const Facetry::Vec3 a = mesh->vertex(from[i]);
        const Facetry::Vec3 b = mesh->vertex(to[i]);
        middle[i] = mesh->addVertex(
            Facetry::Vec3((a.x() + b.x()) * 0.5f, (a.y() + b.y()) * 0.5f, (a.z() + b.z()) * 0.5f));
    }

    // Quad i lies between ring[i] and ring[i + 1] (the last between ring[n - 1] and ring[0]);
    // its corners are from(i), to(i), to(i + 1), from(i + 1). It becomes the two quads on either
    // side of the segment between the midpoints of those two ring edges.
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        mesh->deleteFace(Facetry::FaceHandle(faces[i].idx()), true);
        const Facetry::VertexHandle first[4] = {from[i], middle[i], middle[j], from[j]};
        const Facetry::VertexHandle second[4] = {middle[i], to[i], to[j], middle[j]};
        mesh->addFace(first, 4);
        mesh->addFace(second, 4);
    }

    mesh->collectGarbage();
    mesh->updateNormals(true, true);
}

} // namespace LTTracer
