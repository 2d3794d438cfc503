// The core's render thread and the interface refreshes around renders: one run renders the root
// scene graph into the render image (or an asynchronous scene view's own picture), progress comes
// back queued to renderCallback on the interface thread, and the finish is reported through the
// status bar of the host or, for a UI-less core, through backgroundInstanceFinished.

#include "ovcore.h"

#include "ltf_sceneview.h"
#include "ovicorehost.h"
#include "ovirenderwindow.h"
#include "oviworkspacepane.h"

#include "itracer.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_params_choice.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QProgressBar>

namespace {

// How long a status-bar message stays.
constexpr int TemporaryMessageMs = 5000;

} // namespace

QString OVCore::renderFinishedMessage(int ms)
{
    return tr("Rendering Finished in %1 seconds and %2ms").arg(ms / 1000).arg(ms % 1000);
}

void OVCore::abortRenderAndWait(unsigned long sliceMs)
{
    while (isRunning()) {
        if (tracer())
            tracer()->abortTrace();
        callback()->setRC(-1);
        wait(sliceMs);
    }
}

void OVCore::run()
{
    if (m_asyncRenderSceneView) {
        // The view clears the core's asynchronous view itself, sets up its own camera and traces
        // into its own picture; the render image, the timer and the messages stay untouched.
        m_asyncRenderSceneView->render();
        return;
    }

    // The return code was reset when the render was asked for (startRender): a cancel that came
    // since must not be forgotten here. The image was fitted to the camera there too, on the
    // interface thread, which reads it while this thread draws into it: here it is only checked
    // (and fitted for a run started some other way).
    const bool imageFits = adjustImage(m_alphaMode);
    // A new render reports its percentages afresh, even one equal to the last of the previous
    // render (a small scene may report nothing but 100). Queued, so that the reset reaches the
    // interface thread before this render's first report.
    QMetaObject::invokeMethod(
        this, [this] { m_lastReportedPercentage = -1; }, Qt::QueuedConnection);

    LTOVNodes::OVNodeGraph *graph = m_tracer->graph();
    if (graph) {
        graph->renew();
        graph->updateTransPaths();
    }
    m_tracer->update();

    // The render window is told of a background instance's start by whoever starts it, on the
    // interface thread (startBackgroundInstance), not from here.
    m_renderTimer.start();
    // Without a camera, or without an image of the camera's size, nothing is traced: the image
    // keeps its contents and the run ends like any other, so that queues go on.
    // The tracer forgets an abort asked for before its trace begins: a render cancelled while
    // the scene was brought up to date traces nothing.
    if (imageFits && m_camera && m_image && m_tracerCallback.rc() != -1) {
        const LTTracer::ColorSpace space
            = m_image->format() == QImage::Format_ARGB32 ? LTTracer::Bgra32 : LTTracer::Bgr32;
        m_tracer->trace(
            m_image->bits(), space, m_image->bytesPerLine(), LTTracer::RenderQuality(-1), nullptr);
    }
    const int ms = int(m_renderTimer.elapsed());

    // The caption goes into the image that was rendered, before anybody is told of the finish.
    if (imageFits && m_camera && m_image
        && m_tracer->paramContainer()->getIntParam(QStringLiteral("frameStamp")) != 0)
        drawFrameStamp(ms);

    const QString message = renderFinishedMessage(ms);
    if (m_mainWindow) {
        emit showTemporaryMessageSignal(message);
    } else {
        m_backgroundInstanceFrames.sequenceTime += ms;
        emit backgroundInstanceFinished(this, ms);
    }
}

bool OVCore::adjustImage(bool alpha)
{
    if (!m_camera)
        return false;
    const VAZevir::IParameterContainer *cameraSettings = m_camera->paramContainer();
    if (!cameraSettings)
        return false;
    const int w = cameraSettings->getIntParam(QStringLiteral("pixWidth"));
    const int h = cameraSettings->getIntParam(QStringLiteral("pixHeight"));
    if (m_image && m_image->width() == w && m_image->height() == h)
        return true;
    if (w <= 0 || h <= 0)
        return false;

    // The new image is made before the old one goes: when it cannot be allocated, the core keeps
    // its image and its size.
    auto *image = new QImage(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image->isNull()) {
        delete image;
        return false;
    }
    image->fill(0);
    const QString quality = m_image ? m_image->text(QStringLiteral("Quality")) : QString();
    if (!quality.isEmpty())
        image->setText(QStringLiteral("Quality"), quality);
    delete m_image;
    m_image = image;
    m_width = w;
    m_height = h;
    return true;
}

void OVCore::renderCallback(const LTTracer::TraceStat *stat)
{
    if (!stat)
        return;
    int percent = 0;
    {
        QMutexLocker locker(&stat->mutex);
        percent = stat->percent;
    }
    if (percent == m_lastReportedPercentage)
        return;
    m_lastReportedPercentage = percent;

    if (m_mainWindow) {
        int qualityId = 0;
        if (const VAZevir::Parameter *parameter = m_tracer->paramContainer()->getParamByName(
                QStringLiteral("rendQuality"), VAZevir::ParamListBox)) {
            const VAZevir::ListParameter *list = *parameter;
            if (list && list->value())
                qualityId = list->value()->id;
        }
        for (IWorkspacePane *pane : m_mainWindow->workspacePanes()) {
            if (!pane || pane->type() != 11)
                continue;
            IRaytracingView *view = pane->raytracingView();
            if (view)
                view->setRenderProgress(qualityId, percent);
            if (m_externalProgressBar)
                m_externalProgressBar->setValue(percent);
            if (view)
                view->updateImage(m_image);
        }
    } else {
        if (m_renderDialog) {
            const int ms = m_renderTimer.isValid() ? int(m_renderTimer.elapsed()) : 0;
            m_renderDialog->setBackgroundInstanceProgress(this, percent, ms);
        }
        emit backgroundInstanceProgress(this, percent);
    }
}

void OVCore::startBackgroundInstance()
{
    if (isRunning())
        return;
    // The scene is evaluated at the job's frame of its animation, with a window or without one
    // (closed while the job renders on).
    if (LTOVNodes::OVNodeGraph *graph = m_tracer ? m_tracer->graph() : nullptr)
        graph->paramContainer()->setCurrentFrame(backgroundInstanceCurrentFrame());
    if (m_renderDialog)
        m_renderDialog->backgroundInstanceStarted(this);
    startRender(QThread::IdlePriority);
}

void OVCore::startRender(QThread::Priority priority)
{
    if (isRunning())
        return;
    m_tracerCallback.setRC(0);
    // A new image replaces the old one here rather than on the render thread, while the interface
    // may be reading the old one (a late progress refresh, a view's repaint).
    if (!m_asyncRenderSceneView)
        adjustImage(m_alphaMode);
    start(priority);
}

void OVCore::setAsyncRenderSceneView(ISceneView *view)
{
    m_asyncRenderSceneView = (view && view->supportsViewportRender()) ? view : nullptr;
}

void OVCore::setBlockSceneRefresh(bool block)
{
    for (ISceneView *view : sceneViews())
        view->setDisableSceneRefresh(block);
}

void OVCore::updateSceneViewRenderingState(ISceneView *view, bool rendering)
{
    if (!m_mainWindow || !view)
        return;
    for (IWorkspacePane *pane : m_mainWindow->workspacePanes()) {
        if (!pane || pane->type() >= 8 || pane->sceneView() != view)
            continue;
        if (rendering)
            pane->viewportRenderingStarts();
        else
            pane->viewportRenderingEnds();
    }
}

void OVCore::update()
{
    updateSceneWindows();
    if (!m_mainWindow)
        return;
    m_mainWindow->updateNodeGraphView();
    m_mainWindow->adjustUI(selectedObject());
}

void OVCore::updateAndSync()
{
    if (!selectedObject())
        setSelectedObject(nullptr);
    if (m_mainWindow)
        m_mainWindow->dynamicObjectSettingsFor(selectedObject());
    update();
}

void OVCore::showTemporaryMessage(QString text)
{
    if (m_mainWindow)
        m_mainWindow->showStatusMessage(text, TemporaryMessageMs);
}

void OVCore::setRenderRangeStep(int start, int end, int step)
{
    m_renderFrameRangeStart = start;
    m_renderFrameRangeEnd = end;
    m_renderFrameStep = step;
    if (m_renderDialog)
        m_renderDialog->updateRangeStep(start, end, step);
}

void OVCore::currentFrameChanged(int frame)
{
    if (m_renderDialog)
        m_renderDialog->setCurrentFrame(frame);
    updateSceneWindows();
}
