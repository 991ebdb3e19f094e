#pragma once
// A scriptable game-services client for tests: signed in or not, a scripted leaderboard top, and
// answers delivered at once, on the next frame, after a number of frames, or held back until the
// test releases them (or never). Every call is recorded. Main thread only.
#include "engine/sdk/GameServices.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameServicesFake : public GameServices {
public:
    enum class Delivery { Immediate, NextFrame, Late, Held };

    struct Call {
        std::string name;        // the operation's name, e.g. "ReportScore"
        std::string id;          // board or achievement identifier, if any
        std::int64_t number = 0; // score, rows or steps
        double progress = 0;
    };

    // Script.
    bool signedIn = false;
    bool signInSucceeds = true;              // what Authenticate answers (and then signedIn becomes)
    std::optional<std::int64_t> topScore;    // no value: the board has no scores
    std::optional<std::string> topFormatted; // the formatted text of the top score; default: digits
    bool loadValid = true;
    Delivery delivery = Delivery::Immediate;
    int lateFrames = 3; // for Delivery::Late

    // Record.
    std::vector<Call> calls;
    int Count(std::string_view name) const;
    bool debugLogging = false;

    // Delivers the answers held back under Delivery::Held, oldest first, at once.
    void ReleaseHeld();
    std::size_t HeldCount() const { return m_held.size(); }

    bool IsAuthenticated() const override;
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
    void SetDebugLogging(bool enabled) override;

private:
    void Deliver(std::function<void()> answer);
    void Record(std::string name, std::string id = {}, std::int64_t number = 0, double progress = 0);
    std::vector<std::function<void()>> m_held;
};

} // namespace engine
