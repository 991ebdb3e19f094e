// Verification by replay: every way a round is refused, each with its reason and nothing stored;
// the pool's bound; and a replayer that misbehaves.
#include "BoardTestKit.h"

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

namespace boardtest {
namespace {

// The cases share one board and mostly Ann's first seed. That works only because a refusal leaves
// the seed unused, which the accepted round after the loop confirms.
TEST(BoardVerify, RefusedRoundsNameTheirReasonAndStoreNothing) {
    // Tight limits, so the replayers that hang, spin or hog are ended quickly.
    Board b({"--replay-wall", "2", "--replay-cpu", "1", "--replay-memory", "64"});
    const SignedIn ann = b.SignIn("Ann");
    const SignedIn bob = b.SignIn("Bob");
    const std::vector<std::uint32_t> seeds = b.Seeds(ann.token);
    const std::uint32_t bobSeed = b.Seeds(bob.token).at(0);
    // Steps upward from 12345 past Ann's batch and the seed of Bob's used below, so this case
    // cannot match either by chance.
    std::uint32_t neverIssued = 12345;
    while (std::count(seeds.begin(), seeds.end(), neverIssued) || neverIssued == bobSeed) ++neverIssued;
    // The claim stays at 4 while only 3 taps remain, and the fake replayer scores a round by its
    // number of taps.
    json tapRemoved = Record(seeds[0], 4, 4);
    tapRemoved["taps"].erase(tapRemoved["taps"].size() - 1);

    struct Case {
        const char* what;
        json record;
        const char* reason;
    };
    // A seed of another player gets the same reason as one never issued. A replayer that rejects
    // the record gives bad_record, one that fails or answers wrongly gives replay_failed, and one
    // that runs out of wall or CPU time gives replay_timeout.
    const std::vector<Case> cases = {
        {"claimed score raised by one", Record(seeds[0], 4, 5), "score_mismatch"},
        {"a tap taken out", tapRemoved, "score_mismatch"},
        {"a build this board cannot replay", Record(seeds[0], 4, 4, "desktop-9.9"), "unknown_build"},
        {"a seed never issued", Record(neverIssued, 4, 4), "seed_not_issued"},
        {"another player's seed", Record(bobSeed, 4, 4), "seed_not_issued"},
        {"the replayer refuses the record", Record(seeds[0], 4, 4, "fake-reject"), "bad_record"},
        {"the replayer crashes", Record(seeds[0], 4, 4, "fake-crash"), "replay_failed"},
        {"the replayer prints garbage", Record(seeds[0], 4, 4, "fake-garbage"), "replay_failed"},
        {"the replayer answers for another version", Record(seeds[0], 4, 4, "fake-other"), "replay_failed"},
        {"the replayer takes too much memory", Record(seeds[0], 4, 4, "fake-hog"), "replay_failed"},
        {"the replayer hangs", Record(seeds[0], 4, 4, "fake-hang"), "replay_timeout"},
        {"the replayer burns CPU", Record(seeds[0], 4, 4, "fake-spin"), "replay_timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Timed for each case: 30 s leaves room above the 2 s wall limit, yet is below the 60 s
        // after which the fake replayer stops by itself.
        const auto start = std::chrono::steady_clock::now();
        const Reply r = b.Report(ann, c.record);
        EXPECT_EQ(r.status, 422) << r.text;
        EXPECT_EQ(r.reason(), c.reason) << r.text;
        // The limits end a misbehaving replayer; the answer does not wait for its minute.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    }
    EXPECT_EQ(b.CountRows("rounds"), 0);
    EXPECT_EQ(b.CountRows("bests"), 0);
    EXPECT_EQ(b.CountRows("seeds", "round_id IS NOT NULL"), 0);
    EXPECT_NE(b.process().Log().find("round refused (score_mismatch)"), std::string::npos);

    // Refusals use no seed up; a seed is good for one accepted round.
    EXPECT_EQ(b.Report(ann, Record(seeds[0], 4, 4)).status, 200);
    // Uses a different record, with 6 taps, so the refusal comes from the spent seed and not from
    // sending the same round twice.
    const Reply reused = b.Report(ann, Record(seeds[0], 6, 6));
    EXPECT_EQ(reused.status, 422);
    EXPECT_EQ(reused.reason(), "seed_used");
    EXPECT_EQ(b.CountRows("rounds"), 1);
    EXPECT_EQ(b.Stop(), 0) << b.process().Log();
}

// Polls every 5 ms and returns false after 30 s, well before the holding replayer gives up at 60
// s.
bool WaitForFile(const std::filesystem::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(BoardVerify, AFullPoolAnswers503WithRetryAfterAndTheRoundCanComeAgain) {
    Board b({"--replayers", "1"});
    const SignedIn ann = b.SignIn("Ann");
    const std::vector<std::uint32_t> seeds = b.Seeds(ann.token);
    // The one slot is held by a replay that waits for the test's word.
    auto held = std::async(std::launch::async, [&] { return b.Report(ann, Record(seeds[0], 2, 2, "fake-hold")); });
    // The replayer itself makes this file, so its presence proves that the only slot is taken.
    // Without the wait, the second report could get the slot first.
    ASSERT_TRUE(WaitForFile(b.dir() / "hold" / "started"));

    // Has a seed of its own and is kept in a variable, because the very same record is sent again
    // once the slot is free.
    const json second = Record(seeds[1], 3, 3);
    const Reply busy = b.Report(ann, second);
    EXPECT_EQ(busy.status, 503) << busy.text;
    EXPECT_EQ(busy.reason(), "busy");
    ASSERT_TRUE(busy.headers.count("Retry-After"));
    EXPECT_GE(std::stoi(busy.headers.at("Retry-After")), 1);

    // The temporary stream closes at the end of the statement, and the replayer needs only to see
    // that the file exists.
    std::ofstream(b.dir() / "hold" / "release") << "1";
    // Waits for the first round's answer before the second is sent again, so that the held replay
    // is over by then.
    const Reply first = held.get();
    EXPECT_EQ(first.status, 200) << first.text;
    EXPECT_EQ(b.Report(ann, second).status, 200);
    // Both rounds are stored, so the busy answer cost the second one neither its seed nor its
    // place.
    EXPECT_EQ(b.CountRows("rounds"), 2);
}

} // namespace
} // namespace boardtest
