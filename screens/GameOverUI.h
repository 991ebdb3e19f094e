#pragma once
// Beginnings of GameOverUI: the operations its callers use; the rest of it arrives with its own work.
#include "core/GameEnums.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>

class GameOverUI : public engine::Component {
public:
    void ShowGameOverUI(const std::string& score, bool isBest);
    void OnTouchButton(const std::string& name);
};
