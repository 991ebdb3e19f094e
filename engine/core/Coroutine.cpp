/*
 * Each wait records in the coroutine's promise what it waits for and the frame it began in;
 * IsWaitOver reads that record to decide whether the coroutine may resume.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/Time.h"

namespace engine {

void NextFrame::await_suspend(Task::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::NextFrame;
    p.suspendFrame = Time::FrameCount();
}

void WaitForSeconds::await_suspend(Task::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::ScaledSeconds;
    p.suspendFrame = Time::FrameCount();
    // With 0.5 seconds awaited at game time 2.0, wakeAt is 2.5.
    p.wakeAt = Time::GameTime() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Task::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::UnscaledSeconds;
    p.suspendFrame = Time::FrameCount();
    p.wakeAt = Time::UnscaledTime() + seconds;
}

void WaitUntil::await_suspend(Task::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.suspendFrame = Time::FrameCount();
    p.until = std::move(condition);
}

bool IsWaitOver(const Task::promise_type& p) {
    // No wait ends in the frame it began, so even a zero-second wait gives up the rest of that
    // frame.
    if (Time::FrameCount() <= p.suspendFrame) return false;
    switch (p.wait) {
    case WaitKind::None:
    case WaitKind::NextFrame:
        return true;
    // A small tolerance keeps sums of 1/60 s steps from missing a boundary by one frame.
    case WaitKind::ScaledSeconds:
        return Time::GameTime() + 1e-6 >= p.wakeAt;
    case WaitKind::UnscaledSeconds:
        return Time::UnscaledTime() + 1e-6 >= p.wakeAt;
    case WaitKind::Until:
        // An empty condition counts as met; otherwise it is called again at each check until it
        // returns true.
        return !p.until || p.until();
    }
    return true;
}

} // namespace engine
