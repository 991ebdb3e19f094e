#pragma once
// Beginnings of ZibboItem: the operations its callers use; the rest of it arrives with its own work.
#include "core/GameEnums.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>

class ZibboItem : public engine::Component {
public:
    void ZibboGameOver() {}
};
