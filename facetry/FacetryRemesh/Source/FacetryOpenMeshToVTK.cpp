/*
 * Turns a half-edge mesh into VTK poly data, reading points, corners and attributes by element
 * index through OpenMesh's exporter interface. A conversion chooses the kernel or a compacted copy
 * of it, wraps that in one exporter and runs the vertex pass and then the face pass over it. Both
 * passes number elements from 0, so the vertex indices stored in the polygons match the order of
 * the points. The options stored at construction decide which attribute arrays are built.
 */
#include "FacetryOpenMeshToVTK.h"

#include "FacetryMeshImpl.h"

#include <OpenMesh/Core/IO/exporter/ExporterT.hh>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>

#include <vector>

namespace Facetry {
namespace Remesh {

// Filled once by the constructor and only read by the const conversion methods afterwards.
class OpenMeshToVTK::Impl
{
public:
    // The attributes written besides positions and faces.
    OpenMesh::IO::Options options;
};

OpenMeshToVTK::OpenMeshToVTK(const OpenMesh::IO::Options &options)
    : m_impl(new Impl)
{
    m_impl->options = options;
}

// Defaulted here rather than in the header because unique_ptr can delete Impl only where that
// class is complete.
OpenMeshToVTK::~OpenMeshToVTK() = default;

void OpenMeshToVTK::convert(const MeshKernel &kernel, vtkPolyData *polyData) const
{
    // The steps called below use polyData without a check of their own, so code that calls them
    // directly has to pass a non-null pointer.
    if (!polyData)
        return;
    if (hasDeletedElements(kernel)) {
        // Indices are read from 0 to the count: a marked slot would become a point or a cell of
        // its own and shift nothing else, so the deleted elements are compacted away in a copy.
        MeshKernel compact(kernel);
        collectKernelGarbage(compact, true, true, true);
        // The exporter refers to the kernel it is given instead of copying it, so compact has to
        // outlive both passes. Compaction renumbers elements, which is why it is finished before
        // any index is read.
        const OpenMesh::IO::ExporterT<MeshKernel> exporter(compact);
        convertVertext(exporter, polyData);
        convertFace(exporter, polyData);
        return;
    }
    const OpenMesh::IO::ExporterT<MeshKernel> exporter(kernel);
    convertVertext(exporter, polyData);
    convertFace(exporter, polyData);
}

void OpenMeshToVTK::convertVertext(
    const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const
{
    const OpenMesh::IO::Options &options = m_impl->options;
    convertPoints(exporter, polyData);
    // A requested attribute that the kernel does not carry still produces a full array, because
    // the exporter answers with zeros: normals become (0, 0, 0) and colours black.
    if (options.check(OpenMesh::IO::Options::VertexNormal))
        convertVertextNornals(exporter, polyData);
    if (options.check(OpenMesh::IO::Options::VertexColor))
        convertVertexColor(exporter, polyData);
    if (options.check(OpenMesh::IO::Options::VertexTexCoord))
        convertVertexTextcoord(exporter, polyData);
}

void OpenMeshToVTK::convertFace(
    const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const
{
    const vtkIdType faceCount = vtkIdType(exporter.n_faces());
    vtkNew<vtkCellArray> polygons;
    // Three corners per face is only a size estimate; InsertNextCell grows the storage when faces
    // have more corners.
    polygons->AllocateEstimate(faceCount, 3);
    std::vector<OpenMesh::VertexHandle> corners;
    std::vector<vtkIdType> ids;
    for (vtkIdType face = 0; face < faceCount; ++face) {
        // Both vectors are reused from face to face. get_vhandles replaces the old corners and ids
        // is resized to match, so a triangle that follows a quad passes three ids and not four.
        // InsertNextCell copies the ids, which leaves the buffer free for the next face.
        exporter.get_vhandles(OpenMesh::FaceHandle(int(face)), corners);
        ids.resize(corners.size());
        for (std::size_t corner = 0; corner < corners.size(); ++corner)
            ids[corner] = corners[corner].idx();
        polygons->InsertNextCell(vtkIdType(ids.size()), ids.data());
    }
    // The poly data takes its own reference, so the cell array survives when the local vtkNew
    // releases it. The point and attribute arrays below are handed over in the same way.
    polyData->SetPolys(polygons);

    const OpenMesh::IO::Options &options = m_impl->options;
    if (options.check(OpenMesh::IO::Options::FaceColor))
        convertFaceColors(exporter, polyData);
    if (options.check(OpenMesh::IO::Options::FaceNormal))
        convertFaceNormals(exporter, polyData);
}

void OpenMeshToVTK::convertPoints(
    const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const
{
    const vtkIdType count = vtkIdType(exporter.n_vertices());
    vtkNew<vtkPoints> points;
    // The cast to vtkFloatArray below is valid only for float storage, so this type and the cast
    // have to change together.
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(count);
    // The array is float and sized above: positions go straight into its storage.
    float *coordinates = static_cast<vtkFloatArray *>(points->GetData())->GetPointer(0);
    // Coordinates are packed as x, y, z per point: vertex 2 fills entries 6, 7 and 8.
    for (vtkIdType vertex = 0; vertex < count; ++vertex) {
        const OpenMesh::Vec3f p = exporter.point(OpenMesh::VertexHandle(int(vertex)));
        coordinates[3 * vertex] = p[0];
        coordinates[3 * vertex + 1] = p[1];
        coordinates[3 * vertex + 2] = p[2];
    }
    polyData->SetPoints(points);
}

void OpenMeshToVTK::convertVertextNornals(
    const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const
{
    const vtkIdType count = vtkIdType(exporter.n_vertices());
    vtkNew<vtkFloatArray> normals;
    normals->SetNumberOfComponents(3);
    // SetTypedTuple neither grows the array nor checks the index, so all tuples have to exist
    // before the loop.
    normals->SetNumberOfTuples(count);
    for (vtkIdType vertex = 0; vertex < count; ++vertex) {
        const OpenMesh::Vec3f n = exporter.normal(OpenMesh::VertexHandle(int(vertex)));
        normals->SetTypedTuple(vertex, n.data());
    }
    polyData->GetPointData()->SetNormals(normals);
}

void OpenMeshToVTK::convertVertexColor(
    const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const
{
    const vtkIdType count = vtkIdType(exporter.n_vertices());
    vtkNew<vtkUnsignedCharArray> colors;
    colors->SetName("Colors");
    colors->SetNumberOfComponents(3);
    colors->SetNumberOfTuples(count);
    for (vtkIdType vertex = 0; vertex < count; ++vertex) {
        const OpenMesh::Vec3uc c = exporter.color(OpenMesh::VertexHandle(int(vertex)));
        colors->SetTypedTuple(vertex, c.data());
    }
    polyData->GetPointData()->SetScalars(colors);
    polyData->GetPointData()->SetActiveScalars("Colors");
}

void OpenMeshToVTK::convertVertexTextcoord(
    const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const
{
    const vtkIdType count = vtkIdType(exporter.n_vertices());
    vtkNew<vtkFloatArray> coordinates;
    // SetTypedTuple reads as many values as the array has components, so this count has to equal
    // the length of the exporter's vector: 2 for Vec2f. A count of 3 would read past the end of
    // uv.
    coordinates->SetNumberOfComponents(2);
    coordinates->SetNumberOfTuples(count);
    for (vtkIdType vertex = 0; vertex < count; ++vertex) {
        const OpenMesh::Vec2f uv = exporter.texcoord(OpenMesh::VertexHandle(int(vertex)));
        coordinates->SetTypedTuple(vertex, uv.data());
    }
    polyData->GetPointData()->SetTCoords(coordinates);
}

void OpenMeshToVTK::convertFaceColors(
    const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const
{
    const vtkIdType count = vtkIdType(exporter.n_faces());
    vtkNew<vtkUnsignedCharArray> colors;
    colors->SetName("Colors");
    colors->SetNumberOfComponents(3);
    colors->SetNumberOfTuples(count);
    for (vtkIdType face = 0; face < count; ++face) {
        const OpenMesh::Vec3uc c = exporter.color(OpenMesh::FaceHandle(int(face)));
        colors->SetTypedTuple(face, c.data());
    }
    // VTK numbers cell data across vertex cells, then lines, then polygons. Tuple j therefore
    // belongs to face j as long as the poly data holds no vertex or line cells.
    polyData->GetCellData()->SetScalars(colors);
    polyData->GetCellData()->SetActiveScalars("Colors");
}

void OpenMeshToVTK::convertFaceNormals(
    const OpenMesh::IO::BaseExporter &exporter, vtkPolyData *polyData) const
{
    const vtkIdType count = vtkIdType(exporter.n_faces());
    vtkNew<vtkFloatArray> normals;
    normals->SetNumberOfComponents(3);
    normals->SetNumberOfTuples(count);
    for (vtkIdType face = 0; face < count; ++face) {
        // This reads the normal stored in the kernel and computes nothing from the corners, so the
        // kernel's face normals have to be up to date before the conversion.
        const OpenMesh::Vec3f n = exporter.normal(OpenMesh::FaceHandle(int(face)));
        normals->SetTypedTuple(face, n.data());
    }
    polyData->GetCellData()->SetNormals(normals);
}

} // namespace Remesh
} // namespace Facetry
