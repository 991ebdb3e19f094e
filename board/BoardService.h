#pragma once
// The board's API, apart from HTTP: each call takes what the request carried and gives the
// status and JSON body to answer with. Errors are {"error": TEXT, "reason": CODE}. Any thread;
// a round report blocks for its replay.
#include "BoardStore.h"
#include "RateLimiter.h"
#include "ReplayPool.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace board {

struct ApiReply {
    int status = 200;
    nlohmann::json body;
    std::string raw;     // sent as it is instead of `body` when set (a stored record)
    int retryAfter = 0;  // seconds, for 429 and 503
};

ApiReply ErrorReply(int status, const std::string& reason, const std::string& text, int retryAfter = 0);

class BoardService {
public:
    struct Config {
        std::size_t seedBatch = 8;
        Millis seedLifetime = 24 * 3600 * 1000;
        std::string defaultBoard;
        bool quiet = false;
    };
    BoardService(Config config, BoardStore& store, ReplayPool& replays, std::string secret, const Clock& clock,
                 RateLimiter& perToken, RateLimiter& signUps);

    // `authorization` is the Authorization header ("Bearer TOKEN"), empty when absent.
    ApiReply SignIn(const std::string& address, std::string_view body);
    ApiReply Rename(const std::string& authorization, std::string_view body);
    ApiReply Seeds(const std::string& authorization);
    ApiReply ReportRound(const std::string& authorization, const std::string& board, std::string_view body);
    ApiReply Scores(const std::string& authorization, const std::string& board,
                    const std::map<std::string, std::string>& query);
    ApiReply Round(const std::string& id);
    ApiReply Daily(const std::optional<std::string>& board);
    ApiReply Health();

    // The seed of a leaderboard's tower of a day: HMAC-SHA-256 of the day and the board, keyed by
    // the board's secret, cut to 32 bits. Nobody without the secret can tell a coming day's seed.
    std::uint32_t DailySeed(const std::string& leaderboardId, std::int64_t day) const;

private:
    struct Caller {
        std::optional<Player> player;
        ApiReply refusal;
    };
    Caller Authenticate(const std::string& authorization);
    template <class F> ApiReply Guarded(const char* what, F&& body);
    ApiReply Refuse(const std::string& reason, const std::string& text, const Player& player, const RoundRecord& record,
                    const std::string& detail = "");

    Config m_config;
    BoardStore& m_store;
    ReplayPool& m_replays;
    std::string m_secret;
    const Clock& m_clock;
    RateLimiter& m_perToken;
    RateLimiter& m_signUps;
};

} // namespace board
