/*
 * Stands in for a real service by recording each request in calls and answering from fields that
 * the test sets. A request fixes its outcome when it is made, wraps it with the callback, and
 * passes it to Deliver(), which decides when it runs. Sign-in state changes only as the
 * authentication answer runs or on SignOut().
 */
#include "engine/sdk/GameServicesFake.h"

#include "engine/sdk/GameServicesQueue.h"

#include <algorithm>
#include <utility>

namespace engine {

int GameServicesFake::Count(std::string_view name) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
}

// The meaning of number depends on the call: the score, the row count, the steps, or 1 and 0 for
// debug logging on and off.
void GameServicesFake::Record(std::string name, std::string id, std::int64_t number, double progress) {
    calls.push_back({std::move(name), std::move(id), number, progress});
}

// Immediate runs the callback before the request returns, so the caller must be ready to be
// re-entered. Held answers wait for ReleaseHeld() and do not pass through Callbacks().
void GameServicesFake::Deliver(std::function<void()> answer) {
    switch (delivery) {
    case Delivery::Immediate:
        answer();
        break;
    case Delivery::NextFrame:
        Callbacks().Post(std::move(answer), 1);
        break;
    case Delivery::Late:
        Callbacks().Post(std::move(answer), lateFrames);
        break;
    case Delivery::Held:
        m_held.push_back(std::move(answer));
        break;
    }
}

void GameServicesFake::ReleaseHeld() {
    // The list is emptied before any answer runs. A callback that makes a new held request
    // therefore appends to m_held, not to the vector being walked, and that answer waits for the
    // next release.
    auto held = std::exchange(m_held, {});
    for (auto& answer : held)
        answer();
}

bool GameServicesFake::IsAuthenticated() const {
    return signedIn;
}

void GameServicesFake::Authenticate(ResultCallback callback) {
    Record("Authenticate");
    const bool ok = signInSucceeds;
    Deliver([this, ok, callback = std::move(callback)] {
        // Until this runs, requests still see the old signedIn, so a score reported between
        // Authenticate() and its answer fails if the player was signed out.
        signedIn = ok;
        if (callback) callback(ok);
    });
}

void GameServicesFake::SignOut() {
    Record("SignOut");
    signedIn = false;
}

void GameServicesFake::ReportScore(std::int64_t score, const std::string& boardId, ResultCallback callback) {
    Record("ReportScore", boardId, score);
    const bool ok = signedIn;
    if (callback) Deliver([ok, callback = std::move(callback)] { callback(ok); });
}

void GameServicesFake::LoadScores(const std::string& boardId, LeaderboardStart, int rows,
                                  LeaderboardCollection, LeaderboardTimeSpan, ScoresCallback callback) {
    Record("LoadScores", boardId, rows);
    // At most one score is returned, with rank 1 and no date. Sign-in is not checked and rows is
    // only recorded. With loadValid set and no topScore the answer is valid but empty.
    LeaderboardScoreData data;
    data.valid = loadValid;
    if (loadValid && topScore)
        data.scores.push_back(
            {*topScore, topFormatted ? *topFormatted : std::to_string(*topScore), "Top", 1, {}});
    if (callback) Deliver([data = std::move(data), callback = std::move(callback)] { callback(data); });
}

void GameServicesFake::ShowLeaderboardUI(const std::string& boardId) {
    Record("ShowLeaderboardUI", boardId);
}

void GameServicesFake::ShowAchievementsUI() {
    Record("ShowAchievementsUI");
}

void GameServicesFake::ReportProgress(const std::string& achievementId, double progress,
                                      ResultCallback callback) {
    Record("ReportProgress", achievementId, 0, progress);
    const bool ok = signedIn;
    if (callback) Deliver([ok, callback = std::move(callback)] { callback(ok); });
}

void GameServicesFake::IncrementAchievement(const std::string& achievementId, int steps,
                                            ResultCallback callback) {
    Record("IncrementAchievement", achievementId, steps);
    const bool ok = signedIn;
    if (callback) Deliver([ok, callback = std::move(callback)] { callback(ok); });
}

void GameServicesFake::SetDebugLogging(bool enabled) {
    Record("SetDebugLogging", {}, enabled ? 1 : 0);
    debugLogging = enabled;
}

} // namespace engine
