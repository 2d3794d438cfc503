// The plane clipper on a large triangle mesh, against VTK's vtkClipPolyData on the same triangles
// and plane.
//
// Meshes: a wavy sheet of 250 x 400 quads split into 200,000 triangles, and an odd 317 x 317
// (200,978 triangles). The plane runs through the sheet's centre with the normal (1, 0.3, 0.2),
// so it crosses rows and columns at a slant and keeps about half of the sheet.
//
// - clipMesh: FacetryMeshClipper::clipMesh with tolerance 1e-4 on a copy of the mesh made outside
//   the timed part (it builds its working mesh, clips and writes the result back with normals).
// - vtkClipPolyData: the filter's Update on a vtkPolyData of the same points and triangles, made
//   once, with a vtkPlane of the same origin and normal as clip function.
//
// After the run a table gives each benchmark's best time per iteration and the ratio
// clipMesh / vtkClipPolyData, which should stay at most 2. Repetitions are interleaved at random
// and the table takes the best, so that drift of the machine's speed hits both sides alike.

#include "FacetryMesh.h"
#include "FacetryMeshClipper.h"

#include <vtkCellArray.h>
#include <vtkClipPolyData.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

struct Size
{
    int columns;
    int rows;
};

const Size Sizes[] = {{250, 400}, {317, 317}};

std::string sizeName(const Size &size)
{
    return "sheet:" + std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

Vec3 sheetPoint(int x, int y)
{
    return Vec3(float(x), float(y), 0.5f * std::sin(0.3f * float(x)) * std::cos(0.2f * float(y)));
}

// The sheet as triangles, two per quad.
SharedPointer<Mesh> makeSheet(const Size &size)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int y = 0; y <= size.rows; ++y) {
        for (int x = 0; x <= size.columns; ++x)
            mesh->addVertex(sheetPoint(x, y));
    }
    for (int y = 0; y < size.rows; ++y) {
        for (int x = 0; x < size.columns; ++x) {
            const int v = (size.columns + 1) * y + x;
            const int above = v + size.columns + 1;
            mesh->addFace({VertexHandle(v), VertexHandle(v + 1), VertexHandle(above + 1)});
            mesh->addFace({VertexHandle(v), VertexHandle(above + 1), VertexHandle(above)});
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

vtkSmartPointer<vtkPolyData> toPolyData(const Mesh &mesh)
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(mesh.vertexCount());
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        const Vec3 p = mesh.vertex(v);
        points->SetPoint(v, p[0], p[1], p[2]);
    }
    vtkNew<vtkCellArray> triangles;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> face = mesh.face(f);
        const vtkIdType corners[3] = {face.v(0).idx(), face.v(1).idx(), face.v(2).idx()};
        triangles->InsertNextCell(3, corners);
    }
    vtkSmartPointer<vtkPolyData> data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(points);
    data->SetPolys(triangles);
    return data;
}

const Vec3 planeNormal(1.0f, 0.3f, 0.2f);

Vec3 planePoint(const Size &size)
{
    return Vec3(0.5f * float(size.columns), 0.5f * float(size.rows), 0.0f);
}

using BenchSupport::Clock;
using BenchSupport::secondsSince;

void clipMesh(benchmark::State &state, Size size)
{
    const SharedPointer<Mesh> sheet = makeSheet(size);
    const PlaneT<float> plane(planeNormal, planePoint(size));
    int faces = 0;
    for (auto _ : state) {
        SharedPointer<Mesh> mesh(new Mesh(sheet.reference()));
        const Clock::time_point start = Clock::now();
        FacetryMeshClipper clipper;
        const int result = clipper.clipMesh(mesh, plane, 1e-4, nullptr);
        BenchSupport::setIterationTime(state, secondsSince(start));
        benchmark::DoNotOptimize(result);
        faces = mesh->faceCount();
    }
    state.counters["faces"] = faces;
}

void vtkClip(benchmark::State &state, Size size)
{
    const SharedPointer<Mesh> sheet = makeSheet(size);
    const vtkSmartPointer<vtkPolyData> input = toPolyData(sheet.reference());
    const Vec3 point = planePoint(size);
    vtkNew<vtkPlane> plane;
    plane->SetOrigin(point[0], point[1], point[2]);
    plane->SetNormal(planeNormal[0], planeNormal[1], planeNormal[2]);
    vtkIdType cells = 0;
    for (auto _ : state) {
        vtkNew<vtkClipPolyData> clip;
        clip->SetInputData(input);
        clip->SetClipFunction(plane);
        const Clock::time_point start = Clock::now();
        clip->Update();
        BenchSupport::setIterationTime(state, secondsSince(start));
        cells = clip->GetOutput()->GetNumberOfCells();
    }
    state.counters["faces"] = double(cells);
}

// Collects the best time per iteration by benchmark name, then prints the ratios.
class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printRatios() const
    {
        std::printf("\n%-20s %14s %14s %14s\n", "size", "clipMesh ms", "vtk ms", "clipMesh/vtk");
        for (const Size &size : Sizes) {
            const std::string name = sizeName(size);
            if (printFailed(name, {"clipMesh/" + name, "vtkClipPolyData/" + name}, "",
                    BenchSupport::RatioSpacing::None))
                continue;
            const auto ours = best.find("clipMesh/" + name);
            const auto vtk = best.find("vtkClipPolyData/" + name);
            if (ours == best.end() || vtk == best.end())
                continue;
            std::printf("%-20s %14.3f %14.3f %14.3f\n", name.c_str(), ours->second * 1e3,
                vtk->second * 1e3, ours->second / vtk->second);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);

    for (const Size &size : Sizes) {
        const std::string name = sizeName(size);
        BenchSupport::registerTimed(("clipMesh/" + name).c_str(),
            [size](benchmark::State &state) { clipMesh(state, size); });
        BenchSupport::registerTimed(("vtkClipPolyData/" + name).c_str(),
            [size](benchmark::State &state) { vtkClip(state, size); });
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return reporter.finish();
}
