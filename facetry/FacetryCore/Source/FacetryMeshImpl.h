#pragma once

// The kernel under Facetry::Mesh: its traits, the value types of the library's named kernel
// properties, and the mesh's private part. Code that reaches the kernel through
// Mesh::getMeshData finds the properties by the names below; names and value types are an
// interface shared with the subdivision, lofting, UV and file code.

#include "FacetryMesh.h"

#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>
#include <OpenMesh/Core/Mesh/Traits.hh>

#include <cstdint>

namespace Facetry {

// Kernel traits: float points and normals; vertex normal and status, halfedge normal, edge status,
// face normal and status. The previous-halfedge link is kept as in OpenMesh's default traits.
// No standard colours or texture coordinates: UVs are the library's own halfedge property.
struct Traits : public OpenMesh::DefaultTraits
{
    typedef OpenMesh::Vec3f Point;
    typedef OpenMesh::Vec3f Normal;

    VertexAttributes(OpenMesh::Attributes::Normal | OpenMesh::Attributes::Status);
    HalfedgeAttributes(OpenMesh::Attributes::Normal | OpenMesh::Attributes::PrevHalfedge);
    EdgeAttributes(OpenMesh::Attributes::Status);
    FaceAttributes(OpenMesh::Attributes::Normal | OpenMesh::Attributes::Status);
};

// Value of the face property "texture_ids": the face's material id and texture id (-1: none).
struct FaceTextureData
{
    std::int32_t materialId = 0;
    std::int32_t textureId = -1;
};

// Value of the mesh property "texture_max_ids": the numbers of material and texture ids in use.
struct MeshTextureData
{
    std::int32_t materialsNum = 1;
    std::int32_t texturesNum = 0;
};

// Hands out a mesh's element ids: one counter, the next id to issue.
class DynamicIdGenerator
{
public:
    explicit DynamicIdGenerator(long long start = 0)
        : m_next(start)
    { }

    long long next() { return m_next++; }
    void setNext(long long next) { m_next = next; }

private:
    long long m_next;
};

// Names of the library's kernel properties.
namespace MeshPropertyName {
constexpr const char *vertexIds = "vert_dynamic_ids";
constexpr const char *faceIds = "face_dynamic_ids";
constexpr const char *edgeIds = "edge_dynamic_ids";
constexpr const char *smoothShadingAngle = "smooth_shading_angle";
constexpr const char *uvCoordinates = "texture_uv_coordinates";
constexpr const char *faceTextures = "texture_ids";
constexpr const char *meshTextures = "texture_max_ids";
constexpr const char *vertexTangents = "vertex_tangents";
constexpr const char *edgeSharpness = "edge_sharpness";
// The marks of a lofted curve network, kept on the mesh that lofting builds and carried through its
// subdivision: vertices on network curves, vertices where curves meet, edges along the curves, and
// (one value for the mesh) whether the network has more than one face.
constexpr const char *networkControl = "network_control";
constexpr const char *networkCorner = "network_corner";
constexpr const char *networkEdge = "network_edge";
constexpr const char *multiFaces = "multi_faces";
} // namespace MeshPropertyName

// Compacts the kernel: removes the vertices, edges and faces marked deleted, of the kinds named,
// and renumbers the rest, as the kernel's garbage_collection(v, e, f) does. Every compaction in
// the library goes through here: this form of the kernel's call is compiled with the library's own
// settings, whereas the packaged kernel's copy of the other keeps its internal checks, which cost
// more than the compaction itself (a type check that builds strings for every element it reads).
void collectKernelGarbage(MeshKernel &kernel, bool vertices, bool edges, bool faces);

// Whether any vertex, edge or face of the kernel is marked deleted (not yet compacted away). A
// kind without status bits marks nothing.
bool hasDeletedElements(const MeshKernel &kernel);

// Whether the handle names an element slot of the kernel that is not marked deleted. Walkers
// over whole meshes skip the others: until the garbage is collected, deleted elements keep their
// slots, and a deleted face's halfedges are relinked by its deletion, so that a walk around it
// need not come back to its start. A live face also has a halfedge to start its walk from.
inline bool isLiveVertex(const MeshKernel &kernel, OpenMesh::VertexHandle vertex)
{
    return vertex.idx() >= 0 && static_cast<size_t>(vertex.idx()) < kernel.n_vertices()
        && !kernel.status(vertex).deleted();
}

inline bool isLiveEdge(const MeshKernel &kernel, OpenMesh::EdgeHandle edge)
{
    return edge.idx() >= 0 && static_cast<size_t>(edge.idx()) < kernel.n_edges()
        && !kernel.status(edge).deleted();
}

inline bool isLiveFace(const MeshKernel &kernel, OpenMesh::FaceHandle face)
{
    return face.idx() >= 0 && static_cast<size_t>(face.idx()) < kernel.n_faces()
        && !kernel.status(face).deleted() && kernel.halfedge_handle(face).is_valid();
}

// Whether the kernel would take a face on these corners in this order, decided without asking it
// (so nothing is changed or logged): false for fewer than three corners, a corner that is not a
// live vertex of the kernel, a corner given twice, a corner inside the surface (the kernel's
// "complex vertex"), a side that is an edge already holding a face on that side ("complex
// edge"), and a corner whose two sides are apart on the boundary but bound one run of faces (the
// kernel's "patch re-linking failed").
bool kernelTakesFace(const MeshKernel &kernel, const OpenMesh::VertexHandle *corners, size_t count);

// Adds a face with its corners in the order given, as Mesh::addFace tries first: the new face's
// normal and corner coordinates (the property uvs, when valid) start at zero. Returns an invalid
// handle, with the kernel unchanged and nothing logged, when kernelTakesFace refuses the corners;
// never tries the reverse order. The caller marks the mesh edited.
OpenMesh::FaceHandle addKernelFace(MeshKernel &kernel, OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs,
    const OpenMesh::VertexHandle *corners, size_t count);

// The private part of a mesh: the kernel, the handles of the named properties and the id
// generator. The two optional properties (tangents, creases) are found by name on demand and their
// handles stay cached once valid.
class Mesh::Impl
{
public:
    Impl();
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;
    ~Impl();

    // Copies the other kernel (every property) and the other part's handles and id generator; the
    // edit generation stays this part's own.
    void assign(const Impl &other);

    // Ids: the stored id, issued now when it is -1 and `create` is set.
    VertexDynHandle vertexDynHandle(OpenMesh::VertexHandle vertex, bool create);
    EdgeDynHandle edgeDynHandle(OpenMesh::EdgeHandle edge, bool create);
    FaceDynHandle faceDynHandle(OpenMesh::FaceHandle face, bool create);
    VertexDynHandle dynamicHandle(OpenMesh::VertexHandle vertex, bool create)
    {
        return vertexDynHandle(vertex, create);
    }
    EdgeDynHandle dynamicHandle(OpenMesh::EdgeHandle edge, bool create)
    {
        return edgeDynHandle(edge, create);
    }
    FaceDynHandle dynamicHandle(OpenMesh::FaceHandle face, bool create)
    {
        return faceDynHandle(face, create);
    }
    void setVertexDynHandle(OpenMesh::VertexHandle vertex, const VertexDynHandle &id);
    void setFaceDynHandle(OpenMesh::FaceHandle face, const FaceDynHandle &id);
    void setEdgeDynHandle(OpenMesh::EdgeHandle edge, const EdgeDynHandle &id);

    // Optional properties: `find` looks the property up by name (never creating it) while the
    // cached handle is invalid; `ensure` creates it when still missing. Both tell whether the
    // handle is valid afterwards.
    bool findTangents();
    bool ensureTangents();
    bool findSharpness();
    bool ensureSharpness();

    // Sets one face's normal from its first three corners, negated when !keepWinding.
    void calculateNormalForFace(OpenMesh::FaceHandle face, bool keepWinding);
    // Recomputes every halfedge normal with the current smooth-shading angle.
    void updateHalfedgeNormals();

    // Raised by every face or position edit (Mesh::editGeneration); never copied by assign.
    void edited() { ++editGeneration; }

    MeshKernel kernel;
    unsigned long long editGeneration = 0;
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents;
    OpenMesh::EPropHandleT<InitializedBool> sharpness;
    OpenMesh::VPropHandleT<VertexDynHandle> vertexIds;
    OpenMesh::FPropHandleT<FaceDynHandle> faceIds;
    OpenMesh::EPropHandleT<EdgeDynHandle> edgeIds;
    DynamicIdGenerator idGenerator;
    OpenMesh::MPropHandleT<float> smoothShadingAngle;
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    OpenMesh::FPropHandleT<FaceTextureData> faceTextures;
    OpenMesh::MPropHandleT<MeshTextureData> meshTextures;
};

} // namespace Facetry
