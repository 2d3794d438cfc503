#pragma once

// The extrude tool of the face work mode ("Extrude Face"): pushes the selected faces out along
// their normals, optionally with a bevel and optionally face by face, live while the tool is
// active; its scene undo step is ExtrudeFaceUndo (lton_mesh_editor_undo.h).

#include "lton_mesheditortool.h"

#include "ltu_transform.h"

#include "FacetryCommand.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QList>

namespace LTOVNodes {

// The interactive extrusion. Every change of "extrusion", "bevel" or "isolated" undoes the one
// preview on the tool's own command manager and extrudes the faces again from the mesh as it was
// before the tool; nothing is previewed before the first change. The move and scale handles sit
// at the centre of the selection with their X axis along the first selected face's normal; their
// drags only write the parameters (setFloatParam), so panel and handles share one path. Closing
// the tool undoes the preview and pushes one "Extrude Face" that replays it on the same manager;
// after terminate (Escape) the mesh and the selection are as they were before the tool.
//
// Selected face ids that name no face of the mesh are left out of the handle frame and of the
// extrusion. The first preview clears every face's selected mark before it marks the selection,
// so a mark left on another face cannot join the extrusion.
//
// Ownership: as MeshEditorTool; the preview manager is shared with the pushed step; the container
// is the host's unless the tool had to make one (then the tool deletes it). The handle state
// points into the tool. Interface thread only.
class ExtrudeFaceTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::ExtrudeFaceTool)

public:
    static constexpr const char *ClassName = "ExtrudeFaceTool";

    // What generateParams binds the values to when a caller passes one (the undo command does).
    struct Params
    {
        float extrusion = 0.0f;
        float bevel = 0.0f;
        // 0 or 1.
        int isolated = 0;
    };

    ExtrudeFaceTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~ExtrudeFaceTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 for one object whose first mesh editor has no subdivision and at least one selected face,
    // else 0. With out given, *out is a new "extrudeface" container (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Extrude Face" and the help; the values bind to params when given.
    static void generateParams(VAZevir::IParameterContainer *container, Params *params);

    // Consumes every common event but Drag and EscapeKey.
    bool commonEvent(
        CommonEvent kind, const EventContext &context, const OglContext *oglContext) override;
    // The element selection does not change while the tool is active.
    bool selectEvent(SelectEvent kind, const VAZevir::Point *points,
        QFlags<IEventSubscriber::ViewFlag> flags) override;
    bool moveEvent(MoveEvent kind, const VAZevir::Vector &delta) override;
    bool scaleEvent(ScaleEvent kind, const VAZevir::Point &factors) override;
    QFlags<SrmFlag> srmToolsSupported() const override { return SrmScale | SrmMove; }
    int srmToolsAutoActivation() const override { return SrmMove; }
    bool worldTransSupported() const override { return false; }
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
    bool terminate() override;

    // Rebuilds the preview, whatever parameter changed.
    void paramChanged(VAZevir::Parameter *parameter);

    // The handle placement: rotation (0, tilt, azimuth) in degrees, translation the centre of the
    // selection; the other components stay the identity.
    VAZevir::ComposedTransform handleTransform;
    // Holds the one live preview; handed to the undo command at Accept.
    Facetry::SharedPointer<Facetry::CommandManager> previewManager;
    // The parameter values when the current handle drag started.
    float dragStartExtrusion = 0.0f;
    float dragStartBevel = 0.0f;
    VAZevir::IParameterContainer *container = nullptr;
    // The node's object transform at construction; the handles work in its object space.
    VAZevir::AffineTransform objectTransform;
    bool ownsContainer = false;
    bool terminated = false;

private:
    // The faces that the mesh marks selected, as ids in index order.
    QList<int> markedFaces() const;
};

} // namespace LTOVNodes
