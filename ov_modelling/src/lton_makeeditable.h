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
class Terminal;
} // namespace LTNodes

namespace LTOVNodes {

class IEventDispatcher;
class IToolCallback;

// The conversion of one object graph into editable meshes, as one step of the scene undo stack.
// An object is made of parts: each link that feeds the mesh editor's insertion point of the object
// (the one place GraphUtils::insertionPoint names, or else the "geom" input of each material
// dispatcher among the object's own nodes) brings one part, a shape placed by the nodes between it
// and that input. The objects nested in it at any depth (the blocks of a built object, the
// members of a group) bring their parts the same way at their own insertion points, and they are
// converted with it, each part in its own graph; a part that a mesh editor feeds already stays as
// it is. The first redo gives every part a mesh editor of its own, linked in the part's
// place (same input, same position among that input's links); linking the editor's input to the
// part first copies the part's mesh in its placement. The part chains then leave the scene for the
// shape holding graph and the editors' inputs are unlinked, so every part stays where it was and
// all of the object is editable. A part whose mesh cannot be copied keeps its chain. Undo puts the
// part chains back where they stood in their graphs' node lists, links each part where its editor
// was and moves the editors into the editor holding graph; a later redo puts the same editors
// (same uids, same meshes) back in the same places. Undone, the object is the one the step found:
// the same nodes, uids, links, link order and node order.
//
// Nodes are found again by uid at every run (the object graph under the top-level graph, the
// editors in the object graph with its sub-graphs), and every move keeps uids, so the later mesh
// edits of the editors, which find them by uid as well, replay across any number of undos and
// redos. When the object graph is gone, or undo does not find every editor, nothing changes. A
// first redo that finds no part for a mesh editor makes nothing, and the step stays empty.
//
// Ownership: the scene undo stack owns the command; the command owns its two holding graphs and
// with them whatever they hold when it goes (the part chains of a done step, the editors of an
// undone one). The top-level graph and the callback are borrowed. Interface thread only.
class MakeEditableUndo : public QUndoCommand
{
public:
    // editor: the mesh editor when the caller has one (the mesh tool base passes null; the first
    // redo makes the nodes). The dispatcher and the parameter container have no effect on the step.
    MakeEditableUndo(const QString &text, LTNodes::Node *editor, LTNodes::NodeGraph *objectGraph,
        IEventDispatcher *dispatcher, IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    ~MakeEditableUndo() override;

    MakeEditableUndo(const MakeEditableUndo &) = delete;
    MakeEditableUndo &operator=(const MakeEditableUndo &) = delete;

    void redo() override;
    void undo() override;

    // The first mesh editor the last run put in place or took out (the one of the first part);
    // null until a first redo made one.
    LTNodes::Node *editor() const { return m_editor; }
    // Its graph uid; -1 until then.
    int editorUid() const { return m_editorUid; }
    // The graph uids of all the editors, one per part, in part order; empty until a first redo made
    // them.
    QList<int> editorUids() const;
    // The graphs that hold the part chains while the step is done and the editors while it is
    // undone.
    const OVNodeGraph &shapeHoldingGraph() const { return m_shapeHolding; }
    const OVNodeGraph &editorHoldingGraph() const { return m_editorHolding; }

private:
    // One part: its editor, the output that fed the part into the object and the input it fed.
    // Hosts are kept by uid and terminals by name, so a scene rebuilt under its uids leaves no
    // stale pointer here.
    struct Part
    {
        int editorUid;
        int sourceHostUid;
        QString sourceTerminal;
        int targetHostUid;
        QString targetTerminal;
    };
    // A node taken out of the scene, the uid of the graph it came from and its position there.
    struct HeldNode
    {
        LTNodes::Node *node;
        int parentUid;
        int index;
    };

    LTNodes::NodeGraph *objectGraph() const;
    LTNodes::Node *sceneNode(int uid) const;
    LTNodes::Terminal *sceneTerminal(int hostUid, const QString &name) const;
    // Takes the nodes of these uids out of the scene into the shape holding graph, in the order
    // they stand in their graphs, noting where each stood.
    void holdNodes(const QList<int> &uids);
    // The first run: makes and links in the editors; false when no part got one.
    bool putNewEditors(LTNodes::NodeGraph *object);
    // A later run: moves the held editors back into the parts' places; false when the editors are
    // not all held or a place is gone.
    bool putHeldEditors();
    void notifyHost();

    LTNodes::Node *m_editor;
    int m_editorUid;
    LTNodes::NodeGraph *m_topLevelGraph;
    int m_objectUid;
    IToolCallback *m_callback;
    OVNodeGraph m_shapeHolding;
    OVNodeGraph m_editorHolding;
    QList<Part> m_parts;
    // The uids of the nodes the step takes out (the part chains), and those held now.
    QList<int> m_chainUids;
    QList<HeldNode> m_heldNodes;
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
    // whose graph holds a shape (sub-graphs searched) with a display mesh that has vertices and,
    // when it holds several shapes, a part not editable yet that comes in where a mesh editor
    // belongs, in the object or in an object nested in it; else 0. With out given and 1 answered
    // for an object of exactly one shape, *out is a new reference copy of the shape's tessellation
    // settings with the tool's help, owned by the caller, or null for a shape without settings;
    // for an object of several shapes, whose settings no one container lists, and otherwise, *out
    // is null.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

} // namespace LTOVNodes
