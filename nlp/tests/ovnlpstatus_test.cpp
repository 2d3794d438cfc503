// The parse status lines: setting, saving and restoring them, event processing outside embedded
// mode, texts sent from another thread, and the status window (with a picture of it kept as
// <working folder>/test-artifacts/nlp-status-dialog.png, under CTest the tests' build folder).

#include "ovnlpstatus.h"
#include "ovnlpstatusdialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>

#include <functional>
#include <thread>

namespace {

QString stageLine(const OVNLPStatus &status)
{
    return status.findChild<QLabel *>(QStringLiteral("stageLabel"))->text();
}

QString processingLine(const OVNLPStatus &status)
{
    return status.findChild<QLabel *>(QStringLiteral("processingLabel"))->text();
}

// Processes events until the condition holds, for at most two seconds.
bool processEventsUntil(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

const QString idle = QStringLiteral("Wordstage Status: Idle");

} // namespace

TEST(ParseStatus, StartsIdleWithAnEmptyProcessingLine)
{
    OVNLPStatus status;
    EXPECT_EQ(stageLine(status), idle);
    EXPECT_EQ(processingLine(status), QString());
    EXPECT_EQ(status.statusText(0), QString());
    EXPECT_EQ(status.statusText(1), QString());
    EXPECT_FALSE(status.embeddedMode());
}

TEST(ParseStatus, LineZeroIsTheStageAndLineOneTheProcessing)
{
    OVNLPStatus status;
    status.updateStatusText(0, QStringLiteral("Processing main text"));
    status.updateStatusText(1, QStringLiteral("Collecting nouns"));
    EXPECT_EQ(stageLine(status), QStringLiteral("Processing main text"));
    EXPECT_EQ(processingLine(status), QStringLiteral("Collecting nouns"));
    EXPECT_EQ(status.statusText(0), QStringLiteral("Processing main text"));
    EXPECT_EQ(status.statusText(1), QStringLiteral("Collecting nouns"));
    // Every index but 0 reads the processing text.
    EXPECT_EQ(status.statusText(5), QStringLiteral("Collecting nouns"));

    for (int index : {2, -1, 7}) {
        SCOPED_TRACE(index);
        status.updateStatusText(index, QStringLiteral("ignored"));
        EXPECT_EQ(stageLine(status), QStringLiteral("Processing main text"));
        EXPECT_EQ(processingLine(status), QStringLiteral("Collecting nouns"));
        EXPECT_EQ(status.statusText(0), QStringLiteral("Processing main text"));
        EXPECT_EQ(status.statusText(1), QStringLiteral("Collecting nouns"));
    }
}

TEST(ParseStatus, PullPutsBackThePushedStageAndClearsProcessingAtTheOutermostLevel)
{
    OVNLPStatus status;
    status.updateStatusText(0, QStringLiteral("Main text"));
    status.updateStatusText(1, QStringLiteral("Collecting nouns"));

    // A nested parse inside the outer one.
    status.updateStatusPush();
    status.updateStatusText(0, QStringLiteral("Template text, level 1"));
    status.updateStatusPush();
    status.updateStatusText(0, QStringLiteral("Template text, level 2"));
    status.updateStatusText(1, QStringLiteral("Loading objects"));

    status.updateStatusPull();
    EXPECT_EQ(stageLine(status), QStringLiteral("Template text, level 1"));
    EXPECT_EQ(processingLine(status), QStringLiteral("Loading objects")); // one entry left
    status.updateStatusPull();
    EXPECT_EQ(stageLine(status), QStringLiteral("Main text"));
    EXPECT_EQ(status.statusText(0), QStringLiteral("Main text"));
    EXPECT_EQ(processingLine(status), QString());
    EXPECT_EQ(status.statusText(1), QString());

    // A pull without a push changes nothing.
    status.updateStatusText(1, QStringLiteral("Done"));
    status.updateStatusPull();
    EXPECT_EQ(stageLine(status), QStringLiteral("Main text"));
    EXPECT_EQ(processingLine(status), QStringLiteral("Done"));
}

TEST(ParseStatus, APushSavesTheIdleLineOfAFreshWidget)
{
    OVNLPStatus status;
    status.updateStatusPush();
    status.updateStatusText(0, QStringLiteral("Main text"));
    status.updateStatusPull();
    EXPECT_EQ(stageLine(status), idle);
    EXPECT_EQ(status.statusText(0), idle);
}

TEST(ParseStatus, ChangesProcessPendingEventsOutsideEmbeddedModeOnly)
{
    struct Case
    {
        const char *what;
        bool embedded;
        std::function<void(OVNLPStatus &)> change;
        bool processed;
    };
    const Case cases[] = {
        {"stage line", false, [](OVNLPStatus &s) { s.updateStatusText(0, QStringLiteral("a")); },
            true},
        {"processing line", false,
            [](OVNLPStatus &s) { s.updateStatusText(1, QStringLiteral("b")); }, true},
        {"push", false, [](OVNLPStatus &s) { s.updateStatusPush(); }, true},
        {"another index", false, [](OVNLPStatus &s) { s.updateStatusText(2, QStringLiteral("c")); },
            false},
        {"embedded stage line", true,
            [](OVNLPStatus &s) { s.updateStatusText(0, QStringLiteral("a")); }, false},
        {"embedded processing line", true,
            [](OVNLPStatus &s) { s.updateStatusText(1, QStringLiteral("b")); }, false},
        {"embedded push", true, [](OVNLPStatus &s) { s.updateStatusPush(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OVNLPStatus status;
        status.setEmbeddedMode(c.embedded);
        QCoreApplication::processEvents();
        bool ran = false;
        QMetaObject::invokeMethod(
            &status, [&ran] { ran = true; }, Qt::QueuedConnection);
        c.change(status);
        EXPECT_EQ(ran, c.processed);
        // The text is set in either mode.
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran);
    }
}

TEST(ParseStatus, TextsFromAnotherThreadArriveThroughTheEventQueue)
{
    OVNLPStatus status;
    status.updateStatusText(0, QStringLiteral("Main text"));
    std::thread parse([&status] {
        status.updateStatusPush();
        status.updateStatusText(0, QStringLiteral("Template text"));
        status.updateStatusText(1, QStringLiteral("Copying template graph"));
    });
    parse.join();
    // Nothing has run yet: the slots wait for the widget's thread.
    EXPECT_EQ(stageLine(status), QStringLiteral("Main text"));
    EXPECT_EQ(status.statusText(1), QString());

    EXPECT_TRUE(processEventsUntil(
        [&] { return processingLine(status) == QStringLiteral("Copying template graph"); }));
    EXPECT_EQ(stageLine(status), QStringLiteral("Template text"));
    EXPECT_EQ(status.statusText(0), QStringLiteral("Template text"));

    std::thread done([&status] { status.updateStatusPull(); });
    done.join();
    EXPECT_TRUE(processEventsUntil([&] { return processingLine(status).isEmpty(); }));
    EXPECT_EQ(stageLine(status), QStringLiteral("Main text"));
}

TEST(ParseStatusDialog, IsASmallModalWindowShownAtOnce)
{
    OVNLPStatusDialog dialog(nullptr);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wordstage Status Window "));
    // 500 x 90 asked; the layout keeps the window at least as tall as the two lines need.
    EXPECT_EQ(dialog.width(), 500);
    EXPECT_GE(dialog.height(), 90);
    ASSERT_NE(dialog.statusWidget(), nullptr);
    EXPECT_EQ(dialog.statusWidget()->parent(), &dialog);
    EXPECT_EQ(stageLine(*dialog.statusWidget()), idle);
}

TEST(ParseStatusDialog, PictureShowsBothLines)
{
    OVNLPStatusDialog dialog(nullptr);
    OVNLPStatus *status = dialog.statusWidget();
    status->updateStatusText(0, QStringLiteral("Processing text: a red chair on a table"));
    status->updateStatusText(1, QStringLiteral("Creating object for noun \"chair\""));
    QCoreApplication::processEvents();
    const QImage picture = dialog.grab().toImage();
    ASSERT_FALSE(picture.isNull());

    // Text is drawn: the picture holds more than the window's background colour.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 2);
    // Both lines hold ink: the stage label's and the processing label's rectangles each differ
    // from the background somewhere.
    const QRgb background = picture.pixel(0, 0);
    for (const char *name : {"stageLabel", "processingLabel"}) {
        SCOPED_TRACE(name);
        const QLabel *label = status->findChild<QLabel *>(QString::fromUtf8(name));
        const QRect area(label->mapTo(&dialog, QPoint(0, 0)), label->size());
        bool ink = false;
        for (int y = area.top(); y <= area.bottom() && !ink; ++y) {
            for (int x = area.left(); x <= area.right() && !ink; ++x)
                ink = picture.valid(x, y) && picture.pixel(x, y) != background;
        }
        EXPECT_TRUE(ink);
    }

    ASSERT_TRUE(QDir().mkpath(QStringLiteral("test-artifacts")));
    EXPECT_TRUE(picture.save(QStringLiteral("test-artifacts/nlp-status-dialog.png")));
}

// The progress bar shows the tokens done of all, and goes when the total is 0; Cancel is asked
// for by its button (and, in the status window, by Escape and the close control), seen by the
// next question, and forgotten for a new parse. An embedded status has neither bar nor button.
TEST(ParseStatus, ProgressBarAndCancelButton)
{
    OVNLPStatus status;
    status.show();
    auto *bar = status.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    auto *cancel = status.findChild<QPushButton *>(QStringLiteral("cancelButton"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(bar->isVisible());

    struct Case
    {
        int done, total;
        bool shown;
        int value; // the bar's, within 0..total
    };
    const Case cases[] = {{3, 10, true, 3}, {10, 10, true, 10}, {12, 10, true, 10},
        {-1, 10, true, 0}, {0, 0, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
        status.setProgress(c.done, c.total);
        EXPECT_EQ(bar->isVisible(), c.shown);
        EXPECT_EQ(status.progressDone(), c.done);
        EXPECT_EQ(status.progressTotal(), c.total);
        if (c.shown) {
            EXPECT_EQ(bar->maximum(), c.total);
            EXPECT_EQ(bar->value(), c.value);
            EXPECT_EQ(bar->text(), QStringLiteral("%1 of %2 tokens").arg(c.value).arg(c.total));
        }
    }

    QSignalSpy asked(&status, &OVNLPStatus::cancelAsked);
    EXPECT_FALSE(status.cancelRequested());
    cancel->click();
    EXPECT_TRUE(status.cancelRequested());
    EXPECT_FALSE(cancel->isEnabled());
    cancel->click(); // disabled: no second request
    EXPECT_EQ(asked.count(), 1);
    status.resetCancel();
    EXPECT_FALSE(status.cancelRequested());
    EXPECT_TRUE(cancel->isEnabled());

    // A click that waits in the event queue is seen by a question once the poll interval has
    // passed (the loop gives up after two seconds).
    QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
    QElapsedTimer timer;
    timer.start();
    while (!status.cancelRequested() && timer.elapsed() < 2000) {
    }
    EXPECT_TRUE(status.cancelRequested());

    status.setEmbeddedMode(true);
    EXPECT_FALSE(cancel->isVisible());
    status.setProgress(2, 5);
    EXPECT_FALSE(bar->isVisible());
}

// The bar shows each new value with the next turn of the events (which the status lines and the
// Cancel poll give while a parse runs), not by a paint of its own at every value: its text changes
// with every value, and a paint at each took about a fifth of a large text's run.
TEST(ParseStatus, ProgressIsPaintedWithTheNextTurnOfTheEvents)
{
    struct PaintCount : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } count;
    OVNLPStatus status;
    auto *bar = status.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    ASSERT_NE(bar, nullptr);
    bar->installEventFilter(&count);
    status.show();
    status.setProgress(1, 100);
    // Shown on the screen and painted once.
    ASSERT_TRUE(processEventsUntil([&count] { return count.paints > 0; }));

    count.paints = 0;
    for (int done = 2; done <= 40; ++done)
        status.setProgress(done, 100);
    EXPECT_EQ(count.paints, 0);
    EXPECT_TRUE(processEventsUntil([&count] { return count.paints > 0; }));
    EXPECT_EQ(bar->text(), QStringLiteral("40 of 100 tokens"));
    EXPECT_TRUE(bar->updatesEnabled());
}

TEST(ParseStatus, EscapeAndCloseOfTheStatusWindowAskToCancel)
{
    OVNLPStatusDialog dialog;
    OVNLPStatus *status = dialog.statusWidget();
    EXPECT_FALSE(status->cancelRequested());
    dialog.reject();
    EXPECT_TRUE(status->cancelRequested());
    EXPECT_TRUE(dialog.isVisible());
    status->resetCancel();
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(status->cancelRequested());
    EXPECT_TRUE(dialog.isVisible());
}
