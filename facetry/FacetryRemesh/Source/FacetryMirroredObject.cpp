#include "FacetryMirroredObject.h"

#include "FacetryClipperMesh.h"
#include "FacetryFaceBuildRecord.h"
#include "FacetryHighestFaceIds.h"
#include "FacetryKernelAppend.h"
#include "FacetryMatrix.h"
#include "FacetryMesh.h"
#include "FacetryMeshClipper.h"
#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"
#include "FacetryStatusNotifier.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Facetry {

namespace {

const char *const reflectStatus = "Doing reflect...";

bool isAxis(int axis)
{
    return axis >= 0 && axis <= 2;
}

// A move by zero (as at a first run, with no shift to take back) leaves the mesh untouched: the
// matrix pass would only cost a walk over every vertex.
void translate(Mesh &mesh, const Vec3 &by)
{
    if (by[0] == 0.0f && by[1] == 0.0f && by[2] == 0.0f)
        return;
    mesh.transform(MatrixUtilsT<float>::translation3D(by[0], by[1], by[2]));
}

Vec3 boxCentre(const Mesh &mesh)
{
    Vec3 min;
    Vec3 max;
    mesh.computeAABoundingBox(min, max);
    return (min + max) * 0.5f;
}

// Copies face ids range by range, on any thread: faces faceBase + f of `to` get the ids of faces f
// of `from` (which may be `to`) and a zero normal; highest meets the ids.
class FaceIdCopy
{
public:
    FaceIdCopy(MeshKernel &to, const MeshKernel &from, int faceBase, HighestFaceIds &highest)
        : m_to(to)
        , m_from(from)
        , m_faceBase(faceBase)
        , m_highest(highest)
    {
        to.get_property_handle(m_toIds, MeshPropertyName::faceTextures);
        from.get_property_handle(m_fromIds, MeshPropertyName::faceTextures);
    }

    void operator()(int begin, int end) const
    {
        const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
        HighestFaceIds::Seen seen;
        for (int f = begin; f < end; ++f) {
            const OpenMesh::FaceHandle face(m_faceBase + f);
            m_to.set_normal(face, zero);
            const FaceTextureData ids = m_from.property(m_fromIds, OpenMesh::FaceHandle(f));
            m_to.property(m_toIds, face) = ids;
            seen.add(ids);
        }
        m_highest.merge(seen);
    }

private:
    MeshKernel &m_to;
    const MeshKernel &m_from;
    int m_faceBase;
    HighestFaceIds &m_highest;
    OpenMesh::FPropHandleT<FaceTextureData> m_toIds;
    OpenMesh::FPropHandleT<FaceTextureData> m_fromIds;
};

// Finds, for each kept vertex in index order, the first reflected vertex not matched yet whose
// coordinates each differ by at most `reach` (bounds included): the pairs a quadratic scan in
// index order gives. Reflected vertices are bucketed in cubes of twice the reach, so a match lies
// in one of the 27 cubes around the kept vertex. Vertices that are not finite never match.
// Only what can match is looked at: the reflected vertices within reach of the kept half's box
// are bucketed, and a kept vertex beyond reach of the reflected vertices' box is answered at
// once (across a mirror plane, that leaves the vertices near the seam).
class WeldGrid
{
public:
    WeldGrid(const Mesh &reflected, const Mesh &kept, double reach)
        : m_reflected(reflected)
        , m_reach(reach)
        , m_cell(2.0 * reach)
        , m_matched(std::size_t(reflected.vertexCount()), false)
    {
        const Box keptBox = finiteBox(kept);
        for (int j = 0; j < reflected.vertexCount(); ++j) {
            const Vec3 q = reflected.vertex(j);
            Key key;
            if (keptBox.within(q, reach) && keyOf(q, key))
                m_cells[key].push_back(j);
        }
        m_reflectedBox = finiteBox(reflected);
    }

    // The reach must be positive and its cube size finite for the buckets to work.
    static bool usable(double reach) { return reach > 0.0 && std::isfinite(2.0 * reach); }

    // The reflected vertex the kept position absorbs, -1 for none; it counts as matched after.
    int match(const Vec3 &p)
    {
        Key centre;
        if (!m_reflectedBox.within(p, m_reach) || !keyOf(p, centre))
            return -1;
        int best = -1;
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto found
                        = m_cells.find(Key {centre.x + dx, centre.y + dy, centre.z + dz});
                    if (found == m_cells.end())
                        continue;
                    for (const int j : found->second) {
                        if (best >= 0 && j >= best)
                            break;
                        if (!m_matched[std::size_t(j)] && within(p, m_reflected.vertex(j)))
                            best = j;
                    }
                }
            }
        }
        if (best >= 0)
            m_matched[std::size_t(best)] = true;
        return best;
    }

    bool matched(int j) const { return m_matched[std::size_t(j)]; }

private:
    // The box of a mesh's finite vertices (empty: none).
    struct Box
    {
        bool empty = true;
        double min[3] = {0.0, 0.0, 0.0};
        double max[3] = {0.0, 0.0, 0.0};

        // Whether some point of the box may lie within reach of p in every coordinate, as
        // `within` measures it: a point beyond it lies farther than reach from every vertex of
        // the box (the differences, rounded as `within` rounds them, only grow towards them).
        bool within(const Vec3 &p, double reach) const
        {
            if (empty)
                return false;
            for (int i = 0; i < 3; ++i) {
                if (min[i] - double(p[i]) > reach || double(p[i]) - max[i] > reach)
                    return false;
            }
            return true;
        }
    };

    static Box finiteBox(const Mesh &mesh)
    {
        Box box;
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            const Vec3 p = mesh.vertex(v);
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                continue;
            for (int i = 0; i < 3; ++i) {
                box.min[i] = box.empty ? double(p[i]) : std::min(box.min[i], double(p[i]));
                box.max[i] = box.empty ? double(p[i]) : std::max(box.max[i], double(p[i]));
            }
            box.empty = false;
        }
        return box;
    }

    struct Key
    {
        std::int64_t x;
        std::int64_t y;
        std::int64_t z;
        bool operator==(const Key &other) const
        {
            return x == other.x && y == other.y && z == other.z;
        }
    };
    struct KeyHash
    {
        std::size_t operator()(const Key &key) const
        {
            const std::uint64_t h = std::uint64_t(key.x) * 73856093u
                ^ std::uint64_t(key.y) * 19349663u ^ std::uint64_t(key.z) * 83492791u;
            return std::size_t(h);
        }
    };

    bool keyOf(const Vec3 &p, Key &key) const
    {
        // Far coordinates share the outermost cubes; the exact test still decides.
        const double limit = 4.0e18;
        std::int64_t cell[3];
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(p[i]))
                return false;
            const double scaled = std::floor(double(p[i]) / m_cell);
            cell[i] = std::int64_t(std::max(-limit, std::min(limit, scaled)));
        }
        key = Key {cell[0], cell[1], cell[2]};
        return true;
    }

    bool within(const Vec3 &a, const Vec3 &b) const
    {
        for (int i = 0; i < 3; ++i) {
            if (!(std::abs(double(a[i]) - double(b[i])) <= m_reach))
                return false;
        }
        return true;
    }

    const Mesh &m_reflected;
    double m_reach;
    double m_cell;
    std::vector<bool> m_matched;
    std::unordered_map<Key, std::vector<int>, KeyHash> m_cells;
    Box m_reflectedBox;
};

// The corners of a face in the order Mesh::face lists them, into a list the caller reuses.
void faceCorners(const Mesh &mesh, int face, std::vector<VertexHandle> &corners)
{
    const MeshKernel &kernel = mesh.getMeshData().data();
    corners.clear();
    for (auto it = kernel.cfv_ccwiter(OpenMesh::FaceHandle(face)); it.is_valid(); ++it)
        corners.push_back(VertexHandle(it->idx()));
}

// Whether the kernel is compact (nothing marked deleted) and every edge borders a face: then
// deleting every face removes every edge and leaves every vertex without a halfedge.
bool everyEdgeBordersAFace(const MeshKernel &kernel)
{
    for (const OpenMesh::VertexHandle v : kernel.all_vertices()) {
        if (kernel.status(v).deleted())
            return false;
    }
    for (const OpenMesh::FaceHandle f : kernel.all_faces()) {
        if (kernel.status(f).deleted())
            return false;
    }
    for (const OpenMesh::EdgeHandle e : kernel.all_edges()) {
        if (kernel.status(e).deleted())
            return false;
        const OpenMesh::HalfedgeHandle h0 = kernel.halfedge_handle(e, 0);
        const OpenMesh::HalfedgeHandle h1 = kernel.halfedge_handle(e, 1);
        if (!kernel.face_handle(h0).is_valid() && !kernel.face_handle(h1).is_valid())
            return false;
    }
    return true;
}

// Deletes every face that is not deleted yet, keeping the vertices, then compacts edges and
// faces only, so that the vertices keep their indices (deleted slots included). On a compact mesh
// whose every edge borders a face the outcome is known beforehand (no edge, no face, every vertex
// without a halfedge) and is written directly, without deleting the faces one by one.
void removeFacesAndEdges(Mesh &mesh)
{
    MeshKernel &kernel = mesh.getMeshData().data();
    if (everyEdgeBordersAFace(kernel)) {
        for (const OpenMesh::VertexHandle v : kernel.all_vertices())
            kernel.set_isolated(v);
        for (const OpenMesh::EdgeHandle e : kernel.all_edges())
            kernel.status(e).set_deleted(true);
        for (const OpenMesh::FaceHandle f : kernel.all_faces())
            kernel.status(f).set_deleted(true);
    } else {
        const int faceCount = mesh.faceCount();
        for (int f = 0; f < faceCount; ++f) {
            if (!mesh.faceStatus(f).deleted())
                mesh.deleteFace(FaceHandle(f), false);
        }
    }
    collectKernelGarbage(kernel, false, true, true);
    mesh.markEdited();
}

// The reversed corner lists of the usable faces among a part of a mesh's faces: each list's end
// in corners, and its source face.
struct ReversedFaces
{
    std::vector<VertexHandle> corners;
    std::vector<std::size_t> ends;
    std::vector<int> sources;
};

// Gathers the faces begin to end of from whose corners all name live vertices of the reflection
// (which has vertexCount vertices, with the status words of target), corners reversed.
void gatherReversedFaces(const Mesh &from, const MeshKernel &target, int vertexCount, int begin,
    int end, ReversedFaces &out)
{
    const MeshKernel &kernel = from.getMeshData().data();
    std::vector<VertexHandle> face;
    for (int f = begin; f < end; ++f) {
        if (kernel.status(OpenMesh::FaceHandle(f)).deleted())
            continue;
        faceCorners(from, f, face);
        const std::size_t first = out.corners.size();
        bool usable = true;
        for (auto corner = face.rbegin(); corner != face.rend(); ++corner) {
            const int vertex = corner->idx();
            usable = usable && vertex >= 0 && vertex < vertexCount
                && !target.status(OpenMesh::VertexHandle(vertex)).deleted();
            out.corners.push_back(*corner);
        }
        if (!usable) {
            out.corners.resize(first);
            continue;
        }
        out.ends.push_back(out.corners.size());
        out.sources.push_back(f);
    }
}

// Appends to the mesh (which holds nothing deleted) its own reflection, as reflecting a copy of
// it and joining that without welding gives it: every vertex again, its axis coordinate p
// replaced by c + (c - p) + shift with c = centre, the centre of the mesh's box on the axis as the
// caller has just measured it; every face again over the new vertices, turned the other way
// round, with its corners' coordinates and its ids; the new vertices with a zero normal and
// tangent, the new faces with a zero normal and zero corner normals; the new elements' flags and
// other values as new elements get them, the counts raised to cover the ids. Only the new edges
// come in another order: that of the edges they reflect.
void appendReflection(Mesh &mesh, int axis, float centre, float shift)
{
    MeshKernel &kernel = mesh.getMeshData().data();
    const int vertexCount = static_cast<int>(kernel.n_vertices());
    const int edgeCount = static_cast<int>(kernel.n_edges());
    const int faceCount = static_cast<int>(kernel.n_faces());
    kernel.resize(
        2 * std::size_t(vertexCount), 2 * std::size_t(edgeCount), 2 * std::size_t(faceCount));

    // One run of the workers writes the new elements' links and values: the new vertices
    // mirrored, each new halfedge's corner coordinate (a new face's corner reaches the vertex its
    // source halfedge leaves, which the previous halfedge of the source face reaches: that
    // corner's coordinate) and the new faces' ids.
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    const OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents = vertexTangents(kernel);
    const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
    const int halfedgeCount = 2 * edgeCount;
    HighestFaceIds highest;
    writeKernelLinks<true>(
        kernel, kernel, vertexCount, halfedgeCount, faceCount, vertexCount, halfedgeCount,
        faceCount,
        [&kernel, &uvs, &zero](OpenMesh::HalfedgeHandle source, OpenMesh::HalfedgeHandle halfedge,
            OpenMesh::FaceHandle face) {
            kernel.set_normal(halfedge, zero);
            if (uvs.is_valid()) {
                kernel.property(uvs, halfedge) = face.is_valid()
                    ? kernel.property(uvs, kernel.prev_halfedge_handle(source))
                    : OpenMesh::Vec2f(0.0f, 0.0f);
            }
        },
        [&kernel, &tangents, vertexCount, axis, centre, shift](int begin, int end) {
            for (int v = begin; v < end; ++v) {
                OpenMesh::Vec3f p = kernel.point(OpenMesh::VertexHandle(v));
                p[axis] = reflectedCoordinate(p[axis], centre, shift);
                writeNewVertex(kernel, tangents, OpenMesh::VertexHandle(vertexCount + v), p);
            }
        },
        FaceIdCopy(kernel, kernel, faceCount, highest));
    highest.raiseCounts(kernel);
}

} // namespace

// ---- MirrorLayout

struct MirrorLayout::Data
{
    // The settings of the run, but the offset.
    int axis = 0;
    bool flip = false;
    bool weld = false;
    double tolerance = 0.0;
    // 0: the plane cut the source; 2: the source lay on the kept side and was mirrored whole.
    int result = 0;
    // The element counts of the source and of the final mesh.
    int sourceVertices = 0;
    int sourceEdges = 0;
    int sourceFaces = 0;
    int finalVertices = 0;
    int finalHalfedges = 0;
    int finalFaces = 0;
    // What the clip decided (empty for a whole mesh); its face origins are not kept.
    ClipCut cut;
    // The source vertex of each kept vertex, in their order: the final mesh's first vertices.
    std::vector<int> keptSources;
    // The kept source vertices' box on the axis, by the rule of the mesh's box (the first value,
    // then a value only where it lies strictly beyond).
    float keptLow = 0.0f;
    float keptHigh = 0.0f;
    // The final mesh's corners at made vertices: the halfedge, the halfedge of the reflected face
    // at the reflected vertex (with the same coordinate), the made vertex and the side of its
    // edge whose blend they carry.
    struct BlendedCorner
    {
        int halfedge;
        int reflected;
        int made;
        int side;
    };
    std::vector<BlendedCorner> corners;
    // The run's plane position without the offset.
    Vec3 planeCentre {0.0f, 0.0f, 0.0f};
};

MirrorLayout::MirrorLayout() = default;

MirrorLayout::~MirrorLayout() = default;

MirrorLayout::MirrorLayout(MirrorLayout &&other) noexcept = default;

MirrorLayout &MirrorLayout::operator=(MirrorLayout &&other) noexcept = default;

bool MirrorLayout::valid() const
{
    return m_data != nullptr;
}

void MirrorLayout::clear()
{
    m_data.reset();
}

int MirrorLayout::movedVerticesBegin() const
{
    return m_data ? static_cast<int>(m_data->keptSources.size()) : 0;
}

namespace {

using LayoutData = MirrorLayout::Data;

// The mirror plane of a run at the offset: the normal points to the side that stays (up the axis
// with flip), the plane sits a hair on that side of the offset. False when twice the height is
// not finite.
bool planeHeight(int axis, bool flip, double offset, Vec3 &normal, float &height)
{
    normal = Vec3(0.0f, 0.0f, 0.0f);
    normal[axis] = flip ? 1.0f : -1.0f;
    height = float(double(float(offset)) + 2.0 * (double(normal[axis]) * 1e-10));
    return std::isfinite(2.0f * height);
}

// One coordinate into a box by the rule of the mesh's box: the first value, then a value only
// where it lies strictly beyond.
void extendAxisBox(float value, bool &empty, float &low, float &high)
{
    if (empty) {
        low = value;
        high = value;
        empty = false;
        return;
    }
    if (value < low)
        low = value;
    if (value > high)
        high = value;
}

bool finiteVertices(const MeshKernel &kernel)
{
    std::atomic<bool> finite {true};
    forRanges(static_cast<int>(kernel.n_vertices()), [&kernel, &finite](int begin, int end) {
        for (int v = begin; v < end; ++v) {
            const OpenMesh::Vec3f &p = kernel.point(OpenMesh::VertexHandle(v));
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                finite = false;
                return;
            }
        }
    });
    return finite;
}

// Whether a run can record its layout: a source without deleted elements (as the caller has
// found), whose vertices are all finite (their sides would not tell the cut).
bool recordable(const Mesh &source, bool deletedElements)
{
    return !deletedElements && finiteVertices(source.getMeshData().data());
}

// What a run records of its kept half right after the clip, before the reflection goes on (or
// with the reflection on behind keptVertices vertices, of the clip's own): the kept vertices
// (those the clip kept, or every vertex of a whole mesh) and their box on the axis, from the kept
// half's copies of their positions. False when the kept half does not hold them and the made
// vertices.
bool recordKept(const Mesh &keptHalf, int keptVertices, int result, int axis, LayoutData &data)
{
    for (int v = 0; v < data.sourceVertices; ++v) {
        if (result == 2 || data.cut.sides[std::size_t(v)] >= 0)
            data.keptSources.push_back(v);
    }
    const MeshKernel &kept = keptHalf.getMeshData().data();
    if (std::size_t(keptVertices) != data.keptSources.size() + data.cut.crossings.size()
        || kept.n_vertices() < std::size_t(keptVertices))
        return false;
    bool empty = true;
    for (std::size_t v = 0; v < data.keptSources.size(); ++v) {
        extendAxisBox(
            kept.point(OpenMesh::VertexHandle(int(v)))[axis], empty, data.keptLow, data.keptHigh);
    }
    return true;
}

// Completes the record of a run that appended the reflection straight onto its kept half of
// keptFaces faces: the final mesh's corners at made vertices, each with its reflection and the
// side of the crossed edge that the source face it is left of lies on. False when the final mesh
// is not laid out as such a run lays it out.
bool recordCorners(const Mesh &final, int keptFaces, LayoutData &data)
{
    const MeshKernel &kernel = final.getMeshData().data();
    const int kept = static_cast<int>(data.keptSources.size());
    const int made = static_cast<int>(data.cut.crossings.size());
    const int keptVertices = kept + made;
    const std::vector<int> &faceOrigins = data.cut.faceOrigins;
    if (static_cast<int>(kernel.n_vertices()) != 2 * keptVertices
        || static_cast<int>(kernel.n_faces()) != 2 * keptFaces
        || (made > 0 && static_cast<int>(faceOrigins.size()) != keptFaces))
        return false;
    for (int m = 0; m < made; ++m) {
        const OpenMesh::VertexHandle vertex(kept + m);
        const OpenMesh::VertexHandle reflectedVertex(keptVertices + kept + m);
        for (auto h = kernel.cvih_iter(vertex); h.is_valid(); ++h) {
            const OpenMesh::FaceHandle face = kernel.face_handle(*h);
            if (!face.is_valid())
                continue;
            const int origin = faceOrigins[std::size_t(face.idx())];
            const int side = data.cut.crossings[std::size_t(m)].face[0] == origin ? 0 : 1;
            int reflected = -1;
            for (auto g = kernel.cfh_iter(OpenMesh::FaceHandle(keptFaces + face.idx()));
                 g.is_valid(); ++g) {
                if (kernel.to_vertex_handle(*g) == reflectedVertex)
                    reflected = g->idx();
            }
            if (reflected < 0)
                return false;
            data.corners.push_back({h->idx(), reflected, m, side});
        }
    }
    data.finalVertices = static_cast<int>(kernel.n_vertices());
    data.finalHalfedges = static_cast<int>(kernel.n_halfedges());
    data.finalFaces = static_cast<int>(kernel.n_faces());
    return true;
}

} // namespace

class MirroredObject::Impl
{
public:
    MirrorAxis mirrorAxis = AxisX;
    bool weld = false;
    bool flip = false;
    bool showOriginal = true;
    bool sourceTaken = false;
    // The empty mesh a run that borrows the source starts its kept half from (the caller's).
    const Mesh *keptTemplate = nullptr;
    bool normalsUpdate = true;
    bool reflectedHalfKept = true;
    FaceBuildRecord *keptRecord = nullptr;
    FaceBuildRecord *reflectedRecord = nullptr;
    FaceBuildRecord *joinRecord = nullptr;
    MirrorLayout *layout = nullptr;
    double offset = 0.0;
    // The tolerance is kept as its exponent, which `tolerance` reports exactly, and as the
    // distance that clipping and welding use.
    int toleranceExponent = 4;
    double tolerance = 1e-4;
    SharedPointer<Mesh> sourceMesh;
    SharedPointer<Mesh> keptHalf;
    SharedPointer<Mesh> reflectedHalf;
    SharedPointer<Mesh> finalMesh;
    // Displacement last applied to the source mesh.
    Vec3 shift {0.0f, 0.0f, 0.0f};
    // Centre of the source mesh's box with the mirror-axis coordinate 0, as of the last run.
    Vec3 planeCentre {0.0f, 0.0f, 0.0f};
};

MirroredObject::MirroredObject()
    : m_impl(new Impl)
{ }

MirroredObject::MirroredObject(SharedPointer<Mesh> mesh)
    : m_impl(new Impl)
{
    setOriginalMesh(mesh);
}

MirroredObject::~MirroredObject() = default;

void MirroredObject::setOriginalMesh(SharedPointer<Mesh> mesh)
{
    m_impl->sourceMesh = mesh;
    // doMirror takes its own copy of the source for the kept half.
    m_impl->keptHalf = nullptr;
}

SharedPointer<Mesh> MirroredObject::originalMesh() const
{
    if (!m_impl->sourceMesh)
        return SharedPointer<Mesh>();
    SharedPointer<Mesh> copy(new Mesh(m_impl->sourceMesh.reference()));
    translate(copy.reference(), -m_impl->shift);
    return copy;
}

SharedPointer<Mesh> MirroredObject::originalMeshWithOffset() const
{
    return m_impl->sourceMesh;
}

SharedPointer<Mesh> MirroredObject::reflectedMesh() const
{
    return m_impl->reflectedHalf;
}

SharedPointer<Mesh> MirroredObject::mirroredFinalMesh() const
{
    return m_impl->finalMesh;
}

void MirroredObject::setSourceTaken(bool taken)
{
    m_impl->sourceTaken = taken;
}

void MirroredObject::setSourceBorrowed(const Mesh *keptTemplate)
{
    m_impl->keptTemplate = keptTemplate;
}

void MirroredObject::setNormalsUpdate(bool update)
{
    m_impl->normalsUpdate = update;
}

void MirroredObject::setReflectedHalfKept(bool kept)
{
    m_impl->reflectedHalfKept = kept;
}

void MirroredObject::setFaceBuildRecords(
    FaceBuildRecord *kept, FaceBuildRecord *reflected, FaceBuildRecord *joined)
{
    m_impl->keptRecord = kept;
    m_impl->reflectedRecord = reflected;
    m_impl->joinRecord = joined;
}

void MirroredObject::setLayoutRecord(MirrorLayout *layout)
{
    m_impl->layout = layout;
}

void MirroredObject::setMirrorAxis(MirrorAxis axis)
{
    m_impl->mirrorAxis = axis;
}

MirroredObject::MirrorAxis MirroredObject::mirrorAxis() const
{
    return m_impl->mirrorAxis;
}

void MirroredObject::enableWeld(bool enable)
{
    m_impl->weld = enable;
}

bool MirroredObject::weldEnabled() const
{
    return m_impl->weld;
}

void MirroredObject::enableFlip(bool enable)
{
    m_impl->flip = enable;
}

bool MirroredObject::flipEnabled() const
{
    return m_impl->flip;
}

void MirroredObject::showOriginal(bool show)
{
    m_impl->showOriginal = show;
}

bool MirroredObject::originalVisible() const
{
    return m_impl->showOriginal;
}

void MirroredObject::setOffset(double offset)
{
    m_impl->offset = offset;
}

double MirroredObject::offset() const
{
    return m_impl->offset;
}

void MirroredObject::setTolerance(int n)
{
    m_impl->toleranceExponent = n;
    m_impl->tolerance = std::pow(10.0, -double(n));
}

int MirroredObject::tolerance() const
{
    return m_impl->toleranceExponent;
}

void MirroredObject::planePos(Vec3 &point) const
{
    point = m_impl->planeCentre;
    const int axis = m_impl->mirrorAxis;
    if (axis >= 0 && axis <= 2)
        point[axis] += float(m_impl->offset);
}

void MirroredObject::doMirror(VAZevir::StatusObserver *observer)
{
    Impl &d = *m_impl;
    const int axis = d.mirrorAxis;
    if (d.layout)
        d.layout->clear();
    if (!d.sourceMesh || !isAxis(axis) || !std::isfinite(float(d.offset)))
        return;

    Vec3 normal;
    float height = 0.0f;
    if (!planeHeight(axis, d.flip, d.offset, normal, height))
        return;

    Mesh &source = d.sourceMesh.reference();
    translate(source, -d.shift);
    d.shift = Vec3(0.0f, 0.0f, 0.0f);
    const Vec3 centre = boxCentre(source);
    d.planeCentre = centre;
    d.planeCentre[axis] = 0.0f;
    Vec3 point = centre;
    point[axis] = height;
    const PlaneT<float> plane(normal, point);

    // A run that will append its reflection straight onto the kept half records its layout; the
    // source is looked at first, since the clip may take its contents.
    // (Whether it holds deleted elements is looked at once, by the layout and the borrowing.)
    const bool sourceHasDeleted = ((d.layout && !d.reflectedHalfKept) || d.keptTemplate)
        && hasDeletedElements(source.getMeshData().data());
    std::unique_ptr<LayoutData> layout;
    if (d.layout && !d.reflectedHalfKept && recordable(source, sourceHasDeleted)) {
        layout.reset(new LayoutData);
        const MeshKernel &kernel = source.getMeshData().data();
        layout->sourceVertices = static_cast<int>(kernel.n_vertices());
        layout->sourceEdges = static_cast<int>(kernel.n_edges());
        layout->sourceFaces = static_cast<int>(kernel.n_faces());
    }
    // A borrowed source is read by the clip straight into a copy of the template, unless it holds
    // deleted elements (then it is copied and compacted, as below).
    const bool borrowed = d.keptTemplate && !sourceHasDeleted;
    if (borrowed) {
        d.keptHalf = new Mesh(*d.keptTemplate);
    } else if (d.sourceTaken && !d.keptTemplate) {
        d.keptHalf = new Mesh;
        d.keptHalf->swap(source);
    } else {
        d.keptHalf = new Mesh(source);
    }
    // Elements the caller deleted without collecting would shift the reflection's indices. On a
    // mesh without any, compacting changes nothing and is left out.
    if (hasDeletedElements(d.keptHalf->getMeshData().data()))
        d.keptHalf->collectGarbage();

    FacetryMeshClipper clipper;
    clipper.setNormalsUpdate(d.normalsUpdate);
    clipper.setFaceBuildRecord(d.keptRecord);
    // A reflection appended straight onto the kept half (see below) finds its room there; after a
    // cut the clip appends it itself where it can, in the runs that build the kept half (its
    // normals are then computed at the end alone).
    ClipReflection clipReflection;
    clipReflection.axis = axis;
    clipReflection.towards = -normal[axis];
    if (!d.reflectedHalfKept && !d.weld) {
        clipper.setRoomFactor(2);
        clipper.setReflection(&clipReflection);
    }
    if (layout)
        clipper.setCutRecord(&layout->cut);
    const int result = borrowed
        ? clipper.clipMeshInto(d.sourceMesh, d.keptHalf, plane, d.tolerance, observer)
        : clipper.clipMesh(d.keptHalf, plane, d.tolerance, observer);
    // Nothing removed: the kept half is the whole source, as a clip in place leaves it.
    if (borrowed && result == 2)
        d.keptHalf = new Mesh(source);
    Mesh &kept = d.keptHalf.reference();
    // A reflection the clip appended is behind the kept half's own vertices and faces.
    const bool appended = result == 0 && clipReflection.appended;
    const int keptVertexCount = appended ? clipReflection.keptVertices : kept.vertexCount();
    Vec3 keptMin = clipReflection.keptMin;
    Vec3 keptMax = clipReflection.keptMax;
    if (!appended)
        kept.computeAABoundingBox(keptMin, keptMax);
    const float keptSize = keptMax[axis] - keptMin[axis];
    const float keptCentre = (keptMin[axis] + keptMax[axis]) * 0.5f;

    // Without a reflected half to keep and no seam to weld, the reflection goes straight onto the
    // kept half (a borrowed source has no deleted elements, nor has a clip's result).
    const bool direct = !d.reflectedHalfKept && result != 1 && !(result == 0 && d.weld)
        && (borrowed || appended || !hasDeletedElements(kept.getMeshData().data()));
    d.reflectedHalf = direct ? SharedPointer<Mesh>() : SharedPointer<Mesh>(new Mesh(kept));
    // A cut half is reflected about the side of its box that faces the plane, a whole mesh about
    // the plane itself.
    const float reflectionShift
        = result == 0 ? -normal[axis] * keptSize : 2.0f * (height - keptCentre);

    if (result == 1) {
        // Nothing to mirror: the source stays where the caller put it.
        kept.clear();
        d.reflectedHalf->clear();
        if (d.finalMesh)
            d.finalMesh->clear();
        return;
    }
    // A borrowed source stays where it is.
    if (!d.keptTemplate) {
        d.shift[axis] = result == 0 ? 2.0f * height : reflectionShift;
        translate(source, d.shift);
    }

    if (direct) {
        SharedPointer<Mesh> joined(new Mesh);
        joined->swap(kept);
        StatusNotifier notifier(observer);
        notifier.startOperation(1.0);
        notifier.setStatus(reflectStatus);
        const int keptFaces = appended ? clipReflection.keptFaces : joined->faceCount();
        if (layout && !recordKept(joined.reference(), keptVertexCount, result, axis, *layout))
            layout.reset();
        if (!appended)
            appendReflection(joined.reference(), axis, keptCentre, reflectionShift);
        if (layout) {
            layout->axis = axis;
            layout->flip = d.flip;
            layout->weld = d.weld;
            layout->tolerance = d.tolerance;
            layout->result = result;
            layout->planeCentre = d.planeCentre;
            const bool complete = recordCorners(joined.reference(), keptFaces, *layout);
            layout->cut.faceOrigins = std::vector<int>();
            if (complete)
                d.layout->m_data = std::move(layout);
        }
        if (d.normalsUpdate)
            joined->updateNormals(true, true);
        joined->markEdited();
        d.finalMesh = joined;
        return;
    }

    reflectHalf(d.keptHalf, d.reflectedHalf, d.mirrorAxis, reflectionShift, observer,
        d.normalsUpdate, d.reflectedRecord);

    // Join: the kept half, then the reflected vertices that no kept vertex absorbed, then the
    // reflected faces on the joined vertices.
    const Mesh &reflected = d.reflectedHalf.reference();
    // The kept half is needed no more after the reflection: the joined mesh takes over its
    // contents instead of a copy, and the kept half is left empty.
    SharedPointer<Mesh> joined(new Mesh);
    Mesh &joinedMesh = joined.reference();
    joinedMesh.swap(kept);
    const int reflectedCount = reflected.vertexCount();
    std::vector<int> target(std::size_t(reflectedCount), -1);
    std::vector<bool> matched(std::size_t(reflectedCount), false);
    if (result == 0 && d.weld) {
        const double reach = 2.0 * d.tolerance;
        if (WeldGrid::usable(reach)) {
            WeldGrid grid(reflected, joinedMesh, reach);
            for (int i = 0; i < keptVertexCount; ++i) {
                const int j = grid.match(joinedMesh.vertex(i));
                if (j >= 0) {
                    target[std::size_t(j)] = i;
                    matched[std::size_t(j)] = true;
                }
            }
        } else {
            // A reach of 0 or beyond the doubles: the plain scan.
            for (int i = 0; i < keptVertexCount; ++i) {
                const Vec3 p = joinedMesh.vertex(i);
                for (int j = 0; j < reflectedCount; ++j) {
                    const Vec3 q = reflected.vertex(j);
                    if (!matched[std::size_t(j)] && std::abs(double(p[0]) - double(q[0])) <= reach
                        && std::abs(double(p[1]) - double(q[1])) <= reach
                        && std::abs(double(p[2]) - double(q[2])) <= reach) {
                        target[std::size_t(j)] = i;
                        matched[std::size_t(j)] = true;
                        break;
                    }
                }
            }
        }
    }
    const bool anyMatched = std::find(matched.begin(), matched.end(), true) != matched.end();
    if (anyMatched || !appendReflected(joinedMesh, reflected)) {
        for (int j = 0; j < reflectedCount; ++j) {
            if (!matched[std::size_t(j)])
                target[std::size_t(j)] = joinedMesh.addVertex(reflected.vertex(j)).idx();
        }

        // The reflected faces over the joined vertices, added in order (through the join record
        // after a cut, whose kept half the kept record has just built), then their corners'
        // coordinates and their ids.
        std::vector<VertexHandle> face;
        std::vector<VertexHandle> sourceCorners;
        std::vector<VertexHandle> corners;
        std::vector<std::size_t> starts(1, 0);
        std::vector<int> sourceFaces;
        for (int f = 0; f < reflected.faceCount(); ++f) {
            if (reflected.faceStatus(f).deleted())
                continue;
            faceCorners(reflected, f, face);
            for (const VertexHandle &corner : face) {
                sourceCorners.push_back(corner);
                corners.push_back(VertexHandle(target[std::size_t(corner.idx())]));
            }
            starts.push_back(corners.size());
            sourceFaces.push_back(f);
        }
        const std::vector<FaceHandle> added = result == 0 && d.keptRecord && d.joinRecord
            ? d.joinRecord->addFacesAfter(*d.keptRecord, joinedMesh, corners, starts)
            : FaceBuildRecord::addOneByOne(joinedMesh, corners, starts);
        for (std::size_t i = 0; i < added.size(); ++i) {
            if (!added[i].isValid())
                continue;
            const int f = sourceFaces[i];
            // Each corner keeps its texture coordinate, found by vertex whatever corner the joined
            // face starts its list at.
            for (std::size_t k = starts[i]; k < starts[i + 1]; ++k) {
                joinedMesh.setVertexTexCoord(corners[k].idx(), added[i].idx(),
                    reflected.vertexTexCoord(sourceCorners[k].idx(), f));
            }
            joinedMesh.setMaterialId(added[i].idx(), reflected.materialId(f));
            joinedMesh.setTextureId(added[i].idx(), reflected.textureId(f));
        }
    }

    // The reflected half got its normals from reflect; the kept half is empty now.
    if (d.normalsUpdate)
        joinedMesh.updateNormals(true, true);
    joinedMesh.markEdited();
    d.finalMesh = joined;
}

bool MirroredObject::remirror(const MirrorLayout &layout, Mesh &final)
{
    Impl &d = *m_impl;
    const LayoutData *data = layout.m_data.get();
    const int axis = d.mirrorAxis;
    // A source displaced by a run of this object is not the source as the layout's run read it.
    if (!data || !d.sourceMesh || &final == d.sourceMesh.ptr() || !isAxis(axis)
        || !std::isfinite(float(d.offset)) || data->axis != axis || data->flip != d.flip
        || data->weld != d.weld || !(data->tolerance == d.tolerance) || d.shift[0] != 0.0f
        || d.shift[1] != 0.0f || d.shift[2] != 0.0f)
        return false;
    const MeshKernel &source = d.sourceMesh->getMeshData().data();
    MeshKernel &kernel = final.getMeshData().data();
    const int vertexCount = static_cast<int>(source.n_vertices());
    if (vertexCount != data->sourceVertices
        || static_cast<int>(source.n_edges()) != data->sourceEdges
        || static_cast<int>(source.n_faces()) != data->sourceFaces
        || static_cast<int>(kernel.n_vertices()) != data->finalVertices
        || static_cast<int>(kernel.n_halfedges()) != data->finalHalfedges
        || static_cast<int>(kernel.n_faces()) != data->finalFaces)
        return false;
    Vec3 normal;
    float height = 0.0f;
    if (!planeHeight(axis, d.flip, d.offset, normal, height))
        return false;
    Vec3 point = data->planeCentre;
    point[axis] = height;
    const ClipPlaneTerms plane(PlaneT<float>(normal, point));

    // The plane must divide the vertices as it did: a cut puts each on its side again, a whole
    // mesh again keeps some vertex and removes none.
    std::atomic<bool> same {true};
    std::atomic<bool> anyKept {false};
    forRanges(vertexCount, [&](int begin, int end) {
        bool kept = false;
        for (int v = begin; v < end && same; ++v) {
            const OpenMesh::Vec3f &p = source.point(OpenMesh::VertexHandle(v));
            const int side = clipSide(plane.distance(p[0], p[1], p[2]), d.tolerance);
            kept = kept || side > 0;
            if (data->result == 0 ? side != data->cut.sides[std::size_t(v)] : side < 0)
                same = false;
        }
        if (kept)
            anyKept = true;
    });
    if (!same || !anyKept)
        return false;

    // The made vertices where the plane now crosses their edges, extending the kept sources' box
    // in their order; the kept half's box then places the reflection as a run places it.
    const int kept = static_cast<int>(data->keptSources.size());
    const int made = static_cast<int>(data->cut.crossings.size());
    std::vector<OpenMesh::Vec3f> madePositions(static_cast<std::size_t>(made));
    std::vector<float> parameters(static_cast<std::size_t>(made));
    bool empty = kept == 0;
    float low = data->keptLow;
    float high = data->keptHigh;
    for (int m = 0; m < made; ++m) {
        const ClipCut::Crossing &crossing = data->cut.crossings[std::size_t(m)];
        const OpenMesh::Vec3f &a = source.point(OpenMesh::VertexHandle(crossing.from));
        const OpenMesh::Vec3f &b = source.point(OpenMesh::VertexHandle(crossing.to));
        const float t
            = crossingParameter(plane.distance(a[0], a[1], a[2]), plane.distance(b[0], b[1], b[2]));
        parameters[std::size_t(m)] = t;
        madePositions[std::size_t(m)] = crossingBlend(a, b, t);
        extendAxisBox(madePositions[std::size_t(m)][axis], empty, low, high);
    }
    const float keptSize = high - low;
    const float keptCentre = (low + high) * 0.5f;
    const float reflectionShift
        = data->result == 0 ? -normal[axis] * keptSize : 2.0f * (height - keptCentre);

    // The made vertices and every reflected vertex, whose kept vertex is the kept source's or a
    // made one.
    const int keptVertices = kept + made;
    forRanges(keptVertices, [&](int begin, int end) {
        for (int v = begin; v < end; ++v) {
            OpenMesh::Vec3f p = v < kept
                ? source.point(OpenMesh::VertexHandle(data->keptSources[std::size_t(v)]))
                : madePositions[std::size_t(v - kept)];
            if (v >= kept)
                kernel.set_point(OpenMesh::VertexHandle(v), p);
            p[axis] = reflectedCoordinate(p[axis], keptCentre, reflectionShift);
            kernel.set_point(OpenMesh::VertexHandle(keptVertices + v), p);
        }
    });
    // The corners at made vertices blend their faces' coordinates again.
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> sourceUvs;
    source.get_property_handle(sourceUvs, MeshPropertyName::uvCoordinates);
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    if (sourceUvs.is_valid() && uvs.is_valid()) {
        for (const LayoutData::BlendedCorner &corner : data->corners) {
            const ClipCut::Crossing &crossing = data->cut.crossings[std::size_t(corner.made)];
            const OpenMesh::Vec2f uv = crossingBlend(
                source.property(
                    sourceUvs, OpenMesh::HalfedgeHandle(crossing.blendFrom[corner.side])),
                source.property(sourceUvs, OpenMesh::HalfedgeHandle(crossing.blendTo[corner.side])),
                parameters[std::size_t(corner.made)]);
            kernel.property(uvs, OpenMesh::HalfedgeHandle(corner.halfedge)) = uv;
            kernel.property(uvs, OpenMesh::HalfedgeHandle(corner.reflected)) = uv;
        }
    }
    d.planeCentre = data->planeCentre;
    final.markEdited();
    return true;
}

bool MirroredObject::appendReflected(Mesh &joined, const Mesh &reflected)
{
    if (&joined == &reflected)
        return false;
    const MeshKernel &from = reflected.getMeshData().data();
    if (hasDeletedElements(from))
        return false;

    MeshKernel &to = joined.getMeshData().data();
    const int vertexBase = static_cast<int>(to.n_vertices());
    const int halfedgeBase = static_cast<int>(to.n_halfedges());
    const int faceBase = static_cast<int>(to.n_faces());
    const int vertexCount = static_cast<int>(from.n_vertices());
    const int faceCount = static_cast<int>(from.n_faces());
    to.resize(std::size_t(vertexBase + vertexCount), to.n_edges() + from.n_edges(),
        std::size_t(faceBase + faceCount));

    // One run of the workers writes the new elements' links and values: the vertices, each
    // halfedge's corner coordinate and the faces' ids, with the counts of both meshes raised
    // after as the face-by-face join raises them (setting them on the joined mesh, reading the
    // materials of the reflected one).
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> toUvs;
    to.get_property_handle(toUvs, MeshPropertyName::uvCoordinates);
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> fromUvs;
    from.get_property_handle(fromUvs, MeshPropertyName::uvCoordinates);
    const OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents = vertexTangents(to);
    const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
    HighestFaceIds highest;
    writeKernelLinks<false>(
        to, from, vertexCount, static_cast<int>(from.n_halfedges()), faceCount, vertexBase,
        halfedgeBase, faceBase,
        [&](OpenMesh::HalfedgeHandle source, OpenMesh::HalfedgeHandle halfedge,
            OpenMesh::FaceHandle face) {
            to.set_normal(halfedge, zero);
            if (toUvs.is_valid()) {
                to.property(toUvs, halfedge) = face.is_valid() && fromUvs.is_valid()
                    ? from.property(fromUvs, source)
                    : OpenMesh::Vec2f(0.0f, 0.0f);
            }
        },
        [&to, &from, &tangents, vertexBase](int begin, int end) {
            for (int v = begin; v < end; ++v) {
                writeNewVertex(to, tangents, OpenMesh::VertexHandle(vertexBase + v),
                    from.point(OpenMesh::VertexHandle(v)));
            }
        },
        FaceIdCopy(to, from, faceBase, highest));
    highest.raiseCopiedCounts(to, reflected.getMeshData().data());
    joined.markEdited();
    return true;
}

void MirroredObject::reflect(SharedPointer<Mesh> source, SharedPointer<Mesh> target,
    MirrorAxis axis, float shift, VAZevir::StatusObserver *observer)
{
    reflectHalf(source, target, axis, shift, observer, true, nullptr);
}

void MirroredObject::reflectHalf(SharedPointer<Mesh> source, SharedPointer<Mesh> target,
    MirrorAxis axis, float shift, VAZevir::StatusObserver *observer, bool updateNormals,
    FaceBuildRecord *record)
{
    if (!source || !target || !isAxis(axis))
        return;
    StatusNotifier notifier(observer);
    notifier.startOperation(1.0);
    notifier.setStatus(reflectStatus);

    Mesh &to = target.reference();
    const Mesh &from = source.reference();
    const float centre = boxCentre(from)[axis];
    const int vertexCount = to.vertexCount();
    const int targetFaceCount = to.faceCount();
    const int sourceFaceCount = from.faceCount();
    const double total = double(vertexCount) + double(targetFaceCount) + double(sourceFaceCount);
    double done = 0.0;
    // Progress is told per pass: the passes run split over threads.
    auto report = [&notifier, &done, total](int count) {
        notifier.setOperationCompletePercent(done / total);
        done += double(count);
    };
    const MeshKernel &fromKernel = from.getMeshData().data();
    MeshKernel &toKernel = to.getMeshData().data();

    report(vertexCount);
    forRanges(vertexCount, [&toKernel, axis, centre, shift](int begin, int end) {
        for (int v = begin; v < end; ++v) {
            OpenMesh::Vec3f &p = toKernel.point(OpenMesh::VertexHandle(v));
            p[axis] = reflectedCoordinate(p[axis], centre, shift);
        }
    });
    report(targetFaceCount);
    removeFacesAndEdges(to);

    // The usable faces' reversed corners first (gathered in consecutive parts of the faces on
    // several threads, then joined in face order), then all the faces at once (from the record
    // when it holds the same faces), then their coordinates and ids.
    report(sourceFaceCount);
    const SplitParts split(sourceFaceCount);
    std::vector<ReversedFaces> parts(std::size_t(split.parts()));
    // Room for quads, here on the calling thread (whose heap reuses the blocks freed before).
    for (int part = 0; part < split.parts(); ++part) {
        const std::size_t faces = std::size_t(split.end(part) - split.begin(part));
        parts[std::size_t(part)].corners.reserve(4 * faces);
        parts[std::size_t(part)].ends.reserve(faces);
        parts[std::size_t(part)].sources.reserve(faces);
    }
    split.run([&](int part) {
        gatherReversedFaces(from, toKernel, vertexCount, split.begin(part), split.end(part),
            parts[std::size_t(part)]);
    });
    std::vector<VertexHandle> corners;
    std::vector<std::size_t> starts(1, 0);
    std::vector<int> sourceOfFace;
    for (const ReversedFaces &part : parts) {
        const std::size_t base = corners.size();
        corners.insert(corners.end(), part.corners.begin(), part.corners.end());
        for (const std::size_t end : part.ends)
            starts.push_back(base + end);
        sourceOfFace.insert(sourceOfFace.end(), part.sources.begin(), part.sources.end());
    }
    const std::vector<FaceHandle> added = FaceBuildRecord::add(record, to, corners, starts);

    // Each corner of a new face gets the coordinate of the source face's corner at the same
    // vertex (zero where there is none), read and written on the halfedges directly; each face
    // its source's material and texture ids, with the counts of both meshes raised as reading
    // and setting them through the meshes one by one raises them.
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> fromUvs;
    fromKernel.get_property_handle(fromUvs, MeshPropertyName::uvCoordinates);
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> toUvs;
    toKernel.get_property_handle(toUvs, MeshPropertyName::uvCoordinates);
    OpenMesh::FPropHandleT<FaceTextureData> fromIds;
    fromKernel.get_property_handle(fromIds, MeshPropertyName::faceTextures);
    OpenMesh::FPropHandleT<FaceTextureData> toIds;
    toKernel.get_property_handle(toIds, MeshPropertyName::faceTextures);
    HighestFaceIds highest;
    forRanges(static_cast<int>(added.size()), [&](int begin, int end) {
        HighestFaceIds::Seen seen;
        for (int i = begin; i < end; ++i) {
            if (!added[std::size_t(i)].isValid())
                continue;
            const OpenMesh::FaceHandle sourceFace(sourceOfFace[std::size_t(i)]);
            const OpenMesh::FaceHandle newFace(added[std::size_t(i)].idx());
            if (toUvs.is_valid()) {
                for (auto h = toKernel.fh_ccwiter(newFace); h.is_valid(); ++h) {
                    const OpenMesh::VertexHandle corner = toKernel.to_vertex_handle(*h);
                    OpenMesh::Vec2f uv(0.0f, 0.0f);
                    for (auto g = fromKernel.cfh_ccwiter(sourceFace); g.is_valid(); ++g) {
                        if (fromKernel.to_vertex_handle(*g) == corner) {
                            if (fromUvs.is_valid())
                                uv = fromKernel.property(fromUvs, *g);
                            break;
                        }
                    }
                    toKernel.property(toUvs, *h) = uv;
                }
            }
            const FaceTextureData ids = fromKernel.property(fromIds, sourceFace);
            toKernel.property(toIds, newFace) = ids;
            seen.add(ids);
        }
        highest.merge(seen);
    });
    highest.raiseCopiedCounts(toKernel, from.getMeshData().data());

    if (updateNormals)
        to.updateNormals(true, true);
    to.markEdited();
}

} // namespace Facetry
