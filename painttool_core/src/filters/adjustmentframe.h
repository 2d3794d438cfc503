#pragma once

// What the adjustment tools share: the computation thread base of the dialog tools (the image it
// works on, replaced by the result; the stop flag; the result lock), the wait for a full-size
// computation with its progress dialog, the preview scaling and the commit of a whole image.
//
// AdjustmentComputation: the interface thread starts a computation only while none runs (it
// stops and waits first), writes the stop flag while the worker reads it (atomic), and reads the
// result through resultCalculation() only after waiting. calcFinished crosses to the interface
// thread queued, carrying the image by value. `resultMutex` is the one lock.

#include <QImage>
#include <QMutex>
#include <QRect>
#include <QString>
#include <QThread>

#include <atomic>

class CanvasTool;
class PaintChain;

class AdjustmentComputation : public QThread
{
    Q_OBJECT

public:
    explicit AdjustmentComputation(QObject *parent = nullptr);
    // Stops a running computation and waits for it.
    ~AdjustmentComputation() override;

    // A copy of the image, taken under the lock: after a finished run, its result.
    QImage resultCalculation();
    bool isStopRequested() const { return stopRequested.load(); }

signals:
    // The result of a run that was not stopped.
    void calcFinished(QImage image);

public slots:
    // A running computation ends early and withholds calcFinished.
    void stop();

protected:
    // Stores the image of the next run (the thread is not running).
    void setWorkImage(const QImage &image);
    // Clears the stop flag and takes the image to work on.
    QImage beginRun();
    // Stores the result and announces it unless stopped meanwhile.
    void finishRun(const QImage &result);

    QImage workImage;
    QMutex resultMutex;
    std::atomic_bool stopRequested {false};
};

namespace AdjustmentFrame {

// Waits in a local event loop until the computation's thread ends. After 500 ms a progress dialog
// ("Applying <tool name>...", busy indicator, Cancel) shows; Cancel stops the computation, waits
// for it and answers false. True when the computation ended by itself.
bool waitForComputation(AdjustmentComputation *computation, const QString &toolName);

// The image scaled into the rectangle's size, aspect ratio kept, fast sampling.
QImage scaledInto(const QImage &image, const QRect &rect);

// Commits the image over its whole rectangle into the chain between beginPainting and
// finishPainting of the tool.
void commitWhole(CanvasTool *tool, PaintChain *chain, const QImage &image);

} // namespace AdjustmentFrame

// The value bounded below by minimum, then above by maximum.
template<class T>
T capMax(T value, T maximum, T minimum)
{
    if (value < minimum)
        value = minimum;
    if (value > maximum)
        value = maximum;
    return value;
}
