#pragma once

// The selected vertices, edges and faces of a triangle-mesh shape's polygon mesh, and the
// operations that pick and change them: the element nearest a view ray, rectangle and lasso areas,
// growing and shrinking, whole connected parts, inversion, border, edge and face loops, and the
// start positions that the element edits move, scale and rotate from.

#include "FacetryMesh.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include "ltu_vector.h"
#include "vertexpositions.h"

#include <QList>

namespace OpenMesh {
struct HalfedgeHandle;
} // namespace OpenMesh

namespace LTTracer {

class HitRecord;
class TriangleMesh;

// The selection record of a mesh editor: a plain value, owned by whoever holds it (the mesh
// editor node's shared drawer data); copied whole for undo.
//
// The list of the current mode is the primary selection; the others are derived from it after
// every selecting operation (in face mode `vertices` holds the corners of `faces`, in edge mode the
// ends of `edges`, in vertex mode `edges` holds every edge between two selected vertices).
// `positions` keeps the start position of every selected vertex for the element edits; entries
// of vertices no longer selected may remain and have no effect.
struct Selection
{
    // 0 none, 1 vertices, 2 edges, 3 faces; set by the owner.
    int mode = 0;
    QList<int> faces;
    QList<int> edges;
    QList<int> vertices;
    VertexPositions positions;

    // Empties the three lists and the positions; keeps the mode.
    void clear();
    // True when the three lists are empty (positions are not consulted).
    bool isEmpty() const;
    // Every stored position of a vertex of mesh becomes that vertex's current position; entries
    // of vertices that are no longer in the mesh are left alone.
    void renewPositions(const Facetry::Mesh &mesh);
    // Stores the current position of each of vertices[from], vertices[from + 1], ... as its start
    // position; other stored positions stay.
    void storePositions(const Facetry::Mesh &mesh, const QList<int> &vertices, int from = 0);
};

// Removes the first occurrence of value; true if one was removed.
bool remove_if_exists(QList<int> &list, int value);
// Appends value unless present; true if appended.
bool add_unique(QList<int> &list, int value);
// Appends value unless it is negative or present; true if appended.
bool add_unique_valid(QList<int> &list, int value);
// Appends value if absent (true), otherwise removes its first occurrence (false).
bool switch_presence(QList<int> &list, int value);

// The selecting operations of the mesh element tools over one shape and one Selection. The mesh
// element editor (MeshEdit) builds on this class and adds the edits and the pivot.
//
// Ownership: the shape and the selection are not owned and must outlive this object; the mesh
// reference is taken from the shape at construction and released by the destructor, so the
// operations go on working on that mesh even if the shape is later given another one.
// All points, rays and directions are in the shape's object space. Threads: interface thread only,
// while no render runs (the click operations rebuild the shape's face tree; the area selection
// adds and removes temporary properties on the mesh kernel).
class MeshSelector
{
public:
    // Combine mode of the area selection.
    enum SelectMode { Replace = 0, Add = 1, Subtract = 2 };

    // Most polygon points an area selection uses.
    static constexpr int maxAreaPoints = 1023;

    MeshSelector(TriangleMesh *shape, Selection *selection);
    virtual ~MeshSelector();

    MeshSelector(const MeshSelector &) = delete;
    MeshSelector &operator=(const MeshSelector &) = delete;

    // Clears the selection (keeps its mode).
    void unselect();

    // Clicks. select clears, then toggles the element nearest the ray; switchSelection toggles
    // it (a vertex or edge at any distance, the nearest face hit). addToSelection and
    // subFromSelection take a vertex within squared distance maxDist or an edge within distance
    // maxDist, or the face hit (every face along the ray with backside); they return whether the
    // selection changed. Mode 0 changes nothing. viewPoint is not used by the pickers.
    void select(const VAZevir::Ray &ray, const VAZevir::Point &viewPoint, bool backside);
    void switchSelection(const VAZevir::Ray &ray, const VAZevir::Point &viewPoint, bool backside);
    bool addToSelection(
        const VAZevir::Ray &ray, float maxDist, const VAZevir::Point &viewPoint, bool backside);
    bool subFromSelection(
        const VAZevir::Ray &ray, float maxDist, const VAZevir::Point &viewPoint, bool backside);

    // Area selection. points holds pointCount entries in object space: the corners of the closed
    // area polygon in order, then the view point (eye plus view direction), optionally followed
    // by the terminator (1000000, 1000000, 1000000). The polygon ends before the terminator, or
    // before the last entry when there is none; at most maxAreaPoints corners are used and no
    // entry at or past pointCount is read. A polygon without a plane (fewer than three distinct
    // points, or all on one line) marks nothing through the area tests. Elements marked deleted
    // (not collected yet) are never marked.
    void select(const VAZevir::Point &eye, const VAZevir::Point *points, int pointCount,
        bool parallel, bool backside, SelectMode selectMode, bool crossing);

    // Appends the indices unchanged (no presence check) and reconciles.
    void select(const QList<int> &faceIndices);
    void select_edges(const QList<int> &edgeIndices);

    // Pickers: the nearest element within the bound (squared distance for vertices, distance
    // for edges); the invalid handle (index -1) for none. Without backside elements facing away
    // from the ray are skipped; elements marked deleted always are.
    Facetry::VertexHandle findClosestVertex(const VAZevir::Ray &ray,
        const VAZevir::Point &viewPoint, float maxDist, bool backside) const;
    Facetry::EdgeHandle findClosestEdge(const VAZevir::Ray &ray, const VAZevir::Point &viewPoint,
        float maxDist, bool backside) const;
    // The corner, and the edge of the side, of the hit face nearest the hit point, distances
    // measured after scaling every position component-wise by scale. hit must come from a
    // successful hit test of the shape; a face that is not there or is marked deleted gives -1.
    // The edge form returns -1 when no live edge joins the corners.
    int findClosestVertex(const HitRecord &hit, const VAZevir::Point &scale, bool unused) const;
    int findClosestEdge(const HitRecord &hit, const VAZevir::Point &scale, bool unused) const;

    // Derives the lists of the other modes from the list of the current mode; listed faces and
    // edges that are not there or are marked deleted give nothing.
    void fill_vertices_selected();

    // Grow and shrink by one ring of neighbours.
    void shrink_vertex_selection();
    void expand_vertex_selection();
    void shrink_edge_selection();
    void expand_edge_selection();
    void shrink_face_selection();
    void expand_face_selection();

    // Whole connected parts of the selected elements.
    void select_by_element_face();
    void select_by_element_edge();
    void select_by_element_vertex();
    // Floods the list in place over edge-neighbour faces / neighbour vertices.
    void add_connected_faces(QList<int> &faceList) const;
    void add_connected_vertices(QList<int> &vertexList) const;
    // Every edge of the connected parts touched by the selected edges; leaves edge mode.
    void add_connected_edges();

    // Inversion within the connected parts that hold the selection.
    void invert_selection_face();
    void invert_selection_edge();
    void invert_selection_vertex();

    // Loops: the border loop through a border halfedge, the edge loop through the first and last
    // selected edges, the face loop through the first and last selected faces.
    void boundary_edge_selection(const OpenMesh::HalfedgeHandle &start);
    void loop_edge_selection();
    void loop_face_selection();

    // Sets every stored start position to the vertex's current position.
    void renewPositions();

    TriangleMesh *shape;
    Facetry::SharedPointer<Facetry::Mesh> mesh;
    Selection *selection;
};

} // namespace LTTracer
