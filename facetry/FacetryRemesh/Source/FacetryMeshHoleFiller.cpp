/*
 * Closes the open borders of a mesh with new triangles. A hole is a loop of boundary edges:
 * findHoles collects such loops, and filling picks the triangulation with the smallest weight by
 * dynamic programming, then splits large triangles and flips edges until the patch suits its
 * surroundings. The locked flag separates old from new: the constructor locks what the mesh has,
 * and later loops take an unlocked element as part of a patch. The corner lists, weight tables,
 * holeTriangles and holeEdges describe one hole at a time and are set up anew by fillHole, so
 * their steps must run in its order. Filling a list of holes builds all patches, restores a
 * snapshot and adds the patches again, then smooths on request and sets normals.
 */
#include "FacetryMeshHoleFiller.h"

#include "FacetryLog.h"
#include "FacetryMeshHoleFillerImpl.h"
#include "FacetryMeshSmoother.h"
#include "FacetryStatusNotifier.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Facetry {

namespace {

// Name of the kernel's vertex property for the edge length expected around a vertex. The property
// exists from the constructor of Impl to its destructor.
const char *const scalePropertyName = "<vprop>";

// Each pass of the refinement may triple the patch. Where the edges around a hole are far
// shorter than the hole is wide (or of no length at all), twenty passes would make billions of
// triangles: the refinement stops splitting once a patch has this many per squared corner count
// (a flat round hole among even edges needs about a fifth of that), or the floor below.
const std::size_t patchTrianglesPerSquaredCorner = 1;
// Decides for small holes: 10 corners squared give 100, so the limit is 1024; from 33 corners on
// (1089) the squared count takes over.
const std::size_t minPatchTriangleLimit = 1024;

// The order of the corners sets the direction: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and
// swapping the first two gives (0,0,-1). Callers use this to make the normals of two triangles at
// a shared side comparable.
OpenMesh::Vec3f unitNormal(
    const OpenMesh::Vec3f &u, const OpenMesh::Vec3f &v, const OpenMesh::Vec3f &w)
{
    const OpenMesh::Vec3f n = OpenMesh::cross(v - u, w - v);
    // No check for zero length: a normal without direction gives components that are not
    // numbers, and the angles taken from it are ignored.
    return n / n.norm();
}

} // namespace

// Measured with bench/mesh_fill_bench (Release): a hole of this many corners in a plain sheet
// fills in about two seconds, weight tables, refinement and normals included.
const int MeshHoleFiller::maxHoleCorners = 700;

// --- the public class

MeshHoleFiller::MeshHoleFiller(SharedPointer<Mesh> mesh)
    : m_impl(new Impl(mesh))
{ }

MeshHoleFiller::~MeshHoleFiller() = default;

// Found loops are appended; what the list held before stays in it.
void MeshHoleFiller::findHoles(std::vector<Hole> &holes, VAZevir::StatusObserver *observer) const
{
    m_impl->findHoles(holes, observer);
}

// The observer sees two operations one after the other, the search and then the filling, each with
// its own status text.
void MeshHoleFiller::fillHoles(bool smooth, VAZevir::StatusObserver *observer)
{
    std::vector<Hole> holes;
    findHoles(holes, observer);
    fillHoles(holes, smooth, observer);
}

void MeshHoleFiller::fillHoles(
    const std::vector<Hole> &holes, bool smooth, VAZevir::StatusObserver *observer)
{
    m_impl->fillHoles(holes, smooth, observer);
}

// The three lists are appended to, not replaced. They are read from the mesh after the fill, so
// the handles are those of the finished patches.
void MeshHoleFiller::fillHoles(std::vector<VertexHandle> &newVertices,
    std::vector<FaceT<VertexHandle>> &newFaces, std::vector<FaceHandle> &newFaceHandles,
    bool smooth, VAZevir::StatusObserver *observer)
{
    fillHoles(smooth, observer);
    m_impl->collectNewData(newVertices, newFaces, newFaceHandles);
}

void MeshHoleFiller::fillHoles(std::vector<VertexHandle> &newVertices,
    std::vector<FaceT<VertexHandle>> &newFaces, std::vector<FaceHandle> &newFaceHandles,
    const std::vector<Hole> &holes, bool smooth, VAZevir::StatusObserver *observer)
{
    fillHoles(holes, smooth, observer);
    m_impl->collectNewData(newVertices, newFaces, newFaceHandles);
}

// Works directly on the mesh, without the snapshot and rebuild of the list versions and without
// normalizing the hole: the edges must already follow each other along the border, or
// collectCorners turns them down. The mesh is marked as edited even when the hole was left open.
void MeshHoleFiller::fillHole(const Hole &hole, bool smooth)
{
    m_impl->fillHole(hole, smooth);
    m_impl->mesh->markEdited();
}

void MeshHoleFiller::getNormals(
    std::vector<Vec3> &faceNormals, std::vector<Vec3> &vertexNormals) const
{
    faceNormals.insert(
        faceNormals.end(), m_impl->newFaceNormals.begin(), m_impl->newFaceNormals.end());
    vertexNormals.insert(
        vertexNormals.end(), m_impl->newVertexNormals.begin(), m_impl->newVertexNormals.end());
}

// --- life cycle

MeshHoleFiller::Impl::Impl(SharedPointer<Mesh> target)
    : kernel(target->getMeshData().data())
    , mesh(target)
{
    // Must come before any patch is built: the lock put on the present elements is what later
    // tells them from new ones.
    kernel.add_property(scaleProperty, scalePropertyName);
    mesh->setLocked(true);
}

MeshHoleFiller::Impl::~Impl()
{
    // Once the lock is lifted, patches can no longer be told from the rest of the mesh, so new
    // elements have to be collected while the object lives.
    kernel.remove_property(scaleProperty);
    mesh->setLocked(false);
}

// The range is tested first because reading the status of a handle outside the kernel's arrays
// would be an invalid access. Handles in a caller's hole may be unset (negative) or past the end.
bool MeshHoleFiller::Impl::isLiveEdge(OpenMesh::EdgeHandle edge) const
{
    return edge.idx() >= 0 && edge.idx() < static_cast<int>(kernel.n_edges())
        && !kernel.status(edge).deleted();
}

bool MeshHoleFiller::Impl::isLiveFace(OpenMesh::FaceHandle face) const
{
    return face.idx() >= 0 && face.idx() < static_cast<int>(kernel.n_faces())
        && !kernel.status(face).deleted();
}

// --- finding holes

void MeshHoleFiller::Impl::findHoles(
    std::vector<Hole> &holes, VAZevir::StatusObserver *observer) const
{
    StatusNotifier notifier(observer);
    notifier.startOperation(1.0);
    notifier.setStatus("Finding holes...");

    const int edgeCount = static_cast<int>(kernel.n_edges());
    // Bounds the walk below: a loop cannot hold more halfedges than the kernel has, so a chain
    // that runs into a circle without meeting its start still ends.
    const std::size_t halfedgeCount = kernel.n_halfedges();
    std::vector<bool> visited(static_cast<std::size_t>(edgeCount), false);
    int reported = 0;
    // Edges are taken by rising index and a walked loop marks all its edges, so each loop is
    // reported once and begins with its lowest edge.
    for (int e = 0; e < edgeCount; ++e) {
        const OpenMesh::EdgeHandle edge(e);
        if (kernel.status(edge).deleted())
            continue;
        if (kernel.is_boundary(edge)) {
            if (visited[static_cast<std::size_t>(e)])
                continue;
            // The walk has to use the halfedge without a face: its successors follow the rim of
            // the hole, while those on the other side would circle the neighbouring face.
            OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(edge, 0);
            if (!kernel.is_boundary(start))
                start = kernel.halfedge_handle(edge, 1);
            std::vector<EdgeHandle> loop;
            OpenMesh::HalfedgeHandle h = start;
            // A kernel whose links do not come back to the start gives no hole.
            do {
                const OpenMesh::EdgeHandle loopEdge = kernel.edge_handle(h);
                loop.push_back(cvt(loopEdge));
                visited[static_cast<std::size_t>(loopEdge.idx())] = true;
                h = kernel.next_halfedge_handle(h);
            } while (h != start && h.is_valid() && loop.size() <= halfedgeCount);
            if (h == start)
                holes.push_back(Hole(loop));
        }
        visited[static_cast<std::size_t>(e)] = true;
        // The division is only reached with at least one edge, so edgeCount is not zero here.
        notifier.setOperationCompletePercent(double(reported) / double(edgeCount));
        ++reported;
    }
    notifier.complete();
}

// --- filling holes

MeshHoleFiller::Hole MeshHoleFiller::Impl::normalizeHole(const Hole &hole) const
{
    // Brings a hole into one fixed form while the mesh still has no patches. An empty Hole means
    // that it stays open: collectCorners asks for at least three edges and rejects it later.
    std::vector<OpenMesh::VertexHandle> corners;
    std::unordered_set<int> seen;
    for (const EdgeHandle &edge : hole.edges()) {
        if (!isLiveEdge(cvt(edge)))
            return Hole();
        OpenMesh::HalfedgeHandle h = kernel.halfedge_handle(cvt(edge), 0);
        if (!kernel.is_boundary(h))
            h = kernel.halfedge_handle(cvt(edge), 1);
        // Taking the start of the free halfedge gives the corners in the order of the loop,
        // whichever way the edge itself is stored.
        const OpenMesh::VertexHandle corner = kernel.from_vertex_handle(h);
        // A loop through one vertex twice has no single polygon to triangulate: it stays open.
        if (!seen.insert(corner.idx()).second)
            return Hole();
        corners.push_back(corner);
    }

    const std::size_t count = corners.size();
    std::vector<EdgeHandle> edges;
    edges.reserve(count);
    std::size_t first = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The remainder joins the last corner to the first: with 4 corners, i = 3 looks for the
        // edge from corner 3 to corner 0. This only proves that an edge joins the two; whether it
        // borders the hole is tested in collectCorners.
        const OpenMesh::HalfedgeHandle h
            = kernel.find_halfedge(corners[i], corners[(i + 1) % count]);
        if (!h.is_valid())
            return Hole();
        edges.push_back(cvt(kernel.edge_handle(h)));
        if (edges[i] < edges[first])
            first = i;
    }
    // Only the starting point moves, the cyclic order stays: edges 7, 3, 9 become 3, 9, 7. The
    // triangulation treats the side from the last corner to the first specially and settles ties
    // by index, so without this the same hole could get another patch when listed from another
    // edge.
    std::rotate(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(first), edges.end());
    return Hole(edges);
}

void MeshHoleFiller::Impl::fillHoles(
    const std::vector<Hole> &holes, bool smooth, VAZevir::StatusObserver *observer)
{
    StatusNotifier notifier(observer);
    notifier.startOperation(1.0);
    notifier.setStatus("Filling holes...");

    Mesh &target = mesh.reference();
    // Taken before the first patch, as the state to which the finished patches are added further
    // down.
    meshBackup = target;

    std::vector<Hole> normalized;
    normalized.reserve(holes.size());
    for (const Hole &hole : holes)
        normalized.push_back(normalizeHole(hole));

    // Patches from an earlier call on this object would otherwise still count as new, be collected
    // below and be added a second time. Locking after the snapshot leaves the flags in the
    // snapshot as they were.
    target.setLocked(true);
    for (std::size_t j = 0; j < normalized.size(); ++j) {
        // No smoothing per hole: it runs once at the end, when all patches are in their final
        // place in the mesh.
        fillHole(normalized[j], false);
        notifier.setOperationCompletePercent(double(j) / double(normalized.size()));
    }

    // The patches are built again on the snapshot, so that every element the mesh had keeps
    // exactly its stored data, whatever building them touched (boundary links, outgoing
    // halfedges). The new vertices come back with the indices they have now.
    std::vector<Vec3> positions;
    std::vector<std::vector<OpenMesh::VertexHandle>> faces;
    // The faces below are stored as vertex handles, not positions. They fit the rebuilt mesh only
    // if every new vertex is added again in index order.
    const int vertexCount = static_cast<int>(kernel.n_vertices());
    for (int v = 0; v < vertexCount; ++v) {
        const OpenMesh::VertexHandle vertex(v);
        if (!kernel.status(vertex).locked())
            positions.push_back(cvt(kernel.point(vertex)));
    }
    const int faceCount = static_cast<int>(kernel.n_faces());
    for (int f = 0; f < faceCount; ++f) {
        const OpenMesh::FaceHandle face(f);
        // Deleted faces must be left out here, or adding them again would bring them back.
        if (kernel.status(face).locked() || kernel.status(face).deleted())
            continue;
        // The corners are kept in the order of the face's own circulation, so the rebuilt face has
        // the same orientation.
        std::vector<OpenMesh::VertexHandle> corners;
        for (auto it = kernel.cfv_iter(face); it.is_valid(); ++it)
            corners.push_back(*it);
        faces.push_back(std::move(corners));
    }

    // From here on holeTriangles and holeEdges name elements of the discarded build. Nothing below
    // reads them, and fillHole clears them before the next use.
    target = meshBackup;
    for (const Vec3 &position : positions)
        target.addVertex(position);
    // The kernel leaves the corner texture coordinates of new faces unset: they start at zero.
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    // A mesh without this property leaves the handle invalid, and the loop below then adds the
    // faces alone.
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    for (const std::vector<OpenMesh::VertexHandle> &corners : faces) {
        const OpenMesh::FaceHandle face = kernel.add_face(corners);
        if (!face.is_valid() || !uvs.is_valid())
            continue;
        for (auto it = kernel.fh_iter(face); it.is_valid(); ++it)
            kernel.property(uvs, *it) = OpenMesh::Vec2f(0.0f, 0.0f);
    }

    // Smoothing goes first because it moves vertices: normals computed before it would not fit the
    // final positions.
    if (smooth)
        smoothPatchMesh(observer);
    updateNormals();
    target.markEdited();
    notifier.complete();
}

// Entry i of both lists belongs to the side from corner i to corner i + 1, the last entry to the
// side that closes the loop. boundaryVertices holds the corner, oppositeVertices the far corner of
// the mesh face beyond that side, which the angles at the border are measured against. When the
// hole is refused, both lists are left empty and the mesh is untouched.
bool MeshHoleFiller::Impl::collectCorners(const Hole &hole)
{
    boundaryVertices.clear();
    oppositeVertices.clear();
    const std::vector<EdgeHandle> edges = hole.edges();
    std::vector<OpenMesh::HalfedgeHandle> loop;
    loop.reserve(edges.size());
    std::unordered_set<int> seen;
    bool valid = edges.size() >= 3;
    for (std::size_t i = 0; valid && i < edges.size(); ++i) {
        const OpenMesh::EdgeHandle edge = cvt(edges[i]);
        if (!isLiveEdge(edge)) {
            valid = false;
            break;
        }
        OpenMesh::HalfedgeHandle h = kernel.halfedge_handle(edge, 0);
        if (!kernel.is_boundary(h))
            h = kernel.halfedge_handle(edge, 1);
        const OpenMesh::HalfedgeHandle opposite = kernel.opposite_halfedge_handle(h);
        const OpenMesh::VertexHandle corner = kernel.from_vertex_handle(h);
        // Each side needs a free halfedge for the patch and a face behind it for the angle. A
        // corner met twice would make the polygon touch itself.
        valid = kernel.is_boundary(h) && !kernel.is_boundary(opposite)
            && seen.insert(corner.idx()).second;
        loop.push_back(h);
        boundaryVertices.push_back(corner);
        // The opposite halfedge runs from corner i + 1 back to corner i, so the one after it leads
        // from corner i to the next vertex of the neighbouring face.
        oppositeVertices.push_back(kernel.to_vertex_handle(kernel.next_halfedge_handle(opposite)));
    }
    // The free halfedges must follow each other as the loop does.
    for (std::size_t i = 0; valid && i < loop.size(); ++i)
        valid = kernel.next_halfedge_handle(loop[i]) == loop[(i + 1) % loop.size()];
    if (!valid) {
        boundaryVertices.clear();
        oppositeVertices.clear();
    }
    return valid;
}

// The order matters: the scales and weights read the mesh as it is around the open hole,
// triangulate uses the splits found by the weights, and refinement works on the lists that
// triangulate fills.
void MeshHoleFiller::Impl::fillHole(const Hole &hole, bool smooth)
{
    if (!collectCorners(hole))
        return;
    const int n = static_cast<int>(boundaryVertices.size());
    // The tables need n * n cells and the search tries up to n(n-1)(n-2)/6 triangles: 700 corners
    // make 490000 cells and about 57 million triangles.
    if (n > maxHoleCorners) {
        LogProvider::log().warning() << "hole of " << n << " corners left open (at most "
                                     << maxHoleCorners << " are filled)";
        boundaryVertices.clear();
        oppositeVertices.clear();
        return;
    }

    // The scale of a corner is the mean length of its edges: lengths 1, 2 and 3 give 2. It has to
    // be taken before triangulate, since the long edges across the hole would raise the mean and
    // keep the patch coarse.
    for (const OpenMesh::VertexHandle &corner : boundaryVertices) {
        const OpenMesh::Vec3f p = kernel.point(corner);
        float sum = 0.0f;
        int count = 0;
        for (auto it = kernel.cvv_iter(corner); it.is_valid(); ++it) {
            sum += (kernel.point(*it) - p).norm();
            ++count;
        }
        kernel.property(scaleProperty, corner) = count > 0 ? sum / float(count) : 0.0f;
    }

    findMinimalWeights();
    holeEdges.clear();
    holeTriangles.clear();
    // Covers the whole polygon; the side from corner n - 1 back to corner 0 is the closing border
    // edge.
    triangulate(0, n - 1);

    refinePatchMesh();
    if (smooth)
        smoothPatchMesh();
    updateNormals();
}

// --- weights and triangulation

double MeshHoleFiller::Impl::dihedralCosine(const OpenMesh::Vec3f &na, const OpenMesh::Vec3f &nb)
{
    return double(na[0]) * nb[0] + double(na[1]) * nb[1] + double(na[2]) * nb[2];
}

// The result is in degrees: cosine 1 gives 0 (flat), 0 gives 90, and -1 gives 180 (folded back).
float MeshHoleFiller::Impl::angleFromCosine(double cosine)
{
    // Rounding can take the product of two unit vectors past 1 in size, where acos has no value.
    return static_cast<float>(std::acos(std::max(-1.0, std::min(1.0, cosine))) * 180.0 / M_PI);
}

// The angle between two triangles at their shared edge u-v, with a and b as far corners. The
// second normal takes the edge in reverse, so two triangles lying flat on either side of it have
// equal normals and give 0.
float MeshHoleFiller::Impl::dihedralAngle(const OpenMesh::Vec3f &u, const OpenMesh::Vec3f &v,
    const OpenMesh::Vec3f &a, const OpenMesh::Vec3f &b)
{
    const double cosine = dihedralCosine(unitNormal(u, v, a), unitNormal(v, u, b));
    // A value that is not a number is passed on as it is. The clamp in angleFromCosine would turn
    // it into 1, and the degenerate pair would look perfectly flat.
    if (std::isnan(cosine))
        return static_cast<float>(cosine);
    return angleFromCosine(cosine);
}

float MeshHoleFiller::Impl::triangleArea(
    const OpenMesh::Vec3f &a, const OpenMesh::Vec3f &b, const OpenMesh::Vec3f &c)
{
    return 0.5f * OpenMesh::cross(b - a, c - b).norm();
}

// Copies the corner positions and records, for each corner, the other corners that it already
// reaches by a halfedge with a face. Must run again for each hole, before the first call of weight
// or outerNormal.
void MeshHoleFiller::Impl::prepareCorners()
{
    const int n = static_cast<int>(boundaryVertices.size());
    cornerPoints.resize(static_cast<std::size_t>(n));
    std::unordered_map<int, int> cornerOf;
    cornerOf.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        cornerPoints[static_cast<std::size_t>(i)] = kernel.point(boundaryVertices[i]);
        cornerOf.emplace(boundaryVertices[i].idx(), i);
    }
    // The halfedges with a face between two corners, found once instead of by a search of the
    // corner's halfedges for every candidate triangle.
    facedTargets.assign(static_cast<std::size_t>(n), {});
    for (int i = 0; i < n; ++i) {
        for (auto it = kernel.cvoh_iter(boundaryVertices[i]); it.is_valid(); ++it) {
            // Halfedges without a face are free for the patch, the hole's own sides among them.
            // Listing them would rule out every triangle at the border.
            if (kernel.is_boundary(*it))
                continue;
            const auto found = cornerOf.find(kernel.to_vertex_handle(*it).idx());
            if (found != cornerOf.end())
                facedTargets[static_cast<std::size_t>(i)].push_back(found->second);
        }
    }
}

// The direction counts: a face on the halfedge from 2 to 5 blocks a new triangle running from 2 to
// 5, but not one running from 5 to 2.
bool MeshHoleFiller::Impl::hasFacedHalfedge(int from, int to) const
{
    for (int target : facedTargets[static_cast<std::size_t>(from)]) {
        if (target == to)
            return true;
    }
    return false;
}

// The normal of the triangle on the far side of p-q: the mesh face beyond the border when p and q
// are neighbours, otherwise the triangle that the solved range p to q starts with. In the second
// case splitAt(p, q) must already be set. Naming q before p runs the side against the new
// triangle's direction, so flat neighbours have equal normals.
OpenMesh::Vec3f MeshHoleFiller::Impl::outerNormal(int p, int q) const
{
    const OpenMesh::Vec3f &far = q == p + 1
        ? kernel.point(oppositeVertices[static_cast<std::size_t>(p)])
        : cornerPoints[static_cast<std::size_t>(splitAt(p, q))];
    return unitNormal(
        cornerPoints[static_cast<std::size_t>(q)], cornerPoints[static_cast<std::size_t>(p)], far);
}

Weight MeshHoleFiller::Impl::weight(int i, int j, int k) const
{
    // The kernel has room for one face per halfedge, so a triangle on a taken one could not be
    // added. The default Weight marks such a choice as impossible.
    if (hasFacedHalfedge(i, j) || hasFacedHalfedge(j, k) || hasFacedHalfedge(k, i))
        return Weight();
    // A split of -1 means that the range has no triangulation. Neighbouring corners keep the 0
    // that the table starts with and so pass.
    if (splitAt(i, j) == -1 || splitAt(j, k) == -1)
        return Weight();

    const OpenMesh::Vec3f &bi = cornerPoints[static_cast<std::size_t>(i)];
    const OpenMesh::Vec3f &bj = cornerPoints[static_cast<std::size_t>(j)];
    const OpenMesh::Vec3f &bk = cornerPoints[static_cast<std::size_t>(k)];
    // The dihedral angles at the triangle's sides: with the triangle that the sub-polygon on the
    // other side starts with (or the mesh face there), and at the closing side with the mesh
    // face beyond it, the neighbours' normals kept from when their sub-polygons were solved. The
    // triangle's own normal and its area come from one cross product. acos falls as the cosine
    // rises, so the largest angle is the one of the smallest cosine, and one acos serves all
    // three; cosines that are not numbers (normals without direction) raise nothing.
    const OpenMesh::Vec3f cross = OpenMesh::cross(bj - bi, bk - bj);
    const float length = cross.norm();
    const OpenMesh::Vec3f normal = cross / length;
    // Starts above any cosine. If it is still above 1.5 at the end, none of the cosines was a
    // number and the angle counts as 0. With 0.5 and -0.2, the smaller one, -0.2, gives about
    // 101.5 degrees.
    double smallest = 2.0;
    auto lower = [&smallest](double cosine) {
        if (cosine < smallest)
            smallest = cosine;
    };
    lower(dihedralCosine(normal, normalAt(i, j)));
    lower(dihedralCosine(normal, normalAt(j, k)));
    const int n = static_cast<int>(boundaryVertices.size());
    // Only the whole polygon has a mesh face beyond its closing side. For a shorter range the
    // triangle beyond that side is not chosen yet, and the angle there is counted when that
    // triangle is weighed.
    if (i == 0 && k == n - 1) {
        lower(dihedralCosine(normal,
            unitNormal(bi, bk, kernel.point(oppositeVertices[static_cast<std::size_t>(k)]))));
    }
    const float angle = smallest > 1.5 ? 0.0f : angleFromCosine(smallest);
    return Weight(angle, 0.5f * length);
}

// Solves every range of corners i to k: the best triangle over the side i-k has its third corner m
// between them, and its weight is added to those of the ranges i to m and m to k. The chosen m
// goes into splitIndices, from which triangulate reads the patch; the entry for 0 and n - 1
// describes the whole hole.
void MeshHoleFiller::Impl::findMinimalWeights()
{
    const int n = static_cast<int>(boundaryVertices.size());
    const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    prepareCorners();
    weights.assign(cells, Weight());
    splitIndices.assign(cells, 0);
    // Column-ordered copy of the weights and the normals of solved sub-polygons, so that the
    // innermost loop reads memory in order.
    std::vector<Weight> columns(cells, Weight());
    normals.assign(cells, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
    auto column = [n, &columns](int i, int k) -> Weight & {
        return columns[static_cast<std::size_t>(k) * static_cast<std::size_t>(n)
            + static_cast<std::size_t>(i)];
    };
    // A range of two neighbours is a plain side: it has no triangle and weighs nothing, and its
    // normal is that of the mesh face beyond it.
    for (int i = 0; i + 1 < n; ++i) {
        weightAt(i, i + 1) = Weight(0.0f, 0.0f);
        column(i, i + 1) = Weight(0.0f, 0.0f);
        normalAt(i, i + 1) = outerNormal(i, i + 1);
    }

    // Short ranges come first because longer ones are built from them. With 5 corners, d = 2
    // solves 0-2, 1-3 and 2-4, d = 3 solves 0-3 and 1-4, and d = 4 the whole polygon 0-4.
    for (int d = 2; d < n; ++d) {
        for (int i = 0; i + d < n; ++i) {
            const int k = i + d;
            Weight best;
            int arg = -1;
            // row[m] is the weight of the range i to m and columnK[m] that of m to k, both at
            // neighbouring addresses as m rises.
            const Weight *row = &weightAt(i, 0);
            const Weight *columnK = &column(0, k);
            for (int m = i + 1; m < k; ++m) {
                const Weight parts = row[m] + columnK[m];
                // A triangle only adds to the parts' angle and area: parts that are not below
                // the best already make no better candidate.
                if (!(parts < best))
                    continue;
                const Weight candidate = parts + weight(i, m, k);
                // Among equal candidates the lowest m wins, since a later one must be strictly
                // better. This keeps the result the same from run to run.
                if (candidate < best) {
                    best = candidate;
                    arg = m;
                }
            }
            // Both copies must be written, as longer ranges read this one through the row table
            // and through the column table.
            weightAt(i, k) = best;
            column(i, k) = best;
            splitAt(i, k) = arg;
            // Comes after splitAt is set, because outerNormal looks up the split. An unsolved
            // range keeps a zero normal, which weight does not read, as it turns such ranges down
            // first.
            if (arg >= 0)
                normalAt(i, k) = outerNormal(i, k);
        }
    }
}

// Turns the recorded splits into faces. For corners 0 to 3 with split 1, it adds the triangle 0,
// 1, 3, passes over the side 0-1 and, with split 2 for the range 1 to 3, adds 1, 2, 3: n corners
// give n - 2 triangles. The list of ranges stands in for recursion, which could go nearly as deep
// as the hole has corners.
void MeshHoleFiller::Impl::triangulate(int i, int k)
{
    // Ranges still to build, the next one on top: the range i to m goes before m to k.
    std::vector<std::pair<int, int>> ranges {{i, k}};
    while (!ranges.empty()) {
        const std::pair<int, int> range = ranges.back();
        ranges.pop_back();
        const int first = range.first;
        const int last = range.second;
        if (last == first + 1)
            continue;
        const int m = splitAt(first, last);
        // A range without a triangulation adds no faces; if the whole polygon has none, the hole
        // stays open.
        if (m < 0)
            continue;
        const OpenMesh::VertexHandle a = boundaryVertices[first];
        const OpenMesh::VertexHandle b = boundaryVertices[m];
        const OpenMesh::VertexHandle c = boundaryVertices[last];
        // A face that the kernel refuses leaves an invalid handle in the list, which refineFace
        // passes over.
        holeTriangles.push_back(kernel.add_face(a, b, c));
        // The third side, c-a, needs no entry: it was listed with the triangle beyond it, or is
        // the hole's closing border. Border edges do get into the list here, but relaxEdge leaves
        // them alone because they are locked.
        for (const auto &side : {std::make_pair(a, b), std::make_pair(b, c)}) {
            const OpenMesh::HalfedgeHandle h = kernel.find_halfedge(side.first, side.second);
            holeEdges.push_back(h.is_valid() ? kernel.edge_handle(h) : OpenMesh::EdgeHandle());
        }
        ranges.emplace_back(m, last);
        ranges.emplace_back(first, m);
    }
}

void MeshHoleFiller::Impl::updateNormals()
{
    const int faceCount = static_cast<int>(kernel.n_faces());
    // The orientation is judged on the mesh's first face (the first live one where faces were
    // deleted without compacting).
    int reference = 0;
    while (reference < faceCount && kernel.status(OpenMesh::FaceHandle(reference)).deleted())
        ++reference;
    if (reference == faceCount)
        return;
    const OpenMesh::FaceHandle first(reference);
    // A stored normal that points against the one computed from the corners means that the mesh
    // keeps its normals reversed, and the new face normals are then reversed too. A product of -1
    // gives the sign -1; zero, or a value that is not a number, keeps the computed direction.
    const bool keep = !(OpenMesh::dot(kernel.normal(first), kernel.calc_face_normal(first)) < 0.0f);
    const float sign = keep ? 1.0f : -1.0f;

    for (int f = 0; f < faceCount; ++f) {
        const OpenMesh::FaceHandle face(f);
        if (kernel.status(face).locked() || kernel.status(face).deleted())
            continue;
        const OpenMesh::Vec3f normal = kernel.calc_face_normal(face) * sign;
        kernel.set_normal(face, normal);
        newFaceNormals.push_back(cvt(normal));
    }
    const int vertexCount = static_cast<int>(kernel.n_vertices());
    for (int v = 0; v < vertexCount; ++v) {
        const OpenMesh::VertexHandle vertex(v);
        if (kernel.status(vertex).locked() || kernel.status(vertex).deleted())
            continue;
        const OpenMesh::Vec3f normal = kernel.calc_vertex_normal(vertex) * sign;
        kernel.set_normal(vertex, normal);
        newVertexNormals.push_back(cvt(normal));
    }
}

// Unlocked live elements are the patches. They come in index order, and entry i of the faces and
// entry i of the face handles describe the same face.
void MeshHoleFiller::Impl::collectNewData(std::vector<VertexHandle> &newVertices,
    std::vector<FaceT<VertexHandle>> &newFaces, std::vector<FaceHandle> &newFaceHandles) const
{
    const Mesh &target = mesh.reference();
    const int vertexCount = static_cast<int>(kernel.n_vertices());
    for (int v = 0; v < vertexCount; ++v) {
        const OpenMesh::VertexHandle vertex(v);
        if (!kernel.status(vertex).locked() && !kernel.status(vertex).deleted())
            newVertices.push_back(cvt(vertex));
    }
    const int faceCount = static_cast<int>(kernel.n_faces());
    for (int f = 0; f < faceCount; ++f) {
        const OpenMesh::FaceHandle face(f);
        if (kernel.status(face).locked() || kernel.status(face).deleted())
            continue;
        newFaces.push_back(target.face(cvt(face)));
        newFaceHandles.push_back(cvt(face));
    }
}

// --- refinement and relaxation

void MeshHoleFiller::Impl::refinePatchMesh()
{
    // Alternates between splitting and flipping: a split only puts a vertex inside a triangle and
    // leaves its long sides, and the flips then exchange those for shorter ones. It ends when a
    // pass splits nothing, at the triangle limit or after 20 passes.
    const std::size_t corners = boundaryVertices.size();
    const std::size_t maxPatchTriangles
        = std::max(minPatchTriangleLimit, patchTrianglesPerSquaredCorner * corners * corners);
    bool capped = false;
    for (int pass = 0; pass < 20 && !capped; ++pass) {
        // Triangles that this pass adds are refined in the next one.
        const std::size_t count = holeTriangles.size();
        bool split = false;
        // The call stands to the left of the ||, so it runs for each triangle even after one was
        // split. A split adds two entries, so the limit can be passed by one at most.
        for (std::size_t i = 0; i < count && holeTriangles.size() < maxPatchTriangles; ++i)
            split = refineFace(holeTriangles[i]) || split;
        if (!split)
            return;
        if (holeTriangles.size() >= maxPatchTriangles) {
            LogProvider::log().warning()
                << "hole patch refinement stopped at " << holeTriangles.size() << " triangles";
            // The current pass still gets its flips, so the last triangles added are relaxed as
            // well.
            capped = true;
        }
        // The sweeps are bounded because flips on a curved patch may undo one another and need not
        // come to rest.
        for (int sweep = 0; sweep < 20; ++sweep) {
            bool flipped = false;
            // Relaxation may not add edges, but the length is read anew all the same.
            for (std::size_t i = 0; i < holeEdges.size(); ++i)
                flipped = relaxEdge(holeEdges[i]) || flipped;
            if (!flipped)
                break;
        }
    }
}

// Splits a triangle into three at its centroid when some corner lies farther from it than both the
// mean scale and that corner's own scale. With equal sides of 6 the distance is about 3.46: scales
// of 2 lead to a split, scales of 4 do not. Returns whether it split.
bool MeshHoleFiller::Impl::refineFace(OpenMesh::FaceHandle face)
{
    if (!isLiveFace(face))
        return false;
    OpenMesh::EdgeHandle edges[3];
    OpenMesh::VertexHandle corners[3];
    int edgeCount = 0;
    for (auto it = kernel.cfe_iter(face); it.is_valid(); ++it) {
        if (edgeCount < 3)
            edges[edgeCount] = *it;
        ++edgeCount;
    }
    int cornerCount = 0;
    for (auto it = kernel.cfv_iter(face); it.is_valid(); ++it) {
        if (cornerCount < 3)
            corners[cornerCount] = *it;
        ++cornerCount;
    }
    // Patches are made of triangles only.
    if (edgeCount != 3 || cornerCount != 3)
        return false;

    // Positions are copied, not referenced: adding the centroid below may move the kernel's point
    // storage.
    OpenMesh::Vec3f points[3];
    float scales[3];
    for (int i = 0; i < 3; ++i) {
        points[i] = kernel.point(corners[i]);
        scales[i] = kernel.property(scaleProperty, corners[i]);
    }
    const float scale = (scales[0] + scales[1] + scales[2]) / 3.0f;
    const OpenMesh::Vec3f centroid = ((points[0] + points[1]) + points[2]) * 0.33333334f;
    bool tooLarge = false;
    for (int i = 0; i < 3; ++i) {
        const float distance = (points[i] - centroid).norm();
        tooLarge = tooLarge || (distance > scale && distance > scales[i]);
    }
    if (!tooLarge)
        return false;

    const OpenMesh::VertexHandle centre = cvt(mesh->addVertex(cvt(centroid)));
    // The new vertex takes the mean of the corners' scales, which the next pass reads when it
    // judges the three smaller triangles.
    kernel.property(scaleProperty, centre) = scale;
    kernel.split(face, centre);
    for (auto it = kernel.cvf_iter(centre); it.is_valid(); ++it) {
        // The split face's own handle lives on as one of the three triangles and is already in the
        // list, so only the other two are added.
        if (*it != face)
            holeTriangles.push_back(*it);
    }
    for (auto it = kernel.cve_iter(centre); it.is_valid(); ++it)
        holeEdges.push_back(*it);
    // The outer edges now face the new vertex, which may lie in the circumsphere of the triangle
    // on their other side, so they are tested at once.
    for (const OpenMesh::EdgeHandle &edge : edges)
        relaxEdge(edge);
    return true;
}

// Flips the edge when the far corner of either triangle lies in the circumsphere of the other.
// With ends (-2,0) and (2,0) and far corners (0,1) and (0,-1), the first circle has centre
// (0,-1.5) and radius 2.5; the other far corner is 0.5 from the centre, so the edge of length 4
// gives way to one of length 2.
bool MeshHoleFiller::Impl::relaxEdge(OpenMesh::EdgeHandle edge)
{
    // Edges the mesh had before the fill, the hole's border among them, are never flipped.
    if (!isLiveEdge(edge) || kernel.status(edge).locked())
        return false;
    const OpenMesh::HalfedgeHandle h0 = kernel.halfedge_handle(edge, 0);
    const OpenMesh::HalfedgeHandle h1 = kernel.halfedge_handle(edge, 1);
    const OpenMesh::Vec3f &u = kernel.point(kernel.to_vertex_handle(h0));
    const OpenMesh::Vec3f &v = kernel.point(kernel.to_vertex_handle(h1));
    const OpenMesh::Vec3f &a
        = kernel.point(kernel.to_vertex_handle(kernel.next_halfedge_handle(h0)));
    const OpenMesh::Vec3f &b
        = kernel.point(kernel.to_vertex_handle(kernel.next_halfedge_handle(h1)));
    if ((isPointInCircumsphere(a, u, v, b) || isPointInCircumsphere(b, u, v, a))
        && isFlipOk(edge)) {
        flip(edge);
        return true;
    }
    return false;
}

// Tests x against the sphere around the circumcentre of a, b, c, which is found as a weighted sum
// of the corners. For (0,0), (2,0), (0,2) the weights are 0, 0.5 and 0.5, and the centre is (1,1).
// A point exactly on the sphere is outside, so a square's diagonal is not swapped for its equal.
bool MeshHoleFiller::Impl::isPointInCircumsphere(const OpenMesh::Vec3f &x, const OpenMesh::Vec3f &a,
    const OpenMesh::Vec3f &b, const OpenMesh::Vec3f &c)
{
    const OpenMesh::Vec3f w = OpenMesh::cross(a - b, b - c);
    const float denominator = 2.0f * w.sqrnorm();
    // Collinear corners have no circumcentre.
    if (!(denominator > 0.0f))
        return false;
    const float alpha = (b - c).sqrnorm() * OpenMesh::dot(a - b, a - c) / denominator;
    const float beta = (a - c).sqrnorm() * OpenMesh::dot(b - a, b - c) / denominator;
    const float gamma = (a - b).sqrnorm() * OpenMesh::dot(c - a, c - b) / denominator;
    const OpenMesh::Vec3f centre = a * alpha + b * beta + c * gamma;
    return (x - centre).sqrnorm() < (a - centre).sqrnorm();
}

// A flip needs a face on both sides and two different far corners with no edge between them yet;
// otherwise it would make a second edge between the same two vertices.
bool MeshHoleFiller::Impl::isFlipOk(OpenMesh::EdgeHandle edge) const
{
    if (!isLiveEdge(edge) || kernel.is_boundary(edge))
        return false;
    const OpenMesh::VertexHandle a
        = kernel.to_vertex_handle(kernel.next_halfedge_handle(kernel.halfedge_handle(edge, 0)));
    const OpenMesh::VertexHandle b
        = kernel.to_vertex_handle(kernel.next_halfedge_handle(kernel.halfedge_handle(edge, 1)));
    if (a == b)
        return false;
    for (auto it = kernel.cvv_iter(a); it.is_valid(); ++it) {
        if (*it == b)
            return false;
    }
    return true;
}

// Turns the edge inside its two triangles by relinking halfedges. Nothing is created or deleted,
// so the handles in holeEdges and holeTriangles stay valid. Both faces must be triangles and
// isFlipOk must have agreed. All links are read first, since the writes below overwrite them.
void MeshHoleFiller::Impl::flip(OpenMesh::EdgeHandle edge)
{
    const OpenMesh::HalfedgeHandle a0 = kernel.halfedge_handle(edge, 0);
    const OpenMesh::HalfedgeHandle b0 = kernel.halfedge_handle(edge, 1);
    const OpenMesh::HalfedgeHandle a1 = kernel.next_halfedge_handle(a0);
    const OpenMesh::HalfedgeHandle a2 = kernel.next_halfedge_handle(a1);
    const OpenMesh::HalfedgeHandle b1 = kernel.next_halfedge_handle(b0);
    const OpenMesh::HalfedgeHandle b2 = kernel.next_halfedge_handle(b1);
    const OpenMesh::VertexHandle va0 = kernel.to_vertex_handle(a0);
    const OpenMesh::VertexHandle va1 = kernel.to_vertex_handle(a1);
    const OpenMesh::VertexHandle vb0 = kernel.to_vertex_handle(b0);
    const OpenMesh::VertexHandle vb1 = kernel.to_vertex_handle(b1);
    const OpenMesh::FaceHandle fa = kernel.face_handle(a0);
    const OpenMesh::FaceHandle fb = kernel.face_handle(b0);

    kernel.set_vertex_handle(a0, va1);
    kernel.set_vertex_handle(b0, vb1);

    // The face fa becomes the ring a0, a2, b1 and fb the ring b0, b2, a1.
    kernel.set_next_halfedge_handle(a0, a2);
    kernel.set_next_halfedge_handle(a2, b1);
    kernel.set_next_halfedge_handle(b1, a0);
    kernel.set_next_halfedge_handle(b0, b2);
    kernel.set_next_halfedge_handle(b2, a1);
    kernel.set_next_halfedge_handle(a1, b0);

    // Only a1 and b1 change faces. Each face is then pointed at its half of the flipped edge,
    // because the halfedge it named before may be the one that left.
    kernel.set_face_handle(a1, fb);
    kernel.set_face_handle(b1, fa);
    kernel.set_halfedge_handle(fa, a0);
    kernel.set_halfedge_handle(fb, b0);

    // The flipped edge no longer touches va0 and vb0. If one of them used it as its outgoing
    // halfedge, it gets another that still starts there.
    if (kernel.halfedge_handle(va0) == b0)
        kernel.set_halfedge_handle(va0, a1);
    if (kernel.halfedge_handle(vb0) == a0)
        kernel.set_halfedge_handle(vb0, b1);
}

// --- fairing

void MeshHoleFiller::Impl::smoothPatchMesh()
{
    // The smoother is given the whole mesh, so the normals are saved around it: old elements get
    // back exactly what was stored, whatever it writes.
    backupNormals();
    MeshSmoother().smooth(mesh);
    restoreNormals();
}

void MeshHoleFiller::Impl::smoothPatchMesh(VAZevir::StatusObserver *observer)
{
    StatusNotifier notifier(observer);
    backupNormals();
    notifier.startOperation(1.0);
    notifier.setStatus("Smoothing patching mesh...");
    MeshSmoother().smooth(mesh);
    restoreNormals();
    notifier.complete();
}

// Normals are kept by index, so elements must not be renumbered between this call and
// restoreNormals.
void MeshHoleFiller::Impl::backupNormals()
{
    const int faceCount = static_cast<int>(kernel.n_faces());
    for (int f = 0; f < faceCount; ++f)
        faceNormalBackup.emplace(f, kernel.normal(OpenMesh::FaceHandle(f)));
    const int vertexCount = static_cast<int>(kernel.n_vertices());
    for (int v = 0; v < vertexCount; ++v)
        vertexNormalBackup.emplace(v, kernel.normal(OpenMesh::VertexHandle(v)));
}

// Puts back the normals of locked elements only; those of the patches are computed afterwards by
// updateNormals. A locked element without a saved normal gets a zero one.
void MeshHoleFiller::Impl::restoreNormals()
{
    const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
    const int faceCount = static_cast<int>(kernel.n_faces());
    for (int f = 0; f < faceCount; ++f) {
        const OpenMesh::FaceHandle face(f);
        if (!kernel.status(face).locked())
            continue;
        const auto found = faceNormalBackup.find(f);
        kernel.set_normal(face, found != faceNormalBackup.end() ? found->second : zero);
    }
    const int vertexCount = static_cast<int>(kernel.n_vertices());
    for (int v = 0; v < vertexCount; ++v) {
        const OpenMesh::VertexHandle vertex(v);
        if (!kernel.status(vertex).locked())
            continue;
        const auto found = vertexNormalBackup.find(v);
        kernel.set_normal(vertex, found != vertexNormalBackup.end() ? found->second : zero);
    }
}

} // namespace Facetry
