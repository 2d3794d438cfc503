#pragma once

// Small meshes built from point and corner lists, shared by the tests of the mesh operations.

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Facetry {

// What meshOf does besides adding the points and faces.
enum MeshBuild : unsigned {
    plainMesh = 0,
    // Face and vertex normals are computed at the end.
    withNormals = 1,
    // A face the kernel refuses fails the calling test (otherwise it is silently left out, which
    // some tests rely on).
    everyFaceTaken = 2,
};

// A mesh of the given points (vertex i is points[i]) and faces (vertex indices in corner order).
inline SharedPointer<Mesh> meshOf(const std::vector<Vec3> &points,
    const std::vector<std::vector<int>> &faces, unsigned build = plainMesh)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (const Vec3 &p : points)
        mesh->addVertex(p);
    for (const std::vector<int> &face : faces) {
        std::vector<VertexHandle> corners;
        for (int v : face)
            corners.push_back(VertexHandle(v));
        const bool taken = mesh->addFace(corners).isValid();
        if (build & everyFaceTaken) {
            EXPECT_TRUE(taken) << "the kernel refused a face";
        }
    }
    if (build & withNormals)
        mesh->updateNormals(true, true);
    return mesh;
}

// width x height unit quads in the plane, vertex (x, y) at (x, y, z(x, y)) (z = 0 without a
// height function) with index y * (width + 1) + x, face (x, y) with index y * width + x; the faces
// run counter-clockwise seen from +z.
inline SharedPointer<Mesh> gridMeshOf(int width, int height,
    const std::function<float(int, int)> &z = nullptr, unsigned build = plainMesh)
{
    std::vector<Vec3> points;
    for (int y = 0; y <= height; ++y) {
        for (int x = 0; x <= width; ++x)
            points.emplace_back(float(x), float(y), z ? z(x, y) : 0.0f);
    }
    std::vector<std::vector<int>> faces;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = y * (width + 1) + x;
            faces.push_back({v, v + 1, v + width + 2, v + width + 1});
        }
    }
    return meshOf(points, faces, build);
}

// Gives face f of mesh material f % 5, texture f % 3 - 1 and the corner coordinate (f, k) at its
// corner k, through the mesh (which raises its counts).
inline void markFaces(Mesh &mesh)
{
    for (int f = 0; f < mesh.faceCount(); ++f) {
        mesh.setMaterialId(f, f % 5);
        mesh.setTextureId(f, f % 3 - 1);
        const FaceT<VertexHandle> face = mesh.face(f);
        for (int k = 0; k < face.vertexCount(); ++k)
            mesh.setVertexTexCoord(face.v(k).idx(), f, Vec3(float(f), float(k), 0.0f));
    }
}

// Writes the ids of face straight into the kernel, leaving the mesh's counts as they are: the
// counts an operation raises then show whether it read the face.
inline void setIdsBehindCounts(Mesh &mesh, int face, int material, int texture)
{
    MeshKernel &kernel = mesh.getMeshData().data();
    OpenMesh::FPropHandleT<FaceTextureData> ids;
    ASSERT_TRUE(kernel.get_property_handle(ids, MeshPropertyName::faceTextures));
    kernel.property(ids, OpenMesh::FaceHandle(face)) = FaceTextureData {material, texture};
}

// What kernelDifference compares besides the counts, the links, positions, vertex and face
// normals, status bits, face material and texture ids and the corner coordinates of face
// halfedges (boundary halfedges that face-by-face adding leaves unset are never compared).
enum KernelCompare : unsigned {
    CompareTangents = 1,
    // Corner normals of face halfedges, and the mesh's material and texture counts.
    CompareCornerNormalsAndCounts = 2,
};

// Empty when a and b are the same to the bit in what `what` names; else one line per element
// that differs ("counts" alone when the element counts differ).
inline std::string kernelDifference(const Mesh &a, const Mesh &b, unsigned what)
{
    const MeshKernel &ka = a.getMeshData().data();
    const MeshKernel &kb = b.getMeshData().data();
    if (ka.n_vertices() != kb.n_vertices() || ka.n_edges() != kb.n_edges()
        || ka.n_faces() != kb.n_faces())
        return "counts";
    auto same = [](const OpenMesh::Vec3f &x, const OpenMesh::Vec3f &y) {
        return std::memcmp(&x, &y, sizeof(x)) == 0;
    };
    const bool tangents = what & CompareTangents;
    const bool cornerNormals = what & CompareCornerNormalsAndCounts;
    // Before the face ids are read: reading a material id through a mesh raises its count.
    const bool countsDiffer
        = a.materialsNum() != b.materialsNum() || a.texturesNum() != b.texturesNum();
    std::string out;
    for (const OpenMesh::VertexHandle v : ka.all_vertices()) {
        if (ka.halfedge_handle(v) != kb.halfedge_handle(v) || !same(ka.point(v), kb.point(v))
            || !same(ka.normal(v), kb.normal(v)) || ka.status(v).bits() != kb.status(v).bits()
            || (tangents && !(a.vertexTangent(v.idx()) == b.vertexTangent(v.idx()))))
            out += "vertex " + std::to_string(v.idx()) + "\n";
    }
    for (const OpenMesh::HalfedgeHandle h : ka.all_halfedges()) {
        if (ka.next_halfedge_handle(h) != kb.next_halfedge_handle(h)
            || ka.prev_halfedge_handle(h) != kb.prev_halfedge_handle(h)
            || ka.to_vertex_handle(h) != kb.to_vertex_handle(h)
            || ka.face_handle(h) != kb.face_handle(h))
            out += "links of halfedge " + std::to_string(h.idx()) + "\n";
        if (ka.face_handle(h).is_valid()
            && (!(a.halfedgeTexCoord(h.idx()) == b.halfedgeTexCoord(h.idx()))
                || (cornerNormals && !same(ka.normal(h), kb.normal(h)))))
            out += "corner of halfedge " + std::to_string(h.idx()) + "\n";
    }
    for (const OpenMesh::EdgeHandle e : ka.all_edges()) {
        if (ka.status(e).bits() != kb.status(e).bits())
            out += "edge " + std::to_string(e.idx()) + "\n";
    }
    for (const OpenMesh::FaceHandle f : ka.all_faces()) {
        if (ka.halfedge_handle(f) != kb.halfedge_handle(f) || !same(ka.normal(f), kb.normal(f))
            || ka.status(f).bits() != kb.status(f).bits()
            || a.materialId(f.idx()) != b.materialId(f.idx())
            || a.textureId(f.idx()) != b.textureId(f.idx()))
            out += "face " + std::to_string(f.idx()) + "\n";
    }
    if (cornerNormals && countsDiffer)
        out += "counts of materials or textures\n";
    return out;
}

} // namespace Facetry
