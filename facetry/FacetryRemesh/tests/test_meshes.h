#pragma once

// Small meshes built from point and corner lists, shared by the tests of the mesh operations.

#include "FacetryMesh.h"

#include <gtest/gtest.h>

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

} // namespace Facetry
