#pragma once

// The one path between the mesh kernel and VTK's poly data, used by the booleans and the remeshing.
// VTK stays out of this header (vtkPolyData is only declared), so code that includes it needs
// neither VTK's headers nor its libraries.

#include "FacetryMesh.h"
#include "FacetryShared.h"

class vtkPolyData;

namespace Facetry {
namespace Remesh {

class Surface;

// Moves a mesh between a kernel and poly data: vertex positions and polygon faces cross in both
// directions with their indices kept, face colours only from VTK (unsigned-char cell scalars of
// three components, into kernels that keep face colours). Normals, colours and texture
// coordinates of the kernel are not exported, and none of the library's per-element data (ids,
// status bits, corner UVs, texture and material ids) crosses either way.
//
// The converter has no state: each call builds a fresh exporter (OpenMeshToVTK) or importer
// (VTKToOpenMesh), so one converter serves any number of calls. Calls run on the caller's thread
// and take no locks; the kernel and the poly data must not be used elsewhere meanwhile. Nothing
// is reported: exceptions of VTK, OpenMesh or the allocator reach the caller.
class MeshConverter : public NonCopyable
{
public:
    MeshConverter();
    ~MeshConverter();

    // Sets the poly data's points and polygons from the kernel (positions and faces only). A
    // kernel with elements marked deleted is exported from a compacted copy.
    void convertOpenMeshToVTK(const MeshKernel &kernel, vtkPolyData *polyData) const;
    // Fills the remesher's surface from the kernel: exports into a temporary poly data as above
    // and builds the surface from it (polygons of more than three corners become fans).
    void convertOpenMeshToVTK(const MeshKernel &kernel, Surface *surface) const;
    // Empties the kernel (every element and per-element value; the properties stay registered),
    // then imports the poly data into it, so that vertex i is point i. Polygon cells that are not
    // faces (fewer than three ids, repeated ids or ids beyond the points) are skipped.
    void convertVTKToOpenMesh(vtkPolyData *polyData, MeshKernel &kernel) const;
};

} // namespace Remesh
} // namespace Facetry
