#include "screens/PlayPanel.h"

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "play/PlayScene.h"
#include "screens/ScoreUI.h"

void PlayPanel::Start() {
    m_started = true;
    GetGameObject().SetActive(false);
}

void PlayPanel::OnEnable() {
    if (m_started) m_trace.SetShown(true);
}

void PlayPanel::OnDisable() {
    m_trace.SetShown(false);
}

void PlayPanel::ShowUI() {
    GetGameObject().SetActive(true);
}

void PlayPanel::SetScore(const std::string& score) {
    if (m_scoreUI) m_scoreUI->SetScore(score);
}

void PlayPanel::OnTouchButton(const std::string& name) {
    engine::Trace::Emit("button", {{"panel", "play"}, {"name", name}});
    GameManager::Instance().PlaySound(Sound::BTN_COMMON, false);
    if (name == "PAUSE") PlayScene::Instance().SetPlayState(PlayState::PAUSE);
}
