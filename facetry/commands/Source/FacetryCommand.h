#pragma once

// The undoable-edit framework of the geometry library: the command interface that every edit of
// a mesh or another geometry object implements, the manager that runs commands and keeps their
// bounded linear history, and the command that groups several commands into one history entry.
//
// No locks: a manager and its commands are used from one thread at a time.

#include "FacetryShared.h"

#include <memory>
#include <string>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {

class Mesh;

// One undoable edit. Commands are shared objects: the manager's history, composite commands and
// the application's undo steps hold them through SharedPointer<Command>. The observer passed to
// the three actions may be null; commands only hand it on to the algorithms they call. None of
// the actions reports a result: an edit whose elements are gone does nothing.
class Command : public RefCountedItem, public NonCopyable
{
public:
    explicit Command(const std::string &text);
    ~Command() override;

    // Performs the edit for the first time and records what undo needs.
    virtual void execute(VAZevir::StatusObserver *observer) = 0;
    // Reverts the edit.
    virtual void undo(VAZevir::StatusObserver *observer) = 0;
    // Performs the edit again after an undo, from the recorded data.
    virtual void redo(VAZevir::StatusObserver *observer) = 0;
    virtual bool isUndoAble() const = 0;
    // Makes the command act on the given mesh from now on. The recorded undo data names elements
    // by their ids, so it stays valid for any mesh object that holds the same elements.
    virtual void setMeshPtr(const SharedPointer<Mesh> &mesh) = 0;

    // The name of the edit as the user sees it, fixed at construction.
    std::string text() const;

private:
    const std::string m_text;
};

// Runs commands and keeps a bounded, linear undo history with a cursor on the newest entry that
// is done. The history shares ownership of every command in it. Executing an undoable command
// drops the undone entries, appends the command and then drops the oldest entries beyond the
// maximum depth; executing a command that cannot be undone empties the history. While a command
// runs under the manager, execute refuses to run another one (re-entry from command code).
class CommandManager : public RefCountedItem, public NonCopyable
{
public:
    explicit CommandManager(unsigned int maxStackDepth);
    ~CommandManager() override;

    unsigned int maxStackDepth() const;

    // False, with nothing changed, for a null command or a call from inside a running command.
    bool execute(SharedPointer<Command> command, VAZevir::StatusObserver *observer);
    // False, with nothing called, when there is nothing to undo or redo. The cursor steps over
    // the command only when the history still holds it where it stood: a command that clears
    // its own manager while it runs leaves the cleared state.
    bool undo(VAZevir::StatusObserver *observer);
    bool redo(VAZevir::StatusObserver *observer);

    bool canUndo() const;
    bool canRedo() const;
    unsigned int undoCommandsCount() const;
    unsigned int redoCommandsCount() const;
    unsigned int commandsCount() const;
    bool empty() const;

    void clear();
    // Drops the undone entries.
    void clearRedo();
    // Drops the done entries; the undone ones stay and start the history.
    void clearUndo();

    // Texts of the next entry to undo and to redo, "" when there is none.
    std::string undoText() const;
    std::string redoText() const;
    // The commands the next undo and the next redo would run; null when there is none. Callers
    // that keep a step of their own compare them with it before they move the manager.
    const Command *nextUndoCommand() const;
    const Command *nextRedoCommand() const;
    bool isExecuting() const;

    // Retarget the next entry to undo (or to redo) to another mesh object; nothing happens when
    // there is no such entry.
    void setUndoMeshPtr(SharedPointer<Mesh> mesh);
    void setRedoMeshPtr(SharedPointer<Mesh> mesh);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// A group of commands that is done, undone and redone as one history entry: members run in the
// order of adding and are undone in reverse order. The group shares ownership of its members.
class CompositeCommand : public Command
{
public:
    explicit CompositeCommand(const std::string &text);
    ~CompositeCommand() override;

    // Appends the command; a null command is ignored.
    void add(SharedPointer<Command> command);
    unsigned int commandsCount() const;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    // True when every member is undoable (also for an empty group).
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
