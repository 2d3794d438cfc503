#include "effects/zeffilterrenderer.h"

#include "zefneighbourhoodchains.h"
#include "zefslowgraph.h"

#include "ltn_terminal.h"
#include "ltzn_nodegraph.h"
#include "ltzn_sourcenodes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QThread>

namespace {

using ZefSlow::SlowGraph;

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x & 0xff, y & 0xff, 90, 255));
    }
    return image;
}

bool waitFinished(ZEfFilterRenderer &renderer, QSignalSpy &finished, int msec = 20000)
{
    return !renderer.isRunning() || finished.count() > 0 || finished.wait(msec);
}

// The rows of a slow pass of 5 ms a row that takes ten seconds on the render's threads.
int longRows()
{
    return 2000 * ZefSlow::passThreads();
}

TEST(FilterStatusObserver, ReportsAtMostEvery500MsAndOnePercent)
{
    FilterStatusObserver observer;
    QSignalSpy percents(&observer, &FilterStatusObserver::percentCompleted);
    observer.started();
    // Within the first 500 ms nothing is reported, however far the pass got.
    observer.completePercentChanged(0.0, 0.4);
    observer.completePercentChanged(0.0, 0.9);
    EXPECT_EQ(percents.count(), 0);
    QThread::msleep(520);
    // A step below one percent from the last report (0 at the start) is not reported...
    observer.completePercentChanged(0.0, 0.005);
    EXPECT_EQ(percents.count(), 0);
    // ...one of 0.257 is, truncated to 25.
    observer.completePercentChanged(0.0, 0.257);
    ASSERT_EQ(percents.count(), 1);
    EXPECT_EQ(percents.at(0).at(0).toInt(), 25);
    // Right after a report, the next has to wait another 500 ms.
    observer.completePercentChanged(0.0, 0.6);
    EXPECT_EQ(percents.count(), 1);
    QThread::msleep(520);
    observer.completePercentChanged(0.0, 0.262); // 0.005 above the last report
    EXPECT_EQ(percents.count(), 1);
    observer.completePercentChanged(0.0, 0.6);
    ASSERT_EQ(percents.count(), 2);
    EXPECT_EQ(percents.at(1).at(0).toInt(), 60);
}

TEST(FilterStatusObserver, CancelIsClearedByTheNextStartAndCompletedMeasures)
{
    FilterStatusObserver observer;
    QSignalSpy finished(&observer, &FilterStatusObserver::finished);
    EXPECT_FALSE(observer.cancelationRequested());
    observer.cancel();
    EXPECT_TRUE(observer.cancelationRequested());
    EXPECT_EQ(finished.count(), 1);
    observer.started();
    EXPECT_FALSE(observer.cancelationRequested());
    QThread::msleep(30);
    observer.completed();
    EXPECT_EQ(finished.count(), 2);
    EXPECT_GE(observer.totalMSec(), 30);
}

TEST(ZEfFilterRenderer, WithoutGraphCopiesTheSourceAndSucceeds)
{
    ZEfFilterRenderer renderer;
    QSignalSpy finished(&renderer, &QThread::finished);
    QImage source = picture(7, 5);
    QImage result;
    renderer.render(&source, &result, nullptr, QStringLiteral("Copy"));
    ASSERT_TRUE(waitFinished(renderer, finished));
    renderer.wait();
    EXPECT_TRUE(renderer.completedSucceeded());
    EXPECT_EQ(result, source);
    EXPECT_EQ(renderer.jobName(), QStringLiteral("Copy"));
}

TEST(ZEfFilterRenderer, ShortRenderSucceedsWithoutProgress)
{
    QImage source = picture(16, 12);
    SlowGraph slow(source, 0);
    ZEfFilterRenderer renderer;
    QSignalSpy finished(&renderer, &QThread::finished);
    QSignalSpy progress(&renderer, &ZEfFilterRenderer::progress);
    QImage result;
    renderer.render(&source, &result, &slow.graph, QStringLiteral("Fast"));
    ASSERT_TRUE(waitFinished(renderer, finished));
    renderer.wait();
    QCoreApplication::processEvents();
    EXPECT_TRUE(renderer.completedSucceeded());
    EXPECT_EQ(progress.count(), 0);
    ASSERT_EQ(result.size(), source.size());
    EXPECT_EQ(result.pixel(3, 4), source.pixel(3, 4));
}

TEST(ZEfFilterRenderer, EveryThreadOfThePassGivesThePixelsOfAPassOnOne)
{
    // Odd sides, so that rows of every length and the picture's edges are met; alpha varies.
    const QImage source = ZefChains::oddPicture(157, 93, false);
    for (const ZefChains::Chain &chain : ZefChains::Chains) {
        SCOPED_TRACE(chain.name);
        LTZEFNodes::ZEFNodeGraph graph(nullptr);
        chain.build(graph, source);
        const QImage single = ZefChains::onePass(graph, source);
        ASSERT_FALSE(single.isNull());
        ASSERT_NE(single, source) << "the chain changes the picture";
        ZEfFilterRenderer renderer;
        QSignalSpy finished(&renderer, &QThread::finished);
        QImage picture = source;
        QImage result;
        renderer.render(&picture, &result, &graph, QString::fromLatin1(chain.name));
        ASSERT_TRUE(waitFinished(renderer, finished));
        renderer.wait();
        ASSERT_TRUE(renderer.completedSucceeded());
        EXPECT_EQ(result.format(), QImage::Format_ARGB32);
        EXPECT_EQ(ZefChains::firstDifference(result, single), "same");
    }
}

TEST(ZEfFilterRenderer, TheRowsOfARenderGoToSeveralThreads)
{
    if (ZefSlow::passThreads() < 2)
        GTEST_SKIP() << "the global thread pool runs one thread";
    // 8 rows of 20 ms for each thread: every thread of the pool is free long before the last.
    QImage source = picture(4, 8 * ZefSlow::passThreads());
    SlowGraph slow(source, 20);
    ZEfFilterRenderer renderer;
    QSignalSpy finished(&renderer, &QThread::finished);
    QImage result;
    renderer.render(&source, &result, &slow.graph, QStringLiteral("Spread"));
    ASSERT_TRUE(waitFinished(renderer, finished, 60000));
    renderer.wait();
    ASSERT_TRUE(renderer.completedSucceeded());
    EXPECT_EQ(slow.slow->rowsStarted.load(), source.height());
    EXPECT_GE(slow.slow->threadCount(), 2);
    EXPECT_EQ(result.pixel(3, source.height() - 1), source.pixel(3, source.height() - 1));
}

TEST(ZEfFilterRenderer, LongRenderReportsRisingPercentagesSpacedBy500Ms)
{
    // 200 rows of 10 ms for each thread of the pass: about two seconds.
    QImage source = picture(8, 200 * ZefSlow::passThreads());
    SlowGraph slow(source, 10);
    ZEfFilterRenderer renderer;
    QSignalSpy finished(&renderer, &QThread::finished);
    QList<qint64> times;
    QList<int> values;
    QElapsedTimer clock;
    QObject::connect(&renderer, &ZEfFilterRenderer::progress, [&](int pc) {
        times.append(clock.elapsed());
        values.append(pc);
    });
    QImage result;
    clock.start();
    renderer.render(&source, &result, &slow.graph, QStringLiteral("Slow"));
    ASSERT_TRUE(waitFinished(renderer, finished));
    renderer.wait();
    QCoreApplication::processEvents();
    EXPECT_TRUE(renderer.completedSucceeded());
    ASSERT_GE(values.size(), 1);
    // Spaced by more than 500 ms on the observer's clock, however long the pass takes on a busy
    // machine; seen here after the report's log line, whose time varies, hence the margin (a
    // report per row would come 10 ms apart).
    EXPECT_GE(times.first(), 450);
    for (int i = 1; i < times.size(); ++i)
        EXPECT_GE(times.at(i) - times.at(i - 1), 450) << i;
    for (int i = 1; i < values.size(); ++i)
        EXPECT_GT(values.at(i), values.at(i - 1));
    for (int pc : values) {
        EXPECT_GT(pc, 0);
        EXPECT_LE(pc, 100);
    }
}

TEST(ZEfFilterRenderer, CancelOnIdleChangesNothing)
{
    ZEfFilterRenderer renderer;
    QSignalSpy finished(&renderer, &QThread::finished);
    QImage source = picture(4, 4);
    QImage result;
    renderer.render(&source, &result, nullptr, QStringLiteral("Idle"));
    ASSERT_TRUE(waitFinished(renderer, finished));
    renderer.wait();
    ASSERT_TRUE(renderer.completedSucceeded());
    renderer.cancel();
    EXPECT_TRUE(renderer.completedSucceeded());
    EXPECT_EQ(renderer.jobName(), QStringLiteral("Idle"));
    EXPECT_EQ(result, source);
}

TEST(ZEfFilterRenderer, CancelStopsARunningJobAndClearsSuccess)
{
    // 2000 rows of 5 ms for each thread of the pass: ten seconds unless cancelled.
    QImage source = picture(4, longRows());
    SlowGraph slow(source, 5);
    ZEfFilterRenderer renderer;
    QImage result;
    renderer.render(&source, &result, &slow.graph, QStringLiteral("Long"));
    QThread::msleep(100);
    renderer.cancel();
    EXPECT_FALSE(renderer.isRunning());
    // Stopped before its last row.
    EXPECT_LT(slow.slow->rowsStarted.load(), source.height());
    EXPECT_FALSE(renderer.completedSucceeded());
}

TEST(ZEfFilterRenderer, CancelBeforeThePassStartsIsNotLost)
{
    QImage source = picture(4, longRows());
    SlowGraph slow(source, 5);
    ZEfFilterRenderer renderer;
    QImage result;
    for (int i = 0; i < 3; ++i) {
        renderer.render(&source, &result, &slow.graph, QStringLiteral("Long"));
        renderer.cancel();
        // No job ran to its last row (the count is of all three).
        EXPECT_LT(slow.slow->rowsStarted.load(), source.height()) << i;
        EXPECT_FALSE(renderer.completedSucceeded());
    }
    // The cancels of earlier jobs do not stop the next one.
    QImage small = picture(5, 5);
    SlowGraph quick(small, 0);
    QSignalSpy finished(&renderer, &QThread::finished);
    renderer.render(&small, &result, &quick.graph, QStringLiteral("Quick"));
    renderer.wait();
    EXPECT_TRUE(renderer.completedSucceeded());
    EXPECT_EQ(result.size(), small.size());
}

TEST(ZEfFilterRenderer, RenderDuringAJobCancelsItAndRunsTheNewOne)
{
    QImage longSource = picture(4, longRows());
    SlowGraph slow(longSource, 5);
    ZEfFilterRenderer renderer;
    QSignalSpy finished(&renderer, &QThread::finished);
    QImage longResult;
    renderer.render(&longSource, &longResult, &slow.graph, QStringLiteral("Long"));
    QThread::msleep(100);
    QImage source = picture(3, 3);
    QImage result;
    renderer.render(&source, &result, nullptr, QStringLiteral("Second"));
    EXPECT_LT(slow.slow->rowsStarted.load(), longSource.height());
    renderer.wait();
    EXPECT_TRUE(renderer.completedSucceeded());
    EXPECT_EQ(renderer.jobName(), QStringLiteral("Second"));
    EXPECT_EQ(result, source);
    EXPECT_TRUE(longResult.isNull());
}

TEST(ZEfFilterRenderer, EveryJobsEndCarriesTheNumberRenderGaveIt)
{
    // Three jobs: one that ends by itself, one cancelled while it runs, one that replaces a
    // running job. Each end is told once, in order, with its own number, whenever it is
    // delivered; the thread no longer runs when an end is told.
    ZEfFilterRenderer renderer;
    QList<int> ended;
    QList<bool> runningAtEnd;
    QObject::connect(&renderer, &ZEfFilterRenderer::jobEnded, [&](int job) {
        ended.append(job);
        runningAtEnd.append(renderer.isRunning());
    });
    QImage source = picture(3, 3);
    QImage result;
    const int first = renderer.render(&source, &result, nullptr, QStringLiteral("First"));
    ASSERT_TRUE(renderer.wait(60000));
    QImage longSource = picture(4, longRows());
    SlowGraph slow(longSource, 5);
    QImage longResult;
    const int second = renderer.render(&longSource, &longResult, &slow.graph, QStringLiteral("Long"));
    renderer.cancel();
    renderer.render(&longSource, &longResult, &slow.graph, QStringLiteral("Long again"));
    const int fourth = renderer.render(&source, &result, nullptr, QStringLiteral("Last"));
    ASSERT_TRUE(renderer.wait(60000));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(fourth, 4);
    EXPECT_EQ(ended, (QList<int> {1, 2, 3, 4}));
    EXPECT_EQ(runningAtEnd, (QList<bool> {false, false, false, false}));
    EXPECT_TRUE(renderer.completedSucceeded());
    EXPECT_EQ(result, source);
}

TEST(ZEfFilterRenderer, DestructorStopsARunningJob)
{
    QImage source = picture(4, longRows());
    SlowGraph slow(source, 5);
    QImage result;
    {
        ZEfFilterRenderer renderer;
        renderer.render(&source, &result, &slow.graph, QStringLiteral("Long"));
        QThread::msleep(50);
    }
    EXPECT_LT(slow.slow->rowsStarted.load(), source.height());
    EXPECT_TRUE(result.isNull());
}

} // namespace
