#include "screens/PauseUI.h"

#include "core/GameManager.h"
#include "core/GameNames.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "screens/PopupCurve.h"

void PauseUI::Awake() {
    engine::Wiring("PauseUI")
        .Needs(m_pauseObj, "its window (m_pauseObj)")
        .Needs(m_popupCurve, "the window's motion (m_popupCurve)")
        .Needs(m_onContinue, "the play scene's CONTINUE (m_onContinue)");
}

void PauseUI::OnDisable() {
    // Also when the scene unloads under a paused game (RESTART): the next round runs.
    engine::Time::SetTimeScale(1);
    Panel::OnDisable();
}

void PauseUI::ShowPauseUI() {
    engine::Time::SetTimeScale(0);
    GetGameObject().SetActive(true);
    m_pauseObj->SetActive(true);
    // Paused again (the game went to the background) while CONTINUE's slide was still running:
    // the window must stay, or the round would run on under a pause that shows nothing.
    if (m_popupCurve->IsClosing()) m_popupCurve->OpenAgain();
}

void PauseUI::OnTouchButton(const std::string& name) {
    m_trace.Pressed(name);
    if (name == ButtonName::CONTINUE) {
        m_onContinue();
        m_popupCurve->ClosePopup();
    } else if (name == ButtonName::RESTART) {
        GameManager::Instance().ChangeScene("PlayScene");
    }
}
