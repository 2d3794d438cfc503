#pragma once

// "Lofter Tool": makes or binds the lofted object of the selected object and stays active while
// its sub-tools (the line tools) work on it.

#include "lton_tool.h"

#include <QCoreApplication>
#include <QList>

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

class NodeLofter;

// Binds to the lofter among the first graph's own nodes; when that graph holds none, hands a
// CreateLoftingObjectUndo ("Lofter Object") to the host, which runs it, and binds to the lofter
// it made. The tool subscribes to nothing; it stays active (1) until the line editing ends
// (the shared state's finished flag), and its destruction shows the lofted mesh again.
//
// The tool keeps the lofter's uid and top-level graph, not the node: it finds the lofter again
// whenever it needs it, so an undone creation (the object parked outside the scene, or gone with
// its step) finishes the tool instead of leaving it on a dangling node. Ownership: the host owns
// the tool; graphs, dispatcher and callback are borrowed. Interface thread only.
class CreateLoftingObjectTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::CreateLoftingObjectTool)

public:
    static constexpr const char *ClassName = "CreateLoftingObjectTool";

    // The row's create function (the one factory shape: null, with a warning, for no graphs).
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // Hands back a new container "lofter" (the tool's help, no parameters) when out is given;
    // then 0 unless exactly one graph is given; 1 for a graph that holds a camera at any depth;
    // 2 for a graph that directly holds a lofter; 0 for any other object graph; 1 for the
    // scene's root (nothing selected).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    // graphs must not be empty (the factory sees to it); params is not used.
    CreateLoftingObjectTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // Unsubscribes (when there is a dispatcher) and sets the lofter's drawing mode to Normal.
    ~CreateLoftingObjectTool() override;

    CreateLoftingObjectTool(const CreateLoftingObjectTool &) = delete;
    CreateLoftingObjectTool &operator=(const CreateLoftingObjectTool &) = delete;

    // 1 while the lofter is found and its line editing is not finished, else 0. graphs, when
    // given, receives the lofter's object graph.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

    // The bound lofter now; null when none could be bound or it is out of the scene.
    NodeLofter *lofter() const;

private:
    LTNodes::NodeGraph *topLevelGraph;
    int lofterUid;
    IEventDispatcher *dispatcher;
};

} // namespace LTOVNodes
