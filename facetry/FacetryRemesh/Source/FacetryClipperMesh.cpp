#include "FacetryClipperMesh.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryStatusNotifier.h"

#include <algorithm>
#include <climits>
#include <cstddef>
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

struct CVertex
{
    OpenMesh::Vec3f position;
    // Signed distance to the plane; 0 on the plane.
    float distance = 0.0f;
    bool valid = true;
};

// One corner of a face, in winding order: the face's halfedge that points to `vertex`.
struct CCorner
{
    int vertex = -1;
    int edge = -1;
    int face = -1;
    // Whether the halfedge is the edge's first one (running from vertexA to vertexB).
    bool forward = true;
    OpenMesh::Vec2f uv;
};

struct CEdge
{
    int vertexA = -1;
    int vertexB = -1;
    // The corner (index into the corner list) of the face on the side of the edge's first and
    // second halfedge; -1 where that side has no live face.
    int corner[2] = {-1, -1};
    bool live = true;
    // Set when no end of the edge lies on the kept side.
    bool removed = false;
    // The vertex made where the plane crosses the edge, -1 when it does not, and its texture
    // coordinate in the face on either side.
    int newVertex = -1;
    OpenMesh::Vec2f newUv[2];
};

struct CFace
{
    int firstCorner = 0;
    int cornerCount = 0;
    bool valid = true;
    // Whether the clip took or shortened any of its edges.
    bool touched = false;
    // Ends of the closing edge, -1 when there is none.
    int closingA = -1;
    int closingB = -1;
    int textureId = -1;
    int materialId = 0;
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

    // Reports the fraction done before unit `done` (counted from 0) now and then.
    void step(std::size_t done)
    {
        if (done % m_stride == 0)
            m_notifier.setOperationCompletePercent(double(done) / double(m_total));
    }

private:
    StatusNotifier m_notifier;
    std::size_t m_total;
    std::size_t m_stride;
};

} // namespace

class CMesh::Impl
{
public:
    std::vector<CVertex> vertices;
    // For each appended vertex (index originalVertexCount + i), the edge it was made on.
    std::vector<int> newVertexEdges;
    int originalVertexCount = 0;
    std::vector<CEdge> edges;
    std::vector<CFace> faces;
    std::vector<CCorner> corners;

    // The face's edges that are left (and its closing edge), in ascending index order.
    void faceEdges(const CFace &face, std::vector<FaceEdge> &out) const;
    // The first two ends used by only one of the edges, in edge order, each edge's vertexA first;
    // false when there are none.
    static bool getOpenPolyline(const std::vector<FaceEdge> &edges, int &first, int &second);
    // Chains the edges (sorted by index) into a corner loop: the first edge's two ends, then for
    // each following edge the end that differs from the last one. One more entry than edges.
    static void getOrderedVertices(std::vector<FaceEdge> &edges, std::vector<int> &loop);
    // The face's texture coordinate at one of its corners, old or new.
    OpenMesh::Vec2f cornerUv(int faceIndex, int vertex) const;
    // Appends the face's polygon (count, then corners in winding order) and its corners' UVs.
    // false, with nothing appended, for a face without edges.
    bool orderFace(int faceIndex, std::vector<FaceEdge> &edges, std::vector<int> &loop,
        std::vector<int> &polygons, std::vector<OpenMesh::Vec2f> *uvs) const;
    // The polygons of all valid faces; returns their face indices.
    std::vector<int> orderFaces(std::vector<int> &polygons, std::vector<OpenMesh::Vec2f> *uvs,
        StageProgress *progress) const;
};

CMesh::CMesh(SharedPointer<Mesh> mesh, VAZevir::StatusObserver *observer)
    : m_impl(new Impl)
{
    if (!mesh)
        return;
    const MeshKernel &kernel = mesh->getMeshData();
    const std::size_t vertexCount = kernel.n_vertices();
    const std::size_t edgeCount = kernel.n_edges();
    const std::size_t faceCount = kernel.n_faces();
    StageProgress progress(observer, creatingStatus, vertexCount + edgeCount + faceCount);
    std::size_t done = 0;

    Impl &d = *m_impl;
    d.originalVertexCount = int(vertexCount);
    d.vertices.resize(vertexCount);
    for (std::size_t v = 0; v < vertexCount; ++v, ++done) {
        progress.step(done);
        const OpenMesh::VertexHandle vertex {int(v)};
        d.vertices[v].position = kernel.point(vertex);
        d.vertices[v].valid = !kernel.status(vertex).deleted();
    }

    d.edges.resize(edgeCount);
    for (std::size_t e = 0; e < edgeCount; ++e, ++done) {
        progress.step(done);
        const OpenMesh::EdgeHandle edge {int(e)};
        CEdge &record = d.edges[e];
        record.live = !kernel.status(edge).deleted();
        if (!record.live)
            continue;
        const OpenMesh::HalfedgeHandle first = kernel.halfedge_handle(edge, 0);
        record.vertexA = kernel.from_vertex_handle(first).idx();
        record.vertexB = kernel.to_vertex_handle(first).idx();
    }

    d.faces.resize(faceCount);
    d.corners.reserve(kernel.n_halfedges());
    const std::size_t halfedgeCount = kernel.n_halfedges();
    for (std::size_t f = 0; f < faceCount; ++f, ++done) {
        progress.step(done);
        const OpenMesh::FaceHandle face {int(f)};
        CFace &record = d.faces[f];
        record.firstCorner = int(d.corners.size());
        if (kernel.status(face).deleted()) {
            record.valid = false;
            continue;
        }
        record.textureId = mesh->textureId(int(f));
        record.materialId = mesh->materialId(int(f));
        // Bounded by the halfedge count, so that broken next links cannot loop forever.
        const OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(face);
        OpenMesh::HalfedgeHandle h = start;
        std::size_t steps = 0;
        do {
            CCorner corner;
            corner.vertex = kernel.to_vertex_handle(h).idx();
            corner.edge = h.idx() / 2;
            corner.face = int(f);
            corner.forward = (h.idx() % 2) == 0;
            const Vec3 uv = mesh->halfedgeTexCoord(h.idx());
            corner.uv = OpenMesh::Vec2f(uv[0], uv[1]);
            CEdge &edge = d.edges[corner.edge];
            edge.corner[corner.forward ? 0 : 1] = int(d.corners.size());
            d.corners.push_back(corner);
            h = kernel.next_halfedge_handle(h);
        } while (h != start && h.is_valid() && ++steps < halfedgeCount);
        record.cornerCount = int(d.corners.size()) - record.firstCorner;
        if (record.cornerCount < 3)
            record.valid = false;
    }
}

CMesh::~CMesh() = default;

int CMesh::processVertices(
    const PlaneT<float> &plane, double tolerance, VAZevir::StatusObserver *observer)
{
    Impl &d = *m_impl;
    StageProgress progress(observer, verticesStatus, d.vertices.size());
    const Vec3 normal = plane.getNormal();
    const float constant = plane.getConstant();
    int kept = 0;
    int removed = 0;
    for (std::size_t v = 0; v < d.vertices.size(); ++v) {
        progress.step(v);
        CVertex &vertex = d.vertices[v];
        if (!vertex.valid)
            continue;
        const OpenMesh::Vec3f &p = vertex.position;
        vertex.distance = normal[0] * p[0] + normal[1] * p[1] + normal[2] * p[2] - constant;
        if (double(vertex.distance) >= tolerance) {
            ++kept;
        } else if (double(vertex.distance) <= -tolerance) {
            ++removed;
            vertex.valid = false;
        } else {
            vertex.distance = 0.0f;
        }
    }
    if (kept == 0)
        return 1;
    if (removed == 0)
        return 2;
    return 0;
}

void CMesh::processEdges(VAZevir::StatusObserver *observer)
{
    Impl &d = *m_impl;
    StageProgress progress(observer, edgesStatus, d.edges.size());
    for (std::size_t e = 0; e < d.edges.size(); ++e) {
        progress.step(e);
        CEdge &edge = d.edges[e];
        if (!edge.live)
            continue;
        const float a = d.vertices[edge.vertexA].distance;
        const float b = d.vertices[edge.vertexB].distance;
        if (a <= 0.0f && b <= 0.0f) {
            edge.removed = true;
            continue;
        }
        if (a >= 0.0f && b >= 0.0f)
            continue;

        // One end is at least the tolerance on either side, so a - b is not 0.
        const float t = a / (a - b);
        CVertex cut;
        cut.position = d.vertices[edge.vertexA].position * (1.0f - t)
            + d.vertices[edge.vertexB].position * t;
        cut.distance = 0.0f;
        edge.newVertex = int(d.vertices.size());
        d.vertices.push_back(cut);
        d.newVertexEdges.push_back(int(e));
        // The face on each side blends its own coordinates of the two ends: a corner's
        // halfedge points to its vertex and comes from the previous corner's.
        for (int side = 0; side < 2; ++side) {
            const int corner = edge.corner[side];
            if (corner < 0)
                continue;
            const CFace &face = d.faces[d.corners[corner].face];
            const int previous
                = corner == face.firstCorner ? face.firstCorner + face.cornerCount - 1 : corner - 1;
            const OpenMesh::Vec2f &uvTo = d.corners[corner].uv;
            const OpenMesh::Vec2f &uvFrom = d.corners[previous].uv;
            const bool forward = d.corners[corner].forward;
            const OpenMesh::Vec2f &uvA = forward ? uvFrom : uvTo;
            const OpenMesh::Vec2f &uvB = forward ? uvTo : uvFrom;
            edge.newUv[side] = uvA * (1.0f - t) + uvB * t;
        }
        if (a > 0.0f)
            edge.vertexB = edge.newVertex;
        else
            edge.vertexA = edge.newVertex;
    }
}

void CMesh::processFaces(VAZevir::StatusObserver *observer)
{
    Impl &d = *m_impl;
    StageProgress progress(observer, facesStatus, d.faces.size());
    std::vector<FaceEdge> edges;
    for (std::size_t f = 0; f < d.faces.size(); ++f) {
        progress.step(f);
        CFace &face = d.faces[f];
        if (!face.valid)
            continue;
        for (int c = 0; c < face.cornerCount && !face.touched; ++c) {
            const CEdge &edge = d.edges[d.corners[face.firstCorner + c].edge];
            face.touched = edge.removed || edge.newVertex >= 0;
        }
        // A face that kept all its edges whole is still closed.
        if (!face.touched)
            continue;
        d.faceEdges(face, edges);
        if (edges.empty()) {
            face.valid = false;
            continue;
        }
        // Open ends come in pairs unless a vertex ends three or more of the edges; a lone open
        // end is left open.
        int first = -1;
        int second = -1;
        if (Impl::getOpenPolyline(edges, first, second) && second >= 0) {
            face.closingA = first;
            face.closingB = second;
        }
    }
}

void CMesh::Impl::faceEdges(const CFace &face, std::vector<FaceEdge> &out) const
{
    out.clear();
    for (int c = 0; c < face.cornerCount; ++c) {
        const CCorner &corner = corners[face.firstCorner + c];
        const CEdge &edge = edges[corner.edge];
        if (!edge.removed)
            out.push_back({corner.edge, edge.vertexA, edge.vertexB, corner.forward});
    }
    std::sort(out.begin(), out.end(),
        [](const FaceEdge &a, const FaceEdge &b) { return a.edge < b.edge; });
    // An edge with the face on both sides counts once.
    out.erase(std::unique(out.begin(), out.end(),
                  [](const FaceEdge &a, const FaceEdge &b) { return a.edge == b.edge; }),
        out.end());
    if (face.closingA >= 0)
        out.push_back({closingEdge, face.closingA, face.closingB, true});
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

OpenMesh::Vec2f CMesh::Impl::cornerUv(int faceIndex, int vertex) const
{
    if (vertex >= originalVertexCount) {
        const CEdge &edge = edges[newVertexEdges[vertex - originalVertexCount]];
        for (int side = 0; side < 2; ++side) {
            if (edge.corner[side] >= 0 && corners[edge.corner[side]].face == faceIndex)
                return edge.newUv[side];
        }
        return OpenMesh::Vec2f(0.0f, 0.0f);
    }
    const CFace &face = faces[faceIndex];
    for (int c = 0; c < face.cornerCount; ++c) {
        const CCorner &corner = corners[face.firstCorner + c];
        if (corner.vertex == vertex)
            return corner.uv;
    }
    return OpenMesh::Vec2f(0.0f, 0.0f);
}

bool CMesh::Impl::orderFace(int faceIndex, std::vector<FaceEdge> &edges, std::vector<int> &loop,
    std::vector<int> &polygons, std::vector<OpenMesh::Vec2f> *uvs) const
{
    const CFace &face = faces[faceIndex];
    if (!face.touched) {
        // A whole face: its corners in winding order, from where chaining its edges in index
        // order starts. The chain starts with the lowest edge from its vertexA to its vertexB;
        // against the winding it is turned round, and then starts one corner past that edge.
        int lowest = 0;
        for (int c = 1; c < face.cornerCount; ++c) {
            if (corners[face.firstCorner + c].edge < corners[face.firstCorner + lowest].edge)
                lowest = c;
        }
        const int n = face.cornerCount;
        const int start = corners[face.firstCorner + lowest].forward ? lowest + n - 1 : lowest + 1;
        polygons.push_back(n);
        for (int k = 0; k < n; ++k) {
            const CCorner &corner = corners[face.firstCorner + (start + k) % n];
            polygons.push_back(corner.vertex);
            if (uvs)
                uvs->push_back(corner.uv);
        }
        return true;
    }

    faceEdges(face, edges);
    if (edges.empty())
        return false;
    getOrderedVertices(edges, loop);
    // The chain runs from the first edge's vertexA to its vertexB; that edge is one of the face's
    // own (the closing edge sorts last), so its halfedge tells whether that is the winding.
    const bool reverse = edges[0].edge != closingEdge && !edges[0].forward;
    const int n = int(edges.size());
    polygons.push_back(n);
    for (int k = 0; k < n; ++k) {
        const int vertex = reverse ? loop[n - 1 - k] : loop[k];
        polygons.push_back(vertex);
        if (uvs)
            uvs->push_back(cornerUv(faceIndex, vertex));
    }
    return true;
}

std::vector<int> CMesh::Impl::orderFaces(
    std::vector<int> &polygons, std::vector<OpenMesh::Vec2f> *uvs, StageProgress *progress) const
{
    std::vector<int> indices;
    std::vector<FaceEdge> edges;
    std::vector<int> loop;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        if (progress)
            progress->step(f);
        if (faces[f].valid && orderFace(int(f), edges, loop, polygons, uvs))
            indices.push_back(int(f));
    }
    return indices;
}

std::vector<int> CMesh::getOrderedFaces(std::vector<int> &polygons) const
{
    return m_impl->orderFaces(polygons, nullptr, nullptr);
}

void CMesh::convertToFacetryMesh(SharedPointer<Mesh> mesh, VAZevir::StatusObserver *observer)
{
    if (!mesh)
        return;
    Impl &d = *m_impl;
    const std::size_t faceCount = d.faces.size();
    const std::size_t vertexCount = d.vertices.size();
    StageProgress progress(observer, convertingStatus, 2 * faceCount + vertexCount);

    std::vector<int> polygons;
    std::vector<OpenMesh::Vec2f> uvs;
    polygons.reserve(faceCount * 4);
    uvs.reserve(faceCount * 3);
    const std::vector<int> faceIndices = d.orderFaces(polygons, &uvs, &progress);

    mesh->clear();
    mesh->collectGarbage();
    std::vector<int> newIndex(vertexCount, -1);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        progress.step(faceCount + v);
        if (d.vertices[v].valid)
            newIndex[v] = mesh->addVertex(cvt(d.vertices[v].position)).idx();
    }

    const MeshKernel &kernel = mesh->getMeshData();
    std::vector<VertexHandle> corners;
    std::size_t position = 0;
    std::size_t uvPosition = 0;
    for (std::size_t p = 0; p < faceIndices.size(); ++p) {
        progress.step(faceCount + vertexCount + std::size_t(faceIndices[p]));
        const int n = polygons[position];
        const int *polygon = &polygons[position + 1];
        const OpenMesh::Vec2f *polygonUvs = &uvs[uvPosition];
        position += std::size_t(n) + 1;
        uvPosition += std::size_t(n);

        // Fewer than three corners, or a corner twice, makes no face.
        bool usable = n >= 3;
        corners.clear();
        for (int k = 0; k < n && usable; ++k) {
            const int vertex = newIndex[polygon[k]];
            usable = vertex >= 0
                && std::find(corners.begin(), corners.end(), VertexHandle(vertex)) == corners.end();
            corners.push_back(VertexHandle(vertex));
        }
        if (!usable)
            continue;
        const FaceHandle face = mesh->addFace(corners.data(), unsigned(n));
        if (!face.isValid())
            continue;

        // The kernel keeps the corners in the order given or, when it took them reversed, in the
        // reverse order: find the first halfedge's corner, then step along.
        const OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(cvt(face));
        int k = int(std::find(corners.begin(), corners.end(), cvt(kernel.to_vertex_handle(start)))
            - corners.begin());
        const OpenMesh::HalfedgeHandle second = kernel.next_halfedge_handle(start);
        const int step = corners[(k + 1) % n] == cvt(kernel.to_vertex_handle(second)) ? 1 : n - 1;
        OpenMesh::HalfedgeHandle h = start;
        for (int c = 0; c < n; ++c) {
            const OpenMesh::Vec2f &uv = polygonUvs[k];
            mesh->setHalfedgeTexCoord(h.idx(), Vec3(uv[0], uv[1], 0.0f));
            h = kernel.next_halfedge_handle(h);
            k = (k + step) % n;
        }
        const CFace &source = d.faces[faceIndices[p]];
        mesh->setTextureId(face.idx(), source.textureId);
        mesh->setMaterialId(face.idx(), source.materialId);
    }

    mesh->updateNormals(true, true);
    mesh->markEdited();
}

} // namespace Facetry
