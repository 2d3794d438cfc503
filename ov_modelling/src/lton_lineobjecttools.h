#pragma once

// What the tools of the line-based objects (the extrusion and the lathe) share: the object graph
// their creation steps build and park, the status rules of their main and Create Mesh tools, and
// the "Edit Line" tool that wraps the polyline editor for a node and its shared drawer state.

#include "lton_lineeditdata.h"
#include "lton_lineedittool.h"

#include "lton_basetool.h"
#include "lton_eventdispatcher.h"
#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_transformpath.h"

#include "ltu_params_base.h"
#include "ltu_params_container.h"
#include "ltu_vector.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QUndoCommand>
#include <QUuid>

#include <type_traits>

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {

// The object graph of a line-based object, as its creation step makes, parks and restores it:
// a sub-graph of the top-level graph named after the object, holding the primitive, a material
// dispatcher, a transform and a material (collapsed into a sub-graph "Material"), the
// primitive's "out" linked to the dispatcher's "geom", the material's "out" to "mat1" and the
// dispatcher to the transform. Every node is made from the registered types by uuid and checked;
// when one cannot be made the sub-graph goes again and nothing is left behind. Parking moves the
// object graph, uids kept, into a holding graph of its own, deleted with this record. Keeps no
// node pointer into the scene: the top-level graph must outlive the record; the callback (may be
// null) is borrowed. Interface thread only.
struct LineObjectGraph
{
    LineObjectGraph(LTNodes::NodeGraph *topLevelGraph, IToolCallback *callback);
    ~LineObjectGraph();

    LineObjectGraph(const LineObjectGraph &) = delete;
    LineObjectGraph &operator=(const LineObjectGraph &) = delete;

    // The first run makes the object (false when it could not be: the caller makes its step
    // obsolete); later runs move the parked object back. With a callback, ends with
    // notifyChange(null) after a change.
    bool redo(const QString &objectName, const QUuid &primitiveType);
    // Tells the callback that the object graph goes, parks it, and ends with notifyChange(null).
    // Nothing when the object graph is not in the scene.
    void undo();

    // The primitive's node now (null while parked or before it was made).
    LTNodes::Node *primitive() const;

    OVNodeGraph *topLevelGraph;
    OVNodeGraph holdingGraph;
    // The parked object graph, null while the object is in the scene.
    LTNodes::Node *parked;
    int objectUid;
    int nodeUid;
    IToolCallback *callback;
};

// The status rule of the main tools ("Extrusion Tool", "Lathe Tool") for the node type with that
// uuid: 0 unless exactly one graph; 1 for a graph that holds the camera (at any depth); 2 for a
// graph that holds such a node itself; 0 for any other graph with a parent; 1 for a top-level
// graph.
int lineObjectToolStatus(const QList<const OVNodeGraph *> &graphs, const QUuid &nodeType);

// The availability of Create Mesh from the selection and the polyline count of a node's shared
// state: 2 when exactly one polyline is selected or the node has exactly one polyline, else 0.
int lineObjectMeshStatus(std::size_t selectedPolylines, std::size_t polylines);

// The handles of every manipulator mode sit on the polyline editor's pivot, a Point, read as the
// Vector of the same three floats.
inline const VAZevir::Vector *pivotAsVector(const VAZevir::Point *pivot)
{
    static_assert(sizeof(VAZevir::Point) == sizeof(VAZevir::Vector), "same three floats");
    static_assert(std::is_standard_layout<VAZevir::Point>::value, "plain floats");
    return reinterpret_cast<const VAZevir::Vector *>(pivot->data());
}

// "Edit Line" of a line-based object: binds the first NodeT of the first graph, embeds the
// polyline editor on that node's polylines and Shared's selection and line editing state,
// subscribes to every viewport event (flags 31) and to the change callbacks of its container,
// and hands every command the editor returns to the host. Common events are consumed, except a
// hover or a drag move (which only redraw), the wheel (the view's zoom) and every event while the
// editor is in its select mode. Escape sets the shared finished flag and asks the host to check
// its tools. Derived tools say whether that ends them (activeStatus).
//
// Ownership: the host owns the tool and its container; the node and its shared state belong to
// the node's graph. A graph without a NodeT gives a tool that does nothing. Interface thread.
template<typename NodeT, typename Shared>
class LineObjectEditTool : public BaseTool<NodeT>
{
public:
    using Editor = LineEditTool<NodeT, Shared>;
    using BaseTool<NodeT>::target;
    using BaseTool<NodeT>::callback;
    using BaseTool<NodeT>::dispatcher;

    LineObjectEditTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params)
        : BaseTool<NodeT>(graphs, dispatcher, callback)
        , params(params)
        , editor(callback, params, target)
        , shared(DrawerSingleton::instance().getSharedData<Shared>(target).data())
    {
        if (dispatcher)
            dispatcher->subscribe(this,
                QFlags<IEventDispatcher::EventFlag>(IEventDispatcher::CommonEvents
                    | IEventDispatcher::SelectEvents | IEventDispatcher::ScaleEvents
                    | IEventDispatcher::RotateEvents | IEventDispatcher::MoveEvents));
        if (params) {
            params->paramCallbacks().append(VAZevir::ParameterCallback {
                &VAZevir::paramChangeCallback<LineObjectEditTool>, this});
        }
        if (shared && target) {
            editor.data()->polylines = &target->polylines;
            editor.data()->selectedPolylines = &shared->selectedPolylines;
            editor.data()->selectedPoints = &shared->selectedPoints;
            editor.data()->polylineColors = nullptr;
            editor.setShared(&LineEditStateOf<Shared>::get(*shared));
        }
        const VAZevir::Vector *pivot = pivotAsVector(editor.pivot());
        for (SrmModeState *mode :
            {&this->srmState.scale, &this->srmState.rotate, &this->srmState.move}) {
            mode->offset = pivot;
            mode->extra = 0;
        }
    }

    ~LineObjectEditTool() override
    {
        if (dispatcher)
            dispatcher->unsubscribe(this);
        if (params)
            params->removeFromParamCallbacks(this);
    }

    LineObjectEditTool(const LineObjectEditTool &) = delete;
    LineObjectEditTool &operator=(const LineObjectEditTool &) = delete;

    bool commonEvent(
        CommonEvent event, const EventContext &context, const OglContext *oglContext) override
    {
        if (event == EscapeKey) {
            if (shared)
                shared->finished = true;
            if (callback)
                callback->notifyChange(nullptr);
            return true;
        }
        // The wheel zooms the view; the editor has nothing to do with it.
        if (editor.selectMode() || event == Wheel)
            return false;
        const TransPathRef ref = target && !target->transPathRefs().isEmpty()
            ? target->transPathRefs().first()
            : TransPathRef();
        QUndoCommand *command = editor.commonEvent(event, context, oglContext, ref);
        if (event == Hover || event == Drag) {
            // A hover or a drag only moves the current point: nothing to record.
            delete command;
            if (callback)
                callback->redrawScene();
            return false;
        }
        hand(command);
        return true;
    }

    bool selectEvent(SelectEvent event, const VAZevir::Point *points,
        QFlags<IEventSubscriber::ViewFlag> view) override
    {
        hand(editor.selectEvent(event, points, view));
        redraw();
        return true;
    }

    bool scaleEvent(ScaleEvent event, const VAZevir::Point &factors) override
    {
        hand(editor.scaleEvent(event, factors));
        redraw();
        return true;
    }

    bool rotateEvent(RotateEvent event, const VAZevir::Vector &axis, float degrees) override
    {
        hand(editor.rotateEvent(event, axis, degrees));
        redraw();
        return true;
    }

    bool moveEvent(MoveEvent event, const VAZevir::Vector &delta) override
    {
        hand(editor.moveEvent(event, delta));
        redraw();
        return true;
    }

    bool pivotMoveEvent(MoveEvent event, const VAZevir::Vector &delta) override
    {
        hand(editor.pivotMoveEvent(event, delta));
        redraw();
        return true;
    }

    // Scale, rotate and move while a polyline is selected; move alone while only points are.
    QFlags<IEventSubscriber::SrmFlag> srmToolsSupported() const override
    {
        if (shared && !shared->selectedPolylines.empty())
            return IEventSubscriber::SrmScale | IEventSubscriber::SrmRotate
                | IEventSubscriber::SrmMove;
        if (shared && !shared->selectedPoints.empty())
            return QFlags<IEventSubscriber::SrmFlag>(IEventSubscriber::SrmMove);
        return QFlags<IEventSubscriber::SrmFlag>();
    }

    VAZevir::IParameterContainer *contextMenuParams() const override
    {
        return editor.contextMenuParams();
    }

    // A typed handle value (the container's change callback); null is ignored.
    void paramChanged(VAZevir::Parameter *parameter)
    {
        if (!parameter)
            return;
        if (QUndoCommand *command = editor.paramChanged(parameter)) {
            hand(command);
            redraw();
        }
    }

    Editor &lineEditor() { return editor; }
    Shared *sharedState() const { return shared; }

protected:
    VAZevir::IParameterContainer *params;
    Editor editor;
    Shared *shared;

private:
    // The host takes the command (and runs it); without a host it is dropped.
    void hand(QUndoCommand *command)
    {
        if (!command)
            return;
        if (callback)
            callback->notifyChange(command);
        else
            delete command;
    }
    void redraw()
    {
        if (callback)
            callback->redrawScene();
    }
};

} // namespace LTOVNodes
