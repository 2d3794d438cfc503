#pragma once

// Fixtures shared by the geometry file tests.

#include "FacetryMesh.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <string>

namespace FacetryTest {

// A 2 x 2 grid of unit quads in the plane z = 0: vertex 3 * row + column at (column, row, 0),
// faces in rows from (0, 0) upwards, each counter-clockwise seen from +z. Every corner carries the
// UV (x / 2, y / 2) of its vertex position; the faces use materials 0, 1, 2, 0 and textures -1,
// 0, -1, 1 (so three materials and two textures); all normals are (0, 0, 1).
Facetry::SharedPointer<Facetry::Mesh> quadGrid();

// The UV the grid gives the corner at position p.
Facetry::Vec3 gridUv(const Facetry::Vec3 &p);

// The vertex positions of the face, starting at the lowest-indexed vertex and keeping the
// winding, so that faces compare whatever corner the kernel starts them with.
std::vector<Facetry::Vec3> faceCorners(const Facetry::Mesh &mesh, int face);

// A fresh, empty directory below the system's temporary directory, removed with the object.
class TemporaryDirectory
{
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory &) = delete;
    TemporaryDirectory &operator=(const TemporaryDirectory &) = delete;

    std::string file(const std::string &name) const;

private:
    std::string m_path;
};

} // namespace FacetryTest
