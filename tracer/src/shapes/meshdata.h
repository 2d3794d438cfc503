#pragma once

#include "FacetryMesh.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include "ltu_vector.h"

#include <vector>

namespace LTTracer {

// The builder of small preview meshes (the analytic shapes, the camera gizmo, the point light, the
// ground's trace mesh): vertices and triangles or quads added by plain indices over one shared
// geometry-library mesh. Indices are the mesh's own element indices, numbered in the order the
// elements were added until a garbage collection renumbers them; they are not checked.
//
// Ownership: the builder holds one reference to its mesh, which is never null; every shared
// pointer handed out through meshPtr() keeps the mesh alive on its own. Copying or assigning a
// builder shares the mesh. Not safe for concurrent use: one thread builds, and a mesh once handed
// out is only read.
class MeshData
{
public:
    // Holds a new, empty mesh.
    MeshData();
    // Releases the builder's reference to the mesh.
    virtual ~MeshData();
    MeshData(const MeshData &other) = default;
    // Shares the other builder's mesh.
    MeshData &operator=(const MeshData &other) = default;

    // Replaces the mesh by a new, empty one; the size hints are ignored. Shared pointers taken
    // earlier keep the old mesh unchanged.
    void init(int vertices, int faces);
    // The same as init.
    void clear();
    // Does nothing: the mesh grows as elements are added.
    void reallocate();

    // Adds a vertex at the point; returns its index.
    int addVertex(const VAZevir::Point &p);
    int addVertex(float x, float y, float z);
    // Add the face through the three (four) vertex indices, in order; the mesh tries the reverse
    // order when it refuses the given one. Returns the face index, -1 when both are refused (a
    // repeated vertex, a non-manifold face); the vertices stay.
    int addTriangle(const int *corners);
    int addTriangle(int a, int b, int c);
    int addQuad(const int *corners);
    int addQuad(int a, int b, int c, int d);
    // With quads set: the quad (a, b, c, d); otherwise the triangles (a, b, c) and (a, c, d),
    // which keep its winding.
    void addFace(bool quads, int a, int b, int c, int d);

    // Moves the vertex of that index to p.
    void setVertex(int index, const VAZevir::Point &p);
    // Sets the vertex normal of that index to n as given (not normalised).
    void setNormal(int index, const VAZevir::Vector &n);
    // Recomputes the face normals, then the vertex and corner normals from them.
    void fillNormals();
    // Splits every face of more than three corners into the fan (c0, c1, c2), (c0, c2, c3), ...,
    // (c0, c(n-2), c(n-1)) of its corners; a quad gives its two halves along the diagonal c0-c2.
    // Vertices left without a face stay; faces are renumbered afterwards (garbage collection).
    void reduceToTriangles();
    // Purges deleted elements; indices change.
    void collectGarbage();

    int numVerts() const;
    // The number of faces, whatever their corner count.
    int numTris() const;
    VAZevir::Point vertex(int index) const;
    VAZevir::Vector normal(int index) const;
    int face_vertices_count(int face) const;
    // The position of the face's corner-th vertex.
    VAZevir::Point face_vertex(int face, int corner) const;

    // Append (without clearing out) in the mesh's circulation order around the vertex: the faces
    // around the face's corner-th vertex, the faces around a vertex, the neighbouring vertices
    // and the edges of the vertex of that index.
    void adjacentFaces(int face, int corner, std::vector<Facetry::FaceHandle> &out) const;
    void adjacentFaces(Facetry::VertexHandle vertex, std::vector<Facetry::FaceHandle> &out) const;
    void adjacentVertices(int index, std::vector<Facetry::VertexHandle> &out) const;
    void adjacentEdges(int index, std::vector<Facetry::EdgeHandle> &out) const;

    // Draws the normal of every vertex not marked deleted, in index order, as a line from the
    // vertex p to p + n (n as stored), all between one glBegin(GL_LINES) and one glEnd(). Needs a
    // current OpenGL context.
    void oglNormals() const;

    // The mesh itself, for direct edits (texture coordinates) and for handing out.
    Facetry::SharedPointer<Facetry::Mesh> &meshPtr() { return m_mesh; }
    const Facetry::SharedPointer<Facetry::Mesh> &meshPtr() const { return m_mesh; }

private:
    Facetry::SharedPointer<Facetry::Mesh> m_mesh;
};

} // namespace LTTracer
