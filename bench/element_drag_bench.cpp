// One step of an element move drag against the shape rebuild it stands on. A sheet of 316 x 316
// quads (199,712 triangles) in the vertex work mode with 10,000 vertices selected: one move-drag
// update through the work-mode tool in a top view with vertex snapping on (the snap query, the
// look-up of the mesh's vertices near the pointer as snap vertices, the move from the stored start
// positions, the corner text and the shape rebuild), against moving the same vertices by hand
// followed by one TriangleMesh::update. Milliseconds per step and the ratio are printed after the
// run; the goal is at most 1.5.

#include "bench_support.h"
#include "mesh_editor_bench_support.h"

#include "lton_editelementstool.h"
#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "meshedit.h"
#include "tracertypes.h"

#include "lton_eventdispatcher.h"
#include "lton_oglcontext.h"
#include "lton_tool.h"

#include "FacetryMesh.h"

#include <QUndoStack>

namespace {

using Facetry::SharedPointer;

const int SheetQuads = 316; // 316 x 316 quads: 199,712 triangles, 100,489 vertices
const int SelectedVertices = 10000;

using MeshEditorBench::BenchDispatcher;
using MeshEditorBench::BenchHost;

// The sheet lies in y = 0, seen from the top view (looking down y).
struct Scene : MeshEditorBench::EditorScene
{
    Scene()
        : EditorScene(MeshEditorBench::makeSheet(SheetQuads, MeshEditorBench::SheetPlane::XZ))
    { }
};

// Move mode in the top view, snapping with vertex snapping on.
BenchDispatcher topViewDispatcher(const LTOVNodes::OglContext *view)
{
    BenchDispatcher dispatcher;
    dispatcher.mode = LTOVNodes::MoveMode;
    dispatcher.snap = LTOVNodes::SnapEnabled | LTOVNodes::SnapToPoints;
    dispatcher.view = view;
    return dispatcher;
}

// The first SelectedVertices vertices selected, with their start positions stored.
void selectVertices(LTTracer::Selection &selection, const Facetry::Mesh &mesh)
{
    selection.clear();
    selection.mode = 1;
    for (int v = 0; v < SelectedVertices; ++v) {
        selection.vertices.append(v);
        selection.positions[v] = mesh.vertex(v);
    }
}

// Alternating steps, so that every step changes the mesh.
VAZevir::Vector stepDelta(int k)
{
    return VAZevir::Vector(0.25f + 0.5f * float(k % 2), 0.0f, 0.5f);
}

void dragStep(benchmark::State &state)
{
    Scene scene;
    BenchHost host;
    LTOVNodes::OglContext view;
    QString info;
    view.viewType = 0;
    view.perspective = false;
    view.objectScale = VAZevir::Point(1.0f, 1.0f, 1.0f);
    view.snapStep[0] = 1.0f;
    view.snapStep[2] = 1.0f;
    view.infoText = &info;
    BenchDispatcher dispatcher = topViewDispatcher(&view);
    LTOVNodes::EditVerticesTool tool({scene.object}, &dispatcher, &host, nullptr);
    selectVertices(tool.shared.data()->selection, *scene.node->mesh());
    tool.moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0.0f, 0.0f, 0.0f));
    int k = 0;
    for (auto _ : state) {
        const VAZevir::Vector delta = stepDelta(k++);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        tool.moveEvent(LTOVNodes::MoveUpdate, delta);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
    state.counters["snap vertices"] = tool.snapVertices.size();
}

void moveAndUpdate(benchmark::State &state)
{
    Scene scene;
    LTTracer::Selection selection;
    selectVertices(selection, *scene.node->mesh());
    SharedPointer<Facetry::Mesh> mesh = scene.node->mesh();
    static_cast<const LTTracer::TriangleMesh *>(scene.node)->update();
    int k = 0;
    for (auto _ : state) {
        const VAZevir::Vector delta = stepDelta(k++);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        for (const int v : qAsConst(selection.vertices)) {
            const Facetry::Vec3 &p = selection.positions[v];
            mesh->setVertex(Facetry::VertexHandle(v),
                Facetry::Vec3(p[0] + delta.x(), p[1] + delta.y(), p[2] + delta.z()));
        }
        static_cast<const LTTracer::TriangleMesh *>(scene.node)->update();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed("dragStep", dragStep, 10);
    BenchSupport::registerTimed("moveAndUpdate", moveAndUpdate, 10);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Met (1.08 to 1.16; perf, Release): 70 % of the step is MeshEdit::move (most of it the look-up
    // of the stored start positions, which the comparison's loop makes too), 23 % the shape rebuild
    // and 3 % the snap look-up, which finds the vertices not dragged in a grid made at the drag's
    // first look-up and reads only the 10,000 dragged ones. It was 4.7 to 4.8 while every update
    // read all 100,489 vertices for snap vertices (46 % of the step) and ran a second
    // TriangleMesh::update after MeshEdit::move's own, which hashed every vertex to find nothing
    // changed (30 %).
    reporter.printRatio(
        "move-drag step / move and shape update", "dragStep", "moveAndUpdate", "goal <= 1.5");
    benchmark::Shutdown();
    return reporter.finish();
}
