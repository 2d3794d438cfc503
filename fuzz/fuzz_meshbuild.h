#pragma once

// Small meshes built from fuzz bytes, shared by the targets that take a mesh: the same bytes give
// the same mesh in every target, so seeds keep their meaning.

#include "fuzz_bytes.h"

#include "FacetryMesh.h"

#include <set>
#include <vector>

namespace FuzzSupport {

// 1 to maxVertices vertices with coordinate bytes, then up to maxVertices faces of 3 to 6
// corners; faces through a vertex twice are not made (the kernel does not check for them) and
// refused faces are skipped.
inline void buildRawMesh(Facetry::Mesh &mesh, ByteReader &in, int maxVertices)
{
    const int vertices = 1 + in.below(maxVertices);
    for (int v = 0; v < vertices; ++v)
        mesh.addVertex(in.vector<Facetry::Vec3>());
    const int faces = in.below(maxVertices + 1);
    for (int f = 0; f < faces; ++f) {
        const int count = 3 + in.below(4);
        std::vector<Facetry::VertexHandle> corners;
        std::set<int> distinct;
        for (int c = 0; c < count; ++c) {
            const int vertex = in.below(vertices);
            corners.push_back(Facetry::VertexHandle(vertex));
            distinct.insert(vertex);
        }
        if (int(distinct.size()) == count)
            mesh.addFace(corners);
    }
}

// width x height unit quads in the plane z = 0, width and height 1..7 (at most 8 x 8 vertices).
inline void buildGridMesh(Facetry::Mesh &mesh, ByteReader &in)
{
    const int width = 1 + in.below(7);
    const int height = 1 + in.below(7);
    for (int y = 0; y <= height; ++y) {
        for (int x = 0; x <= width; ++x)
            mesh.addVertex(Facetry::Vec3(float(x), float(y), 0.0f));
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = y * (width + 1) + x;
            mesh.addFace({Facetry::VertexHandle(v), Facetry::VertexHandle(v + 1),
                Facetry::VertexHandle(v + width + 2), Facetry::VertexHandle(v + width + 1)});
        }
    }
}

} // namespace FuzzSupport
