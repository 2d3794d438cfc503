#include "FacetryMeshSerializer.h"

#include "FacetryBlobLimits.h"
#include "FacetryLog.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include "Facetry.pb.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace Facetry {

namespace {

void store(const OpenMesh::Vec3f &v, FacetryProto::Vec3 *out)
{
    out->set_x(v[0]);
    out->set_y(v[1]);
    out->set_z(v[2]);
}

OpenMesh::Vec3f toKernel(const FacetryProto::Vec3 &v)
{
    return OpenMesh::Vec3f(v.x(), v.y(), v.z());
}

// Appends the raw id of every listed element (-1 where none was issued yet), without issuing any.
template<typename Handle, typename PropertyHandle>
void writeIds(const MeshKernel &kernel, const char *name, const std::vector<int> &elements,
    FacetryProto::DynIndexBuffer *out)
{
    PropertyHandle ids;
    if (!kernel.get_property_handle(ids, name))
        return;
    for (int element : elements)
        out->add_idx(kernel.property(ids, Handle(element)).idx());
}

std::vector<int> allIndices(size_t count)
{
    std::vector<int> indices(count);
    for (size_t i = 0; i < count; ++i)
        indices[i] = static_cast<int>(i);
    return indices;
}

// The source edges in the order in which the reader's rebuild creates them. The reader adds the
// faces in stored order, and adding a face creates its missing edges corner by corner: the edge
// from stored corner l to corner l + 1 is the edge of the face's halfedge l + 1 counted from its
// reference halfedge. Per-edge values written in this order come back to their own edges,
// however the source numbers its edges; edges of no face cannot be rebuilt and are left out.
std::vector<int> edgesInRebuildOrder(const MeshKernel &kernel)
{
    std::vector<int> order;
    order.reserve(kernel.n_edges());
    std::vector<bool> taken(kernel.n_edges(), false);
    const size_t halfedgeCount = kernel.n_halfedges();
    for (size_t i = 0; i < kernel.n_faces(); ++i) {
        const OpenMesh::HalfedgeHandle reference
            = kernel.halfedge_handle(OpenMesh::FaceHandle(static_cast<int>(i)));
        if (!reference.is_valid())
            continue;
        OpenMesh::HalfedgeHandle halfedge = reference;
        for (size_t steps = 0; steps < halfedgeCount; ++steps) {
            halfedge = kernel.next_halfedge_handle(halfedge);
            const int edge = kernel.edge_handle(halfedge).idx();
            if (!taken[static_cast<size_t>(edge)]) {
                taken[static_cast<size_t>(edge)] = true;
                order.push_back(edge);
            }
            if (halfedge == reference)
                break;
        }
    }
    return order;
}

// Gives every rebuilt element its stored id. `element` maps an entry to its element index (-1
// where that element does not exist). Returns the largest id set, or -1.
template<typename Handle, typename PropertyHandle, typename Id, typename ElementOf>
std::int64_t readIds(MeshKernel &kernel, const char *name,
    const FacetryProto::DynIndexBuffer &buffer, ElementOf element)
{
    PropertyHandle ids;
    if (!kernel.get_property_handle(ids, name))
        return -1;
    std::int64_t largest = -1;
    for (int i = 0; i < buffer.idx_size(); ++i) {
        const int index = element(i);
        if (index < 0)
            continue;
        const std::int64_t id = buffer.idx(i);
        kernel.property(ids, Handle(index)) = Id(id);
        largest = std::max(largest, id);
    }
    return largest;
}

// The corners of a stored face as kernel handles, or false for a face no kernel can hold: fewer
// than three corners, a corner outside the vertex range, or a vertex used twice.
bool storedCorners(
    const FacetryProto::Face &face, int vertexCount, std::vector<OpenMesh::VertexHandle> &corners)
{
    corners.clear();
    if (face.v_idx_size() < 3)
        return false;
    std::vector<int> sorted(face.v_idx().begin(), face.v_idx().end());
    for (int index : sorted) {
        if (index < 0 || index >= vertexCount)
            return false;
        corners.push_back(OpenMesh::VertexHandle(index));
    }
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// Puts UV l on the face's halfedge that points to corner l. The kernel keeps the given corner
// order, so the walk starts at the halfedge into corner 0 and follows the next links, or the
// previous links for a face added with its corners reversed; the check of every target vertex
// keeps a UV off a halfedge that is not its own.
bool placeUvs(MeshKernel &kernel, OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs,
    OpenMesh::FaceHandle face, const std::vector<OpenMesh::VertexHandle> &corners,
    const FacetryProto::Face &stored, bool reversed)
{
    OpenMesh::HalfedgeHandle start;
    for (auto it = kernel.fh_ccwiter(face); it.is_valid(); ++it) {
        if (kernel.to_vertex_handle(*it) == corners[0]) {
            start = *it;
            break;
        }
    }
    if (!start.is_valid())
        return false;
    OpenMesh::HalfedgeHandle halfedge = start;
    for (size_t l = 0; l < corners.size(); ++l) {
        if (kernel.to_vertex_handle(halfedge) != corners[l])
            return false;
        const FacetryProto::Vec2 &uv = stored.uv_coord(static_cast<int>(l));
        kernel.property(uvs, halfedge) = OpenMesh::Vec2f(uv.x(), uv.y());
        halfedge = reversed ? kernel.prev_halfedge_handle(halfedge)
                            : kernel.next_halfedge_handle(halfedge);
    }
    return true;
}

// Adds the face through the corners as stored; a face the kernel refuses in that order (it runs
// against the winding of a neighbour already there) is retried with its corners reversed, as
// Mesh::addFace does. reversed tells which order was taken.
OpenMesh::FaceHandle addStoredFace(
    MeshKernel &kernel, const std::vector<OpenMesh::VertexHandle> &corners, bool &reversed)
{
    // The kernel is asked only about corners it takes (Mesh's own check), so that no stored face
    // can abort the reading or leave the kernel logging.
    reversed = false;
    if (kernelTakesFace(kernel, corners.data(), corners.size()))
        return kernel.add_face(corners);
    reversed = true;
    const std::vector<OpenMesh::VertexHandle> backwards(corners.rbegin(), corners.rend());
    if (kernelTakesFace(kernel, backwards.data(), backwards.size()))
        return kernel.add_face(backwards);
    return OpenMesh::FaceHandle();
}

int boundedMaterialId(int id)
{
    return id >= 0 && id < BlobLimits::maxMaterialOrTextureCount ? id : 0;
}

int boundedTextureId(int id)
{
    return id >= -1 && id < BlobLimits::maxMaterialOrTextureCount ? id : -1;
}

bool isBoundedCount(int count)
{
    return count >= 0 && count <= BlobLimits::maxMaterialOrTextureCount;
}

} // namespace

bool MeshSerializer::write(SharedPointer<Mesh> mesh, FacetryProto::Mesh *message) const
{
    if (!mesh || !message)
        return false;

    // Deleted elements keep their slots until garbage collection, and a blob must not bring them
    // back: such a mesh is written from a collected copy. Ids travel with their elements.
    SharedPointer<Mesh> source = mesh;
    if (hasDeletedElements(mesh->getMeshData().data())) {
        source = new Mesh(*mesh);
        source->collectGarbage();
    }
    const MeshKernel &kernel = source->getMeshData().data();

    FacetryProto::VertexBuffer *positions = message->mutable_vertex_buffer();
    FacetryProto::VertexBuffer *normals = message->mutable_normal_buffer();
    FacetryProto::VertexBuffer *tangents = message->mutable_tangent_buffer();
    FacetryProto::EdgeProp *edgeProp = message->mutable_edge_prop();
    FacetryProto::DynIndexBuffer *vertexIds = message->mutable_vertexdyn_prop();
    FacetryProto::DynIndexBuffer *edgeIds = message->mutable_edgedyn_prop();
    FacetryProto::DynIndexBuffer *faceIds = message->mutable_facedyn_prop();

    const int vertexCount = source->vertexCount();
    const bool withTangents = source->hasVertexTangents();
    for (int i = 0; i < vertexCount; ++i) {
        const OpenMesh::VertexHandle vertex(i);
        store(kernel.point(vertex), positions->add_vertex());
        store(kernel.normal(vertex), normals->add_vertex());
        if (withTangents)
            store(cvt(source->vertexTangent(i)), tangents->add_vertex());
    }

    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    OpenMesh::FPropHandleT<FaceTextureData> faceTextures;
    kernel.get_property_handle(faceTextures, MeshPropertyName::faceTextures);
    const size_t halfedgeCount = kernel.n_halfedges();
    for (size_t i = 0; i < kernel.n_faces(); ++i) {
        const OpenMesh::FaceHandle face(static_cast<int>(i));
        FacetryProto::Face *out = message->add_face();
        const OpenMesh::HalfedgeHandle first = kernel.halfedge_handle(face);
        OpenMesh::HalfedgeHandle halfedge = first;
        for (size_t steps = 0; halfedge.is_valid() && steps < halfedgeCount; ++steps) {
            out->add_v_idx(kernel.to_vertex_handle(halfedge).idx());
            FacetryProto::Vec2 *uv = out->add_uv_coord();
            const OpenMesh::Vec2f value
                = uvs.is_valid() ? kernel.property(uvs, halfedge) : OpenMesh::Vec2f(0.0f, 0.0f);
            uv->set_x(value[0]);
            uv->set_y(value[1]);
            halfedge = kernel.next_halfedge_handle(halfedge);
            if (halfedge == first)
                break;
        }
        store(kernel.normal(face), out->mutable_normal());
        const FaceTextureData ids
            = faceTextures.is_valid() ? kernel.property(faceTextures, face) : FaceTextureData();
        out->set_material_id(ids.materialId);
        out->set_texture_id(ids.textureId);
    }

    OpenMesh::MPropHandleT<MeshTextureData> meshTextures;
    const MeshTextureData counts
        = kernel.get_property_handle(meshTextures, MeshPropertyName::meshTextures)
        ? kernel.property(meshTextures)
        : MeshTextureData();
    message->set_materials_num(counts.materialsNum);
    message->set_textures_num(counts.texturesNum);

    const std::vector<int> edges = edgesInRebuildOrder(kernel);
    if (source->hasEdgeSharpnessParameter()) {
        for (int edge : edges)
            edgeProp->add_edgesharpness(source->edgeSharpness(edge));
    }

    writeIds<OpenMesh::VertexHandle, OpenMesh::VPropHandleT<VertexDynHandle>>(
        kernel, MeshPropertyName::vertexIds, allIndices(kernel.n_vertices()), vertexIds);
    writeIds<OpenMesh::EdgeHandle, OpenMesh::EPropHandleT<EdgeDynHandle>>(
        kernel, MeshPropertyName::edgeIds, edges, edgeIds);
    writeIds<OpenMesh::FaceHandle, OpenMesh::FPropHandleT<FaceDynHandle>>(
        kernel, MeshPropertyName::faceIds, allIndices(kernel.n_faces()), faceIds);

    // Drawn from the caller's mesh, so that ids issued there after this write stay unique.
    message->set_dynbase(mesh->dynid());
    return true;
}

SharedPointer<Mesh> MeshSerializer::read(const FacetryProto::Mesh *message) const
{
    if (!message)
        return SharedPointer<Mesh>();

    SharedPointer<Mesh> mesh(new Mesh);
    MeshKernel &kernel = mesh->getMeshData().data();
    // Counts of stored values left out because they break the message's limits.
    int skipped = 0;

    const auto &positions = message->vertex_buffer().vertex();
    const auto &normals = message->normal_buffer().vertex();
    const auto &tangents = message->tangent_buffer().vertex();
    const int vertexCount = positions.size();
    for (int i = 0; i < vertexCount; ++i) {
        const VertexHandle vertex = mesh->addVertex(cvt(toKernel(positions.Get(i))));
        if (i < normals.size())
            mesh->setVertexNormal(vertex, cvt(toKernel(normals.Get(i))));
        if (i < tangents.size())
            mesh->setVertexTangent(vertex, cvt(toKernel(tangents.Get(i))));
    }
    if (normals.size() != vertexCount)
        ++skipped;
    if (!tangents.empty() && tangents.size() != vertexCount)
        ++skipped;

    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    OpenMesh::FPropHandleT<FaceTextureData> faceTextures;
    kernel.get_property_handle(faceTextures, MeshPropertyName::faceTextures);

    // The mesh face that each stored face became, -1 for a refused one: per-face data further on
    // stays with its own face when an earlier face was left out.
    std::vector<int> faceOfEntry(static_cast<size_t>(message->face_size()), -1);
    std::vector<OpenMesh::VertexHandle> corners;
    for (int f = 0; f < message->face_size(); ++f) {
        const FacetryProto::Face &stored = message->face(f);
        if (!storedCorners(stored, vertexCount, corners)) {
            ++skipped;
            continue;
        }
        bool reversed = false;
        const OpenMesh::FaceHandle face = addStoredFace(kernel, corners, reversed);
        if (!face.is_valid()) {
            ++skipped;
            continue;
        }
        faceOfEntry[static_cast<size_t>(f)] = face.idx();

        kernel.set_normal(face, toKernel(stored.normal()));
        FaceTextureData &ids = kernel.property(faceTextures, face);
        ids.materialId = boundedMaterialId(stored.material_id());
        ids.textureId = boundedTextureId(stored.texture_id());
        if (stored.material_id() != ids.materialId || stored.texture_id() != ids.textureId)
            ++skipped;

        for (auto it = kernel.fh_ccwiter(face); it.is_valid(); ++it)
            kernel.property(uvs, *it) = OpenMesh::Vec2f(0.0f, 0.0f);
        if (stored.uv_coord_size() == 0)
            continue;
        if (static_cast<size_t>(stored.uv_coord_size()) != corners.size()
            || !placeUvs(kernel, uvs, face, corners, stored, reversed))
            ++skipped;
    }

    OpenMesh::MPropHandleT<MeshTextureData> meshTextures;
    kernel.get_property_handle(meshTextures, MeshPropertyName::meshTextures);
    MeshTextureData &counts = kernel.property(meshTextures);
    // A mesh always starts with material 0: without a stored count it keeps that one.
    if (message->has_materials_num()) {
        if (isBoundedCount(message->materials_num()))
            counts.materialsNum = message->materials_num();
        else
            ++skipped;
    }
    if (isBoundedCount(message->textures_num()))
        counts.texturesNum = message->textures_num();
    else
        ++skipped;

    const int edgeCount = mesh->edgeCount();
    const auto &sharpness = message->edge_prop().edgesharpness();
    for (int m = 0; m < sharpness.size() && m < edgeCount; ++m)
        mesh->setEdgeSharpness(m, sharpness.Get(m));
    if (sharpness.size() > edgeCount)
        ++skipped;

    const auto inRange = [](int count) { return [count](int i) { return i < count ? i : -1; }; };
    std::int64_t largestId = -1;
    largestId = std::max(largestId,
        readIds<OpenMesh::VertexHandle, OpenMesh::VPropHandleT<VertexDynHandle>, VertexDynHandle>(
            kernel, MeshPropertyName::vertexIds, message->vertexdyn_prop(), inRange(vertexCount)));
    largestId = std::max(largestId,
        readIds<OpenMesh::EdgeHandle, OpenMesh::EPropHandleT<EdgeDynHandle>, EdgeDynHandle>(
            kernel, MeshPropertyName::edgeIds, message->edgedyn_prop(), inRange(edgeCount)));
    largestId = std::max(largestId,
        readIds<OpenMesh::FaceHandle, OpenMesh::FPropHandleT<FaceDynHandle>, FaceDynHandle>(
            kernel, MeshPropertyName::faceIds, message->facedyn_prop(), [&faceOfEntry](int i) {
                return i < static_cast<int>(faceOfEntry.size())
                    ? faceOfEntry[static_cast<size_t>(i)]
                    : -1;
            }));
    if (message->vertexdyn_prop().idx_size() > vertexCount
        || message->edgedyn_prop().idx_size() > edgeCount
        || message->facedyn_prop().idx_size() > message->face_size())
        ++skipped;

    // The next id issued must not repeat a stored one, whatever counter the message claims.
    long long nextId = message->dynbase();
    if (largestId >= nextId && largestId < std::numeric_limits<std::int64_t>::max())
        nextId = largestId + 1;
    mesh->setDynid(nextId);

    if (skipped > 0) {
        LogProvider::log().warning()
            << "Mesh data: " << skipped << " stored values or faces out of range were skipped";
    }
    return mesh;
}

} // namespace Facetry
