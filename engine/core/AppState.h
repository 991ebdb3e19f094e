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

// Who the program is, given to its App at start-up, so the engine names no game of its own: the
// saved-data folder SDL_GetPrefPath makes ($XDG_DATA_HOME/<maker>/<name>), the web client's user
// agent (<name>/<version>) and the window's title. Empty: no user agent is sent, the data folder
// defaults to "." and the window has no title.
struct AppIdentity {
    std::string name;    // one word, e.g. "MyGame"
    std::string maker;   // one word, e.g. "MyStudio"
    std::string version; // e.g. "1.0"
    std::string title;   // the window's caption, e.g. "My Game"

    std::string UserAgent() const { return name.empty() ? std::string() : name + "/" + version; }
};

// See StructureGeneration and VisitGeneration (Component.h).
struct Generations {
    std::uint64_t structure = 0;
    std::uint64_t visit = 0;
};

} // namespace engine
