// One-shot mesh operations through their tools and commands against the geometry steps they
// stand on, on a 400 x 250 sheet of 100,000 quads. The tools' steps go on a real undo stack; each
// first run works through the node's command manager and refreshes the node (normals, the traced
// shape, the stored selection positions). The ratios are printed after the run with their goals.
// - "Triangulate Face" on 50,000 selected quads (every second one) against the same
//   TriangulateFaceCmd on a bare command manager (goal at most 1.3); beside it, for the record,
//   the bare step followed by the refresh a direct edit of the node asks for (meshUpdated).
// - "Triangulate Mesh" through its tool against TriangulateFaceCmd over every face and
//   UpdateNormalsCmd executed on a bare command manager (goal at most 1.3).
// - The first run of the Catmull-Clark subdivision (one level) and of the global remesh through
//   their undo commands against the bare subdivider and remesher on a copy (goal at most 1.2); the
//   undo and the redo of each entry against two deep copies, one of the mesh before and one of the
//   mesh after (goal at most 1).

#include "bench_support.h"
#include "mesh_editor_bench_support.h"

#include "lton_elementoperationtools.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "lton_drawershareddata.h"

#include "lton_mesh_editor_undo.h"

#include "FacetryCCMeshSubdivider.h"
#include "FacetryCommand.h"
#include "FacetryMesh.h"
#include "FacetryMeshOptimizer.h"
#include "FacetryTriangulateCmd.h"
#include "FacetryWholeMeshCommands.h"

#include "ltu_params_container.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

using Facetry::SharedPointer;

const int SheetColumns = 400;
const int SheetRows = 250; // 100,000 quads, 100,651 vertices

// Every second face: 50,000.
QList<int> selectedFaces()
{
    QList<int> faces;
    faces.reserve(SheetColumns * SheetRows / 2);
    for (int face = 0; face < SheetColumns * SheetRows; face += 2)
        faces.append(face);
    return faces;
}

std::vector<Facetry::FaceHandle> handlesOf(const QList<int> &faces)
{
    std::vector<Facetry::FaceHandle> handles;
    handles.reserve(std::size_t(faces.size()));
    for (int face : faces)
        handles.emplace_back(face);
    return handles;
}

struct Sheet
{
    Sheet()
        : original(
            MeshEditorBench::makeSheet(SheetColumns, SheetRows, MeshEditorBench::SheetPlane::XY))
        , faces(selectedFaces())
    { }
    SharedPointer<Facetry::Mesh> copy() const
    {
        return SharedPointer<Facetry::Mesh>(new Facetry::Mesh(*original));
    }

    SharedPointer<Facetry::Mesh> original;
    QList<int> faces;
};

const Sheet &sheet()
{
    static const Sheet instance;
    return instance;
}

void toolStep(benchmark::State &state)
{
    MeshEditorBench::EditorScene scene(sheet().copy());
    MeshEditorBench::BenchHost host;
    MeshEditorBench::BenchDispatcher dispatcher;
    LTOVNodes::MeshEditorDrawer::MeshEditorShared *shared
        = LTOVNodes::DrawerSingleton::instance()
              .getSharedData<LTOVNodes::MeshEditorDrawer::MeshEditorShared>(scene.node)
              .data();
    int faces = 0;
    for (auto _ : state) {
        host.stack.clear();
        scene.node->commandManager->clear();
        scene.node->setMesh(sheet().copy());
        shared->selection.clear();
        shared->selection.mode = 3;
        shared->selection.faces = sheet().faces;
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        std::unique_ptr<LTOVNodes::ITool> tool(
            LTOVNodes::FaceTriangulateTool::create({scene.object}, &dispatcher, &host, nullptr));
        tool.reset();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        faces = scene.node->mesh()->faceCount();
    }
    state.counters["faces"] = faces;
}

void bareStep(benchmark::State &state)
{
    int faces = 0;
    for (auto _ : state) {
        SharedPointer<Facetry::Mesh> mesh = sheet().copy();
        Facetry::CommandManager manager(100);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        manager.execute(SharedPointer<Facetry::Command>(new Facetry::TriangulateFaceCmd(
                            mesh, handlesOf(sheet().faces), "Triangulate Face")),
            nullptr);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        faces = mesh->faceCount();
    }
    state.counters["faces"] = faces;
}

void bareStepWithRefresh(benchmark::State &state)
{
    MeshEditorBench::EditorScene scene(sheet().copy());
    int faces = 0;
    for (auto _ : state) {
        scene.node->commandManager->clear();
        scene.node->setMesh(sheet().copy());
        Facetry::CommandManager manager(100);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        manager.execute(SharedPointer<Facetry::Command>(new Facetry::TriangulateFaceCmd(
                            scene.node->mesh(), handlesOf(sheet().faces), "Triangulate Face")),
            nullptr);
        scene.node->meshUpdated();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        faces = scene.node->mesh()->faceCount();
    }
    state.counters["faces"] = faces;
}

// Every face of the sheet.
std::vector<Facetry::FaceHandle> allFaces(const Facetry::Mesh &mesh)
{
    std::vector<Facetry::FaceHandle> handles;
    handles.reserve(std::size_t(mesh.faceCount()));
    for (int face = 0; face < mesh.faceCount(); ++face)
        handles.emplace_back(face);
    return handles;
}

void triangulateMeshTool(benchmark::State &state)
{
    MeshEditorBench::EditorScene scene(sheet().copy());
    MeshEditorBench::BenchHost host;
    MeshEditorBench::BenchDispatcher dispatcher;
    int faces = 0;
    for (auto _ : state) {
        host.stack.clear();
        scene.node->commandManager->clear();
        scene.node->setMesh(sheet().copy());
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        std::unique_ptr<LTOVNodes::ITool> tool(
            LTOVNodes::MeshTriangulateTool::create({scene.object}, &dispatcher, &host, nullptr));
        tool.reset();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        faces = scene.node->mesh()->faceCount();
    }
    state.counters["faces"] = faces;
}

void triangulateMeshBare(benchmark::State &state)
{
    int faces = 0;
    for (auto _ : state) {
        SharedPointer<Facetry::Mesh> mesh = sheet().copy();
        Facetry::CommandManager manager(100);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        manager.execute(SharedPointer<Facetry::Command>(new Facetry::TriangulateFaceCmd(
                            mesh, allFaces(*mesh), "Triangulate Face")),
            nullptr);
        manager.execute(SharedPointer<Facetry::Command>(
                            new Facetry::UpdateNormalsCmd(mesh, true, true, "Update Normals")),
            nullptr);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        faces = mesh->faceCount();
    }
    state.counters["faces"] = faces;
}

// The global remesh asks for a quarter of the sheet's vertices.
const int RemeshVertices = 25000;

// For the record: the bare triangulation and normals on the node's mesh followed by the refresh
// a direct edit of the node asks for.
void triangulateMeshBareWithRefresh(benchmark::State &state)
{
    MeshEditorBench::EditorScene scene(sheet().copy());
    int faces = 0;
    for (auto _ : state) {
        scene.node->setMesh(sheet().copy());
        SharedPointer<Facetry::Mesh> mesh = scene.node->mesh();
        Facetry::CommandManager manager(100);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        manager.execute(SharedPointer<Facetry::Command>(new Facetry::TriangulateFaceCmd(
                            mesh, allFaces(*mesh), "Triangulate Face")),
            nullptr);
        manager.execute(SharedPointer<Facetry::Command>(
                            new Facetry::UpdateNormalsCmd(mesh, true, true, "Update Normals")),
            nullptr);
        scene.node->meshUpdated();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        faces = mesh->faceCount();
    }
    state.counters["faces"] = faces;
}

// For the record: the node's refresh alone (normals, face tree, event) over the sheet and over the
// results of the two whole-mesh operations, which every undo and redo of their entries ends with.
void refreshOnly(benchmark::State &state, int which)
{
    SharedPointer<Facetry::Mesh> mesh = sheet().copy();
    if (which == 1) {
        Facetry::CCMeshSubdivider().subdivide(mesh, 1, nullptr);
    } else if (which == 2) {
        Facetry::MeshOptimizer::RemeshingParams params;
        params.numVerts = RemeshVertices;
        Facetry::MeshOptimizer(mesh).remesh(params, nullptr);
    }
    MeshEditorBench::EditorScene scene(mesh);
    for (auto _ : state) {
        // Another edit generation, as after an undo or redo, so that the face tree is rebuilt.
        scene.node->setMesh(SharedPointer<Facetry::Mesh>(new Facetry::Mesh(*mesh)));
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        scene.node->meshUpdated();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
    state.counters["faces"] = mesh->faceCount();
}

// The whole-mesh commands: the first run pushed on the stack, the entry's undo and redo.
enum class WholeMeshPhase { FirstRun, Undo, Redo };

LTOVNodes::MeshEditorCommandUndo *makeWholeMeshCommand(bool subdivide,
    MeshEditorBench::EditorScene &scene, MeshEditorBench::BenchHost &host,
    VAZevir::IParameterContainer *container)
{
    LTOVNodes::MeshEditorDrawer::MeshEditorShared *shared
        = LTOVNodes::DrawerSingleton::instance()
              .getSharedData<LTOVNodes::MeshEditorDrawer::MeshEditorShared>(scene.node)
              .data();
    if (subdivide)
        return new LTOVNodes::CCSubdivisionUndo(QStringLiteral("Catmull-Clark Subdivision"),
            scene.node, scene.node->commandManager, shared, &host, container);
    return new LTOVNodes::GlobalRemeshUndo(QStringLiteral("Global Remesh"), scene.node,
        scene.node->commandManager, shared, &host, container);
}

void wholeMeshCommand(benchmark::State &state, bool subdivide, WholeMeshPhase phase)
{
    MeshEditorBench::EditorScene scene(sheet().copy());
    MeshEditorBench::BenchHost host;
    VAZevir::ParameterContainer container(QStringLiteral("bench"), QString());
    if (subdivide) {
        LTOVNodes::CCSubdivisionTool::generateParams(&container, nullptr);
    } else {
        LTOVNodes::FaceRemeshTool::generateParams(&container, nullptr, false);
        container.setIntParam(QStringLiteral("numVerts"), RemeshVertices);
    }
    int faces = 0;
    for (auto _ : state) {
        if (phase == WholeMeshPhase::FirstRun || host.stack.count() == 0) {
            host.stack.clear();
            scene.node->commandManager->clear();
            scene.node->setMesh(sheet().copy());
        }
        BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        if (phase == WholeMeshPhase::FirstRun || host.stack.count() == 0)
            host.notifyChange(makeWholeMeshCommand(subdivide, scene, host, &container));
        if (phase != WholeMeshPhase::FirstRun) {
            start = BenchSupport::Clock::now();
            host.stack.undo();
            if (phase == WholeMeshPhase::Redo) {
                start = BenchSupport::Clock::now();
                host.stack.redo();
            }
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        faces = scene.node->mesh()->faceCount();
        if (phase == WholeMeshPhase::Undo)
            host.stack.redo();
    }
    state.counters["faces"] = faces;
}

void bareWholeMesh(benchmark::State &state, bool subdivide)
{
    int faces = 0;
    for (auto _ : state) {
        SharedPointer<Facetry::Mesh> mesh = sheet().copy();
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        if (subdivide) {
            Facetry::CCMeshSubdivider().subdivide(mesh, 1, nullptr);
        } else {
            Facetry::MeshOptimizer::RemeshingParams params;
            params.numVerts = RemeshVertices;
            Facetry::MeshOptimizer(mesh).remesh(params, nullptr);
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        faces = mesh->faceCount();
    }
    state.counters["faces"] = faces;
}

// One deep copy of the sheet and one of the operation's result: what a whole-mesh entry's undo
// and redo are held to.
void twoCopies(benchmark::State &state, bool subdivide)
{
    SharedPointer<Facetry::Mesh> result = sheet().copy();
    if (subdivide) {
        Facetry::CCMeshSubdivider().subdivide(result, 1, nullptr);
    } else {
        Facetry::MeshOptimizer::RemeshingParams params;
        params.numVerts = RemeshVertices;
        Facetry::MeshOptimizer(result).remesh(params, nullptr);
    }
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        std::unique_ptr<Facetry::Mesh> before(new Facetry::Mesh(*sheet().original));
        std::unique_ptr<Facetry::Mesh> after(new Facetry::Mesh(*result));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(before->faceCount() + after->faceCount());
    }
    state.counters["faces"] = result->faceCount();
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    using Run = std::function<void(benchmark::State &)>;
    const struct
    {
        const char *name;
        Run run;
        int iterations;
    } runs[] = {
        {"toolStep", toolStep, 3},
        {"bareStep", bareStep, 3},
        {"bareStepWithRefresh", bareStepWithRefresh, 3},
        {"triangulateMeshTool", triangulateMeshTool, 3},
        {"triangulateMeshBare", triangulateMeshBare, 3},
        {"triangulateMeshBareWithRefresh", triangulateMeshBareWithRefresh, 3},
        {"refreshSheet", [](benchmark::State &s) { refreshOnly(s, 0); }, 3},
        {"refreshSubdivided", [](benchmark::State &s) { refreshOnly(s, 1); }, 3},
        {"refreshRemeshed", [](benchmark::State &s) { refreshOnly(s, 2); }, 3},
        {"subdivisionFirstRun",
            [](benchmark::State &s) { wholeMeshCommand(s, true, WholeMeshPhase::FirstRun); }, 2},
        {"subdivisionBare", [](benchmark::State &s) { bareWholeMesh(s, true); }, 2},
        {"subdivisionUndo",
            [](benchmark::State &s) { wholeMeshCommand(s, true, WholeMeshPhase::Undo); }, 3},
        {"subdivisionRedo",
            [](benchmark::State &s) { wholeMeshCommand(s, true, WholeMeshPhase::Redo); }, 3},
        {"subdivisionTwoCopies", [](benchmark::State &s) { twoCopies(s, true); }, 3},
        {"remeshFirstRun",
            [](benchmark::State &s) { wholeMeshCommand(s, false, WholeMeshPhase::FirstRun); }, 1},
        {"remeshBare", [](benchmark::State &s) { bareWholeMesh(s, false); }, 1},
        {"remeshUndo",
            [](benchmark::State &s) { wholeMeshCommand(s, false, WholeMeshPhase::Undo); }, 3},
        {"remeshRedo",
            [](benchmark::State &s) { wholeMeshCommand(s, false, WholeMeshPhase::Redo); }, 3},
        {"remeshTwoCopies", [](benchmark::State &s) { twoCopies(s, false); }, 3},
    };
    for (const auto &entry : runs)
        BenchSupport::registerTimed(entry.name, entry.run, entry.iterations);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(
        "Triangulate Face through its tool / the bare step", "toolStep", "bareStep", "goal <= 1.3");
    reporter.printRatio("Triangulate Face through its tool / the bare step with the node's refresh",
        "toolStep", "bareStepWithRefresh", "");
    reporter.printRatio("Triangulate Mesh through its tool / the bare triangulation and normals",
        "triangulateMeshTool", "triangulateMeshBare", "goal <= 1.3");
    reporter.printRatio(
        "Triangulate Mesh through its tool / the bare steps with the node's refresh",
        "triangulateMeshTool", "triangulateMeshBareWithRefresh", "");
    reporter.printRatio("Catmull-Clark subdivision through its command / the bare subdivider",
        "subdivisionFirstRun", "subdivisionBare", "goal <= 1.2");
    reporter.printRatio("Catmull-Clark subdivision undo / two mesh copies", "subdivisionUndo",
        "subdivisionTwoCopies", "goal <= 1.0");
    reporter.printRatio("Catmull-Clark subdivision redo / two mesh copies", "subdivisionRedo",
        "subdivisionTwoCopies", "goal <= 1.0");
    reporter.printRatio("Global remesh through its command / the bare remesher", "remeshFirstRun",
        "remeshBare", "goal <= 1.2");
    reporter.printRatio(
        "Global remesh undo / two mesh copies", "remeshUndo", "remeshTwoCopies", "goal <= 1.0");
    reporter.printRatio(
        "Global remesh redo / two mesh copies", "remeshRedo", "remeshTwoCopies", "goal <= 1.0");
    benchmark::Shutdown();
    return reporter.finish();
}
