// The OBJ and FBX exports against Debian's assimp (libassimp-dev 5.2.5) writing the same mesh,
// in one run.
//
// - objExport: "OBJ Export" (ObjExportTool::create with its container, as the window runs it) of
//   one mesh editor in an object graph placed at the origin: the OBJ text with a "vt" per corner
//   and the default MTL library, each written whole.
// - assimpObj: Assimp::Exporter::Export with the format "obj" of an aiScene holding the same
//   vertices, normals, texture coordinates (zero, as the mesh's) and triangles.
// - fbxExport: "FBX Export" (FBXExportTool::create) of the same object: binary FBX 7.4 with a
//   normal and a UV per corner and a material index per polygon.
// - fbxPlain: the FBX export's own steps (the scene filled from the object graph as the tool
//   fills it, turned to Y up in centimetres, written and committed to the file) with every array
//   written plain: assimp writes its arrays uncompressed, and the tool's compression of big
//   arrays is what spreads its work over threads, so this is the like of assimp's work, on one
//   thread as assimp's.
// - assimpFbx: Assimp::Exporter::Export with the format "fbx" (binary FBX) of the same aiScene.
//
// Meshes: a sheet of 500 x 1000 quads, each split into two triangles (1,000,000 triangles,
// 501,501 vertices), and an odd sheet of 333 x 751 quads (500,166 triangles), built once before
// the run; every iteration writes into a temporary folder. The OBJ export should stay within 1.5
// times assimp's, the plain FBX export within 2 times (the compressed export's time is printed
// beside it, with no peer of its own). After the run a table gives each benchmark's best
// time per iteration and the ratio per size; the benchmarks run in interleaved repetitions and the
// table takes the best repetition, so that drift of the machine's speed hits both sides alike.

#include "lton_exportsupport.h"
#include "lton_fbx_export_tool.h"
#include "lton_fbxwriter.h"
#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "lton_obj_export_tool.h"

#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"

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
    int columns;
    int rows;
};

const SheetSize SheetSizes[] = {{500, 1000}, {333, 751}};

std::string sheetName(const SheetSize &size)
{
    return std::to_string(2 * size.columns * size.rows) + " tris";
}

// The sheet in the plane z = 0 with a slight wave, so that coordinates take many digits; vertex
// (i, j) is j * (columns + 1) + i, quad (i, j) split along its diagonal from (i, j).
MeshPtr makeSheet(const SheetSize &size)
{
    MeshPtr mesh(new Facetry::Mesh);
    for (int j = 0; j <= size.rows; ++j) {
        for (int i = 0; i <= size.columns; ++i)
            mesh->addVertex(Facetry::Vec3(
                float(i) * 0.01f, float(j) * 0.01f, 0.05f * float((i * 7 + j * 13) % 17) / 17.0f));
    }
    const int stride = size.columns + 1;
    for (int j = 0; j < size.rows; ++j) {
        for (int i = 0; i < size.columns; ++i) {
            const int a = j * stride + i;
            mesh->addFace({Facetry::VertexHandle(a), Facetry::VertexHandle(a + 1),
                Facetry::VertexHandle(a + stride + 1)});
            mesh->addFace({Facetry::VertexHandle(a), Facetry::VertexHandle(a + stride + 1),
                Facetry::VertexHandle(a + stride)});
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// One size's scene: a root with one object graph (mesh editor -> dispatcher -> transform) whose
// paths are computed, and the same mesh as an aiScene.
struct Fixture
{
    explicit Fixture(const SheetSize &size)
        : root(nullptr, nullptr)
    {
        static const bool registered = [] {
            LTTracer::registerTracerTypes();
            LTOVNodes::registerModellingTypes();
            return true;
        }();
        Q_UNUSED(registered)
        mesh = makeSheet(size);
        graph = root.addSubGraph(-1);
        graph->setName(QStringLiteral("Sheet"));
        editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
            graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
        LTOVNodes::OVNode *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        editor->setMesh(mesh);
        editor->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom"));
        dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in"));
        root.updateTransPaths();
        buildAssimpScene();
    }

    void buildAssimpScene()
    {
        scene.reset(new aiScene);
        scene->mRootNode = new aiNode;
        scene->mRootNode->mNumMeshes = 1;
        scene->mRootNode->mMeshes = new unsigned[1] {0};
        scene->mNumMaterials = 1;
        scene->mMaterials = new aiMaterial *[1] { new aiMaterial };
        auto *part = new aiMesh;
        part->mMaterialIndex = 0;
        part->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        const unsigned vertices = unsigned(mesh->vertexCount());
        part->mNumVertices = vertices;
        part->mVertices = new aiVector3D[vertices];
        part->mNormals = new aiVector3D[vertices];
        part->mTextureCoords[0] = new aiVector3D[vertices];
        part->mNumUVComponents[0] = 2;
        for (unsigned i = 0; i < vertices; ++i) {
            const Facetry::Vec3 p = mesh->vertex(int(i));
            const Facetry::Vec3 n = mesh->vertexNormal(int(i));
            part->mVertices[i] = aiVector3D(p[0], p[1], p[2]);
            part->mNormals[i] = aiVector3D(n[0], n[1], n[2]);
            part->mTextureCoords[0][i] = aiVector3D(0.0f, 0.0f, 0.0f);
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
    LTOVNodes::NodeMeshEditor *editor = nullptr;
    MeshPtr mesh;
    std::unique_ptr<aiScene> scene;
};

Fixture &fixtureOf(const SheetSize &size)
{
    // Kept until exit and never destroyed: the graphs must not outlive the registries they use.
    static auto *fixtures = new std::map<int, std::unique_ptr<Fixture>>;
    std::unique_ptr<Fixture> &fixture = (*fixtures)[size.columns * 100000 + size.rows];
    if (!fixture)
        fixture.reset(new Fixture(size));
    return *fixture;
}

// An export tool run as the window runs it, onto fileName.
template<typename ToolT>
void toolExport(benchmark::State &state, const SheetSize &size, const char *suffix)
{
    Fixture &fixture = fixtureOf(size);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("sheet.") + QLatin1String(suffix));
    for (auto _ : state) {
        VAZevir::IParameterContainer *container = nullptr;
        ToolT::status({fixture.graph}, &container);
        std::unique_ptr<VAZevir::IParameterContainer> owner(container);
        VAZevir::Parameter *parameter = container->getParamByName(QStringLiteral("fileName"));
        static_cast<VAZevir::StringParameter *>(*parameter)->setValue(fileName, false);
        const Clock::time_point start = Clock::now();
        std::unique_ptr<LTOVNodes::ITool> tool(
            ToolT::create({fixture.graph}, nullptr, nullptr, container));
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
    state.counters["MB"] = double(QFile(fileName).size()) / 1e6;
}

// The FBX export tool's steps with every array written plain.
void plainFbxExport(benchmark::State &state, const SheetSize &size)
{
    Fixture &fixture = fixtureOf(size);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("sheet.fbx"));
    // The tool exports once when made; its steps are then run again on their own.
    VAZevir::IParameterContainer *container = nullptr;
    LTOVNodes::FBXExportTool::status({fixture.graph}, &container);
    std::unique_ptr<VAZevir::IParameterContainer> owner(container);
    VAZevir::Parameter *parameter = container->getParamByName(QStringLiteral("fileName"));
    static_cast<VAZevir::StringParameter *>(*parameter)->setValue(fileName, false);
    std::unique_ptr<LTOVNodes::FBXExportTool> tool(static_cast<LTOVNodes::FBXExportTool *>(
        LTOVNodes::FBXExportTool::create({fixture.graph}, nullptr, nullptr, container)));
    LTOVNodes::Fbx::ExportOptions options;
    options.gobo = false;
    options.animation = false;
    options.compressionThreshold = -1;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        LTOVNodes::ExportFile file(fileName);
        if (!file.open()) {
            state.SkipWithError("the file cannot be made");
            return;
        }
        LTOVNodes::Fbx::Scene scene("Scene");
        scene.convertAxisSystem(LTOVNodes::Fbx::AxisSystem::zUpRightHanded());
        scene.convertUnit(LTOVNodes::Fbx::SystemUnit::metre());
        tool->fill_scene(scene, {fixture.graph}, folder.path() + QLatin1Char('/'));
        scene.convertAxisSystem(LTOVNodes::Fbx::AxisSystem::yUpRightHanded());
        scene.convertUnit(LTOVNodes::Fbx::SystemUnit::centimetre());
        const QByteArray bytes
            = LTOVNodes::Fbx::Writer::write(scene, options, "Ovaldra FBX Export");
        const bool written = file.commit(bytes);
        BenchSupport::setIterationTime(state, secondsSince(start));
        if (!written) {
            state.SkipWithError("the plain FBX file was not written");
            return;
        }
    }
    state.counters["MB"] = double(QFile(fileName).size()) / 1e6;
}

void assimpExport(benchmark::State &state, const SheetSize &size, const char *format)
{
    Fixture &fixture = fixtureOf(size);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("sheet.") + QLatin1String(format));
    const std::string path = QFile::encodeName(fileName).toStdString();
    for (auto _ : state) {
        Assimp::Exporter exporter;
        const Clock::time_point start = Clock::now();
        const aiReturn result = exporter.Export(fixture.scene.get(), format, path);
        BenchSupport::setIterationTime(state, secondsSince(start));
        if (result != aiReturn_SUCCESS) {
            state.SkipWithError(exporter.GetErrorString());
            return;
        }
    }
    state.counters["MB"] = double(QFile(fileName).size()) / 1e6;
}

class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printRatios() const
    {
        printRatios("OBJ", "objExport/", "assimpObj/", "ratio (1.5)");
        // Within the goal (Release, three runs on a busy machine): 1.09 to 1.39 on 500,166
        // triangles and 1.02 to 1.67 on a million, from 2.5 to 2.6 and 1.9 to 2.4 before the
        // scene was filled in one walk around each face (FBXExportTool::write_mesh, 73 ms to
        // 49 ms on 500,166 triangles) and the writer wrote straight into the bytes it returns
        // (Fbx::Writer::write, 92 ms to 26 ms: its vector outgrew its estimate and was moved, then
        // copied whole). What is left is filling the scene (tangentNormal about a third of it),
        // the page faults on its fresh arrays and on the file's bytes, and the write through
        // QSaveFile (about 25 ms); the plain file is still 74 MB against assimp's 54 MB for the
        // 500,166 triangles.
        printRatios("FBX plain", "fbxPlain/", "assimpFbx/", "ratio (2)");
        std::printf("\n%-16s %14s\n", "FBX compressed", "export ms");
        for (const SheetSize &size : SheetSizes) {
            const std::string compressed = "fbxExport/" + sheetName(size);
            if (printFailed(sheetName(size), {compressed}, "", BenchSupport::RatioSpacing::None))
                continue;
            const auto m = best.find(compressed);
            if (m != best.end())
                std::printf("%-16s %14.3f\n", sheetName(size).c_str(), m->second * 1e3);
        }
    }

    void printRatios(
        const char *format, const char *ours, const char *theirs, const char *goal) const
    {
        std::printf("\n%-16s %14s %14s %12s\n", format, "assimp ms", "export ms", goal);
        for (const SheetSize &size : SheetSizes) {
            const std::string name = sheetName(size);
            if (printFailed(name, {ours + name, theirs + name}, "",
                    BenchSupport::RatioSpacing::None))
                continue;
            const auto b = best.find(theirs + name);
            const auto m = best.find(ours + name);
            if (b == best.end() || m == best.end())
                continue;
            std::printf("%-16s %14.3f %14.3f %12.3f\n", name.c_str(), b->second * 1e3,
                m->second * 1e3, m->second / b->second);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 3);
    for (const SheetSize &size : SheetSizes) {
        const std::string name = sheetName(size);
        BenchSupport::registerTimed(("objExport/" + name).c_str(),
            [size](benchmark::State &state) {
                toolExport<LTOVNodes::ObjExportTool>(state, size, "obj");
            },
            1);
        BenchSupport::registerTimed(("assimpObj/" + name).c_str(),
            [size](benchmark::State &state) { assimpExport(state, size, "obj"); }, 1);
        BenchSupport::registerTimed(("fbxExport/" + name).c_str(),
            [size](benchmark::State &state) {
                toolExport<LTOVNodes::FBXExportTool>(state, size, "fbx");
            },
            1);
        BenchSupport::registerTimed(("fbxPlain/" + name).c_str(),
            [size](benchmark::State &state) { plainFbxExport(state, size); }, 1);
        BenchSupport::registerTimed(("assimpFbx/" + name).c_str(),
            [size](benchmark::State &state) { assimpExport(state, size, "fbx"); }, 1);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return reporter.finish();
}
