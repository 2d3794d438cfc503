/*
 * Groups undo commands into one step that owns them and forwards redo and undo to them.
 */
#include "lton_lineeditorcmds.h"

namespace LTOVNodes {
namespace LineEditorCmds {

CompositeCmd::CompositeCmd(const QString &text, Order order)
    : QUndoCommand(text)
    , order(order)
{ }

CompositeCmd::~CompositeCmd()
{
    for (QUndoCommand *command : commands)
        delete command;
}

void CompositeCmd::addCmd(QUndoCommand *command)
{
    if (command)
        commands.push_back(command);
}

void CompositeCmd::redo()
{
    for (QUndoCommand *command : commands)
        command->redo();
}

void CompositeCmd::undo()
{
    if (order == Forward) {
        for (QUndoCommand *command : commands)
            command->undo();
        return;
    }
    // Later commands may rely on what earlier ones left: after a split and then a new line, the
    // line must go first so that the split's tail is last again.
    for (auto command = commands.rbegin(); command != commands.rend(); ++command)
        (*command)->undo();
}

} // namespace LineEditorCmds
} // namespace LTOVNodes
