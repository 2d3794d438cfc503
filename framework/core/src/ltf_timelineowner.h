#pragma once

// The owner of a scene as the animation timeline sees it. Interface thread only.
class LTTimelineOwner
{
public:
    virtual ~LTTimelineOwner() = default;

    // Whether the timeline's editors should ignore losing the keyboard focus for now.
    virtual bool blockFocusOutEvents() { return false; }
    // The timeline moved to frame.
    virtual void currentFrameChanged(int frame) { (void)frame; }
};
