#pragma once

// The OpenGL viewport of the 3D scene. One class serves every 3D pane of the workspace: the six
// orthographic views, the free perspective (isometric) view and the view through the scene's
// camera node. The implementation is split by concern:
//   ltsv_sceneview.cpp         construction, parameters, view types, camera, navigation, framing
//   ltsv_sceneview_draw.cpp    GL set-up, paintGL passes, grid, rings, lights, overlay, gizmos,
//                              palette reload
//   ltsv_sceneview_input.cpp   core and accessor, rays, mouse, wheel, keys, hover, tool mode,
//                              draw-mode bits, drag and drop
//   ltsv_sceneview_render.cpp  the viewport render on the core's thread

#include "ltf_sceneview.h"

#include "lton_eventdispatcher.h"
#include "lton_oglcontext.h"
#include "lton_tool.h"

#include "rendersettings.h"

#include "ltu_boundingbox.h"
#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <QCursor>
#include <QGLWidget>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <atomic>
#include <vector>

class LTCore;
class LTNGObjectsAccessor;

QT_BEGIN_NAMESPACE
class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
QT_END_NAMESPACE

namespace LTOVNodes {
class ISrmDrawer;
class NodeGraphDrawer;
} // namespace LTOVNodes

namespace LTTracer {
struct TraceStat;
} // namespace LTTracer

// A 3D scene view: a GL widget with its own camera, drawing the scene graph of its core (or of an
// objects accessor), a grid, an information overlay and gizmos, passing input to the core's
// dispatcher and rendering its own picture with the core's tracer.
//
// Ownership: the view owns its node-graph drawer, its manipulator drawer and its OglContext's
// info text; the core, the objects accessor and the camera node are borrowed. Threading: the
// interface thread with the view's GL context current, except render(), which the core runs on
// its render thread and which touches only the traced picture, the camera values it reads and
// m_rendering (the interface thread aborts and waits for that render before changing the camera
// or dropping the picture).
class LTSceneView : public QGLWidget, public VAZevir::ParameterContainerInstance, public ISceneView
{
    Q_OBJECT

public:
    // The camera of a view (position, target, up vector, vertical view angle in degrees).
    struct CameraState
    {
        VAZevir::Point position;
        VAZevir::Point looksAt;
        VAZevir::Vector upDirection;
        float viewAngle = 65.0f;
    };

    // The same numbers as the first eight workspace pane types.
    enum ViewType {
        FrontView = 0,
        BackView = 1,
        TopView = 2,
        BottomView = 3,
        LeftView = 4,
        RightView = 5,
        IsometricView = 6,
        CameraView = 7
    };

    // What the current mouse drag does. 11-15 adjust the camera; no press chooses DragZoom, which
    // exists for its undo name.
    enum DragMode {
        DragNone = 0,
        DragEvent = 1,
        DragRectSelect = 2,
        DragRectAdd = 3,
        DragRectSubtract = 4,
        DragBrushSelect = 5,
        DragBrushAdd = 6,
        DragBrushSubtract = 7,
        DragLassoSelect = 8,
        DragLassoAdd = 9,
        DragLassoSubtract = 10,
        DragOrbit = 11,
        DragOrbitHorizontal = 12,
        DragPan = 13,
        DragZoom = 14,
        DragDolly = 15,
        DragTraceRect = 16
    };

    // The GL widget is made with format, parent and shareWidget. core may be null: the view then
    // has no drawer, no camera node and no undo commands.
    LTSceneView(LTCore *core, const QGLFormat &format, QGLWidget *shareWidget, QWidget *parent);
    ~LTSceneView() override;

    // ---- ltsv_sceneview.cpp: view types, camera, navigation, framing ----

    // Sets the view type's initial camera (reading the camera node in the camera view) and
    // repaints; a changed camera drops the traced picture and its rectangle.
    void setViewType(int type);
    int viewType() const override { return m_viewType; }
    // Recomputes everything derived from the camera: direction, distance, extents, pixel steps,
    // grid steps, matrices and the manipulator data of the OglContext. writeCamera: in the camera
    // view the camera node takes the view's camera. keepView: only the matrices and manipulator
    // centre are recomputed.
    void viewChanged(bool writeCamera, bool keepView) override;
    // Flips the projection; returns the new state.
    bool togglePerspective();
    void pathsChanged() override;
    // Undo and redo of camera adjustments; see the definition for the camera view.
    void setCameraState(const CameraState &state);
    // True (after telling the user) in the camera view while the camera node is locked.
    bool viewIsLocked();

    // Orbit about looksAt by pixel deltas (previous minus current mouse position).
    void rotateScene(int dx, int dy, bool horizontalOnly);
    // Moves camera and target by -v.
    void panScene(const VAZevir::Vector &v);
    // Distance zoom, angle zoom and dolly by wheel degrees or pixels.
    void zoomCameraDist(int delta);
    void zoomFov(int delta);
    void zoomCameraDolly(int delta);
    // Frames box (of positive volume) keeping the view direction, or turning it against normal in
    // the isometric and camera views.
    void zoomToBox(
        const VAZevir::BoundingBox &box, const QString &undoText, const VAZevir::Vector *normal);

    void setGridStep(float step) override { m_gridStep = step; }
    void setAngleStep(float degrees) override { m_oglContext.angleStep = degrees; }

    bool perspective() const override { return m_perspective != 0; }
    VAZevir::Point viewPos() const override { return m_cameraState.position; }
    VAZevir::Vector viewDir() const override { return m_viewDir; }
    int dragMode() const override { return m_dragMode; }
    LTOVNodes::OglContext *oglContext() override { return &m_oglContext; }
    LTOVNodes::ISrmDrawer *srmDrawer() override { return m_srmDrawer; }
    const QImage &tracedPicture() const { return m_tracedPicture; }

    // The container's change callback: repaints.
    void paramChanged(VAZevir::Parameter *parameter);
    VAZevir::IParameterContainer *paramContainer() override { return &m_params; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_params; }

    // ---- ltsv_sceneview_draw.cpp: drawing ----

    // Loads the projection and modelview matrices of the current camera.
    void setupOglView();

    // ---- ltsv_sceneview_input.cpp: core, rays, tool mode, draw modes, input ----

    void setCore(LTCore *core);
    void setObjectsAccessor(LTNGObjectsAccessor *accessor) override;
    void setDisableSceneRefresh(bool disable) override;
    // Whether scene redraws (and mouse input) are suspended.
    bool isSceneRefreshDisabled() const { return !m_sceneRefreshEnabled; }
    // The world ray through a widget position.
    VAZevir::Ray getViewRay(const QPoint &pixel) const override;
    // Where an object dropped at a widget position goes. In the top and bottom views, which look
    // onto the ground, the point where the view ray meets the ground (z = 0), so that the object
    // stands on it however the view was zoomed or framed before (framing and zooming move
    // looksAt off the ground); in the other views, and where the ray does not meet the ground
    // ahead of the eye, the point of the ray at the depth of looksAt.
    VAZevir::Point getDropPoint(const QPoint &pixel) const;
    // True for a polygon of at least three points whose signed area (in y-down pixels) is
    // positive.
    static bool polyDirectionCCW(const QList<QPoint> &points);
    void setToolMode(LTOVNodes::ToolMode mode) override;
    void enableDrawFlags(int bits);
    void disableDrawFlags(int bits);
    int drawModeFlags() const { return m_drawModeFlags; }
    bool backsideSelect() const override;
    void updateOnHover(const LTOVNodes::EventContext &context, Qt::MouseButtons buttons) override;

    // ---- ltsv_sceneview_render.cpp: viewport render ----

    // Starts a viewport render on the core's thread unless it is busy.
    void updateTracedPicture(LTTracer::RenderQuality quality, bool wholeView);
    bool supportsViewportRender() const override { return true; }
    void render() override;
    void clearTracedPicture() override;
    void resetTraceRect();
    void traceAreaSelectionTriggered();
    // Takes a picture rendered elsewhere, fitted to the viewport; a null image drops the picture.
    void updateTracedPictureExternal(const QImage &image);
    bool traceRectSpecified() const;

    // Whether a view's frame waits in the queue that paint events fill (see paintEvent).
    static bool framesQueued();

    // The frame size (indices drawn) from which a view's context holds enough of the renderer's
    // memory to be made anew once its scene went: about 17 MiB under a software renderer.
    static constexpr unsigned long long LargeFrameIndices = 1ull << 18;
    // The views that drew a frame of at least LargeFrameIndices since their context was made, or
    // last made anew.
    static std::vector<QPointer<LTSceneView>> viewsHoldingLargeFrames();
    // Makes the view's GL context anew when it drew since it was made (or last made anew) and the
    // view's share widget still has its context; true when it did. A software renderer (Mesa's
    // llvmpipe, on machines without a graphics driver) keeps in every context the working memory
    // of the largest batch it drew, for as long as the context lives: once a large scene went,
    // that memory goes with the old context. The new one shares the drawers' buffers and
    // textures with the share widget's, as the old one did; the view keeps its native window,
    // its picture and its drawers, and sets the new context up at its next frame (about 60 ms
    // more than otherwise under a software renderer, which sets its programs up again).
    bool renewContext();

    // ISceneView: repaints at once.
    void updateGL() override { QGLWidget::updateGL(); }
    void scheduleRepaint() override { update(); }
    // Draws the view's frame now when it waits in the queue, taking it out; a view hidden
    // meanwhile, or whose frame does not wait, draws nothing (a hidden one draws as it shows).
    void drawPendingFrame() override;

signals:
    // Bracket every camera adjustment made by mouse or wheel.
    void cameraAdjustStart();
    void cameraAdjustEnd();

public slots:
    // ltsv_sceneview_input.cpp
    void drawModeFlagsChanged(int drawModeFlags, int mask);
    // ltsv_sceneview.cpp
    void zoomSelected(bool zoom_extents = false);
    void zoomAll();
    // ltsv_sceneview_render.cpp
    void renderViewport();
    virtual void viewportRenderCallback(const LTTracer::TraceStat *stat);
    void renderFinished();

protected:
    // ---- ltsv_sceneview_input.cpp ----
    // Sets the node-graph drawer's style modes (wireframe, smooth, flat, textured, isolate
    // selection, show normals) from m_drawFlags; nothing without a drawer. Every new drawer needs
    // it: later draw-mode changes pass on only the bits that change.
    void applyDrawFlagsToDrawer();
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // Makes the view's context current, for deleting what its drawers made in it; leaves every
    // context as it is while the view has neither drawn nor run a hover test, as its drawers have
    // made nothing in it then, and making it current would have the software renderer give the
    // view's window buffers of its own (two of about 5 MiB for a never-shown 640 x 480 view, such
    // as a preview in a panel not shown).
    void makeCurrentForDrawers();

    // ---- ltsv_sceneview_draw.cpp ----
    // A paint event queues the view's frame for the event loop's next turn instead of drawing it:
    // the queue draws one view a turn, so that a window of several views shown with a large
    // scene answers input between them, and the show's own paint and the window system's expose
    // that follows it make one frame, not two. updateGL() still draws at once.
    void paintEvent(QPaintEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void drawDirectionGizmo();
    void drawOglInfo(float gridStep);
    void drawTracedPicture();
    void drawBackgroundReference();

    // ---- hooks for subclasses (empty or trivial here; ltsv_sceneview.cpp) ----
    virtual void drawCustomGizmo() { }
    virtual bool lassoSupported() const { return true; }
    // Lets a subclass take a plain left click; it may set the drag mode.
    virtual bool customClickConsumed(const QMouseEvent *event, DragMode &mode)
    {
        Q_UNUSED(event)
        Q_UNUSED(mode)
        return false;
    }
    // Called after the projection is set up, before anything is drawn.
    virtual void prePaintGL() { }

    // ---- ltsv_sceneview_render.cpp ----
    // Aborts this view's own running viewport render and waits for the core's thread; a final
    // render or another view's render goes on. The destructor calls it first.
    void stopOwnViewportRender();

    // ---- ltsv_sceneview.cpp ----
    // The modelview and projection matrices of the current camera (column-major, as GL keeps
    // them), computed as gluLookAt and gluPerspective or glOrtho would make them; no GL context
    // is needed. They equal what setupOglView loads into GL.
    void computeViewMatrices(double *modelview, double *projection) const;
    // The eye position: in the camera view mapped to the world by the camera node's transform.
    VAZevir::Point eyePosition() const;
    // Opens a camera adjustment in the camera view (keeps the state at its start).
    void openCameraAdjustment();
    // The start of an interactive camera move: drops the traced picture and the trace rectangle
    // and opens a camera adjustment.
    void beginCameraMove();
    // Pushes the open camera adjustment as one undo command named text.
    void closeCameraAdjustment(const QString &text);
    // The camera view repaints every view of the scene; the others only themselves.
    void repaintAfterCameraChange();

    // Members, in declaration order (see the class comment for ownership).
    LTCore *m_core;
    int m_viewType;
    bool m_sceneRefreshEnabled;
    QString m_dropCommand;
    QVariant m_dropData;
    LTNGObjectsAccessor *m_objectsAccessor;
    LTOVNodes::NodeGraphDrawer *m_nodeGraphDrawer;
    CameraState m_savedCameraState;
    CameraState m_cameraState;
    VAZevir::Vector m_viewDir;
    float m_cameraDistance;
    float m_defaultViewAngle;
    float m_isoViewAngle;
    VAZevir::AffineTransform m_cameraTransform;
    float m_aspect;
    int m_perspective;
    int m_viewportWidth;
    int m_viewportHeight;
    int m_viewportX;
    int m_viewportY;
    float m_halfWidth;
    float m_halfHeight;
    LTOVNodes::OglContext m_oglContext;
    float m_gridStep;
    QPoint m_lastMousePos;
    VAZevir::Ray m_lastRay;
    VAZevir::Point m_lastPlanePoint;
    int m_pressedButton;
    DragMode m_dragMode;
    int m_savedSelectMode;
    float m_panPerPixelX;
    float m_panPerPixelY;
    float m_orbitPerPixelX;
    float m_orbitPerPixelY;
    float m_zNear;
    int m_drawModeFlags;
    int m_drawFlags;
    LTOVNodes::ISrmDrawer *m_srmDrawer;
    LTOVNodes::ToolMode m_toolMode;
    QPoint m_hoverPos;
    VAZevir::Ray m_hoverRay;
    QList<VAZevir::Point> m_selectionPoints;
    QList<VAZevir::Ray> m_lassoRays;
    QList<QPoint> m_lassoPoints;
    VAZevir::Ray m_selectionCornerRays[4];
    QPoint m_selectionStart;
    QPoint m_lassoMin;
    QPoint m_lassoMax;
    bool m_selectionReversed;
    VAZevir::ParameterContainer m_params;
    bool m_cameraChanged;
    QImage m_tracedPicture;
    int m_traceRect[4];
    bool m_traceAreaSelection;
    QCursor m_savedCursor;
    LTTracer::RenderQuality m_renderQuality;
    bool m_renderWholeView;
    // Written by render() on the core's thread, read on the interface thread.
    std::atomic<bool> m_rendering;
    // ltsv_sceneview_render.cpp: true from the start of this view's own render request until its
    // render() returns (written on both threads); the core's running job is then this view's.
    std::atomic<bool> m_viewportRenderActive {false};
    // Interface thread: a render was started whose end (renderFinished) has not arrived yet.
    bool m_viewportRenderPending = false;
    // The view's context has been used (from its first draw or hover test on): its drawers may
    // have made names in it.
    bool m_contextUsed = false;
    // The view drew or ran a hover test since its context was made or last made anew, and the
    // most indices one of its frames drew since.
    bool m_drawnSinceRenewal = false;
    unsigned long long m_largestFrameSinceRenewal = 0;
    // The widget whose context the view's shares its drawers' buffers and textures with.
    QPointer<QGLWidget> m_shareWidget;
    // What the render thread uses, fixed on the interface thread when the render is requested:
    // the camera and viewport of that moment (later camera changes on the interface thread do
    // not reach the running render) and the traced picture's storage, which the render writes
    // through only (it never allocates, detaches or frees an image).
    struct ViewportRenderJob
    {
        CameraState camera;
        int width = 0;
        int height = 0;
        bool perspective = false;
        bool wholeView = false;
        int crop[4] = {0, 0, 4096, 4096};
        LTTracer::RenderQuality quality = LTTracer::Preview;
        uchar *buffer = nullptr;
        int bytesPerLine = 0;
    };
    ViewportRenderJob m_renderJob;
};

// ---- ltsv_sceneview.cpp ----

// Widens every axis of box whose span is below 1e-4 to 1e-4 about its middle.
void setMinBbSpan(VAZevir::BoundingBox &box);

// ---- ltsv_sceneview_draw.cpp ----

// The construction grid in the plane of axisU and axisV at planeOffset on the third axis,
// centred (snapped to the grid) on center, with coloured world axes.
void drawGrid(VAZevir::Axis axisU, VAZevir::Axis axisV, float planeOffset,
    const VAZevir::Point &center, float step, float extent, bool snapOn,
    const VAZevir::Color *palette);
// Three dotted quarter rings of the given radius at the world origin.
void drawDottedRings(float radius, const VAZevir::Color *palette);
// The two default scene lights.
void setLight();
// Re-reads the palette colours from the skin; missing keys keep the current colour.
void reloadSceneViewPalette();
