#pragma once
// Beginnings of PlayPanel: the operations its callers use; the rest of it arrives with its own work.
#include "core/GameEnums.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <string>

class PlayPanel : public engine::Component {
public:
    void ShowUI() { GetGameObject().SetActive(true); }
    void SetScore(const std::string&) {}
    void OnTouchButton(const std::string& name);
};
