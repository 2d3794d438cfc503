#include "FacetryMeshTriangulator.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryStatusNotifier.h"

#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <cstddef>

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

// What the clipping knows of the triple of remaining corners that starts at one corner: the
// triangle (corner, next, next but one). The tests of a triple depend only on its three corners
// and on the other remaining corners, so they are kept from round to round and made again only
// where a clipped tip changed them.
struct CornerState
{
    // The following and the preceding remaining corner, in the polygon's order, wrapping around.
    int next = 0;
    int previous = 0;
    bool convex = false;
    // The tip's cosine, set for convex triples.
    float quality = 0.0f;
    // For a convex triple, a remaining corner strictly inside its triangle, or -1 when none is.
    int blocker = -1;
};

// Ear clipping of a polygon of three or more corners. Each round takes the ear with the sharpest
// tip (ties to the first one found) and removes its tip. When no ear is left, or three corners
// remain, the remaining corners are covered by a fan from the first of them. The result has
// (corners - 2) triangles, each given as indices into `points`.
//
// Clipping a tip changes the triangles of only the two triples that contain it and remain (the
// ones starting one and two corners before it); every other triple only loses the tip as a
// corner that may lie inside it, so a blocked one needs a new test only when its blocker was the
// tip, and that test goes on past the tip, as the corners before it were found outside. That
// keeps the whole clipping quadratic in the corners.
std::vector<CornerTriangle> clipEars(const std::vector<Point> &points)
{
    const Point normal = clippingNormal(points);
    const int count = static_cast<int>(points.size());

    std::vector<CornerState> corners(points.size());
    for (int c = 0; c < count; ++c) {
        corners[c].next = (c + 1) % count;
        corners[c].previous = (c + count - 1) % count;
    }
    // The remaining corners run from `first`, the lowest index, in index order.
    int first = 0;
    int remaining = count;

    // The first remaining corner from `from` on (to the end of the order, -1 for none) that
    // lies strictly inside the triangle of the triple starting at `i`, other than its own.
    auto findBlocker = [&](int i, int from) {
        const int j = corners[i].next;
        const int k = corners[j].next;
        for (int m = from; m >= 0; m = corners[m].next == first ? -1 : corners[m].next) {
            if (m != i && m != j && m != k
                && strictlyInside(normal, points[i], points[j], points[k], points[m]))
                return m;
        }
        return -1;
    };
    auto evaluate = [&](int i) {
        CornerState &state = corners[i];
        const int j = state.next;
        const int k = corners[j].next;
        const Point toPrevious = points[i] - points[j];
        const Point toNext = points[k] - points[j];
        state.convex = toPrevious.cross(toNext).normalized().dot(normal) > 0.0f;
        if (!state.convex)
            return;
        // The cosine of the angle at the tip: the larger, the sharper.
        state.quality = toPrevious.normalized().dot(toNext.normalized());
        state.blocker = findBlocker(i, first);
    };
    for (int c = 0; c < count; ++c)
        evaluate(c);

    std::vector<CornerTriangle> triangles;
    triangles.reserve(points.size() - 2);

    while (remaining > 3) {
        // The scan runs in the order of the remaining corners from the first; a NaN cosine
        // wins only as the first ear found and keeps every later ear out.
        int bestEar = -1;
        float bestQuality = 0.0f;
        int i = first;
        for (int n = 0; n < remaining; ++n, i = corners[i].next) {
            const CornerState &state = corners[i];
            if (!state.convex || state.blocker >= 0)
                continue;
            if (bestEar < 0 || state.quality > bestQuality) {
                bestEar = i;
                bestQuality = state.quality;
            }
        }
        if (bestEar < 0)
            break;

        const int tip = corners[bestEar].next;
        const int after = corners[tip].next;
        triangles.push_back({bestEar, tip, after});

        // The blocked tests that found the tip go on from the corner after it in the order.
        const int resume = after == first ? -1 : after;
        const int before = corners[bestEar].previous;
        corners[bestEar].next = after;
        corners[after].previous = bestEar;
        if (tip == first)
            first = after;
        --remaining;
        if (remaining <= 3)
            break;

        evaluate(before);
        evaluate(bestEar);
        i = first;
        for (int n = 0; n < remaining; ++n, i = corners[i].next) {
            CornerState &state = corners[i];
            if (i != before && i != bestEar && state.convex && state.blocker == tip)
                state.blocker = findBlocker(i, resume);
        }
    }

    std::vector<int> left;
    left.reserve(static_cast<std::size_t>(remaining));
    for (int n = 0, c = first; n < remaining; ++n, c = corners[c].next)
        left.push_back(c);
    for (std::size_t m = 1; m + 1 < left.size(); ++m)
        triangles.push_back({left[0], left[m], left[m + 1]});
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
