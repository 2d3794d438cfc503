/*
 * Builds small meshes with known ids and compares meshes in two ways. describe turns a mesh into
 * records keyed by persistent ids, and difference lists where two such descriptions disagree, so a
 * mesh whose elements were renumbered still compares equal. kernelDifference is stricter: it walks
 * two kernels index by index and also looks at links, property slots and the id generator. Both
 * comparisons return text that is empty when nothing differs, which lets a test print the reason
 * for a failure. The descriptions rest on ids having been issued beforehand, which the mesh
 * builders do through giveIds.
 */
#include "commandtestsupport.h"

#include "FacetryMeshImpl.h"

#include <OpenMesh/Core/Utils/Property.hh>

#include <algorithm>
#include <cstring>
#include <sstream>

using namespace Facetry;

namespace CommandTest {

// Asking for an element's dynamic handle is what issues its id, so the returned handles can be
// dropped. The order of the loops fixes the numbers: for the grid, vertices get 0 to 9, faces 10
// to 13 and edges 14 to 25. Tests use such numbers literally, so changing the order breaks them.
void giveIds(Mesh &mesh, bool edges)
{
    for (int v = 0; v < mesh.vertexCount(); ++v)
        mesh.vertexDynHandle(VertexHandle(v));
    for (int f = 0; f < mesh.faceCount(); ++f)
        mesh.faceDynHandle(FaceHandle(f));
    // With edges false the loop ends at once and the edges stay without ids until something asks
    // for one.
    for (int e = 0; edges && e < mesh.edgeCount(); ++e)
        mesh.edgeDynHandle(EdgeHandle(e));
}

SharedPointer<Mesh> cubeWithIds()
{
    SharedPointer<Mesh> mesh(new Mesh);
    // The bits of i are the coordinates: bit 0 is x, bit 1 is y and bit 2 is z. Vertex 5, binary
    // 101, lies at (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        mesh->addVertex(Vec3(float(i & 1), float((i >> 1) & 1), float(i >> 2)));
    // Each quad runs counter-clockwise seen from outside, so the normals point outwards: 0, 2, 3,
    // 1 gives (0, 0, -1). Neighbouring quads thereby run along their shared edge in opposite
    // directions, which a halfedge mesh needs to join them.
    const int quads[6][4]
        = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto &q : quads)
        mesh->addFace(
            {VertexHandle(q[0]), VertexHandle(q[1]), VertexHandle(q[2]), VertexHandle(q[3])});
    mesh->updateNormals(true, true);
    giveIds(*mesh, false);
    return mesh;
}

// Builds a flat grid of 3 by 3 vertices with four quads, in which nearly every element carries
// values of its own, so that data restored to the wrong element shows up in a comparison.
SharedPointer<Mesh> makeGrid()
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            mesh->addVertex(Vec3(float(column), float(row), 0.0f));
    }
    // Vertex 9 belongs to no face, so the tests also cover an isolated vertex.
    mesh->addVertex(Vec3(5.0f, 5.0f, 5.0f));

    for (int f = 0; f < 4; ++f) {
        // Index of the quad's lower left vertex, with three vertices to a row. For f = 3 it is 3 *
        // 1 + 1 = 4, which gives the corners 4, 5, 8, 7.
        const int v = 3 * (f / 2) + f % 2;
        const FaceHandle face = mesh->addFace(
            {VertexHandle(v), VertexHandle(v + 1), VertexHandle(v + 4), VertexHandle(v + 3)});
        mesh->setMaterialId(face.idx(), f);
        // Face 0 gets texture -1 and the others 0 to 2, so texture and material differ on every
        // face.
        mesh->setTextureId(face.idx(), f - 1);
        for (int corner : {v, v + 1, v + 4, v + 3}) {
            const Vec3 p = mesh->vertex(corner);
            // The shift by f gives a shared vertex other coordinates in each face. Vertex 4 at (1,
            // 1) has (0.25, 0.25) in face 0 and (0.34, 0.40) in face 3, so mixing up the faces of
            // a corner is noticed.
            mesh->setVertexTexCoord(
                corner, face.idx(), Vec3(p.x() / 4 + 0.03f * f, p.y() / 4 + 0.05f * f, 0.0f));
        }
        // These normals are deliberately not the geometric ones, for faces here and for vertices
        // below. A command that recalculates normals and does not put the old ones back therefore
        // leaves a visible difference.
        mesh->setFaceNormal(face, Vec3(f / 100.0f, 0.0f, 1.0f));
    }
    for (int v = 0; v < mesh->vertexCount(); ++v)
        mesh->setVertexNormal(VertexHandle(v), Vec3(0.0f, v / 100.0f, 1.0f));

    giveIds(*mesh, true);
    return mesh;
}

// Takes current vertex indexes, not ids, and accepts the ends in either order. Deleted edges stay
// in the kernel until it is compacted, so they are skipped. Without a match the result is a
// default handle.
EdgeHandle edgeBetween(const Mesh &mesh, int a, int b)
{
    for (int e = 0; e < mesh.edgeCount(); ++e) {
        const Edge edge = mesh.edge(e);
        if (mesh.edgeStatus(e).deleted())
            continue;
        if ((edge.v1().idx() == a && edge.v2().idx() == b)
            || (edge.v1().idx() == b && edge.v2().idx() == a))
            return EdgeHandle(e);
    }
    return EdgeHandle();
}

// Finds the edge by the positions of its ends, for tests that know neither index nor id. If
// several vertices share a position, the one with the highest index counts. Equal a and b never
// set the second end, so the result is a default handle.
EdgeHandle edgeAt(const Mesh &mesh, const Vec3 &a, const Vec3 &b)
{
    int from = -1;
    int to = -1;
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        if (mesh.vertex(v) == a)
            from = v;
        else if (mesh.vertex(v) == b)
            to = v;
    }
    return from < 0 || to < 0 ? EdgeHandle() : edgeBetween(mesh, from, to);
}

namespace {

// Reads the id straight from the kernel's property and so issues none, unlike the dynamic handle
// calls in giveIds. An element without an id gives -1. The property must already exist under that
// name, because its handle is used right after the lookup.
template<typename PropertyHandle, typename KernelHandle>
std::int64_t readId(const Mesh &mesh, const char *name, KernelHandle element)
{
    const MeshKernel &kernel = mesh.getMeshData();
    PropertyHandle ids;
    kernel.get_property_handle(ids, name);
    return kernel.property(ids, element).idx();
}

} // namespace

std::int64_t storedId(const Mesh &mesh, const VertexHandle &vertex)
{
    return readId<OpenMesh::VPropHandleT<VertexDynHandle>>(
        mesh, MeshPropertyName::vertexIds, cvt(vertex));
}

std::int64_t storedId(const Mesh &mesh, const FaceHandle &face)
{
    return readId<OpenMesh::FPropHandleT<FaceDynHandle>>(
        mesh, MeshPropertyName::faceIds, cvt(face));
}

std::int64_t storedId(const Mesh &mesh, const EdgeHandle &edge)
{
    return readId<OpenMesh::EPropHandleT<EdgeDynHandle>>(
        mesh, MeshPropertyName::edgeIds, cvt(edge));
}

// Records everything that is not deleted under ids instead of indexes. The mesh stays unchanged,
// since the ids are only read, and so the description can be taken between any two commands.
MeshDescription describe(const Mesh &mesh)
{
    const MeshKernel &kernel = mesh.getMeshData();
    MeshDescription d;
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        const VertexHandle vertex(v);
        if (kernel.status(cvt(vertex)).deleted())
            continue;
        // Counted apart from the map, because two vertices with the same id, such as two without
        // any, would share one record. The count still tells them apart, and the face count below
        // does the same.
        ++d.liveVertices;
        VertexRecord &r = d.vertices[storedId(mesh, vertex)];
        r.position = mesh.vertex(vertex);
        r.normal = mesh.vertexNormal(vertex);
        r.status = kernel.status(cvt(vertex)).bits();
    }
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceHandle face(f);
        if (kernel.status(cvt(face)).deleted())
            continue;
        ++d.liveFaces;
        FaceRecord &r = d.faces[storedId(mesh, face)];
        const FaceT<VertexHandle> corners = mesh.face(face);
        std::vector<std::int64_t> ids;
        std::vector<Vec3> uvs;
        for (int c = 0; c < corners.vertexCount(); ++c) {
            ids.push_back(storedId(mesh, corners.v(c)));
            uvs.push_back(mesh.vertexTexCoord(corners.v(c).idx(), f));
        }
        // A face may come back with another starting corner, so the list is turned until the
        // smallest id leads: 7, 6, 3, 4 becomes 3, 4, 7, 6. The texture coordinates turn by the
        // same amount to stay with their corners. The cyclic order is kept, so a flipped face
        // still differs.
        const auto first = std::min_element(ids.begin(), ids.end()) - ids.begin();
        std::rotate(ids.begin(), ids.begin() + first, ids.end());
        std::rotate(uvs.begin(), uvs.begin() + first, uvs.end());
        r.corners = ids;
        r.uvs = uvs;
        r.normal = mesh.faceNormal(face);
        r.status = kernel.status(cvt(face)).bits();
        r.material = mesh.materialId(f);
        r.texture = mesh.textureId(f);
    }
    // Sharpness is read only if the mesh has that parameter. A mesh without it is recorded like
    // one where no edge is sharp.
    const bool creases = mesh.hasEdgeSharpnessParameter();
    for (int e = 0; e < mesh.edgeCount(); ++e) {
        const EdgeHandle edge(e);
        if (kernel.status(cvt(edge)).deleted())
            continue;
        const Edge ends = mesh.edge(edge);
        std::int64_t a = storedId(mesh, ends.v1());
        std::int64_t b = storedId(mesh, ends.v2());
        // The smaller end comes first, so the key does not depend on the direction in which the
        // edge is stored. The ends serve as key because an edge may have no id yet.
        if (b < a)
            std::swap(a, b);
        EdgeRecord &r = d.edges[{a, b}];
        r.id = storedId(mesh, edge);
        r.status = kernel.status(cvt(edge)).bits();
        r.sharp = creases && mesh.edgeSharpness(edge);
    }
    d.materialsNum = mesh.materialsNum();
    d.texturesNum = mesh.texturesNum();
    return d;
}

namespace {

std::ostream &operator<<(std::ostream &out, const Vec3 &v)
{
    return out << "(" << v.x() << ", " << v.y() << ", " << v.z() << ")";
}

// The Vec3 operator must stay above this template: being in an unnamed namespace, it is found by
// ordinary lookup where the template is defined.
template<typename T>
std::ostream &operator<<(std::ostream &out, const std::vector<T> &values)
{
    out << "[";
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? " " : "") << values[i];
    return out << "]";
}

} // namespace

// Writes one line for each deviation, so a single failure shows everything that went wrong. The
// order of the arguments matters, because an edge id is allowed to appear in actual but not to
// change or vanish.
std::string difference(const MeshDescription &expected, const MeshDescription &actual)
{
    std::ostringstream out;
    if (expected.liveVertices != actual.liveVertices)
        out << "live vertices " << expected.liveVertices << " vs " << actual.liveVertices << "\n";
    if (expected.liveFaces != actual.liveFaces)
        out << "live faces " << expected.liveFaces << " vs " << actual.liveFaces << "\n";
    if (expected.materialsNum != actual.materialsNum)
        out << "materialsNum " << expected.materialsNum << " vs " << actual.materialsNum << "\n";
    if (expected.texturesNum != actual.texturesNum)
        out << "texturesNum " << expected.texturesNum << " vs " << actual.texturesNum << "\n";

    // This pass finds missing and changed vertices, the next one those that only actual has. Faces
    // and edges follow the same pattern.
    for (const auto &entry : expected.vertices) {
        const auto found = actual.vertices.find(entry.first);
        if (found == actual.vertices.end()) {
            out << "vertex " << entry.first << " missing\n";
            continue;
        }
        const VertexRecord &e = entry.second;
        const VertexRecord &a = found->second;
        if (!(e.position == a.position))
            out << "vertex " << entry.first << " position " << e.position << " vs " << a.position
                << "\n";
        if (!(e.normal == a.normal))
            out << "vertex " << entry.first << " normal " << e.normal << " vs " << a.normal << "\n";
        if (e.status != a.status)
            out << "vertex " << entry.first << " status " << e.status << " vs " << a.status << "\n";
    }
    for (const auto &entry : actual.vertices) {
        if (!expected.vertices.count(entry.first))
            out << "vertex " << entry.first << " unexpected\n";
    }

    for (const auto &entry : expected.faces) {
        const auto found = actual.faces.find(entry.first);
        if (found == actual.faces.end()) {
            out << "face " << entry.first << " missing\n";
            continue;
        }
        const FaceRecord &e = entry.second;
        const FaceRecord &a = found->second;
        if (e.corners != a.corners)
            out << "face " << entry.first << " corners " << e.corners << " vs " << a.corners
                << "\n";
        if (!(e.uvs == a.uvs))
            out << "face " << entry.first << " uvs " << e.uvs << " vs " << a.uvs << "\n";
        if (!(e.normal == a.normal))
            out << "face " << entry.first << " normal " << e.normal << " vs " << a.normal << "\n";
        if (e.status != a.status)
            out << "face " << entry.first << " status " << e.status << " vs " << a.status << "\n";
        if (e.material != a.material)
            out << "face " << entry.first << " material " << e.material << " vs " << a.material
                << "\n";
        if (e.texture != a.texture)
            out << "face " << entry.first << " texture " << e.texture << " vs " << a.texture
                << "\n";
    }
    for (const auto &entry : actual.faces) {
        if (!expected.faces.count(entry.first))
            out << "face " << entry.first << " unexpected\n";
    }

    for (const auto &entry : expected.edges) {
        const auto found = actual.edges.find(entry.first);
        const std::string name = "edge " + std::to_string(entry.first.first) + "-"
            + std::to_string(entry.first.second);
        if (found == actual.edges.end()) {
            out << name << " missing\n";
            continue;
        }
        const EdgeRecord &e = entry.second;
        const EdgeRecord &a = found->second;
        // Ids are issued on demand: an edge that had none may have been given one since.
        if (e.id != a.id && e.id != -1)
            out << name << " id " << e.id << " vs " << a.id << "\n";
        if (e.status != a.status)
            out << name << " status " << e.status << " vs " << a.status << "\n";
        if (e.sharp != a.sharp)
            out << name << " sharp " << e.sharp << " vs " << a.sharp << "\n";
    }
    for (const auto &entry : actual.edges) {
        if (!expected.edges.count(entry.first))
            out << "edge " << entry.first.first << "-" << entry.first.second << " unexpected\n";
    }
    return out.str();
}

namespace {

// Bitwise, so that zero signs and no-numbers count too.
template<typename T>
bool sameBits(const T &a, const T &b)
{
    // Only the object's own storage is compared, not what a pointer inside it might lead to.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Does nothing unless both properties hold values of type T, so a row of calls with different
// types works as a switch on the type. known is set on a match and otherwise left alone, which
// lets the caller notice a type that no call handled.
template<typename T>
void compareAs(const OpenMesh::BaseProperty *a, const OpenMesh::BaseProperty *b, bool &known,
    std::ostringstream &out)
{
    const auto *typedA = dynamic_cast<const OpenMesh::PropertyT<T> *>(a);
    const auto *typedB = dynamic_cast<const OpenMesh::PropertyT<T> *>(b);
    if (!typedA || !typedB)
        return;
    known = true;
    const auto &va = typedA->data_vector();
    const auto &vb = typedB->data_vector();
    // The loop below indexes both vectors by the size of the first, so unequal sizes must end the
    // comparison here.
    if (va.size() != vb.size()) {
        out << a->name() << ": " << va.size() << " against " << vb.size() << " values\n";
        return;
    }
    for (std::size_t i = 0; i < va.size(); ++i) {
        const T x = va[i];
        const T y = vb[i];
        if (!sameBits(x, y)) {
            // One line per property is enough, so the first differing value ends the search.
            out << a->name() << ": value " << i << " differs\n";
            return;
        }
    }
}

// Walks both property lists slot by slot, so the same properties in another order count as a
// difference.
template<typename Iterator>
void compareProperties(
    Iterator a, Iterator aEnd, Iterator b, Iterator bEnd, std::ostringstream &out)
{
    for (; a != aEnd && b != bEnd; ++a, ++b) {
        // Removing a property leaves an empty slot in the kernel's list. A slot must be empty on
        // both sides or on neither, and it has to be skipped before the names are read.
        if (!*a || !*b) {
            if (*a || *b)
                out << "a property only one kernel has\n";
            continue;
        }
        if ((*a)->name() != (*b)->name()) {
            out << (*a)->name() << " against " << (*b)->name() << "\n";
            continue;
        }
        bool known = false;
        compareAs<OpenMesh::Vec3f>(*a, *b, known, out);
        compareAs<OpenMesh::Vec2f>(*a, *b, known, out);
        compareAs<OpenMesh::Attributes::StatusInfo>(*a, *b, known, out);
        compareAs<VertexDynHandle>(*a, *b, known, out);
        compareAs<EdgeDynHandle>(*a, *b, known, out);
        compareAs<FaceDynHandle>(*a, *b, known, out);
        compareAs<FaceTextureData>(*a, *b, known, out);
        compareAs<MeshTextureData>(*a, *b, known, out);
        compareAs<InitializedBool>(*a, *b, known, out);
        compareAs<float>(*a, *b, known, out);
        compareAs<int>(*a, *b, known, out);
        compareAs<double>(*a, *b, known, out);
        // A type missing from the calls above is reported rather than passed over, so a new kind
        // of property needs its own compareAs call. The kernel's four own data types are exempt:
        // they are neither compared nor reported.
        if (!known && !dynamic_cast<const OpenMesh::PropertyT<MeshKernel::VertexData> *>(*a)
            && !dynamic_cast<const OpenMesh::PropertyT<MeshKernel::HalfedgeData> *>(*a)
            && !dynamic_cast<const OpenMesh::PropertyT<MeshKernel::EdgeData> *>(*a)
            && !dynamic_cast<const OpenMesh::PropertyT<MeshKernel::FaceData> *>(*a))
            out << (*a)->name() << ": a kind the test cannot compare\n";
    }
    if (a != aEnd || b != bEnd)
        out << "different numbers of properties\n";
}

// The next id the generator hands out, which stays the next one.
long long nextId(Mesh &mesh)
{
    const long long next = mesh.dynid();
    // Asking for the id has used it up. Putting it back keeps a comparison from shifting the ids
    // issued later, and is why the meshes are not const.
    mesh.setDynid(next);
    return next;
}

} // namespace

// Empty when both kernels hold the same: counts, links, every property value and the generator.
std::string kernelDifference(Mesh &a, Mesh &b)
{
    std::ostringstream out;
    const MeshKernel &ka = a.getMeshData().data();
    const MeshKernel &kb = b.getMeshData().data();
    // Elements marked as deleted but not yet collected count here too. Unequal counts end the
    // comparison, because the loops below use the indexes of the first kernel on both.
    if (ka.n_vertices() != kb.n_vertices() || ka.n_edges() != kb.n_edges()
        || ka.n_faces() != kb.n_faces()) {
        out << "counts " << ka.n_vertices() << "/" << ka.n_edges() << "/" << ka.n_faces()
            << " against " << kb.n_vertices() << "/" << kb.n_edges() << "/" << kb.n_faces();
        return out.str();
    }
    for (std::size_t v = 0; v < ka.n_vertices(); ++v) {
        const OpenMesh::VertexHandle vertex(static_cast<int>(v));
        if (ka.halfedge_handle(vertex) != kb.halfedge_handle(vertex))
            out << "outgoing halfedge of vertex " << v << "\n";
    }
    // Opposite halfedges need no check, as OpenMesh stores them in pairs and derives one from the
    // other's index. Equal edge counts also mean equal halfedge counts.
    for (std::size_t h = 0; h < ka.n_halfedges(); ++h) {
        const OpenMesh::HalfedgeHandle halfedge(static_cast<int>(h));
        if (ka.next_halfedge_handle(halfedge) != kb.next_halfedge_handle(halfedge)
            || ka.prev_halfedge_handle(halfedge) != kb.prev_halfedge_handle(halfedge)
            || ka.to_vertex_handle(halfedge) != kb.to_vertex_handle(halfedge)
            || ka.face_handle(halfedge) != kb.face_handle(halfedge))
            out << "links of halfedge " << h << "\n";
    }
    for (std::size_t f = 0; f < ka.n_faces(); ++f) {
        const OpenMesh::FaceHandle face(static_cast<int>(f));
        if (ka.halfedge_handle(face) != kb.halfedge_handle(face))
            out << "halfedge of face " << f << "\n";
    }
    compareProperties(ka.vprops_begin(), ka.vprops_end(), kb.vprops_begin(), kb.vprops_end(), out);
    compareProperties(ka.hprops_begin(), ka.hprops_end(), kb.hprops_begin(), kb.hprops_end(), out);
    compareProperties(ka.eprops_begin(), ka.eprops_end(), kb.eprops_begin(), kb.eprops_end(), out);
    compareProperties(ka.fprops_begin(), ka.fprops_end(), kb.fprops_begin(), kb.fprops_end(), out);
    compareProperties(ka.mprops_begin(), ka.mprops_end(), kb.mprops_begin(), kb.mprops_end(), out);
    // Two meshes that look the same can still part ways with the next element that gets an id, so
    // the generators must agree as well.
    if (nextId(a) != nextId(b))
        out << "id generator\n";
    return out.str();
}

} // namespace CommandTest
