// Reading the mesh editor node's scene element against the steps it is made of, each measured
// alone, to show that the reading adds no copies or passes of its own over the mesh data.
//
// Inputs: closed tori of triangles, 1000 x 500 cells of two triangles (1,000,000 triangles) and an
// odd 333 x 301 (200,466 triangles), stored by the node's own writer ("data" and "subdiv_iter" 0,
// no areas).
//
// - load/<mesh>: NodeMeshEditor::loadStateSpecific of the element on a new node (the node made and
//   destroyed outside the timed part).
// - The steps, each on the output of the one before it, prepared outside the timed part; each
//   also releases what the reading releases after it:
//   - base64/<mesh>: the attribute's text to bytes and Base64-decoded (toLatin1, fromBase64);
//   - inflate/<mesh>: the qCompress block inflated under the blob bound (uncompressBounded);
//   - read/<mesh>: Facetry::IOBuffer::read of the blob from a stream over its bytes;
//   - meshes/<mesh>: IOBuffer::getMeshes, which builds the mesh from the read message;
//   - normals/<mesh>: the smoothing angle and the face and vertex normals of that mesh;
//   - tree/<mesh>: the triangle-mesh shape taking the mesh (its face tree).
// - decode/<mesh>: Facetry::BlobText::decode alone, against base64 + inflate + read.
//
// After the run a table gives the best times and two ratios: load against the sum of all six
// steps, which should stay at most 1.3, and decode against its three steps. The benchmarks run in
// interleaved repetitions, and the table takes the best repetition.

#include "lton_mesheditor.h"

#include "trianglemesh.h"

#include "ltu_params_xml.h"

#include "FacetryBlobLimits.h"
#include "FacetryBlobText.h"
#include "FacetryIOBuffer.h"
#include "FacetryMesh.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>

#include <cmath>
#include <cstdio>
#include <istream>
#include <map>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using BenchSupport::Clock;
using BenchSupport::secondsSince;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

struct Size
{
    const char *name;
    int around;
    int across;
    // Iterations per repetition: fixed, as most benchmarks prepare their input anew outside the
    // timed part of every iteration, at a cost Google Benchmark's own choice does not count.
    int iterations;
};

const Size Sizes[] = {{"triangles:1000000", 1000, 500, 2}, {"triangles:200466", 333, 301, 6}};

// A torus of around x across cells, each split into two triangles.
MeshPtr makeTorus(int around, int across)
{
    MeshPtr mesh(new Facetry::Mesh);
    for (int i = 0; i < around; ++i) {
        const float u = 6.2831853f * float(i) / float(around);
        for (int j = 0; j < across; ++j) {
            const float v = 6.2831853f * float(j) / float(across);
            const float r = 3.0f + std::cos(v);
            mesh->addVertex(Facetry::Vec3(r * std::cos(u), r * std::sin(u), std::sin(v)));
        }
    }
    auto vertex = [around, across](int i, int j) {
        return Facetry::VertexHandle(((i + around) % around) * across + (j + across) % across);
    };
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < across; ++j) {
            const Facetry::VertexHandle a = vertex(i, j), b = vertex(i + 1, j),
                                        c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
            mesh->addFace({a, b, c});
            mesh->addFace({a, c, d});
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// A read-only stream over bytes that stay where they are.
class ByteReader : public std::streambuf
{
public:
    explicit ByteReader(const QByteArray &bytes)
    {
        char *begin = const_cast<char *>(bytes.constData());
        setg(begin, begin, begin + bytes.size());
    }
};

// The stored element of one input and its intermediate forms.
struct Input
{
    QDomDocument document;
    QDomElement element;
    QString data;
    QByteArray block;
    QByteArray raw;
    std::unique_ptr<Facetry::IOBuffer> parsed;
};

Input &input(const Size &size)
{
    static std::map<std::string, Input> inputs;
    Input &in = inputs[size.name];
    if (in.data.isEmpty()) {
        LTOVNodes::NodeMeshEditor node(1);
        node.setMesh(makeTorus(size.around, size.across));
        in.element = in.document.createElement(QStringLiteral("geometry.modifier.mesheditor"));
        in.document.appendChild(in.element);
        node.storeStateSpecific(in.document, in.element, false);
        in.data = in.element.firstChildElement(QStringLiteral("mesh"))
                      .attribute(QStringLiteral("data"));
        in.block = QByteArray::fromBase64(in.data.toLatin1());
        in.raw = VAZevir::uncompressBounded(in.block, Facetry::BlobLimits::maxBlobSize);
        in.parsed.reset(new Facetry::IOBuffer);
        ByteReader bytes(in.raw);
        std::istream stream(&bytes);
        in.parsed->read(stream);
    }
    return in;
}

void loadElement(benchmark::State &state, const Size &size)
{
    Input &in = input(size);
    for (auto _ : state) {
        auto node = std::make_unique<LTOVNodes::NodeMeshEditor>(1);
        const Clock::time_point start = Clock::now();
        node->loadStateSpecific(in.element);
        BenchSupport::setIterationTime(state, secondsSince(start));
        state.counters["faces"] = double(node->mesh()->faceCount());
    }
}

void decodeBase64(benchmark::State &state, const Size &size)
{
    Input &in = input(size);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            const QByteArray block = QByteArray::fromBase64(in.data.toLatin1());
            benchmark::DoNotOptimize(block.size());
        }
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

void inflateBlock(benchmark::State &state, const Size &size)
{
    Input &in = input(size);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            const QByteArray raw
                = VAZevir::uncompressBounded(in.block, Facetry::BlobLimits::maxBlobSize);
            benchmark::DoNotOptimize(raw.size());
        }
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

void readBlob(benchmark::State &state, const Size &size)
{
    Input &in = input(size);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            Facetry::IOBuffer buffer;
            ByteReader bytes(in.raw);
            std::istream stream(&bytes);
            benchmark::DoNotOptimize(buffer.read(stream));
        }
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

void buildMeshes(benchmark::State &state, const Size &size)
{
    Input &in = input(size);
    for (auto _ : state) {
        std::vector<MeshPtr> read;
        const Clock::time_point start = Clock::now();
        in.parsed->getMeshes(read);
        BenchSupport::setIterationTime(state, secondsSince(start));
        state.counters["faces"] = double(read.empty() ? 0 : read.front()->faceCount());
    }
}

void computeNormals(benchmark::State &state, const Size &size)
{
    Input &in = input(size);
    for (auto _ : state) {
        std::vector<MeshPtr> read;
        in.parsed->getMeshes(read);
        const Clock::time_point start = Clock::now();
        read.front()->setSmoothShadingAngle(45.0f);
        read.front()->updateNormals(true, true);
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

void buildTree(benchmark::State &state, const Size &size)
{
    Input &in = input(size);
    for (auto _ : state) {
        std::vector<MeshPtr> read;
        in.parsed->getMeshes(read);
        auto shape = std::make_unique<LTTracer::TriangleMesh>(nullptr);
        const Clock::time_point start = Clock::now();
        shape->setMesh(read.front());
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

void decodeText(benchmark::State &state, const Size &size)
{
    Input &in = input(size);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            Facetry::IOBuffer buffer;
            benchmark::DoNotOptimize(Facetry::BlobText::decode(in.data, buffer));
        }
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

const char *const Steps[] = {"base64", "inflate", "read", "meshes", "normals", "tree"};

class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printTable() const
    {
        for (const Size &size : Sizes) {
            const std::string name = size.name;
            std::printf("\n%s\n", name.c_str());
            double steps = 0.0;
            double decodeSteps = 0.0;
            bool complete = true;
            for (const char *step : Steps) {
                const std::string stepCase = std::string(step) + "/" + name;
                const auto found = best.find(stepCase);
                if (found == best.end()) {
                    printFailed(std::string("  ") + step, {stepCase}, "",
                        BenchSupport::RatioSpacing::None);
                    complete = false;
                    continue;
                }
                std::printf("  %-10s %12.3f ms\n", step, found->second * 1e3);
                steps += found->second;
                if (std::string(step) == "base64" || std::string(step) == "inflate"
                    || std::string(step) == "read")
                    decodeSteps += found->second;
            }
            const auto loaded = best.find("load/" + name);
            const auto decoded = best.find("decode/" + name);
            printFailed("  load", {"load/" + name}, "", BenchSupport::RatioSpacing::None);
            printFailed("  decode", {"decode/" + name}, "", BenchSupport::RatioSpacing::None);
            if (!complete || loaded == best.end() || decoded == best.end())
                continue;
            std::printf("  %-10s %12.3f ms   steps %10.3f ms   load / steps %6.3f\n", "load",
                loaded->second * 1e3, steps * 1e3, loaded->second / steps);
            std::printf("  %-10s %12.3f ms   steps %10.3f ms   decode / steps %6.3f\n", "decode",
                decoded->second * 1e3, decodeSteps * 1e3, decoded->second / decodeSteps);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);

    using Function = void (*)(benchmark::State &, const Size &);
    const std::pair<const char *, Function> benchmarks[]
        = {{"load", &loadElement}, {"base64", &decodeBase64}, {"inflate", &inflateBlock},
            {"read", &readBlob}, {"meshes", &buildMeshes}, {"normals", &computeNormals},
            {"tree", &buildTree}, {"decode", &decodeText}};
    for (const Size &size : Sizes) {
        for (const auto &entry : benchmarks) {
            const Function function = entry.second;
            BenchSupport::registerTimed((std::string(entry.first) + "/" + size.name).c_str(),
                [function, &size](benchmark::State &state) { function(state, size); },
                size.iterations);
        }
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return reporter.finish();
}
