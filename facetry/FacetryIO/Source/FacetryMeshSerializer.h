#pragma once

// Moving one polygon mesh into one FacetryProto::Mesh message of a geometry blob and back.

#include "FacetryShared.h"

namespace FacetryProto {
class Mesh;
} // namespace FacetryProto

namespace Facetry {

class Mesh;

// Serializer of meshes: positions, vertex normals and tangents, faces with their normals, corner
// UVs and material and texture ids, edge creases, element ids and the mesh-wide counts. Element
// status, the smooth-shading angle and OpenMesh's standard colours and texture coordinates are
// not stored. Holds no data; make one where it is needed.
class MeshSerializer
{
public:
    // Fills the message from the mesh; false, with nothing touched, when either is missing.
    // Elements that are deleted but not yet collected are left out. Per-edge values are written
    // in the order in which a reader rebuilding the faces creates the edges, so they come back to
    // their own edges. Draws one id from the mesh's id generator for the stored counter, so every
    // write advances the mesh's counter by one.
    bool write(SharedPointer<Mesh> mesh, FacetryProto::Mesh *message) const;
    // A new mesh built from the message; null for a missing message. Data that breaks the
    // message's limits (counts, indices, faces the kernel refuses in both corner orders, material
    // or texture ids out of bounds) is skipped and logged, keeping every face's own data with its
    // face; the rest loads. A face refused as stored is added with its corners reversed, as
    // Mesh::addFace does, and its UVs stay on the halfedges into their own corners. The id
    // counter is set above every stored id, whatever the message claims.
    SharedPointer<Mesh> read(const FacetryProto::Mesh *message) const;
};

} // namespace Facetry
