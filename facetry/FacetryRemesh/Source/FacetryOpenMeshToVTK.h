#pragma once

// The export half of the bridge between the mesh kernel and VTK: writes a kernel into a
// vtkPolyData. VTK stays out of this header (vtkPolyData is only declared), so code that includes
// it needs neither VTK's headers nor its libraries.

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <OpenMesh/Core/IO/Options.hh>

#include <memory>

class vtkPolyData;

namespace OpenMesh {
namespace IO {
class BaseExporter;
} // namespace IO
} // namespace OpenMesh

namespace Facetry {
namespace Remesh {

// Writes a kernel into poly data through OpenMesh's exporter: vertex i becomes point i (float
// coordinates) and face j polygon cell j with its corners in circulation order, whatever their
// number. Besides positions and faces it writes only the attributes named by the options given at
// construction (vertex normals, colours and texture coordinates; face colours and normals); the
// default options name none, which is how MeshConverter uses it. Nothing of the library's own
// per-element data (ids, status bits, corner UVs, texture and material ids) is written.
//
// A kernel holding elements marked deleted is exported from a compacted copy, so that indices
// never name deleted slots; otherwise no copy is made. The exporter keeps no state between calls
// and takes no locks; the kernel and the poly data must not be used elsewhere during a call.
class OpenMeshToVTK : public NonCopyable
{
public:
    explicit OpenMeshToVTK(const OpenMesh::IO::Options &options = OpenMesh::IO::Options());
    ~OpenMeshToVTK();

    // Sets the poly data's points and polygons (and the optional arrays); does nothing for a null
    // poly data. Other cells and arrays the poly data held stay.
    void convert(const MeshKernel &kernel, vtkPolyData *polyData) const;

    // The steps of convert, each reading the kernel through the exporter. convertVertext writes
    // the points and then the optional vertex arrays, convertFace the polygons and then the
    // optional face arrays.
    void convertVertext(const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const;
    void convertFace(const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const;
    // A float vtkPoints holding every vertex position, set as the poly data's points.
    void convertPoints(const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const;
    // Point-data normals: an unnamed 3-float array.
    void convertVertextNornals(
        const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const;
    // Point-data scalars: an unsigned-char array "Colors" of 3 components, made active.
    void convertVertexColor(
        const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const;
    // Point-data texture coordinates: a 2-float array.
    void convertVertexTextcoord(
        const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const;
    // Cell-data scalars: an unsigned-char array "Colors" of 3 components, made active.
    void convertFaceColors(const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const;
    // Cell-data normals: a 3-float array.
    void convertFaceNormals(
        const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Remesh
} // namespace Facetry
