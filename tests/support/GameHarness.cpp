/*
 * Puts a complete game run under a test's control. The constructor adds a trace listener before it
 * builds and sets up the runner, so m_events also holds what happens during set-up. After that,
 * Frames, Seconds and RunUntil advance the game by stepping the runner. Taps and Back are queued
 * in the input script for the next frame, while PressButton acts at once. Waits and queries both
 * compare patterns with m_events.
 */
#include "GameHarness.h"

#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"
#include "runner/InputScript.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace {
std::filesystem::path FreshFolder() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("zibbo-game-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // A process id can be used again, so a folder left by an earlier run is emptied first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace

GameHarness::GameHarness(const std::function<void(Options&)>& configure, ServiceChoices choices)
    : m_dataDir(FreshFolder()) {
    Options o;
    o.headless = true;
    o.seed = 1;
    o.dataDir = m_dataDir.string();
    o.assetDir = ZIBBO_ASSET_DIR;
    // Runs after the defaults so a test can override them; m_dt is read afterwards to follow a
    // changed dt.
    if (configure) configure(o);
    m_dt = o.dt;
    engine::Trace::Reset();
    m_listener = engine::Trace::AddListener([this](const nlohmann::json& e) { m_events.push_back(e); });
    m_runner = std::make_unique<GameRunner>(o, std::move(choices));
    int code = m_runner->Setup();
    EXPECT_EQ(code, 0) << "the game did not start";
}

GameHarness::~GameHarness() {
    // The runner goes first, while the listener and m_events still exist for events it may send on
    // its way out.
    m_runner.reset();
    engine::Trace::Reset();
    std::error_code ec;
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_dataDir, ec);
}

const RunServices& GameHarness::Services() const { return RunServices::Of(m_runner->GetApp(), "the test"); }

double GameHarness::Now() const { return engine::Time::UnscaledTime(); }

void GameHarness::Frames(int count) {
    for (int i = 0; i < count && !m_runner->Finished(); ++i) m_runner->Step();
}

// Rounds to the nearest frame: 0.5 seconds at 1/60 gives 30.
void GameHarness::Seconds(double seconds) { Frames(static_cast<int>(seconds / m_dt + 0.5)); }

bool GameHarness::Matches(const nlohmann::json& pattern, const nlohmann::json& event) {
    for (auto& [key, value] : pattern.items()) {
        auto it = event.find(key);
        // Extra event fields are ignored, so an empty pattern matches every event.
        if (it == event.end() || *it != value) return false;
    }
    return true;
}

std::vector<nlohmann::json> GameHarness::Matching(const nlohmann::json& pattern) const {
    std::vector<nlohmann::json> out;
    for (auto& e : m_events)
        if (Matches(pattern, e)) out.push_back(e);
    return out;
}

std::vector<nlohmann::json> GameHarness::EventsOf(const std::string& ev) const { return Matching({{"ev", ev}}); }

bool GameHarness::RunUntil(const nlohmann::json& pattern, double maxSeconds, bool includePast) {
    // Skips events recorded before the call unless past ones count.
    std::size_t from = includePast ? 0 : m_events.size();
    auto seen = [&] {
        for (std::size_t i = from; i < m_events.size(); ++i)
            if (Matches(pattern, m_events[i])) return true;
        return false;
    };
    return RunUntil(seen, maxSeconds);
}

bool GameHarness::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    double end = Now() + maxSeconds;
    while (!condition()) {
        // The condition is tested before the deadline, so one that already holds succeeds without
        // a step.
        if (Now() >= end || m_runner->Finished()) return false;
        m_runner->Step();
    }
    return true;
}

// Past events count, because HOME may have been reached before the call.
bool GameHarness::RunToHome() { return RunUntil({{"ev", "PlayState"}, {"value", "HOME"}}, 20, true); }

void GameHarness::Tap(float refX, float refY) {
    InputStep step;
    step.when = InputStep::When::Frame;
    step.frame = engine::Time::FrameCount() + 1;
    step.action = InputStep::Action::Tap;
    step.x = refX, step.y = refY;
    m_runner->Script().Queue(step);
}

bool GameHarness::PressButton(const std::string& name) {
    engine::Button* button = engine::UI::FindActiveButton(name);
    return button && button->Press();
}

void GameHarness::Back() {
    InputStep step;
    step.when = InputStep::When::Frame;
    step.frame = engine::Time::FrameCount() + 1;
    step.action = InputStep::Action::Back;
    m_runner->Script().Queue(step);
}
