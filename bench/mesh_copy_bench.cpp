// The mesh copy of join and paste: copy_mesh of a 100k-face sheet into a 100k-face object against
// one deep copy of the source mesh (goal: at most 2 times), and a whole join of two such objects
// (the undo step's first redo: the copy of B's mesh taken to A's space, the geometry step through
// the command manager, B into the holding graph, the network move and the node's refresh) against
// that copy_mesh alone (goal: at most 1.5 times). For information, the join against copy_mesh
// followed by the refresh every mesh edit ends with (all face, vertex and corner normals
// recomputed, the traced shape rebuilt) over the 200k-face result, and the time of the refresh
// alone: what the join adds to its copy before any bookkeeping.

#include "bench_support.h"
#include "mesh_editor_bench_support.h"

#include "lton_copypaste.h"
#include "lton_join_tool.h"

#include "materialdispatcher.h"

#include "ltn_terminal.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// 317 x 317 quads: 100,489 faces.
constexpr int SheetQuads = 317;

const MeshPtr &sheet()
{
    static const MeshPtr mesh
        = MeshEditorBench::makeSheet(SheetQuads, MeshEditorBench::SheetPlane::XY);
    return mesh;
}

void deepCopy(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        MeshPtr copy(new Facetry::Mesh(*sheet()));
        benchmark::DoNotOptimize(copy.ptr());
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

void copyMesh(benchmark::State &state)
{
    for (auto _ : state) {
        MeshPtr destination(new Facetry::Mesh(*sheet()));
        std::vector<Facetry::VertexDynHandle> vertices;
        std::vector<std::pair<Facetry::FaceDynHandle, int>> faces;
        const auto start = BenchSupport::Clock::now();
        LTOVNodes::copy_mesh(destination, sheet(), vertices, faces, 0, 1);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["faces"] = destination->faceCount();
    }
}

// The refresh that ends every mesh-edit step, over the joined 200k-face mesh: what the join adds
// to its copy_mesh before any bookkeeping.
void refresh(benchmark::State &state)
{
    MeshPtr joined(new Facetry::Mesh(*sheet()));
    std::vector<Facetry::VertexDynHandle> vertices;
    std::vector<std::pair<Facetry::FaceDynHandle, int>> faces;
    LTOVNodes::copy_mesh(joined, sheet(), vertices, faces, 0, 1);
    MeshEditorBench::EditorScene scene(joined);
    const LTTracer::TriangleMesh *shape = scene.node;
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        joined->updateNormals(true, true);
        joined->markEdited();
        shape->update();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
    state.counters["faces"] = joined->faceCount();
}

// The plain work of a join: the copy of the second mesh into the first and the refresh over the
// result, in one timed region.
void copyAndRefresh(benchmark::State &state)
{
    for (auto _ : state) {
        MeshPtr joined(new Facetry::Mesh(*sheet()));
        MeshEditorBench::EditorScene scene(joined);
        const LTTracer::TriangleMesh *shape = scene.node;
        std::vector<Facetry::VertexDynHandle> vertices;
        std::vector<std::pair<Facetry::FaceDynHandle, int>> faces;
        const auto start = BenchSupport::Clock::now();
        LTOVNodes::copy_mesh(joined, sheet(), vertices, faces, 0, 1);
        joined->updateNormals(true, true);
        joined->markEdited();
        shape->update();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["faces"] = joined->faceCount();
    }
}

// A host whose steps run their first redo and are kept until the iteration ends.
using Host = MeshEditorBench::BenchHost;

LTOVNodes::OVNodeGraph *addObject(LTOVNodes::OVNodeGraph &root, float x)
{
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
        object->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
    LTNodes::Node *dispatcher = object->addNode(QStringLiteral("matdispatcher"), -1);
    LTNodes::Node *transform = object->addNode(QStringLiteral("geometry.afftrans"), -1);
    LTNodes::Node *material = object->addNode(QStringLiteral("material.material"), -1);
    editor->setMesh(MeshPtr(new Facetry::Mesh(*sheet())));
    editor->getTerminal(QStringLiteral("out"))
        ->connect(dispatcher->getTerminal(QStringLiteral("geom")));
    dispatcher->getTerminal(QStringLiteral("out"))
        ->connect(transform->getTerminal(QStringLiteral("in")));
    material->getTerminal(QStringLiteral("out"))
        ->connect(dispatcher->getTerminal(QStringLiteral("mat1")));
    const float position[3] = {x, 0.0f, 0.0f};
    transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
    return object;
}

void join(benchmark::State &state)
{
    MeshEditorBench::registerTypes();
    for (auto _ : state) {
        auto host = std::make_unique<Host>();
        auto root = std::make_unique<LTOVNodes::OVNodeGraph>(nullptr, nullptr);
        LTOVNodes::OVNodeGraph *a = addObject(*root, 0.0f);
        LTOVNodes::OVNodeGraph *b = addObject(*root, 400.0f);
        root->updateTransPaths();
        auto *editor = LTOVNodes::MaterialTransfer::firstMeshEditor(a);
        const auto start = BenchSupport::Clock::now();
        host->notifyChange(new LTOVNodes::JoinUndo(
            QStringLiteral("Join"), editor, {a, b}, editor->commandManager, host.get(), 0, 0));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["faces"] = editor->mesh()->faceCount();
        host->stack.clear();
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    sheet();
    BenchSupport::registerTimed("deepCopy", deepCopy);
    BenchSupport::registerTimed("copyMesh", copyMesh, 5);
    BenchSupport::registerTimed("join", join, 3);
    BenchSupport::registerTimed("refresh", refresh, 5);
    BenchSupport::registerTimed("copyAndRefresh", copyAndRefresh, 3);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("copy_mesh of 100k faces / one deep copy of the source", "copyMesh",
        "deepCopy", "goal <= 2.0");
    reporter.printRatio("join of two 100k-face objects / copy_mesh of 100k faces", "join",
        "copyMesh", "goal <= 1.5", BenchSupport::RatioSpacing::None);
    reporter.printRatio("join of two 100k-face objects / copy_mesh and the refresh of the result",
        "join", "copyAndRefresh", "for information", BenchSupport::RatioSpacing::None);
    reporter.printTime("the refresh of the 200k-face result alone", "refresh", "",
        BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
