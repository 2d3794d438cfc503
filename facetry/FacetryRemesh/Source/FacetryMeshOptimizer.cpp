/*
 * Rebuilds the triangles of a mesh towards a requested vertex count, either all of it or a chosen
 * set of faces. The whole-mesh path works on a copy and assigns the result back. The local path
 * copies the chosen faces into a separate patch mesh, remeshes that, cuts the old faces out, puts
 * the patch in their place and, on request, welds the two rims by position. Its steps pass their
 * results on through members of Impl: boundaryData remembers the rim, newVertices and newFaces
 * name what was put in, and before and after gather the data for undo and redo. The steps must run
 * in the order localRemesh gives them, since garbage collection in between renumbers plain kernel
 * handles.
 */
#include "FacetryMeshOptimizer.h"

#include "FacetryDiscreteRemeshing.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshOptimizerImpl.h"
#include "FacetryMeshTriangulator.h"

#include <algorithm>
#include <map>
#include <set>

namespace Facetry {

namespace {

// Positions closer than this are one point for the joining of a patch to its hole.
const double joinTolerance = 1e-5;

// Clears out, then appends each listed vertex that is a boundary vertex of the kernel.
void CollectBoundaryVerteces(const MeshKernel &kernel,
    const std::vector<OpenMesh::VertexHandle> &vertices, std::vector<OpenMesh::VertexHandle> &out)
{
    out.clear();
    // The range and deleted tests come before is_boundary, which reads the vertex's connectivity.
    // Input order is kept, and a vertex listed twice is appended twice.
    for (const OpenMesh::VertexHandle vertex : vertices)
        if (vertex.is_valid() && static_cast<size_t>(vertex.idx()) < kernel.n_vertices()
            && !kernel.status(vertex).deleted() && kernel.is_boundary(vertex))
            out.push_back(vertex);
}

// The tests against joinTolerance are done in double. A float coordinate near 100 has neighbours
// about 7.6e-6 away, close to the tolerance of 1e-5, so rounding in the differences and products
// themselves would matter.
OpenMesh::Vec3d widened(const OpenMesh::Vec3f &p)
{
    return OpenMesh::Vec3d(p[0], p[1], p[2]);
}

// Handles handed to the joining operations are checked here first: the kernel's own checks abort.
bool isLive(const MeshKernel &kernel, OpenMesh::VertexHandle vertex)
{
    // The index test must precede the status read, which would otherwise go past the end of the
    // kernel's arrays.
    return vertex.is_valid() && static_cast<size_t>(vertex.idx()) < kernel.n_vertices()
        && !kernel.status(vertex).deleted();
}

bool isLive(const MeshKernel &kernel, OpenMesh::EdgeHandle edge)
{
    return edge.is_valid() && static_cast<size_t>(edge.idx()) < kernel.n_edges()
        && !kernel.status(edge).deleted();
}

// Halfedges have no deleted flag of their own; the two halves of an edge share the flag of that
// edge.
bool isLive(const MeshKernel &kernel, OpenMesh::HalfedgeHandle halfedge)
{
    return halfedge.is_valid() && static_cast<size_t>(halfedge.idx()) < kernel.n_halfedges()
        && isLive(kernel, kernel.edge_handle(halfedge));
}

} // namespace

// Keeps the caller's order and drops indices that are negative, out of range, deleted or repeated.
// With 8 live faces, the list 5, 5, -1, 9 gives just 5. A repeated face would otherwise be copied
// into the patch and deleted twice. The insertion into taken stands last in the condition, so only
// faces that pass the other tests are remembered.
std::vector<OpenMesh::FaceHandle> MeshOptimizer::Impl::usableFaces(
    const std::vector<FaceHandle> &faces) const
{
    std::vector<OpenMesh::FaceHandle> usable;
    std::set<int> taken;
    for (const FaceHandle &face : faces)
        if (face.idx() >= 0 && static_cast<size_t>(face.idx()) < kernel.n_faces()
            && !kernel.status(cvt(face)).deleted() && taken.insert(face.idx()).second)
            usable.push_back(cvt(face));
    return usable;
}

// Builds a mesh of the given faces with positions only, and fills boundaryData on the way. Faces
// may have any number of corners here; localRemesh triangulates the patch afterwards.
SharedPointer<Mesh> MeshOptimizer::Impl::copyToMesh(const std::vector<OpenMesh::FaceHandle> &faces)
{
    SharedPointer<Mesh> patch(new Mesh);
    MeshKernel &patchKernel = patch->getMeshData().data();
    // Maps mesh vertices to patch vertices. A corner shared by several faces becomes one patch
    // vertex, so neighbouring faces stay joined and only the region's rim shows up as boundary.
    std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> map;
    std::vector<OpenMesh::VertexHandle> corners;
    for (const OpenMesh::FaceHandle face : faces) {
        corners.clear();
        for (const OpenMesh::VertexHandle vertex : kernel.fv_range(face)) {
            auto found = map.find(vertex);
            if (found == map.end())
                found = map.emplace(vertex, patchKernel.add_vertex(kernel.point(vertex))).first;
            corners.push_back(found->second);
        }
        patchKernel.add_face(corners);
    }
    // The map fits the patch only as it is now. Once the remesher has replaced the patch's
    // vertices, its rim can no longer be traced back to mesh vertices this way.
    collectBoundaryData(patchKernel, map);
    return patch;
}

// Finds the rim in the patch, where it is simply the boundary, and records it in terms of the
// mesh. That covers edges shared with faces outside the region as well as borders the mesh already
// had there.
void MeshOptimizer::Impl::collectBoundaryData(
    const MeshKernel &patch, const std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> &map)
{
    std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> inverse;
    for (const auto &entry : map)
        inverse[entry.second] = entry.first;
    // A boundary edge has one face, so walking the edges of every face meets each rim edge once.
    for (const OpenMesh::FaceHandle face : patch.faces())
        for (const OpenMesh::EdgeHandle edge : patch.fe_range(face)) {
            if (!patch.is_boundary(edge))
                continue;
            // In a patch built by add_face, halfedge 0 of a boundary edge runs along the face that
            // created it. Taking only its start vertex therefore lists each corner of a simple
            // loop once: a rim a-b-c-d gives a, b, c, d.
            const OpenMesh::HalfedgeHandle halfedge = patch.halfedge_handle(edge, 0);
            const auto from = inverse.find(patch.from_vertex_handle(halfedge));
            const auto to = inverse.find(patch.to_vertex_handle(halfedge));
            if (from == inverse.end() || to == inverse.end())
                continue;
            boundaryData.vertices.push_back(from->second);
            // The dynamic handle is what merge uses to find the vertex again after deleteFaces has
            // collected garbage. The plain vertex and edge handles stored beside it are valid only
            // until then.
            boundaryData.vertexIds.push_back(mesh->vertexDynHandle(cvt(from->second)));
            const OpenMesh::EdgeHandle meshEdge = edgeFromVertices(from->second, to->second);
            if (meshEdge.is_valid())
                boundaryData.edges.push_back(meshEdge);
        }
}

// Returns the edge joining a and b whichever way round they are given, or an invalid handle when
// there is none. The kernel searches among the halfedges leaving the first vertex, hence the
// second try from the other end.
OpenMesh::EdgeHandle MeshOptimizer::Impl::edgeFromVertices(
    OpenMesh::VertexHandle a, OpenMesh::VertexHandle b) const
{
    OpenMesh::HalfedgeHandle halfedge = kernel.find_halfedge(a, b);
    if (!halfedge.is_valid())
        halfedge = kernel.find_halfedge(b, a);
    return halfedge.is_valid() ? kernel.edge_handle(halfedge) : OpenMesh::EdgeHandle();
}

// Records the faces and the vertices that only they used, then removes both from the mesh.
// Afterwards plain kernel handles taken earlier, the argument's included, may name other elements.
void MeshOptimizer::Impl::deleteFaces(const std::vector<OpenMesh::FaceHandle> &faces)
{
    // Each face is read in full before it is deleted. Passing false keeps the vertices it leaves
    // isolated, so that the second loop can still record them.
    for (const OpenMesh::FaceHandle face : faces) {
        deletedFaces.push_back(mesh->face(cvt(face)));
        before.faces.push_back(mesh->dynamicFace(cvt(face)));
        before.faceStates.push_back(mesh->faceState(cvt(face)));
        before.faceIds.push_back(mesh->faceDynHandle(cvt(face)));
        mesh->deleteFace(cvt(face), false);
    }
    // Corners shared by several deleted faces are recorded once, and corners still used by a
    // remaining face not at all. For a fan of 6 triangles inside a larger sheet, 18 corners are
    // visited and one vertex, the centre, is recorded.
    std::vector<int> taken;
    for (const FaceT<VertexHandle> &face : deletedFaces)
        for (int i = 0; i < face.vertexCount(); ++i) {
            const VertexHandle vertex = face.v(i);
            if (std::find(taken.begin(), taken.end(), vertex.idx()) != taken.end()
                || !kernel.is_isolated(cvt(vertex)))
                continue;
            taken.push_back(vertex.idx());
            before.vertexStates.push_back(mesh->vertexState(vertex));
            before.vertexIds.push_back(mesh->vertexDynHandle(vertex));
        }
    mesh->deleteIsolatedVertices();
    mesh->collectGarbage();
}

// Appends the patch to the mesh as a separate piece that shares no vertex with it yet, and starts
// newVertices and newFaces afresh. The added vertices are marked selected.
void MeshOptimizer::Impl::copyFromMesh(const Mesh &patch)
{
    const MeshKernel &patchKernel = patch.getMeshData().data();
    newVertices.clear();
    // Entry k of newVertices must be the copy of patch vertex k, because the face loop below looks
    // corners up by patch vertex index.
    for (const OpenMesh::VertexHandle vertex : patchKernel.vertices()) {
        const VertexHandle added = mesh->addVertex(cvt(patchKernel.point(vertex)));
        StatusInfo status = mesh->vertexStatus(added);
        status.setSelected(true);
        mesh->setVertexStatus(added, status);
        newVertices.push_back(cvt(added));
    }
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    newFaces.clear();
    for (const OpenMesh::FaceHandle face : patchKernel.faces()) {
        OpenMesh::VertexHandle corners[3];
        int count = 0;
        // The patch was triangulated before remeshing, so three corners are expected. The stop at
        // three keeps the writes inside the array.
        for (const OpenMesh::VertexHandle vertex : patchKernel.fv_range(face)) {
            if (count == 3)
                break;
            corners[count++] = newVertices[static_cast<size_t>(vertex.idx())];
        }
        if (count < 3)
            continue;
        const OpenMesh::FaceHandle added = addKernelFace(kernel, uvs, corners, 3);
        // A face the kernel refuses is left out of newFaces, so later steps meet valid handles
        // only.
        if (added.is_valid())
            newFaces.push_back(added);
    }
    mesh->markEdited();
}

// Without weld the patch stays unconnected to the faces around it, its rim vertices lying beside
// those of the hole.
void MeshOptimizer::Impl::merge(const Mesh &patch, bool weld)
{
    copyFromMesh(patch);
    if (!weld)
        return;
    // The patch's rim was laid through the hole's rim vertices: fold each patch rim vertex into
    // the hole rim vertex at its place.
    std::vector<OpenMesh::VertexHandle> patchRim;
    // The patch is still its own component at this point, so the boundary vertices among
    // newVertices are its rim. A closed patch has none and needs no welding.
    CollectBoundaryVerteces(kernel, newVertices, patchRim);
    if (patchRim.empty())
        return;
    std::vector<VertexHandle> rimHandles;
    // Turns the handles kept since before the deletion into current ones. Entries with a negative
    // index are passed over.
    mesh->getVertexHandles(boundaryData.vertexIds, rimHandles);
    std::vector<OpenMesh::VertexHandle> holeRim;
    for (const VertexHandle &vertex : rimHandles)
        if (vertex.idx() >= 0)
            holeRim.push_back(cvt(vertex));
    // The hole's vertices come first because they are the ones kept: faces outside the region hang
    // on them.
    mergeVertex(holeRim, patchRim);
}

// Returns halfedges, as many as there are edges, by following next links from the first edge's
// boundary side. Only the first edge and the length of the list are read. Four edges on a loop of
// six give the first four halfedges; four on a loop of three come round to the first one again. An
// empty list or a first edge that is not live gives an empty result.
std::vector<OpenMesh::HalfedgeHandle> MeshOptimizer::Impl::FindConflictedFaces(
    const MeshKernel &kernel, const std::vector<OpenMesh::EdgeHandle> &edges)
{
    std::vector<OpenMesh::HalfedgeHandle> loop;
    if (edges.empty() || !isLive(kernel, edges.front()))
        return loop;
    OpenMesh::HalfedgeHandle halfedge = kernel.halfedge_handle(edges.front(), 0);
    if (!kernel.is_boundary(halfedge))
        halfedge = kernel.opposite_halfedge_handle(halfedge);
    for (size_t i = 0; i < edges.size(); ++i) {
        loop.push_back(halfedge);
        halfedge = kernel.next_halfedge_handle(halfedge);
    }
    return loop;
}

// Splits an edge at an isolated vertex and cuts the face on each side in two. With h0 running from
// w to u, the old edge ends up as v-u and a new one joins v to w. For an edge between two
// triangles, 2 faces and 5 edges become 4 faces and 8 edges; for a border edge, 1 face and 3 edges
// become 2 and 5. Nothing has changed when it returns false. It is up to the caller to place the
// vertex on the edge.
bool MeshOptimizer::Impl::split2(
    MeshKernel &kernel, OpenMesh::EdgeHandle edge, OpenMesh::VertexHandle vertex)
{
    // The vertex must be free: its outgoing halfedge is replaced, and a vertex on faces would be
    // cut off them.
    if (!isLive(kernel, edge) || !isLive(kernel, vertex) || !kernel.is_isolated(vertex))
        return false;
    const OpenMesh::HalfedgeHandle h0 = kernel.halfedge_handle(edge, 0);
    const OpenMesh::HalfedgeHandle o0 = kernel.halfedge_handle(edge, 1);
    const OpenMesh::VertexHandle w = kernel.to_vertex_handle(o0);
    const OpenMesh::FaceHandle f0 = kernel.face_handle(h0);
    const OpenMesh::FaceHandle f3 = kernel.face_handle(o0);
    // Read every link the split changes before the first change.
    const OpenMesh::HalfedgeHandle beforeH0 = kernel.prev_halfedge_handle(h0);
    const OpenMesh::HalfedgeHandle afterO0 = kernel.next_halfedge_handle(o0);
    const bool wLeftByH0 = kernel.halfedge_handle(w) == h0;

    // v-w: e1 from v to w, t1 back.
    const OpenMesh::HalfedgeHandle e1 = kernel.new_edge(vertex, w);
    const OpenMesh::HalfedgeHandle t1 = kernel.opposite_halfedge_handle(e1);
    // Redirecting o0 to the new vertex also moves the start of h0, since a halfedge's start is
    // read as the end of its opposite. The outgoing halfedge h0 is right for the vertex if that
    // side is open, because the kernel recognises a boundary vertex by its outgoing halfedge being
    // a boundary one.
    kernel.set_halfedge_handle(vertex, h0);
    kernel.set_vertex_handle(o0, vertex);

    // The old face keeps its handle and becomes (v, u, x): h0, hpp, t0. The new one is the loop
    // e0, hp, t1. The halfedge hp moves from the old face to the new, so its face link has to
    // change too.
    if (f0.is_valid()) {
        const OpenMesh::HalfedgeHandle hp = beforeH0;
        const OpenMesh::HalfedgeHandle hpp = kernel.prev_halfedge_handle(hp);
        const OpenMesh::VertexHandle x = kernel.from_vertex_handle(hp);
        // v-x: e0 from v to x, t0 back; f1 = (v, x, w) cut off f0.
        const OpenMesh::HalfedgeHandle e0 = kernel.new_edge(vertex, x);
        const OpenMesh::HalfedgeHandle t0 = kernel.opposite_halfedge_handle(e0);
        const OpenMesh::FaceHandle f1 = kernel.new_face();
        kernel.set_halfedge_handle(f1, e0);
        kernel.set_next_halfedge_handle(e0, hp);
        kernel.set_next_halfedge_handle(hp, t1);
        kernel.set_next_halfedge_handle(t1, e0);
        kernel.set_face_handle(e0, f1);
        kernel.set_face_handle(hp, f1);
        kernel.set_face_handle(t1, f1);
        // The triangle is cut from f0 and lies in its plane.
        kernel.set_normal(f1, kernel.normal(f0));
        kernel.set_next_halfedge_handle(hpp, t0);
        kernel.set_next_halfedge_handle(t0, h0);
        kernel.set_face_handle(t0, f0);
        // The face's stored halfedge may have been hp, which now belongs to f1; h0 is certain to
        // be still in f0.
        kernel.set_halfedge_handle(f0, h0);
    } else {
        // On an open side there is no face to cut; the new halfedge is only threaded into the
        // boundary loop, between the old predecessor and h0.
        kernel.set_next_halfedge_handle(beforeH0, t1);
        kernel.set_next_halfedge_handle(t1, h0);
    }

    // The mirror image on the other side: f3 keeps o0, t2, onn and the new face f2 takes e1, on,
    // e2.
    if (f3.is_valid()) {
        const OpenMesh::HalfedgeHandle on = afterO0;
        const OpenMesh::HalfedgeHandle onn = kernel.next_halfedge_handle(on);
        const OpenMesh::VertexHandle y = kernel.to_vertex_handle(on);
        // y-v: e2 from y to v, t2 back; f2 = (v, w, y) cut off f3.
        const OpenMesh::HalfedgeHandle e2 = kernel.new_edge(y, vertex);
        const OpenMesh::HalfedgeHandle t2 = kernel.opposite_halfedge_handle(e2);
        const OpenMesh::FaceHandle f2 = kernel.new_face();
        kernel.set_halfedge_handle(f2, e1);
        kernel.set_next_halfedge_handle(e1, on);
        kernel.set_next_halfedge_handle(on, e2);
        kernel.set_next_halfedge_handle(e2, e1);
        kernel.set_face_handle(e1, f2);
        kernel.set_face_handle(on, f2);
        kernel.set_face_handle(e2, f2);
        kernel.set_normal(f2, kernel.normal(f3));
        kernel.set_next_halfedge_handle(o0, t2);
        kernel.set_next_halfedge_handle(t2, onn);
        kernel.set_face_handle(t2, f3);
        kernel.set_halfedge_handle(f3, o0);
    } else {
        kernel.set_next_halfedge_handle(e1, afterO0);
        kernel.set_next_halfedge_handle(o0, e1);
        // With this side open, e1 is the boundary halfedge leaving the vertex, and the vertex must
        // refer to it to be seen as lying on the boundary.
        kernel.set_halfedge_handle(vertex, e1);
    }

    // h0 now leaves the new vertex, so w needs another outgoing halfedge. t1 takes its place on
    // the same side, and is a boundary halfedge exactly when h0 is. The far end u needs nothing,
    // as o0 still leaves it.
    if (wLeftByH0)
        kernel.set_halfedge_handle(w, t1);
    return true;
}

// Puts a new vertex into the listed edges wherever one of the given vertices lies on them, and
// returns the added vertices in out. The given vertices stay untouched; a copy at the same
// position is used because split2 accepts isolated vertices only. Vertices that are not live or
// lie on no candidate edge are passed over.
void MeshOptimizer::Impl::splitBoundaryFaces(const std::vector<OpenMesh::VertexHandle> &vertices,
    const std::vector<OpenMesh::EdgeHandle> &edges, std::vector<OpenMesh::VertexHandle> &out)
{
    out.clear();
    // The listed edges come first; edges made by the splits are appended behind them.
    std::vector<OpenMesh::EdgeHandle> candidates = edges;
    // Several vertices may fall on one edge. Take an edge from 0 to 10 whose halfedge 0 starts at
    // 0, with vertices at 4 and 2: the first split leaves the listed edge as 4 to 10 and appends 0
    // to 4, and the second vertex is then found on the appended edge.
    std::vector<bool> split(edges.size(), false);
    for (const OpenMesh::VertexHandle vertex : vertices) {
        if (!isLive(kernel, vertex))
            continue;
        size_t index = 0;
        while (index < candidates.size()
            && !(isLive(kernel, candidates[index]) && isOnEdge(vertex, candidates[index])))
            ++index;
        if (index == candidates.size())
            continue;
        const OpenMesh::EdgeHandle edge = candidates[index];
        // The face is recorded at the first split of a listed edge, before split2 cuts it. A later
        // split of the same edge, or of an appended one, cuts a piece of a face already recorded.
        if (index < split.size() && !split[index]) {
            OpenMesh::HalfedgeHandle side = kernel.halfedge_handle(edge, 0);
            if (kernel.is_boundary(side))
                side = kernel.opposite_halfedge_handle(side);
            const OpenMesh::FaceHandle face = kernel.face_handle(side);
            if (face.is_valid()) {
                before.faces.push_back(mesh->dynamicFace(cvt(face)));
                before.faceStates.push_back(mesh->faceState(cvt(face)));
                before.faceIds.push_back(mesh->faceDynHandle(cvt(face)));
            }
            split[index] = true;
        }
        const OpenMesh::VertexHandle added = cvt(mesh->addVertex(cvt(kernel.point(vertex))));
        out.push_back(added);
        split2(kernel, edge, added);
        // The shortened edge is already a candidate, and the cuts running into the faces are not
        // boundary edges, so what is appended is the other half of a border edge.
        for (const OpenMesh::EdgeHandle around : kernel.ve_range(added))
            if (around != edge && kernel.is_boundary(around))
                candidates.push_back(around);
        // The faces around the added vertex include the old ones, which kept their handles but
        // shrank, so they too count as new from here on.
        for (const OpenMesh::FaceHandle face : kernel.vf_range(added))
            if (std::find(newFaces.begin(), newFaces.end(), face) == newFaces.end())
                newFaces.push_back(face);
    }
    mesh->markEdited();
}

// Hands the face across from the given halfedge over to the edge between a and the partner of the
// halfedge's start vertex, then marks the given halfedge's own edge deleted. All tests come before
// the first write, so false means nothing was changed.
bool MeshOptimizer::Impl::adjustBoundaryEdge(OpenMesh::HalfedgeHandle halfedge,
    const std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> &map, OpenMesh::VertexHandle a)
{
    if (!isLive(kernel, halfedge) || !isLive(kernel, a))
        return false;
    const auto partner = map.find(kernel.from_vertex_handle(halfedge));
    if (partner == map.end() || !isLive(kernel, partner->second))
        return false;
    OpenMesh::HalfedgeHandle g = kernel.find_halfedge(a, partner->second);
    if (!g.is_valid())
        return false;
    // Whichever side of the kept edge has no face can take one. If both sides are occupied, the
    // edge cannot carry a third face and the call gives up.
    if (!kernel.is_boundary(g))
        g = kernel.opposite_halfedge_handle(g);
    if (!kernel.is_boundary(g))
        return false;
    const OpenMesh::HalfedgeHandle o = kernel.opposite_halfedge_handle(halfedge);
    const OpenMesh::FaceHandle face = kernel.face_handle(o);
    // Without a face side there is nothing to hand over to the kept halfedge.
    if (!face.is_valid())
        return false;
    kernel.set_next_halfedge_handle(kernel.prev_halfedge_handle(o), g);
    kernel.set_next_halfedge_handle(g, kernel.next_halfedge_handle(o));
    kernel.set_face_handle(g, face);
    // The face must not go on referring to a halfedge whose edge is about to be deleted.
    if (kernel.halfedge_handle(face) == o)
        kernel.set_halfedge_handle(face, g);
    kernel.status(kernel.edge_handle(o)).set_deleted(true);
    mesh->markEdited();
    return true;
}

bool MeshOptimizer::Impl::isOnEdge(OpenMesh::VertexHandle vertex, OpenMesh::EdgeHandle edge) const
{
    const OpenMesh::Vec3d p = widened(kernel.point(vertex));
    const OpenMesh::Vec3d a
        = widened(kernel.point(kernel.from_vertex_handle(kernel.halfedge_handle(edge, 0))));
    const OpenMesh::Vec3d b
        = widened(kernel.point(kernel.from_vertex_handle(kernel.halfedge_handle(edge, 1))));
    // A vertex at either end does not count as on the edge; splitting there would make an edge of
    // almost no length.
    if ((a - p).norm() < joinTolerance || (b - p).norm() < joinTolerance)
        return false;
    // The length of this cross product is the distance from the line times the length of the edge,
    // so the distance allowed depends on the edge: 1e-6 for an edge of length 10, 1e-4 for one of
    // length 0.1.
    if (OpenMesh::cross(p - a, b - a).norm() >= joinTolerance)
        return false;
    // The projection of p must fall between the two ends; the cross product alone would also
    // accept points on the line's extension.
    return OpenMesh::dot(p - a, b - a) >= 0.0 && OpenMesh::dot(p - b, b - a) <= 0.0;
}

void MeshOptimizer::Impl::mergeVertex(const std::vector<OpenMesh::VertexHandle> &keep,
    const std::vector<OpenMesh::VertexHandle> &fold)
{
    // Maps each folded vertex to the one that replaces it. A kept vertex takes the first folded
    // one in reach, and emplace ignores a second claim on the same folded vertex, so the first
    // pairing stands.
    std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> partner;
    for (const OpenMesh::VertexHandle a : keep)
        for (const OpenMesh::VertexHandle b : fold)
            if ((widened(kernel.point(a)) - widened(kernel.point(b))).norm() < joinTolerance) {
                partner.emplace(b, a);
                break;
            }
    if (partner.empty())
        return;

    // The new faces on folded vertices are taken out and added again on the kept ones; a face
    // that the kernel refuses there comes back as it was, leaving that part of the seam open.
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    std::vector<std::array<OpenMesh::VertexHandle, 3>> original;
    std::vector<OpenMesh::FaceHandle> kept;
    for (const OpenMesh::FaceHandle face : newFaces) {
        std::array<OpenMesh::VertexHandle, 3> corners;
        bool folded = false;
        int count = 0;
        for (const OpenMesh::VertexHandle vertex : kernel.fv_range(face)) {
            // Corners beyond the third are counted but not stored, which lets the test below
            // recognise a face that is not a triangle and keep it as it is.
            if (count < 3)
                corners[static_cast<size_t>(count)] = vertex;
            ++count;
            folded = folded || partner.count(vertex);
        }
        if (!folded || count != 3) {
            kept.push_back(face);
            continue;
        }
        original.push_back(corners);
        // All affected faces are taken out before any is added again, so that the re-added ones do
        // not meet the old connectivity at the seam. Passing false keeps their vertices alive for
        // the second loop.
        kernel.delete_face(face, false);
    }
    for (const auto &corners : original) {
        std::array<OpenMesh::VertexHandle, 3> welded = corners;
        for (OpenMesh::VertexHandle &vertex : welded) {
            const auto found = partner.find(vertex);
            if (found != partner.end())
                vertex = found->second;
        }
        OpenMesh::FaceHandle added = addKernelFace(kernel, uvs, welded.data(), 3);
        if (!added.is_valid())
            added = addKernelFace(kernel, uvs, corners.data(), 3);
        if (added.is_valid())
            kept.push_back(added);
    }
    // A folded vertex that still carries a face, one put back on its old corners, has to stay.
    for (const auto &entry : partner)
        if (kernel.is_isolated(entry.first))
            kernel.delete_vertex(entry.first, false);
    newFaces = kept;
    // The kept vertices belong to the surrounding surface as well; updateNormals reads this set to
    // leave their stored normals alone.
    for (const auto &entry : partner)
        weldedRim.insert(entry.second);
    // Welding changes which vertices the patch uses. The list is rebuilt from the corners of the
    // new faces: folded vertices drop out and the hole's rim vertices come in, each once and in
    // handle order.
    std::set<OpenMesh::VertexHandle> corners;
    for (const OpenMesh::FaceHandle face : newFaces)
        for (const OpenMesh::VertexHandle vertex : kernel.fv_range(face))
            corners.insert(vertex);
    newVertices.assign(corners.begin(), corners.end());
    mesh->markEdited();
}

// Looks across every edge of the given faces and skips what is itself in the list. A face that
// touches the region at a corner only is not found.
void MeshOptimizer::Impl::neighborFaces(
    const std::vector<OpenMesh::FaceHandle> &faces, std::vector<OpenMesh::FaceHandle> &out) const
{
    out.clear();
    for (const OpenMesh::FaceHandle face : faces)
        for (const OpenMesh::EdgeHandle edge : kernel.fe_range(face))
            for (int side = 0; side < 2; ++side) {
                const OpenMesh::FaceHandle neighbour
                    = kernel.face_handle(kernel.halfedge_handle(edge, side));
                if (std::find(faces.begin(), faces.end(), neighbour) == faces.end())
                    out.push_back(neighbour);
            }
    // A neighbour that borders the region along two edges is collected twice. unique removes only
    // adjacent repeats, hence the sort.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void MeshOptimizer::Impl::updateNormals()
{
    // Face 0 tells the orientation the mesh's stored normals follow; a patch face there has no
    // stored normal yet, and then nothing is flipped.
    float sign = 1.0f;
    const OpenMesh::FaceHandle first(0);
    if (kernel.n_faces() > 0 && !kernel.status(first).deleted()
        && std::find(newFaces.begin(), newFaces.end(), first) == newFaces.end()
        && (kernel.normal(first) | kernel.calc_face_normal(first)) < 0.0f)
        sign = -1.0f;
    // Face normals come first because the vertex normals below are summed from them.
    for (const OpenMesh::FaceHandle face : newFaces)
        kernel.set_normal(face, sign * kernel.calc_face_normal(face));
    for (const OpenMesh::VertexHandle vertex : newVertices) {
        if (weldedRim.count(vertex))
            continue;
        // Every face around the vertex counts equally, whatever its area. Normals (1,0,0) and
        // (0,1,0) give about (0.707, 0.707, 0). If they cancel out, the zero vector is stored
        // instead of dividing by zero.
        OpenMesh::Vec3f sum(0.0f, 0.0f, 0.0f);
        for (const OpenMesh::FaceHandle face : kernel.vf_range(vertex))
            sum += kernel.normal(face);
        const float length = sum.norm();
        kernel.set_normal(vertex, length > 0.0f ? OpenMesh::Vec3f(sum / length) : sum);
    }
}

// Reads the final newVertices and newFaces, so it has to follow the weld and the normals.
void MeshOptimizer::Impl::prepearUndoRedo()
{
    for (const OpenMesh::VertexHandle vertex : newVertices) {
        after.vertexStates.push_back(mesh->vertexState(cvt(vertex)));
        after.vertexIds.push_back(mesh->vertexDynHandle(cvt(vertex)));
    }
    for (const OpenMesh::FaceHandle face : newFaces) {
        after.faces.push_back(mesh->dynamicFace(cvt(face)));
        after.faceStates.push_back(mesh->faceState(cvt(face)));
        after.faceIds.push_back(mesh->faceDynHandle(cvt(face)));
    }
}

MeshOptimizer::MeshOptimizer(SharedPointer<Mesh> mesh)
    : m_impl(new Impl(mesh))
{ }

MeshOptimizer::~MeshOptimizer() = default;

void MeshOptimizer::remesh(const RemeshingParams &params, VAZevir::StatusObserver *observer)
{
    // Fewer than three vertices cannot form a triangle; the mesh is left alone.
    if (params.numVerts < 3)
        return;
    Remesh::RemeshingParams driverParams;
    driverParams.numVerts = params.numVerts;
    driverParams.gradation = params.gradation;
    driverParams.subsamplingThreshold = params.subsamplingThreshold;
    driverParams.localRemeshing = false;
    driverParams.boundaryFixing = true;

    // A copy is triangulated and remeshed, so that a failure leaves the mesh as it was.
    SharedPointer<Mesh> work(new Mesh(*m_impl->mesh));
    MeshTriangulator().triangulate(work, observer);
    Remesh::DiscreteRemeshing().remesh(work->getMeshData().data(), driverParams, observer);
    // An empty result counts as a failure and must be caught before the assignment. That
    // assignment writes into the existing mesh object, so everyone who shares it sees the new
    // surface.
    if (work->faceCount() == 0)
        return;
    *m_impl->mesh = *work;
    m_impl->mesh->updateNormals(true, true);
}

void MeshOptimizer::localRemesh(const std::vector<FaceHandle> &faces, const RemeshingParams &params,
    bool merge, VAZevir::StatusObserver *observer)
{
    // Returns early, with the mesh unchanged, when no usable face is left, when fewer than three
    // vertices are asked for or when the remeshed patch is empty.
    Impl &d = *m_impl;
    const std::vector<OpenMesh::FaceHandle> region = d.usableFaces(faces);
    if (region.empty() || params.numVerts < 3)
        return;
    Remesh::RemeshingParams driverParams;
    driverParams.numVerts = params.numVerts;
    driverParams.gradation = params.gradation;
    driverParams.subsamplingThreshold = params.subsamplingThreshold;
    driverParams.localRemeshing = true;
    // The weld pairs rim vertices by position within joinTolerance, so a fixed border is asked for
    // exactly when the patch is to be welded.
    driverParams.boundaryFixing = merge;

    // Clears the rim of an earlier call, whose vertices would otherwise be offered to this weld as
    // well. copyToMesh then fills it again.
    d.boundaryData = Impl::BoundaryData();
    SharedPointer<Mesh> patch = d.copyToMesh(region);
    MeshTriangulator().triangulate(patch, observer);
    Remesh::DiscreteRemeshing().remesh(patch->getMeshData().data(), driverParams, observer);
    if (patch->faceCount() == 0)
        return;

    // The mesh is changed from here on. The remeshed patch is already complete, so the region can
    // go.
    d.deleteFaces(region);
    d.merge(*patch, merge);
    d.updateNormals();
    d.prepearUndoRedo();
    // The weld leaves the folded vertices and replaced faces marked deleted.
    d.mesh->collectGarbage();
}

// Hands out copies of what localRemesh has recorded: in before the removed faces and the vertices
// they left isolated, in after the vertices and faces of the patch. remesh adds nothing to either.
void MeshOptimizer::getRestoreInfo(RestoreInformation &before, RestoreInformation &after) const
{
    before = m_impl->before;
    after = m_impl->after;
}

} // namespace Facetry
