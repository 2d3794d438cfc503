#ifndef LTU_STATUSOBSERVER_H
#define LTU_STATUSOBSERVER_H

#include <QString>

namespace VAZevir {

// Receives the progress of a long operation and answers whether it should stop. The reporting side
// (mesh building, imports, filters, project loading) never knows how progress is shown; the
// displaying side (main window, progress dialogs, render observers) never knows what is computed.
// Reporters hold the observer by a pointer they do not own, which may be null (then they report
// nothing and never stop on request).
//
// All progress values are fractions from 0 to 1. A run is: started(); then, per sub-operation,
// operationStarted(share) and completePercentChanged(current, total) as it advances, where total
// is the sum of the shares finished so far plus current times the current share; then completed().
// Reports may come from threads other than the display's; an observer used across threads guards
// its own state.
class StatusObserver
{
public:
    StatusObserver() { }
    virtual ~StatusObserver() { }

    // A run begins; comes first, once per run.
    virtual void started() = 0;
    // Short human-readable text of the current step, shown at once.
    virtual void statusChanged(const QString &text) = 0;
    // A sub-operation begins that makes up the given fraction of the whole run (1 for work done
    // in one step).
    virtual void operationStarted(double operationPercentShare) = 0;
    // Completed fraction of the current sub-operation and of the whole run.
    virtual void completePercentChanged(double currentOperationPercent, double totalPercent) = 0;
    // The run has ended.
    virtual void completed() = 0;
    // Polled by the reporter between steps; true asks it to stop as soon as it can.
    virtual bool cancelationRequested() = 0;
};

} // namespace VAZevir

#endif // LTU_STATUSOBSERVER_H
