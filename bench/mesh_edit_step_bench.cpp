// A mesh edit on the scene undo stack against the steps it stands on. The edit sets 100,000
// vertices of a 200,704-face sheet as one composite geometry command (ten parts): pushed (its first run),
// undone and redone through the node's command manager, each run ending with the node's refresh.
// The comparison runs the same composite's execute, undo and redo on a bare command manager, each
// followed by the refresh a direct edit of the node asks for (meshUpdated). The ratio is printed
// after the run; the goal is at most 1.2.

#include "bench_support.h"

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "tracertypes.h"

#include "FacetryCommand.h"
#include "FacetryMesh.h"

#include <QUndoStack>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Facetry::SharedPointer;

const int SheetQuads = 448; // 448 x 448 quads: 200,704 faces, 201,601 vertices
const int EditedVertices = 100000;

SharedPointer<Facetry::Mesh> makeSheet()
{
    SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    const int n = SheetQuads;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i)
            mesh->addVertex(Facetry::Vec3(float(i), float(j), 0.0f));
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            mesh->addFace({Facetry::VertexHandle(a), Facetry::VertexHandle(a + 1),
                Facetry::VertexHandle(a + n + 2), Facetry::VertexHandle(a + n + 1)});
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// Sets vertices of one index range to a height, keeping their former positions for undo. By
// index, so that the step costs what moving the vertices costs: the geometry library's own vertex
// commands find their vertex by id, a search over the mesh that would swamp what is measured.
class RaiseRangeCmd : public Facetry::Command
{
public:
    RaiseRangeCmd(SharedPointer<Facetry::Mesh> mesh, int first, int count, float height)
        : Facetry::Command("Raise")
        , m_mesh(mesh)
        , m_first(first)
        , m_count(count)
        , m_height(height)
    { }

    void execute(VAZevir::StatusObserver *) override
    {
        m_before.resize(std::size_t(m_count));
        for (int k = 0; k < m_count; ++k) {
            const Facetry::VertexHandle vertex(m_first + 2 * k);
            m_before[std::size_t(k)] = m_mesh->vertex(vertex);
            Facetry::Vec3 raised = m_before[std::size_t(k)];
            raised[2] = m_height;
            m_mesh->setVertex(vertex, raised);
        }
    }
    void undo(VAZevir::StatusObserver *) override
    {
        for (int k = 0; k < m_count; ++k)
            m_mesh->setVertex(Facetry::VertexHandle(m_first + 2 * k), m_before[std::size_t(k)]);
    }
    void redo(VAZevir::StatusObserver *observer) override { execute(observer); }
    bool isUndoAble() const override { return true; }
    void setMeshPtr(SharedPointer<Facetry::Mesh> mesh) override { m_mesh = mesh; }

private:
    SharedPointer<Facetry::Mesh> m_mesh;
    int m_first;
    int m_count;
    float m_height;
    std::vector<Facetry::Vec3> m_before;
};

// Every second vertex of the first 200,000 raised, as one composite of ten parts.
SharedPointer<Facetry::Command> raiseVertices(const SharedPointer<Facetry::Mesh> &mesh, float height)
{
    const int parts = 10;
    const int perPart = EditedVertices / parts;
    SharedPointer<Facetry::CompositeCommand> group(new Facetry::CompositeCommand(""));
    for (int part = 0; part < parts; ++part)
        group->add(SharedPointer<Facetry::Command>(
            new RaiseRangeCmd(mesh, 2 * perPart * part, perPart, height)));
    return SharedPointer<Facetry::Command>(group.ptr());
}

class RaiseEdit : public LTOVNodes::MeshEditorCommandUndo
{
public:
    RaiseEdit(LTOVNodes::NodeMeshEditor *node, float height)
        : LTOVNodes::MeshEditorCommandUndo(
            QStringLiteral("Raise"), node, node->commandManager, nullptr, nullptr, true)
        , m_height(height)
    { }

protected:
    void execute(LTOVNodes::NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager,
        LTOVNodes::MeshEditorDrawer::MeshEditorShared *, LTOVNodes::IToolCallback *,
        const QDomElement &) override
    {
        manager->execute(raiseVertices(node->mesh(), m_height), nullptr);
    }

private:
    float m_height;
};

// One object graph holding a mesh editor over the sheet.
struct Scene
{
    Scene()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        object = root.addSubGraph(-1);
        node = new LTOVNodes::NodeMeshEditor(0);
        object->addNode(node, -1);
        node->setMesh(makeSheet());
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object = nullptr;
    LTOVNodes::NodeMeshEditor *node = nullptr;
};

void sceneEdit(benchmark::State &state)
{
    Scene scene;
    QUndoStack stack;
    float height = 0.0f;
    for (auto _ : state) {
        height += 1.0f;
        auto *edit = new RaiseEdit(scene.node, height);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        stack.push(edit);
        stack.undo();
        stack.redo();
        state.SetIterationTime(BenchSupport::secondsSince(start));
        stack.clear();
        scene.node->commandManager->clear();
    }
}

void bareSteps(benchmark::State &state)
{
    Scene scene;
    Facetry::CommandManager manager(100);
    float height = 0.0f;
    for (auto _ : state) {
        height += 1.0f;
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        manager.execute(raiseVertices(scene.node->mesh(), height), nullptr);
        scene.node->meshUpdated();
        manager.undo(nullptr);
        scene.node->meshUpdated();
        manager.redo(nullptr);
        scene.node->meshUpdated();
        state.SetIterationTime(BenchSupport::secondsSince(start));
        manager.clear();
    }
}

class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printRatio() const
    {
        const auto edit = best.find("sceneEdit");
        const auto bare = best.find("bareSteps");
        if (edit == best.end() || bare == best.end())
            return;
        std::printf("\nmesh edit push, undo and redo / bare steps with refresh: %.3f ms / %.3f ms"
                    " = %.3f (goal <= 1.2)\n",
            edit->second * 1e3, bare->second * 1e3, edit->second / bare->second);
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    // An iteration takes about a third of a second: a few each, interleaved, keep the run short.
    benchmark::RegisterBenchmark("sceneEdit", sceneEdit)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bareSteps", bareSteps)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
