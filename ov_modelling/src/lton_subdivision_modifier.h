#pragma once

// The subdivision tools of the object and mesh tools: "Subdivision (C-Clark)" switches a
// Catmull-Clark subdivision of each selected object's mesh on or off (the mesh before it stays as
// the node's base mesh), "Subdivision Collapse" makes the subdivided mesh the editable one. Both
// are one-shot tools whose undo steps do the work in redo. setBoundariesSharp, which marks the
// open borders as creases first, lives in lton_meshsubdivision.h.

#include "lton_mesheditor.h"
#include "lton_meshsubdivision.h"

#include "lton_tool.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QList>
#include <QUndoCommand>

#include <vector>

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {

class OVNodeGraph;

// The default of "numIters": the setting "Tools::Subdivision" clamped into 1..10; 2 when the
// setting is absent or no whole number.
int defaultSubdivisionLevels();

// The switch as one undo step; undo runs the very same switch. Each listed mesh editor (found by
// its uid under the root graph at every run) goes to the other state: a subdivided node gets its
// base mesh back as its live mesh (the same mesh object; the command keeps that node's level
// count), an unsubdivided one keeps a copy of its mesh as base mesh and has its live mesh
// subdivided in place, with its open borders as creases: by the level count kept for it when
// it was switched off in an earlier run of the command, otherwise by the command's levels. A node
// that is gone stops the run; the nodes switched until then are still refreshed. Ownership: the
// scene undo stack owns the command; the root graph and the callback are borrowed. Interface
// thread.
class CCSubdivisionModifierUndo : public QUndoCommand
{
public:
    // Levels from "numIters" of params; without params the default levels.
    CCSubdivisionModifierUndo(const QString &text, const QList<NodeMeshEditor *> &nodes,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~CCSubdivisionModifierUndo() override;

    void undo() override;
    void redo() override;

    int iterations() const { return m_iterations; }

private:
    void toggle();

    std::vector<int> m_uids;
    LTNodes::NodeGraph *m_root = nullptr;
    IToolCallback *m_callback = nullptr;
    int m_iterations = 2;
    // The level count per listed node (same order as m_uids) that switching it on uses.
    std::vector<int> m_levels;
};

// The collapse as one undo step: redo drops the base mesh of each listed mesh editor (keeping it
// for undo), undo gives each its base mesh back. A node that is gone, or (in redo) one without a
// base mesh, stops the run; the nodes handled until then are still refreshed. Ownership as
// above; the command shares the saved base meshes.
class SubdivisionCollapseUndo : public QUndoCommand
{
public:
    SubdivisionCollapseUndo(
        const QString &text, const QList<NodeMeshEditor *> &nodes, IToolCallback *callback);
    ~SubdivisionCollapseUndo() override;

    void undo() override;
    void redo() override;

private:
    std::vector<int> m_uids;
    LTNodes::NodeGraph *m_root = nullptr;
    IToolCallback *m_callback = nullptr;
    std::vector<Facetry::SharedPointer<Facetry::Mesh>> m_baseMeshes;
};

// The one-shot switch: pushes one CCSubdivisionModifierUndo over the first own mesh editor of
// every selected object. Holds the graphs only; interface thread.
class CCSubdivisionModifierTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::CCSubdivisionModifierTool)

public:
    static constexpr const char *ClassName = "CCSubdivisionModifierTool";

    struct Params
    {
        int iterations = 2;
    };

    CCSubdivisionModifierTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~CCSubdivisionModifierTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when at least one object is selected and each holds a mesh editor among its own nodes
    // (then, with out given, *out is a new "ccsubdivision" container); else 0.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Catmull-Clark Subdivision" with "numIters" and the help.
    static void generateParams(VAZevir::IParameterContainer *container, Params *storage);

    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

private:
    QList<OVNodeGraph *> m_graphs;
};

// The one-shot collapse: pushes one SubdivisionCollapseUndo over the selected objects' mesh
// editors. Holds the graphs only; interface thread.
class SubdivisionCollapseTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::SubdivisionCollapseTool)

public:
    static constexpr const char *ClassName = "SubdivisionCollapseTool";

    SubdivisionCollapseTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~SubdivisionCollapseTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when at least one object is selected and each holds a mesh editor with a subdivision on
    // (then, with out given, *out is a new "ccsubdivision" container); else 0.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Subdivision Collapse" (a group box only) and the help.
    static void generateParams(VAZevir::IParameterContainer *container);

    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

private:
    QList<OVNodeGraph *> m_graphs;
};

} // namespace LTOVNodes
