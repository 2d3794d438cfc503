// Edge glue: the merged polygon of two triangles, of two border quads (end points deleted), of a
// closed cube (the surface stays closed), of a pentagon beside the edge (all its corners kept),
// a border edge skipped, the ids and corner coordinates of the merged polygon, undo and redo, and
// the row's status and container.

#include "lton_edgeglue_tool.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "lton_tooltables.h"

#include "ltu_params_container.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

using MeshEditorTest::MeshPtr;
using Corner = std::array<float, 2>;

const QUuid EdgeGlueRow(QStringLiteral("e5a7665a-c7ff-45d0-b389-a0994475e5f1"));

MeshPtr makeMesh(const std::vector<Corner> &points, const std::vector<std::vector<int>> &faces)
{
    MeshPtr mesh(new Facetry::Mesh);
    for (const Corner &p : points)
        mesh->addVertex(Facetry::Vec3(p[0], p[1], 0.0f));
    for (const auto &f : faces) {
        std::vector<Facetry::VertexHandle> corners;
        for (int v : f)
            corners.push_back(Facetry::VertexHandle(v));
        mesh->addFace(corners);
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// The corner positions (x, y) of the face in its order.
std::vector<Corner> cornersOf(const Facetry::Mesh &mesh, int face)
{
    std::vector<Corner> result;
    const Facetry::FaceT<Facetry::VertexHandle> f = mesh.face(face);
    for (int i = 0; i < f.vertexCount(); ++i)
        result.push_back({mesh.vertex(f.v(i))[0], mesh.vertex(f.v(i))[1]});
    return result;
}

// Whether b is a of some rotation.
bool sameCycle(std::vector<Corner> a, const std::vector<Corner> &b)
{
    for (std::size_t turn = 0; turn < a.size(); ++turn) {
        if (a == b)
            return true;
        std::rotate(a.begin(), a.begin() + 1, a.end());
    }
    return false;
}

class EdgeGlueTest : public ::testing::Test
{
protected:
    void glue(const MeshPtr &mesh, const std::vector<std::pair<int, int>> &edges)
    {
        host.stack.clear();
        object = std::make_unique<MeshToolTest::EditorObject>(mesh);
        shared = MeshToolTest::sharedOf(object->editor);
        shared->selection.mode = 2;
        for (const auto &e : edges)
            shared->selection.edges.append(MeshEditorTest::edgeBetween(*mesh, e.first, e.second));
        const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(EdgeGlueRow);
        ASSERT_NE(row, nullptr);
        VAZevir::IParameterContainer *raw = nullptr;
        ASSERT_EQ(row->status({object->graph}, &raw), 2);
        std::unique_ptr<VAZevir::IParameterContainer> container(raw);
        std::unique_ptr<LTOVNodes::ITool> tool(
            row->create({object->graph}, nullptr, &host, container.get()));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
        EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Edge Glue")});
    }

    const Facetry::Mesh &mesh() const { return *object->editor->mesh(); }

    std::unique_ptr<MeshToolTest::EditorObject> object;
    MeshToolTest::FakeHost host;
    MeshToolTest::Shared *shared = nullptr;
};

// Two unit quads side by side: 0 (0,0), 1 (1,0), 2 (2,0), 3 (0,1), 4 (1,1), 5 (2,1); faces
// (0, 1, 4, 3) and (1, 2, 5, 4) share the edge 1-4, whose end points only they use.
MeshPtr twoQuads()
{
    return makeMesh({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{0, 1, 4, 3}, {1, 2, 5, 4}});
}

} // namespace

TEST_F(EdgeGlueTest, MergedPolygons)
{
    struct Case
    {
        const char *name;
        std::vector<Corner> points;
        std::vector<std::vector<int>> faces;
        std::vector<std::pair<int, int>> edges;
        std::vector<Corner> merged;
        int vertices;
    };
    const Case cases[] = {
        // a = 0, b = 1, c0 = 2 above, c1 = 3 below: c0, a, c1, b, no vertex removed.
        {"two triangles", {{0, 0}, {1, 0}, {0.5f, 1}, {0.5f, -1}}, {{0, 1, 2}, {1, 0, 3}}, {{0, 1}},
            {{0.5f, 1}, {0, 0}, {0.5f, -1}, {1, 0}}, 4},
        // The edge 1 -> 4 in the first quad: its corners after 4 (3, 0), then the second quad's
        // after 1 (2, 5); both end points go.
        {"two border quads", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},
            {{0, 1, 4, 3}, {1, 2, 5, 4}}, {{1, 4}}, {{0, 1}, {0, 0}, {2, 0}, {2, 1}}, 4},
        {"a border edge beside the inner one", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},
            {{0, 1, 4, 3}, {1, 2, 5, 4}}, {{0, 1}, {1, 4}}, {{0, 1}, {0, 0}, {2, 0}, {2, 1}}, 4},
        // The pentagon 0 .. 4 gives 3, 4, 0 after the edge 1 -> 2; the quad 5, 6.
        {"a pentagon keeps all its corners",
            {{0, 0}, {1, 0}, {1, 1}, {0.5f, 1.5f}, {0, 1}, {2, 0}, {2, 1}},
            {{0, 1, 2, 3, 4}, {1, 5, 6, 2}}, {{1, 2}},
            {{0.5f, 1.5f}, {0, 1}, {0, 0}, {2, 0}, {2, 1}}, 5},
        // A triangle 0, 1, 2 beside the quad 1, 3, 4, 2 at 1 -> 2: 0, then 3, 4.
        {"a triangle and a quad", {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}},
            {{0, 1, 2}, {1, 3, 4, 2}}, {{1, 2}}, {{0, 0}, {2, 0}, {2, 1}}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.resetCounts();
        glue(makeMesh(c.points, c.faces), c.edges);
        ASSERT_EQ(mesh().faceCount(), 1);
        EXPECT_TRUE(sameCycle(cornersOf(mesh(), 0), c.merged));
        EXPECT_EQ(mesh().vertexCount(), c.vertices);
        EXPECT_TRUE(shared->selection.isEmpty());
    }
}

TEST_F(EdgeGlueTest, GluingAnEdgeOfAClosedCubeKeepsTheSurfaceClosed)
{
    MeshPtr cube = MeshEditorTest::makeCube();
    // The edge 0-1 between the bottom (z = 0) and the front (y = 0).
    glue(cube, {{0, 1}});
    EXPECT_EQ(mesh().faceCount(), 5);
    EXPECT_EQ(mesh().vertexCount(), 8);
    const Facetry::MeshKernel &k = mesh().getMeshData().data();
    for (int e = 0; e < int(k.n_edges()); ++e)
        EXPECT_FALSE(k.is_boundary(OpenMesh::EdgeHandle(e))) << "edge " << e;
    int hexagons = 0;
    for (int f = 0; f < mesh().faceCount(); ++f)
        hexagons += mesh().face(f).vertexCount() == 6 ? 1 : 0;
    EXPECT_EQ(hexagons, 1);
}

TEST_F(EdgeGlueTest, MergedPolygonTakesTheFirstSidesIdsAndEachCornersCoordinate)
{
    MeshPtr quads = twoQuads();
    quads->setMaterialId(0, 3);
    quads->setMaterialId(1, 1);
    quads->setTextureId(0, quads->newTexture({0}));
    // Corner v of face f gets (10 f + v, 0).
    for (int f = 0; f < 2; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = quads->face(f);
        for (int i = 0; i < face.vertexCount(); ++i) {
            const int v = face.v(i).idx();
            quads->setVertexTexCoord(v, f, Facetry::Vec3(float(10 * f + v), 0.0f, 0.0f));
        }
    }
    glue(quads, {{1, 4}});
    ASSERT_EQ(mesh().faceCount(), 1);
    EXPECT_EQ(mesh().materialId(0), 3);
    EXPECT_EQ(mesh().textureId(0), 0);
    const Facetry::FaceT<Facetry::VertexHandle> face = mesh().face(0);
    for (int i = 0; i < face.vertexCount(); ++i) {
        const Facetry::Vec3 p = mesh().vertex(face.v(i));
        // Corners 0 (0,0) and 3 (0,1) came from the first face, 2 (2,0) and 5 (2,1) from the
        // second.
        const float expected
            = p[0] == 0.0f ? (p[1] == 0.0f ? 0.0f : 3.0f) : (p[1] == 0.0f ? 12.0f : 15.0f);
        EXPECT_EQ(mesh().vertexTexCoord(face.v(i).idx(), 0)[0], expected);
    }
}

TEST_F(EdgeGlueTest, UndoRestoresWithAnEmptySelectionAndRedoGluesAgain)
{
    glue(twoQuads(), {{1, 4}});
    host.stack.undo();
    EXPECT_EQ(mesh().faceCount(), 2);
    EXPECT_EQ(mesh().vertexCount(), 6);
    EXPECT_EQ(mesh().edgeCount(), 7);
    EXPECT_TRUE(shared->selection.isEmpty());
    std::vector<std::vector<Corner>> faces = {cornersOf(mesh(), 0), cornersOf(mesh(), 1)};
    EXPECT_TRUE(sameCycle(faces[0], {{0, 0}, {1, 0}, {1, 1}, {0, 1}})
        || sameCycle(faces[1], {{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    host.stack.redo();
    ASSERT_EQ(mesh().faceCount(), 1);
    EXPECT_EQ(mesh().vertexCount(), 4);
    EXPECT_TRUE(sameCycle(cornersOf(mesh(), 0), {{0, 1}, {0, 0}, {2, 0}, {2, 1}}));
    EXPECT_GE(host.changes, 3);
}

TEST_F(EdgeGlueTest, StatusNeedsASelectedEdge)
{
    MeshToolTest::EditorObject plain(twoQuads());
    VAZevir::IParameterContainer *raw = nullptr;
    EXPECT_EQ(LTOVNodes::EdgeGlueTool::status({plain.graph}, &raw), 0);
    std::unique_ptr<VAZevir::IParameterContainer> container(raw);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), QStringLiteral("edgeglue"));
    EXPECT_TRUE(container->paramLists().isEmpty());
    EXPECT_EQ(container->helpItem().title(), QStringLiteral("Edge Glue"));
    MeshToolTest::sharedOf(plain.editor)->selection.edges = {0};
    EXPECT_EQ(LTOVNodes::EdgeGlueTool::status({plain.graph}, nullptr), 2);
    EXPECT_EQ(LTOVNodes::EdgeGlueTool::status({plain.graph, plain.graph}, nullptr), 0);
}
