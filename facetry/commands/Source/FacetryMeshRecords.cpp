#include "FacetryMeshRecords.h"

#include "FacetryMeshImpl.h"

namespace Facetry {
namespace MeshRecords {

std::vector<Vec3> cornerTexCoords(const Mesh &mesh, const FaceHandle &face)
{
    // One walk around the face: each halfedge holds the coordinates of the corner it points to,
    // and the walk meets the corners in the order Mesh::face lists them.
    const MeshKernel &kernel = mesh.getMeshData();
    std::vector<Vec3> texCoords;
    texCoords.reserve(4);
    for (auto it = kernel.cfh_ccwiter(cvt(face)); it.is_valid(); ++it)
        texCoords.push_back(mesh.halfedgeTexCoord(it->idx()));
    return texCoords;
}

namespace {

// The kernel property of the edge ids, read and written here without issuing ids.
OpenMesh::EPropHandleT<EdgeDynHandle> edgeIdProperty(const MeshKernel &kernel)
{
    OpenMesh::EPropHandleT<EdgeDynHandle> ids;
    kernel.get_property_handle(ids, MeshPropertyName::edgeIds);
    return ids;
}

} // namespace

void appendFaceEdges(const Mesh &mesh, const FaceHandle &face, std::vector<EdgeRecord> &records)
{
    const MeshKernel &kernel = mesh.getMeshData();
    const OpenMesh::EPropHandleT<EdgeDynHandle> ids = edgeIdProperty(kernel);
    const bool creases = mesh.hasEdgeSharpnessParameter();
    for (auto it = kernel.cfh_ccwiter(cvt(face)); it.is_valid(); ++it) {
        const OpenMesh::EdgeHandle edge = kernel.edge_handle(*it);
        EdgeRecord record;
        record.from = mesh.vertexDynHandle(cvt(kernel.from_vertex_handle(*it)));
        record.to = mesh.vertexDynHandle(cvt(kernel.to_vertex_handle(*it)));
        record.id = kernel.property(ids, edge);
        record.status = kernel.status(edge).bits();
        record.crease = creases && mesh.edgeSharpness(cvt(edge));
        records.push_back(record);
    }
}

void restoreEdges(Mesh &mesh, const std::vector<EdgeRecord> &records)
{
    if (records.empty())
        return;
    std::vector<VertexDynHandle> ends;
    ends.reserve(2 * records.size());
    for (const EdgeRecord &record : records) {
        ends.push_back(record.from);
        ends.push_back(record.to);
    }
    std::vector<VertexHandle> vertices;
    mesh.getVertexHandles(ends, vertices);

    MeshKernel &kernel = mesh.getMeshData();
    const OpenMesh::EPropHandleT<EdgeDynHandle> ids = edgeIdProperty(kernel);
    for (size_t i = 0; i < records.size(); ++i) {
        const VertexHandle &from = vertices[2 * i];
        const VertexHandle &to = vertices[2 * i + 1];
        if (!from.isValid() || !to.isValid())
            continue;
        const OpenMesh::HalfedgeHandle halfedge = kernel.find_halfedge(cvt(from), cvt(to));
        if (!halfedge.is_valid())
            continue;
        const OpenMesh::EdgeHandle edge = kernel.edge_handle(halfedge);
        const EdgeRecord &record = records[i];
        kernel.property(ids, edge) = record.id;
        kernel.status(edge).set_bits(record.status);
        // A mesh without crease data reads every edge as smooth; only a crease needs the data.
        if (record.crease || mesh.hasEdgeSharpnessParameter())
            mesh.setEdgeSharpness(cvt(edge), record.crease);
    }
}

bool allCornersValid(const FaceT<VertexHandle> &corners)
{
    if (corners.vertexCount() < 3)
        return false;
    for (int i = 0; i < corners.vertexCount(); ++i) {
        if (!corners.v(i).isValid())
            return false;
    }
    return true;
}

bool hasNoFace(const Mesh &mesh, const VertexHandle &vertex)
{
    std::vector<FaceHandle> faces;
    mesh.facesForVertex(vertex, faces);
    return faces.empty();
}

VertexHandle restoreVertex(Mesh &mesh, const VertexState &state)
{
    // addVertex starts normal and tangent at zero; the snapshot then overwrites what it carries.
    const VertexHandle vertex = mesh.addVertex(Vec3(0.0f, 0.0f, 0.0f));
    mesh.setVertexState(vertex, state);
    return vertex;
}

FaceHandle restoreFace(Mesh &mesh, const FaceT<VertexHandle> &corners, const FaceState &state,
    int textureId, int materialId, const std::vector<Vec3> &cornerUVs)
{
    if (!allCornersValid(corners))
        return FaceHandle();

    std::vector<VertexHandle> vertices;
    vertices.reserve(static_cast<size_t>(corners.vertexCount()));
    for (int i = 0; i < corners.vertexCount(); ++i)
        vertices.push_back(corners.v(i));
    const FaceHandle face
        = mesh.addFace(vertices.data(), static_cast<unsigned int>(vertices.size()));
    if (!face.isValid())
        return face;

    mesh.setTextureId(face.idx(), textureId);
    mesh.setMaterialId(face.idx(), materialId);
    // Coordinates are set per corner vertex, so they land right also when the face had to be
    // added in reverse order.
    if (cornerUVs.size() == vertices.size()) {
        for (size_t i = 0; i < vertices.size(); ++i)
            mesh.setVertexTexCoord(vertices[i].idx(), face.idx(), cornerUVs[i]);
    }
    mesh.setFaceState(face, state);
    return face;
}

} // namespace MeshRecords
} // namespace Facetry
