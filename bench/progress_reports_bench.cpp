// Cost of the progress dialog as the status observer of an operation that reports per item: one
// million completePercentChanged reports whose whole fraction climbs from 0 to 1, so that the
// percentage moves 100 times (each move sets the bar and processes pending events; every other
// report is one comparison), against the plain work the user sees: the same reports into an
// observer over a plain shown dialog with a label and a progress bar (its bar hidden for the
// dialog without one), which compares the percentage and on every move sets the bar and processes
// pending events. The dialog is shown with its bar, as for a project open. Goal: at most 1.2 times
// the plain dialog. (The reports into an observer whose report is one integer comparison are
// timed too: the hundred bar moves with their event processing are almost all of the time.)

#include "bench_support.h"
#include "skin_bench_support.h"

#include "ovprogressdialog.h"

#include "ltu_statusobserver.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int reportCount = 1000000;

// Keeps the last percentage and compares, nothing else.
class ComparingObserver : public VAZevir::StatusObserver
{
public:
    void started() override { m_percent = -1; }
    void statusChanged(const QString &) override { }
    void operationStarted(double) override { }
    void completePercentChanged(double, double totalPercent) override
    {
        const int percent = int(totalPercent * 100.0);
        if (percent == m_percent)
            return;
        // The first report after started() fills the empty bar; the moves come after it.
        if (m_percent != -1)
            ++moves;
        m_percent = percent;
    }
    void completed() override { }
    bool cancelationRequested() override { return false; }

    int moves = 0;

private:
    int m_percent = -1;
};

// A plain dialog with a label and a bar: compares the percentage, and on a move sets the bar and
// processes pending events, nothing else.
class PlainBarObserver : public VAZevir::StatusObserver
{
public:
    explicit PlainBarObserver(bool showBar)
    {
        dialog.resize(440, 64);
        auto *layout = new QVBoxLayout(&dialog);
        label = new QLabel(QStringLiteral("Loading graph"), &dialog);
        layout->addWidget(label);
        bar = new QProgressBar(&dialog);
        bar->setRange(0, 100);
        layout->addWidget(bar);
        if (!showBar)
            bar->hide();
    }
    void started() override
    {
        bar->reset();
        m_percent = -1;
        dialog.show();
    }
    void statusChanged(const QString &) override { }
    void operationStarted(double) override { }
    void completePercentChanged(double, double totalPercent) override
    {
        const int percent = int(totalPercent * 100.0);
        if (percent == m_percent)
            return;
        m_percent = percent;
        bar->setValue(percent);
        QCoreApplication::processEvents();
    }
    void completed() override { dialog.hide(); }
    bool cancelationRequested() override { return false; }

    QDialog dialog;
    QLabel *label = nullptr;
    QProgressBar *bar = nullptr;

private:
    int m_percent = -1;
};

// The fraction of report i: from 0 up to just below 1 in reportCount equal steps, so that the
// percentage runs through 0 to 99; the last report of 1.0 makes the hundredth move.
double fractionOf(int i)
{
    return i + 1 == reportCount ? 1.0 : double(i) / reportCount;
}

void report(VAZevir::StatusObserver &observer)
{
    observer.started();
    for (int i = 0; i < reportCount; ++i)
        observer.completePercentChanged(0.5, fractionOf(i));
}

void dialogReports(benchmark::State &state, bool showBar)
{
    OVProgressDialog dialog(nullptr, showBar);
    dialog.setStatusLabel(QStringLiteral("Loading graph"));
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        report(dialog);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        dialog.completed();
    }
}

void plainReports(benchmark::State &state, bool showBar)
{
    PlainBarObserver observer(showBar);
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        report(observer);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        observer.completed();
    }
}

void comparingReports(benchmark::State &state)
{
    ComparingObserver observer;
    for (auto _ : state) {
        observer.moves = 0;
        const auto start = BenchSupport::Clock::now();
        report(observer);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        // From 0 through 99 to 100.
        if (observer.moves != 100)
            state.SkipWithError("the reports did not move the percentage 100 times");
        benchmark::DoNotOptimize(observer.moves);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"dialog1M", [](benchmark::State &state) { dialogReports(state, true); }, 0},
        {"labelOnly1M", [](benchmark::State &state) { dialogReports(state, false); }, 0},
        {"plainDialog1M", [](benchmark::State &state) { plainReports(state, true); }, 0},
        {"plainLabelOnly1M", [](benchmark::State &state) { plainReports(state, false); }, 0},
        {"comparison1M", comparingReports, 0},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("1,000,000 reports into the progress dialog / into a plain dialog's bar",
        "dialog1M", "plainDialog1M", "goal: at most 1.2", BenchSupport::RatioSpacing::None);
    reporter.printRatio(
        "1,000,000 reports into the progress dialog without its bar / into a plain dialog's label",
        "labelOnly1M", "plainLabelOnly1M", "goal: at most 1.2", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
