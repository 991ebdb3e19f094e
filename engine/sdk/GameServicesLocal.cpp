#include "engine/sdk/GameServicesLocal.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/sdk/GameServicesQueue.h"
#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {

GameServicesLocal::LeaderboardScreen& Screen() {
    static GameServicesLocal::LeaderboardScreen screen;
    return screen;
}

std::string NowUtc() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

struct Corrupt : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Expect(bool condition, const char* what) {
    if (!condition) throw Corrupt(what);
}

} // namespace

GameServicesLocal::GameServicesLocal(std::filesystem::path file) : m_file(std::move(file)) {}

void GameServicesLocal::SetLeaderboardScreen(LeaderboardScreen screen) {
    Screen() = std::move(screen);
}

const std::filesystem::path& GameServicesLocal::File() {
    if (m_file.empty()) m_file = std::filesystem::path(Paths::PersistentDataPath()) / kFileName;
    return m_file;
}

void GameServicesLocal::Answer(ResultCallback callback, bool success) {
    if (callback)
        GameServices::Callbacks().Post([callback = std::move(callback), success] { callback(success); });
}

void GameServicesLocal::Debug(const std::string& message) const {
    if (m_debugLogging) Log::Info("game services (local): " + message);
}

void GameServicesLocal::Authenticate(ResultCallback callback) {
    Debug("authenticate");
    m_signedIn = true;
    Answer(std::move(callback), true);
}

void GameServicesLocal::SignOut() {
    Debug("sign out");
    m_signedIn = false;
}

void GameServicesLocal::ReportScore(std::int64_t score, const std::string& boardId, ResultCallback callback) {
    Debug("report score " + std::to_string(score) + " to " + boardId);
    if (!m_signedIn) return Answer(std::move(callback), false);
    Load();
    auto& scores = m_boards[boardId];
    // After the scores at least as good, so an equal score keeps the older entry first.
    auto at = std::upper_bound(scores.begin(), scores.end(), score,
                               [](std::int64_t s, const Entry& e) { return s > e.value; });
    scores.insert(at, Entry{score, NowUtc()});
    if (scores.size() > static_cast<std::size_t>(kKeptScores)) scores.resize(kKeptScores);
    Save();
    Answer(std::move(callback), true);
}

std::vector<Score> GameServicesLocal::BestScores(const std::string& boardId) {
    Load();
    std::vector<Score> out;
    auto it = m_boards.find(boardId);
    if (it == m_boards.end()) return out;
    for (const auto& e : it->second)
        out.push_back(
            {e.value, std::to_string(e.value), kPlayerName, static_cast<int>(out.size()) + 1, e.date});
    return out;
}

void GameServicesLocal::LoadScores(const std::string& boardId, LeaderboardStart, int rows,
                                   LeaderboardCollection, LeaderboardTimeSpan, ScoresCallback callback) {
    Debug("load " + std::to_string(rows) + " scores of " + boardId);
    // One local player: the public and social collections are the same list, centred or not,
    // and every span is answered from the kept all-time scores.
    LeaderboardScoreData data;
    if (m_signedIn) {
        data.valid = true;
        data.scores = BestScores(boardId);
        if (data.scores.size() > static_cast<std::size_t>(std::max(rows, 0)))
            data.scores.resize(std::max(rows, 0));
    }
    if (callback)
        GameServices::Callbacks().Post(
            [callback = std::move(callback), data = std::move(data)] { callback(data); });
}

void GameServicesLocal::ShowLeaderboardUI(const std::string& boardId) {
    Debug("show leaderboard " + boardId);
    if (!Screen()) {
        Log::Info("no leaderboard screen is set; " + std::to_string(BestScores(boardId).size()) +
                  " scores kept for " + boardId);
        return;
    }
    Screen()(BestScores(boardId));
}

void GameServicesLocal::ShowAchievementsUI() {
    Load();
    Log::Info("no achievement screen on this platform; " + std::to_string(m_achievements.size()) +
              " achievements recorded");
}

void GameServicesLocal::ReportProgress(const std::string& achievementId, double progress,
                                       ResultCallback callback) {
    Debug("report progress " + std::to_string(progress) + " of " + achievementId);
    if (!m_signedIn) return Answer(std::move(callback), false);
    Load();
    auto& a = m_achievements[achievementId];
    a.progress = std::max(a.progress, std::clamp(progress, 0.0, 100.0));
    Save();
    Answer(std::move(callback), true);
}

void GameServicesLocal::IncrementAchievement(const std::string& achievementId, int steps,
                                             ResultCallback callback) {
    Debug("increment " + achievementId + " by " + std::to_string(steps));
    if (!m_signedIn || steps < 0) return Answer(std::move(callback), false);
    Load();
    m_achievements[achievementId].steps += steps;
    Save();
    Answer(std::move(callback), true);
}

void GameServicesLocal::Load() {
    if (m_loaded) return;
    m_loaded = true;
    const auto& path = File();
    if (!Files::Exists(path)) return;
    auto text = Files::ReadAll(path);
    if (!text) {
        // Keep whatever is there rather than write over scores we could not read.
        m_writable = false;
        Log::Error("cannot read the local leaderboard " + path.string() +
                   "; scores of this run are not kept");
        return;
    }
    try {
        const auto root = nlohmann::json::parse(*text);
        Expect(root.is_object(), "not an object");
        std::map<std::string, std::vector<Entry>> boards;
        std::map<std::string, Achievement> achievements;
        // Named copies: a range-for over items() of a temporary would outlive it.
        const auto boardList = root.value("boards", nlohmann::json::object());
        const auto achievementList = root.value("achievements", nlohmann::json::object());
        Expect(boardList.is_object() && achievementList.is_object(), "bad sections");
        for (const auto& [id, board] : boardList.items()) {
            Expect(board.is_object(), "bad board");
            const auto entries = board.value("scores", nlohmann::json::array());
            Expect(entries.is_array(), "bad score list");
            auto& scores = boards[id];
            for (const auto& e : entries) {
                Expect(e.is_object() && e.contains("value") && e["value"].is_number_integer(), "bad score");
                scores.push_back({e["value"].get<std::int64_t>(), e.value("date", std::string())});
            }
            std::stable_sort(scores.begin(), scores.end(),
                             [](const Entry& a, const Entry& b) { return a.value > b.value; });
            if (scores.size() > static_cast<std::size_t>(kKeptScores)) scores.resize(kKeptScores);
        }
        for (const auto& [id, a] : achievementList.items()) {
            Expect(a.is_object(), "bad achievement");
            const auto& steps = a.contains("steps") ? a["steps"] : nlohmann::json(0);
            Expect(steps.is_number_integer() && steps.get<std::int64_t>() >= INT32_MIN &&
                       steps.get<std::int64_t>() <= INT32_MAX,
                   "bad achievement steps");
            achievements[id] = {a.value("progress", 0.0), steps.get<int>()};
        }
        m_boards = std::move(boards);
        m_achievements = std::move(achievements);
    } catch (const std::exception& e) {
        if (auto bad = Files::MoveAside(path)) {
            Log::Error("the local leaderboard " + path.string() + " is unreadable (" + e.what() + "); kept as " +
                       bad->filename().string() + ", starting empty");
        } else {
            // It could not be moved out of the way: never overwrite what we could not read.
            m_writable = false;
            Log::Error("the local leaderboard " + path.string() + " is unreadable (" + e.what() +
                       ") and cannot be set aside; this run's scores are not saved");
        }
    }
}

void GameServicesLocal::Save() {
    if (!m_writable) return;
    nlohmann::json boards = nlohmann::json::object();
    for (const auto& [id, scores] : m_boards) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& e : scores)
            list.push_back({{"value", e.value}, {"date", e.date}});
        boards[id] = {{"best", scores.empty() ? 0 : scores.front().value}, {"scores", std::move(list)}};
    }
    nlohmann::json achievements = nlohmann::json::object();
    for (const auto& [id, a] : m_achievements)
        achievements[id] = {{"progress", a.progress}, {"steps", a.steps}};
    const nlohmann::json root{
        {"version", 1}, {"boards", std::move(boards)}, {"achievements", std::move(achievements)}};
    if (!Files::WriteAtomic(File(), root.dump(2) + "\n"))
        Log::Error("the local leaderboard was not saved; the previous file is kept");
}

} // namespace engine
