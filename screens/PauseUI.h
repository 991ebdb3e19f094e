#pragma once
// Beginnings of PauseUI: the operations its callers use; the rest of it arrives with its own work.
#include "core/GameEnums.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>

class PauseUI : public engine::Component {
public:
    void ShowPauseUI() {}
    void OnTouchButton(const std::string& name);
};
