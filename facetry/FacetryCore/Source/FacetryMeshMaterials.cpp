// Surface data of the mesh: per-face material and texture ids with their mesh-wide counts, UVs per
// face corner, and the two optional properties (vertex tangents, edge creases).

#include "FacetryMesh.h"

#include "FacetryLog.h"
#include "FacetryMeshImpl.h"

namespace Facetry {

// --- optional properties

bool Mesh::Impl::findTangents()
{
    // A miss leaves the handle invalid, so the next call searches again and picks up a property
    // that other code has added by name in the meantime. After a hit the name search is skipped.
    if (!tangents.is_valid())
        kernel.get_property_handle(tangents, MeshPropertyName::vertexTangents);
    return tangents.is_valid();
}

bool Mesh::Impl::ensureTangents()
{
    // Returning early keeps tangents already stored: going on would add a second property of the
    // same name and point the cached handle at its zeroed values.
    if (findTangents())
        return true;
    kernel.add_property(tangents, MeshPropertyName::vertexTangents);
    // The kernel leaves new entries unset; tangents nobody wrote read as zero.
    for (auto &tangent : kernel.property(tangents).data_vector())
        tangent = OpenMesh::Vec3f(0.0f, 0.0f, 0.0f);
    return true;
}

bool Mesh::Impl::findSharpness()
{
    if (!sharpness.is_valid())
        kernel.get_property_handle(sharpness, MeshPropertyName::edgeSharpness);
    return sharpness.is_valid();
}

bool Mesh::Impl::ensureSharpness()
{
    if (findSharpness())
        return true;
    kernel.add_property(sharpness, MeshPropertyName::edgeSharpness);
    return true;
}

// --- materials

int Mesh::materialsNum() const
{
    return d->kernel.property(d->meshTextures).materialsNum;
}

// A read that can also write: ids may be put into the face property directly through the kernel,
// without the count being raised, so the count catches up here. Reading id 4 while the count is 2
// makes it 5.
int Mesh::materialId(int face) const
{
    const int id = d->kernel.property(d->faceTextures, OpenMesh::FaceHandle(face)).materialId;
    MeshTextureData &counts = d->kernel.property(d->meshTextures);
    if (id >= counts.materialsNum)
        counts.materialsNum = id + 1;
    return id;
}

// The count only grows here, to cover the highest id given: id 3 on a mesh counting 1 makes it 4,
// even though no face may use 1 or 2.
void Mesh::setMaterialId(int face, int id)
{
    MeshTextureData &counts = d->kernel.property(d->meshTextures);
    if (id >= counts.materialsNum)
        counts.materialsNum = id + 1;
    d->kernel.property(d->faceTextures, OpenMesh::FaceHandle(face)).materialId = id;
}

// Closes the gap left by the removed id and moves its faces to material 0. With 4 materials,
// removing 1 turns face ids 0, 1, 2, 3 into 0, 0, 1, 2 and the count into 3.
void Mesh::removeMaterial(int id)
{
    // No material has a negative id; renumbering around one would shift every face.
    if (id < 0)
        return;

    MeshTextureData &counts = d->kernel.property(d->meshTextures);
    if (id < counts.materialsNum)
        --counts.materialsNum;

    // The loop covers every face slot, deleted ones included, so a face revived by undo without
    // its texture data being rewritten still has an id in the new numbering.
    for (FaceTextureData &data : d->kernel.property(d->faceTextures).data_vector()) {
        if (data.materialId > id)
            --data.materialId;
        else if (data.materialId == id)
            data.materialId = 0;
    }
}

// --- textures

int Mesh::texturesNum() const
{
    return d->kernel.property(d->meshTextures).texturesNum;
}

int Mesh::textureId(int face) const
{
    return d->kernel.property(d->faceTextures, OpenMesh::FaceHandle(face)).textureId;
}

// An id of -1 clears the face's texture and leaves the count alone, since it is below any count
// from 0 up.
void Mesh::setTextureId(int face, int id)
{
    MeshTextureData &counts = d->kernel.property(d->meshTextures);
    if (id >= counts.texturesNum)
        counts.texturesNum = id + 1;
    d->kernel.property(d->faceTextures, OpenMesh::FaceHandle(face)).textureId = id;
}

// The old count becomes the new id: with 2 textures the result is 2 and the count 3. An empty face
// list still uses up an id.
int Mesh::newTexture(const std::vector<int> &faces)
{
    MeshTextureData &counts = d->kernel.property(d->meshTextures);
    const int id = counts.texturesNum++;
    for (int face : faces)
        d->kernel.property(d->faceTextures, OpenMesh::FaceHandle(face)).textureId = id;
    return id;
}

void Mesh::fillWithTexture(int id)
{
    MeshTextureData &counts = d->kernel.property(d->meshTextures);
    if (id >= counts.texturesNum)
        counts.texturesNum = id + 1;
    for (FaceTextureData &data : d->kernel.property(d->faceTextures).data_vector())
        data.textureId = id;
}

// Returns the indices of the faces that lost their texture, in ascending order. With 3 textures
// and face ids -1, 0, 1, 2, removing 1 leaves -1, 0, -1, 1, a count of 2 and the result {2}. The
// result is also empty when the id is refused.
std::vector<int> Mesh::removeTexture(int id)
{
    std::vector<int> cleared;
    MeshTextureData &counts = d->kernel.property(d->meshTextures);
    // An id of texturesNum itself is accepted and only lowers the count: undoing a paste removes
    // its textures from the count downwards and relies on it. A count of 0 has nothing to lower;
    // at -1 the next new texture would get the id that means no texture.
    if (id < 0 || counts.texturesNum < id || counts.texturesNum == 0)
        return cleared;

    std::vector<FaceTextureData> &faces = d->kernel.property(d->faceTextures).data_vector();
    for (size_t i = 0; i < faces.size(); ++i) {
        // Faces without a texture hold -1, which is below every accepted id, so neither branch
        // touches them.
        if (faces[i].textureId > id) {
            --faces[i].textureId;
        } else if (faces[i].textureId == id) {
            faces[i].textureId = -1;
            cleared.push_back(static_cast<int>(i));
        }
    }
    --counts.texturesNum;
    return cleared;
}

// --- UVs

int Mesh::halfedgeIdx(int vertex, int face) const
{
    // This check comes before the walk because the circulator needs a face index in range and a
    // closed halfedge loop.
    if (!isLiveFace(d->kernel, OpenMesh::FaceHandle(face)))
        return -1;
    for (auto it = d->kernel.cfh_ccwiter(OpenMesh::FaceHandle(face)); it.is_valid(); ++it) {
        // A corner is identified by the face's halfedge that ends at the vertex. Each halfedge
        // belongs to one face, so neighbouring faces can hold different UVs at a shared vertex.
        if (d->kernel.to_vertex_handle(*it).idx() == vertex)
            return it->idx();
    }
    return -1;
}

Vec3 Mesh::vertexTexCoord(int vertex, int face) const
{
    const int halfedge = halfedgeIdx(vertex, face);
    // A vertex that is no corner of the face has no UV there.
    if (halfedge < 0)
        return Vec3(0.0f, 0.0f, 0.0f);
    return halfedgeTexCoord(halfedge);
}

void Mesh::setVertexTexCoord(int vertex, int face, const Vec3 &uv)
{
    const int halfedge = halfedgeIdx(vertex, face);
    // A vertex that is no corner of the face gives -1, and the call then changes nothing.
    if (halfedge >= 0 && halfedge < static_cast<int>(d->kernel.n_halfedges()))
        setHalfedgeTexCoord(halfedge, uv);
}

Vec3 Mesh::halfedgeTexCoord(int halfedge) const
{
    const OpenMesh::Vec2f &uv = d->kernel.property(d->uvs, OpenMesh::HalfedgeHandle(halfedge));
    return Vec3(uv[0], uv[1], 0.0f);
}

void Mesh::setHalfedgeTexCoord(int halfedge, const Vec3 &uv)
{
    // Only the first two components are stored; the third is dropped and reads back as 0.
    d->kernel.property(d->uvs, OpenMesh::HalfedgeHandle(halfedge)) = OpenMesh::Vec2f(uv[0], uv[1]);
}

// --- tangents

bool Mesh::hasVertexTangents() const
{
    return d->findTangents();
}

Vec3 Mesh::vertexTangent(const VertexHandle &vertex) const
{
    // Zero is also what an unwritten tangent reads as once the property exists, so
    // hasVertexTangents is the way to tell the two cases apart.
    if (!d->findTangents()) {
        LogProvider::log().warning()
            << __FILE__ << ": " << __LINE__ << ": "
            << "vertexTangent"
            << ": "
            << "Trying to retrieve a tangent from a mesh which doesn't have tangents "
               "data.";
        return Vec3(0.0f, 0.0f, 0.0f);
    }
    return cvt(d->kernel.property(d->tangents, cvt(vertex)));
}

Vec3 Mesh::vertexTangent(int index) const
{
    return vertexTangent(VertexHandle(index));
}

void Mesh::setVertexTangent(const VertexHandle &vertex, const Vec3 &tangent)
{
    // The first write gives every vertex a tangent entry, and from then on vertexState records
    // tangents too.
    d->ensureTangents();
    d->kernel.property(d->tangents, cvt(vertex)) = cvt(tangent);
}

void Mesh::setVertexTangent(int index, const Vec3 &tangent)
{
    setVertexTangent(VertexHandle(index), tangent);
}

// --- creases

bool Mesh::hasEdgeSharpnessParameter() const
{
    return d->findSharpness();
}

bool Mesh::edgeSharpness(const EdgeHandle &edge) const
{
    // Without the property every edge reads as not sharp, with a warning on each call.
    if (!d->findSharpness()) {
        LogProvider::log().warning()
            << __FILE__ << ": " << __LINE__ << ": "
            << "edgeSharpness"
            << ": "
            << "Trying to retrieve an edge sharpness from a mesh which doesn't have "
               "edge sharpness data.";
        return false;
    }
    return d->kernel.property(d->sharpness, cvt(edge)).value;
}

bool Mesh::edgeSharpness(int index) const
{
    return edgeSharpness(EdgeHandle(index));
}

void Mesh::setEdgeSharpness(const EdgeHandle &edge, bool sharp)
{
    // Even storing false creates the property, after which hasEdgeSharpnessParameter returns true.
    d->ensureSharpness();
    d->kernel.property(d->sharpness, cvt(edge)).value = sharp;
}

void Mesh::setEdgeSharpness(int index, bool sharp)
{
    setEdgeSharpness(EdgeHandle(index), sharp);
}

} // namespace Facetry
