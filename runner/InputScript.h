#pragma once
// Scripted input: a JSON array of steps, each saying when ("at" unscaled seconds, "frame", or
// "on": an object matched against trace events, with an optional "delay" in unscaled seconds
// after it) and what ("tap": [x, y] in reference pixels from the top-left, "button": NAME,
// "key": "back", "app": "pause" | "resume", "dialog": "positive" | "negative"), optionally
// "repeat" (count) and "every" (frames between repeats).
#include "engine/core/App.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct InputStep {
    enum class When { At, Frame, On };
    enum class Action { Tap, Button, Back, Enter, AppPause, AppResume, DialogPositive, DialogNegative };
    When when = When::At;
    double at = 0;
    std::int64_t frame = 0;
    nlohmann::json on;
    double delay = 0;
    int repeat = 1;
    int every = 1;
    Action action = Action::Tap;
    float x = 0, y = 0;
    std::string button;
};

struct InputScriptError {
    std::string message;
};

// Scripts are outside input: larger ones, or ones nested deeper than 32 levels, are refused.
constexpr std::size_t kMaxInputScriptBytes = 16u << 20;

std::variant<std::vector<InputStep>, InputScriptError> ParseInputScript(const std::string& text);

// Plays the steps as an engine System, before each frame's input is read.
class InputScriptPlayer : public engine::System {
public:
    explicit InputScriptPlayer(std::vector<InputStep> steps);
    ~InputScriptPlayer() override;
    void BeforeFrame() override;
    // Adds a step while the game runs (tests and tools); it fires like a step of the script.
    void Queue(const InputStep& step);

private:
    struct Pending {
        std::size_t step;
        std::int64_t frame = -1; // fire at this frame (or later), when known
        double at = -1;          // or at this unscaled time
        int remaining = 0;
    };
    void Fire(const InputStep& step);
    void OnEvent(const nlohmann::json& event);

    std::vector<InputStep> m_steps;
    std::vector<Pending> m_pending;
    std::vector<bool> m_armed; // "on" steps still waiting for their event
    int m_listener = 0;
    std::int64_t m_releaseFrame = -1;
};
