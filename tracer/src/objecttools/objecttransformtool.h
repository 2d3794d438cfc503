#pragma once

// The tool of the object work mode ("Object Mode"): moves, rotates and scales whole scene objects
// and moves their pivots, by dragging the viewport manipulator or by typing values on its panel
// pages; every edit becomes one undo step.

#include "lton_tool.h"

#include "ltu_boundingbox.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <QCoreApplication>
#include <QList>

namespace VAZevir {
class IParameterContainer;
class Parameter;
template<typename T>
class NumGroupParameter;
} // namespace VAZevir

namespace LTOVNodes {
struct TransformPath;
class TransformPathList;
} // namespace LTOVNodes

namespace LTTracer {

class NodeTransform;

// Binds the transform node of each selected object graph (the one furthest down its chain when
// a graph holds several) and edits their "position", "rotation", "scale" and "pivot".
//
// Spaces: every point the tool keeps (the transform centre, the Mouse Position point, the start
// values) is in reference space, the space of the first bound node's values; the selection box
// and the drag geometry are in world space; the four operations take reference-space deltas.
// Typed world-space values and drag deltas formed from world points are taken into reference
// space before they reach the operations, so that objects under turned or scaled parents follow
// the world direction the user gave.
//
// Edits: a drag or a typed value records the start values, computes each step from them, and
// hands one ObjectTransformUndo to the host at its end; Escape restores the start values without
// one. Paths highlighted as snap targets are pointers into the root's path list; the tool keeps
// the list's rebuild count with them and never touches them after a rebuild.
//
// Once every bound node has been removed the tool answers activeStatus 0 (the host then removes
// it) and ignores events and typed values. Without a panel container the tool works from the
// manipulator alone.
//
// Ownership: the host owns the tool and the panel container; the graphs, nodes, dispatcher and
// callback are borrowed. The tool listens to the container and to the first bound node's
// container (to the next one's once the first is removed) until it is destroyed. Interface
// thread only.
class ObjectTransformTool : public LTOVNodes::ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::ObjectTransformTool)

public:
    // The panel pages, in the order of the bindings.
    enum Page { PositionPage = 0, RotationPage = 1, ScalePage = 2, PivotPage = 3 };

    // The tool table's create function: a new tool owned by the caller.
    static LTOVNodes::ITool *create(const QList<LTOVNodes::OVNodeGraph *> &graphs,
        LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
        VAZevir::IParameterContainer *container);
    // 2 when some graph directly holds a transform node, else 0. With 2 and containerOut set, a
    // new panel container "SRMObjectTransParams" (owned by the caller) built from the transform
    // node of the first such graph goes there; containerOut is cleared first.
    static int status(const QList<const LTOVNodes::OVNodeGraph *> &graphs,
        VAZevir::IParameterContainer **containerOut);

    // container: the panel container from status, or null.
    ObjectTransformTool(const QList<LTOVNodes::OVNodeGraph *> &graphs,
        LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
        VAZevir::IParameterContainer *container);
    ~ObjectTransformTool() override;

    ObjectTransformTool(const ObjectTransformTool &) = delete;
    ObjectTransformTool &operator=(const ObjectTransformTool &) = delete;

    // Drag start, steps, end and cancel, clicks, the context menu, page and space switches.
    bool commonEvent(LTOVNodes::CommonEvent event, const LTOVNodes::EventContext &eventContext,
        const LTOVNodes::OglContext *oglContext) override;
    // Events 1 (removed), 3 (moved to another graph) and 0 (destroyed) forget the bound node.
    void nodeGraphNotification(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;
    // Scale, rotate and move; rotate and move only when a point light is bound.
    QFlags<SrmFlag> srmToolsSupported() const override;
    // True in the Move and Pivot tool modes.
    bool worldTransSupported() const override;
    // 1 while a node is bound, 0 once every bound node has gone; graphs receives the tool's
    // graphs.
    int activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const override;

    // A typed panel value or a change of the first bound node's parameters.
    void paramChanged(VAZevir::Parameter *parameter);

    // The selection box, the transform centre and the panel pages.
    void recalcBoundingBox();
    void recalcSrmCenter();
    void updateSrmState();
    // The start values of an edit (replacing the previous ones), and the end values appended to
    // list, laid out as ObjectTransformUndo reads them. action is an IOglElement::Action.
    void storeStartState(int action, bool pivot);
    void storeEndState(QList<VAZevir::Point> &list, int action, bool pivot);

    // The four operations, computed from the start values; each answers whether it changed
    // something. delta is a reference-space displacement since the start of the edit (move also
    // leaves in it the increment it really applied); ctx is null for typed values. snappedOut
    // (three floats) and pathsOut (three paths) receive what snapping found.
    bool move(VAZevir::Vector &delta, const LTOVNodes::OglContext *ctx, bool alongAxis,
        bool snapToObjects, float *snappedOut, LTOVNodes::TransformPath **pathsOut);
    bool movePivot(VAZevir::Vector &delta, const LTOVNodes::OglContext *ctx, bool alongAxis,
        bool snapToObjects, float *snappedOut, LTOVNodes::TransformPath **pathsOut);
    // axis: a unit vector in reference space; angle in radians.
    bool rotate(const VAZevir::Vector &axis, float angle, const LTOVNodes::OglContext *ctx);
    bool scale(
        const VAZevir::Vector &factors, const bool *axisFlags, const LTOVNodes::OglContext *ctx);

    const QList<NodeTransform *> &boundNodes() const { return transforms; }
    const VAZevir::Point &center() const { return srmCenter; }
    const VAZevir::Point &mousePosition() const { return mousePoint; }
    const VAZevir::AffineTransform &reference() const { return referenceTransform; }
    const QList<VAZevir::Point> &startValues() const { return startState; }
    bool isLightOnly() const { return lightOnly; }
    bool isDragging() const { return dragging; }
    // The paths highlighted now; null entries for none.
    const LTOVNodes::TransformPath *snapTarget(int index) const;
    // The page's parameter (null without a container) and the values last written to or taken
    // from it.
    VAZevir::NumGroupParameter<float> *pageParameter(Page page) const;
    const VAZevir::Point &pageLastValues(Page page) const;

private:
    // One panel page: its parameter and the values last written to or taken from it.
    struct PanelBinding
    {
        VAZevir::NumGroupParameter<float> *param = nullptr;
        VAZevir::Point lastValues {0.0f, 0.0f, 0.0f};
    };

    // Between reference space and world space (points with the translation, vectors without).
    VAZevir::Point toWorldSpace(const VAZevir::Point &p) const
    {
        return referenceTransform.toWorld(p);
    }
    VAZevir::Vector toWorldSpace(const VAZevir::Vector &v) const
    {
        return referenceTransform.toWorld(v);
    }
    VAZevir::Point toReferenceSpace(const VAZevir::Point &p) const
    {
        return referenceTransform.toObject(p);
    }
    VAZevir::Vector toReferenceSpace(const VAZevir::Vector &v) const
    {
        return referenceTransform.toObject(v);
    }

    LTOVNodes::ToolMode toolMode() const;
    LTOVNodes::TransformCenter transformCenter() const;
    bool worldSpace() const;

    // Page access: reading an unbound page gives its last values; writing one does nothing.
    VAZevir::Point pageValues(Page page) const;
    bool writePage(Page page, const VAZevir::Point &values);
    void takePageValues(Page page);

    // Listening to the first bound node's container follows the first bound node.
    void listenToFirstNode();
    void pointScaleHandles();

    // The snapping request of move and movePivot: the target point, world space.
    VAZevir::Point snapRequest(const VAZevir::Vector &delta, const LTOVNodes::OglContext *ctx,
        bool alongAxis, bool excludeSelection, float *snappedOut,
        LTOVNodes::TransformPath **pathsOut);
    // Current when the root's path list has not been rebuilt since the targets were taken.
    bool snapTargetsCurrent() const;
    void setSnapTargets(LTOVNodes::TransformPath *const *paths);
    void clearSnapTargets();
    void setStatusText(const LTOVNodes::OglContext *ctx, const QString &text) const;
    void placeMousePoint(const VAZevir::Ray &ray);
    QString dragText(int action, bool pivot) const;

    void dragStart(const LTOVNodes::EventContext &eventContext, const LTOVNodes::OglContext *view,
        int action, bool pivot);
    bool dragStep(const LTOVNodes::EventContext &eventContext, const LTOVNodes::OglContext *view);
    void dragEnd(const LTOVNodes::OglContext *view);
    void dragCancel(const LTOVNodes::OglContext *view);
    void restoreStartState();
    void switchPage(const LTOVNodes::EventContext &eventContext, bool on);
    void switchSpace();
    void handOver(const QString &text, int action, bool pivot, const QList<VAZevir::Point> &end);

    void typedMove();
    void typedPivot();
    void typedRotation();
    void typedScale();

    QList<LTOVNodes::OVNodeGraph *> graphs;
    LTOVNodes::IEventDispatcher *dispatcher;
    LTOVNodes::IToolCallback *callback;
    VAZevir::IParameterContainer *container;
    PanelBinding pages[4];
    VAZevir::Point srmCenter;
    bool updating;
    VAZevir::Point mousePoint;
    VAZevir::Point mousePointAtDragStart;
    QList<NodeTransform *> transforms;
    // The graph each bound node was found in, parallel to transforms.
    QList<LTOVNodes::OVNodeGraph *> transformGraphs;
    // The node whose container holds the tool's change callback; null when none does.
    NodeTransform *listenedNode;
    QList<VAZevir::Point> startState;
    bool lightOnly;
    bool dragging;
    // The action and pivot flag of the drag under way, fixed at its start so that its steps,
    // its record and its cancel read the start values in the layout they were written in.
    int dragAction;
    bool dragPivot;
    VAZevir::Ray dragStartRay;
    VAZevir::Ray lastRay;
    VAZevir::Point dragStartCentroid;
    VAZevir::Point dragStartPlanePoint;
    VAZevir::Point dragStartSnapPoint;
    LTOVNodes::TransformPath *snapTargets[3];
    // The root's path list (shared by every graph of the scene) and its rebuild count when
    // snapTargets were taken.
    const LTOVNodes::TransformPathList *pathList;
    quint64 snapTargetsRebuild;
    VAZevir::AffineTransform referenceTransform;
};

} // namespace LTTracer
