#pragma once
// Beginnings of PlayCamera: the operations its callers use; the rest of it arrives with its own work.
#include "core/GameEnums.h"
#include "engine/core/Component.h"

namespace engine {
class Camera;
}
#include <functional>
#include <string>

class PlayCamera : public engine::Component {
public:
    void SetMove(float targetY);
    void SetGameOver(float targetY);
    engine::Camera* m_camera = nullptr;
};
