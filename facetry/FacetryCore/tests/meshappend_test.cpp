// The bulk append of one mesh to another, against the same append made element by element through
// the mesh API.

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Facetry;

namespace {

// A 3 x 3 grid of unit quads without its middle quad (a hole), vertex 4 * row + column at
// (column, row, 0), faces added row by row; then a triangle on the right edge over a new vertex,
// and an isolated vertex. Every corner has its own coordinate, faces use materials 0 to 2 and
// textures -1, 0 and 1, some elements carry flags and every vertex a tangent.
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
    for (int v = 0; v < mesh.vertexCount(); ++v)
        mesh.setVertexTangent(v, Vec3(1.0f, float(v), 0.0f));
    StatusInfo selected;
    selected.setSelected(true);
    mesh.setVertexStatus(2, selected);
    mesh.setFaceStatus(4, selected);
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
        Mesh expected;
        buildDestination(expected);
        Mesh actual(expected);
        ASSERT_EQ(source.vertexCount(), 18);
        ASSERT_EQ(source.faceCount(), 9);

        std::vector<VertexDynHandle> expectedVertices;
        std::vector<FaceDynHandle> expectedFaces;
        appendByElements(
            expected, source, c.materialOffset, c.textureOffset, expectedVertices, expectedFaces);
        std::vector<VertexDynHandle> vertices;
        std::vector<FaceDynHandle> faces;
        const unsigned long long generation = actual.editGeneration();
        ASSERT_TRUE(
            actual.appendMesh(source, c.materialOffset, c.textureOffset, &vertices, &faces));

        EXPECT_GT(actual.editGeneration(), generation);
        EXPECT_EQ(vertices, expectedVertices);
        EXPECT_EQ(faces, expectedFaces);
        EXPECT_EQ(actual.materialsNum(), c.materialsNum);
        EXPECT_EQ(actual.texturesNum(), c.texturesNum);
        expectSameMeshes(expected, actual);
        // Both generators issued the same ids: the next one is the same too.
        EXPECT_EQ(actual.dynid(), expected.dynid());
    }
}

// Appends of this size are split over the worker threads, which the small fixtures above never
// reach: the same comparison over a 100 x 100 sheet of quads, with materials, textures, corner
// coordinates, tangents and flags, into a destination that carries a property of its own on every
// kind of element (grown with the kernel's new-element value). The appended corner normals are
// zero until normals are computed.
TEST(MeshAppendTest, LargeAppendGivesTheElementByElementResult)
{
    constexpr int Quads = 100;
    Mesh source;
    for (int row = 0; row <= Quads; ++row) {
        for (int column = 0; column <= Quads; ++column)
            source.addVertex(Vec3(float(column), float(row), 0.0f));
    }
    for (int row = 0; row < Quads; ++row) {
        for (int column = 0; column < Quads; ++column) {
            const int v = (Quads + 1) * row + column;
            ASSERT_TRUE(source
                            .addFace({VertexHandle(v), VertexHandle(v + 1),
                                VertexHandle(v + Quads + 2), VertexHandle(v + Quads + 1)})
                            .isValid());
        }
    }
    source.updateNormals(true, true);
    StatusInfo selected;
    selected.setSelected(true);
    for (int f = 0; f < source.faceCount(); ++f) {
        source.setMaterialId(f, f % 4);
        source.setTextureId(f, f % 3 - 1);
        const FaceT<VertexHandle> face = source.face(f);
        for (int k = 0; k < face.vertexCount(); ++k)
            source.setVertexTexCoord(face.v(k).idx(), f, Vec3(float(f), float(k), 0.0f));
        if (f % 7 == 0)
            source.setFaceStatus(f, selected);
    }
    for (int v = 0; v < source.vertexCount(); ++v) {
        source.setVertexTangent(v, Vec3(float(v), 1.0f, 0.0f));
        if (v % 5 == 0)
            source.setVertexStatus(v, selected);
    }
    ASSERT_GE(source.getMeshData().data().n_halfedges(), 32768u);

    Mesh expected;
    buildDestination(expected);
    MeshKernel &kernel = expected.getMeshData();
    OpenMesh::VPropHandleT<int> vertexMarks;
    OpenMesh::HPropHandleT<int> halfedgeMarks;
    OpenMesh::EPropHandleT<int> edgeMarks;
    OpenMesh::FPropHandleT<int> faceMarks;
    kernel.add_property(vertexMarks);
    kernel.add_property(halfedgeMarks);
    kernel.add_property(edgeMarks);
    kernel.add_property(faceMarks);
    kernel.property(vertexMarks, OpenMesh::VertexHandle(0)) = 5;
    Mesh actual(expected);
    const int halfedgeBase = int(kernel.n_halfedges());

    std::vector<VertexDynHandle> expectedVertices;
    std::vector<FaceDynHandle> expectedFaces;
    appendByElements(expected, source, 2, 1, expectedVertices, expectedFaces);
    std::vector<VertexDynHandle> vertices;
    std::vector<FaceDynHandle> faces;
    ASSERT_TRUE(actual.appendMesh(source, 2, 1, &vertices, &faces));

    EXPECT_EQ(vertices, expectedVertices);
    EXPECT_EQ(faces, expectedFaces);
    expectSameMeshes(expected, actual);
    EXPECT_EQ(actual.dynid(), expected.dynid());

    // The copy has the same properties under the same handles.
    const MeshKernel &result = actual.getMeshData();
    EXPECT_EQ(result.property(vertexMarks).n_elements(), result.n_vertices());
    EXPECT_EQ(result.property(halfedgeMarks).n_elements(), result.n_halfedges());
    EXPECT_EQ(result.property(edgeMarks).n_elements(), result.n_edges());
    EXPECT_EQ(result.property(faceMarks).n_elements(), result.n_faces());
    EXPECT_EQ(result.property(vertexMarks, OpenMesh::VertexHandle(0)), 5);
    for (int h = halfedgeBase; h < int(result.n_halfedges()); ++h) {
        ASSERT_EQ(result.normal(OpenMesh::HalfedgeHandle(h)), OpenMesh::Vec3f(0.0f, 0.0f, 0.0f))
            << "halfedge " << h;
    }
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
