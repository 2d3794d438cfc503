#include "effects/zeffilterrenderer.h"

#include <ltzn_nodegraph.h>

#include <QDebug>
#include <QMutexLocker>

FilterStatusObserver::FilterStatusObserver(QObject *parent)
    : QObject(parent)
{
}

void FilterStatusObserver::started()
{
    QMutexLocker lock(&mutex);
    lastPercent = 0.0;
    cancelRequested = false;
    lastMSec = 0;
    clock.start();
}

void FilterStatusObserver::statusChanged(const QString &)
{
}

void FilterStatusObserver::operationStarted(double)
{
}

void FilterStatusObserver::completePercentChanged(double, double overall)
{
    QMutexLocker lock(&mutex);
    if (overall - lastPercent < 0.01)
        return;
    const qint64 elapsed = clock.isValid() ? clock.elapsed() : 0;
    if (elapsed - lastMSec <= 500)
        return;
    lastPercent = overall;
    lastMSec = elapsed;
    const int percent = int(lastPercent * 100.0);
    qDebug("Render: processed: %i%% [%02is %03ims]", percent, int(elapsed / 1000),
        int(elapsed % 1000));
    emit percentCompleted(percent);
}

void FilterStatusObserver::completed()
{
    {
        QMutexLocker lock(&mutex);
        lastMSec = clock.isValid() ? clock.elapsed() : 0;
    }
    emit finished();
}

bool FilterStatusObserver::cancelationRequested()
{
    QMutexLocker lock(&mutex);
    return cancelRequested || jobStopped;
}

void FilterStatusObserver::setJobStopped(bool stopped)
{
    QMutexLocker lock(&mutex);
    jobStopped = stopped;
    // A new job starts free of the previous job's cancel.
    if (!stopped)
        cancelRequested = false;
}

qint64 FilterStatusObserver::totalMSec()
{
    QMutexLocker lock(&mutex);
    return lastMSec;
}

void FilterStatusObserver::cancel()
{
    {
        QMutexLocker lock(&mutex);
        cancelRequested = true;
    }
    emit finished();
}

ZEfFilterRenderer::ZEfFilterRenderer(QObject *parent)
    : QThread(parent)
{
    connect(&observer, &FilterStatusObserver::percentCompleted, this,
        &ZEfFilterRenderer::progress);
    // Called on the render thread as it ends. The number is the one run() took: render() may
    // already have numbered the next job, which start() holds until this thread has ended.
    connect(
        this, &QThread::finished, this, [this] { emit jobEnded(runningJob); },
        Qt::DirectConnection);
}

ZEfFilterRenderer::~ZEfFilterRenderer()
{
    // A job must not outlive the renderer whose fields it writes.
    cancel();
}

int ZEfFilterRenderer::render(QImage *sourceImage, QImage *resultImage,
    LTZEFNodes::ZEFNodeGraph *jobGraph, const QString &jobName)
{
    qDebug("Render: requested...");
    cancel();
    qDebug("Render: preparing...");
    int number = 0;
    {
        QMutexLocker lock(&mutex);
        succeeded = false;
        source = sourceImage;
        result = resultImage;
        graph = jobGraph;
        name = jobName;
        number = ++job;
    }
    observer.setJobStopped(false);
    qDebug("Render: starting...");
    start(QThread::InheritPriority);
    return number;
}

bool ZEfFilterRenderer::completedSucceeded()
{
    QMutexLocker lock(&mutex);
    return succeeded;
}

QString ZEfFilterRenderer::jobName()
{
    QMutexLocker lock(&mutex);
    return name;
}

void ZEfFilterRenderer::cancel()
{
    if (!isRunning())
        return;
    qDebug("Render: stopping...");
    observer.setJobStopped(true);
    observer.cancel();
    qDebug("Render: waiting...");
    wait();
    QMutexLocker lock(&mutex);
    succeeded = false;
}

void ZEfFilterRenderer::run()
{
    QMutexLocker lock(&mutex);
    runningJob = job;
    if (!graph) {
        if (source && result)
            *result = source->copy();
        succeeded = source && result;
        return;
    }
    qDebug("Render: PreviewGraph -> setUp");
    if (!source || graph->setUp(source, nullptr, nullptr, false) < 0) {
        qDebug("Render: PreviewGraph -> setUp: FAILED");
        return;
    }
    qDebug("Render: PreviewGraph -> filter");
    // Every thread of the global pool: the rows are handed out one at a time, and each is computed
    // from the same pure samples whichever thread takes it.
    if (observer.cancelationRequested() || graph->filter(&observer, 0) < 0) {
        succeeded = false;
        return;
    }
    // A pass cancelled while its rows ran reports 0 but leaves no whole picture.
    if (observer.cancelationRequested() || !graph->filteredImage()) {
        succeeded = false;
        return;
    }
    // Shared, not copied: the result node keeps its picture for its next pass, which writes a
    // picture of its own while this one is still in use.
    if (result)
        *result = *graph->filteredImage();
    succeeded = true;
    const qint64 total = observer.totalMSec();
    qDebug() << QStringLiteral("Render: finished in %1s. %2ms").arg(total / 1000).arg(total % 1000);
}
