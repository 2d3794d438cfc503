// The polyline editor's undo commands on a line node in an object graph of a scene, pushed on the
// undo stack of a host as the tools' hosts push them: what redo and undo do to the polylines, the
// colour list, the selection and the line editing state, and that a command whose node is gone
// does nothing.

#include "lineedittestsupport.h"

#include "lton_lineeditorcmds.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace LineEditTest;
using namespace LTOVNodes::LineEditorCmds;
using Facetry::Vec3;
using LTOVNodes::LinePoint;

namespace {

using Move = MovePointCmd<LineNode, LineShared>;
using Done = LineIsDoneCmd<LineNode, LineShared>;
using Add = AddPointCmd<LineNode, LineShared>;
using Split = SplitLineCmd<LineNode, LineShared>;
using Selection = SelectionCmd<LineNode, LineShared>;

// The fixture drives commands through a host, as a tool would, and then reads the node's fields
// directly. Commands get a uid and a graph instead of a node pointer, so they have to look the
// node up again when they run.
class LineEditorCmdsTest : public ::testing::Test
{
protected:
    int uid() const { return scene.node->graphUid(); }
    LTNodes::NodeGraph *top() const { return scene.node->topLevelGraph(); }
    // Gives the node's own vector, so tests can set up state without a command. A push may
    // reallocate it, which is why the tests index it afresh after each step instead of keeping a
    // reference to an element.
    std::vector<Polyline> &polylines() { return scene.node->polylines; }

    // The caller has to pass the result to notifyChange(), whose undo stack then owns it. With
    // newLine false the point goes to the end of the last polyline.
    Add *add(const Vec3 &point, bool newLine)
    {
        return new Add(newLine ? QStringLiteral("New Line") : QStringLiteral("Add Point"), uid(),
            top(), point, newLine, &host);
    }

    // Declared before the host so that it is destroyed after it: commands still on the undo stack
    // are deleted while the graph they were given exists.
    LineScene scene;
    StackHost host;
};

// Writes what it is told into a journal.
class Recorder : public QUndoCommand
{
public:
    Recorder(QStringList *journal, const QString &name)
        : journal(journal)
        , name(name)
    { }
    // Destruction writes to the journal too, so the journal has to outlive the recorder.
    ~Recorder() override { journal->append(QStringLiteral("delete ") + name); }
    void redo() override { journal->append(QStringLiteral("redo ") + name); }
    void undo() override { journal->append(QStringLiteral("undo ") + name); }

    QStringList *journal;
    QString name;
};

} // namespace

TEST_F(LineEditorCmdsTest, NewLineAndItsPointsAreDrawnAndUndoneStepByStep)
{
    for (bool colored : {false, true}) {
        SCOPED_TRACE(colored ? "with a colour list" : "without");
        // The first round ends with three commands on the stack and index 2. Without clearing, the
        // next push would drop the third command and put "New Line" at index 2, where the check of
        // text(2) expects "Add Point".
        host.stack.clear();
        polylines() = {line({{5, 5, 5}})};
        scene.node->colors = {3};
        scene.node->useColors(colored);
        // Starts in Edit so that the later Draw can come from nothing but the command's redo.
        scene.state().drawingMode = LTOVNodes::Edit;

        host.notifyChange(add(Vec3(0, 0, 0), true));
        ASSERT_EQ(polylines().size(), 2u);
        EXPECT_EQ(points(polylines()[1]), (std::vector<Vec3> {{0, 0, 0}}));
        // With the colour list in use the new polyline gets entry 1, which keeps the list parallel
        // to the polylines: {3} becomes {3, 1}. With it switched off the list stays {3}, although
        // it holds an entry.
        EXPECT_EQ(scene.node->colors, colored ? (std::vector<int> {3, 1}) : std::vector<int> {3});
        EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Draw);
        EXPECT_TRUE(scene.state().currentPoint == Vec3(0, 0, 0));

        host.notifyChange(add(Vec3(1, 0, 0), false));
        host.notifyChange(add(Vec3(1, 1, 0), false));
        EXPECT_EQ(points(polylines()[1]), (std::vector<Vec3> {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
        // Two points added in a row stay separate entries on the stack, so one undo takes back one
        // vertex.
        EXPECT_EQ(host.stack.text(2), QStringLiteral("Add Point"));

        // Undo of a plain vertex: the drawing goes on from the previous vertex.
        host.stack.undo();
        EXPECT_EQ(points(polylines()[1]), (std::vector<Vec3> {{0, 0, 0}, {1, 0, 0}}));
        EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Draw);
        EXPECT_TRUE(scene.state().currentPoint == Vec3(1, 0, 0));
        // Takes back (1, 0, 0) and leaves the new polyline with its starting point alone.
        host.stack.undo();
        // Undo of the new line: the polyline and its colour entry go, the mode is Edit.
        host.stack.undo();
        EXPECT_EQ(polylines().size(), 1u);
        EXPECT_EQ(scene.node->colors, std::vector<int> {3});
        EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Edit);
        // And back.
        host.stack.redo();
        // The first redo creates the polyline again with (0, 0, 0), the second appends (1, 0, 0)
        // and moves the current point there.
        host.stack.redo();
        EXPECT_EQ(points(polylines()[1]), (std::vector<Vec3> {{0, 0, 0}, {1, 0, 0}}));
        EXPECT_TRUE(scene.state().currentPoint == Vec3(1, 0, 0));
    }
}

TEST_F(LineEditorCmdsTest, FinishLineEndsAndResumesTheDrawing)
{
    // The two polylines end at different points, (1, 0, 0) and (2, 3, 0), so the check after the
    // undo shows which of them the drawing resumes from.
    polylines() = {line({{0, 0, 0}, {1, 0, 0}}), line({{0, 3, 0}, {2, 3, 0}})};
    scene.state().drawingMode = LTOVNodes::Draw;
    // This point lies on no vertex. If undo merely left or restored the old value, (9, 9, 9) would
    // still be there.
    scene.state().currentPoint = Vec3(9, 9, 9);
    host.notifyChange(new Done(QStringLiteral("Finish Line"), uid(), top(), &host));
    EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Edit);
    // Read after the push, so that the comparison below counts the redraw of the undo by itself.
    const int redraws = host.redraws;
    host.stack.undo();
    EXPECT_EQ(scene.state().drawingMode, LTOVNodes::Draw);
    // The rubber band starts at the last vertex of the last polyline again.
    EXPECT_TRUE(scene.state().currentPoint == Vec3(2, 3, 0));
    EXPECT_EQ(host.redraws, redraws + 1);
}

TEST_F(LineEditorCmdsTest, SplitCutsAtTheVertexAndUndoJoinsInPlace)
{
    const std::vector<Vec3> five = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    Polyline whole;
    whole.data() = five;
    // The polyline to split sits between two others, so an undo that put the joined line anywhere
    // but index 1 would be noticed.
    polylines() = {line({{9, 9, 0}}), whole, line({{7, 7, 0}, {8, 8, 0}})};
    scene.node->colors = {1, 3, 2};
    scene.node->useColors(true);
    scene.shared().selectedPolylines = {2, 1};
    scene.shared().selectedPoints = {pointAt({1, 0, 0}, {{1, 1}})};

    // Vertex 2 ends up in both halves: five points become 3 + 3. The first half stays at index 1
    // and the second is appended as polyline 3, so the indices of the other polylines do not
    // shift.
    host.notifyChange(new Split(QStringLiteral("Split Line"), uid(), top(), 1, 2, &host));
    ASSERT_EQ(polylines().size(), 4u);
    EXPECT_EQ(points(polylines()[1]), (std::vector<Vec3> {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(points(polylines()[3]), (std::vector<Vec3> {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
    // The new last polyline keeps the colour of the one it came from.
    EXPECT_EQ(scene.node->colors, (std::vector<int> {1, 3, 2, 3}));
    // The selection's indices no longer fit: it is emptied.
    EXPECT_TRUE(scene.shared().selectedPolylines.empty());
    EXPECT_TRUE(scene.shared().selectedPoints.empty());

    // Index 3 names the second half, which exists only while the split stands, so undo has to
    // empty the selection as well.
    scene.shared().selectedPolylines = {3};
    host.stack.undo();
    ASSERT_EQ(polylines().size(), 3u);
    EXPECT_EQ(points(polylines()[1]), five);
    EXPECT_EQ(points(polylines()[2]), (std::vector<Vec3> {{7, 7, 0}, {8, 8, 0}}));
    EXPECT_EQ(scene.node->colors, (std::vector<int> {1, 3, 2}));
    EXPECT_TRUE(scene.shared().selectedPolylines.empty());
    host.stack.redo();
    EXPECT_EQ(polylines().size(), 4u);
}

TEST_F(LineEditorCmdsTest, SplitThatFindsNothingToSplitUndoesNothing)
{
    struct Case
    {
        const char *name;
        int polyline;
        int vertex;
    };
    // Polyline 0 has one vertex; polyline 3 and vertex 7 do not exist.
    const Case cases[] = {{"one vertex", 0, 0}, {"no such polyline", 3, 1},
        {"no such vertex", 1, 7}, {"negative", -1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.stack.clear();
        polylines() = {line({{9, 9, 0}}), line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})};
        // A copy, because polylines() returns a reference and comparing through it would compare
        // the list with itself.
        const std::vector<Polyline> before = polylines();
        // The command lands on the stack even though its redo splits nothing, so its undo has to
        // know that there is nothing to join.
        host.notifyChange(
            new Split(QStringLiteral("Split Line"), uid(), top(), c.polyline, c.vertex, &host));
        EXPECT_TRUE(LofterTest::samePolylines(polylines(), before));
        // A polyline appended since must not be joined back.
        polylines().push_back(line({{5, 5, 5}, {6, 6, 6}}));
        host.stack.undo();
        // An undo that took the last polyline for a second half would remove the appended one and
        // leave 2.
        EXPECT_EQ(polylines().size(), 3u);
    }
}

TEST_F(LineEditorCmdsTest, MoveRedoWritesExactlyTheDraggedPositions)
{
    polylines() = {line({{0, 0, 0}, {1, 0, 0}}), line({{1, 0, 0}, {1, 1, 0}})};
    // A drag left the shared vertex at (1.1, 0.3, -0.7) in both polylines; one record names a
    // vertex that does not exist and is skipped.
    const Vec3 dragged(1.1f, 0.3f, -0.7f);
    // A record holds the old position, the new position, the polyline index and the vertex index.
    // The last two records lead nowhere in different ways: there is no polyline 4, and polyline 1
    // has two vertices, so no vertex 5.
    const std::vector<Move::Point> records = {{{0, 0, 0}, {0, 0, 0}, 0, 0},
        {{1, 0, 0}, dragged, 0, 1}, {{1, 0, 0}, dragged, 1, 0}, {{1, 1, 0}, {1, 1, 0}, 1, 1},
        {{5, 5, 5}, {6, 6, 6}, 4, 0}, {{5, 5, 5}, {6, 6, 6}, 1, 5}};
    // The positions are already in place before the command exists, as after a drag. The redo run
    // by the push must therefore write the target and not add an offset: adding (0.1, 0.3, -0.7)
    // again would give (1.2, 0.6, -1.4).
    polylines()[0].data()[1] = dragged;
    polylines()[1].data()[0] = dragged;
    auto *command = new Move(QStringLiteral("Move"), uid(), top(), &host, records);
    // In Qt an id of -1 means that the command does not merge, so two successive moves remain two
    // undo steps.
    EXPECT_EQ(command->id(), -1);
    host.notifyChange(command);
    host.stack.undo();
    EXPECT_EQ(points(polylines()[0]), (std::vector<Vec3> {{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(points(polylines()[1]), (std::vector<Vec3> {{1, 0, 0}, {1, 1, 0}}));
    host.stack.redo();
    EXPECT_TRUE(polylines()[0].getPoint(1) == dragged);
    EXPECT_TRUE(polylines()[1].getPoint(0) == dragged);
    EXPECT_TRUE(polylines()[1].getPoint(1) == Vec3(1, 1, 0));
    EXPECT_EQ(polylines().size(), 2u);
}

TEST_F(LineEditorCmdsTest, SelectionRestoresTheExactListsBothWays)
{
    polylines() = {line({{0, 0, 0}, {1, 0, 0}}), line({{1, 0, 0}, {1, 1, 0}}),
        line({{4, 0, 0}, {5, 0, 0}})};
    // Deliberately not in ascending order, so a command that sorted the list would fail the
    // comparison after undo.
    const std::vector<int> polylinesBefore = {2, 0};
    const std::vector<LinePoint> pointsBefore
        = {pointAt({1, 1, 0}, {{1, 1}}), pointAt({0, 0, 0}, {{0, 0}})};
    // The tool changes the selection, then makes the command.
    scene.shared().selectedPolylines = {1};
    // The selection has to change before the command is made: the constructor takes the old lists
    // as arguments but reads the new ones from the node.
    scene.shared().selectedPoints = {pointAt({5, 0, 0}, {{2, 1}}),
        pointAt({1, 0, 0}, {{0, 1}, {1, 0}}), pointAt({4, 0, 0}, {{2, 0}})};
    auto *command = new Selection(
        QStringLiteral("Selection"), uid(), top(), polylinesBefore, pointsBefore, &host);
    // Whatever the lists hold when it is pushed, redo sets the state read at construction.
    scene.shared().selectedPolylines = {0, 1, 2};
    host.notifyChange(command);
    EXPECT_EQ(host.stack.text(0), QStringLiteral("Selection"));

    // Reduces the selected points to their positions, in order. The vertex pairs are compared
    // separately below.
    auto positions = [&]() {
        std::vector<Vec3> result;
        for (const LinePoint &point : scene.shared().selectedPoints)
            result.push_back(point.position);
        return result;
    };
    // The first round checks the redo run by the push, the second the redo after an undo.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(scene.shared().selectedPolylines, std::vector<int> {1});
        EXPECT_EQ(positions(), (std::vector<Vec3> {{5, 0, 0}, {1, 0, 0}, {4, 0, 0}}));
        // The point at (1, 0, 0) is shared by vertex 1 of polyline 0 and vertex 0 of polyline 1,
        // and both pairs have to survive.
        EXPECT_EQ(scene.shared().selectedPoints[1].vertices, (Pairs {{0, 1}, {1, 0}}));
        host.stack.undo();
        EXPECT_EQ(scene.shared().selectedPolylines, polylinesBefore);
        EXPECT_EQ(positions(), (std::vector<Vec3> {{1, 1, 0}, {0, 0, 0}}));
        host.stack.redo();
    }
}

TEST_F(LineEditorCmdsTest, CompositeRunsItsCommandsInOrderAndUndoesThemInItsOrder)
{
    struct Case
    {
        CompositeCmd::Order order;
        QStringList undone;
    };
    // The order affects undo alone; redo runs a, b, c in both cases.
    const Case cases[] = {
        {CompositeCmd::Reverse, {"undo c", "undo b", "undo a"}},
        {CompositeCmd::Forward, {"undo a", "undo b", "undo c"}},
    };
    for (const Case &c : cases) {
        // Declared outside the inner block because the recorders write to it while the composite
        // is being destroyed.
        QStringList journal;
        {
            CompositeCmd composite(QStringLiteral("New Line"), c.order);
            for (const char *name : {"a", "b", "c"})
                composite.addCmd(new Recorder(&journal, QLatin1String(name)));
            // A null command is ignored: the journals below hold entries for three commands.
            composite.addCmd(nullptr);
            EXPECT_EQ(composite.text(), QStringLiteral("New Line"));
            composite.redo();
            EXPECT_EQ(journal, (QStringList {"redo a", "redo b", "redo c"}));
            journal.clear();
            composite.undo();
            EXPECT_EQ(journal, c.undone);
            // Emptied before the block ends, so that the three entries counted afterwards are the
            // deletions.
            journal.clear();
        }
        // The composite deletes what it holds.
        EXPECT_EQ(journal.size(), 3);
    }
}

TEST_F(LineEditorCmdsTest, CommandsWhoseNodeIsGoneDoNothing)
{
    struct Case
    {
        const char *name;
        // A factory, because the same kind of command is made three times per case with different
        // uids and graphs.
        std::function<QUndoCommand *(int uid, LTNodes::NodeGraph *graph)> make;
    };
    const Case cases[] = {
        {"move",
            [&](int id, LTNodes::NodeGraph *graph) {
                return new Move(QStringLiteral("Move"), id, graph, &host,
                    {{{0, 0, 0}, {3, 3, 3}, 0, 0}});
            }},
        {"finish",
            [&](int id, LTNodes::NodeGraph *graph) {
                return new Done(QStringLiteral("Finish Line"), id, graph, &host);
            }},
        {"add",
            [&](int id, LTNodes::NodeGraph *graph) {
                return new Add(QStringLiteral("New Line"), id, graph, Vec3(3, 3, 3), true, &host);
            }},
        {"split",
            [&](int id, LTNodes::NodeGraph *graph) {
                return new Split(QStringLiteral("Split Line"), id, graph, 0, 1, &host);
            }},
        {"selection",
            [&](int id, LTNodes::NodeGraph *graph) {
                // This command reads the node's selection while it is constructed, so a null graph
                // or a node of another type has to be coped with there as well as in redo and
                // undo.
                return new Selection(QStringLiteral("Selection"), id, graph, {0}, {}, &host);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The node is deleted after the command was made.
        LineScene other;
        other.node->polylines = {line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})};
        // Taken while the node exists; after removeNode() the pointer can no longer be used to ask
        // for it.
        const int id = other.node->graphUid();
        std::unique_ptr<QUndoCommand> command(c.make(id, other.node->topLevelGraph()));
        ASSERT_EQ(other.object->removeNode(other.node), 0);
        // No graph at all.
        std::unique_ptr<QUndoCommand> homeless(c.make(id, nullptr));
        // A lofter under the uid looked for is no line node.
        LofterTest::LofterScene lofter;
        // Gives the commands something they could change: polyline 0 has a vertex 0 to move and an
        // inner vertex 1 to split at. An unchanged lofter therefore shows that the node was
        // rejected by its type.
        lofter.lofter->polylines = {line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})};
        lofter.shared().selectedPolylines = {0};
        std::unique_ptr<QUndoCommand> wrongType(
            c.make(lofter.lofter->graphUid(), lofter.lofter->topLevelGraph()));

        const int redraws = host.redraws;
        // The commands are run directly and stay owned by their unique_ptrs. Undo follows a redo
        // that had no effect, and the second redo follows that undo.
        for (QUndoCommand *run : {command.get(), homeless.get(), wrongType.get()}) {
            run->redo();
            run->undo();
            run->redo();
        }
        EXPECT_EQ(host.redraws, redraws);
        EXPECT_EQ(points(lofter.lofter->polylines[0]),
            (std::vector<Vec3> {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
        EXPECT_EQ(lofter.lofter->polylines.size(), 1u);
        EXPECT_EQ(lofter.shared().selectedPolylines, std::vector<int> {0});
        // Adding a line would have left Draw here and finishing one would have left Edit.
        EXPECT_EQ(lofter.shared().lineShared.drawingMode, LTOVNodes::Normal);
    }
}

TEST_F(LineEditorCmdsTest, TheLofterKeepsItsLineStateUnderItsOwnName)
{
    // The lofter's shared record names its line editing state lineShared; the commands reach it.
    LofterTest::LofterScene lofter;
    using LofterAdd = AddPointCmd<LTOVNodes::NodeLofter, LTOVNodes::LofterDrawer::LofterShared>;
    using LofterDone = LineIsDoneCmd<LTOVNodes::NodeLofter, LTOVNodes::LofterDrawer::LofterShared>;
    const int id = lofter.lofter->graphUid();
    LTNodes::NodeGraph *graph = lofter.lofter->topLevelGraph();
    host.notifyChange(new LofterAdd(QStringLiteral("New Line"), id, graph, Vec3(1, 2, 3), true, &host));
    ASSERT_EQ(lofter.lofter->polylines.size(), 1u);
    // Its colour list is the crease flags: the new line takes entry 1.
    EXPECT_EQ(lofter.lofter->creaseFlags, std::vector<int> {1});
    EXPECT_EQ(lofter.shared().lineShared.drawingMode, LTOVNodes::Draw);
    EXPECT_TRUE(lofter.shared().lineShared.currentPoint == Vec3(1, 2, 3));
    // Pushed on top of the new line, so the two undos below first reopen the drawing and then
    // remove the polyline with its flag.
    host.notifyChange(new LofterDone(QStringLiteral("Finish Line"), id, graph, &host));
    EXPECT_EQ(lofter.shared().lineShared.drawingMode, LTOVNodes::Edit);
    host.stack.undo();
    host.stack.undo();
    EXPECT_TRUE(lofter.lofter->polylines.empty());
    EXPECT_TRUE(lofter.lofter->creaseFlags.empty());
    // Undoing a new line sets Edit and does not bring back the earlier mode: an untouched lofter
    // scene is in Normal, as the test above checks.
    EXPECT_EQ(lofter.shared().lineShared.drawingMode, LTOVNodes::Edit);
}
