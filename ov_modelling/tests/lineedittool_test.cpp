// The polyline editor driven as its owning tools drive it: viewport events in the event
// numbering of the tool interface, commands handed to a host with an undo stack, typed handle
// values arriving through the handle container's change callbacks. The node is a line node in an
// object graph; clicks are rays straight down the z axis, which meet the plane z = 0.

#include "lineedittestsupport.h"

#include "lton_lineedittool.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace LineEditTest;
using Facetry::Vec3;
using LTOVNodes::LinePoint;

namespace {

using Tool = LTOVNodes::LineEditTool<LineNode, LineShared>;

const VAZevir::Point EndMark(1000000.0f, 1000000.0f, 1000000.0f);

// The owner of an editor as the line-based nodes' tools are: it makes the handle container with
// the editor's status, wires the editor to the node and passes typed values on.
class LineEditToolTest : public ::testing::Test
{
protected:
    LineEditToolTest()
    {
        VAZevir::IParameterContainer *out = nullptr;
        Tool::status(&out);
        params.reset(out);
        tool = std::make_unique<Tool>(&host, params.get(), scene.node);
        *tool->data() = scene.shared().lineData;
        tool->setShared(&scene.state());
        params->paramCallbacks().append(VAZevir::ParameterCallback {&typedValue, this});
    }
    ~LineEditToolTest() override { params->removeFromParamCallbacks(this); }

    static void typedValue(VAZevir::IParameterContainer *, VAZevir::Parameter *p, void *self)
    {
        auto *test = static_cast<LineEditToolTest *>(self);
        if (QUndoCommand *command = test->tool->paramChanged(p)) {
            test->host.notifyChange(command);
            test->host.redrawScene();
        }
    }

    std::vector<Polyline> &polylines() { return scene.node->polylines; }
    LineShared &shared() { return scene.shared(); }

    static LTOVNodes::EventContext downAt(float x, float y)
    {
        LTOVNodes::EventContext context;
        context.ray = VAZevir::Ray(VAZevir::Point(x, y, 10.0f), VAZevir::Vector(0, 0, -1));
        return context;
    }

    // A common event at (x, y) handed on as the owner does.
    void common(LTOVNodes::CommonEvent event, float x, float y,
        const LTOVNodes::TransPathRef &ref = LTOVNodes::TransPathRef())
    {
        host.notifyChange(tool->commonEvent(event, downAt(x, y), nullptr, ref));
    }
    void click(float x, float y) { common(LTOVNodes::Click, x, y); }

    void brush(LTOVNodes::SelectEvent event, float x, float y)
    {
        const VAZevir::Point points[] = {{x, y, 10}, {x, y, 9}, {x + 0.1f, y, 9}};
        host.notifyChange(tool->selectEvent(event, points, {}));
    }

    // A rectangle in an orthographic view straight down, its near plane at z = 5.
    void rectangle(LTOVNodes::SelectEvent event, float x0, float y0, float x1, float y1)
    {
        const VAZevir::Point points[] = {{0, 0, 10}, {x0, y0, 5}, {x1, y0, 5}, {x1, y1, 5},
            {x0, y1, 5}, {0, 0, 9}, EndMark};
        host.notifyChange(tool->selectEvent(
            event, points, QFlags<LTOVNodes::IEventSubscriber::ViewFlag>(
                               LTOVNodes::IEventSubscriber::OrthographicView)));
    }

    void type(const char *name, std::array<float, 3> values)
    {
        auto *group = dynamic_cast<VAZevir::NumGroupParameter<float> *>(
            params->getParamByName(QLatin1String(name)));
        ASSERT_TRUE(group) << name;
        group->setValues(values.data(), 3, false);
    }

    std::array<float, 3> shown(const char *name) const
    {
        std::array<float, 3> values {};
        params->getFloatGroupParam(QLatin1String(name), values.data());
        return values;
    }

    QString lastText() const { return host.stack.text(host.stack.count() - 1); }

    LineScene scene;
    StackHost host;
    std::unique_ptr<VAZevir::IParameterContainer> params;
    std::unique_ptr<Tool> tool;
};

} // namespace

TEST_F(LineEditToolTest, ContainersHoldTheHandlePagesAndTheEditMode)
{
    EXPECT_EQ(params->name(), QStringLiteral("SRM parameters"));
    struct Page
    {
        const char *list;
        const char *box;
        const char *name;
        float minimum, maximum, value;
    };
    const Page pages[] = {{"SRM Move Parameters", "moveBox", "move", -10, 10, 0},
        {"SRM Rotate Parameters", "rotateBox", "rotate", -360, 360, 0},
        {"SRM Scale Parameters", "scaleBox", "scale", -10, 10, 1}};
    const QList<VAZevir::ParameterList> &lists = params->paramLists();
    ASSERT_EQ(lists.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(pages[i].list);
        EXPECT_EQ(lists[i].name, QLatin1String(pages[i].list));
        EXPECT_FALSE(lists[i].active);
        ASSERT_EQ(lists[i].parameters.size(), 2);
        EXPECT_TRUE(lists[i].parameters[0]->named(QLatin1String(pages[i].box)));
        EXPECT_EQ(lists[i].parameters[0]->displayFlags(), 1);
        auto *group = dynamic_cast<VAZevir::NumGroupParameter<float> *>(lists[i].parameters[1]);
        ASSERT_TRUE(group);
        EXPECT_TRUE(group->named(QLatin1String(pages[i].name)));
        EXPECT_EQ(group->numValues(), 3);
        EXPECT_EQ(group->displayFlags(), 1);
        float minimum = 0, maximum = 0, value = 0;
        group->getRange(&minimum, &maximum, &value);
        EXPECT_EQ(minimum, pages[i].minimum);
        EXPECT_EQ(maximum, pages[i].maximum);
        EXPECT_EQ(value, pages[i].value);
        EXPECT_EQ(group->value(2), pages[i].value);
    }
    EXPECT_EQ(params->helpItem().title(), QStringLiteral("Edit Line"));
    EXPECT_EQ(params->helpItem().body(),
        QStringLiteral("Each click of the mouse results in the addition of a Vertex. Clicking the "
                       "Initial Vertex(the first Vertex created in the Line) after the remaining "
                       "Vertices of the Line have been drawn creates a Closed Line, which ends "
                       "Line creation."));
    // No place, no container.
    Tool::status(nullptr);

    VAZevir::IParameterContainer *menu = tool->contextMenuParams();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->name(), QStringLiteral("lineedittool"));
    ASSERT_EQ(menu->paramLists().size(), 1);
    EXPECT_EQ(menu->paramLists()[0].name, QStringLiteral("Line Edit Tool"));
    EXPECT_TRUE(menu->paramLists()[0].active);
    auto *mode = dynamic_cast<VAZevir::ListParameter *>(
        menu->getParamByName(QStringLiteral("editMode")));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->displayFlags(), 5);
    ASSERT_EQ(mode->items().size(), 2);
    EXPECT_EQ(mode->items()[0]->name, QStringLiteral("Add Points"));
    EXPECT_EQ(mode->items()[1]->id, 1);
    EXPECT_EQ(mode->items()[1]->name, QStringLiteral("Select"));
    EXPECT_EQ(mode->value()->id, 0);
    EXPECT_FALSE(tool->selectMode());
    tool->setEditMode(LTOVNodes::Select);
    EXPECT_TRUE(tool->selectMode());
    EXPECT_EQ(mode->value()->id, 1);
    // The user's choice in the menu reaches the editor too.
    mode->setValue(0, false);
    EXPECT_FALSE(tool->selectMode());
}

TEST_F(LineEditToolTest, ClicksDrawALineThatClosesOnItsFirstVertex)
{
    click(1.0f, 2.0f);
    ASSERT_EQ(polylines().size(), 1u);
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{1, 2, 0}}));
    EXPECT_EQ(host.stack.count(), 1);
    EXPECT_EQ(lastText(), QStringLiteral("New Line"));
    EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Draw);

    // The rubber band follows the cursor.
    common(LTOVNodes::Hover, 3.0f, 3.0f);
    EXPECT_TRUE(scene.state().currentPoint == Vec3(3, 3, 0));
    // 0.1 from the first vertex (0.01 < 0.02): nothing, and no command.
    click(1.1f, 2.0f);
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{1, 2, 0}}));
    EXPECT_EQ(host.stack.count(), 1);

    click(4.0f, 2.0f);
    click(4.0f, 5.0f);
    EXPECT_EQ(lastText(), QStringLiteral("Add Point"));
    // Back onto the first vertex, 0.05 off: it snaps to it exactly, closes and finishes the line.
    click(1.05f, 2.0f);
    EXPECT_EQ(points(polylines()[0]),
        (std::vector<Vec3> {{1, 2, 0}, {4, 2, 0}, {4, 5, 0}, {1, 2, 0}}));
    EXPECT_TRUE(polylines()[0].isClosed());
    EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Edit);
    EXPECT_EQ(host.stack.count(), 4);
    EXPECT_EQ(lastText(), QStringLiteral("Add Point"));

    // One undo step takes back both the vertex and the finish.
    host.stack.undo();
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{1, 2, 0}, {4, 2, 0}, {4, 5, 0}}));
    EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Draw);
    EXPECT_TRUE(scene.state().currentPoint == Vec3(4, 5, 0));
    host.stack.redo();
    EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Edit);
    // The next click starts a new line.
    click(7.0f, 7.0f);
    EXPECT_EQ(polylines().size(), 2u);
    EXPECT_EQ(lastText(), QStringLiteral("New Line"));
}

TEST_F(LineEditToolTest, StartingOnAnInnerVertexSplitsThatLineOnlyThere)
{
    struct Case
    {
        const char *name;
        std::vector<Polyline> before;
        float x, y;
        std::vector<std::vector<Vec3>> after;
    };
    const Polyline five = line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    const Case cases[] = {
        // Vertex 2 of the five: split into 0..2 and 2..4 (appended), the new line starts at
        // (2, 0, 0) exactly.
        {"inner vertex", {five}, 2.05f, 0.05f,
            {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {{2, 0, 0}}}},
        {"end vertex", {five}, 4.05f, 0.0f,
            {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {{4, 0, 0}}}},
        // (1, 1, 0) is inner to the first polyline and the end of the second: shared, no split.
        {"shared vertex",
            {line({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), line({{1, 1, 0}, {1, 3, 0}})}, 1.0f, 1.05f,
            {{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {{1, 1, 0}, {1, 3, 0}}, {{1, 1, 0}}}},
        {"no vertex near", {five}, 2.0f, 2.0f,
            {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {{2, 2, 0}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.stack.clear();
        polylines() = c.before;
        scene.state().drawingMode = LTOVNodes::Edit;
        click(c.x, c.y);
        ASSERT_EQ(polylines().size(), c.after.size());
        for (std::size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(points(polylines()[i]), c.after[i]) << i;
        EXPECT_EQ(host.stack.count(), 1);
        EXPECT_EQ(lastText(), QStringLiteral("New Line"));
        // One undo restores the lines as they were.
        host.stack.undo();
        EXPECT_TRUE(LofterTest::samePolylines(polylines(), c.before));
        EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Edit);
    }
}

TEST_F(LineEditToolTest, ConnectingToAnInnerVertexOfAnotherLineSplitsItAndFinishes)
{
    polylines() = {line({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}})};
    click(2.0f, 3.0f);
    click(2.0f, 0.05f);
    // The drawn line ends exactly on (2, 0, 0), which now ends both halves of the other line.
    ASSERT_EQ(polylines().size(), 3u);
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{0, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(points(polylines()[1]), (std::vector<Vec3> {{2, 3, 0}, {2, 0, 0}}));
    EXPECT_EQ(points(polylines()[2]), (std::vector<Vec3> {{2, 0, 0}, {4, 0, 0}}));
    EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Edit);
    host.stack.undo();
    ASSERT_EQ(polylines().size(), 2u);
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}));
    EXPECT_EQ(points(polylines()[1]), (std::vector<Vec3> {{2, 3, 0}}));
    EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Draw);
}

TEST_F(LineEditToolTest, DoubleClickEmptiesTheSelectionAndFinishesTheLine)
{
    click(0.0f, 0.0f);
    click(3.0f, 0.0f);
    shared().selectedPolylines = {0};
    shared().selectedPoints = {pointAt({3, 0, 0}, {{0, 1}})};
    common(LTOVNodes::DoubleClick, 3.0f, 0.0f);
    EXPECT_TRUE(shared().selectedPolylines.empty());
    EXPECT_TRUE(shared().selectedPoints.empty());
    EXPECT_EQ(lastText(), QStringLiteral("Finish Line"));
    EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Edit);
    click(6.0f, 6.0f);
    EXPECT_EQ(polylines().size(), 2u);
}

TEST_F(LineEditToolTest, ClickInDrawModeWithoutPolylinesStartsANewLine)
{
    // Another tool, or an undo, took the lines away while the mode stayed Draw.
    scene.state().drawingMode = LTOVNodes::Draw;
    polylines().clear();
    click(1.0f, 1.0f);
    ASSERT_EQ(polylines().size(), 1u);
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{1, 1, 0}}));
    EXPECT_EQ(lastText(), QStringLiteral("New Line"));
    EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Draw);
}

TEST_F(LineEditToolTest, ThePickRayIsBroughtIntoObjectSpace)
{
    // The object stands 5 to the right: a click at world x = 6 is at object x = 1.
    VAZevir::ComposedTransform moved;
    moved.translation[0] = 5.0f;
    const VAZevir::AffineTransform toWorld(moved);
    LTOVNodes::TransPathRef ref;
    ref.ownTransform = &toWorld;
    common(LTOVNodes::Click, 6.0f, 2.0f, ref);
    ASSERT_EQ(polylines().size(), 1u);
    EXPECT_TRUE(near(polylines()[0].getPoint(0), Vec3(1, 2, 0)));
    // Hovering near the vertex in world space snaps the current point onto it.
    common(LTOVNodes::Hover, 6.05f, 2.0f, ref);
    EXPECT_TRUE(scene.state().currentPoint == polylines()[0].getPoint(0));
    // An event without a pick ray leaves the current point.
    host.notifyChange(tool->commonEvent(
        LTOVNodes::Wheel, LTOVNodes::EventContext(true), nullptr, LTOVNodes::TransPathRef()));
    EXPECT_TRUE(scene.state().currentPoint == polylines()[0].getPoint(0));
}

TEST_F(LineEditToolTest, SelectModeDrawsNothingAndStillSelects)
{
    polylines() = {line({{0, 0, 0}, {4, 0, 0}}), line({{0, 5, 0}, {4, 5, 0}})};
    tool->setEditMode(LTOVNodes::Select);
    click(2.0f, 2.0f);
    common(LTOVNodes::BrushStart, 2.0f, 2.0f);
    EXPECT_EQ(polylines().size(), 2u);
    EXPECT_EQ(host.stack.count(), 0);
    brush(LTOVNodes::SelectBrushStart, 2.0f, 0.1f);
    brush(LTOVNodes::SelectBrushEnd, 2.0f, 0.1f);
    EXPECT_EQ(shared().selectedPolylines, std::vector<int> {0});
    EXPECT_EQ(lastText(), QStringLiteral("Selection"));
}

TEST_F(LineEditToolTest, BrushStrokeIsOneSelectionStep)
{
    polylines() = {line({{0, 0, 0}, {10, 0, 0}}), line({{0, 2, 0}, {10, 2, 0}}),
        line({{0, 4, 0}, {10, 4, 0}}), line({{0, 6, 0}, {10, 6, 0}})};
    shared().selectedPolylines = {3};
    // A plain stroke replaces the selection; each step takes the line under the brush.
    brush(LTOVNodes::SelectBrushStart, 5.0f, 0.1f);
    brush(LTOVNodes::SelectBrushAdd, 5.0f, 2.1f);
    brush(LTOVNodes::SelectBrushAdd, 5.0f, 4.1f);
    EXPECT_EQ(host.stack.count(), 0);
    brush(LTOVNodes::SelectBrushEnd, 5.0f, 4.1f);
    EXPECT_EQ(shared().selectedPolylines, (std::vector<int> {0, 1, 2}));
    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(lastText(), QStringLiteral("Selection"));
    // The brush recentred the pivot on the selection: (5, 2, 0).
    EXPECT_FLOAT_EQ(tool->pivot()->x(), 5.0f);
    EXPECT_FLOAT_EQ(tool->pivot()->y(), 2.0f);
    host.stack.undo();
    EXPECT_EQ(shared().selectedPolylines, std::vector<int> {3});
    host.stack.redo();
    EXPECT_EQ(shared().selectedPolylines, (std::vector<int> {0, 1, 2}));

    // Adding and removing strokes keep what they do not touch.
    brush(LTOVNodes::SelectBrushStartSubtract, 5.0f, 2.1f);
    brush(LTOVNodes::SelectBrushEnd, 5.0f, 2.1f);
    EXPECT_EQ(shared().selectedPolylines, (std::vector<int> {0, 2}));
    brush(LTOVNodes::SelectBrushStartAdd, 5.0f, 6.1f);
    brush(LTOVNodes::SelectBrushSubtract, 5.0f, 0.1f);
    brush(LTOVNodes::SelectBrushEnd, 5.0f, 0.1f);
    EXPECT_EQ(shared().selectedPolylines, (std::vector<int> {2, 3}));
    EXPECT_EQ(host.stack.count(), 3);
    // A stroke that changes nothing is a step all the same.
    brush(LTOVNodes::SelectBrushStartAdd, 5.0f, 6.1f);
    brush(LTOVNodes::SelectBrushEnd, 5.0f, 6.1f);
    EXPECT_EQ(shared().selectedPolylines, (std::vector<int> {2, 3}));
    EXPECT_EQ(host.stack.count(), 4);
    EXPECT_EQ(lastText(), QStringLiteral("Selection"));
}

TEST_F(LineEditToolTest, RegionSelectionIsOneStepAlsoWhenItSelectsNothing)
{
    polylines() = {line({{0, 0, 0}, {1, 0, 0}}), line({{5, 5, 0}, {6, 5, 0}})};
    shared().selectedPolylines = {1};
    shared().selectedPoints = {pointAt({5, 5, 0}, {{1, 0}})};
    const VAZevir::Point pivotBefore = *tool->pivot();
    // A replacing rectangle over nothing empties the selection and is still one step.
    rectangle(LTOVNodes::SelectAreaWindow, 20, 20, 30, 30);
    EXPECT_TRUE(shared().selectedPolylines.empty());
    EXPECT_TRUE(shared().selectedPoints.empty());
    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(lastText(), QStringLiteral("Selection"));
    host.stack.undo();
    EXPECT_EQ(shared().selectedPolylines, std::vector<int> {1});
    EXPECT_EQ(shared().selectedPoints.size(), 1u);
    host.stack.redo();

    struct Case
    {
        LTOVNodes::SelectEvent event;
        std::vector<int> expected;
    };
    // A rectangle around polyline 0's vertices.
    const Case cases[] = {{LTOVNodes::SelectAreaWindowAdd, {0}},
        {LTOVNodes::SelectAreaCrossingAdd, {0}}, {LTOVNodes::SelectAreaWindowSubtract, {}},
        {LTOVNodes::SelectAreaCrossing, {0}}, {LTOVNodes::SelectAreaCrossingSubtract, {}}};
    for (const Case &c : cases) {
        rectangle(c.event, -1, -1, 2, 1);
        EXPECT_EQ(shared().selectedPolylines, c.expected) << int(c.event);
        EXPECT_EQ(lastText(), QStringLiteral("Selection"));
    }
    EXPECT_EQ(host.stack.count(), 6);
    // Regions leave the pivot where it was and never select points.
    EXPECT_EQ(tool->pivot()->x(), pivotBefore.x());
    EXPECT_TRUE(shared().selectedPoints.empty());
}

TEST_F(LineEditToolTest, MoveHandleMovesAPointSharedByTwoPolylinesAndTheUndoRestoresBoth)
{
    polylines() = {line({{0, 0, 0}, {1, 0, 0}}), line({{1, 0, 0}, {1, 1, 0}})};
    // The brush near (1, 0, 0) takes the shared point (the segments are 0.05 away, above its
    // squared distance 0.005).
    brush(LTOVNodes::SelectBrushStart, 1.05f, -0.05f);
    brush(LTOVNodes::SelectBrushEnd, 1.05f, -0.05f);
    ASSERT_EQ(shared().selectedPoints.size(), 1u);
    EXPECT_EQ(shared().selectedPoints[0].vertices, (Pairs {{0, 1}, {1, 0}}));

    EXPECT_EQ(tool->moveEvent(LTOVNodes::MoveActivate, VAZevir::Vector(0, 0, 0)), nullptr);
    EXPECT_TRUE(params->paramLists()[0].active);
    EXPECT_EQ(tool->pivot()->x(), 1.0f);
    EXPECT_EQ(tool->moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0, 0, 0)), nullptr);
    for (float x : {0.25f, 0.5f, 1.0f})
        EXPECT_EQ(tool->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(x, 0, 0)), nullptr);
    // The echo of the drag is no typed value.
    EXPECT_EQ(host.stack.count(), 1);
    EXPECT_EQ(shown("move"), (std::array<float, 3> {2, 0, 0}));
    host.notifyChange(tool->moveEvent(LTOVNodes::MoveEnd, VAZevir::Vector(1, 0, 0)));
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{0, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(points(polylines()[1]), (std::vector<Vec3> {{2, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(tool->pivot()->x(), 2.0f);
    EXPECT_TRUE(shared().selectedPoints[0].position == Vec3(2, 0, 0));
    ASSERT_EQ(host.stack.count(), 2);
    EXPECT_EQ(lastText(), QStringLiteral("Move"));

    host.stack.undo();
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(points(polylines()[1]), (std::vector<Vec3> {{1, 0, 0}, {1, 1, 0}}));
    host.stack.redo();
    EXPECT_EQ(points(polylines()[1]), (std::vector<Vec3> {{2, 0, 0}, {1, 1, 0}}));

    tool->moveEvent(LTOVNodes::MoveDeactivate, VAZevir::Vector(0, 0, 0));
    EXPECT_FALSE(params->paramLists()[0].active);
}

TEST_F(LineEditToolTest, PivotHandleMovesThePivotAloneAndThePivotIsSetOnce)
{
    polylines() = {line({{0, 0, 0}, {2, 0, 0}}), line({{0, 4, 0}, {2, 4, 0}})};
    shared().selectedPolylines = {0};
    tool->pivotMoveEvent(LTOVNodes::MoveActivate, VAZevir::Vector(0, 0, 0));
    EXPECT_EQ(tool->pivot()->x(), 1.0f);
    tool->pivotMoveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0, 0, 0));
    tool->pivotMoveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(0, 3, 0));
    EXPECT_EQ(shown("move"), (std::array<float, 3> {1, 3, 0}));
    host.notifyChange(tool->pivotMoveEvent(LTOVNodes::MoveEnd, VAZevir::Vector(0, 3, 0)));
    EXPECT_EQ(lastText(), QStringLiteral("Pivot Move"));
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{0, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(tool->pivot()->y(), 3.0f);
    // A later activation with another selection keeps the pivot: it was set once.
    shared().selectedPolylines = {1};
    tool->scaleEvent(LTOVNodes::ScaleActivate, VAZevir::Point(1, 1, 1));
    EXPECT_EQ(tool->pivot()->y(), 3.0f);
    EXPECT_TRUE(params->paramLists()[2].active);
}

TEST_F(LineEditToolTest, TypedRotationTurnsAboutThePivotAndTypingZeroTurnsBack)
{
    polylines() = {line({{1, 0, 0}, {1, 2, 0}}), line({{7, 7, 7}, {8, 8, 8}})};
    const std::vector<Polyline> original = polylines();
    brush(LTOVNodes::SelectBrushStart, 1.1f, 1.0f);
    brush(LTOVNodes::SelectBrushEnd, 1.1f, 1.0f);
    ASSERT_EQ(shared().selectedPolylines, std::vector<int> {0});
    // The pivot (1, 1, 0): about x by 90 degrees, (0, -1, 0) turns to (0, 0, -1).
    type("rotate", {90, 0, 0});
    EXPECT_EQ(lastText(), QStringLiteral("Rotate"));
    EXPECT_TRUE(near(polylines()[0].getPoint(0), Vec3(1, 1, -1)));
    EXPECT_TRUE(near(polylines()[0].getPoint(1), Vec3(1, 1, 1)));
    EXPECT_TRUE(polylines()[1].getPoint(0) == Vec3(7, 7, 7));
    type("rotate", {0, 0, 0});
    EXPECT_TRUE(near(polylines()[0].getPoint(0), Vec3(1, 0, 0)));
    EXPECT_TRUE(near(polylines()[0].getPoint(1), Vec3(1, 2, 0)));
    EXPECT_EQ(host.stack.count(), 3);

    // Each typed step undoes to where it started.
    host.stack.undo();
    EXPECT_TRUE(near(polylines()[0].getPoint(0), Vec3(1, 1, -1)));
    host.stack.undo();
    EXPECT_TRUE(LofterTest::samePolylines(polylines(), original));
}

TEST_F(LineEditToolTest, TypedScaleDividesByTheCurrentScaleAndRefusesZero)
{
    polylines() = {line({{0, 0, 0}, {2, 0, 0}})};
    shared().selectedPolylines = {0};
    tool->scaleEvent(LTOVNodes::ScaleActivate, VAZevir::Point(1, 1, 1));
    tool->scaleEvent(LTOVNodes::ScaleStart, VAZevir::Point(1, 1, 1));
    tool->scaleEvent(LTOVNodes::ScaleUpdate, VAZevir::Point(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(shown("scale"), (std::array<float, 3> {0.5f, 0.5f, 0.5f}));
    host.notifyChange(tool->scaleEvent(LTOVNodes::ScaleEnd, VAZevir::Point(0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(lastText(), QStringLiteral("Scale"));
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{0.5f, 0, 0}, {1.5f, 0, 0}}));

    // 2 over the shown 0.5: factors of 4 about the pivot (1, 0, 0).
    type("scale", {2, 2, 2});
    EXPECT_TRUE(near(polylines()[0].getPoint(0), Vec3(-1, 0, 0)));
    EXPECT_TRUE(near(polylines()[0].getPoint(1), Vec3(3, 0, 0)));
    EXPECT_EQ(host.stack.count(), 2);

    // A component of 0 is refused: nothing moves, no step, the values go back.
    for (const std::array<float, 3> &zero : {std::array<float, 3> {0, 2, 2}, {2, 2, 0}}) {
        type("scale", zero);
        EXPECT_TRUE(near(polylines()[0].getPoint(0), Vec3(-1, 0, 0)));
        EXPECT_EQ(host.stack.count(), 2);
        EXPECT_EQ(shown("scale"), (std::array<float, 3> {2, 2, 2}));
    }
    // The next value divides by the scale kept: 1 over 2 halves the line.
    type("scale", {1, 1, 1});
    EXPECT_TRUE(near(polylines()[0].getPoint(1), Vec3(2, 0, 0)));
}

TEST_F(LineEditToolTest, TypedMovePutsThePivotOnTheValueAndDragsIgnoreTypedValues)
{
    polylines() = {line({{0, 0, 0}, {2, 0, 0}})};
    shared().selectedPolylines = {0};
    tool->moveEvent(LTOVNodes::MoveActivate, VAZevir::Vector(0, 0, 0));
    type("move", {3, 1, 0});
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{2, 1, 0}, {4, 1, 0}}));
    EXPECT_EQ(tool->pivot()->x(), 3.0f);
    EXPECT_EQ(lastText(), QStringLiteral("Move"));
    host.stack.undo();
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{0, 0, 0}, {2, 0, 0}}));
    host.stack.redo();

    // While a drag runs, typed values are taken for the drag's echo; the release after the drag
    // ends it.
    tool->rotateEvent(LTOVNodes::RotateStart, VAZevir::Vector(0, 0, 1), 0.0f);
    const int steps = host.stack.count();
    type("move", {0, 0, 0});
    EXPECT_EQ(host.stack.count(), steps);
    common(LTOVNodes::DragEnd, 0.0f, 0.0f);
    type("move", {3, 2, 0});
    EXPECT_EQ(host.stack.count(), steps + 1);
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{2, 2, 0}, {4, 2, 0}}));
    // The edit mode and the page signal are no transforms.
    EXPECT_EQ(tool->paramChanged(tool->contextMenuParams()->getParamByName(
                  QStringLiteral("editMode"))),
        nullptr);
    EXPECT_EQ(tool->paramChanged(nullptr), nullptr);
}

TEST_F(LineEditToolTest, RotateDragEchoesItsAnglesAndRecordsOneStep)
{
    polylines() = {line({{1, 0, 0}, {3, 0, 0}})};
    shared().selectedPolylines = {0};
    tool->rotateEvent(LTOVNodes::RotateActivate, VAZevir::Vector(0, 0, 1), 0.0f);
    EXPECT_TRUE(params->paramLists()[1].active);
    tool->rotateEvent(LTOVNodes::RotateStart, VAZevir::Vector(0, 0, 1), 0.0f);
    tool->rotateEvent(LTOVNodes::RotateUpdate, VAZevir::Vector(0, 0, 1), 90.0f);
    host.notifyChange(tool->rotateEvent(LTOVNodes::RotateEnd, VAZevir::Vector(0, 0, 1), 90.0f));
    EXPECT_EQ(lastText(), QStringLiteral("Rotate"));
    // About the pivot (2, 0, 0).
    EXPECT_TRUE(near(polylines()[0].getPoint(0), Vec3(2, -1, 0)));
    EXPECT_TRUE(near(polylines()[0].getPoint(1), Vec3(2, 1, 0)));
    const std::array<float, 3> angles = shown("rotate");
    EXPECT_NEAR(angles[0], 0.0f, 1e-3f);
    EXPECT_NEAR(angles[2], 90.0f, 1e-3f);
    host.stack.undo();
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{1, 0, 0}, {3, 0, 0}}));
    tool->rotateEvent(LTOVNodes::RotateDeactivate, VAZevir::Vector(0, 0, 1), 0.0f);
    EXPECT_FALSE(params->paramLists()[1].active);
}

TEST_F(LineEditToolTest, SelectionNamingWhatIsGoneIsSkippedByTheHandles)
{
    polylines() = {line({{0, 0, 0}, {2, 0, 0}})};
    // Polyline 4 and vertex 6 of polyline 0 are gone.
    shared().selectedPolylines = {4, 0};
    shared().selectedPoints = {pointAt({9, 9, 9}, {{4, 0}, {0, 6}})};
    tool->moveEvent(LTOVNodes::MoveActivate, VAZevir::Vector(0, 0, 0));
    EXPECT_EQ(tool->pivot()->x(), 1.0f);
    tool->moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0, 0, 0));
    tool->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(1, 0, 0));
    host.notifyChange(tool->moveEvent(LTOVNodes::MoveEnd, VAZevir::Vector(1, 0, 0)));
    // The stale point takes the move and moves nothing (the pivot goes along to (2, 0, 0)); the
    // record covers polyline 0 only.
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{0, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(tool->pivot()->x(), 2.0f);
    shared().selectedPoints.clear();
    type("scale", {2, 2, 2});
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{-2, 0, 0}, {2, 0, 0}}));
    host.stack.undo();
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{0, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(polylines().size(), 1u);
}

TEST(LineEditToolOnALofter, DrawsThroughTheLoftersLineStateAndWorksWithoutHandleContainer)
{
    // The lofted object's tool embeds the editor over the lofter's shared record, whose line
    // editing state is lineShared and whose colour list is the crease flags.
    LofterTest::LofterScene scene;
    StackHost host;
    LTOVNodes::LineEditTool<LTOVNodes::NodeLofter, LTOVNodes::LofterDrawer::LofterShared> tool(
        &host, nullptr, scene.lofter);
    *tool.data() = scene.shared().lineData;
    tool.setShared(&scene.shared().lineShared);
    const LTOVNodes::TransPathRef ref;
    for (const std::array<float, 2> &at : {std::array<float, 2> {0, 0}, {2, 0}, {2, 2}}) {
        LTOVNodes::EventContext context;
        context.ray = VAZevir::Ray(VAZevir::Point(at[0], at[1], 10), VAZevir::Vector(0, 0, -1));
        host.notifyChange(tool.commonEvent(LTOVNodes::Click, context, nullptr, ref));
    }
    ASSERT_EQ(scene.lofter->polylines.size(), 1u);
    EXPECT_EQ(points(scene.lofter->polylines[0]),
        (std::vector<Vec3> {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}));
    EXPECT_EQ(scene.lofter->creaseFlags, std::vector<int> {1});
    EXPECT_EQ(scene.shared().lineShared.drawingMode, LTOVNodes::Draw);

    // Without a handle container the handles work all the same, echoing nothing.
    scene.shared().selectedPolylines = {0};
    tool.moveEvent(LTOVNodes::MoveActivate, VAZevir::Vector(0, 0, 0));
    tool.moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0, 0, 0));
    tool.moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(0, 0, 1));
    host.notifyChange(tool.moveEvent(LTOVNodes::MoveEnd, VAZevir::Vector(0, 0, 1)));
    EXPECT_EQ(points(scene.lofter->polylines[0]),
        (std::vector<Vec3> {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}}));
    EXPECT_EQ(host.stack.text(host.stack.count() - 1), QStringLiteral("Move"));
    while (host.stack.canUndo())
        host.stack.undo();
    EXPECT_TRUE(scene.lofter->polylines.empty());
    EXPECT_TRUE(scene.lofter->creaseFlags.empty());
    EXPECT_EQ(scene.shared().lineShared.drawingMode, LTOVNodes::Edit);
}
