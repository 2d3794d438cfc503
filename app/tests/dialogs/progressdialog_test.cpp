#include "ovprogressdialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>

namespace {

QProgressBar *barOf(OVProgressDialog &dialog)
{
    return dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
}

QLabel *labelOf(OVProgressDialog &dialog)
{
    return dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
}

// Counts the queued calls that have been delivered: a call posted before an operation has been
// delivered afterwards exactly when the operation processed pending events.
class EventProbe
{
public:
    void post()
    {
        QMetaObject::invokeMethod(
            &m_receiver, [this] { ++m_delivered; }, Qt::QueuedConnection);
    }
    int delivered() const { return m_delivered; }
    // Delivers whatever is still pending, so that the next probe starts clean.
    void drain() { QCoreApplication::processEvents(); }

private:
    QObject m_receiver;
    int m_delivered = 0;
};

} // namespace

TEST(ProgressDialog, FormAfterConstruction)
{
    QWidget parent;
    OVProgressDialog dialog(&parent, true);
    EXPECT_EQ(dialog.parentWidget(), &parent);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Progress Dialog"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_NE(labelOf(dialog), nullptr);
    ASSERT_NE(barOf(dialog), nullptr);
    EXPECT_TRUE(labelOf(dialog)->text().isEmpty());
    EXPECT_EQ(barOf(dialog)->minimum(), 0);
    EXPECT_EQ(barOf(dialog)->maximum(), 100);
    EXPECT_FALSE(barOf(dialog)->isHidden());
    EXPECT_FALSE(dialog.cancelationRequested());
}

TEST(ProgressDialog, StartedShowsAndCompletedHides)
{
    OVProgressDialog dialog(nullptr, true);
    dialog.started();
    EXPECT_TRUE(dialog.isVisible());
    // A reset bar holds no value: one below its minimum.
    EXPECT_EQ(barOf(dialog)->value(), -1);

    dialog.completePercentChanged(0.3, 0.42);
    EXPECT_EQ(barOf(dialog)->value(), 42);

    dialog.completed();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(barOf(dialog)->value(), 100);

    // A later run shows the dialog again with an empty bar.
    dialog.started();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(barOf(dialog)->value(), -1);
    dialog.completed();
}

TEST(ProgressDialog, PercentageReports)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *name;
        bool hasPrevious; // a report of 0.5 (50 %) comes first
        double total;
        int expectedValue;
        bool expectedEventsProcessed;
    };
    const Case cases[] = {
        // Right after started() the bar holds -1, so even 0 % is a change.
        {"first report of 0 %", false, 0.0, 0, true},
        {"first report of 100 %", false, 1.0, 100, true},
        // 0.999 * 100 = 99.9, truncated: 99.
        {"0.999 shows 99", true, 0.999, 99, true},
        {"1.0 shows 100", true, 1.0, 100, true},
        // 0.504 * 100 = 50.4, truncated: 50, the value already shown.
        {"same whole percentage", true, 0.504, 50, false},
        {"same fraction", true, 0.5, 50, false},
        // 150 and -20 are refused by the bar but are changes.
        {"above the range", true, 1.5, 50, true},
        {"below the range", true, -0.2, 50, true},
        {"huge value", true, 1.0e300, 50, true},
        {"not a number", true, nan, 50, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVProgressDialog dialog(nullptr, true);
        dialog.started();
        if (c.hasPrevious)
            dialog.completePercentChanged(0.0, 0.5);
        EventProbe probe;
        probe.drain();
        probe.post();
        // The operation's own fraction plays no part.
        dialog.completePercentChanged(0.77, c.total);
        EXPECT_EQ(barOf(dialog)->value(), c.expectedValue);
        EXPECT_EQ(probe.delivered(), c.expectedEventsProcessed ? 1 : 0);
        probe.drain();
        dialog.completed();
    }
}

TEST(ProgressDialog, HiddenBarStillTakesReports)
{
    OVProgressDialog dialog(nullptr, false);
    dialog.started();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(barOf(dialog)->isHidden());
    EXPECT_FALSE(labelOf(dialog)->isHidden());
    dialog.completePercentChanged(0.0, 0.25);
    EXPECT_EQ(barOf(dialog)->value(), 25);
    dialog.completed();
}

TEST(ProgressDialog, StatusTextsProcessEvents)
{
    struct Case
    {
        const char *name;
        void (*set)(OVProgressDialog &, const QString &);
    };
    const Case cases[] = {
        {"statusChanged", [](OVProgressDialog &d, const QString &t) { d.statusChanged(t); }},
        {"setStatusLabel", [](OVProgressDialog &d, const QString &t) { d.setStatusLabel(t); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVProgressDialog dialog(nullptr, true);
        EventProbe probe;
        probe.drain();
        probe.post();
        // Also before started(): the dialog is still hidden then.
        c.set(dialog, QStringLiteral("Loading graph 3"));
        EXPECT_EQ(labelOf(dialog)->text(), QStringLiteral("Loading graph 3"));
        EXPECT_EQ(probe.delivered(), 1);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(ProgressDialog, OperationStartedChangesNothing)
{
    OVProgressDialog dialog(nullptr, true);
    dialog.started();
    dialog.completePercentChanged(0.0, 0.3);
    EventProbe probe;
    probe.drain();
    probe.post();
    dialog.operationStarted(0.5);
    EXPECT_EQ(barOf(dialog)->value(), 30);
    EXPECT_EQ(probe.delivered(), 0);
    probe.drain();
    dialog.completed();
}

TEST(ProgressDialog, UsableAsStatusObserver)
{
    OVProgressDialog dialog(nullptr, true);
    VAZevir::StatusObserver *observer = &dialog;
    observer->started();
    observer->statusChanged(QStringLiteral("Saving"));
    observer->operationStarted(1.0);
    observer->completePercentChanged(0.5, 0.5);
    EXPECT_EQ(barOf(dialog)->value(), 50);
    EXPECT_EQ(labelOf(dialog)->text(), QStringLiteral("Saving"));
    EXPECT_FALSE(observer->cancelationRequested());
    observer->completed();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ProgressDialog, CancelShowsOnceAskedAndAnswersTrueAfterAClick)
{
    OVProgressDialog dialog(nullptr, true);
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cancelButton"));
    ASSERT_NE(cancel, nullptr);
    dialog.started();
    // An operation that never asks offers no button.
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_FALSE(dialog.cancelationRequested());
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_FALSE(dialog.cancelationRequested());
    cancel->click();
    EXPECT_TRUE(dialog.cancelationRequested());
    EXPECT_TRUE(dialog.cancelationRequested());
    // The next run starts without the click and without the button.
    dialog.started();
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_FALSE(dialog.cancelationRequested());
    dialog.completed();
}
