#pragma once
// The game-services client the game talks to: sign-in of the local player, leaderboards and
// achievements. The runner chooses and owns the run's client (the local one by default; a test's
// GameServicesFake) and hands it to the game by reference.
//
// Callbacks always run on the main thread, never inside the call that requests them unless a
// client says so (the fake can answer at once): the shipped clients answer on a later frame
// through their Callbacks(), a System the program registers with its App. A callback may never
// come; one still queued when the client is destroyed never runs.
#include "engine/sdk/GameServicesQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Score {
    std::int64_t value = 0;
    std::string formattedValue; // as the service shows it; the local service writes plain digits
    std::string playerName;
    int rank = 0;     // 1 = best
    std::string date; // when the score was made, ISO 8601 UTC; may be empty
};

struct LeaderboardScoreData {
    bool valid = false;        // false when the service could not answer
    std::vector<Score> scores; // best first
};

enum class LeaderboardStart { TopScores, PlayerCentered };
enum class LeaderboardCollection { Public, Social };
enum class LeaderboardTimeSpan { Daily, Weekly, AllTime };

class GameServices {
public:
    using ResultCallback = std::function<void(bool success)>;
    using ScoresCallback = std::function<void(const LeaderboardScoreData& data)>;

    virtual ~GameServices() = default;

    // The queue that delivers this client's answers at the start of a frame; the program
    // registers it with its App.
    GameServicesQueue& Callbacks() { return m_callbacks; }

    virtual bool IsAuthenticated() const = 0;
    // Signs the local player in; the callback is called once with the outcome.
    virtual void Authenticate(ResultCallback callback) = 0;
    virtual void SignOut() = 0;

    virtual void ReportScore(std::int64_t score, const std::string& boardId, ResultCallback callback) = 0;
    // Loads up to `rows` scores of the board. The callback gets them best first.
    virtual void LoadScores(const std::string& boardId, LeaderboardStart start, int rows,
                            LeaderboardCollection collection, LeaderboardTimeSpan span,
                            ScoresCallback callback) = 0;
    // Opens the service's own leaderboard screen (or the game's stand-in for it).
    virtual void ShowLeaderboardUI(const std::string& boardId) = 0;
    virtual void ShowAchievementsUI() = 0;

    // `progress` in per cent, 100 = unlocked.
    virtual void ReportProgress(const std::string& achievementId, double progress,
                                ResultCallback callback) = 0;
    virtual void IncrementAchievement(const std::string& achievementId, int steps,
                                      ResultCallback callback) = 0;
    // When on, the client logs every call (engine::Log::Info).
    virtual void SetDebugLogging(bool enabled) = 0;

private:
    GameServicesQueue m_callbacks;
};

} // namespace engine
