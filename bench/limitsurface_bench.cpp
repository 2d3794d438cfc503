// Exact limit-surface evaluation against the Catmull-Clark subdivision that gives the same number
// of faces.
//
// Inputs: a closed torus of 100 x 100 quads (10,000 faces, every vertex regular), and a cube
// after five subdivision levels (6,144 faces, eight vertices of valence 3 among regular ones).
//
// - evaluate/<mesh>: LimitSurfaceEvaluator::evaluate at resolution 4 on a copy of the input (the
//   copy outside the timed part): every quad becomes 16.
// - subdivide/<mesh>: CCMeshSubdivider::subdivide by two levels on a copy, the comparison point
//   (also 16 faces per quad); the evaluation should stay within two times of it.
//
// After the run a table gives the best times and the ratio. The benchmarks run in interleaved
// repetitions, and the table takes the best repetition.

#include "FacetryCCMeshSubdivider.h"
#include "FacetryLimitSurfaceEvaluator.h"
#include "FacetryMesh.h"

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

SharedPointer<Mesh> makeTorus(int around, int across)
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
        for (int j = 0; j < across; ++j)
            mesh->addFace({vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)});
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// A cube after `levels` subdivision levels (6 * 4^levels quads).
SharedPointer<Mesh> makeCube(unsigned int levels)
{
    SharedPointer<Mesh> mesh(new Mesh);
    const float points[8][3]
        = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto &p : points)
        mesh->addVertex(Vec3(p[0], p[1], p[2]));
    const int sides[6][4]
        = {{0, 3, 2, 1}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}, {4, 5, 6, 7}};
    for (const auto &side : sides)
        mesh->addFace({VertexHandle(side[0]), VertexHandle(side[1]), VertexHandle(side[2]),
            VertexHandle(side[3])});
    CCMeshSubdivider().subdivide(mesh, levels, nullptr);
    mesh->updateNormals(true, true);
    return mesh;
}

SharedPointer<Mesh> &input(const std::string &name)
{
    static std::map<std::string, SharedPointer<Mesh>> inputs;
    SharedPointer<Mesh> &mesh = inputs[name];
    if (!mesh)
        mesh = name == "torus100" ? makeTorus(100, 100) : makeCube(5);
    return mesh;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void evaluate(benchmark::State &state, const std::string &name)
{
    SharedPointer<Mesh> &in = input(name);
    for (auto _ : state) {
        SharedPointer<Mesh> copy(new Mesh(in.reference()));
        const Clock::time_point start = Clock::now();
        LimitSurfaceEvaluator().evaluate(copy, 4, nullptr);
        state.SetIterationTime(secondsSince(start));
        state.counters["faces"] = double(copy->faceCount());
    }
}

void subdivide(benchmark::State &state, const std::string &name)
{
    SharedPointer<Mesh> &in = input(name);
    for (auto _ : state) {
        SharedPointer<Mesh> copy(new Mesh(in.reference()));
        const Clock::time_point start = Clock::now();
        CCMeshSubdivider().subdivide(copy, 2, nullptr);
        state.SetIterationTime(secondsSince(start));
        state.counters["faces"] = double(copy->faceCount());
    }
}

class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printTable(const std::vector<std::string> &keys) const
    {
        std::printf(
            "\n%-12s %14s %14s %16s\n", "input", "evaluate ms", "subdivide ms", "evaluate/subdiv");
        for (const std::string &key : keys) {
            const auto e = best.find("evaluate/" + key);
            const auto s = best.find("subdivide/" + key);
            if (e == best.end() || s == best.end())
                continue;
            std::printf("%-12s %14.3f %14.3f %16.3f\n", key.c_str(), e->second * 1e3,
                s->second * 1e3, e->second / s->second);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 3);

    const std::vector<std::string> keys = {"torus100", "cube5"};
    for (const std::string &key : keys) {
        benchmark::RegisterBenchmark(
            ("evaluate/" + key).c_str(), [key](benchmark::State &state) { evaluate(state, key); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("subdivide/" + key).c_str(), [key](benchmark::State &state) { subdivide(state, key); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable(keys);
    benchmark::Shutdown();
    return 0;
}
