// The library's one source that includes CGAL. Its headers are slow to compile and stay out of
// every precompiled header and every other file: what else of CGAL the library may need belongs
// here too, behind a header without CGAL types.

#include "FacetryExactBoolean.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Polygon_mesh_processing/shape_predicates.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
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
    reason = surfaceEdgeFault(surface);
    if (!reason.empty())
        return false;

    std::vector<Point> points;
    points.reserve(surface.points.size());
    for (const std::array<double, 3> &p : surface.points)
        points.emplace_back(p[0], p[1], p[2]);
    // Edges of two triangles each, wound alike: what is left to refuse is a vertex whose
    // triangles form more than one fan (two cones tip to tip).
    if (!PMP::is_polygon_soup_a_polygon_mesh(surface.triangles)) {
        reason = "has a vertex where separate parts of the surface meet";
        return false;
    }
    PMP::polygon_soup_to_polygon_mesh(points, surface.triangles, mesh);
    if (mesh.number_of_faces() != surface.triangles.size()) {
        reason = "could not be built as a surface";
        mesh.clear();
        return false;
    }
    for (const FaceIndex face : mesh.faces()) {
        if (PMP::is_degenerate_triangle_face(face, mesh)) {
            reason = "has a triangle without area";
            mesh.clear();
            return false;
        }
    }
    if (PMP::does_self_intersect(mesh)) {
        reason = "intersects itself";
        mesh.clear();
        return false;
    }
    // A surface whose outermost shell faces inward bounds the space around it, which no boolean
    // of solids means.
    if (!PMP::does_bound_a_volume(mesh) || !PMP::is_outward_oriented(mesh)) {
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

bool ExactBoolean::compute(ExactBooleanResults &results, std::string &reason)
{
    reason.clear();
    if (!d->kept[0] || !d->kept[1]) {
        reason = "the operands are not both solids";
        return false;
    }
    d->kept = {{false, false}};
    // The second operand's origins were numbered before the first's count may have changed.
    if (d->triangleCounts[0] > 0) {
        OriginMap second = d->operands[1].property_map<FaceIndex, int>(OriginProperty).first;
        int index = 0;
        for (const FaceIndex face : d->operands[1].faces())
            second[face] = int(d->triangleCounts[0]) + index++;
    }

    std::array<SurfaceMesh, 3> outputs;
    auto tracker = std::make_shared<OriginTracker>();
    for (SurfaceMesh &mesh : d->operands) {
        tracker->maps.emplace_back(
            &mesh, mesh.property_map<FaceIndex, int>(OriginProperty).first);
    }
    for (SurfaceMesh &mesh : outputs) {
        tracker->maps.emplace_back(
            &mesh, mesh.add_property_map<FaceIndex, int>(OriginProperty, -1).first);
    }
    OriginVisitor visitor;
    visitor.tracker = tracker;

    std::array<bool, 4> manifold = {{false, false, false, false}};
    try {
        const std::array<boost::optional<SurfaceMesh *>, 4> wanted
            = {{&outputs[0], &outputs[1], &outputs[2], boost::none}};
        manifold = PMP::corefine_and_compute_boolean_operations(d->operands[0], d->operands[1],
            wanted, CGAL::parameters::visitor(visitor), CGAL::parameters::default_values());
    } catch (const std::exception &error) {
        reason = std::string("the corefinement failed (") + error.what() + ")";
        return false;
    } catch (...) {
        reason = "the corefinement failed";
        return false;
    }
    for (std::size_t operation = 0; operation < 3; ++operation) {
        results.manifold[operation] = manifold[operation];
        if (!manifold[operation]) {
            results.surfaces[operation] = TriangleSurface();
            results.origins[operation].clear();
            continue;
        }
        extract(outputs[operation], tracker->mapOf(outputs[operation]),
            results.surfaces[operation], results.origins[operation]);
    }
    return true;
}

} // namespace Remesh
} // namespace Facetry
