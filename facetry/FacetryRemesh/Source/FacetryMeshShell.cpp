#include "FacetryMeshShell.h"

#include "FacetryLog.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"

#include <OpenMesh/Core/Utils/Property.hh>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Facetry {

namespace {

bool isFinite(const OpenMesh::Vec3f &v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Moves one layer of a shell: source vertex v (below count) has the copy copyOf(v), invalid for
// none. With a zero direction the source layer moves along its stored normals by a positive
// thickness and the copy layer (along its source's normals) otherwise; with another direction the
// layer whose normal at the lowest source vertex with a copy points along it moves by it.
template<typename CopyOf>
void moveOneLayer(
    MeshKernel &kernel, std::size_t count, CopyOf copyOf, float thickness, const Vec3 &direction)
{
    const bool alongNormals = direction[0] == 0.0f && direction[1] == 0.0f && direction[2] == 0.0f;
    const OpenMesh::Vec3f shift = cvt(direction);

    bool moveSource = thickness > 0.0f;
    if (!alongNormals) {
        moveSource = false;
        for (std::size_t v = 0; v < count; ++v) {
            if (copyOf(v).is_valid()) {
                const OpenMesh::Vec3f &normal
                    = kernel.normal(OpenMesh::VertexHandle(static_cast<int>(v)));
                moveSource = OpenMesh::dot(shift, normal) > 0.0f;
                break;
            }
        }
    }

    // Each source vertex moves itself or its own copy: large layers on the shared workers.
    forRanges(static_cast<int>(count), [&](int begin, int end) {
        for (int v = begin; v < end; ++v) {
            const OpenMesh::VertexHandle copy = copyOf(std::size_t(v));
            if (!copy.is_valid())
                continue;
            const OpenMesh::VertexHandle source(v);
            const OpenMesh::VertexHandle moved = moveSource ? source : copy;
            const OpenMesh::Vec3f offset = alongNormals ? kernel.normal(source) * thickness : shift;
            const OpenMesh::Vec3f position = kernel.point(moved) + offset;
            if (isFinite(position))
                kernel.set_point(moved, position);
        }
    });
}

// Writing a shelled mesh's properties again (MeshShell::reshell): the source's values for the
// elements the shell kept (the first `kept` of each kind), and for the elements it added the
// value they get when added.
class PropertyRewrite
{
public:
    virtual ~PropertyRewrite() = default;
    // The number of values written.
    virtual std::size_t size() const = 0;
    // Writes the values [begin, end).
    virtual void write(std::size_t begin, std::size_t end) const = 0;
};

template<typename T>
class TypedRewrite : public PropertyRewrite
{
public:
    TypedRewrite(OpenMesh::PropertyT<T> &to, const OpenMesh::PropertyT<T> &from, std::size_t kept,
        const T &added)
        : m_to(to)
        , m_from(from)
        , m_kept(kept)
        , m_added(added)
    { }

    std::size_t size() const override { return m_to.data_vector().size(); }

    void write(std::size_t begin, std::size_t end) const override
    {
        auto &out = m_to.data_vector();
        const auto &in = m_from.data_vector();
        const std::size_t split = std::max(begin, std::min(end, m_kept));
        auto at = [](auto &values, std::size_t i) {
            return values.begin() + static_cast<std::ptrdiff_t>(i);
        };
        std::copy(at(in, begin), at(in, split), at(out, begin));
        std::fill(at(out, split), at(out, end), m_added);
    }

private:
    OpenMesh::PropertyT<T> &m_to;
    const OpenMesh::PropertyT<T> &m_from;
    std::size_t m_kept;
    T m_added;
};

// Runs the rewrites in slices on up to four threads: each slice writes only its own values and
// reads only the source, so the result is the same as one pass.
void writeAll(const std::vector<std::unique_ptr<PropertyRewrite>> &rewrites)
{
    struct Slice
    {
        const PropertyRewrite *rewrite;
        std::size_t begin;
        std::size_t end;
    };
    // Slices on multiples of 64 values, so that no two threads write into one cache line (the
    // bit vector of a bool property included).
    const std::size_t sliceSize = 1 << 16;
    std::vector<Slice> slices;
    std::size_t total = 0;
    for (const std::unique_ptr<PropertyRewrite> &rewrite : rewrites) {
        const std::size_t size = rewrite->size();
        total += size;
        for (std::size_t begin = 0; begin < size; begin += sliceSize)
            slices.push_back({rewrite.get(), begin, std::min(size, begin + sliceSize)});
    }
    // Below four slices' worth of values the threads cost more than they save.
    forRanges(
        int(slices.size()),
        [&slices](int begin, int end) {
            for (int i = begin; i < end; ++i)
                slices[std::size_t(i)].rewrite->write(slices[std::size_t(i)].begin,
                    slices[std::size_t(i)].end);
        },
        total < 4 * sliceSize ? int(slices.size()) + 1 : 0, 4);
}

// The rewrite of one property as type T, null when it is not of that type or the sizes do not fit.
template<typename T>
std::unique_ptr<PropertyRewrite> rewriteAs(OpenMesh::BaseProperty *to,
    const OpenMesh::BaseProperty *from, std::size_t kept, std::size_t total, const T &added = T())
{
    auto *typedTo = dynamic_cast<OpenMesh::PropertyT<T> *>(to);
    const auto *typedFrom = dynamic_cast<const OpenMesh::PropertyT<T> *>(from);
    if (!typedTo || !typedFrom || typedTo->data_vector().size() != total
        || typedFrom->data_vector().size() != kept)
        return nullptr;
    return std::unique_ptr<PropertyRewrite>(new TypedRewrite<T>(*typedTo, *typedFrom, kept, added));
}

// The rewrite of the property `to` of the shelled mesh from the source's property `from` at the
// same place. Null when the two differ in name, or the kind is not known: properties the shell
// gives added elements zero (normals, tangents, corner coordinates; positions are set afterwards)
// and the value types whose added value is their default. An added element of any other property
// holds what the kernel's value-initialisation leaves, which cannot be written again.
std::unique_ptr<PropertyRewrite> rewriteOf(OpenMesh::BaseProperty *to,
    const OpenMesh::BaseProperty *from, std::size_t kept, std::size_t total)
{
    if (!to || !from || to->name() != from->name())
        return nullptr;
    const std::string &name = to->name();
    const bool zeroed = name == "v:points" || name == "v:normals" || name == "h:normals"
        || name == "f:normals" || name == MeshPropertyName::vertexTangents
        || name == MeshPropertyName::uvCoordinates;
    std::unique_ptr<PropertyRewrite> rewrite;
    if (zeroed) {
        if (!(rewrite = rewriteAs(to, from, kept, total, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f))))
            rewrite = rewriteAs(to, from, kept, total, OpenMesh::Vec2f(0.0f, 0.0f));
        return rewrite;
    }
    if ((rewrite = rewriteAs<OpenMesh::Attributes::StatusInfo>(to, from, kept, total))
        || (rewrite = rewriteAs<VertexDynHandle>(to, from, kept, total))
        || (rewrite = rewriteAs<EdgeDynHandle>(to, from, kept, total))
        || (rewrite = rewriteAs<FaceDynHandle>(to, from, kept, total))
        || (rewrite = rewriteAs<FaceTextureData>(to, from, kept, total))
        || (rewrite = rewriteAs<MeshTextureData>(to, from, kept, total))
        || (rewrite = rewriteAs<InitializedBool>(to, from, kept, total))
        || (rewrite = rewriteAs<bool>(to, from, kept, total))
        || (rewrite = rewriteAs<int>(to, from, kept, total))
        || (rewrite = rewriteAs<float>(to, from, kept, total))
        // The kernel's per-element traits data (no members with these traits).
        || (rewrite = rewriteAs<MeshKernel::VertexData>(to, from, kept, total))
        || (rewrite = rewriteAs<MeshKernel::HalfedgeData>(to, from, kept, total))
        || (rewrite = rewriteAs<MeshKernel::EdgeData>(to, from, kept, total))
        || (rewrite = rewriteAs<MeshKernel::FaceData>(to, from, kept, total)))
        return rewrite;
    return nullptr;
}

// Pairs the properties of one kind of element in place order; false when a pair cannot be
// rewritten or the two lists differ in length. Empty places (removed properties) must match.
template<typename Iterator, typename ConstIterator>
bool pairProperties(Iterator to, Iterator toEnd, ConstIterator from, ConstIterator fromEnd,
    std::size_t kept, std::size_t total, std::vector<std::unique_ptr<PropertyRewrite>> &out)
{
    for (; to != toEnd && from != fromEnd; ++to, ++from) {
        if (!*to && !*from)
            continue;
        std::unique_ptr<PropertyRewrite> rewrite = rewriteOf(*to, *from, kept, total);
        if (!rewrite)
            return false;
        out.push_back(std::move(rewrite));
    }
    return to == toEnd && from == fromEnd;
}

} // namespace

class MeshShell::Impl
{
public:
    // Source vertex to its copy, in source vertex index order. The entries are kept in a table
    // indexed by the source vertex, which holds them in the order of an ordered map and finds one
    // without a search; an entry without a valid copy counts as absent (a vertex in no face).
    class CopyMap
    {
    public:
        explicit CopyMap(std::size_t vertexCount)
            : m_copies(vertexCount)
        { }

        // The copy of the vertex, invalid when it has none.
        OpenMesh::VertexHandle find(OpenMesh::VertexHandle source) const
        {
            const std::size_t index = static_cast<std::size_t>(source.idx());
            return index < m_copies.size() ? m_copies[index] : OpenMesh::VertexHandle();
        }
        void insert(OpenMesh::VertexHandle source, OpenMesh::VertexHandle copy)
        {
            m_copies[static_cast<std::size_t>(source.idx())] = copy;
        }
        // The entries in source index order: index i of the table is source vertex i.
        const std::vector<OpenMesh::VertexHandle> &table() const { return m_copies; }

    private:
        std::vector<OpenMesh::VertexHandle> m_copies;
    };

    explicit Impl(SharedPointer<Mesh> target)
        : kernel(target->getMeshData().data())
        , mesh(target)
    { }

    bool hasLiveFace() const;
    // The copy layer and the joining quadrilaterals; with rims given, appends the halfedges of
    // the source that the quadrilaterals took over.
    CopyMap createAnotherSide(std::vector<int> *rims);
    void connectSides(const CopyMap &copies, const std::vector<OpenMesh::HalfedgeHandle> &boundary,
        std::size_t sourceHalfedges, std::vector<int> *rims);
    void translateOneSide(const CopyMap &copies, float thickness, const Vec3 &direction);

    MeshKernel &kernel;
    SharedPointer<Mesh> mesh;

private:
    // Adds the face when its corners are distinct valid vertices: the kernel does not check for
    // a corner given twice, and such a face would corrupt its connectivity.
    OpenMesh::FaceHandle addFace(const OpenMesh::VertexHandle *corners, std::size_t count);
    // Gives the elements that the kernel added past the given counts the values the mesh gives
    // its own new elements: zero normals, zero corner coordinates and zero tangents. The kernel
    // leaves them unset.
    void clearNewElements(std::size_t vertices, std::size_t halfedges, std::size_t faces);
};

bool MeshShell::Impl::hasLiveFace() const
{
    const int count = static_cast<int>(kernel.n_faces());
    for (int f = 0; f < count; ++f) {
        if (!kernel.status(OpenMesh::FaceHandle(f)).deleted())
            return true;
    }
    return false;
}

OpenMesh::FaceHandle MeshShell::Impl::addFace(
    const OpenMesh::VertexHandle *corners, std::size_t count)
{
    if (count < 3)
        return OpenMesh::FaceHandle();
    for (std::size_t i = 0; i < count; ++i) {
        if (!corners[i].is_valid())
            return OpenMesh::FaceHandle();
        for (std::size_t k = i + 1; k < count; ++k) {
            if (corners[i] == corners[k])
                return OpenMesh::FaceHandle();
        }
    }
    return kernel.add_face(corners, count);
}

void MeshShell::Impl::clearNewElements(
    std::size_t vertices, std::size_t halfedges, std::size_t faces)
{
    const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents;
    kernel.get_property_handle(tangents, MeshPropertyName::vertexTangents);
    for (std::size_t v = vertices; v < kernel.n_vertices(); ++v) {
        const OpenMesh::VertexHandle vertex(static_cast<int>(v));
        kernel.set_normal(vertex, zero);
        if (tangents.is_valid())
            kernel.property(tangents, vertex) = zero;
    }

    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    auto clearHalfedge = [&](OpenMesh::HalfedgeHandle halfedge) {
        kernel.set_normal(halfedge, zero);
        if (uvs.is_valid())
            kernel.property(uvs, halfedge) = OpenMesh::Vec2f(0.0f, 0.0f);
    };
    for (std::size_t h = halfedges; h < kernel.n_halfedges(); ++h)
        clearHalfedge(OpenMesh::HalfedgeHandle(static_cast<int>(h)));
    // A joining quadrilateral takes over a boundary halfedge of the source layer, which holds
    // whatever it held while it had no face.
    for (std::size_t f = faces; f < kernel.n_faces(); ++f) {
        const OpenMesh::FaceHandle face(static_cast<int>(f));
        kernel.set_normal(face, zero);
        for (auto it = kernel.fh_ccwiter(face); it.is_valid(); ++it)
            clearHalfedge(*it);
    }
}

MeshShell::Impl::CopyMap MeshShell::Impl::createAnotherSide(std::vector<int> *rims)
{
    const std::size_t vertexCount = kernel.n_vertices();
    const std::size_t halfedgeCount = kernel.n_halfedges();
    const std::size_t faceCount = kernel.n_faces();

    // The boundary as it is before anything is added.
    std::vector<OpenMesh::HalfedgeHandle> boundary;
    boundary.reserve(halfedgeCount);
    for (std::size_t h = 0; h < halfedgeCount; ++h) {
        const OpenMesh::HalfedgeHandle halfedge(static_cast<int>(h));
        if (!kernel.status(kernel.edge_handle(halfedge)).deleted() && kernel.is_boundary(halfedge))
            boundary.push_back(halfedge);
    }

    // Room for everything the shell adds (at most a copy of every element, and a rim quad with
    // two new edges per boundary halfedge), so that the arrays grow once instead of repeatedly.
    kernel.reserve(2 * vertexCount, 2 * kernel.n_edges() + 2 * boundary.size(),
        2 * faceCount + boundary.size());

    // All copy faces are collected before any is added, so the walk never meets faces it made.
    // The corner lists lie one after the other in one array; face i spans corners
    // [copyFaceStarts[i], copyFaceStarts[i + 1]).
    CopyMap copies(vertexCount);
    std::vector<OpenMesh::VertexHandle> copyCorners;
    copyCorners.reserve(halfedgeCount / 2);
    std::vector<std::size_t> copyFaceStarts;
    copyFaceStarts.reserve(faceCount + 1);
    copyFaceStarts.push_back(0);
    for (std::size_t f = 0; f < faceCount; ++f) {
        const OpenMesh::FaceHandle face(static_cast<int>(f));
        if (kernel.status(face).deleted())
            continue;
        const std::size_t start = copyCorners.size();
        for (auto it = kernel.cfv_ccwiter(face); it.is_valid(); ++it) {
            OpenMesh::VertexHandle copy = copies.find(*it);
            if (!copy.is_valid()) {
                // A copy of the position: adding a vertex may move the kernel's point array.
                const OpenMesh::Vec3f position = kernel.point(*it);
                copy = kernel.add_vertex(position);
                copies.insert(*it, copy);
            }
            copyCorners.push_back(copy);
        }
        std::reverse(copyCorners.begin() + static_cast<std::ptrdiff_t>(start), copyCorners.end());
        copyFaceStarts.push_back(copyCorners.size());
    }

    for (std::size_t i = 0; i + 1 < copyFaceStarts.size(); ++i)
        addFace(copyCorners.data() + copyFaceStarts[i], copyFaceStarts[i + 1] - copyFaceStarts[i]);

    connectSides(copies, boundary, halfedgeCount, rims);
    clearNewElements(vertexCount, halfedgeCount, faceCount);
    return copies;
}

void MeshShell::Impl::connectSides(const CopyMap &copies,
    const std::vector<OpenMesh::HalfedgeHandle> &boundary, std::size_t sourceHalfedges,
    std::vector<int> *rims)
{
    // The boundary halfedge has no face: the quadrilateral takes it over and so continues the
    // source layer's winding, and its side between the copies runs against the reversed copy face.
    for (const OpenMesh::HalfedgeHandle &halfedge : boundary) {
        const OpenMesh::VertexHandle from = kernel.from_vertex_handle(halfedge);
        const OpenMesh::VertexHandle to = kernel.to_vertex_handle(halfedge);
        const OpenMesh::VertexHandle quad[4] = {from, to, copies.find(to), copies.find(from)};
        const OpenMesh::FaceHandle face = addFace(quad, 4);
        if (!rims || !face.is_valid())
            continue;
        for (auto it = kernel.fh_ccwiter(face); it.is_valid(); ++it) {
            if (static_cast<std::size_t>(it->idx()) < sourceHalfedges)
                rims->push_back(it->idx());
        }
    }
}

void MeshShell::Impl::translateOneSide(
    const CopyMap &copies, float thickness, const Vec3 &direction)
{
    const std::vector<OpenMesh::VertexHandle> &table = copies.table();
    moveOneLayer(
        kernel, table.size(), [&table](std::size_t v) { return table[v]; }, thickness, direction);
}

MeshShell::MeshShell(SharedPointer<Mesh> mesh)
    : m_impl(new Impl(mesh))
{ }

MeshShell::~MeshShell() = default;

void MeshShell::doShell(float thickness, const Vec3 &direction)
{
    doShell(thickness, direction, nullptr);
}

void MeshShell::doShell(float thickness, const Vec3 &direction, MeshShellLayout *layout)
{
    Impl &d = *m_impl;
    if (layout)
        *layout = MeshShellLayout();
    const bool alongNormals = direction[0] == 0.0f && direction[1] == 0.0f && direction[2] == 0.0f;
    if (!isFinite(cvt(direction)) || (alongNormals && !std::isfinite(thickness))) {
        LogProvider::log().warning()
            << "Shell: the thickness or direction is not finite; the mesh is left unchanged";
        return;
    }
    if (!d.hasLiveFace())
        return;

    const std::size_t vertices = d.kernel.n_vertices();
    const std::size_t halfedges = d.kernel.n_halfedges();
    const std::size_t faces = d.kernel.n_faces();
    std::vector<int> rims;
    const Impl::CopyMap copies = d.createAnotherSide(layout ? &rims : nullptr);
    d.translateOneSide(copies, thickness, direction);
    d.mesh->markEdited();
    if (!layout)
        return;
    layout->valid = true;
    layout->sourceVertices = vertices;
    layout->sourceHalfedges = halfedges;
    layout->sourceFaces = faces;
    layout->vertices = d.kernel.n_vertices();
    layout->halfedges = d.kernel.n_halfedges();
    layout->faces = d.kernel.n_faces();
    layout->copies.resize(vertices);
    const std::vector<OpenMesh::VertexHandle> &table = copies.table();
    for (std::size_t v = 0; v < vertices; ++v)
        layout->copies[v] = table[v].idx();
    layout->rimHalfedges = std::move(rims);
}

bool MeshShell::reshell(Mesh &source, Mesh &shelled, const MeshShellLayout &layout, float thickness,
    const Vec3 &direction)
{
    const bool alongNormals = direction[0] == 0.0f && direction[1] == 0.0f && direction[2] == 0.0f;
    if (!layout.valid || &source == &shelled || !isFinite(cvt(direction))
        || (alongNormals && !std::isfinite(thickness)))
        return false;
    const MeshKernel &from = source.getMeshData().data();
    MeshKernel &to = shelled.getMeshData().data();
    if (from.n_vertices() != layout.sourceVertices || from.n_halfedges() != layout.sourceHalfedges
        || from.n_faces() != layout.sourceFaces || to.n_vertices() != layout.vertices
        || to.n_halfedges() != layout.halfedges || to.n_faces() != layout.faces
        || layout.copies.size() != layout.sourceVertices)
        return false;
    for (const int copy : layout.copies) {
        if (copy >= int(layout.vertices))
            return false;
    }
    for (const int halfedge : layout.rimHalfedges) {
        if (halfedge < 0 || halfedge >= int(layout.sourceHalfedges))
            return false;
    }

    // Everything is checked before anything is written.
    std::vector<std::unique_ptr<PropertyRewrite>> rewrites;
    if (!pairProperties(to.vprops_begin(), to.vprops_end(), from.vprops_begin(), from.vprops_end(),
            layout.sourceVertices, layout.vertices, rewrites)
        || !pairProperties(to.hprops_begin(), to.hprops_end(), from.hprops_begin(),
            from.hprops_end(), layout.sourceHalfedges, layout.halfedges, rewrites)
        || !pairProperties(to.eprops_begin(), to.eprops_end(), from.eprops_begin(),
            from.eprops_end(), layout.sourceHalfedges / 2, layout.halfedges / 2, rewrites)
        || !pairProperties(to.fprops_begin(), to.fprops_end(), from.fprops_begin(),
            from.fprops_end(), layout.sourceFaces, layout.faces, rewrites)
        || !pairProperties(to.mprops_begin(), to.mprops_end(), from.mprops_begin(),
            from.mprops_end(), 1, 1, rewrites))
        return false;
    writeAll(rewrites);

    // What the run wrote beyond the added elements' values: the source halfedges the joining
    // quadrilaterals took over lost their normals and coordinates, and the copies start at their
    // sources' positions. The id generator goes on from the source's.
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    to.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    for (const int index : layout.rimHalfedges) {
        const OpenMesh::HalfedgeHandle halfedge(index);
        to.set_normal(halfedge, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
        if (uvs.is_valid())
            to.property(uvs, halfedge) = OpenMesh::Vec2f(0.0f, 0.0f);
    }
    const std::vector<int> &copies = layout.copies;
    forRanges(static_cast<int>(copies.size()), [&](int begin, int end) {
        for (int v = begin; v < end; ++v) {
            if (copies[std::size_t(v)] >= 0) {
                to.set_point(OpenMesh::VertexHandle(copies[std::size_t(v)]),
                    from.point(OpenMesh::VertexHandle(v)));
            }
        }
    });
    const long long nextId = source.dynid();
    source.setDynid(nextId);
    shelled.setDynid(nextId);

    moveOneLayer(
        to, copies.size(), [&copies](std::size_t v) { return OpenMesh::VertexHandle(copies[v]); },
        thickness, direction);
    shelled.markEdited();
    return true;
}

} // namespace Facetry
