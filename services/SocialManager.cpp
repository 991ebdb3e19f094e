/*
 * Connects the game to the game service: sign-in, the service's own screens, achievements and
 * scores, plus a rank figure worked out from the board's top score. Showing a screen signs in
 * first when needed, while reporting and loading do nothing when signed out. InitTopPercent asks
 * for the top score and its answer arrives later in m_topScore, so it has to come before
 * GetTopPercentPrecess. The number formatting works on decimal digits held as text, so rounding
 * and separators do not depend on a stream's settings.
 */
#include "services/SocialManager.h"

#include "core/Config.h"
#include "core/RunServices.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/sdk/GameServices.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Passed where the client takes a result callback but nothing here acts on the result.
void Ignore(bool) {}

void LeaderboardEvent(nlohmann::json fields) {
    engine::Trace::Emit("leaderboard", std::move(fields));
}

// Inserts the culture's group separators into a run of integer digits.
std::string Group(const std::string& digits, const std::numpunct<char>& punct) {
    const std::string grouping = punct.grouping();
    if (grouping.empty()) return digits;
    std::string out;
    std::size_t left = digits.size();
    std::size_t g = 0;
    std::vector<std::string> groups;
    while (left > 0) {
        // Each byte of the grouping is a group size counted from the right, and the last one
        // repeats. Size 3 splits 1234567 into 567, 234 and 1; sizes 3 then 2 split it into 567, 34
        // and 12.
        const int size = static_cast<unsigned char>(grouping[std::min(g, grouping.size() - 1)]);
        // A size of 0 or CHAR_MAX means no further grouping. Stopping when the size reaches what
        // is left also avoids a separator before the first digit.
        if (size <= 0 || size == CHAR_MAX || static_cast<std::size_t>(size) >= left) {
            groups.push_back(digits.substr(0, left));
            break;
        }
        groups.push_back(digits.substr(left - size, size));
        left -= size;
        ++g;
    }
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if (!out.empty()) out.push_back(punct.thousands_sep());
        out += *it;
    }
    return out;
}

// Adds one unit in the last place to a run of decimal digits ("0999" -> "1000", "99" -> "100").
void Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when every digit was 9 and has become 0, so the number grows by one place.
    digits.insert(digits.begin(), '1');
}

} // namespace

SocialManager::SocialManager(engine::GameServices& client, const Config& config)
    : m_client(client), m_config(config), m_self(std::make_shared<SocialManager*>(this)) {}

SocialManager& SocialManager::Instance() {
    if (auto* live = engine::GameObject::FindObjectOfType<SocialManager>()) return *live;
    const RunServices& run = RunServices::Of(engine::App::Current(), "SocialManager");
    auto& object = engine::GameObject::Create("SocialManager");
    auto& manager = object.AddComponent<SocialManager>(run.gameServices, run.config);
    engine::GameObject::DontDestroyOnLoad(object);
    return manager;
}

bool SocialManager::SignedIn() const {
    return m_client.IsAuthenticated();
}

void SocialManager::OnDestroy() {
    // Lets the weak pointer held by a pending LoadScores answer expire, so a late answer does not
    // touch the destroyed manager.
    m_self.reset();
}

void SocialManager::Init() {
    m_client.SetDebugLogging(true);
    Login(Ignore);
}

// True means already signed in, and then the callback is not run; false means the outcome comes
// through the callback. A caller that needs the sign-in must therefore handle both, as the two
// Show methods do.
bool SocialManager::Login(std::function<void(bool)> callback) {
    if (SignedIn()) return true;
    m_client.Authenticate([callback = std::move(callback)](bool success) {
        LeaderboardEvent({{"action", "signin"}, {"ok", success}});
        if (callback) callback(success);
    });
    return false;
}

void SocialManager::Logout() {
    m_client.SignOut();
}

void SocialManager::ShowLeaderboardUI() {
    // The answer may come after the manager is gone; the client outlives it.
    auto open = [&client = m_client, board = m_config.LEADERBOARD_STRING] {
        LeaderboardEvent({{"action", "show"}, {"screen", "leaderboard"}});
        client.ShowLeaderboardUI(board);
    };
    // One press opens the screen at most once: directly when already signed in, otherwise from the
    // callback after a successful sign-in. A failed sign-in opens nothing.
    if (Login([open](bool success) {
            if (success) open();
        }))
        open();
}

void SocialManager::ShowAchievementUI() {
    // Captures the client instead of this, so a late sign-in answer does not need the manager.
    auto open = [&client = m_client] {
        LeaderboardEvent({{"action", "show"}, {"screen", "achievements"}});
        client.ShowAchievementsUI();
    };
    if (Login([open](bool success) {
            if (success) open();
        }))
        open();
}

void SocialManager::UnlockAchievement(const std::string& achievementID, bool isUnlock) {
    if (!SignedIn() || !isUnlock) return;
    LeaderboardEvent({{"action", "achievement"}, {"id", achievementID}, {"progress", 100.0}});
    m_client.ReportProgress(achievementID, 100.0, Ignore);
}

void SocialManager::IncrementAchievement(const std::string& achievementID, int step, int /*maxStep*/) {
    // Only negative steps are dropped; a step of 0 is still traced and sent.
    if (!SignedIn() || step < 0) return;
    LeaderboardEvent({{"action", "increment"}, {"id", achievementID}, {"steps", step}});
    m_client.IncrementAchievement(achievementID, step, Ignore);
}

void SocialManager::ReportScore(int score, const std::string& boardID) {
    // A score reported while signed out is dropped, not kept for a later sign-in.
    if (!SignedIn()) return;
    LeaderboardEvent({{"action", "report"}, {"score", score}, {"board", boardID}});
    m_client.ReportScore(static_cast<std::int64_t>(score), boardID, Ignore);
}

void SocialManager::InitTopPercent(const std::string& boardID) {
    // Cleared before the request, so while the answer is pending, or when signed out, an earlier
    // board's top score is not used.
    m_topScore = 0;
    if (!SignedIn()) return;
    LeaderboardEvent({{"action", "load_request"}, {"board", boardID}});
    std::weak_ptr<SocialManager*> self = m_self;
    // One row from the top is enough, as only the best score is needed.
    m_client.LoadScores(
        boardID, engine::LeaderboardStart::TopScores, 1, engine::LeaderboardCollection::Public,
        engine::LeaderboardTimeSpan::AllTime, [self, boardID](const engine::LeaderboardScoreData& data) {
            auto manager = self.lock();
            if (!manager) return;
            const int top = data.scores.empty() ? 0 : ParseTopScore(data.scores.front().formattedValue);
            (*manager)->m_topScore = top;
            LeaderboardEvent({{"action", "load"}, {"board", boardID}, {"top", top}});
        });
}

std::optional<std::string> SocialManager::GetTopPercentPrecess(int score) const {
    if (!SignedIn()) return std::nullopt;
    // Without a top score the divisor is 1, which avoids a division by zero: a score of 0 then
    // gives 100 and any positive score gives the 0.01 floor.
    const float d = m_topScore == 0 ? 1.0f : static_cast<float>(m_topScore);
    const float r = static_cast<float>(score) / d;
    // With a top score of 2000, a score of 1500 gives (1 - 0.75) * 100 = 25. Reaching or passing
    // the top gives 0 or less, which is raised to 0.01.
    const float p = std::max((1.0f - r) * 100.0f, 0.01f);
    return RankText(p, CurrentCulture());
}

std::string SocialManager::RankText(float percent, const std::locale& culture) {
    // Compared in single precision, as the figure was computed.
    return FormatNumber(percent, percent <= 0.1f ? 2 : 1, culture);
}

// Takes the number apart into a digit string and the position of its decimal point, rounds on the
// digits, then adds the culture's marks. With one decimal, 12345.67 gives the digits 1234567 and
// point 5; 123456 is kept, the following 7 rounds it up to 123457, and a culture with comma groups
// shows 12,345.7.
std::string SocialManager::FormatNumber(float value, int decimals, const std::locale& culture) {
    decimals = std::clamp(decimals, 0, 30);
    // Seven significant digits, "d.dddddde+XX". Only the digits and the exponent are read
    // below, so the C locale's decimal mark does not matter (older libc++ has no floating-point
    // to_chars).
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value));
    if (length <= 0 || length >= static_cast<int>(sizeof buffer)) return {};
    const std::string text(buffer, static_cast<std::size_t>(length));
    // Infinity and NaN are printed without an exponent, so they must leave before it is parsed.
    if (!std::isfinite(value)) return text;
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9') digits.push_back(text[i]);
    int point = std::stoi(text.substr(e + 1)) + 1; // digits before the decimal point

    // Values below 1 get leading zeros so that one digit stands before the point: 0.01 has the
    // digits 1000000 and point -1, and two zeros make it 001000000 with point 1.
    if (point <= 0) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    if (static_cast<std::size_t>(point) > digits.size()) digits.append(point - digits.size(), '0');
    // Guarantees one digit beyond the kept ones, which the rounding reads.
    if (digits.size() < static_cast<std::size_t>(point + decimals + 1))
        digits.resize(point + decimals + 1, '0');

    // Half away from zero on the decimal digits.
    std::string kept = digits.substr(0, point + decimals);
    if (digits[point + decimals] >= '5') Increment(kept);
    // Split from the end, because rounding can add a digit: 99.96 with one decimal keeps 999,
    // which becomes 1000 and then 100 and 0.
    std::string integer = kept.substr(0, kept.size() - decimals);
    const std::string fraction = kept.substr(kept.size() - decimals);
    // Strips leading zeros but leaves the last digit; for all zeros the search gives npos and the
    // minimum keeps a single 0.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));

    const auto& punct = std::use_facet<std::numpunct<char>>(culture);
    std::string out = Group(integer, punct);
    if (decimals > 0) out += punct.decimal_point() + fraction;
    // Keeps a value that rounds to zero from showing a minus sign: -0.04 with one decimal gives
    // 0.0.
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    return negative && !zero ? "-" + out : out;
}

std::locale SocialManager::CurrentCulture() {
    try {
        // The empty name selects the locale of the user's environment; the constructor throws when
        // that locale is not available, and the classic one is used instead.
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

// Accepts a whole int with optional sign and surrounding white space, so " +42 " gives 42.
// Anything else gives 0, including trailing text as in "12 pts" and numbers beyond the range of
// int.
int SocialManager::ParseTopScore(const std::string& formattedValue) {
    const auto first = formattedValue.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return 0;
    const auto last = formattedValue.find_last_not_of(" \t\r\n\f\v");
    std::string_view text(formattedValue.data() + first, last - first + 1);
    const bool plus = text.front() == '+';
    // from_chars does not accept a plus sign, so it is removed first; the next check then refuses
    // a second sign, as in "++5" or "+-5".
    if (plus) text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return 0;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return 0;
    return value;
}
