#pragma once

// Align vertices of the vertex work mode ("Align Vertices"): one coordinate of every selected
// vertex is set to the same value, so that the vertices line up on a plane across the chosen axis.

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditortool.h"

#include "FacetryShared.h"

#include <QCoreApplication>
#include <QList>

namespace LTOVNodes {

// The alignment on the scene undo stack. The axis ("axis": 0 X, 1 Y, 2 Z), the value ("value")
// and "world" are read from the tool's container when the command is made; with "world" set the
// value is taken as a world coordinate: the point with the value on the axis and 0 on the others
// goes to the object space of the node's first transformation path (point form), and only its
// coordinate on the axis is kept. The first redo runs one group of "Set Vertex" moves over the
// selection's vertex list through the manager; every run clears the element selection. Ownership
// as for the mesh edits; interface thread only.
class AlignToolUndo : public MeshEditorCommandUndo
{
public:
    AlignToolUndo(const QString &text, NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
        VAZevir::IParameterContainer *container);
    ~AlignToolUndo() override;

    int axis() const { return m_axis; }
    // In the object's own space.
    float value() const { return m_value; }

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;

private:
    int m_axis = 0;
    float m_value = 0.0f;
};

// The one-shot tool: its constructor pushes one "Align Tool" and the tool is finished
// (activeStatus 0). Ownership as MeshEditorTool; interface thread only.
class AlignVerticesTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::AlignVerticesTool)

public:
    static constexpr const char *ClassName = "AlignVerticesTool";

    AlignVerticesTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~AlignVerticesTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when the first graph's own first mesh editor has no subdivision and at least two selected
    // vertices, else 0; with out given, *out is a new "aligntool" container (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Align Tool" ("generalBox", "axis", "value", "world") and the help.
    static void generateParams(VAZevir::IParameterContainer *container);
};

} // namespace LTOVNodes
