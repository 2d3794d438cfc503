#pragma once

// The element editor of a triangle-mesh shape: moves, scales and rotates the selected vertices
// about a pivot, reports the centre and normal of a selection for the manipulators, splits a face
// into a fan at a picked point, deletes the selected elements and inserts an edge loop around a
// ring of quads.

#include "selection.h"

#include "ltu_transform.h"
#include "ltu_vector.h"

namespace LTTracer {

// The selecting operations of MeshSelector plus the edits of the element tools. One is made per
// active element tool over the mesh editor's shape and Selection.
//
// Interactive edits are absolute: during a drag the caller passes the total offset, scale factors
// or angle since the drag began, and move, scale and the axis and three-angle forms of rotate
// compute every vertex from its start position in the Selection's `positions`; the caller refreshes
// those with renewPositions when the drag ends. The vector form of rotate alone is incremental.
//
// Ownership: as MeshSelector (shape and selection not owned; the mesh reference taken at
// construction). Threads: interface thread only, while no render runs.
class MeshEdit : public MeshSelector
{
public:
    // pivot starts at the origin.
    MeshEdit(TriangleMesh *shape, Selection *selection);
    ~MeshEdit() override;

    // The centre of scale and rotate, in object space.
    void setPivot(const VAZevir::Point &point);
    // True when faces or vertices are selected.
    bool selectionCanBeMoved() const;
    // True when a face or more than one vertex is selected.
    bool selectionCanBeRotatedScaled() const;

    // Every selected vertex to its start position + offset; then updates the shape.
    void move(const VAZevir::Vector &offset);
    void move(float x, float y, float z);
    // Every selected vertex to pivot + (start - pivot) scaled component-wise by factors; then
    // updates the shape.
    void scale(const VAZevir::Vector &factors);
    void scale(float factor);
    // Incremental: turns the current positions about the pivot by the angles (degrees about x,
    // then y, then z). transform, when given, is the object's transform: the angles then refer to
    // world axes while the mesh stays in object space. The caller updates the shape.
    void rotate(const VAZevir::Vector &angles, const VAZevir::AffineTransform *transform);
    // Turns the start positions about the pivot around axis (any non-zero length) by angle
    // (radians, right-hand rule). transform as above. The caller updates the shape.
    void rotate(VAZevir::Vector axis, float angle, const VAZevir::AffineTransform *transform);
    // Turns the start positions about the pivot by the three angles (degrees about x, then y,
    // then z). transform as above. The caller updates the shape.
    void rotate(const float angles[3], const VAZevir::AffineTransform *transform);

    // The centre of the box of the selected vertices (their start positions when useStored);
    // (0, 0, 0) for none.
    VAZevir::Point center_of_selection(bool useStored) const;
    // In face mode the normal of the first selected face; (0, 0, 0) otherwise.
    VAZevir::Vector normal_of_selection() const;

    // Splits the face the ray hits into a fan of triangles around the hit point, one per side of
    // the face, so that the whole face stays covered. Indices change (garbage collection): the
    // selection is left as it is for the caller to re-establish. Updates the shape.
    void triangulate(const VAZevir::Ray &ray);
    // Deletes the selected faces, edges or vertices of the current mode (vertices left without
    // faces stay), clears the selection, compacts the mesh and updates the shape.
    void remove();
    // Inserts an edge loop through the midpoints of the ring of quads that runs through the face
    // the ray hits, across the side of that face's first halfedge; every quad of the ring becomes
    // two. Only closed rings of quads are cut: a ring that reaches the mesh border or a face of
    // another corner count changes nothing. The caller updates the shape and re-establishes the
    // selection. The flag is not used.
    void cut(const VAZevir::Ray &ray, bool unused);

    VAZevir::Point pivot {0.0f, 0.0f, 0.0f};

private:
    // The start position of vertex, false when it has none or is not a live vertex of the mesh.
    bool startPosition(int vertex, VAZevir::Point &position) const;
    bool isLiveVertex(int vertex) const;
    // The face the ray hits nearest, -1 for none; brings the face tree up to date first.
    int hitFace(const VAZevir::Ray &ray, VAZevir::Point *point) const;
};

} // namespace LTTracer
