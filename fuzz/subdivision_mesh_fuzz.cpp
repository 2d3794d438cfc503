// Fuzz target of the mesh subdivisions: the bytes build a small mesh (at most 64 vertices; raw
// faces of 3 to 6 corners, or a grid with moved vertices), flag some of its edges as creases,
// may delete one face without compacting, and subdivide it by 0 to 2 Catmull-Clark levels, once
// directly (CCMeshSubdivider) and once through CCSubdivideMeshCmd on a copy, which is then undone
// and redone.
//
// Checks: every position is finite (the input's are); after one level or more every live face is
// a quad of four distinct live corners and there are no more faces than the input's corners times
// 4^(levels - 1); "edge_sharpness" is on the mesh; the command gives the same counts as the direct
// call, its undo the input's counts and its redo the command's result again.
//
// Then the limit surface of the subdivided mesh: both evaluator tests answer; evaluation at grid
// resolution 1 to 3 leaves finite positions, normals and "vertex_tangents" and faces of distinct
// live corners, and replaces a closed mesh it accepts (valences 3 to 50) whole (res^2 quads per
// face); single points over a face are either refused with their outputs untouched or finite with a
// unit normal and tangent; and the smart subdivider on the input at resolution 1 or 2 ends with
// finite positions, normals and tangents.
//
// Last, the exact evaluation of the modified subdivision at single points of the input or the
// subdivided mesh either refuses, leaving its outputs untouched, or gives a finite position and
// derivatives, and then only for a live quad and parameters in [0, 1].
//
// Input layout (every read past the end gives 0):
//   byte     shape: 0 raw, 1 grid (modulo 2), then the shape's bytes
//            raw: vertex count - 1 (modulo 64), three coordinate bytes per vertex, face count
//                 (modulo 65), per face a corner count - 3 (modulo 4) and a vertex byte per corner
//            grid: width - 1 and height - 1 (modulo 7 each), then moves: a count (modulo 9), each
//                 a vertex byte and three coordinate bytes
//   byte     number of creases (modulo 17), each an edge byte (modulo the edge count)
//   byte     face to delete + 1 (modulo face count + 1; 0 deletes none)
//   byte     levels (modulo 3)
//   byte     evaluation grid resolution - 1 (modulo 3)
//   byte     number of single points (modulo 5), each a face byte (modulo the face count) and
//            three coordinate bytes of an offset from the face's first corner
//   byte     smart subdivider resolution - 1 (modulo 2)
//   byte     network: bit 0 "multi_faces" set (true when bit 1 is set too), then a count of
//            network edges (modulo 17), each an edge byte and a sharp flag byte (bit 0), and a
//            count of network vertices (modulo 17), each a vertex byte and a kind byte (bit 0
//            control, bit 1 corner)
//   byte     modified subdivision levels (modulo 3)
//   byte     fairing of a copy of the input: bit 0 "multi_faces" true, bit 1 the property left
//            out; then network edges and vertices read as for the modified subdivision. Positions
//            stay finite; without "multi_faces" true, and for deleted vertices and vertices
//            without edges, they stay as they were; the counts do not change.
//   byte     number of exact point evaluations of the modified subdivision (modulo 9), each a
//            mesh byte (bit 0: the subdivided mesh, else the input), a face byte (modulo the face
//            count + 1, so one past the last face too) and two parameter bytes u and v (the byte
//            divided by 250, so a little beyond 1 as well; 255 is NaN)
// A coordinate byte is a signed byte divided by 4.

#include "fuzz_bytes.h"
#include "fuzz_meshbuild.h"
#include "fuzz_mesh.h"
#include "fuzz_support.h"

#include "FacetryCCMeshSubdivider.h"
#include "FacetryCommand.h"
#include "FacetryFairing.h"
#include "FacetryLimitSurfaceEvaluator.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryModifiedCCSubdivision.h"
#include "FacetrySubdivisionCommands.h"
#include "FacetrySubdivisionObject.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

using namespace Facetry;
using FuzzSupport::ByteReader;
using FuzzSupport::require;

namespace {

const int maxVertices = 64;

// The shared grid of unit quads, then up to eight of its vertices moved.
void buildGrid(Mesh &mesh, ByteReader &in)
{
    FuzzSupport::buildGridMesh(mesh, in);
    const int moves = in.below(9);
    for (int m = 0; m < moves; ++m) {
        const VertexHandle vertex(in.below(mesh.vertexCount()));
        mesh.setVertex(vertex, mesh.vertex(vertex) + in.vector<Vec3>());
    }
}

struct Counts
{
    int vertices = 0;
    int faces = 0;

    bool operator==(const Counts &other) const
    {
        return vertices == other.vertices && faces == other.faces;
    }
};

Counts liveCounts(const Mesh &mesh)
{
    Counts counts;
    for (int v = 0; v < mesh.vertexCount(); ++v)
        counts.vertices += mesh.vertexStatus(v).deleted() ? 0 : 1;
    for (int f = 0; f < mesh.faceCount(); ++f)
        counts.faces += mesh.faceStatus(f).deleted() ? 0 : 1;
    return counts;
}

// The number of corners over the live faces: the face count after one level.
int cornerCount(const Mesh &mesh)
{
    int corners = 0;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (!mesh.faceStatus(f).deleted())
            corners += mesh.face(f).vertexCount();
    }
    return corners;
}

void checkSubdivided(const Mesh &mesh, unsigned int levels, int inputCorners)
{
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        const Vec3 p = mesh.vertex(v);
        require(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]),
            "every vertex position is finite");
    }
    require(mesh.hasEdgeSharpnessParameter(), "the mesh carries edge_sharpness");
    if (levels == 0)
        return;
    long long bound = inputCorners;
    for (unsigned int level = 1; level < levels; ++level)
        bound *= 4;
    require(mesh.faceCount() <= bound, "no more faces than the corners times 4^(levels - 1)");
    for (int f = 0; f < mesh.faceCount(); ++f) {
        require(!mesh.faceStatus(f).deleted(), "a subdivided mesh holds no deleted face");
        const FaceT<VertexHandle> corners = mesh.face(f);
        std::set<int> distinct;
        for (int c = 0; c < corners.vertexCount(); ++c) {
            const VertexHandle vertex = corners.v(c);
            require(vertex.isValid() && vertex.idx() < mesh.vertexCount()
                    && !mesh.vertexStatus(vertex).deleted(),
                "every face corner is a live vertex");
            distinct.insert(vertex.idx());
        }
        require(corners.vertexCount() == 4 && distinct.size() == 4,
            "every face is a quad of four distinct corners");
    }
}

bool finite(const Vec3 &v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool unit(const Vec3 &v)
{
    return std::fabs(v.length() - 1.0f) < 1e-3f;
}

// Finite positions, normals and tangents; faces of distinct live corners.
void checkEvaluated(const Mesh &mesh)
{
    const MeshKernel &kernel = mesh.getMeshData().data();
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents;
    const bool hasTangents = kernel.get_property_handle(tangents, "vertex_tangents");
    for (auto v : kernel.vertices()) {
        require(finite(cvt(kernel.point(v))), "every evaluated position is finite");
        if (kernel.has_vertex_normals())
            require(finite(cvt(kernel.normal(v))), "every vertex normal is finite");
        if (hasTangents)
            require(finite(cvt(kernel.property(tangents, v))), "every tangent is finite");
    }
    for (auto f : kernel.faces()) {
        std::set<int> distinct;
        int corners = 0;
        for (auto v : kernel.fv_range(f)) {
            require(!kernel.status(v).deleted(), "every face corner is a live vertex");
            distinct.insert(v.idx());
            ++corners;
        }
        require(int(distinct.size()) == corners, "every face has distinct corners");
    }
}

void checkLimitSurface(
    const SharedPointer<Mesh> &subdivided, const SharedPointer<Mesh> &input, ByteReader &in)
{
    LimitSurfaceEvaluator evaluator;
    const bool compatible = evaluator.isMeshCCCompatible(subdivided);
    // At most one irregular vertex per quad means at most two irregular interior ones.
    require(!compatible || evaluator.isQuadrilateralMesh(subdivided),
        "a compatible mesh is quadrilateral");

    const unsigned int res = 1 + static_cast<unsigned int>(in.below(3));
    SharedPointer<Mesh> evaluated(new Mesh(subdivided.reference()));
    const int faces = liveCounts(subdivided.reference()).faces;
    evaluator.evaluate(evaluated, res, nullptr);
    checkEvaluated(evaluated.reference());
    // An accepted mesh without a boundary whose valences all have eigenstructures (3 to 50) is
    // replaced face by face.
    bool closed = true;
    const MeshKernel &kernel = subdivided->getMeshData().data();
    for (auto e : kernel.edges())
        closed = closed && !kernel.is_boundary(e);
    for (auto v : kernel.vertices())
        closed = closed && kernel.valence(v) >= 3 && kernel.valence(v) <= 50;
    if (compatible && closed && faces > 0) {
        require(liveCounts(evaluated.reference()).faces == faces * int(res * res),
            "a closed evaluable mesh is replaced by res^2 quads per face");
    }

    const int points = in.below(5);
    for (int p = 0; p < points && subdivided->faceCount() > 0; ++p) {
        // A face deleted but not collected (the input's, kept by 0 levels) is asked about too;
        // only live faces give a corner to place the point near.
        const FaceHandle face(in.below(subdivided->faceCount()));
        const bool live = !subdivided->faceStatus(face).deleted();
        const FaceT<VertexHandle> corners = live ? subdivided->face(face) : FaceT<VertexHandle>();
        const Vec3 point = (corners.vertexCount() > 0 ? subdivided->vertex(corners.v(0)) : Vec3())
            + in.vector<Vec3>();
        const Vec3 untouched(7.0f, 8.0f, 9.0f);
        Vec3 limitPoint = untouched, normal = untouched, tangent = untouched;
        if (evaluator.evaluateAtPoint(subdivided, face, point, limitPoint, normal, tangent)) {
            require(finite(limitPoint) && unit(normal) && unit(tangent),
                "a point evaluation gives a finite point, a unit normal and a unit tangent");
        } else {
            require(limitPoint == untouched && normal == untouched && tangent == untouched,
                "a refused point evaluation leaves its outputs");
        }
    }

    const unsigned int smartRes = 1 + static_cast<unsigned int>(in.below(2));
    SharedPointer<Mesh> smart(new Mesh(input.reference()));
    SmartMeshSubdivider().subdivide(smart, smartRes, nullptr);
    checkEvaluated(smart.reference());
}

void checkModifiedSubdivision(const SharedPointer<Mesh> &input, ByteReader &in)
{
    SharedPointer<Mesh> mesh(new Mesh(input.reference()));
    MeshKernel &kernel = mesh->getMeshData().data();
    OpenMesh::VPropHandleT<InitializedBool> control, corner;
    OpenMesh::EPropHandleT<InitializedBool> networkEdge, sharp;
    OpenMesh::MPropHandleT<InitializedBool> multiFaces;
    kernel.add_property(control, MeshPropertyName::networkControl);
    kernel.add_property(corner, MeshPropertyName::networkCorner);
    kernel.add_property(networkEdge, MeshPropertyName::networkEdge);
    if (!kernel.get_property_handle(sharp, MeshPropertyName::edgeSharpness))
        kernel.add_property(sharp, MeshPropertyName::edgeSharpness);
    const int mode = in.byte();
    if (mode & 1) {
        kernel.add_property(multiFaces, MeshPropertyName::multiFaces);
        kernel.property(multiFaces).value = (mode & 2) != 0;
    }
    const int edges = in.below(17);
    for (int e = 0; e < edges && kernel.n_edges() > 0; ++e) {
        const OpenMesh::EdgeHandle edge(in.below(static_cast<int>(kernel.n_edges())));
        kernel.property(networkEdge, edge).value = true;
        kernel.property(sharp, edge).value = (in.byte() & 1) != 0;
    }
    const int vertices = in.below(17);
    for (int v = 0; v < vertices && kernel.n_vertices() > 0; ++v) {
        const OpenMesh::VertexHandle vertex(in.below(static_cast<int>(kernel.n_vertices())));
        const int kind = in.byte();
        kernel.property(control, vertex).value = (kind & 1) != 0;
        kernel.property(corner, vertex).value = (kind & 2) != 0;
    }
    const unsigned int levels = static_cast<unsigned int>(in.below(3));
    const int inputCorners = cornerCount(mesh.reference());
    ModifiedCCSubdivision().subdivide(mesh, levels, nullptr);

    for (auto v : kernel.vertices())
        require(finite(cvt(kernel.point(v))), "every position is finite");
    // The other three properties were added above.
    require(kernel.get_property_handle(multiFaces, MeshPropertyName::multiFaces),
        "the subdivision adds multi_faces");
    if (levels == 0)
        return;
    long long bound = inputCorners;
    for (unsigned int level = 1; level < levels; ++level)
        bound *= 4;
    require(mesh->faceCount() <= bound, "no more faces than the corners times 4^(levels - 1)");
    for (auto f : kernel.faces()) {
        std::set<int> distinct;
        int corners = 0;
        for (auto v : kernel.fv_range(f)) {
            require(!kernel.status(v).deleted(), "every face corner is a live vertex");
            distinct.insert(v.idx());
            ++corners;
        }
        require(
            corners == 4 && distinct.size() == 4, "every face is a quad of four distinct corners");
    }
}

void checkFairing(const SharedPointer<Mesh> &input, ByteReader &in)
{
    SharedPointer<Mesh> mesh(new Mesh(input.reference()));
    MeshKernel &kernel = mesh->getMeshData().data();
    OpenMesh::VPropHandleT<InitializedBool> control, corner;
    OpenMesh::EPropHandleT<InitializedBool> networkEdge, sharp;
    OpenMesh::MPropHandleT<InitializedBool> multiFaces;
    kernel.add_property(control, MeshPropertyName::networkControl);
    kernel.add_property(corner, MeshPropertyName::networkCorner);
    kernel.add_property(networkEdge, MeshPropertyName::networkEdge);
    if (!kernel.get_property_handle(sharp, MeshPropertyName::edgeSharpness))
        kernel.add_property(sharp, MeshPropertyName::edgeSharpness);
    const int mode = in.byte();
    if (!(mode & 2)) {
        kernel.add_property(multiFaces, MeshPropertyName::multiFaces);
        kernel.property(multiFaces).value = (mode & 1) != 0;
    }
    const int edges = in.below(17);
    for (int e = 0; e < edges && kernel.n_edges() > 0; ++e) {
        const OpenMesh::EdgeHandle edge(in.below(static_cast<int>(kernel.n_edges())));
        kernel.property(networkEdge, edge).value = true;
        kernel.property(sharp, edge).value = (in.byte() & 1) != 0;
    }
    const int vertices = in.below(17);
    for (int v = 0; v < vertices && kernel.n_vertices() > 0; ++v) {
        const OpenMesh::VertexHandle vertex(in.below(static_cast<int>(kernel.n_vertices())));
        const int kind = in.byte();
        kernel.property(control, vertex).value = (kind & 1) != 0;
        kernel.property(corner, vertex).value = (kind & 2) != 0;
    }
    std::vector<OpenMesh::Vec3f> before;
    for (size_t v = 0; v < kernel.n_vertices(); ++v)
        before.push_back(kernel.point(OpenMesh::VertexHandle(static_cast<int>(v))));
    const Counts counts = liveCounts(mesh.reference());
    const bool fairs = (mode & 3) == 1;

    Fairing().fairMesh(mesh);

    require(kernel.n_vertices() == before.size() && liveCounts(mesh.reference()) == counts,
        "fairing keeps the elements");
    for (size_t v = 0; v < before.size(); ++v) {
        const OpenMesh::VertexHandle vertex(static_cast<int>(v));
        const OpenMesh::Vec3f point = kernel.point(vertex);
        require(finite(cvt(point)), "every faired position is finite");
        if (!fairs || kernel.status(vertex).deleted() || kernel.is_isolated(vertex))
            require(point == before[v], "a vertex outside the fairing keeps its position");
    }
    require(kernel.get_property_handle(multiFaces, MeshPropertyName::multiFaces),
        "fairing adds multi_faces");
}

float parameterOf(ByteReader &in)
{
    const int value = in.byte();
    return value == 255 ? std::numeric_limits<float>::quiet_NaN() : float(value) / 250.0f;
}

void checkModifiedEvaluation(
    const SharedPointer<Mesh> &input, const SharedPointer<Mesh> &subdivided, ByteReader &in)
{
    const int points = in.below(9);
    for (int p = 0; p < points; ++p) {
        const SharedPointer<Mesh> &mesh = (in.byte() & 1) != 0 ? subdivided : input;
        const int face = in.below(mesh->faceCount() + 1);
        const float u = parameterOf(in);
        const float v = parameterOf(in);
        const Vec3 untouched(7.0f, 8.0f, 9.0f);
        Vec3 position = untouched, du = untouched, dv = untouched;
        if (ModifiedCCSubdivision().evaluateAtPoint(
                mesh, FaceHandle(face), Vec3(u, v, 0.0f), position, du, dv)) {
            require(finite(position) && finite(du) && finite(dv),
                "an exact point evaluation gives a finite position and derivatives");
            require(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f,
                "only parameters in [0, 1] are evaluated");
            // Mesh::face is asked only about a live face.
            require(face < mesh->faceCount() && !mesh->faceStatus(face).deleted()
                    && mesh->face(face).vertexCount() == 4,
                "only a live quad is evaluated");
        } else {
            require(position == untouched && du == untouched && dv == untouched,
                "a refused exact point evaluation leaves its outputs");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::silenceMeshLog();

    ByteReader in(data, size);
    SharedPointer<Mesh> input(new Mesh);
    if (in.below(2) == 0)
        FuzzSupport::buildRawMesh(input.reference(), in, maxVertices);
    else
        buildGrid(input.reference(), in);
    const int creases = in.below(17);
    for (int c = 0; c < creases && input->edgeCount() > 0; ++c)
        input->setEdgeSharpness(in.below(input->edgeCount()), true);
    const int deleted = in.below(input->faceCount() + 1) - 1;
    if (deleted >= 0)
        input->deleteFace(FaceHandle(deleted), false);
    const unsigned int levels = static_cast<unsigned int>(in.below(3));
    input->updateNormals(true, true);
    const Counts inputCounts = liveCounts(input.reference());
    const int inputCorners = cornerCount(input.reference());

    SharedPointer<Mesh> direct(new Mesh(input.reference()));
    CCMeshSubdivider().subdivide(direct, levels, nullptr);
    checkSubdivided(direct.reference(), levels, inputCorners);
    const Counts directCounts = liveCounts(direct.reference());

    SharedPointer<Mesh> target(new Mesh(input.reference()));
    CommandManager manager(10);
    manager.execute(
        SharedPointer<Command>(new CCSubdivideMeshCmd(target, levels, "Subdivide")), nullptr);
    checkSubdivided(target.reference(), levels, inputCorners);
    require(liveCounts(target.reference()) == directCounts,
        "the command subdivides as the direct call does");
    for (int cycle = 0; cycle < 2; ++cycle) {
        require(manager.undo(nullptr), "the command undoes");
        require(liveCounts(target.reference()) == inputCounts, "undo gives back the input");
        require(manager.redo(nullptr), "the command redoes");
        require(liveCounts(target.reference()) == directCounts, "redo gives back the result");
    }

    checkLimitSurface(direct, input, in);
    checkModifiedSubdivision(input, in);
    checkFairing(input, in);
    checkModifiedEvaluation(input, direct, in);
    return 0;
}
