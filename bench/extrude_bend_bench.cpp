// One preview step of the extrude face tool with 10,000 selected faces (a 100 x 100 block) of a
// 200,704-face sheet, against one MeshExtrudeCmd made, executed and undone on the same faces of
// the same sheet; and one preview step of the bend tool on a 201,601-vertex sheet, against a deep
// copy of that sheet handed to the node with TriangleMesh::setMesh. A preview step is one accepted
// parameter change. Milliseconds and the ratios are printed after the run; the goals are at most
// 1.5 for the extrusion and at most 2 for the bend.

#include "bench_support.h"
#include "mesh_editor_bench_support.h"

#include "lton_bend_tool.h"
#include "lton_extrudeface_tool.h"

#include "lton_drawershareddata.h"

#include "ltu_params_container.h"

#include "FacetryExtrusionCommands.h"
#include "FacetryMesh.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;
using Shared = LTOVNodes::MeshEditorDrawer::MeshEditorShared;

const int SheetQuads = 448; // 200,704 faces, 201,601 vertices
const int BlockQuads = 100; // 10,000 selected faces

const Facetry::Mesh &flatSheet()
{
    static const MeshPtr mesh
        = MeshEditorBench::makeSheet(SheetQuads, MeshEditorBench::SheetPlane::XY);
    return *mesh;
}

// Upright (in y = 0), so that it has depth along z for the bend.
const Facetry::Mesh &uprightSheet()
{
    static const MeshPtr mesh
        = MeshEditorBench::makeSheet(SheetQuads, MeshEditorBench::SheetPlane::XZ);
    return *mesh;
}

// The faces of the block in the sheet's middle, in index order.
QList<int> blockFaces()
{
    QList<int> faces;
    const int first = (SheetQuads - BlockQuads) / 2;
    for (int j = first; j < first + BlockQuads; ++j) {
        for (int i = first; i < first + BlockQuads; ++i)
            faces.append(j * SheetQuads + i);
    }
    return faces;
}

// Times the parameter change that toggles between two values, after one untimed first preview;
// the tool starts from faces selected in the face mode.
template<typename ToolT>
void previewSteps(benchmark::State &state, const Facetry::Mesh &mesh, const QList<int> &faces,
    const char *parameter, float a, float b)
{
    MeshEditorBench::ToolScene<ToolT> s(mesh, [&faces](LTOVNodes::NodeMeshEditor &node) {
        Shared *shared = LTOVNodes::DrawerSingleton::instance().getSharedData<Shared>(&node).data();
        shared->selection.mode = 3;
        shared->selection.faces = faces;
    });
    MeshEditorBench::timePreviewSteps(
        state, s, [parameter, a, b](VAZevir::IParameterContainer &params, int turn) {
            params.setFloatParam(QLatin1String(parameter), turn ? b : a, 0);
        });
}

void extrudeStep(benchmark::State &state)
{
    previewSteps<LTOVNodes::ExtrudeFaceTool>(
        state, flatSheet(), blockFaces(), "extrusion", 0.5f, 1.0f);
}

void extrudeReference(benchmark::State &state)
{
    MeshPtr mesh(new Facetry::Mesh(flatSheet()));
    std::vector<Facetry::FaceHandle> faces;
    for (int face : blockFaces())
        faces.emplace_back(face);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        Facetry::MeshExtrudeCmd command(mesh, faces, 1.0f, 0.0f, "Polygonal Extrusion");
        command.execute(nullptr);
        command.undo(nullptr);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        // The undo re-creates the faces at the end; the next run extrudes the same region again.
        faces.clear();
        mesh->getSelectedFaces(faces, false);
        faces.erase(faces.begin(), faces.end() - BlockQuads * BlockQuads);
    }
}

void bendStep(benchmark::State &state)
{
    previewSteps<LTOVNodes::BendTool>(state, uprightSheet(), {}, "bendAngle", 45.0f, 90.0f);
}

void bendReference(benchmark::State &state)
{
    MeshEditorBench::EditorScene scene(MeshPtr(new Facetry::Mesh(uprightSheet())));
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        scene.node->setMesh(MeshPtr(new Facetry::Mesh(uprightSheet())));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    MeshEditorBench::registerTypes();
    flatSheet();
    uprightSheet();
    BenchSupport::registerTimed(
        {{"extrudeStep", extrudeStep, 6}, {"extrudeReference", extrudeReference, 6},
            {"bendStep", bendStep, 6}, {"bendReference", bendReference, 6}});
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // Met (1.19 to 1.25; perf, Release): 95 % of the step is the MeshExtrudeCmd made, executed
    // and the one before undone on the tool's manager, the comparison's own work; the selection
    // marks, the shared state and the redraw of showPreviewStep take about 4 %.
    reporter.printRatio("extrude face preview step / extrusion command execute and undo",
        "extrudeStep", "extrudeReference", "goal <= 1.5", BenchSupport::RatioSpacing::None);
    // Met (1.66 to 1.93 in six quiet runs; 1.88 to 2.14 in the same runs before the normals'
    // passes took balanced ranges and the points' maps were split over the workers). The step
    // used to spend 53 % in the MeshBoundingBox passes it made over all 201,601 vertices (four per
    // step) and 12 % in six whole-mesh transforms (4.7 to 5.0 then); the kept mesh's boxes and its
    // vertices in world units about the world box centre are now made once per kept mesh and
    // transform, and the shape is rebuilt once (by setMesh; a second update hashed every position
    // to find it unchanged). Of its 6.2 to 6.8 ms now, about 1.1 go to the bent mesh's normals (the
    // copy kept the unbent ones), 0.4 to the two boxes over all points, 0.4 to the points' maps and
    // their writing into the copy, and most of the rest to the deep copy of the kept mesh and
    // setMesh, the comparison's own work.
    reporter.printRatio("bend preview step / deep copy and setMesh", "bendStep", "bendReference",
        "goal <= 2.0", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
