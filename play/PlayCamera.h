#pragma once
// Drives the orthographic play camera: during play it rises at MOVE_SPEED whenever a landed piece
// sets a new top (the top sits 1.5 units below the middle of the view), and at game over it pulls
// back along m_animCurve to the wide size, showing the whole stack above the cloth.
// Main thread only; movement runs on scaled time, so it stands still while paused.
#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine

class PlayCamera : public engine::Component {
public:
    static constexpr float MOVE_SPEED = 5.0f;    // units/s
    static constexpr float TOP_MARGIN = 1.5f;    // the top piece sits this far below the view's middle
    static constexpr float GAMEOVER_SIZE = 9.8f; // orthographic size after the pull-back

    // Rises to targetY + 1.5 (the highest landed piece's y); a target below the camera is ignored.
    void SetMove(float targetY);
    // Stops any rise and pulls back from here to size 9.8, centred at targetY + 11.36.
    void SetGameOver(float targetY);

    bool IsMove() const { return m_isMove; }
    bool IsGameover() const { return m_isGameover; }
    float TargetY() const { return m_targetY; }

    // Set in the scene.
    engine::Camera* m_camera = nullptr;
    engine::AnimationCurve m_animCurve; // pull-back progress 0..1 over seconds 0..1

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Transform& Tr();
    void UpdateGameOver();
    void UpdateMove();

    engine::Transform* m_tr = nullptr;
    bool m_isMove = false;
    bool m_isGameover = false;
    float m_targetY = 0;
    float m_timer = 0;
    engine::Vector3 m_initPos{};
};
