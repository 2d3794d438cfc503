// Center object: one object's box centre moved to the origin on the chosen axes, two objects moved
// together, objects without paths left in place, undo and redo, and the status rule.

#include "lton_center_object.h"

#include "editorscenetestsupport.h"
#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "lton_tooltables.h"

#include "ltu_params_container.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Key of the tool's row in the built-in table. Going through the row tests the registered status
// and create functions, not just the class.
const QUuid CenterRow(QStringLiteral("2aa831b5-c1ad-4de2-ba7c-b52996090db7"));

// Copies the three floats out, so a result stays valid when the parameter changes later. The tests
// compare these vectors exactly, which works because their values, such as -1.5, have exact binary
// forms.
std::vector<float> positionOf(const EditorSceneTest::EditorObject &object)
{
    const float *p
        = object.transform->paramContainer()->getFloatGroupParam(QStringLiteral("position"));
    return std::vector<float>(p, p + 3);
}

class CenterObjectTest : public ::testing::Test
{
protected:
    // Takes the tool from table row to pushed undo step. A failed ASSERT leaves only this helper,
    // and the calling test goes on.
    void run(const QList<LTOVNodes::OVNodeGraph *> &graphs, int centerZ)
    {
        const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(CenterRow);
        ASSERT_NE(row, nullptr);
        QList<const LTOVNodes::OVNodeGraph *> selected(graphs.begin(), graphs.end());
        VAZevir::IParameterContainer *raw = nullptr;
        ASSERT_EQ(row->status(selected, &raw), 2);
        // Owns the container from status(). Being declared before the tool, it is destroyed after
        // it.
        std::unique_ptr<VAZevir::IParameterContainer> container(raw);
        // The page is edited between status() and create(), as the tool reads its axes from it.
        // The other axes keep the defaults that status() filled in.
        container->setIntParam(QStringLiteral("centerZ"), centerZ, 0);
        std::unique_ptr<LTOVNodes::ITool> tool(
            row->create(graphs, nullptr, &host, container.get()));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
        EXPECT_EQ(host.pushed.last(), QStringLiteral("Center Object"));
    }

    EditorSceneTest::Scene scene;
    MeshToolTest::FakeHost host;
};

} // namespace

TEST_F(CenterObjectTest, BoxCentreGoesToTheOriginOnTheChosenAxes)
{
    struct Case
    {
        int centerZ;
        std::vector<float> expected;
    };
    // The box (1, 3, 0)-(3, 5, 2) centred at (2, 4, 1), its transform at (0.5, 0, 0).
    for (const Case &c : {Case {1, {-1.5f, -4, -1}}, Case {0, {-1.5f, -4, 0}}}) {
        SCOPED_TRACE(c.centerZ);
        EditorSceneTest::Scene local;
        EditorSceneTest::EditorObject box = local.addEditorObject(
            QStringLiteral("Box"), MeshEditorTest::makeBox(0.5f, 3, 0, 2.5f, 5, 2));
        box.setPosition(0.5f, 0.0f, 0.0f);
        // Must follow setPosition(), so that the box is measured where the object now stands.
        local.renewPaths();
        run({box.graph}, c.centerZ);
        EXPECT_EQ(positionOf(box), c.expected);
        host.stack.undo();
        EXPECT_EQ(positionOf(box), (std::vector<float> {0.5f, 0, 0}));
        host.stack.redo();
        EXPECT_EQ(positionOf(box), c.expected);
        // The host belongs to the fixture and outlives this pass's scene. Its undo steps are
        // dropped while the objects they act on still exist.
        host.stack.clear();
    }
}

TEST_F(CenterObjectTest, ObjectsMoveTogether)
{
    EditorSceneTest::EditorObject left = scene.addEditorObject(
        QStringLiteral("Left"), MeshEditorTest::makeBox(-1, -1, -1, 1, 1, 1));
    EditorSceneTest::EditorObject right = scene.addEditorObject(
        QStringLiteral("Right"), MeshEditorTest::makeBox(9, -1, -1, 11, 1, 1));
    scene.renewPaths();
    run({left.graph, right.graph}, 1);
    // The centres lie at x = 0 and x = 10, their common centre at 5. Both objects move by -5 and
    // keep their distance; centring each alone would have given 0 and -10.
    EXPECT_EQ(positionOf(left), (std::vector<float> {-5, 0, 0}));
    EXPECT_EQ(positionOf(right), (std::vector<float> {-5, 0, 0}));
}

TEST_F(CenterObjectTest, ObjectsWithoutPathsStayWhereTheyAre)
{
    // The paths were never computed: no box centre to average, nothing moves.
    EditorSceneTest::EditorObject box
        = scene.addEditorObject(QStringLiteral("Box"), MeshEditorTest::makeBox(1, 3, 0, 3, 5, 2));
    // A position away from the origin lets the test tell "left in place" from "reset to zero". The
    // run below still expects status 2 and a pushed step.
    box.setPosition(1.0f, 2.0f, 3.0f);
    run({box.graph}, 1);
    EXPECT_EQ(positionOf(box), (std::vector<float> {1, 2, 3}));
}

TEST_F(CenterObjectTest, StatusRule)
{
    EditorSceneTest::EditorObject box
        = scene.addEditorObject(QStringLiteral("Box"), MeshEditorTest::makeBox(1, 3, 0, 3, 5, 2));
    MeshToolTest::EditorObject bare(MeshEditorTest::makeCube());
    LTOVNodes::OVNodeGraph *empty = scene.root.addSubGraph(-1);
    struct Case
    {
        const char *name;
        QList<const LTOVNodes::OVNodeGraph *> graphs;
        int expected;
    };
    // The third case pairs a valid object with an empty graph: one unsuitable object is enough to
    // refuse the whole selection.
    const Case cases[] = {
        {"an object", {box.graph}, 2},
        {"none", {}, 0},
        {"an object without object nodes", {box.graph, empty}, 0},
        {"an object without a transform node", {bare.graph}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VAZevir::IParameterContainer *raw = nullptr;
        EXPECT_EQ(LTOVNodes::CenterObjectTool::status(c.graphs, &raw), c.expected);
        // The container is handed over for refused selections too, so it is owned here in each
        // case.
        std::unique_ptr<VAZevir::IParameterContainer> container(raw);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->name(), QStringLiteral("centerobjecttool"));
        EXPECT_EQ(container->getIntParam(QStringLiteral("centerX"), 0), 1);
    }
}
