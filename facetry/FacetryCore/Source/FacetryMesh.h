#pragma once

// The polygon mesh of the geometry library: an OpenMesh half-edge kernel of arbitrary polygons
// with the library's named properties (stable 64-bit element ids, per-corner UVs, per-face
// material and texture ids with mesh-wide counts, the smooth-shading angle, optional vertex
// tangents and edge creases) and an element API in the library's own handle and vector types.
//
// The kernel type itself (Facetry::MeshKernel over Facetry::Traits) and the value types of the
// named properties are declared in FacetryMeshImpl.h; code that works on the kernel through
// getMeshData includes that header.
//
// Locking: a mesh has no lock. Several const operations write (issuing element ids, raising the
// material count, caching property handles, selection flags), so threads that share a mesh must
// serialise every access to it, reads included.

#include "FacetryElementState.h"
#include "FacetryShared.h"
#include "FacetryStatusInfo.h"
#include "FacetryTypes.h"

#include <memory>
#include <vector>

namespace OpenMesh {
template<class Traits>
class PolyMesh_ArrayKernelT;
} // namespace OpenMesh

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {

template<typename T, int N>
class MatrixT;

struct Traits;

// The half-edge kernel under every mesh.
using MeshKernel = OpenMesh::PolyMesh_ArrayKernelT<Traits>;

// Direct, writable access to a mesh's kernel (also when taken from a const mesh). Whatever is done
// through it bypasses the mesh's API: elements added here get the new-element property values.
class MeshDataWrapper
{
public:
    explicit MeshDataWrapper(MeshKernel &kernel)
        : m_kernel(kernel)
    { }

    MeshKernel &data() const { return m_kernel; }
    operator MeshKernel &() const { return m_kernel; }

private:
    MeshKernel &m_kernel;
};

// The shared polygon mesh. Held through SharedPointer<Mesh>; copies are deep. Elements are named
// by kernel indices within one operation and by element ids across operations that may compact
// the mesh. Deleting only marks elements until collectGarbage; counts include marked elements and
// whole-mesh flag operations (selection, locking, inversion, transform) visit every array slot.
// Handles and indices given to the element API must name existing slots of this mesh; they are not
// checked, but for the walks around an element: the corner walks of a face (face, dynamicFace,
// halfedgeIdx and the UV accessors over it) and the neighbourhoods of a vertex answer at once with
// their empty result for an invalid handle, one out of range and an element marked deleted (whose
// links its deletion has changed, so that a walk from it need not end). Code that walks every slot
// of a mesh skips the elements marked deleted (isLiveFace and its siblings in FacetryMeshImpl.h),
// so that its result is the one it would give on the mesh after collectGarbage.
class Mesh : public RefCountedItem
{
public:
    class Impl;

    // Life cycle: a new mesh is empty with materialsNum 1, texturesNum 0, smooth-shading angle 0
    // and an id generator at 0. Copy and assignment copy the whole kernel (every property) and the
    // generator; the reference count is never copied.
    Mesh();
    Mesh(const Mesh &other);
    Mesh &operator=(const Mesh &other);
    ~Mesh() override;
    // Exchanges the whole contents (kernel, property handles, id generator) with other's without
    // copying. Each mesh keeps its own edit generation and raises it. Kernel references taken
    // through getMeshData before the swap follow the contents, so they then name the other mesh.
    void swap(Mesh &other);

    // Edit generation: a counter that every change of faces or vertex positions made through this
    // interface raises (adding, deleting, moving, restoring snapshots, transforming, clearing,
    // compacting, assigning). Holders of data derived from the faces (a face tree) compare it with
    // the value they built from; the number itself means nothing else. A new mesh and a copy start
    // at 0. Code that edits the kernel directly through getMeshData calls markEdited() after its
    // edit, since the mesh cannot see such changes.
    unsigned long long editGeneration() const;
    void markEdited();

    // Removes every element and per-element value; mesh-wide values and the id generator stay.
    void clear();
    // Compacts away deleted vertices, edges and faces; surviving indices change, ids do not.
    void collectGarbage();
    MeshDataWrapper getMeshData() const;

    // Element counts, deleted elements included.
    int vertexCount() const;
    int faceCount() const;
    int edgeCount() const;

    // Vertices.
    VertexHandle addVertex(const Vec3 &p);
    void setVertex(const VertexHandle &vertex, const Vec3 &p);
    Vec3 vertex(const VertexHandle &vertex) const;
    Vec3 vertex(int index) const;
    void deleteVertex(const VertexHandle &vertex, bool deleteIsolatedVertices);
    Vec3 vertexNormal(const VertexHandle &vertex) const;
    Vec3 vertexNormal(int index) const;
    void setVertexNormal(const VertexHandle &vertex, const Vec3 &normal);
    StatusInfo vertexStatus(const VertexHandle &vertex) const;
    StatusInfo vertexStatus(int index) const;
    void setVertexStatus(const VertexHandle &vertex, const StatusInfo &status);
    void setVertexStatus(int index, const StatusInfo &status);

    // Neighbourhoods: append (without clearing) in the kernel's clockwise circulation order,
    // starting at the vertex's outgoing halfedge; nothing for a vertex that is not there or is
    // marked deleted.
    void facesForVertex(const VertexHandle &vertex, std::vector<FaceHandle> &out) const;
    void edgesForVertex(const VertexHandle &vertex, std::vector<EdgeHandle> &out) const;
    void verticesForVertex(const VertexHandle &vertex, std::vector<VertexHandle> &out) const;

    // Faces. addFace retries a refused face with its corners reversed and returns the invalid
    // handle, with the mesh unchanged, when both orders are refused. Refused: fewer than three
    // corners, a corner that is not a live vertex of this mesh (an invalid handle, one past the
    // vertices, one marked deleted), a corner given twice, and what the kernel takes no face on
    // (a corner inside the surface, a side already holding a face on that side, a corner whose
    // two sides are apart on the boundary yet bound one run of faces). The kernel is not
    // asked about refused corners, so it logs nothing.
    FaceHandle addFace(std::vector<VertexHandle> corners);
    FaceHandle addFace(const VertexHandle *corners, unsigned int count);
    void deleteFace(const FaceHandle &face, bool deleteIsolatedVertices);
    // The face's corners from the target of its stored halfedge on, with the face's handle. A face
    // that is not there (an invalid handle, one out of range) or is marked deleted gives the empty
    // face with the invalid handle, at once.
    FaceT<VertexHandle> face(const FaceHandle &face) const;
    FaceT<VertexHandle> face(int index) const;
    Vec3 faceNormal(const FaceHandle &face) const;
    Vec3 faceNormal(int index) const;
    void setFaceNormal(const FaceHandle &face, const Vec3 &normal);
    StatusInfo faceStatus(const FaceHandle &face) const;
    StatusInfo faceStatus(int index) const;
    void setFaceStatus(const FaceHandle &face, const StatusInfo &status);
    void setFaceStatus(int index, const StatusInfo &status);

    // Edges.
    void deleteEdge(const EdgeHandle &edge, bool deleteIsolatedVertices);
    Edge edge(const EdgeHandle &edge) const;
    Edge edge(int index) const;
    StatusInfo edgeStatus(const EdgeHandle &edge) const;
    StatusInfo edgeStatus(int index) const;
    void setEdgeStatus(const EdgeHandle &edge, const StatusInfo &status);
    void setEdgeStatus(int index, const StatusInfo &status);

    // Whole mesh. The box covers the vertices not marked deleted; without any, both corners are
    // set to the smallest normalised float.
    void computeAABoundingBox(Vec3 &min, Vec3 &max) const;
    void deleteIsolatedVertices();

    // Element ids: issued lazily on the first request (these const operations write), kept through
    // garbage collection and copies.
    VertexDynHandle vertexDynHandle(const VertexHandle &vertex) const;
    EdgeDynHandle edgeDynHandle(const EdgeHandle &edge) const;
    FaceDynHandle faceDynHandle(const FaceHandle &face) const;
    void resetDynHandle(const FaceHandle &face);
    void resetDynHandle(const VertexHandle &vertex);
    // Takes the next id from the generator; setDynid sets the generator's counter.
    long long dynid() const;
    void setDynid(long long nextId);

    // Finding elements by id. The single forms issue ids to the elements they pass; the bulk forms
    // issue none and give one handle per input id (invalid where nothing matches, and always for
    // the invalid id). Where several elements carry one id, both forms find the lowest index.
    VertexHandle getVertexHandle(const VertexDynHandle &id) const;
    FaceHandle getFaceHandle(const FaceDynHandle &id) const;
    EdgeHandle getEdgeHandle(const EdgeDynHandle &id) const;
    void getVertexHandles(
        const std::vector<VertexDynHandle> &ids, std::vector<VertexHandle> &out) const;
    void getFaceHandles(const std::vector<FaceDynHandle> &ids, std::vector<FaceHandle> &out) const;
    void getEdgeHandles(const std::vector<EdgeDynHandle> &ids, std::vector<EdgeHandle> &out) const;

    // Faces as vertex-id lists and back. dynamicFace issues the corners' ids; like face, it gives
    // the empty face for a face that is not there or is marked deleted.
    FaceT<VertexDynHandle> dynamicFace(const FaceHandle &face) const;
    void convertDynamicFaces(
        const std::vector<FaceT<VertexDynHandle>> &in, std::vector<FaceT<VertexHandle>> &out) const;
    FaceT<VertexHandle> convertDynFace(const FaceT<VertexDynHandle> &face) const;

    // Element snapshots for undo and copying. Applying one writes the whole raw status word and
    // the recorded id.
    VertexState vertexState(const VertexHandle &vertex) const;
    void setVertexState(const VertexHandle &vertex, const VertexState &state);
    FaceState faceState(const FaceHandle &face) const;
    void setFaceState(const FaceHandle &face, const FaceState &state);
    EdgeState edgeState(const EdgeHandle &edge) const;
    void setEdgeState(const EdgeHandle &edge, const EdgeState &state);

    // Materials: per-face ids and the mesh-wide count (ids 0 to materialsNum - 1). Reading a face
    // whose id lies beyond the count raises the count.
    int materialsNum() const;
    int materialId(int face) const;
    void setMaterialId(int face, int id);
    void removeMaterial(int id);

    // Textures: per-face ids (-1 none) and the mesh-wide count.
    int texturesNum() const;
    int textureId(int face) const;
    void setTextureId(int face, int id);
    int newTexture(const std::vector<int> &faces);
    void fillWithTexture(int id);
    std::vector<int> removeTexture(int id);

    // UVs per face corner, passed as a Vec3 whose x and y are u and v (z is 0 on return).
    // halfedgeIdx is the face's halfedge that points to the vertex, -1 when the vertex is no corner
    // of the face or the face is not there or is marked deleted; the corner accessors then read
    // zero and write nothing.
    int halfedgeIdx(int vertex, int face) const;
    Vec3 vertexTexCoord(int vertex, int face) const;
    void setVertexTexCoord(int vertex, int face, const Vec3 &uv);
    Vec3 halfedgeTexCoord(int halfedge) const;
    void setHalfedgeTexCoord(int halfedge, const Vec3 &uv);

    // Optional vertex tangents: readers never create the data, writers do.
    bool hasVertexTangents() const;
    Vec3 vertexTangent(const VertexHandle &vertex) const;
    Vec3 vertexTangent(int index) const;
    void setVertexTangent(const VertexHandle &vertex, const Vec3 &tangent);
    void setVertexTangent(int index, const Vec3 &tangent);

    // Optional edge creases: readers never create the data, writers do.
    bool hasEdgeSharpnessParameter() const;
    bool edgeSharpness(const EdgeHandle &edge) const;
    bool edgeSharpness(int index) const;
    void setEdgeSharpness(const EdgeHandle &edge, bool sharp);
    void setEdgeSharpness(int index, bool sharp);

    // Normals: stored values that only these operations (and the setters above) change.
    void updateNormals(bool faceNormals, bool vertexNormals);
    bool hasFaceNormals() const;
    bool hasVertexNormals() const;
    // The angle (degrees) within which the faces around a corner are smoothed. Setting it
    // recomputes the corner normals, unless updateCornerNormals is false (for a caller that
    // recomputes the normals itself right after).
    void setSmoothShadingAngle(float degrees, bool updateCornerNormals = true);
    float smoothShadingAngle() const;
    void invertNormals(bool faces, bool vertices);
    // Recomputes every live face's normal from its first three corners, all of them negated when
    // the reference face (if live) gives a normal against direction; then the vertex normals.
    void setOrientation(
        const FaceHandle &face, const Vec3 &direction, VAZevir::StatusObserver *observer);

    // Whole-mesh flags. The getters append, in index order, the slots whose selected flag equals
    // `selected`, deleted ones included (callers that act on the elements skip those); the
    // selection setters are const but write the flags.
    void getSelectedFaces(std::vector<FaceHandle> &out, bool selected) const;
    void getSelectedEdges(std::vector<EdgeHandle> &out, bool selected) const;
    void getSelectedVertices(std::vector<VertexHandle> &out, bool selected) const;
    void setFacesSelection(bool selected) const;
    void setEdgesSelection(bool selected) const;
    void setVerticesSelection(bool selected) const;
    void setLocked(bool locked);

    // Appends every vertex and face of source in one pass: new vertex i and face i sit at this
    // mesh's former counts plus i, and the edges and halfedges keep the source's numbering and
    // links, shifted likewise. Vertices and faces come out as adding each source vertex with its
    // state and then each source face over the new vertices with its state, corner order and
    // corner coordinates gives them: fresh ids, issued in index order (vertices first) and
    // appended to the lists given (either may be null); a face's material id raised by
    // materialOffset and a texture id of 0 or above by textureOffset (-1 stays), the counts rising
    // to cover them; tangents copied where both meshes carry them (zero where only this one does).
    // For a source built by adding its faces in index order the edges come out as face-by-face
    // adding makes them too. New edges start without flags, id or crease, boundary halfedges
    // without coordinates. An empty source adds nothing. Answers false and changes nothing when
    // source is this mesh or holds elements marked deleted (their links cannot be copied as they
    // are); the caller then copies element by element.
    bool appendMesh(const Mesh &source, int materialOffset, int textureOffset,
        std::vector<VertexDynHandle> *vertexIds, std::vector<FaceDynHandle> *faceIds);

    // Replaces every position p by the first three components of m * (p, 1); normals stay.
    void transform(const MatrixT<float, 4> &m);

private:
    std::unique_ptr<Impl> d;
};

} // namespace Facetry
