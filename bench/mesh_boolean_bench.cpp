// Mesh booleans: the library's boolean against VTK's bare boolean filter, and the boolean command
// against the library's boolean.
//
// Inputs: two overlapping UV spheres of the same tessellation, the first of radius 1 at the
// origin, the second of radius 0.8 at (0.6, 0.1, 0.05), so that no two vertices or faces line up.
// Sizes: 200 slices x 126 stacks (2 * 200 * 125 = 50,000 triangles each) and an odd 101 x 63
// (12,524 triangles each). The operation is a difference (the first minus the second), with
// reorientation and a tolerance of 1e-6.
//
// - filter: a new vtkBooleanOperationPolyDataFilter run on the two spheres converted to poly
//   data once, outside the timed part (the comparison point).
// - perform: Boolean::perform on the two meshes: both conversions, the filter, welding, the
//   conversion back and the checks of the result.
// - command: a BooleanCmd on the same (already triangulated) meshes executed through a
//   CommandManager: triangulation of both operands, Boolean::perform, assignment to the target,
//   the trimming check and the command's copy of the result; the command is built (its copy of
//   the target taken) before the timed part.
//
// After the run a table gives each benchmark's best time per iteration and the two ratios
// (perform / filter, which should stay at most 1.15, and command / perform, at most 1.3). The
// benchmarks run in interleaved repetitions, and the table takes the best repetition.

#include "FacetryBoolean.h"
#include "FacetryBooleanCmd.h"
#include "FacetryCommand.h"
#include "FacetryMesh.h"
#include "FacetryMeshConverter.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <vtkBooleanOperationPolyDataFilter.h>
#include <vtkLogger.h>
#include <vtkNew.h>
#include <vtkOutputWindow.h>
#include <vtkPolyData.h>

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
    int slices;
    int stacks;
};

const Size Sizes[] = {{200, 126}, {101, 63}};

std::string sizeName(const Size &size)
{
    return "triangles:" + std::to_string(2 * size.slices * (size.stacks - 1));
}

// A UV sphere: two poles and stacks - 1 rings of slices vertices; fans of triangles at the poles
// and two triangles per quad between rings, all facing out.
SharedPointer<Mesh> makeSphere(const Size &size, const Vec3 &centre, float radius)
{
    const double pi = 3.14159265358979323846;
    SharedPointer<Mesh> mesh(new Mesh);
    mesh->addVertex(centre + Vec3(0, 0, radius));
    for (int ring = 1; ring < size.stacks; ++ring) {
        const double polar = pi * ring / size.stacks;
        for (int slice = 0; slice < size.slices; ++slice) {
            const double azimuth = 2 * pi * slice / size.slices;
            mesh->addVertex(centre
                + Vec3(float(radius * std::sin(polar) * std::cos(azimuth)),
                    float(radius * std::sin(polar) * std::sin(azimuth)),
                    float(radius * std::cos(polar))));
        }
    }
    const int south = mesh->vertexCount();
    mesh->addVertex(centre + Vec3(0, 0, -radius));
    auto ringVertex = [&size](int ring, int slice) {
        return VertexHandle(1 + (ring - 1) * size.slices + slice % size.slices);
    };
    for (int slice = 0; slice < size.slices; ++slice)
        mesh->addFace({VertexHandle(0), ringVertex(1, slice), ringVertex(1, slice + 1)});
    for (int ring = 1; ring + 1 < size.stacks; ++ring) {
        for (int slice = 0; slice < size.slices; ++slice) {
            mesh->addFace({ringVertex(ring, slice), ringVertex(ring + 1, slice),
                ringVertex(ring + 1, slice + 1)});
            mesh->addFace({ringVertex(ring, slice), ringVertex(ring + 1, slice + 1),
                ringVertex(ring, slice + 1)});
        }
    }
    const int last = size.stacks - 1;
    for (int slice = 0; slice < size.slices; ++slice)
        mesh->addFace({VertexHandle(south), ringVertex(last, slice + 1), ringVertex(last, slice)});
    return mesh;
}

SharedPointer<Mesh> firstSphere(const Size &size)
{
    return makeSphere(size, Vec3(0, 0, 0), 1.0f);
}

SharedPointer<Mesh> secondSphere(const Size &size)
{
    return makeSphere(size, Vec3(0.6f, 0.1f, 0.05f), 0.8f);
}

const double Tolerance = 1e-6;

using BenchSupport::Clock;
using BenchSupport::secondsSince;

void filter(benchmark::State &state, Size size)
{
    vtkNew<vtkPolyData> first;
    vtkNew<vtkPolyData> second;
    Remesh::MeshConverter().convertOpenMeshToVTK(firstSphere(size)->getMeshData().data(), first);
    Remesh::MeshConverter().convertOpenMeshToVTK(secondSphere(size)->getMeshData().data(), second);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        vtkNew<vtkBooleanOperationPolyDataFilter> boolean;
        boolean->SetOperation(2);
        boolean->SetTolerance(Tolerance);
        boolean->SetReorientDifferenceCells(true);
        boolean->SetInputData(0, first);
        boolean->SetInputData(1, second);
        boolean->Update();
        state.SetIterationTime(secondsSince(start));
        if (boolean->GetOutput(0)->GetNumberOfCells() == 0)
            state.SkipWithError("the filter gave no cells");
    }
}

void perform(benchmark::State &state, Size size)
{
    const SharedPointer<Mesh> first = firstSphere(size);
    const SharedPointer<Mesh> second = secondSphere(size);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Boolean boolean(first, second);
        boolean.setOperation(Boolean::Difference);
        boolean.setTolerance(Tolerance);
        boolean.setReorient(true);
        const SharedPointer<Mesh> result = boolean.perform();
        state.SetIterationTime(secondsSince(start));
        if (!result)
            state.SkipWithError("the boolean gave no result");
    }
}

void command(benchmark::State &state, Size size)
{
    const SharedPointer<Mesh> first = firstSphere(size);
    const SharedPointer<Mesh> second = secondSphere(size);
    for (auto _ : state) {
        SharedPointer<Mesh> target(new Mesh(*first));
        CommandManager manager(100);
        const SharedPointer<BooleanCmd> boolean(
            new BooleanCmd(target, first, second, 2, true, float(Tolerance)));
        const Clock::time_point start = Clock::now();
        manager.execute(boolean.ptr(), nullptr);
        state.SetIterationTime(secondsSince(start));
        if (!boolean->hasResult())
            state.SkipWithError("the command gave no result");
    }
}

// Collects the best time per iteration by benchmark name, then prints the ratios.
class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printRatios() const
    {
        std::printf("\n%-18s %12s %12s %12s %16s %16s\n", "size", "filter ms", "perform ms",
            "command ms", "perform/filter", "command/perform");
        for (const Size &size : Sizes) {
            const std::string name = sizeName(size);
            const auto bare = best.find("filter/" + name);
            const auto library = best.find("perform/" + name);
            const auto undoable = best.find("command/" + name);
            if (bare == best.end() || library == best.end() || undoable == best.end())
                continue;
            std::printf("%-18s %12.1f %12.1f %12.1f %16.3f %16.3f\n", name.c_str(),
                bare->second * 1e3, library->second * 1e3, undoable->second * 1e3,
                library->second / bare->second, undoable->second / library->second);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The bare filter's messages would print; the library's boolean silences them itself.
    vtkOutputWindow::GetInstance()->SetDisplayModeToNever();
    vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);

    BenchSupport::initialize(argc, argv, 3);

    for (const Size &size : Sizes) {
        const std::string name = sizeName(size);
        benchmark::RegisterBenchmark(
            ("filter/" + name).c_str(), [size](benchmark::State &state) { filter(state, size); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("perform/" + name).c_str(), [size](benchmark::State &state) { perform(state, size); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("command/" + name).c_str(), [size](benchmark::State &state) { command(state, size); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
