#pragma once
// Keeps the sky picture behind the whole view. It follows the camera, scales with its size, and
// scrolls more slowly than the camera rises, so the view climbs from the warm bottom of the
// gradient to its starry top as the stack grows (over RISE_RANGE units of camera rise). The
// picture is wide enough for every portrait screen; a wider view (square, landscape) stretches it
// sideways rather than showing its edges.
// Main thread only; runs after the camera has moved (LateUpdate).
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
}

class SkyFollow : public engine::Component {
public:
    static constexpr float RISE_RANGE = 40.0f; // camera rise, in units, that reaches the sky's top

    // `skySize`: the sky sprite's size in world units; its pivot is at its bottom centre.
    SkyFollow(engine::Camera& camera, engine::Vector2 skySize) : m_camera(&camera), m_skySize(skySize) {}

protected:
    void LateUpdate() override;

private:
    engine::Camera* m_camera;
    engine::Vector2 m_skySize;
    float m_startY = 0;
    bool m_started = false;
};
