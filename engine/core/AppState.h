#pragma once
// The state of one run that the engine's static front doors (Time, Screen, Paths, the frame
// loop's generations) read and write. The App owns one of each, so a new App starts clean; with
// no App, readers see these defaults and writers stop the program (App::Current()).
#include <cstdint>
#include <string>

namespace engine {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;
};

struct ScreenState {
    int deviceW = 640, deviceH = 1136;
    int renderW = 640, renderH = 1136;
    int targetFrameRate = 60;
};

struct PathState {
    std::string dataPath = ".";
    std::string assetRoot = "assets";
};

// See StructureGeneration and VisitGeneration (Component.h).
struct Generations {
    std::uint64_t structure = 0;
    std::uint64_t visit = 0;
};

} // namespace engine
