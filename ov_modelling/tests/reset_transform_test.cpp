// Reset transform: the placement baked into the mesh (place and shading kept, neutral transform,
// pivot and stored selection positions carried), undo, a neutral transform that changes nothing,
// and the row's status (only for an object that ends in its transform node).

#include "lton_reset_transform.h"

#include "editorscenetestsupport.h"
#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "lton_tooltables.h"
#include "lton_transformpath.h"

#include "ltu_params_container.h"
#include "ltu_transform.h"

#include "FacetryMesh.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Key of the tool's row in the built-in table. The run helper goes through this row, while the
// status test calls the tool class directly.
const QUuid ResetRow(QStringLiteral("f2814512-6fea-41e3-b702-cb5cc1fe14c8"));

// No path, or a first path without its own transform, counts as the identity. The transform is
// returned by value, so a result taken before the reset still holds the old placement after the
// paths are renewed.
VAZevir::AffineTransform editorToWorld(LTOVNodes::NodeMeshEditor *editor)
{
    const LTOVNodes::TransPathRefList &refs = editor->transPathRefs();
    return refs.isEmpty() || !refs.first().ownTransform ? VAZevir::AffineTransform()
                                                        : *refs.first().ownTransform;
}

// A test calls place first, since run and parameter both work on the object it adds.
class ResetTransformTest : public ::testing::Test
{
protected:
    void place(const float (&position)[3], const float (&rotation)[3], const float (&scale)[3])
    {
        object = scene.addEditorObject(QStringLiteral("Cube"), MeshEditorTest::makeCube());
        VAZevir::IParameterContainer *params = object.transform->paramContainer();
        params->setFloatGroupParam(QStringLiteral("position"), position);
        params->setFloatGroupParam(QStringLiteral("rotation"), rotation);
        params->setFloatGroupParam(QStringLiteral("scale"), scale);
        // A pivot off the origin lets the later check tell a kept pivot from one set back to zero.
        const float pivot[3] = {0.5f, 0.25f, 0.0f};
        params->setFloatGroupParam(QStringLiteral("pivot"), pivot);
        scene.renewPaths();
    }

    // A failed ASSERT in here leaves only this function, and the calling test goes on with its own
    // checks.
    void run()
    {
        const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(ResetRow);
        ASSERT_NE(row, nullptr);
        VAZevir::IParameterContainer *raw = nullptr;
        ASSERT_EQ(row->status({object.graph}, &raw), 2);
        // Takes over the container that status handed out through the raw pointer. It is declared
        // before the tool and so outlives it.
        std::unique_ptr<VAZevir::IParameterContainer> container(raw);
        std::unique_ptr<LTOVNodes::ITool> tool(
            row->create({object.graph}, nullptr, &host, container.get()));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
        // The whole list is compared, so a second push would fail as well. The tool has done its
        // work by now without any input event.
        EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Reset Transform")});
        scene.renewPaths();
    }

    // The name must be that of a group of three floats. They are copied, so a result does not
    // follow later changes such as an undo.
    std::vector<float> parameter(const char *name) const
    {
        const float *values
            = object.transform->paramContainer()->getFloatGroupParam(QLatin1String(name));
        return std::vector<float>(values, values + 3);
    }

    // Members are destroyed in reverse order, so the host and its undo stack go before the scene.
    EditorSceneTest::Scene scene;
    EditorSceneTest::EditorObject object;
    MeshToolTest::FakeHost host;
};

} // namespace

TEST_F(ResetTransformTest, PlacementGoesIntoTheMeshAndUndoGivesItBack)
{
    place({1, 2, 3}, {30, 0, 45}, {2, 2, 2});
    const VAZevir::AffineTransform before = editorToWorld(object.editor);
    Facetry::SharedPointer<Facetry::Mesh> mesh = object.editor->mesh();
    // World positions are taken before the run, because the same mesh object is read again
    // afterwards with changed vertices.
    std::vector<VAZevir::Point> world;
    for (int v = 0; v < mesh->vertexCount(); ++v) {
        const Facetry::Vec3 p = mesh->vertex(v);
        world.push_back(before.toWorld(VAZevir::Point(p[0], p[1], p[2])));
    }
    // The bottom face's world normal: the rotation of (0, 0, -1) (the scale is uniform).
    const VAZevir::Vector bottom = before.toWorld(VAZevir::Vector(0.0f, 0.0f, -1.0f));
    // The scale of 2 makes this vector 2 long, so it is divided by its length before it is
    // compared with the unit face normal.
    const float length = std::sqrt(VAZevir::dotProduct(bottom, bottom));
    // The selected vertex 7 keeps its stored start position.
    MeshToolTest::Shared *shared = MeshToolTest::sharedOf(object.editor);
    shared->selection.mode = 1;
    shared->selection.vertices = {7};
    // Vertex 7 is the corner (1, 1, 1). Its stored position is in mesh coordinates, so it has to
    // move together with the vertex.
    shared->selection.positions[7] = mesh->vertex(7);

    run();
    EXPECT_EQ(parameter("position"), (std::vector<float> {0, 0, 0}));
    EXPECT_EQ(parameter("scale"), (std::vector<float> {1, 1, 1}));
    EXPECT_EQ(parameter("rotation"), (std::vector<float> {0, 0, 0}));
    EXPECT_EQ(parameter("pivot"), (std::vector<float> {0.5f, 0.25f, 0.0f}));
    // The pivot kept above does not disturb this: without rotation or scale it moves nothing.
    EXPECT_TRUE(editorToWorld(object.editor).identity());
    // With an identity transform, mesh coordinates are world coordinates, so each vertex must now
    // hold its former world position.
    for (int v = 0; v < mesh->vertexCount(); ++v) {
        SCOPED_TRACE(v);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(mesh->vertex(v)[k], world[std::size_t(v)][k], 1e-5f);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(mesh->faceNormal(0)[k], bottom[k] / length, 1e-5f);
        EXPECT_NEAR(shared->selection.positions[7][k], world[7][k], 1e-5f);
    }
    EXPECT_EQ(shared->selection.vertices, QList<int> {7});

    // A single undo has to bring back the parameters, the vertices, the normal and the stored
    // selection position together.
    host.stack.undo();
    scene.renewPaths();
    EXPECT_EQ(parameter("position"), (std::vector<float> {1, 2, 3}));
    EXPECT_EQ(parameter("rotation"), (std::vector<float> {30, 0, 45}));
    EXPECT_EQ(parameter("scale"), (std::vector<float> {2, 2, 2}));
    for (int v = 0; v < 8; ++v) {
        // The bits of the index give the corner: 5 is binary 101, so vertex 5 is (1, 0, 1).
        const float original[3] = {float(v & 1), float((v >> 1) & 1), float((v >> 2) & 1)};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(mesh->vertex(v)[k], original[k], 1e-5f);
    }
    EXPECT_NEAR(mesh->faceNormal(0)[2], -1.0f, 1e-5f);
    EXPECT_NEAR(shared->selection.positions[7][0], 1.0f, 1e-5f);
}

TEST_F(ResetTransformTest, NeutralTransformLeavesTheMeshAsItIs)
{
    place({0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    // Even with nothing to change, run expects the one push.
    run();
    const Facetry::Mesh &mesh = *object.editor->mesh();
    for (int v = 0; v < 8; ++v) {
        const float original[3] = {float(v & 1), float((v >> 1) & 1), float((v >> 2) & 1)};
        // Compared exactly, unlike the placed cube: a neutral reset may not even add rounding.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(mesh.vertex(v)[k], original[k]);
    }
}

TEST_F(ResetTransformTest, OfferedOnlyForOneEditableObjectEndingInItsTransform)
{
    place({0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    // An object graph whose last node is the mesh editor itself has no transform to reset.
    MeshToolTest::EditorObject bare(MeshEditorTest::makeCube());
    struct Case
    {
        const char *name;
        QList<const LTOVNodes::OVNodeGraph *> graphs;
        int expected;
    };
    // The case of two objects lists the same graph twice, so it rests on the number of entries
    // alone.
    const Case cases[] = {
        {"one editable object", {object.graph}, 2},
        {"no transform node", {bare.graph}, 0},
        {"two objects", {object.graph, object.graph}, 0},
        {"none", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VAZevir::IParameterContainer *raw = nullptr;
        EXPECT_EQ(LTOVNodes::ResetTransformTool::status(c.graphs, &raw), c.expected);
        // Status hands out a container even when it answers 0, so every case has one to check and
        // to free.
        std::unique_ptr<VAZevir::IParameterContainer> container(raw);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->name(), QStringLiteral("resettransformtool"));
    }
    // Made against the rule, the tool pushes nothing.
    std::unique_ptr<LTOVNodes::ITool> tool(
        LTOVNodes::ResetTransformTool::create({bare.graph}, nullptr, &host, nullptr));
    // This test never calls run, so an entry here could only come from the tool just made.
    EXPECT_TRUE(host.pushed.isEmpty());
}
