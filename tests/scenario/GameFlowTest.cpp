// The round's states and the game-over sequence as the controller runs them, driven directly
// (the panels and the physics have scenario tests of their own).
#include "core/FadeInOut.h"
#include "core/GameManager.h"
#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/platform/Dialogs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UI.h"
#include "play/PlayScene.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

struct Flow : ::testing::Test {
    GameHarness game;
    void SetUp() override { ASSERT_TRUE(game.RunToHome()); }
    PlayScene& Play() { return PlayScene::Instance(); }
    void Set(PlayState s) { Play().SetPlayState(s); }
    std::size_t Count(const json& pattern) { return game.Matching(pattern).size(); }
    // Plays a round to game over with `score` points and returns the time of GAMEOVER.
    double EndRound(int score) {
        Set(PlayState::READY);
        EXPECT_TRUE(game.RunUntil({{"ev", "PlayState"}, {"value", "PLAY"}}, 3));
        for (int i = 0; i < score; ++i) Play().PlusScore();
        Set(PlayState::GAMEOVER);
        return game.Now();
    }
    // Runs until the result screen is given the round, closing a house ad as a player would.
    bool RunToResult(double maxSeconds = 3) {
        std::size_t from = game.Events().size();
        return game.RunUntil(
            [&] {
                if (auto* close = engine::UI::FindActiveButton("ad/CLOSE")) close->Press();
                for (std::size_t i = from; i < game.Events().size(); ++i)
                    if (game.Events()[i]["ev"] == "result") return true;
                return false;
            },
            maxSeconds);
    }
    void Restart() {
        GameManager::Instance().ChangeScene("PlayScene");
        ASSERT_TRUE(game.RunUntil({{"ev", "PlayState"}, {"value", "HOME"}}, 5));
    }
};

} // namespace

TEST_F(Flow, WritingTheCurrentStateAgainDoesNothing) {
    std::size_t before = game.Events().size();
    Set(PlayState::HOME);
    EXPECT_EQ(game.Events().size(), before); // no music restarts, nothing at all
    Set(PlayState::READY);
    Set(PlayState::READY);
    EXPECT_EQ(Count({{"ev", "PlayState"}, {"value", "READY"}}), 1u);
    ASSERT_TRUE(game.RunUntil({{"ev", "PlayState"}, {"value", "PLAY"}}, 1.1));
    Set(PlayState::PAUSE);
    Set(PlayState::PAUSE);
    EXPECT_EQ(Count({{"ev", "PlayState"}, {"value", "PAUSE"}}), 1u);
    Set(PlayState::PLAY);
    Set(PlayState::PAUSE); // a second pause in the same round is a new pause
    EXPECT_EQ(Count({{"ev", "PlayState"}, {"value", "PAUSE"}}), 2u);
}

TEST_F(Flow, PlayStartsOneSecondAfterReady) {
    Set(PlayState::READY);
    double ready = game.Now();
    ASSERT_TRUE(game.RunUntil({{"ev", "PlayState"}, {"value", "PLAY"}}, 2));
    EXPECT_NEAR(game.Now() - ready, 1.0, 1.5 / 60);
}

TEST_F(Flow, GameOverSequenceOrderAndAdCadence) {
    double over = EndRound(3);
    ASSERT_TRUE(RunToResult());
    EXPECT_NEAR(game.Now() - over, 1.25, 2.0 / 60); // 0.25 s, then 1.0 s, then the result
    EXPECT_EQ(Count({{"ev", "ad"}, {"action", "show"}}), 0u);
    auto result = game.EventsOf("result").back();
    EXPECT_EQ(result["score"], "3");
    EXPECT_EQ(result["best"], true);
    // Effects stop, then the pieces scatter with their sound (the result screen's own come after).
    std::vector<json> sounds;
    for (auto& e : game.Events()) {
        if (e["ev"] == "result") break;
        if (e["ev"] == "sound") sounds.push_back(e);
    }
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[sounds.size() - 2]["action"], "stop");
    EXPECT_EQ(sounds.back()["clip"], "DISPERSE");
    EXPECT_EQ(GameManager::Instance().AdCount(), 1);

    Restart();
    EndRound(3); // equal to the best: not a new best
    ASSERT_TRUE(RunToResult());
    EXPECT_EQ(Count({{"ev", "ad"}, {"action", "show"}}), 1u); // every second round
    EXPECT_EQ(game.EventsOf("result").back()["best"], false);
    EXPECT_EQ(GameManager::Instance().AdCount(), 0);
    EXPECT_EQ(GameManager::Instance().GetData(GameDataKey::BEST_SCORE), "3");
}

TEST_F(Flow, BestScoreRule) {
    struct Case {
        const char* saved;
        int score;
        bool best;
    } cases[] = {{"0", 0, false}, {"0", 1, true}, {"5", 5, false}, {"5", 4, false}, {"abc", 1, true}, {"abc", 0, false}};
    for (const Case& c : cases) {
        GameManager::Instance().SetData(GameDataKey::BEST_SCORE, c.saved);
        EndRound(c.score);
        ASSERT_TRUE(RunToResult());
        EXPECT_EQ(game.EventsOf("result").back()["best"], c.best) << c.saved << " vs " << c.score;
        Restart();
    }
}

TEST_F(Flow, BackKeyAsksToQuitOnlyOnTheHomeScreen) {
    game.Back();
    game.Frames(2);
    auto dialogs = game.EventsOf("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]["title"], "");
    EXPECT_EQ(dialogs[0]["message"], GameManager::Instance().GetLanguageText(LanguageTextType::EXIT_GAME));
    EXPECT_EQ(dialogs[0]["buttons"], json::array({"Yes", "no"}));
    ASSERT_TRUE(engine::Dialogs::AnswerOldest(false));
    game.Frames(2);
    EXPECT_FALSE(game.Runner().Finished());

    Set(PlayState::READY);
    for (PlayState s : {PlayState::READY, PlayState::PLAY, PlayState::PAUSE, PlayState::GAMEOVER}) {
        if (s != PlayState::READY) Set(s);
        game.Back();
        game.Frames(2);
    }
    EXPECT_EQ(game.EventsOf("dialog").size(), 1u);
}

TEST_F(Flow, QuitQuestionYesQuits) {
    game.Back();
    game.Frames(2);
    ASSERT_TRUE(engine::Dialogs::AnswerOldest(true));
    game.Frames(2);
    EXPECT_EQ(game.EventsOf("quit").size(), 1u);
    EXPECT_TRUE(game.Runner().Finished());
}

TEST_F(Flow, ApplicationPausePausesOnlyDuringPlay) {
    auto pauses = [&] { return Count({{"ev", "PlayState"}, {"value", "PAUSE"}}); };
    engine::App::Current().SetApplicationPaused(true); // HOME
    Set(PlayState::READY);
    engine::App::Current().SetApplicationPaused(true); // READY
    EXPECT_EQ(pauses(), 0u);
    ASSERT_TRUE(game.RunUntil({{"ev", "PlayState"}, {"value", "PLAY"}}, 2));
    std::size_t writes = game.EventsOf("pref_write").size();
    engine::App::Current().SetApplicationPaused(true);
    EXPECT_EQ(pauses(), 1u);
    // Going to the background writes both saved values again, changed or not.
    EXPECT_EQ(game.EventsOf("pref_write").size(), writes + 2);
    engine::App::Current().SetApplicationPaused(false); // resuming does nothing here
    EXPECT_EQ(Play().GetPlayState(), PlayState::PAUSE);
}

TEST_F(Flow, RestartTwiceQuicklyReloadsOnceEvenWhilePaused) {
    Set(PlayState::READY);
    ASSERT_TRUE(game.RunUntil({{"ev", "PlayState"}, {"value", "PLAY"}}, 2));
    engine::Time::SetTimeScale(0); // what the pause screen does
    std::size_t loads = Count({{"ev", "scene_load"}, {"scene", "PlayScene"}});
    GameManager::Instance().ChangeScene("PlayScene");
    double start = game.Now();
    game.Seconds(0.3);
    GameManager::Instance().ChangeScene("PlayScene"); // dropped: a fade is running
    ASSERT_TRUE(game.RunUntil({{"ev", "fade"}, {"phase", "in_end"}}, 3));
    EXPECT_EQ(Count({{"ev", "scene_load"}, {"scene", "PlayScene"}}), loads + 1);
    EXPECT_NEAR(game.Now() - start, 1.0 + 3.0 / 60, 2.0 / 60); // both fades on real time
}
