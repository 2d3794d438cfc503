// The transform side of the element work modes on a sheet of quads: the offered manipulator
// modes, move drags (corner text, snapping to the grid and to nearby vertices, the undo step),
// typed moves, scales and rotations, pivot moves, rotations in world and object space, the
// transform centre picked with the mouse, a node that went while the tool runs, and a chain of
// selections and transforms undone and redone step by step.

#include "lton_editelementstool.h"

#include "lton_manipulatordrawer.h"
#include "lton_mesh_editor_undo.h"
#include "lton_oglcontext.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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
