#pragma once

// "Detach": the faces selected in an editable mesh become a scene object of their own ("New
// Object") beside the source object, with copies of the source's materials and textures on the
// same dispatcher terminals and a transform that puts it where the source stands; unless "copy"
// is set, the faces leave the source mesh.

#include "lton_mesheditor.h"

#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "FacetryCommand.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUndoCommand>

namespace Facetry {
class DeleteFaceCmd;
} // namespace Facetry

namespace LTTracer {
class BaseGeometricNode;
} // namespace LTTracer

namespace LTOVNodes {

// The face-mode "Detach" tool. One-shot: the constructor hands a DetachUndo ("Detach") to the
// host; activeStatus answers 0 and lists the source and the new object graph.
//
// Ownership: the host owns the tool and its container; graphs and callback are borrowed.
// Interface thread only.
class DetachTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::DetachTool)

public:
    static constexpr const char *ClassName = "DetachTool";

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // With out given, first a new container "detach" with the tool's page. 2 for exactly one
    // graph whose first mesh editor (sub-graphs searched) has no subdivision and a selected face;
    // else 0.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // The list "Detach" ("generalBox", "copy" 0 or 1, default 0) and the help.
    static void generateParams(VAZevir::IParameterContainer *container);

    DetachTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~DetachTool() override;

    int activeStatus(QList<OVNodeGraph *> *out, bool closing) const override;

    OVNodeGraph *sourceObject() const { return m_source; }
    OVNodeGraph *newObject() const { return m_newObject; }

private:
    OVNodeGraph *m_source = nullptr;
    OVNodeGraph *m_newObject = nullptr;
};

// The detach on the scene undo stack ("Detach"). The first redo builds the new object graph in
// the scene graph (mesh editor with copies of the selected faces, material dispatcher, transform,
// copies of every material and texture of the source's dispatcher) and, unless copying, deletes
// the faces from the source; undo parks the new object in the holding graph and brings the faces
// back (the selection is not restored); later redos put the same object back. Everything is found
// by uid in the scene graph at every run.
//
// Ownership: the undo stack owns the command; the command owns the delete command and the
// holding graph with whatever it holds (an undone new object dies with the command). The scene
// graph and the callback are borrowed. Interface thread only.
class DetachUndo : public QUndoCommand
{
public:
    // The step is called "Detach".
    DetachUndo(NodeMeshEditor *editor, OVNodeGraph *objectGraph, IToolCallback *callback,
        VAZevir::IParameterContainer *container);
    ~DetachUndo() override;

    DetachUndo(const DetachUndo &) = delete;
    DetachUndo &operator=(const DetachUndo &) = delete;

    void redo() override;
    void undo() override;

    // The first run's work.
    void execute();
    // The new object graph in the scene; null while undone or before the first run.
    OVNodeGraph *newObject() const;
    // Position, scale and rotation of the source's first transformation path into the transform
    // node's parameters (mirror, shear and pivot are not carried over).
    static void setTransformParams(
        LTNodes::Node *transformNode, LTTracer::BaseGeometricNode *source);

    const OVNodeGraph &holdingGraph() const { return m_holding; }
    bool copies() const { return m_copy; }

private:
    NodeMeshEditor *sourceEditor() const;
    void refresh(NodeMeshEditor *editor);

    LTNodes::NodeGraph *m_sceneGraph;
    int m_sourceEditorUid;
    int m_sourceObjectUid;
    int m_newObjectUid = -1;
    bool m_copy;
    Facetry::SharedPointer<Facetry::DeleteFaceCmd> m_deleteCommand;
    IToolCallback *m_callback;
    OVNodeGraph m_holding;
};

} // namespace LTOVNodes
