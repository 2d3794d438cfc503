// A one-shot element operation through its tool against the geometry step it stands on.
// "Triangulate Face" on 50,000 selected quads (every second one) of a 400 x 250 sheet of 100,000
// quads: the row's factory makes the tool, whose step goes on a real undo stack and whose first
// run triangulates through the node's command manager and refreshes the node (normals, the traced
// shape, the stored selection positions). The comparison executes the same TriangulateFaceCmd on
// a bare command manager over a copy of the same sheet. The ratio is printed after the run; the
// goal is at most 1.3. Beside it, for the record, the bare step followed by the refresh a direct
// edit of the node asks for (meshUpdated).

#include "bench_support.h"
#include "mesh_editor_bench_support.h"

#include "lton_elementoperationtools.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "lton_drawershareddata.h"

#include "FacetryCommand.h"
#include "FacetryMesh.h"
#include "FacetryTriangulateCmd.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Facetry::SharedPointer;

const int SheetColumns = 400;
const int SheetRows = 250; // 100,000 quads, 100,651 vertices

// A sheet of columns x rows unit quads in z = 0, normals +z.
SharedPointer<Facetry::Mesh> makeQuadSheet()
{
    SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    for (int j = 0; j <= SheetRows; ++j) {
        for (int i = 0; i <= SheetColumns; ++i)
            mesh->addVertex(Facetry::Vec3(float(i), float(j), 0.0f));
    }
    const int stride = SheetColumns + 1;
    for (int j = 0; j < SheetRows; ++j) {
        for (int i = 0; i < SheetColumns; ++i) {
            const int a = j * stride + i;
            mesh->addFace({Facetry::VertexHandle(a), Facetry::VertexHandle(a + 1),
                Facetry::VertexHandle(a + stride + 1), Facetry::VertexHandle(a + stride)});
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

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
        : original(makeQuadSheet())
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
        state.SetIterationTime(BenchSupport::secondsSince(start));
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
        state.SetIterationTime(BenchSupport::secondsSince(start));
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
        state.SetIterationTime(BenchSupport::secondsSince(start));
        faces = scene.node->mesh()->faceCount();
    }
    state.counters["faces"] = faces;
}

class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printRatio() const
    {
        print("toolStep", "bareStep", "Triangulate Face through its tool / the bare step", 1.3);
        print("toolStep", "bareStepWithRefresh",
            "Triangulate Face through its tool / the bare step with the node's refresh", 0.0);
    }

private:
    void print(const char *measured, const char *base, const char *what, double goal) const
    {
        const auto a = best.find(measured);
        const auto b = best.find(base);
        if (a == best.end() || b == best.end())
            return;
        std::printf("\n%s: %.3f ms / %.3f ms = %.3f", what, a->second * 1e3, b->second * 1e3,
            a->second / b->second);
        if (goal > 0.0)
            std::printf(" (goal <= %.1f)", goal);
        std::printf("\n");
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    const struct
    {
        const char *name;
        void (*run)(benchmark::State &);
    } runs[] = {{"toolStep", toolStep}, {"bareStep", bareStep},
        {"bareStepWithRefresh", bareStepWithRefresh}};
    for (const auto &entry : runs) {
        benchmark::RegisterBenchmark(entry.name, entry.run)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
