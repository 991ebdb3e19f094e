#pragma once
// The executable's shell: sets up the platform (paths, settings, trace, window or headless
// rendering), builds the run's services (OwnedServices) and the engine systems, loads the first
// scene and runs frames until the game quits or the --frames/--seconds limit is reached.
#include "runner/Options.h"
#include "runner/OwnedServices.h"

#include <memory>

namespace engine {
class App;
}
class InputScriptPlayer;

class GameRunner {
public:
    // `choices`: clients a test puts in place of the shipped ones.
    explicit GameRunner(Options options, ServiceChoices choices = {});
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    // Prepares everything up to the first scene. Returns 0, or an exit code (2) after printing
    // a message when an outside input (settings, script, trace path) is unusable.
    int Setup();
    // Runs frames; returns the process exit code.
    int Run();
    // One frame (tests drive the game frame by frame).
    void Step();
    engine::App& GetApp();
    // The scripted input, also for steps added while running.
    InputScriptPlayer& Script();
    bool Finished() const;

private:
    void Frame(float dt);
    struct Parts;
    Options m_options;
    std::unique_ptr<Parts> m_parts;
};
