/*
 * Drives an object transform tool through a real scene graph with fake dispatcher, callback and
 * view, and checks what it writes to the transform nodes, the panel and the undo stack. The
 * fixture builds the scene and its transform paths first; makeTool then asks the tool's static
 * status for a panel and hands it to a new tool. Input arrives either as commonEvent calls, in the
 * order DragStart, Drag, then DragEnd or EscapeKey, or as values typed into panel parameters.
 * Mode, centre, snapping and world display are read from the shared dispatcher, so a test sets
 * them there and, on a live tool, may have to send the matching event. The last test picks and
 * starts the tool through the registered tool table instead.
 */
#include "nodetransform.h"
#include "objecttooltesthost.h"
#include "objecttransformtool.h"
#include "objecttransformundo.h"
#include "tracertypes.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_tooltables.h"

#include "ltu_params.h"

#include "tracertestutil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace LTTracer;
using namespace ObjectToolTest;
using LTOVNodes::IOglElement;
using TracerTest::expectPoint;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

constexpr float HalfTurn = 3.14159265f;
// Rotation handles report radians while the node's rotation and the panel hold degrees, so
// dragging a ring by this amount must store 90.
constexpr float QuarterTurn = HalfTurn / 2.0f;

// Objects A at the origin and B at (4, 0, 0), eight fillers far below, and the snap target C at
// (10, 0, 0), each a sphere of radius 1. The fillers put C's path beyond the first block of the
// root's path list, which a rebuild frees.
class ObjectTransformToolTest : public ::testing::Test
{
protected:
    // The order counts: C is added last so that its path follows the fillers', and the paths are
    // built once every object exists.
    void SetUp() override
    {
        a = scene.add(QStringLiteral("A"), Point(0, 0, 0));
        b = scene.add(QStringLiteral("B"), Point(4, 0, 0));
        // Sphere centres at x = 0, 3, ..., 21 leave a gap of 1 between neighbours of radius 1, and
        // z = -50 keeps them away from the drags and snap points of the tests.
        for (int i = 0; i < 8; ++i)
            scene.add(QStringLiteral("filler"), Point(float(3 * i), 0, -50));
        c = scene.add(QStringLiteral("C"), Point(10, 0, 0));
        scene.root.updateTransPaths();
        dispatcher.root = &scene.root;
    }

    // Replaces the current tool, and its panel if wanted, by new ones for the given graphs. With a
    // panel, at least one graph has to hold a transform directly, because status must answer 2. A
    // failed assertion only leaves this helper: the test goes on, with a null tool.
    void makeTool(const QList<LTOVNodes::OVNodeGraph *> &graphs, bool withPanel = true)
    {
        // The old tool was handed the raw panel pointer, so it has to end before the panel is
        // deleted.
        tool.reset();
        delete panel;
        // Cleared at once, because the panel is not assigned again when withPanel is false, and
        // TearDown would delete the old one a second time.
        panel = nullptr;
        if (withPanel) {
            // status takes pointers to const graphs, and a QList of plain pointers does not
            // convert to that type, so the list is copied element by element.
            QList<const LTOVNodes::OVNodeGraph *> constGraphs;
            for (LTOVNodes::OVNodeGraph *graph : graphs)
                constGraphs.append(graph);
            // status allocates the container and leaves it to the caller; here the fixture becomes
            // the owner.
            ASSERT_EQ(ObjectTransformTool::status(constGraphs, &panel), 2);
        }
        // Without a panel this passes the null pointer set above, which the tool must accept.
        tool.reset(new ObjectTransformTool(graphs, &dispatcher, &callback, panel));
    }

    void TearDown() override
    {
        // Same order as in makeTool: the tool goes before the panel it points to, and before the
        // scene and the fakes it was given.
        tool.reset();
        delete panel;
    }

    // Types values into one page of the panel.
    void type(ObjectTransformTool::Page page, const Point &values)
    {
        // The values go into the parameter and not into the tool, so what the tests see afterwards
        // is the tool's reaction to a changed parameter, as with a user's edit. The page needs a
        // panel; without one pageParameter returns null.
        VAZevir::NumGroupParameter<float> *parameter = tool->pageParameter(page);
        ASSERT_NE(parameter, nullptr);
        parameter->setValues(values.data(), 3, false);
    }

    // Counts the highlighted paths in the root's present list. The list is fetched on each call
    // because a rebuild may have replaced its entries, so a kept pointer to a path could be stale.
    int flaggedPaths() const
    {
        int count = 0;
        for (const LTOVNodes::TransformPath &path : *scene.root.transPathList())
            count += path.flag ? 1 : 0;
        return count;
    }

    // Declared before the tool, so it is destroyed after it; the same holds for the dispatcher,
    // callback and view.
    Scene scene;
    SceneObject a, b, c;
    FakeDispatcher dispatcher;
    // Holds the undo stack that the tool pushes its commands to and counts the redraws it asks
    // for.
    FakeCallback callback;
    FakeView view;
    // Owned by the fixture, not by the tool; null when the tool was made without a panel.
    VAZevir::IParameterContainer *panel = nullptr;
    std::unique_ptr<ObjectTransformTool> tool;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Status, panel and binding

TEST_F(ObjectTransformToolTest, StatusAppliesToGraphsThatDirectlyHoldATransform)
{
    LTOVNodes::OVNodeGraph *empty = scene.root.addSubGraph(-1);
    // A group: a graph whose transform node sits only in a sub-graph.
    LTOVNodes::OVNodeGraph *group = scene.root.addSubGraph(-1);
    // Puts the only transform one level below the group, so a search that went down into
    // sub-graphs would wrongly accept the group, and the root as well.
    scene.add(QStringLiteral("inner"), Point(0, 0, 0), group);
    struct Case
    {
        const char *name;
        QList<const LTOVNodes::OVNodeGraph *> graphs;
        // 0 means the tool does not apply, 2 that it does; one suitable graph is enough, wherever
        // it stands in the list.
        int expected;
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"graph without transform", {empty}, 0},
        {"transform only in a sub-graph", {group}, 0},
        {"the root", {&scene.root}, 0},
        {"one object", {a.graph}, 2},
        {"an empty graph, then an object", {empty, b.graph}, 2},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        // A non-null marker that is never dereferenced. It shows whether status writes the output
        // pointer even when it refuses the selection: an untouched pointer would still equal the
        // marker and not null.
        auto *stale = reinterpret_cast<VAZevir::IParameterContainer *>(&scene);
        VAZevir::IParameterContainer *out = stale;
        EXPECT_EQ(ObjectTransformTool::status(cs.graphs, &out), cs.expected);
        EXPECT_EQ(out == nullptr, cs.expected == 0);
        // Frees the container that status made, but never the marker, which points at the
        // fixture's own scene. Deleting null is harmless, which covers the refused selections.
        delete (out == stale ? nullptr : out);
        // The output pointer is optional: a caller that only wants the answer passes null and gets
        // the same result.
        EXPECT_EQ(ObjectTransformTool::status(cs.graphs, nullptr), cs.expected);
    }
}

TEST_F(ObjectTransformToolTest, PanelContainerCopiesTheTransformParametersAtTheirDefaults)
{
    // Gives the node a position unlike the default, so that the checks below can tell a panel
    // filled with defaults from one filled with the node's values.
    setValues(a.transform, "position", Point(1, 2, 3));
    VAZevir::IParameterContainer *out = nullptr;
    ASSERT_EQ(ObjectTransformTool::status({a.graph}, &out), 2);
    std::unique_ptr<VAZevir::IParameterContainer> container(out);
    EXPECT_EQ(container->name(), QStringLiteral("SRMObjectTransParams"));
    EXPECT_EQ(container->text(), QString());
    struct Case
    {
        const char *list;
        const char *box;
        const char *boxLabel;
        const char *parameter;
        const char *label;
        float min, max, def;
    };
    // The rows follow the panel's list order, which is the tool mode minus one. It differs from
    // the order of ObjectTransformTool::Page, where position comes first and scale third, so an
    // index of one must not be used for the other.
    const Case cases[] = {
        {"Scale", "scaleBox", "Scale", "scale", "Scale:", 0.001f, 1000.0f, 1.0f},
        {"Rotate", "rotateBox", "Rotate", "rotation", "Rotation:", -18000.0f, 18000.0f, 0.0f},
        {"Move", "moveBox", "Move", "position", "Position:", -1000.0f, 1000.0f, 0.0f},
        {"Pivot", "pivotBox", "Pivot Move", "pivot", "Pivot:", -1000.0f, 1000.0f, 0.0f},
    };
    ASSERT_EQ(container->paramLists().size(), 4);
    for (int i = 0; i < 4; ++i) {
        const Case &cs = cases[i];
        SCOPED_TRACE(cs.list);
        const VAZevir::ParameterList &list = container->paramLists().at(i);
        EXPECT_EQ(list.name, QLatin1String(cs.list));
        // No list is active in a new container; the tool switches one on when it gets SrmActivate.
        EXPECT_FALSE(list.active);
        ASSERT_EQ(list.parameters.size(), 2);
        EXPECT_EQ(list.parameters.at(0)->name(), QLatin1String(cs.box));
        EXPECT_EQ(list.parameters.at(0)->text(), QLatin1String(cs.boxLabel));
        // The cast relies on the fixed layout of a list: the box with its label first, the group
        // of three floats second.
        auto *group = static_cast<VAZevir::NumGroupParameter<float> *>(*list.parameters.at(1));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->name(), QLatin1String(cs.parameter));
        EXPECT_EQ(group->text(), QLatin1String(cs.label));
        EXPECT_EQ(group->numValues(), 3);
        // Starting values that no row expects, so a range call that left one of them unset would
        // fail the comparison.
        float min = 0, max = 0, def = -1;
        group->getRange(&min, &max, &def);
        EXPECT_FLOAT_EQ(min, cs.min);
        EXPECT_FLOAT_EQ(max, cs.max);
        EXPECT_FLOAT_EQ(def, cs.def);
        // The values start at the defaults, not at the node's.
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(group->value(k), cs.def);
        // Storage of their own: the node keeps its values.
        EXPECT_NE(
            group, a.transform->paramContainer()->getParamByName(QLatin1String(cs.parameter)));
    }
    // Reading defaults into the panel must not have reset the node itself.
    expectPoint(valuesOf(a.transform, "position"), Point(1, 2, 3));
}

TEST_F(ObjectTransformToolTest, BindsTheDownstreamTransformOfEachGraph)
{
    // Two chained transforms: the one fed by the other has the higher level.
    LTOVNodes::OVNodeGraph *chained = scene.root.addSubGraph(-1);
    auto *upstream = new NodeTransform(0);
    auto *downstream = new NodeTransform(0);
    chained->addNode(upstream, -1);
    chained->addNode(downstream, -1);
    // Connects upstream's output to downstream's input, so downstream yields the final transform
    // of the graph and is the one the tool has to write to.
    ASSERT_EQ(upstream->connect(QStringLiteral("out"), downstream, QStringLiteral("in")), 0);
    // Two unconnected transforms: the first found.
    LTOVNodes::OVNodeGraph *loose = scene.root.addSubGraph(-1);
    auto *first = new NodeTransform(0);
    auto *second = new NodeTransform(0);
    loose->addNode(first, -1);
    loose->addNode(second, -1);
    LTOVNodes::OVNodeGraph *empty = scene.root.addSubGraph(-1);

    makeTool({chained, empty, loose, a.graph});
    // Three nodes for four graphs: the empty graph adds none, and the others keep the order of the
    // selection.
    EXPECT_EQ(tool->boundNodes(), QList<NodeTransform *>({downstream, first, a.transform}));
    EXPECT_EQ(dispatcher.subscribed, tool.get());
    EXPECT_EQ(dispatcher.subscribedFlags, 1);
    QList<LTOVNodes::OVNodeGraph *> graphs;
    EXPECT_EQ(tool->activeStatus(&graphs, false), 1);
    // The tool reports the whole selection it was given, including the empty graph that has no
    // bound node.
    EXPECT_EQ(graphs, QList<LTOVNodes::OVNodeGraph *>({chained, empty, loose, a.graph}));
    // Several nodes: the scale handles keep the axes of the control space.
    EXPECT_EQ(tool->srmControlState()->scale.rotation, nullptr);
    // Compares addresses: the handles must refer to the tool's own reference transform, not to a
    // copy that could fall behind.
    EXPECT_EQ(tool->srmControlState()->transform, &tool->reference());

    makeTool({a.graph});
    setValues(a.transform, "rotation", Point(0, 0, 30));
    // With a single node the scale handles turn with it. The rotation was set after the tool was
    // made, so 30 here also shows that the handles follow later changes of the node.
    ASSERT_NE(tool->srmControlState()->scale.rotation, nullptr);
    EXPECT_FLOAT_EQ(tool->srmControlState()->scale.rotation->z(), 30.0f);
    tool.reset();
    // Ending the tool must take it off the dispatcher, which would otherwise keep a pointer to a
    // deleted object.
    EXPECT_EQ(dispatcher.subscribed, nullptr);
}

TEST_F(ObjectTransformToolTest, PointLightsLimitTheHandlesAndEmptyGroupsAreSkipped)
{
    // Static because the light node keeps a pointer to it and belongs to the fixture's scene,
    // which outlives the body of this test.
    static const LTOVNodes::OVNodeDescriptor pointLightType(QStringLiteral("geometry.pointlight"),
        QUuid(QStringLiteral("06963e7c-6981-4c73-943b-8c4aaafb6ea3")),
        QStringLiteral("Point Light"), QString(), nullptr, nullptr, nullptr);
    // An empty group: a transform with nothing at "in".
    LTOVNodes::OVNodeGraph *group = scene.root.addSubGraph(-1);
    auto *groupTransform = new NodeTransform(0);
    group->addNode(groupTransform, -1);
    // A light: a point-light node feeding a transform.
    LTOVNodes::OVNodeGraph *lightGraph = scene.root.addSubGraph(-1);
    auto *light = new SceneTest::ObjectNode(QStringLiteral("light"));
    light->type = &pointLightType;
    auto *lightTransform = new NodeTransform(0);
    lightGraph->addNode(light, -1);
    lightGraph->addNode(lightTransform, -1);
    ASSERT_EQ(light->connect(QStringLiteral("out"), lightTransform, QStringLiteral("in")), 0);
    // The new graphs were added after SetUp built the paths, so the paths are brought up to date
    // before a tool uses them.
    scene.root.updateTransPaths();

    struct Case
    {
        const char *name;
        QList<LTOVNodes::OVNodeGraph *> graphs;
        bool lightOnly;
    };
    // One light in the selection is enough for the limit, even next to an ordinary object as in
    // the last row. An empty group has no say: alone it keeps scaling, and before a light it does
    // not hide the light.
    const Case cases[] = {
        {"object", {a.graph}, false},
        {"empty group", {group}, false},
        {"empty group, then light", {group, lightGraph}, true},
        {"object, then light", {a.graph, lightGraph}, true},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        // Taken anew for each row, to show that making a tool leaves the position of an empty
        // group alone.
        const Point before = valuesOf(groupTransform, "position");
        makeTool(cs.graphs);
        EXPECT_EQ(tool->isLightOnly(), cs.lightOnly);
        // Rotate and move (2 + 4), or scale too (+ 1).
        EXPECT_EQ(int(tool->srmToolsSupported()), cs.lightOnly ? 6 : 7);
        expectPoint(valuesOf(groupTransform, "position"), before);
    }
    // Creating tools, filling their panels included, must not push undo steps.
    EXPECT_EQ(callback.stack.count(), 0);
}

TEST_F(ObjectTransformToolTest, WorldSpaceDisplayIsOfferedInMoveAndPivotModesOnly)
{
    makeTool({a.graph});
    // Indexed by the tool mode; 3 and 4 are the move and pivot modes.
    const bool expected[] = {false, false, false, true, true};
    for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        // Changed under a live tool, so worldTransSupported has to ask the dispatcher at each call
        // and not remember the mode from its creation.
        dispatcher.mode = LTOVNodes::ToolMode(mode);
        EXPECT_EQ(tool->worldTransSupported(), expected[mode]);
    }
}

TEST_F(ObjectTransformToolTest, CentreFollowsTheCentreMode)
{
    // A at (2, 0, 0) with pivot offset (1, 0, 0): box (1..3, -1..1, -1..1), world pivot (3, 0, 0).
    setValues(a.transform, "position", Point(2, 0, 0));
    setValues(a.transform, "pivot", Point(1, 0, 0));
    struct Case
    {
        const char *name;
        LTOVNodes::ToolMode mode;
        LTOVNodes::TransformCenter centre;
        QList<LTOVNodes::OVNodeGraph *> graphs;
        Point expected;
    };
    const Case cases[] = {
        {"selection", LTOVNodes::MoveMode, LTOVNodes::SelectionCenter, {a.graph}, Point(2, 0, 0)},
        {"pivot", LTOVNodes::MoveMode, LTOVNodes::PivotCenter, {a.graph}, Point(3, 0, 0)},
        {"origin", LTOVNodes::MoveMode, LTOVNodes::OriginCenter, {a.graph}, Point(0, 0, 0)},
        // The Pivot tool mode forces the pivot centre.
        {"pivot mode", LTOVNodes::PivotMode, LTOVNodes::OriginCenter, {a.graph}, Point(3, 0, 0)},
        // Several objects: the pivot centre is the selection's; box (1..5), centre (3, 0, 0).
        {"pivot of two", LTOVNodes::MoveMode, LTOVNodes::PivotCenter, {a.graph, b.graph},
            Point(3, 0, 0)},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        // Mode and centre are set before the tool is made, so it starts with the right centre. A
        // live tool needs a TransformCenterChanged event to work it out again.
        dispatcher.mode = cs.mode;
        dispatcher.centre = cs.centre;
        makeTool(cs.graphs);
        expectPoint(tool->center(), cs.expected);
    }
}

TEST_F(ObjectTransformToolTest, InactiveObjectsLeaveTheBoxEmpty)
{
    // Takes the active flag off the object, which removes it from the box although its transform
    // stays bound.
    a.graph->unsetVisibilityFlag(LTOVNodes::VisibilityActive, false);
    makeTool({a.graph});
    const VAZevir::BoundingBox &box = tool->srmControlState()->box;
    // An empty box is inverted, its minimum above its maximum, so code using the box must not
    // expect max - min to be positive. The centre then has to be the origin.
    EXPECT_FLOAT_EQ(box.min.x(), 1000000.0f);
    EXPECT_FLOAT_EQ(box.max.x(), -1000000.0f);
    expectPoint(tool->center(), Point(0, 0, 0));
}

TEST_F(ObjectTransformToolTest, PanelShowsOneNodeOrTheCentreOfSeveral)
{
    setValues(a.transform, "position", Point(2, 0, 0));
    setValues(a.transform, "rotation", Point(0, 0, 30));
    setValues(a.transform, "scale", Point(2, 1, 1));
    setValues(a.transform, "pivot", Point(1, 0, 0));
    makeTool({a.graph});
    // In the order of Page: position, rotation, scale, pivot.
    const Point rows[4] = {Point(2, 0, 0), Point(0, 0, 30), Point(2, 1, 1), Point(1, 0, 0)};
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        const auto p = ObjectTransformTool::Page(page);
        expectPoint(Point(tool->pageParameter(p)->values(nullptr)), rows[page]);
        // The values the tool remembers for a page have to equal the ones shown right from the
        // start, before any edit.
        expectPoint(tool->pageLastValues(p), rows[page]);
    }
    // Switching to the world-space display keeps the centre, the box centre (2, 0, 0), and shows
    // it on the pivot page.
    dispatcher.world = true;
    // The tool acts on the switch and still returns false, which leaves the event to others. No
    // context is needed.
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::WorldSpaceSwitched, pick(0), nullptr));
    expectPoint(tool->center(), Point(2, 0, 0));
    expectPoint(Point(tool->pageParameter(ObjectTransformTool::PivotPage)->values(nullptr)),
        Point(2, 0, 0));
    // A tool made with the world-space display on shows the world pivot (3, 0, 0).
    makeTool({a.graph});
    // The pivot offset is added to the position as it stands, neither turned nor scaled by the
    // node itself: 2 + 1 = 3, although A is turned by 30 degrees and scaled by 2 in x.
    expectPoint(Point(tool->pageParameter(ObjectTransformTool::PivotPage)->values(nullptr)),
        Point(3, 0, 0));

    // Two objects (A, box 1..3; B, box 3..5): move and pivot pages show the centre (3, 0, 0);
    // the rotation and scale pages keep their defaults.
    dispatcher.world = false;
    // Rotation and scale go back to their defaults so that A's box is again the plain 1..3 that
    // the expected centre is computed from.
    setValues(a.transform, "rotation", Point(0, 0, 0));
    setValues(a.transform, "scale", Point(1, 1, 1));
    makeTool({a.graph, b.graph});
    expectPoint(Point(tool->pageParameter(ObjectTransformTool::PositionPage)->values(nullptr)),
        Point(3, 0, 0));
    expectPoint(Point(tool->pageParameter(ObjectTransformTool::PivotPage)->values(nullptr)),
        Point(3, 0, 0));
    expectPoint(Point(tool->pageParameter(ObjectTransformTool::RotationPage)->values(nullptr)),
        Point(0, 0, 0));
    expectPoint(Point(tool->pageParameter(ObjectTransformTool::ScalePage)->values(nullptr)),
        Point(1, 1, 1));
}

// ---------------------------------------------------------------------------------------------
// Drags

TEST_F(ObjectTransformToolTest, SnappedMoveDragOfTwoObjectsIsOneUndoStep)
{
    // Both flags are needed: one switches snapping on, the other selects box corners as the points
    // to snap to.
    dispatcher.snap = LTOVNodes::SnapEnabled | LTOVNodes::SnapToCorners;
    dispatcher.target = c.shape;
    makeTool({a.graph, b.graph});
    // The grabbed handle becomes the context's active element. Its result field is the
    // displacement it will report, so the test sets the motion directly and not through the mouse
    // rays.
    FakeElement *handle = view.grab(IOglElement::Move, IOglElement::SpaceFree);
    // Snapping measures from A's box corner (1, 1, 1); C's lowest corner is (9, -1, -1).
    handle->snapFrom = Point(1, 1, 1);

    ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
    EXPECT_TRUE(tool->isDragging());

    // Step 1: (1, 1, 1) + (1, 0, 0) is far from C: no snap; A (1, 0, 0), B (5, 0, 0).
    handle->result = Vector(1, 0, 0);
    // The ray passed by pick does not set the distance here, but it has to differ from the one
    // before, because a step with an unchanged ray is skipped.
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
    expectPoint(valuesOf(a.transform, "position"), Point(1, 0, 0));
    expectPoint(valuesOf(b.transform, "position"), Point(5, 0, 0));
    // Each @ is followed by one digit, the marker, and then by the text: @11 is marker 1 with the
    // value 1, not eleven. So this reads as a delta of 1, 0, 0 and a length of 1.
    EXPECT_EQ(view.infoText, QStringLiteral("@0Delta: @11 @20 @30 @0Length: 1"));
    EXPECT_EQ(flaggedPaths(), 0);
    // The selection is left out of the snapping.
    ASSERT_NE(dispatcher.lastExclude, nullptr);
    // Both selected objects are excluded; otherwise a dragged object could snap to its own
    // corners.
    EXPECT_EQ(dispatcher.lastExclude->size(), 2);

    // Step 2: (1, 1, 1) + (7.5, -2, -2) = (8.5, -1, -1) snaps to (9, -1, -1): the world
    // displacement is (8, -2, -2); A (8, -2, -2), B follows A's increment (7, -2, -2): (12, -2,
    // -2).
    handle->result = Vector(7.5f, -2, -2);
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(2), &view.context));
    // The handle's result counts from the start of the drag and not from the last step: A was at x
    // = 1 after step 1 and is now at 8, not at 9.
    expectPoint(valuesOf(a.transform, "position"), Point(8, -2, -2));
    expectPoint(valuesOf(b.transform, "position"), Point(12, -2, -2));
    ASSERT_NE(dispatcher.targetPath(), nullptr);
    EXPECT_TRUE(dispatcher.targetPath()->flag);
    // The tool keeps a pointer to the highlighted path so that it can clear the flag later. That
    // pointer is only good until the path list is rebuilt.
    EXPECT_EQ(tool->snapTarget(0), dispatcher.targetPath());
    expectPoint(view.manipulator.snappedAt(), Point(9, -1, -1));

    // Step 3: a change without a node is pending, so the snapping's path update rebuilds the
    // list; the highlight of the old list must not be touched. (1, 1, 1) + (2, 0, 0) is far: no
    // snap; A (2, 0, 0), and B follows A's increment (-6, 2, 2) from (12, -2, -2): (6, 0, 0).
    const quint64 rebuilds = scene.root.transPathList()->rebuildCount();
    scene.root.notify(nullptr, LTNodes::NodeSubscriber::ContentChanged);
    handle->result = Vector(2, 0, 0);
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(3), &view.context));
    EXPECT_GT(scene.root.transPathList()->rebuildCount(), rebuilds);
    expectPoint(valuesOf(a.transform, "position"), Point(2, 0, 0));
    expectPoint(valuesOf(b.transform, "position"), Point(6, 0, 0));
    // The new list must carry no highlight, neither taken over from the old list nor set by this
    // step.
    EXPECT_EQ(flaggedPaths(), 0);
    EXPECT_EQ(view.manipulator.snappedAt().x(), -1000.0f);

    // Step 4 snaps again; the ray of an unchanged step does nothing.
    handle->result = Vector(7.5f, -2, -2);
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(4), &view.context));
    // Exactly one path is highlighted again, in the rebuilt list.
    EXPECT_EQ(flaggedPaths(), 1);
    // A result of zero would take A back to the origin if the step were processed. The ray is the
    // same as before, so A has to stay at x = 8.
    handle->result = Vector(0, 0, 0);
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(4), &view.context));
    expectPoint(valuesOf(a.transform, "position"), Point(8, -2, -2));
    // Ends the drag without a snap, at the positions that the undo checks below expect after a
    // redo.
    handle->result = Vector(2, 0, 0);
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(5), &view.context));

    // Release: one step named after both objects; the paths may have been rebuilt meanwhile.
    scene.root.updateTransPaths();
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::DragEnd, pick(5), &view.context));
    EXPECT_FALSE(tool->isDragging());
    EXPECT_EQ(view.infoText, QString());
    EXPECT_EQ(flaggedPaths(), 0);
    // The pointer must be dropped at the release, since the next rebuild may free the path it
    // refers to.
    EXPECT_EQ(tool->snapTarget(0), nullptr);
    // All the steps of the drag are joined into one command, so a single undo goes back to the
    // positions before DragStart.
    ASSERT_EQ(callback.stack.count(), 1);
    EXPECT_EQ(callback.stack.command(0)->text(), QStringLiteral("Move A and B"));
    // The push ran redo, which found the values in place.
    expectPoint(valuesOf(a.transform, "position"), Point(2, 0, 0));
    expectPoint(valuesOf(b.transform, "position"), Point(6, 0, 0));

    callback.stack.undo();
    expectPoint(valuesOf(a.transform, "position"), Point(0, 0, 0));
    expectPoint(valuesOf(b.transform, "position"), Point(4, 0, 0));
    callback.stack.redo();
    expectPoint(valuesOf(a.transform, "position"), Point(2, 0, 0));
    expectPoint(valuesOf(b.transform, "position"), Point(6, 0, 0));

    // Escape mid-drag restores the start values without a step.
    ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(10), &view.context));
    handle->result = Vector(7.5f, -2, -2);
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(11), &view.context));
    // A highlight has to be present at this point, or the check after Escape would show nothing.
    EXPECT_EQ(flaggedPaths(), 1);
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::EscapeKey, pick(11), &view.context));
    expectPoint(valuesOf(a.transform, "position"), Point(2, 0, 0));
    expectPoint(valuesOf(b.transform, "position"), Point(6, 0, 0));
    EXPECT_EQ(flaggedPaths(), 0);
    EXPECT_EQ(callback.stack.count(), 1);
    // Escape also lets go of the handle: the manipulator is idle and the context has no active
    // element, so a test that wants a handle drag next has to grab one again.
    EXPECT_EQ(view.manipulator.state(), 0);
    EXPECT_EQ(view.context.activeElement, nullptr);
    // The count covers the whole test, so the finished drag asked for no redraw through the
    // callback and the escaped one for exactly one.
    EXPECT_EQ(callback.redraws, 1);
    // Escape and release outside a drag are not taken.
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::EscapeKey, pick(12), &view.context));
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::DragEnd, pick(12), &view.context));
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::Drag, pick(13), &view.context));
}

TEST_F(ObjectTransformToolTest, MoveHandlesSnapOnlyInTheSixFlatViews)
{
    dispatcher.snap = LTOVNodes::SnapEnabled | LTOVNodes::SnapToCorners;
    dispatcher.target = c.shape;
    makeTool({a.graph});
    // View types 0 to 5 are the flat ones; 6 and 7 lie beyond them and must not ask for snapping.
    for (int viewType = 0; viewType <= 7; ++viewType) {
        SCOPED_TRACE(viewType);
        view.context.viewType = viewType;
        // Grabbed anew in every round, because the Escape that ends a round clears the active
        // element.
        FakeElement *handle = view.grab(IOglElement::Move, IOglElement::SpaceX);
        handle->result = Vector(1, 0, 0);
        // The dispatcher's counters run on through the whole test, so each round compares against
        // the values from before its drag.
        const int calls = dispatcher.snapCalls;
        const int along = dispatcher.alongCalls;
        ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
        EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
        const bool flat = viewType < 6;
        EXPECT_EQ(dispatcher.snapCalls - calls, flat ? 1 : 0);
        // A handle bound to an axis snaps along it.
        EXPECT_EQ(dispatcher.alongCalls - along, flat ? 1 : 0);
        // Puts A back to the origin, so that every view starts from the same scene.
        EXPECT_TRUE(tool->commonEvent(LTOVNodes::EscapeKey, pick(1), &view.context));
    }
    // Snapping off: never asked.
    dispatcher.snap = 0;
    view.context.viewType = 0;
    // The last Escape released the handle, so the next drag runs on the rays alone, in a view
    // where snapping was requested in the loop.
    const int calls = dispatcher.snapCalls;
    ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
    EXPECT_EQ(dispatcher.snapCalls, calls);
}

TEST_F(ObjectTransformToolTest, ReleaseTextsNameTheObjects)
{
    LTOVNodes::OVNodeGraph *graphs[3] = {a.graph, b.graph, c.graph};
    struct Case
    {
        const char *name;
        int objects;
        LTOVNodes::ToolMode mode;
        IOglElement::Action action;
        const char *text; // null: no undo step
    };
    // One object is named, two are joined by "and", and from three on only their number is given.
    // Moving the pivot of two objects changes just the tool's centre, so there is nothing to undo.
    const Case cases[] = {
        {"move one", 1, LTOVNodes::MoveMode, IOglElement::Move, "Move A"},
        {"move two", 2, LTOVNodes::MoveMode, IOglElement::Move, "Move A and B"},
        {"move three", 3, LTOVNodes::MoveMode, IOglElement::Move, "Move 3 objects"},
        {"pivot of one", 1, LTOVNodes::PivotMode, IOglElement::Move, "Move Pivot of A"},
        {"pivot of two", 2, LTOVNodes::PivotMode, IOglElement::Move, nullptr},
        {"scale two", 2, LTOVNodes::ScaleMode, IOglElement::Scale, "Scale A and B"},
        {"rotate three", 3, LTOVNodes::RotateMode, IOglElement::Rotate, "Rotate 3 objects"},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        dispatcher.mode = cs.mode;
        QList<LTOVNodes::OVNodeGraph *> selection;
        for (int i = 0; i < cs.objects; ++i)
            selection.append(graphs[i]);
        makeTool(selection);
        FakeElement *handle = view.grab(cs.action, IOglElement::SpaceZ);
        // What the result means depends on the handle: factors per axis for a scale, a
        // displacement for a move, and for a rotation an angle in x. Each one differs from no
        // change, so the release has something to record.
        handle->result = cs.action == IOglElement::Scale ? Vector(1, 1, 2) : Vector(0.5f, 0, 0);
        // The stack is not cleared between rows, so the new command is the one at this index.
        const int steps = callback.stack.count();
        ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
        EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
        EXPECT_TRUE(tool->commonEvent(LTOVNodes::DragEnd, pick(1), &view.context));
        if (cs.text) {
            ASSERT_EQ(callback.stack.count(), steps + 1);
            EXPECT_EQ(callback.stack.command(steps)->text(), QLatin1String(cs.text));
        } else {
            EXPECT_EQ(callback.stack.count(), steps);
        }
    }
}

TEST_F(ObjectTransformToolTest, PivotDragsOfSeveralObjectsMoveOnlyTheCentre)
{
    dispatcher.mode = LTOVNodes::PivotMode;
    makeTool({a.graph, b.graph});
    // Box -1..5: centre (2, 0, 0).
    expectPoint(tool->center(), Point(2, 0, 0));
    FakeElement *handle = view.grab(IOglElement::Move, IOglElement::SpaceFree);
    handle->result = Vector(0, 0, 1);
    ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
    // The centre moves by the handle's displacement: (2, 0, 0) + (0, 0, 1).
    expectPoint(tool->center(), Point(2, 0, 1));
    expectPoint(valuesOf(a.transform, "pivot"), Point(0, 0, 0));
    expectPoint(valuesOf(b.transform, "pivot"), Point(0, 0, 0));
    // Escape puts the centre back.
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::EscapeKey, pick(1), &view.context));
    expectPoint(tool->center(), Point(2, 0, 0));

    // One object: its pivot offset moves and the release records it.
    makeTool({a.graph});
    handle = view.grab(IOglElement::Move, IOglElement::SpaceFree);
    handle->result = Vector(0, 0, 1);
    ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::DragEnd, pick(1), &view.context));
    // Only the offset changes. The position must stay, or moving the pivot would move the object.
    expectPoint(valuesOf(a.transform, "pivot"), Point(0, 0, 1));
    expectPoint(valuesOf(a.transform, "position"), Point(0, 0, 0));
    // The escaped drag of two objects above left no step, so this is the first one.
    ASSERT_EQ(callback.stack.count(), 1);
    callback.stack.undo();
    expectPoint(valuesOf(a.transform, "pivot"), Point(0, 0, 0));
}

TEST_F(ObjectTransformToolTest, RotationAndScaleDragsTurnAboutTheCentreOfEachMode)
{
    // A at P = (2, 0, 0) with pivot offset (1, 0, 0): box centre (2, 0, 0), world pivot (3, 0, 0).
    // A quarter turn about z maps (x, y) to (-y, x) about the centre c:
    //   position c + R (P - c); the world pivot turns the same way, so after the release the
    //   pivot offset is R (1, 0, 0) = (0, 1, 0) in every mode.
    //   selection c = (2, 0, 0): P stays (2, 0, 0).
    //   pivot     c = (3, 0, 0): P - c = (-1, 0, 0) -> (0, -1, 0): (3, -1, 0).
    //   origin    c = (0, 0, 0): (2, 0, 0) -> (0, 2, 0).
    //   mouse     c = (1, 0, 0) (foot of the ray x = 1 on the plane through (2, 0, 0)):
    //             (1, 0, 0) -> (0, 1, 0): (1, 1, 0).
    // Scaling x by 2 moves P along x to c + 2 (P - c): selection 2, pivot 1, origin 4, mouse 3.
    struct Case
    {
        const char *name;
        LTOVNodes::TransformCenter centre;
        Point turned;
        Point scaled;
    };
    const Case cases[] = {
        {"selection", LTOVNodes::SelectionCenter, Point(2, 0, 0), Point(2, 0, 0)},
        {"pivot", LTOVNodes::PivotCenter, Point(3, -1, 0), Point(1, 0, 0)},
        {"origin", LTOVNodes::OriginCenter, Point(0, 2, 0), Point(4, 0, 0)},
        {"mouse", LTOVNodes::MousePositionCenter, Point(1, 1, 0), Point(3, 0, 0)},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        for (NodeTransform *node : {a.transform}) {
            // Every round starts from the same node values, because the scale drag at the end of
            // the previous round is not undone.
            setValues(node, "position", Point(2, 0, 0));
            setValues(node, "rotation", Point(0, 0, 0));
            setValues(node, "scale", Point(1, 1, 1));
            setValues(node, "pivot", Point(1, 0, 0));
        }
        scene.root.updateTransPaths();
        // Starts with the selection centre so that the context menu's point is measured on the
        // plane through the box centre (2, 0, 0), whatever centre the row goes on to use.
        dispatcher.centre = LTOVNodes::SelectionCenter;
        dispatcher.mode = LTOVNodes::RotateMode;
        makeTool({a.graph});
        // The context menu remembers the point before the Mouse Position mode is chosen.
        EXPECT_TRUE(tool->commonEvent(LTOVNodes::ContextMenu, pick(1), &view.context));
        expectPoint(tool->mousePosition(), Point(1, 0, 0));
        dispatcher.centre = cs.centre;
        // Makes the live tool work out its centre again after the dispatcher's setting changed.
        // The false result leaves the event to other receivers.
        EXPECT_FALSE(tool->commonEvent(LTOVNodes::TransformCenterChanged, pick(0), nullptr));

        FakeElement *ring = view.grab(IOglElement::Rotate, IOglElement::SpaceZ);
        // The angle is passed in x whatever the axis of the ring; SpaceZ alone makes it a turn
        // about z.
        ring->result = Vector(QuarterTurn, 0, 0);
        ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
        EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
        // The last part is marker 3 followed by 90: the text shows degrees, although the handle
        // reported radians.
        EXPECT_EQ(view.infoText, QStringLiteral("@0Rotation: @10 @20 @390"));
        EXPECT_TRUE(tool->commonEvent(LTOVNodes::DragEnd, pick(1), &view.context));
        expectPoint(valuesOf(a.transform, "rotation"), Point(0, 0, 90));
        expectPoint(valuesOf(a.transform, "position"), cs.turned);
        expectPoint(valuesOf(a.transform, "pivot"), Point(0, 1, 0));
        EXPECT_EQ(
            callback.stack.command(callback.stack.count() - 1)->text(), QStringLiteral("Rotate A"));
        // One step has to bring back rotation, position and pivot offset together, since all three
        // were changed by the one drag. It also restores the start values for the scale drag.
        callback.stack.undo();
        expectPoint(valuesOf(a.transform, "rotation"), Point(0, 0, 0));
        expectPoint(valuesOf(a.transform, "position"), Point(2, 0, 0));
        expectPoint(valuesOf(a.transform, "pivot"), Point(1, 0, 0));

        dispatcher.mode = LTOVNodes::ScaleMode;
        // Lets the tool take in the new mode. In the mouse row the remembered point must have
        // survived the rotation and its undo: with c still at x = 1, P goes to 1 + 2 * (2 - 1) =
        // 3.
        tool->commonEvent(LTOVNodes::TransformCenterChanged, pick(0), nullptr);
        FakeElement *box = view.grab(IOglElement::Scale, IOglElement::SpaceX);
        // The factors for y and z are set on purpose: they appear in the text but must not reach
        // the node, since the handle belongs to x.
        box->result = Vector(2, 3, 4);
        ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
        EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
        // The x handle scales x only; the text shows all three factors.
        EXPECT_EQ(view.infoText, QStringLiteral("@0Scale: @12 @23 @34"));
        EXPECT_TRUE(tool->commonEvent(LTOVNodes::DragEnd, pick(1), &view.context));
        expectPoint(valuesOf(a.transform, "scale"), Point(2, 1, 1));
        expectPoint(valuesOf(a.transform, "position"), cs.scaled);
        // The page follows the drag, so a value typed later starts from the current scale.
        expectPoint(Point(tool->pageParameter(ObjectTransformTool::ScalePage)->values(nullptr)),
            Point(2, 1, 1));
        EXPECT_EQ(
            callback.stack.command(callback.stack.count() - 1)->text(), QStringLiteral("Scale A"));
    }
}

TEST_F(ObjectTransformToolTest, EscapeDuringARotationRestoresEveryObject)
{
    setValues(a.transform, "pivot", Point(0, 0, 1));
    // B already has a turn about x, so the turn about z is combined with it, and Escape has to
    // bring back the stored angles of each object, not a common start value.
    setValues(b.transform, "rotation", Point(10, 0, 0));
    scene.root.updateTransPaths();
    dispatcher.mode = LTOVNodes::RotateMode;
    makeTool({a.graph, b.graph});
    FakeElement *ring = view.grab(IOglElement::Rotate, IOglElement::SpaceZ);
    // A lies at (-2, 0, 0) from the centre; a quarter turn about z makes this (0, -2, 0), which
    // gives the position checked after the drag.
    ring->result = Vector(QuarterTurn, 0, 0);
    ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
    // About the selection centre (2, 0, 0): A at (0, 0, 0) goes to (2, -2, 0).
    expectPoint(valuesOf(a.transform, "position"), Point(2, -2, 0));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::EscapeKey, pick(1), &view.context));
    expectPoint(valuesOf(a.transform, "position"), Point(0, 0, 0));
    expectPoint(valuesOf(a.transform, "rotation"), Point(0, 0, 0));
    expectPoint(valuesOf(a.transform, "pivot"), Point(0, 0, 1));
    expectPoint(valuesOf(b.transform, "position"), Point(4, 0, 0));
    expectPoint(valuesOf(b.transform, "rotation"), Point(10, 0, 0));
    expectPoint(valuesOf(b.transform, "pivot"), Point(0, 0, 0));
    // An escaped drag leaves nothing to undo, however many objects it had changed.
    EXPECT_EQ(callback.stack.count(), 0);
    EXPECT_EQ(view.infoText, QString());
}

TEST_F(ObjectTransformToolTest, ClicksPlaceTheMousePositionCentre)
{
    dispatcher.centre = LTOVNodes::MousePositionCenter;
    makeTool({a.graph});
    // The ray x = 3, z = 0 along y passes the box centre (0, 0, 0) nearest at (3, 0, 0).
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Click, pick(3), &view.context));
    expectPoint(tool->mousePosition(), Point(3, 0, 0));
    expectPoint(tool->center(), Point(3, 0, 0));
    // Another centre mode: the click is not taken.
    dispatcher.centre = LTOVNodes::SelectionCenter;
    // Returning false leaves the click to others, and the remembered point has to stay at x = 3
    // and not move to 5.
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::Click, pick(5), &view.context));
    expectPoint(tool->mousePosition(), Point(3, 0, 0));
    // Without a handle mode, neither.
    dispatcher.centre = LTOVNodes::MousePositionCenter;
    // Even with the mouse position centre chosen, a click places the centre only in a mode that
    // has handles.
    dispatcher.mode = LTOVNodes::SelectMode;
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::Click, pick(5), &view.context));
}

TEST_F(ObjectTransformToolTest, OriginCentreReturnsAfterAMoveDrag)
{
    dispatcher.centre = LTOVNodes::OriginCenter;
    makeTool({b.graph});
    FakeElement *handle = view.grab(IOglElement::Move, IOglElement::SpaceX);
    handle->result = Vector(1, 0, 0);
    ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
    // During the drag the centre travels with the handle, 0 + 1 = 1, so that the handles stay
    // under the mouse. The release puts it back to the origin, where this centre mode belongs.
    expectPoint(tool->center(), Point(1, 0, 0));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::DragEnd, pick(1), &view.context));
    expectPoint(tool->center(), Point(0, 0, 0));
}

TEST_F(ObjectTransformToolTest, PageSwitchesActivateTheListOfTheMode)
{
    makeTool({a.graph});
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        LTOVNodes::EventContext context(true);
        // The mode comes with the event and not from the dispatcher; mode 1 belongs to the list at
        // index 0.
        context.toolMode = LTOVNodes::ToolMode(mode);
        EXPECT_FALSE(tool->commonEvent(LTOVNodes::SrmActivate, context, nullptr));
        EXPECT_TRUE(panel->paramLists().at(mode - 1).active);
        EXPECT_FALSE(tool->commonEvent(LTOVNodes::SrmDeactivate, context, nullptr));
        EXPECT_FALSE(panel->paramLists().at(mode - 1).active);
    }
}

// ---------------------------------------------------------------------------------------------
// Typed values

TEST_F(ObjectTransformToolTest, TypedRotationAppliesOnlyTheLargestChange)
{
    // A sits at the selection centre, so turning leaves its position; only one axis turns.
    struct Case
    {
        Point typed;
        Point expected;
    };
    // The size of the change decides, regardless of its sign: for (0, -20, 10) the -20 wins over
    // the 10, and the other typed value is dropped.
    const Case cases[] = {
        {Point(10, 0, 30), Point(0, 0, 30)},
        {Point(40, 0, 30), Point(40, 0, 0)},
        {Point(0, -20, 10), Point(0, -20, 0)},
        // A tie goes to the later axis.
        {Point(10, 10, 10), Point(0, 0, 10)},
        {Point(15, 15, 0), Point(0, 15, 0)},
    };
    for (const Case &cs : cases) {
        // Packs the typed values into one number as a label for failure messages; for (10, 0, 30)
        // it is 1000 + 0 + 30 = 1030.
        SCOPED_TRACE(cs.typed.x() * 100 + cs.typed.y() * 10 + cs.typed.z());
        // Set before the tool is made, so that its page starts at zero and the typed values are
        // themselves the changes.
        setValues(a.transform, "rotation", Point(0, 0, 0));
        makeTool({a.graph});
        callback.stack.clear();
        const int steps = callback.stack.count();
        type(ObjectTransformTool::RotationPage, cs.typed);
        expectPoint(valuesOf(a.transform, "rotation"), cs.expected);
        expectPoint(valuesOf(a.transform, "position"), Point(0, 0, 0));
        ASSERT_EQ(callback.stack.count(), steps + 1);
        EXPECT_EQ(callback.stack.command(steps)->text(), QStringLiteral("Rotate Edit"));
        // Rotation edits go through the same undo stack as drags, with one step for each edit.
        callback.stack.undo();
        expectPoint(valuesOf(a.transform, "rotation"), Point(0, 0, 0));
    }
}

TEST_F(ObjectTransformToolTest, TypedScaleAppliesOnlyTheRatioFarthestFromOne)
{
    struct Case
    {
        Point typed;
        Point expected;
    };
    // The distance is the plain difference from 1, so 0.5 and 1.5 are equally far. Both
    // differences are exact in binary, so the last row is a true tie and goes to the later axis.
    const Case cases[] = {
        // Distances 1, 0, 1: the tie goes to z.
        {Point(2, 1, 2), Point(1, 1, 2)},
        {Point(3, 1, 2), Point(3, 1, 1)},
        // Distances 0, 0.5, 0.2.
        {Point(1, 0.5f, 1.2f), Point(1, 0.5f, 1)},
        // Distances 0.5, 0, 0.5: z.
        {Point(0.5f, 1, 1.5f), Point(1, 1, 1.5f)},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.typed.x() * 100 + cs.typed.y() * 10 + cs.typed.z());
        // With a starting scale of 1 the typed number is also the ratio of new to old.
        setValues(a.transform, "scale", Point(1, 1, 1));
        makeTool({a.graph});
        const int steps = callback.stack.count();
        type(ObjectTransformTool::ScalePage, cs.typed);
        // The two axes that lose keep their old factor of 1; their typed values are not applied.
        expectPoint(valuesOf(a.transform, "scale"), cs.expected);
        ASSERT_EQ(callback.stack.count(), steps + 1);
        EXPECT_EQ(callback.stack.command(steps)->text(), QStringLiteral("Scale Edit"));
    }
}

TEST_F(ObjectTransformToolTest, TypedMoveAndPivotMakeOneStepEach)
{
    makeTool({a.graph, b.graph});
    // The move page shows the centre (2, 0, 0); typing (3, 1, 0) moves both by (1, 1, 0).
    type(ObjectTransformTool::PositionPage, Point(3, 1, 0));
    // The page's value is a shared centre, so only its change, (3, 1, 0) - (2, 0, 0) = (1, 1, 0),
    // is applied to each object. Writing the typed value itself would put both objects on the same
    // spot.
    expectPoint(valuesOf(a.transform, "position"), Point(1, 1, 0));
    expectPoint(valuesOf(b.transform, "position"), Point(5, 1, 0));
    expectPoint(tool->center(), Point(3, 1, 0));
    // The pivot page follows the centre.
    expectPoint(Point(tool->pageParameter(ObjectTransformTool::PivotPage)->values(nullptr)),
        Point(3, 1, 0));
    ASSERT_EQ(callback.stack.count(), 1);
    EXPECT_EQ(callback.stack.command(0)->text(), QStringLiteral("Move Edit"));
    callback.stack.undo();
    expectPoint(valuesOf(a.transform, "position"), Point(0, 0, 0));
    expectPoint(valuesOf(b.transform, "position"), Point(4, 0, 0));
    // Drops the undone command, so that the counts below start at zero.
    callback.stack.clear();

    // A typed pivot of two objects moves only the centre and makes no step.
    makeTool({a.graph, b.graph});
    type(ObjectTransformTool::PivotPage, Point(2, 0, 5));
    expectPoint(tool->center(), Point(2, 0, 5));
    expectPoint(valuesOf(a.transform, "pivot"), Point(0, 0, 0));
    EXPECT_EQ(callback.stack.count(), 0);

    // Of one object: its pivot offset, one step.
    makeTool({a.graph});
    // For a single object, with world display off, the page holds the node's own offset, so the
    // typed value is stored as it is and not taken as a centre.
    type(ObjectTransformTool::PivotPage, Point(0, 0, 2));
    expectPoint(valuesOf(a.transform, "pivot"), Point(0, 0, 2));
    ASSERT_EQ(callback.stack.count(), 1);
    EXPECT_EQ(callback.stack.command(0)->text(), QStringLiteral("Pivot Edit"));
    callback.stack.undo();
    expectPoint(valuesOf(a.transform, "pivot"), Point(0, 0, 0));
}

TEST_F(ObjectTransformToolTest, WorldDeltasMoveObjectsUnderTurnedParentsAlongTheWorldDirection)
{
    // A group turned a quarter about z (x -> y, y -> -x) holding object O. A world delta of
    // (1, 0, 0) is (0, -1, 0) in the group's space; O's position must become (0, -1, 0), so that
    // its world position is (1, 0, 0). Without a turn both spaces agree.
    struct Case
    {
        const char *name;
        float turn;
        Point expected;
    };
    const Case cases[] = {
        {"turned parent", 90.0f, Point(0, -1, 0)},
        {"plain parent", 0.0f, Point(1, 0, 0)},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        LTOVNodes::OVNodeGraph *group = scene.root.addSubGraph(-1);
        group->setName(QStringLiteral("group"));
        auto *parent = new NodeTransform(0);
        group->addNode(parent, -1);
        SceneObject object = scene.add(QStringLiteral("O"), Point(0, 0, 0), group);
        // Feeds the object's output into the parent's input, so the parent's turn applies to the
        // object's world position.
        ASSERT_EQ(
            object.transform->connect(QStringLiteral("out"), parent, QStringLiteral("in")), 0);
        setValues(parent, "rotation", Point(0, 0, cs.turn));
        // Done after the nodes are connected and turned, so that the paths include the parent.
        scene.root.updateTransPaths();

        // Set before the tool is made, since a tool decides at its creation whether to show world
        // or local values.
        dispatcher.world = true;
        makeTool({object.graph});
        // Without path references the tool works with an identity reference, and the parent's turn
        // would never come into play.
        ASSERT_FALSE(object.transform->transPathRefs().isEmpty());
        // Typed: the move page shows the world position (0, 0, 0).
        type(ObjectTransformTool::PositionPage, Point(1, 0, 0));
        expectPoint(valuesOf(object.transform, "position"), cs.expected);
        callback.stack.undo();
        expectPoint(valuesOf(object.transform, "position"), Point(0, 0, 0));

        // Dragged without a handle: the rays x = 0 and x = 1 along y cross the plane through
        // the box centre (the origin) at (0, 0, 0) and (1, 0, 0).
        scene.root.updateTransPaths();
        // A new tool for the updated paths, so the drag starts from the undone position just as
        // the typed edit did.
        makeTool({object.graph});
        // With no handle active, the displacement comes from where the two rays meet the plane,
        // not from a handle's result.
        view.context.activeElement = nullptr;
        ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
        EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
        EXPECT_TRUE(tool->commonEvent(LTOVNodes::DragEnd, pick(1), &view.context));
        expectPoint(valuesOf(object.transform, "position"), cs.expected);
        dispatcher.world = false;
        // The tool is bound to a node inside the group, so it has to end before the group is
        // removed.
        tool.reset();
        // Leaves the scene as it was, so that the next row does not find two objects of the same
        // name.
        ASSERT_EQ(scene.root.removeNode(group), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Objects without paths, removed nodes, no panel

TEST_F(ObjectTransformToolTest, ObjectWithoutPathsWorksInWorldSpace)
{
    LTOVNodes::OVNodeGraph *bare = scene.root.addSubGraph(-1);
    bare->setName(QStringLiteral("bare"));
    auto *transform = new NodeTransform(0);
    bare->addNode(transform, -1);
    // No path update: the node has no path references.
    dispatcher.root = nullptr;
    // Checks the precondition: with references present, the test would run the ordinary case.
    ASSERT_TRUE(transform->transPathRefs().isEmpty());
    makeTool({bare});
    // With no path to take a parent transform from, the reference falls back to identity, so world
    // and local values are the same and (0, 2, 0) is stored unchanged.
    EXPECT_TRUE(tool->reference().identity());
    EXPECT_EQ(callback.stack.count(), 0);
    type(ObjectTransformTool::PositionPage, Point(0, 2, 0));
    expectPoint(valuesOf(transform, "position"), Point(0, 2, 0));
}

TEST_F(ObjectTransformToolTest, RemovingEveryBoundNodeEndsTheTool)
{
    makeTool({a.graph, b.graph});
    // Is pointed at the tool and subscribed to both nodes, so that their removal reaches the tool.
    Forwarder forwarder;
    forwarder.tool = tool.get();
    forwarder.subscribe(a.transform);
    forwarder.subscribe(b.transform);

    // The first node goes: the second becomes the first.
    ASSERT_EQ(a.graph->removeNode(a.transform), 0);
    EXPECT_EQ(tool->boundNodes(), QList<NodeTransform *>({b.transform}));
    // The status stays 1 as long as one node is bound and drops to 0 with the last. The list of
    // graphs is optional here too.
    EXPECT_EQ(tool->activeStatus(nullptr, false), 1);
    // B's own changes now reach the tool: the panel shows B.
    setValues(b.transform, "position", Point(4, 1, 0));
    expectPoint(Point(tool->pageParameter(ObjectTransformTool::PositionPage)->values(nullptr)),
        Point(4, 1, 0));

    ASSERT_EQ(b.graph->removeNode(b.transform), 0);
    // The panel outlives the bound nodes, so from here on the tool must cope with input although
    // it has nothing to write to.
    EXPECT_TRUE(tool->boundNodes().isEmpty());
    EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    // Events and typed values are ignored; nothing is written and no step is made.
    FakeElement *handle = view.grab(IOglElement::Move, IOglElement::SpaceX);
    handle->result = Vector(1, 0, 0);
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::DragEnd, pick(1), &view.context));
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::Click, pick(1), &view.context));
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::WorldSpaceSwitched, pick(1), &view.context));
    // The parameters still exist and take the values, but no node may be changed and no step made.
    type(ObjectTransformTool::PositionPage, Point(5, 5, 5));
    type(ObjectTransformTool::RotationPage, Point(0, 0, 45));
    EXPECT_EQ(callback.stack.count(), 0);
    tool.reset();
}

TEST_F(ObjectTransformToolTest, NodeMovedAwayNoLongerReachesTheTool)
{
    makeTool({a.graph, b.graph});
    // A moved to another graph stays alive; the tool forgets it and stops listening to it.
    tool->nodeGraphNotification(a.transform, LTNodes::NodeSubscriber::ParentGraphChanged);
    // B is left as the only bound node, although A has not been deleted and could still send
    // changes.
    EXPECT_EQ(tool->boundNodes(), QList<NodeTransform *>({b.transform}));
    const int steps = callback.stack.count();
    setValues(a.transform, "position", Point(0, 3, 0));
    EXPECT_EQ(callback.stack.count(), steps);
    // After the tool is gone, A's changes must not reach it.
    tool.reset();
    setValues(a.transform, "position", Point(0, 4, 0));
    expectPoint(valuesOf(a.transform, "position"), Point(0, 4, 0));
}

TEST_F(ObjectTransformToolTest, ToolWithoutPanelMovesItsObjectByADrag)
{
    makeTool({a.graph, b.graph}, false);
    // Every page must answer null, which callers have to check before they read values.
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(tool->pageParameter(ObjectTransformTool::Page(page)), nullptr);
    FakeElement *handle = view.grab(IOglElement::Move, IOglElement::SpaceX);
    handle->result = Vector(3, 0, 0);
    ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::DragEnd, pick(1), &view.context));
    expectPoint(valuesOf(a.transform, "position"), Point(3, 0, 0));
    // Both objects move by the same displacement: 0 + 3 and 4 + 3.
    expectPoint(valuesOf(b.transform, "position"), Point(7, 0, 0));
    ASSERT_EQ(callback.stack.count(), 1);
    EXPECT_EQ(callback.stack.command(0)->text(), QStringLiteral("Move A and B"));

    // Page and space switches and a pivot drag of both work without pages.
    LTOVNodes::EventContext context(true);
    context.toolMode = LTOVNodes::RotateMode;
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::SrmActivate, context, nullptr));
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::WorldSpaceSwitched, pick(1), nullptr));
    dispatcher.mode = LTOVNodes::PivotMode;
    // Both the positions and the mode have changed since the last centre was computed, so the tool
    // is told to work it out again before it is read.
    tool->commonEvent(LTOVNodes::TransformCenterChanged, pick(0), nullptr);
    const Point centre = tool->center();
    // The release did not let go of the handle as Escape does, so its result of (3, 0, 0) drives
    // this drag as well; the rays alone would give a distance of 1.
    ASSERT_TRUE(tool->commonEvent(LTOVNodes::DragStart, pick(0), &view.context));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Drag, pick(1), &view.context));
    expectPoint(tool->center(), centre + Point(3, 0, 0));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::EscapeKey, pick(1), &view.context));
    expectPoint(tool->center(), centre);
}

// ---------------------------------------------------------------------------------------------
// The tool table

TEST_F(ObjectTransformToolTest, SelectingAnObjectStartsTheObjectModeByItsPriority)
{
    // Has to come first: the table lookup below depends on the registered rows.
    registerTracerTypes();
    const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(
        QUuid(QStringLiteral("dc819caa-fa29-45ae-882f-011057dce526")));
    ASSERT_NE(row, nullptr);
    // The lookup by id and the lookup by table index must lead to the same row, which is compared
    // by address and not by content.
    EXPECT_EQ(row, LTOVNodes::BuiltinTools::table(LTOVNodes::BuiltinTools::NodeTransform));
    EXPECT_EQ(row->name, QStringLiteral("Object Mode"));
    EXPECT_EQ(row->autoActivate, 1);
    EXPECT_EQ(row->create, &ObjectTransformTool::create);
    EXPECT_EQ(row->status, &ObjectTransformTool::status);

    // A host picking a tool for the selection: among the offered tools whose status is not 0,
    // the one with the highest priority above 0 (the first found on a tie).
    Scene local;
    SceneObject object = local.add(QStringLiteral("object"), Point(0, 0, 0));
    const QList<LTOVNodes::ToolDescriptor const *> &offered = *local.root.availableToolList();
    const LTOVNodes::ToolDescriptor *chosen = nullptr;
    VAZevir::IParameterContainer *settings = nullptr;
    for (const LTOVNodes::ToolDescriptor *candidate : offered) {
        // A tool that cannot judge the selection is never chosen automatically.
        if (!candidate->status)
            continue;
        VAZevir::IParameterContainer *out = nullptr;
        // Nothing is freed on this way out: it relies on the rule, checked for this tool in the
        // first test, that a refused selection leaves the pointer null.
        if (candidate->status({object.graph}, &out) == 0)
            continue;
        // The strict comparison keeps the earlier tool on a tie, and a priority of 0 or less is
        // never chosen.
        if (candidate->autoActivate > 0
            && (!chosen || candidate->autoActivate > chosen->autoActivate)) {
            // The settings of the tool that is replaced go, and those of a tool that loses are
            // freed in the other branch, so at most the chosen tool's container is left after the
            // loop.
            delete settings;
            chosen = candidate;
            settings = out;
        } else {
            delete out;
        }
    }
    ASSERT_EQ(chosen, row);
    ASSERT_NE(settings, nullptr);
    std::unique_ptr<LTOVNodes::ITool> started(
        chosen->create({object.graph}, &dispatcher, &callback, settings));
    // create returns the general tool interface; the cast confirms the concrete type and gives
    // access to boundNodes.
    auto *objectTool = dynamic_cast<ObjectTransformTool *>(started.get());
    ASSERT_NE(objectTool, nullptr);
    EXPECT_EQ(objectTool->boundNodes(), QList<NodeTransform *>({object.transform}));
    EXPECT_EQ(started->activeStatus(nullptr, false), 1);
    // The tool goes first, because it was handed the settings, which still belong to the caller.
    started.reset();
    delete settings;
}
