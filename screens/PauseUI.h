#pragma once
// The pause screen: freezes the game (time scale 0) and opens its window, whose PopupCurve runs
// on unscaled time. CONTINUE returns the round to PLAY and slides the window away; the game
// moves again when this panel's object is disabled, which the window's closing does (the
// window's parent is this panel and its PopupCurve has m_isParentFalse). RESTART reloads the
// play scene while still frozen; the fade runs on unscaled time. Starts hidden. Traces the
// panel "pause" and its "button" presses.
#include "screens/Panel.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
}
class PopupCurve;

class PauseUI : public Panel {
public:
    PauseUI() : Panel("pause", Initially::Hidden) {}

    // Time scale 0, then this panel and its window are activated.
    void ShowPauseUI();
    // Every press clicks first; "CONTINUE" resumes, "RESTART" reloads the play scene.
    void OnTouchButton(const std::string& name);

    engine::GameObject* m_pauseObj = nullptr; // set in the scene: the window
    PopupCurve* m_popupCurve = nullptr;       // set in the scene: the window's motion
    std::function<void()> m_onContinue;       // given by the play scene: CONTINUE was pressed

protected:
    void Awake() override;
    void OnDisable() override;
};
