// The viewport render of LTSceneView: the view ray-traces what it shows, with its own camera,
// into its traced picture on the core's render thread, optionally limited to a rectangle the
// user dragged in the view.
//
// Threads: the picture is made (or reused) and detached on the interface thread before the core's
// thread starts, and the camera, viewport and crop of that moment go into the render job;
// render() reads only the job and clears and traces into the picture's storage through a raw
// pointer, so no image is ever allocated, detached or freed on the render thread. Everything on
// the interface thread that replaces or drops the picture first stops this view's own render and
// waits for it; a final render or another view's render of the core is never stopped here.

#include "ltsv_sceneview.h"

#include "ltf_core.h"
#include "ltf_tracercallback.h"

#include "itracer.h"
#include "pinhole.h"

#include "ltui_styleconfig.h"

#include "ltu_vector.h"

#include <QCursor>
#include <QPixmap>

#include <cstring>

namespace {

// The pinhole camera cannot build a screen frame when the up direction lies (nearly) along the
// view direction; it then substitutes an arbitrary up direction. The same test as the camera's,
// on the unit view direction (a look-at point on the eye counts as looking along +y, as there).
bool viewAndUpCoincide(
    const VAZevir::Point &position, const VAZevir::Point &looksAt, const VAZevir::Vector &up)
{
    VAZevir::Vector viewDir(position, looksAt);
    const float distance = viewDir.magnitude();
    if (distance > 0.001f)
        viewDir = viewDir / distance;
    else
        viewDir.set(0.0f, 1.0f, 0.0f);
    const VAZevir::Vector screenUp = up - viewDir * VAZevir::dotProduct(up, viewDir);
    return !(screenUp.magnitude2() >= 0.001f);
}

} // namespace

bool LTSceneView::traceRectSpecified() const
{
    return m_traceRect[0] > 0 || m_traceRect[1] > 0 || m_traceRect[2] < 4096
        || m_traceRect[3] < 4096;
}

void LTSceneView::updateTracedPicture(LTTracer::RenderQuality quality, bool wholeView)
{
    // A busy core (a final render, another view's render) ignores the request; so does a view
    // whose previous render has not reported its end yet.
    if (!m_core || m_core->isRunning() || m_viewportRenderPending || !supportsViewportRender())
        return;
    LTTracer::ITracer *tracer = m_core->tracer();
    if (!tracer || m_viewportWidth <= 0 || m_viewportHeight <= 0)
        return;

    m_renderQuality = quality;
    m_renderWholeView = wholeView;

    // The picture the render fills: kept when it already has the viewport's size (its pixels
    // outside a new crop are cleared by the render), made anew otherwise. bits() detaches it here,
    // so that nothing the interface thread shares can make the render thread copy it.
    if (m_tracedPicture.format() != QImage::Format_ARGB32
        || m_tracedPicture.width() != m_viewportWidth
        || m_tracedPicture.height() != m_viewportHeight) {
        m_tracedPicture = QImage(m_viewportWidth, m_viewportHeight, QImage::Format_ARGB32);
    }
    ViewportRenderJob job;
    job.camera = m_cameraState;
    job.width = m_viewportWidth;
    job.height = m_viewportHeight;
    job.perspective = m_perspective != 0;
    job.wholeView = wholeView;
    for (int i = 0; i < 4; ++i)
        job.crop[i] = m_traceRect[i];
    job.quality = quality;
    job.buffer = m_tracedPicture.bits();
    job.bytesPerLine = int(m_tracedPicture.bytesPerLine());
    if (!job.buffer)
        return;
    m_renderJob = job;

    if (LTTracerCallback *callback = m_core->callback()) {
        connect(callback, &LTTracerCallback::renderCallback, this,
            &LTSceneView::viewportRenderCallback, Qt::UniqueConnection);
    }
    connect(m_core, &QThread::finished, this, &LTSceneView::renderFinished, Qt::UniqueConnection);

    m_viewportRenderPending = true;
    m_viewportRenderActive = true;
    m_core->updateSceneViewRenderingState(this, true);
    m_core->setAsyncRenderSceneView(this);
    m_core->start(QThread::IdlePriority);
}

void LTSceneView::render()
{
    m_rendering = true;
    if (m_core)
        m_core->setAsyncRenderSceneView(nullptr);

    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    const ViewportRenderJob &job = m_renderJob;
    if (!tracer || !job.buffer || !m_viewportRenderActive || job.width <= 0 || job.height <= 0) {
        m_viewportRenderActive = false;
        return;
    }

    // The camera keeps only a pointer to the crop rectangle, which lives in the job.
    LTTracer::PinholeCamera camera;
    const int setUpResult = camera.setUp(job.width, job.height, job.camera.position,
        job.camera.looksAt, job.camera.upDirection, job.camera.viewAngle, job.perspective,
        job.wholeView ? nullptr : job.crop);

    std::memset(job.buffer, 0, size_t(job.bytesPerLine) * size_t(job.height));

    // A camera the set-up refuses would trace with a made-up orientation: the picture stays
    // transparent instead.
    if (setUpResult == 0
        && !viewAndUpCoincide(job.camera.position, job.camera.looksAt, job.camera.upDirection)) {
        // The tracer's row 0 lands in the picture's last line: rows are stored bottom-up.
        unsigned char *lastLine = job.buffer + size_t(job.bytesPerLine) * size_t(job.height - 1);
        tracer->trace(lastLine, LTTracer::Bgr32, -job.bytesPerLine, job.quality, &camera);
    }
    m_viewportRenderActive = false;
}

void LTSceneView::renderFinished()
{
    m_rendering = false;
    m_viewportRenderActive = false;
    m_viewportRenderPending = false;
    if (m_core) {
        m_core->updateSceneViewRenderingState(this, false);
        if (LTTracerCallback *callback = m_core->callback()) {
            disconnect(callback, &LTTracerCallback::renderCallback, this,
                &LTSceneView::viewportRenderCallback);
        }
        disconnect(m_core, &QThread::finished, this, &LTSceneView::renderFinished);
    }
    update();
}

void LTSceneView::renderViewport()
{
    if (!m_core)
        return;
    if (m_core->isRunning() && m_rendering) {
        if (LTTracer::ITracer *tracer = m_core->tracer())
            tracer->abortTrace();
        return;
    }
    updateTracedPicture(static_cast<LTTracer::RenderQuality>(-1), false);
}

void LTSceneView::viewportRenderCallback(const LTTracer::TraceStat *stat)
{
    Q_UNUSED(stat)
}

void LTSceneView::stopOwnViewportRender()
{
    // Only this view's own render is stopped: a final render or another view's render of the
    // same core goes on.
    if (!m_core || !m_viewportRenderActive || !m_core->isRunning())
        return;
    if (LTTracer::ITracer *tracer = m_core->tracer())
        tracer->abortTrace();
    m_core->wait();
}

void LTSceneView::clearTracedPicture()
{
    stopOwnViewportRender();
    m_tracedPicture = QImage();
    m_renderJob.buffer = nullptr;
}

void LTSceneView::resetTraceRect()
{
    m_traceRect[0] = 0;
    m_traceRect[1] = 0;
    m_traceRect[2] = 4096;
    m_traceRect[3] = 4096;
}

void LTSceneView::traceAreaSelectionTriggered()
{
    m_savedCursor = cursor();
    const QPixmap picture
        = LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("sceneViewCursorRenderRect"));
    setCursor(picture.isNull() ? QCursor(Qt::CrossCursor) : QCursor(picture, 0, 0));
    m_traceAreaSelection = true;
}

void LTSceneView::updateTracedPictureExternal(const QImage &image)
{
    // The picture is replaced: this view's own render must not be writing into it.
    stopOwnViewportRender();
    m_renderJob.buffer = nullptr;
    if (image.isNull() || m_viewportWidth <= 0 || m_viewportHeight <= 0) {
        m_tracedPicture = QImage();
    } else {
        // Fitted to the viewport and flipped to the bottom-up row order of the GL drawing.
        m_tracedPicture = image
                              .scaled(m_viewportWidth, m_viewportHeight, Qt::IgnoreAspectRatio,
                                  Qt::FastTransformation)
                              .mirrored(false, true)
                              .convertToFormat(QImage::Format_ARGB32);
    }
    update();
}
