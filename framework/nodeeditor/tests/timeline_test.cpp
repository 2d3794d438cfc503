// The timeline panel on the interface thread: its form, the frame boxes taken from the master
// container, the clamped current frame and what the owner hears of it, the frame boxes' edits and
// the owner's block, keyframe buttons and navigation on the shown container, and the enabled
// states of the controls.
#include "lttimeline.h"

#include "timelinetestsupport.h"

#include "lttimelinewidget.h"
#include "ltui_styleconfig.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

#include <vector>

#include <gtest/gtest.h>

using TimelineTest::Controls;
using TimelineTest::FramesContainer;
using TimelineTest::RecordingOwner;

namespace {

std::vector<int> frames(std::initializer_list<int> list)
{
    return std::vector<int>(list);
}

} // namespace

// The strip: 59 pixels high, frame boxes left of the ruler, the controls' two rows on the right.
TEST(Timeline, FormArrangesTheStrip)
{
    LTTimeline timeline;
    EXPECT_EQ(timeline.objectName(), QStringLiteral("LTTimeline"));
    EXPECT_EQ(timeline.minimumHeight(), 59);
    EXPECT_EQ(timeline.maximumHeight(), 59);
    EXPECT_EQ(timeline.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    auto *outer = qobject_cast<QVBoxLayout *>(timeline.layout());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->contentsMargins(), QMargins(3, 12, 3, 0));
    ASSERT_EQ(outer->count(), 1);
    auto *strip = qobject_cast<QHBoxLayout *>(outer->itemAt(0)->layout());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->spacing(), 8);
    ASSERT_EQ(strip->count(), 3);

    // Left: first frame above current frame.
    QLayout *boxes = strip->itemAt(0)->layout();
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->itemAt(0)->widget()->objectName(), QStringLiteral("firstFrameSB"));
    EXPECT_EQ(boxes->itemAt(1)->widget()->objectName(), QStringLiteral("currentFrameSB"));

    // Middle: the ruler, which takes the spare width.
    auto *ruler = qobject_cast<LTTimelineWidget *>(strip->itemAt(1)->widget());
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(ruler->objectName(), QStringLiteral("timeline"));
    EXPECT_EQ(ruler->minimumHeight(), 44);
    EXPECT_EQ(ruler->maximumHeight(), 44);
    EXPECT_EQ(ruler->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(ruler->sizePolicy().horizontalStretch(), 10);

    // Right: end frame, keyframe buttons and duration; below, navigation, playback and modes.
    QWidget *controls = strip->itemAt(2)->widget();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->objectName(), QStringLiteral("controlsWidget"));
    QLayout *rows = controls->layout();
    ASSERT_NE(rows, nullptr);
    ASSERT_GE(rows->count(), 2);
    auto namesOf = [](QLayout *layout) {
        QStringList names;
        for (int i = 0; i < layout->count(); ++i) {
            QWidget *widget = layout->itemAt(i)->widget();
            names << (widget ? widget->objectName() : QStringLiteral("spacer"));
        }
        return names;
    };
    EXPECT_EQ(namesOf(rows->itemAt(0)->layout()),
        QStringList({"endFrameSB", "autoAnimationTB", "addKeyframeTB", "removeKeyframeTB", "spacer",
            "durationLabel", "durationSB"}));
    EXPECT_EQ(namesOf(rows->itemAt(1)->layout()),
        QStringList({"gotoFirstFrameTB", "gotoPrevKeyframeTB", "playBackwardTB", "stopTB",
            "playForwardTB", "gotoNextKeyframeTB", "gotoEndFrameTB", "spacer", "playLoopTB",
            "playPingPongTB", "playOnceTB"}));
}

// Every button: 21 x 21, its tool tip, its skin picture as icon; the three play modes are one
// exclusive group that starts on loop.
TEST(Timeline, ButtonsCarryToolTipsAndSkinPictures)
{
    LTTimeline timeline;
    struct Case
    {
        const char *name;
        const char *toolTip;
        const char *picture;
        bool checkable;
    };
    const Case cases[] = {
        {"autoAnimationTB", "Auto Animation", "timelineAutoAnimation", true},
        {"addKeyframeTB", "Add Keyframe", "timelineAddKeyframe", false},
        {"removeKeyframeTB", "Remove Keyframe", "timelineRemoveKeyframe", false},
        {"gotoFirstFrameTB", "Goto First Frame", "timelineGotoStart", false},
        {"gotoPrevKeyframeTB", "Goto Previous Keyframe", "timelineGotoPrevKey", false},
        {"playBackwardTB", "Play Backward", "timelinePlayBackward", false},
        {"stopTB", "Stop", "timelineStop", false},
        {"playForwardTB", "Play Forward", "timelinePlayForward", false},
        {"gotoNextKeyframeTB", "Goto Next Keyframe", "timelineGotoNextKey", false},
        {"gotoEndFrameTB", "Goto End Frame", "timelineGotoEnd", false},
        {"playLoopTB", "Play Loop", "timelinePlayLoop", true},
        {"playPingPongTB", "Play Ping Pong", "timelinePlayPingPong", true},
        {"playOnceTB", "Play Once", "timelinePlayOnce", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *button = timeline.findChild<QToolButton *>(QString::fromLatin1(c.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->minimumSize(), QSize(21, 21));
        EXPECT_EQ(button->maximumSize(), QSize(21, 21));
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(c.toolTip));
        EXPECT_EQ(button->isCheckable(), c.checkable);
        const QString key = QString::fromLatin1(c.picture);
        EXPECT_TRUE(LTStyleConfig::instance()->containsValue(key));
        EXPECT_EQ(button->icon().isNull(), LTStyleConfig::instance()->value<QPixmap>(key).isNull());
    }
    auto *label = timeline.findChild<QLabel *>(QStringLiteral("durationLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->minimumSize(), QSize(21, 21));
    EXPECT_EQ(label->maximumSize(), QSize(21, 21));
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_TRUE(LTStyleConfig::instance()->containsValue(QStringLiteral("timelineDuration")));
    EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(),
        LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("timelineDuration")).size());

    struct Box
    {
        const char *name;
        const char *toolTip;
    };
    const Box boxes[] = {{"firstFrameSB", "First frame"}, {"currentFrameSB", "Current frame"},
        {"endFrameSB", "End frame"}, {"durationSB", "Animation Length"}};
    for (const Box &b : boxes) {
        SCOPED_TRACE(b.name);
        auto *box = timeline.findChild<QSpinBox *>(QString::fromLatin1(b.name));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->toolTip(), QString::fromLatin1(b.toolTip));
        EXPECT_EQ(box->minimumWidth(), 48);
        EXPECT_EQ(box->maximumWidth(), 48);
        EXPECT_EQ(box->buttonSymbols(), QAbstractSpinBox::NoButtons);
    }

    // One play mode at a time, loop at start; choosing the chosen one again keeps it.
    Controls controls(timeline);
    ASSERT_TRUE(controls.complete());
    EXPECT_TRUE(controls.playLoop->isChecked());
    ASSERT_NE(controls.playLoop->group(), nullptr);
    EXPECT_EQ(controls.playLoop->group(), controls.playOnce->group());
    EXPECT_EQ(controls.playLoop->group(), controls.playPingPong->group());
    EXPECT_EQ(controls.playLoop->group()->parent(), &timeline);
    FramesContainer scene(100);
    timeline.setMasterContainer(&scene);
    controls.playOnce->click();
    EXPECT_TRUE(controls.playOnce->isChecked());
    EXPECT_FALSE(controls.playLoop->isChecked());
    controls.playOnce->click();
    EXPECT_TRUE(controls.playOnce->isChecked());
    controls.playPingPong->click();
    EXPECT_FALSE(controls.playOnce->isChecked());
    EXPECT_TRUE(controls.playPingPong->isChecked());
}

// The current-frame box takes the skin's current-frame colour for its text when it is shown.
TEST(Timeline, CurrentFrameBoxShowsInTheSkinColour)
{
    const QString key = QStringLiteral("LTTimeline.currentFrameColor");
    ASSERT_TRUE(LTStyleConfig::instance()->containsValue(key));
    const QColor colour = LTStyleConfig::instance()->value<QColor>(key);
    LTTimeline timeline;
    Controls controls(timeline);
    ASSERT_TRUE(controls.complete());
    timeline.show();
    EXPECT_EQ(controls.currentFrame->palette().color(QPalette::Text), colour);
    // Only that box: the others keep their ordinary text colour.
    EXPECT_NE(controls.firstFrame->palette().color(QPalette::Text), colour);
    EXPECT_NE(controls.endFrame->palette().color(QPalette::Text), colour);
}

TEST(Timeline, MasterContainerSetsTheFrameBoxesAndIsShown)
{
    FramesContainer scene(100);
    scene.setCurrentFrame(30);
    RecordingOwner owner;
    LTTimeline timeline;
    timeline.setOwner(&owner);
    Controls controls(timeline);
    ASSERT_TRUE(controls.complete());

    // Without containers nothing can be used.
    for (QWidget *widget : controls.all())
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();

    timeline.setMasterContainer(&scene);
    EXPECT_EQ(controls.firstFrame->minimum(), 0);
    EXPECT_EQ(controls.firstFrame->maximum(), 100);
    EXPECT_EQ(controls.firstFrame->value(), 0);
    EXPECT_EQ(controls.currentFrame->minimum(), 0);
    EXPECT_EQ(controls.currentFrame->maximum(), 100);
    EXPECT_EQ(controls.currentFrame->value(), 30);
    EXPECT_EQ(timeline.currentFrame(), 30);
    EXPECT_EQ(controls.endFrame->minimum(), 1);
    EXPECT_EQ(controls.endFrame->maximum(), 65565);
    EXPECT_EQ(controls.endFrame->value(), 100);
    EXPECT_EQ(controls.duration->minimum(), 1);
    EXPECT_EQ(controls.duration->maximum(), 65565);
    EXPECT_EQ(controls.duration->value(), 1000);
    EXPECT_EQ(timeline.masterContainer(), &scene);
    EXPECT_EQ(timeline.currentContainer(), &scene);
    EXPECT_TRUE(owner.frames.empty());
    EXPECT_TRUE(controls.playForward->isEnabled());
    EXPECT_FALSE(controls.stop->isEnabled());

    // A selection is shown; no selection shows the master container again.
    FramesContainer object(100);
    timeline.selectedContainerChanged(&object);
    EXPECT_EQ(timeline.currentContainer(), &object);
    EXPECT_EQ(timeline.masterContainer(), &scene);
    timeline.selectedContainerChanged(nullptr);
    EXPECT_EQ(timeline.currentContainer(), &scene);

    // Taking the master container away disables everything again.
    timeline.selectedContainerChanged(&object);
    timeline.setMasterContainer(nullptr);
    EXPECT_EQ(timeline.currentContainer(), nullptr);
    EXPECT_EQ(timeline.masterContainer(), nullptr);
    for (QWidget *widget : controls.all())
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
}

TEST(Timeline, SetCurrentFrameClampsToTheSceneAndTellsTheOwnerOnce)
{
    struct Case
    {
        int asked;
        int shown;
    };
    const Case cases[] = {{-5, 0}, {40, 40}, {100, 100}, {101, 100}, {5000, 100}};
    FramesContainer scene(100);
    RecordingOwner owner;
    LTTimeline timeline;
    timeline.setOwner(&owner);
    timeline.setMasterContainer(&scene);
    Controls controls(timeline);
    ASSERT_TRUE(controls.complete());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        owner.frames.clear();
        timeline.setCurrentFrame(c.asked);
        EXPECT_EQ(controls.currentFrame->value(), c.shown);
        EXPECT_EQ(timeline.currentFrame(), c.shown);
        EXPECT_EQ(scene.currentFrame(), c.shown);
        EXPECT_EQ(owner.frames, frames({c.shown}));
    }

    // Without a scene there is nothing to move and nobody is told.
    LTTimeline empty;
    RecordingOwner emptyOwner;
    empty.setOwner(&emptyOwner);
    empty.setCurrentFrame(10);
    EXPECT_TRUE(emptyOwner.frames.empty());
}

// Typing into the frame boxes: the end frame sets the scene's length and the boxes' ranges, the
// current frame moves the scene without telling the owner; both are ignored while the owner
// blocks focus-out edits.
TEST(Timeline, FrameBoxEditsFollowTheOwnersBlock)
{
    FramesContainer scene(100);
    RecordingOwner owner;
    LTTimeline timeline;
    timeline.setOwner(&owner);
    timeline.setMasterContainer(&scene);
    Controls controls(timeline);
    ASSERT_TRUE(controls.complete());

    owner.blocked = true;
    controls.endFrame->setValue(60);
    emit controls.endFrame->editingFinished();
    EXPECT_EQ(scene.numFrames(), 100);
    EXPECT_EQ(controls.currentFrame->maximum(), 100);
    controls.currentFrame->setValue(70);
    emit controls.currentFrame->editingFinished();
    EXPECT_EQ(scene.currentFrame(), 0);

    owner.blocked = false;
    emit controls.endFrame->editingFinished();
    EXPECT_EQ(scene.numFrames(), 60);
    EXPECT_EQ(controls.firstFrame->maximum(), 60);
    EXPECT_EQ(controls.currentFrame->maximum(), 60);
    // The box's new range pulled its value in.
    EXPECT_EQ(controls.currentFrame->value(), 60);
    controls.currentFrame->setValue(25);
    emit controls.currentFrame->editingFinished();
    EXPECT_EQ(scene.currentFrame(), 25);
    EXPECT_TRUE(owner.frames.empty());
}

// Keyframes 5 and 20 on the shown container: which buttons are enabled at which frame, and where
// previous and next lead.
TEST(Timeline, KeyframeButtonsFollowTheShownContainer)
{
    FramesContainer scene(100);
    FramesContainer object(100);
    ASSERT_EQ(object.setKeyframeAt(5), 0);
    ASSERT_EQ(object.setKeyframeAt(20), 0);
    RecordingOwner owner;
    LTTimeline timeline;
    timeline.setOwner(&owner);
    timeline.setMasterContainer(&scene);
    timeline.selectedContainerChanged(&object);
    Controls controls(timeline);
    ASSERT_TRUE(controls.complete());

    struct Case
    {
        int frame;
        bool add;
        bool remove;
        bool previous;
        bool next;
    };
    const Case cases[] = {
        {0, true, false, false, true},
        {5, false, true, false, true},
        {10, true, false, true, true},
        {20, false, true, true, false},
        {50, true, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame);
        timeline.setCurrentFrame(c.frame);
        EXPECT_EQ(controls.addKeyframe->isEnabled(), c.add);
        EXPECT_EQ(controls.removeKeyframe->isEnabled(), c.remove);
        EXPECT_EQ(controls.gotoPrevKeyframe->isEnabled(), c.previous);
        EXPECT_EQ(controls.gotoNextKeyframe->isEnabled(), c.next);
    }

    timeline.setCurrentFrame(10);
    controls.gotoPrevKeyframe->click();
    EXPECT_EQ(timeline.currentFrame(), 5);
    EXPECT_EQ(scene.currentFrame(), 5);
    timeline.setCurrentFrame(10);
    controls.gotoNextKeyframe->click();
    EXPECT_EQ(timeline.currentFrame(), 20);
    // At the last keyframe, next has nowhere to go even when asked.
    owner.frames.clear();
    ASSERT_TRUE(QMetaObject::invokeMethod(&timeline, "on_gotoNextKeyframeTB_clicked"));
    EXPECT_EQ(timeline.currentFrame(), 20);
    EXPECT_TRUE(owner.frames.empty());

    // First and end frame buttons go to their boxes' frames.
    controls.firstFrame->setValue(3);
    controls.gotoFirstFrame->click();
    EXPECT_EQ(timeline.currentFrame(), 3);
    controls.gotoEndFrame->click();
    EXPECT_EQ(timeline.currentFrame(), 100);
}

// Keyframes are added and removed on the shown container at the current frame; the scene's own
// container keeps none of them.
TEST(Timeline, AddAndRemoveWorkOnTheShownContainer)
{
    FramesContainer scene(100);
    FramesContainer object(100);
    RecordingOwner owner;
    LTTimeline timeline;
    timeline.setOwner(&owner);
    timeline.setMasterContainer(&scene);
    timeline.selectedContainerChanged(&object);
    Controls controls(timeline);
    ASSERT_TRUE(controls.complete());

    timeline.setCurrentFrame(12);
    controls.addKeyframe->click();
    EXPECT_EQ(object.keyframes(), QList<int>({12}));
    EXPECT_TRUE(scene.keyframes().isEmpty());
    EXPECT_FALSE(controls.addKeyframe->isEnabled());
    EXPECT_TRUE(controls.removeKeyframe->isEnabled());

    timeline.setCurrentFrame(40);
    timeline.addKeyframe();
    EXPECT_EQ(object.keyframes(), QList<int>({12, 40}));

    timeline.setCurrentFrame(12);
    controls.removeKeyframe->click();
    EXPECT_EQ(object.keyframes(), QList<int>({40}));
    EXPECT_TRUE(controls.addKeyframe->isEnabled());
    EXPECT_FALSE(controls.removeKeyframe->isEnabled());
    EXPECT_FALSE(controls.gotoPrevKeyframe->isEnabled());
    EXPECT_TRUE(controls.gotoNextKeyframe->isEnabled());
}
