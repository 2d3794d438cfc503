// The drawing of a scene view: GL set-up and letterboxing, the passes of a frame in their order,
// the construction grid, the orientation rings, the default lights, the background reference
// picture, the traced picture, the information overlay, the two corner gizmos and the palette
// reload from the skin. Fixed-function OpenGL in immediate mode on the interface thread with the
// view's context current; every frame sets its own base state.

#include "ltsv_sceneview.h"

#include "ltsv_bitmaptext.h"
#include "ltsv_framequeue.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_ngobjectsaccessor.h"

#include "FacetryVBOPack.h"
#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_manipulatordrawer.h"
#include "lton_nodegraphdrawer.h"
#include "lton_ovnode.h"
#include "lton_sceneviewpalette.h"

#include "itracer.h"

#include "ltn_nodegraph.h"

#include "ltu_sinetables.h"

#include "ltui_styleconfig.h"

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Drawing-mode bits of m_drawModeFlags read by the frame.
constexpr int drawTracedPictureBit = 0x0400;
constexpr int drawBackgroundReferenceBit = 0x0800;
constexpr int drawInfoOverlayBit = 0x1000;
constexpr int drawAxesGizmoBit = 0x2000;
constexpr int drawSunMoonGizmoBit = 0x4000;
constexpr int isolateSelectionBit = 0x8000;
constexpr int showNormalsBit = 0x10000;

// Bits of m_drawFlags read by the frame.
constexpr int backFaceCullingFlag = 0x20000;
constexpr int sceneLightsFlag = 0x100000;
constexpr int gridFlag = 0x200000;

// The far clipping distance of every view.
constexpr double farDistance = 100.0;

// A grid step so small against the view that a side would need more lines than this draws this
// many per side (around the snapped centre) instead: the frame stays fast and the lines near the
// target stay where they belong.
constexpr int maxGridLinesPerSide = 1000;

// The overlay text is cut to this many Latin-1 characters.
constexpr int maxInfoTextLength = 99;

void setColor(const VAZevir::Color &color)
{
    glColor4f(color.r, color.g, color.b, color.a);
}

void setColor(const VAZevir::Color &color, float alpha)
{
    glColor4f(color.r, color.g, color.b, alpha);
}

void blendOver()
{
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The disc behind a corner gizmo: 32 points of the unit circle from the sine tables.
void drawGizmoDisc(const VAZevir::Color *palette)
{
    setColor(palette[orientationGizmoColor]);
    glBegin(GL_TRIANGLE_FAN);
    for (int j = 0; j < VAZevir::SineTableSize; j += 2)
        glVertex2f(VAZevir::sin_lut[j], VAZevir::cos_lut[j]);
    glEnd();
}

// The line on the sun and moon gizmo from the disc's centre towards a body drawn at (0.8 x, 0.8 y),
// ending halfway, at (0.5 x, 0.5 y).
void drawGizmoStalk(float x, float y)
{
    glBegin(GL_LINES);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(0.5f * x, 0.5f * y);
    glEnd();
}

// One batch of grid lines across axis a (at a's coordinates c[a] + k step, k = -n .. n), each
// running along axis b from c[b] - half to c[b] + half, in the plane at planeOffset on axis w.
// Draws the lines whose global index k + base is (major) or is not (minor) a multiple of 5; the
// major line through the world origin stops at the origin, where the coloured axis begins.
void drawGridLines(int a, int b, int w, const float *c, double base, int n, float step, float half,
    float planeOffset, bool major)
{
    float coordinate = c[a] - float(n) * step;
    for (int k = -n; k <= n; ++k, coordinate += step) {
        const double index = double(k) + base;
        const bool isMajor = std::fmod(index, 5.0) == 0.0;
        if (isMajor != major)
            continue;
        float start = c[b] - half;
        float end = c[b] + half;
        if (major && index == 0.0) {
            end = std::min(end, 0.0f);
            if (end <= start)
                continue;
        }
        float from[3];
        float to[3];
        from[a] = to[a] = coordinate;
        from[w] = to[w] = planeOffset;
        from[b] = start;
        to[b] = end;
        glVertex3fv(from);
        glVertex3fv(to);
    }
}

// Whether the objects' selection is exactly one object whose last node is a geometric node; that
// node's world box then goes to box.
bool singleSelectedBox(LTNGObjectsAccessor *objects, VAZevir::BoundingBox &box)
{
    const QList<LTNGObject *> selected = objects->selectedObjects();
    if (selected.size() != 1 || !selected.first())
        return false;
    LTNodes::NodeGraph *graph = selected.first()->nodeGraph();
    if (!graph || LTOVNodes::GraphUtils::isCamera(graph))
        return false;
    auto *node = dynamic_cast<LTOVNodes::OVNode *>(graph->lastNode());
    if (!node)
        return false;
    LTTracer::BaseGeometricNode *geometric = *node;
    if (!geometric)
        return false;
    box = geometric->worldBox();
    return true;
}

// The views whose frames wait for the event loop's next turn, in the order they were asked, each
// once. One view is drawn a turn: between two views the window answers input and runs its timers.
// drawn: the frames drawn since the queue was last empty; lastFrameMs: the last one's time.
struct FrameQueue
{
    std::vector<QPointer<LTSceneView>> views;
    int drawn = 0;
    int lastFrameMs = 0;

    int waiting() const
    {
        return int(std::count_if(views.begin(), views.end(),
            [](const QPointer<LTSceneView> &view) { return !view.isNull(); }));
    }
    void tell()
    {
        const int left = waiting();
        emit LTSceneViewFrameQueue::instance()->progressed(drawn, left, lastFrameMs);
        if (left == 0) {
            drawn = 0;
            lastFrameMs = 0;
        }
    }
};

FrameQueue &frameQueue()
{
    static FrameQueue queue;
    return queue;
}

void drawNextQueuedFrame()
{
    FrameQueue &queue = frameQueue();
    std::vector<QPointer<LTSceneView>> &views = queue.views;
    // Views deleted meanwhile left empty pointers behind.
    while (!views.empty() && !views.front())
        views.erase(views.begin());
    if (views.empty()) {
        queue.tell();
        return;
    }
    const QPointer<LTSceneView> view = views.front();
    // A view hidden meanwhile is drawn by the paint of its next show.
    const bool visible = view->isVisible();
    // Told before the frame, which may keep the event loop waiting for a while.
    if (visible)
        queue.tell();
    views.erase(views.begin());
    if (!views.empty())
        QTimer::singleShot(0, qApp, &drawNextQueuedFrame);
    if (visible) {
        QElapsedTimer frame;
        frame.start();
        view->QGLWidget::updateGL();
        queue.lastFrameMs = int(frame.elapsed());
        ++queue.drawn;
    }
    queue.tell();
}

} // namespace

LTSceneViewFrameQueue *LTSceneViewFrameQueue::instance()
{
    static LTSceneViewFrameQueue *queue = new LTSceneViewFrameQueue;
    return queue;
}

bool LTSceneView::framesQueued()
{
    return frameQueue().waiting() > 0;
}

void LTSceneView::drawPendingFrame()
{
    FrameQueue &queue = frameQueue();
    std::vector<QPointer<LTSceneView>> &views = queue.views;
    const auto waiting = std::find(views.begin(), views.end(), this);
    if (waiting == views.end())
        return;
    views.erase(waiting);
    if (isVisible()) {
        QElapsedTimer frame;
        frame.start();
        QGLWidget::updateGL();
        queue.lastFrameMs = int(frame.elapsed());
        ++queue.drawn;
    }
    queue.tell();
}

void LTSceneView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (!updatesEnabled())
        return;
    FrameQueue &queue = frameQueue();
    std::vector<QPointer<LTSceneView>> &views = queue.views;
    if (std::find(views.begin(), views.end(), this) != views.end())
        return;
    views.emplace_back(this);
    if (views.size() == 1)
        QTimer::singleShot(0, qApp, &drawNextQueuedFrame);
}

std::vector<QPointer<LTSceneView>> LTSceneView::viewsHoldingLargeFrames()
{
    std::vector<QPointer<LTSceneView>> views;
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *view = qobject_cast<LTSceneView *>(widget);
        if (view && view->m_largestFrameSinceRenewal >= LargeFrameIndices)
            views.emplace_back(view);
    }
    return views;
}

bool LTSceneView::renewContext()
{
    QGLContext *own = context();
    const QGLContext *share = m_shareWidget ? m_shareWidget->context() : nullptr;
    // Without the share widget's context the drawers' buffers may live in this context alone.
    if (!m_drawnSinceRenewal || !own || !own->isValid() || !share || !share->isValid()
        || share == own)
        return false;
    m_drawnSinceRenewal = false;
    m_largestFrameSinceRenewal = 0;
    // The manipulator's query names are the old context's; its next hover test makes them anew.
    if (m_srmDrawer) {
        makeCurrent();
        m_srmDrawer->releaseQueries();
        doneCurrent();
    }
    // Setting the format the context was asked with ends the old context; made with that format,
    // not with the one it got, the new context fits the view's native window as it is, which Qt
    // would make again otherwise.
    own->setFormat(own->requestedFormat());
    if (!own->create(share)) {
        qWarning("LTSceneView: the view's OpenGL context could not be made anew");
        return false;
    }
    return true;
}

void LTSceneView::initializeGL()
{
    m_contextUsed = true;
    // An absent key gives the invalid colour, which is passed on as it is.
    qglClearColor(LTStyleValue<QColor>(QStringLiteral("LTSceneView.backgroundColor")));
    sceneViewBitmapTextReady();
}

void LTSceneView::resizeGL(int w, int h)
{
    int vw = w < 2 ? 1 : w;
    int vh = h < 2 ? 1 : h;
    if (m_viewType == CameraView && m_core) {
        if (LTOVNodes::OVNode *camera = m_core->camera()) {
            if (const VAZevir::IParameterContainer *settings = camera->paramContainer()) {
                const qint64 pixelWidth = settings->getIntParam(QStringLiteral("pixWidth"));
                const qint64 pixelHeight = settings->getIntParam(QStringLiteral("pixHeight"));
                // A camera without a picture size keeps the whole widget.
                if (pixelWidth > 0 && pixelHeight > 0) {
                    const qint64 a = pixelWidth * vh;
                    const qint64 b = pixelHeight * vw;
                    if (a > b)
                        vh = int((vh * b + a / 2) / a);
                    else if (a < b)
                        vw = int((vw * a + b / 2) / b);
                }
            }
        }
        vw = std::max(vw, 1);
        vh = std::max(vh, 1);
    }
    // A picture or render area of the old size no longer fits the viewport.
    if (vw != m_viewportWidth || vh != m_viewportHeight) {
        clearTracedPicture();
        resetTraceRect();
    }
    m_viewportWidth = vw;
    m_viewportHeight = vh;
    m_viewportX = (w - vw) / 2;
    m_viewportY = (h - vh) / 2;
    glViewport(m_viewportX, m_viewportY, vw, vh);
    viewChanged(false, false);
}

void LTSceneView::setupOglView()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    m_zNear = 0.01f;
    if (m_perspective != 0) {
        gluPerspective(m_cameraState.viewAngle, m_aspect, m_zNear, farDistance);
    } else {
        glOrtho(-m_halfWidth, m_halfWidth, -m_halfHeight, m_halfHeight, m_zNear, farDistance);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const VAZevir::Point eye = eyePosition();
    const VAZevir::Point &target = m_cameraState.looksAt;
    const VAZevir::Vector &up = m_cameraState.upDirection;
    gluLookAt(
        eye.x(), eye.y(), eye.z(), target.x(), target.y(), target.z(), up.x(), up.y(), up.z());
}

void LTSceneView::paintGL()
{
    // While refresh is disabled the frame is left as it is, not even cleared.
    if (!m_sceneRefreshEnabled)
        return;
    m_drawnSinceRenewal = true;
    const unsigned long long indicesBefore = Facetry::VBOPack::drawnIndices();
    sceneViewBitmapTextReady();
    const VAZevir::Color *palette = m_oglContext.palette;

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glViewport(m_viewportX, m_viewportY, m_viewportWidth, m_viewportHeight);
    setupOglView();
    prePaintGL();

    // Base state of every frame.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_TEXTURE_3D);
    glDisable(GL_LIGHTING);
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (m_drawFlags & backFaceCullingFlag)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glLineWidth(2.0f);
    glPointSize(1.41f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);

    // Grid pass. A view without a core draws the grid in its plain colour.
    float gridStep = 0.0f;
    if (m_drawFlags & gridFlag) {
        const bool snapOn = m_viewType <= RightView && m_core && m_core->gridSnapOn();
        gridStep = std::max(m_oglContext.snapStep[0], m_oglContext.snapStep[1]);
        drawDottedRings(3.0f * gridStep, palette);
        const VAZevir::Point &target = m_cameraState.looksAt;
        const float extent = std::max(m_halfWidth, m_halfHeight);
        switch (m_viewType) {
        case TopView:
        case BottomView:
            drawGrid(VAZevir::AxisX, VAZevir::AxisY, target.z(), target, gridStep, extent, snapOn,
                palette);
            break;
        case FrontView:
        case BackView:
            drawGrid(VAZevir::AxisX, VAZevir::AxisZ, target.y(), target, gridStep, extent, snapOn,
                palette);
            break;
        case LeftView:
        case RightView:
            drawGrid(VAZevir::AxisY, VAZevir::AxisZ, target.x(), target, gridStep, extent, snapOn,
                palette);
            break;
        default:
            drawGrid(
                VAZevir::AxisX, VAZevir::AxisY, 0.0f, target, gridStep, 30.0f, snapOn, palette);
            break;
        }
    }

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    if (m_drawFlags & sceneLightsFlag)
        setLight();
    else
        glDisable(GL_LIGHTING);

    // Scene pass.
    LTNGObjectsAccessor *objects = m_objectsAccessor;
    if (!objects)
        objects = m_core;
    if (objects && m_nodeGraphDrawer) {
        m_nodeGraphDrawer->refreshDrawers();
        m_nodeGraphDrawer->setMode(LTOVNodes::IDrawer::ModeSelected, false);
        m_nodeGraphDrawer->setMode(LTOVNodes::IDrawer::ModeCentered, objects->drawCentered());
        m_nodeGraphDrawer->setMode(
            LTOVNodes::IDrawer::ModeIsolateSelection, (m_drawModeFlags & isolateSelectionBit) != 0);
        m_nodeGraphDrawer->setMode(
            LTOVNodes::IDrawer::ModeShowNormals, (m_drawModeFlags & showNormalsBit) != 0);
        const QList<LTNGObject *> selected = objects->selectedObjects();
        for (LTNGObject *object : selected) {
            if (!object)
                continue;
            auto *graph = dynamic_cast<LTOVNodes::OVNode *>(object->nodeGraph());
            if (!graph)
                continue;
            if (LTOVNodes::IDrawer *drawer = m_nodeGraphDrawer->getDrawer(graph))
                drawer->setMode(LTOVNodes::IDrawer::ModeSelected, true);
        }
        const bool cameraView = m_viewType == CameraView;
        m_nodeGraphDrawer->draw(false, nullptr, cameraView);
        glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        m_nodeGraphDrawer->draw(true, nullptr, cameraView);
        glPopAttrib();
    }

    if (m_drawModeFlags & drawBackgroundReferenceBit)
        drawBackgroundReference();
    if (m_drawModeFlags & drawTracedPictureBit)
        drawTracedPicture();

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();

    // Manipulator and selection-outline pass. A view without a core draws no manipulator.
    const bool srmOn = m_srmDrawer && m_core && m_core->drawSrmElements();
    const bool rectangle = m_dragMode == DragRectSelect || m_dragMode == DragRectAdd
        || m_dragMode == DragRectSubtract || m_dragMode == DragTraceRect;
    const bool lasso = m_dragMode == DragLassoSelect || m_dragMode == DragLassoAdd
        || m_dragMode == DragLassoSubtract;
    if (srmOn || rectangle || lasso) {
        glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        blendOver();
        if (srmOn)
            m_srmDrawer->drawElements(m_hoverRay, false);
        if (rectangle || lasso) {
            const bool reversed = m_selectionReversed && m_dragMode != DragTraceRect;
            setColor(palette[reversed ? areaSelectCCWColor : areaSelectCWColor]);
            glLineWidth(3.0f);
            if (srmOn) {
                // The drawer moved the modelview matrix; take the view's back.
                glMatrixMode(GL_MODELVIEW);
                glPopMatrix();
                glPushMatrix();
            }
            glBegin(rectangle ? GL_QUADS : GL_LINE_STRIP);
            for (const VAZevir::Point &point : qAsConst(m_selectionPoints))
                glVertex3f(point.x(), point.y(), point.z());
            glEnd();
        }
        glPopAttrib();
    }

    if (m_drawModeFlags & drawInfoOverlayBit)
        drawOglInfo(gridStep);
    drawDirectionGizmo();

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(m_viewportX, m_viewportY, m_viewportWidth, m_viewportHeight);
    m_largestFrameSinceRenewal
        = std::max(m_largestFrameSinceRenewal, Facetry::VBOPack::drawnIndices() - indicesBefore);
}

void LTSceneView::drawTracedPicture()
{
    if (m_tracedPicture.isNull())
        return;
    // The rows go to GL as BGRA bytes, which is how a 32-bit picture lies in memory.
    QImage converted;
    const QImage *picture = &m_tracedPicture;
    if (picture->format() != QImage::Format_ARGB32
        && picture->format() != QImage::Format_ARGB32_Premultiplied
        && picture->format() != QImage::Format_RGB32) {
        converted = picture->convertToFormat(QImage::Format_ARGB32);
        picture = &converted;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, m_viewportWidth - 1, 0.0, m_viewportHeight - 1, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    blendOver();
    glRasterPos2i(0, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(
        picture->width(), picture->height(), GL_BGRA, GL_UNSIGNED_BYTE, picture->constBits());
    setupOglView();
}

void LTSceneView::drawBackgroundReference()
{
    // The reference pictures belong to the core; a view without one has none.
    if (m_viewType == IsometricView || !m_core)
        return;
    const int texture = m_core->getBackgroundRefTextureId(m_viewType);
    const float alpha = m_core->getBackgroundRefAlpha(m_viewType == CameraView);
    if (texture == 0 || !(alpha > 0.0f))
        return;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    blendOver();
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));

    // Corners top-left, top-right, bottom-right, bottom-left.
    VAZevir::Point corners[4];
    if (m_viewType == CameraView) {
        const VAZevir::Point &target = m_cameraState.looksAt;
        const VAZevir::Vector x = m_oglContext.screenX * m_halfWidth;
        const VAZevir::Vector y = m_oglContext.screenY * m_halfHeight;
        corners[0] = target - x + y;
        corners[1] = target + x + y;
        corners[2] = target + x - y;
        corners[3] = target - x - y;
    } else {
        LTCore::BackgroundRefParams params;
        m_core->getBackgroundRefParams(m_viewType, params);
        const float halfU = params.scale * params.aspect;
        const float halfV
            = params.width != 0 ? params.scale * float(params.height) / float(params.width) : 0.0f;
        const float uMin = params.horizontalOffset - halfU;
        const float uMax = params.horizontalOffset + halfU;
        const float vMin = params.verticalOffset - halfV;
        const float vMax = params.verticalOffset + halfV;
        int u = VAZevir::AxisX;
        int v = VAZevir::AxisZ;
        if (m_viewType == TopView || m_viewType == BottomView) {
            v = VAZevir::AxisY;
        } else if (m_viewType == LeftView || m_viewType == RightView) {
            u = VAZevir::AxisY;
        }
        const float us[4] = {uMin, uMax, uMax, uMin};
        const float vs[4] = {vMax, vMax, vMin, vMin};
        for (int i = 0; i < 4; ++i) {
            corners[i].set(0.0f, 0.0f, 0.0f);
            corners[i][u] = us[i];
            corners[i][v] = vs[i];
        }
    }
    const float textureCoordinates[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(textureCoordinates[i][0], textureCoordinates[i][1]);
        glVertex3f(corners[i].x(), corners[i].y(), corners[i].z());
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

void LTSceneView::drawOglInfo(float gridStep)
{
    QString text;
    if (m_oglContext.infoText && !m_oglContext.infoText->isEmpty()) {
        text = *m_oglContext.infoText;
    } else {
        LTNGObjectsAccessor *objects = m_objectsAccessor;
        if (!objects)
            objects = m_core;
        if (!objects)
            return;
        VAZevir::BoundingBox box;
        box.reset();
        const bool hasBox = singleSelectedBox(objects, box);
        if (!hasBox && !(gridStep > 0.0f))
            return;
        if (hasBox && box.min[0] <= box.max[0] && box.min[1] <= box.max[1]
            && box.min[2] <= box.max[2]) {
            text = QStringLiteral("@0BB: @1%1..%2 @2%3..%4 @3%5..%6")
                       .arg(VAZevir::ieeefToCompactString(box.min[0], 3),
                           VAZevir::ieeefToCompactString(box.max[0], 3),
                           VAZevir::ieeefToCompactString(box.min[1], 3),
                           VAZevir::ieeefToCompactString(box.max[1], 3),
                           VAZevir::ieeefToCompactString(box.min[2], 3),
                           VAZevir::ieeefToCompactString(box.max[2], 3));
        }
        if (gridStep > 0.0f) {
            if (!text.isEmpty())
                text += QStringLiteral("  ");
            text += QStringLiteral("@0Grid: %1").arg(VAZevir::ieeefToCompactString(gridStep, 3));
        }
        if (text.isEmpty())
            return;
    }
    const QByteArray latin1 = text.toLatin1().left(maxInfoTextLength);
    const bool fontReady = sceneViewBitmapTextReady();

    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const int widgetWidth = m_viewportWidth + 2 * m_viewportX;
    const int widgetHeight = m_viewportHeight + 2 * m_viewportY;
    glViewport(0, 0, widgetWidth, widgetHeight);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0.0, widgetWidth, 0.0, widgetHeight, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    const VAZevir::Color *palette = m_oglContext.palette;
    setColor(palette[bboxGizmoColor]);
    blendOver();

    // Width of the visible characters and the x offset of every colour code ("@" and one
    // character), however many the text holds.
    float width = 0.0f;
    QVector<float> codeOffsets;
    for (int i = 0; i < latin1.size(); ++i) {
        if (latin1.at(i) == '@' && i + 1 < latin1.size()) {
            codeOffsets.append(width);
            ++i;
        } else if (fontReady) {
            width += float(glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, (unsigned char)latin1.at(i)));
        }
    }

    // A rounded box from (1, 1) to (width + 11, 20), corners of radius 5.
    const float d = 5.0f * 0.7071f;
    const float tw = width;
    glBegin(GL_TRIANGLE_FAN);
    glVertex2f(tw + 11.0f, 15.0f);
    glVertex2f(tw + 6.0f + d, 15.0f + d);
    glVertex2f(tw + 6.0f, 20.0f);
    glVertex2f(6.0f, 20.0f);
    glVertex2f(6.0f - d, 15.0f + d);
    glVertex2f(1.0f, 15.0f);
    glVertex2f(1.0f, 6.0f);
    glVertex2f(6.0f - d, 6.0f - d);
    glVertex2f(6.0f, 1.0f);
    glVertex2f(tw + 6.0f, 1.0f);
    glVertex2f(tw + 6.0f + d, 6.0f - d);
    glVertex2f(tw + 11.0f, 6.0f);
    glEnd();

    if (!fontReady)
        return;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glRasterPos2f(6.0f, 6.0f);
    int code = 0;
    for (int i = 0; i < latin1.size(); ++i) {
        const char c = latin1.at(i);
        if (c == '@' && i + 1 < latin1.size()) {
            ++i;
            const int value = latin1.at(i) - '0';
            if (value == 0)
                glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            else if (value >= 1 && value <= SceneViewPaletteSize)
                setColor(palette[value - 1], 1.0f);
            // The raster position takes the current colour for the characters after it.
            glRasterPos2f(codeOffsets.at(code) + 6.0f, 6.0f);
            ++code;
        } else {
            glutBitmapCharacter(GLUT_BITMAP_HELVETICA_12, (unsigned char)c);
        }
    }
}

void LTSceneView::drawDirectionGizmo()
{
    const VAZevir::Color *palette = m_oglContext.palette;
    const int widgetWidth = m_viewportWidth + 2 * m_viewportX;
    const bool fontReady = sceneViewBitmapTextReady();

    // The sun and moon come from the core's tracer; a view without a core has none.
    VAZevir::Vector sun;
    VAZevir::Vector moon;
    bool hasSky = false;
    if (m_core) {
        if (LTTracer::ITracer *tracer = m_core->tracer())
            hasSky = tracer->envLightDirections(sun, moon);
    }

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    blendOver();

    drawCustomGizmo();
    glLineWidth(1.5f);

    if (hasSky && (m_drawModeFlags & drawSunMoonGizmoBit)) {
        glViewport(widgetWidth - 150, 0, 75, 75);
        drawGizmoDisc(palette);

        // The sun with its eight rays.
        float x = VAZevir::dotProduct(m_oglContext.screenX, sun);
        float y = VAZevir::dotProduct(m_oglContext.screenY, sun);
        if (sun.z() > 0.175f)
            glColor4f(1.0f, 1.0f, 0.9f, 1.0f);
        else if (sun.z() >= 0.0f)
            glColor4f(1.0f, 0.2f, 0.0f, 1.0f);
        else
            glColor4f(0.3f, 0.3f, 0.3f, 1.0f);
        drawGizmoStalk(x, y);
        glPointSize(8.5f);
        glBegin(GL_POINTS);
        glVertex2f(0.8f * x, 0.8f * y);
        glEnd();
        glPointSize(1.0f);
        glBegin(GL_POINTS);
        for (int j = 0; j < VAZevir::SineTableSize; j += 8)
            glVertex2f(
                0.8f * x + 0.18f * VAZevir::sin_lut[j], 0.8f * y + 0.18f * VAZevir::cos_lut[j]);
        glEnd();

        // The moon as a crescent on the side where the sine is negative.
        x = VAZevir::dotProduct(m_oglContext.screenX, moon);
        y = VAZevir::dotProduct(m_oglContext.screenY, moon);
        if (moon.z() >= 0.0f)
            glColor4f(0.7f, 0.7f, 0.5f, 1.0f);
        else
            glColor4f(0.3f, 0.3f, 0.3f, 1.0f);
        drawGizmoStalk(x, y);
        const float cx = 0.8f * x;
        const float cy = 0.8f * y;
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j < VAZevir::SineTableSize; j += 4) {
            const float s = VAZevir::sin_lut[j];
            const float c = VAZevir::cos_lut[j];
            if (s >= 0.0f)
                continue;
            glVertex2f(cx + 0.09f * s, cy + 0.18f * c);
            glVertex2f(cx + 0.18f * s, cy + 0.18f * c);
        }
        glEnd();
    }

    if (!(m_drawModeFlags & drawAxesGizmoBit))
        return;
    glViewport(widgetWidth - 75, 0, 75, 75);
    drawGizmoDisc(palette);

    // The small axes turn with the camera.
    const VAZevir::Point eye = eyePosition();
    const VAZevir::Point &target = m_cameraState.looksAt;
    const VAZevir::Vector direction(
        target.x() - eye.x(), target.y() - eye.y(), target.z() - eye.z());
    const VAZevir::Vector &up = m_cameraState.upDirection;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 0.0, direction.x(), direction.y(), direction.z(), up.x(), up.y(), up.z());
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glLineWidth(1.5f);

    // The axis that points at the viewer of an axis view is left out.
    struct GizmoAxis
    {
        int first;
        int second;
        int slot;
        char letter;
    };
    const GizmoAxis axes[3] = {{LeftView, RightView, xAxisColor, 'x'},
        {FrontView, BackView, yAxisColor, 'y'}, {TopView, BottomView, zAxisColor, 'z'}};
    for (int axis = 0; axis < 3; ++axis) {
        const GizmoAxis &g = axes[axis];
        if (m_viewType == g.first || m_viewType == g.second)
            continue;
        float end[3] = {0.0f, 0.0f, 0.0f};
        float label[3] = {0.0f, 0.0f, 0.0f};
        end[axis] = 0.5f;
        label[axis] = 0.8f;
        setColor(palette[g.slot]);
        glBegin(GL_LINES);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3fv(end);
        glEnd();
        if (fontReady) {
            glRasterPos3fv(label);
            glutBitmapCharacter(GLUT_BITMAP_HELVETICA_10, g.letter);
        }
    }
}

void drawGrid(VAZevir::Axis axisU, VAZevir::Axis axisV, float planeOffset,
    const VAZevir::Point &center, float step, float extent, bool snapOn,
    const VAZevir::Color *palette)
{
    // A step that is not a positive number has no lines.
    if (!std::isfinite(step) || !(step > 0.0f))
        return;
    const int u = axisU;
    const int v = axisV;
    const int w = 3 - u - v;

    // The centre snapped to the grid; indices are kept in double so that a far centre cannot
    // overflow an int. A centre that is not finite or too far for exact indices draws nothing.
    const double baseU = std::trunc(double(center[u]) / double(step));
    const double baseV = std::trunc(double(center[v]) / double(step));
    constexpr double maxIndex = 1e15;
    if (!(std::fabs(baseU) < maxIndex) || !(std::fabs(baseV) < maxIndex))
        return;
    float c[3] = {center.x(), center.y(), center.z()};
    c[u] = float(double(step) * baseU);
    c[v] = float(double(step) * baseV);

    const float e = extent + 0.95f * step;
    const double lines = double(std::fabs(e)) / double(step) + 0.999;
    int n = lines < double(maxGridLinesPerSide) ? int(lines) : maxGridLinesPerSide;
    n = std::max(n, 1);
    const float half = step * float(n);

    const VAZevir::Color &color = palette[snapOn ? gridSnapColor : gridColor];
    setColor(color);
    glLineWidth(snapOn ? 0.7f : 0.4f);
    glBegin(GL_LINES);
    drawGridLines(u, v, w, c, baseU, n, step, half, planeOffset, false);
    drawGridLines(v, u, w, c, baseV, n, step, half, planeOffset, false);
    glEnd();

    glLineWidth(snapOn ? 1.4f : 0.8f);
    glBegin(GL_LINES);
    drawGridLines(u, v, w, c, baseU, n, step, half, planeOffset, true);
    drawGridLines(v, u, w, c, baseV, n, step, half, planeOffset, true);
    glEnd();

    // The world axes from the origin to just beyond the grid, the normal axis too.
    glLineWidth(1.4f);
    const int axisSlots[3] = {xAxisColor, yAxisColor, zAxisColor};
    for (int axis = 0; axis < 3; ++axis) {
        float end[3] = {0.0f, 0.0f, 0.0f};
        end[axis] = c[axis] + half + step;
        setColor(palette[axisSlots[axis]], 0.7f);
        glBegin(GL_LINES);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3fv(end);
        glEnd();
    }
}

void drawDottedRings(float radius, const VAZevir::Color *palette)
{
    glPointSize(1.5f);
    glBegin(GL_POINTS);
    const int axisSlots[3] = {xAxisColor, yAxisColor, zAxisColor};
    for (int ring = 0; ring < 3; ++ring) {
        setColor(palette[axisSlots[ring]]);
        // Nine angles from 0 to 90 degrees: every second table entry (11.25 degrees apart).
        for (int k = 0; k <= 8; ++k) {
            const float s = radius * VAZevir::sin_lut[2 * k];
            const float c = radius * VAZevir::cos_lut[2 * k];
            if (ring == 0)
                glVertex3f(0.0f, c, s);
            else if (ring == 1)
                glVertex3f(c, 0.0f, s);
            else
                glVertex3f(c, s, 0.0f);
        }
    }
    glEnd();
}

void setLight()
{
    const GLfloat ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    const GLfloat diffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat specular[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    // Directional lights set under the view's modelview, so fixed in the world.
    const GLfloat position0[4] = {-10.0f, -10.0f, 15.0f, 0.0f};
    const GLfloat position1[4] = {10.0f, 10.0f, 15.0f, 0.0f};
    const GLenum lights[2] = {GL_LIGHT0, GL_LIGHT1};
    const GLfloat *positions[2] = {position0, position1};
    for (int i = 0; i < 2; ++i) {
        glLightfv(lights[i], GL_AMBIENT, ambient);
        glLightfv(lights[i], GL_DIFFUSE, diffuse);
        glLightfv(lights[i], GL_SPECULAR, specular);
        glLightfv(lights[i], GL_POSITION, positions[i]);
        glEnable(lights[i]);
    }
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);

    const GLfloat materialDiffuse[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    const GLfloat materialSpecular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat materialAmbient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, materialDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, materialSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 30.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);

    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void reloadSceneViewPalette()
{
    const LTStyleConfig *skin = LTStyleConfig::instance();
    VAZevir::Color *palette = sceneViewPalette();
    for (int slot = 0; slot < SceneViewPaletteSize; ++slot) {
        const QString &key = sceneViewPaletteKey(slot);
        if (!skin->containsValue(key))
            continue;
        // A value under the key that is not a colour leaves the slot as it is.
        const QColor color = skin->value<QColor>(key);
        if (!color.isValid())
            continue;
        // Gamma 1: the skin's bytes are linear.
        palette[slot]
            = VAZevir::Color(color.red(), color.green(), color.blue(), color.alpha(), 1.0f);
    }
}
