#pragma once

#include "FacetryShared.h"

#include <memory>
#include <string>

namespace VAZevir {
class StatusObserver;
}

namespace Facetry {

// Progress reporting of one long geometry operation. The operation builds a notifier on the
// stack from the observer its caller passed (null allowed), reports phases, texts and fractions
// through it, and the notifier forwards every report to its observers in attachment order. It
// turns the progress of weighted phases into one overall fraction: the weights of the phases
// started before the current one plus the current phase's fraction times its weight.
//
// The observers are not owned and must outlive the notifier. A notifier belongs to the thread
// that runs the operation and calls the observers synchronously on it.
class StatusNotifier : public NonCopyable
{
public:
    StatusNotifier();
    explicit StatusNotifier(VAZevir::StatusObserver *observer);
    ~StatusNotifier();

    // Adds the observer unless it is null or already attached.
    void attachObserver(VAZevir::StatusObserver *observer);

    // Sends `started` once per run.
    void start();
    void setStatus(const std::string &text);
    // Begins a phase of the given weight (starting the run first if needed).
    void startOperation(double weight);
    // Reports the current phase's fraction done and the resulting overall fraction.
    void setOperationCompletePercent(double fraction);
    // Ends the run and clears the weights, so that the notifier can report another run.
    void complete();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
