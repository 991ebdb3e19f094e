#pragma once
// The home screen: the START button, the way to our other games, the sound switch and the
// elements that slide away when the round starts. Shown when the play scene loads; SetMoveUI
// (on READY) hides the start button at once, slides the elements away and switches the whole
// panel off 2 s later. Traces the panel "home" and its "button" presses.
#include "screens/Panel.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}
class HomeUI;
class OurGamesUI;

class HomePanel : public Panel {
public:
    HomePanel() : Panel("home", Initially::Shown) {}

    static constexpr float kHideDelay = 2.0f; // game seconds from SetMoveUI until the panel is off

    void SetMoveUI();
    // Every press clicks first; "START" starts the round, "OURGAMES" opens our other games.
    void OnTouchButton(const std::string& name);

    std::vector<HomeUI*> m_homeUIArray;          // set in the scene
    engine::GameObject* m_startBtnObj = nullptr; // set in the scene
    OurGamesUI* m_ourGameUI = nullptr;           // set in the scene
    std::function<void()> m_onStart;             // given by the play scene: START was pressed

protected:
    void Awake() override;

private:
    void InvokeActiveFalse();
};
