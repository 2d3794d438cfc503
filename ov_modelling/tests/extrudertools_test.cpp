// The extrusion object's tools as the host drives them: the rows of the type's tool tables, the
// Extrusion Tool and its creation step, Edit Line with the polyline editor inside, and Create
// Mesh. The root offers the extrusion type (addNodeType), as no root does by itself.

#include "linenodetestsupport.h"

#include "lton_extruder.h"

#include "meshtooltestsupport.h"
#include "scripttoolhost.h"
#include "warningcollectingtest.h"

#include "lton_nodetypes.h"
#include "lton_tooltables.h"

#include "ltu_params_container.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace LineNodeTest;
using Facetry::Vec3;
using LTOVNodes::ExtruderDrawer;
using LTOVNodes::NodeExtruder;
using LTOVNodes::OVNodeGraph;

namespace {

// These strings key rows of the tool tables. row() parses them into a QUuid for the lookup, so
// they have to match the registered rows digit for digit.
const char EditLineRow[] = "3f01c235-1e8b-43fb-ac74-ebefb0c085b5";
const char CreateMeshRow[] = "bee4be3a-f6bf-4459-8de8-0f789aecec29";

// Fetches a row from the registered tables, so the tests call status and create through the
// function pointers that the table holds. The uuid must belong to a registered row, because the
// result is a reference into the table.
const LTOVNodes::ToolDescriptor &row(const char *uuid)
{
    const LTOVNodes::ToolDescriptor *found
        = LTOVNodes::BuiltinTools::find(QUuid(QLatin1String(uuid)));
    EXPECT_TRUE(found) << uuid;
    return *found;
}

// The first row of the node type's own table, reached without a uuid lookup. Its subTools lead on
// to the rows of the tools that work on an object.
const LTOVNodes::ToolDescriptor &mainRow()
{
    return *NodeExtruder::m_tools_desc;
}

// A closed outline of five points: the first corner is repeated at the end, so square(2) runs (0,
// 0), (2, 0), (2, 2), (0, 2), (0, 0) and has four distinct corners. That is why its extrusion is
// expected to have 2 * 4 = 8 vertices.
Polyline square(float side, float z = 0.0f)
{
    return line({{0, 0, z}, {side, 0, z}, {side, side, z}, {0, side, z}, {0, 0, z}});
}

// A root that offers the extrusion type and one object graph "Object" holding an extruder.
struct ExtruderScene
{
    // The order matters: the types are registered before a graph asks for them, and the root gets
    // the extrusion type before the object graph adds a node of it. The sub-graph is not given the
    // type itself; offering it at the root is enough.
    ExtruderScene()
        : root(nullptr, nullptr)
    {
        LofterTest::registerTypes();
        root.addNodeType(&NodeExtruder::m_descriptor);
        object = root.addSubGraph(-1);
        object->setName(QStringLiteral("Object"));
        // addNode returns a base type, and the cast gives null when no extruder was made. The
        // tests rely on this pointer being set.
        extruder = dynamic_cast<NodeExtruder *>(
            object->addNode(NodeExtruder::m_descriptor.uuid.toString(), -1));
    }

    // The selection and the line editor's state are kept by the drawer and looked up by extruder.
    // Tests write here what a user would have selected and read back what the tools changed.
    ExtruderDrawer::ExtruderShared &shared() const { return *ExtruderDrawer::shared(extruder); }

    // The root holds the tree. The two pointers after it only point into that tree and are not
    // deleted here.
    OVNodeGraph root;
    OVNodeGraph *object = nullptr;
    NodeExtruder *extruder = nullptr;
};

// The ray starts at height 10 and points straight down, so it meets the plane z = 0 right below
// its origin: downAt(1, 1) gives the drawing point (1, 1, 0).
LTOVNodes::EventContext downAt(float x, float y)
{
    LTOVNodes::EventContext context;
    context.ray = VAZevir::Ray(VAZevir::Point(x, y, 10.0f), VAZevir::Vector(0, 0, -1));
    return context;
}

// GoogleTest builds a new fixture for each test, so no selection or undo step carries over. The
// host is declared after the scene and is therefore destroyed first, while the graphs its undo
// steps worked on still exist.
class ExtruderToolsTest : public WarningCollectingTest
{
protected:
    static void SetUpTestSuite() { LofterTest::registerTypes(); }

    ExtruderScene scene;
    LofterTest::StackHost host;
};

} // namespace

TEST_F(ExtruderToolsTest, RowsAreRegisteredAndTheTypeIsNotOfferedByRoots)
{
    for (const char *uuid : {"73d6b59d-9482-4741-860f-80fc4d9c3676", EditLineRow, CreateMeshRow})
        EXPECT_TRUE(LTOVNodes::BuiltinTools::isRegistered(QUuid(QLatin1String(uuid)))) << uuid;
    EXPECT_EQ(mainRow().name, QStringLiteral("Extrusion Tool"));
    EXPECT_EQ(mainRow().help, QStringLiteral("Create a Extrusion Tool Instance"));
    EXPECT_EQ(mainRow().subTools, LTOVNodes::ExtrudeObjectTool::m_tools_desc);
    EXPECT_FALSE(LTOVNodes::BuiltinNodeTypes::list().contains(&NodeExtruder::m_descriptor));

    // A root without addNodeType is the counterpart to the scene's root: the same addNode call
    // yields null here.
    OVNodeGraph plain(nullptr, nullptr);
    EXPECT_EQ(plain.addNode(NodeExtruder::m_descriptor.uuid.toString(), -1), nullptr);
}

// The status is 1 for the root, where create makes a new object, and 2 for an object that already
// holds an extruder, which create then binds. More than one graph, or none, gives 0.
TEST_F(ExtruderToolsTest, ExtrusionToolStatusFollowsTheSelectedGraph)
{
    OVNodeGraph *without = scene.root.addSubGraph(-1);
    OVNodeGraph *camera = scene.root.addSubGraph(-1);
    ASSERT_TRUE(camera->addNode(LTOVNodes::NodeTypes::camera().toString(), -1));
    // Its parent holds an extruder but the nested graph does not, so the search must not climb to
    // the parent.
    OVNodeGraph *nested = scene.object->addSubGraph(-1);
    struct Case
    {
        const char *label;
        QList<const OVNodeGraph *> graphs;
        int expected;
    };
    const Case cases[] = {
        {"two graphs", {scene.object, without}, 0},
        {"the camera's graph", {camera}, 1},
        {"an object with an extruder", {scene.object}, 2},
        {"an object without one", {without}, 0},
        {"a graph inside an object", {nested}, 0},
        {"the root", {&scene.root}, 1},
        {"nothing", {}, 0},
    };
    for (const Case &c : cases) {
        VAZevir::IParameterContainer *out = nullptr;
        EXPECT_EQ(mainRow().status(c.graphs, &out), c.expected) << c.label;
        // status hands the container over through the out pointer and the caller has to free it.
        // It is made for a status of 0 as well, so the check runs for each case.
        std::unique_ptr<VAZevir::IParameterContainer> container(out);
        ASSERT_TRUE(container) << c.label;
        EXPECT_EQ(container->name(), QStringLiteral("extruder"));
        EXPECT_EQ(container->helpItem().title(), QStringLiteral("Extrusion Tool"));
    }
}

TEST_F(ExtruderToolsTest, EveryFactoryRefusesAnEmptyGraphList)
{
    const struct
    {
        LTOVNodes::ToolCreateFunction create;
        const char *name;
    } factories[] = {{&LTOVNodes::ExtrudeObjectTool::create, "ExtrudeObjectTool"},
        {&LTOVNodes::EditExtruderLineTool::create, "EditExtruderLineTool"},
        {&LTOVNodes::CreateExtruderObjectTool::create, "CreateExtruderObjectTool"}};
    for (const auto &factory : factories) {
        // Cleared for each factory, because the comparison below expects a list with exactly one
        // message.
        warnings().clear();
        EXPECT_EQ(factory.create({}, nullptr, &host, nullptr), nullptr) << factory.name;
        EXPECT_EQ(warnings(),
            QStringList {QStringLiteral("%1 tool creation failed: nodegraph is not specified")
                             .arg(QLatin1String(factory.name))});
    }
}

// Undo has to take the whole object graph out of the root and redo has to return the same graph,
// not a newly built one. To tell the two apart, the test changes the extruder after the creation
// step.
TEST_F(ExtruderToolsTest, ExtrudeObjectUndoRemovesTheObjectAndRedoBringsItBackUnchanged)
{
    std::unique_ptr<LTOVNodes::ITool> tool(
        mainRow().create({&scene.root}, nullptr, &host, nullptr));
    ASSERT_TRUE(tool);
    // create itself pushed the step; the test runs no command of its own.
    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(host.stack.undoText(), QStringLiteral("Extrude Object"));
    auto *main = static_cast<LTOVNodes::ExtrudeObjectTool *>(tool.get());
    NodeExtruder *made = main->extruder();
    ASSERT_TRUE(made);
    auto *object = dynamic_cast<OVNodeGraph *>(made->LTNodes::Node::parentGraph());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->name(), QStringLiteral("Extruder"));
    // The extruder, the dispatcher, the transform and the "Material" sub-graph.
    EXPECT_EQ(object->numNodes(), 4);
    QList<OVNodeGraph *> graphs;
    EXPECT_EQ(tool->activeStatus(&graphs, false), 1);
    EXPECT_EQ(graphs, QList<OVNodeGraph *> {object});

    // These changes bypass the undo stack. A redo that built a fresh object would lose them, so
    // they prove below that the old one came back.
    made->polylines = {square(2)};
    ASSERT_TRUE(made->buildMesh(0, 1.0f, 0.0f, true, true));
    // The ids are noted now because the object can no longer be looked up in the root after the
    // undo.
    const int objectUid = object->graphUid();
    const int extruderUid = made->graphUid();
    const int roots = scene.root.numNodes();

    host.stack.undo();
    EXPECT_EQ(scene.root.numNodes(), roots - 1);
    EXPECT_EQ(scene.root.findNode(objectUid, true), nullptr);
    // The host is told which graph went, and the tool drops its extruder, so neither keeps working
    // on an object outside the scene.
    EXPECT_EQ(host.removedGraphs, QList<LTNodes::NodeGraph *> {object});
    EXPECT_EQ(main->extruder(), nullptr);
    EXPECT_EQ(tool->activeStatus(nullptr, false), 0);

    host.stack.redo();
    // The address is compared, not only the id: the graph is kept through the undo and put back.
    EXPECT_EQ(scene.root.findNode(objectUid, false), object);
    NodeExtruder *back = NodeExtruder::find(&scene.root, extruderUid);
    ASSERT_EQ(back, made);
    EXPECT_TRUE(sameBits(back->polylines, {square(2)}));
    EXPECT_EQ(back->mesh()->vertexCount(), 8);
}

TEST_F(ExtruderToolsTest, AnUnregisteredTypeLeavesNoObjectAndTheToolBindsNothing)
{
    // A root as every root is: the extrusion type is not among its types.
    OVNodeGraph root(nullptr, nullptr);
    std::unique_ptr<LTOVNodes::ITool> tool(mainRow().create({&root}, nullptr, &host, nullptr));
    ASSERT_TRUE(tool);
    EXPECT_EQ(root.numNodes(), 0);
    // The step below shows why the stack stays empty: a redo that makes no object marks itself
    // obsolete, and QUndoStack drops an obsolete command when it is pushed.
    EXPECT_EQ(host.stack.count(), 0);
    EXPECT_EQ(static_cast<LTOVNodes::ExtrudeObjectTool *>(tool.get())->extruder(), nullptr);
    QList<OVNodeGraph *> graphs;
    EXPECT_EQ(tool->activeStatus(&graphs, false), 0);
    EXPECT_TRUE(graphs.isEmpty());

    // The step is driven by hand, without a stack, to see the flag itself. An undo after the
    // failed redo must leave the root as it was.
    LTOVNodes::ExtrudeObjectUndo step(
        QStringLiteral("Extrude Object"), &root, nullptr, nullptr, nullptr);
    step.redo();
    EXPECT_TRUE(step.isObsolete());
    EXPECT_EQ(step.extruder(), nullptr);
    step.undo();
    EXPECT_EQ(root.numNodes(), 0);
}

// With another kind of host the creation step still has to have run by the time create returns, or
// the tool would have no extruder to bind. The root is passed, not the object, so a new extruder
// appears beside the scene's own.
TEST_F(ExtruderToolsTest, ScriptHostBindsTheCreatedExtruder)
{
    OVNodesTest::ScriptToolHost script;
    std::unique_ptr<LTOVNodes::ITool> tool(
        mainRow().create({&scene.root}, nullptr, &script, nullptr));
    EXPECT_EQ(script.commandTexts, QStringList {QStringLiteral("Extrude Object")});
    NodeExtruder *made = static_cast<LTOVNodes::ExtrudeObjectTool *>(tool.get())->extruder();
    ASSERT_TRUE(made);
    EXPECT_NE(made, scene.extruder);
}

// Create Mesh needs one definite line: either exactly one is selected, or none is selected and
// there is only one. Two lines without a selection are ambiguous and give 0, while a single line
// needs no selection and gives 2.
TEST_F(ExtruderToolsTest, CreateMeshStatusNeedsOneSelectedOrOnlyPolyline)
{
    struct Case
    {
        const char *label;
        int polylines;
        std::vector<int> selected;
        int expected;
    };
    const Case cases[] = {
        {"two, none selected", 2, {}, 0},
        {"two, one selected", 2, {1}, 2},
        {"two, both selected", 2, {0, 1}, 0},
        {"one, none selected", 1, {}, 2},
        {"one, selected", 1, {0}, 2},
        {"none", 0, {}, 0},
    };
    for (const Case &c : cases) {
        // The lines are replaced before the selection is set, since the selection holds indices
        // into this list.
        scene.extruder->polylines.assign(std::size_t(c.polylines), square(1));
        scene.shared().selectedPolylines = c.selected;
        VAZevir::IParameterContainer *out = nullptr;
        EXPECT_EQ(row(CreateMeshRow).status({scene.object}, &out), c.expected) << c.label;
        std::unique_ptr<VAZevir::IParameterContainer> container(out);
        ASSERT_TRUE(container);
        EXPECT_EQ(container->name(), QStringLiteral("createobject"));
        ASSERT_EQ(container->paramLists().size(), 1);
        EXPECT_EQ(container->paramLists().first().name, QStringLiteral("Extruder Object"));
        EXPECT_FLOAT_EQ(container->getFloatParam(QStringLiteral("extrusion")), 1.0f);
        EXPECT_FLOAT_EQ(container->getFloatParam(QStringLiteral("bevel")), 0.0f);
        EXPECT_EQ(container->getIntParam(QStringLiteral("top")), 0);
        EXPECT_EQ(container->getIntParam(QStringLiteral("bottom")), 0);
        EXPECT_EQ(container->helpItem().title(), QStringLiteral("Create Mesh"));
    }
    // The root contains an object with an extruder but none directly, which is not enough for this
    // tool.
    EXPECT_EQ(row(CreateMeshRow).status({&scene.root}, nullptr), 0);
    EXPECT_EQ(row(CreateMeshRow).status({}, nullptr), 0);
}

TEST_F(ExtruderToolsTest, CreateMeshExtrudesTheSelectedPolylineWithThePanelValues)
{
    // The first a square of side 1 at z = 0, the second of side 3 at z = 5.
    scene.extruder->polylines = {square(1), square(3, 5)};
    scene.shared().selectedPolylines = {1};
    // Set to Draw on purpose, so that the check for Normal below shows that creating the mesh ends
    // a drawing in progress.
    scene.shared().lineState.drawingMode = LTOVNodes::Draw;
    VAZevir::IParameterContainer *out = nullptr;
    row(CreateMeshRow).status({scene.object}, &out);
    std::unique_ptr<VAZevir::IParameterContainer> panel(out);
    const float two = 2.0f;
    panel->setFloatGroupParam(QStringLiteral("extrusion"), &two);
    panel->setIntParam(QStringLiteral("top"), 1);

    std::unique_ptr<LTOVNodes::ITool> tool(
        row(CreateMeshRow).create({scene.object}, nullptr, &host, panel.get()));
    ASSERT_TRUE(tool);
    // The work is done inside create: the tool is not active afterwards and leaves no step on the
    // undo stack.
    EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    EXPECT_EQ(host.stack.count(), 0);
    EXPECT_EQ(scene.shared().lineState.drawingMode, LTOVNodes::Normal);
    // The box tells which line was used. A width of 3 fits only the second square, and the heights
    // run from its z = 5 to 5 + 2 = 7 with the panel's extrusion of 2.
    const Box box = boxOf(*scene.extruder->mesh());
    EXPECT_NEAR(box.max[0] - box.min[0], 3.0f, 1e-5f);
    EXPECT_NEAR(box.min[2], 5.0f, 1e-5f);
    EXPECT_NEAR(box.max[2], 7.0f, 1e-5f);
    // The top cap alone: 4 sides and 2 triangles.
    EXPECT_EQ(facesWithCorners(*scene.extruder->mesh(), 3), 2);

    EXPECT_TRUE(host.statusMessages.isEmpty());

    // A stale selection names no polyline: the mesh stays, and the status line says why.
    const Facetry::Mesh *before = scene.extruder->mesh();
    scene.shared().selectedPolylines = {7};
    // The new tool is created before reset deletes the old one, so for a moment both exist on the
    // same extruder.
    tool.reset(row(CreateMeshRow).create({scene.object}, nullptr, &host, panel.get()));
    EXPECT_EQ(scene.extruder->mesh(), before);
    EXPECT_EQ(host.statusMessages,
        QStringList {QStringLiteral("Nothing was extruded: no line is selected.")});
}

// The points (0, 0, 0), (1, 0, 0) and (2, 0, 0) lie on the x axis, so the edges from the first
// point have a zero cross product and give no direction to extrude along. The line needs no
// selection, being the only one.
TEST_F(ExtruderToolsTest, CreateMeshOfALineOnOneLineSaysWhyNothingWasExtruded)
{
    scene.extruder->polylines = {line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})};
    VAZevir::IParameterContainer *out = nullptr;
    row(CreateMeshRow).status({scene.object}, &out);
    std::unique_ptr<VAZevir::IParameterContainer> panel(out);

    std::unique_ptr<LTOVNodes::ITool> tool(
        row(CreateMeshRow).create({scene.object}, nullptr, &host, panel.get()));

    EXPECT_EQ(scene.extruder->mesh()->faceCount(), 0);
    EXPECT_EQ(host.statusMessages,
        QStringList {QStringLiteral(
            "Nothing was extruded: the line has no three points that span a plane.")});
    warnings().clear();
}

TEST_F(ExtruderToolsTest, EditLineHoverRedrawsWithoutCommandAndClicksBecomeCommands)
{
    VAZevir::IParameterContainer *out = nullptr;
    EXPECT_EQ(row(EditLineRow).status({scene.object}, &out), 2);
    std::unique_ptr<VAZevir::IParameterContainer> params(out);
    ASSERT_TRUE(params);
    EXPECT_EQ(params->helpItem().title(), QStringLiteral("Edit Line (Extrusion Tool)"));
    EXPECT_EQ(row(EditLineRow).status({}, nullptr), 2);

    MeshToolTest::FakeDispatcher dispatcher;
    std::unique_ptr<LTOVNodes::ITool> tool(
        row(EditLineRow).create({scene.object}, &dispatcher, &host, params.get()));
    ASSERT_TRUE(tool);
    EXPECT_EQ(dispatcher.subscribed, tool.get());
    EXPECT_EQ(dispatcher.subscribedFlags, 31);

    // Only the difference is checked, as creating the tool may have asked for redraws already.
    const int redraws = host.redraws;
    // A hover returns false, so the host may still use the event, yet it moves the preview point
    // and asks for one redraw.
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::Hover, downAt(1, 1), nullptr));
    EXPECT_EQ(host.stack.count(), 0);
    EXPECT_EQ(host.redraws, redraws + 1);
    EXPECT_EQ(scene.shared().lineState.currentPoint, Vec3(1, 1, 0));
    // The wheel is the view's zoom: left to the host, nothing recorded.
    LTOVNodes::EventContext wheel(true);
    wheel.detail = 120;
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::Wheel, wheel, nullptr));
    EXPECT_EQ(host.stack.count(), 0);

    // Clicks are consumed and recorded one by one: the first starts a polyline, the second adds a
    // point to it, which makes two steps but a single line of two points.
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Click, downAt(0, 0), nullptr));
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Click, downAt(2, 0), nullptr));
    EXPECT_EQ(host.stack.count(), 2);
    ASSERT_EQ(scene.extruder->polylines.size(), 1u);
    EXPECT_EQ(scene.extruder->polylines.front().size(), 2u);
    EXPECT_EQ(scene.shared().lineState.drawingMode, LTOVNodes::Draw);

    // In select mode clicks are left to the host.
    static_cast<LTOVNodes::EditExtruderLineTool *>(tool.get())
        ->lineEditor()
        .setEditMode(LTOVNodes::Select);
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::Click, downAt(3, 3), nullptr));
    EXPECT_EQ(host.stack.count(), 2);
    EXPECT_TRUE(tool->contextMenuParams());

    // Destroying the tool must end its subscription, or the dispatcher would keep a pointer to a
    // deleted tool.
    tool.reset();
    EXPECT_EQ(dispatcher.subscribed, nullptr);
}

// The supported handles depend on what is selected. A point alone gives 4, a selected polyline
// gives 7 whether or not a point is selected too, and an empty selection gives 0.
TEST_F(ExtruderToolsTest, HandlesFollowTheSelection)
{
    std::unique_ptr<LTOVNodes::ITool> tool(
        row(EditLineRow).create({scene.object}, nullptr, &host, nullptr));
    struct Case
    {
        std::vector<int> polylines;
        int points;
        int expected;
    };
    const Case cases[] = {{{}, 0, 0}, {{}, 1, 4}, {{0}, 0, 7}, {{0}, 1, 7}};
    scene.extruder->polylines = {square(1)};
    for (const Case &c : cases) {
        scene.shared().selectedPolylines = c.polylines;
        // Default points are enough here, as the cases differ only in how many are selected.
        scene.shared().selectedPoints.assign(std::size_t(c.points), LTOVNodes::LinePoint());
        EXPECT_EQ(int(tool->srmToolsSupported()), c.expected) << c.points;
    }
    // Every handle sits on the editor's pivot.
    const LTOVNodes::SrmControlState *state = tool->srmControlState();
    // Equal addresses, not equal values: the three handles share one offset, so they cannot drift
    // apart.
    EXPECT_NE(state->move.offset, nullptr);
    EXPECT_EQ(state->move.offset, state->scale.offset);
    EXPECT_EQ(state->move.offset, state->rotate.offset);
}

// Both tools are started on an object that already has an extruder, so nothing is created and no
// step is pushed. They share the extruder's state, which is why Escape sent to the editor alone
// ends the main tool as well.
TEST_F(ExtruderToolsTest, EscapeEndsBothToolsAndTheMeshIsDrawnAgain)
{
    std::unique_ptr<LTOVNodes::ITool> main(
        mainRow().create({scene.object}, nullptr, &host, nullptr));
    std::unique_ptr<LTOVNodes::ITool> edit(
        row(EditLineRow).create({scene.object}, nullptr, &host, nullptr));
    EXPECT_EQ(host.stack.count(), 0);
    EXPECT_EQ(static_cast<LTOVNodes::ExtrudeObjectTool *>(main.get())->extruder(), scene.extruder);
    edit->commonEvent(LTOVNodes::Click, downAt(0, 0), nullptr);
    ASSERT_EQ(scene.shared().lineState.drawingMode, LTOVNodes::Draw);
    EXPECT_EQ(main->activeStatus(nullptr, false), 1);
    EXPECT_EQ(edit->activeStatus(nullptr, false), 1);

    // Escape changes state without an undo step; the host must be told exactly once through this
    // counter.
    const int checks = host.changesWithoutCommand;
    EXPECT_TRUE(edit->commonEvent(LTOVNodes::EscapeKey, LTOVNodes::EventContext(true), nullptr));
    EXPECT_EQ(host.changesWithoutCommand, checks + 1);
    EXPECT_EQ(edit->activeStatus(nullptr, false), 0);
    EXPECT_EQ(main->activeStatus(nullptr, false), 0);
    edit.reset();
    main.reset();
    EXPECT_EQ(scene.shared().lineState.drawingMode, LTOVNodes::Normal);

    // The next start clears the flag again.
    main.reset(mainRow().create({scene.object}, nullptr, &host, nullptr));
    EXPECT_EQ(main->activeStatus(nullptr, false), 1);
}

// Saves the object graph to XML and loads it into another graph. The values 0.1, 0.2 and 0.3 have
// no exact binary form, so a text with too few digits would show up in the bitwise comparison. The
// line of a single point must survive too.
TEST_F(ExtruderToolsTest, TheObjectGraphReloadsIntoAnExistingSubGraphWithItsLinesAndMesh)
{
    scene.extruder->polylines = {square(2), line({{0.1f, 0.2f, 0.3f}})};
    ASSERT_TRUE(scene.extruder->buildMesh(0, 1.5f, 0.0f, false, true));
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("graph"));
    document.appendChild(element);
    ASSERT_EQ(
        scene.object->store(document, element, LTNodes::StoreConnectionsInside, false, false), 0);

    // The target exists before the load and gets its own nodes, so the reloaded extruder must be
    // another one than the source.
    OVNodeGraph *target = scene.root.addSubGraph(-1);
    ASSERT_EQ(target->load(element, false, LTNodes::LoadConnectionsInside, nullptr, nullptr), 0);
    NodeExtruder *reloaded = LTOVNodes::BaseTool<NodeExtruder>::ownerNode(target);
    ASSERT_TRUE(reloaded);
    EXPECT_NE(reloaded, scene.extruder);
    EXPECT_TRUE(sameBits(reloaded->polylines, scene.extruder->polylines));
    EXPECT_EQ(reloaded->mesh()->vertexCount(), scene.extruder->mesh()->vertexCount());
    EXPECT_EQ(reloaded->mesh()->faceCount(), scene.extruder->mesh()->faceCount());
    EXPECT_TRUE(warnings().isEmpty());
}
