// Playback of the timeline on the player's thread, watched through a recording owner: the frames
// that each direction and play mode show and where they end, the controls while playing, play
// pressed while playing, stop and stopPlayback, the pace of the frames, and a panel destroyed
// while it plays. The waits for frames have a generous time limit; no test bounds how long
// playback may take, only how fast frames may come.
#include "lttimeline.h"

#include "timelinetestsupport.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using TimelineTest::Controls;
using TimelineTest::FramesContainer;
using TimelineTest::RecordingOwner;

namespace {

// Time limit of every wait: far beyond any playback of these tests, even under the sanitizers.
constexpr int WaitLimitMilliseconds = 30000;

// A panel over a scene of 100 frames, with a count of the frames that playback emitted, taken on
// the player's thread as each is emitted (the owner hears of them later, on the interface
// thread).
struct Playback
{
    Playback()
        : scene(100)
        , timeline(new LTTimeline)
        , controls(*timeline)
    {
        timeline->setOwner(&owner);
        timeline->setMasterContainer(&scene);
        QObject::connect(
            timeline.get(), &LTTimeline::setCurrentFrameSignal, timeline.get(),
            [this](int) { ++emitted; }, Qt::DirectConnection);
    }

    // Whether the panel is idle again (playback finished and the controls back) within the limit.
    bool waitUntilIdle()
    {
        return QTest::qWaitFor(
            [this] { return controls.playForward->isEnabled(); }, WaitLimitMilliseconds);
    }
    // Whether the owner has heard of count frames within the limit.
    bool waitForFrames(size_t count)
    {
        return QTest::qWaitFor(
            [this, count] { return owner.frames.size() >= count; }, WaitLimitMilliseconds);
    }

    FramesContainer scene;
    RecordingOwner owner;
    std::unique_ptr<LTTimeline> timeline;
    Controls controls;
    std::atomic<int> emitted {0};
};

} // namespace

// Forward and backward in each mode, with the first-frame box, the end frame 100 and the duration
// as given: the frames the owner hears of, in order, until playback ends by itself.
TEST(TimelinePlayer, EachModeShowsItsFramesAndEnds)
{
    struct Case
    {
        const char *what;
        bool forward;
        QToolButton *Controls::*mode;
        int firstFrame;
        int startFrame;
        int duration;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Step 1 wraps to the first frame; the 4th step exceeds the duration and still shows.
        {"loop from the end frame", true, &Controls::playLoop, 0, 100, 3, {0, 1, 2, 3}},
        {"loop to the first-frame box", true, &Controls::playLoop, 20, 99, 2, {100, 20, 21}},
        {"loop from frame 0, duration 3", true, &Controls::playLoop, 0, 0, 3, {1, 2, 3, 4}},
        // Step 2 turns round at the end frame, which therefore shows twice.
        {"ping-pong at the end frame", true, &Controls::playPingPong, 0, 99, 4,
            {100, 100, 99, 98, 97}},
        // Once ends at the end frame without showing it again, long before the duration.
        {"once to the end frame", true, &Controls::playOnce, 0, 98, 1000, {99, 100}},
        {"once from the end frame", true, &Controls::playOnce, 0, 100, 1000, {}},
        {"backward loop from the first frame", false, &Controls::playLoop, 10, 10, 2,
            {100, 99, 98}},
        {"backward ping-pong at the first frame", false, &Controls::playPingPong, 0, 1, 3,
            {0, 0, 1, 2}},
        {"backward once to the first frame", false, &Controls::playOnce, 5, 7, 1000, {6, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Playback playback;
        Controls &controls = playback.controls;
        ASSERT_TRUE(controls.complete());
        controls.firstFrame->setValue(c.firstFrame);
        controls.duration->setValue(c.duration);
        (controls.*c.mode)->click();
        playback.timeline->setCurrentFrame(c.startFrame);
        playback.owner.frames.clear();

        (c.forward ? controls.playForward : controls.playBackward)->click();
        ASSERT_TRUE(playback.waitUntilIdle());
        EXPECT_EQ(playback.owner.frames, c.expected);
        EXPECT_EQ(playback.emitted.load(), static_cast<int>(c.expected.size()));
        const int last = c.expected.empty() ? c.startFrame : c.expected.back();
        EXPECT_EQ(playback.timeline->currentFrame(), last);
        EXPECT_EQ(playback.scene.currentFrame(), last);
        EXPECT_FALSE(controls.stop->isEnabled());
    }
}

// While playing, Stop is the only control; auto animation goes off and stays off.
TEST(TimelinePlayer, WhilePlayingOnlyStopIsEnabled)
{
    Playback playback;
    Controls &controls = playback.controls;
    ASSERT_TRUE(controls.complete());
    ASSERT_EQ(playback.scene.setKeyframeAt(5), 0);
    ASSERT_EQ(playback.scene.setKeyframeAt(60), 0);
    playback.timeline->setCurrentFrame(30);
    controls.autoAnimation->click();
    ASSERT_TRUE(controls.autoAnimation->isChecked());
    ASSERT_TRUE(playback.timeline->autoAnimationIsEnabled());

    controls.playForward->click();
    for (QWidget *widget : controls.all()) {
        EXPECT_EQ(widget->isEnabled(), widget == controls.stop)
            << widget->objectName().toStdString();
    }
    EXPECT_FALSE(controls.autoAnimation->isChecked());
    EXPECT_FALSE(playback.timeline->autoAnimationIsEnabled());
    // Frames arriving during playback keep it so.
    ASSERT_TRUE(playback.waitForFrames(2));
    EXPECT_FALSE(controls.addKeyframe->isEnabled());
    EXPECT_FALSE(controls.gotoPrevKeyframe->isEnabled());
    EXPECT_TRUE(controls.stop->isEnabled());

    controls.stop->click();
    ASSERT_TRUE(playback.waitUntilIdle());
    EXPECT_FALSE(controls.stop->isEnabled());
    EXPECT_TRUE(controls.gotoPrevKeyframe->isEnabled());
    EXPECT_TRUE(controls.autoAnimation->isEnabled());
    EXPECT_FALSE(controls.autoAnimation->isChecked());
}

// Play pressed while playing neither restarts playback nor turns it round.
TEST(TimelinePlayer, PlayWhilePlayingDoesNothing)
{
    Playback playback;
    ASSERT_TRUE(playback.controls.complete());
    playback.timeline->setCurrentFrame(10);
    playback.owner.frames.clear();
    playback.controls.playForward->click();
    ASSERT_TRUE(playback.waitForFrames(2));
    // The buttons are disabled; the slots themselves must refuse as well.
    ASSERT_TRUE(QMetaObject::invokeMethod(playback.timeline.get(), "on_playBackwardTB_clicked"));
    ASSERT_TRUE(QMetaObject::invokeMethod(playback.timeline.get(), "on_playForwardTB_clicked"));
    ASSERT_TRUE(playback.waitForFrames(6));
    playback.controls.stop->click();
    ASSERT_TRUE(playback.waitUntilIdle());

    const std::vector<int> &frames = playback.owner.frames;
    ASSERT_GE(frames.size(), 6u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], 11 + static_cast<int>(i)) << "frame " << i;
}

// Stop lets the step under way finish: at most one more frame comes.
TEST(TimelinePlayer, StopEndsAfterTheCurrentStep)
{
    Playback playback;
    ASSERT_TRUE(playback.controls.complete());
    playback.controls.playForward->click();
    ASSERT_TRUE(playback.waitForFrames(3));
    playback.controls.stop->click();
    const int emittedAfterStop = playback.emitted.load();
    ASSERT_TRUE(playback.waitUntilIdle());
    EXPECT_LE(playback.emitted.load(), emittedAfterStop + 1);
    // Every emitted frame reached the owner before the panel went idle.
    EXPECT_EQ(static_cast<int>(playback.owner.frames.size()), playback.emitted.load());
}

// A stop right after the start (the window closing at once) is not lost to the starting thread:
// playback ends within one step instead of running its whole duration.
TEST(TimelinePlayer, StopRightAfterPlayIsKept)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Playback playback;
        ASSERT_TRUE(playback.controls.complete());
        playback.controls.playForward->click();
        playback.timeline->stopPlayback();
        EXPECT_LE(playback.emitted.load(), 1);
        ASSERT_TRUE(playback.waitUntilIdle());
        EXPECT_LE(playback.emitted.load(), 1);
    }
}

// stopPlayback returns once the player's thread has ended: nothing is emitted afterwards, frames
// still on their way are dropped (the scene keeps the last frame shown), and the panel is idle at
// once.
TEST(TimelinePlayer, StopPlaybackWaitsForThePlayer)
{
    Playback playback;
    ASSERT_TRUE(playback.controls.complete());
    playback.timeline->setCurrentFrame(50);
    playback.controls.playBackward->click();
    ASSERT_TRUE(playback.waitForFrames(3));
    // Without taking events, until a frame waits in the queue.
    const int heardBefore = static_cast<int>(playback.owner.frames.size());
    QElapsedTimer timer;
    timer.start();
    while (playback.emitted.load() <= heardBefore && timer.elapsed() < WaitLimitMilliseconds)
        QThread::msleep(1);
    ASSERT_GT(playback.emitted.load(), heardBefore);
    playback.timeline->stopPlayback();
    const int emittedAtReturn = playback.emitted.load();
    const std::vector<int> heardAtReturn = playback.owner.frames;
    EXPECT_TRUE(playback.controls.playForward->isEnabled());
    EXPECT_FALSE(playback.controls.stop->isEnabled());
    QTest::qWait(100);
    EXPECT_EQ(playback.emitted.load(), emittedAtReturn);
    EXPECT_EQ(playback.owner.frames, heardAtReturn);
    EXPECT_EQ(playback.scene.currentFrame(), heardAtReturn.back());
    EXPECT_EQ(playback.timeline->currentFrame(), heardAtReturn.back());
    // Calling it again, or on an idle panel, returns at once.
    playback.timeline->stopPlayback();
    LTTimeline idle;
    idle.stopPlayback();
}

// n frames take at least (n - 1) x 25 milliseconds: at most 40 frames per second.
TEST(TimelinePlayer, FramesComeAtMostFortyPerSecond)
{
    Playback playback;
    ASSERT_TRUE(playback.controls.complete());
    constexpr int count = 9;
    QElapsedTimer timer;
    timer.start();
    playback.controls.playForward->click();
    ASSERT_TRUE(playback.waitForFrames(count));
    EXPECT_GE(timer.elapsed(), (count - 1) * 25);
    playback.timeline->stopPlayback();
}

// The panel stops and waits for its player before it goes; frames still queued for it are
// dropped with it.
TEST(TimelinePlayer, DestroyingThePanelWhilePlayingIsClean)
{
    Playback playback;
    ASSERT_TRUE(playback.controls.complete());
    playback.controls.playForward->click();
    ASSERT_TRUE(playback.waitForFrames(2));
    playback.timeline.reset();
    const size_t heard = playback.owner.frames.size();
    QTest::qWait(100);
    EXPECT_EQ(playback.owner.frames.size(), heard);
}
