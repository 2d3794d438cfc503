#include "FacetryPolylineExtrusion.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshTriangulator.h"
#include "FacetryPolyline.h"
#include "FacetryPolylineExtrusionImpl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Facetry {

namespace {

bool isFinite(const Vec3 &v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// v scaled to unit length; false when v is zero or not finite. A vector too short or too long
// for its squared length to be held in a float is first divided by its largest component.
bool unitVector(const Vec3 &v, Vec3 &unit)
{
    const float length = v.length();
    if (length > 0.0f && std::isfinite(length)) {
        unit = v.normalize();
        return isFinite(unit);
    }
    const float largest = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
    if (!(largest > 0.0f) || !std::isfinite(largest))
        return false;
    const Vec3 scaled(v[0] / largest, v[1] / largest, v[2] / largest);
    unit = scaled.normalize();
    return isFinite(unit);
}

// The in-plane direction in which the bevel ring moves at corner k, for the ring's own points
// (with n pointing at the viewer, the unit left-hand normal of the chord from the previous corner
// c to the next corner): 0.5 * (e1 x n + n x e2) with e1 = Q[c] - Q[k] and e2 = Q[next] - Q[k],
// scaled to unit length. Where the previous and the next corner coincide the chord gives no
// direction; the unit left-hand normal of the incoming edge c -> k stands in for it, and where
// that edge has no length either (or n is zero) the ring gets no in-plane offset at this corner.
Vec3 bevelDirection(const Vec3 &previous, const Vec3 &corner, const Vec3 &next, const Vec3 &n)
{
    const Vec3 e1 = previous - corner;
    const Vec3 e2 = next - corner;
    const Vec3 chordNormal = (e1.cross(n) + n.cross(e2)) * 0.5f;
    Vec3 direction;
    if (unitVector(chordNormal, direction))
        return direction;
    if (unitVector(n.cross(corner - previous), direction))
        return direction;
    return Vec3(0.0f, 0.0f, 0.0f);
}

// Adds the face with its corners in the order given (never reversed); invalid when the kernel
// refuses it.
OpenMesh::FaceHandle addFace(MeshKernel &kernel, OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs,
    std::vector<OpenMesh::VertexHandle> corners)
{
    return addKernelFace(kernel, uvs, corners.data(), corners.size());
}

} // namespace

bool PolylineExtrusion::Impl::sameSide(
    const Vec3 &p1, const Vec3 &p2, const Vec3 &a, const Vec3 &b) const
{
    const Vec3 e = b - a;
    const Vec3 cross1 = e.cross(p1 - a);
    const Vec3 cross2 = e.cross(p2 - a);
    return cross1 * cross2 >= 0.0f;
}

bool PolylineExtrusion::Impl::isPointInsideOfPolygon(const Vec3 &point) const
{
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec3 &a = triangles[i];
        const Vec3 &b = triangles[i + 1];
        const Vec3 &c = triangles[i + 2];
        if (sameSide(point, a, b, c) && sameSide(point, b, a, c) && sameSide(point, c, a, b))
            return true;
    }
    return false;
}

PolylineExtrusion::PolylineExtrusion()
    : m_impl(new Impl)
{ }

PolylineExtrusion::~PolylineExtrusion() = default;

SharedPointer<Mesh> PolylineExtrusion::extrude(SharedPointer<PolylineOnPlane> outline,
    float extrusion, float bevel, bool bottomCap, bool topCap, bool triangulateCaps)
{
    SharedPointer<Mesh> mesh(new Mesh);
    if (!outline)
        return mesh;

    const float bevelSize = static_cast<float>(std::fabs(static_cast<double>(bevel)));
    // The sign of the bevel picks the side of the chord normal to which the rings move.
    const float side = bevel < 0.0f ? -1.0f : 1.0f;
    const PlaneT<float> plane = outline->getSupportPlane();
    const Vec3 n(plane[0], plane[1], plane[2]);
    const PolylineT<Vec3> polyline = outline->getPolyline();
    std::vector<Vec3> bottom = polyline.getData();

    // A closed outline repeats its first point as its last: the corners are the points before it.
    const bool repeatsFirstPoint = !bottom.empty() && polyline.isClosed();
    if (repeatsFirstPoint)
        bottom.pop_back();
    const std::size_t m = bottom.size();
    if (m == 0)
        return mesh;
    // Fewer than three corners enclose nothing: such an outline is swept like an open one, with
    // its walls only.
    const bool closed = repeatsFirstPoint && m >= 3;

    MeshKernel &kernel = mesh->getMeshData();
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);

    // The two rings, vertices alternating bottom and top corner by corner.
    std::vector<Vec3> top(m);
    std::vector<OpenMesh::VertexHandle> bottomRing(m);
    std::vector<OpenMesh::VertexHandle> topRing(m);
    for (std::size_t i = 0; i < m; ++i) {
        top[i] = bottom[i] + n * extrusion;
        bottomRing[i] = cvt(mesh->addVertex(bottom[i]));
        topRing[i] = cvt(mesh->addVertex(top[i]));
    }

    // The bevel rings, entry c belonging to corner (c + 1) mod m; per corner the top point is
    // made before the bottom one.
    const bool bevelled = bevelSize > 0.0f && closed;
    std::vector<OpenMesh::VertexHandle> topBevel;
    std::vector<OpenMesh::VertexHandle> bottomBevel;
    if (bevelled) {
        for (std::size_t c = 0; c < m; ++c) {
            const std::size_t k = (c + 1) % m;
            const std::size_t next = (c + 2) % m;
            if (topCap) {
                const Vec3 d = bevelDirection(top[c], top[k], top[next], n);
                const Vec3 point = top[k] + d * side * bevelSize + n * bevelSize;
                topBevel.push_back(cvt(mesh->addVertex(point)));
            }
            if (bottomCap) {
                const Vec3 d = bevelDirection(bottom[c], bottom[k], bottom[next], n);
                const Vec3 point = bottom[k] + d * side * bevelSize + n * -1.0f * bevelSize;
                bottomBevel.push_back(cvt(mesh->addVertex(point)));
            }
        }
    }
    // Rotated so that UT[k] and UB[k] are the bevel vertices of corner k.
    auto bevelOf = [m](const std::vector<OpenMesh::VertexHandle> &ring, std::size_t k) {
        return ring[(k + m - 1) % m];
    };

    // The winding of the outline about n, from the normal of the reversed top ring as a face:
    // the outline is clockwise when that normal does not point against n. Fewer than three
    // corners have no area, and a zero normal counts as clockwise.
    bool clockwise = true;
    if (m >= 3) {
        const std::vector<OpenMesh::VertexHandle> reversed(topRing.rbegin(), topRing.rend());
        const OpenMesh::FaceHandle probe = addFace(kernel, uvs, reversed);
        if (probe.is_valid()) {
            clockwise = (kernel.calc_face_normal(probe) | cvt(n)) >= 0.0f;
            kernel.delete_face(probe, false);
            // Only the probe's face and edges go; the vertices keep their handles.
            mesh->collectGarbage();
        }
    }

    // Walls, each followed by the bevel quads along the same edge.
    for (std::size_t c = 0; c < m; ++c) {
        std::size_t j = c + 1;
        if (j == m) {
            if (!closed)
                break;
            j = 0;
        }
        if (clockwise)
            addFace(kernel, uvs, {bottomRing[j], bottomRing[c], topRing[c], topRing[j]});
        else
            addFace(kernel, uvs, {bottomRing[c], bottomRing[j], topRing[j], topRing[c]});
        if (bevelled && topCap) {
            const OpenMesh::VertexHandle ringC = bevelOf(topBevel, c);
            const OpenMesh::VertexHandle ringJ = bevelOf(topBevel, j);
            if (clockwise)
                addFace(kernel, uvs, {topRing[c], ringC, ringJ, topRing[j]});
            else
                addFace(kernel, uvs, {topRing[j], ringJ, ringC, topRing[c]});
        }
        if (bevelled && bottomCap) {
            const OpenMesh::VertexHandle ringC = bevelOf(bottomBevel, c);
            const OpenMesh::VertexHandle ringJ = bevelOf(bottomBevel, j);
            if (clockwise)
                addFace(kernel, uvs, {ringC, bottomRing[c], bottomRing[j], ringJ});
            else
                addFace(kernel, uvs, {ringJ, bottomRing[j], bottomRing[c], ringC});
        }
    }

    // The caps: the bottom one in list order for a clockwise outline, the top one reversed, so
    // that both face away from the solid.
    const MeshTriangulator triangulator;
    auto addCap = [&](std::vector<OpenMesh::VertexHandle> ring, bool reverse) {
        if (reverse)
            std::reverse(ring.begin(), ring.end());
        const OpenMesh::FaceHandle cap = addFace(kernel, uvs, ring);
        if (triangulateCaps && cap.is_valid())
            triangulator.triangulate(mesh, cvt(cap));
    };
    if (closed && bottomCap)
        addCap(bevelled ? bottomBevel : bottomRing, !clockwise);
    if (closed && topCap)
        addCap(bevelled ? topBevel : topRing, clockwise);

    mesh->markEdited();
    mesh->collectGarbage();
    mesh->updateNormals(true, true);
    return mesh;
}

} // namespace Facetry
