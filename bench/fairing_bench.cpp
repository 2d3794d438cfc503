// Fairing of lofted base meshes against the sparse factorisation and solve it stands on, and the
// memory it takes as the mesh grows.
//
// Inputs: marked base meshes as lofting leaves them, square grids of quads over a smooth bumpy
// height field: "1k" of 32 x 32 vertices (1,024) and "5k" of 71 x 71 (5,041). Network curves run
// along every eighth (tenth) row and column and along the borders; their vertices carry
// "network_control", their crossings "network_corner", their edges "network_edge", one row's
// edges "edge_sharpness", and "multi_faces" is true.
//
// - fair/<mesh>: Fairing::fairMesh on a copy of the mesh (the copy outside the timed part).
// - solve/<mesh>: the factorisation and solve of the same Lagrange system alone (assembled once
//   beforehand), the comparison point; fairMesh should stay within 1.5 times of it.
//
// After the run a table gives the best times and the ratios (the benchmarks run in interleaved
// repetitions, and the table takes the best one). Then the peak memory: each mesh, and a "20k" one
// of 142 x 142 vertices (20,164), is faired once in a child process, which reports how far its
// peak resident size rose above where it stood before the call (the peak is reset first). The
// bytes per vertex should stay about the same as the mesh grows; a dense system of 3N + 3C rows,
// given beside them, grows with the square.

#include "FacetryFairing.h"
#include "FacetryFairingImpl.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include "bench_support.h"
#include "memory_bench_support.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Facetry {
struct FairingInternalAccess
{
    using Impl = Fairing::Impl;
};
} // namespace Facetry

using namespace Facetry;
using Impl = FairingInternalAccess::Impl;

namespace {

using BenchSupport::Clock;
using BenchSupport::secondsSince;

struct Size
{
    const char *name;
    int side;
    int spacing;
};

const Size sizes[] = {{"1k", 32, 8}, {"5k", 71, 10}};
const Size memorySizes[] = {{"1k", 32, 8}, {"5k", 71, 10}, {"20k", 142, 10}};

// side x side vertices, vertex (x, y) at index y * side + x.
SharedPointer<Mesh> markedGrid(int side, int spacing)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float u = float(x) / float(side - 1);
            const float v = float(y) / float(side - 1);
            const float height = 0.3f * std::sin(6.0f * u) * std::cos(5.0f * v)
                + 0.02f * float((x * 7 + y * 13) % 5);
            mesh->addVertex(Vec3(float(x), float(y), height * float(side) / 8.0f));
        }
    }
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            const int v = y * side + x;
            mesh->addFace({VertexHandle(v), VertexHandle(v + 1), VertexHandle(v + side + 1),
                VertexHandle(v + side)});
        }
    }
    mesh->updateNormals(true, true);

    MeshKernel &kernel = mesh->getMeshData().data();
    OpenMesh::VPropHandleT<InitializedBool> control, corner;
    OpenMesh::EPropHandleT<InitializedBool> networkEdge, sharp;
    OpenMesh::MPropHandleT<InitializedBool> multiFaces;
    kernel.add_property(control, MeshPropertyName::networkControl);
    kernel.add_property(corner, MeshPropertyName::networkCorner);
    kernel.add_property(networkEdge, MeshPropertyName::networkEdge);
    kernel.add_property(sharp, MeshPropertyName::edgeSharpness);
    kernel.add_property(multiFaces, MeshPropertyName::multiFaces);
    kernel.property(multiFaces).value = true;
    const auto onCurve = [side, spacing](int i) { return i % spacing == 0 || i == side - 1; };
    const int sharpRow = (side / spacing / 2) * spacing;
    for (auto vertex : kernel.vertices()) {
        const int x = vertex.idx() % side;
        const int y = vertex.idx() / side;
        kernel.property(control, vertex).value = onCurve(x) || onCurve(y);
        kernel.property(corner, vertex).value = onCurve(x) && onCurve(y);
    }
    for (auto edge : kernel.edges()) {
        const int a = kernel.from_vertex_handle(kernel.halfedge_handle(edge, 0)).idx();
        const int b = kernel.to_vertex_handle(kernel.halfedge_handle(edge, 0)).idx();
        const bool sameRow = a / side == b / side;
        const bool along = sameRow ? onCurve(a / side) : onCurve(a % side);
        kernel.property(networkEdge, edge).value = along;
        kernel.property(sharp, edge).value = sameRow && a / side == sharpRow;
    }
    return mesh;
}

struct Input
{
    SharedPointer<Mesh> mesh;
    Impl::SparseMatrix system;
    Eigen::VectorXd rightHandSide;
};

Input &input(const Size &size)
{
    static std::map<std::string, Input> inputs;
    Input &in = inputs[size.name];
    if (!in.mesh) {
        in.mesh = markedGrid(size.side, size.spacing);
        SharedPointer<Mesh> copy(new Mesh(in.mesh.reference()));
        Impl impl(copy);
        impl.numberVertices();
        impl.buildSystem(in.system, in.rightHandSide);
    }
    return in;
}

void fair(benchmark::State &state, const Size &size)
{
    Input &in = input(size);
    for (auto _ : state) {
        SharedPointer<Mesh> copy(new Mesh(in.mesh.reference()));
        const Clock::time_point start = Clock::now();
        Fairing().fairMesh(copy);
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
    state.counters["vertices"] = double(in.mesh->vertexCount());
}

void solve(benchmark::State &state, const Size &size)
{
    Input &in = input(size);
    for (auto _ : state) {
        Eigen::VectorXd x;
        const Clock::time_point start = Clock::now();
        const bool solved = Impl::solveLinearEq(in.system, in.rightHandSide, x);
        BenchSupport::setIterationTime(state, secondsSince(start));
        if (!solved)
            state.SkipWithError("the system did not solve");
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["rows"] = double(in.system.rows());
    state.counters["nonzeros"] = double(in.system.nonZeros());
}

// Fairs a copy of the mesh in a child process and returns how many bytes the peak resident size
// rose during the call, -1 when that cannot be measured.
long long peakGrowth(const Size &size)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        close(channel[0]);
        SharedPointer<Mesh> mesh = markedGrid(size.side, size.spacing);
        malloc_trim(0);
        long long growth = -1;
        if (BenchSupport::resetPeak()) {
            const long before = BenchSupport::statusKilobytes("VmRSS");
            Fairing().fairMesh(mesh);
            const long peak = BenchSupport::statusKilobytes("VmHWM");
            if (before >= 0 && peak >= 0)
                growth = 1024LL * (peak - before);
        }
        const ssize_t written = write(channel[1], &growth, sizeof growth);
        _exit(written == sizeof growth ? 0 : 1);
    }
    close(channel[1]);
    long long growth = -1;
    if (read(channel[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return growth;
}

void printMemory()
{
    std::printf("\n%-8s %10s %16s %16s %20s\n", "mesh", "vertices", "peak growth MB",
        "bytes/vertex", "dense system MB");
    for (const Size &size : memorySizes) {
        const long long vertices = 1LL * size.side * size.side;
        int curves = 0;
        for (int i = 0; i < size.side; ++i)
            curves += i % size.spacing == 0 || i == size.side - 1 ? 1 : 0;
        // Vertices on a row or a column curve.
        const long long controls = 2LL * curves * size.side - 1LL * curves * curves;
        const double rows = 3.0 * double(vertices + controls);
        const long long growth = peakGrowth(size);
        if (growth < 0) {
            std::printf("%-8s %10lld %16s %16s %20.1f\n", size.name, vertices, "n/a", "n/a",
                rows * rows * 8.0 / 1048576.0);
            continue;
        }
        std::printf("%-8s %10lld %16.2f %16.0f %20.1f\n", size.name, vertices,
            double(growth) / 1048576.0, double(growth) / double(vertices),
            rows * rows * 8.0 / 1048576.0);
    }
}

class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printTable() const
    {
        std::printf("\n%-8s %12s %12s %14s\n", "mesh", "fair ms", "solve ms", "fair/solve");
        for (const Size &size : sizes) {
            const std::string fairCase = std::string("fair/") + size.name;
            const std::string solveCase = std::string("solve/") + size.name;
            if (printFailed(size.name, {fairCase, solveCase}, "", BenchSupport::RatioSpacing::None))
                continue;
            const auto f = best.find(fairCase);
            const auto s = best.find(solveCase);
            if (f == best.end() || s == best.end())
                continue;
            std::printf("%-8s %12.3f %12.3f %14.3f\n", size.name, f->second * 1e3, s->second * 1e3,
                f->second / s->second);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    for (const Size &size : sizes) {
        BenchSupport::registerTimed((std::string("fair/") + size.name).c_str(),
            [&size](benchmark::State &state) { fair(state, size); });
        BenchSupport::registerTimed((std::string("solve/") + size.name).c_str(),
            [&size](benchmark::State &state) { solve(state, size); });
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    printMemory();
    benchmark::Shutdown();
    return reporter.finish();
}
