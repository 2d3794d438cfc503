// The scene view as a whole: construction, its parameter container, the view types, the derived
// camera values, navigation (orbit, pan, distance and angle zoom, dolly), framing and the camera
// undo protocol.

#include "ltsv_sceneview.h"

#include "ltsv_camerastateundo.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"

#include "lton_manipulatordrawer.h"
#include "lton_meshelementselection.h"
#include "lton_nodegraph.h"
#include "lton_nodegraphdrawer.h"
#include "lton_sceneviewpalette.h"

#include "cameras/nodecamera.h"
#include "itracer.h"

#include "ltu_quaternion.h"

#include <QSettings>
#include <QUndoStack>

#include <GL/glu.h>

#include <cmath>

namespace {

const float Pi = 3.1415927f;
const float DegreesToRadians = 0.017453292f;
// The projection's near and far planes.
const float NearPlane = 0.01f;
// The far plane also bounds the camera distance: zoomCameraDist and zoomToBox stop at 0.9 times
// this value, which is 90.
const float FarPlane = 100.0f;
// Display flags of the settings parameters.
const int DisplayActive = 1;

// Callers pair this with a magnitude test, because an infinite vector still has a magnitude above
// zero and would turn into NaN when normalised.
bool finiteVector(const VAZevir::Vector &v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// The camera node of the core, when it is one.
LTTracer::NodeCamera *cameraNode(LTCore *core)
{
    // One null result covers a missing core, a missing camera and a camera of another node type,
    // so callers test a single pointer.
    return core ? dynamic_cast<LTTracer::NodeCamera *>(core->camera()) : nullptr;
}

// The user data is the view pointer that the constructor registers and the destructor removes
// again, so it must stay a plain LTSceneView pointer.
void changeCallback(VAZevir::IParameterContainer *, VAZevir::Parameter *parameter, void *userData)
{
    static_cast<LTSceneView *>(userData)->paramChanged(parameter);
}

// The comparison is exact, without tolerance. setViewType uses it to decide whether the traced
// picture still fits the camera.
bool sameState(const LTSceneView::CameraState &a, const LTSceneView::CameraState &b)
{
    // A NaN angle compares unequal and so counts as a change.
    return !(a.position != b.position) && !(a.looksAt != b.looksAt)
        && a.upDirection == b.upDirection && a.viewAngle == b.viewAngle;
}

VAZevir::Vector toVector(const Facetry::Vec3 &v)
{
    return VAZevir::Vector(v.x(), v.y(), v.z());
}

VAZevir::Point toPoint(const Facetry::Vec3 &v)
{
    return VAZevir::Point(v.x(), v.y(), v.z());
}

} // namespace

LTSceneView::LTSceneView(
    LTCore *core, const QGLFormat &format, QGLWidget *shareWidget, QWidget *parent)
    : QGLWidget(format, parent, shareWidget)
    , m_core(core)
    , m_viewType(FrontView)
    , m_sceneRefreshEnabled(true)
    , m_objectsAccessor(nullptr)
    , m_nodeGraphDrawer(nullptr)
    , m_viewDir(0.0f, 1.0f, 0.0f)
    , m_cameraDistance(ISceneView::DEFAULT_CAMERA_DIST)
    , m_defaultViewAngle(65.0f)
    , m_isoViewAngle(15.0f)
    , m_aspect(1.0f)
    , m_perspective(0)
    , m_viewportWidth(0)
    , m_viewportHeight(0)
    , m_viewportX(0)
    , m_viewportY(0)
    , m_halfWidth(1.0f)
    , m_halfHeight(1.0f)
    , m_gridStep(0.0f)
    , m_lastMousePos(-1, -1)
    , m_pressedButton(0)
    , m_dragMode(DragNone)
    , m_savedSelectMode(0)
    , m_panPerPixelX(0.0f)
    , m_panPerPixelY(0.0f)
    , m_orbitPerPixelX(0.0f)
    , m_orbitPerPixelY(0.0f)
    , m_zNear(NearPlane)
    , m_drawModeFlags(0x7c23)
    , m_drawFlags(0x2b00000)
    , m_srmDrawer(nullptr)
    , m_toolMode(LTOVNodes::SelectMode)
    , m_selectionReversed(false)
    , m_params(QStringLiteral("SceneView"), QString())
    , m_cameraChanged(false)
    , m_traceRect {0, 0, 4096, 4096}
    , m_traceAreaSelection(false)
    , m_renderQuality(LTTracer::RenderQuality(-1))
    , m_renderWholeView(false)
    , m_rendering(false)
    , m_shareWidget(shareWidget)
{
    // The camera gets usable values before the steps below, and again in step 6 after the
    // parameters have overwritten it.
    m_cameraState.position = VAZevir::Point(0.0f, -ISceneView::DEFAULT_CAMERA_DIST, 0.0f);
    m_cameraState.looksAt = VAZevir::Point(0.0f, 0.0f, 0.0f);
    m_cameraState.upDirection = VAZevir::Vector(0.0f, 0.0f, 1.0f);
    m_cameraState.viewAngle = m_defaultViewAngle;
    m_savedCameraState = m_cameraState;

    // 1. The OglContext.
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so both matrices start as
        // the identity.
        m_oglContext.modelview[i] = (i % 5 == 0) ? 1.0 : 0.0;
        m_oglContext.projection[i] = (i % 5 == 0) ? 1.0 : 0.0;
    }
    m_oglContext.viewport[0] = m_oglContext.viewport[1] = 0;
    // A viewport one pixel in size keeps an unprojection from dividing by zero until viewChanged
    // puts in the real one.
    m_oglContext.viewport[2] = m_oglContext.viewport[3] = 1;
    m_oglContext.axisPixelLength = VAZevir::Point(1.0f, 1.0f, 1.0f);
    m_oglContext.objectScale = VAZevir::Point(1.0f, 1.0f, 1.0f);
    m_oglContext.srmDrawer = nullptr;
    m_oglContext.activeElement = nullptr;
    m_oglContext.snapStep[0] = m_oglContext.snapStep[1] = m_oglContext.snapStep[2] = 0.0f;
    m_oglContext.angleStep = 0.0f;
    // The view owns this string although the context carries the pointer; the destructor deletes
    // it.
    m_oglContext.infoText = new QString;
    m_oglContext.palette = sceneViewPalette();
    m_oglContext.perspective = false;
    m_oglContext.viewType = m_viewType;
    reloadSceneViewPalette();

    // 2. The scene drawer.
    if (m_core && m_core->tracer()) {
        m_nodeGraphDrawer
            = new LTOVNodes::NodeGraphDrawer(context(), m_core->tracer()->graph(), nullptr);
        // The drawer starts with every mode off; the initial draw flags (wireframe, smooth) must
        // reach it, since later draw-mode changes only pass on the bits that change.
        applyDrawFlagsToDrawer();
    }

    // 3. Widget behaviour.
    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // With this policy Qt delivers right-button events to the view itself and does not pass the
    // context menu on to the parent.
    setContextMenuPolicy(Qt::PreventContextMenu);

    // 4. Settings, read once and never written.
    QSettings settings;
    // The angles have to be read before the parameters are built, because m_defaultViewAngle is
    // handed over as the default of the viewAngle parameter.
    if (settings.contains(QStringLiteral("SceneView::ViewAngle")))
        m_defaultViewAngle = settings.value(QStringLiteral("SceneView::ViewAngle")).toFloat();
    if (settings.contains(QStringLiteral("SceneView::ViewAngleIso")))
        m_isoViewAngle = settings.value(QStringLiteral("SceneView::ViewAngleIso")).toFloat();

    // 5. The parameters (a number parameter sets its storage to its default).
    VAZevir::ParameterList list(QStringLiteral("SceneView Settings"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), &m_params, DisplayActive, false));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("perspective"),
        tr("Perspective:"), &m_params, &m_perspective, 1, 0, 1, 0, false, DisplayActive));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("viewAngle"),
        tr("View Angle:"), &m_params, &m_cameraState.viewAngle, 1, 0.1f, 179.9f, m_defaultViewAngle,
        false, DisplayActive));
    // The parameter works directly on three consecutive floats of m_cameraState, starting at
    // element 0, so those members must stay contiguous and must not move while m_params exists.
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("position"),
        tr("Position:"), &m_params, &m_cameraState.position[0], 3, -1000.0f, 1000.0f, 0.0f, false,
        DisplayActive));
    list.parameters.append(
        new VAZevir::NumGroupParameter<float>(QStringLiteral("looksAt"), tr("Looks At:"), &m_params,
            &m_cameraState.looksAt[0], 3, -1000.0f, 1000.0f, 0.0f, false, DisplayActive));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("upDirection"),
        tr("Up Direction:"), &m_params, &m_cameraState.upDirection[0], 3, -1000.0f, 1000.0f, 0.0f,
        false, DisplayActive));
    m_params.paramLists().append(list);

    // 6. The front camera.
    m_perspective = 0;
    // Building the parameters has set position, target and up vector to zero, which puts the eye
    // on its target and leaves no up direction. The front camera is therefore written once more.
    m_cameraState.position = VAZevir::Point(0.0f, -ISceneView::DEFAULT_CAMERA_DIST, 0.0f);
    m_cameraState.looksAt = VAZevir::Point(0.0f, 0.0f, 0.0f);
    m_cameraState.upDirection = VAZevir::Vector(0.0f, 0.0f, 1.0f);
    m_cameraState.viewAngle = m_defaultViewAngle;
    m_savedCameraState = m_cameraState;
    m_gridStep = 0.0f;
    m_traceRect[0] = m_traceRect[1] = 0;
    m_traceRect[2] = m_traceRect[3] = 4096;
    m_traceAreaSelection = false;

    // 7. The viewport and everything derived from the camera.
    const qreal ratio = devicePixelRatioF();
    // Qt reports the widget size in logical pixels while OpenGL works in device pixels: 400 x 300
    // at a ratio of 1.5 becomes 600 x 450.
    resizeGL(int(width() * ratio), int(height() * ratio));

    // 8. Repaint on every change of the parameters.
    m_params.paramCallbacks().append({&changeCallback, this});
    // The callback is appended after the set-up, so this call asks for the first repaint. It
    // passes null, which means paramChanged must not dereference its argument.
    paramChanged(nullptr);
}

LTSceneView::~LTSceneView()
{
    // A viewport render of this view must not write into the picture of a deleted view.
    stopOwnViewportRender();
    m_params.removeFromParamCallbacks(this);
    // The manipulator drawer owns occlusion-query names of this view's context.
    if (m_srmDrawer)
        makeCurrentForDrawers();
    // The OpenGL context structure holds a second copy of this pointer, so both are cleared once
    // the drawer is gone.
    delete m_srmDrawer;
    m_srmDrawer = nullptr;
    m_oglContext.srmDrawer = nullptr;
    delete m_nodeGraphDrawer;
    m_nodeGraphDrawer = nullptr;
    delete m_oglContext.infoText;
    m_oglContext.infoText = nullptr;
}

void LTSceneView::paramChanged(VAZevir::Parameter *parameter)
{
    Q_UNUSED(parameter)
    update();
}

// Puts the standard camera of the given type in place and, for the camera view, replaces it with
// the values of the camera node. Calling it again with the current type is meaningful: the camera
// is reset or read anew, while m_perspective keeps the value chosen by togglePerspective.
void LTSceneView::setViewType(int type)
{
    reloadSceneViewPalette();
    const CameraState before = m_cameraState;
    LTTracer::NodeCamera *camera = cameraNode(m_core);

    // This runs even when the type stays the same, because pathsChanged calls in here to pick up a
    // changed transform of the camera node.
    if (type == CameraView) {
        const VAZevir::AffineTransform *transform = camera ? camera->cameraTrans() : nullptr;
        if (transform)
            m_cameraTransform = *transform;
        else
            m_cameraTransform.reset();
    }
    if (type != m_viewType) {
        m_viewType = type;
        if (type == CameraView) {
            m_perspective = 1;
            if (camera)
                m_perspective = camera->getIntParam(QStringLiteral("perspective"));
        } else {
            // The isometric view is drawn in perspective with a narrow angle, 15 degrees unless
            // the settings say otherwise, and not as a parallel projection.
            m_perspective = (type == IsometricView) ? 1 : 0;
        }
    }
    m_cameraState.viewAngle = (type == IsometricView) ? m_isoViewAngle : m_defaultViewAngle;

    const float d = ISceneView::DEFAULT_CAMERA_DIST;
    // The camera sits on the diagonal (1, -1, 1). With 25 / sqrt(3), about 14.43, on each axis its
    // distance from the origin is 14.43 * sqrt(3) = 25.
    const float iso = 25.0f / std::sqrt(3.0f);
    VAZevir::Point &position = m_cameraState.position;
    VAZevir::Vector &up = m_cameraState.upDirection;
    switch (type) {
    case FrontView:
        position.set(0.0f, -d, 0.0f);
        up.set(0.0f, 0.0f, 1.0f);
        break;
    case BackView:
        position.set(0.0f, d, 0.0f);
        up.set(0.0f, 0.0f, 1.0f);
        break;
    // Top and bottom views look along Z, so Z cannot serve as their up vector. The signs of Y are
    // chosen so that +X points to the right in both, as it does in the front view.
    case TopView:
        position.set(0.0f, 0.0f, d);
        up.set(0.0f, 1.0f, 0.0f);
        break;
    case BottomView:
        position.set(0.0f, 0.0f, -d);
        up.set(0.0f, -1.0f, 0.0f);
        break;
    case LeftView:
        position.set(-d, 0.0f, 0.0f);
        up.set(0.0f, 0.0f, 1.0f);
        break;
    case RightView:
        position.set(d, 0.0f, 0.0f);
        up.set(0.0f, 0.0f, 1.0f);
        break;
    case IsometricView:
        position.set(iso, -iso, iso);
        up.set(0.0f, 0.0f, 1.0f);
        break;
    // The camera view arrives here and keeps its previous position unless the node supplies one
    // below.
    default:
        up.set(0.0f, 0.0f, 1.0f);
        break;
    }
    m_cameraState.looksAt.set(0.0f, 0.0f, 0.0f);

    if (type == CameraView && camera) {
        // The three groups are tested separately; one that the node does not have leaves the value
        // set above in place.
        const float *p = camera->getFloatGroupParam(QStringLiteral("position"));
        const float *l = camera->getFloatGroupParam(QStringLiteral("looksAt"));
        const float *u = camera->getFloatGroupParam(QStringLiteral("upDirection"));
        if (p)
            position.set(p[0], p[1], p[2]);
        if (l)
            m_cameraState.looksAt.set(l[0], l[1], l[2]);
        if (u)
            up.set(u[0], u[1], u[2]);
        m_cameraState.viewAngle = camera->getFloatParam(QStringLiteral("viewAngle"));
    }

    const qreal ratio = devicePixelRatioF();
    resizeGL(int(width() * ratio), int(height() * ratio));
    // The first argument is false because the values were just read from the camera node and need
    // not be written back to it.
    viewChanged(false, false);

    // A call that ends on the same camera, such as a path change that left it alone, keeps the
    // traced picture and the trace area.
    if (!sameState(before, m_cameraState)) {
        clearTracedPicture();
        resetTraceRect();
    }
    update();
}

// Fills both arrays in OpenGL's column-major order, where the index is column * 4 + row, so
// modelview[4] is row 0 of column 1. It reads m_aspect, the half extents and m_viewDir, which must
// be up to date beforehand; viewChanged sees to that order.
void LTSceneView::computeViewMatrices(double *modelview, double *projection) const
{
    for (int i = 0; i < 16; ++i) {
        modelview[i] = 0.0;
        projection[i] = 0.0;
    }
    const double n = NearPlane;
    const double f = FarPlane;
    // The parallel projection takes its scale from the half extents, and viewChanged derives those
    // from the camera distance. Changing the distance therefore zooms a parallel view too,
    // although depth does not affect size there.
    if (m_perspective != 0) {
        // gluPerspective with the vertical angle.
        const double cotangent
            = 1.0 / std::tan(double(m_cameraState.viewAngle) * DegreesToRadians * 0.5);
        // At 65 degrees the cotangent of half the angle is about 1.57; with an aspect of 2 the
        // horizontal factor becomes 0.785, so circles stay round in a wide viewport.
        projection[0] = cotangent / double(m_aspect);
        projection[5] = cotangent;
        projection[10] = (f + n) / (n - f);
        projection[11] = -1.0;
        projection[14] = 2.0 * f * n / (n - f);
    } else {
        // glOrtho(-w, w, -h, h, n, f).
        projection[0] = 1.0 / double(m_halfWidth);
        projection[5] = 1.0 / double(m_halfHeight);
        projection[10] = -2.0 / (f - n);
        projection[14] = -(f + n) / (f - n);
        projection[15] = 1.0;
    }

    // gluLookAt(eye, looksAt, up). A target on the eye looks along the kept view direction, an
    // up vector along the view direction takes any perpendicular side vector.
    const VAZevir::Point eye = eyePosition();
    VAZevir::Vector forward(eye, m_cameraState.looksAt);
    // Writing the test as !(x > 0) also catches NaN, which would pass x <= 0 unnoticed.
    if (!(forward.magnitude() > 0.0f) || !finiteVector(forward))
        forward = m_viewDir;
    forward.normalize();
    VAZevir::Vector side = VAZevir::crossProduct(forward, m_cameraState.upDirection);
    if (!(side.magnitude() > 1e-12f) || !finiteVector(side)) {
        VAZevir::Vector other;
        VAZevir::tangentsFromNormal(forward, side, other);
    }
    side.normalize();
    // Rebuilding the up vector makes it perpendicular to the other two axes, so upDirection may be
    // slanted or of any usable length. Both factors are perpendicular unit vectors, so the product
    // needs no normalising.
    const VAZevir::Vector up = VAZevir::crossProduct(side, forward);
    modelview[0] = side.x();
    modelview[4] = side.y();
    modelview[8] = side.z();
    modelview[1] = up.x();
    modelview[5] = up.y();
    modelview[9] = up.z();
    // An OpenGL camera looks down its negative Z axis, hence the reversed signs in this row.
    modelview[2] = -forward.x();
    modelview[6] = -forward.y();
    modelview[10] = -forward.z();
    // The last column moves the eye to the origin: minus the dot product of each axis with the
    // eye. For a front view at (0, -d, 0) the third entry is 1 * -d = -d, which puts the target d
    // units ahead.
    modelview[12]
        = -(double(side.x()) * eye.x() + double(side.y()) * eye.y() + double(side.z()) * eye.z());
    modelview[13]
        = -(double(up.x()) * eye.x() + double(up.y()) * eye.y() + double(up.z()) * eye.z());
    modelview[14] = double(forward.x()) * eye.x() + double(forward.y()) * eye.y()
        + double(forward.z()) * eye.z();
    modelview[15] = 1.0;
}

// Only the camera view has a transform of its own to apply; setViewType refreshes it from the
// camera node.
VAZevir::Point LTSceneView::eyePosition() const
{
    if (m_viewType == CameraView)
        return m_cameraTransform.toWorld(m_cameraState.position);
    return m_cameraState.position;
}

// Rebuilds what is derived from m_cameraState and the viewport, so navigation changes the state
// first and then calls this. With writeCamera the state also goes to the camera node. With
// keepView the extents, pixel factors, snap steps and screen axes stay as they are, and the
// matrices and manipulator values are refreshed.
void LTSceneView::viewChanged(bool writeCamera, bool keepView)
{
    m_oglContext.viewType = m_viewType;
    m_zNear = NearPlane;
    // Before the widget has a size the viewport can be 0, and the sizes are divisors below.
    const int viewportWidth = std::max(m_viewportWidth, 1);
    const int viewportHeight = std::max(m_viewportHeight, 1);

    if (!keepView) {
        // A camera on its target keeps the previous direction at the near distance, so that no
        // derived value becomes NaN or infinite.
        const VAZevir::Vector toTarget(m_cameraState.position, m_cameraState.looksAt);
        const float distance = toTarget.magnitude();
        if (distance > 0.0f && std::isfinite(distance)) {
            // m_viewDir is kept as a unit vector from the camera to its target. The navigation
            // methods rely on that when they compute position = looksAt - m_viewDir * distance.
            m_viewDir = toTarget / distance;
            m_cameraDistance = distance;
        } else {
            if (!finiteVector(m_viewDir) || !(m_viewDir.magnitude() > 0.0f))
                m_viewDir = VAZevir::Vector(0.0f, 1.0f, 0.0f);
            m_viewDir.normalize();
            m_cameraDistance = m_zNear;
        }
        m_aspect = float(viewportWidth) / float(viewportHeight);
        // This is half the visible extent at the target's distance, given to the shorter viewport
        // side. Distance 10 at 90 degrees gives 10 * tan(45) = 10; in an 800 x 400 viewport the
        // half height is then 10 and the half width 20.
        const float e
            = m_cameraDistance * std::tan(m_cameraState.viewAngle * DegreesToRadians * 0.5f);
        if (m_aspect <= 1.0f) {
            m_halfWidth = e;
            m_halfHeight = e / m_aspect;
        } else {
            m_halfHeight = e;
            m_halfWidth = e * m_aspect;
        }
        // Dragging across the full viewport orbits by half a turn. Panning follows the extents:
        // with half extents 20 x 10 on 800 x 400 pixels, a pixel is 2 * 20 / 800 = 0.05 units in
        // both directions.
        m_orbitPerPixelX = Pi / viewportWidth;
        m_orbitPerPixelY = Pi / viewportHeight;
        m_panPerPixelX = 2.0f * m_halfWidth / viewportWidth;
        m_panPerPixelY = 2.0f * m_halfHeight / viewportHeight;

        float step;
        // A set grid step wins in every view. Without one, the isometric and camera views use 1,
        // while the axis views derive a rounded step from the visible extent, so it grows as the
        // view zooms out.
        if (m_viewType == IsometricView || m_viewType == CameraView)
            step = m_gridStep > 0.0f ? m_gridStep : 1.0f;
        else
            step = m_gridStep > 0.0f
                ? m_gridStep
                : VAZevir::quantizeValue5(0.3f * std::max(m_halfWidth, m_halfHeight));
        const int t = m_viewType;
        // A step of 0 marks the axis that the view looks along, which dragging in that view cannot
        // set. The isometric and camera views snap in the XY plane and leave Z out.
        m_oglContext.snapStep[0] = (t == LeftView || t == RightView) ? 0.0f : step;
        m_oglContext.snapStep[1] = (t == FrontView || t == BackView) ? 0.0f : step;
        m_oglContext.snapStep[2]
            = (t == TopView || t == BottomView || t == IsometricView || t == CameraView) ? 0.0f
                                                                                         : step;
    }

    if (writeCamera && m_viewType == CameraView) {
        if (LTTracer::NodeCamera *camera = cameraNode(m_core))
            camera->applySettings(m_cameraState.position, m_cameraState.looksAt,
                m_cameraState.upDirection, m_cameraState.viewAngle);
    }

    // The matrices come after the extents and the view direction they read, and before the
    // projections below that use them.
    computeViewMatrices(m_oglContext.modelview, m_oglContext.projection);
    m_oglContext.viewport[0] = 0;
    m_oglContext.viewport[1] = 0;
    m_oglContext.viewport[2] = viewportWidth;
    m_oglContext.viewport[3] = viewportHeight;

    if (!m_core)
        return;

    // The manipulator centre and axes.
    VAZevir::Point centre = m_cameraState.looksAt;
    VAZevir::Vector axes[3] = {VAZevir::Vector(1.0f, 0.0f, 0.0f), VAZevir::Vector(0.0f, 1.0f, 0.0f),
        VAZevir::Vector(0.0f, 0.0f, 1.0f)};
    const LTOVNodes::SrmControlState *control = m_core->srmControlState();
    // The manipulator is the reference when a transforming tool is active and its drawer exists;
    // otherwise the camera target and the world axes stand in. Its centre is brought into world
    // space where the control has a transform.
    if (m_srmDrawer && m_core->toolMode() != LTOVNodes::SelectMode && control) {
        centre = m_srmDrawer->center();
        if (control->transform)
            control->transform->toWorld(centre);
        m_srmDrawer->worldAxesDir(axes);
    }

    const double *mv = m_oglContext.modelview;
    const double *pr = m_oglContext.projection;
    const int *vp = m_oglContext.viewport;
    double wx = 0.0, wy = 0.0, wz = 0.0;
    gluProject(centre.x(), centre.y(), centre.z(), mv, pr, vp, &wx, &wy, &wz);
    double nx, ny, nz, fx, fy, fz;
    // Unprojecting the same pixel at depth 0 and depth 1 gives its points on the near and far
    // planes. Their difference is the viewing ray through the centre, for perspective and parallel
    // projections alike.
    gluUnProject(wx, wy, 0.0, mv, pr, vp, &nx, &ny, &nz);
    gluUnProject(wx, wy, 1.0, mv, pr, vp, &fx, &fy, &fz);
    VAZevir::Vector rayDir(float(fx - nx), float(fy - ny), float(fz - nz));
    rayDir.normalize();
    m_oglContext.centerRayDir = rayDir;
    VAZevir::Vector tangentA, tangentB;
    VAZevir::tangentsFromNormal(rayDir, tangentA, tangentB);
    tangentA.normalize();
    tangentB.normalize();
    m_oglContext.centerTangentA = tangentA;
    m_oglContext.centerTangentB = tangentB;

    if (!keepView) {
        double ax, ay, az, bx, by, bz;
        // Moving one pixel right and one pixel up at the centre's own depth gives the world
        // directions of the screen axes. Window Y grows upwards in GLU, so the cross product of
        // the two points towards the viewer. zoomToBox measures boxes along these axes.
        gluUnProject(wx + 1.0, wy, wz, mv, pr, vp, &ax, &ay, &az);
        gluUnProject(wx, wy + 1.0, wz, mv, pr, vp, &bx, &by, &bz);
        VAZevir::Vector screenX(
            float(ax - centre.x()), float(ay - centre.y()), float(az - centre.z()));
        VAZevir::Vector screenY(
            float(bx - centre.x()), float(by - centre.y()), float(bz - centre.z()));
        screenX.normalize();
        screenY.normalize();
        m_oglContext.screenX = screenX;
        m_oglContext.screenY = screenY;
        m_oglContext.screenNormal = VAZevir::crossProduct(screenX, screenY);
        m_oglContext.eye = m_cameraState.position;
        m_oglContext.perspective = m_perspective != 0;
        m_oglContext.zNear = m_zNear;
        m_oglContext.zFar = FarPlane;
    }

    for (int i = 0; i < 3; ++i) {
        // The value is the length in pixels of 0.01 units along the axis. It shrinks towards 0 as
        // the axis turns into the viewing direction.
        const VAZevir::Point tip = centre + axes[i] * 0.01f;
        double tx, ty, tz;
        gluProject(tip.x(), tip.y(), tip.z(), mv, pr, vp, &tx, &ty, &tz);
        m_oglContext.axisPixelLength[i] = float(std::hypot(tx - wx, ty - wy));
    }
}

// With a camera node the flag is stored in the node and no refresh is requested here. In the
// remaining cases, a camera view without a node included, the matrices are rebuilt at once.
bool LTSceneView::togglePerspective()
{
    m_perspective = m_perspective ? 0 : 1;
    LTTracer::NodeCamera *camera = cameraNode(m_core);
    if (m_viewType == CameraView && camera) {
        camera->setIntParam(QStringLiteral("perspective"), m_perspective);
    } else {
        viewChanged(false, false);
        update();
    }
    return m_perspective != 0;
}

// A path change can move the camera node, so the camera view reads it again. Other views keep
// their extents and refresh just the matrices and the manipulator values.
void LTSceneView::pathsChanged()
{
    if (m_viewType == CameraView)
        setViewType(CameraView);
    else
        viewChanged(false, true);
}

// An undo command can arrive after the view has switched to another type. The camera node still
// gets the state then, while the view's own camera is left alone.
void LTSceneView::setCameraState(const CameraState &state)
{
    LTTracer::NodeCamera *camera = cameraNode(m_core);
    if (m_viewType == CameraView) {
        m_savedCameraState = state;
        m_cameraState = state;
        // An adjustment still open would later be recorded from a start that no longer applies, so
        // it is dropped and the saved state becomes the new one.
        m_cameraChanged = false;
    }
    if (camera)
        camera->applySettings(state.position, state.looksAt, state.upDirection, state.viewAngle);
    if (m_viewType == CameraView) {
        viewChanged(false, false);
        if (m_core)
            m_core->redrawScene();
        update();
    }
}

// Asking has a visible effect: a locked camera also shows a message. A camera without a parent
// graph counts as locked, and views other than the camera view are not locked.
bool LTSceneView::viewIsLocked()
{
    if (m_viewType != CameraView || !m_core)
        return false;
    LTOVNodes::OVNode *camera = m_core->camera();
    if (!camera)
        return false;
    LTOVNodes::OVNodeGraph *graph = camera->parentGraph();
    if (graph && graph->visibilityFlags().testFlag(LTOVNodes::VisibilityUnlocked))
        return false;
    m_core->temporaryMessage(tr("Camera is locked"));
    return true;
}

void LTSceneView::openCameraAdjustment()
{
    // Only the first step of an adjustment saves the camera. When a drag makes three moves, the
    // second and third find the flag set, so the saved state remains the one from before the drag.
    if (m_viewType == CameraView && !m_cameraChanged) {
        m_cameraChanged = true;
        m_savedCameraState = m_cameraState;
    }
}

// Call this before touching m_cameraState, since it saves the current camera as the undo starting
// point.
void LTSceneView::beginCameraMove()
{
    clearTracedPicture();
    resetTraceRect();
    openCameraAdjustment();
}

void LTSceneView::closeCameraAdjustment(const QString &text)
{
    // While the core does not store camera undos the adjustment stays open, and later moves join
    // it. Views other than the camera view do not set the flag and so push nothing.
    if (!m_core || !m_core->storeCameraUndos() || !m_cameraChanged)
        return;
    // The flag is cleared before the push because push runs redo and thereby re-enters
    // setCameraState; clearing it here also ends the adjustment when there is no undo stack.
    m_cameraChanged = false;
    if (QUndoStack *stack = m_core->undoStack())
        stack->push(new CameraStateUndo(this, m_savedCameraState, m_cameraState, text));
}

// The camera view has changed the shared camera node, so the request goes to the core. Other views
// have moved just their own camera.
void LTSceneView::repaintAfterCameraChange()
{
    if (m_viewType == CameraView && m_core)
        m_core->redrawScene();
    else
        update();
}

// Orbits the camera about its target: the view direction is split into yaw and pitch, the mouse
// movement is added, and direction and up vector are rebuilt from the angles. A roll of the camera
// is lost in this, because the new up vector depends on yaw and pitch alone.
void LTSceneView::rotateScene(int dx, int dy, bool horizontalOnly)
{
    if (viewIsLocked())
        return;
    beginCameraMove();

    VAZevir::Vector dir = m_viewDir;
    VAZevir::Vector &up = m_cameraState.upDirection;
    // Looking nearly straight up or down leaves almost no horizontal part in the direction, so the
    // heading is taken from the up vector. In the top view (0, 0, -1) with up (0, 1, 0) this gives
    // yaw 0. When looking upwards the up vector leans against the heading, hence the added half
    // turn.
    const float h = std::hypot(dir.x(), dir.y());
    float yaw;
    if (h > std::hypot(up.x(), up.y()))
        yaw = std::atan2(-dir.x(), dir.y());
    else
        yaw = std::atan2(-up.x(), up.y()) + (dir.z() > 0.0f ? Pi : 0.0f);
    float pitch = std::atan2(-dir.z(), h);
    // In a viewport 800 pixels wide, a move of 100 pixels adds 100 * Pi / 800, or 22.5 degrees.
    yaw += m_orbitPerPixelX * dx;
    if (!horizontalOnly) {
        pitch -= m_orbitPerPixelY * dy;
        dir[2] = -std::sin(pitch);
    }
    dir[0] = -std::cos(pitch) * std::sin(yaw);
    dir[1] = std::cos(pitch) * std::cos(yaw);
    up.set(-std::sin(pitch) * std::sin(yaw), std::sin(pitch) * std::cos(yaw), std::cos(pitch));
    m_viewDir = dir;
    // The target stays fixed and the distance is unchanged, so the camera moves on a sphere.
    m_cameraState.position = m_cameraState.looksAt - dir * m_cameraDistance;

    viewChanged(true, false);
    repaintAfterCameraChange();
}

void LTSceneView::panScene(const VAZevir::Vector &v)
{
    if (viewIsLocked())
        return;
    beginCameraMove();
    // Position and target move by the same amount, which preserves direction and distance.
    // Subtracting makes the scene appear to follow v.
    m_cameraState.position -= v;
    m_cameraState.looksAt -= v;
    viewChanged(true, false);
    repaintAfterCameraChange();
}

void LTSceneView::zoomCameraDist(int delta)
{
    if (viewIsLocked())
        return;
    const float d0 = m_cameraDistance;
    // A delta of 20 scales the distance by 1.25^-1 = 0.8, so 10 becomes 8; a delta of -20 makes it
    // 12.5.
    float d = d0 * std::pow(1.25f, -0.05f * float(delta));
    // Moving in covers at least 0.1 units, because a pure factor would creep ever more slowly
    // towards the target. Moving out is capped at 5: from 40, a delta of -20 gives 45 instead of
    // 50.
    if (d < d0)
        d = std::min(d, d0 - 0.1f);
    else
        d = std::min(d, d0 + 5.0f);
    // Returning before beginCameraMove keeps the traced picture and opens no adjustment. Moving
    // closer is still possible from beyond the limit.
    if (d >= d0 && d >= 0.9f * FarPlane)
        return;

    beginCameraMove();
    m_cameraState.position = m_cameraState.looksAt - m_viewDir * d;
    if (d > 0.1f) {
        m_cameraDistance = d;
    } else {
        // The target is pushed ahead, so that the camera can move through it.
        m_cameraDistance = 0.1f;
        m_cameraState.looksAt = m_cameraState.position + m_viewDir * 0.1f;
    }
    viewChanged(true, false);
    closeCameraAdjustment(tr("Camera Dolly Zoom"));
    repaintAfterCameraChange();
}

void LTSceneView::zoomFov(int delta)
{
    if (viewIsLocked())
        return;
    // A delta of 50 multiplies the angle by 0.8, from 65 to 52 degrees. A result outside 2 to 150
    // is refused rather than clamped, so the old angle remains; a NaN is refused as well.
    const float a = m_cameraState.viewAngle * std::pow(1.25f, -0.02f * float(delta));
    if (!(a >= 2.0f && a <= 150.0f))
        return;
    beginCameraMove();
    m_cameraState.viewAngle = a;
    viewChanged(true, false);
    closeCameraAdjustment(tr("Camera Zoom"));
    repaintAfterCameraChange();
}

void LTSceneView::zoomCameraDolly(int delta)
{
    if (viewIsLocked())
        return;
    beginCameraMove();
    // One unit of delta is one percent of the distance: at distance 10, a delta of 5 moves camera
    // and target 0.5 units ahead. The distance itself does not change, unlike in zoomCameraDist.
    const VAZevir::Vector step = m_viewDir * (m_cameraDistance * float(delta) * 0.01f);
    m_cameraState.looksAt += step;
    m_cameraState.position += step;
    // As in rotateScene and panScene the adjustment stays open, so that the steps of a drag can
    // become one undo command once closeCameraAdjustment runs.
    viewChanged(true, false);
    repaintAfterCameraChange();
}

void LTSceneView::zoomAll()
{
    if (!m_core || !m_core->tracer())
        return;
    LTTracer::ITracer *tracer = m_core->tracer();
    // The paths and the tracer are brought up to date first, because the scene box is read from
    // the tracer right after.
    if (LTOVNodes::OVNodeGraph *graph = tracer->graph())
        graph->updateTransPaths();
    tracer->update();
    zoomToBox(tracer->sceneBox(), tr("Camera Zoom All"), nullptr);
}

// Frames the mesh elements selected in the current tool, together with their mean normal, or the
// whole selected objects when zoom_extents is set or no elements are selected.
void LTSceneView::zoomSelected(bool zoom_extents)
{
    if (!m_core || !m_core->tracer())
        return;
    LTTracer::ITracer *tracer = m_core->tracer();
    if (LTOVNodes::OVNodeGraph *graph = tracer->graph())
        graph->updateTransPaths();
    tracer->update();
    const QList<LTNGObject *> selected = m_core->selectedObjects();
    if (selected.isEmpty())
        return;
    if (selected.size() == 1 && !selected.first()->canBeDeleted())
        return;

    VAZevir::BoundingBox box;
    box.reset();
    VAZevir::Vector normal(0.0f, 0.0f, 0.0f);
    bool hasNormal = false;

    // Without an element tool the cast gives null and the method falls through to the object
    // boxes.
    auto *selection = zoom_extents
        ? nullptr
        : dynamic_cast<LTOVNodes::IMeshElementSelection *>(m_core->currentTool());
    const Facetry::SharedPointer<Facetry::Mesh> mesh
        = selection ? selection->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
    if (selection && mesh) {
        const LTOVNodes::SrmControlState *control = selection->srmControlState();
        const VAZevir::AffineTransform *transform = control ? control->transform : nullptr;
        // Mesh vertices are in the mesh's own space, while the camera works in world space.
        auto add = [&](const Facetry::VertexHandle &vertex) {
            VAZevir::Point p = toPoint(mesh->vertex(vertex));
            if (transform)
                transform->toWorld(p);
            box += p;
        };
        const QVector<int> faces = selection->facesSelected();
        const QVector<int> edges = selection->edgesSelected();
        const QVector<int> vertices = selection->verticesSelected();
        VAZevir::Vector sum(0.0f, 0.0f, 0.0f);
        int count = 0;
        // One kind of element decides: selected faces win over edges, and edges over vertices.
        if (!faces.isEmpty()) {
            for (int index : faces) {
                const auto face = mesh->face(index);
                for (int i = 0; i < face.vertexCount(); ++i)
                    add(face.v(i));
                sum += toVector(mesh->faceNormal(index));
                ++count;
            }
        } else if (!edges.isEmpty()) {
            for (int index : edges) {
                const Facetry::Edge edge = mesh->edge(index);
                add(edge.v1());
                add(edge.v2());
                // An edge counts with the mean of its two vertex normals, so it weighs as much in
                // the sum as one normal.
                sum += (toVector(mesh->vertexNormal(edge.v1()))
                           + toVector(mesh->vertexNormal(edge.v2())))
                    * 0.5f;
                ++count;
            }
        } else {
            for (int index : vertices) {
                add(Facetry::VertexHandle(index));
                sum += toVector(mesh->vertexNormal(index));
                ++count;
            }
        }
        if (count > 0) {
            // A single vertex or a flat face has no extent along some axis, and zoomToBox refuses
            // such a box.
            setMinBbSpan(box);
            // Opposing normals can cancel out here, so the mean may be zero; zoomToBox checks its
            // length before turning the view.
            normal = sum / float(count);
            if (transform)
                transform->normalToWorld(normal);
            hasNormal = true;
        }
    }

    if (!(box.span(0) > 0.0f && box.span(1) > 0.0f && box.span(2) > 0.0f)) {
        for (LTNGObject *object : selected)
            box += object->boundingBox();
    }
    zoomToBox(box, tr("Camera Zoom Selected"), hasNormal ? &normal : nullptr);
}

// Widens thin axes about their middle: an axis with both ends at 2 becomes 1.99995 to 2.00005. An
// axis whose minimum exceeds its maximum is changed too, so call this after points have been
// added.
void setMinBbSpan(VAZevir::BoundingBox &box)
{
    for (int i = 0; i < 3; ++i) {
        if (box.max[i] - box.min[i] < 1e-4f) {
            const float middle = 0.5f * (box.min[i] + box.max[i]);
            box.min[i] = middle - 5e-5f;
            box.max[i] = middle + 5e-5f;
        }
    }
}

// Centres the camera on the box, turns it to face the normal if there is one, scales the distance
// to fit, and moves the camera out of the box. The steps work on the extents and screen axes of
// the last viewChanged, which is called again at the end.
void LTSceneView::zoomToBox(
    const VAZevir::BoundingBox &box, const QString &undoText, const VAZevir::Vector *normal)
{
    float spans[3];
    for (int i = 0; i < 3; ++i)
        spans[i] = box.max[i] - box.min[i];
    // A flat, empty or NaN box ends here, before the camera or the undo state is touched.
    if (!(spans[0] > 0.0f && spans[1] > 0.0f && spans[2] > 0.0f))
        return;
    openCameraAdjustment();

    const VAZevir::Point centroid((box.min[0] + box.max[0]) * 0.5f,
        (box.min[1] + box.max[1]) * 0.5f, (box.min[2] + box.max[2]) * 0.5f);
    const VAZevir::Vector shift(m_cameraState.looksAt, centroid);
    m_cameraState.position += shift;
    m_cameraState.looksAt += shift;

    // These copies are turned along with the view below, since the context's axes are not
    // refreshed until viewChanged.
    VAZevir::Vector sx = m_oglContext.screenX;
    VAZevir::Vector sy = m_oglContext.screenY;
    // The axis views keep their direction, which defines them.
    if (normal && (m_viewType == IsometricView || m_viewType == CameraView)) {
        VAZevir::Vector n = *normal;
        const float length = n.magnitude();
        // A zero mean normal (faces facing every way) gives no direction to turn to.
        if (length > 0.0f && std::isfinite(length)) {
            n = n / length;
            const VAZevir::Vector back = -m_viewDir;
            const float c = VAZevir::dotProduct(n, back);
            // c is the cosine of the angle between the normal and the direction back to the
            // camera. Above 0.99, about 8 degrees, the view already faces the surface well enough.
            if (c < 0.99f) {
                VAZevir::Vector axis = VAZevir::crossProduct(back, n);
                if (!(axis.magnitude() > 1e-6f)) {
                    // A normal exactly against the view: half a turn about any axis
                    // perpendicular to the view.
                    VAZevir::Vector other;
                    VAZevir::tangentsFromNormal(back, axis, other);
                }
                // Keep the axis perpendicular to the view where the two are nearly parallel.
                axis -= back * VAZevir::dotProduct(axis, back);
                axis.normalize();
                const float cc = std::max(-1.0f, std::min(1.0f, c));
                // The half-angle formulas give the quaternion straight from the cosine: a quarter
                // turn has c = 0 and w = s = 0.707. Without the clamp, rounding beyond 1 would put
                // a negative number under the root.
                const float w = std::sqrt((1.0f + cc) * 0.5f);
                const float s = std::sqrt((1.0f - cc) * 0.5f);
                const VAZevir::Quaternion q(w, s * axis.x(), s * axis.y(), s * axis.z());
                sx = q.rotatedVector(sx);
                sy = q.rotatedVector(sy);
                m_viewDir = -q.rotatedVector(back);
            }
        }
    }

    // A span above 500 is measured as 10, so that an enormous object does not push the camera to
    // its limit. The loop below then also skips the search for a position outside the box.
    bool huge = false;
    float ex = 0.0f;
    float ey = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float w = spans[i];
        if (w > 500.0f) {
            w = 10.0f;
            huge = true;
        }
        ex += w * std::fabs(sx[i]);
        ey += w * std::fabs(sy[i]);
    }
    // The full projected size is divided by half extents, and the factor 0.5 evens that out; 1.15
    // leaves a margin. With half extents 20 x 10 and a cube of side 10 seen from the front, m is 1
    // and a distance of 10 becomes 5.75.
    const float m = std::max(ex / m_halfWidth, ey / m_halfHeight);
    m_cameraDistance *= m * 1.15f * 0.5f;

    const float zNear = m_oglContext.zNear;
    const float zFar = m_oglContext.zFar;
    // A distance that cannot grow by factors (0, negative, NaN) starts just beyond the near plane.
    if (!(m_cameraDistance > 0.0f) || !std::isfinite(m_cameraDistance))
        m_cameraDistance = 1.05f * zNear;
    m_cameraState.position = m_cameraState.looksAt - m_viewDir * m_cameraDistance;
    // Points on the surface count as inside, and a NaN coordinate counts as outside, which lets
    // the loop end.
    auto inside = [&](const VAZevir::Point &p) {
        for (int i = 0; i < 3; ++i)
            if (!(p[i] >= box.min[i] && p[i] <= box.max[i]))
                return false;
        return true;
    };
    // The distance grows by a fifth per pass until the camera is past the near limit and out of
    // the box, or has reached 90. This ends because the starting distance is positive and finite.
    while (m_cameraDistance < 1.05f * zNear
        || (!huge && inside(m_cameraState.position) && m_cameraDistance < 0.9f * zFar)) {
        m_cameraDistance *= 1.2f;
        m_cameraState.position = m_cameraState.looksAt - m_viewDir * m_cameraDistance;
    }
    if (m_cameraDistance > 0.9f * zFar) {
        m_cameraDistance = 0.9f * zFar;
        m_cameraState.position = m_cameraState.looksAt - m_viewDir * m_cameraDistance;
    }

    clearTracedPicture();
    resetTraceRect();
    // The node receives the final camera before the undo command records it, and the direction and
    // distance are derived afresh from the final points.
    viewChanged(true, false);
    closeCameraAdjustment(undoText);
    repaintAfterCameraChange();
}
