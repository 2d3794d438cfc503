// The clustering remesher on a 100,000-triangle bumpy torus remeshed to 5,000 vertices (threshold
// 10), against VTK's vtkQuadricDecimation to the same vertex count on the same triangles. Each
// reports the mean smallest angle of its output triangles (degrees) as a counter.

#include "FacetryDiscreteRemeshing.h"
#include "FacetryMesh.h"
#include "FacetryMeshConverter.h"
#include "FacetryMeshImpl.h"

#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkQuadricDecimation.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cmath>

using namespace Facetry;

namespace {

const int ringSegments = 250;
const int tubeSegments = 200; // 2 x 250 x 200 = 100,000 triangles, 50,000 vertices
// A tenth of the torus's 50,000 vertices. Both benchmarks aim for it, so their angle counters
// compare meshes of about equal size.
const int targetVertices = 5000;

// Vertices go in ring by ring, so that (i, j) has index i * tubeSegments + j; the faces below rely
// on this order.
MeshKernel makeBumpyTorus()
{
    Mesh mesh;
    const double pi = 3.14159265358979;
    for (int i = 0; i < ringSegments; ++i)
        for (int j = 0; j < tubeSegments; ++j) {
            const double u = 2 * pi * i / ringSegments;
            const double v = 2 * pi * j / tubeSegments;
            // The tube radius stays between 0.31 and 0.39, so 1 + r * cos(v) is at least 0.61 and
            // the surface never reaches the torus axis.
            const double r = 0.35 + 0.04 * std::sin(7 * u) * std::sin(5 * v);
            mesh.addVertex(Vec3(float((1 + r * std::cos(v)) * std::cos(u)),
                float((1 + r * std::cos(v)) * std::sin(u)), float(r * std::sin(v))));
        }
    // The modulo closes both directions: at(250, 3) is vertex 3 and at(249, 200) is 249 * 200 + 0
    // = 49800, so no seam or border remains.
    const auto at = [](int i, int j) {
        return VertexHandle((i % ringSegments) * tubeSegments + (j % tubeSegments));
    };
    for (int i = 0; i < ringSegments; ++i)
        for (int j = 0; j < tubeSegments; ++j) {
            // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and run along it in
            // opposite directions, which keeps the winding consistent.
            mesh.addFace({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            mesh.addFace({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return mesh.getMeshData().data();
}

// The angle at a between the edges to b and c, in degrees; 0 if either edge has no length.
double angle(const double *a, const double *b, const double *c)
{
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = b[k] - a[k];
        v[k] = c[k] - a[k];
    }
    const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const double lengths = std::sqrt(
        (u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    // Rounding can push the quotient just past 1 or -1, where acos would return NaN and spoil the
    // whole mean.
    return lengths > 0
        ? std::acos(std::max(-1.0, std::min(1.0, dot / lengths))) * 180 / 3.14159265358979
        : 0.0;
}

// Equilateral triangles would give the maximum, 60. Cells that are not triangles are left out of
// both sum and count, and a mesh without triangles gives 0.
double meanSmallestAngle(vtkPolyData *polyData)
{
    double sum = 0;
    int count = 0;
    vtkSmartPointer<vtkIdList> ids = vtkSmartPointer<vtkIdList>::New();
    vtkCellArray *polys = polyData->GetPolys();
    polys->InitTraversal();
    while (polys->GetNextCell(ids)) {
        if (ids->GetNumberOfIds() != 3)
            continue;
        double p[3][3];
        for (int k = 0; k < 3; ++k)
            polyData->GetPoint(ids->GetId(k), p[k]);
        sum += std::min(
            {angle(p[0], p[1], p[2]), angle(p[1], p[2], p[0]), angle(p[2], p[0], p[1])});
        ++count;
    }
    return count ? sum / count : 0.0;
}

void BM_ClusteringRemesh(benchmark::State &state)
{
    const MeshKernel torus = makeBumpyTorus();
    Remesh::RemeshingParams params;
    params.numVerts = targetVertices;
    params.subsamplingThreshold = 10;
    MeshKernel result;
    for (auto _ : state) {
        // Remeshing overwrites its argument, so each pass needs a fresh copy; the copy is part of
        // the measured time.
        result = torus;
        Remesh::DiscreteRemeshing().remesh(result, params, nullptr);
    }
    vtkSmartPointer<vtkPolyData> output = vtkSmartPointer<vtkPolyData>::New();
    Remesh::MeshConverter().convertOpenMeshToVTK(result, output);
    state.counters["vertices"] = double(result.n_vertices());
    state.counters["meanSmallestAngle"] = meanSmallestAngle(output);
}
BENCHMARK(BM_ClusteringRemesh)->Unit(benchmark::kMillisecond);

void BM_VtkQuadricDecimation(benchmark::State &state)
{
    const MeshKernel torus = makeBumpyTorus();
    vtkSmartPointer<vtkPolyData> input = vtkSmartPointer<vtkPolyData>::New();
    Remesh::MeshConverter().convertOpenMeshToVTK(torus, input);
    vtkSmartPointer<vtkPolyData> output;
    for (auto _ : state) {
        // A new filter per pass, since a VTK filter with unchanged input and settings would not
        // execute again on Update.
        vtkSmartPointer<vtkQuadricDecimation> decimation
            = vtkSmartPointer<vtkQuadricDecimation>::New();
        decimation->SetInputData(input);
        // The reduction is a share of triangles: 1 - 5000 / 50000 = 0.9 leaves about 10,000, and a
        // closed torus has half as many vertices as triangles, hence 5,000.
        decimation->SetTargetReduction(1.0 - double(targetVertices) / torus.n_vertices());
        decimation->Update();
        // The smart pointer keeps the last output alive for the counters after its filter is gone.
        output = decimation->GetOutput();
    }
    state.counters["vertices"] = double(output->GetNumberOfPoints());
    state.counters["meanSmallestAngle"] = meanSmallestAngle(output);
}
BENCHMARK(BM_VtkQuadricDecimation)->Unit(benchmark::kMillisecond);

} // namespace
