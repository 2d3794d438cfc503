// The library's one source that includes CGAL. Its headers are slow to compile and stay out of
// every precompiled header and every other file: what else of CGAL the library may need belongs
// here too, behind a header without CGAL types.

#include "FacetryExactBoolean.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/shape_predicates.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/box_intersection_d.h>

// Built without CGAL_NDEBUG (the builds without NDEBUG), CGAL 5.5's corefinement passes over
// every intersection edge whose four patches were classified at an earlier edge, and with it the
// test that finds a result not manifold at that edge. Where the solids' sides lie in one plane
// and a side's diagonal splits such an edge (a corner pulled up from a divided cube against a
// box's side), the result that would pinch there was then built all the same, and building it
// walked around one of its vertices without end. The corefinement is compiled as in a release
// build, which tests every such edge; CGAL's checks stay, as their macros were fixed by the
// headers above (of the corefinement's own headers, only that pass asks for CGAL_NDEBUG).
#ifndef CGAL_NDEBUG
#define FACETRY_COREFINEMENT_AS_RELEASED
#define CGAL_NDEBUG
#endif
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#ifdef FACETRY_COREFINEMENT_AS_RELEASED
#undef CGAL_NDEBUG
#undef FACETRY_COREFINEMENT_AS_RELEASED
#endif

#include <boost/optional.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

namespace Facetry {
namespace Remesh {

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;

// Exact predicates decide every orientation and intersection test; the points of the
// intersection are computed exactly and then rounded to doubles.
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using SurfaceMesh = CGAL::Surface_mesh<Point>;
using FaceIndex = SurfaceMesh::Face_index;
using VertexIndex = SurfaceMesh::Vertex_index;
using OriginMap = SurfaceMesh::Property_map<FaceIndex, int>;

const char OriginProperty[] = "f:facetry_origin";

} // namespace

namespace {

// One use of an edge by a triangle: the edge's other point beside the lower one the uses are
// grouped by, and the triangle's corner the use starts from (3 t + c runs from corner c of
// triangle t to the next).
struct EdgeUse
{
    std::uint32_t other;
    std::uint32_t slot;
    bool ascending;
};

// Groups the uses of the triangles' edges by edge (by lower point, then higher point, then use)
// and says why they are no closed, manifold and consistently wound surface (empty when they
// are): then the uses come in pairs, one each way.
std::string pairedEdgeUses(const TriangleSurface &surface, std::vector<EdgeUse> &uses)
{
    const std::size_t pointCount = surface.points.size();
    uses.clear();
    if (pointCount >= std::numeric_limits<std::uint32_t>::max()
        || surface.triangles.size() >= std::numeric_limits<std::uint32_t>::max() / 3)
        return "has too many points or triangles";
    // Counted by lower point, then placed: the uses of a point's edges are contiguous.
    std::vector<std::uint32_t> starts(pointCount + 1, 0);
    for (const std::array<int, 3> &triangle : surface.triangles) {
        for (const int corner : triangle) {
            if (corner < 0 || std::size_t(corner) >= pointCount)
                return "has a corner index beyond its points";
        }
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const int from = triangle[corner];
            const int to = triangle[(corner + 1) % 3];
            if (from == to)
                return "has a triangle with a repeated corner";
            ++starts[std::size_t(std::min(from, to)) + 1];
        }
    }
    for (std::size_t point = 1; point <= pointCount; ++point)
        starts[point] += starts[point - 1];
    uses.resize(3 * surface.triangles.size());
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t t = 0; t < surface.triangles.size(); ++t) {
        const std::array<int, 3> &triangle = surface.triangles[t];
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const int from = triangle[corner];
            const int to = triangle[(corner + 1) % 3];
            uses[next[std::size_t(std::min(from, to))]++]
                = {std::uint32_t(std::max(from, to)), std::uint32_t(3 * t + corner), from < to};
        }
    }
    auto before = [](const EdgeUse &a, const EdgeUse &b) {
        return a.other != b.other ? a.other < b.other : a.slot < b.slot;
    };
    bool open = false;
    bool woundAgainst = false;
    for (std::size_t point = 0; point < pointCount; ++point) {
        const auto begin = uses.begin() + std::ptrdiff_t(starts[point]);
        const auto end = uses.begin() + std::ptrdiff_t(starts[point + 1]);
        // Few edges meet at most points: insertion sorts them fastest.
        if (end - begin > 32) {
            std::sort(begin, end, before);
        } else {
            for (auto i = begin; i != end; ++i) {
                for (auto j = i; j != begin && before(*j, *(j - 1)); --j)
                    std::iter_swap(j, j - 1);
            }
        }
        for (auto run = begin; run != end;) {
            auto runEnd = run + 1;
            while (runEnd != end && runEnd->other == run->other)
                ++runEnd;
            if (runEnd - run > 2)
                return "has an edge shared by more than two triangles";
            if (runEnd - run == 1)
                open = true;
            else if (run->ascending == (run + 1)->ascending)
                woundAgainst = true;
            run = runEnd;
        }
    }
    if (open)
        return "has open edges";
    if (woundAgainst)
        return "has neighbouring triangles wound against each other";
    return std::string();
}

// The halfedge mesh of triangles whose edge uses pair up (pairedEdgeUses found nothing), built
// directly: the halfedge of slot 3 t + c runs from corner c of triangle t to the next one, and
// its opposite is the other use of the edge. Vertex i is point i, edge e the e-th pair of uses,
// face t triangle t; a point of no triangle stays an isolated vertex. The mesh must be empty: it
// is sized once, which spares a growth of every property per element.
void buildClosedMesh(const TriangleSurface &surface, const std::vector<Point> &points,
    const std::vector<EdgeUse> &uses, SurfaceMesh &mesh)
{
    using HalfedgeIndex = SurfaceMesh::Halfedge_index;
    using EdgeIndex = SurfaceMesh::Edge_index;
    mesh.resize(SurfaceMesh::size_type(points.size()), SurfaceMesh::size_type(uses.size() / 2),
        SurfaceMesh::size_type(surface.triangles.size()));
    std::vector<VertexIndex> vertices;
    vertices.reserve(points.size());
    for (std::size_t p = 0; p < points.size(); ++p) {
        vertices.push_back(VertexIndex(SurfaceMesh::size_type(p)));
        mesh.point(vertices.back()) = points[p];
    }
    std::vector<HalfedgeIndex> halfedges(uses.size());
    for (std::size_t use = 0; use + 1 < uses.size(); use += 2) {
        const HalfedgeIndex halfedge = mesh.halfedge(EdgeIndex(SurfaceMesh::size_type(use / 2)));
        halfedges[uses[use].slot] = halfedge;
        halfedges[uses[use + 1].slot] = mesh.opposite(halfedge);
    }
    for (std::size_t t = 0; t < surface.triangles.size(); ++t) {
        const FaceIndex face = FaceIndex(SurfaceMesh::size_type(t));
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const HalfedgeIndex halfedge = halfedges[3 * t + corner];
            const VertexIndex to = vertices[std::size_t(surface.triangles[t][(corner + 1) % 3])];
            mesh.set_target(halfedge, to);
            mesh.set_face(halfedge, face);
            mesh.set_next(halfedge, halfedges[3 * t + (corner + 1) % 3]);
            mesh.set_halfedge(to, halfedge);
        }
        mesh.set_halfedge(face, halfedges[3 * t]);
    }
}

} // namespace

std::string surfaceEdgeFault(const TriangleSurface &surface)
{
    std::vector<EdgeUse> uses;
    return pairedEdgeUses(surface, uses);
}

bool pairedEdges(const TriangleSurface &surface, std::vector<std::uint32_t> &opposites)
{
    opposites.clear();
    std::vector<EdgeUse> uses;
    if (!pairedEdgeUses(surface, uses).empty())
        return false;
    opposites.resize(uses.size());
    for (std::size_t use = 0; use + 1 < uses.size(); use += 2) {
        opposites[uses[use].slot] = uses[use + 1].slot;
        opposites[uses[use + 1].slot] = uses[use].slot;
    }
    return true;
}

namespace {

// Boxes in float, rounded outward from the corners' doubles: half the memory of double boxes to
// sort and scan, and a box still holds its triangle.
using FaceBox = CGAL::Box_intersection_d::Box_with_info_d<float, 3, int,
    CGAL::Box_intersection_d::ID_EXPLICIT>;

// The side of a triangle's plane each point lies on, as CGAL::orientation(a, b, c, q) answers it
// for the triangle (a, b, c): the sign of the dot product of the plane's normal, (b - a) x (c - a),
// with q - a. In doubles the six products of that determinant are each rounded a few times, which
// moves the result by less than 50 units of rounding of |b - a| |c - a| |q - a| (each difference
// measured by its largest coordinate); a result farther from zero than 6 x 500 such units has the
// exact sign, and one nearer is decided by the exact predicate.
class PlaneSides
{
public:
    PlaneSides(const TriangleSurface &surface, const std::vector<Point> &points)
        : m_surface(surface)
        , m_points(points)
    {
        m_planes.reserve(surface.triangles.size());
        for (const std::array<int, 3> &triangle : surface.triangles) {
            const Point &a = at(triangle[0]);
            const Point &b = at(triangle[1]);
            const Point &c = at(triangle[2]);
            const double u[3] = {b.x() - a.x(), b.y() - a.y(), b.z() - a.z()};
            const double v[3] = {c.x() - a.x(), c.y() - a.y(), c.z() - a.z()};
            Plane plane;
            plane.normal = {
                {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]}};
            plane.bound = 6 * ErrorUnits * largest(u) * largest(v);
            m_planes.push_back(plane);
        }
    }

    CGAL::Orientation side(int triangle, int vertex) const
    {
        const std::array<int, 3> &corners = m_surface.triangles[std::size_t(triangle)];
        const Plane &plane = m_planes[std::size_t(triangle)];
        const Point &a = at(corners[0]);
        const Point &q = at(vertex);
        const double w[3] = {q.x() - a.x(), q.y() - a.y(), q.z() - a.z()};
        const double dot = plane.normal[0] * w[0] + plane.normal[1] * w[1] + plane.normal[2] * w[2];
        const double bound = plane.bound * largest(w);
        // Below the smallest normal double the relative bound no longer holds.
        if (bound > std::numeric_limits<double>::min()) {
            if (dot > bound)
                return CGAL::POSITIVE;
            if (dot < -bound)
                return CGAL::NEGATIVE;
        }
        return CGAL::orientation(at(corners[0]), at(corners[1]), at(corners[2]), q);
    }

    const Point &at(int vertex) const { return m_points[std::size_t(vertex)]; }
    // The normal (b - a) x (c - a) of a triangle, rounded: good for choosing among directions,
    // not for deciding signs.
    const std::array<double, 3> &normal(int triangle) const
    {
        return m_planes[std::size_t(triangle)].normal;
    }
    const std::array<int, 3> &triangle(int index) const
    {
        return m_surface.triangles[std::size_t(index)];
    }

private:
    static constexpr double ErrorUnits = 500 * std::numeric_limits<double>::epsilon();

    struct Plane
    {
        std::array<double, 3> normal;
        double bound;
    };

    static double largest(const double (&d)[3])
    {
        return std::max(std::fabs(d[0]), std::max(std::fabs(d[1]), std::fabs(d[2])));
    }

    const TriangleSurface &m_surface;
    const std::vector<Point> &m_points;
    std::vector<Plane> m_planes;
};

// The exact turn (-1, 0, 1) of a triangle seen along an axis: the orientation of its corners
// projected onto the plane of the two coordinates after the axis (y and z along x, z and x along
// y, x and y along z), which has the sign of the axis' component of the triangle's normal.
int projectedTurn(const std::vector<Point> &points, const std::array<int, 3> &corners, int axis)
{
    const int p = (axis + 1) % 3;
    const int q = (axis + 2) % 3;
    auto flat = [&points, p, q](int vertex) {
        const Point &point = points[std::size_t(vertex)];
        return Kernel::Point_2(point[p], point[q]);
    };
    return int(CGAL::orientation(flat(corners[0]), flat(corners[1]), flat(corners[2])));
}

// For each point of a surface whose edges pair up (pairedEdgeUses) and whose triangles form one
// fan around every point: whether that fan is plain, so that no two of its triangles meet beyond
// the edges and the point they share. A fan is plain when its triangles, seen along one axis (the
// largest component of their summed normals), all turn the same way about the point and their
// sectors wind around it once: then the projection is one to one on the fan, and two of its
// triangles can only meet where their projections do, at the point or along a shared edge. Each
// triangle of the fan turns from its corner after the point to the one before; the sectors wind
// once when exactly one holds the direction of the first projected coordinate from the point,
// each taken with its first side and without its second, which comparisons of the second
// projected coordinate decide. Both tests are exact. A point of no triangle is not plain.
std::vector<std::uint8_t> plainFanPoints(const TriangleSurface &surface,
    const std::vector<Point> &points, const PlaneSides &sides)
{
    const std::size_t pointCount = points.size();
    std::vector<std::array<double, 3>> sums(pointCount, {{0.0, 0.0, 0.0}});
    for (std::size_t t = 0; t < surface.triangles.size(); ++t) {
        const std::array<double, 3> &normal = sides.normal(int(t));
        for (const int corner : surface.triangles[t]) {
            std::array<double, 3> &sum = sums[std::size_t(corner)];
            sum[0] += normal[0];
            sum[1] += normal[1];
            sum[2] += normal[2];
        }
    }
    std::vector<std::uint8_t> axes(pointCount, 0);
    std::vector<std::int8_t> turns(pointCount, 0);
    for (std::size_t point = 0; point < pointCount; ++point) {
        const std::array<double, 3> &sum = sums[point];
        int axis = 0;
        for (int k = 1; k < 3; ++k) {
            if (std::fabs(sum[std::size_t(k)]) > std::fabs(sum[std::size_t(axis)]))
                axis = k;
        }
        axes[point] = std::uint8_t(axis);
        const double along = sum[std::size_t(axis)];
        turns[point] = std::int8_t(along > 0 ? 1 : along < 0 ? -1 : 0);
    }

    // Per point: still plain so far, and the sectors that hold the direction (at most 2 counted).
    std::vector<std::uint8_t> plain(pointCount, 1);
    std::vector<std::uint8_t> holding(pointCount, 0);
    // Each triangle's turn along each axis, computed when first asked for (2: not yet).
    std::vector<std::int8_t> projected(3 * surface.triangles.size(), 2);
    for (std::size_t t = 0; t < surface.triangles.size(); ++t) {
        const std::array<int, 3> &corners = surface.triangles[t];
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::size_t s = std::size_t(corners[corner]);
            if (!plain[s])
                continue;
            const int axis = axes[s];
            const int turn = turns[s];
            std::int8_t &seen = projected[3 * t + std::size_t(axis)];
            if (seen == 2)
                seen = std::int8_t(projectedTurn(points, corners, axis));
            if (turn == 0 || seen != turn) {
                plain[s] = 0;
                continue;
            }
            const int q = (axis + 2) % 3;
            const double at = points[s][q];
            const double from = points[std::size_t(corners[(corner + 1) % 3])][q];
            const double to = points[std::size_t(corners[(corner + 2) % 3])][q];
            const bool holds = turn > 0 ? (from <= at && at < to) : (from >= at && at > to);
            if (holds && holding[s] < 2)
                ++holding[s];
        }
    }
    for (std::size_t point = 0; point < pointCount; ++point)
        plain[point] = plain[point] && holding[point] == 1;
    return plain;
}

// Whether two triangles with area, whose boxes overlap, meet anywhere but in what they share
// (plain fans are known of closed manifold surfaces only; elsewhere no point is plain).
// Triangles that share a point of a plain fan (plainFanPoints) meet in no more than that point or
// the edge they share. Other triangles that share an edge meet beyond it only when they fold onto
// each other (the far corners coplanar and on one side of the edge). Triangles that share a
// corner s meet beyond it only when the far edge of one reaches the plane of the other: while both
// far corners of the second lie strictly on one side of the first's plane, the second meets that
// plane in s alone. Triangles that share nothing are apart when the corners of one lie strictly on
// one side of the other's plane. Exact predicates decide every test.
bool trianglesMeet(int firstIndex, int secondIndex, const PlaneSides &sides,
    const std::vector<std::uint8_t> &plain)
{
    const std::array<int, 3> &first = sides.triangle(firstIndex);
    const std::array<int, 3> &second = sides.triangle(secondIndex);
    int shared = 0;
    int firstShared = -1;
    int secondShared = -1;
    bool sharesPlain = false;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (first[std::size_t(i)] == second[std::size_t(j)]) {
                ++shared;
                firstShared = i;
                secondShared = j;
                sharesPlain = sharesPlain || plain[std::size_t(first[std::size_t(i)])];
            }
        }
    }
    auto at = [&sides](int vertex) -> const Point & { return sides.at(vertex); };
    if (shared == 3)
        return true;
    if (sharesPlain)
        return false;
    if (shared == 2) {
        auto lone = [](const std::array<int, 3> &triangle, const std::array<int, 3> &other) {
            for (const int corner : triangle) {
                if (corner != other[0] && corner != other[1] && corner != other[2])
                    return corner;
            }
            return -1;
        };
        const int p = lone(first, second);
        const int q = lone(second, first);
        if (sides.side(firstIndex, q) != CGAL::COPLANAR)
            return false;
        int u = -1;
        int v = -1;
        for (const int corner : first) {
            if (corner != p)
                (u < 0 ? u : v) = corner;
        }
        return CGAL::coplanar_orientation(at(u), at(v), at(p), at(q)) == CGAL::POSITIVE;
    }
    if (shared == 1) {
        const int s = first[std::size_t(firstShared)];
        const int a1 = first[std::size_t((firstShared + 1) % 3)];
        const int a2 = first[std::size_t((firstShared + 2) % 3)];
        const int b1 = second[std::size_t((secondShared + 1) % 3)];
        const int b2 = second[std::size_t((secondShared + 2) % 3)];
        const CGAL::Orientation o1 = sides.side(firstIndex, b1);
        if (o1 != CGAL::COPLANAR && o1 == sides.side(firstIndex, b2))
            return false;
        const Kernel::Triangle_3 t1(at(s), at(a1), at(a2));
        const Kernel::Triangle_3 t2(at(s), at(b1), at(b2));
        return CGAL::do_intersect(t1, Kernel::Segment_3(at(b1), at(b2)))
            || CGAL::do_intersect(t2, Kernel::Segment_3(at(a1), at(a2)));
    }
    auto apart = [&sides](int triangle, const std::array<int, 3> &corners) {
        const CGAL::Orientation o = sides.side(triangle, corners[0]);
        return o != CGAL::COPLANAR && o == sides.side(triangle, corners[1])
            && o == sides.side(triangle, corners[2]);
    };
    if (apart(firstIndex, second) || apart(secondIndex, first))
        return false;
    return CGAL::do_intersect(Kernel::Triangle_3(at(first[0]), at(first[1]), at(first[2])),
        Kernel::Triangle_3(at(second[0]), at(second[1]), at(second[2])));
}

// The triangles' boxes in float, rounded outward from the corners' doubles.
std::vector<FaceBox> faceBoxes(const TriangleSurface &surface, const std::vector<Point> &points)
{
    std::vector<FaceBox> boxes;
    boxes.reserve(surface.triangles.size());
    for (std::size_t t = 0; t < surface.triangles.size(); ++t) {
        const std::array<int, 3> &triangle = surface.triangles[t];
        const CGAL::Bbox_3 box = points[std::size_t(triangle[0])].bbox()
            + points[std::size_t(triangle[1])].bbox() + points[std::size_t(triangle[2])].bbox();
        float lo[3];
        float hi[3];
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = float(box.min(axis));
            if (double(lo[axis]) > box.min(axis))
                lo[axis] = std::nextafter(lo[axis], -std::numeric_limits<float>::infinity());
            hi[axis] = float(box.max(axis));
            if (double(hi[axis]) < box.max(axis))
                hi[axis] = std::nextafter(hi[axis], std::numeric_limits<float>::infinity());
        }
        boxes.emplace_back(lo, hi, int(t));
    }
    return boxes;
}

// The pairs of overlapping boxes through a grid of cubes about twice the size of a box: each box
// is entered in the cells it reaches, and a pair is met in the cell holding the lowest corner of
// the two boxes' common part, so in one cell only. The grid suits surfaces of triangles of about
// one size; where the cells would be too many, too full or reached too often, the search answers
// nothing and the segment tree's search takes over.
class FaceGrid
{
public:
    // keys holds three numbers per box: two boxes that have one number in common are known to
    // be apart and never met.
    FaceGrid(const std::vector<FaceBox> &boxes, const std::vector<std::array<int, 3>> &keys)
        : m_boxes(boxes)
        , m_keys(keys)
    { }

    // Calls meet(a, b) with the indices of each pair of overlapping boxes without a key in common
    // until it answers true; whether one did, or nothing when the grid does not suit the boxes.
    template<typename Meet>
    boost::optional<bool> search(Meet &&meet)
    {
        if (!layOut())
            return boost::none;
        std::size_t cell = 0;
        for (std::uint32_t z = 0; z < m_cells[2]; ++z) {
            for (std::uint32_t y = 0; y < m_cells[1]; ++y) {
                for (std::uint32_t x = 0; x < m_cells[0]; ++x, ++cell) {
                    const std::uint32_t begin = m_starts[cell];
                    const std::uint32_t end = m_starts[cell + 1];
                    for (std::uint32_t i = begin; i < end; ++i) {
                        const CellBox &a = m_entries[i];
                        // The cell's boxes go by their low x: the rest lie beyond a's box.
                        for (std::uint32_t j = i + 1; j < end && m_entries[j].lo[0] <= a.hi[0];
                             ++j) {
                            const CellBox &b = m_entries[j];
                            if (!overlap(a, b) || shareKey(a, b)
                                || cellCoordinate(std::max(a.lo[0], b.lo[0]), 0) != x
                                || cellCoordinate(std::max(a.lo[1], b.lo[1]), 1) != y
                                || cellCoordinate(std::max(a.lo[2], b.lo[2]), 2) != z)
                                continue;
                            if (meet(int(a.box), int(b.box)))
                                return true;
                        }
                    }
                }
            }
        }
        return false;
    }

private:
    // Cells per box at most, and box pairs per cell entry at most, before the tree is cheaper.
    static constexpr std::size_t EntriesPerBox = 8;
    static constexpr std::size_t PairsPerEntry = 64;

    bool layOut()
    {
        const std::size_t count = m_boxes.size();
        if (count < 64 || count > std::size_t(std::numeric_limits<std::uint32_t>::max() / 16))
            return false;
        double extent = 0;
        for (int axis = 0; axis < 3; ++axis) {
            m_low[axis] = std::numeric_limits<double>::infinity();
            double high = -std::numeric_limits<double>::infinity();
            for (const FaceBox &box : m_boxes) {
                m_low[axis] = std::min(m_low[axis], double(box.min_coord(axis)));
                high = std::max(high, double(box.max_coord(axis)));
            }
            m_span[axis] = high - m_low[axis];
        }
        for (const FaceBox &box : m_boxes) {
            double largest = 0;
            for (int axis = 0; axis < 3; ++axis)
                largest = std::max(largest, double(box.max_coord(axis)) - box.min_coord(axis));
            extent += largest;
        }
        m_cellSize = 2 * extent / double(count);
        m_cellsPerUnit = 1 / m_cellSize;
        if (!(m_cellSize > 0) || !std::isfinite(m_cellSize) || !std::isfinite(m_cellsPerUnit))
            return false;
        double cells = 1;
        for (int axis = 0; axis < 3; ++axis) {
            m_cells[axis] = std::size_t(m_span[axis] / m_cellSize) + 1;
            cells *= double(m_cells[axis]);
        }
        if (cells > double(EntriesPerBox * count))
            return false;

        // Counted per cell, then placed: the entries of a cell are contiguous.
        m_starts.assign(std::size_t(cells) + 1, 0);
        std::size_t entries = 0;
        for (const FaceBox &box : m_boxes) {
            std::array<std::size_t, 3> lo;
            std::array<std::size_t, 3> hi;
            range(box, lo, hi);
            const std::size_t reached
                = (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
            entries += reached;
            if (entries > EntriesPerBox * count)
                return false;
            forEachCell(lo, hi, [this](std::size_t cell) { ++m_starts[cell + 1]; });
        }
        std::size_t pairs = 0;
        for (std::size_t cell = 1; cell < m_starts.size(); ++cell) {
            const std::size_t inCell = m_starts[cell];
            pairs += inCell * inCell / 2;
            m_starts[cell] += m_starts[cell - 1];
        }
        if (pairs > PairsPerEntry * entries)
            return false;
        // Each entry is a copy of its box and keys, so that a cell's pairs are read from one
        // block. A pair's common part starts in the cell of the larger low corner coordinates
        // (the cell of a coordinate grows with it), where the pair is met.
        m_entries.resize(entries);
        std::vector<std::uint32_t> next(m_starts.begin(), m_starts.end() - 1);
        for (std::size_t index = 0; index < count; ++index) {
            const FaceBox &box = m_boxes[index];
            std::array<std::size_t, 3> lo;
            std::array<std::size_t, 3> hi;
            range(box, lo, hi);
            CellBox entry;
            for (int axis = 0; axis < 3; ++axis) {
                entry.lo[axis] = box.min_coord(axis);
                entry.hi[axis] = box.max_coord(axis);
                entry.keys[axis] = m_keys[index][std::size_t(axis)];
            }
            entry.box = std::uint32_t(index);
            forEachCell(lo, hi, [this, &next, &entry](std::size_t cell) {
                m_entries[next[cell]++] = entry;
            });
        }
        for (std::size_t cell = 0; cell + 1 < m_starts.size(); ++cell) {
            std::sort(m_entries.begin() + m_starts[cell], m_entries.begin() + m_starts[cell + 1],
                [](const CellBox &a, const CellBox &b) { return a.lo[0] < b.lo[0]; });
        }
        return true;
    }

    std::size_t cellCoordinate(double value, int axis) const
    {
        const double at = (value - m_low[axis]) * m_cellsPerUnit;
        return std::size_t(std::min(double(m_cells[axis] - 1), std::max(0.0, at)));
    }

    void range(
        const FaceBox &box, std::array<std::size_t, 3> &lo, std::array<std::size_t, 3> &hi) const
    {
        for (int axis = 0; axis < 3; ++axis) {
            lo[std::size_t(axis)] = cellCoordinate(box.min_coord(axis), axis);
            hi[std::size_t(axis)] = cellCoordinate(box.max_coord(axis), axis);
        }
    }

    template<typename Visit>
    void forEachCell(const std::array<std::size_t, 3> &lo, const std::array<std::size_t, 3> &hi,
        Visit &&visit) const
    {
        for (std::size_t z = lo[2]; z <= hi[2]; ++z) {
            for (std::size_t y = lo[1]; y <= hi[1]; ++y) {
                for (std::size_t x = lo[0]; x <= hi[0]; ++x)
                    visit(x + m_cells[0] * (y + m_cells[1] * z));
            }
        }
    }

    struct CellBox
    {
        float lo[3];
        float hi[3];
        int keys[3];
        std::uint32_t box;
    };

    static bool shareKey(const CellBox &a, const CellBox &b)
    {
        bool shared = false;
        for (int i = 0; i < 3; ++i)
            shared = shared | (a.keys[i] == b.keys[0]) | (a.keys[i] == b.keys[1])
                | (a.keys[i] == b.keys[2]);
        return shared;
    }

    static bool overlap(const CellBox &a, const CellBox &b)
    {
        for (int axis = 0; axis < 3; ++axis) {
            if (a.lo[axis] > b.hi[axis] || b.lo[axis] > a.hi[axis])
                return false;
        }
        return true;
    }

    const std::vector<FaceBox> &m_boxes;
    const std::vector<std::array<int, 3>> &m_keys;
    double m_low[3] = {0, 0, 0};
    double m_span[3] = {0, 0, 0};
    std::size_t m_cells[3] = {1, 1, 1};
    double m_cellSize = 0;
    double m_cellsPerUnit = 0;
    std::vector<std::uint32_t> m_starts;
    std::vector<CellBox> m_entries;
};

// Whether two triangles whose boxes overlap meet (trianglesMeet, over the plain points): the
// first pair that meets ends the search.
bool anyTrianglesMeet(const TriangleSurface &surface, const std::vector<Point> &points,
    const PlaneSides &sides, const std::vector<std::uint8_t> &plain)
{
    const std::vector<FaceBox> boxes = faceBoxes(surface, points);
    auto meet = [&sides, &plain](int a, int b) { return trianglesMeet(a, b, sides, plain); };
    // The keys of a triangle are its corners of plain fans, and numbers of no corner for the
    // others: triangles with a key in common share a corner of a plain fan and are apart.
    // (The grid takes no more than a few hundred million triangles, whose keys fit an int.)
    if (surface.triangles.size() < std::size_t(std::numeric_limits<int>::max() / 4)) {
        std::vector<std::array<int, 3>> keys(surface.triangles.size());
        for (std::size_t t = 0; t < keys.size(); ++t) {
            for (std::size_t c = 0; c < 3; ++c) {
                const int corner = surface.triangles[t][c];
                keys[t][c] = plain[std::size_t(corner)] ? corner : -1 - int(3 * t + c);
            }
        }
        if (const boost::optional<bool> found = FaceGrid(boxes, keys).search(meet))
            return *found;
    }

    std::vector<const FaceBox *> handles;
    handles.reserve(boxes.size());
    for (const FaceBox &box : boxes)
        handles.push_back(&box);
    // The search cannot be left early: it throws, and this catches.
    struct Found
    { };
    try {
        CGAL::box_self_intersection_d<CGAL::Sequential_tag>(handles.begin(), handles.end(),
            [&meet](const FaceBox *a, const FaceBox *b) {
                if (meet(a->info(), b->info()))
                    throw Found();
            },
            std::ptrdiff_t(100));
    } catch (const Found &) {
        return true;
    }
    return false;
}

// Whether the triangles of a closed manifold surface without degenerate triangles intersect one
// another (beyond the edges and corners they share): every pair of triangles whose boxes overlap
// is tested, but for those that share a point of a plain fan.
bool intersectsItself(const TriangleSurface &surface, const std::vector<Point> &points)
{
    const PlaneSides sides(surface, points);
    return anyTrianglesMeet(surface, points, sides, plainFanPoints(surface, points, sides));
}

} // namespace

std::vector<bool> plainFans(const TriangleSurface &surface)
{
    std::vector<Point> points;
    points.reserve(surface.points.size());
    for (const std::array<double, 3> &p : surface.points)
        points.emplace_back(p[0], p[1], p[2]);
    const PlaneSides sides(surface, points);
    const std::vector<std::uint8_t> plain = plainFanPoints(surface, points, sides);
    return std::vector<bool>(plain.begin(), plain.end());
}

bool trianglesCross(const TriangleSurface &surface)
{
    // Points at one position are one corner: parts that only touch there (a seam of copied
    // corners, the pieces of an earlier boolean) share it.
    std::vector<int> order(surface.points.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&surface](int a, int b) {
        return surface.points[std::size_t(a)] != surface.points[std::size_t(b)]
            ? surface.points[std::size_t(a)] < surface.points[std::size_t(b)]
            : a < b;
    });
    std::vector<int> same(surface.points.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        same[std::size_t(order[i])] = i > 0
                && surface.points[std::size_t(order[i])]
                    == surface.points[std::size_t(order[i - 1])]
            ? same[std::size_t(order[i - 1])]
            : order[i];
    }
    std::vector<Point> points;
    points.reserve(surface.points.size());
    for (const std::array<double, 3> &p : surface.points)
        points.emplace_back(p[0], p[1], p[2]);
    TriangleSurface kept;
    kept.triangles.reserve(surface.triangles.size());
    for (std::array<int, 3> triangle : surface.triangles) {
        bool valid = true;
        for (int &corner : triangle) {
            valid = valid && corner >= 0 && std::size_t(corner) < points.size();
            if (valid)
                corner = same[std::size_t(corner)];
        }
        if (valid
            && !CGAL::collinear(points[std::size_t(triangle[0])], points[std::size_t(triangle[1])],
                points[std::size_t(triangle[2])]))
            kept.triangles.push_back(triangle);
    }
    if (kept.triangles.size() < 2)
        return false;
    kept.points = surface.points;
    // No fan is taken as plain: the surface may be open, with fans that do not close.
    const PlaneSides sides(kept, points);
    return anyTrianglesMeet(kept, points, sides, std::vector<std::uint8_t>(points.size(), 0));
}

namespace {

// The number of connected pieces of the triangles, joined through their corners.
int shellCount(const TriangleSurface &surface)
{
    std::vector<int> parent(surface.points.size());
    for (std::size_t i = 0; i < parent.size(); ++i)
        parent[i] = int(i);
    auto root = [&parent](int i) {
        while (parent[std::size_t(i)] != i) {
            parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
            i = parent[std::size_t(i)];
        }
        return i;
    };
    int pieces = int(parent.size());
    std::vector<bool> used(parent.size(), false);
    for (const std::array<int, 3> &triangle : surface.triangles) {
        for (std::size_t corner = 0; corner < 3; ++corner) {
            used[std::size_t(triangle[corner])] = true;
            const int a = root(triangle[corner]);
            const int b = root(triangle[(corner + 1) % 3]);
            if (a != b) {
                parent[std::size_t(a)] = b;
                --pieces;
            }
        }
    }
    // Points of no triangle are no pieces.
    for (const bool isUsed : used)
        pieces -= isUsed ? 0 : 1;
    return pieces;
}

// Follows the faces that corefinement splits and copies, so that every face of a result knows
// the operand triangle it lies in. The visitor is copied by value into the algorithm: its copies
// share one tracker.
struct OriginTracker
{
    std::vector<std::pair<const SurfaceMesh *, OriginMap>> maps;
    int splitOrigin = -1;

    OriginMap &mapOf(const SurfaceMesh &mesh)
    {
        for (auto &entry : maps) {
            if (entry.first == &mesh)
                return entry.second;
        }
        // Every mesh the algorithm meets was registered before it ran; this is a safe default.
        maps.emplace_back(&mesh,
            const_cast<SurfaceMesh &>(mesh).add_property_map<FaceIndex, int>(OriginProperty, -1).first);
        return maps.back().second;
    }
};

struct OriginVisitor : PMP::Corefinement::Default_visitor<SurfaceMesh>
{
    std::shared_ptr<OriginTracker> tracker;

    void before_subface_creations(FaceIndex split, SurfaceMesh &mesh)
    {
        tracker->splitOrigin = tracker->mapOf(mesh)[split];
    }
    void after_subface_created(FaceIndex created, SurfaceMesh &mesh)
    {
        tracker->mapOf(mesh)[created] = tracker->splitOrigin;
    }
    void after_face_copy(
        FaceIndex source, const SurfaceMesh &from, FaceIndex copy, SurfaceMesh &to)
    {
        tracker->mapOf(to)[copy] = tracker->mapOf(from)[source];
    }
};

// The volume the faces enclose, summed about the reference point.
double enclosedVolume(const SurfaceMesh &mesh, const std::array<double, 3> &reference)
{
    double volume = 0;
    for (const FaceIndex face : mesh.faces()) {
        std::array<std::array<double, 3>, 3> corners;
        std::size_t count = 0;
        for (const VertexIndex vertex : CGAL::vertices_around_face(mesh.halfedge(face), mesh)) {
            if (count < 3) {
                const Point &p = mesh.point(vertex);
                corners[count] = {{p.x() - reference[0], p.y() - reference[1], p.z() - reference[2]}};
            }
            ++count;
        }
        if (count != 3)
            continue;
        const std::array<double, 3> &a = corners[0];
        const std::array<double, 3> &b = corners[1];
        const std::array<double, 3> &c = corners[2];
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2])
                      + a[2] * (b[0] * c[1] - b[1] * c[0]))
            / 6.0;
    }
    return volume;
}

// The surface's points as CGAL's.
void pointsOf(const TriangleSurface &surface, std::vector<Point> &points)
{
    points.clear();
    points.reserve(surface.points.size());
    for (const std::array<double, 3> &p : surface.points)
        points.emplace_back(p[0], p[1], p[2]);
}

// The result mesh as a triangle surface with the origin of each triangle.
void extract(SurfaceMesh &mesh, OriginMap origins, TriangleSurface &surface,
    std::vector<int> &faceOrigins)
{
    surface.points.clear();
    surface.triangles.clear();
    faceOrigins.clear();
    std::vector<int> compact(mesh.number_of_vertices() + mesh.number_of_removed_vertices(), -1);
    surface.points.reserve(mesh.number_of_vertices());
    for (const VertexIndex vertex : mesh.vertices()) {
        compact[std::size_t(vertex)] = int(surface.points.size());
        const Point &p = mesh.point(vertex);
        surface.points.push_back({{p.x(), p.y(), p.z()}});
    }
    surface.triangles.reserve(mesh.number_of_faces());
    faceOrigins.reserve(mesh.number_of_faces());
    for (const FaceIndex face : mesh.faces()) {
        std::array<int, 3> corners = {{-1, -1, -1}};
        std::size_t count = 0;
        for (const VertexIndex vertex : CGAL::vertices_around_face(mesh.halfedge(face), mesh)) {
            if (count < 3)
                corners[count] = compact[std::size_t(vertex)];
            ++count;
        }
        if (count != 3)
            continue;
        surface.triangles.push_back(corners);
        faceOrigins.push_back(origins[face]);
    }
}

} // namespace

struct ExactBoolean::Impl
{
    std::array<SurfaceMesh, 2> operands;
    // The surfaces the kept operands were built from (the caller's, null until kept), which a
    // second corefinement builds again. They are not copied: a copy would move where CGAL's own
    // allocations land, and the corefinement's order of work, and with it the order and the
    // splitting of the faces it gives, follows the addresses of its boxes.
    std::array<const TriangleSurface *, 2> surfaces = {{nullptr, nullptr}};
    std::array<bool, 2> kept = {{false, false}};
};

ExactBoolean::ExactBoolean()
    : d(new Impl)
{ }

ExactBoolean::~ExactBoolean() = default;

bool ExactBoolean::setOperand(int operand, const TriangleSurface &surface, std::string &reason)
{
    const std::size_t slot = operand == 0 ? 0 : 1;
    d->kept[slot] = false;
    d->surfaces[slot] = nullptr;
    SurfaceMesh &mesh = d->operands[slot];
    mesh.clear();
    reason.clear();
    if (surface.triangles.empty()) {
        reason = "has no faces";
        return false;
    }
    std::vector<EdgeUse> uses;
    reason = pairedEdgeUses(surface, uses);
    if (!reason.empty())
        return false;

    // A closed mesh whose edges have two triangles each, wound alike: what is left to refuse is a
    // vertex whose triangles form more than one fan (two cones tip to tip). Each fan is a cycle of
    // halfedges around the vertex; the one the mesh walks must hold every triangle of the vertex.
    std::vector<Point> points;
    pointsOf(surface, points);
    buildClosedMesh(surface, points, uses, mesh);
    std::vector<int> fanSizes(surface.points.size(), 0);
    for (const std::array<int, 3> &triangle : surface.triangles) {
        for (const int corner : triangle)
            ++fanSizes[std::size_t(corner)];
    }
    for (const VertexIndex vertex : mesh.vertices()) {
        // A point of no triangle has no fan.
        const int fan = fanSizes[std::size_t(vertex)];
        if (fan > 0
            && int(CGAL::halfedges_around_target(mesh.halfedge(vertex), mesh).size()) != fan) {
            reason = "has a vertex where separate parts of the surface meet";
            mesh.clear();
            return false;
        }
    }
    for (const FaceIndex face : mesh.faces()) {
        if (PMP::is_degenerate_triangle_face(face, mesh)) {
            reason = "has a triangle without area";
            mesh.clear();
            return false;
        }
    }
    if (intersectsItself(surface, points)) {
        reason = "intersects itself";
        mesh.clear();
        return false;
    }
    // A surface whose outermost shell faces inward bounds the space around it, which no boolean
    // of solids means. One shell bounds a solid when it faces out; several must also nest with
    // alternating orientations, which is the longer test.
    if ((shellCount(surface) > 1 && !PMP::does_bound_a_volume(mesh))
        || !PMP::is_outward_oriented(mesh)) {
        reason = "does not bound a solid (a shell faces inward)";
        mesh.clear();
        return false;
    }
    // The faces come in the order of the triangles, so face i is triangle i.
    OriginMap origins = mesh.add_property_map<FaceIndex, int>(OriginProperty, -1).first;
    const int offset = slot == 0 || !d->surfaces[0] ? 0 : int(d->surfaces[0]->triangles.size());
    int index = 0;
    for (const FaceIndex face : mesh.faces())
        origins[face] = offset + index++;
    d->surfaces[slot] = &surface;
    d->kept[slot] = true;
    return true;
}

bool ExactBoolean::compute(int operation, const std::array<double, 3> &reference,
    ExactBooleanResult &result, std::string &reason)
{
    reason.clear();
    if (!d->kept[0] || !d->kept[1]) {
        reason = "the operands are not both solids";
        return false;
    }
    d->kept = {{false, false}};
    const std::array<const TriangleSurface *, 2> surfaces = d->surfaces;
    d->surfaces = {{nullptr, nullptr}};
    // The second operand's origins follow the first's triangles.
    OriginMap secondOrigins = d->operands[1].property_map<FaceIndex, int>(OriginProperty).first;
    int index = 0;
    for (const FaceIndex face : d->operands[1].faces())
        secondOrigins[face] = int(surfaces[0]->triangles.size()) + index++;

    const std::size_t asked = std::size_t(std::max(0, std::min(2, operation)));
    // The intersection's volume is checked against the union's (u + i = a + b), the others'
    // against the intersection's. In place, the union keeps the first operand's part outside the
    // second and adds the second's part outside the first as it is, which costs less than the
    // difference's turned copy of the second's part inside.
    const std::size_t partner = asked == ExactBooleanResult::Intersection
        ? std::size_t(ExactBooleanResult::Union)
        : std::size_t(ExactBooleanResult::Intersection);
    // The results go into the operands themselves, where corefinement moves patches instead of
    // copying them: the intersection into the second, the union or the difference into the first.
    SurfaceMesh &askedMesh
        = d->operands[asked == ExactBooleanResult::Intersection ? 1 : 0];
    SurfaceMesh &partnerMesh
        = d->operands[asked == ExactBooleanResult::Intersection ? 0 : 1];
    auto tracker = std::make_shared<OriginTracker>();
    for (SurfaceMesh &mesh : d->operands) {
        tracker->maps.emplace_back(
            &mesh, mesh.property_map<FaceIndex, int>(OriginProperty).first);
    }
    OriginVisitor visitor;
    visitor.tracker = tracker;

    std::array<bool, 4> manifold = {{false, false, false, false}};
    try {
        std::array<boost::optional<SurfaceMesh *>, 4> wanted
            = {{boost::none, boost::none, boost::none, boost::none}};
        wanted[asked] = &askedMesh;
        wanted[partner] = &partnerMesh;
        manifold = PMP::corefine_and_compute_boolean_operations(d->operands[0], d->operands[1],
            wanted, CGAL::parameters::visitor(visitor), CGAL::parameters::default_values());
    } catch (const std::exception &error) {
        reason = std::string("the corefinement failed (") + error.what() + ")";
        return false;
    } catch (...) {
        reason = "the corefinement failed";
        return false;
    }
    result = ExactBooleanResult();
    for (const std::size_t computed : {asked, partner}) {
        // A result that is not manifold leaves its mesh corefined only, which is no result.
        const SurfaceMesh &mesh = computed == asked ? askedMesh : partnerMesh;
        result.computed[computed] = true;
        result.manifold[computed] = manifold[computed];
        result.empty[computed] = manifold[computed] && mesh.number_of_faces() == 0;
        result.volumes[computed] = manifold[computed]
            ? enclosedVolume(mesh, reference)
            : std::numeric_limits<double>::quiet_NaN();
    }
    if (manifold[asked])
        extract(askedMesh, tracker->mapOf(askedMesh), result.surface, result.origins);

    // A result whose partner is not manifold (the solids meet in an edge that it would pinch)
    // could not be checked: the third operation is computed for it, by a second corefinement of
    // the operands built again, the difference beside a union or an intersection (u = d + b,
    // d + i = a) and the union beside a difference. Solids that only touch, with an empty
    // intersection, are left to the caller, who knows their union.
    const std::size_t third = asked == ExactBooleanResult::Difference
        ? std::size_t(ExactBooleanResult::Union)
        : std::size_t(ExactBooleanResult::Difference);
    const bool touching = asked == ExactBooleanResult::Intersection && result.empty[asked];
    if (manifold[asked] && !manifold[partner] && !touching) {
        std::array<SurfaceMesh, 2> again;
        for (std::size_t slot = 0; slot < 2; ++slot) {
            std::vector<EdgeUse> uses;
            std::vector<Point> points;
            pairedEdgeUses(*surfaces[slot], uses);
            pointsOf(*surfaces[slot], points);
            buildClosedMesh(*surfaces[slot], points, uses, again[slot]);
        }
        try {
            std::array<boost::optional<SurfaceMesh *>, 4> wanted
                = {{boost::none, boost::none, boost::none, boost::none}};
            wanted[third] = &again[0];
            const bool thirdManifold
                = PMP::corefine_and_compute_boolean_operations(again[0], again[1], wanted)[third];
            result.computed[third] = true;
            result.manifold[third] = thirdManifold;
            result.empty[third] = thirdManifold && again[0].number_of_faces() == 0;
            result.volumes[third] = thirdManifold ? enclosedVolume(again[0], reference)
                                                  : std::numeric_limits<double>::quiet_NaN();
        } catch (...) {
            // Left uncomputed: the result is then not checked, which the caller refuses.
        }
    }
    return true;
}

} // namespace Remesh
} // namespace Facetry
