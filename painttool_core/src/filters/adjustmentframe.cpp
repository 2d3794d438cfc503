#include "filters/adjustmentframe.h"

#include "document/undostack.h"

#include "base/paintchain.h"
#include "base/tool.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>
#include <QProgressDialog>
#include <QScopedPointer>
#include <QTimer>

AdjustmentComputation::AdjustmentComputation(QObject *parent)
    : QThread(parent)
{ }

AdjustmentComputation::~AdjustmentComputation()
{
    stop();
    wait();
}

QImage AdjustmentComputation::resultCalculation()
{
    QMutexLocker locker(&resultMutex);
    return workImage;
}

void AdjustmentComputation::stop()
{
    stopRequested.store(true);
}

void AdjustmentComputation::setWorkImage(const QImage &image)
{
    QMutexLocker locker(&resultMutex);
    workImage = image;
}

QImage AdjustmentComputation::beginRun()
{
    stopRequested.store(false);
    QMutexLocker locker(&resultMutex);
    return workImage;
}

void AdjustmentComputation::finishRun(const QImage &result)
{
    {
        QMutexLocker locker(&resultMutex);
        workImage = result;
    }
    if (!stopRequested.load())
        emit calcFinished(result);
}

namespace {

// The thread's finished() may go out between a check of isRunning() and the connection to it; a
// short poll ends the loop in that case too.
QTimer *endPoll(AdjustmentComputation *computation, QEventLoop *loop)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, loop, [computation, loop] {
        if (computation->isFinished() || !computation->isRunning())
            loop->quit();
    });
    timer->start(20);
    return timer;
}

} // namespace

namespace AdjustmentFrame {

bool waitForComputation(AdjustmentComputation *computation, const QString &toolName)
{
    // The first half second takes no user input: nothing can be started meanwhile. Then the
    // progress dialog, modal to the application, takes the input and offers Cancel.
    {
        QEventLoop quiet;
        QObject::connect(computation, &QThread::finished, &quiet, &QEventLoop::quit);
        QTimer::singleShot(500, &quiet, &QEventLoop::quit);
        const QScopedPointer<QTimer> poll(endPoll(computation, &quiet));
        if (computation->isRunning())
            quiet.exec(QEventLoop::ExcludeUserInputEvents);
    }
    bool cancelled = false;
    if (computation->isRunning()) {
        QEventLoop loop;
        QObject::connect(computation, &QThread::finished, &loop, &QEventLoop::quit);
        QProgressDialog progress(
            QCoreApplication::translate("AdjustmentFrame", "Applying %1...").arg(toolName),
            QCoreApplication::translate("AdjustmentFrame", "Cancel"), 0, 0);
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setMinimumDuration(0);
        // Cancel by the button, by Escape or by closing: the dialog counts as cancelled.
        auto cancel = [&] {
            if (cancelled)
                return;
            cancelled = true;
            computation->stop();
            loop.quit();
        };
        QObject::connect(&progress, &QProgressDialog::canceled, &loop, cancel);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (progress.wasCanceled())
                cancel();
            else if (computation->isFinished() || !computation->isRunning())
                loop.quit();
        });
        watch.start(20);
        progress.show();
        if (computation->isRunning())
            loop.exec();
        progress.hide();
    }
    computation->wait();
    return !cancelled;
}

QImage scaledInto(const QImage &image, const QRect &rect)
{
    if (image.isNull())
        return QImage();
    return image.scaled(rect.size(), Qt::KeepAspectRatio, Qt::FastTransformation);
}

void commitWhole(CanvasTool *tool, PaintChain *chain, const QImage &image)
{
    // The step is named after the adjustment.
    const UndoStack::StepName step(tool->toolName());
    tool->beginPainting();
    chain->commit(image, image.rect());
    tool->finishPainting();
}

} // namespace AdjustmentFrame
