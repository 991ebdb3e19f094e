#pragma once
// The panel over a running round: the score display and the pause button. Starts hidden (it
// switches itself off on its first frame); the play scene shows it on PLAY and switches it off
// on GAMEOVER. Traces the panel "play" and its "button" presses.
#include "screens/Panel.h"

#include <functional>
#include <string>

class ScoreUI;

class PlayPanel : public Panel {
public:
    PlayPanel() : Panel("play", Initially::Hidden) {}

    void ShowUI();
    // `score` is shown exactly as given.
    void SetScore(const std::string& score);
    // Every press clicks first; "PAUSE" pauses the round.
    void OnTouchButton(const std::string& name);

    ScoreUI* m_scoreUI = nullptr;    // set in the scene
    std::function<void()> m_onPause; // given by the play scene: PAUSE was pressed

protected:
    void Awake() override;
};
