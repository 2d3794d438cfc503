#pragma once

#include "nglists.h"
#include "ngnodewatch.h"
#include "ngrefcounted.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <vector>

namespace LTOVNodes {
class NodeMeshEditor;
} // namespace LTOVNodes

namespace VEDoriro {

class NGVector3;
class NGVertexHandle;
class NGEdgeHandle;
class NGFaceHandle;

// "Mesh": a polygon mesh that scripts read and build element by element. Free-standing (made by
// the script factory, holding a mesh of its own) or bound to a mesh editor node, whose mesh it
// then shares, so that every edit is at once an edit of the node's geometry; update, rotate, move
// and subtract also refresh the node's hit-test state, and clear also resets the node's base mesh
// and subdivision. None of them sends the node a change notification.
//
// The wrapper shares the mesh (it lives while any holder keeps it) and does not own the node. It
// watches the node: once the node is destroyed the wrapper is free-standing and goes on editing
// the mesh it holds, and the node-refreshing operations refresh nothing.
//
// Indices and handles are checked against this mesh before they reach the kernel: an index
// outside the element range, or an element marked deleted where the kernel would walk or delete
// it, gives a null handle, an empty list, 0 (a texture id of -1) or no change; a null handle
// argument likewise. Handle ("@") arguments carry one reference, which the operation releases;
// reference ("&") arguments carry none. Interface thread only.
class NGMesh : public NGRefCounted<NGMesh>
{
public:
    // Free-standing, with a new empty mesh.
    NGMesh();
    // Bound to the node, sharing its current mesh; null gives a free-standing empty mesh.
    explicit NGMesh(LTOVNodes::NodeMeshEditor *node);
    ~NGMesh();

    // The mesh, shared.
    Facetry::SharedPointer<Facetry::Mesh> mesh() const { return m_mesh; }
    // Holds the given mesh (null: a new empty one) and, while bound, makes it the node's mesh too
    // (which refreshes the node).
    void setMesh(Facetry::SharedPointer<Facetry::Mesh> mesh);
    // The bound node while it exists; null for a free-standing mesh.
    LTOVNodes::NodeMeshEditor *node() const;

    // A new vertex at the vector's position; an invalid handle for a null vector.
    NGVertexHandle *addVertex(NGVector3 *position);
    // A face through the vertices in the given order, or reversed when the kernel refuses that
    // order. An invalid handle, the mesh unchanged, when both are refused and for fewer than three
    // corners, a corner that is null, outside the mesh, deleted or given twice.
    NGFaceHandle *addFace(NGVertexHandleList *corners);
    NGFaceHandle *addFace(NGVertexHandle *a, NGVertexHandle *b, NGVertexHandle *c);
    NGFaceHandle *addFace(
        NGVertexHandle *a, NGVertexHandle *b, NGVertexHandle *c, NGVertexHandle *d);

    // The face's corners in boundary order, as new handles; empty for no live face.
    NGVertexHandleList *face(int index);
    NGVertexHandleList *faceFromHandle(NGFaceHandle *face);
    unsigned int faceCount() const;
    // Marks a live face deleted; with deleteVertices also the vertices it leaves without faces.
    void deleteFace(NGFaceHandle *face, bool deleteVertices);
    // The stored face normal; null outside the face range.
    NGVector3 *faceNormal(int index);
    NGVector3 *faceNormalFromHandle(NGFaceHandle *face);
    void setFaceNormal(NGFaceHandle *face, NGVector3 *normal);

    // The start and end vertex of the edge's first half-edge; empty outside the edge range.
    NGVertexHandleList *edge(int index);
    NGVertexHandleList *edgeFromHandle(NGEdgeHandle *edge);
    unsigned int edgeCount() const;
    // Deletes a live edge and the faces beside it (with the vertices they leave alone when
    // deleteVertices is set).
    void deleteEdge(NGEdgeHandle *edge, bool deleteVertices);

    // The stored position or normal; null outside the vertex range.
    NGVector3 *vertex(int index);
    NGVector3 *vertexFromHandle(NGVertexHandle *vertex);
    NGVector3 *vertexNormal(int index);
    NGVector3 *vertexNormalFromHandle(NGVertexHandle *vertex);
    unsigned int vertexCount() const;
    void setVertex(NGVertexHandle *vertex, NGVector3 *position);
    void setVertexNormal(NGVertexHandle *vertex, NGVector3 *normal);
    // Deletes a live vertex and every face around it.
    void deleteVertex(NGVertexHandle *vertex, bool deleteVertices);

    // Removes the deleted elements and renumbers the rest: handles taken before are stale.
    void collectGarbage();
    void deleteIsolatedVertices();
    // Empties the mesh; a bound node also drops its base mesh and subdivision.
    void clear();

    // Material and texture ids of faces (0 and -1 for an index outside the faces). Reading a
    // material id beyond the count raises the count; setting an id raises the count as needed.
    int materialsCount();
    int materialId(int faceIndex);
    void setMaterialId(int faceIndex, int matId);
    void removeMaterial(int matId);
    int texturesCount();
    int textureId(int faceIndex);
    void setTextureId(int faceIndex, int texId);
    void removeTexture(int texId);

    // The texture coordinate (u, v, 0) of the vertex in a live face; null when either index is
    // outside its range or the vertex is no corner of the face.
    NGVector3 *vertexUV(int vertIdx, int faceIdx);
    void setVertexUV(int vertIdx, int faceIdx, float u, float v);

    // Face and vertex normals, then the bound node's refresh.
    void update();
    void updateNormals(bool updateFace, bool updateVertex);
    // This mesh minus the other (triangulating both in place): the result replaces the mesh, and
    // the bound node's mesh. When the boolean gives no result the mesh stays (triangulated) and a
    // running script gets the exception "Mesh subtraction failed: <why>".
    void subtract(NGMesh *other, bool reorient, float tolerance);
    // Every vertex (deleted ones too) rotated about the pivot, first about x, then y, then z
    // (degrees); then the normals and the bound node's refresh.
    void rotate(
        float xRotDeg, float yRotDeg, float zRotDeg, float xPivot, float yPivot, float zPivot);
    // Every vertex moved by the offset, then the bound node's refresh; normals stay.
    void move(float x, float y, float z);

private:
    bool hasVertex(int index) const;
    bool hasEdge(int index) const;
    bool hasFace(int index) const;
    bool isLiveVertex(int index) const;
    bool isLiveEdge(int index) const;
    bool isLiveFace(int index) const;
    NGFaceHandle *addCheckedFace(const std::vector<int> &corners);
    // Rebuilds the bound node's hit-test state when the mesh changed.
    void refreshNode();

    LTOVNodes::NodeMeshEditor *m_node = nullptr;
    NGNodeWatch m_watch;
    Facetry::SharedPointer<Facetry::Mesh> m_mesh;
};

// The script factory: a new free-standing empty mesh with count 1.
NGMesh *NGMesh_Factory();

} // namespace VEDoriro
