#pragma once

// The base of every tool that works on the editable mesh of one object: it binds the tool to the
// object's mesh editor node (making the object editable first when it has none), and gives the
// tool the node, the node's shared editing state with its element selection and an element editor
// over both. The static members are the common status rule of the mesh rows and the selection
// counts that the rows' status functions and the main window's selection label read.

#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "lton_basetool.h"
#include "lton_drawershareddata.h"
#include "lton_meshelementselection.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QList>
#include <QVector>

namespace LTTracer {
class MeshEdit;
} // namespace LTTracer

namespace LTOVNodes {

// A tool bound to the mesh editor node among the own nodes of the first graph of its list. When
// that graph holds none, the constructor first hands a MakeEditableUndo to the host (its own undo
// step, "Make Editable: <object name>") and binds to the node that the step put in place; when
// the step could put none in place (no place for a mesh editor in the graph) the tool binds to
// nothing: editor and meshEdit stay null and nodeValid answers false.
//
// The element selection is not the tool's: it lives in the node's MeshEditorShared, shared by all
// tools, drawers and undo commands of the node. An undo (of the conversion, of an object deletion)
// can take the node away while the tool runs, so everything that reaches the node after the
// constructor asks nodeValid first.
//
// Ownership: the tool owns meshEdit; the node, its shared state, the graphs, the dispatcher and
// the callback are borrowed (the node belongs to its graph). Interface thread only.
class MeshEditorTool : public BaseTool<NodeMeshEditor>, public IMeshElementSelection
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::MeshEditorTool)

public:
    // params goes to the conversion when one is made (the "Make Editable" row's container).
    MeshEditorTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // Unsubscribes from the dispatcher (when there is one) and deletes the element editor.
    ~MeshEditorTool() override;

    MeshEditorTool(const MeshEditorTool &) = delete;
    MeshEditorTool &operator=(const MeshEditorTool &) = delete;

    // The common status of the mesh rows: 2 for exactly one graph whose first own mesh editor has
    // no subdivision applied; 0 otherwise (never 1). Hands out no container (*out null).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    // The shared state of the first mesh editor among the graph's own nodes, made when it does not
    // exist yet; an empty handle for a graph without one (or no graph).
    static DrawerSharedData<MeshEditorDrawer::MeshEditorShared> getData(
        const LTNodes::NodeGraph *graph);
    // The lengths of the vertex, edge and face lists of that selection (counts, not flags: the
    // status functions compare them with what their tools need); 0 without a mesh editor.
    static int isVertexSelected(const LTNodes::NodeGraph *graph);
    static int isEdgeSelected(const LTNodes::NodeGraph *graph);
    static int isFaceSelected(const LTNodes::NodeGraph *graph);

    // Whether the bound node is still in the scene: topGraph holds, at any depth, a node with
    // nodeUid, and it is the bound node itself (a node rebuilt under the same uid is another
    // object). False for a tool that bound to nothing.
    bool nodeValid() const;

    // IMeshElementSelection. The edited mesh (null while the node is gone); copies of the three
    // selection lists in selection order, without the indices that lie outside the mesh (empty
    // while the node is gone).
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override;
    QVector<int> facesSelected() const override;
    QVector<int> edgesSelected() const override;
    QVector<int> verticesSelected() const override;
    // The tool's manipulator state (its transform maps mesh to world coordinates).
    const SrmControlState *srmControlState() const override;
    int selectedFaceCount(const LTNodes::NodeGraph *graph) const override;
    int selectedVertexCount(const LTNodes::NodeGraph *graph) const override;
    int selectedEdgeCount(const LTNodes::NodeGraph *graph) const override;

    // The bound node, also when the constructor had to make it (target stays null then).
    NodeMeshEditor *editor = nullptr;
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared;
    LTTracer::MeshEdit *meshEdit = nullptr;
    // The top-level graph of the first graph; with nodeUid it finds the node again.
    LTNodes::NodeGraph *topGraph = nullptr;
    int nodeUid = -1;

protected:
    // The selection of the bound node while it is valid; null otherwise.
    const LTTracer::Selection *liveSelection() const;
    // The own transform of the bound node's first transform path (object to world coordinates);
    // null without a bound node, without a path, or when that path has no own transform.
    const VAZevir::AffineTransform *editorOwnTransform() const;
    // Shows the bound node's mesh after a preview step changed it: marks the shared drawer
    // state's buffers dirty (under its lock; nothing without a state), rebuilds the node's traced
    // shape unless shapeRebuilt says the step has just done so (TriangleMesh::setMesh does; a
    // second update would only hash every position to find the mesh unchanged) and asks the
    // callback (when there is one) for a redraw. The node must be valid.
    void showPreviewStep(bool shapeRebuilt = false);
    // Announces the bound node's mesh put back as it was before the tool: rebuilds the node's
    // traced shape, sends event and tells the callback (when there is one) of a change without an
    // undo entry. The node must be valid.
    void announceRestoredMesh(LTNodes::NodeSubscriber::Event event);
    // The end of an interactive tool: asks the callback for a redraw, leaves the dispatcher and
    // hands its parameter container back (see releaseToolContainer; the callbacks are found by
    // this tool's address, which is that of the derived tool: the tools derive from this class
    // alone).
    void closeInteractiveTool(VAZevir::IParameterContainer *&container, bool ownedContainer);
};

} // namespace LTOVNodes
