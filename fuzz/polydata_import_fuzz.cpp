// Fuzz target of the import from VTK poly data (Remesh::MeshConverter::convertVTKToOpenMesh, the
// way the booleans' results, and later the remesher's, come back into meshes): the bytes become
// points and polygon cells with any ids, and optionally cell colours and cells of other kinds.
//
// After the import: vertex i sits at point i (narrowed to float), every face has three or more
// distinct valid corners, there is one face per polygon cell whose ids are three or more, distinct
// and within the points, in cell order, and faces take their cell's colour where the kernel keeps
// colours. The kernel then goes out to poly data and back, which must give the same faces.
//
// Input layout (every read past the end gives 0):
//   byte     options: 1 double coordinates (else float), 2 cell scalars "Colors" of three
//            components, 4 of four components instead, 8 a plain kernel that keeps face colours
//            (else a mesh's kernel, which keeps none), 16 a vertex cell and a line cell before the
//            polygons
//   2 bytes  number of points (little-endian, modulo 1025), then three raw coordinates per point
//            (4-byte floats or 8-byte doubles, little-endian)
//   2 bytes  number of polygon cells (little-endian, modulo 1025), then per cell a byte with its
//            number of ids (modulo 17) and each id as a signed 2-byte number
//   then     with colours, three (or four) bytes for every cell, the vertex and line cells first

#include "fuzz_bytes.h"
#include "fuzz_mesh.h"
#include "fuzz_support.h"

#include "FacetryMesh.h"
#include "FacetryMeshConverter.h"
#include "FacetryMeshImpl.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace Facetry;
using FuzzSupport::ByteReader;
using FuzzSupport::require;

namespace {

const int maxPoints = 1024;
const int maxCells = 1024;
const int maxCellSize = 16;

enum Option {
    DoubleCoordinates = 1,
    Colors = 2,
    FourComponents = 4,
    ColorKernel = 8,
    OtherCells = 16,
};

// The float the import makes of a coordinate: beyond float's range the infinity of its sign.
float narrowed(double value)
{
    const double largest = std::numeric_limits<float>::max();
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

bool same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool isFace(const std::vector<vtkIdType> &ids, vtkIdType pointCount)
{
    if (ids.size() < 3)
        return false;
    for (const vtkIdType id : ids) {
        if (id < 0 || id >= pointCount)
            return false;
    }
    std::vector<vtkIdType> sorted(ids);
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// The corners of every face, in index order.
std::vector<std::vector<int>> facesOf(const MeshKernel &kernel)
{
    std::vector<std::vector<int>> faces;
    for (const OpenMesh::FaceHandle face : kernel.all_faces()) {
        faces.emplace_back();
        for (const OpenMesh::VertexHandle vertex : kernel.fv_range(face))
            faces.back().push_back(vertex.idx());
    }
    return faces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::silenceMeshLog();

    ByteReader in(data, size);
    const int options = in.byte();

    vtkNew<vtkPolyData> polyData;
    vtkNew<vtkPoints> points;
    points->SetDataType((options & DoubleCoordinates) ? VTK_DOUBLE : VTK_FLOAT);
    const int pointCount = in.word() % (maxPoints + 1);
    std::vector<float> expected;
    for (int point = 0; point < pointCount; ++point) {
        double p[3];
        for (double &coordinate : p)
            coordinate = (options & DoubleCoordinates) ? in.raw<double>() : in.raw<float>();
        points->InsertNextPoint(p);
        for (const double coordinate : p)
            expected.push_back(narrowed(coordinate));
    }
    polyData->SetPoints(points);

    if (options & OtherCells) {
        vtkNew<vtkCellArray> vertexCells;
        const vtkIdType vertexIds[] = {0};
        vertexCells->InsertNextCell(1, vertexIds);
        polyData->SetVerts(vertexCells);
        vtkNew<vtkCellArray> lineCells;
        const vtkIdType lineIds[] = {0, 1};
        lineCells->InsertNextCell(2, lineIds);
        polyData->SetLines(lineCells);
    }
    const vtkIdType otherCells = (options & OtherCells) ? 2 : 0;

    vtkNew<vtkCellArray> polygons;
    const int cellCount = in.word() % (maxCells + 1);
    std::vector<std::vector<vtkIdType>> cells(static_cast<std::size_t>(cellCount));
    for (std::vector<vtkIdType> &cell : cells) {
        cell.resize(in.byte() % (maxCellSize + 1));
        for (vtkIdType &id : cell)
            id = in.signedWord();
        polygons->InsertNextCell(vtkIdType(cell.size()), cell.data());
    }
    polyData->SetPolys(polygons);

    const int components = (options & FourComponents) ? 4 : 3;
    std::vector<uint8_t> colors;
    if (options & Colors) {
        vtkNew<vtkUnsignedCharArray> scalars;
        scalars->SetName("Colors");
        scalars->SetNumberOfComponents(components);
        for (vtkIdType cell = 0; cell < otherCells + cellCount; ++cell) {
            uint8_t tuple[4];
            for (int c = 0; c < components; ++c)
                tuple[c] = in.byte();
            scalars->InsertNextTypedTuple(tuple);
            colors.insert(colors.end(), tuple, tuple + components);
        }
        polyData->GetCellData()->SetScalars(scalars);
    }

    MeshKernel colorKernel;
    colorKernel.request_face_colors();
    SharedPointer<Mesh> mesh(new Mesh);
    MeshKernel &kernel = (options & ColorKernel) ? colorKernel : mesh->getMeshData().data();
    // Something from before, which the import must drop.
    kernel.add_vertex(OpenMesh::Vec3f(9.0f, 9.0f, 9.0f));
    Remesh::MeshConverter().convertVTKToOpenMesh(polyData, kernel);

    if (pointCount == 0) {
        require(
            kernel.n_vertices() == 0 && kernel.n_faces() == 0, "no points give an empty kernel");
        return 0;
    }
    require(kernel.n_vertices() >= std::size_t(pointCount), "every point becomes a vertex");
    for (int v = 0; v < pointCount; ++v) {
        const OpenMesh::Vec3f p = kernel.point(OpenMesh::VertexHandle(v));
        for (int axis = 0; axis < 3; ++axis)
            require(same(p[axis], expected[std::size_t(3 * v + axis)]), "vertex i sits at point i");
    }

    std::vector<std::size_t> faceCells;
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        if (isFace(cells[cell], pointCount))
            faceCells.push_back(cell);
    }
    const std::vector<std::vector<int>> faces = facesOf(kernel);
    require(faces.size() == faceCells.size(), "one face per polygon cell that names a face");
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const std::vector<int> &corners = faces[f];
        require(corners.size() == cells[faceCells[f]].size(), "a face has its cell's corner count");
        std::vector<int> sorted(corners);
        std::sort(sorted.begin(), sorted.end());
        require(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(),
            "face corners are distinct");
        require(sorted.front() >= 0 && sorted.back() < int(kernel.n_vertices()),
            "face corners are vertices");
    }
    if (options & ColorKernel) {
        const bool colored = (options & Colors) && components == 3;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            const OpenMesh::Vec3uc color = kernel.color(OpenMesh::FaceHandle(int(f)));
            const std::size_t cell = std::size_t(otherCells) + faceCells[f];
            for (int c = 0; c < 3; ++c) {
                require(color[c] == (colored ? colors[3 * cell + std::size_t(c)] : 0),
                    "a face has its cell's colour, or none");
            }
        }
    }

    // Out and back again: the imported kernel is a manifold one, which crosses unchanged.
    vtkNew<vtkPolyData> exported;
    Remesh::MeshConverter().convertOpenMeshToVTK(kernel, exported);
    require(exported->GetNumberOfPoints() == vtkIdType(kernel.n_vertices()),
        "every vertex goes out as a point");
    SharedPointer<Mesh> back(new Mesh);
    Remesh::MeshConverter().convertVTKToOpenMesh(exported, back->getMeshData().data());
    require(back->vertexCount() == int(kernel.n_vertices()), "the vertices come back");
    require(facesOf(back->getMeshData().data()) == faces, "the faces come back");
    return 0;
}
