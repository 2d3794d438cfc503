#pragma once

// Making an object editable: the undo step that puts a mesh editor node in place of the object's
// shape (the editor takes over the shape's tessellated mesh, the shape's nodes leave the scene and
// wait in the step), and the "Make Editable" tool, a mesh tool that does nothing but that step.

#include "lton_mesheditortool.h"

#include "lton_nodegraph.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUndoCommand>

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {

class IEventDispatcher;
class IToolCallback;

// The conversion of one object graph into an editable mesh, as one step of the scene undo stack.
// The first redo creates a mesh editor at the graph's insertion point for that type (linking its
// input copies the shape's mesh), takes the editor's private input tree (the shape chain) out of
// the scene into the shape holding graph and unlinks the editor's input. Undo puts the shape chain
// back, moves the editor into the editor holding graph and links the shape's output where the
// editor's output led; a later redo puts the same editor (same uid, same mesh) back in its place.
//
// Nodes are found again by uid at every run (the object graph under the top-level graph, the
// editor in the object graph with its sub-graphs), and every move keeps uids, so the later mesh
// edits of the editor, which find it by uid as well, replay across any number of undos and redos.
// When the object graph is gone, or undo finds no editor of the recorded uid, nothing changes. A
// first redo that finds no place for a mesh editor makes nothing, and the step stays empty.
//
// Ownership: the scene undo stack owns the command; the command owns its two holding graphs and
// with them whatever they hold when it goes (the shape's nodes of a done step, the editor of an
// undone one). The top-level graph and the callback are borrowed. Interface thread only.
class MakeEditableUndo : public QUndoCommand
{
public:
    // editor: the mesh editor when the caller has one (the mesh tool base passes null; the first
    // redo makes the node). The dispatcher and the parameter container have no effect on the step.
    MakeEditableUndo(const QString &text, LTNodes::Node *editor, LTNodes::NodeGraph *objectGraph,
        IEventDispatcher *dispatcher, IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    ~MakeEditableUndo() override;

    MakeEditableUndo(const MakeEditableUndo &) = delete;
    MakeEditableUndo &operator=(const MakeEditableUndo &) = delete;

    void redo() override;
    void undo() override;

    // The mesh editor the last run put in place or took out; null until a first redo made one.
    LTNodes::Node *editor() const { return m_editor; }
    // Its graph uid; -1 until then.
    int editorUid() const { return m_editorUid; }
    // The graphs that hold the shape's nodes while the step is done and the editor while it is
    // undone.
    const OVNodeGraph &shapeHoldingGraph() const { return m_shapeHolding; }
    const OVNodeGraph &editorHoldingGraph() const { return m_editorHolding; }

private:
    // A node taken out of the scene and the uid of the graph it came from.
    struct HeldNode
    {
        LTNodes::Node *node;
        int parentUid;
    };

    LTNodes::NodeGraph *objectGraph() const;
    // The scene's output terminal that fed the editor when it was put in place; null when it is
    // not in the scene (or there was none).
    LTNodes::Terminal *upstreamTerminal() const;
    // Takes nodes out of the scene into the shape holding graph, noting where each came from.
    void holdShapeNodes(const QList<LTNodes::Node *> &nodes);
    // The first run: creates and splices in the editor; false when there was no place for one.
    bool putNewEditor(LTNodes::NodeGraph *object);
    // A later run: moves the held editor back in front of the insertion point; false when there is
    // nothing held or no insertion point.
    bool putHeldEditor(LTNodes::NodeGraph *object);
    void notifyHost();

    LTNodes::Node *m_editor;
    int m_editorUid;
    LTNodes::NodeGraph *m_topLevelGraph;
    int m_objectUid;
    IToolCallback *m_callback;
    OVNodeGraph m_shapeHolding;
    OVNodeGraph m_editorHolding;
    QList<HeldNode> m_heldNodes;
    // The output that fed the editor's input: its host's uid and the terminal's name (the host is
    // found again by uid, so a scene rebuilt under its uids does not leave a stale pointer here).
    int m_upstreamHostUid;
    QString m_upstreamTerminalName;
    // Whether the first redo ran, and whether it made an editor.
    bool m_ran;
    bool m_made;
};

// The "Make Editable" tool: a mesh tool whose only work is the binding of the base, which converts
// an object without a mesh editor. One-shot (activeStatus 0). Its container is a reference copy of
// the shape's tessellation settings, so editing it re-tessellates the shape itself before the
// conversion takes the mesh.
class MakeEditableTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::MakeEditableTool)

public:
    static constexpr const char *ClassName = "MakeEditableTool";

    MakeEditableTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~MakeEditableTool() override;

    // 1 for exactly one selected object (not the root, not a camera) without an own mesh editor,
    // whose graph holds exactly one shape (sub-graphs searched) with a display mesh that has
    // vertices; else 0. With out given and 1 answered, *out is a new reference copy of the shape's
    // tessellation settings with the tool's help, owned by the caller, or null for a shape without
    // settings; otherwise *out is null.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

} // namespace LTOVNodes
