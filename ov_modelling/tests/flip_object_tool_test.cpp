// Flip normals: a cube turned inside out and back, the reversed corner order with coordinates and
// ids kept, creases over two flips, the kept selection, and the row's status and container.

#include "lton_flip_object_tool.h"
#include "lton_mesh_editor_undo.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "lton_tooltables.h"

#include "ltu_params_container.h"

#include "FacetryMesh.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using MeshEditorTest::MeshPtr;

// The key by which flip() finds the tool's row, so the tests create the tool through the table and
// not by its class.
const QUuid FlipRow(QStringLiteral("91d7da00-5edc-436e-98ae-d5d455f66a03"));

// Vertex indices in the face's own order; which corner comes first carries no meaning, so compare
// the results with sameCycle().
std::vector<int> cornersOf(const Facetry::Mesh &mesh, int face)
{
    std::vector<int> result;
    const Facetry::FaceT<Facetry::VertexHandle> f = mesh.face(face);
    for (int i = 0; i < f.vertexCount(); ++i)
        result.push_back(f.v(i).idx());
    return result;
}

// True when both lists run round the same way, whatever corner they start from. {4, 5, 7, 6}
// matches {6, 4, 5, 7} after three turns, but the reversed {7, 5, 4, 6} never does. The first list
// is a copy because it is rotated in place. Two empty lists give false.
bool sameCycle(std::vector<int> a, const std::vector<int> &b)
{
    for (std::size_t turn = 0; turn < a.size(); ++turn) {
        if (a == b)
            return true;
        std::rotate(a.begin(), a.begin() + 1, a.end());
    }
    return false;
}

class FlipObjectToolTest : public ::testing::Test
{
protected:
    FlipObjectToolTest()
        : object(MeshEditorTest::makeCube())
    {
        // The tests keep this pointer through flips and undos, so they also rely on the tool
        // editing this mesh in place.
        mesh = object.editor->mesh();
        // Face 5 (6, 4, 5, 7, the top) with material 2, texture 0 and coordinates by vertex.
        mesh->setMaterialId(5, 2);
        mesh->setTextureId(5, mesh->newTexture({5}));
        // The first coordinate equals the vertex index, so a coordinate that lands on the wrong
        // corner shows up as a wrong number.
        for (int v : {6, 4, 5, 7})
            mesh->setVertexTexCoord(v, 5, Facetry::Vec3(float(v), 1.0f, 0.0f));
        mesh->setEdgeSharpness(MeshEditorTest::edgeBetween(*mesh, 4, 5), true);
    }

    // Returns void because the fatal assertions of GoogleTest need it. The tool is destroyed on
    // return, so the step it pushed has to undo later without it.
    void flip()
    {
        const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(FlipRow);
        ASSERT_NE(row, nullptr);
        std::unique_ptr<LTOVNodes::ITool> tool(
            row->create({object.graph}, nullptr, &host, nullptr));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    }

    MeshToolTest::EditorObject object;
    // Declared after object and so destroyed before it, along with the undo stack whose steps
    // refer to object's editor.
    MeshToolTest::FakeHost host;
    MeshPtr mesh;
};

} // namespace

TEST_F(FlipObjectToolTest, NormalsTurnInwardAndBack)
{
    // The cube's face normals point away from its centre (0.5, 0.5, 0.5).
    auto outward = [this](int face) {
        const Facetry::Vec3 n = mesh->faceNormal(face);
        const Facetry::Vec3 p = mesh->vertex(mesh->face(face).v(0));
        // The sign of the normal's dot product with the way from the centre to a corner. For a
        // face at z = 1 with normal (0, 0, 1) it is 0.5, and -0.5 once flipped. Any corner of a
        // flat face gives the same value, so it doesn't matter which one is first after the flip.
        return n[0] * (p[0] - 0.5f) + n[1] * (p[1] - 0.5f) + n[2] * (p[2] - 0.5f) > 0.0f;
    };
    flip();
    // Comparing the whole list also proves that one flip makes a single undo step.
    EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Flip Normals")});
    ASSERT_EQ(mesh->faceCount(), 6);
    for (int f = 0; f < 6; ++f)
        EXPECT_FALSE(outward(f)) << "face " << f;
    host.stack.undo();
    for (int f = 0; f < 6; ++f)
        EXPECT_TRUE(outward(f)) << "face " << f;
    EXPECT_GE(host.changes, 2);
}

TEST_F(FlipObjectToolTest, CornersReverseWithTheirCoordinatesIdsAndCreases)
{
    // Must be recorded before the flip, as the mesh itself is changed.
    std::vector<std::vector<int>> before;
    for (int f = 0; f < 6; ++f)
        before.push_back(cornersOf(*mesh, f));
    MeshToolTest::Shared *shared = MeshToolTest::sharedOf(object.editor);
    shared->selection.mode = 3;
    // One face is selected, yet all six are expected to reverse: the tool works on the whole
    // object and leaves the selection as it was.
    shared->selection.faces = {5};
    flip();
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        // Face 5 goes from {6, 4, 5, 7} to {7, 5, 4, 6}.
        const std::vector<int> reversed(
            before[std::size_t(f)].rbegin(), before[std::size_t(f)].rend());
        EXPECT_TRUE(sameCycle(cornersOf(*mesh, f), reversed));
    }
    EXPECT_EQ(mesh->vertexCount(), 8);
    EXPECT_EQ(mesh->materialId(5), 2);
    EXPECT_EQ(mesh->textureId(5), 0);
    EXPECT_EQ(mesh->materialId(0), 0);
    for (int v : {6, 4, 5, 7})
        EXPECT_EQ(mesh->vertexTexCoord(v, 5)[0], float(v));
    // Edges are looked up again by their two vertices, since a flip may give them other indices.
    EXPECT_TRUE(mesh->edgeSharpness(MeshEditorTest::edgeBetween(*mesh, 4, 5)));
    EXPECT_FALSE(mesh->edgeSharpness(MeshEditorTest::edgeBetween(*mesh, 5, 7)));
    EXPECT_EQ(shared->selection.faces, QList<int> {5});

    host.stack.undo();
    for (int f = 0; f < 6; ++f)
        EXPECT_TRUE(sameCycle(cornersOf(*mesh, f), before[std::size_t(f)]));
    EXPECT_TRUE(mesh->edgeSharpness(MeshEditorTest::edgeBetween(*mesh, 4, 5)));
    EXPECT_EQ(mesh->vertexTexCoord(7, 5)[0], 7.0f);
}

// A flip keeps its faces' and edges' ids: the steps before it, which find their elements by id,
// still undo after the flip and its undo, where they found none of the rebuilt elements and did
// nothing.
TEST_F(FlipObjectToolTest, AnEarlierEditStillUndoesAfterAFlipAndItsUndo)
{
    std::vector<long long> faceIds;
    for (int f = 0; f < 6; ++f)
        faceIds.push_back(mesh->faceDynHandle(Facetry::FaceHandle(f)).idx());
    const int sideEdge = MeshEditorTest::edgeBetween(*mesh, 5, 7);
    // The id is noted besides the index because only the id is expected to survive the rebuilding
    // of the edges.
    const long long sideEdgeId = mesh->edgeDynHandle(Facetry::EdgeHandle(sideEdge)).idx();

    MeshToolTest::Shared *shared = MeshToolTest::sharedOf(object.editor);
    shared->selection.mode = 2;
    // The step below works on the selected edge, so the selection has to be in place before it is
    // created.
    shared->selection.edges = {sideEdge};
    host.notifyChange(new LTOVNodes::SwitchSharpnessUndo(QStringLiteral("Switch Sharpness"),
        object.editor, object.editor->commandManager, shared, &host, nullptr));
    // Handing the step to the host also carries it out; without this check the final undo could
    // pass with nothing to take back.
    ASSERT_TRUE(mesh->edgeSharpness(sideEdge));
    flip();
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(mesh->faceDynHandle(Facetry::FaceHandle(f)).idx(), faceIds[std::size_t(f)]) << f;
    const int flippedEdge = MeshEditorTest::edgeBetween(*mesh, 5, 7);
    EXPECT_EQ(mesh->edgeDynHandle(Facetry::EdgeHandle(flippedEdge)).idx(), sideEdgeId);

    // The first undo takes back the flip, the second the sharpness switch made before it.
    host.stack.undo();
    host.stack.undo();
    EXPECT_FALSE(mesh->edgeSharpness(MeshEditorTest::edgeBetween(*mesh, 5, 7)));
    // This crease was set by the fixture outside any undo step, so it must outlast both undos.
    EXPECT_TRUE(mesh->edgeSharpness(MeshEditorTest::edgeBetween(*mesh, 4, 5)));
    // Redoes the sharpness switch alone; the flip stays undone.
    host.stack.redo();
    EXPECT_TRUE(mesh->edgeSharpness(MeshEditorTest::edgeBetween(*mesh, 5, 7)));
}

TEST_F(FlipObjectToolTest, StatusAndContainer)
{
    VAZevir::IParameterContainer *raw = nullptr;
    EXPECT_EQ(LTOVNodes::FlipObjectTool::status({object.graph}, &raw), 2);
    // The caller owns the container that status() hands out, hence the smart pointer right after
    // the call.
    std::unique_ptr<VAZevir::IParameterContainer> container(raw);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), QStringLiteral("flipNormals"));
    EXPECT_EQ(container->paramLists().first().name, QStringLiteral("Flip Normals"));
    EXPECT_EQ(container->helpItem().title(), QStringLiteral("Flip Normals Tool"));
    // Exactly one object is required: none gives 0, and so do two, even when both are the same
    // graph. The container argument may be null when only the status is wanted.
    EXPECT_EQ(LTOVNodes::FlipObjectTool::status({}, nullptr), 0);
    EXPECT_EQ(LTOVNodes::FlipObjectTool::status({object.graph, object.graph}, nullptr), 0);
    // The mesh editor may sit in a sub-graph.
    EXPECT_EQ(LTOVNodes::FlipObjectTool::status({&object.root}, nullptr), 2);
}
