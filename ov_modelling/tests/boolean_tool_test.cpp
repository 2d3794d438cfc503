// The Boolean tool and its undo step: which selections it is offered for and the container it
// hands over, the factory's refusal, which object keeps the result and which leaves the scene,
// a difference that leaves a pocket and trims what reaches outside the first box, an untrimmed
// union of triangles, the second object's placement honoured, the first object's materials and
// areas carried over, undo and redo (the stored result put back, not computed again), and what
// the status line says of a boolean without a result and of an empty one.

#include "editorscenetestsupport.h"
#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"
#include "warningcollectingtest.h"

#include "lton_boolean_tool.h"

#include "lton_tooltables.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include "FacetryMesh.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

using EditorSceneTest::EditorObject;
using EditorSceneTest::MeshPtr;
using LTOVNodes::BooleanTool;

namespace {

const QUuid BooleanRow(QStringLiteral("9a30a954-afcb-4b64-8d58-f0a1ea0e2aa8"));

struct Bounds
{
    Facetry::Vec3 min, max;
};

Bounds boundsOf(const Facetry::Mesh &mesh)
{
    Bounds b;
    mesh.computeAABoundingBox(b.min, b.max);
    return b;
}

bool allTriangles(const Facetry::Mesh &mesh)
{
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.face(f).vertexCount() != 3)
            return false;
    }
    return mesh.faceCount() > 0;
}

int verticesAtZ(const Facetry::Mesh &mesh, float z)
{
    int count = 0;
    for (int v = 0; v < mesh.vertexCount(); ++v)
        count += std::fabs(mesh.vertex(v)[2] - z) < 1e-4f ? 1 : 0;
    return count;
}

// The fixture's boxes X (0, 0, 0)-(2, 2, 2) and Y (0.5, 0.5, 1.5)-(1.5, 1.5, 3) added to scene,
// without X's material and area.
std::pair<EditorObject, EditorObject> addPlainBoxes(EditorSceneTest::Scene &scene)
{
    EditorObject x
        = scene.addEditorObject(QStringLiteral("X"), MeshEditorTest::makeBox(0, 0, 0, 2, 2, 2));
    EditorObject y = scene.addEditorObject(
        QStringLiteral("Y"), MeshEditorTest::makeBox(0.5f, 0.5f, 1.5f, 1.5f, 1.5f, 3.0f));
    return {x, y};
}

class BooleanToolTest : public WarningCollectingTest
{
protected:
    void SetUp() override
    {
        WarningCollectingTest::SetUp();
        // X: the box (0, 0, 0)-(2, 2, 2), its top face (face 5, z = 2) with material 3 in the area
        // "top". Y: a smaller box poking down into X's top face to z = 1.5.
        MeshPtr xMesh = MeshEditorTest::makeBox(0, 0, 0, 2, 2, 2);
        xMesh->setMaterialId(5, 3);
        x = scene.addEditorObject(QStringLiteral("X"), xMesh);
        x.editor->areas().insert(QStringLiteral("top"), {5});
        y = scene.addEditorObject(
            QStringLiteral("Y"), MeshEditorTest::makeBox(0.5f, 0.5f, 1.5f, 1.5f, 1.5f, 3.0f));
        scene.renewPaths();
    }

    // Runs the row on graphs with the given operation through the host; the tool has ended.
    void run(const QList<LTOVNodes::OVNodeGraph *> &graphs, int operation)
    {
        const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(BooleanRow);
        ASSERT_NE(row, nullptr);
        VAZevir::IParameterContainer *raw = nullptr;
        QList<const LTOVNodes::OVNodeGraph *> selected;
        for (LTOVNodes::OVNodeGraph *graph : graphs)
            selected.append(graph);
        ASSERT_EQ(row->status(selected, &raw), 2);
        std::unique_ptr<VAZevir::IParameterContainer> container(raw);
        ASSERT_NE(container, nullptr);
        auto *list = static_cast<VAZevir::ListParameter *>(
            *container->getParamByName(QStringLiteral("operation")));
        ASSERT_EQ(list->setValue(operation, false), 0);
        std::unique_ptr<LTOVNodes::ITool> tool(
            row->create(graphs, nullptr, &host, container.get()));
        ASSERT_NE(tool, nullptr);
        QList<LTOVNodes::OVNodeGraph *> worked;
        EXPECT_EQ(tool->activeStatus(&worked, false), 0);
        EXPECT_EQ(worked, QList<LTOVNodes::OVNodeGraph *> {graphs.first()});
        // Later changes of the panel do not reach the pushed step.
        list->setValue(0, false);
    }

    EditorSceneTest::Scene scene;
    MeshToolTest::FakeHost host;
    EditorObject x, y;
};

} // namespace

TEST_F(BooleanToolTest, OfferedForTwoObjectsWithMeshEditorsWithItsContainer)
{
    LTOVNodes::OVNode *shape = nullptr;
    LTOVNodes::OVNodeGraph *primitive = scene.addShapeObject(2, &shape, nullptr, nullptr);
    struct Case
    {
        const char *name;
        QList<const LTOVNodes::OVNodeGraph *> graphs;
        int expected;
    };
    const Case cases[] = {
        {"two editors", {x.graph, y.graph}, 2},
        {"one object", {x.graph}, 0},
        {"a shape object", {x.graph, primitive}, 0},
        {"three objects", {x.graph, y.graph, x.graph}, 0},
        // The editor may sit in a sub-graph of the object.
        {"the root holds both", {&scene.root, y.graph}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VAZevir::IParameterContainer *out = reinterpret_cast<VAZevir::IParameterContainer *>(0x8);
        EXPECT_EQ(BooleanTool::status(c.graphs, &out), c.expected);
        std::unique_ptr<VAZevir::IParameterContainer> owned(out);
        EXPECT_EQ(out != nullptr, c.expected == 2);
    }
    // Not while the first object shows a subdivision of its base mesh: the result would go with
    // the next save or subdivision, which take the base mesh. The second is read as it shows.
    x.editor->baseMesh = MeshEditorTest::makeCube();
    EXPECT_EQ(BooleanTool::status({x.graph, y.graph}, nullptr), 0);
    EXPECT_EQ(BooleanTool::status({y.graph, x.graph}, nullptr), 2);
    x.editor->baseMesh = MeshPtr();

    VAZevir::IParameterContainer *raw = nullptr;
    ASSERT_EQ(BooleanTool::status({x.graph, y.graph}, &raw), 2);
    std::unique_ptr<VAZevir::IParameterContainer> container(raw);
    EXPECT_EQ(container->name(), QStringLiteral("Boolean"));
    EXPECT_TRUE(container->text().isEmpty());
    ASSERT_EQ(container->paramLists().size(), 1);
    const VAZevir::ParameterList &list = container->paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("Boolean"));
    QStringList names;
    for (const VAZevir::Parameter *parameter : list.parameters)
        names.append(parameter->name());
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("generalBox"), QStringLiteral("operation"),
            QStringLiteral("reorient"), QStringLiteral("tolerance")}));
    auto *operation = static_cast<VAZevir::ListParameter *>(
        *container->getParamByName(QStringLiteral("operation")));
    ASSERT_EQ(operation->items().size(), 3);
    EXPECT_EQ(operation->items().at(2)->name, QStringLiteral("Difference"));
    EXPECT_EQ(operation->value()->id, 0);
    EXPECT_EQ(container->getIntParam(QStringLiteral("reorient"), 0), 0);
    EXPECT_FLOAT_EQ(container->getFloatParam(QStringLiteral("tolerance"), 0), 0.0001f);
    EXPECT_EQ(container->helpItem().title(), QStringLiteral("Boolean Tool"));
    EXPECT_EQ(container->helpItem().links().size(), 1);

    // The row as the table holds it, and the factory's refusal of an empty selection.
    const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(BooleanRow);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name, QStringLiteral("Boolean"));
    EXPECT_EQ(row->category, QStringLiteral("Tool.Object.Modifier"));
    EXPECT_EQ(row->create({}, nullptr, &host, nullptr), nullptr);
    EXPECT_EQ(warnings(),
        QStringList {
            QStringLiteral("BooleanTool tool creation failed: nodegraph is not specified")});
    EXPECT_TRUE(host.pushed.isEmpty());
}

TEST_F(BooleanToolTest, TheFirstSelectedObjectKeepsTheResultAndTheSecondLeaves)
{
    struct Case
    {
        const char *name;
        bool xFirst;
    };
    for (const Case &c : {Case {"X then Y", true}, Case {"Y then X", false}}) {
        SCOPED_TRACE(c.name);
        EditorSceneTest::Scene local;
        auto [a, b] = addPlainBoxes(local);
        local.renewPaths();
        const EditorObject &kept = c.xFirst ? a : b;
        const EditorObject &gone = c.xFirst ? b : a;
        const int goneUid = gone.graph->graphUid();
        run({kept.graph, gone.graph}, 1);
        EXPECT_EQ(local.root.findNode(goneUid, true), nullptr);
        EXPECT_NE(local.root.findNode(kept.graph->graphUid(), true), nullptr);
        // The intersection is the part of Y inside X: z from 1.5 to 2.
        const Bounds bounds = boundsOf(kept.editor->mesh().reference());
        EXPECT_NEAR(bounds.min[2], 1.5f, 1e-4f);
        EXPECT_NEAR(bounds.max[2], 2.0f, 1e-4f);
        host.stack.clear();
    }
}

TEST_F(BooleanToolTest, ADifferenceLeavesAPocketAndKeepsMaterialsAndAreas)
{
    run({x.graph, y.graph}, 2);
    ASSERT_EQ(host.pushed, QStringList {QStringLiteral("Boolean")});
    const Facetry::Mesh &result = x.editor->mesh().reference();
    const Bounds bounds = boundsOf(result);
    // Nothing reaches outside X's box; the pocket's floor lies at z = 1.5.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(bounds.min[axis], -1e-4f) << axis;
        EXPECT_LE(bounds.max[axis], 2.0f + 1e-4f) << axis;
    }
    EXPECT_GE(verticesAtZ(result, 1.5f), 4);
    EXPECT_TRUE(allTriangles(result));

    // The triangles of the top ring (every corner at z = 2) keep the top's material and area;
    // the area holds nothing else.
    const QList<int> top = x.editor->areas().value(QStringLiteral("top"));
    EXPECT_FALSE(top.isEmpty());
    int ring = 0;
    for (int f = 0; f < result.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = result.face(f);
        bool onTop = true;
        for (int k = 0; k < face.vertexCount(); ++k)
            onTop = onTop && std::fabs(result.vertex(face.v(k))[2] - 2.0f) < 1e-5f;
        ring += onTop ? 1 : 0;
        EXPECT_EQ(onTop, top.contains(f)) << f;
        if (onTop) {
            EXPECT_EQ(result.materialId(f), 3) << f;
        }
    }
    EXPECT_GE(ring, 4);
}

TEST_F(BooleanToolTest, AUnionIsNotTrimmedAndComesBackAsTriangles)
{
    run({x.graph, y.graph}, 0);
    const Facetry::Mesh &result = x.editor->mesh().reference();
    EXPECT_NEAR(boundsOf(result).max[2], 3.0f, 1e-4f);
    EXPECT_TRUE(allTriangles(result));
}

TEST_F(BooleanToolTest, TheSecondObjectsPlacementMovesTheCutTheFirstsStaysInItsSpace)
{
    struct Case
    {
        const char *name;
        // Positions of X and Y along x, and of Y along z.
        float xShift, yShift, yLift;
        // The height of the pocket's floor in X's own coordinates.
        float floor;
    };
    const Case cases[] = {
        {"neither moved", 0, 0, 0, 1.5f},
        // Y moved 0.25 down: the pocket deepens with it.
        {"Y moved", 0, 0, -0.25f, 1.25f},
        // Both moved alike: the same pocket in X's own coordinates.
        {"both moved", 10, 10, 0, 1.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorSceneTest::Scene local;
        auto [a, b] = addPlainBoxes(local);
        a.setPosition(c.xShift, 0, 0);
        b.setPosition(c.yShift, 0, c.yLift);
        local.renewPaths();
        run({a.graph, b.graph}, 2);
        const Facetry::Mesh &result = a.editor->mesh().reference();
        const Bounds bounds = boundsOf(result);
        EXPECT_NEAR(bounds.min[0], 0.0f, 1e-4f);
        EXPECT_NEAR(bounds.max[0], 2.0f, 1e-4f);
        EXPECT_GE(verticesAtZ(result, c.floor), 4);
        for (float other : {1.25f, 1.5f}) {
            if (other != c.floor) {
                EXPECT_EQ(verticesAtZ(result, other), 0) << other;
            }
        }
        host.stack.clear();
    }
}

TEST_F(BooleanToolTest, UndoBringsEverythingBackAndRedoReappliesTheStoredResult)
{
    const int yUid = y.graph->graphUid();
    const MeshPtr live = x.editor->mesh();
    run({x.graph, y.graph}, 2);
    const Facetry::Mesh result(live.reference());
    const QMap<QString, QList<int>> resultAreas = x.editor->areas();
    ASSERT_EQ(host.stack.count(), 1);

    host.stack.undo();
    EXPECT_EQ(scene.root.findNode(yUid, true), y.graph);
    EXPECT_EQ(y.graph->parentGraph(), &scene.root);
    EXPECT_EQ(x.editor->mesh(), live);
    EXPECT_EQ(live->vertexCount(), 8);
    EXPECT_EQ(live->faceCount(), 6);
    EXPECT_EQ(live->materialId(5), 3);
    EXPECT_EQ(x.editor->areas().value(QStringLiteral("top")), QList<int> {5});

    // Y moved now would make another cut; redo puts the stored one back.
    y.setPosition(10, 0, 0);
    scene.renewPaths();
    host.stack.redo();
    EXPECT_EQ(scene.root.findNode(yUid, true), nullptr);
    ASSERT_EQ(live->vertexCount(), result.vertexCount());
    ASSERT_EQ(live->faceCount(), result.faceCount());
    for (int v = 0; v < result.vertexCount(); ++v) {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(live->vertex(v)[axis], result.vertex(v)[axis]);
    }
    EXPECT_EQ(x.editor->areas(), resultAreas);
    EXPECT_EQ(live->materialId(resultAreas.value(QStringLiteral("top")).first()), 3);
}

TEST_F(BooleanToolTest, ABooleanWithoutResultKeepsBothObjectsAndSaysWhy)
{
    // A triangular prism inside X whose edge x = 2, y = 1 lies on X's side x = 2: the difference
    // would touch itself along that edge, which no closed manifold surface can, so the boolean
    // gives no result. X keeps its mesh, Y stays in the scene, the status line says why, and undo
    // and redo change nothing.
    MeshPtr prism(new Facetry::Mesh);
    const float corners[3][2] = {{2.0f, 1.0f}, {1.5f, 0.5f}, {1.5f, 1.5f}};
    for (float z : {0.5f, 1.5f}) {
        for (const auto &corner : corners)
            prism->addVertex(Facetry::Vec3(corner[0], corner[1], z));
    }
    using V = Facetry::VertexHandle;
    prism->addFace({V(0), V(1), V(2)});
    prism->addFace({V(3), V(5), V(4)});
    prism->addFace({V(1), V(0), V(3), V(4)});
    prism->addFace({V(2), V(1), V(4), V(5)});
    prism->addFace({V(0), V(2), V(5), V(3)});
    EditorSceneTest::Scene local;
    EditorObject a
        = local.addEditorObject(QStringLiteral("X"), MeshEditorTest::makeBox(0, 0, 0, 2, 2, 2));
    EditorObject b = local.addEditorObject(QStringLiteral("Y"), prism);
    local.renewPaths();
    const Facetry::Mesh before(a.editor->mesh().reference());
    run({a.graph, b.graph}, 2);
    EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Boolean")});
    EXPECT_EQ(host.statusMessages,
        QStringList {QStringLiteral("Boolean failed: the difference would not be a manifold "
                                    "surface (the meshes touch along an edge or at a point).")});
    EXPECT_EQ(a.editor->mesh()->faceCount(), before.faceCount());
    EXPECT_NE(local.root.findNode(b.graph->graphUid(), true), nullptr);
    host.stack.undo();
    EXPECT_EQ(a.editor->mesh()->faceCount(), before.faceCount());
    host.stack.redo();
    EXPECT_EQ(a.editor->mesh()->faceCount(), before.faceCount());
    EXPECT_NE(local.root.findNode(b.graph->graphUid(), true), nullptr);
    host.stack.clear();
}

// The intersection of two objects apart is empty: a result, which the status line names.
TEST_F(BooleanToolTest, AnEmptyIntersectionIsAResultTheStatusLineNames)
{
    EditorSceneTest::Scene local;
    EditorObject a
        = local.addEditorObject(QStringLiteral("X"), MeshEditorTest::makeBox(0, 0, 0, 1, 1, 1));
    EditorObject b
        = local.addEditorObject(QStringLiteral("Y"), MeshEditorTest::makeBox(5, 5, 5, 6, 6, 6));
    local.renewPaths();
    run({a.graph, b.graph}, 1);
    EXPECT_EQ(host.statusMessages, QStringList {QStringLiteral("Boolean: the result is empty.")});
    EXPECT_EQ(a.editor->mesh()->faceCount(), 0);
    host.stack.undo();
    EXPECT_EQ(a.editor->mesh()->faceCount(), 6);
    host.stack.clear();
}
