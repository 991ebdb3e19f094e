/*
 * Handles the home screen's buttons and its way out. START only calls the play scene's callback;
 * the panel leaves when SetMoveUI runs, which hides the button, starts each element's slide and
 * schedules the switch-off.
 */
#include "screens/HomePanel.h"

#include "core/GameNames.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "screens/HomeUI.h"
#include "screens/OurGamesUI.h"
#include "services/AnalyticsManager.h"

void HomePanel::Awake() {
    engine::Wiring("HomePanel")
        .Needs(m_homeUIArray, "its sliding elements (m_homeUIArray)")
        .Needs(m_startBtnObj, "the START button (m_startBtnObj)")
        .Needs(m_ourGameUI, "our games (m_ourGameUI)")
        .Needs(m_onStart, "the play scene's START (m_onStart)");
}

void HomePanel::SetMoveUI() {
    m_startBtnObj->SetActive(false);
    for (HomeUI* element : m_homeUIArray)
        if (element) element->SetMove();
    // The delay must outlast HomeUI's 0.5 s slide, or switching the panel off would cut the motion
    // short.
    Invoke(&HomePanel::InvokeActiveFalse, kHideDelay);
}

void HomePanel::InvokeActiveFalse() {
    GetGameObject().SetActive(false);
}

void HomePanel::OnTouchButton(const std::string& name) {
    m_trace.Pressed(name);
    if (name == ButtonName::START) {
        m_onStart();
    } else if (name == ButtonName::OURGAMES) {
        m_ourGameUI->ShowOurGamesUI();
        AnalyticsManager::Instance().SendAnalytics("home", "home_bt_ourgames", "button_click");
    }
    // "SOUND" only clicks here: the switch on the button does the rest.
}
