#pragma once

// Fixtures of the timeline tests: a container of frames with one animatable parameter, an owner
// that records what the panel tells it, and the panel's controls found by their object names.

#include "lttimeline.h"

#include "ltf_timelineowner.h"
#include "ltu_params.h"

#include <QLabel>
#include <QSpinBox>
#include <QString>
#include <QToolButton>

#include <vector>

namespace TimelineTest {

// A scene's frames: numFrames frames and a float parameter that takes keyframes (0 .. frames - 1).
class FramesContainer : public VAZevir::ParameterContainer
{
public:
    explicit FramesContainer(int numFrames)
        : VAZevir::ParameterContainer(QStringLiteral("frames"), QStringLiteral("Frames"))
    {
        paramLists().append(VAZevir::ParameterList(QStringLiteral("Main"), true));
        paramLists().last().parameters
            << new VAZevir::NumGroupParameter<float>(QStringLiteral("height"),
                   QStringLiteral("Height"), this, nullptr, 1, 0.0f, 10.0f, 1.0f, false, 1);
        setNumFrames(numFrames);
    }
};

// Records every frame the panel reports; blocks focus-out edits on request.
class RecordingOwner : public LTTimelineOwner
{
public:
    bool blockFocusOutEvents() override { return blocked; }
    void currentFrameChanged(int frame) override { frames.push_back(frame); }

    bool blocked = false;
    std::vector<int> frames;
};

// The panel's controls, found by the object names of its form.
struct Controls
{
    explicit Controls(LTTimeline &timeline)
    {
        auto box = [&timeline](const char *name) {
            return timeline.findChild<QSpinBox *>(QString::fromLatin1(name));
        };
        auto button = [&timeline](const char *name) {
            return timeline.findChild<QToolButton *>(QString::fromLatin1(name));
        };
        firstFrame = box("firstFrameSB");
        currentFrame = box("currentFrameSB");
        endFrame = box("endFrameSB");
        duration = box("durationSB");
        autoAnimation = button("autoAnimationTB");
        addKeyframe = button("addKeyframeTB");
        removeKeyframe = button("removeKeyframeTB");
        gotoFirstFrame = button("gotoFirstFrameTB");
        gotoPrevKeyframe = button("gotoPrevKeyframeTB");
        playBackward = button("playBackwardTB");
        stop = button("stopTB");
        playForward = button("playForwardTB");
        gotoNextKeyframe = button("gotoNextKeyframeTB");
        gotoEndFrame = button("gotoEndFrameTB");
        playLoop = button("playLoopTB");
        playPingPong = button("playPingPongTB");
        playOnce = button("playOnceTB");
    }

    // Whether the form has every control.
    bool complete() const
    {
        for (const QWidget *widget : all()) {
            if (!widget)
                return false;
        }
        return true;
    }

    std::vector<QWidget *> all() const
    {
        return {firstFrame, currentFrame, endFrame, duration, autoAnimation, addKeyframe,
            removeKeyframe, gotoFirstFrame, gotoPrevKeyframe, playBackward, stop, playForward,
            gotoNextKeyframe, gotoEndFrame, playLoop, playPingPong, playOnce};
    }

    QSpinBox *firstFrame;
    QSpinBox *currentFrame;
    QSpinBox *endFrame;
    QSpinBox *duration;
    QToolButton *autoAnimation;
    QToolButton *addKeyframe;
    QToolButton *removeKeyframe;
    QToolButton *gotoFirstFrame;
    QToolButton *gotoPrevKeyframe;
    QToolButton *playBackward;
    QToolButton *stop;
    QToolButton *playForward;
    QToolButton *gotoNextKeyframe;
    QToolButton *gotoEndFrame;
    QToolButton *playLoop;
    QToolButton *playPingPong;
    QToolButton *playOnce;
};

} // namespace TimelineTest
