/*
 * Turns the reports of a running operation into observer callbacks and adds up phase weights for
 * the overall fraction. Beginning a phase also starts the run if needed, while complete() resets
 * the shared state so that the next phase opens a new run. Texts and fractions are forwarded
 * whether or not a run has started.
 */
#include "FacetryStatusNotifier.h"

#include "ltu_statusobserver.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace Facetry {

class StatusNotifier::Impl
{
public:
    bool started = false;
    // Sum of the weights of the phases started before the current one.
    double finishedWeight = 0.0;
    // Weight of the phase in progress.
    double currentWeight = 0.0;
    // In attachment order, without null entries or duplicates; not owned.
    std::vector<VAZevir::StatusObserver *> observers;
};

StatusNotifier::StatusNotifier()
    : m_impl(new Impl)
{ }

StatusNotifier::StatusNotifier(VAZevir::StatusObserver *observer)
    : m_impl(new Impl)
{
    attachObserver(observer);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
StatusNotifier::~StatusNotifier() = default;

void StatusNotifier::attachObserver(VAZevir::StatusObserver *observer)
{
    std::vector<VAZevir::StatusObserver *> &observers = m_impl->observers;
    if (observer && std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void StatusNotifier::start()
{
    if (m_impl->started)
        return;
    // Set before the callbacks, so a nested start() returns at once.
    m_impl->started = true;
    for (VAZevir::StatusObserver *observer : m_impl->observers)
        observer->started();
}

void StatusNotifier::setStatus(const std::string &text)
{
    const QString status = QString::fromStdString(text);
    for (VAZevir::StatusObserver *observer : m_impl->observers)
        observer->statusChanged(status);
}

void StatusNotifier::startOperation(double weight)
{
    start();
    // The previous phase counts in full, whatever fraction it last reported; the first phase adds
    // 0.
    m_impl->finishedWeight += m_impl->currentWeight;
    m_impl->currentWeight = weight;
    for (VAZevir::StatusObserver *observer : m_impl->observers)
        observer->operationStarted(weight);
}

void StatusNotifier::setOperationCompletePercent(double fraction)
{
    // With weights 0.3 and 0.7, halfway through the second phase gives 0.3 + 0.5 * 0.7 = 0.65; the
    // sum is not clamped.
    const double overall = m_impl->finishedWeight + fraction * m_impl->currentWeight;
    for (VAZevir::StatusObserver *observer : m_impl->observers)
        observer->completePercentChanged(fraction, overall);
}

void StatusNotifier::complete()
{
    for (VAZevir::StatusObserver *observer : m_impl->observers)
        observer->completed();
    m_impl->started = false;
    m_impl->finishedWeight = 0.0;
    m_impl->currentWeight = 0.0;
}

} // namespace Facetry
