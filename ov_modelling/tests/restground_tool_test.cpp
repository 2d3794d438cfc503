// Rest on ground: landings on objects, on the ground plane and over surfaces below it, lifts out
// of the ground, drops too long to apply, obstacles hidden from the camera, a flat object, stacked
// objects landing lowest first, undo, each with the host's dispatcher and with the scene's tracer
// alone, and the row's status and container.

#include "lton_restground_tool.h"

#include "editorscenetestsupport.h"
#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "itracer.h"

#include "lton_tooltables.h"
#include "lton_visibilityflags.h"

#include "ltu_params_container.h"

#include "FacetryMesh.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using EditorSceneTest::EditorObject;
using EditorSceneTest::MeshPtr;

const QUuid RestGroundRow(QStringLiteral("97701141-2231-4f1f-8f42-8f37d094b9e9"));

// A host dispatcher whose box updates and ray queries are the scene tracer's.
class TracerDispatcher : public MeshToolTest::FakeDispatcher
{
public:
    explicit TracerDispatcher(LTTracer::ITracer *tracer)
        : m_tracer(tracer)
    { }
    void updateBoxes() override
    {
        ++updates;
        m_tracer->update();
    }
    bool findClosestObject(const VAZevir::Ray &ray, LTTracer::HitRecord &hit,
        QFlags<LTOVNodes::VisibilityFlags> flags) const override
    {
        ++queries;
        return m_tracer->findClosestObject(ray, hit, flags, 0.5f) != 0;
    }

    int updates = 0;
    mutable int queries = 0;

private:
    LTTracer::ITracer *m_tracer;
};

struct Box
{
    float min[3];
    float max[3];
};

class RestGroundTest : public ::testing::TestWithParam<bool>
{
protected:
    RestGroundTest()
        : tracer(LTTracer::createTracer())
        , dispatcher(tracer.get())
    {
        tracer->setGraph(&scene.root);
    }
    ~RestGroundTest() override { tracer->setGraph(nullptr); }

    EditorObject add(const Box &b)
    {
        return scene.addEditorObject(QStringLiteral("Box"),
            MeshEditorTest::makeBox(b.min[0], b.min[1], b.min[2], b.max[0], b.max[1], b.max[2]));
    }

    bool withDispatcher() const { return GetParam(); }

    // Runs the row on the objects through the host; the tool has ended.
    void run(const QList<LTOVNodes::OVNodeGraph *> &graphs)
    {
        scene.renewPaths();
        const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(RestGroundRow);
        ASSERT_NE(row, nullptr);
        QList<const LTOVNodes::OVNodeGraph *> selected(graphs.begin(), graphs.end());
        VAZevir::IParameterContainer *raw = nullptr;
        ASSERT_EQ(row->status(selected, &raw), 1);
        std::unique_ptr<VAZevir::IParameterContainer> container(raw);
        std::unique_ptr<LTOVNodes::ITool> tool(
            row->create(graphs, withDispatcher() ? &dispatcher : nullptr, &host, container.get()));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
        EXPECT_EQ(host.pushed.last(), QStringLiteral("Rest On Ground"));
    }

    static float z(const EditorObject &object)
    {
        return object.transform->paramContainer()->getFloatParam(QStringLiteral("position"), 2);
    }

    EditorSceneTest::Scene scene;
    std::unique_ptr<LTTracer::ITracer> tracer;
    TracerDispatcher dispatcher;
    MeshToolTest::FakeHost host;
};

} // namespace

TEST_P(RestGroundTest, Landings)
{
    struct Case
    {
        const char *name;
        std::vector<Box> obstacles;
        Box mover;
        // The mover's change of height.
        float drop;
        bool hideObstacles;
    };
    const Box Table = {{0, 0, 0}, {2, 2, 1}};
    const Case cases[] = {
        {"onto the object below", {Table}, {{0.5f, 0.5f, 3}, {1.5f, 1.5f, 4}}, -2.0f, false},
        {"onto the ground over nothing", {}, {{0, 0, 2}, {1, 1, 3}}, -2.0f, false},
        // The surface found lies at -1, below the ground plane, which holds the object.
        {"onto the ground over a surface below it", {{{-5, -5, -3}, {5, 5, -1}}},
            {{0, 0, 2}, {1, 1, 3}}, -2.0f, false},
        {"out of the ground from -3", {}, {{0, 0, -3}, {1, 1, -2}}, 3.0f, false},
        {"deeper than 5 stays", {}, {{0, 0, -6}, {1, 1, -5}}, 0.0f, false},
        {"a drop of 1000 or more is not applied", {}, {{0, 0, 2000}, {1, 1, 2001}}, 0.0f, false},
        {"through an object hidden from the camera", {Table}, {{0.5f, 0.5f, 3}, {1.5f, 1.5f, 4}},
            -3.0f, true},
        // No extent along X: every point samples into column 0.
        {"a flat object", {Table}, {{1, 0.5f, 3}, {1, 1.5f, 4}}, -2.0f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const Box &b : c.obstacles) {
            EditorObject obstacle = add(b);
            if (c.hideObstacles)
                obstacle.graph->unsetVisibilityFlag(LTOVNodes::VisibleInRenders, true);
        }
        EditorObject mover = add(c.mover);
        run({mover.graph});
        EXPECT_NEAR(z(mover), c.drop, 1e-3f);
        host.stack.undo();
        EXPECT_EQ(z(mover), 0.0f);
        host.stack.clear();
        scene.root.removeNodes(true);
    }
}

TEST_P(RestGroundTest, StackedObjectsLandLowestFirstAndUndoRestoresExactly)
{
    // The upper box is selected first; the lower one lands on the ground first, and the upper one
    // on the lower one's new top (z 1), not on its old top (z 3).
    EditorObject upper = add({{0, 0, 5}, {1, 1, 6}});
    EditorObject lower = add({{0, 0, 2}, {1, 1, 3}});
    upper.setPosition(0.25f, 0.125f, 0.375f);
    lower.setPosition(0.25f, 0.125f, 0.0f);
    run({upper.graph, lower.graph});
    EXPECT_NEAR(z(lower), -2.0f, 1e-3f);
    EXPECT_NEAR(z(upper), 0.375f - 4.375f, 1e-3f);
    if (withDispatcher()) {
        EXPECT_GT(dispatcher.updates, 2);
        EXPECT_GT(dispatcher.queries, 0);
    }
    host.stack.undo();
    const float *p
        = upper.transform->paramContainer()->getFloatGroupParam(QStringLiteral("position"));
    EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float> {0.25f, 0.125f, 0.375f}));
    EXPECT_EQ(z(lower), 0.0f);
    host.stack.redo();
    EXPECT_NEAR(z(upper), -4.0f, 1e-3f);
}

// A vertex marked deleted (not collected yet) is no part of the object: the box over the table
// lands on the table's top as it does without the vertex, not as if its bottom were the deleted
// vertex 1 below it (which would stop the drop at -1).
TEST_P(RestGroundTest, DeletedVerticesTakeNoPartInTheLanding)
{
    add({{0, 0, 0}, {2, 2, 1}});
    EditorObject mover = add({{0.5f, 0.5f, 3}, {1.5f, 1.5f, 4}});
    const MeshPtr mesh = mover.editor->mesh();
    mesh->deleteVertex(mesh->addVertex(Facetry::Vec3(1.0f, 1.0f, 2.0f)), false);
    mover.editor->meshUpdated();
    run({mover.graph});
    EXPECT_NEAR(z(mover), -2.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(DispatcherOrTracer, RestGroundTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool> &info) {
        return info.param ? std::string("WithDispatcher") : std::string("TracerOnly");
    });

TEST(RestGroundStatus, OfferedForMovableObjects)
{
    EditorSceneTest::Scene scene;
    EditorObject box = scene.addEditorObject(QStringLiteral("Box"), MeshEditorTest::makeCube());
    MeshToolTest::EditorObject bare(MeshEditorTest::makeCube());
    struct Case
    {
        const char *name;
        QList<const LTOVNodes::OVNodeGraph *> graphs;
        int expected;
    };
    const Case cases[] = {
        {"a movable object", {box.graph}, 1},
        {"with one that does not end in a transform", {bare.graph, box.graph}, 1},
        {"only one that does not end in a transform", {bare.graph}, 0},
        {"none", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VAZevir::IParameterContainer *raw = nullptr;
        EXPECT_EQ(LTOVNodes::RestGroundTool::status(c.graphs, &raw), c.expected);
        std::unique_ptr<VAZevir::IParameterContainer> container(raw);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->name(), QStringLiteral("Rest On Ground"));
        EXPECT_TRUE(container->paramLists().isEmpty());
    }
    EXPECT_EQ(LTOVNodes::movableObjects(QList<LTOVNodes::OVNodeGraph *> {bare.graph, box.graph}),
        QList<LTOVNodes::OVNodeGraph *> {box.graph});

    // Without a host the tool does nothing; its graphs are the movable ones.
    LTOVNodes::RestGroundTool idle({bare.graph, box.graph}, nullptr, nullptr);
    QList<LTOVNodes::OVNodeGraph *> graphs {bare.graph};
    EXPECT_EQ(idle.activeStatus(&graphs, false), 0);
    EXPECT_TRUE(graphs.isEmpty());
    MeshToolTest::FakeHost host;
    LTOVNodes::RestGroundTool tool({bare.graph, box.graph}, nullptr, &host);
    EXPECT_EQ(tool.activeStatus(&graphs, false), 0);
    EXPECT_EQ(graphs, QList<LTOVNodes::OVNodeGraph *> {box.graph});
}
