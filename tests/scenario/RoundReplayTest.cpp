// Whole rounds played by the bot: the same seed and the same script give the same trace, and the
// README's demo setting plays a round to game over and starts the next.
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// The game's own events of a run, stamped by frame (the wall-clock start-up timing left out).
std::vector<json> GameEvents(const GameHarness& game) {
    std::vector<json> out;
    for (json e : game.Events()) {
        if (e["ev"] == "first_frame") continue;
        e.erase("t");
        out.push_back(e);
    }
    return out;
}

std::vector<json> Play(unsigned seed, float accuracy, double seconds) {
    GameHarness game([&](Options& o) {
        o.seed = seed;
        o.autoplay = true;
        o.autoplayAccuracy = accuracy;
    });
    game.Seconds(seconds);
    return GameEvents(game);
}

std::size_t Count(const std::vector<json>& events, const json& pattern) {
    std::size_t n = 0;
    for (const json& e : events)
        n += GameHarness::Matches(pattern, e) ? 1 : 0;
    return n;
}

} // namespace

TEST(RoundReplay, TheSameSeedAndScriptGiveTheSameTrace) {
    auto first = Play(3, 0.8f, 45);
    auto second = Play(3, 0.8f, 45);
    ASSERT_GT(Count(first, {{"ev", "landing"}}), 5u);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "event " << i;
    // And the seed matters.
    EXPECT_NE(Play(4, 0.8f, 45), first);
}

TEST(RoundReplay, TheDemoBotPlaysARoundToGameOverAndStartsTheNext) {
    auto events = Play(7, 0.85f, 90);
    EXPECT_GE(Count(events, {{"ev", "PlayState"}, {"value", "GAMEOVER"}}), 1u);
    EXPECT_GE(Count(events, {{"ev", "PlayState"}, {"value", "HOME"}}), 2u);
    EXPECT_GE(Count(events, {{"ev", "landing"}}), 8u);
    EXPECT_EQ(Count(events, {{"ev", "scatter"}}),
              Count(events, {{"ev", "PlayState"}, {"value", "GAMEOVER"}}));
    // Every landing scored exactly once.
    EXPECT_EQ(Count(events, {{"ev", "landing"}}), Count(events, {{"ev", "score"}}));
}
