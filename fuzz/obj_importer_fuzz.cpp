// Fuzz target of the OBJ importer node (the mesh file a scene's "fileName" names). The input is
// the file: written as input.obj into a directory of this process (emptied before every input)
// and loaded through a node, which is then scaled to 2 and to 0.5 and has the file's normals
// switched on (the file is read again) and off (the normals are recomputed). The vertex count
// never changes with the scale or the normals, every vertex stays the file's position times the
// scale, and every coordinate stays finite where that product is.

#include "fuzz_mesh.h"
#include "fuzz_scratch.h"
#include "fuzz_support.h"

#include "lton_objimporter.h"

#include "FacetryMesh.h"
#include "FacetryTypes.h"

#include <QFile>
#include <QString>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

const char ScratchPrefix[] = "ovaldra-fuzz-objimporter-";

// The node's vertices are the file's times factor: as many, each coordinate within rounding of
// the product and finite where the product is (a coordinate near the float limit may overflow
// once doubled, and cannot come back from there). The normals and faces are walked.
void requireScaled(
    const LTOVNodes::ObjImporter &node, const std::vector<Facetry::Vec3> &file, float factor)
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = node.mesh();
    FuzzSupport::require(
        mesh && mesh->vertexCount() == int(file.size()), "the vertex count stays the file's");
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        const Facetry::Vec3 p = mesh->vertex(i);
        mesh->vertexNormal(i);
        for (int axis = 0; axis < 3; ++axis) {
            const float from = file[std::size_t(i)][axis];
            if (!std::isfinite(from) || std::fabs(from) > FLT_MAX / 2.0f)
                continue;
            const float expected = from * factor;
            FuzzSupport::require(std::isfinite(p[axis]), "coordinates stay finite");
            FuzzSupport::require(
                std::fabs(p[axis] - expected) <= 1e-6f * std::fabs(expected) + 1e-30f,
                "coordinates are the file's times the scale");
        }
    }
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        for (int c = 0; c < face.vertexCount(); ++c)
            mesh->vertex(face.v(c));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::silenceMeshLog();

    const std::filesystem::path &directory = FuzzSupport::scratchDirectory(ScratchPrefix);
    FuzzSupport::emptyScratchDirectory(directory);
    const std::filesystem::path file = directory / "input.obj";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
        if (!out)
            std::abort();
    }

    LTOVNodes::ObjImporter node(1);
    node.setStringParam(QStringLiteral("fileName"), QFile::decodeName(file.c_str()));
    FuzzSupport::require(node.loaded(), "a named file counts as loaded");
    std::vector<Facetry::Vec3> positions;
    const Facetry::SharedPointer<Facetry::Mesh> read = node.mesh();
    for (int i = 0; i < read->vertexCount(); ++i)
        positions.push_back(read->vertex(i));
    requireScaled(node, positions, 1.0f);

    node.setFloatParam(QStringLiteral("scale"), 2.0f);
    requireScaled(node, positions, 2.0f);
    node.setFloatParam(QStringLiteral("scale"), 0.5f);
    requireScaled(node, positions, 0.5f);
    node.setIntParam(QStringLiteral("loadNormals"), 1);
    requireScaled(node, positions, 0.5f);
    node.setIntParam(QStringLiteral("loadNormals"), 0);
    requireScaled(node, positions, 0.5f);
    return 0;
}
