#pragma once
// The game clock. The frame loop advances it once per frame with the unscaled frame time; the
// headless runner passes a fixed value, so runs repeat exactly. Never read the wall clock in game
// code: waits, delayed calls and movement all read this clock. The clock is the current App's:
// each App starts at zero; with no App it reads zero.
#include "engine/core/App.h"

#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float FixedDeltaTime = 0.02f; // seconds of scaled time per physics step

    static float DeltaTime() { return Read().deltaTime; }                 // scaled, seconds
    static float UnscaledDeltaTime() { return Read().unscaledDeltaTime; } // real, seconds
    static double GameTime() { return Read().time; }                      // scaled seconds since start
    static double UnscaledTime() { return Read().unscaledTime; }          // real seconds since start
    static float TimeScale() { return Read().timeScale; }
    static void SetTimeScale(float scale) { App::Current().Clock().timeScale = scale < 0 ? 0 : scale; }
    static std::int64_t FrameCount() { return Read().frameCount; }

    // Frame loop only: starts a new frame lasting `unscaledDt` seconds of real time.
    static void BeginFrame(float unscaledDt) {
        TimeState& s = App::Current().Clock();
        ++s.frameCount;
        s.unscaledDeltaTime = unscaledDt;
        s.deltaTime = unscaledDt * s.timeScale;
        s.unscaledTime += unscaledDt;
        s.time += s.deltaTime;
    }

private:
    static const TimeState& Read() {
        static const TimeState idle;
        App* app = App::CurrentOrNull();
        return app ? app->Clock() : idle;
    }
};

} // namespace engine
