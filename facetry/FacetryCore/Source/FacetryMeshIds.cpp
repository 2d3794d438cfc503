// Element ids of the mesh (issued lazily, looked up singly and in bulk) and the element snapshots
// that undo and copying are built on.

#include "FacetryMesh.h"

#include "FacetryMeshImpl.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Facetry {

namespace {

// Walks every slot of one element kind in index order, issuing ids as it goes, and returns the
// first element whose id is `id`.
template<typename KernelHandle, typename DynHandle>
KernelHandle findById(Mesh::Impl &impl, int count, const DynHandle &id)
{
    for (int i = 0; i < count; ++i) {
        const KernelHandle element(i);
        if (impl.dynamicHandle(element, true) == id)
            return element;
    }
    return KernelHandle();
}

// One pass over the element slots without issuing ids: out[i] becomes the element whose id is
// ids[i], or stays invalid. The invalid id matches nothing (elements without an id read as it).
// Where several elements carry one id, the one with the lowest index wins, as in findById.
//
// Commands look up tens of thousands of ids at once. Where the wanted ids span a small range, as
// ids issued by one counter do, the positions wanting each id are chained in a table over that
// range; otherwise they are sorted into runs, one per id, found by binary search. Either way a
// filled id is done: a later element with the same id neither overwrites it nor counts as a find.
template<typename KernelHandle, typename DynHandle, typename Handle>
void findAllById(
    Mesh::Impl &impl, int count, const std::vector<DynHandle> &ids, std::vector<Handle> &out)
{
    out.assign(ids.size(), Handle());

    std::int64_t low = 0;
    std::int64_t high = -1;
    size_t valid = 0;
    for (const DynHandle &id : ids) {
        if (!id.isValid())
            continue;
        low = valid == 0 ? id.idx() : std::min(low, std::int64_t(id.idx()));
        high = valid == 0 ? id.idx() : std::max(high, std::int64_t(id.idx()));
        ++valid;
    }
    if (valid == 0)
        return;

    if (static_cast<std::uint64_t>(high - low) < 4 * valid + 64) {
        // first[id - low]: a position wanting the id, then next[position] the following one; -1
        // ends a chain, and an id found is set to -1.
        std::vector<std::int64_t> first(static_cast<size_t>(high - low) + 1, -1);
        std::vector<std::int64_t> next(ids.size(), -1);
        size_t remaining = 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (!ids[i].isValid())
                continue;
            std::int64_t &chain = first[static_cast<size_t>(ids[i].idx() - low)];
            remaining += chain < 0 ? 1 : 0;
            next[i] = chain;
            chain = static_cast<std::int64_t>(i);
        }
        for (int i = 0; i < count && remaining > 0; ++i) {
            const DynHandle id = impl.dynamicHandle(KernelHandle(i), false);
            if (!id.isValid() || id.idx() < low || id.idx() > high)
                continue;
            std::int64_t &chain = first[static_cast<size_t>(id.idx() - low)];
            if (chain < 0)
                continue;
            for (std::int64_t k = chain; k >= 0; k = next[static_cast<size_t>(k)])
                out[static_cast<size_t>(k)] = Handle(i);
            chain = -1;
            --remaining;
        }
        return;
    }

    // Run r holds the positions wanted[runStart[r]] to wanted[runStart[r + 1] - 1], all wanting
    // runId[r].
    std::vector<std::pair<std::int64_t, size_t>> wanted;
    wanted.reserve(valid);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i].isValid())
            wanted.emplace_back(ids[i].idx(), i);
    }
    std::sort(wanted.begin(), wanted.end());
    std::vector<std::int64_t> runId;
    std::vector<size_t> runStart;
    for (size_t k = 0; k < wanted.size(); ++k) {
        if (k == 0 || wanted[k].first != wanted[k - 1].first) {
            runId.push_back(wanted[k].first);
            runStart.push_back(k);
        }
    }
    runStart.push_back(wanted.size());
    std::vector<char> done(runId.size(), 0);
    size_t remaining = runId.size();
    for (int i = 0; i < count && remaining > 0; ++i) {
        const DynHandle id = impl.dynamicHandle(KernelHandle(i), false);
        if (!id.isValid())
            continue;
        const auto found = std::lower_bound(runId.begin(), runId.end(), id.idx());
        if (found == runId.end() || *found != id.idx())
            continue;
        const size_t run = static_cast<size_t>(found - runId.begin());
        if (done[run])
            continue;
        done[run] = 1;
        --remaining;
        for (size_t k = runStart[run]; k < runStart[run + 1]; ++k)
            out[wanted[k].second] = Handle(i);
    }
}

} // namespace

// --- private part

VertexDynHandle Mesh::Impl::vertexDynHandle(OpenMesh::VertexHandle vertex, bool create)
{
    VertexDynHandle &id = kernel.property(vertexIds, vertex);
    if (!id.isValid() && create)
        id = VertexDynHandle(idGenerator.next());
    return id;
}

EdgeDynHandle Mesh::Impl::edgeDynHandle(OpenMesh::EdgeHandle edge, bool create)
{
    EdgeDynHandle &id = kernel.property(edgeIds, edge);
    if (!id.isValid() && create)
        id = EdgeDynHandle(idGenerator.next());
    return id;
}

FaceDynHandle Mesh::Impl::faceDynHandle(OpenMesh::FaceHandle face, bool create)
{
    FaceDynHandle &id = kernel.property(faceIds, face);
    if (!id.isValid() && create)
        id = FaceDynHandle(idGenerator.next());
    return id;
}

void Mesh::Impl::setVertexDynHandle(OpenMesh::VertexHandle vertex, const VertexDynHandle &id)
{
    kernel.property(vertexIds, vertex) = id;
}

void Mesh::Impl::setFaceDynHandle(OpenMesh::FaceHandle face, const FaceDynHandle &id)
{
    kernel.property(faceIds, face) = id;
}

void Mesh::Impl::setEdgeDynHandle(OpenMesh::EdgeHandle edge, const EdgeDynHandle &id)
{
    kernel.property(edgeIds, edge) = id;
}

// --- ids

VertexDynHandle Mesh::vertexDynHandle(const VertexHandle &vertex) const
{
    return d->vertexDynHandle(cvt(vertex), true);
}

EdgeDynHandle Mesh::edgeDynHandle(const EdgeHandle &edge) const
{
    return d->edgeDynHandle(cvt(edge), true);
}

FaceDynHandle Mesh::faceDynHandle(const FaceHandle &face) const
{
    return d->faceDynHandle(cvt(face), true);
}

void Mesh::resetDynHandle(const FaceHandle &face)
{
    d->setFaceDynHandle(cvt(face), FaceDynHandle());
}

void Mesh::resetDynHandle(const VertexHandle &vertex)
{
    d->setVertexDynHandle(cvt(vertex), VertexDynHandle());
}

long long Mesh::dynid() const
{
    return d->idGenerator.next();
}

void Mesh::setDynid(long long nextId)
{
    d->idGenerator.setNext(nextId);
}

// --- lookups

VertexHandle Mesh::getVertexHandle(const VertexDynHandle &id) const
{
    return cvt(findById<OpenMesh::VertexHandle>(*d, vertexCount(), id));
}

FaceHandle Mesh::getFaceHandle(const FaceDynHandle &id) const
{
    return cvt(findById<OpenMesh::FaceHandle>(*d, faceCount(), id));
}

EdgeHandle Mesh::getEdgeHandle(const EdgeDynHandle &id) const
{
    return cvt(findById<OpenMesh::EdgeHandle>(*d, edgeCount(), id));
}

void Mesh::getVertexHandles(
    const std::vector<VertexDynHandle> &ids, std::vector<VertexHandle> &out) const
{
    findAllById<OpenMesh::VertexHandle>(*d, vertexCount(), ids, out);
}

void Mesh::getFaceHandles(const std::vector<FaceDynHandle> &ids, std::vector<FaceHandle> &out) const
{
    findAllById<OpenMesh::FaceHandle>(*d, faceCount(), ids, out);
}

void Mesh::getEdgeHandles(const std::vector<EdgeDynHandle> &ids, std::vector<EdgeHandle> &out) const
{
    findAllById<OpenMesh::EdgeHandle>(*d, edgeCount(), ids, out);
}

// --- id faces

FaceT<VertexDynHandle> Mesh::dynamicFace(const FaceHandle &face) const
{
    if (!isLiveFace(d->kernel, cvt(face)))
        return FaceT<VertexDynHandle>();
    std::vector<VertexDynHandle> corners;
    for (auto it = d->kernel.cfv_ccwiter(cvt(face)); it.is_valid(); ++it)
        corners.push_back(d->vertexDynHandle(*it, true));
    return FaceT<VertexDynHandle>(corners);
}

void Mesh::convertDynamicFaces(
    const std::vector<FaceT<VertexDynHandle>> &in, std::vector<FaceT<VertexHandle>> &out) const
{
    std::vector<VertexDynHandle> ids;
    for (const FaceT<VertexDynHandle> &face : in) {
        for (int i = 0; i < face.vertexCount(); ++i)
            ids.push_back(face.v(i));
    }

    std::vector<VertexHandle> handles;
    getVertexHandles(ids, handles);

    out.clear();
    out.reserve(in.size());
    auto next = handles.begin();
    for (const FaceT<VertexDynHandle> &face : in) {
        const auto end = next + face.vertexCount();
        out.emplace_back(std::vector<VertexHandle>(next, end));
        next = end;
    }
}

FaceT<VertexHandle> Mesh::convertDynFace(const FaceT<VertexDynHandle> &face) const
{
    std::vector<FaceT<VertexHandle>> converted;
    convertDynamicFaces({face}, converted);
    return converted.front();
}

// --- snapshots

VertexState Mesh::vertexState(const VertexHandle &vertex) const
{
    const OpenMesh::VertexHandle v = cvt(vertex);
    VertexState state;
    VertexState::Impl &s = state.impl();
    s.setPosition(d->kernel.point(v));
    s.setNormal(d->kernel.normal(v));
    s.setStatusInfo(d->kernel.status(v));
    s.setDynHandle(d->vertexDynHandle(v, true));
    if (d->findTangents())
        s.setTangent(d->kernel.property(d->tangents, v));
    return state;
}

void Mesh::setVertexState(const VertexHandle &vertex, const VertexState &state)
{
    const OpenMesh::VertexHandle v = cvt(vertex);
    const VertexState::Impl &s = state.impl();
    d->kernel.set_point(v, s.position());
    d->kernel.set_normal(v, s.normal());
    d->kernel.status(v) = s.statusInfo();
    d->setVertexDynHandle(v, s.dynamicHandle());
    // A record taken on a mesh without tangents carries none: the vertex keeps its own.
    if (s.hasTangent() && d->findTangents())
        d->kernel.property(d->tangents, v) = s.tangent();
    // The position, and with the status word whether the vertex is deleted, may have changed.
    d->edited();
}

FaceState Mesh::faceState(const FaceHandle &face) const
{
    const OpenMesh::FaceHandle f = cvt(face);
    FaceState state;
    FaceState::Impl &s = state.impl();
    s.setNormal(d->kernel.normal(f));
    s.setStatusInfo(d->kernel.status(f));
    s.setDynHandle(d->faceDynHandle(f, true));
    return state;
}

void Mesh::setFaceState(const FaceHandle &face, const FaceState &state)
{
    const OpenMesh::FaceHandle f = cvt(face);
    const FaceState::Impl &s = state.impl();
    d->kernel.set_normal(f, s.normal());
    d->kernel.status(f) = s.statusInfo();
    d->setFaceDynHandle(f, s.dynamicHandle());
    // The status word may delete or revive the face.
    d->edited();
}

EdgeState Mesh::edgeState(const EdgeHandle &edge) const
{
    const OpenMesh::EdgeHandle e = cvt(edge);
    EdgeState state;
    EdgeState::Impl &s = state.impl();
    s.setDynHandle(d->edgeDynHandle(e, true));
    s.setStatusInfo(d->kernel.status(e));
    if (d->findSharpness())
        s.setEdgeSharpness(d->kernel.property(d->sharpness, e).value);
    return state;
}

void Mesh::setEdgeState(const EdgeHandle &edge, const EdgeState &state)
{
    const OpenMesh::EdgeHandle e = cvt(edge);
    const EdgeState::Impl &s = state.impl();
    d->setEdgeDynHandle(e, s.dynamicHandle());
    d->kernel.status(e) = s.statusInfo();
    if (d->findSharpness())
        d->kernel.property(d->sharpness, e).value = s.edgeShapess();
    d->edited();
}

} // namespace Facetry
