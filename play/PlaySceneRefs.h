#pragma once
// The play scene's wiring: the parts its two halves (the world and the panels) build and hand to
// the controller. The builder fills it once and gives it to the PlayScene, which checks it and
// then uses every reference without asking; all are non-owning and live as long as the scene.
namespace engine {
class GameObject;
}
class PlayCamera;
class Player;
class Ground;
class HomePanel;
class PlayPanel;
class GameOverUI;
class PauseUI;
class GameBannerPopup;

struct PlaySceneRefs {
    PlayCamera* m_playCamera = nullptr;
    Player* m_player = nullptr;
    Ground* m_ground = nullptr;
    HomePanel* m_homePanel = nullptr;
    PlayPanel* m_playPanel = nullptr;
    GameOverUI* m_gameOverUI = nullptr;
    PauseUI* m_pauseUI = nullptr;
    engine::GameObject* m_loadingUIObj = nullptr;
    GameBannerPopup* m_gameBannerPopup = nullptr;

    // Aborts naming the first reference left unset: a play scene built wrong must not run.
    void CheckWired() const;
};
