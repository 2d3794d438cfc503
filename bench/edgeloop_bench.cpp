// One edge loop cut against the mesh copy and compaction it stands on. A sheet of 200 x 500 quads
// (100,000 faces) and a cut across one of its rows, a ring of 200 faces between two borders: the
// command made (its snapshot copy of the mesh) and run through a command manager, against one
// copy of the mesh followed by the garbage collection after the ring's 200 faces are deleted.
// Milliseconds per step and the ratio are printed after the run; the goal is at most 2.

#include "bench_support.h"
#include "mesh_editor_bench_support.h"

#include "lton_edgeloop.h"

#include "FacetryCommand.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

const int RingFaces = 200;
const int Rows = 500;
// The picked face: the middle of the middle row.
const int PickedFace = (Rows / 2) * RingFaces + RingFaces / 2;

const Facetry::Mesh &sheet()
{
    static const MeshPtr mesh
        = MeshEditorBench::makeSheet(RingFaces, Rows, MeshEditorBench::SheetPlane::XY);
    return *mesh;
}

// The ring runs along the row when the picked face's first side runs along y.
bool changeDirection()
{
    const Facetry::MeshKernel &k = sheet().getMeshData().data();
    const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::FaceHandle(PickedFace));
    return k.point(k.from_vertex_handle(h))[0] != k.point(k.to_vertex_handle(h))[0];
}

void cut(benchmark::State &state)
{
    const bool change = changeDirection();
    for (auto _ : state) {
        MeshPtr mesh(new Facetry::Mesh(sheet()));
        Facetry::CommandManager manager(10);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        auto *command = new LTOVNodes::EdgeLoopCmd(
            mesh, PickedFace, VAZevir::Point(100.5f, 250.5f, 0.0f), change, 0.5f, 1, 0.5f, {});
        manager.execute(Facetry::SharedPointer<Facetry::Command>(command), nullptr);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (mesh->faceCount() != RingFaces * Rows + RingFaces)
            state.SkipWithError("the cut did not cross the row");
    }
}

void copyAndCollect(benchmark::State &state)
{
    for (auto _ : state) {
        MeshPtr mesh(new Facetry::Mesh(sheet()));
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        Facetry::Mesh copy(*mesh);
        benchmark::DoNotOptimize(copy.faceCount());
        for (int i = 0; i < RingFaces; ++i)
            mesh->deleteFace(Facetry::FaceHandle(PickedFace - RingFaces / 2 + i), false);
        mesh->collectGarbage();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    sheet();
    BenchSupport::registerTimed("cut", cut, 5);
    BenchSupport::registerTimed("copyAndCollect", copyAndCollect, 5);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(
        "edge loop cut / mesh copy and garbage collection", "cut", "copyAndCollect", "goal <= 2");
    benchmark::Shutdown();
    return reporter.finish();
}
