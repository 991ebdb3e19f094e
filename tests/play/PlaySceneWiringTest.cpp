// A play scene built with a part missing stops at once and names the part, instead of running on
// with silent gaps; so does every component a scene builder wires, when it wakes at the end of the
// build, and asking for the controller where no play scene is loaded.
#include "core/BgmPlayer.h"
#include "core/Config.h"
#include "core/FadeInOut.h"
#include "core/GameSettings.h"
#include "core/Logo.h"
#include "core/LogoAnimation.h"
#include "core/SoundBtn.h"
#include "core/SoundPlayer.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClientFake.h"
#include "play/Cloud.h"
#include "play/CloudMaker.h"
#include "play/Ground.h"
#include "play/PlayCamera.h"
#include "play/Player.h"
#include "play/PlayScene.h"
#include "play/PlaySceneRefs.h"
#include "play/ZibboItem.h"
#include "screens/GameBannerPopup.h"
#include "screens/GameOverUI.h"
#include "screens/HomePanel.h"
#include "screens/LeaderboardPanel.h"
#include "screens/LoadingUI.h"
#include "screens/OurGameItem.h"
#include "screens/OurGamesUI.h"
#include "screens/PauseUI.h"
#include "screens/PlayPanel.h"
#include "screens/ScoreUI.h"
#include "screens/ScrollView.h"
#include "screens/ShareUI.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Stand-ins that are never dereferenced: the check only looks at whether a part is set.
template <class T> T* Placeholder() {
    // Each T has its own static buffer, so the pointer is non-null and differs between types. No T
    // is ever constructed in it, so code reached with these pointers may compare them with null
    // but not call through them.
    alignas(16) static unsigned char storage[16];
    return reinterpret_cast<T*>(storage);
}

// The complete baseline that each case spoils in one place. A part newly demanded by CheckWired
// must be set here too, or the plain call in the first test ends the whole test program.
PlaySceneRefs AllWired() {
    PlaySceneRefs refs;
    refs.m_playCamera = Placeholder<PlayCamera>();
    refs.m_player = Placeholder<Player>();
    refs.m_ground = Placeholder<Ground>();
    refs.m_homePanel = Placeholder<HomePanel>();
    refs.m_playPanel = Placeholder<PlayPanel>();
    refs.m_gameOverUI = Placeholder<GameOverUI>();
    refs.m_pauseUI = Placeholder<PauseUI>();
    refs.m_loadingUIObj = Placeholder<engine::GameObject>();
    refs.m_gameBannerPopup = Placeholder<GameBannerPopup>();
    return refs;
}

} // namespace

TEST(PlaySceneWiringDeathTest, AMissingPartStopsTheSceneNamingIt) {
    // In this style the child process starts the test program afresh and runs this test again up
    // to its death statement, so everything before that statement must be repeatable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        std::function<void(PlaySceneRefs&)> unset;
        const char* named;
    };
    // Each row clears one field and gives the text the dying process must print. The loading
    // screen's field is a plain GameObject, so its row expects the part's name and not the type's.
    const Case cases[] = {
        {[](PlaySceneRefs& r) { r.m_playCamera = nullptr; }, "PlayCamera"},
        {[](PlaySceneRefs& r) { r.m_player = nullptr; }, "Player"},
        {[](PlaySceneRefs& r) { r.m_ground = nullptr; }, "Ground"},
        {[](PlaySceneRefs& r) { r.m_homePanel = nullptr; }, "HomePanel"},
        {[](PlaySceneRefs& r) { r.m_playPanel = nullptr; }, "PlayPanel"},
        {[](PlaySceneRefs& r) { r.m_gameOverUI = nullptr; }, "GameOverUI"},
        {[](PlaySceneRefs& r) { r.m_pauseUI = nullptr; }, "PauseUI"},
        {[](PlaySceneRefs& r) { r.m_loadingUIObj = nullptr; }, "LoadingUI"},
        {[](PlaySceneRefs& r) { r.m_gameBannerPopup = nullptr; }, "GameBannerPopup"},
    };
    // Runs in the test process itself, and shows that the deaths below come from the cleared field
    // and not from the baseline.
    AllWired().CheckWired(); // complete: passes
    for (const Case& c : cases) {
        // A fresh set for each case, so exactly one part is missing: in the second case
        // m_playCamera is set again and only m_player is null.
        PlaySceneRefs refs = AllWired();
        c.unset(refs);
        // The constructor has to stop before it uses a part, since the other eight are
        // placeholders.
        EXPECT_DEATH(PlayScene scene(refs, Config()), c.named) << c.named;
    }
}

TEST(PlaySceneWiringDeathTest, NoControllerOutsideThePlayScene) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The App lives only in the child, so none is left in the test process. The braces do not
    // shield commas from the macro: one outside parentheses would split its arguments.
    EXPECT_DEATH(
        {
            engine::App app;
            PlayScene::Instance();
        },
        "no play scene is loaded");
}

// Each row puts one component on an otherwise bare object inside App::Build and expects the
// process to die with that component's name in the message.
TEST(PlaySceneWiringDeathTest, AComponentABuilderWiresStopsWhenItWakesWithoutItsReferences) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void(engine::GameObject&)> add;
    };
    // These three are constructor arguments of some components, not references a builder wires, so
    // the rows that need them pass them in. The lambdas capture them by reference, so they must
    // stay alive until the loop ends.
    const Config config;
    const GameSettings settings;
    engine::HttpClientFake http;
    // The name serves twice, as the name of the created object and as the start of the expected
    // message, so it has to match what the component prints: the "Logo" row needs "Logo woke
    // without".
    const Case cases[] = {
        {"FadeInOut", [](engine::GameObject& o) { o.AddComponent<FadeInOut>(); }},
        {"BgmPlayer", [](engine::GameObject& o) { o.AddComponent<BgmPlayer>(); }},
        {"SoundPlayer", [](engine::GameObject& o) { o.AddComponent<SoundPlayer>(); }},
        {"SoundBtn", [](engine::GameObject& o) { o.AddComponent<SoundBtn>(); }},
        {"Logo", [](engine::GameObject& o) { o.AddComponent<Logo>(); }},
        {"LogoAnimation", [](engine::GameObject& o) { o.AddComponent<LogoAnimation>(); }},
        {"Player", [](engine::GameObject& o) { o.AddComponent<Player>(); }},
        {"PlayCamera", [](engine::GameObject& o) { o.AddComponent<PlayCamera>(); }},
        {"Ground", [](engine::GameObject& o) { o.AddComponent<Ground>(); }},
        {"CloudMaker", [](engine::GameObject& o) { o.AddComponent<CloudMaker>(); }},
        {"Cloud", [](engine::GameObject& o) { o.AddComponent<Cloud>(); }},
        {"ZibboItem", [](engine::GameObject& o) { o.AddComponent<ZibboItem>(); }},
        {"HomePanel", [](engine::GameObject& o) { o.AddComponent<HomePanel>(); }},
        {"PlayPanel", [](engine::GameObject& o) { o.AddComponent<PlayPanel>(); }},
        {"ScoreUI", [](engine::GameObject& o) { o.AddComponent<ScoreUI>(); }},
        {"PauseUI", [](engine::GameObject& o) { o.AddComponent<PauseUI>(); }},
        {"GameOverUI", [](engine::GameObject& o) { o.AddComponent<GameOverUI>(); }},
        {"LeaderboardPanel", [](engine::GameObject& o) { o.AddComponent<LeaderboardPanel>(); }},
        {"ScrollView", [](engine::GameObject& o) { o.AddComponent<ScrollView>(); }},
        {"OurGamesUI", [&](engine::GameObject& o) { o.AddComponent<OurGamesUI>(config, http); }},
        {"OurGameItem", [](engine::GameObject& o) { o.AddComponent<OurGameItem>(); }},
        {"GameBannerPopup", [&](engine::GameObject& o) { o.AddComponent<GameBannerPopup>(config, http); }},
        {"ShareUI", [&](engine::GameObject& o) { o.AddComponent<ShareUI>(settings); }},
        {"LoadingUI", [](engine::GameObject& o) { o.AddComponent<LoadingUI>(); }},
    };
    for (const Case& c : cases) {
        // Every row gets its own process and its own App, so nothing built for one component can
        // satisfy or disturb the next.
        EXPECT_DEATH(
            {
                engine::App app;
                app.Build([&] { c.add(engine::GameObject::Create(c.name)); });
            },
            std::string(c.name) + " woke without")
            << c.name;
    }
}
