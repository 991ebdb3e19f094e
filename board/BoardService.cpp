/*
 * Answers the board's API calls: checks the request, asks the store and builds an ApiReply. Each
 * API call runs inside Guarded, which turns exceptions into error replies, and calls made for a
 * player go through Authenticate. A reported round passes from cheap checks to the costly replay
 * and reaches the store last, so a refused round is not stored. The service changes none of its
 * own members after construction; players, seeds and rounds live in the store.
 */
#include "BoardService.h"

#include "BoardLog.h"
#include "BoundedJson.h"
#include "Crypto.h"
#include "Names.h"

#include <charconv>
#include <cmath>

namespace board {
namespace {

using json = nlohmann::json;

// A token travels as hex, so 32 bytes become 64 digits, and Authenticate expects a header of 7 +
// 64 = 71 characters.
constexpr std::size_t kTokenBytes = 32; // 256 random bits

ApiReply Ok(json body, int status = 200) {
    ApiReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

ApiReply Malformed(const std::string& text) { return ErrorReply(400, "malformed", text); }

// A small JSON object body: empty means {}; only the keys in `allowed`.
std::optional<json> SmallObject(std::string_view body, std::initializer_list<const char*> allowed, std::string& why) {
    // A body of nothing but white space counts as {}, which lets a client sign in without sending
    // a name.
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return json::object();
    auto doc = ReadBoundedJson(body, JsonLimits{2, 64}, &why);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) return why = "the body must be a JSON object", std::nullopt;
    // Unknown fields are refused rather than ignored, so a misspelt "nmae" gives a 400 instead of
    // silently having no effect.
    for (const auto& [key, value] : doc->items()) {
        bool known = false;
        for (const char* k : allowed)
            known = known || key == k;
        if (!known) return why = "unknown field \"" + Escaped(key, 40) + "\"", std::nullopt;
    }
    return doc;
}

// Three outcomes: no "name" gives an empty string, a bad one gives no value and sets `why`, a good
// one gives the name. The callers treat the empty string differently: SignIn makes up a name,
// Rename refuses.
std::optional<std::string> NameFrom(const json& doc, std::string& why) {
    if (!doc.contains("name")) return std::string();
    const json& name = doc["name"];
    // is_string has to come first: get_ref throws on any other JSON type, and Guarded would then
    // answer 500 instead of 400.
    if (!name.is_string() || !IsValidPlayerName(name.get_ref<const std::string&>())) {
        why = "a name is 1 to 16 letters, digits, spaces or - _ . ' of the game's languages";
        return std::nullopt;
    }
    return name.get<std::string>();
}

// Reads a non-negative decimal number that must fill the whole text. Leading zeros count towards
// `maxLength`, so with a limit of 3 "010" gives 10 and "0010" is refused.
std::optional<std::int64_t> Digits(const std::string& text, std::size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return std::nullopt;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0 || text[0] == '+') return std::nullopt;
    return v;
}

} // namespace

ApiReply ErrorReply(int status, const std::string& reason, const std::string& text, int retryAfter) {
    ApiReply r;
    r.status = status;
    r.body = {{"error", text}, {"reason", reason}};
    r.retryAfter = retryAfter;
    return r;
}

// Store, replay pool, clock and both limiters are kept as references and must outlive the service;
// the configuration and the secret are its own.
BoardService::BoardService(Config config, BoardStore& store, ReplayPool& replays, std::string secret,
                           const Clock& clock, RateLimiter& perToken, RateLimiter& signUps)
    : m_config(std::move(config)), m_store(store), m_replays(replays), m_secret(std::move(secret)), m_clock(clock),
      m_perToken(perToken), m_signUps(signUps) {}

// A database failure answers 503 with a retry after 5 seconds, any other std::exception 500. The
// exception's text goes to the log only; the client gets a fixed sentence.
template <class F> ApiReply BoardService::Guarded(const char* what, F&& body) {
    try {
        return body();
    } catch (const DatabaseError& e) {
        Log(std::string(what) + ": the database failed: " + Escaped(e.what(), 300));
        return ErrorReply(503, "unavailable", "the board's database is not available", 5);
    } catch (const std::exception& e) {
        Log(std::string(what) + ": " + Escaped(e.what(), 300));
        return ErrorReply(500, "internal", "the board failed");
    }
}

// Either `player` is set or `refusal` holds the reply to send, so callers test `player` and return
// `refusal` as it is. The form is checked first, so a malformed header costs neither a limiter
// entry nor a database lookup. The prefix is matched with its case, and only lower-case hex digits
// pass.
BoardService::Caller BoardService::Authenticate(const std::string& authorization) {
    constexpr std::string_view prefix = "Bearer ";
    Caller caller;
    const bool wellFormed = authorization.size() == prefix.size() + 2 * kTokenBytes &&
                            authorization.compare(0, prefix.size(), prefix) == 0 &&
                            authorization.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
    if (!wellFormed) {
        caller.refusal = ErrorReply(401, "unauthorized", authorization.empty() ? "sign in first: no token" : "not a token");
        return caller;
    }
    const std::string hash = Sha256Hex(std::string_view(authorization).substr(prefix.size()));
    // Take gives 0 when the request may go on, otherwise the seconds to wait, which become the
    // reply's `retryAfter`.
    if (const int wait = m_perToken.Take(hash)) {
        caller.refusal = ErrorReply(429, "rate_limited", "too many requests with this token", wait);
        return caller;
    }
    caller.player = m_store.FindPlayer(hash);
    if (!caller.player) caller.refusal = ErrorReply(401, "unauthorized", "unknown token");
    return caller;
}

ApiReply BoardService::SignIn(const std::string& address, std::string_view body) {
    return Guarded("sign-in", [&] {
        std::string why;
        const auto doc = SmallObject(body, {"name"}, why);
        if (!doc) return Malformed(why);
        auto name = NameFrom(*doc, why);
        if (!name) return Malformed(why);
        // The limiter is asked after the body has been checked, so a malformed request does not
        // use up one of the address's sign-ins.
        if (const int wait = m_signUps.Take(address))
            return ErrorReply(429, "rate_limited", "too many sign-ins from this address", wait);
        // The remainder is 0 to 8999, so the number has four digits: 12345 % 9000 = 3345 gives
        // "Player4345". Two players can get the same name; the id tells them apart.
        if (name->empty()) name = "Player" + std::to_string(1000 + RandomUint32() % 9000);
        const std::string token = Hex(RandomBytes(kTokenBytes));
        // The store gets only the token's hash, so this reply is the one chance for the client to
        // learn the token.
        const Player player = m_store.CreatePlayer(Sha256Hex(token), *name, m_clock.Now());
        return Ok({{"player_id", std::to_string(player.id)}, {"token", token}, {"name", player.name}}, 201);
    });
}

ApiReply BoardService::Rename(const std::string& authorization, std::string_view body) {
    return Guarded("rename", [&] {
        Caller caller = Authenticate(authorization);
        if (!caller.player) return caller.refusal;
        std::string why;
        const auto doc = SmallObject(body, {"name"}, why);
        if (!doc) return Malformed(why);
        const auto name = NameFrom(*doc, why);
        if (!name) return Malformed(why);
        // An empty name here means that the body had no "name" field.
        if (name->empty()) return Malformed("the body needs a \"name\"");
        m_store.RenamePlayer(caller.player->id, *name);
        return Ok({{"player_id", std::to_string(caller.player->id)}, {"name", *name}});
    });
}

ApiReply BoardService::Seeds(const std::string& authorization) {
    return Guarded("seeds", [&] {
        Caller caller = Authenticate(authorization);
        if (!caller.player) return caller.refusal;
        // Starting from an explicit array makes an empty list come out as [] and not as null.
        json seeds = json::array();
        for (const IssuedSeed& s :
             m_store.IssueSeeds(caller.player->id, m_config.seedBatch, m_clock.Now(), m_config.seedLifetime))
            seeds.push_back({{"seed", s.seed}, {"expires", FormatInstant(s.expires)}});
        return Ok({{"seeds", seeds}});
    });
}

// Answers 422 for a record that could be read but is not accepted. `detail` goes to the log and
// not to the client; `quiet` silences the log line without changing the reply.
ApiReply BoardService::Refuse(const std::string& reason, const std::string& text, const Player& player,
                              const RoundRecord& record, const std::string& detail) {
    if (!m_config.quiet)
        Log("round refused (" + reason + "): board " + Escaped(record.board) + ", player " + std::to_string(player.id) +
            ", claimed " + std::to_string(record.score) + (detail.empty() ? "" : ": " + Escaped(detail, 300)));
    return ErrorReply(422, reason, text);
}

ApiReply BoardService::ReportRound(const std::string& authorization, const std::string& boardText,
                                   std::string_view body) {
    return Guarded("round", [&] {
        Caller caller = Authenticate(authorization);
        if (!caller.player) return caller.refusal;
        const Player& player = *caller.player;
        const auto board = ParseBoardName(boardText);
        if (!board) return Malformed("\"" + Escaped(boardText, 60) + "\" is not a board name");
        RoundRecord record;
        std::string why;
        if (!ReadRoundRecord(body, record, why)) return Malformed(why);
        if (record.board != boardText) return Malformed("the record's \"board\" is not the board it is reported to");

        // The hash is taken over the record written out again, not over the body, so two bodies
        // that read as the same record count as a repeat. The same text is what gets replayed and
        // stored.
        const std::string text = WriteRoundRecord(record);
        const std::string hash = Sha256Hex(text);
        // This comes before the day and seed checks on purpose: a client that lost the first reply
        // can send the record again and get its result, although the seed is used by now or the
        // day has closed. No second replay is run.
        if (auto repeat = m_store.FindRepeat(player.id, hash)) {
            return Ok({{"round_id", std::to_string(repeat->roundId)}, {"verified", true}, {"score", repeat->score},
                       {"rank", repeat->rank}, {"players", repeat->players}, {"top_score", repeat->topScore}});
        }
        if (!m_replays.Knows(record.version))
            return Refuse("unknown_build", "this board cannot replay rounds of this build", player, record, record.version);

        const Millis now = m_clock.Now();
        // A board with a day takes rounds for today and yesterday, so one begun before midnight
        // can still be reported after it. With today = 20000, days 19999 and 20000 pass while
        // 19998 and 20001 are refused.
        if (board->day) {
            const std::int64_t today = DayOf(now);
            if (*board->day > today || *board->day < today - 1)
                return Refuse("day_closed", "this day's board takes no rounds now", player, record);
            if (record.seed != DailySeed(board->id, *board->day))
                return Refuse("seed_not_issued", "the round was not played on the day's seed", player, record);
        } else {
            // Expiry is judged at the start of play, so a seed that ran out during the round is
            // still good. Rounding up moves the start earlier, never later: 90.2504 seconds count
            // as 90251 ms.
            const auto started = now - static_cast<Millis>(std::ceil(record.Seconds() * 1000));
            switch (m_store.CheckSeed(player.id, record.seed, started)) {
            case SeedCheck::NotIssued:
                return Refuse("seed_not_issued", "this board did not issue that seed to this player", player, record);
            case SeedCheck::Used: return Refuse("seed_used", "that seed was used by another round", player, record);
            case SeedCheck::Expired: return Refuse("seed_expired", "that seed expired before the round", player, record);
            case SeedCheck::Ok: break;
            }
        }

        // The calling thread waits here for the replay, which is why every cheaper check stands
        // above.
        const ReplayOutcome replay = m_replays.Replay(record.version, text);
        using Kind = ReplayOutcome::Kind;
        switch (replay.kind) {
        // Busy says nothing about the round itself, so it skips Refuse and its log line, and the
        // client may send the same record again.
        case Kind::Busy:
            return ErrorReply(503, "busy", "every replayer is busy; try again later", m_replays.RetryAfterSeconds());
        case Kind::BadRecord:
            return Refuse("bad_record", "the replayer could not play the record", player, record, replay.detail);
        case Kind::Failed:
            return Refuse("replay_failed", "the round could not be replayed", player, record, replay.detail);
        case Kind::TimedOut:
            return Refuse("replay_timeout", "the replay took too long", player, record, replay.detail);
        case Kind::Scored: break;
        }
        if (replay.score != record.score)
            return Refuse("score_mismatch", "the replayed round does not reach the claimed score", player, record,
                          "replayed " + std::to_string(replay.score));

        // `round` points at the local `record`, which has to live until StoreRound returns. The
        // clock is read again because the replay may have taken long since `now` was set.
        BoardStore::NewRound round{player.id, boardText, &record, text, hash, !board->day, m_clock.Now()};
        std::optional<RankedRound> stored;
        try {
            stored = m_store.StoreRound(round);
        } catch (const DatabaseError& e) {
            // Only a conflict is handled here; other database errors go on to Guarded and become a
            // 503.
            if (e.kind() != DatabaseError::Kind::Conflict) throw;
            stored = m_store.FindRepeat(player.id, hash); // the same record, stored by a report sent twice at once
        }
        // CheckSeed passed before the replay, but another round may have taken the seed meanwhile.
        // That shows up here as an empty result.
        if (!stored) return Refuse("seed_used", "that seed was used by another round", player, record);
        if (!m_config.quiet)
            Log("round " + std::to_string(stored->roundId) + " accepted: board " + boardText + ", player " +
                std::to_string(player.id) + ", score " + std::to_string(record.score) + ", rank " +
                std::to_string(stored->rank) + " of " + std::to_string(stored->players) + ", replayed in " +
                std::to_string(static_cast<int>(replay.seconds * 1000)) + " ms");
        return Ok({{"round_id", std::to_string(stored->roundId)}, {"verified", true}, {"score", stored->score},
                   {"rank", stored->rank}, {"players", stored->players}, {"top_score", stored->topScore}});
    });
}

ApiReply BoardService::Scores(const std::string& authorization, const std::string& boardText,
                              const std::map<std::string, std::string>& query) {
    return Guarded("scores", [&] {
        if (!ParseBoardName(boardText)) return Malformed("\"" + Escaped(boardText, 60) + "\" is not a board name");
        auto param = [&](const char* key, const char* fallback) {
            const auto it = query.find(key);
            return it == query.end() ? std::string(fallback) : it->second;
        };
        const std::string start = param("start", "top");
        const std::string spanText = param("span", "all");
        // Three digits are enough for the limit of 100; "1000" yields no value and gets the same
        // refusal as 0 or 101.
        const auto rows = Digits(param("rows", "10"), 3);
        if (start != "top" && start != "player") return Malformed("start is top or player");
        if (!rows || *rows < 1 || *rows > 100) return Malformed("rows is a count from 1 to 100");
        Span span = Span::All;
        if (spanText == "daily") {
            span = Span::Daily;
        } else if (spanText == "weekly") {
            span = Span::Weekly;
        } else if (spanText != "all") {
            return Malformed("span is daily, weekly or all");
        }
        // Only start=player needs a token; without it `around` stays empty and the Authorization
        // header is not looked at.
        std::optional<std::int64_t> around;
        if (start == "player") {
            Caller caller = Authenticate(authorization);
            if (!caller.player) return caller.refusal;
            around = caller.player->id;
        }
        const auto page = m_store.Scores(boardText, span, m_clock.Now(), static_cast<std::size_t>(*rows), around);
        if (!page) return ErrorReply(404, "unknown_board", "no round was reported to this board");
        json scores = json::array();
        for (const ScoreRow& row : page->rows)
            scores.push_back({{"rank", row.rank}, {"player", std::to_string(row.playerId)}, {"name", row.name},
                              {"score", row.score}, {"date", FormatInstant(row.made)},
                              {"round_id", std::to_string(row.roundId)}});
        return Ok({{"players", page->players}, {"scores", scores}});
    });
}

ApiReply BoardService::Round(const std::string& id) {
    return Guarded("round record", [&] {
        // Any 18 digits fit a signed 64-bit number. An id that is no number gets the same 404 as
        // one that does not exist.
        const auto roundId = Digits(id, 18);
        if (!roundId) return ErrorReply(404, "unknown_round", "no such round");
        auto text = m_store.RoundRecordText(*roundId);
        if (!text) return ErrorReply(404, "unknown_round", "no such round");
        ApiReply r;
        r.raw = std::move(*text);
        return r;
    });
}

// Daily hands this seed out and ReportRound computes it again to compare, so nothing is stored. A
// change to the message text, the date format or the byte order changes every day's seed, and
// rounds already played on the old one would be refused.
std::uint32_t BoardService::DailySeed(const std::string& leaderboardId, std::int64_t day) const {
    const std::string mac = HmacSha256(m_secret, "zibbo daily seed " + FormatDate(day) + " " + leaderboardId);
    std::uint32_t seed = 0;
    // The first four bytes are read with the highest first: 12 34 56 78 gives 0x12345678. Without
    // the unsigned cast a byte from 0x80 up could be sign-extended and overwrite the bits above
    // it.
    for (int i = 0; i < 4; ++i)
        seed = (seed << 8) | static_cast<unsigned char>(mac[static_cast<std::size_t>(i)]);
    return seed;
}

ApiReply BoardService::Daily(const std::optional<std::string>& board) {
    return Guarded("daily", [&] {
        const std::string id = board.value_or(m_config.defaultBoard);
        if (!IsLeaderboardId(id)) return Malformed("board is a leaderboard identifier of 18 letters and digits");
        // The day is read once, so date, board name and seed agree even when midnight falls within
        // the request.
        const std::int64_t today = DayOf(m_clock.Now());
        return Ok({{"date", FormatDate(today)}, {"board", DailyBoardName(id, today)}, {"seed", DailySeed(id, today)}});
    });
}

ApiReply BoardService::Health() {
    return Guarded("health", [&] {
        // A Ping that throws DatabaseError becomes a 503 through Guarded, so "ok" is sent only
        // after the store has answered.
        m_store.Ping();
        return Ok({{"status", "ok"}});
    });
}

} // namespace board
