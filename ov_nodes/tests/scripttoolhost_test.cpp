// The script host stand-in that tool tests run their tools under: a one-shot tool made by a row
// gets the row's container and no dispatcher, its command runs once and is gone, and the host's
// other answers are those a script gives.

#include "ovtestnodes.h"
#include "scripttoolhost.h"

#include "ltu_params_container.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace OVNodesTest;

namespace {

struct Record
{
    int redos = 0;
    int undos = 0;
    bool commandDeleted = false;
    bool containerDeleted = false;
    bool toolDeleted = false;
    LTOVNodes::IEventDispatcher *dispatcher = reinterpret_cast<LTOVNodes::IEventDispatcher *>(1);
    VAZevir::IParameterContainer *params = nullptr;
    int dialog = 0;
    int hidden = 0;
    bool hadObserver = true;
    bool buffersEmpty = false;
    bool buffersStillEmpty = false;
};

Record *record = nullptr;

class CountingCommand : public QUndoCommand
{
public:
    CountingCommand()
        : QUndoCommand(QStringLiteral("Count"))
    { }
    ~CountingCommand() override { record->commandDeleted = true; }
    void redo() override { ++record->redos; }
    void undo() override { ++record->undos; }
};

class WatchedContainer : public VAZevir::ParameterContainer
{
public:
    WatchedContainer()
        : VAZevir::ParameterContainer(QStringLiteral("settings"), QString())
    { }
    ~WatchedContainer() override { record->containerDeleted = true; }
};

// Does its work in its constructor, as every tool a script runs.
class OneShotTool : public LTOVNodes::ITool
{
public:
    OneShotTool(LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
        VAZevir::IParameterContainer *params)
    {
        record->dispatcher = dispatcher;
        record->params = params;
        record->dialog = callback->showDialog(LTOVNodes::ToolDialog());
        record->hidden = callback->hideDialog(0);
        record->hadObserver = callback->getProgressDialog(QStringLiteral("Working")) != nullptr;
        record->buffersEmpty = callback->copyBuffers().isEmpty();
        callback->setCopyBuffers({new QBuffer});
        record->buffersStillEmpty = callback->copyBuffers().isEmpty();
        callback->notifyChange(new CountingCommand);
        callback->notifyChange(nullptr);
        callback->redrawScene();
    }
    ~OneShotTool() override { record->toolDeleted = true; }
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        Q_UNUSED(closing)
        return 0;
    }
};

} // namespace

TEST(ScriptToolHost, RunsARowOnceWithItsContainerAndNoHistory)
{
    Record r;
    record = &r;
    LTOVNodes::ToolDescriptor row;
    row.status = [](const QList<const OVNodeGraph *> &, VAZevir::IParameterContainer **out) {
        if (out)
            *out = new WatchedContainer;
        return 2;
    };
    row.create = [](const QList<OVNodeGraph *> &, LTOVNodes::IEventDispatcher *dispatcher,
                     LTOVNodes::IToolCallback *callback,
                     VAZevir::IParameterContainer *params) -> LTOVNodes::ITool * {
        return new OneShotTool(dispatcher, callback, params);
    };
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);

    ScriptToolHost host;
    EXPECT_TRUE(host.run(row, {object}));
    EXPECT_EQ(r.dispatcher, nullptr);
    EXPECT_NE(r.params, nullptr);
    EXPECT_TRUE(r.containerDeleted);
    EXPECT_TRUE(r.toolDeleted);
    EXPECT_EQ(r.dialog, -1);
    EXPECT_EQ(r.hidden, -1);
    EXPECT_FALSE(r.hadObserver);
    EXPECT_EQ(host.progressTitles, QStringList {QStringLiteral("Working")});
    EXPECT_TRUE(r.buffersEmpty);
    EXPECT_TRUE(r.buffersStillEmpty);
    // The command ran once, was not kept and cannot be undone.
    EXPECT_EQ(r.redos, 1);
    EXPECT_EQ(r.undos, 0);
    EXPECT_TRUE(r.commandDeleted);
    EXPECT_EQ(host.commandTexts, QStringList {QStringLiteral("Count")});
    EXPECT_EQ(host.changesWithoutCommand, 1);

    // An empty list: no container is asked for; the factory decides.
    Record empty;
    record = &empty;
    EXPECT_TRUE(host.run(row, {}));
    EXPECT_EQ(empty.params, nullptr);
    EXPECT_FALSE(empty.containerDeleted);
    record = nullptr;
}
