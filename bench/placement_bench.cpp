// Embedding one window into a wall: putInside against the difference BooleanCmd it runs.
//
// Input: a wall x -25..25, z 0..10, 0.2 thick (y 0..0.2) whose front (y = 0) is a grid of 100 x 50
// quads (the area "front"), its back one quad and its sides four, so 5,005 quads; triangulated by
// the carve, about 10k triangles. The window is a box 2 wide, 1 tall and 0.5 deep, anchored 3.3 to
// the left of the front's centre and 0.25 up (off the grid lines).
//
// - boolean: a BooleanCmd (difference, no reorientation, tolerance 0.0001) run directly on a fresh
//   copy of the wall and the hole's cutter, as the carve runs it (the copy is made outside the
//   timed part).
// - putInside: the whole embedding on a fresh scene (made outside the timed part): the wall in
//   world space, the area box, the object's points, the carve (the same command), the transfer of
//   materials and areas to the carved mesh, the depth scan and the object's move.
//
// The goal: putInside at most 1.5 times boolean; the ratio is printed after the run.

#include "bench_support.h"
#include "mesh_editor_bench_support.h"
#include "mesheditortestsupport.h"

#include "lton_mesh_utils.h"
#include "lton_mesheditor.h"

#include "lton_nodegraph.h"

#include "FacetryBooleanCmd.h"
#include "FacetryMesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

const int Columns = 100;
const int Rows = 50;

MeshPtr makeWall()
{
    MeshPtr mesh(new Facetry::Mesh);
    // Front grid at y = 0, facing -Y.
    for (int j = 0; j <= Rows; ++j) {
        for (int i = 0; i <= Columns; ++i)
            mesh->addVertex(Facetry::Vec3(-25.0f + 0.5f * i, 0.0f, 0.2f * j));
    }
    auto at = [](int i, int j) { return Facetry::VertexHandle(j * (Columns + 1) + i); };
    for (int j = 0; j < Rows; ++j) {
        for (int i = 0; i < Columns; ++i)
            mesh->addFace({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    }
    // Back corners and the closing faces; the back and the sides share the front's border.
    const Facetry::VertexHandle b0 = mesh->addVertex(Facetry::Vec3(-25, 0.2f, 0));
    const Facetry::VertexHandle b1 = mesh->addVertex(Facetry::Vec3(25, 0.2f, 0));
    const Facetry::VertexHandle b2 = mesh->addVertex(Facetry::Vec3(25, 0.2f, 10));
    const Facetry::VertexHandle b3 = mesh->addVertex(Facetry::Vec3(-25, 0.2f, 10));
    mesh->addFace({b0, b3, b2, b1});
    std::vector<Facetry::VertexHandle> bottom {b0, b1};
    for (int i = Columns; i >= 0; --i)
        bottom.push_back(at(i, 0));
    mesh->addFace(bottom);
    std::vector<Facetry::VertexHandle> top {b2, b3};
    for (int i = 0; i <= Columns; ++i)
        top.push_back(at(i, Rows));
    mesh->addFace(top);
    std::vector<Facetry::VertexHandle> left {b3, b0};
    for (int j = 0; j <= Rows; ++j)
        left.push_back(at(0, j));
    mesh->addFace(left);
    std::vector<Facetry::VertexHandle> right {b1, b2};
    for (int j = Rows; j >= 0; --j)
        right.push_back(at(Columns, j));
    mesh->addFace(right);
    mesh->updateNormals(true, true);
    return mesh;
}

QList<int> frontFaces()
{
    QList<int> faces;
    for (int f = 0; f < Columns * Rows; ++f)
        faces.append(f);
    return faces;
}

// The scene of one embedding: a wall object and a window object, paths computed.
struct Scene
{
    Scene()
        : root(nullptr, nullptr)
    {
        LTOVNodes::OVNodeGraph *wallGraph = root.addSubGraph(-1);
        wall = new LTOVNodes::NodeMeshEditor(0);
        wallGraph->addNode(wall, -1);
        wall->setMesh(makeWall());
        wall->areas().insert(QStringLiteral("front"), frontFaces());
        window = root.addSubGraph(-1);
        auto *frame = new LTOVNodes::NodeMeshEditor(0);
        window->addNode(frame, -1);
        frame->setMesh(MeshEditorTest::makeBox(10, 10, 10, 12, 10.5f, 11));
        root.updateTransPaths();
    }

    LTOVNodes::OVNodeGraph root;
    LTOVNodes::NodeMeshEditor *wall = nullptr;
    LTOVNodes::OVNodeGraph *window = nullptr;
};

// The cutter of the embedding above: anchor (-3.3, 0, 5.25), normal -Y, up +Z, right +X.
MeshPtr makeCutter()
{
    return MeshEditorTest::makeBox(-4.3f, -10.0f, 4.75f, -2.3f, 10.0f, 5.75f);
}

void boolean(benchmark::State &state)
{
    const MeshPtr wall = makeWall();
    for (auto _ : state) {
        MeshPtr target(new Facetry::Mesh(wall.reference()));
        MeshPtr cutter = makeCutter();
        MeshPtr result(new Facetry::Mesh);
        Facetry::SharedPointer<Facetry::BooleanCmd> command(
            new Facetry::BooleanCmd(result, target, cutter, 2, false, 0.0001f));
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        command->execute(nullptr);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(result->faceCount());
        if (!command->hasResult())
            state.SkipWithError("the boolean gave no result");
    }
}

void putInside(benchmark::State &state)
{
    MeshEditorBench::registerTypes();
    for (auto _ : state) {
        auto scene = std::make_unique<Scene>();
        const QList<LTOVNodes::ObjectEmbedData> records {
            LTOVNodes::ObjectEmbedData(scene->window, 0.25f, -3.3f, nullptr, QString())};
        const int before = scene->wall->mesh()->faceCount();
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        LTOVNodes::putInside(records, scene->wall, QStringLiteral("front"));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (scene->wall->mesh()->faceCount() == before)
            state.SkipWithError("the wall was not carved");
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed("boolean", boolean);
    BenchSupport::registerTimed("putInside", putInside);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(
        "window embedding / its difference boolean", "putInside", "boolean", "goal <= 1.5");
    benchmark::Shutdown();
    return reporter.finish();
}
