#pragma once

// The Boolean tool: the union, intersection or difference of the meshes of two selected objects
// replaces the first object's mesh, and the second object leaves the scene, as one undo step. The
// boolean itself is Facetry::BooleanCmd, which the placement code also runs to carve holes.

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "FacetryCommand.h"
#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

class IEventDispatcher;

// A one-shot object tool over exactly two selected objects that each hold a mesh editor. Its
// constructor builds a BooleanUndo over the first object's mesh editor and hands it to the host,
// whose push runs it; activeStatus answers 0, so the host ends the tool at once.
//
// Ownership: the host owns the tool and the container; the graphs and the callback are borrowed.
// Interface thread only.
class BooleanTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::BooleanTool)

public:
    static constexpr const char *ClassName = "BooleanTool";

    // The values the tool's parameters are bound to.
    struct Params
    {
        // 0 union, 1 intersection, 2 difference (first minus second).
        int operation = 0;
        float tolerance = 0.0001f;
        int reorient = 0;
    };

    // The row's create function (null, with the factory's warning, for no graphs).
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 for exactly two graphs that each hold a mesh editor (sub-graphs searched), else 0. With 2
    // and out given, *out is a new container "Boolean" filled by generateParams, owned by the
    // caller; otherwise *out is null.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Boolean" ("generalBox", "operation", "reorient", "tolerance") and the
    // container's help. With a record the three values are bound to it; without one the
    // parameters keep their own values.
    static void generateParams(VAZevir::IParameterContainer *container, Params *record);

    BooleanTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~BooleanTool() override;

    // Appends the first object graph to graphs when given; 0.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

private:
    QList<OVNodeGraph *> m_graphs;
};

} // namespace LTOVNodes

// The undo step of the Boolean tool, a mesh edit of the first object's mesh editor. The first redo
// reads the parameters stored from the tool's container, takes copies of both objects' meshes
// (the second one's vertices brought into the first one's object space through the two editors'
// first paths; an editor without a path maps with the identity) and runs a BooleanCmd with the
// first editor's live mesh as target through the editor's command manager; later runs move that
// manager by the step, so a redo puts the stored result back without computing it again. The
// result keeps the first mesh's material and texture ids and named areas where its triangles lie
// in the planes of the old faces and areas; faces from the second mesh take the default material
// and no texture; undo gives the old area map back. A boolean without a result tells the host why
// (showStatusMessage) and leaves both objects as they are; an empty result is said to be one.
//
// Every redo then takes the second object graph out of the scene into the step's holding graph
// (uid kept, after telling the host), and every undo puts it back into the graph it came from.
// Nodes and graphs are found again by uid at every run.
//
// Ownership: the scene undo stack owns the step; the step owns its holding graph and with it the
// second object while the step is done. The callback and the top-level graph are borrowed.
// Interface thread only.
class BooleanUndo : public LTOVNodes::MeshEditorCommandUndo
{
public:
    BooleanUndo(const QString &text, LTOVNodes::NodeMeshEditor *editor,
        const QList<LTOVNodes::OVNodeGraph *> &graphs,
        Facetry::SharedPointer<Facetry::CommandManager> manager, LTOVNodes::IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    ~BooleanUndo() override;

    BooleanUndo(const BooleanUndo &) = delete;
    BooleanUndo &operator=(const BooleanUndo &) = delete;

    void redo() override;
    void undo() override;

    // Holds the second object while the step is done.
    const LTOVNodes::OVNodeGraph &holdingGraph() const { return m_holding; }

protected:
    void execute(LTOVNodes::NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager,
        LTOVNodes::MeshEditorDrawer::MeshEditorShared *shared, LTOVNodes::IToolCallback *callback,
        const QDomElement &parameters) override;

private:
    LTNodes::NodeGraph *findGraph(int uid) const;
    // The area map of the first object's editor, when it is found.
    void setAreas(const QMap<QString, QList<int>> &areas);

    LTOVNodes::OVNodeGraph m_holding;
    int m_formerParentUid;
    int m_firstUid;
    int m_secondUid;
    // The first editor's areas before and after the first run; meaningful once m_hasAreas is set,
    // which is when the run produced a result (and only then is the second object taken out).
    QMap<QString, QList<int>> m_areasBefore;
    QMap<QString, QList<int>> m_areasAfter;
    bool m_hasAreas;
};
