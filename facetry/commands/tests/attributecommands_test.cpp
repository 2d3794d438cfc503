// Element attribute commands: old and new values by element id across garbage collection, the
// moves of a vertex list against those of one command per vertex, the sharpness swap, and
// selection commands that give back the earlier selection.

#include "FacetryAttributeCommands.h"
#include "FacetryElementCommands.h"

#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>

using namespace Facetry;
using namespace CommandTest;

namespace {

// Default stream formatting drops trailing zeros and keeps at most six significant digits, so the
// stored float 0.09 prints as 0.09 and 1.0 prints as 1. The expected strings in the ValueCommands
// table depend on this format.
std::string text(const Vec3 &v)
{
    std::ostringstream out;
    out << "(" << v[0] << ", " << v[1] << ", " << v[2] << ")";
    return out.str();
}

// Tests flags 1 to 7 in ascending order and appends the digit of each one that is set. A status
// with only Hidden gives "4", and one with none of these flags gives the empty string, which the
// tables use as the untouched state.
std::string text(const StatusInfo &status)
{
    std::string flags;
    for (StatusInfo::Flag flag = 1; flag <= 7; ++flag) {
        if (status.check(flag))
            flags += std::to_string(flag);
    }
    return flags;
}

// This is a stored id, not an index. In a fresh grid the two agree, which is why VertexHandle(9)
// names the same vertex there, but after a compaction only the lookup through VertexDynHandle
// still finds it.
const std::int64_t userVertex = 9;

} // namespace

TEST(SetVertexCmd, FindsItsVertexByIdAfterGarbageCollection)
{
    SharedPointer<Mesh> mesh = makeGrid();
    // Both lambdas resolve the id anew at each call. A handle kept from before the deletion would
    // point at another slot, or past the end of the vertex list, once the mesh has been compacted.
    auto index = [&] { return mesh->getVertexHandle(VertexDynHandle(userVertex)).idx(); };
    auto position = [&] { return mesh->vertex(VertexHandle(index())); };
    CommandManager manager(100);
    // The handle passed here holds just until the next command compacts the mesh, so the command
    // has to keep the vertex's id in order to undo itself later.
    manager.execute(
        new SetVertexCmd(mesh, VertexHandle(9), Vec3(6.0f, 6.0f, 6.0f), "Set Vertex"), nullptr);
    // Removes vertex 0; compacting the mesh moves the user's vertex into the freed slot.
    manager.execute(new DeleteFaceCmd(mesh, {FaceHandle(0)}, true, "Delete Face"), nullptr);
    // Guards the set-up: if the vertex had kept index 9, a command that remembered the plain index
    // would pass the rest of the test as well.
    ASSERT_NE(9, index());
    EXPECT_EQ(Vec3(6.0f, 6.0f, 6.0f), position());

    // The first undo brings face 0 and its vertex back, the second puts the old position back. The
    // lookup by id has to work across both.
    manager.undo(nullptr);
    manager.undo(nullptr);
    EXPECT_EQ(Vec3(5.0f, 5.0f, 5.0f), position());
    // Redo runs in the original order, so this one writes the position while the deletion is still
    // undone. The second redo compacts the mesh again, and the value has to follow the vertex to
    // its new slot.
    manager.redo(nullptr);
    EXPECT_EQ(Vec3(6.0f, 6.0f, 6.0f), position());
    manager.redo(nullptr);
    EXPECT_EQ(Vec3(6.0f, 6.0f, 6.0f), position());
}

TEST(SetVerticesCmd, MakesTheMovesOfOneSetVertexCmdPerEntry)
{
    // Two equal meshes, each with a vertex that has no id yet (10). The same moves go into a
    // composite of SetVertexCmd on one and into one SetVerticesCmd on the other; before each entry
    // the vertex is put where the caller wants it recorded from. Vertex 4 is listed twice.
    SharedPointer<Mesh> reference = makeGrid();
    reference->addVertex(Vec3(7.0f, 7.0f, 7.0f));
    // Copied after vertex 10 was added, so that both meshes start with the same elements and ids
    // and any later difference comes from the commands.
    SharedPointer<Mesh> mesh(new Mesh(*reference));
    // One entry of the list: `from` is written to the vertex just before its entry is built, and
    // `to` is the position the entry applies.
    struct Move
    {
        int vertex;
        Vec3 from;
        Vec3 to;
    };
    // Vertex 4 shows when the old value is read. Its entries are recorded from (1, 1, 0) and (8,
    // 8, 8). Reading at execution would find (8, 8, 8) for the first one, as that is where the
    // loop left the vertex, and undo would then not end at (1, 1, 0).
    const Move moves[] = {{10, Vec3(7.0f, 7.0f, 7.0f), Vec3(1.0f, 2.0f, 3.0f)},
        {4, Vec3(1.0f, 1.0f, 0.0f), Vec3(4.0f, 4.0f, 4.0f)},
        {0, Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 9.0f)},
        {4, Vec3(8.0f, 8.0f, 8.0f), Vec3(6.0f, 6.0f, 6.0f)}};
    SharedPointer<CompositeCommand> composite(new CompositeCommand(""));
    SharedPointer<SetVerticesCmd> list(new SetVerticesCmd(mesh, "Set Vertex"));
    for (const Move &move : moves) {
        // These writes must come before the entry is built, because the old position is taken
        // while building and not while executing.
        reference->setVertex(VertexHandle(move.vertex), move.from);
        mesh->setVertex(VertexHandle(move.vertex), move.from);
        // The constructor gives vertex 10 of the reference mesh its id, as add() does for the
        // other mesh. One entry at a time on both sides keeps the two sequences of ids equal.
        composite->add(
            new SetVertexCmd(reference, VertexHandle(move.vertex), move.to, "Set Vertex"));
        list->add(VertexHandle(move.vertex), move.to);
    }
    EXPECT_EQ(list->count(), 4u);
    CommandManager referenceManager(100);
    CommandManager manager(100);
    auto expectSame = [&](const char *when) {
        // difference() returns an empty string for equal descriptions and otherwise text that says
        // what differs, so a failure prints the difference together with the phase named by
        // `when`.
        EXPECT_EQ("", difference(describe(*reference), describe(*mesh))) << when;
    };
    auto position = [](const Mesh &of, std::int64_t id) {
        return of.vertex(of.getVertexHandle(VertexDynHandle(id)));
    };
    // Both took vertex 10's id from the generator in the same order.
    expectSame("built");
    // The ids are read here because indices 10 and 4 still name these vertices. After the deletion
    // below they may not.
    const std::int64_t newId = storedId(*mesh, VertexHandle(10));
    const std::int64_t fourId = storedId(*mesh, VertexHandle(4));

    referenceManager.execute(SharedPointer<Command>(composite.ptr()), nullptr);
    manager.execute(SharedPointer<Command>(list.ptr()), nullptr);
    expectSame("executed");
    // Entries are applied in list order, so the second one for vertex 4 wins: (4, 4, 4) is
    // overwritten by (6, 6, 6).
    EXPECT_EQ(position(*mesh, fourId), Vec3(6.0f, 6.0f, 6.0f));

    // Removing vertex 0 compacts the mesh: the vertices move to other slots and are found by id.
    referenceManager.execute(
        new DeleteFaceCmd(reference, {FaceHandle(0)}, true, "Delete Face"), nullptr);
    manager.execute(new DeleteFaceCmd(mesh, {FaceHandle(0)}, true, "Delete Face"), nullptr);
    ASSERT_NE(10, mesh->getVertexHandle(VertexDynHandle(newId)).idx());
    // Two steps, because each history holds two entries: the deletion is undone first, then the
    // moves.
    for (int step = 0; step < 2; ++step) {
        referenceManager.undo(nullptr);
        manager.undo(nullptr);
    }
    expectSame("undone");
    EXPECT_EQ(position(*mesh, newId), Vec3(7.0f, 7.0f, 7.0f));
    // The first entry of vertex 4 is undone last.
    EXPECT_EQ(position(*mesh, fourId), Vec3(1.0f, 1.0f, 0.0f));
    for (int step = 0; step < 2; ++step) {
        referenceManager.redo(nullptr);
        manager.redo(nullptr);
    }
    expectSame("redone");
    EXPECT_EQ(position(*mesh, newId), Vec3(1.0f, 2.0f, 3.0f));

    // Retargeted to copies, the moves are undone there and the originals stay.
    referenceManager.undo(nullptr);
    // Takes back only the deletion. The moves are now the next entry to undo, which is the one
    // that setUndoMeshPtr() reaches, and the copies are made while the moves are still applied.
    manager.undo(nullptr);
    SharedPointer<Mesh> referenceCopy(new Mesh(*reference));
    SharedPointer<Mesh> copy(new Mesh(*mesh));
    referenceManager.setUndoMeshPtr(referenceCopy);
    manager.setUndoMeshPtr(copy);
    referenceManager.undo(nullptr);
    manager.undo(nullptr);
    EXPECT_EQ("", difference(describe(*referenceCopy), describe(*copy)));
    EXPECT_EQ(position(*copy, newId), Vec3(7.0f, 7.0f, 7.0f));
    // The original keeps the redone position, which shows that the undo wrote to the copy alone.
    EXPECT_EQ(position(*mesh, newId), Vec3(1.0f, 2.0f, 3.0f));
}

TEST(SetEdgeSharpnessCmd, EachRunSwapsTheAppliedAndTheReplacedValue)
{
    struct Case
    {
        const char *name;
        // Whether the mesh carries sharpness data before the command runs. Without it the edge
        // counts as smooth, so that case expects false after undo.
        bool withData;
        bool initiallySharp;
        bool sharp;
        bool afterExecute;
        bool afterUndo;
    };
    const Case cases[] = {
        {"mesh without sharpness data", false, false, true, true, false},
        {"already sharp", true, true, true, true, true},
        {"smooth made sharp", true, false, true, true, false},
        {"sharp made smooth", true, true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh = makeGrid();
        const EdgeHandle edge = edgeBetween(*mesh, 4, 5);
        if (c.withData)
            mesh->setEdgeSharpness(edge, c.initiallySharp);
        // Confirms both starting points: a fresh grid has no sharpness data, and a single
        // setEdgeSharpness() call creates it, even when the value written is false.
        ASSERT_EQ(c.withData, mesh->hasEdgeSharpnessParameter());

        CommandManager manager(100);
        manager.execute(
            new SetEdgeSharpnessCmd(mesh, edge, c.sharp, "Set Edge Sharpness"), nullptr);
        // Executing has to create the data where it was missing. No expectation asks undo to
        // remove it again; only the edge's value must return.
        EXPECT_TRUE(mesh->hasEdgeSharpnessParameter());
        EXPECT_EQ(c.afterExecute, mesh->edgeSharpness(edge));
        manager.undo(nullptr);
        EXPECT_EQ(c.afterUndo, mesh->edgeSharpness(edge));
        // The second round matters because every run has to leave the replaced value ready for the
        // next one. For "sharp made smooth" the edge reads false, true, false, true over execute,
        // undo, redo and undo; a run that failed to store what it replaced would break that
        // sequence.
        manager.redo(nullptr);
        EXPECT_EQ(c.afterExecute, mesh->edgeSharpness(edge));
        manager.undo(nullptr);
        EXPECT_EQ(c.afterUndo, mesh->edgeSharpness(edge));
    }
}

TEST(SetEdgeSharpnessCmd, ExecuteReportsStartAndCompletion)
{
    SharedPointer<Mesh> mesh = makeGrid();
    SharedPointer<Command> command(
        new SetEdgeSharpnessCmd(mesh, EdgeHandle(0), true, "Set Edge Sharpness"));
    RecordingObserver observer;
    command->execute(&observer);
    const std::vector<std::string> expected = {"started", "completed"};
    EXPECT_EQ(expected, observer.calls);
    // Undo and redo get the same observer but must not report to it, so the recorded calls stay
    // the two from execute.
    command->undo(&observer);
    command->redo(&observer);
    EXPECT_EQ(expected, observer.calls);

    // A null observer must be accepted, and the value is still written without one.
    SharedPointer<Command> silent(new SetEdgeSharpnessCmd(mesh, EdgeHandle(1), true, ""));
    silent->execute(nullptr);
    EXPECT_TRUE(mesh->edgeSharpness(EdgeHandle(1)));
}

TEST(ValueCommands, WriteTheNewValueAndGiveBackTheOldOne)
{
    // Each case builds its command on the grid and reads the attribute of its element by id.
    struct Case
    {
        const char *name;
        // May prepare the mesh before it builds the command, as the tangent case does. The loop
        // therefore calls it before it checks `before`.
        std::function<Command *(SharedPointer<Mesh>)> make;
        std::function<std::string(Mesh &)> read;
        std::string before;
        std::string after;
    };
    // Elements that compacting the grid after deleting face 0 moves into freed slots: the user's
    // vertex, the last face (id 13) and the last edge (between vertices 7 and 8).
    auto vertex = [](Mesh &m) { return m.getVertexHandle(VertexDynHandle(userVertex)); };
    auto face = [](Mesh &m) { return m.getFaceHandle(FaceDynHandle(13)); };
    // The edge is found through the ids of its two end vertices, so the lookup still works when
    // compaction has renumbered vertices and edges alike.
    auto edge = [](Mesh &m) {
        return edgeBetween(m, m.getVertexHandle(VertexDynHandle(7)).idx(),
            m.getVertexHandle(VertexDynHandle(8)).idx());
    };
    // Snapshots with the element's own id, taken from a changed copy of the mesh.
    auto changedCopy = [](const Mesh &m) {
        SharedPointer<Mesh> copy(new Mesh(m));
        copy->setVertex(VertexHandle(9), Vec3(4.0f, 4.0f, 4.0f));
        copy->setVertexNormal(VertexHandle(9), Vec3(1.0f, 0.0f, 0.0f));
        copy->setFaceNormal(FaceHandle(3), Vec3(0.0f, 1.0f, 0.0f));
        copy->setFaceStatus(FaceHandle(3), StatusInfo(StatusInfo::Selected));
        copy->setEdgeStatus(edgeBetween(m, 7, 8), StatusInfo(StatusInfo::Feature));
        return copy;
    };

    const Case cases[] = {
        {"SetVertexNormalCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetVertexNormalCmd(m, vertex(*m), Vec3(1, 0, 0), "");
            },
            [&](Mesh &m) { return text(m.vertexNormal(vertex(m))); }, "(0, 0.09, 1)", "(1, 0, 0)"},
        {"SetVertexTangentCmd",
            [&](SharedPointer<Mesh> m) {
                // Gives the vertex a known tangent first, so that undo has a definite value to
                // return to.
                m->setVertexTangent(vertex(*m), Vec3(0, 1, 0));
                return new SetVertexTangentCmd(m, vertex(*m), Vec3(1, 0, 0), "");
            },
            [&](Mesh &m) { return text(m.vertexTangent(vertex(m))); }, "(0, 1, 0)", "(1, 0, 0)"},
        {"SetVertexStatusCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetVertexStatusCmd(m, vertex(*m), StatusInfo(StatusInfo::Locked), "");
            },
            [&](Mesh &m) { return text(m.vertexStatus(vertex(m))); }, "", "2"},
        {"SetVertexStateCmd",
            [&](SharedPointer<Mesh> m) {
                // The changed copy is a temporary that lives to the end of this statement, so the
                // command is constructed while its source mesh still exists. The state is then
                // applied to m, not to the copy.
                return new SetVertexStateCmd(
                    m, vertex(*m), changedCopy(*m)->vertexState(VertexHandle(9)), "");
            },
            [&](Mesh &m) {
                return text(m.vertex(vertex(m))) + " " + text(m.vertexNormal(vertex(m)));
            },
            "(5, 5, 5) (0, 0.09, 1)", "(4, 4, 4) (1, 0, 0)"},
        {"SetFaceNormalCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetFaceNormalCmd(m, face(*m), Vec3(0, 0, -1), "");
            },
            [&](Mesh &m) { return text(m.faceNormal(face(m))); }, "(0.03, 0, 1)", "(0, 0, -1)"},
        {"SetFaceStatusCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetFaceStatusCmd(m, face(*m), StatusInfo(StatusInfo::Hidden), "");
            },
            [&](Mesh &m) { return text(m.faceStatus(face(m))); }, "", "4"},
        {"SetFaceStateCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetFaceStateCmd(
                    m, face(*m), changedCopy(*m)->faceState(FaceHandle(3)), "");
            },
            [&](Mesh &m) {
                // Position of the digits matters: with no flag set the text ends in the blank
                // after the normal, hence "(0.03, 0, 1) " as the earlier value, while the selected
                // flag turns it into "(0, 1, 0) 3".
                return text(m.faceNormal(face(m))) + " " + text(m.faceStatus(face(m)));
            },
            "(0.03, 0, 1) ", "(0, 1, 0) 3"},
        {"SetEdgeStatusCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetEdgeStatusCmd(m, edge(*m), StatusInfo(StatusInfo::Tagged), "");
            },
            [&](Mesh &m) { return text(m.edgeStatus(edge(m))); }, "", "6"},
        {"SetEdgeStateCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetEdgeStateCmd(
                    m, edge(*m), changedCopy(*m)->edgeState(edgeBetween(*m, 7, 8)), "");
            },
            [&](Mesh &m) { return text(m.edgeStatus(edge(m))); }, "", "5"},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh = makeGrid();
        CommandManager manager(100);
        SharedPointer<Command> command(c.make(mesh));
        EXPECT_EQ(c.before, c.read(*mesh));
        manager.execute(command, nullptr);
        EXPECT_EQ(c.after, c.read(*mesh));
        // Compacting the mesh in between renumbers the element.
        manager.execute(new DeleteFaceCmd(mesh, {FaceHandle(0)}, true, "Delete Face"), nullptr);
        // Undoes the deletion, then the value. The command was built with a handle from before the
        // compaction and must still reach the same element.
        manager.undo(nullptr);
        manager.undo(nullptr);
        EXPECT_EQ(c.before, c.read(*mesh));
        // Only the value command is redone; the deletion stays undone.
        manager.redo(nullptr);
        EXPECT_EQ(c.after, c.read(*mesh));
    }
}

TEST(SelectionCommands, UndoGivesBackTheEarlierSelection)
{
    // Per element kind: select two elements beforehand, and read which elements are selected (as
    // sorted ids).
    struct Kind
    {
        const char *name;
        std::function<void(Mesh &)> preselect;
        // The flag chooses between selecting all elements of the kind (true) and deselecting all
        // of them (false).
        std::function<Command *(SharedPointer<Mesh>, bool)> make;
        std::function<std::vector<std::int64_t>(Mesh &)> selected;
        // Live elements of the grid, and after face 0 and its corner vertex are gone.
        size_t total;
        size_t totalWithoutFace0;
    };
    const Kind kinds[] = {
        {"vertices",
            [](Mesh &m) {
                for (int v : {1, 5})
                    m.setVertexStatus(v, StatusInfo(StatusInfo::Selected));
            },
            [](SharedPointer<Mesh> m, bool on) { return new SetVerticesSelectionCmd(m, on, ""); },
            [](Mesh &m) {
                std::vector<VertexHandle> handles;
                m.getSelectedVertices(handles, true);
                std::vector<std::int64_t> ids;
                for (const VertexHandle &h : handles)
                    ids.push_back(storedId(m, h));
                // Compaction changes the order in which elements are visited, so the ids are
                // sorted to make two selections comparable as plain vectors.
                std::sort(ids.begin(), ids.end());
                return ids;
            },
            10, 9},
        {"faces",
            [](Mesh &m) {
                for (int f : {1, 3})
                    m.setFaceStatus(f, StatusInfo(StatusInfo::Selected));
            },
            [](SharedPointer<Mesh> m, bool on) { return new SetFacesSelectionCmd(m, on, ""); },
            [](Mesh &m) {
                std::vector<FaceHandle> handles;
                m.getSelectedFaces(handles, true);
                std::vector<std::int64_t> ids;
                for (const FaceHandle &h : handles)
                    ids.push_back(storedId(m, h));
                std::sort(ids.begin(), ids.end());
                return ids;
            },
            4, 3},
        {"edges",
            [](Mesh &m) {
                m.setEdgeStatus(edgeBetween(m, 4, 5), StatusInfo(StatusInfo::Selected));
                m.setEdgeStatus(edgeBetween(m, 7, 8), StatusInfo(StatusInfo::Selected));
            },
            [](SharedPointer<Mesh> m, bool on) { return new SetEdgesSelectionCmd(m, on, ""); },
            [](Mesh &m) {
                std::vector<EdgeHandle> handles;
                m.getSelectedEdges(handles, true);
                std::vector<std::int64_t> ids;
                for (const EdgeHandle &h : handles)
                    ids.push_back(storedId(m, h));
                std::sort(ids.begin(), ids.end());
                return ids;
            },
            12, 10},
    };

    for (const Kind &kind : kinds) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(testing::Message() << kind.name << (on ? " selected" : " deselected"));
            SharedPointer<Mesh> mesh = makeGrid();
            kind.preselect(*mesh);
            const std::vector<std::int64_t> before = kind.selected(*mesh);
            // Two selected elements are neither none nor all, so an undo that merely inverted the
            // command, clearing or filling the whole selection, would not give back `before`.
            ASSERT_EQ(2u, before.size());

            CommandManager manager(100);
            manager.execute(kind.make(mesh, on), nullptr);
            // Deleting face 0 (with its corner) compacts the mesh in between.
            manager.execute(new DeleteFaceCmd(mesh, {FaceHandle(0)}, true, "Delete Face"), nullptr);
            // Read after the compaction. For the edges with `on` set this is 10 of the former 12,
            // since two edges go with face 0.
            const std::vector<std::int64_t> after = kind.selected(*mesh);
            EXPECT_EQ(on ? kind.totalWithoutFace0 : 0u, after.size());

            manager.undo(nullptr);
            manager.undo(nullptr);
            EXPECT_EQ(before, kind.selected(*mesh));
            manager.redo(nullptr);
            // The deletion is still undone at this point, so selecting covers the full grid again:
            // 10 vertices, 4 faces or 12 edges.
            EXPECT_EQ(on ? kind.total : 0u, kind.selected(*mesh).size());
            manager.redo(nullptr);
            EXPECT_EQ(after, kind.selected(*mesh));
        }
    }
}
