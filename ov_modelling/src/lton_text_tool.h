#pragma once

// "Text Tool": makes a text object in one step (an object graph "Text" with a text node, a
// material dispatcher, a transform and a material) through an undo step; and the viewport drawer
// of text nodes with the drawing state they share.

#include "basegeometricdrawer.h"

#include "lton_drawershareddata.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QList>
#include <QUndoCommand>

QT_BEGIN_NAMESPACE
class QGLContext;
QT_END_NAMESPACE

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

class NodeText;

// The undo step of the text tool. The first redo adds a sub-graph "Text" to the top-level graph
// and fills it, each node made by its type's uuid: a text node, given the values of the panel's
// container when one was handed over (copied when the step is made, so the container may go at
// any time), a material dispatcher, a transform and a material; the text's "out" goes to the
// dispatcher's "geom" (which builds the text mesh), the dispatcher's "out" to the transform's "in",
// the material's "out" to "mat1", and the material is collapsed into a sub-graph "Material". When
// a node cannot be made the sub-graph goes again, nothing else changes and the step makes itself
// obsolete.
//
// Undo tells the host that the object graph goes and removes it; a text node that came with a
// container is first taken out, unlinked, into a holding graph of the step's own, so that the
// next redo builds a new object graph around the same node with its parameters. Without a
// container undo deletes the text node and redo makes a new one with the default parameters. A
// node still held when the step is destroyed goes with it; destroyed while done, the step leaves
// the object in the scene.
//
// The step keeps no pointer into the scene: the object graph is found by its uid under the
// top-level graph, which must outlive the step. The callback (may be null) is borrowed; with it
// every change ends with notifyChange(null). Interface thread only.
class TextToolUndo : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::TextToolUndo)

public:
    // graphs must not be empty: the top-level graph of the first is the graph the object goes
    // into. container (may be null) is read now and not kept. Changes nothing in the scene.
    TextToolUndo(const QList<OVNodeGraph *> &graphs, IToolCallback *callback,
        VAZevir::IParameterContainer *container);
    ~TextToolUndo() override;

    TextToolUndo(const TextToolUndo &) = delete;
    TextToolUndo &operator=(const TextToolUndo &) = delete;

    void undo() override;
    void redo() override;

    // The object graph while it is in the scene; null before the first redo, after a failed
    // creation and while undone.
    OVNodeGraph *textGraph() const;
    // The text node of the object graph, or the one held while undone; null when there is none.
    NodeText *textNode() const;
    bool undone() const { return m_undone; }

private:
    // Makes and fills the object graph; false, with nothing left behind, when a node cannot be
    // made.
    bool createObject();

    IToolCallback *m_callback;
    // Whether a container came with the step, and its values, stored as copyParams stores them.
    bool m_withContainer;
    QDomDocument m_containerState;
    // Whether the text node was given those values yet (only the first created node is).
    bool m_containerLoaded;
    OVNodeGraph *m_rootGraph;
    // The object graph's uid under the root graph; -1 while there is none.
    int m_textGraphUid;
    bool m_undone;
    // A graph without parent or UV painter factory: keeps the text node while undone.
    OVNodeGraph m_holdingGraph;
};

// Hands a TextToolUndo to the host, which runs it at once, and is done: activeStatus answers 0.
// The tool keeps the top-level graph and the uid of the object graph the step made, not the graph,
// so it never reaches a graph that an undo removed. Ownership: the host owns the tool and the step
// (once handed over); without a callback the step is never run and is deleted at once. Interface
// thread only.
class TextObjectTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::TextObjectTool)

public:
    static constexpr const char *ClassName = "TextObjectTool";

    // The row's create function: null, with the warning line, for no graphs; the dispatcher is
    // not used.
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *container);
    // 1 when exactly one graph is given and it holds the camera at any depth (the scene's root),
    // else 0. On 1, when out is given, it receives a new free-standing container "geometry.text"
    // with the list "Text" of a text node, values its own, which the caller owns; on 0 nothing is
    // made.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    TextObjectTool(const QList<OVNodeGraph *> &graphs, IToolCallback *callback,
        VAZevir::IParameterContainer *container);
    ~TextObjectTool() override;

    TextObjectTool(const TextObjectTool &) = delete;
    TextObjectTool &operator=(const TextObjectTool &) = delete;

    // 0: the tool is done. graphs, when given, receives the object graph while it is in the scene.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

    // The object graph the tool made, while it is in the scene; null otherwise.
    OVNodeGraph *textGraph() const;

private:
    OVNodeGraph *m_rootGraph;
    int m_textGraphUid;
};

// The viewport drawer of text nodes: the geometric drawer over the node's mesh, whose shared
// state is the text node's TextShared.
class TextDrawer : public LTTracer::BaseGeometricDrawer
{
public:
    // The drawing state shared by every drawer of one text node; one per node, made with the node
    // and kept on it by the drawer store until the node goes. Nothing of its own beyond the
    // geometric drawer's buffers.
    class TextShared : public LTTracer::BaseGeometricDrawer::BaseGeometricShared
    {
    public:
        TextShared() = default;
        ~TextShared() override = default;
    };

    // The descriptor's drawer factory: a new drawer over node, attached (init()), owned by the
    // caller.
    static IDrawer *create(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer);
    // The node's shared state as a text node's, created on first use; null for a null node and
    // for a node whose shared state was first made as another kind.
    static TextShared *shared(const OVNode *node);

    TextDrawer(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer);
    ~TextDrawer() override;

    // Takes the node's TextShared from the drawer store, then the geometric drawer's attachment.
    void init();

    NodeText *textNode() const { return m_textNode; }
    TextShared *textShared() { return m_textShared.data(); }

private:
    DrawerSharedData<TextShared> m_textShared;
    NodeText *m_textNode;
};

} // namespace LTOVNodes
