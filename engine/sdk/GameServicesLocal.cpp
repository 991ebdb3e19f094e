/*
 * Serves leaderboards and achievements from maps in memory that mirror one JSON file. The first
 * operation that needs the data calls Load(), which checks the file, fills the maps and decides
 * through m_writable whether this run may rewrite it. Each accepted change updates the maps, then
 * Save() writes the whole document again, so a change must come after Load() or it would replace
 * records that were never read. Unknown fields travel with their records, taken out by Extra() and
 * put back by With(). Results go to the caller through the callback queue, except for the screen,
 * which is called directly.
 */
#include "engine/sdk/GameServicesLocal.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/sdk/GameServicesQueue.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonInput.h"
#include "engine/storage/SideFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {

std::string NowUtc() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

} // namespace

GameServicesLocal::GameServicesLocal(std::filesystem::path file) : m_file(std::move(file)) {}

void GameServicesLocal::SetLeaderboardScreen(LeaderboardScreen screen) {
    m_screen = std::move(screen);
}

// The default path is worked out on first use and then kept, so a later change of the persistent
// data folder does not move the file during the client's life.
const std::filesystem::path& GameServicesLocal::File() {
    if (m_file.empty()) m_file = std::filesystem::path(Paths::PersistentDataPath()) / kFileName;
    return m_file;
}

// An empty callback queues nothing. Otherwise the result is captured now and delivered from the
// queue, so the caller is not re-entered from its own request.
void GameServicesLocal::Answer(ResultCallback callback, bool success) {
    if (callback)
        Callbacks().Post([callback = std::move(callback), success] { callback(success); });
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
    // A signed-out report changes nothing and does not even load the file; the caller only gets
    // false.
    if (!m_signedIn) return Answer(std::move(callback), false);
    Load();
    auto& scores = m_boards[boardId].scores;
    // After the scores at least as good, so an equal score keeps the older entry first.
    auto at = std::upper_bound(scores.begin(), scores.end(), score,
                               [](std::int64_t s, const Entry& e) { return s > e.value; });
    // With 50, 30, 30, 10 kept, a new 30 goes in at index 3, just before the 10. The search relies
    // on the list being in descending order, which Load() sets up and this insertion preserves.
    scores.insert(at, Entry{score, NowUtc(), nlohmann::json::object()});
    // When the list is full, a score no better than the last one is inserted at the end and cut
    // off again here. The callback still reports true.
    if (scores.size() > static_cast<std::size_t>(kKeptScores)) scores.resize(kKeptScores);
    Save();
    Answer(std::move(callback), true);
}

std::vector<Score> GameServicesLocal::BestScores(const std::string& boardId) {
    Load();
    std::vector<Score> out;
    // A lookup with find() leaves an unknown board absent; operator[] would create an empty one
    // that the next Save() writes out.
    auto it = m_boards.find(boardId);
    if (it == m_boards.end()) return out;
    // The rank comes from the output size before the entry is added, so equal scores get different
    // ranks: 50, 30, 30 are ranked 1, 2, 3.
    for (const auto& e : it->second.scores)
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
    // A signed-out player gets valid = false and no scores, which differs from a signed-in request
    // for an unknown board: that one is valid and empty.
    if (m_signedIn) {
        data.valid = true;
        data.scores = BestScores(boardId);
        // A negative row count is treated as 0, since casting it straight to size_t would give a
        // huge limit. With 8 scores kept, rows = 5 returns the first five and rows = -1 returns
        // none.
        if (data.scores.size() > static_cast<std::size_t>(std::max(rows, 0)))
            data.scores.resize(std::max(rows, 0));
    }
    if (callback)
        Callbacks().Post(
            [callback = std::move(callback), data = std::move(data)] { callback(data); });
}

void GameServicesLocal::ShowLeaderboardUI(const std::string& boardId) {
    Debug("show leaderboard " + boardId);
    if (!m_screen) {
        Log::Info("no leaderboard screen is set; " + std::to_string(BestScores(boardId).size()) +
                  " scores kept for " + boardId);
        return;
    }
    // The screen runs inside this call, not through the queue, and is shown whether or not the
    // player is signed in.
    m_screen(BestScores(boardId));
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
    // Progress is limited to 0 to 100 and never goes down: after 60, a report of 40 leaves 60, and
    // a report of 140 gives 100.
    a.progress = std::max(a.progress, std::clamp(progress, 0.0, 100.0));
    Save();
    Answer(std::move(callback), true);
}

void GameServicesLocal::IncrementAchievement(const std::string& achievementId, int steps,
                                             ResultCallback callback) {
    Debug("increment " + achievementId + " by " + std::to_string(steps));
    // Negative steps are refused with false, as is a signed-out player; zero steps are accepted
    // and still cause a save.
    if (!m_signedIn || steps < 0) return Answer(std::move(callback), false);
    Load();
    // Steps are counted apart from progress: adding steps does not move the percentage.
    m_achievements[achievementId].steps += steps;
    Save();
    Answer(std::move(callback), true);
}

namespace {

// The fields of `object` other than `known`.
nlohmann::json Extra(const nlohmann::json& object, std::initializer_list<const char*> known) {
    // The result is an object even when nothing is left over, so With() can build on it directly.
    nlohmann::json extra = nlohmann::json::object();
    for (const auto& [key, value] : object.items()) {
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || key == k;
        if (!isKnown) extra[key] = value;
    }
    return extra;
}

// `extra` with `fields` on top.
nlohmann::json With(const nlohmann::json& extra, nlohmann::json fields) {
    // A board or achievement first created in memory has a null extra, because Load() never filled
    // it; it is treated as an empty object here.
    nlohmann::json out = extra.is_object() ? extra : nlohmann::json::object();
    // The known fields are laid on last, so they win over a field of the same name in extra.
    for (auto& [key, value] : fields.items()) out[key] = std::move(value);
    return out;
}

// The reason a score record cannot be used, or empty when it can.
std::string ScoreProblem(const nlohmann::json& e) {
    // The order of the checks matters: the object test must pass before the fields are looked up,
    // and the const operator[] below needs a key that is known to exist.
    if (!e.is_object()) return "a score that is not an object";
    if (!e.contains("value")) return "a score without a value";
    const auto& v = e["value"];
    if (!v.is_number_integer()) return "a score value that is not a whole number";
    // The JSON library stores non-negative numbers as unsigned, so 9223372036854775808 counts as
    // an integer yet would not fit the int64 that Load() reads. The unsigned case is compared
    // before any signed read.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return "a score value out of range";
    if (!v.is_number_unsigned() && v.get<std::int64_t>() < 0) return "a negative score value";
    if (e.contains("date") && !e["date"].is_string()) return "a score date that is not a text";
    return {};
}

// Both fields may be absent, since Load() falls back to 0 for each. The range of steps is tested
// separately for unsigned and signed storage, because Load() reads the value as an int.
std::string AchievementProblem(const nlohmann::json& a) {
    if (!a.is_object()) return "an achievement that is not an object";
    if (a.contains("steps")) {
        const auto& s = a["steps"];
        if (!s.is_number_integer() || (s.is_number_unsigned() && s.get<std::uint64_t>() > INT32_MAX) ||
            (!s.is_number_unsigned() && (s.get<std::int64_t>() < INT32_MIN || s.get<std::int64_t>() > INT32_MAX)))
            return "achievement steps that are not a 32-bit whole number";
    }
    if (a.contains("progress") && (!a["progress"].is_number() || !std::isfinite(a["progress"].get<double>())))
        return "an achievement progress that is not a number";
    return {};
}

} // namespace

// Returns whether the main file may still be rewritten without losing this record. Load() combines
// the results and clears m_writable if one is false.
bool GameServicesLocal::KeepUnreadable(const std::string& name, const nlohmann::json& record, const std::string& why) {
    const auto side = File().parent_path() / kUnreadableFileName;
    std::string slot;
    // In a read-only run no copy is made, and true is still correct because Save() writes nothing
    // then, so the record stays in the main file.
    if (DataFolder::ReadOnly()) {
        Log::Warning("the local leaderboard's " + JsonInput::Printable(name) + " cannot be used (" + why + ")");
        return true;
    }
    if (!SideFile::Add(side, name, record.dump(), slot)) {
        Log::Error("the local leaderboard's " + JsonInput::Printable(name) + " cannot be used (" + why +
                   ") nor copied to " + side.string() + "; the file is not rewritten this run");
        return false;
    }
    Log::Warning("the local leaderboard's " + JsonInput::Printable(name) + " cannot be used (" + why +
                 "); it was kept in " + side.string() + " as \"" + JsonInput::Printable(slot) + "\"");
    return true;
}

void GameServicesLocal::Load() {
    if (m_loaded) return;
    // Set before the work, so that a file with a problem is handled and logged once, not again on
    // each later call.
    m_loaded = true;
    m_extra = nlohmann::json::object();
    const auto& path = File();
    // With no file, the maps stay empty and m_writable stays true, so the first change creates it.
    if (!Files::Exists(path)) return;
    // A file that cannot be read at all (a FIFO or a device in its place, larger than the cap)
    // is treated like one that does not parse: set aside once, and the service starts afresh.
    const std::optional<std::string> text = Files::ReadAll(path, kMaxFileBytes);
    // An empty problem means that all is well so far, and each later check runs only while it is
    // empty. The shift turns the byte limit into MiB: 1048576 >> 20 is 1.
    std::string problem = text ? std::string() : "not a regular file of at most " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    std::optional<nlohmann::json> parsed;
    if (text) parsed = JsonInput::Parse(*text, {kMaxFileBytes, 16}, problem);
    if (parsed && !parsed->is_object()) problem = "not an object";
    // This empty object stands in for a root that could not be used and for a missing section. It
    // must outlive root and the references that section() returns.
    const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json& root = parsed && parsed->is_object() ? *parsed : none;
    const auto section = [&](const char* name) -> const nlohmann::json& {
        const auto it = root.find(name);
        return it == root.end() ? none : *it;
    };
    if (problem.empty() && root.contains("version") &&
        (!root["version"].is_number_integer() || root["version"].get<std::int64_t>() < 1))
        problem = "a version that is not a whole number from 1";
    // A missing section passes, as it is read as an empty object; a section of another type, such
    // as an array, rejects the whole file.
    if (problem.empty() && (!section("boards").is_object() || !section("achievements").is_object()))
        problem = "bad sections";
    if (!problem.empty()) {
        // A read-only run leaves the file where it is instead of moving it aside.
        if (DataFolder::ReadOnly()) {
            m_writable = false;
            Log::Error("the local leaderboard " + path.string() + " is unreadable (" + problem + ")");
        } else if (auto bad = Files::MoveAside(path)) {
            // Remembered so that, if a later save fails, Save() can say where the old data went.
            m_setAside = bad->string();
            Log::Error("the local leaderboard " + path.string() + " is unreadable (" + problem + "); kept as " +
                       bad->filename().string() + ", starting empty");
        } else {
            // It could not be moved out of the way: never overwrite what we could not read.
            m_writable = false;
            Log::Error("the local leaderboard " + path.string() + " is unreadable (" + problem +
                       ") and cannot be set aside; this run's scores are not saved");
        }
        return;
    }
    // Save() would stamp the file with kVersion, so a file with version 2 is loaded below but not
    // written. New scores then last only for this run.
    if (root.contains("version") && root["version"].get<std::int64_t>() > kVersion) {
        m_writable = false;
        Log::Warning("the local leaderboard " + path.string() + " was written by a newer version of the game; " +
                     "its scores are shown but this run does not change it");
    }
    bool keptAll = true;
    for (const auto& [id, board] : section("boards").items()) {
        if (!board.is_object() || (board.contains("scores") && !board["scores"].is_array())) {
            // KeepUnreadable() stands to the left of && so that it runs even after an earlier copy
            // has failed; the other way round, later records would be skipped.
            keptAll = KeepUnreadable("board " + id, board, "a board that is not an object with a score list") && keptAll;
            continue;
        }
        Board& b = m_boards[id];
        // "best" is listed as known though it is not read: Save() derives it again from the
        // scores, and an old value must not be carried along as an unknown field.
        b.extra = Extra(board, {"best", "scores"});
        std::size_t i = 0;
        for (const auto& e : board.value("scores", nlohmann::json::array())) {
            // Counted before the check, so the number in the message is the record's place in the
            // file from 1, unusable ones included.
            ++i;
            if (std::string why = ScoreProblem(e); !why.empty()) {
                keptAll = KeepUnreadable("board " + id + " score " + std::to_string(i), e, why) && keptAll;
                continue;
            }
            b.scores.push_back({e["value"].get<std::int64_t>(), e.value("date", std::string()),
                                Extra(e, {"value", "date"})});
        }
        // The file may list scores in any order, while ReportScore() and Save() need the best
        // first. The stable sort keeps equal scores in file order, and cutting only afterwards
        // drops the lowest ones.
        std::stable_sort(b.scores.begin(), b.scores.end(),
                         [](const Entry& x, const Entry& y) { return x.value > y.value; });
        if (b.scores.size() > static_cast<std::size_t>(kKeptScores)) b.scores.resize(kKeptScores);
    }
    for (const auto& [id, a] : section("achievements").items()) {
        if (std::string why = AchievementProblem(a); !why.empty()) {
            keptAll = KeepUnreadable("achievement " + id, a, why) && keptAll;
            continue;
        }
        m_achievements[id] = {a.value("progress", 0.0), a.contains("steps") ? a["steps"].get<int>() : 0,
                              Extra(a, {"progress", "steps"})};
    }
    m_extra = Extra(root, {"version", "boards", "achievements"});
    // Records that passed stay usable in memory, but a rewrite would erase the one that could not
    // be copied, so saving is turned off for the run.
    if (!keptAll) m_writable = false;
}

void GameServicesLocal::Save() {
    // Returns without a message because Load() or KeepUnreadable() has already logged the reason.
    if (!m_writable) return;
    if (DataFolder::ReadOnly()) {
        Debug("the data folder is read-only for this run; the leaderboard is not saved");
        return;
    }
    nlohmann::json boards = nlohmann::json::object();
    for (const auto& [id, board] : m_boards) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& e : board.scores)
            list.push_back(With(e.extra, {{"value", e.value}, {"date", e.date}}));
        // The list is sorted, so its first value is the best; a board without scores gets 0.
        boards[id] = With(board.extra, {{"best", board.scores.empty() ? 0 : board.scores.front().value},
                                        {"scores", std::move(list)}});
    }
    nlohmann::json achievements = nlohmann::json::object();
    for (const auto& [id, a] : m_achievements)
        achievements[id] = With(a.extra, {{"progress", a.progress}, {"steps", a.steps}});
    const nlohmann::json root = With(m_extra, {{"version", kVersion}, {"boards", std::move(boards)},
                                               {"achievements", std::move(achievements)}});
    // A failed write leaves the maps as they are, and the next change tries the complete document
    // again.
    if (Files::WriteAtomic(File(), root.dump(2) + "\n")) {
        // From now on the file holds good data, so a later failure should report that its previous
        // contents remain, not point to the file set aside.
        m_setAside.clear();
    } else if (m_setAside.empty()) {
        Log::Error("the local leaderboard was not saved; " + File().string() + " keeps its previous contents");
    } else {
        Log::Error("the local leaderboard was not saved; the unreadable one is kept as " + m_setAside + " and " +
                   File().string() + " is not written yet");
    }
}

} // namespace engine
