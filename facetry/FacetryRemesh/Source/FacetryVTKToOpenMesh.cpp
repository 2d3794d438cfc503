#include "FacetryVTKToOpenMesh.h"

#include "FacetryLog.h"
#include "FacetryMeshImpl.h"

#include <OpenMesh/Core/IO/importer/ImporterT.hh>

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCellData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace Facetry {
namespace Remesh {

namespace {

// Whether the cell's ids name a face: three or more ids, each within [0, pointCount), no two
// alike.
bool isFaceCell(
    vtkIdType count, const vtkIdType *ids, vtkIdType pointCount, std::vector<vtkIdType> &sorted)
{
    if (count < 3)
        return false;
    for (vtkIdType i = 0; i < count; ++i) {
        if (ids[i] < 0 || ids[i] >= pointCount)
            return false;
    }
    sorted.assign(ids, ids + count);
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// The kernel leaves the values of new elements unset: the normals of the vertices, halfedges and
// faces from the given indices on start at zero, and so do the library's corner UVs and vertex
// tangents where the kernel has them, as for elements the mesh itself adds. (Face colours are
// written with the faces.)
void startNewElements(MeshKernel &kernel, int firstVertex, int firstHalfedge, int firstFace)
{
    const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents;
    kernel.get_property_handle(tangents, MeshPropertyName::vertexTangents);
    for (int v = firstVertex; v < int(kernel.n_vertices()); ++v) {
        const OpenMesh::VertexHandle vertex(v);
        if (kernel.has_vertex_normals())
            kernel.set_normal(vertex, zero);
        if (tangents.is_valid())
            kernel.property(tangents, vertex) = zero;
    }
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    for (int h = firstHalfedge; h < int(kernel.n_halfedges()); ++h) {
        const OpenMesh::HalfedgeHandle halfedge(h);
        if (kernel.has_halfedge_normals())
            kernel.set_normal(halfedge, zero);
        if (uvs.is_valid())
            kernel.property(uvs, halfedge) = OpenMesh::Vec2f(0.0f, 0.0f);
    }
    for (int f = firstFace; f < int(kernel.n_faces()); ++f) {
        const OpenMesh::FaceHandle face(f);
        if (kernel.has_face_normals())
            kernel.set_normal(face, zero);
    }
}

} // namespace

VTKToOpenMesh::VTKToOpenMesh() = default;

VTKToOpenMesh::~VTKToOpenMesh() = default;

void VTKToOpenMesh::convert(vtkPolyData *polyData, MeshKernel &kernel) const
{
    if (!polyData)
        return;
    vtkPoints *points = polyData->GetPoints();
    vtkCellArray *polygons = polyData->GetPolys();
    if (!points || points->GetNumberOfPoints() == 0 || !polygons)
        return;

    const vtkIdType pointCount = points->GetNumberOfPoints();
    const vtkIdType room
        = vtkIdType(std::numeric_limits<int>::max()) - vtkIdType(kernel.n_vertices());
    if (pointCount > room) {
        LogProvider::log().warning() << "VTK import: " << pointCount
                                     << " points are more than a mesh can index; nothing imported";
        return;
    }

    const int firstVertex = int(kernel.n_vertices());
    const int firstHalfedge = int(kernel.n_halfedges());
    const int firstFace = int(kernel.n_faces());
    OpenMesh::IO::ImporterT<MeshKernel> importer(kernel);
    const vtkIdType cellCount = polygons->GetNumberOfCells();
    const vtkIdType faceRoom = vtkIdType(std::numeric_limits<int>::max() / 2);
    importer.reserve(unsigned(kernel.n_vertices() + pointCount),
        unsigned(kernel.n_edges() + std::min(faceRoom, 3 * cellCount / 2)),
        unsigned(kernel.n_faces() + std::min(faceRoom, cellCount)));
    double p[3];
    for (vtkIdType point = 0; point < pointCount; ++point) {
        points->GetPoint(point, p);
        importer.add_vertex(
            OpenMesh::Vec3f(NarrowToFloat(p[0]), NarrowToFloat(p[1]), NarrowToFloat(p[2])));
    }
    // After the faces: the importer adds vertices of its own for faces the kernel refuses.
    ConvertVTKFaces(polyData, importer);
    startNewElements(kernel, firstVertex, firstHalfedge, firstFace);
}

void ConvertVTKFaces(vtkPolyData *polyData, OpenMesh::IO::ImporterT<MeshKernel> &importer)
{
    if (!polyData)
        return;
    vtkCellArray *polygons = polyData->GetPolys();
    if (!polygons)
        return;
    if (!polygons->IsValid()) {
        LogProvider::log().warning() << "VTK import: the polygon cells are inconsistent; no faces "
                                        "imported";
        return;
    }
    const vtkIdType pointCount = polyData->GetNumberOfPoints();
    // The points were appended last: point i is the vertex at first + i.
    const vtkIdType first = vtkIdType(importer.n_vertices()) - pointCount;
    if (first < 0)
        return;

    // Cell data runs over all cells, vertices and lines before the polygons.
    const vtkIdType firstPolygonCell = polyData->GetNumberOfVerts() + polyData->GetNumberOfLines();
    vtkUnsignedCharArray *colors
        = vtkUnsignedCharArray::FastDownCast(polyData->GetCellData()->GetScalars());
    if (colors
        && (colors->GetNumberOfComponents() != 3
            || colors->GetNumberOfTuples() < polyData->GetNumberOfCells()))
        colors = nullptr;

    std::vector<OpenMesh::VertexHandle> corners;
    std::vector<vtkIdType> sorted;
    vtkSmartPointer<vtkCellArrayIterator> cell = vtk::TakeSmartPointer(polygons->NewIterator());
    vtkIdType index = 0;
    for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell(), ++index) {
        vtkIdType count = 0;
        const vtkIdType *ids = nullptr;
        cell->GetCurrentCell(count, ids);
        if (!isFaceCell(count, ids, pointCount, sorted))
            continue;
        corners.resize(std::size_t(count));
        for (vtkIdType corner = 0; corner < count; ++corner)
            corners[std::size_t(corner)] = OpenMesh::VertexHandle(int(first + ids[corner]));
        const OpenMesh::FaceHandle face = importer.add_face(corners);
        if (!face.is_valid())
            continue;
        // The importer keeps colours only in kernels that keep face colours; faces without one
        // there start black.
        if (colors) {
            const unsigned char *color = colors->GetPointer(3 * (firstPolygonCell + index));
            importer.set_color(face, OpenMesh::Vec3uc(color[0], color[1], color[2]));
        } else {
            importer.set_color(face, OpenMesh::Vec3uc(0, 0, 0));
        }
    }
}

float NarrowToFloat(double value)
{
    const double largest = std::numeric_limits<float>::max();
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace Remesh
} // namespace Facetry
