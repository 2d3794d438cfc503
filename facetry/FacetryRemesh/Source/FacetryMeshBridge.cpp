#include "FacetryMeshBridge.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <array>
#include <cstddef>
#include <unordered_set>

namespace Facetry {

namespace {

using Area = std::vector<OpenMesh::FaceHandle>;
using FaceSet = std::unordered_set<int>;
using Loop = std::vector<OpenMesh::HalfedgeHandle>;
using Quad = std::array<OpenMesh::VertexHandle, 4>;

// No pair at this squared distance or farther is chosen.
const float farthestPairDistance = 1000000.0f;
// The squared cosine above which a quadrilateral's edge counts as leaving its plane.
const float planeTolerance = 0.0001f;

// One side of a cut face: the halfedge of the face from `from` to `to`, with what the kernel
// keeps on it and on its edge. The kernel drops an edge that the cut leaves without faces and
// makes a new one when the face comes back, so the edge's data is carried over by hand.
struct CutSide
{
    OpenMesh::VertexHandle from;
    OpenMesh::VertexHandle to;
    OpenMesh::Vec3f halfedgeNormal;
    EdgeDynHandle edgeId;
    unsigned int edgeStatus = 0;
    bool crease = false;
    // The texture coordinate of the face's corner at `to`.
    Vec3 texCoord;
};

// A face cut out by the bridge, as much as it takes to put it back unchanged.
struct CutFace
{
    std::vector<CutSide> sides;
    FaceState state;
    int textureId = -1;
    int materialId = 0;
};

} // namespace

class MeshBridge::Impl
{
public:
    explicit Impl(SharedPointer<Mesh> target)
        : kernel(target->getMeshData())
        , mesh(target)
    { }

    // Splits the selection into its two edge-connected areas; false when it touches the
    // boundary or does not form exactly two areas.
    bool fillConnectedAreas(std::array<Area, 2> &areas, const Area &faces, const FaceSet &selected);
    // Grows the area (seeded with its first face) to the edge-connected part of the selection.
    void fillArea(Area &area, const Area &faces, const FaceSet &selected) const;
    // Whether the ring that starts at loop0[start0] and loop1[start1] is untwisted.
    bool noTwistedFaces(
        const Loop &loop0, std::size_t start0, const Loop &loop1, std::size_t start1) const;
    void doBridge(const std::vector<FaceHandle> &faces);
    std::vector<FaceDynHandle> getUndoRedoInfo() const { return bridgeFaceIds; }

    MeshKernel &kernel;
    SharedPointer<Mesh> mesh;
    std::vector<FaceDynHandle> bridgeFaceIds;

private:
    // The distinct live faces among the handles, in the given order.
    Area liveFaces(const std::vector<FaceHandle> &faces, FaceSet &selected) const;
    // The first halfedge of the area, in area and circulation order, whose opposite face lies
    // outside it; invalid when there is none (an area that is a whole closed surface).
    OpenMesh::HalfedgeHandle borderHalfedge(const Area &area) const;
    // The halfedges of the boundary loop through `start`, following next links; empty when the
    // links do not come back to `start` within the mesh's halfedge count.
    Loop boundaryLoop(OpenMesh::HalfedgeHandle start) const;
    CutFace recordFace(OpenMesh::FaceHandle face) const;
    void restoreFace(const CutFace &cut);
    // Adds the quadrilateral through the kernel when its corners are four distinct live vertices.
    OpenMesh::FaceHandle addQuad(const Quad &quad);

    OpenMesh::Vec3f fromPoint(OpenMesh::HalfedgeHandle h) const
    {
        return kernel.point(kernel.from_vertex_handle(h));
    }
    OpenMesh::Vec3f toPoint(OpenMesh::HalfedgeHandle h) const
    {
        return kernel.point(kernel.to_vertex_handle(h));
    }
};

MeshBridge::MeshBridge(SharedPointer<Mesh> mesh)
    : m_impl(new Impl(mesh))
{ }

MeshBridge::~MeshBridge() = default;

void MeshBridge::bridge(const std::vector<FaceHandle> &faces)
{
    m_impl->doBridge(faces);
}

std::vector<FaceDynHandle> MeshBridge::getUndoInfo() const
{
    return m_impl->getUndoRedoInfo();
}

Area MeshBridge::Impl::liveFaces(const std::vector<FaceHandle> &faces, FaceSet &selected) const
{
    Area live;
    live.reserve(faces.size());
    const int count = static_cast<int>(kernel.n_faces());
    for (const FaceHandle &face : faces) {
        if (face.idx() < 0 || face.idx() >= count || kernel.status(cvt(face)).deleted())
            continue;
        if (selected.insert(face.idx()).second)
            live.push_back(cvt(face));
    }
    return live;
}

void MeshBridge::Impl::fillArea(Area &area, const Area &faces, const FaceSet &selected) const
{
    // The area never outgrows the selection, so the list is not reallocated while it is walked.
    area.reserve(faces.size());
    FaceSet inArea(area.size() * 2);
    for (const OpenMesh::FaceHandle &face : area)
        inArea.insert(face.idx());
    for (std::size_t i = 0; i < area.size(); ++i) {
        for (auto it = kernel.cff_iter(area[i]); it.is_valid(); ++it) {
            const int neighbour = it->idx();
            if (selected.count(neighbour) && inArea.insert(neighbour).second)
                area.push_back(*it);
        }
    }
}

bool MeshBridge::Impl::fillConnectedAreas(
    std::array<Area, 2> &areas, const Area &faces, const FaceSet &selected)
{
    if (faces.empty())
        return false;
    for (const OpenMesh::FaceHandle &face : faces) {
        if (kernel.is_boundary(face, false))
            return false;
    }

    areas[0] = {faces.front()};
    fillArea(areas[0], faces, selected);
    FaceSet inFirst;
    for (const OpenMesh::FaceHandle &face : areas[0])
        inFirst.insert(face.idx());

    areas[1].clear();
    for (const OpenMesh::FaceHandle &face : faces) {
        if (!inFirst.count(face.idx())) {
            areas[1] = {face};
            break;
        }
    }
    if (areas[1].empty())
        return false;
    fillArea(areas[1], faces, selected);

    // Both areas are components of the selection: any face left over is a third area.
    return areas[0].size() + areas[1].size() == faces.size();
}

OpenMesh::HalfedgeHandle MeshBridge::Impl::borderHalfedge(const Area &area) const
{
    FaceSet inArea;
    for (const OpenMesh::FaceHandle &face : area)
        inArea.insert(face.idx());
    for (const OpenMesh::FaceHandle &face : area) {
        for (auto it = kernel.cfh_iter(face); it.is_valid(); ++it) {
            const OpenMesh::FaceHandle other
                = kernel.face_handle(kernel.opposite_halfedge_handle(*it));
            if (!other.is_valid() || !inArea.count(other.idx()))
                return *it;
        }
    }
    return OpenMesh::HalfedgeHandle();
}

Loop MeshBridge::Impl::boundaryLoop(OpenMesh::HalfedgeHandle start) const
{
    Loop loop;
    const std::size_t limit = kernel.n_halfedges();
    OpenMesh::HalfedgeHandle h = start;
    do {
        if (loop.size() >= limit)
            return Loop();
        loop.push_back(h);
        h = kernel.next_halfedge_handle(h);
    } while (h != start && h.is_valid());
    if (h != start)
        return Loop();
    return loop;
}

bool MeshBridge::Impl::noTwistedFaces(
    const Loop &loop0, std::size_t start0, const Loop &loop1, std::size_t start1) const
{
    const std::size_t count0 = loop0.size();
    const std::size_t count1 = loop1.size();
    std::size_t j = start1;
    OpenMesh::Vec3f reference = fromPoint(loop1[(j + count1 - 1) % count1]);
    for (std::size_t step = 0; step < count0; ++step) {
        const OpenMesh::HalfedgeHandle h0 = loop0[(start0 + step) % count0];
        const OpenMesh::HalfedgeHandle h1 = loop1[j];
        const OpenMesh::Vec3f a = toPoint(h0);
        const OpenMesh::Vec3f b = fromPoint(h0);
        const OpenMesh::Vec3f c = toPoint(h1);
        const OpenMesh::Vec3f d = fromPoint(h1);

        const OpenMesh::Vec3f n = OpenMesh::cross(b - a, d - a);
        const OpenMesh::Vec3f ownEdge = d - c;
        const OpenMesh::Vec3f towardsReference = reference - c;
        const float normalLength = n.sqrnorm();
        const float ownLength = ownEdge.sqrnorm();
        const float referenceLength = towardsReference.sqrnorm();
        // A degenerate corner has no angle to compare: it counts as untwisted (as the ratios,
        // which would be 0 / 0, compare false).
        if (normalLength > 0.0f && ownLength > 0.0f && referenceLength > 0.0f) {
            const float ownDot = OpenMesh::dot(n, ownEdge);
            const float referenceDot = OpenMesh::dot(n, towardsReference);
            const float r1 = ownDot * ownDot / (normalLength * ownLength);
            const float r2 = referenceDot * referenceDot / (normalLength * referenceLength);
            if ((r1 > planeTolerance || r2 > planeTolerance) && r1 > r2)
                return false;
        }

        reference = c;
        j = (j + count1 - 1) % count1;
    }
    return true;
}

CutFace MeshBridge::Impl::recordFace(OpenMesh::FaceHandle face) const
{
    OpenMesh::EPropHandleT<EdgeDynHandle> edgeIds;
    kernel.get_property_handle(edgeIds, MeshPropertyName::edgeIds);
    const bool creases = mesh->hasEdgeSharpnessParameter();

    CutFace cut;
    for (auto it = kernel.cfh_ccwiter(face); it.is_valid(); ++it) {
        const OpenMesh::EdgeHandle edge = kernel.edge_handle(*it);
        CutSide side;
        side.from = kernel.from_vertex_handle(*it);
        side.to = kernel.to_vertex_handle(*it);
        side.halfedgeNormal = kernel.normal(*it);
        if (edgeIds.is_valid())
            side.edgeId = kernel.property(edgeIds, edge);
        side.edgeStatus = kernel.status(edge).bits();
        side.crease = creases && mesh->edgeSharpness(cvt(edge));
        side.texCoord = mesh->vertexTexCoord(side.to.idx(), face.idx());
        cut.sides.push_back(side);
    }
    cut.state = mesh->faceState(cvt(face));
    cut.textureId = mesh->textureId(face.idx());
    cut.materialId = mesh->materialId(face.idx());
    return cut;
}

void MeshBridge::Impl::restoreFace(const CutFace &cut)
{
    std::vector<VertexHandle> corners;
    corners.reserve(cut.sides.size());
    for (const CutSide &side : cut.sides)
        corners.push_back(cvt(side.to));
    const FaceHandle face = mesh->addFace(corners);
    if (!face.isValid())
        return;

    mesh->setTextureId(face.idx(), cut.textureId);
    mesh->setMaterialId(face.idx(), cut.materialId);
    mesh->setFaceState(face, cut.state);

    OpenMesh::EPropHandleT<EdgeDynHandle> edgeIds;
    kernel.get_property_handle(edgeIds, MeshPropertyName::edgeIds);
    for (const CutSide &side : cut.sides) {
        mesh->setVertexTexCoord(side.to.idx(), face.idx(), side.texCoord);
        const OpenMesh::HalfedgeHandle h = kernel.find_halfedge(side.from, side.to);
        if (!h.is_valid() || kernel.face_handle(h) != cvt(face))
            continue;
        kernel.set_normal(h, side.halfedgeNormal);
        const OpenMesh::EdgeHandle edge = kernel.edge_handle(h);
        if (edgeIds.is_valid())
            kernel.property(edgeIds, edge) = side.edgeId;
        kernel.status(edge).set_bits(side.edgeStatus);
        if (side.crease || mesh->hasEdgeSharpnessParameter())
            mesh->setEdgeSharpness(cvt(edge), side.crease);
    }
}

OpenMesh::FaceHandle MeshBridge::Impl::addQuad(const Quad &quad)
{
    // The kernel does not check for repeated corners, and a face through one vertex twice would
    // corrupt the connectivity; two loops that meet at a vertex give such quadrilaterals.
    const int vertexCount = static_cast<int>(kernel.n_vertices());
    for (std::size_t i = 0; i < quad.size(); ++i) {
        if (quad[i].idx() < 0 || quad[i].idx() >= vertexCount || kernel.status(quad[i]).deleted())
            return OpenMesh::FaceHandle();
        for (std::size_t k = i + 1; k < quad.size(); ++k) {
            if (quad[i] == quad[k])
                return OpenMesh::FaceHandle();
        }
    }
    return kernel.add_face(quad[0], quad[1], quad[2], quad[3]);
}

void MeshBridge::Impl::doBridge(const std::vector<FaceHandle> &faces)
{
    FaceSet selected;
    const Area live = liveFaces(faces, selected);
    std::array<Area, 2> areas;
    if (!fillConnectedAreas(areas, live, selected))
        return;

    const std::array<OpenMesh::HalfedgeHandle, 2> starts
        = {borderHalfedge(areas[0]), borderHalfedge(areas[1])};
    if (!starts[0].is_valid() || !starts[1].is_valid())
        return;

    std::vector<CutFace> cut;
    cut.reserve(live.size());
    for (const OpenMesh::FaceHandle &face : live)
        cut.push_back(recordFace(face));
    for (const OpenMesh::FaceHandle &face : live)
        kernel.delete_face(face, false);

    // Each starting halfedge has lost its face and now runs along the hole its area left.
    const Loop loop0 = boundaryLoop(starts[0]);
    const Loop loop1 = boundaryLoop(starts[1]);

    std::vector<Quad> quads;
    if (!loop0.empty() && !loop1.empty()) {
        std::size_t best0 = 0;
        std::size_t best1 = 0;
        float bestDistance = farthestPairDistance;
        for (std::size_t i = 0; i < loop0.size(); ++i) {
            for (std::size_t j = 0; j < loop1.size(); ++j) {
                const float distance = (fromPoint(loop0[i]) - toPoint(loop1[j])).sqrnorm();
                if (distance < bestDistance && noTwistedFaces(loop0, i, loop1, j)) {
                    best0 = i;
                    best1 = j;
                    bestDistance = distance;
                }
            }
        }

        // Loop 0 forward, loop 1 backward: neighbouring quadrilaterals share their connecting
        // edges and each runs along one border halfedge of either loop.
        quads.reserve(loop0.size());
        std::size_t j = best1;
        for (std::size_t step = 0; step < loop0.size(); ++step) {
            const OpenMesh::HalfedgeHandle h0 = loop0[(best0 + step) % loop0.size()];
            const OpenMesh::HalfedgeHandle h1 = loop1[j];
            quads.push_back({kernel.from_vertex_handle(h0), kernel.to_vertex_handle(h0),
                kernel.from_vertex_handle(h1), kernel.to_vertex_handle(h1)});
            j = (j + loop1.size() - 1) % loop1.size();
        }
    }

    for (const Quad &quad : quads) {
        const OpenMesh::FaceHandle face = addQuad(quad);
        if (face.is_valid())
            bridgeFaceIds.push_back(mesh->faceDynHandle(cvt(face)));
    }

    // Without a single bridge face the cut would only have made two holes.
    if (bridgeFaceIds.empty()) {
        for (const CutFace &face : cut)
            restoreFace(face);
    }

    collectKernelGarbage(kernel, true, true, true);
    mesh->markEdited();
}

} // namespace Facetry
