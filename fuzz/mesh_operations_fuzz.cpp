// Fuzz target of the mesh operations and their commands: the bytes build a small mesh (at most
// 64 vertices and 64 faces; raw, or a grid, a divided cube or a tube with moved vertices), a
// selection of faces and edges (bad handles included) and a list of operations with their
// parameters. Each operation runs on the mesh as the previous ones left it; the commands run
// through one command manager and are undone and redone, and an operation that edits the mesh
// directly starts a new history. The plane clipper and the mirror take their plane and settings
// from the bytes; a mirrored result small enough replaces the mesh, and a mirror's final mesh
// rewritten for a second offset must be what a run at that offset gives. The boolean commands
// combine two boxes from the bytes, or the mesh as it stands and a box, into the mesh (two boxes
// exactly: they are solids, often touching or sharing sides, and their result must be closed); a
// boolean without a result must say why and leave the mesh as it was.
//
// After every step: no vertex has a position that is not finite, every live face has at least
// three distinct live corners, no two live vertices or faces carry one id, and the ids that a
// tool reports as created name live elements.
//
// Input layout (every read past the end gives 0):
//   byte     shape: 0 raw, 1 grid, 2 divided cube, 3 tube (modulo 4), then the shape's bytes
//   byte     number of vertex moves (modulo 9), each a vertex byte and three coordinate bytes
//   byte     number of selected faces (modulo 9), each a face byte
//   byte     number of selected edges (modulo 9), each an edge byte
//   then     up to 12 operations: an operation byte (modulo the table size) and its bytes
// A coordinate byte is a signed byte divided by 4; a face or edge byte names index byte - 1
// modulo (count + 3), so -1 and indices past the end occur.

#include "fuzz_bytes.h"
#include "fuzz_meshbuild.h"
#include "fuzz_mesh.h"
#include "fuzz_support.h"

#include "FacetryBoolean.h"
#include "FacetryBooleanCmd.h"
#include "FacetryCommand.h"
#include "FacetryExtrusionCommands.h"
#include "FacetryMesh.h"
#include "FacetryMeshBridge.h"
#include "FacetryMeshClipper.h"
#include "FacetryMeshExtender.h"
#include "FacetryMeshExtrusion.h"
#include "FacetryMeshHoleFiller.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshOptimizer.h"
#include "FacetryMeshShell.h"
#include "FacetryMeshTriangulator.h"
#include "FacetryMirroredObject.h"
#include "FacetryObjectCommands.h"
#include "FacetrySubdivisionCommands.h"
#include "FacetryMatrix.h"
#include "FacetryWholeMeshCommands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace Facetry;
using FuzzSupport::ByteReader;
using FuzzSupport::require;

namespace {

const int maxElements = 64;
const int maxOperations = 12;

// --- shapes

void addQuad(Mesh &mesh, int a, int b, int c, int d)
{
    mesh.addFace({VertexHandle(a), VertexHandle(b), VertexHandle(c), VertexHandle(d)});
}

// A closed cube of side n whose sides are split into n x n unit quads, n 1..3, facing outward.
void buildCube(Mesh &mesh, ByteReader &in)
{
    const int n = 1 + in.below(3);
    using L = std::array<int, 3>;
    const std::array<std::array<L, 3>, 6> sides = {{
        {L {0, 0, n}, L {1, 0, 0}, L {0, 1, 0}},
        {L {0, 0, 0}, L {0, 1, 0}, L {1, 0, 0}},
        {L {n, 0, 0}, L {0, 1, 0}, L {0, 0, 1}},
        {L {0, 0, 0}, L {0, 0, 1}, L {0, 1, 0}},
        {L {0, n, 0}, L {0, 0, 1}, L {1, 0, 0}},
        {L {0, 0, 0}, L {1, 0, 0}, L {0, 0, 1}},
    }};
    std::map<L, int> lattice;
    auto point = [&](const std::array<L, 3> &s, int a, int b) {
        L p;
        for (int i = 0; i < 3; ++i)
            p[i] = s[0][i] + a * s[1][i] + b * s[2][i];
        auto found = lattice.find(p);
        if (found == lattice.end()) {
            const VertexHandle v = mesh.addVertex(Vec3(float(p[0]), float(p[1]), float(p[2])));
            found = lattice.emplace(p, v.idx()).first;
        }
        return found->second;
    };
    for (const auto &s : sides) {
        for (int b = 0; b < n; ++b) {
            for (int a = 0; a < n; ++a) {
                addQuad(mesh, point(s, a, b), point(s, a + 1, b), point(s, a + 1, b + 1),
                    point(s, a, b + 1));
            }
        }
    }
}

// An open tube around the z axis, facing outward or inward: 3..16 segments, 2..4 rings.
void buildTube(Mesh &mesh, ByteReader &in)
{
    const int segments = 3 + in.below(14);
    const int rings = 2 + in.below(3);
    const bool outward = in.byte() & 1;
    for (int ring = 0; ring < rings && (ring + 1) * segments <= maxElements; ++ring) {
        for (int i = 0; i < segments; ++i) {
            const float angle = 6.2831853f * float(i) / float(segments);
            mesh.addVertex(Vec3(std::cos(angle), std::sin(angle), float(ring)));
        }
    }
    const int madeRings = mesh.vertexCount() / segments;
    for (int ring = 0; ring + 1 < madeRings; ++ring) {
        for (int i = 0; i < segments; ++i) {
            const int a = ring * segments + i;
            const int b = ring * segments + (i + 1) % segments;
            if (outward)
                addQuad(mesh, a, b, b + segments, a + segments);
            else
                addQuad(mesh, a, a + segments, b + segments, b);
        }
    }
}

SharedPointer<Mesh> buildMesh(ByteReader &in)
{
    SharedPointer<Mesh> mesh(new Mesh);
    switch (in.below(4)) {
    case 0:
        FuzzSupport::buildRawMesh(mesh.reference(), in, maxElements);
        break;
    case 1:
        FuzzSupport::buildGridMesh(mesh.reference(), in);
        break;
    case 2:
        buildCube(mesh.reference(), in);
        break;
    default:
        buildTube(mesh.reference(), in);
        break;
    }
    const int moves = in.below(9);
    for (int m = 0; m < moves && mesh->vertexCount() > 0; ++m) {
        const VertexHandle vertex(in.below(mesh->vertexCount()));
        mesh->setVertex(vertex, mesh->vertex(vertex) + in.vector<Vec3>());
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// --- checks

bool isLiveFace(const Mesh &mesh, const FaceHandle &face)
{
    return face.isValid() && face.idx() < mesh.faceCount() && !mesh.faceStatus(face).deleted();
}

bool isLiveVertex(const Mesh &mesh, const VertexHandle &vertex)
{
    return vertex.isValid() && vertex.idx() < mesh.vertexCount()
        && !mesh.vertexStatus(vertex).deleted();
}

void checkMesh(const Mesh &mesh)
{
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        if (mesh.vertexStatus(v).deleted())
            continue;
        const Vec3 p = mesh.vertex(v);
        require(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]),
            "every vertex position is finite");
    }
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.faceStatus(f).deleted())
            continue;
        const FaceT<VertexHandle> corners = mesh.face(f);
        std::set<int> distinct;
        for (int c = 0; c < corners.vertexCount(); ++c) {
            require(isLiveVertex(mesh, corners.v(c)), "every face corner is a live vertex");
            distinct.insert(corners.v(c).idx());
        }
        require(corners.vertexCount() >= 3 && int(distinct.size()) == corners.vertexCount(),
            "every face has at least three distinct corners");
    }
    // Commands find elements by id: no two live elements carry one (ids not issued yet read -1).
    const MeshKernel &kernel = mesh.getMeshData();
    OpenMesh::VPropHandleT<VertexDynHandle> vertexIds;
    OpenMesh::FPropHandleT<FaceDynHandle> faceIds;
    std::set<long long> seen;
    if (kernel.get_property_handle(vertexIds, MeshPropertyName::vertexIds)) {
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            const VertexDynHandle id = kernel.property(vertexIds, OpenMesh::VertexHandle(v));
            if (!mesh.vertexStatus(v).deleted() && id.isValid())
                require(seen.insert(id.idx()).second, "no two live vertices carry one id");
        }
    }
    seen.clear();
    if (kernel.get_property_handle(faceIds, MeshPropertyName::faceIds)) {
        for (int f = 0; f < mesh.faceCount(); ++f) {
            const FaceDynHandle id = kernel.property(faceIds, OpenMesh::FaceHandle(f));
            if (!mesh.faceStatus(f).deleted() && id.isValid())
                require(seen.insert(id.idx()).second, "no two live faces carry one id");
        }
    }
}

void checkFaceIds(const Mesh &mesh, const std::vector<FaceDynHandle> &ids)
{
    std::vector<FaceHandle> faces;
    mesh.getFaceHandles(ids, faces);
    for (const FaceHandle &face : faces)
        require(isLiveFace(mesh, face), "every created face id names a live face");
}

void checkVertexIds(const Mesh &mesh, const std::vector<VertexDynHandle> &ids)
{
    std::vector<VertexHandle> vertices;
    mesh.getVertexHandles(ids, vertices);
    for (const VertexHandle &vertex : vertices)
        require(isLiveVertex(mesh, vertex), "every created vertex id names a live vertex");
}

// --- operations

// The state the operations share: the mesh, the selection (as handles, which may have gone stale
// since they were chosen) and the command history.
struct Context
{
    SharedPointer<Mesh> mesh;
    std::vector<FaceHandle> faces;
    std::vector<EdgeHandle> edges;
    CommandManager manager {100};
};

void chooseSelection(Context &context, ByteReader &in)
{
    const Mesh &mesh = context.mesh.reference();
    context.faces.clear();
    context.edges.clear();
    const int faces = in.below(9);
    for (int i = 0; i < faces; ++i)
        context.faces.push_back(FaceHandle(in.index(mesh.faceCount())));
    const int edges = in.below(9);
    for (int i = 0; i < edges; ++i)
        context.edges.push_back(EdgeHandle(in.index(mesh.edgeCount())));
}

void bridge(Context &context, ByteReader &)
{
    MeshBridge tool(context.mesh);
    tool.bridge(context.faces);
    checkFaceIds(context.mesh.reference(), tool.getUndoInfo());
}

void checkExtension(const Mesh &mesh, const MeshExtender &tool)
{
    std::vector<FaceDynHandle> faces;
    std::vector<VertexDynHandle> vertices;
    std::vector<VertexState> states;
    tool.getUndoInfo(faces, vertices, states);
    checkFaceIds(mesh, faces);
    checkVertexIds(mesh, vertices);
    require(states.empty(), "the extension removes nothing");
}

void extendByVector(Context &context, ByteReader &in)
{
    MeshExtender tool(context.mesh);
    tool.extend(context.edges, in.vector<Vec3>());
    checkExtension(context.mesh.reference(), tool);
}

void extendByDistance(Context &context, ByteReader &in)
{
    MeshExtender tool(context.mesh);
    const float distance = in.coordinate();
    tool.extend(context.edges, distance, in.coordinate());
    checkExtension(context.mesh.reference(), tool);
}

void extendDirection(Context &context, ByteReader &in)
{
    const EdgeHandle edge(in.index(context.mesh->edgeCount()));
    const Vec3 direction = MeshExtender(context.mesh).getExtendDir(edge);
    const float length = direction.length();
    require(std::isfinite(length), "the extension direction is finite");
    require(length == 0.0f || std::abs(length - 1.0f) < 1e-3f,
        "the extension direction is a unit vector or zero");
}

void triangulate(Context &context, ByteReader &in)
{
    const MeshTriangulator triangulator;
    Mesh &mesh = context.mesh.reference();
    switch (in.below(5)) {
    case 0: {
        std::vector<FaceT<VertexHandle>> triangles;
        triangulator.triangulate2(context.mesh, context.faces, triangles, nullptr);
        for (const FaceT<VertexHandle> &triangle : triangles) {
            require(triangle.vertexCount() == 3, "a reported triangle has three corners");
            for (int c = 0; c < 3; ++c)
                require(isLiveVertex(mesh, triangle.v(c)), "a reported corner is live");
        }
        break;
    }
    case 1: {
        std::vector<FaceT<VertexHandle>> triangles;
        triangulator.triangulate2(context.mesh, triangles, nullptr);
        break;
    }
    case 2: {
        // In place without garbage collection: the next operations meet deleted faces.
        const FaceHandle face(in.index(mesh.faceCount()));
        triangulator.triangulate(context.mesh, face);
        break;
    }
    case 3:
        triangulator.triangulate(context.mesh, context.faces, nullptr);
        break;
    default: {
        std::vector<Vec3> points;
        const int count = in.below(9);
        for (int i = 0; i < count; ++i)
            points.push_back(in.vector<Vec3>());
        std::vector<Vec3> triangles;
        triangulator.triangulate3(points, triangles);
        require(triangles.size() % 3 == 0, "the point form gives whole triangles");
        break;
    }
    }
}

// Executes the command, then undoes and redoes it, checking the mesh after each step; undo must
// give back as many live faces and live vertices as there were before, counting only vertices
// that some face uses where the command removes loose vertices on its own (the extrusion does,
// on execute and redo alone).
void runCommand(Context &context, Command *command, bool countLooseVertices = true)
{
    const SharedPointer<Command> held(command);
    const Mesh &mesh = context.mesh.reference();
    auto liveCounts = [&mesh, countLooseVertices] {
        std::set<int> used;
        int faces = 0;
        for (int f = 0; f < mesh.faceCount(); ++f) {
            if (mesh.faceStatus(f).deleted())
                continue;
            ++faces;
            const FaceT<VertexHandle> corners = mesh.face(f);
            for (int c = 0; c < corners.vertexCount(); ++c)
                used.insert(corners.v(c).idx());
        }
        int vertices = 0;
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            if (!mesh.vertexStatus(v).deleted() && (countLooseVertices || used.count(v)))
                ++vertices;
        }
        return std::make_pair(vertices, faces);
    };
    const auto before = liveCounts();
    context.manager.execute(held, nullptr);
    checkMesh(mesh);
    const auto after = liveCounts();
    context.manager.undo(nullptr);
    checkMesh(mesh);
    require(liveCounts() == before, "undo gives back the live elements of before");
    context.manager.redo(nullptr);
    checkMesh(mesh);
    require(liveCounts() == after, "redo gives back the live elements of execute");
}

void bridgeCommand(Context &context, ByteReader &)
{
    runCommand(context, new MeshBridgeCmd(context.mesh, context.faces, "Bridge"));
}

void extendCommand(Context &context, ByteReader &in)
{
    runCommand(
        context, new ExtendCmd(context.mesh, context.edges, in.vector<Vec3>(), "Extend Edge"));
}

void invertNormalsCommand(Context &context, ByteReader &in)
{
    const uint8_t flags = in.byte();
    runCommand(
        context, new InvertNormalsCmd(context.mesh, flags & 1, (flags & 2) != 0, "Invert Normals"));
}

void setOrientationCommand(Context &context, ByteReader &in)
{
    const FaceHandle face(in.index(context.mesh->faceCount()));
    runCommand(
        context, new SetOrientationCmd(context.mesh, face, in.vector<Vec3>(), "Set Orientation"));
}

// An extrusion or bevel byte: a coordinate, or one of the widths that must change nothing.
float width(ByteReader &in)
{
    const uint8_t kind = in.byte();
    switch (kind % 16) {
    case 0:
        return std::numeric_limits<float>::quiet_NaN();
    case 1:
        return std::numeric_limits<float>::infinity();
    default:
        return in.coordinate();
    }
}

void extrudeFaces(Context &context, ByteReader &in)
{
    MeshExtrusion tool(context.mesh);
    const float extrusion = width(in);
    tool.extrude(context.faces, extrusion, width(in));
    std::vector<FaceDynHandle> faces;
    std::vector<VertexDynHandle> vertices;
    std::vector<VertexState> states;
    tool.getUndoInfo(faces, vertices, states);
    checkFaceIds(context.mesh.reference(), faces);
    checkVertexIds(context.mesh.reference(), vertices);
}

void extrudeFace(Context &context, ByteReader &in)
{
    const FaceHandle face(in.index(context.mesh->faceCount()));
    const float extrusion = width(in);
    MeshExtrusion(context.mesh).extrude(face, extrusion, width(in));
}

void extrudeCommand(Context &context, ByteReader &in)
{
    const float extrusion = width(in);
    runCommand(context,
        new MeshExtrudeCmd(context.mesh, context.faces, extrusion, width(in), "Extrude"), false);
}

void undo(Context &context, ByteReader &)
{
    context.manager.undo(nullptr);
}

void redo(Context &context, ByteReader &)
{
    context.manager.redo(nullptr);
}

void reselect(Context &context, ByteReader &in)
{
    chooseSelection(context, in);
}

// A plane from the bytes (a zero normal included) and a tolerance 10^-n, n 0..7.
void clipByPlane(Context &context, ByteReader &in)
{
    const Vec3 normal = in.vector<Vec3>();
    const Vec3 point = in.vector<Vec3>();
    const double tolerance = std::pow(10.0, -double(in.below(8)));
    Mesh &mesh = context.mesh.reference();
    const int vertices = mesh.vertexCount();
    const int faces = mesh.faceCount();
    const unsigned long long generation = mesh.editGeneration();
    const int result = FacetryMeshClipper().clipMesh(
        context.mesh, PlaneT<float>(normal, point), tolerance, nullptr);
    require(result >= 0 && result <= 2, "the clip result is 0, 1 or 2");
    if (result != 0) {
        require(mesh.vertexCount() == vertices && mesh.faceCount() == faces
                && mesh.editGeneration() == generation,
            "a plane that does not cut leaves the mesh unchanged");
    }
}

// A mirrored object on the mesh with the settings from the bytes: axis 0..3 (3 is no axis),
// offset, flip, weld, whether the reflected half is kept and tolerance exponent 1..6.
SharedPointer<MirroredObject> makeMirrored(Context &context, ByteReader &in)
{
    SharedPointer<MirroredObject> mirrored(new MirroredObject(context.mesh));
    mirrored->setMirrorAxis(static_cast<MirroredObject::MirrorAxis>(in.below(4)));
    mirrored->setOffset(in.coordinate());
    const uint8_t flags = in.byte();
    mirrored->enableFlip(flags & 1);
    mirrored->enableWeld((flags & 2) != 0);
    mirrored->setReflectedHalfKept((flags & 4) == 0);
    mirrored->setTolerance(1 + in.below(6));
    return mirrored;
}

void checkMirrored(const MirroredObject &mirrored)
{
    for (const SharedPointer<Mesh> &mesh :
        {mirrored.mirroredFinalMesh(), mirrored.reflectedMesh()}) {
        if (mesh)
            checkMesh(mesh.reference());
    }
}

// Mirrors the mesh; a small enough result becomes the mesh, as the mirror tool's step does.
void mirror(Context &context, ByteReader &in)
{
    const SharedPointer<MirroredObject> mirrored = makeMirrored(context, in);
    mirrored->doMirror(nullptr);
    checkMirrored(mirrored.reference());
    const SharedPointer<Mesh> result = mirrored->mirroredFinalMesh();
    if (result && result->faceCount() <= 4 * maxElements
        && result->vertexCount() <= 4 * maxElements)
        context.mesh.reference() = result.reference();
}

// One of the mirror commands on a mirrored object of the mesh, run once first.
void mirrorCommand(Context &context, ByteReader &in)
{
    const SharedPointer<MirroredObject> mirrored = makeMirrored(context, in);
    mirrored->doMirror(nullptr);
    const uint8_t value = in.byte();
    Command *command = nullptr;
    switch (in.below(5)) {
    case 0:
        command = new EnableAxisFlipCmd(mirrored, value & 1, "Flip");
        break;
    case 1:
        command = new EnableMirrorWeldCmd(mirrored, value & 1, "Weld");
        break;
    case 2:
        command = new SetMirrorAxisCmd(
            mirrored, static_cast<MirroredObject::MirrorAxis>(int(value % 5) - 1), "Axis");
        break;
    case 3:
        command = new SetMirrorOffsetCmd(mirrored, double(int8_t(value)) / 4.0, "Offset");
        break;
    default:
        command = new ShowOriginalMirroredObjCmd(mirrored, value & 1, "Show Original");
        break;
    }
    runCommand(context, command);
    checkMirrored(mirrored.reference());
}

// A preview-style run of the mirror: the mesh borrowed through a cleared copy of it, the
// reflection appended onto the kept half, no normals, the layout recorded.
SharedPointer<MirroredObject> previewMirror(Context &context, const Mesh &keptTemplate, int axis,
    double offset, uint8_t flags, int tolerance, MirrorLayout *layout)
{
    SharedPointer<MirroredObject> mirrored(new MirroredObject(context.mesh));
    mirrored->setSourceBorrowed(&keptTemplate);
    mirrored->setNormalsUpdate(false);
    mirrored->setReflectedHalfKept(false);
    mirrored->setLayoutRecord(layout);
    mirrored->setMirrorAxis(static_cast<MirroredObject::MirrorAxis>(axis));
    mirrored->setOffset(offset);
    mirrored->enableFlip(flags & 1);
    mirrored->enableWeld((flags & 2) != 0);
    mirrored->setTolerance(tolerance);
    return mirrored;
}

// Whether two meshes have the same counts, positions and corner coordinates, to the bit.
bool samePositionsAndCorners(const Mesh &a, const Mesh &b)
{
    const MeshKernel &ka = a.getMeshData().data();
    const MeshKernel &kb = b.getMeshData().data();
    if (ka.n_vertices() != kb.n_vertices() || ka.n_halfedges() != kb.n_halfedges()
        || ka.n_faces() != kb.n_faces())
        return false;
    for (int v = 0; v < static_cast<int>(ka.n_vertices()); ++v) {
        const OpenMesh::Vec3f &p = ka.point(OpenMesh::VertexHandle(v));
        const OpenMesh::Vec3f &q = kb.point(OpenMesh::VertexHandle(v));
        if (std::memcmp(&p, &q, sizeof(p)) != 0)
            return false;
    }
    for (int h = 0; h < static_cast<int>(ka.n_halfedges()); ++h) {
        if (!ka.face_handle(OpenMesh::HalfedgeHandle(h)).is_valid())
            continue;
        const Vec3 p = a.halfedgeTexCoord(h);
        const Vec3 q = b.halfedgeTexCoord(h);
        if (std::memcmp(&p, &q, sizeof(p)) != 0)
            return false;
    }
    return true;
}

// A preview run, then its final mesh rewritten for a second offset: a rewrite must give what a
// run at that offset gives, and a refused one must leave the final mesh as it was.
void remirror(Context &context, ByteReader &in)
{
    const int axis = in.below(4);
    const double first = in.coordinate();
    const double second = in.coordinate();
    const uint8_t flags = in.byte();
    const int tolerance = 1 + in.below(6);
    Mesh keptTemplate(context.mesh.reference());
    keptTemplate.clear();
    MirrorLayout layout;
    const SharedPointer<MirroredObject> run
        = previewMirror(context, keptTemplate, axis, first, flags, tolerance, &layout);
    run->doMirror(nullptr);
    SharedPointer<Mesh> final = run->mirroredFinalMesh();
    if (!final)
        return;
    const Mesh before(final.reference());
    const SharedPointer<MirroredObject> again
        = previewMirror(context, keptTemplate, axis, second, flags, tolerance, nullptr);
    if (!again->remirror(layout, final.reference())) {
        require(samePositionsAndCorners(before, final.reference()),
            "a refused rewrite changed the mesh");
        return;
    }
    const SharedPointer<MirroredObject> fresh
        = previewMirror(context, keptTemplate, axis, second, flags, tolerance, nullptr);
    fresh->doMirror(nullptr);
    require(fresh->mirroredFinalMesh()
            && samePositionsAndCorners(fresh->mirroredFinalMesh().reference(), final.reference()),
        "a rewritten mirror differs from a run at its offset");
    checkMesh(final.reference());
}

// Each shell at least doubles the mesh: past this many vertices or faces the shell operations
// do nothing, so that a run of them stays fast.
const int maxShellElements = 4096;

bool tooLargeToShell(const Mesh &mesh)
{
    return mesh.vertexCount() > maxShellElements || mesh.faceCount() > maxShellElements;
}

// A shell direction: mostly zero (along the normals), else a vector or one that is not finite.
Vec3 shellDirection(ByteReader &in)
{
    switch (in.byte() % 8) {
    case 0:
        return Vec3(0.0f, 0.0f, 0.0f);
    case 1:
        return Vec3(0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    case 2:
        return Vec3(0.0f, 0.0f, -std::numeric_limits<float>::infinity());
    default:
        return in.vector<Vec3>();
    }
}

// The shell adds one copy of every vertex in a live face and at most one face per live face and
// per boundary halfedge; with a direction or a used thickness that is not finite, or without
// faces, it adds nothing. Vertices in no face keep their places.
void shell(Context &context, ByteReader &in)
{
    Mesh &mesh = context.mesh.reference();
    const float thickness = width(in);
    const Vec3 direction = shellDirection(in);
    if (tooLargeToShell(mesh))
        return;

    const MeshKernel &kernel = mesh.getMeshData();
    std::set<int> sources;
    int liveFaces = 0;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.faceStatus(f).deleted())
            continue;
        ++liveFaces;
        const FaceT<VertexHandle> corners = mesh.face(f);
        for (int c = 0; c < corners.vertexCount(); ++c)
            sources.insert(corners.v(c).idx());
    }
    int boundary = 0;
    for (auto halfedge : kernel.halfedges())
        boundary += kernel.is_boundary(halfedge);
    std::map<int, Vec3> loose;
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        if (!sources.count(v))
            loose.emplace(v, mesh.vertex(v));
    }
    const int vertices = mesh.vertexCount();
    const int faces = mesh.faceCount();

    MeshShell(context.mesh).doShell(thickness, direction);

    const bool zero = direction[0] == 0.0f && direction[1] == 0.0f && direction[2] == 0.0f;
    const bool finite = std::isfinite(direction[0]) && std::isfinite(direction[1])
        && std::isfinite(direction[2]) && (!zero || std::isfinite(thickness));
    if (!finite || liveFaces == 0) {
        require(mesh.vertexCount() == vertices && mesh.faceCount() == faces,
            "a shell of nothing or by no number adds nothing");
        return;
    }
    require(mesh.vertexCount() == vertices + int(sources.size()),
        "the shell copies every vertex in a face once");
    require(mesh.faceCount() <= faces + liveFaces + boundary,
        "the shell adds at most one face per face and per boundary halfedge");
    for (const auto &entry : loose)
        require(mesh.vertex(entry.first) == entry.second, "a vertex in no face stays");
}

void shellCommand(Context &context, ByteReader &in)
{
    const float thickness = width(in);
    const Vec3 direction = shellDirection(in);
    if (tooLargeToShell(context.mesh.reference()))
        return;
    runCommand(context, new MeshShellCmd(context.mesh, thickness, direction, "Shell"));
}

// Nothing of the mesh stays locked once a filler is gone.
void checkUnlocked(const Mesh &mesh)
{
    for (int v = 0; v < mesh.vertexCount(); ++v)
        require(!mesh.vertexStatus(v).locked(), "no vertex stays locked");
    for (int e = 0; e < mesh.edgeCount(); ++e)
        require(!mesh.edgeStatus(e).locked(), "no edge stays locked");
    for (int f = 0; f < mesh.faceCount(); ++f)
        require(!mesh.faceStatus(f).locked(), "no face stays locked");
}

// The holes the filler finds, or the selected edges as one caller-given hole (which need not be
// a boundary loop at all), or both.
std::vector<MeshHoleFiller::Hole> chooseHoles(Context &context, uint8_t kind)
{
    std::vector<MeshHoleFiller::Hole> holes;
    if (kind & 1) {
        MeshHoleFiller finder(context.mesh);
        finder.findHoles(holes, nullptr);
    }
    if (kind & 2)
        holes.push_back(MeshHoleFiller::Hole(context.edges));
    return holes;
}

void fillHoles(Context &context, ByteReader &in)
{
    const uint8_t flags = in.byte();
    const bool smooth = flags & 1;
    const int oldVertices = context.mesh->vertexCount();
    const int oldFaces = context.mesh->faceCount();
    // Found before the filler is built: a second filler on the mesh would unlock it when done.
    const std::vector<MeshHoleFiller::Hole> holes = chooseHoles(context, flags >> 3);
    {
        MeshHoleFiller filler(context.mesh);
        switch ((flags >> 1) % 4) {
        case 0:
            filler.fillHoles(smooth, nullptr);
            break;
        case 1:
            filler.fillHoles(holes, smooth, nullptr);
            break;
        case 2: {
            std::vector<VertexHandle> vertices;
            std::vector<FaceT<VertexHandle>> faces;
            std::vector<FaceHandle> handles;
            filler.fillHoles(vertices, faces, handles, holes, smooth, nullptr);
            const Mesh &mesh = context.mesh.reference();
            require(faces.size() == handles.size(), "one corner list per new face");
            for (const VertexHandle &vertex : vertices) {
                require(isLiveVertex(mesh, vertex) && vertex.idx() >= oldVertices,
                    "a reported vertex is a live new vertex");
            }
            for (const FaceHandle &face : handles) {
                require(isLiveFace(mesh, face) && face.idx() >= oldFaces,
                    "a reported face is a live new face");
            }
            break;
        }
        default:
            for (const MeshHoleFiller::Hole &hole : holes)
                filler.fillHole(hole, smooth);
            break;
        }
    }
    checkUnlocked(context.mesh.reference());
}

void fillHolesCommand(Context &context, ByteReader &in)
{
    const uint8_t flags = in.byte();
    const bool smooth = flags & 1;
    if (flags & 2) {
        runCommand(context,
            new FillHolesCmd(context.mesh, chooseHoles(context, flags >> 2), smooth, "Fill Holes"));
    } else {
        runCommand(context, new FillHolesCmd(context.mesh, smooth, "Fill Hole(s)"));
    }
    checkUnlocked(context.mesh.reference());
}

// Remeshing parameters from the bytes, small enough for many steps: 0 to 40 vertices (below 3
// nothing is done), gradation 0, 1 or 2, subsampling threshold 0 to 3.
MeshOptimizer::RemeshingParams remeshingParams(ByteReader &in)
{
    MeshOptimizer::RemeshingParams params;
    params.numVerts = in.byte() % 41;
    params.gradation = in.byte() % 3;
    params.subsamplingThreshold = in.byte() % 4;
    return params;
}

void remeshWhole(Context &context, ByteReader &in)
{
    MeshOptimizer(context.mesh).remesh(remeshingParams(in), nullptr);
}

void remeshLocal(Context &context, ByteReader &in)
{
    const MeshOptimizer::RemeshingParams params = remeshingParams(in);
    MeshOptimizer optimizer(context.mesh);
    optimizer.localRemesh(context.faces, params, in.byte() % 2 == 1, nullptr);
    MeshOptimizer::RestoreInformation before, after;
    optimizer.getRestoreInfo(before, after);
    checkFaceIds(context.mesh.reference(), after.faceIds);
}

void remeshGlobalCommand(Context &context, ByteReader &in)
{
    runCommand(
        context, new MeshOptimizeGlobalCmd(context.mesh, remeshingParams(in), "Global Remeshing"));
}

void remeshLocalCommand(Context &context, ByteReader &in)
{
    const MeshOptimizer::RemeshingParams params = remeshingParams(in);
    // Undo and redo remove every vertex without faces.
    runCommand(context,
        new MeshOptimizeLocalCmd(
            context.mesh, context.faces, params, in.byte() % 2 == 1, "Local Remeshing"),
        false);
}

// --- booleans

// The closed box from lo to lo + size (each side at least a quarter), as 12 triangles facing out.
SharedPointer<Mesh> boxMesh(const Vec3 &lo, const Vec3 &size)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int v = 0; v < 8; ++v) {
        Vec3 p = lo;
        for (int axis = 0; axis < 3; ++axis) {
            if (v & (1 << axis))
                p[axis] += std::max(0.25f, std::fabs(size[axis]));
        }
        mesh->addVertex(p);
    }
    const int sides[6][4]
        = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto &side : sides) {
        mesh->addFace({VertexHandle(side[0]), VertexHandle(side[1]), VertexHandle(side[2])});
        mesh->addFace({VertexHandle(side[0]), VertexHandle(side[2]), VertexHandle(side[3])});
    }
    return mesh;
}

bool isClosed(const Mesh &mesh)
{
    const MeshKernel &kernel = mesh.getMeshData();
    for (const OpenMesh::EdgeHandle edge : kernel.edges()) {
        if (kernel.is_boundary(edge))
            return false;
    }
    return true;
}

// The boolean of two meshes written into the mesh as a command, undone and redone. A boolean
// without a result says why and leaves the mesh as it was; a result of two solids is closed (but
// for a difference that keeps the second's winding).
void applyBoolean(Context &context, const SharedPointer<Mesh> &first,
    const SharedPointer<Mesh> &second, int operation, bool reorient, bool solids)
{
    const std::vector<float> before = [&context] {
        std::vector<float> values;
        const Mesh &mesh = context.mesh.reference();
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            for (int axis = 0; axis < 3; ++axis)
                values.push_back(mesh.vertex(v)[axis]);
        }
        values.push_back(float(mesh.faceCount()));
        return values;
    }();
    BooleanCmd *command = new BooleanCmd(context.mesh, first, second, operation, reorient, 0.0001f);
    const SharedPointer<Command> held(command);
    context.manager.execute(held, nullptr);
    const Mesh &mesh = context.mesh.reference();
    checkMesh(mesh);
    if (!command->hasResult()) {
        require(!command->failureReason().empty(), "a boolean without a result says why");
        std::vector<float> after;
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            for (int axis = 0; axis < 3; ++axis)
                after.push_back(mesh.vertex(v)[axis]);
        }
        after.push_back(float(mesh.faceCount()));
        require(after.size() == before.size()
                && std::equal(after.begin(), after.end(), before.begin(),
                    [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }),
            "a boolean without a result leaves the mesh as it was");
    } else {
        require(command->failureReason().empty(), "a result comes without a failure");
        require(command->emptyResult() == (mesh.faceCount() == 0),
            "an empty result is one without faces");
        require(!solids || isClosed(mesh) || (operation == 2 && !reorient),
            "the boolean of two solids is closed");
    }
    const int faces = mesh.faceCount();
    context.manager.undo(nullptr);
    checkMesh(mesh);
    context.manager.redo(nullptr);
    checkMesh(mesh);
    require(mesh.faceCount() == faces, "redo gives back the boolean's result");
}

// A boolean of two boxes from the bytes (the second may be the first moved, so that sides lie in
// one plane; coordinates in quarters make shared sides, edges and corners common): operation byte
// (modulo 3), reorientation bit, the first box's corner and size, then whether the second is the
// first moved by a vector or a box of its own. Boxes are solids, so the boolean computes exactly.
void booleanCommand(Context &context, ByteReader &in)
{
    const int operation = in.below(3);
    const bool reorient = in.byte() & 1;
    const Vec3 lo = in.vector<Vec3>();
    const SharedPointer<Mesh> first = boxMesh(lo, in.vector<Vec3>());
    SharedPointer<Mesh> second;
    if (in.byte() & 1) {
        second = new Mesh(*first);
        const Vec3 shift = in.vector<Vec3>();
        second->transform(MatrixUtilsT<float>::translation3D(shift[0], shift[1], shift[2]));
    } else {
        const Vec3 corner = in.vector<Vec3>();
        second = boxMesh(corner, in.vector<Vec3>());
    }
    applyBoolean(context, first, second, operation, reorient, true);
}

// A boolean of the mesh as it stands with a box from the bytes: operation byte (modulo 3),
// reorientation bit, the box's corner and size. A divided cube of many triangles is searched for
// self-intersections cell by cell; with moved vertices it may fold or cross itself, which the
// exact path refuses, and an open mesh goes to the filter at once; the filter takes neither
// when triangle faces cross (the boolean then says so).
void booleanWithMesh(Context &context, ByteReader &in)
{
    const int operation = in.below(3);
    const bool reorient = in.byte() & 1;
    const Vec3 lo = in.vector<Vec3>();
    const SharedPointer<Mesh> box = boxMesh(lo, in.vector<Vec3>());
    const SharedPointer<Mesh> first(new Mesh(context.mesh.reference()));
    applyBoolean(context, first, box, operation, reorient, false);
}

using Operation = void (*)(Context &, ByteReader &);

// One entry per operation, with whether it edits the mesh directly rather than through the command
// manager. A direct edit starts a new history: commands record the mesh as they found it, and
// undoing or redoing one across an edit it never saw would bring back elements that are there
// already. A new operation is one more entry here; the operation byte is taken modulo the
// table's size, so an entry added changes what older seeds do (they remain valid inputs).
struct OperationEntry
{
    Operation run;
    bool direct;
};

const OperationEntry operations[] = {
    {bridge, true},
    {extendByVector, true},
    {extendByDistance, true},
    {extendDirection, false},
    {triangulate, true},
    {bridgeCommand, false},
    {extendCommand, false},
    {invertNormalsCommand, false},
    {setOrientationCommand, false},
    {undo, false},
    {redo, false},
    {reselect, false},
    {extrudeFaces, true},
    {extrudeFace, true},
    {extrudeCommand, false},
    {clipByPlane, true},
    {mirror, true},
    {mirrorCommand, false},
    {remirror, false},
    {shell, true},
    {shellCommand, false},
    {fillHoles, true},
    {fillHolesCommand, false},
    {remeshWhole, true},
    {remeshLocal, true},
    {remeshGlobalCommand, false},
    {remeshLocalCommand, false},
    {booleanCommand, false},
    {booleanWithMesh, false},
};
const int operationCount = sizeof(operations) / sizeof(operations[0]);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::silenceMeshLog();

    ByteReader in(data, size);
    Context context;
    context.mesh = buildMesh(in);
    checkMesh(context.mesh.reference());
    chooseSelection(context, in);

    for (int step = 0; step < maxOperations && !in.atEnd(); ++step) {
        const OperationEntry &operation = operations[in.below(operationCount)];
        operation.run(context, in);
        if (operation.direct)
            context.manager.clear();
        checkMesh(context.mesh.reference());
    }
    return 0;
}
