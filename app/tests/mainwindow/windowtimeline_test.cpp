// The animation timeline in the program's main window: the strip holds the timeline panel over
// the container of the node the node-graph editor picks for the selected object (its graph's last
// node); a keyframe set there and Play Forward move the current frame and redraw the scene views;
// closing or
// destroying the window while it plays stops the player thread first (the sanitizers watch the
// rest). A picture of the timeline strip (timeline.png) is written when OVALDRA_SCREENSHOT_DIR
// names a folder. Every case runs the real window, shown with the program's default workspace,
// over the fixture's temporary settings; the waits for frames have a generous time limit.

#include "windowtestsupport.h"

#include "lttimeline.h"
#include "ovcore.h"
#include "ovsceneview.h"

#include "ltf_ngobject.h"
#include "lton_nodegraph.h"

#include <QDir>
#include <QEvent>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Time limit of every wait for frames: far beyond what these cases need, even under the
// sanitizers and a software OpenGL driver.
constexpr int WaitLimitMilliseconds = 60000;

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }

    int paints = 0;
};

class WindowTimelineTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        workspacePanes = DefaultWorkspacePanes;
    }

    // The window as the program builds it, shown so that the scene views draw.
    void buildShownWindow()
    {
        buildWindow();
        window->resize(1200, 800);
        window->show();
        runPendingEvents();
    }

    LTTimeline *timeline() const { return window->ui.timeline; }

    template<typename T>
    T *control(const char *name) const
    {
        return timeline()->findChild<T *>(QString::fromLatin1(name));
    }

    // The container whose frames the panel plays.
    VAZevir::IParameterContainer *playedFrames() const { return timeline()->masterContainer(); }

    // Whether playback has ended and the panel's controls are back, within the limit.
    bool waitUntilIdle() const
    {
        QToolButton *play = control<QToolButton>("playForwardTB");
        return play && QTest::qWaitFor([play] { return play->isEnabled(); }, WaitLimitMilliseconds);
    }

    // A selected sphere with a keyframe at frame 0 set through the panel; the panel is playing
    // forward and the scene has reached frame 3.
    void playWithAKeyframedObject()
    {
        LTNGObject *object = addObject(QStringLiteral("Ball"));
        ASSERT_NE(object, nullptr);
        runPendingEvents();
        ASSERT_NE(object->nodeGraph(), nullptr);
        // The panel shows the object's last node, which the node-graph editor picks and
        // announces when it is given the selected object's graph: the node's frames are the ones
        // played and keyed.
        LTNodes::Node *last = object->nodeGraph()->lastNode();
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(timeline()->currentContainer(), last->paramContainer());
        ASSERT_EQ(timeline()->masterContainer(), last->paramContainer());
        VAZevir::IParameterContainer *keyed = timeline()->currentContainer();

        timeline()->setCurrentFrame(0);
        control<QToolButton>("addKeyframeTB")->click();
        ASSERT_EQ(keyed->keyframes(), QList<int>({0}));

        control<QToolButton>("playForwardTB")->click();
        VAZevir::IParameterContainer *frames = playedFrames();
        ASSERT_TRUE(QTest::qWaitFor(
            [frames] { return frames->currentFrame() >= 3; }, WaitLimitMilliseconds));
    }
};

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

#define REQUIRE_DISPLAY()                                                                          \
    if (!haveDisplay())                                                                            \
    GTEST_SKIP() << "no display to open the scene views' OpenGL contexts on"

TEST_F(WindowTimelineTest, PlayForwardAdvancesTheSceneAndRedrawsTheViews)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    EXPECT_EQ(timeline()->height(), 59);
    const QList<OVSceneView *> views = window->findChildren<OVSceneView *>();
    ASSERT_FALSE(views.isEmpty());
    PaintCounter counter;
    for (OVSceneView *view : views)
        view->installEventFilter(&counter);

    playWithAKeyframedObject();
    // The core redraws the views for the frames as they come.
    const int paintsAtFrame3 = counter.paints;
    VAZevir::IParameterContainer *frames = playedFrames();
    ASSERT_TRUE(
        QTest::qWaitFor([frames] { return frames->currentFrame() >= 6; }, WaitLimitMilliseconds));
    EXPECT_TRUE(
        QTest::qWaitFor([&counter, paintsAtFrame3] { return counter.paints > paintsAtFrame3; },
            WaitLimitMilliseconds));
    EXPECT_EQ(control<QSpinBox>("currentFrameSB")->value(), frames->currentFrame());

    control<QToolButton>("stopTB")->click();
    ASSERT_TRUE(waitUntilIdle());
    const int stoppedAt = frames->currentFrame();
    EXPECT_GE(stoppedAt, 6);
    EXPECT_EQ(control<QSpinBox>("currentFrameSB")->value(), stoppedAt);
    for (OVSceneView *view : views)
        view->removeEventFilter(&counter);
}

TEST_F(WindowTimelineTest, ClosingDuringPlaybackStopsThePlayerFirst)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    playWithAKeyframedObject();
    window->core->setModified(false);

    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts->prompts().isEmpty()) << "an unmodified scene is not asked about";
    // Nothing plays any more: the controls are back once the last frames have arrived, and the
    // scene's frame stays where they left it.
    ASSERT_TRUE(waitUntilIdle());
    VAZevir::IParameterContainer *frames = playedFrames();
    ASSERT_NE(frames, nullptr);
    const int frame = frames->currentFrame();
    QTest::qWait(200);
    EXPECT_EQ(frames->currentFrame(), frame);
    destroyWindow();
}

TEST_F(WindowTimelineTest, DestroyingTheWindowDuringPlaybackIsClean)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    playWithAKeyframedObject();
    // The window goes while the player's thread is running, not after playback has ended.
    ASSERT_TRUE(control<QToolButton>("stopTB")->isEnabled());
    ASSERT_FALSE(control<QToolButton>("playForwardTB")->isEnabled());
    window->core->setModified(false);
    // What follows is checked by the sanitizers alone: a player thread that outlived the panel,
    // or a queued frame delivered to the gone panel or scene, reads freed memory.
    destroyWindow();
    QTest::qWait(100);
}

TEST_F(WindowTimelineTest, StoresAPictureOfTheTimelineStrip)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    REQUIRE_DISPLAY();
    buildShownWindow();
    LTNGObject *object = addObject(QStringLiteral("Ball"));
    ASSERT_NE(object, nullptr);
    runPendingEvents();
    for (int frame : {10, 40, 65}) {
        timeline()->setCurrentFrame(frame);
        control<QToolButton>("addKeyframeTB")->click();
    }
    timeline()->setCurrentFrame(25);
    control<QToolButton>("autoAnimationTB")->setChecked(true);
    runPendingEvents();

    const QImage picture = window->ui.timelineParent->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("timeline.png")), "PNG"));
}

} // namespace
