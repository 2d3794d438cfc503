#include "FacetryMeshExtrusion.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <cmath>
#include <map>
#include <unordered_set>

namespace Facetry {

namespace {

// One extruded face as it was before its deletion.
struct Facedata
{
    // The face's vertices in face-vertex circulation order.
    std::vector<OpenMesh::VertexHandle> corners;
    // The (u, v, 0) of each corner, parallel to corners.
    std::vector<Vec3> cornerUVs;
    OpenMesh::Vec3f normal;
};

// One closed border of the lifted region, three parallel lists: each vertex, the normal of the
// top face along the border edge that ends at it, and that top face's halfedge along the edge.
struct Contour
{
    std::vector<OpenMesh::VertexHandle> vertices;
    std::vector<OpenMesh::Vec3f> normals;
    std::vector<OpenMesh::HalfedgeHandle> halfedges;
};

const float noHit = 1e10f;

bool isFinite(const OpenMesh::Vec3f &v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// A unit vector along v, or v itself when it has no length.
Vec3 unitOrZero(const Vec3 &v)
{
    const float length = v.length();
    return length > 0.0f ? Vec3(v / length) : v;
}

// v scaled to unit length; a zero vector gives components that are no numbers, which the inset
// then refuses.
OpenMesh::Vec3f unit(const OpenMesh::Vec3f &v)
{
    return v / v.norm();
}

} // namespace

class MeshExtrusion::Impl
{
public:
    // A source vertex: the key of the vertex map, ordered by index.
    struct OriginalVertex
    {
        OpenMesh::VertexHandle handle;

        bool operator<(const OriginalVertex &other) const
        {
            return handle.idx() < other.handle.idx();
        }
    };

    // The lifted copy of a source vertex and whether a wall has been built on the source vertex.
    struct ExtrudedVertex
    {
        OpenMesh::VertexHandle newVertex;
        bool sideFlag = false;
    };

    // Source vertex to lifted copy, ordered by the source vertex's index. The entries are kept
    // in a table indexed by that index, which holds them in the same order as an ordered map
    // and finds one without a search; an entry without a lifted copy counts as absent.
    class VertexMap
    {
    public:
        // The entry of the vertex, made fresh (no copy, sideFlag false) when absent.
        ExtrudedVertex &operator[](const OriginalVertex &key)
        {
            const size_t index = static_cast<size_t>(key.handle.idx());
            if (index >= m_entries.size())
                m_entries.resize(index + 1);
            return m_entries[index];
        }
        void reserve(size_t vertexCount) { m_entries.reserve(vertexCount); }

    private:
        std::vector<ExtrudedVertex> m_entries;
    };

    explicit Impl(SharedPointer<Mesh> target)
        : kernel(target->getMeshData().data())
        , mesh(target)
    {
        kernel.get_property_handle(m_uvs, MeshPropertyName::uvCoordinates);
    }

    // The given faces that name live faces of the mesh, each once, in list order.
    std::vector<OpenMesh::FaceHandle> usableFaces(const std::vector<FaceHandle> &faces) const;
    bool isLiveFace(const FaceHandle &face) const;

    // The normalised sum of the stored normals of the extruded faces around v; zero when that sum
    // has no direction.
    OpenMesh::Vec3f calcVertexNormal(
        const std::unordered_set<int> &faces, OpenMesh::VertexHandle vertex) const;
    void prepare(const std::vector<OpenMesh::FaceHandle> &faces, float extrusion);
    void doExtrude(const std::vector<OpenMesh::FaceHandle> &faces, float bevel);
    void doExtrude(Facedata &face, bool selected);
    void doBevel(float bevel);
    void doBevel(const Contour &contour, float bevel);
    bool getContour(Contour &contour);
    OpenMesh::EdgeHandle edgeFromVertices(OpenMesh::VertexHandle a, OpenMesh::VertexHandle b) const;
    void updateNormals();
    void updateHandles();
    void getUndoRedoInfo(std::vector<FaceDynHandle> &faceIds,
        std::vector<VertexDynHandle> &vertexIds, std::vector<VertexState> &vertexStates) const;

    bool isSharedEdge(const std::vector<FaceHandle> &faces, const EdgeHandle &edge) const;
    float distToContour(int index, const Vec3 &direction, const std::vector<Vec3> &points) const;
    float distToEdges(
        const VertexHandle &vertex, const FaceHandle &face, const Vec3 &direction) const;

    MeshKernel &kernel;
    SharedPointer<Mesh> mesh;
    VertexMap vertexMap;
    // Halfedges around the outside of the lifted region, by index, each with its visited flag.
    std::map<OpenMesh::HalfedgeHandle, bool> contourSet;
    std::vector<OpenMesh::EdgeHandle> topEdges;
    std::vector<VertexDynHandle> newVertexIds;
    std::vector<FaceDynHandle> newFaceIds;
    std::vector<FaceHandle> addedFaces;
    std::vector<VertexState> removedVertexStates;
    std::vector<OpenMesh::VertexHandle> newVertices;

private:
    // The (u, v) stored on the face corner that the halfedge points to; (0, 0) for a mesh
    // without the property.
    Vec3 cornerUV(OpenMesh::HalfedgeHandle halfedge) const;
    void setCornerUV(OpenMesh::HalfedgeHandle halfedge, const Vec3 &uv);

    // The library's per-corner texture coordinates, read and written here directly (the mesh's
    // own accessors search the face for the corner each time).
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> m_uvs;
    // Where the search for the next contour start goes on; the contour set does not change while
    // contours are traced.
    std::map<OpenMesh::HalfedgeHandle, bool>::iterator m_nextContourStart;
};

Vec3 MeshExtrusion::Impl::cornerUV(OpenMesh::HalfedgeHandle halfedge) const
{
    if (!m_uvs.is_valid())
        return Vec3(0.0f, 0.0f, 0.0f);
    const OpenMesh::Vec2f &uv = kernel.property(m_uvs, halfedge);
    return Vec3(uv[0], uv[1], 0.0f);
}

void MeshExtrusion::Impl::setCornerUV(OpenMesh::HalfedgeHandle halfedge, const Vec3 &uv)
{
    if (m_uvs.is_valid())
        kernel.property(m_uvs, halfedge) = OpenMesh::Vec2f(uv[0], uv[1]);
}

bool MeshExtrusion::Impl::isLiveFace(const FaceHandle &face) const
{
    return face.idx() >= 0 && face.idx() < static_cast<int>(kernel.n_faces())
        && !kernel.status(cvt(face)).deleted();
}

std::vector<OpenMesh::FaceHandle> MeshExtrusion::Impl::usableFaces(
    const std::vector<FaceHandle> &faces) const
{
    std::vector<OpenMesh::FaceHandle> usable;
    usable.reserve(faces.size());
    std::unordered_set<int> seen;
    for (const FaceHandle &face : faces) {
        if (isLiveFace(face) && seen.insert(face.idx()).second)
            usable.push_back(cvt(face));
    }
    return usable;
}

OpenMesh::Vec3f MeshExtrusion::Impl::calcVertexNormal(
    const std::unordered_set<int> &faces, OpenMesh::VertexHandle vertex) const
{
    OpenMesh::Vec3f sum(0.0f, 0.0f, 0.0f);
    for (auto it = kernel.cvf_iter(vertex); it.is_valid(); ++it) {
        if (faces.count(it->idx()))
            sum += kernel.normal(*it);
    }
    const float length = sum.norm();
    // Normals that cancel out (or stored normals that are no numbers) lift the vertex nowhere.
    if (!(length > 0.0f) || !std::isfinite(length))
        return OpenMesh::Vec3f(0.0f, 0.0f, 0.0f);
    return sum / length;
}

void MeshExtrusion::Impl::prepare(const std::vector<OpenMesh::FaceHandle> &faces, float extrusion)
{
    std::unordered_set<int> faceSet;
    faceSet.reserve(faces.size());
    for (OpenMesh::FaceHandle face : faces)
        faceSet.insert(face.idx());
    vertexMap.reserve(kernel.n_vertices());

    for (OpenMesh::FaceHandle face : faces) {
        for (auto it = kernel.cfv_ccwiter(face); it.is_valid(); ++it) {
            const OpenMesh::VertexHandle vertex = *it;
            ExtrudedVertex &lifted = vertexMap[OriginalVertex {vertex}];
            if (lifted.newVertex.is_valid())
                continue;
            const OpenMesh::Vec3f position
                = kernel.point(vertex) + calcVertexNormal(faceSet, vertex) * extrusion;
            lifted.newVertex = kernel.add_vertex(position);
            lifted.sideFlag = false;
            newVertices.push_back(lifted.newVertex);
        }
    }
}

void MeshExtrusion::Impl::doExtrude(const std::vector<OpenMesh::FaceHandle> &faces, float bevel)
{
    std::vector<Facedata> faceData;
    std::vector<bool> selected;
    faceData.reserve(faces.size());
    selected.reserve(faces.size());
    for (OpenMesh::FaceHandle face : faces) {
        Facedata data;
        // Each halfedge of the face points to the corner it holds the coordinates of.
        for (auto it = kernel.cfh_ccwiter(face); it.is_valid(); ++it) {
            data.corners.push_back(kernel.to_vertex_handle(*it));
            data.cornerUVs.push_back(cornerUV(*it));
        }
        data.normal = kernel.normal(face);
        faceData.push_back(std::move(data));
        selected.push_back(kernel.status(face).selected());
        kernel.delete_face(face, false);
    }

    // Vertex handles must stay valid for the records above; edges and faces are compacted.
    collectKernelGarbage(kernel, false, true, true);

    // The vertices all of whose faces went are snapshot now and swept at the end.
    std::unordered_set<int> recorded;
    for (const Facedata &data : faceData) {
        for (OpenMesh::VertexHandle vertex : data.corners) {
            if (kernel.is_isolated(vertex) && recorded.insert(vertex.idx()).second)
                removedVertexStates.push_back(mesh->vertexState(cvt(vertex)));
        }
    }

    for (size_t f = 0; f < faceData.size(); ++f)
        doExtrude(faceData[f], selected[f]);

    doBevel(bevel);
}

void MeshExtrusion::Impl::doExtrude(Facedata &face, bool selected)
{
    const std::vector<OpenMesh::VertexHandle> &source = face.corners;
    const size_t n = source.size();

    // The lifted copies as this face uses them, and the flags as they were before its walls.
    std::vector<OpenMesh::VertexHandle> lifted(n);
    std::vector<ExtrudedVertex> local(n);
    for (size_t k = 0; k < n; ++k) {
        local[k] = vertexMap[OriginalVertex {source[k]}];
        lifted[k] = local[k].newVertex;
    }

    // A lifted copy that already carries a wall of an earlier face may not take another one (the
    // two faces touch only at that vertex): this face gets a copy of its own.
    auto splitCopy = [&](size_t k) {
        if (!vertexMap[OriginalVertex {source[k]}].sideFlag || !local[k].sideFlag)
            return;
        // A copy of the position: adding a vertex may move the kernel's point array.
        const OpenMesh::Vec3f position = kernel.point(lifted[k]);
        const OpenMesh::VertexHandle copy = kernel.add_vertex(position);
        lifted[k] = copy;
        local[k].newVertex = copy;
        local[k].sideFlag = false;
        newVertices.push_back(copy);
    };

    for (size_t i = 0; i < n; ++i) {
        const size_t j = i + 1 > n - 1 ? 0 : i + 1;
        // No edge: the border lay on the open boundary or inside the region; no wall there.
        if (!edgeFromVertices(source[i], source[j]).is_valid())
            continue;

        OpenMesh::FaceHandle wall = kernel.add_face(source[i], source[j], lifted[j], lifted[i]);
        if (!wall.is_valid()) {
            splitCopy(i);
            splitCopy(j);
            wall = kernel.add_face(source[i], source[j], lifted[j], lifted[i]);
        }
        if (!wall.is_valid())
            continue;

        // The wall maps onto the texture segment of the source edge: its corners at oi and ti
        // take corner i's coordinates, those at oj and tj corner j's.
        for (auto it = kernel.cfh_ccwiter(wall); it.is_valid(); ++it) {
            const OpenMesh::VertexHandle corner = kernel.to_vertex_handle(*it);
            setCornerUV(*it,
                corner == source[i] || corner == lifted[i] ? face.cornerUVs[i] : face.cornerUVs[j]);
        }

        addedFaces.push_back(cvt(wall));
        vertexMap[OriginalVertex {source[i]}].sideFlag = true;
        vertexMap[OriginalVertex {source[j]}].sideFlag = true;

        const OpenMesh::HalfedgeHandle upper = kernel.find_halfedge(lifted[i], lifted[j]);
        if (upper.is_valid())
            contourSet.emplace(kernel.opposite_halfedge_handle(upper), false);
    }

    const OpenMesh::FaceHandle top = kernel.add_face(lifted);
    if (!top.is_valid())
        return;
    // The top's halfedges run t0 to t1, t1 to t2 and so on; the one into t0 comes first.
    OpenMesh::HalfedgeHandle corner = kernel.find_halfedge(lifted[n - 1], lifted[0]);
    for (size_t k = 0; k < n; ++k) {
        setCornerUV(corner, face.cornerUVs[k]);
        corner = kernel.next_halfedge_handle(corner);
    }
    addedFaces.push_back(cvt(top));
    if (selected)
        kernel.status(top).set_selected(true);
    for (auto it = kernel.cfe_ccwiter(top); it.is_valid(); ++it)
        topEdges.push_back(*it);
}

void MeshExtrusion::Impl::doBevel(float bevel)
{
    if (bevel == 0.0f)
        return;

    // Top edges on the open mesh boundary have no wall; their outer halfedges close the contours.
    for (OpenMesh::EdgeHandle edge : topEdges) {
        const OpenMesh::HalfedgeHandle outer = kernel.halfedge_handle(edge, 1);
        if (kernel.is_boundary(outer))
            contourSet.emplace(outer, false);
    }

    m_nextContourStart = contourSet.begin();
    Contour contour;
    while (getContour(contour))
        doBevel(contour, bevel);
}

bool MeshExtrusion::Impl::getContour(Contour &contour)
{
    contour.vertices.clear();
    contour.normals.clear();
    contour.halfedges.clear();

    while (m_nextContourStart != contourSet.end() && m_nextContourStart->second)
        ++m_nextContourStart;
    if (m_nextContourStart == contourSet.end())
        return false;

    const OpenMesh::VertexHandle start = kernel.from_vertex_handle(m_nextContourStart->first);
    OpenMesh::VertexHandle current = start;
    // A border walk cannot take more steps than the mesh has halfedges; a walk that does, or
    // that finds no way on, ends the bevel as a missing face does.
    const size_t maxSteps = kernel.n_halfedges();
    size_t steps = 0;
    do {
        if (++steps > maxSteps)
            return false;
        auto step = contourSet.end();
        for (auto it = kernel.cvoh_iter(current); it.is_valid(); ++it) {
            const auto found = contourSet.find(*it);
            if (found != contourSet.end() && !found->second) {
                step = found;
                break;
            }
        }
        if (step == contourSet.end())
            return false;

        const OpenMesh::HalfedgeHandle halfedge = step->first;
        step->second = true;
        current = kernel.to_vertex_handle(halfedge);
        const OpenMesh::FaceHandle top = kernel.opposite_face_handle(halfedge);
        if (!top.is_valid())
            return false;
        contour.vertices.push_back(current);
        contour.halfedges.push_back(kernel.opposite_halfedge_handle(halfedge));
        contour.normals.push_back(kernel.calc_face_normal(top));
    } while (current != start);
    return true;
}

void MeshExtrusion::Impl::doBevel(const Contour &contour, float bevel)
{
    const size_t m = contour.vertices.size();
    // A border of fewer than three vertices has no inside to move to.
    if (m < 3)
        return;

    const std::vector<OpenMesh::HalfedgeHandle> &halfedges = contour.halfedges;
    const std::vector<OpenMesh::Vec3f> &normals = contour.normals;
    std::vector<OpenMesh::Vec3f> positions(m);
    for (size_t v = 0; v < m; ++v)
        positions[v] = kernel.point(contour.vertices[v]);
    std::vector<OpenMesh::Vec3f> moved(positions);

    const size_t maxTurn = kernel.n_halfedges();
    for (size_t i = 0; i < m; ++i) {
        const size_t j = (i + 1) % m;
        const size_t k = (i + 2) % m;

        const OpenMesh::Vec3f a = unit(positions[i] - positions[j]);
        const OpenMesh::Vec3f b = unit(positions[k] - positions[j]);
        const OpenMesh::Vec3f na = -OpenMesh::cross(a, normals[j]);
        const OpenMesh::Vec3f nb = OpenMesh::cross(b, normals[k]);
        const OpenMesh::Vec3f d = na * nb.norm() + nb * na.norm();

        // The corner angles at vertex j of the top faces between its two border edges, summed
        // in single precision.
        float angle = 0.0f;
        OpenMesh::Vec3f previous = -b;
        OpenMesh::HalfedgeHandle h = halfedges[k];
        const OpenMesh::HalfedgeHandle end = kernel.opposite_halfedge_handle(halfedges[j]);
        for (size_t turn = 0; h != end && turn < maxTurn; ++turn) {
            const OpenMesh::HalfedgeHandle h2
                = kernel.opposite_halfedge_handle(kernel.next_halfedge_handle(h));
            const OpenMesh::Vec3f dir = unit(kernel.point(kernel.to_vertex_handle(h2))
                - kernel.point(kernel.from_vertex_handle(h2)));
            // Rounding can push the cosine of a straight or a zero angle past 1 (a cosine that
            // is no number stays one).
            double cosine = OpenMesh::dot(previous, dir);
            if (cosine > 1.0)
                cosine = 1.0;
            else if (cosine < -1.0)
                cosine = -1.0;
            angle = static_cast<float>(angle + std::acos(cosine));
            h = h2;
            if (h == halfedges[k]) {
                angle = 3.1415927f;
                break;
            }
            previous = dir;
        }

        const float scale = static_cast<float>(1.0 / std::sin(double(angle / 2.0f)));
        const OpenMesh::Vec3f target = positions[j] + unit(d) * scale * bevel;
        // A zero angle or a bisector without direction gives no position: the vertex stays.
        if (isFinite(target))
            moved[j] = target;
    }

    for (size_t v = 0; v < m; ++v)
        kernel.set_point(contour.vertices[v], moved[v]);
}

OpenMesh::EdgeHandle MeshExtrusion::Impl::edgeFromVertices(
    OpenMesh::VertexHandle a, OpenMesh::VertexHandle b) const
{
    OpenMesh::HalfedgeHandle halfedge = kernel.find_halfedge(a, b);
    if (!halfedge.is_valid())
        halfedge = kernel.find_halfedge(b, a);
    return halfedge.is_valid() ? kernel.edge_handle(halfedge) : OpenMesh::EdgeHandle();
}

void MeshExtrusion::Impl::updateNormals()
{
    if (kernel.n_faces() == 0)
        return;
    // Meshes whose stored normals point against the winding get the created normals that way too.
    const OpenMesh::FaceHandle first(0);
    const bool flip = !kernel.status(first).deleted()
        && OpenMesh::dot(kernel.normal(first), kernel.calc_face_normal(first)) < 0.0f;
    const float sign = flip ? -1.0f : 1.0f;

    for (const FaceHandle &face : addedFaces) {
        const OpenMesh::FaceHandle f = cvt(face);
        kernel.set_normal(f, kernel.calc_face_normal(f) * sign);
    }
    for (OpenMesh::VertexHandle vertex : newVertices) {
        if (vertex.is_valid())
            kernel.set_normal(vertex, kernel.calc_vertex_normal(vertex) * sign);
    }
}

void MeshExtrusion::Impl::updateHandles()
{
    newFaceIds.clear();
    newFaceIds.reserve(addedFaces.size());
    for (const FaceHandle &face : addedFaces)
        newFaceIds.push_back(mesh->faceDynHandle(face));
    newVertexIds.clear();
    newVertexIds.reserve(newVertices.size());
    for (OpenMesh::VertexHandle vertex : newVertices)
        newVertexIds.push_back(mesh->vertexDynHandle(cvt(vertex)));
}

void MeshExtrusion::Impl::getUndoRedoInfo(std::vector<FaceDynHandle> &faceIds,
    std::vector<VertexDynHandle> &vertexIds, std::vector<VertexState> &vertexStates) const
{
    faceIds = newFaceIds;
    vertexIds = newVertexIds;
    vertexStates = removedVertexStates;
}

bool MeshExtrusion::Impl::isSharedEdge(
    const std::vector<FaceHandle> &faces, const EdgeHandle &edge) const
{
    if (edge.idx() < 0 || edge.idx() >= static_cast<int>(kernel.n_edges())
        || kernel.status(cvt(edge)).deleted())
        return false;
    const OpenMesh::HalfedgeHandle halfedge = kernel.halfedge_handle(cvt(edge), 0);
    const OpenMesh::FaceHandle one = kernel.face_handle(halfedge);
    const OpenMesh::FaceHandle other = kernel.opposite_face_handle(halfedge);
    if (!one.is_valid() || !other.is_valid())
        return false;
    std::unordered_set<int> faceSet;
    for (const FaceHandle &face : faces)
        faceSet.insert(face.idx());
    return faceSet.count(one.idx()) && faceSet.count(other.idx());
}

float MeshExtrusion::Impl::distToContour(
    int index, const Vec3 &direction, const std::vector<Vec3> &points) const
{
    if (index < 0 || static_cast<size_t>(index) >= points.size())
        return noHit;
    const Vec3 &point = points[static_cast<size_t>(index)];
    float best = noHit;
    float bestSquared = 0.0f;
    bool found = false;
    for (size_t s = 0; s + 1 < points.size(); ++s) {
        if (s == static_cast<size_t>(index) || s + 1 == static_cast<size_t>(index))
            continue;
        const Vec3 e = points[s + 1] - points[s];
        const Vec3 c = direction.cross(e);
        const float cc = c * c;
        if (cc < 0.001f)
            continue;
        const Vec3 toPoint = point - points[s];
        const float t = (direction.cross(toPoint) * c) / cc;
        if (t < 0.0f || t > 1.0f)
            continue;
        const float u = (e.cross(toPoint) * c) / cc;
        const float w = unitOrZero(c) * toPoint;
        if (!(u > 0.0f))
            continue;
        const float squared = u * u + w * w;
        if (!found || squared < bestSquared) {
            best = u;
            bestSquared = squared;
            found = true;
        }
    }
    return best;
}

float MeshExtrusion::Impl::distToEdges(
    const VertexHandle &vertex, const FaceHandle &face, const Vec3 &direction) const
{
    if (vertex.idx() < 0 || vertex.idx() >= static_cast<int>(kernel.n_vertices())
        || kernel.status(cvt(vertex)).deleted() || !isLiveFace(face))
        return noHit;
    const Vec3 point = cvt(kernel.point(cvt(vertex)));
    float best = noHit;
    float bestSquared = 0.0f;
    bool found = false;
    for (auto it = kernel.cfh_ccwiter(cvt(face)); it.is_valid(); ++it) {
        const OpenMesh::VertexHandle from = kernel.from_vertex_handle(*it);
        const OpenMesh::VertexHandle to = kernel.to_vertex_handle(*it);
        if (from == cvt(vertex) || to == cvt(vertex))
            continue;
        const Vec3 start = cvt(kernel.point(from));
        const Vec3 e = cvt(kernel.point(to)) - start;
        const Vec3 c = direction.cross(e);
        const float cc = c * c;
        if (cc < 0.001f)
            continue;
        const Vec3 toPoint = point - start;
        const float u = std::abs(e.cross(toPoint) * c) / cc;
        const float w = unitOrZero(c) * toPoint;
        if (!(u > 0.0f))
            continue;
        const float squared = u * u + w * w;
        if (!found || squared < bestSquared) {
            best = u;
            bestSquared = squared;
            found = true;
        }
    }
    return best;
}

// --- MeshExtrusion

MeshExtrusion::MeshExtrusion(SharedPointer<Mesh> mesh)
    : m_impl(new Impl(mesh))
{ }

MeshExtrusion::~MeshExtrusion() = default;

void MeshExtrusion::extrude(const std::vector<FaceHandle> &faces, float extrusion, float bevel)
{
    // A width that is no number would move every new vertex to no position.
    if (!std::isfinite(extrusion) || !std::isfinite(bevel))
        return;
    Impl &d = *m_impl;
    MeshKernel &kernel = d.kernel;

    kernel.request_vertex_normals();
    kernel.request_face_normals();
    d.updateNormals();

    const std::vector<OpenMesh::FaceHandle> usable = d.usableFaces(faces);
    d.prepare(usable, extrusion);
    d.doExtrude(usable, bevel);
    d.updateNormals();
    d.updateHandles();
    kernel.delete_isolated_vertices();
    d.updateNormals();
    collectKernelGarbage(kernel, true, true, true);
    d.mesh->markEdited();
}

void MeshExtrusion::extrude(const FaceHandle &face, float extrusion, float bevel)
{
    if (!std::isfinite(extrusion) || !std::isfinite(bevel))
        return;
    Impl &d = *m_impl;
    const std::vector<OpenMesh::FaceHandle> usable = d.usableFaces({face});
    if (usable.empty())
        return;
    d.prepare(usable, extrusion);
    d.doExtrude(usable, bevel);
    d.mesh->markEdited();
}

void MeshExtrusion::getUndoInfo(std::vector<FaceDynHandle> &faceIds,
    std::vector<VertexDynHandle> &vertexIds, std::vector<VertexState> &removedVertexStates) const
{
    m_impl->getUndoRedoInfo(faceIds, vertexIds, removedVertexStates);
}

bool MeshExtrusion::isSharedEdge(const std::vector<FaceHandle> &faces, const EdgeHandle &edge) const
{
    return m_impl->isSharedEdge(faces, edge);
}

float MeshExtrusion::distToContour(
    int index, const Vec3 &direction, const std::vector<Vec3> &points) const
{
    return m_impl->distToContour(index, direction, points);
}

float MeshExtrusion::distToEdges(
    const VertexHandle &vertex, const FaceHandle &face, const Vec3 &direction) const
{
    return m_impl->distToEdges(vertex, face, direction);
}

} // namespace Facetry
