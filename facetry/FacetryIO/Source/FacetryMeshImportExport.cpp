// OpenMesh asks for its file I/O header to come before any mesh kernel header.
#include <OpenMesh/Core/IO/MeshIO.hh>

#include "FacetryMeshImportExport.h"

#include "FacetryImportCheck.h"
#include "FacetryLog.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshTriangulator.h"

#include <OpenMesh/Core/IO/importer/ImporterT.hh>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <type_traits>

namespace Facetry {

namespace {

// OpenMesh's importer with every element handle a reader passes checked first. The readers
// pass on handles taken from the file (OM's connectivity, OBJ's corners) or the invalid handle
// of a face the kernel refused (then its colour or normal), and OpenMesh's importer writes
// through them unchecked, out of bounds in a release build. Calls naming an element the kernel
// does not have are dropped; links stored without a check are checked after the read. Float
// colours are clamped to [0, 1] (NaN to 0) before OpenMesh turns them into bytes, which it does
// without a range check. Lives for one read, on its thread.
class CheckedImporter : public OpenMesh::IO::ImporterT<MeshKernel>
{
public:
    using Base = OpenMesh::IO::ImporterT<MeshKernel>;
    using VertexHandle = OpenMesh::VertexHandle;
    using HalfedgeHandle = OpenMesh::HalfedgeHandle;
    using EdgeHandle = OpenMesh::EdgeHandle;
    using FaceHandle = OpenMesh::FaceHandle;
    using StatusInfo = OpenMesh::Attributes::StatusInfo;

    explicit CheckedImporter(MeshKernel &kernel)
        : Base(kernel)
        , m_kernel(kernel)
    { }

    HalfedgeHandle add_edge(VertexHandle from, VertexHandle to) override
    {
        return has(from) && has(to) ? Base::add_edge(from, to) : HalfedgeHandle();
    }
    FaceHandle add_face(HalfedgeHandle halfedge) override
    {
        return has(halfedge) ? Base::add_face(halfedge) : FaceHandle();
    }
    void add_face_texcoords(FaceHandle face, VertexHandle vertex,
        const std::vector<OpenMesh::Vec2f> &coordinates) override
    {
        if (has(face))
            Base::add_face_texcoords(face, vertex, coordinates);
    }
    void add_face_texcoords(FaceHandle face, VertexHandle vertex,
        const std::vector<OpenMesh::Vec3f> &coordinates) override
    {
        if (has(face))
            Base::add_face_texcoords(face, vertex, coordinates);
    }
    void set_face_texindex(FaceHandle face, int texture) override
    {
        if (has(face))
            Base::set_face_texindex(face, texture);
    }

    void set_point(VertexHandle vertex, const OpenMesh::Vec3f &point) override
    {
        if (has(vertex))
            Base::set_point(vertex, point);
    }
    void set_halfedge(VertexHandle vertex, HalfedgeHandle halfedge) override
    {
        if (has(vertex) && (has(halfedge) || !halfedge.is_valid()))
            Base::set_halfedge(vertex, halfedge);
    }
    void set_normal(VertexHandle vertex, const OpenMesh::Vec3f &normal) override
    {
        if (has(vertex))
            Base::set_normal(vertex, normal);
    }
    void set_normal(VertexHandle vertex, const OpenMesh::Vec3d &normal) override
    {
        if (has(vertex))
            Base::set_normal(vertex, normal);
    }
    void set_color(VertexHandle vertex, const OpenMesh::Vec3uc &colour) override
    {
        setColour(vertex, colour);
    }
    void set_color(VertexHandle vertex, const OpenMesh::Vec4uc &colour) override
    {
        setColour(vertex, colour);
    }
    void set_color(VertexHandle vertex, const OpenMesh::Vec3f &colour) override
    {
        setColour(vertex, colour);
    }
    void set_color(VertexHandle vertex, const OpenMesh::Vec4f &colour) override
    {
        setColour(vertex, colour);
    }
    void set_texcoord(VertexHandle vertex, const OpenMesh::Vec2f &coordinate) override
    {
        if (has(vertex))
            Base::set_texcoord(vertex, coordinate);
    }
    void set_texcoord(VertexHandle vertex, const OpenMesh::Vec3f &coordinate) override
    {
        if (has(vertex))
            Base::set_texcoord(vertex, coordinate);
    }
    void set_status(VertexHandle vertex, const StatusInfo &status) override
    {
        if (has(vertex))
            Base::set_status(vertex, status);
    }

    void set_next(HalfedgeHandle halfedge, HalfedgeHandle next) override
    {
        if (has(halfedge) && has(next))
            Base::set_next(halfedge, next);
    }
    // The OM reader links halfedges to faces before it adds the faces: the face is stored as
    // given and checked with the rest of the connectivity once the file is read.
    void set_face(HalfedgeHandle halfedge, FaceHandle face) override
    {
        if (has(halfedge))
            Base::set_face(halfedge, face);
    }
    void set_texcoord(HalfedgeHandle halfedge, const OpenMesh::Vec2f &coordinate) override
    {
        if (has(halfedge))
            Base::set_texcoord(halfedge, coordinate);
    }
    void set_texcoord(HalfedgeHandle halfedge, const OpenMesh::Vec3f &coordinate) override
    {
        if (has(halfedge))
            Base::set_texcoord(halfedge, coordinate);
    }
    void set_status(HalfedgeHandle halfedge, const StatusInfo &status) override
    {
        if (has(halfedge))
            Base::set_status(halfedge, status);
    }

    void set_color(EdgeHandle edge, const OpenMesh::Vec3uc &colour) override
    {
        setColour(edge, colour);
    }
    void set_color(EdgeHandle edge, const OpenMesh::Vec4uc &colour) override
    {
        setColour(edge, colour);
    }
    void set_color(EdgeHandle edge, const OpenMesh::Vec3f &colour) override
    {
        setColour(edge, colour);
    }
    void set_color(EdgeHandle edge, const OpenMesh::Vec4f &colour) override
    {
        setColour(edge, colour);
    }
    void set_status(EdgeHandle edge, const StatusInfo &status) override
    {
        if (has(edge))
            Base::set_status(edge, status);
    }

    void set_normal(FaceHandle face, const OpenMesh::Vec3f &normal) override
    {
        if (has(face))
            Base::set_normal(face, normal);
    }
    void set_normal(FaceHandle face, const OpenMesh::Vec3d &normal) override
    {
        if (has(face))
            Base::set_normal(face, normal);
    }
    void set_color(FaceHandle face, const OpenMesh::Vec3uc &colour) override
    {
        setColour(face, colour);
    }
    void set_color(FaceHandle face, const OpenMesh::Vec4uc &colour) override
    {
        setColour(face, colour);
    }
    void set_color(FaceHandle face, const OpenMesh::Vec3f &colour) override
    {
        setColour(face, colour);
    }
    void set_color(FaceHandle face, const OpenMesh::Vec4f &colour) override
    {
        setColour(face, colour);
    }
    void set_status(FaceHandle face, const StatusInfo &status) override
    {
        if (has(face))
            Base::set_status(face, status);
    }

private:
    bool has(VertexHandle vertex) const
    {
        return vertex.is_valid() && static_cast<size_t>(vertex.idx()) < m_kernel.n_vertices();
    }
    bool has(HalfedgeHandle halfedge) const
    {
        return halfedge.is_valid() && static_cast<size_t>(halfedge.idx()) < m_kernel.n_halfedges();
    }
    bool has(EdgeHandle edge) const
    {
        return edge.is_valid() && static_cast<size_t>(edge.idx()) < m_kernel.n_edges();
    }
    bool has(FaceHandle face) const
    {
        return face.is_valid() && static_cast<size_t>(face.idx()) < m_kernel.n_faces();
    }

    // Byte colours pass as they are; float colours are clamped first.
    template<typename Handle, typename Colour>
    void setColour(Handle handle, Colour colour)
    {
        if (!has(handle))
            return;
        if constexpr (std::is_floating_point<typename Colour::value_type>::value) {
            for (auto &channel : colour)
                channel = std::isnan(channel) ? 0.0f : std::min(std::max(channel, 0.0f), 1.0f);
        }
        Base::set_color(handle, colour);
    }

    MeshKernel &m_kernel;
};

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

// Whether every link of the kernel's connectivity names an element it has, the next links form
// cycles (each halfedge is the next of exactly one), a cycle stays on one face and runs end to
// start, and every face and vertex names a halfedge of its own. The readers that add faces by
// their corners always leave it so; OM files store the links themselves, and walking a face or
// a vertex of a mesh whose links are not whole would never end.
bool connectivityIsWhole(const MeshKernel &kernel)
{
    const int halfedges = static_cast<int>(kernel.n_halfedges());
    const int faces = static_cast<int>(kernel.n_faces());
    const int vertices = static_cast<int>(kernel.n_vertices());
    const auto isVertex = [&](OpenMesh::VertexHandle vertex) {
        return vertex.idx() >= 0 && vertex.idx() < vertices;
    };
    const auto isHalfedge = [&](OpenMesh::HalfedgeHandle halfedge) {
        return halfedge.idx() >= 0 && halfedge.idx() < halfedges;
    };
    for (int i = 0; i < halfedges; ++i) {
        const OpenMesh::HalfedgeHandle halfedge(i);
        const OpenMesh::HalfedgeHandle next = kernel.next_halfedge_handle(halfedge);
        const OpenMesh::FaceHandle face = kernel.face_handle(halfedge);
        if (!isHalfedge(next) || kernel.prev_halfedge_handle(next) != halfedge
            || !isVertex(kernel.to_vertex_handle(halfedge))
            || (face.idx() != -1 && (face.idx() < 0 || face.idx() >= faces))
            || kernel.face_handle(next) != face
            || kernel.from_vertex_handle(next) != kernel.to_vertex_handle(halfedge)) {
            return false;
        }
    }
    for (int i = 0; i < faces; ++i) {
        const OpenMesh::HalfedgeHandle halfedge = kernel.halfedge_handle(OpenMesh::FaceHandle(i));
        if (!isHalfedge(halfedge) || kernel.face_handle(halfedge) != OpenMesh::FaceHandle(i))
            return false;
    }
    for (int i = 0; i < vertices; ++i) {
        const OpenMesh::HalfedgeHandle halfedge = kernel.halfedge_handle(OpenMesh::VertexHandle(i));
        if (halfedge.idx() != -1
            && (!isHalfedge(halfedge)
                || kernel.from_vertex_handle(halfedge) != OpenMesh::VertexHandle(i))) {
            return false;
        }
    }
    return true;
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
    const auto emptyMesh = [] {
        SharedPointer<Mesh> mesh(new Mesh);
        MeshKernel &kernel = mesh->getMeshData().data();
        kernel.request_face_normals();
        kernel.request_vertex_normals();
        kernel.request_vertex_colors();
        kernel.request_vertex_texcoords2D();
        kernel.request_edge_colors();
        kernel.request_face_colors();
        return mesh;
    };
    const auto refuse = [&](const std::string &reason) {
        LogProvider::log().warning() << "Mesh file '" << fileName << "' was not read: " << reason;
        return emptyMesh();
    };

    // OpenMesh's readers trust what a file declares and hang, crash or exhaust memory on
    // malformed files: a file reaches them only after the check of its format.
    const std::string refusal = ImportCheck::checkFile(fileName, options);
    if (!refusal.empty())
        return refuse(refusal);

    SharedPointer<Mesh> mesh = emptyMesh();
    MeshKernel &kernel = mesh->getMeshData().data();
    // The reader reports through the options what it read; the caller's options stay as given.
    OpenMesh::IO::Options found = toOpenMesh(options);
    kernel.clear();
    CheckedImporter importer(kernel);
    OpenMesh::IO::IOManager().read(fileName, importer, found);
    if (!connectivityIsWhole(kernel))
        return refuse("the connectivity it stores is broken");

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

    // OpenMesh's writers walk every slot: elements marked deleted would be written as live ones
    // (and walking a deleted face need not end), so such a mesh is written from a collected copy.
    SharedPointer<Mesh> source = mesh;
    if (hasDeletedElements(mesh->getMeshData().data())) {
        source = new Mesh(*mesh);
        source->collectGarbage();
    }
    // OpenMesh's STL writer leaves the facet of every polygon empty and still reports success,
    // so a mesh with polygons is written as a triangulated copy.
    if (isStlFileName(fileName) && hasPolygons(source->getMeshData().data())) {
        if (source == mesh.ptr())
            source = new Mesh(*mesh);
        MeshTriangulator().triangulate(source, nullptr);
    }
    return OpenMesh::IO::write_mesh(source->getMeshData().data(), fileName, toOpenMesh(options), 6);
}

} // namespace Facetry
