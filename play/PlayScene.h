#pragma once
// Owner of one round: the round's states (HOME -> READY -> PLAY <-> PAUSE -> GAMEOVER), the list
// of the round's pieces, the height of the highest landed piece, the masked score and the timed
// game-over sequence. Every round starts from a fresh load of the play scene.
#include "core/GameEnums.h"
#include "engine/core/Component.h"
#include "play/PlaySceneRefs.h"
#include "play/RoundRecorder.h"
#include "play/SafeInt.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
}
class Config;
class ZibboItem;

class PlayScene : public engine::Component, public PlaySceneRefs {
public:
    // Made by the scene's builder with the scene's parts; aborts naming a missing one, so every
    // part is used unguarded from here on. The leaderboard is the one of `config` (the run's).
    PlayScene(const PlaySceneRefs& refs, const Config& config);

    // The live controller of the loaded play scene; aborts when none is loaded (a programmer error).
    static PlayScene& Instance();

    // The round's pieces in creation order; null once the scene has been unloaded.
    std::vector<ZibboItem*>* ZibboItemList() { return m_zibboItemListAlive ? &m_zibboItemList : nullptr; }
    float ZibboTopY() const { return m_zibboTopY; }
    void SetZibboTopY(float y) { m_zibboTopY = y; }
    ::PlayState GetPlayState() const { return m_playState; }
    void SetPlayState(::PlayState state);
    int Score() const { return m_scoreSafe.GetValue(); }

    // The round's board (the leaderboard its score is reported to), set at READY.
    const std::string& Board() const { return m_board; }
    const RoundRecorder& Recorder() const { return m_recorder; }
    // The carrier asks whether to release its piece in this frame: by touch, or where the round
    // plays a record back, on the record's frames only.
    bool IsReplaying() const { return m_releases.has_value(); }
    bool ReleaseRecordedNow();
    // The carrier released its piece in this frame.
    void PieceReleased();

    void ShowLoadingUI(bool isShow);
    void MoveCamera();
    void SetScore(const std::string& score);
    void PlusScore();
    void BounceGround();
    engine::Camera* GetCamera();

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void GivePanelsTheirCallbacks();
    bool SaveBestScore();
    void BeginRound();
    void SettleRound();
    void InvokePlayStart();
    void UpdateGameQuit();
    void ShowResult();
    engine::Task CGameOver();

    const Config& m_config;
    std::vector<ZibboItem*> m_zibboItemList;
    bool m_zibboItemListAlive = true;
    float m_zibboTopY = 0;
    SafeInt m_scoreSafe;
    // Once the round's score has been reported it is final: a piece landing later (under the
    // interstitial) no longer counts, so the result shows the score the record holds.
    bool m_scoreSettled = false;
    std::string m_board;
    RoundRecorder m_recorder;
    std::optional<std::vector<std::int64_t>> m_releases;
    ::PlayState m_playState = ::PlayState::NONE;
    // Handed to callbacks that may come after the scene is gone; expires with the controller.
    std::shared_ptr<PlayScene*> m_self = std::make_shared<PlayScene*>(this);
};
