// The bulk append of one mesh to another, against the same append made element by element through
// the mesh API.

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Facetry;

namespace {

// Gives every face of mesh material f % 3 and texture f % 3 - 1, every corner its own coordinate
// and every vertex a tangent, with normals computed and some elements flagged.
void decorate(Mesh &mesh)
{
    mesh.updateNormals(true, true);
    for (int f = 0; f < mesh.faceCount(); ++f) {
        mesh.setMaterialId(f, f % 3);
        mesh.setTextureId(f, f % 3 - 1);
        const FaceT<VertexHandle> face = mesh.face(f);
        for (int k = 0; k < face.vertexCount(); ++k) {
            mesh.setVertexTexCoord(
                face.v(k).idx(), f, Vec3(0.25f * float(f), 0.5f * float(k), 0.0f));
        }
    }
    StatusInfo selected;
    selected.setSelected(true);
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        mesh.setVertexTangent(v, Vec3(1.0f, float(v), 0.0f));
        if (v % 5 == 2)
            mesh.setVertexStatus(v, selected);
    }
    for (int f = 4; f < mesh.faceCount(); f += 7)
        mesh.setFaceStatus(f, selected);
}

// A 3 x 3 grid of unit quads without its middle quad (a hole), vertex 4 * row + column at
// (column, row, 0), faces added row by row; then a triangle on the right edge over a new vertex,
// and an isolated vertex; decorated.
void buildSource(Mesh &mesh)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            mesh.addVertex(Vec3(float(column), float(row), 0.0f));
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1)
                continue;
            const int v = 4 * row + column;
            ASSERT_TRUE(mesh.addFace({VertexHandle(v), VertexHandle(v + 1), VertexHandle(v + 5),
                                         VertexHandle(v + 4)})
                            .isValid());
        }
    }
    const VertexHandle apex = mesh.addVertex(Vec3(4.0f, 0.5f, 0.0f));
    ASSERT_TRUE(mesh.addFace({VertexHandle(3), apex, VertexHandle(7)}).isValid());
    mesh.addVertex(Vec3(9.0f, 9.0f, 9.0f));
    decorate(mesh);
}

// A sheet of quads x quads unit quads, decorated.
void buildSheet(Mesh &mesh, int quads)
{
    for (int row = 0; row <= quads; ++row) {
        for (int column = 0; column <= quads; ++column)
            mesh.addVertex(Vec3(float(column), float(row), 0.0f));
    }
    for (int row = 0; row < quads; ++row) {
        for (int column = 0; column < quads; ++column) {
            const int v = (quads + 1) * row + column;
            ASSERT_TRUE(mesh.addFace({VertexHandle(v), VertexHandle(v + 1),
                                         VertexHandle(v + quads + 2), VertexHandle(v + quads + 1)})
                            .isValid());
        }
    }
    decorate(mesh);
}

// A destination that already holds a triangle with material 1 and texture 0 and carries
// tangents.
void buildDestination(Mesh &mesh)
{
    mesh.addVertex(Vec3(-1.0f, 0.0f, 0.0f));
    mesh.addVertex(Vec3(-2.0f, 0.0f, 0.0f));
    mesh.addVertex(Vec3(-2.0f, 1.0f, 0.0f));
    ASSERT_TRUE(mesh.addFace({VertexHandle(0), VertexHandle(1), VertexHandle(2)}).isValid());
    mesh.setMaterialId(0, 1);
    mesh.setTextureId(0, 0);
    mesh.setVertexTangent(0, Vec3(0.0f, 0.0f, 1.0f));
    mesh.faceDynHandle(FaceHandle(0));
}

// The append element by element: each vertex with its state and a fresh id, then each face over
// the new vertices with its state, shifted ids, corner coordinates and a fresh id.
void appendByElements(Mesh &to, const Mesh &from, int materialOffset, int textureOffset,
    std::vector<VertexDynHandle> &vertexIds, std::vector<FaceDynHandle> &faceIds)
{
    const int base = to.vertexCount();
    for (int v = 0; v < from.vertexCount(); ++v) {
        const VertexHandle vertex = to.addVertex(from.vertex(v));
        to.setVertexState(vertex, from.vertexState(VertexHandle(v)));
        to.resetDynHandle(vertex);
        vertexIds.push_back(to.vertexDynHandle(vertex));
    }
    for (int f = 0; f < from.faceCount(); ++f) {
        const FaceT<VertexHandle> face = from.face(f);
        std::vector<VertexHandle> corners;
        for (int k = 0; k < face.vertexCount(); ++k)
            corners.push_back(VertexHandle(face.v(k).idx() + base));
        const FaceHandle added = to.addFace(corners);
        ASSERT_TRUE(added.isValid());
        to.setFaceState(added, from.faceState(FaceHandle(f)));
        to.resetDynHandle(added);
        to.setMaterialId(added.idx(), from.materialId(f) + materialOffset);
        const int texture = from.textureId(f);
        to.setTextureId(added.idx(), texture >= 0 ? texture + textureOffset : -1);
        for (int k = 0; k < face.vertexCount(); ++k) {
            to.setVertexTexCoord(corners[std::size_t(k)].idx(), added.idx(),
                from.vertexTexCoord(face.v(k).idx(), f));
        }
        faceIds.push_back(to.faceDynHandle(added));
    }
}

// Every value the two ways of appending write, compared slot by slot (copies of floats are exact).
void expectSameMeshes(const Mesh &expected, const Mesh &actual)
{
    const MeshKernel &e = expected.getMeshData();
    const MeshKernel &a = actual.getMeshData();
    ASSERT_EQ(a.n_vertices(), e.n_vertices());
    ASSERT_EQ(a.n_edges(), e.n_edges());
    ASSERT_EQ(a.n_faces(), e.n_faces());
    for (int v = 0; v < int(e.n_vertices()); ++v) {
        const OpenMesh::VertexHandle vertex(v);
        EXPECT_EQ(a.point(vertex), e.point(vertex)) << "vertex " << v;
        EXPECT_EQ(a.normal(vertex), e.normal(vertex)) << "vertex " << v;
        EXPECT_EQ(a.status(vertex).bits(), e.status(vertex).bits()) << "vertex " << v;
        EXPECT_EQ(a.halfedge_handle(vertex), e.halfedge_handle(vertex)) << "vertex " << v;
        EXPECT_EQ(actual.vertexTangent(v), expected.vertexTangent(v)) << "vertex " << v;
        EXPECT_EQ(
            actual.vertexDynHandle(VertexHandle(v)), expected.vertexDynHandle(VertexHandle(v)))
            << "vertex " << v;
    }
    for (int h = 0; h < int(e.n_halfedges()); ++h) {
        const OpenMesh::HalfedgeHandle halfedge(h);
        EXPECT_EQ(a.to_vertex_handle(halfedge), e.to_vertex_handle(halfedge)) << "halfedge " << h;
        EXPECT_EQ(a.face_handle(halfedge), e.face_handle(halfedge)) << "halfedge " << h;
        EXPECT_EQ(a.next_halfedge_handle(halfedge), e.next_halfedge_handle(halfedge))
            << "halfedge " << h;
        EXPECT_EQ(a.prev_halfedge_handle(halfedge), e.prev_halfedge_handle(halfedge))
            << "halfedge " << h;
        // Boundary halfedges have no coordinate of their own.
        if (e.face_handle(halfedge).is_valid()) {
            EXPECT_EQ(actual.halfedgeTexCoord(h), expected.halfedgeTexCoord(h)) << "halfedge " << h;
        }
    }
    for (int edge = 0; edge < int(e.n_edges()); ++edge) {
        EXPECT_EQ(a.status(OpenMesh::EdgeHandle(edge)).bits(),
            e.status(OpenMesh::EdgeHandle(edge)).bits())
            << "edge " << edge;
    }
    for (int f = 0; f < int(e.n_faces()); ++f) {
        const OpenMesh::FaceHandle face(f);
        EXPECT_EQ(a.halfedge_handle(face), e.halfedge_handle(face)) << "face " << f;
        EXPECT_EQ(a.normal(face), e.normal(face)) << "face " << f;
        EXPECT_EQ(a.status(face).bits(), e.status(face).bits()) << "face " << f;
        EXPECT_EQ(actual.materialId(f), expected.materialId(f)) << "face " << f;
        EXPECT_EQ(actual.textureId(f), expected.textureId(f)) << "face " << f;
        EXPECT_EQ(actual.faceDynHandle(FaceHandle(f)), expected.faceDynHandle(FaceHandle(f)))
            << "face " << f;
    }
    EXPECT_EQ(actual.materialsNum(), expected.materialsNum());
    EXPECT_EQ(actual.texturesNum(), expected.texturesNum());
}

// Appends source to a copy of destination both ways and expects the same meshes, the same id
// lists and the same next id; the bulk append's result goes to actual.
void expectBothAppendsAgree(const Mesh &source, const Mesh &destination, int materialOffset,
    int textureOffset, Mesh &actual)
{
    Mesh expected(destination);
    actual = destination;
    std::vector<VertexDynHandle> expectedVertices;
    std::vector<FaceDynHandle> expectedFaces;
    appendByElements(
        expected, source, materialOffset, textureOffset, expectedVertices, expectedFaces);
    std::vector<VertexDynHandle> vertices;
    std::vector<FaceDynHandle> faces;
    const unsigned long long generation = actual.editGeneration();
    ASSERT_TRUE(actual.appendMesh(source, materialOffset, textureOffset, &vertices, &faces));

    EXPECT_GT(actual.editGeneration(), generation);
    EXPECT_EQ(vertices, expectedVertices);
    EXPECT_EQ(faces, expectedFaces);
    expectSameMeshes(expected, actual);
    // Both generators issued the same ids: the next one is the same too.
    EXPECT_EQ(actual.dynid(), expected.dynid());
}

} // namespace

TEST(MeshAppendTest, GivesTheElementByElementResult)
{
    struct Case
    {
        int materialOffset;
        int textureOffset;
        int materialsNum; // the destination's 2 (material 1) or the shifted highest source id + 1
        int texturesNum;
    };
    const Case cases[] = {
        {0, 0, 3, 2}, // source materials 0..2, textures up to 1: its own counts
        {3, 2, 6, 4}, // 2 + 3 + 1 and 1 + 2 + 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            testing::Message() << "offsets " << c.materialOffset << ", " << c.textureOffset);
        Mesh source;
        buildSource(source);
        ASSERT_EQ(source.vertexCount(), 18);
        ASSERT_EQ(source.faceCount(), 9);
        Mesh destination;
        buildDestination(destination);
        Mesh actual;
        ASSERT_NO_FATAL_FAILURE(
            expectBothAppendsAgree(source, destination, c.materialOffset, c.textureOffset, actual));
        EXPECT_EQ(actual.materialsNum(), c.materialsNum);
        EXPECT_EQ(actual.texturesNum(), c.texturesNum);
    }
}

// Appends of this size are split over the worker threads, which the small fixtures above never
// reach (every pass of the append, the vertex and face links included, holds more elements than
// one thread takes): the same comparison over a decorated 182 x 182 sheet, into a destination that
// carries a property of its own on every kind of element, which grows with the kernel's value for
// new entries as the element-by-element append gives it. The appended corner normals are zero
// until normals are computed.
TEST(MeshAppendTest, LargeAppendGivesTheElementByElementResult)
{
    Mesh source;
    ASSERT_NO_FATAL_FAILURE(buildSheet(source, 182));
    ASSERT_GE(source.vertexCount(), 32768);
    ASSERT_GE(source.faceCount(), 32768);

    Mesh destination;
    buildDestination(destination);
    MeshKernel &kernel = destination.getMeshData();
    OpenMesh::VPropHandleT<int> vertexMarks;
    OpenMesh::HPropHandleT<int> halfedgeMarks;
    OpenMesh::EPropHandleT<int> edgeMarks;
    OpenMesh::FPropHandleT<int> faceMarks;
    kernel.add_property(vertexMarks);
    kernel.add_property(halfedgeMarks);
    kernel.add_property(edgeMarks);
    kernel.add_property(faceMarks);
    kernel.property(vertexMarks, OpenMesh::VertexHandle(0)) = 5;
    kernel.property(halfedgeMarks, OpenMesh::HalfedgeHandle(1)) = 6;
    kernel.property(edgeMarks, OpenMesh::EdgeHandle(2)) = 7;
    kernel.property(faceMarks, OpenMesh::FaceHandle(0)) = 8;
    const int halfedgeBase = int(kernel.n_halfedges());

    Mesh actual;
    ASSERT_NO_FATAL_FAILURE(expectBothAppendsAgree(source, destination, 2, 1, actual));

    // The copy has the same properties under the same handles.
    const MeshKernel &result = actual.getMeshData();
    Mesh expected(destination);
    MeshKernel &grown = expected.getMeshData();
    grown.resize(result.n_vertices(), result.n_edges(), result.n_faces());
    const auto expectSameMarks = [](const auto &a, const auto &e, const char *what) {
        ASSERT_EQ(a.n_elements(), e.n_elements()) << what;
        for (std::size_t i = 0; i < e.n_elements(); ++i)
            ASSERT_EQ(a[i], e[i]) << what << " " << i;
    };
    expectSameMarks(result.property(vertexMarks), grown.property(vertexMarks), "vertex");
    expectSameMarks(result.property(halfedgeMarks), grown.property(halfedgeMarks), "halfedge");
    expectSameMarks(result.property(edgeMarks), grown.property(edgeMarks), "edge");
    expectSameMarks(result.property(faceMarks), grown.property(faceMarks), "face");
    for (int h = halfedgeBase; h < int(result.n_halfedges()); ++h) {
        ASSERT_EQ(result.normal(OpenMesh::HalfedgeHandle(h)), OpenMesh::Vec3f(0.0f, 0.0f, 0.0f))
            << "halfedge " << h;
    }

    // A destination this large moves its values to the larger storage in several blocks, and
    // one whose arrays have the room already grows them in place: a second append into the
    // result, and the same append into a copy given the room beforehand, agree with the
    // element-by-element append too.
    Mesh second;
    ASSERT_NO_FATAL_FAILURE(buildSheet(second, 91));
    ASSERT_GE(second.getMeshData().data().n_halfedges(), 32768u);
    Mesh twice;
    ASSERT_NO_FATAL_FAILURE(expectBothAppendsAgree(second, actual, 0, 3, twice));
    Mesh roomy(actual);
    const MeshKernel &full = twice.getMeshData();
    roomy.getMeshData().data().reserve(full.n_vertices(), full.n_edges(), full.n_faces());
    const OpenMesh::Vec3f *before = roomy.getMeshData().data().points();
    ASSERT_TRUE(roomy.appendMesh(second, 0, 3, nullptr, nullptr));
    EXPECT_EQ(roomy.getMeshData().data().points(), before);
    expectSameMeshes(twice, roomy);
}

TEST(MeshAppendTest, EmptySourceAddsNothing)
{
    Mesh destination;
    buildDestination(destination);
    const unsigned long long generation = destination.editGeneration();
    std::vector<VertexDynHandle> vertices;
    std::vector<FaceDynHandle> faces;
    EXPECT_TRUE(destination.appendMesh(Mesh(), 3, 2, &vertices, &faces));
    EXPECT_EQ(destination.vertexCount(), 3);
    EXPECT_EQ(destination.faceCount(), 1);
    EXPECT_EQ(destination.materialsNum(), 2);
    EXPECT_EQ(destination.editGeneration(), generation);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(faces.empty());
}

TEST(MeshAppendTest, RefusesItselfAndSourcesWithDeletedElements)
{
    struct Case
    {
        const char *what;
        std::function<void(Mesh &source)> prepare;
        bool self;
    };
    const Case cases[] = {
        {"the mesh itself", [](Mesh &) {}, true},
        {"a deleted face", [](Mesh &source) { source.deleteFace(FaceHandle(0), false); }, false},
        {"a deleted vertex", [](Mesh &source) { source.deleteVertex(VertexHandle(17), false); },
            false},
        {"a deleted edge", [](Mesh &source) { source.deleteEdge(EdgeHandle(0), false); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Mesh source;
        buildSource(source);
        c.prepare(source);
        Mesh destination;
        buildDestination(destination);
        Mesh &target = c.self ? source : destination;
        const int vertexCount = target.vertexCount();
        const int edgeCount = target.edgeCount();
        const int faceCount = target.faceCount();
        const int materialsNum = target.materialsNum();
        std::vector<VertexDynHandle> vertices;
        std::vector<FaceDynHandle> faces;
        EXPECT_FALSE(target.appendMesh(source, 1, 1, &vertices, &faces));
        EXPECT_EQ(target.vertexCount(), vertexCount);
        EXPECT_EQ(target.edgeCount(), edgeCount);
        EXPECT_EQ(target.faceCount(), faceCount);
        EXPECT_EQ(target.materialsNum(), materialsNum);
        EXPECT_TRUE(vertices.empty());
        EXPECT_TRUE(faces.empty());
    }
}

// The tangents of the appended vertices: the source's where both meshes carry tangents, zero where
// only the destination does, and the destination's own tangents kept either way; the ids continue
// the destination's generator, vertices first, across a second append.
TEST(MeshAppendTest, TangentsAndIdsOfTheAppendedVertices)
{
    struct Case
    {
        const char *what;
        bool sourceTangents;
    };
    const Case cases[] = {{"source with tangents", true}, {"source without tangents", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Mesh source;
        source.addVertex(Vec3(0.0f, 0.0f, 0.0f));
        source.addVertex(Vec3(1.0f, 0.0f, 0.0f));
        source.addVertex(Vec3(0.0f, 1.0f, 0.0f));
        ASSERT_TRUE(source.addFace({VertexHandle(0), VertexHandle(1), VertexHandle(2)}).isValid());
        if (c.sourceTangents) {
            for (int v = 0; v < 3; ++v)
                source.setVertexTangent(v, Vec3(0.5f, float(v), 2.0f));
        }
        Mesh destination;
        buildDestination(destination);
        // dynid issues the id it answers: the appends start at the one after it.
        const long long next = destination.dynid() + 1;

        std::vector<VertexDynHandle> vertices;
        std::vector<FaceDynHandle> faces;
        for (int round = 0; round < 2; ++round)
            ASSERT_TRUE(destination.appendMesh(source, 0, 0, &vertices, &faces));

        ASSERT_EQ(destination.vertexCount(), 9);
        EXPECT_EQ(destination.vertexTangent(0), Vec3(0.0f, 0.0f, 1.0f));
        for (int v = 3; v < 9; ++v) {
            const Vec3 expected
                = c.sourceTangents ? Vec3(0.5f, float((v - 3) % 3), 2.0f) : Vec3(0.0f, 0.0f, 0.0f);
            EXPECT_EQ(destination.vertexTangent(v), expected) << "vertex " << v;
        }
        // Per round three vertex ids, then one face id.
        ASSERT_EQ(vertices.size(), 6u);
        ASSERT_EQ(faces.size(), 2u);
        for (int round = 0; round < 2; ++round) {
            for (int v = 0; v < 3; ++v)
                EXPECT_EQ(
                    vertices[std::size_t(3 * round + v)], VertexDynHandle(next + 4 * round + v));
            EXPECT_EQ(faces[std::size_t(round)], FaceDynHandle(next + 4 * round + 3));
        }
        EXPECT_EQ(destination.dynid(), next + 8);
    }
}
