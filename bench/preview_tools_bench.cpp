// One preview step of the interactive shell, mirror and extrude edge tools on a 100k-face sheet,
// each against two copies of the sheet plus one rebuild of the traced shape over the step's
// result; and the subdivision switch of a 10k-quad sheet (2 levels) against the bare subdivider.
// A preview step is one accepted parameter change: the previous preview undone, the command made
// and run, the shape rebuilt. The shell and extrude edge steps set values no step before had; the
// shell takes over the previous shell for any new thickness, which is what every change of its
// parameters does. The mirror step turns the flip over, a change that its re-run of the previous
// reflection (taken when only the offset changes) does not cover, so each step mirrors the sheet
// afresh. Milliseconds and the ratios are printed after the run; the goals are
// at most 1 for the preview steps and at most 1.1 for the switch.

#include "bench_support.h"
#include "mesh_editor_bench_support.h"

#include "lton_extender.h"
#include "lton_mirror_tool.h"
#include "lton_shell_tool.h"
#include "lton_subdivision_modifier.h"

#include "lton_drawershareddata.h"

#include "ltu_params_container.h"

#include "FacetryCCMeshSubdivider.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <cstdio>
#include <memory>

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;
using Shared = LTOVNodes::MeshEditorDrawer::MeshEditorShared;

const int SheetQuads = 316; // 99,856 faces
const int SubdivisionQuads = 100;

// The sheet centred on the origin, so that the mirror plane at a small offset cuts it.
const Facetry::Mesh &sheet()
{
    static const MeshPtr mesh = [] {
        MeshPtr m = MeshEditorBench::makeSheet(SheetQuads, MeshEditorBench::SheetPlane::XY);
        const float half = float(SheetQuads) / 2.0f;
        for (int v = 0; v < m->vertexCount(); ++v)
            m->setVertex(Facetry::VertexHandle(v), m->vertex(v) - Facetry::Vec3(half, half, 0.0f));
        m->updateNormals(true, true);
        return m;
    }();
    return *mesh;
}

// A running tool over a copy of the sheet, with the container its row hands out; with
// selectBorder, the tool starts from every border edge selected in the edge mode.
template<typename ToolT>
struct ToolScene : MeshEditorBench::ToolScene<ToolT>
{
    explicit ToolScene(bool selectBorder = false)
        : MeshEditorBench::ToolScene<ToolT>(
            sheet(), [selectBorder](LTOVNodes::NodeMeshEditor &node) {
                if (!selectBorder)
                    return;
                Shared *shared
                    = LTOVNodes::DrawerSingleton::instance().getSharedData<Shared>(&node).data();
                shared->selection.mode = 2;
                const Facetry::Mesh &mesh = *node.mesh();
                const Facetry::MeshKernel &k = mesh.getMeshData().data();
                for (int e = 0; e < mesh.edgeCount(); ++e) {
                    if (k.is_boundary(OpenMesh::EdgeHandle(e)))
                        shared->selection.edges.append(e);
                }
            })
    { }
};

// Times the parameter changes to values not set before, after one untimed first preview.
template<typename ToolT, typename SetT>
void previewSteps(benchmark::State &state, bool selectBorder, SetT set)
{
    ToolScene<ToolT> s(selectBorder);
    MeshEditorBench::timeParameterChanges(state, s, set);
}

// A value of step's own between 0.25 and 0.75.
float stepValue(int step)
{
    return 0.25f + 0.5f * float(step % 97) / 97.0f + 1e-4f * float(step / 97);
}

void shellStep(benchmark::State &state)
{
    previewSteps<LTOVNodes::ShellTool>(state, false, [](VAZevir::IParameterContainer &p, int k) {
        p.setFloatParam(QStringLiteral("extrusion"), stepValue(k), 0);
    });
}

void mirrorStep(benchmark::State &state)
{
    previewSteps<LTOVNodes::MirrorTool>(state, false, [](VAZevir::IParameterContainer &p, int k) {
        if (k == 0)
            p.setFloatParam(QStringLiteral("offset"), 0.25f, 0);
        p.setIntParam(QStringLiteral("flip"), k % 2, 0);
    });
}

void extendStep(benchmark::State &state)
{
    previewSteps<LTOVNodes::ExtenderTool>(state, true, [](VAZevir::IParameterContainer &p, int k) {
        const float move[3] = {0.0f, 0.0f, 1.0f + stepValue(k)};
        p.setFloatGroupParam(QStringLiteral("move"), move);
    });
}

// Two copies of the sheet and one shape rebuild over the result the tool's step leaves.
template<typename ToolT, typename SetT>
void reference(benchmark::State &state, bool selectBorder, SetT set)
{
    ToolScene<ToolT> s(selectBorder);
    set(*s.params, 0);
    const LTTracer::TriangleMesh *shape = s.scene.node;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        Facetry::Mesh first(sheet());
        Facetry::Mesh second(sheet());
        benchmark::DoNotOptimize(first.faceCount() + second.faceCount());
        s.scene.node->mesh()->markEdited();
        shape->update();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

void shellReference(benchmark::State &state)
{
    reference<LTOVNodes::ShellTool>(state, false, [](VAZevir::IParameterContainer &p, int) {
        p.setFloatParam(QStringLiteral("extrusion"), 0.25f, 0);
    });
}

void mirrorReference(benchmark::State &state)
{
    reference<LTOVNodes::MirrorTool>(state, false, [](VAZevir::IParameterContainer &p, int) {
        p.setFloatParam(QStringLiteral("offset"), 0.25f, 0);
    });
}

void extendReference(benchmark::State &state)
{
    reference<LTOVNodes::ExtenderTool>(state, true, [](VAZevir::IParameterContainer &p, int) {
        const float move[3] = {0.0f, 0.0f, 2.0f};
        p.setFloatGroupParam(QStringLiteral("move"), move);
    });
}

const Facetry::Mesh &smallSheet()
{
    static const MeshPtr mesh
        = MeshEditorBench::makeSheet(SubdivisionQuads, MeshEditorBench::SheetPlane::XY);
    return *mesh;
}

// The switch on of one object, as its undo step's first redo.
void subdivisionSwitch(benchmark::State &state)
{
    for (auto _ : state) {
        MeshEditorBench::EditorScene scene(MeshPtr(new Facetry::Mesh(smallSheet())));
        MeshEditorBench::BenchHost host;
        LTOVNodes::CCSubdivisionModifierUndo command(
            QStringLiteral("Catmull-Clark Subdivision"), {scene.node}, &host, nullptr);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        command.redo();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (scene.node->mesh()->faceCount() != 16 * SubdivisionQuads * SubdivisionQuads)
            state.SkipWithError("the switch did not subdivide twice");
    }
}

void bareSubdivider(benchmark::State &state)
{
    for (auto _ : state) {
        MeshPtr mesh(new Facetry::Mesh(smallSheet()));
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        Facetry::CCMeshSubdivider().subdivide(mesh, 2, nullptr);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    MeshEditorBench::registerTypes();
    sheet();
    smallSheet();
    BenchSupport::registerTimed({{"shellStep", shellStep, 6}, {"shellReference", shellReference, 6},
        {"mirrorStep", mirrorStep, 6}, {"mirrorReference", mirrorReference, 6},
        {"extendStep", extendStep, 6}, {"extendReference", extendReference, 6},
        {"subdivisionSwitch", subdivisionSwitch, 5}, {"bareSubdivider", bareSubdivider, 5}});
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("shell preview step / two copies and shape update", "shellStep",
        "shellReference", "goal <= 1.0", BenchSupport::RatioSpacing::None);
    // Missed (1.7 to 2.1, 6.1 to 6.6 ms, in runs on a machine not quite quiet, against 2.1 to
    // 2.6 and 6.5 to 7.1 ms before the reflection went on in the runs that build the kept half;
    // 2.5 to 2.9 and 8.0 to 8.1 ms before the clip's passes were joined into fewer runs of the
    // workers, 6.8 to 7.0 when the clipped half was built face by face; Release, stages timed):
    // of the step's 6.3 ms building the kept half with its reflection from the clip takes 4.0
    // (their faces' links worked out from their lists and written at once with the reflection's,
    // the corners' coordinates and the ids, FaceBuildRecord::addFaces, 2.9, of which sizing the
    // kernel's arrays for both halves is 1.0, its links array the longest part, on a worker beside
    // the other passes; ordering the faces and gathering their corners 0.8, joining them and
    // writing the vertices 0.3), the clip's passes over the source 0.8, the result's normals 0.75
    // (reflected ones would differ in their last bits), boxes and checks 0.6, the way back to
    // object space 0.3 and the shape rebuild 0.2; undoing the previous preview is a swap. A step
    // runs the workers 14 times (17 before), and about a third of the calling thread's time is
    // their wake-up. The comparison's two copies are array copies: the gap is the passes that
    // build the result.
    reporter.printRatio("mirror preview step / two copies and shape update", "mirrorStep",
        "mirrorReference", "goal <= 1.0", BenchSupport::RatioSpacing::None);
    reporter.printRatio("extrude edge preview step / two copies and shape update", "extendStep",
        "extendReference", "goal <= 1.0", BenchSupport::RatioSpacing::None);
    reporter.printRatio("subdivision switch / bare subdivider", "subdivisionSwitch",
        "bareSubdivider", "goal <= 1.1", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
