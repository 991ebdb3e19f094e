#pragma once
// The game's link to the run's game-services client (engine::GameServices): signs the
// player in, reports each round's score, opens the leaderboard and achievement screens, and
// turns the leaderboard's top score into the result screen's rank figure ("TOP {0}%").
// A singleton component on its own scene object "SocialManager", which survives scene loads.
// Main thread only; every operation asks the client afresh whether the player is signed in.
//
// Trace events ("leaderboard", with "action"): "signin" {ok} when a sign-in answers,
// "report" {score, board}, "load_request" {board} and "load" {board, top} when the top score
// is asked for and when it arrives, "show" {screen: "leaderboard" | "achievements"},
// "achievement" {id, progress}, "increment" {id, steps}.
#include "engine/core/Component.h"

#include <functional>
#include <locale>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class GameServices;
}
class Config;

class SocialManager : public engine::Component {
public:
    // Talks to `client` about the board of `config` (LEADERBOARD_STRING); both outlive the manager.
    SocialManager(engine::GameServices& client, const Config& config);

    // The live manager; creates the object "SocialManager" with one of the run's client when
    // none exists.
    static SocialManager& Instance();

    // Switches the client's debug logging on and starts signing in (the outcome is not used).
    void Init();
    // Open the service's screen now when signed in, else after a successful sign-in; a failed
    // sign-in opens nothing and says nothing.
    void ShowLeaderboardUI();
    void ShowAchievementUI();
    // Only when signed in (and isUnlock): reports progress 100.
    void UnlockAchievement(const std::string& achievementID, bool isUnlock);
    // Only when signed in and step >= 0; maxStep is not used.
    void IncrementAchievement(const std::string& achievementID, int step, int maxStep);
    // Only when signed in; a score not reported is not kept for later.
    void ReportScore(int score, const std::string& boardID);
    // Resets m_topScore to 0 and, when signed in, asks for the board's top score; m_topScore
    // takes it when (if ever) the answer comes.
    void InitTopPercent(const std::string& boardID);
    // The score's distance below the top score in per cent of it, at least 0.01, as text: two
    // decimals up to 0.1, else one ("25.0", "0.05"), with the current locale's separators.
    // Nothing when the player is not signed in.
    std::optional<std::string> GetTopPercentPrecess(int score) const;

    // Step 5 of the rank figure: `percent` with two decimals when it is 0.1 or less, else one.
    static std::string RankText(float percent, const std::locale& culture);
    // The "N" number format: fixed point with `decimals` decimals and the culture's decimal
    // point and group separators, rounded as the phone's runtime does (to the float's seven
    // significant digits, then half away from zero).
    static std::string FormatNumber(float value, int decimals, const std::locale& culture);
    // The user's locale (std::locale("")), or the classic one when the system's cannot be had.
    static std::locale CurrentCulture();
    // A formatted leaderboard value read as a plain decimal integer (white space and one sign
    // allowed around the digits); 0 when it is not one or does not fit.
    static int ParseTopScore(const std::string& formattedValue);

    int m_topScore = 0; // the leaderboard's top score as last loaded; 0 while none is known

protected:
    void OnDestroy() override;

private:
    // True when already signed in (callback not called); otherwise starts a sign-in that calls
    // `callback` with the outcome, and returns false.
    bool Login(std::function<void(bool)> callback);
    void Logout();
    bool SignedIn() const;

    engine::GameServices& m_client;
    const Config& m_config;
    std::shared_ptr<SocialManager*> m_self; // answers that arrive after destruction find it expired
};
