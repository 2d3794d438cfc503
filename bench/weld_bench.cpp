// The whole-mesh weld against the mesh copy and compaction it stands on. Four strips of 111 x 446
// unit quads side by side, each with its own vertices (200,256 vertices, 198,024 quads), whose
// 3 x 447 seam vertices lie on the neighbouring strip's: the weld at the default threshold (0.01)
// made (its snapshot copy of the mesh) and run through a command manager, joining the strips and
// re-creating the 1,338 quads at the seams, against one copy of the mesh followed by the garbage
// collection after those quads and the seam vertices are deleted. Milliseconds per step and the
// ratio are printed after the run; the goal is at most 3.

#include "bench_support.h"

#include "lton_weld_tool.h"

#include "FacetryCommand.h"
#include "FacetryMesh.h"

#include <string>
#include <vector>

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

const int Strips = 4;
const int StripQuads = 111;
const int Rows = 446;
const int StripColumns = StripQuads + 1;
const int SeamFaces = (Strips - 1) * Rows;

// Vertex (i, j) of strip s is s * StripColumns * (Rows + 1) + j * StripColumns + i, at
// (s * StripQuads + i, j).
int vertexIndex(int s, int i, int j)
{
    return s * StripColumns * (Rows + 1) + j * StripColumns + i;
}

MeshPtr makeStrips()
{
    MeshPtr mesh(new Facetry::Mesh);
    for (int s = 0; s < Strips; ++s) {
        for (int j = 0; j <= Rows; ++j) {
            for (int i = 0; i < StripColumns; ++i)
                mesh->addVertex(Facetry::Vec3(float(s * StripQuads + i), float(j), 0.0f));
        }
    }
    for (int s = 0; s < Strips; ++s) {
        for (int j = 0; j < Rows; ++j) {
            for (int i = 0; i < StripQuads; ++i) {
                using V = Facetry::VertexHandle;
                mesh->addFace({V(vertexIndex(s, i, j)), V(vertexIndex(s, i + 1, j)),
                    V(vertexIndex(s, i + 1, j + 1)), V(vertexIndex(s, i, j + 1))});
            }
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

const Facetry::Mesh &strips()
{
    static const MeshPtr mesh = makeStrips();
    return *mesh;
}

void weld(benchmark::State &state)
{
    const int expectedVertices = strips().vertexCount() - (Strips - 1) * (Rows + 1);
    // The edges of one grid of Strips * StripQuads x Rows quads.
    const int columns = Strips * StripQuads;
    const int expectedEdges = columns * (Rows + 1) + (columns + 1) * Rows;
    for (auto _ : state) {
        MeshPtr mesh(new Facetry::Mesh(strips()));
        Facetry::CommandManager manager(10);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        auto *command = new LTOVNodes::MeshWeldCmd(mesh, 0.01f, {}, std::string());
        manager.execute(Facetry::SharedPointer<Facetry::Command>(command), nullptr);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (mesh->vertexCount() != expectedVertices || mesh->edgeCount() != expectedEdges)
            state.SkipWithError("the weld did not join the strips");
    }
}

void copyAndCollect(benchmark::State &state)
{
    for (auto _ : state) {
        MeshPtr mesh(new Facetry::Mesh(strips()));
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        Facetry::Mesh copy(*mesh);
        benchmark::DoNotOptimize(copy.faceCount());
        // The first column of quads of every strip after the first, and its left seam vertices.
        for (int s = 1; s < Strips; ++s) {
            for (int j = 0; j < Rows; ++j)
                mesh->deleteFace(Facetry::FaceHandle((s * Rows + j) * StripQuads), false);
            for (int j = 0; j <= Rows; ++j)
                mesh->deleteVertex(Facetry::VertexHandle(vertexIndex(s, 0, j)), false);
        }
        mesh->collectGarbage();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    strips();
    BenchSupport::registerTimed("weld", weld, 5);
    BenchSupport::registerTimed("copyAndCollect", copyAndCollect, 5);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // About 2.3 (3.8 to 4.1 before the grid search numbered its cells; perf, Release): finding the
    // coincident vertices (weldReplacements, a radix sort of the 200,256 cell numbers and one
    // walk that compares each pair of neighbouring cells once) is 18 % of the samples of the weld
    // run; the snapshot copy (about 20 %), collectGarbage (16 %) and the re-created seam quads
    // (about 8 %, Mesh::addFace) are the like of the comparison's work.
    reporter.printRatio("whole-mesh weld / mesh copy and garbage collection", "weld",
        "copyAndCollect", "goal <= 3, " + std::to_string(SeamFaces) + " seam quads re-created");
    benchmark::Shutdown();
    return reporter.finish();
}
