// A round's record: what the play scene writes down while a round is played (its seed, board,
// every frame's game time, the frames of its releases, its score) and how the record plays back,
// in-process, to the score the round showed: with pauses in it, with its score or a tap changed,
// and with a seed and board handed in from outside.
#include "support/GameHarness.h"

#include "core/Config.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "play/PlayScene.h"
#include "play/Player.h"
#include "play/Rounds.h"
#include "play/SimulationVersion.h"
#include "runner/VerifyRound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <string>

namespace {

struct PlayedRound {
    RoundRecord record;
    std::vector<nlohmann::json> events; // the trace up to the result screen
};

// Plays the first round of a bot game to its result, pausing and resuming the game every
// `pauseEvery` frames of play when that is not 0 (the bot presses CONTINUE as a player would).
std::optional<PlayedRound> PlayOneRound(unsigned seed, float accuracy, int pauseEvery = 0,
                                        const Rounds::Source& source = {}) {
    GameHarness game([&](Options& o) {
        o.seed = seed;
        o.autoplay = true;
        o.autoplayAccuracy = accuracy;
    });
    std::optional<RoundRecord> record;
    Rounds::Current().AddListener([&](const RoundRecord& r) { record = r; });
    if (source) Rounds::Current().SetSource(source);
    int frame = 0;
    bool ended = game.RunUntil([&] {
        if (pauseEvery && ++frame % pauseEvery == 0) {
            engine::App::Current().SetApplicationPaused(true);
            engine::App::Current().SetApplicationPaused(false);
        }
        return !game.EventsOf("result").empty();
    }, 300);
    if (!ended || !record) return std::nullopt;
    return PlayedRound{*record, game.Events()};
}

const nlohmann::json* First(const std::vector<nlohmann::json>& events, const nlohmann::json& pattern) {
    for (const auto& e : events)
        if (GameHarness::Matches(pattern, e)) return &e;
    return nullptr;
}

std::int32_t Verified(const RoundRecord& record) {
    auto result = VerifyRound(record, ZIBBO_ASSET_DIR);
    if (auto* error = std::get_if<VerifyError>(&result)) {
        ADD_FAILURE() << error->message;
        return -1;
    }
    return std::get<VerifiedRound>(result).score;
}

} // namespace

TEST(RoundRecord, HoldsTheRoundsFramesAndReleasesAndPlaysBackToTheScoreItShowed) {
    // Paused and resumed every 97 frames: the pause screen's frames are no part of the round.
    auto played = PlayOneRound(5, 0.9f, 97);
    ASSERT_TRUE(played);
    const RoundRecord& r = played->record;
    const auto& events = played->events;
    EXPECT_EQ(r.version, SimulationVersion());
    EXPECT_EQ(r.board, Config{}.LEADERBOARD_STRING); // the default settings' leaderboard_id

    const nlohmann::json* ready = First(events, {{"ev", "PlayState"}, {"value", "READY"}});
    const nlohmann::json* settled = First(events, {{"ev", "round_record"}});
    const nlohmann::json* result = First(events, {{"ev", "result"}});
    ASSERT_TRUE(ready && settled && result);
    EXPECT_GE(std::count_if(events.begin(), events.end(),
                            [](const auto& e) { return e["ev"] == "PlayState" && e["value"] == "PAUSE"; }),
              5);
    EXPECT_EQ((*settled)["seed"], r.seed);
    EXPECT_EQ((*settled)["frames"], r.dt.size());
    EXPECT_EQ((*settled)["taps"], r.taps.size());
    EXPECT_EQ((*settled)["score"], r.score);
    EXPECT_EQ((*result)["score"], std::to_string(r.score));
    EXPECT_GE(r.score, 5);
    // Every release, and nothing else, is a tap.
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(events.begin(), events.end(),
                                                     [](const auto& e) { return e["ev"] == "piece_released"; })),
              r.taps.size());
    EXPECT_TRUE(std::is_sorted(r.taps.begin(), r.taps.end()));
    // The frames are the round's game time, from READY's own frame to the one the score was settled in.
    for (float dt : r.dt) ASSERT_TRUE(dt > 0 && dt <= RoundRecord::MAX_DT) << dt;
    double sum = std::accumulate(r.dt.begin(), r.dt.end(), 0.0);
    double span = (*settled)["gt"].get<double>() - (*ready)["gt"].get<double>() + r.dt.front();
    EXPECT_NEAR(sum, span, 1e-3);
    EXPECT_LT(r.dt.size(), static_cast<std::size_t>((*settled)["f"].get<int>() - (*ready)["f"].get<int>()))
        << "the paused frames are left out";

    EXPECT_EQ(Verified(r), r.score);
}

TEST(RoundRecord, ARaisedScoreOrAChangedTapDoesNotPlayBackToTheClaim) {
    auto played = PlayOneRound(6, 0.9f);
    ASSERT_TRUE(played);
    RoundRecord raised = played->record;
    raised.score += 1;
    EXPECT_EQ(Verified(raised), played->record.score);

    // A tap moved by a fifth of a second: the piece goes down elsewhere. Some such move changes
    // how the round ends (its score, or whether it ends within its frames at all).
    bool changed = false;
    for (std::size_t i = 0; i + 1 < played->record.taps.size() && !changed; ++i) {
        RoundRecord moved = played->record;
        moved.taps[i] += 12;
        if (moved.taps[i] >= moved.taps[i + 1]) continue;
        auto result = VerifyRound(moved, ZIBBO_ASSET_DIR);
        changed = std::holds_alternative<VerifyError>(result) ||
                  std::get<VerifiedRound>(result).score != played->record.score;
    }
    EXPECT_TRUE(changed);
}

TEST(RoundRecord, ASeedHandedInPlaysTheSameTowerWhateverTheSharedSeed) {
    auto source = [] {
        RoundStart start;
        start.seed = 424242;
        start.board = "daily-test-board";
        return start;
    };
    auto types = [](const PlayedRound& round) {
        std::string out;
        for (const auto& e : round.events)
            if (e["ev"] == "piece_made") out += e["type"].get<std::string>().front();
        return out;
    };
    auto a = PlayOneRound(1, 1.0f, 0, source);
    auto b = PlayOneRound(2, 1.0f, 0, source);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->record.seed, 424242u);
    EXPECT_EQ(a->record.board, "daily-test-board");
    EXPECT_NE(First(a->events, {{"ev", "leaderboard"}, {"action", "report"}, {"board", "daily-test-board"}}), nullptr);
    EXPECT_NE(First(a->events, {{"ev", "leaderboard"}, {"action", "load_request"}, {"board", "daily-test-board"}}),
              nullptr);
    // The same pieces in the same order (the shorter round's worth), heavy ones among them.
    std::string ta = types(*a), tb = types(*b);
    std::size_t n = std::min(ta.size(), tb.size());
    ASSERT_GE(n, 10u);
    EXPECT_EQ(ta.substr(0, n), tb.substr(0, n));
    EXPECT_NE(ta.find('H'), std::string::npos);
}

TEST(RoundRecord, TheScoreIsFinalOnceReportedAndAFrameWithoutGameTimeReleasesNothing) {
    GameHarness game([](Options& o) { o.seed = 3; });
    ASSERT_TRUE(game.RunToHome());
    ASSERT_TRUE(game.PressButton("START"));
    ASSERT_TRUE(game.RunUntil({{"ev", "PlayState"}, {"value", "PLAY"}}, 5, true));
    auto& scene = *engine::GameObject::FindObjectOfType<PlayScene>();
    Player& fox = *scene.m_player;
    ASSERT_TRUE(game.RunUntil([&] { return fox.CurrentZibbo() && fox.GetTransform().Position().x > 2.0f; }, 10));

    // Time scale 0, as under the pause screen: a tap on the game releases nothing.
    engine::Time::SetTimeScale(0);
    game.Tap(320, 600);
    game.Frames(2);
    EXPECT_TRUE(game.EventsOf("piece_released").empty());
    engine::Time::SetTimeScale(1);

    // Off the cloth, so the round ends; once its score is reported, a late point counts no more.
    ASSERT_TRUE(game.RunUntil([&] { return fox.GetTransform().Position().x > 5.0f; }, 10));
    game.Tap(320, 600);
    ASSERT_TRUE(game.RunUntil({{"ev", "round_record"}}, 20));
    const int score = scene.Score();
    scene.PlusScore();
    EXPECT_EQ(scene.Score(), score);
    ASSERT_TRUE(game.RunUntil({{"ev", "result"}}, 5, true));
    EXPECT_EQ(game.EventsOf("result").back()["score"], std::to_string(score));
}
