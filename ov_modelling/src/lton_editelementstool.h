#pragma once

// The work-mode tool of an editable mesh: while it runs the object's mesh editor is in an element
// work mode (vertices, edges or faces), the drawer overlays those elements, and the user selects
// them with clicks, brush strokes, rectangles and lassos. The three work modes are the subclasses
// EditVerticesTool, EditEdgesTool and EditFacesTool, the rows "Edit Vertices", "Edit Edges" and
// "Edit Faces". This file holds the class with its members, the work modes' status and parameter
// container, construction and destruction, and the selection.

#include "lton_mesheditortool.h"

#include "selection.h"

#include "lton_transformpath.h"

#include "ltu_transform.h"
#include "ltu_vector.h"

#include <QCoreApplication>
#include <QList>

#include <memory>

namespace LTOVNodes {

// Selection in the element work modes. Every select event reads "Tools::ClearSelectionByClick"
// from the program's settings (false when absent): while it is false, a plain brush stroke that
// starts beside the object keeps the selection. Clicks change the selection without an undo step;
// SelectClear, each brush stroke (from its start to its end) and each area selection end with
// one SelectionUndo ("Selection") handed to the host. After a change the manipulator pivot moves
// to the centre of the selection when the host's transform centre is the selection centre, the
// "move" parameter shows the pivot's world position, the scene is redrawn and the host is told
// (inside a brush stroke only its end tells the host).
//
// Events whose points are missing (null) or too few for their kind (an area list whose end mark
// comes before the eye, three corners and the view point) change nothing and answer false.
//
// Ownership: as MeshEditorTool; the parameter container is borrowed from the host, and the tool's
// change callback on it is removed again by the destructor. The destructor also puts the node's
// work mode back to 0 (the selection lists stay). Interface thread only.
class EditElementsTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::EditElementsTool)

public:
    // Binds as MeshEditorTool (making the object editable first when needed), subscribes to all
    // five event kinds, registers its change callback on params and takes the object's transform
    // from the node's first transformation path. The selection is not touched.
    EditElementsTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~EditElementsTool() override;

    // The status of the three work-mode rows: MeshEditorTool's rule (2 or 0); with out given and
    // 2 answered, *out is a new "SRM parameters" container (the caller owns it), else null.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // The container the status hands out: the lists "SRM Move Parameters", "SRM Rotate
    // Parameters", "SRM Scale Parameters" and "SRM Pivot Move Parameters", each inactive, holding
    // a group box and a group of three floats. Owned by the caller.
    static VAZevir::IParameterContainer *makeParameters();

    // Writes the tool's graphs into graphs when given; always 1 (active, not modal).
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
    bool selectEvent(SelectEvent kind, const VAZevir::Point *points,
        QFlags<IEventSubscriber::ViewFlag> flags) override;

    // The transform side. Drags work from the stored start positions of the selection in place
    // (no copy, no undo step per step); each finished drag or typed value ends with one
    // MoveVertexUndo. Every drag phase answers true; after the node went (the conversion undone
    // while the tool runs) the phases and typed values move nothing and push no step.
    bool commonEvent(
        CommonEvent kind, const EventContext &context, const OglContext *oglContext) override;
    void nodeGraphNotification(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;
    QFlags<SrmFlag> srmToolsSupported() const override;
    // False in the host's ScaleMode: scaling always works along the object's axes.
    bool worldTransSupported() const override;
    // 2: the host switches world-space transforms on when the tool starts.
    int preferredTransMode() const override { return 2; }
    bool moveEvent(MoveEvent phase, const VAZevir::Vector &delta) override;
    bool scaleEvent(ScaleEvent phase, const VAZevir::Point &factors) override;
    bool rotateEvent(RotateEvent phase, const VAZevir::Vector &axis, float degrees) override;
    bool pivotMoveEvent(MoveEvent phase, const VAZevir::Vector &delta) override;

    // pivot from the host's transform centre (a value other than 0, 1 and 2 counts as the mouse
    // position); pivotStart is not touched.
    void recalcSrmCenter();
    // One step of a move drag; delta in object space, the total since the drag's start.
    void move(const VAZevir::Vector &delta);
    // Gathers the vertices near the world point (within a tenth of the view's grid step on the
    // two test axes) as extra snap targets, in vertex order; the host gets the list only when it
    // grew. The vertices the drag does not move are looked up in a grid made at the drag's first
    // look-up and made again only when the mesh (its edit generation), the selected vertices or
    // the test axes changed; the selected ones are read from the mesh each time.
    void populateSnapVertices(const VAZevir::Point &point);
    // The change callback of the container: the typed "move", "rotate", "scale" and
    // "pivot_move". The tool's own writes come under updatingParams and are ignored. A typed
    // "scale" with a component 0 is refused (nothing moves, no step, lastScale kept).
    void paramChanged(VAZevir::Parameter *parameter);
    // Pushes one MoveVertexUndo whose text is the work mode's element word and operation
    // ("Vertices Move"); always true.
    bool applyCommand(const QString &operation);

    VAZevir::IParameterContainer *container;
    // The transform centre picked with the mouse (object space) and its value at a drag's start.
    VAZevir::Point centerPick;
    VAZevir::Point centerPickStart;
    // The world position of pivot when a move drag started.
    VAZevir::Point dragStart;
    // Per axis, the transformation path the last snap went to.
    TransformPath *snapPaths[3];
    // Set while the tool writes its own parameters.
    bool updatingParams;
    // The object-to-world transform of the edited object, taken when the tool was made.
    VAZevir::AffineTransform objectTransform;
    // The transform centre in object space, where the manipulator handles sit, and its value at
    // the start of a drag or after the last applied edit.
    VAZevir::Point pivot;
    VAZevir::Point pivotStart;
    bool centerValid;
    // The shared selection as it was before the current selection gesture.
    LTTracer::Selection selectionBefore;
    VAZevir::Vector lastRotation;
    VAZevir::Vector lastScale;
    // Extra snap targets (world space) and their vertex indices.
    QList<VAZevir::Point> snapVertices;
    QList<int> snapVertexIds;

protected:
    // The node's work mode (selection mode) becomes mode; nothing when the node is gone.
    void setWorkMode(int mode);

private:
    // The action of one select kind; false when the event ends early (answered true at once).
    bool applySelect(SelectEvent kind, const VAZevir::Point *points,
        QFlags<IEventSubscriber::ViewFlag> flags, int areaEnd, bool &brushing);
    // The closing steps after a change of the selection.
    void finishSelect(bool brushing);
    // The per-axis scale of the node's first transformation path, (1, 1, 1) without one.
    VAZevir::Point axisScales() const;
    // Hands a SelectionUndo from selectionBefore to the current selection to the host.
    void pushSelectionStep();
    // True when the node, its element editor and its shared state are there.
    bool editable() const;
    void markMeshDirty();
    void rebuildShape();
    void resetTypedBases();
    // Writes three floats into the container's parameter name under updatingParams.
    void writeParam(const QString &name, const float *values);
    void setListActive(int index, bool active);
    // centerPick from the pick ray: the ray's point nearest the origin, in object space.
    void pickCenter(const EventContext &context);
    // The preview step after a move or scale of the mesh edit, which updated the shape of the
    // mesh shown before it and left it at generation: without a second update, unless the edit
    // had no mesh or the mesh changed since.
    void showEditStep(
        const Facetry::SharedPointer<Facetry::Mesh> &shown, unsigned long long generation);
    // Clears the snap marks of a move drag, the view's snapped point and corner text.
    void clearSnapMarks();

    // Set from the Start to the End of a move drag.
    bool m_moveDragging;
    // The vertex positions populateSnapVertices looks up (lton_editelementstool.cpp); null until
    // first needed, dropped at each drag's start and end.
    class SnapVertexGrid;
    std::unique_ptr<SnapVertexGrid> m_snapGrid;
};

// The vertex work mode (1), row "Edit Vertices".
class EditVerticesTool : public EditElementsTool
{
public:
    static constexpr const char *ClassName = "EditVerticesTool";

    EditVerticesTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~EditVerticesTool() override;
};

// The edge work mode (2), row "Edit Edges".
class EditEdgesTool : public EditElementsTool
{
public:
    static constexpr const char *ClassName = "EditEdgesTool";

    EditEdgesTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~EditEdgesTool() override;
};

// The face work mode (3), row "Edit Faces"; the main window's Cut and Copy ask editsFaces.
class EditFacesTool : public EditElementsTool
{
public:
    static constexpr const char *ClassName = "EditFacesTool";

    EditFacesTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~EditFacesTool() override;

    bool editsFaces() const override { return true; }
};

} // namespace LTOVNodes
