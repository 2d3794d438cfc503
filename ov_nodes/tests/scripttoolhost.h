#pragma once

// A stand-in for the script binding's tool host, for tests of tools: it answers the tool callback
// as a script runs a tool (no dialogs, no progress observer, commands run at once without
// history, no scene windows, copy buffers of its own that stay empty) and runs a tool row once,
// as a script does. It records what the tools ask of it.

#include "lton_descriptors.h"
#include "lton_tool.h"

#include "ltu_params_base.h"

#include <QBuffer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUndoCommand>

#include <memory>

namespace OVNodesTest {

class ScriptToolHost : public LTOVNodes::IToolCallback
{
public:
    ~ScriptToolHost() override { qDeleteAll(m_buffers); }

    int showDialog(const LTOVNodes::ToolDialog &dialog) override
    {
        Q_UNUSED(dialog)
        return -1;
    }
    int hideDialog(int dialog) override
    {
        Q_UNUSED(dialog)
        return -1;
    }
    VAZevir::StatusObserver *getProgressDialog(const QString &title) override
    {
        progressTitles.append(title);
        return nullptr;
    }
    // A command runs its redo once and is deleted; a null one changes nothing.
    void notifyChange(QUndoCommand *command) override
    {
        if (!command) {
            ++changesWithoutCommand;
            return;
        }
        std::unique_ptr<QUndoCommand> owned(command);
        commandTexts.append(owned->text());
        owned->redo();
    }
    void redrawScene() override { }
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *graph) override { Q_UNUSED(graph) }
    QList<QBuffer *> &copyBuffers() override { return m_buffers; }
    // Buffers handed over are not kept: the list stays empty.
    void setCopyBuffers(const QList<QBuffer *> &buffers) override
    {
        for (QBuffer *buffer : buffers) {
            if (!m_buffers.contains(buffer))
                delete buffer;
        }
    }

    // Runs the row as a script does: its status function gives the container (none for an empty
    // list), the factory makes the tool without a dispatcher, and the tool is deleted at once,
    // then the container. False when the factory made no tool.
    bool run(const LTOVNodes::ToolDescriptor &row, const QList<LTOVNodes::OVNodeGraph *> &graphs)
    {
        VAZevir::IParameterContainer *params = nullptr;
        if (!graphs.isEmpty() && row.status) {
            const QList<const LTOVNodes::OVNodeGraph *> statusGraphs(graphs.begin(), graphs.end());
            row.status(statusGraphs, &params);
        }
        std::unique_ptr<VAZevir::IParameterContainer> container(params);
        std::unique_ptr<LTOVNodes::ITool> tool(
            row.create ? row.create(graphs, nullptr, this, container.get()) : nullptr);
        return tool != nullptr;
    }

    QStringList commandTexts;
    QStringList progressTitles;
    int changesWithoutCommand = 0;

private:
    QList<QBuffer *> m_buffers;
};

} // namespace OVNodesTest
