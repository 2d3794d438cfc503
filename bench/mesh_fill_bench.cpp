// Hole filling: the time one hole of the filler's corner limit takes to fill, and the fill
// command's undo and redo against the plain work of a copy of the filled mesh.
//
// Holes: the inner border of a flat ring of quads around the origin, `corners` quads round and
// `rings` quads deep, each ring wider than the one inside it by the quads' width, so the quads
// stay nearly square and the patch is refined to about the width of the border's edges.
//
// - fill: MeshHoleFiller::fillHoles on the inner hole alone, with fairing as the mesh editor's
//   fill step asks for it, on a ring built anew outside the timed part. Sizes: the corner limit
//   (MeshHoleFiller::maxHoleCorners, which this measures) and an odd size of about half of it.
// - undoRedo: a FillHolesCmd (hole list form, fairing on) executed once through a
//   CommandManager on a hole of the limit's size; each iteration undoes and redoes it.
// - copyMesh: a copy of the filled mesh (every vertex, edge and face, as an undo that kept the
//   whole mesh would restore it), the comparison point; undo and redo should stay within twice of
//   it.
//
// After the run a table gives the best time per iteration of the fills, and the ratio
// undoRedo / copyMesh. The benchmarks run in interleaved repetitions, and the table takes
// the best repetition.

#include "FacetryCommand.h"
#include "FacetryMesh.h"
#include "FacetryMeshHoleFiller.h"
#include "FacetrySubdivisionCommands.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

const int commandRings = 200;

// The flat ring; vertex ring * corners + i at angle i / corners of a full turn.
SharedPointer<Mesh> makeRing(int corners, int rings)
{
    SharedPointer<Mesh> mesh(new Mesh);
    const float step = 1.0f + 6.2831853f / float(corners);
    float radius = 1.0f;
    for (int ring = 0; ring <= rings; ++ring) {
        for (int i = 0; i < corners; ++i) {
            const float angle = 6.2831853f * float(i) / float(corners);
            mesh->addVertex(Vec3(radius * std::cos(angle), radius * std::sin(angle), 0.0f));
        }
        radius *= step;
    }
    for (int ring = 0; ring < rings; ++ring) {
        for (int i = 0; i < corners; ++i) {
            const int a = ring * corners + i;
            const int b = ring * corners + (i + 1) % corners;
            mesh->addFace({VertexHandle(a), VertexHandle(b), VertexHandle(b + corners),
                VertexHandle(a + corners)});
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// The ring's inner hole: the loop whose first edge joins two vertices of the first ring.
std::vector<MeshHoleFiller::Hole> innerHole(const SharedPointer<Mesh> &mesh, int corners)
{
    std::vector<MeshHoleFiller::Hole> holes;
    MeshHoleFiller(mesh).findHoles(holes, nullptr);
    for (const MeshHoleFiller::Hole &hole : holes) {
        const Edge edge = mesh->edge(hole.edges().front());
        if (edge.v1().idx() < corners && edge.v2().idx() < corners)
            return {hole};
    }
    return {};
}

using BenchSupport::Clock;
using BenchSupport::secondsSince;

void fill(benchmark::State &state, int corners)
{
    for (auto _ : state) {
        SharedPointer<Mesh> mesh = makeRing(corners, 20);
        const std::vector<MeshHoleFiller::Hole> holes = innerHole(mesh, corners);
        const int faces = mesh->faceCount();
        const Clock::time_point start = Clock::now();
        {
            MeshHoleFiller filler(mesh);
            filler.fillHoles(holes, true, nullptr);
        }
        BenchSupport::setIterationTime(state, secondsSince(start));
        state.counters["patchFaces"] = double(mesh->faceCount() - faces);
    }
}

// A ring with its inner hole filled through the command, and the manager that holds it.
struct FilledRing
{
    SharedPointer<Mesh> mesh;
    CommandManager manager {100};
};

// Built once, on first use.
FilledRing &filledRing()
{
    static FilledRing ring;
    if (!ring.mesh) {
        const int corners = MeshHoleFiller::maxHoleCorners;
        ring.mesh = makeRing(corners, commandRings);
        ring.manager.execute(SharedPointer<Command>(new FillHolesCmd(
                                 ring.mesh, innerHole(ring.mesh, corners), true, "Fill Hole(s)")),
            nullptr);
    }
    return ring;
}

void undoRedo(benchmark::State &state)
{
    FilledRing &ring = filledRing();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ring.manager.undo(nullptr);
        ring.manager.redo(nullptr);
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
    state.counters["faces"] = double(ring.mesh->faceCount());
}

void copyMesh(benchmark::State &state)
{
    FilledRing &ring = filledRing();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            Mesh copy(ring.mesh.reference());
            benchmark::DoNotOptimize(copy.faceCount());
        }
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

// Collects the best time per iteration by benchmark name, then prints the table.
class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printTable(const std::vector<int> &sizes) const
    {
        std::printf("\n%-24s %12s\n", "hole", "fill s");
        for (int corners : sizes) {
            const std::string fillCase = "fill/corners:" + std::to_string(corners);
            if (printFailed("corners:" + std::to_string(corners), {fillCase}, "",
                    BenchSupport::RatioSpacing::None))
                continue;
            const auto found = best.find(fillCase);
            if (found != best.end())
                std::printf("%-24s %12.3f\n", ("corners:" + std::to_string(corners)).c_str(),
                    found->second);
        }
        const auto command = best.find("undoRedo");
        const auto garbage = best.find("copyMesh");
        if (!printFailed("undoRedo / copyMesh", {"undoRedo", "copyMesh"}, "goal: at most 2")
            && command != best.end() && garbage != best.end()) {
            // Meets it (0.96 to 0.99 in three runs; perf, Release): the undo takes about two
            // thirds and the redo one third. The patch (about a third of the mesh's elements) sits
            // at the ends of the kernel's arrays, so the undo (MeshRecords::AppendedPatch) checks
            // that in passes over the patch's elements in index order, copies their links and
            // property values out and cuts the arrays, and the redo grows them and copies them
            // back: about two thirds of the bytes copyMesh copies, plus the undo's scan of every
            // status word for deleted elements (about 5 %). Before, undo and redo took the patch
            // out and put it back face by face (about 26).
            std::printf("\n%-24s %14s %14s %24s\n", "command hole", "undoRedo ms",
                "copyMesh ms", "ratio (goal: at most 2)");
            std::printf("%-24s %14.3f %14.3f %24.3f\n",
                ("corners:" + std::to_string(MeshHoleFiller::maxHoleCorners)).c_str(),
                command->second * 1e3, garbage->second * 1e3, command->second / garbage->second);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 3);

    const std::vector<int> sizes
        = {MeshHoleFiller::maxHoleCorners, MeshHoleFiller::maxHoleCorners / 2 + 1};
    for (int corners : sizes) {
        BenchSupport::registerTimed(("fill/corners:" + std::to_string(corners)).c_str(),
            [corners](benchmark::State &state) { fill(state, corners); }, 1);
    }
    BenchSupport::registerTimed("undoRedo", undoRedo);
    BenchSupport::registerTimed("copyMesh", copyMesh);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable(sizes);
    benchmark::Shutdown();
    return reporter.finish();
}
