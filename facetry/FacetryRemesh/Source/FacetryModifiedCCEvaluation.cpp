// Exact evaluation of the limit surface at a point of a quad face: which patch applies, the
// gathering of its control points by a local subdivision step, and the caches of gathered points.
//
// A face whose corners are all regular is one bicubic B-spline patch of its 16 surrounding
// vertices (with the row beyond a boundary side extrapolated). Any other face is split into four
// cells, one per corner, each a patch of the once-subdivided mesh whose only irregular corner is
// the face's corner; the step of subdivision is made locally around the four corners, and the
// cell is a B-spline patch or an eigenbasis patch of an interior or boundary extraordinary corner.

#include "FacetryModifiedCCSubdivision.h"

#include "FacetryModifiedCCSubdivisionImpl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

namespace Facetry {

namespace {

// The caches are emptied before a store once they hold this many entries.
const std::size_t faceCacheBound = 5000;
const std::size_t cellCacheBound = 1000;

bool inUnitInterval(double t)
{
    // NaN fails both comparisons.
    return t >= 0.0 && t <= 1.0;
}

} // namespace

// --- corner frames

void ModifiedCCSubdivision::Impl::rotateFaceUvs(
    int corner, double u, double v, double &a, double &b)
{
    switch (corner) {
    case 1:
        a = v;
        b = 1.0 - u;
        break;
    case 2:
        a = 1.0 - u;
        b = 1.0 - v;
        break;
    case 3:
        a = 1.0 - v;
        b = u;
        break;
    default:
        a = u;
        b = v;
        break;
    }
    a *= 2.0;
    b *= 2.0;
}

void ModifiedCCSubdivision::Impl::rotateTangents(int corner, Vec3 &derivativeU, Vec3 &derivativeV)
{
    const Vec3 du = derivativeU;
    const Vec3 dv = derivativeV;
    switch (corner) {
    case 1:
        derivativeU = -dv;
        derivativeV = du;
        break;
    case 2:
        derivativeU = -du;
        derivativeV = -dv;
        break;
    case 3:
        derivativeU = dv;
        derivativeV = -du;
        break;
    default:
        break;
    }
    derivativeU *= 2.0f;
    derivativeV *= 2.0f;
}

// --- the local subdivision step

Vec3 ModifiedCCSubdivision::Impl::computeFaceAndEdgePoints(
    int face, int corner, std::vector<int> &faces, std::vector<int> &edges)
{
    int position = 0;
    return computeFaceAndEdgePoints(face, corner, faces, edges, position, false);
}

// On a mesh that is not a manifold around the vertex (a fan that neither closes nor ends at the
// boundary, a side without the face it should have) the lists come back empty: callers check their
// sizes before they read them.
Vec3 ModifiedCCSubdivision::Impl::computeFaceAndEdgePoints(int face, int corner,
    std::vector<int> &faces, std::vector<int> &edges, int &position, bool fromBoundary)
{
    faces.clear();
    edges.clear();
    position = 0;
    const int j = facemod(face, corner);
    int a = -1;
    int b = -1;
    getEdgeVertIds(face, j, a, b);
    const Vec3 vertex = positions[static_cast<std::size_t>(a)];
    const bool boundaryVertex = vertices[static_cast<std::size_t>(a)].boundary;
    // No fan walk of a manifold takes more steps than there are faces.
    const int walkLimit = nfaces() + 1;
    const auto fail = [&faces, &edges, &vertex]() {
        faces.clear();
        edges.clear();
        return vertex;
    };

    int current = face;
    int side = j;
    int across = -1;
    int acrossSide = -1;
    int e = getAdjacentFace(current, side, across, acrossSide);
    if (boundaryVertex) {
        // Across the u sides to the boundary edge at the vertex.
        while (across >= 0) {
            if (++position > walkLimit)
                return fail();
            current = across;
            side = facemod(current, acrossSide + 1);
            e = getAdjacentFace(current, side, across, acrossSide);
        }
        if (e < 0)
            return fail();
        const Edge &edge = this->edges[static_cast<std::size_t>(e)];
        edgePointCache[e] = (positions[static_cast<std::size_t>(edge.vertex[0])]
                                + positions[static_cast<std::size_t>(edge.vertex[1])])
            / 2.0f;
    } else {
        if (e < 0 || across < 0)
            return fail();
        if (edgePointCache.find(e) == edgePointCache.end()) {
            Vec3 here(0.0f, 0.0f, 0.0f);
            Vec3 there(0.0f, 0.0f, 0.0f);
            computeFacePoint(face, here);
            computeFacePoint(across, there);
            edgePointCache[e] = (here + there + positions[static_cast<std::size_t>(a)]
                                    + positions[static_cast<std::size_t>(b)])
                / 4.0f;
        }
    }
    edges.push_back(e);

    // Around the vertex against the walk above, face by face, until the fan closes or ends.
    const int start = current;
    int neighbour = -1;
    int other = -1;
    getEdgeVertIds(start, side - 1, neighbour, other);
    Vec3 neighbourSum = positions[static_cast<std::size_t>(neighbour)];
    Vec3 previous(0.0f, 0.0f, 0.0f);
    computeFacePoint(start, previous);
    Vec3 faceSum = previous;
    faces.push_back(start);
    int g = -1;
    int t = -1;
    e = getAdjacentFace(start, side - 1, g, t);
    while (g >= 0 && g != start) {
        if (static_cast<int>(faces.size()) > walkLimit)
            return fail();
        faces.push_back(g);
        Vec3 facePoint(0.0f, 0.0f, 0.0f);
        computeFacePoint(g, facePoint);
        faceSum += facePoint;
        if (edgePointCache.find(e) == edgePointCache.end()) {
            const Edge &edge = this->edges[static_cast<std::size_t>(e)];
            edgePointCache[e]
                = (previous + facePoint + positions[static_cast<std::size_t>(edge.vertex[0])]
                      + positions[static_cast<std::size_t>(edge.vertex[1])])
                / 4.0f;
        }
        edges.push_back(e);
        previous = facePoint;
        getEdgeVertIds(g, t - 1, neighbour, other);
        neighbourSum += positions[static_cast<std::size_t>(neighbour)];
        int next = -1;
        int nextSide = -1;
        e = getAdjacentFace(g, t - 1, next, nextSide);
        g = next;
        t = nextSide;
    }
    if (g < 0) {
        if (e < 0)
            return fail();
        if (edgePointCache.find(e) == edgePointCache.end()) {
            const Edge &edge = this->edges[static_cast<std::size_t>(e)];
            edgePointCache[e] = (positions[static_cast<std::size_t>(edge.vertex[0])]
                                    + positions[static_cast<std::size_t>(edge.vertex[1])])
                / 2.0f;
        }
        edges.push_back(e);
    }

    Vec3 result(0.0f, 0.0f, 0.0f);
    if (boundaryVertex) {
        // (6v + p + q) / 8 with p and q the boundary neighbours, from the two boundary midpoints.
        result
            = (vertex * 2.0f + edgePointCache[edges.back()] + edgePointCache[edges.front()]) / 4.0f;
    } else {
        const double *weights = getWeights(static_cast<int>(faces.size()));
        result = vertex * static_cast<float>(weights[0])
            + (neighbourSum + faceSum) * static_cast<float>(weights[1]);
    }

    if (!fromBoundary && position > 0) {
        if (position >= static_cast<int>(faces.size()))
            return fail();
        std::rotate(faces.begin(), faces.begin() + position, faces.end());
        std::rotate(edges.begin(), edges.begin() + position, edges.end());
    }
    return result;
}

// --- caches

void ModifiedCCSubdivision::Impl::saveFaceControls(
    int face, int rotation, const std::vector<Vec3> &points)
{
    if (faceControls.size() >= faceCacheBound)
        faceControls.clear();
    FaceControlPoint &entry = faceControls[face];
    entry.rotation = rotation;
    entry.controls = points;
}

void ModifiedCCSubdivision::Impl::saveCellControls(int face, int corner, CellType type, int valence,
    int position, bool mirrored, const std::vector<Vec3> &points)
{
    if (cellControls.size() >= cellCacheBound)
        cellControls.clear();
    CellControlPoint &entry = cellControls[std::make_pair(face, corner)];
    entry.type = type;
    entry.valence = valence;
    entry.position = position;
    entry.mirrored = mirrored;
    entry.controls = points;
}

void ModifiedCCSubdivision::Impl::saveCellControls(
    int face, int corner, CellType type, int valence, const std::vector<Vec3> &points)
{
    saveCellControls(face, corner, type, valence, 0, false, points);
}

// --- evaluation

bool ModifiedCCSubdivision::Impl::evaluateAtPoint(
    int face, double u, double v, Vec3 &position, Vec3 &derivativeU, Vec3 &derivativeV)
{
    // Parameters outside the face, or not numbers at all, have no point on it.
    if (!inUnitInterval(u) || !inUnitInterval(v))
        return false;
    if (!buildMesh(true)) {
        std::printf("ModifiedCCSubdivision::Impl::eval(): the mesh contains non-quads, aborting\n");
        return false;
    }

    // A whole face, in its own frame or in the frame of the corner whose side is on the boundary.
    const auto evaluateFace = [&](const FaceControlPoint &entry) {
        if (entry.controls.size() != 16)
            return false;
        Vec3 point(0.0f, 0.0f, 0.0f);
        Vec3 du(0.0f, 0.0f, 0.0f);
        Vec3 dv(0.0f, 0.0f, 0.0f);
        if (entry.rotation < 0) {
            evalBspline(entry.controls.data(), u, v, point, du, dv);
        } else {
            double a = 0.0;
            double b = 0.0;
            rotateFaceUvs(entry.rotation, u, v, a, b);
            evalBspline(entry.controls.data(), 0.5 * a, 0.5 * b, point, du, dv);
            rotateTangents(entry.rotation, du, dv);
            du *= 0.5f;
            dv *= 0.5f;
        }
        position = point;
        derivativeU = du;
        derivativeV = dv;
        return true;
    };

    // One cell, in the frame of its corner k.
    const auto evaluateCell = [&](int k, const CellControlPoint &cell) {
        double a = 0.0;
        double b = 0.0;
        rotateFaceUvs(k, u, v, a, b);
        Vec3 point(0.0f, 0.0f, 0.0f);
        Vec3 du(0.0f, 0.0f, 0.0f);
        Vec3 dv(0.0f, 0.0f, 0.0f);
        const std::size_t count = cell.controls.size();
        const int n = cell.valence;
        switch (cell.type) {
        case BSplineCell:
            if (count != 16)
                return false;
            evalBspline(cell.controls.data(), a, b, point, du, dv);
            break;
        case EigenCell:
            if (n < 3 || n > maxInteriorValence || count != static_cast<std::size_t>(2 * n + 8))
                return false;
            evalEigenBasis(cell.controls, n, a, b, point, du, dv);
            break;
        case BoundaryEigenCell:
            // Also refuses a valence or position without data (-1).
            if (int(count) != boundaryPointCount(n, cell.position))
                return false;
            if (cell.mirrored)
                evalBoundaryEigenBasis(cell.controls, n, cell.position, b, a, point, dv, du);
            else
                evalBoundaryEigenBasis(cell.controls, n, cell.position, a, b, point, du, dv);
            break;
        default:
            std::printf("empty entry for faceid %d, cell %d (this should not happen)\n", face, k);
            return false;
        }
        rotateTangents(k, du, dv);
        position = point;
        derivativeU = du;
        derivativeV = dv;
        return true;
    };

    const auto faceEntry = faceControls.find(face);
    if (faceEntry != faceControls.end())
        return evaluateFace(faceEntry->second);

    // The cell of the corner whose quarter holds (u, v); 0.5 belongs to the upper quarter.
    const int k = u < 0.5 ? (v < 0.5 ? 0 : 3) : (v < 0.5 ? 1 : 2);
    const auto cellEntry = cellControls.find(std::make_pair(face, k));
    if (cellEntry != cellControls.end())
        return evaluateCell(k, cellEntry->second);

    if (face < 0)
        return false;
    if (face >= nfaces()) {
        std::printf("faceid %d >= upper bound of %d\n", face, nfaces());
        return false;
    }
    if (faceSizes[static_cast<std::size_t>(face)] != 4)
        return false;

    int valence[4] = {0, 0, 0, 0};
    bool boundary[4] = {false, false, false, false};
    bool sideOnBoundary[4] = {false, false, false, false};
    bool irregular = false;
    int boundarySides = 0;
    int boundarySide = -1;
    for (int j = 0; j < 4; ++j) {
        int a = -1;
        int b = -1;
        getEdgeVertIds(face, j, a, b);
        const Vertex<Vec3> &record = vertices[static_cast<std::size_t>(a)];
        valence[j] = record.valence;
        boundary[j] = record.boundary;
        irregular = irregular || (boundary[j] ? valence[j] != 3 : valence[j] != 4);
        int other = -1;
        int otherSide = -1;
        const int e = getAdjacentFace(face, j, other, otherSide);
        sideOnBoundary[j] = e >= 0 && edges[static_cast<std::size_t>(e)].boundary;
        if (sideOnBoundary[j]) {
            ++boundarySides;
            boundarySide = j;
        }
    }

    // The vertex of corner c of a face (any side number, taken modulo 4).
    const auto cornerPoint = [this](int f, int c) {
        int a = -1;
        int b = -1;
        getEdgeVertIds(f, c, a, b);
        return positions[static_cast<std::size_t>(a)];
    };

    if (!irregular && boundarySides == 0) {
        // The four faces across the corners, each from the side after the one it shares with
        // the face across a side, cover the 16 points.
        static const int vertorder[16] = {6, 2, 3, 7, 10, 11, 15, 14, 9, 13, 12, 8, 5, 4, 0, 1};
        std::vector<Vec3> points(16, Vec3(0.0f, 0.0f, 0.0f));
        int slot = 0;
        for (int s = 0; s < 4; ++s) {
            int g = -1;
            int t = -1;
            getAdjacentFace(face, s, g, t);
            if (g < 0)
                return false;
            int diagonal = -1;
            int diagonalSide = -1;
            getAdjacentFace(g, t - 1, diagonal, diagonalSide);
            if (diagonal < 0)
                return false;
            for (int i = 0; i < 4; ++i)
                points[static_cast<std::size_t>(vertorder[slot++])]
                    = cornerPoint(diagonal, diagonalSide + i);
        }
        saveFaceControls(face, -1, points);
        return evaluateFace(faceControls[face]);
    }

    if (!irregular && boundarySides == 1) {
        // In the frame of the corner whose side is on the boundary: the face, then per further
        // side the far side of the face across it and one point of the face after that; the row
        // beyond the boundary is extrapolated.
        static const int vertorder[12] = {5, 6, 10, 9, 7, 11, 15, 14, 13, 12, 8, 4};
        const int b = boundarySide;
        std::vector<Vec3> points(16, Vec3(0.0f, 0.0f, 0.0f));
        int slot = 0;
        for (int i = 0; i < 4; ++i)
            points[static_cast<std::size_t>(vertorder[slot++])] = cornerPoint(face, b + i);
        for (int n = 1; n <= 3; ++n) {
            int g = -1;
            int t = -1;
            getAdjacentFace(face, b + n, g, t);
            if (g < 0)
                return false;
            points[static_cast<std::size_t>(vertorder[slot++])] = cornerPoint(g, t + 2);
            points[static_cast<std::size_t>(vertorder[slot++])] = cornerPoint(g, t + 3);
            // Beyond the last side the next face would lie past the boundary.
            if (n == 3)
                break;
            int h = -1;
            int t2 = -1;
            getAdjacentFace(g, t + 3, h, t2);
            if (t2 < 0)
                return false;
            points[static_cast<std::size_t>(vertorder[slot++])] = cornerPoint(h, t2 + 2);
        }
        for (int c = 0; c < 4; ++c)
            points[c] = points[c + 4] * 2.0f - points[c + 8];
        saveFaceControls(face, b, points);
        return evaluateFace(faceControls[face]);
    }

    // --- the cell of corner k

    // The new position of a corner's vertex with the faces and edges around it.
    struct CornerLists
    {
        Vec3 vertex = Vec3(0.0f, 0.0f, 0.0f);
        std::vector<int> faces;
        std::vector<int> edges;
        int position = 0;
    };
    // Set when a point the gathering asks for is missing (a mesh that is not a manifold).
    bool missing = false;
    const auto gather = [&](int i, bool fromBoundary) {
        CornerLists lists;
        lists.vertex = computeFaceAndEdgePoints(
            face, k + i, lists.faces, lists.edges, lists.position, fromBoundary);
        missing = missing || lists.edges.empty();
        return lists;
    };
    const Vec3 zero(0.0f, 0.0f, 0.0f);
    const auto edgePoint = [&](const CornerLists &lists, std::size_t m) {
        if (m >= lists.edges.size()) {
            missing = true;
            return zero;
        }
        const auto found = edgePointCache.find(lists.edges[m]);
        if (found == edgePointCache.end()) {
            missing = true;
            return zero;
        }
        return found->second;
    };
    const auto lastEdgePoint = [&](const CornerLists &lists) {
        return edgePoint(lists, lists.edges.empty() ? 0 : lists.edges.size() - 1);
    };
    const auto facePoint = [&](const CornerLists &lists, std::size_t m) {
        Vec3 point = zero;
        if (m >= lists.faces.size())
            missing = true;
        else
            computeFacePoint(lists.faces[m], point);
        return point;
    };
    // Whether the corner's lists hold the faces and edges of its valence.
    const auto fanOf = [](const CornerLists &lists, std::size_t faceCount, std::size_t edgeCount) {
        return lists.faces.size() == faceCount && lists.edges.size() == edgeCount;
    };

    const int n = valence[k];
    if (!boundary[k] && n == 4) {
        static const int order[16] = {5, 6, 10, 9, 8, 4, 0, 1, 2, 7, 11, 3, 15, 13, 14, 12};
        const CornerLists c0 = gather(0, false);
        if (!fanOf(c0, 4, 4))
            return false;
        const CornerLists c1 = gather(1, false);
        const CornerLists c2 = gather(2, false);
        const CornerLists c3 = gather(3, false);
        const Vec3 gathered[16] = {c0.vertex, edgePoint(c0, 0), facePoint(c0, 0), edgePoint(c0, 1),
            facePoint(c0, 1), edgePoint(c0, 2), facePoint(c0, 2), edgePoint(c0, 3),
            facePoint(c0, 3), c1.vertex, edgePoint(c1, 0), edgePoint(c1, 2), c2.vertex, c3.vertex,
            edgePoint(c3, 1), lastEdgePoint(c3)};
        if (missing)
            return false;
        std::vector<Vec3> points(16, zero);
        for (int i = 0; i < 16; ++i)
            points[static_cast<std::size_t>(order[i])] = gathered[i];
        saveCellControls(face, k, BSplineCell, 4, points);
    } else if (!boundary[k]) {
        if (n > maxInteriorValence) {
            std::printf("valence %d exceeds max interior valence of %d\n", n, maxInteriorValence);
            return false;
        }
        // Below 3 edges there is no eigenstructure.
        if (n < 3)
            return false;
        const CornerLists c0 = gather(0, false);
        if (!fanOf(c0, static_cast<std::size_t>(n), static_cast<std::size_t>(n)))
            return false;
        const CornerLists c1 = gather(1, false);
        const CornerLists c2 = gather(2, false);
        const CornerLists c3 = gather(3, false);
        const std::size_t ring = static_cast<std::size_t>(2 * n);
        std::vector<Vec3> points(ring + 8, zero);
        points[0] = c0.vertex;
        // Around the corner from the face's own face point: 4, 2, then 2N, 2N - 2, ..., 6, each
        // edge point one slot after its face point.
        for (int m = 0; m < n; ++m) {
            const std::size_t slot = m == 0 ? 4
                : m == 1                    ? 2
                                            : static_cast<std::size_t>(2 * (n - m + 2));
            points[slot] = facePoint(c0, static_cast<std::size_t>(m));
            points[(slot + 1) % ring] = edgePoint(c0, static_cast<std::size_t>(m));
        }
        points[ring + 3] = c1.vertex;
        points[ring + 2] = edgePoint(c1, 0);
        points[ring + 4] = edgePoint(c1, 2);
        points[ring + 1] = c2.vertex;
        points[ring + 6] = c3.vertex;
        points[ring + 5] = edgePoint(c3, 1);
        points[ring + 7] = lastEdgePoint(c3);
        if (missing)
            return false;
        std::vector<Vec3> projected;
        projectControlPoints(n, points, projected);
        saveCellControls(face, k, EigenCell, n, projected);
    } else if (n == 3) {
        const CornerLists c0 = gather(0, false);
        if (!fanOf(c0, 2, 3))
            return false;
        const CornerLists c1 = gather(1, false);
        const CornerLists c2 = gather(2, false);
        const CornerLists c3 = gather(3, false);
        std::vector<Vec3> points(16, zero);
        if (sideOnBoundary[k]) {
            // The u side on the boundary: the row v = -1 lies beyond it.
            static const int order[12] = {5, 6, 10, 9, 8, 4, 7, 11, 15, 13, 14, 12};
            const Vec3 gathered[12] = {c0.vertex, edgePoint(c0, 0), facePoint(c0, 0),
                edgePoint(c0, 1), facePoint(c0, 1), lastEdgePoint(c0), c1.vertex, edgePoint(c1, 0),
                c2.vertex, c3.vertex, edgePoint(c3, 1), lastEdgePoint(c3)};
            for (int i = 0; i < 12; ++i)
                points[static_cast<std::size_t>(order[i])] = gathered[i];
            for (std::size_t c = 0; c < 4; ++c)
                points[c] = points[c + 4] * 2.0f - points[c + 8];
        } else if (sideOnBoundary[(k + 3) % 4]) {
            // The v side on the boundary: the column u = -1 lies beyond it.
            static const int order[12] = {5, 6, 10, 9, 2, 1, 7, 11, 3, 15, 13, 14};
            const Vec3 gathered[12] = {c0.vertex, edgePoint(c0, 0), facePoint(c0, 0),
                edgePoint(c0, 1), facePoint(c0, 1), lastEdgePoint(c0), c1.vertex, edgePoint(c1, 0),
                edgePoint(c1, 2), c2.vertex, c3.vertex, edgePoint(c3, 1)};
            for (int i = 0; i < 12; ++i)
                points[static_cast<std::size_t>(order[i])] = gathered[i];
            for (std::size_t c = 0; c < 4; ++c)
                points[4 * c] = points[4 * c + 1] * 2.0f - points[4 * c + 2];
        } else {
            return false;
        }
        if (missing)
            return false;
        saveCellControls(face, k, BSplineCell, 3, points);
    } else if (n == 2) {
        static const int order[9] = {0, 3, 2, 1, 6, 5, 4, 8, 7};
        const CornerLists c0 = gather(0, false);
        if (!fanOf(c0, 1, 2))
            return false;
        const CornerLists c1 = gather(1, false);
        const CornerLists c2 = gather(2, false);
        const CornerLists c3 = gather(3, false);
        const Vec3 gathered[9] = {c0.vertex, edgePoint(c0, 0), facePoint(c0, 0), edgePoint(c0, 1),
            c1.vertex, edgePoint(c1, 0), c2.vertex, c3.vertex, edgePoint(c3, 1)};
        if (missing)
            return false;
        std::vector<Vec3> points(9, zero);
        for (int i = 0; i < 9; ++i)
            points[static_cast<std::size_t>(order[i])] = gathered[i];
        std::vector<Vec3> projected;
        projectBoundaryControlPoints(2, 0, points, projected);
        saveCellControls(face, k, BoundaryEigenCell, 2, 0, false, projected);
    } else {
        if (n > maxBoundaryValence) {
            std::printf("valence %d exceeds max boundary valence of %d\n", n, maxBoundaryValence);
            return false;
        }
        if (n < 2)
            return false;
        // The ring runs from the boundary edge reached across the u sides; p is the face's place
        // in it. Positions beyond the middle are evaluated as their mirror, u and v exchanged.
        const CornerLists c0 = gather(0, true);
        if (!fanOf(c0, static_cast<std::size_t>(n - 1), static_cast<std::size_t>(n)))
            return false;
        const int p = c0.position;
        const bool mirrored = p < (n + 1) / 2 - 1;
        const int l = mirrored ? p : n - 2 - p;
        const CornerLists c1 = gather(1, false);
        const CornerLists c2 = gather(2, false);
        const CornerLists c3 = gather(3, false);
        const int ring = 2 * n;
        std::vector<Vec3> points(static_cast<std::size_t>(boundaryPointCount(n, l)), zero);
        const auto at
            = [&points](int slot) -> Vec3 & { return points[static_cast<std::size_t>(slot)]; };
        at(0) = c0.vertex;
        for (int i = 0; i < ring - 1; ++i) {
            const std::size_t m = static_cast<std::size_t>(i / 2);
            at(mirrored ? 1 + i : ring - 1 - i) = i % 2 == 0 ? edgePoint(c0, m) : facePoint(c0, m);
        }
        if (mirrored) {
            at(ring + 5) = c1.vertex;
            at(ring + 4) = edgePoint(c1, 0);
            if (p > 0)
                at(ring + 6) = edgePoint(c1, 2);
            at(ring) = c2.vertex;
            at(ring + 2) = c3.vertex;
            at(ring + 1) = edgePoint(c3, 1);
            at(ring + 3) = lastEdgePoint(c3);
        } else {
            at(ring + 2) = c1.vertex;
            at(ring + 1) = edgePoint(c1, 0);
            at(ring + 3) = edgePoint(c1, 2);
            at(ring) = c2.vertex;
            at(ring + 5) = c3.vertex;
            at(ring + 4) = edgePoint(c3, 1);
            if (p < n - 2)
                at(ring + 6) = lastEdgePoint(c3);
        }
        if (missing)
            return false;
        std::vector<Vec3> projected;
        projectBoundaryControlPoints(n, l, points, projected);
        saveCellControls(face, k, BoundaryEigenCell, n, l, mirrored, projected);
    }
    return evaluateCell(k, cellControls[std::make_pair(face, k)]);
}

// --- the public entry

bool ModifiedCCSubdivision::evaluateAtPoint(SharedPointer<Mesh> mesh, const FaceHandle &face,
    const Vec3 &parameter, Vec3 &position, Vec3 &derivativeU, Vec3 &derivativeV)
{
    // The cheap refusals first: loading copies the whole mesh.
    const double u = parameter[0];
    const double v = parameter[1];
    if (!mesh || !inUnitInterval(u) || !inUnitInterval(v) || !face.isValid() || face.idx() < 0)
        return false;
    Impl work(mesh);
    if (!work.loadArrayMesh())
        return false;
    return work.evaluateAtPoint(face.idx(), u, v, position, derivativeU, derivativeV);
}

} // namespace Facetry
