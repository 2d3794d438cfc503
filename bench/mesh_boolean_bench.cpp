// Mesh booleans: the library's boolean of two solids against CGAL's own corefinement of the same
// meshes, the boolean command against the library's boolean, and VTK's bare boolean filter, which
// the library used for solids before.
//
// Inputs: two overlapping UV spheres of the same tessellation, the first of radius 1 at the
// origin, the second of radius 0.8 at (0.6, 0.1, 0.05), so that no two vertices or faces line up.
// Sizes: 200 slices x 126 stacks (2 * 200 * 125 = 50,000 triangles each) and an odd 101 x 63
// (12,524 triangles each). Everything runs on one thread.
//
// - cgal/<operation>: CGAL's corefine_and_compute_union, _intersection or _difference on two
//   surface meshes built from the spheres' triangles outside the timed part (corefinement splits
//   its inputs, so each iteration gets fresh copies, also made outside it): the comparison point.
// - perform/<operation>: Boolean::perform on the two meshes, which computes exactly: the
//   conversion of both meshes, the checks that they bound solids (closed, manifold, no
//   self-intersection, facing out), the one corefinement that gives the result and the boolean
//   its volume check needs, the result's mesh with its ids and UVs, and the result's checks
//   (closed, finite, volumes).
// - command: a BooleanCmd difference on the same (already triangulated) meshes executed through a
//   CommandManager: triangulation of both operands, Boolean::perform, assignment to the target and
//   the command's copy of the result; the command is built (its copy of the target taken) before
//   the timed part.
// - filter: a new vtkBooleanOperationPolyDataFilter difference on the two spheres converted to poly
//   data once, outside the timed part, with reorientation and a tolerance of 1e-6.
//
// After the run a table gives each benchmark's best time per iteration and the ratios perform /
// cgal per operation (at most 2), command / perform for the difference, and filter / perform.
// The benchmarks run in interleaved repetitions, and the table takes the best repetition.

#include "FacetryBoolean.h"
#include "FacetryBooleanCmd.h"
#include "FacetryCommand.h"
#include "FacetryMesh.h"
#include "FacetryMeshConverter.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>

#include <vtkBooleanOperationPolyDataFilter.h>
#include <vtkLogger.h>
#include <vtkNew.h>
#include <vtkOutputWindow.h>
#include <vtkPolyData.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <array>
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

const char *const OperationNames[] = {"union", "intersection", "difference"};

using BenchSupport::Clock;
using BenchSupport::secondsSince;

using CgalPoint = CGAL::Exact_predicates_inexact_constructions_kernel::Point_3;
using CgalMesh = CGAL::Surface_mesh<CgalPoint>;

CgalMesh cgalMeshOf(const Mesh &mesh)
{
    CgalMesh out;
    std::vector<CgalMesh::Vertex_index> vertices;
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        const Vec3 p = mesh.vertex(v);
        vertices.push_back(out.add_vertex(CgalPoint(p[0], p[1], p[2])));
    }
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> corners = mesh.face(f);
        out.add_face(vertices[std::size_t(corners.v(0).idx())],
            vertices[std::size_t(corners.v(1).idx())], vertices[std::size_t(corners.v(2).idx())]);
    }
    return out;
}

void cgal(benchmark::State &state, Size size, int operation)
{
    const CgalMesh first = cgalMeshOf(firstSphere(size).reference());
    const CgalMesh second = cgalMeshOf(secondSphere(size).reference());
    for (auto _ : state) {
        CgalMesh a = first;
        CgalMesh b = second;
        CgalMesh out;
        const Clock::time_point start = Clock::now();
        namespace PMP = CGAL::Polygon_mesh_processing;
        const bool done = operation == Boolean::Union ? PMP::corefine_and_compute_union(a, b, out)
            : operation == Boolean::Intersection      ? PMP::corefine_and_compute_intersection(a, b, out)
                                                      : PMP::corefine_and_compute_difference(a, b, out);
        BenchSupport::setIterationTime(state, secondsSince(start));
        if (!done || out.number_of_faces() == 0)
            state.SkipWithError("CGAL gave no result");
    }
}

void perform(benchmark::State &state, Size size, int operation)
{
    const SharedPointer<Mesh> first = firstSphere(size);
    const SharedPointer<Mesh> second = secondSphere(size);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Boolean boolean(first, second);
        boolean.setOperation(Boolean::Operation(operation));
        boolean.setTolerance(Tolerance);
        boolean.setReorient(true);
        const SharedPointer<Mesh> result = boolean.perform();
        BenchSupport::setIterationTime(state, secondsSince(start));
        if (!result || boolean.method() != Boolean::Method::Exact)
            state.SkipWithError("the boolean gave no exact result");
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
        BenchSupport::setIterationTime(state, secondsSince(start));
        if (!boolean->hasResult())
            state.SkipWithError("the command gave no result");
    }
}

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
        BenchSupport::setIterationTime(state, secondsSince(start));
        if (boolean->GetOutput(0)->GetNumberOfCells() == 0)
            state.SkipWithError("the filter gave no cells");
    }
}

// Collects the best time per iteration by benchmark name, then prints the ratios.
class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printRatios() const
    {
        std::printf("\n%-18s %-13s %10s %12s %14s\n", "size", "operation", "cgal ms", "perform ms",
            "perform/cgal");
        for (const Size &size : Sizes) {
            const std::string name = sizeName(size);
            for (const char *operation : OperationNames) {
                const std::string cgalCase = std::string("cgal/") + operation + "/" + name;
                const std::string performCase = std::string("perform/") + operation + "/" + name;
                if (printFailed(name + " " + operation, {performCase, cgalCase}, "",
                        BenchSupport::RatioSpacing::None))
                    continue;
                const auto bare = best.find(cgalCase);
                const auto library = best.find(performCase);
                if (bare == best.end() || library == best.end())
                    continue;
                std::printf("%-18s %-13s %10.1f %12.1f %14.3f\n", name.c_str(), operation,
                    bare->second * 1e3, library->second * 1e3, library->second / bare->second);
            }
        }
        std::printf("\n%-18s %12s %12s %12s %16s %16s\n", "size", "perform ms", "command ms",
            "filter ms", "command/perform", "filter/perform");
        for (const Size &size : Sizes) {
            const std::string name = sizeName(size);
            if (printFailed(name,
                    {"perform/difference/" + name, "command/" + name, "filter/" + name}, "",
                    BenchSupport::RatioSpacing::None))
                continue;
            const auto library = best.find("perform/difference/" + name);
            const auto undoable = best.find("command/" + name);
            const auto bare = best.find("filter/" + name);
            if (library == best.end() || undoable == best.end() || bare == best.end())
                continue;
            std::printf("%-18s %12.1f %12.1f %12.1f %16.3f %16.3f\n", name.c_str(),
                library->second * 1e3, undoable->second * 1e3, bare->second * 1e3,
                undoable->second / library->second, bare->second / library->second);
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
        for (int operation = 0; operation < 3; ++operation) {
            const std::string suffix = std::string(OperationNames[operation]) + "/" + name;
            BenchSupport::registerTimed(("cgal/" + suffix).c_str(),
                [size, operation](benchmark::State &state) { cgal(state, size, operation); });
            BenchSupport::registerTimed(("perform/" + suffix).c_str(),
                [size, operation](benchmark::State &state) { perform(state, size, operation); });
        }
        BenchSupport::registerTimed(("command/" + name).c_str(),
            [size](benchmark::State &state) { command(state, size); });
        // The filter takes seconds on the larger spheres: one iteration a repetition.
        BenchSupport::registerTimed(("filter/" + name).c_str(),
            [size](benchmark::State &state) { filter(state, size); }, 1);
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return reporter.finish();
}
