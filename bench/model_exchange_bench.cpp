// The OBJ import and the STL export, each against its comparison point in the same run.
//
// - import/compatibility: "OBJ Import" (ImportTool::create with its container, as the window runs
//   it) of a generated OBJ file of a 500 x 500 quad sheet split into 500,000 triangles with a "vt"
//   and a "vn" per vertex and v/vt/vn corners, read by the tool's own reader and in compatibility
//   mode (the mesh library's reader) on the same file. The reader should stay within 2 times the
//   compatibility mode.
// - groups4000/groups1000: the same 200,000 triangles of a 200 x 500 sheet spread over 4,000 and
//   over 1,000 "g" groups of one object; 4,000 groups should stay within 2 times 1,000 (the cost
//   of a group must not grow with the groups before it).
// - stlBinary/assimpStlb: the binary "STL Export" of a 1,000,000-triangle mesh editor (a 500 x 1000
//   sheet) against Debian's assimp (libassimp-dev 5.2.5) exporting the same triangles with its
//   "stlb" exporter; the scene is built outside the timing. The export should stay within 1.5
//   times assimp's.
//
// Files are generated once before the run into a temporary folder; every iteration imports into
// a fresh root or writes into the folder. After the run a table gives each pair's best times per
// iteration and their ratio; the benchmarks run in five interleaved repetitions, so that a
// moment of a busy machine does not decide a pair.

#include "lton_import_tool.h"
#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "lton_stl_export_tool.h"

#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include "FacetryMesh.h"
#include "FacetryTypes.h"

#include "bench_support.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using BenchSupport::Clock;
using BenchSupport::secondsSince;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

void registerTypes()
{
    static const bool registered = [] {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return true;
    }();
    Q_UNUSED(registered)
}

QTemporaryDir &folder()
{
    static auto *dir = new QTemporaryDir;
    return *dir;
}

// An OBJ sheet of columns x rows quads, two triangles each, with a "vt" and a "vn" per vertex;
// a "g" line starts each of groups equal runs of faces (none for 0).
QString writeSheet(const QString &name, int columns, int rows, int groups)
{
    const QString fileName = folder().filePath(name);
    QByteArray text;
    text.reserve(columns * rows * 120);
    char line[128];
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\nvt %.4f %.4f\nvn 0 1 0\n",
                double(i) * 0.01, 0.05 * double((i * 7 + j * 13) % 17) / 17.0, double(j) * 0.01,
                double(i) / columns, double(j) / rows);
            text += line;
        }
    }
    const int stride = columns + 1;
    const int faces = 2 * columns * rows;
    int face = 0;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const int a = j * stride + i + 1;
            const int corners[2][3] = {{a, a + 1, a + stride + 1}, {a, a + stride + 1, a + stride}};
            for (const auto &c : corners) {
                if (groups > 0 && face % (faces / groups) == 0) {
                    std::snprintf(line, sizeof line, "g part%d\n", face / (faces / groups));
                    text += line;
                }
                std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", c[0], c[0], c[0],
                    c[1], c[1], c[1], c[2], c[2], c[2]);
                text += line;
                ++face;
            }
        }
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        std::abort();
    return fileName;
}

const QString &sheetFile()
{
    static const QString file = writeSheet(QStringLiteral("sheet.obj"), 500, 500, 0);
    return file;
}

const QString &groupFile(int groups)
{
    static const QString many = writeSheet(QStringLiteral("groups4000.obj"), 200, 500, 4000);
    static const QString few = writeSheet(QStringLiteral("groups1000.obj"), 200, 500, 1000);
    return groups == 4000 ? many : few;
}

void import(benchmark::State &state, const QString &fileName, int compatibility)
{
    registerTypes();
    for (auto _ : state) {
        auto *root = new LTOVNodes::OVNodeGraph(nullptr, nullptr);
        VAZevir::IParameterContainer *container = nullptr;
        LTOVNodes::ImportTool::status({root}, &container);
        std::unique_ptr<VAZevir::IParameterContainer> owner(container);
        container->setStringParam(QStringLiteral("fileName"), fileName);
        container->setIntParam(QStringLiteral("compatibilityMode"), compatibility);
        const Clock::time_point start = Clock::now();
        std::unique_ptr<LTOVNodes::ITool> tool(
            LTOVNodes::ImportTool::create({root}, nullptr, nullptr, container));
        BenchSupport::setIterationTime(state, secondsSince(start));
        if (root->nodeList().isEmpty()) {
            state.SkipWithError("nothing was imported");
            return;
        }
        delete root;
    }
}

// The STL scene: one object with a 1,000,000-triangle sheet, and the same triangles for assimp.
struct StlFixture
{
    StlFixture()
        : root(nullptr, nullptr)
    {
        registerTypes();
        const int columns = 500;
        const int rows = 1000;
        mesh = MeshPtr(new Facetry::Mesh);
        for (int j = 0; j <= rows; ++j) {
            for (int i = 0; i <= columns; ++i)
                mesh->addVertex(Facetry::Vec3(float(i) * 0.01f, float(j) * 0.01f,
                    0.05f * float((i * 7 + j * 13) % 17) / 17.0f));
        }
        const int stride = columns + 1;
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                const int a = j * stride + i;
                mesh->addFace({Facetry::VertexHandle(a), Facetry::VertexHandle(a + 1),
                    Facetry::VertexHandle(a + stride + 1)});
                mesh->addFace({Facetry::VertexHandle(a), Facetry::VertexHandle(a + stride + 1),
                    Facetry::VertexHandle(a + stride)});
            }
        }
        mesh->updateNormals(true, true);
        graph = root.addSubGraph(-1);
        graph->setName(QStringLiteral("Sheet"));
        auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
            graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
        LTOVNodes::OVNode *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        editor->setMesh(mesh);
        editor->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom"));
        dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in"));
        root.updateTransPaths();

        scene.reset(new aiScene);
        scene->mRootNode = new aiNode;
        scene->mRootNode->mNumMeshes = 1;
        scene->mRootNode->mMeshes = new unsigned[1] {0};
        scene->mNumMaterials = 1;
        scene->mMaterials = new aiMaterial *[1] { new aiMaterial };
        auto *part = new aiMesh;
        part->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        const unsigned vertices = unsigned(mesh->vertexCount());
        part->mNumVertices = vertices;
        part->mVertices = new aiVector3D[vertices];
        part->mNormals = new aiVector3D[vertices];
        for (unsigned i = 0; i < vertices; ++i) {
            const Facetry::Vec3 p = mesh->vertex(int(i));
            const Facetry::Vec3 n = mesh->vertexNormal(int(i));
            part->mVertices[i] = aiVector3D(p[0], p[1], p[2]);
            part->mNormals[i] = aiVector3D(n[0], n[1], n[2]);
        }
        const unsigned faces = unsigned(mesh->faceCount());
        part->mNumFaces = faces;
        part->mFaces = new aiFace[faces];
        for (unsigned f = 0; f < faces; ++f) {
            const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(int(f));
            part->mFaces[f].mNumIndices = 3;
            part->mFaces[f].mIndices = new unsigned[3];
            for (int k = 0; k < 3; ++k)
                part->mFaces[f].mIndices[k] = unsigned(face.v(k).idx());
        }
        scene->mNumMeshes = 1;
        scene->mMeshes = new aiMesh *[1] { part };
    }

    LTOVNodes::OVNodeGraph root;
    LTOVNodes::OVNodeGraph *graph = nullptr;
    MeshPtr mesh;
    std::unique_ptr<aiScene> scene;
};

StlFixture &stlFixture()
{
    // Kept until exit and never destroyed: the graphs must not outlive the registries they use.
    static auto *fixture = new StlFixture;
    return *fixture;
}

void stlBinary(benchmark::State &state)
{
    StlFixture &fixture = stlFixture();
    const QString fileName = folder().filePath(QStringLiteral("sheet.stl"));
    for (auto _ : state) {
        VAZevir::IParameterContainer *container = nullptr;
        LTOVNodes::StlExportTool::status({fixture.graph}, &container);
        std::unique_ptr<VAZevir::IParameterContainer> owner(container);
        container->setStringParam(QStringLiteral("fileName"), fileName);
        const Clock::time_point start = Clock::now();
        std::unique_ptr<LTOVNodes::ITool> tool(
            LTOVNodes::StlExportTool::create({fixture.graph}, nullptr, nullptr, container));
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
    state.counters["MB"] = double(QFile(fileName).size()) / 1e6;
}

void assimpStlb(benchmark::State &state)
{
    StlFixture &fixture = stlFixture();
    const std::string path
        = QFile::encodeName(folder().filePath(QStringLiteral("assimp.stl"))).toStdString();
    for (auto _ : state) {
        Assimp::Exporter exporter;
        const Clock::time_point start = Clock::now();
        const aiReturn result = exporter.Export(fixture.scene.get(), "stlb", path);
        BenchSupport::setIterationTime(state, secondsSince(start));
        if (result != aiReturn_SUCCESS) {
            state.SkipWithError(exporter.GetErrorString());
            return;
        }
    }
    state.counters["MB"] = double(QFile(QString::fromStdString(path)).size()) / 1e6;
}

class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printRatios() const
    {
        const struct Pair
        {
            const char *what;
            const char *measured;
            const char *against;
            double goal;
        } pairs[] = {
            {"import 500k", "import/500k tris", "compatibility/500k tris", 2.0},
            {"groups", "groups4000/200k tris", "groups1000/200k tris", 2.0},
            {"STL 1M", "stlBinary/1M tris", "assimpStlb/1M tris", 1.5},
        };
        std::printf(
            "\n%-14s %14s %14s %8s %6s\n", "pair", "against ms", "measured ms", "ratio", "goal");
        for (const Pair &pair : pairs) {
            if (printFailed(pair.what, {pair.measured, pair.against}, "",
                    BenchSupport::RatioSpacing::None))
                continue;
            const auto m = best.find(pair.measured);
            const auto a = best.find(pair.against);
            if (m == best.end() || a == best.end())
                continue;
            std::printf("%-14s %14.3f %14.3f %8.3f %6.1f\n", pair.what, a->second * 1e3,
                m->second * 1e3, m->second / a->second, pair.goal);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed(
        "import/500k tris", [](benchmark::State &state) { import(state, sheetFile(), 0); }, 1);
    BenchSupport::registerTimed(
        "compatibility/500k tris", [](benchmark::State &state) { import(state, sheetFile(), 1); },
        1);
    BenchSupport::registerTimed(
        "groups4000/200k tris", [](benchmark::State &state) { import(state, groupFile(4000), 0); },
        1);
    BenchSupport::registerTimed(
        "groups1000/200k tris", [](benchmark::State &state) { import(state, groupFile(1000), 0); },
        1);
    BenchSupport::registerTimed(
        "stlBinary/1M tris", [](benchmark::State &state) { stlBinary(state); }, 1);
    BenchSupport::registerTimed(
        "assimpStlb/1M tris", [](benchmark::State &state) { assimpStlb(state); }, 1);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return reporter.finish();
}
