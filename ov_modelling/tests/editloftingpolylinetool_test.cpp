// The lofter's "Edit Line" tool as the host runs it: made through its row with the container its
// status hands out, fed viewport events in the tool interface's numbering, its commands pushed on
// an undo stack. Clicks are rays straight down the z axis, which meet the plane z = 0; the small
// networks are the unit square's sides of the lofter tests.

#include "loftertestsupport.h"
#include "meshtooltestsupport.h"

#include "lton_createloftingobjecttool.h"
#include "lton_editloftingpolylinetool.h"
#include "lton_loftercommands.h"

#include "lton_tooltables.h"

#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include "FacetryMesh.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace LofterTest;
using Facetry::Vec3;
using LTOVNodes::EditLoftingPolylineTool;
using LTOVNodes::LinePoint;
using LTOVNodes::NodeLofter;
using LTOVNodes::OVNodeGraph;
using Faces = std::vector<std::vector<int>>;

namespace {

// The ids are the keys of the built-in tool table. Each has to name an existing row there, because
// row() dereferences whatever the lookup returns.
const char EditLine[] = "3be6d287-7638-4a4b-bd80-3c9a908d739b";
const char AddFace[] = "08f13e66-ef24-4f34-8935-11e809b80080";
const char CreateMesh[] = "25e6c965-41c7-4b33-8c1d-97211ec402a0";
// Closes a list of selection points: selectEvent gets a bare array with no length, so rectangle()
// puts this mark last.
const VAZevir::Point EndMark(1000000.0f, 1000000.0f, 1000000.0f);
const VAZevir::Vector NoMove(0.0f, 0.0f, 0.0f);

// Looks a tool up by id, as the host does, so the tests go through the row's own status and
// factory functions. The check is an EXPECT because ASSERT needs a function that returns void.
const LTOVNodes::ToolDescriptor &row(const char *uuid)
{
    const LTOVNodes::ToolDescriptor *found
        = LTOVNodes::BuiltinTools::find(QUuid(QLatin1String(uuid)));
    EXPECT_TRUE(found) << uuid;
    return *found;
}

// Each reference is a pair of line index and point index in that line. A spot where two lines meet
// carries one pair per line: {{0, 2}, {1, 0}} is the last point of side 0 and the first of side 1.
LinePoint pointAt(const Vec3 &position, std::vector<std::pair<int, int>> refs)
{
    LinePoint point;
    point.position = position;
    point.vertices = std::move(refs);
    return point;
}

// The ray starts ten units above the plane and runs straight down, so x and y of the event are
// also x and y of the point it hits.
LTOVNodes::EventContext downAt(float x, float y)
{
    LTOVNodes::EventContext context;
    context.ray = VAZevir::Ray(VAZevir::Point(x, y, 10.0f), VAZevir::Vector(0, 0, -1));
    return context;
}

class EditLoftingPolylineToolTest : public ::testing::Test
{
protected:
    // The row's status makes the container; the row's factory the tool.
    void start(OVNodeGraph *graph = nullptr)
    {
        // An earlier tool has a callback registered in the old container and takes it out when it
        // is destroyed, so it has to go before params is replaced.
        tool.reset();
        VAZevir::IParameterContainer *out = nullptr;
        // The container comes back through the out pointer and belongs to the caller. Without a
        // graph argument the scene's own object is used, which has the lofter.
        EXPECT_EQ(row(EditLine).status({graph ? graph : scene.object}, &out), 2);
        params.reset(out);
        // The factory returns the general tool interface. The cast gives the tests the editor and
        // handle state, and yields null if the row made some other tool.
        tool.reset(dynamic_cast<EditLoftingPolylineTool *>(row(EditLine).create(
            {graph ? graph : scene.object}, &dispatcher, &host, params.get())));
        ASSERT_TRUE(tool);
    }

    bool common(LTOVNodes::CommonEvent event, float x = 0, float y = 0)
    {
        // The result tells whether the tool consumed the event; false leaves it to the host.
        return tool->commonEvent(event, downAt(x, y), nullptr);
    }
    bool click(float x, float y) { return common(LTOVNodes::Click, x, y); }

    // A rectangle in an orthographic view straight down, its near plane at z = 5.
    bool rectangle(LTOVNodes::SelectEvent event, float x0, float y0, float x1, float y1)
    {
        // The corners run round the rectangle in order. As the view is orthographic and looks
        // straight down, their x and y bound the same area on z = 0, whatever their height.
        const VAZevir::Point points[]
            = {{0, 0, 10}, {x0, y0, 5}, {x1, y0, 5}, {x1, y1, 5}, {x0, y1, 5}, {0, 0, 9}, EndMark};
        return tool->selectEvent(event, points,
            QFlags<LTOVNodes::IEventSubscriber::ViewFlag>(
                LTOVNodes::IEventSubscriber::OrthographicView));
    }

    // The unit square as one closed face.
    void squareFace()
    {
        // A face is a list of line indices and there is one crease flag per line, so all three
        // lists must agree before rebuildNet() runs.
        scene.lofter->polylines = squareSides();
        scene.lofter->creaseFlags = {1, 1, 1, 1};
        scene.lofter->faces = {{0, 1, 2, 3}};
        scene.lofter->rebuildNet();
        // The rebuild drops faces that do not close, so a surviving face proves that the four
        // sides meet at their ends.
        ASSERT_EQ(scene.lofter->faces.size(), 1u);
    }

    NodeLofter &lofter() { return *scene.lofter; }
    LTOVNodes::LofterDrawer::LofterShared &shared() { return scene.shared(); }
    // The stack's index counts the commands in effect, so the one before it is the last done and
    // not undone. With everything undone the position is -1 and Qt returns an empty text.
    QString lastText() const { return host.stack.text(host.stack.index() - 1); }

    // Members are destroyed from the last to the first. The tool must go first, since its
    // destructor unsubscribes from the dispatcher and removes its callback from the parameters.
    LofterScene scene;
    StackHost host;
    MeshToolTest::FakeDispatcher dispatcher;
    std::unique_ptr<VAZevir::IParameterContainer> params;
    std::unique_ptr<EditLoftingPolylineTool> tool;
};

} // namespace

TEST_F(EditLoftingPolylineToolTest, TheRowOffersTheHandlePagesAndTheToolWiresItselfToTheLofter)
{
    // Always available, with the editor's handle pages.
    OVNodeGraph *plain = scene.root.addSubGraph(-1);
    // Nothing selected, a graph without a lofter and one with a lofter: the status is the same for
    // all three.
    const QList<QList<const OVNodeGraph *>> lists = {{}, {plain}, {scene.object}};
    for (const QList<const OVNodeGraph *> &graphs : lists) {
        VAZevir::IParameterContainer *out = nullptr;
        EXPECT_EQ(row(EditLine).status(graphs, &out), 2);
        ASSERT_TRUE(out);
        // Takes ownership straight away, so a failing ASSERT further down does not leak the
        // container.
        std::unique_ptr<VAZevir::IParameterContainer> made(out);
        EXPECT_EQ(made->name(), QStringLiteral("SRM parameters"));
        ASSERT_EQ(made->paramLists().size(), 3);
        EXPECT_EQ(made->paramLists().at(0).name, QStringLiteral("SRM Move Parameters"));
        EXPECT_EQ(made->paramLists().at(2).name, QStringLiteral("SRM Scale Parameters"));
    }
    // Being offered does not mean it can be made: with no graph at all the factory returns null.
    EXPECT_EQ(row(EditLine).create({}, &dispatcher, &host, nullptr), nullptr);

    start();
    // A container fresh from the row has no callbacks, so the tool's own is the only one counted
    // below.
    const int callbacksBefore = 0;
    EXPECT_EQ(dispatcher.subscribed, tool.get());
    EXPECT_EQ(dispatcher.subscribedFlags, 31);
    EXPECT_EQ(params->paramCallbacks().size(), callbacksBefore + 1);
    EXPECT_EQ(tool->activeStatus(nullptr, false), 1);
    // The tool reports itself active but adds no graphs to the caller's list.
    QList<OVNodeGraph *> graphs;
    tool->activeStatus(&graphs, false);
    EXPECT_TRUE(graphs.isEmpty());
    ASSERT_TRUE(tool->contextMenuParams());
    EXPECT_EQ(tool->contextMenuParams()->name(), QStringLiteral("lineedittool"));
    // The editor works on the lofter's lists; the handles sit at its pivot, axis-aligned.
    const LTOVNodes::LineEditData *data = tool->editor()->data();
    // These compare addresses, not contents: the editor changes the lofter's own lists in place,
    // so replacing one of them with another object would leave the editor on the old one.
    EXPECT_EQ(data->polylines, &lofter().polylines);
    EXPECT_EQ(data->selectedPolylines, &shared().selectedPolylines);
    EXPECT_EQ(data->selectedPoints, &shared().selectedPoints);
    EXPECT_EQ(data->polylineColors, &lofter().creaseFlags);
    EXPECT_EQ(tool->editor()->shared, &shared().lineShared);
    const void *pivot = tool->editor()->pivot();
    // All three handle modes point at the one pivot of the editor, so moving it moves every
    // handle. A null rotation stands for the world axes.
    for (const LTOVNodes::SrmModeState *mode :
        {&tool->srmState.scale, &tool->srmState.rotate, &tool->srmState.move}) {
        EXPECT_EQ(static_cast<const void *>(mode->offset), pivot);
        EXPECT_EQ(mode->rotation, nullptr);
    }
    // The container outlives the tool here, which lets the callback count show that the destructor
    // cleaned up after itself.
    tool.reset();
    EXPECT_EQ(dispatcher.subscribed, nullptr);
    EXPECT_EQ(params->paramCallbacks().size(), callbacksBefore);

    // On a graph without a lofter the tool is finished and subscribes to nothing.
    start(plain);
    // Status 0 means finished. The object still exists, so every entry point has to cope with
    // having no lofter.
    EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    EXPECT_EQ(dispatcher.subscribed, nullptr);
    EXPECT_FALSE(click(0, 0));
    EXPECT_EQ(tool->contextMenuParams(), nullptr);
}

TEST_F(EditLoftingPolylineToolTest, ClicksDrawACreasedLineAndUndoTakesItBack)
{
    start();
    // The first click makes a line of a single point and its flag together, then switches to
    // drawing.
    EXPECT_TRUE(click(0, 0));
    EXPECT_EQ(lastText(), QStringLiteral("New Line"));
    ASSERT_EQ(lofter().polylines.size(), 1u);
    EXPECT_EQ(lofter().creaseFlags, std::vector<int>({1}));
    EXPECT_EQ(shared().lineShared.drawingMode, LTOVNodes::Draw);

    EXPECT_TRUE(click(1, 0));
    EXPECT_EQ(lastText(), QStringLiteral("Add Point"));
    // 0.05 from the last point (squared 0.0025, under 0.02): nothing is added, but the host is
    // still told (a change without a command).
    const int steps = host.stack.count();
    const int changes = host.changesWithoutCommand;
    EXPECT_TRUE(click(1.05f, 0));
    EXPECT_EQ(host.stack.count(), steps);
    EXPECT_EQ(host.changesWithoutCommand, changes + 1);
    EXPECT_EQ(lofter().polylines.front().size(), 2u);

    // The double click lands on the last point and adds no second copy of it. Ending the line is a
    // command of its own, because undo has to bring the drawing mode back.
    EXPECT_TRUE(common(LTOVNodes::DoubleClick, 1, 0));
    EXPECT_EQ(lastText(), QStringLiteral("Finish Line"));
    EXPECT_EQ(shared().lineShared.drawingMode, LTOVNodes::Edit);

    // Undoing the three steps removes the line and its flag and leaves the lines being edited.
    for (int i = 0; i < 3; ++i)
        host.stack.undo();
    EXPECT_TRUE(lofter().polylines.empty());
    EXPECT_TRUE(lofter().creaseFlags.empty());
    EXPECT_EQ(shared().lineShared.drawingMode, LTOVNodes::Edit);
}

TEST_F(EditLoftingPolylineToolTest, StartingOnAnInnerPointCutsThatLineAndUndoJoinsItAgain)
{
    // segment() also puts a point halfway, here (1, 0, 0), which is the inner point the click will
    // meet. The flag is 0 so that the inherited flag can be told from the 1 of the new line.
    lofter().polylines = {segment(Vec3(0, 0, 0), Vec3(2, 0, 0))};
    lofter().creaseFlags = {0};
    lofter().rebuildNet();
    start();
    // The click is 0.05 beside the inner point, near enough to be taken as that point.
    EXPECT_TRUE(click(1, 0.05f));
    // Cut and new line share one command, so a single undo cannot leave the old line in two
    // pieces.
    EXPECT_EQ(host.stack.count(), 1);
    EXPECT_EQ(lastText(), QStringLiteral("New Line"));
    // The cut point ends the first half and starts the second, which takes the flag; the new line
    // starts exactly there, creased.
    ASSERT_EQ(lofter().polylines.size(), 3u);
    EXPECT_TRUE(samePolyline(lofter().polylines[0], line({Vec3(0, 0, 0), Vec3(1, 0, 0)})));
    EXPECT_TRUE(samePolyline(lofter().polylines[1], line({Vec3(1, 0, 0), Vec3(2, 0, 0)})));
    EXPECT_TRUE(samePolyline(lofter().polylines[2], line({Vec3(1, 0, 0)})));
    EXPECT_EQ(lofter().creaseFlags, std::vector<int>({0, 0, 1}));

    host.stack.undo();
    ASSERT_EQ(lofter().polylines.size(), 1u);
    EXPECT_TRUE(samePolyline(lofter().polylines[0], segment(Vec3(0, 0, 0), Vec3(2, 0, 0))));
    EXPECT_EQ(lofter().creaseFlags, std::vector<int>({0}));
}

TEST_F(EditLoftingPolylineToolTest, UndoingALineStartedOnAFacesSideBringsTheFaceBack)
{
    // The line starts on the middle of the square's bottom side: the cut opens the face, which
    // the rebuilds drop; a second point is added, then both steps are undone.
    squareFace();
    start();
    EXPECT_TRUE(click(0.5f, 0.05f));
    EXPECT_EQ(lastText(), QStringLiteral("New Line"));
    // Four sides, one more from cutting the bottom side in two, and the new line make six.
    EXPECT_EQ(lofter().polylines.size(), 6u);
    EXPECT_TRUE(lofter().faces.empty());
    EXPECT_TRUE(click(0.5f, 2.0f));
    EXPECT_EQ(host.stack.count(), 2);

    host.stack.undo();
    host.stack.undo();
    EXPECT_TRUE(samePolylines(lofter().polylines, squareSides()));
    EXPECT_EQ(lofter().creaseFlags, std::vector<int>({1, 1, 1, 1}));
    EXPECT_EQ(lofter().faces, Faces({{0, 1, 2, 3}}));
    // The mesh is checked as well as the index list: undo has to rebuild the surface, not just put
    // the face entry back.
    ASSERT_EQ(lofter().faceMeshes.size(), 1u);
    EXPECT_TRUE(lofter().faceMeshes.front());

    // Only the first step is redone. The count is six again because the second step just
    // lengthened the new line.
    host.stack.redo();
    EXPECT_EQ(lofter().polylines.size(), 6u);
    EXPECT_TRUE(lofter().faces.empty());
}

TEST_F(EditLoftingPolylineToolTest, EndingOnAnInnerPointOfAnotherLineCutsItAndFinishesInOneStep)
{
    lofter().polylines = {segment(Vec3(0, 0, 0), Vec3(2, 0, 0))};
    lofter().creaseFlags = {1};
    lofter().rebuildNet();
    start();
    // Far from the existing line, so this only starts a new one, at index 1.
    click(1, 2);
    const int steps = host.stack.count();
    // The squared distance to the inner point (1, 0, 0) is 0.0025 + 0.0025 = 0.005. One command
    // adds the point, cuts the other line and ends the drawing.
    EXPECT_TRUE(click(1.05f, 0.05f));
    EXPECT_EQ(host.stack.count(), steps + 1);
    EXPECT_EQ(lastText(), QStringLiteral("Add Point"));
    EXPECT_EQ(shared().lineShared.drawingMode, LTOVNodes::Edit);
    ASSERT_EQ(lofter().polylines.size(), 3u);
    // The exact position of the existing point ends the drawn line.
    EXPECT_TRUE(samePolyline(lofter().polylines[1], line({Vec3(1, 2, 0), Vec3(1, 0, 0)})));
    // The cut line keeps index 0 with its first half and the second half goes to the end of the
    // list, so the index of the drawn line stays valid.
    EXPECT_TRUE(samePolyline(lofter().polylines[0], line({Vec3(0, 0, 0), Vec3(1, 0, 0)})));
    EXPECT_TRUE(samePolyline(lofter().polylines[2], line({Vec3(1, 0, 0), Vec3(2, 0, 0)})));
    EXPECT_EQ(lofter().creaseFlags, std::vector<int>({1, 1, 1}));

    host.stack.undo();
    ASSERT_EQ(lofter().polylines.size(), 2u);
    EXPECT_TRUE(samePolyline(lofter().polylines[0], segment(Vec3(0, 0, 0), Vec3(2, 0, 0))));
    EXPECT_TRUE(samePolyline(lofter().polylines[1], line({Vec3(1, 2, 0)})));
    // With its end point gone the line is unfinished again, so undo must also return to drawing,
    // or the next click would start another line.
    EXPECT_EQ(shared().lineShared.drawingMode, LTOVNodes::Draw);
}

TEST_F(EditLoftingPolylineToolTest, AClickWhileDrawingWithNoLineLeftStartsANewLine)
{
    start();
    // The line being drawn was deleted by another tool.
    shared().lineShared.drawingMode = LTOVNodes::Draw;
    // Drawing normally extends the last line. With an empty list there is none to extend, so the
    // click has to fall back to starting one.
    EXPECT_TRUE(click(3, 3));
    EXPECT_EQ(lastText(), QStringLiteral("New Line"));
    ASSERT_EQ(lofter().polylines.size(), 1u);
    EXPECT_TRUE(samePolyline(lofter().polylines[0], line({Vec3(3, 3, 0)})));
    EXPECT_EQ(lofter().creaseFlags, std::vector<int>({1}));
}

TEST_F(EditLoftingPolylineToolTest, InSelectModeClicksAreNotTakenWhileSelectionsStillWork)
{
    squareFace();
    start();
    // In this mode the editor must not draw, so clicks and brush strokes are handed back
    // unconsumed and leave no command.
    tool->editor()->setEditMode(LTOVNodes::Select);
    EXPECT_FALSE(click(5, 5));
    EXPECT_FALSE(common(LTOVNodes::BrushStart, 5, 5));
    EXPECT_EQ(lofter().polylines.size(), 4u);
    EXPECT_EQ(host.stack.count(), 0);

    // A window around the bottom side's middle point selects that side; one "Selection" step,
    // consumed, redrawn.
    const int redraws = host.redraws;
    // The window holds (0.5, 0) but neither end, (0, 0) or (1, 0): one inner point inside is
    // enough to select the whole line.
    EXPECT_TRUE(rectangle(LTOVNodes::SelectAreaWindow, 0.3f, -0.2f, 0.7f, 0.2f));
    EXPECT_EQ(shared().selectedPolylines, std::vector<int>({0}));
    EXPECT_EQ(lastText(), QStringLiteral("Selection"));
    EXPECT_GT(host.redraws, redraws);
    host.stack.undo();
    EXPECT_TRUE(shared().selectedPolylines.empty());
    // Brings the selection back, so that the click below has something it could wrongly clear.
    host.stack.redo();

    // A selection click is consumed (the host's object selection does not see it) and selects
    // nothing.
    const VAZevir::Point onPoint[] = {{0, 0, 10}, {0, 0, 9}, {0.1f, 0, 9}};
    const int steps = host.stack.count();
    // The click goes through the corner (0, 0), where two sides meet, so there is something to hit
    // and the unchanged selection means something.
    EXPECT_TRUE(tool->selectEvent(LTOVNodes::SelectClick, onPoint, {}));
    EXPECT_EQ(shared().selectedPolylines, std::vector<int>({0}));
    EXPECT_TRUE(shared().selectedPoints.empty());
    EXPECT_EQ(host.stack.count(), steps);
}

TEST_F(EditLoftingPolylineToolTest, EscapeEndsTheEditingAndHoverAndDragOnlyRedraw)
{
    squareFace();
    start();
    // Starts a line, so that the events below meet an unfinished drawing.
    click(3, 3);
    const std::vector<Polyline> lines = lofter().polylines;
    const int steps = host.stack.count();

    const int redraws = host.redraws;
    // Both events return false although they cause a redraw: the host may still use them, for
    // example for its own navigation.
    EXPECT_FALSE(common(LTOVNodes::Hover, 4, 4));
    EXPECT_FALSE(common(LTOVNodes::Drag, 4, 5));
    EXPECT_EQ(host.redraws, redraws + 2);
    // The rubber band follows the cursor.
    EXPECT_EQ(shared().lineShared.currentPoint, Vec3(4, 5, 0));

    const int changes = host.changesWithoutCommand;
    // Escape finishes the tool without a command. The unfinished one-point line stays in the
    // lofter, and the host learns of the change only through the notification.
    EXPECT_TRUE(common(LTOVNodes::EscapeKey));
    EXPECT_TRUE(shared().finished);
    EXPECT_EQ(host.changesWithoutCommand, changes + 1);
    EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    EXPECT_EQ(host.stack.count(), steps);
    EXPECT_TRUE(samePolylines(lofter().polylines, lines));
}

TEST_F(EditLoftingPolylineToolTest, UndoingAHandleDragThatOpenedTheFaceBringsBackPointsAndFace)
{
    // The bottom side moved down, turned a quarter about z, or stretched along x: its ends leave
    // the neighbouring sides, so the face no longer closes and the rebuilds drop it.
    struct Case
    {
        // The expected undo text, and the number that picks the event sequence below.
        const char *text;
        int kind;
    };
    const Case cases[] = {{"Move", 0}, {"Rotate", 1}, {"Scale", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The round before ends with a redo, which leaves the side displaced, so the square is
        // built afresh.
        squareFace();
        shared().selectedPolylines = {0};
        shared().selectedPoints.clear();
        // Emptied so that the count of one below covers this round's drag alone.
        host.stack.clear();
        start();
        const VAZevir::Vector z(0, 0, 1);
        switch (c.kind) {
        case 0:
            EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveActivate, NoMove));
            EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveStart, NoMove));
            // Updates act on the lines at once: the face is already gone before the drag ends. The
            // end event repeats the last offset.
            EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(0, -0.5f, 0)));
            EXPECT_TRUE(lofter().faces.empty());
            EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveEnd, VAZevir::Vector(0, -0.5f, 0)));
            EXPECT_TRUE(tool->moveEvent(LTOVNodes::MoveDeactivate, NoMove));
            break;
        case 1:
            EXPECT_TRUE(tool->rotateEvent(LTOVNodes::RotateActivate, z, 0));
            EXPECT_TRUE(tool->rotateEvent(LTOVNodes::RotateStart, z, 0));
            // About the pivot (0.5, 0, 0) the ends (0, 0) and (1, 0) go to (0.5, -0.5) and (0.5,
            // 0.5), away from both neighbours.
            EXPECT_TRUE(tool->rotateEvent(LTOVNodes::RotateUpdate, z, 90));
            EXPECT_TRUE(lofter().faces.empty());
            EXPECT_TRUE(tool->rotateEvent(LTOVNodes::RotateEnd, z, 90));
            EXPECT_TRUE(tool->rotateEvent(LTOVNodes::RotateDeactivate, z, 0));
            break;
        default:
            EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleActivate, VAZevir::Point(1, 1, 1)));
            EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleStart, VAZevir::Point(1, 1, 1)));
            // Doubling x about the pivot 0.5 takes the ends from 0 and 1 to -0.5 and 1.5.
            EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleUpdate, VAZevir::Point(2, 1, 1)));
            EXPECT_TRUE(lofter().faces.empty());
            EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleEnd, VAZevir::Point(2, 1, 1)));
            EXPECT_TRUE(tool->scaleEvent(LTOVNodes::ScaleDeactivate, VAZevir::Point(1, 1, 1)));
            break;
        }
        // Activate, start, update, end and deactivate together leave a single undo step.
        ASSERT_EQ(host.stack.count(), 1);
        EXPECT_EQ(lastText(), QLatin1String(c.text));
        EXPECT_FALSE(samePolylines(lofter().polylines, squareSides()));
        EXPECT_TRUE(lofter().faces.empty());

        host.stack.undo();
        EXPECT_TRUE(samePolylines(lofter().polylines, squareSides()));
        EXPECT_EQ(lofter().faces, Faces({{0, 1, 2, 3}}));
        ASSERT_EQ(lofter().faceMeshes.size(), 1u);
        EXPECT_TRUE(lofter().faceMeshes.front());

        host.stack.redo();
        EXPECT_FALSE(samePolylines(lofter().polylines, squareSides()));
        EXPECT_TRUE(lofter().faces.empty());
        // The tool works directly on the lofter's lists, so it is gone before the next round
        // replaces their contents.
        tool.reset();
    }
}

TEST_F(EditLoftingPolylineToolTest, ATypedMovePutsThePivotOnTheTypedPointInOneStepNamedMove)
{
    squareFace();
    // The top side, (1, 1) to (0, 1) through (0.5, 1): its pivot is (0.5, 1, 0).
    shared().selectedPolylines = {2};
    start();
    // The host shows the handles when the tool starts; the pivot comes from the selection.
    tool->moveEvent(LTOVNodes::MoveActivate, NoMove);
    // The parameter comes from the container the tool was made with, since that is where its
    // callback is registered.
    auto *move = dynamic_cast<VAZevir::NumGroupParameter<float> *>(
        params->getParamByName(QStringLiteral("move")));
    ASSERT_TRUE(move);
    // A typed value is a position for the pivot, not an offset: from (0.5, 1, 0) to (2, 3, 0).
    const float typed[3] = {2.0f, 3.0f, 0.0f};
    move->setValues(typed, 3, false);

    ASSERT_EQ(host.stack.count(), 1);
    // Lower case, unlike the "Move" of a handle drag: typed moves and drags have different undo
    // texts.
    EXPECT_EQ(lastText(), QStringLiteral("move"));
    // Each point moved by (1.5, 2, 0).
    EXPECT_TRUE(samePolyline(
        lofter().polylines[2], line({Vec3(2.5f, 3, 0), Vec3(2, 3, 0), Vec3(1.5f, 3, 0)})));
    const VAZevir::Point &pivot = *tool->editor()->pivot();
    EXPECT_FLOAT_EQ(pivot.x(), 2.0f);
    EXPECT_FLOAT_EQ(pivot.y(), 3.0f);
    EXPECT_TRUE(lofter().faces.empty());

    host.stack.undo();
    EXPECT_TRUE(samePolylines(lofter().polylines, squareSides()));
    EXPECT_EQ(lofter().faces, Faces({{0, 1, 2, 3}}));
}

TEST_F(EditLoftingPolylineToolTest, HandlesFollowTheSelection)
{
    lofter().polylines = squareSides();
    start();
    using Flags = QFlags<LTOVNodes::IEventSubscriber::SrmFlag>;
    struct Case
    {
        std::vector<int> polylines;
        int points;
        Flags expected;
    };
    // Nothing selected gives no handles, points alone can only be moved, and as soon as a line is
    // selected all three handles are offered, with or without points.
    const Case cases[] = {
        {{}, 0, Flags()},
        {{}, 2, Flags(LTOVNodes::IEventSubscriber::SrmMove)},
        {{1}, 0,
            LTOVNodes::IEventSubscriber::SrmScale | LTOVNodes::IEventSubscriber::SrmRotate
                | LTOVNodes::IEventSubscriber::SrmMove},
        {{0, 3}, 1,
            LTOVNodes::IEventSubscriber::SrmScale | LTOVNodes::IEventSubscriber::SrmRotate
                | LTOVNodes::IEventSubscriber::SrmMove},
    };
    for (const Case &c : cases) {
        shared().selectedPolylines = c.polylines;
        // Only the number of selected points matters here, so the same point is repeated.
        shared().selectedPoints.assign(std::size_t(c.points), pointAt(Vec3(0, 0, 0), {{0, 0}}));
        EXPECT_EQ(int(tool->srmToolsSupported()), int(c.expected)) << c.polylines.size();
    }
    // Pivot drags are not taken.
    EXPECT_FALSE(tool->pivotMoveEvent(LTOVNodes::MoveStart, NoMove));
}

TEST_F(EditLoftingPolylineToolTest, SplitPolylineIsTheLoftersOwnSplitAndSelectPolylineToggles)
{
    squareFace();
    start();
    struct Case
    {
        LinePoint point;
        bool split;
    };
    // (0.5, 0) is the inner point of the bottom side; (1, 0) ends two sides; an end point alone.
    const Case cases[] = {
        {pointAt(Vec3(0.5f, 0, 0), {{0, 1}}), true},
        {pointAt(Vec3(1, 0, 0), {{0, 2}, {1, 0}}), false},
        {pointAt(Vec3(1, 0, 0), {{0, 2}}), false},
        {pointAt(Vec3(0, 0, 0), {{0, 0}}), false},
        {pointAt(Vec3(0, 0, 0), {{9, 1}}), false},
    };
    for (const Case &c : cases) {
        // The command is built but not run, and the unique_ptr deletes it. Nothing is cut in this
        // loop, which is why one pushed split later gives exactly five lines.
        std::unique_ptr<QUndoCommand> command(tool->splitPolyline(c.point, &shared()));
        // The cast also gives null for a command of another type; the check after it makes sure
        // that refusal means no command at all.
        EXPECT_EQ(bool(dynamic_cast<LTOVNodes::SplitLineCmd *>(command.get())), c.split);
        EXPECT_EQ(command != nullptr, c.split);
    }
    // Unlike the editor's cut, the lofter's clears the faces (and gives them back on undo).
    host.notifyChange(tool->splitPolyline(pointAt(Vec3(0.5f, 0, 0), {{0, 1}}), &shared()));
    EXPECT_EQ(lastText(), QStringLiteral("Split Line"));
    EXPECT_EQ(lofter().polylines.size(), 5u);
    EXPECT_TRUE(lofter().faces.empty());
    host.stack.undo();
    EXPECT_EQ(lofter().faces, Faces({{0, 1, 2, 3}}));

    EXPECT_FALSE(tool->selectPolyline(-1));
    // Each call flips one line. New ones go to the end, so the list keeps the order of selection,
    // 2 before 1, and taking 2 out leaves 1.
    EXPECT_TRUE(tool->selectPolyline(2));
    EXPECT_TRUE(tool->selectPolyline(1));
    EXPECT_EQ(shared().selectedPolylines, std::vector<int>({2, 1}));
    EXPECT_TRUE(tool->selectPolyline(2));
    EXPECT_EQ(shared().selectedPolylines, std::vector<int>({1}));
}

TEST_F(EditLoftingPolylineToolTest, ALofterWhoseCreationWasUndoneIsLeftAlone)
{
    // The creator on nothing selected makes a new object with a lofter.
    std::unique_ptr<LTOVNodes::ITool> creator(
        LTOVNodes::CreateLoftingObjectTool::create({&scene.root}, nullptr, &host, nullptr));
    ASSERT_TRUE(creator);
    NodeLofter *made = static_cast<LTOVNodes::CreateLoftingObjectTool *>(creator.get())->lofter();
    ASSERT_TRUE(made && made != scene.lofter);
    start(made->parentGraph());
    EXPECT_TRUE(click(0, 0));
    // One step for creating the object and one for the new line.
    EXPECT_EQ(host.stack.count(), 2);

    // Undoes both steps. The commands stay on the stack for redo, while the tool now faces a
    // lofter that is no longer part of the graph.
    host.stack.setIndex(0);
    EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    EXPECT_EQ(int(tool->srmToolsSupported()), 0);
    const int changes = host.changesWithoutCommand;
    const int redraws = host.redraws;
    EXPECT_FALSE(click(1, 0));
    EXPECT_FALSE(common(LTOVNodes::EscapeKey));
    EXPECT_FALSE(rectangle(LTOVNodes::SelectAreaWindow, -1, -1, 2, 2));
    EXPECT_FALSE(tool->moveEvent(LTOVNodes::MoveStart, NoMove));
    EXPECT_FALSE(tool->rotateEvent(LTOVNodes::RotateStart, VAZevir::Vector(0, 0, 1), 0));
    EXPECT_FALSE(tool->scaleEvent(LTOVNodes::ScaleStart, VAZevir::Point(1, 1, 1)));
    EXPECT_FALSE(tool->selectPolyline(0));
    EXPECT_EQ(tool->splitPolyline(pointAt(Vec3(0, 0, 0), {{0, 0}}), nullptr), nullptr);
    // Called directly, as the parameter's callback would: a value typed now must not move
    // anything.
    tool->paramChanged(params->getParamByName(QStringLiteral("move")));
    // Pushing a command at index 0 would discard the two undone ones. Count 2 with index 0
    // therefore shows that nothing was pushed and that redo is still possible.
    EXPECT_EQ(host.stack.count(), 2);
    EXPECT_EQ(host.stack.index(), 0);
    EXPECT_EQ(host.changesWithoutCommand, changes);
    EXPECT_EQ(host.redraws, redraws);
    // Destroyed while the creation is still undone, so that the destructor too is run against a
    // detached lofter.
    tool.reset();
    creator.reset();
}

TEST_F(EditLoftingPolylineToolTest, FourClickedLinesAroundASquareBecomeOneFaceAndALoftedMesh)
{
    start();
    // Each line is finished on the start of the next; the last ends on the first point, which
    // finishes it by itself.
    const float corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    // Ending on the end of another line cuts nothing, as there is no inner point, so four sides
    // stay four lines.
    for (int side = 0; side < 4; ++side) {
        click(corners[side][0], corners[side][1]);
        click(corners[side + 1][0], corners[side + 1][1]);
        if (side < 3)
            common(LTOVNodes::DoubleClick, corners[side + 1][0], corners[side + 1][1]);
    }
    EXPECT_EQ(shared().lineShared.drawingMode, LTOVNodes::Edit);
    ASSERT_EQ(lofter().polylines.size(), 4u);
    for (int side = 0; side < 4; ++side) {
        const Polyline &drawn = lofter().polylines[std::size_t(side)];
        // Exactly two points per line: neither the double click nor the shared corner left a
        // duplicate.
        EXPECT_TRUE(samePolyline(drawn,
            line({Vec3(corners[side][0], corners[side][1], 0),
                Vec3(corners[side + 1][0], corners[side + 1][1], 0)})))
            << side;
    }
    EXPECT_EQ(lofter().creaseFlags, std::vector<int>({1, 1, 1, 1}));

    // Half a unit wider than the square on every side, so all four lines are selected for the next
    // tool to use.
    EXPECT_TRUE(rectangle(LTOVNodes::SelectAreaWindow, -0.5f, -0.5f, 1.5f, 1.5f));
    EXPECT_EQ(shared().selectedPolylines.size(), 4u);

    // This tool does its work while being created, from the lofter's current selection, and needs
    // neither a dispatcher nor parameters.
    std::unique_ptr<LTOVNodes::ITool> face(
        row(AddFace).create(scene.graphs(), nullptr, &host, nullptr));
    ASSERT_EQ(lofter().faces.size(), 1u);
    ASSERT_EQ(lofter().faceMeshes.size(), 1u);
    EXPECT_TRUE(lofter().faceMeshes.front());

    VAZevir::IParameterContainer *out = nullptr;
    ASSERT_NE(row(CreateMesh).status({scene.object}, &out), 0);
    // Declared before the tool that uses it, so it is destroyed after it.
    std::unique_ptr<VAZevir::IParameterContainer> meshParams(out);
    std::unique_ptr<LTOVNodes::ITool> mesh(
        row(CreateMesh).create(scene.graphs(), nullptr, &host, meshParams.get()));
    const Facetry::SharedPointer<Facetry::Mesh> lofted = lofter().shape()->mesh();
    ASSERT_TRUE(lofted);
    // The four corners alone would give 4, so more vertices show that the face was really filled
    // with a surface.
    EXPECT_GT(lofted->vertexCount(), 4);
    // Making the mesh also takes the lines out of editing.
    EXPECT_EQ(shared().lineShared.drawingMode, LTOVNodes::Normal);
}
