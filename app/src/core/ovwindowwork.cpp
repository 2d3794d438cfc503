// Work of the window's thread taken off it, and the freed memory given back after a step.

#include "ovwindowwork.h"

#include "ovcore.h"

#include "ltu_memorypolicy.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// The first block of an array for a worker to fill.
constexpr int firstBlockSize = 64 * 1024;

std::function<void()> &workStartHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void runAwayFromTheWindow(const std::function<void()> &work)
{
    std::atomic<bool> done {false};
    std::exception_ptr failure;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    // Copied here, on the window's thread, where it is set.
    const std::function<void()> startHook = workStartHook();
    std::thread worker;
    try {
        worker = std::thread([&work, &done, &failure, &startHook, dispatcher]() {
            try {
                if (startHook)
                    startHook();
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            done.store(true);
            // Ends the wait for events below (wakeUp is thread-safe).
            if (dispatcher)
                dispatcher->wakeUp();
        });
    } catch (const std::system_error &) {
        work();
        return;
    }
    // The events get a turn however soon the work ends: between two pieces of work run this way
    // one after the other too (a save's text and its compression).
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    while (!done.load());
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

void setWindowWorkStartHook(std::function<void()> hook)
{
    workStartHook() = std::move(hook);
}

QByteArray blockOfThisThread()
{
    QByteArray bytes;
    bytes.reserve(firstBlockSize);
    return bytes;
}

void releaseFreedMemoryLater(OVCore *core)
{
    if (!core)
        return;
    QTimer::singleShot(0, core, [core]() {
        if (!core->sceneReleasePending())
            VAZevir::releaseFreedMemory();
    });
}
