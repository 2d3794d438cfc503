/*
 * Turns a work mode, index lists and a mesh into plain answers for the drawer: what a pass shows,
 * which palette slot applies and which positions to emit. Nothing is kept between calls and the
 * mesh is only read. Functions that take indices test the range before they ask for an element's
 * deleted mark, and they return positions by value.
 */
#include "lton_mesheditoroverlay.h"

#include "lton_sceneviewpalette.h"

#include "FacetryMesh.h"

namespace LTOVNodes {
namespace MeshEditorOverlay {

// The flags start false, so the early return leaves the normal-pass parts off in the overlay pass.
// For example, plan(1, false, true, -1) sets editableMesh and vertices only; the highlighted faces
// wait for the overlay pass.
Plan plan(int workMode, bool overlayPass, bool anyHighlighted, int planeAxis)
{
    Plan result;
    const bool editing = workMode != 0;
    if (overlayPass) {
        result.selectedFaces = workMode == 3;
        result.highlightedFaces = editing && anyHighlighted;
        return result;
    }
    result.plainNode = !editing;
    result.editableMesh = editing;
    result.vertices = workMode == 1;
    result.edges = workMode == 2;
    result.plane = planeAxis >= 0;
    return result;
}

int paletteSlot(Element element)
{
    switch (element) {
    case Element::Front:
        return meshElementFrontColor;
    case Element::Back:
        return meshElementBackColor;
    case Element::Selected:
        return meshElementSelectedColor;
    // Creases and highlighted faces share one slot, so changing that palette colour changes both.
    case Element::Crease:
    case Element::Highlighted:
        return meshElementHighlightedColor;
    case Element::Plane:
        // Leaves the switch for the final return, which also serves a value outside the
        // enumeration.
        break;
    }
    return multiAxisColor;
}

std::vector<Facetry::Vec3> vertexPoints(const Facetry::Mesh &mesh, const QList<int> &vertices)
{
    std::vector<Facetry::Vec3> points;
    const int count = mesh.vertexCount();
    for (int index : vertices) {
        if (index >= 0 && index < count && !mesh.vertexStatus(index).deleted())
            points.push_back(mesh.vertex(index));
    }
    return points;
}

std::vector<Facetry::Vec3> allVertexPoints(const Facetry::Mesh &mesh)
{
    const int count = mesh.vertexCount();
    std::vector<Facetry::Vec3> points;
    // Deleted vertices still count until they are collected, so this is an upper bound.
    points.reserve(std::size_t(count));
    for (int index = 0; index < count; ++index) {
        if (!mesh.vertexStatus(index).deleted())
            points.push_back(mesh.vertex(index));
    }
    return points;
}

std::vector<Facetry::Vec3> edgeSegments(const Facetry::Mesh &mesh, const QList<int> &edges)
{
    std::vector<Facetry::Vec3> segments;
    const int count = mesh.edgeCount();
    for (int index : edges) {
        // An edge is dropped whole, so the result keeps an even length and GL_LINES pairs the
        // right ends: two valid edges give four positions.
        if (index < 0 || index >= count || mesh.edgeStatus(index).deleted())
            continue;
        const Facetry::Edge edge = mesh.edge(index);
        segments.push_back(mesh.vertex(edge.v1()));
        segments.push_back(mesh.vertex(edge.v2()));
    }
    return segments;
}

std::vector<Facetry::Vec3> creaseSegments(const Facetry::Mesh &mesh)
{
    std::vector<Facetry::Vec3> segments;
    // Asking a mesh without crease flags would write a warning per edge and frame.
    if (!mesh.hasEdgeSharpnessParameter())
        return segments;
    const int count = mesh.edgeCount();
    for (int index = 0; index < count; ++index) {
        if (mesh.edgeStatus(index).deleted() || !mesh.edgeSharpness(index))
            continue;
        const Facetry::Edge edge = mesh.edge(index);
        segments.push_back(mesh.vertex(edge.v1()));
        segments.push_back(mesh.vertex(edge.v2()));
    }
    return segments;
}

std::vector<FaceFill> faceFills(const Facetry::Mesh &mesh, const std::vector<int> &faces)
{
    std::vector<FaceFill> fills;
    const int count = mesh.faceCount();
    for (int index : faces) {
        if (index < 0 || index >= count || mesh.faceStatus(index).deleted())
            continue;
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(index);
        const int corners = face.vertexCount();
        if (corners < 3)
            continue;
        FaceFill fill;
        fill.quad = corners == 4;
        if (corners <= 4) {
            for (int k = 0; k < corners; ++k)
                fill.corners.push_back(mesh.vertex(face.v(k)));
        } else {
            const Facetry::Vec3 first = mesh.vertex(face.v(0));
            // The fan gives corners - 2 triangles. Six corners give k = 1 to 4: (0,1,2), (0,2,3),
            // (0,3,4), (0,4,5), twelve positions in all.
            for (int k = 1; k + 1 < corners; ++k) {
                fill.corners.push_back(first);
                fill.corners.push_back(mesh.vertex(face.v(k)));
                fill.corners.push_back(mesh.vertex(face.v(k + 1)));
            }
        }
        fills.push_back(fill);
    }
    return fills;
}

// The points go round the square, so a quad drawn from them does not cross itself. With axis 1, u
// is 2 and w is 0: corner (5,6,7) gives (5,6,7), (5,6,8), (6,6,8), (6,6,7).
std::array<VAZevir::Point, 4> planeCorners(int axis, const float *corner)
{
    const int u = (axis + 1) % 3;
    const int w = (axis + 2) % 3;
    std::array<VAZevir::Point, 4> points;
    for (VAZevir::Point &point : points)
        point.set(corner);
    points[1][u] += 1.0f;
    points[2][u] += 1.0f;
    points[2][w] += 1.0f;
    points[3][w] += 1.0f;
    return points;
}

} // namespace MeshEditorOverlay
} // namespace LTOVNodes
