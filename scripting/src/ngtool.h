#pragma once

#include "nglists.h"
#include "ngrefcounted.h"

#include "lton_tool.h"

#include <QList>

#include <string>

class QUndoCommand;

namespace LTOVNodes {
struct ToolDescriptor;
}

namespace VEDoriro {

class NGParameterContainer;

// "Tool": one registered modelling tool, which a script can ask for its parameters on a set of
// graphs and run on them without a user interface. The wrapper is the tool's host: no dialogs,
// no progress display, no redraw, no copy buffers; every change the tool reports is applied at
// once, outside any undo stack, and the commands are deleted once the run is over. A graph the
// tool takes out of the scene is announced through the running script's core.
//
// The tool record is static and not owned. Interface thread only.
class NGTool : public LTOVNodes::IToolCallback, public NGRefCounted<NGTool>
{
public:
    explicit NGTool(const LTOVNodes::ToolDescriptor *descriptor);
    ~NGTool() override;

    std::string category();
    // Braced and lower case, as getTool of a graph accepts it.
    std::string uuid();
    std::string caption();
    // A new wrapper of a new container with the tool's parameters at their defaults for the
    // graphs; the wrapper owns the container. Null for an empty list or a tool that offers none.
    NGParameterContainer *paramContainer(NGNodeGraphList *graphs);
    // Runs the tool once on the graphs with the container's values: the tool is created (and so
    // does its work) and destroyed at once. Nothing for an empty list.
    void execute(NGNodeGraphList *graphs, NGParameterContainer *params);

    const LTOVNodes::ToolDescriptor *descriptor() const { return m_descriptor; }

    // The tool host's side.
    int showDialog(const LTOVNodes::ToolDialog &dialog) override;
    int hideDialog(int dialog) override;
    VAZevir::StatusObserver *getProgressDialog(const QString &title) override;
    void notifyChange(QUndoCommand *command) override;
    void redrawScene() override;
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *graph) override;
    QList<QBuffer *> &copyBuffers() override;
    void setCopyBuffers(const QList<QBuffer *> &buffers) override;

private:
    const LTOVNodes::ToolDescriptor *m_descriptor;
    QList<QBuffer *> m_copyBuffers;
    // The commands of the run in progress, applied and waiting to be deleted.
    QList<QUndoCommand *> m_appliedCommands;
};

} // namespace VEDoriro
