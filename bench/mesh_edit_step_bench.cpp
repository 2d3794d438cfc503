// A mesh edit on the scene undo stack against the steps it stands on. The edit sets 100,000
// vertices of a 200,704-face sheet as one composite geometry command: pushed (its first run),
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

#include "FacetryAttributeCommands.h"
#include "FacetryCommand.h"
#include "FacetryMesh.h"

#include <QUndoStack>

#include <cstdio>
#include <memory>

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

// Every second vertex raised by height, as one composite.
SharedPointer<Facetry::Command> raiseVertices(const SharedPointer<Facetry::Mesh> &mesh, float height)
{
    SharedPointer<Facetry::CompositeCommand> group(new Facetry::CompositeCommand(""));
    for (int k = 0; k < EditedVertices; ++k) {
        const int index = 2 * k;
        Facetry::Vec3 position = mesh->vertex(index);
        position[2] = height;
        group->add(SharedPointer<Facetry::Command>(
            new Facetry::SetVertexCmd(mesh, Facetry::VertexHandle(index), position, "Raise")));
    }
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
    benchmark::RegisterBenchmark("sceneEdit", sceneEdit)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bareSteps", bareSteps)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
