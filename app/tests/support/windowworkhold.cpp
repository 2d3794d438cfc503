// The hold of the window's work on its worker.

#include "windowworkhold.h"

#include "ovwindowwork.h"

#include <QMetaObject>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace {

// Longer than any check; a part whose check never ran goes on once it has passed, uncounted.
constexpr std::chrono::seconds checkLimit(20);

} // namespace

WindowWorkHold::WindowWorkHold(std::function<void()> check)
    : check(std::move(check))
{
    setWindowWorkStartHook([this]() { holdPart(); });
}

WindowWorkHold::~WindowWorkHold()
{
    setWindowWorkStartHook({});
}

void WindowWorkHold::holdPart()
{
    const auto ran = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        &receiver,
        [this, ran]() {
            check();
            ran->store(true);
        },
        Qt::QueuedConnection);
    const auto end = std::chrono::steady_clock::now() + checkLimit;
    while (!ran->load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ran->load())
        ++held;
}
