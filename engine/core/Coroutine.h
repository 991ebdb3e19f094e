#pragma once
// Timed sequences as C++20 coroutines. A sequence is a member function returning `Task` that
// suspends with `co_await` on one of the waits below; it is started on a component with
// StartCoroutine, runs its first step at once, and is resumed by the frame loop after Update.
// It dies with its component, when its object is deactivated, or when stopped by handle.
// The waits read the engine clock (engine::Time), never the wall clock.
#if __has_include(<coroutine>)
#include <coroutine>
#define ZIBBO_CORO_NS std
#else
// libc++ before 14 (older Android and browser toolchains) has the coroutine types only here.
#include <experimental/coroutine>
#define ZIBBO_CORO_NS std::experimental
#endif
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// The one place that names the standard library's coroutine types; the engine uses these.
namespace coro {
using ZIBBO_CORO_NS::coroutine_handle;
using ZIBBO_CORO_NS::suspend_always;
} // namespace coro
#undef ZIBBO_CORO_NS

enum class WaitKind { None, NextFrame, ScaledSeconds, UnscaledSeconds, Until };

class Task {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeAt = 0;
        std::int64_t suspendFrame = 0;
        std::function<bool()> until;

        Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_handle(h) {}
    Task(Task&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (m_handle) m_handle.destroy();
    }

    Handle Release() { return std::exchange(m_handle, {}); }

private:
    Handle m_handle{};
};

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the first later frame at which `seconds` of scaled game time have passed
// (stands still while the time scale is 0).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// The same on unscaled (real) time.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the first later frame at which the condition holds (an HTTP request being done).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Identifies one started sequence; stopping a finished or stopped one does nothing.
struct CoroutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

// True when the waiting coroutine may resume now.
bool IsWaitOver(const Task::promise_type& p);

} // namespace engine
