// Lofting of polyline networks, stage by stage: what marking the network on the base mesh costs
// against the work around it.
//
// Input: networks of F = 4, 16 and 64 quad faces, the square grids of 2 x 2, 4 x 4 and 8 x 8 unit
// cells over a dome, every cell side cut into 8 segments; the curves are the grid lines and every
// grid node is a corner; the table gives the control points and the base mesh vertices.
//
// - skin/<F>: the faces skinned into a new empty mesh.
// - mark/<F>: the network marked on a copy of the skinned mesh (control points, corners, network
//   edges and creases, found by exact position).
// - fair/<F>: fairing of a copy of the marked base mesh.
// - subdivide/<F>: two levels of the modified subdivision on a copy of the faired mesh.
//
// The table after the run gives the best times and mark / (skin + fair + subdivide), which should
// stay at or below 0.25 at every size. The benchmarks run in interleaved repetitions, and the table
// takes the best repetition.
//
// The network builder over the same kind of grid, each cell side a polyline of its own:
//
// - previews/64: the builder's face previews of the 8 x 8 grid (each face indexed, walked, lofted
//   with two levels on its own and given normals).
// - lofts/64: the 64 one-face lofts that the previews run, of networks made beforehand, each
//   given its normals as a preview is.
// - network/1000: the builder's indexed network of a 22 x 22 grid cut to its first 1,000
//   polylines (472 faces), printed for reference.
//
// previews / lofts should stay at or below 1.1: the builder adds little to the lofting it runs.
//
// The lofted object node over the 4 x 4 grid of the builder (16 faces), two levels:
//
// - createMesh/16: the node's "Create Mesh" (the tool with its parameters, its command's lofting
//   object over the builder's network, the lofted mesh given to the node with its face tree).
// - constructCCSurface/16: LoftingObject::constructCCSurface of the same network, made
//   beforehand.
//
// createMesh / constructCCSurface should stay at or below 1.1: the node adds little to the
// lofting it stands on.

#include "lton_createobjecttool.h"
#include "lton_lofter.h"

#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "ltu_params_container.h"

#include "FacetryLofting.h"
#include "FacetryLoftingImpl.h"
#include "FacetryLoftingObject.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryPolylineNetwork.h"
#include "FacetryPolylineNetworkBuilder.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QUndoCommand>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Facetry;

namespace {

constexpr int segments = 8;
constexpr unsigned levels = 2;

// Dome height over the grid of n x n unit cells.
float domeHeight(double x, double y, int n)
{
    return float(0.5 * n * std::sin(M_PI * x / n) * std::sin(M_PI * y / n));
}

// The grid network of n x n cells (see the top of the file), faces counterclockwise from +z.
PolylineNetwork gridNetwork(int n)
{
    const int width = n * segments;
    std::map<std::pair<int, int>, int> indexOf;
    std::vector<Vec3> points;
    for (int b = 0; b <= width; ++b) {
        for (int a = 0; a <= width; ++a) {
            if (a % segments != 0 && b % segments != 0)
                continue;
            const double x = double(a) / segments;
            const double y = double(b) / segments;
            indexOf[{a, b}] = int(points.size());
            points.emplace_back(float(x), float(y), domeHeight(x, y, n));
        }
    }
    PolylineNetwork::IndexLists polylines;
    for (int k = 0; k <= n; ++k) {
        std::vector<int> line;
        for (int a = 0; a <= width; ++a)
            line.push_back(indexOf.at({a, k * segments}));
        polylines.push_back(line);
    }
    for (int k = 0; k <= n; ++k) {
        std::vector<int> line;
        for (int b = 0; b <= width; ++b)
            line.push_back(indexOf.at({k * segments, b}));
        polylines.push_back(line);
    }
    PolylineNetwork::CornerVertexMap corners;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i)
            corners[indexOf.at({i * segments, j * segments})] = {j, n + 1 + i};
    }
    PolylineNetwork::IndexLists faces;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a0 = i * segments, a1 = a0 + segments;
            const int b0 = j * segments, b1 = b0 + segments;
            std::vector<int> face;
            for (int a = a0; a < a1; ++a)
                face.push_back(indexOf.at({a, b0}));
            for (int b = b0; b < b1; ++b)
                face.push_back(indexOf.at({a1, b}));
            for (int a = a1; a > a0; --a)
                face.push_back(indexOf.at({a, b1}));
            for (int b = b1; b > b0; --b)
                face.push_back(indexOf.at({a0, b}));
            faces.push_back(face);
        }
    }
    // The boundary is a crease.
    PolylineNetwork::SharpEdgeMap sharp;
    for (int p = 0; p < int(polylines.size()); ++p)
        sharp[p] = (p == 0 || p == n || p == n + 1 || p == 2 * n + 1) ? 1 : 0;
    return PolylineNetwork(points, corners, polylines, faces, {}, sharp);
}

// Each network with its mesh after every stage, made once.
struct Input
{
    PolylineNetwork network;
    SharedPointer<Mesh> skinned;
    SharedPointer<Mesh> marked;
    SharedPointer<Mesh> faired;
    std::size_t controlPoints = 0;
    std::size_t baseVertices = 0;
};

Input &input(int faces)
{
    static std::map<int, Input> inputs;
    Input &in = inputs[faces];
    if (!in.skinned) {
        in.network = gridNetwork(int(std::lround(std::sqrt(double(faces)))));
        in.controlPoints = in.network.getControlPoints().size();
        in.skinned = new Mesh;
        Lofting::Impl impl(in.skinned);
        impl.setPolyNets(in.network);
        impl.skinFaces();
        in.marked = new Mesh(in.skinned.reference());
        Lofting::Impl marking(in.marked);
        marking.setPolyNets(in.network);
        marking.markNetwork();
        in.faired = new Mesh(in.marked.reference());
        Fairing().fairMesh(in.faired);
        in.baseVertices = in.skinned->getMeshData().data().n_vertices();
    }
    return in;
}

// The builder of the n x n grid: every cell side a polyline of `segments` segments, horizontal
// sides first (row by row), then vertical ones; each cell a face, listed bottom, right, top,
// left. Only the first `maxPolylines` polylines are kept, and the faces over them.
SharedPointer<PolylineNetworkBuilder> gridBuilder(int n, int maxPolylines)
{
    std::vector<PolylineT<Vec3>> polylines;
    auto side = [&](int i, int j, int di, int dj) {
        PolylineT<Vec3> line;
        for (int s = 0; s <= segments; ++s) {
            const double x = i + double(di * s) / segments;
            const double y = j + double(dj * s) / segments;
            line.pushBack(Vec3(float(x), float(y), domeHeight(x, y, n)));
        }
        polylines.push_back(line);
    };
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i < n; ++i)
            side(i, j, 1, 0);
    }
    const int vertical = int(polylines.size());
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i <= n; ++i)
            side(i, j, 0, 1);
    }
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const std::vector<int> face = {j * n + i, vertical + j * (n + 1) + i + 1,
                (j + 1) * n + i, vertical + j * (n + 1) + i};
            if (*std::max_element(face.begin(), face.end()) < maxPolylines)
                faces.push_back(face);
        }
    }
    if (int(polylines.size()) > maxPolylines)
        polylines.resize(std::size_t(maxPolylines));
    return new PolylineNetworkBuilder(polylines, std::vector<int>(polylines.size(), 0), faces);
}

// The builder of the 8 x 8 grid and, made once, each face's own network as the previews loft it.
struct BuilderInput
{
    SharedPointer<PolylineNetworkBuilder> builder;
    std::vector<PolylineNetwork> faceNetworks;
};

BuilderInput &builderInput()
{
    static BuilderInput in;
    if (!in.builder) {
        in.builder = gridBuilder(8, 1 << 30);
        const std::vector<PolylineT<Vec3>> polylines = in.builder->controlPolylines();
        for (const std::vector<int> &face : in.builder->faces()) {
            std::vector<PolylineT<Vec3>> own;
            std::vector<int> local;
            for (int polyline : face) {
                local.push_back(int(own.size()));
                own.push_back(polylines[std::size_t(polyline)]);
            }
            SharedPointer<PolylineNetworkBuilder> single(
                new PolylineNetworkBuilder(own, std::vector<int>(own.size(), 0), {local}));
            in.faceNetworks.push_back(single->getPolylineNetwork());
        }
    }
    return in;
}

SharedPointer<PolylineNetworkBuilder> &largeBuilder()
{
    static SharedPointer<PolylineNetworkBuilder> builder = gridBuilder(22, 1000);
    return builder;
}

// The host as a script is for a tool: commands run at once and are gone, no progress dialog.
class RunningHost : public LTOVNodes::IToolCallback
{
public:
    int showDialog(const LTOVNodes::ToolDialog &) override { return -1; }
    int hideDialog(int) override { return -1; }
    VAZevir::StatusObserver *getProgressDialog(const QString &) override { return nullptr; }
    void notifyChange(QUndoCommand *command) override
    {
        std::unique_ptr<QUndoCommand> owned(command);
        if (owned)
            owned->redo();
    }
    void redrawScene() override { }
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *) override { }
    QList<QBuffer *> &copyBuffers() override { return buffers; }
    void setCopyBuffers(const QList<QBuffer *> &) override { }

    QList<QBuffer *> buffers;
};

// A scene whose one object holds a lofter over the 4 x 4 grid's lines and faces, rebuilt once;
// the "Create Mesh" parameters asking for two levels; the same network for the bare lofting.
struct NodeInput
{
    NodeInput()
        : root(nullptr, nullptr)
    {
        const SharedPointer<PolylineNetworkBuilder> builder = gridBuilder(4, 1 << 30);
        object = root.addSubGraph(-1);
        lofter = new LTOVNodes::NodeLofter(0);
        object->addNode(lofter, -1);
        lofter->polylines = builder->controlPolylines();
        lofter->faces = builder->faces();
        lofter->rebuildNet();
        network = lofter->networkBuilder->getPolylineNetwork();
        LTOVNodes::CreateObjectTool::generateParams(&params, nullptr);
        params.setIntParam(QStringLiteral("iterationNum"), int(levels));
    }

    LTOVNodes::OVNodeGraph root;
    LTOVNodes::OVNodeGraph *object = nullptr;
    LTOVNodes::NodeLofter *lofter = nullptr;
    VAZevir::ParameterContainer params {QStringLiteral("createobject"), QString()};
    PolylineNetwork network;
};

NodeInput &nodeInput()
{
    static NodeInput in;
    return in;
}

using BenchSupport::Clock;
using BenchSupport::secondsSince;

void skin(benchmark::State &state, int faces)
{
    Input &in = input(faces);
    for (auto _ : state) {
        SharedPointer<Mesh> mesh(new Mesh);
        Lofting::Impl impl(mesh);
        impl.setPolyNets(in.network);
        const Clock::time_point start = Clock::now();
        impl.skinFaces();
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

void mark(benchmark::State &state, int faces)
{
    Input &in = input(faces);
    for (auto _ : state) {
        SharedPointer<Mesh> mesh(new Mesh(in.skinned.reference()));
        Lofting::Impl impl(mesh);
        impl.setPolyNets(in.network);
        const Clock::time_point start = Clock::now();
        impl.markNetwork();
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

void fair(benchmark::State &state, int faces)
{
    Input &in = input(faces);
    for (auto _ : state) {
        SharedPointer<Mesh> mesh(new Mesh(in.marked.reference()));
        const Clock::time_point start = Clock::now();
        Fairing().fairMesh(mesh);
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

void subdivide(benchmark::State &state, int faces)
{
    Input &in = input(faces);
    for (auto _ : state) {
        SharedPointer<Mesh> mesh(new Mesh(in.faired.reference()));
        const Clock::time_point start = Clock::now();
        ModifiedCCSubdivision().subdivide(mesh, levels, nullptr);
        BenchSupport::setIterationTime(state, secondsSince(start));
        state.counters["faces"] = double(mesh->faceCount());
    }
}

void previews(benchmark::State &state)
{
    BuilderInput &in = builderInput();
    for (auto _ : state) {
        const std::vector<SharedPointer<Mesh>> meshes = in.builder->generateTopologicalFaces();
        benchmark::DoNotOptimize(meshes.data());
    }
}

void lofts(benchmark::State &state)
{
    BuilderInput &in = builderInput();
    for (auto _ : state) {
        // Kept until all are made, as the previews are.
        std::vector<SharedPointer<Mesh>> meshes;
        meshes.reserve(in.faceNetworks.size());
        for (const PolylineNetwork &network : in.faceNetworks) {
            SharedPointer<Mesh> mesh(new Mesh);
            Lofting(mesh).constructCCSurface(network, levels, false, nullptr);
            mesh->updateNormals(true, true);
            meshes.push_back(mesh);
        }
        benchmark::DoNotOptimize(meshes.data());
    }
}

void network(benchmark::State &state)
{
    const SharedPointer<PolylineNetworkBuilder> &builder = largeBuilder();
    for (auto _ : state) {
        const PolylineNetwork result = builder->getPolylineNetwork();
        benchmark::DoNotOptimize(&result);
    }
}

void createMesh(benchmark::State &state)
{
    NodeInput &in = nodeInput();
    RunningHost host;
    for (auto _ : state) {
        std::unique_ptr<LTOVNodes::ITool> tool(
            LTOVNodes::CreateObjectTool::create({in.object}, nullptr, &host, &in.params));
        benchmark::DoNotOptimize(tool.get());
    }
    state.counters["faces"] = double(in.lofter->mesh()->faceCount());
}

void constructCCSurface(benchmark::State &state)
{
    NodeInput &in = nodeInput();
    for (auto _ : state) {
        SharedPointer<LoftingObject> object(new LoftingObject());
        object->setControlPolylineNetwork(in.network);
        object->setSubdivInterCount(levels);
        object->constructCCSurface(nullptr);
        benchmark::DoNotOptimize(object->loftedMesh().ptr());
    }
}

class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printTable(const std::vector<int> &sizes) const
    {
        std::printf("\n%-4s %8s %8s %9s %9s %9s %9s %13s\n", "F", "points", "vertices", "skin ms",
            "mark ms", "fair ms", "subdiv ms", "mark/others");
        for (int faces : sizes) {
            const std::string suffix = "/" + std::to_string(faces);
            if (printFailed(std::to_string(faces),
                    {"skin" + suffix, "mark" + suffix, "fair" + suffix, "subdivide" + suffix}, "",
                    BenchSupport::RatioSpacing::None))
                continue;
            const auto s = best.find("skin" + suffix);
            const auto m = best.find("mark" + suffix);
            const auto f = best.find("fair" + suffix);
            const auto d = best.find("subdivide" + suffix);
            if (s == best.end() || m == best.end() || f == best.end() || d == best.end())
                continue;
            const Input &in = input(faces);
            std::printf("%-4d %8zu %8zu %9.3f %9.3f %9.3f %9.3f %13.3f\n", faces, in.controlPoints,
                in.baseVertices, s->second * 1e3, m->second * 1e3, f->second * 1e3, d->second * 1e3,
                m->second / (s->second + f->second + d->second));
        }
        // Met on a quiet machine (0.98 to 0.99). It read about 1.2 when it was profiled (perf,
        // Release), with the same profile on both sides: the previews spent 86.4 % in
        // Lofting::Impl::loftSurface (79 % ModifiedCCSubdivision, 42 % OpenMesh add_face), the
        // lofts 85.7 %; every function's share agreed within two points, and the builder's own
        // indexing and walking of the faces stayed under 1 %. That gap was no step of its own but
        // the same lofting running slower inside the builder.
        const auto p = best.find("previews/64");
        const auto l = best.find("lofts/64");
        if (!printFailed("previews / lofts", {"previews/64", "lofts/64"}, "")
            && p != best.end() && l != best.end()) {
            std::printf(
                "\n%-12s %12s %12s %15s\n", "faces", "previews ms", "lofts ms", "previews/lofts");
            std::printf("%-12zu %12.3f %12.3f %15.3f\n", builderInput().faceNetworks.size(),
                p->second * 1e3, l->second * 1e3, p->second / l->second);
        }
        const auto c = best.find("createMesh/16");
        const auto o = best.find("constructCCSurface/16");
        if (!printFailed("createMesh / constructCCSurface",
                {"createMesh/16", "constructCCSurface/16"}, "")
            && c != best.end() && o != best.end()) {
            std::printf("\n%-12s %15s %22s %26s\n", "faces", "createMesh ms",
                "constructCCSurface ms", "createMesh/constructCCSurface");
            std::printf("%-12d %15.3f %22.3f %26.3f\n", 16, c->second * 1e3, o->second * 1e3,
                c->second / o->second);
        }
        const auto n = best.find("network/1000");
        if (!printFailed("network", {"network/1000"}, "") && n != best.end()) {
            const PolylineNetwork result = largeBuilder()->getPolylineNetwork();
            std::printf("\n%-12s %12s %12s %15s\n", "polylines", "faces", "points", "network ms");
            std::printf("%-12zu %12zu %12zu %15.3f\n", result.getIndexedPolylines().size(),
                result.getIndexedFaces().size(), result.getControlPoints().size(), n->second * 1e3);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    const std::vector<int> sizes = {4, 16, 64};
    const std::vector<std::pair<const char *, void (*)(benchmark::State &, int)>> stages
        = {{"skin", skin}, {"mark", mark}, {"fair", fair}, {"subdivide", subdivide}};
    for (int faces : sizes) {
        for (const auto &stage : stages) {
            const auto run = stage.second;
            BenchSupport::registerTimed(
                (std::string(stage.first) + "/" + std::to_string(faces)).c_str(),
                [run, faces](benchmark::State &state) { run(state, faces); });
        }
    }
    benchmark::RegisterBenchmark("previews/64", previews)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("lofts/64", lofts)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("network/1000", network)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("createMesh/16", createMesh)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("constructCCSurface/16", constructCCSurface)
        ->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable(sizes);
    benchmark::Shutdown();
    return reporter.finish();
}
