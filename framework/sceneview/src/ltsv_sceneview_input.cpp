// The scene view's input side: which presses, drags, wheel steps and keys the view keeps for
// camera navigation and selection shapes and which it hands to the core's event dispatcher, how a
// widget position becomes a view ray, the manipulator drawer of the tool mode, the draw-mode bits
// of the pane and the drops of templates and materials from the browsers.

#include "ltsv_sceneview.h"

#include "ltsv_dropdata.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"

#include "lton_eventdispatcher.h"
#include "lton_manipulatordrawer.h"
#include "lton_nodegraph.h"
#include "lton_nodegraphdrawer.h"
#include "lton_srmdrawers.h"
#include "lton_visibilityflags.h"

#include "ltn_nodegraph.h"

#include "itracer.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QSettings>
#include <QUuid>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

// The modifiers that choose a drag; the keypad flag and the like play no part.
Qt::KeyboardModifiers dragModifiers(Qt::KeyboardModifiers modifiers)
{
    // Callers compare the result with == against exact chords, so a leftover bit such as the
    // keypad flag would make a plain click or key miss its NoModifier test.
    return modifiers
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// Pane draw-mode bits and the drawer and selection bits each sets.
struct DrawModeBit
{
    int drawModeBit;
    int drawFlags;
};
// Rows overlap: 0x008 and 0x010 both give 0x1000000, for instance. Clearing one mode bit therefore
// must not clear its draw flags directly; drawFlagsOf() builds the whole set again from the mode
// bits that remain.
const DrawModeBit drawModeTable[] = {
    {0x001, 0x100000},
    {0x002, 0x200000},
    {0x004, 0x400000},
    {0x008, 0x800000 | 0x1000000},
    {0x010, 0x1000000},
    {0x020, 0x800000 | 0x2000000},
    {0x040, 0x2000000},
    {0x080, 0x2000000 | 0x4000000},
    {0x100, 0x800000},
    {0x200, 0x20000},
    {0x8000, 0x40000},
    {0x10000, 0x10000},
};

// The draw-flag bits that are node-graph drawer modes.
struct DrawerModeBit
{
    int drawFlag;
    LTOVNodes::IDrawer::Mode mode;
};
// Draw flags without a row here, such as 0x100000 and 0x20000, stay in m_drawFlags alone and are
// not passed to the node-graph drawer.
const DrawerModeBit drawerModeTable[] = {
    {0x800000, LTOVNodes::IDrawer::ModeWireframe},
    {0x1000000, LTOVNodes::IDrawer::ModeFlat},
    {0x2000000, LTOVNodes::IDrawer::ModeSmooth},
    {0x4000000, LTOVNodes::IDrawer::ModeTextured},
    {0x40000, LTOVNodes::IDrawer::ModeIsolateSelection},
    {0x10000, LTOVNodes::IDrawer::ModeShowNormals},
};

// This test and the three below compare positions in the DragMode enum, so the members of each
// group must stay next to each other there, with the first and last ones named here at the ends.
bool isCameraDrag(int mode)
{
    return mode >= LTSceneView::DragOrbit && mode <= LTSceneView::DragDolly;
}

bool isRectangleDrag(int mode)
{
    return mode >= LTSceneView::DragRectSelect && mode <= LTSceneView::DragRectSubtract;
}

bool isBrushDrag(int mode)
{
    return mode >= LTSceneView::DragBrushSelect && mode <= LTSceneView::DragBrushSubtract;
}

bool isLassoDrag(int mode)
{
    return mode >= LTSceneView::DragLassoSelect && mode <= LTSceneView::DragLassoSubtract;
}

// The select event of a selection drag: replace, add or subtract by the drag's place in its
// group of three, one more when the shape was reversed.
LTOVNodes::SelectEvent selectEventOf(int mode, int firstModeOfGroup, bool reversed)
{
    // This needs the SelectEvent values to run in pairs, plain then reversed, in the order
    // replace, add, subtract. A reversed DragRectAdd gives SelectAreaWindow + 2 * 1 + 1, the
    // fourth value of the run.
    const int event
        = LTOVNodes::SelectAreaWindow + 2 * (mode - firstModeOfGroup) + (reversed ? 1 : 0);
    return static_cast<LTOVNodes::SelectEvent>(event);
}

// The draw flags that a set of pane draw-mode bits gives.
int drawFlagsOf(int drawModeFlags)
{
    // Mode bits 0x002 and 0x008 together give 0x200000 | 0x1800000 = 0x1A00000. A mode bit that
    // has no row in the table adds nothing.
    int flags = 0;
    for (const DrawModeBit &entry : drawModeTable) {
        if (drawModeFlags & entry.drawModeBit)
            flags |= entry.drawFlags;
    }
    return flags;
}

// The manipulator drawer of a tool mode, owned by the caller. The drawers read the manipulated
// object through the core as the tools' dispatcher; without one no drawer is made, and the
// selection mode has none.
LTOVNodes::ISrmDrawer *createSrmDrawer(
    LTOVNodes::ToolMode mode, LTOVNodes::OglContext *context, LTCore *core)
{
    // The cast also yields null for a null core, so a view without a core simply gets no
    // manipulator drawer.
    const auto *dispatcher = dynamic_cast<const LTOVNodes::IEventDispatcher *>(core);
    if (!dispatcher)
        return nullptr;
    switch (mode) {
    case LTOVNodes::MoveMode:
        return new LTOVNodes::MoveToolDrawer(context, dispatcher);
    case LTOVNodes::ScaleMode:
        return new LTOVNodes::ScaleToolDrawer(context, dispatcher);
    case LTOVNodes::RotateMode:
        return new LTOVNodes::RotateToolDrawer(context, dispatcher);
    case LTOVNodes::PivotMode:
        return new LTOVNodes::PivotToolDrawer(context, dispatcher);
    default:
        return nullptr;
    }
}

// The world points at window depth 0 and 1 under a GL window position of the view.
void unprojectWindowPoint(const LTOVNodes::OglContext &context, double x, double y,
    VAZevir::Point &nearPoint, VAZevir::Point &farPoint)
{
    // Both y and the depth follow GL window coordinates, with y counted from the bottom edge. The
    // zeros give the points a defined value should gluUnProject fail without writing its results.
    double nx = 0.0;
    double ny = 0.0;
    double nz = 0.0;
    double fx = 0.0;
    double fy = 0.0;
    double fz = 0.0;
    gluUnProject(x, y, 0.0, context.modelview, context.projection, context.viewport, &nx, &ny, &nz);
    gluUnProject(x, y, 1.0, context.modelview, context.projection, context.viewport, &fx, &fy, &fz);
    nearPoint.set(float(nx), float(ny), float(nz));
    farPoint.set(float(fx), float(fy), float(fz));
}

} // namespace

// Called before drawers are deleted, since they own names in this view's GL context. A view whose
// context has not been used yet is left alone, so the call does not touch GL too early.
void LTSceneView::makeCurrentForDrawers()
{
    if (m_contextUsed)
        makeCurrent();
}

// Replaces both drawers for the new core. The GL context is made current first because the old
// drawers are deleted here. With a null core, or a tracer without a graph, the view is left
// without a node-graph drawer.
void LTSceneView::setCore(LTCore *core)
{
    makeCurrentForDrawers();
    m_core = core;
    delete m_nodeGraphDrawer;
    m_nodeGraphDrawer = nullptr;
    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    if (LTOVNodes::OVNodeGraph *graph = tracer ? tracer->graph() : nullptr) {
        m_nodeGraphDrawer
            = new LTOVNodes::NodeGraphDrawer(context(), graph->topLevelGraph(), nullptr);
        applyDrawFlagsToDrawer();
    }
    // The manipulator drawer reaches the core as its dispatcher: it is made again for the new
    // core, or goes with the old one.
    if (m_srmDrawer) {
        // The active element belongs to the drawer about to be deleted, so the pointer is cleared
        // first and does not dangle.
        m_oglContext.activeElement = nullptr;
        delete m_srmDrawer;
    }
    m_srmDrawer = createSrmDrawer(m_toolMode, &m_oglContext, m_core);
    // m_oglContext carries a second pointer to the manipulator drawer. It must be written each
    // time m_srmDrawer changes, also when that becomes null, or it would go on pointing at the
    // deleted one.
    m_oglContext.srmDrawer = m_srmDrawer;
}

// Picks the graph to draw: the top-level graph of the accessor's first object, or the core's scene
// graph when the accessor is null or lists nothing. A first object that is null or has no graph
// leaves no graph, and then the old drawer goes without a successor.
void LTSceneView::setObjectsAccessor(LTNGObjectsAccessor *accessor)
{
    LTOVNodes::OVNodeGraph *graph = nullptr;
    const QList<LTNGObject *> objects = accessor ? accessor->objectList() : QList<LTNGObject *>();
    if (!objects.isEmpty()) {
        LTNodes::NodeGraph *objectGraph = objects.first() ? objects.first()->nodeGraph() : nullptr;
        if (objectGraph)
            graph = dynamic_cast<LTOVNodes::OVNodeGraph *>(objectGraph->topLevelGraph());
    } else if (m_core) {
        LTTracer::ITracer *tracer = m_core->tracer();
        if (LTOVNodes::OVNodeGraph *sceneGraph = tracer ? tracer->graph() : nullptr)
            graph = sceneGraph->topLevelGraph();
    }
    // The same accessor over the same graph keeps its drawers: the window sets its project's
    // accessor again at every switch to project mode (each File > New and Open), and building the
    // drawers of every node anew cost a scene of 800 objects a quarter of a second over four
    // views, just before the scene went.
    if (accessor == m_objectsAccessor && graph && m_nodeGraphDrawer
        && m_nodeGraphDrawer->graph() == graph)
        return;
    // From here on the drawer really changes. The test above compares the graph as well as the
    // accessor because setCore() can replace the drawer without touching m_objectsAccessor.
    makeCurrentForDrawers();
    m_objectsAccessor = accessor;
    delete m_nodeGraphDrawer;
    m_nodeGraphDrawer = nullptr;
    if (graph) {
        m_nodeGraphDrawer = new LTOVNodes::NodeGraphDrawer(context(), graph, nullptr);
        applyDrawFlagsToDrawer();
    }
}

// Brings a newly made drawer into line with the flags the view already holds. Each mode is written
// explicitly, on or off, whereas drawModeFlagsChanged() sends only the differences and so relies
// on this having run.
void LTSceneView::applyDrawFlagsToDrawer()
{
    if (!m_nodeGraphDrawer)
        return;
    for (const DrawerModeBit &entry : drawerModeTable)
        m_nodeGraphDrawer->setMode(entry.mode, (m_drawFlags & entry.drawFlag) != 0);
}

// While refresh is disabled the mouse, wheel, key and drop handlers of the view return early or
// pass the event on, so neither the camera nor the selection follows the user's input.
void LTSceneView::setDisableSceneRefresh(bool disable)
{
    m_sceneRefreshEnabled = !disable;
    if (m_nodeGraphDrawer)
        m_nodeGraphDrawer->setMode(LTOVNodes::IDrawer::ModeRefreshDisabled, disable);
}

// Turns a widget position into a ray from window depth 0 to depth 1. Qt counts y from the top in
// logical pixels and GL from the bottom in device pixels: with ratio 2, viewport height 1000 and
// no offset, y = 100 becomes 1000 - 200 = 800.
VAZevir::Ray LTSceneView::getViewRay(const QPoint &pixel) const
{
    const qreal ratio = devicePixelRatioF();
    VAZevir::Point nearPoint;
    VAZevir::Point farPoint;
    unprojectWindowPoint(m_oglContext, pixel.x() * ratio - m_viewportX,
        m_viewportHeight + m_viewportY - pixel.y() * ratio, nearPoint, farPoint);
    return VAZevir::Ray(nearPoint, farPoint);
}

VAZevir::Point LTSceneView::getDropPoint(const QPoint &pixel) const
{
    const qreal ratio = devicePixelRatioF();
    VAZevir::Point nearPoint;
    VAZevir::Point farPoint;
    unprojectWindowPoint(m_oglContext, pixel.x() * ratio - m_viewportX,
        m_viewportHeight + m_viewportY - pixel.y() * ratio, nearPoint, farPoint);
    const VAZevir::Vector along(nearPoint, farPoint);
    // With the near point at z = 10 and the far point at z = -90, along.z() is -100 and ground is
    // 0.1, a tenth of the way along the ray. A ray nearly parallel to the ground has no usable
    // crossing and falls through to the depth of looksAt.
    if (m_viewType == TopView || m_viewType == BottomView) {
        // The ground under the cursor. An orthographic view shows the same ground point wherever
        // its eye stands; a perspective one only ahead of the eye.
        if (std::fabs(along.z()) > 1e-6f) {
            const float ground = -nearPoint.z() / along.z();
            if (std::isfinite(ground) && (m_perspective == 0 || ground >= 0.0f)) {
                VAZevir::Point onGround = nearPoint + along * ground;
                // Rounding can leave a tiny height after the multiplication; the dropped object
                // should stand exactly on the ground.
                onGround.setZ(0.0f);
                return onGround;
            }
        }
    }
    // The ray's point at the depth of looksAt: the far plane lies at 100.
    const float t = (m_cameraDistance - m_zNear) / (m_oglContext.zFar - m_zNear);
    // Near and far points lie on the two clipping planes, so depth grows linearly along the ray.
    // With distance 10, near 1 and far 100, t is 9 / 99, about 0.09.
    return nearPoint + along * t;
}

// Sums the cross products of neighbouring points, closing the polygon from the last to the first.
// (0,0), (10,0), (10,10) gives 100 and so true; as widget y grows downward, that path runs
// clockwise on the screen. Fewer than three points, or a zero sum, give false.
bool LTSceneView::polyDirectionCCW(const QList<QPoint> &points)
{
    const int count = points.size();
    if (count < 3)
        return false;
    // 64 bits keep the products of two coordinates from overflowing, however long the lasso
    // becomes.
    qint64 sum = 0;
    for (int i = 0; i < count; ++i) {
        const QPoint &a = points.at(i);
        const QPoint &b = points.at((i + 1) % count);
        sum += qint64(a.x()) * b.y() - qint64(b.x()) * a.y();
    }
    return sum > 0;
}

// Decides once, at the press, what the whole drag will be; move and release only follow
// m_dragMode. A second button pressed during a drag is ignored, so it can neither change the mode
// nor replace m_pressedButton.
void LTSceneView::mousePressEvent(QMouseEvent *event)
{
    if (!m_sceneRefreshEnabled || m_dragMode != DragNone)
        return;
    const Qt::KeyboardModifiers modifiers = dragModifiers(event->modifiers());
    // The context menu leaves before any press state is stored. No drag begins, and the release
    // that belongs to this press does not match m_pressedButton.
    if (event->button() == Qt::RightButton && modifiers == Qt::ControlModifier) {
        if (m_core)
            m_core->sceneViewContextMenu(event, this);
        return;
    }

    const QPoint position = event->pos();
    m_lastMousePos = position;
    m_pressedButton = event->button();
    // DragEvent is the fallback: a press that no branch below claims keeps it and is handed to the
    // core's dispatcher at the end.
    m_dragMode = DragEvent;
    m_selectionReversed = false;
    VAZevir::Ray ray = getViewRay(position);

    // Selection drags ask the core for its select mode and end in its selection calls.
    const int selectMode = m_core ? m_core->selectMode() : -1;
    // Maps the core's select mode to the drag of the same shape. With any other mode, or the -1
    // that stands for no core, the press stays a DragEvent.
    auto selectionDrag = [selectMode](DragMode rectangle, DragMode brush, DragMode lasso) {
        switch (selectMode) {
        case LTCore::Rectangle:
            return rectangle;
        case LTCore::Brush:
            return brush;
        case LTCore::Lasso:
            return lasso;
        default:
            return DragEvent;
        }
    };

    if (event->buttons() == Qt::LeftButton) {
        DragMode mode = m_dragMode;
        // A custom click may take the press and set its own drag mode. The ray is then computed
        // again, so that the plane point below fits the view as the click left it.
        if (customClickConsumed(event, mode)) {
            m_dragMode = mode;
            ray = getViewRay(position);
        } else {
            const bool grabbed = m_srmDrawer && m_srmDrawer->selectElement(ray);
            const bool centreSelecting = m_srmDrawer && m_core && m_core->selectingTransCenter();
            // A selection shape may start unless the transform centre is being picked or a
            // manipulator handle was hit. A hit handle still allows it when a tool mode is on but
            // nothing is selected, as there is nothing to manipulate. When not allowed, the press
            // stays a DragEvent and reaches the core.
            const bool allowed = !centreSelecting
                && (!grabbed
                    || (m_toolMode != LTOVNodes::SelectMode && m_core
                        && m_core->selectedObjects().isEmpty()));
            // A pending trace area wins over all modifiers and over a grabbed handle. The flag
            // stays set until the release of that drag.
            if (m_traceAreaSelection)
                m_dragMode = DragTraceRect;
            else if (modifiers == Qt::NoModifier && allowed)
                m_dragMode = selectionDrag(DragRectSelect, DragBrushSelect, DragLassoSelect);
            else if (modifiers == Qt::ShiftModifier && allowed)
                m_dragMode = selectionDrag(DragRectAdd, DragBrushAdd, DragLassoAdd);
            else if (modifiers == (Qt::ShiftModifier | Qt::ControlModifier) && allowed)
                m_dragMode = selectionDrag(DragRectSubtract, DragBrushSubtract, DragLassoSubtract);
            else if (modifiers == Qt::ControlModifier)
                m_dragMode = DragPan;
            else if (modifiers == Qt::AltModifier)
                m_dragMode = DragOrbit;
            else if (modifiers == (Qt::ShiftModifier | Qt::AltModifier))
                m_dragMode = DragOrbitHorizontal;
        }
    } else if (event->button() == Qt::RightButton) {
        if (modifiers == Qt::AltModifier)
            m_dragMode = DragDolly;
        else if (lassoSupported() && m_core) {
            // The right button draws a lasso whatever the core's current select mode is, with the
            // same modifiers for replace, add and subtract as the left button.
            if (modifiers == Qt::NoModifier)
                m_dragMode = DragLassoSelect;
            else if (modifiers == Qt::ShiftModifier)
                m_dragMode = DragLassoAdd;
            else if (modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
                m_dragMode = DragLassoSubtract;
        }
    } else if (event->button() == Qt::MiddleButton && modifiers == Qt::AltModifier) {
        m_dragMode = DragPan;
    }

    const VAZevir::Point point = VAZevir::intersectionPlane(ray, m_cameraState.looksAt);

    if (isCameraDrag(m_dragMode)) {
        // Anchor for the first pan step, which measures from this point to the one under the moved
        // cursor.
        m_lastPlanePoint = point;
        if (m_core)
            m_core->sceneAboutToChange();
        emit cameraAdjustStart();
    }
    if (m_core
        && (isRectangleDrag(m_dragMode) || isBrushDrag(m_dragMode) || isLassoDrag(m_dragMode))) {
        // The core is switched to the shape actually being drawn, which can differ from its own
        // mode: a right-button lasso may start in Rectangle mode. The old mode must be read before
        // it is overwritten; mouseReleaseEvent() puts it back.
        m_savedSelectMode = m_core->selectMode();
        m_core->setSelecting(true);
        const LTCore::SelectMode mode = isRectangleDrag(m_dragMode)
            ? LTCore::Rectangle
            : (isBrushDrag(m_dragMode) ? LTCore::Brush : LTCore::Lasso);
        m_core->setSelectMode(mode, true);
    }

    m_selectionPoints.clear();
    m_lassoPoints.clear();
    m_lassoRays.clear();

    // All four corners start at the press point, so the shape is empty until the first move.
    // Corner 0 stays there for the whole drag; mouseMoveEvent() rewrites the other three.
    if (m_dragMode == DragTraceRect || isRectangleDrag(m_dragMode)) {
        m_selectionStart = position;
        for (VAZevir::Ray &corner : m_selectionCornerRays)
            corner = ray;
        for (int i = 0; i < 4; ++i)
            m_selectionPoints.append(point);
    } else if (isBrushDrag(m_dragMode)) {
        if (m_core)
            m_core->brushSelect(this, event, true);
    } else if (isLassoDrag(m_dragMode)) {
        m_selectionStart = position;
        // Both bounds start at the press point, which lets the move handler widen them with plain
        // comparisons and no case for an empty lasso.
        m_lassoMin = position;
        m_lassoMax = position;
        m_selectionPoints.append(point);
        m_lassoPoints.append(position);
        m_lassoRays.append(ray);
    } else if (m_dragMode == DragNone || m_dragMode == DragEvent) {
        if (m_core)
            m_core->sceneViewMousePress(event, this);
    }
}

void LTSceneView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_sceneRefreshEnabled)
        return;
    // A move with a button held counts only if this view took the press. A move without buttons
    // passes as hover: the mode is then DragNone and the event goes to the core.
    const bool pressInProgress = m_pressedButton != 0 && m_dragMode != DragNone;
    if (!pressInProgress && event->buttons() != Qt::NoButton)
        return;
    const QPoint position = event->pos();
    if (position == m_lastMousePos)
        return;

    VAZevir::Ray ray = getViewRay(position);
    VAZevir::Point point = VAZevir::intersectionPlane(ray, m_cameraState.looksAt);
    const QPoint last = m_lastMousePos;

    switch (m_dragMode) {
    case DragPan: {
        // The pan is the way from the last plane point to the current one. In perspective the part
        // along m_viewDir is taken out, so the camera slides sideways without coming nearer. The
        // point must be computed again after panScene(), or the next step would measure from a
        // position that belongs to the old camera.
        VAZevir::Vector v(m_lastPlanePoint, point);
        if (m_perspective)
            v -= m_viewDir * VAZevir::dotProduct(v, m_viewDir);
        panScene(v);
        // The camera moved: the grabbed point is under the cursor again.
        ray = getViewRay(position);
        point = VAZevir::intersectionPlane(ray, m_cameraState.looksAt);
        break;
    }
    case DragOrbit:
    case DragOrbitHorizontal:
        // The fixed views, such as top, do not turn: the drag keeps its mode there but has no
        // effect.
        if (m_viewType == IsometricView || m_viewType == CameraView)
            rotateScene(last.x() - position.x(), last.y() - position.y(),
                m_dragMode == DragOrbitHorizontal);
        break;
    case DragDolly:
        // Moving up is positive, as with the wheel: from y = 100 to y = 90 passes 10.
        zoomCameraDist(last.y() - position.y());
        break;
    case DragTraceRect:
    case DragRectSelect:
    case DragRectAdd:
    case DragRectSubtract: {
        m_selectionCornerRays[2] = ray;
        m_selectionPoints[2] = point;
        // The corners run around the rectangle in order. From a start at (10,10) to the cursor at
        // (50,40), corner 1 is (10,40), corner 2 is (50,40) and corner 3 is (50,10).
        m_selectionCornerRays[1] = getViewRay(QPoint(m_selectionStart.x(), position.y()));
        m_selectionPoints[1]
            = VAZevir::intersectionPlane(m_selectionCornerRays[1], m_cameraState.looksAt);
        m_selectionCornerRays[3] = getViewRay(QPoint(position.x(), m_selectionStart.y()));
        m_selectionPoints[3]
            = VAZevir::intersectionPlane(m_selectionCornerRays[3], m_cameraState.looksAt);
        // Dragging leftwards counts as reversed, which selectEventOf() turns into the second event
        // of the pair at the release.
        m_selectionReversed = position.x() < m_selectionStart.x();
        update();
        break;
    }
    case DragBrushSelect:
    case DragBrushAdd:
    case DragBrushSubtract:
        if (m_core)
            m_core->brushSelect(this, event, false);
        break;
    case DragLassoSelect:
    case DragLassoAdd:
    case DragLassoSubtract:
        m_selectionPoints.append(point);
        m_lassoPoints.append(position);
        m_lassoRays.append(ray);
        if (position.x() < m_lassoMin.x())
            m_lassoMin.setX(position.x());
        else if (position.x() > m_lassoMax.x())
            m_lassoMax.setX(position.x());
        if (position.y() < m_lassoMin.y())
            m_lassoMin.setY(position.y());
        else if (position.y() > m_lassoMax.y())
            m_lassoMax.setY(position.y());
        // The direction is taken over all points so far and can flip while the user draws; the
        // last value before the release decides the select event.
        m_selectionReversed = polyDirectionCCW(m_lassoPoints);
        update();
        break;
    case DragNone:
    case DragEvent:
        if (m_core)
            m_core->sceneViewMouseMove(event, this);
        break;
    default:
        break;
    }

    // Stored only after the switch, since orbit and dolly work with the difference to the previous
    // position.
    m_lastMousePos = position;
    m_lastRay = ray;
    m_lastPlanePoint = point;
}

// Ends the drag started by mousePressEvent(). Only the button that began it counts; the release of
// another one pressed meanwhile is ignored. Whatever is left unhandled goes to the core as an
// ordinary release.
void LTSceneView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_sceneRefreshEnabled || int(event->button()) != m_pressedButton)
        return;
    const QPoint position = event->pos();
    // A position outside the widget, so that a hover move to the very spot of the release is not
    // dropped as unchanged.
    m_lastMousePos = QPoint(-1, -1);
    bool handled = false;
    const int mode = m_dragMode;

    if (isCameraDrag(mode)) {
        handled = true;
        // Indexed by the distance from DragOrbit, so the list must keep one name per camera drag
        // in enum order. QT_TR_NOOP only marks the texts for translation; tr() looks them up.
        static const char *const cameraOperationNames[]
            = {QT_TR_NOOP("Camera Orbit"), QT_TR_NOOP("Camera Orbit"), QT_TR_NOOP("Camera Pan"),
                QT_TR_NOOP("Camera Zoom"), QT_TR_NOOP("Camera Dolly")};
        closeCameraAdjustment(tr(cameraOperationNames[mode - DragOrbit]));
        if (m_core)
            m_core->sceneChangeFinished();
        emit cameraAdjustEnd();
    } else if (mode == DragTraceRect) {
        handled = true;
        m_traceAreaSelection = false;
        // Taking the smaller and larger values makes the direction of the drag irrelevant: from
        // (200,50) to (120,90), without a viewport offset, the result is 120, 50, 200, 90.
        m_traceRect[0] = std::min(position.x(), m_selectionStart.x()) - m_viewportX;
        m_traceRect[1] = std::min(position.y(), m_selectionStart.y()) - m_viewportY;
        m_traceRect[2] = std::max(position.x(), m_selectionStart.x()) - m_viewportX;
        m_traceRect[3] = std::max(position.y(), m_selectionStart.y()) - m_viewportY;
        setCursor(m_savedCursor);
        updateTracedPicture(LTTracer::RenderQuality(-1), false);
    } else if (isRectangleDrag(mode)) {
        handled = true;
        // Three outcomes with a start at (10,10): a release there is a click and is passed on as a
        // release, one at (10,40) is a line and ends without a selection, and one at (50,40)
        // selects the area.
        if (position.x() == m_selectionStart.x() || position.y() == m_selectionStart.y()) {
            // A click goes to the core; a line selects nothing.
            if (position == m_selectionStart)
                handled = false;
        } else if (m_core) {
            m_core->rectangleSelect(m_selectionCornerRays, m_selectionStart, position, this,
                selectEventOf(mode, DragRectSelect, m_selectionReversed));
            update();
        }
    } else if (isBrushDrag(mode)) {
        handled = true;
        if (m_core)
            m_core->brushSelectEnd(this, event);
    } else if (isLassoDrag(mode)) {
        handled = true;
        if (m_lassoPoints.size() > 1) {
            // The corners of the lasso's bounding box, in the same order around the box as those
            // of a rectangle drag that starts at the top left.
            m_selectionCornerRays[0] = getViewRay(QPoint(m_lassoMin.x(), m_lassoMin.y()));
            m_selectionCornerRays[1] = getViewRay(QPoint(m_lassoMin.x(), m_lassoMax.y()));
            m_selectionCornerRays[2] = getViewRay(QPoint(m_lassoMax.x(), m_lassoMax.y()));
            m_selectionCornerRays[3] = getViewRay(QPoint(m_lassoMax.x(), m_lassoMin.y()));
            if (m_core)
                m_core->lassoSelect(m_lassoRays, m_selectionCornerRays, m_lassoPoints, m_lassoMin,
                    m_lassoMax, this, selectEventOf(mode, DragLassoSelect, m_selectionReversed));
            update();
        } else if (event->button() == Qt::LeftButton) {
            // A left press and release without a move is a click and goes to the core. The same
            // with the right button stays handled and does nothing.
            handled = false;
        }
    }

    // This comes after the selection call and before the release is passed on, so the core handles
    // a click in its own select mode again.
    if (m_core && (isRectangleDrag(mode) || isBrushDrag(mode) || isLassoDrag(mode))) {
        m_core->setSelecting(false);
        m_core->setSelectMode(LTCore::SelectMode(m_savedSelectMode), true);
    }
    if (!handled && m_core)
        m_core->sceneViewMouseRelease(event, this);
    // Both are reset last: until here, code called from this handler still finds the drag running.
    // Afterwards the next press is accepted.
    m_pressedButton = 0;
    m_dragMode = DragNone;
}

// Does not go through mousePressEvent(), so no drag starts and the release that follows a double
// click finds no pressed button.
void LTSceneView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_sceneRefreshEnabled)
        return;
    if (m_core)
        m_core->sceneViewMouseDoubleClick(event, this);
}

void LTSceneView::wheelEvent(QWheelEvent *event)
{
    if (!m_sceneRefreshEnabled)
        return;
    // With Alt held the window system may turn a vertical wheel into a horizontal one.
    const QPoint angle = event->angleDelta();
    // Qt reports the wheel in eighths of a degree, so a usual notch of 120 gives 15 steps and one
    // in the other direction -15.
    const int steps = (angle.y() != 0 ? angle.y() : angle.x()) / 8;
    const Qt::KeyboardModifiers modifiers = dragModifiers(event->modifiers());

    enum class Adjustment { None, Distance, Angle, Dolly };
    Adjustment adjustment = Adjustment::None;
    if (modifiers == Qt::NoModifier) {
        // The core is asked first for a plain wheel. If it uses the step, the camera stays put and
        // no adjustment is announced.
        if (m_core && m_core->sceneViewWheel(event, this))
            return;
        adjustment = Adjustment::Distance;
    } else if (modifiers == Qt::AltModifier && m_viewType == CameraView) {
        adjustment = Adjustment::Angle;
    } else if (modifiers == Qt::ControlModifier) {
        adjustment = Adjustment::Dolly;
    }
    if (adjustment == Adjustment::None)
        return;

    // The start signal and sceneAboutToChange() must be matched by the closing calls below, so
    // every path without an adjustment has returned before this point.
    emit cameraAdjustStart();
    if (m_core)
        m_core->sceneAboutToChange();
    switch (adjustment) {
    case Adjustment::Distance:
        zoomCameraDist(steps);
        break;
    case Adjustment::Angle:
        zoomFov(steps);
        break;
    case Adjustment::Dolly:
        zoomCameraDolly(steps);
        break;
    case Adjustment::None:
        break;
    }
    if (m_core)
        m_core->sceneChangeFinished();
    emit cameraAdjustEnd();
    event->accept();
}

void LTSceneView::keyPressEvent(QKeyEvent *event)
{
    if (!m_sceneRefreshEnabled) {
        QGLWidget::keyPressEvent(event);
        return;
    }
    // Keys are dropped during a drag, so that a shortcut cannot move the camera or change the
    // projection under it.
    if (m_dragMode != DragNone)
        return;
    const Qt::KeyboardModifiers modifiers = dragModifiers(event->modifiers());
    const int key = event->key();
    if (key == Qt::Key_P && modifiers == Qt::NoModifier)
        togglePerspective();
    else if (key == Qt::Key_A && modifiers == Qt::NoModifier)
        zoomAll();
    else if (key == Qt::Key_A && modifiers == Qt::ShiftModifier)
        zoomSelected(false);
    else if (key == Qt::Key_A && modifiers == Qt::ControlModifier)
        zoomSelected(true);
    else if (key == Qt::Key_R && modifiers == Qt::AltModifier)
        renderViewport();
    else if (key == Qt::Key_S && modifiers == Qt::AltModifier)
        traceAreaSelectionTriggered();
    else
        QGLWidget::keyPressEvent(event);
}

void LTSceneView::enterEvent(QEvent *event)
{
    if (m_sceneRefreshEnabled) {
        // Focus follows the mouse so that the view's shortcuts work at once, except while a line
        // edit has it, where the user may be typing.
        if (!qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            setFocus();
        if (m_core) {
            if (m_viewType == IsometricView || m_viewType == CameraView)
                m_core->temporaryMessage(
                    tr("Cmd+RMB - Context Menu. Shift+LMB - Add To Selection, Cmd+Shift+LMB - "
                       "Subtract, RMB - Lasso. Alt+LMB - Orbit, Cmd+LMB - Pan, MW - Dolly, "
                       "Alt+MW - Zoom In/Out, P - Perspective/Ortho"));
            else
                m_core->temporaryMessage(
                    tr("Cmd+RMB - Context Menu. Shift+LMB - Add To Selection, Cmd+Shift+LMB - "
                       "Subtract, RMB - Lasso. Cmd+LMB - Pan, MW - Dolly, P - Perspective/Ortho"));
        }
    }
    QGLWidget::enterEvent(event);
}

// Updates the hover state and repaints only when something may look different. An active
// manipulator or a held button repaints at once; otherwise the handles are tested and the view
// repaints only if the cursor came over a new one.
void LTSceneView::updateOnHover(const LTOVNodes::EventContext &context, Qt::MouseButtons buttons)
{
    // y is flipped here, so the hover test below only has to scale it: with height 600 and ratio
    // 2, y = 100 is kept as 500 and becomes 1000 for GL.
    m_hoverPos = QPoint(context.position.x(), height() - context.position.y());
    m_hoverRay = context.ray;
    bool repainted = false;
    if (m_srmDrawer) {
        if (m_srmDrawer->state() != 0 || buttons != Qt::NoButton) {
            update();
            repainted = true;
        } else if (m_core && m_core->srmActive()) {
            // The hover test draws the handles with occlusion queries in the view's frame.
            makeCurrent();
            // The context now counts as used, so that makeCurrentForDrawers() makes it current
            // before a drawer is deleted.
            m_contextUsed = true;
            m_drawnSinceRenewal = true;
            glViewport(m_viewportX, m_viewportY, m_viewportWidth, m_viewportHeight);
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            // Saves the depth test and polygon mode changed just below. Both matrices are pushed
            // before setupOglView() replaces them; the matching pops must select the matrix mode
            // first, because glPopMatrix works on the current stack.
            glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
            setupOglView();
            // Occlusion queries count the samples that pass, so a handle must not lose any to
            // depth values already in the buffer.
            glDisable(GL_DEPTH_TEST);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            const qreal ratio = devicePixelRatioF();
            const QPoint glPos(qRound(m_hoverPos.x() * ratio), qRound(m_hoverPos.y() * ratio));
            if (m_srmDrawer->overNewElement(m_hoverRay, glPos)) {
                update();
                repainted = true;
            }
            glPopAttrib();
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
            glPopMatrix();
        }
    }
    // The rectangle of a running selection follows the cursor and needs its repaint even when no
    // manipulator asked for one.
    if (!repainted && isRectangleDrag(m_dragMode))
        update();
}

void LTSceneView::setToolMode(LTOVNodes::ToolMode mode)
{
    if (mode == m_toolMode)
        return;
    m_toolMode = mode;
    if (m_srmDrawer) {
        // The drawer's query names belong to this view's GL context; the element it made active
        // goes with it.
        makeCurrentForDrawers();
        m_oglContext.activeElement = nullptr;
        delete m_srmDrawer;
    }
    m_srmDrawer = createSrmDrawer(mode, &m_oglContext, m_core);
    m_oglContext.srmDrawer = m_srmDrawer;
    if (m_srmDrawer)
        viewChanged(false, true);
}

// Bits inside the mask take their value from drawModeFlags, those outside keep the current one.
// With 0x001 set, enableDrawFlags(0x010) gives 0x011; disableDrawFlags(0x001) then leaves 0x010.
void LTSceneView::drawModeFlagsChanged(int drawModeFlags, int mask)
{
    const int newModeFlags = drawModeFlags | (m_drawModeFlags & ~mask);
    if (newModeFlags == m_drawModeFlags)
        return;
    m_drawModeFlags = newModeFlags;
    const int newFlags = drawFlagsOf(newModeFlags);
    if (m_nodeGraphDrawer) {
        for (const DrawerModeBit &entry : drawerModeTable) {
            const bool on = (newFlags & entry.drawFlag) != 0;
            // Compares with the old m_drawFlags, which is why that is assigned only after the
            // loop.
            if (on != ((m_drawFlags & entry.drawFlag) != 0))
                m_nodeGraphDrawer->setMode(entry.mode, on);
        }
    }
    m_drawFlags = newFlags;
    update();
}

void LTSceneView::enableDrawFlags(int bits)
{
    drawModeFlagsChanged(m_drawModeFlags | bits, bits);
}

void LTSceneView::disableDrawFlags(int bits)
{
    drawModeFlagsChanged(m_drawModeFlags & ~bits, bits);
}

// True when wireframe is drawn with neither flat nor smooth shading. Mode bit 0x100 alone gives
// true, 0x008 gives false because it adds the flat flag.
bool LTSceneView::backsideSelect() const
{
    return (m_drawFlags & 0x800000) && !(m_drawFlags & (0x1000000 | 0x2000000));
}

void LTSceneView::dragEnterEvent(QDragEnterEvent *event)
{
    // Nothing of an earlier drag survives into this one.
    m_dropCommand.clear();
    m_dropData = QVariant();
    const QMimeData *mime = event->mimeData();
    if (!m_sceneRefreshEnabled || !mime
        || !mime->hasFormat(QLatin1String(LTSceneViewDrop::itemModelMimeType))) {
        event->ignore();
        return;
    }
    QString command;
    QVariant data;
    if (!LTSceneViewDrop::readDropItems(
            mime->data(QLatin1String(LTSceneViewDrop::itemModelMimeType)), command, data)) {
        // A payload cut short drops nothing.
        event->ignore();
        return;
    }
    // dropEvent() works from these two and does not read the mime data again. After a refused drag
    // the command is empty and matches none of its branches.
    m_dropCommand = command;
    m_dropData = data;
    event->acceptProposedAction();
    setFocus();
}

void LTSceneView::dropEvent(QDropEvent *event)
{
    if (!m_sceneRefreshEnabled)
        return;
    const QPoint position = event->pos();
    if (m_core) {
        const QFlags<LTOVNodes::VisibilityFlags> pickable(LTOVNodes::VisibleInSceneViews);
        if (m_dropCommand == QLatin1String("Insert:TemplateObject")) {
            // An object template needs only a place, while the material drops below need an object
            // under the cursor and do nothing where hitObject() finds none.
            m_core->addTemplateObjectAt(m_dropData.toString(), getDropPoint(position), false);
        } else if (m_dropCommand == QLatin1String("Insert:TemplateMaterial")) {
            if (LTNGObject *object = m_core->hitObject(getViewRay(position), nullptr, pickable))
                m_core->applyMaterialTemplateToObject(m_dropData.toString(), object, true);
        } else if (m_dropCommand == QLatin1String("Insert:DefaultMaterialAdjective")) {
            if (LTNGObject *object = m_core->hitObject(getViewRay(position), nullptr, pickable))
                m_core->applyMaterialDefaultAdjectiveToObject(m_dropData.toString(), object);
        } else if (m_dropCommand == QLatin1String("Insert:CustomLibraryItem")) {
            const QString key = m_dropData.toString();
            QSettings settings;
            // Library keys are braced uuids; a key from another application's drop ("a/b",
            // "General") must never address the settings.
            const QUuid uuid(key);
            // QUuid also parses a uuid without braces, but toString() writes it braced and in
            // lower case. The comparison thus admits only the braced form, in either case, and the
            // settings are not read for any other key.
            const bool libraryKey = !uuid.isNull() && uuid.toString() == key.toLower();
            if (libraryKey && settings.contains(key + QLatin1String("_data"))
                && settings.value(key + QLatin1String("_isMaterial")).toBool()) {
                if (LTNGObject *object = m_core->hitObject(getViewRay(position), nullptr, pickable))
                    m_core->applyMaterialTemplateToObject(key, object, true);
            }
        }
    }
    event->acceptProposedAction();
}
