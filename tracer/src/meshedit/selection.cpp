/*
 * Keeps a selection of mesh vertices, edges and faces and changes it by ray clicks, by a polygon
 * drawn over the view, by index lists, and by growing, shrinking, flooding, inverting and loop
 * following. A change edits an element list and then calls fill_vertices_selected, which derives
 * the dependent list for the current mode: 1 holds vertices, 2 edges, 3 faces. The mode therefore
 * has to be set before a change is made. MeshSelector reads the topology through the mesh kernel
 * and writes its results into the shared Selection. Besides the lists, the Selection maps vertex
 * indices to positions, which are taken as vertices get selected and can be renewed after the mesh
 * has moved.
 */
#include "selection.h"

#include "tracerecords.h"
#include "trianglemesh.h"

#include "FacetryMeshImpl.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

namespace LTTracer {

namespace {

// Small float vector for the selection geometry (single precision throughout).
struct V3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    V3() = default;
    V3(float ax, float ay, float az)
        : x(ax)
        , y(ay)
        , z(az)
    { }
    // Lets the polygon test address a coordinate by axis number; an index other than 0 or 1 yields
    // z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    V3 operator+(const V3 &o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3 &o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(float a) const { return {x * a, y * a, z * a}; }
    V3 operator-() const { return {-x, -y, -z}; }
};

float dot(const V3 &a, const V3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

V3 cross(const V3 &a, const V3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Component-wise product. The hit pickers use it to stretch points by a scale per axis before they
// measure distances.
V3 mul(const V3 &a, const V3 &b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

V3 fromPoint(const VAZevir::Point &p)
{
    return {p.x(), p.y(), p.z()};
}

V3 fromVector(const VAZevir::Vector &v)
{
    return {v.x(), v.y(), v.z()};
}

V3 fromOm(const OpenMesh::Vec3f &v)
{
    return {v[0], v[1], v[2]};
}

// Marks the end of a corner list when all three coordinates hold it. The value is exactly
// representable as a float, so the equality test below needs no tolerance.
const float kTerminator = 1000000.0f;

bool isTerminator(const VAZevir::Point &p)
{
    return p.x() == kTerminator && p.y() == kTerminator && p.z() == kTerminator;
}

// The plane and principal axes of an area polygon and the tests against it.
struct AreaPolygon
{
    // Corners in drawing order; the side after the last corner runs back to the first.
    std::vector<V3> p;
    V3 eye;
    // Direction from the eye to the view point, not normalised. It is the projection direction
    // when parallel is set, and the facing test of faces uses it in both projections.
    V3 view;
    // Unit length from findPlaneNormal, then turned towards the eye. It has a meaning only while
    // valid is true.
    V3 normal;
    // Axis numbers (0 x, 1 y, 2 z) of the longest and the second longest extent of the corners.
    // isInside works in these two coordinates and ignores the third.
    int major = 0;
    int middle = 1;
    bool parallel = false;
    // False when the corners span no plane. project must not be called then, because it reads p[0]
    // and divides by a product with the normal.
    bool valid = false;

    // Moves a point along the line of sight onto the polygon's plane. The normal stands above and
    // below the fraction, so its sign and length cancel. With the eye at (0, 0, 10), the plane z =
    // 5 and the point (4, 0, 2), the factor is -5 / -8 = 0.625 and the result is (2.5, 0, 5).
    V3 project(const V3 &point) const
    {
        if (parallel)
            return point + view * (dot(p[0] - point, normal) / dot(view, normal));
        return eye + (point - eye) * (dot(p[0] - eye, normal) / dot(point - eye, normal));
    }

    // Counts the sides met at q's major coordinate, split by whether they pass above q or not in
    // the middle coordinate; inside means both counts are odd. For the rectangle (0,0), (2,0),
    // (2,1), (0,1) and q = (1, 0.5), the bottom side gives left = 1 and the top side right = 1, so
    // q is inside. For q = (1, 3) both sides count as left, 2 is even, and q is outside.
    bool isInside(const V3 &q) const
    {
        const int n = int(p.size());
        int left = 0;
        int right = 0;
        for (int i = 0; i < n; ++i) {
            const V3 a = p[i];
            const V3 dir = p[(i + 1) % n] - a;
            // The side as a ray against the plane through q perpendicular to the major axis.
            const float den = dir[major];
            if (den == 0.0f)
                continue; // parallel: parameter 1000000, never within [0, 1)
            const float t = (q[major] - a[major]) / den;
            // The range is half open so that a corner shared by two sides running on in the same
            // direction is counted once, at the start of the second side, and not twice.
            if (t >= 0.0f && t < 1.0f) {
                const V3 x = a + dir * t;
                if (x[middle] > q[middle])
                    ++right;
                else
                    ++left;
            }
        }
        return (left % 2 == 1) && (right % 2 == 1);
    }

    // True when the segment a-b properly cuts a side of the polygon. Both ends must already lie in
    // the polygon's plane, so callers project them first. A segment lying wholly inside cuts no
    // side and gives false.
    bool crosses(const V3 &a, const V3 &b) const
    {
        const int n = int(p.size());
        const V3 s = b - a;
        for (int i = 0; i < n; ++i) {
            const V3 &pi = p[i];
            const V3 &pj = p[(i + 1) % n];
            // The cross products point opposite ways when pi and pj lie on different sides of the
            // line a-b; the second test asks the same of a and b against the side. Both are
            // needed, since lines can cross outside the segments. The strict comparison means that
            // mere touching, where a product is 0, does not count.
            if (dot(cross(s, pi - a), cross(s, pj - a)) < 0.0f) {
                const V3 k = pj - pi;
                if (dot(cross(k, a - pi), cross(k, b - pi)) < 0.0f)
                    return true;
            }
        }
        return false;
    }
};

// Finds the plane normal from the first non-collinear triple of corners; false when the corners
// span no plane (fewer than three distinct points, or all on one line).
bool findPlaneNormal(const std::vector<V3> &p, V3 &normal)
{
    const int n = int(p.size());
    if (n < 3)
        return false;
    // The first corner distinct from p[0], then the first corner off the line through both.
    int second = -1;
    for (int i = 1; i < n && second < 0; ++i) {
        const V3 d = p[i] - p[0];
        // Compares squared lengths, so corners closer than about 1e-6 to p[0] count as the same
        // point.
        if (dot(d, d) > 1e-12f)
            second = i;
    }
    if (second < 0)
        return false;
    const V3 u = p[second] - p[0];
    for (int i = second + 1; i < n; ++i) {
        const V3 m = cross(u, p[i] - p[0]);
        // The length of m is twice the area of the triangle p[0], p[second], p[i]; a squared
        // length up to 1e-8 is treated as collinear. On failure normal is left as the caller
        // passed it.
        if (dot(m, m) > 1e-8f) {
            normal = m * (1.0f / std::sqrt(dot(m, m)));
            return true;
        }
    }
    return false;
}

} // namespace

// Empties the lists and the stored positions but leaves the mode alone, so a following click still
// works on the same kind of element.
void Selection::clear()
{
    faces.clear();
    edges.clear();
    vertices.clear();
    positions.clear();
}

// Looks at the element lists alone; stored positions do not make a selection non-empty.
bool Selection::isEmpty() const
{
    return faces.isEmpty() && edges.isEmpty() && vertices.isEmpty();
}

void Selection::renewPositions(const Facetry::Mesh &mesh)
{
    const int count = mesh.vertexCount();
    // Straight from the kernel's point array: this runs after every mesh edit, over every stored
    // position.
    const Facetry::MeshKernel::Point *points = mesh.getMeshData().data().points();
    for (auto &entry : positions) {
        // An entry whose index is outside the current vertex range keeps its old position, since
        // there is no point to read for it.
        if (entry.first >= 0 && entry.first < count)
            entry.second = Facetry::cvt(points[entry.first]);
    }
}

// Stores the current mesh position of the list entries from index from onwards. Callers that
// merely appended to a list pass its former size, so that the earlier entries are not read again.
void Selection::storePositions(const Facetry::Mesh &mesh, const QList<int> &vertices, int from)
{
    std::vector<VertexPositions::value_type> entries;
    // The difference is negative when from lies beyond the end; without the clamp it would turn
    // into a huge unsigned size, while the loop below simply does nothing.
    entries.reserve(std::size_t(std::max(0, vertices.size() - from)));
    for (int i = from; i < vertices.size(); ++i)
        entries.emplace_back(vertices[i], mesh.vertex(vertices[i]));
    positions.assign(std::move(entries));
}

// Takes out the first matching entry; further duplicates stay. The result tells whether the list
// changed, which the callers add up into their own return value.
bool remove_if_exists(QList<int> &list, int value)
{
    const int at = list.indexOf(value);
    if (at < 0)
        return false;
    list.removeAt(at);
    return true;
}

bool add_unique(QList<int> &list, int value)
{
    if (list.contains(value))
        return false;
    list.append(value);
    return true;
}

// Filters out negative indices, the form in which the pickers report that nothing was found.
bool add_unique_valid(QList<int> &list, int value)
{
    if (value < 0)
        return false;
    return add_unique(list, value);
}

// Toggles the value and returns true when it is in the list afterwards. switchSelection relies on
// this result to decide between storing and erasing the vertex position.
bool switch_presence(QList<int> &list, int value)
{
    if (remove_if_exists(list, value))
        return false;
    list.append(value);
    return true;
}

namespace {

// The area selection's change of one list: with subtract, the first entry of every flagged index
// is taken out (as remove_if_exists per index); otherwise every flagged index not listed yet is
// appended, in index order (as add_unique per index). One pass over the list and the flags: a
// search of the list per index made a large area quadratic.
void applyAreaFlags(QList<int> &list, const std::vector<char> &flags, bool subtract)
{
    const std::size_t count = flags.size();
    // When subtracting, seen marks indices already taken out, so a later duplicate survives: the
    // list 4, 7, 4 with 4 flagged becomes 7, 4. When adding, it marks indices already listed: 5, 2
    // with 2, 3 and 6 flagged becomes 5, 2, 3, 6. Entries outside the flag range are kept in both
    // cases.
    std::vector<char> seen(count, 0);
    if (subtract) {
        QList<int> kept;
        kept.reserve(list.size());
        for (const int index : qAsConst(list)) {
            if (index >= 0 && std::size_t(index) < count && flags[std::size_t(index)]
                && !seen[std::size_t(index)]) {
                seen[std::size_t(index)] = 1;
                continue;
            }
            kept.append(index);
        }
        list = kept;
        return;
    }
    for (const int index : qAsConst(list)) {
        if (index >= 0 && std::size_t(index) < count)
            seen[std::size_t(index)] = 1;
    }
    for (std::size_t index = 0; index < count; ++index) {
        if (flags[index] && !seen[index])
            list.append(int(index));
    }
}

} // namespace

// Inside the initialisers shape names the parameter, so the mesh is read from the argument
// whatever the order in which the members are declared. The argument is dereferenced here and must
// not be null.
MeshSelector::MeshSelector(TriangleMesh *shape, Selection *selection)
    : shape(shape)
    , mesh(shape->mesh())
    , selection(selection)
{ }

MeshSelector::~MeshSelector() = default;

namespace {

Facetry::MeshKernel &kernelOf(const Facetry::SharedPointer<Facetry::Mesh> &mesh)
{
    return mesh->getMeshData().data();
}

} // namespace

void MeshSelector::unselect()
{
    selection->clear();
}

// ---- Pickers ----

Facetry::VertexHandle MeshSelector::findClosestVertex(const VAZevir::Ray &ray,
    const VAZevir::Point & /*viewPoint*/, float maxDist, bool backside) const
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    const V3 o = fromPoint(ray.origin);
    const V3 d = fromVector(ray.direction);
    // The direction need not be of unit length, because the projection below divides by this
    // squared length. A zero direction turns every distance into NaN, which fails the comparisons,
    // and the result is the invalid handle -1.
    const float dd = dot(d, d);
    float best = 1000000.0f;
    int result = -1;
    for (int v = 0; v < int(k.n_vertices()); ++v) {
        const OpenMesh::VertexHandle vh(v);
        // Without backside, a vertex whose normal points along the ray is taken as facing away and
        // skipped; a normal exactly at right angles to the ray still counts.
        if (k.status(vh).deleted() || (!backside && dot(fromOm(k.normal(vh)), d) > 0.0f))
            continue;
        const V3 p = fromOm(k.point(vh));
        // q is the foot of the perpendicular from the vertex to the ray's line, and s the squared
        // distance between the two. The strict comparison lets the lowest index win a tie.
        const float t = dot(d, p - o) / dd;
        const V3 q = o + d * t;
        const float s = dot(q - p, q - p);
        if (s < best && s < maxDist) {
            best = s;
            result = v;
        }
    }
    return Facetry::VertexHandle(result);
}

// Measures the distance between the ray's line and each edge's line, then accepts the edge only if
// the nearest point lies between its ends. An edge seen just past its end is therefore not picked,
// however near that end is.
Facetry::EdgeHandle MeshSelector::findClosestEdge(const VAZevir::Ray &ray,
    const VAZevir::Point & /*viewPoint*/, float maxDist, bool backside) const
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    const V3 o = fromPoint(ray.origin);
    const V3 d = fromVector(ray.direction);
    float best = 1000000.0f;
    int result = -1;
    for (int e = 0; e < int(k.n_edges()); ++e) {
        if (k.status(OpenMesh::EdgeHandle(e)).deleted())
            continue;
        const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::EdgeHandle(e), 0);
        const OpenMesh::VertexHandle va = k.to_vertex_handle(h);
        const OpenMesh::VertexHandle vb = k.from_vertex_handle(h);
        // An edge is dropped as facing away only when both of its ends do, so edges on the
        // silhouette remain pickable.
        if (!backside && dot(fromOm(k.normal(va)), d) > 0.0f && dot(fromOm(k.normal(vb)), d) > 0.0f)
            continue;
        const V3 a = fromOm(k.point(va));
        const V3 b = fromOm(k.point(vb));
        const V3 u = b - a;
        const V3 w = a - o;
        // c is perpendicular to both lines, so the part of w along c is their distance. For the
        // ray from the origin along z and an edge from (-1, 1, 5) to (3, 1, 5), c is (0, 4, 0),
        // and the distance is 4 / 4 = 1.
        const V3 c = cross(d, u);
        const float cl = std::sqrt(dot(c, c));
        float dist;
        // For nearly parallel lines c is too short to divide by, so the distance of the end a from
        // the ray's line is used instead.
        if (cl < 0.0001f) {
            const V3 wd = cross(w, d);
            dist = std::sqrt(dot(wd, wd) / dot(d, d));
        } else {
            dist = std::fabs(dot(w, c)) / cl;
        }
        if (dist < best && dist < maxDist) {
            const float ud = dot(u, d);
            // This equals the squared length of d x u and is zero for exactly parallel lines,
            // which have no single nearest point; such an edge is passed over.
            const float den = dot(u, u) * dot(d, d) - ud * ud;
            if (den != 0.0f) {
                // Position of the nearest point along the edge, 0 at a and 1 at b. In the example
                // above it is (0 - 1 * -4) / 16 = 0.25, which is the point (0, 1, 5) straight
                // beside the ray.
                const float s = (ud * dot(d, w) - dot(d, d) * dot(u, w)) / den;
                if (s >= 0.0f && s <= 1.0f) {
                    best = dist;
                    result = e;
                }
            }
        }
    }
    return Facetry::EdgeHandle(result);
}

// Nearest corner of the face that was hit, with the distance measured after scaling both points.
// Returns -1 when the hit names no live face.
int MeshSelector::findClosestVertex(
    const HitRecord &hit, const VAZevir::Point &scale, bool /*unused*/) const
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    if (!Facetry::isLiveFace(k, OpenMesh::FaceHandle(hit.face)))
        return -1;
    const V3 sc = fromPoint(scale);
    const V3 h = mul(fromPoint(hit.point), sc);
    int result = -1;
    float bestDistance = 0.0f;
    for (auto it = k.cfv_ccwiter(OpenMesh::FaceHandle(hit.face)); it.is_valid(); ++it) {
        const V3 diff = h - mul(fromOm(k.point(*it)), sc);
        const float dist = dot(diff, diff);
        // The first corner is taken unconditionally, so a live face yields a corner at whatever
        // distance it lies.
        if (result < 0 || dist < bestDistance) {
            result = it->idx();
            bestDistance = dist;
        }
    }
    return result;
}

// Finds the side of the hit face nearest to the hit point in scaled space, then looks up the edge
// with the same two ends. Returns -1 for a face that is not live or when no side qualifies.
int MeshSelector::findClosestEdge(
    const HitRecord &hit, const VAZevir::Point &scale, bool /*unused*/) const
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    if (!Facetry::isLiveFace(k, OpenMesh::FaceHandle(hit.face)))
        return -1;
    std::vector<OpenMesh::VertexHandle> corners;
    for (auto it = k.cfv_ccwiter(OpenMesh::FaceHandle(hit.face)); it.is_valid(); ++it)
        corners.push_back(*it);
    const int count = int(corners.size());
    const V3 sc = fromPoint(scale);
    const V3 h = mul(fromPoint(hit.point), sc);
    float best = 1000000.0f;
    int first = -1;
    int second = -1;
    for (int i = 0; i < count; ++i) {
        const OpenMesh::VertexHandle ci = corners[i];
        const OpenMesh::VertexHandle cj = corners[(i + 1) % count];
        const V3 a = mul(fromOm(k.point(ci)), sc);
        const V3 u = mul(fromOm(k.point(cj)) - fromOm(k.point(ci)), sc);
        const float l2 = dot(u, u);
        // A side of zero length makes unit and the distance NaN; the comparison with best then
        // fails and the side is passed over.
        const V3 unit = u * (1.0f / std::sqrt(l2));
        const V3 w = h - a;
        const float t = dot(w, unit);
        float dist;
        // Picks the squared distance to the segment by where the foot t falls. For the side
        // (0,0,0) to (2,0,0), l2 is 4: the point (3,1,0) has t = 3 and 9 > 4, so the far end gives
        // 1 + 1 = 2; (1,3,0) lies beside the side and gives 9. The sign of t is tested first
        // because t * t is also large before the start.
        if (t > 0.0f && t * t > l2) {
            const V3 far = h - mul(fromOm(k.point(cj)), sc);
            dist = dot(far, far);
        } else if (t < 0.0f) {
            dist = dot(w, w);
        } else {
            const V3 perpendicular = cross(w, unit);
            dist = dot(perpendicular, perpendicular);
        }
        if (dist < best) {
            best = dist;
            first = ci.idx();
            second = cj.idx();
        }
    }
    if (first < 0)
        return -1;
    // The side is known by its corners alone, so the live edges are searched for that pair in
    // either direction. The cost grows with the edge count of the mesh.
    for (int e = 0; e < int(k.n_edges()); ++e) {
        if (k.status(OpenMesh::EdgeHandle(e)).deleted())
            continue;
        const OpenMesh::HalfedgeHandle he = k.halfedge_handle(OpenMesh::EdgeHandle(e), 0);
        const int from = k.from_vertex_handle(he).idx();
        const int to = k.to_vertex_handle(he).idx();
        if ((from == first && to == second) || (from == second && to == first))
            return e;
    }
    return -1;
}

// ---- Reconciliation ----

namespace {

// The edges of the vertex mode's list: for every entry j of the list and every later entry m, in
// that order, the first edge around vertex j (in circulation order) with an end at vertex m (so
// any first edge when entry m is vertex j again). Each entry's edges are looked up once, and the
// later entries of their other ends found through the entries' positions per vertex, where a test
// of every pair made a large selection quadratic. An entry that is not a vertex of the mesh has
// no edges.
QList<int> edgesOfListedVertices(const Facetry::MeshKernel &k, const QList<int> &vertices)
{
    const int vertexCount = int(k.n_vertices());
    const int count = vertices.size();
    const auto isVertex = [vertexCount](int v) { return v >= 0 && v < vertexCount; };
    // The positions of each vertex's entries, ascending: at[first[v]] .. at[first[v + 1] - 1].
    std::vector<int> first(std::size_t(vertexCount) + 1, 0);
    // Counts go one slot up, so that the running sum below turns them into start offsets. With 6
    // vertices and the list 5, 2, 5, first becomes 0, 0, 0, 1, 1, 1, 3 and at becomes 1, 0, 2:
    // vertex 2 is entry 1, vertex 5 is entries 0 and 2.
    for (const int v : vertices) {
        if (isVertex(v))
            ++first[std::size_t(v) + 1];
    }
    for (int v = 0; v < vertexCount; ++v)
        first[std::size_t(v) + 1] += first[std::size_t(v)];
    std::vector<int> at(std::size_t(first.back()));
    {
        // A scratch copy of the offsets is advanced while filling, because first is still needed
        // for the lookups. Filling in list order leaves each vertex's entries ascending, which
        // upper_bound below depends on.
        std::vector<int> next(first.begin(), first.end() - 1);
        for (int j = 0; j < count; ++j) {
            if (isVertex(vertices[j]))
                at[std::size_t(next[std::size_t(vertices[j])]++)] = j;
        }
    }

    QList<int> edges;
    // Per entry: each other end around it with its first edge, then the later entries there.
    std::vector<std::pair<int, int>> ends;
    std::vector<std::pair<int, int>> found;
    for (int j = 0; j < count; ++j) {
        const int vj = vertices[j];
        if (!isVertex(vj))
            continue;
        ends.clear();
        for (auto it = k.cve_iter(OpenMesh::VertexHandle(vj)); it.is_valid(); ++it) {
            const OpenMesh::HalfedgeHandle h = k.halfedge_handle(*it, 0);
            const int to = k.to_vertex_handle(h).idx();
            const int other = to == vj ? k.from_vertex_handle(h).idx() : to;
            // The vertex itself first: any edge has an end there.
            if (ends.empty())
                ends.emplace_back(vj, it->idx());
            // Keeps the first edge for each other end, so two edges between the same pair of
            // vertices yield one result.
            bool known = false;
            for (const std::pair<int, int> &end : ends)
                known = known || end.first == other;
            if (!known)
                ends.emplace_back(other, it->idx());
        }
        found.clear();
        for (const std::pair<int, int> &end : ends) {
            if (!isVertex(end.first))
                continue;
            const auto begin = at.begin() + first[std::size_t(end.first)];
            const auto last = at.begin() + first[std::size_t(end.first) + 1];
            // Looks at entries after j alone. A pair is thus reported from its earlier entry, and
            // an edge appears once as long as no vertex is listed twice.
            for (auto m = std::upper_bound(begin, last, j); m != last; ++m)
                found.emplace_back(*m, end.second);
        }
        // Matches were gathered end by end; sorting by entry position restores the order of the
        // vertex list.
        std::sort(found.begin(), found.end());
        for (const std::pair<int, int> &entry : found)
            edges.append(entry.second);
    }
    return edges;
}

} // namespace

// Brings the lists into line with the mode's own list: faces or edges determine the vertices, and
// vertices determine the edges. The derived list is rebuilt from scratch, so anything written to
// it beforehand is lost. Lists the mode does not derive are left as they are, and mode 0 changes
// nothing.
void MeshSelector::fill_vertices_selected()
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    Selection &sel = *selection;
    switch (sel.mode) {
    case 3: {
        sel.vertices.clear();
        // Corners shared by several faces are listed once, at their first appearance; the set
        // spares a search of the growing list for each corner.
        std::unordered_set<int> listed;
        for (int f : sel.faces) {
            if (!Facetry::isLiveFace(k, OpenMesh::FaceHandle(f)))
                continue;
            for (auto it = k.cfv_ccwiter(OpenMesh::FaceHandle(f)); it.is_valid(); ++it) {
                if (listed.insert(it->idx()).second)
                    sel.vertices.append(it->idx());
            }
        }
        sel.storePositions(mesh.reference(), sel.vertices);
        break;
    }
    case 2: {
        sel.vertices.clear();
        std::unordered_set<int> listed;
        for (int e : sel.edges) {
            if (!Facetry::isLiveEdge(k, OpenMesh::EdgeHandle(e)))
                continue;
            const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::EdgeHandle(e), 0);
            // Same rule as for faces: the first appearance of an end decides its place in the
            // list.
            for (const int v : {k.from_vertex_handle(h).idx(), k.to_vertex_handle(h).idx()}) {
                if (listed.insert(v).second)
                    sel.vertices.append(v);
            }
        }
        sel.storePositions(mesh.reference(), sel.vertices);
        break;
    }
    case 1:
        sel.edges = edgesOfListedVertices(k, sel.vertices);
        break;
    default:
        break;
    }
}

// ---- Clicks ----

void MeshSelector::switchSelection(
    const VAZevir::Ray &ray, const VAZevir::Point &viewPoint, bool backside)
{
    // Runs before the picking, so the pickers and the hit test below see the shape after its
    // update.
    shape->update();
    Selection &sel = *selection;
    switch (sel.mode) {
    case 0:
        return;
    case 1: {
        const int v = findClosestVertex(ray, viewPoint, 1000000.0f, backside).idx();
        if (v >= 0) {
            // The stored position follows the toggle: a newly listed vertex gets its current
            // position, and a removed one loses its entry.
            if (switch_presence(sel.vertices, v))
                sel.positions[v] = mesh->vertex(v);
            else
                sel.positions.erase(v);
        }
        break;
    }
    case 2: {
        const int e = findClosestEdge(ray, viewPoint, 1000000.0f, backside).idx();
        if (e >= 0)
            switch_presence(sel.edges, e);
        break;
    }
    case 3: {
        HitRecord record;
        if (shape->hit(ray, record, -1))
            switch_presence(sel.faces, record.face);
        break;
    }
    default:
        break;
    }
    fill_vertices_selected();
}

// Replaces the selection. After the clear the toggle can only add, and a click that hits nothing
// leaves the selection empty.
void MeshSelector::select(const VAZevir::Ray &ray, const VAZevir::Point &viewPoint, bool backside)
{
    selection->clear();
    switchSelection(ray, viewPoint, backside);
}

// Adds what the ray picks and returns true when the list of the current mode gained an entry.
// maxDist limits the vertex and edge pickers; faces are found by the hit test and ignore it.
bool MeshSelector::addToSelection(
    const VAZevir::Ray &ray, float maxDist, const VAZevir::Point &viewPoint, bool backside)
{
    shape->update();
    Selection &sel = *selection;
    bool changed = false;
    switch (sel.mode) {
    case 0:
        return false;
    case 1: {
        const int v = findClosestVertex(ray, viewPoint, maxDist, backside).idx();
        if (v >= 0) {
            // The position is refreshed even when the vertex is listed already, while changed
            // reports new entries alone.
            sel.positions[v] = mesh->vertex(v);
            changed = add_unique(sel.vertices, v);
        }
        break;
    }
    case 2: {
        const int e = findClosestEdge(ray, viewPoint, maxDist, backside).idx();
        if (e >= 0)
            changed = add_unique(sel.edges, e);
        break;
    }
    case 3: {
        VAZevir::Ray along = ray;
        HitRecord record;
        // With backside the ray is followed through the whole shape and each face on the way is
        // taken; without it the first hit ends the loop.
        while (shape->hit(along, record, -1)) {
            changed |= add_unique(sel.faces, record.face);
            if (!backside)
                break;
            // The new origin sits slightly past the hit, since a ray restarted exactly on the face
            // could hit it again and never get on. It is computed from record.distance, so it has
            // to come before the reset on the next line.
            along.origin = along(record.distance + 0.0001f);
            record.distance = 1000000.0f;
        }
        break;
    }
    default:
        break;
    }
    fill_vertices_selected();
    return changed;
}

// Counterpart of addToSelection with the same picking; returns true when an entry was taken out.
bool MeshSelector::subFromSelection(
    const VAZevir::Ray &ray, float maxDist, const VAZevir::Point &viewPoint, bool backside)
{
    shape->update();
    Selection &sel = *selection;
    bool changed = false;
    switch (sel.mode) {
    case 0:
        return false;
    case 1:
        changed = remove_if_exists(
            sel.vertices, findClosestVertex(ray, viewPoint, maxDist, backside).idx());
        break;
    case 2: {
        const int e = findClosestEdge(ray, viewPoint, maxDist, backside).idx();
        if (e >= 0)
            changed = remove_if_exists(sel.edges, e);
        break;
    }
    case 3: {
        VAZevir::Ray along = ray;
        HitRecord record;
        // Continues behind each hit in the same way as addToSelection, so with backside the faces
        // along the whole ray are removed.
        while (shape->hit(along, record, -1)) {
            changed |= remove_if_exists(sel.faces, record.face);
            if (!backside)
                break;
            along.origin = along(record.distance + 0.0001f);
            record.distance = 1000000.0f;
        }
        break;
    }
    default:
        break;
    }
    fill_vertices_selected();
    return changed;
}

// ---- Area selection ----

void MeshSelector::select(const VAZevir::Point &eye, const VAZevir::Point *points, int pointCount,
    bool parallel, bool backside, SelectMode selectMode, bool crossing)
{
    Selection &sel = *selection;
    if (selectMode == Replace)
        sel.clear();
    // Too few points to hold a corner and a view point. After Replace the selection is empty by
    // now; otherwise it is kept and merely reconciled.
    if (points == nullptr || pointCount < 2) {
        fill_vertices_selected();
        return;
    }

    // The polygon ends at the terminator, else before the last entry (the view point); the
    // search never passes the list nor the cap of corners.
    int end = 1;
    // For four corners, a view point and a terminator, end stops at 5 and n is 4: points 0 to 3
    // are the corners and point 4 is the view point. Without the terminator pointCount is 5 and
    // gives the same split.
    while (end < pointCount && end < maxAreaPoints + 1 && !isTerminator(points[end]))
        ++end;
    const int n = end - 1;

    AreaPolygon area;
    area.parallel = parallel;
    area.eye = fromPoint(eye);
    area.view = fromPoint(points[n]) - area.eye;
    for (int i = 0; i < n; ++i)
        area.p.push_back(fromPoint(points[i]));
    // Also covers an empty corner list, which occurs when the terminator follows the first point;
    // area.p[0] is therefore read only after this test.
    area.valid = findPlaneNormal(area.p, area.normal);
    if (area.valid) {
        V3 lo = area.p[0];
        V3 hi = area.p[0];
        for (const V3 &q : area.p) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
        }
        const V3 e = hi - lo;
        // Picks the longest box axis as major and the second longest as middle; the two never
        // coincide. An extent of (4, 1, 2) gives 0 and 2, and (1, 2, 4) gives 2 and 1.
        if (e.x > e.y) {
            area.major = e.x > e.z ? 0 : 2;
            area.middle = e.y > e.z ? 1 : (e.x > e.z ? 2 : 0);
        } else {
            area.major = e.y > e.z ? 1 : 2;
            area.middle = e.y > e.z ? (e.x > e.z ? 0 : 2) : 1;
        }
        // Turns the normal towards the eye, so that the pick ray further down can use its negative
        // to run away from the viewer.
        if (dot(area.normal, area.p[0] - area.eye) > 0.0f)
            area.normal = -area.normal;
    }

    Facetry::MeshKernel &k = kernelOf(mesh);
    const int vertexCount = int(k.n_vertices());
    const int edgeCount = int(k.n_edges());
    const int faceCount = int(k.n_faces());
    // Per-element flags of this call only.
    std::vector<char> vertexSelected(size_t(vertexCount), 0);
    std::vector<char> vertexInArea(size_t(vertexCount), 0);
    std::vector<char> edgeSelected(size_t(edgeCount), 0);
    std::vector<char> faceSelected(size_t(faceCount), 0);
    const V3 view = area.view;
    auto facing
        = [&](OpenMesh::FaceHandle f) { return backside || dot(fromOm(k.normal(f)), view) < 0.0f; };
    // Flags the faces on both sides of an edge. On a border one halfedge has no face, hence the
    // validity test before the index is used.
    auto markFacesBeside = [&](OpenMesh::HalfedgeHandle h) {
        for (const OpenMesh::HalfedgeHandle side : {h, k.opposite_halfedge_handle(h)}) {
            const OpenMesh::FaceHandle f = k.face_handle(side);
            if (f.is_valid() && facing(f))
                faceSelected[size_t(f.idx())] = 1;
        }
    };

    if (area.valid) {
        // The start positions of the vertices this call selects, stored together after the walk.
        std::vector<VertexPositions::value_type> marked;
        for (int v = 0; v < vertexCount; ++v) {
            const OpenMesh::VertexHandle vh(v);
            if (k.status(vh).deleted())
                continue;
            const V3 pos = fromOm(k.point(vh));
            // In perspective each vertex is seen along its own line from the eye, so its facing
            // test needs its own direction.
            const V3 dir = parallel ? view : pos - area.eye;
            if (area.isInside(area.project(pos))) {
                // Being in the area and being selected are recorded apart: a vertex turned away is
                // inside but not selected. The edge and face rules below need both facts.
                vertexInArea[size_t(v)] = 1;
                if (backside || dot(fromOm(k.normal(vh)), dir) < 0.0f) {
                    if (!vertexSelected[size_t(v)])
                        marked.emplace_back(v, mesh->vertex(v));
                    vertexSelected[size_t(v)] = 1;
                }
                for (auto it = k.ve_iter(vh); it.is_valid(); ++it) {
                    const int e = it->idx();
                    if (edgeSelected[size_t(e)])
                        continue;
                    // A crossing area takes an edge as soon as one end is selected. Otherwise both
                    // ends must lie in the area and at least one must be selected; that test fails
                    // at the end visited first and can succeed at the second, when both sets of
                    // flags are filled in.
                    if (crossing && vertexSelected[size_t(v)]) {
                        edgeSelected[size_t(e)] = 1;
                    } else {
                        const OpenMesh::HalfedgeHandle h = k.halfedge_handle(*it, 0);
                        const size_t to = size_t(k.to_vertex_handle(h).idx());
                        const size_t from = size_t(k.from_vertex_handle(h).idx());
                        if ((vertexSelected[to] && vertexInArea[from])
                            || (vertexInArea[to] && vertexSelected[from]))
                            edgeSelected[size_t(e)] = 1;
                    }
                }
            }
        }
        sel.positions.assign(std::move(marked));

        if (crossing) {
            for (int e = 0; e < edgeCount; ++e) {
                if (k.status(OpenMesh::EdgeHandle(e)).deleted())
                    continue;
                const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::EdgeHandle(e), 0);
                // Such an edge has a selected end, so its faces are touched by the area without
                // any further test.
                if (edgeSelected[size_t(e)]) {
                    markFacesBeside(h);
                    continue;
                }
                const OpenMesh::VertexHandle to = k.to_vertex_handle(h);
                const OpenMesh::VertexHandle from = k.from_vertex_handle(h);
                // Finds edges that pass through the area although neither end selected them. The
                // edge is tested when backside is set or at least one end does not face away.
                if (backside || dot(fromOm(k.normal(to)), view) <= 0.0f
                    || dot(fromOm(k.normal(from)), view) <= 0.0f) {
                    const V3 a = area.project(fromOm(k.point(to)));
                    const V3 b = area.project(fromOm(k.point(from)));
                    if (area.crosses(a, b)) {
                        edgeSelected[size_t(e)] = 1;
                        markFacesBeside(h);
                    }
                }
            }
        } else {
            for (int f = 0; f < faceCount; ++f) {
                const OpenMesh::FaceHandle fh(f);
                if (!Facetry::isLiveFace(k, fh))
                    continue;
                bool allInside = true;
                for (auto it = k.fv_iter(fh); it.is_valid(); ++it) {
                    const size_t v = size_t(it->idx());
                    // A face is taken when all its corners lie in the area, whether or not they
                    // face the viewer; facing is then judged by the normal of the face itself.
                    if (!vertexSelected[v] && !vertexInArea[v]) {
                        allInside = false;
                        break;
                    }
                }
                if (allInside && facing(fh))
                    faceSelected[size_t(f)] = 1;
            }
        }
    }

    // The face under the first corner: an area inside one face still selects it.
    if (crossing) {
        shape->update();
        VAZevir::Ray pick;
        // In a parallel view the lines of sight do not meet in the eye, so the ray starts at the
        // corner and runs along the reversed normal. In perspective it starts at the eye and is
        // built from the first corner.
        if (parallel && area.valid) {
            pick = VAZevir::Ray(
                points[0], VAZevir::Vector(-area.normal.x, -area.normal.y, -area.normal.z));
        } else {
            pick = VAZevir::Ray(eye, points[0]);
        }
        // A parallel view takes the direction from the polygon's normal, so there is no ray when
        // the corners span no plane. In perspective the pick works even then, and a degenerate
        // area behaves like a click.
        const bool usable = !(parallel && !area.valid);
        HitRecord record;
        while (usable && shape->hit(pick, record, -1)) {
            // The flags were sized from the kernel's face count, so a reported index outside that
            // range is ignored.
            if (record.face >= 0 && record.face < faceCount)
                faceSelected[size_t(record.face)] = 1;
            if (!backside)
                break;
            pick.origin = pick(record.distance + 0.0001f);
            record.distance = 1000000.0f;
        }
    }

    // All three lists take the flags whatever the mode. The reconciliation then rebuilds the
    // derived one: the vertices in modes 2 and 3, the edges in mode 1.
    applyAreaFlags(sel.vertices, vertexSelected, selectMode == Subtract);
    applyAreaFlags(sel.edges, edgeSelected, selectMode == Subtract);
    applyAreaFlags(sel.faces, faceSelected, selectMode == Subtract);
    fill_vertices_selected();
}

// ---- Index lists ----

void MeshSelector::select(const QList<int> &faceIndices)
{
    // Indices are appended as given, so duplicates stay in the face list. In mode 3 the derived
    // vertex list still names each corner once and skips faces that are not live.
    selection->faces.append(faceIndices);
    fill_vertices_selected();
}

void MeshSelector::select_edges(const QList<int> &edgeIndices)
{
    selection->edges.append(edgeIndices);
    fill_vertices_selected();
}

// ---- Grow and shrink ----

namespace {

// The neighbour lists below are written into the caller's vector (cleared first), so that a pass
// over a selection reuses one vector instead of allocating one per element.

// Faces sharing an edge with the face, in circulation order.
void faceNeighbours(const Facetry::MeshKernel &k, int face, std::vector<int> &out)
{
    out.clear();
    for (auto it = k.cff_iter(OpenMesh::FaceHandle(face)); it.is_valid(); ++it)
        out.push_back(it->idx());
}

void vertexNeighbours(const Facetry::MeshKernel &k, int vertex, std::vector<int> &out)
{
    out.clear();
    for (auto it = k.cvv_iter(OpenMesh::VertexHandle(vertex)); it.is_valid(); ++it)
        out.push_back(it->idx());
}

// The edges around the end that halfedge 0 points to, then those around the end that halfedge 1
// points to (the order in which growing discovers them).
void edgesAroundEnds(const Facetry::MeshKernel &k, int edge, std::vector<int> &out)
{
    // The edge itself turns up at both ends. That does no harm, because growing and shrinking test
    // against a set that already holds it.
    out.clear();
    const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::EdgeHandle(edge), 0);
    for (const OpenMesh::VertexHandle end : {k.to_vertex_handle(h), k.from_vertex_handle(h)}) {
        for (auto it = k.cve_iter(end); it.is_valid(); ++it)
            out.push_back(it->idx());
    }
}

// A set of element indices: a flag per index below the element count, and a hash set for any
// other (a list may name an index the mesh no longer has).
class IndexSet
{
public:
    IndexSet(std::size_t count, const QList<int> &members)
        : m_flags(count, 0)
    {
        for (const int m : members)
            insert(m);
    }

    // False when the index was in already.
    bool insert(int index)
    {
        // Flags make the common case a plain array access; an index that does not fit, including a
        // negative one, goes to the hash set and follows the same rules.
        if (index >= 0 && std::size_t(index) < m_flags.size()) {
            if (m_flags[std::size_t(index)])
                return false;
            m_flags[std::size_t(index)] = 1;
            return true;
        }
        return m_others.insert(index).second;
    }

    bool contains(int index) const
    {
        if (index >= 0 && std::size_t(index) < m_flags.size())
            return m_flags[std::size_t(index)] != 0;
        return m_others.count(index) != 0;
    }

private:
    std::vector<unsigned char> m_flags;
    std::unordered_set<int> m_others;
};

// The members whose neighbours are all members too; onDropped sees each member left out. count
// is the number of elements of the members' kind; the order is the list's.
template<typename Neighbours, typename OnDropped>
QList<int> interiorOf(
    const QList<int> &members, std::size_t count, Neighbours neighbours, OnDropped onDropped)
{
    // Membership is fixed before the walk, so dropping one member does not cause its neighbours to
    // drop too; one call peels off a single ring. In a strip of faces 0 to 4 with members 1, 2, 3,
    // only 2 is kept.
    const IndexSet in(count, members);
    QList<int> kept;
    std::vector<int> around;
    for (int m : members) {
        neighbours(m, around);
        bool all = true;
        for (int n : around)
            all = all && in.contains(n);
        if (all)
            kept.append(m);
        else
            onDropped(m);
    }
    return kept;
}

// The members plus every neighbour of the original members, in discovery order; onAdded sees
// each newcomer. count as for interiorOf.
template<typename Neighbours, typename OnAdded>
QList<int> grownBy(
    const QList<int> &members, std::size_t count, Neighbours neighbours, OnAdded onAdded)
{
    QList<int> grown = members;
    IndexSet in(count, members);
    std::vector<int> around;
    // Walks the original members and not the grown list, which limits the growth to one ring. In a
    // strip of faces 0 to 4, the member 2 brings in 1 and 3 but not 0 or 4.
    for (int m : members) {
        neighbours(m, around);
        for (int n : around) {
            if (in.insert(n)) {
                grown.append(n);
                onAdded(n);
            }
        }
    }
    return grown;
}

// Extends the list in place until it holds everything reachable from it, breadth first from its
// first entry. count as for interiorOf.
template<typename Neighbours>
void closeOver(QList<int> &list, std::size_t count, Neighbours neighbours)
{
    IndexSet in(count, list);
    std::vector<int> around;
    // The list serves as its own queue. It is indexed and its size read again on each pass,
    // because appending may move its storage and invalidate iterators. The set admits an index
    // once, so the walk ends.
    for (int i = 0; i < list.size(); ++i) {
        neighbours(list[i], around);
        for (int n : around) {
            if (in.insert(n))
                list.append(n);
        }
    }
}

const auto ignoreIndex = [](int) {};

} // namespace

// Drops the vertices with an unselected neighbour. The result lasts in mode 1; in modes 2 and 3
// the closing reconciliation rebuilds the vertex list from edges or faces.
void MeshSelector::shrink_vertex_selection()
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    Selection &sel = *selection;
    std::vector<int> dropped;
    sel.vertices = interiorOf(sel.vertices, k.n_vertices(),
        [&](int v, std::vector<int> &out) { vertexNeighbours(k, v, out); },
        [&](int v) { dropped.push_back(v); });
    // Keeps positions in step with the list: a vertex that left the selection loses its stored
    // position.
    sel.positions.eraseKeys(std::move(dropped));
    fill_vertices_selected();
}

void MeshSelector::expand_vertex_selection()
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    Selection &sel = *selection;
    // Collects newcomers only, so the vertices that were selected before are not read from the
    // mesh again.
    std::vector<VertexPositions::value_type> added;
    sel.vertices = grownBy(sel.vertices, k.n_vertices(),
        [&](int v, std::vector<int> &out) { vertexNeighbours(k, v, out); },
        [&](int w) { added.emplace_back(w, mesh->vertex(w)); });
    sel.positions.assign(std::move(added));
    fill_vertices_selected();
}

// An edge stays when all edges at both of its ends are selected as well.
void MeshSelector::shrink_edge_selection()
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    selection->edges = interiorOf(selection->edges, k.n_edges(),
        [&](int e, std::vector<int> &out) { edgesAroundEnds(k, e, out); }, ignoreIndex);
    fill_vertices_selected();
}

// Adds the edges that meet a selected edge at either end.
void MeshSelector::expand_edge_selection()
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    selection->edges = grownBy(selection->edges, k.n_edges(),
        [&](int e, std::vector<int> &out) { edgesAroundEnds(k, e, out); }, ignoreIndex);
    fill_vertices_selected();
}

// A face stays when the faces across its sides are all selected. A border side has no neighbour
// and does not count against it.
void MeshSelector::shrink_face_selection()
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    selection->faces = interiorOf(selection->faces, k.n_faces(),
        [&](int f, std::vector<int> &out) { faceNeighbours(k, f, out); }, ignoreIndex);
    fill_vertices_selected();
}

// Adds the faces across the sides of the selected ones; faces that merely share a corner are not
// reached.
void MeshSelector::expand_face_selection()
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    selection->faces = grownBy(selection->faces, k.n_faces(),
        [&](int f, std::vector<int> &out) { faceNeighbours(k, f, out); }, ignoreIndex);
    fill_vertices_selected();
}

// ---- Connected parts and inversion ----

void MeshSelector::add_connected_faces(QList<int> &faceList) const
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    closeOver(faceList, k.n_faces(),
        [&](int f, std::vector<int> &out) { faceNeighbours(k, f, out); });
}

void MeshSelector::add_connected_vertices(QList<int> &vertexList) const
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    closeOver(vertexList, k.n_vertices(),
        [&](int v, std::vector<int> &out) { vertexNeighbours(k, v, out); });
}

void MeshSelector::select_by_element_face()
{
    add_connected_faces(selection->faces);
    fill_vertices_selected();
}

void MeshSelector::select_by_element_vertex()
{
    Selection &sel = *selection;
    // The flood only appends, so entries from this index on are the newly reached vertices, the
    // ones whose positions need storing.
    const int before = sel.vertices.size();
    add_connected_vertices(sel.vertices);
    sel.storePositions(mesh.reference(), sel.vertices, before);
    fill_vertices_selected();
}

// Replaces the edge selection by all edges of the connected parts it touches. It floods over
// vertices and then has the vertex mode's reconciliation derive the edges from them.
void MeshSelector::add_connected_edges()
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    Selection &sel = *selection;
    QList<int> ends;
    IndexSet known(k.n_vertices(), ends);
    for (int e : sel.edges) {
        // One end per edge is enough, since the flood reaches the other end through the edge
        // itself.
        const int end = k.from_vertex_handle(k.halfedge_handle(OpenMesh::EdgeHandle(e), 0)).idx();
        if (known.insert(end))
            ends.append(end);
    }
    add_connected_vertices(ends);
    sel.storePositions(mesh.reference(), ends);
    sel.vertices = ends;
    // Edges are derived from vertices in mode 1 only, so the mode is switched for this one call
    // and is 2 afterwards, whatever it was before.
    sel.mode = 1;
    fill_vertices_selected();
    sel.mode = 2;
}

void MeshSelector::select_by_element_edge()
{
    add_connected_edges();
}

// Inverts within the connected parts that hold a selected face, not over the whole mesh. Parts
// without a selected face stay unselected, and an empty selection stays empty.
void MeshSelector::invert_selection_face()
{
    Selection &sel = *selection;
    QList<int> flooded = sel.faces;
    add_connected_faces(flooded);
    const IndexSet selected(kernelOf(mesh).n_faces(), sel.faces);
    QList<int> inverted;
    for (int f : flooded) {
        if (!selected.contains(f))
            inverted.append(f);
    }
    sel.faces = inverted;
    fill_vertices_selected();
}

// Same scope as the face version: only vertices connected to the selection can become selected.
// Positions are stored for the new members.
void MeshSelector::invert_selection_vertex()
{
    Selection &sel = *selection;
    QList<int> flooded = sel.vertices;
    add_connected_vertices(flooded);
    const IndexSet selected(kernelOf(mesh).n_vertices(), sel.vertices);
    QList<int> inverted;
    for (int v : flooded) {
        if (!selected.contains(v))
            inverted.append(v);
    }
    sel.storePositions(mesh.reference(), inverted);
    sel.vertices = inverted;
    fill_vertices_selected();
}

void MeshSelector::invert_selection_edge()
{
    Selection &sel = *selection;
    // Has to be taken before the flood, which overwrites the edge list; the difference between the
    // two is the inverted selection.
    const IndexSet before(kernelOf(mesh).n_edges(), sel.edges);
    add_connected_edges();
    QList<int> inverted;
    for (int e : sel.edges) {
        if (!before.contains(e))
            inverted.append(e);
    }
    sel.edges = inverted;
    // The flood left the mode at 2 and the vertices of the whole part in the list; this call cuts
    // them down to the ends of the inverted edges.
    fill_vertices_selected();
}

// ---- Loops ----

void MeshSelector::boundary_edge_selection(const OpenMesh::HalfedgeHandle &start)
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    Selection &sel = *selection;
    if (!start.is_valid() || start.idx() >= int(k.n_halfedges()))
        return;
    // Bounded by the halfedge count, so a broken border cannot loop for ever.
    const int limit = int(k.n_halfedges()) + 1;
    OpenMesh::HalfedgeHandle cur = start;
    for (int step = 0; step < limit; ++step) {
        // Turns through the halfedges leaving the same vertex until another border edge appears. A
        // full turn back to cur means there is none.
        OpenMesh::HalfedgeHandle r = k.cw_rotated_halfedge_handle(cur);
        while (r != cur && !k.is_boundary(k.edge_handle(r)))
            r = k.cw_rotated_halfedge_handle(r);
        if (r != cur)
            add_unique(sel.edges, k.edge_handle(r).idx());
        // The reversed halfedge leaves the other end of the edge just found, so the next pass
        // turns about that vertex. On the triangle border 0, 1, 2, started with 0 to 1, the passes
        // add 0-2, 2-1 and 1-0; reversing the last gives the start again and ends the walk.
        cur = k.opposite_halfedge_handle(r);
        if (cur == start)
            break;
    }
    fill_vertices_selected();
}

// The first and the last selected edge set the pattern. They must meet at a vertex, and the turn
// between them is repeated at each following vertex in both directions. If the first edge lies on
// a border, that border is selected instead.
void MeshSelector::loop_edge_selection()
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    Selection &sel = *selection;
    if (sel.edges.isEmpty())
        return;
    OpenMesh::HalfedgeHandle h1 = k.halfedge_handle(OpenMesh::EdgeHandle(sel.edges.first()), 0);
    OpenMesh::HalfedgeHandle h2 = k.halfedge_handle(OpenMesh::EdgeHandle(sel.edges.last()), 0);
    if (k.is_boundary(k.edge_handle(h1))) {
        boundary_edge_selection(h1);
        return;
    }
    // Reverses the halfedges as needed so that both leave the common vertex; the turn from one to
    // the other can be counted only from there.
    if (k.from_vertex_handle(h1) != k.to_vertex_handle(h2)
        && k.from_vertex_handle(h1) != k.from_vertex_handle(h2))
        h1 = k.opposite_halfedge_handle(h1);
    if (k.from_vertex_handle(h1) != k.from_vertex_handle(h2))
        h2 = k.opposite_halfedge_handle(h2);
    if (k.from_vertex_handle(h1) != k.from_vertex_handle(h2) || h1 == h2)
        return; // the edges do not meet (or only one edge is selected)
    if (!k.face_handle(h1).is_valid())
        return;
    // The pattern makes sense only among faces with equal corner counts, so this number is also
    // what ends the walks later.
    const unsigned int corners = k.valence(k.face_handle(h1));
    const OpenMesh::FaceHandle beyond = k.face_handle(k.opposite_halfedge_handle(h2));
    if (!beyond.is_valid() || k.valence(beyond) != corners)
        return;
    // Rotation steps about the common vertex from h1 to h2.
    int steps = 0;
    {
        OpenMesh::HalfedgeHandle r = h1;
        const int limit = int(k.valence(k.from_vertex_handle(h1))) + 1;
        // Counts clockwise turns. In a grid of quads with four edges at each vertex, two edges in
        // a straight line are 2 steps apart, so repeating the count goes straight on.
        do {
            r = k.cw_rotated_halfedge_handle(r);
            ++steps;
        } while (r != h2 && steps < limit);
        if (r != h2)
            return;
    }
    const int limit = int(k.n_halfedges()) + 1;
    auto walk = [&](OpenMesh::HalfedgeHandle cur, OpenMesh::HalfedgeHandle stop) {
        for (int guard = 0; guard < limit; ++guard) {
            // cur points back along the edge just passed, so turning by steps gives the next edge,
            // and reversing that one makes it point back in turn.
            for (int i = 0; i < steps; ++i)
                cur = k.cw_rotated_halfedge_handle(cur);
            cur = k.opposite_halfedge_handle(cur);
            // A border edge ends the walk before it is added; an edge beside a face with another
            // corner count is still added and ends the walk afterwards.
            if (!k.face_handle(cur).is_valid()
                || !k.face_handle(k.opposite_halfedge_handle(cur)).is_valid())
                break;
            if (!add_unique(sel.edges, k.edge_handle(cur).idx()))
                break;
            if (cur == stop || cur == k.opposite_halfedge_handle(stop)
                || k.valence(k.face_handle(cur)) != corners)
                break;
        }
        return cur;
    };
    // Around a closed loop the walk arrives at the edge of h1, which is listed already, and
    // returns h1 itself. The second walk, away from h1 the other way, is then unnecessary.
    const OpenMesh::HalfedgeHandle end = walk(k.opposite_halfedge_handle(h2), h1);
    if (end != h1)
        walk(k.opposite_halfedge_handle(h1), h2);
    fill_vertices_selected();
}

// Extends two neighbouring faces into a strip. The first and last selected faces must share an
// edge and have equal corner counts; otherwise the selection stays as it is.
void MeshSelector::loop_face_selection()
{
    const Facetry::MeshKernel &k = kernelOf(mesh);
    Selection &sel = *selection;
    if (sel.faces.isEmpty())
        return;
    const OpenMesh::FaceHandle f1(sel.faces.first());
    const OpenMesh::FaceHandle f2(sel.faces.last());
    const unsigned int corners = k.valence(f1);
    if (k.valence(f2) != corners)
        return;
    OpenMesh::HalfedgeHandle hb;
    for (auto it = k.cfh_iter(f1); it.is_valid(); ++it) {
        const OpenMesh::HalfedgeHandle o = k.opposite_halfedge_handle(*it);
        // hb is the shared edge as seen from the second face, and its opposite is the same edge
        // seen from the first. The two walks start from these two sides.
        if (k.face_handle(o) == f2) {
            hb = o;
            break;
        }
    }
    if (!hb.is_valid())
        return;
    // Crosses a face and enters the next. In a quad, two steps on from the entry side lead to the
    // side facing it, and the opposite halfedge belongs to the neighbour there.
    auto step = [&](OpenMesh::HalfedgeHandle h) {
        return k.opposite_halfedge_handle(k.next_halfedge_handle(k.next_halfedge_handle(h)));
    };
    const int limit = int(k.n_faces()) + 1;
    auto walk = [&](OpenMesh::HalfedgeHandle cur, OpenMesh::FaceHandle stop) {
        for (int guard = 0; guard < limit; ++guard) {
            const OpenMesh::FaceHandle f = k.face_handle(cur);
            // Besides a border, the stop face or another corner count, a face already listed ends
            // the walk. On a closed ring the first walk runs up to f1, and the second one stops at
            // once.
            if (!f.is_valid() || f == stop || k.valence(f) != corners
                || !add_unique(sel.faces, f.idx()))
                break;
            cur = step(cur);
        }
    };
    walk(step(hb), f1);
    walk(step(k.opposite_halfedge_handle(hb)), f2);
    fill_vertices_selected();
}

// ---- Start positions ----

void MeshSelector::renewPositions()
{
    selection->renewPositions(*mesh);
}

} // namespace LTTracer
