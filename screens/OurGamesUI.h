#pragma once
// The list of our other games. For now it opens nothing: showing it only traces the panel
// {"name":"ourgames","shown":true}, so the buttons that lead here can already be pressed.
#include "engine/core/Component.h"

class OurGamesUI : public engine::Component {
public:
    void ShowOurGamesUI();
};
