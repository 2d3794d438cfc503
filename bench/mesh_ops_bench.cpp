// Face extrusion on a large sheet, against the cost of one normal update of the same sheet by the
// OpenMesh library on one thread (as the extrusion runs), and the extrusion command against the
// bare extrusion.
//
// Sheets: 200 x 200 unit quads with the centre block of 100 x 100 quads extruded, and an odd
// 151 x 151 with a block of 75 x 75 (offset 38). Each extrusion lifts the block by 1 with a bevel
// of 0.1, on a sheet built anew outside the timed part.
//
// - updateNormals: one update_normals of the same sheet as a plain OpenMesh polygon mesh with
//   face, vertex and halfedge normals (the comparison point: the normals our mesh keeps, by the
//   library its kernel stands on, on one thread).
// - extrude: MeshExtrusion::extrude of the block.
// - extrudeCmd: a MeshExtrudeCmd on the block run through a CommandManager by execute, undo and
//   redo; the command is built (its input faces recorded) before the timed part.
//
// After the run a table gives each benchmark's best time per iteration and the two ratios
// (extrude / updateNormals, which should stay at most 5, and extrudeCmd / extrude, at most 3).
// The benchmarks run in interleaved repetitions, and the table takes the best repetition, so that
// drift of the machine's speed hits both sides of a ratio alike.

#include "FacetryCommand.h"
#include "FacetryExtrusionCommands.h"
#include "FacetryMesh.h"
#include "FacetryMeshExtrusion.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

struct Size
{
    int sheet;
    int block;
};

const Size Sizes[] = {{200, 100}, {151, 75}};

std::string sizeName(const Size &size)
{
    return "sheet:" + std::to_string(size.sheet) + "/block:" + std::to_string(size.block);
}

// A flat sheet of size x size unit quads with computed normals, built element by element as a
// mesh read from a file is (its arrays grow as they do then).
SharedPointer<Mesh> makeSheet(int size)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int y = 0; y <= size; ++y) {
        for (int x = 0; x <= size; ++x)
            mesh->addVertex(Vec3(float(x), float(y), 0.0f));
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int v = (size + 1) * y + x;
            mesh->addFace({VertexHandle(v), VertexHandle(v + 1), VertexHandle(v + size + 2),
                VertexHandle(v + size + 1)});
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// The centred block of faces.
std::vector<FaceHandle> blockFaces(const Size &size)
{
    const int offset = (size.sheet - size.block + 1) / 2;
    std::vector<FaceHandle> faces;
    for (int y = offset; y < offset + size.block; ++y) {
        for (int x = offset; x < offset + size.block; ++x)
            faces.push_back(FaceHandle(size.sheet * y + x));
    }
    return faces;
}

using BenchSupport::Clock;
using BenchSupport::secondsSince;

using PlainMesh = OpenMesh::PolyMesh_ArrayKernelT<>;

void updateNormals(benchmark::State &state, Size size)
{
    PlainMesh mesh;
    mesh.request_face_normals();
    mesh.request_vertex_normals();
    mesh.request_halfedge_normals();
    const int side = size.sheet;
    for (int y = 0; y <= side; ++y) {
        for (int x = 0; x <= side; ++x)
            mesh.add_vertex(PlainMesh::Point(float(x), float(y), 0.0f));
    }
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int v = (side + 1) * y + x;
            mesh.add_face(PlainMesh::VertexHandle(v), PlainMesh::VertexHandle(v + 1),
                PlainMesh::VertexHandle(v + side + 2), PlainMesh::VertexHandle(v + side + 1));
        }
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        mesh.update_normals();
        BenchSupport::setIterationTime(state, secondsSince(start));
        benchmark::DoNotOptimize(mesh.normal(PlainMesh::VertexHandle(0))[2]);
    }
}

void extrude(benchmark::State &state, Size size)
{
    const std::vector<FaceHandle> faces = blockFaces(size);
    for (auto _ : state) {
        SharedPointer<Mesh> mesh = makeSheet(size.sheet);
        const Clock::time_point start = Clock::now();
        MeshExtrusion extrusion(mesh);
        extrusion.extrude(faces, 1.0f, 0.1f);
        BenchSupport::setIterationTime(state, secondsSince(start));
        benchmark::DoNotOptimize(mesh->faceCount());
    }
}

void extrudeCmd(benchmark::State &state, Size size)
{
    const std::vector<FaceHandle> faces = blockFaces(size);
    for (auto _ : state) {
        SharedPointer<Mesh> mesh = makeSheet(size.sheet);
        CommandManager manager(100);
        const SharedPointer<Command> command(
            new MeshExtrudeCmd(mesh, faces, 1.0f, 0.1f, "Polygonal Extrusion"));
        const Clock::time_point start = Clock::now();
        manager.execute(command, nullptr);
        manager.undo(nullptr);
        manager.redo(nullptr);
        BenchSupport::setIterationTime(state, secondsSince(start));
        benchmark::DoNotOptimize(mesh->faceCount());
    }
}

// Collects the best time per iteration by benchmark name, then prints the ratios.
class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printRatios() const
    {
        std::printf("\n%-24s %14s %12s %14s %16s %16s\n", "size", "normals ms", "extrude ms",
            "command ms", "extrude/normals", "command/extrude");
        for (const Size &size : Sizes) {
            const std::string name = sizeName(size);
            if (printFailed(name,
                    {"updateNormals/" + name, "extrude/" + name, "extrudeCmd/" + name}, "",
                    BenchSupport::RatioSpacing::None))
                continue;
            const auto normals = best.find("updateNormals/" + name);
            const auto bare = best.find("extrude/" + name);
            const auto command = best.find("extrudeCmd/" + name);
            if (normals == best.end() || bare == best.end() || command == best.end())
                continue;
            std::printf("%-24s %14.3f %12.3f %14.3f %16.3f %16.3f\n", name.c_str(),
                normals->second * 1e3, bare->second * 1e3, command->second * 1e3,
                bare->second / normals->second, command->second / bare->second);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);

    for (const Size &size : Sizes) {
        const std::string name = sizeName(size);
        BenchSupport::registerTimed(("updateNormals/" + name).c_str(),
            [size](benchmark::State &state) { updateNormals(state, size); });
        BenchSupport::registerTimed(
            ("extrude/" + name).c_str(), [size](benchmark::State &state) { extrude(state, size); });
        BenchSupport::registerTimed(("extrudeCmd/" + name).c_str(),
            [size](benchmark::State &state) { extrudeCmd(state, size); });
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return reporter.finish();
}
