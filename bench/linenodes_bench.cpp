// The line-based primitives' own work on large inputs: the lathe's revolution of a profile
// against building the same rings and quads straight through Mesh::addVertex/addFace with one
// normal update (the step it stands on), and the extrusion node's "polylines" element stored and
// loaded against writing and reading the bare geometry blob of the same mesh and polylines. Sizes:
// a 64-point profile at 256 segments and an odd 61 points at 255; 1,000 polylines of 64 points
// and an odd 999 of 61 with the lathe's mesh.

#include "lton_extruder.h"
#include "lton_lathe.h"
#include "lton_modellingtypes.h"

#include "tracertypes.h"

#include "FacetryIOBuffer.h"
#include "FacetryMatrix.h"
#include "FacetryMesh.h"
#include "FacetryPolyline.h"

#include <QDomDocument>
#include <QDomElement>

#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Polyline = Facetry::PolylineT<Facetry::Vec3>;

void registerTypes()
{
    static const bool registered = [] {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return true;
    }();
    (void)registered;
}

// A wavy profile beside the z axis.
Polyline profile(int points)
{
    Polyline result;
    for (int j = 0; j < points; ++j)
        result.pushBack(
            Facetry::Vec3(1.0f + 0.3f * std::sin(0.2f * float(j)), 0.0f, 0.05f * float(j)));
    return result;
}

void BM_LatheRevolution(benchmark::State &state)
{
    registerTypes();
    LTOVNodes::NodeLathe lathe(1);
    lathe.polylines = {profile(int(state.range(0)))};
    lathe.segments = int(state.range(1));
    for (auto _ : state) {
        lathe.updateMesh();
        benchmark::DoNotOptimize(lathe.mesh()->vertexCount());
    }
}

// The same rings (rotated points given) and quads through the mesh alone, with the normals.
void BM_SameMeshDirectly(benchmark::State &state)
{
    const Polyline line = profile(int(state.range(0)));
    const int n = int(line.size());
    const int rings = int(state.range(1));
    std::vector<Facetry::Vec3> points;
    for (int i = 0; i < rings; ++i) {
        const float angle = 6.2831855f * float(i) / float(rings);
        for (int j = 0; j < n; ++j) {
            const Facetry::Vec3 p = line.getPoint(j);
            points.push_back(Facetry::Vec3(p[0] * std::cos(angle), p[0] * std::sin(angle), p[2]));
        }
    }
    for (auto _ : state) {
        Facetry::Mesh mesh;
        std::vector<Facetry::VertexHandle> handles;
        handles.reserve(points.size());
        for (const Facetry::Vec3 &p : points)
            handles.push_back(mesh.addVertex(p));
        for (int k = 1; k <= rings; ++k) {
            const int a = (k - 1) * n;
            const int b = (k % rings) * n;
            for (int j = 0; j + 1 < n; ++j) {
                const Facetry::VertexHandle quad[4]
                    = {handles[std::size_t(a + j)], handles[std::size_t(a + j + 1)],
                        handles[std::size_t(b + j + 1)], handles[std::size_t(b + j)]};
                mesh.addFace(quad, 4);
            }
        }
        mesh.updateNormals(true, true);
        benchmark::DoNotOptimize(mesh.vertexCount());
    }
}

// An extrusion node holding many polylines and the lathe's large mesh.
struct StoredNode
{
    explicit StoredNode(const benchmark::State &state)
        : node(1)
    {
        registerTypes();
        LTOVNodes::NodeLathe lathe(1);
        lathe.polylines = {profile(64)};
        lathe.segments = 256;
        lathe.updateMesh();
        node.setMesh(lathe.mesh());
        for (int i = 0; i < int(state.range(0)); ++i) {
            Polyline polyline = profile(int(state.range(1)));
            for (Facetry::Vec3 &p : polyline.data())
                p[1] = float(i);
            node.polylines.push_back(polyline);
        }
    }

    LTOVNodes::NodeExtruder node;
};

void BM_ElementStore(benchmark::State &state)
{
    StoredNode stored(state);
    for (auto _ : state) {
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("node"));
        stored.node.storeStateSpecific(document, element, false);
        benchmark::DoNotOptimize(element.firstChild().isNull());
    }
}

void BM_BlobWrite(benchmark::State &state)
{
    StoredNode stored(state);
    for (auto _ : state) {
        Facetry::IOBuffer buffer;
        buffer.addMesh(stored.node.mesh());
        for (const Polyline &polyline : stored.node.polylines)
            buffer.addPolyline(polyline);
        std::ostringstream stream;
        buffer.write(stream);
        benchmark::DoNotOptimize(stream.str().size());
    }
}

void BM_ElementLoad(benchmark::State &state)
{
    StoredNode stored(state);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("node"));
    stored.node.storeStateSpecific(document, element, false);
    LTOVNodes::NodeExtruder target(1);
    for (auto _ : state) {
        target.loadStateSpecific(element);
        benchmark::DoNotOptimize(target.polylines.size());
    }
}

void BM_BlobRead(benchmark::State &state)
{
    StoredNode stored(state);
    Facetry::IOBuffer buffer;
    buffer.addMesh(stored.node.mesh());
    for (const Polyline &polyline : stored.node.polylines)
        buffer.addPolyline(polyline);
    std::ostringstream written;
    buffer.write(written);
    const std::string bytes = written.str();
    for (auto _ : state) {
        Facetry::IOBuffer read;
        std::istringstream stream(bytes);
        read.read(stream);
        std::vector<Polyline> polylines;
        read.getPolylines(polylines);
        std::vector<Facetry::SharedPointer<Facetry::Mesh>> meshes;
        read.getMeshes(meshes);
        benchmark::DoNotOptimize(polylines.size());
    }
}

} // namespace

BENCHMARK(BM_LatheRevolution)->Args({64, 256})->Args({61, 255})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameMeshDirectly)->Args({64, 256})->Args({61, 255})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementStore)->Args({1000, 64})->Args({999, 61})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlobWrite)->Args({1000, 64})->Args({999, 61})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementLoad)->Args({1000, 64})->Args({999, 61})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlobRead)->Args({1000, 64})->Args({999, 61})->Unit(benchmark::kMillisecond);
