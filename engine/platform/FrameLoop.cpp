#include "engine/platform/FrameLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <chrono>
#include <thread>
#endif

#include <utility>

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {

struct BrowserLoop {
    std::function<bool(float)> frame;
    double last = 0; // milliseconds
};
BrowserLoop& Loop() {
    static BrowserLoop loop;
    return loop;
}

void OneFrame() {
    BrowserLoop& loop = Loop();
    double now = emscripten_get_now();
    float seconds = static_cast<float>((now - loop.last) / 1000.0);
    loop.last = now;
    if (!loop.frame(seconds > 0 ? seconds : 0)) {
        emscripten_cancel_main_loop();
        // A page cannot close itself: its shell shows that the game has ended.
        emscripten_run_script("if (typeof Module.onGameQuit === 'function') Module.onGameQuit();");
    }
}

} // namespace

void RunFrameLoop(std::function<bool(float seconds)> frame) {
    Loop().frame = std::move(frame);
    Loop().last = emscripten_get_now();
    // 0 frames a second: the browser's own animation frames. Throws to leave main.
    emscripten_set_main_loop(&OneFrame, 0, 1);
}

#else

void RunFrameLoop(std::function<bool(float seconds)> frame) {
    using Clock = std::chrono::steady_clock;
    const auto frameTime = std::chrono::microseconds(1000000 / 60);
    auto last = Clock::now();
    auto next = last + frameTime;
    for (;;) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (!frame(dt)) return;
        // Keep to 60 frames a second even where vsync is off (software renderer, some drivers).
        std::this_thread::sleep_until(next);
        next += frameTime;
        if (next < Clock::now()) next = Clock::now() + frameTime;
    }
}

#endif

} // namespace engine
