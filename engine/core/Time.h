#pragma once
// The game clock. The frame loop advances it once per frame with the unscaled frame time; the
// headless runner passes a fixed value, so runs repeat exactly. Never read the wall clock in game
// code: waits, delayed calls and movement all read this clock.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float FixedDeltaTime = 0.02f; // seconds of scaled time per physics step

    static float DeltaTime() { return s_deltaTime; }                 // scaled, seconds
    static float UnscaledDeltaTime() { return s_unscaledDeltaTime; } // real, seconds
    static double GameTime() { return s_time; }                      // scaled seconds since start
    static double UnscaledTime() { return s_unscaledTime; }          // real seconds since start
    static float TimeScale() { return s_timeScale; }
    static void SetTimeScale(float scale) { s_timeScale = scale < 0 ? 0 : scale; }
    static std::int64_t FrameCount() { return s_frameCount; }

    // Frame loop only: starts a new frame lasting `unscaledDt` seconds of real time.
    static void BeginFrame(float unscaledDt) {
        ++s_frameCount;
        s_unscaledDeltaTime = unscaledDt;
        s_deltaTime = unscaledDt * s_timeScale;
        s_unscaledTime += unscaledDt;
        s_time += s_deltaTime;
    }
    static void Reset() {
        s_deltaTime = s_unscaledDeltaTime = 0;
        s_time = s_unscaledTime = 0;
        s_timeScale = 1;
        s_frameCount = 0;
    }

private:
    static inline float s_deltaTime = 0;
    static inline float s_unscaledDeltaTime = 0;
    static inline double s_time = 0;
    static inline double s_unscaledTime = 0;
    static inline float s_timeScale = 1;
    static inline std::int64_t s_frameCount = 0;
};

} // namespace engine
