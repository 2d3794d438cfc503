#include "FacetryCCMeshSubdivider.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <ltu_statusobserver.h>

#include <cmath>

VertexTypeContainer::VertexTypeContainer() = default;

VertexTypeContainer::~VertexTypeContainer() = default;

unsigned int VertexTypeContainer::vertexType() const
{
    return sharpEdges.size() < 3 ? static_cast<unsigned int>(sharpEdges.size()) : 3u;
}

namespace Facetry {

// The working record of one call, bound to one mesh.
//
// The point tables are indexed by the old element's index and hold the invalid handle where an
// element has no point; walking them in index order visits the elements in the order of an
// ordered map keyed by handle, without its searches.
class CCMeshSubdivider::Impl
{
public:
    explicit Impl(SharedPointer<Mesh> target)
        : mesh(target)
        , kernel(target->getMeshData().data())
    { }

    void subdivide(unsigned int levels, VAZevir::StatusObserver *statusObserver);

    void computeFaceCenterPoints();
    void computeEdgeCenterPoints();
    void computeCornerPoints();
    void performSubdivision();
    void getVertexType(const OpenMesh::VertexHandle &vertex, VertexTypeContainer &container) const;

    SharedPointer<Mesh> mesh;
    MeshKernel &kernel;
    VAZevir::StatusObserver *observer = nullptr;
    double totalWork = 1.0;
    double levelWeight = 1.0;
    double doneWork = 0.0;
    std::vector<OpenMesh::VertexHandle> facePoints;
    std::vector<OpenMesh::VertexHandle> edgePoints;
    std::vector<OpenMesh::VertexHandle> cornerPoints;
    OpenMesh::EPropHandleT<InitializedBool> sharpnessProperty;
    OpenMesh::VPropHandleT<InitializedBool> creaseFlagProperty;

private:
    // Sends the progress of the current level: `levelShare` is the finished part of the level.
    void reportProgress(double levelShare) const;
    // A new unconnected vertex at `position` with a zero normal and the given crease flag.
    OpenMesh::VertexHandle addPoint(const OpenMesh::Vec3f &position, bool creaseFlag);
    OpenMesh::VertexHandle otherEnd(OpenMesh::EdgeHandle edge, OpenMesh::VertexHandle vertex) const
    {
        const OpenMesh::HalfedgeHandle halfedge = kernel.halfedge_handle(edge, 0);
        const OpenMesh::VertexHandle end = kernel.to_vertex_handle(halfedge);
        return end == vertex ? kernel.from_vertex_handle(halfedge) : end;
    }
    bool isSharp(OpenMesh::EdgeHandle edge) const
    {
        return kernel.property(sharpnessProperty, edge).value;
    }
    static OpenMesh::VertexHandle pointOf(
        const std::vector<OpenMesh::VertexHandle> &points, int index)
    {
        return index >= 0 && static_cast<size_t>(index) < points.size()
            ? points[static_cast<size_t>(index)]
            : OpenMesh::VertexHandle();
    }

    // Whether anything was added to the kernel.
    bool changed = false;
};

void CCMeshSubdivider::Impl::subdivide(unsigned int levels, VAZevir::StatusObserver *statusObserver)
{
    observer = statusObserver;
    if (observer) {
        observer->started();
        observer->operationStarted(1.0);
        observer->completePercentChanged(0.0, 0.0);
        observer->statusChanged(QStringLiteral("Performing Catmull-Clark subdivision..."));
    }
    // The sum of 4^l over the levels, as a float power.
    totalWork = static_cast<double>((std::pow(4.0f, static_cast<float>(levels)) - 1.0f) / 3.0f);
    levelWeight = 1.0;
    doneWork = 0.0;

    if (!kernel.get_property_handle(sharpnessProperty, MeshPropertyName::edgeSharpness))
        kernel.add_property(sharpnessProperty, MeshPropertyName::edgeSharpness);
    kernel.add_property(creaseFlagProperty);

    for (unsigned int level = 0; level < levels; ++level) {
        // Room for the level's points and children beside the old elements, so the kernel's
        // arrays grow once: a face point per face, an edge point per edge, a corner point per
        // vertex; one child per face corner (at most one per halfedge), each adding two edges
        // inside its parent beside the two halves of each old edge.
        const size_t halfedgeCount = kernel.n_halfedges();
        kernel.reserve(kernel.n_vertices() * 2 + kernel.n_faces() + kernel.n_edges(),
            kernel.n_edges() * 3 + halfedgeCount, kernel.n_faces() + halfedgeCount);
        computeFaceCenterPoints();
        computeEdgeCenterPoints();
        computeCornerPoints();
        performSubdivision();
        doneWork += levelWeight;
        levelWeight *= 4.0;
        collectKernelGarbage(kernel, true, true, true);
        facePoints.clear();
        edgePoints.clear();
        cornerPoints.clear();
    }

    kernel.remove_property(creaseFlagProperty);
    if (changed)
        mesh->markEdited();
    mesh->updateNormals(true, true);
    if (observer)
        observer->completed();
}

void CCMeshSubdivider::Impl::reportProgress(double levelShare) const
{
    if (!observer)
        return;
    const double progress = (doneWork + levelWeight * levelShare) / totalWork;
    observer->completePercentChanged(progress, progress);
}

OpenMesh::VertexHandle CCMeshSubdivider::Impl::addPoint(
    const OpenMesh::Vec3f &position, bool creaseFlag)
{
    const OpenMesh::VertexHandle vertex = kernel.add_vertex(position);
    kernel.set_normal(vertex, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
    kernel.property(creaseFlagProperty, vertex).value = creaseFlag;
    changed = true;
    return vertex;
}

void CCMeshSubdivider::Impl::computeFaceCenterPoints()
{
    const size_t faceCount = kernel.n_faces();
    facePoints.assign(faceCount, OpenMesh::VertexHandle());
    for (size_t index = 0; index < faceCount; ++index) {
        const OpenMesh::FaceHandle face(static_cast<int>(index));
        if (!kernel.status(face).deleted()) {
            OpenMesh::Vec3f sum(0.0f, 0.0f, 0.0f);
            float corners = 0.0f;
            for (auto it = kernel.cfv_ccwiter(face); it.is_valid(); ++it) {
                sum += kernel.point(*it);
                corners += 1.0f;
            }
            if (corners > 0.0f)
                facePoints[index] = addPoint(sum / corners, false);
        }
        reportProgress(0.1 * double(index + 1) / double(faceCount));
    }
}

void CCMeshSubdivider::Impl::computeEdgeCenterPoints()
{
    const size_t edgeCount = kernel.n_edges();
    edgePoints.assign(edgeCount, OpenMesh::VertexHandle());
    for (size_t index = 0; index < edgeCount; ++index) {
        const OpenMesh::EdgeHandle edge(static_cast<int>(index));
        if (!kernel.status(edge).deleted()) {
            const bool sharp = isSharp(edge);
            const OpenMesh::HalfedgeHandle first = kernel.halfedge_handle(edge, 0);
            const OpenMesh::HalfedgeHandle second = kernel.halfedge_handle(edge, 1);
            const OpenMesh::Vec3f middle = (kernel.point(kernel.to_vertex_handle(first))
                                               + kernel.point(kernel.to_vertex_handle(second)))
                * 0.5f;
            OpenMesh::Vec3f point = middle;
            if (!sharp) {
                OpenMesh::Vec3f faceSum(0.0f, 0.0f, 0.0f);
                float found = 0.0f;
                for (const OpenMesh::HalfedgeHandle side : {first, second}) {
                    const OpenMesh::VertexHandle facePoint
                        = pointOf(facePoints, kernel.face_handle(side).idx());
                    if (facePoint.is_valid()) {
                        faceSum += kernel.point(facePoint);
                        found += 1.0f;
                    }
                }
                if (found > 0.0f)
                    point = (middle + faceSum / found) / 2.0f;
            }
            edgePoints[index] = addPoint(point, sharp);
        }
        reportProgress(0.1 + 0.2 * double(index + 1) / double(edgeCount));
    }
}

void CCMeshSubdivider::Impl::getVertexType(
    const OpenMesh::VertexHandle &vertex, VertexTypeContainer &container) const
{
    for (auto it = kernel.cve_iter(vertex); it.is_valid(); ++it) {
        if (!kernel.status(*it).deleted() && isSharp(*it))
            container.sharpEdges.push_back(*it);
    }
    container.collected = true;
}

void CCMeshSubdivider::Impl::computeCornerPoints()
{
    // The face and edge points just added are visited too (they have no edges yet and get no
    // corner point); the corner points added here are not.
    const size_t vertexCount = kernel.n_vertices();
    cornerPoints.assign(vertexCount, OpenMesh::VertexHandle());
    for (size_t index = 0; index < vertexCount; ++index) {
        const OpenMesh::VertexHandle vertex(static_cast<int>(index));
        if (!kernel.status(vertex).deleted() && !kernel.is_isolated(vertex)) {
            const OpenMesh::Vec3f position = kernel.point(vertex);
            VertexTypeContainer type;
            getVertexType(vertex, type);
            bool hasPoint = true;
            OpenMesh::Vec3f point = position;
            switch (type.vertexType()) {
            case 0:
            case 1: {
                // (F + 2R + (n - 3) P) / n over the vertex's edges and the face points around it.
                OpenMesh::Vec3f midpoints(0.0f, 0.0f, 0.0f);
                float edges = 0.0f;
                for (auto it = kernel.cvoh_iter(vertex); it.is_valid(); ++it) {
                    if (kernel.status(kernel.edge_handle(*it)).deleted())
                        continue;
                    midpoints += (position + kernel.point(kernel.to_vertex_handle(*it))) * 0.5f;
                    edges += 1.0f;
                }
                OpenMesh::Vec3f faceSum(0.0f, 0.0f, 0.0f);
                float faces = 0.0f;
                for (auto it = kernel.cvf_iter(vertex); it.is_valid(); ++it) {
                    const OpenMesh::VertexHandle facePoint = pointOf(facePoints, it->idx());
                    if (facePoint.is_valid()) {
                        faceSum += kernel.point(facePoint);
                        faces += 1.0f;
                    }
                }
                hasPoint = edges > 0.0f && faces > 0.0f;
                if (hasPoint) {
                    point
                        = (faceSum / faces + (midpoints / edges) * 2.0f + position * (edges - 3.0f))
                        / edges;
                }
                break;
            }
            case 2: {
                const OpenMesh::Vec3f a = kernel.point(otherEnd(type.sharpEdges[0], vertex));
                const OpenMesh::Vec3f b = kernel.point(otherEnd(type.sharpEdges[1], vertex));
                point = ((position + a) + (position + b) + position * 4.0f) / 8.0f;
                break;
            }
            default:
                break;
            }
            if (hasPoint)
                cornerPoints[index] = addPoint(point, type.vertexType() != 0);
        }
        reportProgress(0.3 + 0.3 * double(index + 1) / double(vertexCount));
    }
}

void CCMeshSubdivider::Impl::performSubdivision()
{
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    OpenMesh::FPropHandleT<FaceTextureData> textures;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    kernel.get_property_handle(textures, MeshPropertyName::faceTextures);

    std::vector<OpenMesh::HalfedgeHandle> halfedges;
    std::vector<OpenMesh::Vec2f> cornerUVs;
    std::vector<OpenMesh::Vec2f> middleUVs;
    const size_t faceCount = kernel.n_faces();
    size_t rebuilt = 0;
    for (size_t index = 0; index < facePoints.size(); ++index) {
        const OpenMesh::VertexHandle facePoint = facePoints[index];
        if (!facePoint.is_valid())
            continue;
        const OpenMesh::FaceHandle face(static_cast<int>(index));
        const FaceTextureData faceTexture
            = textures.is_valid() ? kernel.property(textures, face) : FaceTextureData();

        halfedges.clear();
        const OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(face);
        OpenMesh::HalfedgeHandle halfedge = start;
        do {
            halfedges.push_back(halfedge);
            halfedge = kernel.next_halfedge_handle(halfedge);
        } while (halfedge != start && halfedges.size() <= kernel.n_halfedges());
        const size_t sides = halfedges.size();

        cornerUVs.assign(sides, OpenMesh::Vec2f(0.0f, 0.0f));
        OpenMesh::Vec2f centreUV(0.0f, 0.0f);
        if (uvs.is_valid()) {
            for (size_t i = 0; i < sides; ++i) {
                cornerUVs[i] = kernel.property(uvs, halfedges[i]);
                centreUV += cornerUVs[i];
            }
            centreUV /= static_cast<float>(sides);
        }
        // The coordinate of the middle of halfedge i: the mean of its two corners.
        middleUVs.resize(sides);
        for (size_t i = 0; i < sides; ++i)
            middleUVs[i] = (cornerUVs[(i + sides - 1) % sides] + cornerUVs[i]) / 2.0f;

        for (size_t i = 0; i < sides; ++i) {
            const size_t next = (i + 1) % sides;
            const OpenMesh::VertexHandle corners[4]
                = {facePoint, pointOf(edgePoints, kernel.edge_handle(halfedges[i]).idx()),
                    pointOf(cornerPoints, kernel.to_vertex_handle(halfedges[i]).idx()),
                    pointOf(edgePoints, kernel.edge_handle(halfedges[next]).idx())};
            // A corner without a point (its vertex or edge was deleted) or a repeated corner
            // makes no face.
            if (!corners[1].is_valid() || !corners[2].is_valid() || !corners[3].is_valid()
                || corners[1] == corners[3])
                continue;
            const OpenMesh::FaceHandle child = addKernelFace(kernel, uvs, corners, 4);
            // Refused (the input is no manifold there): nothing is written for it.
            if (!child.is_valid())
                continue;
            if (textures.is_valid())
                kernel.property(textures, child) = faceTexture;
            if (!uvs.is_valid())
                continue;
            for (auto it = kernel.fh_ccwiter(child); it.is_valid(); ++it) {
                const OpenMesh::VertexHandle end = kernel.to_vertex_handle(*it);
                OpenMesh::Vec2f &uv = kernel.property(uvs, *it);
                if (end == corners[1])
                    uv = middleUVs[i];
                else if (end == corners[2])
                    uv = cornerUVs[i];
                else if (end == corners[3])
                    uv = middleUVs[next];
                else
                    uv = centreUV;
            }
        }
        kernel.delete_face(face, true);
        ++rebuilt;
        reportProgress(0.6 + 0.4 * double(rebuilt) / double(faceCount));
    }

    // Both halves of a crease join an edge point and a corner point that both carry the flag;
    // face points never do, so no other new edge becomes sharp.
    for (auto it = kernel.edges_begin(); it != kernel.edges_end(); ++it) {
        if (kernel.status(*it).deleted())
            continue;
        const OpenMesh::HalfedgeHandle halfedge = kernel.halfedge_handle(*it, 0);
        if (kernel.property(creaseFlagProperty, kernel.from_vertex_handle(halfedge)).value
            && kernel.property(creaseFlagProperty, kernel.to_vertex_handle(halfedge)).value)
            kernel.property(sharpnessProperty, *it).value = true;
    }
}

CCMeshSubdivider::CCMeshSubdivider() = default;

CCMeshSubdivider::~CCMeshSubdivider() = default;

void CCMeshSubdivider::subdivide(
    SharedPointer<Mesh> mesh, unsigned int levels, VAZevir::StatusObserver *observer)
{
    if (!mesh)
        return;
    Impl work(mesh);
    work.subdivide(levels, observer);
}

} // namespace Facetry
