#pragma once

// The undo commands of the mesh editor that live on the scene undo stack: the base of every mesh
// edit that runs geometry commands through a command manager, and the swap of an element
// selection. Neither keeps a pointer to its node: each finds the node again by the top-level
// graph and the node's graph uid at every undo and redo, so a node rebuilt under its uid (a graph
// loaded with its uids kept) is found, and a node that is gone makes the command do nothing.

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
// Stored start positions of selected vertices become their current positions; entries of
// vertices that are no longer in the mesh are left alone.
void renewStoredPositions(LTTracer::Selection &selection, const Facetry::Mesh &mesh);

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
            MeshEditUndo::renewStoredPositions(shared->selection, *mesh);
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
// vertex list back to its stored start position and runs one composite of "Set Vertex" commands
// that moves each to the position it had when the command was made; later runs go through the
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

} // namespace LTOVNodes
