#pragma once

// The mesh tests' small fixture: a 2 x 2 grid of unit quads in the z = 0 plane.

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

namespace FacetryTest {

// Adds the grid, counter-clockwise seen from +z. Vertex 3 * row + column (after those already in
// the mesh) sits at (column, row, 0); faces 0..3 are (bottom left, bottom right, top left, top
// right).
inline void buildGrid(Facetry::Mesh &mesh)
{
    using Facetry::VertexHandle;
    const int base = mesh.vertexCount();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            mesh.addVertex(Facetry::Vec3(float(column), float(row), 0.0f));
    }
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const int v = base + 3 * row + column;
            mesh.addFace(
                {VertexHandle(v), VertexHandle(v + 1), VertexHandle(v + 4), VertexHandle(v + 3)});
        }
    }
}

} // namespace FacetryTest
