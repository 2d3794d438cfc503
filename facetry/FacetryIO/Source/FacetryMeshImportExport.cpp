// OpenMesh asks for its file I/O header to come before any mesh kernel header.
#include <OpenMesh/Core/IO/MeshIO.hh>

#include "FacetryMeshImportExport.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshTriangulator.h"

#include <algorithm>
#include <cctype>

namespace Facetry {

namespace {

OpenMesh::IO::Options toOpenMesh(const ImportExportOptions &options)
{
    struct Mapping
    {
        ImportExportOptions::Flag flag;
        OpenMesh::IO::Options::Flag openMeshFlag;
    };
    // The face texture-coordinate flag of OpenMesh is never handed over.
    static const Mapping mappings[] = {
        {ImportExportOptions::Binary, OpenMesh::IO::Options::Binary},
        {ImportExportOptions::VertexNormal, OpenMesh::IO::Options::VertexNormal},
        {ImportExportOptions::VertexColor, OpenMesh::IO::Options::VertexColor},
        {ImportExportOptions::VertexTexCoord, OpenMesh::IO::Options::VertexTexCoord},
        {ImportExportOptions::EdgeColor, OpenMesh::IO::Options::EdgeColor},
        {ImportExportOptions::FaceNormal, OpenMesh::IO::Options::FaceNormal},
        {ImportExportOptions::FaceColor, OpenMesh::IO::Options::FaceColor},
        {ImportExportOptions::ColorAlpha, OpenMesh::IO::Options::ColorAlpha},
    };
    OpenMesh::IO::Options result;
    for (const Mapping &mapping : mappings) {
        if (options.check(mapping.flag))
            result += mapping.openMeshFlag;
    }
    return result;
}

bool isStlFileName(const std::string &fileName)
{
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "stl" || extension == "stla" || extension == "stlb";
}

bool hasPolygons(const MeshKernel &kernel)
{
    for (const OpenMesh::FaceHandle face : kernel.faces()) {
        if (kernel.valence(face) > 3)
            return true;
    }
    return false;
}

} // namespace

SharedPointer<Mesh> MeshImportExport::read(
    const std::string &fileName, ImportExportOptions &options)
{
    SharedPointer<Mesh> mesh(new Mesh);
    MeshKernel &kernel = mesh->getMeshData().data();
    kernel.request_face_normals();
    kernel.request_vertex_normals();
    kernel.request_vertex_colors();
    kernel.request_vertex_texcoords2D();
    kernel.request_edge_colors();
    kernel.request_face_colors();

    // The reader reports through the options what it read; the caller's options stay as given.
    OpenMesh::IO::Options found = toOpenMesh(options);
    OpenMesh::IO::read_mesh(kernel, fileName, found, true);

    // Elements added by the reader carry unset values in the library's corner UVs, and in the
    // normals the file did not supply: give them the values of elements the mesh adds itself.
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    if (kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates)) {
        for (OpenMesh::Vec2f &uv : kernel.property(uvs).data_vector())
            uv = OpenMesh::Vec2f(0.0f, 0.0f);
    }
    if (!found.vertex_has_normal()) {
        for (const OpenMesh::VertexHandle vertex : kernel.vertices())
            kernel.set_normal(vertex, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
    }
    if (!found.face_has_normal()) {
        for (const OpenMesh::FaceHandle face : kernel.faces())
            kernel.set_normal(face, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
    }
    return mesh;
}

bool MeshImportExport::write(
    SharedPointer<Mesh> mesh, const std::string &fileName, ImportExportOptions &options)
{
    if (!mesh || fileName.empty())
        return false;

    // OpenMesh's STL writer leaves the facet of every polygon empty and still reports success,
    // so a mesh with polygons is written as a triangulated copy.
    SharedPointer<Mesh> source = mesh;
    if (isStlFileName(fileName) && hasPolygons(mesh->getMeshData().data())) {
        source = new Mesh(*mesh);
        MeshTriangulator().triangulate(source, nullptr);
    }
    return OpenMesh::IO::write_mesh(source->getMeshData().data(), fileName, toOpenMesh(options), 6);
}

} // namespace Facetry
