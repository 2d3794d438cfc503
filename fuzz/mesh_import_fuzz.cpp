// Fuzz target of interchange-file import (OBJ, OFF, OM, PLY, STL files the user opens). The
// first input byte picks the format, the second the reader options; the rest is written to a
// file of that format's extension in a directory of this process (emptied before every input),
// which MeshImportExport::read then reads. The mesh read is walked and written into a geometry
// blob.

#include "fuzz_mesh.h"
#include "fuzz_scratch.h"
#include "fuzz_support.h"

#include "FacetryIOBuffer.h"
#include "FacetryMesh.h"
#include "FacetryMeshImportExport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace Facetry;

namespace {

const char *const Extensions[] = {"obj", "off", "om", "ply", "stl"};
constexpr unsigned FormatCount = sizeof Extensions / sizeof Extensions[0];

// The reader options the second byte switches on, bit by bit.
const ImportExportOptions::Flag OptionFlags[]
    = {ImportExportOptions::Binary, ImportExportOptions::VertexNormal,
        ImportExportOptions::VertexColor, ImportExportOptions::VertexTexCoord,
        ImportExportOptions::EdgeColor, ImportExportOptions::FaceNormal,
        ImportExportOptions::FaceColor, ImportExportOptions::ColorAlpha};

const char ScratchPrefix[] = "ovaldra-fuzz-import-";

void walk(const Mesh &mesh)
{
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        mesh.vertex(v);
        mesh.vertexNormal(v);
    }
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> face = mesh.face(f);
        for (int i = 0; i < face.vertexCount(); ++i)
            mesh.vertex(face.v(i));
        mesh.faceNormal(f);
    }
    Vec3 min;
    Vec3 max;
    mesh.computeAABoundingBox(min, max);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::silenceMeshLog();
    if (size < 2)
        return 0;

    const std::filesystem::path &directory = FuzzSupport::scratchDirectory(ScratchPrefix);
    FuzzSupport::emptyScratchDirectory(directory);
    const std::filesystem::path file
        = directory / (std::string("input.") + Extensions[data[0] % FormatCount]);
    ImportExportOptions options;
    for (unsigned bit = 0; bit < sizeof OptionFlags / sizeof OptionFlags[0]; ++bit)
        options.set(OptionFlags[bit], (data[1] >> bit) & 1u);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data + 2), static_cast<std::streamsize>(size - 2));
        if (!out)
            std::abort();
    }

    SharedPointer<Mesh> mesh = MeshImportExport::read(file.string(), options);
    if (!mesh)
        std::abort();
    walk(*mesh);

    IOBuffer blob;
    blob.addMesh(mesh);
    std::ostringstream written;
    blob.write(written);
    return 0;
}
