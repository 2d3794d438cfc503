/*
 * Drives a StatusNotifier through whole runs and compares what its observers receive, using an
 * observer that records each call. The overall fraction is the sum of the weights of earlier
 * phases plus the current weight times the fraction done in the current phase. A run begins with
 * start() or the first startOperation(), and complete() ends it and clears the accumulated
 * weights. The order of calls is checked through the event texts, the numbers through the separate
 * progress list.
 */
#include "FacetryStatusNotifier.h"

#include "ltu_statusobserver.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

using namespace Facetry;

namespace {

// Records every report as one line of text, in order.
class RecordingObserver : public VAZevir::StatusObserver
{
public:
    void started() override { events.push_back("started"); }
    void statusChanged(const QString &text) override
    {
        events.push_back("status " + text.toStdString());
        texts.push_back(text);
    }
    void operationStarted(double weight) override
    {
        events.push_back("operation " + std::to_string(weight));
    }
    void completePercentChanged(double current, double total) override
    {
        // The values go to the progress list only, where they can be compared with a tolerance
        // instead of as text.
        events.push_back("progress");
        progress.push_back({current, total});
    }
    void completed() override { events.push_back("completed"); }
    bool cancelationRequested() override
    {
        // Counted so that a test can show that reporting progress does not ask for cancelation.
        ++cancelQueries;
        return false;
    }

    struct Progress
    {
        double current;
        double total;
    };
    std::vector<std::string> events;
    std::vector<QString> texts;
    std::vector<Progress> progress;
    int cancelQueries = 0;
};

// Formats the weight with std::to_string just as the observer does, so the texts match exactly.
std::string op(double weight)
{
    return "operation " + std::to_string(weight);
}

} // namespace

TEST(StatusNotifier, WeightedPhasesGiveOverallFraction)
{
    RecordingObserver observer;
    StatusNotifier notifier(&observer);
    // No start() is needed before it: the first operation reports "started" by itself.
    notifier.startOperation(0.25);
    notifier.setOperationCompletePercent(0.5);
    // Opening the next phase counts the previous one in full: 0.25 is added although that phase
    // last reported only half.
    notifier.startOperation(0.75);
    notifier.setOperationCompletePercent(0.4);
    notifier.setOperationCompletePercent(0.5);
    notifier.setOperationCompletePercent(1.0);
    notifier.complete();

    const std::vector<std::string> expected = {
        "started", op(0.25), "progress", op(0.75), "progress", "progress", "progress", "completed"};
    EXPECT_EQ(observer.events, expected);
    ASSERT_EQ(observer.progress.size(), 4u);
    EXPECT_DOUBLE_EQ(observer.progress[0].current, 0.5);
    // The totals in order: 0.25 * 0.5 = 0.125, 0.25 + 0.75 * 0.4 = 0.55, 0.25 + 0.75 * 0.5 =
    // 0.625, 0.25 + 0.75 = 1.
    EXPECT_DOUBLE_EQ(observer.progress[0].total, 0.125);
    EXPECT_DOUBLE_EQ(observer.progress[1].total, 0.55);
    EXPECT_DOUBLE_EQ(observer.progress[2].current, 0.5);
    EXPECT_DOUBLE_EQ(observer.progress[2].total, 0.625);
    EXPECT_DOUBLE_EQ(observer.progress[3].total, 1.0);
    EXPECT_EQ(observer.cancelQueries, 0);
}

TEST(StatusNotifier, SinglePhaseRunsToOne)
{
    RecordingObserver observer;
    StatusNotifier notifier(&observer);
    notifier.startOperation(1.0);
    notifier.setStatus("Triangulating...");
    notifier.setOperationCompletePercent(1.0);
    ASSERT_EQ(observer.progress.size(), 1u);
    EXPECT_DOUBLE_EQ(observer.progress[0].current, 1.0);
    EXPECT_DOUBLE_EQ(observer.progress[0].total, 1.0);
    EXPECT_EQ(observer.texts.at(0), QString("Triangulating..."));
}

TEST(StatusNotifier, StartedOnceUntilComplete)
{
    RecordingObserver observer;
    StatusNotifier notifier(&observer);
    notifier.start();
    notifier.start();
    notifier.startOperation(0.5);
    notifier.startOperation(0.5);
    notifier.complete();
    const std::vector<std::string> expected = {"started", op(0.5), op(0.5), "completed"};
    EXPECT_EQ(observer.events, expected);
}

TEST(StatusNotifier, CompleteResetsForTheNextRun)
{
    RecordingObserver observer;
    StatusNotifier notifier(&observer);
    // Completion is reported even when no run was started.
    notifier.complete();
    ASSERT_EQ(observer.events, std::vector<std::string>({"completed"}));

    notifier.startOperation(0.5);
    notifier.startOperation(0.5);
    notifier.complete();
    // Empties the recorder, not the notifier, so the checks below see the second run alone.
    observer.events.clear();
    observer.progress.clear();

    notifier.startOperation(0.3);
    notifier.setOperationCompletePercent(0.5);
    EXPECT_EQ(observer.events, std::vector<std::string>({"started", op(0.3), "progress"}));
    ASSERT_EQ(observer.progress.size(), 1u);
    // 0.3 * 0.5 = 0.15; weights left over from the run before would raise it.
    EXPECT_DOUBLE_EQ(observer.progress[0].total, 0.15);
}

TEST(StatusNotifier, ObserversInAttachmentOrderWithoutDuplicatesOrNull)
{
    std::vector<std::string> order;
    // Writes its name into a list shared by all instances, which shows the order across observers;
    // separate event lists could not.
    struct Named : RecordingObserver
    {
        Named(std::vector<std::string> *order, std::string name)
            : order(order)
            , name(std::move(name))
        { }
        void started() override { order->push_back(name); }
        std::vector<std::string> *order;
        std::string name;
    };
    Named first(&order, "first");
    Named second(&order, "second");

    StatusNotifier notifier(&first);
    notifier.attachObserver(nullptr);
    notifier.attachObserver(&second);
    // Already attached by the constructor, so this has no effect: first is told once and receives
    // one text.
    notifier.attachObserver(&first);
    notifier.start();
    notifier.setStatus("Filling holes...");
    EXPECT_EQ(order, std::vector<std::string>({"first", "second"}));
    EXPECT_EQ(first.texts.size(), 1u);
    EXPECT_EQ(second.texts.size(), 1u);
}

TEST(StatusNotifier, WithoutObserversOnlyStateChanges)
{
    StatusNotifier notifier(nullptr);
    notifier.startOperation(0.25);
    notifier.setStatus("Working...");
    notifier.setOperationCompletePercent(0.5);
    notifier.startOperation(0.75);

    // An observer attached mid-run sees the weights accumulated so far.
    RecordingObserver late;
    // Gets no catch-up calls for the start, the operations or the status it missed.
    notifier.attachObserver(&late);
    notifier.setOperationCompletePercent(0.5);
    ASSERT_EQ(late.progress.size(), 1u);
    EXPECT_DOUBLE_EQ(late.progress[0].total, 0.625);
    // The run began with the first startOperation(), so this reports nothing, not even to the late
    // observer.
    notifier.start();
    EXPECT_EQ(late.events, std::vector<std::string>({"progress"}));
}

TEST(StatusNotifier, StatusTextDecodedAsUtf8)
{
    RecordingObserver observer;
    StatusNotifier notifier(&observer);
    notifier.setStatus("Gl\xc3\xa4tten...");
    ASSERT_EQ(observer.texts.size(), 1u);
    EXPECT_EQ(observer.texts[0], QString::fromUtf8("Gl\xc3\xa4tten..."));
    // The bytes c3 a4 form one character in UTF-8, so 11 bytes become 10 QChars; decoding byte by
    // byte would give 11.
    EXPECT_EQ(observer.texts[0].size(), 10);
}
