#include "FacetryMeshTriangulator.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryStatusNotifier.h"

#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace Facetry {

namespace {

using Point = Eigen::Vector3f;

// One triangle as three indices into the corner list it was cut from, in emission order.
using CornerTriangle = std::array<int, 3>;

const char *const triangulatingStatus = "Triangulating...";

Point toPoint(const Vec3 &v)
{
    return Point(v[0], v[1], v[2]);
}

// The normal against which corners are classified. Seen from the side it points to, the corners
// run clockwise: a polygon counter-clockwise about +z gets -z.
//
// It is the sum of the corner cross products (P[i] - P[i+1]) x (P[i+2] - P[i+1]) over the n-2
// triples that do not wrap around, leaving out corners whose edges are parallel. That sum can
// point the wrong way when a reflex corner between long edges outweighs the convex corners (a
// chevron); the clipping would then take reflex corners for ear tips and cut triangles outside
// the polygon. Its side is therefore taken from the polygon's vector area.
Point clippingNormal(const std::vector<Point> &points)
{
    const std::size_t count = points.size();

    Point cornerSum = Point::Zero();
    for (std::size_t i = 0; i + 2 < count; ++i) {
        const Point toPrevious = points[i] - points[i + 1];
        const Point toNext = points[i + 2] - points[i + 1];
        if (std::abs(toPrevious.normalized().dot(toNext.normalized())) >= 1.0f)
            continue;
        cornerSum += toPrevious.cross(toNext);
    }

    Point vectorArea = Point::Zero();
    for (std::size_t i = 1; i + 1 < count; ++i)
        vectorArea += (points[i] - points[0]).cross(points[i + 1] - points[0]);
    if (cornerSum.dot(vectorArea) > 0.0f)
        cornerSum = -cornerSum;

    // A zero sum (no corner turns) stays zero: no corner is then convex, and the fan covers the
    // polygon.
    return cornerSum.normalized();
}

// Whether `m` lies strictly inside the triangle (i, j, k); a point on a side does not count.
bool strictlyInside(
    const Point &normal, const Point &i, const Point &j, const Point &k, const Point &m)
{
    return normal.dot((i - j).cross(m - j)) > 0.0f && normal.dot((j - k).cross(m - k)) > 0.0f
        && normal.dot((k - i).cross(m - i)) > 0.0f;
}

// Ear clipping of a polygon of three or more corners. Each round takes the ear with the sharpest
// tip (ties to the first one found) and removes its tip. When no ear is left, or three corners
// remain, the remaining corners are covered by a fan from the first of them. The result has
// (corners - 2) triangles, each given as indices into `points`.
std::vector<CornerTriangle> clipEars(const std::vector<Point> &points)
{
    const Point normal = clippingNormal(points);

    std::vector<int> corners(points.size());
    std::iota(corners.begin(), corners.end(), 0);

    std::vector<CornerTriangle> triangles;
    triangles.reserve(points.size() - 2);

    while (corners.size() > 3) {
        const int count = static_cast<int>(corners.size());
        auto at = [&](int corner) -> const Point & { return points[corners[corner]]; };

        int bestEar = -1;
        float bestQuality = 0.0f;
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            const int k = (i + 2) % count;
            const Point toPrevious = at(i) - at(j);
            const Point toNext = at(k) - at(j);
            if (!(toPrevious.cross(toNext).normalized().dot(normal) > 0.0f))
                continue;

            bool blocked = false;
            for (int m = 0; m < count && !blocked; ++m) {
                if (m != i && m != j && m != k)
                    blocked = strictlyInside(normal, at(i), at(j), at(k), at(m));
            }
            if (blocked)
                continue;

            // The cosine of the angle at the tip: the larger, the sharper.
            const float quality = toPrevious.normalized().dot(toNext.normalized());
            if (bestEar < 0 || quality > bestQuality) {
                bestEar = i;
                bestQuality = quality;
            }
        }
        if (bestEar < 0)
            break;

        const int tip = (bestEar + 1) % count;
        triangles.push_back({corners[bestEar], corners[tip], corners[(bestEar + 2) % count]});
        corners.erase(corners.begin() + tip);
    }

    for (std::size_t m = 1; m + 1 < corners.size(); ++m)
        triangles.push_back({corners[0], corners[m], corners[m + 1]});
    return triangles;
}

// The triangles of a polygon as the one-face report and the point form cut it: the triangle
// itself, a quad along the diagonal from corner 0 to corner 2, five or more corners ear clipped.
std::vector<CornerTriangle> reportTriangles(const std::vector<Point> &points)
{
    switch (points.size()) {
    case 0:
    case 1:
    case 2:
        return {};
    case 3:
        return {CornerTriangle {0, 1, 2}};
    case 4:
        return {CornerTriangle {0, 1, 2}, CornerTriangle {0, 2, 3}};
    default:
        return clipEars(points);
    }
}

// Whether the handle names a face of the mesh that is not marked deleted.
bool isLiveFace(const Mesh &mesh, const FaceHandle &face)
{
    return face.idx() >= 0 && face.idx() < mesh.faceCount() && !mesh.faceStatus(face).deleted();
}

std::vector<Point> cornerPositions(const Mesh &mesh, const FaceT<VertexHandle> &corners)
{
    std::vector<Point> positions;
    positions.reserve(static_cast<std::size_t>(corners.vertexCount()));
    for (int c = 0; c < corners.vertexCount(); ++c)
        positions.push_back(toPoint(mesh.vertex(corners.v(c))));
    return positions;
}

void reportFace(
    const Mesh &mesh, const FaceHandle &face, std::vector<FaceT<VertexHandle>> &triangles)
{
    if (!isLiveFace(mesh, face))
        return;
    const FaceT<VertexHandle> corners = mesh.face(face);
    for (const CornerTriangle &t : reportTriangles(cornerPositions(mesh, corners)))
        triangles.emplace_back(corners.v(t[0]), corners.v(t[1]), corners.v(t[2]));
}

// Deletes a face of four or more corners (keeping its vertices) and adds its triangles through
// the kernel, each with the corners' texture coordinates and the face's texture and material
// ids. A triangle that the kernel refuses is skipped.
void replaceFace(Mesh &mesh, const FaceHandle &face)
{
    if (!isLiveFace(mesh, face))
        return;

    const FaceT<VertexHandle> corners = mesh.face(face);
    std::vector<Vec3> texCoords;
    texCoords.reserve(static_cast<std::size_t>(corners.vertexCount()));
    for (int c = 0; c < corners.vertexCount(); ++c)
        texCoords.push_back(mesh.vertexTexCoord(corners.v(c).idx(), face.idx()));
    const int textureId = mesh.textureId(face.idx());
    const int materialId = mesh.materialId(face.idx());

    if (corners.vertexCount() <= 3)
        return;

    MeshKernel &kernel = mesh.getMeshData();
    kernel.delete_face(cvt(face), false);

    for (const CornerTriangle &t : clipEars(cornerPositions(mesh, corners))) {
        const OpenMesh::FaceHandle added
            = kernel.add_face(cvt(corners.v(t[0])), cvt(corners.v(t[1])), cvt(corners.v(t[2])));
        if (!added.is_valid())
            continue;
        for (int corner : t)
            mesh.setVertexTexCoord(corners.v(corner).idx(), added.idx(), texCoords[corner]);
        mesh.setTextureId(added.idx(), textureId);
        mesh.setMaterialId(added.idx(), materialId);
    }
}

// The end of every in-place pass: compact the arrays, then refresh the face normals.
void finishInPlace(Mesh &mesh)
{
    MeshKernel &kernel = mesh.getMeshData();
    collectKernelGarbage(kernel, true, true, true);
    mesh.updateNormals(true, false);
}

} // namespace

void MeshTriangulator::triangulate(SharedPointer<Mesh> mesh, const FaceHandle &face) const
{
    if (mesh)
        replaceFace(mesh.reference(), face);
}

void MeshTriangulator::triangulate(
    SharedPointer<Mesh> mesh, VAZevir::StatusObserver *observer) const
{
    if (!mesh)
        return;
    StatusNotifier notifier(observer);
    notifier.startOperation(1.0);
    notifier.setStatus(triangulatingStatus);

    // Fixed before the first face is split, so that the triangles added on the way are not
    // visited again.
    const int faceCount = mesh->faceCount();
    for (int c = 0; c < faceCount; ++c) {
        replaceFace(mesh.reference(), FaceHandle(c));
        notifier.setOperationCompletePercent(static_cast<double>(c) / faceCount);
    }

    finishInPlace(mesh.reference());
    notifier.complete();
}

void MeshTriangulator::triangulate(SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces,
    VAZevir::StatusObserver *observer) const
{
    if (!mesh)
        return;
    StatusNotifier notifier(observer);
    notifier.startOperation(1.0);
    notifier.setStatus(triangulatingStatus);

    // Nothing is renumbered before the garbage collection, so the listed handles stay valid.
    for (std::size_t i = 0; i < faces.size(); ++i) {
        replaceFace(mesh.reference(), faces[i]);
        notifier.setOperationCompletePercent(static_cast<double>(i) / faces.size());
    }

    finishInPlace(mesh.reference());
    notifier.complete();
}

void MeshTriangulator::triangulate2(SharedPointer<Mesh> mesh, const FaceHandle &face,
    std::vector<FaceT<VertexHandle>> &triangles) const
{
    if (mesh)
        reportFace(mesh.reference(), face, triangles);
}

void MeshTriangulator::triangulate2(SharedPointer<Mesh> mesh,
    std::vector<FaceT<VertexHandle>> &triangles, VAZevir::StatusObserver *observer) const
{
    if (!mesh)
        return;
    StatusNotifier notifier(observer);
    notifier.startOperation(1.0);
    notifier.setStatus(triangulatingStatus);

    const int faceCount = mesh->faceCount();
    for (int c = 0; c < faceCount; ++c) {
        reportFace(mesh.reference(), FaceHandle(c), triangles);
        notifier.setOperationCompletePercent(static_cast<double>(c) / faceCount);
    }

    notifier.complete();
}

void MeshTriangulator::triangulate2(SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces,
    std::vector<FaceT<VertexHandle>> &triangles, VAZevir::StatusObserver *observer) const
{
    if (!mesh)
        return;
    StatusNotifier notifier(observer);
    notifier.startOperation(1.0);
    notifier.setStatus(triangulatingStatus);

    for (std::size_t i = 0; i < faces.size(); ++i) {
        reportFace(mesh.reference(), faces[i], triangles);
        notifier.setOperationCompletePercent(static_cast<double>(i) / faces.size());
    }

    notifier.complete();
}

void MeshTriangulator::triangulate3(
    const std::vector<Vec3> &points, std::vector<Vec3> &triangles) const
{
    std::vector<Point> positions;
    positions.reserve(points.size());
    for (const Vec3 &p : points)
        positions.push_back(toPoint(p));

    for (const CornerTriangle &t : reportTriangles(positions)) {
        for (int corner : t)
            triangles.push_back(points[static_cast<std::size_t>(corner)]);
    }
}

} // namespace Facetry
