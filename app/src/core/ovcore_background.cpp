// The main core's queue of background instances (UI-less cores that render the render window's
// jobs one after the other, frame by frame), the frame state of an instance, and the closing of
// the dialogs the core points to. Everything here runs on the interface thread; the instances'
// reports arrive queued from their render threads.

#include "ovcore.h"

#include "ovicorehost.h"
#include "ovirenderwindow.h"
#include "ovrendersequence.h"
#include "ovwindowwork.h"

#include "ltu_memorypolicy.h"

#include <QWidget>

int OVCore::backgroundInstanceStartFrame() const
{
    return m_backgroundInstanceFrames.start;
}

void OVCore::setBackgroundInstanceStartFrame(int frame)
{
    m_backgroundInstanceFrames.start = frame;
}

int OVCore::backgroundInstanceCurrentFrame() const
{
    return m_backgroundInstanceFrames.current;
}

void OVCore::setBackgroundInstanceCurrentFrame(int frame)
{
    m_backgroundInstanceFrames.current = frame;
}

int OVCore::backgroundInstanceEndFrame() const
{
    return m_backgroundInstanceFrames.end;
}

void OVCore::setBackgroundInstanceEndFrame(int frame)
{
    m_backgroundInstanceFrames.end = frame;
}

int OVCore::backgroundInstanceStepFrame() const
{
    return m_backgroundInstanceFrames.step;
}

void OVCore::setBackgroundInstanceStepFrame(int step)
{
    m_backgroundInstanceFrames.step = step;
}

int OVCore::backgroundInstanceContinuousFrame() const
{
    return m_backgroundInstanceFrames.continuousFrame;
}

void OVCore::setBackgroundInstanceContinuousFrame(int frame)
{
    m_backgroundInstanceFrames.continuousFrame = frame;
}

bool OVCore::backgroundInstanceIsSequence() const
{
    return m_backgroundInstanceFrames.isSequence;
}

void OVCore::setBackgroundInstanceIsSequence(bool isSequence)
{
    m_backgroundInstanceFrames.isSequence = isSequence;
}

QString OVCore::backgroundInstanceSequenceFileName() const
{
    return m_backgroundInstanceFrames.sequenceFileName;
}

void OVCore::setBackgroundInstanceSequenceFileName(QString fileName)
{
    m_backgroundInstanceFrames.sequenceFileName = fileName;
}

int OVCore::backgroundInstanceSequenceTime() const
{
    return m_backgroundInstanceFrames.sequenceTime;
}

void OVCore::setBackgroundInstanceSequenceTime(int ms)
{
    m_backgroundInstanceFrames.sequenceTime = ms;
}

QString OVCore::backgroundInstanceSequenceLayer() const
{
    return m_backgroundInstanceFrames.sequenceLayer;
}

void OVCore::setBackgroundInstanceSequenceLayer(QString layer)
{
    m_backgroundInstanceFrames.sequenceLayer = layer;
}

QByteArray OVCore::backgroundInstanceImageFormat() const
{
    return m_backgroundInstanceFrames.imageFormat;
}

int OVCore::backgroundInstanceImageQuality() const
{
    return m_backgroundInstanceFrames.imageQuality;
}

void OVCore::setBackgroundInstanceImageFormat(QByteArray format, int quality)
{
    m_backgroundInstanceFrames.imageFormat = format;
    m_backgroundInstanceFrames.imageQuality = quality;
}

void OVCore::finishedBackgroundInstance(OVCore *instance, int ms)
{
    // Only the instances of the queue are the core's to restart and delete; a second report of
    // an instance already ended (and deleted) is not looked at.
    if (!instance || !m_backgroundInstances.contains(instance))
        return;
    BackgroundInstanceFrames &frames = instance->m_backgroundInstanceFrames;
    frames.frameUnreported = false;

    // The next frame is rendered when it is not after the end frame (0 to 4 in steps of 3
    // renders 0 and 3). A step below 1 would never carry the frame past the end: such a job
    // ends after the frame it rendered instead of rendering that frame until it is cancelled.
    const bool framesLeft
        = frames.step >= 1 && qint64(frames.current) + frames.step <= qint64(frames.end);
    if (framesLeft && instance->callback()->rc() != -1) {
        frames.current += frames.step;
        if (m_renderDialog)
            m_renderDialog->backgroundInstanceFinished(instance, false, ms);
        else
            finishFrameWithoutWindow(instance, ms);
        // The window may have cancelled the job meanwhile.
        if (instance->callback()->rc() != -1 && instance->image())
            m_renderHistory.append(OVRenderSequence::historyFrame(*instance->image()));
        // The report can arrive while the thread is still winding down.
        instance->wait();
        frames.frameUnreported = true;
        instance->startBackgroundInstance();
        return;
    }

    if (frames.isSequence)
        frames.current += frames.step;
    if (m_renderDialog)
        m_renderDialog->backgroundInstanceFinished(instance, true, ms);
    else if (instance->callback()->rc() != -1)
        finishFrameWithoutWindow(instance, ms);
    // A still stays whole: the render window shows and saves it again; of a sequence frame the
    // history keeps what it lists. The still's picture is shared with the window's entry, not
    // copied: the job goes below and nothing renders into that picture again.
    if (instance->callback()->rc() != -1 && instance->image()) {
        m_renderHistory.append(frames.isSequence
                ? OVRenderSequence::historyFrame(*instance->image())
                : *instance->image());
    }
    m_backgroundInstances.removeAll(instance);
    instance->wait();
    {
        // What the job's render thread made belongs to that thread's heap arena, whose top
        // is given back only as it is freed. The deletion takes about 0.5 s on a 10,000-word
        // scene (up to 0.95 s with the fast lists).
        const VAZevir::ScopedTopRelease top;
        // A teardown of many objects, as a scene's release is.
        const VAZevir::ScopedBulkRelease bulk;
        delete instance;
    }
    // The job's scene, a copy of the main one, leaves its memory freed behind.
    releaseFreedMemoryLater(this);

    startFirstBackgroundInstance();
    if (m_mainWindow)
        m_mainWindow->setRenderProgressLabel(QString(), false);
}

void OVCore::startFirstBackgroundInstance()
{
    if (m_backgroundInstances.isEmpty())
        return;
    OVCore *first = m_backgroundInstances.first();
    if (first->isRunning() || first->m_backgroundInstanceFrames.frameUnreported)
        return;
    first->m_backgroundInstanceFrames.frameUnreported = true;
    first->startBackgroundInstance();
}

void OVCore::finishFrameWithoutWindow(OVCore *instance, int ms)
{
    // Without a render window the frame is still stamped with its time and, for a sequence,
    // written to its file; a failed write goes to the main window's status bar.
    const QString failure = OVRenderSequence::finishFrame(instance, ms);
    if (failure.isEmpty())
        return;
    if (m_mainWindow)
        m_mainWindow->showStatusMessage(failure, 0); // kept until the next message
    else
        qWarning("%s", qPrintable(failure));
}

void OVCore::progressBackgroundInstance(OVCore *instance, int percentage)
{
    // The report may come from an instance deleted since: only the queue length counts.
    Q_UNUSED(instance)
    if (!m_mainWindow)
        return;
    m_mainWindow->setRenderProgressLabel(
        tr("Render (1/%1): %2%").arg(m_backgroundInstances.size()).arg(percentage), true);
}

void OVCore::deleteRenderWindow()
{
    IRenderWindow *dialog = m_renderDialog;
    m_renderDialog = nullptr;
    // Instances still queued render on and report through their signals only.
    for (OVCore *instance : qAsConst(m_backgroundInstances))
        instance->setRenderDialog(nullptr);
    delete dialog;
}

void OVCore::deleteScriptEditWindow()
{
    QWidget *dialog = m_scriptEditDialog;
    m_scriptEditDialog = nullptr;
    delete dialog;
}

void OVCore::deleteScriptShellWindow()
{
    QWidget *dialog = m_scriptShellDialog;
    m_scriptShellDialog = nullptr;
    delete dialog;
}
