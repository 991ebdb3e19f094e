#pragma once
// A game-services client that reaches no service: the player is never signed in (sign-in fails),
// scores and achievements are not kept, and a board reads as one with no scores yet. Every answer
// comes at once, inside the call. For runs that must not touch any service, such as the
// verification of a recorded round. Main thread only.
#include "engine/sdk/GameServices.h"

namespace engine {

class GameServicesOffline : public GameServices {
public:
    bool IsAuthenticated() const override { return false; }
    void Authenticate(ResultCallback callback) override { Answer(callback, false); }
    void SignOut() override {}
    void ReportScore(std::int64_t, const std::string&, ResultCallback callback) override { Answer(callback, false); }
    void LoadScores(const std::string& boardId, LeaderboardStart start, int rows, LeaderboardCollection collection,
                    LeaderboardTimeSpan span, ScoresCallback callback) override;
    void ShowLeaderboardUI(const std::string&) override {}
    void ShowAchievementsUI() override {}
    void ReportProgress(const std::string&, double, ResultCallback callback) override { Answer(callback, false); }
    void IncrementAchievement(const std::string&, int, ResultCallback callback) override { Answer(callback, false); }
    void SetDebugLogging(bool) override {}

private:
    static void Answer(const ResultCallback& callback, bool success) {
        if (callback) callback(success);
    }
};

} // namespace engine
