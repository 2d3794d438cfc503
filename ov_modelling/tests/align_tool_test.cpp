// Align vertices: object and world values on moved, scaled and turned objects, the status rule
// and container, and undo.

#include "lton_align_tool.h"

#include "editorscenetestsupport.h"
#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "lton_tooltables.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include "FacetryMesh.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the vertex alignment on unit cubes and compares the mesh, in object coordinates, with
// worked values. The fixture's align() places a new cube, selects three vertices, finds the tool's
// row by this id, fills the container that the row's status call makes and creates the tool from
// it. The first test then checks the vertices, undo and redo through the fake host's stack; the
// second calls the tool's status function directly and reads the container's defaults.
const QUuid AlignRow(QStringLiteral("2649de78-81dd-472e-bee0-7ccdc1cdd0a2"));

struct Placement
{
    float position[3];
    float scale[3];
    // In degrees: the turned case passes 90 for a quarter turn.
    float rotation[3];
};

class AlignToolTest : public ::testing::Test
{
protected:
    // A unit cube with its vertices 1, 3 and 7 selected, placed, through the row with the axis,
    // value and world switch.
    void align(const Placement &placement, int axis, float value, int world)
    {
        // Each call adds another cube to the same scene and points the fixture's object and shared
        // at it. A failed ASSERT below leaves only this function, so the caller would go on to
        // check a cube that was not aligned.
        object = scene.addEditorObject(QStringLiteral("Cube"), MeshEditorTest::makeCube());
        VAZevir::IParameterContainer *params = object.transform->paramContainer();
        params->setFloatGroupParam(QStringLiteral("position"), placement.position);
        params->setFloatGroupParam(QStringLiteral("scale"), placement.scale);
        params->setFloatGroupParam(QStringLiteral("rotation"), placement.rotation);
        // Comes after the three values are set, so that the renewed paths can take them in.
        scene.renewPaths();
        shared = MeshToolTest::sharedOf(object.editor);
        shared->selection.mode = 1;
        shared->selection.vertices = {1, 3, 7};

        const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(AlignRow);
        ASSERT_NE(row, nullptr);
        VAZevir::IParameterContainer *raw = nullptr;
        ASSERT_EQ(row->status({object.graph}, &raw), 2);
        // Takes ownership of the container from status. Declared before the tool, it is destroyed
        // after it.
        std::unique_ptr<VAZevir::IParameterContainer> container(raw);
        auto *list = static_cast<VAZevir::ListParameter *>(
            *container->getParamByName(QStringLiteral("axis")));
        ASSERT_EQ(list->setValue(axis, false), 0);
        container->setFloatParam(QStringLiteral("value"), value, 0);
        container->setIntParam(QStringLiteral("world"), world, 0);
        std::unique_ptr<LTOVNodes::ITool> tool(
            row->create({object.graph}, nullptr, &host, container.get()));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
        // Compares the whole list, so a second step pushed for one run would fail too.
        EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Align Tool")});
    }

    EditorSceneTest::Scene scene;
    EditorSceneTest::EditorObject object;
    MeshToolTest::FakeHost host;
    MeshToolTest::Shared *shared = nullptr;
};

const Placement Neutral = {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}};

} // namespace

TEST_F(AlignToolTest, ObjectAndWorldValues)
{
    struct Case
    {
        const char *name;
        Placement placement;
        int axis;
        float value;
        int world;
        // In object space even when the value is a world one, because the mesh stores object
        // coordinates.
        float expected;
    };
    const Case cases[] = {
        {"Y = 2 in object space", Neutral, 1, 2.0f, 0, 2.0f},
        // World x = 1 on an object moved by 3: 1 - 3.
        {"moved by 3 on X", {{3, 0, 0}, {1, 1, 1}, {0, 0, 0}}, 0, 1.0f, 1, -2.0f},
        // Scaled by 2 on X: 1 / 2.
        {"scaled by 2 on X", {{0, 0, 0}, {2, 1, 1}, {0, 0, 0}}, 0, 1.0f, 1, 0.5f},
        // Turned 90 degrees about Z: the world point (1, 0, 0) lies on the object's Y axis, so
        // its object x is 0.
        {"turned about Z", {{0, 0, 0}, {1, 1, 1}, {0, 0, 90}}, 0, 1.0f, 1, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.resetCounts();
        align(c.placement, c.axis, c.value, c.world);
        const Facetry::Mesh &mesh = *object.editor->mesh();
        for (int v = 0; v < 8; ++v) {
            SCOPED_TRACE(v);
            // The cube's vertex v: bit 0 x, bit 1 y, bit 2 z.
            const float original[3] = {float(v & 1), float((v >> 1) & 1), float((v >> 2) & 1)};
            const bool selected = v == 1 || v == 3 || v == 7;
            // Only the coordinate on the object's own axis may change, also for a world value: in
            // the turned case vertex 3 goes from (1, 1, 0) to (0, 1, 0). All other coordinates
            // must stay exactly equal.
            for (int k = 0; k < 3; ++k) {
                if (selected && k == c.axis)
                    EXPECT_NEAR(mesh.vertex(v)[k], c.expected, 1e-5f);
                else
                    EXPECT_EQ(mesh.vertex(v)[k], original[k]);
            }
        }
        host.stack.undo();
        for (int v = 0; v < 8; ++v)
            EXPECT_EQ(mesh.vertex(v)[c.axis], float((v >> c.axis) & 1));
        EXPECT_TRUE(shared->selection.isEmpty());
        host.stack.redo();
        // Vertex 7 is at 1 on every axis and no case expects 1, so a redo that did nothing would
        // be noticed.
        EXPECT_NEAR(mesh.vertex(7)[c.axis], c.expected, 1e-5f);
        host.stack.clear();
    }
}

TEST_F(AlignToolTest, StatusAndContainer)
{
    EditorSceneTest::EditorObject cube
        = scene.addEditorObject(QStringLiteral("Cube"), MeshEditorTest::makeCube());
    MeshToolTest::Shared *state = MeshToolTest::sharedOf(cube.editor);
    struct Case
    {
        QList<int> vertices;
        int expected;
    };
    // Two vertices are enough to be offered the tool; none or a single one gives 0.
    for (const Case &c : {Case {{}, 0}, Case {{2}, 0}, Case {{2, 5}, 2}}) {
        state->selection.vertices = c.vertices;
        EXPECT_EQ(LTOVNodes::AlignVerticesTool::status({cube.graph}, nullptr), c.expected);
    }
    EXPECT_EQ(LTOVNodes::AlignVerticesTool::status({}, nullptr), 0);

    VAZevir::IParameterContainer *raw = nullptr;
    // Relies on the selection {2, 5} left by the last round of the loop, for which status is 2.
    LTOVNodes::AlignVerticesTool::status({cube.graph}, &raw);
    std::unique_ptr<VAZevir::IParameterContainer> container(raw);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), QStringLiteral("aligntool"));
    const VAZevir::ParameterList &list = container->paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("Align Tool"));
    QStringList names;
    for (const VAZevir::Parameter *parameter : list.parameters)
        names.append(parameter->name());
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("generalBox"), QStringLiteral("axis"), QStringLiteral("value"),
            QStringLiteral("world")}));
    EXPECT_EQ(
        container->getParamByName(QStringLiteral("axis"))->text(), QStringLiteral("Mirror Axis:"));
    // The defaults are the first axis and a world value, which is why align() sets both explicitly
    // for every case.
    EXPECT_EQ(container->getListParam(QStringLiteral("axis"))->id, 0);
    EXPECT_EQ(container->getIntParam(QStringLiteral("world"), 0), 1);
}
