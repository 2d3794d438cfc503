// A mesh edit on the scene undo stack against the steps it stands on. The edit sets 100,000
// vertices of a 200,704-face sheet as one composite geometry command (ten parts): pushed (its first
// run), undone and redone through the node's command manager, each run ending with the node's
// refresh. The comparison runs the same composite's execute, undo and redo on a bare command
// manager, each followed by the refresh a direct edit of the node asks for (meshUpdated). The ratio
// is printed after the run; the goal is at most 1.2.
//
// Beside it, a brush selection over the same sheet in the face work mode: one stroke of 97 points
// across the sheet through the work-mode tool (its start, the strokes' steps and its end with the
// selection's undo step on a real stack), against the picking of the same points through the
// element editor alone (a cleared selection, then one addToSelection per point). The goal is at
// most 1.5.
//
// Last, the step a finished element drag pushes: 100,000 vertices of the same sheet, moved as a
// drag moves them, pushed as one move step (its first run puts them back at their stored start
// positions and moves them again through one vertex command each), undone and redone on a real
// stack, against the node refresh each of those three runs ends with. The goal is at most 1.5.

#include "bench_support.h"
#include "mesh_editor_bench_support.h"

#include "lton_drawershareddata.h"
#include "lton_editelementstool.h"
#include "lton_mesh_editor_undo.h"
#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "meshedit.h"
#include "tracertypes.h"

#include "lton_eventdispatcher.h"
#include "lton_tool.h"

#include "FacetryCommand.h"
#include "FacetryMesh.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>
#include <vector>

namespace {

using Facetry::SharedPointer;

const int SheetQuads = 448; // 448 x 448 quads: 200,704 faces, 201,601 vertices
const int EditedVertices = 100000;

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
    void setMeshPtr(const SharedPointer<Facetry::Mesh> &mesh) override { m_mesh = mesh; }

private:
    SharedPointer<Facetry::Mesh> m_mesh;
    int m_first;
    int m_count;
    float m_height;
    std::vector<Facetry::Vec3> m_before;
};

// Every second vertex of the first 200,000 raised, as one composite of ten parts.
SharedPointer<Facetry::Command> raiseVertices(
    const SharedPointer<Facetry::Mesh> &mesh, float height)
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
struct Scene : MeshEditorBench::EditorScene
{
    Scene()
        : EditorScene(MeshEditorBench::makeSheet(SheetQuads, MeshEditorBench::SheetPlane::XY))
    { }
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
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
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
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        manager.clear();
    }
}

using MeshEditorBench::BenchDispatcher;
using MeshEditorBench::BenchHost;

// The stroke: 97 points on the sheet's diagonal band, each a pick ray straight down with the
// host's third point 0.1 across it.
const int StrokePoints = 97;

std::vector<VAZevir::Point> strokePoint(int k)
{
    const float t = (float(k) + 0.5f) / float(StrokePoints);
    const float x = t * float(SheetQuads);
    const float y = 0.25f * float(SheetQuads) + 0.5f * t * float(SheetQuads);
    return {
        VAZevir::Point(x, y, 5.0f), VAZevir::Point(x, y, 4.0f), VAZevir::Point(x + 0.1f, y, 4.0f)};
}

// The program's settings in a folder of their own, as the tool reads one on every event.
struct SettingsFolder
{
    SettingsFolder()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraBench"));
        QCoreApplication::setApplicationName(QStringLiteral("MeshEditStep"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    }
    QTemporaryDir folder;
};

void brushTool(benchmark::State &state)
{
    SettingsFolder settings;
    Scene scene;
    BenchHost host;
    BenchDispatcher dispatcher;
    std::vector<std::vector<VAZevir::Point>> stroke;
    for (int k = 0; k < StrokePoints; ++k)
        stroke.push_back(strokePoint(k));
    const QFlags<LTOVNodes::IEventSubscriber::ViewFlag> flags;
    LTOVNodes::EditFacesTool tool({scene.object}, &dispatcher, &host, nullptr);
    int selected = 0;
    for (auto _ : state) {
        tool.meshEdit->unselect();
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        tool.selectEvent(LTOVNodes::SelectBrushStart, stroke.front().data(), flags);
        for (int k = 1; k < StrokePoints; ++k)
            tool.selectEvent(LTOVNodes::SelectBrushAdd, stroke[std::size_t(k)].data(), flags);
        tool.selectEvent(LTOVNodes::SelectBrushEnd, stroke.back().data(), flags);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        selected = tool.shared.data()->selection.faces.size();
        host.stack.clear();
    }
    state.counters["faces"] = selected;
}

void brushBare(benchmark::State &state)
{
    Scene scene;
    LTTracer::Selection selection;
    selection.mode = 3;
    LTTracer::MeshEdit edit(scene.node, &selection);
    std::vector<VAZevir::Ray> rays;
    float tolerance = 0.0f;
    for (int k = 0; k < StrokePoints; ++k) {
        const std::vector<VAZevir::Point> points = strokePoint(k);
        rays.emplace_back(points[0], points[1]);
        tolerance = VAZevir::Vector(points[1], points[2]).magnitude();
    }
    const VAZevir::Point scales(1.0f, 1.0f, 1.0f);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        edit.unselect();
        for (const VAZevir::Ray &ray : rays)
            edit.addToSelection(ray, tolerance, scales, false);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
    state.counters["faces"] = selection.faces.size();
}

// A drag's end state: every second vertex of the first 200,000 selected, stored where it stood and
// then raised by `height`.
void dragVertices(LTOVNodes::NodeMeshEditor *node, float height)
{
    LTOVNodes::DrawerSharedData<LTOVNodes::MeshEditorDrawer::MeshEditorShared> shared
        = LTOVNodes::DrawerSingleton::instance()
              .getSharedData<LTOVNodes::MeshEditorDrawer::MeshEditorShared>(node);
    LTTracer::Selection &selection = shared.data()->selection;
    Facetry::Mesh &mesh = node->mesh().reference();
    selection.mode = 1;
    selection.vertices.clear();
    selection.positions.clear();
    for (int k = 0; k < EditedVertices; ++k) {
        const int v = 2 * k;
        Facetry::Vec3 p = mesh.vertex(v);
        selection.vertices.push_back(v);
        selection.positions[v] = p;
        p[2] = height;
        mesh.setVertex(Facetry::VertexHandle(v), p);
    }
}

void moveStep(benchmark::State &state)
{
    Scene scene;
    LTOVNodes::DrawerSharedData<LTOVNodes::MeshEditorDrawer::MeshEditorShared> shared
        = LTOVNodes::DrawerSingleton::instance()
              .getSharedData<LTOVNodes::MeshEditorDrawer::MeshEditorShared>(scene.node);
    QUndoStack stack;
    float height = 0.0f;
    for (auto _ : state) {
        height += 1.0f;
        dragVertices(scene.node, height);
        auto *step = new LTOVNodes::MoveVertexUndo(QStringLiteral("Vertices Move"), scene.node,
            scene.node->commandManager, shared.data(), nullptr, nullptr);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        stack.push(step);
        stack.undo();
        stack.redo();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        stack.clear();
        scene.node->commandManager->clear();
    }
}

void moveRefresh(benchmark::State &state)
{
    Scene scene;
    float height = 0.0f;
    for (auto _ : state) {
        height += 1.0f;
        dragVertices(scene.node, height);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        // Each run of the step changes the mesh, so each refresh rebuilds what depends on it.
        for (int run = 0; run < 3; ++run) {
            scene.node->mesh()->markEdited();
            scene.node->meshUpdated();
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    // An iteration takes about a third of a second: a few each, interleaved, keep the run short.
    BenchSupport::registerTimed("sceneEdit", sceneEdit, 3);
    BenchSupport::registerTimed("bareSteps", bareSteps, 3);
    BenchSupport::registerTimed("brushTool", brushTool, 3);
    BenchSupport::registerTimed("brushBare", brushBare, 3);
    BenchSupport::registerTimed("moveStep", moveStep, 3);
    BenchSupport::registerTimed("moveRefresh", moveRefresh, 3);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("mesh edit push, undo and redo / bare steps with refresh", "sceneEdit",
        "bareSteps", "goal <= 1.2");
    reporter.printRatio("brush selection through the tool / picking alone", "brushTool",
        "brushBare", "goal <= 1.5");
    reporter.printRatio("move step push, undo and redo / the three node refreshes they end with",
        "moveStep", "moveRefresh", "goal <= 1.5");
    benchmark::Shutdown();
    return reporter.finish();
}
