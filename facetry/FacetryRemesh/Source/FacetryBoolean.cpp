#include "FacetryBoolean.h"

#include "FacetryExactBoolean.h"
#include "FacetryLog.h"
#include "FacetryMesh.h"
#include "FacetryMeshConverter.h"
#include "FacetryMeshImpl.h"
#include "FacetryVTKToOpenMesh.h"

#include <OpenMesh/Core/IO/importer/ImporterT.hh>

#include <vtkBooleanOperationPolyDataFilter.h>
#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCommand.h>
#include <vtkExecutive.h>
#include <vtkLogger.h>
#include <vtkNew.h>
#include <vtkOutputWindow.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Facetry {

namespace {

// Hands the warnings and errors that VTK reports on the objects it observes to the library log,
// and remembers whether an error came. VTK's text ("ERROR: In <file>, line <n>\n<class>
// (<address>): <message>\n\n") becomes one line.
class FilterMessages : public vtkCommand
{
public:
    static FilterMessages *New() { return new FilterMessages; }

    void Execute(vtkObject *, unsigned long event, void *callData) override
    {
        std::string text = callData ? static_cast<const char *>(callData) : "";
        for (char &c : text) {
            if (c == '\n')
                c = ' ';
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (event == vtkCommand::ErrorEvent) {
            errorSeen = true;
            LogProvider::log().error() << "Boolean: " << text;
        } else {
            LogProvider::log().warning() << "Boolean: " << text;
        }
    }

    bool errorSeen = false;
};

// VTK writes what nobody observes (the messages of the filter's inner filters) to its output
// window and its logger, which print to the standard streams: both are told once to print
// nothing.
void silenceOutputWindow()
{
    static const bool silenced = [] {
        vtkOutputWindow::GetInstance()->SetDisplayModeToNever();
        vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
        return true;
    }();
    (void)silenced;
}

using Position = std::array<double, 3>;

struct PositionHash
{
    std::size_t operator()(const Position &p) const
    {
        const std::hash<double> hash;
        std::size_t h = hash(p[0]);
        h = h * 31 + hash(p[1]);
        return h * 31 + hash(p[2]);
    }
};

// The filter's output as one surface: it gives each input's part its own points, also along the
// seam where the parts meet, so the seam's points come twice at the very same position. Points
// at equal positions become one, and the polygons are renumbered accordingly; nothing else of the
// output is kept.
vtkSmartPointer<vtkPolyData> weldCoincidentPoints(vtkPolyData *output)
{
    auto welded = vtkSmartPointer<vtkPolyData>::New();
    vtkPoints *points = output->GetPoints();
    vtkCellArray *polygons = output->GetPolys();
    if (!points || !polygons)
        return welded;

    const vtkIdType pointCount = points->GetNumberOfPoints();
    std::unordered_map<Position, vtkIdType, PositionHash> firstAt;
    firstAt.reserve(std::size_t(pointCount));
    std::vector<vtkIdType> newId(static_cast<std::size_t>(pointCount));
    vtkNew<vtkPoints> weldedPoints;
    weldedPoints->SetDataTypeToDouble();
    weldedPoints->Allocate(pointCount);
    for (vtkIdType point = 0; point < pointCount; ++point) {
        Position p;
        points->GetPoint(point, p.data());
        // Zero's two signs are one position.
        for (double &coordinate : p)
            coordinate += 0.0;
        const auto found = firstAt.emplace(p, weldedPoints->GetNumberOfPoints());
        if (found.second)
            weldedPoints->InsertNextPoint(p.data());
        newId[std::size_t(point)] = found.first->second;
    }

    vtkNew<vtkCellArray> weldedPolygons;
    weldedPolygons->AllocateEstimate(polygons->GetNumberOfCells(), 3);
    std::vector<vtkIdType> ids;
    auto cell = vtk::TakeSmartPointer(polygons->NewIterator());
    for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell()) {
        vtkIdType count = 0;
        const vtkIdType *cellIds = nullptr;
        cell->GetCurrentCell(count, cellIds);
        ids.resize(std::size_t(count));
        for (vtkIdType corner = 0; corner < count; ++corner) {
            const vtkIdType id = cellIds[corner];
            ids[std::size_t(corner)] = id >= 0 && id < pointCount ? newId[std::size_t(id)] : -1;
        }
        weldedPolygons->InsertNextCell(count, ids.data());
    }
    welded->SetPoints(weldedPoints);
    welded->SetPolys(weldedPolygons);
    return welded;
}

// Whether the kernel has an edge with a face on one side only.
bool hasOpenEdges(const MeshKernel &kernel)
{
    for (const OpenMesh::EdgeHandle edge : kernel.edges()) {
        if (kernel.is_boundary(edge))
            return true;
    }
    return false;
}

// Whether some edge of the polygons, taken without direction, belongs to one polygon only.
bool hasOpenEdges(vtkPolyData *polyData)
{
    vtkCellArray *polygons = polyData->GetPolys();
    if (!polygons)
        return false;
    const vtkIdType pointCount = polyData->GetNumberOfPoints();
    std::unordered_map<long long, int> uses;
    uses.reserve(std::size_t(polygons->GetNumberOfConnectivityIds()));
    auto cell = vtk::TakeSmartPointer(polygons->NewIterator());
    for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell()) {
        vtkIdType count = 0;
        const vtkIdType *ids = nullptr;
        cell->GetCurrentCell(count, ids);
        for (vtkIdType corner = 0; corner < count; ++corner) {
            const vtkIdType a = ids[corner];
            const vtkIdType b = ids[(corner + 1) % count];
            ++uses[std::min(a, b) * (pointCount + 1) + std::max(a, b)];
        }
    }
    for (const auto &edge : uses) {
        if (edge.second == 1)
            return true;
    }
    return false;
}

// --- operands and results of the exact path

// One operand as triangles: the live faces of its kernel, each a fan from its first corner, with
// the face each triangle comes from and the face's halfedge that points at each corner (where
// the corner's UV is kept).
struct Operand
{
    Remesh::TriangleSurface surface;
    std::vector<int> faces;
    std::vector<std::array<int, 3>> halfedges;
    bool finite = true;
    bool closed = true;
};

Operand operandOf(const MeshKernel &kernel)
{
    Operand operand;
    std::vector<int> compact(kernel.n_vertices(), -1);
    operand.surface.triangles.reserve(kernel.n_faces());
    operand.faces.reserve(kernel.n_faces());
    operand.halfedges.reserve(kernel.n_faces());
    std::vector<int> faceHalfedges;
    std::vector<int> corners;
    for (const OpenMesh::FaceHandle face : kernel.faces()) {
        if (!isLiveFace(kernel, face))
            continue;
        faceHalfedges.clear();
        for (auto h = kernel.cfh_ccwiter(face); h.is_valid(); ++h)
            faceHalfedges.push_back(h->idx());
        if (faceHalfedges.size() < 3)
            continue;
        corners.clear();
        for (const int halfedge : faceHalfedges) {
            const OpenMesh::VertexHandle vertex
                = kernel.to_vertex_handle(OpenMesh::HalfedgeHandle(halfedge));
            int &index = compact[std::size_t(vertex.idx())];
            if (index < 0) {
                index = int(operand.surface.points.size());
                const OpenMesh::Vec3f &p = kernel.point(vertex);
                operand.finite = operand.finite && std::isfinite(p[0]) && std::isfinite(p[1])
                    && std::isfinite(p[2]);
                operand.surface.points.push_back({{double(p[0]), double(p[1]), double(p[2])}});
            }
            corners.push_back(index);
        }
        for (std::size_t corner = 1; corner + 1 < corners.size(); ++corner) {
            operand.surface.triangles.push_back(
                {{corners[0], corners[corner], corners[corner + 1]}});
            operand.faces.push_back(face.idx());
            operand.halfedges.push_back(
                {{faceHalfedges[0], faceHalfedges[corner], faceHalfedges[corner + 1]}});
        }
    }
    operand.closed = !hasOpenEdges(kernel);
    return operand;
}

// The operand's triangles that are whole faces (faces of three corners), over all its points.
Remesh::TriangleSurface triangleFaces(const Operand &operand)
{
    Remesh::TriangleSurface surface;
    surface.points = operand.surface.points;
    const std::size_t count = operand.faces.size();
    for (std::size_t t = 0; t < count; ++t) {
        // A face's fan triangles come one after the other.
        const bool alone = (t == 0 || operand.faces[t - 1] != operand.faces[t])
            && (t + 1 == count || operand.faces[t + 1] != operand.faces[t]);
        if (alone)
            surface.triangles.push_back(operand.surface.triangles[t]);
    }
    return surface;
}

Position minus(const Position &a, const Position &b)
{
    return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}};
}

double dot(const Position &a, const Position &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The volume the triangles enclose, positive when they face out: the sum of (p0 - r) . ((p1 - r)
// x (p2 - r)) / 6 over the triangles, r a point near the surfaces (the volume of a closed surface
// does not depend on it, the rounding errors of the sum do).
double enclosedVolume(const Remesh::TriangleSurface &surface, const Position &reference)
{
    double volume = 0;
    for (const std::array<int, 3> &triangle : surface.triangles) {
        const Position a = minus(surface.points[std::size_t(triangle[0])], reference);
        const Position b = minus(surface.points[std::size_t(triangle[1])], reference);
        const Position c = minus(surface.points[std::size_t(triangle[2])], reference);
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2])
                      + a[2] * (b[0] * c[1] - b[1] * c[0]))
            / 6.0;
    }
    return volume;
}

// The same over the faces of a kernel, fanned from their first corners: the volume of a result as
// it is stored (float positions).
double enclosedVolume(const MeshKernel &kernel, const Position &reference)
{
    double volume = 0;
    for (const OpenMesh::FaceHandle face : kernel.faces()) {
        if (!isLiveFace(kernel, face))
            continue;
        auto corner = kernel.cfv_ccwiter(face);
        if (!corner.is_valid())
            continue;
        auto position = [&kernel, &reference](OpenMesh::VertexHandle vertex) {
            const OpenMesh::Vec3f &p = kernel.point(vertex);
            return minus(Position {{double(p[0]), double(p[1]), double(p[2])}}, reference);
        };
        const Position a = position(*corner);
        ++corner;
        if (!corner.is_valid())
            continue;
        Position b = position(*corner);
        for (++corner; corner.is_valid(); ++corner) {
            const Position c = position(*corner);
            volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2])
                          + a[2] * (b[0] * c[1] - b[1] * c[0]))
                / 6.0;
            b = c;
        }
    }
    return volume;
}

// The box around the points of both surfaces; lo above hi on every axis when they have none.
struct PointBox
{
    Position lo;
    Position hi;
};

PointBox boxOf(const Remesh::TriangleSurface &first, const Remesh::TriangleSurface &second)
{
    constexpr double none = std::numeric_limits<double>::infinity();
    PointBox box {{{none, none, none}}, {{-none, -none, -none}}};
    for (const Remesh::TriangleSurface *surface : {&first, &second}) {
        for (const Position &p : surface->points) {
            for (std::size_t axis = 0; axis < 3; ++axis) {
                box.lo[axis] = std::min(box.lo[axis], p[axis]);
                box.hi[axis] = std::max(box.hi[axis], p[axis]);
            }
        }
    }
    return box;
}

// The centre of the box around the points of both surfaces.
Position centreOf(const Remesh::TriangleSurface &first, const Remesh::TriangleSurface &second)
{
    const PointBox box = boxOf(first, second);
    if (!(box.lo[0] <= box.hi[0]))
        return {{0, 0, 0}};
    return {{(box.lo[0] + box.hi[0]) / 2, (box.lo[1] + box.hi[1]) / 2,
        (box.lo[2] + box.hi[2]) / 2}};
}

// The weights of the corners a, b, c that give the point p of their triangle's plane; the centre
// for a triangle without area.
std::array<double, 3> barycentric(
    const Position &p, const Position &a, const Position &b, const Position &c)
{
    const Position ab = minus(b, a);
    const Position ac = minus(c, a);
    const Position ap = minus(p, a);
    const double d00 = dot(ab, ab);
    const double d01 = dot(ab, ac);
    const double d11 = dot(ac, ac);
    const double d20 = dot(ap, ab);
    const double d21 = dot(ap, ac);
    const double denominator = d00 * d11 - d01 * d01;
    if (!(denominator > 0))
        return {{1.0 / 3, 1.0 / 3, 1.0 / 3}};
    const double v = (d11 * d20 - d01 * d21) / denominator;
    const double w = (d00 * d21 - d01 * d20) / denominator;
    return {{1.0 - v - w, v, w}};
}

// The operand meshes and their triangles, as the result's faces look them up.
struct Sources
{
    std::array<const Mesh *, 2> meshes;
    std::array<const Operand *, 2> operands;
};

// Adds the triangles to a kernel that holds their points (vertex i at point i) and nothing else,
// as halfedges linked directly, when the surface is closed, manifold and consistently wound and
// its triangles form one fan around each point: face t is triangle t. False, with the kernel
// unchanged, otherwise. It spares the kernel's add_face its search for each edge.
bool addClosedFaces(const Remesh::TriangleSurface &surface, MeshKernel &kernel)
{
    std::vector<std::uint32_t> opposites;
    if (!Remesh::pairedEdges(surface, opposites))
        return false;
    auto cornerAt = [&surface](std::size_t slot) { return surface.triangles[slot / 3][slot % 3]; };
    // Slot 3 t + c leaves corner c of triangle t; the opposite of the slot that enters that
    // corner leaves it in the next triangle around it. One walk must meet every corner there.
    const std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> firstOut(surface.points.size(), none);
    std::vector<std::uint32_t> cornerCounts(surface.points.size(), 0);
    for (std::size_t slot = 0; slot < opposites.size(); ++slot) {
        const std::size_t point = std::size_t(cornerAt(slot));
        ++cornerCounts[point];
        if (firstOut[point] == none)
            firstOut[point] = std::uint32_t(slot);
    }
    for (std::size_t point = 0; point < firstOut.size(); ++point) {
        if (firstOut[point] == none)
            continue;
        std::uint32_t out = firstOut[point];
        std::uint32_t walked = 0;
        do {
            const std::uint32_t in = out - out % 3 + (out % 3 + 2) % 3;
            out = opposites[in];
            ++walked;
        } while (out != firstOut[point] && walked <= cornerCounts[point]);
        if (walked != cornerCounts[point])
            return false;
    }

    std::vector<OpenMesh::HalfedgeHandle> halfedges(opposites.size());
    for (std::size_t slot = 0; slot < opposites.size(); ++slot) {
        if (opposites[slot] < slot)
            continue;
        const std::size_t triangle = slot / 3;
        const OpenMesh::HalfedgeHandle halfedge
            = kernel.new_edge(OpenMesh::VertexHandle(cornerAt(slot)),
                OpenMesh::VertexHandle(surface.triangles[triangle][(slot % 3 + 1) % 3]));
        halfedges[slot] = halfedge;
        halfedges[opposites[slot]] = kernel.opposite_halfedge_handle(halfedge);
    }
    for (std::size_t t = 0; t < surface.triangles.size(); ++t) {
        const OpenMesh::FaceHandle face = kernel.new_face();
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const OpenMesh::HalfedgeHandle halfedge = halfedges[3 * t + corner];
            kernel.set_face_handle(halfedge, face);
            kernel.set_next_halfedge_handle(halfedge, halfedges[3 * t + (corner + 1) % 3]);
            kernel.set_halfedge_handle(
                OpenMesh::VertexHandle(surface.triangles[t][corner]), halfedge);
        }
        kernel.set_halfedge_handle(face, halfedges[3 * t]);
    }
    return true;
}

// The result surface as a new mesh. Each face takes the material and texture id of the operand
// face its triangle lies in, and each corner the UV that the operand triangle's corner UVs give
// at its position. With turnSecond the faces from the second operand are turned and lie on copies
// of the vertices they share with faces from the first.
SharedPointer<Mesh> buildResult(const Remesh::TriangleSurface &surface,
    const std::vector<int> &origins, const Sources &sources, bool turnSecond)
{
    SharedPointer<Mesh> result(new Mesh);
    MeshKernel &kernel = result->getMeshData().data();
    const int firstTriangles = int(sources.operands[0]->surface.triangles.size());
    OpenMesh::IO::ImporterT<MeshKernel> importer(kernel);
    importer.reserve(unsigned(surface.points.size()), unsigned(3 * surface.triangles.size() / 2),
        unsigned(surface.triangles.size()));
    for (const Position &p : surface.points)
        importer.add_vertex(OpenMesh::Vec3f(
            Remesh::NarrowToFloat(p[0]), Remesh::NarrowToFloat(p[1]), Remesh::NarrowToFloat(p[2])));

    std::vector<int> copies;
    std::vector<bool> onFirst;
    if (turnSecond) {
        copies.assign(surface.points.size(), -1);
        onFirst.assign(surface.points.size(), false);
        for (std::size_t t = 0; t < surface.triangles.size(); ++t) {
            if (origins[t] < firstTriangles) {
                for (const int corner : surface.triangles[t])
                    onFirst[std::size_t(corner)] = true;
            }
        }
    }
    std::vector<OpenMesh::FaceHandle> faces(surface.triangles.size());
    // A result that turns no faces is usually closed and built directly; the kernel's add_face
    // takes what is not.
    const bool linked = !turnSecond && addClosedFaces(surface, kernel);
    if (linked) {
        for (std::size_t t = 0; t < faces.size(); ++t)
            faces[t] = OpenMesh::FaceHandle(int(t));
    }
    std::vector<OpenMesh::VertexHandle> corners(3);
    for (std::size_t t = 0; !linked && t < surface.triangles.size(); ++t) {
        const bool second = origins[t] >= firstTriangles;
        for (std::size_t corner = 0; corner < 3; ++corner) {
            int vertex = surface.triangles[t][corner];
            if (turnSecond && second && onFirst[std::size_t(vertex)]) {
                int &copy = copies[std::size_t(vertex)];
                if (copy < 0) {
                    // A copy of the position: adding a vertex may move the kernel's points.
                    const OpenMesh::Vec3f p = kernel.point(OpenMesh::VertexHandle(vertex));
                    copy = importer.add_vertex(p).idx();
                }
                vertex = copy;
            }
            corners[corner] = OpenMesh::VertexHandle(vertex);
        }
        if (turnSecond && second)
            std::swap(corners[1], corners[2]);
        // The importer gives a face the kernel refuses corners of its own.
        faces[t] = kernel.add_face(corners);
        if (!faces[t].is_valid())
            faces[t] = importer.add_face(corners);
    }

    // The kernel leaves the values of new elements unset: normals (which the result does not
    // compute, as the filter's result does not either), tangents and corner UVs start at zero.
    const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
    if (kernel.has_vertex_normals()) {
        for (const OpenMesh::VertexHandle vertex : kernel.all_vertices())
            kernel.set_normal(vertex, zero);
    }
    if (kernel.has_halfedge_normals()) {
        for (const OpenMesh::HalfedgeHandle halfedge : kernel.all_halfedges())
            kernel.set_normal(halfedge, zero);
    }
    if (kernel.has_face_normals()) {
        for (const OpenMesh::FaceHandle face : kernel.all_faces())
            kernel.set_normal(face, zero);
    }
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents;
    if (kernel.get_property_handle(tangents, MeshPropertyName::vertexTangents)) {
        for (OpenMesh::Vec3f &tangent : kernel.property(tangents).data_vector())
            tangent = zero;
    }
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    const bool hasUvs = kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    if (hasUvs) {
        for (OpenMesh::Vec2f &uv : kernel.property(uvs).data_vector())
            uv = OpenMesh::Vec2f(0.0f, 0.0f);
    }
    OpenMesh::FPropHandleT<FaceTextureData> textures;
    const bool hasTextures = kernel.get_property_handle(textures, MeshPropertyName::faceTextures);
    OpenMesh::MPropHandleT<MeshTextureData> counts;
    if (kernel.get_property_handle(counts, MeshPropertyName::meshTextures)) {
        MeshTextureData &value = kernel.property(counts);
        for (const Mesh *source : sources.meshes) {
            value.materialsNum = std::max(value.materialsNum, std::int32_t(source->materialsNum()));
            value.texturesNum = std::max(value.texturesNum, std::int32_t(source->texturesNum()));
        }
    }

    // The operands' face data and corner UVs, read straight from their kernels.
    struct SourceData
    {
        const MeshKernel *kernel;
        OpenMesh::FPropHandleT<FaceTextureData> textures;
        OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
        bool hasTextures;
        bool hasUvs;
    };
    std::array<SourceData, 2> from;
    for (std::size_t side = 0; side < 2; ++side) {
        const MeshKernel &source = sources.meshes[side]->getMeshData().data();
        from[side].kernel = &source;
        from[side].hasTextures
            = source.get_property_handle(from[side].textures, MeshPropertyName::faceTextures);
        from[side].hasUvs
            = source.get_property_handle(from[side].uvs, MeshPropertyName::uvCoordinates);
    }

    for (std::size_t t = 0; t < surface.triangles.size(); ++t) {
        if (!faces[t].is_valid() || origins[t] < 0)
            continue;
        const std::size_t side = origins[t] >= firstTriangles ? 1 : 0;
        const Operand &operand = *sources.operands[side];
        const SourceData &source = from[side];
        const std::size_t triangle = std::size_t(origins[t] - (side ? firstTriangles : 0));
        if (triangle >= operand.faces.size())
            continue;
        if (hasTextures && source.hasTextures) {
            kernel.property(textures, faces[t]) = source.kernel->property(
                source.textures, OpenMesh::FaceHandle(operand.faces[triangle]));
        }
        if (!hasUvs || !source.hasUvs)
            continue;
        const std::array<int, 3> &corners = operand.surface.triangles[triangle];
        const std::array<int, 3> &cornerHalfedges = operand.halfedges[triangle];
        std::array<OpenMesh::Vec2f, 3> cornerUvs;
        bool allZero = true;
        for (std::size_t corner = 0; corner < 3; ++corner) {
            cornerUvs[corner] = source.kernel->property(
                source.uvs, OpenMesh::HalfedgeHandle(cornerHalfedges[corner]));
            allZero = allZero && cornerUvs[corner] == OpenMesh::Vec2f(0.0f, 0.0f);
        }
        // Corners of a face without UVs keep the zero they start with.
        if (allZero)
            continue;
        for (auto h = kernel.cfh_ccwiter(faces[t]); h.is_valid(); ++h) {
            const OpenMesh::Vec3f &q = kernel.point(kernel.to_vertex_handle(*h));
            const std::array<double, 3> weights
                = barycentric(Position {{double(q[0]), double(q[1]), double(q[2])}},
                    operand.surface.points[std::size_t(corners[0])],
                    operand.surface.points[std::size_t(corners[1])],
                    operand.surface.points[std::size_t(corners[2])]);
            double u = 0;
            double v = 0;
            for (std::size_t corner = 0; corner < 3; ++corner) {
                u += weights[corner] * double(cornerUvs[corner][0]);
                v += weights[corner] * double(cornerUvs[corner][1]);
            }
            kernel.property(uvs, *h) = OpenMesh::Vec2f(float(u), float(v));
        }
    }
    result->markEdited();
    return result;
}

// Whether every position of the kernel's vertices is finite.
bool allFinite(const MeshKernel &kernel)
{
    for (const OpenMesh::VertexHandle vertex : kernel.vertices()) {
        const OpenMesh::Vec3f &p = kernel.point(vertex);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return false;
    }
    return true;
}

const char *operationName(int operation)
{
    return operation == Boolean::Union       ? "union"
        : operation == Boolean::Intersection ? "intersection"
                                             : "difference";
}

// The volume identities among the union, intersection and difference (first minus second) of
// two solids of volumes first and second: u + i = a + b, d + i = a and u = d + b. Those that
// hold the result of the operation asked for and whose volumes are all known (NaN: unknown) are
// checked, within 1e-6 of a + b; an empty reason means they hold, and at least one was checked.
std::string volumeFault(
    int operation, const std::array<double, 3> &volumes, double first, double second)
{
    const double u = volumes[Boolean::Union];
    const double i = volumes[Boolean::Intersection];
    const double d = volumes[Boolean::Difference];
    const double tolerance = 1e-6 * (std::fabs(first) + std::fabs(second));
    struct Identity
    {
        double left;
        double right;
        bool holdsOperation;
    };
    const Identity identities[] = {
        {u + i, first + second, operation != Boolean::Difference},
        {d + i, first, operation != Boolean::Union},
        {u, d + second, operation != Boolean::Intersection},
    };
    int checked = 0;
    for (const Identity &identity : identities) {
        if (!identity.holdsOperation || std::isnan(identity.left) || std::isnan(identity.right))
            continue;
        ++checked;
        if (!(std::fabs(identity.left - identity.right) <= tolerance)) {
            return std::string("the volumes of the results do not add up (the ")
                + operationName(operation) + " is wrong)";
        }
    }
    if (checked == 0)
        return std::string("the ") + operationName(operation) + " could not be checked";
    return std::string();
}

// --- corners of one operand on the other's surface, which the filter cannot take

double squaredDistance(const Position &a, const Position &b)
{
    const Position d = minus(a, b);
    return dot(d, d);
}

// The squared distance from p to the segment from a to b.
double squaredDistanceToSegment(const Position &p, const Position &a, const Position &b)
{
    const Position ab = minus(b, a);
    const double length = dot(ab, ab);
    const double t
        = length > 0.0 ? std::max(0.0, std::min(1.0, dot(minus(p, a), ab) / length)) : 0.0;
    return squaredDistance(p, {{a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]}});
}

// The squared distance from p to the triangle a, b, c: to the closest point of the plane's
// region of the triangle that p falls in (a corner, an edge or the inside), as the barycentric
// tests of the corners and edges decide. A triangle without area is its three edges.
double squaredDistanceToTriangle(
    const Position &p, const Position &a, const Position &b, const Position &c)
{
    const Position ab = minus(b, a);
    const Position ac = minus(c, a);
    const Position ap = minus(p, a);
    const double d1 = dot(ab, ap);
    const double d2 = dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0)
        return squaredDistance(p, a);
    const Position bp = minus(p, b);
    const double d3 = dot(ab, bp);
    const double d4 = dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3)
        return squaredDistance(p, b);
    const Position cp = minus(p, c);
    const double d5 = dot(ab, cp);
    const double d6 = dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6)
        return squaredDistance(p, c);
    const double vc = d1 * d4 - d3 * d2;
    const double vb = d5 * d2 - d1 * d6;
    const double va = d3 * d6 - d5 * d4;
    const double sum = va + vb + vc;
    if (vc <= 0.0 || vb <= 0.0 || va <= 0.0 || !(sum > 0.0)) {
        return std::min({squaredDistanceToSegment(p, a, b), squaredDistanceToSegment(p, b, c),
            squaredDistanceToSegment(p, c, a)});
    }
    const double v = vb / sum;
    const double w = vc / sum;
    return squaredDistance(p,
        {{a[0] + ab[0] * v + ac[0] * w, a[1] + ab[1] * v + ac[1] * w,
            a[2] + ab[2] * v + ac[2] * w}});
}

// The triangles of a surface sorted into a grid of at most 32 cells a side over their bounds
// (widened by distance): each triangle is listed in every cell that its box, widened by distance,
// reaches, so what lies within distance of a triangle is found among the triangles of the cells
// of its own box.
class TriangleGrid
{
public:
    TriangleGrid(const Remesh::TriangleSurface &surface, double distance)
        : m_surface(surface)
        , m_seen(surface.triangles.size(), 0)
    {
        if (surface.triangles.empty())
            return;
        m_lo = surface.points[std::size_t(surface.triangles[0][0])];
        m_hi = m_lo;
        for (const std::array<int, 3> &triangle : surface.triangles) {
            for (const int corner : triangle) {
                const Position &p = surface.points[std::size_t(corner)];
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    m_lo[axis] = std::min(m_lo[axis], p[axis]);
                    m_hi[axis] = std::max(m_hi[axis], p[axis]);
                }
            }
        }
        for (std::size_t axis = 0; axis < 3; ++axis) {
            m_lo[axis] -= distance;
            m_hi[axis] += distance;
        }
        m_side = std::max(1, std::min(32, int(std::cbrt(double(surface.triangles.size())))));
        m_cells.resize(std::size_t(m_side * m_side * m_side));
        for (std::size_t t = 0; t < surface.triangles.size(); ++t) {
            Position low;
            Position high;
            boxOfTriangle(int(t), low, high);
            std::array<int, 3> first;
            std::array<int, 3> last;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                first[axis] = cellOf(low[axis] - distance, axis);
                last[axis] = cellOf(high[axis] + distance, axis);
            }
            for (int x = first[0]; x <= last[0]; ++x) {
                for (int y = first[1]; y <= last[1]; ++y) {
                    for (int z = first[2]; z <= last[2]; ++z)
                        m_cells[std::size_t((x * m_side + y) * m_side + z)].push_back(int(t));
                }
            }
        }
    }

    // Calls test(t) once for each triangle t listed in the cells that the box from lo to hi
    // reaches, until one call returns true; whether one did. A box outside the grid reaches no
    // cell.
    template<typename Test>
    bool anyNear(const Position &lo, const Position &hi, Test test)
    {
        std::array<int, 3> first;
        std::array<int, 3> last;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            if (m_cells.empty() || hi[axis] < m_lo[axis] || lo[axis] > m_hi[axis])
                return false;
            first[axis] = cellOf(lo[axis], axis);
            last[axis] = cellOf(hi[axis], axis);
        }
        ++m_query;
        for (int x = first[0]; x <= last[0]; ++x) {
            for (int y = first[1]; y <= last[1]; ++y) {
                for (int z = first[2]; z <= last[2]; ++z) {
                    for (const int t : m_cells[std::size_t((x * m_side + y) * m_side + z)]) {
                        if (m_seen[std::size_t(t)] == m_query)
                            continue;
                        m_seen[std::size_t(t)] = m_query;
                        if (test(t))
                            return true;
                    }
                }
            }
        }
        return false;
    }

private:
    // The box of triangle t.
    void boxOfTriangle(int t, Position &low, Position &high) const
    {
        const std::array<int, 3> &triangle = m_surface.triangles[std::size_t(t)];
        low = m_surface.points[std::size_t(triangle[0])];
        high = low;
        for (const int corner : triangle) {
            const Position &p = m_surface.points[std::size_t(corner)];
            for (std::size_t axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], p[axis]);
                high[axis] = std::max(high[axis], p[axis]);
            }
        }
    }

    int cellOf(double value, std::size_t axis) const
    {
        const double extent = m_hi[axis] - m_lo[axis];
        const double at = extent > 0.0 ? (value - m_lo[axis]) / extent * m_side : 0.0;
        return std::max(0, std::min(m_side - 1, int(at)));
    }

    const Remesh::TriangleSurface &m_surface;
    Position m_lo {};
    Position m_hi {};
    int m_side = 1;
    std::vector<std::vector<int>> m_cells;
    std::vector<unsigned> m_seen;
    unsigned m_query = 0;
};

// Whether a point of corners lies within distance of a triangle of surface; each point is
// measured against the triangles of its own cell of the surface's grid only.
bool cornerOnSurface(
    const Remesh::TriangleSurface &corners, const Remesh::TriangleSurface &surface, double distance)
{
    if (corners.points.empty() || surface.triangles.empty())
        return false;
    TriangleGrid grid(surface, distance);
    const double limit = distance * distance;
    for (const Position &p : corners.points) {
        const bool near = grid.anyNear(p, p, [&](int t) {
            const std::array<int, 3> &triangle = surface.triangles[std::size_t(t)];
            return squaredDistanceToTriangle(p, surface.points[std::size_t(triangle[0])],
                       surface.points[std::size_t(triangle[1])],
                       surface.points[std::size_t(triangle[2])])
                <= limit;
        });
        if (near)
            return true;
    }
    return false;
}

// --- lines of intersection that end inside a triangle of the other mesh at both ends

// The squared distance between the segments from p0 to p1 and from q0 to q1: between their
// closest points, each parameter clamped to its segment.
double squaredDistanceOfSegments(
    const Position &p0, const Position &p1, const Position &q0, const Position &q1)
{
    const Position d1 = minus(p1, p0);
    const Position d2 = minus(q1, q0);
    const Position r = minus(p0, q0);
    const double a = dot(d1, d1);
    const double e = dot(d2, d2);
    const double f = dot(d2, r);
    if (!(a > 0.0))
        return squaredDistanceToSegment(p0, q0, q1);
    if (!(e > 0.0))
        return squaredDistanceToSegment(q0, p0, p1);
    const double b = dot(d1, d2);
    const double c = dot(d1, r);
    const double denominator = a * e - b * b;
    double s
        = denominator > 0.0 ? std::max(0.0, std::min(1.0, (b * f - c * e) / denominator)) : 0.0;
    double t = (b * s + f) / e;
    if (t < 0.0) {
        t = 0.0;
        s = std::max(0.0, std::min(1.0, -c / a));
    } else if (t > 1.0) {
        t = 1.0;
        s = std::max(0.0, std::min(1.0, (b - c) / a));
    }
    return squaredDistance({{p0[0] + d1[0] * s, p0[1] + d1[1] * s, p0[2] + d1[2] * s}},
        {{q0[0] + d2[0] * t, q0[1] + d2[1] * t, q0[2] + d2[2] * t}});
}

// The plane of a triangle as its unit normal and the offset along it; a triangle without area
// has none (false).
bool planeOf(
    const Position &a, const Position &b, const Position &c, Position &normal, double &offset)
{
    const Position ab = minus(b, a);
    const Position ac = minus(c, a);
    normal = {{ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
        ab[0] * ac[1] - ab[1] * ac[0]}};
    const double length = std::sqrt(dot(normal, normal));
    if (!(length > 0.0))
        return false;
    for (double &coordinate : normal)
        coordinate /= length;
    offset = dot(normal, a);
    return true;
}

// The box of the segment from p to q, widened by distance on every side.
void boxOfSegment(const Position &p, const Position &q, double distance, Position &lo, Position &hi)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        lo[axis] = std::min(p[axis], q[axis]) - distance;
        hi[axis] = std::max(p[axis], q[axis]) + distance;
    }
}

// The point where the segment from a to b crosses the plane, given the signed distances of its
// ends (of opposite signs).
Position crossingPoint(const Position &a, const Position &b, double distanceA, double distanceB)
{
    const double t = distanceA / (distanceA - distanceB);
    return {{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t}};
}

// Whether the segment from p to q comes within distance of the triangle a, b, c: crosses it, or
// one of them comes that near an end or an edge of the other.
bool segmentNearTriangle(const Position &p, const Position &q, const Position &a, const Position &b,
    const Position &c, double distance)
{
    const double limit = distance * distance;
    Position normal;
    double offset = 0.0;
    if (planeOf(a, b, c, normal, offset)) {
        const double distanceP = dot(normal, p) - offset;
        const double distanceQ = dot(normal, q) - offset;
        if ((distanceP < 0.0 && distanceQ > 0.0) || (distanceP > 0.0 && distanceQ < 0.0)) {
            if (squaredDistanceToTriangle(crossingPoint(p, q, distanceP, distanceQ), a, b, c)
                <= limit)
                return true;
        }
    }
    return squaredDistanceToTriangle(p, a, b, c) <= limit
        || squaredDistanceToTriangle(q, a, b, c) <= limit
        || squaredDistanceOfSegments(p, q, a, b) <= limit
        || squaredDistanceOfSegments(p, q, b, c) <= limit
        || squaredDistanceOfSegments(p, q, c, a) <= limit;
}

// Whether the surface crossing, a mesh of open edges, cuts a triangle of the surface crossed along
// a line that ends inside that triangle at both ends (where it meets open edges of crossing) and
// passes over an inner edge of crossing on the way, while crossing also meets the triangle's own
// edges (within distance). The filter follows the lines on each triangle it splits, from the
// lowest numbered point not yet followed back to it, and closes a line that ends inside the
// triangle by a line back to its start. Started from the middle of such a line it closes one
// half only, and started from the other half's end it comes round the closed half forever and
// never returns; a triangle whose own edges meet nothing is split otherwise, without that walk.
// Ends and crossings within distance of the triangle count as inside it; crossings at corners are
// left to cornerOnSurface.
bool lineEndsInsideTwice(const Remesh::TriangleSurface &crossing,
    const Remesh::TriangleSurface &crossed, double distance)
{
    if (crossing.triangles.empty() || crossed.triangles.empty())
        return false;
    // The triangles of crossing along each edge, by its corners (the smaller first).
    struct EdgeUse
    {
        int count = 0;
        std::array<int, 2> triangles {{-1, -1}};
    };
    const long long pointCount = static_cast<long long>(crossing.points.size());
    auto edgeKey = [pointCount](int a, int b) {
        return static_cast<long long>(std::min(a, b)) * pointCount + std::max(a, b);
    };
    std::unordered_map<long long, EdgeUse> uses;
    uses.reserve(crossing.triangles.size() * 3);
    for (std::size_t t = 0; t < crossing.triangles.size(); ++t) {
        const std::array<int, 3> &triangle = crossing.triangles[t];
        for (std::size_t corner = 0; corner < 3; ++corner) {
            EdgeUse &use = uses[edgeKey(triangle[corner], triangle[(corner + 1) % 3])];
            if (use.count < 2)
                use.triangles[std::size_t(use.count)] = int(t);
            ++use.count;
        }
    }
    std::vector<std::array<int, 3>> openEdges;
    for (std::size_t t = 0; t < crossing.triangles.size(); ++t) {
        const std::array<int, 3> &triangle = crossing.triangles[t];
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const int a = triangle[corner];
            const int b = triangle[(corner + 1) % 3];
            if (uses[edgeKey(a, b)].count == 1)
                openEdges.push_back({{a, b, int(t)}});
        }
    }
    if (openEdges.empty())
        return false;

    const double limit = distance * distance;
    TriangleGrid crossedGrid(crossed, distance);
    std::unique_ptr<TriangleGrid> crossingGrid;
    auto point = [&crossing](
                     int index) -> const Position & { return crossing.points[std::size_t(index)]; };
    // Whether the line on triangle t of crossed that starts where the open edge from a to b of
    // crossing's triangle f crosses it runs over one inner edge or more to another open edge,
    // inside t all the way.
    auto endsInsideTwice = [&](int t, int a, int b, int f) {
        const std::array<int, 3> &target = crossed.triangles[std::size_t(t)];
        const Position &t0 = crossed.points[std::size_t(target[0])];
        const Position &t1 = crossed.points[std::size_t(target[1])];
        const Position &t2 = crossed.points[std::size_t(target[2])];
        Position normal;
        double offset = 0.0;
        if (!planeOf(t0, t1, t2, normal, offset))
            return false;
        auto side = [&](int index) { return dot(normal, point(index)) - offset; };
        auto insideTarget = [&](int from, int to) {
            const double distanceFrom = side(from);
            const double distanceTo = side(to);
            if (!((distanceFrom < 0.0 && distanceTo > 0.0)
                    || (distanceFrom > 0.0 && distanceTo < 0.0)))
                return false;
            const Position at = crossingPoint(point(from), point(to), distanceFrom, distanceTo);
            return squaredDistanceToTriangle(at, t0, t1, t2) <= limit;
        };
        if (!insideTarget(a, b))
            return false;
        int innerEdges = 0;
        bool openEnd = false;
        for (std::size_t step = 0; step < crossing.triangles.size() && !openEnd; ++step) {
            const std::array<int, 3> &triangle = crossing.triangles[std::size_t(f)];
            int c = -1;
            for (const int corner : triangle) {
                if (corner != a && corner != b)
                    c = corner;
            }
            if (c < 0)
                return false;
            const double sideC = side(c);
            if (sideC == 0.0)
                return false;
            // The line leaves f over the edge whose corners lie on either side of the plane.
            const double sideA = side(a);
            if ((sideC < 0.0) == (sideA < 0.0))
                a = c;
            else
                b = c;
            if (!insideTarget(a, b))
                return false;
            const EdgeUse &use = uses[edgeKey(a, b)];
            openEnd = use.count == 1;
            if (openEnd)
                continue;
            if (use.count != 2)
                return false;
            f = use.triangles[0] == f ? use.triangles[1] : use.triangles[0];
            ++innerEdges;
        }
        if (!openEnd || innerEdges == 0)
            return false;
        // Crossing must also meet one of the triangle's own edges.
        if (!crossingGrid)
            crossingGrid.reset(new TriangleGrid(crossing, distance));
        const std::array<const Position *, 3> corners = {{&t0, &t1, &t2}};
        for (std::size_t edge = 0; edge < 3; ++edge) {
            const Position &p = *corners[edge];
            const Position &q = *corners[(edge + 1) % 3];
            Position lo;
            Position hi;
            boxOfSegment(p, q, distance, lo, hi);
            const bool met = crossingGrid->anyNear(lo, hi, [&](int other) {
                const std::array<int, 3> &triangle = crossing.triangles[std::size_t(other)];
                return segmentNearTriangle(
                    p, q, point(triangle[0]), point(triangle[1]), point(triangle[2]), distance);
            });
            if (met)
                return true;
        }
        return false;
    };
    for (const std::array<int, 3> &edge : openEdges) {
        Position lo;
        Position hi;
        boxOfSegment(point(edge[0]), point(edge[1]), distance, lo, hi);
        const bool found = crossedGrid.anyNear(
            lo, hi, [&](int t) { return endsInsideTwice(t, edge[0], edge[1], edge[2]); });
        if (found)
            return true;
    }
    return false;
}

// The distance within which a corner counts as on the other surface: a millionth of the largest
// extent of the two surfaces together (the filter failed on corners a float step off a side).
double contactDistance(const Remesh::TriangleSurface &first, const Remesh::TriangleSurface &second)
{
    const PointBox box = boxOf(first, second);
    double extent = 0.0;
    for (std::size_t axis = 0; axis < 3; ++axis)
        extent = std::max(extent, box.hi[axis] - box.lo[axis]);
    return 1e-6 * extent;
}

} // namespace

class Boolean::Impl
{
public:
    SharedPointer<Mesh> first;
    SharedPointer<Mesh> second;
    Operation operation = Union;
    double tolerance = 1e-6;
    bool reorient = true;

    Method method = Method::None;
    std::string failure;
    std::string inexact;

    SharedPointer<Mesh> compute();

private:
    SharedPointer<Mesh> fail(const std::string &reason);
    SharedPointer<Mesh> computeExact(Remesh::ExactBoolean &exact, const Operand &firstOperand,
        const Operand &secondOperand, int clamped);
    // The filter's result for the operation, or null with the reason.
    SharedPointer<Mesh> filter(vtkPolyData *firstPolyData, vtkPolyData *secondPolyData,
        int operation, bool turnSecond, vtkSmartPointer<vtkPolyData> *welded, std::string &reason);
    SharedPointer<Mesh> computeFiltered(
        const Operand &firstOperand, const Operand &secondOperand, int clamped);
};

SharedPointer<Mesh> Boolean::Impl::fail(const std::string &reason)
{
    failure = reason;
    method = Method::None;
    LogProvider::log().warning() << "Boolean: " << reason << "; no result";
    return SharedPointer<Mesh>();
}

SharedPointer<Mesh> Boolean::Impl::compute()
{
    method = Method::None;
    failure.clear();
    inexact.clear();
    const Operand firstOperand = operandOf(first->getMeshData().data());
    const Operand secondOperand = operandOf(second->getMeshData().data());
    const Operand *operands[2] = {&firstOperand, &secondOperand};
    const char *names[2] = {"the first mesh", "the second mesh"};
    for (int side = 0; side < 2; ++side) {
        if (operands[side]->surface.triangles.empty())
            return fail(std::string(names[side]) + " has no faces");
        if (!operands[side]->finite)
            return fail(std::string(names[side]) + " has a vertex position that is not finite");
    }
    // The filter's numbering: codes below 0 act as a union, above 2 as a difference.
    const int clamped = std::max(0, std::min(2, int(operation)));

    Remesh::ExactBoolean exact;
    for (int side = 0; side < 2; ++side) {
        std::string reason;
        if (!exact.setOperand(side, operands[side]->surface, reason)) {
            inexact = std::string(names[side]) + " " + reason;
            break;
        }
    }
    if (inexact.empty())
        return computeExact(exact, firstOperand, secondOperand, clamped);
    return computeFiltered(firstOperand, secondOperand, clamped);
}

SharedPointer<Mesh> Boolean::Impl::computeExact(Remesh::ExactBoolean &exact,
    const Operand &firstOperand, const Operand &secondOperand, int clamped)
{
    const Position reference = centreOf(firstOperand.surface, secondOperand.surface);
    const double firstVolume = enclosedVolume(firstOperand.surface, reference);
    const double secondVolume = enclosedVolume(secondOperand.surface, reference);
    Remesh::ExactBooleanResult computed;
    std::string reason;
    if (!exact.compute(clamped, reference, computed, reason))
        return fail(reason);
    std::array<double, 3> volumes = computed.volumes;
    Remesh::TriangleSurface &surface = computed.surface;
    std::vector<int> &origins = computed.origins;

    // Solids that only touch (along an edge, at a point) have no intersection, and the surface
    // of their union touches itself there: its halfedges cannot hold it as one surface. As two
    // surfaces, the operands whole, it is exact; the difference is then the first whole.
    if (computed.computed[Intersection] && computed.empty[Intersection]) {
        if (!computed.manifold[Union]) {
            volumes[Union] = firstVolume + secondVolume;
            if (clamped == Union) {
                surface = firstOperand.surface;
                const int pointOffset = int(surface.points.size());
                surface.points.insert(surface.points.end(), secondOperand.surface.points.begin(),
                    secondOperand.surface.points.end());
                for (const std::array<int, 3> &triangle : secondOperand.surface.triangles) {
                    surface.triangles.push_back({{triangle[0] + pointOffset,
                        triangle[1] + pointOffset, triangle[2] + pointOffset}});
                }
                computed.manifold[Union] = true;
            }
        }
        if (clamped == Difference && !computed.manifold[Difference]) {
            surface = firstOperand.surface;
            computed.manifold[Difference] = true;
        }
        if (origins.size() != surface.triangles.size()) {
            origins.resize(surface.triangles.size());
            for (std::size_t t = 0; t < origins.size(); ++t)
                origins[t] = int(t);
        }
    }
    if (!computed.manifold[std::size_t(clamped)]) {
        return fail(std::string("the ") + operationName(clamped)
            + " would not be a manifold surface (the meshes touch along an edge or at a point)");
    }

    const bool turnSecond = clamped == Difference && !reorient;
    const Sources sources = {{{first.ptr(), second.ptr()}}, {{&firstOperand, &secondOperand}}};
    SharedPointer<Mesh> result = buildResult(surface, origins, sources, turnSecond);
    const MeshKernel &kernel = result->getMeshData().data();
    if (!allFinite(kernel))
        return fail(
            std::string("the ") + operationName(clamped) + " has a position that is not finite");
    // A result with turned faces is judged as computed, before the turn.
    const std::string openness = turnSecond
        ? Remesh::surfaceEdgeFault(surface)
        : (hasOpenEdges(kernel) ? std::string("has open edges") : std::string());
    if (!openness.empty())
        return fail(std::string("the ") + operationName(clamped) + " of two solids " + openness);

    // The result's volume as stored, with float positions (before the turn: as computed).
    volumes[std::size_t(clamped)]
        = turnSecond ? enclosedVolume(surface, reference) : enclosedVolume(kernel, reference);
    const std::string volumeReason = volumeFault(clamped, volumes, firstVolume, secondVolume);
    if (!volumeReason.empty())
        return fail(volumeReason);
    method = Method::Exact;
    return result;
}

SharedPointer<Mesh> Boolean::Impl::filter(vtkPolyData *firstPolyData, vtkPolyData *secondPolyData,
    int filterOperation, bool turnSecond, vtkSmartPointer<vtkPolyData> *welded, std::string &reason)
{
    vtkNew<vtkBooleanOperationPolyDataFilter> filter;
    // The filter reports its own errors on itself and the failure of a run on its executive.
    vtkNew<FilterMessages> messages;
    filter->AddObserver(vtkCommand::ErrorEvent, messages);
    filter->AddObserver(vtkCommand::WarningEvent, messages);
    filter->GetExecutive()->AddObserver(vtkCommand::ErrorEvent, messages);
    filter->GetExecutive()->AddObserver(vtkCommand::WarningEvent, messages);
    filter->SetOperation(filterOperation);
    filter->SetTolerance(tolerance);
    filter->SetReorientDifferenceCells(!turnSecond);
    filter->SetInputData(0, firstPolyData);
    filter->SetInputData(1, secondPolyData);
    filter->Update();
    if (messages->errorSeen) {
        reason
            = std::string("VTK's boolean filter failed on the ") + operationName(filterOperation);
        return SharedPointer<Mesh>();
    }
    vtkSmartPointer<vtkPolyData> output = weldCoincidentPoints(filter->GetOutput(0));
    SharedPointer<Mesh> result(new Mesh);
    MeshKernel &resultKernel = result->getMeshData().data();
    Remesh::MeshConverter().convertVTKToOpenMesh(output, resultKernel);
    result->markEdited();
    if (welded)
        *welded = output;
    return result;
}

SharedPointer<Mesh> Boolean::Impl::computeFiltered(
    const Operand &firstOperand, const Operand &secondOperand, int clamped)
{
    // The filter takes no surface that crosses itself: two triangles folded flat onto each
    // other across their edge kept its splitting of the cells along the intersection going
    // forever, and triangles crossing each other made it read past its points. Such a mesh is
    // refused before the filter runs. (The triangles of faces of more corners are the filter's
    // own and are left out.)
    const Operand *operands[2] = {&firstOperand, &secondOperand};
    const char *names[2] = {"the first mesh", "the second mesh"};
    const Remesh::TriangleSurface triangles[2]
        = {triangleFaces(firstOperand), triangleFaces(secondOperand)};
    for (int side = 0; side < 2; ++side) {
        if (Remesh::trianglesCross(triangles[side])) {
            return fail(std::string(names[side])
                + " intersects itself, which VTK's boolean filter cannot take");
        }
    }
    // Nor a corner of one mesh on the other's surface (on a side or an edge of it, as a corner
    // pulled onto a box's side): splitting the cells around it the filter read a cell that does
    // not exist, and the program ended.
    const double contact = contactDistance(firstOperand.surface, secondOperand.surface);
    for (int side = 0; side < 2; ++side) {
        if (cornerOnSurface(operands[side]->surface, operands[1 - side]->surface, contact)) {
            return fail(std::string("a corner of ") + names[side] + " lies on the surface of "
                + names[1 - side] + ", which VTK's boolean filter cannot take");
        }
    }
    // Nor a mesh whose open edges end a line of intersection inside a triangle of the other at
    // both ends, the line bending over an edge between them (an open tube cut by a thin slab that
    // its rim passes through): the filter's walk along the lines on that triangle went round
    // forever. The filter intersects triangles only, so the triangle faces are judged, and points
    // within its tolerance of a triangle count as on it.
    const double margin = std::max(contact, std::isfinite(tolerance) ? tolerance : 0.0);
    for (int side = 0; side < 2; ++side) {
        if (lineEndsInsideTwice(triangles[side], triangles[1 - side], margin)) {
            return fail(std::string(names[side]) + " cuts a triangle of " + names[1 - side]
                + " along a bent line whose two ends lie inside the triangle, on open edges of "
                + names[side] + ", which VTK's boolean filter cannot take");
        }
    }
    const MeshKernel &firstKernel = first->getMeshData().data();
    const MeshKernel &secondKernel = second->getMeshData().data();
    vtkNew<vtkPolyData> firstPolyData;
    vtkNew<vtkPolyData> secondPolyData;
    Remesh::MeshConverter().convertOpenMeshToVTK(firstKernel, firstPolyData);
    Remesh::MeshConverter().convertOpenMeshToVTK(secondKernel, secondPolyData);
    silenceOutputWindow();

    // A difference that keeps the winding of the second mesh's faces gives faces that the kernel
    // can only hold on copies of their corners; its surface is judged as the filter made it.
    const bool turnSecond = clamped == Difference && !reorient;
    std::string reason;
    vtkSmartPointer<vtkPolyData> output;
    SharedPointer<Mesh> result
        = filter(firstPolyData, secondPolyData, int(operation), turnSecond, &output, reason);
    if (!result)
        return fail(reason);
    const MeshKernel &resultKernel = result->getMeshData().data();
    if (!allFinite(resultKernel))
        return fail(std::string("VTK's boolean filter gave a ") + operationName(clamped)
            + " with a position that is not finite");
    if (!firstOperand.closed || !secondOperand.closed) {
        method = Method::Filter;
        return result;
    }

    // Two closed surfaces bound solids, and so does every boolean of them: an open result is a
    // failed one (the filter leaves gaps where it could not stitch the surfaces).
    if (turnSecond ? hasOpenEdges(output) : hasOpenEdges(resultKernel)) {
        return fail(std::string("VTK's boolean filter gave a ") + operationName(clamped)
            + " with open edges");
    }
    // The volume identities, with the filter run again for the operations they need besides
    // this one (a result with turned faces from a run that turns them out).
    const Position reference = centreOf(firstOperand.surface, secondOperand.surface);
    std::array<double, 3> volumes;
    volumes.fill(std::numeric_limits<double>::quiet_NaN());
    for (int other = 0; other < 3; ++other) {
        const bool needed = other == clamped || other == Intersection
            || (clamped == Intersection && other == Difference);
        if (!needed)
            continue;
        SharedPointer<Mesh> run = other == clamped && !turnSecond
            ? result
            : filter(firstPolyData, secondPolyData, other, false, nullptr, reason);
        if (run && !hasOpenEdges(run->getMeshData().data()))
            volumes[std::size_t(other)] = enclosedVolume(run->getMeshData().data(), reference);
    }
    const std::string volumeReason
        = volumeFault(clamped, volumes, enclosedVolume(firstOperand.surface, reference),
            enclosedVolume(secondOperand.surface, reference));
    if (!volumeReason.empty())
        return fail("VTK's boolean filter is wrong here: " + volumeReason);
    method = Method::Filter;
    return result;
}

Boolean::Boolean(SharedPointer<Mesh> first, SharedPointer<Mesh> second)
    : m_impl(new Impl)
{
    m_impl->first = first;
    m_impl->second = second;
}

Boolean::~Boolean() = default;

void Boolean::setOperation(Operation operation)
{
    m_impl->operation = operation;
}

void Boolean::setTolerance(double tolerance)
{
    m_impl->tolerance = tolerance;
}

void Boolean::setReorient(bool reorient)
{
    m_impl->reorient = reorient;
}

Boolean::Method Boolean::method() const
{
    return m_impl->method;
}

std::string Boolean::failureReason() const
{
    return m_impl->failure;
}

std::string Boolean::inexactReason() const
{
    return m_impl->inexact;
}

SharedPointer<Mesh> Boolean::perform()
{
    m_impl->method = Method::None;
    m_impl->inexact.clear();
    if (!m_impl->first || !m_impl->second) {
        m_impl->failure = "a mesh is missing";
        return SharedPointer<Mesh>();
    }
    // Conversions and the filter only allocate and compute: whatever they throw ends this boolean
    // without a result, and the inputs, which are only read, stay as they were.
    try {
        return m_impl->compute();
    } catch (const std::exception &error) {
        m_impl->failure = std::string("the boolean failed (") + error.what() + ")";
    } catch (...) {
        m_impl->failure = "the boolean failed";
    }
    m_impl->method = Method::None;
    LogProvider::log().error() << "Boolean: " << m_impl->failure;
    return SharedPointer<Mesh>();
}

} // namespace Facetry
