#pragma once

// The render window as the application core sees it: the window that queues background renders
// of images and sequences and shows their progress.

class OVCore;

// Implemented by the render window; the core holds it while the window is open and never owns
// it. Interface thread only.
class IRenderWindow
{
public:
    virtual ~IRenderWindow() = default;

    // A background instance is about to render, its scene set to its current frame: the window
    // marks its queue entry as running.
    virtual void backgroundInstanceStarted(OVCore *instance) = 0;
    // Shows an instance's progress (percent) and elapsed time (ms).
    virtual void setBackgroundInstanceProgress(OVCore *instance, int percent, int ms) = 0;
    // An instance finished a render of ms milliseconds; last: its queue entry is done.
    virtual void backgroundInstanceFinished(OVCore *instance, bool last, int ms) = 0;
    // Refreshes the window's size fields from the scene camera.
    virtual void updateCamera() = 0;
    // Refreshes the frame fields.
    virtual void updateRangeStep(int start, int end, int step) = 0;
    virtual void setCurrentFrame(int frame) = 0;
};
