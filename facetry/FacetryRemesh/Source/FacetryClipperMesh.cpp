#include "FacetryClipperMesh.h"

#include "FacetryFaceBuildRecord.h"
#include "FacetryHighestFaceIds.h"
#include "FacetryKernelAppend.h"
#include "FacetryMesh.h"
#include "FacetryMeshClipper.h"
#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"
#include "FacetryStatusNotifier.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cstddef>
#include <limits>
#include <utility>

namespace Facetry {

namespace {

const char *const creatingStatus = "Creating mesh...";
const char *const verticesStatus = "Processing vertices...";
const char *const edgesStatus = "Processing edges...";
const char *const facesStatus = "Processing faces...";
const char *const convertingStatus = "Converting mesh...";

// The edge index that a face's closing edge sorts under: after every mesh edge.
const int closingEdge = INT_MAX;

// Edge states besides the index of the vertex made on a crossed edge.
const int deletedEdge = -3;
const int removedEdge = -2;
const int wholeEdge = -1;

// One corner of a face, in winding order: the face's halfedge that points to `vertex`.
struct CCorner
{
    int vertex;
    int edge;
    // Whether the halfedge is the edge's first one (running from vertexA to vertexB).
    bool forward;
    OpenMesh::Vec2f uv;
};

// What is left of a face's edge: its index (closingEdge for the closing edge), its ends and
// whether it runs along the face's winding from vertexA to vertexB.
struct FaceEdge
{
    int edge;
    int vertexA;
    int vertexB;
    bool forward;
};

// Reports a stage's progress on its own notifier, about a thousand times over the loop.
class StageProgress
{
public:
    StageProgress(VAZevir::StatusObserver *observer, const char *status, std::size_t total)
        : m_notifier(observer)
        , m_total(total)
        , m_stride(std::max<std::size_t>(1, total / 1000))
    {
        m_notifier.startOperation(1.0);
        m_notifier.setStatus(status);
    }

    // Reports the fraction done before unit `done` (counted from 0): at the start of a pass that
    // runs split over threads.
    void report(std::size_t done)
    {
        m_notifier.setOperationCompletePercent(double(done) / double(m_total));
    }

    // Reports the fraction done before unit `done` (counted from 0) now and then: called for each
    // unit in turn, at every stride-th one. (A running threshold instead of a division per unit,
    // which in a loop over every edge cost more than the loop's own work.)
    void step(std::size_t done)
    {
        if (done >= m_next) {
            m_notifier.setOperationCompletePercent(double(done) / double(m_total));
            m_next = done + m_stride;
        }
    }

private:
    StatusNotifier m_notifier;
    std::size_t m_total;
    std::size_t m_stride;
    std::size_t m_next = 0;
};

} // namespace

class CMesh::Impl
{
public:
    explicit Impl(SharedPointer<Mesh> source)
        : mesh(source)
        , kernel(source->getMeshData())
        , parts(static_cast<int>(std::max(
              {kernel.n_vertices(), kernel.n_edges(), kernel.n_faces()})),
              32768, 16)
    { }

    // The face's corners in winding order (bounded by the halfedge count, so that broken links
    // cannot loop forever).
    void faceCorners(int face, std::vector<CCorner> &out) const;
    // The distance processVertices stores for the vertex: 0 for a deleted one (its distance is
    // never taken) and for one within the tolerance of the plane; with its side (0 for both).
    float storedDistance(int vertex, int &side) const
    {
        side = 0;
        if (kernel.status(OpenMesh::VertexHandle(vertex)).deleted())
            return 0.0f;
        const OpenMesh::Vec3f &p = kernel.point(OpenMesh::VertexHandle(vertex));
        const float distance = terms.distance(p[0], p[1], p[2]);
        side = clipSide(distance, tolerance);
        return side == 0 ? 0.0f : distance;
    }
    // What processEdges makes of a live edge whose ends lie at the stored distances a and b.
    enum EdgeClass { EdgeWhole, EdgeRemoved, EdgeCrossed };
    static EdgeClass classifyEdge(float a, float b)
    {
        if (a <= 0.0f && b <= 0.0f)
            return EdgeRemoved;
        if (!(a >= 0.0f && b >= 0.0f))
            return EdgeCrossed;
        return EdgeWhole;
    }
    // The class of the edge from its status and its ends' stored distances, so that edges and
    // faces are classified in the same run of the workers: deletedEdge, removedEdge, wholeEdge,
    // or 0 for an edge the plane crosses.
    int edgeState(int edge) const;
    // What the edges of the face (its corners as faceCorners walks them) become: all whole
    // (FaceWhole), every one removed (FaceGone), else FaceTouched.
    enum FaceEdges { FaceWhole, FaceTouched, FaceGone };
    FaceEdges faceEdgeStates(int face) const;
    // The edge's ends: the mesh edge's, with the end on the removed side of a crossed edge
    // replaced by the vertex made on it.
    void edgeEnds(int edge, int &vertexA, int &vertexB) const;
    // The face's edges that are left (and its closing edge), in ascending index order.
    void faceEdges(int face, const std::vector<CCorner> &corners, std::vector<FaceEdge> &out) const;
    // The first two ends used by only one of the edges, in edge order, each edge's vertexA first;
    // false when there are none.
    static bool getOpenPolyline(const std::vector<FaceEdge> &edges, int &first, int &second);
    // Chains the edges (sorted by index) into a corner loop: the first edge's two ends, then for
    // each following edge the end that differs from the last one. One more entry than edges.
    static void getOrderedVertices(std::vector<FaceEdge> &edges, std::vector<int> &loop);
    // The face's texture coordinate at one of its corners, old or new.
    OpenMesh::Vec2f cornerUv(int face, const std::vector<CCorner> &corners, int vertex) const;
    // Appends the face's polygon (count, then corners in winding order) and its corners' UVs;
    // false, with nothing appended, for a face without edges.
    bool orderFace(int face, std::vector<CCorner> &corners, std::vector<FaceEdge> &edges,
        std::vector<int> &loop, std::vector<int> &polygons,
        std::vector<OpenMesh::Vec2f> *uvs) const;
    // The polygons of all valid faces; returns their face indices.
    std::vector<int> orderFaces(
        std::vector<int> &polygons, std::vector<OpenMesh::Vec2f> *uvs) const;

    OpenMesh::Vec3f position(int vertex) const
    {
        return vertex < originalVertexCount
            ? kernel.point(OpenMesh::VertexHandle(vertex))
            : newPositions[std::size_t(vertex - originalVertexCount)];
    }

    // Connectivity, positions and texture coordinates are read from the mesh's kernel, which
    // stays as it is until the result is written back.
    SharedPointer<Mesh> mesh;
    const MeshKernel &kernel;
    // The parts that the classification and the result's gathering split the vertices, edges
    // and faces into alike (each part a share of each kind), so that the vertices each part
    // keeps, counted by the one, give the result's vertex indices in the other without a pass of
    // their own.
    const SplitParts parts;
    ClipPlaneTerms terms {PlaneT<float>()};
    double tolerance = 0.0;
    int originalVertexCount = 0;
    // Per part, the vertices that stay (kept or on the plane).
    std::vector<int> keptInPart;
    // The edges the plane crosses and the faces that lost or split an edge, in index order.
    std::vector<int> crossingEdges;
    std::vector<int> touchedFaces;
    // Per vertex (made ones appended): signed distance to the plane (0 on it) and whether the
    // vertex stays.
    std::vector<float> distances;
    std::vector<char> valid;
    // Per made vertex: its position, its edge and its texture coordinate in the face on the side
    // of the edge's first and second halfedge.
    std::vector<OpenMesh::Vec3f> newPositions;
    std::vector<int> newVertexEdges;
    std::vector<std::array<OpenMesh::Vec2f, 2>> newUvs;
    // Per edge: deletedEdge, removedEdge, wholeEdge or the vertex made on it.
    std::vector<int> edgeStates;
    // Per face: whether it is still there, and the index of its closing edge's ends in
    // `closings` (-1 for none).
    std::vector<char> faceValid;
    std::vector<int> closingIndices;
    std::vector<std::pair<int, int>> closings;
};

CMesh::CMesh(SharedPointer<Mesh> mesh, VAZevir::StatusObserver *observer)
    : m_impl(new Impl(mesh ? mesh : SharedPointer<Mesh>(new Mesh)))
{
    Impl &d = *m_impl;
    const MeshKernel &kernel = d.kernel;
    const std::size_t vertexCount = kernel.n_vertices();
    const std::size_t edgeCount = kernel.n_edges();
    const std::size_t faceCount = kernel.n_faces();
    StageProgress progress(observer, creatingStatus, vertexCount + edgeCount + faceCount);

    d.originalVertexCount = int(vertexCount);
    // Each element's state from its status is read by processVertices, in the run that
    // classifies it.
    progress.report(0);
    d.distances.assign(vertexCount, 0.0f);
    d.valid.resize(vertexCount);
    d.edgeStates.resize(edgeCount);
    d.faceValid.resize(faceCount);
    d.closingIndices.assign(faceCount, -1);
}

CMesh::~CMesh() = default;

void CMesh::Impl::faceCorners(int face, std::vector<CCorner> &out) const
{
    out.clear();
    const OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(OpenMesh::FaceHandle(face));
    const std::size_t limit = kernel.n_halfedges();
    OpenMesh::HalfedgeHandle h = start;
    do {
        const Vec3 uv = mesh->halfedgeTexCoord(h.idx());
        out.push_back({kernel.to_vertex_handle(h).idx(), h.idx() / 2, h.idx() % 2 == 0,
            OpenMesh::Vec2f(uv[0], uv[1])});
        h = kernel.next_halfedge_handle(h);
    } while (h != start && h.is_valid() && out.size() < limit);
}

int CMesh::Impl::edgeState(int edge) const
{
    if (kernel.status(OpenMesh::EdgeHandle(edge)).deleted())
        return deletedEdge;
    // The edge's ends, those of its first halfedge (from the second's target to the first's).
    const float a = distances[std::size_t(
        kernel.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * edge + 1)).idx())];
    const float b
        = distances[std::size_t(kernel.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * edge)).idx())];
    switch (classifyEdge(a, b)) {
    case EdgeRemoved:
        return removedEdge;
    case EdgeCrossed:
        return 0;
    default:
        return wholeEdge;
    }
}

CMesh::Impl::FaceEdges CMesh::Impl::faceEdgeStates(int face) const
{
    const OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(OpenMesh::FaceHandle(face));
    const std::size_t limit = kernel.n_halfedges();
    std::size_t walked = 0;
    bool whole = true;
    bool gone = true;
    OpenMesh::HalfedgeHandle h = start;
    do {
        const int state = edgeState(h.idx() / 2);
        whole = whole && state == wholeEdge;
        gone = gone && state == removedEdge;
        if (!whole && !gone)
            return FaceTouched;
        ++walked;
        h = kernel.next_halfedge_handle(h);
    } while (h != start && h.is_valid() && walked < limit);
    return whole ? FaceWhole : FaceGone;
}

void CMesh::Impl::edgeEnds(int edge, int &vertexA, int &vertexB) const
{
    const OpenMesh::HalfedgeHandle first = kernel.halfedge_handle(OpenMesh::EdgeHandle(edge), 0);
    vertexA = kernel.from_vertex_handle(first).idx();
    vertexB = kernel.to_vertex_handle(first).idx();
    const int made = edgeStates[std::size_t(edge)];
    if (made < 0)
        return;
    if (distances[std::size_t(vertexA)] > 0.0f)
        vertexB = made;
    else
        vertexA = made;
}

int CMesh::processVertices(
    const PlaneT<float> &plane, double tolerance, VAZevir::StatusObserver *observer)
{
    Impl &d = *m_impl;
    const MeshKernel &kernel = d.kernel;
    const int vertexCount = d.originalVertexCount;
    const int edgeCount = static_cast<int>(d.edgeStates.size());
    const int faceCount = static_cast<int>(d.faceValid.size());
    StageProgress progress(observer, verticesStatus, std::size_t(vertexCount));
    d.terms = ClipPlaneTerms(plane);
    d.tolerance = tolerance;
    // Each vertex's distance and side in one run of the workers, then, when the plane cuts, each
    // edge's and each face's state in another (a face reads its edges' states from their ends'
    // distances, not from the edges' pass). Per part the counts of the sides, the vertices that
    // stay, and the edges crossed and faces touched, joined in part order after (so in index
    // order).
    progress.report(0);
    const SplitParts &parts = d.parts;
    const std::size_t partCount = std::size_t(parts.parts());
    std::vector<int> keptInPart(partCount, 0);
    std::vector<int> removedInPart(partCount, 0);
    d.keptInPart.assign(partCount, 0);
    std::vector<std::vector<int>> crossingInPart(partCount);
    std::vector<std::vector<int>> touchedInPart(partCount);
    parts.run([&](int part) {
        int kept = 0;
        int removed = 0;
        int staying = 0;
        for (int v = parts.shareBegin(part, vertexCount); v < parts.shareEnd(part, vertexCount);
             ++v) {
            int side = 0;
            d.distances[std::size_t(v)] = d.storedDistance(v, side);
            const bool live = !kernel.status(OpenMesh::VertexHandle(v)).deleted();
            d.valid[std::size_t(v)] = live && side >= 0;
            kept += live && side > 0 ? 1 : 0;
            removed += live && side < 0 ? 1 : 0;
            staying += live && side >= 0 ? 1 : 0;
        }
        keptInPart[std::size_t(part)] = kept;
        removedInPart[std::size_t(part)] = removed;
        d.keptInPart[std::size_t(part)] = staying;
    });
    int kept = 0;
    int removed = 0;
    for (std::size_t part = 0; part < partCount; ++part) {
        kept += keptInPart[part];
        removed += removedInPart[part];
    }
    if (kept == 0)
        return 1;
    if (removed == 0)
        return 2;

    parts.run([&](int part) {
        std::vector<int> &crossing = crossingInPart[std::size_t(part)];
        for (int e = parts.shareBegin(part, edgeCount); e < parts.shareEnd(part, edgeCount); ++e) {
            const int state = d.edgeState(e);
            d.edgeStates[std::size_t(e)] = state == 0 ? wholeEdge : state;
            if (state == 0)
                crossing.push_back(e);
        }

        std::vector<int> &touched = touchedInPart[std::size_t(part)];
        for (int f = parts.shareBegin(part, faceCount); f < parts.shareEnd(part, faceCount); ++f) {
            bool live = !kernel.status(OpenMesh::FaceHandle(f)).deleted();
            if (live) {
                // A face that kept all its edges whole is still closed, and one that lost them all
                // is gone (it has no edge left to close); those are nearly all of them.
                const Impl::FaceEdges state = d.faceEdgeStates(f);
                if (state == Impl::FaceTouched)
                    touched.push_back(f);
                live = state != Impl::FaceGone;
            }
            d.faceValid[std::size_t(f)] = live;
        }
    });
    d.crossingEdges.clear();
    d.touchedFaces.clear();
    for (std::size_t part = 0; part < partCount; ++part) {
        d.crossingEdges.insert(
            d.crossingEdges.end(), crossingInPart[part].begin(), crossingInPart[part].end());
        d.touchedFaces.insert(
            d.touchedFaces.end(), touchedInPart[part].begin(), touchedInPart[part].end());
    }
    return 0;
}

void CMesh::processEdges(VAZevir::StatusObserver *observer)
{
    Impl &d = *m_impl;
    const MeshKernel &kernel = d.kernel;
    const std::size_t count = d.edgeStates.size();
    StageProgress progress(observer, edgesStatus, count);
    // The edges with both ends on the removed side (or in the plane) were dropped when the
    // vertices were classified; the ones that cross the plane, few, get their vertices in edge
    // order.
    progress.report(0);
    for (const int crossed : d.crossingEdges) {
        const std::size_t e = std::size_t(crossed);
        progress.step(e);
        const OpenMesh::HalfedgeHandle first
            = kernel.halfedge_handle(OpenMesh::EdgeHandle(int(e)), 0);
        const OpenMesh::VertexHandle vertexA = kernel.from_vertex_handle(first);
        const OpenMesh::VertexHandle vertexB = kernel.to_vertex_handle(first);
        const float a = d.distances[std::size_t(vertexA.idx())];
        const float b = d.distances[std::size_t(vertexB.idx())];

        // One end is at least the tolerance on either side, so a - b is not 0.
        const float t = crossingParameter(a, b);
        d.edgeStates[e] = int(d.distances.size());
        d.distances.push_back(0.0f);
        d.valid.push_back(true);
        d.newPositions.push_back(crossingBlend(kernel.point(vertexA), kernel.point(vertexB), t));
        d.newVertexEdges.push_back(int(e));
        // The face on each side blends its own coordinates of the two ends: a halfedge carries
        // the coordinate of the corner it points to, its previous halfedge that of the corner it
        // comes from.
        std::array<OpenMesh::Vec2f, 2> uvs
            = {OpenMesh::Vec2f(0.0f, 0.0f), OpenMesh::Vec2f(0.0f, 0.0f)};
        for (int side = 0; side < 2; ++side) {
            const OpenMesh::HalfedgeHandle h
                = kernel.halfedge_handle(OpenMesh::EdgeHandle(int(e)), side);
            const OpenMesh::FaceHandle face = kernel.face_handle(h);
            if (!face.is_valid() || !d.faceValid[std::size_t(face.idx())])
                continue;
            const Vec3 to = d.mesh->halfedgeTexCoord(h.idx());
            const Vec3 from = d.mesh->halfedgeTexCoord(kernel.prev_halfedge_handle(h).idx());
            const OpenMesh::Vec2f uvTo(to[0], to[1]);
            const OpenMesh::Vec2f uvFrom(from[0], from[1]);
            const OpenMesh::Vec2f &uvA = side == 0 ? uvFrom : uvTo;
            const OpenMesh::Vec2f &uvB = side == 0 ? uvTo : uvFrom;
            uvs[std::size_t(side)] = crossingBlend(uvA, uvB, t);
        }
        d.newUvs.push_back(uvs);
    }
}

void CMesh::describeCut(ClipCut &cut) const
{
    const Impl &d = *m_impl;
    const MeshKernel &kernel = d.kernel;
    const int vertexCount = d.originalVertexCount;
    // (On the calling thread: a pass this light costs less than waking the workers.)
    cut.sides.resize(std::size_t(vertexCount));
    for (std::size_t i = 0; i < std::size_t(vertexCount); ++i)
        cut.sides[i] = !d.valid[i] ? -1 : d.distances[i] > 0.0f ? 1 : 0;
    // As processEdges blends: the first halfedge's face from the coordinate of the corner it
    // leaves to that of the corner it reaches, the second's the other way round.
    cut.crossings.resize(d.newVertexEdges.size());
    for (std::size_t m = 0; m < d.newVertexEdges.size(); ++m) {
        const OpenMesh::EdgeHandle edge(d.newVertexEdges[m]);
        ClipCut::Crossing &crossing = cut.crossings[m];
        const OpenMesh::HalfedgeHandle first = kernel.halfedge_handle(edge, 0);
        crossing.from = kernel.from_vertex_handle(first).idx();
        crossing.to = kernel.to_vertex_handle(first).idx();
        for (int side = 0; side < 2; ++side) {
            const OpenMesh::HalfedgeHandle h = kernel.halfedge_handle(edge, side);
            const OpenMesh::FaceHandle face = kernel.face_handle(h);
            crossing.face[side]
                = face.is_valid() && !kernel.status(face).deleted() ? face.idx() : -1;
            const int previous = kernel.prev_halfedge_handle(h).idx();
            crossing.blendFrom[side] = side == 0 ? previous : h.idx();
            crossing.blendTo[side] = side == 0 ? h.idx() : previous;
        }
    }
}

void CMesh::processFaces(VAZevir::StatusObserver *observer)
{
    Impl &d = *m_impl;
    const std::size_t count = d.faceValid.size();
    StageProgress progress(observer, facesStatus, count);
    // The faces that lost or split an edge were found when the vertices were classified (the
    // gone ones dropped there); each of them, few, gets its closing edge here.
    progress.report(0);
    std::vector<CCorner> corners;
    std::vector<FaceEdge> edges;
    for (const int face : d.touchedFaces) {
        const std::size_t f = std::size_t(face);
        progress.step(f);
        d.faceCorners(int(f), corners);
        d.faceEdges(int(f), corners, edges);
        if (edges.empty()) {
            d.faceValid[f] = false;
            continue;
        }
        // Open ends come in pairs unless a vertex ends three or more of the edges; a lone open
        // end is left open.
        int first = -1;
        int second = -1;
        if (Impl::getOpenPolyline(edges, first, second) && second >= 0) {
            d.closingIndices[f] = int(d.closings.size());
            d.closings.emplace_back(first, second);
        }
    }
}

void CMesh::Impl::faceEdges(
    int face, const std::vector<CCorner> &corners, std::vector<FaceEdge> &out) const
{
    out.clear();
    for (const CCorner &corner : corners) {
        if (edgeStates[std::size_t(corner.edge)] == removedEdge)
            continue;
        FaceEdge edge {corner.edge, -1, -1, corner.forward};
        edgeEnds(corner.edge, edge.vertexA, edge.vertexB);
        out.push_back(edge);
    }
    std::sort(out.begin(), out.end(),
        [](const FaceEdge &a, const FaceEdge &b) { return a.edge < b.edge; });
    // An edge with the face on both sides counts once.
    out.erase(std::unique(out.begin(), out.end(),
                  [](const FaceEdge &a, const FaceEdge &b) { return a.edge == b.edge; }),
        out.end());
    const int closing = closingIndices[std::size_t(face)];
    if (closing >= 0) {
        const std::pair<int, int> &ends = closings[std::size_t(closing)];
        out.push_back({closingEdge, ends.first, ends.second, true});
    }
}

bool CMesh::Impl::getOpenPolyline(const std::vector<FaceEdge> &edges, int &first, int &second)
{
    first = -1;
    second = -1;
    std::vector<int> ends;
    ends.reserve(edges.size() * 2);
    for (const FaceEdge &edge : edges) {
        ends.push_back(edge.vertexA);
        ends.push_back(edge.vertexB);
    }
    std::sort(ends.begin(), ends.end());
    auto isOpenEnd = [&ends](int vertex) {
        const auto range = std::equal_range(ends.begin(), ends.end(), vertex);
        return range.second - range.first == 1;
    };
    for (const FaceEdge &edge : edges) {
        for (const int vertex : {edge.vertexA, edge.vertexB}) {
            if (!isOpenEnd(vertex))
                continue;
            if (first < 0) {
                first = vertex;
            } else {
                second = vertex;
                return true;
            }
        }
    }
    return first >= 0;
}

void CMesh::Impl::getOrderedVertices(std::vector<FaceEdge> &edges, std::vector<int> &loop)
{
    loop.clear();
    if (edges.empty())
        return;
    // Each step moves the first later edge that touches the free end right behind the chain.
    // Where none does (the edges are no single loop), the chain goes on with whatever edge comes
    // next and the free end stays.
    const std::size_t count = edges.size();
    std::size_t i = 0;
    std::size_t next = 1;
    int freeEnd = edges[0].vertexB;
    while (i + 1 < count) {
        for (std::size_t j = next; j < count; ++j) {
            if (edges[j].vertexA == freeEnd) {
                freeEnd = edges[j].vertexB;
            } else if (edges[j].vertexB == freeEnd) {
                freeEnd = edges[j].vertexA;
            } else {
                continue;
            }
            std::swap(edges[j], edges[next]);
            break;
        }
        i = next;
        ++next;
    }

    loop.push_back(edges[0].vertexA);
    loop.push_back(edges[0].vertexB);
    for (std::size_t k = 1; k < count; ++k) {
        const int last = loop.back();
        loop.push_back(edges[k].vertexA == last ? edges[k].vertexB : edges[k].vertexA);
    }
}

OpenMesh::Vec2f CMesh::Impl::cornerUv(
    int face, const std::vector<CCorner> &corners, int vertex) const
{
    if (vertex >= originalVertexCount) {
        const std::size_t made = std::size_t(vertex - originalVertexCount);
        const OpenMesh::EdgeHandle edge(newVertexEdges[made]);
        const bool first = kernel.face_handle(kernel.halfedge_handle(edge, 0)).idx() == face;
        return newUvs[made][first ? 0 : 1];
    }
    for (const CCorner &corner : corners) {
        if (corner.vertex == vertex)
            return corner.uv;
    }
    return OpenMesh::Vec2f(0.0f, 0.0f);
}

bool CMesh::Impl::orderFace(int face, std::vector<CCorner> &corners, std::vector<FaceEdge> &edges,
    std::vector<int> &loop, std::vector<int> &polygons, std::vector<OpenMesh::Vec2f> *uvs) const
{
    faceCorners(face, corners);
    const int n = int(corners.size());
    if (n < 3)
        return false;
    bool touched = false;
    for (const CCorner &corner : corners)
        touched = touched || edgeStates[std::size_t(corner.edge)] != wholeEdge;
    if (!touched) {
        // A whole face: its corners in winding order, from where chaining its edges in index
        // order starts. The chain starts with the lowest edge from its vertexA to its vertexB;
        // against the winding it is turned round, and then starts one corner past that edge.
        int lowest = 0;
        for (int c = 1; c < n; ++c) {
            if (corners[std::size_t(c)].edge < corners[std::size_t(lowest)].edge)
                lowest = c;
        }
        const int start = corners[std::size_t(lowest)].forward ? lowest + n - 1 : lowest + 1;
        polygons.push_back(n);
        for (int k = 0; k < n; ++k) {
            const CCorner &corner = corners[std::size_t((start + k) % n)];
            polygons.push_back(corner.vertex);
            if (uvs)
                uvs->push_back(corner.uv);
        }
        return true;
    }

    faceEdges(face, corners, edges);
    if (edges.empty())
        return false;
    getOrderedVertices(edges, loop);
    // The chain runs from the first edge's vertexA to its vertexB; that edge is one of the face's
    // own (the closing edge sorts last), so its halfedge tells whether that is the winding.
    const bool reverse = edges[0].edge != closingEdge && !edges[0].forward;
    const int count = int(edges.size());
    polygons.push_back(count);
    for (int k = 0; k < count; ++k) {
        const int vertex = reverse ? loop[std::size_t(count - 1 - k)] : loop[std::size_t(k)];
        polygons.push_back(vertex);
        if (uvs)
            uvs->push_back(cornerUv(face, corners, vertex));
    }
    return true;
}

std::vector<int> CMesh::Impl::orderFaces(
    std::vector<int> &polygons, std::vector<OpenMesh::Vec2f> *uvs) const
{
    // Consecutive parts of the faces on several threads, each into its own lists (with room for
    // quads made here, on the calling thread), joined in face order after.
    struct Part
    {
        std::vector<int> indices;
        std::vector<int> polygons;
        std::vector<OpenMesh::Vec2f> uvs;
    };
    const SplitParts split(static_cast<int>(faceValid.size()));
    std::vector<Part> parts(static_cast<std::size_t>(split.parts()));
    for (int part = 0; part < split.parts(); ++part) {
        const std::size_t faces = std::size_t(split.end(part) - split.begin(part));
        parts[std::size_t(part)].indices.reserve(faces);
        parts[std::size_t(part)].polygons.reserve(5 * faces);
        if (uvs)
            parts[std::size_t(part)].uvs.reserve(4 * faces);
    }
    split.run([&](int part) {
        Part &out = parts[std::size_t(part)];
        std::vector<CCorner> corners;
        std::vector<FaceEdge> edges;
        std::vector<int> loop;
        for (int f = split.begin(part); f < split.end(part); ++f) {
            if (faceValid[std::size_t(f)]
                && orderFace(f, corners, edges, loop, out.polygons, uvs ? &out.uvs : nullptr))
                out.indices.push_back(f);
        }
    });
    std::vector<int> indices;
    for (const Part &part : parts) {
        indices.insert(indices.end(), part.indices.begin(), part.indices.end());
        polygons.insert(polygons.end(), part.polygons.begin(), part.polygons.end());
        if (uvs)
            uvs->insert(uvs->end(), part.uvs.begin(), part.uvs.end());
    }
    return indices;
}

std::vector<int> CMesh::getOrderedFaces(std::vector<int> &polygons) const
{
    return m_impl->orderFaces(polygons, nullptr);
}

namespace {

// The box of one pass over positions in index order, by the rule of Mesh::computeAABoundingBox:
// the first position, then a coordinate only where it lies strictly beyond. Consecutive parts
// keep bounds of their own, joined in part order by the same rule.
struct PartBounds
{
    static float far() { return std::numeric_limits<float>::infinity(); }
    OpenMesh::Vec3f low {far(), far(), far()};
    OpenMesh::Vec3f high {-far(), -far(), -far()};

    void add(const OpenMesh::Vec3f &p)
    {
        for (int axis = 0; axis < 3; ++axis) {
            if (p[axis] < low[axis])
                low[axis] = p[axis];
            if (p[axis] > high[axis])
                high[axis] = p[axis];
        }
    }
};

// The box of positions 0 to count - 1 whose consecutive parts have the bounds given; (FLT_MIN,
// FLT_MIN, FLT_MIN) twice for none, as for a mesh without vertices.
void joinBounds(const std::vector<PartBounds> &parts, const std::vector<OpenMesh::Vec3f> &positions,
    std::size_t count, Vec3 &min, Vec3 &max)
{
    min = Vec3(FLT_MIN, FLT_MIN, FLT_MIN);
    max = min;
    if (count == 0)
        return;
    min = cvt(positions[0]);
    max = min;
    for (const PartBounds &bounds : parts) {
        for (int axis = 0; axis < 3; ++axis) {
            if (bounds.low[axis] < min[axis])
                min[axis] = bounds.low[axis];
            if (bounds.high[axis] > max[axis])
                max[axis] = bounds.high[axis];
        }
    }
}

// What the clip's build writes besides the links, in the runs that write them: each face's
// corner coordinates and ids, and with a reflection its vertices and its faces' values.
class ClipBuildValues : public FaceBuildValues
{
public:
    ClipBuildValues(MeshKernel &kernel, const std::vector<OpenMesh::Vec2f> &cornerUvs,
        const std::vector<FaceTextureData> &ids, const std::vector<OpenMesh::Vec3f> &positions,
        const ClipReflection *reflection, HighestFaceIds &highest)
        : m_kernel(kernel)
        , m_cornerUvs(cornerUvs)
        , m_ids(ids)
        , m_positions(positions)
        , m_reflection(reflection)
        , m_highest(highest)
        , m_tangents(vertexTangents(kernel))
        , m_vertexCount(static_cast<int>(positions.size()))
        , m_faceCount(static_cast<int>(ids.size()))
    {
        kernel.get_property_handle(m_uvs, MeshPropertyName::uvCoordinates);
        kernel.get_property_handle(m_idProperty, MeshPropertyName::faceTextures);
        if (reflection) {
            m_centre = reflection->centre();
            m_shift = reflection->shift();
        }
    }

    bool reflected() const override { return m_reflection != nullptr; }

    // A halfedge carries the coordinate of the corner it leads to; the reflection's copy of it
    // leads to the copy of the corner it leaves.
    void corner(int corner, int next, int halfedge, int reflected) const override
    {
        if (!m_uvs.is_valid())
            return;
        m_kernel.property(m_uvs, OpenMesh::HalfedgeHandle(halfedge))
            = m_cornerUvs[std::size_t(next)];
        if (reflected >= 0) {
            m_kernel.property(m_uvs, OpenMesh::HalfedgeHandle(reflected))
                = m_cornerUvs[std::size_t(corner)];
        }
    }

    void faces(int begin, int end) const override
    {
        HighestFaceIds::Seen seen;
        for (int f = begin; f < end; ++f) {
            const FaceTextureData &ids = m_ids[std::size_t(f)];
            m_kernel.property(m_idProperty, OpenMesh::FaceHandle(f)) = ids;
            if (m_reflection)
                m_kernel.property(m_idProperty, OpenMesh::FaceHandle(m_faceCount + f)) = ids;
            seen.add(ids);
        }
        m_highest.merge(seen);
    }

    void vertices(int begin, int end) const override
    {
        const int axis = m_reflection->axis;
        for (int v = begin; v < end; ++v) {
            OpenMesh::Vec3f p = m_positions[std::size_t(v)];
            p[axis] = reflectedCoordinate(p[axis], m_centre, m_shift);
            writeNewVertex(m_kernel, m_tangents, OpenMesh::VertexHandle(m_vertexCount + v), p);
        }
    }

private:
    MeshKernel &m_kernel;
    const std::vector<OpenMesh::Vec2f> &m_cornerUvs;
    const std::vector<FaceTextureData> &m_ids;
    const std::vector<OpenMesh::Vec3f> &m_positions;
    const ClipReflection *m_reflection;
    HighestFaceIds &m_highest;
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> m_tangents;
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> m_uvs;
    OpenMesh::FPropHandleT<FaceTextureData> m_idProperty;
    int m_vertexCount;
    int m_faceCount;
    float m_centre = 0.0f;
    float m_shift = 0.0f;
};

} // namespace

void CMesh::convertToFacetryMesh(SharedPointer<Mesh> mesh, VAZevir::StatusObserver *observer,
    bool updateNormals, FaceBuildRecord *record, int roomFactor, std::vector<int> *faceOrigins,
    ClipReflection *reflection)
{
    if (!mesh)
        return;
    Impl &d = *m_impl;
    const std::size_t faceCount = d.faceValid.size();
    const std::size_t vertexCount = d.valid.size();
    StageProgress progress(observer, convertingStatus, 2 * faceCount + vertexCount);
    progress.report(0);

    // The kept vertices' new indices, in their order: each part of the vertices starts after the
    // ones the parts before it keep (counted when the vertices were classified, over the same
    // parts), the made vertices come last.
    const SplitParts &parts = d.parts;
    const std::size_t partCount = std::size_t(parts.parts());
    const int originalCount = d.originalVertexCount;
    std::vector<int> vertexBase(partCount + 1, 0);
    for (std::size_t part = 0; part < partCount; ++part)
        vertexBase[part + 1] = vertexBase[part] + d.keptInPart[part];
    const int keptOriginal = vertexBase[partCount];
    const std::size_t keptVertices
        = std::size_t(keptOriginal) + (vertexCount - std::size_t(originalCount));
    std::vector<int> newIndex(vertexCount);
    std::vector<OpenMesh::Vec3f> positions(keptVertices);
    for (std::size_t made = 0; made < d.newPositions.size(); ++made) {
        newIndex[std::size_t(originalCount) + made] = keptOriginal + int(made);
        positions[std::size_t(keptOriginal) + made] = d.newPositions[made];
    }

    // Everything read from the old kernel before it is cleared, in one run of the workers: per
    // part its vertices' new indices and positions, and its faces' polygons, each ordered from
    // the face as the working mesh leaves it, with their ids (straight from the kernel: reading
    // them through the mesh would raise its material count to cover every id read; that raise is
    // made once after, on the mesh written). A polygon of fewer than three corners or with a
    // corner twice (or not kept) makes no face; the usable ones' corners (still the working
    // mesh's vertex indices), coordinates, ids and faces go into lists of the part's own.
    struct FacePart
    {
        std::vector<int> corners;
        std::vector<std::size_t> ends;
        std::vector<OpenMesh::Vec2f> uvs;
        std::vector<FaceTextureData> ids;
        std::vector<int> origins;
        // Every polygon's corners and the polygons, usable or not (the arrays' room).
        std::size_t polygonCorners = 0;
        std::size_t polygons = 0;
    };
    std::vector<FacePart> faceParts(partCount);
    MeshKernel &source = d.mesh->getMeshData().data();
    OpenMesh::FPropHandleT<FaceTextureData> sourceIds;
    source.get_property_handle(sourceIds, MeshPropertyName::faceTextures);
    HighestFaceIds read;
    parts.run([&](int part) {
        int next = vertexBase[std::size_t(part)];
        for (int v = parts.shareBegin(part, originalCount); v < parts.shareEnd(part, originalCount);
             ++v) {
            if (!d.valid[std::size_t(v)]) {
                newIndex[std::size_t(v)] = -1;
                continue;
            }
            positions[std::size_t(next)] = d.kernel.point(OpenMesh::VertexHandle(v));
            newIndex[std::size_t(v)] = next++;
        }

        const int begin = parts.shareBegin(part, static_cast<int>(faceCount));
        const int end = parts.shareEnd(part, static_cast<int>(faceCount));
        FacePart &out = faceParts[std::size_t(part)];
        const std::size_t faces = std::size_t(end - begin);
        out.corners.reserve(4 * faces);
        out.ends.reserve(faces);
        out.uvs.reserve(4 * faces);
        out.ids.reserve(faces);
        out.origins.reserve(faces);
        std::vector<CCorner> corners;
        std::vector<FaceEdge> edges;
        std::vector<int> loop;
        std::vector<int> polygon;
        std::vector<OpenMesh::Vec2f> polygonUvs;
        HighestFaceIds::Seen seen;
        for (int f = begin; f < end; ++f) {
            if (!d.faceValid[std::size_t(f)])
                continue;
            polygon.clear();
            polygonUvs.clear();
            if (!d.orderFace(f, corners, edges, loop, polygon, &polygonUvs))
                continue;
            const FaceTextureData &faceIds = source.property(sourceIds, OpenMesh::FaceHandle(f));
            seen.add(faceIds);
            const int n = polygon[0];
            ++out.polygons;
            out.polygonCorners += std::size_t(n);
            bool usable = n >= 3;
            for (int k = 1; k <= n && usable; ++k) {
                const int vertex = polygon[std::size_t(k)];
                usable = d.valid[std::size_t(vertex)]
                    && std::find(polygon.begin() + 1, polygon.begin() + k, vertex)
                        == polygon.begin() + k;
            }
            if (!usable)
                continue;
            out.corners.insert(out.corners.end(), polygon.begin() + 1, polygon.end());
            out.ends.push_back(out.corners.size());
            out.uvs.insert(out.uvs.end(), polygonUvs.begin(), polygonUvs.end());
            out.ids.push_back(faceIds);
            out.origins.push_back(f);
        }
        read.merge(seen);
    });
    read.raiseCounts(mesh->getMeshData().data(), false);

    mesh->clear();
    mesh->collectGarbage();
    // Room for everything at once: the kernel's arrays and properties then never grow in steps.
    std::vector<std::size_t> cornerBase(partCount + 1, 0);
    std::vector<std::size_t> faceBase(partCount + 1, 0);
    std::size_t polygonCorners = 0;
    std::size_t polygonCount = 0;
    for (std::size_t part = 0; part < partCount; ++part) {
        cornerBase[part + 1] = cornerBase[part] + faceParts[part].corners.size();
        faceBase[part + 1] = faceBase[part] + faceParts[part].ends.size();
        polygonCorners += faceParts[part].polygonCorners;
        polygonCount += faceParts[part].polygons;
    }
    MeshKernel &target = mesh->getMeshData();
    // (No more edges than corners: each edge borders a face on one side at least.)
    const std::size_t room = std::size_t(std::max(roomFactor, 1));
    target.reserve(room * keptVertices, room * polygonCorners, room * polygonCount);
    progress.report(faceCount + vertexCount);
    target.resize(keptVertices, 0, 0);

    // In one run of the workers: the kept vertices written in their order as adding them one by
    // one writes them (the position, a zero normal and a zero tangent where the mesh carries
    // tangents), with their box for a reflection, and each part's faces joined into the lists of
    // all, in face order, their corners over the new vertex indices.
    std::vector<VertexHandle> corners(cornerBase[partCount]);
    std::vector<std::size_t> starts(faceBase[partCount] + 1, 0);
    std::vector<OpenMesh::Vec2f> cornerUvs(cornerBase[partCount]);
    std::vector<FaceTextureData> ids(faceBase[partCount]);
    std::vector<int> origins(faceBase[partCount]);
    const OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents = vertexTangents(target);
    std::vector<PartBounds> bounds(reflection ? partCount : 0);
    parts.run([&](int part) {
        const int kept = static_cast<int>(keptVertices);
        for (int v = parts.shareBegin(part, kept); v < parts.shareEnd(part, kept); ++v)
            writeNewVertex(target, tangents, OpenMesh::VertexHandle(v), positions[std::size_t(v)]);
        if (reflection) {
            PartBounds &box = bounds[std::size_t(part)];
            for (int v = parts.shareBegin(part, kept); v < parts.shareEnd(part, kept); ++v)
                box.add(positions[std::size_t(v)]);
        }

        const FacePart &in = faceParts[std::size_t(part)];
        const std::size_t firstCorner = cornerBase[std::size_t(part)];
        const std::size_t firstFace = faceBase[std::size_t(part)];
        for (std::size_t c = 0; c < in.corners.size(); ++c) {
            corners[firstCorner + c] = VertexHandle(newIndex[std::size_t(in.corners[c])]);
            cornerUvs[firstCorner + c] = in.uvs[c];
        }
        for (std::size_t k = 0; k < in.ends.size(); ++k) {
            starts[firstFace + k + 1] = firstCorner + in.ends[k];
            ids[firstFace + k] = in.ids[k];
            origins[firstFace + k] = in.origins[k];
        }
    });

    // All the faces at once (from the record when it holds the same faces), with their
    // coordinates and ids, and the reflection, in the same runs where their links are worked
    // out from the lists; else the coordinates and ids after.
    if (reflection) {
        joinBounds(bounds, positions, keptVertices, reflection->keptMin, reflection->keptMax);
        reflection->keptVertices = static_cast<int>(keptVertices);
    }
    MeshKernel &kernel = mesh->getMeshData();
    HighestFaceIds highest;
    const ClipBuildValues values(kernel, cornerUvs, ids, positions, reflection, highest);
    bool written = false;
    const std::vector<FaceHandle> faces
        = FaceBuildRecord::add(record, mesh.reference(), corners, starts, values, &written);
    if (reflection) {
        reflection->appended = written;
        reflection->keptFaces = written ? static_cast<int>(faces.size()) : mesh->faceCount();
    }
    if (faceOrigins) {
        faceOrigins->assign(
            written && reflection ? faces.size() : std::size_t(mesh->faceCount()), -1);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (faces[i].isValid())
                (*faceOrigins)[std::size_t(faces[i].idx())] = origins[i];
        }
    }

    // Else each face's corner coordinates and ids, on several threads (each face writes its own
    // halfedges and ids); the mesh's material and texture counts are raised once after, to what
    // setting the ids face by face raises them to.
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvProperty;
    kernel.get_property_handle(uvProperty, MeshPropertyName::uvCoordinates);
    OpenMesh::FPropHandleT<FaceTextureData> idProperty;
    kernel.get_property_handle(idProperty, MeshPropertyName::faceTextures);
    forRanges(written ? 0 : static_cast<int>(faces.size()), [&](int begin, int end) {
        HighestFaceIds::Seen seen;
        for (int i = begin; i < end; ++i) {
            const FaceHandle face = faces[std::size_t(i)];
            if (!face.isValid())
                continue;
            const VertexHandle *faceCorners = corners.data() + starts[std::size_t(i)];
            const int n = int(starts[std::size_t(i) + 1] - starts[std::size_t(i)]);
            const OpenMesh::Vec2f *polygonUvs = cornerUvs.data() + starts[std::size_t(i)];

            // The kernel keeps the corners in the order given or, when it took them reversed,
            // in the reverse order: find the first halfedge's corner, then step along.
            const OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(cvt(face));
            int k = int(std::find(faceCorners, faceCorners + n, cvt(kernel.to_vertex_handle(start)))
                - faceCorners);
            const OpenMesh::HalfedgeHandle second = kernel.next_halfedge_handle(start);
            const int step
                = faceCorners[(k + 1) % n] == cvt(kernel.to_vertex_handle(second)) ? 1 : n - 1;
            OpenMesh::HalfedgeHandle h = start;
            for (int c = 0; c < n; ++c) {
                kernel.property(uvProperty, h) = polygonUvs[k];
                h = kernel.next_halfedge_handle(h);
                k = (k + step) % n;
            }
            FaceTextureData &faceIds = kernel.property(idProperty, cvt(face));
            faceIds = ids[std::size_t(i)];
            seen.add(faceIds);
        }
        highest.merge(seen);
    });
    highest.raiseCounts(kernel);

    if (updateNormals)
        mesh->updateNormals(true, true);
    mesh->markEdited();
}

} // namespace Facetry
