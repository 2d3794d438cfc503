// The bridge tool: the tunnel between two facing faces or patches, the parity rule of its
// status, an unusable selection that still takes a step, and undo.

#include "lton_bridge_tool.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "FacetryCCMeshSubdivider.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using MeshEditorTest::MeshPtr;

// Drives one full use of the tool. The selection is written straight into the editor's shared
// state, status() judges it and hands out a parameter container, and the tool is created only for
// status 2. The status is returned so that callers can check refusals with the same helper. A
// container is expected on refusal too.
int run(MeshToolTest::EditorObject &object, MeshToolTest::FakeHost &host, const QList<int> &faces)
{
    MeshToolTest::Shared *shared = MeshToolTest::sharedOf(object.editor);
    shared->selection.mode = 3;
    shared->selection.faces = faces;
    VAZevir::IParameterContainer *params = nullptr;
    const int status = LTOVNodes::BridgeTool::status({object.graph}, &params);
    EXPECT_NE(params, nullptr);
    if (status == 2) {
        // The tool lives only inside this block, so it is gone before the container it was created
        // with is deleted below.
        std::unique_ptr<LTOVNodes::ITool> tool(
            LTOVNodes::BridgeTool::create({object.graph}, nullptr, &host, params));
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    }
    delete params;
    return status;
}

// Two unit cubes stacked along z (z from 0 to 2, a ring of vertices at z = 1): ten outward quads,
// face 0 the bottom (z = 0) and face 9 the top (z = 2). Unlike a single cube, the ring keeps the
// tunnel's edges from coinciding with existing side edges.
MeshPtr makeTower()
{
    MeshPtr mesh(new Facetry::Mesh);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Vertex indices come out as 4 * z + corner: 0 to 3 at the bottom, 4 to 7 in the middle ring,
    // 8 to 11 at the top. The face lists below rely on that.
    for (int z = 0; z < 3; ++z) {
        for (const auto &c : corners)
            mesh->addVertex(Facetry::Vec3(c[0], c[1], float(z)));
    }
    auto v = [](int i) { return Facetry::VertexHandle(i); };
    // The bottom runs 0, 3, 2, 1, the reverse of the top's order, so that its normal points down
    // and out of the tower.
    mesh->addFace({v(0), v(3), v(2), v(1)});
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 4; ++i) {
            const int a = 4 * row + i;
            // The modulo closes the ring. For row 0 and i = 3, a is 3 and b is 0, which gives the
            // quad 3, 0, 4, 7.
            const int b = 4 * row + (i + 1) % 4;
            mesh->addFace({v(a), v(b), v(b + 4), v(a + 4)});
        }
    }
    mesh->addFace({v(8), v(9), v(10), v(11)});
    mesh->updateNormals(true, true);
    return mesh;
}

bool allQuads(const Facetry::Mesh &mesh)
{
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.face(f).vertexCount() != 4)
            return false;
    }
    return true;
}

TEST(BridgeTool, TwoFacingQuadsBecomeATunnelThatUndoRemoves)
{
    MeshToolTest::registerTypes();
    MeshToolTest::EditorObject object(makeTower());
    MeshToolTest::FakeHost host;
    ASSERT_EQ(run(object, host, {0, 9}), 2);
    ASSERT_EQ(host.pushed, QStringList {QStringLiteral("Bridge Tool")});
    const MeshPtr mesh = object.editor->mesh();
    // Both selected caps go and one wall is made for each of their four edges, which leaves 12
    // faces.
    EXPECT_EQ(mesh->faceCount(), 10 - 2 + 4);
    EXPECT_TRUE(allQuads(*mesh));
    // Twelve is the count before the bridge as well: the walls reuse the corners of the caps.
    EXPECT_EQ(mesh->vertexCount(), 12);
    EXPECT_TRUE(MeshToolTest::sharedOf(object.editor)->selection.faces.isEmpty());
    host.stack.undo();
    EXPECT_EQ(object.editor->mesh()->faceCount(), 10);
    host.stack.redo();
    EXPECT_EQ(object.editor->mesh()->faceCount(), 12);
}

TEST(BridgeTool, TwoFacingPatchesGetOneQuadPerBorderEdge)
{
    MeshToolTest::registerTypes();
    // The cube subdivided once: every side a 2 x 2 patch.
    MeshPtr mesh = MeshEditorTest::makeCube();
    Facetry::CCMeshSubdivider().subdivide(mesh, 1, nullptr);
    ASSERT_EQ(mesh->faceCount(), 24);
    MeshToolTest::EditorObject object(mesh);
    QList<int> faces;
    for (int f = 0; f < mesh->faceCount(); ++f) {
        // The threshold takes faces looking mostly up or down without requiring an exact normal of
        // 1 or -1. The check for 8 below confirms that it picks four per side.
        if (std::fabs(mesh->faceNormal(f)[2]) > 0.5f)
            faces.append(f);
    }
    ASSERT_EQ(faces.size(), 8);
    MeshToolTest::FakeHost host;
    ASSERT_EQ(run(object, host, faces), 2);
    // Each 2 x 2 patch has 8 border edges, so 8 walls replace the 8 selected faces and the total
    // is 24 again.
    EXPECT_EQ(object.editor->mesh()->faceCount(), 24 - 8 + 8);
    EXPECT_TRUE(allQuads(*object.editor->mesh()));
}

TEST(BridgeTool, OfferedForAPositiveEvenCountOnly)
{
    MeshToolTest::registerTypes();
    MeshToolTest::EditorObject object(MeshEditorTest::makeCube());
    MeshToolTest::FakeHost host;
    EXPECT_EQ(run(object, host, {}), 0);
    EXPECT_EQ(run(object, host, {0}), 0);
    EXPECT_EQ(run(object, host, {0, 5, 2}), 0);
    EXPECT_TRUE(host.pushed.isEmpty());
    // With a base mesh set, even a pair that satisfies the parity rule is refused.
    object.editor->baseMesh = MeshEditorTest::makeCube();
    EXPECT_EQ(run(object, host, {0, 5}), 0);
    object.editor->baseMesh = MeshPtr();
    // With no object, status() must cope with a null place for the container, and create() answers
    // with null.
    EXPECT_EQ(LTOVNodes::BridgeTool::status({}, nullptr), 0);
    EXPECT_EQ(LTOVNodes::BridgeTool::create({}, nullptr, &host, nullptr), nullptr);
}

TEST(BridgeTool, AdjacentFacesChangeNothingButTakeAStep)
{
    MeshToolTest::registerTypes();
    MeshToolTest::EditorObject object(MeshEditorTest::makeCube());
    const Facetry::Mesh original(*object.editor->mesh());
    MeshToolTest::FakeHost host;
    // Status 2 here shows that the rule looks at the number of faces and not at whether they can
    // be bridged. That is found out only when the tool runs.
    ASSERT_EQ(run(object, host, {0, 1}), 2);
    EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Bridge Tool")});
    EXPECT_EQ(object.editor->mesh()->faceCount(), original.faceCount());
    EXPECT_EQ(object.editor->mesh()->vertexCount(), original.vertexCount());
    EXPECT_TRUE(MeshToolTest::sharedOf(object.editor)->selection.faces.isEmpty());
    host.stack.undo();
    EXPECT_EQ(object.editor->mesh()->faceCount(), original.faceCount());
}

} // namespace
