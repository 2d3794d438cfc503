#pragma once

// The triangle surface that the clustering remesher works on. VTK stays out of this header
// (vtkPolyData is only declared), so code that includes it needs neither VTK's headers nor its
// libraries.

#include "FacetryShared.h"

#include <array>
#include <memory>
#include <vector>

class vtkPolyData;

namespace Facetry {
namespace Remesh {

// A plain triangle surface: points in double precision and triangles as three point indices in
// their winding order. It is filled from poly data and read by IsotropicDiscreteRemeshing; it
// keeps no reference to the poly data it was made from. No locks: one thread at a time.
class Surface : public NonCopyable
{
public:
    Surface();
    ~Surface();

    // Replaces the content by the poly data's points and polygon cells. A polygon of more than
    // three corners is split into a fan from its first corner; cells with fewer than three ids,
    // ids outside the points or repeated ids are skipped. A null poly data, or one without points,
    // leaves the surface empty.
    void createFromPolyData(vtkPolyData *polyData);

    int numberOfPoints() const;
    int numberOfTriangles() const;
    const std::vector<std::array<double, 3>> &points() const;
    const std::vector<std::array<int, 3>> &triangles() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Remesh
} // namespace Facetry
