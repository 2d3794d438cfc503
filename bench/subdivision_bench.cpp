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
// - command/<mesh>/levels:<n>: a CCSubdivideMeshCmd built and executed on a copy (its one copy
//   of the mesh before, taken when it is built, included, its release not; the result is never
//   copied, as undo and redo exchange it with that copy). The copy is of the input, a sixteenth or
//   less of the output's faces, so the command stays near the subdivision's time; it should stay
//   within 1.3 times of it.
// - evaluate/quads/res:4: LimitSurfaceEvaluator::evaluate at grid resolution 4 on a copy of the
// quad
//   torus: 16 quads of exact limit points per face, the face count of two subdivision levels; it
//   should stay within two times of subdivide/quads/levels:2.
// - modified/<mode>/levels:2: ModifiedCCSubdivision by 2 levels on a copy of the quad torus, in
//   single-patch mode (no "multi_faces") and in multi-face mode with a network: crease lines along
//   every tenth ring of the torus (network edges, control vertices, corners where a ring meets
//   every tenth meridian) and free network corners between them, which go through the corner
//   update. Each should stay within 1.5 times of subdivide/quads/levels:2.
// - point/modified/faces:1000: the exact evaluation of the modified subdivision's private part
//   (Impl::evaluateAtPoint) at 16 parameters on each of 1000 faces of the quad torus, every face
//   regular and its 16 points already kept (warm caches). The comparison point is
//   point/bspline/faces:1000: the bicubic patch alone (Impl::evalBspline) on the same kept points
//   at the same parameters; the evaluation should stay within three times of it.
//
// After the run a table gives the best times and the ratios. The benchmarks run in interleaved
// repetitions, and the table takes the best repetition.

#include "FacetryCCMeshSubdivider.h"
#include "FacetryLimitSurfaceEvaluator.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryModifiedCCSubdivision.h"
#include "FacetryModifiedCCSubdivisionImpl.h"
#include "FacetrySubdivisionCommands.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Facetry {
// Reaches the private part of the modified subdivision, as its tests do.
struct ModifiedCCSubdivisionTestAccess
{
    using Impl = ModifiedCCSubdivision::Impl;
};
} // namespace Facetry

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

using BenchSupport::Clock;
using BenchSupport::secondsSince;

void subdivide(benchmark::State &state, const std::string &name, unsigned int levels)
{
    Input &in = input(name);
    for (auto _ : state) {
        SharedPointer<Mesh> copy(new Mesh(in.mesh.reference()));
        const Clock::time_point start = Clock::now();
        CCMeshSubdivider().subdivide(copy, levels, nullptr);
        BenchSupport::setIterationTime(state, secondsSince(start));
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
        BenchSupport::setIterationTime(state, secondsSince(start));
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
        BenchSupport::setIterationTime(state, secondsSince(start));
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
        BenchSupport::setIterationTime(state, secondsSince(start));
        state.counters["faces"] = double(copy->faceCount());
    }
}

// The quad torus with the marks of a lofted network (see the header).
SharedPointer<Mesh> networkTorus(const SharedPointer<Mesh> &torus)
{
    SharedPointer<Mesh> mesh(new Mesh(torus.reference()));
    MeshKernel &kernel = mesh->getMeshData().data();
    OpenMesh::VPropHandleT<InitializedBool> control, corner;
    OpenMesh::EPropHandleT<InitializedBool> networkEdge, sharp;
    OpenMesh::MPropHandleT<InitializedBool> multiFaces;
    kernel.add_property(control, MeshPropertyName::networkControl);
    kernel.add_property(corner, MeshPropertyName::networkCorner);
    kernel.add_property(networkEdge, MeshPropertyName::networkEdge);
    if (!kernel.get_property_handle(sharp, MeshPropertyName::edgeSharpness))
        kernel.add_property(sharp, MeshPropertyName::edgeSharpness);
    kernel.add_property(multiFaces, MeshPropertyName::multiFaces);
    kernel.property(multiFaces).value = true;
    // Vertex (i, j) of the torus is i * 100 + j.
    const auto ring = [](int vertex) { return vertex / 100; };
    const auto meridian = [](int vertex) { return vertex % 100; };
    for (auto edge : kernel.edges()) {
        const int a = kernel.from_vertex_handle(kernel.halfedge_handle(edge, 0)).idx();
        const int b = kernel.to_vertex_handle(kernel.halfedge_handle(edge, 0)).idx();
        if (ring(a) == ring(b) && ring(a) % 10 == 0) {
            kernel.property(networkEdge, edge).value = true;
            kernel.property(sharp, edge).value = true;
        }
    }
    for (auto vertex : kernel.vertices()) {
        const int i = ring(vertex.idx());
        const int j = meridian(vertex.idx());
        if (i % 10 == 0) {
            kernel.property(control, vertex).value = true;
            kernel.property(corner, vertex).value = j % 10 == 0;
        } else if (i % 10 == 5 && j % 10 == 5) {
            kernel.property(control, vertex).value = true;
            kernel.property(corner, vertex).value = true;
        }
    }
    return mesh;
}

void modified(benchmark::State &state, bool multiFaces, unsigned int levels)
{
    Input &in = input("quads");
    static SharedPointer<Mesh> network;
    if (multiFaces && !network)
        network = networkTorus(in.mesh);
    const SharedPointer<Mesh> source = multiFaces ? network : in.mesh;
    for (auto _ : state) {
        SharedPointer<Mesh> copy(new Mesh(source.reference()));
        const Clock::time_point start = Clock::now();
        ModifiedCCSubdivision().subdivide(copy, levels, nullptr);
        BenchSupport::setIterationTime(state, secondsSince(start));
        state.counters["faces"] = double(copy->faceCount());
    }
}

// Point evaluation on regular faces of the quad torus: the private part bound to the torus, the
// faces (every tenth one), the 16 parameters of a 4 x 4 grid inside the face, and the kept points
// of each face once every face has been evaluated.
struct PointInput
{
    std::unique_ptr<ModifiedCCSubdivisionTestAccess::Impl> work;
    std::vector<int> faces;
    std::vector<std::pair<double, double>> parameters;
    std::vector<const Vec3 *> controls;
};

const int pointFaces = 1000;

PointInput &pointInput()
{
    static PointInput in;
    if (!in.work) {
        in.work.reset(new ModifiedCCSubdivisionTestAccess::Impl(input("quads").mesh));
        in.work->loadArrayMesh();
        for (int i = 0; i < pointFaces; ++i)
            in.faces.push_back(10 * i);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j)
                in.parameters.emplace_back(0.1 + 0.27 * i, 0.05 + 0.3 * j);
        }
        Vec3 position, du, dv;
        for (int face : in.faces) {
            in.work->evaluateAtPoint(face, 0.5, 0.5, position, du, dv);
            in.controls.push_back(in.work->faceControls.at(face).controls.data());
        }
    }
    return in;
}

void pointModified(benchmark::State &state)
{
    PointInput &in = pointInput();
    Vec3 position, du, dv;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int face : in.faces) {
            for (const auto &uv : in.parameters) {
                in.work->evaluateAtPoint(face, uv.first, uv.second, position, du, dv);
                benchmark::DoNotOptimize(position);
                benchmark::DoNotOptimize(du);
                benchmark::DoNotOptimize(dv);
            }
        }
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
    state.counters["points"] = double(in.faces.size() * in.parameters.size());
}

void pointBspline(benchmark::State &state)
{
    PointInput &in = pointInput();
    Vec3 position, du, dv;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const Vec3 *points : in.controls) {
            for (const auto &uv : in.parameters) {
                ModifiedCCSubdivisionTestAccess::Impl::evalBspline(
                    points, uv.first, uv.second, position, du, dv);
                benchmark::DoNotOptimize(position);
                benchmark::DoNotOptimize(du);
                benchmark::DoNotOptimize(dv);
            }
        }
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
    state.counters["points"] = double(in.controls.size() * in.parameters.size());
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
            if (printFailed(key, {"subdivide/" + key, "build/" + key, "command/" + key}, "",
                    BenchSupport::RatioSpacing::None))
                continue;
            const auto s = best.find("subdivide/" + key);
            const auto b = best.find("build/" + key);
            const auto c = best.find("command/" + key);
            if (s == best.end() || b == best.end() || c == best.end())
                continue;
            std::printf("%-20s %14.3f %12.3f %14.3f %12.3f %16.3f\n", key.c_str(), s->second * 1e3,
                b->second * 1e3, s->second / b->second, c->second * 1e3, c->second / s->second);
        }
        const std::string faces = "/faces:" + std::to_string(pointFaces);
        const auto modified = best.find("point/modified" + faces);
        const auto bspline = best.find("point/bspline" + faces);
        if (!printFailed("point evaluation on kept regular faces against the bicubic patch alone",
                {"point/modified" + faces, "point/bspline" + faces}, "")
            && modified != best.end() && bspline != best.end()) {
            std::printf(
                "\npoint evaluation on kept regular faces against the bicubic patch alone:\n");
            std::printf("%-26s %12.3f ms\n%-26s %12.3f ms %10.3f\n",
                ("point/bspline" + faces).c_str(), bspline->second * 1e3,
                ("point/modified" + faces).c_str(), modified->second * 1e3,
                modified->second / bspline->second);
        }
        const auto s = best.find("subdivide/quads/levels:2");
        if (printFailed("against two subdivision levels of the quad torus",
                {"subdivide/quads/levels:2"}, ""))
            return;
        if (s == best.end())
            return;
        std::printf(
            "\nagainst two subdivision levels of the quad torus (%.3f ms):\n", s->second * 1e3);
        for (const char *name :
            {"evaluate/quads/res:4", "modified/single/levels:2", "modified/multi/levels:2"}) {
            const auto other = best.find(name);
            if (printFailed(name, {name}, "", BenchSupport::RatioSpacing::None))
                continue;
            if (other != best.end()) {
                std::printf("%-26s %12.3f ms %10.3f\n", name, other->second * 1e3,
                    other->second / s->second);
            }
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
            BenchSupport::registerTimed(("subdivide/" + key).c_str(),
                [name, levels](benchmark::State &state) { subdivide(state, name, levels); });
            BenchSupport::registerTimed(("build/" + key).c_str(),
                [name, levels](benchmark::State &state) { build(state, name, levels); });
            BenchSupport::registerTimed(("command/" + key).c_str(),
                [name, levels](benchmark::State &state) { command(state, name, levels); });
        }
    }

    BenchSupport::registerTimed(
        "evaluate/quads/res:4", [](benchmark::State &state) { evaluate(state, "quads", 4); });

    for (const bool multiFaces : {false, true}) {
        const std::string name
            = std::string("modified/") + (multiFaces ? "multi" : "single") + "/levels:2";
        BenchSupport::registerTimed(
            name.c_str(), [multiFaces](benchmark::State &state) { modified(state, multiFaces, 2); });
    }

    const std::string faces = "/faces:" + std::to_string(pointFaces);
    BenchSupport::registerTimed(("point/modified" + faces).c_str(), pointModified);
    BenchSupport::registerTimed(("point/bspline" + faces).c_str(), pointBspline);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable(keys);
    benchmark::Shutdown();
    return reporter.finish();
}
