#include "FacetryMeshRecords.h"

#include "FacetryMeshImpl.h"

#include <OpenMesh/Core/Utils/Property.hh>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace Facetry {
namespace MeshRecords {

std::vector<Vec3> cornerTexCoords(const Mesh &mesh, const FaceHandle &face)
{
    // One walk around the face: each halfedge holds the coordinates of the corner it points to,
    // and the walk meets the corners in the order Mesh::face lists them.
    const MeshKernel &kernel = mesh.getMeshData();
    std::vector<Vec3> texCoords;
    texCoords.reserve(4);
    for (auto it = kernel.cfh_ccwiter(cvt(face)); it.is_valid(); ++it)
        texCoords.push_back(mesh.halfedgeTexCoord(it->idx()));
    return texCoords;
}

namespace {

// The kernel property of the edge ids, read and written here without issuing ids.
OpenMesh::EPropHandleT<EdgeDynHandle> edgeIdProperty(const MeshKernel &kernel)
{
    OpenMesh::EPropHandleT<EdgeDynHandle> ids;
    kernel.get_property_handle(ids, MeshPropertyName::edgeIds);
    return ids;
}

} // namespace

void appendFaceEdges(const Mesh &mesh, const FaceHandle &face, std::vector<EdgeRecord> &records)
{
    const MeshKernel &kernel = mesh.getMeshData();
    // A face marked deleted has no edges to record: its deletion changed its links, so a walk
    // from it need not end (a selection can still name such a face until the garbage goes).
    if (!isLiveFace(kernel, cvt(face)))
        return;
    const OpenMesh::EPropHandleT<EdgeDynHandle> ids = edgeIdProperty(kernel);
    const bool creases = mesh.hasEdgeSharpnessParameter();
    for (auto it = kernel.cfh_ccwiter(cvt(face)); it.is_valid(); ++it) {
        const OpenMesh::EdgeHandle edge = kernel.edge_handle(*it);
        EdgeRecord record;
        record.from = mesh.vertexDynHandle(cvt(kernel.from_vertex_handle(*it)));
        record.to = mesh.vertexDynHandle(cvt(kernel.to_vertex_handle(*it)));
        record.id = kernel.property(ids, edge);
        record.status = kernel.status(edge).bits();
        record.crease = creases && mesh.edgeSharpness(cvt(edge));
        records.push_back(record);
    }
}

void restoreEdges(Mesh &mesh, const std::vector<EdgeRecord> &records)
{
    if (records.empty())
        return;
    std::vector<VertexDynHandle> ends;
    ends.reserve(2 * records.size());
    for (const EdgeRecord &record : records) {
        ends.push_back(record.from);
        ends.push_back(record.to);
    }
    std::vector<VertexHandle> vertices;
    mesh.getVertexHandles(ends, vertices);

    MeshKernel &kernel = mesh.getMeshData();
    const OpenMesh::EPropHandleT<EdgeDynHandle> ids = edgeIdProperty(kernel);
    for (size_t i = 0; i < records.size(); ++i) {
        const VertexHandle &from = vertices[2 * i];
        const VertexHandle &to = vertices[2 * i + 1];
        if (!from.isValid() || !to.isValid())
            continue;
        const OpenMesh::HalfedgeHandle halfedge = kernel.find_halfedge(cvt(from), cvt(to));
        if (!halfedge.is_valid())
            continue;
        const OpenMesh::EdgeHandle edge = kernel.edge_handle(halfedge);
        const EdgeRecord &record = records[i];
        kernel.property(ids, edge) = record.id;
        kernel.status(edge).set_bits(record.status);
        // A mesh without crease data reads every edge as smooth; only a crease needs the data.
        if (record.crease || mesh.hasEdgeSharpnessParameter())
            mesh.setEdgeSharpness(cvt(edge), record.crease);
    }
}

bool allCornersValid(const FaceT<VertexHandle> &corners)
{
    if (corners.vertexCount() < 3)
        return false;
    for (int i = 0; i < corners.vertexCount(); ++i) {
        if (!corners.v(i).isValid())
            return false;
    }
    return true;
}

bool hasNoFace(const Mesh &mesh, const VertexHandle &vertex)
{
    std::vector<FaceHandle> faces;
    mesh.facesForVertex(vertex, faces);
    return faces.empty();
}

VertexHandle restoreVertex(Mesh &mesh, const VertexState &state)
{
    // addVertex starts normal and tangent at zero; the snapshot then overwrites what it carries.
    const VertexHandle vertex = mesh.addVertex(Vec3(0.0f, 0.0f, 0.0f));
    mesh.setVertexState(vertex, state);
    return vertex;
}

LooseVertices recordLooseVertices(const Mesh &mesh)
{
    LooseVertices loose;
    const MeshKernel &kernel = mesh.getMeshData();
    for (const OpenMesh::VertexHandle vertex : kernel.vertices()) {
        if (!kernel.is_isolated(vertex))
            continue;
        loose.ids.push_back(mesh.vertexDynHandle(cvt(vertex)));
        loose.states.push_back(mesh.vertexState(cvt(vertex)));
    }
    return loose;
}

void restoreMissingVertices(Mesh &mesh, const LooseVertices &loose)
{
    std::vector<VertexHandle> found;
    mesh.getVertexHandles(loose.ids, found);
    for (size_t i = 0; i < found.size() && i < loose.states.size(); ++i) {
        if (!found[i].isValid())
            restoreVertex(mesh, loose.states[i]);
    }
}

FaceHandle restoreFace(Mesh &mesh, const FaceT<VertexHandle> &corners, const FaceState &state,
    int textureId, int materialId, const std::vector<Vec3> &cornerUVs)
{
    if (!allCornersValid(corners))
        return FaceHandle();

    std::vector<VertexHandle> vertices;
    vertices.reserve(static_cast<size_t>(corners.vertexCount()));
    for (int i = 0; i < corners.vertexCount(); ++i)
        vertices.push_back(corners.v(i));
    const FaceHandle face
        = mesh.addFace(vertices.data(), static_cast<unsigned int>(vertices.size()));
    if (!face.isValid())
        return face;

    mesh.setTextureId(face.idx(), textureId);
    mesh.setMaterialId(face.idx(), materialId);
    // Coordinates are set per corner vertex, so they land right also when the face had to be
    // added in reverse order.
    if (cornerUVs.size() == vertices.size()) {
        for (size_t i = 0; i < vertices.size(); ++i)
            mesh.setVertexTexCoord(vertices[i].idx(), face.idx(), cornerUVs[i]);
    }
    mesh.setFaceState(face, state);
    return face;
}

// --- AppendedPatch

namespace {

// The values of one kernel property for the elements taken out, from index `kept` on.
class PropertyTail
{
public:
    virtual ~PropertyTail() = default;
    virtual void take(const OpenMesh::BaseProperty &property, std::size_t kept) = 0;
    // Whether the property has this tail's name and value type.
    virtual bool fits(const OpenMesh::BaseProperty &property) const = 0;
    // Writes the values back from index `kept` on; the property has the room.
    virtual void write(OpenMesh::BaseProperty &property, std::size_t kept) const = 0;
};

template<typename T>
class TypedTail : public PropertyTail
{
public:
    explicit TypedTail(const std::string &name)
        : m_name(name)
    { }

    void take(const OpenMesh::BaseProperty &property, std::size_t kept) override
    {
        const auto &all = static_cast<const OpenMesh::PropertyT<T> &>(property).data_vector();
        const std::size_t count = all.size() > kept ? all.size() - kept : 0;
        // The library's value types are trivially copyable but not trivial (the vector types
        // have a constructor that does nothing): sized first (which writes nothing for them),
        // then one block copy, as the bulk append copies them.
        if constexpr (std::is_trivially_copyable<T>::value && !std::is_same<T, bool>::value) {
            m_values.resize(count);
            if (count != 0)
                std::memcpy(m_values.data(), all.data() + kept, count * sizeof(T));
        } else {
            m_values.assign(all.begin() + std::ptrdiff_t(kept), all.end());
        }
    }

    bool fits(const OpenMesh::BaseProperty &property) const override
    {
        return property.name() == m_name
            && dynamic_cast<const OpenMesh::PropertyT<T> *>(&property) != nullptr;
    }

    void write(OpenMesh::BaseProperty &property, std::size_t kept) const override
    {
        auto &all = static_cast<OpenMesh::PropertyT<T> &>(property).data_vector();
        if constexpr (std::is_trivially_copyable<T>::value && !std::is_same<T, bool>::value) {
            if (!m_values.empty())
                std::memcpy(all.data() + kept, m_values.data(), m_values.size() * sizeof(T));
        } else {
            std::copy(m_values.begin(), m_values.end(), all.begin() + std::ptrdiff_t(kept));
        }
    }

    const std::vector<T> &values() const { return m_values; }

private:
    std::string m_name;
    std::vector<T> m_values;
};

template<typename T>
std::unique_ptr<PropertyTail> tailAs(const OpenMesh::BaseProperty &property)
{
    if (!dynamic_cast<const OpenMesh::PropertyT<T> *>(&property))
        return nullptr;
    return std::unique_ptr<PropertyTail>(new TypedTail<T>(property.name()));
}

// An empty tail for the property's value type; null for a type the record cannot hold.
std::unique_ptr<PropertyTail> tailFor(const OpenMesh::BaseProperty &property)
{
    std::unique_ptr<PropertyTail> tail;
    if ((tail = tailAs<OpenMesh::Vec3f>(property)) || (tail = tailAs<OpenMesh::Vec2f>(property))
        || (tail = tailAs<OpenMesh::Attributes::StatusInfo>(property))
        || (tail = tailAs<VertexDynHandle>(property)) || (tail = tailAs<EdgeDynHandle>(property))
        || (tail = tailAs<FaceDynHandle>(property)) || (tail = tailAs<FaceTextureData>(property))
        || (tail = tailAs<InitializedBool>(property)) || (tail = tailAs<bool>(property))
        || (tail = tailAs<int>(property)) || (tail = tailAs<unsigned int>(property))
        || (tail = tailAs<float>(property)) || (tail = tailAs<double>(property))
        || (tail = tailAs<OpenMesh::Vec3d>(property)) || (tail = tailAs<OpenMesh::Vec2d>(property))
        || (tail = tailAs<OpenMesh::VertexHandle>(property))
        || (tail = tailAs<OpenMesh::HalfedgeHandle>(property))
        || (tail = tailAs<OpenMesh::EdgeHandle>(property))
        || (tail = tailAs<OpenMesh::FaceHandle>(property))
        // The kernel's per-element traits data (no members with these traits).
        || (tail = tailAs<MeshKernel::VertexData>(property))
        || (tail = tailAs<MeshKernel::HalfedgeData>(property))
        || (tail = tailAs<MeshKernel::EdgeData>(property))
        || (tail = tailAs<MeshKernel::FaceData>(property)))
        return tail;
    return nullptr;
}

// One tail per place of a kind's property list (null for an empty place); false when a property
// has a type no tail holds.
template<typename Iterator>
bool tailsFor(Iterator begin, Iterator end, std::vector<std::unique_ptr<PropertyTail>> &tails)
{
    for (Iterator it = begin; it != end; ++it) {
        if (!*it) {
            tails.emplace_back();
            continue;
        }
        std::unique_ptr<PropertyTail> tail = tailFor(**it);
        if (!tail)
            return false;
        tails.push_back(std::move(tail));
    }
    return true;
}

template<typename Iterator>
void takeTails(Iterator begin, std::vector<std::unique_ptr<PropertyTail>> &tails, std::size_t kept)
{
    Iterator it = begin;
    for (std::unique_ptr<PropertyTail> &tail : tails) {
        if (tail)
            tail->take(**it, kept);
        ++it;
    }
}

template<typename Iterator>
bool tailsFit(Iterator begin, Iterator end, const std::vector<std::unique_ptr<PropertyTail>> &tails)
{
    if (std::size_t(end - begin) != tails.size())
        return false;
    Iterator it = begin;
    for (const std::unique_ptr<PropertyTail> &tail : tails) {
        if (bool(tail) != bool(*it) || (tail && !tail->fits(**it)))
            return false;
        ++it;
    }
    return true;
}

template<typename Iterator>
void writeTails(
    Iterator begin, const std::vector<std::unique_ptr<PropertyTail>> &tails, std::size_t kept)
{
    Iterator it = begin;
    for (const std::unique_ptr<PropertyTail> &tail : tails) {
        if (tail)
            tail->write(**it, kept);
        ++it;
    }
}

// The place of a property in its kind's list, -1 for none.
template<typename Handle>
int placeOf(const MeshKernel &kernel, const char *name)
{
    Handle handle;
    return kernel.get_property_handle(handle, name) ? handle.idx() : -1;
}

} // namespace

class AppendedPatch::Impl
{
public:
    // A halfedge's links: the vertex it points to, its face, next and previous halfedges.
    struct Links
    {
        int vertex = -1;
        int face = -1;
        int next = -1;
        int prev = -1;
    };
    // A kept halfedge whose links taking out changes, with the links it had.
    struct KeptHalfedge
    {
        int halfedge = -1;
        Links before;
    };
    // A kept corner of the faces taken out: its outgoing halfedge before, the two boundary
    // halfedges of its gap after (the outgoing one is then its halfedge), its id.
    struct Corner
    {
        int vertex = -1;
        int halfedgeBefore = -1;
        int gapOut = -1;
        int gapIn = -1;
        VertexDynHandle id;
    };
    // A kept halfedge of a face taken out (its edge keeps the face on its other side), with what
    // appendFaceEdges records of it.
    struct BorderHalfedge
    {
        int halfedge = -1;
        EdgeRecord record;
    };

    static Links linksOf(const MeshKernel &kernel, OpenMesh::HalfedgeHandle h)
    {
        Links links;
        links.vertex = kernel.to_vertex_handle(h).idx();
        links.face = kernel.face_handle(h).idx();
        links.next = kernel.next_halfedge_handle(h).idx();
        links.prev = kernel.prev_halfedge_handle(h).idx();
        return links;
    }

    static void setLinks(MeshKernel &kernel, OpenMesh::HalfedgeHandle h, const Links &links)
    {
        kernel.set_vertex_handle(h, OpenMesh::VertexHandle(links.vertex));
        kernel.set_face_handle(h, OpenMesh::FaceHandle(links.face));
        kernel.set_next_halfedge_handle(h, OpenMesh::HalfedgeHandle(links.next));
    }

    // The id of vertex v as taking out found it.
    VertexDynHandle vertexId(int v) const;
    // The links of halfedge h as taking out found them (a halfedge taken out or a kept one of a
    // face taken out).
    const Links &linksBefore(int h) const;
    const BorderHalfedge *borderHalfedge(int h) const;

    bool holding = false;
    const Mesh *mesh = nullptr;
    unsigned long long generation = 0;
    std::size_t keptVertices = 0;
    std::size_t keptEdges = 0;
    std::size_t keptFaces = 0;
    std::size_t vertices = 0;
    std::size_t edges = 0;
    std::size_t faces = 0;
    // The links of the elements taken out, in index order.
    std::vector<int> vertexHalfedges;
    std::vector<Links> halfedgeLinks;
    std::vector<int> faceHalfedges;
    // Sorted by index.
    std::vector<KeptHalfedge> keptHalfedges;
    std::vector<Corner> corners;
    std::vector<BorderHalfedge> border;
    // Every property value of the elements taken out, by kind, in the kernel's place order.
    std::vector<std::unique_ptr<PropertyTail>> vertexProperties;
    std::vector<std::unique_ptr<PropertyTail>> halfedgeProperties;
    std::vector<std::unique_ptr<PropertyTail>> edgeProperties;
    std::vector<std::unique_ptr<PropertyTail>> faceProperties;
    // The places of the properties the edge records read.
    int vertexIdPlace = -1;
    int edgeIdPlace = -1;
    int edgeStatusPlace = -1;
    int creasePlace = -1;
};

VertexDynHandle AppendedPatch::Impl::vertexId(int v) const
{
    if (v >= int(keptVertices)) {
        const auto *ids = static_cast<const TypedTail<VertexDynHandle> *>(
            vertexProperties[std::size_t(vertexIdPlace)].get());
        return ids->values()[std::size_t(v) - keptVertices];
    }
    const auto corner = std::lower_bound(corners.begin(), corners.end(), v,
        [](const Corner &c, int vertex) { return c.vertex < vertex; });
    return corner != corners.end() && corner->vertex == v ? corner->id : VertexDynHandle();
}

const AppendedPatch::Impl::Links &AppendedPatch::Impl::linksBefore(int h) const
{
    if (h >= int(2 * keptEdges))
        return halfedgeLinks[std::size_t(h) - 2 * keptEdges];
    const auto kept = std::lower_bound(keptHalfedges.begin(), keptHalfedges.end(), h,
        [](const KeptHalfedge &k, int halfedge) { return k.halfedge < halfedge; });
    return kept->before;
}

const AppendedPatch::Impl::BorderHalfedge *AppendedPatch::Impl::borderHalfedge(int h) const
{
    const auto found = std::lower_bound(border.begin(), border.end(), h,
        [](const BorderHalfedge &b, int halfedge) { return b.halfedge < halfedge; });
    return found != border.end() && found->halfedge == h ? &*found : nullptr;
}

AppendedPatch::AppendedPatch()
    : d(new Impl)
{ }

AppendedPatch::~AppendedPatch() = default;

bool AppendedPatch::empty() const
{
    return !d->holding;
}

void AppendedPatch::clear()
{
    d.reset(new Impl);
}

bool AppendedPatch::takeOut(Mesh &mesh, std::size_t faces, std::size_t edges, std::size_t vertices)
{
    clear();
    MeshKernel &kernel = mesh.getMeshData();
    const std::size_t vertexCount = kernel.n_vertices();
    const std::size_t edgeCount = kernel.n_edges();
    const std::size_t faceCount = kernel.n_faces();
    if (faces == 0 || faces > faceCount || edges > edgeCount || vertices > vertexCount
        || edgeCount > std::size_t(std::numeric_limits<int>::max() / 2))
        return false;
    if (!kernel.has_vertex_status() || !kernel.has_edge_status() || !kernel.has_face_status()
        || hasDeletedElements(kernel))
        return false;
    OpenMesh::VPropHandleT<VertexDynHandle> vertexIds;
    OpenMesh::EPropHandleT<EdgeDynHandle> edgeIds;
    if (!kernel.get_property_handle(vertexIds, MeshPropertyName::vertexIds)
        || !kernel.get_property_handle(edgeIds, MeshPropertyName::edgeIds))
        return false;

    const int keptV = int(vertexCount - vertices);
    const int keptF = int(faceCount - faces);
    const int keptH = int(2 * (edgeCount - edges));
    const int allV = int(vertexCount);
    const int allF = int(faceCount);
    const int allH = int(2 * edgeCount);
    const auto goes = [keptF](OpenMesh::FaceHandle face) { return face.idx() >= keptF; };
    const auto halfedgeOk
        = [allH](OpenMesh::HalfedgeHandle h) { return h.idx() >= 0 && h.idx() < allH; };

    // Every edge that goes has a face that goes on either side (no boundary inside the patch).
    // The kept halfedges of those faces (the border) are found from the halfedges that go: a
    // face's halfedge before or after one that goes, then those that follow such a one; a face
    // that no halfedge that goes reaches (all its edges kept) is walked round. Halfedges that go
    // are read in index order, as they lie in memory.
    std::vector<int> borderHalfedges;
    std::vector<unsigned char> reached(faces, 0);
    for (int h = keptH; h < allH; ++h) {
        const OpenMesh::HalfedgeHandle halfedge(h);
        const OpenMesh::FaceHandle face = kernel.face_handle(halfedge);
        if (!goes(face) || face.idx() >= allF)
            return false;
        reached[std::size_t(face.idx() - keptF)] = 1;
        const OpenMesh::HalfedgeHandle next = kernel.next_halfedge_handle(halfedge);
        const OpenMesh::HalfedgeHandle prev = kernel.prev_halfedge_handle(halfedge);
        if (!halfedgeOk(next) || !halfedgeOk(prev))
            return false;
        if (next.idx() < keptH)
            borderHalfedges.push_back(next.idx());
        if (prev.idx() < keptH)
            borderHalfedges.push_back(prev.idx());
    }
    // Every vertex that goes leaves by an edge that goes, and has an id.
    for (int v = keptV; v < allV; ++v) {
        const OpenMesh::VertexHandle vertex(v);
        const OpenMesh::HalfedgeHandle out = kernel.halfedge_handle(vertex);
        if (out.idx() < keptH || !halfedgeOk(out) || !kernel.property(vertexIds, vertex).isValid())
            return false;
    }
    for (std::size_t i = 0; i < faces; ++i) {
        if (reached[i])
            continue;
        const OpenMesh::FaceHandle face(keptF + int(i));
        const OpenMesh::HalfedgeHandle first = kernel.halfedge_handle(face);
        OpenMesh::HalfedgeHandle h = first;
        std::size_t steps = 0;
        do {
            if (!halfedgeOk(h) || h.idx() >= keptH || ++steps > std::size_t(allH)
                || kernel.face_handle(h) != face)
                return false;
            borderHalfedges.push_back(h.idx());
            h = kernel.next_halfedge_handle(h);
        } while (h != first);
    }
    // Each border halfedge: on a face that goes, its edge keeping an earlier face on the other
    // side and joining two kept vertices; the kept halfedge after it is one too.
    std::vector<int> cornerVertices;
    std::sort(borderHalfedges.begin(), borderHalfedges.end());
    borderHalfedges.erase(
        std::unique(borderHalfedges.begin(), borderHalfedges.end()), borderHalfedges.end());
    const std::size_t found = borderHalfedges.size();
    const auto known = [&borderHalfedges, found](int h) {
        const auto sortedEnd = borderHalfedges.begin() + std::ptrdiff_t(found);
        return std::binary_search(borderHalfedges.begin(), sortedEnd, h)
            || std::find(sortedEnd, borderHalfedges.end(), h) != borderHalfedges.end();
    };
    for (std::size_t i = 0; i < borderHalfedges.size(); ++i) {
        const OpenMesh::HalfedgeHandle h(borderHalfedges[i]);
        const OpenMesh::FaceHandle face = kernel.face_handle(h);
        const OpenMesh::FaceHandle other = kernel.face_handle(kernel.opposite_halfedge_handle(h));
        const int from = kernel.from_vertex_handle(h).idx();
        const int to = kernel.to_vertex_handle(h).idx();
        if (!goes(face) || face.idx() >= allF || !other.is_valid() || goes(other) || from < 0
            || from >= keptV || to < 0 || to >= keptV)
            return false;
        cornerVertices.push_back(from);
        cornerVertices.push_back(to);
        const OpenMesh::HalfedgeHandle next = kernel.next_halfedge_handle(h);
        if (!halfedgeOk(next) || kernel.face_handle(next) != face)
            return false;
        // Not found yet only after two kept halfedges in a row on a face of four corners or
        // more: rare enough for a linear search among those.
        if (next.idx() < keptH && !known(next.idx())) {
            if (borderHalfedges.size() > std::size_t(allH))
                return false;
            borderHalfedges.push_back(next.idx());
        }
    }
    std::sort(borderHalfedges.begin(), borderHalfedges.end());
    std::sort(cornerVertices.begin(), cornerVertices.end());
    cornerVertices.erase(
        std::unique(cornerVertices.begin(), cornerVertices.end()), cornerVertices.end());
    // A kept vertex at an edge that goes is a corner of a kept edge of those faces: turning
    // around it from an edge that goes, the first kept edge lies on a face that goes. One that is
    // not has no kept edge, and would go with the faces.
    for (int h = keptH; h < allH; ++h) {
        const int to = kernel.to_vertex_handle(OpenMesh::HalfedgeHandle(h)).idx();
        if (to < 0 || to >= allV
            || (to < keptV
                && !std::binary_search(cornerVertices.begin(), cornerVertices.end(), to)))
            return false;
    }
    // Around each kept corner, one boundary gap once the faces are out: one kept halfedge leaving
    // it and one reaching it without a kept face. The kernel then links the two and makes the
    // leaving one the corner's halfedge, whatever order the faces go in.
    std::vector<Impl::Corner> corners;
    corners.reserve(cornerVertices.size());
    for (const int v : cornerVertices) {
        const OpenMesh::VertexHandle vertex(v);
        Impl::Corner corner;
        corner.vertex = v;
        corner.id = kernel.property(vertexIds, vertex);
        if (!corner.id.isValid())
            return false;
        const OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(vertex);
        corner.halfedgeBefore = start.idx();
        int outs = 0;
        int ins = 0;
        std::size_t turns = 0;
        OpenMesh::HalfedgeHandle h = start;
        do {
            if (!halfedgeOk(h) || ++turns > std::size_t(allH)
                || kernel.from_vertex_handle(h) != vertex)
                return false;
            if (h.idx() < keptH) {
                if (!kernel.face_handle(h).is_valid() || goes(kernel.face_handle(h))) {
                    corner.gapOut = h.idx();
                    ++outs;
                }
                const OpenMesh::HalfedgeHandle in = kernel.opposite_halfedge_handle(h);
                if (!kernel.face_handle(in).is_valid() || goes(kernel.face_handle(in))) {
                    corner.gapIn = in.idx();
                    ++ins;
                }
            }
            h = kernel.cw_rotated_halfedge_handle(h);
        } while (h != start);
        if (outs != 1 || ins != 1)
            return false;
        corners.push_back(corner);
    }
    Impl &r = *d;
    if (!tailsFor(kernel.vprops_begin(), kernel.vprops_end(), r.vertexProperties)
        || !tailsFor(kernel.hprops_begin(), kernel.hprops_end(), r.halfedgeProperties)
        || !tailsFor(kernel.eprops_begin(), kernel.eprops_end(), r.edgeProperties)
        || !tailsFor(kernel.fprops_begin(), kernel.fprops_end(), r.faceProperties)) {
        clear();
        return false;
    }

    // Taken: the records first, then the kernel.
    r.vertexIdPlace = vertexIds.idx();
    r.edgeIdPlace = edgeIds.idx();
    r.edgeStatusPlace = kernel.edge_status_pph().idx();
    r.creasePlace
        = placeOf<OpenMesh::EPropHandleT<InitializedBool>>(kernel, MeshPropertyName::edgeSharpness);
    r.keptVertices = std::size_t(keptV);
    r.keptEdges = std::size_t(keptH / 2);
    r.keptFaces = std::size_t(keptF);
    r.vertices = vertices;
    r.edges = edges;
    r.faces = faces;
    r.corners = std::move(corners);

    std::vector<int> changed = borderHalfedges;
    for (const Impl::Corner &corner : r.corners) {
        changed.push_back(corner.gapOut);
        changed.push_back(corner.gapIn);
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    r.keptHalfedges.reserve(changed.size());
    for (const int h : changed)
        r.keptHalfedges.push_back({h, Impl::linksOf(kernel, OpenMesh::HalfedgeHandle(h))});

    const bool creases = mesh.hasEdgeSharpnessParameter();
    r.border.reserve(borderHalfedges.size());
    for (const int h : borderHalfedges) {
        const OpenMesh::HalfedgeHandle halfedge(h);
        const OpenMesh::EdgeHandle edge = kernel.edge_handle(halfedge);
        Impl::BorderHalfedge b;
        b.halfedge = h;
        b.record.from = kernel.property(vertexIds, kernel.from_vertex_handle(halfedge));
        b.record.to = kernel.property(vertexIds, kernel.to_vertex_handle(halfedge));
        b.record.id = kernel.property(edgeIds, edge);
        b.record.status = kernel.status(edge).bits();
        b.record.crease = creases && mesh.edgeSharpness(cvt(edge));
        r.border.push_back(b);
    }

    r.vertexHalfedges.reserve(vertices);
    for (int v = keptV; v < allV; ++v)
        r.vertexHalfedges.push_back(kernel.halfedge_handle(OpenMesh::VertexHandle(v)).idx());
    r.halfedgeLinks.reserve(2 * edges);
    for (int h = keptH; h < allH; ++h)
        r.halfedgeLinks.push_back(Impl::linksOf(kernel, OpenMesh::HalfedgeHandle(h)));
    r.faceHalfedges.reserve(faces);
    for (int f = keptF; f < allF; ++f)
        r.faceHalfedges.push_back(kernel.halfedge_handle(OpenMesh::FaceHandle(f)).idx());
    takeTails(kernel.vprops_begin(), r.vertexProperties, r.keptVertices);
    takeTails(kernel.hprops_begin(), r.halfedgeProperties, 2 * r.keptEdges);
    takeTails(kernel.eprops_begin(), r.edgeProperties, r.keptEdges);
    takeTails(kernel.fprops_begin(), r.faceProperties, r.keptFaces);

    // The border as the kernel leaves it: its kept halfedges on the boundary, each gap linked,
    // each corner leaving by its gap.
    for (const int h : borderHalfedges)
        kernel.set_boundary(OpenMesh::HalfedgeHandle(h));
    for (const Impl::Corner &corner : r.corners) {
        kernel.set_next_halfedge_handle(
            OpenMesh::HalfedgeHandle(corner.gapIn), OpenMesh::HalfedgeHandle(corner.gapOut));
        kernel.set_halfedge_handle(
            OpenMesh::VertexHandle(corner.vertex), OpenMesh::HalfedgeHandle(corner.gapOut));
    }
    // As collecting the garbage cuts the arrays when everything deleted is at their ends.
    kernel.resize(r.keptVertices, r.keptEdges, r.keptFaces);
    mesh.markEdited();

    r.holding = true;
    r.mesh = &mesh;
    r.generation = mesh.editGeneration();
    return true;
}

bool AppendedPatch::canPutBack(const Mesh &mesh) const
{
    const Impl &r = *d;
    if (!r.holding || &mesh != r.mesh || mesh.editGeneration() != r.generation)
        return false;
    const MeshKernel &kernel = mesh.getMeshData();
    if (kernel.n_vertices() != r.keptVertices || kernel.n_edges() != r.keptEdges
        || kernel.n_faces() != r.keptFaces)
        return false;
    if (!tailsFit(kernel.vprops_begin(), kernel.vprops_end(), r.vertexProperties)
        || !tailsFit(kernel.hprops_begin(), kernel.hprops_end(), r.halfedgeProperties)
        || !tailsFit(kernel.eprops_begin(), kernel.eprops_end(), r.edgeProperties)
        || !tailsFit(kernel.fprops_begin(), kernel.fprops_end(), r.faceProperties))
        return false;
    // The border still as taking out left it.
    for (const Impl::Corner &corner : r.corners) {
        if (kernel.halfedge_handle(OpenMesh::VertexHandle(corner.vertex)).idx() != corner.gapOut
            || kernel.next_halfedge_handle(OpenMesh::HalfedgeHandle(corner.gapIn)).idx()
                != corner.gapOut)
            return false;
    }
    for (const Impl::BorderHalfedge &b : r.border) {
        if (kernel.face_handle(OpenMesh::HalfedgeHandle(b.halfedge)).is_valid())
            return false;
    }
    return true;
}

void AppendedPatch::putBack(Mesh &mesh)
{
    if (!canPutBack(mesh))
        return;
    const Impl &r = *d;
    MeshKernel &kernel = mesh.getMeshData();
    const int keptV = int(r.keptVertices);
    const int keptH = int(2 * r.keptEdges);
    const int keptF = int(r.keptFaces);
    kernel.resize(r.keptVertices + r.vertices, r.keptEdges + r.edges, r.keptFaces + r.faces);

    for (std::size_t i = 0; i < r.vertices; ++i) {
        kernel.set_halfedge_handle(
            OpenMesh::VertexHandle(keptV + int(i)), OpenMesh::HalfedgeHandle(r.vertexHalfedges[i]));
    }
    // Setting a next link sets the previous link of its target too; the previous links are then
    // written as they were, for the halfedges whose previous halfedge is kept.
    for (std::size_t i = 0; i < r.halfedgeLinks.size(); ++i)
        Impl::setLinks(kernel, OpenMesh::HalfedgeHandle(keptH + int(i)), r.halfedgeLinks[i]);
    for (const Impl::KeptHalfedge &kept : r.keptHalfedges)
        Impl::setLinks(kernel, OpenMesh::HalfedgeHandle(kept.halfedge), kept.before);
    for (std::size_t i = 0; i < r.halfedgeLinks.size(); ++i) {
        kernel.set_prev_halfedge_handle(OpenMesh::HalfedgeHandle(keptH + int(i)),
            OpenMesh::HalfedgeHandle(r.halfedgeLinks[i].prev));
    }
    for (const Impl::KeptHalfedge &kept : r.keptHalfedges) {
        kernel.set_prev_halfedge_handle(
            OpenMesh::HalfedgeHandle(kept.halfedge), OpenMesh::HalfedgeHandle(kept.before.prev));
    }
    for (std::size_t i = 0; i < r.faces; ++i) {
        kernel.set_halfedge_handle(
            OpenMesh::FaceHandle(keptF + int(i)), OpenMesh::HalfedgeHandle(r.faceHalfedges[i]));
    }
    for (const Impl::Corner &corner : r.corners) {
        kernel.set_halfedge_handle(
            OpenMesh::VertexHandle(corner.vertex), OpenMesh::HalfedgeHandle(corner.halfedgeBefore));
    }
    writeTails(kernel.vprops_begin(), r.vertexProperties, r.keptVertices);
    writeTails(kernel.hprops_begin(), r.halfedgeProperties, 2 * r.keptEdges);
    writeTails(kernel.eprops_begin(), r.edgeProperties, r.keptEdges);
    writeTails(kernel.fprops_begin(), r.faceProperties, r.keptFaces);

    // The kept edges along the border as restoreEdges gives them their records.
    OpenMesh::EPropHandleT<EdgeDynHandle> edgeIds;
    kernel.get_property_handle(edgeIds, MeshPropertyName::edgeIds);
    for (const Impl::BorderHalfedge &b : r.border) {
        const OpenMesh::EdgeHandle edge = kernel.edge_handle(OpenMesh::HalfedgeHandle(b.halfedge));
        kernel.property(edgeIds, edge) = b.record.id;
        kernel.status(edge).set_bits(b.record.status);
        if (b.record.crease || mesh.hasEdgeSharpnessParameter())
            mesh.setEdgeSharpness(cvt(edge), b.record.crease);
    }
    mesh.markEdited();
    clear();
}

void AppendedPatch::appendEdgeRecords(std::vector<EdgeRecord> &records) const
{
    const Impl &r = *d;
    if (!r.holding)
        return;
    const int keptH = int(2 * r.keptEdges);
    const auto *edgeIds = static_cast<const TypedTail<EdgeDynHandle> *>(
        r.edgeProperties[std::size_t(r.edgeIdPlace)].get());
    const auto *statuses = static_cast<const TypedTail<OpenMesh::Attributes::StatusInfo> *>(
        r.edgeProperties[std::size_t(r.edgeStatusPlace)].get());
    const TypedTail<InitializedBool> *creases = r.creasePlace >= 0
        ? dynamic_cast<const TypedTail<InitializedBool> *>(
            r.edgeProperties[std::size_t(r.creasePlace)].get())
        : nullptr;
    for (std::size_t f = r.faces; f-- > 0;) {
        const int first = r.faceHalfedges[f];
        int h = first;
        std::size_t steps = 0;
        do {
            if (const Impl::BorderHalfedge *b = r.borderHalfedge(h)) {
                records.push_back(b->record);
            } else {
                // A halfedge taken out: its edge too, with its opposite.
                const std::size_t edge = std::size_t(h - keptH) / 2;
                EdgeRecord record;
                record.from = r.vertexId(r.linksBefore(h ^ 1).vertex);
                record.to = r.vertexId(r.linksBefore(h).vertex);
                record.id = edgeIds->values()[edge];
                record.status = statuses->values()[edge].bits();
                record.crease = creases && creases->values()[edge].value;
                records.push_back(record);
            }
            h = r.linksBefore(h).next;
        } while (h != first && ++steps < r.halfedgeLinks.size() + r.keptHalfedges.size());
    }
}

} // namespace MeshRecords
} // namespace Facetry
