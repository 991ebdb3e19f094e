#pragma once
// Beginnings of HomePanel: the operations its callers use; the rest of it arrives with its own work.
#include "core/GameEnums.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>

class HomePanel : public engine::Component {
public:
    void SetMoveUI() {}
    void OnTouchButton(const std::string& name);
};
