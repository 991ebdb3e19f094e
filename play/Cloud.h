#pragma once
// One background cloud drifting to the right behind the stack. Init places it just beyond the
// view's left edge with a random look, speed and height around the camera; once it has passed
// the right margin it enters again at the left with new values. Main thread only; the drift runs
// on scaled time.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"

#include <array>

namespace engine {
class SpriteRenderer;
class Transform;
} // namespace engine

class Cloud : public engine::Component {
public:
    enum class CloudDirection { LEFT = 0, RIGHT = 1 };

    static constexpr float SIDE_MARGIN = 2.0f; // beyond the view's edges at the normal camera size
    static constexpr float MIN_SPEED = 0.5f, MAX_SPEED = 1.0f; // units/s
    static constexpr float BELOW = 1.5f, ABOVE = 3.0f;         // height range around the camera

    // Enters at -m_sideX with a new look, speed and height, and drifts. Needs the play camera.
    // A view wider than the phone's (a tablet) moves the entry and exit out by its extra width,
    // so the margins stay the same beyond the edges the player sees.
    void Init();
    // How far each edge of a view of this orthographic size lies beyond the phone's view
    // (x 0..6.4 scaled with the size) at the current render aspect; 0 for phone and narrower.
    static float ExtraHalfWidth(float orthographicSize);

    bool IsMove() const { return m_isMove; }
    float Speed() const { return m_speed; }
    float SideX() const { return m_sideX; }
    float ExtraX() const { return m_extraX; }

    // Set in the template.
    engine::SpriteRenderer* m_sr = nullptr;
    std::array<engine::SpritePtr, 2> m_sprite;

protected:
    void Awake() override;
    void Update() override;

private:
    CloudDirection m_direction = CloudDirection::RIGHT;
    engine::Vector3 m_moveVec{-1, 0, 0};
    float m_speed = 0;
    engine::Transform* m_tr = nullptr;
    bool m_isMove = false;
    float m_sideX = SIDE_MARGIN;
    float m_extraX = 0;
};
