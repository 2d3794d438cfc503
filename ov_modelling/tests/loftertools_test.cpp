/*
 * Exercises the lofter's tools through their registered descriptors: a status call tells whether a
 * tool applies to the current selection, and a create call does the work at once. The tests write
 * lines, faces and selection straight into a scene's lofter and its shared state, run a tool, then
 * check the node, the selection that is left and the text on the undo stack. Undo and redo, and a
 * save and reload, are traced over the same node data. Polylines set directly on the node must be
 * followed by rebuildNet(), as no command does it for them.
 */
#include "loftertestsupport.h"

#include "lton_createobjecttool.h"
#include "lton_loftercommands.h"

#include "scripttoolhost.h"

#include "lton_tooltables.h"

#include "ltu_params_container.h"

#include "FacetryMesh.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace LofterTest;
using LTOVNodes::NodeLofter;
using LTOVNodes::OVNodeGraph;
using Faces = std::vector<std::vector<int>>;

namespace {

// The keys by which the tests reach the tools. They must match the registered uuids exactly, or
// the lookup in row() finds nothing.
const char EditLine[] = "3be6d287-7638-4a4b-bd80-3c9a908d739b";
const char DeleteLine[] = "037d5c68-6a1d-49a5-99d4-14172e70fa99";
const char CopyLine[] = "0780a1f3-c6e1-4b45-bb44-46c2d8d381c4";
const char WeldPoints[] = "6f020995-927b-4ae3-8394-1f526f07051d";
const char SplitLines[] = "46e4d1ab-1906-4d70-8170-a79debb6e332";
const char AddFace[] = "08f13e66-ef24-4f34-8935-11e809b80080";
const char CreateMesh[] = "25e6c965-41c7-4b33-8c1d-97211ec402a0";
const char SwitchSmoothness[] = "dceb85d3-a1c0-4352-9ad1-58cc718a7bfa";

const LTOVNodes::ToolDescriptor &row(const char *uuid)
{
    const LTOVNodes::ToolDescriptor *found
        = LTOVNodes::BuiltinTools::find(QUuid(QLatin1String(uuid)));
    EXPECT_TRUE(found) << uuid;
    return *found;
}

// Runs a one-shot row as the host does: its status gives the container (unless one is given),
// the factory makes the tool, which must be finished at once, and both go.
void run(const char *uuid, const QList<OVNodeGraph *> &graphs, LTOVNodes::IToolCallback &host,
    VAZevir::IParameterContainer *params = nullptr)
{
    // ASSERT_TRUE below leaves only this helper, not the calling test, so a tool that was not made
    // shows up as a failure here while the caller's own checks still run.
    const LTOVNodes::ToolDescriptor &tool = row(uuid);
    // Declared before the tool, so it is destroyed after it: a container fetched here outlives the
    // tool that was given it. A container passed in by the caller stays the caller's and is not
    // deleted.
    std::unique_ptr<VAZevir::IParameterContainer> own;
    if (!params) {
        VAZevir::IParameterContainer *out = nullptr;
        // The list is rebuilt element by element because a QList of mutable graph pointers does
        // not convert to one of const pointers. Tools without parameters leave the container null,
        // and null is then what create gets.
        tool.status(QList<const OVNodeGraph *>(graphs.begin(), graphs.end()), &out);
        own.reset(out);
        params = own.get();
    }
    std::unique_ptr<LTOVNodes::ITool> made(tool.create(graphs, nullptr, &host, params));
    ASSERT_TRUE(made) << uuid;
    EXPECT_EQ(made->activeStatus(nullptr, false), 0) << uuid;
}

LTOVNodes::LinePoint pointAt(const Facetry::Vec3 &position, std::vector<std::pair<int, int>> refs)
{
    LTOVNodes::LinePoint point;
    point.position = position;
    point.vertices = std::move(refs);
    return point;
}

class LofterToolsTest : public ::testing::Test
{
protected:
    // Runs once before the first fixture object is built. The scene's constructor registers the
    // types again, which does no harm as registering is idempotent.
    static void SetUpTestSuite() { registerTypes(); }

    // Five distinct lines (y = 0 to 4), flags 1 0 1 0 1.
    void fiveLines()
    {
        // Line i runs from (0, i, 0) to (1, i, 0), so its height tells which original line it is
        // wherever it ends up in the list.
        for (int i = 0; i < 5; ++i)
            scene.lofter->polylines.push_back(marked(float(i)));
        scene.lofter->creaseFlags = {1, 0, 1, 0, 1};
        scene.lofter->rebuildNet();
    }

    // Identifies the lines by the height of their first point, in list order, so one comparison
    // shows which lines remain and where copies went. Each line needs at least one point.
    std::vector<float> ys() const
    {
        std::vector<float> result;
        for (const Polyline &polyline : scene.lofter->polylines)
            result.push_back(polyline.getPoint(0)[1]);
        return result;
    }

    // The scene comes before the host on purpose: members are destroyed in reverse order, so the
    // undo stack and its commands, which refer to the lofter, go while the node still exists.
    LofterScene scene;
    StackHost host;
};

} // namespace

TEST_F(LofterToolsTest, LineToolStatusFollowsTheSelection)
{
    fiveLines();
    struct Selection
    {
        std::vector<int> polylines;
        int points;
    };
    // The four selections match the four columns of expected below: nothing, one line, two lines,
    // one point. Adding a face is offered from two lines on, whether or not they close; welding is
    // offered for a single point.
    const Selection selections[] = {{{}, 0}, {{3}, 0}, {{1, 3}, 0}, {{}, 1}};
    struct Case
    {
        const char *uuid;
        int expected[4];
    };
    const Case cases[] = {
        {DeleteLine, {0, 2, 2, 0}},
        {CopyLine, {0, 2, 2, 0}},
        {SplitLines, {0, 2, 2, 0}},
        {SwitchSmoothness, {0, 2, 2, 0}},
        {WeldPoints, {0, 0, 0, 2}},
        {AddFace, {0, 0, 2, 0}},
    };
    OVNodeGraph *plain = scene.root.addSubGraph(-1);
    for (const Case &c : cases) {
        for (int s = 0; s < 4; ++s) {
            scene.shared().selectedPolylines = selections[s].polylines;
            // With a count of 0 this also empties the points left from the previous round, so the
            // selections do not mix.
            scene.shared().selectedPoints.assign(
                std::size_t(selections[s].points), pointAt(Facetry::Vec3(0, 0, 0), {{0, 0}}));
            VAZevir::IParameterContainer *out = nullptr;
            EXPECT_EQ(row(c.uuid).status({scene.object}, &out), c.expected[s])
                << c.uuid << " " << s;
            EXPECT_EQ(out, nullptr);
            // Only the first graph counts; no lofter or no graph: 0.
            EXPECT_EQ(row(c.uuid).status({scene.object, plain}, nullptr), c.expected[s]) << c.uuid;
            EXPECT_EQ(row(c.uuid).status({plain, scene.object}, nullptr), 0) << c.uuid;
            EXPECT_EQ(row(c.uuid).status({}, nullptr), 0) << c.uuid;
        }
    }
    // The edit tool is only checked for being registered. It is left out of the list below, which
    // expects every other tool to refuse an empty graph list by returning null.
    EXPECT_TRUE(LTOVNodes::BuiltinTools::isRegistered(QUuid(QLatin1String(EditLine))));
    for (const char *uuid :
        {DeleteLine, CopyLine, WeldPoints, SplitLines, AddFace, CreateMesh, SwitchSmoothness})
        EXPECT_EQ(row(uuid).create({}, nullptr, &host, nullptr), nullptr) << uuid;
}

TEST_F(LofterToolsTest, CreateMeshStatusNeedsAFaceAndHandsOutItsParameters)
{
    OVNodeGraph *plain = scene.root.addSubGraph(-1);
    scene.lofter->polylines = squareSides();
    scene.lofter->rebuildNet();
    struct Case
    {
        const char *label;
        QList<const OVNodeGraph *> graphs;
        bool withFace;
        int expected;
        bool container;
    };
    // The container does not depend on the status: an object without a lofter gets one although
    // its status is 0, while the root gets none even though the lofter has a face.
    const Case cases[] = {
        {"the root", {&scene.root}, true, 0, false},
        {"an object without lofter", {plain}, true, 0, true},
        {"a lofter without faces", {scene.object}, false, 0, true},
        {"a lofter with a face", {scene.object}, true, 2, true},
    };
    for (const Case &c : cases) {
        // The face list changes without a rebuildNet(), so the status has to follow the node's own
        // list and not the network.
        scene.lofter->faces = c.withFace ? Faces {{0, 1, 2, 3}} : Faces {};
        VAZevir::IParameterContainer *out = nullptr;
        EXPECT_EQ(row(CreateMesh).status(c.graphs, &out), c.expected) << c.label;
        // Each status call hands out a new container that the caller owns, so it is taken over
        // before any check can leave the test.
        std::unique_ptr<VAZevir::IParameterContainer> container(out);
        ASSERT_EQ(bool(container), c.container) << c.label;
        if (!container)
            continue;
        EXPECT_EQ(container->name(), QStringLiteral("createobject"));
        ASSERT_EQ(container->paramLists().size(), 1);
        EXPECT_EQ(container->paramLists().first().name, QStringLiteral("Lofting Object"));
        EXPECT_EQ(container->getIntParam(QStringLiteral("iterationNum")), 4);
        EXPECT_EQ(container->getIntParam(QStringLiteral("flipNormals")), 0);
        EXPECT_EQ(container->helpItem().title(), QStringLiteral("Create Mesh"));
        // The parameters keep to their ranges.
        container->setIntParam(QStringLiteral("iterationNum"), 11);
        // Holds whether the container limits 11 to 10 or refuses it and keeps the 4 from before.
        EXPECT_LE(container->getIntParam(QStringLiteral("iterationNum")), 10);
    }
}

TEST_F(LofterToolsTest, DeleteNamesItsCommandAndTakesTheLinesOfSelectedPoints)
{
    struct Case
    {
        const char *label;
        std::vector<int> polylines;
        std::vector<LTOVNodes::LinePoint> points;
        QString text;
        std::vector<float> remaining;
    };
    const Case cases[] = {
        {"one line", {3}, {}, QStringLiteral("Delete Line"), {0, 1, 2, 4}},
        {"two lines", {3, 0}, {}, QStringLiteral("Delete Lines"), {1, 2, 4}},
        // The point where lines 1 and 2 meet takes both; 2 is selected too and goes once.
        {"a point on two lines", {2}, {pointAt(Facetry::Vec3(1, 1, 0), {{1, 1}, {2, 0}})},
            QStringLiteral("Delete Lines"), {0, 3, 4}},
        // A stale selection names a line that is gone.
        {"a stale index", {40, 4}, {}, QStringLiteral("Delete Line"), {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        // A new scene and stack for each case, because the deletions would otherwise add up and
        // the expected heights assume all five lines.
        LofterScene own;
        StackHost stack;
        for (int i = 0; i < 5; ++i)
            own.lofter->polylines.push_back(marked(float(i)));
        own.lofter->rebuildNet();
        own.shared().selectedPolylines = c.polylines;
        own.shared().selectedPoints = c.points;
        run(DeleteLine, own.graphs(), stack);
        EXPECT_EQ(stack.stack.undoText(), c.text) << c.label;
        std::vector<float> remaining;
        for (const Polyline &polyline : own.lofter->polylines)
            remaining.push_back(polyline.getPoint(0)[1]);
        EXPECT_EQ(remaining, c.remaining) << c.label;
        EXPECT_TRUE(own.shared().selectedPolylines.empty()) << c.label;
        EXPECT_TRUE(own.shared().selectedPoints.empty()) << c.label;
    }
}

TEST_F(LofterToolsTest, CopySelectsTheCopies)
{
    fiveLines();
    scene.shared().selectedPolylines = {4, 1};
    run(CopyLine, scene.graphs(), host);
    EXPECT_EQ(host.stack.undoText(), QStringLiteral("Copy Lines"));
    EXPECT_EQ(ys(), (std::vector<float> {0, 1, 2, 3, 4, 4, 1}));
    EXPECT_EQ(scene.lofter->creaseFlags, (std::vector<int> {1, 0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(scene.shared().selectedPolylines, (std::vector<int> {5, 6}));

    // Seven lines exist by now, so the next copy gets index 7.
    scene.shared().selectedPolylines = {0};
    run(CopyLine, scene.graphs(), host);
    EXPECT_EQ(host.stack.undoText(), QStringLiteral("Copy Line"));
    EXPECT_EQ(scene.shared().selectedPolylines, (std::vector<int> {7}));
}

TEST_F(LofterToolsTest, SplitCutsEachSelectedLineAtItsMiddleAsOneUndoableStep)
{
    // The middle of the first line is (1, 0, 0), and both halves contain it. The first half stays
    // at index 0 and the second goes to the end with the same flag, so the one-point line keeps
    // index 1 and the flags become 1, 0, 1.
    scene.lofter->polylines
        = {line({Facetry::Vec3(0, 0, 0), Facetry::Vec3(2, 0, 0)}), marked(5.0f, 1)};
    scene.lofter->creaseFlags = {1, 0};
    scene.lofter->rebuildNet();
    // The one-point line and the stale index are left alone.
    scene.shared().selectedPolylines = {0, 1, 9};
    run(SplitLines, scene.graphs(), host);
    EXPECT_EQ(host.stack.undoText(), QStringLiteral("Split Lines"));
    ASSERT_EQ(scene.lofter->polylines.size(), 3u);
    EXPECT_TRUE(samePolyline(
        scene.lofter->polylines[0], line({Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 0, 0)})));
    EXPECT_TRUE(samePolyline(scene.lofter->polylines[1], marked(5.0f, 1)));
    EXPECT_TRUE(samePolyline(
        scene.lofter->polylines[2], line({Facetry::Vec3(1, 0, 0), Facetry::Vec3(2, 0, 0)})));
    EXPECT_EQ(scene.lofter->creaseFlags, (std::vector<int> {1, 0, 1}));
    EXPECT_TRUE(scene.shared().selectedPolylines.empty());

    host.stack.undo();
    ASSERT_EQ(scene.lofter->polylines.size(), 2u);
    EXPECT_TRUE(samePolyline(
        scene.lofter->polylines[0], line({Facetry::Vec3(0, 0, 0), Facetry::Vec3(2, 0, 0)})));
    EXPECT_EQ(scene.lofter->creaseFlags, (std::vector<int> {1, 0}));
}

TEST_F(LofterToolsTest, SplitBetweenCopyAndItsUndoKeepsTheRecordedStates)
{
    fiveLines();
    const std::vector<Polyline> start = scene.lofter->polylines;
    scene.shared().selectedPolylines = {0, 2};
    run(CopyLine, scene.graphs(), host);
    const std::vector<Polyline> copied = scene.lofter->polylines;
    scene.shared().selectedPolylines = {1, 3};
    run(SplitLines, scene.graphs(), host);
    const std::vector<Polyline> split = scene.lofter->polylines;
    // Five lines, two copies and two second halves make nine.
    ASSERT_EQ(split.size(), 9u);

    host.stack.undo();
    EXPECT_TRUE(samePolylines(scene.lofter->polylines, copied));
    host.stack.redo();
    EXPECT_TRUE(samePolylines(scene.lofter->polylines, split));
    host.stack.undo();
    host.stack.undo();
    EXPECT_TRUE(samePolylines(scene.lofter->polylines, start));
    EXPECT_EQ(scene.lofter->creaseFlags, (std::vector<int> {1, 0, 1, 0, 1}));
}

TEST_F(LofterToolsTest, WeldMovesTheSelectedPointsToTheirMean)
{
    scene.lofter->polylines = {line({Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 0, 0)}),
        line({Facetry::Vec3(2, 1, 0), Facetry::Vec3(3, 1, 0)}),
        line({Facetry::Vec3(1, 0, 0), Facetry::Vec3(1, 5, 0)})};
    scene.lofter->rebuildNet();
    const std::vector<Polyline> before = scene.lofter->polylines;

    // One point alone only clears the selection.
    scene.shared().selectedPoints = {pointAt(Facetry::Vec3(1, 0, 0), {{0, 1}, {2, 0}})};
    // Two vertex references still make one selected point, so there is nothing to average and no
    // command reaches the stack.
    run(WeldPoints, scene.graphs(), host);
    EXPECT_EQ(host.stack.count(), 0);
    EXPECT_TRUE(scene.shared().selectedPoints.empty());

    // (1, 0, 0), shared by lines 0 and 2, and (2, 1, 0) of line 1 meet at (1.5, 0.5, 0); a stale
    // reference is passed over.
    scene.shared().selectedPoints = {pointAt(Facetry::Vec3(1, 0, 0), {{0, 1}, {2, 0}}),
        pointAt(Facetry::Vec3(2, 1, 0), {{1, 0}, {7, 0}, {1, 9}})};
    run(WeldPoints, scene.graphs(), host);
    EXPECT_EQ(host.stack.undoText(), QStringLiteral("Weld Points"));
    // Each selected point counts once, however many lines meet there: (1 + 2) / 2 = 1.5 and (0 +
    // 1) / 2 = 0.5. Weighting by the three valid references would give (4/3, 1/3, 0) instead.
    const Facetry::Vec3 mean(1.5f, 0.5f, 0.0f);
    EXPECT_TRUE(scene.lofter->polylines[0].getPoint(1) == mean);
    EXPECT_TRUE(scene.lofter->polylines[1].getPoint(0) == mean);
    EXPECT_TRUE(scene.lofter->polylines[2].getPoint(0) == mean);
    EXPECT_TRUE(scene.lofter->polylines[1].getPoint(1) == Facetry::Vec3(3, 1, 0));
    // One node of the network now.
    EXPECT_EQ(scene.lofter->networkBuilder->getPolylineNetwork().getControlPoints().size(), 4u);
    EXPECT_TRUE(scene.shared().selectedPoints.empty());

    host.stack.undo();
    EXPECT_TRUE(samePolylines(scene.lofter->polylines, before));
}

TEST_F(LofterToolsTest, SwitchSmoothnessTogglesTheSelectedLines)
{
    fiveLines();
    scene.shared().selectedPolylines = {0, 1};
    OVNodesTest::ScriptToolHost script;
    run(SwitchSmoothness, scene.graphs(), script);
    EXPECT_EQ(script.commandTexts, QStringList {QStringLiteral("Swith Smoothness")});
    EXPECT_EQ(scene.lofter->creaseFlags, (std::vector<int> {0, 1, 1, 0, 1}));
    EXPECT_TRUE(scene.shared().selectedPolylines.empty());
}

TEST_F(LofterToolsTest, AddFaceKeepsOnlyFacesThatClose)
{
    scene.lofter->polylines = squareSides();
    scene.lofter->rebuildNet();
    // Two sides do not close.
    scene.shared().selectedPolylines = {0, 1};
    // The status would allow this selection, so it is the run that has to find that the loop is
    // open. It must then leave the node, the face meshes and the network without the face, and the
    // undo stack empty.
    run(AddFace, scene.graphs(), host);
    EXPECT_EQ(host.stack.count(), 0);
    EXPECT_TRUE(scene.lofter->faces.empty());
    EXPECT_TRUE(scene.lofter->faceMeshes.empty());
    EXPECT_TRUE(scene.lofter->networkBuilder->faces().empty());
    EXPECT_TRUE(scene.shared().selectedPolylines.empty());

    // The square closes; the same loop again in another order is not added twice.
    scene.shared().selectedPolylines = {2, 0, 3, 1};
    run(AddFace, scene.graphs(), host);
    EXPECT_EQ(host.stack.count(), 1);
    // The face keeps the order in which its lines were selected. The duplicate check cannot rely
    // on that order, as {0, 1, 2, 3} below counts as the same face and pushes no command.
    EXPECT_EQ(scene.lofter->faces, (Faces {{2, 0, 3, 1}}));
    scene.shared().selectedPolylines = {0, 1, 2, 3};
    run(AddFace, scene.graphs(), host);
    EXPECT_EQ(host.stack.count(), 1);
    EXPECT_EQ(scene.lofter->faces.size(), 1u);
    EXPECT_EQ(scene.lofter->faceMeshes.size(), 1u);
}

TEST_F(LofterToolsTest, SquareBecomesALoftedMeshThatSavesAndReopens)
{
    // The four sides come by a command, as drawn lines would; the left one is drawn upwards,
    // against the others, so the face's order decides which way its loop runs.
    std::vector<Polyline> sides = squareSides();
    // The left side now runs from (0, 0, 0) to (0, 1, 0). The same reversed line is expected again
    // after reloading.
    std::reverse(sides[3].data().begin(), sides[3].data().end());
    // The undo stack takes ownership of the command and runs it at once, so the lines are in the
    // node before the selection below refers to them.
    host.notifyChange(new LTOVNodes::ReplacePolylinesCmd(
        QStringLiteral("Lines"), scene.lofter, &host, sides, {1, 0, 0, 0}, {}));
    scene.shared().selectedPolylines = {0, 1, 2, 3};
    run(AddFace, scene.graphs(), host);
    ASSERT_EQ(scene.lofter->faces, (Faces {{0, 1, 2, 3}}));
    EXPECT_EQ(scene.lofter->networkBuilder->faces(), scene.lofter->faces);
    EXPECT_EQ(host.stack.undoText(), QStringLiteral("Add Face"));

    VAZevir::IParameterContainer *out = nullptr;
    ASSERT_EQ(row(CreateMesh).status({scene.object}, &out), 2);
    std::unique_ptr<VAZevir::IParameterContainer> params(out);
    params->setIntParam(QStringLiteral("iterationNum"), 2);
    // Set to something other than Normal first, so that both the switch made by the tool and its
    // return on undo can be seen.
    scene.shared().lineShared.drawingMode = LTOVNodes::Edit;
    run(CreateMesh, scene.graphs(), host, params.get());
    EXPECT_EQ(host.stack.undoText(), QStringLiteral("Create Object"));
    ASSERT_TRUE(scene.lofter->loftingObject);
    EXPECT_EQ(scene.lofter->loftingObject->subdivInterCount(), 2u);
    const Facetry::SharedPointer<Facetry::Mesh> lofted = scene.lofter->mesh();
    EXPECT_GT(lofted->faceCount(), 0);
    EXPECT_EQ(scene.shared().lineShared.drawingMode, LTOVNodes::Normal);

    host.stack.undo();
    EXPECT_EQ(scene.shared().lineShared.drawingMode, LTOVNodes::Edit);
    // Undo brings back the drawing mode but not an earlier mesh: the node still holds the very
    // same mesh object, compared by pointer.
    EXPECT_EQ(scene.lofter->mesh().ptr(), lofted.ptr());

    // The object saved and opened into another scene's object graph.
    scene.lofter->iterations = 2;
    std::unique_ptr<QDomDocument> document(scene.object->store(false));
    LofterScene reopened;
    // The new scene comes with a lofter of its own. It is removed so that the loaded node is the
    // only one and sits at index 0; reopened.lofter must not be used from here on.
    reopened.object->removeNodes(true);
    ASSERT_EQ(reopened.object->load(document->documentElement(), false, LTNodes::LoadAllConnections,
                  nullptr, nullptr),
        0);
    ASSERT_EQ(reopened.object->numNodes(), 1);
    auto *copy = dynamic_cast<NodeLofter *>(reopened.object->LTNodes::NodeGraph::node(0));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(samePolylines(copy->polylines, sides));
    EXPECT_EQ(copy->faces, (Faces {{0, 1, 2, 3}}));
    EXPECT_EQ(copy->creaseFlags, (std::vector<int> {1, 0, 0, 0}));
    EXPECT_EQ(copy->iterations, 2);
    // The loft is not compared point by point. Equal face and vertex counts show that the reopened
    // node, with the same lines, face and 2 iterations, produces a mesh of the same size.
    EXPECT_EQ(copy->mesh()->faceCount(), lofted->faceCount());
    EXPECT_EQ(copy->mesh()->vertexCount(), lofted->vertexCount());
    ASSERT_EQ(copy->faceMeshes.size(), 1u);
    EXPECT_TRUE(copy->faceMeshes.front());
}

TEST_F(LofterToolsTest, CreateMeshWithoutAContainerUsesTheDefaults)
{
    scene.lofter->polylines = squareSides();
    // Set before rebuildNet(), so the network is built with the face already in the node.
    scene.lofter->faces = {{0, 1, 2, 3}};
    scene.lofter->rebuildNet();
    OVNodesTest::ScriptToolHost script;
    // Calls create directly, because run() would fetch a container from the status. The null
    // container must lead to the same values the container starts with, 4 iterations and no
    // flipped normals, and the work is done by the time create returns.
    std::unique_ptr<LTOVNodes::ITool> tool(
        row(CreateMesh).create(scene.graphs(), nullptr, &script, nullptr));
    ASSERT_TRUE(tool);
    EXPECT_EQ(script.commandTexts, QStringList {QStringLiteral("Create Object")});
    EXPECT_EQ(script.progressTitles, QStringList {QStringLiteral("Lofing")});
    ASSERT_TRUE(scene.lofter->loftingObject);
    EXPECT_EQ(scene.lofter->loftingObject->subdivInterCount(), 4u);
    EXPECT_FALSE(scene.lofter->loftingObject->flipNormals());
}
