/*
 * Forwards each conversion to a temporary exporter or importer, going through an intermediate poly
 * data when the target is a remeshing surface.
 */
#include "FacetryMeshConverter.h"

#include "FacetryMeshImpl.h"
#include "FacetryOpenMeshToVTK.h"
#include "FacetryRemeshSurface.h"
#include "FacetryVTKToOpenMesh.h"

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

namespace Facetry {
namespace Remesh {

MeshConverter::MeshConverter() = default;

MeshConverter::~MeshConverter() = default;

void MeshConverter::convertOpenMeshToVTK(const MeshKernel &kernel, vtkPolyData *polyData) const
{
    OpenMeshToVTK().convert(kernel, polyData);
}

void MeshConverter::convertOpenMeshToVTK(const MeshKernel &kernel, Surface *surface) const
{
    // A null surface returns before the export, so no work is done for it.
    if (!surface)
        return;
    vtkSmartPointer<vtkPolyData> polyData = vtkSmartPointer<vtkPolyData>::New();
    OpenMeshToVTK().convert(kernel, polyData);
    surface->createFromPolyData(polyData);
}

void MeshConverter::convertVTKToOpenMesh(vtkPolyData *polyData, MeshKernel &kernel) const
{
    // Must come before the import, so that point 0 becomes vertex 0. The old content is lost even
    // when the import then throws.
    kernel.clear();
    VTKToOpenMesh().convert(polyData, kernel);
}

} // namespace Remesh
} // namespace Facetry
