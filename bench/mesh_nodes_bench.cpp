// The modelling mesh nodes against the work they are made of, in one run.
//
// - Import: the OBJ importer's load of a mesh file (setting "fileName" on a fresh node: the guarded
//   read, normals, the shape's face tree, the change event) against a bare
//   MeshImportExport::read of the same file. Files: a bumpy sheet of 900 x 900 vertices and as
//   many quads (about 50 MB of OBJ text), and an odd 601 x 601 (about 22 MB), written once into a
//   temporary folder before the run. The load should stay within 1.1 times the read. A third
//   benchmark, the bare read followed by the shape's face tree alone (TriangleMesh::setMesh),
//   shows the part of the load that the tracer's face tree takes.
// - Modifier: one regeneration of the height-map vertex modifier over a UV sphere of 100,174
//   vertices (316 rings of 317, poles apart) held by a source node as a triangle-mesh shape, with a
//   constant scalar source, against its parts done by hand on the same sphere: a copy with its
//   normals, one ray of the source shape per vertex, the normals again and the face tree of the
//   result (TriangleMesh::setMesh). An odd sphere of 50,252 vertices (201 rings of 250) beside
//   it. The regeneration should stay within 3 times its parts.
//
// After the run a table gives each benchmark's best time per iteration and the ratio per size.
// The benchmarks run in interleaved repetitions and the table takes the best repetition, so that
// drift of the machine's speed hits both sides of a ratio alike.

#include "lton_objimporter.h"
#include "lton_vertexmodifier.h"

#include "tracerecords.h"
#include "trianglemesh.h"

#include "lton_descriptors.h"
#include "lton_generators.h"
#include "lton_geometricnode.h"

#include "ltn_terminal.h"

#include "FacetryMesh.h"
#include "FacetryMeshImportExport.h"
#include "FacetryTypes.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using BenchSupport::Clock;
using BenchSupport::secondsSince;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

struct SheetSize
{
    int side;
};
const SheetSize SheetSizes[] = {{900}, {601}};

struct SphereSize
{
    int rings;
    int segments;
};
const SphereSize SphereSizes[] = {{316, 317}, {201, 250}};

std::string sheetName(const SheetSize &size)
{
    return "sheet:" + std::to_string(size.side);
}

std::string sphereName(const SphereSize &size)
{
    return "sphere:" + std::to_string(size.rings * size.segments + 2);
}

// The OBJ text of a side x side grid of vertices over [0, side) in x and y with z a gentle bump,
// and its (side - 1)^2 quads.
QByteArray sheetObj(int side)
{
    QByteArray text;
    text.reserve(side * side * 62);
    char line[96];
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double z = 0.5 * std::sin(0.05 * x) * std::cos(0.07 * y);
            std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", double(x), double(y), z);
            text += line;
        }
    }
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            const int v = y * side + x + 1;
            std::snprintf(line, sizeof line, "f %d %d %d %d\n", v, v + 1, v + side + 1, v + side);
            text += line;
        }
    }
    return text;
}

// The files, written once.
class SheetFiles
{
public:
    static SheetFiles &instance()
    {
        static SheetFiles files;
        return files;
    }
    std::string path(const SheetSize &size)
    {
        const auto known = m_paths.find(size.side);
        if (known != m_paths.end())
            return known->second;
        const QString name = m_folder.filePath(QStringLiteral("sheet%1.obj").arg(size.side));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(sheetObj(size.side)) < 0)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        file.close();
        return m_paths[size.side] = name.toStdString();
    }

private:
    QTemporaryDir m_folder;
    std::map<int, std::string> m_paths;
};

void bareRead(benchmark::State &state, SheetSize size)
{
    const std::string path = SheetFiles::instance().path(size);
    for (auto _ : state) {
        MeshPtr mesh;
        const Clock::time_point start = Clock::now();
        Facetry::ImportExportOptions options;
        mesh = Facetry::MeshImportExport::read(path, options);
        BenchSupport::setIterationTime(state, secondsSince(start));
        benchmark::DoNotOptimize(mesh->faceCount());
    }
}

void readAndFaceTree(benchmark::State &state, SheetSize size)
{
    const std::string path = SheetFiles::instance().path(size);
    for (auto _ : state) {
        auto shape = std::make_unique<LTTracer::TriangleMesh>(nullptr);
        const Clock::time_point start = Clock::now();
        Facetry::ImportExportOptions options;
        shape->setMesh(Facetry::MeshImportExport::read(path, options));
        BenchSupport::setIterationTime(state, secondsSince(start));
        benchmark::DoNotOptimize(shape->mesh()->faceCount());
    }
}

void importerLoad(benchmark::State &state, SheetSize size)
{
    const QString path = QString::fromStdString(SheetFiles::instance().path(size));
    for (auto _ : state) {
        auto node = std::make_unique<LTOVNodes::ObjImporter>(1);
        const Clock::time_point start = Clock::now();
        node->setStringParam(QStringLiteral("fileName"), path);
        BenchSupport::setIterationTime(state, secondsSince(start));
        benchmark::DoNotOptimize(node->mesh()->faceCount());
    }
}

// A UV sphere of radius 0.5: rings x segments vertices between the poles and the two poles, in
// quads and the triangles at the poles.
MeshPtr uvSphere(const SphereSize &size)
{
    MeshPtr mesh(new Facetry::Mesh());
    const double pi = 3.14159265358979323846;
    mesh->addVertex(Facetry::Vec3(0.0f, 0.0f, 0.5f));
    for (int r = 0; r < size.rings; ++r) {
        const double theta = pi * (r + 1) / (size.rings + 1);
        for (int s = 0; s < size.segments; ++s) {
            const double phi = 2.0 * pi * s / size.segments;
            mesh->addVertex(Facetry::Vec3(float(0.5 * std::sin(theta) * std::cos(phi)),
                float(0.5 * std::sin(theta) * std::sin(phi)), float(0.5 * std::cos(theta))));
        }
    }
    const int south = mesh->addVertex(Facetry::Vec3(0.0f, 0.0f, -0.5f)).idx();
    const auto at = [&size](int r, int s) { return 1 + r * size.segments + s % size.segments; };
    for (int s = 0; s < size.segments; ++s) {
        mesh->addFace({Facetry::VertexHandle(0), Facetry::VertexHandle(at(0, s)),
            Facetry::VertexHandle(at(0, s + 1))});
        mesh->addFace(
            {Facetry::VertexHandle(south), Facetry::VertexHandle(at(size.rings - 1, s + 1)),
                Facetry::VertexHandle(at(size.rings - 1, s))});
    }
    for (int r = 0; r + 1 < size.rings; ++r) {
        for (int s = 0; s < size.segments; ++s) {
            mesh->addFace({Facetry::VertexHandle(at(r, s)), Facetry::VertexHandle(at(r + 1, s)),
                Facetry::VertexHandle(at(r + 1, s + 1)), Facetry::VertexHandle(at(r, s + 1))});
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

const LTOVNodes::OVNodeDescriptor &benchType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("bench.node"),
        QUuid(QStringLiteral("{7a7a7a7a-1111-2222-3333-444444444444}")), QStringLiteral("Bench"),
        QString(), nullptr, nullptr, nullptr);
    return type;
}

class ConstantSource : public LTOVNodes::OVNode, public LTOVNodes::Base1DGenerator
{
public:
    ConstantSource()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("constant"), nullptr)
        , LTOVNodes::OVNode(0, QStringLiteral("constant"), nullptr)
        , container(this, QStringLiteral("bench.node"), QString())
    {
        addTerminal(QStringLiteral("out"), 0, 3, VAZevir::HelpItem());
    }
    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &benchType(); }
    const LTOVNodes::Base1DGenerator *toBase1DGenerator() const override { return this; }
    float getSample(
        const VAZevir::Point &, const float (&)[2], const VAZevir::Vector *) const override
    {
        return 0.75f;
    }

    LTNodes::NodeParameterContainer container;
};

class SourceNode : public LTTracer::BaseGeometricPrimitive
{
public:
    explicit SourceNode(LTTracer::BaseShape *shape)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , LTTracer::BaseGeometricPrimitive(QStringLiteral("bench.node"), 0)
        , m_shape(shape)
    {
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    }
    LTTracer::BaseShape *shape() const override { return m_shape; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &benchType(); }
    void *objectPtr() override { return this; }

private:
    LTTracer::BaseShape *m_shape;
};

void regeneration(benchmark::State &state, SphereSize size)
{
    LTTracer::TriangleMesh sphere(nullptr);
    sphere.setMesh(uvSphere(size));
    SourceNode source(&sphere);
    ConstantSource height;
    LTOVNodes::VertexModifier modifier(1);
    modifier.getTerminal(QStringLiteral("in"))->connect(source.getTerminal(QStringLiteral("out")));
    modifier.getTerminal(QStringLiteral("inHeight"))
        ->connect(height.getTerminal(QStringLiteral("out")));
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        modifier.update();
        BenchSupport::setIterationTime(state, secondsSince(start));
        benchmark::DoNotOptimize(modifier.mesh()->vertexCount());
    }
}

// The parts: a copy with normals, a ray of the source shape per vertex (from one normal out
// towards the vertex), normals again and the face tree of the result.
void regenerationParts(benchmark::State &state, SphereSize size)
{
    LTTracer::TriangleMesh sphere(nullptr);
    sphere.setMesh(uvSphere(size));
    const MeshPtr source = sphere.mesh();
    LTTracer::TriangleMesh result(nullptr);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const MeshPtr copy(new Facetry::Mesh(*source));
        copy->updateNormals(true, true);
        int hits = 0;
        const int count = copy->vertexCount();
        for (int i = 0; i < count; ++i) {
            const Facetry::Vec3 p = copy->vertex(i);
            const Facetry::Vec3 n = copy->vertexNormal(i);
            LTTracer::HitRecord record;
            hits += sphere.hit(VAZevir::Ray(VAZevir::Point(p[0] + n[0], p[1] + n[1], p[2] + n[2]),
                                   VAZevir::Vector(-n[0], -n[1], -n[2])),
                record, -1);
        }
        copy->updateNormals(true, true);
        result.setMesh(copy);
        BenchSupport::setIterationTime(state, secondsSince(start));
        benchmark::DoNotOptimize(hits);
    }
}

class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printRatios() const
    {
        std::printf("\n%-16s %14s %14s %10s\n", "import", "read ms", "load ms", "load/read");
        for (const SheetSize &size : SheetSizes)
            printRow(sheetName(size), "bareRead/", "importerLoad/");
        std::printf("\n%-16s %14s %14s %10s\n", "import", "read ms", "read+tree ms", "ratio");
        for (const SheetSize &size : SheetSizes)
            printRow(sheetName(size), "bareRead/", "readAndFaceTree/");
        std::printf("\n%-16s %14s %14s %10s\n", "modifier", "parts ms", "regen ms", "regen/parts");
        for (const SphereSize &size : SphereSizes)
            printRow(sphereName(size), "regenerationParts/", "regeneration/");
    }

private:
    void printRow(const std::string &name, const char *base, const char *measured) const
    {
        if (printFailed(name, {measured + name, base + name}, "", BenchSupport::RatioSpacing::None))
            return;
        const auto b = best.find(base + name);
        const auto m = best.find(measured + name);
        if (b == best.end() || m == best.end())
            return;
        std::printf("%-16s %14.3f %14.3f %10.3f\n", name.c_str(), b->second * 1e3, m->second * 1e3,
            m->second / b->second);
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);

    for (const SheetSize &size : SheetSizes) {
        const std::string name = sheetName(size);
        BenchSupport::registerTimed(("bareRead/" + name).c_str(),
            [size](benchmark::State &state) { bareRead(state, size); });
        BenchSupport::registerTimed(("readAndFaceTree/" + name).c_str(),
            [size](benchmark::State &state) { readAndFaceTree(state, size); });
        BenchSupport::registerTimed(("importerLoad/" + name).c_str(),
            [size](benchmark::State &state) { importerLoad(state, size); });
    }
    for (const SphereSize &size : SphereSizes) {
        const std::string name = sphereName(size);
        BenchSupport::registerTimed(("regenerationParts/" + name).c_str(),
            [size](benchmark::State &state) { regenerationParts(state, size); });
        BenchSupport::registerTimed(("regeneration/" + name).c_str(),
            [size](benchmark::State &state) { regeneration(state, size); });
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return reporter.finish();
}
