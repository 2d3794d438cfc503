#pragma once

// Small meshes built from point and corner lists, shared by the tests of the mesh operations.

#include "FacetryMesh.h"

#include <gtest/gtest.h>

#include <functional>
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

} // namespace Facetry
