#pragma once
// What the two halves of the play scene hand to its controller.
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
    PlayCamera* camera = nullptr;
    Player* player = nullptr;
    Ground* ground = nullptr;
    HomePanel* homePanel = nullptr;
    PlayPanel* playPanel = nullptr;
    GameOverUI* gameOverUI = nullptr;
    PauseUI* pauseUI = nullptr;
    engine::GameObject* loadingUI = nullptr;
    GameBannerPopup* gameBannerPopup = nullptr;
};

// The world of a round: camera, carrier, first piece, stack root, ground, zones, clouds, sky.
void BuildPlayWorld(PlaySceneRefs& refs);
// The panels over it: home, play, pause, result, loading indicator, banner popup.
void BuildPlayUI(PlaySceneRefs& refs);
