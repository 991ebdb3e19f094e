/*
 * Controls a round as a state machine: SetPlayState stores the new state and runs its entry work,
 * and panels, timers and the fall zone all drive the round through it. READY begins a seeded,
 * recorded round and a timer leads on to PLAY. GAMEOVER starts a coroutine that scatters the
 * pieces, settles and reports the score, and then shows the result directly or after an ad. The
 * score stays open until it is settled, and the recorder follows the round frame by frame.
 */
#include "play/PlayScene.h"

#include "core/AlertManager.h"
#include "core/Config.h"
#include "core/GameManager.h"
#include "core/NumberText.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Trace.h"
#include "engine/render/Renderer.h"
#include "play/Ground.h"
#include "play/PlayCamera.h"
#include "play/Player.h"
#include "play/Rounds.h"
#include "play/ZibboItem.h"
#include "screens/GameBannerPopup.h"
#include "screens/GameOverUI.h"
#include "screens/HomePanel.h"
#include "screens/PauseUI.h"
#include "screens/PlayPanel.h"
#include "services/AdNetworkManager.h"
#include "services/NetManager.h"
#include "services/SocialManager.h"

#include <algorithm>

using engine::GameObject;

PlayScene::PlayScene(const PlaySceneRefs& refs, const Config& config) : PlaySceneRefs(refs), m_config(config) {
    // Runs first because the callbacks are stored straight into the panels, which must be there.
    CheckWired();
    GivePanelsTheirCallbacks();
}

// The panels below the controller reach it only through these.
void PlayScene::GivePanelsTheirCallbacks() {
    m_homePanel->m_onStart = [this] { SetPlayState(::PlayState::READY); };
    m_playPanel->m_onPause = [this] { SetPlayState(::PlayState::PAUSE); };
    // The round may have ended under the pause (a piece fell into the zone in the frame the game
    // was paused): it goes on to its result then, never back into play.
    m_pauseUI->m_onContinue = [this] {
        if (m_playState == ::PlayState::PAUSE) SetPlayState(::PlayState::PLAY);
    };
    m_gameBannerPopup->m_isAtHome = [this] { return m_playState == ::PlayState::HOME; };
}

PlayScene& PlayScene::Instance() {
    if (auto* live = GameObject::FindObjectOfType<PlayScene>()) return *live;
    // A bare controller would have none of its parts: asking outside the play scene is a bug.
    engine::FailCheck("PlayScene::Instance() called while no play scene is loaded");
}

void PlayScene::Start() {
    NetManager::Instance().SetBusyListener([this](bool busy) { ShowLoadingUI(busy); });
    SetPlayState(::PlayState::HOME);
}

void PlayScene::Update() {
    m_recorder.NoteFrame();
    UpdateGameQuit();
}

void PlayScene::OnDisable() {
    m_zibboItemList.clear();
    m_zibboItemListAlive = false;
}

void PlayScene::OnDestroy() {
    // The web request runner outlives the scene.
    if (auto* net = GameObject::FindObjectOfType<NetManager>()) net->SetBusyListener(nullptr);
}

void PlayScene::OnApplicationPause(bool paused) {
    // Only running play is paused; leaving the app in another state changes nothing.
    if (paused && m_playState == ::PlayState::PLAY) SetPlayState(::PlayState::PAUSE);
}

void PlayScene::SetPlayState(::PlayState state) {
    // Setting the current state again does nothing, so the entry work runs once per change and a
    // round cannot end twice in a row.
    if (state == m_playState) return;
    // Stored before the entry work, so whatever that work calls already sees the new state.
    m_playState = state;
    engine::Trace::Emit("PlayState", {{"value", ToString(state)}});
    GameManager& gm = GameManager::Instance();
    switch (state) {
    case ::PlayState::HOME: {
        gm.PlayBGM(BGM::OPENING, false, 0);
        auto opening = gm.GetBGMClip(BGM::OPENING);
        // The opening clip's length goes along with the main track, or 0 if there is no clip.
        gm.PlayBGM(BGM::MAIN, true, opening ? opening->Length() : 0.0f);
        ShowLoadingUI(false);
        m_player->SetPlayerState(PlayerState::HOME);
        m_scoreSafe = SafeInt(0);
        m_gameBannerPopup->ShowGameBannerPopup();
        AdNetworkManager::Instance().RequestAd(AdNetworkManager::AdType::INTERSTITIAL);
        break;
    }
    case ::PlayState::READY:
        // Must come before InitTopPercent, which needs the board chosen here.
        BeginRound();
        SocialManager::Instance().InitTopPercent(m_board);
        m_player->SetPlayerState(PlayerState::READY);
        m_homePanel->SetMoveUI();
        m_ground->SetIsMove(true);
        m_zibboTopY = 0;
        // One second is also Ground::MOVE_TIME, the time the cloth and meadow take to reach their
        // play heights.
        Invoke(&PlayScene::InvokePlayStart, 1.0f);
        break;
    case ::PlayState::PLAY:
        m_player->SetPlayerState(PlayerState::PLAY);
        m_playPanel->ShowUI();
        break;
    case ::PlayState::PAUSE:
        m_pauseUI->ShowPauseUI();
        break;
    case ::PlayState::GAMEOVER:
        m_player->SetPlayerState(PlayerState::GAMEOVER);
        m_playPanel->GetGameObject().SetActive(false);
        // With the offset of 11.36 the view centres at y 9.86. At a half height of 9.8 its lower
        // edge lies at 0.06, about level with the cloth's top.
        m_playCamera->SetGameOver(-1.5f);
        StartCoroutine(CGameOver());
        break;
    case ::PlayState::NONE:
    case ::PlayState::RESULT:
        break;
    }
}

void PlayScene::ShowLoadingUI(bool isShow) {
    // Switches the object only on a real change.
    if (m_loadingUIObj->ActiveSelf() != isShow) m_loadingUIObj->SetActive(isShow);
}

void PlayScene::MoveCamera() {
    m_playCamera->SetMove(m_zibboTopY);
}

void PlayScene::SetScore(const std::string& score) {
    engine::Trace::Emit("score", {{"value", score}});
    m_playPanel->SetScore(score);
}

void PlayScene::PlusScore() {
    // Once the round is settled a late landing adds nothing, so the recorded, reported and
    // displayed scores agree.
    if (m_scoreSettled) return;
    m_scoreSafe = m_scoreSafe + SafeInt(1);
    SetScore(m_scoreSafe.ToString());
}

void PlayScene::BounceGround() {
    m_ground->ShowAnimBounce();
}

engine::Camera* PlayScene::GetCamera() { return m_playCamera->m_camera; }

bool PlayScene::SaveBestScore() {
    GameManager& gm = GameManager::Instance();
    // A missing or unreadable stored value counts as 0.
    int best = ParseInt32(gm.GetData(GameDataKey::BEST_SCORE)).value_or(0);
    // Strictly greater: equalling the best is not a new best, and neither is a first score of 0.
    if (m_scoreSafe.GetValue() > best) {
        gm.SetData(GameDataKey::BEST_SCORE, m_scoreSafe.ToString());
        return true;
    }
    return false;
}

void PlayScene::BeginRound() {
    RoundStart start = Rounds::Current().Next(m_config.LEADERBOARD_STRING);
    // The generator is seeded with the same number the recorder is given below, which ties the
    // record to this round's random sequence.
    Rounds::Current().Seed(start.seed);
    m_board = start.board;
    // Moved out of the local start; when it holds no list, ReleaseRecordedNow always answers
    // false.
    m_releases = std::move(start.releases);
    m_recorder.Begin(m_board, start.seed);
    // The physics' steps count from here, so the round plays alike however long the home screen
    // ran (READY begins where a button is pressed, before the frame's steps).
    engine::App::Current().RestartFixedSteps();
}

void PlayScene::SettleRound() {
    // Closes the score before it is read for the record.
    m_scoreSettled = true;
    RoundRecord record = m_recorder.Finish(m_scoreSafe.GetValue());
    engine::Trace::Emit("round_record", {{"frames", record.dt.size()},
                                         {"taps", record.taps.size()},
                                         {"score", record.score},
                                         {"seed", record.seed}});
    Rounds::Current().Finished(record);
}

bool PlayScene::ReleaseRecordedNow() {
    // No recorded releases: this round is not being replayed.
    if (!m_releases) return false;
    // Noted here as well as in Update, so the index read next belongs to a frame the recorder has
    // been told about.
    m_recorder.NoteFrame();
    const std::int64_t frame = m_recorder.FrameIndex();
    // The binary search needs the release frames in ascending order. With 12, 40 and 95 the answer
    // is true on frame 40 and false on 41; a negative index never matches.
    return frame >= 0 && std::binary_search(m_releases->begin(), m_releases->end(), frame);
}

void PlayScene::PieceReleased() { m_recorder.Released(); }

void PlayScene::InvokePlayStart() { SetPlayState(::PlayState::PLAY); }

void PlayScene::UpdateGameQuit() {
    // The back button offers to quit only from the home screen.
    if (m_playState != ::PlayState::HOME || !engine::Input::BackPressed()) return;
    AlertManager::Instance().ShowDialog("", GameManager::Instance().GetLanguageText(LanguageTextType::EXIT_GAME),
                                        AlertType::YES_OR_NO, [] { engine::App::Current().Quit(); }, nullptr);
}

void PlayScene::ShowResult() {
    std::string score = m_scoreSafe.ToString();
    // Compares with the stored best and overwrites it in the same call, so it must run just once
    // per result; a second call would answer false.
    bool isBest = SaveBestScore();
    engine::Trace::Emit("result", {{"score", score}, {"best", isBest}});
    if (m_gameOverUI) m_gameOverUI->ShowGameOverUI(score, isBest);
}

engine::Task PlayScene::CGameOver() {
    GameManager& gm = GameManager::Instance();
    // Requested before the cloth sags and the pieces scatter.
    if (auto* renderer = engine::Renderer::Current()) renderer->RequestScreenshot(gm.ScreenShotPath());
    if (m_ground) m_ground->ShowAnimGameOver();
    co_await engine::WaitForSeconds{0.25f};

    GameManager::Instance().StopSound();
    int thrown = 0;
    for (ZibboItem* item : m_zibboItemList) {
        item->ZibboGameOver();
        // Read after ZibboGameOver, so the count covers the pieces that are rotating once that
        // call has run.
        thrown += item->IsRotate() ? 1 : 0;
    }
    engine::Trace::Emit("scatter", {{"count", thrown}});
    GameManager::Instance().PlaySound(Sound::DISPERSE, false);
    co_await engine::WaitForSeconds{1.0f};

    // Until this point, 1.25 s of waiting after the end, PlusScore still counts. Settling comes
    // before the report so that the reported score is the recorded one.
    SettleRound();
    SocialManager::Instance().ReportScore(m_scoreSafe.GetValue(), m_board);
    GameManager& manager = GameManager::Instance();
    manager.SetAdCount(manager.AdCount() + 1);
    // The counter alternates between 0 and 1: from 0 it becomes 1 and the result shows at once,
    // from 1 it wraps to 0 and an ad comes first.
    manager.SetAdCount(manager.AdCount() % 2);
    if (manager.AdCount() != 0) {
        ShowResult();
    } else {
        // The ad may outlive the round (the scene reloads under it): then nobody is shown a result.
        std::weak_ptr<PlayScene*> self = m_self;
        AdNetworkManager::Instance().ShowInterstitial([self] {
            // The lock fails once the scene's own pointer is gone, and the callback then does
            // nothing.
            if (auto live = self.lock()) (*live)->ShowResult();
        });
    }
    co_await engine::NextFrame{};
}
