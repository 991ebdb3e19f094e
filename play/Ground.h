#pragma once
// Beginnings of Ground: the operations its callers use; the rest of it arrives with its own work.
#include "core/GameEnums.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>

class Ground : public engine::Component {
public:
    void SetIsMove(bool move) { m_isMove = move; }
    void ShowAnimBounce() {}
    void ShowAnimGameOver() {}

private:
    bool m_isMove = false;
};
