// The array mesh of exact evaluation: flat positions and faces, edge and vertex records, side
// queries, and plain Catmull-Clark subdivision, limit positions and normals on them.

#include "FacetryModifiedCCSubdivisionImpl.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <mutex>

namespace Facetry {

namespace {

// A unit vector along v, or the zero vector when v has no length (a degenerate face or a vertex
// whose face normals cancel), so that one such face does not turn every normal around it into NaN.
Vec3 unitOrZero(const Vec3 &v)
{
    const float length = v.length();
    return length > 0.0f ? Vec3(v / length) : Vec3(0.0f, 0.0f, 0.0f);
}

} // namespace

// --- vertex rules

template<typename Point>
void ModifiedCCSubdivision::Impl::Vertex<Point>::computeSubdivision(Point &position) const
{
    if (boundary) {
        // Cubic B-spline rule along the boundary: edgeSum holds the two boundary neighbours.
        position = (position * 6.0f + edgeSum) * 0.125f;
        return;
    }
    const double *weights = getWeights(valence);
    position = position * float(weights[0]) + (edgeSum + faceSum) * float(weights[1]);
}

template<typename Point>
void ModifiedCCSubdivision::Impl::Vertex<Point>::computeLimit(Point &position) const
{
    if (boundary) {
        position = (position * 4.0f + edgeSum) * 0.16666667f;
        return;
    }
    // The Catmull-Clark limit position, with face centroids standing in for the diagonal vertices.
    const double *weights = getWeights(valence);
    position
        = position * float(weights[2]) + edgeSum * float(weights[3]) + faceSum * float(weights[4]);
}

template struct ModifiedCCSubdivision::Impl::Vertex<Vec3>;

// --- loading and counts

bool ModifiedCCSubdivision::Impl::loadArrayMesh()
{
    positions.clear();
    faceSizes.clear();
    faceVertices.clear();
    faceOffsets.clear();
    facePointBase = 0;
    edgePointBase = 0;
    clearMesh();
    clearResult();

    // Deleted elements keep their slots until garbage collection: the arrays would then number
    // vertices and faces differently from the handles a caller passes.
    const int vertexCount = int(kernel.n_vertices());
    const int edgeCount = int(kernel.n_edges());
    const int faceCount = int(kernel.n_faces());
    if (kernel.has_vertex_status()) {
        for (int v = 0; v < vertexCount; ++v) {
            if (kernel.status(OpenMesh::VertexHandle(v)).deleted())
                return false;
        }
    }
    if (kernel.has_edge_status()) {
        for (int e = 0; e < edgeCount; ++e) {
            if (kernel.status(OpenMesh::EdgeHandle(e)).deleted())
                return false;
        }
    }
    if (kernel.has_face_status()) {
        for (int f = 0; f < faceCount; ++f) {
            if (kernel.status(OpenMesh::FaceHandle(f)).deleted())
                return false;
        }
    }

    positions.reserve(size_t(vertexCount));
    for (int v = 0; v < vertexCount; ++v)
        positions.push_back(cvt(kernel.point(OpenMesh::VertexHandle(v))));

    faceSizes.reserve(size_t(faceCount));
    faceOffsets.reserve(size_t(faceCount));
    faceVertices.reserve(kernel.n_halfedges());
    for (int f = 0; f < faceCount; ++f) {
        const int offset = int(faceVertices.size());
        faceOffsets.push_back(offset);
        // The corners in the order Mesh::face lists them.
        for (auto it = kernel.cfv_ccwiter(OpenMesh::FaceHandle(f)); it.is_valid(); ++it)
            faceVertices.push_back(it->idx());
        faceSizes.push_back(int(faceVertices.size()) - offset);
    }
    return true;
}

int ModifiedCCSubdivision::Impl::nfaces() const
{
    return int(faceSizes.size());
}

int ModifiedCCSubdivision::Impl::nverts() const
{
    return int(positions.size());
}

int ModifiedCCSubdivision::Impl::nfaceverts() const
{
    return int(faceVertices.size());
}

// --- derived records

bool ModifiedCCSubdivision::Impl::buildMesh(bool quadCheck)
{
    if (!edges.empty())
        return true;
    if (quadCheck) {
        // Every face on its own: an average of four corners lets a triangle and a pentagon
        // through, and the side queries of a quad would then read past the face list.
        const bool allQuads = 4 * nfaces() == nfaceverts()
            && std::all_of(faceSizes.begin(), faceSizes.end(), [](int n) { return n == 4; });
        if (!allQuads)
            return false;
    }
    vertices.assign(size_t(nverts()), Vertex<Vec3>());
    edges.reserve(2 * size_t(nverts()));
    faceEdges.assign(size_t(nfaceverts()), 0);
    edgeMap.reserve(4 * unsigned(nverts()));
    buildEdges();
    markBoundaryVerts();
    return true;
}

void ModifiedCCSubdivision::Impl::buildEdges()
{
    int offset = 0;
    for (int face = 0; face < nfaces(); ++face) {
        const int n = faceSizes[size_t(face)];
        for (int j = 0; j < n; ++j) {
            const int a = faceVertices[size_t(offset + j)];
            const int b = faceVertices[size_t(offset + (j + 1) % n)];
            faceEdges[size_t(offset + j)] = addEdge(face, j, a, b);
        }
        offset += n;
    }
}

int ModifiedCCSubdivision::Impl::addEdge(int face, int side, int a, int b)
{
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    std::int32_t &slot = edgeMap.find(lo, hi);
    if (slot == -1) {
        Edge edge;
        edge.face[0] = face;
        edge.side[0] = side;
        edge.vertex[0] = lo;
        edge.vertex[1] = hi;
        edge.boundary = true;
        slot = std::int32_t(edges.size());
        edges.push_back(edge);
        // The 8-bit count stops at its largest value instead of wrapping to a small valence.
        for (int v : {lo, hi}) {
            std::uint8_t &valence = vertices[size_t(v)].valence;
            if (valence < std::numeric_limits<std::uint8_t>::max())
                ++valence;
        }
        return slot;
    }
    Edge &edge = edges[size_t(slot)];
    edge.face[1] = face;
    edge.side[1] = side;
    edge.boundary = false;
    return slot;
}

void ModifiedCCSubdivision::Impl::markBoundaryVerts()
{
    for (const Edge &edge : edges) {
        if (edge.boundary) {
            vertices[size_t(edge.vertex[0])].boundary = true;
            vertices[size_t(edge.vertex[1])].boundary = true;
        }
    }
}

// --- side queries

int ModifiedCCSubdivision::Impl::getAdjacentFace(
    int face, int side, int &otherFace, int &otherSide) const
{
    const int s = facemod(face, side);
    const int e = faceEdges[size_t(faceOffsets[size_t(face)] + s)];
    if (e >= 0) {
        const Edge &edge = edges[size_t(e)];
        const int other = edge.face[0] == face ? 1 : 0;
        otherFace = edge.face[other];
        otherSide = edge.side[other];
    }
    return e;
}

void ModifiedCCSubdivision::Impl::getEdgeVertIds(int face, int side, int &a, int &b) const
{
    const int s = facemod(face, side);
    const int offset = faceOffsets[size_t(face)];
    a = faceVertices[size_t(offset + s)];
    b = s + 1 == faceSizes[size_t(face)] ? faceVertices[size_t(offset)]
                                         : faceVertices[size_t(offset + s + 1)];
}

int ModifiedCCSubdivision::Impl::facemod(int, int side)
{
    return (side + 4) % 4;
}

// --- face and edge points

void ModifiedCCSubdivision::Impl::computeFacePoint(int face, Vec3 &point)
{
    const auto cached = facePointCache.find(face);
    if (cached != facePointCache.end()) {
        point = cached->second;
        return;
    }
    const int offset = faceOffsets[size_t(face)];
    const int n = faceSizes[size_t(face)];
    Vec3 sum(0.0f, 0.0f, 0.0f);
    for (int j = 0; j < n; ++j)
        sum += positions[size_t(faceVertices[size_t(offset + j)])];
    point = sum / float(n);
    facePointCache[face] = point;
}

void ModifiedCCSubdivision::Impl::computeFacePoints(bool store)
{
    int offset = 0;
    for (int face = 0; face < nfaces(); ++face) {
        const int n = faceSizes[size_t(face)];
        Vec3 sum(0.0f, 0.0f, 0.0f);
        for (int j = 0; j < n; ++j)
            sum += positions[size_t(faceVertices[size_t(offset + j)])];
        const Vec3 centroid = sum / float(n);
        for (int j = 0; j < n; ++j)
            vertices[size_t(faceVertices[size_t(offset + j)])].addFacePoint(centroid);
        if (store)
            positions[size_t(facePointBase + face)] = centroid;
        offset += n;
    }
}

void ModifiedCCSubdivision::Impl::computeEdgePoints(bool store)
{
    for (size_t e = 0; e < edges.size(); ++e) {
        const Edge &edge = edges[e];
        const int a = edge.vertex[0];
        const int b = edge.vertex[1];
        if (store) {
            Vec3 point;
            if (edge.boundary) {
                point = (positions[size_t(a)] + positions[size_t(b)]) * 0.5f;
            } else {
                point = (positions[size_t(a)] + positions[size_t(b)]
                            + positions[size_t(facePointBase + edge.face[0])]
                            + positions[size_t(facePointBase + edge.face[1])])
                    * 0.25f;
            }
            positions[size_t(edgePointBase) + e] = point;
        }
        // A boundary vertex sums only its neighbours along the boundary.
        if (edge.boundary || !vertices[size_t(a)].boundary)
            vertices[size_t(a)].addEdgePoint(positions[size_t(b)]);
        if (edge.boundary || !vertices[size_t(b)].boundary)
            vertices[size_t(b)].addEdgePoint(positions[size_t(a)]);
    }
}

// --- rule weights

const double *ModifiedCCSubdivision::Impl::getWeights(int valence)
{
    static const int MaxValence = 20;
    static double weights[MaxValence + 1][5] = {};
    static std::once_flag initialized;
    std::call_once(initialized, [] {
        for (int n = 1; n <= MaxValence; ++n)
            computeWeights(n, weights[n]);
    });
    if (valence <= 1)
        return weights[0];
    if (valence <= MaxValence)
        return weights[valence];
    // Larger valences are computed on the spot into a row of the calling thread's own, so that
    // evaluations on several threads do not overwrite each other's weights.
    thread_local double scratch[5] = {};
    computeWeights(valence, scratch);
    return scratch;
}

void ModifiedCCSubdivision::Impl::computeWeights(int valence, double *weights)
{
    if (valence < 1)
        return;
    const double n = valence;
    weights[0] = (n - 2.0) / n;
    weights[1] = 1.0 / (n * n);
    weights[2] = (n - 1.0) / (n + 5.0);
    weights[3] = 2.0 / (n * (n + 5.0));
    weights[4] = 4.0 / (n * (n + 5.0));
}

// --- whole-mesh subdivision

void ModifiedCCSubdivision::Impl::subdivide(int levels)
{
    for (int level = 0; level < levels; ++level) {
        buildMesh(false);
        facePointBase = nverts();
        edgePointBase = nverts() + nfaces();
        positions.resize(size_t(edgePointBase) + edges.size());
        computeSubdivisionVerts();
        subdivideFaces();
        clearMesh();
    }
    clearResult();
}

void ModifiedCCSubdivision::Impl::computeSubdivisionVerts()
{
    computeFacePoints(true);
    computeEdgePoints(true);
    // The edge points above read the old positions; only now are they replaced.
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i].computeSubdivision(positions[i]);
}

void ModifiedCCSubdivision::Impl::subdivideFaces()
{
    const int oldCorners = nfaceverts();
    std::vector<int> quads;
    quads.reserve(4 * size_t(oldCorners));
    int offset = 0;
    for (int face = 0; face < nfaces(); ++face) {
        const int n = faceSizes[size_t(face)];
        for (int j = 0; j < n; ++j) {
            quads.push_back(faceVertices[size_t(offset + j)]);
            quads.push_back(edgePointBase + faceEdges[size_t(offset + j)]);
            quads.push_back(facePointBase + face);
            quads.push_back(edgePointBase + faceEdges[size_t(offset + (j + n - 1) % n)]);
        }
        offset += n;
    }
    faceVertices.swap(quads);
    faceSizes.assign(size_t(oldCorners), 4);
    // The side queries find faces through their offsets: every new face is a quad.
    faceOffsets.resize(size_t(oldCorners));
    for (int face = 0; face < oldCorners; ++face)
        faceOffsets[size_t(face)] = 4 * face;
}

// --- limit positions and normals

const Vec3 *ModifiedCCSubdivision::Impl::limitverts()
{
    if (limitVertices.empty())
        computeLimit();
    return limitVertices.data();
}

void ModifiedCCSubdivision::Impl::computeLimit()
{
    buildMesh(false);
    computeLimitVerts();
    clearMesh();
}

void ModifiedCCSubdivision::Impl::computeLimitVerts()
{
    computeFacePoints(false);
    computeEdgePoints(false);
    limitVertices = positions;
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i].computeLimit(limitVertices[i]);
}

const Vec3 *ModifiedCCSubdivision::Impl::normals()
{
    if (vertexNormals.empty())
        computeNormals();
    return vertexNormals.data();
}

void ModifiedCCSubdivision::Impl::computeNormals()
{
    vertexNormals.assign(size_t(nverts()), Vec3(0.0f, 0.0f, 0.0f));
    const Vec3 *limit = limitverts();
    int offset = 0;
    for (int face = 0; face < nfaces(); ++face) {
        const int n = faceSizes[size_t(face)];
        Vec3 sum(0.0f, 0.0f, 0.0f);
        int previous = faceVertices[size_t(offset + n - 1)];
        for (int j = 0; j < n; ++j) {
            const int current = faceVertices[size_t(offset + j)];
            const int next = faceVertices[size_t(offset + (j + 1) % n)];
            const Vec3 toNext = limit[next] - limit[current];
            const Vec3 toPrevious = limit[previous] - limit[current];
            sum += unitOrZero(toNext.cross(toPrevious));
            previous = current;
        }
        const Vec3 faceNormal = unitOrZero(sum);
        for (int j = 0; j < n; ++j)
            vertexNormals[size_t(faceVertices[size_t(offset + j)])] += faceNormal;
        offset += n;
    }
    for (Vec3 &normal : vertexNormals)
        normal = unitOrZero(normal);
}

// --- clearing

void ModifiedCCSubdivision::Impl::clearMesh()
{
    vertices.clear();
    faceEdges.clear();
    edges.clear();
    edgeMap.clear();
    facePointCache.clear();
    edgePointCache.clear();
    faceControls.clear();
    cellControls.clear();
}

void ModifiedCCSubdivision::Impl::clearResult()
{
    limitVertices.clear();
    vertexNormals.clear();
}

} // namespace Facetry
