/*
 * Turns a JSON script into checked steps and plays them into the running game. Parsing stops at
 * the first bad step, so a player is built from a whole script or not at all. Steps with a known
 * time or frame wait in m_pending from the start, while "on" steps stay armed until a trace event
 * matches and OnEvent gives them a due time. BeforeFrame then fires what is due, and Fire passes
 * it to the input, UI, app or dialog code. Pending entries refer to steps by index, so m_steps may
 * grow but must never be reordered or shortened.
 */
#include "runner/InputScript.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/platform/Dialogs.h"
#include "engine/render/Screen.h"
#include "engine/storage/JsonInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// Steps count from 1 in messages: index 0 is reported as step 1.
std::string Where(std::size_t i) { return "input script step " + std::to_string(i + 1) + ": "; }

// Returns nothing on success. On an error s may be half filled, so the caller must drop it.
std::optional<InputScriptError> ParseStep(const json& j, std::size_t i, InputStep& s) {
    if (!j.is_object()) return InputScriptError{Where(i) + "each step must be a JSON object"};
    static const std::vector<std::string> known{"at", "frame", "on", "delay", "repeat", "every",
                                                "tap", "button", "key", "app", "dialog"};
    // Without this check a misspelt optional field, such as "repeats", would be ignored and the
    // step would quietly run with its default.
    for (auto& [key, value] : j.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            return InputScriptError{Where(i) + "unknown field '" + key + "'"};
    // Giving both "at" and "frame" counts 2 and giving none counts 0; both are refused. The last
    // branch below relies on this when it reads "on" without looking for it first.
    int whens = int(j.contains("at")) + int(j.contains("frame")) + int(j.contains("on"));
    if (whens != 1) return InputScriptError{Where(i) + "needs exactly one of \"at\", \"frame\" or \"on\""};
    if (j.contains("at")) {
        if (!j["at"].is_number() || j["at"].get<double>() < 0) return InputScriptError{Where(i) + "\"at\" must be seconds >= 0"};
        s.when = InputStep::When::At, s.at = j["at"].get<double>();
    } else if (j.contains("frame")) {
        if (!j["frame"].is_number_integer() || j["frame"].get<std::int64_t>() < 0)
            return InputScriptError{Where(i) + "\"frame\" must be a whole number >= 0"};
        s.when = InputStep::When::Frame, s.frame = j["frame"].get<std::int64_t>();
    } else {
        // An empty pattern is refused because Matches would accept every event for it.
        if (!j["on"].is_object() || j["on"].empty())
            return InputScriptError{Where(i) + "\"on\" must be an object of event fields, e.g. {\"ev\":\"PlayState\",\"value\":\"PLAY\"}"};
        s.when = InputStep::When::On, s.on = j["on"];
    }
    if (j.contains("delay")) {
        if (!j["delay"].is_number() || j["delay"].get<double>() < 0) return InputScriptError{Where(i) + "\"delay\" must be seconds >= 0"};
        s.delay = j["delay"].get<double>();
    }
    if (j.contains("repeat")) {
        // The range is checked on the 64-bit value, before the narrower int is read from it.
        if (!j["repeat"].is_number_integer() || j["repeat"].get<std::int64_t>() < 1 || j["repeat"].get<std::int64_t>() > 1000000) return InputScriptError{Where(i) + "\"repeat\" must be a whole number from 1 to 1000000"};
        s.repeat = j["repeat"].get<int>();
    }
    if (j.contains("every")) {
        if (!j["every"].is_number_integer() || j["every"].get<std::int64_t>() < 1 || j["every"].get<std::int64_t>() > 1000000) return InputScriptError{Where(i) + "\"every\" must be a whole number of frames from 1 to 1000000"};
        s.every = j["every"].get<int>();
    }
    // Exactly one action must be present, since the final else reads "dialog" from a const object,
    // where a missing key is not allowed.
    int actions = int(j.contains("tap")) + int(j.contains("button")) + int(j.contains("key")) + int(j.contains("app")) +
                  int(j.contains("dialog"));
    if (actions != 1) return InputScriptError{Where(i) + "needs exactly one of \"tap\", \"button\", \"key\", \"app\" or \"dialog\""};
    if (j.contains("tap")) {
        const json& t = j["tap"];
        if (!t.is_array() || t.size() != 2 || !t[0].is_number() || !t[1].is_number() ||
            std::abs(t[0].get<double>()) > 1e6 || std::abs(t[1].get<double>()) > 1e6)
            return InputScriptError{Where(i) + "\"tap\" must be [x, y] in reference pixels"};
        s.action = InputStep::Action::Tap, s.x = t[0].get<float>(), s.y = t[1].get<float>();
    } else if (j.contains("button")) {
        if (!j["button"].is_string()) return InputScriptError{Where(i) + "\"button\" must be a name"};
        s.action = InputStep::Action::Button, s.button = j["button"].get<std::string>();
    } else if (j.contains("key")) {
        // A value that is not a string compares unequal to both names and ends in the error, so no
        // type check is needed.
        if (j["key"] == "back") s.action = InputStep::Action::Back;
        else if (j["key"] == "enter") s.action = InputStep::Action::Enter;
        else return InputScriptError{Where(i) + "\"key\" must be \"back\" or \"enter\""};
    } else if (j.contains("app")) {
        if (j["app"] == "pause") s.action = InputStep::Action::AppPause;
        else if (j["app"] == "resume") s.action = InputStep::Action::AppResume;
        else return InputScriptError{Where(i) + "\"app\" must be \"pause\" or \"resume\""};
    } else {
        if (j["dialog"] == "positive") s.action = InputStep::Action::DialogPositive;
        else if (j["dialog"] == "negative") s.action = InputStep::Action::DialogNegative;
        else return InputScriptError{Where(i) + "\"dialog\" must be \"positive\" or \"negative\""};
    }
    return std::nullopt;
}

// Every field of the pattern must equal the event's field.
bool Matches(const json& pattern, const json& event) {
    for (auto& [key, value] : pattern.items()) {
        auto it = event.find(key);
        if (it == event.end() || *it != value) return false;
    }
    return true;
}

} // namespace

std::variant<std::vector<InputStep>, InputScriptError> ParseInputScript(const std::string& text) {
    std::string error;
    std::optional<json> parsed = engine::JsonInput::Parse(text, {kMaxInputScriptBytes, 32}, error);
    if (!parsed) return InputScriptError{"input script: " + error};
    const json& j = *parsed;
    if (!j.is_array()) return InputScriptError{"input script: must be a JSON array of steps"};
    std::vector<InputStep> steps;
    for (std::size_t i = 0; i < j.size(); ++i) {
        InputStep s;
        if (auto err = ParseStep(j[i], i, s)) return *err;
        steps.push_back(std::move(s));
    }
    return steps;
}

InputScriptPlayer::InputScriptPlayer(std::vector<InputStep> steps) : m_steps(std::move(steps)) {
    // m_armed runs parallel to m_steps, one flag for each step, and Queue has to extend both.
    m_armed.assign(m_steps.size(), false);
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const InputStep& s = m_steps[i];
        // In a pending entry -1 marks the unused side: a frame step has no time, and a timed step
        // has no frame until it first fires.
        if (s.when == InputStep::When::On) m_armed[i] = true;
        else if (s.when == InputStep::When::Frame) m_pending.push_back({i, s.frame, -1, s.repeat});
        else m_pending.push_back({i, -1, s.at + s.delay, s.repeat});
    }
    // Registered last, once the vectors OnEvent walks are filled. The listener holds this, so the
    // destructor must remove it.
    m_listener = engine::Trace::AddListener([this](const json& e) { OnEvent(e); });
}

// A time or frame that has already passed is not lost: the step fires at the next BeforeFrame.
void InputScriptPlayer::Queue(const InputStep& step) {
    m_steps.push_back(step);
    m_armed.push_back(step.when == InputStep::When::On);
    std::size_t i = m_steps.size() - 1;
    if (step.when == InputStep::When::Frame) m_pending.push_back({i, step.frame, -1, step.repeat});
    else if (step.when == InputStep::When::At) m_pending.push_back({i, -1, step.at + step.delay, step.repeat});
}

InputScriptPlayer::~InputScriptPlayer() { engine::Trace::RemoveListener(m_listener); }

void InputScriptPlayer::OnEvent(const json& event) {
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        if (!m_armed[i] || !Matches(m_steps[i].on, event)) continue;
        // Disarmed at its first match, so later matching events don't start the step again;
        // repeats come from the pending entry's count.
        m_armed[i] = false;
        m_pending.push_back({i, -1, engine::Time::UnscaledTime() + m_steps[i].delay, m_steps[i].repeat});
    }
}

void InputScriptPlayer::BeforeFrame() {
    // The frame being prepared is FrameCount(); Time has already advanced to it.
    std::int64_t frame = engine::Time::FrameCount();
    double now = engine::Time::UnscaledTime();
    // Firing a step can emit trace events that append to m_pending through OnEvent. The loop
    // therefore goes by index, works on a copy, and looks the entry up again after Fire, as a
    // reference taken earlier could dangle.
    for (std::size_t k = 0; k < m_pending.size(); ++k) {
        Pending p = m_pending[k];
        // The small margin absorbs rounding in summed frame times: ten steps of 0.1 add up to just
        // under 1.0, yet still reach "at" 1.0.
        bool due = p.frame >= 0 ? frame >= p.frame : now + 1e-9 >= p.at;
        if (!due || p.remaining <= 0) continue;
        Fire(m_steps[p.step]);
        auto& live = m_pending[k];
        --live.remaining;
        // From the first firing on, an entry counts in frames, even one that began with a time.
        // With "repeat" 3 and "every" 5, a step first fired at frame 120 fires again at 125 and
        // 130.
        live.frame = frame + m_steps[p.step].every;
        live.at = -1;
    }
    // Spent entries go only after the loop, so that indexes stay valid while steps fire.
    std::erase_if(m_pending, [](const Pending& p) { return p.remaining <= 0; });
}

void InputScriptPlayer::Fire(const InputStep& s) {
    switch (s.action) {
    case InputStep::Action::Tap: {
        float scale = engine::Canvas::ScaleFactor();
        // Reference pixels become screen pixels: at a scale of 1.5, [100, 200] lands on (150,
        // 300). Press and release go in together, making a whole tap in one frame.
        engine::Vector2 pos{s.x * scale, s.y * scale};
        engine::Input::TouchDown(0, pos);
        engine::Input::TouchUp(0, pos);
        break;
    }
    case InputStep::Action::Button: {
        // The name is looked up at each firing, so the button need not exist when the script
        // loads. A miss is only logged and still uses up one repeat.
        engine::Button* button = engine::UI::FindActiveButton(s.button);
        if (!button || !button->Press()) engine::Log::Warning("input script: no active button named " + s.button);
        break;
    }
    case InputStep::Action::Back:
        engine::Input::PressBack();
        break;
    case InputStep::Action::Enter:
        engine::Input::PressConfirm();
        break;
    case InputStep::Action::AppPause:
        engine::App::Current().SetApplicationPaused(true);
        break;
    case InputStep::Action::AppResume:
        engine::App::Current().SetApplicationPaused(false);
        break;
    case InputStep::Action::DialogPositive:
    case InputStep::Action::DialogNegative:
        if (!engine::Dialogs::AnswerOldest(s.action == InputStep::Action::DialogPositive))
            engine::Log::Warning("input script: no dialog is open to answer");
        break;
    }
}
