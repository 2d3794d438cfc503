#pragma once

// The undo commands of the mesh editor that live on the scene undo stack: the base of every mesh
// edit that runs geometry commands through a command manager, the swap of an element selection
// (both in lton_mesh_editor_undo.cpp), the one-shot element edits of the vertex, edge and face
// work modes and the face extrusion (lton_mesh_editor_undo_elements.cpp), and the whole-mesh edits
// with the swap of a bent mesh (lton_mesh_editor_undo_wholemesh.cpp). None keeps a pointer to its
// node: each finds the node again by the top-level graph and the node's graph uid at every undo and
// redo, so a node rebuilt under its uid (a graph loaded with its uids kept) is found, and a node
// that is gone makes the command do nothing.

#include "lton_drawershareddata.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_tool.h"

#include "ltn_nodegraph.h"
#include "ltu_params_base.h"

#include "FacetryCommand.h"
#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QReadWriteLock>
#include <QString>
#include <QUndoCommand>

namespace LTOVNodes {

namespace MeshEditUndo {

// The warning of a scene entry whose geometry step is not the one its manager would move next.
void warnStepOutOfStep(const QString &text, bool undo);
// Tells every UV painter of the object graph that holds node that the texture atlas changed;
// nothing for a null node or one whose parent is not an object graph.
void tellUvPainters(const NodeMeshEditor *node);

} // namespace MeshEditUndo

// One mesh edit on the scene undo stack, over the node type NodeT (a mesh editor) and its shared
// drawer state SharedT. The first redo calls execute, which builds geometry commands from the
// node's selection and the parameters stored at construction and runs them through the command
// manager as one step; every later undo and redo moves the manager by that step. Each run ends
// with the node's refresh: normals, the drawers' dirty flag, the traced shape, the geometry event
// (8), the stored start positions of the selection, and a redraw when there is a callback.
//
// Lock step: the command remembers the geometry command its first run added (none when the run
// added no step) and moves the manager only while that command is the manager's next entry in
// the direction of the run. A command without a step never moves the manager; one whose step is
// not next (the step was removed from under it) leaves the manager alone with a warning. Either
// way the node is refreshed, and no entry ever replays another entry's step.
//
// Ownership: the scene undo stack owns the command; the command owns its parameter document and a
// share of the manager (and of its own step). The callback and the top-level graph are borrowed.
// Interface thread only.
template<typename NodeT, typename SharedT>
class FacetryCommandUndo : public QUndoCommand
{
public:
    // With the state of params (may be null: none stored) kept as XML for the first run.
    FacetryCommandUndo(const QString &text, NodeT *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
        VAZevir::IParameterContainer *params, bool clearSelection)
        : FacetryCommandUndo(text, node, manager, callback, clearSelection)
    {
        if (!params)
            return;
        QDomElement nodes = parameterDocument.createElement(QStringLiteral("nodes"));
        params->storeState(parameterDocument, nodes, false, false);
        parameters = nodes.firstChildElement();
    }
    FacetryCommandUndo(const QString &text, NodeT *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
        bool clearSelection)
        : QUndoCommand(text)
        , callback(callback)
        , topLevelGraph(node ? node->topLevelGraph() : nullptr)
        , nodeUid(node ? node->graphUid() : -1)
        , commandManager(manager)
        , firstRun(true)
        , clearSelection(clearSelection)
    { }

    void redo() override
    {
        NodeT *node = findNode();
        if (!node)
            return;
        DrawerSharedData<SharedT> shared = sharedOf(node);
        if (firstRun) {
            const Facetry::Command *before
                = commandManager ? commandManager->nextUndoCommand() : nullptr;
            const unsigned int undoCount = commandManager ? commandManager->undoCommandsCount() : 0;
            execute(node, commandManager, shared.data(), callback, parameters);
            // The step the run added, if it added one.
            if (commandManager
                && (commandManager->nextUndoCommand() != before
                    || commandManager->undoCommandsCount() != undoCount))
                m_step = Facetry::SharedPointer<Facetry::Command>(
                    const_cast<Facetry::Command *>(commandManager->nextUndoCommand()));
        } else {
            if (clearSelection && shared.data())
                shared.data()->selection.clear();
            if (m_step) {
                if (commandManager->nextRedoCommand() == m_step.ptr()) {
                    commandManager->setRedoMeshPtr(node->mesh());
                    commandManager->redo(nullptr);
                } else {
                    MeshEditUndo::warnStepOutOfStep(text(), false);
                }
            }
        }
        refresh(node, shared.data());
    }

    void undo() override
    {
        firstRun = false;
        NodeT *node = findNode();
        if (!node)
            return;
        DrawerSharedData<SharedT> shared = sharedOf(node);
        if (clearSelection && shared.data())
            shared.data()->selection.clear();
        if (m_step) {
            if (commandManager->nextUndoCommand() == m_step.ptr()) {
                commandManager->setUndoMeshPtr(node->mesh());
                commandManager->undo(nullptr);
            } else {
                MeshEditUndo::warnStepOutOfStep(text(), true);
            }
        }
        refresh(node, shared.data());
    }

protected:
    // The edit of the first run: reads the selection from shared as it is now, the parameters
    // from the stored element (null when none were stored), and runs its geometry commands on
    // node's mesh with manager->execute once (a composite when it needs several).
    virtual void execute(NodeT *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        SharedT *shared, IToolCallback *callback, const QDomElement &parameters)
        = 0;

    // The node under the top-level graph with the recorded uid (sub-graphs searched); null when
    // there is none or it is another kind of node.
    NodeT *findNode() const
    {
        if (!topLevelGraph)
            return nullptr;
        return dynamic_cast<NodeT *>(topLevelGraph->findNode(nodeUid, true));
    }

    IToolCallback *callback;
    LTNodes::NodeGraph *topLevelGraph;
    int nodeUid;
    Facetry::SharedPointer<Facetry::CommandManager> commandManager;
    bool firstRun;
    bool clearSelection;
    QDomDocument parameterDocument;
    QDomElement parameters;

private:
    static DrawerSharedData<SharedT> sharedOf(NodeT *node)
    {
        return DrawerSingleton::instance().getSharedData<SharedT>(node);
    }

    void refresh(NodeT *node, SharedT *shared)
    {
        Facetry::SharedPointer<Facetry::Mesh> mesh = node->mesh();
        if (mesh)
            mesh->updateNormals(true, true);
        if (shared) {
            QWriteLocker locker(shared->lock());
            shared->dirty = true;
        }
        static_cast<const LTTracer::TriangleMesh *>(node)->update();
        node->sendNotification(LTNodes::NodeSubscriber::ContentChanged);
        if (shared && mesh)
            shared->selection.renewPositions(*mesh);
        if (callback)
            callback->redrawScene();
    }

    // The geometry command the first run added; null when it added none. The share keeps its
    // address from being taken by another command while this one compares it.
    Facetry::SharedPointer<Facetry::Command> m_step;
};

// The mesh edits of the mesh editor.
using MeshEditorCommandUndo
    = FacetryCommandUndo<NodeMeshEditor, MeshEditorDrawer::MeshEditorShared>;

// An interactive move, rotation or scaling of the selected elements, already made on the mesh
// when the command is built, as one step. The first redo puts every vertex of the selection's
// vertex list back to its stored start position and runs one composite (empty text) that moves
// each, in list order, to the position it had when the command was made (one "Set Vertex" command
// over all of them, the same edit as one such command per vertex); later runs go through the
// command manager. A listed vertex without a stored start position, or not in the mesh, counts as
// not moved. No parameters are stored and the selection is kept. The shared state and the buffer
// are not used (the node's shared state is found again at each run). Ownership as for the mesh
// edits; interface thread only.
class MoveVertexUndo : public MeshEditorCommandUndo
{
public:
    MoveVertexUndo(const QString &text, NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback, QBuffer *buffer);
    ~MoveVertexUndo() override;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// A change of the element selection of one mesh editor: swaps the whole selection (work mode,
// index lists and stored positions) between the state handed in and the one the node holds when
// the command is made. Never touches the mesh or the command manager. Text "Selection".
// Ownership as for the mesh edits; interface thread only.
class SelectionUndo : public QUndoCommand
{
public:
    // after is read from the node's shared drawer state now; before is the copy the tool took
    // before it changed the selection.
    SelectionUndo(NodeMeshEditor *node, IToolCallback *callback, const LTTracer::Selection &before);

    void undo() override;
    void redo() override;

    const LTTracer::Selection &selectionBefore() const { return m_before; }
    const LTTracer::Selection &selectionAfter() const { return m_after; }

private:
    void apply(const LTTracer::Selection &selection);

    int m_nodeUid;
    LTNodes::NodeGraph *m_topLevelGraph;
    IToolCallback *m_callback;
    LTTracer::Selection m_after;
    LTTracer::Selection m_before;
};

// The base of the one-shot element edits and the whole-mesh edits below that a mesh editor tool
// builds with its container: the tool's fixed text, the node, the node's own command manager,
// the node's shared state (not kept: the node's state is found again at each run), the callback
// and the tool's container (its state is stored for the first run; null: nothing stored). Undo
// and redo after the first run clear the selection. Ownership and threading as for the mesh
// edits.
class MeshEditorToolUndo : public MeshEditorCommandUndo
{
public:
    MeshEditorToolUndo(const QString &text, NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    ~MeshEditorToolUndo() override;
};

// The one-shot element edits of the vertex, edge and face work modes. Each is built by its tool
// with the tool's fixed text, the node, the node's own command manager, the node's shared state
// (not kept: the node's state is found again at each run), the callback and the tool's container
// (its state is stored for the first run; null: nothing stored), and only adds the first run,
// which reads the selection as it is then and runs at most one geometry command (a composite with
// an empty text where it needs several) through the manager. Selected indices that lie outside
// the mesh are skipped; when nothing valid remains no geometry command is built, and the entry
// is one without a step. Ownership and threading as for the mesh edits.

// "Vertex Delete": one "Delete Vertex" per selected vertex, in selection order, in one composite
// (each vertex goes with its faces). Clears the selection.
class VertexDeleteUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// "Vertices Weld": the selected vertices collapse into one new vertex, at the mean of their
// positions when "weldToAverage" (read from the container when the command is made; 0 without
// one) is not 0, else at the last selected vertex. Every face around a selected vertex is
// rebuilt once: its unselected corners stay, the first selected corner becomes the new vertex and
// further selected corners are dropped; a face left with fewer than three corners goes. A rebuilt
// face keeps the old face's material id, texture id and the coordinate of every corner it keeps;
// the new vertex takes in each face the coordinate of the corner it replaced. Composite: "Add
// Vertex", one "Delete Face" over the listed faces (vertices kept), one "Add Face" per rebuilt
// face, one "Delete Vertex" per selected vertex (found by its id; one whose id no longer resolves
// is skipped). Clears the selection and recomputes the normals.
class WeldUndo : public MeshEditorToolUndo
{
public:
    WeldUndo(const QString &text, NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    ~WeldUndo() override;

    // Appends every face around the vertex that is valid and not yet in faces, in the kernel's
    // order around the vertex.
    static void addFaces(const Facetry::MeshKernel &kernel, int vertex, QList<int> &faces);

    int weldToAverage() const { return m_weldToAverage; }

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;

private:
    int m_weldToAverage;
};

// "Vertex Connection": splits the first face around the first selected vertex a that also lies
// around the second b along the new edge a-b: the face goes (its vertices stay) and two faces
// come, the corners from a to b and those from b back to a, in the old face's order, each with
// the old face's material id, texture id and corner coordinates. Nothing when a and b are joined
// by an edge or share no face. The selection stays.
class VertexConnectionUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// "Face Create": one "Add Face" over the selected vertices in selection order (which sets the
// face's orientation) with the defaults of a new face (material 0, no texture, no coordinates),
// unless a face already holds all of them; then nothing is built and the selection stays.
// Otherwise the selection is cleared, also when the kernel refuses the face. The face's undo
// removes the face alone: its corners existed before the command and stay.
class FaceCreateUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// "Edge Delete": one "Delete Edge" per selected edge, in selection order, in one composite; each
// edge goes with its faces and the vertices left without any. Clears the selection.
class EdgeDeleteUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// "Switch Sharpness": every selected edge gets the opposite of the first selected edge's crease
// flag, one "Set Edge Sharpness" each in one composite. The selection stays.
class SwitchSharpnessUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// "Face Subdivision": the selected faces remeshed locally ("Local Remeshing") with the stored
// remesh parameters, restored through FaceRemeshTool::generateParams (merge included) in a
// scratch container "FaceRemeshUndoParams"; "needMerge" not 0 joins the patch to the rest. The
// run reports to a progress observer of the callback titled with the command's text (none is
// fine), deleted afterwards. Clears the selection.
class FaceRemeshUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// "Extrude Face": the selected faces extruded with the stored "extrusion" and "bevel", restored
// through ExtrudeFaceTool::generateParams in a scratch container "ExtrudeFaceUndoParams": one
// "Polygonal Extrusion" per face in list order when "isolated" is not 0, else one over all of
// them, in one composite with an empty text. Selected ids that name no face are left out; with
// none left nothing is built. Runs on the manager it is given: the extrude tool's own, which
// held the tool's preview, so the entry replays exactly what the tool showed. The caps the first
// run made become the face selection (later runs clear the selection); the faces' selected marks
// are cleared before and after.
class ExtrudeFaceUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// "Face Delete": one "Delete Face" over the selected faces; the vertices they leave without any
// face go too. Clears the selection.
class FaceDeleteUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// "Face Triangulate": one "Triangulate Face" over the selected faces. Clears the selection.
class FaceTriangulateUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// The whole-mesh edits of the mesh editor's own table and the Catmull-Clark subdivision. Each is
// built by its tool with the tool's fixed text, the node, the node's own command manager, the
// node's shared state (not kept), the callback and, except for the hole filling, the tool's
// container (its state is stored for the first run; null: nothing stored, the defaults hold).
// Each first run runs one geometry command (Triangulate Mesh a composite with an empty text)
// through the manager; undo and redo clear the selection and replay that step. The long ones
// (remesh, hole filling, subdivision) report to a progress observer of the callback titled with
// the command's text (none is fine), deleted after the run. Ownership and threading as for the
// mesh edits.

// "Update Normals": one "Update Normals" of the face normals when the stored
// "updateFaceNormals" is not 0 and of the vertex normals when "updateVertexNormals" is not 0,
// restored through UpdateNormalsTool::generateParams in a scratch container
// "UpdateNormalsUndoParams". The step is there also with both 0 (it then changes nothing, the
// refresh after the run recomputes the normals all the same). The selection stays.
class UpdateNormalsUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// "Global Remesh": the whole mesh remeshed ("Global Remeshing") with the stored vertex count,
// gradation and subsampling threshold, restored through FaceRemeshTool::generateParams (with
// the merge switch, which is not used) in a scratch container "GlobalRemeshUndoParams". A
// remesh the remesher refuses leaves the mesh as it was and the entry without a step. The
// selection stays (its indices may name other elements of the new mesh, or none).
class GlobalRemeshUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// "Fill Holes": every hole of the mesh closed by a smoothed patch ("Fill Hole(s)"); a mesh
// without holes gains nothing. No parameters. The selection stays.
class FillHolesUndo : public MeshEditorCommandUndo
{
public:
    FillHolesUndo(const QString &text, NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback);
    ~FillHolesUndo() override;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// "Mesh Triangulate": a composite of one "Triangulate Face" over every face of the mesh, then one
// "Update Normals" of face and vertex normals. Clears the selection.
class MeshTriangulateUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// "Catmull-Clark Subdivision": the mesh subdivided ("Catmull-Clark Surface Subdivide") by the
// stored "numIters" levels (1 to 10, 1 by default), restored through
// CCSubdivisionTool::generateParams in a scratch container "CCSubdivisionUndoParams"; sharp edges
// stay creases. The selection stays.
class CCSubdivisionUndo : public MeshEditorToolUndo
{
public:
    using MeshEditorToolUndo::MeshEditorToolUndo;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// An interactive bend of a mesh editor's mesh, already made when the command is built: undo gives
// the node the mesh object from before the bend, redo the bent one, both shared with the command
// (no copies; later in-place edits of the node's mesh act on the shared object and are undone
// before this entry). Each run finds the node by its uid in the top-level graph (sub-graphs
// searched), hands it the mesh, rebuilds its traced shape, marks its drawers' buffers, sends the
// geometry event (8) and asks the callback for a redraw; the stored meshes carry their own
// normals, which are not recomputed. With the node gone nothing happens.
//
// Ownership: the scene undo stack owns the command; the command shares the two meshes. The
// top-level graph and the callback are borrowed. Interface thread only.
class BendUndo : public QUndoCommand
{
public:
    BendUndo(const QString &text, OVNodeGraph *topLevelGraph, int nodeUid,
        Facetry::SharedPointer<Facetry::Mesh> meshBefore,
        Facetry::SharedPointer<Facetry::Mesh> meshAfter, IToolCallback *callback);
    ~BendUndo() override;

    void undo() override;
    void redo() override;

    const Facetry::SharedPointer<Facetry::Mesh> &meshBefore() const { return m_meshBefore; }
    const Facetry::SharedPointer<Facetry::Mesh> &meshAfter() const { return m_meshAfter; }

private:
    void apply(const Facetry::SharedPointer<Facetry::Mesh> &mesh);

    OVNodeGraph *m_topLevelGraph;
    int m_nodeUid;
    Facetry::SharedPointer<Facetry::Mesh> m_meshBefore;
    Facetry::SharedPointer<Facetry::Mesh> m_meshAfter;
    IToolCallback *m_callback;
};

} // namespace LTOVNodes
