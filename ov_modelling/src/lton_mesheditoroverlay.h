#pragma once

// The choices of the mesh editor drawer, apart from OpenGL: which parts a pass draws for a work
// mode, which palette colour each element kind takes, which positions the selected, crease and
// highlighted elements give, and the corners of the guide plane. The drawer only sets the GL state
// around these answers, so they are tested without a context.
//
// Indices come from the selection and from other editors (the UV atlas); an index outside the mesh
// gives nothing, so the drawer never reaches an element that is not there. Nor does an element
// marked deleted (not collected yet) give anything: it is no longer part of the mesh.

#include "ltu_vector.h"

#include "FacetryTypes.h"

#include <QList>

#include <array>
#include <vector>

namespace Facetry {
class Mesh;
} // namespace Facetry

namespace LTOVNodes {
namespace MeshEditorOverlay {

// What one pass draws.
struct Plan
{
    // The node as any geometric node draws it (work mode 0, normal pass).
    bool plainNode = false;
    // The node's surface with the wireframe steps of the mode (work mode 1 to 3, normal pass).
    bool editableMesh = false;
    // Wireframe and vertex points (work mode 1, normal pass).
    bool vertices = false;
    // Wireframe, crease edges and selected edges (work mode 2, normal pass).
    bool edges = false;
    // Filled selected faces (work mode 3, overlay pass).
    bool selectedFaces = false;
    // Filled highlighted faces (any work mode but 0, overlay pass, when there are some).
    bool highlightedFaces = false;
    // The guide plane (normal pass, while an axis is set).
    bool plane = false;
};

// The plan of a pass for the work mode (0 none, 1 vertices, 2 edges, 3 faces; any other value is
// an element mode without an overlay of its own), whether highlighted faces are listed and the
// guide plane's axis (-1 none).
Plan plan(int workMode, bool overlayPass, bool anyHighlighted, int planeAxis);

// The kinds of what the drawer colours.
enum class Element {
    // Wireframe and vertex points in front of the surface, and behind it.
    Front,
    Back,
    // Selected vertices, edges and faces.
    Selected,
    // Edges whose crease flag is set.
    Crease,
    // Faces listed by another editor.
    Highlighted,
    // The guide plane and its two edge lines.
    Plane
};

// The scene-view palette slot of an element kind.
int paletteSlot(Element element);

// The positions of the listed vertices, in list order, without those outside the mesh or deleted.
std::vector<Facetry::Vec3> vertexPoints(const Facetry::Mesh &mesh, const QList<int> &vertices);
// The position of every vertex not marked deleted, in index order.
std::vector<Facetry::Vec3> allVertexPoints(const Facetry::Mesh &mesh);
// The listed edges as position pairs (first vertex, second vertex), in list order, without those
// outside the mesh or deleted.
std::vector<Facetry::Vec3> edgeSegments(const Facetry::Mesh &mesh, const QList<int> &edges);
// The crease edges not marked deleted as position pairs, in edge order; none for a mesh without
// crease flags.
std::vector<Facetry::Vec3> creaseSegments(const Facetry::Mesh &mesh);

// One filled face: a quad (four corners) or triangles (three corners each, a fan from the first
// corner for a face of more than four).
struct FaceFill
{
    bool quad = false;
    std::vector<Facetry::Vec3> corners;
};
// The fills of the listed faces, in list order, without the faces outside the mesh, those marked
// deleted and those of fewer than three corners.
std::vector<FaceFill> faceFills(const Facetry::Mesh &mesh, const std::vector<int> &faces);

// The guide plane: the unit square across axis (0 x, 1 y, 2 z) at corner, as P, P + u, P + u + w,
// P + w with u = (axis + 1) mod 3 and w = (axis + 2) mod 3; the axis coordinate stays the corner's.
// The axis must be 0, 1 or 2.
std::array<VAZevir::Point, 4> planeCorners(int axis, const float *corner);

} // namespace MeshEditorOverlay
} // namespace LTOVNodes
