#pragma once
// Keeps the sky picture behind the whole view. It follows the camera, scales with its size, and
// scrolls more slowly than the camera rises, so the view climbs from the warm bottom of the
// gradient to its starry top as the stack grows (over RISE_RANGE units of camera rise).
// Main thread only; runs after the camera has moved (LateUpdate).
#include "engine/core/Component.h"

namespace engine {
class Camera;
}

class SkyFollow : public engine::Component {
public:
    static constexpr float RISE_RANGE = 40.0f; // camera rise, in units, that reaches the sky's top

    // `skyHeight`: the sky sprite's height in world units; its pivot is at its bottom centre.
    SkyFollow(engine::Camera& camera, float skyHeight) : m_camera(&camera), m_skyHeight(skyHeight) {}

protected:
    void LateUpdate() override;

private:
    engine::Camera* m_camera;
    float m_skyHeight;
    float m_startY = 0;
    bool m_started = false;
};
