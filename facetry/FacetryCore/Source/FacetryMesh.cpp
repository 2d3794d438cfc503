#include "FacetryMesh.h"

#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace Facetry {

namespace {

// Kernel status bits that StatusInfo carries; everything else (the kernel's own bookkeeping bits)
// is left as it is by the status setters.
constexpr unsigned int statusInfoBits = OpenMesh::Attributes::DELETED | OpenMesh::Attributes::LOCKED
    | OpenMesh::Attributes::SELECTED | OpenMesh::Attributes::HIDDEN | OpenMesh::Attributes::FEATURE
    | OpenMesh::Attributes::TAGGED | OpenMesh::Attributes::TAGGED2;

// The status word a status setter writes: the flags of `requested`, but the element's own
// deleted bit and the bits StatusInfo cannot carry. Only deletion and garbage collection change
// whether an element is deleted; a status built from nothing must not revive one.
void mergeStatus(OpenMesh::Attributes::StatusInfo &word, const StatusInfo &requested)
{
    const unsigned int kept = word.bits() & (~statusInfoBits | OpenMesh::Attributes::DELETED);
    const unsigned int taken = cvt(requested).bits() & statusInfoBits
        & ~static_cast<unsigned int>(OpenMesh::Attributes::DELETED);
    word.set_bits(kept | taken);
}

} // namespace

Mesh::Impl::Impl()
{
    kernel.add_property(vertexIds, MeshPropertyName::vertexIds);
    kernel.add_property(faceIds, MeshPropertyName::faceIds);
    kernel.add_property(edgeIds, MeshPropertyName::edgeIds);
    kernel.add_property(smoothShadingAngle, MeshPropertyName::smoothShadingAngle);
    kernel.property(smoothShadingAngle) = 0.0f;
    kernel.add_property(uvs, MeshPropertyName::uvCoordinates);
    kernel.add_property(faceTextures, MeshPropertyName::faceTextures);
    kernel.add_property(meshTextures, MeshPropertyName::meshTextures);
    kernel.property(meshTextures) = MeshTextureData();
}

Mesh::Impl::~Impl()
{
    kernel.remove_property(meshTextures);
    kernel.remove_property(faceTextures);
    kernel.remove_property(uvs);
    kernel.remove_property(smoothShadingAngle);
    kernel.remove_property(vertexIds);
    kernel.remove_property(faceIds);
    kernel.remove_property(edgeIds);
}

void Mesh::Impl::assign(const Impl &other)
{
    kernel = other.kernel;
    tangents = other.tangents;
    sharpness = other.sharpness;
    vertexIds = other.vertexIds;
    faceIds = other.faceIds;
    edgeIds = other.edgeIds;
    idGenerator = other.idGenerator;
    smoothShadingAngle = other.smoothShadingAngle;
    uvs = other.uvs;
    faceTextures = other.faceTextures;
    meshTextures = other.meshTextures;
}

Mesh::Mesh()
    : RefCountedItem()
    , d(new Impl)
{ }

Mesh::Mesh(const Mesh &other)
    : RefCountedItem()
    , d(new Impl)
{
    d->assign(*other.d);
}

Mesh &Mesh::operator=(const Mesh &other)
{
    if (this != &other) {
        d->assign(*other.d);
        d->edited();
    }
    return *this;
}

Mesh::~Mesh() = default;

void Mesh::swap(Mesh &other)
{
    if (this != &other) {
        // The generations belong to the objects (holders of derived data compare them per
        // object), so they are exchanged back before the private parts change hands.
        std::swap(d->editGeneration, other.d->editGeneration);
        d.swap(other.d);
        other.d->edited();
    }
    d->edited();
}

unsigned long long Mesh::editGeneration() const
{
    return d->editGeneration;
}

void Mesh::markEdited()
{
    d->edited();
}

void Mesh::clear()
{
    d->kernel.clear();
    d->edited();
}

namespace {

// The number of elements that stay when the ones marked deleted are removed, provided every
// deleted element comes after every kept one; -1 when a deleted element sits among kept ones.
long keptPrefix(const std::vector<OpenMesh::Attributes::StatusInfo> &statuses)
{
    auto end = statuses.end();
    while (end != statuses.begin() && std::prev(end)->deleted())
        --end;
    const bool inner = std::any_of(statuses.begin(), end,
        [](const OpenMesh::Attributes::StatusInfo &status) { return status.deleted(); });
    return inner ? -1 : long(end - statuses.begin());
}

} // namespace

void collectKernelGarbage(MeshKernel &kernel, bool vertices, bool edges, bool faces)
{
    // Undoing an addition deletes what was appended last. When the deleted elements of every kind
    // compacted form the tail of their arrays, the kernel's compaction would move nothing and
    // renumber nothing (every kept handle maps to itself), so cutting the arrays gives the same
    // kernel without its walk over every element. (Without the edges compacted the kernel
    // relinks the deleted half-edges it keeps, and setting a next link also sets the previous link
    // of its target, which can be a kept half-edge: that case takes the kernel's path.) A kind
    // not compacted, or without status bits, keeps every element.
    const long keptVertices = vertices && kernel.has_vertex_status()
        ? keptPrefix(kernel.property(kernel.vertex_status_pph()).data_vector())
        : long(kernel.n_vertices());
    const long keptEdges = edges && kernel.has_edge_status()
        ? keptPrefix(kernel.property(kernel.edge_status_pph()).data_vector())
        : long(kernel.n_edges());
    const long keptFaces = faces && kernel.has_face_status()
        ? keptPrefix(kernel.property(kernel.face_status_pph()).data_vector())
        : long(kernel.n_faces());
    if (edges && keptVertices >= 0 && keptEdges >= 0 && keptFaces >= 0) {
        kernel.resize(size_t(keptVertices), size_t(keptEdges), size_t(keptFaces));
        return;
    }
    // No handles to keep track of: empty lists.
    std::vector<OpenMesh::VertexHandle *> noVertices;
    std::vector<OpenMesh::HalfedgeHandle *> noHalfedges;
    std::vector<OpenMesh::FaceHandle *> noFaces;
    kernel.garbage_collection(noVertices, noHalfedges, noFaces, vertices, edges, faces);
}

bool hasDeletedElements(const MeshKernel &kernel)
{
    const auto deleted = [](const auto &statuses) {
        return std::any_of(statuses.begin(), statuses.end(),
            [](const OpenMesh::Attributes::StatusInfo &status) { return status.deleted(); });
    };
    return (kernel.has_vertex_status()
               && deleted(kernel.property(kernel.vertex_status_pph()).data_vector()))
        || (kernel.has_edge_status()
            && deleted(kernel.property(kernel.edge_status_pph()).data_vector()))
        || (kernel.has_face_status()
            && deleted(kernel.property(kernel.face_status_pph()).data_vector()));
}

void Mesh::collectGarbage()
{
    // Compacting renumbers faces and vertices: whatever was indexed by them is stale.
    collectKernelGarbage(d->kernel, true, true, true);
    d->edited();
}

MeshDataWrapper Mesh::getMeshData() const
{
    return MeshDataWrapper(d->kernel);
}

int Mesh::vertexCount() const
{
    return static_cast<int>(d->kernel.n_vertices());
}

int Mesh::faceCount() const
{
    return static_cast<int>(d->kernel.n_faces());
}

int Mesh::edgeCount() const
{
    return static_cast<int>(d->kernel.n_edges());
}

// --- vertices

VertexHandle Mesh::addVertex(const Vec3 &p)
{
    const OpenMesh::VertexHandle vertex = d->kernel.add_vertex(cvt(p));
    // The kernel leaves the normal of a new element unset; tangents, where present, start at 0.
    d->kernel.set_normal(vertex, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
    if (d->tangents.is_valid())
        d->kernel.property(d->tangents, vertex) = OpenMesh::Vec3f(0.0f, 0.0f, 0.0f);
    d->edited();
    return cvt(vertex);
}

void Mesh::setVertex(const VertexHandle &vertex, const Vec3 &p)
{
    d->kernel.set_point(cvt(vertex), cvt(p));
    d->edited();
}

Vec3 Mesh::vertex(const VertexHandle &vertex) const
{
    return cvt(d->kernel.point(cvt(vertex)));
}

Vec3 Mesh::vertex(int index) const
{
    return vertex(VertexHandle(index));
}

void Mesh::deleteVertex(const VertexHandle &vertex, bool deleteIsolatedVertices)
{
    d->kernel.delete_vertex(cvt(vertex), deleteIsolatedVertices);
    d->edited();
}

Vec3 Mesh::vertexNormal(const VertexHandle &vertex) const
{
    return cvt(d->kernel.normal(cvt(vertex)));
}

Vec3 Mesh::vertexNormal(int index) const
{
    return vertexNormal(VertexHandle(index));
}

void Mesh::setVertexNormal(const VertexHandle &vertex, const Vec3 &normal)
{
    d->kernel.set_normal(cvt(vertex), cvt(normal));
}

StatusInfo Mesh::vertexStatus(const VertexHandle &vertex) const
{
    return cvt(d->kernel.status(cvt(vertex)));
}

StatusInfo Mesh::vertexStatus(int index) const
{
    return vertexStatus(VertexHandle(index));
}

void Mesh::setVertexStatus(const VertexHandle &vertex, const StatusInfo &status)
{
    mergeStatus(d->kernel.status(cvt(vertex)), status);
}

void Mesh::setVertexStatus(int index, const StatusInfo &status)
{
    setVertexStatus(VertexHandle(index), status);
}

void Mesh::facesForVertex(const VertexHandle &vertex, std::vector<FaceHandle> &out) const
{
    if (!isLiveVertex(d->kernel, cvt(vertex)))
        return;
    for (auto it = d->kernel.cvf_cwiter(cvt(vertex)); it.is_valid(); ++it)
        out.push_back(cvt(*it));
}

void Mesh::edgesForVertex(const VertexHandle &vertex, std::vector<EdgeHandle> &out) const
{
    if (!isLiveVertex(d->kernel, cvt(vertex)))
        return;
    for (auto it = d->kernel.cve_cwiter(cvt(vertex)); it.is_valid(); ++it)
        out.push_back(cvt(*it));
}

void Mesh::verticesForVertex(const VertexHandle &vertex, std::vector<VertexHandle> &out) const
{
    if (!isLiveVertex(d->kernel, cvt(vertex)))
        return;
    for (auto it = d->kernel.cvv_cwiter(cvt(vertex)); it.is_valid(); ++it)
        out.push_back(cvt(*it));
}

// --- faces

FaceHandle Mesh::addFace(std::vector<VertexHandle> corners)
{
    return addFace(corners.data(), static_cast<unsigned int>(corners.size()));
}

FaceHandle Mesh::addFace(const VertexHandle *corners, unsigned int count)
{
    if (!corners || count < 3)
        return FaceHandle();
    // Faces of up to eight corners, nearly all of them, are passed on from the stack: undo and
    // redo add faces by the ten thousand.
    std::array<OpenMesh::VertexHandle, 8> fixed;
    std::vector<OpenMesh::VertexHandle> grown;
    OpenMesh::VertexHandle *kernelCorners = fixed.data();
    if (count > fixed.size()) {
        grown.resize(count);
        kernelCorners = grown.data();
    }
    for (unsigned int i = 0; i < count; ++i)
        kernelCorners[i] = cvt(corners[i]);

    // The kernel refuses a face that runs against the winding of its present neighbours; the
    // same corners in reverse order then fit.
    OpenMesh::FaceHandle face = addKernelFace(d->kernel, d->uvs, kernelCorners, count);
    if (face.idx() < 0) {
        std::reverse(kernelCorners, kernelCorners + count);
        face = addKernelFace(d->kernel, d->uvs, kernelCorners, count);
    }
    if (face.idx() < 0)
        return FaceHandle();
    d->edited();
    return cvt(face);
}

bool kernelTakesFace(const MeshKernel &kernel, const OpenMesh::VertexHandle *corners, size_t count)
{
    if (!corners || count < 3)
        return false;
    for (size_t i = 0; i < count; ++i) {
        if (!isLiveVertex(kernel, corners[i]))
            return false;
    }
    // A corner given twice would make an edge from a vertex to itself, or two faces on one side
    // of an edge: the kernel has no test of its own for it.
    if (count <= 32) {
        for (size_t i = 1; i < count; ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (corners[i] == corners[j])
                    return false;
            }
        }
    } else {
        std::vector<int> indices(count);
        for (size_t i = 0; i < count; ++i)
            indices[i] = corners[i].idx();
        std::sort(indices.begin(), indices.end());
        if (std::adjacent_find(indices.begin(), indices.end()) != indices.end())
            return false;
    }

    // The kernel's own tests, in its order: every corner on the boundary or free ("complex
    // vertex"), every side that is already an edge free on the side the face takes ("complex
    // edge").
    std::array<OpenMesh::HalfedgeHandle, 8> fixedSides;
    std::vector<OpenMesh::HalfedgeHandle> grownSides;
    OpenMesh::HalfedgeHandle *sides = fixedSides.data();
    if (count > fixedSides.size()) {
        grownSides.resize(count);
        sides = grownSides.data();
    }
    for (size_t i = 0; i < count; ++i) {
        if (!kernel.is_boundary(corners[i]))
            return false;
        sides[i] = kernel.find_halfedge(corners[i], corners[(i + 1) % count]);
        if (sides[i].is_valid() && !kernel.is_boundary(sides[i]))
            return false;
    }
    // Where both sides at a corner exist but do not follow each other on the boundary, the kernel
    // moves the faces after the incoming side into the first opening it meets turning from the
    // outgoing side through its faces; it refuses the face when that opening is the incoming side
    // itself (the two sides bound one run of faces). The kernel relinks only once every corner has
    // been looked at, so each corner is judged on the mesh as it is.
    for (size_t i = 0; i < count; ++i) {
        const size_t next = (i + 1) % count;
        const OpenMesh::HalfedgeHandle incoming = sides[i];
        const OpenMesh::HalfedgeHandle outgoing = sides[next];
        if (!incoming.is_valid() || !outgoing.is_valid()
            || kernel.next_halfedge_handle(incoming) == outgoing)
            continue;
        // The turn meets an opening within the corner's valence; a longer one is a broken fan.
        size_t valence = 0;
        for (auto it = kernel.cvoh_iter(corners[next]); it.is_valid(); ++it)
            ++valence;
        OpenMesh::HalfedgeHandle turning = kernel.opposite_halfedge_handle(outgoing);
        size_t steps = 0;
        do {
            turning = kernel.opposite_halfedge_handle(kernel.next_halfedge_handle(turning));
            if (++steps > valence + 1)
                return false;
        } while (!kernel.is_boundary(turning));
        if (turning == incoming)
            return false;
    }
    return true;
}

OpenMesh::FaceHandle addKernelFace(MeshKernel &kernel, OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs,
    const OpenMesh::VertexHandle *corners, size_t count)
{
    if (!kernelTakesFace(kernel, corners, count))
        return OpenMesh::FaceHandle();
    const OpenMesh::FaceHandle face = kernel.add_face(corners, count);
    if (!face.is_valid())
        return face;
    // The kernel leaves the values of new entries unset.
    kernel.set_normal(face, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
    if (uvs.is_valid()) {
        for (auto it = kernel.fh_ccwiter(face); it.is_valid(); ++it)
            kernel.property(uvs, *it) = OpenMesh::Vec2f(0.0f, 0.0f);
    }
    return face;
}

void Mesh::deleteFace(const FaceHandle &face, bool deleteIsolatedVertices)
{
    d->kernel.delete_face(cvt(face), deleteIsolatedVertices);
    d->edited();
}

FaceT<VertexHandle> Mesh::face(const FaceHandle &face) const
{
    // A face that is not there, or is marked deleted, has no corners to walk.
    if (!isLiveFace(d->kernel, cvt(face)))
        return FaceT<VertexHandle>();
    std::vector<VertexHandle> corners;
    for (auto it = d->kernel.cfv_ccwiter(cvt(face)); it.is_valid(); ++it)
        corners.push_back(cvt(*it));
    FaceT<VertexHandle> result(corners);
    result.setHandle(face);
    return result;
}

FaceT<VertexHandle> Mesh::face(int index) const
{
    return face(FaceHandle(index));
}

Vec3 Mesh::faceNormal(const FaceHandle &face) const
{
    return cvt(d->kernel.normal(cvt(face)));
}

Vec3 Mesh::faceNormal(int index) const
{
    return faceNormal(FaceHandle(index));
}

void Mesh::setFaceNormal(const FaceHandle &face, const Vec3 &normal)
{
    d->kernel.set_normal(cvt(face), cvt(normal));
}

StatusInfo Mesh::faceStatus(const FaceHandle &face) const
{
    return cvt(d->kernel.status(cvt(face)));
}

StatusInfo Mesh::faceStatus(int index) const
{
    return faceStatus(FaceHandle(index));
}

void Mesh::setFaceStatus(const FaceHandle &face, const StatusInfo &status)
{
    mergeStatus(d->kernel.status(cvt(face)), status);
}

void Mesh::setFaceStatus(int index, const StatusInfo &status)
{
    setFaceStatus(FaceHandle(index), status);
}

// --- edges

void Mesh::deleteEdge(const EdgeHandle &edge, bool deleteIsolatedVertices)
{
    d->kernel.delete_edge(cvt(edge), deleteIsolatedVertices);
    d->edited();
}

Edge Mesh::edge(const EdgeHandle &edge) const
{
    const OpenMesh::HalfedgeHandle first = d->kernel.halfedge_handle(cvt(edge), 0);
    return Edge(cvt(d->kernel.from_vertex_handle(first)), cvt(d->kernel.to_vertex_handle(first)));
}

Edge Mesh::edge(int index) const
{
    return edge(EdgeHandle(index));
}

StatusInfo Mesh::edgeStatus(const EdgeHandle &edge) const
{
    return cvt(d->kernel.status(cvt(edge)));
}

StatusInfo Mesh::edgeStatus(int index) const
{
    return edgeStatus(EdgeHandle(index));
}

void Mesh::setEdgeStatus(const EdgeHandle &edge, const StatusInfo &status)
{
    mergeStatus(d->kernel.status(cvt(edge)), status);
}

void Mesh::setEdgeStatus(int index, const StatusInfo &status)
{
    setEdgeStatus(EdgeHandle(index), status);
}

// --- whole mesh

void Mesh::computeAABoundingBox(Vec3 &min, Vec3 &max) const
{
    min = Vec3(FLT_MIN, FLT_MIN, FLT_MIN);
    max = min;

    // Vertices marked deleted are no longer part of the shape and take no part in the box.
    const MeshKernel &kernel = d->kernel;
    const int count = vertexCount();
    int first = 0;
    while (first < count && kernel.status(OpenMesh::VertexHandle(first)).deleted())
        ++first;
    if (first == count)
        return;

    // The box of one pass in index order: the first live vertex, then a coordinate only where it
    // lies strictly beyond (so a first coordinate that is not a number stays, later ones never
    // count, and of equal values the earliest stays). Consecutive parts keep such bounds of
    // their own, joined in part order by the same rule (a part without numbers changes nothing).
    struct Bounds
    {
        static float far() { return std::numeric_limits<float>::infinity(); }
        Vec3 low {far(), far(), far()};
        Vec3 high {-far(), -far(), -far()};
    };
    const int rest = count - first - 1;
    const SplitParts split(rest);
    std::vector<Bounds> parts(std::size_t(split.parts()));
    split.run([&](int part) {
        Bounds &bounds = parts[std::size_t(part)];
        for (int i = first + 1 + split.begin(part); i < first + 1 + split.end(part); ++i) {
            const OpenMesh::VertexHandle vertex(i);
            if (kernel.status(vertex).deleted())
                continue;
            const OpenMesh::Vec3f &p = kernel.point(vertex);
            for (int axis = 0; axis < 3; ++axis) {
                if (p[axis] < bounds.low[axis])
                    bounds.low[axis] = p[axis];
                if (p[axis] > bounds.high[axis])
                    bounds.high[axis] = p[axis];
            }
        }
    });
    min = cvt(kernel.point(OpenMesh::VertexHandle(first)));
    max = min;
    for (const Bounds &bounds : parts) {
        for (int axis = 0; axis < 3; ++axis) {
            if (bounds.low[axis] < min[axis])
                min[axis] = bounds.low[axis];
            if (bounds.high[axis] > max[axis])
                max[axis] = bounds.high[axis];
        }
    }
}

void Mesh::deleteIsolatedVertices()
{
    MeshKernel &kernel = d->kernel;
    const int count = vertexCount();
    for (int i = 0; i < count; ++i) {
        const OpenMesh::VertexHandle vertex(i);
        if (kernel.is_isolated(vertex))
            kernel.status(vertex).set_deleted(true);
    }
    d->edited();
}

} // namespace Facetry
