#pragma once
// Runs the whole game in-process, headless, at a fixed frame time and a fixed seed, with a fresh
// data folder, recording the trace. Scenario tests drive it with taps, buttons and keys and read
// what happened from the recorded events, the way a tester reads the trace file.
#include "core/RunServices.h"
#include "runner/GameRunner.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameHarness {
public:
    // `configure` may change the options (seed, screen, lang, render...) before set-up; `choices`
    // puts a test's clients (fakes) in place of the shipped ones.
    explicit GameHarness(const std::function<void(Options&)>& configure = {}, ServiceChoices choices = {});
    ~GameHarness();

    void Frames(int count);
    void Seconds(double seconds);
    // Runs until an event containing every field of `pattern` is recorded (also one recorded
    // earlier than the call, when `includePast`); false if `maxSeconds` pass first.
    bool RunUntil(const nlohmann::json& pattern, double maxSeconds = 30, bool includePast = false);
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds = 30);
    // Boot, logo and play scene until the round's HOME state.
    bool RunToHome();

    void Tap(float refX, float refY); // reference pixels, origin top-left; lands in the next frame
    bool PressButton(const std::string& name);
    void Back();

    const std::vector<nlohmann::json>& Events() const { return m_events; }
    std::vector<nlohmann::json> EventsOf(const std::string& ev) const;
    std::vector<nlohmann::json> Matching(const nlohmann::json& pattern) const;
    static bool Matches(const nlohmann::json& pattern, const nlohmann::json& event);
    const std::filesystem::path& DataDir() const { return m_dataDir; }
    GameRunner& Runner() { return *m_runner; }
    // What the run lent its App: the settings, their Config, the clients.
    const RunServices& Services() const;
    double Now() const;

private:
    std::filesystem::path m_dataDir;
    std::unique_ptr<GameRunner> m_runner;
    std::vector<nlohmann::json> m_events;
    int m_listener = 0;
    float m_dt = 1.0f / 60.0f;
};
