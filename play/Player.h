#pragma once
// Beginnings of Player: the operations its callers use; the rest of it arrives with its own work.
#include "core/GameEnums.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>

class Player : public engine::Component {
public:
    PlayerState GetPlayerState() const { return m_playerState; }
    void SetPlayerState(PlayerState state) { m_playerState = state; }

private:
    PlayerState m_playerState = PlayerState::NONE;
};
