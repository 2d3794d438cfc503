// The status bar's report of the scene views' drawing: shown at once when a step says frames
// follow, or once frames take long while more wait; it counts the views drawn of those asked
// for and goes when all are drawn, or when the frames a step announced never come.
#include "ovscenedrawingprogress.h"

#include "ltsv_framequeue.h"

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SceneDrawingProgressTest : public ::testing::Test
{
protected:
    // A status bar with a line of text, as the main window's, measured before the report joins.
    void SetUp() override
    {
        window.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Selected: Ball")));
        window.resize(800, 400);
        window.show();
        QTest::qWait(0);
        statusBarHeight = window.statusBar()->height();
        progress = new OVSceneDrawingProgress(window.statusBar());
        QTest::qWait(0);
    }

    static void report(int drawn, int waiting, int lastFrameMs)
    {
        emit LTSceneViewFrameQueue::instance()->progressed(drawn, waiting, lastFrameMs);
    }
    bool shown() const { return progress->widget()->isVisible(); }

    QMainWindow window;
    int statusBarHeight = 0;
    OVSceneDrawingProgress *progress = nullptr;
};

} // namespace

TEST_F(SceneDrawingProgressTest, AStepThatSaysFramesFollowShowsTheReportUntilAllAreDrawn)
{
    EXPECT_FALSE(shown());
    progress->expectFrames();
    ASSERT_TRUE(shown()) << "shown before the first frame";
    EXPECT_GT(progress->widget()->width(), 0) << "placed at once";
    EXPECT_EQ(progress->bar()->maximum(), 0) << "how many frames is not known yet";

    report(0, 4, 0);
    EXPECT_EQ(progress->bar()->maximum(), 4);
    EXPECT_EQ(progress->bar()->value(), 0);
    report(1, 3, 20);
    EXPECT_EQ(progress->bar()->value(), 1) << "quick frames keep it once shown";
    report(3, 1, 20);
    EXPECT_EQ(progress->bar()->value(), 3);
    EXPECT_TRUE(shown());
    report(4, 0, 20);
    EXPECT_FALSE(shown());
}

// Unasked, the report shows once a frame took long while more wait, or once the round of frames
// would take long, those that wait at the pace of the last (four views, each a little quicker
// than a slow frame).
TEST_F(SceneDrawingProgressTest, OnlySlowFramesWithMoreWaitingShowItUnasked)
{
    constexpr int slowFrame = OVSceneDrawingProgress::SlowFrameMs;
    constexpr int slowRound = OVSceneDrawingProgress::SlowRoundMs;
    const struct
    {
        int drawn;
        int waiting;
        int lastFrameMs;
        bool shows;
    } cases[] = {
        {0, 2, 0, false},
        {1, 1, slowFrame - 1, false},
        // Three quarters of a slow round: room for the time the cases themselves take.
        {1, 3, slowRound / 4, false},
        {1, 0, slowFrame * 3, false},
        {1, 3, slowFrame, true},
        {4, 0, 10, false},
        {1, 3, (slowRound + 2) / 3, true},
    };
    for (const auto &c : cases) {
        report(c.drawn, c.waiting, c.lastFrameMs);
        EXPECT_EQ(shown(), c.shows)
            << c.drawn << " drawn, " << c.waiting << " waiting, " << c.lastFrameMs << " ms";
    }
    EXPECT_EQ(progress->bar()->value(), 1);
    EXPECT_EQ(progress->bar()->maximum(), 4);
    report(4, 0, 10);
    EXPECT_FALSE(shown());
}

// The time the round has taken counts: quick frames after a long wait for the first show it.
TEST_F(SceneDrawingProgressTest, ARoundThatHasTakenLongShowsItAtItsPace)
{
    constexpr int frameMs = (OVSceneDrawingProgress::SlowRoundMs + 5) / 6;
    report(0, 4, 0);
    report(1, 3, frameMs);
    EXPECT_FALSE(shown()) << "half the time of a slow round";
    report(4, 0, frameMs);

    report(0, 4, 0);
    QTest::qWait(OVSceneDrawingProgress::SlowRoundMs / 2);
    report(1, 3, frameMs);
    EXPECT_TRUE(shown());
    report(4, 0, frameMs);
    EXPECT_FALSE(shown());
}

TEST_F(SceneDrawingProgressTest, FramesThatNeverComeLetTheReportGo)
{
    progress->expectFrames();
    ASSERT_TRUE(shown());
    QTRY_VERIFY_WITH_TIMEOUT(!shown(), 3 * OVSceneDrawingProgress::ExpectedWithinMs);
    report(0, 2, 0);
    EXPECT_FALSE(shown()) << "no longer expected";
}

// The status bar is as high as its tallest widget, shown or not: the report must not make it
// taller, which would take the height from the views (and draw them anew) while they draw.
TEST_F(SceneDrawingProgressTest, TakesNoHeightFromTheWindow)
{
    EXPECT_EQ(window.statusBar()->height(), statusBarHeight);
    progress->expectFrames();
    QTest::qWait(0);
    EXPECT_TRUE(shown());
    EXPECT_EQ(window.statusBar()->height(), statusBarHeight);
}
