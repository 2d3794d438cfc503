/*
 * Copies the points and polygons of a vtkPolyData into plain arrays, turning each polygon into
 * triangles on the way. Filling replaces the earlier content, and the accessors hand out
 * references to the arrays, so a later fill changes what those references show.
 */
#include "FacetryRemeshSurface.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

namespace Facetry {
namespace Remesh {

class Surface::Impl
{
public:
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> triangles;
};

Surface::Surface()
    : m_impl(new Impl)
{ }

Surface::~Surface() = default;

void Surface::createFromPolyData(vtkPolyData *polyData)
{
    // Clearing comes before the checks, so an unusable input leaves an empty surface and not the
    // previous one.
    m_impl->points.clear();
    m_impl->triangles.clear();
    if (!polyData || !polyData->GetPoints())
        return;
    const vtkIdType pointCount = polyData->GetNumberOfPoints();
    m_impl->points.resize(static_cast<size_t>(pointCount));
    // Points that no polygon uses are copied too, which keeps the cell ids usable as indices into
    // this array.
    for (vtkIdType i = 0; i < pointCount; ++i)
        polyData->GetPoint(i, m_impl->points[static_cast<size_t>(i)].data());

    vtkCellArray *polys = polyData->GetPolys();
    if (!polys)
        return;
    m_impl->triangles.reserve(static_cast<size_t>(polys->GetNumberOfCells()));
    vtkSmartPointer<vtkCellArrayIterator> cells = vtk::TakeSmartPointer(polys->NewIterator());
    for (cells->GoToFirstCell(); !cells->IsDoneWithTraversal(); cells->GoToNextCell()) {
        vtkIdType count = 0;
        const vtkIdType *ids = nullptr;
        cells->GetCurrentCell(count, ids);
        if (count < 3)
            continue;
        bool valid = true;
        for (vtkIdType i = 0; i < count && valid; ++i) {
            valid = ids[i] >= 0 && ids[i] < pointCount;
            for (vtkIdType j = 0; j < i && valid; ++j)
                valid = ids[i] != ids[j];
        }
        if (!valid)
            continue;
        // Corners 0 to 4 of a pentagon give the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4),
        // which keep its winding.
        for (vtkIdType i = 1; i + 1 < count; ++i)
            m_impl->triangles.push_back(
                {static_cast<int>(ids[0]), static_cast<int>(ids[i]), static_cast<int>(ids[i + 1])});
    }
}

int Surface::numberOfPoints() const
{
    return static_cast<int>(m_impl->points.size());
}

int Surface::numberOfTriangles() const
{
    return static_cast<int>(m_impl->triangles.size());
}

const std::vector<std::array<double, 3>> &Surface::points() const
{
    return m_impl->points;
}

const std::vector<std::array<int, 3>> &Surface::triangles() const
{
    return m_impl->triangles;
}

} // namespace Remesh
} // namespace Facetry
