#pragma once

// Holds each part of the work that the window's thread runs on a worker (runAwayFromTheWindow)
// until a check has run as an event of the window's thread: the check runs while the part waits
// on its own thread, which shows that the window's events run meanwhile however fast or loaded
// the machine is. Counting the firings of a timer under a status line instead told the wait from
// the status line's own turn of the events only while the part took long enough.

#include <QObject>

#include <atomic>
#include <functional>

class WindowWorkHold
{
public:
    // check runs on the window's thread once for each part, while the part waits.
    explicit WindowWorkHold(std::function<void()> check);
    ~WindowWorkHold();
    WindowWorkHold(const WindowWorkHold &) = delete;
    WindowWorkHold &operator=(const WindowWorkHold &) = delete;

    // The parts held while their check ran (on a worker: a check queued from the window's own
    // thread could not run while it waits).
    int heldParts() const { return held.load(); }

private:
    void holdPart();

    std::function<void()> check;
    // The queued checks' receiver: one that has not run yet when the hold goes is dropped.
    QObject receiver;
    std::atomic<int> held {0};
};
