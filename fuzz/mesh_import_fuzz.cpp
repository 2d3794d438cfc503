// Fuzz target of interchange-file import (OBJ, OFF, OM, PLY, STL files the user opens). The
// first input byte picks the format, the second the reader options; the rest is written to a
// file of that format's extension in a directory of this process (emptied before every input),
// which MeshImportExport::read then reads. The mesh read is walked and written into a geometry
// blob.

#include "fuzz_mesh.h"
#include "fuzz_support.h"

#include "FacetryIOBuffer.h"
#include "FacetryMesh.h"
#include "FacetryMeshImportExport.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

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

// The process id in the name of a scratch directory of this target; 0 when the name is not one.
pid_t scratchOwner(const std::string &name)
{
    const std::size_t prefixLength = sizeof ScratchPrefix - 1;
    if (name.compare(0, prefixLength, ScratchPrefix) != 0 || name.size() == prefixLength
        || name.size() > prefixLength + 9 || name[prefixLength] == '0')
        return 0;
    pid_t pid = 0;
    for (std::size_t i = prefixLength; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// Removes the scratch directories of processes that no longer run: a run that is killed or times
// out never reaches its exit handler. Directories of running processes (other runs in parallel)
// and names without a process id are left alone.
void removeAbandonedScratch(const std::filesystem::path &tempDirectory)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(tempDirectory, error), end; !error && it != end;
         it.increment(error)) {
        const pid_t owner = scratchOwner(it->path().filename().string());
        if (owner <= 0 || owner == getpid())
            continue;
        if (kill(owner, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(it->path(), ignored);
        }
    }
}

// The directory of this process for the input files, named after its process id so that a later
// run can tell when it is abandoned. Removed when the process ends normally. The path is never
// destroyed: the exit handler is registered while the path is made, so it would run after the
// path's destructor.
const std::filesystem::path &workDirectory()
{
    static const std::filesystem::path *const directory = [] {
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
        removeAbandonedScratch(temp);
        const std::filesystem::path path
            = temp / (ScratchPrefix + std::to_string(static_cast<long>(getpid())));
        // What has this process's name was left by an ended process of the same id. The directory
        // is made anew and only for this user, never followed through a link planted there
        // (its contents are removed on every input).
        std::error_code stale;
        std::filesystem::remove_all(path, stale);
        if (mkdir(path.c_str(), 0700) != 0) {
            std::perror(path.c_str());
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(workDirectory(), ignored);
        });
        return new std::filesystem::path(path);
    }();
    return *directory;
}

// Empties the directory of this process, so that no input sees the files of an earlier one (a
// directory left by an earlier process of the same id included).
void emptyWorkDirectory()
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(workDirectory(), error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        std::filesystem::remove_all(it->path(), ignored);
    }
}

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

    emptyWorkDirectory();
    const std::filesystem::path file
        = workDirectory() / (std::string("input.") + Extensions[data[0] % FormatCount]);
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
