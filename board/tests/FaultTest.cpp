// The board under faults and abuse: killed while clients report, two processes on one
// database, rate limits, and a second process on a data folder.
#include "BoardTestKit.h"

#include "Crypto.h"
#include "RoundRecord.h"

#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

namespace boardtest {
namespace {

// Sends the record through the board's own reader and writer before hashing, so the result depends
// on the written form and not on the key order or spacing of the JSON sent. It can then be
// compared with the record_hash column. A record that does not read fails the test here.
std::string RecordHash(const json& record) {
    board::RoundRecord r;
    std::string why;
    EXPECT_TRUE(board::ReadRoundRecord(record.dump(), r, why)) << why;
    return board::Sha256Hex(board::WriteRoundRecord(r));
}

// Reporters share what they were answered; the test kills the board after a number of answers.
struct Outcomes {
    std::mutex mutex;
    std::condition_variable answered;
    int answers = 0;
    std::vector<std::pair<std::string, json>> accepted; // round id, record
    std::vector<json> refused;

    // Runs on several reporter threads at once, so the lists and the count change under one lock.
    // A status other than 200 or 422 is kept in neither list but still counts as an answer, which
    // moves the test closer to its next kill.
    void Add(const Reply& r, const json& record) {
        std::lock_guard lock(mutex);
        if (r.status == 200) accepted.emplace_back(r.body["round_id"], record);
        if (r.status == 422) refused.push_back(record);
        ++answers;
        answered.notify_all();
    }
};

// Each pass starts the board if needed, lets four threads report honest and forged rounds, kills
// the process under them and joins them. The stored data is checked only after the last kill and
// one more start, so damage from an earlier kill must not have been hidden by a restart.
TEST(BoardFaults, AKilledBoardKeepsEveryAnsweredRoundAndNoRefusedOne) {
    Board b;
    constexpr int kReporters = 4;
    constexpr int kKills = 8;
    std::vector<SignedIn> players;
    for (int i = 0; i < kReporters; ++i)
        players.push_back(b.SignIn("Reporter" + std::to_string(i)));
    Outcomes outcomes;
    // A fixed seed repeats the same series of kill offsets in each run; the threads' timing still
    // varies.
    std::mt19937 random(20261225);

    for (int kill = 0; kill < kKills; ++kill) {
        // The first pass uses the process that b already runs; later passes follow a Kill and need
        // a new one.
        if (kill > 0) b.Start();
        ASSERT_TRUE(b.process().started());
        // Port and client are taken anew in each pass, so they belong to the process just started.
        const int port = b.process().port();
        const Client client(port, b.caFile());
        std::vector<std::thread> reporters;
        for (int i = 0; i < kReporters; ++i) {
            // The index i is copied because the loop goes on changing it while earlier threads
            // run.
            reporters.emplace_back([&, i, kill] {
                // Until the board is gone: every other round claims a score it did not reach.
                for (int n = 0; n < 40; ++n) {
                    const Reply seeds = client.Post("/v1/seeds", "", players[i].token);
                    if (seeds.status != 200) return;
                    // Gives 1 to 20 taps. With n = 3, i = 2 and kill = 1 that is 7 taps, and as n
                    // is odd the record claims 903. Honest scores stay at 20 or below and forged
                    // ones lie between 901 and 939, so a score alone tells them apart in the
                    // checks at the end.
                    const int taps = 1 + (n + i + kill) % 20;
                    const bool honest = n % 2 == 0;
                    const json record = Record(seeds.body["seeds"][0]["seed"], taps, honest ? taps : 900 + n);
                    const Reply r = client.Post("/v1/boards/" + kBoard + "/rounds", record.dump(), players[i].token);
                    if (r.status == 0) return; // cut off: its outcome is unknown
                    outcomes.Add(r, record);
                }
            });
        }
        // Killed after a random number of answers, while the reporters are mid-request.
        const int killAfter = outcomes.answers + std::uniform_int_distribution<int>(2, 16)(random);
        {
            // The inner block gives the lock back before the kill and the joins. Reporters need it
            // in Add, so holding it while joining would block both sides for good.
            std::unique_lock lock(outcomes.mutex);
            ASSERT_TRUE(outcomes.answered.wait_for(lock, std::chrono::seconds(120),
                                                   [&] { return outcomes.answers >= killAfter; }))
                << "the reporters stopped before the kill";
        }
        // Killing comes before joining: the lost connection is what makes the reporters return
        // early, through a seeds request that fails or a report with status 0.
        b.Kill();
        for (std::thread& t : reporters)
            t.join();
    }

    b.Start();
    // With an empty list the loops below would check nothing and still pass.
    ASSERT_FALSE(outcomes.accepted.empty());
    ASSERT_FALSE(outcomes.refused.empty());
    for (const auto& [roundId, record] : outcomes.accepted) {
        const Reply r = b.client().Get("/v1/rounds/" + roundId);
        EXPECT_EQ(r.status, 200) << roundId;
        EXPECT_EQ(r.body, record) << roundId;
    }
    // A refused round has no id to ask for, so it is looked up by the hash of its record.
    for (const json& record : outcomes.refused)
        EXPECT_EQ(b.CountRows("rounds", "record_hash = '" + RecordHash(record) + "'"), 0);
    // Also covers forged rounds whose answer was cut off, which are in neither list.
    EXPECT_EQ(b.CountRows("bests", "score >= 900"), 0);
    // Every transaction was whole: each round used one seed, and each score's count of players
    // is the number of bests at that score.
    EXPECT_EQ(b.CountRows("seeds", "round_id IS NOT NULL"), b.CountRows("rounds"));
    // The alias s is passed along with the table name so that the subquery can refer to the outer
    // row. The count is of rows whose stored number differs from the number of matching bests.
    EXPECT_EQ(b.CountRows("score_counts s",
                          "s.players <> (SELECT COUNT(*) FROM bests x WHERE x.board = s.board AND x.span = s.span"
                          " AND x.period = s.period AND x.score = s.score)"),
              0);
}

TEST(BoardFaults, TwoBoardsOnOneDatabaseRankEachOthersRounds) {
    if (!UsingPostgres()) GTEST_SKIP() << "one SQLite file is served by one board process";
    Board a;
    // Started from a's own command line, so both processes use the same database; only the log
    // file differs.
    BoardProcess second(a.CommandLine({}), a.dir() / "second.log");
    ASSERT_TRUE(second.started()) << second.Log();
    const Client onB(second.port(), a.caFile());

    const SignedIn ann = a.SignIn("Ann");
    ASSERT_EQ(a.Report(ann, Record(a.Seeds(ann.token).at(0), 5, 5)).status, 200);
    const Reply bob = onB.Post("/v1/players", R"({"name":"Bob"})");
    ASSERT_EQ(bob.status, 201);
    const std::string bobToken = bob.body["token"];
    const Reply seeds = onB.Post("/v1/seeds", "", bobToken);
    Reply r = onB.Post("/v1/boards/" + kBoard + "/rounds", Record(seeds.body["seeds"][0]["seed"], 7, 7).dump(), bobToken);
    ASSERT_EQ(r.status, 200) << r.text;
    // Bob's 7 was reported to the second process and Ann's 5 to the first. Rank 1 of 2 players is
    // right only if the second process counts Ann's round as well.
    EXPECT_EQ(r.body["rank"], 1);
    EXPECT_EQ(r.body["players"], 2);

    // A's token, A's seed, B's board: one database.
    r = onB.Get("/v1/boards/" + kBoard + "/scores?start=player", ann.token);
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(r.body["scores"][1]["rank"], 2);
    const std::uint32_t seedFromA = a.Seeds(ann.token).at(0);
    // A seed issued by one process is spent through the other. The first must then refuse it as
    // used, and must list Ann first, since her 9 passes Bob's 7.
    r = onB.Post("/v1/boards/" + kBoard + "/rounds", Record(seedFromA, 9, 9).dump(), ann.token);
    EXPECT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(a.Report(ann, Record(seedFromA, 8, 8)).reason(), "seed_used");
    EXPECT_EQ(a.client().Get("/v1/boards/" + kBoard + "/scores").body["scores"][0]["name"], "Ann");
    EXPECT_EQ(onB.Get("/v1/daily").body, a.client().Get("/v1/daily").body); // one secret
    EXPECT_EQ(second.Stop(), 0) << second.Log();
}

TEST(BoardFaults, ASecondBoardOnADataFolderRefusesToStart) {
    if (UsingPostgres()) GTEST_SKIP() << "board processes share a PostgreSQL database";
    Board a;
    BoardProcess second(a.CommandLine({}), a.dir() / "second.log");
    EXPECT_FALSE(second.started());
    // The second process must end by itself with exit code 1, while the first goes on answering.
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_NE(second.Log().find("another board process serves"), std::string::npos) << second.Log();
    EXPECT_EQ(a.client().Get("/healthz").status, 200);
}

TEST(BoardFaults, RateLimitsAnswer429WithRetryAfter) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int allowed;
    };
    // Each case sets one low limit, makes as many requests as it allows and expects the next one
    // to be refused.
    for (const Case& c : std::vector<Case>{{"per address", {"--address-rate", "5"}, 5},
                                           {"per token", {"--token-rate", "3"}, 3},
                                           {"sign-ins per address", {"--signup-rate", "2"}, 2}}) {
        SCOPED_TRACE(c.what);
        Board b(c.args);
        const Client client = b.client();
        const std::string kind = c.args[0];
        // The sign-up case skips this sign-in, which would use up one of the two it is about to
        // count.
        const SignedIn ann = kind == "--signup-rate" ? SignedIn{} : b.SignIn("Ann");
        const int used = kind == "--address-rate" ? 1 : 0; // the sign-in above
        auto request = [&] {
            if (kind == "--token-rate") return client.Post("/v1/seeds", "", ann.token);
            if (kind == "--signup-rate") return client.Post("/v1/players", "{}");
            return client.Get("/v1/daily");
        };
        // For the address limit of 5, one request is already used, so i runs from 1 to 4 and the
        // request after the loop is the sixth.
        for (int i = used; i < c.allowed; ++i)
            EXPECT_LT(request().status, 400) << i;
        const Reply limited = request();
        EXPECT_EQ(limited.status, 429) << limited.text;
        EXPECT_EQ(limited.reason(), "rate_limited");
        // Must stop the test when the header is absent, because at() on the next line would throw.
        ASSERT_TRUE(limited.headers.count("Retry-After"));
        EXPECT_GE(std::stoi(limited.headers.at("Retry-After")), 1);
        EXPECT_EQ(client.Get("/healthz").status, 200); // the health check is never limited
        if (kind == "--token-rate") {
            // Another token has its own allowance, even though Ann's is spent.
            EXPECT_EQ(client.Post("/v1/seeds", "", b.SignIn("Bob").token).status, 200);
        }
        if (kind == "--signup-rate") {
            // The refused sign-in must not have created a player.
            EXPECT_EQ(b.CountRows("players"), c.allowed);
        }
    }
}

} // namespace
} // namespace boardtest
