#pragma once

// The one-shot object tools "Group" and "UnGroup": each does its whole work when it is made, as
// one undo step handed to the host.

#include "lton_tool.h"

#include <QList>

#include <memory>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTTracer {

class GroupUndo;
class UngroupUndo;

// Groups two or more objects that share one parent graph (GroupUndo). The tool hands its step to
// the callback, whose undo stack runs it and owns it; without a callback nothing is applied and
// the tool keeps and deletes the step itself. The graphs and the callback are borrowed. The tool
// is finished at once: activeStatus answers 0. Interface thread only.
class GroupTool : public LTOVNodes::ITool
{
public:
    // The tool table's create function; dispatcher and params are not used.
    static LTOVNodes::ITool *create(const QList<LTOVNodes::OVNodeGraph *> &graphs,
        LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    // 1 for two or more graphs that all have the same parent graph, else 0. No panel: params is
    // set to null when given.
    static int status(
        const QList<const LTOVNodes::OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params);

    GroupTool(const QList<LTOVNodes::OVNodeGraph *> &graphs, LTOVNodes::IToolCallback *callback);
    ~GroupTool() override;

    GroupTool(const GroupTool &) = delete;
    GroupTool &operator=(const GroupTool &) = delete;

    // graphs, when given, is set to the group the step made. Always 0.
    int activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const override;

private:
    // The step made; owned by the host's undo stack once handed over.
    GroupUndo *command;
    // The step when there was no host to hand it to.
    std::unique_ptr<GroupUndo> unhanded;
};

// Takes apart one object graph whose transform node has two or more inputs (UngroupUndo). Hands
// over and owns its step like GroupTool; finished at once. Interface thread only.
class UngroupTool : public LTOVNodes::ITool
{
public:
    // The tool table's create function; dispatcher and params are not used.
    static LTOVNodes::ITool *create(const QList<LTOVNodes::OVNodeGraph *> &graphs,
        LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    // 1 for exactly one graph whose last node is a transform node with two or more links at
    // "in", else 0. No panel: params is set to null when given.
    static int status(
        const QList<const LTOVNodes::OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params);

    UngroupTool(const QList<LTOVNodes::OVNodeGraph *> &graphs, LTOVNodes::IToolCallback *callback);
    ~UngroupTool() override;

    UngroupTool(const UngroupTool &) = delete;
    UngroupTool &operator=(const UngroupTool &) = delete;

    // graphs, when given, is set to the objects the step took out. Always 0.
    int activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const override;

private:
    UngroupUndo *command;
    std::unique_ptr<UngroupUndo> unhanded;
};

} // namespace LTTracer
