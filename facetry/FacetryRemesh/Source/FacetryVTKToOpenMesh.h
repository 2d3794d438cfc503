#pragma once

// The import half of the bridge between VTK and the mesh kernel: reads a vtkPolyData into a
// kernel. VTK stays out of this header (vtkPolyData is only declared).

#include "FacetryMesh.h"
#include "FacetryShared.h"

class vtkPolyData;

namespace OpenMesh {
namespace IO {
template<class Mesh>
class ImporterT;
} // namespace IO
} // namespace OpenMesh

namespace Facetry {
namespace Remesh {

// Reads poly data into a kernel through OpenMesh's importer: every point becomes a vertex (double
// coordinates narrowed to float, beyond float's range to an infinity of the same sign), appended
// in point order, then the polygon cells become faces in cell order (ConvertVTKFaces). Point data
// is not read. The importer holds no state and takes no locks; the poly data and the kernel must
// not be used elsewhere during a call.
class VTKToOpenMesh : public NonCopyable
{
public:
    VTKToOpenMesh();
    ~VTKToOpenMesh();

    // Appends the poly data's points and polygons to the kernel; nothing when the poly data is
    // null or has no points or no polygon array.
    void convert(vtkPolyData *polyData, MeshKernel &kernel) const;
};

// The face step of the import, run right after the poly data's points were appended to the
// importer's kernel (so point i is the i-th of the last vertices). Every polygon cell whose point
// ids are three or more, distinct and within the poly data's points becomes a face, in cell order;
// any other cell is skipped and the walk goes on. The ids are checked here, before the importer
// sees them. A face the kernel refuses as it stands (non-manifold) is added by the importer on
// copies of its corners. Active cell scalars that are an unsigned-char array of three components
// with a tuple for every cell give each face its cell's colour, which the importer keeps only when
// the kernel keeps face colours. A cell array whose storage is inconsistent gives no faces.
void ConvertVTKFaces(vtkPolyData *polyData, OpenMesh::IO::ImporterT<MeshKernel> &importer);

// A double coordinate as the kernel's float; values beyond float's range become the infinity of
// their sign instead of an undefined conversion.
float NarrowToFloat(double value);

} // namespace Remesh
} // namespace Facetry
