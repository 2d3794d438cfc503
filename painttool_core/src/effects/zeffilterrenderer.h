#pragma once

// The thread that runs the final, full-size render of an image-effect project while a progress
// dialog shows the percentage and offers cancel. One renderer serves every final render of its
// owner and takes one job at a time; previews do not use it.
//
// Lock order: the renderer's mutex, then the observer's. The renderer's mutex is held by run()
// from start to end; render() and cancel() take it only after the thread has ended.

#include <ltu_statusobserver.h>

#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

namespace LTZEFNodes {
class ZEFNodeGraph;
} // namespace LTZEFNodes

// Progress observer of one filter pass: turns the pass's frequent progress calls into at most one
// percent signal per 500 ms and one percent, carries the cancel request to the pass and measures
// the time the pass took. Called from the renderer's thread and the pass's workers; its signals
// reach the interface thread as queued events.
class FilterStatusObserver : public QObject, public VAZevir::StatusObserver
{
    Q_OBJECT
public:
    explicit FilterStatusObserver(QObject *parent = nullptr);

    void started() override;
    void statusChanged(const QString &text) override;
    void operationStarted(double share) override;
    // Reports overall (0 to 1) as a truncated percentage when it rose by at least 0.01 and more
    // than 500 ms passed since the last report (or the start); the first argument is not used.
    void completePercentChanged(double operation, double overall) override;
    void completed() override;
    bool cancelationRequested() override;

    // During a pass: elapsed milliseconds at the last report; after completed(): the pass's total.
    qint64 totalMSec();
    // The renderer's job-long stop request, which started() does not clear: a cancel that comes
    // before the pass has started is not lost.
    void setJobStopped(bool stopped);

signals:
    void percentCompleted(int pc);
    void finished();

public slots:
    void cancel();

private:
    QMutex mutex;
    bool cancelRequested = false;
    bool jobStopped = false;
    double lastPercent = 0.0;
    QElapsedTimer clock;
    qint64 lastMSec = 0;
};

// The render thread: sets the job's graph up on the source, filters it with the observer on every
// thread of the global pool (rows handed out one at a time, so the picture is the one a pass on
// one thread gives) and hands the graph's result picture to the result image, shared. The caller
// owns source, result and graph and leaves them alone until the thread's finished(). The
// destructor cancels a running job and waits for it.
//
// Every job has a number, the one render() returns, and its end is told by jobEnded() with that
// number. The end of a job reaches an owner on another thread as a queued event: by then the
// next job may have started, and the renderer's state (completedSucceeded(), jobName()) is the
// next job's. An owner takes an end for the job it started only when the numbers agree.
class ZEfFilterRenderer : public QThread
{
    Q_OBJECT
public:
    explicit ZEfFilterRenderer(QObject *parent = nullptr);
    ~ZEfFilterRenderer() override;

    // Starts a job and returns its number at once (1 for the first job, then rising); a running
    // job is cancelled (and waited for) first. Without a graph the source is copied into the
    // result.
    int render(QImage *source, QImage *result, LTZEFNodes::ZEFNodeGraph *graph,
        const QString &jobName);
    // Whether the last job produced a result; false from the start of a job until it succeeds,
    // and after a cancel that met a running job. Blocks while a job runs.
    bool completedSucceeded();
    // The name given to the last job (the owner's undo text).
    QString jobName();
    // The observer handed to the pass, for owners that listen to it as well.
    FilterStatusObserver *statusObserver() { return &observer; }

signals:
    void progress(int percent_completed);
    // Emitted from the render thread once per job as the thread ends (isRunning() is false by
    // then; it is sent while finished() is), with the number render() returned for that job.
    void jobEnded(int job);

public slots:
    // Stops a running job and returns when the thread has ended; nothing on an idle renderer.
    void cancel();

protected:
    void run() override;

private:
    QMutex mutex;
    LTZEFNodes::ZEFNodeGraph *graph = nullptr;
    bool succeeded = false;
    QImage *source = nullptr;
    QImage *result = nullptr;
    FilterStatusObserver observer;
    QString name;
    // The number of the last job started (render() writes it under the mutex) and that of the
    // job the thread runs or ran last (the thread alone reads and writes it).
    int job = 0;
    int runningJob = 0;
};
