#include "screens/PlayPanel.h"

#include "core/GameNames.h"
#include "engine/core/GameObject.h"
#include "screens/ScoreUI.h"

void PlayPanel::ShowUI() {
    GetGameObject().SetActive(true);
}

void PlayPanel::SetScore(const std::string& score) {
    if (m_scoreUI) m_scoreUI->SetScore(score);
}

void PlayPanel::OnTouchButton(const std::string& name) {
    m_trace.Pressed(name);
    if (name == ButtonName::PAUSE) m_onPause();
}
