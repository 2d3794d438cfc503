// Conversion between the mesh kernel and VTK poly data: round trips of triangle and quad meshes,
// hand-made poly data with cells that are no faces, face colours, the data that must not cross,
// kernels holding deleted elements, and the exporter's optional arrays.

#include "FacetryMeshConverter.h"
#include "FacetryOpenMeshToVTK.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Facetry;
using Remesh::MeshConverter;

namespace {

using Corners = std::vector<int>;

// The corners of every face of the kernel, in index order and circulation order.
std::vector<Corners> kernelFaces(const MeshKernel &kernel)
{
    std::vector<Corners> faces;
    for (const OpenMesh::FaceHandle face : kernel.all_faces()) {
        Corners corners;
        for (const OpenMesh::VertexHandle vertex : kernel.fv_range(face))
            corners.push_back(vertex.idx());
        faces.push_back(corners);
    }
    return faces;
}

// The point ids of every polygon cell, in cell order.
std::vector<Corners> polygonCells(vtkPolyData *polyData)
{
    std::vector<Corners> cells;
    auto cell = vtk::TakeSmartPointer(polyData->GetPolys()->NewIterator());
    for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell()) {
        vtkIdType count = 0;
        const vtkIdType *ids = nullptr;
        cell->GetCurrentCell(count, ids);
        cells.emplace_back(ids, ids + count);
    }
    return cells;
}

// Poly data with the given points and polygon cells (ids taken as they are).
vtkSmartPointer<vtkPolyData> makePolyData(
    const std::vector<Vec3> &positions, const std::vector<std::vector<vtkIdType>> &cells)
{
    vtkNew<vtkPoints> points;
    for (const Vec3 &p : positions)
        points->InsertNextPoint(p[0], p[1], p[2]);
    vtkNew<vtkCellArray> polygons;
    for (const std::vector<vtkIdType> &cell : cells)
        polygons->InsertNextCell(vtkIdType(cell.size()), cell.data());
    auto polyData = vtkSmartPointer<vtkPolyData>::New();
    polyData->SetPoints(points);
    polyData->SetPolys(polygons);
    return polyData;
}

// A triangle strip of n triangles over a zigzag of n + 2 points with non-integer coordinates;
// triangle i has corners (i, i + 1, i + 2) or (i + 1, i, i + 2), alternating, so that all face
// the same way.
SharedPointer<Mesh> makeStrip(int n)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int i = 0; i < n + 2; ++i)
        mesh->addVertex(Vec3(0.1f * i + 0.013f, (i % 2) * 0.7f - 0.35f, 0.001f * i * i));
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0)
            mesh->addFace({VertexHandle(i), VertexHandle(i + 1), VertexHandle(i + 2)});
        else
            mesh->addFace({VertexHandle(i + 1), VertexHandle(i), VertexHandle(i + 2)});
    }
    return mesh;
}

// A 2 x 2 grid of unit quads in z = 0: vertex 3 * row + column, face f with corners (v, v + 1,
// v + 4, v + 3) for v = 3 * (f / 2) + f % 2.
SharedPointer<Mesh> makeQuadGrid()
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            mesh->addVertex(Vec3(float(column), float(row), 0.0f));
    }
    for (int f = 0; f < 4; ++f) {
        const int v = 3 * (f / 2) + f % 2;
        mesh->addFace(
            {VertexHandle(v), VertexHandle(v + 1), VertexHandle(v + 4), VertexHandle(v + 3)});
    }
    return mesh;
}

TEST(MeshConverter, TriangleMeshRoundTripKeepsPositionsAndFaceOrder)
{
    const SharedPointer<Mesh> source = makeStrip(7);
    const MeshKernel &sourceKernel = source->getMeshData().data();
    vtkNew<vtkPolyData> polyData;
    MeshConverter().convertOpenMeshToVTK(sourceKernel, polyData);

    ASSERT_EQ(polyData->GetNumberOfPoints(), 9);
    EXPECT_EQ(polyData->GetPoints()->GetDataType(), VTK_FLOAT);
    EXPECT_EQ(polygonCells(polyData), kernelFaces(sourceKernel));

    SharedPointer<Mesh> back(new Mesh);
    MeshConverter().convertVTKToOpenMesh(polyData, back->getMeshData().data());
    ASSERT_EQ(back->vertexCount(), 9);
    // Float in, float out: the positions are the very same numbers.
    for (int v = 0; v < 9; ++v) {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(back->vertex(v)[axis], source->vertex(v)[axis]) << v << " " << axis;
    }
    EXPECT_EQ(kernelFaces(back->getMeshData().data()), kernelFaces(sourceKernel));
}

TEST(MeshConverter, QuadMeshExportsFourPointCellsAndComesBackWithItsQuads)
{
    const SharedPointer<Mesh> source = makeQuadGrid();
    vtkNew<vtkPolyData> polyData;
    MeshConverter().convertOpenMeshToVTK(source->getMeshData().data(), polyData);

    const std::vector<Corners> cells = polygonCells(polyData);
    ASSERT_EQ(cells.size(), 4u);
    for (const Corners &cell : cells)
        EXPECT_EQ(cell.size(), 4u);
    EXPECT_EQ(cells, kernelFaces(source->getMeshData().data()));

    SharedPointer<Mesh> back(new Mesh);
    MeshConverter().convertVTKToOpenMesh(polyData, back->getMeshData().data());
    EXPECT_EQ(back->vertexCount(), 9);
    EXPECT_EQ(kernelFaces(back->getMeshData().data()), cells);
}

// Cells that name no face are skipped one by one; the cells after them still become faces, in
// order.
TEST(MeshConverter, ImportSkipsCellsThatAreNoFacesAndGoesOn)
{
    struct Case
    {
        const char *name;
        std::vector<std::vector<vtkIdType>> cells;
        std::vector<Corners> faces;
    };
    // Six points: a unit square 0..3 in z = 0 and two points above it.
    const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0),
        Vec3(0.5f, 0.5f, 1), Vec3(2, 2, 2)};
    const Case cases[] = {
        {"repeated id", {{0, 1, 1}, {0, 1, 2}}, {{0, 1, 2}}},
        {"repeated id, not adjacent", {{0, 1, 2, 0}, {0, 2, 3}}, {{0, 2, 3}}},
        {"id beyond the points", {{0, 1, 6}, {0, 1, 4}}, {{0, 1, 4}}},
        {"negative id", {{-1, 1, 2}, {1, 2, 4}}, {{1, 2, 4}}},
        {"too few ids", {{0, 1}, {}, {2, 3, 4}}, {{2, 3, 4}}},
        {"quad between triangles", {{0, 1, 4}, {3, 2, 1, 0}, {2, 3, 4}},
            {{0, 1, 4}, {3, 2, 1, 0}, {2, 3, 4}}},
        {"bad cells only", {{0, 0, 0}, {7, 8, 9}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vtkSmartPointer<vtkPolyData> polyData = makePolyData(points, c.cells);
        SharedPointer<Mesh> mesh(new Mesh);
        MeshConverter().convertVTKToOpenMesh(polyData, mesh->getMeshData().data());
        // Every point stays, also those no face uses.
        EXPECT_EQ(mesh->vertexCount(), 6);
        EXPECT_EQ(kernelFaces(mesh->getMeshData().data()), c.faces);
    }
}

TEST(MeshConverter, ImportEmptiesTheKernelFirst)
{
    SharedPointer<Mesh> mesh = makeQuadGrid();
    vtkNew<vtkPolyData> empty;
    MeshConverter().convertVTKToOpenMesh(empty, mesh->getMeshData().data());
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_EQ(mesh->faceCount(), 0);

    // A second import into the same kernel gives the poly data's mesh, not one appended to the
    // first.
    mesh = makeQuadGrid();
    vtkSmartPointer<vtkPolyData> triangle
        = makePolyData({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}, {{0, 1, 2}});
    MeshConverter().convertVTKToOpenMesh(triangle, mesh->getMeshData().data());
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_EQ(kernelFaces(mesh->getMeshData().data()), std::vector<Corners>({{0, 1, 2}}));
}

// Face colours come from unsigned-char cell scalars of three components, and only into kernels
// that keep face colours.
TEST(MeshConverter, FaceColoursFromCellScalars)
{
    const std::vector<Vec3> points
        = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0), Vec3(0.5f, 0.5f, 1)};
    vtkSmartPointer<vtkPolyData> polyData = makePolyData(points, {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}});
    vtkNew<vtkUnsignedCharArray> colors;
    colors->SetName("Colors");
    colors->SetNumberOfComponents(3);
    const unsigned char values[3][3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    for (const auto &value : values)
        colors->InsertNextTypedTuple(value);
    polyData->GetCellData()->SetScalars(colors);

    MeshKernel coloured;
    coloured.request_face_colors();
    MeshConverter().convertVTKToOpenMesh(polyData, coloured);
    ASSERT_EQ(coloured.n_faces(), 3u);
    for (int f = 0; f < 3; ++f) {
        const OpenMesh::Vec3uc color = coloured.color(OpenMesh::FaceHandle(f));
        EXPECT_EQ(color, OpenMesh::Vec3uc(values[f][0], values[f][1], values[f][2])) << f;
    }

    // The library's own kernels keep no face colours, and the import adds none.
    SharedPointer<Mesh> plain(new Mesh);
    MeshConverter().convertVTKToOpenMesh(polyData, plain->getMeshData().data());
    EXPECT_EQ(plain->faceCount(), 3);
    EXPECT_FALSE(plain->getMeshData().data().has_face_colors());

    // Scalars of another shape are no colours: the faces come in black.
    vtkNew<vtkUnsignedCharArray> four;
    four->SetNumberOfComponents(4);
    four->SetNumberOfTuples(3);
    four->Fill(200);
    polyData->GetCellData()->SetScalars(four);
    MeshKernel other;
    other.request_face_colors();
    MeshConverter().convertVTKToOpenMesh(polyData, other);
    ASSERT_EQ(other.n_faces(), 3u);
    for (const OpenMesh::FaceHandle face : other.all_faces())
        EXPECT_EQ(other.color(face), OpenMesh::Vec3uc(0, 0, 0));
}

// Ids, status bits and texture data stay on their side in both directions.
TEST(MeshConverter, LibraryDataNeverCrosses)
{
    SharedPointer<Mesh> source = makeQuadGrid();
    for (int f = 0; f < source->faceCount(); ++f) {
        source->faceDynHandle(FaceHandle(f));
        source->setTextureId(f, f);
        source->setMaterialId(f, f + 1);
        StatusInfo status = source->faceStatus(FaceHandle(f));
        status.setSelected(true);
        source->setFaceStatus(FaceHandle(f), status);
        const FaceT<VertexHandle> corners = source->face(f);
        for (int c = 0; c < corners.vertexCount(); ++c)
            source->setVertexTexCoord(corners.v(c).idx(), f, Vec3(0.25f, 0.5f, 0));
    }
    for (int v = 0; v < source->vertexCount(); ++v)
        source->vertexDynHandle(VertexHandle(v));
    source->updateNormals(true, true);

    vtkNew<vtkPolyData> polyData;
    MeshConverter().convertOpenMeshToVTK(source->getMeshData().data(), polyData);
    EXPECT_EQ(polyData->GetPointData()->GetNumberOfArrays(), 0);
    EXPECT_EQ(polyData->GetCellData()->GetNumberOfArrays(), 0);

    SharedPointer<Mesh> back(new Mesh);
    back->setDynid(1000);
    MeshConverter().convertVTKToOpenMesh(polyData, back->getMeshData().data());
    ASSERT_EQ(back->faceCount(), 4);
    const MeshKernel &kernel = back->getMeshData().data();
    OpenMesh::FPropHandleT<FaceDynHandle> faceIds;
    OpenMesh::VPropHandleT<VertexDynHandle> vertexIds;
    ASSERT_TRUE(kernel.get_property_handle(faceIds, MeshPropertyName::faceIds));
    ASSERT_TRUE(kernel.get_property_handle(vertexIds, MeshPropertyName::vertexIds));
    for (int f = 0; f < 4; ++f) {
        EXPECT_FALSE(kernel.property(faceIds, OpenMesh::FaceHandle(f)).isValid()) << f;
        EXPECT_FALSE(back->faceStatus(FaceHandle(f)).selected()) << f;
        EXPECT_EQ(back->textureId(f), -1) << f;
        EXPECT_EQ(back->materialId(f), 0) << f;
        const FaceT<VertexHandle> corners = back->face(f);
        for (int c = 0; c < corners.vertexCount(); ++c) {
            const Vec3 uv = back->vertexTexCoord(corners.v(c).idx(), f);
            EXPECT_EQ(uv[0], 0.0f);
            EXPECT_EQ(uv[1], 0.0f);
        }
    }
    for (int v = 0; v < back->vertexCount(); ++v)
        EXPECT_FALSE(kernel.property(vertexIds, OpenMesh::VertexHandle(v)).isValid()) << v;
    // Fresh ids come from the importing mesh's own generator.
    EXPECT_EQ(back->faceDynHandle(FaceHandle(0)).idx(), 1000);
}

// Elements marked deleted are left out as if collected: the cells name the compacted vertices,
// and the kernel itself keeps its marks.
TEST(MeshConverter, DeletedElementsAreExportedCompacted)
{
    SharedPointer<Mesh> source = makeQuadGrid();
    // Face 0 (corners 0, 1, 4, 3) goes with vertex 0, the one only it used.
    source->deleteFace(FaceHandle(0), true);
    ASSERT_TRUE(source->vertexStatus(0).deleted());

    vtkNew<vtkPolyData> polyData;
    MeshConverter().convertOpenMeshToVTK(source->getMeshData().data(), polyData);
    EXPECT_EQ(polyData->GetNumberOfPoints(), 8);
    SharedPointer<Mesh> compacted(new Mesh(*source));
    compacted->collectGarbage();
    EXPECT_EQ(polygonCells(polyData), kernelFaces(compacted->getMeshData().data()));
    for (const Corners &cell : polygonCells(polyData)) {
        for (int id : cell)
            EXPECT_LT(id, 8);
    }
    for (vtkIdType p = 0; p < 8; ++p) {
        double point[3];
        polyData->GetPoint(p, point);
        EXPECT_EQ(float(point[0]), compacted->vertex(int(p))[0]);
        EXPECT_EQ(float(point[1]), compacted->vertex(int(p))[1]);
    }

    EXPECT_EQ(source->vertexCount(), 9);
    EXPECT_EQ(source->faceCount(), 4);
    EXPECT_TRUE(source->faceStatus(0).deleted());
}

// The exporter writes the optional arrays only for the options it was given.
TEST(MeshConverter, ExporterOptionalArrays)
{
    SharedPointer<Mesh> source = makeStrip(3);
    source->updateNormals(true, true);
    MeshKernel &kernel = source->getMeshData().data();
    kernel.request_face_colors();
    kernel.set_color(OpenMesh::FaceHandle(2), OpenMesh::Vec3uc(1, 2, 3));

    const OpenMesh::IO::Options all = OpenMesh::IO::Options::VertexNormal
        | OpenMesh::IO::Options::VertexColor | OpenMesh::IO::Options::VertexTexCoord
        | OpenMesh::IO::Options::FaceColor | OpenMesh::IO::Options::FaceNormal;
    vtkNew<vtkPolyData> polyData;
    Remesh::OpenMeshToVTK(all).convert(kernel, polyData);

    vtkDataArray *vertexNormals = polyData->GetPointData()->GetNormals();
    ASSERT_NE(vertexNormals, nullptr);
    EXPECT_EQ(vertexNormals->GetNumberOfComponents(), 3);
    EXPECT_EQ(vertexNormals->GetNumberOfTuples(), 5);
    EXPECT_FLOAT_EQ(float(vertexNormals->GetComponent(1, 2)), source->vertexNormal(1)[2]);
    vtkDataArray *vertexColors = polyData->GetPointData()->GetScalars();
    ASSERT_NE(vertexColors, nullptr);
    EXPECT_STREQ(vertexColors->GetName(), "Colors");
    EXPECT_EQ(vertexColors->GetNumberOfComponents(), 3);
    ASSERT_NE(polyData->GetPointData()->GetTCoords(), nullptr);
    EXPECT_EQ(polyData->GetPointData()->GetTCoords()->GetNumberOfComponents(), 2);

    auto *faceColors = vtkUnsignedCharArray::SafeDownCast(polyData->GetCellData()->GetScalars());
    ASSERT_NE(faceColors, nullptr);
    EXPECT_STREQ(faceColors->GetName(), "Colors");
    ASSERT_EQ(faceColors->GetNumberOfTuples(), 3);
    EXPECT_EQ(faceColors->GetValue(6), 1);
    EXPECT_EQ(faceColors->GetValue(8), 3);
    vtkDataArray *faceNormals = polyData->GetCellData()->GetNormals();
    ASSERT_NE(faceNormals, nullptr);
    EXPECT_FLOAT_EQ(float(faceNormals->GetComponent(0, 2)), source->faceNormal(0)[2]);

    // Face colours written by the exporter come back into a kernel that keeps them.
    MeshKernel back;
    back.request_face_colors();
    MeshConverter().convertVTKToOpenMesh(polyData, back);
    ASSERT_EQ(back.n_faces(), 3u);
    EXPECT_EQ(back.color(OpenMesh::FaceHandle(2)), OpenMesh::Vec3uc(1, 2, 3));
}

} // namespace
