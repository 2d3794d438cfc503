// Fuzz target of the OBJ import tool (the "OBJ Import" row: an OBJ file with its MTL libraries,
// both from outside). Byte 0 picks the options: bit 0 the compatibility mode, bit 1 "Load
// Normals:", bits 2 to 4 the length unit (modulo 6). The rest is split at the first line
// "%%mtl" into input.obj and input.mtl (an OBJ without the line names no library of its own),
// written into the process's scratch directory and imported into a root scene graph. Whatever
// the files: no object without a face stays, every face has three or more distinct live corners,
// positions are finite, and every material id above 0 that a face carries names a linked input
// of its object's material dispatcher.

#include "fuzz_mesh.h"
#include "fuzz_scratch.h"
#include "fuzz_support.h"

#include "lton_import_tool.h"
#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <QFile>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

const char ScratchPrefix[] = "ovaldra-fuzz-objimporttool-";
const char Marker[] = "\n%%mtl\n";

void writeFile(const std::filesystem::path &file, const char *data, std::size_t size)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
}

void requireSound(LTNodes::NodeGraph *root)
{
    for (LTNodes::Node *node : root->nodeList()) {
        LTNodes::NodeGraph *object = node->toNodeGraph();
        FuzzSupport::require(object, "the import adds only object graphs");
        QList<LTNodes::Node *> editors;
        object->findNode(LTOVNodes::NodeMeshEditor::m_descriptor.uuid.toString(), &editors, true);
        bool anyFace = false;
        for (LTNodes::Node *found : editors) {
            auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(found);
            FuzzSupport::require(editor, "editors are mesh editors");
            const Facetry::SharedPointer<Facetry::Mesh> mesh = editor->mesh();
            const Facetry::MeshKernel &kernel = mesh->getMeshData().data();
            for (int v = 0; v < mesh->vertexCount(); ++v) {
                const Facetry::Vec3 p = mesh->vertex(v);
                FuzzSupport::require(
                    std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]),
                    "positions are finite");
            }
            // The dispatcher the editor feeds.
            LTNodes::Terminal *out = editor->getTerminal(QStringLiteral("out"));
            LTNodes::Node *dispatcher
                = out && out->numConnections() > 0 ? out->connectedTo(0)->hostNode() : nullptr;
            for (int f = 0; f < mesh->faceCount(); ++f) {
                if (!Facetry::isLiveFace(kernel, OpenMesh::FaceHandle(f)))
                    continue;
                anyFace = true;
                const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
                FuzzSupport::require(face.vertexCount() >= 3, "faces have three corners or more");
                for (int a = 0; a < face.vertexCount(); ++a) {
                    FuzzSupport::require(
                        Facetry::isLiveVertex(kernel, OpenMesh::VertexHandle(face.v(a).idx())),
                        "corners are live");
                    for (int b = 0; b < a; ++b)
                        FuzzSupport::require(!(face.v(a) == face.v(b)), "corners are distinct");
                }
                const int id = mesh->materialId(f);
                if (id <= 0)
                    continue;
                LTNodes::Terminal *input = dispatcher
                    ? dispatcher->getTerminal(QStringLiteral("mat") + QString::number(id + 1))
                    : nullptr;
                FuzzSupport::require(input && input->numConnections() > 0,
                    "a face's material id names a linked dispatcher input");
            }
        }
        FuzzSupport::require(anyFace, "no object without a face stays");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::silenceMeshLog();
    static const bool registered = [] {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return true;
    }();
    (void)registered;
    if (size < 1)
        return 0;

    const std::filesystem::path &directory = FuzzSupport::scratchDirectory(ScratchPrefix);
    FuzzSupport::emptyScratchDirectory(directory);
    const std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::size_t marker = rest.find(Marker);
    const std::string obj = marker == std::string::npos ? rest : rest.substr(0, marker + 1);
    const std::string mtl
        = marker == std::string::npos ? std::string() : rest.substr(marker + sizeof Marker - 1);
    writeFile(directory / "input.obj", obj.data(), obj.size());
    if (marker != std::string::npos)
        writeFile(directory / "input.mtl", mtl.data(), mtl.size());

    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    VAZevir::IParameterContainer *container = nullptr;
    LTOVNodes::ImportTool::status({&root}, &container);
    std::unique_ptr<VAZevir::IParameterContainer> owner(container);
    FuzzSupport::require(container, "the root gets the import's parameters");
    container->setStringParam(
        QStringLiteral("fileName"), QFile::decodeName((directory / "input.obj").c_str()));
    container->setIntParam(QStringLiteral("compatibilityMode"), data[0] & 1);
    container->setIntParam(QStringLiteral("loadNormals"), (data[0] >> 1) & 1);
    container->setListParam(QStringLiteral("lengthUnits"), ((data[0] >> 2) & 7) % 6);
    std::unique_ptr<LTOVNodes::ITool> tool(
        LTOVNodes::ImportTool::create({&root}, nullptr, nullptr, container));
    FuzzSupport::require(tool && tool->activeStatus(nullptr, false) == 0, "the tool ends at once");
    requireSound(&root);
    return 0;
}
