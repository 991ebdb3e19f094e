// The game manager's own operations: colours from hex text, the application states and the
// scene transition's refusals, music and sound through the sound setting.
#include "core/FadeInOut.h"
#include "core/GameManager.h"
#include "engine/core/App.h"
#include "engine/render/SpriteRenderer.h"
#include "support/GameHarness.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

TEST(HexToColor, ParsesSixHexDigitsAndRefusesTheRest) {
    auto c = GameManager::HexToColor("FFDB51");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->r, 1.0f);
    EXPECT_FLOAT_EQ(c->g, 219 / 255.0f);
    EXPECT_FLOAT_EQ(c->b, 81 / 255.0f);
    EXPECT_FLOAT_EQ(c->a, 1.0f);
    auto grey = GameManager::HexToColor("808080");
    ASSERT_TRUE(grey);
    EXPECT_FLOAT_EQ(grey->g, 128 / 255.0f);
    EXPECT_EQ(GameManager::HexToColor("ffdb51"), c);
    EXPECT_EQ(GameManager::HexToColor("FFDB51AA"), c); // characters after the sixth are ignored
    EXPECT_EQ(GameManager::HexToColor(" FDB51"), GameManager::HexToColor("0FDB51"));
    for (const char* bad : {"#FFDB5", "#FFDB51", "FFDB5", "", "GG0000", "-10000"})
        EXPECT_FALSE(GameManager::HexToColor(bad)) << bad;
}

namespace {

struct Manager : ::testing::Test {
    GameHarness game;
    void SetUp() override {
        ASSERT_TRUE(game.RunToHome());
        ASSERT_TRUE(game.RunUntil({{"ev", "fade"}, {"phase", "in_end"}}, 2)); // the home screen is in view
    }
    GameManager& Gm() { return GameManager::Instance(); }
    std::size_t Count(const nlohmann::json& p) { return game.Matching(p).size(); }
};

} // namespace

TEST_F(Manager, PlayAgainReloadsThePlaySceneUnlessAFadeRuns) {
    Gm().SetGameState(GameState::PLAY);
    game.Seconds(0.1);
    Gm().SetGameState(GameState::PLAY); // dropped: fading out
    ASSERT_TRUE(game.RunUntil({{"ev", "fade"}, {"phase", "in_end"}}, 3));
    EXPECT_EQ(Count({{"ev", "scene_load"}, {"scene", "PlayScene"}}), 2u);
    // After any transition the fade sprite is transparent black.
    auto color = Gm().m_fadeInOut->m_fadeSr->GetColor();
    EXPECT_EQ(color, (engine::Color{0, 0, 0, 0}));
}

TEST_F(Manager, SceneChangeDuringLoadingIsRefused) {
    Gm().ChangeScene("PlayScene");
    ASSERT_TRUE(game.RunUntil({{"ev", "scene_load"}}, 2));
    Gm().ChangeScene("PlayScene"); // loading: refused like a change during a fade
    ASSERT_TRUE(game.RunUntil({{"ev", "fade"}, {"phase", "in_end"}}, 3));
    game.Seconds(1);
    EXPECT_EQ(Count({{"ev", "scene_load"}, {"scene", "PlayScene"}}), 2u);
}

TEST_F(Manager, InitAgainBuildsNewRecordsAndResetsTheCounter) {
    Gm().SetAdCount(1);
    Gm().SetData(GameDataKey::BEST_SCORE, "12");
    Gm().SetGameState(GameState::INIT);
    EXPECT_EQ(Gm().AdCount(), 0);
    EXPECT_EQ(Gm().GetData(GameDataKey::BEST_SCORE), "12"); // read back from storage
    EXPECT_EQ(Gm().GetGameState(), GameState::LOGO);
}

TEST_F(Manager, DelayedMusicStartAndItsCancellation) {
    // HOME asked for MAIN after the opening's length; a second delayed start replaces it.
    auto delayed = game.Matching({{"ev", "bgm"}, {"action", "delay"}});
    ASSERT_EQ(delayed.size(), 1u);
    double wait = delayed[0]["delay"];
    // The home screen's sound switch starts MAIN at once as the scene loads; only later starts count.
    const std::size_t mainBefore = Count({{"ev", "bgm"}, {"action", "play"}, {"clip", "MAIN"}});
    Gm().PlayBGM(BGM::GAMEOVER, false, 0.5f);
    game.Seconds(wait + 0.5);
    EXPECT_EQ(Count({{"ev", "bgm"}, {"action", "play"}, {"clip", "MAIN"}}), mainBefore);
    EXPECT_EQ(Count({{"ev", "bgm"}, {"action", "play"}, {"clip", "GAMEOVER"}}), 1u);

    Gm().PlayBGM(BGM::MAIN, true, 1.0f);
    Gm().CancelDelayedBGM();
    game.Seconds(1.5);
    EXPECT_EQ(Count({{"ev", "bgm"}, {"action", "play"}, {"clip", "MAIN"}}), mainBefore);
}

TEST_F(Manager, SoundSettingZeroSilencesPlaysButNotStops) {
    Gm().SetData(GameDataKey::SETTING_SOUND, "0");
    std::size_t before = game.Events().size();
    Gm().PlayBGM(BGM::MAIN, true, 0);
    Gm().PlayBGM(BGM::MAIN, true, 2.0f);
    Gm().PlaySound(Sound::BTN_COMMON, false);
    Gm().PlaySound(Sound::FOX_TAIL, true);
    game.Seconds(2.5);
    for (std::size_t i = before; i < game.Events().size(); ++i) {
        const auto& e = game.Events()[i];
        EXPECT_FALSE((e["ev"] == "bgm" || e["ev"] == "sound") && e["action"] != "stop") << e.dump();
    }
    Gm().StopBGM();
    Gm().StopSound();
    EXPECT_EQ(game.EventsOf("bgm").back()["action"], "stop");
    EXPECT_EQ(game.EventsOf("sound").back()["action"], "stop");
}

TEST(GameManagerDeathTest, AManagerWithoutItsPlayersStopsNamingThem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the first scene gives the manager its fade and players; one made anywhere else is a bug.
    EXPECT_DEATH(
        {
            testkit::TestServices services;
            engine::App app;
            services.LendTo(app);
            GameManager::Instance();
        },
        "GameManager woke without its fade");
}
