// The script mesh on a free-standing mesh: building faces (with the winding retry and the refused
// corners), reading and deleting elements, garbage collection, rotating and moving, material and
// texture ids, corner texture coordinates, and the neutral answers for indices and handles that
// name no element of the mesh, which must never reach the kernel (it asserts on them).

#include "ngmesh.h"

#include "nghandles.h"
#include "ngmeshtestsupport.h"
#include "ngvector3.h"

#include "FacetryMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace VEDoriro;
using MeshTest::cornersOf;
using MeshTest::Held;
using MeshTest::sameCycle;
using MeshTest::snapshot;

namespace {

const unsigned int invalidIndex = 4294967295u;

// One more reference on a handle, for an operation that takes a handle argument over.
template<class T>
T *pass(T *object)
{
    object->addRef();
    return object;
}

// The indices that a list of vertex handles holds.
std::vector<int> indicesOf(NGVertexHandleList *list)
{
    std::vector<int> indices;
    for (int i = 0; i < list->count(); ++i) {
        Held<NGVertexHandle> handle(list->at(i));
        indices.push_back(int(handle->index()));
    }
    return indices;
}

std::vector<int> takeIndices(NGVertexHandleList *list)
{
    Held<NGVertexHandleList> held(list);
    return indicesOf(list);
}

// A vertex at (x, y, z), its handle for the case to hold.
NGVertexHandle *addAt(NGMesh &mesh, float x, float y, float z)
{
    NGVector3 position(x, y, z);
    return mesh.addVertex(&position);
}

void expectPosition(NGVector3 *vector, float x, float y, float z, const char *what)
{
    Held<NGVector3> held(vector);
    ASSERT_NE(vector, nullptr) << what;
    EXPECT_NEAR(vector->x(), x, 1e-5f) << what;
    EXPECT_NEAR(vector->y(), y, 1e-5f) << what;
    EXPECT_NEAR(vector->z(), z, 1e-5f) << what;
}

// The unit square a (0, 0, 0), b (1, 0, 0), c (1, 1, 0), d (0, 1, 0) as one quad a b c d.
class QuadMesh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = addAt(mesh, 0, 0, 0);
        b = addAt(mesh, 1, 0, 0);
        c = addAt(mesh, 1, 1, 0);
        d = addAt(mesh, 0, 1, 0);
        Held<NGFaceHandle> quad(mesh.addFace(a, b, c, d));
        ASSERT_EQ(quad->index(), 0u);
    }
    void TearDown() override
    {
        for (NGVertexHandle *corner : {a, b, c, d})
            corner->release();
    }

    NGMesh mesh;
    NGVertexHandle *a = nullptr;
    NGVertexHandle *b = nullptr;
    NGVertexHandle *c = nullptr;
    NGVertexHandle *d = nullptr;
};

} // namespace

TEST_F(QuadMesh, FourVerticesMakeOneQuadWithItsCornersInBoundaryOrder)
{
    EXPECT_EQ(mesh.faceCount(), 1u);
    EXPECT_EQ(mesh.edgeCount(), 4u);
    EXPECT_EQ(mesh.vertexCount(), 4u);
    EXPECT_TRUE(sameCycle(takeIndices(mesh.face(0)), {0, 1, 2, 3}));
    Held<NGFaceHandle> first(NGFaceHandle_Factory(0));
    EXPECT_TRUE(sameCycle(takeIndices(mesh.faceFromHandle(first.get())), {0, 1, 2, 3}));

    // Every edge joins two neighbouring corners of the square.
    std::vector<std::vector<int>> sides;
    for (int e = 0; e < 4; ++e) {
        std::vector<int> ends = takeIndices(mesh.edge(e));
        ASSERT_EQ(ends.size(), 2u);
        std::sort(ends.begin(), ends.end());
        sides.push_back(ends);
    }
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (std::vector<std::vector<int>> {{0, 1}, {0, 3}, {1, 2}, {2, 3}}));

    expectPosition(mesh.vertex(2), 1, 1, 0, "vertex(2)");
    expectPosition(mesh.vertexFromHandle(pass(d)), 0, 1, 0, "vertex(d)");
    EXPECT_EQ(mesh.vertex(-1), nullptr);
    EXPECT_EQ(mesh.vertex(4), nullptr);

    // Normals are stored values: zero until computed.
    expectPosition(mesh.faceNormal(0), 0, 0, 0, "face normal before update");
    mesh.update();
    expectPosition(mesh.faceNormal(0), 0, 0, 1, "face normal");
    expectPosition(mesh.vertexNormal(1), 0, 0, 1, "vertex normal");
}

TEST_F(QuadMesh, AQuadAlongASharedEdgeInTheSameDirectionIsAddedReversed)
{
    // b -> c is the first quad's; b c e f runs along it the same way, f e c b the other way.
    Held<NGVertexHandle> e(addAt(mesh, 2, 1, 0));
    Held<NGVertexHandle> f(addAt(mesh, 2, 0, 0));
    Held<NGFaceHandle> second(mesh.addFace(b, c, e.get(), f.get()));
    EXPECT_EQ(second->index(), 1u);
    EXPECT_EQ(mesh.faceCount(), 2u);
    EXPECT_EQ(mesh.edgeCount(), 7u);
    EXPECT_TRUE(sameCycle(cornersOf(*mesh.mesh(), 1), {5, 4, 2, 1}));

    // The same through a list: c d g h runs along c -> d as the first quad does.
    Held<NGVertexHandle> g(addAt(mesh, 0, 2, 0));
    Held<NGVertexHandle> h(addAt(mesh, 1, 2, 0));
    Held<NGVertexHandleList> corners(NGVertexHandleList_Factory());
    for (NGVertexHandle *corner : {c, d, g.get(), h.get()})
        corners->append(pass(corner));
    Held<NGFaceHandle> third(mesh.addFace(corners.get()));
    EXPECT_EQ(third->index(), 2u);
    EXPECT_TRUE(sameCycle(cornersOf(*mesh.mesh(), 2), {7, 6, 3, 2}));
}

TEST_F(QuadMesh, RefusedFacesGiveAnInvalidHandleAndLeaveTheMeshAlone)
{
    // e is free; x is deleted (never part of a face); a 2 x 2 box mesh offers handles of
    // elements this mesh does not have.
    Held<NGVertexHandle> e(addAt(mesh, 2, 0, 0));
    Held<NGVertexHandle> x(addAt(mesh, 5, 5, 5));
    mesh.deleteVertex(pass(x.get()), false);
    ASSERT_TRUE(mesh.mesh()->vertexStatus(5).deleted());
    NGMesh larger;
    larger.setMesh(MeshTest::makeQuadBox(Facetry::Vec3(0, 0, 0), Facetry::Vec3(2, 2, 2)));
    Held<NGVertexHandleList> largerFace(larger.face(5));
    Held<NGVertexHandle> foreign(largerFace->at(2));
    ASSERT_GE(int(foreign->index()), 6);
    Held<NGVertexHandle> outside(NGVertexHandle_Factory(6));
    Held<NGVertexHandle> invalid(NGVertexHandle_Factory(-1));
    Held<NGVertexHandleList> twoCorners(NGVertexHandleList_Factory());
    twoCorners->append(pass(b));
    twoCorners->append(pass(e.get()));
    Held<NGVertexHandleList> withForeign(NGVertexHandleList_Factory());
    for (NGVertexHandle *corner : {b, e.get(), foreign.get()})
        withForeign->append(pass(corner));
    Held<NGVertexHandleList> empty(NGVertexHandleList_Factory());

    struct Case
    {
        const char *what;
        std::function<NGFaceHandle *()> add;
    };
    const Case cases[] = {
        {"fewer than three corners", [&] { return mesh.addFace(twoCorners.get()); }},
        {"no corners", [&] { return mesh.addFace(empty.get()); }},
        {"a null list", [&] { return mesh.addFace(static_cast<NGVertexHandleList *>(nullptr)); }},
        {"a corner given twice", [&] { return mesh.addFace(b, e.get(), b); }},
        {"a corner given twice, quad", [&] { return mesh.addFace(c, b, e.get(), b); }},
        {"a deleted corner", [&] { return mesh.addFace(b, e.get(), x.get()); }},
        {"the invalid handle", [&] { return mesh.addFace(b, e.get(), invalid.get()); }},
        {"an index at the vertex count", [&] { return mesh.addFace(b, e.get(), outside.get()); }},
        {"a corner of a larger mesh", [&] { return mesh.addFace(withForeign.get()); }},
        {"a null corner", [&] { return mesh.addFace(b, e.get(), nullptr); }},
        {"a null corner, quad", [&] { return mesh.addFace(a, b, e.get(), nullptr); }},
    };
    const std::vector<double> before = snapshot(*mesh.mesh());
    for (const Case &entry : cases) {
        Held<NGFaceHandle> face(entry.add());
        ASSERT_NE(face.get(), nullptr) << entry.what;
        EXPECT_EQ(face->index(), invalidIndex) << entry.what;
        EXPECT_EQ(snapshot(*mesh.mesh()), before) << entry.what;
    }

    // The same free corners in a usable order make a face.
    Held<NGFaceHandle> made(mesh.addFace(c, b, e.get()));
    EXPECT_EQ(made->index(), 1u);
}

TEST(MeshElements, DeletedFacesStayCountedUntilGarbageCollectionRenumbers)
{
    // A strip of three triangles over the points 0 to 4 along two rows.
    NGMesh mesh;
    std::vector<NGVertexHandle *> v;
    for (int i = 0; i < 5; ++i)
        v.push_back(addAt(mesh, float(i), float(i % 2), 0));
    Held<NGFaceHandle> f0(mesh.addFace(v[0], v[1], v[2]));
    Held<NGFaceHandle> f1(mesh.addFace(v[1], v[3], v[2]));
    Held<NGFaceHandle> f2(mesh.addFace(v[2], v[3], v[4]));
    ASSERT_EQ(f2->index(), 2u);
    const std::vector<int> second = cornersOf(*mesh.mesh(), 1);
    const std::vector<int> third = cornersOf(*mesh.mesh(), 2);

    mesh.deleteFace(pass(f0.get()), false);
    EXPECT_EQ(mesh.faceCount(), 3u);
    // The deleted face is not walked: no corners.
    EXPECT_TRUE(takeIndices(mesh.face(0)).empty());
    // Deleting it again changes nothing.
    const std::vector<double> deleted = snapshot(*mesh.mesh());
    mesh.deleteFace(pass(f0.get()), true);
    EXPECT_EQ(snapshot(*mesh.mesh()), deleted);

    mesh.collectGarbage();
    EXPECT_EQ(mesh.faceCount(), 2u);
    // Vertex 0 was kept (no deleteVertices), so the vertices keep their numbers; the two faces
    // left are faces 0 and 1 now, in whichever order the compaction put them.
    EXPECT_EQ(mesh.vertexCount(), 5u);
    const std::vector<int> now[2] = {takeIndices(mesh.face(0)), takeIndices(mesh.face(1))};
    EXPECT_TRUE((sameCycle(now[0], second) && sameCycle(now[1], third))
        || (sameCycle(now[0], third) && sameCycle(now[1], second)));
    EXPECT_TRUE(takeIndices(mesh.face(2)).empty());

    // The only face of a mesh, with its vertices: nothing left after garbage collection.
    NGMesh single;
    Held<NGVertexHandle> p(addAt(single, 0, 0, 0));
    Held<NGVertexHandle> q(addAt(single, 1, 0, 0));
    Held<NGVertexHandle> r(addAt(single, 0, 1, 0));
    Held<NGFaceHandle> only(single.addFace(p.get(), q.get(), r.get()));
    single.deleteFace(pass(only.get()), true);
    single.collectGarbage();
    EXPECT_EQ(single.faceCount(), 0u);
    EXPECT_EQ(single.edgeCount(), 0u);
    EXPECT_EQ(single.vertexCount(), 0u);

    for (NGVertexHandle *handle : v)
        handle->release();
}

TEST_F(QuadMesh, DeletingEdgesAndVerticesTakesTheirFacesOnce)
{
    Held<NGVertexHandle> e(addAt(mesh, 2, 1, 0));
    Held<NGVertexHandle> f(addAt(mesh, 2, 0, 0));
    Held<NGFaceHandle> second(mesh.addFace(b, c, e.get(), f.get()));
    ASSERT_EQ(second->index(), 1u);

    // The edge b c lies between both quads.
    int shared = -1;
    for (int i = 0; i < int(mesh.edgeCount()); ++i) {
        std::vector<int> ends = takeIndices(mesh.edge(i));
        std::sort(ends.begin(), ends.end());
        if (ends == std::vector<int> {1, 2})
            shared = i;
    }
    ASSERT_GE(shared, 0);
    Held<NGEdgeHandle> edge(NGEdgeHandle_Factory(shared));
    mesh.deleteEdge(pass(edge.get()), false);
    EXPECT_TRUE(mesh.mesh()->faceStatus(0).deleted());
    EXPECT_TRUE(mesh.mesh()->faceStatus(1).deleted());
    const std::vector<double> afterEdge = snapshot(*mesh.mesh());
    mesh.deleteEdge(pass(edge.get()), true);
    EXPECT_EQ(snapshot(*mesh.mesh()), afterEdge);
    mesh.collectGarbage();
    EXPECT_EQ(mesh.faceCount(), 0u);

    // A vertex takes the faces around it; a deleted vertex is left alone.
    NGMesh other;
    other.setMesh(MeshTest::makeQuadBox(Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 1, 1)));
    Held<NGVertexHandle> corner(NGVertexHandle_Factory(0));
    other.deleteVertex(pass(corner.get()), false);
    int deletedFaces = 0;
    for (int i = 0; i < 6; ++i)
        deletedFaces += other.mesh()->faceStatus(i).deleted();
    EXPECT_EQ(deletedFaces, 3);
    const std::vector<double> afterVertex = snapshot(*other.mesh());
    other.deleteVertex(pass(corner.get()), true);
    EXPECT_EQ(snapshot(*other.mesh()), afterVertex);
    other.collectGarbage();
    EXPECT_EQ(other.faceCount(), 3u);
    EXPECT_EQ(other.vertexCount(), 7u);
    // Normals over what is left, then the vertices without faces.
    other.update();
    other.deleteIsolatedVertices();
    other.collectGarbage();
    EXPECT_EQ(other.vertexCount(), 7u);
}

TEST(MeshElements, HandlesAreIndicesWithTheInvalidOneReadAsUnsigned)
{
    const struct
    {
        int index;
        unsigned int expected;
    } cases[] = {{-1, invalidIndex}, {0, 0u}, {3, 3u}};
    for (const auto &c : cases) {
        Held<NGVertexHandle> vertex(NGVertexHandle_Factory(c.index));
        Held<NGEdgeHandle> edge(NGEdgeHandle_Factory(c.index));
        Held<NGFaceHandle> face(NGFaceHandle_Factory(c.index));
        EXPECT_EQ(vertex->index(), c.expected);
        EXPECT_EQ(edge->index(), c.expected);
        EXPECT_EQ(face->index(), c.expected);
        EXPECT_EQ(vertex->handle().idx(), c.index);
    }
}

TEST(MeshTransforms, RotateTurnsEveryVertexAboutThePivotXThenYThenZ)
{
    struct Case
    {
        const char *what;
        float angles[3];
        float pivot[3];
        float point[3];
        float expected[3];
    };
    const Case cases[] = {
        {"90 about z", {0, 0, 90}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"90 about x around (0, 0, 1): (0, 1, 0) -> (0, 0, 1), + pivot", {90, 0, 0}, {0, 0, 1},
            {0, 1, 1}, {0, 0, 2}},
        {"x first, then y: (0, 1, 0) -> (0, 0, 1) -> (1, 0, 0)", {90, 90, 0}, {0, 0, 0}, {0, 1, 0},
            {1, 0, 0}},
        {"180 about y around (1, 0, 0)", {0, 180, 0}, {1, 0, 0}, {2, 3, 0}, {0, 3, 0}},
    };
    for (const Case &c : cases) {
        NGMesh mesh;
        Held<NGVertexHandle> vertex(addAt(mesh, c.point[0], c.point[1], c.point[2]));
        mesh.rotate(c.angles[0], c.angles[1], c.angles[2], c.pivot[0], c.pivot[1], c.pivot[2]);
        expectPosition(mesh.vertex(0), c.expected[0], c.expected[1], c.expected[2], c.what);
    }
}

TEST_F(QuadMesh, RotateRecomputesNormalsAndVisitsDeletedVertices)
{
    Held<NGVertexHandle> loose(addAt(mesh, 0, 1, 5));
    mesh.deleteVertex(pass(loose.get()), false);
    mesh.update();
    expectPosition(mesh.faceNormal(0), 0, 0, 1, "before");

    // 90 about x: y goes to z, z to -y.
    mesh.rotate(90, 0, 0, 0, 0, 0);
    expectPosition(mesh.vertex(2), 1, 0, 1, "corner c");
    expectPosition(mesh.faceNormal(0), 0, -1, 0, "face normal");
    expectPosition(mesh.vertexNormal(0), 0, -1, 0, "vertex normal");
    expectPosition(mesh.vertex(4), 0, -5, 1, "deleted vertex");
}

TEST_F(QuadMesh, MoveShiftsEveryVertexAndKeepsTheNormals)
{
    mesh.update();
    // Normals of the script's own choosing, which a recomputation would overwrite.
    Held<NGFaceHandle> quad(NGFaceHandle_Factory(0));
    mesh.setFaceNormal(pass(quad.get()), new NGVector3(0.6f, 0.8f, 0.0f));
    mesh.setVertexNormal(pass(b), new NGVector3(0.0f, 0.6f, 0.8f));

    mesh.move(1, 2, 3);
    expectPosition(mesh.vertex(0), 1, 2, 3, "a");
    expectPosition(mesh.vertex(2), 2, 3, 3, "c");
    expectPosition(mesh.faceNormal(0), 0.6f, 0.8f, 0, "face normal");
    expectPosition(mesh.vertexNormal(1), 0, 0.6f, 0.8f, "normal of b");
    expectPosition(mesh.vertexNormal(0), 0, 0, 1, "normal of a");
}

TEST_F(QuadMesh, MaterialAndTextureIdsRenumberAroundARemovedId)
{
    Held<NGVertexHandle> e(addAt(mesh, 2, 1, 0));
    Held<NGVertexHandle> f(addAt(mesh, 2, 0, 0));
    Held<NGFaceHandle> second(mesh.addFace(b, c, e.get(), f.get()));

    // A new mesh has one material; an id beyond it raises the count to id + 1.
    EXPECT_EQ(mesh.materialsCount(), 1);
    mesh.setMaterialId(0, 5);
    EXPECT_EQ(mesh.materialsCount(), 6);
    EXPECT_EQ(mesh.materialId(0), 5);
    mesh.setMaterialId(1, 3);
    // Removing 5: the count drops by one and face 0 falls back to 0; 3 is below and stays.
    mesh.removeMaterial(5);
    EXPECT_EQ(mesh.materialsCount(), 5);
    EXPECT_EQ(mesh.materialId(0), 0);
    EXPECT_EQ(mesh.materialId(1), 3);
    // Removing 1: 3 moves down to 2.
    mesh.removeMaterial(1);
    EXPECT_EQ(mesh.materialsCount(), 4);
    EXPECT_EQ(mesh.materialId(1), 2);

    struct Step
    {
        const char *what;
        std::function<void()> apply;
        int count;
        int first;
        int second;
    };
    const Step steps[] = {
        {"no texture yet", [] {}, 0, -1, -1},
        {"ids 0 and 2",
            [&] {
                mesh.setTextureId(0, 0);
                mesh.setTextureId(1, 2);
            },
            3, 0, 2},
        // Faces on 0 lose their texture, higher ids move down.
        {"remove 0", [&] { mesh.removeTexture(0); }, 2, -1, 1},
        // An id above the count changes nothing.
        {"remove 3", [&] { mesh.removeTexture(3); }, 2, -1, 1},
        // The count itself is accepted and only lowers the count.
        {"remove the count", [&] { mesh.removeTexture(mesh.texturesCount()); }, 1, -1, 1},
        {"remove 1", [&] { mesh.removeTexture(1); }, 0, -1, -1},
        // With no texture left there is no count to lower.
        {"remove 0 of none", [&] { mesh.removeTexture(0); }, 0, -1, -1},
    };
    for (const Step &step : steps) {
        step.apply();
        EXPECT_EQ(mesh.texturesCount(), step.count) << step.what;
        EXPECT_EQ(mesh.textureId(0), step.first) << step.what;
        EXPECT_EQ(mesh.textureId(1), step.second) << step.what;
    }
}

TEST_F(QuadMesh, TextureCoordinatesBelongToTheCornersOfAFace)
{
    Held<NGVertexHandle> e(addAt(mesh, 2, 1, 0));
    Held<NGVertexHandle> f(addAt(mesh, 2, 0, 0));
    Held<NGFaceHandle> second(mesh.addFace(b, c, e.get(), f.get()));

    mesh.setVertexUV(1, 0, 0.25f, 0.5f);
    mesh.setVertexUV(1, 1, 0.75f, 1.0f);
    expectPosition(mesh.vertexUV(1, 0), 0.25f, 0.5f, 0, "b in the first quad");
    expectPosition(mesh.vertexUV(1, 1), 0.75f, 1.0f, 0, "b in the second quad");
    expectPosition(mesh.vertexUV(2, 0), 0, 0, 0, "c, never set");

    // a is no corner of the second quad, e none of the first: no coordinate, and no change.
    const std::vector<double> before = snapshot(*mesh.mesh());
    EXPECT_EQ(mesh.vertexUV(0, 1), nullptr);
    EXPECT_EQ(mesh.vertexUV(4, 0), nullptr);
    mesh.setVertexUV(0, 1, 0.5f, 0.5f);
    mesh.setVertexUV(4, 0, 0.5f, 0.5f);
    EXPECT_EQ(snapshot(*mesh.mesh()), before);

    // Nor does a deleted face have corners to look at.
    mesh.deleteFace(pass(second.get()), false);
    EXPECT_EQ(mesh.vertexUV(1, 1), nullptr);
    const std::vector<double> deleted = snapshot(*mesh.mesh());
    mesh.setVertexUV(1, 1, 0.5f, 0.5f);
    EXPECT_EQ(snapshot(*mesh.mesh()), deleted);
}

// Every operation that takes an element index or handle, with -1, the element count and an
// element of a larger mesh: a neutral answer, no change of the mesh, no assertion in the kernel.
TEST_F(QuadMesh, IndicesAndHandlesOutsideTheMeshGiveNeutralAnswers)
{
    mesh.update();
    mesh.setVertexUV(1, 0, 0.25f, 0.5f);
    mesh.setMaterialId(0, 2);
    mesh.setTextureId(0, 1);

    // The larger mesh's last vertex, edge and face, as its own operations hand them out.
    NGMesh larger;
    larger.setMesh(MeshTest::makeQuadBox(Facetry::Vec3(0, 0, 0), Facetry::Vec3(2, 2, 2)));
    Held<NGVertexHandle> largerVertex(addAt(larger, 3, 3, 3));

    enum Kind { Vertex, Edge, Face };
    struct Case
    {
        const char *what;
        Kind kind;
        // True when the answer was the neutral one.
        std::function<bool(int)> call;
    };
    auto vector = [] { return new NGVector3(7, 8, 9); };
    auto isNull = [](NGVector3 *result) {
        Held<NGVector3> held(result);
        return result == nullptr;
    };
    auto isEmpty = [](NGVertexHandleList *result) {
        Held<NGVertexHandleList> held(result);
        return result != nullptr && result->count() == 0;
    };
    const Case cases[] = {
        {"face(int)", Face, [&](int i) { return isEmpty(mesh.face(i)); }},
        {"face(FaceHandle&)", Face,
            [&](int i) {
                Held<NGFaceHandle> h(NGFaceHandle_Factory(i));
                return isEmpty(mesh.faceFromHandle(h.get()));
            }},
        {"deleteFace", Face,
            [&](int i) {
                mesh.deleteFace(NGFaceHandle_Factory(i), true);
                return true;
            }},
        {"faceNormal(int)", Face, [&](int i) { return isNull(mesh.faceNormal(i)); }},
        {"faceNormal(FaceHandle@)", Face,
            [&](int i) { return isNull(mesh.faceNormalFromHandle(NGFaceHandle_Factory(i))); }},
        {"setFaceNormal", Face,
            [&](int i) {
                mesh.setFaceNormal(NGFaceHandle_Factory(i), vector());
                return true;
            }},
        {"materialId", Face, [&](int i) { return mesh.materialId(i) == 0; }},
        {"setMaterialId", Face,
            [&](int i) {
                mesh.setMaterialId(i, 9);
                return true;
            }},
        {"textureId", Face, [&](int i) { return mesh.textureId(i) == -1; }},
        {"setTextureId", Face,
            [&](int i) {
                mesh.setTextureId(i, 9);
                return true;
            }},
        {"vertexUV, face", Face, [&](int i) { return isNull(mesh.vertexUV(1, i)); }},
        {"setVertexUV, face", Face,
            [&](int i) {
                mesh.setVertexUV(1, i, 0.5f, 0.5f);
                return true;
            }},
        {"edge(int)", Edge, [&](int i) { return isEmpty(mesh.edge(i)); }},
        {"edge(EdgeHandle&)", Edge,
            [&](int i) {
                Held<NGEdgeHandle> h(NGEdgeHandle_Factory(i));
                return isEmpty(mesh.edgeFromHandle(h.get()));
            }},
        {"deleteEdge", Edge,
            [&](int i) {
                mesh.deleteEdge(NGEdgeHandle_Factory(i), true);
                return true;
            }},
        {"vertex(int)", Vertex, [&](int i) { return isNull(mesh.vertex(i)); }},
        {"vertex(VertexHandle@)", Vertex,
            [&](int i) { return isNull(mesh.vertexFromHandle(NGVertexHandle_Factory(i))); }},
        {"vertexNormal(int)", Vertex, [&](int i) { return isNull(mesh.vertexNormal(i)); }},
        {"vertexNormal(VertexHandle@)", Vertex,
            [&](int i) { return isNull(mesh.vertexNormalFromHandle(NGVertexHandle_Factory(i))); }},
        {"setVertex", Vertex,
            [&](int i) {
                mesh.setVertex(NGVertexHandle_Factory(i), vector());
                return true;
            }},
        {"setVertexNormal", Vertex,
            [&](int i) {
                mesh.setVertexNormal(NGVertexHandle_Factory(i), vector());
                return true;
            }},
        {"deleteVertex", Vertex,
            [&](int i) {
                mesh.deleteVertex(NGVertexHandle_Factory(i), true);
                return true;
            }},
        {"vertexUV, vertex", Vertex, [&](int i) { return isNull(mesh.vertexUV(i, 0)); }},
        {"setVertexUV, vertex", Vertex,
            [&](int i) {
                mesh.setVertexUV(i, 0, 0.5f, 0.5f);
                return true;
            }},
        {"addFace with the corner", Vertex,
            [&](int i) {
                Held<NGVertexHandle> h(NGVertexHandle_Factory(i));
                Held<NGFaceHandle> face(mesh.addFace(c, b, h.get()));
                return face->index() == invalidIndex;
            }},
    };

    const int largerIndex[3]
        = {int(largerVertex->index()), int(larger.edgeCount()) - 1, int(larger.faceCount()) - 1};
    const int count[3] = {int(mesh.vertexCount()), int(mesh.edgeCount()), int(mesh.faceCount())};
    const std::vector<double> before = snapshot(*mesh.mesh());
    for (const Case &entry : cases) {
        for (int index : {-1, count[entry.kind], largerIndex[entry.kind]}) {
            EXPECT_TRUE(entry.call(index)) << entry.what << " " << index;
            EXPECT_EQ(snapshot(*mesh.mesh()), before) << entry.what << " " << index;
        }
    }
    EXPECT_EQ(mesh.materialsCount(), 3);
    EXPECT_EQ(mesh.texturesCount(), 2);
}

// A null handle argument: nothing done, a neutral answer.
TEST_F(QuadMesh, NullArgumentsDoNothing)
{
    mesh.update();
    Held<NGFaceHandle> quad(NGFaceHandle_Factory(0));
    const struct
    {
        const char *what;
        std::function<bool()> call;
    } cases[] = {
        {"addVertex",
            [&] {
                Held<NGVertexHandle> h(mesh.addVertex(nullptr));
                return h->index() == invalidIndex;
            }},
        {"face",
            [&] { return Held<NGVertexHandleList>(mesh.faceFromHandle(nullptr))->count() == 0; }},
        {"edge",
            [&] { return Held<NGVertexHandleList>(mesh.edgeFromHandle(nullptr))->count() == 0; }},
        {"faceNormal", [&] { return mesh.faceNormalFromHandle(nullptr) == nullptr; }},
        {"vertex", [&] { return mesh.vertexFromHandle(nullptr) == nullptr; }},
        {"vertexNormal", [&] { return mesh.vertexNormalFromHandle(nullptr) == nullptr; }},
        {"deleteFace",
            [&] {
                mesh.deleteFace(nullptr, true);
                return true;
            }},
        {"deleteEdge",
            [&] {
                mesh.deleteEdge(nullptr, true);
                return true;
            }},
        {"deleteVertex",
            [&] {
                mesh.deleteVertex(nullptr, true);
                return true;
            }},
        {"setFaceNormal, null face",
            [&] {
                mesh.setFaceNormal(nullptr, new NGVector3(1, 0, 0));
                return true;
            }},
        {"setFaceNormal, null normal",
            [&] {
                mesh.setFaceNormal(pass(quad.get()), nullptr);
                return true;
            }},
        {"setVertex, null vertex",
            [&] {
                mesh.setVertex(nullptr, new NGVector3(1, 0, 0));
                return true;
            }},
        {"setVertex, null position",
            [&] {
                mesh.setVertex(pass(a), nullptr);
                return true;
            }},
        {"setVertexNormal, null normal",
            [&] {
                mesh.setVertexNormal(pass(a), nullptr);
                return true;
            }},
        {"subtract",
            [&] {
                mesh.subtract(nullptr, true, 1e-6f);
                return true;
            }},
    };
    for (const auto &entry : cases) {
        const std::vector<double> before = snapshot(*mesh.mesh());
        EXPECT_TRUE(entry.call()) << entry.what;
        EXPECT_EQ(snapshot(*mesh.mesh()), before) << entry.what;
    }
    // addVertex(null) added nothing either.
    EXPECT_EQ(mesh.vertexCount(), 4u);
}
