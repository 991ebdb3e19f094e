/*
 * Passes calls through without keeping any round state: scores go down to the score display, and a
 * PAUSE press goes up to the play scene's callback.
 */
#include "screens/PlayPanel.h"

#include "core/GameNames.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "screens/ScoreUI.h"

void PlayPanel::Awake() {
    engine::Wiring("PlayPanel")
        .Needs(m_scoreUI, "its score display (m_scoreUI)")
        .Needs(m_onPause, "the play scene's PAUSE (m_onPause)");
}

void PlayPanel::ShowUI() {
    GetGameObject().SetActive(true);
}

void PlayPanel::SetScore(const std::string& score) {
    m_scoreUI->SetScore(score);
}

void PlayPanel::OnTouchButton(const std::string& name) {
    m_trace.Pressed(name);
    if (name == ButtonName::PAUSE) m_onPause();
}
