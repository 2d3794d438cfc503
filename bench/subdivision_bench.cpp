// Catmull-Clark subdivision against the step it stands on, and the subdivision command against
// the bare subdivision.
//
// Inputs: a closed torus of 100 x 100 quads (10,000 faces), and a closed torus of 115 x 116 cells
// where every other cell is split into two triangles (20,010 faces, mixed).
//
// - subdivide/<mesh>/levels:<n>: CCMeshSubdivider::subdivide by n = 1, 2, 3 levels on a copy of the
//   input (the copy outside the timed part).
// - build/<mesh>/levels:<n>: the same output mesh (positions and faces taken from a subdivided
//   copy beforehand) built anew through Mesh::addVertex and Mesh::addFace, the comparison point;
//   the subdivision should stay within three times of it at every level.
// - command/<mesh>/levels:<n>: a CCSubdivideMeshCmd built and executed on a copy (its copies of
//   the mesh before and after included, its release not); it should stay within 1.3 times of the
//   subdivision.
// - evaluate/quads/res:4: LimitSurfaceEvaluator::evaluate at grid resolution 4 on a copy of the
// quad
//   torus: 16 quads of exact limit points per face, the face count of two subdivision levels; it
//   should stay within two times of subdivide/quads/levels:2.
//
// After the run a table gives the best times and the ratios. The benchmarks run in interleaved
// repetitions, and the table takes the best repetition.

#include "FacetryCCMeshSubdivider.h"
#include "FacetryLimitSurfaceEvaluator.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetrySubdivisionCommands.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

// A torus of `around` x `across` cells; with `mixed`, cells with (i + j) even become two
// triangles.
SharedPointer<Mesh> makeTorus(int around, int across, bool mixed)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int i = 0; i < around; ++i) {
        const float u = 6.2831853f * float(i) / float(around);
        for (int j = 0; j < across; ++j) {
            const float v = 6.2831853f * float(j) / float(across);
            const float r = 3.0f + std::cos(v);
            mesh->addVertex(Vec3(r * std::cos(u), r * std::sin(u), std::sin(v)));
        }
    }
    auto vertex = [across, around](int i, int j) {
        return VertexHandle(((i + around) % around) * across + (j + across) % across);
    };
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < across; ++j) {
            const VertexHandle a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1),
                               d = vertex(i, j + 1);
            if (mixed && (i + j) % 2 == 0) {
                mesh->addFace({a, b, c});
                mesh->addFace({a, c, d});
            } else {
                mesh->addFace({a, b, c, d});
            }
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

struct Input
{
    SharedPointer<Mesh> mesh;
    // Per level 1..3: the subdivided mesh's positions and corner lists.
    std::vector<std::vector<Vec3>> positions;
    std::vector<std::vector<std::vector<VertexHandle>>> faces;
};

Input &input(const std::string &name)
{
    static std::map<std::string, Input> inputs;
    Input &in = inputs[name];
    if (!in.mesh) {
        in.mesh = name == "quads" ? makeTorus(100, 100, false) : makeTorus(115, 116, true);
        in.positions.resize(4);
        in.faces.resize(4);
        for (unsigned int levels = 1; levels <= 3; ++levels) {
            SharedPointer<Mesh> copy(new Mesh(in.mesh.reference()));
            CCMeshSubdivider().subdivide(copy, levels, nullptr);
            const MeshKernel &kernel = copy->getMeshData().data();
            for (auto v : kernel.vertices())
                in.positions[levels].push_back(cvt(kernel.point(v)));
            for (auto f : kernel.faces()) {
                std::vector<VertexHandle> corners;
                for (auto v : kernel.fv_range(f))
                    corners.push_back(VertexHandle(v.idx()));
                in.faces[levels].push_back(corners);
            }
        }
    }
    return in;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void subdivide(benchmark::State &state, const std::string &name, unsigned int levels)
{
    Input &in = input(name);
    for (auto _ : state) {
        SharedPointer<Mesh> copy(new Mesh(in.mesh.reference()));
        const Clock::time_point start = Clock::now();
        CCMeshSubdivider().subdivide(copy, levels, nullptr);
        state.SetIterationTime(secondsSince(start));
        state.counters["faces"] = double(copy->faceCount());
    }
}

void build(benchmark::State &state, const std::string &name, unsigned int levels)
{
    Input &in = input(name);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        SharedPointer<Mesh> mesh(new Mesh);
        for (const Vec3 &p : in.positions[levels])
            mesh->addVertex(p);
        for (const std::vector<VertexHandle> &corners : in.faces[levels])
            mesh->addFace(corners);
        state.SetIterationTime(secondsSince(start));
        state.counters["faces"] = double(mesh->faceCount());
    }
}

void command(benchmark::State &state, const std::string &name, unsigned int levels)
{
    Input &in = input(name);
    for (auto _ : state) {
        SharedPointer<Mesh> copy(new Mesh(in.mesh.reference()));
        // The command is built right before it runs, as the mesh editor does; it then stays in
        // the history, so its release is not timed.
        const Clock::time_point start = Clock::now();
        std::unique_ptr<CCSubdivideMeshCmd> cmd(new CCSubdivideMeshCmd(copy, levels, "Subdivide"));
        cmd->execute(nullptr);
        state.SetIterationTime(secondsSince(start));
        cmd.reset();
        state.counters["faces"] = double(copy->faceCount());
    }
}

void evaluate(benchmark::State &state, const std::string &name, unsigned int resolution)
{
    Input &in = input(name);
    for (auto _ : state) {
        SharedPointer<Mesh> copy(new Mesh(in.mesh.reference()));
        const Clock::time_point start = Clock::now();
        LimitSurfaceEvaluator().evaluate(copy, resolution, nullptr);
        state.SetIterationTime(secondsSince(start));
        state.counters["faces"] = double(copy->faceCount());
    }
}

// Collects the best time per iteration by benchmark name, then prints the table.
class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printTable(const std::vector<std::string> &keys) const
    {
        std::printf("\n%-20s %14s %12s %14s %12s %16s\n", "input", "subdivide ms", "build ms",
            "subdiv/build", "command ms", "command/subdiv");
        for (const std::string &key : keys) {
            const auto s = best.find("subdivide/" + key);
            const auto b = best.find("build/" + key);
            const auto c = best.find("command/" + key);
            if (s == best.end() || b == best.end() || c == best.end())
                continue;
            std::printf("%-20s %14.3f %12.3f %14.3f %12.3f %16.3f\n", key.c_str(), s->second * 1e3,
                b->second * 1e3, s->second / b->second, c->second * 1e3, c->second / s->second);
        }
        const auto e = best.find("evaluate/quads/res:4");
        const auto s = best.find("subdivide/quads/levels:2");
        if (e != best.end() && s != best.end()) {
            std::printf("\nlimit evaluation at res 4: %.3f ms, two subdivision levels: %.3f ms, "
                        "ratio %.3f\n",
                e->second * 1e3, s->second * 1e3, e->second / s->second);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 3);

    std::vector<std::string> keys;
    for (const std::string name : {"quads", "mixed"}) {
        for (unsigned int levels = 1; levels <= 3; ++levels) {
            const std::string key = name + "/levels:" + std::to_string(levels);
            keys.push_back(key);
            benchmark::RegisterBenchmark(("subdivide/" + key).c_str(),
                [name, levels](benchmark::State &state) { subdivide(state, name, levels); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("build/" + key).c_str(),
                [name, levels](benchmark::State &state) { build(state, name, levels); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("command/" + key).c_str(),
                [name, levels](benchmark::State &state) { command(state, name, levels); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }

    benchmark::RegisterBenchmark(
        "evaluate/quads/res:4", [](benchmark::State &state) { evaluate(state, "quads", 4); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable(keys);
    benchmark::Shutdown();
    return 0;
}
