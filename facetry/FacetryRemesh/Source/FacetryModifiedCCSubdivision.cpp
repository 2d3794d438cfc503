/*
 * Refines a mesh in place by a Catmull-Clark scheme with creases and special rules at the corners
 * of a curve network. A level adds face, edge and control points as new vertices beside the old
 * mesh, lets updateCornerPoints overwrite those next to network corners, then computeMesh joins
 * them into quads and deletes the old faces. The three point lists are indexed by the old faces,
 * edges and vertices, so they hold for one level. The corner rules come from a table for valences
 * 3 to 8 and from the matrix generator above that.
 */
#include "FacetryModifiedCCSubdivision.h"

#include "FacetryModifiedCCSubdivisionImpl.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <cmath>
#include <cstdio>
#include <exception>
#include <iomanip>
#include <iostream>

namespace Facetry {

namespace {

// Walking a face's halfedges stops after this many steps even when the loop does not close.
size_t faceWalkLimit(const MeshKernel &kernel)
{
    // A closed loop cannot have more steps than there are halfedges, so one more is enough to tell
    // a broken loop.
    return kernel.n_halfedges() + 1;
}

} // namespace

// The target is dereferenced here, so it must not be null; subdivide tests it beforehand.
ModifiedCCSubdivision::Impl::Impl(SharedPointer<Mesh> target)
    : mesh(target)
    , kernel(target->getMeshData().data())
{ }

ModifiedCCSubdivision::Impl::~Impl() = default;

// Adds a vertex that stays isolated until computeMesh builds faces on it. Pass values rather than
// references into the kernel, since adding a vertex can move the kernel's point storage. The
// crease flag is what computeMesh later reads to mark edges.
OpenMesh::VertexHandle ModifiedCCSubdivision::Impl::addPoint(
    const OpenMesh::Vec3f &position, const OpenMesh::Vec3f &normal, bool creaseFlag)
{
    const OpenMesh::VertexHandle vertex = kernel.add_vertex(position);
    kernel.set_normal(vertex, normal);
    kernel.property(creaseFlagProperty, vertex).value = creaseFlag;
    changed = true;
    return vertex;
}

// Expects vertex to be an end of the edge; for a vertex that is not, it returns the end of
// halfedge 0.
OpenMesh::VertexHandle ModifiedCCSubdivision::Impl::otherEnd(
    OpenMesh::EdgeHandle edge, OpenMesh::VertexHandle vertex) const
{
    const OpenMesh::HalfedgeHandle halfedge = kernel.halfedge_handle(edge, 0);
    const OpenMesh::VertexHandle end = kernel.to_vertex_handle(halfedge);
    return end == vertex ? kernel.from_vertex_handle(halfedge) : end;
}

// Turns a missing entry into an invalid handle. This covers index -1 as well, which is what the
// absent face beside a boundary halfedge gives, so callers need not test for a boundary.
OpenMesh::VertexHandle ModifiedCCSubdivision::Impl::pointOf(
    const std::vector<OpenMesh::VertexHandle> &points, int index)
{
    return index >= 0 && static_cast<size_t>(index) < points.size()
        ? points[static_cast<size_t>(index)]
        : OpenMesh::VertexHandle();
}

// --- the level loop

void ModifiedCCSubdivision::Impl::subdivideCurvedMesh(
    unsigned int levels, VAZevir::StatusObserver * /*observer*/)
{
    // The sum of 4^l over the levels, as a float power.
    totalWork = static_cast<double>((std::pow(4.0f, static_cast<float>(levels)) - 1.0f) / 3.0f);
    // Work is counted in units that grow fourfold per level: two levels give (16 - 1) / 3 = 5 = 1
    // + 4. Zero levels give 0.
    levelWeight = 1.0;
    doneWork = 0.0;

    // Normals that exist are interpolated as they are; only missing ones are computed. The
    // kernel sums face normals into vertex normals, so those of the faces come first.
    const bool vertexNormalsMissing = !kernel.has_vertex_normals();
    if (vertexNormalsMissing)
        kernel.request_vertex_normals();
    if (!kernel.has_face_normals()) {
        kernel.request_face_normals();
        kernel.update_face_normals();
    }
    if (vertexNormalsMissing)
        kernel.update_vertex_normals();

    // A named property already on the mesh is used with its values, so marks set by the caller
    // steer the subdivision. One that is missing is added and stays on the mesh afterwards.
    if (!kernel.get_property_handle(sharpnessProperty, MeshPropertyName::edgeSharpness))
        kernel.add_property(sharpnessProperty, MeshPropertyName::edgeSharpness);
    if (!kernel.get_property_handle(networkControlProperty, MeshPropertyName::networkControl))
        kernel.add_property(networkControlProperty, MeshPropertyName::networkControl);
    if (!kernel.get_property_handle(networkCornerProperty, MeshPropertyName::networkCorner))
        kernel.add_property(networkCornerProperty, MeshPropertyName::networkCorner);
    if (!kernel.get_property_handle(networkEdgeProperty, MeshPropertyName::networkEdge))
        kernel.add_property(networkEdgeProperty, MeshPropertyName::networkEdge);
    if (!kernel.get_property_handle(multiFacesProperty, MeshPropertyName::multiFaces))
        kernel.add_property(multiFacesProperty, MeshPropertyName::multiFaces);
    // Scratch flags without a name, removed again at the end; they pass the crease state from the
    // point steps to computeMesh.
    kernel.add_property(creaseFlagProperty);

    const bool multiFaces = kernel.property(multiFacesProperty).value;
    if (!multiFaces) {
        // A single network face: the vertices held by creases alone become its corners, then
        // every edge is held as a crease.
        for (auto vertex : kernel.vertices()) {
            // This has to finish before the next loop, since once each edge is sharp every vertex
            // would pass. A vertex without edges passes too; countMarkedVertices skips isolated
            // vertices.
            bool allSharp = true;
            for (auto it = kernel.cve_iter(vertex); it.is_valid() && allSharp; ++it)
                allSharp = kernel.property(sharpnessProperty, *it).value;
            if (allSharp)
                kernel.property(networkCornerProperty, vertex).value = true;
        }
        for (auto edge : kernel.edges())
            kernel.property(sharpnessProperty, edge).value = true;
    }

    for (unsigned int level = 0; level < levels; ++level) {
        // Room for the level's points and children beside the old elements (see CCMeshSubdivider).
        const size_t halfedgeCount = kernel.n_halfedges();
        // Old and new elements exist side by side until the garbage is collected. A cube has 8
        // vertices, 12 edges and 6 faces, so room is made for 34, 60 and 30: the old ones plus the
        // 26, 48 and 24 of the refined cube.
        kernel.reserve(kernel.n_vertices() * 2 + kernel.n_faces() + kernel.n_edges(),
            kernel.n_edges() * 3 + halfedgeCount, kernel.n_faces() + halfedgeCount);
        // Edge and control points read the face points, so these come first. The new points are
        // separate vertices, so each step still sees the old positions.
        computeFacePoints();
        computeEdgePoints();
        computeControlPoints();
        // Needs the edge and control points it overwrites as well as the old faces it walks, hence
        // its place between computing the points and computeMesh.
        if (multiFaces)
            updateCornerPoints();
        computeMesh();
        doneWork += levelWeight;
        levelWeight *= 4.0;
        collectKernelGarbage(kernel, true, true, true);
        // Collecting garbage renumbers the elements, so the handles in these lists, and the
        // indices they are reached by, no longer fit.
        facePoints.clear();
        edgePoints.clear();
        controlPoints.clear();
    }

    // In the single-face mode the creases were a means of holding the edges during the levels; no
    // edge leaves here marked sharp. The corner marks stay.
    if (!multiFaces) {
        for (auto edge : kernel.edges())
            kernel.property(sharpnessProperty, edge).value = false;
    }
    kernel.remove_property(creaseFlagProperty);
    // The properties are part of the kernel too, whatever the level count.
    mesh->markEdited();
}

// Puts a new vertex at the mean of a face's corners: (0,0,0), (3,0,0) and (0,3,0) give (1,1,0).
// Deleted faces keep an invalid entry, and computeMesh takes that as the sign to skip them.
void ModifiedCCSubdivision::Impl::computeFacePoints()
{
    const size_t faceCount = kernel.n_faces();
    facePoints.assign(faceCount, OpenMesh::VertexHandle());
    for (size_t index = 0; index < faceCount; ++index) {
        const OpenMesh::FaceHandle face(static_cast<int>(index));
        if (kernel.status(face).deleted())
            continue;
        OpenMesh::Vec3f sum(0.0f, 0.0f, 0.0f);
        OpenMesh::Vec3f normal(0.0f, 0.0f, 0.0f);
        float corners = 0.0f;
        for (auto it = kernel.cfv_ccwiter(face); it.is_valid(); ++it) {
            sum += kernel.point(*it);
            normal += kernel.normal(*it);
            corners += 1.0f;
        }
        // normalize_cond leaves a zero vector as it is, so normals that cancel out do not cause a
        // division by zero.
        if (corners > 0.0f)
            facePoints[index] = addPoint(sum / corners, normal.normalize_cond(), false);
    }
}

// Places a sharp edge's point at the midpoint and a smooth edge's point halfway between the
// midpoint and the mean of the adjacent face points. With two faces that is (A + B + F1 + F2) / 4,
// the usual Catmull-Clark edge point. With the midpoint at 0 and face points at 1 and 3, the mean
// is 2 and the result 1.
void ModifiedCCSubdivision::Impl::computeEdgePoints()
{
    const size_t edgeCount = kernel.n_edges();
    edgePoints.assign(edgeCount, OpenMesh::VertexHandle());
    for (size_t index = 0; index < edgeCount; ++index) {
        const OpenMesh::EdgeHandle edge(static_cast<int>(index));
        if (kernel.status(edge).deleted())
            continue;
        const bool sharp = kernel.property(sharpnessProperty, edge).value;
        const bool network = kernel.property(networkEdgeProperty, edge).value;
        const OpenMesh::HalfedgeHandle first = kernel.halfedge_handle(edge, 0);
        const OpenMesh::VertexHandle a = kernel.from_vertex_handle(first);
        const OpenMesh::VertexHandle b = kernel.to_vertex_handle(first);
        const OpenMesh::Vec3f middle = (kernel.point(a) + kernel.point(b)) / 2.0f;
        const OpenMesh::Vec3f middleNormal = (kernel.normal(a) + kernel.normal(b)) / 2.0f;
        OpenMesh::Vec3f point = middle;
        OpenMesh::Vec3f normal = middleNormal;
        if (!sharp) {
            OpenMesh::Vec3f faceSum(0.0f, 0.0f, 0.0f);
            OpenMesh::Vec3f faceNormalSum(0.0f, 0.0f, 0.0f);
            float found = 0.0f;
            // A boundary edge has a face on one side; the other side yields an invalid point and
            // is left out, so the mean is taken over the faces found.
            for (const OpenMesh::HalfedgeHandle side : {first, kernel.halfedge_handle(edge, 1)}) {
                const OpenMesh::VertexHandle facePoint
                    = pointOf(facePoints, kernel.face_handle(side).idx());
                if (facePoint.is_valid()) {
                    faceSum += kernel.point(facePoint);
                    faceNormalSum += kernel.normal(facePoint);
                    found += 1.0f;
                }
            }
            if (found > 0.0f) {
                point = (faceSum / found + middle) / 2.0f;
                normal = (faceNormalSum / found + middleNormal) / 2.0f;
            }
        }
        const OpenMesh::VertexHandle edgePoint = addPoint(point, normal.normalize_cond(), sharp);
        // The network mark moves from the edge to its point, so that computeMesh can recognise
        // both halves as network edges.
        kernel.property(networkControlProperty, edgePoint).value = network;
        edgePoints[index] = edgePoint;
    }
}

// Clears the list first because computeControlPoints reuses one container for vertex after vertex.
// vertexType must be read after this call and before the next one.
void ModifiedCCSubdivision::Impl::getCellType(
    const OpenMesh::VertexHandle &vertex, VertexTypeContainer &container)
{
    container.sharpEdges.clear();
    for (auto it = kernel.cve_iter(vertex); it.is_valid(); ++it) {
        if (!kernel.status(*it).deleted() && kernel.property(sharpnessProperty, *it).value)
            container.sharpEdges.push_back(*it);
    }
    container.collected = true;
}

// Gives each connected old vertex its moved copy. A network corner stays in place, two creases
// give the curve rule, a type below 2 the smooth rule, and a type above 2 also stays in place.
void ModifiedCCSubdivision::Impl::computeControlPoints()
{
    // This level's face and edge points are visited too (they have no edges yet and get no
    // control point); the control points added here are not.
    const size_t vertexCount = kernel.n_vertices();
    controlPoints.assign(vertexCount, OpenMesh::VertexHandle());
    for (size_t index = 0; index < vertexCount; ++index) {
        const OpenMesh::VertexHandle vertex(static_cast<int>(index));
        if (kernel.status(vertex).deleted() || kernel.is_isolated(vertex))
            continue;
        const bool corner = kernel.property(networkCornerProperty, vertex).value;
        // Type 3 takes neither rule below, so a network corner keeps its position and normal
        // whatever edges it has.
        unsigned int type = 3;
        if (!corner) {
            getCellType(vertex, cellType);
            type = cellType.vertexType();
        }
        const OpenMesh::Vec3f position = kernel.point(vertex);
        const OpenMesh::Vec3f positionNormal = kernel.normal(vertex);
        OpenMesh::Vec3f point = position;
        OpenMesh::Vec3f normal = positionNormal;
        if (type == 2) {
            // 3/4 P + 1/8 (A + B) from both ends of the two creases.
            OpenMesh::Vec3f sum(0.0f, 0.0f, 0.0f);
            OpenMesh::Vec3f normalSum(0.0f, 0.0f, 0.0f);
            for (size_t i = 0; i < 2; ++i) {
                const OpenMesh::HalfedgeHandle halfedge
                    = kernel.halfedge_handle(cellType.sharpEdges[i], 0);
                for (const OpenMesh::VertexHandle end :
                    {kernel.from_vertex_handle(halfedge), kernel.to_vertex_handle(halfedge)}) {
                    sum += kernel.point(end);
                    normalSum += kernel.normal(end);
                }
            }
            // The vertex itself is an end of both creases, so sum already holds it twice: (A + B +
            // 2P + 4P) / 8 gives the 3/4 and 1/8 above. With P at 0, A at 8 and B at 0 the new
            // point is at 1.
            point = (sum + position * 4.0f) / 8.0f;
            normal = (normalSum + positionNormal * 4.0f) / 8.0f;
        } else if (type < 2) {
            // (F + 2R + (j - 3) P) / j over the vertex's edges and the face points around it.
            OpenMesh::Vec3f midpoints(0.0f, 0.0f, 0.0f);
            OpenMesh::Vec3f midNormals(0.0f, 0.0f, 0.0f);
            float edgeCount = 0.0f;
            for (auto it = kernel.cvoh_iter(vertex); it.is_valid(); ++it) {
                if (kernel.status(kernel.edge_handle(*it)).deleted())
                    continue;
                const OpenMesh::VertexHandle end = kernel.to_vertex_handle(*it);
                midpoints += (position + kernel.point(end)) / 2.0f;
                midNormals += (positionNormal + kernel.normal(end)) / 2.0f;
                edgeCount += 1.0f;
            }
            OpenMesh::Vec3f faceSum(0.0f, 0.0f, 0.0f);
            OpenMesh::Vec3f faceNormalSum(0.0f, 0.0f, 0.0f);
            float faceCount = 0.0f;
            for (auto it = kernel.cvf_iter(vertex); it.is_valid(); ++it) {
                const OpenMesh::VertexHandle facePoint = pointOf(facePoints, it->idx());
                if (facePoint.is_valid()) {
                    faceSum += kernel.point(facePoint);
                    faceNormalSum += kernel.normal(facePoint);
                    faceCount += 1.0f;
                }
            }
            // Without edges or faces the means would divide by zero. The vertex then gets no
            // control point, and computeMesh drops the children that would need it.
            if (edgeCount == 0.0f || faceCount == 0.0f)
                continue;
            // Negative for a vertex with two edges, where the weights 1, 2 and -1 over 2 still add
            // up to 1.
            const float rest = edgeCount - 3.0f;
            point = (faceSum / faceCount + (midpoints / edgeCount) * 2.0f + position * rest)
                / edgeCount;
            normal = (faceNormalSum / faceCount + (midNormals / edgeCount) * 2.0f
                         + positionNormal * rest)
                / edgeCount;
        }
        // Type 1 moves by the smooth rule but is flagged too, so the half of its one crease can
        // still be marked in computeMesh.
        const OpenMesh::VertexHandle controlPoint = addPoint(point, normal, type != 0);
        kernel.property(networkControlProperty, controlPoint).value
            = kernel.property(networkControlProperty, vertex).value;
        // Carries the corner mark to the copy, since the old vertex disappears with its faces and
        // the next level must find the corner again.
        kernel.property(networkCornerProperty, controlPoint).value = corner;
        controlPoints[index] = controlPoint;
    }
}

// Replaces an old face by one quad per side, built on the face point. The new faces share no
// vertices with the old ones, so both can exist in the kernel while the loop runs. Edge marks are
// then set from the flags on the new points.
void ModifiedCCSubdivision::Impl::computeMesh()
{
    // No texture data is carried: the children keep the default corner coordinates.
    const OpenMesh::HPropHandleT<OpenMesh::Vec2f> noUVs;
    std::vector<OpenMesh::VertexHandle> sideEdgePoints;
    std::vector<OpenMesh::VertexHandle> sideControlPoints;
    for (size_t index = 0; index < facePoints.size(); ++index) {
        const OpenMesh::VertexHandle facePoint = facePoints[index];
        if (!facePoint.is_valid())
            continue;
        const OpenMesh::FaceHandle face(static_cast<int>(index));

        sideEdgePoints.clear();
        sideControlPoints.clear();
        const OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(face);
        OpenMesh::HalfedgeHandle halfedge = start;
        const size_t limit = faceWalkLimit(kernel);
        // Entry i of both lists comes from the same halfedge: the point of its edge and the
        // control point of the vertex it leads to. The child loop relies on this pairing.
        do {
            sideEdgePoints.push_back(pointOf(edgePoints, kernel.edge_handle(halfedge).idx()));
            sideControlPoints.push_back(
                pointOf(controlPoints, kernel.to_vertex_handle(halfedge).idx()));
            halfedge = kernel.next_halfedge_handle(halfedge);
        } while (halfedge != start && sideEdgePoints.size() < limit);

        const size_t sides = sideEdgePoints.size();
        for (size_t i = 0; i < sides; ++i) {
            // Control point i sits between side i and side i + 1, so this order runs around the
            // child in the same sense as around the old face. A triangle gives three quads, the
            // last one taking its fourth corner from side 0.
            const OpenMesh::VertexHandle corners[4] = {facePoint, sideEdgePoints[i],
                sideControlPoints[i], sideEdgePoints[(i + 1) % sides]};
            // A corner without a point (its vertex or edge was deleted, or the vertex got no
            // control point) or a repeated corner makes no face.
            if (!corners[1].is_valid() || !corners[2].is_valid() || !corners[3].is_valid()
                || corners[1] == corners[3])
                continue;
            const OpenMesh::FaceHandle child = addKernelFace(kernel, noUVs, corners, 4);
            // Refused (the input is no manifold there): nothing is written for it.
            if (!child.is_valid())
                continue;
            OpenMesh::Vec3f normal(0.0f, 0.0f, 0.0f);
            for (const OpenMesh::VertexHandle corner : corners)
                normal += kernel.normal(corner);
            kernel.set_normal(child, normal.normalize_cond());
        }
        // Done after the walk, because deletion changes the connectivity of the face. The argument
        // true also deletes vertices left without edges, which removes the old vertices once their
        // last face has gone.
        kernel.delete_face(face, true);
    }

    // Both ends of each half of an old edge decide its marks; face points carry no flag, so the
    // edges inside the old faces get none.
    for (auto edge : kernel.edges()) {
        // Both ends must be flagged. On a smooth edge between two crease vertices the control
        // points carry the flag but the edge point does not, so neither half is marked.
        const OpenMesh::HalfedgeHandle halfedge = kernel.halfedge_handle(edge, 0);
        const OpenMesh::VertexHandle a = kernel.from_vertex_handle(halfedge);
        const OpenMesh::VertexHandle b = kernel.to_vertex_handle(halfedge);
        if (kernel.property(creaseFlagProperty, a).value
            && kernel.property(creaseFlagProperty, b).value)
            kernel.property(sharpnessProperty, edge).value = true;
        if (kernel.property(networkControlProperty, a).value
            && kernel.property(networkControlProperty, b).value)
            kernel.property(networkEdgeProperty, edge).value = true;
    }
}

// --- the corner update

void ModifiedCCSubdivision::Impl::updateCornerPoints()
{
    // Shared by the corners of one level, so that an edge joining two corners is recognised the
    // second time it is reached.
    std::map<OpenMesh::EdgeHandle, InitializedBool> updatedEdges;
    // The control points added in this level carry the corner mark too, but they have no edges yet
    // and drop out at the count below.
    for (auto vertex : kernel.vertices()) {
        if (!kernel.property(networkCornerProperty, vertex).value)
            continue;
        unsigned int edgeCount = 0;
        unsigned int sharpCount = 0;
        for (auto it = kernel.cve_iter(vertex); it.is_valid(); ++it) {
            ++edgeCount;
            if (kernel.property(sharpnessProperty, *it).value)
                ++sharpCount;
        }
        // The special rule is for corners with at least three edges and fewer than two creases.
        // The others keep the points computed before, as do corners above the largest accepted
        // valence.
        if (edgeCount <= 2 || sharpCount >= 2 || edgeCount > maxCornerValence)
            continue;
        updateCorner(vertex, edgeCount, updatedEdges);
    }

    // Only reached without normals when called on its own: subdivision has both.
    const bool vertexNormalsMissing = !kernel.has_vertex_normals();
    if (vertexNormalsMissing)
        kernel.request_vertex_normals();
    if (!kernel.has_face_normals()) {
        kernel.request_face_normals();
        kernel.update_face_normals();
    }
    if (vertexNormalsMissing)
        kernel.update_vertex_normals();
}

// Replaces the control point of a corner and the edge points on its n spokes. It numbers the two
// rings of vertices around the corner as the rule's columns expect, then forms weighted sums of
// their old positions. For n = 4 the corner is column 0, the spoke ends E 1 to 4, the face
// diagonals F 5 to 8, the continuations R 9 to 12, Q 13 to 16 and Y 17 to 20. The rule's last n
// columns get no vertex.
void ModifiedCCSubdivision::Impl::updateCorner(const OpenMesh::VertexHandle &corner, unsigned n,
    std::map<OpenMesh::EdgeHandle, InitializedBool> &updatedEdges)
{
    std::vector<OpenMesh::VertexHandle> ring;
    std::vector<OpenMesh::VertexHandle> stencil;
    std::map<OpenMesh::VertexHandle, unsigned> columns;
    std::map<OpenMesh::VertexHandle, unsigned> rows;
    std::vector<OpenMesh::FaceHandle> candidates;
    std::map<OpenMesh::FaceHandle, InitializedBool> usedFaces;
    std::vector<OpenMesh::VertexHandle> diagonals;
    std::vector<OpenMesh::VertexHandle> firstSpokes;
    std::vector<OpenMesh::VertexHandle> secondSpokes;
    ring.reserve(2 * n + 1);
    stencil.reserve(6 * n + 1);

    // The spokes: E[i] in column and row 1 + i.
    ring.push_back(corner);
    // The corner and the spokes enter stencil first, so for them the position in stencil equals
    // the column. The calls of weighted further down use that to name the entry to skip.
    stencil.push_back(corner);
    columns[corner] = 0;
    rows[corner] = 0;
    unsigned k = 0;
    unsigned r = 0;
    unsigned met = 0;
    for (auto it = kernel.cve_iter(corner); it.is_valid(); ++it) {
        const OpenMesh::VertexHandle end = otherEnd(*it, corner);
        ring.push_back(end);
        stencil.push_back(end);
        columns[end] = ++k;
        rows[end] = ++r;
        ++met;
    }
    if (met != n || rows.size() != n + 1)
        std::cout << "Not enough control points" << std::flush;
    // The spoke ends as gathered; with fewer than n (never in a kernel that counted n edges) the
    // missing ones stay invalid and find nothing.
    std::vector<OpenMesh::VertexHandle> spokes(n);
    for (unsigned i = 0; i < n && 1 + i < ring.size(); ++i)
        spokes[i] = ring[1 + i];

    // The faces around the corner: F[i] in column n + 1 + i.
    for (auto it = kernel.cvf_iter(corner); it.is_valid(); ++it) {
        candidates.push_back(*it);
        usedFaces[*it].value = false;
    }
    for (unsigned i = 0; i < n; ++i) {
        const OpenMesh::VertexHandle first = spokes[i];
        const OpenMesh::VertexHandle second = spokes[(i + 1) % n];
        const int found = findFace(candidates, corner, first, second);
        // Stepped before the test, so a missing face leaves its column unused and the later
        // columns keep their places.
        ++k;
        if (found < 0)
            continue;
        const OpenMesh::FaceHandle face = candidates[static_cast<size_t>(found)];
        if (kernel.valence(face) != 4)
            std::cout << "Not a quad-surface" << std::flush;
        // In a quad one vertex is left after the corner and the two spoke ends, the diagonal. In a
        // larger face the remaining vertices share the same column.
        for (auto it = kernel.cfv_iter(face); it.is_valid(); ++it) {
            if (columns.count(*it))
                continue;
            columns[*it] = k;
            stencil.push_back(*it);
            diagonals.push_back(*it);
            firstSpokes.push_back(first);
            secondSpokes.push_back(second);
        }
        usedFaces[face].value = true;
        // Taken out so that the next pair of spokes cannot match the same face again.
        candidates.erase(candidates.begin() + found);
    }
    // Faces that matched no pair of spokes are marked as used as well, so they do not return in
    // the outer search.
    for (const OpenMesh::FaceHandle face : candidates)
        usedFaces[face].value = true;
    candidates.clear();
    for (unsigned i = 0; i < n; ++i) {
        if (!spokes[i].is_valid())
            continue;
        // Collects the faces that touch a spoke end but not the corner. Entering them in usedFaces
        // right away keeps out a second copy when two spokes share a face.
        for (auto it = kernel.cvf_iter(spokes[i]); it.is_valid(); ++it) {
            if (usedFaces.count(*it))
                continue;
            candidates.push_back(*it);
            usedFaces[*it].value = false;
        }
    }

    // The spoke continuations: R[c] in column 2n + 1 + c and row n + 1 + c.
    for (unsigned c = 0; c < n; ++c) {
        bool added = false;
        // Any outer face holding the spoke end and a neighbouring diagonal will do, since the
        // vertex next to the spoke end on the side away from the diagonal is the continuation.
        for (const OpenMesh::VertexHandle diagonal : diagonals) {
            const int found = findFace(candidates, diagonal, spokes[c]);
            if (found < 0)
                continue;
            const OpenMesh::FaceHandle face = candidates[static_cast<size_t>(found)];
            if (usedFaces[face].value)
                continue;
            if (addControlPoint(face, spokes[c], diagonal, ring, stencil, rows, r, columns, k)) {
                usedFaces[face].value = true;
                added = true;
                break;
            }
        }
        // addControlPoint moves the counters when it succeeds; otherwise they are moved here, so
        // the next continuation still lands in its own column and row.
        if (!added) {
            ++k;
            ++r;
        }
    }

    // The outer points: Q[i] in column 3n + 1 + i, then Y[i] in column 4n + 1 + i.
    if (!diagonals.empty()) {
        // Q[i] is the neighbour of diagonal F[i] opposite spoke end E[i + 1], and Y[i] the one
        // opposite E[i]. The two passes differ just in which spoke is used as the side.
        for (const bool qPass : {true, false}) {
            size_t p = 0;
            for (unsigned c = 0; c < n; ++c) {
                // p stands at the next diagonal and c at the spoke. When they do not match, that
                // spoke had no face with a diagonal, and its column is passed over.
                if (firstSpokes[p] != spokes[c]) {
                    ++k;
                    continue;
                }
                const OpenMesh::VertexHandle diagonal = diagonals[p];
                const OpenMesh::VertexHandle side = qPass ? secondSpokes[p] : firstSpokes[p];
                const int found = findFace(candidates, diagonal, side);
                if (found < 0) {
                    ++k;
                } else {
                    const OpenMesh::FaceHandle face = candidates[static_cast<size_t>(found)];
                    if (kernel.valence(face) != 4)
                        std::cout << "Not a quad-surface" << std::flush;
                    if (addSurfacePoint(face, diagonal, side, stencil, columns, k))
                        usedFaces[face].value = true;
                    else
                        ++k;
                }
                if (p + 1 < diagonals.size())
                    ++p;
            }
        }
    }

    // Applying the rule to the old positions and normals. A column past the rule's last (only
    // reachable in neighbourhoods that are no manifold) adds nothing; the weight of V (E[i] in
    // the spoke rows) completes each row to 1.
    const Eigen::MatrixXd rule = precomputeSubdivisionRules(n);
    // The rule is empty for n below 3. Of its 2n + 1 rows just the first n + 1 are applied here,
    // for the corner and the spokes.
    if (rule.rows() < static_cast<Eigen::Index>(n + 1))
        return;
    // Builds one new point from a row of the rule. The skipped entry takes what remains to 1, so
    // the weights sum to 1 even with missing neighbours. For n = 4 and row 0 the others sum to
    // 0.4375 and leave 0.5625 for the corner; with one diagonal missing the corner gets 0.578125.
    const auto weighted = [&](Eigen::Index row, size_t skipped, OpenMesh::VertexHandle rest,
                              OpenMesh::Vec3f &point, OpenMesh::Vec3f &normal) {
        double sum = 0.0;
        point = OpenMesh::Vec3f(0.0f, 0.0f, 0.0f);
        normal = OpenMesh::Vec3f(0.0f, 0.0f, 0.0f);
        for (size_t s = 0; s < stencil.size(); ++s) {
            if (s == skipped)
                continue;
            const unsigned column = columns[stencil[s]];
            if (column >= static_cast<unsigned>(rule.cols()))
                continue;
            const double weight = rule(row, static_cast<Eigen::Index>(column));
            point += kernel.point(stencil[s]) * static_cast<float>(weight);
            normal += kernel.normal(stencil[s]) * static_cast<float>(weight);
            sum += weight;
        }
        const float restWeight = static_cast<float>(1.0 - sum);
        point += kernel.point(rest) * restWeight;
        normal += kernel.normal(rest) * restWeight;
    };

    OpenMesh::Vec3f point;
    OpenMesh::Vec3f normal;
    const OpenMesh::VertexHandle controlPoint = pointOf(controlPoints, corner.idx());
    // The results go to this level's new vertices while the sums read old ones, so the corners can
    // be handled in any order without disturbing each other's input.
    if (controlPoint.is_valid()) {
        weighted(0, 0, corner, point, normal);
        kernel.set_point(controlPoint, point);
        kernel.set_normal(controlPoint, normal);
    }
    for (unsigned i = 0; i < n; ++i) {
        const OpenMesh::VertexHandle spoke = spokes[i];
        if (!spoke.is_valid())
            continue;
        // The edge handle is needed because edgePoints is indexed by edge. It is looked up among
        // the corner's own edges, in either direction.
        OpenMesh::EdgeHandle edge;
        for (auto it = kernel.cve_iter(corner); it.is_valid() && !edge.is_valid(); ++it) {
            for (int side = 0; side < 2; ++side) {
                const OpenMesh::HalfedgeHandle halfedge = kernel.halfedge_handle(*it, side);
                const OpenMesh::VertexHandle from = kernel.from_vertex_handle(halfedge);
                const OpenMesh::VertexHandle to = kernel.to_vertex_handle(halfedge);
                if ((from == corner && to == spoke) || (from == spoke && to == corner)) {
                    edge = *it;
                    break;
                }
            }
        }
        if (!edge.is_valid())
            continue;
        const OpenMesh::VertexHandle edgePoint = pointOf(edgePoints, edge.idx());
        if (!edgePoint.is_valid())
            continue;
        weighted(static_cast<Eigen::Index>(1 + i), 1 + i, spoke, point, normal);
        InitializedBool &updated = updatedEdges[edge];
        // An edge has two ends, so at most two corners meet here and the plain mean weighs them
        // equally.
        if (updated.value) {
            // The corner at the other end wrote it during this level: the two rules meet halfway.
            point = (point + kernel.point(edgePoint)) / 2.0f;
            normal = (normal + kernel.normal(edgePoint)) / 2.0f;
        }
        kernel.set_point(edgePoint, point);
        kernel.set_normal(edgePoint, normal);
        updated.value = true;
    }
}

// Returns the position in faces of the first face that contains the three vertices, or -1. It
// tests membership, not adjacency; the caller relies on vertexBeyond to refuse two vertices that
// are not joined by a side of the face.
int ModifiedCCSubdivision::Impl::findFace(const std::vector<OpenMesh::FaceHandle> &faces,
    const OpenMesh::VertexHandle &a, const OpenMesh::VertexHandle &b,
    const OpenMesh::VertexHandle &c)
{
    for (size_t index = 0; index < faces.size(); ++index) {
        if (!faces[index].is_valid() || kernel.status(faces[index]).deleted())
            continue;
        bool hasA = false;
        bool hasB = false;
        bool hasC = false;
        for (auto it = kernel.cfv_iter(faces[index]); it.is_valid(); ++it) {
            hasA = hasA || *it == a;
            hasB = hasB || *it == b;
            hasC = hasC || *it == c;
        }
        if (hasA && hasB && hasC)
            return static_cast<int>(index);
    }
    return -1;
}

int ModifiedCCSubdivision::Impl::findFace(const std::vector<OpenMesh::FaceHandle> &faces,
    const OpenMesh::VertexHandle &a, const OpenMesh::VertexHandle &b)
{
    // Passing a twice makes the third condition repeat the first, which leaves a test for two
    // vertices.
    return findFace(faces, a, b, a);
}

// Finds the vertex of the face that is next to a on the side away from b. In a face w, x, y, z the
// pair a = x, b = y gives w, and a = y, b = x gives z. The result is invalid when a and b do not
// share a side.
OpenMesh::VertexHandle ModifiedCCSubdivision::Impl::vertexBeyond(const OpenMesh::FaceHandle &f,
    const OpenMesh::VertexHandle &a, const OpenMesh::VertexHandle &b) const
{
    if (!f.is_valid() || kernel.status(f).deleted())
        return OpenMesh::VertexHandle();
    for (auto it = kernel.cfh_iter(f); it.is_valid(); ++it) {
        const OpenMesh::VertexHandle from = kernel.from_vertex_handle(*it);
        const OpenMesh::VertexHandle to = kernel.to_vertex_handle(*it);
        if (from == a && to == b)
            return kernel.from_vertex_handle(kernel.prev_halfedge_handle(*it));
        if (from == b && to == a)
            return kernel.to_vertex_handle(kernel.next_halfedge_handle(*it));
    }
    return OpenMesh::VertexHandle();
}

// Adds a spoke continuation with both a row and a column. The tests come before any change, so on
// failure the counters are untouched and the caller can try another diagonal. A vertex that
// already has a place is refused, since a second number would overwrite its column.
bool ModifiedCCSubdivision::Impl::addControlPoint(const OpenMesh::FaceHandle &f,
    const OpenMesh::VertexHandle &a, const OpenMesh::VertexHandle &b,
    std::vector<OpenMesh::VertexHandle> &ring, std::vector<OpenMesh::VertexHandle> &stencil,
    std::map<OpenMesh::VertexHandle, unsigned> &rows, unsigned &rowCounter,
    std::map<OpenMesh::VertexHandle, unsigned> &columns, unsigned &columnCounter)
{
    const OpenMesh::VertexHandle beyond = vertexBeyond(f, a, b);
    if (!beyond.is_valid() || rows.count(beyond) || columns.count(beyond))
        return false;
    ring.push_back(beyond);
    stencil.push_back(beyond);
    rows[beyond] = ++rowCounter;
    columns[beyond] = ++columnCounter;
    return true;
}

// Like addControlPoint, but for the outer points, which are inputs to the rule and so get a column
// without a row.
bool ModifiedCCSubdivision::Impl::addSurfacePoint(const OpenMesh::FaceHandle &f,
    const OpenMesh::VertexHandle &a, const OpenMesh::VertexHandle &b,
    std::vector<OpenMesh::VertexHandle> &stencil,
    std::map<OpenMesh::VertexHandle, unsigned> &columns, unsigned &columnCounter)
{
    const OpenMesh::VertexHandle beyond = vertexBeyond(f, a, b);
    if (!beyond.is_valid() || columns.count(beyond))
        return false;
    stencil.push_back(beyond);
    columns[beyond] = ++columnCounter;
    return true;
}

// --- the rules

namespace {

// The built-in rule of one valence, as its three generating rows: row 0 (0.5625 at V, one value
// for every E[j] and one for every F[j]), row 1 and row n + 1 (V, then E[0 .. n-1], then
// F[0 .. n-1]). The other rows follow by rotation. The values are the generator's, rounded to six
// decimals.
struct BuiltInRule
{
    // For valence n the two stored rows have 2n + 1 entries. A spoke row sums to 1, while a
    // neighbour row sums to 0.875; the remaining 0.125 is set on outer columns in
    // precomputeSubdivisionRules.
    unsigned n;
    double cornerSpoke;
    double cornerFace;
    std::vector<double> spokeRow;
    std::vector<double> neighbourRow;
};

const std::vector<BuiltInRule> &builtInRules()
{
    // Ordered by valence without gaps, because the lookup takes entry n - 3. The list is built on
    // the first call and kept.
    static const std::vector<BuiltInRule> rules = {
        {3, 0.125, 0.020833, {0.375, 0.458333, 0.020833, 0.020833, 0.0625, 0, 0.0625},
            {0.09375, 0.583333, 0.005208, 0.005208, 0.09375, 0, 0.09375}},
        {4, 0.09375, 0.015625, {0.375, 0.375, 0.0625, 0, 0.0625, 0.0625, 0, 0, 0.0625},
            {0.09375, 0.5625, 0.015625, 0, 0.015625, 0.09375, 0, 0, 0.09375}},
        {5, 0.075, 0.0125,
            {0.375, 0.325, 0.068402, 0.019098, 0.019098, 0.068402, 0.057725, 0.0125, -0.015451,
                0.0125, 0.057725},
            {0.09375, 0.55, 0.0171, 0.004775, 0.004775, 0.0171, 0.092556, 0.003125, -0.003863,
                0.003125, 0.092556}},
        {6, 0.0625, 0.010417,
            {0.375, 0.25, 0.104167, 0, 0.041667, 0, 0.104167, 0.052083, 0.020833, -0.010417,
                -0.010417, 0.020833, 0.052083},
            {0.09375, 0.427083, 0.130208, -0.104167, 0.114583, -0.104167, 0.130208, 0.091146,
                0.005208, -0.002604, -0.002604, 0.005208, 0.091146}},
        {7, 0.053571, 0.008929,
            {0.375, 0.196429, 0.117818, 0.010999, 0.022968, 0.022968, 0.010999, 0.117818, 0.04508,
                0.029972, -0.009365, -0.006373, -0.009365, 0.029972, 0.04508},
            {0.09375, 0.339286, 0.190342, -0.108588, 0.045478, 0.045478, -0.108588, 0.190342,
                0.084974, 0.019881, -0.020242, 0.018275, -0.020242, 0.019881, 0.084974}},
        {8, 0.046875, 0.007813,
            {0.375, 0.15625, 0.119638, 0.03125, 0.005362, 0.03125, 0.005362, 0.03125, 0.119638,
                0.037722, 0.037722, -0.006472, -0.006472, -0.006472, -0.006472, 0.037722, 0.037722},
            {0.09375, 0.273438, 0.21852, -0.070312, -0.03102, 0.085938, -0.03102, -0.070313,
                0.21852, 0.076114, 0.037052, -0.029239, 0.009823, 0.009823, -0.029239, 0.037052,
                0.076114}},
    };
    return rules;
}

} // namespace

// Returns the rule for a corner of valence n with 2n + 1 rows and 6n + 1 columns. Valences 3 to 8
// are expanded from the table. Larger ones are generated after a message, and that path overwrites
// the matrix members. Below 3 the result is empty, which updateCorner detects by its row count.
Eigen::MatrixXd ModifiedCCSubdivision::Impl::precomputeSubdivisionRules(unsigned n)
{
    if (n < 3 || n > 8) {
        std::cout << "Precomputed characteristic map in case of " << n << " is not supported"
                  << std::flush;
        // Below 3 the rule has no meaning and nothing is generated.
        if (n < 3)
            return Eigen::MatrixXd();
        generateModifiedCCSubScheme(n);
        return modifiedCCSubScheme;
    }
    const BuiltInRule &table = builtInRules()[n - 3];
    const Eigen::Index size = static_cast<Eigen::Index>(n);
    Eigen::MatrixXd rule = Eigen::MatrixXd::Zero(2 * size + 1, 6 * size + 1);
    rule(0, 0) = 0.5625;
    rule.block(0, 1, 1, size).setConstant(table.cornerSpoke);
    rule.block(0, size + 1, 1, size).setConstant(table.cornerFace);
    for (Eigen::Index i = 0; i < size; ++i) {
        rule(1 + i, 0) = table.spokeRow[0];
        rule(size + 1 + i, 0) = table.neighbourRow[0];
        for (Eigen::Index j = 0; j < size; ++j) {
            // Row i takes the generating row's value of the spoke (face) i places back.
            const size_t from = static_cast<size_t>((j - i + size) % size);
            rule(1 + i, 1 + j) = table.spokeRow[1 + from];
            rule(1 + i, size + 1 + j) = table.spokeRow[1 + n + from];
            rule(size + 1 + i, 1 + j) = table.neighbourRow[1 + from];
            rule(size + 1 + i, size + 1 + j) = table.neighbourRow[1 + n + from];
        }
        // The outer part of a neighbour row: 0.09375 for the continuation R[i] and 0.015625 each
        // for Q[i - 1] and Y[i], the two points beside it. For i = 0 the first of these wraps
        // round to Q[n - 1].
        rule(size + 1 + i, 2 * size + 1 + i) = 0.09375;
        rule(size + 1 + i, 3 * size + 1 + (i + size - 1) % size) = 0.015625;
        rule(size + 1 + i, 4 * size + 1 + i) = 0.015625;
    }
    return rule;
}

// Builds the rule for one valence and leaves it in modifiedCCSubScheme. The matrices depend on
// each other: the extraction reads the basis matrix, and the final formula reads the rest. For n
// below 3 the members keep what they held.
void ModifiedCCSubdivision::Impl::generateModifiedCCSubScheme(unsigned n)
{
    if (n < 3)
        return;
    generateCurveSubScheme(n);
    generateBasisMatrix(n);
    generateCCSubScheme(n);
    extractBasisMatrix(n);
    // Solves for the rule S in curveSubScheme * basisMatrix = curveBasisMatrix * S +
    // surfaceBasisMatrix * ccSubScheme: mapping the refined points to the curve must give the same
    // as refining the curve itself. curveBasisMatrix is upper triangular with a nonzero diagonal,
    // so the inverse exists.
    modifiedCCSubScheme = curveBasisMatrix.inverse()
        * (curveSubScheme * basisMatrix - surfaceBasisMatrix * ccSubScheme);
}

// One cosine sample, cos(2 pi m k / n) / n. Over k = 0 to n - 1 the samples sum to 1 for m = 0 and
// to 0 for m = 1 and, with n of 3 or more, for m = 2.
double ModifiedCCSubdivision::Impl::getPolValue(unsigned k, unsigned n, unsigned m)
{
    return (1.0 / n) * std::cos(((m * 6.283185307179586) * k) / n);
}

// Row i is v moved i places to the right and wrapped: (a, b, c) gives (c, a, b) in row 1. n is
// added before subtracting because the indices are unsigned. out must already be n x n, and v must
// have n entries.
void ModifiedCCSubdivision::Impl::generateCirculantMatrix(
    Eigen::MatrixXd &out, const Eigen::VectorXd &v, unsigned n)
{
    for (unsigned i = 0; i < n; ++i) {
        for (unsigned j = 0; j < n; ++j)
            out(i, j) = v[(n + j - i) % n];
    }
}

// Builds the rule for the curves through the corner, over the corner, n spoke values and n values
// further out. The corner is fixed by the 1 in row 0. The rows sum to 1: 0.75 plus 0.25 from alpha
// for a spoke row, and 0.1875 + 0.6875 + 0.125 for an outer row.
void ModifiedCCSubdivision::Impl::generateCurveSubScheme(unsigned n)
{
    const Eigen::Index size = static_cast<Eigen::Index>(n);
    // Weight of the second cosine. For n = 3 that cosine equals the first, so it is left out; for
    // n = 4 it merely alternates in sign and counts half.
    const double w = n < 4 ? 0.0 : (n == 4 ? 0.5 : 1.0);
    curveSubScheme = Eigen::MatrixXd::Zero(2 * size + 1, 2 * size + 1);
    curveSubScheme(0, 0) = 1.0;
    curveSubScheme.block(1, 0, size, 1).setConstant(0.75);
    curveSubScheme.block(size + 1, 0, size, 1).setConstant(0.1875);

    // Values that are zero up to rounding (cosines of about 1e-17) are cleared.
    const double threshold = std::exp(-8.0);
    Eigen::VectorXd alpha(size);
    Eigen::VectorXd beta(size);
    for (unsigned k = 0; k < n; ++k) {
        const double p0 = getPolValue(k, n, 0);
        const double p1 = getPolValue(k, n, 1);
        const double p2 = getPolValue(k, n, 2);
        // For n = 4 and k = 0 this is 0.0625 + 0.25 + 0.0625 = 0.375, for k = 2 it is -0.125 and
        // for k = 1 and 3 it is zero, together the 0.25 that the row needs.
        const double a = 0.25 * p0 + p1 + (w / 2.0) * p2;
        const double b = 0.6875 * p0 + 1.5 * p1 + (w * 11.0 / 8.0) * p2;
        // The threshold is about 0.000335, so a coefficient that is truly smaller than this is
        // dropped as well.
        alpha[k] = threshold < std::fabs(a) ? a : 0.0;
        beta[k] = threshold < std::fabs(b) ? b : 0.0;
    }
    Eigen::MatrixXd circulant(size, size);
    generateCirculantMatrix(circulant, alpha, n);
    curveSubScheme.block(1, 1, size, size) = circulant;
    generateCirculantMatrix(circulant, beta, n);
    curveSubScheme.block(size + 1, 1, size, size) = circulant;
    curveSubScheme.block(size + 1, size + 1, size, size)
        = Eigen::MatrixXd::Identity(size, size) * (1.0 / 8.0);
}

// Maps the control points to the values on the curves. Row 0 is the corner's limit position, for n
// = 4 with 4/9 for V, 1/9 per spoke end and 1/36 per diagonal. The other rows take 2/3 of a point
// on the spoke and 1/6 of its neighbour on either side.
void ModifiedCCSubdivision::Impl::generateBasisMatrix(unsigned n)
{
    const Eigen::Index size = static_cast<Eigen::Index>(n);
    const Eigen::MatrixXd identity = Eigen::MatrixXd::Identity(size, size);
    basisMatrix = Eigen::MatrixXd::Zero(2 * size + 1, 6 * size + 1);
    basisMatrix(0, 0) = 0.4444444444444444;
    basisMatrix.block(0, 1, 1, size).setConstant(4.0 / (n * 9.0));
    basisMatrix.block(0, size + 1, 1, size).setConstant(1.0 / (n * 9.0));

    Eigen::MatrixXd circulant(size, size);
    Eigen::VectorXd u = Eigen::VectorXd::Zero(size);
    u[0] = 0.16666666666666666;
    // Entries 0 and n - 1 put the weight on F[i] and F[i - 1], the diagonals on the two sides of
    // spoke i.
    u[size - 1] = 0.16666666666666666;
    generateCirculantMatrix(circulant, u, n);
    basisMatrix.block(1, 1, size, size) = identity * 2.0 / 3.0;
    basisMatrix.block(1, size + 1, size, size) = circulant;

    u.setZero();
    // With just the last entry set, the circulant picks Q[i - 1]; Y[i] on the other side gets its
    // weight from the identity block below.
    u[size - 1] = 0.16666666666666666;
    generateCirculantMatrix(circulant, u, n);
    basisMatrix.block(size + 1, 2 * size + 1, size, size) = identity * 2.0 / 3.0;
    basisMatrix.block(size + 1, 3 * size + 1, size, size) = circulant;
    basisMatrix.block(size + 1, 4 * size + 1, size, size) = identity * 1.0 / 6.0;
}

// Holds the ordinary Catmull-Clark rules for the 4n new points off the spokes, in the row order
// F', Q', Y', D'. extractBasisMatrix arranges its surface columns in the same order, and the
// product of the two depends on that. The weights in a row sum to 1.
void ModifiedCCSubdivision::Impl::generateCCSubScheme(unsigned n)
{
    const Eigen::Index size = static_cast<Eigen::Index>(n);
    const Eigen::MatrixXd identity = Eigen::MatrixXd::Identity(size, size);
    Eigen::MatrixXd circulant(size, size);
    // Returns a reference to one shared matrix that the next call overwrites, so a result has to
    // be copied into its block before circ is called again.
    const auto circ = [&](double first, double second) -> const Eigen::MatrixXd & {
        Eigen::VectorXd v = Eigen::VectorXd::Zero(size);
        v[0] = first;
        v[1] = second;
        generateCirculantMatrix(circulant, v, n);
        return circulant;
    };

    // The last n columns, the outermost points, are used by the D' rows alone. Those rows meet
    // zero columns in surfaceBasisMatrix, so these points have no weight in the finished rule, and
    // updateCorner need not collect them.
    ccSubScheme = Eigen::MatrixXd::Zero(4 * size, 6 * size + 1);
    ccSubScheme.block(0, 0, size, 1).setConstant(0.25);
    ccSubScheme.block(size, 0, 2 * size, 1).setConstant(0.0625);
    ccSubScheme.block(3 * size, 0, size, 1).setConstant(0.015625);

    // Face points F'[i].
    ccSubScheme.block(0, 1, size, size) = circ(1.0 / 4.0, 1.0 / 4.0);
    ccSubScheme.block(0, size + 1, size, size) = identity * 1.0 / 4.0;
    // Edge points Q'[i] of F[i]-E[i+1].
    ccSubScheme.block(size, 1, size, size) = circ(1.0 / 16.0, 3.0 / 8.0);
    ccSubScheme.block(size, size + 1, size, size) = identity * 3.0 / 8.0;
    ccSubScheme.block(size, 2 * size + 1, size, size) = circ(0.0, 1.0 / 16.0);
    ccSubScheme.block(size, 3 * size + 1, size, size) = identity * 1.0 / 16.0;
    // Edge points Y'[i] of E[i]-F[i].
    ccSubScheme.block(2 * size, 1, size, size) = circ(3.0 / 8.0, 1.0 / 16.0);
    ccSubScheme.block(2 * size, size + 1, size, size) = identity * 3.0 / 8.0;
    ccSubScheme.block(2 * size, 2 * size + 1, size, size) = identity * 1.0 / 16.0;
    ccSubScheme.block(2 * size, 4 * size + 1, size, size) = identity * 1.0 / 16.0;
    // Vertex points D'[i] of F[i].
    ccSubScheme.block(3 * size, 1, size, size) = circ(3.0 / 32.0, 3.0 / 32.0);
    ccSubScheme.block(3 * size, size + 1, size, size) = identity * 9.0 / 16.0;
    ccSubScheme.block(3 * size, 2 * size + 1, size, size) = circ(1.0 / 64.0, 1.0 / 64.0);
    ccSubScheme.block(3 * size, 3 * size + 1, size, size) = identity * 3.0 / 32.0;
    ccSubScheme.block(3 * size, 4 * size + 1, size, size) = identity * 3.0 / 32.0;
    ccSubScheme.block(3 * size, 5 * size + 1, size, size) = identity * 1.0 / 64.0;
}

// Splits the columns of basisMatrix in two. V, E and R, the points on the spokes, go to the square
// curveBasisMatrix; F, Q, Y and the outermost points go to surfaceBasisMatrix. Must run after
// generateBasisMatrix for the same n.
void ModifiedCCSubdivision::Impl::extractBasisMatrix(unsigned n)
{
    const Eigen::Index size = static_cast<Eigen::Index>(n);
    const Eigen::Index rows = 2 * size + 1;
    curveBasisMatrix = Eigen::MatrixXd::Zero(rows, rows);
    curveBasisMatrix.block(0, 0, rows, size + 1) = basisMatrix.block(0, 0, rows, size + 1);
    curveBasisMatrix.block(0, size + 1, rows, size)
        = basisMatrix.block(0, 2 * size + 1, rows, size);
    surfaceBasisMatrix = Eigen::MatrixXd::Zero(rows, 4 * size);
    surfaceBasisMatrix.block(0, 0, rows, size) = basisMatrix.block(0, size + 1, rows, size);
    surfaceBasisMatrix.block(0, size, rows, 3 * size)
        = basisMatrix.block(0, 3 * size + 1, rows, 3 * size);
}

// Writes the six matrices as text into the working directory, under names such as matrix_Sc9.txt.
// n serves for the names alone; the contents are whatever generateModifiedCCSubScheme built last.
// A file that cannot be opened is skipped without a message.
void ModifiedCCSubdivision::Impl::exportMasks(unsigned n)
{
    const std::pair<const char *, const Eigen::MatrixXd *> dumps[]
        = {{"C", &curveSubScheme}, {"M", &basisMatrix}, {"Sc", &modifiedCCSubScheme},
            {"Sn", &ccSubScheme}, {"Mc", &curveBasisMatrix}, {"Mn", &surfaceBasisMatrix}};
    for (const auto &dump : dumps) {
        const std::string name = "matrix_" + std::string(dump.first) + std::to_string(n) + ".txt";
        std::FILE *file = std::fopen(name.c_str(), "w");
        if (!file)
            continue;
        // A line break after every 11th value of the file, whatever the rows.
        int counter = 0;
        const Eigen::MatrixXd &matrix = *dump.second;
        for (Eigen::Index row = 0; row < matrix.rows(); ++row) {
            for (Eigen::Index column = 0; column < matrix.cols(); ++column) {
                std::fprintf(file, "%f,", matrix(row, column));
                // Because the breaks ignore the rows, a reader of the file needs the matrix size
                // to restore its shape.
                if (++counter > 10) {
                    std::fputs("\n", file);
                    counter = 0;
                }
            }
        }
        std::fclose(file);
    }
}

// Prints the same six members as exportMasks, one line per matrix row. They are empty until a rule
// has been generated, as the built-in rules do not fill them.
void ModifiedCCSubdivision::Impl::printMasks(unsigned /*n*/)
{
    static const char *const rule = "-------------------------------\n";
    const auto printRows = [](const Eigen::MatrixXd &matrix) {
        for (Eigen::Index row = 0; row < matrix.rows(); ++row) {
            for (Eigen::Index column = 0; column < matrix.cols(); ++column)
                std::cout << std::setw(10) << matrix(row, column);
            std::cout << "\n";
        }
    };
    std::cout << "Curve Subdivision Scheme:\n" << rule;
    printRows(curveSubScheme);
    const std::pair<const char *, const Eigen::MatrixXd *> dumps[] = {
        {"Change of basis:\n", &basisMatrix}, {"Standard CC Subdivision Scheme:\n", &ccSubScheme},
        {"Change of basis for curves:\n", &curveBasisMatrix},
        {"Change of basis for surfaces:\n", &surfaceBasisMatrix},
        {"Modified CC Subdivision Scheme:\n", &modifiedCCSubScheme}};
    for (const auto &dump : dumps) {
        std::cout << rule << dump.first << rule;
        printRows(*dump.second);
    }
    std::cout << rule << std::flush;
}

// --- inspection

void ModifiedCCSubdivision::Impl::exportMeshFile(const std::string &name)
{
    try {
        if (!OpenMesh::IO::write_mesh(kernel, name, OpenMesh::IO::Options(), 6))
            std::cerr << "Cannot write mesh to file" << std::endl;
    } catch (const std::exception &error) {
        std::cerr << error.what() << std::endl;
    }
}

// Looks the property up by name instead of using the stored handles, so it also works before
// subdivideCurvedMesh has set those. A mesh without the property counts 0, and the property is not
// added.
std::int32_t ModifiedCCSubdivision::Impl::countMarkedVertices(const char *propertyName)
{
    OpenMesh::VPropHandleT<InitializedBool> property;
    if (!kernel.get_property_handle(property, propertyName))
        return 0;
    std::int32_t count = 0;
    for (auto vertex : kernel.vertices()) {
        if (!kernel.is_isolated(vertex) && kernel.property(property, vertex).value)
            ++count;
    }
    return count;
}

std::int32_t ModifiedCCSubdivision::Impl::getNumControlPoints()
{
    return countMarkedVertices(MeshPropertyName::networkControl);
}

std::int32_t ModifiedCCSubdivision::Impl::getNumCornerPoints()
{
    return countMarkedVertices(MeshPropertyName::networkCorner);
}

// True when at least two edges at the vertex are both sharp and part of the network; two edges
// that each have one of the marks do not count. An invalid or out-of-range handle, or a mesh
// lacking either property, gives false.
bool ModifiedCCSubdivision::Impl::isCreasedCorner(const OpenMesh::VertexHandle &vertex)
{
    OpenMesh::EPropHandleT<InitializedBool> sharpness;
    OpenMesh::EPropHandleT<InitializedBool> network;
    if (!vertex.is_valid() || static_cast<size_t>(vertex.idx()) >= kernel.n_vertices()
        || !kernel.get_property_handle(sharpness, MeshPropertyName::edgeSharpness)
        || !kernel.get_property_handle(network, MeshPropertyName::networkEdge))
        return false;
    int creased = 0;
    for (auto it = kernel.cve_iter(vertex); it.is_valid(); ++it) {
        if (kernel.property(sharpness, *it).value && kernel.property(network, *it).value)
            ++creased;
    }
    return creased >= 2;
}

// --- the public class

ModifiedCCSubdivision::ModifiedCCSubdivision() = default;

ModifiedCCSubdivision::~ModifiedCCSubdivision() = default;

// Refines the given mesh itself rather than a copy; a null mesh is ignored. A fresh Impl per call
// keeps point lists and matrices from carrying over to the next mesh. With zero levels the mesh
// still gains the named properties and is marked as edited.
void ModifiedCCSubdivision::subdivide(
    SharedPointer<Mesh> mesh, unsigned int levels, VAZevir::StatusObserver * /*observer*/)
{
    if (!mesh)
        return;
    Impl work(mesh);
    work.subdivideCurvedMesh(levels, nullptr);
}

} // namespace Facetry
