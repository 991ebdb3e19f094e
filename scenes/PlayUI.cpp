// Beginnings of the play scene's panels: the objects the controller talks to.
#include "engine/core/GameObject.h"
#include "scenes/PlaySceneRefs.h"
#include "screens/GameOverUI.h"
#include "screens/HomePanel.h"
#include "screens/PauseUI.h"
#include "screens/PlayPanel.h"
#include "services/GameBannerPopup.h"

using engine::GameObject;

void BuildPlayUI(PlaySceneRefs& refs) {
    refs.homePanel = &GameObject::Create("HomePanel").AddComponent<HomePanel>();
    refs.playPanel = &GameObject::Create("PlayPanel").AddComponent<PlayPanel>();
    refs.pauseUI = &GameObject::Create("PauseUI").AddComponent<PauseUI>();
    refs.gameOverUI = &GameObject::Create("GameOverUI").AddComponent<GameOverUI>();
    refs.loadingUI = &GameObject::Create("LoadingUI");
    refs.loadingUI->SetActive(false);
    refs.gameBannerPopup = &GameObject::Create("GameBannerPopup").AddComponent<GameBannerPopup>();
}
