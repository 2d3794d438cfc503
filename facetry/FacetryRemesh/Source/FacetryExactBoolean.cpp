// The library's one source that includes CGAL. Its headers are slow to compile and stay out of
// every precompiled header and every other file: what else of CGAL the library may need belongs
// here too, behind a header without CGAL types.

#include "FacetryExactBoolean.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/shape_predicates.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/box_intersection_d.h>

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

std::string surfaceEdgeFault(const TriangleSurface &surface)
{
    const std::uint64_t pointCount = surface.points.size();
    std::vector<std::uint64_t> directed;
    std::vector<std::uint64_t> undirected;
    directed.reserve(3 * surface.triangles.size());
    undirected.reserve(3 * surface.triangles.size());
    for (const std::array<int, 3> &triangle : surface.triangles) {
        for (int corner = 0; corner < 3; ++corner) {
            const int from = triangle[std::size_t(corner)];
            const int to = triangle[std::size_t((corner + 1) % 3)];
            if (from < 0 || to < 0 || std::uint64_t(from) >= pointCount
                || std::uint64_t(to) >= pointCount)
                return "has a corner index beyond its points";
            if (from == to)
                return "has a triangle with a repeated corner";
            directed.push_back(std::uint64_t(from) * pointCount + std::uint64_t(to));
            undirected.push_back(std::uint64_t(std::min(from, to)) * pointCount
                + std::uint64_t(std::max(from, to)));
        }
    }
    std::sort(undirected.begin(), undirected.end());
    bool open = false;
    for (std::size_t run = 0; run < undirected.size();) {
        std::size_t end = run + 1;
        while (end < undirected.size() && undirected[end] == undirected[run])
            ++end;
        if (end - run > 2)
            return "has an edge shared by more than two triangles";
        if (end - run == 1)
            open = true;
        run = end;
    }
    if (open)
        return "has open edges";
    std::sort(directed.begin(), directed.end());
    if (std::adjacent_find(directed.begin(), directed.end()) != directed.end())
        return "has neighbouring triangles wound against each other";
    return std::string();
}

namespace {

// Boxes in float, rounded outward from the corners' doubles: half the memory of double boxes to
// sort and scan, and a box still holds its triangle.
using FaceBox = CGAL::Box_intersection_d::Box_with_info_d<float, 3, int,
    CGAL::Box_intersection_d::ID_EXPLICIT>;

// Whether two triangles of a closed manifold surface, whose boxes overlap, meet anywhere but in
// what they share. Triangles that share an edge meet beyond it only when they fold onto each
// other (the far corners coplanar and on one side of the edge). Triangles that share a corner s
// meet beyond it only when the far edge of one reaches the plane of the other: while both far
// corners of the second lie strictly on one side of the first's plane, the second meets that plane
// in s alone. Exact predicates decide every test.
bool trianglesMeet(const std::array<int, 3> &first, const std::array<int, 3> &second,
    const std::vector<Point> &points)
{
    int shared = 0;
    int firstShared = -1;
    int secondShared = -1;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (first[std::size_t(i)] == second[std::size_t(j)]) {
                ++shared;
                firstShared = i;
                secondShared = j;
            }
        }
    }
    auto at = [&points](int vertex) -> const Point & { return points[std::size_t(vertex)]; };
    if (shared == 3)
        return true;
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
        int u = -1;
        int v = -1;
        for (const int corner : first) {
            if (corner != p)
                (u < 0 ? u : v) = corner;
        }
        return CGAL::coplanar(at(u), at(v), at(p), at(q))
            && CGAL::coplanar_orientation(at(u), at(v), at(p), at(q)) == CGAL::POSITIVE;
    }
    if (shared == 1) {
        const int s = first[std::size_t(firstShared)];
        const int a1 = first[std::size_t((firstShared + 1) % 3)];
        const int a2 = first[std::size_t((firstShared + 2) % 3)];
        const int b1 = second[std::size_t((secondShared + 1) % 3)];
        const int b2 = second[std::size_t((secondShared + 2) % 3)];
        const CGAL::Orientation o1 = CGAL::orientation(at(s), at(a1), at(a2), at(b1));
        if (o1 != CGAL::COPLANAR && o1 == CGAL::orientation(at(s), at(a1), at(a2), at(b2)))
            return false;
        const Kernel::Triangle_3 t1(at(s), at(a1), at(a2));
        const Kernel::Triangle_3 t2(at(s), at(b1), at(b2));
        return CGAL::do_intersect(t1, Kernel::Segment_3(at(b1), at(b2)))
            || CGAL::do_intersect(t2, Kernel::Segment_3(at(a1), at(a2)));
    }
    return CGAL::do_intersect(Kernel::Triangle_3(at(first[0]), at(first[1]), at(first[2])),
        Kernel::Triangle_3(at(second[0]), at(second[1]), at(second[2])));
}

// Whether the triangles of a closed manifold surface without degenerate triangles intersect one
// another (beyond the edges and corners they share): every pair of triangles whose boxes overlap
// is tested, and the first pair that meets ends the search.
bool intersectsItself(const TriangleSurface &surface, const std::vector<Point> &points)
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
            lo[axis] = std::nextafter(float(box.min(axis)), -std::numeric_limits<float>::infinity());
            hi[axis] = std::nextafter(float(box.max(axis)), std::numeric_limits<float>::infinity());
        }
        boxes.emplace_back(lo, hi, int(t));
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
            [&](const FaceBox *a, const FaceBox *b) {
                if (trianglesMeet(surface.triangles[std::size_t(a->info())],
                        surface.triangles[std::size_t(b->info())], points))
                    throw Found();
            },
            std::ptrdiff_t(100));
    } catch (const Found &) {
        return true;
    }
    return false;
}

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
    std::array<bool, 2> kept = {{false, false}};
    std::array<std::size_t, 2> triangleCounts = {{0, 0}};
};

ExactBoolean::ExactBoolean()
    : d(new Impl)
{ }

ExactBoolean::~ExactBoolean() = default;

bool ExactBoolean::setOperand(int operand, const TriangleSurface &surface, std::string &reason)
{
    const std::size_t slot = operand == 0 ? 0 : 1;
    d->kept[slot] = false;
    SurfaceMesh &mesh = d->operands[slot];
    mesh.clear();
    reason.clear();
    if (surface.triangles.empty()) {
        reason = "has no faces";
        return false;
    }
    // The corners first (the mesh takes no triangle through a vertex twice); how the edges are
    // shared the mesh tells as it takes the triangles, and the edge count explains a refusal.
    for (const std::array<int, 3> &triangle : surface.triangles) {
        for (const int corner : triangle) {
            if (corner < 0 || std::size_t(corner) >= surface.points.size()) {
                reason = "has a corner index beyond its points";
                return false;
            }
        }
        if (triangle[0] == triangle[1] || triangle[1] == triangle[2] || triangle[0] == triangle[2]) {
            reason = "has a triangle with a repeated corner";
            return false;
        }
    }

    // A closed mesh whose edges have two triangles each, wound alike: what is left to refuse is a
    // vertex whose triangles form more than one fan (two cones tip to tip). Each fan is a cycle of
    // halfedges around the vertex; the one the mesh walks must hold every triangle of the vertex.
    std::vector<Point> points;
    points.reserve(surface.points.size());
    for (const std::array<double, 3> &p : surface.points)
        points.emplace_back(p[0], p[1], p[2]);
    std::vector<VertexIndex> vertices;
    vertices.reserve(surface.points.size());
    mesh.reserve(SurfaceMesh::size_type(surface.points.size()),
        SurfaceMesh::size_type(3 * surface.triangles.size() / 2),
        SurfaceMesh::size_type(surface.triangles.size()));
    for (const Point &p : points)
        vertices.push_back(mesh.add_vertex(p));
    std::vector<int> fanSizes(surface.points.size(), 0);
    for (const std::array<int, 3> &triangle : surface.triangles) {
        const FaceIndex face = mesh.add_face(vertices[std::size_t(triangle[0])],
            vertices[std::size_t(triangle[1])], vertices[std::size_t(triangle[2])]);
        if (face == SurfaceMesh::null_face()) {
            reason = surfaceEdgeFault(surface);
            if (reason.empty())
                reason = "has a vertex where separate parts of the surface meet";
            mesh.clear();
            return false;
        }
        for (const int corner : triangle)
            ++fanSizes[std::size_t(corner)];
    }
    if (!CGAL::is_closed(mesh)) {
        reason = "has open edges";
        mesh.clear();
        return false;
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
    const int offset = slot == 0 ? 0 : int(d->triangleCounts[0]);
    int index = 0;
    for (const FaceIndex face : mesh.faces())
        origins[face] = offset + index++;
    d->triangleCounts[slot] = surface.triangles.size();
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
    // The second operand's origins follow the first's triangles.
    OriginMap secondOrigins = d->operands[1].property_map<FaceIndex, int>(OriginProperty).first;
    int index = 0;
    for (const FaceIndex face : d->operands[1].faces())
        secondOrigins[face] = int(d->triangleCounts[0]) + index++;

    const std::size_t asked = std::size_t(std::max(0, std::min(2, operation)));
    // The intersection's volume is checked against the difference's (d + i = a), the others'
    // against the intersection's.
    const std::size_t partner = asked == ExactBooleanResult::Intersection
        ? std::size_t(ExactBooleanResult::Difference)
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
    return true;
}

} // namespace Remesh
} // namespace Facetry
