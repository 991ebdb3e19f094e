// The whole start as a tester sees it in the trace: Boot, the logo, the play scene, HOME.
#include "support/GameHarness.h"

#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

std::vector<std::string> Sequence(const std::vector<json>& events) {
    std::vector<std::string> out;
    for (auto& e : events) {
        std::string ev = e["ev"];
        if (ev == "GameState" || ev == "PlayState") out.push_back(ev + ":" + e["value"].get<std::string>());
        else if (ev == "scene_load" || ev == "scene_switch") out.push_back(ev + ":" + e["scene"].get<std::string>());
        else if (ev == "fade") out.push_back("fade:" + e["phase"].get<std::string>());
    }
    return out;
}

} // namespace

TEST(Startup, BootFadesThroughTheLogoIntoTheHomeScreen) {
    GameHarness game;
    ASSERT_TRUE(game.RunToHome());
    game.Seconds(1);
    std::vector<std::string> expected{
        "scene_switch:Boot",     "GameState:INIT",         "GameState:LOGO",       "fade:out_start",
        "fade:out_end",          "scene_load:LogoScene",   "scene_switch:LogoScene", "fade:in_start",
        "fade:in_end",           "GameState:PLAY",         "fade:out_start",       "fade:out_end",
        "scene_load:PlayScene",  "scene_switch:PlayScene", "PlayState:HOME",       "fade:in_start",
        "fade:in_end"};
    EXPECT_EQ(Sequence(game.Events()), expected);

    // Each fade takes 30 frames at 1/60 s; the load follows one frame after the view is covered.
    auto fades = game.EventsOf("fade");
    ASSERT_GE(fades.size(), 4u);
    EXPECT_EQ(fades[1]["f"].get<int>() - fades[0]["f"].get<int>(), 30);
    EXPECT_EQ(fades[3]["f"].get<int>() - fades[2]["f"].get<int>(), 30);
    auto load = game.Matching({{"ev", "scene_load"}, {"scene", "LogoScene"}});
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0]["f"], fades[1]["f"]);

    // The logo holds one second after its animation before the play scene is asked for.
    auto play = game.Matching({{"ev", "GameState"}, {"value", "PLAY"}});
    ASSERT_EQ(play.size(), 1u);
    EXPECT_GT(play[0]["t"].get<double>(), fades[3]["t"].get<double>() + 1.0);

    // First run: both saved values are written with their defaults; music starts on HOME.
    auto writes = game.EventsOf("pref_write");
    ASSERT_GE(writes.size(), 2u); // later ones: the home screen's sound switch writes its setting back
    EXPECT_EQ(writes[0]["name"], "SETTING_SOUND");
    EXPECT_EQ(writes[1]["name"], "BEST_SCORE");
    auto bgm = game.EventsOf("bgm");
    auto opening = game.Matching({{"ev", "bgm"}, {"action", "play"}, {"clip", "OPENING"}});
    auto main = game.Matching({{"ev", "bgm"}, {"action", "delay"}, {"clip", "MAIN"}});
    ASSERT_EQ(opening.size(), 1u);
    ASSERT_EQ(main.size(), 1u);
    EXPECT_GT(main[0]["delay"].get<double>(), 1.0);
}

TEST(Startup, ResolutionFollowsTheScreen) {
    struct Case {
        int w, h, rw, rh;
    } cases[] = {{1080, 1920, 640, 1137}, {1536, 2048, 852, 1136}, {640, 1136, 640, 1136},
                 {1440, 2960, 640, 1315}, {1920, 1080, 640, 360},  {1136, 1136, 1136, 1136}};
    for (const Case& c : cases) {
        GameHarness game([&](Options& o) { o.screenW = c.w, o.screenH = c.h; });
        game.Frames(1);
        auto res = game.EventsOf("resolution");
        ASSERT_FALSE(res.empty());
        EXPECT_EQ(res.back()["w"], c.rw) << c.w << "x" << c.h;
        EXPECT_EQ(res.back()["h"], c.rh) << c.w << "x" << c.h;
    }
}

// Han characters shared by Chinese and Japanese are drawn in the forms of the game's language.
TEST(Startup, TextsTakeTheGlyphFormsOfTheGamesLanguage) {
    struct Case {
        const char* lang;
        engine::LanguageHint hint;
    };
    const Case cases[] = {
        {"zh-Hans", engine::LanguageHint::ChineseSimplified},
        {"zh-Hant", engine::LanguageHint::ChineseTraditional},
        {"ja", engine::LanguageHint::Japanese},
        {"ko", engine::LanguageHint::Korean},
        {"en", engine::LanguageHint::None},
    };
    for (const Case& c : cases) {
        GameHarness game([&](Options& o) { o.lang = c.lang; });
        EXPECT_EQ(engine::Text::DefaultLanguageHint(), c.hint) << c.lang;
    }
}
