// A play scene built with a part missing stops at once and names the part, instead of running on
// with silent gaps; so does asking for the controller where no play scene is loaded.
#include "core/Config.h"
#include "engine/core/App.h"
#include "play/PlayScene.h"
#include "play/PlaySceneRefs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Stand-ins that are never dereferenced: the check only looks at whether a part is set.
template <class T> T* Placeholder() {
    alignas(16) static unsigned char storage[16];
    return reinterpret_cast<T*>(storage);
}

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
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        std::function<void(PlaySceneRefs&)> unset;
        const char* named;
    };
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
    AllWired().CheckWired(); // complete: passes
    for (const Case& c : cases) {
        PlaySceneRefs refs = AllWired();
        c.unset(refs);
        EXPECT_DEATH(PlayScene scene(refs, Config()), c.named) << c.named;
    }
}

TEST(PlaySceneWiringDeathTest, NoControllerOutsideThePlayScene) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::App app;
            PlayScene::Instance();
        },
        "no play scene is loaded");
}
