#pragma once

// The playback thread of the animation timeline.

#include <QThread>

#include <atomic>

class LTTimeline;

// Advances the timeline by one frame every 25 milliseconds (at most 40 frames per second) until
// the timeline's step says to end or stop() is called. The player belongs to its timeline (a
// member object) and is started and stopped on the interface thread; on its own thread it calls
// nothing but LTTimeline::playNextFrame, which reaches the interface only through a queued
// signal. finished() follows the last step.
class LTTimelinePlayer : public QThread
{
    Q_OBJECT

public:
    explicit LTTimelinePlayer(LTTimeline *timeline);

    // Marks the player running, then starts the thread (inherited priority). The mark is set
    // before the thread exists, so a stop() that follows at once is never undone by the thread's
    // start. Does nothing while the thread runs.
    void play();
    // Ends playback after the current step and its pause; does not wait. Any thread.
    void stop() { m_running.store(false); }

protected:
    void run() override;

private:
    LTTimeline *m_timeline;
    // Only ever cleared while the thread runs, by stop() or by the loop itself, so a stop() that
    // comes while a step executes is never undone by that step's result.
    std::atomic<bool> m_running;
};
