// The command manager's history arithmetic (depth bound, cursor, clearing, texts), its re-entry
// guard and retargeting, and the composite command.

#include "FacetryCommand.h"
#include "FacetryMesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

// Logs "<text>.execute", "<text>.undo", "<text>.redo" and "<text>.setMeshPtr" into a shared
// journal and counts the live instances, so that tests see what ran and what was released.
class FakeCommand : public Command
{
public:
    // The journal is held by reference and has to outlive the command, so the tests declare it
    // before the manager. liveCount may be null when a test does not follow lifetimes.
    FakeCommand(const std::string &text, std::vector<std::string> &journal, int *liveCount,
        bool undoable = true)
        : Command(text)
        , m_journal(journal)
        , m_liveCount(liveCount)
        , m_undoable(undoable)
    {
        if (m_liveCount)
            ++*m_liveCount;
    }
    // Lowering the counter here is how a test sees the moment at which the last reference to a
    // command is dropped.
    ~FakeCommand() override
    {
        if (m_liveCount)
            --*m_liveCount;
    }

    // The call is logged before the callback runs, so a callback that throws or clears the manager
    // still leaves its entry in the journal.
    void execute(VAZevir::StatusObserver *) override
    {
        m_journal.push_back(text() + ".execute");
        if (onExecute)
            onExecute();
    }
    void undo(VAZevir::StatusObserver *) override
    {
        m_journal.push_back(text() + ".undo");
        if (onUndo)
            onUndo();
    }
    void redo(VAZevir::StatusObserver *) override
    {
        m_journal.push_back(text() + ".redo");
        if (onRedo)
            onRedo();
    }
    // The manager asks this to decide whether a command enters the history or empties it.
    bool isUndoAble() const override { return m_undoable; }
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override
    {
        m_journal.push_back(text() + ".setMeshPtr");
        this->mesh = mesh;
    }

    // Empty unless a test sets them. They run inside the manager's own call, which lets a test
    // re-enter the manager, throw, or clear the history at exactly that point.
    std::function<void()> onExecute;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    SharedPointer<Mesh> mesh;

private:
    std::vector<std::string> &m_journal;
    int *m_liveCount;
    bool m_undoable;
};

// Operations: e executes an undoable command, n a command that cannot be undone (both named c1,
// c2, ... in the order of executing), u undoes, r redoes, U clearUndo, R clearRedo, X clear.
struct HistoryCase
{
    const char *name;
    unsigned int depth;
    std::string operations;
    // Result of the last e, n, u or r; -1 when there is none.
    int lastResult;
    // In each row this is the sum of undoCount and redoCount: the history is one list, and a
    // cursor splits it into done and undone entries.
    unsigned int count;
    unsigned int undoCount;
    unsigned int redoCount;
    // Text of the entry that the next undo would take, empty when there is none; redoText is the
    // same for redo.
    std::string undoText;
    std::string redoText;
    // The last command call, "" for none.
    std::string lastCall;
};

std::string repeated(char operation, int times)
{
    return std::string(static_cast<size_t>(times), operation);
}

} // namespace

TEST(CommandManager, HistoryArithmetic)
{
    // Two rows traced: "eeeuue" undoes c3 and c2, and executing c4 then drops both, leaving c1 and
    // c4 to undo. "eeeeeuuU" undoes c5 and c4, and clearUndo then drops c1 to c3, so two entries
    // remain and c4 is the next to redo. With depth 2, "eee" pushes c1 out when c3 arrives.
    const HistoryCase cases[] = {
        {"empty", 100, "", -1, 0, 0, 0, "", "", ""},
        {"undo on empty", 100, "u", 0, 0, 0, 0, "", "", ""},
        {"redo on empty", 100, "r", 0, 0, 0, 0, "", "", ""},
        {"three executed", 100, "eee", 1, 3, 3, 0, "c3", "", "c3.execute"},
        {"partly undone", 100, "eeeu", 1, 3, 2, 1, "c2", "c3", "c3.undo"},
        {"depth bound drops the oldest", 100, repeated('e', 101), 1, 100, 100, 0, "c101", "",
            "c101.execute"},
        {"bounded history undone to its oldest", 100, repeated('e', 101) + repeated('u', 100), 1,
            100, 0, 100, "", "c2", "c2.undo"},
        {"undo beyond the oldest", 100, repeated('e', 101) + repeated('u', 101), 0, 100, 0, 100, "",
            "c2", "c2.undo"},
        {"depth two", 2, "eeeuu", 1, 2, 0, 2, "", "c2", "c2.undo"},
        {"depth zero keeps nothing", 0, "eee", 1, 0, 0, 0, "", "", "c3.execute"},
        {"execute drops the undone entries", 100, "eeeuue", 1, 2, 2, 0, "c4", "", "c4.execute"},
        {"then undo", 100, "eeeuueu", 1, 2, 1, 1, "c1", "c4", "c4.undo"},
        {"execute after undoing all", 100, "eeuue", 1, 1, 1, 0, "c3", "", "c3.execute"},
        {"non-undoable empties the history", 100, "eeeeen", 1, 0, 0, 0, "", "", "c6.execute"},
        {"redo after all redone", 100, "eeuurrr", 0, 2, 2, 0, "c2", "", "c2.redo"},
        {"clearUndo keeps the redo part", 100, "eeeeeuuU", 1, 2, 0, 2, "", "c4", "c4.undo"},
        {"redo after clearUndo", 100, "eeeeeuuUr", 1, 2, 1, 1, "c4", "c5", "c4.redo"},
        {"clearUndo with nothing done", 100, "eeuuU", 1, 2, 0, 2, "", "c1", "c1.undo"},
        {"clearRedo", 100, "eeeuuR", 1, 1, 1, 0, "c1", "", "c2.undo"},
        {"clearRedo with nothing undone", 100, "eeR", 1, 2, 2, 0, "c2", "", "c2.execute"},
        {"clear", 100, "eeuX", 1, 0, 0, 0, "", "", "c2.undo"},
    };

    for (const HistoryCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> journal;
        // Declared outside the inner block because the commands write to it when the manager is
        // destroyed.
        int live = 0;
        int lastResult = -1;
        int executed = 0;
        {
            // The inner block ends the manager's life before the final check, which then proves
            // that its destructor releases whatever the history still held.
            CommandManager manager(c.depth);
            EXPECT_EQ(c.depth, manager.maxStackDepth());
            for (char operation : c.operations) {
                switch (operation) {
                case 'e':
                case 'n':
                    // Both operations share this branch; only 'e' passes true for undoable. The
                    // boolean result is stored as 1 or 0, so -1 stays recognisable as no call
                    // made.
                    lastResult = manager.execute(new FakeCommand("c" + std::to_string(++executed),
                                                     journal, &live, operation == 'e'),
                        nullptr);
                    break;
                case 'u':
                    lastResult = manager.undo(nullptr);
                    break;
                case 'r':
                    lastResult = manager.redo(nullptr);
                    break;
                case 'U':
                    manager.clearUndo();
                    break;
                case 'R':
                    manager.clearRedo();
                    break;
                case 'X':
                    manager.clear();
                    break;
                }
            }

            // The clearing operations return nothing into lastResult, so a row such as "eeuX"
            // still expects the 1 of its undo.
            EXPECT_EQ(c.lastResult, lastResult);
            EXPECT_EQ(c.count, manager.commandsCount());
            EXPECT_EQ(c.count == 0, manager.empty());
            EXPECT_EQ(c.undoCount, manager.undoCommandsCount());
            EXPECT_EQ(c.redoCount, manager.redoCommandsCount());
            EXPECT_EQ(c.undoCount > 0, manager.canUndo());
            EXPECT_EQ(c.redoCount > 0, manager.canRedo());
            EXPECT_EQ(c.undoText, manager.undoText());
            EXPECT_EQ(c.redoText, manager.redoText());
            // The next commands are the entries those texts name.
            const Command *nextUndo = manager.nextUndoCommand();
            const Command *nextRedo = manager.nextRedoCommand();
            EXPECT_EQ(c.undoCount > 0, nextUndo != nullptr);
            EXPECT_EQ(c.redoCount > 0, nextRedo != nullptr);
            EXPECT_EQ(c.undoText, nextUndo ? nextUndo->text() : std::string());
            EXPECT_EQ(c.redoText, nextRedo ? nextRedo->text() : std::string());
            // A command runs even when it is not kept: with depth 0 the history stays empty, yet
            // the last call is c3.execute.
            EXPECT_EQ(c.lastCall, journal.empty() ? std::string() : journal.back());
            EXPECT_FALSE(manager.isExecuting());
            // Only the history holds commands: dropped entries are released at once.
            EXPECT_EQ(static_cast<int>(c.count), live);
        }
        EXPECT_EQ(0, live);
    }
}

// A command may clear the history of its own manager while it is undone or redone. The cursor
// then steps only when the command still stands where it stood; otherwise the cleared state
// stays, and no later call reads outside the history.
TEST(CommandManager, CommandThatClearsItsManagerWhileRunningLeavesASoundHistory)
{
    struct Case
    {
        const char *name;
        // Executed commands c1..cn, then this many undos before the one that is watched.
        int executed;
        // Places the cursor: with three executed commands and one undo before, c2 is the next to
        // undo and c3 the next to redo.
        int undoneBefore;
        // The watched call: 'u' undo or 'r' redo; the command it runs calls `clearing`.
        char call;
        char clearing; // 'X' clear, 'U' clearUndo, 'R' clearRedo
        // The counts and texts are those expected right after the watched call has returned.
        unsigned int count;
        unsigned int undoCount;
        unsigned int redoCount;
        std::string undoText;
        std::string redoText;
    };
    const Case cases[] = {
        {"clear while undoing", 2, 0, 'u', 'X', 0, 0, 0, "", ""},
        {"clear while redoing", 2, 1, 'r', 'X', 0, 0, 0, "", ""},
        // c2 is undone; clearUndo drops c1 and c2 and leaves c3 to redo.
        {"clearUndo while undoing", 3, 1, 'u', 'U', 1, 0, 1, "", "c3"},
        // c2 stays where it was: the cursor steps as usual.
        {"clearRedo while undoing", 3, 1, 'u', 'R', 2, 1, 1, "c1", "c2"},
        // While c2 is redone the cursor still counts it as undone: clearRedo drops c2 and c3.
        {"clearRedo while redoing", 3, 2, 'r', 'R', 1, 1, 0, "c1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> journal;
        int live = 0;
        {
            CommandManager manager(100);
            std::vector<FakeCommand *> commands;
            for (int i = 1; i <= c.executed; ++i) {
                // The raw pointers are used only while the history still holds the commands. Once
                // the watched call has run, some of them may be gone, and the test no longer
                // touches them.
                commands.push_back(new FakeCommand("c" + std::to_string(i), journal, &live));
                ASSERT_TRUE(manager.execute(commands.back(), nullptr));
            }
            for (int i = 0; i < c.undoneBefore; ++i)
                ASSERT_TRUE(manager.undo(nullptr));

            // The command the watched call runs: the next to undo, or the next to redo.
            const int cursor = c.executed - c.undoneBefore - 1;
            // For undo with 3 executed and 1 undone, cursor is 3 - 1 - 1 = 1, which picks
            // commands[1], c2. For redo with 3 executed and 2 undone it is 0, and the entry after
            // it is again c2.
            FakeCommand *watched
                = commands[static_cast<size_t>(c.call == 'u' ? cursor : cursor + 1)];
            // Captures the manager and the case by reference, which is enough because both outlive
            // every call made in this block.
            const std::function<void()> clearing = [&manager, &c] {
                if (c.clearing == 'X')
                    manager.clear();
                else if (c.clearing == 'U')
                    manager.clearUndo();
                else
                    manager.clearRedo();
            };
            (c.call == 'u' ? watched->onUndo : watched->onRedo) = clearing;
            // The call succeeds even when the command has emptied the history. In the clear cases
            // the history gives up its reference while the command is still running, so the
            // manager has to keep the command alive until its undo or redo returns.
            EXPECT_TRUE(c.call == 'u' ? manager.undo(nullptr) : manager.redo(nullptr));

            EXPECT_EQ(c.count, manager.commandsCount());
            EXPECT_EQ(c.undoCount, manager.undoCommandsCount());
            EXPECT_EQ(c.redoCount, manager.redoCommandsCount());
            EXPECT_EQ(c.undoText, manager.undoText());
            EXPECT_EQ(c.redoText, manager.redoText());
            // Equal numbers mean that no dropped command is kept alive after the call, the one
            // that was running included.
            EXPECT_EQ(static_cast<int>(c.count), live);

            // Undo and redo keep to what is left: each answers as the counts say.
            EXPECT_EQ(c.undoCount > 0, manager.undo(nullptr));
            // Redo can succeed for two reasons: an entry was already waiting, or the undo just
            // above has made one. After "clearRedo while redoing", c1 is undone and then redone
            // although redoCount was 0.
            EXPECT_EQ(c.undoCount > 0 || c.redoCount > 0, manager.redo(nullptr));
            EXPECT_FALSE(manager.isExecuting());
        }
        EXPECT_EQ(0, live);
    }
}

TEST(CommandManager, NullCommandIsRefused)
{
    std::vector<std::string> journal;
    CommandManager manager(100);
    manager.execute(new FakeCommand("a", journal, nullptr), nullptr);
    // Refusing has to leave the history as it was: "a" is still there and still the next to undo.
    EXPECT_FALSE(manager.execute(SharedPointer<Command>(), nullptr));
    EXPECT_EQ(1u, manager.commandsCount());
    EXPECT_EQ("a", manager.undoText());
}

TEST(CommandManager, ExecuteFromInsideARunningCommandIsRefused)
{
    std::vector<std::string> journal;
    CommandManager manager(100);
    FakeCommand *outer = new FakeCommand("outer", journal, nullptr);
    // Starts as true so that only a refused inner call can turn it to false; it is set again
    // before undo and before redo for the same reason.
    bool innerResult = true;
    bool executingInside = false;
    auto tryInner = [&] {
        executingInside = manager.isExecuting();
        // The refused command is neither run nor stored. No inner entry appears in the journal,
        // and the count stays at one.
        innerResult = manager.execute(new FakeCommand("inner", journal, nullptr), nullptr);
    };
    outer->onExecute = tryInner;
    outer->onUndo = tryInner;
    outer->onRedo = tryInner;

    EXPECT_TRUE(manager.execute(outer, nullptr));
    EXPECT_TRUE(executingInside);
    EXPECT_FALSE(innerResult);
    EXPECT_FALSE(manager.isExecuting());
    EXPECT_EQ(1u, manager.commandsCount());
    EXPECT_EQ("outer", manager.undoText());

    // Undo and redo only raise the flag, which refuses the execute attempted inside them.
    innerResult = true;
    // Undo must still run its own command while the flag is up; only the nested execute is turned
    // away.
    EXPECT_TRUE(manager.undo(nullptr));
    EXPECT_FALSE(innerResult);
    innerResult = true;
    EXPECT_TRUE(manager.redo(nullptr));
    EXPECT_FALSE(innerResult);

    const std::vector<std::string> expected = {"outer.execute", "outer.undo", "outer.redo"};
    EXPECT_EQ(expected, journal);
    EXPECT_EQ(1u, manager.commandsCount());
    EXPECT_EQ(1u, manager.undoCommandsCount());
}

TEST(CommandManager, StaysUsableAfterACommandThrows)
{
    std::vector<std::string> journal;
    CommandManager manager(100);

    FakeCommand *failing = new FakeCommand("failing", journal, nullptr);
    failing->onExecute = [] { throw std::runtime_error("execute failed"); };
    // The exception reaches the caller, but the running flag must be lowered on the way out, or
    // every later execute would be refused. The command that failed does not enter the history.
    EXPECT_THROW(manager.execute(failing, nullptr), std::runtime_error);
    EXPECT_FALSE(manager.isExecuting());
    EXPECT_TRUE(manager.empty());

    FakeCommand *failingUndo = new FakeCommand("failing undo", journal, nullptr);
    failingUndo->onUndo = [] { throw std::runtime_error("undo failed"); };
    EXPECT_TRUE(manager.execute(failingUndo, nullptr));
    // The cursor may step only after the command's undo has returned, so an exception leaves it in
    // place.
    EXPECT_THROW(manager.undo(nullptr), std::runtime_error);
    EXPECT_FALSE(manager.isExecuting());
    // The entry whose undo failed is still the one to undo.
    EXPECT_EQ("failing undo", manager.undoText());

    EXPECT_TRUE(manager.execute(new FakeCommand("next", journal, nullptr), nullptr));
    EXPECT_EQ("next", manager.undoText());
    // "failing undo" still counts as done, so "next" is added behind it instead of replacing it,
    // which gives two entries.
    EXPECT_EQ(2u, manager.commandsCount());
}

TEST(CommandManager, RetargetsTheNextEntryToUndoAndToRedo)
{
    std::vector<std::string> journal;
    CommandManager manager(100);
    SharedPointer<Mesh> mesh(new Mesh);

    // Nothing to retarget: nothing is called.
    manager.setUndoMeshPtr(mesh);
    manager.setRedoMeshPtr(mesh);
    EXPECT_TRUE(journal.empty());

    FakeCommand *a = new FakeCommand("a", journal, nullptr);
    FakeCommand *b = new FakeCommand("b", journal, nullptr);
    // These references keep both commands alive independently of the history, so a->mesh and
    // b->mesh can be read at the end.
    SharedPointer<Command> holdA(a);
    SharedPointer<Command> holdB(b);
    manager.execute(holdA, nullptr);
    manager.execute(holdB, nullptr);
    // Puts the cursor between the two entries: a is the next to undo, b the next to redo.
    manager.undo(nullptr);
    // Drops the execute and undo calls, so that the journal afterwards holds only what the
    // retargeting does.
    journal.clear();

    manager.setUndoMeshPtr(mesh);
    manager.setRedoMeshPtr(mesh);
    const std::vector<std::string> expected = {"a.setMeshPtr", "b.setMeshPtr"};
    EXPECT_EQ(expected, journal);
    // Compares the pointers: each command must receive the very mesh that was passed in.
    EXPECT_TRUE(a->mesh == mesh.ptr());
    EXPECT_TRUE(b->mesh == mesh.ptr());
}

TEST(CompositeCommand, RunsMembersInOrderAndUndoesThemInReverse)
{
    std::vector<std::string> journal;
    CompositeCommand *group = new CompositeCommand("group");
    for (const char *name : {"A", "B", "C"})
        group->add(new FakeCommand(name, journal, nullptr));
    EXPECT_EQ(3u, group->commandsCount());
    EXPECT_EQ("group", group->text());

    CommandManager manager(100);
    manager.execute(group, nullptr);
    manager.undo(nullptr);
    manager.redo(nullptr);
    SharedPointer<Mesh> mesh(new Mesh);
    // After the redo the group is the next entry to undo, so it receives the mesh and has to hand
    // it on to every member, in the order in which they were added.
    manager.setUndoMeshPtr(mesh);

    const std::vector<std::string> expected
        = {"A.execute", "B.execute", "C.execute", "C.undo", "B.undo", "A.undo", "A.redo", "B.redo",
            "C.redo", "A.setMeshPtr", "B.setMeshPtr", "C.setMeshPtr"};
    EXPECT_EQ(expected, journal);
    // The members are not entries of their own; a single undo takes back all three.
    EXPECT_EQ(1u, manager.commandsCount());
}

TEST(CompositeCommand, IgnoresNullMembers)
{
    std::vector<std::string> journal;
    SharedPointer<CompositeCommand> group(new CompositeCommand("group"));
    group->add(SharedPointer<Command>());
    group->add(new FakeCommand("A", journal, nullptr));
    group->add(SharedPointer<Command>());
    EXPECT_EQ(1u, group->commandsCount());

    // The group runs directly here, without a manager, so each of the four calls goes straight
    // over its member list and would meet a null member if one had been stored.
    group->execute(nullptr);
    group->undo(nullptr);
    group->redo(nullptr);
    group->setMeshPtr(SharedPointer<Mesh>(new Mesh));
    EXPECT_TRUE(group->isUndoAble());
    const std::vector<std::string> expected = {"A.execute", "A.undo", "A.redo", "A.setMeshPtr"};
    EXPECT_EQ(expected, journal);
}

TEST(CompositeCommand, EmptyGroupIsOneUndoableEntry)
{
    CommandManager manager(100);
    SharedPointer<CompositeCommand> group(new CompositeCommand("nothing"));
    // With no members, nothing speaks against undoing. Were the answer false, executing an empty
    // group would empty the history of its manager.
    EXPECT_TRUE(group->isUndoAble());
    EXPECT_TRUE(manager.execute(group.ptr(), nullptr));
    EXPECT_EQ(1u, manager.commandsCount());
    EXPECT_TRUE(manager.undo(nullptr));
    EXPECT_TRUE(manager.redo(nullptr));
}

TEST(CompositeCommand, OneNonUndoableMemberMakesTheGroupClearTheHistory)
{
    std::vector<std::string> journal;
    CommandManager manager(100);
    manager.execute(new FakeCommand("earlier", journal, nullptr), nullptr);

    CompositeCommand *group = new CompositeCommand("group");
    group->add(new FakeCommand("A", journal, nullptr));
    group->add(new FakeCommand("B", journal, nullptr, false));
    // One member that cannot be undone is enough, whatever its position: the group could not
    // restore the state before it as a whole.
    EXPECT_FALSE(group->isUndoAble());

    // Success means that the command ran, not that it can be undone. Both members are executed,
    // then the history is emptied, which takes "earlier" with it.
    EXPECT_TRUE(manager.execute(group, nullptr));
    EXPECT_TRUE(manager.empty());
    EXPECT_FALSE(manager.canUndo());
    const std::vector<std::string> expected = {"earlier.execute", "A.execute", "B.execute"};
    EXPECT_EQ(expected, journal);
}
