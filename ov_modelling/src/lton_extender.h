#pragma once

// The extrude edge tool of the edge work mode ("Extrude Edge"): grows a four-sided face out of
// every selected border edge along a dragged or typed vector, live, and its scene undo step
// "Extender".

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditortool.h"

#include "ltu_transform.h"
#include "ltu_vector.h"

#include "FacetryCommand.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QList>

namespace LTOVNodes {

// The extension as one undo step. The first redo extends the selection's current edges by the
// stored vector (object space) on the given manager (the tool's preview manager, which the
// command keeps alive after the tool is gone) and makes the new outer edges the element
// selection; later runs move that manager by the step and clear the element selection. The start
// point is accepted for the caller's convenience and not used. Ownership as for the mesh edits;
// interface thread only.
class ExtenderUndo : public MeshEditorCommandUndo
{
public:
    ExtenderUndo(const QString &text, NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        VAZevir::IParameterContainer *params, const VAZevir::Point &start,
        const VAZevir::Vector &move);
    ~ExtenderUndo() override;

    const VAZevir::Vector &moveVector() const { return m_move; }

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;

private:
    VAZevir::Vector m_move;
};

// The interactive extrusion of the selected border edges. "move" (three values, -10..10 each, in
// the host's current space) is the extrusion vector; the move handle sits at the selection's
// centre plus that vector, and dragging it writes "move". Each accepted value replaces the one
// preview on the tool's own command manager. Closing the tool pushes one "Extender"; after
// terminate (Escape) the mesh and the selection are left as they were before the tool.
//
// Ownership: as MeshEditorTool; the preview manager is shared with the pushed step; the container
// is the host's unless the tool had to make one (then the tool deletes it). The handle state
// published in srmState points into the tool. Interface thread only.
class ExtenderTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::ExtenderTool)

public:
    static constexpr const char *ClassName = "ExtenderTool";

    ExtenderTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~ExtenderTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when the first graph's mesh editor has no subdivision and at least one selected edge;
    // with out given, *out is a new "extender" container (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "SRM Move Parameters" with "moveBox" and "move", and the help.
    static void generateParams(VAZevir::IParameterContainer *container);

    bool commonEvent(
        CommonEvent kind, const EventContext &context, const OglContext *oglContext) override;
    bool selectEvent(SelectEvent kind, const VAZevir::Point *points,
        QFlags<IEventSubscriber::ViewFlag> flags) override;
    bool moveEvent(MoveEvent kind, const VAZevir::Vector &delta) override;
    QFlags<SrmFlag> srmToolsSupported() const override { return SrmMove; }
    int srmToolsAutoActivation() const override { return SrmMove; }
    bool worldTransSupported() const override { return true; }
    int preferredTransMode() const override { return 1; }
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
    bool terminate() override;

    void paramChanged(VAZevir::Parameter *parameter);

    Facetry::SharedPointer<Facetry::CommandManager> previewManager() const { return m_preview; }
    // The handle position (current space).
    VAZevir::Point handlePosition() const
    {
        return VAZevir::Point(
            m_handle.translation[0], m_handle.translation[1], m_handle.translation[2]);
    }
    const VAZevir::Point &startPoint() const { return m_start; }

private:
    bool worldSpace() const;
    // p from object to world space when the host works in world space now, else back.
    VAZevir::Point toCurrentSpace(const VAZevir::Point &p) const;
    // The "move" vector in object space.
    VAZevir::Vector objectMove() const;
    void setHandle(const VAZevir::Point &p);

    VAZevir::IParameterContainer *m_container = nullptr;
    bool m_cancelled = false;
    bool m_ownsContainer = false;
    bool m_syncing = false;
    VAZevir::ComposedTransform m_handle;
    VAZevir::AffineTransform m_objectTransform;
    VAZevir::AffineTransform m_displayTransform;
    VAZevir::Point m_start {0.0f, 0.0f, 0.0f};
    VAZevir::Point m_drag {0.0f, 0.0f, 0.0f};
    Facetry::SharedPointer<Facetry::CommandManager> m_preview;
};

} // namespace LTOVNodes
