#pragma once

// The one-shot tools "Array Instancing" and "Circle Instancing": they put an instancer node
// behind the selected objects as one undo step, with the parameters the user set in the tool
// panel beforehand.

#include "lton_tool.h"

#include "ltu_params_container.h"

#include "ltn_nodepublisher.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUndoCommand>
#include <QUuid>

#include <memory>

#include "connection.h"

namespace LTNodes {
class Node;
class NodeGraph;
class Terminal;
} // namespace LTNodes

namespace LTOVNodes {
class OVNodeGraph;
} // namespace LTOVNodes

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTTracer {

// The tool panel's container for an instancer that does not exist in the scene yet. It holds no
// parameters of its own: its lists show (and set) the parameters of the instancer node it was
// made for, which owner() names. The caller that asked the status function for it owns it and
// may delete it at any time; the node lives on. When the node goes first, its parameters leave
// these lists by themselves, so the panel never reaches a freed parameter. Interface thread only.
class InstancerPanel : public VAZevir::ParameterContainer, public LTNodes::NodeSubscriber
{
public:
    explicit InstancerPanel(LTNodes::Node *node);
    ~InstancerPanel() override;

    // The instancer node whose parameters the panel shows; null once that node is gone.
    void *owner() const override;
    // Forgets the node when it is destroyed.
    void notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;

private:
    LTNodes::Node *node;
};

// A new panel (owned by the caller) for the waiting instancer of that node type: the node the
// tool panel edits before the tool is applied. The waiting node is made on the first call
// (create(-1)) and shown again by every later call until a command takes it
// (takePendingInstancer); the call after that makes a new one. Waiting nodes belong to this
// store, lie in no graph and are deleted at program exit. Null when no node can be made.
// Interface thread only.
VAZevir::IParameterContainer *pendingInstancerContainer(
    const QUuid &type, LTNodes::Node *(*create)(int));
// Takes node out of the store of waiting instancers when it is one of them; the caller owns it
// from then on. False when node was not waiting.
bool takePendingInstancer(const LTNodes::Node *node);
// Whether node is a waiting instancer of the store.
bool isPendingInstancer(const LTNodes::Node *node);

// Splices node into the chain at target's terminal of that name, as the graph utilities' insertion
// does (node moves into target's graph, the links of the terminal move to node's first terminals
// that accept them, and the terminal is linked to node's first terminal that accepts it), but
// never deletes node: when no terminal of node takes the terminal, every link is given back as it
// was, node is taken out of its graph without deleting it and -1 is returned; the caller owns
// node then. -1 without any change when target has no such terminal or no graph.
int insertNodeKeeping(LTNodes::Node *node, LTNodes::Node *target, const QString &terminalName);

// The undo step of instancing. One object graph: the instancer goes into the object's own graph,
// in front of its transform node when that has one input, else behind the last node (followed by
// a transform node of its own when the last node is a transform). Several object graphs (which
// share one parent): they move into a new object graph "Instancing" whose instancer takes all
// their outputs and feeds the graph's new transform node; every redo makes the graph and its
// transform under the uids of the first redo while they are free.
//
// Ownership: the instancer whose container the panel edits (the parameters' owner) is taken from
// the store of waiting instancers by the first redo; from then on it belongs to the scene while
// it lies in a graph and to this step while it does not (after undo, or after an insertion that
// no terminal accepted). The same holds for the transform node the one-object case adds. The
// destructor deletes each of the two that lies in no graph. Without parameters every redo makes a
// fresh instancer and undo deletes it. The graphs belong to the scene and must outlive the step;
// the callback (may be null) is borrowed. Interface thread only.
class InstancingUndo : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::InstancingUndo)

public:
    // Sets the text from the names of the first two graphs ("Instancing of A", "Instancing of A
    // and B", "Instancing of A, B, etc."); changes nothing in the scene. graphs must not be empty.
    InstancingUndo(const QList<LTOVNodes::OVNodeGraph *> &graphs,
        LTOVNodes::IToolCallback *callback, VAZevir::IParameterContainer *params,
        const QUuid &nodeType);
    ~InstancingUndo() override;

    InstancingUndo(const InstancingUndo &) = delete;
    InstancingUndo &operator=(const InstancingUndo &) = delete;

    void undo() override;
    void redo() override;

    // The graph that received the instancer in the last redo; null after undoing several objects.
    LTOVNodes::OVNodeGraph *holderGraph() const { return holder; }
    // The instancer of the last redo; null before it, and after an undo that deleted it.
    LTNodes::Node *instancerNode() const { return instancer; }
    // The transform node added behind the instancer in the one-object case; null when none.
    LTNodes::Node *addedTransformNode() const { return addedTransform; }

private:
    // The instancer for this redo, added to holder with a new uid; null when none can be made.
    LTNodes::Node *obtainInstancer();
    // The node that the parameters belong to (a node's own container or a panel of a node), or
    // null; read once at construction, as the caller may delete a panel after the tool is made.
    static LTNodes::Node *nodeOf(VAZevir::IParameterContainer *params);
    LTNodes::Node *paramsOwner() const { return panelNode; }
    void redoOne();
    void redoSeveral();
    void undoOne();
    void undoSeveral();
    // Places and rests the instances when the instancer rests on ground, then tells the host.
    void finishRedo();
    // After a refused insertion: deletes the instancer unless it is the panel's node.
    void dropFailedInstancer();
    void notifyHost();

    QList<LTOVNodes::OVNodeGraph *> graphs;
    LTOVNodes::IToolCallback *callback;
    // The node of the panel's parameters; null without parameters.
    LTNodes::Node *panelNode;
    QUuid nodeType;
    LTOVNodes::OVNodeGraph *holder = nullptr;
    // The uids the first redo of several objects gave the holder and its transform; -1 before.
    int madeHolderUid = -1;
    int madeTransformUid = -1;
    QList<Connection> connections;
    LTNodes::Node *addedTransform = nullptr;
    LTNodes::Node *instancer = nullptr;
    // The parameters' owner was taken from the store of waiting instancers by this step.
    bool tookOwner = false;
};

// The instancing tool over an instancer node type T (NodeArrayInstancer or NodeCircleInstancer).
// It does its whole work at construction: it hands one InstancingUndo to the callback, whose undo
// stack runs and owns it; without a callback nothing is applied and the tool keeps and deletes
// the step itself. The graphs and the callback are borrowed. Interface thread only.
template<typename T>
class InstancingTool : public LTOVNodes::ITool
{
public:
    // The tool table's create function; dispatcher is not used.
    static LTOVNodes::ITool *create(const QList<LTOVNodes::OVNodeGraph *> &graphs,
        LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    // 0 when no graph without a camera is left, when the one graph left already holds a node of
    // type T directly, or when the graphs left have different parents; else 1, and params (when
    // given) receives a new panel of the waiting instancer (pendingInstancerContainer), which
    // the caller owns. params is written only when the result is 1.
    static int status(
        const QList<const LTOVNodes::OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params);
    // The uuid of T's node type.
    static QUuid nodeType();

    InstancingTool(const QList<LTOVNodes::OVNodeGraph *> &graphs,
        LTOVNodes::IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~InstancingTool() override;

    InstancingTool(const InstancingTool &) = delete;
    InstancingTool &operator=(const InstancingTool &) = delete;

    // Finished at once: 0. graphs, when given, is cleared (the tool keeps no result graph).
    int activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const override;

private:
    // The step when there was no host to hand it to.
    std::unique_ptr<InstancingUndo> unhanded;
};

class NodeArrayInstancer;
class NodeCircleInstancer;
template<>
QUuid InstancingTool<NodeArrayInstancer>::nodeType();
template<>
QUuid InstancingTool<NodeCircleInstancer>::nodeType();
extern template class InstancingTool<NodeArrayInstancer>;
extern template class InstancingTool<NodeCircleInstancer>;

} // namespace LTTracer
