#pragma once
// The game-services client shipped on desktop: a local player who is signed in from the start,
// and leaderboards and achievements kept in "leaderboard.json" in the persistent data folder.
// Each board keeps the player's best scores (at most kKeptScores, best first, with dates); its
// first entry is the all-time best. The file is written atomically after every change, with every
// field it had that this build does not know. A file that cannot be read or does not parse (not a
// regular file, larger than kMaxFileBytes, nested too deep) is set aside as "leaderboard.json.bad"
// and the service starts empty; a single record that cannot be used (a date that is not a text, a
// negative score or one out of range, ...) is copied to "leaderboard.unreadable.json" and left
// out, the others are used. A file of a newer version than kVersion, or one whose unusable
// records could not be copied aside, is used read-only and never rewritten; so is every file while
// DataFolder::ReadOnly().
// Answers arrive on the next frame through Callbacks(). Main thread only.
#include "engine/sdk/GameServices.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class GameServicesLocal : public GameServices {
public:
    static constexpr int kKeptScores = 20;
    static constexpr const char* kFileName = "leaderboard.json";
    static constexpr const char* kPlayerName = "You";
    static constexpr const char* kUnreadableFileName = "leaderboard.unreadable.json";
    static constexpr int kVersion = 1;
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // Opens the game's panel listing a board's best scores, best first.
    using LeaderboardScreen = std::function<void(const std::vector<Score>& scores)>;

    // `file` empty: kFileName in the persistent data folder as it is at the first call.
    explicit GameServicesLocal(std::filesystem::path file = {});

    // The screen ShowLeaderboardUI opens; without one it only logs.
    void SetLeaderboardScreen(LeaderboardScreen screen);

    bool IsAuthenticated() const override { return m_signedIn; }
    void Authenticate(ResultCallback callback) override;
    void SignOut() override;
    void ReportScore(std::int64_t score, const std::string& boardId, ResultCallback callback) override;
    void LoadScores(const std::string& boardId, LeaderboardStart start, int rows,
                    LeaderboardCollection collection, LeaderboardTimeSpan span,
                    ScoresCallback callback) override;
    void ShowLeaderboardUI(const std::string& boardId) override;
    void ShowAchievementsUI() override;
    void ReportProgress(const std::string& achievementId, double progress, ResultCallback callback) override;
    void IncrementAchievement(const std::string& achievementId, int steps, ResultCallback callback) override;
    void SetDebugLogging(bool enabled) override { m_debugLogging = enabled; }

    // The board's kept scores, best first, ranked from 1.
    std::vector<Score> BestScores(const std::string& boardId);
    const std::filesystem::path& File();

private:
    struct Entry {
        std::int64_t value = 0;
        std::string date;
        nlohmann::json extra; // fields this build does not know, written back as they were
    };
    struct Board {
        std::vector<Entry> scores;
        nlohmann::json extra;
    };
    struct Achievement {
        double progress = 0;
        int steps = 0;
        nlohmann::json extra;
    };

    void Load();
    void Save();
    void Debug(const std::string& message) const;
    void Answer(ResultCallback callback, bool success);

    std::filesystem::path m_file;
    bool m_loaded = false;
    bool m_writable = true; // false when the file exists but could not be read
    bool m_signedIn = true;
    bool m_debugLogging = false;
    LeaderboardScreen m_screen;
    bool KeepUnreadable(const std::string& name, const nlohmann::json& record, const std::string& why);

    std::map<std::string, Board> m_boards;
    nlohmann::json m_extra; // unknown top-level fields
    std::string m_setAside; // where the unreadable file went, until a save succeeds
    std::map<std::string, Achievement> m_achievements;
};

} // namespace engine
