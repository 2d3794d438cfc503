// Viewport input dispatch of the core: the subscriber list, the mouse, wheel, context-menu and
// key handlers of the scene views, the handle drags that turn into move, scale, rotate and pivot
// events, the handle mode, transform centre and world-space switches, and deleting the
// selection.

#include "ovcore.h"

#include "ovcmddeleteobject.h"
#include "ovicorehost.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltf_sceneview.h"
#include "lton_descriptors.h"
#include "lton_manipulatordrawer.h"
#include "lton_nodegraph.h"
#include "lton_oglcontext.h"
#include "lton_oglelement.h"
#include "ltu_boundingbox.h"
#include "ltu_transform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QUndoStack>
#include <QUuid>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

using LTOVNodes::EventContext;
using LTOVNodes::IEventDispatcher;
using LTOVNodes::IEventSubscriber;
using LTOVNodes::IOglElement;
using LTOVNodes::ISrmDrawer;
using LTOVNodes::OglContext;

namespace {

// The handle-capable event kinds: everything but select events.
const QFlags<IEventDispatcher::EventFlag> HandleEvents = IEventDispatcher::CommonEvents
    | IEventDispatcher::ScaleEvents | IEventDispatcher::RotateEvents | IEventDispatcher::MoveEvents;

// Radians to degrees as the handle drags convert them.
const float DegreesPerRadian = 57.2957763671875f;

// The Object Mode tool, which Escape and Return leave active.
const QUuid ObjectModeToolUuid(QStringLiteral("dc819caa-fa29-45ae-882f-011057dce526"));

VAZevir::Vector toVector(const VAZevir::Point &p)
{
    return VAZevir::Vector(p[0], p[1], p[2]);
}

// Leaves the distance squared, which spares the root, so a limit compared with it must be squared
// too: the 1e-4f of the scale step stands for a distance of 0.01.
float squaredDistance(const VAZevir::Point &a, const VAZevir::Point &b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

// --- Entry-point scope
// ----------------------------------------------------------------------------

OVCore::DispatchScope::DispatchScope(OVCore &core)
    : m_core(core)
{
    // Entry points nest (a mouse handler calls processCommonEvent, setToolMode calls
    // onSrmActivate), so a depth is counted rather than a flag set.
    ++m_core.m_dispatchDepth;
}

OVCore::DispatchScope::~DispatchScope()
{
    // Pending tools go when the outermost scope ends, so a tool that is ended inside its own event
    // handler is not destroyed while that handler is still on the stack. The methods below declare
    // the scope before the mutex locker: C++ destroys locals in reverse order, so their lock is
    // released before this runs.
    if (--m_core.m_dispatchDepth == 0)
        m_core.deletePendingTools();
}

bool OVCore::offerCommonEvent(LTOVNodes::CommonEvent event, const EventContext &context,
    const OglContext *ogl, bool untilConsumed)
{
    return offerEvent(IEventDispatcher::CommonEvents, untilConsumed,
        [&](IEventSubscriber *subscriber) { return subscriber->commonEvent(event, context, ogl); });
}

// --- Subscribers
// ----------------------------------------------------------------------------------

void OVCore::subscribe(IEventSubscriber *subscriber, QFlags<IEventDispatcher::EventFlag> flags)
{
    // Adds a subscriber or changes the flags of one already listed. A repeated call keeps the
    // record's place in the list and replaces its flags instead of merging them, so a subscriber
    // has at most one record.
    if (!subscriber)
        return;
    bool listed = false;
    for (SubscriberRecord &record : m_subscribers) {
        if (record.subscriber == subscriber) {
            record.flags = flags;
            listed = true;
            break;
        }
    }
    // New subscribers go to the front. updateSrmControlState takes the first match, so the newest
    // suitable subscriber gets the handles.
    if (!listed)
        m_subscribers.prepend(SubscriberRecord {subscriber, flags});
    // Flags and order both decide who owns the handles, so the owner is chosen anew before the
    // views are told of the change.
    updateSrmControlState();
    if (m_mainWindow) {
        for (ISceneView *view : sceneViews())
            view->viewChanged(false, true);
    }
}

void OVCore::unsubscribe(IEventSubscriber *subscriber)
{
    if (!subscriber)
        return;
    for (int i = 0; i < m_subscribers.size(); ++i) {
        if (m_subscribers.at(i).subscriber == subscriber) {
            // Leaving the loop right after the removal is enough, since subscribe keeps one record
            // per subscriber, and it avoids going on with an index into a changed list.
            m_subscribers.removeAt(i);
            // Must follow the removal: m_srmSubscriber may still point to the subscriber that has
            // just left, and its owner may delete it next.
            updateSrmControlState();
            if (m_mainWindow) {
                for (ISceneView *view : sceneViews())
                    view->viewChanged(false, true);
            }
            return;
        }
    }
}

void OVCore::updateBoxes()
{
    if (!m_tracer)
        return;
    if (LTOVNodes::OVNodeGraph *root = m_tracer->graph())
        root->updateTransPaths();
}

int OVCore::numSubscribers(QFlags<IEventDispatcher::EventFlag> flags) const
{
    int count = 0;
    for (const SubscriberRecord &record : m_subscribers) {
        // One shared flag is enough to count. A record with MoveEvents alone counts for a query of
        // MoveEvents and RotateEvents together.
        if (record.flags & flags)
            ++count;
    }
    return count;
}

QFlags<IEventSubscriber::SrmFlag> OVCore::srmToolsSubscribed() const
{
    // The union over the whole list, whatever flags the records were subscribed with;
    // updateSrmControlState, in contrast, looks at the flags as well.
    QFlags<IEventSubscriber::SrmFlag> supported;
    for (const SubscriberRecord &record : m_subscribers)
        supported |= record.subscriber->srmToolsSupported();
    return supported;
}

void OVCore::updateSrmControlState()
{
    // Cleared first, so that no earlier owner remains when no record matches. A record matches
    // when it takes at least one handle-capable event kind and its subscriber supports at least
    // one handle tool; a subscriber to select events alone is passed over.
    m_srmSubscriber = nullptr;
    for (const SubscriberRecord &record : m_subscribers) {
        if ((record.flags & HandleEvents) && record.subscriber->srmToolsSupported()) {
            m_srmSubscriber = record.subscriber;
            return;
        }
    }
}

bool OVCore::drawSrmElements() const
{
    // Handles need a selection, a mode other than SelectMode, and an owner that has a control
    // state at this moment. srmControlState may return null, so the owner alone is not enough.
    return !selectedObjects().isEmpty() && m_toolMode != LTOVNodes::SelectMode
        && numSubscribers(HandleEvents) > 0 && m_srmSubscriber
        && m_srmSubscriber->srmControlState();
}

bool OVCore::srmActive() const
{
    return m_srmSubscriber && m_srmSubscriber->srmControlState() && !selectedObjects().isEmpty()
        && m_toolMode != LTOVNodes::SelectMode;
}

bool OVCore::selectingTransCenter() const
{
    return m_transformCenter == LTOVNodes::MousePositionCenter && !selectedObjects().isEmpty()
        && m_toolMode != LTOVNodes::SelectMode;
}

// --- Contexts
// -------------------------------------------------------------------------------------

int OVCore::modifierCode(Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits, such as the keypad's, are masked out so that they cannot spoil the
    // exact comparisons below. Alt and Meta stay in the mask on purpose of the comparison: Shift
    // gives 1, but Shift with Alt matches nothing and gives 0, the same code as no modifier.
    const Qt::KeyboardModifiers held = modifiers
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ShiftModifier)
        return 1;
    if (held == Qt::ControlModifier)
        return 2;
    if (held == (Qt::ShiftModifier | Qt::ControlModifier))
        return 3;
    return 0;
}

EventContext OVCore::mouseContext(QMouseEvent *event, ISceneView *view)
{
    EventContext context;
    // The ray is computed from the pixel at the time of the event, so a stored context keeps the
    // ray of its own moment even if the view changes later. DragStart relies on this when it uses
    // the press context.
    context.ray = view->getViewRay(event->pos());
    context.position = event->pos();
    context.modifiers = modifierCode(event->modifiers());
    return context;
}

QFlags<LTOVNodes::IEventSubscriber::ViewFlag> OVCore::selectViewFlags(ISceneView *view)
{
    QFlags<LTOVNodes::IEventSubscriber::ViewFlag> flags;
    // Without a view no flag is set, which reads as a perspective view without backside selection.
    if (!view)
        return flags;
    if (!view->perspective())
        flags |= LTOVNodes::IEventSubscriber::OrthographicView;
    if (view->backsideSelect())
        flags |= LTOVNodes::IEventSubscriber::BacksideSelect;
    return flags;
}

void OVCore::selectPointsFor(
    IEventSubscriber *subscriber, const VAZevir::Ray &ray, VAZevir::Point (&points)[3])
{
    // Describes the pick ray by three points: its origin, a point one direction length along it,
    // and a point 0.1 beside the second. For an origin of (0, 0, 5) and a direction of (0, 0, -1)
    // the first two are (0, 0, 5) and (0, 0, 4).
    points[0] = ray.origin;
    points[1] = ray.origin + ray.direction;
    const LTOVNodes::SrmControlState *state = subscriber->srmControlState();
    // With a transform the points are moved into the subscriber's object space. An identity
    // transform would change nothing and is skipped.
    if (state && state->transform && !state->transform->identity()) {
        state->transform->toObject(points[0]);
        state->transform->toObject(points[1]);
    }
    VAZevir::Vector across;
    VAZevir::Vector unused;
    // The sideways direction is taken from the points after the conversion, so the 0.1 is measured
    // in object space and is not scaled by the transform.
    VAZevir::tangentsFromNormal(VAZevir::Vector(points[0], points[1]), across, unused);
    // A ray of no length may give no tangent, and normalizing a zero vector would divide by zero.
    // In that case the third point coincides with the second.
    if (across.magnitude2() > 0.0f)
        across.normalize();
    points[2] = points[1] + across * 0.1f;
}

// --- Mouse and wheel
// ------------------------------------------------------------------------------

void OVCore::sceneViewMousePress(QMouseEvent *event, ISceneView *view)
{
    if (!event || !view)
        return;
    DispatchScope scope(*this);
    QMutexLocker locker(&m_coreMutex);
    // button() is the button that caused the event, buttons() all that are held, so a left press
    // while another button is down is ignored.
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton) {
        // While this is set, setToolMode refuses to change the mode.
        m_leftButtonDown = true;
        // The press is stored, not sent to subscribers. The first move turns it into a DragStart;
        // without one the release becomes a Click.
        m_pressContext = mouseContext(event, view);
    }
}

void OVCore::sceneViewMouseMove(QMouseEvent *event, ISceneView *view)
{
    if (!event || !view)
        return;
    DispatchScope scope(*this);
    QMutexLocker locker(&m_coreMutex);
    const EventContext context = mouseContext(event, view);
    // Runs before the active element is read below, so the choice between drag and hover uses the
    // handle state after this update.
    view->updateOnHover(context, event->buttons());
    const OglContext *ogl = view->oglContext();
    const bool handleActive = ogl && ogl->activeElement;
    // A left drag counts in MoveMode, where objects move without a handle, or on an active handle
    // in another mode. Any other move is a Hover, even with the button held.
    if (event->buttons() == Qt::LeftButton && (m_toolMode == LTOVNodes::MoveMode || handleActive)) {
        if (!m_dragging) {
            m_dragging = true;
            // The drag starts from the ray and position of the press, but with the modifiers held
            // now. The same move then goes out again as the first Drag.
            m_pressContext.modifiers = context.modifiers;
            // processCommonEvent takes the context by reference, so a local copy keeps it
            // unchanged while subscribers run, whatever happens to m_pressContext.
            const EventContext press = m_pressContext;
            processCommonEvent(LTOVNodes::DragStart, view, press);
        }
        processCommonEvent(LTOVNodes::Drag, view, context);
    } else {
        processCommonEvent(LTOVNodes::Hover, view, context);
    }
}

void OVCore::sceneViewMouseRelease(QMouseEvent *event, ISceneView *view)
{
    if (!event || !view || event->button() != Qt::LeftButton)
        return;
    DispatchScope scope(*this);
    QMutexLocker locker(&m_coreMutex);
    // Cleared before the dispatch, so that a subscriber reacting to the Click or DragEnd can
    // change the tool mode.
    m_leftButtonDown = false;
    ISrmDrawer *drawer = view->srmDrawer();
    if (!m_dragging && drawer && drawer->state() == 1)
        drawer->deselectEvent();

    // Qt delivers a double click as press, release, double click, release. The first release has
    // already been sent as a Click; this is the second one.
    if (m_lastWasDoubleClick) {
        // The release that ends a double click does nothing, and only that one: a later click
        // without a move in between is a click again.
        m_lastWasDoubleClick = false;
        m_dragging = false;
        return;
    }

    const EventContext context = mouseContext(event, view);
    const bool wasDrag = m_dragging;
    const bool consumed
        = processCommonEvent(wasDrag ? LTOVNodes::DragEnd : LTOVNodes::Click, view, context);
    // A click that no subscriber took as a common event becomes a selection. It is offered to the
    // subscribers first and falls back to picking an object of the scene.
    if (!wasDrag && !consumed) {
        // Stays -1 when the modifiers stand for no selection, and then neither the subscribers nor
        // the scene are asked.
        int code = -1;
        switch (context.modifiers) {
        case 0:
            code = LTOVNodes::SelectClick;
            break;
        case 1:
            code = LTOVNodes::SelectClickAdd;
            break;
        case 3:
            code = LTOVNodes::SelectClickSubtract;
            break;
        default: // Control alone selects nothing.
            break;
        }
        if (code >= 0) {
            const LTOVNodes::SelectEvent selectEvent = LTOVNodes::SelectEvent(code);
            if (!m_subscribers.isEmpty()) {
                m_currentOglContext = view->oglContext();
                const QFlags<IEventSubscriber::ViewFlag> viewFlags = selectViewFlags(view);
                const bool taken = offerEvent(
                    IEventDispatcher::SelectEvents, true, [&](IEventSubscriber *subscriber) {
                        // Built anew for each subscriber, since each may have a transform of its
                        // own and gets the points in its own object space.
                        VAZevir::Point points[3];
                        selectPointsFor(subscriber, context.ray, points);
                        return subscriber->selectEvent(selectEvent, points, viewFlags);
                    });
                // Returning here skips picking in the scene. The reset of m_dragging below is not
                // missed: this branch is reached with it already false.
                if (taken)
                    return;
            }
            if (onObjectSelect(context.ray, selectEvent))
                view->viewChanged(false, true);
        }
    }
    m_dragging = false;
}

void OVCore::sceneViewMouseDoubleClick(QMouseEvent *event, ISceneView *view)
{
    if (!event || !view)
        return;
    DispatchScope scope(*this);
    QMutexLocker locker(&m_coreMutex);
    if (event->button() == Qt::LeftButton)
        processCommonEvent(LTOVNodes::DoubleClick, view, mouseContext(event, view));
}

bool OVCore::sceneViewWheel(QWheelEvent *event, ISceneView *view)
{
    if (!event)
        return false;
    DispatchScope scope(*this);
    QMutexLocker locker(&m_coreMutex);
    EventContext context(true);
    // Unlike the other mouse handlers this one accepts a null view, which processCommonEvent
    // handles by working without a drawer and an OpenGL context.
    context.modifiers = modifierCode(event->modifiers());
    // Qt gives the angle in eighths of a degree, so one 15-degree notch of a common wheel arrives
    // as 120 or -120.
    context.detail = event->angleDelta().y();
    return processCommonEvent(LTOVNodes::Wheel, view, context);
}

void OVCore::sceneViewContextMenu(QMouseEvent *event, ISceneView *view)
{
    if (!event || !view)
        return;
    DispatchScope scope(*this);
    {
        QMutexLocker locker(&m_coreMutex);
        if (!m_subscribers.isEmpty()) {
            EventContext context;
            context.ray = view->getViewRay(event->pos());
            context.position = event->pos();
            context.modifiers = 0;
            const OglContext *ogl = view->oglContext();
            // The result is ignored: the menu opens below whether or not a subscriber handled the
            // event.
            offerEvent(IEventDispatcher::CommonEvents, false, [&](IEventSubscriber *subscriber) {
                return subscriber->commonEvent(LTOVNodes::ContextMenu, context, ogl);
            });
        }
    }
    // Shown without the lock: the menu's actions run their own locked operations.
    if (m_mainWindow) {
        if (QMenu *menu = m_mainWindow->contextMenu())
            menu->popup(event->globalPos());
    }
}

// --- Common events and handle drags
// ---------------------------------------------------------------

bool OVCore::processCommonEvent(
    LTOVNodes::CommonEvent event, ISceneView *view, const EventContext &context)
{
    // Mouse, wheel and key handlers arrive here with their own scope open and the core's mutex
    // held. The depth count covers the first; the second requires m_coreMutex to be recursive.
    DispatchScope scope(*this);
    QMutexLocker locker(&m_coreMutex);
    ISrmDrawer *drawer = view ? view->srmDrawer() : nullptr;
    OglContext *ogl = view ? view->oglContext() : nullptr;

    if (event == LTOVNodes::DragStart) {
        // The centre is the reference of the whole drag: the handle's centre if handles are in
        // use, else the middle of the selected object's bounding box, else the origin.
        VAZevir::Point centre(0.0f, 0.0f, 0.0f);
        if (drawer && m_srmSubscriber && m_srmSubscriber->srmControlState()) {
            centre = drawer->center();
        } else if (LTNGObject *selected = selectedObject()) {
            centre = selected->boundingBox().centroid();
        }
        if (drawer && drawer->state() == 1 && drawer->startDragEvent(context.ray))
            redrawScene();
        m_pressRay = context.ray;
        m_lastRay = context.ray;
        m_pressCenter = centre;
        // Where the press ray meets the plane through the centre. Moves without a handle are
        // measured from this point.
        m_pressPlanePoint = VAZevir::intersectionPlane(m_pressRay, m_pressCenter);
        // The last values belong to one drag. Left over from the drag before, they could make the
        // first step look too small to send.
        m_lastScale = VAZevir::Point(0.0f, 0.0f, 0.0f);
        m_lastAngle = 0.0f;
        m_lastMove = VAZevir::Vector(0.0f, 0.0f, 0.0f);
    }
    // Set before the early return below, so that double clicks are recognised without subscribers
    // too. Every other event that comes through here clears the flag.
    m_lastWasDoubleClick = event == LTOVNodes::DoubleClick;

    if (m_subscribers.isEmpty())
        return false;

    bool consumed = offerEvent(IEventDispatcher::CommonEvents, true,
        [&](IEventSubscriber *subscriber) { return subscriber->commonEvent(event, context, ogl); });

    // Read after the subscribers ran: one of them may have changed the view's handle.
    IOglElement *element = ogl ? ogl->activeElement : nullptr;
    // No active handle counts as a move, which is how MoveMode drags an object directly.
    const int action = element ? element->action() : IOglElement::Move;
    m_currentOglContext = ogl;
    const QFlags<IEventDispatcher::EventFlag> pivotEvents
        = IEventDispatcher::RotateEvents | IEventDispatcher::MoveEvents;

    // A step is offered when no subscriber took the Drag itself and the ray's origin differs from
    // that of the last consumed step. A refused step leaves m_lastRay alone.
    if (event == LTOVNodes::Drag && !consumed && context.ray.origin != m_lastRay.origin) {
        float angle = 0.0f;
        VAZevir::Vector delta;
        if (element)
            delta = element->delta(context.ray, angle);
        else
            delta = toVector(
                VAZevir::intersectionPlane(context.ray, m_pressCenter) - m_pressPlanePoint);

        bool stepConsumed = false;
        if (action == IOglElement::Move) {
            if (m_toolMode == LTOVNodes::PivotMode) {
                stepConsumed = offerEvent(pivotEvents, true, [&](IEventSubscriber *subscriber) {
                    return subscriber->pivotMoveEvent(LTOVNodes::MoveUpdate, delta);
                });
            } else {
                stepConsumed = offerEvent(
                    IEventDispatcher::MoveEvents, true, [&](IEventSubscriber *subscriber) {
                        return subscriber->moveEvent(LTOVNodes::MoveUpdate, delta);
                    });
            }
            if (stepConsumed)
                m_lastMove = delta;
        } else if (action == IOglElement::Scale) {
            const VAZevir::Point factors(delta[0], delta[1], delta[2]);
            // Compares with the last factors a subscriber accepted, so slow changes add up until
            // they count. From (1, 1, 1), a change of x to 1.005 gives 0.000025 and is held back;
            // 1.02 gives 0.0004 and is sent.
            if (squaredDistance(factors, m_lastScale) > 1e-4f) {
                stepConsumed = offerEvent(
                    IEventDispatcher::ScaleEvents, true, [&](IEventSubscriber *subscriber) {
                        return subscriber->scaleEvent(LTOVNodes::ScaleUpdate, factors);
                    });
                if (stepConsumed)
                    m_lastScale = factors;
            }
        } else if (action == IOglElement::Rotate) {
            // A rotation implies an active element, and with it a valid ogl, since without an
            // element the action is Move. That is why ogl is used unchecked below.
            const int space = element ? element->activeSpace() : IOglElement::NoSpace;
            // Handles other than the free one deliver their angle in radians in the first
            // component: 0.5 becomes about 28.65 degrees.
            float degrees = delta[0] * DegreesPerRadian;
            VAZevir::Vector axis(0.0f, 0.0f, 0.0f);
            if (space == IOglElement::SpaceScreen) {
                axis = ogl->screenNormal;
                const LTOVNodes::SrmControlState *state
                    = m_srmSubscriber ? m_srmSubscriber->srmControlState() : nullptr;
                // The screen normal is converted to the object space of the handle's owner;
                // without a transform it is used as it is.
                if (state && state->transform)
                    axis = state->transform->toObjectNoScale(axis);
            } else if (space == IOglElement::SpaceFree) {
                // The free handle uses delta as the axis itself, so its angle comes from the
                // second result of delta().
                axis = delta;
                degrees = angle * DegreesPerRadian;
            } else {
                // One of the three unit axes: SpaceY gives (0, 1, 0).
                axis = VAZevir::Vector(space == IOglElement::SpaceX ? 1.0f : 0.0f,
                    space == IOglElement::SpaceY ? 1.0f : 0.0f,
                    space == IOglElement::SpaceZ ? 1.0f : 0.0f);
            }
            // Like the scale step, a rotation is compared with the last accepted one, and changes
            // of 0.001 degrees or less wait for the next move.
            if (std::fabs(degrees - m_lastAngle) > 0.001f) {
                stepConsumed = offerEvent(
                    IEventDispatcher::RotateEvents, true, [&](IEventSubscriber *subscriber) {
                        return subscriber->rotateEvent(LTOVNodes::RotateUpdate, axis, degrees);
                    });
                if (stepConsumed)
                    m_lastAngle = degrees;
            }
        }
        if (stepConsumed) {
            m_lastRay = context.ray;
            consumed = true;
        }
    }

    // Unlike the steps above, the start and end phases are offered even if a subscriber already
    // took the common event. They carry zero values; the amounts come with the updates.
    if (event == LTOVNodes::DragStart || event == LTOVNodes::DragEnd) {
        const bool start = event == LTOVNodes::DragStart;
        const VAZevir::Vector zero(0.0f, 0.0f, 0.0f);
        bool phaseConsumed = false;
        if (action == IOglElement::Move) {
            const LTOVNodes::MoveEvent phase = start ? LTOVNodes::MoveStart : LTOVNodes::MoveEnd;
            if (m_toolMode == LTOVNodes::PivotMode) {
                phaseConsumed = offerEvent(pivotEvents, true, [&](IEventSubscriber *subscriber) {
                    return subscriber->pivotMoveEvent(phase, zero);
                });
            } else {
                phaseConsumed = offerEvent(
                    IEventDispatcher::MoveEvents, true, [&](IEventSubscriber *subscriber) {
                        return subscriber->moveEvent(phase, zero);
                    });
            }
        } else if (action == IOglElement::Scale) {
            const LTOVNodes::ScaleEvent phase = start ? LTOVNodes::ScaleStart : LTOVNodes::ScaleEnd;
            const VAZevir::Point origin(0.0f, 0.0f, 0.0f);
            phaseConsumed = offerEvent(
                IEventDispatcher::ScaleEvents, true, [&](IEventSubscriber *subscriber) {
                    return subscriber->scaleEvent(phase, origin);
                });
        } else if (action == IOglElement::Rotate) {
            const LTOVNodes::RotateEvent phase
                = start ? LTOVNodes::RotateStart : LTOVNodes::RotateEnd;
            phaseConsumed = offerEvent(
                IEventDispatcher::RotateEvents, true, [&](IEventSubscriber *subscriber) {
                    return subscriber->rotateEvent(phase, zero, 0.0f);
                });
        }
        // phaseConsumed is combined with the earlier result, so a DragStart or DragEnd counts as
        // consumed if either offer was taken.
        consumed = consumed || phaseConsumed;
    }

    // The drawer leaves its drag after the subscribers have had their end event, and the hover
    // state is then computed with no button held. A drawer exists only with a view, so view needs
    // no check.
    if (event == LTOVNodes::DragEnd && drawer && drawer->state() != 0) {
        drawer->endDragEvent();
        view->updateOnHover(context, Qt::NoButton);
        redrawScene();
    }
    return consumed;
}

// --- Keys
// -----------------------------------------------------------------------------------------

void OVCore::keyPress(QKeyEvent *event)
{
    if (!event)
        return;
    // Keys count only where the user works in a scene view.
    if (!dynamic_cast<ISceneView *>(QApplication::focusWidget()))
        return;
    bool reset = false;
    // Objects are deleted after the dispatch: a tool that the deletion ends is only parked while
    // a dispatch runs, and it may still reach into the graphs of the objects that go.
    bool deleteObjects = false;
    {
        DispatchScope scope(*this);
        QMutexLocker locker(&m_coreMutex);
        EventContext context(true);
        // Keys pass on Qt's own modifier bits, not the codes of modifierCode: Shift is 0x02000000
        // here and 1 in a mouse context.
        context.modifiers = int(event->modifiers());
        // Determined before the dispatch, so it describes the tool that was active when the key
        // arrived, while m_tool and m_subTool are read after the subscribers ran.
        const bool objectModeTool
            = m_toolDescriptor && m_toolDescriptor->uuid == ObjectModeToolUuid;
        switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            // A subscriber that takes the key, for instance to delete something of its own, keeps
            // the selected objects. The handle tools are reset in both cases.
            deleteObjects = !processCommonEvent(LTOVNodes::DeleteKey, nullptr, context)
                && selectedObjectsCanBeDeleted();
            reset = true;
            break;
        case Qt::Key_Escape:
            // A subscriber that consumes Escape keeps the tool active. Return, below, goes on to
            // the tool whatever the subscribers answer.
            if (!processCommonEvent(LTOVNodes::EscapeKey, nullptr, context) && m_tool) {
                // Object Mode without a sub-tool is not ended; just the handle tools are reset.
                // With a sub-tool the call goes to deactivateCurrentTool.
                if (!m_subTool && objectModeTool)
                    reset = true;
                else
                    deactivateCurrentTool(true, true);
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            processCommonEvent(LTOVNodes::ReturnKey, nullptr, context);
            if (m_tool) {
                if (!m_subTool && objectModeTool)
                    reset = true;
                else
                    deactivateCurrentTool(false, true);
            }
            break;
        case Qt::Key_Q:
            reset = true;
            if (!processCommonEvent(LTOVNodes::ClearSelectionKey, nullptr, context)) {
                // Clearing goes through three stages: the common event, then SelectClear, then the
                // core's own selection. SelectClear comes with null points, so a subscriber must
                // not read them for this event.
                const bool taken = offerEvent(
                    IEventDispatcher::SelectEvents, true, [](IEventSubscriber *subscriber) {
                        return subscriber->selectEvent(
                            LTOVNodes::SelectClear, nullptr, QFlags<IEventSubscriber::ViewFlag>());
                    });
                if (!taken)
                    setSelectedObject(nullptr);
            }
            break;
        default:
            break;
        }
    }
    // The block above has closed, so the lock it took is released and its scope has ended before
    // the objects go.
    if (deleteObjects)
        deleteSelectedObjects();
    if (reset && m_mainWindow)
        m_mainWindow->resetSRMTools();
}

void OVCore::keyRelease(QKeyEvent *event)
{
    Q_UNUSED(event)
    QMutexLocker locker(&m_coreMutex);
}

// --- Handle mode, transform centre, world space, selection mode
// -----------------------------------

void OVCore::onSrmActivate(LTOVNodes::CommonEvent event)
{
    DispatchScope scope(*this);
    QMutexLocker locker(&m_coreMutex);
    if (m_subscribers.isEmpty())
        return;
    EventContext context;
    context.toolMode = m_toolMode;
    // A subscriber that takes the common event replaces the mode's own activate or deactivate
    // event, which is then not sent.
    if (offerEvent(IEventDispatcher::CommonEvents, true, [&](IEventSubscriber *subscriber) {
            return subscriber->commonEvent(event, context, nullptr);
        }))
        return;
    // The switch comes from no particular view, so the context of the last mouse event must not
    // stay in place for the subscribers.
    m_currentOglContext = nullptr;
    const bool activate = event == LTOVNodes::SrmActivate;
    const VAZevir::Vector zero(0.0f, 0.0f, 0.0f);
    switch (m_toolMode) {
    case LTOVNodes::SelectMode:
        offerEvent(IEventDispatcher::SelectEvents, true, [&](IEventSubscriber *subscriber) {
            return subscriber->selectEvent(
                activate ? LTOVNodes::SelectActivate : LTOVNodes::SelectDeactivate, nullptr,
                QFlags<IEventSubscriber::ViewFlag>());
        });
        break;
    case LTOVNodes::MoveMode:
        offerEvent(IEventDispatcher::MoveEvents, true, [&](IEventSubscriber *subscriber) {
            return subscriber->moveEvent(
                activate ? LTOVNodes::MoveActivate : LTOVNodes::MoveDeactivate, zero);
        });
        break;
    case LTOVNodes::ScaleMode: {
        // Factors of 1 leave the size as it is, as the zero vectors of the other modes mean no
        // move or turn.
        const VAZevir::Point one(1.0f, 1.0f, 1.0f);
        offerEvent(IEventDispatcher::ScaleEvents, true, [&](IEventSubscriber *subscriber) {
            return subscriber->scaleEvent(
                activate ? LTOVNodes::ScaleActivate : LTOVNodes::ScaleDeactivate, one);
        });
        break;
    }
    case LTOVNodes::RotateMode:
        offerEvent(IEventDispatcher::RotateEvents, true, [&](IEventSubscriber *subscriber) {
            return subscriber->rotateEvent(
                activate ? LTOVNodes::RotateActivate : LTOVNodes::RotateDeactivate, zero, 0.0f);
        });
        break;
    case LTOVNodes::PivotMode:
        offerEvent(IEventDispatcher::RotateEvents | IEventDispatcher::MoveEvents, true,
            [&](IEventSubscriber *subscriber) {
                return subscriber->pivotMoveEvent(
                    activate ? LTOVNodes::MoveActivate : LTOVNodes::MoveDeactivate, zero);
            });
        break;
    }
}

int OVCore::setToolMode(LTOVNodes::ToolMode mode)
{
    // Returns -1 when nothing changes, either because the mode is already set or because the left
    // button is down, and 0 after a switch.
    if (mode == m_toolMode)
        return -1;
    DispatchScope scope(*this);
    QMutexLocker locker(&m_coreMutex);
    if (m_leftButtonDown)
        return -1;
    // onSrmActivate reads m_toolMode, so the order matters: going from MoveMode to RotateMode
    // sends MoveDeactivate, then RotateActivate. With the assignment first, the old mode would
    // never be told to end.
    onSrmActivate(LTOVNodes::SrmDeactivate);
    m_toolMode = mode;
    onSrmActivate(LTOVNodes::SrmActivate);
    if (m_mainWindow) {
        for (ISceneView *view : sceneViews())
            view->setToolMode(mode);
    }
    redrawScene();
    return 0;
}

void OVCore::setTransformCenter(LTOVNodes::TransformCenter center)
{
    if (center == m_transformCenter)
        return;
    DispatchScope scope(*this);
    QMutexLocker locker(&m_coreMutex);
    // Stored before the event is offered, so subscribers that ask the core already see the new
    // centre. setWorldSpaceTrans keeps the same order.
    m_transformCenter = center;
    updateSceneWindows();
    const EventContext context;
    offerEvent(IEventDispatcher::CommonEvents, true, [&](IEventSubscriber *subscriber) {
        return subscriber->commonEvent(LTOVNodes::TransformCenterChanged, context, nullptr);
    });
}

void OVCore::setWorldSpaceTrans(bool world)
{
    if (world == m_worldSpaceTrans)
        return;
    DispatchScope scope(*this);
    QMutexLocker locker(&m_coreMutex);
    m_worldSpaceTrans = world;
    updateSceneWindows();
    const EventContext context;
    offerEvent(IEventDispatcher::CommonEvents, true, [&](IEventSubscriber *subscriber) {
        return subscriber->commonEvent(LTOVNodes::WorldSpaceSwitched, context, nullptr);
    });
}

void OVCore::setSelectMode(LTCore::SelectMode mode, bool force)
{
    QMutexLocker locker(&m_coreMutex);
    // With force the cursor of the scene views is updated even though the mode stays the same.
    if (mode == m_selectMode && !force)
        return;
    m_selectMode = mode;
    if (m_mainWindow)
        m_mainWindow->updateSceneViewCursor();
}

// --- Deleting the selection
// -----------------------------------------------------------------------

bool OVCore::selectedObjectsCanBeDeleted() const
{
    // One object that cannot be deleted blocks the whole selection, so nothing is deleted in part.
    // An empty selection answers true; deleteSelectedObjects checks for that itself.
    for (LTNGObject *object : selectedObjects()) {
        if (!object->canBeDeleted())
            return false;
        // A locked object's graph lacks the unlocked visibility flag.
        const auto *graph = dynamic_cast<const LTOVNodes::OVNodeGraph *>(object->nodeGraph());
        // An object whose graph is missing or of another type fails the cast and counts as not
        // deletable.
        if (!graph || !(graph->visibilityFlags() & LTOVNodes::VisibilityUnlocked))
            return false;
    }
    return true;
}

void OVCore::deleteSelectedObjects()
{
    const QList<LTNGObject *> selected = selectedObjects();
    // The check is repeated here because keyPress made its own before its dispatch scope ended,
    // and other callers may not have made one.
    if (selected.isEmpty() || !selectedObjectsCanBeDeleted() || !m_undoStack)
        return;
    LTOVNodes::OVNodeGraph *root = m_tracer ? m_tracer->graph() : nullptr;
    if (!root)
        return;
    // QUndoStack takes ownership of the command and calls its redo at once, so the deletion
    // happens inside push and can be undone.
    m_undoStack->push(new OVCmdDeleteObject(this, root, selected));
}
