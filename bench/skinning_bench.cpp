// Skinning of one network face against the step it stands on.
//
// Input: the square [0, N] x [0, N] in the plane z = 0, bounded by four sides of N unit segments
// each, for N = 64 and N = 256 (a 64 x 64 and a 256 x 256 quad fill).
//
// - skin/<N>: Skinning::evaluate of the four sides into a new empty mesh.
// - build/<N>: the same vertices (in the order skinning makes them) and the same faces added to a
//   new empty mesh directly through the mesh kernel, with the zero normals skinning gives new
//   elements too: the comparison point. Skinning should stay within three times of it at both
//   sizes.
//
// After the run a table gives the best times and the ratios. The benchmarks run in interleaved
// repetitions, and the table takes the best repetition.

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryPolyline.h"
#include "FacetrySkinning.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

std::vector<PolylineT<Vec3>> squareSides(int n)
{
    std::vector<PolylineT<Vec3>> sides(4);
    const float size = float(n);
    for (int i = 0; i <= n; ++i) {
        const float t = float(i);
        sides[0].pushBack(Vec3(t, 0.0f, 0.0f));
        sides[1].pushBack(Vec3(size, t, 0.0f));
        sides[2].pushBack(Vec3(size - t, size, 0.0f));
        sides[3].pushBack(Vec3(0.0f, size - t, 0.0f));
    }
    return sides;
}

struct Input
{
    std::vector<PolylineT<Vec3>> sides;
    // The skinned mesh's positions and corner lists.
    std::vector<OpenMesh::Vec3f> positions;
    std::vector<std::vector<OpenMesh::VertexHandle>> faces;
};

Input &input(int n)
{
    static std::map<int, Input> inputs;
    Input &in = inputs[n];
    if (in.sides.empty()) {
        in.sides = squareSides(n);
        SharedPointer<Mesh> mesh(new Mesh);
        Skinning().evaluate(mesh, in.sides, false);
        const MeshKernel &kernel = mesh->getMeshData().data();
        for (auto v : kernel.vertices())
            in.positions.push_back(kernel.point(v));
        for (auto f : kernel.faces()) {
            std::vector<OpenMesh::VertexHandle> corners;
            for (auto v : kernel.fv_range(f))
                corners.push_back(v);
            in.faces.push_back(corners);
        }
    }
    return in;
}

using BenchSupport::Clock;
using BenchSupport::secondsSince;

void skin(benchmark::State &state, int n)
{
    Input &in = input(n);
    for (auto _ : state) {
        SharedPointer<Mesh> mesh(new Mesh);
        // The sides are handed over by value, as the lofting engine hands over its own.
        std::vector<PolylineT<Vec3>> sides = in.sides;
        const Clock::time_point start = Clock::now();
        Skinning().evaluate(mesh, std::move(sides), false);
        BenchSupport::setIterationTime(state, secondsSince(start));
        state.counters["faces"] = double(mesh->faceCount());
    }
}

void build(benchmark::State &state, int n)
{
    Input &in = input(n);
    for (auto _ : state) {
        SharedPointer<Mesh> mesh(new Mesh);
        const Clock::time_point start = Clock::now();
        MeshKernel &kernel = mesh->getMeshData().data();
        for (const OpenMesh::Vec3f &p : in.positions) {
            const OpenMesh::VertexHandle vertex = kernel.add_vertex(p);
            kernel.set_normal(vertex, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
        }
        for (const std::vector<OpenMesh::VertexHandle> &corners : in.faces) {
            const OpenMesh::FaceHandle face = kernel.add_face(corners);
            kernel.set_normal(face, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
        }
        mesh->markEdited();
        BenchSupport::setIterationTime(state, secondsSince(start));
        state.counters["faces"] = double(mesh->faceCount());
    }
}

class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printTable(const std::vector<int> &sizes) const
    {
        std::printf(
            "\n%-8s %10s %10s %8s %12s\n", "N", "skin ms", "build ms", "faces", "skin/build");
        for (int n : sizes) {
            const std::string skinCase = "skin/" + std::to_string(n);
            const std::string buildCase = "build/" + std::to_string(n);
            if (printFailed(
                    std::to_string(n), {skinCase, buildCase}, "", BenchSupport::RatioSpacing::None))
                continue;
            const auto s = best.find(skinCase);
            const auto b = best.find(buildCase);
            if (s == best.end() || b == best.end())
                continue;
            std::printf("%-8d %10.3f %10.3f %8zu %12.3f\n", n, s->second * 1e3, b->second * 1e3,
                input(n).faces.size(), s->second / b->second);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    const std::vector<int> sizes = {64, 256};
    for (int n : sizes) {
        BenchSupport::registerTimed(
            ("skin/" + std::to_string(n)).c_str(), [n](benchmark::State &state) { skin(state, n); });
        BenchSupport::registerTimed(("build/" + std::to_string(n)).c_str(),
            [n](benchmark::State &state) { build(state, n); });
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable(sizes);
    benchmark::Shutdown();
    return reporter.finish();
}
