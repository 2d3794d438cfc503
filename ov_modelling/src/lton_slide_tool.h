#pragma once

// The slide tool of the edge work mode ("Slide Tool"): moves the chain of selected edges sideways
// across the faces beside it, every chain vertex travelling along its neighbouring edge, and its
// scene undo step "Slide".

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditortool.h"

#include "FacetryCommand.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QList>

namespace LTOVNodes {

// The slide as one undo step. The first redo reads "delta" from the parameters stored at
// construction and runs the slide of the selection's current edge list on the given manager (the
// tool's preview manager, which the command keeps alive after the tool is gone); later runs move
// that manager by the step and clear the element selection. Ownership as for the mesh edits;
// interface thread only.
class SlideUndo : public MeshEditorCommandUndo
{
public:
    SlideUndo(const QString &text, NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    ~SlideUndo() override;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// The interactive slide. "delta" (-1..1) moves every chain vertex by that fraction of its
// neighbouring edge, towards the side of the first selected edge's first halfedge when positive.
// A click, drag step or brush step on the object sets "delta" from the picked point (its relative
// distance from the selected edge of the picked face, negative on the edge's second side); each
// value is previewed on the tool's own command manager. Closing the tool pushes one "Slide";
// after terminate (Escape) the mesh is left as it was before the tool.
//
// Ownership: as MeshEditorTool; the preview manager is shared with the pushed step; the container
// is the host's unless the tool had to make one (then the tool deletes it). Interface thread only.
class SlideTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::SlideTool)

public:
    static constexpr const char *ClassName = "SlideTool";

    SlideTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~SlideTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 for one object whose mesh editor has no subdivision and at least one selected edge; with
    // out given, *out is a new "slide" container (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Slide Tool" with "delta" and the help.
    static void generateParams(VAZevir::IParameterContainer *container);

    bool commonEvent(
        CommonEvent kind, const EventContext &context, const OglContext *oglContext) override;
    bool selectEvent(SelectEvent kind, const VAZevir::Point *points,
        QFlags<IEventSubscriber::ViewFlag> flags) override;
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
    bool terminate() override;

    void paramChanged(VAZevir::Parameter *parameter);

    Facetry::SharedPointer<Facetry::CommandManager> previewManager() const { return m_preview; }

private:
    VAZevir::IParameterContainer *m_container = nullptr;
    bool m_terminated = false;
    bool m_ownsContainer = false;
    Facetry::SharedPointer<Facetry::CommandManager> m_preview;
    // Set whenever paramChanged applies a slide; lets a pick see whether its value was new.
    bool m_applied = false;
};

} // namespace LTOVNodes
