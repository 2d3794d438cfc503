// The transform side of the element work modes on a sheet of quads: the offered manipulator
// modes, move drags (corner text, snapping to the grid and to nearby vertices, the undo step),
// typed moves, scales and rotations, pivot moves, rotations in world and object space, the
// transform centre picked with the mouse, a node that went while the tool runs, and a chain of
// selections and transforms undone and redone step by step. Then the vertices a move drag snaps
// to, on a few loose vertices: step by step, in vertex order, across drags and undo, after changes
// during a drag, and through the object's transform; and the shape at each step of a scale and a
// rotate drag.

#include "lton_editelementstool.h"

#include "lton_manipulatordrawer.h"
#include "lton_mesh_editor_undo.h"
#include "lton_oglcontext.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using LTOVNodes::EditElementsTool;
using LTOVNodes::IEventSubscriber;
using LTOVNodes::OVNodeGraph;
using MeshToolTest::EditorObject;
using MeshToolTest::FakeDispatcher;
using MeshToolTest::FakeHost;
using MeshToolTest::sharedOf;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

using Flags = QFlags<IEventSubscriber::ViewFlag>;
using Srm = IEventSubscriber::SrmFlag;

// A view's manipulator drawer without elements that shows the point it was told was snapped.
class SnapDrawer : public LTOVNodes::ISrmDrawer
{
public:
    explicit SnapDrawer(LTOVNodes::OglContext *context)
        : ISrmDrawer(context, nullptr)
    { }
    LTOVNodes::IOglElement **elements() override { return nullptr; }
    const LTOVNodes::IOglElement *const *elements() const override { return nullptr; }
    const int *elementStates() const override { return nullptr; }
    void drawElements(const VAZevir::Ray &, bool) override { }

    Point snapped() const { return Point(m_snappedAt[0], m_snappedAt[1], m_snappedAt[2]); }
};

void expectPoint(const Point &actual, const Point &expected, const std::string &what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-5f) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-5f) << what;
    EXPECT_NEAR(actual.z(), expected.z(), 1e-5f) << what;
}

// A sheet of 4 x 4 unit quads in z = 0 (vertex (i, j) is j * 5 + i), a vertex work-mode tool on
// it with the status's container, a host, a dispatcher and a view context with a drawer.
class EditElementsTransformTest : public ::testing::Test
{
protected:
    EditElementsTransformTest()
        : object(MeshEditorTest::makeSheet(4))
        , drawer(&view)
    {
        view.viewType = 6;
        view.perspective = true;
        view.objectScale = Point(1.0f, 1.0f, 1.0f);
        view.infoText = &info;
        view.srmDrawer = &drawer;
    }

    template<typename ToolT = LTOVNodes::EditVerticesTool>
    std::unique_ptr<ToolT> makeTool()
    {
        VAZevir::IParameterContainer *out = nullptr;
        EXPECT_EQ(EditElementsTool::status({object.graph}, &out), 2);
        params.reset(out);
        return std::make_unique<ToolT>(
            QList<OVNodeGraph *> {object.graph}, &dispatcher, &host, params.get());
    }

    // Selects the vertices (i, j) by clicks; then the tool sees the view.
    void selectVertices(EditElementsTool &tool, const std::vector<std::pair<int, int>> &at)
    {
        bool first = true;
        for (const auto &ij : at) {
            const float x = float(ij.first);
            const float y = float(ij.second);
            const std::vector<Point> points
                = {Point(x, y, 5.0f), Point(x, y, 4.0f), Point(x + 0.1f, y, 4.0f)};
            tool.selectEvent(
                first ? LTOVNodes::SelectClick : LTOVNodes::SelectClickAdd, points.data(), Flags());
            first = false;
        }
        host.resetCounts();
        dispatcher.view = &view;
    }

    Point vertex(int index) const
    {
        const Facetry::Vec3 p = object.editor->mesh()->vertex(index);
        return Point(p[0], p[1], p[2]);
    }
    LTTracer::Selection &selection() { return sharedOf(object.editor)->selection; }
    Point param(const char *name) const
    {
        return Point(params->getFloatGroupParam(QLatin1String(name)));
    }
    void type(const char *name, float x, float y, float z)
    {
        const float values[3] = {x, y, z};
        params->setFloatGroupParam(QLatin1String(name), values);
    }

    void drag(EditElementsTool &tool, const Vector &delta)
    {
        tool.moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
        tool.moveEvent(LTOVNodes::MoveUpdate, delta);
        tool.moveEvent(LTOVNodes::MoveEnd, delta);
    }

    EditorObject object;
    FakeHost host;
    FakeDispatcher dispatcher;
    std::unique_ptr<VAZevir::IParameterContainer> params;
    LTOVNodes::OglContext view;
    QString info;
    SnapDrawer drawer;
};

} // namespace

TEST_F(EditElementsTransformTest, OffersTheModesTheSelectionAndCentreAllow)
{
    struct Case
    {
        std::vector<std::pair<int, int>> vertices;
        LTOVNodes::TransformCenter centre;
        int expected;
    };
    const int all = Srm::SrmHandles | Srm::SrmScale | Srm::SrmRotate | Srm::SrmMove;
    const Case cases[] = {
        {{}, LTOVNodes::SelectionCenter, Srm::SrmHandles},
        {{{1, 1}}, LTOVNodes::SelectionCenter, int(Srm::SrmHandles | Srm::SrmMove)},
        {{{1, 1}}, LTOVNodes::OriginCenter, all},
        {{{1, 1}}, LTOVNodes::MousePositionCenter, all},
        {{{1, 1}, {2, 1}}, LTOVNodes::SelectionCenter, all},
    };
    for (const Case &c : cases) {
        auto tool = makeTool();
        if (!c.vertices.empty())
            selectVertices(*tool, c.vertices);
        dispatcher.centre = c.centre;
        EXPECT_EQ(int(tool->srmToolsSupported()), c.expected)
            << c.vertices.size() << " vertices, centre " << c.centre;
    }
}

TEST_F(EditElementsTransformTest, WorldSpaceIsRefusedOnlyInScaleMode)
{
    auto tool = makeTool();
    const std::pair<LTOVNodes::ToolMode, bool> cases[] = {{LTOVNodes::SelectMode, true},
        {LTOVNodes::ScaleMode, false}, {LTOVNodes::RotateMode, true}, {LTOVNodes::MoveMode, true},
        {LTOVNodes::PivotMode, true}};
    for (const auto &c : cases) {
        dispatcher.mode = c.first;
        EXPECT_EQ(tool->worldTransSupported(), c.second) << c.first;
    }
    EXPECT_EQ(tool->preferredTransMode(), 2);
}

TEST_F(EditElementsTransformTest, AMoveDragShowsItsDeltaAndEndsWithOneStep)
{
    auto tool = makeTool();
    selectVertices(*tool, {{1, 1}, {2, 1}, {3, 2}});
    const Point before[3] = {vertex(6), vertex(7), vertex(13)};
    const Vector delta(1.5f, 0.0f, -2.0f);
    EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveUpdate, Vector(0.5f, 0.0f, 0.0f)));
    EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveUpdate, delta));
    EXPECT_EQ(info, QStringLiteral("@0Delta: @11.5 @20 @3-2 @0Length: 2.5"));
    // Steps start from the stored positions, not from the last step.
    expectPoint(vertex(6), before[0] + delta, "during the drag");
    // With the selection centre the handles follow.
    expectPoint(tool->pivot, Point(2.0f, 1.5f, 0.0f) + delta, "pivot");
    expectPoint(param("move"), Point(2.0f, 1.5f, 0.0f) + delta, "move shown");
    EXPECT_TRUE(host.pushed.isEmpty());

    EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveEnd, delta));
    EXPECT_TRUE(info.isEmpty());
    ASSERT_EQ(host.pushed, QStringList({QStringLiteral("Vertices Move")}));
    const int ids[3] = {6, 7, 13};
    for (int i = 0; i < 3; ++i)
        expectPoint(vertex(ids[i]), before[i] + delta, "after the drag");

    host.stack.undo();
    for (int i = 0; i < 3; ++i) {
        expectPoint(vertex(ids[i]), before[i], "undone");
        const Facetry::Vec3 stored = selection().positions.at(ids[i]);
        expectPoint(Point(stored[0], stored[1], stored[2]), before[i], "stored after undo");
    }
    EXPECT_EQ(selection().vertices, QList<int>({6, 7, 13}));
    host.stack.redo();
    for (int i = 0; i < 3; ++i)
        expectPoint(vertex(ids[i]), before[i] + delta, "redone");
}

TEST_F(EditElementsTransformTest, UndoTextsFollowTheWorkModeAndCount)
{
    struct Case
    {
        int mode;
        int count;
        const char *text;
    };
    const Case cases[] = {{1, 1, "Vertex Rotate"}, {1, 0, "Vertices Rotate"}, {2, 1, "Edge Rotate"},
        {2, 2, "Edges Rotate"}, {3, 1, "Face Rotate"}, {3, 3, "Faces Rotate"}, {0, 1, ""}};
    auto tool = makeTool();
    for (const Case &c : cases) {
        host.resetCounts();
        selection().clear();
        selection().mode = c.mode;
        for (int i = 0; i < c.count; ++i) {
            (c.mode == 1          ? selection().vertices
                    : c.mode == 2 ? selection().edges
                                  : selection().faces)
                .append(i);
        }
        EXPECT_TRUE(tool->applyCommand(QStringLiteral("Rotate")));
        EXPECT_EQ(host.pushed, QStringList({QLatin1String(c.text)})) << c.mode << " " << c.count;
    }
}

TEST_F(EditElementsTransformTest, AnEmptySelectionStillPushesAPluralStep)
{
    auto tool = makeTool();
    dispatcher.view = &view;
    drag(*tool, Vector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(host.pushed, QStringList({QStringLiteral("Vertices Move")}));
    expectPoint(vertex(0), Point(0.0f, 0.0f, 0.0f), "nothing moved");
}

TEST_F(EditElementsTransformTest, TypedScalesAreTotalsAndAZeroIsRefused)
{
    auto tool = makeTool();
    selectVertices(*tool, {{1, 1}, {3, 1}});
    type("scale", 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(host.pushed.isEmpty());
    expectPoint(vertex(6), Point(1.0f, 1.0f, 0.0f), "refused zero");
    EXPECT_FLOAT_EQ(tool->lastScale.x(), 1.0f);

    // About the handles, the selection centre (2, 1, 0).
    type("scale", 2.0f, 2.0f, 2.0f);
    expectPoint(vertex(6), Point(0.0f, 1.0f, 0.0f), "twice");
    type("scale", 4.0f, 4.0f, 4.0f);
    expectPoint(vertex(6), Point(-2.0f, 1.0f, 0.0f), "four times");
    expectPoint(vertex(8), Point(6.0f, 1.0f, 0.0f), "four times");
    EXPECT_EQ(host.pushed,
        QStringList({QStringLiteral("Vertices Scale"), QStringLiteral("Vertices Scale")}));
    host.stack.undo();
    host.stack.undo();
    expectPoint(vertex(6), Point(1.0f, 1.0f, 0.0f), "undone");
}

TEST_F(EditElementsTransformTest, ATypedRotationAfterADragTurnsByTheWholeValue)
{
    auto tool = makeTool();
    selectVertices(*tool, {{1, 1}, {3, 1}});
    const Vector y(0.0f, 1.0f, 0.0f);
    tool->rotateEvent(LTOVNodes::RotateStart, y, 0.0f);
    tool->rotateEvent(LTOVNodes::RotateUpdate, y, 45.0f);
    expectPoint(param("rotate"), Point(0.0f, 45.0f, 0.0f), "shown during the drag");
    tool->rotateEvent(LTOVNodes::RotateEnd, y, 45.0f);
    expectPoint(param("rotate"), Point(0.0f, 45.0f, 0.0f), "kept after the drag");

    type("rotate", 0.0f, 50.0f, 0.0f);
    // (1, 1, 0) about the pivot (2, 1, 0), 95 degrees about y in all.
    const float angle = 95.0f * 3.14159265f / 180.0f;
    expectPoint(vertex(6), Point(2.0f - std::cos(angle), 1.0f, std::sin(angle)), "turned");
    EXPECT_EQ(host.pushed,
        QStringList({QStringLiteral("Vertices Rotate"), QStringLiteral("Vertices Rotate")}));
}

TEST_F(EditElementsTransformTest, RotationsTurnAboutWorldOrObjectAxes)
{
    struct Case
    {
        bool worldSpace;
        Point upper;
    };
    // The object is turned 90 degrees about z: its y axis is the world's -x. The vertices sit
    // at object offsets (0, +-1, 0) from the pivot.
    const Case cases[] = {{true, Point(1.0f, 2.0f, 0.0f)}, {false, Point(1.0f, 1.0f, 1.0f)}};
    for (const Case &c : cases) {
        EditorObject fresh(MeshEditorTest::makeSheet(4));
        auto tool = std::make_unique<LTOVNodes::EditVerticesTool>(
            QList<OVNodeGraph *> {fresh.graph}, &dispatcher, &host, nullptr);
        VAZevir::ComposedTransform turned;
        turned.rotation[2] = 90.0f;
        tool->objectTransform = VAZevir::AffineTransform(turned);
        for (int index : {1, 11}) {
            const std::vector<Point> points = {Point(1.0f, index == 1 ? 0.0f : 2.0f, 5.0f),
                Point(1.0f, index == 1 ? 0.0f : 2.0f, 4.0f),
                Point(1.1f, index == 1 ? 0.0f : 2.0f, 4.0f)};
            tool->selectEvent(index == 1 ? LTOVNodes::SelectClick : LTOVNodes::SelectClickAdd,
                points.data(), Flags());
        }
        dispatcher.worldSpace = c.worldSpace;
        const Vector x(1.0f, 0.0f, 0.0f);
        tool->rotateEvent(LTOVNodes::RotateStart, x, 0.0f);
        tool->rotateEvent(LTOVNodes::RotateUpdate, x, 90.0f);
        tool->rotateEvent(LTOVNodes::RotateEnd, x, 90.0f);
        const Facetry::Vec3 p = fresh.editor->mesh()->vertex(11);
        expectPoint(Point(p[0], p[1], p[2]), c.upper, c.worldSpace ? "world" : "object");
        tool.reset();
    }
}

TEST_F(EditElementsTransformTest, PivotMovesMoveTheHandlesOnly)
{
    auto tool = makeTool();
    selectVertices(*tool, {{1, 1}, {3, 1}});
    type("pivot_move", 1.0f, 2.0f, 3.0f);
    expectPoint(tool->pivot, Point(1.0f, 2.0f, 3.0f), "typed pivot");
    tool->pivotMoveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
    tool->pivotMoveEvent(LTOVNodes::MoveUpdate, Vector(1.0f, 0.0f, 0.0f));
    tool->pivotMoveEvent(LTOVNodes::MoveEnd, Vector(1.0f, 0.0f, 0.0f));
    expectPoint(tool->pivot, Point(2.0f, 2.0f, 3.0f), "dragged pivot");
    expectPoint(param("pivot_move"), Point(2.0f, 2.0f, 3.0f), "shown");
    expectPoint(vertex(6), Point(1.0f, 1.0f, 0.0f), "vertex kept");
    EXPECT_TRUE(host.pushed.isEmpty());
    // The next scale works about the new pivot.
    tool->scaleEvent(LTOVNodes::ScaleStart, Point(1.0f, 1.0f, 1.0f));
    tool->scaleEvent(LTOVNodes::ScaleUpdate, Point(2.0f, 2.0f, 2.0f));
    tool->scaleEvent(LTOVNodes::ScaleEnd, Point(2.0f, 2.0f, 2.0f));
    expectPoint(vertex(6), Point(0.0f, 0.0f, -3.0f), "scaled about the pivot");
}

TEST_F(EditElementsTransformTest, TypedMovesPutTheSelectionCentreThere)
{
    auto tool = makeTool();
    selectVertices(*tool, {{1, 1}, {3, 1}});
    type("move", 2.0f, 3.0f, 1.0f);
    expectPoint(vertex(6), Point(1.0f, 3.0f, 1.0f), "moved");
    expectPoint(tool->pivot, Point(2.0f, 3.0f, 1.0f), "pivot");
    type("move", 2.0f, 3.0f, 2.0f);
    expectPoint(vertex(6), Point(1.0f, 3.0f, 2.0f), "moved again");
    EXPECT_EQ(host.pushed.size(), 2);
}

TEST_F(EditElementsTransformTest, SnapVerticesAreGatheredInTopAndBottomViewsOnly)
{
    struct Case
    {
        int viewType;
        float grid[3];
        bool gathers;
    };
    const Case cases[] = {{0, {1.0f, 0.0f, 1.0f}, true}, {1, {1.0f, 0.0f, 1.0f}, true},
        {2, {1.0f, 1.0f, 0.0f}, false}, {3, {1.0f, 1.0f, 0.0f}, false},
        {4, {0.0f, 1.0f, 1.0f}, false}, {5, {0.0f, 1.0f, 1.0f}, false}};
    for (const Case &c : cases) {
        auto tool = makeTool();
        selectVertices(*tool, {{0, 0}});
        dispatcher.snapPointLists.clear();
        dispatcher.snap = LTOVNodes::SnapEnabled | LTOVNodes::SnapToPoints;
        view.viewType = c.viewType;
        view.perspective = false;
        for (int i = 0; i < 3; ++i)
            view.snapStep[i] = c.grid[i];
        tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
        tool->moveEvent(LTOVNodes::MoveUpdate, Vector(2.05f, 0.0f, 0.0f));
        tool->moveEvent(LTOVNodes::MoveUpdate, Vector(2.05f, 0.0f, 0.0f));
        if (c.gathers) {
            // Vertex 2 at (2, 0, 0); (2, j, 0) have the same x and z and are left out, and the
            // dragged vertex itself now sits on that point.
            EXPECT_EQ(tool->snapVertexIds, QList<int>({2})) << c.viewType;
            ASSERT_EQ(dispatcher.snapPointLists.size(), 1) << c.viewType;
            expectPoint(
                dispatcher.snapPointLists.first().value(0), Point(2.0f, 0.0f, 0.0f), "snap point");
        } else {
            EXPECT_TRUE(tool->snapVertexIds.isEmpty()) << c.viewType;
            EXPECT_TRUE(dispatcher.snapPointLists.isEmpty()) << c.viewType;
        }
        tool->moveEvent(LTOVNodes::MoveEnd, Vector(2.05f, 0.0f, 0.0f));
        ASSERT_FALSE(dispatcher.snapPointLists.isEmpty());
        EXPECT_TRUE(dispatcher.snapPointLists.last().isEmpty()) << c.viewType;
        host.stack.undo();
    }
}

// A vertex marked deleted (not collected yet) is no snap point: the loose vertex at (2.02, 7,
// 0.01), within reach of the drag to (2.05, 0, 0) in the top view, is deleted before the drag.
TEST_F(EditElementsTransformTest, DeletedVerticesAreNoSnapPoints)
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = object.editor->mesh();
    mesh->deleteVertex(mesh->addVertex(Facetry::Vec3(2.02f, 7.0f, 0.01f)), false);
    auto tool = makeTool();
    selectVertices(*tool, {{0, 0}});
    dispatcher.snap = LTOVNodes::SnapEnabled | LTOVNodes::SnapToPoints;
    view.viewType = 0;
    view.perspective = false;
    const float grid[3] = {1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 3; ++i)
        view.snapStep[i] = grid[i];
    tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
    tool->moveEvent(LTOVNodes::MoveUpdate, Vector(2.05f, 0.0f, 0.0f));
    tool->moveEvent(LTOVNodes::MoveUpdate, Vector(2.05f, 0.0f, 0.0f));
    EXPECT_EQ(tool->snapVertexIds, QList<int>({2}));
    tool->moveEvent(LTOVNodes::MoveEnd, Vector(2.05f, 0.0f, 0.0f));
}

TEST_F(EditElementsTransformTest, SnappingMarksTheTargetUntilTheDragEnds)
{
    struct Case
    {
        int viewType;
        int snap;
        bool snaps;
    };
    const Case cases[] = {{0, LTOVNodes::SnapEnabled, true}, {0, 0, false},
        {6, LTOVNodes::SnapEnabled, false}, {7, LTOVNodes::SnapEnabled, false}};
    for (const Case &c : cases) {
        auto tool = makeTool();
        selectVertices(*tool, {{1, 1}});
        LTOVNodes::TransformPath target;
        dispatcher.snapPath = &target;
        dispatcher.snap = c.snap;
        view.viewType = c.viewType;
        const float grid[3] = {1.0f, 0.0f, 1.0f};
        for (int i = 0; i < 3; ++i)
            view.snapStep[i] = grid[i];
        tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
        tool->moveEvent(LTOVNodes::MoveUpdate, Vector(0.8f, 0.3f, 0.0f));
        const Point expected = c.snaps ? Point(2.0f, 1.3f, 0.0f) : Point(1.8f, 1.3f, 0.0f);
        expectPoint(vertex(6), expected, "during the drag");
        EXPECT_EQ(target.flag, c.snaps) << c.viewType;
        expectPoint(drawer.snapped(),
            c.snaps ? Point(2.0f, -1000.0f, 0.0f) : Point(-1000.0f, -1000.0f, -1000.0f),
            "snapped at");
        tool->moveEvent(LTOVNodes::MoveEnd, Vector(0.8f, 0.3f, 0.0f));
        EXPECT_FALSE(target.flag);
        expectPoint(drawer.snapped(), Point(-1000.0f, -1000.0f, -1000.0f), "cleared");
        expectPoint(vertex(6), expected, "after the drag");
        EXPECT_EQ(host.pushed, QStringList({QStringLiteral("Vertex Move")}));
        dispatcher.snapPath = nullptr;
        host.stack.undo();
    }
}

TEST_F(EditElementsTransformTest, AToolEndedInAMoveDragClearsItsSnapMarks)
{
    auto tool = makeTool();
    selectVertices(*tool, {{1, 1}});
    LTOVNodes::TransformPath target;
    dispatcher.snapPath = &target;
    dispatcher.snap = LTOVNodes::SnapEnabled;
    view.viewType = 0;
    view.snapStep[0] = 1.0f;
    view.snapStep[2] = 1.0f;
    tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
    tool->moveEvent(LTOVNodes::MoveUpdate, Vector(0.8f, 0.0f, 0.0f));
    ASSERT_TRUE(target.flag);
    ASSERT_FALSE(info.isEmpty());
    tool.reset();
    EXPECT_FALSE(target.flag);
    EXPECT_TRUE(info.isEmpty());
    expectPoint(drawer.snapped(), Point(-1000.0f, -1000.0f, -1000.0f), "cleared");
    ASSERT_FALSE(dispatcher.snapPointLists.isEmpty());
    EXPECT_TRUE(dispatcher.snapPointLists.last().isEmpty());
}

TEST_F(EditElementsTransformTest, AMouseCentreMovesOnClicksInManipulatorModesOnly)
{
    auto tool = makeTool();
    selectVertices(*tool, {{1, 1}, {3, 1}});
    dispatcher.centre = LTOVNodes::MousePositionCenter;
    LTOVNodes::EventContext context;
    context.ray = VAZevir::Ray(Point(1.0f, 2.0f, 5.0f), Vector(0.0f, 0.0f, -1.0f));
    tool->commonEvent(LTOVNodes::TransformCenterChanged, context, &view);
    const Point before = tool->pivot;
    dispatcher.mode = LTOVNodes::SelectMode;
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::Click, context, &view));
    expectPoint(tool->pivot, before, "select mode");
    dispatcher.mode = LTOVNodes::MoveMode;
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Click, context, &view));
    expectPoint(tool->pivot, Point(1.0f, 2.0f, 0.0f), "move mode");
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::Hover, context, &view));
}

TEST_F(EditElementsTransformTest, ContentChangesMakeTheNextActivationRecentre)
{
    auto tool = makeTool();
    selectVertices(*tool, {{1, 1}, {3, 1}});
    dispatcher.centre = LTOVNodes::OriginCenter;
    const LTOVNodes::EventContext context(true);
    tool->commonEvent(LTOVNodes::SrmActivate, context, &view);
    expectPoint(tool->pivot, Point(0.0f, 0.0f, 0.0f), "origin");
    dispatcher.centre = LTOVNodes::SelectionCenter;
    tool->commonEvent(LTOVNodes::SrmActivate, context, &view);
    expectPoint(tool->pivot, Point(0.0f, 0.0f, 0.0f), "still valid");
    tool->nodeGraphNotification(object.editor, LTNodes::NodeSubscriber::ContentChanged);
    tool->commonEvent(LTOVNodes::SrmActivate, context, &view);
    expectPoint(tool->pivot, Point(2.0f, 1.0f, 0.0f), "recentred");
}

TEST_F(EditElementsTransformTest, NothingMovesAfterTheNodeWent)
{
    auto tool = makeTool();
    selectVertices(*tool, {{1, 1}, {3, 1}});
    object.graph->removeNode(object.editor);
    object.editor = nullptr;
    EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveUpdate, Vector(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveEnd, Vector(1.0f, 0.0f, 0.0f)));
    type("scale", 2.0f, 2.0f, 2.0f);
    type("rotate", 0.0f, 30.0f, 0.0f);
    EXPECT_TRUE(host.pushed.isEmpty());
    EXPECT_EQ(int(tool->srmToolsSupported()), int(Srm::SrmHandles));
}

TEST_F(EditElementsTransformTest, AMoveStepTreatsAVertexWithoutAStartPositionAsNotMoved)
{
    auto tool = makeTool();
    selectVertices(*tool, {{1, 1}, {3, 1}});
    selection().positions.erase(8);
    object.editor->mesh()->setVertex(Facetry::VertexHandle(6), Facetry::Vec3(1.0f, 1.0f, 2.0f));
    object.editor->mesh()->setVertex(Facetry::VertexHandle(8), Facetry::Vec3(3.0f, 1.0f, 2.0f));
    host.notifyChange(new LTOVNodes::MoveVertexUndo(QStringLiteral("Vertices Move"), object.editor,
        object.editor->commandManager, sharedOf(object.editor), &host, nullptr));
    expectPoint(vertex(8), Point(3.0f, 1.0f, 2.0f), "left where it is");
    host.stack.undo();
    expectPoint(vertex(6), Point(1.0f, 1.0f, 0.0f), "undone");
    expectPoint(vertex(8), Point(3.0f, 1.0f, 2.0f), "not moved by the step");
    host.stack.redo();
    expectPoint(vertex(6), Point(1.0f, 1.0f, 2.0f), "redone");
}

TEST_F(EditElementsTransformTest, AChainOfSelectionsAndTransformsUndoesAndRedoesToEachState)
{
    struct State
    {
        std::vector<Facetry::Vec3> positions;
        QList<int> vertices;
    };
    auto capture = [&] {
        State state;
        for (int i = 0; i < object.editor->mesh()->vertexCount(); ++i)
            state.positions.push_back(object.editor->mesh()->vertex(i));
        state.vertices = selection().vertices;
        return state;
    };
    auto expectState = [&](const State &expected, int index, const char *way) {
        const State now = capture();
        EXPECT_EQ(now.positions, expected.positions) << way << " to step " << index;
        EXPECT_EQ(now.vertices, expected.vertices) << way << " to step " << index;
    };

    auto tool = makeTool();
    dispatcher.view = &view;
    // Selects the vertices inside a rectangle of the sheet seen from 10 above its centre (the
    // corners given at half the distance span half the rectangle): one step.
    auto windowSelect = [&](float x0, float y0, float x1, float y1) {
        const float cx = (x0 + x1) * 0.5f;
        const float cy = (y0 + y1) * 0.5f;
        const float hx = (x1 - x0) * 0.25f;
        const float hy = (y1 - y0) * 0.25f;
        const Point eye(cx, cy, 10.0f);
        const std::vector<Point> area
            = {eye, Point(cx - hx, cy - hy, 5.0f), Point(cx + hx, cy - hy, 5.0f),
                Point(cx + hx, cy + hy, 5.0f), Point(cx - hx, cy + hy, 5.0f), Point(cx, cy, 9.0f),
                Point(1000000.0f, 1000000.0f, 1000000.0f)};
        tool->selectEvent(LTOVNodes::SelectAreaWindow, area.data(), Flags());
    };
    // states[k] is the state with k steps on the stack.
    std::vector<State> states {capture()};
    auto record = [&] { states.push_back(capture()); };
    const Vector z(0.0f, 0.0f, 1.0f);
    windowSelect(0.5f, 0.5f, 2.5f, 1.5f);
    record();
    drag(*tool, Vector(0.5f, 0.25f, 1.0f));
    record();
    windowSelect(1.5f, 1.5f, 3.5f, 3.5f);
    record();
    tool->rotateEvent(LTOVNodes::RotateStart, z, 0.0f);
    tool->rotateEvent(LTOVNodes::RotateUpdate, z, 30.0f);
    tool->rotateEvent(LTOVNodes::RotateEnd, z, 30.0f);
    record();
    windowSelect(-0.5f, 2.5f, 4.5f, 4.5f);
    record();
    tool->scaleEvent(LTOVNodes::ScaleStart, Point(1.0f, 1.0f, 1.0f));
    tool->scaleEvent(LTOVNodes::ScaleUpdate, Point(2.0f, 1.0f, 1.0f));
    tool->scaleEvent(LTOVNodes::ScaleEnd, Point(2.0f, 1.0f, 1.0f));
    record();
    ASSERT_EQ(host.stack.count(), 6);
    const QStringList texts = {QStringLiteral("Selection"), QStringLiteral("Vertices Move"),
        QStringLiteral("Selection"), QStringLiteral("Vertices Rotate"), QStringLiteral("Selection"),
        QStringLiteral("Vertices Scale")};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(host.stack.text(k), texts[k]);
    // Every step changed something.
    EXPECT_EQ(states[1].vertices, QList<int>({6, 7}));
    EXPECT_EQ(states[3].vertices.size(), 4);
    EXPECT_EQ(states[5].vertices.size(), 10);
    for (int k : {2, 4, 6})
        EXPECT_NE(states[std::size_t(k)].positions, states[std::size_t(k - 1)].positions) << k;

    for (int index = host.stack.count() - 1; index >= 0; --index) {
        host.stack.undo();
        expectState(states[std::size_t(index)], index, "undo");
    }
    for (int index = 1; index <= host.stack.count(); ++index) {
        host.stack.redo();
        expectState(states[std::size_t(index)], index, "redo");
    }
}

TEST_F(EditElementsTransformTest, RotatingOneFaceIsAFaceRotateThatKeepsItSelected)
{
    auto tool = makeTool<LTOVNodes::EditFacesTool>();
    const std::vector<Point> points
        = {Point(1.5f, 1.5f, 5.0f), Point(1.5f, 1.5f, 4.0f), Point(1.6f, 1.5f, 4.0f)};
    tool->selectEvent(LTOVNodes::SelectClick, points.data(), Flags());
    ASSERT_EQ(selection().faces.size(), 1);
    const QList<int> face = selection().faces;
    host.resetCounts();
    dispatcher.view = &view;

    // A quarter turn about z through the face's centre (1.5, 1.5) takes corner (1, 1) to (2, 1).
    const Vector z(0.0f, 0.0f, 1.0f);
    tool->rotateEvent(LTOVNodes::RotateStart, z, 0.0f);
    tool->rotateEvent(LTOVNodes::RotateUpdate, z, 90.0f);
    tool->rotateEvent(LTOVNodes::RotateEnd, z, 90.0f);
    EXPECT_EQ(host.pushed, QStringList({QStringLiteral("Face Rotate")}));
    expectPoint(vertex(6), Point(2.0f, 1.0f, 0.0f), "turned corner");
    expectPoint(vertex(12), Point(1.0f, 2.0f, 0.0f), "opposite corner");
    EXPECT_EQ(selection().faces, face);

    host.stack.undo();
    expectPoint(vertex(6), Point(1.0f, 1.0f, 0.0f), "undone");
    EXPECT_EQ(selection().faces, face);
    host.stack.redo();
    expectPoint(vertex(6), Point(2.0f, 1.0f, 0.0f), "redone");
    EXPECT_EQ(selection().faces, face);
}

namespace {

// Loose vertices at hand-picked places (snapping needs no faces) in a vertex work-mode tool, and a
// top view: orthographic, looking down y, so the test axes are x and z; the grid step is 1 on x
// and z, so the dispatcher puts the dragged point on whole x and z and the reach is 0.1 there.
class EditElementsSnapTest : public ::testing::Test
{
protected:
    EditElementsSnapTest()
    {
        view.viewType = 0;
        view.perspective = false;
        view.objectScale = Point(1.0f, 1.0f, 1.0f);
        view.snapStep[0] = 1.0f;
        view.snapStep[2] = 1.0f;
        view.infoText = &info;
        dispatcher.mode = LTOVNodes::MoveMode;
        dispatcher.snap = LTOVNodes::SnapEnabled | LTOVNodes::SnapToPoints;
        dispatcher.view = &view;
    }
    // The object of the points (vertex i at points[i]) and the tool on it.
    void makeTool(const std::vector<Point> &points)
    {
        tool.reset();
        Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
        for (const Point &p : points)
            mesh->addVertex(Facetry::Vec3(p.x(), p.y(), p.z()));
        object = std::make_unique<EditorObject>(mesh);
        tool = std::make_unique<LTOVNodes::EditVerticesTool>(
            QList<OVNodeGraph *> {object->graph}, &dispatcher, &host, nullptr);
    }
    // The vertices selected with their start positions, the handles at their centre.
    void select(const QList<int> &vertices)
    {
        LTTracer::Selection &selection = sharedOf(object->editor)->selection;
        selection.clear();
        selection.mode = 1;
        selection.vertices = vertices;
        for (const int v : vertices)
            selection.positions[v] = object->editor->mesh()->vertex(v);
        tool->recalcSrmCenter();
    }
    Point vertex(int index) const
    {
        const Facetry::Vec3 p = object->editor->mesh()->vertex(index);
        return Point(p[0], p[1], p[2]);
    }
    void step(const Vector &delta) { tool->moveEvent(LTOVNodes::MoveUpdate, delta); }
    void drag(const Vector &delta)
    {
        tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
        step(delta);
        tool->moveEvent(LTOVNodes::MoveEnd, delta);
    }

    // The lists the host was given, each as expected.
    void expectLists(const std::vector<std::vector<Point>> &expected, const std::string &what)
    {
        ASSERT_EQ(dispatcher.snapPointLists.size(), int(expected.size())) << what;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QList<Point> &list = dispatcher.snapPointLists.at(int(i));
            ASSERT_EQ(list.size(), int(expected[i].size())) << what << ", list " << i;
            for (std::size_t k = 0; k < expected[i].size(); ++k)
                expectPoint(list.at(int(k)), expected[i][k],
                    what + ", list " + std::to_string(i) + " point " + std::to_string(k));
        }
    }

    std::unique_ptr<EditorObject> object;
    FakeHost host;
    FakeDispatcher dispatcher;
    LTOVNodes::OglContext view;
    QString info;
    std::unique_ptr<LTOVNodes::EditVerticesTool> tool;
};

} // namespace

// The targets grow step by step: a vertex the drag does not move, and a dragged vertex where the
// step before put it, each once, and the host hears of the list only when it grew.
TEST_F(EditElementsSnapTest, EachStepAddsTheVerticesWithinReachOfItsPoint)
{
    makeTool({Point(0.0f, 0.0f, 0.0f), Point(2.0f, 0.0f, 0.04f), Point(4.0f, 5.0f, 0.0f)});
    select({0});
    // At each step's redraw the shape shows the vertices where the step put them: its box starts
    // at vertex 0's x, or at 2 while vertex 0 is not left of vertex 1.
    const auto boxStart = [&] {
        VAZevir::BoundingBox box;
        static_cast<const LTTracer::TriangleMesh *>(object->editor)->calcBox(box, nullptr);
        return box.min.x();
    };
    EXPECT_NEAR(boxStart(), 0.0f, 1e-5f);
    std::vector<float> boxStarts;
    host.onRedraw = [&] { boxStarts.push_back(boxStart()); };
    tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
    // Snapped to (2, 0, 0): vertex 1 is 0.04 away on z; vertex 0 is still at its start.
    step(Vector(2.2f, 0.0f, 0.0f));
    EXPECT_EQ(tool->snapVertexIds, QList<int>({1}));
    expectPoint(vertex(0), Point(2.0f, 0.0f, 0.0f), "moved to the snapped point");
    // The same point again: vertex 0 now sits there (0.04 from vertex 1 on z, no duplicate).
    step(Vector(2.2f, 0.0f, 0.0f));
    EXPECT_EQ(tool->snapVertexIds, QList<int>({1, 0}));
    // Snapped to (4, 0, 0): vertex 2 (its y is not tested); vertex 0, at (2, 0, 0) until this
    // step moves it, is out of reach.
    step(Vector(4.1f, 0.0f, 0.0f));
    EXPECT_EQ(tool->snapVertexIds, QList<int>({1, 0, 2}));
    // Vertex 0 at (4, 0, 0) now has the x and z of vertex 2: a duplicate, nothing new.
    step(Vector(4.1f, 0.0f, 0.0f));
    EXPECT_EQ(tool->snapVertexIds, QList<int>({1, 0, 2}));
    expectLists({{Point(2.0f, 0.0f, 0.04f)}, {Point(2.0f, 0.0f, 0.04f), Point(2.0f, 0.0f, 0.0f)},
                    {Point(2.0f, 0.0f, 0.04f), Point(2.0f, 0.0f, 0.0f), Point(4.0f, 5.0f, 0.0f)}},
        "during the drag");
    EXPECT_EQ(info, QStringLiteral("@0Delta: @14 @20 @30 @0Length: 4"));
    ASSERT_EQ(boxStarts.size(), 4u);
    for (const float start : boxStarts)
        EXPECT_NEAR(start, 2.0f, 1e-5f);
    host.onRedraw = nullptr;

    tool->moveEvent(LTOVNodes::MoveEnd, Vector(4.1f, 0.0f, 0.0f));
    EXPECT_TRUE(dispatcher.snapPointLists.last().isEmpty());
    EXPECT_EQ(host.pushed, QStringList({QStringLiteral("Vertex Move")}));
    expectPoint(vertex(0), Point(4.0f, 0.0f, 0.0f), "after the drag");
}

// Within one step the vertices come in vertex order, dragged and not dragged alike: where two
// share x and z the lower index is taken.
TEST_F(EditElementsSnapTest, VerticesWithinReachAreTakenInVertexOrder)
{
    // Vertices 0 and 1 are dragged, the handles at their centre (1, 0, 0).
    makeTool({Point(0.0f, 0.0f, 0.0f), Point(2.0f, 0.0f, 0.0f), Point(0.0f, 4.0f, 3.0f),
        Point(1.0f, -2.0f, 3.05f), Point(0.06f, 9.0f, 2.96f)});
    select({0, 1});
    tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
    // Snapped to (1, 0, 3): vertex 3; vertices 0 and 1 go to (0, 0, 3) and (2, 0, 3).
    step(Vector(0.0f, 0.0f, 3.0f));
    EXPECT_EQ(tool->snapVertexIds, QList<int>({3}));
    // Snapped to (0, 0, 3): vertex 0 there, vertex 2 at its x and z (a duplicate) and vertex 4
    // 0.06 and 0.04 away.
    step(Vector(-1.0f, 0.0f, 3.0f));
    EXPECT_EQ(tool->snapVertexIds, QList<int>({3, 0, 4}));
    expectLists(
        {{Point(1.0f, -2.0f, 3.05f)},
            {Point(1.0f, -2.0f, 3.05f), Point(0.0f, 0.0f, 3.0f), Point(0.06f, 9.0f, 2.96f)}},
        "in vertex order");
    tool->moveEvent(LTOVNodes::MoveEnd, Vector(-1.0f, 0.0f, 3.0f));
}

// A drag starts from the mesh as the drag before left it (and as an undo put it back): the vertex
// the first drag moved is found at its new place by the next, and not at its old one.
TEST_F(EditElementsSnapTest, ADragFindsTheVerticesWhereTheDragsBeforeLeftThem)
{
    makeTool({Point(0.0f, 0.0f, 0.0f), Point(1.0f, 0.0f, -2.0f), Point(5.0f, 0.0f, 5.0f)});
    select({0});
    drag(Vector(3.0f, 0.0f, 2.0f));
    expectPoint(vertex(0), Point(3.0f, 0.0f, 2.0f), "first drag");

    select({1});
    dispatcher.snapPointLists.clear();
    tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
    // From (1, 0, -2) to vertex 0's new place, then to its old one.
    step(Vector(2.0f, 0.0f, 4.0f));
    EXPECT_EQ(tool->snapVertexIds, QList<int>({0}));
    step(Vector(-1.0f, 0.0f, 2.0f));
    EXPECT_EQ(tool->snapVertexIds, QList<int>({0}));
    expectLists({{Point(3.0f, 0.0f, 2.0f)}}, "second drag");
    tool->moveEvent(LTOVNodes::MoveEnd, Vector(-1.0f, 0.0f, 2.0f));
    expectPoint(vertex(1), Point(0.0f, 0.0f, 0.0f), "second drag");

    // Both drags undone: vertex 0 is back at the origin, vertex 1 at (1, 0, -2).
    host.stack.undo();
    host.stack.undo();
    expectPoint(vertex(0), Point(0.0f, 0.0f, 0.0f), "undone");
    select({1});
    dispatcher.snapPointLists.clear();
    tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
    step(Vector(2.0f, 0.0f, 4.0f));
    EXPECT_TRUE(tool->snapVertexIds.isEmpty());
    step(Vector(-1.0f, 0.0f, 2.0f));
    EXPECT_EQ(tool->snapVertexIds, QList<int>({0}));
    expectLists({{Point(0.0f, 0.0f, 0.0f)}}, "after the undo");
    tool->moveEvent(LTOVNodes::MoveEnd, Vector(-1.0f, 0.0f, 2.0f));
}

// Every vertex within reach is found however many are near: two lattices of 21 x 21 vertices
// 0.03 apart, one centred on the first snapped point and one with its corner at the second.
TEST_F(EditElementsSnapTest, EveryVertexWithinReachIsFoundAmongManyNearOnes)
{
    // Lattice a: vertex k * 21 + i at (2 + 0.03 (i - 10), 0, 0.03 (k - 10)); lattice b: vertex
    // 441 + k * 21 + i at (5 + 0.03 i, 1, 0.03 k). The dragged vertex 882 at (-5, 0, 3).
    std::vector<Point> points;
    for (int k = 0; k <= 20; ++k) {
        for (int i = 0; i <= 20; ++i)
            points.emplace_back(2.0f + 0.03f * float(i - 10), 0.0f, 0.03f * float(k - 10));
    }
    for (int k = 0; k <= 20; ++k) {
        for (int i = 0; i <= 20; ++i)
            points.emplace_back(5.0f + 0.03f * float(i), 1.0f, 0.03f * float(k));
    }
    points.emplace_back(-5.0f, 0.0f, 3.0f);
    makeTool(points);
    select({882});
    tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
    // Within 0.1 of (2, 0, 0) on x and z: 3 * 0.03 = 0.09 is, 0.12 is not, so i and k from 7 to
    // 13 in lattice a.
    step(Vector(7.0f, 0.0f, -3.0f));
    QList<int> expected;
    for (int k = 7; k <= 13; ++k) {
        for (int i = 7; i <= 13; ++i)
            expected.append(k * 21 + i);
    }
    EXPECT_EQ(tool->snapVertexIds, expected);
    // Within 0.1 of (5, 0, 0): i and k from 0 to 3 in lattice b.
    step(Vector(10.0f, 0.0f, -3.0f));
    for (int k = 0; k <= 3; ++k) {
        for (int i = 0; i <= 3; ++i)
            expected.append(441 + k * 21 + i);
    }
    EXPECT_EQ(tool->snapVertexIds, expected);
    tool->moveEvent(LTOVNodes::MoveEnd, Vector(10.0f, 0.0f, -3.0f));
}

// What changes between two steps of one drag (the mesh, or the axes the view tests on) is seen at
// the next step that snaps, also after a step without snapping. The first step goes to (-2, 0, 0),
// where nothing is; after the change one step goes there without snapping, the next to (3, 0, 0).
TEST_F(EditElementsSnapTest, AChangeDuringADragIsSeenAtTheNextStep)
{
    using Mesh = Facetry::Mesh;
    struct Case
    {
        const char *what;
        std::function<void(Mesh &, LTOVNodes::OglContext &)> change;
        QList<int> expected;
    };
    const Case cases[] = {
        {"nothing", [](Mesh &, LTOVNodes::OglContext &) {}, {1}},
        // Vertex 2 comes within reach (0.05 on z).
        {"a vertex moved in",
            [](Mesh &mesh, LTOVNodes::OglContext &) {
                mesh.setVertex(Facetry::VertexHandle(2), Facetry::Vec3(3.0f, 2.0f, -0.05f));
            },
            {1, 2}},
        {"a vertex moved away",
            [](Mesh &mesh, LTOVNodes::OglContext &) {
                mesh.setVertex(Facetry::VertexHandle(1), Facetry::Vec3(6.0f, 1.0f, 0.05f));
            },
            {}},
        {"a vertex deleted",
            [](Mesh &mesh, LTOVNodes::OglContext &) {
                mesh.deleteVertex(Facetry::VertexHandle(1), false);
            },
            {}},
        // The new vertex is 4 (0.05 on x from the point).
        {"a vertex added",
            [](Mesh &mesh, LTOVNodes::OglContext &) {
                mesh.addVertex(Facetry::Vec3(2.95f, 0.0f, 0.0f));
            },
            {1, 4}},
        // The test axes become x and y: vertex 3 (0.02 on y) instead of vertex 1 (1 on y).
        {"the view's axes",
            [](Mesh &, LTOVNodes::OglContext &view) {
                view.objectScale = Point(1.0f, 1.0f, 0.0f);
                view.snapStep[1] = 1.0f;
            },
            {3}},
    };
    for (const Case &c : cases) {
        makeTool({Point(0.0f, 0.0f, 0.0f), Point(3.0f, 1.0f, 0.05f), Point(-4.0f, 0.0f, 4.0f),
            Point(3.0f, 0.02f, 7.0f)});
        select({0});
        view.objectScale = Point(1.0f, 1.0f, 1.0f);
        view.snapStep[1] = 0.0f;
        tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
        step(Vector(-2.1f, 0.0f, 0.0f));
        EXPECT_TRUE(tool->snapVertexIds.isEmpty()) << c.what;
        c.change(*object->editor->mesh(), view);
        dispatcher.snap = 0;
        step(Vector(-2.1f, 0.0f, 0.0f));
        dispatcher.snap = LTOVNodes::SnapEnabled | LTOVNodes::SnapToPoints;
        step(Vector(3.1f, 0.0f, 0.0f));
        EXPECT_EQ(tool->snapVertexIds, c.expected) << c.what;
        tool->moveEvent(LTOVNodes::MoveEnd, Vector(3.1f, 0.0f, 0.0f));
    }
}

// The reach is taken in object space and the targets are handed over in world space, by the
// transform the tool holds at each drag.
TEST_F(EditElementsSnapTest, TargetsAreFoundInObjectSpaceAndListedInWorldSpace)
{
    makeTool({Point(0.0f, 0.0f, 0.0f), Point(1.0f, 3.0f, 0.04f)});
    select({0});
    // World = (2 x + 10, y, z + 5): vertex 0 at (10, 0, 5), vertex 1 at (12, 3, 5.04).
    VAZevir::ComposedTransform stretched;
    stretched.scale[0] = 2.0f;
    stretched.translation[0] = 10.0f;
    stretched.translation[2] = 5.0f;
    tool->objectTransform = VAZevir::AffineTransform(stretched);
    tool->recalcSrmCenter();
    tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
    // An object step of 1.1 on x is 2.2 in the world: snapped to (12, 0, 5), (1, 0, 0) in object
    // space, 0.04 on z from vertex 1.
    step(Vector(1.1f, 0.0f, 0.0f));
    EXPECT_EQ(tool->snapVertexIds, QList<int>({1}));
    expectLists({{Point(12.0f, 3.0f, 5.04f)}}, "stretched");
    tool->moveEvent(LTOVNodes::MoveEnd, Vector(1.1f, 0.0f, 0.0f));
    expectPoint(vertex(0), Point(1.0f, 0.0f, 0.0f), "moved in object space");

    // World = object - (10, 0, 0); the same selection, vertex 0 now at (1, 0, 0) in object space.
    VAZevir::ComposedTransform shifted;
    shifted.translation[0] = -10.0f;
    tool->objectTransform = VAZevir::AffineTransform(shifted);
    select({0});
    dispatcher.snapPointLists.clear();
    tool->moveEvent(LTOVNodes::MoveStart, Vector(0.0f, 0.0f, 0.0f));
    // Snapped to where vertex 0 is, (-9, 0, 0): vertex 0 and vertex 1 (0.04 on z).
    step(Vector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(tool->snapVertexIds, QList<int>({0, 1}));
    expectLists({{Point(-9.0f, 0.0f, 0.0f), Point(-9.0f, 3.0f, 0.04f)}}, "shifted");
    tool->moveEvent(LTOVNodes::MoveEnd, Vector(0.0f, 0.0f, 0.0f));
}

// At each redraw of a scale or rotate drag the traced shape shows the vertices where the step put
// them (a step whose mesh edit updated the shape itself is not updated twice).
TEST_F(EditElementsSnapTest, ScaleAndRotateStepsShowTheShapeWhereTheStepPutTheVertices)
{
    // Vertices 0 and 1 are dragged about their centre (1, 0, 0); vertex 2 lies right of them.
    makeTool({Point(0.0f, 0.0f, 0.0f), Point(2.0f, 0.0f, 0.0f), Point(4.0f, 5.0f, 0.0f)});
    select({0, 1});
    const auto boxStart = [&] {
        VAZevir::BoundingBox box;
        static_cast<const LTTracer::TriangleMesh *>(object->editor)->calcBox(box, nullptr);
        return box.min.x();
    };
    std::vector<float> boxStarts;
    host.onRedraw = [&] { boxStarts.push_back(boxStart()); };

    // Three times as wide on x: vertex 0 goes to (-2, 0, 0), then twice: (-1, 0, 0).
    tool->scaleEvent(LTOVNodes::ScaleStart, Point(1.0f, 1.0f, 1.0f));
    tool->scaleEvent(LTOVNodes::ScaleUpdate, Point(3.0f, 1.0f, 1.0f));
    tool->scaleEvent(LTOVNodes::ScaleUpdate, Point(2.0f, 1.0f, 1.0f));
    ASSERT_EQ(boxStarts.size(), 2u);
    EXPECT_NEAR(boxStarts[0], -2.0f, 1e-5f);
    EXPECT_NEAR(boxStarts[1], -1.0f, 1e-5f);
    tool->scaleEvent(LTOVNodes::ScaleEnd, Point(2.0f, 1.0f, 1.0f));
    expectPoint(vertex(0), Point(-1.0f, 0.0f, 0.0f), "scaled");

    // A quarter turn about z through the centre (1, 0, 0): both dragged vertices go to x = 1.
    boxStarts.clear();
    select({0, 1});
    tool->rotateEvent(LTOVNodes::RotateStart, Vector(0.0f, 0.0f, 1.0f), 0.0f);
    tool->rotateEvent(LTOVNodes::RotateUpdate, Vector(0.0f, 0.0f, 1.0f), 90.0f);
    ASSERT_GE(boxStarts.size(), 1u);
    EXPECT_NEAR(boxStarts.back(), 1.0f, 1e-4f);
    tool->rotateEvent(LTOVNodes::RotateEnd, Vector(0.0f, 0.0f, 1.0f), 90.0f);
    host.onRedraw = nullptr;
}
