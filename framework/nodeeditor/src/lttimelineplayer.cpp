/*
 * Runs the step loop: a pass asks the timeline for its next frame and then sleeps, so the real
 * interval is the pause plus the time the step takes.
 */
#include "lttimelineplayer.h"

#include "lttimeline.h"

namespace {

// The pause between two frames.
constexpr unsigned long TickMilliseconds = 25;

} // namespace

LTTimelinePlayer::LTTimelinePlayer(LTTimeline *timeline)
    : m_timeline(timeline)
    , m_running(false)
{ }

void LTTimelinePlayer::play()
{
    if (isRunning())
        return;
    m_running.store(true);
    start(QThread::InheritPriority);
}

void LTTimelinePlayer::run()
{
    bool first = true;
    while (m_running.load()) {
        if (!m_timeline->playNextFrame(first))
            m_running.store(false);
        first = false;
        msleep(TickMilliseconds);
    }
}
