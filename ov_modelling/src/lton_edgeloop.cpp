/*
 * Cuts one to five parallel edge loops through a strip of faces and shows the cut as a preview
 * while the user picks. EdgeLoopTool turns a click or drag into a face, a point and a ratio and
 * wraps them in an EdgeLoopUndo, whose execute runs an EdgeLoopCmd on the node's command manager.
 * The command walks the ring of crossed edges, and createFaces replaces the faces between them.
 * Picked face and restriction list are plain indices into the uncut mesh, so the preview is undone
 * before a new pick or changed parameter builds the next one. A double click hands the command to
 * the callback.
 */
#include "lton_edgeloop.h"

#include "meshedit.h"
#include "tracerecords.h"

#include "lton_nodegraph.h"
#include "lton_tool_container.h"
#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "ltu_params.h"
#include "ltu_params_container.h"

#include "FacetryMeshImpl.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace LTOVNodes {

namespace {

using Kernel = Facetry::MeshKernel;
using Halfedge = OpenMesh::HalfedgeHandle;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// The most loops one cut makes.
const int MaxCuts = 5;

// Membership in the restriction list; an empty list restricts nothing.
class Restriction
{
public:
    explicit Restriction(const std::vector<int> &faces)
        : m_faces(faces.begin(), faces.end())
    { }
    // Callers ask this before contains(): with an empty list contains() answers false for every
    // face, which would end a walk at its first step.
    bool active() const { return !m_faces.empty(); }
    bool contains(int face) const { return m_faces.count(face) != 0; }

private:
    std::unordered_set<int> m_faces;
};

// The -1 of a border halfedge stands for "no face" throughout the rebuild; deleteFace ignores it.
int faceIndexOf(const Kernel &k, Halfedge h)
{
    const OpenMesh::FaceHandle f = k.face_handle(h);
    return f.is_valid() ? f.idx() : -1;
}

// Distance from p to the line through a and b.
float lineDistance(const Facetry::Vec3 &p, const Facetry::Vec3 &a, const Facetry::Vec3 &b)
{
    const VAZevir::Vector ab(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    const VAZevir::Vector ap(p[0] - a[0], p[1] - a[1], p[2] - a[2]);
    const VAZevir::Vector c = VAZevir::crossProduct(ap, ab);
    // The length of the cross product over the length of ab is the distance; both stay squared so
    // that one root is enough. With a at the origin, b at (4, 0, 0) and p at (1, 2, 0) the result
    // is sqrt(64 / 16) = 2.
    const float lengthSquared = VAZevir::dotProduct(ab, ab);
    // A side without length gives 0 instead of a division by zero.
    if (lengthSquared <= 0.0f)
        return 0.0f;
    return std::sqrt(VAZevir::dotProduct(c, c) / lengthSquared);
}

float pointDistance(const Facetry::Vec3 &p, const Facetry::Vec3 &q)
{
    const VAZevir::Vector d(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
    return std::sqrt(VAZevir::dotProduct(d, d));
}

Facetry::Vec3 position(const Kernel &k, OpenMesh::VertexHandle v)
{
    return Facetry::cvt(k.point(v));
}

// Marks the face deleted (its vertices stay); a face met twice by one ring goes once.
void deleteFace(Kernel &k, int face)
{
    const OpenMesh::FaceHandle handle(face);
    // The false keeps even corners left without a face, because the new pieces are built over the
    // same vertex indices.
    if (face >= 0 && !k.status(handle).deleted())
        k.delete_face(handle, false);
}

Facetry::Vec3 lerp(const Facetry::Vec3 &a, const Facetry::Vec3 &b, float t)
{
    return a * (1.0f - t) + b * t;
}

// The start halfedge of the ring: h (or the next one when change is set), turned on within the
// face to the first side whose neighbour lies in the restriction.
Halfedge selectDir(const Kernel &k, Halfedge h, const Restriction &restriction, bool change)
{
    // A quad is crossed from one side to the side facing it, so starting one side further on turns
    // the loop by a quarter.
    Halfedge h0 = change ? k.next_halfedge_handle(h) : h;
    if (!restriction.active())
        return h0;
    Halfedge g = h0;
    do {
        if (restriction.contains(faceIndexOf(k, k.opposite_halfedge_handle(g))))
            return g;
        g = k.next_halfedge_handle(g);
    } while (g != h0);
    // With a single selected quad no neighbour qualifies. The unturned side is kept, both walks
    // stop right after that quad, and it alone becomes the ring.
    return h0;
}

// The relative position of p across the face of side: 0 on the line of side, 1 on the opposite
// side (quads) or at the corner after side (other faces).
float Ratio(const Kernel &k, Halfedge side, const Facetry::Vec3 &p)
{
    const OpenMesh::FaceHandle f = k.face_handle(side);
    const Facetry::Vec3 a = position(k, k.from_vertex_handle(side));
    const Facetry::Vec3 b = position(k, k.to_vertex_handle(side));
    const float d1 = lineDistance(p, a, b);
    float d2 = 0.0f;
    if (f.is_valid() && k.valence(f) == 4) {
        const Halfedge opposite = k.next_halfedge_handle(k.next_halfedge_handle(side));
        d2 = lineDistance(p, position(k, k.from_vertex_handle(opposite)),
            position(k, k.to_vertex_handle(opposite)));
    } else {
        d2 = pointDistance(p, position(k, k.to_vertex_handle(k.next_halfedge_handle(side))));
    }
    // A point on both lines (a degenerate face) counts as lying on side.
    if (d1 + d2 <= 0.0f)
        return 0.0f;
    // A point 1 away from side and 3 away from the far side gives 0.25. createFaces uses the value
    // as the share of the way along each crossed edge.
    return d1 / (d2 + d1);
}

// Walks the ring from start across its faces and returns the halfedge where the walk stopped;
// with ring given, appends every halfedge crossed into (start first, and the stopping halfedge
// unless the ring closed on start).
Halfedge iterateAcrossFaces(
    const Kernel &k, Halfedge start, std::vector<Halfedge> *ring, const Restriction &restriction)
{
    const OpenMesh::FaceHandle first = k.face_handle(start);
    // The walk goes on only through faces with as many corners as the first, so a strip of quads
    // ends at the first triangle or pentagon.
    const unsigned int corners = first.is_valid() ? k.valence(first) : 0;
    Halfedge g = start;
    // Bounded by the halfedge count, so a broken kernel cannot keep the walk going.
    const std::size_t limit = k.n_halfedges() + 1;
    for (std::size_t step = 0; step < limit; ++step) {
        if (ring)
            ring->push_back(g);
        const OpenMesh::FaceHandle f = k.face_handle(g);
        // In a quad a, b, c, d entered by a->b, two steps of next give c->d, and its opposite d->c
        // enters the neighbour. The halfedges found this way point to the same side of the strip,
        // so one set of positions fits them all. A triangle takes one step, from a->b over b->c to
        // c->b, so there the walk turns about b.
        if (f.is_valid() && k.valence(f) > 3)
            g = k.opposite_halfedge_handle(k.next_halfedge_handle(k.next_halfedge_handle(g)));
        else
            g = k.opposite_halfedge_handle(k.next_halfedge_handle(g));
        // The face ahead is tested, not the one just crossed, so the edge on the rim of the
        // restriction still belongs to the ring as its last one.
        if (restriction.active() && !restriction.contains(faceIndexOf(k, g)))
            break;
        // The border test has to come before valence(), which needs a face.
        if (g == start || k.is_boundary(g) || k.valence(k.face_handle(g)) != corners)
            break;
    }
    // A closed ring lists its first edge once; a second entry would give that edge two sets of
    // loop vertices.
    if (ring && g != start)
        ring->push_back(g);
    return g;
}

// One halfedge of the ring with what the rebuild reads of it, taken before any face goes.
struct RingEdge
{
    // Loop positions count from this vertex (0) towards the other one (1).
    int from = -1;
    int to = -1;
    // The face that the halfedge enters, or -1 at the border.
    int face = -1;
};

// One face of the rebuild as it was before the cut: its corners from a given halfedge's
// to-vertex on in next order, their coordinates in the face, and its ids.
struct FaceRecord
{
    // Stays -1, with no corners, when the halfedge has no face.
    int face = -1;
    std::vector<int> corners;
    std::vector<Facetry::Vec3> uvs;
    int materialId = 0;
    int textureId = -1;

    // Looks the coordinate up by vertex, since the pieces take the corners in another order than
    // the record. A vertex that is not a corner of the face gives the origin.
    Facetry::Vec3 uv(int vertex) const
    {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            if (corners[i] == vertex)
                return uvs[i];
        }
        return Facetry::Vec3(0.0f, 0.0f, 0.0f);
    }
};

FaceRecord recordFace(const Kernel &k, const Facetry::Mesh &mesh, Halfedge from)
{
    FaceRecord record;
    const OpenMesh::FaceHandle f = k.face_handle(from);
    if (!f.is_valid())
        return record;
    record.face = f.idx();
    Halfedge g = from;
    do {
        // A halfedge's coordinate belongs to the corner it points at, so both lists match by
        // index. Recorded from a->b, a quad a, b, c, d comes out as b, c, d, a.
        record.corners.push_back(k.to_vertex_handle(g).idx());
        record.uvs.push_back(mesh.halfedgeTexCoord(g.idx()));
        g = k.next_halfedge_handle(g);
    } while (g != from);
    record.materialId = mesh.materialId(record.face);
    record.textureId = mesh.textureId(record.face);
    return record;
}

// Adds a face over the vertices in the given order straight to the kernel (no reversed retry:
// a piece turned over would break the orientation of its neighbours). A refused face gets
// nothing and the invalid handle is returned.
Facetry::FaceHandle addPiece(const MeshPtr &mesh, const std::vector<int> &vertices, int materialId,
    int textureId, const std::vector<Facetry::Vec3> &coordinates)
{
    Kernel &k = mesh->getMeshData().data();
    std::vector<OpenMesh::VertexHandle> corners;
    corners.reserve(vertices.size());
    for (int v : vertices)
        corners.emplace_back(v);
    if (!Facetry::kernelTakesFace(k, corners.data(), corners.size()))
        return Facetry::FaceHandle();
    const OpenMesh::FaceHandle f = k.add_face(corners);
    if (!f.is_valid())
        return Facetry::FaceHandle();
    // The normal starts at zero; doOperation calls updateNormals once all the pieces are in.
    k.set_normal(f, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
    const int index = f.idx();
    mesh->setMaterialId(index, materialId);
    mesh->setTextureId(index, textureId);
    // Coordinates are set per vertex and face, as a vertex can have a different one in the face
    // next to it.
    for (std::size_t i = 0; i < vertices.size() && i < coordinates.size(); ++i)
        mesh->setVertexTexCoord(vertices[i], index, coordinates[i]);
    return Facetry::FaceHandle(index);
}

Facetry::FaceHandle add_face(const MeshPtr &mesh, const int (&vertices)[3], int materialId,
    int textureId, const Facetry::Vec3 (&coordinates)[3])
{
    return addPiece(mesh, {vertices[0], vertices[1], vertices[2]}, materialId, textureId,
        {coordinates[0], coordinates[1], coordinates[2]});
}

Facetry::FaceHandle add_face(const MeshPtr &mesh, const int (&vertices)[4], int materialId,
    int textureId, const Facetry::Vec3 (&coordinates)[4])
{
    return addPiece(mesh, {vertices[0], vertices[1], vertices[2], vertices[3]}, materialId,
        textureId, {coordinates[0], coordinates[1], coordinates[2], coordinates[3]});
}

// Rebuilds an end face from its corners P (the loop vertices N lying on the edge from P[k-1] to
// P[0]): triangles fan from P[1], quads from P[1] and P[2]; a face of five or more corners becomes
// one polygon with N inserted in order on that edge.
void triangulate(const MeshPtr &mesh, const std::vector<int> &corners, const int (&loop)[MaxCuts],
    int n, bool reverse, const std::vector<Facetry::Vec3> &cornerCoordinates,
    const Facetry::Vec3 (&loopCoordinates)[MaxCuts], int textureId, int materialId)
{
    int N[MaxCuts];
    Facetry::Vec3 U[MaxCuts];
    // Afterwards N[0] is the loop vertex nearest P[0]. The face before the ring is recorded from
    // the opposite of the first edge, so P[0] is that edge's from-vertex and the order fits. The
    // face after the ring is recorded from the last edge itself, so P[0] is its to-vertex and the
    // order has to be turned round.
    for (int i = 0; i < n; ++i) {
        const int source = reverse ? n - 1 - i : i;
        N[i] = loop[source];
        U[i] = loopCoordinates[source];
    }
    const std::vector<int> &P = corners;
    const std::vector<Facetry::Vec3> &C = cornerCoordinates;
    const std::size_t k = P.size();
    // Makes n + 1 triangles. For n = 2 they are N0 P0 P1, N0 P1 N1 and N1 P1 P2.
    if (k == 3) {
        add_face(mesh, {N[0], P[0], P[1]}, materialId, textureId, {U[0], C[0], C[1]});
        for (int i = 0; i + 1 < n; ++i)
            add_face(mesh, {N[i], P[1], N[i + 1]}, materialId, textureId, {U[i], C[1], U[i + 1]});
        add_face(mesh, {N[n - 1], P[1], P[2]}, materialId, textureId, {U[n - 1], C[1], C[2]});
    } else if (k == 4) {
        // The loop vertices up to N[half] fan from P[1] and those from N[half] on from P[2]. With
        // n = 3, half is 1 and the quad becomes N0 P0 P1, N0 P1 N1, N1 P1 P2, N1 P2 N2 and N2 P2
        // P3. With n = 1 both loops are empty and three triangles remain.
        const int half = n / 2;
        add_face(mesh, {N[0], P[0], P[1]}, materialId, textureId, {U[0], C[0], C[1]});
        for (int j = 0; j < half; ++j)
            add_face(mesh, {N[j], P[1], N[j + 1]}, materialId, textureId, {U[j], C[1], U[j + 1]});
        add_face(mesh, {N[half], P[1], P[2]}, materialId, textureId, {U[half], C[1], C[2]});
        for (int i = half; i + 1 < n; ++i)
            add_face(mesh, {N[i], P[2], N[i + 1]}, materialId, textureId, {U[i], C[2], U[i + 1]});
        add_face(mesh, {N[n - 1], P[2], P[3]}, materialId, textureId, {U[n - 1], C[2], C[3]});
    } else if (k > 4) {
        std::vector<int> polygon(P.begin(), P.end());
        std::vector<Facetry::Vec3> coordinates(C.begin(), C.end());
        // P ends at the far end of the cut edge, so the loop vertices are appended from there back
        // towards P[0]. With five corners and n = 2 the polygon is P0 to P4, N1, N0.
        for (int i = n - 1; i >= 0; --i) {
            polygon.push_back(N[i]);
            coordinates.push_back(U[i]);
        }
        addPiece(mesh, polygon, materialId, textureId, coordinates);
    }
}

// The pieces of one ring face with corners a, b (the crossed edge a-b carries the loop vertices
// A), c, dd (the crossed edge dd-c carries B) and the face's other corners after dd (extra); the
// first piece takes the extra corners, so no part of the face is left out.
void addRingPieces(const MeshPtr &mesh, const FaceRecord &face, int a, int b, int c, int dd,
    const std::vector<int> &extra, const int (&A)[MaxCuts], const Facetry::Vec3 (&uvA)[MaxCuts],
    const int (&B)[MaxCuts], const Facetry::Vec3 (&uvB)[MaxCuts], int n, int materialId,
    int textureId, std::vector<Facetry::FaceDynHandle> &newFaces)
{
    // Dynamic handles are kept because collectGarbage changes the face indices later. Only ring
    // pieces are reported this way; the faces that triangulate makes at the ends are not.
    auto keep = [&](Facetry::FaceHandle piece) {
        if (piece.isValid())
            newFaces.push_back(mesh->faceDynHandle(piece));
    };
    // The pieces keep the winding a, b, c, dd of the old face. A quad cut with n = 2 becomes a A0
    // B0 dd, then A0 A1 B1 B0, then A1 b c B1, so n + 1 pieces in all.
    std::vector<int> first {a, A[0], B[0], dd};
    std::vector<Facetry::Vec3> firstUv {face.uv(a), uvA[0], uvB[0], face.uv(dd)};
    for (int v : extra) {
        first.push_back(v);
        firstUv.push_back(face.uv(v));
    }
    keep(addPiece(mesh, first, materialId, textureId, firstUv));
    for (int i = 0; i + 1 < n; ++i)
        keep(add_face(mesh, {A[i], A[i + 1], B[i + 1], B[i]}, materialId, textureId,
            {uvA[i], uvA[i + 1], uvB[i + 1], uvB[i]}));
    // In a triangle both crossed edges end in the same corner, the one the ring turns about. Four
    // corners would name that vertex twice, so the last piece is a triangle.
    if (b == c)
        keep(add_face(mesh, {A[n - 1], b, B[n - 1]}, materialId, textureId,
            {uvA[n - 1], face.uv(b), uvB[n - 1]}));
    else
        keep(add_face(mesh, {A[n - 1], b, c, B[n - 1]}, materialId, textureId,
            {uvA[n - 1], face.uv(b), face.uv(c), uvB[n - 1]}));
}

// The corners of face (recorded from the halfedge a -> b, so starting at b and ending at a) that
// follow dd, up to a.
std::vector<int> cornersAfter(const FaceRecord &face, int dd)
{
    std::vector<int> extra;
    const std::vector<int> &corners = face.corners;
    // A pentagon recorded as b, c, dd, e, a gives e; a quad b, c, dd, a gives nothing.
    const auto at = std::find(corners.begin(), corners.end(), dd);
    if (at == corners.end() || corners.empty())
        return extra;
    // The last corner is a itself.
    for (auto it = at + 1; it + 1 < corners.end(); ++it)
        extra.push_back(*it);
    return extra;
}

// Each ring edge gets its vertices once, and the faces on both sides use them, so neighbouring
// pieces join along the edge without a gap.
void makeLoopVertices(const MeshPtr &mesh, const RingEdge &edge, const float (&t)[MaxCuts], int n,
    int (&out)[MaxCuts])
{
    const Facetry::Vec3 from = mesh->vertex(edge.from);
    const Facetry::Vec3 to = mesh->vertex(edge.to);
    for (int i = 0; i < n; ++i)
        out[i] = mesh->addVertex(lerp(from, to, t[i])).idx();
}

// Worked out anew for each face: at a texture seam the two faces beside an edge hold different
// coordinates for the same corners, so one shared value would not fit both.
void loopCoordinates(const FaceRecord &face, const RingEdge &edge, const float (&t)[MaxCuts], int n,
    Facetry::Vec3 (&out)[MaxCuts])
{
    const Facetry::Vec3 from = face.uv(edge.from);
    const Facetry::Vec3 to = face.uv(edge.to);
    for (int i = 0; i < n; ++i)
        out[i] = lerp(from, to, t[i]);
}

// Builds the loop vertices on every edge of the ring, replaces the ring faces by their pieces
// and rebuilds the end faces; compacts the mesh at the end.
void createFaces(Kernel &k, const MeshPtr &mesh, const std::vector<Halfedge> &ring, float ratio,
    int cuts, float distance, std::vector<Facetry::FaceDynHandle> &newFaces)
{
    // The limit also guards the arrays below, which hold MaxCuts entries.
    const int n = std::max(1, std::min(MaxCuts, cuts));
    const std::size_t m = ring.size();
    if (m == 0)
        return;

    float t[MaxCuts];
    {
        // The cuts spread evenly around ratio, the outermost min(ratio, 1 - ratio) * distance away
        // from it, so with both values in 0..1 they stay on the edge. Ratio 0.2, distance 0.5 and
        // n = 3 give a step of 0.1 and positions 0.1, 0.2 and 0.3. A single cut lies at ratio
        // itself.
        const float step = n < 2
            ? 1.0f
            : float(double(std::min(ratio, 1.0f - ratio)) * double(distance) * 2.0 / double(n - 1));
        const float first = ratio - step * float(n - 1) / 2.0f;
        for (int i = 0; i < n; ++i)
            t[i] = step * float(i) + first;
    }

    // Everything the rebuild reads of the kernel, taken before the first face goes.
    std::vector<RingEdge> edges(m);
    for (std::size_t i = 0; i < m; ++i) {
        edges[i].from = k.from_vertex_handle(ring[i]).idx();
        edges[i].to = k.to_vertex_handle(ring[i]).idx();
        edges[i].face = faceIndexOf(k, ring[i]);
    }
    const Halfedge beforeFirst = k.opposite_halfedge_handle(ring[0]);
    // In an open ring this face is not crossed, but it shares the first edge. It is rebuilt even
    // when it lies outside the restriction, since its side would otherwise lack the loop vertices.
    const bool hasFirstEnd = !k.is_boundary(beforeFirst);
    const int firstEnd = faceIndexOf(k, beforeFirst);
    const Halfedge last = ring[m - 1];
    // Closed means that the face entered by the last edge is also the one before the first edge.
    // This implies hasFirstEnd, so uvW is filled by the time the closing step reads it.
    const bool closed = !k.is_boundary(last) && edges[m - 1].face == firstEnd;
    // The ring faces in order (face(ring[i]) for i < m - 1, and face(ring[m - 1]) of a closed
    // ring), each recorded from its entering halfedge.
    std::vector<FaceRecord> ringFaces;
    ringFaces.reserve(m);
    for (std::size_t i = 0; i + 1 < m; ++i)
        ringFaces.push_back(recordFace(k, *mesh, ring[i]));
    FaceRecord firstEndFace;
    if (hasFirstEnd)
        firstEndFace = recordFace(k, *mesh, beforeFirst);
    FaceRecord closingFace;
    if (closed)
        closingFace = recordFace(k, *mesh, last);
    FaceRecord lastEndFace;
    const bool hasLastEnd = !closed && !k.is_boundary(last);
    if (hasLastEnd)
        lastEndFace = recordFace(k, *mesh, last);

    // 1. The first edge.
    int A[MaxCuts];
    int W[MaxCuts];
    Facetry::Vec3 uvW[MaxCuts];
    makeLoopVertices(mesh, edges[0], t, n, A);
    // The loop over the ring faces overwrites A edge by edge; W keeps the vertices of the first
    // edge for the closing face.
    std::copy(std::begin(A), std::end(A), std::begin(W));
    if (hasFirstEnd)
        loopCoordinates(firstEndFace, edges[0], t, n, uvW);

    // 4. The end face before the first edge (in a closed ring the closing face, rebuilt last).
    if (hasFirstEnd) {
        // In a closed ring this already removes the closing face, so step 6 has nothing to delete
        // and only adds pieces.
        deleteFace(k, firstEnd);
        if (!closed)
            triangulate(mesh, firstEndFace.corners, W, n, false, firstEndFace.uvs, uvW,
                firstEndFace.textureId, firstEndFace.materialId);
    }

    // 5. The ring faces.
    for (std::size_t i = 1; i < m; ++i) {
        const RingEdge &prev = edges[i - 1];
        const RingEdge &cur = edges[i];
        const FaceRecord &face = ringFaces[i - 1];
        int B[MaxCuts];
        makeLoopVertices(mesh, cur, t, n, B);
        Facetry::Vec3 uvA[MaxCuts];
        Facetry::Vec3 uvB[MaxCuts];
        loopCoordinates(face, prev, t, n, uvA);
        loopCoordinates(face, cur, t, n, uvB);
        // The old face has to go before its pieces come, because they take over its uncut sides
        // and a halfedge belongs to one face at most.
        deleteFace(k, face.face);
        addRingPieces(mesh, face, prev.from, prev.to, cur.to, cur.from,
            cornersAfter(face, cur.from), A, uvA, B, uvB, n, face.materialId, face.textureId,
            newFaces);
        // The far edge of this face is the near edge of the next one.
        std::copy(std::begin(B), std::end(B), std::begin(A));
    }

    if (closed) {
        // 6. The closing face, onto the vertices of the first edge.
        const RingEdge &prev = edges[m - 1];
        const RingEdge &first = edges[0];
        Facetry::Vec3 uvA[MaxCuts];
        loopCoordinates(closingFace, prev, t, n, uvA);
        addRingPieces(mesh, closingFace, prev.from, prev.to, first.to, first.from,
            cornersAfter(closingFace, first.from), A, uvA, W, uvW, n, closingFace.materialId,
            closingFace.textureId, newFaces);
    } else if (hasLastEnd) {
        // 7. The end face after the last edge.
        Facetry::Vec3 uvA[MaxCuts];
        loopCoordinates(lastEndFace, edges[m - 1], t, n, uvA);
        deleteFace(k, lastEndFace.face);
        triangulate(mesh, lastEndFace.corners, A, n, true, lastEndFace.uvs, uvA,
            lastEndFace.textureId, lastEndFace.materialId);
    }

    // 8. Deleted elements go (indices change, ids stay).
    mesh->markEdited();
    // Has to stay behind the last use of edges and the face records: they hold plain indices,
    // which compacting changes.
    mesh->collectGarbage();
}

} // namespace

// ---- EdgeLoopCmd ----

EdgeLoopCmd::EdgeLoopCmd(MeshPtr mesh, int faceIndex, VAZevir::Point pickedPoint,
    bool changeDirection, float ratio, int cuts, float distance, std::vector<int> restrictionFaces)
    : Facetry::ReplaceMeshCmd(mesh, std::string())
    , m_mesh(mesh)
    , m_faceIndex(faceIndex)
    , m_pickedPoint(pickedPoint)
    , m_changeDirection(changeDirection)
    , m_ratio(ratio)
    , m_cuts(std::max(1, std::min(MaxCuts, cuts)))
    , m_distance(distance)
    , m_restrictionFaces(std::move(restrictionFaces))
{ }

EdgeLoopCmd::~EdgeLoopCmd() = default;

void EdgeLoopCmd::doOperation(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    m_newFaces.clear();
    if (!m_mesh)
        return;
    Kernel &k = m_mesh->getMeshData().data();
    if (m_faceIndex < 0 || m_faceIndex >= int(k.n_faces()))
        return;
    const OpenMesh::FaceHandle face(m_faceIndex);
    // Deleted faces count in n_faces until the mesh is compacted, so the range test alone does not
    // rule them out.
    if (k.status(face).deleted())
        return;
    const Restriction restriction(m_restrictionFaces);
    const Halfedge start = selectDir(k, k.halfedge_handle(face), restriction, m_changeDirection);
    // A negative ratio asks for the one at the picked point. The value found stays in m_ratio,
    // from where EdgeLoopUndo::execute hands it on to the tool.
    if (m_ratio < 0.0f) {
        m_ratio = Ratio(k, k.next_halfedge_handle(start),
            Facetry::Vec3(m_pickedPoint[0], m_pickedPoint[1], m_pickedPoint[2]));
    }
    // The first walk only looks for one end of the strip. The second starts there, turned round,
    // and collects the strip even when the picked face lies in its middle. In quads the turned
    // halfedges begin on the side that Ratio measured from, so ratio 0 falls on their
    // from-vertices.
    const Halfedge end = iterateAcrossFaces(k, start, nullptr, restriction);
    std::vector<Halfedge> ring;
    iterateAcrossFaces(k, k.opposite_halfedge_handle(end), &ring, restriction);
    createFaces(k, m_mesh, ring, m_ratio, m_cuts, m_distance, m_newFaces);
    m_mesh->updateNormals(true, true);
}

// ---- EdgeLoopUndo ----

EdgeLoopUndo::EdgeLoopUndo(const QString &text, NodeMeshEditor *editor,
    Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
    VAZevir::IParameterContainer *params, int faceIndex, VAZevir::Point point, bool useStoredRatio,
    std::vector<int> restrictionFaces)
    : MeshEditorCommandUndo(text, editor, manager, callback, params, true)
    , m_faceIndex(faceIndex)
    , m_point(point)
    , m_ratio(-1.0f)
    , m_useStoredRatio(useStoredRatio)
    , m_restrictionFaces(std::move(restrictionFaces))
{ }

EdgeLoopUndo::~EdgeLoopUndo() = default;

void EdgeLoopUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(shared)
    Q_UNUSED(callback)
    const RestoredToolParams<EdgeLoopTool::Params> restored(
        QStringLiteral("edgeloop"), parameters, &EdgeLoopTool::generateParams);
    const EdgeLoopTool::Params &values = restored.values;
    if (!node || !manager || !node->mesh())
        return;
    // Without the stored ratio the command receives -1 and measures at m_point again, also on a
    // later redo.
    const float ratio = m_useStoredRatio ? values.ratio : -1.0f;
    auto *command = new EdgeLoopCmd(node->mesh(), m_faceIndex, m_point, values.change_dir != 0,
        ratio, values.ncuts, values.distance, m_restrictionFaces);
    // This reference keeps the command alive until the end of the function, so the ratio and the
    // new faces can be read through the raw pointer after the run.
    Facetry::SharedPointer<Facetry::Command> held(command);
    manager->execute(held, nullptr);
    m_ratio = command->ratio();
    m_newFaces = command->newFaces();
}

// Translates the stored handles into the present face indices, so the result holds only until the
// mesh is compacted again. Without a node or mesh it is empty.
std::vector<int> EdgeLoopUndo::newFaces() const
{
    std::vector<int> result;
    NodeMeshEditor *node = findNode();
    if (!node || !node->mesh())
        return result;
    std::vector<Facetry::FaceHandle> handles;
    node->mesh()->getFaceHandles(m_newFaces, handles);
    result.reserve(handles.size());
    for (const Facetry::FaceHandle &handle : handles)
        result.push_back(handle.idx());
    return result;
}

void EdgeLoopUndo::undo()
{
    // The base class restores the mesh first; the painters are told afterwards and so find the
    // finished state.
    MeshEditorCommandUndo::undo();
    tellUvPainters();
}

void EdgeLoopUndo::redo()
{
    MeshEditorCommandUndo::redo();
    tellUvPainters();
}

void EdgeLoopUndo::tellUvPainters()
{
    MeshEditUndo::tellUvPainters(findNode());
}

// ---- EdgeLoopTool ----

EdgeLoopTool::EdgeLoopTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
    , m_container(params)
{
    // Without an editor the tool stays idle: it subscribes to no events and registers no parameter
    // callback.
    if (!editor)
        return;
    if (dispatcher)
        dispatcher->subscribe(
            this, IEventDispatcher::CommonEvents | IEventDispatcher::SelectEvents);
    if (m_container)
        m_container->paramCallbacks().append(
            VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<EdgeLoopTool>, this});
    if (shared.data()) {
        // Read once, at the start of the tool: makePreview selects the new pieces, and taking the
        // selection again would confine the next cut to them.
        const QList<int> &faces = shared.data()->selection.faces;
        m_restrictionFaces.assign(faces.begin(), faces.end());
    }
}

EdgeLoopTool::~EdgeLoopTool()
{
    if (editor) {
        // The preview is taken back in either case. Unless terminate() was called, the command
        // then goes to the callback, so leaving the tool keeps an open cut; after terminate() it
        // is deleted.
        if (nodeValid() && m_preview) {
            m_preview->undo();
            static_cast<const LTTracer::TriangleMesh *>(editor)->update();
        }
        if (!m_terminated) {
            if (callback)
                callback->notifyChange(m_preview);
            else
                delete m_preview;
        } else {
            delete m_preview;
        }
        m_preview = nullptr;
    }
    // The callback registered by the constructor holds a pointer to this tool and must not stay in
    // the container after it.
    if (m_container)
        m_container->removeFromParamCallbacks(this);
}

ITool *EdgeLoopTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<EdgeLoopTool>(graphs, dispatcher, callback, params);
}

int EdgeLoopTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    VAZevir::IParameterContainer *container = nullptr;
    if (out) {
        container = new VAZevir::ParameterContainer(QStringLiteral("edgeloop"), QString());
        generateParams(container, nullptr);
    }
    // The result is MeshEditorTool's rule alone; *out is set after this call, so the caller
    // receives the edgeloop container.
    const int result = MeshEditorTool::status(graphs, out);
    if (out)
        *out = container;
    return result;
}

// With storage given, the parameters are bound to its fields; status passes null and leaves them
// unbound. The range 0..1 of ratio and distance is what keeps the cuts between the ends of an
// edge.
void EdgeLoopTool::generateParams(VAZevir::IParameterContainer *container, Params *storage)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Edge Loop"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    list.parameters.append(
        new VAZevir::NumGroupParameter<int>(QStringLiteral("change_dir"), tr("Change Direction:"),
            container, storage ? &storage->change_dir : nullptr, 1, 0, 1, 0, false, 1));
    list.parameters.append(
        new VAZevir::NumGroupParameter<float>(QStringLiteral("ratio"), tr("Ratio:"), container,
            storage ? &storage->ratio : nullptr, 1, 0.0f, 1.0f, 0.5f, true, 1));
    list.parameters.append(
        new VAZevir::NumGroupParameter<int>(QStringLiteral("ncuts"), tr("Cuts Number:"), container,
            storage ? &storage->ncuts : nullptr, 1, 1, MaxCuts, 1, true, 1));
    list.parameters.append(
        new VAZevir::NumGroupParameter<float>(QStringLiteral("distance"), tr("Distance:"),
            container, storage ? &storage->distance : nullptr, 1, 0.0f, 1.0f, 0.5f, true, 1));
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("Edge Loop"),
        tr("Edge Loop introduces a new Edge sliced into an object's existing geometry. Clicking "
           "or dragging over the object indicates the cut location. Change Direction rotates the "
           "cut angle 90 degrees. Double-clicking applies the cut to the object."));
}

void EdgeLoopTool::dropPreview()
{
    if (!m_preview)
        return;
    // Undo has to come before delete, as the command holds what is needed to take its cut back.
    m_preview->undo();
    delete m_preview;
    m_preview = nullptr;
}

void EdgeLoopTool::makePreview()
{
    // Overwrites m_preview, so callers drop the old preview first. The constructor only stores the
    // input; redo() makes the cut.
    m_preview = new EdgeLoopUndo(QStringLiteral("Edge Loop"), editor, editor->commandManager,
        callback, m_container, m_faceIndex, m_point, m_useStoredRatio, m_restrictionFaces);
    m_preview->redo();
    if (meshEdit) {
        meshEdit->unselect();
        const std::vector<int> faces = m_preview->newFaces();
        QList<int> pieces;
        pieces.reserve(int(faces.size()));
        for (int face : faces) {
            if (face >= 0)
                pieces.append(face);
        }
        meshEdit->select(pieces);
    }
}

bool EdgeLoopTool::commonEvent(
    CommonEvent kind, const EventContext &context, const OglContext *oglContext)
{
    Q_UNUSED(oglContext)
    const bool pick = kind == Click || kind == BrushStart || kind == BrushContinue || kind == Drag;
    if (!pick && kind != DoubleClick)
        return false;
    if (!nodeValid())
        return false;

    // A copy, because it is moved into the object space of the node. The hit point is then in the
    // same space as the vertex positions that Ratio compares it with.
    VAZevir::Ray ray = context.ray;
    const TransPathRefList &paths = editor->transPathRefs();
    if (!paths.isEmpty() && paths.first().ownTransform)
        paths.first().ownTransform->toObject(ray);

    if (pick) {
        // Keeps paramChanged from rebuilding the preview while this branch sets parameters itself.
        m_busy = true;
        m_useStoredRatio = false;
        // The old cut goes before the hit test, so that hit.face is an index into the uncut mesh,
        // the one the new command starts from.
        dropPreview();
        static_cast<const LTTracer::TriangleMesh *>(editor)->update();
        LTTracer::HitRecord hit;
        if (editor->hit(ray, hit, -1) && hit.face >= 0) {
            m_faceIndex = hit.face;
            m_point = hit.point;
            // A new pick starts with one cut again; it is set before makePreview, which reads the
            // container.
            if (m_container)
                m_container->setIntParam(QStringLiteral("ncuts"), 1, 0);
            makePreview();
            // Puts the ratio measured at the picked point into the container, so a later change of
            // the parameter starts from the cut on screen.
            if (m_container)
                m_container->setFloatParam(QStringLiteral("ratio"), m_preview->ratio(), 0);
        }
        m_busy = false;
    } else {
        if (m_preview) {
            // The command is handed over in its undone state, as in the destructor. Clearing
            // m_preview afterwards keeps the tool from undoing or deleting a command it no longer
            // owns.
            m_preview->undo();
            if (callback)
                callback->notifyChange(m_preview);
            else
                delete m_preview;
            m_preview = nullptr;
        } else if (callback) {
            callback->notifyChange(nullptr);
        }
    }
    // Asked again because the callback has run since the first test.
    if (nodeValid())
        static_cast<const LTTracer::TriangleMesh *>(editor)->update();
    if (callback)
        callback->redrawScene();
    return true;
}

bool EdgeLoopTool::selectEvent(
    SelectEvent kind, const VAZevir::Point *points, QFlags<IEventSubscriber::ViewFlag> flags)
{
    Q_UNUSED(kind)
    Q_UNUSED(points)
    Q_UNUSED(flags)
    return true;
}

// Stays at 2, since the tool goes on taking picks after a cut has been applied.
int EdgeLoopTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        *graphs = this->graphs;
    return 2;
}

bool EdgeLoopTool::terminate()
{
    // Only sets the mark; the destructor reads it and then discards the preview.
    m_terminated = true;
    return false;
}

void EdgeLoopTool::paramChanged(VAZevir::Parameter *parameter)
{
    if (m_busy || !m_preview || !parameter || !nodeValid())
        return;
    // From here until makePreview there is no preview, so a nested call raised by the
    // setFloatParam calls below returns at the first test and the cut is rebuilt once.
    dropPreview();
    // A change of direction or distance leaves the flag alone. After a fresh pick the ratio is
    // then measured again at the picked point, which a turned loop needs because it is crossed the
    // other way.
    if (parameter->named(QStringLiteral("ratio")))
        m_useStoredRatio = true;
    if (parameter->named(QStringLiteral("ncuts")) && m_container) {
        m_useStoredRatio = true;
        m_container->setFloatParam(QStringLiteral("ratio"), 0.5f, 0);
        const int n = m_container->getIntParam(QStringLiteral("ncuts"), 0);
        // Together with ratio 0.5 this makes the step 1 / (n + 1), which divides the edge evenly.
        // For n = 4 the distance is 0.6 and the cuts lie at 0.2, 0.4, 0.6 and 0.8; for n = 1 it is
        // 0.
        m_container->setFloatParam(
            QStringLiteral("distance"), float(double(n - 1) / double(n + 1)), 0);
    }
    makePreview();
}

} // namespace LTOVNodes
