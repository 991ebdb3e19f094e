// The board's API paths, its refusals of bad requests, its cross-origin answers and its command line.
#include "BoardTestKit.h"

#include "Crypto.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <regex>

namespace boardtest {
namespace {

// Demands exactly three digits of a second and the Z of UTC: a time of 03:04:05.678Z passes,
// 03:04:05Z does not.
const std::regex kIsoInstant(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");

std::string Today() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char buf[16];
    std::tm tm{};
    // UTC rather than local time, as the board dates its daily tower in UTC.
    gmtime_r(&now, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// One story on one board, in which later figures rest on earlier rounds: Ann scores 5, Bob 7, then
// Ann 3. A round added in between changes the ranks and counts after it.
TEST(BoardApi, SignInSeedsRoundsScoresRecordsAndTheDailyTower) {
    Board b;
    const Client c = b.client();
    EXPECT_EQ(c.Get("/healthz").body, json({{"status", "ok"}}));

    const SignedIn ann = b.SignIn("Ann");
    EXPECT_EQ(ann.name, "Ann");
    EXPECT_TRUE(std::regex_match(ann.token, std::regex("[0-9a-f]{64}"))) << ann.token;
    // A sign-in without a name gets a made one. This player never plays, which matters for the
    // player counts below.
    EXPECT_TRUE(std::regex_match(b.SignIn().name, std::regex("Player[0-9]{4}")));
    // The last argument sends the body in chunks, so without a length given in advance.
    const Reply chunked = c.Send("POST", "/v1/players", {}, R"({"name":"Chunky"})", true);
    EXPECT_EQ(chunked.status, 201) << chunked.text;
    // The token is kept only as its SHA-256 hash.
    EXPECT_EQ(b.CountRows("players", "token_hash = '" + board::Sha256Hex(ann.token) + "'"), 1);
    // The second half of the proof: the row is found by the hash and not by the token itself.
    EXPECT_EQ(b.CountRows("players", "token_hash = '" + ann.token + "'"), 0);

    // A batch of seeds, the same ones again until they are used.
    const Reply seedReply = c.Post("/v1/seeds", "", ann.token);
    ASSERT_EQ(seedReply.status, 200) << seedReply.text;
    ASSERT_EQ(seedReply.body["seeds"].size(), 8u);
    EXPECT_TRUE(std::regex_match(seedReply.body["seeds"][0]["expires"].get<std::string>(), kIsoInstant));
    const std::vector<std::uint32_t> seeds = b.Seeds(ann.token);
    // Asking again neither uses seeds up nor hands out more, so a client that lost the answer can
    // simply repeat the request.
    EXPECT_EQ(b.Seeds(ann.token), seeds);

    const json first = Record(seeds[0], 5, 5);
    Reply r = b.Report(ann, first);
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(r.body["verified"], true);
    EXPECT_EQ(r.body["score"], 5);
    EXPECT_EQ(r.body["rank"], 1);
    EXPECT_EQ(r.body["players"], 1);
    EXPECT_EQ(r.body["top_score"], 5);
    ASSERT_TRUE(r.body["round_id"].is_string());
    // Copied out, as r is overwritten by the next reports and the id is needed for the score list
    // and the record.
    const std::string annRound = r.body["round_id"];
    // The same record sent again (its answer was lost): the first answer, nothing stored twice.
    EXPECT_EQ(b.Report(ann, first).body, r.body);
    EXPECT_EQ(b.CountRows("rounds"), 1);
    // A used seed leaves the batch and a new one takes its place.
    const std::vector<std::uint32_t> after = b.Seeds(ann.token);
    // The batch is full again at 8, so the used seed was replaced and not merely removed.
    EXPECT_EQ(after.size(), 8u);
    EXPECT_EQ(std::count(after.begin(), after.end(), seeds[0]), 0);

    const SignedIn bob = b.SignIn("Bob");
    r = b.Report(bob, Record(b.Seeds(bob.token)[0], 7, 7));
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(r.body["rank"], 1);
    // Four players have signed in by now, but the count covers those with a score on this board,
    // Ann and Bob.
    EXPECT_EQ(r.body["players"], 2);
    // A lower round: the rank is that of the player's best.
    r = b.Report(ann, Record(seeds[1], 3, 3));
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(r.body["score"], 3);
    // Only Bob's 7 is above Ann's best of 5, so she is second. Ranked by this round's 3 she would
    // be third, behind her own 5 as well.
    EXPECT_EQ(r.body["rank"], 2);
    // The top score is that of the whole board, not the player's own best.
    EXPECT_EQ(r.body["top_score"], 7);

    // Sent without a token: the top of a board is open to everyone.
    r = c.Get("/v1/boards/" + kBoard + "/scores?start=top&rows=10&span=all");
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(r.body["players"], 2);
    // Three rounds were accepted but there are two rows, as a player appears once, with the best
    // round.
    ASSERT_EQ(r.body["scores"].size(), 2u);
    // A reference into r.body, so r must not be assigned again before the last use of top.
    const json& top = r.body["scores"][0];
    EXPECT_EQ(top["rank"], 1);
    EXPECT_EQ(top["player"], bob.id);
    EXPECT_EQ(top["name"], "Bob");
    EXPECT_EQ(top["score"], 7);
    EXPECT_TRUE(std::regex_match(top["date"].get<std::string>(), kIsoInstant));
    // Ann's row points to her round of 5; the later round of 3 did not replace it.
    EXPECT_EQ(r.body["scores"][1]["round_id"], annRound);
    r = c.Get("/v1/boards/" + kBoard + "/scores?start=player&rows=1", ann.token);
    // With a single row asked for around the player, that row has to be the player's own.
    ASSERT_EQ(r.body["scores"].size(), 1u) << r.text;
    EXPECT_EQ(r.body["scores"][0]["player"], ann.id);
    EXPECT_EQ(r.body["scores"][0]["rank"], 2);

    // Anyone may fetch an accepted round's record and play it again.
    r = c.Get("/v1/rounds/" + annRound);
    ASSERT_EQ(r.status, 200);
    // Compared as JSON, so the order of keys and the spacing may differ while the values may not.
    EXPECT_EQ(r.body, first);

    // Hangul, a space and Katakana are accepted in a name, while the next test has a Cyrillic one
    // refused.
    r = c.Put("/v1/players/me", json{{"name", "안나 アンナ"}}.dump(), ann.token);
    ASSERT_EQ(r.status, 200) << r.text;
    // Asked without start, rows and span, so this also checks that the defaults list both players
    // from the top. The new name shows on a round played before the rename.
    EXPECT_EQ(c.Get("/v1/boards/" + kBoard + "/scores").body["scores"][1]["name"], "안나 アンナ");

    r = c.Get("/v1/daily");
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(r.body["date"], Today());
    EXPECT_EQ(r.body["board"], kBoard + ":daily:" + Today());
    EXPECT_TRUE(r.body["seed"].is_number_unsigned());
    // Without a board in the query the answer is the one for kBoard, the default board here.
    EXPECT_EQ(c.Get("/v1/daily?board=" + kBoard).body, r.body);
    const Reply other = c.Get("/v1/daily?board=AAAAAAAAAAAAAAAAAA");
    EXPECT_EQ(other.body["board"], "AAAAAAAAAAAAAAAAAA:daily:" + Today());
    // The same day on another board gives another seed, so the board's name takes part in deriving
    // it.
    EXPECT_NE(other.body["seed"], r.body["seed"]);

    // No token and no secret in the log.
    const std::string log = b.process().Log();
    EXPECT_EQ(log.find(ann.token), std::string::npos);
    // The hash is looked for too, because it is what the players table stores.
    EXPECT_EQ(log.find(board::Sha256Hex(ann.token)), std::string::npos);
    // The secret lies in the data folder only with SQLite; on PostgreSQL there is no such folder
    // to look in.
    if (!UsingPostgres()) {
        const std::filesystem::path secret = b.dir() / "data" / "secret";
        struct stat st{};
        ASSERT_EQ(::stat(secret.c_str(), &st), 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        std::ifstream in(secret);
        std::string key;
        in >> key;
        // If the read failed, key would be empty and find would return 0, so the check fails
        // rather than passes unnoticed.
        EXPECT_EQ(log.find(key), std::string::npos);
    }
    EXPECT_EQ(b.Stop(), 0) << b.process().Log();
}

// One row of the table below: a request and the refusal it must get. The defaults suit most rows,
// which therefore end after the reason.
struct BadRequest {
    const char* what;
    std::string method, path;
    std::string body;
    int status;
    const char* reason;
    // Ann's token is added unless this is false. Rows that bring their own Authorization header
    // set it to false, or the request would carry two.
    bool withToken = true;
    std::multimap<std::string, std::string> headers = {};
    // Sends the body without a length in advance, so a size cap must count the bytes as they
    // arrive.
    bool chunked = false;
};

std::string RecordText(json record, const std::string& key, json value) {
    // A null value stands for removing the key: RecordText(good, "score", nullptr) is the good
    // record without a score. A key holding null therefore cannot be tested through this function.
    // The record comes by value, so good stays as it was.
    if (value.is_null()) {
        record.erase(key);
    } else {
        record[key] = std::move(value);
    }
    return record.dump();
}

TEST(BoardApi, BadRequestsGetTheirStatusAndReasonAndStoreNothing) {
    Board b;
    const SignedIn ann = b.SignIn("Ann");
    // Fetched before the row counts are taken, so the batch of seeds is already in them.
    const std::uint32_t seed = b.Seeds(ann.token).at(0);
    const json good = Record(seed, 3, 3);
    const std::string rounds = "/v1/boards/" + kBoard + "/rounds";
    const std::string scores = "/v1/boards/" + kBoard + "/scores";
    json manyFrames = good;
    // One frame past the limit, each of a valid length, so the count is the one fault. The text is
    // about 1 MB and expects 400, not the 413 of the body cap.
    manyFrames["dt"] = json(std::vector<double>(200001, 0.01));
    json deep = good;
    deep["version"] = json{{"a", json::array({1})}};
    std::string duplicate = good.dump();
    // Position 1 is just after the opening brace. The second score is put into the text because a
    // json object cannot hold a key twice.
    duplicate.insert(1, "\"score\":3,");
    // Has the form of a token, 64 hex digits, but belongs to no player, so it passes a check of
    // the form and fails at the lookup.
    const std::string deletedToken(64, 'a');

    // Each row should have one fault, so that its reason can come from nothing else. Several sit
    // right at a limit: seed 4294967296 is 2^32, the first value past 32 bits; rows 0 and 101 lie
    // on both sides of 1 to 100; taps {2, 2} show that equal frames count as out of order.
    const std::vector<BadRequest> cases = {
        {"unknown path", "GET", "/v1/nothing", "", 404, "not_found"},
        {"sign-in with GET", "GET", "/v1/players", "", 404, "not_found"},
        {"name of 17 characters", "POST", "/v1/players", R"({"name":"abcdefghijklmnopq"})", 400, "malformed"},
        {"empty name", "POST", "/v1/players", R"({"name":""})", 400, "malformed"},
        {"name with a control character", "POST", "/v1/players", "{\"name\":\"Ann\\u0007\"}", 400, "malformed"},
        {"name with a zero-width joiner", "POST", "/v1/players", "{\"name\":\"An\\u200dn\"}", 400, "malformed"},
        {"name with a right-to-left override", "POST", "/v1/players", "{\"name\":\"\\u202eAnn\"}", 400, "malformed"},
        {"name of an unlisted script", "POST", "/v1/players", "{\"name\":\"\\u0410\\u043d\\u043d\\u0430\"}", 400, "malformed"},
        {"name starting with a space", "POST", "/v1/players", R"({"name":" Ann"})", 400, "malformed"},
        {"name that is a number", "POST", "/v1/players", R"({"name":5})", 400, "malformed"},
        {"sign-in with an unknown field", "POST", "/v1/players", R"({"name":"Ann","admin":true})", 400, "malformed"},
        {"sign-in that is not JSON", "POST", "/v1/players", "{", 400, "malformed"},
        {"sign-in over the small body cap", "POST", "/v1/players", std::string(5000, ' '), 413, "too_large"},
        {"sign-in in chunks over the small body cap", "POST", "/v1/players", std::string(5000, ' '), 413, "too_large",
         true, {}, true},
        {"compressed body that is no compression", "POST", "/v1/players", "{}", 400, "malformed", true,
         {{"Content-Encoding", "gzip"}}},
        {"seeds without a token", "POST", "/v1/seeds", "", 401, "unauthorized", false},
        {"seeds with a token of another form", "POST", "/v1/seeds", "", 401, "unauthorized", false,
         {{"Authorization", "Bearer xyz"}}},
        {"seeds with an unknown token", "POST", "/v1/seeds", "", 401, "unauthorized", false,
         {{"Authorization", "Bearer " + deletedToken}}},
        {"round without a token", "POST", rounds, good.dump(), 401, "unauthorized", false},
        {"round that is not JSON", "POST", rounds, "{\"version\":", 400, "malformed"},
        {"round with trailing bytes", "POST", rounds, good.dump() + " {}", 400, "malformed"},
        {"round with a key twice", "POST", rounds, duplicate, 400, "malformed"},
        {"round with an unknown key", "POST", rounds, RecordText(good, "player", "me"), 400, "malformed"},
        {"round without a score", "POST", rounds, RecordText(good, "score", nullptr), 400, "malformed"},
        {"negative seed", "POST", rounds, RecordText(good, "seed", -1), 400, "malformed"},
        {"seed past 32 bits", "POST", rounds, RecordText(good, "seed", 4294967296ull), 400, "malformed"},
        {"fractional seed", "POST", rounds, RecordText(good, "seed", 1.5), 400, "malformed"},
        {"negative score", "POST", rounds, RecordText(good, "score", -1), 400, "malformed"},
        {"score as a text", "POST", rounds, RecordText(good, "score", "3"), 400, "malformed"},
        {"no frames", "POST", rounds, RecordText(good, "dt", json::array()), 400, "malformed"},
        {"a frame of no time", "POST", rounds, RecordText(good, "dt", {0.01, 0.0}), 400, "malformed"},
        {"a frame over 0.1 s", "POST", rounds, RecordText(good, "dt", {0.01, 0.2}), 400, "malformed"},
        {"more than 200000 frames", "POST", rounds, manyFrames.dump(), 400, "malformed"},
        {"taps out of order", "POST", rounds, RecordText(good, "taps", {4, 2}), 400, "malformed"},
        {"a tap twice", "POST", rounds, RecordText(good, "taps", {2, 2}), 400, "malformed"},
        {"a tap past the last frame", "POST", rounds, RecordText(good, "taps", {120}), 400, "malformed"},
        {"a negative tap", "POST", rounds, RecordText(good, "taps", {-1}), 400, "malformed"},
        {"version with a space", "POST", rounds, RecordText(good, "version", "fake taps"), 400, "malformed"},
        {"empty version", "POST", rounds, RecordText(good, "version", ""), 400, "malformed"},
        {"version nested", "POST", rounds, deep.dump(), 400, "malformed"},
        {"record of another board", "POST", rounds, RecordText(good, "board", "AAAAAAAAAAAAAAAAAA"), 400, "malformed"},
        {"round to a board that is no board name", "POST", "/v1/boards/short/rounds",
         RecordText(good, "board", "short"), 400, "malformed"},
        {"round over the body cap", "POST", rounds, std::string(9 << 20, ' '), 413, "too_large"},
        {"rows 0", "GET", scores + "?rows=0", "", 400, "malformed"},
        {"rows 101", "GET", scores + "?rows=101", "", 400, "malformed"},
        {"rows not a number", "GET", scores + "?rows=ten", "", 400, "malformed"},
        {"rows given twice", "GET", scores + "?rows=1&rows=2", "", 400, "malformed"},
        {"span monthly", "GET", scores + "?span=monthly", "", 400, "malformed"},
        {"start middle", "GET", scores + "?start=middle", "", 400, "malformed"},
        {"player's scores without a token", "GET", scores + "?start=player", "", 401, "unauthorized", false},
        {"scores of a board with no round", "GET", scores, "", 404, "unknown_board"},
        {"scores of no board name", "GET", "/v1/boards/nope/scores", "", 400, "malformed"},
        {"round id that is no number", "GET", "/v1/rounds/abc", "", 404, "unknown_round"},
        {"unknown round", "GET", "/v1/rounds/999999", "", 404, "unknown_round"},
        {"daily tower of no board name", "GET", "/v1/daily?board=bad", "", 400, "malformed"},
        {"rename without a token", "PUT", "/v1/players/me", R"({"name":"Eve"})", 401, "unauthorized", false},
        {"rename to a bad name", "PUT", "/v1/players/me", "{\"name\":\"\\u0000\"}", 400, "malformed"},
        {"rename without a name", "PUT", "/v1/players/me", "{}", 400, "malformed"},
    };
    const std::vector<std::string> tables = {"players", "rounds", "boards", "bests", "score_counts", "seeds"};
    std::map<std::string, std::int64_t> before;
    // The tables are not empty, as Ann and her seeds are there, so the counts are compared with
    // these and not with zero.
    for (const std::string& t : tables)
        before[t] = b.CountRows(t);
    for (const BadRequest& bad : cases) {
        SCOPED_TRACE(bad.what);
        auto headers = bad.headers;
        if (bad.withToken) headers.emplace("Authorization", "Bearer " + ann.token);
        // A client of its own for each case, so a connection the board closed after one refusal
        // does not disturb the next case.
        const Reply r = b.client().Send(bad.method, bad.path, headers, bad.body, bad.chunked);
        EXPECT_EQ(r.status, bad.status) << r.text;
        EXPECT_EQ(r.reason(), bad.reason) << r.text;
        // Besides the reason for programs, a refusal carries a text for people, which must not be
        // empty. is_object stands first, as looking up a key in another kind of value throws.
        EXPECT_TRUE(r.body.is_object() && r.body["error"].is_string() && !r.body["error"].get<std::string>().empty())
            << r.text;
    }
    for (const std::string& t : tables)
        EXPECT_EQ(b.CountRows(t), before[t]) << t;
    // Using a seed changes its row without adding one, so the row counts alone would miss it.
    EXPECT_EQ(b.CountRows("seeds", "round_id IS NOT NULL"), 0);
    // The seed is still good: nothing above used it.
    EXPECT_EQ(b.Report(ann, good).status, 200);
}

TEST(BoardApi, CrossOriginAnswersGoToTheAllowedPagesOnly) {
    // The option may be given more than once, and each value is one allowed origin.
    Board b({"--allow-origin", "https://play.example.com", "--allow-origin", "http://127.0.0.1:8080"});
    const Client c = b.client();
    for (const std::string origin : {"https://play.example.com", "http://127.0.0.1:8080"}) {
        SCOPED_TRACE(origin);
        // The browser's question before the real request. It carries no token, so the board has to
        // answer it without one.
        const Reply pre = c.Send("OPTIONS", "/v1/players",
                                 {{"Origin", origin}, {"Access-Control-Request-Method", "POST"},
                                  {"Access-Control-Request-Headers", "authorization, content-type"}},
                                 "");
        EXPECT_EQ(pre.status, 204);
        // The answer names the one origin that asked, not the whole list, as the header can hold a
        // single origin.
        EXPECT_EQ(pre.header("Access-Control-Allow-Origin"), origin);
        EXPECT_NE(pre.header("Access-Control-Allow-Methods").find("POST"), std::string::npos);
        EXPECT_NE(pre.header("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
        const Reply get = c.Send("GET", "/v1/daily", {{"Origin", origin}}, "");
        EXPECT_EQ(get.status, 200);
        EXPECT_EQ(get.header("Access-Control-Allow-Origin"), origin);
        // A page's script can read Retry-After on a cross-origin answer only if this header lists
        // it.
        EXPECT_NE(get.header("Access-Control-Expose-Headers").find("Retry-After"), std::string::npos);
    }
    const Reply pre = c.Send("OPTIONS", "/v1/players", {{"Origin", "https://evil.example.net"}}, "");
    EXPECT_EQ(pre.status, 204);
    // An origin that is not listed gets the same status; the missing header is what makes the
    // browser hold the answer back. Counting headers tells an absent one from an empty one.
    EXPECT_EQ(pre.headers.count("Access-Control-Allow-Origin"), 0u);
    const Reply get = c.Send("GET", "/v1/daily", {{"Origin", "https://evil.example.net"}}, "");
    // The request itself is still served: the rule is enforced in the browser, not by refusing the
    // caller.
    EXPECT_EQ(get.status, 200);
    EXPECT_EQ(get.headers.count("Access-Control-Allow-Origin"), 0u);
}

TEST(BoardApi, BadCommandLinesEndWithCodeTwoAndNameTheFault) {
    const std::filesystem::path dir = MakeTempDir("options");
    // Only a path so far. Nothing creates the folder, which the last check relies on.
    const std::string data = (dir / "data").string();
    struct Case {
        std::vector<std::string> args;
        // A piece of the message that must show up in the output, enough to tell which fault was
        // found.
        const char* says;
    };
    // With --database the board has no data folder to make a certificate or a secret in, so two
    // rows check that both must then be given. Port 70000 is past the highest port, 65535.
    const std::vector<Case> cases = {
        {{}, "exactly one of --data"},
        {{"--data", data, "--database", "postgresql:///x"}, "exactly one of --data"},
        {{"--database", "mysql://x"}, "postgresql://"},
        {{"--database", "postgresql:///x", "--secret-file", "s"}, "--tls-cert"},
        {{"--database", "postgresql:///x", "--tls-cert", "c", "--tls-key", "k"}, "--secret-file"},
        {{"--data", data, "--tls-cert", "c"}, "go together"},
        {{"--data", data, "--listen", "nowhere"}, "--listen"},
        {{"--data", data, "--listen", "127.0.0.1:70000"}, "--listen"},
        {{"--data", data, "--replayer", "no-command"}, "VERSION=COMMAND"},
        {{"--data", data, "--replayer", "v1=/nonexistent/replayer"}, "executable"},
        {{"--data", data, "--replayer", "v 1=/bin/true"}, "simulation version"},
        {{"--data", data, "--allow-origin", "https://example.com/page"}, "--allow-origin"},
        {{"--data", data, "--replayers", "0"}, "--replayers"},
        {{"--data", data, "--replay-memory", "8"}, "--replay-memory"},
        {{"--data", data, "--clock", "yesterday"}, "--clock"},
        {{"--data", data, "--board", "short"}, "--board"},
        {{"--data", data, "--threads"}, "needs a value"},
        {{"--data", data, "--frobnicate", "1"}, "unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        BoardProcess p(c.args, dir / "log");
        EXPECT_FALSE(p.started());
        // Code 2 means a refused command line; a board that fails later, while starting, ends with
        // 1.
        EXPECT_EQ(p.Wait(), 2);
        EXPECT_NE(p.Log().find(c.says), std::string::npos) << p.Log();
        // The next case starts without a log, so a message left from this one cannot satisfy it.
        std::filesystem::remove(dir / "log");
    }
    // The options are checked in full before Serve creates the data folder, so a typing error
    // leaves nothing on the disk.
    EXPECT_FALSE(std::filesystem::exists(data)) << "a refused command line made the data folder";
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace boardtest
