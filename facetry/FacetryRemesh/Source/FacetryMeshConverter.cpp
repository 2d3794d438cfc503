#include "FacetryMeshConverter.h"

#include "FacetryMeshImpl.h"
#include "FacetryOpenMeshToVTK.h"
#include "FacetryVTKToOpenMesh.h"

namespace Facetry {
namespace Remesh {

MeshConverter::MeshConverter() = default;

MeshConverter::~MeshConverter() = default;

void MeshConverter::convertOpenMeshToVTK(const MeshKernel &kernel, vtkPolyData *polyData) const
{
    OpenMeshToVTK().convert(kernel, polyData);
}

void MeshConverter::convertVTKToOpenMesh(vtkPolyData *polyData, MeshKernel &kernel) const
{
    kernel.clear();
    VTKToOpenMesh().convert(polyData, kernel);
}

} // namespace Remesh
} // namespace Facetry
