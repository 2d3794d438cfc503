/*
 * Runs edits and remembers them in one queue that a cursor splits: entries up to the cursor are
 * done, those after it are undone. Executing appends right behind the cursor, undo and redo run
 * one entry and then move the cursor by one, and the counts, texts and next-command queries are
 * worked out from the cursor and the queue. A flag raised around a running command makes a nested
 * execute fail. A group hands each action on to its members, so the manager treats it like any
 * other entry.
 */
#include "FacetryCommand.h"

#include "FacetryMesh.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace Facetry {

// --- Command

Command::Command(const std::string &text)
    : m_text(text)
{ }

Command::~Command() = default;

std::string Command::text() const
{
    return m_text;
}

// --- CommandManager

class CommandManager::Impl
{
public:
    // Oldest first; entries 0..cursor are done, the rest undone.
    std::deque<SharedPointer<Command>> history;
    std::uint32_t maxStackDepth = 100;
    // Index of the newest done entry, -1 when none is done. With 5 entries and the cursor at 2,
    // entries 0 to 2 can be undone (2 + 1 = 3) and entries 3 and 4 redone (5 - 2 - 1 = 2).
    std::int32_t cursor = -1;
    bool executing = false;

    // Whether the command still stands at that place of the history. A command may clear the
    // history of its own manager while it is undone or redone; the cursor then stays as the
    // clearing left it instead of stepping past the shortened history.
    bool holdsAt(std::int32_t place, const SharedPointer<Command> &command) const
    {
        return place >= 0 && static_cast<size_t>(place) < history.size()
            && history[static_cast<size_t>(place)].ptr() == command.ptr();
    }
};

namespace {

// Raises the manager's executing flag for the lifetime of the guard. The flag also drops when a
// command throws, so that the manager stays usable after the exception has passed through.
class ExecutingGuard
{
public:
    explicit ExecutingGuard(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~ExecutingGuard() { m_flag = false; }
    ExecutingGuard(const ExecutingGuard &) = delete;
    ExecutingGuard &operator=(const ExecutingGuard &) = delete;

private:
    bool &m_flag;
};

} // namespace

CommandManager::CommandManager(unsigned int maxStackDepth)
    : m_impl(new Impl)
{
    m_impl->maxStackDepth = maxStackDepth;
}

CommandManager::~CommandManager() = default;

unsigned int CommandManager::maxStackDepth() const
{
    return m_impl->maxStackDepth;
}

bool CommandManager::execute(SharedPointer<Command> command, VAZevir::StatusObserver *observer)
{
    if (!command || m_impl->executing)
        return false;

    {
        ExecutingGuard guard(m_impl->executing);
        command->execute(observer);
    }

    // The history is changed only after the command has returned, so a throwing command is not
    // recorded. Older entries go here because their undo data describes the state before an edit
    // that cannot be taken back.
    if (!command->isUndoAble()) {
        clear();
        return true;
    }

    // Undone entries have to go before the append: otherwise the new command would land behind
    // them and the cursor would count them as done.
    clearRedo();
    std::deque<SharedPointer<Command>> &history = m_impl->history;
    history.push_back(command);
    // With a depth of 3 and entries A, B, C, adding D drops A and the cursor becomes 2. A depth of
    // 0 drops the new command as well: it has run, but the cursor is -1 and nothing can be undone.
    while (history.size() > m_impl->maxStackDepth)
        history.pop_front();
    m_impl->cursor = static_cast<std::int32_t>(history.size()) - 1;
    return true;
}

bool CommandManager::undo(VAZevir::StatusObserver *observer)
{
    if (!canUndo())
        return false;
    // The history holds the command; a copy of the pointer keeps it alive should the command
    // clear the history while it runs.
    const std::int32_t place = m_impl->cursor;
    const SharedPointer<Command> command = m_impl->history[static_cast<size_t>(place)];
    ExecutingGuard guard(m_impl->executing);
    // The cursor moves only after the command returns, so a command that throws remains the next
    // one to undo.
    command->undo(observer);
    if (m_impl->holdsAt(place, command))
        m_impl->cursor = place - 1;
    return true;
}

bool CommandManager::redo(VAZevir::StatusObserver *observer)
{
    if (!canRedo())
        return false;
    const std::int32_t place = m_impl->cursor + 1;
    const SharedPointer<Command> command = m_impl->history[static_cast<size_t>(place)];
    ExecutingGuard guard(m_impl->executing);
    command->redo(observer);
    if (m_impl->holdsAt(place, command))
        m_impl->cursor = place;
    return true;
}

bool CommandManager::canUndo() const
{
    return static_cast<std::int32_t>(undoCommandsCount()) > 0;
}

bool CommandManager::canRedo() const
{
    return static_cast<std::int32_t>(redoCommandsCount()) > 0;
}

unsigned int CommandManager::undoCommandsCount() const
{
    return static_cast<unsigned int>(m_impl->cursor + 1);
}

unsigned int CommandManager::redoCommandsCount() const
{
    return static_cast<unsigned int>(
        static_cast<std::int32_t>(m_impl->history.size()) - m_impl->cursor - 1);
}

unsigned int CommandManager::commandsCount() const
{
    return static_cast<unsigned int>(m_impl->history.size());
}

bool CommandManager::empty() const
{
    return m_impl->history.empty();
}

void CommandManager::clear()
{
    m_impl->history.clear();
    m_impl->cursor = -1;
}

void CommandManager::clearRedo()
{
    if (!canRedo())
        return;
    m_impl->history.resize(static_cast<size_t>(m_impl->cursor + 1));
}

void CommandManager::clearUndo()
{
    if (!canUndo())
        return;
    std::deque<SharedPointer<Command>> &history = m_impl->history;
    // With 5 entries and the cursor at 2, the first three go; the former entry 3 is now entry 0,
    // which a cursor of -1 makes the next one to redo.
    history.erase(history.begin(), history.begin() + (m_impl->cursor + 1));
    m_impl->cursor = -1;
}

std::string CommandManager::undoText() const
{
    if (!canUndo())
        return std::string();
    return m_impl->history[static_cast<size_t>(m_impl->cursor)]->text();
}

std::string CommandManager::redoText() const
{
    if (!canRedo())
        return std::string();
    return m_impl->history[static_cast<size_t>(m_impl->cursor + 1)]->text();
}

const Command *CommandManager::nextUndoCommand() const
{
    return canUndo() ? m_impl->history[static_cast<size_t>(m_impl->cursor)].ptr() : nullptr;
}

const Command *CommandManager::nextRedoCommand() const
{
    return canRedo() ? m_impl->history[static_cast<size_t>(m_impl->cursor + 1)].ptr() : nullptr;
}

bool CommandManager::isExecuting() const
{
    return m_impl->executing;
}

// Only this one entry is retargeted. The others keep the mesh they have until they are next in
// turn and the caller retargets them too.
void CommandManager::setUndoMeshPtr(SharedPointer<Mesh> mesh)
{
    if (canUndo())
        m_impl->history[static_cast<size_t>(m_impl->cursor)]->setMeshPtr(mesh);
}

void CommandManager::setRedoMeshPtr(SharedPointer<Mesh> mesh)
{
    if (canRedo())
        m_impl->history[static_cast<size_t>(m_impl->cursor + 1)]->setMeshPtr(mesh);
}

// --- CompositeCommand

class CompositeCommand::Impl
{
public:
    // In the order of adding; never null.
    std::vector<SharedPointer<Command>> commands;
};

CompositeCommand::CompositeCommand(const std::string &text)
    : Command(text)
    , m_impl(new Impl)
{ }

CompositeCommand::~CompositeCommand() = default;

// Members belong in the group before it first runs: undo goes through all of them and keeps no
// note of which were executed.
void CompositeCommand::add(SharedPointer<Command> command)
{
    if (command)
        m_impl->commands.push_back(std::move(command));
}

unsigned int CompositeCommand::commandsCount() const
{
    return static_cast<unsigned int>(m_impl->commands.size());
}

void CompositeCommand::execute(VAZevir::StatusObserver *observer)
{
    for (const SharedPointer<Command> &command : m_impl->commands)
        command->execute(observer);
}

// Reverse order lets each member find the mesh as it left it, with the changes of later members
// already taken back.
void CompositeCommand::undo(VAZevir::StatusObserver *observer)
{
    for (auto it = m_impl->commands.rbegin(); it != m_impl->commands.rend(); ++it)
        (*it)->undo(observer);
}

void CompositeCommand::redo(VAZevir::StatusObserver *observer)
{
    for (const SharedPointer<Command> &command : m_impl->commands)
        command->redo(observer);
}

// One member that cannot be undone decides for the whole group, and CommandManager::execute then
// empties its history after running it.
bool CompositeCommand::isUndoAble() const
{
    for (const SharedPointer<Command> &command : m_impl->commands) {
        if (!command->isUndoAble())
            return false;
    }
    return true;
}

void CompositeCommand::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    for (const SharedPointer<Command> &command : m_impl->commands)
        command->setMeshPtr(mesh);
}

} // namespace Facetry
