#pragma once

// The camera tool: moves the scene camera, turns its view and changes its view angle and
// distance with the viewport's scale, rotate and move manipulators. What a drag changes depends
// on the camera's "adjustmentMode" (camera position, camera target, fixed view direction).

#include "lton_tool.h"

#include "ltu_vector.h"

#include <QCoreApplication>
#include <QList>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTTracer {

class NodeCamera;

// The tool of one graph that directly holds a camera node. Every drag computes its values from
// the camera's values at the drag's start; a finished drag hands one CameraToolUndo to the host,
// Escape during a drag restores the start values without one.
//
// Ownership: the host owns the tool; the graph, the camera node, the dispatcher and the callback
// are borrowed. The tool registers itself with the camera (NodeCamera::setActiveTool), which then
// keeps its tool frame current; the manipulator state points into that frame. Interface thread
// only.
class CameraTool : public LTOVNodes::ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::CameraTool)

public:
    // The camera values a drag starts from and an undo step restores. A plain value; the default
    // constructor leaves the values unset.
    struct State
    {
        VAZevir::Point position;
        VAZevir::Point looksAt;
        VAZevir::Vector upDirection;
        float viewAngle;
    };

    // The tool table's create function: a new tool owned by the caller; null when graphs is
    // empty.
    static LTOVNodes::ITool *create(const QList<LTOVNodes::OVNodeGraph *> &graphs,
        LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    // 2 when graphs is exactly one graph that directly holds a camera node (params, when given,
    // then receives that camera's camera-tool container, not owned), else 0 (params null).
    static int status(
        const QList<const LTOVNodes::OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params);

    // The camera's "position", "looksAt", "upDirection" and "viewAngle".
    static State readState(const NodeCamera *camera);
    // Writes the four values, each with notification, in that order; values that do not change
    // send nothing.
    static void applyState(NodeCamera *camera, const State &state);

    // Works on the first camera directly in the first graph; params is not used. Subscribes to
    // common, scale, rotate and move events at dispatcher (which may be null).
    CameraTool(const QList<LTOVNodes::OVNodeGraph *> &graphs,
        LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    ~CameraTool() override;

    CameraTool(const CameraTool &) = delete;
    CameraTool &operator=(const CameraTool &) = delete;

    // Escape during a drag cancels it and answers true; everything else answers false.
    bool commonEvent(LTOVNodes::CommonEvent event, const LTOVNodes::EventContext &eventContext,
        const LTOVNodes::OglContext *oglContext) override;
    // Start (1), step (2) and end (3) of a drag; true when the event acted (a step only when it
    // changed a parameter). Other values, and steps or ends outside a drag, answer false.
    bool scaleEvent(LTOVNodes::ScaleEvent event, const VAZevir::Point &scale) override;
    bool rotateEvent(
        LTOVNodes::RotateEvent event, const VAZevir::Vector &axis, float degrees) override;
    bool moveEvent(LTOVNodes::MoveEvent event, const VAZevir::Vector &delta) override;
    // Scale, rotate and move; no pivot.
    QFlags<SrmFlag> srmToolsSupported() const override;
    // Always 1 (active); graphs, when given, receives the tool's graph.
    int activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const override;
    // The camera's camera-tool container ("adjustmentMode").
    VAZevir::IParameterContainer *contextMenuParams() const override;

    NodeCamera *boundCamera() const { return camera; }
    bool isDragging() const { return dragging; }

private:
    // Starts a drag of any kind: the start values are taken from the camera.
    void startDrag();
    // Ends a drag: hands the undo step named text to the host.
    void endDrag(const QString &text);
    // Points the scale handles' centre back at the camera's tool frame.
    void releaseScaleCentre();

    bool scaleStep(const VAZevir::Point &scale);
    bool rotateStep(const VAZevir::Vector &axis, float degrees);
    bool moveStep(const VAZevir::Vector &delta);

    LTOVNodes::OVNodeGraph *graph;
    LTOVNodes::IEventDispatcher *dispatcher;
    LTOVNodes::IToolCallback *callback;
    NodeCamera *camera;
    State startState;
    bool dragging;
    // The kind of the current scale drag: 0 not yet decided, 1 view angle, 2 view distance.
    int scaleMode;
    // The tool point at the start of a scale drag, where the scale handles stay meanwhile.
    VAZevir::Vector frozenCentre;
};

} // namespace LTTracer
