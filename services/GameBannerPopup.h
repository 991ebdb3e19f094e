#pragma once
// Beginnings of GameBannerPopup: the operations its callers use; the rest of it arrives with its own work.
#include "core/GameEnums.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>

class GameBannerPopup : public engine::Component {
public:
    void ShowGameBannerPopup() {}
};
