#include "engine/core/GameObject.h"
#include "play/PlayScene.h"
#include "scenes/PlaySceneRefs.h"
#include "scenes/Scenes.h"

void BuildPlayScene(engine::Scene&) {
    PlaySceneRefs refs;
    BuildPlayWorld(refs);
    BuildPlayUI(refs);
    auto& controller = engine::GameObject::Create("PlayScene").AddComponent<PlayScene>();
    controller.m_playCamera = refs.camera;
    controller.m_player = refs.player;
    controller.m_ground = refs.ground;
    controller.m_homePanel = refs.homePanel;
    controller.m_playPanel = refs.playPanel;
    controller.m_gameOverUI = refs.gameOverUI;
    controller.m_pauseUI = refs.pauseUI;
    controller.m_loadingUIObj = refs.loadingUI;
    controller.m_gameBannerPopup = refs.gameBannerPopup;
}
