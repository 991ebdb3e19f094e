#include "screens/HomePanel.h"

#include "core/GameNames.h"
#include "engine/core/GameObject.h"
#include "screens/HomeUI.h"
#include "screens/OurGamesUI.h"
#include "services/AnalyticsManager.h"

void HomePanel::SetMoveUI() {
    if (m_startBtnObj) m_startBtnObj->SetActive(false);
    for (HomeUI* element : m_homeUIArray)
        if (element) element->SetMove();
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
        if (m_ourGameUI) m_ourGameUI->ShowOurGamesUI();
        AnalyticsManager::Instance().SendAnalytics("home", "home_bt_ourgames", "button_click");
    }
    // "SOUND" only clicks here: the switch on the button does the rest.
}
